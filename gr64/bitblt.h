// Bit-block transfers and images: fills without a source become rectangle
// records under the brush, colours, mix and raster operation of the call;
// transfers with a source become image records (0x20), the source first
// brought into a form the printer takes (1, 4, 8 or 24 bits per pixel, only
// the part needed, a mask applied in two passes) on temporary surfaces the
// engine draws with its own Eng functions.
//
// Image writers answer for the records they send: a record that cannot be
// reserved is taken back whole and the call fails, so the stream never holds
// a part of an image and the engine never hears of success for drawing that
// was not sent.
#pragma once

#include <cstdint>

#include "gr64/drawing_records.h"
#include "platform/win32.h"

namespace corvel {

struct DevicePdev;

// The image format word's bits besides the pixel format (bits 0-7: 0 one
// bit, 1 four bits, 2 eight bits, 4 twenty-four bits).
constexpr uint32_t kImageFromBitBlt = 0x80;
constexpr uint32_t kImageHostManaged = 0x800;  // the host managed the colours (XO_HOST_ICM)
constexpr uint32_t kImageReduced = 0x20000;    // divided or halved to fit in memory

// Above this many bytes of 24-bit rows a 32-bit source that no temporary
// surface holds goes out halved.
constexpr uint64_t kHalveImageBytes = 10485760;

// The colour adjustment that changes nothing: size 24, gammas and reference
// white 10,000, everything else 0.
extern const COLORADJUSTMENT kNeutralColorAdjustment;

// Bytes of a row of WIDTH pixels in FORMAT, 4-byte aligned; 0 for a format
// without pixels.
// Bits per pixel of an engine bitmap format (0 for formats without one).
ULONG BitsPerPixel(ULONG format);
LONG GetScanLineBytes(ULONG format, LONG width);
// A ROP4 as the binary raster-operation codes (1..16, 0 for a ROP3 that uses
// the source) of its background (bits 8-15) and foreground (bits 0-7) ROP3.
uint32_t Rop3ToMix(ROP4 rop4);
// Bits 16-23 of a raster-operation code (0xCC0020 -> 0xCC).
uint8_t RopCodeToRop3(DWORD rop);
// True when XLATE's table is the grey ramp of FORMAT (1, 4 or 8 bits with
// exactly 2, 16 or 256 entries, entry i grey i x 255 / (entries - 1)).
bool IsGreyRamp(ULONG format, const XLATEOBJ* xlate);

// A bitmap of WIDTH x HEIGHT in FORMAT (top-down, not cleared) associated
// with the device without hooks and locked; *SURFACE gets its handle. Null
// (nothing left behind) when any step fails.
SURFOBJ* CreateTempBitmap(DevicePdev* pdev, HSURF* surface, LONG width, LONG height, ULONG format);
// Unlocks and deletes a surface CreateTempBitmap made (null ignored).
void DeleteTempBitmap(HSURF surface, SURFOBJ* locked);

// An image record (EmitImageRecord, else EmitBitmapImage). False, with
// nothing of it left in the stream, when neither could reserve it.
bool WriteImage(DevicePdev* pdev, const ImageSource* image);

// SOURCE at SOURCEPOINT into TARGET, same size, through a mask for ROP4
// 0xAACC and 0xCCAA.
BOOL BitBltCore(DevicePdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, const RECTL* target, const POINTL* sourcePoint,
                SURFOBJ* mask, const POINTL* maskPoint, ROP4 rop4);
// SOURCERECT of SOURCE stretched (or mirrored) into TARGET.
BOOL StretchBltCore(DevicePdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, COLORADJUSTMENT* adjustment,
                    POINTL* halftoneOrigin, const RECTL* target, const RECTL* sourceRect, SURFOBJ* mask,
                    POINTL* maskPoint, ROP4 rop4);
// SOURCE from SOURCEPOINT into TARGET (also the band bitmap of a band).
BOOL CopyBitsCore(DevicePdev* pdev, XLATEOBJ* xlate, SURFOBJ* source, const POINTL* sourcePoint,
                  const RECTL* target);
// A 24-bit SOURCE's part from SOURCEPOINT, TARGET's size, as one record
// reserved at once. False for another format, a part beyond the source or a
// record that could not be reserved (nothing left in the stream).
bool EmitBandImage(DevicePdev* pdev, SURFOBJ* source, const POINTL* sourcePoint, const RECTL* target);
// SOURCERECT of an 8-, 24- or 32-bit SOURCE read row by row without a
// temporary surface of its size (32 bits converted a row at a time, halved
// when the target is smaller both ways or the rows exceed kHalveImageBytes).
// False for another format or when the record could not be sent.
bool EmitImageFromSource(DevicePdev* pdev, SURFOBJ* source, const RECTL* sourceRect, const RECTL* target,
                         XLATEOBJ* xlate, COLORADJUSTMENT* adjustment, POINTL* halftoneOrigin);

}  // namespace corvel

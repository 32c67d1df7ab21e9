// Pictures from the resource libraries: loading by number, name or .bmp path,
// drawing with a transparent key colour over the page background (plain or
// the themed tab pane), the colour adjustment of the quality previews, the
// off-screen composition a picture area is built in, and the palette of
// 8-bit displays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui64/engine/engine.h"

namespace ui {

// A picture's name: 0 the bitmap handed over in the engine state, a value
// below 0x10000 a picture number, anything else the address of a wide text (a
// .bmp path when its second character is ':', else a bitmap name in the
// second resource library). Pointer-sized, so a text's address is never cut.
using PictureName = ULONG_PTR;
inline PictureName PictureByNumber(uint16_t number) { return PictureName(number); }
inline PictureName PictureByText(const WCHAR* text) { return reinterpret_cast<PictureName>(text); }

// Picture numbers the engine and the feature modules both draw: the
// check-box pictures of a check list's items (by checked and greyed) and the
// paper of a tray fed long edge first and short edge first.
inline constexpr uint16_t kPictureUnchecked = 7001;
inline constexpr uint16_t kPictureUncheckedGrey = 7002;
inline constexpr uint16_t kPictureChecked = 7003;
inline constexpr uint16_t kPictureCheckedGrey = 7004;
inline constexpr uint16_t kPictureTrayLongEdge = 6193;
inline constexpr uint16_t kPictureTrayShortEdge = 6194;

// Which library holds a picture number.
enum class PictureLibrary { kNone, kResource, kSecond };
struct PictureIdRange {
    uint16_t low;   // 0 ends the table
    uint16_t high;  // inclusive
    PictureLibrary library;
};
const PictureIdRange* GetPictureIdRanges();
// The library of the range holding number (kNone outside every range); the
// ranges never overlap.
PictureLibrary FindPictureLibrary(uint16_t number);

// Flags of DrawPagePicture.
inline constexpr uint32_t kPictureNoBackground = 0x1;  // keep the destination under the picture
inline constexpr uint32_t kPictureBase = 0x2;          // natural size at (0, 0), fixes the composition's size
inline constexpr uint32_t kPictureOpaque = 0x4;
inline constexpr uint32_t kPictureCentreX = 0x10;
inline constexpr uint32_t kPictureRightX = 0x20;
inline constexpr uint32_t kPictureCentreY = 0x40;
inline constexpr uint32_t kPictureBottomY = 0x80;
inline constexpr uint32_t kPictureUnderlayAnd = 0x1000;
inline constexpr uint32_t kPictureCombineAnd = 0x2000;
inline constexpr uint32_t kPictureCombineMerge = 0x4000;
// Merge-paint: the inverted source ORed with the destination.
inline constexpr DWORD kMergePaint = 0xBB0226;
// The transparent colour of pictures that are not 4-bit.
inline constexpr COLORREF kPictureKeyColour = 0x3300CC;

// The second resource library (loaded once), or null.
HMODULE LoadSecondResourceDll(PrinterContext* ctx);
HBITMAP LoadPictureBitmap(PrinterContext* ctx, uint16_t number);
HBITMAP LoadNamedPictureBitmap(PrinterContext* ctx, const WCHAR* name);

// A packed device-independent bitmap checked against its size: header,
// colour table (colours entries; 0 above 8 bits per pixel) and bits.
struct PackedDib {
    const BITMAPINFOHEADER* header = nullptr;
    const RGBQUAD* colours = nullptr;
    int colourCount = 0;
    const BYTE* bits = nullptr;
    size_t imageSize = 0;  // row size x height
};
// Checks a packed DIB of size bytes: a 40-byte header, a bit count of 1, 4, 8,
// 16, 24 or 32, a width and height above 0 and at most kMaxPictureSide, and
// the colour table and bits inside the block. False when any fails.
inline constexpr int32_t kMaxPictureSide = 16384;
bool CheckPackedDib(const void* data, size_t size, PackedDib* out);
// The bitmap resource of a picture number as a checked packed DIB.
bool LoadPictureResource(PrinterContext* ctx, uint16_t number, PackedDib* out);

// Reads count bytes of an open file into a movable global block in pieces of
// at most 16,384 bytes; false when the file ends first.
bool ReadFileIntoMemory(HFILE file, HGLOBAL block, DWORD count);
// Outcome of reading a .bmp file.
enum class BitmapFileResult { kOk, kNoFile, kBadPicture };
// The packed DIB of a .bmp file in a movable global block (the caller frees
// it). Nothing in the file is trusted: an info header other than 40 bytes, a
// bit count outside 1, 4, 8, 16, 24, 32, a compression other than none, a
// width or height not in 1-kMaxPictureSide, or a file shorter than its header
// says is a bad picture, and nothing past the file is read.
BitmapFileResult ReadBitmapFile(const WCHAR* path, HGLOBAL* block);
// A device-dependent bitmap of a .bmp file, or null (width and height 0).
HBITMAP LoadBitmapFile(const WCHAR* path, int* width, int* height);

// LoadIconW from the resource library and DrawIcon at (x, y).
void DrawResourceIcon(PrinterContext* ctx, HDC dc, int x, int y, uint16_t icon);
void DrawIconInWindow(PrinterContext* ctx, HWND window, uint16_t icon);

// Draws one picture into rect of dc (or into the open composition).
void DrawPagePicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HDC dc,
                     const RECT* rect, int x, int y, PictureName picture, uint32_t flags, int noTheme);
// A numbered picture as the composition's base, transparent; with flags bit
// 2 (kPictureBase) its colours adjusted. Flags 0 draw nothing.
void DrawAdjustedPicture(PrinterContext* ctx, HDC dc, const RECT* rect, int x, int y, uint16_t number,
                         uint32_t flags);
void BeginPictureComposition(PrinterContext* ctx);
// Copies the composition into the window's client area or the target
// rectangle (through GetDrawingDC) and frees it.
void EndPictureComposition(PrinterContext* ctx, HWND window, const RECT* target);

// A memory DC holding a w x h bitmap (at least 1 x 1) compatible with like;
// both go when it does.
struct MemoryDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    MemoryDc(HDC like, int w, int h);
    ~MemoryDc();
    bool ok() const { return dc && bitmap; }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
};

// Colour adjustment from offsets of the neutral value 50 (lightness,
// contrast, saturation, red, green, blue); grey gives R = G = B = Y once any
// offset is nonzero.
COLORREF AdjustColour(const int32_t delta[6], COLORREF colour, bool grey);
// The same with the engine state's current adjustment.
COLORREF AdjustPreviewColor(PrinterContext* ctx, COLORREF colour, bool grey);

// Whether the display is a palette display (tested once per process).
bool IsPaletteDisplay();
// On a palette display: index >= 0 sets that entry of the process's 256-entry
// palette; index < 0 selects a palette made of it into dc (not as background),
// realises it and returns the previous one. Null on a true-colour display.
HPALETTE PreviewPalette(HDC dc, int index, COLORREF colour);
// comctl32's DllGetVersion as major x 100 + minor; 0 when it cannot tell.
int GetCommonControlsVersion();

}  // namespace ui

// The settings buffer of a context and the byte formats of the device mode:
// the public DEVMODEW part, the private header that identifies the driver's
// own device modes, the environment bytes at the end of the private part,
// the header checks that decide whether an incoming private part is used,
// and the copies of a device mode between public-part layouts.
//
// Device modes from applications are outside input: every reader here takes
// the number of bytes it was given and checks each size against it before it
// reads; header fields that lie at odd offsets are read byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"
#include "common/context/little_endian.h"

namespace core {

// ---- public part (DEVMODEW, 64-bit Windows layout) -----------------------------
namespace dmo {
inline constexpr size_t DeviceName = 0;
inline constexpr size_t SpecVersion = 64;
inline constexpr size_t DriverVersion = 66;
inline constexpr size_t Size = 68;
inline constexpr size_t DriverExtra = 70;
inline constexpr size_t Fields = 72;
inline constexpr size_t Orientation = 76;
inline constexpr size_t PaperSize = 78;
inline constexpr size_t PaperLength = 80;
inline constexpr size_t PaperWidth = 82;
inline constexpr size_t Scale = 84;
inline constexpr size_t Copies = 86;
inline constexpr size_t DefaultSource = 88;
inline constexpr size_t PrintQuality = 90;
inline constexpr size_t Color = 92;
inline constexpr size_t Duplex = 94;
inline constexpr size_t YResolution = 96;
inline constexpr size_t TTOption = 98;
inline constexpr size_t Collate = 100;
inline constexpr size_t FormName = 102;  // 32 UTF-16 characters
inline constexpr size_t LogPixels = 166;
inline constexpr size_t ICMMethod = 188;
inline constexpr size_t ICMIntent = 192;
inline constexpr size_t MediaType = 196;
inline constexpr size_t DitherType = 200;
inline constexpr size_t PanningHeight = 216;
}  // namespace dmo

// dmFields bits.
inline constexpr uint32_t kDmOrientation = 0x1;
inline constexpr uint32_t kDmPaperSize = 0x2;
inline constexpr uint32_t kDmPaperLength = 0x4;
inline constexpr uint32_t kDmPaperWidth = 0x8;
inline constexpr uint32_t kDmScale = 0x10;
inline constexpr uint32_t kDmCopies = 0x100;
inline constexpr uint32_t kDmDefaultSource = 0x200;
inline constexpr uint32_t kDmPrintQuality = 0x400;
inline constexpr uint32_t kDmColor = 0x800;
inline constexpr uint32_t kDmDuplex = 0x1000;
inline constexpr uint32_t kDmYResolution = 0x2000;
inline constexpr uint32_t kDmTTOption = 0x4000;
inline constexpr uint32_t kDmCollate = 0x8000;
inline constexpr uint32_t kDmFormName = 0x10000;
inline constexpr uint32_t kDmICMMethod = 0x800000;
inline constexpr uint32_t kDmICMIntent = 0x1000000;
inline constexpr uint32_t kDmMediaType = 0x2000000;
inline constexpr uint32_t kDmDitherType = 0x4000000;

// Public-part sizes with their dmSpecVersion values.
inline constexpr uint16_t kDevmodeSize320 = 188;
inline constexpr uint16_t kDevmodeSize400 = 212;
inline constexpr uint16_t kDevmodeSize401 = 220;
inline constexpr uint16_t kSpecVersion320 = 0x320;
inline constexpr uint16_t kSpecVersion400 = 0x400;
inline constexpr uint16_t kSpecVersion401 = 0x401;
// The smallest public part whose dmFields word lies wholly inside it.
inline constexpr uint16_t kDevmodeMinPublicSize = 76;

// ---- private header (offsets in the device mode; private offset + 220) -----------
namespace pho {
inline constexpr size_t Signature = 220;  // "VDLX", its terminating zero overwritten
inline constexpr size_t Binstro = 224;    // u32, setting 725
inline constexpr size_t IniFileName = 228;     // 16 bytes, setting 718
inline constexpr size_t CdcVersion = 244;      // 16 bytes, setting 719
inline constexpr size_t ZpjlVersion = 260;     // 16 bytes, setting 720
inline constexpr size_t ZcomMark = 276;        // 8 bytes, setting 721
inline constexpr size_t ZcomVersion = 284;     // u8, setting 722
inline constexpr size_t ZcomMember = 285;      // 32 bytes, setting 723
inline constexpr size_t ZcomCaps = 317;        // 32 bytes, setting 724
inline constexpr size_t HeaderTag = 349;       // u32, unaligned
inline constexpr size_t PrivateSize = 353;     // u32, unaligned
inline constexpr size_t DevmodeVersion = 357;  // u32, unaligned
inline constexpr size_t Area1Offset = 361;     // u16
inline constexpr size_t Area2Offset = 363;     // u16
inline constexpr size_t Area3Offset = 365;     // u16
inline constexpr size_t Reserved = 367;
inline constexpr size_t MachineId = 368;       // u8, setting 35
inline constexpr size_t DriverType = 811;      // u8, setting 242
inline constexpr size_t QualityFunc = 576;     // u16, settings 153-168
inline constexpr size_t HFString = 469;        // 33 bytes, setting 114
inline constexpr size_t HFFontName = 502;      // 32 bytes, setting 115
inline constexpr size_t FrontFunc = 852;       // u32, setting 348
inline constexpr size_t Hidden2Func = 896;     // u32, settings 447-478
inline constexpr size_t CopyProtectFontName = 975;  // 32 bytes, setting 525
inline constexpr size_t SupportFunc2 = 1020;   // u32, settings 562-593
inline constexpr size_t TrackID = 1040;        // 21 bytes, setting 598
inline constexpr size_t LockPrnMethod = 1178;  // u8, setting 689
inline constexpr size_t Environment = 1218;    // 18 bytes, settings 726-743
}  // namespace pho
inline constexpr size_t kPrivateHeaderSize = 148;
inline constexpr char kDevmodeSignature[4] = {'V', 'D', 'L', 'X'};

// Environment bytes: setting id -> byte 1218 + (id - 726).
inline constexpr uint16_t kFirstEnvironmentSetting = 726;
inline constexpr uint16_t kLastEnvironmentSetting = 743;

// dmDeviceName := the printer's name (null: empty), cut to the field's 31
// characters and ended inside it; the rest of the field zero.
void PutDevmodeDeviceName(BYTE* devmode, const WCHAR* printerName);

// ---- sizes of a device mode given by an outside caller --------------------------------
enum DevmodeSizeCheck : int {
    kDevmodeSizesOk = 0,
    kDevmodeTooShort = 1,          // fewer bytes than the fixed fields up to dmFields
    kDevmodePublicTooSmall = 2,    // dmSize smaller than the fields up to dmFields
    kDevmodeSizesExceedData = 3,   // dmSize + dmDriverExtra more than the bytes given
};
// Checks dmSize and dmDriverExtra of a device mode of `bytes` bytes against
// those bytes; nothing beyond the first 76 bytes is read.
int CheckDevmodeSizes(const BYTE* devmode, size_t bytes);
const char* DevmodeSizeCheckText(int result);

// ---- dmSpecVersion and copies between layouts ------------------------------------
// 188 -> 0x320, 212 -> 0x400, 220 -> 0x401, else the record's own dmSpecVersion;
// 0 for no record.
uint16_t GetDevmodeSpecVersion(const BYTE* devmode);
// Copies a device mode of another public layout into a target of the current
// one; the bytes copied, or -1. The target must be a buffer of at least its
// own dmSize + dmDriverExtra bytes (a context device mode), and the source
// must hold its dmSize + dmDriverExtra bytes: callers check outside input with
// CheckDevmodeSizes first.
int CopyDevmodeAcrossVersions(const BYTE* source, BYTE* target);
// The same for a source of this driver: the public part is always taken; the
// private part only when it has this driver's private size (1016 bytes, in
// every public layout) and, for the current layouts, the target's
// dmDriverVersion (else -1, the target keeping its own private part). Both
// copies leave the target's area offsets at this driver's whatever the
// private bytes held.
int CopyDevmodeSameDriver(const BYTE* source, BYTE* target);

// ---- private header ----------------------------------------------------------------------
// Writes the signature, rdmBinstro 0, the header tag, private size and
// device-mode version of the context's DriverDefaults and the area offsets.
void StampPrivateDevmodeHeader(BYTE* buffer, const PrinterContext* ctx);
// Area 1 at 0, area 2 at 1236, area 3 at 6500 (16-bit words at 361/363/365).
void SetSettingAreaOffsets(BYTE* buffer);

// Header checks of a device mode laid out as this driver's (private part at
// the device mode's own dmSize, 1016 private bytes readable); 0 for null.
int IsDevmodeWellFormed(const BYTE* devmode);
int IsDevmodeCurrent(const BYTE* devmode);
int IsDevmodeCompatible(const BYTE* devmode);
int IsDevmodeSameLayout(const BYTE* devmode);

// Length of a fixed-width 8-bit text field of the private part: the count runs
// on into the following bytes when the field has no terminating zero, but
// never past the end of the device mode (devmodeBytes).
size_t PrivateTextLength(const BYTE* devmode, size_t devmodeBytes, size_t offset);

// The fixed-width 8-bit text fields of the private part whose length the
// header checks look at (offsets in this layout, the public part 220 bytes).
struct PrivateTextField {
    size_t offset;
    size_t width;
};
inline constexpr PrivateTextField kIniFileNameText{pho::IniFileName, 16};
inline constexpr PrivateTextField kCdcVersionText{pho::CdcVersion, 16};
inline constexpr PrivateTextField kZpjlVersionText{pho::ZpjlVersion, 16};
inline constexpr PrivateTextField kTrackIdText{pho::TrackID, 21};
inline constexpr PrivateTextField kCopyProtectFontText{pho::CopyProtectFontName, 32};
inline constexpr PrivateTextField kHFFontNameText{pho::HFFontName, 32};
inline constexpr PrivateTextField kHFStringText{pho::HFString, 33};
// 1 when the field's text is no longer than the field is wide: a full field
// passes only when the byte after it is 0. The private part is found at the
// device mode's own dmSize and its 1016 bytes must be readable; 0 for null.
int IsPrivateTextFitting(const BYTE* devmode, const PrivateTextField& field);

// Environment bytes of a device mode (direct access: no change mark, no dirty flag).
uint8_t GetEnvironmentByte(const BYTE* devmode, uint16_t settingId);
void SetEnvironmentByte(BYTE* devmode, uint16_t settingId, uint8_t value);

}  // namespace core

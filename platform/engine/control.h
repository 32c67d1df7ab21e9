// Set-up interface of the stand-in graphics engine (not a Windows service):
// what the tests and the harness use to build the objects the engine hands a
// driver, to watch every call (the call log) and to make calls fail.
//
// Every engine service and every driver entry point the harness calls is
// appended to the call log. An answer of the driver that would make the engine
// read or write outside a surface or an object (a rectangle beyond a surface,
// a record too small for what it must hold, an object the engine never handed
// out) is refused and logged as a driver fault; tests fail on any fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

#define VX_ENGINE_API __attribute__((visibility("default")))

namespace vx::engine {

// ---- call log -------------------------------------------------------------------------
struct LogEntry {
    std::string call;    // "EngBitBlt", "DrvStartDoc", "CLIPOBJ_bEnum" ...
    std::string detail;  // arguments worth checking, or what went wrong
    bool fault = false;  // the driver broke the interface
    bool failed = false;  // the call failed because a test asked for it
};
VX_ENGINE_API std::vector<LogEntry> CallLog();
// The number of entries logged since the log was last cleared, and a copy of
// those from FIRST on: a caller that looks at what one step logged copies
// that much, not the whole log.
VX_ENGINE_API size_t CallLogSize();
VX_ENGINE_API std::vector<LogEntry> CallLogFrom(size_t first);
// Names of the logged calls in order; with a prefix, only those starting with it.
VX_ENGINE_API std::vector<std::string> CallNames(const std::string& prefix = "");
VX_ENGINE_API size_t CallCount(const std::string& call);
VX_ENGINE_API std::vector<LogEntry> Faults();
VX_ENGINE_API void ClearCallLog();
VX_ENGINE_API void LogCall(const std::string& call, const std::string& detail = "");
VX_ENGINE_API void ReportFault(const std::string& call, const std::string& what);

// ---- failure injection ---------------------------------------------------------------
// The named service fails after SKIP more successful calls, TIMES times (-1:
// every time from then on). The failure is the service's documented failure
// answer (FALSE, NULL, 0, FD_ERROR).
VX_ENGINE_API void FailCall(const std::string& call, int skip = 0, int times = -1);
// The largest bitmap the engine makes, in its own memory or over a caller's:
// each side at most kBitmapSideMax pixels and its pixels at most
// kBitmapBytesMax bytes.
inline constexpr LONG kBitmapSideMax = 0x100000;
inline constexpr uint64_t kBitmapBytesMax = uint64_t{1} << 31;
// EngCreateBitmap refuses bitmaps whose pixels take more than BYTES (0: no
// limit) besides those.
VX_ENGINE_API void SetBitmapLimit(size_t bytes);
// The answer of EngStrokePath, EngFillPath and EngStrokeAndFillPath (default TRUE).
VX_ENGINE_API void SetPathAnswer(BOOL answer);
// A fixed answer for EngQueryLocalTime; NULL goes back to the machine's clock.
VX_ENGINE_API void SetLocalTime(const ENG_TIME_FIELDS* time);
// The ANSI and OEM code pages EngGetCurrentCodePage reports and
// EngUnicodeToMultiByteN converts to (0: the machine's).
VX_ENGINE_API void SetCodePages(USHORT ansi, USHORT oem);
// Clears the log, the failures and the settings above. Objects stay.
VX_ENGINE_API void ResetEngine();

// ---- devices and surfaces ---------------------------------------------------------------
// A new engine device handle, as the engine passes to DrvEnablePDEV.
VX_ENGINE_API HDEV NewDevice();
// The device instance the driver answered for HDEV (DrvCompletePDEV), with
// the default palette of its DEVINFO: an indexed one is the palette the
// pixels of the device's 1-bit surfaces index.
VX_ENGINE_API void BindDevice(HDEV hdev, DHPDEV dhpdev, HPALETTE palette = nullptr);
VX_ENGINE_API void ForgetDevice(HDEV hdev);
struct SurfaceInfo {
    bool known = false;
    bool device = false;   // STYPE_DEVICE
    bool banding = false;  // EngMarkBandingSurface
    bool associated = false;
    FLONG hooks = 0;
    HDEV hdev = nullptr;
    int locks = 0;
};
VX_ENGINE_API SurfaceInfo SurfaceState(HSURF hsurf);
VX_ENGINE_API size_t LiveSurfaces();
// A pixel of a bitmap surface as the engine stores it (index or 0xRRGGBB);
// 0xFFFFFFFF outside the surface or for a surface without pixels.
VX_ENGINE_API ULONG PixelAt(SURFOBJ* pso, LONG x, LONG y);
VX_ENGINE_API BOOL SetPixelAt(SURFOBJ* pso, LONG x, LONG y, ULONG value);
struct PaletteInfo {
    bool known = false;
    ULONG mode = 0;
    std::vector<ULONG> colors;
    FLONG red = 0, green = 0, blue = 0;
};
VX_ENGINE_API PaletteInfo PaletteState(HPALETTE hpal);

// ---- objects the engine hands the driver -----------------------------------------------
// A clip object. DC_COMPLEX enumerates RECTS; DC_RECT and DC_TRIVIAL the
// bounds. CLIPOBJ_bEnum hands out at most PERCALL rectangles a call.
VX_ENGINE_API CLIPOBJ* CreateClip(BYTE complexity, const RECTL& bounds, const std::vector<RECTL>& rects = {},
                                  ULONG perCall = 1);
VX_ENGINE_API void DeleteClip(CLIPOBJ* pco);

// One batch of PATHOBJ_bEnum: its flags and its points (28.4).
struct PathBatch {
    FLONG flags = 0;
    std::vector<POINTFIX> points;
};
// A path handed out in exactly these batches.
VX_ENGINE_API PATHOBJ* CreatePath(const std::vector<PathBatch>& batches);
VX_ENGINE_API void DeletePathObject(PATHOBJ* ppo);
// Paths handed out by CLIPOBJ_ppoGetPath and not yet given back with EngDeletePath.
VX_ENGINE_API size_t OutstandingClipPaths();

// A glyph of a synthetic font. BITS holds rows of (cx + 7) / 8 bytes.
// NOBITS: FONTOBJ_cGetGlyphs answers it without an image (pgb NULL).
struct Glyph {
    HGLYPH hg = 0;
    POINTL origin{};  // of the image, relative to the glyph position
    SIZEL size{};
    std::vector<BYTE> bits;
    bool noBits = false;
    LONG advance = 0;                  // pixels
    std::vector<PathBatch> outline;    // FO_PATHOBJ; empty: the image's box
    bool exactOutline = false;         // the outline as it is, even empty (a blank glyph)
};
struct FontSpec {
    ULONG iUniq = 1;
    ULONG iFace = 1;
    FLONG flFontType = FO_TYPE_TRUETYPE;
    SIZE resolution{600, 600};
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0x22;
    USHORT weight = 400;
    USHORT fsType = 0;
    FWORD unitsPerEm = 2048;
    FWORD ascender = 1638;
    FWORD descender = 410;
    FWORD aveCharWidth = 900;
    WCHAR defaultChar = 0x20;
    std::u16string family = u"Synthetic";
    std::u16string face = u"Synthetic";
    std::u16string style = u"Regular";
    XFORML xform{1, 0, 0, 1, 0, 0};
    // Glyphs not listed get a synthetic box glyph (see SyntheticGlyph).
    std::vector<Glyph> glyphs;
};
VX_ENGINE_API FONTOBJ* CreateFont(const FontSpec& spec);
VX_ENGINE_API void DeleteFont(FONTOBJ* pfo);
// The glyph a font without a listed glyph HG gives: a box outline of
// (5 + hg % 4) x 7 pixels, origin (0, -7), advance width + 1.
VX_ENGINE_API Glyph SyntheticGlyph(HGLYPH hg);

// A font of the machine's TrueType files (platform/fonts/truetype.h), as a
// Windows engine realizes one for a printer: the FONTOBJ with its IFIMETRICS
// from the font's own tables, the notional-to-device transform of the size and
// rotation, and glyphs drawn by FreeType on demand (HGLYPH = the font's glyph
// index; FO_GLYPHBITS images one bit a pixel, FO_PATHOBJ outlines in 28.4 device
// coordinates from the glyph's origin, with the simulations applied).
struct TrueTypeSpec {
    // A family or full name of the catalogue (a name it does not know gives
    // the fallback family), or a font file, which takes precedence when set.
    std::u16string family = u"Liberation Sans";
    std::string file;
    bool bold = false, italic = false;  // which face of the family
    // The em height in pixels; 0: POINTS at the vertical resolution. The em
    // width in pixels; 0: as the height (at the horizontal resolution).
    LONG height = 0, width = 0;
    double points = 12;
    SIZE resolution{600, 600};
    // The baseline's direction in degrees counterclockwise on the page.
    double escapement = 0;
    // FO_SIM_BOLD and FO_SIM_ITALIC: emboldened / slanted by the engine.
    FLONG simulations = 0;
    ULONG iUniq = 0;  // 0: a new font id
};
// NULL when the font file cannot be read or the size is not 1 to 32,767 pixels.
VX_ENGINE_API FONTOBJ* CreateTrueTypeFont(const TrueTypeSpec& spec);
// The em size in pixels a TrueType font was realized at (0 x 0 for a font
// that is not one).
VX_ENGINE_API SIZEL TrueTypeEm(FONTOBJ* pfo);

// A line of TEXT in a TrueType font as the engine hands it to TextOut: one
// glyph a UTF-16 unit (a character the font lacks gets glyph 0), placed from
// ORIGIN on the baseline at the font's own advances along its escapement, the
// positions rounded to whole pixels from the exact sum. flAccel carries
// SO_FLAG_DEFAULT_PLACEMENT, SO_HORIZONTAL for unrotated text, and a fixed-pitch
// font's ulCharInc when unrotated; rclBkGround is the box from the ascent to
// the descent along the run (for rotated text the bounds of that box).
// NULL for a font that is not a TrueType font of CreateTrueTypeFont.
VX_ENGINE_API STROBJ* CreateTextString(FONTOBJ* pfo, const std::u16string& text, POINTL origin);
// The pen position after the run (the origin of a following glyph).
VX_ENGINE_API POINTL TextEnd(FONTOBJ* pfo, const std::u16string& text, POINTL origin);
// The pen's move over the run in 1/64 pixel, exact: TextEnd is the origin (in
// 1/64 pixel) moved by it, rounded to whole pixels (PixelsFrom64), and the move
// over two runs one after the other is the sum of theirs. False for a font
// that is not a TrueType font of CreateTrueTypeFont.
VX_ENGINE_API bool TextAdvance(FONTOBJ* pfo, const std::u16string& text, int64_t* dx64, int64_t* dy64);
// A length in 1/64 pixel rounded to whole pixels, halves away from zero.
inline LONG PixelsFrom64(int64_t v) { return static_cast<LONG>(v >= 0 ? (v + 32) >> 6 : -((-v + 32) >> 6)); }

struct StringSpec {
    std::vector<HGLYPH> glyphs;
    std::vector<POINTL> positions;  // one per glyph
    FLONG flAccel = 0;
    ULONG ulCharInc = 0;
    RECTL background{};
    std::u16string text;               // pwszOrg; empty: NULL
    std::vector<ULONG> batches;        // glyphs per STROBJ_bEnum; empty: one batch
    bool exposeGlyphs = false;         // pgp holds every glyph (one batch)
    FONTOBJ* font = nullptr;           // gives GLYPHPOS.pgdf the glyph images
};
// With SO_FLAG_DEFAULT_PLACEMENT and a nonzero ulCharInc only the first
// glyph of each batch carries its position (the others are (0, 0)), as the
// driver computes them from the character increment.
VX_ENGINE_API STROBJ* CreateString(const StringSpec& spec);
VX_ENGINE_API void DeleteString(STROBJ* pstro);

struct BrushSpec {
    ULONG solidColor = 0xFFFFFFFF;
    FLONG colorType = 0;
    // The realization inputs BRUSHOBJ_pvGetRbrush passes to the driver.
    SURFOBJ* target = nullptr;
    SURFOBJ* pattern = nullptr;
    SURFOBJ* mask = nullptr;
    XLATEOBJ* xlate = nullptr;
    ULONG hatch = 0;
    // The driver's DrvRealizeBrush; NULL: that of the driver last enabled
    // through LoadDriver.
    PFN_DrvRealizeBrush realize = nullptr;
};
VX_ENGINE_API BRUSHOBJ* CreateBrush(const BrushSpec& spec);
VX_ENGINE_API void DeleteBrush(BRUSHOBJ* pbo);
VX_ENGINE_API int RealizeCalls(BRUSHOBJ* pbo);

VX_ENGINE_API XLATEOBJ* CreateXlate(FLONG flXlate, USHORT srcType, USHORT dstType, const std::vector<ULONG>& table);
VX_ENGINE_API void DeleteXlate(XLATEOBJ* pxlo);
VX_ENGINE_API XFORMOBJ* CreateXform(const XFORML& xform);
VX_ENGINE_API void DeleteXform(XFORMOBJ* pxo);

// ---- driver loading ------------------------------------------------------------------
// A graphics driver loaded as the engine loads one: the module by name
// through LoadLibraryW, its DrvEnableDriver called, its function table kept.
// Function indices below kDriverTableSize are kept; every documented one is.
constexpr ULONG kDriverTableSize = 128;
struct LoadedDriver {
    HMODULE module = nullptr;
    ULONG driverVersion = 0;
    PFN fn[kDriverTableSize] = {};
    bool Has(ULONG index) const { return index < kDriverTableSize && fn[index] != nullptr; }
    template <class F>
    F Get(ULONG index) const {
        return Has(index) ? reinterpret_cast<F>(reinterpret_cast<void*>(fn[index])) : nullptr;
    }
};
// NULL with the loader's or the driver's last error when the module does not
// load, has no DrvEnableDriver or refuses; table rows outside the known
// indices, repeated or empty are driver faults and are left out.
VX_ENGINE_API LoadedDriver* LoadDriver(LPCWSTR module, ULONG engineVersion = DDI_DRIVER_VERSION_NT5_01);
// DrvDisableDriver, then the module is freed.
VX_ENGINE_API void UnloadDriver(LoadedDriver* driver);

}  // namespace vx::engine

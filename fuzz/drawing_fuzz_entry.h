// The fuzzing entry of the drawing calls into the rendering module (Corvel's
// DrvBitBlt, DrvCopyBits, DrvStretchBlt, DrvStretchBltROP, DrvStrokePath,
// DrvFillPath, DrvStrokeAndFillPath and DrvTextOut with DrvRealizeBrush
// behind its brushes), shared by the libFuzzer target
// (fuzz/drawing_fuzzer.cpp) and the replay test that runs the corpus in the
// ordinary build.
//
// A device instance of the module's own code draws on a device surface of
// kDrawingFuzzPage pixels a side at 600 dpi (as the module's drawing tests
// make one: its pool, record stream and clip cache, bound to an engine device
// of the stand-in), its output captured in memory. The first byte of an input
// sets the job's switches the drawing reads (monochrome or colour, text as
// glyph bitmaps, the print method, an application-interface job, a preview,
// private-use text, the system's version); then each command is a kind byte
// and the values of one drawing call: rectangles and points, raster
// operations, brushes (solid, hatched, one-bit and colour patterns), clip
// objects (none, a rectangle, several rectangles), source bitmaps of 1, 4, 8,
// 16, 24 and 32 bits with their colour tables (the rectangles of a blit as
// the engine hands them: its destination well ordered and not empty, its
// source inside the source bitmap), paths of lines and Bezier
// curves with line attributes and transforms, strings of synthetic glyphs in
// fonts of any name, embedding bits, size and direction. Values past the end
// of the input are 0.
//
// Every input is one page: a page-begin record, the calls, a page-end record,
// the stream flushed. The promises checked: the module never faults the
// engine's interface, and what it wrote is a job stream the decoder takes
// whole (every record of a layout it knows, every length inside its block)
// in which no state record repeats the state in force.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gr64/drawing_records.h"
#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/glyph_cache.h"
#include "gr64/memory_pool.h"
#include "gr64/pdev.h"
#include "host/stream/job_stream.h"
#include "platform/engine/control.h"

namespace vdlxfuzz {

inline constexpr LONG kDrawingFuzzPage = 1024;
// The most drawing calls of one input.
inline constexpr int kDrawingFuzzCalls = 24;
// Device coordinates lie below this in magnitude (their 28.4 form fits 32 bits).
inline constexpr std::int32_t kDrawingFuzzCoordMax = (1 << 27) - 1;

// The input read front to back; zeros once it is used up.
class DrawingInput {
public:
    DrawingInput(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    bool Done() const { return at_ >= n_; }
    std::uint8_t U8() { return at_ < n_ ? p_[at_++] : 0; }
    std::uint16_t U16() { return std::uint16_t(U8() | U8() << 8); }
    std::uint32_t U32() { return std::uint32_t(U16()) | std::uint32_t(U16()) << 16; }
    // A coordinate: mostly on and around the page, now and then anywhere the
    // engine's device coordinates reach (28.4 fixed point: 27 bits and a sign).
    LONG Coord() {
        const std::uint8_t kind = U8();
        if (kind == 0xFF) return LONG(std::int32_t(U32()) % kDrawingFuzzCoordMax);
        return LONG(U16() % (kDrawingFuzzPage + 256)) - 128;
    }
    RECTL Rect() { return RECTL{Coord(), Coord(), Coord(), Coord()}; }
    POINTL Point() { return POINTL{Coord(), Coord()}; }
    ULONG Color() { return U32() & 0xFFFFFF; }

private:
    const std::uint8_t* p_;
    std::size_t n_;
    std::size_t at_ = 0;
};

// The module's output of the current input.
inline std::vector<std::uint8_t>& DrawingOutput() {
    static std::vector<std::uint8_t>& out = *new std::vector<std::uint8_t>;
    return out;
}
inline BOOL WINAPI CaptureDrawingOutput(HANDLE, LPVOID buffer, DWORD length, LPDWORD written) {
    const auto* b = static_cast<const std::uint8_t*>(buffer);
    DrawingOutput().insert(DrawingOutput().end(), b, b + length);
    *written = length;
    return TRUE;
}

// The device instance and its surface, made once per process.
struct DrawingDevice {
    corvel::DevicePdev* pdev = nullptr;
    HDEV hdev = nullptr;
    HSURF device = nullptr;
    SURFOBJ* target = nullptr;

    bool Open() {
        pdev = new corvel::DevicePdev{};
        pdev->magic = pdev->magicEnd = corvel::kPdevMagic;
        pdev->pool = corvel::CreateMemoryPool();
        if (!pdev->pool) return false;
        pdev->resolution = 600;
        pdev->stream.pdev = pdev;
        pdev->stream.library = reinterpret_cast<HMODULE>(1);
        pdev->stream.write = CaptureDrawingOutput;
        corvel::ResetRecordStream(&pdev->stream);
        pdev->clipCache = corvel::CreateClipCache(pdev->pool);
        if (!pdev->clipCache) return false;
        hdev = vx::engine::NewDevice();
        pdev->engineDevice = hdev;
        vx::engine::BindDevice(hdev, reinterpret_cast<DHPDEV>(pdev));
        device = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(pdev), SIZEL{kDrawingFuzzPage, kDrawingFuzzPage},
                                        BMF_24BPP);
        if (!device || !EngAssociateSurface(device, hdev, 0)) return false;
        target = EngLockSurface(device);
        return target != nullptr;
    }
};

// The device of the libFuzzer target: lives as long as the process.
inline DrawingDevice* ProcessDrawingDevice() {
    static DrawingDevice* made = [] {
        auto* d = new DrawingDevice;
        if (!d->Open()) return static_cast<DrawingDevice*>(nullptr);
        return d;
    }();
    return made;
}

// The engine objects of one call, given back when it is done.
class DrawingObjects {
public:
    explicit DrawingObjects(corvel::DevicePdev* pdev) : pdev_(pdev) {}
    ~DrawingObjects() {
        for (BRUSHOBJ* b : brushes_) vx::engine::DeleteBrush(b);
        for (CLIPOBJ* c : clips_) vx::engine::DeleteClip(c);
        for (PATHOBJ* p : paths_) vx::engine::DeletePathObject(p);
        for (STROBJ* s : strings_) vx::engine::DeleteString(s);
        for (FONTOBJ* f : fonts_) vx::engine::DeleteFont(f);
        for (XLATEOBJ* x : xlates_) vx::engine::DeleteXlate(x);
        for (XFORMOBJ* x : xforms_) vx::engine::DeleteXform(x);
        for (auto& [h, so] : bitmaps_) {
            EngUnlockSurface(so);
            EngDeleteSurface(h);
        }
    }
    DrawingObjects(const DrawingObjects&) = delete;
    DrawingObjects& operator=(const DrawingObjects&) = delete;

    // A bitmap of FORMAT, its pixels from the input.
    SURFOBJ* Bitmap(DrawingInput& in, ULONG format, LONG w, LONG h) {
        HBITMAP b = EngCreateBitmap(SIZEL{w, h}, 0, format, (in.U8() & 1) ? BMF_TOPDOWN : 0, nullptr);
        if (!b) return nullptr;
        SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(b));
        if (!so) {
            EngDeleteSurface(reinterpret_cast<HSURF>(b));
            return nullptr;
        }
        bitmaps_.push_back({reinterpret_cast<HSURF>(b), so});
        auto* bits = static_cast<std::uint8_t*>(so->pvBits);
        for (ULONG i = 0; bits && i < so->cjBits; ++i) bits[i] = in.U8();
        return so;
    }
    // A source bitmap of 1, 4, 8, 16, 24 or 32 bits a pixel up to 24 x 24,
    // with the colour table or translation its format takes (or none).
    SURFOBJ* Source(DrawingInput& in, XLATEOBJ** xlate) {
        static const ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
        const std::uint8_t pick = in.U8();
        const ULONG format = kFormats[pick % 6];
        const LONG w = 1 + in.U8() % 24, h = 1 + in.U8() % 24;
        SURFOBJ* so = Bitmap(in, format, w, h);
        *xlate = nullptr;
        const std::uint8_t kind = in.U8() % 4;
        if (kind == 1 && format <= BMF_8BPP) {
            const std::size_t entries = format == BMF_1BPP ? 2 : format == BMF_4BPP ? 16 : 256;
            std::vector<ULONG> table(entries);
            for (ULONG& c : table) c = in.Color();
            xlates_.push_back(vx::engine::CreateXlate(XO_TABLE, PAL_INDEXED, PAL_RGB, table));
            *xlate = xlates_.back();
        } else if (kind == 2) {
            xlates_.push_back(vx::engine::CreateXlate(XO_TRIVIAL, PAL_RGB, PAL_RGB, {}));
            *xlate = xlates_.back();
        } else if (kind == 3) {
            std::vector<ULONG> table(1 + in.U8() % 4);
            for (ULONG& c : table) c = in.Color();
            xlates_.push_back(vx::engine::CreateXlate(XO_TABLE, PAL_INDEXED, PAL_RGB, table));
            *xlate = xlates_.back();
        }
        return so;
    }
    // None, a plain colour, a hatch or a pattern of one or 24 bits.
    BRUSHOBJ* Brush(DrawingInput& in, bool allowNone = true) {
        const std::uint8_t kind = in.U8() % 5;
        if (kind == 0 && allowNone) return nullptr;
        vx::engine::BrushSpec spec;
        spec.realize = corvel::DrvRealizeBrush;
        spec.target = &realizeTarget_;
        realizeTarget_.dhpdev = reinterpret_cast<DHPDEV>(pdev_);
        if (kind <= 1) {
            spec.solidColor = in.Color();
        } else if (kind == 2) {
            spec.hatch = in.U8() % HS_DDI_MAX;
            std::vector<ULONG> table{in.Color(), in.Color()};
            xlates_.push_back(vx::engine::CreateXlate(XO_TABLE, PAL_INDEXED, PAL_RGB, table));
            spec.xlate = xlates_.back();
        } else {
            const bool colour = kind == 4;
            const LONG side = (in.U8() & 1) ? 8 : 1 + in.U8() % 16;
            spec.pattern = Bitmap(in, colour ? BMF_24BPP : BMF_1BPP, side, side);
            if (!colour) {
                std::vector<ULONG> table{in.Color(), in.Color()};
                xlates_.push_back(vx::engine::CreateXlate(XO_TABLE, PAL_INDEXED, PAL_RGB, table));
                spec.xlate = xlates_.back();
            }
        }
        spec.colorType = (in.U8() & 1) ? BR_HOST_ICM : 0;
        brushes_.push_back(vx::engine::CreateBrush(spec));
        return brushes_.back();
    }
    // None, trivial, a rectangle or up to four rectangles.
    CLIPOBJ* Clip(DrawingInput& in) {
        const std::uint8_t kind = in.U8() % 4;
        if (kind == 0) return nullptr;
        const RECTL bounds = in.Rect();
        std::vector<RECTL> rects;
        if (kind == 3)
            for (int n = 1 + in.U8() % 4; n > 0; --n) rects.push_back(in.Rect());
        clips_.push_back(vx::engine::CreateClip(kind == 1 ? DC_TRIVIAL : kind == 2 ? DC_RECT : DC_COMPLEX, bounds, rects,
                                                1 + in.U8() % 3));
        return clips_.back();
    }
    // Up to four batches of up to eight points each (28.4), with any flags.
    PATHOBJ* Path(DrawingInput& in) {
        std::vector<vx::engine::PathBatch> batches(1 + in.U8() % 4);
        for (vx::engine::PathBatch& b : batches) {
            b.flags = in.U8() & (PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_RESETSTYLE | PD_CLOSEFIGURE | PD_BEZIERS);
            for (int n = in.U8() % 9; n > 0; --n) {
                const POINTL p = in.Point();
                b.points.push_back(POINTFIX{p.x * 16 + (in.U8() & 15), p.y * 16 + (in.U8() & 15)});
            }
        }
        paths_.push_back(vx::engine::CreatePath(batches));
        return paths_.back();
    }
    XFORMOBJ* Xform(const XFORML& m) {
        xforms_.push_back(vx::engine::CreateXform(m));
        return xforms_.back();
    }
    FONTOBJ* Font(const vx::engine::FontSpec& spec) {
        fonts_.push_back(vx::engine::CreateFont(spec));
        return fonts_.back();
    }
    STROBJ* String(const vx::engine::StringSpec& spec) {
        strings_.push_back(vx::engine::CreateString(spec));
        return strings_.back();
    }

private:
    corvel::DevicePdev* pdev_;
    SURFOBJ realizeTarget_{};
    std::vector<BRUSHOBJ*> brushes_;
    std::vector<CLIPOBJ*> clips_;
    std::vector<PATHOBJ*> paths_;
    std::vector<STROBJ*> strings_;
    std::vector<FONTOBJ*> fonts_;
    std::vector<XLATEOBJ*> xlates_;
    std::vector<XFORMOBJ*> xforms_;
    std::vector<std::pair<HSURF, SURFOBJ*>> bitmaps_;
};

// A raster operation: one of the usual ones, or any.
inline ROP4 FuzzRop4(DrawingInput& in) {
    static const ROP4 kRops[] = {0xCCCC, 0xF0F0, 0x5A5A, 0x6666, 0x8888, 0xEEEE, 0xAACC, 0xB8B8, 0x0000, 0xFFFF,
                                 0x5555, 0xCCAA};
    const std::uint8_t pick = in.U8();
    return pick < 240 ? kRops[pick % 12] : ROP4(in.U16());
}

// The rectangles the engine hands a blit: a destination well ordered and not
// empty (a stretch's may be turned round, but is never empty), and a source
// that lies inside its surface (as the engine clips it), the destination of
// an unscaled blit cut to the source's size.
inline RECTL NotEmpty(RECTL r) {
    if (r.right == r.left) r.left == INT32_MAX ? --r.left : ++r.right;
    if (r.bottom == r.top) r.top == INT32_MAX ? --r.top : ++r.bottom;
    return r;
}
inline RECTL Ordered(RECTL r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return NotEmpty(r);
}
inline POINTL SourcePoint(DrawingInput& in, const SURFOBJ* src) {
    const LONG w = src ? src->sizlBitmap.cx : 1, h = src ? src->sizlBitmap.cy : 1;
    return POINTL{LONG(in.U8()) % w, LONG(in.U8()) % h};
}
inline RECTL FitToSource(RECTL dest, POINTL at, const SURFOBJ* src) {
    dest = Ordered(dest);
    if (!src) return dest;
    dest.right = dest.left + std::min<int64_t>(int64_t(dest.right) - dest.left, src->sizlBitmap.cx - at.x);
    dest.bottom = dest.top + std::min<int64_t>(int64_t(dest.bottom) - dest.top, src->sizlBitmap.cy - at.y);
    return dest;
}
inline RECTL SourceRect(DrawingInput& in, const SURFOBJ* src) {
    const LONG w = src ? src->sizlBitmap.cx : 1, h = src ? src->sizlBitmap.cy : 1;
    RECTL r{LONG(in.U8()) % w, LONG(in.U8()) % h, LONG(in.U8()) % (w + 1), LONG(in.U8()) % (h + 1)};
    r = Ordered(r);
    r.right = std::min(r.right, w);
    r.bottom = std::min(r.bottom, h);
    if (r.left == r.right) r.left = r.right - 1;
    if (r.top == r.bottom) r.top = r.bottom - 1;
    return r;
}
inline LINEATTRS FuzzLine(DrawingInput& in, std::vector<FLOAT_LONG>* style) {
    LINEATTRS a{};
    const std::uint8_t kind = in.U8();
    a.fl = (kind & 1) ? LA_GEOMETRIC : 0;
    if (kind & 2) a.fl |= LA_ALTERNATE;
    if (kind & 4) a.fl |= LA_STARTGAP;
    a.iJoin = in.U8() % 3;
    a.iEndCap = in.U8() % 3;
    if (a.fl & LA_GEOMETRIC) {
        a.elWidth.e = float(in.U16() % 512) / 4.0f;
        a.eMiterLimit = float(in.U8());
        a.elStyleState.e = float(in.U8());
    } else {
        a.elWidth.l = 1;
        a.elStyleState.l = in.U8();
    }
    style->clear();
    for (int n = (kind & 8) ? 1 + in.U8() % 6 : 0; n > 0; --n) {
        FLOAT_LONG f{};
        if (a.fl & LA_GEOMETRIC)
            f.e = float(in.U8());
        else
            f.l = in.U8();
        style->push_back(f);
    }
    a.cstyle = ULONG(style->size());
    a.pstyle = style->empty() ? nullptr : style->data();
    return a;
}

// A transform of a font or a pen: upright, turned, mirrored, large, or any.
inline XFORML FuzzXform(DrawingInput& in, float scale) {
    switch (in.U8() % 8) {
        case 0: return XFORML{scale, 0, 0, scale, 0, 0};
        case 1: return XFORML{0, -scale, scale, 0, 0, 0};
        case 2: return XFORML{-scale, 0, 0, scale, 0, 0};
        case 3: return XFORML{scale * 0.866f, -scale * 0.5f, scale * 0.5f, scale * 0.866f, 0, 0};
        case 4: return XFORML{7, 0, 0, 7, 0, 0};
        case 5: return XFORML{scale, 0, 0, -scale, 0, 0};
        default: {
            auto f = [&] { return float(std::int16_t(in.U16())) / 256.0f; };
            return XFORML{f(), f(), f(), f(), 0, 0};
        }
    }
}

// One DrvTextOut of synthetic glyphs.
inline void FuzzText(DrawingInput& in, DrawingObjects& objects, corvel::DevicePdev* pdev, SURFOBJ* target) {
    static const char16_t* const kNames[] = {u"Arial", u"EUDC", u"12345", u"x.tmp", u"a___b",
                                             u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78", u"\u5916\u5B57", u""};
    vx::engine::FontSpec font;
    font.iUniq = 1 + in.U8() % 8;
    font.family = kNames[in.U8() % 8];
    font.face = kNames[in.U8() % 8];
    font.fsType = in.U8() & 0x0E;
    font.flFontType = FO_TYPE_TRUETYPE | ((in.U8() & 3) ? 0 : FO_SIM_BOLD | FO_SIM_ITALIC);
    font.xform = FuzzXform(in, 40.0f / 2048.0f);
    FONTOBJ* f = objects.Font(font);

    vx::engine::StringSpec s;
    const int count = in.U8() % 12;
    POINTL at = in.Point();
    const std::uint8_t spacing = in.U8();
    for (int i = 0; i < count; ++i) {
        const std::uint8_t c = in.U8();
        const char16_t ch = c < 0xE0 ? char16_t(0x20 + c % 0x60) : c < 0xF0 ? char16_t(0xE000 + c) : char16_t(in.U16());
        s.text += ch;
        s.glyphs.push_back(HGLYPH(ch));
        s.positions.push_back(at);
        // Most glyphs on one line a few pixels apart; now and then far, or off the line.
        if (spacing & 1)
            at = in.Point();
        else
            at.x += LONG(std::int16_t(in.U16())) * ((spacing & 2) ? 4 : 1) / 16;
    }
    const std::uint8_t accel = in.U8();
    s.flAccel = ((accel & 1) ? SO_HORIZONTAL : 0) | ((accel & 2) ? SO_VERTICAL : 0) |
                ((accel & 4) ? SO_FLAG_DEFAULT_PLACEMENT : 0) | ((accel & 8) ? SO_REVERSED : 0) |
                ((accel & 16) ? SO_GLYPHINDEX_TEXTOUT : 0);
    s.ulCharInc = (accel & 32) ? in.U16() : 0;
    s.background = in.Rect();
    s.font = f;
    s.exposeGlyphs = (accel & 64) != 0;
    if (!s.exposeGlyphs && count > 1 && (accel & 128)) s.batches = {ULONG(1 + in.U8() % count), 0};
    if (!s.batches.empty()) s.batches[1] = ULONG(count) - s.batches[0];
    STROBJ* string = objects.String(s);

    RECTL extra[3] = {in.Rect(), in.Rect(), RECTL{0, 0, 0, 0}};
    RECTL opaque = in.Rect();
    const std::uint8_t options = in.U8();
    BRUSHOBJ* fore = objects.Brush(in, false);
    BRUSHOBJ* back = (options & 2) ? objects.Brush(in) : nullptr;
    POINTL origin = in.Point();
    CLIPOBJ* clip = objects.Clip(in);
    corvel::DrvTextOut(target, string, f, clip, (options & 1) ? extra : nullptr, (options & 2) ? &opaque : nullptr,
                       fore, back, (options & 4) ? &origin : nullptr, MIX(in.U16()));
    (void)pdev;
}

// One drawing call of kind KIND.
inline void FuzzDrawingCall(std::uint8_t kind, DrawingInput& in, corvel::DevicePdev* pdev, SURFOBJ* target) {
    DrawingObjects objects(pdev);
    switch (kind % 9) {
        case 0: {  // a fill
            RECTL r = Ordered(in.Rect());
            BRUSHOBJ* brush = objects.Brush(in);
            POINTL origin = in.Point();
            CLIPOBJ* clip = objects.Clip(in);
            corvel::DrvBitBlt(target, nullptr, nullptr, clip, nullptr, &r, nullptr, nullptr, brush, &origin,
                              FuzzRop4(in));
            break;
        }
        case 1: {  // a picture copied with a raster operation
            XLATEOBJ* xlate = nullptr;
            SURFOBJ* src = objects.Source(in, &xlate);
            RECTL r = in.Rect();
            POINTL at = SourcePoint(in, src);
            r = FitToSource(r, at, src);
            BRUSHOBJ* brush = objects.Brush(in);
            POINTL origin = in.Point();
            CLIPOBJ* clip = objects.Clip(in);
            corvel::DrvBitBlt(target, src, nullptr, clip, xlate, &r, &at, nullptr, brush, &origin, FuzzRop4(in));
            break;
        }
        case 2: {  // a picture stretched (mirrored when the rectangle is turned round)
            XLATEOBJ* xlate = nullptr;
            SURFOBJ* src = objects.Source(in, &xlate);
            RECTL dest = NotEmpty(in.Rect()), source = SourceRect(in, src);
            POINTL origin = in.Point();
            CLIPOBJ* clip = objects.Clip(in);
            static const ULONG kModes[] = {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE};
            corvel::DrvStretchBlt(target, src, nullptr, clip, xlate, nullptr, &origin, &dest, &source, nullptr,
                                  kModes[in.U8() % 4]);
            break;
        }
        case 3: {  // a picture stretched with a brush and a raster operation
            XLATEOBJ* xlate = nullptr;
            SURFOBJ* src = objects.Source(in, &xlate);
            RECTL dest = NotEmpty(in.Rect()), source = SourceRect(in, src);
            POINTL origin = in.Point();
            BRUSHOBJ* brush = objects.Brush(in);
            CLIPOBJ* clip = objects.Clip(in);
            corvel::DrvStretchBltROP(target, src, nullptr, clip, xlate, nullptr, &origin, &dest, &source, nullptr,
                                     COLORONCOLOR, brush, FuzzRop4(in));
            break;
        }
        case 4: {  // a copy
            XLATEOBJ* xlate = nullptr;
            SURFOBJ* src = objects.Source(in, &xlate);
            RECTL r = in.Rect();
            POINTL at = SourcePoint(in, src);
            r = FitToSource(r, at, src);
            CLIPOBJ* clip = objects.Clip(in);
            corvel::DrvCopyBits(target, src, clip, xlate, &r, &at);
            break;
        }
        case 5: {  // a stroke
            PATHOBJ* path = objects.Path(in);
            std::vector<FLOAT_LONG> style;
            LINEATTRS line = FuzzLine(in, &style);
            XFORMOBJ* xform = (in.U8() & 1) ? objects.Xform(FuzzXform(in, 1.0f)) : nullptr;
            BRUSHOBJ* pen = objects.Brush(in);
            POINTL origin = in.Point();
            CLIPOBJ* clip = objects.Clip(in);
            corvel::DrvStrokePath(target, path, clip, xform, pen, &origin, &line, MIX(in.U16()));
            break;
        }
        case 6: {  // a fill by either rule
            PATHOBJ* path = objects.Path(in);
            BRUSHOBJ* brush = objects.Brush(in);
            POINTL origin = in.Point();
            CLIPOBJ* clip = objects.Clip(in);
            corvel::DrvFillPath(target, path, clip, brush, &origin, MIX(in.U16()),
                                (in.U8() & 1) ? FP_WINDINGMODE : FP_ALTERNATEMODE);
            break;
        }
        case 7: {  // a stroke and a fill
            PATHOBJ* path = objects.Path(in);
            std::vector<FLOAT_LONG> style;
            LINEATTRS line = FuzzLine(in, &style);
            XFORMOBJ* xform = (in.U8() & 1) ? objects.Xform(FuzzXform(in, 1.0f)) : nullptr;
            BRUSHOBJ* pen = objects.Brush(in);
            BRUSHOBJ* fill = objects.Brush(in);
            POINTL origin = in.Point();
            CLIPOBJ* clip = objects.Clip(in);
            corvel::DrvStrokeAndFillPath(target, path, clip, xform, pen, &line, fill, &origin, MIX(in.U16()),
                                         (in.U8() & 1) ? FP_WINDINGMODE : FP_ALTERNATEMODE);
            break;
        }
        default:
            FuzzText(in, objects, pdev, target);
            break;
    }
}

// Plays the input as one page on DEVICE; null when every promise holds,
// else the broken one.
inline const char* FuzzDrawing(DrawingDevice& device, const std::uint8_t* data, std::size_t size) {
    corvel::DevicePdev* pdev = device.pdev;
    DrawingOutput().clear();
    vx::engine::ResetEngine();
    pdev->flags &= ~corvel::kPdevWriteFailed;
    corvel::ResetDrawingState(pdev);
    corvel::ClearGlyphCache(pdev);

    DrawingInput in(data, size);
    const std::uint8_t switches = in.U8();
    pdev->color = (switches & 1) ? 1 : 2;
    pdev->colorMachine = (switches & 2) ? 0 : 1;
    pdev->textBitmap = (switches & 4) ? 1 : 0;
    pdev->printMethod = (switches & 8) ? 5 : 0;
    pdev->apiJob = (switches & 16) ? 1 : 0;
    pdev->previewPrint = (switches & 32) ? 1 : 0;
    pdev->privateUseAreaText = (switches & 64) ? 1 : 0;
    pdev->osMajorVersion = (switches & 128) ? 5 : 10;

    if (!corvel::EmitPageBeginRecord(&pdev->stream, kDrawingFuzzPage, kDrawingFuzzPage, 600, 600))
        return "no room for a page-begin record";
    for (int calls = 0; calls < kDrawingFuzzCalls && !in.Done(); ++calls)
        FuzzDrawingCall(in.U8(), in, pdev, device.target);
    if (!corvel::EmitPageEndRecord(&pdev->stream)) return "no room for a page-end record";
    if (!corvel::FlushRecordStream(&pdev->stream)) return "the record stream was not flushed";

    if (!vx::engine::Faults().empty()) {
        static std::string fault;
        fault = "the module broke the engine's interface: " + vx::engine::Faults()[0].call + ": " +
                vx::engine::Faults()[0].detail;
        return fault.c_str();
    }
    const std::vector<std::uint8_t>& out = DrawingOutput();
    const vdlxstream::JobStream s = vdlxstream::DecodeJobStream(out.data(), out.size());
    if (!s.ok) return "the module wrote a stream the decoder does not take";
    std::size_t at = 0;
    std::string why;
    if (!vdlxstream::CheckStateRecords(s, &at, &why)) {
        static std::string repeated;
        repeated = "the module sent a state record that repeats the state: " + why;
        return repeated.c_str();
    }
    return nullptr;
}

}  // namespace vdlxfuzz

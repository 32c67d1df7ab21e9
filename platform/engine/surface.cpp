// Surfaces, bitmaps and palettes: EngCreateBitmap and EngCreateDeviceSurface,
// association with a device, locking, erasing, and the pixel access the
// bit-block operations use. Bitmaps have real pixel memory in the documented
// formats: 1 and 4 bits per pixel with the leftmost pixel in the high bits,
// 8-bit indices, 16-bit words, 24-bit blue-green-red triples and 32-bit words.
#include <cstring>

#include "engine_internal.h"
#include "platform/large_pages.h"

namespace vx::engine {
namespace {

// The record PaletteState copies out; EngCreatePalette fills it and BindDevice copies its colours.
struct Palette {
    PaletteInfo info;
};

// Surfaces are owned here by handle. byObject maps the address of each surface's embedded SURFOBJ
// back to it, for calls that get only a SURFOBJ*. Surfaces and palettes draw handles from one
// counter, so no surface and palette ever share a handle value. devices holds the DHPDEV
// BindDevice gave each HDEV, and devicePalettes holds its copied indexed palette.
struct Registry {
    std::map<uintptr_t, std::unique_ptr<Surface>> surfaces;  // by handle
    std::map<SURFOBJ*, Surface*> byObject;
    std::map<uintptr_t, std::unique_ptr<Palette>> palettes;
    std::map<HDEV, DHPDEV> devices;
    std::map<HDEV, std::vector<ULONG>> devicePalettes;  // indexed default palettes
    // Both counters only grow, so a deleted surface's, palette's or device's handle is never given
    // out again.
    uintptr_t nextHandle = 0x51000;
    uintptr_t nextDevice = 0xDE0000;
};
Registry& R() {
    static auto* r = new Registry;
    return *r;
}

// The handle is stamped into the SURFOBJ before the move. Because the SURFOBJ lives inside the
// heap Surface, the address stored in byObject stays valid after the unique_ptr moves into the
// map. Callers hold Lock().
HSURF Register(std::unique_ptr<Surface> s) {
    Registry& r = R();
    uintptr_t h = r.nextHandle;
    r.nextHandle += 4;
    s->so.hsurf = reinterpret_cast<HSURF>(h);
    r.byObject[&s->so] = s.get();
    r.surfaces[h] = std::move(s);
    return reinterpret_cast<HSURF>(h);
}

}  // namespace

// 0 marks a format this engine has no pixel layout for; the creation calls reject a format that
// gives 0.
int BitsPerPixel(ULONG format) {
    switch (format) {
        case BMF_1BPP: return 1;
        case BMF_4BPP: return 4;
        case BMF_8BPP: return 8;
        case BMF_16BPP: return 16;
        case BMF_24BPP: return 24;
        case BMF_32BPP: return 32;
        default: return 0;
    }
}

ULONG FormatMask(ULONG format) {
    int bpp = BitsPerPixel(format);
    // 32 bits is a special case because shifting 1u by 32 is undefined; 4 bits gives 0xF, and an
    // unknown format gives 0.
    return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u);
}

Surface* FindSurface(HSURF h) {
    auto it = R().surfaces.find(reinterpret_cast<uintptr_t>(h));
    return it == R().surfaces.end() ? nullptr : it->second.get();
}

Surface* FindSurface(SURFOBJ* pso) {
    auto it = R().byObject.find(pso);
    return it == R().byObject.end() ? nullptr : it->second;
}

static BYTE* RowOf(const Surface& s, LONG y) {
    // y counts from the top of the picture. A bottom-up bitmap stores its last row first, so with
    // height 10, y = 0 is memory row 9.
    LONG row = s.topDown ? y : s.height - 1 - y;
    return s.bits + static_cast<size_t>(row) * static_cast<size_t>(s.stride);
}

// Nothing here checks x, y or the format's width against the memory, so callers check bounds
// first, as PixelAt does. Multi-byte pixels are read low byte first. At 1 bpp, x = 10 reads byte
// 1, bit 7 - 2 = 5.
ULONG GetPixel(const Surface& s, LONG x, LONG y) {
    const BYTE* p = RowOf(s, y);
    switch (s.format) {
        case BMF_1BPP: return (p[x >> 3] >> (7 - (x & 7))) & 1u;
        case BMF_4BPP: return (x & 1) ? (p[x >> 1] & 0x0Fu) : (p[x >> 1] >> 4);
        case BMF_8BPP: return p[x];
        case BMF_16BPP: return static_cast<ULONG>(p[2 * x] | (p[2 * x + 1] << 8));
        case BMF_24BPP: return static_cast<ULONG>(p[3 * x] | (p[3 * x + 1] << 8) | (p[3 * x + 2] << 16));
        case BMF_32BPP:
            return static_cast<ULONG>(p[4 * x]) | (static_cast<ULONG>(p[4 * x + 1]) << 8) |
                   (static_cast<ULONG>(p[4 * x + 2]) << 16) | (static_cast<ULONG>(p[4 * x + 3]) << 24);
        default: return 0;
    }
}

// Writes one pixel without touching its neighbours: the 1- and 4-bit cases change only their own
// bit or nibble. At 4 bpp, x = 3 is odd and so goes to the low nibble of byte 1. Wider values are
// cut to the format's bytes. Callers check bounds as for GetPixel.
void PutPixel(Surface& s, LONG x, LONG y, ULONG v) {
    BYTE* p = RowOf(s, y);
    switch (s.format) {
        case BMF_1BPP: {
            BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
            p[x >> 3] = (v & 1) ? (p[x >> 3] | bit) : (p[x >> 3] & ~bit);
            break;
        }
        case BMF_4BPP:
            if (x & 1)
                p[x >> 1] = static_cast<BYTE>((p[x >> 1] & 0xF0) | (v & 0x0F));
            else
                p[x >> 1] = static_cast<BYTE>((p[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
            break;
        case BMF_8BPP: p[x] = static_cast<BYTE>(v); break;
        case BMF_16BPP:
            p[2 * x] = static_cast<BYTE>(v);
            p[2 * x + 1] = static_cast<BYTE>(v >> 8);
            break;
        case BMF_24BPP:
            p[3 * x] = static_cast<BYTE>(v);
            p[3 * x + 1] = static_cast<BYTE>(v >> 8);
            p[3 * x + 2] = static_cast<BYTE>(v >> 16);
            break;
        case BMF_32BPP:
            for (int i = 0; i < 4; ++i) p[4 * x + i] = static_cast<BYTE>(v >> (8 * i));
            break;
        default: break;
    }
}

// ---- set-up interface --------------------------------------------------------------------
HDEV NewDevice() {
    // Device handles come from their own counter, stepping by 0x10; NewDevice does not enter them
    // in devices, BindDevice does.
    std::lock_guard<std::recursive_mutex> g(Lock());
    uintptr_t h = R().nextDevice;
    R().nextDevice += 0x10;
    return reinterpret_cast<HDEV>(h);
}

// Binding again replaces the DHPDEV and drops any earlier default palette. The palette's colours
// are copied only when it is a known, indexed, non-empty palette. Otherwise the device has no
// entry and 1-bit surfaces fall back to black and white. Because it is a copy, deleting the
// palette later leaves the device's colours in place.
void BindDevice(HDEV hdev, DHPDEV dhpdev, HPALETTE palette) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    R().devices[hdev] = dhpdev;
    R().devicePalettes.erase(hdev);
    auto it = R().palettes.find(reinterpret_cast<uintptr_t>(palette));
    if (it != R().palettes.end() && it->second->info.mode == PAL_INDEXED && !it->second->info.colors.empty())
        R().devicePalettes[hdev] = it->second->info.colors;
}

// Surfaces already associated keep their hdev and dhpdev; only later EngAssociateSurface calls
// with this HDEV fail.
void ForgetDevice(HDEV hdev) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    R().devices.erase(hdev);
    R().devicePalettes.erase(hdev);
}

// Only 1-bit surfaces get a palette; for any other format this gives null and ColourPixel just
// masks the colour. A 1-bit surface associated with a device that has an indexed palette uses that
// palette, otherwise black then white.
const std::vector<ULONG>* IndexedPalette(const Surface& s) {
    static const std::vector<ULONG> kBlackAndWhite = {0x000000, 0xFFFFFF};
    if (BitsPerPixel(s.format) != 1) return nullptr;
    if (s.associated) {
        auto it = R().devicePalettes.find(s.hdev);
        if (it != R().devicePalettes.end()) return &it->second;
    }
    return &kBlackAndWhite;
}

ULONG ColourPixel(const std::vector<ULONG>* palette, ULONG format, ULONG colour) {
    // With a palette, the result is the index of the nearest entry. With palette {0x000000,
    // 0xFFFFFF} and colour 0x808080, the distances are 3 × 128² = 49152 and 3 × 127² = 48387.
    // Index 1 wins, and the 1-bit mask keeps it as 1.
    if (!palette || palette->empty()) return colour & FormatMask(format);
    // The nearest colour by the sum of the squared differences of the three
    // bytes; the first of equally near ones.
    auto distance = [](ULONG a, ULONG b) {
        ULONG d = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            // The largest sum, 3 × 255² = 195075, fits easily in the ULONG.
            const LONG c = LONG((a >> shift) & 0xFF) - LONG((b >> shift) & 0xFF);
            d += ULONG(c * c);
        }
        return d;
    };
    ULONG best = 0, bestDistance = 0xFFFFFFFFu;
    for (size_t i = 0; i < palette->size(); ++i) {
        const ULONG d = distance((*palette)[i] & 0xFFFFFF, colour & 0xFFFFFF);
        if (d < bestDistance) {
            best = ULONG(i);
            bestDistance = d;
        }
    }
    return best & FormatMask(format);
}

// An unknown handle gives the default SurfaceInfo, with known false.
SurfaceInfo SurfaceState(HSURF hsurf) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    SurfaceInfo info;
    if (Surface* s = FindSurface(hsurf)) {
        info.known = true;
        info.device = s->device;
        info.banding = s->banding;
        info.associated = s->associated;
        info.hooks = s->hooks;
        info.hdev = s->hdev;
        info.locks = s->locks;
    }
    return info;
}

size_t LiveSurfaces() {
    std::lock_guard<std::recursive_mutex> g(Lock());
    return R().surfaces.size();
}

ULONG PixelAt(SURFOBJ* pso, LONG x, LONG y) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Surface* s = FindSurface(pso);
    // 0xFFFFFFFF is returned for an unknown object, a device surface or a point outside the
    // surface. A 32-bit pixel with every bit set reads the same.
    if (!s || s->device || x < 0 || y < 0 || x >= s->width || y >= s->height) return 0xFFFFFFFF;
    return GetPixel(*s, x, y);
}

BOOL SetPixelAt(SURFOBJ* pso, LONG x, LONG y, ULONG value) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Surface* s = FindSurface(pso);
    if (!s || s->device || x < 0 || y < 0 || x >= s->width || y >= s->height) return FALSE;
    // The value is masked to the format first, so a wide value cannot reach the neighbouring
    // pixels sharing its byte.
    PutPixel(*s, x, y, value & FormatMask(s->format));
    return TRUE;
}

PaletteInfo PaletteState(HPALETTE hpal) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    auto it = R().palettes.find(reinterpret_cast<uintptr_t>(hpal));
    // Gives a copy; an unknown handle gives a default PaletteInfo.
    return it == R().palettes.end() ? PaletteInfo{} : it->second->info;
}

namespace {

// A registered bitmap of the checked geometry over BITS (BYTES long).
HBITMAP NewBitmap(std::unique_ptr<Surface> s, SIZEL sizl, ULONG iFormat, FLONG fl, uint64_t stride, uint64_t bytes,
                  BYTE* bits) {
    s->width = sizl.cx;
    s->height = sizl.cy;
    s->format = iFormat;
    s->stride = static_cast<LONG>(stride);
    s->topDown = (fl & BMF_TOPDOWN) != 0;
    s->bits = bits;
    SURFOBJ& so = s->so;
    so.sizlBitmap = sizl;
    so.cjBits = static_cast<ULONG>(bytes);
    so.pvBits = bits;
    // A bottom-up bitmap's pvScan0 is its last row in memory and its lDelta is negative. With
    // stride 8 and 3 rows (24 bytes), pvScan0 is bits + 16 and lDelta is -8, so stepping by lDelta
    // walks the picture from top to bottom.
    so.pvScan0 = s->topDown ? bits : bits + (bytes - stride);
    so.lDelta = s->topDown ? s->stride : -s->stride;
    so.iUniq = 1;
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    // fjBitmap keeps only the top-down flag out of fl.
    so.fjBitmap = static_cast<USHORT>(fl & BMF_TOPDOWN);
    return reinterpret_cast<HBITMAP>(Register(std::move(s)));
}

}  // namespace

// Wraps memory the caller supplies and keeps the pointer, so that memory must stay valid until the
// surface is deleted. Unlike EngCreateBitmap, the stride must be given and be a positive multiple
// of 4. Config().bitmapLimit is not applied here, only kBitmapBytesMax.
HBITMAP CreateBitmapOver(SIZEL sizl, ULONG iFormat, LONG stride, bool topDown, BYTE* bits) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngCreateBitmap", Fmt("%dx%d format %u width %d over the caller's memory", sizl.cx, sizl.cy, iFormat,
                                      stride)))
        return nullptr;
    const int bpp = BitsPerPixel(iFormat);
    // Rows are rounded up to whole 32-bit words: 10 pixels at 4 bpp are 40 bits, giving (40 + 31)
    // / 32 = 2 words, or 8 bytes.
    const uint64_t minStride = bpp ? ((static_cast<uint64_t>(sizl.cx) * bpp + 31) / 32) * 4 : 0;
    if (!bits || bpp == 0 || sizl.cx <= 0 || sizl.cy <= 0 || sizl.cx > kBitmapSideMax || sizl.cy > kBitmapSideMax || stride <= 0 ||
        static_cast<uint64_t>(stride) < minStride || stride % 4 != 0) {
        Fault("EngCreateBitmap", Fmt("no bitmap of %dx%d in format %u over %d bytes a row", sizl.cx, sizl.cy, iFormat,
                                     stride));
        return nullptr;
    }
    // Both factors are widened to 64 bits, so the product cannot wrap before the limit check.
    const uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(sizl.cy);
    if (bytes > kBitmapBytesMax) {
        LogCall("EngCreateBitmap", Fmt("refused: %llu bytes", static_cast<unsigned long long>(bytes)));
        return nullptr;
    }
    return NewBitmap(std::make_unique<Surface>(), sizl, iFormat, topDown ? BMF_TOPDOWN : 0, static_cast<uint64_t>(stride),
                     bytes, bits);
}

}  // namespace vx::engine

using namespace vx::engine;

GDIENGAPI HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngCreateBitmap", Fmt("%dx%d format %u width %d flags 0x%x", sizl.cx, sizl.cy, iFormat, lWidth, fl)))
        return nullptr;
    int bpp = BitsPerPixel(iFormat);
    if (bpp == 0 || sizl.cx <= 0 || sizl.cy <= 0 || sizl.cx > kBitmapSideMax || sizl.cy > kBitmapSideMax) {
        Fault("EngCreateBitmap", Fmt("no bitmap of %dx%d in format %u", sizl.cx, sizl.cy, iFormat));
        return nullptr;
    }
    if (pvBits) {
        // Pixels in the caller's memory cannot be checked against their size.
        Fault("EngCreateBitmap", "bitmaps over caller memory are not supported by the stand-in");
        return nullptr;
    }
    uint64_t minStride = ((static_cast<uint64_t>(sizl.cx) * bpp + 31) / 32) * 4;
    // lWidth is used only when it exceeds the minimum. For 10 pixels at 8 bpp the minimum is 12,
    // so lWidth 16 gives 16, while lWidth 10 or 0 gives 12.
    uint64_t stride = lWidth > 0 && static_cast<uint64_t>(lWidth) > minStride ? static_cast<uint64_t>(lWidth) : minStride;
    uint64_t bytes = stride * static_cast<uint64_t>(sizl.cy);
    // A bitmapLimit of 0 means no configured limit; kBitmapBytesMax still applies.
    size_t limit = Config().bitmapLimit;
    if ((limit && bytes > limit) || bytes > kBitmapBytesMax) {
        LogCall("EngCreateBitmap", Fmt("refused: %llu bytes", static_cast<unsigned long long>(bytes)));
        return nullptr;
    }
    auto s = std::make_unique<Surface>();
    // Cleared memory comes from calloc, which takes a large block's zeros
    // from the kernel's fresh pages instead of writing them (the pages are
    // then still untouched when huge pages are asked for). Memory the
    // caller asked not to clear is left as it comes, except in builds with
    // assertions, where it holds a pattern, never zeros by chance, so that
    // tests see a driver read pixels it never wrote.
    const size_t size = static_cast<size_t>(bytes);
    const bool clear = (fl & BMF_NOZEROINIT) == 0;
    s->pixels.reset(static_cast<BYTE*>(clear ? std::calloc(size, 1) : std::malloc(size)));
    if (!s->pixels) {
        LogCall("EngCreateBitmap", Fmt("refused: %llu bytes", static_cast<unsigned long long>(bytes)));
        return nullptr;
    }
    // Called before any byte of the block is written, so in the cleared case the pages are still
    // untouched.
    vx::UseLargePages(s->pixels.get(), size);
#ifndef NDEBUG
    if (!clear) std::memset(s->pixels.get(), 0xCD, size);
#endif
    // bits is read before s is moved into NewBitmap, since s is empty after the move.
    BYTE* bits = s->pixels.get();
    return NewBitmap(std::move(s), sizl, iFormat, fl, stride, bytes, bits);
}

// Makes a surface with no pixel memory: bits stays unset, and PixelAt, SetPixelAt and
// EngEraseSurface refuse it. dhsurf belongs to the driver and is only stored here. Only positive
// sides and a known format are checked.
GDIENGAPI HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngCreateDeviceSurface", Fmt("%dx%d format %u", sizl.cx, sizl.cy, iFormatCompat))) return nullptr;
    if (sizl.cx <= 0 || sizl.cy <= 0 || BitsPerPixel(iFormatCompat) == 0) {
        Fault("EngCreateDeviceSurface", Fmt("no surface of %dx%d in format %u", sizl.cx, sizl.cy, iFormatCompat));
        return nullptr;
    }
    auto s = std::make_unique<Surface>();
    s->device = true;
    s->width = sizl.cx;
    s->height = sizl.cy;
    s->format = iFormatCompat;
    s->so.dhsurf = dhsurf;
    s->so.sizlBitmap = sizl;
    s->so.iBitmapFormat = iFormatCompat;
    s->so.iType = STYPE_DEVICE;
    s->so.iUniq = 1;
    return Register(std::move(s));
}

// Both the surface and the device must be known, the device through an earlier BindDevice. The
// DHPDEV is copied now, so a later BindDevice for the same HDEV does not change this surface.
// Associating again overwrites hdev, hooks and dhpdev.
GDIENGAPI BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngAssociateSurface", Fmt("hooks 0x%x", flHooks))) return FALSE;
    Surface* s = FindSurface(hsurf);
    if (!s) return Fault("EngAssociateSurface", "unknown surface handle");
    auto it = R().devices.find(hdev);
    if (it == R().devices.end()) return Fault("EngAssociateSurface", "unknown device handle");
    s->hdev = hdev;
    s->so.hdev = hdev;
    s->so.dhpdev = it->second;
    s->hooks = flHooks;
    s->associated = true;
    return TRUE;
}

GDIENGAPI BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngMarkBandingSurface")) return FALSE;
    Surface* s = FindSurface(hsurf);
    if (!s) return Fault("EngMarkBandingSurface", "unknown surface handle");
    // No call here clears the mark again.
    s->banding = true;
    return TRUE;
}

GDIENGAPI BOOL APIENTRY EngDeleteSurface(HSURF hsurf) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngDeleteSurface")) return FALSE;
    Surface* s = FindSurface(hsurf);
    if (!s) return Fault("EngDeleteSurface", "unknown surface handle");
    // A surface locked through EngLockSurface cannot be deleted until every lock has been undone.
    if (s->locks > 0) return Fault("EngDeleteSurface", "surface still locked");
    R().byObject.erase(&s->so);
    // Both maps drop the surface. Erasing from surfaces destroys the Surface, so its SURFOBJ
    // pointer and handle are no longer valid.
    R().surfaces.erase(reinterpret_cast<uintptr_t>(hsurf));
    return TRUE;
}

GDIENGAPI SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngLockSurface")) return nullptr;
    Surface* s = FindSurface(hsurf);
    if (!s) {
        Fault("EngLockSurface", "unknown surface handle");
        return nullptr;
    }
    // Each call adds one lock. The returned SURFOBJ lives inside the Surface and stays at the same
    // address until EngDeleteSurface.
    ++s->locks;
    return &s->so;
}

GDIENGAPI VOID APIENTRY EngUnlockSurface(SURFOBJ* pso) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Enter("EngUnlockSurface");
    Surface* s = FindSurface(pso);
    if (!s) {
        Fault("EngUnlockSurface", "unknown surface object");
        return;
    }
    // Extra unlocks are reported and ignored, so the count never drops below 0.
    if (s->locks <= 0) {
        Fault("EngUnlockSurface", "surface not locked");
        return;
    }
    --s->locks;
}

GDIENGAPI BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngEraseSurface", (prcl ? RectText(*prcl) : std::string("null")) + Fmt(" colour 0x%x", iColor)))
        return FALSE;
    Surface* s = FindSurface(pso);
    if (!s) return Fault("EngEraseSurface", "unknown surface object");
    if (s->device) return Fault("EngEraseSurface", "device surface has no pixels");
    if (!prcl) return Fault("EngEraseSurface", "no rectangle");
    const RECTL& r = *prcl;
    // The rectangle is half-open: right and bottom are excluded and may equal the width and
    // height. An empty rectangle passes and erases nothing.
    if (r.left < 0 || r.top < 0 || r.right > s->width || r.bottom > s->height || r.left > r.right || r.top > r.bottom)
        return Fault("EngEraseSurface", "rectangle " + RectText(r) + " outside the surface");
    ULONG v = iColor & FormatMask(s->format);
    const int bpp = BitsPerPixel(s->format);
    // Formats under 8 bits, and empty rectangles, go pixel by pixel, since a span at 1 or 4 bpp
    // can start or end inside a byte.
    if (bpp < 8 || r.left == r.right || r.top == r.bottom) {
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) PutPixel(*s, x, y, v);
        return TRUE;
    }
    // Whole bytes a pixel: the first row's span is written pixel by pixel and
    // copied to the others (a page-sized bitmap is erased at memory speed).
    const size_t bytes = static_cast<size_t>(bpp / 8), offset = static_cast<size_t>(r.left) * bytes;
    const size_t span = static_cast<size_t>(r.right - r.left) * bytes;
    for (LONG x = r.left; x < r.right; ++x) PutPixel(*s, x, r.top, v);
    const BYTE* first = RowOf(*s, r.top) + offset;
    // RowOf handles the bitmap's orientation, so the same copy serves top-down and bottom-up
    // bitmaps.
    for (LONG y = r.top + 1; y < r.bottom; ++y) std::memcpy(RowOf(*s, y) + offset, first, span);
    return TRUE;
}

// An indexed palette needs 1 to 256 colours, which are copied. A bitfield palette keeps its three
// masks. RGB, BGR and CMYK keep only the mode, and any other mode is refused. The handle comes
// from the counter surfaces use.
GDIENGAPI HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                             FLONG flGreen, FLONG flBlue) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngCreatePalette", Fmt("mode 0x%x colours %u", iMode, cColors))) return nullptr;
    auto p = std::make_unique<Palette>();
    p->info.known = true;
    p->info.mode = iMode;
    if (iMode == PAL_INDEXED) {
        if (cColors == 0 || cColors > 256 || !pulColors) {
            Fault("EngCreatePalette", Fmt("indexed palette of %u colours", cColors));
            return nullptr;
        }
        p->info.colors.assign(pulColors, pulColors + cColors);
    } else if (iMode == PAL_BITFIELDS) {
        p->info.red = flRed;
        p->info.green = flGreen;
        p->info.blue = flBlue;
    } else if (iMode != PAL_RGB && iMode != PAL_BGR && iMode != PAL_CMYK) {
        Fault("EngCreatePalette", Fmt("unknown mode 0x%x", iMode));
        return nullptr;
    }
    uintptr_t h = R().nextHandle;
    R().nextHandle += 4;
    R().palettes[h] = std::move(p);
    return reinterpret_cast<HPALETTE>(h);
}

GDIENGAPI BOOL APIENTRY EngDeletePalette(HPALETTE hpal) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngDeletePalette")) return FALSE;
    // An unknown or already deleted handle is reported; BindDevice copies made from the palette
    // are kept.
    if (!R().palettes.erase(reinterpret_cast<uintptr_t>(hpal)))
        return Fault("EngDeletePalette", "unknown palette handle");
    return TRUE;
}

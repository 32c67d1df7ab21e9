// Pictures from the resource libraries, the composition buffer of picture
// areas and the colour adjustment of previews.
#include "ui64/engine/pictures.h"

#include <algorithm>
#include <cstring>

#include "common/context/library_procs.h"
#include "common/context/strings.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/engine/drawing_helpers.h"
#include "ui64/paths_language.h"

namespace ui {
namespace {

// Inclusive number ranges mapped to their library, ending with a low of 0. For example, 6228 is in
// the resource library and 6229 in the second one.
constexpr PictureIdRange kPictureRanges[] = {
    {8213, 10000, PictureLibrary::kSecond},  {6001, 6228, PictureLibrary::kResource},
    {6239, 6400, PictureLibrary::kResource}, {7955, 7972, PictureLibrary::kResource},
    {7983, 7999, PictureLibrary::kResource}, {8101, 8169, PictureLibrary::kResource},
    {8184, 8212, PictureLibrary::kResource}, {6229, 6238, PictureLibrary::kSecond},
    {6401, 7954, PictureLibrary::kSecond},   {7973, 7982, PictureLibrary::kSecond},
    {8000, 8100, PictureLibrary::kSecond},   {8170, 8183, PictureLibrary::kSecond},
    {0, 0, PictureLibrary::kNone},
};

// No picture number lies in two ranges, so the one range holding a number
// names its library, and no later range could offer another.
constexpr bool RangesAreDisjoint() {
    // Each range must be ordered, and each pair is tested once for overlap with a.low <= b.high &&
    // b.low <= a.high.
    for (const PictureIdRange* a = kPictureRanges; a->low; ++a) {
        if (a->low > a->high) return false;
        for (const PictureIdRange* b = a + 1; b->low; ++b)
            if (a->low <= b->high && b->low <= a->high) return false;
    }
    return true;
}
// An overlapping range fails the build instead of making lookups depend on table order.
static_assert(RangesAreDisjoint(), "a picture number in two ranges");

// File reads go in pieces of this size. For example, 40000 bytes are read as 16384, 16384 and
// 7232.
constexpr DWORD kFilePieceBytes = 16384;
// The colour IsPaletteDisplay asks the display to show exactly.
constexpr COLORREF kPaletteTestColour = 0xFF3333;

// A BITMAPINFO with room for 256 colours.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

HMODULE LibraryOf(PrinterContext* ctx, PictureLibrary library) {
    switch (library) {
        case PictureLibrary::kResource: return core::LoadResourceDll(ctx);
        case PictureLibrary::kSecond: return LoadSecondResourceDll(ctx);
        default: return nullptr;
    }
}

// The library of the range holding number, loaded; null outside every range
// or when that library cannot be loaded.
HMODULE PictureModule(PrinterContext* ctx, uint16_t number) { return LibraryOf(ctx, FindPictureLibrary(number)); }

// Only these counts are accepted from resources and files.
bool IsAllowedBitCount(unsigned bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Row bytes x height, computed in 64 bits.
uint64_t ImageBytes(int32_t width, int32_t height, unsigned bits) {
    // Rows are padded to 4 bytes. For example, width 10 at 4 bits is 40 bits, giving (40 + 31) /
    // 32 = 2 words, or 8 bytes. The 64-bit arithmetic keeps large sizes from wrapping.
    const uint64_t row = ((uint64_t(width) * bits + 31) / 32) * 4;
    return row * uint64_t(height);
}

// COLORREF keeps red in the low byte, while RGBQUAD stores blue first; these two convert between
// the orders.
COLORREF QuadColour(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }
RGBQUAD ColourQuad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// Header and colour table of a picture into info.
void CopyInfo(const PackedDib& dib, DibInfo* info) {
    // Zeroing clears unused table entries. biClrUsed is set to the real count so the drawing call
    // reads only that many colours.
    std::memset(info, 0, sizeof *info);
    info->header = *dib.header;
    info->header.biClrUsed = DWORD(dib.colourCount);
    std::copy_n(dib.colours, dib.colourCount, info->colours);
}

// The transparent colour: the bottom-left pixel of a 4-bit picture, else the
// fixed key colour. pictureDc holds the loaded bitmap.
COLORREF KeyColourOf(const PackedDib& dib, HDC pictureDc) {
    // A BI_RGB 4-bit picture's first byte holds its first stored pixel in the high nibble. Heights
    // are positive, so rows are bottom-up and that pixel is bottom-left. RLE pictures are read
    // from the loaded bitmap's last row instead.
    if (dib.header->biBitCount != 4) return kPictureKeyColour;
    if (dib.header->biCompression == BI_RGB) return QuadColour(dib.colours[dib.bits[0] >> 4]);
    return GetPixel(pictureDc, 0, dib.header->biHeight - 1);
}

// Draws the picture's bits into dc at (x, y) with a colour table where the key
// becomes keyTo and every other entry otherTo.
void DrawTwoColourTable(HDC dc, int x, int y, const PackedDib& dib, COLORREF key, COLORREF keyTo, COLORREF otherTo) {
    // Same bits, remapped colour table. With key to black and all else to white, the output is a
    // mask of the picture's shape.
    DibInfo info;
    CopyInfo(dib, &info);
    for (int i = 0; i < dib.colourCount; ++i)
        info.colours[i] = ColourQuad(QuadColour(dib.colours[i]) == key ? keyTo : otherTo);
    SetDIBitsToDevice(dc, x, y, DWORD(dib.header->biWidth), DWORD(dib.header->biHeight), 0, 0, 0,
                      UINT(dib.header->biHeight), dib.bits, reinterpret_cast<const BITMAPINFO*>(&info),
                      DIB_RGB_COLORS);
}

// Puts back the palette PreviewPalette replaced and deletes the one it made.
void RestorePalette(HDC dc, HPALETTE old) {
    // A null old palette means nothing was selected, so there is nothing to restore. Selecting old
    // back returns the palette PreviewPalette made, which is then deleted.
    if (!old) return;
    if (HPALETTE made = SelectPalette(dc, old, FALSE)) DeleteObject(made);
}

// Draws the picture's bits into dc at (x, y) with its colour table adjusted,
// setting the same palette entries.
void DrawAdjustedBits(PrinterContext* ctx, HDC dc, int x, int y, const PackedDib& dib, bool grey) {
    // Each table colour goes through AdjustPreviewColor and is also stored at the same index of
    // the shared palette, so a palette display realises the adjusted colours.
    DibInfo info;
    CopyInfo(dib, &info);
    for (int i = 0; i < dib.colourCount; ++i) {
        const COLORREF adjusted = AdjustPreviewColor(ctx, QuadColour(dib.colours[i]), grey);
        info.colours[i] = ColourQuad(adjusted);
        PreviewPalette(dc, i, adjusted);
    }
    // Index -1 builds and selects the palette from the entries just stored.
    HPALETTE old = PreviewPalette(dc, -1, 0);
    SetDIBitsToDevice(dc, x, y, DWORD(dib.header->biWidth), DWORD(dib.header->biHeight), 0, 0, 0,
                      UINT(dib.header->biHeight), dib.bits, reinterpret_cast<const BITMAPINFO*>(&info),
                      DIB_RGB_COLORS);
    RestorePalette(dc, old);
}

void FillColour(HDC dc, int width, int height, COLORREF colour) {
    RECT r{0, 0, width, height};
    FillSolidRect(dc, &r, colour);
}

// The themed tab pane under a control's pictures, drawn into scratch; false
// when the plain background is to be used.
using OpenThemeDataProc = HANDLE(WINAPI*)(HWND, LPCWSTR);
using CloseThemeDataProc = HRESULT(WINAPI*)(HANDLE);
using DrawThemeBackgroundProc = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
using IsThemeActiveProc = BOOL(WINAPI*)();

// Used only for a themed page window and control, when noTheme is 0, runWord is not 1, and the
// background is the button-face colour. UxTheme is loaded and freed on each call, and the theme
// must be active with common controls 600 or later.
bool DrawThemedPane(PageDescriptor* page, ControlDescriptor* control, HDC scratch, COLORREF back, int noTheme) {
    if (noTheme || !page || !page->window || page->runWord == 1 || !control || !control->window) return false;
    if (back != GetSysColor(COLOR_BTNFACE)) return false;
    HMODULE theme = LoadLibraryW(TEXT("UxTheme.DLL"));
    if (!theme) return false;
    auto open = core::LibraryProc<OpenThemeDataProc>(theme, "OpenThemeData");
    auto close = core::LibraryProc<CloseThemeDataProc>(theme, "CloseThemeData");
    auto draw = core::LibraryProc<DrawThemeBackgroundProc>(theme, "DrawThemeBackground");
    auto active = core::LibraryProc<IsThemeActiveProc>(theme, "IsThemeActive");
    bool drawn = false;
    HANDLE data = (open && close) ? open(page->window, TEXT("Tab")) : nullptr;
    if (data && draw && scratch && active && active() == 1 && GetCommonControlsVersion() >= 600) {
        HWND pageWindow = page->window;
        HWND controlWindow = static_cast<HWND>(control->window);
        RECT pane{};
        GetClientRect(pageWindow, &pane);
        // The tab's display area is mapped into the control's coordinates, so the control shows
        // exactly its part of the pane; the control's client area clips the drawing.
        SendMessageW(pageWindow, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pane));
        MapWindowPoints(pageWindow, controlWindow, reinterpret_cast<POINT*>(&pane), 2);
        RECT clip{};
        GetClientRect(controlWindow, &clip);
        drawn = SUCCEEDED(draw(data, scratch, 9, 0, &pane, &clip));
    }
    if (data) close(data);
    FreeLibrary(theme);
    return drawn;
}

// The process's palette of 8-bit displays (kept for the process; static
// storage, nothing to free).
struct PreviewPaletteBuffer {
    // The two header words and 256 entries lay the struct out as a LOGPALETTE, so it can be passed
    // straight to CreatePalette.
    WORD version = 0x300;
    WORD count = 256;
    PALETTEENTRY entries[256] = {};
};
// One palette shared by all callers. Entries are written one by one through PreviewPalette and
// used when a palette is built.
PreviewPaletteBuffer g_palette;
int g_paletteDisplay = -1;  // -1 not yet tested, 0 true colour, 1 palette

// The composition's DC, created on first use with the rectangle's content.
HDC CompositionTarget(EngineState* wa, HDC dc, RECT* rect) {
    // With no composition open, drawing goes straight to dc. The first call makes a buffer the
    // size of rect and copies dc's current content into it, so layers are drawn over it. If the
    // buffer cannot be made, dc and rect are used unchanged.
    if (!wa->compositionOpen) return dc;
    if (!wa->compositionDc) {
        const int w = rect->right - rect->left;
        const int h = rect->bottom - rect->top;
        HDC comp = CreateCompatibleDC(dc);
        HBITMAP buffer = comp ? CreateCompatibleBitmap(dc, w, h) : nullptr;
        if (!buffer) {
            if (comp) DeleteDC(comp);
            return dc;
        }
        // The buffer's original bitmap is kept so EndPictureComposition can select it back and
        // delete the buffer.
        wa->compositionSavedBitmap = SelectObject(comp, buffer);
        wa->compositionDc = comp;
        BitBlt(comp, 0, 0, w, h, dc, rect->left, rect->top, SRCCOPY);
    }
    // Buffer coordinates start at 0, so rect is moved to the origin. For example, (10, 20)-(110,
    // 90) becomes (0, 0)-(100, 70).
    OffsetRect(rect, -rect->left, -rect->top);
    return wa->compositionDc;
}


// Turns an anchor into a top-left corner. For example, a 108 x 91 centred picture at (108, 91)
// starts at (54, 46). Right and centre are both applied when both flags are set.
void Align(uint32_t flags, int width, int height, int* x, int* y) {
    if (flags & kPictureRightX) *x -= width;
    if (flags & kPictureCentreX) *x -= width / 2;
    if (flags & kPictureBottomY) *y -= height;
    if (flags & kPictureCentreY) *y -= height / 2;
}

}  // namespace

MemoryDc::MemoryDc(HDC like, int w, int h) {
    dc = CreateCompatibleDC(like);
    // At least 1 x 1, so a zero-size request still gets a bitmap. old is stored only when the
    // bitmap was selected.
    bitmap = dc ? CreateCompatibleBitmap(like, std::max(w, 1), std::max(h, 1)) : nullptr;
    if (bitmap) old = SelectObject(dc, bitmap);
}

MemoryDc::~MemoryDc() {
    // The original object is selected back first, because GDI cannot delete a bitmap still
    // selected into a DC.
    if (dc && old) SelectObject(dc, old);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
}

const PictureIdRange* GetPictureIdRanges() { return kPictureRanges; }

// Linear search up to the zero end row. Numbers outside every range, 0 among them, give kNone.
PictureLibrary FindPictureLibrary(uint16_t number) {
    for (const PictureIdRange* r = kPictureRanges; r->low; ++r)
        if (number >= r->low && number <= r->high) return r->library;
    return PictureLibrary::kNone;
}

// Loaded once per context and cached. With no language path it stays null and the load is tried
// again on the next call.
HMODULE LoadSecondResourceDll(PrinterContext* ctx) {
    if (!ctx) return nullptr;
    if (!ctx->secondResourceModule) {
        const WCHAR* path = GetLanguageFileVariant(ctx);
        if (path && path[0]) ctx->secondResourceModule = LoadLibraryW(path);
    }
    return ctx->secondResourceModule;
}

// The bitmap comes from the library that FindPictureLibrary names; the callers here delete it when
// done.
HBITMAP LoadPictureBitmap(PrinterContext* ctx, uint16_t number) {
    HMODULE module = PictureModule(ctx, number);
    return module ? LoadBitmapW(module, MAKEINTRESOURCEW(number)) : nullptr;
}

// Named pictures come only from the second library.
HBITMAP LoadNamedPictureBitmap(PrinterContext* ctx, const WCHAR* name) {
    HMODULE module = name ? LoadSecondResourceDll(ctx) : nullptr;
    return module ? LoadBitmapW(module, name) : nullptr;
}

// Accepts only a 40-byte BITMAPINFOHEADER with an allowed bit count and positive sides up to
// kMaxPictureSide, so top-down pictures with negative heights are refused.
bool CheckPackedDib(const void* data, size_t size, PackedDib* out) {
    if (!data || !out || size < sizeof(BITMAPINFOHEADER)) return false;
    const auto* header = static_cast<const BITMAPINFOHEADER*>(data);
    if (header->biSize != sizeof(BITMAPINFOHEADER) || !IsAllowedBitCount(header->biBitCount)) return false;
    if (header->biWidth <= 0 || header->biWidth > kMaxPictureSide || header->biHeight <= 0 ||
        header->biHeight > kMaxPictureSide)
        return false;
    const unsigned bits = header->biBitCount;
    int colours = 0;
    // Up to 8 bits, the table has 1 << bits entries, or fewer when biClrUsed says so. For example,
    // 8 bits with biClrUsed 16 gives 16 entries, and the table ends at 40 + 64 = 104 bytes.
    if (bits <= 8) {
        colours = 1 << bits;
        if (header->biClrUsed != 0 && header->biClrUsed < DWORD(colours)) colours = int(header->biClrUsed);
    }
    const uint64_t tableEnd = sizeof(BITMAPINFOHEADER) + uint64_t(colours) * sizeof(RGBQUAD);
    uint64_t image = ImageBytes(header->biWidth, header->biHeight, bits);
    // RLE must match the bit count and give biSizeImage, which then replaces the computed size;
    // any other compression is refused.
    if (header->biCompression == BI_RLE4 || header->biCompression == BI_RLE8) {
        if ((header->biCompression == BI_RLE4) != (bits == 4) ||
            (header->biCompression == BI_RLE8) != (bits == 8) || header->biSizeImage == 0)
            return false;
        image = header->biSizeImage;
    } else if (header->biCompression != BI_RGB) {
        return false;
    }
    // The image is compared against the space left after the table, so the sum of the two cannot
    // overflow. The outputs point into data; nothing is copied.
    if (tableEnd > size || image > size - tableEnd) return false;
    const auto* bytes = static_cast<const BYTE*>(data);
    out->header = header;
    out->colours = reinterpret_cast<const RGBQUAD*>(bytes + sizeof(BITMAPINFOHEADER));
    out->colourCount = colours;
    out->bits = bytes + tableEnd;
    out->imageSize = size_t(image);
    return true;
}

// The resource is a packed DIB with no file header. out points into the loaded module's resource
// data.
bool LoadPictureResource(PrinterContext* ctx, uint16_t number, PackedDib* out) {
    HMODULE module = PictureModule(ctx, number);
    if (!module || !out) return false;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(number), RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    return data && CheckPackedDib(data, SizeofResource(module, found), out);
}

// A short or failed read stops the loop, so the result is true only when every byte arrived; a
// count of 0 gives true.
bool ReadFileIntoMemory(HFILE file, HGLOBAL block, DWORD count) {
    auto* to = static_cast<BYTE*>(GlobalLock(block));
    if (!to) return false;
    DWORD done = 0;
    while (done < count) {
        const UINT piece = UINT(std::min(count - done, kFilePieceBytes));
        const UINT got = _lread(file, to + done, piece);
        if (got == UINT(HFILE_ERROR) || got != piece) break;
        done += piece;
    }
    GlobalUnlock(block);
    return done == count;
}

// kNoFile means there is no path or block, or the file will not open at all. kBadPicture means the
// file exists but was refused or could not be read. On kOk the caller owns *block and frees it.
BitmapFileResult ReadBitmapFile(const WCHAR* path, HGLOBAL* block) {
    if (block) *block = nullptr;
    int file = HFILE_ERROR;
    if (!block || !core::OpenBitmapFile(path, &file)) {
        // OpenBitmapFile refuses a file whose info header is not 40 bytes.
        if (file != HFILE_ERROR) _lclose(file);
        if (!path || !block) return BitmapFileResult::kNoFile;
        // After the checked open fails, the file is probed separately only to tell a missing file
        // from a refused one.
        char narrow[260];
        core::WideToAnsi(narrow, path, sizeof narrow);
        const HFILE probe = _lopen(narrow, OF_READ);
        if (probe == HFILE_ERROR) return BitmapFileResult::kNoFile;
        _lclose(probe);
        return BitmapFileResult::kBadPicture;
    }
    BitmapFileResult result = BitmapFileResult::kBadPicture;
    BITMAPINFOHEADER header{};
    // Seeking to the end gives the file size; the 14 bytes skipped are the bitmap file header.
    const LONG fileSize = _llseek(file, 0, 2);
    if (fileSize > 14 && _llseek(file, 14, 0) == 14 && _lread(file, &header, sizeof header) == sizeof header) {
        const unsigned bits = header.biBitCount;
        const bool shapeOk = IsAllowedBitCount(bits) && header.biCompression == BI_RGB && header.biWidth > 0 &&
                             header.biWidth <= kMaxPictureSide && header.biHeight > 0 &&
                             header.biHeight <= kMaxPictureSide;
        if (shapeOk) {
            // The block always holds the full table, 4 << bits bytes, for example 1024 at 8 bits,
            // followed by the image. For example, 100 x 50 at 24 bits has 300-byte rows, so total
            // is 40 + 15000 = 15040 and the file needs at least 15054 bytes.
            const uint64_t headerBytes = sizeof header + (bits <= 8 ? uint64_t(4) << bits : 0);
            const uint64_t image = ImageBytes(header.biWidth, header.biHeight, bits);
            const uint64_t total = headerBytes + image;
            if (14 + total <= uint64_t(fileSize) && total <= 0x7FFFFFFF) {
                HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(total));
                if (mem && _llseek(file, 14, 0) == 14 && ReadFileIntoMemory(file, mem, DWORD(total))) {
                    // The stored header, with the colour count and image size
                    // that were read.
                    if (auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(mem))) {
                        // biClrUsed is set to 0 so readers assume the full table the block holds;
                        // biSizeImage records the computed size.
                        h->biClrUsed = 0;
                        h->biSizeImage = DWORD(image);
                        GlobalUnlock(mem);
                    }
                    *block = mem;
                    result = BitmapFileResult::kOk;
                } else if (mem) {
                    GlobalFree(mem);
                }
            }
        }
    }
    _lclose(file);
    return result;
}

// Reads the block and builds a display-compatible bitmap from it. The bits start after the header
// and full table, the same layout ReadBitmapFile stores. The sizes are set only when a bitmap is
// made, and the block is freed on every path once it has been read.
HBITMAP LoadBitmapFile(const WCHAR* path, int* width, int* height) {
    if (width) *width = 0;
    if (height) *height = 0;
    HGLOBAL block = nullptr;
    if (ReadBitmapFile(path, &block) != BitmapFileResult::kOk) return nullptr;
    HBITMAP bitmap = nullptr;
    if (auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block))) {
        const size_t colours = header->biBitCount <= 8 ? size_t(1) << header->biBitCount : 0;
        const BYTE* bits = reinterpret_cast<const BYTE*>(header) + sizeof *header + colours * sizeof(RGBQUAD);
        if (HDC display = CreateDCW(TEXT("DISPLAY"), nullptr, nullptr, nullptr)) {
            bitmap = CreateDIBitmap(display, header, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(header),
                                    DIB_RGB_COLORS);
            DeleteDC(display);
        }
        if (bitmap) {
            if (width) *width = header->biWidth;
            if (height) *height = header->biHeight;
        }
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return bitmap;
}

// Icons always come from the first resource library, whatever range their number falls in.
void DrawResourceIcon(PrinterContext* ctx, HDC dc, int x, int y, uint16_t icon) {
    if (!dc) return;
    HMODULE module = core::LoadResourceDll(ctx);
    if (!module) return;
    if (HICON handle = LoadIconW(module, MAKEINTRESOURCEW(icon))) DrawIcon(dc, x, y, handle);
}

void DrawIconInWindow(PrinterContext* ctx, HWND window, uint16_t icon) {
    HDC dc = GetDC(window);
    if (!dc) return;
    DrawResourceIcon(ctx, dc, 0, 0, icon);
    ReleaseDC(window, dc);
}

// picture 0 takes the handed bitmap, clears it so it is not reused, centres it, and deletes it
// afterwards. Numbers load from their library. Other values are text: a second character ':' marks
// a file path, and any other text is a named picture in the second library.
void DrawPagePicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HDC dc,
                     const RECT* rect, int x, int y, PictureName picture, uint32_t flags, int noTheme) {
    EngineState* wa = EngineStateOf(ctx);
    if (!dc || !rect || !wa) return;
    const COLORREF back = wa->itemBackColor;
    const bool grey = core::GetSettingOptionValue(ctx, core::sid::rdmMachineTypeColor) == 0;
    RECT r = *rect;
    // dest may be the composition buffer, in which case r now starts at (0, 0).
    HDC dest = CompositionTarget(wa, dc, &r);

    HBITMAP bitmap = nullptr;
    bool fileMode = false;
    uint16_t number = 0;
    if (picture == 0) {
        bitmap = static_cast<HBITMAP>(wa->handedBitmap);
        wa->handedBitmap = nullptr;
        x = r.right / 2;
        y = r.bottom / 2;
        flags |= kPictureCentreX | kPictureCentreY;
    } else if (picture < 0x10000) {
        number = uint16_t(picture);
        bitmap = LoadPictureBitmap(ctx, number);
    } else {
        const auto* text = reinterpret_cast<const WCHAR*>(picture);
        if (text[0] && text[1] == WCHAR(':')) {
            int w = 0, h = 0;
            bitmap = LoadBitmapFile(text, &w, &h);
            fileMode = true;
        } else {
            bitmap = LoadNamedPictureBitmap(ctx, text);
        }
    }
    if (!bitmap) return;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    const int width = info.bmWidth;
    const int height = info.bmHeight;
    HDC pictureDc = CreateCompatibleDC(dest);
    if (!pictureDc) {
        DeleteObject(bitmap);
        return;
    }
    HGDIOBJ oldPicture = SelectObject(pictureDc, bitmap);
    PackedDib dib;
    // The colour-table work (key colour, adjustment) needs a numbered resource of 8 bits or fewer.
    const bool haveDib = number && !fileMode && LoadPictureResource(ctx, number, &dib) && dib.header->biBitCount <= 8;

    if (flags & kPictureBase) {
        // File pictures stretch to fill the rectangle.
        if (fileMode) {
            StretchBlt(dest, r.left, r.top, r.right - r.left, r.bottom - r.top, pictureDc, 0, 0, width, height,
                       SRCCOPY);
        } else {
            Align(flags, width, height, &x, &y);
            // The adjusted table is drawn back into the picture's own bitmap before it is copied.
            if (haveDib) DrawAdjustedBits(ctx, pictureDc, x, y, dib, grey);
            HPALETTE oldDest = PreviewPalette(dest, -1, 0);
            // The base's size is recorded so later layers are cut to it and EndPictureComposition
            // stretches from it.
            wa->compositionStretched = 1;
            wa->baseWidth = width;
            wa->baseHeight = height;
            BitBlt(dest, 0, 0, width, height, pictureDc, 0, 0, SRCCOPY);
            RestorePalette(dest, oldDest);
        }
    } else {
        // After a base picture, later layers work only over the base's extent.
        if (wa->compositionStretched) {
            r.right = r.left + wa->baseWidth;
            r.bottom = r.top + wa->baseHeight;
        }
        Align(flags, width, height, &x, &y);
        const int rw = r.right - r.left;
        const int rh = r.bottom - r.top;
        MemoryDc work(dest, rw, rh);
        if (work.ok()) {
            // For file pictures, opaque drawing or any flag in mask 0x7000, the work area starts
            // as a copy of the destination and the picture goes on with the raster op chosen
            // below.
            if (fileMode || (flags & (0x7000 | kPictureOpaque))) {
                BitBlt(work.dc, 0, 0, rw, rh, dest, r.left, r.top, SRCCOPY);
            } else {
                // Without a colour table the work area stays black, so the later OR copies the
                // picture with no transparency.
                PatBlt(work.dc, 0, 0, rw, rh, BLACKNESS);
                if (haveDib) {
                    const COLORREF key = KeyColourOf(dib, pictureDc);
                    // Transparent pixels become black in the picture.
                    DrawTwoColourTable(work.dc, x, y, dib, key, RGB(0, 0, 0), RGB(255, 255, 255));
                    // ANDing with the mask turns the picture's key pixels black, so the later OR
                    // lets the background show through them.
                    BitBlt(pictureDc, 0, 0, width, height, work.dc, x, y, SRCAND);
                    if (!(flags & kPictureNoBackground)) {
                        MemoryDc scratch(dest, rw, rh);
                        if (scratch.ok() && DrawThemedPane(page, control, scratch.dc, back, noTheme)) {
                            // The inverted mask is white only on key pixels, so ANDing keeps the
                            // themed pane just there and black elsewhere.
                            PatBlt(work.dc, 0, 0, rw, rh, DSTINVERT);
                            BitBlt(work.dc, 0, 0, rw, rh, scratch.dc, 0, 0, SRCAND);
                        } else {
                            FillColour(work.dc, rw, rh, back);
                            // This fills back in the key pixels and black under the rest of the
                            // picture.
                            DrawTwoColourTable(work.dc, x, y, dib, key, back, RGB(0, 0, 0));
                        }
                    } else {
                        // With no background, the inverted mask keeps the destination's existing
                        // pixels only where the picture is transparent.
                        PatBlt(work.dc, 0, 0, rw, rh, DSTINVERT);
                        BitBlt(work.dc, 0, 0, rw, rh, dest, r.left, r.top, SRCAND);
                    }
                }
            }
            // OR is the default and fills the black holes left on each side. The flags can pick a
            // plain copy, AND, or kMergePaint instead.
            DWORD rop = SRCPAINT;
            if (flags & kPictureOpaque) rop = SRCCOPY;
            else if (flags & kPictureCombineAnd) rop = SRCAND;
            else if (flags & kPictureCombineMerge) rop = kMergePaint;
            BitBlt(work.dc, x, y, width, height, pictureDc, 0, 0, rop);
            BitBlt(dest, r.left, r.top, rw, rh, work.dc, 0, 0, SRCCOPY);
        }
    }
    SelectObject(pictureDc, oldPicture);
    DeleteObject(bitmap);
    DeleteDC(pictureDc);
}

// Draws a picture with the current deltas, layering it over the destination through its key-colour
// mask. With flags 0 nothing is drawn. The call always sets the composition's base size to this
// picture and cuts r to it.
void DrawAdjustedPicture(PrinterContext* ctx, HDC dc, const RECT* rect, int x, int y, uint16_t number,
                         uint32_t flags) {
    EngineState* wa = EngineStateOf(ctx);
    if (!flags || !dc || !rect || !wa) return;
    RECT r = *rect;
    HDC dest = CompositionTarget(wa, dc, &r);
    HBITMAP bitmap = LoadPictureBitmap(ctx, number);
    if (!bitmap) return;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    const int width = info.bmWidth;
    const int height = info.bmHeight;
    wa->compositionStretched = 1;
    wa->baseWidth = width;
    wa->baseHeight = height;
    r.right = r.left + width;
    r.bottom = r.top + height;
    HDC pictureDc = CreateCompatibleDC(dest);
    HGDIOBJ oldPicture = pictureDc ? SelectObject(pictureDc, bitmap) : nullptr;
    MemoryDc work(dest, width, height);
    PackedDib dib;
    if (pictureDc && work.ok()) {
        PatBlt(work.dc, 0, 0, width, height, BLACKNESS);
        const bool haveDib = LoadPictureResource(ctx, number, &dib) && dib.header->biBitCount <= 8;
        if (haveDib) {
            const COLORREF key = KeyColourOf(dib, pictureDc);
            DrawTwoColourTable(work.dc, x, y, dib, key, RGB(0, 0, 0), RGB(255, 255, 255));
            // Colours are adjusted only with the base flag, and grey follows the same setting as
            // DrawPagePicture.
            if (flags & kPictureBase)
                DrawAdjustedBits(ctx, pictureDc, x, y, dib,
                                 core::GetSettingOptionValue(ctx, core::sid::rdmMachineTypeColor) == 0);
            BitBlt(pictureDc, 0, 0, width, height, work.dc, x, y, SRCAND);
        }
        // The inverted mask keeps the destination only under key pixels, and the masked picture is
        // then ORed over it.
        PatBlt(work.dc, 0, 0, width, height, DSTINVERT);
        BitBlt(work.dc, 0, 0, width, height, dest, r.left, r.top, SRCAND);
        BitBlt(work.dc, x, y, width, height, pictureDc, 0, 0, SRCPAINT);
        BitBlt(dest, r.left, r.top, width, height, work.dc, 0, 0, SRCCOPY);
    }
    if (pictureDc) {
        SelectObject(pictureDc, oldPicture);
        DeleteDC(pictureDc);
    }
    DeleteObject(bitmap);
}

// A buffer left from an earlier composition is discarded without being drawn, then every
// composition field starts over.
void BeginPictureComposition(PrinterContext* ctx) {
    EngineState* wa = EngineStateOf(ctx);
    if (!wa) return;
    if (wa->compositionDc) EndPictureComposition(ctx, nullptr, nullptr);
    wa->compositionOpen = 1;
    wa->compositionDc = nullptr;
    wa->compositionSavedBitmap = nullptr;
    wa->compositionStretched = 0;
    wa->baseWidth = wa->baseHeight = 0;
}

// With a window or target, the buffer is copied there: stretched from the base size when a base
// picture set one, else 1:1. Without either, the buffer is just discarded. With nothing open,
// nothing happens.
void EndPictureComposition(PrinterContext* ctx, HWND window, const RECT* target) {
    EngineState* wa = EngineStateOf(ctx);
    if (!wa || !wa->compositionOpen) return;
    HDC comp = wa->compositionDc;
    if (window || target) {
        wa->compositionOpen = 0;
        RECT to{};
        if (target) to = *target;
        else GetClientRect(window, &to);
        if (comp) {
            if (HDC dc = GetDrawingDC(ctx, window)) {
                if (wa->compositionStretched)
                    StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, comp, 0, 0,
                               wa->baseWidth, wa->baseHeight, SRCCOPY);
                else
                    BitBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, comp, 0, 0, SRCCOPY);
                ReleaseDrawingDC(ctx, window, dc);
            }
        }
        wa->compositionStretched = 0;
    }
    // The buffer goes with the composition, drawn or not.
    wa->compositionOpen = 0;
    if (comp) {
        // Selecting the saved bitmap back returns the buffer bitmap, which is deleted before the
        // DC.
        HGDIOBJ buffer = SelectObject(comp, wa->compositionSavedBitmap);
        if (buffer) DeleteObject(buffer);
        DeleteDC(comp);
    }
    wa->compositionDc = nullptr;
    wa->compositionSavedBitmap = nullptr;
}

// delta 0 is the lightness L, delta 1 is offset so 0 gives C = 100, delta 2 is S, and deltas 3 to
// 5 are added to red, green and blue. All neutral returns the colour unchanged.
COLORREF AdjustColour(const int32_t delta[6], COLORREF colour, bool grey) {
    const int L = delta[0];
    const int C = delta[1] + 100;
    const int S = delta[2];
    if (L == 0 && C == 100 && S == 0 && delta[3] == 0 && delta[4] == 0 && delta[5] == 0) return colour;
    int R = GetRValue(colour), G = GetGValue(colour), B = GetBValue(colour);
    // Y weights red, green and blue 30, 59 and 11 per hundred.
    int Y = (R * 30 + G * 59 + B * 11) / 100;
    // Up to 128 it scales by (k + 128) / 128; above 128 it blends toward 255. For example, k = 30
    // maps 100 to 123 and 200 to 212.
    auto stretch = [](int k, int c) { return c <= 128 ? (k + 128) * c / 128 : ((128 - k) * c + k * 255) / 128; };
    if (L != 0 || S != 0) {
        int cR = R - Y, cB = B - Y;
        if (L != 0) Y = stretch(L * 3 / 2, Y);
        if (S != 0) {
            cR = stretch(S * 3 / 2, cR);
            cB = stretch(S * 3 / 2, cB);
        }
        // Red and blue are rebuilt from Y and their differences. Green is solved from the same
        // weights so that Y is kept.
        R = std::max(Y + cR, 0);
        G = std::max(Y - cR * 30 / 59 - cB * 11 / 59, 0);
        B = std::max(Y + cB, 0);
    }
    // Grey takes the lightness-adjusted Y and drops saturation and the colour deltas.
    if (grey) {
        R = G = B = Y;
    } else {
        R += delta[3];
        G += delta[4];
        B += delta[5];
    }
    if (C != 100) {
        // For example, C = 120 scales by 296 / 256 and subtracts 20, so 200 becomes 231 - 20 =
        // 211.
        R = (2 * C + 56) * R / 256 + 100 - C;
        G = (2 * C + 56) * G / 256 + 100 - C;
        B = (2 * C + 56) * B / 256 + 100 - C;
    }
    auto clamp = [](int v) { return BYTE(std::clamp(v, 0, 255)); };
    return RGB(clamp(R), clamp(G), clamp(B));
}

// Uses the context's current deltas; without engine state the colour is returned unchanged.
COLORREF AdjustPreviewColor(PrinterContext* ctx, COLORREF colour, bool grey) {
    EngineState* wa = EngineStateOf(ctx);
    if (!wa) return colour;
    return AdjustColour(wa->adjustDelta, colour, grey);
}

// Tested once and cached for the process. A display counts as palette-based when it reports
// palette capability, or when it has 8 bits or fewer and cannot show the test colour exactly. A
// failed screen DC caches 0.
bool IsPaletteDisplay() {
    if (g_paletteDisplay < 0) {
        HDC screen = GetDC(nullptr);
        g_paletteDisplay = screen && (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) ? 1 : 0;
        if (screen) {
            // A display that cannot show the test colour as it is counts too.
            if (!g_paletteDisplay && GetDeviceCaps(screen, BITSPIXEL) > 0 && GetDeviceCaps(screen, BITSPIXEL) <= 8 &&
                GetNearestColor(screen, kPaletteTestColour) != kPaletteTestColour)
                g_paletteDisplay = 1;
            ReleaseDC(nullptr, screen);
        }
    }
    return g_paletteDisplay == 1;
}

// Does nothing on non-palette displays and returns null. An index of 0 or more stores one entry,
// with 256 and above ignored, and returns null. A negative index builds, selects and realises the
// palette and returns the one it replaced, for RestorePalette.
HPALETTE PreviewPalette(HDC dc, int index, COLORREF colour) {
    if (!dc || !IsPaletteDisplay()) return nullptr;
    if (index >= 0) {
        if (index < 256)
            g_palette.entries[index] = PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0};
        return nullptr;
    }
    HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&g_palette));
    if (!palette) return nullptr;
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    return old;
}

// The version is major * 100 + minor, so 6.10 gives 610; a missing library or export gives 0. The
// struct has the 20-byte layout the export expects, with its size filled in before the call.
int GetCommonControlsVersion() {
    struct VersionInfo {
        DWORD size, major, minor, build, platform;
    };
    static_assert(sizeof(VersionInfo) == 20);
    using DllGetVersionProc = HRESULT(WINAPI*)(VersionInfo*);
    HMODULE comctl = LoadLibraryW(TEXT("comctl32.dll"));
    if (!comctl) return 0;
    int version = 0;
    auto proc = core::LibraryProc<DllGetVersionProc>(comctl, "DllGetVersion");
    VersionInfo info{sizeof(VersionInfo), 0, 0, 0, 0};
    if (proc && SUCCEEDED(proc(&info))) version = int(info.major * 100 + info.minor);
    FreeLibrary(comctl);
    return version;
}

}  // namespace ui

// Text output and font selection (see text_output.h).
#include "gr64/text_output.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/context/strings.h"
#include "gr64/ansi_text.h"
#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/glyph_cache.h"
#include "gr64/glyph_download.h"
#include "gr64/pdev.h"
#include "gr64/trig.h"

namespace corvel {
namespace {

constexpr size_t kMaxNameUnits = 128;

// Font modes.
constexpr uint8_t kModeByName = 2;
constexpr uint8_t kModeDrawn = 4;

// (ScaleFloat(F, N) + 5) / 10: a product in tenths, rounded.
int Tenths(float f, int n) { return (ScaleFloat(f, n) + 5) / 10; }

// The length of the vector a transform makes of a notional length of
// UNITS along the axis (A, B).
int DeviceLength(float a, float b, int units) { return IntHypot(Tenths(a, units * 10), Tenths(b, units * 10)); }

bool Contains(const WCHAR* text, size_t length, const char16_t* what) {
    size_t n = 0;
    while (what[n]) ++n;
    if (n == 0 || length < n) return false;
    for (size_t i = 0; i + n <= length; ++i) {
        size_t k = 0;
        while (k < n && char16_t(text[i + k]) == what[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

bool IsEudc(const char* name) { return std::strcmp(name, "EUDC") == 0; }

// The full-width letters D, F, G in code page 932: a font of a maker's own
// outline format, which the printer does not hold.
bool IsFullWidthDfg(const char* name) {
    static const unsigned char kPrefix[6] = {0x82, 0x63, 0x82, 0x65, 0x82, 0x66};
    return std::memcmp(name, kPrefix, sizeof kPrefix) == 0;
}

bool DoubleByteHandling(const DevicePdev* pdev) { return pdev->privateUseAreaText != 0; }

// The rules every font name goes through: the end-user-defined character
// fonts ("EUDC" and the Japanese name for user-defined characters) are drawn
// here when double-byte handling is on and taken by name otherwise; the
// maker-format fonts are always drawn here.
void ApplyNameRules(const DevicePdev* pdev, const char* name8, const WCHAR* name, size_t length, uint8_t* mode) {
    if (IsEudc(name8)) {
        if (DoubleByteHandling(pdev))
            *mode = kModeDrawn;
        else if (*mode == kModeDrawn)
            *mode = kModeByName;
    }
    if (*mode != kModeDrawn && IsFullWidthDfg(name8)) *mode = kModeDrawn;
    if (DoubleByteHandling(pdev) && Contains(name, length, u"\u5916\u5B57")) *mode = kModeDrawn;
}

// "_" and FONTID in lowercase hexadecimal after NAME, the name cut so that
// both and the closing zero fit in its buffer.
void AppendFontId(char* name, uint32_t fontId) {
    char suffix[16];
    const int n = std::snprintf(suffix, sizeof suffix, "_%x", fontId);
    size_t at = std::strlen(name);
    if (at + size_t(n) + 1 > kFontNameBytes) at = kFontNameBytes - 1 - size_t(n);
    std::memcpy(name + at, suffix, size_t(n) + 1);
}

// Sets a colour state from a brush: a realized pattern's two colours with
// an opaque background, or a plain colour over white with a transparent one.
void BrushColors(BRUSHOBJ* brush, const RealizedBrush* realized, ColorState* color) {
    if (brush && brush->iSolidColor == 0xFFFFFFFF) {
        color->backgroundMode = 2;
        color->foreground = realized ? realized->firstColor : 0xFFFFFF;
        color->background = realized ? realized->secondColor : 0xFFFFFF;
    } else {
        color->backgroundMode = 1;
        color->foreground = brush ? brush->iSolidColor : 0;
        color->background = 0xFFFFFF;
    }
    color->third = 0;
    color->hasThird = 0;
    SwapColorStateRedBlue(color);
    color->kind = 2;
    color->hostManaged = brush && (brush->flColorType & BR_HOST_ICM) ? 1 : 0;
}

// Colours, mix and raster operation of a text brush.
BOOL SetTextColors(DevicePdev* pdev, ColorState* color) {
    return SetColorState(pdev, color) && SetMixState(pdev, uint32_t(color->backgroundMode)) &&
           SetRopState(pdev, MixToRop3(color->foregroundMix));
}

// The background box under the text, in the opaque brush.
BOOL DrawOpaqueRect(DevicePdev* pdev, BRUSHOBJ* brush, RECTL* rect, const POINTL* origin, MIX mix) {
    ColorState color;
    DecodeTextMix(mix, &color, 0);
    RealizedBrush* realized = GetBrushState(pdev, brush, origin);
    BrushColors(brush, realized, &color);
    if (!SetTextColors(pdev, &color)) return FALSE;
    return EmitRectRecord(&pdev->stream, rect, rect, 1) ? TRUE : FALSE;
}

// The foreground brush's pattern, colours, mix and raster operation.
BOOL SetForeground(DevicePdev* pdev, BRUSHOBJ* brush, const POINTL* origin, MIX mix) {
    ColorState color;
    DecodeTextMix(mix, &color, 0);
    RealizedBrush* realized = GetBrushState(pdev, brush, origin);
    if (!SetPatternState(pdev, realized)) return FALSE;
    BrushColors(brush, realized, &color);
    return SetTextColors(pdev, &color);
}

}  // namespace

// ---- metrics and shared parts of a font declaration --------------------------------------------

bool FixedPitch(const STROBJ* string) {
    return (string->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && string->ulCharInc != 0;
}

POINTL PlaceGlyph(const STROBJ* string, const GLYPHPOS* batch, ULONG k, POINTL offset) {
    // With default placement only the first glyph of each batch carries its
    // position; the others lie one character increment apart from it. The
    // step counts from that first glyph, so a second batch is not moved by
    // the glyphs of the first one again; a reversed string runs backwards.
    if (FixedPitch(string) && k > 0) {
        const int64_t along = int64_t(string->ulCharInc) * k;
        const LONG step = LONG((string->flAccel & SO_REVERSED) ? -along : along);
        const bool horizontal = (string->flAccel & SO_HORIZONTAL) != 0;
        return POINTL{(horizontal ? step : 0) + batch[0].ptl.x + offset.x,
                      (horizontal ? 0 : step) + batch[0].ptl.y + offset.y};
    }
    return POINTL{batch[k].ptl.x + offset.x, batch[k].ptl.y + offset.y};
}

POINTL CellOrigin(POINTL glyph, int32_t ascent, int escapement) {
    const int64_t a = ascent;
    return POINTL{LONG(glyph.x - ((a * SinDegrees(escapement)) >> 14)),
                  LONG(glyph.y - ((a * CosDegrees(escapement)) >> 14))};
}

void ComputeTextMetrics(const IFIMETRICS* ifi, const XFORML* m, TextMetrics* out) {
    *out = TextMetrics{};
    if (!ifi || !m) return;
    out->emWidth = DeviceLength(m->eM11, m->eM12, ifi->fwdUnitsPerEm);
    out->emHeight = DeviceLength(m->eM21, m->eM22, ifi->fwdUnitsPerEm);
    out->ascent = DeviceLength(m->eM21, m->eM22, ifi->fwdWinAscender);
    out->descent = DeviceLength(m->eM21, m->eM22, ifi->fwdWinDescender);
}

int BaselineAngle(const XFORML* m) {
    // The angle search takes 16-bit components: both are halved together
    // until they fit, so a large font (a scale of 6.6 and more gives a
    // product past 32,767) keeps its direction instead of wrapping round.
    int64_t x = ScaleFloat(m->eM11, 5000), y = ScaleFloat(m->eM12, 5000);
    while (x > INT16_MAX || x < -INT16_MAX || y > INT16_MAX || y < -INT16_MAX) {
        x /= 2;
        y /= 2;
    }
    return Atan2Degrees(int16_t(x), int16_t(y));
}

bool IsMirroredTransform(const XFORML* m) {
    const int a = ScaleFloat(m->eM11, 5000), d = ScaleFloat(m->eM22, 5000);
    return (a > 0 && d < 0) || (a < 0 && d > 0);
}

void FillFontBasics(STROBJ* string, FONTOBJ* font, const IFIMETRICS* ifi, const XFORML* m, const EmSize* em,
                    FontSelection* out) {
    std::memset(out, 0, sizeof *out);
    out->simulateItalic = (font->flFontType & FO_SIM_ITALIC) ? 1 : 0;
    out->simulateBold = (font->flFontType & FO_SIM_BOLD) ? 1 : 0;
    out->boldCopy = out->simulateBold;
    out->vertical = (string->flAccel & SO_VERTICAL) ? 1 : 0;
    out->weight = ifi->usWinWeight;
    const int a = BaselineAngle(m);
    out->escapement = int16_t(a > 0 ? 360 - a : -a);
    out->emHeight = em->height;
    out->emWidth = em->width;
    out->averageWidth = uint16_t(DeviceLength(m->eM11, m->eM12, ifi->fwdAveCharWidth));
}

const WCHAR* IfiName(const IFIMETRICS* ifi, PTRDIFF offset, size_t* length) {
    static const WCHAR kEmpty[1] = {0};
    *length = 0;
    if (!ifi || offset < PTRDIFF(sizeof(IFIMETRICS)) || offset >= PTRDIFF(ifi->cjThis)) return kEmpty;
    const auto* name = reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset);
    const size_t most = (size_t(ifi->cjThis) - size_t(offset)) / sizeof(WCHAR);
    size_t n = 0;
    while (n < most && name[n]) ++n;
    *length = n;
    return name;
}

void CopyFontName(char* destination, const WCHAR* name, size_t length) {
    std::memset(destination, 0, kFontNameBytes);
    if (length > kMaxNameUnits) length = kMaxNameUnits;
    const size_t n = UnicodeToAnsiText(destination, kFontNameBytes - 1, name, length * sizeof(WCHAR));
    destination[n] = 0;
}

BOOL DeclareFont(DevicePdev* pdev, const FontSelection* selection, uint32_t fontId, bool download, bool keep) {
    DevicePdev::FontCache& cache = pdev->fontCache;
    if (cache.valid && cache.fontId == fontId && cache.textKind == selection->textKind) return TRUE;
    cache.fontId = fontId;
    cache.textKind = selection->textKind;
    cache.valid = keep ? 1 : 0;
    const uint8_t* r = download ? EmitDownloadFontRecord(&pdev->stream, selection)
                                : EmitFontSelectRecord(&pdev->stream, selection);
    if (!r) {
        // Not sent: the next string declares it again.
        cache.valid = 0;
        return FALSE;
    }
    return TRUE;
}

// ---- font selection --------------------------------------------------------------------------

BOOL SelectTextFont(DevicePdev* pdev, STROBJ* string, FONTOBJ* font, CLIPOBJ*, const IFIMETRICS* ifi,
                    const XFORML* m, const EmSize* em, FontSelection* out) {
    FillFontBasics(string, font, ifi, m, em, out);
    const bool modern = pdev->osMajorVersion >= 6;

    // Embedding rights: fonts that may not be embedded are drawn here.
    const USHORT fsType = ifi->fsType;
    uint8_t mode = (fsType & 0x0004) || (!modern && (fsType & 0x0008)) ? kModeDrawn : kModeByName;
    if (IsMirroredTransform(m)) mode = kModeDrawn;

    size_t familyLength = 0, faceLength = 0;
    const WCHAR* family = IfiName(ifi, ifi->dpwszFamilyName, &familyLength);
    const WCHAR* face = IfiName(ifi, ifi->dpwszFaceName, &faceLength);

    // Family name. Temporary fonts an application embedded in its document
    // (".tmp" names, "___" names and names of digits only on newer systems)
    // are not on the printer.
    CopyFontName(out->familyName, family, familyLength);
    ApplyNameRules(pdev, out->familyName, family, familyLength, &mode);
    if (mode != kModeDrawn) {
        const bool temporary = Contains(family, familyLength, u".tmp") || Contains(family, familyLength, u".TMP");
        if (modern) {
            const std::basic_string_view<WCHAR> familyText(family, familyLength);
            if (temporary || Contains(family, familyLength, u"___") || core::IsDigits(familyText))
                mode = kModeDrawn;
        } else if (temporary) {
            mode = kModeDrawn;
        }
    }

    CopyFontName(out->faceName, face, faceLength);
    ApplyNameRules(pdev, out->faceName, face, faceLength, &mode);
    if ((pdev->printMethod == 5 || pdev->apiJob || pdev->previewPrint) && mode != kModeDrawn &&
        (Contains(face, faceLength, u".tmp") || Contains(face, faceLength, u".TMP")))
        mode = kModeDrawn;

    if (string->flAccel & SO_GLYPHINDEX_TEXTOUT) {
        mode = kModeDrawn;
        out->textKind = kGlyphTextIndex;
    } else {
        out->textKind = kGlyphTextUnicode;
    }
    out->charset = ifi->jWinCharSet;
    out->pitchFamily = ifi->jWinPitchAndFamily;
    out->defaultChar = ifi->wcDefaultChar;

    // Characters of the private-use area are the user's own: their glyphs
    // are drawn here, under a name of their own for each font.
    bool privateText = false;
    if (DoubleByteHandling(pdev)) {
        if (string->pwszOrg)
            for (ULONG k = 0; k < string->cGlyphs; ++k)
                if (string->pwszOrg[k] >= 0xE000 && string->pwszOrg[k] <= 0xF8FF) {
                    mode = kModeDrawn;
                    privateText = true;
                    break;
                }
        if (IsEudc(out->familyName) || IsEudc(out->faceName)) privateText = true;
        if (privateText && mode == kModeDrawn) {
            AppendFontId(out->familyName, font->iUniq);
            AppendFontId(out->faceName, font->iUniq);
        }
    }
    out->mode = mode;
    return DeclareFont(pdev, out, font->iUniq, false, !privateText);
}

// ---- strings and characters ----------------------------------------------------------------

void CollectGlyphPositions(STROBJ* string, POINTL* out, bool* firstEmpty) {
    *firstEmpty = false;
    const ULONG total = string->cGlyphs;
    if (string->pgp) {
        // The glyph array is one batch.
        for (ULONG i = 0; i < total; ++i) out[i] = PlaceGlyph(string, string->pgp, i, POINTL{0, 0});
        *firstEmpty = total == 0;
        return;
    }
    STROBJ_vEnumStart(string);
    ULONG at = 0;
    bool first = true;
    BOOL more;
    do {
        ULONG count = 0;
        GLYPHPOS* batch = nullptr;
        more = STROBJ_bEnum(string, &count, &batch);
        if (first) *firstEmpty = count == 0 || !batch;
        first = false;
        if (!batch) break;
        for (ULONG k = 0; k < count && at < total; ++k) out[at++] = PlaceGlyph(string, batch, k, POINTL{0, 0});
    } while (more && at < total);
    for (; at < total; ++at) out[at] = POINTL{0, 0};
}

namespace {

// An advance the 16-bit signed field of a string record can carry.
bool FitsAdvance(int64_t d) { return d >= INT16_MIN && d <= INT16_MAX; }

}  // namespace

BOOL OutputTextString(DevicePdev* pdev, FONTOBJ*, STROBJ* string, const EmSize* em, int32_t ascent,
                      const FontSelection* selection) {
    const ULONG count = string->cGlyphs;
    const auto* chars = reinterpret_cast<const uint16_t*>(string->pwszOrg);
    RECTL background = string->rclBkGround;
    // A record counts its characters in 16 bits: a longer string goes as characters.
    if (count > 0xFFFF) return OutputTextChars(pdev, string, em, ascent, selection, nullptr);

    const bool reversed = (string->flAccel & SO_REVERSED) != 0;
    const int64_t increment = reversed ? -int64_t(string->ulCharInc) : int64_t(string->ulCharInc);
    if (FixedPitch(string) && FitsAdvance(increment)) {
        int16_t advance = int16_t(increment);
        return EmitTextRecord(&pdev->stream, &background, background.left, background.top, chars, &advance,
                              uint16_t(count), 1)
                   ? TRUE
                   : FALSE;
    }
    // A character increment too wide for the record's advance goes glyph by
    // glyph below, each at its place along the line.
    if (selection->escapement != 0 || !(string->flAccel & (SO_HORIZONTAL | SO_VERTICAL)))
        return OutputTextChars(pdev, string, em, ascent, selection, nullptr);

    PoolBlock positions(pdev->pool, sizeof(POINTL) * count);
    PoolBlock advances(pdev->pool, sizeof(int16_t) * count);
    if (count && (!positions || !advances)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    POINTL* p = positions.As<POINTL>();
    int16_t* adv = advances.As<int16_t>();
    bool firstEmpty = false;
    if (count) CollectGlyphPositions(string, p, &firstEmpty);

    // The glyphs must lie on one line; a gap wider than the record's signed
    // 16-bit advance ends the record, and the next one starts at the glyph
    // after the gap.
    const bool horizontal = (string->flAccel & SO_HORIZONTAL) != 0;
    for (ULONG i = 0; i + 1 < count; ++i)
        if (horizontal ? p[i + 1].y != p[i].y : p[i + 1].x != p[i].x)
            return OutputTextChars(pdev, string, em, ascent, selection, p);
    if (count == 0) {
        const int16_t none = 0;
        return EmitTextRecord(&pdev->stream, &background, background.left, background.top, chars, &none, 0, 0)
                   ? TRUE
                   : FALSE;
    }
    for (ULONG first = 0; first < count;) {
        ULONG last = first;
        while (last + 1 < count) {
            const int64_t d = horizontal ? int64_t(p[last + 1].x) - p[last].x : int64_t(p[last + 1].y) - p[last].y;
            if (!FitsAdvance(d)) break;
            adv[last++] = int16_t(d);
        }
        adv[last] = 0;
        POINTL start{p[first].x, p[first].y - ascent};
        if (first == 0 && firstEmpty) start = POINTL{background.left, background.top};
        const ULONG n = last - first + 1;
        if (!EmitTextRecord(&pdev->stream, &background, start.x, start.y, chars + first, adv + first, uint16_t(n),
                            uint16_t(n)))
            return FALSE;
        first = last + 1;
    }
    return TRUE;
}

BOOL OutputTextChars(DevicePdev* pdev, STROBJ* string, const EmSize* em, int32_t ascent,
                     const FontSelection* selection, const POINTL* positions) {
    const ULONG count = string->cGlyphs;
    if (count == 0) return TRUE;
    PoolBlock own(pdev->pool, positions ? 0 : sizeof(POINTL) * count);
    if (!positions) {
        if (!own) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
        bool firstEmpty;
        CollectGlyphPositions(string, own.As<POINTL>(), &firstEmpty);
        positions = own.As<POINTL>();
    }
    for (ULONG k = 0; k < count; ++k) {
        const POINTL at = CellOrigin(positions[k], ascent, selection->escapement);
        const RECTL cell{at.x, at.y, at.x + em->width, at.y + em->height};
        if (!EmitCharRecord(&pdev->stream, &cell, at.x, at.y, uint16_t(string->pwszOrg[k]))) return FALSE;
    }
    return TRUE;
}

uint32_t ConvertOutlinePath(DevicePdev* pdev, PATHOBJ* path, BOOL* closed, uint8_t* buffer, uint32_t capacity,
                            int32_t xOffset, int32_t yOffset) {
    bool anyClosed = false;
    const uint32_t n = WritePathData(pdev->pool, path, xOffset, yOffset, buffer, capacity, &anyClosed);
    if (closed) *closed = anyClosed ? TRUE : FALSE;
    return n;
}

BOOL OutputGlyphOutlines(DevicePdev* pdev, FONTOBJ* font, STROBJ* string, const EmSize*) {
    const bool ok = ForEachGlyph(string, [&](GLYPHPOS* batch, ULONG k, ULONG i) {
        HGLYPH hg = batch[k].hg;
        GLYPHDATA* data = nullptr;
        if (FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data ||
            !data->gdf.ppo)
            return false;
        PATHOBJ* path = data->gdf.ppo;
        RECTFX b{};
        PATHOBJ_vGetBounds(path, &b);
        const POINTL at = PlaceGlyph(string, batch, k, POINTL{b.xLeft >> 4, b.yTop >> 4});
        const RECTL cell{at.x, at.y, at.x + ((b.xRight - b.xLeft) >> 4), at.y + ((b.yBottom - b.yTop) >> 4)};
        const uint64_t bytes = 40 * uint64_t(path->cCurves) + 16;
        if (bytes > 0x7FFFFFF0u) return false;
        PoolBlock buffer(pdev->pool, size_t(bytes));
        if (!buffer) return false;
        const uint32_t n = ConvertOutlinePath(pdev, path, nullptr, buffer.As<uint8_t>(), uint32_t(bytes),
                                              -b.xLeft, -b.yTop);
        return n == 0 || EmitGlyphOutlineRecord(&pdev->stream, &cell, at.x, at.y, uint16_t(string->pwszOrg[i]),
                                                buffer.As<uint8_t>(), n) != nullptr;
    });
    return ok ? TRUE : FALSE;
}

// ---- entry points ------------------------------------------------------------------------

BOOL APIENTRY DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                         RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
    DevicePdev* pdev = PdevOf(pso);
    if (!pdev) return FALSE;
    // Every record carries the string's characters: a string without them
    // cannot be sent.
    if (!pstro || !pfo || (pstro->cGlyphs && !pstro->pwszOrg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    if (!ifi) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pdev->drawNothing) return TRUE;
    if (pdev->flags & kPdevWriteFailed) return FALSE;
    if (pdev->banding) {
        POINTL origin = pptlOrg ? *pptlOrg : POINTL{0, 0};
        return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, &origin, mix);
    }
    if (ClipStateFailed(SetClipState(pdev, pco))) return FALSE;

    if (pboOpaque && prclOpaque && prclOpaque->right != prclOpaque->left &&
        prclOpaque->bottom != prclOpaque->top && !DrawOpaqueRect(pdev, pboOpaque, prclOpaque, pptlOrg, mix))
        return FALSE;
    if (!SetForeground(pdev, pboFore, pptlOrg, mix)) return FALSE;

    XFORMOBJ* xo = FONTOBJ_pxoGetXform(pfo);
    if (!xo) return FALSE;
    XFORML m{};
    if (XFORMOBJ_iGetXform(xo, &m) == DDI_ERROR) return FALSE;
    TextMetrics metrics;
    ComputeTextMetrics(ifi, &m, &metrics);
    const EmSize em{uint16_t(metrics.emWidth), uint16_t(metrics.emHeight)};

    FontSelection selection;
    BOOL ok;
    if (pdev->textBitmap && pdev->printMethod != 5 && !pdev->apiJob && !pdev->previewPrint) {
        ok = SelectDownloadFont(pdev, pstro, pfo, pco, ifi, &m, &em, &selection);
        if (ok)
            ok = selection.mode == kModeByName
                     ? OutputTextString(pdev, pfo, pstro, &em, metrics.ascent, &selection)
                     : OutputDownloadText(pdev, pfo, pstro, &em, metrics.ascent, metrics.descent, &m, &selection);
    } else {
        ok = SelectTextFont(pdev, pstro, pfo, pco, ifi, &m, &em, &selection);
        if (ok)
            ok = selection.mode == kModeByName ? OutputTextString(pdev, pfo, pstro, &em, metrics.ascent, &selection)
                                               : OutputGlyphOutlines(pdev, pfo, pstro, &em);
    }
    if (!ok) return FALSE;

    // Underlines and strike-outs, up to the first empty rectangle.
    if (prclExtra)
        for (RECTL* r = prclExtra; r->left != r->right && r->top != r->bottom; ++r)
            if (!EmitRectRecord(&pdev->stream, r, r, 1)) return FALSE;
    return TRUE;
}

ULONG APIENTRY DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ*) {
    // The engine hands every font's glyphs to this driver as bitmaps.
    if (!PdevOf(dhpdev)) return FO_HGLYPHS;
    return FO_GLYPHBITS;
}

}  // namespace corvel

// The engine's TrueType fonts: the catalogue finds the machine's fonts by the
// names in their name tables; a font object's IFIMETRICS carries the values of
// the font's own tables (read by hand from the font files of the Debian
// packages fonts-liberation2 2.1.5 and fonts-dejavu-core 2.37); the transform
// gives the em size and escapement; glyph images and outlines agree with each
// other; strings are laid out along the baseline; EngTextOut puts ink where the
// glyphs are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/control.h"
#include "platform/fonts/truetype.h"

namespace {

using namespace vx::engine;

constexpr char kLiberationSans[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr char kDejaVuSerif[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

struct Bitmap {
    HSURF h = nullptr;
    SURFOBJ* so = nullptr;
    Bitmap(LONG w, LONG h_) {
        h = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{w, h_}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
        so = h ? EngLockSurface(h) : nullptr;
        RECTL all{0, 0, w, h_};
        EngEraseSurface(so, &all, 0xFFFFFF);
    }
    ~Bitmap() {
        if (so) EngUnlockSurface(so);
        if (h) EngDeleteSurface(h);
    }
};

class TrueTypeTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override {
        for (const LogEntry& e : Faults()) ADD_FAILURE() << "fault: " << e.call << ": " << e.detail;
        for (FONTOBJ* f : fonts_) DeleteFont(f);
    }
    FONTOBJ* Font(TrueTypeSpec spec) {
        FONTOBJ* f = CreateTrueTypeFont(spec);
        if (f) fonts_.push_back(f);
        return f;
    }
    std::vector<FONTOBJ*> fonts_;
};

std::u16string Name(const IFIMETRICS* ifi, PTRDIFF at) {
    return std::u16string(reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + at));
}

TEST(FontCatalogue, FindsFacesByFamilyAndFullNameWithoutRegardToCase) {
    const vx::fonts::FaceEntry* regular = vx::fonts::FindFace(u"liberation sans");
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->full, u"Liberation Sans");
    EXPECT_EQ(regular->weight, 400);
    EXPECT_FALSE(regular->italic);
    // Both generations of the Liberation fonts are installed; the newer one is chosen.
    EXPECT_NE(regular->path.find("liberation2"), std::string::npos) << regular->path;
    const vx::fonts::FaceEntry* bold = vx::fonts::FindFace(u"Liberation Sans", true);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->full, u"Liberation Sans Bold");
    const vx::fonts::FaceEntry* boldItalic = vx::fonts::FindFace(u"Liberation Serif", true, true);
    ASSERT_NE(boldItalic, nullptr);
    EXPECT_EQ(boldItalic->full, u"Liberation Serif Bold Italic");
    const vx::fonts::FaceEntry* byFull = vx::fonts::FindFace(u"DejaVu Sans Mono Bold");
    ASSERT_NE(byFull, nullptr);
    EXPECT_EQ(byFull->weight, 700);
    EXPECT_EQ(vx::fonts::FindFace(u"No Such Family"), nullptr);
    const vx::fonts::FaceEntry* fallback = vx::fonts::FindFaceOrFallback(u"No Such Family");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->family, u"Liberation Sans");
}

TEST_F(TrueTypeTest, MetricsComeFromTheFontsTables) {
    TrueTypeSpec spec;
    spec.file = kLiberationSans;
    spec.height = 100;
    FONTOBJ* pfo = Font(spec);
    ASSERT_NE(pfo, nullptr);
    const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    ASSERT_NE(ifi, nullptr);
    // head: unitsPerEm 2048, box (-1114, -621) to (2666, 2007); OS/2 version 3:
    // fsType 0, usWeightClass 400, xAvgCharWidth 1187, usWinAscent 1854,
    // usWinDescent 434, sTypo 1491 / -431 / 307, fsSelection 0x40, code pages
    // 0x600001BF (Latin 1 among them), PANOSE 2 11 6 4 ... (Latin text, sans
    // serif), usDefaultChar 0, usBreakChar 32; hhea advanceWidthMax 2740; post
    // isFixedPitch 0, underline -67 / 150; name IDs 1, 2, 4.
    EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
    EXPECT_EQ(ifi->fsType, 0);
    EXPECT_EQ(ifi->usWinWeight, 400);
    EXPECT_EQ(ifi->fwdAveCharWidth, 1187);
    EXPECT_EQ(ifi->fwdWinAscender, 1854);
    EXPECT_EQ(ifi->fwdWinDescender, 434);
    EXPECT_EQ(ifi->fwdTypoAscender, 1491);
    EXPECT_EQ(ifi->fwdTypoDescender, -431);
    EXPECT_EQ(ifi->fwdTypoLineGap, 307);
    EXPECT_EQ(ifi->fwdMaxCharInc, 2740);
    EXPECT_EQ(ifi->fwdUnderscorePosition, -67);
    EXPECT_EQ(ifi->fwdUnderscoreSize, 150);
    EXPECT_EQ(ifi->fsSelection, 0x40);
    EXPECT_EQ(ifi->jWinCharSet, 0);            // ANSI_CHARSET
    EXPECT_EQ(ifi->jWinPitchAndFamily, 0x22);  // FF_SWISS | VARIABLE_PITCH
    EXPECT_EQ(ifi->wcDefaultChar, 0);
    EXPECT_EQ(ifi->wcBreakChar, 0x20);
    EXPECT_EQ(ifi->wcFirstChar, 0x20);
    EXPECT_EQ(ifi->rclFontBox.left, -1114);
    EXPECT_EQ(ifi->rclFontBox.top, 2007);
    EXPECT_EQ(ifi->rclFontBox.right, 2666);
    EXPECT_EQ(ifi->rclFontBox.bottom, -621);
    EXPECT_EQ(ifi->panose.bFamilyType, 2);
    EXPECT_EQ(ifi->panose.bSerifStyle, 11);
    EXPECT_EQ(Name(ifi, ifi->dpwszFamilyName), u"Liberation Sans");
    EXPECT_EQ(Name(ifi, ifi->dpwszStyleName), u"Regular");
    EXPECT_EQ(Name(ifi, ifi->dpwszFaceName), u"Liberation Sans");
    EXPECT_EQ(pfo->flFontType, ULONG(FO_TYPE_TRUETYPE));
    EXPECT_EQ(pfo->cxMax, 134u);  // 2740 units at 100 / 2048 pixels, rounded up
}

TEST_F(TrueTypeTest, OtherFamiliesGiveTheirOwnClassification) {
    // DejaVu Serif: OS/2 version 1, PANOSE 2 6 ... (serif), style "Book",
    // usWinAscent 1901, usWinDescent 483, code pages 0x6000009F.
    TrueTypeSpec serif;
    serif.file = kDejaVuSerif;
    serif.height = 50;
    FONTOBJ* pfo = Font(serif);
    ASSERT_NE(pfo, nullptr);
    const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
    EXPECT_EQ(ifi->jWinPitchAndFamily, 0x12);  // FF_ROMAN | VARIABLE_PITCH
    EXPECT_EQ(ifi->fwdWinAscender, 1901);
    EXPECT_EQ(ifi->fwdWinDescender, 483);
    EXPECT_EQ(Name(ifi, ifi->dpwszStyleName), u"Book");
    // A fixed-pitch family (post isFixedPitch) is FF_MODERN | FIXED_PITCH, and
    // a bold face carries its own weight.
    TrueTypeSpec mono;
    mono.family = u"Liberation Mono";
    mono.bold = true;
    mono.height = 50;
    FONTOBJ* pm = Font(mono);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(FONTOBJ_pifi(pm)->jWinPitchAndFamily, 0x31);
    EXPECT_EQ(FONTOBJ_pifi(pm)->usWinWeight, 700);
    EXPECT_EQ(Name(FONTOBJ_pifi(pm), FONTOBJ_pifi(pm)->dpwszFaceName), u"Liberation Mono Bold");
}

TEST_F(TrueTypeTest, SizesAndRefusals) {
    TrueTypeSpec spec;
    spec.file = kLiberationSans;
    spec.points = 12;
    spec.resolution = SIZE{300, 600};
    FONTOBJ* pfo = Font(spec);
    ASSERT_NE(pfo, nullptr);
    // 12 points at 600 dpi down and 300 across: an em of 50 x 100 pixels.
    EXPECT_EQ(TrueTypeEm(pfo).cx, 50);
    EXPECT_EQ(TrueTypeEm(pfo).cy, 100);
    EXPECT_EQ(pfo->ulStyleSize, 12u);
    spec.height = 40000;
    EXPECT_EQ(CreateTrueTypeFont(spec), nullptr);
    spec.height = 10;
    spec.file = "/no/such/font.ttf";
    EXPECT_EQ(CreateTrueTypeFont(spec), nullptr);
    spec.file = "/etc/hostname";
    EXPECT_EQ(CreateTrueTypeFont(spec), nullptr);
}

TEST_F(TrueTypeTest, TransformGivesTheEmSizeAndTheEscapement) {
    struct Case {
        double degrees;
        float m11, m12, m21, m22;
    } cases[] = {
        {0, 1, 0, 0, 1},
        {90, 0, -1, 1, 0},
        {180, -1, 0, 0, -1},
        {30, 0.8660254f, -0.5f, 0.5f, 0.8660254f},
    };
    for (const Case& c : cases) {
        TrueTypeSpec spec;
        spec.file = kLiberationSans;
        spec.height = 2048;  // one pixel a font unit
        spec.escapement = c.degrees;
        FONTOBJ* pfo = Font(spec);
        ASSERT_NE(pfo, nullptr);
        XFORML m{};
        XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
        ASSERT_NE(pxo, nullptr);
        XFORMOBJ_iGetXform(pxo, &m);
        EXPECT_NEAR(m.eM11, c.m11, 1e-5) << c.degrees;
        EXPECT_NEAR(m.eM12, c.m12, 1e-5) << c.degrees;
        EXPECT_NEAR(m.eM21, c.m21, 1e-5) << c.degrees;
        EXPECT_NEAR(m.eM22, c.m22, 1e-5) << c.degrees;
    }
}

// The ink of a glyph image in device pixels from the glyph's origin.
struct Ink {
    LONG left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    int pixels = 0;
};
Ink InkOf(const GLYPHBITS* gb) {
    Ink ink;
    const LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
    for (LONG y = 0; y < gb->sizlBitmap.cy; ++y)
        for (LONG x = 0; x < gb->sizlBitmap.cx; ++x)
            if (gb->aj[y * rowBytes + x / 8] & (0x80 >> (x & 7))) {
                ++ink.pixels;
                ink.left = std::min(ink.left, gb->ptlOrigin.x + x);
                ink.right = std::max(ink.right, gb->ptlOrigin.x + x + 1);
                ink.top = std::min(ink.top, gb->ptlOrigin.y + y);
                ink.bottom = std::max(ink.bottom, gb->ptlOrigin.y + y + 1);
            }
    return ink;
}

TEST_F(TrueTypeTest, GlyphImagesAndOutlinesAgree) {
    TrueTypeSpec spec;
    spec.file = kLiberationSans;
    spec.height = 100;
    FONTOBJ* pfo = Font(spec);
    ASSERT_NE(pfo, nullptr);
    auto face = vx::fonts::Face::Open(kLiberationSans);
    ASSERT_NE(face, nullptr);
    for (char16_t ch : std::u16string(u"HgO.")) {
        HGLYPH hg = face->GlyphIndex(ch);
        ASSERT_NE(hg, 0u);
        GLYPHDATA* gd = nullptr;
        ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
        ASSERT_NE(gd->gdf.pgb, nullptr);
        const Ink ink = InkOf(gd->gdf.pgb);
        ASSERT_GT(ink.pixels, 0) << char(ch);
        // The ink lies within the image, and a capital stands on the baseline
        // about the cap height (1409 units: 69 pixels) high.
        EXPECT_GE(ink.left, gd->gdf.pgb->ptlOrigin.x);
        EXPECT_GE(ink.top, gd->gdf.pgb->ptlOrigin.y);
        if (ch == u'H') {
            EXPECT_EQ(ink.bottom, 0);
            EXPECT_NEAR(ink.top, -69, 1);
            EXPECT_EQ(gd->fxD, 72 * 16);  // advance 1479 units, hinted to 72 pixels
        }
        if (ch == u'g') {
            EXPECT_GT(ink.bottom, 10);  // the descender
        }
        const Ink fromImage = ink;
        // The outline's bounds hold the image's ink within a pixel.
        ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
        PATHOBJ* ppo = gd->gdf.ppo;
        ASSERT_NE(ppo, nullptr);
        RECTFX b{};
        PATHOBJ_vGetBounds(ppo, &b);
        EXPECT_LE(b.xLeft, (fromImage.left + 1) * 16) << char(ch);
        EXPECT_GE(b.xRight, (fromImage.right - 1) * 16) << char(ch);
        EXPECT_LE(b.yTop, (fromImage.top + 1) * 16) << char(ch);
        EXPECT_GE(b.yBottom, (fromImage.bottom - 1) * 16) << char(ch);
        // Every sub-path begins with its start point and ends closed.
        PATHOBJ_vEnumStart(ppo);
        PATHDATA pd{};
        int begun = 0, closed = 0;
        BOOL more;
        do {
            more = PATHOBJ_bEnum(ppo, &pd);
            if (pd.flags & PD_BEGINSUBPATH) ++begun;
            if (pd.flags & PD_CLOSEFIGURE) ++closed;
            if (pd.flags & PD_BEZIERS) {
                const ULONG points = pd.count - ((pd.flags & PD_BEGINSUBPATH) ? 1 : 0);
                EXPECT_EQ(points % 3, 0u);
            }
        } while (more);
        EXPECT_GT(begun, 0);
        EXPECT_EQ(begun, closed);
        if (ch == u'O') {
            EXPECT_EQ(begun, 2);  // outer and inner contour
            EXPECT_TRUE(ppo->fl & PO_BEZIERS);
        }
    }
    // A blank glyph has no image ink and an empty outline.
    HGLYPH space = face->GlyphIndex(u' ');
    GLYPHDATA* gd = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &space, reinterpret_cast<PVOID*>(&gd)), 1u);
    EXPECT_EQ(gd->gdf.ppo->cCurves, 0u);
    EXPECT_EQ(gd->fxD, 28 * 16);  // 569 units
}

TEST_F(TrueTypeTest, StringsFollowTheFontsAdvances) {
    TrueTypeSpec spec;
    spec.file = kLiberationSans;
    spec.height = 100;
    FONTOBJ* pfo = Font(spec);
    ASSERT_NE(pfo, nullptr);
    STROBJ* pstro = CreateTextString(pfo, u"HH H", POINTL{10, 200});
    ASSERT_NE(pstro, nullptr);
    EXPECT_EQ(pstro->cGlyphs, 4u);
    EXPECT_EQ(pstro->flAccel, ULONG(SO_FLAG_DEFAULT_PLACEMENT | SO_HORIZONTAL));
    EXPECT_EQ(pstro->ulCharInc, 0u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(pstro->pwszOrg), 4), u"HH H");
    ULONG count = 0;
    GLYPHPOS* gp = nullptr;
    STROBJ_vEnumStart(pstro);
    STROBJ_bEnum(pstro, &count, &gp);
    ASSERT_EQ(count, 4u);
    // H advances 72 pixels, the space 28.
    EXPECT_EQ(gp[0].ptl.x, 10);
    EXPECT_EQ(gp[1].ptl.x, 82);
    EXPECT_EQ(gp[2].ptl.x, 154);
    EXPECT_EQ(gp[3].ptl.x, 182);
    for (ULONG i = 0; i < 4; ++i) EXPECT_EQ(gp[i].ptl.y, 200);
    EXPECT_EQ(TextEnd(pfo, u"HH H", POINTL{10, 200}).x, 254);
    // The background box runs from the ascent (1854 units: 90.5 pixels) above
    // the baseline to the descent (434: 21.2) below it.
    EXPECT_EQ(pstro->rclBkGround.left, 10);
    EXPECT_EQ(pstro->rclBkGround.right, 254);
    EXPECT_EQ(pstro->rclBkGround.top, 200 - 91);
    EXPECT_EQ(pstro->rclBkGround.bottom, 200 + 22);
    DeleteString(pstro);

    // A fixed-pitch font gives its increment; rotated text runs up the page.
    TrueTypeSpec mono;
    mono.family = u"Liberation Mono";
    mono.height = 100;
    FONTOBJ* pm = Font(mono);
    STROBJ* fixed = CreateTextString(pm, u"abc", POINTL{0, 100});
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->ulCharInc, 60u);  // 1229 units
    DeleteString(fixed);
    spec.escapement = 90;
    FONTOBJ* up = Font(spec);
    STROBJ* rotated = CreateTextString(up, u"HH", POINTL{500, 500});
    ASSERT_NE(rotated, nullptr);
    EXPECT_EQ(rotated->flAccel, ULONG(SO_FLAG_DEFAULT_PLACEMENT));
    const POINTL end = TextEnd(up, u"HH", POINTL{500, 500});
    EXPECT_NEAR(end.x, 500, 1);
    EXPECT_NEAR(end.y, 500 - 2 * 74, 6);  // unhinted advances of 72.2 pixels each, upward
    DeleteString(rotated);
}

TEST_F(TrueTypeTest, TextOutPutsInkWhereTheGlyphsAre) {
    TrueTypeSpec spec;
    spec.family = u"Liberation Sans";
    spec.height = 40;
    FONTOBJ* pfo = Font(spec);
    ASSERT_NE(pfo, nullptr);
    Bitmap page(200, 100);
    STROBJ* pstro = CreateTextString(pfo, u"HI", POINTL{20, 60});
    BrushSpec fore;
    fore.solidColor = 0x0000FF;
    BRUSHOBJ* pf = CreateBrush(fore);
    ASSERT_TRUE(EngTextOut(page.so, pstro, pfo, nullptr, nullptr, nullptr, pf, nullptr, nullptr, 0x0D0D));
    // Ink only in the text's box, in the brush's colour; the H's left stem
    // stands just right of the origin, from the baseline up to the cap height.
    int ink = 0;
    for (LONG y = 0; y < 100; ++y)
        for (LONG x = 0; x < 200; ++x) {
            const ULONG p = PixelAt(page.so, x, y);
            if (p == 0xFFFFFF) continue;
            ++ink;
            EXPECT_EQ(p, 0x0000FFu);
            EXPECT_TRUE(x >= pstro->rclBkGround.left && x < pstro->rclBkGround.right && y >= pstro->rclBkGround.top &&
                        y < 60)
                << x << "," << y;
        }
    EXPECT_GT(ink, 100);
    EXPECT_NE(PixelAt(page.so, 23, 59), 0xFFFFFFu);
    EXPECT_NE(PixelAt(page.so, 23, 35), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(page.so, 23, 25), 0xFFFFFFu);
    // A clip rectangle keeps the ink inside it.
    Bitmap clipped(200, 100);
    CLIPOBJ* pco = CreateClip(DC_RECT, RECTL{0, 0, 30, 100});
    ASSERT_TRUE(EngTextOut(clipped.so, pstro, pfo, pco, nullptr, nullptr, pf, nullptr, nullptr, 0x0D0D));
    for (LONG y = 0; y < 100; ++y)
        for (LONG x = 30; x < 200; ++x) EXPECT_EQ(PixelAt(clipped.so, x, y), 0xFFFFFFu);
    EXPECT_NE(PixelAt(clipped.so, 23, 50), 0xFFFFFFu);
    DeleteClip(pco);
    DeleteBrush(pf);
    DeleteString(pstro);
}

}  // namespace

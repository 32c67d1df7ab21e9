// Documents drawn by the engine on a plain bitmap (the reference picture):
// each kind of call checked at a few pixels worked out by hand (text against
// the glyphs of its font), and the documents that are refused before
// anything is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/document.h"

namespace {

using namespace vx::engine;

constexpr ULONG kWhite = 0xFFFFFF;

class EngineDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override {
        for (const LogEntry& e : Faults()) ADD_FAILURE() << "fault: " << e.call << ": " << e.detail;
    }
    // Draws DOC on a W x H page; the pixel at (x, y) is px[y * W + x].
    std::vector<ULONG> Draw(const Document& doc, LONG w, LONG h) {
        std::vector<ULONG> px;
        EXPECT_TRUE(DrawReference(doc, SIZEL{w, h}, &px));
        width_ = w;
        return px;
    }
    ULONG At(const std::vector<ULONG>& px, LONG x, LONG y) const { return px[size_t(y) * size_t(width_) + size_t(x)]; }
    LONG width_ = 0;
};

DocCall SolidFill(const RECTL& r, ULONG color, ROP4 rop = 0xF0F0) {
    DocCall c;
    c.dest = r;
    c.brush.kind = DocBrushKind::Solid;
    c.brush.color = color;
    c.rop4 = rop;
    return c;
}

// A 4 x 2 picture with a colour for every pixel.
DocImage Tiny() {
    DocImage im;
    im.width = 4;
    im.height = 2;
    im.pixels = {0x000001, 0x000002, 0x000003, 0x000004, 0x000011, 0x000012, 0x000013, 0x000014};
    return im;
}

DocCall Picture(const RECTL& dest, const RECTL& source, ROP4 rop = 0xCCCC) {
    DocCall c;
    c.kind = DocCall::Image;
    c.dest = dest;
    c.source = source;
    c.rop4 = rop;
    return c;
}

TEST_F(EngineDocumentTest, SolidFillsAndRasterOperationsOverThem) {
    Document doc;
    doc.calls.push_back(SolidFill(RECTL{1, 1, 5, 3}, 0xFFFF00));
    // Cyan XOR yellow is magenta; XOR over white is red; DSTINVERT ignores the brush.
    doc.calls.push_back(SolidFill(RECTL{3, 2, 7, 4}, 0x00FFFF, 0x5A5A));
    doc.calls.push_back(SolidFill(RECTL{0, 4, 2, 5}, 0x123456, 0x5555));
    doc.calls.push_back(SolidFill(RECTL{6, 0, 8, 1}, 0x123456, 0x0000));
    doc.calls.push_back(SolidFill(RECTL{1, 1, 2, 2}, 0x123456, 0xAAAA));
    auto px = Draw(doc, 8, 5);
    EXPECT_EQ(At(px, 0, 0), kWhite);
    EXPECT_EQ(At(px, 1, 1), 0xFFFF00u);  // untouched by the no-op
    EXPECT_EQ(At(px, 2, 2), 0xFFFF00u);
    EXPECT_EQ(At(px, 3, 2), 0xFF00FFu);
    EXPECT_EQ(At(px, 4, 2), 0xFF00FFu);
    EXPECT_EQ(At(px, 5, 2), 0xFF0000u);
    EXPECT_EQ(At(px, 6, 3), 0xFF0000u);
    EXPECT_EQ(At(px, 7, 3), kWhite);
    EXPECT_EQ(At(px, 1, 4), 0x000000u);   // white inverted
    EXPECT_EQ(At(px, 2, 4), kWhite);
    EXPECT_EQ(At(px, 6, 0), 0x000000u);   // BLACKNESS
    EXPECT_EQ(At(px, 5, 0), kWhite);
}

TEST_F(EngineDocumentTest, HatchesAreEightPixelTilesFromThePageOrigin) {
    // Line pixels of each style at (x, y) within the 8 x 8 tile.
    struct Case {
        ULONG hatch;
        std::vector<std::pair<LONG, LONG>> lines, gaps;
    } cases[] = {
        {HS_HORIZONTAL, {{0, 4}, {7, 4}, {9, 12}}, {{0, 3}, {4, 5}, {9, 11}}},
        {HS_VERTICAL, {{4, 0}, {4, 7}, {12, 9}}, {{3, 4}, {5, 4}, {11, 9}}},
        {HS_FDIAGONAL, {{0, 0}, {5, 5}, {9, 1}, {8, 8}}, {{1, 0}, {0, 7}}},
        {HS_BDIAGONAL, {{7, 0}, {0, 7}, {12, 3}}, {{0, 0}, {7, 7}}},
        {HS_CROSS, {{4, 0}, {0, 4}, {12, 12}}, {{3, 3}, {5, 5}}},
        {HS_DIAGCROSS, {{0, 0}, {7, 0}, {3, 4}, {11, 11}}, {{4, 0}, {0, 4}}},
    };
    for (const Case& c : cases) {
        Document doc;
        DocCall fill;
        fill.dest = RECTL{0, 0, 16, 16};
        fill.brush.kind = DocBrushKind::Hatch;
        fill.brush.hatch = c.hatch;
        fill.brush.color = 0x0000C0;
        fill.brush.back = 0xFFFFC0;
        doc.calls.push_back(fill);
        auto px = Draw(doc, 16, 16);
        for (auto [x, y] : c.lines) EXPECT_EQ(At(px, x, y), 0x0000C0u) << "style " << c.hatch << " at " << x << "," << y;
        for (auto [x, y] : c.gaps) EXPECT_EQ(At(px, x, y), 0xFFFFC0u) << "style " << c.hatch << " at " << x << "," << y;
    }
}

TEST_F(EngineDocumentTest, PatternsOfOneBitAndOfColourTile) {
    Document doc;
    DocCall mono;
    mono.dest = RECTL{0, 0, 6, 2};
    mono.brush.kind = DocBrushKind::Pattern;
    mono.brush.patternWidth = 3;
    mono.brush.patternHeight = 1;
    mono.brush.pattern = {0, 1, 1};
    mono.brush.color = 0x800000;  // 0 bits
    mono.brush.back = 0x00FF00;   // 1 bits
    doc.calls.push_back(mono);
    DocCall colour;
    colour.dest = RECTL{0, 2, 6, 6};
    colour.brush.kind = DocBrushKind::Pattern;
    colour.brush.patternFormat = BMF_24BPP;
    colour.brush.patternWidth = 2;
    colour.brush.patternHeight = 2;
    colour.brush.pattern = {0x111111, 0x222222, 0x333333, 0x444444};
    doc.calls.push_back(colour);
    auto px = Draw(doc, 6, 6);
    EXPECT_EQ(At(px, 0, 0), 0x800000u);
    EXPECT_EQ(At(px, 1, 1), 0x00FF00u);
    EXPECT_EQ(At(px, 3, 1), 0x800000u);
    EXPECT_EQ(At(px, 5, 0), 0x00FF00u);
    // Tiled from the page's origin, not the fill's: row 2 is the pattern's row 0.
    EXPECT_EQ(At(px, 0, 2), 0x111111u);
    EXPECT_EQ(At(px, 1, 2), 0x222222u);
    EXPECT_EQ(At(px, 4, 3), 0x333333u);
    EXPECT_EQ(At(px, 5, 5), 0x444444u);
}

TEST_F(EngineDocumentTest, PicturesCopiedStretchedMirroredAndClipped) {
    Document doc;
    doc.images.push_back(Tiny());
    doc.calls.push_back(Picture(RECTL{0, 0, 3, 2}, RECTL{1, 0, 4, 2}));           // a part, unscaled
    doc.calls.push_back(Picture(RECTL{0, 2, 8, 4}, RECTL{0, 0, 4, 1}));           // row 0 twice as wide
    doc.calls.push_back(Picture(RECTL{4, 1, 0, 2}, RECTL{0, 1, 4, 2}));           // row 1 right to left
    DocCall down = Picture(RECTL{4, 6, 8, 4}, RECTL{0, 0, 4, 2});                 // bottom to top
    doc.calls.push_back(down);
    DocCall clipped = Picture(RECTL{0, 4, 4, 6}, RECTL{0, 0, 4, 2});
    clipped.clip = {RECTL{0, 4, 1, 6}, RECTL{3, 5, 4, 6}};
    doc.calls.push_back(clipped);
    auto px = Draw(doc, 8, 6);
    EXPECT_EQ(At(px, 0, 0), 0x000002u);
    EXPECT_EQ(At(px, 2, 0), 0x000004u);
    EXPECT_EQ(At(px, 0, 1), 0x000014u);  // mirrored row over the copy's second row
    EXPECT_EQ(At(px, 3, 1), 0x000011u);
    EXPECT_EQ(At(px, 4, 1), kWhite);
    EXPECT_EQ(At(px, 0, 2), 0x000001u);
    EXPECT_EQ(At(px, 1, 2), 0x000001u);
    EXPECT_EQ(At(px, 7, 3), 0x000004u);
    EXPECT_EQ(At(px, 4, 4), 0x000011u);
    EXPECT_EQ(At(px, 4, 5), 0x000001u);
    EXPECT_EQ(At(px, 0, 4), 0x000001u);
    EXPECT_EQ(At(px, 0, 5), 0x000011u);
    EXPECT_EQ(At(px, 1, 4), kWhite);      // outside both clip rectangles
    EXPECT_EQ(At(px, 3, 4), kWhite);
    EXPECT_EQ(At(px, 3, 5), 0x000014u);
}

TEST_F(EngineDocumentTest, APictureOfRedGreenBlueBytesDrawsAsItsPixels) {
    // The tiny picture as rows of red, green, blue bytes in the caller's memory.
    const BYTE rgb[] = {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 0x11, 0, 0, 0x12, 0, 0, 0x13, 0x40, 0x50, 0x60};
    Document doc;
    DocImage im;
    im.width = 4;
    im.height = 2;
    im.rgb = rgb;
    doc.images.push_back(im);
    doc.calls.push_back(Picture(RECTL{0, 0, 3, 2}, RECTL{1, 0, 4, 2}));  // a part, unscaled
    doc.calls.push_back(Picture(RECTL{0, 2, 8, 4}, RECTL{0, 0, 4, 1}));  // row 0 twice as wide
    auto px = Draw(doc, 8, 4);
    EXPECT_EQ(At(px, 0, 0), 0x000002u);
    EXPECT_EQ(At(px, 2, 0), 0x000004u);
    EXPECT_EQ(At(px, 0, 1), 0x000012u);
    EXPECT_EQ(At(px, 2, 1), 0x405060u);
    EXPECT_EQ(At(px, 3, 1), kWhite);
    EXPECT_EQ(At(px, 1, 2), 0x000001u);
    EXPECT_EQ(At(px, 7, 3), 0x000004u);
}

TEST_F(EngineDocumentTest, SourceRasterOperationsCombineWithTheGround) {
    Document doc;
    DocImage im;
    im.width = 2;
    im.height = 1;
    im.pixels = {0x00FF00, 0xF0F0F0};
    doc.images.push_back(im);
    doc.calls.push_back(SolidFill(RECTL{0, 0, 6, 1}, 0x0F0FFF));
    doc.calls.push_back(Picture(RECTL{0, 0, 2, 1}, RECTL{0, 0, 2, 1}, 0x8888));  // SRCAND
    doc.calls.push_back(Picture(RECTL{2, 0, 4, 1}, RECTL{0, 0, 2, 1}, 0xEEEE));  // SRCPAINT
    doc.calls.push_back(Picture(RECTL{4, 0, 6, 1}, RECTL{0, 0, 2, 1}, 0x6666));  // SRCINVERT
    auto px = Draw(doc, 6, 1);
    EXPECT_EQ(At(px, 0, 0), 0x000F00u);
    EXPECT_EQ(At(px, 1, 0), 0x0000F0u);
    EXPECT_EQ(At(px, 2, 0), 0x0FFFFFu);
    EXPECT_EQ(At(px, 3, 0), 0xFFFFFFu);
    EXPECT_EQ(At(px, 4, 0), 0x0FF0FFu);
    EXPECT_EQ(At(px, 5, 0), 0xFFFF0Fu);
}

DocCall Text(const std::u16string& text, POINTL origin, LONG height, ULONG color) {
    DocCall c;
    c.kind = DocCall::Text;
    c.text.text = text;
    c.text.origin = origin;
    c.text.height = height;
    c.text.color = color;
    return c;
}

TEST_F(EngineDocumentTest, TextIsTheFontsGlyphsAtTheirPositionsOnAnOptionalGround) {
    // "HI" in Liberation Sans of a 40-pixel em from (10, 50): the H's stems
    // (side bearing 158 / 2048 em: 3 pixels; capitals 1409: 28 pixels high)
    // stand on the baseline, nothing above the capitals or below the baseline.
    Document doc;
    doc.calls.push_back(Text(u"HI", POINTL{10, 50}, 40, 0x0000C0));
    DocCall ground = Text(u"HI", POINTL{10, 110}, 40, 0x000000);
    ground.text.opaque = true;
    ground.text.back = 0xFFFF00;
    doc.calls.push_back(ground);
    const std::vector<ULONG> px = Draw(doc, 120, 140);
    EXPECT_EQ(At(px, 14, 49), 0x0000C0u);
    EXPECT_EQ(At(px, 14, 24), 0x0000C0u);
    EXPECT_EQ(At(px, 14, 20), kWhite);
    EXPECT_EQ(At(px, 14, 50), kWhite);
    EXPECT_EQ(At(px, 9, 40), kWhite);
    // On a yellow ground from the ascent (36 pixels) above the baseline to the
    // descent (9) below it, along the advances (27 + 11 pixels).
    EXPECT_EQ(At(px, 14, 109), 0x000000u);
    EXPECT_EQ(At(px, 20, 109), 0xFFFF00u);
    EXPECT_EQ(At(px, 11, 110 - 35), 0xFFFF00u);
    EXPECT_EQ(At(px, 11, 110 - 38), kWhite);
    EXPECT_EQ(At(px, 11, 110 + 8), 0xFFFF00u);
    EXPECT_EQ(At(px, 11, 110 + 10), kWhite);
    EXPECT_EQ(At(px, 9, 100), kWhite);
    // Each call is one TextOut of the engine.
    EXPECT_EQ(CallCount("EngTextOut"), 2u);
}

TEST_F(EngineDocumentTest, MalformedDocumentsAreRefusedBeforeDrawing) {
    auto with = [](auto change) {
        Document d;
        d.images.push_back(Tiny());
        d.calls.push_back(Picture(RECTL{0, 0, 4, 2}, RECTL{0, 0, 4, 2}));
        change(d);
        return d;
    };
    const struct {
        const char* name;
        Document doc;
        const char* why;
    } cases[] = {
        {"target off the page", with([](Document& d) { d.calls[0].dest = RECTL{6, 0, 10, 2}; }),
         "call 0: target (6,0)-(10,2) off the page"},
        {"mirrored target off the page", with([](Document& d) { d.calls[0].dest = RECTL{4, 0, -1, 2}; }), nullptr},
        {"no such picture", with([](Document& d) { d.calls[0].image = 1; }), "call 0: no picture 1"},
        {"source beyond the picture", with([](Document& d) { d.calls[0].source = RECTL{0, 0, 5, 2}; }), nullptr},
        {"empty source", with([](Document& d) { d.calls[0].source = RECTL{2, 0, 2, 2}; }), nullptr},
        {"picture short of pixels", with([](Document& d) { d.images[0].pixels.pop_back(); }),
         "picture 0: 4x2 with 7 pixels"},
        {"clip off the page", with([](Document& d) { d.calls[0].clip = {RECTL{0, 0, 9, 1}}; }), nullptr},
        {"fill without a brush", with([](Document& d) { d.calls[0] = DocCall{}; }), "call 0: a fill without a brush"},
        {"text of no height", with([](Document& d) { d.calls[0] = Text(u"x", POINTL{1, 1}, 0, 0); }),
         "call 0: text height 0"},
        {"text from off the page", with([](Document& d) { d.calls[0] = Text(u"x", POINTL{9, 1}, 5, 0); }),
         "call 0: text origin (9, 1) off the page"},
        {"hatch style 6", with([](Document& d) {
             d.calls[0] = SolidFill(RECTL{0, 0, 1, 1}, 0);
             d.calls[0].brush.kind = DocBrushKind::Hatch;
             d.calls[0].brush.hatch = 6;
         }),
         "call 0: no hatch style 6"},
        {"pattern short of pixels", with([](Document& d) {
             d.calls[0] = SolidFill(RECTL{0, 0, 1, 1}, 0);
             d.calls[0].brush.kind = DocBrushKind::Pattern;
             d.calls[0].brush.patternWidth = d.calls[0].brush.patternHeight = 2;
             d.calls[0].brush.pattern = {0, 1, 1};
         }),
         nullptr},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(CheckDocument(c.doc, SIZEL{8, 6}, &why)) << c.name;
        if (c.why) {
            EXPECT_EQ(why, c.why) << c.name;
        }
        std::vector<ULONG> px;
        EXPECT_FALSE(DrawReference(c.doc, SIZEL{8, 6}, &px)) << c.name;
    }
    EXPECT_EQ(CallCount("EngCreateBitmap"), 0u);
}

TEST_F(EngineDocumentTest, ThePicturesSourceIsABottomUpDeviceIndependentBitmap) {
    // What a driver gets as the source: 24 bits, bottom-up, blue first.
    Document doc;
    doc.images.push_back(Tiny());
    doc.calls.push_back(Picture(RECTL{0, 0, 4, 2}, RECTL{0, 0, 4, 2}));
    const size_t surfaces = LiveSurfaces();
    std::vector<ULONG> px;
    ASSERT_TRUE(DrawReference(doc, SIZEL{4, 2}, &px));
    bool sawSource = false;
    for (const LogEntry& e : CallLog())
        if (e.call == "EngCreateBitmap" && e.detail.find("4x2 format 5 width 0 flags 0x0") == 0) sawSource = true;
    EXPECT_TRUE(sawSource);
    EXPECT_EQ(LiveSurfaces(), surfaces);  // the page and the source are gone
}

}  // namespace

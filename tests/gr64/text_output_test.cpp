// Text output and font selection: which font record a string gets and how
// its text goes (strings, characters, outlines), checked against records
// worked out by hand from the synthetic fonts of the engine stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/glyph_cache.h"
#include "gr64/text_output.h"
#include "host/stream/glyph_render.h"
#include "tests/gr64/record_stream_fixture.h"

namespace {

using corveltest::Bytes;
using corveltest::Expect;
using vx::engine::FontSpec;
using vx::engine::StringSpec;

// 40 pixels an em for a font of 2,048 units: exact in a float.
constexpr float kScale = 40.0f / 2048.0f;
constexpr XFORML kUpright{kScale, 0, 0, kScale, 0, 0};
constexpr XFORML kRotated90{0, -kScale, kScale, 0, 0, 0};  // baseline up the page
constexpr XFORML kMirrored{-kScale, 0, 0, kScale, 0, 0};
// Fonts of 14,336 pixels an em (scale 7).
constexpr XFORML kLargeUpright{7, 0, 0, 7, 0, 0};
constexpr XFORML kLargeRotated90{0, -7, 7, 0, 0, 0};
// cos 30 and sin 30 of scale 7: 6.0622, 3.5.
constexpr XFORML kLargeRotated30{6.0622f, -3.5f, 3.5f, 6.0622f, 0, 0};
constexpr XFORML kLargeMirrored{-7, 0, 0, 7, 0, 0};

using corveltest::g_writeFails;

class Text : public corveltest::DeviceSurfaceTest {
protected:
    Text() : DeviceSurfaceTest(1000) {}
    void SetUp() override {
        DeviceSurfaceTest::SetUp();
        pdev->osMajorVersion = 10;
        black = vx::engine::CreateBrush(vx::engine::BrushSpec{0x000000});
    }
    void TearDown() override {
        for (STROBJ* s : strings) vx::engine::DeleteString(s);
        for (FONTOBJ* f : fonts) vx::engine::DeleteFont(f);
        vx::engine::DeleteBrush(black);
        DeviceSurfaceTest::TearDown();
    }
    FONTOBJ* Font(FontSpec spec) {
        fonts.push_back(vx::engine::CreateFont(spec));
        return fonts.back();
    }
    static FontSpec Arial(XFORML xform = kUpright) {
        FontSpec f;
        f.iUniq = 7;
        f.family = f.face = u"Arial";
        f.xform = xform;
        return f;
    }
    // TEXT's characters as glyphs 'A' .. at the given positions (or 30
    // pixels apart on y 200 from x 100).
    STROBJ* String(std::u16string text, FLONG accel = SO_HORIZONTAL, std::vector<POINTL> at = {},
                   ULONG charInc = 0, FONTOBJ* font = nullptr) {
        StringSpec s;
        s.text = text;
        for (size_t i = 0; i < text.size(); ++i) {
            s.glyphs.push_back(HGLYPH(text[i]));
            s.positions.push_back(i < at.size() ? at[i] : POINTL{LONG(100 + 30 * i), 200});
        }
        s.flAccel = accel;
        s.ulCharInc = charInc;
        s.background = RECTL{100, 168, 160, 208};
        s.font = font;
        strings.push_back(vx::engine::CreateString(s));
        return strings.back();
    }
    BOOL Draw(STROBJ* s, FONTOBJ* f, RECTL* extra = nullptr, RECTL* opaque = nullptr, BRUSHOBJ* opaqueBrush = nullptr) {
        return corvel::DrvTextOut(target, s, f, nullptr, extra, opaque, black, opaqueBrush, nullptr, 0x0D0D);
    }
    // The decoded records of the text (font, text and rectangle records).
    std::vector<vdlxstream::Record> TextRecords() {
        Flush();
        std::vector<vdlxstream::Record> out;
        for (const auto& r : Decode().records)
            if (r.opcode >= 0x50 || r.opcode == 0x10) out.push_back(r);
        return out;
    }
    // Fills the record stream so that the next record needs a new block and
    // the write that would make room fails.
    void StarveStream() {
        while (stream->reservedBytes <= corvel::kFlushThreshold ||
               stream->current->end - stream->current->writePos > 4)
            ASSERT_NE(corvel::EmitPageEndRecord(stream), nullptr);
        g_writeFails = true;
    }

    BRUSHOBJ* black = nullptr;
    std::vector<FONTOBJ*> fonts;
    std::vector<STROBJ*> strings;
};

// ---- font selection: one table of the rules ------------------------------------------------

TEST_F(Text, FontSelectionRules) {
    struct Row {
        const char* what;
        uint32_t os;
        USHORT fsType;
        std::u16string family, face, text;
        FLONG accel;
        XFORML xform;
        int32_t doubleByte, printMethod;
        FLONG simulations;
        std::vector<POINTL> at;
        ULONG charInc;
        // expected
        uint16_t flags;      // of the 0x50 record
        int escapement;
        std::string face50;  // the face name it carries
        std::vector<int> ops;  // the records after it: 0x52, 0x51 (0x151: with an outline), 0x10
    };
    const std::vector<POINTL> offLine{{100, 200}, {130, 201}};
    const std::vector<POINTL> column{{100, 200}, {100, 240}};
    const std::vector<Row> rows = {
        {"by name", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {}, 0,
         0x0008, 0, "Arial", {0x52}},
        {"no embedding: outlines", 10, 0x0004, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {}, 0,
         0x2200, 0, "Arial", {0x151, 0x151}},
        {"bit 0x8 on 6+: by name", 10, 0x0008, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {}, 0,
         0x0008, 0, "Arial", {0x52}},
        {"bit 0x8 before 6: outlines", 5, 0x0008, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {},
         0, 0x2200, 0, "Arial", {0x151, 0x151}},
        {"digits on 6+", 10, 0, u"12345", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {}, 0, 0x2200, 0,
         "Arial", {0x151, 0x151}},
        {"digits before 6", 5, 0, u"12345", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {}, 0, 0x0008, 0,
         "Arial", {0x52}},
        {"___ on 6+", 10, 0, u"A___B", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {}, 0, 0x2200, 0,
         "Arial", {0x151, 0x151}},
        {"___ before 6", 5, 0, u"A___B", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {}, 0, 0x0008, 0,
         "Arial", {0x52}},
        {".tmp before 6", 5, 0, u"x.tmp", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {}, 0, 0x2200, 0,
         "Arial", {0x151, 0x151}},
        {".TMP face, print method 5", 10, 0, u"Arial", u"F.TMP", u"AB", SO_HORIZONTAL, kUpright, 0, 5, 0, {}, 0,
         0x2200, 0, "F.TMP", {0x151, 0x151}},
        {".TMP face, other print method", 10, 0, u"Arial", u"F.TMP", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, {},
         0, 0x0008, 0, "F.TMP", {0x52}},
        {"mirrored", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kMirrored, 0, 0, 0, {}, 0, 0x2200, 180,
         "Arial", {0x151, 0x151}},
        {"escapement 90: characters", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kRotated90, 0, 0, 0, {}, 0,
         0x0008, 90, "Arial", {0x51, 0x51}},
        {"glyph indices", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL | SO_GLYPHINDEX_TEXTOUT, kUpright, 0, 0,
         0, {}, 0, 0x2210, 0, "Arial", {0x151, 0x151}},
        {"EUDC without double-byte handling", 10, 0x0004, u"EUDC", u"EUDC", u"AB", SO_HORIZONTAL, kUpright, 0, 0,
         0, {}, 0, 0x0008, 0, "EUDC", {0x52}},
        {"EUDC with double-byte handling", 10, 0, u"EUDC", u"EUDC", u"AB", SO_HORIZONTAL, kUpright, 1, 0, 0, {}, 0,
         0x2200, 0, "EUDC_7", {0x151, 0x151}},
        {"private character", 10, 0, u"Arial", u"Arial", u"A\uE000", SO_HORIZONTAL, kUpright, 1, 0, 0, {}, 0,
         0x2200, 0, "Arial_7", {0x151, 0x151}},
        {"private character, no double-byte", 10, 0, u"Arial", u"Arial", u"A\uE000", SO_HORIZONTAL, kUpright, 0, 0,
         0, {}, 0, 0x0008, 0, "Arial", {0x52}},
        {"user-defined characters name", 10, 0, u"\u5916\u5B57", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 1, 0,
         0, {}, 0, 0x2200, 0, "Arial", {0x151, 0x151}},
        {"simulated bold and italic", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0,
         FO_SIM_BOLD | FO_SIM_ITALIC, {}, 0, 0x002B, 0, "Arial", {0x52}},
        {"off the line: characters", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kUpright, 0, 0, 0, offLine,
         0, 0x0008, 0, "Arial", {0x51, 0x51}},
        {"vertical column", 10, 0, u"Arial", u"Arial", u"AB", SO_VERTICAL, kUpright, 0, 0, 0, column, 0, 0x0088,
         0, "Arial", {0x52}},
        {"neither horizontal nor vertical", 10, 0, u"Arial", u"Arial", u"AB", 0, kUpright, 0, 0, 0, {}, 0, 0x0008,
         0, "Arial", {0x51, 0x51}},
        {"reversed fixed pitch", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT |
         SO_REVERSED, kUpright, 0, 0, 0, {}, 20, 0x0008, 0, "Arial", {0x52}},
        // A scale of 7 makes a product of 35,000 with 5,000: beyond 16 bits,
        // the direction still comes out upright (or turned, or mirrored).
        {"large upright font", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kLargeUpright, 0, 0, 0, {}, 0,
         0x0008, 0, "Arial", {0x52}},
        {"large font turned by 90", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kLargeRotated90, 0, 0, 0, {}, 0,
         0x0008, 90, "Arial", {0x51, 0x51}},
        {"large font turned by 30", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kLargeRotated30, 0, 0, 0, {}, 0,
         0x0008, 30, "Arial", {0x51, 0x51}},
        {"large mirrored font", 10, 0, u"Arial", u"Arial", u"AB", SO_HORIZONTAL, kLargeMirrored, 0, 0, 0, {}, 0,
         0x2200, 180, "Arial", {0x151, 0x151}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        corveltest::g_output.clear();
        corvel::ResetDrawingState(pdev);
        pdev->osMajorVersion = r.os;
        pdev->privateUseAreaText = r.doubleByte;
        pdev->printMethod = r.printMethod;
        FontSpec spec = Arial(r.xform);
        spec.fsType = r.fsType;
        spec.family = r.family;
        spec.face = r.face;
        spec.flFontType |= r.simulations;
        FONTOBJ* f = Font(spec);
        ASSERT_TRUE(Draw(String(r.text, r.accel, r.at, r.charInc), f));
        const auto records = TextRecords();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0].opcode, 0x50);
        EXPECT_EQ(records[0].Get("flags"), r.flags);
        EXPECT_EQ(records[0].Get("escapement"), r.escapement);
        EXPECT_EQ(records[0].face, r.face50);
        std::vector<int> ops;
        for (size_t i = 1; i < records.size(); ++i)
            ops.push_back(records[i].opcode == 0x51 && records[i].Get("flags") == 1 ? 0x151 : records[i].opcode);
        EXPECT_EQ(ops, r.ops);
    }
}

// ---- record bytes ---------------------------------------------------------------------------

TEST_F(Text, ArialGoesAsOneStringRecordWithAdvances) {
    ASSERT_TRUE(Draw(String(u"AB"), Font(Arial())));
    const Bytes all = Flush();
    // The font and the string are the last 32 + 44 bytes, after the state.
    ASSERT_GE(all.size(), 76u);
    const Bytes tail(all.end() - 76, all.end());
    Expect e;
    // Em 2,048 x 40 / 2,048 = 40 pixels; charset 0, pitch and family 0x22,
    // mode 2 (flags 0x0008), weight 400, default character 0x20.
    e.u8({0x50, 0, 0, 0x22}).u16(0x0008).u16(400).u16(0).u16(40).u16(40).u16(32).u32(0).u16(0).u16(0x20);
    e.u8({'A', 'r', 'i', 'a', 'l', 0, 0, 0});
    // Ascent: 1,638 x 10 x 40 / 2,048 = 319.9 -> 319, (319 + 5) / 10 = 32; the
    // first glyph at (100, 200) gives (100, 168); advances 30 and 0.
    e.u8({0x52, 0, 0x80, 0}).u32(44).rect(100, 168, 160, 208).u32(100).u32(168).u16(2).u16(0);
    e.u16(30).u16(0).u16('A').u16('B');
    EXPECT_EQ(tail, e.b);
}

TEST_F(Text, ReversedFixedPitchCarriesOneNegativeAdvance) {
    ASSERT_TRUE(Draw(String(u"ABC", SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT | SO_REVERSED, {}, 20), Font(Arial())));
    const Bytes all = Flush();
    Expect e;
    // One advance (flag 0): 36 + (2 + 6) = 44; the background's corner as the position.
    e.u8({0x52, 0, 0, 0}).u32(44).rect(100, 168, 160, 208).u32(100).u32(168).u16(3).u16(0);
    e.u16(-20 & 0xFFFF).u16('A').u16('B').u16('C');
    ASSERT_GE(all.size(), e.b.size());
    EXPECT_EQ(Bytes(all.end() - long(e.b.size()), all.end()), e.b);
}

TEST_F(Text, EscapementNinetyMovesEachCellLeftByTheAscent) {
    ASSERT_TRUE(Draw(String(u"AB"), Font(Arial(kRotated90))));
    const Bytes all = Flush();
    Expect e;
    // Em width: (-400 + 5) / 10 = -39 -> 39; em height 40; ascent 32, so
    // x - 32 and y unchanged.
    e.u8({0x51, 0, 0, 0}).u32(36).rect(68, 200, 107, 240).u32(68).u32(200).u16('A').u16(0);
    e.u8({0x51, 0, 0, 0}).u32(36).rect(98, 200, 137, 240).u32(98).u32(200).u16('B').u16(0);
    ASSERT_GE(all.size(), e.b.size());
    EXPECT_EQ(Bytes(all.end() - long(e.b.size()), all.end()), e.b);
}

TEST_F(Text, OutlineRecordOfASyntheticGlyph) {
    FontSpec spec = Arial();
    spec.fsType = 0x0004;
    ASSERT_TRUE(Draw(String(u"A"), Font(spec)));
    const Bytes all = Flush();
    Expect e;
    // Glyph 'A' (65): a box of 6 x 7 pixels from (0, -7); bounds in 28.4
    // (0, -112)-(96, 0), so the glyph at (100, 200) has its cell at
    // (100, 193)-(106, 200). One closed sub-path of three lines: 3 + 9 = 12
    // values, 4 + 12 + 36 = 52 bytes of outline, points relative to the
    // top-left corner.
    e.u8({0x51, 0, 1, 0}).u32(88).rect(100, 193, 106, 200).u32(100).u32(193).u16('A').u16(0);
    e.u32(12).u32(3).u32(0).u32(0);
    e.u32(0).u32(96).u32(0).u32(0).u32(96).u32(112).u32(0).u32(0).u32(112);
    ASSERT_GE(all.size(), e.b.size());
    EXPECT_EQ(Bytes(all.end() - long(e.b.size()), all.end()), e.b);
}

TEST_F(Text, ExtraRectanglesUpToTheFirstEmptyOne) {
    RECTL extra[3] = {{100, 205, 160, 207}, {100, 190, 160, 192}, {5, 5, 5, 9}};
    ASSERT_TRUE(Draw(String(u"AB"), Font(Arial()), extra));
    const auto records = TextRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].opcode, 0x10);
    EXPECT_EQ(records[2].Get("kind"), 1);
    EXPECT_EQ(records[3].Get("top"), 190);
    // An empty first rectangle writes none.
    corveltest::g_output.clear();
    RECTL none[1] = {{1, 1, 1, 1}};
    ASSERT_TRUE(Draw(String(u"AB"), Font(Arial()), none));
    for (const auto& r : TextRecords()) EXPECT_NE(r.opcode, 0x10);
}

TEST_F(Text, OpaqueRectangleGoesFirstInTheOpaqueBrush) {
    BRUSHOBJ* red = vx::engine::CreateBrush(vx::engine::BrushSpec{0x0000FF});
    RECTL box{90, 160, 170, 210};
    ASSERT_TRUE(Draw(String(u"AB"), Font(Arial()), nullptr, &box, red));
    vx::engine::DeleteBrush(red);
    Flush();
    std::vector<int> ops;
    for (const auto& r : Decode().records) ops.push_back(r.opcode);
    // Opaque: colour, mix 1 (a plain brush), ROP 0xCC; the box; then the
    // foreground's pattern and colour (mix and ROP stay as they are).
    EXPECT_EQ(ops, (std::vector<int>{0x30, 0x32, 0x31, 0x10, 0x40, 0x30, 0x50, 0x52}));
}

// ---- spacing beyond the records' 16-bit advances -------------------------------------------

// The top left corner of every character cell the string records of RECORDS
// place, as the printer reads them: a string's first character at the
// record's position, each next one the signed 16-bit advance before it
// further along the line (down the page for vertical text).
std::vector<POINTL> StringCells(const std::vector<vdlxstream::Record>& records, bool vertical = false) {
    std::vector<POINTL> cells;
    for (const auto& r : records) {
        if (r.opcode == 0x51) cells.push_back(POINTL{LONG(r.Get("x")), LONG(r.Get("y"))});
        if (r.opcode != 0x52) continue;
        int64_t along = 0;
        for (size_t i = 0; i < r.chars.size(); ++i) {
            cells.push_back(vertical ? POINTL{LONG(r.Get("x")), LONG(r.Get("y") + along)}
                                     : POINTL{LONG(r.Get("x") + along), LONG(r.Get("y"))});
            along += r.advances.size() == 1 ? r.advances[0] : r.advances[i];
        }
    }
    return cells;
}

TEST_F(Text, GapsBeyondASignedAdvanceStartANewString) {
    struct Row {
        const char* what;
        LONG gap;            // from the first glyph to the second, the second to the third
        size_t records;      // 0x52 records of the string
    };
    const std::vector<Row> rows = {
        {"largest advance", 32767, 1},
        {"one more", 32768, 3},
        {"below 65,536", 65535, 3},
        {"far", 100000, 3},
        {"backwards, smallest advance", -32768, 1},
        {"backwards, one more", -32769, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        corveltest::g_output.clear();
        corvel::ResetDrawingState(pdev);
        const std::vector<POINTL> at{{200000, 200}, {200000 + r.gap, 200}, {200000 + 2 * r.gap, 200}};
        ASSERT_TRUE(Draw(String(u"ABC", SO_HORIZONTAL, at), Font(Arial())));
        const auto records = TextRecords();
        size_t strings = 0;
        for (const auto& rec : records) strings += rec.opcode == 0x52;
        EXPECT_EQ(strings, r.records);
        // Each cell at its glyph, moved up by the ascent (32).
        const std::vector<POINTL> cells = StringCells(records);
        ASSERT_EQ(cells.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(cells[i].x, at[i].x) << i;
            EXPECT_EQ(cells[i].y, 168) << i;
        }
    }
}

TEST_F(Text, OneWideGapSplitsTheStringThere) {
    // Vertical text: 40 down, then 50,000 down, then 40 down.
    const std::vector<POINTL> at{{100, 200}, {100, 240}, {100, 50240}, {100, 50280}};
    ASSERT_TRUE(Draw(String(u"ABCD", SO_VERTICAL, at), Font(Arial())));
    const auto records = TextRecords();
    std::vector<std::u16string> strings;
    for (const auto& r : records)
        if (r.opcode == 0x52) strings.push_back(r.chars);
    EXPECT_EQ(strings, (std::vector<std::u16string>{u"AB", u"CD"}));
    const std::vector<POINTL> cells = StringCells(records, true);
    ASSERT_EQ(cells.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cells[i].y, at[i].y - 32) << i;
}

TEST_F(Text, AWideCharacterIncrementPlacesEachCharacter) {
    // Fixed pitch of 40,000 pixels: no advance field takes it, so each
    // character goes at its own place, the increment apart (backwards when
    // reversed).
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "forwards");
        corveltest::g_output.clear();
        corvel::ResetDrawingState(pdev);
        const FLONG accel = SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT | (reversed ? SO_REVERSED : 0);
        ASSERT_TRUE(Draw(String(u"ABC", accel, {{100000, 200}}, 40000), Font(Arial())));
        const std::vector<POINTL> cells = StringCells(TextRecords());
        ASSERT_EQ(cells.size(), 3u);
        for (LONG i = 0; i < 3; ++i) {
            EXPECT_EQ(cells[size_t(i)].x, 100000 + (reversed ? -40000 : 40000) * i) << i;
            EXPECT_EQ(cells[size_t(i)].y, 168) << i;
        }
    }
}

// ---- the font-selection cache ------------------------------------------------------------------

TEST_F(Text, OneFontRecordPerFontAndPage) {
    FONTOBJ* f = Font(Arial());
    ASSERT_TRUE(Draw(String(u"AB"), f));
    ASSERT_TRUE(Draw(String(u"CD"), f));
    auto count50 = [&] {
        size_t n = 0;
        for (const auto& r : TextRecords()) n += r.opcode == 0x50;
        return n;
    };
    EXPECT_EQ(count50(), 1u);
    // A page start: the font goes again.
    corveltest::g_output.clear();
    corvel::ResetDrawingState(pdev);
    ASSERT_TRUE(Draw(String(u"AB"), f));
    EXPECT_EQ(count50(), 1u);
    // Private characters on a new page: the font goes with every string.
    corveltest::g_output.clear();
    corvel::ResetDrawingState(pdev);
    pdev->privateUseAreaText = 1;
    ASSERT_TRUE(Draw(String(u"\uE001"), f));
    ASSERT_TRUE(Draw(String(u"\uE001"), f));
    EXPECT_EQ(count50(), 2u);
}

TEST_F(Text, LongNameAndFontIdStayInsideTheNameBuffer) {
    vx::engine::SetCodePages(932, 932);
    pdev->privateUseAreaText = 1;
    FontSpec spec = Arial();
    spec.iUniq = 0xABCDEF12;
    // 200 hiragana: 128 of them are taken, 2 bytes each in code page 932.
    spec.family = spec.face = std::u16string(200, u'\u3042');
    FONTOBJ* f = Font(spec);
    corvel::FontSelection sel;
    STROBJ* s = String(u"\uE000");
    const corvel::EmSize em{40, 40};
    const XFORML m = kUpright;
    ASSERT_TRUE(corvel::SelectTextFont(pdev, s, f, nullptr, FONTOBJ_pifi(f), &m, &em, &sel));
    // 256 bytes of name would leave no room: the name is cut so that "_"
    // and the eight digits end at byte 258, zero at 259.
    const std::string face(sel.faceName);
    ASSERT_EQ(face.size(), corvel::kFontNameBytes - 1);
    EXPECT_EQ(face.substr(face.size() - 9), "_abcdef12");
    EXPECT_EQ(std::string(sel.familyName), face);
    EXPECT_EQ(sel.mode, 4);
}

// ---- failures ---------------------------------------------------------------------------------

TEST_F(Text, SuppressedOutputSucceedsWithoutRecordsEvenWhenBanding) {
    pdev->drawNothing = 1;
    pdev->banding = 1;
    ASSERT_TRUE(Draw(String(u"AB"), Font(Arial())));
    EXPECT_EQ(vx::engine::CallCount("EngTextOut"), 0u);
    EXPECT_TRUE(Flush().empty());
}

TEST_F(Text, BandedPagesGoToTheEngine) {
    pdev->banding = 1;
    HBITMAP bitmap = EngCreateBitmap(SIZEL{400, 400}, 1200, BMF_24BPP, BMF_TOPDOWN, nullptr);
    ASSERT_NE(bitmap, nullptr);
    HSURF hs = reinterpret_cast<HSURF>(bitmap);
    ASSERT_TRUE(EngAssociateSurface(hs, hdev, 0));
    SURFOBJ* band = EngLockSurface(hs);
    FONTOBJ* f = Font(Arial());
    EXPECT_TRUE(corvel::DrvTextOut(band, String(u"AB", SO_HORIZONTAL, {}, 0, f), f, nullptr, nullptr, nullptr, black,
                                   nullptr, nullptr, 0x0D0D));
    EXPECT_EQ(vx::engine::CallCount("EngTextOut"), 1u);
    // The engine drew the glyph box of 'A' (origin (0, -7) from (100, 200)).
    EXPECT_EQ(vx::engine::PixelAt(band, 100, 193), 0x000000u);
    EngUnlockSurface(band);
    EngDeleteSurface(hs);
    EXPECT_TRUE(Flush().empty());
}

TEST_F(Text, BadArgumentsAndFailedOutput) {
    FONTOBJ* f = Font(Arial());
    STROBJ* s = String(u"AB");
    SetLastError(0);
    EXPECT_FALSE(corvel::DrvTextOut(target, nullptr, f, nullptr, nullptr, nullptr, black, nullptr, nullptr, 0x0D0D));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(corvel::DrvTextOut(target, s, nullptr, nullptr, nullptr, nullptr, black, nullptr, nullptr, 0x0D0D));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(corvel::DrvTextOut(nullptr, s, f, nullptr, nullptr, nullptr, black, nullptr, nullptr, 0x0D0D));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // No foreground brush: nothing to draw with.
    EXPECT_FALSE(corvel::DrvTextOut(target, s, f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x0D0D));
    pdev->flags |= corvel::kPdevWriteFailed;
    EXPECT_FALSE(Draw(s, f));
}

TEST_F(Text, TextRecordsThatCannotBeReservedFailTheCall) {
    FONTOBJ* f = Font(Arial());
    FontSpec drawn = Arial();
    drawn.iUniq = 8;
    drawn.fsType = 0x0004;
    FONTOBJ* g = Font(drawn);
    // State and both fonts sent first; then only the text records need room.
    ASSERT_TRUE(Draw(String(u"AB"), f));
    // Each case with a starved stream of its own (a failed write marks the
    // output failed and drops the stream).
    auto starved = [&] {
        g_writeFails = false;
        pdev->flags &= ~corvel::kPdevWriteFailed;
        StarveStream();
    };
    starved();
    EXPECT_FALSE(Draw(String(u"AB"), f));  // 0x52
    starved();
    EXPECT_FALSE(Draw(String(u"AB", SO_HORIZONTAL, {{100, 200}, {130, 5}}), f));  // 0x51
    starved();
    EXPECT_FALSE(Draw(String(u"AB"), g));  // 0x50 of the other font
    EXPECT_FALSE(pdev->fontCache.valid && pdev->fontCache.fontId == 8);
    // Room again: the other font is declared; then its outlines find none.
    g_writeFails = false;
    pdev->flags &= ~corvel::kPdevWriteFailed;
    ASSERT_TRUE(Draw(String(u"AB"), g));
    starved();
    EXPECT_FALSE(Draw(String(u"AB"), g));  // 0x51 with an outline
    g_writeFails = false;
}

// ---- text as glyph bitmaps ------------------------------------------------------------------

class GlyphText : public Text {
protected:
    void SetUp() override {
        Text::SetUp();
        pdev->textBitmap = 1;
    }
    std::vector<int> Ops() {
        std::vector<int> ops;
        for (const auto& r : TextRecords()) ops.push_back(r.opcode);
        return ops;
    }
};

TEST_F(GlyphText, DownloadThenRunThenRunAlone) {
    FONTOBJ* f = Font(Arial());
    ASSERT_TRUE(Draw(String(u"ABA", SO_HORIZONTAL, {}, 0, f), f));
    const Bytes all = Flush();
    Expect e;
    // The downloaded font: mode 5 (flags 0x2000 alone), the name from offset 32.
    e.u8({0x56, 0, 0x22, 0}).u16(0x2000).u16(400).u16(0).u16(40).u16(40).u16(40).u32(0).u16(0).u16(0x20);
    e.zeros(8).u8({'A', 'r', 'i', 'a', 'l', 0, 0, 0});
    // 'A' (65): a 6 x 7 box, rows FC 84 84 84 84 84 FC: a literal FC (00 FC),
    // 84 and four copies (83 84), a literal FC (00 FC): 6 bytes, room 8.
    e.u8({0x54, 0, 8, 0}).u32(36).u32(6).u32(6).u32(7).u32(0).u16('A').u8({2, 0});
    e.u8({0x00, 0xFC, 0x83, 0x84, 0x00, 0xFC, 0, 0});
    // 'B' (66): a 7 x 7 box, rows FE 82 82 82 82 82 FE.
    e.u8({0x54, 0, 8, 0}).u32(36).u32(6).u32(7).u32(7).u32(0).u16('B').u8({2, 0});
    e.u8({0x00, 0xFE, 0x83, 0x82, 0x00, 0xFE, 0, 0});
    // The run: the first image at (100, 200) + (0, -7); the others 30 apart.
    e.u8({0x55, 0, 8, 0}).u32(56).rect(100, 168, 160, 208).u32(100).u32(193).u16(3).u16(0);
    e.u16(0).u16(0).u16('A').u16(30).u16(0).u16('B').u16(30).u16(0).u16('A').zeros(2);
    ASSERT_GE(all.size(), e.b.size());
    EXPECT_EQ(Bytes(all.end() - long(e.b.size()), all.end()), e.b);
    const auto records = Decode().records;
    EXPECT_EQ(records[records.size() - 3].bitmap, (Bytes{0xFC, 0x84, 0x84, 0x84, 0x84, 0x84, 0xFC}));

    // The same string again: the run alone.
    corveltest::g_output.clear();
    ASSERT_TRUE(Draw(String(u"ABA", SO_HORIZONTAL, {}, 0, f), f));
    EXPECT_EQ(Ops(), (std::vector<int>{0x55}));

    // A new page: a new generation, the font and the glyphs again.
    corveltest::g_output.clear();
    const uint16_t generation = pdev->glyphGeneration;
    corvel::ClearGlyphCache(pdev);
    corvel::ResetDrawingState(pdev);
    EXPECT_EQ(pdev->glyphGeneration, uint16_t(generation + 1));
    ASSERT_TRUE(Draw(String(u"ABA", SO_HORIZONTAL, {}, 0, f), f));
    EXPECT_EQ(Ops(), (std::vector<int>{0x56, 0x54, 0x54, 0x55}));
}

TEST_F(GlyphText, GlyphsOfOneBucketAreBothFound) {
    FONTOBJ* f = Font(Arial());
    // 'A' and U+0441 lie 1,024 apart: one bucket.
    ASSERT_TRUE(Draw(String(u"A\u0441", SO_HORIZONTAL, {}, 0, f), f));
    EXPECT_EQ(Ops(), (std::vector<int>{0x56, 0x54, 0x54, 0x55}));
    corveltest::g_output.clear();
    ASSERT_TRUE(Draw(String(u"\u0441A", SO_HORIZONTAL, {}, 0, f), f));
    EXPECT_EQ(Ops(), (std::vector<int>{0x55}));
}

TEST_F(GlyphText, WhichRecordsEachKindOfStringGets) {
    struct Row {
        const char* what;
        std::u16string family;
        XFORML xform;
        FLONG accel;
        std::vector<int> ops;
        std::vector<int> flags;  // of the glyph records
    };
    const std::vector<Row> rows = {
        {"EUDC: one-off glyphs", u"EUDC", kUpright, SO_HORIZONTAL, {0x56, 0x57, 0x57}, {8, 8}},
        {"mirrored: one-off glyphs", u"Arial", kMirrored, SO_HORIZONTAL, {0x56, 0x57, 0x57}, {8, 8}},
        {"rotated: kept glyphs, the second named", u"Arial", kRotated90, SO_HORIZONTAL, {0x56, 0x53, 0x53},
         {8, 0x48}},
        {"vertical: kept glyphs", u"Arial", kUpright, SO_VERTICAL, {0x56, 0x53, 0x53}, {8, 0x48}},
        {"glyph indices", u"Arial", kRotated90, SO_HORIZONTAL | SO_GLYPHINDEX_TEXTOUT, {0x56, 0x53, 0x53},
         {4, 0x44}},
    };
    ULONG id = 20;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        corveltest::g_output.clear();
        FontSpec spec = Arial(r.xform);
        spec.iUniq = ++id;
        spec.family = r.family;
        FONTOBJ* f = Font(spec);
        ASSERT_TRUE(Draw(String(u"AA", r.accel, {}, 0, f), f));
        const auto records = TextRecords();
        std::vector<int> ops, flags;
        for (const auto& rec : records) {
            ops.push_back(rec.opcode);
            if (rec.opcode == 0x53 || rec.opcode == 0x57) flags.push_back(int(rec.Get("flags")));
        }
        EXPECT_EQ(ops, r.ops);
        EXPECT_EQ(flags, r.flags);
        // A glyph named from the cache goes without bits (64 bytes).
        if (r.flags.back() & 0x40) {
            EXPECT_EQ(records.back().length, 64u);
        }
    }
}

TEST_F(GlyphText, FixedPitchBatchesStepFromTheirOwnFirstGlyph) {
    FONTOBJ* f = Font(Arial());
    // Two batches of a fixed-pitch string 20 pixels a character: the engine
    // gives each batch's first glyph its place (100 and 140), the driver steps
    // from it, so the four glyphs stand 20 apart.
    StringSpec s;
    s.text = u"AAAA";
    s.glyphs = {'A', 'A', 'A', 'A'};
    s.positions = {{100, 200}, {120, 200}, {140, 200}, {160, 200}};
    s.batches = {2, 2};
    s.flAccel = SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT;
    s.ulCharInc = 20;
    s.background = RECTL{100, 168, 180, 208};
    s.font = f;
    strings.push_back(vx::engine::CreateString(s));
    ASSERT_TRUE(Draw(strings.back(), f));
    const Bytes all = Flush();
    Expect e;
    // 36 + 4 x 6 = 60 bytes; the first image at (100, 200) + (0, -7).
    e.u8({0x55, 0, 8, 0}).u32(60).rect(100, 168, 180, 208).u32(100).u32(193).u16(4).u16(0);
    e.u16(0).u16(0).u16('A').u16(20).u16(0).u16('A').u16(20).u16(0).u16('A').u16(20).u16(0).u16('A');
    ASSERT_GE(all.size(), e.b.size());
    EXPECT_EQ(Bytes(all.end() - long(e.b.size()), all.end()), e.b);
}

// Where the glyph-run records of RECORDS put each glyph image, as the page
// renderer keeps and places downloaded glyphs.
std::vector<POINTL> RunPlaces(const std::vector<vdlxstream::Record>& records) {
    vdlxstream::detail::PrinterGlyphs printer;
    std::vector<vdlxstream::detail::PlacedGlyph> placed;
    for (const auto& r : records) EXPECT_EQ(printer.Take(r, &placed), "");
    std::vector<POINTL> out;
    for (const auto& g : placed) out.push_back(POINTL{LONG(g.left), LONG(g.top)});
    return out;
}

TEST_F(GlyphText, AGlyphBeyondASignedOffsetStartsANewRun) {
    struct Row {
        const char* what;
        std::vector<POINTL> at;
        size_t runs;
    };
    const std::vector<Row> rows = {
        {"largest offset", {{100, 200}, {32867, 200}}, 1},
        {"one more", {{100, 200}, {32868, 200}}, 2},
        {"below 65,536 down the page", {{100, 200}, {100, 65735}, {130, 65735}}, 2},
        {"backwards", {{40000, 200}, {7231, 200}, {7261, 200}}, 2},
        {"far, then back", {{100, 200}, {100100, 200}, {130, 200}}, 3},
    };
    ULONG id = 40;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        corveltest::g_output.clear();
        corvel::ResetDrawingState(pdev);
        FontSpec spec = Arial();
        spec.iUniq = ++id;
        FONTOBJ* f = Font(spec);
        const std::u16string text(r.at.size(), u'A');
        ASSERT_TRUE(Draw(String(text, SO_HORIZONTAL, r.at, 0, f), f));
        const auto records = TextRecords();
        size_t runs = 0;
        for (const auto& rec : records) runs += rec.opcode == 0x55;
        EXPECT_EQ(runs, r.runs);
        // 'A' has its image at (0, -7) from the glyph's origin.
        const std::vector<POINTL> placed = RunPlaces(records);
        ASSERT_EQ(placed.size(), r.at.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].x, r.at[i].x) << i;
            EXPECT_EQ(placed[i].y, r.at[i].y - 7) << i;
        }
    }
}

TEST_F(GlyphText, AFixedPitchRunPastSixteenBits) {
    FONTOBJ* f = Font(Arial());
    // 20,000 pixels a character from x 100: the third glyph stands at 40,100,
    // beyond a signed 16-bit place, the increment is still one offset.
    ASSERT_TRUE(Draw(String(u"AAA", SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT, {{100, 200}}, 20000, f), f));
    std::vector<POINTL> placed = RunPlaces(TextRecords());
    ASSERT_EQ(placed.size(), 3u);
    for (LONG i = 0; i < 3; ++i) EXPECT_EQ(placed[size_t(i)].x, 100 + 20000 * i) << i;
    // 40,000 a character: each glyph a run of its own (in a font of its own,
    // downloaded with it).
    corveltest::g_output.clear();
    FontSpec other = Arial();
    other.iUniq = 9;
    f = Font(other);
    ASSERT_TRUE(Draw(String(u"AAA", SO_HORIZONTAL | SO_FLAG_DEFAULT_PLACEMENT, {{100, 200}}, 40000, f), f));
    const auto records = TextRecords();
    size_t runs = 0;
    for (const auto& rec : records) runs += rec.opcode == 0x55;
    EXPECT_EQ(runs, 3u);
    placed = RunPlaces(records);
    ASSERT_EQ(placed.size(), 3u);
    for (LONG i = 0; i < 3; ++i) EXPECT_EQ(placed[size_t(i)].x, 100 + 40000 * i) << i;
}

TEST_F(GlyphText, ALargeUprightFontIsDeclaredUpright) {
    // 14,336 pixels an em: the downloaded font's escapement is 0, so the
    // string goes as one run.
    FONTOBJ* f = Font(Arial(kLargeUpright));
    ASSERT_TRUE(Draw(String(u"AB", SO_HORIZONTAL, {}, 0, f), f));
    const auto records = TextRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].opcode, 0x56);
    EXPECT_EQ(records[0].Get("escapement"), 0);
    EXPECT_EQ(Ops(), (std::vector<int>{0x56, 0x54, 0x54, 0x55}));
}

TEST_F(GlyphText, KeptGlyphRecordBytes) {
    FONTOBJ* f = Font(Arial(kRotated90));
    ASSERT_TRUE(Draw(String(u"A", SO_HORIZONTAL, {}, 0, f), f));
    const Bytes all = Flush();
    Expect e;
    // Cell from the image origin (100, 193), 6 x 7; the position moved back
    // by the ascent 32 along 90 degrees: (68, 200); bits at 64, compressed.
    e.u8({0x53, 0, 8, 0}).u32(72).rect(100, 193, 106, 200).u32(68).u32(200).u32(64);
    e.u32(100).u32(193).u32(6).u32(7).u32(6).u32(0).u16('A').u8({2, 0});
    e.u8({0x00, 0xFC, 0x83, 0x84, 0x00, 0xFC, 0, 0});
    ASSERT_GE(all.size(), e.b.size());
    EXPECT_EQ(Bytes(all.end() - long(e.b.size()), all.end()), e.b);
}

TEST_F(GlyphText, GothicFaceIsSelectedByName) {
    vx::engine::SetCodePages(932, 932);
    FontSpec spec = Arial();
    spec.family = u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78";  // BA DE BC AF B8 in code page 932
    FONTOBJ* f = Font(spec);
    ASSERT_TRUE(Draw(String(u"AB", SO_HORIZONTAL, {}, 0, f), f));
    const auto records = TextRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].opcode, 0x50);
    EXPECT_EQ(records[0].Get("flags"), 0x0008);
    EXPECT_EQ(records[1].opcode, 0x52);
}

TEST_F(GlyphText, AGlyphNotSentIsNotCached) {
    FONTOBJ* f = Font(Arial(kRotated90));
    ASSERT_TRUE(Draw(String(u"B", SO_HORIZONTAL, {}, 0, f), f));
    StarveStream();
    EXPECT_FALSE(Draw(String(u"A", SO_HORIZONTAL, {}, 0, f), f));
    g_writeFails = false;
    pdev->flags &= ~corvel::kPdevWriteFailed;
    corveltest::g_output.clear();
    ASSERT_TRUE(Draw(String(u"A", SO_HORIZONTAL, {}, 0, f), f));
    const auto records = TextRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().opcode, 0x53);
    EXPECT_EQ(records.back().Get("flags"), 8);  // sent with its bits, not named
}

TEST_F(GlyphText, ARunThatCannotBeReservedFailsTheCall) {
    FONTOBJ* f = Font(Arial());
    ASSERT_TRUE(Draw(String(u"AB", SO_HORIZONTAL, {}, 0, f), f));
    StarveStream();
    EXPECT_FALSE(Draw(String(u"AB", SO_HORIZONTAL, {}, 0, f), f));
    g_writeFails = false;
}

TEST_F(Text, GlyphModeIsBitmaps) {
    EXPECT_EQ(corvel::DrvGetGlyphMode(reinterpret_cast<DHPDEV>(pdev), nullptr), ULONG(FO_GLYPHBITS));
    SetLastError(0);
    EXPECT_EQ(corvel::DrvGetGlyphMode(nullptr, nullptr), ULONG(FO_HGLYPHS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// ---- outlines ------------------------------------------------------------------------------

TEST_F(Text, OutlineConversion) {
    using vx::engine::PathBatch;
    auto fx = [](LONG x, LONG y) { return POINTFIX{x, y}; };
    struct Row {
        const char* what;
        std::vector<PathBatch> batches;
        uint32_t bytes;
        uint32_t values;
        BOOL closed;
    };
    const std::vector<Row> rows = {
        {"one open line", {{PD_BEGINSUBPATH | PD_ENDSUBPATH, {fx(16, 32), fx(48, 32)}}}, 4 + 12 + 12, 6, FALSE},
        {"a Bezier, closed",
         {{PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE | PD_BEZIERS, {fx(0, 0), fx(1, 1), fx(2, 2), fx(3, 3)}}},
         4 + 12 + 28, 10, TRUE},
        {"two sub-paths",
         {{PD_BEGINSUBPATH | PD_ENDSUBPATH, {fx(0, 0), fx(1, 0)}}, {PD_BEGINSUBPATH | PD_ENDSUBPATH, {fx(5, 5), fx(6, 5)}}},
         4 + 24 + 24, 13, FALSE},
        {"empty batch", {{PD_BEGINSUBPATH, {fx(0, 0), fx(1, 0)}}, {PD_ENDSUBPATH, {}}}, 0, 0, FALSE},
        {"Bezier batch of two points", {{PD_BEGINSUBPATH | PD_BEZIERS, {fx(0, 0), fx(1, 1), fx(2, 2)}}}, 0, 0, FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        PATHOBJ* path = vx::engine::CreatePath(r.batches);
        uint8_t buffer[256];
        std::memset(buffer, 0xEE, sizeof buffer);
        BOOL closed = 2;
        EXPECT_EQ(corvel::ConvertOutlinePath(pdev, path, &closed, buffer, sizeof buffer, -16, -32), r.bytes);
        if (r.bytes) {
            uint32_t values;
            std::memcpy(&values, buffer, 4);
            EXPECT_EQ(values, r.values);
            EXPECT_EQ(closed, r.closed);
            EXPECT_EQ(buffer[r.bytes], 0xEE);
        }
        vx::engine::DeletePathObject(path);
    }
    // The first row's start point moves to the origin; too small a buffer fails.
    PATHOBJ* path = vx::engine::CreatePath(rows[0].batches);
    uint8_t buffer[28];
    ASSERT_EQ(corvel::ConvertOutlinePath(pdev, path, nullptr, buffer, sizeof buffer, -16, -32), 28u);
    Expect e;
    e.u32(6).u32(1).u32(0).u32(0).u32(0).u32(32).u32(0);
    EXPECT_EQ(Bytes(buffer, buffer + 28), e.b);
    EXPECT_EQ(corvel::ConvertOutlinePath(pdev, path, nullptr, buffer, 27, 0, 0), 0u);
    vx::engine::DeletePathObject(path);
}

// ---- device fonts ----------------------------------------------------------------------------

TEST_F(Text, DeviceFontQueriesFindNoFace) {
    const DHPDEV d = reinterpret_cast<DHPDEV>(pdev);
    ULONG_PTR id = 99;
    SetLastError(0);
    EXPECT_EQ(corvel::DrvQueryFont(d, 0, 1, &id), nullptr);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    id = 99;
    SetLastError(0);
    EXPECT_EQ(corvel::DrvQueryFontTree(d, 0, 1, QFT_KERNPAIRS, &id), nullptr);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(corvel::DrvQueryFontTree(d, 0, 1, QFT_LIGATURES, &id), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    FONTOBJ* f = Font(Arial());
    SetLastError(0);
    EXPECT_EQ(corvel::DrvQueryFontData(d, f, 0, 0, nullptr, nullptr, 0), LONG(FD_ERROR));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    HGLYPH hg = 65;
    USHORT width = 0;
    EXPECT_TRUE(corvel::DrvQueryAdvanceWidths(d, f, QAW_GETWIDTHS, &hg, &width, 0));
    SetLastError(0);
    EXPECT_FALSE(corvel::DrvQueryAdvanceWidths(d, f, QAW_GETWIDTHS, &hg, &width, 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(corvel::DrvQueryAdvanceWidths(d, f, 7, &hg, &width, 0));

    // A bad instance.
    SetLastError(0);
    EXPECT_EQ(corvel::DrvQueryFont(nullptr, 0, 1, &id), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(corvel::DrvQueryFontData(nullptr, f, 0, 0, nullptr, nullptr, 0), LONG(FD_ERROR));
    EXPECT_FALSE(corvel::DrvQueryAdvanceWidths(nullptr, f, QAW_GETWIDTHS, &hg, &width, 0));
}

}  // namespace

// Paths through the three path entry points: the records each call writes
// (checked through the record decoder, the path records byte for byte), the
// calls the printer cannot take, and the paths handed back to the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/paths.h"
#include "tests/gr64/record_stream_fixture.h"

namespace {

using corveltest::Bytes;
using corveltest::Expect;
using vx::engine::PathBatch;

// Side in pixels of the square 24-bit bitmap that SetUp creates, erases to white and draws on
// through the entry points.
constexpr LONG kPage = 200;
// The low byte is the foreground mix and the next byte the background mix; both copy here, which
// gives the mix 2 and rop 0xCC records, while MixRopAndClipOfAPathCall puts R2_NOP in the high
// byte and gets the transparent mix 1.
constexpr MIX kCopyPen = R2_COPYPEN | (R2_COPYPEN << 8);

// A point of whole pixels in 28.4.
POINTFIX Px(LONG x, LONG y) { return POINTFIX{x * 16, y * 16}; }

// A rectangle as one sub-path of four points, closed or not.
PathBatch Box(LONG l, LONG t, LONG r, LONG b, bool closed = true) {
    PathBatch batch;
    // Begin and end in one batch make the four points a whole sub-path, and the close flag shows
    // in the record's flags: an open box filled by winding gives 0x02, a closed one 0x0A.
    batch.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | (closed ? PD_CLOSEFIGURE : 0);
    batch.points = {Px(l, t), Px(r, t), Px(r, b), Px(l, b)};
    return batch;
}

class Paths : public corveltest::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        hdev = vx::engine::NewDevice();
        vx::engine::BindDevice(hdev, reinterpret_cast<DHPDEV>(pdev));
        // A bitmap surface of the device, so that what goes back to the
        // engine is drawn there.
        bitmap = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{kPage, kPage}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr));
        ASSERT_NE(bitmap, nullptr);
        ASSERT_TRUE(EngAssociateSurface(bitmap, hdev, 0));
        target = EngLockSurface(bitmap);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->dhpdev, reinterpret_cast<DHPDEV>(pdev));
        RECTL all{0, 0, kPage, kPage};
        // A known white background, so anything the engine draws when a call is handed back lands
        // on a defined surface.
        ASSERT_TRUE(EngEraseSurface(target, &all, 0xFFFFFF));
        // Setup's own engine calls are dropped from the log, so CallCount and CallNames see only
        // the calls a test makes.
        vx::engine::ClearCallLog();
    }
    void TearDown() override {
        // Each engine object made through Path, Solid, Patterned or Xform is owned by the fixture
        // and deleted here, so tests never delete them.
        for (PATHOBJ* p : paths) vx::engine::DeletePathObject(p);
        for (BRUSHOBJ* b : brushes) vx::engine::DeleteBrush(b);
        for (XFORMOBJ* x : xforms) vx::engine::DeleteXform(x);
        EngUnlockSurface(target);
        EngDeleteSurface(bitmap);
        const auto faults = vx::engine::Faults();
        // gtest evaluates the streamed message only when the expectation fails, so faults[0] is
        // read only when the list is not empty.
        EXPECT_TRUE(faults.empty()) << faults[0].call << ": " << faults[0].detail;
        vx::engine::ForgetDevice(hdev);
        DrawingTest::TearDown();
    }
    // Each call makes a new path object; passing the same object to several calls, as most tests
    // do, reuses its batches.
    PATHOBJ* Path(const std::vector<PathBatch>& batches) {
        paths.push_back(vx::engine::CreatePath(batches));
        return paths.back();
    }
    BRUSHOBJ* Solid(ULONG color) {
        vx::engine::BrushSpec spec;
        spec.solidColor = color;
        brushes.push_back(vx::engine::CreateBrush(spec));
        return brushes.back();
    }
    // The realize callback is only stored; it runs when the driver asks the engine for the
    // realized brush, which is why failing BRUSHOBJ_pvGetRbrush fails a patterned fill.
    BRUSHOBJ* Patterned(PFN_DrvRealizeBrush realize) {
        vx::engine::BrushSpec spec;
        spec.realize = realize;
        spec.hatch = HS_CROSS;
        brushes.push_back(vx::engine::CreateBrush(spec));
        return brushes.back();
    }
    XFORMOBJ* Xform(float m11, float m22) {
        xforms.push_back(vx::engine::CreateXform(XFORML{m11, 0, 0, m22, 0, 0}));
        return xforms.back();
    }
    // A cosmetic line: no LA_GEOMETRIC flag, and an integer width of 1 in elWidth.l.
    static LINEATTRS Cosmetic() {
        LINEATTRS a{};
        a.elWidth.l = 1;
        return a;
    }
    // A geometric line with a float width, miter joins and butt caps; the width under a uniform
    // scale shows in the width record, 4 under a scale of 2 giving 8.
    static LINEATTRS Geometric(float width) {
        LINEATTRS a{};
        a.fl = LA_GEOMETRIC;
        a.iJoin = JOIN_MITER;
        a.iEndCap = ENDCAP_BUTT;
        a.elWidth.e = width;
        a.eMiterLimit = 10.0f;
        return a;
    }
    // Every helper passes a brush origin of 0,0 and kCopyPen, so only path, brushes, line
    // attributes, transform and clip vary between tests.
    BOOL Stroke(PATHOBJ* path, BRUSHOBJ* pen, LINEATTRS line, XFORMOBJ* xform = nullptr, CLIPOBJ* clip = nullptr) {
        POINTL origin{0, 0};
        return corvel::DrvStrokePath(target, path, clip, xform, pen, &origin, &line, kCopyPen);
    }
    BOOL FillPath(PATHOBJ* path, BRUSHOBJ* brush, FLONG options) {
        POINTL origin{0, 0};
        return corvel::DrvFillPath(target, path, nullptr, brush, &origin, kCopyPen, options);
    }
    BOOL StrokeAndFill(PATHOBJ* path, BRUSHOBJ* pen, LINEATTRS line, BRUSHOBJ* fill, FLONG options) {
        POINTL origin{0, 0};
        return corvel::DrvStrokeAndFillPath(target, path, nullptr, nullptr, pen, &line, fill, &origin, kCopyPen,
                                            options);
    }
    // The decoded records written so far.
    std::vector<vdlxstream::Record> Records() {
        // Flushes only when nothing was captured yet; if the stream is still empty, an empty list
        // comes back instead of a decode of no bytes.
        if (corveltest::g_output.empty()) Flush();
        if (corveltest::g_output.empty()) return {};
        return Decode().records;
    }
    static std::vector<int> Opcodes(const std::vector<vdlxstream::Record>& records) {
        std::vector<int> ops;
        for (const auto& r : records) ops.push_back(r.opcode);
        return ops;
    }
    // 0x12 and 0x11 are the two path opcodes: 0x12 for line-only sub-paths and 0x11 from the first
    // sub-path with a curve on.
    static std::vector<const vdlxstream::Record*> PathRecords(const std::vector<vdlxstream::Record>& records) {
        std::vector<const vdlxstream::Record*> out;
        for (const auto& r : records)
            if (r.opcode == 0x11 || r.opcode == 0x12) out.push_back(&r);
        return out;
    }

    HDEV hdev = nullptr;
    HSURF bitmap = nullptr;
    SURFOBJ* target = nullptr;
    std::vector<PATHOBJ*> paths;
    std::vector<BRUSHOBJ*> brushes;
    std::vector<XFORMOBJ*> xforms;
};

// A hatch realized as a 16 x 16 one-bit pattern of the printer.
BOOL APIENTRY RealizeCross(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
    // 32 pattern bytes: 16 rows of 16 one-bit pixels take 2 bytes each.
    auto* block = static_cast<uint8_t*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(corvel::RealizedBrush) + 32));
    if (!block) return FALSE;
    auto* b = reinterpret_cast<corvel::RealizedBrush*>(block);
    uint8_t* bits = block + sizeof(corvel::RealizedBrush);
    // Bytes alternate 0x01 and 0x80, one bit at each end of a row's 16 pixels.
    for (int i = 0; i < 32; ++i) bits[i] = i % 2 ? 0x80 : 0x01;
    *b = corvel::RealizedBrush{2, 16, 1, 0, bits, 0, 0, 0x000000, 0xFFFFFF};
    return TRUE;
}

// ---- the records of each call ---------------------------------------------------------------

TEST_F(Paths, StrokeWithAHatchedPenAnswersFalseAndWritesNothing) {
    PATHOBJ* path = Path({Box(10, 10, 20, 20)});
    // A hatched pen cannot be stroked, and neither can a null pen; both answer FALSE before any
    // record is written.
    EXPECT_EQ(Stroke(path, Patterned(RealizeCross), Cosmetic()), FALSE);
    EXPECT_EQ(Stroke(path, nullptr, Cosmetic()), FALSE);
    EXPECT_TRUE(Flush().empty());
}

TEST_F(Paths, RectangleFilledByTheWindingRuleIsOneLinePathOfKindTwo) {
    // The box is open, yet the fill still ends up with three lines, with no closing segment added
    // and flags 2 only from the winding rule.
    PATHOBJ* path = Path({Box(1, 2, 11, 7, false)});
    ASSERT_EQ(FillPath(path, Solid(0x123456), FP_WINDINGMODE), TRUE);
    const auto records = Records();
    // Pattern (the page's first brush), colours, mix, raster operation, path.
    ASSERT_EQ(Opcodes(records), (std::vector<int>{0x40, 0x30, 0x32, 0x31, 0x12}));
    // The colour field holds 0x123456 as the bytes 12 34 56, so decoded little-endian it reads
    // 0x563412.
    EXPECT_EQ(records[1].Get("foreground"), 0x563412);
    EXPECT_EQ(records[2].Get("mix"), 2);
    EXPECT_EQ(records[3].Get("rop"), 0xCC);
    // The path record: flags 2, bounds, 12 values; 3 lines from 16,32.
    Expect e;
    e.u8({0x40, 0, 0, 1}).u16(0).u16(0);
    e.u8({0x30, 12, 0x09, 0}).u8({0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 0, 0});
    e.u8({0x32, 2, 0, 0}).u8({0x31, 0xCC, 0, 0});
    // Length 76 = 28 bytes of opcode, length, bounds and value count plus 12 four-byte values; the
    // bounds are in whole pixels.
    e.u8({0x12, 0, 0x02, 0}).u32(76).rect(1, 2, 11, 7).u32(12);
    // Values: segment count 3, start point 16,32 (1,2 in 28.4), then per line a 0 tag and an end
    // point: 176,32, 176,112, 16,112, i.e. 11 x 16 and 7 x 16.
    e.u32(3).u32(16).u32(32).u32(0).u32(176).u32(32).u32(0).u32(176).u32(112).u32(0).u32(16).u32(112);
    EXPECT_EQ(Flush(), e.b);
}

TEST_F(Paths, FillKindsFollowTheFillMode) {
    struct Case {
        FLONG options;
        bool closed;
        int flags;
    };
    // Options 0 and FP_ALTERNATEMODE both give the low flag 1, winding gives 2, and a closed box
    // adds 0x08.
    const Case cases[] = {{0, false, 0x01}, {FP_ALTERNATEMODE, true, 0x09}, {FP_WINDINGMODE, true, 0x0A}};
    for (const Case& c : cases) {
        ASSERT_EQ(FillPath(Path({Box(0, 0, 4, 4, c.closed)}), Solid(0), c.options), TRUE);
    }
    const auto records = Records();
    const auto found = PathRecords(records);
    ASSERT_EQ(found.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(found[i]->Get("flags"), cases[i].flags) << i;
}

TEST_F(Paths, StrokeOfTwoClosedRectanglesIsOneRecordEach) {
    PATHOBJ* path = Path({Box(0, 0, 2, 2), Box(5, 6, 9, 8)});
    ASSERT_EQ(Stroke(path, Solid(0x0000FF), Cosmetic()), TRUE);
    const auto records = Records();
    // Line state (width, offset, cap, join), pattern, mix, rop, colours, paths.
    ASSERT_EQ(Opcodes(records),
              (std::vector<int>{0x33, 0x34, 0x35, 0x36, 0x40, 0x32, 0x31, 0x30, 0x12, 0x12}));
    // The pen's colour (blue as its bytes from the lowest), white behind.
    EXPECT_EQ(records[7].Get("foreground"), 0xFF0000);
    EXPECT_EQ(records[7].Get("background"), 0xFFFFFF);
    Bytes all = Flush();
    // Each path record of this stroke is 76 bytes, so the last 152 output bytes are the two path
    // records.
    Bytes pathBytes(all.end() - 2 * 76, all.end());
    Expect e;
    // Both records carry the bounds of the whole path, 0,0 to 9,8, not those of their own box.
    e.u8({0x12, 0, 0x08, 0}).u32(76).rect(0, 0, 9, 8).u32(12);
    e.u32(3).u32(0).u32(0).u32(0).u32(32).u32(0).u32(0).u32(32).u32(32).u32(0).u32(0).u32(32);
    e.u8({0x12, 0, 0x08, 0}).u32(76).rect(0, 0, 9, 8).u32(12);
    e.u32(3).u32(80).u32(96).u32(0).u32(144).u32(96).u32(0).u32(144).u32(128).u32(0).u32(80).u32(128);
    EXPECT_EQ(pathBytes, e.b);
}

TEST_F(Paths, OpcodeTurnsToBezierFromTheFirstSubPathWithACurveOn) {
    PathBatch curve;
    curve.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_BEZIERS;
    curve.points = {Px(20, 0), Px(25, 10), Px(30, 10), Px(35, 0)};
    PathBatch lines;
    lines.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH;
    lines.points = {Px(40, 0), Px(50, 5)};
    // A line-only box first, then a curve, then lines after it, so the switch to 0x11 shows on the
    // curve's record and stays for the record after it.
    PATHOBJ* path = Path({Box(0, 0, 10, 10), curve, lines});
    ASSERT_EQ(Stroke(path, Solid(0), Cosmetic()), TRUE);
    const auto records = Records();
    const auto found = PathRecords(records);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->opcode, 0x12);
    EXPECT_EQ(found[1]->opcode, 0x11);
    EXPECT_EQ(found[2]->opcode, 0x11);
    EXPECT_EQ(found[0]->Get("flags"), 0x08);
    // The curve's sub-path has no close flag, so its flags are 0 where the closed box had 0x08.
    EXPECT_EQ(found[1]->Get("flags"), 0x00);
    // The curve's record: one Bezier {1, x1, y1, x2, y2, x3, y3} from 320,0.
    Bytes all = Flush();
    // 28 header bytes, 12 for the count and start point, then 28 for one curve (a tag and three
    // points); a line segment is 12 (a tag and one point).
    const size_t curveRecord = 28 + 12 + 28;
    const size_t lineRecord = 28 + 12 + 12;
    // Drops the final line record and keeps the curve's record just before it.
    Bytes tail(all.end() - long(curveRecord + lineRecord), all.end() - long(lineRecord));
    Expect e;
    // Value count 10 = 3 for count and start plus 7 for the curve; the bounds again span the whole
    // path, 0,0 to 50,10.
    e.u8({0x11, 0, 0x00, 0}).u32(curveRecord).rect(0, 0, 50, 10).u32(10);
    e.u32(1).u32(320).u32(0).u32(1).u32(400).u32(160).u32(480).u32(160).u32(560).u32(0);
    EXPECT_EQ(tail, e.b);
}

TEST_F(Paths, StrokeAndFillCarriesThePenAsTheThirdColour) {
    for (FLONG options : {FLONG(FP_ALTERNATEMODE), FLONG(FP_WINDINGMODE)}) {
        // Each pass clears the output and resets the drawing state, so each pass's expected list
        // starts from a fresh state with the line-state records again.
        corveltest::g_output.clear();
        corvel::ResetDrawingState(pdev);
        PATHOBJ* path = Path({Box(0, 0, 3, 3)});
        ASSERT_EQ(StrokeAndFill(path, Solid(0x0000FF), Geometric(3), Solid(0x00FF00), options), TRUE);
        const auto records = Records();
        ASSERT_EQ(Opcodes(records),
                  (std::vector<int>{0x33, 0x34, 0x35, 0x36, 0x40, 0x32, 0x31, 0x30, 0x12}));
        EXPECT_EQ(records[0].Get("width"), 3);
        // Stroke-and-fill flags differ from a plain fill: 0x0B for alternate and 0x0C for winding
        // on a closed box.
        EXPECT_EQ(records.back().Get("flags"), options == FP_WINDINGMODE ? 0x0C : 0x0B);
        // Colours: flags 1 | 8 opaque | 0x10 third; fill green, white, pen blue
        // (each colour's bytes from its lowest).
        Bytes all = Flush();
        // The 16 bytes of the colour record, found at a fixed offset after the records written
        // before it.
        Bytes colour(all.begin() + 8 + 4 + 4 + 8 + 8 + 4 + 4, all.begin() + 8 + 4 + 4 + 8 + 8 + 4 + 4 + 16);
        Expect e;
        e.u8({0x30, 16, 0x19, 0}).u8({0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0, 0, 0});
        EXPECT_EQ(colour, e.b);
    }
}

TEST_F(Paths, GeometricStrokeUnderANonUniformScaleAnswersFalse) {
    PATHOBJ* path = Path({Box(0, 0, 5, 5)});
    // Fails before any record and without handing the stroke to the engine, as the next two checks
    // show.
    EXPECT_EQ(Stroke(path, Solid(0), Geometric(4), Xform(2.0f, 1.0f)), FALSE);
    EXPECT_EQ(vx::engine::CallCount("EngStrokePath"), 0u);
    EXPECT_TRUE(Flush().empty());
    // A uniform scale widens the line: 4 x 2.
    ASSERT_EQ(Stroke(path, Solid(0), Geometric(4), Xform(2.0f, 2.0f)), TRUE);
    EXPECT_EQ(Records().front().Get("width"), 8);
}

// A 16 x 16 pattern of 24-bit colour, all grey.
BOOL APIENTRY RealizeColour(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
    // 768 bytes = 16 x 16 pixels x 3 bytes of 24-bit colour; 0x80 in each byte makes every pixel
    // the same grey.
    auto* block = static_cast<uint8_t*>(BRUSHOBJ_pvAllocRbrush(pbo, sizeof(corvel::RealizedBrush) + 768));
    if (!block) return FALSE;
    auto* b = reinterpret_cast<corvel::RealizedBrush*>(block);
    uint8_t* bits = block + sizeof(corvel::RealizedBrush);
    std::memset(bits, 0x80, 768);
    *b = corvel::RealizedBrush{3, 16, 24, 0, bits, 0, 0, 0, 0xFFFFFF};
    return TRUE;
}

TEST_F(Paths, MixRopAndClipOfAPathCall) {
    PATHOBJ* path = Path({Box(0, 0, 5, 5)});
    CLIPOBJ* clip = vx::engine::CreateClip(DC_RECT, RECTL{1, 1, 4, 4});
    // A stroke in R2_XORPEN over a transparent background, clipped.
    LINEATTRS line = Cosmetic();
    POINTL origin{0, 0};
    ASSERT_EQ(corvel::DrvStrokePath(target, path, clip, nullptr, Solid(0), &origin, &line, R2_XORPEN | (R2_NOP << 8)),
              TRUE);
    // A fill with a colour pattern: opaque whatever the mix says.
    ASSERT_EQ(corvel::DrvFillPath(target, path, nullptr, Patterned(RealizeColour), &origin, R2_COPYPEN | (R2_NOP << 8),
                                  FP_ALTERNATEMODE),
              TRUE);
    const auto records = Records();
    // The fill repeats pattern, colour, mix and rop records but writes no line-state records and,
    // with no clip passed, no 0x10 record.
    ASSERT_EQ(Opcodes(records), (std::vector<int>{0x33, 0x34, 0x35, 0x36, 0x40, 0x32, 0x31, 0x10, 0x30, 0x12,
                                                  0x40, 0x30, 0x32, 0x31, 0x37, 0x12}));
    EXPECT_EQ(records[5].Get("mix"), 1);       // transparent
    EXPECT_EQ(records[6].Get("rop"), 0x66);    // R2_XORPEN (7): 0x11 x 6
    EXPECT_EQ(records[7].Get("kind"), 5);      // the clip rectangle
    EXPECT_EQ(records[12].Get("mix"), 2);      // a colour pattern is opaque
    EXPECT_EQ(records[13].Get("rop"), 0xCC);
    EXPECT_EQ(records[15].Get("kind"), 1);
    vx::engine::DeleteClip(clip);
}

// ---- failures ----------------------------------------------------------------------------------

TEST_F(Paths, APatternThatCannotBeHadIsAnErrorOfMemory) {
    PATHOBJ* path = Path({Box(0, 0, 5, 5)});
    BRUSHOBJ* pattern = Patterned(RealizeCross);
    // Makes the engine fail the request for the realized brush, the path by which the driver
    // reaches RealizeCross.
    vx::engine::FailCall("BRUSHOBJ_pvGetRbrush");
    // Cleared before each call, so the checked error comes from that call alone.
    SetLastError(0);
    EXPECT_EQ(FillPath(path, pattern, 0), BOOL(DDI_ERROR));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    // A stroke-and-fill with a patterned fill goes as a fill and a stroke:
    // the fill's error stands, and no stroke follows it.
    SetLastError(0);
    // The patterned fill is written first and fails, so the stroke part never runs and no path
    // record at all is written.
    EXPECT_EQ(StrokeAndFill(path, Solid(0), Cosmetic(), pattern, 0), BOOL(DDI_ERROR));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_TRUE(PathRecords(Records()).empty());
}

TEST_F(Paths, StrokeAndFillWithAPatternedFillIsAFillThenAStroke) {
    PATHOBJ* path = Path({Box(0, 0, 5, 5)});
    // A solid pen with a patterned fill takes the fill-then-stroke route, giving two path records
    // instead of one stroke-and-fill record.
    ASSERT_EQ(StrokeAndFill(path, Solid(0xFF0000), Cosmetic(), Patterned(RealizeCross), FP_WINDINGMODE), TRUE);
    const auto records = Records();
    const auto found = PathRecords(records);
    ASSERT_EQ(found.size(), 2u);
    // The order is fixed: the fill record comes before the stroke record.
    EXPECT_EQ(found[0]->Get("flags"), 0x0A);  // fill by the winding rule, closed
    EXPECT_EQ(found[1]->Get("flags"), 0x08);  // stroke
}

TEST_F(Paths, BezierBatchOfBrokenCurvesAnswersFalse) {
    PathBatch broken;
    broken.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_BEZIERS;
    // Three points after the start would form one Bezier; three in all leave a start and only two
    // control points, which both entry points refuse.
    broken.points = {Px(0, 0), Px(1, 1), Px(2, 2)};
    EXPECT_EQ(Stroke(Path({broken}), Solid(0), Cosmetic()), FALSE);
    EXPECT_EQ(FillPath(Path({broken}), Solid(0), 0), FALSE);
    EXPECT_TRUE(PathRecords(Records()).empty());
}

TEST_F(Paths, EntryChecksComeFirst) {
    PATHOBJ* path = Path({Box(0, 0, 5, 5)});
    BRUSHOBJ* pen = Solid(0);
    // With drawNothing set, all three calls answer TRUE yet write nothing.
    pdev->drawNothing = 1;
    EXPECT_EQ(Stroke(path, pen, Cosmetic()), TRUE);
    EXPECT_EQ(FillPath(path, pen, 0), TRUE);
    EXPECT_EQ(StrokeAndFill(path, pen, Cosmetic(), pen, 0), TRUE);
    pdev->drawNothing = 0;
    // With the write-failed flag set, all three answer FALSE, also writing nothing.
    pdev->flags |= corvel::kPdevWriteFailed;
    EXPECT_EQ(Stroke(path, pen, Cosmetic()), FALSE);
    EXPECT_EQ(FillPath(path, pen, 0), FALSE);
    EXPECT_EQ(StrokeAndFill(path, pen, Cosmetic(), pen, 0), FALSE);
    pdev->flags &= ~corvel::kPdevWriteFailed;
    EXPECT_TRUE(Flush().empty());
    // A banded page is the engine's to draw.
    pdev->banding = 1;
    // While banding, each call is handed to its engine counterpart in the same order, and nothing
    // reaches the stream.
    EXPECT_EQ(Stroke(path, pen, Cosmetic()), TRUE);
    EXPECT_EQ(FillPath(path, pen, 0), TRUE);
    EXPECT_EQ(StrokeAndFill(path, pen, Cosmetic(), pen, 0), TRUE);
    EXPECT_EQ(vx::engine::CallNames("Eng"),
              (std::vector<std::string>{"EngStrokePath", "EngFillPath", "EngStrokeAndFillPath"}));
    EXPECT_TRUE(Flush().empty());
}

// ---- large paths -------------------------------------------------------------------------------

TEST_F(Paths, LargePathsGoBackToTheEngineWithTheSwitchSet) {
    // 5,001 line segments along a zigzag.
    PathBatch zigzag;
    zigzag.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
    // 5,002 points give 5,001 lines; x stays within 100 units of 160 (under 7 pixels) while y
    // alternates between 160 and 320, i.e. 10 and 20 pixels.
    for (LONG i = 0; i <= 5001; ++i) zigzag.points.push_back(POINTFIX{10 * 16 + i % 100, 10 * 16 + (i % 2) * 160});
    PATHOBJ* large = Path({zigzag});
    ASSERT_EQ(large->cCurves, 5001u);
    BRUSHOBJ* pen = Solid(0);
    struct Case {
        const char* what;
        std::function<BOOL()> call;
        std::vector<std::string> engine;  // Eng path calls made
        std::vector<int> kinds;           // path records written
    };
    const std::vector<Case> cases = {
        {"geometric stroke", [&] { return Stroke(large, pen, Geometric(2)); }, {"EngStrokePath"}, {}},
        {"cosmetic stroke", [&] { return Stroke(large, pen, Cosmetic()); }, {}, {0x08}},
        {"fill", [&] { return FillPath(large, pen, 0); }, {"EngFillPath"}, {}},
        {"geometric stroke and fill", [&] { return StrokeAndFill(large, pen, Geometric(2), pen, 0); },
         {"EngStrokeAndFillPath"}, {}},
        {"cosmetic stroke and fill", [&] { return StrokeAndFill(large, pen, Cosmetic(), pen, 0); }, {"EngFillPath"},
         {0x08}},
    };
    // With the switch set, geometric strokes and fills go to the engine; a cosmetic stroke is
    // still written as one record, and a cosmetic stroke-and-fill splits into EngFillPath plus a
    // written stroke record with flags 0x08.
    pdev->largePath = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        corveltest::g_output.clear();
        vx::engine::ClearCallLog();
        EXPECT_EQ(c.call(), TRUE);
        std::vector<std::string> engine;
        // Only engine calls named with Path count, so other Eng calls a case makes do not disturb
        // the comparison.
        for (const std::string& n : vx::engine::CallNames("Eng"))
            if (n.find("Path") != std::string::npos) engine.push_back(n);
        EXPECT_EQ(engine, c.engine);
        std::vector<int> kinds;
        const auto records = Records();
        for (const auto* r : PathRecords(records)) kinds.push_back(int(r->Get("flags")));
        EXPECT_EQ(kinds, c.kinds);
    }
    // Without the switch the same path goes as one record.
    pdev->largePath = 0;
    // Clears the captured output so the count below covers only this stroke.
    corveltest::g_output.clear();
    EXPECT_EQ(Stroke(large, pen, Geometric(2)), TRUE);
    // With the switch off, the same 5,001-line geometric stroke is written as one path record
    // rather than handed back.
    EXPECT_EQ(PathRecords(Records()).size(), 1u);
}

}  // namespace

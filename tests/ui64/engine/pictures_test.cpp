// The picture code's tables and pure helpers: hot spots, item geometry, the
// picture-id ranges, colour adjustment, the trigonometry and colours of the
// previews, the placement table, and the refusal of malformed .bmp files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/setting_ids.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/drawing_helpers.h"
#include "ui64/engine/picture_area.h"
#include "ui64/engine/pictures.h"
#include "ui64/engine/previews.h"

using namespace ui;
namespace sid = core::sid;

namespace {

constexpr const char* kModel =
    "*FileVersion: 7.94\n"
    "*UIResDLLName: \"Dalvex64.dll\"\n";

class PicturesTest : public enginetest::EngineModelTest {
protected:
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(kModel);
    }
    void Option(uint16_t id, int value) {
        ASSERT_NE(D(id), nullptr) << id;
        core::SetSettingOptionValue(ctx_, id, core::SettingWord(uint32_t(value)));
        ASSERT_EQ(int(core::GetSettingOptionValue(ctx_, id)), value) << id;
    }
    uint16_t Hit(const HotSpotRow* table, int x, int y, RECT* area = nullptr) {
        RECT r{};
        const HotSpotRow* row = FindHotSpot(ctx_, &r, POINT{x, y}, table);
        if (area) *area = r;
        return row ? row->value : 0;
    }
};

// ---- hot spots

TEST_F(PicturesTest, InputTraySpotsIncludeLeftAndTopEdgesOnly) {
    const HotSpotRow* t = GetInputTrayHotSpots(0);
    Option(sid::rdmSourceOptionTypeBank, 0);
    struct Case {
        int x, y;
        uint16_t value;
    } cases[] = {
        {135, 55, 4}, {154, 69, 4}, {155, 55, 0}, {135, 70, 0}, {134, 60, 0},
        {80, 71, 2},  {128, 78, 2}, {129, 71, 0}, {80, 79, 0},
        {80, 89, 0},  {80, 98, 0},  // the bank's trays only with the bank
    };
    for (const Case& c : cases) EXPECT_EQ(Hit(t, c.x, c.y), c.value) << c.x << "," << c.y;
    Option(sid::rdmSourceOptionTypeBank, 1);
    EXPECT_EQ(Hit(t, 80, 89), 3);
    EXPECT_EQ(Hit(t, 128, 105), 5);
    RECT area{};
    EXPECT_EQ(Hit(t, 100, 100, &area), 5);
    EXPECT_EQ(area.left, 80);
    EXPECT_EQ(area.top, 98);
    EXPECT_EQ(area.right, 129);
    EXPECT_EQ(area.bottom, 106);
}

TEST_F(PicturesTest, OutputTraySpotFollowsTheFinisherSettings) {
    const HotSpotRow* t = GetOutputTrayHotSpots(0);
    // The second-condition rows apply while a finisher setting is 0: set them.
    Option(sid::rdmOutputOption2TypeFIN4EU, 1);
    Option(sid::rdmOutputOption2TypeFIN4NE, 1);
    Option(sid::rdmOutputOption2TypeFIN4NoPunch, 1);
    Option(sid::rdmOutputOption2TypeFIN4NA2, 0);
    Option(sid::rdmOutputOption2TypeFIN3NoPunch, 0);
    Option(sid::rdmOutputOptionTypeShiftTray, 0);
    EXPECT_EQ(Hit(t, 100, 40), 0);
    Option(sid::rdmOutputOption2TypeFIN3NoPunch, 1);
    EXPECT_EQ(Hit(t, 100, 40), 25);
    Option(sid::rdmOutputOption2TypeFIN3NoPunch, 0);
    // A finisher setting at 0 is the second-condition row's case.
    Option(sid::rdmOutputOption2TypeFIN4NE, 0);
    EXPECT_EQ(Hit(t, 100, 40), 25);
    Option(sid::rdmOutputOption2TypeFIN4NE, 1);
    // The finisher's own spot, and the outside tray.
    Option(sid::rdmOutputOption2TypeFIN4NA2, 1);
    EXPECT_EQ(Hit(t, 61, 26), 13764);
    EXPECT_EQ(Hit(t, 87, 30), 0);
    Option(sid::rdmOutputOptionTypeOutside, 0);
    EXPECT_EQ(Hit(t, 140, 20), 0);
    Option(sid::rdmOutputOptionTypeOutside, 1);
    EXPECT_EQ(Hit(t, 140, 20), 13922);
}

TEST_F(PicturesTest, NegativeXMirrorsTheHorizontalTest) {
    static const HotSpotOffset none[] = {{0, 0, 0}};
    const HotSpotRow table[] = {
        {RECT{-10, 0, -20, 10}, 0, 7, 0, 0, none},
        {RECT{0, 0, 0, 0}, 0, 0, 0, 0, none},
    };
    EXPECT_EQ(Hit(table, -20, 5), 7);
    EXPECT_EQ(Hit(table, -11, 5), 7);
    EXPECT_EQ(Hit(table, -10, 5), 0);
    EXPECT_EQ(Hit(table, -21, 5), 0);
    EXPECT_EQ(Hit(table, -15, 10), 0);
}

TEST_F(PicturesTest, OffsetsShiftTheAreaWhileTheirSettingIsOne) {
    static const HotSpotOffset shift[] = {{sid::rdmSourceOptionTypeBank, 100, 50}, {0, 0, 0}};
    const HotSpotRow table[] = {
        {RECT{0, 0, 10, 10}, 0, 9, 0, 0, shift},
        {RECT{0, 0, 0, 0}, 0, 0, 0, 0, shift},
    };
    Option(sid::rdmSourceOptionTypeBank, 0);
    EXPECT_EQ(Hit(table, 5, 5), 9);
    EXPECT_EQ(Hit(table, 105, 55), 0);
    Option(sid::rdmSourceOptionTypeBank, 1);
    RECT area{};
    EXPECT_EQ(Hit(table, 105, 55, &area), 9);
    EXPECT_EQ(area.left, 100);
    EXPECT_EQ(area.bottom, 60);
    EXPECT_EQ(Hit(table, 5, 5), 0);
}

// ---- item geometry, small helpers

TEST(ItemGeometry, SizesByControl) {
    struct Case {
        uint16_t id;
        int w, h;
    } cases[] = {
        {1121, 16, 16}, {1137, 0, 0}, {2001, 108, 107}, {2139, 108, 107}, {2085, 77, 78}, {2467, 91, 51},
        {2895, 49, 42}, {2457, 42, 42}, {2941, 77, 45}, {2817, 16, 16}, {2007, 16, 14}, {3286, 16, 14},
    };
    for (const Case& c : cases) {
        const ItemGeometryRow* row = FindItemGeometry(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->width, c.w) << c.id;
        EXPECT_EQ(row->height, c.h) << c.id;
    }
    EXPECT_EQ(FindItemGeometry(9999), nullptr);
    EXPECT_EQ(FindItemGeometry(0), nullptr);
}

TEST(ItemGeometry, TableHas138RowsAndLater1121RowsAreEmpty) {
    int rows = 0, empty1121 = 0, full1121 = 0, rows1137 = 0;
    for (const ItemGeometryRow* r = GetItemGeometryTable(); r->controlId; ++r, ++rows) {
        if (r->controlId == 1121) (r->width ? full1121 : empty1121)++;
        if (r->controlId == 1137) {
            ++rows1137;
            EXPECT_EQ(r->width, 0);
        }
    }
    EXPECT_EQ(rows, 138);
    EXPECT_EQ(full1121, 1);
    EXPECT_EQ(empty1121, 6);
    EXPECT_EQ(rows1137, 7);
}

TEST(DrawingHelpers, ExtraDataByTag) {
    uint16_t balance[7] = {kExtraColourBalance, 1, 2, 3, 4, 5, 6};
    core::ControlDescriptor control{};
    EXPECT_EQ(GetControlExtra(&control, kExtraColourBalance), nullptr);
    control.extraData = balance;
    EXPECT_EQ(GetControlExtra(&control, kExtraColourBalance), balance);
    EXPECT_EQ(GetControlExtra(&control, kExtraWatermarkPreview), nullptr);
    EXPECT_EQ(GetControlExtra(nullptr, kExtraColourBalance), nullptr);
}

// ---- picture libraries

TEST(PictureRanges, LibraryByNumber) {
    struct Case {
        uint16_t number;
        PictureLibrary library;
    } cases[] = {
        {6228, PictureLibrary::kResource}, {6229, PictureLibrary::kSecond}, {6238, PictureLibrary::kSecond},
        {6239, PictureLibrary::kResource}, {6001, PictureLibrary::kResource}, {6000, PictureLibrary::kNone},
        {7954, PictureLibrary::kSecond},   {7955, PictureLibrary::kResource}, {7006, PictureLibrary::kSecond},
        {8213, PictureLibrary::kSecond},   {10000, PictureLibrary::kSecond},  {10001, PictureLibrary::kNone},
        {8100, PictureLibrary::kSecond},   {8101, PictureLibrary::kResource}, {0, PictureLibrary::kNone},
    };
    for (const Case& c : cases) EXPECT_EQ(FindPictureLibrary(c.number), c.library) << c.number;
    int rows = 0;
    for (const PictureIdRange* r = GetPictureIdRanges(); r->low; ++r) ++rows;
    EXPECT_EQ(rows, 12);
}

// ---- colour adjustment

TEST(AdjustColour, NeutralLeavesEveryColourEvenInGrey) {
    const int32_t neutral[6] = {};
    for (COLORREF c : {RGB(0, 0, 0), RGB(200, 100, 50), RGB(255, 255, 255), RGB(1, 2, 3)}) {
        EXPECT_EQ(AdjustColour(neutral, c, false), c);
        EXPECT_EQ(AdjustColour(neutral, c, true), c);
    }
}

TEST(AdjustColour, WorkedValues) {
    struct Case {
        int32_t delta[6];
        COLORREF in;
        bool grey;
        COLORREF out;
    } cases[] = {
        // Lightness +50: k = 75, Y = 203 x 100 / 128 = 158.
        {{50, 0, 0, 0, 0, 0}, RGB(100, 100, 100), false, RGB(158, 158, 158)},
        // Lightness +10 in grey: Y = 124, k = 15, Y = 143 x 124 / 128 = 138.
        {{10, 0, 0, 0, 0, 0}, RGB(200, 100, 50), true, RGB(138, 138, 138)},
        // Contrast 110: 276 x c / 256 - 10.
        {{0, 10, 0, 0, 0, 0}, RGB(100, 0, 255), false, RGB(97, 0, 255)},
        // Red balance +20, blue -20 (clamped at 0).
        {{0, 0, 0, 20, 0, -20}, RGB(10, 20, 10), false, RGB(30, 20, 0)},
        // Saturation +20: Y = 130, cR = 70 -> 86, cB = -30 -> -37; G = 130 - 43 + 6.
        {{0, 0, 20, 0, 0, 0}, RGB(200, 100, 100), false, RGB(216, 93, 93)},
        // Grey with only a balance set: R = G = B = Y, the balance unused.
        {{0, 0, 0, 30, 0, 0}, RGB(200, 100, 50), true, RGB(124, 124, 124)},
    };
    for (const Case& c : cases) EXPECT_EQ(AdjustColour(c.delta, c.in, c.grey), c.out) << std::hex << c.in;
}

// ---- previews

TEST(PreviewTrig, TablesAreRoundedSineAndCosine) {
    const double radian = std::acos(-1.0) / 180.0;
    for (int d = 0; d < 360; ++d) {
        EXPECT_EQ(TableSin(d), std::lround(100 * std::sin(d * radian))) << d;
        EXPECT_EQ(TableCos(d), std::lround(100 * std::cos(d * radian))) << d;
    }
    EXPECT_EQ(TableSin(30), 50);
    EXPECT_EQ(TableSin(45), 71);
    EXPECT_EQ(TableCos(60), 50);
    EXPECT_EQ(TableCos(180), -100);
    EXPECT_EQ(TableSin(270), -100);
}

TEST(PreviewTrig, RotationByTableAngle) {
    const POINT p{10, 20};
    const POINT same = RotatePoint(p, 0);
    EXPECT_EQ(same.x, 10);
    EXPECT_EQ(same.y, 20);
    // Angle 90: table angle 270 (sin -100, cos 0).
    const POINT turned = RotatePoint(POINT{10, 0}, 90);
    EXPECT_EQ(turned.x, 0);
    EXPECT_EQ(turned.y, -10);
    // Angle 45: table angle 315 (sin -71, cos 71): (710 / 100, -710 / 100).
    const POINT half = RotatePoint(POINT{10, 0}, 45);
    EXPECT_EQ(half.x, 7);
    EXPECT_EQ(half.y, -7);
}

TEST(PreviewColour, DensityAndCode) {
    EXPECT_EQ(StampColour(100, 100, 1), RGB(255, 0, 0));
    EXPECT_EQ(StampColour(100, 100, 4), RGB(0, 255, 255));
    EXPECT_EQ(StampColour(0, 100, 3), RGB(255, 255, 255));
    EXPECT_EQ(StampColour(50, 100, 0), RGB(128, 128, 128));
    EXPECT_EQ(StampColour(5, 5, 2), RGB(0, 255, 0));
    EXPECT_EQ(StampColour(5, 5, 6), RGB(255, 255, 0));
    EXPECT_EQ(StampColour(4, 5, 9), RGB(51, 51, 51));
    EXPECT_EQ(StampColour(3, 0, 1), RGB(255, 255, 255));
}

TEST(PreviewFont, HeightFloorAndDivisionGuard) {
    // 72 pt: MulDiv(72, 50, 72) = 50; P / resolution = 2.
    EXPECT_EQ(PreviewFontHeight(72, 1200, 600, 0), 25);
    // 10 pt: 7 / 8 = 0, raised to 2, or 3 with an angle.
    EXPECT_EQ(PreviewFontHeight(10, 4960, 600, 0), 2);
    EXPECT_EQ(PreviewFontHeight(10, 4960, 600, 45), 3);
    // A page measure of 0 or below the resolution, or no resolution: no font.
    EXPECT_EQ(PreviewFontHeight(72, 0, 600, 0), 0);
    EXPECT_EQ(PreviewFontHeight(72, 599, 600, 0), 0);
    EXPECT_EQ(PreviewFontHeight(72, 1200, 0, 0), 0);
}

// ---- placement

TEST(PicturePlacement, RowsWithFlagsAndOffsets) {
    int index = -2;
    const PicturePlacementRow* page = FindPicturePlacement(6001, &index);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(page->flags, 0x50u);
    EXPECT_EQ(page->width, 108);
    EXPECT_EQ(page->height, 91);
    ASSERT_NE(FindPicturePlacement(7413), nullptr);
    EXPECT_EQ(FindPicturePlacement(7413)->flags, 0x10u);
    ASSERT_NE(FindPicturePlacement(7590), nullptr);
    EXPECT_EQ(FindPicturePlacement(7590)->flags, 0x80u);
    EXPECT_EQ(FindPicturePlacement(7590)->width, 181);
    EXPECT_EQ(FindPicturePlacement(8917)->width, 448);
    const PicturePlacementRow* icon = FindPicturePlacement(6452);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->dx, 101);
    EXPECT_EQ(icon->dy, 27);
    EXPECT_EQ(icon->flags, 0u);
    EXPECT_EQ(FindPicturePlacement(7488)->dy, 2);
    EXPECT_EQ(FindPicturePlacement(7064)->dy, 74);
    EXPECT_EQ(FindPicturePlacement(6007), nullptr);
    EXPECT_EQ(FindPicturePlacement(9999, &index), nullptr);
    EXPECT_EQ(index, -1);
    for (const PicturePlacementRow* r = GetPicturePlacementTable(); r->picture; ++r) {
        EXPECT_EQ(r->underlay, 0) << r->picture;
        EXPECT_NE(r->colourKind, kPlacementColourKind) << r->picture;
    }
}

TEST(PicturePlacement, PagePreviewSizes) {
    int w = 0, h = 0;
    ASSERT_TRUE(GetPagePreviewSize(6001, &w, &h));
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 69);
    ASSERT_TRUE(GetPagePreviewSize(7415, &w, &h));
    EXPECT_EQ(w, 68);
    EXPECT_EQ(h, 50);
    EXPECT_TRUE(GetPagePreviewSize(6046, &w, &h));
    EXPECT_FALSE(GetPagePreviewSize(6047, &w, &h));
    EXPECT_FALSE(GetPagePreviewSize(7006, &w, &h));
}

// ---- .bmp files

// A .bmp file: the 14-byte file header, the 40-byte info header, a colour
// table and pixel bytes, each field written little-endian by hand.
std::string Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, size_t tableEntries,
                size_t pixelBytes, uint32_t infoSize = 40) {
    std::string b;
    auto u16 = [&](uint32_t v) { b += char(v & 0xFF), b += char((v >> 8) & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    b += "BM";
    u32(uint32_t(14 + 40 + tableEntries * 4 + pixelBytes));
    u32(0);
    u32(uint32_t(14 + 40 + tableEntries * 4));
    u32(infoSize);
    u32(uint32_t(width));
    u32(uint32_t(height));
    u16(1);
    u16(bits);
    u32(compression);
    u32(0);
    u32(0), u32(0), u32(0), u32(0);
    for (size_t i = 0; i < tableEntries; ++i) u32(i == 0 ? 0xFFFFFFu : uint32_t(i * 0x111111u));
    for (size_t i = 0; i < pixelBytes; ++i) b += char(0x10 + i);
    return b;
}

class BitmapFileTest : public PicturesTest {
protected:
    std::u16string Put(const std::string& bytes) {
        const std::u16string path = u"C:\\pictures\\p" + std::u16string(1, char16_t(u'a' + count_++)) + u".bmp";
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(u"C:\\pictures"), nullptr);
        WriteHostFile(Host(path), bytes);
        return path;
    }
    BitmapFileResult Read(const std::string& bytes, std::string* block = nullptr) {
        const std::u16string path = Put(bytes);
        HGLOBAL mem = nullptr;
        const BitmapFileResult r = ReadBitmapFile(reinterpret_cast<const WCHAR*>(path.c_str()), &mem);
        if (mem) {
            const size_t size = GlobalSize(mem);
            if (block) block->assign(static_cast<const char*>(GlobalLock(mem)), size);
            GlobalUnlock(mem);
            GlobalFree(mem);
        }
        return r;
    }
    int count_ = 0;
};

TEST_F(BitmapFileTest, ValidFilesAreReadWhole) {
    std::string block;
    // 4-bit, 3 x 2: rows of (12 + 31) / 32 x 4 = 4 bytes; table of 16 entries.
    const std::string four = Bmp(3, 2, 4, 0, 16, 8);
    ASSERT_EQ(Read(four, &block), BitmapFileResult::kOk);
    ASSERT_EQ(block.size(), 40u + 64 + 8);
    EXPECT_EQ(block.substr(40), four.substr(54));
    EXPECT_EQ(uint8_t(block[20]), 8);  // biSizeImage
    // 24-bit, 3 x 2: rows of (72 + 31) / 32 x 4 = 12 bytes, no table.
    const std::string rgb = Bmp(3, 2, 24, 0, 0, 24);
    ASSERT_EQ(Read(rgb, &block), BitmapFileResult::kOk);
    EXPECT_EQ(block.size(), 40u + 24);
    // Bytes after the pixels are not wanted and not refused.
    ASSERT_EQ(Read(Bmp(1, 1, 1, 0, 2, 4) + "tail", &block), BitmapFileResult::kOk);
    EXPECT_EQ(block.size(), 40u + 8 + 4);
}

TEST_F(BitmapFileTest, MalformedFilesAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"info header of 12 bytes", Bmp(2, 2, 24, 0, 0, 16, 12)},
        {"info header of 124 bytes", Bmp(2, 2, 24, 0, 0, 16, 124)},
        {"bit count 3", Bmp(2, 2, 3, 0, 8, 8)},
        {"bit count 0", Bmp(2, 2, 0, 0, 0, 8)},
        {"bit count 64", Bmp(2, 2, 64, 0, 0, 32)},
        {"bit count 255", Bmp(2, 2, 255, 0, 0, 64)},
        {"width 0", Bmp(0, 2, 24, 0, 0, 16)},
        {"negative width", Bmp(-2, 2, 24, 0, 0, 16)},
        {"top-down (negative height)", Bmp(2, -2, 24, 0, 0, 16)},
        {"huge width", Bmp(0x7FFFFFFF, 1, 24, 0, 0, 16)},
        {"huge height", Bmp(1, 0x40000000, 32, 0, 0, 16)},
        {"width over the bound", Bmp(kMaxPictureSide + 1, 1, 1, 0, 2, 4)},
        {"pixels missing", Bmp(16, 16, 24, 0, 0, 16 * 48 - 1)},
        {"colour table cut", Bmp(2, 2, 8, 0, 10, 0)},
        {"run-length compression", Bmp(2, 2, 4, 2, 16, 8)},
        {"bit fields", Bmp(2, 2, 32, 3, 0, 16)},
        {"only the headers' start", Bmp(2, 2, 24, 0, 0, 16).substr(0, 30)},
        {"file header only", std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0", 14)},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), BitmapFileResult::kBadPicture) << c.what;
}

TEST_F(BitmapFileTest, MissingFileAndNoBitmapOnTheStandIn) {
    HGLOBAL mem = nullptr;
    EXPECT_EQ(ReadBitmapFile(reinterpret_cast<const WCHAR*>(u"C:\\pictures\\none.bmp"), &mem),
              BitmapFileResult::kNoFile);
    EXPECT_EQ(mem, nullptr);
    // A valid file, but the stand-in has no display to make a bitmap on.
    const std::u16string path = Put(Bmp(2, 2, 24, 0, 0, 16));
    int w = -1, h = -1;
    EXPECT_EQ(LoadBitmapFile(reinterpret_cast<const WCHAR*>(path.c_str()), &w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(PackedDib, ChecksTableAndBitsAgainstTheBlock) {
    std::string dib = Bmp(3, 2, 4, 0, 16, 8).substr(14);
    PackedDib out;
    ASSERT_TRUE(CheckPackedDib(dib.data(), dib.size(), &out));
    EXPECT_EQ(out.colourCount, 16);
    EXPECT_EQ(out.imageSize, 8u);
    EXPECT_EQ(out.bits, reinterpret_cast<const BYTE*>(dib.data()) + 40 + 64);
    EXPECT_FALSE(CheckPackedDib(dib.data(), dib.size() - 1, &out));
    EXPECT_FALSE(CheckPackedDib(dib.data(), 39, &out));
    // A shorter colour table by biClrUsed.
    std::string used = Bmp(3, 2, 4, 0, 2, 8).substr(14);
    used[32] = 2;
    ASSERT_TRUE(CheckPackedDib(used.data(), used.size(), &out));
    EXPECT_EQ(out.colourCount, 2);
    // Run-length data is as long as biSizeImage says, and must be there.
    std::string rle = Bmp(3, 2, 4, 2, 16, 6).substr(14);
    EXPECT_FALSE(CheckPackedDib(rle.data(), rle.size(), &out));
    rle[20] = 6;
    ASSERT_TRUE(CheckPackedDib(rle.data(), rle.size(), &out));
    EXPECT_EQ(out.imageSize, 6u);
    rle[20] = 7;
    EXPECT_FALSE(CheckPackedDib(rle.data(), rle.size(), &out));
}

}  // namespace

namespace {

// The sample driver's two resource libraries with their pictures, under a
// model of the test's choice.
class PictureLibraryTest : public enginetest::EngineModelTest {
protected:
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        const std::u16string dir = coretest::kDriverDirectory;
        WriteHostFile(Host(dir + coretest::kSampleResourceLibrary),
                      ReadHostFile(testsupport::BinDir() + "/Dalvexus.dll"));
        CopyHostFile(testsupport::BinDir() + "/DalvCxXX.dll", Host(dir + u"DalvCxXX.dll"));
        UseModel(ModelText());
    }
    virtual std::string ModelText() const { return kModel; }
    static bool Holds(HMODULE module, uint16_t number) {
        return module && FindResourceW(module, MAKEINTRESOURCEW(number), RT_BITMAP) != nullptr;
    }
};

TEST_F(PictureLibraryTest, EachNumberComesFromItsLibrary) {
    HMODULE second = LoadSecondResourceDll(ctx_);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(LoadSecondResourceDll(ctx_), second);
    ASSERT_NE(ctx_->resourceModule, nullptr);
    // The page pictures are in the resource library, the staple and lock
    // pictures in the second one, and each is found where its range says.
    EXPECT_TRUE(Holds(ctx_->resourceModule, 6001));
    EXPECT_FALSE(Holds(second, 6001));
    EXPECT_TRUE(Holds(second, 7006));
    EXPECT_FALSE(Holds(ctx_->resourceModule, 7006));
    PackedDib page, lockIcon, none;
    ASSERT_TRUE(LoadPictureResource(ctx_, 6001, &page));
    EXPECT_EQ(page.header->biWidth, 108);
    EXPECT_EQ(page.header->biHeight, 91);
    EXPECT_EQ(page.header->biBitCount, 4);
    ASSERT_TRUE(LoadPictureResource(ctx_, 7006, &lockIcon));
    EXPECT_EQ(lockIcon.header->biWidth, 16);
    EXPECT_FALSE(LoadPictureResource(ctx_, 6007, &none));   // in range, not in the library
    EXPECT_FALSE(LoadPictureResource(ctx_, 10001, &none));  // in no range
}

TEST_F(PictureLibraryTest, PagePicturesHaveTheKeyColourAtTheBottomLeft) {
    for (uint16_t number : {6001, 6002, 6005, 6018}) {
        PackedDib dib;
        ASSERT_TRUE(LoadPictureResource(ctx_, number, &dib)) << number;
        ASSERT_EQ(dib.header->biCompression, DWORD(BI_RGB));
        // Bottom-up rows: the first byte's high nibble is the bottom-left pixel.
        const RGBQUAD key = dib.colours[dib.bits[0] >> 4];
        EXPECT_EQ(RGB(key.rgbRed, key.rgbGreen, key.rgbBlue), kPictureKeyColour) << number;
        SIZE size{};
        ASSERT_TRUE(GetPlacedPictureSize(ctx_, number, &size));
        EXPECT_EQ(size.cx, dib.header->biWidth);
        EXPECT_EQ(size.cy, dib.header->biHeight);
    }
}

// The pictures the sample printer shows: the items of its four picture
// lists (the model's options and the landscape options that share a stored
// value with them) and the page preview's base pages and layers. Each comes
// from the library its number's range names, has the size its list's items or
// the preview has, the key colour at the bottom left and something drawn on it.
class SamplePrinterPictures : public PictureLibraryTest {
protected:
    std::string ModelText() const override {
        return ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
    }
    struct Expected {
        uint16_t number;
        SIZE size;
        std::string from;  // what names it
    };
    // The options of a picture list's rule node and their landscape pairs.
    void AddListPictures(const char* symbol, uint16_t setting, uint16_t list, std::vector<Expected>* out) {
        core::FeatureNode* feature = Feature(symbol);
        ASSERT_NE(feature, nullptr) << symbol;
        const ItemGeometryRow* geometry = FindItemGeometry(list);
        ASSERT_NE(geometry, nullptr) << list;
        const SIZE item{geometry->width, geometry->height};
        std::vector<uint32_t> options;
        choice::ForEachOption(ctx_, feature, [&](const choice::ChoiceOption& o) {
            options.push_back(o.value);
            return true;
        });
        ASSERT_FALSE(options.empty()) << symbol;
        const core::SettingDescriptor* d = D(setting);
        ASSERT_NE(d, nullptr) << setting;
        Set(sid::dmOrientation, 2);
        int turned = 0;
        for (uint32_t option : options) {
            out->push_back({uint16_t(option), item, std::string(symbol)});
            const uint32_t landscape = core::StoredToOptionValue(ctx_, d, core::OptionToStoredValue(ctx_, d, option));
            if (landscape == option) continue;
            out->push_back({uint16_t(landscape), item, std::string(symbol) + " on a landscape page"});
            ++turned;
        }
        Set(sid::dmOrientation, 1);
        EXPECT_GT(turned, 0) << symbol << " has no landscape options";
    }
};

TEST_F(SamplePrinterPictures, EveryPictureLoadsFromItsLibraryAtItsSize) {
    std::vector<Expected> pictures;
    AddListPictures("ZKT_IDC_EDIT_CHOICE_DUPLEX_TYPE", sid::rdmDuplexType, core::cid::kEditChoiceDuplexType, &pictures);
    AddListPictures("ZKT_IDC_EDIT_CHOICE_NUP_TYPE", sid::rdmNUPType, core::cid::kEditChoiceNupType, &pictures);
    AddListPictures("ZKT_IDC_FINISH_CHOICE_STAPLE_TYPE", sid::rdmStapleType, core::cid::kFinishChoiceStapleType,
                    &pictures);
    AddListPictures("ZKT_IDC_FINISH_CHOICE_PUNCH_TYPE", sid::rdmPunchType, core::cid::kFinishChoicePunchType,
                    &pictures);
    if (HasFatalFailure()) return;
    // Duplex 8 options (the three landscape ones among them), 3 turned; pages
    // per sheet 6, 4 turned; staple 5, 5; punch 5, 5.
    EXPECT_EQ(pictures.size(), 11u + 10u + 10u + 10u);
    // The page preview: the pages in colour and in grey for 1, 2 and 4 pages
    // per sheet, and the layers drawn over them (binding edge, staples,
    // punched holes), portrait and landscape.
    const SIZE preview{108, 91};
    const uint16_t previewPictures[] = {
        6001, 6002, 6003, 6004, 6005, 6006, 6013, 6014, 6015, 6016, 6017, 6018,  // pages
        6098, 6099, 6100, 6101, 6102, 6103,                                      // binding edge
        6909, 6910, 6911, 6912, 6116, 6117, 6118, 6119, 6120, 6121,              // staples
        6124, 6125, 6126, 6127, 6128, 6129, 6913, 6914, 6915, 6916, 6917, 6918,  // 2 and 3 holes
        6919, 6920, 6921, 6922, 6923, 6924,                                      // 4 holes
    };
    for (uint16_t n : previewPictures) pictures.push_back({n, preview, "the page preview"});

    HMODULE second = LoadSecondResourceDll(ctx_);
    ASSERT_NE(second, nullptr);
    for (const Expected& e : pictures) {
        SCOPED_TRACE("picture " + std::to_string(e.number) + " of " + e.from);
        const PictureLibrary library = FindPictureLibrary(e.number);
        ASSERT_NE(library, PictureLibrary::kNone);
        HMODULE home = library == PictureLibrary::kSecond ? second : ctx_->resourceModule;
        HMODULE other = library == PictureLibrary::kSecond ? ctx_->resourceModule : second;
        EXPECT_TRUE(Holds(home, e.number));
        EXPECT_FALSE(Holds(other, e.number)) << "also in the library its range does not name";
        PackedDib dib;
        ASSERT_TRUE(LoadPictureResource(ctx_, e.number, &dib));
        EXPECT_EQ(dib.header->biWidth, e.size.cx);
        EXPECT_EQ(dib.header->biHeight, e.size.cy);
        ASSERT_EQ(dib.header->biBitCount, 4);
        ASSERT_EQ(dib.header->biCompression, DWORD(BI_RGB));
        // Bottom-up rows of 4-bit pixels: the first byte's high nibble is the
        // bottom-left pixel, whose colour the engine makes transparent.
        const int keyIndex = dib.bits[0] >> 4;
        const RGBQUAD key = dib.colours[keyIndex];
        EXPECT_EQ(RGB(key.rgbRed, key.rgbGreen, key.rgbBlue), kPictureKeyColour);
        const size_t row = ((size_t(dib.header->biWidth) * 4 + 31) / 32) * 4;
        int drawn = 0;
        for (int y = 0; y < dib.header->biHeight; ++y)
            for (int x = 0; x < dib.header->biWidth; ++x) {
                const BYTE b = dib.bits[row * size_t(y) + size_t(x / 2)];
                drawn += ((x & 1) ? (b & 0x0F) : (b >> 4)) != keyIndex;
            }
        EXPECT_GT(drawn, 20) << "nothing to see";
    }
}

// The colour-table index of pixel (x, y), counted from the top left, of a
// 4-bit picture.
int PixelIndex(const PackedDib& dib, int x, int y) {
    const size_t row = ((size_t(dib.header->biWidth) * 4 + 31) / 32) * 4;
    const BYTE b = dib.bits[row * size_t(dib.header->biHeight - 1 - y) + size_t(x / 2)];
    return (x & 1) ? (b & 0x0F) : (b >> 4);
}

// The page preview's base pictures draw their sheet, outlined in black, at
// the page size the preview tells the stamp module (portrait 50 x 69,
// landscape 68 x 50; two pages per sheet turn it), centred; every mark of a
// layer lies on the sheet of its orientation or at most 4 pixels outside
// its edge.
TEST_F(SamplePrinterPictures, PreviewLayersSitOnTheSheetOfTheirBase) {
    constexpr int kW = 108, kH = 91;
    auto sheetOf = [](int w, int h) { return RECT{(kW - w) / 2, (kH - h) / 2, (kW - w) / 2 + w, (kH - h) / 2 + h}; };
    for (uint16_t number : {6001, 6002, 6003, 6004, 6005, 6006, 6013, 6014, 6015, 6016, 6017, 6018}) {
        SCOPED_TRACE("page " + std::to_string(number));
        int w = 0, h = 0;
        ASSERT_TRUE(GetPagePreviewSize(number, &w, &h));
        PackedDib dib;
        ASSERT_TRUE(LoadPictureResource(ctx_, number, &dib));
        RECT outline{kW, kH, 0, 0};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const RGBQUAD q = dib.colours[PixelIndex(dib, x, y)];
                if (RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) != RGB(0, 0, 0)) continue;
                outline = RECT{std::min<LONG>(outline.left, x), std::min<LONG>(outline.top, y),
                               std::max<LONG>(outline.right, x + 1), std::max<LONG>(outline.bottom, y + 1)};
            }
        const RECT sheet = sheetOf(w, h);
        EXPECT_TRUE(outline.left == sheet.left && outline.top == sheet.top && outline.right == sheet.right &&
                    outline.bottom == sheet.bottom)
            << "outline " << outline.left << "," << outline.top << " - "
                                                 << outline.right << "," << outline.bottom;
    }
    struct Layer {
        uint16_t first, last;  // numbers alternate portrait, landscape
    } const layers[] = {{6098, 6103}, {6909, 6912}, {6116, 6121}, {6124, 6129}, {6913, 6924}};
    for (const Layer& l : layers) {
        for (uint16_t number = l.first; number <= l.last; ++number) {
            SCOPED_TRACE("layer " + std::to_string(number));
            const bool landscape = (number - l.first) % 2 == 1;
            RECT near = landscape ? sheetOf(68, 50) : sheetOf(50, 69);
            InflateRect(&near, 4, 4);
            PackedDib dib;
            ASSERT_TRUE(LoadPictureResource(ctx_, number, &dib));
            const int key = PixelIndex(dib, 0, kH - 1);
            int marks = 0, away = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    if (PixelIndex(dib, x, y) == key) continue;
                    ++marks;
                    away += !(x >= near.left && x < near.right && y >= near.top && y < near.bottom);
                }
            EXPECT_GT(marks, 0);
            EXPECT_EQ(away, 0) << "marks off the sheet";
        }
    }
}

}  // namespace

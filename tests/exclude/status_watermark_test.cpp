// Status items for watermarks: a definition checked field by field and
// stored as the scratch stamp without touching the handle's settings, read
// back, and the selection of the printed watermark.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace core::sid;
using core::PrinterContext;

struct WmRecord {
    uint8_t b[420];
    WmRecord(uint32_t revision, uint32_t kind) {
        std::memset(b, 0, sizeof b);
        Word(0, revision);
        Word(4, kind);
    }
    void Word(size_t at, uint32_t v) { std::memcpy(b + at, &v, 4); }
    uint32_t Word(size_t at) const {
        uint32_t v;
        std::memcpy(&v, b + at, 4);
        return v;
    }
    void Text(size_t at, const char* t) { std::memcpy(b + at, t, std::strlen(t) + 1); }
    std::string TextAt(size_t at) const { return reinterpret_cast<const char*>(b + at); }
};

class WatermarkTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        InstallTrueTypeFamily(u"Arial", u"arial.ttf");
        std::string bmp(64, '\0');
        bmp[0] = 'B';
        bmp[1] = 'M';
        bmp[14] = 40;
        WriteHostFile(Host(u"C:\\Marks\\logo.bmp"), bmp);
        WriteHostFile(Host(u"C:\\Forms\\form.rpo"), "form");
    }
    // Opens P1 with its data folder, as installed.
    int32_t OpenInstalled() {
        const int32_t first = Open("P1", 19);
        MakeDataFolder(vimbar::ContextOfHandle(first));
        Close(first);
        return Open("P1", 19);
    }
    // A text watermark the sample model takes.
    static WmRecord TextMark(uint32_t revision = 1) {
        WmRecord r(revision, 1);
        r.Word(8, 64);  // position
        r.Word(20, 0);  // font style
        r.Word(24, 1);  // effect
        r.Word(28, 0);  // colour
        r.Word(32, 50); // density
        r.Word(36, 72); // points
        r.Word(40, 45); // angle
        r.Text(44, "DRAFT");
        r.Text(77, "Arial");
        return r;
    }
};

// Field by field: what a text or image watermark may hold.
TEST_F(WatermarkTest, DefinitionChecks) {
    const int32_t h = OpenInstalled();
    ASSERT_NE(h, 0);
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        int32_t error;  // 0 accepted
    } const cases[] = {
        {"as_is", 0, 0, 0},          {"position_3", 8, 3, 7},     {"angle_with_position_2", 8, 2, 7},
        {"size_5", 36, 5, 7},        {"size_1000", 36, 1000, 7},  {"size_6", 36, 6, 0},
        {"size_999", 36, 999, 0},    {"angle_360", 40, 360, 7},   {"density_101", 32, 101, 7},
        {"opaque_2", 12, 2, 7},      {"page_2", 16, 2, 7},        {"effect_9", 24, 9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WmRecord r = TextMark();
        if (c.at) r.Word(c.at, c.value);
        EXPECT_EQ(VDLXDrvSetStatus(h, 16, r.b, nullptr, 0), c.error ? -1 : 0);
        if (c.error) {
            EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
        }
    }
    WmRecord empty = TextMark();
    empty.Text(44, "");
    EXPECT_EQ(VDLXDrvSetStatus(h, 16, empty.b, nullptr, 0), -1);
    WmRecord font = TextMark();
    font.Text(77, "Missing Sans");
    EXPECT_EQ(VDLXDrvSetStatus(h, 16, font.b, nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 8);
    // Image watermarks: the scale and the file.
    WmRecord image(1, 2);
    image.Word(8, 1);
    image.Word(36, 29);
    image.Text(109, "C:\\Marks\\logo.bmp");
    EXPECT_EQ(VDLXDrvSetStatus(h, 16, image.b, nullptr, 0), -1);
    image.Word(36, 30);
    EXPECT_EQ(VDLXDrvSetStatus(h, 16, image.b, nullptr, 0), 0);
    image.Text(109, "C:\\Marks\\none.bmp");
    EXPECT_EQ(VDLXDrvSetStatus(h, 16, image.b, nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 10);
    // Pattern watermarks need revision 2 and the interface function bit.
    WmRecord pattern(1, 128);
    EXPECT_EQ(VDLXDrvSetStatus(h, 16, pattern.b, nullptr, 0), -1);
}

// A definition goes to the scratch stamp only: the handle's watermark
// settings stay; the get reads the stamp back.
TEST_F(WatermarkTest, DefinitionIsTheScratchStampOnly) {
    const int32_t h = OpenInstalled();
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    const uint32_t kind = uint32_t(core::GetSettingValue(ctx, rdmWmKind));
    const uint32_t angle = uint32_t(core::GetSettingValue(ctx, wdmWmAngle));
    WmRecord r = TextMark(3);
    std::memset(r.b + 412, 0, 8);
    ASSERT_EQ(VDLXDrvSetStatus(h, 16, r.b, nullptr, 0), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmWmKind), kind);
    EXPECT_EQ(core::GetSettingValue(ctx, wdmWmAngle), angle);

    WmRecord got(0, 0);
    std::memset(got.b, 0x5A, sizeof got.b);
    EXPECT_EQ(VDLXDrvGetStatus(h, 16, nullptr, 3), 420);
    ASSERT_EQ(VDLXDrvGetStatus(h, 16, got.b, 3), 420);
    EXPECT_EQ(got.Word(4), 1u);
    EXPECT_EQ(got.Word(8), 64u);
    EXPECT_EQ(got.Word(24), 1u);
    EXPECT_EQ(got.Word(32), 50u);
    EXPECT_EQ(got.Word(36), 72u);
    EXPECT_EQ(got.Word(40), 45u);
    EXPECT_EQ(got.TextAt(44), "DRAFT");
    EXPECT_EQ(got.TextAt(77), "Arial");
    EXPECT_EQ(got.TextAt(109), "");
    for (size_t at = 372; at < 420; at += 4) EXPECT_EQ(got.Word(at), 0u) << at;
    EXPECT_EQ(core::GetSettingValue(ctx, rdmWmKind), kind) << "the get puts the settings back";
    // A revision-1 get stays within its 372 bytes.
    std::memset(got.b, 0x5A, sizeof got.b);
    ASSERT_EQ(VDLXDrvGetStatus(h, 16, got.b, 1), 372);
    for (size_t i = 372; i < sizeof got.b; ++i) ASSERT_EQ(got.b[i], 0x5A) << i;

    // Selecting the scratch stamp prints it.
    uint32_t select[8] = {1, 256, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(VDLXDrvSetStatus(h, 17, select, nullptr, 0), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmWmID), 256u);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmFuncSelectWaterMark), 1u);
    uint32_t sel[8] = {};
    EXPECT_EQ(VDLXDrvGetStatus(h, 17, sel, 0), 32);
    EXPECT_EQ(sel[1], 256u);
    EXPECT_EQ(sel[7], 1u);
}

// Stored stamps are selected by their number in capability 32's list.
TEST_F(WatermarkTest, SelectStoredStamp) {
    const int32_t h = OpenInstalled();
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    {
        vimbar::CallPrinter printer(ctx, 0);
        for (int i = 1; i <= 3; ++i) ASSERT_TRUE(core::SaveStamp(ctx, i));
        ASSERT_TRUE(core::SetStampCount(ctx, 3));
    }
    uint32_t select[8] = {1, 3, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(VDLXDrvSetStatus(h, 17, select, nullptr, 0), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmWmID), 2u);
    uint32_t sel[8] = {};
    EXPECT_EQ(VDLXDrvGetStatus(h, 17, sel, 0), 32);
    EXPECT_EQ(sel[1], 3u);
    select[1] = 4;
    EXPECT_EQ(VDLXDrvSetStatus(h, 17, select, nullptr, 0), -1);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmWmID), 2u);
    // Off: only the switch.
    select[7] = 0;
    ASSERT_EQ(VDLXDrvSetStatus(h, 17, select, nullptr, 0), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmFuncSelectWaterMark), 0u);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmWmID), 2u);
}

}  // namespace

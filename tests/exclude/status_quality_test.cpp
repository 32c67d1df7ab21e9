// Status items for colour and quality adjustment: the per-object contrast,
// the colour-balance record, the quality macros, toner save, the
// colour-matching group and the rows without procedures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/status_procs.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace core::sid;
using core::PrinterContext;

using Record32 = apitest::StatusRecord<32>;

class QualityItemsTest : public ApiTest {
protected:
    void ContrastModel() {
        ExtendModel("*OpenUI *ZKT_IDC_USER_QUALITY_EDIT_CONTRAST: Numeric\n*NumericValue: \"0 0 -10 10\"\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE: Boolean\n"
                    "*DefaultZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE_MODE: False\n*CloseUI\n");
    }
    static uint32_t Get(PrinterContext* ctx, uint16_t s) { return uint32_t(core::GetSettingValue(ctx, s)); }
};

// Per-object adjustment: with adjust mode 1 and the image kind, a contrast
// set is written into the image variant; the main setting keeps its value.
TEST_F(QualityItemsTest, ContrastGoesToTheObjectVariant) {
    ContrastModel();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    core::SetSettingValue(ctx, rdmAdjustMode, 1);
    core::SetSettingValue(ctx, rdmAdjustObject, 2);
    core::SetSettingValue(ctx, rdmContrast, uint32_t(-3));
    Record32 r;
    r.Short(8, 5);
    ASSERT_EQ(vimbar::SetAdjustValueStatus(ctx, 41, r.p(), nullptr, 0), 1);
    EXPECT_EQ(Get(ctx, wdmContrastImage), 5u);
    EXPECT_EQ(int32_t(Get(ctx, rdmContrast)), -3);
    EXPECT_EQ(vimbar::CheckAdjustValueStatus(ctx, 41, r.p(), nullptr, 0), 1);
    Record32 got;
    ASSERT_EQ(vimbar::GetAdjustValueStatus(ctx, 41, got.p(), 1), 32);
    EXPECT_EQ(got.Short(8), -3);
    EXPECT_EQ(got.Short(14), 5);
    // The value is tested against the main setting's range, also for a variant.
    r.Short(8, 11);
    EXPECT_EQ(vimbar::SetAdjustValueStatus(ctx, 41, r.p(), nullptr, 0), -1);
    // Without per-object adjustment the main setting takes the value.
    core::SetSettingValue(ctx, rdmAdjustMode, 0);
    r.Short(8, -7);
    ASSERT_EQ(vimbar::SetAdjustValueStatus(ctx, 41, r.p(), nullptr, 0), 1);
    EXPECT_EQ(int32_t(Get(ctx, rdmContrast)), -7);
    EXPECT_EQ(Get(ctx, wdmContrastImage), 5u);
}

// The colour-balance record: red, green, blue of the main settings at 8-12,
// then of the text (14-18), line (20-24) and image (26-30) variants.
TEST_F(QualityItemsTest, ColourBalanceRecordLayout) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    const uint16_t settings[] = {rdmColorBalanceR,      rdmColorBalanceG,      rdmColorBalanceB,
                                 wdmColorBalanceRText,  wdmColorBalanceGText,  wdmColorBalanceBText,
                                 wdmColorBalanceRLine,  wdmColorBalanceGLine,  wdmColorBalanceBLine,
                                 wdmColorBalanceRImage, wdmColorBalanceGImage, wdmColorBalanceBImage};
    for (size_t i = 0; i < 12; ++i) core::SetSettingValue(ctx, settings[i], uint32_t(int32_t(i) - 6));
    Record32 got;
    ASSERT_EQ(vimbar::GetColorBalanceStatus(ctx, 43, got.p(), 1), 32);
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(got.Short(8 + 2 * i), int16_t(int(i) - 6)) << i;
    // Not in the model: refused, nothing written.
    Record32 r;
    r.Short(8, 1);
    EXPECT_EQ(vimbar::SetColorBalanceStatus(ctx, 43, r.p(), nullptr, 0), -1);
    EXPECT_EQ(int32_t(Get(ctx, rdmColorBalanceR)), -6);
}

// With the use-user-macro flag 0, item 262 switches the user macro off and
// writes the print macro the sample offers; the balance macros, not
// offered, are left alone.
TEST_F(QualityItemsTest, QualityMacroFlagZero) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    const int32_t n = vimbar::CapsProcOf(ctx, 266, nullptr);
    ASSERT_GT(n, 1) << "the sample offers print macros";
    ASSERT_LE(vimbar::CapsProcOf(ctx, 268, nullptr), 0);
    std::vector<uint32_t> macros(size_t(n), 0);
    ASSERT_EQ(vimbar::CapsProcOf(ctx, 266, macros.data()), n);
    core::SetSettingValue(ctx, rdmUseUserMacro, 1);
    core::SetSettingValue(ctx, rdmBalanceMacro, 4);
    Record32 r;
    r.Word(4, macros[1]);
    r.Word(8, 9);
    ASSERT_EQ(vimbar::SetQualityMacroStatus(ctx, 262, r.p(), nullptr, 0), 1);
    EXPECT_EQ(Get(ctx, rdmUseUserMacro), 0u);
    EXPECT_EQ(Get(ctx, rdmPrintMacro), macros[1]);
    EXPECT_EQ(Get(ctx, rdmBalanceMacro), 4u);
    EXPECT_EQ(vimbar::CheckQualityMacroStatus(ctx, 262, r.p(), nullptr, 0), 1);
    Record32 got;
    ASSERT_EQ(vimbar::GetQualityMacroStatus(ctx, 262, got.p(), 1), 32);
    EXPECT_EQ(got.Word(4), macros[1]);
    EXPECT_EQ(got.Word(8), 4u);
    EXPECT_EQ(got.Word(28), 0u);
    // A print macro the model does not offer, and a user macro it does not
    // offer, are refused.
    r.Word(4, 0xFFFF);
    EXPECT_EQ(vimbar::SetQualityMacroStatus(ctx, 262, r.p(), nullptr, 0), -1);
    r.Word(28, 1);
    r.Word(12, 33);
    EXPECT_EQ(vimbar::SetQualityMacroStatus(ctx, 262, r.p(), nullptr, 0), -1);
}

// Toner save is refused while its switch is on no page; nothing changes.
TEST_F(QualityItemsTest, TonerSaveNeedsItsPage) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    ASSERT_EQ(vimbar::CapsTonerSavePage(ctx, 274, nullptr), 0);
    core::SetSettingValue(ctx, rdmFuncSelectTonerSave, 1);
    const uint32_t before = Get(ctx, rdmTonerSave);
    for (uint32_t on : {0u, 1u}) {
        Record32 r;
        r.Word(28, on);
        r.Word(4, before);
        EXPECT_EQ(vimbar::SetTonerSaveStatus(ctx, 264, r.p(), nullptr, 0), -1) << on;
        EXPECT_EQ(Get(ctx, rdmFuncSelectTonerSave), 1u);
    }
    Record32 got;
    ASSERT_EQ(vimbar::GetTonerSaveStatus(ctx, 264, got.p(), 1), 32);
    EXPECT_EQ(got.Word(4), before);
    EXPECT_EQ(got.Word(28), 1u);
}

// The colour-matching items need their capability; the get of an item
// without it answers -1 and the dispatcher reports 100.
TEST_F(QualityItemsTest, ColourMatchingNeedsItsCapability) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (uint32_t item : {265u, 266u, 267u, 269u}) {
        uint8_t r[32] = {1};
        EXPECT_EQ(VDLXDrvGetStatus(h, item, r, 0), -1) << item;
        EXPECT_EQ(VDLXDrvGetLastError(h), 100) << item;
        EXPECT_EQ(VDLXDrvSetStatus(h, item, r, nullptr, 0), -1) << item;
        EXPECT_EQ(VDLXDrvGetLastError(h), 7) << item;
    }
}

// Rows without procedures: 44 is not supported (error 2), 258-261 have no
// set procedure (error 100); the macro settings change only through 262.
TEST_F(QualityItemsTest, RowsWithoutProcedures) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    struct Case {
        uint32_t item;
        int32_t error;
    } const cases[] = {{44, 2}, {258, 100}, {259, 100}, {260, 100}, {261, 100}};
    for (const Case& c : cases) {
        uint8_t r[32] = {1, 0, 0, 0, 1};
        EXPECT_EQ(VDLXDrvSetStatus(h, c.item, r, nullptr, 0), -1) << c.item;
        EXPECT_EQ(VDLXDrvGetLastError(h), c.error) << c.item;
        EXPECT_EQ(VDLXDrvGetStatus(h, c.item, r, 0), -1) << c.item;
    }
}

}  // namespace

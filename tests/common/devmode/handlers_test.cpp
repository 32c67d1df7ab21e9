// Per-setting handlers: the table's shape and the two modes of the pass on a
// context without a model, where a setting counts as undescribed once its
// descriptor's symbol number is cleared (settings with a symbol but no
// feature get no handler).
#include <gtest/gtest.h>

#include <set>

#include "common/context/hooks.h"
#include "common/devmode/handlers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

// The table ends at the first row whose id is 0, so `rows` counts the entries before that
// terminator and `handlers` those whose handler pointer is set.
TEST(DevmodeHandlers, TableShape) {
    const SettingHandlerRow* t = GetSettingHandlerTable();
    int rows = 0, handlers = 0;
    std::set<SettingHandler> kinds;
    for (; t[rows].id != 0; ++rows) {
        if (t[rows].handler) ++handlers;
    }
    EXPECT_EQ(rows, 614);
    EXPECT_EQ(handlers, 163);
    EXPECT_EQ(t[0].id, 35u);
    // Rows 0 to 580 hold ids 35 to 615, which is 580 steps for 580 rows, and rows 582 to 613 hold
    // 679 to 710, which is 31 for 31. So the ids run without a gap in both stretches, and 647
    // stands alone between them.
    EXPECT_EQ(t[580].id, 615u);
    EXPECT_EQ(t[581].id, 647u);
    EXPECT_EQ(t[582].id, 679u);
    EXPECT_EQ(t[613].id, 710u);
    // Each adjacent pair must strictly ascend, which rules out duplicate ids. The assertion stops
    // at the first pair out of order and reports its index.
    for (int i = 1; i < rows; ++i) ASSERT_LT(t[i - 1].id, t[i].id) << i;
    // 616 and 648 fall into the gaps after 615 and 647, and 34 lies below the first id, so each
    // lookup gives null rather than a neighbouring row.
    EXPECT_EQ(FindSettingHandlerRow(616), nullptr);
    EXPECT_EQ(FindSettingHandlerRow(648), nullptr);
    EXPECT_EQ(FindSettingHandlerRow(34), nullptr);
    // A row can exist with a null handler, which differs from having no row at all.
    ASSERT_NE(FindSettingHandlerRow(647), nullptr);
    EXPECT_EQ(FindSettingHandlerRow(647)->handler, nullptr);
    // Parameters worked out from the family lists.
    struct {
        uint16_t id;
        uint32_t parameter;
        bool handler;
    } rowsToCheck[] = {{61, 1, true},   {60, 0, true},   {147, 8, true},   {217, 64, true},   {137, 257, true},
                       {178, 18, true}, {179, 32, true}, {201, 255, true}, {611, 1027, true}, {693, 5, true},
                       {527, 100, true}, {89, 100, true}, {116, 10, true}, {401, 5, true},   {123, 7, true},
                       {521, 0, false}, {524, 0, false}, {601, 0, false}, {710, 0, false}, {118, 0, true}};
    // Every id listed here has a row. The ones expected without a handler also carry parameter 0.
    for (auto& r : rowsToCheck) {
        const SettingHandlerRow* row = FindSettingHandlerRow(r.id);
        ASSERT_NE(row, nullptr) << r.id;
        EXPECT_EQ(row->parameter, r.parameter) << r.id;
        EXPECT_EQ(row->handler != nullptr, r.handler) << r.id;
    }
}

class DevmodeHandlersTest : public coretest::SettingsContextTest {
protected:
    // A failed ASSERT in this void helper returns only from the helper, so the calling test goes
    // on with the remaining ids left described.
    void Undescribe(std::initializer_list<uint16_t> ids) {
        for (uint16_t id : ids) {
            SettingDescriptor* d = FindContextSetting(ctx_, id);
            ASSERT_NE(d, nullptr) << id;
            d->symbol = 0;
        }
    }
    // Both helpers pass the value through uint32_t, so a negative int32_t keeps its bit pattern;
    // for example -1 round-trips as -1.
    void Set(uint16_t id, int32_t v) { SetSettingValue(ctx_, id, SettingWord(uint32_t(v))); }
    int32_t Get(uint16_t id) { return int32_t(uint32_t(GetSettingValue(ctx_, id))); }
};

TEST_F(DevmodeHandlersTest, ScaleInBothModes) {
    Undescribe({sid::rdmScaleH});
    Set(sid::rdmScaleH, 0);
    ApplyHandlerDefaults(ctx_, kHandlerWriteDefaults);
    EXPECT_EQ(Get(sid::rdmScaleH), 100);
    struct {
        int32_t merged, after;
    } cases[] = {{250, 250}, {20, 20}, {400, 400}, {500, 100}, {19, 100}};
    for (auto& c : cases) {
        Set(sid::rdmScaleH, c.merged);
        ApplyHandlerDefaults(ctx_, kHandlerKeepAcceptable);
        EXPECT_EQ(Get(sid::rdmScaleH), c.after) << c.merged;
    }
    Set(sid::rdmScaleH, 250);
    ApplyHandlerDefaults(ctx_, kHandlerWriteDefaults);
    EXPECT_EQ(Get(sid::rdmScaleH), 100) << "mode 1 always writes";
}

// Neither setting is undescribed here, so both keep their symbols and the pass leaves them alone.
// The 500 survives, even though the same value is replaced once rdmScaleH is undescribed.
TEST_F(DevmodeHandlersTest, SettingWithSymbolButNoFeatureIsLeftAlone) {
    Set(sid::rdmScaleH, 500);
    Set(sid::rdmRotationMode, 7);
    ApplyHandlerDefaults(ctx_, kHandlerKeepAcceptable);
    EXPECT_EQ(Get(sid::rdmScaleH), 500);
    EXPECT_EQ(Get(sid::rdmRotationMode), 7);
}

TEST_F(DevmodeHandlersTest, ListKeepAndWriteParameter) {
    Undescribe({sid::rdmOutputTrayID, sid::rdmRotationMode, sid::rdmNupLayout, sid::rdmLocaleID});
    struct {
        uint16_t id;
        int32_t merged;
        int mode;
        int32_t after;
    } cases[] = {
        {sid::rdmOutputTrayID, 129, 2, 129}, {sid::rdmOutputTrayID, 60, 2, 0}, {sid::rdmOutputTrayID, 52, 2, 52},
        {sid::rdmOutputTrayID, 129, 1, 0},   {sid::rdmRotationMode, 7, 1, 1},  {sid::rdmRotationMode, 7, 2, 1},
        {sid::rdmNupLayout, 0, 1, 3},        {sid::rdmNupLayout, 1, 2, 3},     {sid::rdmLocaleID, 77, 2, 77},
        {sid::rdmLocaleID, 78, 1, 78},
    };
    // The mode is passed as a raw number, 1 or 2. Mode 2 keeps tray 129 and 52 but turns 60 into
    // 0, while mode 1 writes 0 even over 129. The locale id stays as set in both modes.
    for (auto& c : cases) {
        Set(c.id, c.merged);
        ApplyHandlerDefaults(ctx_, c.mode);
        EXPECT_EQ(Get(c.id), c.after) << c.id << " " << c.merged << " mode " << c.mode;
    }
}

// A listed print quality (1200) is copied into both resolutions, and an unlisted one (333) gives
// 600.
TEST_F(DevmodeHandlersTest, DstResolutionFollowsPrintQuality) {
    Undescribe({sid::rdmDstResolutionW, sid::rdmDstResolutionH, sid::dmPrintQuality});
    Set(sid::dmPrintQuality, 1200);
    ApplyHandlerDefaults(ctx_, kHandlerWriteDefaults);
    EXPECT_EQ(Get(sid::rdmDstResolutionW), 1200);
    EXPECT_EQ(Get(sid::rdmDstResolutionH), 1200);
    Set(sid::dmPrintQuality, 333);
    ApplyHandlerDefaults(ctx_, kHandlerWriteDefaults);
    EXPECT_EQ(Get(sid::rdmDstResolutionW), 600);
    EXPECT_EQ(Get(sid::rdmDstResolutionH), 600);
    // Mode 2 keeps a listed resolution whatever the print quality says.
    Set(sid::rdmDstResolutionW, 2400);
    ApplyHandlerDefaults(ctx_, kHandlerKeepAcceptable);
    EXPECT_EQ(Get(sid::rdmDstResolutionW), 2400);
    Set(sid::rdmDstResolutionW, 500);
    ApplyHandlerDefaults(ctx_, kHandlerKeepAcceptable);
    EXPECT_EQ(Get(sid::rdmDstResolutionW), 600);
}

TEST_F(DevmodeHandlersTest, SpecialsAndDefaultsSlots) {
    Undescribe({sid::rdmMachineID, sid::rdmPresetNo, sid::rdmOutPaperSize, sid::rdmLanguageID, sid::rdmDspUnit,
                sid::rdmVDLXVer, 144, sid::rdmMarginOdd, sid::rdmDstResolutionW, sid::rdmUIModeChange});
    // Only the low byte of the default is compared, and XOR with 1 makes the value set on the next
    // line certainly differ from it.
    const int32_t modelClass = int32_t(DefaultNumber(ctx_, kDefModelClass) & 0xFF);
    Set(sid::rdmMachineID, modelClass ^ 1);
    Set(sid::rdmPresetNo, 100);
    Set(sid::rdmOutPaperSize, 1024);
    Set(sid::rdmLanguageID, 250);
    Set(sid::rdmDspUnit, 5);
    Set(sid::rdmUIModeChange, 0);
    Set(sid::rdmDstResolutionW, 600);
    // 50.0 mm at 600 dpi: 1181 dots (the even 1200-dpi count 2362 halved); 1182 is over.
    Set(sid::rdmMarginOdd, 1182);
    // Mode 2 restores the machine id and takes the language, display unit and version from the
    // defaults. It keeps the preset number, output size and UI-mode value, and zeroes the margin
    // that is over the limit.
    ApplyHandlerDefaults(ctx_, kHandlerKeepAcceptable);
    EXPECT_EQ(Get(sid::rdmMachineID), modelClass);
    EXPECT_EQ(Get(sid::rdmPresetNo), 100);
    EXPECT_EQ(Get(sid::rdmOutPaperSize), 1024);
    EXPECT_EQ(Get(sid::rdmLanguageID), int32_t(DefaultNumber(ctx_, kDefLanguageId)));
    EXPECT_EQ(Get(sid::rdmDspUnit), int32_t(DefaultNumber(ctx_, kDefDspUnit)));
    EXPECT_EQ(Get(sid::rdmUIModeChange), 0);
    EXPECT_EQ(Get(sid::rdmVDLXVer), int32_t(DefaultNumber(ctx_, kDefControlValue)));
    EXPECT_EQ(Get(144), 1) << "a bit setting is set by its mask";
    EXPECT_EQ(Get(sid::rdmMarginOdd), 0);
    Set(sid::rdmMarginOdd, 1181);
    // Here 600 is not kept as an output paper size and comes back as 1024, the value the first
    // pass had left in place.
    Set(sid::rdmOutPaperSize, 600);
    ApplyHandlerDefaults(ctx_, kHandlerKeepAcceptable);
    EXPECT_EQ(Get(sid::rdmMarginOdd), 1181);
    EXPECT_EQ(Get(sid::rdmOutPaperSize), 1024);
    Set(sid::rdmMachineID, modelClass);
    // With the machine id now matching, mode 1 writes the defaults that mode 2 left alone: the
    // preset number goes from 100 to 0 and the UI mode from 0 to 1.
    ApplyHandlerDefaults(ctx_, kHandlerWriteDefaults);
    EXPECT_EQ(Get(sid::rdmPresetNo), 0);
    EXPECT_EQ(Get(sid::rdmUIModeChange), 1);
}

TEST_F(DevmodeHandlersTest, SettingsWithoutRowsAreUntouched) {
    // Neither id has a row, since 620 lies between 615 and 647 and 648 was shown missing above.
    // Clearing the change marks first means any write by the pass would show.
    Undescribe({620, 648});
    // Both are bits of function words: 1 stays 1 and no change mark appears.
    Set(620, 1);
    Set(648, 1);
    FindContextSetting(ctx_, 620)->flags &= ~kFlagChangeMark;
    FindContextSetting(ctx_, 648)->flags &= ~kFlagChangeMark;
    ApplyHandlerDefaults(ctx_, kHandlerWriteDefaults);
    EXPECT_EQ(Get(620), 1);
    EXPECT_EQ(Get(648), 1);
    EXPECT_EQ(FindContextSetting(ctx_, 620)->flags & kFlagChangeMark, 0u);
    EXPECT_EQ(FindContextSetting(ctx_, 648)->flags & kFlagChangeMark, 0u);
    // A null context is rejected with 0.
    EXPECT_EQ(ApplyHandlerDefaults(nullptr, 1), 0);
}

}  // namespace

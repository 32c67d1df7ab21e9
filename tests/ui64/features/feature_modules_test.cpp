// The module's table of feature modules: its rows and procedures, its
// installation as the core's hook, and action codes that reach one row only.
#include <gtest/gtest.h>

#include <vector>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/rulemods/chapter_module.h"
#include "common/rulemods/cmm_module.h"
#include "common/rulemods/free_size_module.h"
#include "common/rulemods/limitation_lock_module.h"
#include "common/rulemods/print_type_module.h"
#include "common/rulemods/stamp_module.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/features/chapter_module.h"
#include "ui64/features/cmm_module.h"
#include "ui64/features/feature_modules.h"
#include "ui64/features/free_size_module.h"
#include "ui64/features/limitation_lock_module.h"
#include "ui64/features/option_module.h"
#include "ui64/features/preset_module.h"
#include "ui64/features/print_type_module.h"
#include "ui64/features/stamp_module.h"

namespace {

using core::FeatureModuleEntry;

TEST(FeatureModuleTable, TenRowsWithTheirRulesProcedures) {
    int32_t count = 0;
    // Rows are addressed by their 1-based row constants minus one. Only the chapter row asks for a
    // private block (8 bytes). The static table holds no block in any row.
    const FeatureModuleEntry* rows = ui::UiFeatureModuleTable(&count);
    ASSERT_EQ(count, 10);
    struct Row {
        int row;
        int64_t privateSize;
        core::ModuleActionProc action;
        core::ModuleEventProc event;
    } const expected[] = {
        {ui::kPresetModuleRow, 0, core::EmptyModuleAction, ui::PresetModuleEvent},
        {ui::kStampModuleRow, 0, core::StampRulesAction, ui::StampModuleEvent},
        {ui::kQualityModuleRow, 0, ui::QualityModuleAction, core::CmmRulesEvent},
        {ui::kFreeSizeModuleRow, 0, ui::FreeSizeModuleAction, core::FreeSizeRulesEvent},
        {ui::kChapterModuleRow, 8, ui::ChapterModuleAction, ui::ChapterModuleEvent},
        {ui::kOptionModuleRow, 0, core::EmptyModuleAction, core::EmptyModuleEvent},
        {ui::kTrueTypeModuleRow, 0, core::EmptyModuleAction, core::TrueTypeModuleEvent},
        {ui::kStatusModuleRow, 0, core::EmptyModuleAction, core::EmptyModuleEvent},
        {ui::kLimitationModuleRow, 0, ui::LimitationModuleAction, ui::LimitationModuleEvent},
        {ui::kPrintTypeModuleRow, 0, ui::PrintTypeModuleAction, ui::PrintTypeModuleEvent},
    };
    for (const Row& r : expected) {
        const FeatureModuleEntry& row = rows[r.row - 1];
        EXPECT_EQ(row.privateSize, r.privateSize) << "row " << r.row;
        EXPECT_EQ(row.privateBlock, nullptr) << "row " << r.row;
        EXPECT_EQ(row.actionProc, r.action) << "row " << r.row;
        EXPECT_EQ(row.eventProc, r.event) << "row " << r.row;
        // No slot is empty: every broadcast reaches every row.
        EXPECT_NE(row.messageProc, nullptr) << "row " << r.row;
    }
    // Three rows carry their own message procedures. The other rows' message slots are checked
    // only for being non-null.
    EXPECT_EQ(rows[ui::kPresetModuleRow - 1].messageProc, ui::PresetModuleMessage);
    EXPECT_EQ(rows[ui::kLimitationModuleRow - 1].messageProc, ui::LimitationModuleMessage);
    EXPECT_EQ(rows[ui::kOptionModuleRow - 1].messageProc, ui::OptionModuleMessage);
}

class FeatureModulesOfContext : public ui64test::UiModulePrinter {};

TEST_F(FeatureModulesOfContext, EveryContextGetsTheTableWithThePrivateBlock) {
    int32_t count = 0;
    // The core's hook returns the very table pointer the module builds, and the count comes out as
    // 10.
    EXPECT_EQ(core::GetFeatureModuleTable(&count), ui::UiFeatureModuleTable(nullptr));
    EXPECT_EQ(count, 10);
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    core::FeatureModuleList* list = ctx->workArea->moduleList;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 10);
    // Each context gets its own list, where only the chapter row has a block allocated, from its
    // private size of 8.
    for (int i = 0; i < list->count; ++i) {
        if (i == ui::kChapterModuleRow - 1)
            EXPECT_NE(list->rows[i].privateBlock, nullptr);
        else
            EXPECT_EQ(list->rows[i].privateBlock, nullptr) << "row " << i + 1;
    }
}

TEST_F(FeatureModulesOfContext, ActionCodesBelongToOneRowOnly) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    core::FeatureModuleList* list = ctx->workArea->moduleList;
    ASSERT_NE(list, nullptr);
    // A code of one row is answered 0 by every other row, so the broadcast
    // can only stop at its owner.
    struct Code {
        uint16_t code;
        int owner;
    } const codes[] = {
        {327, 2},   {100, 3},   {112, 3},   {124, 3},   {308, 3},   {310, 3}, {311, 3}, {325, 3},
        {200, 4},   {205, 4},   {300, 5},   {303, 5},   {307, 5},   {312, 9}, {318, 9}, {323, 9},
        {326, 9},   {328, 9},   {10000, 9}, {11993, 9}, {250, 10},  {324, 10}, {329, 10}, {331, 10},
        {901, 10},
    };
    // Each owner's code is sent to every other row's action procedure directly, with that row's
    // own block, and must be answered 0. Otherwise a broadcast could be claimed before it reaches
    // its owner.
    for (const Code& c : codes)
        for (int row = 1; row <= list->count; ++row) {
            if (row == c.owner) continue;
            const FeatureModuleEntry& r = list->rows[row - 1];
            EXPECT_EQ(r.actionProc(ctx, c.code, r.privateBlock), 0) << "code " << c.code << " row " << row;
        }
    // Codes of nobody, the engine's own refresh requests among them.
    for (uint16_t code : {1, 2, 3, 4, 99, 125, 206, 313, 332, 902, 9999, 11994})
        EXPECT_EQ(core::DispatchModuleAction(ctx, code), 0) << "code " << code;
}

}  // namespace

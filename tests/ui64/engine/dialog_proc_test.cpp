// The window-free parts of the dialog procedure and the sub-dialog launcher:
// change marks, the file-dialog page kinds, the conflict marker at a close,
// the pages of a nested sheet and the launcher's early answers.
#include <gtest/gtest.h>

#include <vector>

#include "common/settings/setting_ids.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "tests/support/engine_context.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/sub_dialog.h"
#include "ui64/sheet_hosting.h"

namespace {

using core::PageDescriptor;
namespace sid = core::sid;

// Builds an engine context over a seven-row page table owned by the fixture, so the table and rows
// outlive every use of ctx_. TearDown frees the context.
class EngineContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // count is the number of rows in rows_, here 7.
        table_.count = int16_t(sizeof rows_ / sizeof rows_[0]);
        table_.items = rows_;
        ctx_ = enginetest::MakeEngineContext(&table_);
    }
    void TearDown() override { enginetest::FreeEngineContext(ctx_); }

    // Document pages 1001 and 1002, a device page, a page of both sheets, the
    // nested sheet pages 1031 and 1033 (flag 0x20) and a tab group 0x40 page.
    PageDescriptor rows_[7] = {
        {1001, 0, 0x1, "A", 0, nullptr, 0, 0},      {1002, 0, 0x1, "B", 0, nullptr, 0, 0},
        {1010, 0, 0x2, "C", 0, nullptr, 0, 0},      {1012, 0, 0x3, "D", 0, nullptr, 0, 0},
        {1031, 0, 0x20, "E", 0, nullptr, 0, 0},     {1033, 0, 0x20 | 0x40, "F", 0, nullptr, 0, 0},
        {1040, 0, 0x40, "G", 0, nullptr, 0, 0},
    };
    core::PageTable table_{};
    core::PrinterContext* ctx_ = nullptr;
};

// SetSettingValue leaves a change mark that AnySettingChanged reports. ClearChangeMarks removes
// the marks but not the values.
TEST_F(EngineContextTest, ChangeMarksAreSeenAndCleared) {
    EXPECT_EQ(ui::AnySettingChanged(ctx_), 0);
    ASSERT_EQ(core::SetSettingValue(ctx_, sid::dmColor, 2), 1);
    EXPECT_EQ(ui::AnySettingChanged(ctx_), 1);
    ui::ClearChangeMarks(ctx_);
    EXPECT_EQ(ui::AnySettingChanged(ctx_), 0);
    // The value stays; only the mark goes.
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmColor), 2u);
}

// The check does not look at a single bit only: setting 0x2 by hand on row 5 also counts as a
// change, and ClearChangeMarks removes it.
TEST_F(EngineContextTest, EitherMarkBitCounts) {
    ctx_->settingTable->items[5].flags |= 0x2;
    EXPECT_EQ(ui::AnySettingChanged(ctx_), 1);
    ui::ClearChangeMarks(ctx_);
    EXPECT_EQ(ctx_->settingTable->items[5].flags & core::kFlagChangeMark, 0u);
}

// A null context, or one with no setting table, reads as unchanged, and clearing with a null
// context does nothing.
TEST(ChangeMarks, NoContextOrTable) {
    EXPECT_EQ(ui::AnySettingChanged(nullptr), 0);
    ui::ClearChangeMarks(nullptr);
    core::PrinterContext bare{};
    EXPECT_EQ(ui::AnySettingChanged(&bare), 0);
}

// Any one of the bits 0x100 to 0x2000, or 0x8000, marks a file-dialog page, even when combined
// with 0x4000. The bits 0x4000, 0x20 or 0x1 alone do not, and a null page gives 0.
TEST(FileDialogPages, FlagKinds) {
    struct Case {
        uint16_t flags;
        int expected;
    } cases[] = {{0x100, 1}, {0x200, 1}, {0x400, 1}, {0x800, 1}, {0x1000, 1}, {0x2000, 1}, {0x8000, 1},
                 {0x4000, 0}, {0x20, 0},  {0x1, 0},   {0x4000 | 0x100, 1}};
    for (const Case& c : cases) {
        PageDescriptor page{1, 0, c.flags, "X", 0, nullptr, 0, 0};
        EXPECT_EQ(ui::IsFileDialogPage(&page), c.expected) << std::hex << c.flags;
    }
    EXPECT_EQ(ui::IsFileDialogPage(nullptr), 0);
}

// The marker is the pair ruleDialogInProgress and ruleDialogNode. Both are cleared by the OK,
// Cancel, Yes, No and Close commands, by notification codes -202 and -203, or by force 1 with any
// message. Help, other command ids, code -200 and an unforced paint leave both in place.
TEST_F(EngineContextTest, ConflictMarkerClearedByTheClosingMessages) {
    // Only its address is used, as a non-null node.
    static int node;
    struct Case {
        UINT message;
        WPARAM wParam;
        int code;  // notification code for WM_NOTIFY
        int force;
        bool cleared;
    } cases[] = {
        {WM_COMMAND, IDOK, 0, 0, true},      {WM_COMMAND, IDCANCEL, 0, 0, true}, {WM_COMMAND, IDYES, 0, 0, true},
        {WM_COMMAND, IDNO, 0, 0, true},      {WM_COMMAND, IDCLOSE, 0, 0, true},  {WM_COMMAND, IDHELP, 0, 0, false},
        {WM_COMMAND, 2001, 0, 0, false},     {WM_NOTIFY, 0, -202, 0, true},      {WM_NOTIFY, 0, -203, 0, true},
        {WM_NOTIFY, 0, -200, 0, false},      {WM_PAINT, 0, 0, 0, false},         {WM_PAINT, 0, 0, 1, true},
    };
    ui::EngineState* state = ui::EngineStateOf(ctx_);
    for (const Case& c : cases) {
        // Both fields are set again before every case, so each case is judged on its own.
        state->ruleDialogInProgress = 1;
        state->ruleDialogNode = &node;
        NMHDR header{};
        header.code = UINT(c.code);
        // lParam points at an NMHDR only for WM_NOTIFY, the one message whose code is read.
        ui::ClearConflictOnClose(ctx_, c.message, c.wParam, c.message == WM_NOTIFY ? LPARAM(&header) : 0, c.force);
        EXPECT_EQ(state->ruleDialogInProgress == 0, c.cleared) << c.message << " " << c.wParam << " " << c.code;
        EXPECT_EQ(state->ruleDialogNode == nullptr, c.cleared);
    }
    // A null context with force set must return without touching anything.
    ui::ClearConflictOnClose(nullptr, WM_COMMAND, IDOK, 0, 1);
}

// Rows with the mask bit set are collected as table positions in order: 0x20 picks rows 4 and 5,
// and 0x40 picks rows 5 and 6, since 1033 has both bits. The start is the asked page's index
// within positions, which is 1 for both 1033 and 1040.
TEST_F(EngineContextTest, NestedSheetPagesByTabMask) {
    int positions[7];
    int start = -1;
    // The 0x20 group in table order; the asked page's position is the start.
    ASSERT_EQ(ui::CollectNestedSheetPages(ctx_, 0x20, 1033, positions, 7, &start), 2);
    EXPECT_EQ(positions[0], 4);
    EXPECT_EQ(positions[1], 5);
    EXPECT_EQ(start, 1);
    ASSERT_EQ(ui::CollectNestedSheetPages(ctx_, 0x40, 1040, positions, 7, &start), 2);
    EXPECT_EQ(positions[0], 5);
    EXPECT_EQ(positions[1], 6);
    EXPECT_EQ(start, 1);
}

// 1001 is not in the 0x40 group, so start is 0, the first collected page.
TEST_F(EngineContextTest, NestedSheetStartsAtItsFirstPageWhenTheAskedPageIsLeftOut) {
    int positions[7];
    int start = -1;
    ASSERT_EQ(ui::CollectNestedSheetPages(ctx_, 0x40, 1001, positions, 7, &start), 2);
    EXPECT_EQ(start, 0);
}

// With capacity 1, only row 4 is stored and 1 is returned. 1033 was never stored, so start is 0,
// and a null context collects nothing.
TEST_F(EngineContextTest, NestedSheetPagesKeepWithinCapacity) {
    int positions[1];
    int start = -1;
    EXPECT_EQ(ui::CollectNestedSheetPages(ctx_, 0x20, 1033, positions, 1, &start), 1);
    EXPECT_EQ(positions[0], 4);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(ui::CollectNestedSheetPages(nullptr, 0x20, 1033, positions, 1, &start), 0);
}

// These rows carry no symbol, so neither the guard nor the page rule applies: both return 0, as
// does the guard for a null page.
TEST_F(EngineContextTest, PageWithoutSymbolIsNeverGuarded) {
    EXPECT_EQ(ui::IsPageGuardDisabled(ctx_, &rows_[4]), 0);
    EXPECT_EQ(ui::IsPageGuardDisabled(ctx_, nullptr), 0);
    EXPECT_EQ(ui::PageRuleRefuses(ctx_, &rows_[0]), 0);
}

// Without a resource library the launcher returns -1 before it changes the active dialog id or any
// setting value.
TEST_F(EngineContextTest, SubDialogWithoutResourceLibraryPushesNothing) {
    ASSERT_EQ(core::SetSettingValue(ctx_, sid::dmColor, 2), 1);
    ctx_->activeDialogId = 1001;
    EXPECT_EQ(ui::OpenSubDialog(ctx_, 0, 1031, nullptr), -1);
    EXPECT_EQ(ctx_->activeDialogId, 1001u);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmColor), 2u);
    EXPECT_EQ(ui::OpenSubDialog(nullptr, 0, 1031, nullptr), -1);
}

// This host accepts every call, so the missing library alone is what keeps AddSheetPages from
// adding pages.
LONG_PTR CALLBACK CountingHost(HANDLE, UINT, LPARAM, LPARAM) { return 1; }

// A null host or a null host handle returns 0 before dialogAccepted is reset, so it stays 1. With
// both present, dialogAccepted is cleared even though no page is added.
TEST_F(EngineContextTest, SheetPagesNeedHostAndLibrary) {
    ui::ComPropSheetProc host = &CountingHost;
    ctx_->workArea->dialogAccepted = 1;
    EXPECT_EQ(ui::AddSheetPages(ctx_, ui::kDocumentSheet, nullptr, HANDLE(1)), 0);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 1u);
    EXPECT_EQ(ui::AddSheetPages(ctx_, ui::kDocumentSheet, host, nullptr), 0);
    // With a host but no resource library nothing is added; the accepted
    // flag of the new sheet starts clear.
    EXPECT_EQ(ui::AddSheetPages(ctx_, ui::kDocumentSheet, host, HANDLE(1)), 0);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);
    EXPECT_EQ(ui::AddSheetPages(nullptr, ui::kDocumentSheet, host, HANDLE(1)), 0);
}

// The host of the common property-sheet library: keeps the pages it takes
// (and reads what they carry), refuses from the given call on.
struct HostLog {
    int calls = 0;
    // This is the zero-based call index from which the host answers 0. The default of 1000 accepts
    // every page these tests offer.
    int refuseFrom = 1000;
    std::vector<PROPSHEETPAGEW> pages;
    std::vector<HPROPSHEETPAGE> handles;
};
// The callback receives no test object, so it reaches the running test's log through this pointer,
// which SetUp sets and TearDown clears.
HostLog* g_host = nullptr;

// Answers only add-page calls with handle 0x55 and a page. It counts every such call, refused ones
// included, and for each accepted one keeps the handle and a copy of the PROPSHEETPAGEW read
// through it.
LONG_PTR CALLBACK RecordingHost(HANDLE host, UINT function, LPARAM page, LPARAM) {
    if (host != HANDLE(0x55) || function != ui::kCpsAddPropSheetPage || !page) return 0;
    if (g_host->calls++ >= g_host->refuseFrom) return 0;
    auto handle = reinterpret_cast<HPROPSHEETPAGE>(page);
    g_host->handles.push_back(handle);
    g_host->pages.push_back(*reinterpret_cast<const PROPSHEETPAGEW*>(handle));
    return 1;
}

class SheetPagesTest : public EngineContextTest {
protected:
    void SetUp() override {
        EngineContextTest::SetUp();
        // Any library handle: the stand-in's pages are records, no template is loaded.
        ctx_->resourceModule = reinterpret_cast<HMODULE>(0x1000);
        g_host = &log_;
    }
    // The recorded page handles are destroyed and resourceModule is reset before the base TearDown
    // frees the context.
    void TearDown() override {
        for (HPROPSHEETPAGE h : log_.handles) DestroyPropertySheetPage(h);
        g_host = nullptr;
        ctx_->resourceModule = nullptr;
        EngineContextTest::TearDown();
    }
    HostLog log_;
};

// The document sheet takes the rows with flag 0x1, which are 1001, 1002 and 1012 in table order.
// Each page uses its id as the template, PSP_HASHELP, the resource module, PageDialogProc and the
// context as lParam. The device sheet then takes the 0x2 rows, 1010 and 1012.
TEST_F(SheetPagesTest, OnePagePerRowOfTheSheetKind) {
    ctx_->workArea->dialogAccepted = 1;
    EXPECT_EQ(ui::AddSheetPages(ctx_, ui::kDocumentSheet, RecordingHost, HANDLE(0x55)), 3);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);
    ASSERT_EQ(log_.pages.size(), 3u);
    const uint16_t expected[] = {1001, 1002, 1012};
    for (size_t i = 0; i < 3; ++i) {
        const PROPSHEETPAGEW& p = log_.pages[i];
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(p.pszTemplate), ULONG_PTR(expected[i]));
        EXPECT_EQ(p.dwFlags, DWORD(PSP_HASHELP));
        EXPECT_EQ(p.hInstance, ctx_->resourceModule);
        EXPECT_EQ(p.pfnDlgProc, &ui::PageDialogProc);
        EXPECT_EQ(p.lParam, reinterpret_cast<LPARAM>(ctx_));
    }
    // The device sheet: the device page and the page of both sheets.
    EXPECT_EQ(ui::AddSheetPages(ctx_, ui::kDeviceSheet, RecordingHost, HANDLE(0x55)), 2);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(log_.pages[3].pszTemplate), ULONG_PTR(1010));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(log_.pages[4].pszTemplate), ULONG_PTR(1012));
}

// With refuseFrom 1 only the first page is accepted. All three are still offered, so calls reaches
// 3 while the return value counts 1.
TEST_F(SheetPagesTest, PagesTheHostRefusesAreNotCounted) {
    log_.refuseFrom = 1;
    EXPECT_EQ(ui::AddSheetPages(ctx_, ui::kDocumentSheet, RecordingHost, HANDLE(0x55)), 1);
    EXPECT_EQ(log_.calls, 3);
}

}  // namespace

// Acceptance of the rule state and of conflicts on a real window system: a
// page of the tests' resource library run by the engine's dialog procedure
// inside a stand-in sheet that counts PSM_CHANGED, over a bare context with a
// hand-built rule model: check boxes hidden or disabled by their rules, one
// disabled while the combo holds a certain choice, and a choice whose alert
// asks OK or Cancel. The message box is the real one, answered by the test.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/model/model_records.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/engine_context.h"
#include "tests/wine-ui/message_box_answer.h"
#include "ui64/engine/dialog_proc.h"

namespace {

using core::ControlDescriptor;
using core::PageDescriptor;
namespace sid = core::sid;

constexpr uint16_t kPageId = 1800;
constexpr uint16_t kCombo = 3101, kHidden = 3102, kDisabled = 3103, kByChoice = 3104, kMore = 3105;
// The modal sub-dialog the button's rule opens (an edit, OK and Cancel).
constexpr uint16_t kSubDialog = 1500;
// Option symbols: their texts are strings of the choice tests' library.
constexpr uint16_t kAlpha = 13137, kBravo = 13138, kCharlie = 13139, kDelta = 13140;
// The combo's value lives in a 16-bit setting without a value map; the alert's
// OK action writes the second setting.
constexpr uint16_t kChoiceSetting = sid::dmLogPixels;
constexpr uint16_t kActionSetting = sid::dmCollate;
// Message symbol 459 names string 10011 of that library.
constexpr uint16_t kAlertMessage = 459;

const core::ConditionCell kTrue[] = {{core::kCellPushConstant, 1}, {core::kCellOperator, core::kOpEnd}};
// The choice setting holds Charlie / Delta.
const core::ConditionCell kIsCharlie[] = {{core::kCellPushSetting, int16_t(kChoiceSetting)},
                                          {core::kCellPushConstant, int16_t(kCharlie)},
                                          {core::kCellOperator, core::kOpEqual},
                                          {core::kCellOperator, core::kOpEnd}};
const core::ConditionCell kIsDelta[] = {{core::kCellPushSetting, int16_t(kChoiceSetting)},
                                        {core::kCellPushConstant, int16_t(kDelta)},
                                        {core::kCellOperator, core::kOpEqual},
                                        {core::kCellOperator, core::kOpEnd}};

HMODULE Library(const wchar_t* name) { return LoadLibraryW(name); }

void PumpMessages() {
    MSG msg;
    for (int round = 0; round < 5; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

class RuleAcceptance : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&classes);
        dialogs_ = Library(L"EngineDialogs.dll");
        strings_ = Library(L"ChoiceStrings.dll");
        ASSERT_NE(dialogs_, nullptr) << "EngineDialogs.dll beside the test";
        ASSERT_NE(strings_, nullptr) << "ChoiceStrings.dll beside the test";

        // The combo's feature: four options; an alert while Delta is chosen
        // whose OK action sets the action setting to 1.
        const uint16_t values[] = {kAlpha, kBravo, kCharlie, kDelta};
        for (int i = 0; i < 4; ++i) {
            options_[i].option = values[i];
            options_[i].next = i < 3 ? &options_[i + 1] : nullptr;
        }
        action_.targetId = kActionSetting;
        action_.targetKind = core::kActionTargetSetting;
        action_.value = 1;
        transact_.judge.target = kTrue;
        transact_.action.target = &action_;
        onOk_.symbol = IDOK;
        onOk_.transact.target = &transact_;
        alert_.judge.target = kIsDelta;
        alert_.messageId = kAlertMessage;
        alert_.icon = int16_t(MB_ICONWARNING);
        alert_.buttons = int16_t(MB_OKCANCEL);
        alert_.alertAction.target = &onOk_;
        choiceRow_.alert.target = &alert_;
        choice_.ruleRow = &choiceRow_;
        choice_.optionData = options_;
        choice_.type = core::kTypePickOne;
        hideRow_.hideJudge.target = kTrue;
        hide_.ruleRow = &hideRow_;
        disableRow_.disableJudge.target = kTrue;
        disable_.ruleRow = &disableRow_;
        byChoiceRow_.disableJudge.target = kIsCharlie;
        byChoice_.ruleRow = &byChoiceRow_;

        openAction_.targetId = kSubDialog;
        openAction_.targetKind = core::kActionTargetPage;
        openTransact_.judge.target = kTrue;
        openTransact_.action.target = &openAction_;
        moreRow_.firstTransact.target = &openTransact_;
        more_.ruleRow = &moreRow_;

        rows_[0].controlId = kCombo;
        rows_[0].kind = 43;
        rows_[0].ruleNode = &choice_;
        rows_[1].controlId = kHidden;
        rows_[1].ruleNode = &hide_;
        rows_[2].controlId = kDisabled;
        rows_[2].ruleNode = &disable_;
        rows_[3].controlId = kByChoice;
        rows_[3].ruleNode = &byChoice_;
        rows_[4].controlId = kMore;
        rows_[4].kind = 21;
        rows_[4].ruleNode = &more_;
        pages_[0] = {kPageId, 0, 0x1, "RULES", 0, rows_, 0, 5};
        pages_[1] = {kSubDialog, 0, 0, "MODAL", 0, nullptr, 0, 0};
        table_.count = 2;
        table_.items = pages_;
        ctx_ = enginetest::MakeEngineContext(&table_);
        ctx_->resourceModule = strings_;
        ASSERT_EQ(core::AllocEvalStack(ctx_), 0);
        const wchar_t name[] = L"Office Printer";
        std::copy(name, name + sizeof name / sizeof name[0], ctx_->workArea->printerName);
        rows_[0].setting = core::FindSetting(ctx_->settingTable, kChoiceSetting);
        ASSERT_NE(rows_[0].setting, nullptr);
        Set(kChoiceSetting, kAlpha);

        // The stand-in sheet: a top-level dialog that counts PSM_CHANGED.
        struct alignas(4) {
            DLGTEMPLATE dialog;
            WORD menu, windowClass, title;
        } sheetTemplate{};
        sheetTemplate.dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        sheetTemplate.dialog.cx = 260;
        sheetTemplate.dialog.cy = 160;
        changed_ = 0;
        sheet_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &sheetTemplate.dialog, nullptr, &SheetProc, 0);
        if (!sheet_ && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
            GTEST_SKIP() << "windows need a display (run through CTest, or set DISPLAY to an X server such as Xvfb)";
        ASSERT_NE(sheet_, nullptr) << GetLastError();
        ctx_->activeDialogId = kPageId;
        window_ = CreateDialogParamW(dialogs_, MAKEINTRESOURCEW(kPageId), sheet_, ui::EngineDialogProc,
                                     reinterpret_cast<LPARAM>(ctx_));
        ASSERT_NE(window_, nullptr) << GetLastError();
        ASSERT_EQ(pages_[0].window, window_);
        PumpMessages();  // the layout message ends the layout phase and refreshes the page
        changed_ = 0;
    }
    void TearDown() override {
        if (sheet_) DestroyWindow(sheet_);
        if (ctx_) {
            core::FreeEvalStack(ctx_);
            ctx_->resourceModule = nullptr;
            enginetest::FreeEngineContext(ctx_);
        }
        if (strings_) FreeLibrary(strings_);
        if (dialogs_) FreeLibrary(dialogs_);
    }

    static inline int changed_ = 0;
    static INT_PTR CALLBACK SheetProc(HWND, UINT message, WPARAM, LPARAM) {
        if (message == PSM_CHANGED) {
            ++changed_;
            return TRUE;
        }
        return message == WM_INITDIALOG;
    }

    HWND Item(uint16_t id) { return GetDlgItem(window_, id); }
    bool Visible(uint16_t id) { return (GetWindowLongW(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool Enabled(uint16_t id) { return IsWindowEnabled(Item(id)) != 0; }
    void Set(uint16_t id, uint32_t v) { core::SetSettingOptionValue(ctx_, id, core::SettingWord(v)); }
    uint32_t Get(uint16_t id) { return uint32_t(core::GetSettingOptionValue(ctx_, id)); }
    // The combo's item of an option value; -1 when not listed.
    int ItemOf(uint16_t value) {
        const int n = int(SendMessageW(Item(kCombo), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (SendMessageW(Item(kCombo), CB_GETITEMDATA, WPARAM(i), 0) == LRESULT(value)) return i;
        return -1;
    }
    int Selected() { return int(SendMessageW(Item(kCombo), CB_GETCURSEL, 0, 0)); }
    // The user picks the option in the combo: the selection moves and the
    // combo tells the page, as a real pick does.
    void Choose(uint16_t value) {
        const int item = ItemOf(value);
        ASSERT_GE(item, 0) << value;
        SendMessageW(Item(kCombo), CB_SETCURSEL, WPARAM(item), 0);
        SendMessageW(window_, WM_COMMAND, MAKEWPARAM(kCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(kCombo)));
        PumpMessages();
    }

    HMODULE dialogs_ = nullptr, strings_ = nullptr;
    core::OptionEntry options_[4]{};
    core::ActionEntry action_{}, openAction_{};
    core::TransactEntry transact_{}, openTransact_{};
    core::AlertActionEntry onOk_{};
    core::AlertEntry alert_{};
    core::ExclusiveRow choiceRow_{}, hideRow_{}, disableRow_{}, byChoiceRow_{}, moreRow_{};
    core::FeatureNode choice_{}, hide_{}, disable_{}, byChoice_{}, more_{};
    ControlDescriptor rows_[5]{};
    PageDescriptor pages_[2]{};
    core::PageTable table_{};
    core::PrinterContext* ctx_ = nullptr;
    HWND sheet_ = nullptr, window_ = nullptr;
};

TEST_F(RuleAcceptance, RulesHideAndDisableWhenThePageOpens) {
    EXPECT_FALSE(Visible(kHidden));
    EXPECT_FALSE(Enabled(kHidden));
    EXPECT_TRUE(Visible(kDisabled));
    EXPECT_FALSE(Enabled(kDisabled));
    EXPECT_TRUE(Visible(kByChoice));
    EXPECT_TRUE(Enabled(kByChoice));
    EXPECT_TRUE(Enabled(kCombo));
    // The combo lists the options and shows the setting's.
    EXPECT_EQ(SendMessageW(Item(kCombo), CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(Selected(), ItemOf(kAlpha));
}

TEST_F(RuleAcceptance, ChoiceWritesTheSettingMarksTheSheetAndDisablesItsDependant) {
    Choose(kCharlie);
    EXPECT_EQ(Get(kChoiceSetting), kCharlie);
    EXPECT_GE(changed_, 1);
    EXPECT_FALSE(Enabled(kByChoice));
    EXPECT_TRUE(Visible(kByChoice));
    // Another choice lets it go again.
    Choose(kBravo);
    EXPECT_EQ(Get(kChoiceSetting), kBravo);
    EXPECT_TRUE(Enabled(kByChoice));
}

TEST_F(RuleAcceptance, ConflictCancelledBringsBackTheOldChoice) {
    winui::MessageBoxAnswer answer(IDCANCEL);
    Choose(kDelta);
    ASSERT_EQ(answer.Boxes().size(), 1u);
    EXPECT_EQ(answer.Boxes()[0].text, L"Delta cannot be combined with this page. Keep it?");
    EXPECT_EQ(answer.Boxes()[0].caption, L"Office Printer");
    EXPECT_TRUE(answer.Boxes()[0].hadButton);
    EXPECT_EQ(Get(kChoiceSetting), kAlpha);
    EXPECT_EQ(Selected(), ItemOf(kAlpha));
    EXPECT_EQ(Get(kActionSetting), 0u);  // the OK action did not run
}

TEST_F(RuleAcceptance, ConflictAcceptedKeepsTheChoiceAndRunsTheAlertsActions) {
    winui::MessageBoxAnswer answer(IDOK);
    Choose(kDelta);
    ASSERT_EQ(answer.Boxes().size(), 1u);
    EXPECT_EQ(Get(kChoiceSetting), kDelta);
    EXPECT_EQ(Selected(), ItemOf(kDelta));
    EXPECT_EQ(Get(kActionSetting), 1u);
    EXPECT_GE(changed_, 1);
}

// ---- the modal sub-dialog

// What happens inside the sub-dialog's modal loop: the user changes the
// choice and the action settings, then presses the button.
struct SubDialogScript {
    core::PrinterContext* ctx;
    WORD button;
    bool seen;
};
SubDialogScript* g_script = nullptr;

BOOL CALLBACK FindSubDialog(HWND window, LPARAM out) {
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    if (lstrcmpW(title, L"Modal") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

void CALLBACK SubDialogTick(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_script || g_script->seen) return;
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindSubDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) return;
    g_script->seen = true;
    core::SetSettingOptionValue(g_script->ctx, kChoiceSetting, core::SettingWord(kBravo));
    core::SetSettingOptionValue(g_script->ctx, kActionSetting, core::SettingWord(1));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(g_script->button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, g_script->button)));
}

class SubDialogAcceptance : public RuleAcceptance {
protected:
    // Presses the page's button; inside the sub-dialog the script changes
    // two settings and presses button.
    void PressMore(WORD button) {
        // The sub-dialog's template is in the engine dialogs' library.
        ctx_->resourceModule = dialogs_;
        script_ = SubDialogScript{ctx_, button, false};
        g_script = &script_;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, &SubDialogTick);
        SendMessageW(window_, WM_COMMAND, MAKEWPARAM(kMore, BN_CLICKED), reinterpret_cast<LPARAM>(Item(kMore)));
        KillTimer(nullptr, timer);
        g_script = nullptr;
        PumpMessages();
        ctx_->resourceModule = strings_;
    }
    SubDialogScript script_{};
};

TEST_F(SubDialogAcceptance, CancelBringsEverySettingBack) {
    Set(kActionSetting, 0);
    std::vector<uint32_t> before;
    for (int i = 0; i < ctx_->settingTable->count; ++i)
        before.push_back(uint32_t(core::GetSettingOptionValue(ctx_, uint16_t(ctx_->settingTable->items[i].id))));
    PressMore(IDCANCEL);
    ASSERT_TRUE(script_.seen) << "the sub-dialog did not open";
    for (int i = 0; i < ctx_->settingTable->count; ++i)
        EXPECT_EQ(uint32_t(core::GetSettingOptionValue(ctx_, uint16_t(ctx_->settingTable->items[i].id))), before[size_t(i)])
            << ctx_->settingTable->items[i].id;
    EXPECT_EQ(Selected(), ItemOf(kAlpha));
    EXPECT_EQ(changed_, 0);
}

TEST_F(SubDialogAcceptance, OkKeepsTheChangesAndMarksTheSheetChanged) {
    PressMore(IDOK);
    ASSERT_TRUE(script_.seen) << "the sub-dialog did not open";
    EXPECT_EQ(Get(kChoiceSetting), kBravo);
    EXPECT_EQ(Get(kActionSetting), 1u);
    EXPECT_GE(changed_, 1);
    EXPECT_EQ(Selected(), ItemOf(kBravo));
}

}  // namespace

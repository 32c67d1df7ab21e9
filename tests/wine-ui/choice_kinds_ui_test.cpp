// The choice and label kinds on a real window system: standard controls in a
// dialog, driven through their handlers and through the notifications the
// controls send, over a context with a small hand-built model (one pick-one
// feature whose Item rules hide one option and disable another) and a
// resource library of test strings.
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/persist/user_lists.h"
#include "common/devmode/devmode_buffer.h"
#include "common/model/model_records.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/wine-ui/test_feature.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/engine_state.h"

namespace {

using core::ControlDescriptor;
using core::PageDescriptor;

// Each option id is both an option value of a test feature and the id of a string in the test
// library. The tests expect kAlpha, kCharlie and kDelta to give "Alpha", "Charlie" and "Delta" in
// lists and captions, and kTray's string to begin the "Output Tray 3:" label. The values are
// consecutive, which puts options in a fixed order for the stepping and wrapping cases.
constexpr uint16_t kAlpha = 13137, kBravo = 13138, kCharlie = 13139, kDelta = 13140, kTray = 29;
// Id of the string a refusing control shows. The refusal tests set it as the control's linkedId
// and expect the box to read "This choice is not available."
constexpr uint16_t kRefusalMessage = 13500;
// The page's id, which SetUp also writes to ctx_.activeDialogId. The combo handler takes commands
// only while the two agree, as ComboCommandOnlyOnTheActivePage shows by changing the active id.
constexpr uint16_t kPageId = 4242;
// A 16-bit setting without a value map holds the option values.
constexpr uint16_t kValueSetting = core::sid::dmLogPixels;

// Texts of 512 characters or more come back cut to 511, which is plenty for the short captions
// compared here.
std::wstring WindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// The style bit is read instead of calling IsWindowVisible. The sheet is created without
// WS_VISIBLE and never shown, so IsWindowVisible would be false for every control. Only the
// control's own bit shows whether the tab handler showed or hid it.
bool HasVisibleStyle(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

using wineui::TestFeature;

// Builds one context per test: a work area whose module state is engine_, an evaluation stack, a
// private copy of the setting table, a zeroed devmode and the string library. It also builds a
// hidden sheet dialog with an empty page dialog inside it. AddControl puts each control on the
// page, so the page's WM_COMMAND reaches the handlers through DialogProc.
class ChoiceUi : public ::testing::Test {
protected:
    void SetUp() override {
        // The tab and tree view classes must be registered before TabSwitch and Tree create
        // WC_TABCONTROLW and WC_TREEVIEWW children.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        // The work area starts zeroed. Pointing moduleState at engine_ lets the tests read what
        // the handlers leave in it, such as scratchText, paintDc and buttonCaptionId.
        work_ = static_cast<core::ContextWorkArea*>(core::AllocZeroed(sizeof(core::ContextWorkArea)));
        ASSERT_NE(work_, nullptr);
        work_->moduleState = &engine_;
        ctx_.workArea = work_;
        // AllocEvalStack reports success as 0; any other result fails the set-up before a handler
        // runs.
        ASSERT_EQ(core::AllocEvalStack(&ctx_), 0);
        table_ = static_cast<core::SettingTable*>(core::AllocZeroed(sizeof(core::SettingTable)));
        // The tests change flags of setting descriptors, such as the change mark, on this cloned
        // table. TearDown releases it with FreeSettingTable and then frees the block itself.
        ASSERT_TRUE(core::CloneSettingTable(table_));
        ctx_.settingTable = table_;
        ctx_.devmode = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
        core::SetSettingAreaOffsets(ctx_.devmode);
        // Makes page_ the active page, so command handlers act on it.
        ctx_.activeDialogId = kPageId;
        // The test strings beside the program.
        wchar_t path[MAX_PATH];
        // The library is looked up in the folder of the test program, not the current directory.
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring dir(path);
        // Both separators are searched because the path may use either. With neither present, npos
        // + 1 wraps to 0, the resize empties dir, and the library is loaded by its bare name.
        dir.resize(dir.find_last_of(L"\\/") + 1);
        // Loaded as a data file only: the handlers read strings from it and run none of its code.
        resources_ = LoadLibraryExW((dir + L"ChoiceStrings.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(resources_, nullptr);
        ctx_.resourceModule = resources_;
        // Every control AddControl makes is bound to this setting; SetValue and Value read and
        // write its option value.
        setting_ = core::FindSetting(table_, kValueSetting);
        ASSERT_NE(setting_, nullptr);

        // The sheet: a dialog that counts PSM_CHANGED; the page: an empty
        // child dialog that hands WM_COMMAND to the test's controls.
        struct alignas(4) {
            // An in-memory dialog template: DLGTEMPLATE followed by three zero words, meaning no
            // menu, the default dialog class and an empty title. alignas(4) keeps the template
            // DWORD-aligned as CreateDialogIndirect needs.
            DLGTEMPLATE dialog;
            WORD menu, windowClass, title;
        } dialogTemplate{};
        // No WS_VISIBLE: the sheet and everything in it stay hidden, which is why visibility is
        // judged by style bits.
        dialogTemplate.dialog.style = WS_POPUP | WS_CAPTION;
        dialogTemplate.dialog.cx = 320;
        dialogTemplate.dialog.cy = 220;
        // The counter is static and shared by all tests, so each test starts counting PSM_CHANGED
        // from zero.
        sheetChanged_ = 0;
        sheetWindow_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.dialog, nullptr,
                                                  &ChoiceUi::SheetProc, 0);
        // CreateDialog failing while DISPLAY is unset (GetEnvironmentVariableW returns 0) means
        // there is no window system, and the test is skipped instead of failed.
        if (!sheetWindow_ && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
            GTEST_SKIP() << "windows need a display (DISPLAY of an X server such as Xvfb)";
        ASSERT_NE(sheetWindow_, nullptr) << GetLastError();
        // The same template, reused for the page as a child control dialog of the sheet. Passing
        // this as the init parameter lets DialogProc find the fixture.
        dialogTemplate.dialog.style = WS_CHILD | DS_CONTROL;
        dialogTemplate.dialog.cx = 300;
        dialogTemplate.dialog.cy = 200;
        dialogWindow_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.dialog, sheetWindow_,
                                                   &ChoiceUi::DialogProc, reinterpret_cast<LPARAM>(this));
        ASSERT_NE(dialogWindow_, nullptr) << GetLastError();
        // page_ is the page every handler receives; its window is the parent of all test controls.
        page_.pageId = kPageId;
        page_.window = dialogWindow_;
    }

    // The sheet is destroyed first, which also destroys the page and every control, before the
    // context memory the handlers used is released.
    void TearDown() override {
        if (sheetWindow_) DestroyWindow(sheetWindow_);
        // Releases preset values the context may have cached, for instance after a preset list
        // preview.
        core::CachePresetValues(&ctx_, nullptr, core::PresetCacheMode::kFree);
        // The history copies that PreviewLeavesTheSettingsAndTheHistoryAlone allocates are freed
        // here, and nulled so no pointer to freed memory stays in the work area. The null check
        // covers a SetUp that stopped before work_ existed.
        if (work_)
            for (BYTE*& history : work_->historyBuffers) {
                core::FreeMemory(history);
                history = nullptr;
            }
        core::FreeEvalStack(&ctx_);
        // The table's contents are freed only when the table exists; the block itself is freed on
        // the next line.
        if (table_) core::FreeSettingTable(table_);
        core::FreeMemory(table_);
        core::FreeMemory(ctx_.devmode);
        core::FreeMemory(work_);
        if (resources_) FreeLibrary(resources_);
    }

    // A control row bound to the value setting, with its child window.
    ControlDescriptor* AddControl(const wchar_t* windowClass, DWORD style, uint16_t id, uint16_t kind,
                                  core::FeatureNode* rule) {
        // rows_ owns the descriptor through a unique_ptr, so it lives until the fixture is
        // destroyed. The child window's id equals controlId, which is how DialogProc matches
        // LOWORD(wParam) to a row.
        auto* control = new ControlDescriptor{};
        control->controlId = id;
        control->kind = kind;
        control->ruleNode = rule;
        control->setting = setting_;
        // Each row sits 20 pixels below the previous one; the third control is at y = 10 + 20 * 2
        // = 50. The height of 100 gives combo boxes room for their drop-down list.
        HWND window = CreateWindowExW(0, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 10, 10 + 20 * int(rows_.size()),
                                      200, 100, dialogWindow_, reinterpret_cast<HMENU>(UINT_PTR(id)),
                                      GetModuleHandleW(nullptr), nullptr);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed window is recorded and the test goes on with a null window.
        EXPECT_NE(window, nullptr);
        control->window = window;
        rows_.emplace_back(control);
        return control;
    }

    // Values pass through the context's option value of setting_, the same path the handlers use.
    void SetValue(core::SettingWord value) { core::WriteSettingOptionValue(&ctx_, setting_, value); }
    core::SettingWord Value() { return core::ReadSettingOptionValue(&ctx_, setting_); }

    // Static because SheetProc is a static dialog procedure with no fixture pointer. It records
    // how many PSM_CHANGED messages arrived and the wParam of the last one, which is the page
    // window.
    static inline int sheetChanged_ = 0;
    static inline WPARAM sheetChangedPage_ = 0;
    // TRUE for WM_INITDIALOG lets the dialog manager set the default focus. Every other message
    // except PSM_CHANGED is left to default handling.
    static INT_PTR CALLBACK SheetProc(HWND, UINT message, WPARAM wParam, LPARAM) {
        if (message == PSM_CHANGED) {
            ++sheetChanged_;
            sheetChangedPage_ = wParam;
            return TRUE;
        }
        // The boolean converts to TRUE only for WM_INITDIALOG.
        return message == WM_INITDIALOG;
    }

    // Stores the fixture pointer from WM_INITDIALOG in DWLP_USER. Messages sent during creation
    // before WM_INITDIALOG find it zero and return FALSE.
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            return TRUE;
        }
        // A zero pointer means WM_INITDIALOG has not run yet.
        auto* self = reinterpret_cast<ChoiceUi*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (!self) return FALSE;
        if (message == WM_COMMAND) {
            // The command goes to the kind's handler of the control it names.
            for (auto& row : self->rows_) {
                // Every row whose id matches is dispatched, so two rows sharing an id would both
                // answer.
                if (row->controlId != LOWORD(wParam)) continue;
                ControlDescriptor* c = row.get();
                switch (c->kind) {
                    // Kinds 22, 41 and 42 are check box, radio and list handlers. Each handler's
                    // result is appended to answers_ in arrival order. This is how a BM_CLICK sent
                    // by a test reaches the handlers.
                    case 22: self->answers_.push_back(ui::CtlCheckCommand(&self->ctx_, &self->page_, c, wParam, lParam)); break;
                    case 41: self->answers_.push_back(ui::CtlRadioCommand(&self->ctx_, &self->page_, c, wParam, lParam)); break;
                    case 42: self->answers_.push_back(ui::CtlListCommand(&self->ctx_, &self->page_, c, wParam, lParam)); break;
                    // Kinds 43 and 48 share the combo handler; the tests use 48 for owner-drawn
                    // combos.
                    case 43:
                    case 48: self->answers_.push_back(ui::CtlComboCommand(&self->ctx_, &self->page_, c, wParam, lParam)); break;
                    default: break;
                }
            }
            // Every WM_COMMAND counts as handled, even one that matches no row.
            return TRUE;
        }
        return FALSE;
    }

    core::PrinterContext ctx_{};
    core::ContextWorkArea* work_ = nullptr;
    // The engine state the work area points to; tests inspect it after drawing and button set-up.
    ui::EngineState engine_{};
    core::SettingTable* table_ = nullptr;
    core::SettingDescriptor* setting_ = nullptr;
    HMODULE resources_ = nullptr;
    HWND sheetWindow_ = nullptr;
    HWND dialogWindow_ = nullptr;
    PageDescriptor page_{};
    // The descriptors stay at fixed addresses while rows_ grows, so pointers that AddControl
    // returned stay valid.
    std::vector<std::unique_ptr<ControlDescriptor>> rows_;
    // Filled only by commands that reach DialogProc; tests that call handlers directly check their
    // return value instead.
    std::vector<LRESULT> answers_;  // of the command handlers, in order
};

// 96 is not an option of the feature, yet the label still shows text. The caption comes from the
// last shown option's string, with the value formatted into it, giving "Delta 96".
TEST_F(ChoiceUi, LabelShowsTheLastShownOptionFormattedWithTheValue) {
    TestFeature feature({kAlpha, kBravo, kCharlie, kDelta}, kBravo);
    ControlDescriptor* label = AddControl(L"STATIC", SS_LEFT, 101, 1, &feature.node);
    SetValue(96);
    ui::CtlDefaultRefresh(&ctx_, &page_, label);
    // Shown: Alpha, Charlie, Delta; the third one names the caption.
    EXPECT_EQ(WindowText(static_cast<HWND>(label->window)), L"Delta 96");
}

// The user-typed tray name is full of format signs. The expected text holds them unchanged after
// "Output Tray 3:", which shows the name was appended as text and not used as a format.
TEST_F(ChoiceUi, LabelNeverUsesAUserTypedNameAsAFormat) {
    TestFeature feature({kAlpha, kTray});
    ControlDescriptor* label = AddControl(L"STATIC", SS_LEFT, 102, 1, &feature.node);
    core::SettingDescriptor* name = core::FindSetting(table_, core::sid::wdmPrintPostTray1Name);
    ASSERT_NE(name, nullptr);
    // SetSettingText returns a non-null pointer on success.
    ASSERT_NE(core::SetSettingText(&ctx_, name, TEXT("50%s%n%d")), nullptr);
    SetValue(3);
    ui::CtlDefaultRefresh(&ctx_, &page_, label);
    EXPECT_EQ(WindowText(static_cast<HWND>(label->window)), L"Output Tray 3:50%s%n%d");
}

// Without a rule node the refresh has no option strings to use, so the template text set before
// the refresh must survive.
TEST_F(ChoiceUi, LabelWithoutRuleNodeKeepsItsText) {
    ControlDescriptor* label = AddControl(L"STATIC", SS_LEFT, 103, 1, nullptr);
    SetWindowTextW(static_cast<HWND>(label->window), L"as designed");
    ui::CtlDefaultRefresh(&ctx_, &page_, label);
    EXPECT_EQ(WindowText(static_cast<HWND>(label->window)), L"as designed");
}

// Lists and combos hold the shown options with their values as item data.
TEST_F(ChoiceUi, ListAndCombosSelectTheValueItem) {
    // kBravo is hidden, so the three controls hold Alpha, Charlie and Delta at indices 0, 1 and 2,
    // each with its value as item data.
    TestFeature feature({kAlpha, kBravo, kCharlie, kDelta}, kBravo);
    ControlDescriptor* list = AddControl(L"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS, 110, 42, &feature.node);
    ControlDescriptor* combo = AddControl(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 111, 43, &feature.node);
    ControlDescriptor* owner =
        AddControl(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED, 112, 48, &feature.node);
    HWND listWindow = static_cast<HWND>(list->window);
    HWND comboWindow = static_cast<HWND>(combo->window);
    HWND ownerWindow = static_cast<HWND>(owner->window);
    // The value is written before the fills, so each fill can select the matching item.
    SetValue(kCharlie);
    ui::CtlListInit(&ctx_, &page_, list);
    ui::CtlComboFill(&ctx_, &page_, combo);
    ui::CtlComboFill(&ctx_, &page_, owner);
    ASSERT_EQ(SendMessageW(listWindow, LB_GETCOUNT, 0, 0), 3);
    wchar_t text[64] = {};
    SendMessageW(listWindow, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"Charlie");
    EXPECT_EQ(SendMessageW(listWindow, LB_GETITEMDATA, 2, 0), kDelta);
    EXPECT_EQ(SendMessageW(comboWindow, CB_GETCOUNT, 0, 0), 3);

    // Selection by value: Charlie is item 1 in every control, since all three share one rule node.
    ui::CtlListSelect(&ctx_, &page_, list);
    EXPECT_EQ(SendMessageW(listWindow, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(comboWindow, CB_GETCURSEL, 0, 0), 1);  // the fill selected it
    EXPECT_EQ(SendMessageW(ownerWindow, CB_GETCURSEL, 0, 0), 1);

    struct Case {
        core::SettingWord value;
        bool changeMark;
        int list, combo, owner;
    };
    // Each case gives the value to write, whether the change mark is set, and the expected
    // selection of list, combo and owner-drawn combo, with -1 meaning none. The plain list and
    // combo follow the value and lose their selection when it has no item. The owner-drawn combo
    // moves only when the mark is set and an item holds the value.
    const Case cases[] = {
        {kDelta, true, 2, 2, 2},
        {kBravo, true, -1, -1, 2},  // hidden: no item; the owner-drawn combo keeps its selection
        {kAlpha, false, 0, 0, 2},   // without a change mark the owner-drawn combo stays
        {kAlpha, true, 0, 0, 0},
        {5, true, -1, -1, 0},       // no such option
    };
    // Order matters: the owner-drawn combo's expected index in each case is what the previous case
    // left.
    for (const Case& c : cases) {
        SetValue(c.value);
        setting_->flags &= ~core::kFlagChangeMark;
        // Every case starts with the change mark cleared; cases that want the mark set the
        // setting's lowest flag bit.
        if (c.changeMark) setting_->flags |= 1;
        ui::CtlListSelect(&ctx_, &page_, list);
        ui::ComboSelectHandler(&ctx_, &page_, combo);
        ui::CtlComboSelectOwner(&ctx_, &page_, owner);
        EXPECT_EQ(SendMessageW(listWindow, LB_GETCURSEL, 0, 0), c.list) << c.value;
        EXPECT_EQ(SendMessageW(comboWindow, CB_GETCURSEL, 0, 0), c.combo) << c.value;
        EXPECT_EQ(SendMessageW(ownerWindow, CB_GETCURSEL, 0, 0), c.owner) << c.value;
    }
}

// Descriptor fields can be changed after AddControl, before any handler sees them.
TEST_F(ChoiceUi, ListsWithoutBoundSettingAreLeftAlone) {
    TestFeature feature({kAlpha, kCharlie});
    ControlDescriptor* list = AddControl(L"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS, 113, 42, &feature.node);
    // With no bound setting the init must neither clear nor fill the list, so the one item added
    // by hand remains.
    list->setting = nullptr;
    SendMessageW(static_cast<HWND>(list->window), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"kept"));
    ui::CtlListInit(&ctx_, &page_, list);
    EXPECT_EQ(SendMessageW(static_cast<HWND>(list->window), LB_GETCOUNT, 0, 0), 1);
}

// kCharlie is hidden. Stepping starts from the value's place among all options and moves to the
// next shown one, wrapping at the end. From Charlie the next shown option is Delta, and from Delta
// it wraps to Alpha.
TEST_F(ChoiceUi, PictureAdvanceStepsToTheNextShownOptionAndWraps) {
    TestFeature feature({kAlpha, kBravo, kCharlie, kDelta}, kCharlie);
    ControlDescriptor* picture = AddControl(L"STATIC", SS_LEFT, 120, 2, &feature.node);
    struct Case {
        core::SettingWord from;
        LRESULT moved;
        core::SettingWord to;
    };
    const Case cases[] = {
        {kAlpha, 1, kBravo},
        {kBravo, 1, kDelta},  // Charlie is hidden
        {kDelta, 1, kAlpha},  // the last wraps to the first
        {kCharlie, 1, kDelta},
        {77, 0, 77},  // not an option: nothing moves
    };
    // Each case writes its own starting value, so the cases do not depend on one another.
    for (const Case& c : cases) {
        SetValue(c.from);
        EXPECT_EQ(ui::CtlPictureAdvance(&ctx_, &page_, picture, WM_LBUTTONUP, 0, 0), c.moved) << c.from;
        EXPECT_EQ(Value(), c.to) << c.from;
    }
    // Only one shown option: nowhere to go.
    TestFeature single({kAlpha, kBravo}, kBravo);
    // Alpha is now the only shown option, so advancing from it returns 0 and leaves the value
    // alone.
    picture->ruleNode = &single.node;
    SetValue(kAlpha);
    EXPECT_EQ(ui::CtlPictureAdvance(&ctx_, &page_, picture, WM_LBUTTONUP, 0, 0), 0);
    EXPECT_EQ(Value(), kAlpha);
}

// The message box of a refused choice: found while it is open, its text
// read and its OK pressed.
struct BoxWatch {
    // Static because the timer and enumeration callbacks get no object. seen counts the boxes
    // found and closed; caption and text hold the last one.
    static inline std::wstring caption;
    static inline std::wstring text;
    static inline int seen = 0;
    // Keeps the last Static child with text. The message box's icon is a Static without text, so
    // what remains is the message line.
    static BOOL CALLBACK Child(HWND child, LPARAM) {
        wchar_t buffer[256] = {};
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        GetWindowTextW(child, buffer, 256);
        if (lstrcmpiW(cls, L"Static") == 0 && buffer[0]) text = buffer;
        return TRUE;
    }
    // "#32770" is the dialog class that message boxes use. Only a visible one titled "Information"
    // counts. Its text is read, OK is posted to close it, and returning FALSE stops the
    // enumeration.
    static BOOL CALLBACK Top(HWND window, LPARAM) {
        wchar_t cls[32] = {};
        GetClassNameW(window, cls, 32);
        if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
        wchar_t title[128] = {};
        GetWindowTextW(window, title, 128);
        if (lstrcmpW(title, L"Information") != 0) return TRUE;
        caption = title;
        EnumChildWindows(window, &BoxWatch::Child, 0);
        ++seen;
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return FALSE;
    }
    // A thread timer with a callback runs from whichever message loop pumps the thread, here the
    // message box's modal loop. That lets the test close the box while the handler is blocked in
    // it.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), &Top, 0); }
};

TEST_F(ChoiceUi, RefusingComboShowsItsMessageAndKeepsTheValue) {
    // Nothing is hidden (0) and kCharlie is disabled, so the combo holds Alpha, Bravo and Charlie
    // at indices 0, 1 and 2.
    TestFeature feature({kAlpha, kBravo, kCharlie, kDelta}, 0, kCharlie);
    ControlDescriptor* combo = AddControl(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 130, 43, &feature.node);
    // Attaching this record makes the control refuse a disabled choice instead of applying it.
    ui::ChoiceRefusalExtra refusal{ui::ChoiceRefusalExtra::kTag, 0, 1, 0};
    combo->extraData = &refusal;
    // The control's linkedId names the string the refusal box shows.
    combo->linkedId = kRefusalMessage;
    HWND window = static_cast<HWND>(combo->window);
    SetValue(kAlpha);
    ui::CtlComboFill(&ctx_, &page_, combo);
    ASSERT_EQ(SendMessageW(window, CB_GETCURSEL, 0, 0), 0);
    // The user picks Charlie, which the rules disable.
    SendMessageW(window, CB_SETCURSEL, 2, 0);
    BoxWatch::seen = 0;
    BoxWatch::text.clear();
    // The timer must run before the command, since the handler does not return until the box is
    // closed. It fires every 50 ms until killed.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, &BoxWatch::Tick);
    // The handler takes the command (1) but puts the selection back on Alpha and leaves the value
    // as it was.
    EXPECT_EQ(ui::CtlComboCommand(&ctx_, &page_, combo, MAKEWPARAM(130, CBN_SELCHANGE), LPARAM(window)), 1);
    KillTimer(nullptr, timer);
    EXPECT_EQ(BoxWatch::seen, 1);
    EXPECT_EQ(BoxWatch::text, L"This choice is not available.");
    EXPECT_EQ(SendMessageW(window, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Value(), kAlpha);

    // A list refuses the same way.
    ControlDescriptor* list = AddControl(L"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS, 131, 42, &feature.node);
    // The same refusal record and message serve a second control. Only the count of boxes is
    // checked for the list; text is not cleared here.
    list->extraData = &refusal;
    list->linkedId = kRefusalMessage;
    HWND listWindow = static_cast<HWND>(list->window);
    ui::CtlListInit(&ctx_, &page_, list);
    ui::CtlListSelect(&ctx_, &page_, list);
    SendMessageW(listWindow, LB_SETCURSEL, 2, 0);
    BoxWatch::seen = 0;
    timer = SetTimer(nullptr, 0, 50, &BoxWatch::Tick);
    EXPECT_EQ(ui::CtlListCommand(&ctx_, &page_, list, MAKEWPARAM(131, LBN_SELCHANGE), LPARAM(listWindow)), 1);
    KillTimer(nullptr, timer);
    EXPECT_EQ(BoxWatch::seen, 1);
    EXPECT_EQ(SendMessageW(listWindow, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Value(), kAlpha);
}

TEST_F(ChoiceUi, ComboCommandOnlyOnTheActivePage) {
    // Items are Alpha and Charlie, with Charlie disabled and the refusal record attached.
    TestFeature feature({kAlpha, kCharlie}, 0, kCharlie);
    ControlDescriptor* combo = AddControl(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 132, 43, &feature.node);
    ui::ChoiceRefusalExtra refusal{ui::ChoiceRefusalExtra::kTag, 0, 1, 0};
    combo->extraData = &refusal;
    combo->linkedId = kRefusalMessage;
    SetValue(kAlpha);
    ui::CtlComboFill(&ctx_, &page_, combo);
    SendMessageW(static_cast<HWND>(combo->window), CB_SETCURSEL, 1, 0);
    // Another page is active, so the selection change is not taken (0), and no refusal box
    // appears.
    ctx_.activeDialogId = kPageId + 1;
    EXPECT_EQ(ui::CtlComboCommand(&ctx_, &page_, combo, MAKEWPARAM(132, CBN_SELCHANGE), 0), 0);
    ctx_.activeDialogId = kPageId;
    // Back on the active page, a drop-down notification is not a selection change and is not taken
    // either.
    EXPECT_EQ(ui::CtlComboCommand(&ctx_, &page_, combo, MAKEWPARAM(132, CBN_DROPDOWN), 0), 0);
}

TEST_F(ChoiceUi, CheckBoxAndRadioShowTheValue) {
    // No rule nodes: check and radio state depend on the value alone.
    ControlDescriptor* check = AddControl(L"BUTTON", BS_AUTOCHECKBOX, 140, 22, nullptr);
    ControlDescriptor* radioA = AddControl(L"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 141, 41, nullptr);
    ControlDescriptor* radioB = AddControl(L"BUTTON", BS_AUTORADIOBUTTON, 142, 41, nullptr);
    // A check box shows checked for 1 and unchecked for 0.
    SetValue(1);
    ui::CtlCheckRefresh(&ctx_, &page_, check);
    EXPECT_EQ(IsDlgButtonChecked(dialogWindow_, 140), BST_CHECKED);
    SetValue(0);
    ui::CtlCheckRefresh(&ctx_, &page_, check);
    EXPECT_EQ(IsDlgButtonChecked(dialogWindow_, 140), BST_UNCHECKED);
    // A radio is checked when the value equals its control id, so only 142 is checked.
    SetValue(142);
    ui::CtlRadioRefresh(&ctx_, &page_, radioA);
    ui::CtlRadioRefresh(&ctx_, &page_, radioB);
    EXPECT_EQ(IsDlgButtonChecked(dialogWindow_, 141), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialogWindow_, 142), BST_CHECKED);
    // A command whose state already agrees with the value is not taken.
    EXPECT_EQ(ui::CtlRadioCommand(&ctx_, &page_, radioB, MAKEWPARAM(142, BN_CLICKED), 0), 0);
    // radioA is unchecked and the value is not 141, which also counts as agreeing, so the command
    // is not taken.
    EXPECT_EQ(ui::CtlRadioCommand(&ctx_, &page_, radioA, MAKEWPARAM(141, BN_CLICKED), 0), 0);
    SetValue(0);
    ui::CtlCheckRefresh(&ctx_, &page_, check);
    EXPECT_EQ(ui::CtlCheckCommand(&ctx_, &page_, check, MAKEWPARAM(140, BN_CLICKED), 0), 0);
}

TEST_F(ChoiceUi, TabSwitchShowsOnlyTheControlsOfTheSelectedTab) {
    ControlDescriptor* a = AddControl(L"STATIC", SS_LEFT, 151, 1, nullptr);
    ControlDescriptor* b = AddControl(L"STATIC", SS_LEFT, 152, 1, nullptr);
    ControlDescriptor* c = AddControl(L"STATIC", SS_LEFT, 153, 1, nullptr);
    // Static so the arrays outlive the tab handler's use of them through the extra record.
    static const uint16_t first[] = {151, 152};
    static const uint16_t second[] = {153};
    // Each tab gives a caption string id and the count and ids of the controls it shows; the
    // second tab's caption comes from 13502.
    const ui::TabEntry tabs[] = {{13501, 2, 0, first}, {13502, 1, 0, second}};
    ui::TabSetExtra set{ui::TabSetExtra::kTag, 2, 0, tabs};
    ControlDescriptor* tab = AddControl(WC_TABCONTROLW, 0, 150, 104, nullptr);
    tab->extraData = &set;
    HWND tabWindow = static_cast<HWND>(tab->window);
    // Init fills both tabs and shows only the first tab's controls.
    EXPECT_EQ(ui::CtlTabInit(&ctx_, &page_, tab), 0);
    ASSERT_EQ(SendMessageW(tabWindow, TCM_GETITEMCOUNT, 0, 0), 2);
    wchar_t caption[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = caption;
    item.cchTextMax = 64;
    SendMessageW(tabWindow, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(caption, L"Second tab");
    // Each tab item carries the context as its lParam.
    EXPECT_EQ(item.lParam, reinterpret_cast<LPARAM>(&ctx_));
    EXPECT_TRUE(HasVisibleStyle(static_cast<HWND>(a->window)));
    EXPECT_TRUE(HasVisibleStyle(static_cast<HWND>(b->window)));
    EXPECT_FALSE(HasVisibleStyle(static_cast<HWND>(c->window)));

    // TCM_SETCURSEL does not send TCN_SELCHANGE, so the test sends the notification to the handler
    // itself.
    SendMessageW(tabWindow, TCM_SETCURSEL, 1, 0);
    // NMHDR holds the sender window, the sender's id and the notification code.
    NMHDR change{tabWindow, 150, UINT(TCN_SELCHANGE)};
    ui::CtlTabMessage(&ctx_, &page_, tab, WM_NOTIFY, 150, reinterpret_cast<LPARAM>(&change));
    EXPECT_FALSE(HasVisibleStyle(static_cast<HWND>(a->window)));
    EXPECT_FALSE(HasVisibleStyle(static_cast<HWND>(b->window)));
    EXPECT_TRUE(HasVisibleStyle(static_cast<HWND>(c->window)));

    // Other notifications change nothing.
    NMHDR other{tabWindow, 150, UINT(TCN_SELCHANGING)};
    // The selection is moved back, but only TCN_SELCHANGING is passed, so the second tab's control
    // stays shown.
    SendMessageW(tabWindow, TCM_SETCURSEL, 0, 0);
    ui::CtlTabMessage(&ctx_, &page_, tab, WM_NOTIFY, 150, reinterpret_cast<LPARAM>(&other));
    EXPECT_TRUE(HasVisibleStyle(static_cast<HWND>(c->window)));
}

// Reads up to 255 characters of an item's text.
std::wstring TreeText(HWND tree, HTREEITEM item) {
    wchar_t text[256] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = 256;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

TEST_F(ChoiceUi, TreeListsPagesAndControlsWithNoneForUnknownSymbols) {
    // The tree lists each page of ctx_.pageTable with its control rows as children.
    ControlDescriptor* tree = AddControl(WC_TREEVIEWW, 0, 160, 105, nullptr);
    HWND treeWindow = static_cast<HWND>(tree->window);
    // These rows exist only for the page table and have no windows.
    ControlDescriptor rows[2]{};
    rows[0].symbol = 10;  // a symbol of the shared table
    rows[0].controlId = 1;
    rows[0].setting = setting_;
    rows[1].symbol = 0;  // none
    rows[1].controlId = 2;
    PageDescriptor pages[1]{};
    pages[0].pageId = 7;
    pages[0].name = "PAGE_TEST";
    pages[0].controls = rows;
    pages[0].controlCount = 2;
    // The page table holds one page, built on the stack for this test.
    core::PageTable table{1, pages};
    ctx_.pageTable = &table;
    SetValue(300);
    // An earlier fill goes away.
    TVINSERTSTRUCTW stale{};
    stale.hParent = TVI_ROOT;
    stale.item.mask = TVIF_TEXT;
    stale.item.pszText = const_cast<wchar_t*>(L"stale");
    SendMessageW(treeWindow, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&stale));
    EXPECT_EQ(ui::CtlTreeInit(&ctx_, &page_, tree), 0);
    // Cleared right after the init so the context keeps no pointer to the stack table once the
    // test returns.
    ctx_.pageTable = nullptr;
    // One page plus its two rows gives 3 items; the stale item was removed by the init.
    EXPECT_EQ(SendMessageW(treeWindow, TVM_GETCOUNT, 0, 0), 3);
    auto root = reinterpret_cast<HTREEITEM>(SendMessageW(treeWindow, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_EQ(TreeText(treeWindow, root), L"PAGE_TEST");
    auto first = reinterpret_cast<HTREEITEM>(SendMessageW(treeWindow, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(root)));
    auto second = reinterpret_cast<HTREEITEM>(SendMessageW(treeWindow, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(first)));
    std::wstring expected;
    // The symbol's name is widened character by character, which matches only for single-byte
    // names.
    for (const char* s = core::FindSymbolById(10)->name; *s; ++s) expected.push_back(wchar_t(*s));
    // A row's text is the symbol's name, a fullwidth colon (U+FF1A) and the setting's value 300; a
    // row without a symbol shows "none".
    expected += L"\xFF1A" L"300";
    EXPECT_EQ(TreeText(treeWindow, first), expected);
    EXPECT_EQ(TreeText(treeWindow, second), L"none");
}

TEST_F(ChoiceUi, ButtonsTakeTheirCaptions) {
    // The table gives 2002 no caption: a button the system draws keeps its
    // template's caption, an owner-drawn one (its face shows a picture) has none.
    ControlDescriptor* plain = AddControl(L"BUTTON", BS_PUSHBUTTON, 2002, 21, nullptr);
    SetWindowTextW(static_cast<HWND>(plain->window), L"Edit...");
    // A system-drawn button without a table caption keeps its template text, and buttonCaptionId
    // is left at 0.
    EXPECT_EQ(ui::CtlButtonInit(&ctx_, &page_, plain), 1);
    EXPECT_EQ(WindowText(static_cast<HWND>(plain->window)), L"Edit...");
    EXPECT_EQ(engine_.buttonCaptionId, 0);
    ControlDescriptor* pictured = AddControl(L"BUTTON", BS_OWNERDRAW, 2038, 21, nullptr);
    SetWindowTextW(static_cast<HWND>(pictured->window), L"Save...");
    EXPECT_EQ(ui::CtlButtonInit(&ctx_, &page_, pictured), 1);
    EXPECT_EQ(WindowText(static_cast<HWND>(pictured->window)), L"");
    EXPECT_EQ(engine_.buttonCaptionId, 0);
    ControlDescriptor* two = AddControl(L"BUTTON", BS_PUSHBUTTON, 170, 24, nullptr);
    // The two string ids give "Alpha" and "Charlie", which the button shows joined by a space.
    ui::ButtonCaptionExtra caption{ui::ButtonCaptionExtra::kTag, 13137, 13139, 0, 1};
    two->extraData = &caption;
    EXPECT_EQ(ui::CtlButtonInitText(&ctx_, &page_, two), 1);
    EXPECT_EQ(WindowText(static_cast<HWND>(two->window)), L"Alpha Charlie");
}

TEST_F(ChoiceUi, RepeatButtonStepsItsTargetsWithinTheirRange) {
    // A numeric feature limited to the range 0 through 98.
    core::NumericValueBlock range{};
    range.minimum = 0;
    range.maximum = 98;
    core::FeatureNode numeric{};
    numeric.type = core::kTypeNumeric;
    numeric.optionData = &range;
    ControlDescriptor* target = AddControl(L"STATIC", SS_LEFT, 180, 1, &numeric);
    ui::RepeatStepEntry entries[2]{};
    entries[0].targetId = 180;
    entries[0].step = 1;
    entries[1].targetId = 999;  // not on the page
    entries[1].step = 5;
    ui::RepeatStepExtra repeat{ui::RepeatStepExtra::kTag, 2, 0, entries};
    ControlDescriptor* button = AddControl(L"BUTTON", BS_PUSHBUTTON, 181, 21, nullptr);
    button->extraData = &repeat;
    // page_.controls needs a contiguous array, so the descriptors are copied into a vector. The
    // copies keep the same windows and settings, and the target's copy comes first.
    std::vector<ControlDescriptor> rows;
    for (auto& row : rows_) rows.push_back(*row);
    // The step handler finds each target id among the page's controls; id 999 has no row and is
    // skipped.
    page_.controls = rows.data();
    page_.controlCount = uint16_t(rows.size());
    rows[0].setting = setting_;
    // 97 + 1 gives 98.
    SetValue(97);
    EXPECT_EQ(ui::CtlRepeatButtonStep(&ctx_, &page_, button), 1);
    EXPECT_EQ(Value(), 98u);
    // 98 + 1 = 99 exceeds the maximum and stays at 98; next, with a step of -100, 98 - 100 = -2
    // falls below the minimum and gives 0.
    EXPECT_EQ(ui::CtlRepeatButtonStep(&ctx_, &page_, button), 1);
    EXPECT_EQ(Value(), 98u);  // clamped to the maximum
    entries[0].step = -100;
    EXPECT_EQ(ui::CtlRepeatButtonStep(&ctx_, &page_, button), 1);
    EXPECT_EQ(Value(), 0u);  // and to the minimum
    // Cleared before the vector goes out of scope, so page_ never points at freed rows.
    page_.controls = nullptr;
    page_.controlCount = 0;
    (void)target;
}

// Builds a draw request for one item, as the system would send it, taking the item data from the
// control itself.
DRAWITEMSTRUCT DrawRequest(HWND window, UINT id, UINT item, UINT action, UINT state) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_LISTBOX;
    draw.CtlID = id;
    draw.itemID = item;
    draw.itemAction = action;
    draw.itemState = state;
    draw.hwndItem = window;
    draw.rcItem = RECT{0, 0, 160, 48};
    // A list box does not answer CB_GETCOUNT and returns 0, so a combo with items reads its data
    // with CB_GETITEMDATA. An empty combo would be treated as a list.
    const bool combo = SendMessageW(window, CB_GETCOUNT, 0, 0) > 0;
    draw.itemData = ULONG_PTR(SendMessageW(window, combo ? CB_GETITEMDATA : LB_GETITEMDATA, item, 0));
    return draw;
}

TEST_F(ChoiceUi, CheckListTogglesItsItemSettingAndMarksThePageChanged) {
    // kBravo is disabled; the owner-drawn check list shows all three options.
    TestFeature feature({kAlpha, kBravo, kCharlie}, 0, kBravo);
    ControlDescriptor* list =
        AddControl(L"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED, 190, 49, &feature.node);
    // One setting id per item, ended by 0; the handler toggles the setting of the selected item.
    static const uint16_t settings[] = {core::sid::rdmHiddenFunc0, core::sid::rdmHiddenFunc0 + 1,
                                        core::sid::rdmHiddenFunc0 + 2, 0};
    list->extraData = const_cast<uint16_t*>(settings);
    HWND window = static_cast<HWND>(list->window);
    ui::CtlOwnerListInit(&ctx_, &page_, list);
    ASSERT_EQ(SendMessageW(window, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(window, LB_GETITEMDATA, 1, 0), kBravo);
    // Item 1 is selected, so toggles act on settings[1].
    SendMessageW(window, LB_SETCURSEL, 1, 0);
    ASSERT_EQ(core::GetSettingOptionValue(&ctx_, settings[1]), 0u);
    // A click toggles 0 to 1 and sends PSM_CHANGED to the sheet, with the page window as wParam.
    EXPECT_EQ(ui::CtlCheckListMessage(&ctx_, &page_, list, WM_LBUTTONUP, 0, 0), 0);
    EXPECT_EQ(core::GetSettingOptionValue(&ctx_, settings[1]), 1u);
    EXPECT_EQ(sheetChanged_, 1);
    EXPECT_EQ(sheetChangedPage_, reinterpret_cast<WPARAM>(dialogWindow_));
    // A space toggles like a click, back to 0.
    EXPECT_EQ(ui::CtlCheckListMessage(&ctx_, &page_, list, WM_CHAR, ' ', 0), 0);
    EXPECT_EQ(core::GetSettingOptionValue(&ctx_, settings[1]), 0u);
    // Another key toggles nothing and sends no PSM_CHANGED, so the count stays at 2.
    EXPECT_EQ(ui::CtlCheckListMessage(&ctx_, &page_, list, WM_CHAR, 'x', 0), 0);
    EXPECT_EQ(sheetChanged_, 2);
    // Rule-disabled: nothing toggles, the page is still marked changed.
    list->state = 1 << 2;
    EXPECT_EQ(ui::CtlCheckListMessage(&ctx_, &page_, list, WM_LBUTTONUP, 0, 0), 0);
    EXPECT_EQ(core::GetSettingOptionValue(&ctx_, settings[1]), 0u);
    EXPECT_EQ(sheetChanged_, 3);
    // Its items draw; another control's item is not its business.
    HDC dc = GetDC(window);
    DRAWITEMSTRUCT draw = DrawRequest(window, 190, 1, ODA_DRAWENTIRE, 0);
    draw.hDC = dc;
    // The handler draws items of its own control (1) and leaves another id's item alone (0).
    EXPECT_EQ(ui::CtlCheckListMessage(&ctx_, &page_, list, WM_DRAWITEM, 190, reinterpret_cast<LPARAM>(&draw)), 1);
    draw.CtlID = 191;
    EXPECT_EQ(ui::CtlCheckListMessage(&ctx_, &page_, list, WM_DRAWITEM, 191, reinterpret_cast<LPARAM>(&draw)), 0);
    ReleaseDC(window, dc);
}

TEST_F(ChoiceUi, OwnerDrawnComboDrawsTheItemText) {
    // Alpha, Charlie and Delta are shown, with Charlie disabled, so items 0 and 1 are Alpha and
    // Charlie.
    TestFeature feature({kAlpha, kCharlie, kDelta}, 0, kCharlie);
    ControlDescriptor* combo =
        AddControl(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED, 195, 48, &feature.node);
    ui::ChoiceRefusalExtra refusal{ui::ChoiceRefusalExtra::kTag, 0, 1, 7001};
    combo->extraData = &refusal;
    HWND window = static_cast<HWND>(combo->window);
    SetValue(kAlpha);
    // The fill adds the items whose data DrawRequest reads back.
    ui::CtlComboFill(&ctx_, &page_, combo);
    HDC dc = GetDC(window);
    for (UINT item : {0u, 1u}) {
        DRAWITEMSTRUCT draw = DrawRequest(window, 195, item, ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS);
        draw.CtlType = ODT_COMBOBOX;
        draw.hDC = dc;
        // The handler must restore the background color it changed on the shared device context.
        const COLORREF before = GetBkColor(dc);
        EXPECT_EQ(ui::CtlComboDrawItem(&ctx_, &page_, combo, WM_DRAWITEM, 195, reinterpret_cast<LPARAM>(&draw)), 1);
        EXPECT_STREQ(engine_.scratchText, item == 0 ? L"Alpha" : L"Charlie");
        EXPECT_EQ(GetBkColor(dc), before);
        // The device context held for painting is cleared once the draw returns.
        EXPECT_EQ(engine_.paintDc, nullptr);
    }
    // Only WM_DRAWITEM is drawn; measuring is not handled and returns 0.
    EXPECT_EQ(ui::CtlComboDrawItem(&ctx_, &page_, combo, WM_MEASUREITEM, 195, 0), 0);
    ReleaseDC(window, dc);
}

// Adds a temporary data file with two named presets, which the context reaches through its driver
// defaults.
class PresetListUi : public ChoiceUi {
protected:
    void SetUp() override {
        ChoiceUi::SetUp();
        // Nothing is added to a fixture the base set-up skipped or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        ini_ = std::wstring(dir) + L"choice_kinds_presets.ini";
        DeleteFileW(ini_.c_str());
        // The context's defaults name the data file by its full path.
        defaults_ = *core::GetDriverDefaults();
        // Deleting the file first means keys left by an earlier run do not count.
        defaults_.slots[core::kDefDataIniName].text = ini_.c_str();
        ctx_.driverDefaults = &defaults_;
        // The printer's name is the section where the handlers look for preset keys.
        lstrcpynW(work_->printerName, L"Choice Printer", 261);
        // Count is 2, so only two presets exist whatever the feature offers.
        WritePrivateProfileStringW(L"Choice Printer", L"Count", L"2", ini_.c_str());
        WritePrivateProfileStringW(L"Choice Printer", L"PresetList0Name", L"Office", ini_.c_str());
        WritePrivateProfileStringW(L"Choice Printer", L"PresetList1Name", L"Draft", ini_.c_str());
    }
    void TearDown() override {
        if (!ini_.empty()) DeleteFileW(ini_.c_str());
        ChoiceUi::TearDown();
    }
    std::wstring ini_;
    core::DriverDefaults defaults_{};
};

TEST_F(PresetListUi, InitStopsAtThePresetCount) {
    // Three options, but the init stops at the file's count of 2.
    TestFeature feature({13601, 13602, 13603});
    ControlDescriptor* list =
        AddControl(L"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED, 200, 50, &feature.node);
    HWND window = static_cast<HWND>(list->window);
    SetValue(13602);
    ui::CtlPresetListInit(&ctx_, &page_, list);
    ASSERT_EQ(SendMessageW(window, LB_GETCOUNT, 0, 0), 2);
    wchar_t key[32] = {};
    SendMessageW(window, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(key));
    // An item's text is its key, PresetList1, not the name Draft shown when drawn.
    EXPECT_STREQ(key, L"PresetList1");
    EXPECT_EQ(SendMessageW(window, LB_GETCURSEL, 0, 0), 1);
}

// A preview loads the item's preset only for painting: the settings and all
// three history copies are as they were afterwards.
TEST_F(PresetListUi, PreviewLeavesTheSettingsAndTheHistoryAlone) {
    // Both options are shown; item 1 is the Draft preset.
    TestFeature feature({13601, 13602});
    ControlDescriptor* list =
        AddControl(L"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED, 201, 50, &feature.node);
    HWND window = static_cast<HWND>(list->window);
    SetValue(13601);
    ui::CtlPresetListInit(&ctx_, &page_, list);
    // Each history copy is filled with its own letter, so any copy the preview overwrote would
    // show a different first byte.
    for (int i = 0; i < 3; ++i) {
        work_->historyBuffers[i] = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
        std::memset(work_->historyBuffers[i], 'A' + i, core::kDevmodeWorkSize);
    }
    // A known value and a snapshot of the flags, change word and devmode, all compared after the
    // draw.
    ASSERT_TRUE(core::SetSettingOptionValue(&ctx_, core::sid::rdmWmID, 5));
    core::SettingDescriptor* stamp = core::FindSetting(table_, core::sid::rdmWmID);
    const uint64_t flags = stamp->flags;
    const uint32_t changeWord = work_->changeWord;
    const std::string before(reinterpret_cast<const char*>(ctx_.devmode), core::kDevmodeWorkSize);

    HDC dc = GetDC(window);
    DRAWITEMSTRUCT draw = DrawRequest(window, 201, 1, ODA_DRAWENTIRE, ODS_SELECTED);
    draw.hDC = dc;
    EXPECT_EQ(ui::CtlPresetListDraw(&ctx_, &page_, list, WM_DRAWITEM, 201, reinterpret_cast<LPARAM>(&draw)), 1);
    ReleaseDC(window, dc);
    // The scratch text shows that the name from the file was drawn.
    EXPECT_STREQ(engine_.scratchText, L"Draft");  // the preset's name was drawn

    EXPECT_EQ(core::GetSettingOptionValue(&ctx_, core::sid::rdmWmID), 5u);
    EXPECT_EQ(stamp->flags, flags);
    EXPECT_EQ(work_->changeWord, changeWord);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(ctx_.devmode), core::kDevmodeWorkSize) == before);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(work_->historyBuffers[i][0], BYTE('A' + i)) << "history copy " << i;
}

// A user's click on a button reaches the handler as the button's
// notification; the button has toggled before it.
TEST_F(ChoiceUi, ClickedCheckBoxAndRadioWriteTheValue) {
    // With no rule nodes, the check box value is that of its bound setting and the radio value
    // that of setting_.
    ControlDescriptor* check = AddControl(L"BUTTON", BS_AUTOCHECKBOX, 210, 22, nullptr);
    ControlDescriptor* radioA = AddControl(L"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 211, 41, nullptr);
    ControlDescriptor* radioB = AddControl(L"BUTTON", BS_AUTORADIOBUTTON, 212, 41, nullptr);
    core::SettingDescriptor* flag = core::FindSetting(table_, core::sid::rdmHiddenFunc0);
    ASSERT_NE(flag, nullptr);
    check->setting = flag;
    ui::CtlCheckRefresh(&ctx_, &page_, check);
    // BM_CLICK toggles the auto check box, then sends BN_CLICKED to the page, and DialogProc
    // passes it to the check handler that writes the value.
    SendMessageW(static_cast<HWND>(check->window), BM_CLICK, 0, 0);
    EXPECT_EQ(ui::GetControlValue(&ctx_, check), 1u);
    SendMessageW(static_cast<HWND>(check->window), BM_CLICK, 0, 0);
    EXPECT_EQ(ui::GetControlValue(&ctx_, check), 0u);
    // The click handler (Activate) toggles by the value alone.
    EXPECT_EQ(ui::CtlCheckClick(&ctx_, &page_, check, WM_LBUTTONUP, 0, 0), 1);
    EXPECT_EQ(ui::GetControlValue(&ctx_, check), 1u);

    SetValue(211);
    ui::CtlRadioRefresh(&ctx_, &page_, radioA);
    ui::CtlRadioRefresh(&ctx_, &page_, radioB);
    // The click checks radio B, and its notification writes B's control id as the value.
    SendMessageW(static_cast<HWND>(radioB->window), BM_CLICK, 0, 0);
    EXPECT_EQ(Value(), 212u);
    EXPECT_EQ(ui::CtlRadioClick(&ctx_, &page_, radioA, WM_LBUTTONUP, 0, 0), 1);
    EXPECT_EQ(Value(), 211u);
}

TEST_F(ChoiceUi, ChosenItemsBecomeTheValue) {
    // kBravo is hidden and kCharlie disabled, so each control holds Alpha, Charlie and Delta.
    TestFeature feature({kAlpha, kBravo, kCharlie, kDelta}, kBravo, kCharlie);
    ControlDescriptor* list = AddControl(L"LISTBOX", LBS_NOTIFY | LBS_HASSTRINGS, 220, 42, &feature.node);
    ControlDescriptor* combo = AddControl(L"COMBOBOX", CBS_DROPDOWNLIST | CBS_HASSTRINGS, 221, 43, &feature.node);
    HWND listWindow = static_cast<HWND>(list->window);
    HWND comboWindow = static_cast<HWND>(combo->window);
    SetValue(kAlpha);
    ui::CtlListInit(&ctx_, &page_, list);
    ui::CtlComboFill(&ctx_, &page_, combo);
    // Items: Alpha, Charlie (disabled), Delta. Without a refusal record the
    // rules decide: the disabled choice is applied.
    SendMessageW(listWindow, LB_SETCURSEL, 2, 0);
    // Item 2 is Delta; with no refusal record the handler applies it and returns 1.
    EXPECT_EQ(ui::CtlListCommand(&ctx_, &page_, list, MAKEWPARAM(220, LBN_SELCHANGE), LPARAM(listWindow)), 1);
    EXPECT_EQ(Value(), kDelta);
    SendMessageW(comboWindow, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(ui::CtlComboCommand(&ctx_, &page_, combo, MAKEWPARAM(221, CBN_SELCHANGE), LPARAM(comboWindow)), 1);
    EXPECT_EQ(Value(), kCharlie);
    // The same item again runs the rules only; the value stays.
    EXPECT_EQ(ui::CtlComboCommand(&ctx_, &page_, combo, MAKEWPARAM(221, CBN_SELCHANGE), LPARAM(comboWindow)), 1);
    EXPECT_EQ(Value(), kCharlie);
    // A list whose selection already holds the value takes nothing.
    ui::CtlListSelect(&ctx_, &page_, list);
    // CtlListSelect has just moved the list to Charlie, so its selection already matches the value
    // and the command returns 0.
    EXPECT_EQ(ui::CtlListCommand(&ctx_, &page_, list, MAKEWPARAM(220, LBN_SELCHANGE), LPARAM(listWindow)), 0);
}

}  // namespace

// The file dialogs on a real window system: the common save dialog set up
// for the settings kind, with its hook, given a name typed on the display
// (xdotool) and Enter, or closed with Escape. The context is a bare one of
// the engine's tests.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/engine_context.h"
#include "tests/wine-ui/preferences_harness.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/features/file_dialogs.h"

namespace {

using core::PageDescriptor;

// The file-name field of the Explorer-style dialogs: the name combo box,
// or the plain edit of the older layout.
constexpr int kNameCombo = 0x47C;
constexpr int kNameEdit = 0x480;

HWND FindFileDialog(DWORD thread) {
    struct Search {
        DWORD thread;
        HWND found;
    } search{thread, nullptr};
    EnumWindows(
        [](HWND window, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            WCHAR cls[32] = {};
            GetClassNameW(window, cls, 32);
            if (GetWindowThreadProcessId(window, nullptr) == s->thread && IsWindowVisible(window) &&
                lstrcmpW(cls, L"#32770") == 0) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What the worker does once the dialog is up: a click into the name field,
// then keys typed on the display.
struct Input {
    DWORD thread = 0;
    std::string keys;  // xdotool arguments after the click
    std::atomic<bool> done{false};
    std::string error;
};

void Drive(Input* input) {
    HWND dialog = nullptr;
    if (!wineui::WaitFor([&] { return (dialog = FindFileDialog(input->thread)) != nullptr; }, wineui::kStepTimeout)) {
        input->error = "no file dialog appeared";
        input->done = true;
        return;
    }
    HWND field = GetDlgItem(dialog, kNameCombo);
    if (!field || !IsWindowVisible(field)) field = GetDlgItem(dialog, kNameEdit);
    if (!field) {
        input->error = "the dialog has no name field";
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        input->done = true;
        return;
    }
    RECT r{};
    GetWindowRect(field, &r);
    std::string error;
    // The click leaves the caret after the initial name: the keys replace it.
    if (!wineui::ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, &error) ||
        !wineui::RunUnixCommand("xdotool key End shift+Home && xdotool " + input->keys, wineui::kStepTimeout, &error)) {
        input->error = error;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    } else if (!wineui::WaitFor([&] { return !IsWindow(dialog); }, wineui::kStepTimeout)) {
        // A dialog the keys did not close is cancelled, so the test never hangs.
        input->error = "the dialog stayed open after the keys";
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    input->done = true;
}

int g_boxes = 0;
int CountBox(HWND, const WCHAR*, const WCHAR*, UINT) {
    ++g_boxes;
    return IDOK;
}

class FileDialogOnWine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!wineui::HasDisplay(nullptr)) GTEST_SKIP() << "windows need a display (DISPLAY of an X server such as Xvfb)";
        table_.count = 1;
        table_.items = &page_;
        ctx_ = enginetest::MakeEngineContext(&table_);
        state_ = ui::EngineStateOf(ctx_);
    }
    void TearDown() override {
        if (ctx_) enginetest::FreeEngineContext(ctx_);
    }
    // Prepares and runs the page's dialog while the worker gives it input.
    int Run(const std::string& keys) {
        state_->lastCommand = 3241;
        ui::InitFileDialogBlock(ctx_, &page_, &block_, nullptr, nullptr);
        ui::PrepareFileDialog(ctx_, &page_, &block_);
        state_->fileDialogOutcome = 0;
        ctx_->workArea->dialogAccepted = 0;
        input_.thread = GetCurrentThreadId();
        input_.keys = keys;
        std::thread worker(Drive, &input_);
        const int result = ui::RunFileDialogChecked(nullptr, ctx_, &page_, &block_, block_.fileName);
        worker.join();
        return result;
    }

    PageDescriptor page_{4009, 0, ui::kFileSaveSettingsAs, "SAVE", 0, nullptr, 0, 0};
    core::PageTable table_{};
    core::PrinterContext* ctx_ = nullptr;
    ui::EngineState* state_ = nullptr;
    ui::FileDialogBlock block_{};
    Input input_;
};

TEST_F(FileDialogOnWine, ATypedNameIsAcceptedThroughTheHook) {
    const int result = Run("type --delay 30 typedname && xdotool key Return");
    ASSERT_TRUE(input_.error.empty()) << input_.error;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 1u);  // the hook saw CDN_FILEOK
    EXPECT_EQ(state_->fileDialogOutcome, ui::kFileOutcomeSave);
    // The default extension came from the page's pattern.
    const std::wstring name(block_.fileName);
    ASSERT_GT(name.size(), 14u);
    EXPECT_EQ(name.substr(name.size() - 14), L"\\typedname.rst");
    EXPECT_EQ(std::wstring(block_.fileName + block_.ofn.nFileOffset), L"typedname.rst");
    EXPECT_EQ(std::wstring(ui::GetChosenFileBuffer(ctx_)), name);
}

TEST_F(FileDialogOnWine, EscapeCancelsAndKeepsNothing) {
    state_->ruleDialogInProgress = 1;
    const int result = Run("key Escape");
    ASSERT_TRUE(input_.error.empty()) << input_.error;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);
    EXPECT_EQ(state_->ruleDialogInProgress, 0u);
    EXPECT_EQ(state_->fileDialogOutcome, ui::kFileOutcomeSave);  // set from the command, acted on by nobody
}

TEST_F(FileDialogOnWine, ANameTooLongIsRefusedWithItsMessage) {
    // 259 characters with the folder the dialog starts in: the dialog
    // accepts the name, the check refuses it with its message.
    ui::InitFileDialogBlock(ctx_, &page_, &block_, nullptr, nullptr);
    ui::PrepareFileDialog(ctx_, &page_, &block_);
    const std::wstring folder(block_.initialFolder);
    ASSERT_LT(folder.size() + 10, 259u) << "documents folder too long for the test";
    const size_t nameChars = 259 - folder.size() - 1;  // the typed name and ".rst"
    const std::string name(nameChars - 4, 'n');
    g_boxes = 0;
    const ui::MessageBoxProc previous = ui::SetMessageBoxProc(CountBox);
    const int result = Run("type --delay 5 " + name + " && xdotool key Return");
    ui::SetMessageBoxProc(previous);
    ASSERT_TRUE(input_.error.empty()) << input_.error;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_boxes, 1);
    EXPECT_EQ(lstrlenW(block_.fileName), 259);
    EXPECT_EQ(ctx_->workArea->dialogAccepted, 0u);
}

}  // namespace

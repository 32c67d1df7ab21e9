// Fixture of the engine tests that show message boxes on Linux: a machine
// with the engine tests' resource library (VxEngineTest.dll) in its driver
// directory, a bare engine context that uses it, the printer name "Office
// Printer", and a scripted message box that records what it was asked to
// show and answers with the next scripted button.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/engine_context.h"
#include "tests/support/machine_fixture.h"
#include "ui64/engine/messages.h"

namespace enginetest {

struct ShownBox {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT style;
};

// The boxes shown since the fixture started, and the answers still to give
// (IDOK once they run out).
inline std::vector<ShownBox>& ShownBoxes() {
    static std::vector<ShownBox> boxes;
    return boxes;
}
inline std::vector<int>& ScriptedAnswers() {
    static std::vector<int> answers;
    return answers;
}

inline int ScriptedMessageBox(HWND owner, const WCHAR* text, const WCHAR* caption, UINT style) {
    ShownBoxes().push_back({owner, text ? std::u16string(text) : u"<null>", caption ? std::u16string(caption) : u"<null>",
                            style});
    if (ScriptedAnswers().empty()) return IDOK;
    const int answer = ScriptedAnswers().front();
    ScriptedAnswers().erase(ScriptedAnswers().begin());
    return answer;
}

inline constexpr char16_t kTestPrinterName[] = u"Office Printer";

class EngineBoxTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
        std::filesystem::create_directories(Host(dir));
        std::filesystem::copy_file(testsupport::BinDir() + "/VxEngineTest.dll", Host(dir + u"\\VxEngineTest.dll"),
                                   std::filesystem::copy_options::overwrite_existing);
        library_ = LoadLibraryW(u"VxEngineTest.dll");
        ASSERT_NE(library_, nullptr) << GetLastError();
        pages_.count = 0;
        pages_.items = nullptr;
        ctx_ = MakeEngineContext(&pages_);
        ctx_->resourceModule = library_;
        std::u16string name(kTestPrinterName);
        std::copy(name.begin(), name.end(), ctx_->workArea->printerName);
        ShownBoxes().clear();
        ScriptedAnswers().clear();
        previousBox_ = ui::SetMessageBoxProc(ScriptedMessageBox);
    }
    void TearDown() override {
        ui::SetMessageBoxProc(previousBox_);
        if (ctx_) {
            ctx_->resourceModule = nullptr;
            FreeEngineContext(ctx_);
        }
        if (library_) FreeLibrary(library_);
        MachineTest::TearDown();
    }

    HMODULE library_ = nullptr;
    core::PageTable pages_{};
    core::PrinterContext* ctx_ = nullptr;
    ui::MessageBoxProc previousBox_ = nullptr;
};

}  // namespace enginetest

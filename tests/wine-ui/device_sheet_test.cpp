// The sample printer's printer properties as the printer folder opens them:
// Ostrel's PrinterProperties runs the device sheet (DrvDevicePropertySheets)
// through the common property-sheet library, with the device sheet's pages.
#include <gtest/gtest.h>

#include <string>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;

class DeviceSheet : public wineui::PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WCHAR path[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        WString folder(path, n);
        folder = folder.substr(0, folder.find_last_of(L'\\'));
        ostrel_ = LoadLibraryW((folder + L"\\Ostrel.dll").c_str());
        ASSERT_NE(ostrel_, nullptr);
        entry_ = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(ostrel_, "PrinterProperties")));
        ASSERT_NE(entry_, nullptr);
        MarkPresetsRefreshed();
    }
    // The first opening of a printer's properties asks for its installable
    // options before the sheet shows; these tests open a printer whose
    // preset list was brought up to date already.
    void MarkPresetsRefreshed() {
        core::PrinterContext* ctx =
            core::BuildContext(printer_, printer_, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        const WString ini = core::GetDataIniPath(ctx);
        const WString section = core::GetPrinterSection(ctx);
        core::ReleaseContext(ctx, core::kReleaseDestroy);
        const WString folder = ini.substr(0, ini.rfind(L'\\'));
        for (size_t at = folder.find(L'\\', 3); at != WString::npos; at = folder.find(L'\\', at + 1))
            CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), L"PresetRefresh", L"1", ini.c_str()));
    }
    void TearDown() override {
        if (ostrel_) FreeLibrary(ostrel_);
        PreferencesTest::TearDown();
    }
    ::testing::AssertionResult Open(PreferencesSession& s) {
        return s.OpenWith([this] { return LONG(entry_(nullptr, printer_)); }, kPrinterName);
    }
    using Entry = BOOL(WINAPI*)(HWND, HANDLE);
    HMODULE ostrel_ = nullptr;
    Entry entry_ = nullptr;
};

// The sheet opens with the device sheet's pages; OK closes it and the entry
// answers TRUE.
TEST_F(DeviceSheet, OpensWithItsPagesAndOkAnswersTrue) {
    PreferencesSession s;
    ASSERT_TRUE(Open(s));
    ASSERT_GT(s.PageCount(), 0) << "the device sheet shows no pages";
    for (int i = 0; i < s.PageCount(); ++i) {
        ASSERT_TRUE(s.SelectPage(i));
        EXPECT_FALSE(s.Controls().empty()) << "page " << i << " has no controls";
    }
    ASSERT_TRUE(s.Press(SheetButton::Ok));
    ASSERT_TRUE(s.WaitClosed());
    EXPECT_EQ(s.Result(), TRUE);
}

// Apply keeps the sheet open; Cancel then closes it.
TEST_F(DeviceSheet, ApplyKeepsTheSheetOpen) {
    PreferencesSession s;
    ASSERT_TRUE(Open(s));
    ASSERT_GT(s.PageCount(), 0);
    ASSERT_TRUE(s.Press(SheetButton::Apply));
    EXPECT_FALSE(s.Closed());
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace

// The sample printer's printer properties as the printer folder opens them:
// Ostrel's PrinterProperties runs the device sheet (DrvDevicePropertySheets)
// through the common property-sheet library, with the device sheet's pages.
#include <gtest/gtest.h>

#include <string>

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
        ostrel_ = wineui::LoadOstrelBesideProgram();
        ASSERT_NE(ostrel_, nullptr);
        entry_ = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(ostrel_, "PrinterProperties")));
        ASSERT_NE(entry_, nullptr);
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

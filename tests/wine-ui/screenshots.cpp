// make screenshots: a PNG of every page of the sample printer's printing
// preferences, as the tests' virtual display shows the sheet, into the
// folder VDLX_SCREENSHOT_DIR names (a Unix path). The files are named
// preferences-<page id>-<tab text>.png. Run through wine-run.sh on the
// display that wine-display.sh starts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::PageView;
using wineui::PreferencesSession;
using wineui::SheetButton;
using wineui::WString;

// "&Paper Size" -> "paper-size".
std::string ShortName(const WString& title) {
    std::string out;
    for (WCHAR c : title) {
        if (c == L'&') continue;
        if (c < 0x80 && std::isalnum(int(c))) {
            out += char(std::tolower(int(c)));
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "page" : out;
}

class Screenshots : public wineui::PreferencesTest {
protected:
    // Writes the sheet as it shows now to DIR/NAME.png.
    void Capture(PreferencesSession& s, const std::string& dir, const std::string& name) {
        // Let the page paint: its thread answers only after the paint
        // messages it had queued.
        Sleep(300);
        ASSERT_TRUE(PreferencesSession::Send(s.Sheet(), WM_NULL, 0, 0));
        WCHAR temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        const WString bmp = WString(temp) + L"vdlx-screenshot.bmp";
        ASSERT_TRUE(PreferencesSession::CaptureWindow(s.Sheet(), bmp));
        const std::string unixBmp = wineui::UnixPath(bmp);
        ASSERT_FALSE(unixBmp.empty());
        const std::string png = dir + "/" + name + ".png";
        std::string error;
        ASSERT_TRUE(wineui::RunUnixCommand("convert '" + unixBmp + "' '" + png + "'", wineui::kStepTimeout, &error))
            << error;
        DeleteFileW(bmp.c_str());
        std::printf("wrote %s\n", png.c_str());
    }
};

TEST_F(Screenshots, EveryPage) {
    const char* dir = std::getenv("VDLX_SCREENSHOT_DIR");
    if (!dir || !*dir) { GTEST_SKIP() << "VDLX_SCREENSHOT_DIR names no folder"; }
    PreferencesSession s;
    ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
    ASSERT_GT(s.PageCount(), 0) << "the sheet shows no pages";
    std::vector<PageView> pages;
    ASSERT_TRUE(s.ListPages(Templates(), &pages));
    for (const PageView& p : pages) {
        ASSERT_TRUE(s.SelectPage(p.index));
        const std::string id = p.pageId ? std::to_string(p.pageId) : "tab" + std::to_string(p.index + 1);
        Capture(s, dir, "preferences-" + id + "-" + ShortName(p.title));
    }
    ASSERT_TRUE(s.Press(SheetButton::Cancel));
    ASSERT_TRUE(s.WaitClosed());
}

}  // namespace

// The tests' virtual display itself: Wine shows windows on it, a picture of a
// window is what the display shows, and a real click at a control's screen
// position reaches the control, on a thread of its own as the printing
// preferences run. The printing-preferences tests rely on all three.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/wine-ui/preferences_harness.h"

namespace {

using wineui::PreferencesSession;
using wineui::WString;

// The colour FilledProc paints over the whole client area. RGB(10, 120, 200) prints as "#0A78C8"
// in ShowsWindows and is compared as a COLORREF in CapturesAWindow.
constexpr COLORREF kFill = RGB(10, 120, 200);
constexpr int kCheckId = 101;

// This counter is raised on the window thread and read on the test thread, so it is atomic. It is
// never reset, so a test compares it with a value taken before acting.
std::atomic<int> clicks{0};

// FilledProc paints every pixel of the client area with kFill on erase. It counts a click only
// when WM_COMMAND carries kCheckId together with BN_CLICKED.
LRESULT CALLBACK FilledProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(window, &r);
        HBRUSH brush = CreateSolidBrush(kFill);
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        // A nonzero return tells Windows the background is erased, so it is not erased again.
        return 1;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kCheckId && HIWORD(wParam) == BN_CLICKED) ++clicks;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// A window with a check box, made and served by a thread of its own.
class WindowThread {
public:
    // The constructor blocks until Main signals ready_ or kOpenTimeout passes. After a timeout,
    // window_ may still be null, which each test asserts against.
    WindowThread() {
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Main, this, 0, &threadId_);
        WaitForSingleObject(ready_, wineui::kOpenTimeout);
    }
    // WM_CLOSE lets DefWindowProcW destroy the window, and WM_QUIT ends Main's loop. The join
    // waits at most 10 seconds.
    ~WindowThread() {
        if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
        CloseHandle(ready_);
    }
    HWND window() const { return window_; }
    HWND check() const { return check_; }

private:
    // Main creates the windows on this thread, because only the creating thread receives their
    // messages. The popup has no frame, so its client origin is its screen corner at (100, 120).
    static DWORD WINAPI Main(void* p) {
        auto* self = static_cast<WindowThread*>(p);
        WNDCLASSW wc{};
        wc.lpfnWndProc = FilledProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VdlxDisplayTest";
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        RegisterClassW(&wc);
        self->window_ = CreateWindowExW(0, wc.lpszClassName, L"Display test", WS_POPUP | WS_VISIBLE, 100, 120, 320,
                                        200, nullptr, nullptr, wc.hInstance, nullptr);
        if (self->window_)
            self->check_ = CreateWindowExW(0, L"BUTTON", L"Real click", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 20,
                                           140, 140, 24, self->window_, reinterpret_cast<HMENU>(kCheckId),
                                           wc.hInstance, nullptr);
        // The event is set only after both creations have finished or failed, so the constructor
        // sees their final handles.
        SetEvent(self->ready_);
        MSG m;
        // GetMessageW returns 0 for WM_QUIT and -1 on error, and either value ends the loop.
        while (GetMessageW(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        // This destroys the window when WM_CLOSE never reached it.
        if (self->window_ && IsWindow(self->window_)) DestroyWindow(self->window_);
        return 0;
    }
    HANDLE ready_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    HWND check_ = nullptr;
};

// The colour of pixel (x, y) of a 24-bit bottom-up BMP file.
bool BmpPixel(const WString& path, int x, int y, COLORREF* colour) {
    std::ifstream f(path.c_str(), std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The 54 bytes cover the file and info headers: the data offset is at 10, the width at 18, the
    // height at 22, and the bits per pixel at 28.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    auto le32 = [&](size_t at) { return int(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24); };
    const int offset = le32(10), width = le32(18), height = le32(22);
    // A top-down file has a negative height, so every y fails this check.
    if (x < 0 || y < 0 || x >= width || y >= height || b[28] != 24) return false;
    // Rows are padded to four bytes. A width of 320 gives 960 bytes, and a width of 5 gives 15,
    // rounded up to 16.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    // The rows are stored bottom-up, so row y lies at height-1-y. The bytes of each pixel are in
    // blue, green, red order.
    const size_t at = size_t(offset) + stride * size_t(height - 1 - y) + size_t(x) * 3;
    if (at + 3 > b.size()) return false;
    *colour = RGB(b[at + 2], b[at + 1], b[at]);
    return true;
}

TEST(WineDisplay, ShowsWindows) {
    std::string why;
    ASSERT_TRUE(wineui::HasDisplay(&why)) << why;
    WindowThread w;
    ASSERT_NE(w.window(), nullptr);
    ASSERT_TRUE(PreferencesSession::Send(w.window(), WM_NULL, 0, 0));
    RECT r{};
    GetWindowRect(w.window(), &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 120);
    // The X server shows the window's colour where Wine put the window.
    char colour[64];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", GetRValue(kFill), GetGValue(kFill), GetBValue(kFill));
    std::string error;
    const bool shown = wineui::WaitFor(
        [&] {
            // This crops the single root-window pixel at window offset (50, 20), inside the client
            // area, and greps its text form for kFill.
            return wineui::RunUnixCommand("import -window root -crop 1x1+" + std::to_string(r.left + 50) + "+" +
                                              std::to_string(r.top + 20) + " -depth 8 txt:- | grep -q '" + colour + "'",
                                          wineui::kStepTimeout, &error);
        },
        wineui::kStepTimeout);
    EXPECT_TRUE(shown) << "the display does not show the window: " << error;
}

TEST(WineDisplay, CapturesAWindow) {
    WindowThread w;
    ASSERT_NE(w.window(), nullptr);
    ASSERT_TRUE(PreferencesSession::Send(w.window(), WM_NULL, 0, 0));
    WCHAR temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const WString path = WString(temp) + L"vdlx-display-test.bmp";
    COLORREF pixel = 0;
    // The first paint may come a moment after the window appears.
    const bool filled = wineui::WaitFor(
        [&] {
            // Capture and compare are retried together, so an early capture taken before the first
            // paint only delays success.
            return PreferencesSession::CaptureWindow(w.window(), path) && BmpPixel(path, 50, 20, &pixel) &&
                   pixel == kFill;
        },
        wineui::kStepTimeout);
    EXPECT_TRUE(filled) << "pixel (50, 20) is " << std::hex << pixel;
    DeleteFileW(path.c_str());
}

TEST(WineDisplay, RealClickReachesACheckBox) {
    WindowThread w;
    ASSERT_NE(w.check(), nullptr);
    ASSERT_TRUE(PreferencesSession::Send(w.window(), WM_NULL, 0, 0));
    const wineui::ControlView before = PreferencesSession::View(w.check());
    ASSERT_EQ(before.checked, BST_UNCHECKED) << before.Describe();
    const int clicksBefore = clicks;
    // This point is seven pixels in from the box's left edge, vertically centred. With the window
    // at (100, 120) and the box at client (20, 140, 24 high), it is screen point (127, 272).
    POINT p{before.screen.left + 7, (before.screen.top + before.screen.bottom) / 2};
    std::string error;
    ASSERT_TRUE(wineui::ClickAt(p, &error)) << error;
    EXPECT_TRUE(wineui::WaitFor(
        [&] { return PreferencesSession::View(w.check()).checked == BST_CHECKED; }, wineui::kStepTimeout))
        << PreferencesSession::View(w.check()).Describe();
    // Exactly one BN_CLICKED must arrive, the one from this click.
    EXPECT_EQ(clicks, clicksBefore + 1);
}

}  // namespace

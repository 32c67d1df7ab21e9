// The stand-in's window system is absent: every call on a window fails with
// ERROR_INVALID_WINDOW_HANDLE, dialogs and sheets cannot be shown, drawing
// on an unknown device context fails, while plain data (rectangles, MulDiv,
// property-sheet pages, message texts) works as on Windows.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "platform/win32.h"

namespace {

// Handles built from constant integers; no call in these tests creates them, and they are passed
// as a window and a device context.
HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234)); }
HDC FakeDc() { return reinterpret_cast<HDC>(static_cast<uintptr_t>(0x5678)); }

// Dialog procedure that handles no message; it is needed only as an argument.
INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// A row pairs a call, wrapped to return LONG_PTR, with its expected return value and last error.
struct Case {
    const char* call;
    std::function<LONG_PTR()> run;
    LONG_PTR answer;
    DWORD error;
};

TEST(WindowSystem, EveryCallOnAWindowFails) {
    HWND w = FakeWindow();
    MSG msg{};
    RECT rect{1, 2, 3, 4};
    POINT pt{5, 6};
    // The SCROLLINFO has a valid size and mask, so the only thing wrong in the call is the window.
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    PAINTSTRUCT ps{};
    // Starts as "x": the GetDlgItemTextW row adds text[0] to the count, so it expects 0 only if
    // the failed call also leaves the buffer empty.
    WCHAR text[8] = u"x";
    PROPSHEETHEADERW sheet{};
    sheet.dwSize = sizeof(sheet);
    // The fake parent window is what makes PropertySheetW fail on the handle.
    sheet.hwndParent = w;
    const Case cases[] = {
        {"SendMessageW", [&] { return SendMessageW(w, WM_GETTEXTLENGTH, 0, 0); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"PostMessageW", [&] { return LONG_PTR(PostMessageW(w, WM_APP, 0, 0)); }, FALSE, ERROR_INVALID_WINDOW_HANDLE},
        {"PeekMessageW", [&] { return LONG_PTR(PeekMessageW(&msg, w, 0, 0, PM_REMOVE)); }, FALSE,
         ERROR_INVALID_WINDOW_HANDLE},
        {"GetMessageW", [&] { return LONG_PTR(GetMessageW(&msg, w, 0, 0)); }, -1, ERROR_INVALID_WINDOW_HANDLE},
        {"DialogBoxParamW",
         [&] { return LONG_PTR(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), w, NoDialogProc, 0)); }, -1,
         ERROR_INVALID_WINDOW_HANDLE},
        {"CreateDialogParamW",
         [&] { return LONG_PTR(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(100), w, NoDialogProc, 0)); }, 0,
         ERROR_INVALID_WINDOW_HANDLE},
        {"CreateWindowExW child",
         [&] {
             // A child with the fake parent fails on the parent's handle.
             return LONG_PTR(CreateWindowExW(0, u"BUTTON", u"b", WS_CHILD, 0, 0, 1, 1, w, nullptr, nullptr, nullptr));
         },
         0, ERROR_INVALID_WINDOW_HANDLE},
        {"CreateWindowExW top",
         [&] {
             // With no parent, the top-level window fails on the class lookup instead.
             return LONG_PTR(CreateWindowExW(0, u"BUTTON", u"b", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
         },
         0, ERROR_CANNOT_FIND_WND_CLASS},
        {"EndDialog", [&] { return LONG_PTR(EndDialog(w, IDOK)); }, FALSE, ERROR_INVALID_WINDOW_HANDLE},
        {"DestroyWindow", [&] { return LONG_PTR(DestroyWindow(w)); }, FALSE, ERROR_INVALID_WINDOW_HANDLE},
        {"GetDlgItem", [&] { return LONG_PTR(GetDlgItem(w, 1)); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"GetDlgCtrlID", [&] { return LONG_PTR(GetDlgCtrlID(w)); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"SetDlgItemTextW", [&] { return LONG_PTR(SetDlgItemTextW(w, 1, u"a")); }, FALSE, ERROR_INVALID_WINDOW_HANDLE},
        {"GetDlgItemTextW", [&] { return LONG_PTR(GetDlgItemTextW(w, 1, text, 8) + text[0]); }, 0,
         ERROR_INVALID_WINDOW_HANDLE},
        {"CheckDlgButton", [&] { return LONG_PTR(CheckDlgButton(w, 1, BST_CHECKED)); }, FALSE,
         ERROR_INVALID_WINDOW_HANDLE},
        {"IsDlgButtonChecked", [&] { return LONG_PTR(IsDlgButtonChecked(w, 1)); }, BST_UNCHECKED,
         ERROR_INVALID_WINDOW_HANDLE},
        {"SetWindowLongPtrW", [&] { return SetWindowLongPtrW(w, DWLP_USER, 7); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"GetWindowLongPtrW", [&] { return GetWindowLongPtrW(w, GWLP_USERDATA); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"EnableWindow", [&] { return LONG_PTR(EnableWindow(w, TRUE)); }, FALSE, ERROR_INVALID_WINDOW_HANDLE},
        {"ShowWindow", [&] { return LONG_PTR(ShowWindow(w, SW_SHOW)); }, FALSE, ERROR_INVALID_WINDOW_HANDLE},
        {"GetParent", [&] { return LONG_PTR(GetParent(w)); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"GetWindowRect", [&] { return LONG_PTR(GetWindowRect(w, &rect)); }, FALSE, ERROR_INVALID_WINDOW_HANDLE},
        {"MapWindowPoints", [&] { return LONG_PTR(MapWindowPoints(w, nullptr, &pt, 1)); }, 0,
         ERROR_INVALID_WINDOW_HANDLE},
        {"SetWindowPos",
         [&] { return LONG_PTR(SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE)); }, FALSE,
         ERROR_INVALID_WINDOW_HANDLE},
        {"SetWindowTextW", [&] { return LONG_PTR(SetWindowTextW(w, u"t")); }, FALSE, ERROR_INVALID_WINDOW_HANDLE},
        {"GetWindowTextLengthW", [&] { return LONG_PTR(GetWindowTextLengthW(w)); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"InvalidateRect", [&] { return LONG_PTR(InvalidateRect(w, nullptr, TRUE)); }, FALSE,
         ERROR_INVALID_WINDOW_HANDLE},
        {"BeginPaint", [&] { return LONG_PTR(BeginPaint(w, &ps)); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"SetTimer", [&] { return LONG_PTR(SetTimer(w, 1, 100, nullptr)); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"GetScrollInfo", [&] { return LONG_PTR(GetScrollInfo(w, SB_CTL, &si)); }, FALSE,
         ERROR_INVALID_WINDOW_HANDLE},
        {"ChildWindowFromPointEx", [&] { return LONG_PTR(ChildWindowFromPointEx(w, pt, CWP_ALL)); }, 0,
         ERROR_INVALID_WINDOW_HANDLE},
        {"MessageBoxW", [&] { return LONG_PTR(MessageBoxW(w, u"t", u"c", MB_OK)); }, 0, ERROR_INVALID_WINDOW_HANDLE},
        {"PropertySheetW", [&] { return LONG_PTR(PropertySheetW(&sheet)); }, -1, ERROR_INVALID_WINDOW_HANDLE},
        {"FillRect", [&] { return LONG_PTR(FillRect(FakeDc(), &rect, nullptr)); }, 0, ERROR_INVALID_HANDLE},
        {"DrawTextW", [&] { return LONG_PTR(DrawTextW(nullptr, u"t", 1, &rect, DT_CALCRECT)); }, 0,
         ERROR_INVALID_HANDLE},
        {"SelectObject", [&] { return LONG_PTR(SelectObject(FakeDc(), nullptr)); }, 0, ERROR_INVALID_HANDLE},
        {"SetTextColor", [&] { return LONG_PTR(SetTextColor(nullptr, RGB(1, 2, 3))); }, LONG_PTR(CLR_INVALID),
         ERROR_INVALID_HANDLE},
        {"BitBlt", [&] { return LONG_PTR(BitBlt(FakeDc(), 0, 0, 1, 1, FakeDc(), 0, 0, SRCCOPY)); }, FALSE,
         ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        // 0xdead is set first, so the check shows each call set the error itself.
        SetLastError(0xdead);
        EXPECT_EQ(c.run(), c.answer) << c.call;
        EXPECT_EQ(GetLastError(), c.error) << c.call;
    }
    // Nothing was changed through a failed call.
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(pt.x, 5);
}

TEST(WindowSystem, SearchesFindNothing) {
    POINT pt{10, 10};
    EXPECT_EQ(WindowFromPoint(pt), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_FALSE(IsWindow(FakeWindow()));
    EXPECT_FALSE(IsWindowVisible(FakeWindow()));
    // A result of 0 means the key is neither down nor toggled.
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), nullptr);
    EXPECT_EQ(CreatePopupMenu(), nullptr);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    // A common-dialog failure is read through CommDlgExtendedError, not GetLastError.
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_DIALOGFAILURE));
}

// A subclass chain calls the saved procedure directly: that needs no window.
LRESULT CALLBACK Echo(HWND, UINT message, WPARAM wParam, LPARAM) { return LRESULT(message + wParam); }

TEST(WindowSystem, CallWindowProcRunsTheProcedure) {
    // Echo returns message plus wParam, so WM_USER + 5 shows both reached the procedure.
    EXPECT_EQ(CallWindowProcW(Echo, nullptr, WM_USER, 5, 0), LRESULT(WM_USER + 5));
    // A null procedure gives 0.
    EXPECT_EQ(CallWindowProcW(nullptr, nullptr, WM_USER, 5, 0), 0);
}

TEST(WindowSystem, RectangleArithmetic) {
    RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out{};
    // Worked: [0,10) and [5,20) overlap in [5,10), so left 5 and right 10.
    EXPECT_TRUE(IntersectRect(&out, &a, &b));
    EXPECT_EQ(out.left, 5);
    EXPECT_EQ(out.right, 10);
    RECT c{30, 30, 40, 40};
    // With no overlap the result is FALSE and out is left empty.
    EXPECT_FALSE(IntersectRect(&out, &a, &c));
    EXPECT_TRUE(IsRectEmpty(&out));
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right edge is outside
    // Each side moves outward: left 0 - 2 = -2, bottom 10 + 3 = 13.
    InflateRect(&a, 2, 3);
    EXPECT_EQ(a.left, -2);
    EXPECT_EQ(a.bottom, 13);
}

TEST(WindowSystem, MulDivRoundsHalfAwayFromZero) {
    struct {
        int n, num, den, want;
    } const cases[] = {
        {10, 96, 72, 13},    // 13.33
        {3, 1, 2, 2},        // 1.5
        {-3, 1, 2, -2},      // -1.5
        {3, -1, 2, -2},      // -1.5
        {-3, -1, 2, 2},      // 1.5
        {7, 3, 0, -1},       // no denominator
        {0x40000000, 4, 1, -1},  // overflow
        {0x40000000, 2, 1, -1},      // one past INT_MAX
        {-0x40000000, 2, 1, INT_MIN},  // INT_MIN fits
    };
    // Worked: 10 * 96 / 72 = 13.33 gives 13; 0x40000000 * 4 = 2^32 and 0x40000000 * 2 = 2^31, one
    // past INT_MAX, both give -1; -2^31 is exactly INT_MIN and is returned; a denominator of 0
    // gives -1.
    for (const auto& c : cases) EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.want) << c.n << "*" << c.num << "/" << c.den;
}

UINT CALLBACK CountPage(HWND, UINT message, PROPSHEETPAGEW* page) {
    int* calls = reinterpret_cast<int*>(page->lParam);
    // The message is used as an index into the array passed through lParam; the test's array has 3
    // slots, so it holds only messages below 3.
    calls[message]++;
    return 1;
}

TEST(WindowSystem, PropertySheetPagesAreData) {
    int calls[3] = {};
    UINT parentRefs = 0;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(page);
    page.dwFlags = PSP_USECALLBACK | PSP_USEREFPARENT;
    page.pfnCallback = CountPage;
    page.lParam = reinterpret_cast<LPARAM>(calls);
    page.pcRefParent = &parentRefs;
    // With PSP_USECALLBACK and PSP_USEREFPARENT set, creation calls back with PSPCB_ADDREF and
    // raises *pcRefParent, and destruction calls back with PSPCB_RELEASE and lowers it.
    HPROPSHEETPAGE h = CreatePropertySheetPageW(&page);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(calls[PSPCB_ADDREF], 1);
    EXPECT_EQ(parentRefs, 1u);
    EXPECT_TRUE(DestroyPropertySheetPage(h));
    EXPECT_EQ(calls[PSPCB_RELEASE], 1);
    EXPECT_EQ(parentRefs, 0u);

    page.dwSize = 40;  // below the first version's record
    SetLastError(0);
    // The size below the first record is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(CreatePropertySheetPageW(&page), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(WindowSystem, FormatMessageFromString) {
    WCHAR buf[64];
    DWORD_PTR args[] = {reinterpret_cast<DWORD_PTR>(u"disk"), 42};
    // Worked: %1 gives "disk", %2!d! gives "42", %% gives "%" and %n gives "\r\n", so 4 + 5 + 2 +
    // 1 + 2 = 14 characters.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, u"%1 has %2!d!%%%n", 0, 0, buf,
                             64, reinterpret_cast<va_list*>(args));
    EXPECT_EQ(std::u16string(buf), u"disk has 42%\r\n");
    EXPECT_EQ(n, 14u);
    // With inserts ignored, %1!s! is copied as it stands and %0 ends the output: "keep " + "%1!s!"
    // + " here" is 15 characters.
    n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, u"keep %1!s! here%0tail", 0, 0,
                       buf, 64, nullptr);
    EXPECT_EQ(std::u16string(buf), u"keep %1!s! here");
    EXPECT_EQ(n, 15u);
    SetLastError(0);
    // Eight characters do not fit in 4 units, so 0 is returned with ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS, u"too long", 0, 0, buf, 4,
                             nullptr),
              0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    LPWSTR block = nullptr;
    // With ALLOCATE_BUFFER the buffer argument is the address of a pointer that receives the new
    // block, which the caller frees with LocalFree.
    n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       u"abc", 0, 0, reinterpret_cast<LPWSTR>(&block), 0, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::u16string(block), u"abc");
    EXPECT_EQ(n, 3u);
    LocalFree(block);
    SetLastError(0);
    // A system message for the code is not found, so 0 comes back with ERROR_MR_MID_NOT_FOUND.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buf, 64, nullptr), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));
}

}  // namespace

/*
 * Answers the message boxes opened on this thread. The constructor arms the object in a single
 * global slot and starts a 50 ms thread timer. On each tick, Visit answers one unanswered owned
 * "#32770" dialog: it records the dialog's caption, text and owner, then posts the chosen button's
 * click.
 */
#include "tests/wine-ui/message_box_answer.h"

#include <algorithm>

namespace winui {

namespace {

// Only the last constructed object is armed; a destructor clears it only while it still points at
// itself.
MessageBoxAnswer* g_armed = nullptr;

BOOL CALLBACK ReadText(HWND child, LPARAM out) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (lstrcmpiW(cls, L"Static") != 0) return TRUE;
    wchar_t text[1024] = {};
    GetWindowTextW(child, text, 1024);
    // Each non-empty static overwrites the last, so the text kept is that of the last one
    // enumerated.
    if (text[0]) *reinterpret_cast<std::wstring*>(out) = text;
    return TRUE;
}

}  // namespace

MessageBoxAnswer::MessageBoxAnswer(int button) : button_(button) {
    g_armed = this;
    // A thread timer with no window fires from any message loop on the thread, including the box's
    // modal one.
    timer_ = SetTimer(nullptr, 0, 50, &MessageBoxAnswer::Tick);
}

MessageBoxAnswer::~MessageBoxAnswer() {
    if (timer_) KillTimer(nullptr, timer_);
    if (g_armed == this) g_armed = nullptr;
}

BOOL CALLBACK MessageBoxAnswer::Visit(HWND window, LPARAM self) {
    auto* answer = reinterpret_cast<MessageBoxAnswer*>(self);
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    // A message box is an owned dialog; the tests' own sheets and pages are not owned.
    if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(window) || !GetWindow(window, GW_OWNER)) return TRUE;
    // Skips a box already clicked whose window has not yet closed.
    if (std::find(answer->answered_.begin(), answer->answered_.end(), window) != answer->answered_.end()) return TRUE;
    Box box{};
    wchar_t caption[512] = {};
    GetWindowTextW(window, caption, 512);
    box.caption = caption;
    EnumChildWindows(window, &ReadText, reinterpret_cast<LPARAM>(&box.text));
    box.owner = GetWindow(window, GW_OWNER);
    HWND button = GetDlgItem(window, answer->button_);
    box.hadButton = button != nullptr;
    answer->boxes_.push_back(box);
    answer->answered_.push_back(window);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer->button_, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    // FALSE stops enumeration, so at most one box is answered per tick.
    return FALSE;
}

void CALLBACK MessageBoxAnswer::Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_armed) EnumThreadWindows(GetCurrentThreadId(), &MessageBoxAnswer::Visit, reinterpret_cast<LPARAM>(g_armed));
}

}  // namespace winui

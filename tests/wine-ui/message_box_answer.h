// Answers the message boxes a test's code opens on the test's own thread:
// while an answer is armed, a thread timer looks for a shown, owned dialog of
// class "#32770" (a message box is a real window), reads its caption and
// text, and presses the chosen button. The box's modal loop runs the timer,
// so the call that opened it returns with that button's answer.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace winui {

class MessageBoxAnswer {
public:
    // Presses button (IDOK, IDCANCEL, IDYES, ...) of each box met.
    explicit MessageBoxAnswer(int button);
    ~MessageBoxAnswer();
    MessageBoxAnswer(const MessageBoxAnswer&) = delete;
    MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;

    // The boxes answered so far, in order.
    struct Box {
        std::wstring caption;
        std::wstring text;
        HWND owner;
        bool hadButton;  // the box offered the button pressed
    };
    const std::vector<Box>& Boxes() const { return boxes_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK Visit(HWND window, LPARAM self);
    int button_;
    UINT_PTR timer_ = 0;
    std::vector<HWND> answered_;
    std::vector<Box> boxes_;
};

}  // namespace winui

// Message boxes of the user interface and the please-wait dialog. Texts come
// from the resource library by string id; the caption is the printer name
// unless a caption string is named. Every box the engine shows goes through
// EngineMessageBox, so tests can answer a box without a window system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui64/engine/engine.h"

namespace ui {

// The request of one message box.
struct MessageRequest {
    uint16_t message;      // string id of the message text (the format when an insert is given)
    uint16_t caption;      // string id of the caption; 0 = the printer name
    uint16_t icon;         // MessageBoxW icon value (48 = MB_ICONEXCLAMATION)
    uint16_t buttons;      // MessageBoxW button value (0 MB_OK, 1 MB_OKCANCEL, ...)
    const WCHAR* leading;  // written before the message, followed by two line breaks
    uint16_t insertKind;   // 1 = the insert is one wide string
    uint16_t insertCount;  // not used for kind 1
    const WCHAR* insert;   // put in place of the message's "%s"
    const WCHAR* trailing; // written after the message, two line breaks on each side
};

// The longest message string loaded for a box (characters, terminator apart).
inline constexpr int kMessageStringChars = 1024;

// ---- text composition (no window needed)

// out := format with its first "%s" (or "%ls") replaced by insert, "%%" as
// "%", every other '%' kept as it stands. The insert is copied verbatim: a
// '%' in it never becomes a conversion. The result is cut to capacity-1
// characters. Returns the characters written.
size_t FormatMessageInsert(const WCHAR* format, const WCHAR* insert, WCHAR* out, size_t capacity);

// out := [leading "\r\n\r\n"] message ["\r\n\r\n" trailing "\r\n\r\n"], a
// null or absent part left out, cut to capacity-1 characters. Returns the
// characters written.
size_t ComposeMessageText(const WCHAR* leading, const WCHAR* message, const WCHAR* trailing, WCHAR* out,
                          size_t capacity);

// The message text of a request as its box shows it: the message string
// (decorated) unchanged without an insert; with an insert, the undecorated
// string with the insert put in place, then decorated. Returns a block from
// core::AllocZeroed (free it with core::FreeMemory), null for a refused
// request (none, or an insert with insert kind 0) or short memory.
WCHAR* BuildRequestText(PrinterContext* ctx, const MessageRequest* request);

// ---- boxes

// The procedure that shows a box; MessageBoxW unless a test replaced it.
using MessageBoxProc = int (*)(HWND owner, const WCHAR* text, const WCHAR* caption, UINT style);
// Replaces the box procedure (null puts MessageBoxW back); returns the one
// it replaced.
MessageBoxProc SetMessageBoxProc(MessageBoxProc proc);
int EngineMessageBox(HWND owner, const WCHAR* text, const WCHAR* caption, UINT style);

// The caption of a box: the string when id is nonzero (decorated), else the
// printer name.
void LoadMessageCaption(PrinterContext* ctx, uint16_t id, WCHAR* buffer, int size);

// The MessageBoxW result, or 0 when the request is refused or memory is short.
int ShowMessageRequest(PrinterContext* ctx, const MessageRequest* request, HWND owner);
// With owner null the active window owns the box. Icon 48 unless given,
// buttons 0 (OK) unless given, caption the printer name.
int ShowMessage(PrinterContext* ctx, HWND owner, uint16_t stringId);
int AskOkCancel(PrinterContext* ctx, HWND owner, uint16_t stringId);
int ShowMessageStyled(PrinterContext* ctx, HWND owner, uint16_t stringId, uint16_t icon, uint16_t buttons);

// The system's text of an error code in a box (printer name as caption,
// MB_ICONWARNING); no box when the system has no text. Always 1.
int ShowSystemError(PrinterContext* ctx, DWORD code, HWND owner);

// The modeless please-wait dialog (template 4006 of the resource library, no
// dialog procedure, owned by the active window): title the printer name, item
// 5005 the string. Null when it could not be created. window is not used.
HWND ShowWaitDialog(PrinterContext* ctx, HWND window, uint16_t stringId);
void CloseWaitDialog(HWND window, HWND dialog);

inline constexpr uint16_t kWaitDialogTemplate = 4006;
inline constexpr int kWaitDialogTextItem = 5005;

}  // namespace ui

// Message boxes and the please-wait dialog.
#include "ui64/engine/messages.h"

#include <cstring>

#include "common/context/paths.h"
#include "common/context/strings.h"

namespace ui {

namespace {

// The default box procedure; SetMessageBoxProc falls back to it whenever it is handed null.
int SystemMessageBox(HWND owner, const WCHAR* text, const WCHAR* caption, UINT style) {
    return MessageBoxW(owner, text, caption, style);
}

// One pointer at namespace scope, shared by every context and thread; EngineMessageBox calls
// through it.
MessageBoxProc g_messageBox = SystemMessageBox;

// Neutral language, default sublanguage: the user's language.
constexpr DWORD kNeutralDefaultLanguage = 0x400;

constexpr WCHAR kBreaks[] = TEXT("\r\n\r\n");
// The length of kBreaks without its terminator: two CR-LF pairs.
constexpr size_t kBreakChars = 4;

// Copies at most capacity-1 characters in total, so one slot always stays for the terminator,
// which the caller writes. Example: capacity 5, *n 3, length 4 gives room 1, so one character is
// copied and *n becomes 4. Once *n reaches capacity-1, nothing is copied.
void Append(WCHAR* out, size_t capacity, size_t* n, const WCHAR* text, size_t length) {
    if (*n + 1 >= capacity) return;
    const size_t room = capacity - 1 - *n;
    if (length > room) length = room;
    std::memcpy(out + *n, text, length * sizeof(WCHAR));
    *n += length;
}

// A request filled as the short forms do: caption the printer name, one
// optional insert.
int ShowFilled(PrinterContext* ctx, HWND owner, uint16_t id, uint16_t icon, uint16_t buttons, const WCHAR* insert) {
    MessageRequest request{};
    request.message = id;
    // Caption 0 makes LoadMessageCaption use the printer name.
    request.caption = 0;
    request.icon = icon;
    request.buttons = buttons;
    // Kind 1 keeps BuildRequestText from refusing a request that has an insert; with a null insert
    // the kind is never checked.
    request.insertKind = 1;
    request.insert = insert;
    // A null owner falls back to the active window, as the header promises.
    return ShowMessageRequest(ctx, &request, owner ? owner : GetActiveWindow());
}

}  // namespace

size_t FormatMessageInsert(const WCHAR* format, const WCHAR* insert, WCHAR* out, size_t capacity) {
    if (!out || capacity == 0) return 0;
    size_t n = 0;
    bool inserted = false;
    // A null format is read as empty, so out receives only its terminator.
    for (const WCHAR* p = format ? format : TEXT(""); *p; ++p) {
        // "%%" is tested before any conversion, so "%%s" yields a literal "%s" and consumes no
        // insert.
        if (p[0] == TEXT('%') && p[1] == TEXT('%')) {
            Append(out, capacity, &n, p, 1);
            ++p;
            continue;
        }
        // Only the first "%s" or "%ls" is replaced. Example: "%s and %s" with "A" gives "A and
        // %s".
        if (!inserted && p[0] == TEXT('%')) {
            size_t skip = 0;
            if (p[1] == TEXT('s')) skip = 1;
            else if (p[1] == TEXT('l') && p[2] == TEXT('s')) skip = 2;
            if (skip) {
                // With a null insert, the conversion is dropped and nothing takes its place.
                if (insert) Append(out, capacity, &n, insert, core::WideLength(insert));
                inserted = true;
                p += skip;
                continue;
            }
        }
        Append(out, capacity, &n, p, 1);
    }
    // n never exceeds capacity-1, so the terminator stays inside out.
    out[n] = 0;
    return n;
}

size_t ComposeMessageText(const WCHAR* leading, const WCHAR* message, const WCHAR* trailing, WCHAR* out,
                          size_t capacity) {
    if (!out || capacity == 0) return 0;
    size_t n = 0;
    if (leading) {
        Append(out, capacity, &n, leading, core::WideLength(leading));
        Append(out, capacity, &n, kBreaks, kBreakChars);
    }
    if (message) Append(out, capacity, &n, message, core::WideLength(message));
    // The trailing part is framed by breaks on both sides, even when the message is empty.
    if (trailing) {
        Append(out, capacity, &n, kBreaks, kBreakChars);
        Append(out, capacity, &n, trailing, core::WideLength(trailing));
        Append(out, capacity, &n, kBreaks, kBreakChars);
    }
    out[n] = 0;
    return n;
}

WCHAR* BuildRequestText(PrinterContext* ctx, const MessageRequest* request) {
    if (!request) return nullptr;
    // The insert kind is checked only when an insert is present.
    if (request->insert && request->insertKind == 0) return nullptr;
    const size_t insertChars = request->insert ? core::WideLength(request->insert) : 0;
    // The message string, its insert and what a decoration may append.
    const size_t messageCapacity = size_t(kMessageStringChars) + 1 + insertChars + size_t(kMessageStringChars);
    auto* message = static_cast<WCHAR*>(core::AllocZeroed(messageCapacity * sizeof(WCHAR)));
    auto* loaded = static_cast<WCHAR*>(core::AllocZeroed((kMessageStringChars + 1) * sizeof(WCHAR)));
    if (!message || !loaded) {
        core::FreeMemory(message);
        core::FreeMemory(loaded);
        return nullptr;
    }
    if (request->insert) {
        // The undecorated string is the format; a decoration can carry names
        // a user typed, so it is added only after the insert is in place.
        core::LoadResourceString(ctx, request->message, loaded, kMessageStringChars + 1, 0);
        FormatMessageInsert(loaded, request->insert, message, messageCapacity);
        // Decorating after the insert is placed keeps typed names out of the format that
        // FormatMessageInsert scans.
        core::DecorateResourceString(ctx, request->message, message, int(messageCapacity));
    } else {
        core::LoadResourceString(ctx, request->message, message, kMessageStringChars + 1, 1);
    }
    core::FreeMemory(loaded);
    const size_t leadingChars = request->leading ? core::WideLength(request->leading) : 0;
    const size_t trailingChars = request->trailing ? core::WideLength(request->trailing) : 0;
    // At most three breaks are added: one after leading and two around trailing. Example: leading
    // 5, message 20, trailing 7 gives 5+20+7+12+1 = 45 characters.
    const size_t capacity = leadingChars + core::WideLength(message) + trailingChars + 3 * kBreakChars + 1;
    auto* text = static_cast<WCHAR*>(core::AllocZeroed(capacity * sizeof(WCHAR)));
    // If this allocation fails, null is returned after message is freed.
    if (text) ComposeMessageText(request->leading, message, request->trailing, text, capacity);
    core::FreeMemory(message);
    return text;
}

// The previous procedure is returned so a caller can put it back later.
MessageBoxProc SetMessageBoxProc(MessageBoxProc proc) {
    MessageBoxProc previous = g_messageBox;
    g_messageBox = proc ? proc : SystemMessageBox;
    return previous;
}

int EngineMessageBox(HWND owner, const WCHAR* text, const WCHAR* caption, UINT style) {
    return g_messageBox(owner, text, caption, style);
}

void LoadMessageCaption(PrinterContext* ctx, uint16_t id, WCHAR* buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = 0;
    if (id) {
        core::LoadResourceString(ctx, id, buffer, size, 1);
        return;
    }
    // With a null context or no printer name, the caption stays empty.
    const WCHAR* name = ctx ? core::GetPrinterName(ctx) : nullptr;
    if (name) lstrcpynW(buffer, name, size);
}

int ShowMessageRequest(PrinterContext* ctx, const MessageRequest* request, HWND owner) {
    WCHAR* text = BuildRequestText(ctx, request);
    if (!text) return 0;
    WCHAR caption[261];
    LoadMessageCaption(ctx, request->caption, caption, 261);
    // Buttons and icon occupy separate bits of the style, so OR-ing them combines the two.
    const int result = EngineMessageBox(owner, text, caption, UINT(request->buttons) | UINT(request->icon));
    core::FreeMemory(text);
    return result;
}

int ShowMessage(PrinterContext* ctx, HWND owner, uint16_t stringId) {
    return ShowFilled(ctx, owner, stringId, MB_ICONEXCLAMATION, MB_OK, nullptr);
}

int AskOkCancel(PrinterContext* ctx, HWND owner, uint16_t stringId) {
    return ShowFilled(ctx, owner, stringId, MB_ICONEXCLAMATION, MB_OKCANCEL, nullptr);
}

int ShowMessageStyled(PrinterContext* ctx, HWND owner, uint16_t stringId, uint16_t icon, uint16_t buttons) {
    return ShowFilled(ctx, owner, stringId, icon, buttons, nullptr);
}

int ShowSystemError(PrinterContext* ctx, DWORD code, HWND owner) {
    WCHAR* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its pointer in
    // text, which is why the LocalFree below is needed.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                       FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                   nullptr, code, kNeutralDefaultLanguage,
                                   reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (n && text) {
        WCHAR caption[261];
        LoadMessageCaption(ctx, 0, caption, 261);
        EngineMessageBox(owner, text, caption, MB_ICONWARNING);
    }
    if (text) LocalFree(text);
    // The result is 1 whether or not a box was shown.
    return 1;
}

HWND ShowWaitDialog(PrinterContext* ctx, HWND, uint16_t stringId) {
    if (!ctx) return nullptr;
    HMODULE library = core::LoadResourceDll(ctx);
    if (!library) return nullptr;
    // No dialog procedure is given, so the dialog only displays its template; it is modeless, and
    // the active window owns it.
    HWND dialog = CreateDialogParamW(library, MAKEINTRESOURCEW(kWaitDialogTemplate), GetActiveWindow(), nullptr, 0);
    if (!dialog) return nullptr;
    const WCHAR* name = core::GetPrinterName(ctx);
    SetWindowTextW(dialog, name ? name : TEXT(""));
    EngineState* state = EngineStateOf(ctx);
    // The text is loaded into the context's shared scratch buffer; without engine state, the item
    // keeps its template text.
    WCHAR* text = state ? state->scratchText : nullptr;
    if (text) {
        core::LoadResourceString(ctx, stringId, text, kTextChars, 1);
        SetDlgItemTextW(dialog, kWaitDialogTextItem, text);
    }
    return dialog;
}

void CloseWaitDialog(HWND, HWND dialog) {
    // The first parameter is unused; a null dialog is ignored.
    if (dialog) DestroyWindow(dialog);
}

}  // namespace ui

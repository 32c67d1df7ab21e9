#include "tests/wine-ui/preferences_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <set>

namespace wineui {

using testsupport::Narrow;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

namespace {

constexpr DWORD kPollMs = 20;
constexpr DWORD kPromptModes = DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER;

WString Lower(WString s) {
    for (WCHAR& c : s) c = WCHAR(std::towlower(c));
    return s;
}

WString ClassOf(HWND window) {
    WCHAR name[64] = {};
    const int n = GetClassNameW(window, name, 64);
    return Lower(WString(name, n > 0 ? size_t(n) : 0));
}

std::string Hex(const void* p) {
    char b[32];
    std::snprintf(b, sizeof b, "%p", p);
    return b;
}

// WINDOW as a line of the harness's reports: its handle, class and control
// id, and the class of its top-level window. Asks nothing of the window's
// thread, so it answers while that thread is busy.
std::string Describe(HWND window) {
    if (!window) return "no window";
    if (!IsWindow(window)) return Hex(window) + " (gone)";
    std::string line = Hex(window) + " (" + Narrow(ClassOf(window));
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) line += " " + std::to_string(GetDlgCtrlID(window));
    HWND top = GetAncestor(window, GA_ROOT);
    if (top && top != window) line += " in " + Narrow(ClassOf(top)) + " " + Hex(top);
    return line + ")";
}

// The folder of the running program, where the build puts the modules.
WString ProgramFolder() {
    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    WString p(path, n);
    return p.substr(0, p.find_last_of(L'\\'));
}

// Item text of a combo box (CB_) or list box (LB_) by the two messages of its kind.
WString ItemText(HWND window, int index, UINT lengthMessage, UINT textMessage) {
    LRESULT length = 0;
    if (!PreferencesSession::Send(window, lengthMessage, WPARAM(index), 0, &length) || length < 0) return WString();
    std::vector<WCHAR> buf(size_t(length) + 1, 0);
    LRESULT got = 0;
    if (!PreferencesSession::Send(window, textMessage, WPARAM(index), reinterpret_cast<LPARAM>(buf.data()), &got) ||
        got < 0)
        return WString();
    return WString(buf.data(), size_t(std::min<LRESULT>(got, length)));
}

struct FindSheetArgs {
    const WString* caption;
    HWND found;      // a property sheet with the caption
    HWND candidate;  // a property sheet with another caption
};

// A visible property sheet of the session's thread: a dialog with a tab
// control that answers PSM_GETTABCONTROL. The one with the caption asked
// for wins; Wine's common property-sheet library gives a printer's sheet a
// caption of its own, so another sheet of the thread is taken too.
BOOL CALLBACK FindSheetWindow(HWND window, LPARAM lParam) {
    auto* args = reinterpret_cast<FindSheetArgs*>(lParam);
    if (!IsWindowVisible(window) || ClassOf(window) != L"#32770") return TRUE;
    DWORD_PTR tab = 0;
    if (!SendMessageTimeoutW(window, PSM_GETTABCONTROL, 0, 0, SMTO_NORMAL, 1000, &tab) || !tab) return TRUE;
    if (TextOf(window).find(*args->caption) != WString::npos) {
        args->found = window;
        return FALSE;
    }
    if (!args->candidate) args->candidate = window;
    return TRUE;
}

struct WindowListArgs {
    DWORD process;
    std::string* list;
};

BOOL CALLBACK ListWindow(HWND window, LPARAM lParam) {
    auto* args = reinterpret_cast<WindowListArgs*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != args->process) return TRUE;
    WCHAR cls[64] = {};
    GetClassNameW(window, cls, 64);
    *args->list += std::string(args->list->empty() ? "" : ", ") + Narrow(cls) + " \"" + Narrow(TextOf(window)) + "\"" +
                   (IsWindowVisible(window) ? "" : " (hidden)");
    return TRUE;
}

// The top-level windows of this process, for failure messages.
std::string ProcessWindows() {
    std::string list;
    WindowListArgs args{GetCurrentProcessId(), &list};
    EnumWindows(ListWindow, reinterpret_cast<LPARAM>(&args));
    return list.empty() ? "none" : list;
}

BOOL CALLBACK CloseThreadWindow(HWND window, LPARAM) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// Reads a dialog template: DLGTEMPLATEEX or DLGTEMPLATE, every field bounds
// checked.
class TemplateReader {
public:
    TemplateReader(const BYTE* data, size_t size) : data_(data), size_(size) {}

    bool Read(DialogTemplate* out) {
        uint16_t version = 0, signature = 0;
        if (!U16(&version) || !U16(&signature)) return false;
        const bool extended = version == 1 && signature == 0xFFFF;
        uint16_t count = 0;
        if (extended) {
            if (!Skip(4 + 4 + 4) || !U16(&count) || !Skip(8)) return false;  // help id, styles; position
        } else {
            at_ = 0;
            uint32_t style = 0;
            if (!U32(&style) || !Skip(4) || !U16(&count) || !Skip(8)) return false;
        }
        // The style decides the font fields; read it again from its place.
        const uint32_t style = extended ? Le32(12) : Le32(0);
        if (!SzOrOrd(nullptr) || !SzOrOrd(nullptr) || !Sz(&out->caption)) return false;
        if (style & DS_SETFONT) {
            if (!Skip(extended ? 6 : 2) || !Sz(nullptr)) return false;
        }
        for (uint16_t i = 0; i < count; ++i) {
            Align();
            uint32_t id = 0;
            if (extended) {
                if (!Skip(4 + 4 + 4 + 8) || !U32(&id)) return false;
            } else {
                uint16_t id16 = 0;
                if (!Skip(4 + 4 + 8) || !U16(&id16)) return false;
                id = id16;
            }
            uint16_t extra = 0;
            if (!SzOrOrd(nullptr) || !SzOrOrd(nullptr) || !U16(&extra) || !Skip(extra)) return false;
            const int signedId = int(int16_t(uint16_t(id)));
            if (signedId > 0) out->controlIds.push_back(signedId);
        }
        return true;
    }

private:
    uint32_t Le32(size_t at) const {
        if (at + 4 > size_) return 0;
        return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8 | uint32_t(data_[at + 2]) << 16 |
               uint32_t(data_[at + 3]) << 24;
    }
    bool Skip(size_t n) {
        if (n > size_ - at_) return false;
        at_ += n;
        return true;
    }
    bool U16(uint16_t* v) {
        if (size_ - at_ < 2) return false;
        *v = uint16_t(data_[at_] | data_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool U32(uint32_t* v) {
        if (size_ - at_ < 4) return false;
        *v = Le32(at_);
        at_ += 4;
        return true;
    }
    bool Sz(WString* s) {
        for (;;) {
            uint16_t c = 0;
            if (!U16(&c)) return false;
            if (!c) return true;
            if (s) s->push_back(WCHAR(c));
        }
    }
    bool SzOrOrd(WString* s) {
        if (size_ - at_ >= 2 && data_[at_] == 0xFF && data_[at_ + 1] == 0xFF) return Skip(4);
        return Sz(s);
    }
    void Align() { at_ = std::min(size_, (at_ + 3) & ~size_t(3)); }

    const BYTE* data_;
    size_t size_;
    size_t at_ = 0;
};

struct TemplateEnum {
    std::vector<int> ids;
};

BOOL CALLBACK CollectDialogId(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR lParam) {
    if (IS_INTRESOURCE(name)) reinterpret_cast<TemplateEnum*>(lParam)->ids.push_back(int(LOWORD(ULONG_PTR(name))));
    return TRUE;
}

// The direct children of WINDOW, in z order.
std::vector<HWND> Children(HWND window) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(window, GW_CHILD); c && out.size() < 4096; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

int PageIdOf(HWND page, const WString& title, const std::vector<DialogTemplate>& templates) {
    std::set<int> ids;
    for (HWND c : Children(page)) {
        const int id = int(int16_t(uint16_t(GetDlgCtrlID(c))));
        if (id > 0) ids.insert(id);
    }
    // The template whose controls are all on the page; of several, the one
    // with the most controls, then the one whose caption is the tab's text.
    int best = 0;
    size_t bestCount = 0;
    bool bestTitle = false;
    for (const DialogTemplate& t : templates) {
        const std::set<int> own(t.controlIds.begin(), t.controlIds.end());
        if (own.empty() || !std::includes(ids.begin(), ids.end(), own.begin(), own.end())) continue;
        const bool titled = t.caption == title;
        if (own.size() > bestCount || (own.size() == bestCount && titled && !bestTitle)) {
            best = t.id;
            bestCount = own.size();
            bestTitle = titled;
        }
    }
    if (best) return best;
    for (const DialogTemplate& t : templates)
        if (!title.empty() && t.caption == title) return t.id;
    return 0;
}

std::string Utf8(const WString& s) { return Narrow(s); }

}  // namespace

// ---------------------------------------------------------------------------
// Controls

bool ControlView::IsCheckBox() const {
    if (className != L"button") return false;
    const LONG type = style & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

bool ControlView::IsRadio() const {
    if (className != L"button") return false;
    const LONG type = style & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool ControlView::IsPushButton() const {
    if (className != L"button") return false;
    const LONG type = style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool ControlView::IsGroupBox() const { return className == L"button" && (style & BS_TYPEMASK) == BS_GROUPBOX; }

std::string ControlView::Describe() const {
    std::string s = Utf8(className) + " " + std::to_string(id);
    if (!text.empty()) s += " \"" + Utf8(text) + "\"";
    if (checked >= 0) s += checked == BST_CHECKED ? " checked" : checked == BST_UNCHECKED ? " unchecked" : " indeterminate";
    if (itemCount >= 0) s += " = #" + std::to_string(selection) + " \"" + Utf8(selectedText) + "\" of " + std::to_string(itemCount);
    if (position >= 0) s += " at " + std::to_string(position);
    if (!visible) s += " (hidden)";
    if (!enabled) s += " (disabled)";
    return s;
}

// ---------------------------------------------------------------------------
// Dialog templates

std::vector<DialogTemplate> ReadDialogTemplates(const WString& modulePath) {
    std::vector<DialogTemplate> out;
    HMODULE module =
        LoadLibraryExW(modulePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return out;
    TemplateEnum found;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(5) /* RT_DIALOG */, CollectDialogId,
                       reinterpret_cast<LONG_PTR>(&found));
    for (int id : found.ids) {
        HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
        HGLOBAL data = res ? LoadResource(module, res) : nullptr;
        const BYTE* bytes = data ? static_cast<const BYTE*>(LockResource(data)) : nullptr;
        const DWORD size = res ? SizeofResource(module, res) : 0;
        if (!bytes || !size) continue;
        DialogTemplate t;
        t.id = id;
        TemplateReader reader(bytes, size);
        if (reader.Read(&t)) out.push_back(std::move(t));
    }
    FreeLibrary(module);
    return out;
}

// ---------------------------------------------------------------------------
// Unix side and display

HMODULE LoadOstrelBesideProgram() {
    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    WString folder(path, n);
    folder = folder.substr(0, folder.find_last_of(L'\\'));
    return LoadLibraryW((folder + L"\\Ostrel.dll").c_str());
}

std::string UnixPath(const WString& windowsPath) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto toUnix = kernel ? reinterpret_cast<ToUnix>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                         : nullptr;
    if (toUnix) {
        char* unix = toUnix(windowsPath.c_str());
        if (unix) {
            std::string s(unix);
            HeapFree(GetProcessHeap(), 0, unix);
            return s;
        }
    }
    if (windowsPath.size() > 2 && (windowsPath[0] == L'Z' || windowsPath[0] == L'z') && windowsPath[1] == L':') {
        std::string s;
        for (WCHAR c : windowsPath.substr(2)) s += c == L'\\' ? '/' : char(c);
        return s;
    }
    return std::string();
}

bool WaitFor(const std::function<bool()>& predicate, DWORD timeout) {
    const ULONGLONG end = GetTickCount64() + timeout;
    for (;;) {
        if (predicate()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(kPollMs);
    }
}

namespace {

// Runs COMMAND as RunUnixCommand does; *STATUS is its exit status ("" when it
// did not finish) and *OUTPUT what it printed.
bool RunUnixCommandStatus(const std::string& command, DWORD timeout, std::string* status, std::string* output,
                          std::string* error) {
    static LONG counter = 0;
    WCHAR temp[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    if (!n || n >= MAX_PATH) {
        if (error) *error = "no temporary folder";
        return false;
    }
    const WString stem = WString(temp, n) + L"vdlx-ui-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                         std::to_wstring(InterlockedIncrement(&counter));
    const WString script = stem + L".sh", done = stem + L".done", log = stem + L".log";
    const std::string unixScript = UnixPath(script), unixDone = UnixPath(done), unixLog = UnixPath(log);
    if (unixScript.empty() || unixDone.empty()) {
        if (error) *error = "no Unix path for the temporary folder (not running on Wine?)";
        return false;
    }
    {
        std::ofstream f(script.c_str(), std::ios::binary | std::ios::trunc);
        // The exit status lands in the done file only when the command has
        // finished; its name appears at once (mv), never half written.
        f << "(" << command << ") >'" << unixLog << "' 2>&1\n"
          << "echo $? >'" << unixDone << ".part' && mv '" << unixDone << ".part' '" << unixDone << "'\n";
        if (!f.good()) {
            if (error) *error = "cannot write " + Utf8(script);
            return false;
        }
    }
    // Wine starts a Unix program as it starts a Windows one.
    WString line = L"Z:\\bin\\sh ";
    for (char c : unixScript) line += WCHAR(static_cast<unsigned char>(c));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        if (error) *error = "cannot start /bin/sh, error " + std::to_string(GetLastError());
        DeleteFileW(script.c_str());
        return false;
    }
    // Wine runs a Unix program without a Windows process behind it, and the
    // handles it then hands back name nothing of the program: they are left
    // from whatever the call's memory held and may be the value of another
    // handle of this process (closing one once closed the registry's own key
    // of HKEY_LOCAL_MACHINE, and every later spooler call failed). Only a
    // handle that names the started process or thread is closed.
    if (pi.hThread && pi.dwThreadId && GetThreadId(pi.hThread) == pi.dwThreadId) CloseHandle(pi.hThread);
    if (pi.hProcess && pi.dwProcessId && GetProcessId(pi.hProcess) == pi.dwProcessId) CloseHandle(pi.hProcess);
    const bool finished = WaitFor([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeout);
    status->clear();
    output->clear();
    if (finished) {
        std::ifstream d(done.c_str());
        std::getline(d, *status);
    }
    {
        std::ifstream l(log.c_str());
        output->assign(std::istreambuf_iterator<char>(l), std::istreambuf_iterator<char>());
    }
    DeleteFileW(script.c_str());
    DeleteFileW(done.c_str());
    DeleteFileW(log.c_str());
    if (!finished) {
        if (error) *error = "\"" + command + "\" did not finish within " + std::to_string(timeout) + " ms";
        return false;
    }
    if (*status != "0") {
        if (error) *error = "\"" + command + "\" failed with status " + *status + ": " + *output;
        return false;
    }
    return true;
}

}  // namespace

bool RunUnixCommand(const std::string& command, DWORD timeout, std::string* error) {
    std::string status, output;
    return RunUnixCommandStatus(command, timeout, &status, &output, error);
}

// ---------------------------------------------------------------------------
// Real input and its evidence
//
// Real input goes through the X display, and Wine's X driver reads it on the
// thread that owns the window under the pointer, when that thread next waits
// for messages. Input can be lost on the way: a window shown a moment ago is
// not yet mapped on the display (the press lands on the window below it, or
// on the root), or the thread was busy and the test went on before it read
// the input. So every input step
//   - waits until the sheet's thread has handled everything before it
//     (Drain), so a busy thread is never taken for lost input;
//   - clicks only once the display has the window that Wine shows at the
//     point under the pointer;
//   - waits for its own evidence: the press or keys taken by the thread from
//     its queue (a message hook on the sheet's thread counts them), or what
//     the caller knows the input does (the focus, a selection);
//   - and sends the input again soon when no evidence came (kSettleMs after
//     the thread went idle), a few times, within kStepTimeout.
// Every input sent again is counted and told, and the counts are printed at
// the end of the program.

namespace {

// How long a thread that has gone idle may take to show input as taken
// before it is sent again, and how many times it is sent again.
constexpr DWORD kSettleMs = 1500;
constexpr int kMaxResends = 4;
// A posted WM_NULL with this lParam is a drain mark (its wParam the mark's number).
constexpr LPARAM kDrainMark = 0x56444c58;

// What the message hook on the sheet's thread saw, read by the test's thread.
struct Evidence {
    HWND volatile target = nullptr;  // the window the current input is for
    volatile LONG presses = 0;       // left presses taken by TARGET or a window inside it
    volatile LONG anyPresses = 0;    // left presses taken by any window
    volatile LONG releases = 0;      // left releases taken by any window
    volatile LONG keyDowns = 0;      // keys pressed, any window
    volatile LONG chars = 0;         // characters taken by TARGET
    volatile LONG drained = 0;       // the last drain mark taken
    HWND volatile lastPress = nullptr;
};
Evidence g_evidence;
volatile LONG g_drainMarks = 0;

// Inputs sent again, by kind, and clicks held back while the display had
// another window under the pointer.
volatile LONG g_resentClicks = 0, g_resentKeys = 0, g_resentTexts = 0, g_windowWaits = 0;

LRESULT CALLBACK EvidenceHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        const HWND target = g_evidence.target;
        const bool atTarget = target && m->hwnd && (m->hwnd == target || IsChild(target, m->hwnd));
        switch (m->message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            g_evidence.lastPress = m->hwnd;
            InterlockedIncrement(&g_evidence.anyPresses);
            if (atTarget) InterlockedIncrement(&g_evidence.presses);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            InterlockedIncrement(&g_evidence.releases);
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            InterlockedIncrement(&g_evidence.keyDowns);
            break;
        case WM_CHAR:
            if (atTarget) InterlockedIncrement(&g_evidence.chars);
            break;
        case WM_NULL:
            if (m->lParam == kDrainMark) InterlockedExchange(&g_evidence.drained, LONG(m->wParam));
            break;
        default:
            break;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The last focus and activation changes on the sheet's thread (messages
// sent, which the hook above does not see), so that a click whose focus went
// elsewhere names the window that took it and the one it came from.
struct FocusChange {
    HWND window;    // the window told
    UINT message;   // WM_SETFOCUS or WM_ACTIVATE
    WPARAM wParam;  // the window the focus came from, or the activation state
    ULONGLONG tick;
};
constexpr LONG kFocusChangesKept = 16;
FocusChange g_focusChanges[kFocusChangesKept];
volatile LONG g_focusChangeCount = 0;

LRESULT CALLBACK FocusHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (m->message == WM_SETFOCUS || m->message == WM_ACTIVATE) {
            const LONG n = g_focusChangeCount;
            g_focusChanges[n % kFocusChangesKept] = {m->hwnd, m->message, m->wParam, GetTickCount64()};
            InterlockedIncrement(&g_focusChangeCount);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The focus and activation changes on the sheet's thread from change FIRST
// on, with their time after START.
std::string FocusChangesSince(LONG first, ULONGLONG start) {
    const LONG last = g_focusChangeCount;
    if (last - first > kFocusChangesKept) first = last - kFocusChangesKept;
    std::string line;
    for (LONG n = first; n < last; ++n) {
        const FocusChange c = g_focusChanges[n % kFocusChangesKept];
        if (!line.empty()) line += ", ";
        line += "+" + std::to_string(long(c.tick - start)) + " ms ";
        if (c.message == WM_SETFOCUS)
            line += "focus to " + Describe(c.window) + " from " + Describe(reinterpret_cast<HWND>(c.wParam));
        else
            line += "activation " + std::to_string(LOWORD(c.wParam)) + " of " + Describe(c.window);
    }
    return line.empty() ? "no focus change" : line;
}

void Tell(const std::string& line) {
    std::printf("harness: %s\n", line.c_str());
    std::fflush(stdout);
}

// Prints how many inputs were sent again when the program's tests are over.
class InputReport : public ::testing::Environment {
public:
    void TearDown() override {
        const LONG clicks = g_resentClicks, keys = g_resentKeys, texts = g_resentTexts;
        std::printf("harness: %ld inputs re-sent (clicks %ld, keys %ld, texts %ld); %ld clicks waited for their window\n",
                    long(clicks + keys + texts), long(clicks), long(keys), long(texts), long(g_windowWaits));
        std::fflush(stdout);
    }
};

::testing::Environment* const g_inputReport = ::testing::AddGlobalTestEnvironment(new InputReport);

// The X window of top-level window TOP on the display (Wine's X driver keeps
// it as a property of the window); 0 when it has none.
unsigned long long XWindowOf(HWND top) {
    return top ? static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(GetPropW(top, L"__wine_x11_whole_window")))
               : 0;
}

// A shell command that moves the pointer to P, waits there (at most about a
// second) until the display has X window WINDOW under it and presses the left
// button; status 3, naming the window under the pointer, when the display
// did not show that window there.
std::string ClickCommand(POINT p, unsigned long long window) {
    std::string command = PointerMoveCommand(p.x, p.y);
    if (window) {
        const std::string w = std::to_string(window);
        command += " && { n=0; while eval \"$(xdotool getmouselocation --shell)\"; [ \"$WINDOW\" != " + w +
                   " ]; do n=$((n + 1)); if [ $n -ge 25 ]; then echo \"the display has X window $WINDOW under the "
                   "pointer, not " + w + "\"; exit 3; fi; sleep 0.04; done; }";
    }
    return command + " && xdotool click 1";
}

// The number of keys that xdotool presses for KEYS ("Up Up", "End ctrl+v").
LONG KeyCount(const std::string& keys) {
    LONG n = 0;
    bool inName = false;
    for (char c : keys) {
        if (c == ' ' || c == '+') {
            inName = false;
        } else if (!inName) {
            inName = true;
            ++n;
        }
    }
    return n;
}

// The number of characters of UTF-8 TEXT.
LONG CharCount(const std::string& text) {
    LONG n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string PointerMoveCommand(int x, int y) {
    const std::string xs = std::to_string(x), ys = std::to_string(y);
    return "{ eval \"$(xdotool getmouselocation --shell)\" && [ \"$X $Y\" = '" + xs + " " + ys +
           "' ] || xdotool mousemove --sync " + xs + " " + ys + "; }";
}

bool ClickAt(POINT p, std::string* error) {
    // Pressed once the display has the window that Wine shows at the point
    // under the pointer: a window shown a moment ago may not be there yet.
    const ULONGLONG end = GetTickCount64() + kStepTimeout;
    for (;;) {
        std::string status, output;
        const unsigned long long window = XWindowOf(GetAncestor(WindowFromPoint(p), GA_ROOT));
        if (RunUnixCommandStatus(ClickCommand(p, window), kStepTimeout, &status, &output, error)) return true;
        if (status != "3" || GetTickCount64() >= end) return false;
        InterlockedIncrement(&g_windowWaits);
        Tell("the click at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
             ") waits: " + output.substr(0, output.find('\n')));
    }
}

bool HasDisplay(std::string* why) {
    WCHAR display[256] = {};
    if (!GetEnvironmentVariableW(L"DISPLAY", display, 256)) {
        if (why) *why = "DISPLAY is not set: the tests' virtual display (Xvfb) is not running";
        return false;
    }
    HWND probe = CreateWindowExW(0, L"STATIC", L"display probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    if (!probe) {
        if (why)
            *why = "Wine shows no windows on display " + Narrow(display) + " (error " + std::to_string(GetLastError()) +
                   "); its desktop process may have started without the display";
        return false;
    }
    DestroyWindow(probe);
    return true;
}

// ---------------------------------------------------------------------------
// The session

bool PreferencesSession::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    DWORD_PTR result = 0;
    if (!window) return false;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kStepTimeout, &result)) return false;
    if (answer) *answer = LRESULT(result);
    return true;
}

PreferencesSession::~PreferencesSession() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (focusHook_) UnhookWindowsHookEx(focusHook_);
    if (!thread_) return;
    if (!Closed()) {
        const bool closed = Abandon();
        ADD_FAILURE() << "the printing preferences were still open at the end of the test"
                      << (closed ? "; they were cancelled" : "; they did not close");
    }
    if (Closed()) CloseHandle(thread_);
}

DWORD WINAPI PreferencesSession::ThreadMain(void* p) {
    auto* self = static_cast<PreferencesSession*>(p);
    self->result_ = self->run_();
    self->error_ = GetLastError();
    return 0;
}

HWND PreferencesSession::FindSheet() const {
    FindSheetArgs args{&caption_, nullptr, nullptr};
    EnumThreadWindows(threadId_, FindSheetWindow, reinterpret_cast<LPARAM>(&args));
    return args.found ? args.found : args.candidate;
}

AssertionResult PreferencesSession::Open(LPCWSTR printer, const std::vector<BYTE>& input) {
    if (thread_) return AssertionFailure() << "a session opens the printing preferences once";
    printer_ = printer;
    input_ = input;
    // The output starts as a copy of the input, so a sheet that writes
    // nothing leaves the device mode as it was.
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(printer_.data(), &h, &def))
        return AssertionFailure() << "OpenPrinterW failed, error " << GetLastError();
    const LONG size = DocumentPropertiesW(nullptr, h, printer_.data(), nullptr, nullptr, 0);
    ClosePrinter(h);
    if (size <= 0) return AssertionFailure() << "DocumentPropertiesW gives no device-mode size: " << size;
    output_.assign(size_t(size), 0);
    std::memcpy(output_.data(), input_.data(), std::min(output_.size(), input_.size()));
    return OpenWith(
        [this] {
            HANDLE printer = nullptr;
            PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
            if (!OpenPrinterW(printer_.data(), &printer, &access)) return LONG(-1);
            const LONG answer = DocumentPropertiesW(nullptr, printer, printer_.data(),
                                                    reinterpret_cast<DEVMODEW*>(output_.data()),
                                                    reinterpret_cast<DEVMODEW*>(input_.data()), kPromptModes);
            const DWORD error = GetLastError();
            ClosePrinter(printer);
            SetLastError(error);
            return answer;
        },
        printer_);
}

AssertionResult PreferencesSession::OpenWith(std::function<LONG()> run, const WString& caption) {
    if (thread_) return AssertionFailure() << "a session opens one sheet";
    std::string why;
    if (!HasDisplay(&why)) return AssertionFailure() << why;
    run_ = std::move(run);
    caption_ = caption;
    thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, &threadId_);
    if (!thread_) return AssertionFailure() << "CreateThread failed, error " << GetLastError();
    WaitFor([&] { return Closed() || (sheet_ = FindSheet()) != nullptr; }, kOpenTimeout);
    if (sheet_) {
        // The input the thread takes is counted for the real input steps.
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, EvidenceHook, nullptr, threadId_);
        if (!hook_) Tell("no message hook on the sheet's thread (error " + std::to_string(GetLastError()) +
                         "): real input is not sent again when lost");
        focusHook_ = SetWindowsHookExW(WH_CALLWNDPROC, FocusHook, nullptr, threadId_);
        // The sheet is shown; its first page is read once it is laid out.
        if (!WaitLaidOut(CurrentPage()))
            return AssertionFailure() << "the sheet's first page was not laid out within " << kStepTimeout << " ms";
        return AssertionSuccess();
    }
    if (Closed())
        return AssertionFailure() << "the sheet's call returned " << result_ << " (error " << error_
                                  << ") without showing a sheet";
    const std::string windows = ProcessWindows();
    Abandon();
    return AssertionFailure() << "no sheet with \"" << Utf8(caption_) << "\" in its caption within " << kOpenTimeout
                              << " ms; the program's windows: " << windows;
}

WString PreferencesSession::Caption() const { return TextOf(sheet_); }

int PreferencesSession::PageCount() const {
    LRESULT tab = 0, count = 0;
    if (!Send(sheet_, PSM_GETTABCONTROL, 0, 0, &tab) || !tab) return 0;
    if (!Send(reinterpret_cast<HWND>(tab), TCM_GETITEMCOUNT, 0, 0, &count)) return 0;
    return int(count);
}

WString PreferencesSession::PageTitle(int index) const {
    LRESULT tab = 0;
    if (!Send(sheet_, PSM_GETTABCONTROL, 0, 0, &tab) || !tab) return WString();
    WCHAR text[256] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 255;
    LRESULT ok = 0;
    if (!Send(reinterpret_cast<HWND>(tab), TCM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item), &ok) || !ok)
        return WString();
    return WString(text);
}

HWND PreferencesSession::CurrentPage() const {
    LRESULT page = 0;
    Send(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0, &page);
    return reinterpret_cast<HWND>(page);
}

AssertionResult PreferencesSession::SelectPage(int index) {
    const int count = PageCount();
    if (index < 0 || index >= count)
        return AssertionFailure() << "page " << index << " asked for; the sheet has " << count;
    LRESULT ok = 0;
    if (!Send(sheet_, PSM_SETCURSEL, WPARAM(index), 0, &ok))
        return AssertionFailure() << "PSM_SETCURSEL " << index << " got no answer";
    if (!ok) return AssertionFailure() << "PSM_SETCURSEL " << index << " was refused";
    HWND expected = nullptr;
    const bool current = WaitFor(
        [&] {
            LRESULT w = 0;
            if (!Send(sheet_, PSM_INDEXTOHWND, WPARAM(index), 0, &w)) return false;
            expected = reinterpret_cast<HWND>(w);
            return expected && CurrentPage() == expected && IsWindowVisible(expected);
        },
        kStepTimeout);
    if (!current) return AssertionFailure() << "page " << index << " did not become the current page";
    if (!WaitLaidOut(expected)) return AssertionFailure() << "page " << index << " was not laid out";
    return AssertionSuccess();
}

bool PreferencesSession::WaitLaidOut(HWND page) {
    // A page made on its first selection lays itself out on a message it
    // posts to itself: until then it is disabled and its controls may still
    // be hidden. A message sent from here is answered before that posted
    // one, so only the page's own state tells that it is done.
    if (!page) return false;
    const bool laidOut = WaitFor([&] { return IsWindowEnabled(page) != FALSE; }, kStepTimeout);
    Send(page, WM_NULL, 0, 0);
    return laidOut;
}

AssertionResult PreferencesSession::ListPages(const std::vector<DialogTemplate>& templates,
                                              std::vector<PageView>* pages) {
    pages->clear();
    const int count = PageCount();
    for (int i = 0; i < count; ++i) {
        AssertionResult selected = SelectPage(i);
        if (!selected) return selected;
        PageView v;
        v.index = i;
        v.window = CurrentPage();
        v.title = PageTitle(i);
        v.pageId = PageIdOf(v.window, v.title, templates);
        pages->push_back(v);
    }
    return AssertionSuccess();
}

HWND PreferencesSession::Control(int id) const {
    HWND page = CurrentPage();
    return page ? GetDlgItem(page, id) : nullptr;
}

ControlView PreferencesSession::View(HWND control) {
    ControlView v;
    v.window = control;
    if (!control || !IsWindow(control)) return v;
    v.id = int(int16_t(uint16_t(GetDlgCtrlID(control))));
    v.className = ClassOf(control);
    v.style = LONG(GetWindowLongPtrW(control, GWL_STYLE));
    v.visible = IsWindowVisible(control) != FALSE;
    v.enabled = IsWindowEnabled(control) != FALSE;
    GetWindowRect(control, &v.screen);
    if (v.className != L"combobox" && v.className != L"listbox") v.text = TextOf(control);
    LRESULT r = 0;
    if (v.IsCheckBox() || v.IsRadio()) {
        if (Send(control, BM_GETCHECK, 0, 0, &r)) v.checked = int(r);
    } else if (v.className == L"combobox") {
        if (Send(control, CB_GETCOUNT, 0, 0, &r)) v.itemCount = int(r);
        if (Send(control, CB_GETCURSEL, 0, 0, &r)) v.selection = int(r);
        if (v.selection >= 0) v.selectedText = ItemText(control, v.selection, CB_GETLBTEXTLEN, CB_GETLBTEXT);
        // A combo box with an edit field shows what is typed there.
        if ((v.style & 3) != CBS_DROPDOWNLIST) v.text = TextOf(control);
    } else if (v.className == L"listbox") {
        if (Send(control, LB_GETCOUNT, 0, 0, &r)) v.itemCount = int(r);
        if (Send(control, LB_GETCURSEL, 0, 0, &r)) v.selection = int(r);
        if (v.selection >= 0) v.selectedText = ItemText(control, v.selection, LB_GETTEXTLEN, LB_GETTEXT);
    } else if (v.className == L"msctls_trackbar32") {
        if (Send(control, TBM_GETPOS, 0, 0, &r)) v.position = int(r);
    } else if (v.className == L"msctls_updown32") {
        if (Send(control, UDM_GETPOS32, 0, 0, &r)) v.position = int(r);
    }
    return v;
}

std::vector<ControlView> PreferencesSession::Controls() const {
    std::vector<ControlView> out;
    HWND page = CurrentPage();
    if (!page) return out;
    for (HWND c : Children(page)) out.push_back(View(c));
    return out;
}

AssertionResult PreferencesSession::SelectComboItem(HWND combo, int index) {
    const int id = GetDlgCtrlID(combo);
    // A combo box sets its selection and tells its page in one step on the
    // page's thread. From this thread they are two messages, and the page may
    // handle a refresh it posted itself between them, which puts the old
    // selection back before the notification reads it; the pair is sent
    // again then (the page took the old value, so nothing changed yet).
    for (int attempt = 0; attempt < 3; ++attempt) {
        LRESULT r = 0;
        if (!Send(combo, CB_SETCURSEL, WPARAM(index), 0, &r) || r != index)
            return AssertionFailure() << "CB_SETCURSEL " << index << " failed on combo box " << id;
        if (!Send(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo)))
            return AssertionFailure() << "the page did not take CBN_SELCHANGE of combo box " << id;
        LRESULT now = CB_ERR;
        if (Send(combo, CB_GETCURSEL, 0, 0, &now) && now == index) return AssertionSuccess();
    }
    return AssertionSuccess();  // the page refused the choice; the caller checks what it shows
}

AssertionResult PreferencesSession::SelectComboText(HWND combo, const WString& text) {
    const ControlView v = View(combo);
    for (int i = 0; i < v.itemCount; ++i)
        if (ItemText(combo, i, CB_GETLBTEXTLEN, CB_GETLBTEXT) == text) return SelectComboItem(combo, i);
    return AssertionFailure() << "combo box " << v.id << " has no item \"" << Utf8(text) << "\"";
}

AssertionResult PreferencesSession::SelectListItem(HWND list, int index) {
    LRESULT r = 0;
    if (!Send(list, LB_SETCURSEL, WPARAM(index), 0, &r) || r == LB_ERR)
        return AssertionFailure() << "LB_SETCURSEL " << index << " failed on list box " << GetDlgCtrlID(list);
    const int id = GetDlgCtrlID(list);
    if (!Send(GetParent(list), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list)))
        return AssertionFailure() << "the page did not take LBN_SELCHANGE of list box " << id;
    return AssertionSuccess();
}

AssertionResult PreferencesSession::ClickButton(HWND button) {
    if (!Send(button, BM_CLICK, 0, 0)) return AssertionFailure() << "BM_CLICK got no answer";
    return AssertionSuccess();
}

AssertionResult PreferencesSession::SetEditText(HWND edit, const WString& text) {
    LRESULT ok = 0;
    if (!Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), &ok) || !ok)
        return AssertionFailure() << "WM_SETTEXT failed on edit " << GetDlgCtrlID(edit);
    const int id = GetDlgCtrlID(edit);
    if (!Send(GetParent(edit), WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit)))
        return AssertionFailure() << "the page did not take EN_KILLFOCUS of edit " << id;
    return AssertionSuccess();
}

HWND PreferencesSession::KeyboardFocus() {
    // The keyboard's input goes to the focus of the foreground window's thread.
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    return GetGUIThreadInfo(0, &gui) ? gui.hwndFocus : nullptr;
}

bool PreferencesSession::Drain() const {
    if (!sheet_ || Closed() || !IsWindow(sheet_)) return false;
    // A sent message is answered once the thread is back in its message loop;
    // a posted mark is taken once everything posted before it was handled.
    if (!Send(sheet_, WM_NULL, 0, 0)) return false;
    if (!hook_) return true;
    const LONG mark = InterlockedIncrement(&g_drainMarks);
    if (!PostMessageW(sheet_, WM_NULL, WPARAM(mark), kDrainMark)) return false;
    return WaitFor([&] { return LONG(g_evidence.drained - mark) >= 0 || Closed(); }, kStepTimeout);
}

AssertionResult PreferencesSession::SendUntilTaken(Input kind, const std::string& what,
                                                   const std::function<bool(std::string*, bool*)>& send,
                                                   const std::function<bool()>& taken,
                                                   const std::function<bool()>& mayResend) {
    const ULONGLONG end = GetTickCount64() + kStepTimeout;
    for (int resends = 0;;) {
        Drain();
        std::string error;
        bool notThere = false;
        if (!send(&error, &notThere)) {
            if (!notThere) return AssertionFailure() << what << ": " << error;
            // Nothing was sent: the window is not on the display yet.
            InterlockedIncrement(&g_windowWaits);
            if (GetTickCount64() >= end) return AssertionFailure() << what << ": " << error;
            Tell(what + " waits: " + error);
            continue;
        }
        Drain();
        if (WaitFor(taken, kSettleMs)) break;
        Drain();
        if (taken()) break;
        if (!hook_ || (mayResend && !mayResend())) break;  // the caller waits for what the input does
        if (resends >= kMaxResends || GetTickCount64() + kSettleMs >= end)
            return AssertionFailure() << what << " was not taken by the sheet's thread after " << resends + 1
                                      << " sends; the keyboard focus is on " << Describe(KeyboardFocus())
                                      << ", the last press went to " << Describe(g_evidence.lastPress);
        ++resends;
        InterlockedIncrement(kind == Input::Click ? &g_resentClicks : kind == Input::Keys ? &g_resentKeys
                                                                                          : &g_resentTexts);
        Tell(what + " sent again: not taken within " + std::to_string(kSettleMs) +
             " ms of the thread going idle (keyboard focus " + Describe(KeyboardFocus()) + ", last press to " +
             Describe(g_evidence.lastPress) + ")");
    }
    Drain();
    return AssertionSuccess();
}

AssertionResult PreferencesSession::ClickStep(POINT p, HWND target, const std::function<bool()>& took) {
    InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_evidence.target), target);
    const LONG presses = g_evidence.presses, anyPresses = g_evidence.anyPresses, releases = g_evidence.releases;
    // The press reached TARGET; without one, a window at the point (or one
    // the press closed).
    auto pressed = [&] {
        if (target) return g_evidence.presses != presses;
        if (g_evidence.anyPresses == anyPresses) return false;
        RECT r{};
        const HWND last = g_evidence.lastPress;
        return !IsWindow(last) || (GetWindowRect(last, &r) && PtInRect(&r, p));
    };
    auto taken = [&] { return (pressed() && g_evidence.releases != releases) || (took && took()); };
    auto send = [&](std::string* error, bool* notThere) {
        // The display must have the window that Wine shows at the point.
        const unsigned long long window = XWindowOf(GetAncestor(WindowFromPoint(p), GA_ROOT));
        std::string status, output;
        if (RunUnixCommandStatus(ClickCommand(p, window), kStepTimeout, &status, &output, error)) return true;
        *notThere = status == "3";
        if (*notThere) *error = output.substr(0, output.find('\n'));
        return false;
    };
    const std::string what = "the click at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")" +
                             (target ? " on window " + Hex(target) + " (control " +
                                           std::to_string(GetDlgCtrlID(target)) + ")"
                                     : std::string());
    return SendUntilTaken(Input::Click, what, send, taken, nullptr);
}

AssertionResult PreferencesSession::KeyStep(const std::string& keys, const std::function<bool()>& took) {
    const LONG downs = g_evidence.keyDowns, count = KeyCount(keys);
    auto taken = [&] { return LONG(g_evidence.keyDowns - downs) >= count || (took && took()); };
    // Keys are sent again only when none of them came: a part that came
    // cannot be taken back.
    auto noneCame = [&] { return g_evidence.keyDowns == downs; };
    auto send = [&](std::string* error, bool*) {
        return RunUnixCommand("xdotool key --delay 30 " + keys, kStepTimeout, error);
    };
    return SendUntilTaken(Input::Keys, "the keys \"" + keys + "\"", send, taken, noneCame);
}

AssertionResult PreferencesSession::TypeStep(HWND edit, const std::string& text) {
    const LONG count = CharCount(text);
    if (count == 0) return AssertionSuccess();
    InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&g_evidence.target), edit);
    LONG chars = g_evidence.chars;
    auto taken = [&] { return LONG(g_evidence.chars - chars) >= count; };
    auto send = [&](std::string* error, bool*) {
        // The whole text selected, so what is typed replaces it.
        chars = g_evidence.chars;
        Send(edit, EM_SETSEL, 0, -1);
        return RunUnixCommand("xdotool type --delay 30 " + ShellQuoted(text), kStepTimeout, error);
    };
    return SendUntilTaken(Input::Text, "the text \"" + text + "\" typed into edit " + std::to_string(GetDlgCtrlID(edit)),
                          send, taken, nullptr);
}

AssertionResult PreferencesSession::RealClickAt(POINT p) {
    // Whatever window is at the point takes the press (the window found
    // there from this thread may be a group box or label that passes it on).
    return ClickStep(p, nullptr, nullptr);
}

AssertionResult PreferencesSession::RealClick(HWND control) { return ClickControl(control, nullptr); }

AssertionResult PreferencesSession::ClickControl(HWND control, const std::function<bool()>& took) {
    const ControlView v = View(control);
    if (!v.visible) return AssertionFailure() << "cannot click the hidden " << v.Describe();
    RECT r = v.screen;
    // A check box or radio button is clicked on its box, left in the control.
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (v.IsCheckBox() || v.IsRadio()) p.x = std::min<LONG>(r.left + 7, r.right - 1);
    return ClickStep(p, control, took);
}

AssertionResult PreferencesSession::ClickListItem(HWND list, int index, const std::function<bool()>& took) {
    // An item out of view is first scrolled into it, as a user scrolls.
    Send(list, LB_SETTOPINDEX, WPARAM(index), 0);
    RECT item{};
    LRESULT ok = 0;
    if (!Send(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item), &ok) || ok == LB_ERR)
        return AssertionFailure() << "the list has no item " << index;
    // The middle of the item's part that the list shows.
    RECT client{};
    GetClientRect(list, &client);
    IntersectRect(&item, &item, &client);
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    MapWindowPoints(list, nullptr, &p, 1);
    return ClickStep(p, list, took);
}

AssertionResult PreferencesSession::RealSelectListItem(HWND list, int index) {
    LRESULT selection = -1;
    auto selected = [&] { return Send(list, LB_GETCURSEL, 0, 0, &selection) && selection == index; };
    AssertionResult clicked = ClickListItem(list, index, selected);
    if (!clicked) return AssertionFailure() << "list box " << GetDlgCtrlID(list) << ": " << clicked.message();
    if (!WaitFor(selected, kStepTimeout))
        return AssertionFailure() << "list box " << GetDlgCtrlID(list) << " shows item " << selection << ", not "
                                  << index << ", after the click";
    return AssertionSuccess();
}

AssertionResult PreferencesSession::RealSelectComboItem(HWND combo, int index) {
    LRESULT dropped = 0;
    auto isDropped = [&] { return Send(combo, CB_GETDROPPEDSTATE, 0, 0, &dropped) && dropped; };
    AssertionResult clicked = ClickControl(combo, isDropped);
    if (!clicked) return clicked;
    if (!WaitFor(isDropped, kStepTimeout))
        return AssertionFailure() << "combo box " << GetDlgCtrlID(combo) << " did not drop down on a click";
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(combo, &info) || !info.hwndList)
        return AssertionFailure() << "combo box " << GetDlgCtrlID(combo) << " shows no list";
    auto closedUp = [&] { return Send(combo, CB_GETDROPPEDSTATE, 0, 0, &dropped) && !dropped; };
    clicked = ClickListItem(info.hwndList, index, closedUp);
    if (!clicked) return AssertionFailure() << "combo box " << GetDlgCtrlID(combo) << ": " << clicked.message();
    if (!WaitFor(closedUp, kStepTimeout))
        return AssertionFailure() << "combo box " << GetDlgCtrlID(combo) << " stayed dropped down";
    LRESULT selection = -1;
    Send(combo, CB_GETCURSEL, 0, 0, &selection);
    if (selection != index)
        return AssertionFailure() << "combo box " << GetDlgCtrlID(combo) << " shows item " << selection << ", not "
                                  << index << ", after the click";
    return AssertionSuccess();
}

AssertionResult PreferencesSession::ClickToFocus(HWND control) {
    auto focused = [&] { return KeyboardFocus() == control; };
    const ULONGLONG end = GetTickCount64() + kStepTimeout;
    for (int resends = 0;; ++resends) {
        const LONG changesBefore = g_focusChangeCount;
        const ULONGLONG clickedAt = GetTickCount64();
        AssertionResult clicked = ClickControl(control, focused);
        if (!clicked) return clicked;
        Drain();
        if (WaitFor(focused, kSettleMs)) return AssertionSuccess();
        // The press and release reached the control, yet the focus is on
        // another window: a focus change the thread still had to make (the
        // dialog's activation, a control's reaction to losing the focus)
        // came after the click. The click is made again.
        if (resends >= kMaxResends || GetTickCount64() + kSettleMs >= end) break;
        InterlockedIncrement(&g_resentClicks);
        GUITHREADINFO sheet{};
        sheet.cbSize = sizeof sheet;
        GetGUIThreadInfo(threadId_, &sheet);
        Tell("the click on control " + std::to_string(GetDlgCtrlID(control)) + " sent again: the focus stayed on " +
             Describe(KeyboardFocus()) + "; foreground " + Describe(GetForegroundWindow()) +
             "; the sheet's thread has focus " + Describe(sheet.hwndFocus) + ", active " + Describe(sheet.hwndActive) +
             ", capture " + Describe(sheet.hwndCapture) + "; since the click: " +
             FocusChangesSince(changesBefore, clickedAt));
    }
    if (!WaitFor(focused, kSettleMs))
        return AssertionFailure() << "control " << GetDlgCtrlID(control)
                                  << " did not take the keyboard focus on a click; it is on "
                                  << Describe(KeyboardFocus());
    return AssertionSuccess();
}

AssertionResult PreferencesSession::RealType(HWND edit, const std::string& text) {
    AssertionResult done = ClickToFocus(edit);
    if (!done) return done;
    // Typed over the whole text, so text typed once more replaces what
    // came of a first typing rather than adding to it.
    if (!(done = TypeStep(edit, text))) return done;
    // Tab takes the focus to the next control; the page reads the edit then.
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    auto left = [&] { return GetGUIThreadInfo(threadId_, &gui) && gui.hwndFocus != edit; };
    if (!(done = KeyStep("Tab", left))) return done;
    if (!WaitFor(left, kStepTimeout))
        return AssertionFailure() << "the focus stayed in edit " << GetDlgCtrlID(edit) << " after Tab";
    Drain();
    return AssertionSuccess();
}

AssertionResult PreferencesSession::RealKeys(HWND control, const std::string& keys) {
    AssertionResult focused = ClickToFocus(control);
    if (!focused) return focused;
    return KeyStep(keys, nullptr);
}

AssertionResult PreferencesSession::RealCheck(HWND box) {
    if (!box) return AssertionFailure() << "no check box to tick";
    if (!WaitFor([&] { return IsWindowEnabled(box) != FALSE; }, kStepTimeout))
        return AssertionFailure() << "check box " << GetDlgCtrlID(box) << " stays greyed";
    LRESULT state = BST_UNCHECKED;
    auto checked = [&] { return Send(box, BM_GETCHECK, 0, 0, &state) && state == BST_CHECKED; };
    AssertionResult clicked = RealClick(box);
    if (!clicked) return clicked;
    if (!WaitFor(checked, kStepTimeout))
        return AssertionFailure() << "check box " << GetDlgCtrlID(box) << " is not checked after the click";
    return AssertionSuccess();
}

namespace {

AssertionResult SendKeyInputs(std::vector<INPUT>& inputs) {
    if (inputs.empty()) return AssertionSuccess();
    const UINT sent = SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size())
        return AssertionFailure() << "SendInput took " << sent << " of " << inputs.size() << " key events, error "
                                  << GetLastError();
    return AssertionSuccess();
}

}  // namespace

AssertionResult PreferencesSession::PressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys)
        for (DWORD up : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = key;
            in.ki.wScan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
            in.ki.dwFlags = up;
            inputs.push_back(in);
        }
    return SendKeyInputs(inputs);
}

AssertionResult PreferencesSession::RealClickCurrentTab() {
    LRESULT tab = 0, index = -1;
    if (!Send(sheet_, PSM_GETTABCONTROL, 0, 0, &tab) || !tab) return AssertionFailure() << "the sheet has no tabs";
    const HWND tabs = reinterpret_cast<HWND>(tab);
    RECT item{};
    LRESULT ok = 0;
    if (!Send(tabs, TCM_GETCURSEL, 0, 0, &index) || index < 0 ||
        !Send(tabs, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item), &ok) || !ok)
        return AssertionFailure() << "the current page's tab has no place";
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    MapWindowPoints(tabs, nullptr, &p, 1);
    AssertionResult clicked = ClickStep(p, tabs, [&] { return Focus() == tabs; });
    if (!clicked) return clicked;
    if (!WaitFor([&] { return Focus() == tabs; }, kStepTimeout))
        return AssertionFailure() << "the tabs did not take the focus on a click";
    return AssertionSuccess();
}

HWND PreferencesSession::Focus() const {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    return threadId_ && GetGUIThreadInfo(threadId_, &gui) ? gui.hwndFocus : nullptr;
}

AssertionResult PreferencesSession::Press(SheetButton button) {
    const WPARAM which = button == SheetButton::Ok ? PSBTN_OK : button == SheetButton::Cancel ? PSBTN_CANCEL
                                                                                            : PSBTN_APPLYNOW;
    // Posted: OK and Cancel end the sheet's modal loop, and a page may show a
    // message box before it does.
    if (!PostMessageW(sheet_, PSM_PRESSBUTTON, which, 0))
        return AssertionFailure() << "PSM_PRESSBUTTON could not be posted, error " << GetLastError();
    if (button == SheetButton::Apply) Send(sheet_, WM_NULL, 0, 0);
    return AssertionSuccess();
}

bool PreferencesSession::Closed() const { return !thread_ || WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }

AssertionResult PreferencesSession::WaitClosed(DWORD timeout) {
    if (!thread_) return AssertionFailure() << "the printing preferences were never opened";
    if (WaitForSingleObject(thread_, timeout) == WAIT_OBJECT_0) return AssertionSuccess();
    const bool closed = Abandon();
    return AssertionFailure() << "DocumentPropertiesW did not return within " << timeout << " ms"
                              << (closed ? "; the sheet was cancelled" : "; the sheet did not close");
}

bool PreferencesSession::Abandon() {
    if (Closed()) return true;
    if (sheet_ && IsWindow(sheet_)) PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    if (WaitForSingleObject(thread_, 5000) == WAIT_OBJECT_0) return true;
    // A message box or sub-dialog in the way: close every window of the
    // sheet's thread, a few times over.
    for (int round = 0; round < 5; ++round) {
        EnumThreadWindows(threadId_, CloseThreadWindow, 0);
        if (WaitForSingleObject(thread_, 3000) == WAIT_OBJECT_0) return true;
    }
    return false;
}

AssertionResult PreferencesSession::CaptureWindow(HWND window, const WString& path) {
    RECT r{};
    if (!window || !GetWindowRect(window, &r)) return AssertionFailure() << "no window to capture";
    return CaptureScreen(r, path);
}

AssertionResult ReadScreen(const RECT& r, ScreenPixels* pixels) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return AssertionFailure() << "the window has no size";
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down: row 0 is the top
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = bitmap && bits;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        ok = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != FALSE;
        GdiFlush();
        SelectObject(memory, old);
    }
    if (ok) {
        pixels->width = width;
        pixels->height = height;
        pixels->colours.resize(size_t(width) * size_t(height));
        const auto* bgrx = static_cast<const BYTE*>(bits);
        for (size_t i = 0; i < pixels->colours.size(); ++i)
            pixels->colours[i] = RGB(bgrx[i * 4 + 2], bgrx[i * 4 + 1], bgrx[i * 4]);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!ok) return AssertionFailure() << "the screen could not be read";
    return AssertionSuccess();
}

AssertionResult CaptureScreen(const RECT& r, const WString& path) {
    ScreenPixels pixels;
    AssertionResult read = ReadScreen(r, &pixels);
    if (!read) return read;
    // A 24-bit BMP stores its rows bottom-up, each padded to four bytes.
    const DWORD stride = (DWORD(pixels.width) * 3 + 3) & ~3u;
    std::vector<BYTE> image(size_t(stride) * size_t(pixels.height));
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const COLORREF c = pixels.At(x, y);
            BYTE* at = image.data() + size_t(pixels.height - 1 - y) * stride + size_t(x) * 3;
            at[0] = GetBValue(c);
            at[1] = GetGValue(c);
            at[2] = GetRValue(c);
        }
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = pixels.width;
    ih.biHeight = pixels.height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biCompression = BI_RGB;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + DWORD(image.size());
    std::ofstream f(path.c_str(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    f.write(reinterpret_cast<const char*>(&ih), sizeof ih);
    f.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    if (!f.good()) return AssertionFailure() << "the picture of the screen could not be written to " << Utf8(path);
    return AssertionSuccess();
}

// ---------------------------------------------------------------------------
// The fixture

void PreferencesTest::SetUp() {
    SamplePrinterTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string why;
    ASSERT_TRUE(HasDisplay(&why)) << why;
    printer_ = Open(kPrinterName, PRINTER_ACCESS_USE);
    ASSERT_NE(printer_, nullptr);
}

void PreferencesTest::TearDown() {
    if (printer_) ClosePrinter(printer_);
    printer_ = nullptr;
    SamplePrinterTest::TearDown();
}

LONG PreferencesTest::Silent(const std::vector<BYTE>* in, std::vector<BYTE>* out) {
    DWORD mode = DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
    return DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(kPrinterName),
                               reinterpret_cast<DEVMODEW*>(out->data()),
                               in ? reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(in->data())) : nullptr, mode);
}

std::vector<BYTE> PreferencesTest::Defaults() {
    const LONG size = DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(kPrinterName), nullptr, nullptr, 0);
    EXPECT_GT(size, LONG(sizeof(DEVMODEW)));
    std::vector<BYTE> out(size_t(std::max<LONG>(size, sizeof(DEVMODEW))), 0);
    EXPECT_EQ(Silent(nullptr, &out), IDOK);
    return out;
}

std::vector<BYTE> PreferencesTest::WithPaper(short paperSize, short orientation) {
    std::vector<BYTE> in = Defaults();
    auto* dm = reinterpret_cast<DEVMODEW*>(in.data());
    dm->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    dm->dmPaperSize = paperSize;
    dm->dmOrientation = orientation;
    std::vector<BYTE> out(in.size(), 0);
    EXPECT_EQ(Silent(&in, &out), IDOK);
    return out;
}

WString PreferencesTest::PaperName(short paperSize) {
    const int count = DeviceCapabilitiesW(kPrinterName, L"LPT1:", DC_PAPERS, nullptr, nullptr);
    if (count <= 0) return WString();
    std::vector<WORD> papers(static_cast<size_t>(count));
    std::vector<WCHAR> names(size_t(count) * 64 + 1, 0);
    DeviceCapabilitiesW(kPrinterName, L"LPT1:", DC_PAPERS, reinterpret_cast<LPWSTR>(papers.data()), nullptr);
    DeviceCapabilitiesW(kPrinterName, L"LPT1:", DC_PAPERNAMES, names.data(), nullptr);
    for (int i = 0; i < count; ++i)
        if (short(papers[size_t(i)]) == paperSize) {
            const WCHAR* name = names.data() + size_t(i) * 64;
            return WString(name, wcsnlen(name, 64));
        }
    return WString();
}

const std::vector<DialogTemplate>& PreferencesTest::Templates() {
    if (!templatesRead_) {
        templates_ = ReadDialogTemplates(ProgramFolder() + L"\\Dalvexus.dll");
        templatesRead_ = true;
    }
    return templates_;
}

short PaperSizeOf(const std::vector<BYTE>& dm) {
    return dm.size() >= sizeof(DEVMODEW) ? reinterpret_cast<const DEVMODEW*>(dm.data())->dmPaperSize : 0;
}

short OrientationOf(const std::vector<BYTE>& dm) {
    return dm.size() >= sizeof(DEVMODEW) ? reinterpret_cast<const DEVMODEW*>(dm.data())->dmOrientation : 0;
}

// ---------------------------------------------------------------------------
// Choices on the sheet

std::string SampleModelText() {
    WString path = L"Z:";
    for (char c : testsupport::FixturesDir() + "/models/VDLXOF1.VDL") path += c == '/' ? L'\\' : WCHAR(c);
    std::ifstream f(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool ReplaceOnce(std::string* text, const std::string& from, const std::string& to) {
    const size_t at = text->find(from);
    if (from.empty() || at == std::string::npos || text->find(from, at + 1) != std::string::npos) return false;
    text->replace(at, from.size(), to);
    return true;
}

std::vector<BYTE> PrinterDefaults(LPCWSTR printer) {
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, &access)) return {};
    std::vector<BYTE> out;
    const LONG size = DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(printer), nullptr, nullptr, 0);
    if (size >= LONG(sizeof(DEVMODEW))) {
        out.assign(size_t(size), 0);
        if (DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(printer), reinterpret_cast<DEVMODEW*>(out.data()),
                                nullptr, DM_OUT_BUFFER) != IDOK)
            out.clear();
    }
    ClosePrinter(h);
    return out;
}

WString BinName(LPCWSTR printer, short number) {
    const int count = DeviceCapabilitiesW(printer, L"LPT1:", DC_BINS, nullptr, nullptr);
    if (count <= 0 || count > 256) return WString();
    std::vector<WORD> bins(size_t(count), 0);
    std::vector<WCHAR> names(size_t(count) * 24 + 1, 0);
    if (DeviceCapabilitiesW(printer, L"LPT1:", DC_BINS, reinterpret_cast<LPWSTR>(bins.data()), nullptr) != count ||
        DeviceCapabilitiesW(printer, L"LPT1:", DC_BINNAMES, names.data(), nullptr) != count)
        return WString();
    for (int i = 0; i < count; ++i)
        if (short(bins[size_t(i)]) == number) {
            const WCHAR* name = names.data() + size_t(i) * 24;
            return WString(name, wcsnlen(name, 24));
        }
    return WString();
}

namespace {

constexpr const WCHAR* kCounterProperty = L"VdlxTestMessageCounter";

}  // namespace

MessageCounter::MessageCounter(HWND window, UINT message) : window_(window), message_(message) {
    if (!window || !IsWindow(window) || GetPropW(window, kCounterProperty)) return;
    SetPropW(window, kCounterProperty, this);
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageCounter::Proc)));
    if (!previous_) RemovePropW(window, kCounterProperty);
}

MessageCounter::~MessageCounter() {
    if (!previous_ || !IsWindow(window_) || GetPropW(window_, kCounterProperty) != this) return;
    if (GetWindowLongPtrW(window_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&MessageCounter::Proc))
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    RemovePropW(window_, kCounterProperty);
}

LRESULT CALLBACK MessageCounter::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<MessageCounter*>(GetPropW(window, kCounterProperty));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == self->message_) InterlockedIncrement(&self->count_);
    const WNDPROC previous = self->previous_;
    if (message == WM_NCDESTROY) {
        // The window goes: its own procedure again, and no property left.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(window, kCounterProperty);
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

::testing::AssertionResult ModelVariantTest::InstallVariant(LPCWSTR printer, LPCWSTR driver, LPCWSTR dataFile,
                                                            const std::string& model) {
    const WString source = At(dataFile);
    WriteFileBytes(source, model);
    if (ReadFileBytes(source) != model) return AssertionFailure() << "cannot write " << Utf8(source);
    testsupport::DriverSetup d;
    d.name = driver;
    d.driverPath = TEXT("Corvel.dll");
    d.configFile = TEXT("Ostrel.dll");
    d.dataFile = dataFile;
    d.dependentFiles = TEXT("Dalvexus.dll\0DalvCxXX.dll\0");
    d.builtModules = true;
    d.dataSource = source.c_str();
    if (const DWORD error = SetUpDriver(d)) return AssertionFailure() << "the driver was not installed: " << error;
    if (const DWORD error = SetUpPrinter(printer, driver))
        return AssertionFailure() << "the printer was not added: " << error;
    return AssertionSuccess();
}

// ---- lists whose selection raises message boxes (preset list tests) --------------------

namespace {

struct ListSelection {
    HWND page;
    WPARAM wParam;
    LPARAM lParam;
};

DWORD WINAPI SendListSelection(void* param) {
    const auto* selection = static_cast<const ListSelection*>(param);
    DWORD_PTR result = 0;
    // Bounded as every wait of the harness; the caller waits for this thread.
    SendMessageTimeoutW(selection->page, WM_COMMAND, selection->wParam, selection->lParam, SMTO_NORMAL,
                        kStepTimeout * 3, &result);
    return 0;
}

}  // namespace

AssertionResult SelectListItemAnsweringBoxes(HWND list, int index, int button, std::vector<WString>* texts,
                                             DWORD timeout) {
    LRESULT r = 0;
    if (!PreferencesSession::Send(list, LB_SETCURSEL, WPARAM(index), 0, &r) || r == LB_ERR)
        return AssertionFailure() << "LB_SETCURSEL " << index << " failed on list box " << GetDlgCtrlID(list);
    HWND page = GetParent(list);
    HWND sheet = GetAncestor(list, GA_ROOT);
    ListSelection selection{page, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list)};
    HANDLE sender = CreateThread(nullptr, 0, SendListSelection, &selection, 0, nullptr);
    if (!sender) return AssertionFailure() << "CreateThread failed, error " << GetLastError();
    const DWORD start = GetTickCount();
    bool answered = true;
    while (WaitForSingleObject(sender, 50) == WAIT_TIMEOUT) {
        if (GetTickCount() - start > timeout) {
            answered = false;
            break;
        }
        const std::vector<HWND> shown = SheetDialogs(sheet);
        if (shown.empty()) continue;
        HWND box = shown.front();
        // The caption, a line end, then the box's text.
        if (texts) texts->push_back(TextOf(box) + L"\n" + MessageBoxText(box));
        if (!PressDialogButton(box, button)) {
            answered = false;
            break;
        }
    }
    if (!answered) {
        // Whatever box is still shown is cancelled, so the page's thread and
        // the helper thread end.
        for (HWND box : SheetDialogs(sheet)) PostMessageW(box, WM_CLOSE, 0, 0);
        WaitForSingleObject(sender, kStepTimeout);
        CloseHandle(sender);
        return AssertionFailure() << "the page did not take the selection of item " << index << " within " << timeout
                                  << " ms, or a box had no button " << button;
    }
    CloseHandle(sender);
    return AssertionSuccess();
}

// The sheet's own dialogs: message boxes and dialogs opened from a page

namespace {

struct ThreadDialogs {
    HWND sheet;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectThreadDialog(HWND window, LPARAM p) {
    auto* args = reinterpret_cast<ThreadDialogs*>(p);
    WCHAR name[16] = {};
    GetClassNameW(window, name, 16);
    if (window != args->sheet && IsWindowVisible(window) && lstrcmpW(name, L"#32770") == 0)
        args->found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> SheetDialogs(HWND sheet) {
    ThreadDialogs args{sheet, {}};
    const DWORD thread = sheet ? GetWindowThreadProcessId(sheet, nullptr) : 0;
    if (thread) EnumThreadWindows(thread, CollectThreadDialog, reinterpret_cast<LPARAM>(&args));
    return args.found;
}

HWND WaitForSheetDialog(HWND sheet, DWORD timeout) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            const std::vector<HWND> dialogs = SheetDialogs(sheet);
            found = dialogs.empty() ? nullptr : dialogs.front();
            return found != nullptr;
        },
        timeout);
    return found;
}

HWND WaitForNewSheetDialog(HWND sheet, const std::vector<HWND>& open, DWORD timeout) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            for (HWND w : SheetDialogs(sheet))
                if (std::find(open.begin(), open.end(), w) == open.end()) {
                    found = w;
                    return true;
                }
            return false;
        },
        timeout);
    return found && PreferencesSession::WaitLaidOut(found) ? found : nullptr;
}

AssertionResult WaitUsable(HWND dialog, int id, DWORD timeout) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return AssertionFailure() << "no control " << id;
    if (!WaitFor([&] { return IsWindowEnabled(control) != FALSE; }, timeout))
        return AssertionFailure() << "control " << id << " stays greyed";
    return AssertionSuccess();
}

HWND FindHintPopup(HWND sheet) {
    struct Search {
        HWND found;
    } search{nullptr};
    EnumThreadWindows(
        GetWindowThreadProcessId(sheet, nullptr),
        [](HWND window, LPARAM param) -> BOOL {
            WCHAR name[16] = {};
            GetClassNameW(window, name, 16);
            const LONG style = GetWindowLongW(window, GWL_STYLE);
            if (lstrcmpiW(name, L"Static") == 0 && (style & WS_POPUP) && IsWindowVisible(window)) {
                reinterpret_cast<Search*>(param)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A window's text through WM_GETTEXT with a timeout (GetWindowTextW would wait
// for another thread of this process without one).
WString TextOf(HWND window) {
    LRESULT length = 0;
    if (!PreferencesSession::Send(window, WM_GETTEXTLENGTH, 0, 0, &length) || length <= 0) return WString();
    std::vector<WCHAR> buf(size_t(length) + 1, 0);
    LRESULT got = 0;
    if (!PreferencesSession::Send(window, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), &got))
        return WString();
    return WString(buf.data(), size_t(std::max<LRESULT>(0, std::min<LRESULT>(got, length))));
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT failed) {
    LRESULT answer = 0;
    return PreferencesSession::Send(window, message, wParam, lParam, &answer) ? answer : failed;
}

bool PutOnClipboard(const WString& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(WCHAR);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    bool put = false;
    if (block) {
        if (void* at = GlobalLock(block)) {
            memcpy(at, text.c_str(), bytes);
            GlobalUnlock(block);
            put = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        }
        if (!put) GlobalFree(block);
    }
    CloseClipboard();
    return put;
}

WString MessageBoxText(HWND box) {
    // A message box's text is its static control 0xFFFF.
    HWND text = GetDlgItem(box, 0xFFFF);
    WCHAR buffer[1024] = {};
    DWORD_PTR length = 0;
    if (!text || !SendMessageTimeoutW(text, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL,
                                      kStepTimeout, &length))
        return WString();
    return WString(buffer, std::min<size_t>(length, 1023));
}

AssertionResult PressDialogButton(HWND dialog, int id, DWORD timeout) {
    HWND button = GetDlgItem(dialog, id);
    if (!button) return AssertionFailure() << "dialog " << Hex(dialog) << " has no button " << id;
    if (!PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)))
        return AssertionFailure() << "button " << id << " could not be pressed";
    if (!WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, timeout))
        return AssertionFailure() << "dialog " << Hex(dialog) << " stayed open after button " << id;
    return AssertionSuccess();
}

AssertionResult PostClick(HWND button) {
    if (!button || !PostMessageW(button, BM_CLICK, 0, 0)) return AssertionFailure() << "no button to click";
    return AssertionSuccess();
}

RECT UnionOfWindows(const std::vector<HWND>& windows) {
    RECT all{};
    for (HWND w : windows) {
        RECT r{};
        if (w && GetWindowRect(w, &r)) UnionRect(&all, &all, &r);
    }
    return all;
}

AssertionResult OpenPrinterProperties(PreferencesSession& s, HANDLE printer, LPCWSTR printerName) {
    using Entry = BOOL(WINAPI*)(HWND, HANDLE);
    static Entry entry = [] {
        HMODULE ostrel = LoadOstrelBesideProgram();
        return ostrel ? reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(ostrel, "PrinterProperties")))
                      : nullptr;
    }();
    if (!entry) return AssertionFailure() << "Ostrel.dll beside the program gives no PrinterProperties";
    return s.OpenWith([printer] { return LONG(entry(nullptr, printer)); }, printerName);
}

AssertionResult SelectPageById(PreferencesSession& s, const std::vector<DialogTemplate>& templates, int pageId) {
    std::vector<PageView> pages;
    if (!s.ListPages(templates, &pages)) return AssertionFailure() << "the pages cannot be listed";
    for (const PageView& p : pages)
        if (p.pageId == pageId) return s.SelectPage(p.index);
    return AssertionFailure() << "the sheet has no page " << pageId;
}

HWND OpenDialogFromRow(PreferencesSession& s, const std::vector<DialogTemplate>& templates, int pageId, int rowOf) {
    if (!SelectPageById(s, templates, pageId)) return nullptr;
    HWND control = s.Control(rowOf);
    RECT row{};
    if (!control || !GetWindowRect(control, &row)) return nullptr;
    HWND button = nullptr;
    for (const ControlView& c : s.Controls())
        if (c.IsPushButton() && c.screen.top < row.bottom && c.screen.bottom > row.top) button = c.window;
    if (!button) return nullptr;
    // A check box that switches the row's feature is turned on first: its
    // button is greyed while the feature is off.
    const ControlView rowView = PreferencesSession::View(control);
    if (!IsWindowEnabled(button) && rowView.IsCheckBox() && rowView.checked != BST_CHECKED && !s.RealClick(control))
        return nullptr;
    if (!WaitFor([&] { return IsWindowEnabled(button) != FALSE; }, kStepTimeout) || !PostClick(button)) return nullptr;
    return WaitForSheetDialog(s.Sheet());
}

AssertionResult MakeTextStamp(PreferencesSession& s, const std::vector<DialogTemplate>& templates,
                              const std::string& name, const std::string& text, const WString& colour) {
    constexpr int kLayoutPage = 1003, kStampOnOff = 2088, kNewTextStamp = 2091;
    constexpr int kStampName = 2310, kStampText = 2312;
    AssertionResult done = SelectPageById(s, templates, kLayoutPage);
    if (!done) return done;
    HWND onOff = s.Control(kStampOnOff), newText = s.Control(kNewTextStamp);
    if (!onOff || !newText) return AssertionFailure() << "the Layout page has no stamp check box or Text... button";
    if (PreferencesSession::View(onOff).checked != BST_CHECKED && !(done = s.RealClick(onOff))) return done;
    if (!WaitFor([&] { return IsWindowEnabled(newText) != FALSE; }, kStepTimeout))
        return AssertionFailure() << "the Text... button stayed disabled";
    if (!(done = s.RealClick(newText))) return done;
    HWND dialog = WaitForSheetDialog(s.Sheet());
    if (!dialog) return AssertionFailure() << "no text-stamp dialog came";
    HWND nameEdit = GetDlgItem(dialog, kStampName), textEdit = GetDlgItem(dialog, kStampText);
    if (!nameEdit || !textEdit) return AssertionFailure() << "the text-stamp dialog has no name or text edit";
    if (!(done = s.RealType(nameEdit, name)) || !(done = s.RealType(textEdit, text))) return done;
    // The colour box follows its label.
    HWND colourBox = nullptr;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (PreferencesSession::View(c).text == TEXT("Colour:")) colourBox = GetWindow(c, GW_HWNDNEXT);
    LRESULT item = CB_ERR;
    if (!colourBox ||
        !PreferencesSession::Send(colourBox, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(colour.c_str()),
                                  &item) ||
        item < 0)
        return AssertionFailure() << "the text-stamp dialog offers no colour " << Utf8(colour);
    if (!(done = s.RealSelectComboItem(colourBox, int(item)))) return done;
    if (!(done = PressDialogButton(dialog, IDOK))) return done;
    if (!WaitFor([&] { return !IsWindow(dialog); }, kStepTimeout))
        return AssertionFailure() << "the text-stamp dialog stayed open after OK";
    return AssertionSuccess();
}

}  // namespace wineui

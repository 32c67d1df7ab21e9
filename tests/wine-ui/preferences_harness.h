// The printing-preferences harness of the Windows tests (run under Wine on the
// tests' virtual X display): opens a printer's printing preferences the way an
// application does, through DocumentPropertiesW with DM_IN_PROMPT on a thread
// of its own, finds the property sheet (the thread's property sheet; its
// caption holds the printer name on Windows, Wine's library has its own),
// walks its pages, reads and drives their controls as a user does, presses
// OK, Cancel or Apply and hands back DocumentPropertiesW's answer and output
// device mode.
//
// Nothing here waits without bound: every wait has a timeout, and a session
// that ends with the sheet still open cancels it (PSM_PRESSBUTTON Cancel, then
// WM_CLOSE to every window of the sheet's thread) before the test goes on.
// Real input (a click at a control's screen position, typed keys) is sent to
// the X display with xdotool, which the program starts as a Unix process
// through Wine. Each input step waits for evidence that the sheet's thread
// took the input and sends it again soon when none came; the program prints
// how many inputs it sent again when its tests are over.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/printer_fixture.h"

namespace wineui {

using testsupport::WString;

// Waits in milliseconds. Wine on a busy machine is slow to show the first
// window of a process (fonts, the common controls); no wait is unbounded.
inline constexpr DWORD kOpenTimeout = 90000;   // the sheet's first appearance
inline constexpr DWORD kStepTimeout = 20000;   // one message, page switch or click
inline constexpr DWORD kCloseTimeout = 30000;  // DocumentPropertiesW returning after OK or Cancel

enum class SheetButton { Ok, Cancel, Apply };

// A control of a page as a user sees it.
struct ControlView {
    HWND window = nullptr;
    int id = 0;
    WString className;  // lower case: "button", "combobox", "edit", "static", ...
    LONG style = 0;
    WString text;       // the window text (a button's label, an edit's contents)
    bool visible = false;
    bool enabled = false;
    int checked = -1;   // check boxes and radio buttons: BST_UNCHECKED/BST_CHECKED/BST_INDETERMINATE
    int selection = -1;         // combo and list boxes: the selected item, -1 for none
    WString selectedText;       // its text
    int itemCount = -1;         // combo and list boxes: the number of items
    int position = -1;          // track bars and up-down controls
    RECT screen{};              // the control's rectangle in screen coordinates

    bool IsCheckBox() const;
    bool IsRadio() const;
    bool IsPushButton() const;
    bool IsGroupBox() const;
    // What the control shows as its value, in one line, for messages and
    // comparisons ("combobox 2007 = Tray 2", "button 2101 checked", ...).
    std::string Describe() const;
};

// A dialog template of a resource library: its id, caption and the ids of its
// controls (the ones that have one).
struct DialogTemplate {
    int id = 0;
    WString caption;
    std::vector<int> controlIds;
};

// The dialog templates of a module (a resource library loaded as data);
// malformed templates are left out.
std::vector<DialogTemplate> ReadDialogTemplates(const WString& modulePath);

// A page of the open sheet.
struct PageView {
    int index = -1;
    HWND window = nullptr;
    WString title;   // the tab's text
    int pageId = 0;  // the dialog template the page was made from, 0 when not found
};

// Runs a shell command line on the Unix side (/bin/sh -c) and waits, at most
// TIMEOUT, until it has finished. The command's output goes to the test's
// log file of the session. Returns false (with the reason in *error) when it
// could not be started or did not finish in time.
bool RunUnixCommand(const std::string& command, DWORD timeout, std::string* error);

// A Unix path of a Windows path (drive Z: is the Unix root in a Wine prefix;
// other drives through Wine's own translation). Empty when there is none.
std::string UnixPath(const WString& windowsPath);

// Ostrel.dll of the folder this test program runs from, loaded (FreeLibrary);
// null when it cannot be loaded.
HMODULE LoadOstrelBesideProgram();

// A shell command that moves the display's pointer to X, Y and returns once
// it is there. xdotool's synchronous move waits for the pointer to move, so
// a pointer already at the point would hold it for about 16 seconds: the
// move is then left out.
std::string PointerMoveCommand(int x, int y);

// A real left click at a point in screen coordinates (xdotool on the X
// display; Wine's screen coordinates are the display's).
bool ClickAt(POINT screen, std::string* error);

// Polls PREDICATE every few milliseconds until it holds or TIMEOUT passes.
bool WaitFor(const std::function<bool()>& predicate, DWORD timeout);

// True when windows can be shown: a display that Wine's X11 driver uses.
bool HasDisplay(std::string* why);

class PreferencesSession {
public:
    PreferencesSession() = default;
    PreferencesSession(const PreferencesSession&) = delete;
    PreferencesSession& operator=(const PreferencesSession&) = delete;
    // Cancels a sheet still open.
    ~PreferencesSession();

    // Opens the printing preferences of PRINTER with INPUT as the input device
    // mode (DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER) and waits until the
    // sheet is shown.
    ::testing::AssertionResult Open(LPCWSTR printer, const std::vector<BYTE>& input);
    // Runs RUN on the session's thread (it shows a modal property sheet and
    // answers when the sheet closes) and waits for the sheet, the one whose
    // caption holds CAPTION when the thread shows several: the harness's own
    // tests drive a sheet of their own so.
    ::testing::AssertionResult OpenWith(std::function<LONG()> run, const WString& caption);
    // DocumentPropertiesW answered that the sheet has no pages
    // (ERR_CPSUI_NO_PROPSHEETPAGE) instead of showing it.
    bool NoPages() const { return Closed() && result_ == kNoPropertySheetPage; }
    static constexpr LONG kNoPropertySheetPage = -8;

    HWND Sheet() const { return sheet_; }
    // The sheet's caption.
    WString Caption() const;

    // The pages: the tabs of the sheet.
    int PageCount() const;
    WString PageTitle(int index) const;
    // Selects page INDEX (PSM_SETCURSEL) and waits until it is the current
    // page and laid out (WaitLaidOut).
    ::testing::AssertionResult SelectPage(int index);
    // Waits until PAGE is laid out: a page is disabled from its creation
    // until it has shown and enabled its controls (the layout message it
    // posts to itself). False when it stays disabled for kStepTimeout.
    static bool WaitLaidOut(HWND page);
    HWND CurrentPage() const;
    // Every page, selecting each in turn (the last one stays selected). The
    // page ids come from matching a page's controls against TEMPLATES.
    ::testing::AssertionResult ListPages(const std::vector<DialogTemplate>& templates, std::vector<PageView>* pages);

    // The controls of the current page (its child windows, in z order).
    std::vector<ControlView> Controls() const;
    // A control of the current page by id (null when there is none).
    HWND Control(int id) const;
    static ControlView View(HWND control);

    // Driving controls with the messages the controls themselves send.
    // Combo box: CB_SETCURSEL, then CBN_SELCHANGE to the page.
    ::testing::AssertionResult SelectComboItem(HWND combo, int index);
    ::testing::AssertionResult SelectComboText(HWND combo, const WString& text);
    // List box: LB_SETCURSEL, then LBN_SELCHANGE.
    ::testing::AssertionResult SelectListItem(HWND list, int index);
    // Button, check box or radio button: BM_CLICK (the button's own
    // mouse-down and mouse-up handling, then BN_CLICKED).
    ::testing::AssertionResult ClickButton(HWND button);
    // Edit: the new text (EN_UPDATE, EN_CHANGE), then the page learns that
    // the focus left it (EN_KILLFOCUS), as after a Tab.
    ::testing::AssertionResult SetEditText(HWND edit, const WString& text);

    // Real input on the X display (xdotool).
    // A left click at the centre of the control's visible rectangle.
    ::testing::AssertionResult RealClick(HWND control);
    // A left click at a point in screen coordinates.
    ::testing::AssertionResult RealClickAt(POINT screen);
    // Drops the combo box down with a click and clicks item INDEX of its list.
    ::testing::AssertionResult RealSelectComboItem(HWND combo, int index);
    // Clicks item INDEX of list box LIST (scrolled into view first).
    ::testing::AssertionResult RealSelectListItem(HWND list, int index);
    // Clicks into the edit, selects its text and types TEXT, then Tab.
    ::testing::AssertionResult RealType(HWND edit, const std::string& text);
    // Clicks into the control and presses KEYS (xdotool key names separated
    // by spaces, "Up Up"); the focus stays in the control.
    ::testing::AssertionResult RealKeys(HWND control, const std::string& keys);
    // Waits until check box BOX can be used, clicks it and waits until it
    // shows checked.
    ::testing::AssertionResult RealCheck(HWND box);
    // Keys as the keyboard sends them (SendInput: the system's queue of
    // keyboard input, as a key pressed on the display), to the window that
    // has the keyboard focus: each virtual key of KEYS pressed and released
    // in turn.
    static ::testing::AssertionResult PressKeys(const std::vector<WORD>& keys);
    // A click on the tab of the current page: the sheet's window is the
    // active one and its tab control has the focus, the page stays.
    ::testing::AssertionResult RealClickCurrentTab();
    // The window of the sheet's thread that has the keyboard focus; null
    // when none has it.
    HWND Focus() const;

    // Presses a button of the sheet (PSM_PRESSBUTTON). OK and Cancel close it.
    ::testing::AssertionResult Press(SheetButton button);
    // Waits until DocumentPropertiesW has returned.
    ::testing::AssertionResult WaitClosed(DWORD timeout = kCloseTimeout);
    bool Closed() const;
    // DocumentPropertiesW's answer (IDOK, IDCANCEL or below 0) and output.
    LONG Result() const { return result_; }
    const std::vector<BYTE>& Output() const { return output_; }
    // The output device mode's public part.
    const DEVMODEW* OutputDevmode() const { return reinterpret_cast<const DEVMODEW*>(output_.data()); }

    // Closes a sheet still open: Cancel, then WM_CLOSE to every window of its
    // thread. False when it stayed open.
    bool Abandon();

    // Writes a picture of window WINDOW (a 24-bit BMP, as the screen shows it)
    // to the Windows path PATH.
    static ::testing::AssertionResult CaptureWindow(HWND window, const WString& path);

    // The page windows wait for messages sent from this thread with this
    // timeout; an answer that does not come is a failure.
    static bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer = nullptr);

private:
    enum class Input { Click, Keys, Text };
    // A real click on the control until it has the keyboard focus.
    ::testing::AssertionResult ClickToFocus(HWND control);
    // Scrolls item INDEX of LIST into view and clicks the middle of its shown part.
    ::testing::AssertionResult ClickListItem(HWND list, int index, const std::function<bool()>& took);
    // The steps of real input (the .cpp tells how they wait and when they
    // send again). TOOK, when given, tells that the input did what it is
    // for, which is evidence enough that it came.
    // A click on the control (its box for a check box or radio button).
    ::testing::AssertionResult ClickControl(HWND control, const std::function<bool()>& took);
    // A click at point P meant for window TARGET (null: whatever window is there).
    ::testing::AssertionResult ClickStep(POINT p, HWND target, const std::function<bool()>& took);
    // KEYS (xdotool key names) to the window with the keyboard focus.
    ::testing::AssertionResult KeyStep(const std::string& keys, const std::function<bool()>& took);
    // TEXT typed over the whole text of EDIT, which has the keyboard focus.
    ::testing::AssertionResult TypeStep(HWND edit, const std::string& text);
    ::testing::AssertionResult SendUntilTaken(Input kind, const std::string& what,
                                              const std::function<bool(std::string*, bool*)>& send,
                                              const std::function<bool()>& taken,
                                              const std::function<bool()>& mayResend);
    // Waits until the sheet's thread has handled every message sent or posted
    // to it before; false when the sheet is gone or did not answer.
    bool Drain() const;
    // The window that keyboard input goes to: the focus of the foreground
    // window's thread.
    static HWND KeyboardFocus();
    static DWORD WINAPI ThreadMain(void* self);
    HWND FindSheet() const;

    std::function<LONG()> run_;
    WString caption_;
    WString printer_;
    std::vector<BYTE> input_;
    std::vector<BYTE> output_;
    LONG result_ = 0;
    DWORD error_ = 0;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND sheet_ = nullptr;
    // Counts the input the sheet's thread takes from its queue.
    HHOOK hook_ = nullptr;
    HHOOK focusHook_ = nullptr;  // records the focus changes on the sheet's thread
};

// The sample printer's printing-preferences tests: the fuller sample
// machine (every feature the driver offers, installed with its driver
// package and initialised as the spooler does) installed through the
// spooler, its defaults, and sessions on it.
class PreferencesTest : public testsupport::SamplePrinterTest {
protected:
    PreferencesTest() { machine_ = kFullerSample; }
    void SetUp() override;
    void TearDown() override;

    // The sample printer's default device mode (DM_OUT_BUFFER alone).
    std::vector<BYTE> Defaults();
    // A silent DocumentPropertiesW: IN merged, the answer in *OUT.
    LONG Silent(const std::vector<BYTE>* in, std::vector<BYTE>* out);
    // The device mode a test starts from: the defaults with changed public
    // fields.
    std::vector<BYTE> WithPaper(short paperSize, short orientation);
    // Paper names and numbers of the printer (DC_PAPERNAMES, DC_PAPERS).
    WString PaperName(short paperSize);

    // The dialog templates of the resource library the sheet's pages come from.
    const std::vector<DialogTemplate>& Templates();

    HANDLE printer_ = nullptr;
    std::vector<DialogTemplate> templates_;
    bool templatesRead_ = false;
};

// Public device-mode fields of a device-mode buffer.
short PaperSizeOf(const std::vector<BYTE>& dm);
short OrientationOf(const std::vector<BYTE>& dm);

// ---------------------------------------------------------------------------
// Choices on the sheet: printers of the sample driver whose model a test
// changed, the printer's own answers about its bins, the messages the sheet
// receives and the dialogs a page opens.

// The sample model's text (fixtures/models/VDLXOF1.VDL); empty when it cannot
// be read.
std::string SampleModelText();

// In TEXT, replaces the one occurrence of FROM by TO; false (TEXT unchanged)
// when FROM is not there exactly once.
bool ReplaceOnce(std::string* text, const std::string& from, const std::string& to);

// PRINTER's default device mode (DocumentPropertiesW with DM_OUT_BUFFER
// alone); empty when it gives none.
std::vector<BYTE> PrinterDefaults(LPCWSTR printer);

// PRINTER's paper sources as DeviceCapabilitiesW lists them (DC_BINS,
// DC_BINNAMES): the name of bin NUMBER, empty when it has none.
WString BinName(LPCWSTR printer, short number);

// Counts one message that a window of the sheet's thread receives: the test
// (same process) puts its own window procedure in front of the window's and
// hands every message on. Made while the window is shown; when it ends
// before the window, the window's procedure is put back.
class MessageCounter {
public:
    MessageCounter(HWND window, UINT message);
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    ~MessageCounter();
    bool Attached() const { return previous_ != nullptr; }
    LONG Count() const { return count_; }
    void Reset() { InterlockedExchange(&count_, 0); }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_;
    UINT message_;
    WNDPROC previous_ = nullptr;
    volatile LONG count_ = 0;
};


// The sample printer beside printers of model variants: the sample driver's
// modules with a model text a test wrote, installed as a driver and printer
// of their own (removed when the test ends).
class ModelVariantTest : public PreferencesTest {
protected:
    // Installs driver DRIVER with MODEL as its data file DATAFILE (a name
    // unique to the variant, so the models' compiled caches stay apart) and
    // printer PRINTER of it.
    ::testing::AssertionResult InstallVariant(LPCWSTR printer, LPCWSTR driver, LPCWSTR dataFile,
                                              const std::string& model);
};

// ---- lists whose selection raises message boxes (preset list tests) --------------------

// Selects item INDEX of list box LIST on the open sheet (LB_SETCURSEL, then
// LBN_SELCHANGE to its page from a helper thread, as the list itself sends
// it) and presses BUTTON in every message box the sheet's thread shows until
// the page has taken the notification. Each box's caption, a line end and
// its texts are appended to *TEXTS. Fails when the page does not answer within TIMEOUT.
::testing::AssertionResult SelectListItemAnsweringBoxes(HWND list, int index, int button, std::vector<WString>* texts,
                                                        DWORD timeout = kStepTimeout);

// ---- The sheet's own dialogs: message boxes and dialogs opened from a page.
// They run a modal loop on the sheet's thread, so whatever opens them is
// posted, never sent, and they are answered from the test's thread.

// The colours of the screen's rectangle R as it shows now, row by row from
// the top.
struct ScreenPixels {
    int width = 0, height = 0;
    std::vector<COLORREF> colours;
    COLORREF At(int x, int y) const { return colours[size_t(y) * size_t(width) + size_t(x)]; }
};
::testing::AssertionResult ReadScreen(const RECT& r, ScreenPixels* pixels);
// A picture of the screen's rectangle R (a 24-bit BMP) at the Windows path PATH.
::testing::AssertionResult CaptureScreen(const RECT& r, const WString& path);
// The visible dialogs (class "#32770") of the sheet's thread other than the
// sheet itself, in z order.
std::vector<HWND> SheetDialogs(HWND sheet);
// Waits until the sheet's thread shows such a dialog; null when none came.
HWND WaitForSheetDialog(HWND sheet, DWORD timeout = kStepTimeout);
// Waits until the sheet's thread shows such a dialog that is not one of
// OPEN (the topmost one) and it is laid out (WaitLaidOut); null when none
// came.
HWND WaitForNewSheetDialog(HWND sheet, const std::vector<HWND>& open, DWORD timeout = kStepTimeout);
// Waits until control ID of DIALOG (a dialog or a page) can be used: it is
// there and enabled.
::testing::AssertionResult WaitUsable(HWND dialog, int id, DWORD timeout = kStepTimeout);
// The text a message box shows.
WString MessageBoxText(HWND box);
// A window's text, asked with a time limit (GetWindowTextW waits without one
// for a window of another thread of this process); empty when it gave none.
WString TextOf(HWND window);
// A window's answer to a message sent with a time limit (SendMessageW waits
// without one for a window of another thread); FAILED when it gave none.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, LRESULT failed = -1);
// Puts TEXT on the clipboard, for a paste with real keys.
bool PutOnClipboard(const WString& text);
// The shown hint popup of the sheet's thread: a visible top-level STATIC
// popup; null when there is none.
HWND FindHintPopup(HWND sheet);
// Presses button ID of DIALOG (BN_CLICKED posted to the dialog) and waits
// until the dialog has closed.
::testing::AssertionResult PressDialogButton(HWND dialog, int id, DWORD timeout = kStepTimeout);
// Clicks BUTTON (BM_CLICK posted) without waiting for the page's answer.
::testing::AssertionResult PostClick(HWND button);
// The screen rectangle that holds all of WINDOWS.
RECT UnionOfWindows(const std::vector<HWND>& windows);
// Opens PRINTER's printer properties as the printer folder does: Ostrel.dll
// from the program's own folder (loaded once, kept for the program's life),
// its PrinterProperties entry run on the session's thread with HANDLE. The
// sheet is found by the printer's name in its caption.
::testing::AssertionResult OpenPrinterProperties(PreferencesSession& s, HANDLE printer, LPCWSTR printerName);
// Selects the page of the sheet made from template PAGEID.
::testing::AssertionResult SelectPageById(PreferencesSession& s, const std::vector<DialogTemplate>& templates,
                                          int pageId);

// Selects page PAGEID and clicks the push button in the row of its control
// ROWOF (a button whose rule opens a dialog), first turning ROWOF on when it
// is a check box left off that greys the button; the dialog that came, null
// when none did.
HWND OpenDialogFromRow(PreferencesSession& s, const std::vector<DialogTemplate>& templates, int pageId, int rowOf);

// With real clicks and keys: turns stamps on on the Layout page, makes a new
// text stamp NAME writing TEXT in colour COLOUR (the text of the dialog's
// colour box) in the dialog that the page's Text... button opens, and
// closes the dialog with OK. The Layout page stays selected.
::testing::AssertionResult MakeTextStamp(PreferencesSession& s, const std::vector<DialogTemplate>& templates,
                                         const std::string& name, const std::string& text, const WString& colour);

}  // namespace wineui


// The printing preferences of both sample printers set as a user without a
// mouse sets them, in one opening of the sheet per sample. On every page,
// Tab goes from the page's tab through the sheet and back, and the arrow
// keys go round each radio list: every control that takes input is reached
// so, and the arrow keys come back to the radio they started from. On the
// way each control reached gets a key that gives it another value than it
// had when the sheet opened: Space for a check box, Down (Up on the last
// item) for a list or combo box, one more Down for a radio list, a nearby
// number or another word typed into an edit, an arrow for a track bar.
// Buttons that open dialogs are not pressed: they hold no value. A control
// that already shows another value (a control of the same setting on a page
// walked before changed it) is left so. The printer's rules may answer a
// change with a message box or a dialog (answered with OK, which keeps the
// change) or change other controls; what counts is what every control of
// every page shows just before OK. The sheet is then opened again with the
// output device mode as the application's input, and every control of every
// page must show what it showed before OK. Nearly every control that holds
// a value must show another one at OK than when the sheet opened: the test
// sets values, it does not only read them back. The few controls the walk
// leaves, the choices it passes over and the controls that cannot keep a
// value are in the tables below, each with its reason. On the fuller sample
// the walk unchecks Collate, and the output says dmCollate 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/settings/page_table.h"
#include "tests/wine-ui/preferences_harness.h"

namespace {

using testsupport::Narrow;
using testsupport::WString;
using wineui::ControlView;
using wineui::PageView;
using wineui::PreferencesSession;
using wineui::SheetButton;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

constexpr int kFinishingPage = core::pid::kFinish, kCollate = core::cid::kFinishChoiceSort;
// Tab presses in one walk around a page: far more than any page has stops,
// with room for a second round after a message box moved the focus back.
constexpr int kMostTabs = 120;
// How long a key's change may take to show. A change the rules undo at once
// never shows; the walk then goes on after this wait.
constexpr DWORD kChangeWait = 1500;
// How long the sheet may take to close once the boxes OK raised are answered.
constexpr DWORD kRefusedWait = 5000;

// Choices the walk passes over, and why: a key that lands on one of them is
// pressed once more.
struct Avoided {
    const wchar_t* item;
    const char* why;
};
const Avoided kAvoided[] = {
    {L"Secure Print", "OK then asks for the job's password, which is typed in the dialog Details... opens"},
};

bool IsAvoided(const WString& item) {
    for (const Avoided& a : kAvoided)
        if (item == a.item) return true;
    return false;
}

// Controls that hold a value the walk leaves as it is, and why.
struct Left {
    int id;
    const char* why;
};
constexpr const char* kPresetChoice =
    "a preset choice puts the preset's values over every setting, the changes of the pages walked before too; "
    "the walk sets the settings one by one, and the choice shows no preset once they differ from it";
const Left kLeft[] = {
    {core::cid::kPresetIconList, kPresetChoice},       {core::cid::kBasicChoicePresetName, kPresetChoice},
    {core::cid::kEditChoicePresetName, kPresetChoice}, {core::cid::kFinishChoicePresetName, kPresetChoice},
    {core::cid::kCvrMarkChoicePresetName, kPresetChoice}, {core::cid::kOthersChoicePresetName, kPresetChoice},
};

const char* WhyLeft(int id) {
    for (const Left& l : kLeft)
        if (l.id == id) return l.why;
    return nullptr;
}

// A control that takes input, which the keyboard must reach: buttons of every
// kind but group boxes, lists, combo boxes, edits, and scroll bars that are
// tab stops. A spinner (a scroll bar beside a numeric edit, no tab stop) is
// left out: the value it steps is typed into its edit. Labels and pictures
// only show something.
bool TakesInput(const ControlView& c) {
    if (!c.visible || !c.enabled) return false;
    if (c.className == L"button") return !c.IsGroupBox();
    if (c.className == L"scrollbar") return (c.style & WS_TABSTOP) != 0;
    return c.className == L"combobox" || c.className == L"listbox" || c.className == L"edit" ||
           c.className == L"syslistview32" || c.className == L"systreeview32" || c.className == L"msctls_trackbar32";
}

// A control that holds a value a key can change: check boxes, radio
// buttons, lists, combo boxes, edits and track bars (not push buttons).
bool HoldsValue(const ControlView& c) {
    if (c.className == L"button") return c.IsCheckBox() || c.IsRadio();
    return c.className == L"combobox" || c.className == L"listbox" || c.className == L"edit" ||
           c.className == L"msctls_trackbar32";
}

// The value a control shows, without its place or state.
std::string ValueOf(const ControlView& c) {
    std::string s = std::to_string(c.checked) + "|" + std::to_string(c.selection) + "|" + Narrow(c.selectedText) +
                    "|" + std::to_string(c.position);
    if (c.className == L"edit" || c.className == L"combobox") s += "|" + Narrow(c.text);
    return s;
}

std::string Describe(HWND control) { return PreferencesSession::View(control).Describe(); }

// The page's own child that holds WINDOW (WINDOW itself, or the control
// whose part it is); null for a window outside the page.
HWND PageChildOf(HWND page, HWND window) {
    for (HWND w = window; w; w = GetAncestor(w, GA_PARENT)) {
        const HWND parent = GetAncestor(w, GA_PARENT);
        if (parent == page) return w;
        if (!parent || parent == GetDesktopWindow()) break;
    }
    return nullptr;
}

// The virtual key that types C into an edit (digits, lower-case letters, the
// point, the space and the minus sign); 0 for another character.
WORD KeyOf(WCHAR c) {
    if (c >= L'0' && c <= L'9') return WORD(c);
    if (c >= L'a' && c <= L'z') return WORD(c - L'a' + 'A');
    if (c == L'.') return VK_OEM_PERIOD;
    if (c == L',') return VK_OEM_COMMA;
    if (c == L'-') return VK_OEM_MINUS;
    if (c == L' ') return VK_SPACE;
    return 0;
}

// Another value for an edit that shows TEXT: when it starts with a number,
// that number one up (one down when that is above its spinner's range) with
// as many decimals; a word for any other text.
WString OtherText(const WString& text, HWND spinner) {
    size_t end = 0, point = WString::npos;
    long long scaled = 0;  // the number in units of its last decimal place
    for (; end < text.size(); ++end) {
        const WCHAR c = text[end];
        if (c >= L'0' && c <= L'9') {
            scaled = scaled * 10 + (c - L'0');
        } else if ((c == L'.' || c == L',') && point == WString::npos && end > 0) {
            point = end;
        } else {
            break;
        }
    }
    if (end == 0) return text == L"keys" ? L"typed" : L"keys";
    const size_t decimals = point == WString::npos ? 0 : end - point - 1;
    long long unit = 1;
    for (size_t i = 0; i < decimals; ++i) unit *= 10;
    long long next = scaled + unit;
    INT low = 0, high = 0;
    if (spinner && PreferencesSession::View(spinner).className == L"scrollbar" &&
        PreferencesSession::Send(spinner, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low),
                                 reinterpret_cast<LPARAM>(&high)) &&
        high > low && next / unit > high)
        next = scaled - unit;
    WString out = std::to_wstring(next / unit);
    if (decimals) {
        WString fraction = std::to_wstring(next % unit);
        while (fraction.size() < decimals) fraction.insert(fraction.begin(), L'0');
        out += text[point] + fraction;
    }
    return out;
}

struct Boxes {
    std::vector<std::string> texts;
};

// Answers every message box or dialog the sheet's thread shows: OK where
// the box has it (a rule's warning then keeps the change), else Yes, else
// Cancel. Their captions and texts go to BOXES. *ANY tells whether one came.
AssertionResult AnswerBoxes(HWND sheet, Boxes* boxes, bool* any = nullptr) {
    if (any) *any = false;
    for (int n = 0; n < 8; ++n) {
        const std::vector<HWND> shown = wineui::SheetDialogs(sheet);
        if (shown.empty()) return AssertionSuccess();
        const HWND box = shown.front();
        const std::string text = Narrow(wineui::MessageBoxText(box));
        boxes->texts.push_back(Narrow(wineui::TextOf(box)) + (text.empty() ? "" : ": " + text));
        const int button = GetDlgItem(box, IDOK) ? IDOK : GetDlgItem(box, IDYES) ? IDYES : IDCANCEL;
        AssertionResult pressed = wineui::PressDialogButton(box, button);
        if (!pressed) return pressed;
        if (any) *any = true;
    }
    return AssertionFailure() << "the sheet kept showing message boxes";
}

// One walk around one page of an open sheet: the controls Tab and the
// arrow keys reach, each given another value by a key.
class PageWalk {
public:
    // OPENING: the page's controls as the sheet opened.
    PageWalk(PreferencesSession& s, const std::vector<ControlView>& opening, Boxes* boxes)
        : s_(s), page_(s.CurrentPage()), boxes_(boxes) {
        for (const ControlView& c : opening) opening_[c.window] = c;
    }

    // Clicks the page's tab and walks the page once around.
    AssertionResult Run() {
        AssertionResult done = s_.RealClickCurrentTab();
        if (!done) return done;
        start_ = s_.Focus();
        return Round();
    }

    // The controls that take input and were not reached.
    std::vector<std::string> Missing() const {
        std::vector<std::string> out;
        for (const ControlView& c : s_.Controls())
            if (TakesInput(c) && !reached_.count(c.window)) out.push_back(c.Describe());
        return out;
    }
    // The radio lists the arrow keys left, and for which control.
    const std::vector<std::string>& Strays() const { return strays_; }
    // The radio lists that were not left on the radio they started from.
    const std::vector<std::string>& Moved() const { return moved_; }
    // The controls whose key showed no other value.
    const std::vector<std::string>& Unchanged() const { return unchanged_; }

private:
    // Tab until the focus is back on the page's tab.
    AssertionResult Round() {
        for (int n = 0; n < kMostTabs; ++n) {
            HWND focus = nullptr;
            AssertionResult moved = Key(VK_TAB, &focus);
            if (!moved) return moved;
            bool boxed = false;
            if (!(moved = Answer(&boxed))) return moved;
            if (boxed) continue;  // Tab goes on from where the box left the focus
            if (focus == start_) return AssertionSuccess();
            const HWND control = PageChildOf(page_, focus);
            if (!control) continue;  // the sheet's own buttons
            reached_.insert(control);
            if (!visited_.insert(control).second) continue;  // reached again after a message box
            const ControlView view = PreferencesSession::View(control);
            moved = view.IsRadio() ? RadioList(control) : Changed(view) ? AssertionSuccess() : Change(view);
            if (!moved) return moved;
        }
        return AssertionFailure() << kMostTabs << " presses of Tab did not come back to the page's tab";
    }

    // Answers the boxes shown; after one, waits until the focus is back on
    // the sheet (without a window manager Wine gives it back only after a
    // while), else puts it on the page's tab.
    AssertionResult Answer(bool* boxed) {
        AssertionResult answered = AnswerBoxes(s_.Sheet(), boxes_, boxed);
        if (!answered || !*boxed) return answered;
        if (wineui::WaitFor([&] { return GetAncestor(s_.Focus(), GA_ROOT) == s_.Sheet(); }, wineui::kStepTimeout))
            return AssertionSuccess();
        return s_.RealClickCurrentTab();
    }

    // Presses KEY and waits until the focus moves; *FOCUS gets where it went.
    AssertionResult Key(WORD key, HWND* focus) {
        const HWND before = s_.Focus();
        AssertionResult pressed = PreferencesSession::PressKeys({key});
        if (!pressed) return pressed;
        if (!wineui::WaitFor([&] { return (*focus = s_.Focus()) != before && *focus; }, wineui::kStepTimeout))
            return AssertionFailure() << (key == VK_TAB ? "Tab" : "an arrow key") << " did not move the focus from "
                                      << Describe(before);
        return AssertionSuccess();
    }

    // Presses KEYS on the focused control and waits until CHANGED holds or
    // a box came (answered); a control whose value did not change is noted.
    AssertionResult ChangeBy(const std::vector<WORD>& keys, const ControlView& before,
                             const std::function<bool()>& changed) {
        AssertionResult done = PreferencesSession::PressKeys(keys);
        if (!done) return done;
        wineui::WaitFor([&] { return changed() || !wineui::SheetDialogs(s_.Sheet()).empty(); }, kChangeWait);
        bool boxed = false;
        if (!(done = Answer(&boxed))) return done;
        if (!changed()) unchanged_.push_back(before.Describe() + (boxed ? " (after a message box)" : ""));
        return AssertionSuccess();
    }

    // Whether control C shows another value than when the sheet opened: a
    // control of the same setting on a page walked before (or a rule) has
    // changed it, and it is left so; one more key could only take a
    // two-way choice back.
    bool Changed(const ControlView& c) const {
        const auto at = opening_.find(c.window);
        return at != opening_.end() && ValueOf(at->second) != ValueOf(c);
    }

    // Gives the focused control CONTROL another value by a key.
    AssertionResult Change(const ControlView& c) {
        const HWND w = c.window;
        if (WhyLeft(c.id)) return AssertionSuccess();
        if (c.IsCheckBox())
            return ChangeBy({VK_SPACE}, c, [&] { return PreferencesSession::View(w).checked != c.checked; });
        if (c.className == L"combobox" || c.className == L"listbox") {
            if (c.itemCount < 2) {
                unchanged_.push_back(c.Describe() + " (one item)");
                return AssertionSuccess();
            }
            // Down to the next item, Up from the last; a choice passed over
            // takes one more press, the other way when it is at the end.
            const WORD key = c.selection + 1 < c.itemCount ? VK_DOWN : VK_UP;
            AssertionResult done =
                ChangeBy({key}, c, [&] { return PreferencesSession::View(w).selection != c.selection; });
            const ControlView now = PreferencesSession::View(w);
            if (!done || !IsAvoided(now.selectedText)) return done;
            const bool onward = key == VK_DOWN ? now.selection + 1 < now.itemCount : now.selection > 0;
            const WORD again = onward ? key : key == VK_DOWN ? VK_UP : VK_DOWN;
            return ChangeBy({again}, now, [&] { return PreferencesSession::View(w).selection != now.selection; });
        }
        if (c.className == L"msctls_trackbar32") {
            const LRESULT top = wineui::Ask(w, TBM_GETRANGEMAX, 0, 0);
            return ChangeBy({c.position < top ? WORD(VK_RIGHT) : WORD(VK_LEFT)}, c,
                            [&] { return PreferencesSession::View(w).position != c.position; });
        }
        if (c.className == L"edit") {
            if (c.style & ES_READONLY) return AssertionSuccess();
            // A numeric edit's spinner follows it.
            const WString typed = OtherText(c.text, GetWindow(w, GW_HWNDNEXT));
            std::vector<WORD> keys;
            for (WCHAR ch : typed)
                if (const WORD k = KeyOf(ch)) keys.push_back(k);
            // Tab into an edit selects its text; selected again so the typing
            // replaces all of it.
            PreferencesSession::Send(w, EM_SETSEL, 0, -1);
            return ChangeBy(keys, c, [&] { return PreferencesSession::View(w).text == typed; });
        }
        return AssertionSuccess();  // push buttons, scroll bars: no value of their own
    }

    // Walks the radio list of FIRST (the radio Tab reached: the checked one)
    // with the arrow keys around to FIRST again, then one more Down moves
    // the check to the next radio.
    AssertionResult RadioList(HWND first) {
        const ControlView start = PreferencesSession::View(first);
        for (int n = 0; n < 16; ++n) {
            HWND focus = nullptr;
            AssertionResult moved = Key(VK_DOWN, &focus);
            if (!moved) return moved;
            bool boxed = false;
            if (!(moved = Answer(&boxed))) return moved;
            if (boxed) return AssertionSuccess();  // the walk goes on with Tab from where the box left the focus
            const HWND radio = PageChildOf(page_, focus);
            if (radio == first) break;
            if (!radio || !PreferencesSession::View(radio).IsRadio()) {
                // The walk goes on with Tab from where the arrow keys went.
                strays_.push_back(Describe(first) + " for " + Describe(radio));
                return AssertionSuccess();
            }
            reached_.insert(radio);
            visited_.insert(radio);
        }
        wineui::WaitFor([&] { return PreferencesSession::View(first).checked == BST_CHECKED; }, wineui::kStepTimeout);
        if (PreferencesSession::View(first).checked != BST_CHECKED) {
            moved_.push_back(Describe(first));
            return AssertionSuccess();
        }
        if (Changed(start)) return AssertionSuccess();
        HWND next = nullptr;
        AssertionResult moved = Key(VK_DOWN, &next);
        if (!moved) return moved;
        wineui::WaitFor([&] { return PreferencesSession::View(first).checked != BST_CHECKED ||
                                     !wineui::SheetDialogs(s_.Sheet()).empty(); },
                        kChangeWait);
        bool boxed = false;
        if (!(moved = Answer(&boxed))) return moved;
        if (PreferencesSession::View(first).checked == BST_CHECKED)
            unchanged_.push_back(start.Describe() + (boxed ? " (after a message box)" : ""));
        return AssertionSuccess();
    }

    PreferencesSession& s_;
    HWND page_;
    Boxes* boxes_;
    HWND start_ = nullptr;
    std::map<HWND, ControlView> opening_;
    std::set<HWND> reached_, visited_;
    std::vector<std::string> strays_, moved_, unchanged_;
};

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n  ") + l;
    return out;
}

std::string Name(const PageView& p) { return "page " + std::to_string(p.pageId) + " \"" + Narrow(p.title) + "\""; }

// Controls that cannot show again after the reopening what they showed
// before OK, and why; every other control must.
struct NotKept {
    int pageId;
    int controlId;
    const char* why;
};
const NotKept kNotKept[] = {
    {core::pid::kCvrMark, core::cid::kCvrMarkChapterList,
     "the Covers page's chapter list only shows the chapters, greyed: its selected row is no setting, and the "
     "list starts on its first row"},
};

const char* WhyNotKept(int pageId, int controlId) {
    for (const NotKept& n : kNotKept)
        if (n.pageId == pageId && n.controlId == controlId) return n.why;
    return nullptr;
}

// The controls of every page of an open sheet, page by page.
using SheetState = std::vector<std::vector<ControlView>>;

class KeyboardWalk : public wineui::PreferencesTest {
protected:
    // Walks and sets every page of the sample printer in one opening of its
    // sheet, reads every page again, presses OK and reopens the sheet with
    // the output: every control shows what it showed before OK. *OUTPUT gets
    // the output device mode, *AT_OK the pages before OK.
    void SetEveryPageAndReopen(std::vector<BYTE>* output, std::vector<PageView>* pagesOut, SheetState* atOkOut) {
        Boxes boxes;
        std::vector<PageView> pages;
        SheetState opening, atOk;
        {
            PreferencesSession s;
            ASSERT_TRUE(s.Open(kPrinterName, Defaults()));
            ASSERT_TRUE(s.ListPages(Templates(), &pages));
            ASSERT_FALSE(pages.empty());
            ASSERT_TRUE(ReadEveryPage(s, pages, &opening));
            for (const PageView& p : pages) {
                SCOPED_TRACE(Name(p));
                ASSERT_TRUE(s.SelectPage(p.index));
                PageWalk walk(s, opening[size_t(p.index)], &boxes);
                ASSERT_TRUE(walk.Run());
                EXPECT_TRUE(walk.Missing().empty()) << "not reached by Tab and the arrow keys:\n  "
                                                    << Join(walk.Missing());
                EXPECT_TRUE(walk.Strays().empty()) << "the arrow keys left the radio list of:\n  "
                                                   << Join(walk.Strays());
                EXPECT_TRUE(walk.Moved().empty()) << "the arrow keys did not come round to:\n  " << Join(walk.Moved());
                if (!walk.Unchanged().empty())
                    std::printf("%s: no other value by keys:\n  %s\n", Name(p).c_str(), Join(walk.Unchanged()).c_str());
                std::fflush(stdout);
            }
            ASSERT_TRUE(ReadEveryPage(s, pages, &atOk));
            ASSERT_TRUE(s.Press(SheetButton::Ok));
            ASSERT_TRUE(CloseAnswering(s, &boxes));
            ASSERT_EQ(s.Result(), IDOK);
            *output = s.Output();
        }
        if (!boxes.texts.empty()) std::printf("boxes and dialogs answered:\n  %s\n", Join(boxes.texts).c_str());
        std::fflush(stdout);

        PreferencesSession s;
        ASSERT_TRUE(s.Open(kPrinterName, *output));
        std::vector<PageView> again;
        ASSERT_TRUE(s.ListPages(Templates(), &again));
        ASSERT_EQ(again.size(), pages.size());
        SheetState reopened;
        ASSERT_TRUE(ReadEveryPage(s, again, &reopened));
        ASSERT_TRUE(s.Press(SheetButton::Cancel));
        ASSERT_TRUE(s.WaitClosed());

        int values = 0, changed = 0;
        std::vector<std::string> same, lost;
        for (size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(Name(pages[i]));
            ASSERT_EQ(again[i].pageId, pages[i].pageId);
            ASSERT_EQ(reopened[i].size(), atOk[i].size());
            ASSERT_EQ(opening[i].size(), atOk[i].size());
            for (size_t j = 0; j < atOk[i].size(); ++j) {
                const ControlView& before = atOk[i][j];
                const ControlView& after = reopened[i][j];
                if (before.Describe() != after.Describe() && !WhyNotKept(pages[i].pageId, before.id))
                    lost.push_back(Name(pages[i]) + ": " + before.Describe() + "\n    reopened: " + after.Describe());
                if (!HoldsValue(before) || !(TakesInput(before) || TakesInput(opening[i][j])) || WhyLeft(before.id) ||
                    WhyNotKept(pages[i].pageId, before.id))
                    continue;
                ++values;
                if (ValueOf(opening[i][j]) != ValueOf(before) || RadioListChanged(opening[i], atOk[i], j))
                    ++changed;
                else
                    same.push_back(Name(pages[i]) + ": " + before.Describe());
            }
        }
        std::printf("%d of %d controls that hold a value show another one at OK than when the sheet opened%s%s\n",
                    changed, values, same.empty() ? "" : "; the same:\n  ", Join(same).c_str());
        std::fflush(stdout);
        EXPECT_TRUE(lost.empty()) << "not shown again after the reopening:\n  " << Join(lost);
        EXPECT_GE(changed * 10, values * 9)
            << "the keys changed too few controls; the same as when the sheet opened:\n  " << Join(same);
        if (pagesOut) *pagesOut = pages;
        if (atOkOut) *atOkOut = atOk;
    }

    // Whether the radio list of radio J among CONTROLS (from the radio that
    // starts its group to the next group) has another radio checked AT_OK.
    static bool RadioListChanged(const std::vector<ControlView>& opening, const std::vector<ControlView>& atOk,
                                 size_t j) {
        if (!atOk[j].IsRadio()) return false;
        size_t first = j;
        while (first > 0 && !(atOk[first].style & WS_GROUP) && atOk[first - 1].IsRadio()) --first;
        for (size_t k = first; k < atOk.size() && atOk[k].IsRadio() && (k == first || !(atOk[k].style & WS_GROUP));
             ++k)
            if (atOk[k].checked != opening[k].checked) return true;
        return false;
    }

    // The controls of every page, each page selected in turn.
    static AssertionResult ReadEveryPage(PreferencesSession& s, const std::vector<PageView>& pages,
                                         SheetState* state) {
        state->clear();
        for (const PageView& p : pages) {
            AssertionResult selected = s.SelectPage(p.index);
            if (!selected) return selected;
            state->push_back(s.Controls());
        }
        return AssertionSuccess();
    }

    // Waits until the sheet has closed after OK, answering the boxes it
    // shows; a sheet that stays open after a box refused OK.
    static AssertionResult CloseAnswering(PreferencesSession& s, Boxes* boxes) {
        const HWND sheet = s.Sheet();
        wineui::WaitFor([&] { return s.Closed() || !wineui::SheetDialogs(sheet).empty(); }, wineui::kCloseTimeout);
        for (int n = 0; n < 4 && !s.Closed(); ++n) {
            const size_t seen = boxes->texts.size();
            AssertionResult answered = AnswerBoxes(sheet, boxes);
            if (!answered) return answered;
            if (boxes->texts.size() == seen) break;
            if (!wineui::WaitFor([&] { return s.Closed() || !wineui::SheetDialogs(sheet).empty(); }, kRefusedWait)) {
                s.Abandon();
                return AssertionFailure() << "the sheet stayed open after OK and the box \"" << boxes->texts.back()
                                          << "\"";
            }
        }
        return s.WaitClosed();
    }

    // Index of page PAGE_ID among PAGES, -1 when it is not one of them.
    static int PageIndex(const std::vector<PageView>& pages, int pageId) {
        for (const PageView& p : pages)
            if (p.pageId == pageId) return p.index;
        return -1;
    }
};

class OfficeKeyboardWalk : public KeyboardWalk {
protected:
    OfficeKeyboardWalk() { machine_ = kOfficeSample; }
};

TEST_F(OfficeKeyboardWalk, EveryControlIsReachedSetByKeysAndKept) {
    std::vector<BYTE> output;
    SetEveryPageAndReopen(&output, nullptr, nullptr);
}

TEST_F(KeyboardWalk, EveryControlIsReachedSetByKeysAndKeptCollateUnchecked) {
    std::vector<BYTE> output;
    std::vector<PageView> pages;
    SheetState atOk;
    SetEveryPageAndReopen(&output, &pages, &atOk);
    if (HasFatalFailure()) return;
    const int finishing = PageIndex(pages, kFinishingPage);
    ASSERT_GE(finishing, 0);
    bool found = false;
    for (const ControlView& c : atOk[size_t(finishing)])
        if (c.id == kCollate) {
            found = true;
            EXPECT_EQ(c.checked, BST_UNCHECKED) << "the walk left Collate checked: " << c.Describe();
        }
    EXPECT_TRUE(found) << "the Finishing page has no Collate box";
    ASSERT_GE(output.size(), sizeof(DEVMODEW));
    const DEVMODEW* dm = reinterpret_cast<const DEVMODEW*>(output.data());
    EXPECT_NE(dm->dmFields & DM_COLLATE, 0u);
    EXPECT_EQ(dm->dmCollate, DMCOLLATE_FALSE);
}

}  // namespace

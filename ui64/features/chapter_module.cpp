// The covers, slip sheets and chapters module.
#include "ui64/features/chapter_module.h"

#include <cstring>

#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_hooks.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/features/chapter_entry.h"

namespace ui {

namespace {

namespace sid = core::sid;
namespace cid = core::cid;
namespace pid = core::pid;
using core::ChapterRecord;

// Control ids of the cover dialogs.
constexpr uint16_t kFrontCoverTray = 2440;
constexpr uint16_t kBackCoverTray = 2752;
constexpr uint16_t kSlipSheetTray = 2443;
constexpr uint16_t kReverseCoverTray = 2846;
// Page ids of the cover dialogs, tested by IsCoverDialog and by the tray-list check in
// ChapterModuleMessage.
constexpr uint16_t kPageCover = 1030;
constexpr uint16_t kPageSlipSheet = 1031;
constexpr uint16_t kPageBackCover = 1043;
constexpr uint16_t kPageReverseCover = 4014;
// The tray labels of the cover dialogs and of the chapter dialog, by how
// each shows the name of its control's tray: with a slash, without one, or
// plain.
constexpr uint16_t kCoverLabelsWithSlash[] = {2458, 2462, 2518, 2754, 2847};
constexpr uint16_t kCoverLabelsWithoutSlash[] = {2459, 2519, 2760, 2848};
// 2462 is in both the cover and the chapter with-slash lists; which list applies depends only on
// whether the page is a cover dialog.
constexpr uint16_t kChapterLabelsWithSlash[] = {2772, 2462};
constexpr uint16_t kChapterLabelsWithoutSlash[] = {2782};

// Linear search over a fixed array whose size N is deduced from the argument.
template <size_t N>
bool OneOf(const uint16_t (&ids)[N], uint16_t id) {
    for (uint16_t x : ids)
        if (x == id) return true;
    return false;
}
// Size of the option-text and mark buffers in FillTrayList, terminator included.
constexpr int kItemTextChars = 1025;

// The history copy behind the row's private block: the number of records it
// holds, then the records.
struct SavedChapters {
    int32_t count;
    int32_t reserved;
};
// The records start right after this 8-byte header, so its size must be a multiple of the record
// alignment for RecordsOf to give an aligned pointer.
static_assert(sizeof(SavedChapters) % alignof(ChapterRecord) == 0);
ChapterRecord* RecordsOf(SavedChapters* s) {
    return reinterpret_cast<ChapterRecord*>(reinterpret_cast<BYTE*>(s) + sizeof(SavedChapters));
}
// priv is used as the storage of one SavedChapters pointer; it is set to null at
// kEventModulesCreated and freed at kEventModulesFreed.
SavedChapters** SavedSlot(void* priv) { return static_cast<SavedChapters**>(priv); }

core::PageDescriptor* ChapterDialog(PrinterContext* ctx) {
    return ctx && ctx->pageTable ? core::FindPage(ctx->pageTable, pid::kDialogChapter) : nullptr;
}
HWND ControlWindowOf(PrinterContext* ctx, core::PageDescriptor* page, uint16_t id) {
    // A null page, or no control with that id, gives a null window, which every caller tests.
    ControlDescriptor* c = page ? core::FindControl(ctx->pageTable, page, int16_t(id)) : nullptr;
    return c ? WindowOf(c) : nullptr;
}

// The selected row of the chapter dialog's list; -1 without one.
int SelectedChapterRow(PrinterContext* ctx) {
    HWND list = ControlWindowOf(ctx, ChapterDialog(ctx), cid::kChapterList);
    if (!list) return -1;
    return int(SendMessageW(list, LB_GETCURSEL, 0, 0));
}

// A negative row only repaints and leaves the selection as it is.
void SelectAndRepaint(PrinterContext* ctx, int row, BOOL erase) {
    HWND list = ControlWindowOf(ctx, ChapterDialog(ctx), cid::kChapterList);
    if (!list) return;
    if (row >= 0) SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
    InvalidateRect(list, nullptr, erase);
}

// True only when the user answers OK; without the chapter dialog the box has no owner.
bool AskChapterQuestion(PrinterContext* ctx, uint16_t stringId) {
    core::PageDescriptor* page = ChapterDialog(ctx);
    return ShowMessageStyled(ctx, page ? page->window : nullptr, stringId, MB_ICONWARNING, MB_OKCANCEL) == IDOK;
}

// ---- tray lists ---------------------------------------------------------------------------

struct DefaultTrayRow {
    // control is the combo's id, setting the default tray it is compared with, flag the
    // rdmBidiFunc bit that must be set, and mark the string id appended to a matching option.
    uint16_t control;
    uint16_t setting;
    uint32_t flag;
    uint16_t mark;
};
// The front and back cover combos share one setting, flag and mark.
constexpr DefaultTrayRow kDefaultTrays[] = {
    {kFrontCoverTray, sid::rdmCoverDefTray, 0x1, 916},
    {kBackCoverTray, sid::rdmCoverDefTray, 0x1, 916},
    {kSlipSheetTray, sid::rdmMPDefTray, 0x2, 911},
    {kReverseCoverTray, sid::rdmReverseCoverDefTray, 0x40, 919},
};

// Fills a tray combo box with the options of the control's feature and their
// marks, then selects the current value. Controls without a bound setting or
// options stay empty.
void FillTrayList(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    HWND combo = WindowOf(control);
    // The combo is emptied even when it then stays empty for lack of a setting or options.
    if (combo) SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const core::FeatureNode* feature = control->ruleNode;
    if (!control->setting || !feature || !feature->optionData) return;
    WCHAR text[kItemTextChars];
    WCHAR mark[kItemTextChars];
    choice::ForEachOption(ctx, feature, [&](const choice::ChoiceOption& option) {
        if (!option.shown) return true;
        // option.value also serves as the resource id of the option's name; the stored value is
        // what TrayListMark compares with the default-tray settings.
        const uint32_t stored = core::OptionToStoredValue(ctx, control->setting, option.value);
        core::LoadResourceString(ctx, option.value, text, kItemTextChars, 1);
        if (const uint16_t markId = TrayListMark(ctx, control->controlId, option.value, stored)) {
            core::LoadResourceString(ctx, markId, mark, kItemTextChars, 1);
            const int n = lstrlenW(text);
            // Three spaces and the mark are appended only when the spaces fit; the mark is cut to
            // the room left. With n = 1020 the spaces end at 1023, and lstrcpynW keeps one
            // character of the mark plus the terminator.
            if (n + 3 < kItemTextChars) {
                lstrcpynW(text + n, TEXT("   "), kItemTextChars - n);
                lstrcpynW(text + n + 3, mark, kItemTextChars - n - 3);
            }
        }
        if (combo) {
            const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(text));
            // Each item's data holds its option value.
            if (index >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(option.value));
        }
        return true;
    });
    // Runs after the list is filled, so there is an item to select for the current value.
    ComboSelectHandler(ctx, page, control);
}

// ---- the chapter list ------------------------------------------------------------------------

// Puts the column header over the chapter dialog's list: a header control
// in the list's top part, the list shortened below it, the captions placed
// where the rows draw their columns. A header already there (the list set up
// once more) is left as it is.
void PutHeaderOverList(PrinterContext* ctx, HWND list, uint16_t listId) {
    HWND parent = GetParent(list);
    const uint16_t headerId = ChapterHeaderId(listId);
    if (!parent || GetDlgItem(parent, headerId)) return;
    RECT place{};
    if (!GetWindowRect(list, &place)) return;
    // Turns the list's screen rectangle into the parent's client coordinates; the RECT is passed
    // as its two corner points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    const int width = int(place.right - place.left), height = int(place.bottom - place.top);
    // Created with height 0; its real height comes from HDM_LAYOUT below.
    HWND header = CreateWindowExW(0, WC_HEADERW, nullptr, WS_CHILD | WS_VISIBLE | HDS_HORZ | HDS_NOSIZING, place.left,
                                  place.top, width, 0, parent, reinterpret_cast<HMENU>(UINT_PTR(headerId)), nullptr,
                                  nullptr);
    if (!header) return;
    // The captions in the list's own font, the one their widths are measured with.
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
    SendMessageW(header, WM_SETFONT, WPARAM(font), FALSE);
    // The header's own height for its font.
    RECT area = place;
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    // Gives up, destroying the header and leaving the list as it was, when the layout fails, the
    // height is not positive or the header would cover the whole list.
    if (!SendMessageW(header, HDM_LAYOUT, 0, LPARAM(&layout)) || pos.cy <= 0 || pos.cy >= height) {
        DestroyWindow(header);
        return;
    }
    SetWindowPos(header, nullptr, place.left, place.top, width, pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // The list moves down by the header's height and shrinks by the same amount: a list 200 high
    // under a 20-high header keeps 180.
    SetWindowPos(list, nullptr, place.left, place.top + pos.cy, width, height - pos.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Each column at least as wide as its caption with the header's margin
    // on both sides, so no caption is cut short.
    WCHAR captions[5][64];
    int least[5] = {};
    // A negative margin counts as 0 in the widths below.
    const int margin = int(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    HDC dc = GetDC(list);
    // The list's font is selected into the DC so the caption widths are measured in it; the old
    // font is put back before the DC is released.
    HGDIOBJ oldFont = dc && font ? SelectObject(dc, font) : nullptr;
    for (int k = 0; k < 5; ++k) {
        core::LoadResourceString(ctx, kChapterHeaderCaptions[k], captions[k], 64, 1);
        SIZE size{0, 0};
        if (dc) GetTextExtentPoint32W(dc, captions[k], lstrlenW(captions[k]), &size);
        least[k] = int(size.cx) + 2 * (margin > 0 ? margin : 0);
    }
    if (oldFont) SelectObject(dc, oldFont);
    if (dc) ReleaseDC(list, dc);
    // The rows' width as the list now draws them: with its rows in and its
    // new height, whether it shows a scroll bar is settled.
    RECT client{}, moved{};
    GetClientRect(list, &client);
    GetWindowRect(list, &moved);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    // The horizontal offset from the list's window edge to its client area, which is the left
    // border's width.
    const int border = int(origin.x - moved.left);
    int widths[5];
    ChapterHeaderWidths(width, int(client.right - client.left), border, least, widths);
    for (int k = 0; k < 5; ++k) {
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.cxy = widths[k];
        item.pszText = captions[k];
        item.fmt = HDF_LEFT | HDF_STRING;
        // Each caption goes in at index k, in column order.
        SendMessageW(header, HDM_INSERTITEMW, WPARAM(k), LPARAM(&item));
    }
}

// The starts of a row's five columns: where the items of the list's header
// are, in the list's client coordinates, for a list with a header; the
// fractions of the row's edge sum otherwise.
void RowColumnStarts(const DRAWITEMSTRUCT* item, int (&starts)[5]) {
    const RECT& r = item->rcItem;
    // Fallback: with rcItem from 0 to 320, the starts are 0, 24, 50, 142 and 246.
    for (int k = 0; k < 5; ++k) starts[k] = ChapterColumnStart(int(r.right + r.left), k);
    HWND list = item->hwndItem;
    HWND parent = list ? GetParent(list) : nullptr;
    HWND header = parent ? GetDlgItem(parent, ChapterHeaderId(uint16_t(item->CtlID))) : nullptr;
    // The header's positions are used only when it has exactly five items.
    if (!header || SendMessageW(header, HDM_GETITEMCOUNT, 0, 0) != 5) return;
    int at[5];
    for (int k = 0; k < 5; ++k) {
        RECT cell{};
        // If any item rectangle fails, the fallback starts stay; at is filled separately so header
        // and fallback values are never mixed.
        if (!SendMessageW(header, HDM_GETITEMRECT, WPARAM(k), LPARAM(&cell))) return;
        POINT left{cell.left, 0};
        MapWindowPoints(header, list, &left, 1);
        // The first column always starts at 0; the others map the header item's left edge into the
        // list's client coordinates.
        at[k] = k == 0 ? 0 : int(left.x);
    }
    for (int k = 0; k < 5; ++k) starts[k] = at[k];
}

void SetUpChapterList(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    HWND list = WindowOf(control);
    if (list) SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // Runs even when the list has no window.
    core::BroadcastRevalidateEvent(ctx);
    if (!list) return;
    const int32_t rows = core::GetSettingInt(ctx, sid::wdmChapterMax);
    // One placeholder row per possible chapter; the row text is never drawn, because
    // DrawChapterRow takes each row's columns from ChapterRowTexts by item index.
    for (int32_t i = 0; i < rows; ++i) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(TEXT("ABCDEFG")));
    // Only the chapter dialog's list gets a header, not the Covers tab's.
    if (page && page->pageId == pid::kDialogChapter) PutHeaderOverList(ctx, list, control->controlId);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    InvalidateRect(list, nullptr, FALSE);
}

void DrawChapterRow(PrinterContext* ctx, PageDescriptor* page, const DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC) return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    // Content is drawn only for a full draw or a selection change; a focus change alone just
    // toggles the focus rectangle below.
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        int back = COLOR_WINDOW, fore = COLOR_MENUTEXT;
        // The Covers tab's list is always drawn in grey, selected or not.
        if (page && page->pageId == pid::kCvrMark) {
            back = COLOR_BTNFACE;
            fore = COLOR_GRAYTEXT;
        } else if (item->itemState & ODS_SELECTED) {
            back = COLOR_HIGHLIGHT;
            fore = COLOR_HIGHLIGHTTEXT;
        }
        FillRect(dc, &r, GetSysColorBrush(back));
        const COLORREF oldBack = SetBkColor(dc, GetSysColor(back));
        SetTextColor(dc, GetSysColor(fore));
        WCHAR columns[5][64];
        ChapterRowTexts(ctx, int(item->itemID), columns);
        int starts[5];
        RowColumnStarts(item, starts);
        for (int k = 0; k < 5; ++k) {
            const int x = starts[k];
            const int n = lstrlenW(columns[k]);
            SIZE size{0, 0};
            GetTextExtentPoint32W(dc, columns[k], n, &size);
            // Each column is clipped from its start to the row's right edge and filled opaque; the
            // columns are drawn left to right, so the next column's fill cuts off a text that runs
            // too long.
            const RECT clip{x, r.top, r.right, r.bottom};
            // Centres the text vertically: a row 20 high with text 16 high draws at r.top + 2.
            ExtTextOutW(dc, x, r.top + (r.bottom - r.top - size.cy) / 2, ETO_OPAQUE | ETO_CLIPPED, &clip, columns[k],
                        UINT(n), nullptr);
            if (k > 0) {
                // A separator one pixel left of each column from the second on.
                MoveToEx(dc, x - 1, r.top, nullptr);
                LineTo(dc, x - 1, r.bottom);
            }
        }
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.right, r.bottom - 1);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        SetBkColor(dc, oldBack);
    }
    // DrawFocusRect inverts pixels, so it is drawn for a focus action or a focus state.
    if ((item->itemAction & ODA_FOCUS) || (item->itemState & ODS_FOCUS)) DrawFocusRect(dc, &r);
}

void WarnIfSourceIsChapterTray(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control) {
    HWND box = WindowOf(control);
    const bool checked = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // A control without a setting counts as bound value 0.
    const uint64_t bound = control->setting ? core::GetSettingValue(ctx, uint16_t(control->setting->id)) : 0;
    if (NeedsChapterTrayWarning(ctx, checked, bound))
        ShowMessageStyled(ctx, page ? page->window : nullptr, kMsgChapterSourceIsChapterTray, MB_ICONWARNING, MB_OK);
}

// The tray index of a label control's current value.
int LabelTray(PrinterContext* ctx, ControlDescriptor* control) {
    return core::LookupChapterTray(GetControlValue(ctx, control));
}

bool IsCoverDialog(uint16_t pageId) {
    return pageId == kPageCover || pageId == kPageSlipSheet || pageId == kPageBackCover || pageId == kPageReverseCover;
}

// ---- history -----------------------------------------------------------------------------

void PushChapterHistory(PrinterContext* ctx, void* priv) {
    int capacity = 0;
    ChapterRecord* live = core::GetChapterRecords(ctx, &capacity);
    if (!live || !priv) return;
    SavedChapters*& saved = *SavedSlot(priv);
    // A copy of another size is freed and made again; one of the same size is reused.
    if (saved && saved->count != capacity) {
        core::FreeMemory(saved);
        saved = nullptr;
    }
    if (!saved) {
        saved = static_cast<SavedChapters*>(
            core::AllocZeroed(sizeof(SavedChapters) + sizeof(ChapterRecord) * size_t(capacity)));
        // On a failed allocation no copy is made and the slot stays null, so a later restore does
        // nothing.
        if (!saved) return;
        saved->count = capacity;
    }
    std::memcpy(RecordsOf(saved), live, sizeof(ChapterRecord) * size_t(capacity));
}

void PopChapterHistory(PrinterContext* ctx, void* priv) {
    int capacity = 0;
    ChapterRecord* live = core::GetChapterRecords(ctx, &capacity);
    SavedChapters* saved = priv ? *SavedSlot(priv) : nullptr;
    if (!live || !saved) return;
    // Copies the smaller of the saved and live counts: with 10 saved and 8 live, 8 records are
    // restored and nothing is written past the live array.
    const int n = saved->count < capacity ? saved->count : capacity;
    std::memcpy(live, RecordsOf(saved), sizeof(ChapterRecord) * size_t(n));
}

}  // namespace

// ---- pure parts ----------------------------------------------------------------------------

uint16_t TrayListMark(PrinterContext* ctx, uint16_t control, uint32_t option, uint32_t stored) {
    const uint32_t bidi = uint32_t(core::GetSettingValue(ctx, sid::rdmBidiFunc));
    for (const DefaultTrayRow& row : kDefaultTrays)
        if (row.control == control)
            return ((bidi & row.flag) && int16_t(stored) == int16_t(core::GetSettingInt(ctx, row.setting))) ? row.mark
                                                                                                            : 0;
    // Controls other than the cover combos and the chapter tray combo get no mark.
    if (control != cid::kChapterChoiceTray) return 0;
    static const uint16_t kDefault[3] = {sid::rdmChapterDefTray1, sid::rdmChapterDefTray2, sid::rdmChapterDefTray3};
    static const uint16_t kSeparator[3] = {sid::rdmTrayChapterSep1, sid::rdmTrayChapterSep2, sid::rdmTrayChapterSep3};
    static const uint32_t kFlag[3] = {0x4, 0x8, 0x10};
    const int32_t trayMax = core::GetSettingOptionInt(ctx, sid::wdmChapterTrayMax);
    // The separator settings are bit masks over chapter tray indexes; this bit stands for the
    // option's tray.
    const uint32_t bit = 1u << core::LookupChapterTray(option);
    for (int k = 0; k < 3; ++k) {
        // A default tray beyond wdmChapterTrayMax counts as none.
        const int32_t def = k < trayMax ? core::GetSettingInt(ctx, kDefault[k]) : 0;
        // Reported means the device reports this tray as default k: the default is set, the
        // rdmBidiFunc bit for k is on and the stored value equals it.
        const bool reported = def != 0 && (bidi & kFlag[k]) && int32_t(stored) == def;
        const bool designated = (uint32_t(core::GetSettingOptionInt(ctx, kSeparator[k])) & bit) != 0;
        // The first matching k wins, giving 912, 913 or 914 in that order.
        if (reported || designated) return uint16_t(912 + k);
    }
    return 0;
}

void ChapterRowTexts(PrinterContext* ctx, int index, WCHAR (*columns)[64]) {
    // Columns 1 to 4 start empty, so a missing or empty record (page 0) shows only its one-based
    // row number: index 0 shows "1".
    for (int k = 0; k < 5; ++k) columns[k][0] = 0;
    wsprintfW(columns[0], TEXT("%d"), index + 1);
    const ChapterRecord* r = core::GetChapterRecord(ctx, index);
    if (!r || r->page == 0) return;
    if (r->kind == core::kChapterKindRange) {
        lstrcpynW(columns[1], r->range, core::kChapterRangeChars);
    } else {
        wsprintfW(columns[1], TEXT("%d"), r->page);
    }
    static const uint16_t kKind[4] = {906, 907, 908, 13770};
    // A kind of 4 or more leaves the kind column blank.
    if (r->kind < 4) core::LoadResourceString(ctx, kKind[r->kind], columns[2], 64, 1);
    if (r->kind != core::kChapterKindCopy && r->kind != core::kChapterKindRange) return;
    ControlDescriptor* trayList = ctx->pageTable ? core::FindControl(ctx->pageTable, nullptr, cid::kChapterChoiceTray)
                                                 : nullptr;
    // The record's stored tray is turned back into the combo's option value, which is also the
    // string id of the tray name; without the combo or its setting, the stored value is used as it
    // is.
    const uint32_t option = trayList && trayList->setting
                                ? core::StoredToOptionValue(ctx, trayList->setting, uint32_t(int32_t(r->tray)))
                                : uint32_t(int32_t(r->tray));
    core::LoadResourceString(ctx, option, columns[3], 64, 1);
    static const uint16_t kPrint[3] = {915, 909, 910};
    // A print value of 3 or more leaves the last column blank.
    if (r->print < 3) core::LoadResourceString(ctx, kPrint[r->print], columns[4], 64, 1);
}

int ChapterColumnStart(int w, int k) {
    static const int kStart[5] = {0, 24, 50, 142, 246};
    // Starts as fractions of 320: with w = 640, column 3 starts at 640 * 142 / 320 = 284; an
    // out-of-range k gives 0.
    return (k < 0 || k > 4) ? 0 : w * kStart[k] / 320;
}

void ChapterColumnStarts(int w, const int (&least)[5], int (&starts)[5]) {
    for (int k = 0; k < 5; ++k) starts[k] = ChapterColumnStart(w, k);
    // Widen the columns that need more, moving the later ones right.
    for (int k = 1; k < 5; ++k)
        if (starts[k] < starts[k - 1] + least[k - 1]) starts[k] = starts[k - 1] + least[k - 1];
    // Back left into the room of the wider columns, so the last one fits.
    int end = w;
    // With w = 320 and least[3] = 80 and least[4] = 100, column 4 moves from 246 to 220, and
    // column 3 then moves from 142 to 140 to keep its 80.
    for (int k = 4; k >= 1; --k) {
        if (starts[k] > end - least[k]) starts[k] = end - least[k];
        end = starts[k];
    }
    // Without room for all, the left columns stay whole.
    for (int k = 1; k < 5; ++k)
        if (starts[k] < starts[k - 1] + least[k - 1]) starts[k] = starts[k - 1] + least[k - 1];
}

void ChapterHeaderWidths(int listWidth, int clientWidth, int border, const int (&least)[5], int (&widths)[5]) {
    // A list box draws its rows from client x 0, so the rows' edge sum is
    // the client width.
    int starts[5];
    ChapterColumnStarts(clientWidth, least, starts);
    int at = 0;
    for (int k = 0; k < 5; ++k) {
        // The header spans the whole list, border included, so each item ends at the border plus
        // the next column's start, and the last one ends at the list's width. at only grows, so no
        // width is negative.
        const int end = k < 4 ? border + starts[k + 1] : listWidth;
        widths[k] = end > at ? end - at : 0;
        if (end > at) at = end;
    }
}

int DeleteChapterEntry(PrinterContext* ctx, int selected) {
    // -1 for no selection or a failed delete; the caller then selects nothing.
    if (selected < 0 || core::DeleteChapterRecord(ctx, selected) != 0) return -1;
    const int j = core::GetSettingInt(ctx, sid::wdmChapterNum);
    // Deleting the last row moves the selection up one: with 5 records, deleting row 4 leaves a
    // count of 4 and selects row 3.
    return (selected == j && j > 0) ? j - 1 : selected;
}

int NeedsChapterTrayWarning(PrinterContext* ctx, bool checked, uint64_t boundValue) {
    if (!checked || boundValue != 0) return 0;
    const int32_t source = core::GetSettingInt(ctx, sid::dmDefaultSource);
    if (source == 7) return 0;  // automatic tray selection
    // Goes through the records until GetChapterRecord returns null; any record on the default
    // source asks for the warning.
    for (int i = 0; const ChapterRecord* r = core::GetChapterRecord(ctx, i); ++i)
        if (r->tray == source) return 1;
    return 0;
}

// ---- the row's procedures ------------------------------------------------------------------

int GetChapterCount(PrinterContext* ctx) { return core::GetSettingInt(ctx, sid::wdmChapterNum); }

int ChapterModuleAction(PrinterContext* ctx, uint16_t action, void* priv) {
    switch (action) {
        // Returns 1 whether or not AddChapterPages warned.
        case kActionChapterAdd: AddChapterPages(ctx); return 1;
        case kActionChapterDelete:
            if (AskChapterQuestion(ctx, kMsgChapterDeleteOne)) {
                // With no row selected, SelectedChapterRow gives -1, and DeleteChapterEntry then
                // does nothing.
                const int row = DeleteChapterEntry(ctx, SelectedChapterRow(ctx));
                if (row >= 0) SelectAndRepaint(ctx, row, TRUE);
            }
            return 1;
        case kActionChapterDeleteAll:
            if (AskChapterQuestion(ctx, kMsgChapterDeleteAll)) {
                core::ClearChapterRecords(ctx);
                SelectAndRepaint(ctx, 0, TRUE);
            }
            return 1;
        // Actions not handled here go to the module's rules.
        default: return core::ChapterRulesAction(ctx, action, priv);
    }
}

int ChapterModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                         WPARAM wParam, LPARAM lParam, void*) {
    if (!ctx || !page || !control) return 0;
    const uint16_t pageId = page->pageId;
    const uint16_t id = control->controlId;
    // The low word of wParam is the control id, so commands meant for other controls are ignored
    // here.
    if (msg == WM_COMMAND && LOWORD(wParam) != id) return 0;
    const bool chapterDialog = pageId == pid::kDialogChapter;
    // The Covers tab's list and the chapter dialog's list share setup and drawing.
    const bool chapterList = (pageId == pid::kCvrMark && id == cid::kCvrMarkChapterList) ||
                             (chapterDialog && id == cid::kChapterList);
    if (chapterList) {
        switch (msg) {
            case WM_INITDIALOG: SetUpChapterList(ctx, page, control); return 1;
            case WM_DRAWITEM: DrawChapterRow(ctx, page, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 1;
            case WM_COMMAND:
                // A selection change refreshes the page; the Delete button's enable answer in
                // ChapterModuleEvent depends on the selected row.
                if (HIWORD(wParam) == LBN_SELCHANGE) RefreshPage(ctx, page, 1);
                return 0;
            default: return 0;
        }
    }
    if (pageId == pid::kCvrMark && id == cid::kCvrMarkChoiceChapter) {
        if (msg == WM_COMMAND) WarnIfSourceIsChapterTray(ctx, page, control);
        return 0;
    }
    if (chapterDialog && id == cid::kChapterEditPage) {
        // The page-list edit's setting is emptied each time the dialog opens.
        if (msg == WM_INITDIALOG && control->setting) core::SetSettingText(ctx, control->setting, TEXT(""));
        return 0;
    }
    if (msg == WM_INITDIALOG) {
        // Each dialog fills only its own tray combos; the cover and back cover dialogs accept
        // either cover combo id.
        const bool trayList = (chapterDialog && id == cid::kChapterChoiceTray) ||
                              ((pageId == kPageCover || pageId == kPageBackCover) &&
                               (id == kFrontCoverTray || id == kBackCoverTray)) ||
                              (pageId == kPageSlipSheet && id == kSlipSheetTray) ||
                              (pageId == kPageReverseCover && id == kReverseCoverTray);
        if (trayList) {
            FillTrayList(ctx, page, control);
            return 1;
        }
    }
    // The tray labels.
    const bool cover = IsCoverDialog(pageId);
    if (!cover && !chapterDialog) return 0;
    if (cover ? OneOf(kCoverLabelsWithSlash, id) : OneOf(kChapterLabelsWithSlash, id))
        return int(PaintValueLabel(ctx, page, control, msg, LabelTray(ctx, control)));
    if (cover ? OneOf(kCoverLabelsWithoutSlash, id) : OneOf(kChapterLabelsWithoutSlash, id))
        return int(PaintValueLabelNoSlash(ctx, page, control, msg, LabelTray(ctx, control)));
    // Tested on cover and chapter dialogs alike.
    if (id == cid::kChapterStaticTray2Cover) return int(PaintValueLabelPlain(ctx, page, control, msg, LabelTray(ctx, control)));
    return 0;
}

int ChapterModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv) {
    switch (event) {
        case core::kEventModulesCreated:
            // A null slot is what PushChapterHistory and kEventModulesFreed rely on.
            if (priv) *SavedSlot(priv) = nullptr;
            return 0;
        case core::kEventModulesFreed:
            if (priv) {
                core::FreeMemory(*SavedSlot(priv));
                *SavedSlot(priv) = nullptr;
            }
            return 0;
        case core::kEventControlEnableState: {
            auto* q = static_cast<core::StateQuery*>(param);
            if (!q || !q->control) return 0;
            if (q->page && q->page->pageId == pid::kCvrMark && q->control->controlId == cid::kCvrMarkChapterList) {
                // The Covers tab's chapter list means something only while
                // chapters are on. The list has no rule of the model, so this
                // answer decides either way (the refresh still greys it while
                // it is empty).
                const bool off = core::GetSettingValue(ctx, sid::rdmFuncSelectChapter) == 0;
                SetDisableState(q->control, off ? 1 : 0);
                q->decided = 1;
                return 1;
            }
            // Controls other than the Delete button are left to other handlers.
            if (q->control->controlId != cid::kChapterButtonDelete) return 0;
            const int row = SelectedChapterRow(ctx);
            // Delete is disabled without a selected row or when the row has no record; otherwise
            // nothing is decided, though 1 is still returned.
            if (row < 0 || !core::GetChapterRecord(ctx, row)) {
                SetDisableState(q->control, 1);
                q->decided = 1;
            }
            return 1;
        }
        case kEventPageClosed: {
            auto* e = static_cast<PageClosedEvent*>(param);
            if (!e || !e->page || e->page->pageId != pid::kDialogChapter) return 0;
            // OK fills the tray slots; Cancel puts back the chapter count saved in the work area;
            // any other command changes nothing.
            if (e->command == IDOK) core::FillChapterTraySlots(ctx);
            else if (e->command == IDCANCEL)
                core::SetSettingValue(ctx, sid::wdmChapterNum, ctx->workArea->chapterPreviousNum);
            return 0;
        }
        case core::kEventHistoryPushed: PushChapterHistory(ctx, priv); return 0;
        case core::kEventHistoryRestored: PopChapterHistory(ctx, priv); return 0;
        // Events not handled here go to the module's rules.
        default: return core::ChapterRulesEvent(ctx, event, param, priv);
    }
}

}  // namespace ui

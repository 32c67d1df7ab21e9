// The TrueType substitution module of the user interface (see ttfont_module.h).
#include "ui64/features/ttfont_module.h"

#include "common/context/block_refs.h"
#include "common/rules/font_queries.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/features/feature_modules.h"
#include "ui64/features/font_faces.h"
#include "ui64/features/font_tables.h"

namespace ui {

namespace sid = core::sid;
using core::ControlDescriptor;
using core::PageDescriptor;
using core::PrinterContext;

namespace {

// A row shows its face in the first 32 characters: the face padded to 31 plus the space before the
// '>', which SubstitutionRowFace trims off again.
constexpr size_t kFacePart = 32;

// Counts characters up to the first zero or up to max, whichever comes first, so a fixed-size name
// field with no terminator still stops at its end; WCHAR and char16_t are both 16-bit here, so the
// characters are reused as they are.
std::u16string Text16(const WCHAR* text, size_t max = SIZE_MAX) {
    size_t n = 0;
    while (n < max && text[n]) ++n;
    return std::u16string(reinterpret_cast<const char16_t*>(text), n);
}
// The pointer lives only as long as the string, so every caller passes it straight into a call on
// a string that is still alive.
const WCHAR* W(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }

// Keeps at most kFontNameChars - 1 characters and always writes a terminator after them, so every
// stored name field ends in zero.
void CopyName(WCHAR* out, const std::u16string& name) {
    const size_t n = name.size() < size_t(core::kFontNameChars - 1) ? name.size() : size_t(core::kFontNameChars - 1);
    for (size_t i = 0; i < n; ++i) out[i] = WCHAR(name[i]);
    out[n] = 0;
}

// Asks for the length first and allocates one more character for the terminator that LB_GETTEXT
// writes; a row index out of range gives LB_ERR, which is negative, and so an empty string.
std::u16string ListRow(HWND list, LRESULT row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, WPARAM(row), 0);
    if (length <= 0) return {};
    std::vector<WCHAR> text(size_t(length) + 1);
    SendMessageW(list, LB_GETTEXT, WPARAM(row), LPARAM(text.data()));
    return Text16(text.data(), size_t(length));
}

// A null window gives no rows, and so does an LB_ERR count of -1, because the loop then never
// runs.
std::vector<std::u16string> ListRows(HWND list) {
    std::vector<std::u16string> rows;
    if (!list) return rows;
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) rows.push_back(ListRow(list, i));
    return rows;
}

// Writes the row's first 32 characters, trailing space included, into both face labels, so the
// same call serves the substitution page and the user TrueType dialog.
void ShowFaceLabels(PageDescriptor* page, const std::u16string& row) {
    if (!page || !page->window) return;
    const std::u16string face = row.substr(0, kFacePart);
    SetDlgItemTextW(page->window, cid::kTtfStaticTtf, W(face));
    SetDlgItemTextW(page->window, cid::kUserTtfStaticTtf, W(face));
}

// ---- the lists

int InitSubstitutionList(PrinterContext* ctx, PageDescriptor* page) {
    // Redraw stays off while the list is emptied and refilled, so there is no repaint per added
    // row; the InvalidateRect at the end then repaints once. Row 0 is selected, and an empty list
    // blanks the labels because ListRow returns an empty string. The device list is scrolled to
    // the top with no selection until a row is chosen.
    HWND list = PageItem(page, cid::kTtfSelectTtf);
    if (!list) return 1;
    std::vector<std::u16string> faces;
    FontFaceTarget target;
    target.faces = &faces;
    EnumScreenTrueTypeFaces(&target);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& row : BuildSubstitutionRows(ctx, faces)) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(W(row)));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ShowFaceLabels(page, ListRow(list, 0));
    if (HWND devices = PageItem(page, cid::kTtfStaticDevice)) {
        SendMessageW(devices, LB_SETTOPINDEX, 0, 0);
        SendMessageW(devices, LB_SETCURSEL, WPARAM(-1), 0);
    }
    InvalidateRect(list, nullptr, TRUE);
    return 1;
}

// Lists the device fonts and then the option fonts, skipping names that begin with '@'. A list
// row's index can therefore differ from the combined font index, which does no harm because
// DeviceFontSelected reads the row's text, not its index.
int InitDeviceFontList(PrinterContext* ctx, PageDescriptor* page) {
    HWND list = PageItem(page, cid::kTtfStaticDevice);
    if (!list) return 1;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    const int count = GetDeviceFontCount(ctx);
    for (int i = 0; i < count; ++i) {
        const std::u16string name = GetDeviceFontName(ctx, i);
        if (!name.empty() && name[0] == u'@') continue;
        SendMessageW(list, LB_ADDSTRING, 0, LPARAM(W(name)));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    return 1;
}

// Fills the whole area with the background colour DrawRow set (ETO_OPAQUE) and clips the text to
// it.
void DrawText(HDC dc, const RECT& area, const std::u16string& text) {
    DrawCentredText(dc, area, W(text), int(text.size()), ETO_OPAQUE | ETO_CLIPPED);
}

// A negative itemID, which an empty list sends, draws nothing, not even focus. Colours are chosen
// in the order disabled, then selected, then normal. With two columns and rcItem from 0 to 200,
// middle is 100: the face is drawn in 0..99, the device in 100..200, and the separator at x = 99.
// A line on the bottom pixel row separates each row from the next.
int DrawRow(ControlDescriptor* control, const DRAWITEMSTRUCT* item, bool twoColumns) {
    if (!item || int(item->itemID) < 0) return 1;
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool disabled = core::IsControlDisabled(control);
        const bool selected = (item->itemState & ODS_SELECTED) != 0;
        const int back = disabled ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
        const int fore = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
        const COLORREF savedBack = SetBkColor(item->hDC, GetSysColor(back));
        SetTextColor(item->hDC, GetSysColor(fore));
        const std::u16string row = ListRow(item->hwndItem, LRESULT(item->itemID));
        RECT r = item->rcItem;
        if (twoColumns) {
            const int middle = r.left + (r.right - r.left) / 2;
            RECT left = r, right = r;
            left.right = middle - 1;
            right.left = middle;
            DrawText(item->hDC, left, row.substr(0, kFacePart));
            DrawText(item->hDC, right, SubstitutionRowDevice(row));
            MoveToEx(item->hDC, middle - 1, r.top, nullptr);
            LineTo(item->hDC, middle - 1, r.bottom);
        } else {
            DrawText(item->hDC, r, row.substr(0, kFacePart));
        }
        MoveToEx(item->hDC, r.left, r.bottom - 1, nullptr);
        LineTo(item->hDC, r.right, r.bottom - 1);
        // The text colour goes back to COLOR_MENUTEXT rather than to a saved value; only the
        // background colour is restored from what SetBkColor returned.
        SetTextColor(item->hDC, GetSysColor(COLOR_MENUTEXT));
        SetBkColor(item->hDC, savedBack);
    }
    // DrawFocusRect inverts the pixels, so drawing it on a focus action switches the rectangle on
    // or off.
    if ((item->itemState & ODS_FOCUS) || (item->itemAction & ODA_FOCUS)) DrawFocusRect(item->hDC, &item->rcItem);
    return 1;
}

// Mirrors the chosen row in the device list. LB_FINDSTRINGEXACT searches the whole list from the
// start and ignores case. When no font matches it returns LB_ERR, and selecting -1 then clears the
// selection. The list is scrolled to the found font only when the device control is disabled.
int SubstitutionSelected(PrinterContext* ctx, PageDescriptor* page) {
    HWND list = PageItem(page, cid::kTtfSelectTtf);
    const LRESULT row = list ? SendMessageW(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (row < 0) return 1;
    const std::u16string text = ListRow(list, row);
    ShowFaceLabels(page, text);
    HWND devices = PageItem(page, cid::kTtfStaticDevice);
    if (!devices) return 1;
    const std::u16string device = SubstitutionRowDevice(text);
    const LRESULT at = SendMessageW(devices, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(W(device)));
    SendMessageW(devices, LB_SETCURSEL, WPARAM(at), 0);
    const ControlDescriptor* d =
        ctx->pageTable ? core::FindControl(ctx->pageTable, page, int16_t(cid::kTtfStaticDevice)) : nullptr;
    if (core::IsControlDisabled(d) && at >= 0) SendMessageW(devices, LB_SETTOPINDEX, WPARAM(at), 0);
    return 1;
}

void NoticeChange(PageDescriptor* page) {
    // PSM_CHANGED goes to the page's parent, the property sheet, and marks the page as changed.
    if (page && page->window) SendMessageW(GetParent(page->window), PSM_CHANGED, WPARAM(page->window), 0);
}

// Rewrites the selected row with the chosen device font, keeping its first 34 characters (the
// padded face and " > "). For example, "Arial" padded to 31 + " > " + "Courier" becomes that same
// prefix + "Helvetica". The new row is inserted at the old index first, which pushes the old row
// to row + 1, where it is deleted; the row is then selected again. The whole list is then stored
// as the table.
int DeviceFontSelected(PrinterContext* ctx, PageDescriptor* page) {
    HWND list = PageItem(page, cid::kTtfSelectTtf);
    HWND devices = PageItem(page, cid::kTtfStaticDevice);
    if (!list || !devices) return 1;
    const LRESULT row = SendMessageW(list, LB_GETCURSEL, 0, 0);
    const LRESULT font = SendMessageW(devices, LB_GETCURSEL, 0, 0);
    if (row < 0 || font < 0) return 1;
    const std::u16string text = ListRow(list, row);
    const std::u16string replaced = text.substr(0, kSubstDeviceAt) + ListRow(devices, font);
    SendMessageW(list, LB_INSERTSTRING, WPARAM(row), LPARAM(W(replaced)));
    SendMessageW(list, LB_DELETESTRING, WPARAM(row + 1), 0);
    SendMessageW(list, LB_SETCURSEL, WPARAM(row), 0);
    StoreSubstitutionList(ctx, list);
    NoticeChange(page);
    return 1;
}

// Null pairs install the printer's default table, and any failure is reported with the system's
// out-of-memory text, leaving the list as it was. On success the substitution list control is set
// up again through the engine, so its rows follow the new table before the page is refreshed.
int DefaultTable(PrinterContext* ctx, PageDescriptor* page) {
    if (!SetFontSubstTable(ctx, 0, nullptr)) {
        ShowSystemError(ctx, ERROR_NOT_ENOUGH_MEMORY, page->window);
        return 1;
    }
    if (ControlDescriptor* list = ctx->pageTable ? core::FindControl(ctx->pageTable, page, int16_t(cid::kTtfSelectTtf)) : nullptr)
        InitControl(ctx, page, list);
    NoticeChange(page);
    RefreshPage(ctx, page, 0);
    return 1;
}

int HandleTTFontPageMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                            WPARAM wParam, LPARAM lParam) {
    // Messages without a control are not handled. A WM_COMMAND counts only when its low word is
    // this control's id, because both lists and the button share the page.
    if (!control) return 0;
    const uint16_t id = control->controlId;
    if (msg == WM_COMMAND && LOWORD(wParam) != id) return 0;
    // The cast is read only by DrawRow, so only WM_DRAWITEM ever uses it as a DRAWITEMSTRUCT.
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    switch (id) {
        case cid::kTtfSelectTtf:
            if (msg == WM_INITDIALOG) return InitSubstitutionList(ctx, page);
            if (msg == WM_DRAWITEM) return DrawRow(control, item, true);
            if (msg == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) return SubstitutionSelected(ctx, page);
            return 0;
        case cid::kTtfStaticDevice:
            if (msg == WM_INITDIALOG) return InitDeviceFontList(ctx, page);
            if (msg == WM_DRAWITEM) return DrawRow(control, item, false);
            if (msg == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) return DeviceFontSelected(ctx, page);
            return 0;
        case cid::kTtfButtonDefault: return msg == WM_COMMAND ? DefaultTable(ctx, page) : 0;
        default: return 0;
    }
}

}  // namespace

// Pads the face with spaces to 31 characters before " > ", so for a face of up to 31 characters
// the device begins at index 34; "Arial" gets 26 spaces.
std::u16string FormatSubstitutionRow(const std::u16string& face, const std::u16string& device) {
    std::u16string row = face;
    if (row.size() < kSubstFaceField) row.append(kSubstFaceField - row.size(), u' ');
    return row + u" > " + device;
}

// Trailing spaces are removed, so the "Arial" row above gives back "Arial".
std::u16string SubstitutionRowFace(const std::u16string& row) {
    std::u16string face = row.substr(0, kFacePart);
    while (!face.empty() && face.back() == u' ') face.pop_back();
    return face;
}

// A row of 34 characters or fewer has no device part and gives an empty string.
std::u16string SubstitutionRowDevice(const std::u16string& row) {
    return row.size() > kSubstDeviceAt ? row.substr(kSubstDeviceAt) : std::u16string();
}

int TTFontModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                        WPARAM wParam, LPARAM lParam, void*) {
    // Only the substitution page and the user TrueType dialog are handled; other pages, or a null
    // context or page, get 0.
    if (!ctx || !page || (page->pageId != pid::kTtf && page->pageId != pid::kDialogUserTtf)) return 0;
    return HandleTTFontPageMessage(ctx, page, control, msg, wParam, lParam);
}

int GetDeviceFontCount(PrinterContext* ctx) {
    if (!ctx) return 0;
    // Each count is cut to 16 bits before the two are added, so the sum is at most 131070.
    return int(uint16_t(core::GetSettingU32(ctx, sid::rdmDeviceFontNum))) +
           int(uint16_t(core::GetSettingU32(ctx, sid::rdmOptionFontNum)));
}

// With 3 device fonts and 2 option fonts, index 4 reads option record 1, and index 5 is past both
// lists and gives an empty string, as does a negative index or a missing block. The name is read
// up to kFontNameChars characters, so it needs no terminator.
std::u16string GetDeviceFontName(PrinterContext* ctx, int index) {
    if (!ctx || index < 0) return {};
    const int devices = int(uint16_t(core::GetSettingU32(ctx, sid::rdmDeviceFontNum)));
    const int options = int(uint16_t(core::GetSettingU32(ctx, sid::rdmOptionFontNum)));
    const core::FontListRecord* list = nullptr;
    int at = index;
    if (index < devices) {
        list = static_cast<const core::FontListRecord*>(core::GetSettingBlock(ctx, sid::rdmDeviceFont));
    } else if (index - devices < options) {
        list = static_cast<const core::FontListRecord*>(core::GetSettingBlock(ctx, sid::rdmOptionFont));
        at = index - devices;
    }
    return list ? Text16(list[at].name, size_t(core::kFontNameChars)) : std::u16string();
}

// Walks the pairs in stored order and compares whole strings, case included. A missing block or a
// count of 0 skips the loop and gives device font 0, which is empty when there are no device
// fonts.
std::u16string FindSubstituteFont(PrinterContext* ctx, const std::u16string& face) {
    if (!ctx) return {};
    const auto* pairs = static_cast<const core::FontSubstPair*>(core::GetSettingBlock(ctx, sid::rdmFontTable));
    const int count = int(uint16_t(core::GetSettingU32(ctx, sid::rdmFontTableNum)));
    for (int i = 0; pairs && i < count; ++i)
        if (Text16(pairs[i].face, size_t(core::kFontNameChars)) == face)
            return Text16(pairs[i].device, size_t(core::kFontNameChars));
    return GetDeviceFontName(ctx, 0);
}

// w->pendingBlock holds the handle of the table that was in use before the first change. For
// example: the first call sees table A and pendingBlock 0, so it sets pendingBlock to A and never
// frees A. A later call sees table B with pendingBlock A, so it frees B once the new table is in
// place. The setting is cleared before the default is loaded, so after a failed load any block the
// loader left behind is freed and the old handle and count are put back.
int SetFontSubstTable(PrinterContext* ctx, int count, core::FontSubstPair* pairs) {
    if (!ctx || !ctx->workArea || !ctx->devmode) {
        core::FreeMemory(pairs);
        return 0;
    }
    core::ContextWorkArea* w = ctx->workArea;
    const uint32_t inUse = core::GetSettingU32(ctx, sid::rdmFontTable);
    const uint32_t inUseCount = core::GetSettingU32(ctx, sid::rdmFontTableNum);
    const bool firstChange = w->pendingBlock == 0;
    // The first change keeps the table in use alive as the previous table,
    // for a restoring pop of the settings history.
    if (firstChange) w->pendingBlock = inUse;
    core::SetSettingValue(ctx, sid::rdmFontTable, 0);
    if (!pairs) {
        // A default table that cannot be read or kept leaves the table in
        // use in place.
        if (!LoadDefaultFontSubstTable(ctx->printer, ctx)) {
            core::FreeSettingBlock(core::GetSettingU32(ctx, sid::rdmFontTable));
            core::SetSettingValue(ctx, sid::rdmFontTable, inUse);
            core::SetSettingValue(ctx, sid::rdmFontTableNum, inUseCount);
            if (firstChange) w->pendingBlock = 0;
            return 0;
        }
        if (inUse != w->pendingBlock) core::FreeSettingBlock(inUse);
        return 1;
    }
    if (inUse != w->pendingBlock) core::FreeSettingBlock(inUse);
    // The count is cleared before the new block goes in, so a failing SetSettingBlock leaves no
    // table and a count of 0. A count of 0 or less frees the pairs and leaves the table slot
    // cleared.
    core::SetSettingValue(ctx, sid::rdmFontTableNum, 0);
    if (count > 0 && !core::SetSettingBlock(ctx, sid::rdmFontTable, pairs)) {
        core::FreeMemory(pairs);
        return 0;
    }
    if (count <= 0) core::FreeMemory(pairs);
    core::SetSettingValue(ctx, sid::rdmFontTableNum, core::SettingWord(count > 0 ? count : 0));
    return 1;
}

// Two passes use the same test. The first counts the rows whose device is not font 0, and the
// second copies exactly those rows, so n ends equal to count. For example, with devices [font 0,
// X, font 0, Y] it stores the 2 pairs X and Y.
int StoreSubstitutionRows(PrinterContext* ctx, const std::vector<std::u16string>& rows, HWND owner) {
    if (!ctx) return 0;
    const std::u16string fallback = GetDeviceFontName(ctx, 0);
    int count = 0;
    for (const std::u16string& row : rows)
        if (SubstitutionRowDevice(row) != fallback) ++count;
    // At least one record is allocated, so an empty table is told from a
    // failed allocation; SetFontSubstTable keeps none of it for count 0.
    const size_t records = count > 0 ? size_t(count) : 1;
    auto* pairs = static_cast<core::FontSubstPair*>(core::AllocZeroed(records * sizeof(core::FontSubstPair)));
    if (!pairs) {
        // The table in use stays: an empty or default table in its place
        // would lose the user's choices without a word.
        ShowSystemError(ctx, ERROR_NOT_ENOUGH_MEMORY, owner);
        return 0;
    }
    int n = 0;
    for (const std::u16string& row : rows) {
        const std::u16string device = SubstitutionRowDevice(row);
        if (device == fallback) continue;
        CopyName(pairs[n].face, SubstitutionRowFace(row));
        CopyName(pairs[n].device, device);
        ++n;
    }
    return SetFontSubstTable(ctx, count, pairs);
}

int StoreSubstitutionList(PrinterContext* ctx, HWND list) {
    // The owner of any error box is the list's parent, the page window.
    return StoreSubstitutionRows(ctx, ListRows(list), list ? GetParent(list) : nullptr);
}

// Skips empty faces and faces beginning with '@'. Each row shows the face's stored substitute, or
// device font 0 when it has none, and rows keep the order in which the faces were enumerated.
std::vector<std::u16string> BuildSubstitutionRows(PrinterContext* ctx, const std::vector<std::u16string>& faces) {
    std::vector<std::u16string> rows;
    for (const std::u16string& face : faces)
        if (!face.empty() && face[0] != u'@') rows.push_back(FormatSubstitutionRow(face, FindSubstituteFont(ctx, face)));
    return rows;
}

}  // namespace ui

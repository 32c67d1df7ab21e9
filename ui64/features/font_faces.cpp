// The TrueType faces of the screen (see font_faces.h).
#include "ui64/features/font_faces.h"

namespace ui {

int CALLBACK FontEnumProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM lParam) {
    auto* target = reinterpret_cast<FontFaceTarget*>(lParam);
    // Non-TrueType families and faces beginning with "@" are skipped by returning 1, which lets
    // the enumeration continue.
    if (!font || !target || !(fontType & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == WCHAR('@')) return 1;
    size_t length = 0;
    while (length < LF_FACESIZE && font->lfFaceName[length]) ++length;
    const std::u16string name(reinterpret_cast<const char16_t*>(font->lfFaceName), length);
    WCHAR face[LF_FACESIZE + 1] = {};
    for (size_t i = 0; i < length; ++i) face[i] = font->lfFaceName[i];
    // A family can be enumerated more than once (some window systems name it
    // once per character set): each face is listed once.
    if (target->faces) {
        for (const std::u16string& listed : *target->faces)
            if (listed == name) return 1;
        target->faces->push_back(name);
    } else if (target->window) {
        // Without a vector, duplicates are looked up in the control itself, searching the whole
        // list from index -1.
        const UINT find = target->combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
        if (SendMessageW(target->window, find, WPARAM(-1), LPARAM(face)) >= 0) return 1;
    }
    if (target->window) {
        if (target->combo) {
            const LRESULT row = SendMessageW(target->window, CB_ADDSTRING, 0, LPARAM(face));
            // Each combo row's item data is the index CB_ADDSTRING returned when that row was
            // added.
            if (row >= 0) SendMessageW(target->window, CB_SETITEMDATA, WPARAM(row), LPARAM(row));
        } else {
            SendMessageW(target->window, LB_ADDSTRING, 0, LPARAM(face));
        }
    }
    return 1;
}

void EnumScreenTrueTypeFaces(FontFaceTarget* target) {
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    // Without a device context nothing is enumerated and the target is left unchanged.
    if (!dc) return;
    EnumFontFamiliesW(dc, nullptr, FontEnumProc, LPARAM(target));
    ReleaseDC(desktop, dc);
}

// All rows are searched for wanted before any for the fallback. For example, rows {"Arial",
// "Courier"} with wanted "Times" and fallback "Courier" give row 1.
int ChooseFontRow(const std::vector<std::u16string>& rows, const std::u16string& wanted,
                  const std::u16string& fallback, std::u16string* chosen) {
    if (rows.empty()) return -1;
    int row = -1;
    for (size_t i = 0; i < rows.size() && row < 0; ++i)
        if (rows[i] == wanted) row = int(i);
    for (size_t i = 0; i < rows.size() && row < 0; ++i)
        if (rows[i] == fallback) row = int(i);
    if (row < 0) row = 0;
    if (chosen) *chosen = rows[size_t(row)];
    return row;
}

}  // namespace ui

// The feature modules' lists on a real window system: the TrueType faces of
// the screen as the window system enumerates them, put into a real combo
// box and list box, and the rule state the stamps module gives the delete
// and new-stamp buttons from a real stamp list's selection and rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/modules.h"
#include "tests/wine-ui/hidden_dialog.h"
#include "ui64/features/font_faces.h"
#include "ui64/features/stamp_module.h"

namespace {

using core::ControlDescriptor;
using core::PageDescriptor;

using wineui::CreateHiddenDialog;

HWND Child(HWND dialog, const wchar_t* cls, DWORD style, int id) {
    return CreateWindowExW(0, cls, L"", WS_CHILD | style, 0, 0, 100, 100, dialog, HMENU(INT_PTR(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(FeatureLists, TheScreenFacesGoIntoRealListsWithoutVerticalFaces) {
    std::vector<std::u16string> faces;
    ui::FontFaceTarget collect;
    collect.faces = &faces;
    ui::EnumScreenTrueTypeFaces(&collect);
    ASSERT_FALSE(faces.empty()) << "Wine has TrueType families";
    for (size_t i = 0; i < faces.size(); ++i) {
        const std::u16string& f = faces[i];
        // Wine names a family once per character set: each face is listed once.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(faces[j], f) << "a face listed twice";
        EXPECT_FALSE(f.empty());
        EXPECT_NE(f[0], u'@');
        EXPECT_LE(f.size(), 31u);
    }

    HWND dialog = CreateHiddenDialog();
    ASSERT_NE(dialog, nullptr);
    HWND combo = Child(dialog, L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 2314);
    HWND list = Child(dialog, L"LISTBOX", 0, 2385);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(list, nullptr);
    ui::FontFaceTarget intoCombo;
    intoCombo.window = combo;
    intoCombo.combo = 1;
    ui::EnumScreenTrueTypeFaces(&intoCombo);
    ui::FontFaceTarget intoList;
    intoList.window = list;
    ui::EnumScreenTrueTypeFaces(&intoList);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), LRESULT(faces.size()));
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), LRESULT(faces.size()));
    // Each combo row carries the index it was added at (the combo box is
    // not sorted); no row of either list is a vertical face.
    for (LRESULT i = 0; i < LRESULT(faces.size()); ++i) {
        EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0), i);
        wchar_t text[64] = {};
        SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
        EXPECT_NE(text[0], L'@');
        // The lists alone (no vector to compare with) take each face once too.
        EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text)), i);
    }
    DestroyWindow(dialog);
}

TEST(FeatureLists, TheStampButtonsFollowTheRealStampList) {
    HWND dialog = CreateHiddenDialog();
    ASSERT_NE(dialog, nullptr);
    HWND stamps = Child(dialog, L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 2089);
    ASSERT_NE(stamps, nullptr);
    auto fill = [&](int rows) {
        SendMessageW(stamps, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < rows; ++i) SendMessageW(stamps, CB_ADDSTRING, 0, LPARAM(L"stamp"));
    };
    core::PrinterContext ctx{};
    std::vector<ControlDescriptor> controls(4);
    controls[0].controlId = 2406;
    controls[1].controlId = 2091;
    controls[2].controlId = 2092;
    controls[3].controlId = 2407;
    PageDescriptor page{};
    page.pageId = 1003;
    page.controls = controls.data();
    page.controlCount = uint16_t(controls.size());
    page.window = dialog;
    auto query = [&](ControlDescriptor& c) {
        c.state = 0;
        core::StateQuery q{&c, &page, 0};
        EXPECT_EQ(ui::StampModuleEvent(&ctx, 3, &q, nullptr), 1) << c.controlId;
        return q.decided ? int((c.state >> 2) & 3) : 0;
    };
    struct Case {
        int rows, selected;
        int deleteDisabled, newDisabled;
    } const cases[] = {
        {5, 4, 1, 0}, {5, -1, 1, 0}, {6, 4, 1, 0}, {6, 5, 0, 0}, {31, 30, 0, 0}, {32, 31, 0, 1}, {32, 0, 1, 1},
    };
    for (const Case& c : cases) {
        fill(c.rows);
        SendMessageW(stamps, CB_SETCURSEL, WPARAM(c.selected), 0);
        EXPECT_EQ(query(controls[0]), c.deleteDisabled) << c.rows << " rows, row " << c.selected;
        for (size_t i = 1; i < 4; ++i)
            EXPECT_EQ(query(controls[i]), c.newDisabled) << c.rows << " rows, button " << controls[i].controlId;
    }
    DestroyWindow(dialog);
}

}  // namespace

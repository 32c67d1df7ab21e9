// The stamps module: the rule state of the delete and new-stamp buttons, the
// dialogs of the stamp kinds, the display names of the stamp list, the font
// faces of the dialogs' font lists with their fallbacks, and the preview
// event. The windows themselves are tested under Wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/modules.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/features/font_faces.h"
#include "ui64/features/stamp_module.h"

using namespace core;

namespace {

// ---- pure rules

TEST(StampButtons, DeleteIsDisabledForTheFixedStampsAndNoSelection) {
    // Rows -1 (no selection) through 4 give 1 and rows from 5 up give 0, so both sides of the 4/5
    // boundary are checked, and 31 checks a row far past it.
    struct Case {
        int row;
        int disabled;
    } const cases[] = {{-1, 1}, {0, 1}, {4, 1}, {5, 0}, {31, 0}};
    for (const Case& c : cases) EXPECT_EQ(ui::StampDeleteDisabled(c.row), c.disabled) << "row " << c.row;
}

// The boundary sits between 31 rows (0, still allowed) and 32 rows (1, disabled); 0, 5 and 6 rows
// stay enabled and 40 stays disabled.
TEST(StampButtons, NewIsDisabledFromThirtyTwoRows) {
    struct Case {
        int rows;
        int disabled;
    } const cases[] = {{0, 0}, {5, 0}, {6, 0}, {31, 0}, {32, 1}, {40, 1}};
    for (const Case& c : cases) EXPECT_EQ(ui::StampNewDisabled(c.rows), c.disabled) << c.rows << " rows";
}

// Kinds 1 to 3 each map to four ids: the dialog page, the defaults button, the title string and
// the name control. Kinds 0 and 4 lie on either side of that range and give 0 for all four
// lookups.
TEST(StampKinds, EachKindHasItsDialogButtonTitleAndName) {
    struct Row {
        int kind;
        uint16_t dialog, defaults, title, name;
    } const rows[] = {
        {1, 1022, 2330, 5005, 2310},
        {2, 1023, 2347, 5006, 2339},
        {3, 1037, 2581, 5007, 2584},
        {0, 0, 0, 0, 0},
        {4, 0, 0, 0, 0},
    };
    // Each lookup is checked on its own, so a wrong id in one of the four tables is reported with
    // the kind it belongs to.
    for (const Row& r : rows) {
        EXPECT_EQ(ui::StampDialogOfKind(r.kind), r.dialog) << "kind " << r.kind;
        EXPECT_EQ(ui::StampDefaultsButtonOfKind(r.kind), r.defaults) << "kind " << r.kind;
        EXPECT_EQ(ui::StampTitleOfKind(r.kind), r.title) << "kind " << r.kind;
        EXPECT_EQ(ui::StampNameControlOfKind(r.kind), r.name) << "kind " << r.kind;
    }
}

// Traced: "Verdana" is found at row 2. "Gone" is missing, so the fallback "Arial" gives row 1.
// When both are missing, row 0 ("Times") is used. "arial" differs only in case, does not match,
// and falls through to row 0.
TEST(FontRows, TheWantedFaceThenTheFallbackThenTheFirstRow) {
    const std::vector<std::u16string> rows = {u"Times", u"Arial", u"Verdana"};
    struct Case {
        const char16_t* wanted;
        const char16_t* fallback;
        int row;
        const char16_t* chosen;
    } const cases[] = {
        {u"Verdana", u"Arial", 2, u"Verdana"},
        {u"Gone", u"Arial", 1, u"Arial"},
        {u"Gone", u"Also gone", 0, u"Times"},
        {u"arial", u"Nothing", 0, u"Times"},  // the text must be equal exactly
    };
    for (const Case& c : cases) {
        std::u16string chosen;
        EXPECT_EQ(ui::ChooseFontRow(rows, c.wanted, c.fallback, &chosen), c.row);
        EXPECT_EQ(chosen, c.chosen);
    }
    // With an empty list no row can be chosen, so the result is -1 and the out parameter keeps its
    // earlier text.
    std::u16string chosen = u"kept";
    EXPECT_EQ(ui::ChooseFontRow({}, u"Arial", u"Arial", &chosen), -1);
    EXPECT_EQ(chosen, u"kept");
}

// ---- with a context

constexpr const char* kModel =
    "*FileVersion: 7.94\n"
    "*UIResDLLName: \"Dalvex64.dll\"\n";

// The model is loaded only after the base fixture's SetUp has succeeded, so a fatal failure there
// stops the test before UseModel runs.
class StampsUiTest : public enginetest::EngineModelTest {
protected:
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(kModel);
    }
    // Each name becomes a value under the machine's Fonts key. The next test expects the
    // enumeration to see those value names.
    void InstallFonts(std::initializer_list<const char16_t*> names) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The data is u"f" with its terminator, two UTF-16 units, hence 4 bytes; only the value
        // names matter to these tests.
        for (const char16_t* name : names) RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(u"f"), 4);
        RegCloseKey(key);
    }
    // Reads the setting's text into a zeroed 600-unit buffer, so an unset text comes back as the
    // empty string.
    std::u16string Text(uint16_t id) {
        WCHAR buffer[600] = {};
        GetSettingText(ctx_, D(id), buffer);
        return std::u16string(reinterpret_cast<const char16_t*>(buffer));
    }
    void SetText(uint16_t id, const char16_t* text) { SetSettingText(ctx_, D(id), reinterpret_cast<const WCHAR*>(text)); }
};

// Of the five entries, "@MS Gothic" is dropped as a vertical face and "Courier 10,12,15" is
// dropped for lacking the TrueType suffix. The remaining three keep their registry order with the
// " (TrueType)" suffix cut off, and the 31-character face comes through whole.
TEST_F(StampsUiTest, TheScreenFacesAreTheTrueTypeOnesWithoutVerticalFaces) {
    InstallFonts({u"Arial (TrueType)", u"@MS Gothic (TrueType)", u"Courier 10,12,15",
                  u"A face of exactly thirty-one ch (TrueType)", u"Verdana (TrueType)"});
    std::vector<std::u16string> faces;
    ui::FontFaceTarget target;
    target.faces = &faces;
    ui::EnumScreenTrueTypeFaces(&target);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0], u"Arial");
    EXPECT_EQ(faces[1], u"A face of exactly thirty-one ch");
    EXPECT_EQ(faces[1].size(), 31u);
    EXPECT_EQ(faces[2], u"Verdana");
}

// A window system that names a family once per character set: the face is
// listed once, where it came first.
TEST_F(StampsUiTest, AFamilyEnumeratedAgainIsListedOnce) {
    std::vector<std::u16string> faces;
    ui::FontFaceTarget target;
    target.faces = &faces;
    // The LOGFONTW is zeroed and the copy stops at LF_FACESIZE - 1, so the face name always keeps
    // a terminator. A result of 1 from the callback means the enumeration goes on.
    auto enumerate = [&](const char16_t* face, BYTE charSet) {
        LOGFONTW font{};
        font.lfCharSet = charSet;
        for (size_t i = 0; face[i] && i + 1 < LF_FACESIZE; ++i) font.lfFaceName[i] = WCHAR(face[i]);
        EXPECT_EQ(ui::FontEnumProc(&font, nullptr, TRUETYPE_FONTTYPE, LPARAM(&target)), 1);
    };
    enumerate(u"Arial", ANSI_CHARSET);
    enumerate(u"Verdana", ANSI_CHARSET);
    enumerate(u"Arial", GREEK_CHARSET);
    enumerate(u"Arial", RUSSIAN_CHARSET);
    enumerate(u"Verdana", EASTEUROPE_CHARSET);
    // Arial arrives three times and Verdana twice, in interleaved order, yet each is listed once,
    // at the place where it first came.
    EXPECT_EQ(faces, (std::vector<std::u16string>{u"Arial", u"Verdana"}));
}

// ChooseFontFace returns the row it picked and also writes that row's face back into the setting,
// so a missing face is replaced in the settings and not only in the list.
TEST_F(StampsUiTest, AMissingFaceFallsBackAndTheSettingIsRewritten) {
    const std::vector<std::u16string> rows = {u"Times", u"Arial", u"Verdana"};
    SetText(sid::wdmWmFontName, u"Verdana");
    EXPECT_EQ(ui::ChooseFontFace(ctx_, rows, sid::wdmWmFontName), 2);
    EXPECT_EQ(Text(sid::wdmWmFontName), u"Verdana");
    // No longer installed: the default face of an English library.
    SetText(sid::wdmWmFontName, u"Gone");
    EXPECT_EQ(ui::ChooseFontFace(ctx_, rows, sid::wdmWmFontName), 1);
    EXPECT_EQ(Text(sid::wdmWmFontName), u"Arial");
    // Without the default face: the first face.
    SetText(sid::rdmHFFontName, u"Gone");
    // With "Arial" absent from these rows, the first row "Times" wins and becomes the stored face
    // of rdmHFFontName.
    EXPECT_EQ(ui::ChooseFontFace(ctx_, {u"Times", u"Verdana"}, sid::rdmHFFontName), 0);
    EXPECT_EQ(Text(sid::rdmHFFontName), u"Times");
}

// With both locks off, every button gives "Arial". With only defaultsLock set, 2357 and 2973 give
// the faces stored in their settings while 2330 stays "Arial". With only headerFooterLock set,
// only 2357 follows its stored face.
TEST_F(StampsUiTest, LocksKeepTheFacesOfTheDefaultsButtons) {
    SetText(sid::rdmHFFontName, u"Header face");
    SetText(sid::rdmCopyProtectFontName, u"Pattern face");
    struct Case {
        int defaultsLock, headerFooterLock;
        uint16_t button;
        const char16_t* face;
    } const cases[] = {
        {0, 0, 2330, u"Arial"},        {0, 0, 2357, u"Arial"},        {0, 0, 2973, u"Arial"},
        {1, 0, 2330, u"Arial"},        {1, 0, 2357, u"Header face"},  {1, 0, 2973, u"Pattern face"},
        {0, 1, 2357, u"Header face"},  {0, 1, 2973, u"Arial"},        {0, 1, 2330, u"Arial"},
    };
    for (const Case& c : cases) {
        // Both locks are written in every case, so no lock value carries over from the previous
        // case.
        Set(10418, c.defaultsLock);
        Set(10427, c.headerFooterLock);
        EXPECT_EQ(ui::DefaultsFontFace(ctx_, c.button), c.face)
            << c.button << " locks " << c.defaultsLock << c.headerFooterLock;
    }
}

// Controls 0 to 3 are answered by the module (return 1). Only control 2406 gets a decision; the
// other three are left undecided with their state untouched. Control 2090 is not handled at all,
// for either event 3 or event 4.
TEST_F(StampsUiTest, TheDeleteAndNewButtonsAnswerTheRuleStateQuery) {
    // No list window: no selection and no rows.
    std::vector<ControlDescriptor> controls = {enginetest::Control(2406), enginetest::Control(2091),
                                               enginetest::Control(2092), enginetest::Control(2407),
                                               enginetest::Control(2090)};
    PageDescriptor page = enginetest::Page(pid::kEdit, controls);
    // A query starts with decided 0; the module sets it when it fixes the control's state itself.
    StateQuery del{&controls[0], &page, 0};
    EXPECT_EQ(ui::StampModuleEvent(ctx_, 3, &del, nullptr), 1);
    EXPECT_EQ(del.decided, 1u);
    // Bits 2 and 3 of the state hold the decided value. 1 here agrees with
    // StampDeleteDisabled(-1), since no list window means no selection.
    EXPECT_EQ((controls[0].state >> 2) & 3, 1);
    for (size_t i = 1; i <= 3; ++i) {
        StateQuery q{&controls[i], &page, 0};
        EXPECT_EQ(ui::StampModuleEvent(ctx_, 3, &q, nullptr), 1) << controls[i].controlId;
        EXPECT_EQ(q.decided, 0u) << "left to the rule node";
        EXPECT_EQ(controls[i].state, 0);
    }
    // The edit button is not the module's to decide.
    StateQuery edit{&controls[4], &page, 0};
    EXPECT_EQ(ui::StampModuleEvent(ctx_, 3, &edit, nullptr), 0);
    EXPECT_EQ(ui::StampModuleEvent(ctx_, 4, &edit, nullptr), 0);
}

// For three page ids that are not stamp pages, WM_INITDIALOG is passed over with 0.
TEST_F(StampsUiTest, OnlyItsOwnPages) {
    std::vector<ControlDescriptor> none;
    for (uint16_t id : {pid::kBasic, pid::kPrintQuality, pid::kDialogFreeSize}) {
        PageDescriptor page = enginetest::Page(id, none);
        EXPECT_EQ(ui::StampModuleMessage(ctx_, &page, nullptr, WM_INITDIALOG, 0, 0, nullptr), 0) << id;
    }
}

// The page ids are the dialogs StampDialogOfKind gives for kinds 1 to 3. Every case raises the
// same 5005 with the request bit, yet the kind stored follows the page, so the kind is taken from
// the dialog and not from the flag's low part.
TEST_F(StampsUiTest, AStampDialogTakesItsKindAndConsumesTheRequests) {
    std::vector<ControlDescriptor> none;
    struct Case {
        uint16_t page;
        uint32_t kind;
    } const cases[] = {{1022, 1}, {1023, 2}, {1037, 3}};
    for (const Case& c : cases) {
        PageDescriptor page = enginetest::Page(c.page, none);
        // The request is raised again in each case because the previous WM_INITDIALOG consumed it.
        RaiseChangeFlags(ctx_, ui::kRequestEditStamp | 5005);
        EXPECT_EQ(ui::StampModuleMessage(ctx_, &page, nullptr, WM_INITDIALOG, 0, 0, nullptr), 0);
        EXPECT_EQ(uint32_t(GetSettingOptionValue(ctx_, sid::rdmWmKind)), c.kind) << c.page;
        EXPECT_EQ(GetChangeFlags(ctx_) & ui::kRequestEditStamp, 0u) << "consumed";
    }
}

// Control 2310, the name control of kind 1, is bound to wdmWmCharName, and 2312 to wdmWmChar.
// After a new-stamp request, initialising the dialog empties both texts and clears the request
// bit.
TEST_F(StampsUiTest, ANewStampRequestEmptiesTheNamesAndTexts) {
    std::vector<ControlDescriptor> controls = {enginetest::Control(2310, nullptr, D(sid::wdmWmCharName)),
                                               enginetest::Control(2312, nullptr, D(sid::wdmWmChar))};
    std::vector<PageDescriptor> pages = {enginetest::Page(pid::kDialogStampChar, controls)};
    UsePages(pages);
    SetText(sid::wdmWmCharName, u"Old name");
    SetText(sid::wdmWmChar, u"Old text");
    RaiseChangeFlags(ctx_, ui::kRequestNewStamp | 2330);
    ui::StampModuleMessage(ctx_, &pages[0], nullptr, WM_INITDIALOG, 0, 0, nullptr);
    EXPECT_EQ(Text(sid::wdmWmCharName), u"");
    EXPECT_EQ(Text(sid::wdmWmChar), u"");
    EXPECT_EQ(GetChangeFlags(ctx_) & ui::kRequestNewStamp, 0u);
}

}  // namespace

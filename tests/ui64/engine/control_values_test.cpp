// Setting values at the controls and their display texts, against a small
// model (the TrueType radio list, a duplex switch, a margin length with the
// display unit as its unit text, a copy count without unit, a media list, the
// user name text) and the fixtures' resource library (96 "None", 261-263 the
// TrueType modes, 370 "On", 371 "Off", 153/154 the unit names).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/settings/setting_ids.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/engine_state.h"

using namespace core;
using enginetest::Control;
using enginetest::Page;

namespace {

// The model text UseModel loads in SetUp. Each OpenUI/CloseUI block declares one feature the tests
// read: a three-option PickOne radio list whose default is the best mode, a media PickOne listing
// two string IDs, a Boolean duplex that defaults to False, a Numeric margin whose NumericValue
// names 153 as its unit text, a Numeric copy count with no unit id, and a 128-wide MultiByte
// string.
constexpr const char* kModel =
    "*FileVersion: 7.94\n"
    "*UIResDLLName: \"Dalvex64.dll\"\n"
    "*OpenUI *ZKT_RADIOLIST_8: PickOne\n"
    "*ZKT_RADIOLIST_8 IDC_USER_TTF_RADIO_BEST: \"\"\n"
    "*ZKT_RADIOLIST_8 IDC_USER_TTF_RADIO_BITMAP: \"\"\n"
    "*ZKT_RADIOLIST_8 IDC_USER_TTF_RADIO_TABLE: \"\"\n"
    "*DefaultZKT_RADIOLIST_8: IDC_USER_TTF_RADIO_BEST\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_PRESET_CHOICE_MEDIATYPE: PickOne\n"
    "*ZKT_IDC_PRESET_CHOICE_MEDIATYPE: IDList { IDS_MEDIATYPE_NORMAL IDS_MEDIATYPE_RECYCLED }\n"
    "*DefaultZKT_IDC_PRESET_CHOICE_MEDIATYPE: IDS_MEDIATYPE_NORMAL\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_EDIT_CHOICE_DUPLEX: Boolean\n"
    "*DefaultZKT_IDC_EDIT_CHOICE_DUPLEX: False\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_MARGIN_EDIT_MARGIN: Numeric\n"
    "*NumericValue: 153 \"4 0 -2000 2000 10 1\"\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_PRESET_EDIT_COPIES: Numeric\n"
    "*NumericValue: \"3 1 1 999 1 1\"\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_AUTHENTICATION_EDIT_USER: String\n"
    "*StringValue: 128 MultiByte\n"
    "*CloseUI\n";

// Model symbols of the fixture's features and of settings without one.
constexpr uint16_t kSymTrueType = 1160;  // ZKT_RADIOLIST_8, rdmTTFont
constexpr uint16_t kSymMedia = 581;      // ZKT_IDC_PRESET_CHOICE_MEDIATYPE, rdmMediaType
constexpr uint16_t kSymDuplex = 706;     // ZKT_IDC_EDIT_CHOICE_DUPLEX, rdmFuncSelectDuplex
constexpr uint16_t kSymMargin = 1276;    // ZKT_IDC_MARGIN_EDIT_MARGIN, rdmShiftMarginX
constexpr uint16_t kSymCopies = 599;     // ZKT_IDC_PRESET_EDIT_COPIES, dmCopies
constexpr uint16_t kSymUser = 1762;      // ZKT_IDC_AUTHENTICATION_EDIT_USER, wdmAuthenticationUserName
// No OpenUI block in kModel declares this feature, so in SettingsWithoutFeature its text is the
// bare stored number.
constexpr uint16_t kSymScale = 592;      // ZKT_IDC_PRESET_EDIT_SCALE, rdmScaleH: no feature in the model
constexpr uint16_t kSymStampKind = 55;   // ZKT_StampKind, rdmWmKind
constexpr uint16_t kSymStampId = 711;    // ZKT_IDC_EDIT_CHOICE_STAMP_TYPE, rdmWmID
// No setting matches this symbol. GetSettingOptionValueBySymbol gives 0 and a null descriptor for
// it, and its formatted text is "0".
constexpr uint16_t kSymNone = 9999;      // no setting

// Loads kModel into the engine fixture and pins the display unit to metric and the language to a
// decimal point. Every text test therefore starts from the same format and changes only what it
// sets.
class ControlValuesTest : public enginetest::EngineModelTest {
protected:
    // Each step returns early on a fatal failure, because UseModel and the library check both need
    // the context the base SetUp builds.
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(kModel);
        if (HasFatalFailure()) return;
        // The None, On, Off, TrueType mode and unit name strings are all loaded from this library.
        // Without it, every text assertion would fail for an unrelated reason.
        ASSERT_NE(ctx_->resourceModule, nullptr) << "the fixtures' resource library";
        Set(sid::rdmDspUnit, 0);     // metric
        Set(sid::rdmLanguageID, 0);  // a decimal point
    }
    // Formats into a buffer one wider than size, prefilled with the marker 0x7777. The extra slot
    // must still hold the marker afterwards, which shows FormatSettingValueText writes at most
    // size characters including the terminator; size 8 yields seven visible characters.
    std::u16string Text(uint16_t symbol, int size = 64) {
        std::vector<WCHAR> buffer(size_t(size) + 1, WCHAR(0x7777));
        ui::FormatSettingValueText(ctx_, symbol, buffer.data(), size);
        EXPECT_EQ(buffer[size_t(size)], WCHAR(0x7777)) << "written beyond the size";
        return std::u16string(reinterpret_cast<const char16_t*>(buffer.data()));
    }
    void SetText(uint16_t id, const WCHAR* text) { SetSettingText(ctx_, D(id), text); }
};

// Views a null-terminated WCHAR string as a u16string so it can be compared with the u"" literals.
std::u16string W(const WCHAR* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

// ---- values by control and symbol

TEST_F(ControlValuesTest, ControlValueReadsAndWritesTheOptionValue) {
    // Option values are control ids here: setting option 2285 stores 2 and writing 2286 stores 3,
    // while GetControlValue reports the control id, not the stored number. Control 2400 has no
    // setting, so reading it gives 0 and writing it returns 0.
    ControlDescriptor radio = Control(2284, nullptr, D(sid::rdmTTFont));
    ControlDescriptor unbound = Control(2400);
    ASSERT_EQ(SetSettingOptionValue(ctx_, sid::rdmTTFont, 2285), 1);
    EXPECT_EQ(ui::GetControlValue(ctx_, &radio), 2285u);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, sid::rdmTTFont)), 2u) << "the stored value of option 2285";
    EXPECT_EQ(ui::SetControlValue(ctx_, &radio, 2286), 1);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, sid::rdmTTFont)), 3u);
    EXPECT_EQ(ui::GetControlValue(ctx_, &radio), 2286u);
    EXPECT_EQ(ui::GetControlValue(ctx_, &unbound), 0u);
    EXPECT_EQ(ui::SetControlValue(ctx_, &unbound, 5), 0);

    // The by-symbol lookup can report the descriptor it used. For an unknown symbol it returns 0
    // and resets the out pointer to null, so d does not keep the descriptor from the earlier call.
    SettingDescriptor* d = nullptr;
    EXPECT_EQ(ui::GetSettingOptionValueBySymbol(ctx_, kSymTrueType, &d), 2286u);
    EXPECT_EQ(d, D(sid::rdmTTFont));
    // The descriptor out-argument may be omitted.
    EXPECT_EQ(ui::GetSettingOptionValueBySymbol(ctx_, kSymTrueType), 2286u);
    EXPECT_EQ(ui::GetSettingOptionValueBySymbol(ctx_, kSymNone, &d), 0u);
    EXPECT_EQ(d, nullptr);
}

// Control 3001 lies only on the second page, so SetControlText and GetControlText must search
// every page, not just the first.
TEST_F(ControlValuesTest, ControlTextOfAnyPage) {
    std::vector<ControlDescriptor> first = {Control(2388)};
    std::vector<ControlDescriptor> second = {Control(3001, nullptr, D(sid::wdmAuthenticationUserName))};
    std::vector<PageDescriptor> pages = {Page(1001, first), Page(1039, second)};
    UsePages(pages);
    ui::SetControlText(ctx_, 3001, TEXT("alice"));
    WCHAR buffer[200];
    EXPECT_NE(ui::GetControlText(ctx_, 3001, buffer), nullptr);
    EXPECT_EQ(W(buffer), u"alice");
    // The capacity of 3 counts the terminator, leaving two characters.
    EXPECT_NE(ui::GetControlText(ctx_, 3001, buffer, 3), nullptr);
    EXPECT_EQ(W(buffer), u"al") << "cut to the capacity";

    // A missing control, or one without a setting: an empty text and 0;
    // writing to it changes nothing.
    lstrcpyW(buffer, TEXT("old"));
    // Both failing reads return null and also clear the first character, so a caller is never left
    // with the old text.
    EXPECT_EQ(ui::GetControlText(ctx_, 4999, buffer), nullptr);
    EXPECT_EQ(buffer[0], 0);
    lstrcpyW(buffer, TEXT("old"));
    EXPECT_EQ(ui::GetControlText(ctx_, 2388, buffer, 10), nullptr);
    EXPECT_EQ(buffer[0], 0);
    ui::SetControlText(ctx_, 4999, TEXT("bob"));
    ui::SetControlText(ctx_, 2388, TEXT("bob"));
    // Neither failed write reached the bound user name setting.
    ui::GetControlText(ctx_, 3001, buffer);
    EXPECT_EQ(W(buffer), u"alice");
}

// ---- display texts

TEST_F(ControlValuesTest, RemapPairs) {
    // The remap table ends at its first entry whose value is 0. Fifty-seven entries come before
    // that sentinel, and the sentinel's stringId is 0 as well.
    const DisplayRemapPair* t = GetDisplayRemapTable();
    int n = 0;
    while (t[n].value) ++n;
    EXPECT_EQ(n, 57);
    EXPECT_EQ(t[57].stringId, 0);
    // Each pair is a value and the string id it displays as. Several values can share one string
    // (2669 and 2672 both give 92). Values not in the table come back unchanged, including 0, 2000
    // and 2284 with bit 16 added.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {2284, 261},   {2286, 263},   {2431, 1012},  {2745, 1132}, {2122, 60401}, {2481, 491},
        {2132, 60405}, {2565, 60405}, {2669, 92},    {2672, 92},   {2185, 13476}, {2001, 13376},
        {3228, 13652}, {2000, 2000},  {261, 261},    {0, 0},       {65536 + 2284, 65536 + 2284},
    };
    for (const auto& [value, id] : cases) EXPECT_EQ(ui::RemapDisplayValue(value), id) << value;
}

// Radio options are remapped to the strings 261 to 263 before lookup. An option the library has no
// string for falls back to its number followed by "is not string-ID".
TEST_F(ControlValuesTest, PickListTexts) {
    struct Case {
        uint16_t setting;
        uint32_t option;
        uint16_t symbol;
        const char16_t* text;
    } cases[] = {
        {sid::rdmTTFont, 2284, kSymTrueType, u"Automatic"},         // remapped to 261
        {sid::rdmTTFont, 2285, kSymTrueType, u"Download as Bitmap"}, // 262
        {sid::rdmMediaType, 10, kSymMedia, u"Plain Paper"},
        {sid::rdmMediaType, 13012, kSymMedia, u"13012 is not string-ID"},  // no string 13012
        {sid::rdmMediaType, 13013, kSymMedia, u"13013 is not string-ID"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetSettingOptionValue(ctx_, c.setting, c.option), 1);
        EXPECT_EQ(Text(c.symbol), c.text) << c.option;
    }
    SetSettingOptionValue(ctx_, sid::rdmMediaType, 13012);
    // Size 8 leaves room for seven characters and the terminator.
    EXPECT_EQ(Text(kSymMedia, 8), u"13012 i") << "cut to the buffer";
}

// A Boolean's 1 and 0 display as the library's On and Off strings.
TEST_F(ControlValuesTest, BooleanTexts) {
    Set(sid::rdmFuncSelectDuplex, 1);
    EXPECT_EQ(Text(kSymDuplex), u"On");
    Set(sid::rdmFuncSelectDuplex, 0);
    EXPECT_EQ(Text(kSymDuplex), u"Off");
}

// With kSettingLengthInUserUnit the stored dots are shown as a length in the display unit, with
// one decimal in millimetres and two in inches. Adding kSettingSignedLength keeps the sign;
// without it the magnitude is shown. With neither flag the raw number is shown, still followed by
// the unit text.
TEST_F(ControlValuesTest, NumericTexts) {
    constexpr uint64_t kLength = ui::kSettingLengthInUserUnit;
    constexpr uint64_t kSigned = ui::kSettingLengthInUserUnit | ui::kSettingSignedLength;
    // Dots and their display lengths, worked out by hand: 70 dots are 1.48 mm
    // (15 tenths: the smallest length whose dots reach 70), 23 dots 0.49 mm
    // (5 tenths), 1224 dots 1.02 inch (102 hundredths).
    struct Case {
        const char* what;
        int32_t dots;
        uint64_t flags;
        // inch is written to rdmDspUnit. comma selects rdmLanguageID 2, whose texts use a decimal
        // comma, instead of 0.
        int inch, comma;
        const char16_t* text;
    } cases[] = {
        {"metric length", 70, kLength, 0, 0, u"1.5mm"},
        {"signed metric length", -70, kSigned, 0, 0, u"-1.5mm"},
        {"signed below one", -23, kSigned, 0, 0, u"-0.5mm"},
        {"signed, positive", 23, kSigned, 0, 0, u"0.5mm"},
        {"unsigned length shows the magnitude", -70, kLength, 0, 0, u"1.5mm"},
        {"inch length, two decimals", 1224, kLength, 1, 0, u"1.02inch"},
        {"signed inch length", -1224, kSigned, 1, 0, u"-1.02inch"},
        {"decimal comma", 70, kLength, 0, 1, u"1,5mm"},
        {"signed decimal comma", -23, kSigned, 0, 1, u"-0,5mm"},
        {"no length flag: the number", 70, 0, 0, 0, u"70mm"},
        {"no length flag, negative", -70, 0, 1, 1, u"-70inch"},
    };
    for (const Case& c : cases) {
        Set(sid::rdmDspUnit, c.inch);
        Set(sid::rdmLanguageID, c.comma ? 2 : 0);
        Set(sid::rdmShiftMarginX, c.dots);
        // The formatter reads the length flags from the descriptor's notifyBits, so each case
        // overwrites them before formatting.
        D(sid::rdmShiftMarginX)->notifyBits = c.flags;
        EXPECT_EQ(Text(kSymMargin), c.text) << c.what;
    }
    // The unit is appended within the room left.
    Set(sid::rdmDspUnit, 0);
    Set(sid::rdmLanguageID, 0);
    Set(sid::rdmShiftMarginX, 70);
    D(sid::rdmShiftMarginX)->notifyBits = kLength;
    // At size 5 there are four visible characters: "1.5" takes three and only the unit's first
    // letter fits. At size 4 no unit letter fits, and at size 2 the number itself is cut to "1".
    EXPECT_EQ(Text(kSymMargin, 5), u"1.5m");
    EXPECT_EQ(Text(kSymMargin, 4), u"1.5");
    EXPECT_EQ(Text(kSymMargin, 2), u"1");
    // A feature without unit text.
    Set(sid::dmCopies, 3);
    EXPECT_EQ(Text(kSymCopies), u"3");
}

// The text is copied as it stands, with no format processing of its percent signs, and size 4 cuts
// it to three characters.
TEST_F(ControlValuesTest, StringTexts) {
    SetText(sid::wdmAuthenticationUserName, TEXT("50% of %s"));
    EXPECT_EQ(Text(kSymUser), u"50% of %s");
    EXPECT_EQ(Text(kSymUser, 4), u"50%");
}

// A setting without a feature in the model shows its plain stored number. A symbol matching no
// setting shows 0.
TEST_F(ControlValuesTest, SettingsWithoutFeature) {
    Set(sid::rdmScaleH, 150);
    EXPECT_EQ(Text(kSymScale), u"150");
    EXPECT_EQ(Text(kSymNone), u"0");
    struct Case {
        int32_t kind;
        const WCHAR* text;
    } kinds[] = {
        {1, TEXT("文字ｽﾀﾝﾌﾟ")}, {2, TEXT("ｲﾒｰｼﾞｽﾀﾝﾌﾟ")}, {3, TEXT("合成")}, {0, TEXT("None")}, {4, TEXT("None")},
    };
    // The stamp kind has its own strings for 1 to 3. Both 0 and the unlisted 4 show None.
    for (const Case& c : kinds) {
        Set(sid::rdmWmKind, c.kind);
        EXPECT_EQ(Text(kSymStampKind), W(c.text)) << c.kind;
    }
}

// For stamp kinds 1 to 3, the text is the current text of the name edit on that kind's page
// (controls 2310, 2339 and 2584 on pages 4010 to 4012), found through the page table. Any other
// kind shows None.
TEST_F(ControlValuesTest, StampIdShowsTheNameOfItsKindsDialog) {
    // The name edits of the three stamp dialogs on their pages, bound to
    // three text settings.
    std::vector<ControlDescriptor> text = {Control(2310, nullptr, D(sid::wdmAuthenticationUserName))};
    std::vector<ControlDescriptor> image = {Control(2339, nullptr, D(sid::wdmAuthenticationPassword))};
    std::vector<ControlDescriptor> both = {Control(2584, nullptr, D(sid::wdmAuthenticationNetworkKey))};
    std::vector<PageDescriptor> pages = {Page(4010, text), Page(4011, image), Page(4012, both)};
    UsePages(pages);
    SetText(sid::wdmAuthenticationUserName, TEXT("Draft %d"));
    SetText(sid::wdmAuthenticationPassword, TEXT("Logo"));
    SetText(sid::wdmAuthenticationNetworkKey, TEXT("Mixed"));
    const std::pair<int32_t, const char16_t*> cases[] = {
        {1, u"Draft %d"}, {2, u"Logo"}, {3, u"Mixed"}, {0, u"None"}, {7, u"None"},
    };
    for (const auto& [kind, name] : cases) {
        Set(sid::rdmWmKind, kind);
        EXPECT_EQ(Text(kSymStampId), name) << kind;
    }
    Set(sid::rdmWmKind, 1);
    // Size 4 cuts the kind-1 name to three characters.
    EXPECT_EQ(Text(kSymStampId, 4), u"Dra");
    std::vector<PageDescriptor> noStampPages;
    // With an empty page table no name edit is found, so kind 1 now gives an empty text rather
    // than None.
    UsePages(noStampPages);
    EXPECT_EQ(Text(kSymStampId), u"") << "no name edit on any page";
}

// ---- the value tests

TEST_F(ControlValuesTest, UserInfoPresence) {
    struct Case {
        int mode, secure;
        const WCHAR *user, *password, *key;
        uint32_t mask, bits;
    } cases[] = {
        {0, 1, TEXT("u"), TEXT("p"), TEXT("k"), 7, 0},
        {1, 1, TEXT("u"), TEXT("p"), TEXT("k"), 7, 7},
        {1, 0, TEXT("u"), TEXT("p"), TEXT("k"), 7, 3},
        {1, 1, TEXT(""), TEXT("p"), TEXT("k"), 7, 6},
        {1, 1, TEXT("u"), TEXT(""), TEXT(""), 7, 1},
        {1, 1, TEXT("u"), TEXT("p"), TEXT("k"), 5, 5},
        {1, 1, TEXT("u"), TEXT("p"), TEXT("k"), 0, 0},
    };
    for (const Case& c : cases) {
        Set(sid::rdmPrnFuncAuthenticationMode, c.mode);
        Set(sid::rdmPrnFuncAuthenticationSecureMode, c.secure);
        SetText(sid::wdmAuthenticationUserName, c.user);
        SetText(sid::wdmAuthenticationPassword, c.password);
        SetText(sid::wdmAuthenticationNetworkKey, c.key);
        EXPECT_EQ(ui::GetUserInfoPresence(ctx_, c.mask), c.bits) << c.mode << c.secure << " mask " << c.mask;
    }
}

// In these cases IsMetricUserPaper is 1 for a metric display unit with paper size 256. It is 0
// once the unit is inch or the paper size is 9.
TEST_F(ControlValuesTest, LockInfoAndMetricUserPaper) {
    struct Case {
        int inch;
        int32_t paper;
        int result;
    } cases[] = {{0, 256, 1}, {1, 256, 0}, {0, 9, 0}};
    for (const Case& c : cases) {
        Set(sid::rdmDspUnit, c.inch);
        Set(sid::dmPaperSize, c.paper);
        EXPECT_EQ(ui::IsMetricUserPaper(ctx_), c.result) << c.inch << " " << c.paper;
    }
}

}  // namespace

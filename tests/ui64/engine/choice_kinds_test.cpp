// The window-free parts of the choice kinds: their lookup tables, the typed
// extra records, the safe formatting of label texts and the tree's lines.
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "common/context/context.h"
#include "common/settings/setting_table.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/engine_state.h"

namespace {

using core::ControlDescriptor;

// Copies a NUL-terminated wide string into a u16string, so output of WCHAR type can be compared
// with expected text; a null pointer gives an empty string.
std::u16string Text(const WCHAR* s) {
    std::u16string out;
    for (; s && *s; ++s) out.push_back(char16_t(*s));
    return out;
}

// Widens each byte through unsigned char, so a byte above 0x7F becomes U+0080..U+00FF instead of a
// sign-extended value.
std::u16string Wide(const char* s) {
    std::u16string out;
    for (; *s; ++s) out.push_back(char16_t(static_cast<unsigned char>(*s)));
    return out;
}

// The picture table ends at the first row whose item value is 0; the test expects exactly four
// rows before it, all for control 2937.
TEST(ChoiceTables, ItemPicturesOfThePrinterPictureControl) {
    struct Row {
        uint16_t control, value, picture, disabled, hint;
    };
    const Row expected[] = {{2937, 13137, 7447, 7451, 0},
                            {2937, 13138, 7446, 7450, 0},
                            {2937, 13139, 7445, 7449, 0},
                            {2937, 13140, 7448, 7452, 0}};
    int n = 0;
    for (const ui::ItemPictureRow* row = ui::kItemPictureRows; row->itemValue != 0; ++row, ++n) {
        // Checked before indexing expected, so a longer table or a missing end row fails here
        // instead of reading past the four expected rows.
        ASSERT_LT(n, 4);
        EXPECT_EQ(row->controlId, expected[n].control);
        EXPECT_EQ(row->itemValue, expected[n].value);
        EXPECT_EQ(row->pictureId, expected[n].picture);
        EXPECT_EQ(row->disabledPictureId, expected[n].disabled);
        EXPECT_EQ(row->hintId, expected[n].hint);
    }
    EXPECT_EQ(n, 4);
}

// The caption table ends at the first row with control id 0; the first fifteen rows carry 0xFFFF
// as their caption, the last nine a real caption id.
TEST(ChoiceTables, ButtonCaptionsAllTwentyFourRows) {
    struct Row {
        uint16_t control, caption;
    };
    const Row expected[] = {{2037, 0xFFFF}, {2038, 0xFFFF}, {2079, 0xFFFF}, {2080, 0xFFFF}, {2096, 0xFFFF},
                            {2097, 0xFFFF}, {2114, 0xFFFF}, {2115, 0xFFFF}, {2714, 0xFFFF}, {2715, 0xFFFF},
                            {2002, 0xFFFF}, {2922, 0xFFFF}, {2923, 0xFFFF}, {3114, 0xFFFF}, {3115, 0xFFFF},
                            {2003, 13187},  {2140, 13191},  {2143, 13189},  {2144, 13190},  {2502, 13192},
                            {2503, 13193},  {2792, 13194},  {2802, 13195},  {2803, 13196}};
    int n = 0;
    for (const ui::ButtonCaptionRow* row = ui::kButtonCaptionRows; row->controlId != 0; ++row, ++n) {
        ASSERT_LT(n, 24);
        EXPECT_EQ(row->controlId, expected[n].control) << "row " << n;
        EXPECT_EQ(row->captionId, expected[n].caption) << "row " << n;
    }
    EXPECT_EQ(n, 24);
}

// The lookup matches both control id and item value: item 13139 on control 2937 gives picture
// 7445, and with state bit 2 set it gives the disabled picture 7449 from the same row; an unknown
// item, another control or a null control all give 0.
TEST(ChoiceTables, PictureAndHintLookups) {
    ControlDescriptor control{};
    control.controlId = 2937;
    EXPECT_EQ(ui::GetItemPictureId(&control, 13139), 7445);
    EXPECT_EQ(ui::GetItemPictureId(&control, 13141), 0);
    control.state = 1 << 2;  // disabled by a rule
    EXPECT_EQ(ui::GetItemPictureId(&control, 13139), 7449);
    EXPECT_EQ(ui::GetItemHintId(&control, 13139), 0);
    control.controlId = 2938;
    EXPECT_EQ(ui::GetItemPictureId(&control, 13139), 0);
    EXPECT_EQ(ui::GetItemPictureId(nullptr, 13139), 0);
}

// LoadButtonCaptionId stores its result in the engine state reached through
// ctx.workArea->moduleState, so the test builds that chain by hand and reads
// engine.buttonCaptionId after each call.
TEST(ChoiceTables, ButtonCaptionIdFollowsTheTable) {
    core::ContextWorkArea* work = new core::ContextWorkArea{};
    ui::EngineState engine{};
    work->moduleState = &engine;
    core::PrinterContext ctx{};
    ctx.workArea = work;
    ControlDescriptor control{};
    control.controlId = 2143;
    ui::LoadButtonCaptionId(&ctx, &control);
    EXPECT_EQ(engine.buttonCaptionId, 13189);
    control.controlId = 2002;
    ui::LoadButtonCaptionId(&ctx, &control);
    EXPECT_EQ(engine.buttonCaptionId, 0xFFFF);
    // A control with no row resets the id to 0, while a row holding 0xFFFF is copied as it stands.
    control.controlId = 2004;  // no row
    ui::LoadButtonCaptionId(&ctx, &control);
    EXPECT_EQ(engine.buttonCaptionId, 0);
    engine.buttonCaptionId = 13192;
    ui::ClearButtonCaptionId(&ctx);
    EXPECT_EQ(engine.buttonCaptionId, 0);
    delete work;
}

// Pins the byte offsets of the typed extra records, so a change in field order, field width or
// padding fails here.
TEST(ChoiceExtras, LayoutsOfTheTypedRecords) {
    EXPECT_EQ(offsetof(ui::ChoiceRefusalExtra, refuse), 4u);
    EXPECT_EQ(offsetof(ui::ChoiceRefusalExtra, pictureId), 8u);
    EXPECT_EQ(offsetof(ui::RepeatStepEntry, step), 16u);
    EXPECT_EQ(offsetof(ui::RepeatStepExtra, count), 2u);
    EXPECT_EQ(offsetof(ui::RepeatStepExtra, entries), 8u);
    EXPECT_EQ(offsetof(ui::TabSetExtra, tabCount), 2u);
    EXPECT_EQ(offsetof(ui::TabSetExtra, tabs), 8u);
    EXPECT_EQ(offsetof(ui::TabEntry, controlCount), 2u);
    EXPECT_EQ(offsetof(ui::TabEntry, controlIds), 8u);
    EXPECT_EQ(offsetof(ui::ButtonCaptionExtra, secondCaptionId), 4u);
    EXPECT_EQ(offsetof(ui::ButtonCaptionExtra, underline), 8u);
}

// The lookup returns extraData only when the record's leading tag (4 for the refusal record, 9 for
// the caption record, per their initializers) is the one for the type asked for; a null extraData
// or another record's tag gives null.
TEST(ChoiceExtras, RecordOnlyWhenTheTagMatches) {
    ui::ChoiceRefusalExtra refusal{4, 0, 1, 7001};
    ui::ButtonCaptionExtra caption{9, 13187, 13188, 0, 1};
    ControlDescriptor control{};
    EXPECT_EQ(ui::GetControlExtra<ui::ChoiceRefusalExtra>(&control), nullptr);
    control.extraData = &refusal;
    EXPECT_EQ(ui::GetControlExtra<ui::ChoiceRefusalExtra>(&control), &refusal);
    EXPECT_EQ(ui::GetControlExtra<ui::ButtonCaptionExtra>(&control), nullptr);
    control.extraData = &caption;
    EXPECT_EQ(ui::GetControlExtra<ui::ButtonCaptionExtra>(&control), &caption);
    EXPECT_EQ(ui::GetControlExtra<ui::TabSetExtra>(&control), nullptr);
}

// Label texts: only the first integer conversion takes the value; a text
// typed by a user can never act as a format.
TEST(ChoiceLabels, FormatOneValueTable) {
    struct Case {
        const char* format;
        uint32_t value;
        const char* expected;
    };
    // Traced cases: in "%d and %d" only the first %d takes 7 and the second is copied unchanged;
    // %s, %n, %p and %f are copied as plain text; %ld with 0xFFFFFFFF reads the value as signed
    // and prints -1, while %u prints 4294967295; in "%x/%X", 255 becomes ff and %X stays literal;
    // a lone trailing % is kept.
    const Case cases[] = {
        {"%d sheets", 25, "25 sheets"},
        {"Tray %d", 3, "Tray 3"},
        {"no conversion", 9, "no conversion"},
        {"100%%", 1, "100%"},
        {"%d%%", 50, "50%"},
        {"%d and %d", 7, "7 and %d"},
        {"%s:%d", 4, "%s:4"},
        {"%n%p%f", 4, "%n%p%f"},
        {"%ld", 0xFFFFFFFFu, "-1"},
        {"%u", 0xFFFFFFFFu, "4294967295"},
        {"%5d|", 42, "   42|"},
        {"%-4d|", 42, "42  |"},
        {"%03d", 7, "007"},
        {"%.3d", 5, "005"},
        {"%x/%X", 255, "ff/%X"},
        {"%c!", 'A', "A!"},
        {"trailing %", 1, "trailing %"},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        std::u16string format = Wide(c.format);
        WCHAR out[128];
        ui::FormatOneValue(out, 128, reinterpret_cast<const WCHAR*>(format.c_str()), c.value);
        EXPECT_EQ(Text(out), Wide(c.expected)) << c.format;
    }
    // A huge width is capped at 64 characters.
    std::u16string wide = Wide("%999999999d");
    WCHAR out[128];
    ui::FormatOneValue(out, 128, reinterpret_cast<const WCHAR*>(wide.c_str()), 1);
    // The 63 padding spaces plus the digit make exactly the 64-character cap.
    EXPECT_EQ(Text(out), std::u16string(63, u' ') + u"1");
}

// A buffer of 6 holds five characters and the terminator, so "1234 abcdefgh" is cut to "1234 ";
// size 1 leaves only the terminator, and a null format yields an empty string.
TEST(ChoiceLabels, FormatOneValueStaysInsideTheBuffer) {
    std::u16string format = Wide("%d abcdefgh");
    WCHAR out[6];
    ui::FormatOneValue(out, 6, reinterpret_cast<const WCHAR*>(format.c_str()), 1234);
    EXPECT_EQ(Text(out), Wide("1234 "));
    ui::FormatOneValue(out, 1, reinterpret_cast<const WCHAR*>(format.c_str()), 1234);
    EXPECT_EQ(out[0], 0);
    ui::FormatOneValue(out, 6, nullptr, 1);
    EXPECT_EQ(out[0], 0);
}

// The line is the symbol's name, a fullwidth colon (U+FF1A), then the bound setting's value; a
// symbol id with no table entry gives the text "none".
TEST(ChoiceTree, ControlLineNamesTheSymbolOrSaysNone) {
    core::PrinterContext ctx{};
    ControlDescriptor control{};
    control.symbol = 10;  // ZKT_rdmBinstro, no bound setting: value 0
    // Asserted first because the expected text dereferences the lookup's name.
    ASSERT_NE(core::FindSymbolById(10), nullptr);
    WCHAR line[64];
    ui::FormatTreeControlLine(&ctx, &control, line, 64);
    EXPECT_EQ(Text(line), Wide(core::FindSymbolById(10)->name) + u"\xFF1A" + u"0");
    control.symbol = 0;
    ASSERT_EQ(core::FindSymbolById(0), nullptr);
    ui::FormatTreeControlLine(&ctx, &control, line, 64);
    EXPECT_EQ(Text(line), u"none");
}

}  // namespace

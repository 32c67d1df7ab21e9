// The TrueType substitution module: the row layout of the substitution
// list, the device-font index over the device and option fonts, the table
// rebuilt from the rows (pairs only for substitutes other than device font
// 0), the default table and the previous table a restoring history pop
// brings back. The list windows themselves are tested under Wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/block_refs.h"
#include "common/context/modules.h"
#include "common/rules/font_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/features/font_tables.h"
#include "ui64/features/ttfont_module.h"

using namespace core;

namespace {

// Copies the characters without a terminator. This works only because every destination here is
// zeroed beforehand, by AllocZeroed or by a {} initialiser.
void Name(WCHAR* out, const char16_t* text) {
    for (size_t i = 0; text[i]; ++i) out[i] = WCHAR(text[i]);
}

// Turns a terminated WCHAR buffer into a u16string for comparisons.
std::u16string Str(const WCHAR* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }

// The face is padded with spaces to 31 characters, then " > " follows. For example, "Arial" (5)
// plus 26 spaces gives 31, and the separator takes the row to 34, where the device name starts. An
// empty device leaves the row ending in " > ".
TEST(SubstitutionRows, TheDeviceFontStartsAtCharacterThirtyFour) {
    struct Case {
        std::u16string face, device, row;
    } const cases[] = {
        {u"Arial", u"Courier", u"Arial" + std::u16string(26, u' ') + u" > Courier"},
        // 31 characters: no padding, the separator follows at once.
        {u"A face of exactly thirty-one ch", u"Gothic", u"A face of exactly thirty-one ch > Gothic"},
        {u"Arial", u"", u"Arial" + std::u16string(26, u' ') + u" > "},
    };
    for (const Case& c : cases) {
        const std::u16string row = ui::FormatSubstitutionRow(c.face, c.device);
        EXPECT_EQ(row, c.row);
        // substr(34) returning exactly the device name shows that the offset holds whatever the
        // face's length is.
        EXPECT_EQ(row.substr(34), c.device);
        EXPECT_EQ(ui::SubstitutionRowFace(row), c.face);
        EXPECT_EQ(ui::SubstitutionRowDevice(row), c.device);
    }
}

constexpr const char* kModel =
    "*FileVersion: 7.94\n"
    "*UIResDLLName: \"Dalvex64.dll\"\n";

// SetUp gives three device fonts in all: two in rdmDeviceFont and one in rdmOptionFont, each block
// zero-allocated so the names stay terminated. The nonzero check makes SetUp stop if a block is
// not accepted.
class TrueTypeUiTest : public enginetest::EngineModelTest {
protected:
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(kModel);
        if (HasFatalFailure()) return;
        // Two device fonts and one font of an installed option.
        auto* devices = static_cast<FontListRecord*>(AllocZeroed(2 * sizeof(FontListRecord)));
        Name(devices[0].name, u"Courier");
        Name(devices[1].name, u"Gothic");
        ASSERT_NE(SetSettingBlock(ctx_, sid::rdmDeviceFont, devices), 0u);
        Set(sid::rdmDeviceFontNum, 2);
        auto* options = static_cast<FontListRecord*>(AllocZeroed(sizeof(FontListRecord)));
        Name(options[0].name, u"Mincho");
        ASSERT_NE(SetSettingBlock(ctx_, sid::rdmOptionFont, options), 0u);
        Set(sid::rdmOptionFontNum, 1);
    }
    // The null checks let TearDown run after a SetUp that failed before a context existed. The
    // history is popped before the font lists are freed.
    void TearDown() override {
        if (ctx_) PopSettingsHistory(ctx_, 0);
        if (ctx_) FreeFontLists(ctx_);
        EngineModelTest::TearDown();
    }
    // "DefFontTableNum", two little-endian bytes.
    DWORD WritePrinterDataCount(int count) {
        // Low byte first, then high byte; for example, 258 would be written as {2, 1}.
        BYTE b[2] = {BYTE(count), BYTE(count >> 8)};
        return SetPrinterDataW(printer_, const_cast<LPWSTR>(TEXT("DefFontTableNum")), REG_BINARY, b, 2);
    }
    // A table of the given pairs installed as the table in use.
    void UseTable(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pairs) {
        // The block is zero-allocated with one byte beyond the pairs, and the count setting takes
        // n, the number of pairs copied.
        auto* table = static_cast<FontSubstPair*>(AllocZeroed(pairs.size() * sizeof(FontSubstPair) + 1));
        int n = 0;
        for (const auto& [face, device] : pairs) {
            Name(table[n].face, face);
            Name(table[n].device, device);
            ++n;
        }
        ASSERT_NE(SetSettingBlock(ctx_, sid::rdmFontTable, table), 0u);
        Set(sid::rdmFontTableNum, n);
    }
    // Reads the table in use back as string pairs. A missing block yields an empty vector whatever
    // the count setting says.
    std::vector<std::pair<std::u16string, std::u16string>> Table() {
        std::vector<std::pair<std::u16string, std::u16string>> out;
        const auto* pairs = static_cast<const FontSubstPair*>(GetSettingBlock(ctx_, sid::rdmFontTable));
        const int count = int(uint32_t(GetSettingValue(ctx_, sid::rdmFontTableNum)));
        for (int i = 0; pairs && i < count; ++i) out.emplace_back(Str(pairs[i].face), Str(pairs[i].device));
        return out;
    }
};

// Indices 0 and 1 come from the device list and 2 from the option list, so the count is 2 + 1.
// Index 3 and -1 fall outside and give the empty string.
TEST_F(TrueTypeUiTest, TheDeviceFontIndexRunsOverBothLists) {
    EXPECT_EQ(ui::GetDeviceFontCount(ctx_), 3);
    EXPECT_EQ(ui::GetDeviceFontName(ctx_, 0), u"Courier");
    EXPECT_EQ(ui::GetDeviceFontName(ctx_, 1), u"Gothic");
    EXPECT_EQ(ui::GetDeviceFontName(ctx_, 2), u"Mincho");
    EXPECT_EQ(ui::GetDeviceFontName(ctx_, 3), u"");
    EXPECT_EQ(ui::GetDeviceFontName(ctx_, -1), u"");
}

// A face is matched exactly against the table. "arial" and "Verdana" find no pair and show device
// font 0, "Courier". The built rows leave out the vertical "@MS Gothic".
TEST_F(TrueTypeUiTest, AFaceWithoutAPairShowsDeviceFontZero) {
    UseTable({{u"Arial", u"Gothic"}});
    EXPECT_EQ(ui::FindSubstituteFont(ctx_, u"Arial"), u"Gothic");
    EXPECT_EQ(ui::FindSubstituteFont(ctx_, u"arial"), u"Courier") << "compared exactly";
    EXPECT_EQ(ui::FindSubstituteFont(ctx_, u"Verdana"), u"Courier");
    const std::vector<std::u16string> rows =
        ui::BuildSubstitutionRows(ctx_, {u"Arial", u"@MS Gothic", u"Verdana"});
    ASSERT_EQ(rows.size(), 2u) << "no vertical faces";
    EXPECT_EQ(ui::SubstitutionRowDevice(rows[0]), u"Gothic");
    EXPECT_EQ(ui::SubstitutionRowDevice(rows[1]), u"Courier");
}

// Both rows substitute "Courier", device font 0, so storing them writes no pair and a count of 0.
// Changing one row to "Mincho" yields exactly that one pair.
TEST_F(TrueTypeUiTest, OnlySubstitutesOtherThanDeviceFontZeroAreStored) {
    std::vector<std::u16string> rows = {ui::FormatSubstitutionRow(u"Arial", u"Courier"),
                                        ui::FormatSubstitutionRow(u"Times", u"Courier")};
    ASSERT_EQ(ui::StoreSubstitutionRows(ctx_, rows, nullptr), 1);
    EXPECT_TRUE(Table().empty());
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, sid::rdmFontTableNum)), 0u);

    rows[1] = ui::FormatSubstitutionRow(u"Times", u"Mincho");
    ASSERT_EQ(ui::StoreSubstitutionRows(ctx_, rows, nullptr), 1);
    const auto table = Table();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].first, u"Times");
    EXPECT_EQ(table[0].second, u"Mincho");

    // The pair's two names sit at bytes 0 and 64 of the 128-byte record.
    const auto* bytes = static_cast<const BYTE*>(GetSettingBlock(ctx_, sid::rdmFontTable));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 'T');
    EXPECT_EQ(bytes[8], 's');
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes[64], 'M');
    EXPECT_EQ(bytes[74], 'o');
    EXPECT_EQ(bytes[76], 0);
}

// The face fills all 31 padded characters, so splitting the row at the separator must not cut any
// of its last letters.
TEST_F(TrueTypeUiTest, ThirtyOneCharacterFacesKeepTheirWholeName) {
    const std::u16string face = u"A face of exactly thirty-one ch";
    ASSERT_EQ(ui::StoreSubstitutionRows(ctx_, {ui::FormatSubstitutionRow(face, u"Gothic")}, nullptr), 1);
    const auto table = Table();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].first, face);
}

TEST_F(TrueTypeUiTest, TheDefaultsAndARestoringPopBringBackThePreviousTable) {
    // The printer's default table: one pair.
    FontSubstPair defaults[1] = {};
    Name(defaults[0].face, u"Century");
    Name(defaults[0].device, u"Gothic");
    // The printer's default table is written as one pair, and the count is written as a separate
    // printer value; both are needed for the defaults to be read.
    ASSERT_EQ(ui::WriteFontSubstTables(printer_, defaults, 1, kFontListDefaultTable), 1);
    ASSERT_EQ(WritePrinterDataCount(1), DWORD(ERROR_SUCCESS));

    UseTable({{u"Arial", u"Mincho"}, {u"Times", u"Gothic"}});
    // The history is pushed before the table is replaced, so the pop further down has the two-pair
    // table to bring back.
    PushSettingsHistory(ctx_);
    ASSERT_EQ(ui::SetFontSubstTable(ctx_, 0, nullptr), 1);
    auto table = Table();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].first, u"Century");
    // A second change replaces the default table; the previous one stays kept.
    ASSERT_EQ(ui::StoreSubstitutionRows(ctx_, {ui::FormatSubstitutionRow(u"Verdana", u"Mincho")}, nullptr), 1);
    EXPECT_EQ(Table().size(), 1u);

    // Popping with 1 restores the two-pair table from before the push, and the work area's
    // pendingBlock is back at 0 afterwards.
    PopSettingsHistory(ctx_, 1);
    table = Table();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].first, u"Arial");
    EXPECT_EQ(table[1].second, u"Gothic");
    EXPECT_EQ(ctx_->workArea->pendingBlock, 0u);
}

// The count claims 2 pairs but none were written, so reading the defaults fails. SetFontSubstTable
// then returns 0 and the Arial/Mincho table stays in use.
TEST_F(TrueTypeUiTest, ADefaultTableThatCannotBeReadKeepsTheTableInUse) {
    // "DefFontTableNum" 2 without its pairs.
    ASSERT_EQ(WritePrinterDataCount(2), DWORD(ERROR_SUCCESS));
    UseTable({{u"Arial", u"Mincho"}});
    EXPECT_EQ(ui::SetFontSubstTable(ctx_, 0, nullptr), 0);
    const auto table = Table();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].second, u"Mincho");
}

}  // namespace

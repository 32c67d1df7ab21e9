// DeviceFonts, FontCartridge and TTFS statements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/model/compile_state.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;

// Releases a compile state through FreeCompileState, so each StatePtr frees its state when it
// leaves scope, including at the end of every loop iteration below.
struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};
using StatePtr = std::unique_ptr<ModelCompileState, StateDeleter>;

// Compiles text held in memory. The result may be null, so each test checks it with ASSERT_NE
// before reading the header.
StatePtr Compile(const std::string& text) { return StatePtr(CompileModelMemory(text.data(), text.size())); }

using Fonts = std::vector<std::pair<std::string, int>>;

// Returns the name and id of each entry in one font list. A which of 0 reads the DeviceFonts slot
// and any other value reads the FontCartridge slot. The count comes from HeaderFontCount, so the
// slot is only read when that count is nonzero.
Fonts FontsOf(const StatePtr& s, int which) {
    Fonts out;
    // The slot holds an array of pointers to DeviceFontEntry records, one pointer per counted
    // font.
    auto** entries = static_cast<DeviceFontEntry**>(s->header->slot[which == 0 ? kSlotDeviceFonts : kSlotFontCartridge]);
    for (std::uint32_t i = 0; i < HeaderFontCount(s->header, which); ++i)
        out.emplace_back(entries[i]->name, entries[i]->id);
    return out;
}

class ModelFonts : public testsupport::MachineTest {};

TEST_F(ModelFonts, DeviceFontLists) {
    struct Case {
        const char* value;
        Fonts fonts;
    } cases[] = {
        {"IDList { {\"Courier\" 1} {\"CG Times\" 2} {\"Univers\" 3} }", {{"Courier", 1}, {"CG Times", 2}, {"Univers", 3}}},
        {"IDList {\n  {\"A\" 7}\n  {\"B\" -2}\n}", {{"A", 7}, {"B", -2}}},
        {"IDList{{\"A\" 1}}", {{"A", 1}}},
        // A name that is not quoted ends the list; the pairs before it stay.
        {"IDList { {\"A\" 1} {B 2} {\"C\" 3} }", {{"A", 1}}},
        // A pair without id gets 0.
        {"IDList { {\"A\"} {\"B\" 5} }", {{"A", 0}, {"B", 5}}},
        {"IDList { {\"A\" x} }", {{"A", 0}}},
        {"IDList { {A 1} }", {}},
        {"IDList { }", {}},
        {"IDList", {}},
        {"Fonts { {\"A\" 1} }", {}},
        {"", {}},
    };
    // Each case puts an "Old" 9 list in front, so the slot check shows whether the second
    // statement replaced the list even when the second list is empty or malformed.
    for (const Case& c : cases) {
        StatePtr s = Compile(std::string("*DeviceFonts: IDList { {\"Old\" 9} }\n*DeviceFonts: ") + c.value + "\n");
        ASSERT_NE(s, nullptr) << c.value;
        // Both statements count as taken whatever the second value holds; for example, the empty
        // value "" still gives 2.
        EXPECT_EQ(s->statementsTaken, 2u) << c.value;
        EXPECT_EQ(FontsOf(s, 0), c.fonts) << c.value;
        // The second statement replaced the first list, also by nothing.
        EXPECT_EQ(s->header->slot[kSlotDeviceFonts] != nullptr, !c.fonts.empty()) << c.value;
        // DeviceFonts statements leave the cartridge list (which 1) at zero entries.
        EXPECT_EQ(HeaderFontCount(s->header, 1), 0u);
    }
}

// FontCartridge fills list 1 and DeviceFonts fills list 0. Each is kept whichever statement comes
// first.
TEST_F(ModelFonts, CartridgesUseTheSecondSlotAndCount) {
    StatePtr s = Compile(
        "*FontCartridge: IDList { {\"Bar\" 101} {\"OCR\" 102} }\n"
        "*DeviceFonts: IDList { {\"Courier\" 1} }\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FontsOf(s, 1), (Fonts{{"Bar", 101}, {"OCR", 102}}));
    EXPECT_EQ(FontsOf(s, 0), (Fonts{{"Courier", 1}}));
}

// Opens a FontTbl feature whose options are BEST (index 0) and TABLE (index 1). It is left open so
// that each case can add TTFS statements before the CloseUI.
const char* const kFontTable =
    "*OpenUI *ZKT_RADIOLIST_8: FontTbl\n"
    "*ZKT_RADIOLIST_8: IDList { IDC_USER_TTF_RADIO_BEST IDC_USER_TTF_RADIO_TABLE }\n";

// Steps option links from the feature's optionData, with index 0 being the first option. It then
// reads that entry's parallel face and substitute name arrays for pairCount entries.
std::vector<std::pair<std::string, std::string>> Pairs(const StatePtr& s, int option) {
    std::vector<std::pair<std::string, std::string>> out;
    auto* e = static_cast<const OptionEntry*>(HeaderFeatureList(s->header)->optionData);
    while (e && option-- > 0) e = e->next;
    // Options of a FontTbl feature are read as FontTblOptionEntry, which carries the pair arrays.
    auto* f = reinterpret_cast<const FontTblOptionEntry*>(e);
    for (int i = 0; i < f->pairCount; ++i) out.emplace_back(f->faceNames[i], f->substituteNames[i]);
    return out;
}

TEST_F(ModelFonts, TrueTypeSubstitution) {
    using P = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* statement;
        bool taken;
        P pairs;  // of the TABLE option afterwards
    } cases[] = {
        {"*TTFS T IDC_USER_TTF_RADIO_TABLE: IDList { {\"Arial\" \"Univers\"} {\"Times\" \"CG Times\"} }\n",
         true,
         {{"Arial", "Univers"}, {"Times", "CG Times"}}},
        // A pair with one text ends the list there.
        {"*TTFS T IDC_USER_TTF_RADIO_TABLE: IDList { {\"Arial\" \"Univers\"} {\"Times\"} {\"X\" \"Y\"} }\n",
         true,
         {{"Arial", "Univers"}}},
        // Not an IDList: nothing changes (the earlier table stays).
        {"*TTFS T IDC_USER_TTF_RADIO_TABLE: { {\"A\" \"B\"} }\n", true, {{"Old", "Table"}}},
        // An option the feature does not have: nothing.
        {"*TTFS T IDC_USER_TTF_RADIO_BITMAP: IDList { {\"A\" \"B\"} }\n", true, {{"Old", "Table"}}},
        {"*TTFS T NoSuchOption: IDList { {\"A\" \"B\"} }\n", true, {{"Old", "Table"}}},
    };
    for (const Case& c : cases) {
        // A TTFS statement first sets TABLE to "Old"/"Table". Cases whose statement does not apply
        // therefore expect that pair to remain.
        StatePtr s = Compile(std::string(kFontTable) +
                             "*TTFS T IDC_USER_TTF_RADIO_TABLE: IDList { {\"Old\" \"Table\"} }\n" + c.statement +
                             "*CloseUI\n");
        ASSERT_NE(s, nullptr) << c.statement;
        // None of these statements is dropped, including those that change nothing.
        EXPECT_TRUE(s->dropped.empty()) << c.statement;
        EXPECT_EQ(Pairs(s, 1), c.pairs) << c.statement;
        // The BEST option gets no pairs in any case.
        EXPECT_TRUE(Pairs(s, 0).empty());
    }
}

TEST_F(ModelFonts, TrueTypeSubstitutionNeedsAFontTableFeature) {
    // The 24-byte entries of a PickOne feature have no room for the table.
    StatePtr s = Compile(
        "*OpenUI *ZKT_RADIOLIST_8: PickOne\n"
        "*ZKT_RADIOLIST_8: IDList { IDC_USER_TTF_RADIO_TABLE }\n"
        "*TTFS T IDC_USER_TTF_RADIO_TABLE: IDList { {\"Arial\" \"Univers\"} }\n"
        "*CloseUI\n"
        "*OpenUI *ZKT_RADIOLIST_8 2: FontTbl | TypeUnknown\n"
        "*CloseUI\n");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->dropped.size(), 1u);
    EXPECT_EQ(s->dropped[0].line, 3u);
    auto* e = static_cast<const OptionEntry*>(HeaderFeatureList(s->header)->optionData);
    // The single TABLE option of the PickOne feature has no command and no following option.
    EXPECT_EQ(e->command, nullptr);
    EXPECT_EQ(e->next, nullptr);
}

}  // namespace

// Feature statements of the model description: OpenUI / CloseUI, options,
// defaults, variants and Identity features, value blocks and paper data, and
// the shape checks that keep value statements out of features of another shape.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/model/compile_state.h"
#include "common/model/features.h"

namespace {

using namespace core;

// Hands each compile state to FreeCompileState when the test's pointer goes out of scope, even
// after a failed ASSERT.
struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};
using StatePtr = std::unique_ptr<ModelCompileState, StateDeleter>;

// Compiles from memory with an explicit length. The pointer is empty when the compiler returns
// null.
StatePtr Compile(const std::string& text) { return StatePtr(CompileModelMemory(text.data(), text.size())); }

// Renders every dropped statement as a "line: reason" line. Used as failure text, so a wrong drop
// count shows what was refused and why.
std::string Drops(const ModelCompileState& s) {
    std::string all;
    for (const auto& d : s.dropped) all += std::to_string(d.line) + ": " + d.reason + "\n";
    return all;
}

// Returns the feature at position index in header order, or null when the list is shorter; index 0
// is the first feature compiled.
FeatureNode* Feature(const ModelCompileState& s, int index) {
    FeatureNode* n = HeaderFeatureList(s.header);
    while (n && index-- > 0) n = n->next;
    return n;
}

// Counts option entries by following next. This is meaningful only for list-shaped features, since
// Boolean, Numeric and String features keep a value block in optionData instead.
int OptionCount(const FeatureNode* f) {
    int n = 0;
    for (auto* e = static_cast<const OptionEntry*>(f->optionData); e; e = e->next) ++n;
    return n;
}

// Returns the entry at position index, or null past the end of the list.
const OptionEntry* OptionAt(const FeatureNode* f, int index) {
    auto* e = static_cast<const OptionEntry*>(f->optionData);
    while (e && index-- > 0) e = e->next;
    return e;
}

// Symbols and option values used below (from the symbol and option-name tables).
constexpr std::int16_t kPrintQualitySymbol = 56;   // setting 14
constexpr std::int16_t kTray1PaperSymbol = 43;     // setting 10175

TEST(ModelFeatures, OpenUITypeWords) {
    // PickPage, PickSlot and FontTbl each add a high bit to the PickOne bit. '|' joins words with
    // or without blanks: "Numeric | PickPage" is 0x0008 | 0x0101 = 0x0109. An unknown word after
    // '|' adds 0x0001, so "Boolean | Nothing" gives 0x0005. An unknown or empty value alone gives
    // 0x0001, and a second word without '|' is ignored.
    const std::pair<const char*, std::uint16_t> cases[] = {
        {"PickOne", 0x0001},        {"PickMany", 0x0002},        {"Boolean", 0x0004},
        {"Numeric", 0x0008},        {"String", 0x0010},          {"PickPage", 0x0101},
        {"PickSlot", 0x0201},       {"FontTbl", 0x0401},         {"Bogus", 0x0001},
        {"PickOne | TypeUnknown", 0x2001}, {"PickOne|TypeUnknown", 0x2001}, {"Numeric | PickPage", 0x0109},
        {"PickMany Whatever", 0x0002}, {"Boolean | Nothing", 0x0005}, {"", 0x0001},
    };
    for (const auto& [value, type] : cases) {
        // ParseFeatureType accepts a null symbol pointer for non-Identity types. The compiled
        // feature must carry the same word, with both statements taken.
        EXPECT_EQ(ParseFeatureType(value, nullptr), type) << value;
        auto s = Compile(std::string("*OpenUI *ZKT_PrintQuality: ") + value + "\n*CloseUI\n");
        ASSERT_TRUE(s);
        FeatureNode* f = Feature(*s, 0);
        ASSERT_NE(f, nullptr) << value;
        EXPECT_EQ(f->type, type) << value;
        EXPECT_EQ(s->statementsTaken, 2u);
    }
    // Set to -1 so the checks show the symbol is written on both paths: the resolved symbol when
    // the name is known, and 0 when it is not.
    std::int16_t symbol = -1;
    EXPECT_EQ(ParseFeatureType("Identity *ZKT_PrintQuality", &symbol), kTypeIdentity);
    EXPECT_EQ(symbol, kPrintQualitySymbol);
    EXPECT_EQ(ParseFeatureType("Identity *ZKT_NoSuchName", &symbol), kTypeIdentity);
    EXPECT_EQ(symbol, 0);
}

TEST(ModelFeatures, OpenUIBindsTheSymbolAndIndexesTheSetting) {
    auto s = Compile(
        "*OpenUI *ZKT_PrintQuality: PickOne\n*CloseUI\n"
        "*OpenUI *ZKT_Tray1PaperSize: PickPage\n*CloseUI\n"
        "*OpenUI *ZKT_rdmBinstro: Boolean\n*CloseUI\n");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->dropped.empty()) << Drops(*s);
    FeatureNode* pq = Feature(*s, 0);
    FeatureNode* tray = Feature(*s, 1);
    FeatureNode* bin = Feature(*s, 2);
    ASSERT_TRUE(pq && tray && bin);
    EXPECT_EQ(pq->symbol, kPrintQualitySymbol);
    EXPECT_EQ(pq->settingId, 14);
    EXPECT_EQ(pq->variant, 0);
    // Each feature is indexed in a header slot that follows from its setting. Setting 14 sits at
    // slot 14, setting 10175 at slot 10175 - 9283 = 892, and setting 725 at slot 725 + 442 = 1167.
    EXPECT_EQ(s->header->slot[14], pq);
    EXPECT_EQ(tray->settingId, 10175);
    EXPECT_EQ(s->header->slot[10175 - 9283], tray);
    EXPECT_EQ(bin->settingId, 725);
    EXPECT_EQ(s->header->slot[725 + 442], bin);
    EXPECT_EQ(s->openName, nullptr);
}

TEST(ModelFeatures, RejectedOpenUIStatements) {
    auto s = Compile(
        "*OpenUI ZKT_PrintQuality: PickOne\n"      // 1: no '*'
        "*OpenUI *ZKT_NoSuchSymbol: PickOne\n"     // 2: unknown symbol
        "*ZKT_NoSuchSymbol DMRESO_300DPI: \"\"\n"  // 3: its option has no block
        "*OpenUI *ZKT_PrintQuality: PickOne\n"     // 4
        "*OpenUI *ZKT_DriverType: PickOne\n"       // 5: block already open
        "*ZKT_PrintQuality DMRESO_300DPI: \"\"\n"  // 6: still the open feature
        "*CloseUI\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->dropped.size(), 4u) << Drops(*s);
    EXPECT_EQ(s->dropped[0].line, 1u);
    EXPECT_EQ(s->dropped[1].line, 2u);
    EXPECT_EQ(s->dropped[2].line, 3u);
    EXPECT_NE(s->dropped[2].reason.find("unknown keyword"), std::string::npos);
    EXPECT_EQ(s->dropped[3].line, 5u);
    EXPECT_EQ(s->statementsTaken, 3u);
    ASSERT_NE(Feature(*s, 0), nullptr);
    EXPECT_EQ(Feature(*s, 1), nullptr);
    EXPECT_EQ(OptionCount(Feature(*s, 0)), 1);
}

TEST(ModelFeatures, OptionsDefaultsAndCommands) {
    auto s = Compile(
        "*OpenUI *ZKT_PrintQuality: PickOne\n"
        "*ZKT_PrintQuality DMRESO_300DPI: \"@PJL SET RESOLUTION=300<0D0A>\"\n"
        "*ZKT_PrintQuality DMRESO_600DPI: \"\"\n"
        "*ZKT_PrintQuality DMRESO_1200DPI: \"twelve\"\n"
        "*ZKT_PrintQuality DMRESO_300DPI: \"second definition\"\n"
        "*ZKT_PrintQuality NO_SUCH_OPTION: \"x\"\n"
        "*DefaultZKT_PrintQuality: DMRESO_1200DPI trailing words\n"
        "*CloseUI\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->dropped.size(), 1u) << Drops(*s);
    EXPECT_EQ(s->dropped[0].line, 6u);
    EXPECT_EQ(s->notes.size(), 1u);  // the duplicate
    // Seven of the eight lines count as taken: every line but 6, the duplicate included.
    EXPECT_EQ(s->statementsTaken, 7u);
    FeatureNode* f = Feature(*s, 0);
    ASSERT_EQ(OptionCount(f), 3);
    EXPECT_EQ(OptionAt(f, 0)->option, 300);
    // The <0D0A> escape becomes the bytes CR LF in the stored command.
    EXPECT_STREQ(OptionAt(f, 0)->command, "@PJL SET RESOLUTION=300\r\n");
    EXPECT_EQ(OptionAt(f, 1)->option, 600);
    // An empty quoted command is stored as null, not as an empty string.
    EXPECT_EQ(OptionAt(f, 1)->command, nullptr);
    EXPECT_EQ(OptionAt(f, 2)->option, 1200);
    // The default is kept as a position in the list: DMRESO_1200DPI comes third, after 300 and
    // 600, so its index is 2.
    EXPECT_EQ(f->defaultValue, 2);
}

TEST(ModelFeatures, CloseUIDefaultIndex) {
    struct Case {
        const char* type;
        const char* defaultLine;
        std::int16_t expected;
    };
    // The list holds DMRESO_300DPI and DMRESO_600DPI, so naming 600 gives index 1. A name outside
    // the list, or no default line, gives 0. PickMany leaves 0 even with a valid name, while
    // FontTbl keeps the index like PickOne.
    const Case cases[] = {
        {"PickOne", "*DefaultZKT_PrintQuality: DMRESO_600DPI\n", 1},
        {"PickOne", "*DefaultZKT_PrintQuality: DMRESO_1200DPI\n", 0},  // not an option of the list
        {"PickOne", "", 0},
        {"PickMany", "*DefaultZKT_PrintQuality: DMRESO_600DPI\n", 0},  // PickMany keeps no default
        {"FontTbl", "*DefaultZKT_PrintQuality: DMRESO_600DPI\n", 1},
    };
    for (const auto& c : cases) {
        auto s = Compile(std::string("*OpenUI *ZKT_PrintQuality: ") + c.type +
                         "\n*ZKT_PrintQuality: IDList { DMRESO_300DPI DMRESO_600DPI }\n" + c.defaultLine +
                         "*CloseUI\n");
        ASSERT_TRUE(s);
        EXPECT_EQ(Feature(*s, 0)->defaultValue, c.expected) << c.type << " " << c.defaultLine;
    }
}

TEST(ModelFeatures, IdList) {
    struct Case {
        const char* list;
        int count;
        const char* secondCommand;
    };
    // A brace group pairs an option with its command, and blanks around braces or line ends inside
    // the list are optional. An empty or missing command gives null. An unknown name ends the list
    // but keeps earlier entries. A group missing its closing brace keeps its option and command,
    // then ends the list. No case is dropped.
    const Case cases[] = {
        {"IDList { DMRESO_300DPI {DMRESO_600DPI \"cmd\"} DMRESO_1200DPI }", 3, "cmd"},
        {"IDList{DMRESO_300DPI\n{DMRESO_600DPI \"cmd\"}\n}", 2, "cmd"},
        {"IDList { DMRESO_300DPI {DMRESO_600DPI \"\"} DMRESO_1200DPI }", 3, nullptr},
        {"IDList { DMRESO_300DPI {DMRESO_600DPI} DMRESO_1200DPI }", 3, nullptr},
        {"IDList { DMRESO_300DPI BOGUS DMRESO_1200DPI }", 1, nullptr},             // unknown name ends the list
        {"IDList { DMRESO_300DPI {DMRESO_600DPI \"cmd\" x} DMRESO_1200DPI }", 2, "cmd"},  // no closing brace
        {"IDList { }", 0, nullptr},
    };
    for (const auto& c : cases) {
        auto s = Compile(std::string("*OpenUI *ZKT_PrintQuality: PickOne\n*ZKT_PrintQuality: ") + c.list +
                         "\n*CloseUI\n");
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->dropped.empty()) << c.list << "\n" << Drops(*s);
        FeatureNode* f = Feature(*s, 0);
        EXPECT_EQ(OptionCount(f), c.count) << c.list;
        // Only lists of two or more entries have a second entry to check.
        if (c.count >= 2) {
            if (c.secondCommand)
                EXPECT_STREQ(OptionAt(f, 1)->command, c.secondCommand) << c.list;
            else
                EXPECT_EQ(OptionAt(f, 1)->command, nullptr) << c.list;
        }
    }
    // IDList in a feature without an option list is dropped and leaves its block alone.
    auto s = Compile("*OpenUI *ZKT_PrintQuality: Numeric\n*NumericValue: \"1 2 3 4\"\n"
                     "*ZKT_PrintQuality: IDList { DMRESO_300DPI }\n*ZKT_PrintQuality DMRESO_300DPI: \"x\"\n*CloseUI\n");
    ASSERT_TRUE(s);
    // Two drops: the IDList line and the option line after it, which also finds no list to join.
    EXPECT_EQ(s->dropped.size(), 2u) << Drops(*s);
    auto* block = static_cast<NumericValueBlock*>(Feature(*s, 0)->optionData);
    // "1 2 3 4" fills first, default, minimum and maximum in that order, so first is 1 and maximum
    // is 4.
    EXPECT_EQ(block->first, 1);
    EXPECT_EQ(block->maximum, 4);
}

TEST(ModelFeatures, VariantSharesTheBaseOptions) {
    // "*ZKT_PrintQuality 2" opens variant 2 of the same symbol. Options named in the variant's
    // block join the base list, since both features share one optionData. The default and
    // OptionCommand stay per feature.
    auto s = Compile(
        "*OpenUI *ZKT_PrintQuality: PickOne\n"
        "*ZKT_PrintQuality: IDList { DMRESO_300DPI DMRESO_600DPI }\n"
        "*DefaultZKT_PrintQuality: DMRESO_300DPI\n"
        "*CloseUI\n"
        "*OpenUI *ZKT_PrintQuality 2: PickOne\n"
        "*ZKT_PrintQuality DMRESO_1200DPI: \"\"\n"  // goes to the base list
        "*DefaultZKT_PrintQuality: DMRESO_600DPI\n"
        "*OptionCommand: { \"v-on\" \"v-off\" }\n"
        "*CloseUI\n");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->dropped.empty()) << Drops(*s);
    FeatureNode* base = Feature(*s, 0);
    FeatureNode* variant = Feature(*s, 1);
    ASSERT_TRUE(base && variant);
    EXPECT_EQ(variant->variant, 2);
    EXPECT_EQ(variant->symbol, base->symbol);
    EXPECT_EQ(variant->optionData, base->optionData);
    EXPECT_EQ(OptionCount(base), 3);
    // The base default DMRESO_300DPI is index 0; the variant's DMRESO_600DPI is index 1 in the
    // shared list.
    EXPECT_EQ(base->defaultValue, 0);
    EXPECT_EQ(variant->defaultValue, 1);
    EXPECT_EQ(s->header->slot[14], base);  // a variant is not indexed
    EXPECT_EQ(base->commandPair, nullptr);
    ASSERT_NE(variant->commandPair, nullptr);
    EXPECT_STREQ(variant->commandPair->first, "v-on");
    EXPECT_STREQ(variant->commandPair->second, "v-off");
}

TEST(ModelFeatures, IdentityFeatureTakesOverTheOther) {
    auto s = Compile(
        "*OpenUI *ZKT_PrintQuality: PickOne\n"
        "*ZKT_PrintQuality: IDList { DMRESO_300DPI DMRESO_600DPI }\n"
        "*DefaultZKT_PrintQuality: DMRESO_600DPI\n"
        "*CloseUI\n"
        "*OpenUI *ZKT_DstPaperLength: Identity *ZKT_PrintQuality\n"
        "*CloseUI\n"
        "*OpenUI *ZKT_DstPaperWidth: Identity *ZKT_Unknown\n"
        "*CloseUI\n");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->dropped.empty()) << Drops(*s);
    FeatureNode* base = Feature(*s, 0);
    FeatureNode* id = Feature(*s, 1);
    FeatureNode* lone = Feature(*s, 2);
    // The Identity feature stores its target's symbol in variant, shares the target's optionData
    // and copies its default index (1, for DMRESO_600DPI), yet binds its own setting, 47.
    EXPECT_EQ(id->type, 0x1001);
    EXPECT_EQ(id->variant, kPrintQualitySymbol);
    EXPECT_EQ(id->optionData, base->optionData);
    EXPECT_EQ(id->defaultValue, 1);
    EXPECT_EQ(id->settingId, 47);
    // An Identity naming an unknown symbol is still taken, with variant 0 and no option data.
    EXPECT_EQ(lone->type, kTypeIdentity);
    EXPECT_EQ(lone->variant, 0);
    EXPECT_EQ(lone->optionData, nullptr);
}

TEST(ModelFeatures, BooleanFeature) {
    auto s = Compile(
        "*OpenUI *ZKT_rdmBinstro: Boolean\n"
        "*ZKT_rdmBinstro True: \"on\"\n"
        "*ZKT_rdmBinstro False: \"off\"\n"
        "*ZKT_rdmBinstro Other: \"off2\"\n"
        "*DefaultZKT_rdmBinstro: True\n"
        "*CloseUI\n");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->dropped.empty()) << Drops(*s);
    auto* b = static_cast<BooleanValueBlock*>(Feature(*s, 0)->optionData);
    ASSERT_NE(b, nullptr);
    // True sets the on command and False the off command. "Other" is not dropped but sets the off
    // command again, so the later "off2" wins. The default True is stored as 1.
    EXPECT_EQ(b->defaultValue, 1u);
    EXPECT_STREQ(b->onCommand, "on");
    EXPECT_STREQ(b->offCommand, "off2");
    EXPECT_EQ(LookupBoolWord("True"), 1);
    // Boolean words compare case-sensitively; lowercase and null both give 0.
    EXPECT_EQ(LookupBoolWord("true"), 0);
    EXPECT_EQ(LookupBoolWord(nullptr), 0);
}

TEST(ModelFeatures, NumericValue) {
    struct Case {
        const char* value;
        NumericValueBlock want;
    };
    // Brace lists fill NumericValueBlock in declaration order. An unquoted leading number goes to
    // lead. Quoted numbers fill first, default, minimum and maximum, then the fifth to eighth
    // fields. A comma stops reading after the first number. 4294967297 is 2^32 + 1, so maximum is
    // expected to be 1, its low 32 bits. Line ends inside the quotes act like blanks.
    const Case cases[] = {
        {"\"1 50 10 100\"", {0, 1, 0, 0, 0, 0, 50, 10, 100}},
        {"7 \"1 50 10 100 5 6 7 8\"", {7, 1, 5, 6, 7, 8, 50, 10, 100}},
        {"\"1,50,10,100\"", {0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"\"-3 -1 -100 4294967297\"", {0, -3, 0, 0, 0, 0, -1, -100, 1}},
        {"12", {12, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"\"1\n2\n3 4\"", {0, 1, 0, 0, 0, 0, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        auto s = Compile(std::string("*OpenUI *ZKT_SrcPaperLength: Numeric\n*NumericValue: ") + c.value +
                         "\n*CloseUI\n");
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->dropped.empty()) << c.value << Drops(*s);
        auto* b = static_cast<NumericValueBlock*>(Feature(*s, 0)->optionData);
        ASSERT_NE(b, nullptr) << c.value;
        EXPECT_EQ(b->lead, c.want.lead) << c.value;
        EXPECT_EQ(b->first, c.want.first) << c.value;
        EXPECT_EQ(b->defaultValue, c.want.defaultValue) << c.value;
        EXPECT_EQ(b->minimum, c.want.minimum) << c.value;
        EXPECT_EQ(b->maximum, c.want.maximum) << c.value;
        EXPECT_EQ(b->fifth, c.want.fifth) << c.value;
        EXPECT_EQ(b->sixth, c.want.sixth) << c.value;
        EXPECT_EQ(b->seventh, c.want.seventh) << c.value;
        EXPECT_EQ(b->eighth, c.want.eighth) << c.value;
    }
}

TEST(ModelFeatures, StringValue) {
    struct Case {
        const char* value;
        std::int16_t length, kinds, display;
    };
    // ASCII gives kinds 2, and Password gives display 0x100 only with blanks around '|', unlike
    // OpenUI type words. Capital gives 8 and Small 16. An unknown kind word gives 1, ShowSmall
    // 0x400, an unknown display word 0, and a bare length no kinds.
    const Case cases[] = {
        {"32 ASCII | Password", 32, 2, 0x100},
        {"32 ASCII|Password", 32, 2, 0},
        {"8 Capital", 8, 8, 0},
        {"8 Weird | ShowSmall", 8, 1, 0x400},
        {"8 Small | Nothing", 8, 16, 0},
        {"16", 16, 0, 0},
    };
    for (const auto& c : cases) {
        // The default line comes before StringValue, and the block still keeps it as the option's
        // value: 600 for DMRESO_600DPI.
        auto s = Compile(std::string("*OpenUI *ZKT_SrcPaperLength: String\n*DefaultZKT_SrcPaperLength: DMRESO_600DPI\n"
                                     "*StringValue: ") + c.value + "\n*CloseUI\n");
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->dropped.empty()) << c.value << Drops(*s);
        auto* b = static_cast<StringValueBlock*>(Feature(*s, 0)->optionData);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->defaultValue, 600) << c.value;
        EXPECT_EQ(b->length, c.length) << c.value;
        EXPECT_EQ(b->kinds, c.kinds) << c.value;
        EXPECT_EQ(b->display, c.display) << c.value;
    }
}

// A value statement in a feature of another shape is dropped and the
// feature's data stays as it was.
TEST(ModelFeatures, ValueStatementsNeedTheExactShape) {
    struct Case {
        const char* type;
        const char* statement;
    };
    // Each statement meets a feature of a type it does not accept. This includes the mixed word
    // Numeric | PickPage, which neither PageValue nor NumericValue takes.
    const Case cases[] = {
        {"PickOne", "*NumericValue: \"1 2 3 4\"\n"},
        {"PickOne", "*StringValue: 32 ASCII | Password\n"},
        {"PickOne", "*PageValue Any DMRESO_300DPI: DMRESO_600DPI DMORIENT_PORTRAIT \"1 2 3 4 5 6\"\n"},
        {"PickOne", "*PageMMValue Any DMRESO_300DPI: \"2100 2970\"\n"},
        {"PickOne", "*SlotPaper Any DMRESO_300DPI: { IDS_PAPERSIZE_A4 }\n"},
        {"Numeric | PickPage", "*PageValue Any DMRESO_300DPI: DMRESO_600DPI DMORIENT_PORTRAIT \"1 2 3 4\"\n"},
        {"Numeric | PickPage", "*NumericValue: \"1 2 3 4\"\n"},
        {"PickSlot", "*PageMMValue Any DMRESO_300DPI: \"2100 2970\"\n"},
        {"PickPage", "*SlotPaper Any DMRESO_300DPI: { IDS_PAPERSIZE_A4 }\n"},
        {"FontTbl", "*PageValue Any DMRESO_300DPI: DMRESO_600DPI DMORIENT_PORTRAIT \"1 2 3 4\"\n"},
        {"PickMany", "*StringValue: 4 ASCII\n"},
    };
    for (const auto& c : cases) {
        auto s = Compile(std::string("*OpenUI *ZKT_PrintQuality: ") + c.type +
                         "\n*ZKT_PrintQuality: IDList { DMRESO_300DPI {DMRESO_600DPI \"cmd\"} }\n" + c.statement +
                         "*CloseUI\n");
        ASSERT_TRUE(s);
        ASSERT_EQ(s->dropped.size(), 1u) << c.type << " " << c.statement << Drops(*s);
        EXPECT_EQ(s->dropped[0].line, 3u);
        FeatureNode* f = Feature(*s, 0);
        ASSERT_EQ(OptionCount(f), 2) << c.type << " " << c.statement;
        EXPECT_EQ(OptionAt(f, 0)->option, 300);
        // The links and command are checked too, showing the refused statement did not write into
        // the list entries.
        EXPECT_EQ(OptionAt(f, 0)->next, OptionAt(f, 1));
        EXPECT_STREQ(OptionAt(f, 1)->command, "cmd");
    }
    // Numeric and String blocks are not walked as option lists either.
    auto s = Compile("*OpenUI *ZKT_SrcPaperLength: String\n*StringValue: 5 ASCII\n"
                     "*NumericValue: \"1 2 3 4\"\n*PageMMValue Any IDS_PAPERSIZE_A4: \"1 2\"\n*CloseUI\n");
    ASSERT_TRUE(s);
    // In a String feature, both the NumericValue and the PageMMValue lines are refused. The String
    // block keeps length 5 and kinds 2 (ASCII).
    EXPECT_EQ(s->dropped.size(), 2u) << Drops(*s);
    auto* b = static_cast<StringValueBlock*>(Feature(*s, 0)->optionData);
    EXPECT_EQ(b->length, 5);
    EXPECT_EQ(b->kinds, 2);
}

TEST(ModelFeatures, PageValueRecords) {
    auto s = Compile(
        "*OpenUI *ZKT_Tray1PaperSize: PickPage\n"
        "*ZKT_Tray1PaperSize: IDList { IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A3 }\n"
        "*PageValue Any IDS_PAPERSIZE_A4: DMRESO_600DPI DMORIENT_PORTRAIT \"100 200 4800 6800 5 6\"\n"
        "*PageValue Any IDS_PAPERSIZE_A4: 300 DMORIENT_LANDSCAPE ZKT_PrintQuality DMRESO_600DPI \"1 2 3 4\"\n"
        "*PageValue Any IDS_PAPERSIZE_A4: 300 DMORIENT_LANDSCAPE ZKT_PrintQuality True \"1,2 3 4\"\n"
        "*PageValue Any IDS_PAPERSIZE_A4: 0 DMORIENT_PORTRAIT \"1 2 3 4\"\n"          // zero resolution
        "*PageValue Any IDS_PAPERSIZE_A4: 300 NOT_AN_OPTION \"1 2 3 4\"\n"            // unknown orientation
        "*PageValue Any IDS_PAPERSIZE_A4: 300 DMORIENT_PORTRAIT ZKT_Nope X \"1 2\"\n"  // unknown condition
        "*PageValue Any IDS_PAPERSIZE_A5: 300 DMORIENT_PORTRAIT \"1 2 3 4\"\n"        // not an option of it
        "*PageMMValue Any IDS_PAPERSIZE_A3: \"2970 4200\"\n"
        "*PageMMValue Any IDS_PAPERSIZE_A4: \"2100\"\n"
        "*CloseUI\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->dropped.size(), 4u) << Drops(*s);
    EXPECT_EQ(s->dropped[0].line, 6u);
    EXPECT_EQ(s->dropped[3].line, 9u);
    FeatureNode* f = Feature(*s, 0);
    auto* a4 = reinterpret_cast<const PageOptionEntry*>(OptionAt(f, 0));
    auto* a3 = reinterpret_cast<const PageOptionEntry*>(OptionAt(f, 1));
    ASSERT_TRUE(a4 && a3);
    // The A4 records hang from pageValues, chained in statement order.
    const PageValueRecord* r = a4->pageValues;
    ASSERT_NE(r, nullptr);
    // The first record takes its resolution from the option name (DMRESO_600DPI gives 600), with
    // portrait as 1, no condition, and all six numbers.
    EXPECT_EQ(r->resolution, 600);
    EXPECT_EQ(r->orientation, 1);
    EXPECT_EQ(r->conditionSymbol, 0);
    EXPECT_EQ(r->left, 100);
    EXPECT_EQ(r->top, 200);
    EXPECT_EQ(r->width, 4800);
    EXPECT_EQ(r->height, 6800);
    EXPECT_EQ(r->fifth, 5);
    EXPECT_EQ(r->sixth, 6);
    r = r->next;
    ASSERT_NE(r, nullptr);
    // The second record has resolution 300, landscape 2, and the condition ZKT_PrintQuality with
    // value 600. It has only four numbers, so height is 4 and fifth stays 0.
    EXPECT_EQ(r->resolution, 300);
    EXPECT_EQ(r->orientation, 2);
    EXPECT_EQ(r->conditionSymbol, kPrintQualitySymbol);
    EXPECT_EQ(r->conditionValue, 600);
    EXPECT_EQ(r->height, 4);
    EXPECT_EQ(r->fifth, 0);
    r = r->next;
    ASSERT_NE(r, nullptr);
    // In the third record the condition value True gives 1, and "1,2 3 4" stops at the comma,
    // leaving left 1 and top 0.
    EXPECT_EQ(r->conditionValue, 1);
    EXPECT_EQ(r->left, 1);
    EXPECT_EQ(r->top, 0);
    EXPECT_EQ(r->next, nullptr);
    EXPECT_EQ(a3->paperWidth, 2970);
    EXPECT_EQ(a3->paperLength, 4200);
    // A single PageMMValue number fills the width and leaves the length 0.
    EXPECT_EQ(a4->paperWidth, 2100);
    EXPECT_EQ(a4->paperLength, 0);
    EXPECT_EQ(f->symbol, kTray1PaperSymbol);
}

TEST(ModelFeatures, SlotPaper) {
    struct Case {
        const char* value;
        int count;  // -1: dropped
    };
    // Lists may be written with or without blanks and across lines. An unknown name, an empty list
    // or a value without braces drops the statement and leaves papers null.
    const Case cases[] = {
        {"{ IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A3 }", 2},
        {"{IDS_PAPERSIZE_A4 IDS_PAPERSIZE_A3}", 2},
        {"{ IDS_PAPERSIZE_A4\nIDS_PAPERSIZE_A3\n}", 2},
        {"{ IDS_PAPERSIZE_A4 BOGUS }", -1},
        {"{ }", -1},
        {"IDS_PAPERSIZE_A4", -1},
    };
    for (const auto& c : cases) {
        auto s = Compile(std::string("*OpenUI *ZKT_Tray1PaperSize: PickSlot\n"
                                     "*ZKT_Tray1PaperSize: IDList { DMRESO_300DPI }\n"
                                     "*SlotPaper Any DMRESO_300DPI: ") + c.value + "\n*CloseUI\n");
        ASSERT_TRUE(s);
        auto* e = reinterpret_cast<const SlotOptionEntry*>(OptionAt(Feature(*s, 0), 0));
        ASSERT_NE(e, nullptr);
        if (c.count < 0) {
            EXPECT_EQ(s->dropped.size(), 1u) << c.value;
            EXPECT_EQ(e->papers, nullptr);
            continue;
        }
        EXPECT_TRUE(s->dropped.empty()) << c.value << Drops(*s);
        ASSERT_EQ(e->paperCount, c.count) << c.value;
        // A4 and A3 are expected as 41 and 40, in list order.
        EXPECT_EQ(e->papers[0], 41);
        EXPECT_EQ(e->papers[1], 40);
    }
}

TEST(ModelFeatures, StatementsOutsideTheirBlock) {
    // After the first CloseUI no block is open. The default line is reported as an unknown
    // keyword, and the option, NumericValue and OptionCommand lines are refused too.
    auto s = Compile(
        "*OpenUI *ZKT_PrintQuality: PickOne\n*ZKT_PrintQuality DMRESO_300DPI: \"\"\n*CloseUI\n"
        "*DefaultZKT_PrintQuality: DMRESO_300DPI\n"
        "*ZKT_PrintQuality DMRESO_600DPI: \"\"\n"
        "*NumericValue: \"1 2 3 4\"\n"
        "*OptionCommand: { \"a\" \"b\" }\n"
        "*CloseUI\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->dropped.size(), 4u) << Drops(*s);
    EXPECT_EQ(s->dropped[0].line, 4u);
    EXPECT_NE(s->dropped[0].reason.find("unknown keyword 'DefaultZKT_PrintQuality'"), std::string::npos);
    EXPECT_EQ(s->statementsTaken, 4u);  // CloseUI outside a block is harmless
    EXPECT_EQ(OptionCount(Feature(*s, 0)), 1);
}

TEST(ModelFeatures, CloseUIWithATrailingBlankLeavesTheBlockOpen) {
    auto s = Compile("*OpenUI *ZKT_PrintQuality: PickOne\n*CloseUI \n*OpenUI *ZKT_DriverType: PickOne\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->dropped.size(), 2u) << Drops(*s);
    EXPECT_NE(s->dropped[0].reason.find("syntax error"), std::string::npos);
    EXPECT_NE(s->openName, nullptr);
    EXPECT_STREQ(s->openName, "ZKT_PrintQuality");
}

TEST(ModelFeatures, OptionCommandReplacesThePair) {
    auto s = Compile(
        "*OpenUI *ZKT_PrintQuality: PickOne\n"
        "*OptionCommand: { \"a\" \"b\" }\n"
        "*OptionCommand: { \"c\" }\n"
        "*OptionCommand: \"no brace\"\n"
        "*CloseUI\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->dropped.size(), 1u) << Drops(*s);
    OptionCommandPair* p = Feature(*s, 0)->commandPair;
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->first, "c");
    EXPECT_EQ(p->second, nullptr);
}

TEST(ModelFeatures, FeatureDefaultFromHeader) {
    auto s = Compile(
        "*OpenUI *ZKT_PrintQuality: PickOne\n*ZKT_PrintQuality: IDList { DMRESO_300DPI DMRESO_600DPI }\n"
        "*DefaultZKT_PrintQuality: DMRESO_600DPI\n*CloseUI\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(FeatureDefaultFromHeader(*s, 14), 600);  // the option value at the default index
    // Setting 242 has no feature in this text, and neither does 9999; both give 0.
    EXPECT_EQ(FeatureDefaultFromHeader(*s, 242), 0);
    EXPECT_EQ(FeatureDefaultFromHeader(*s, 9999), 0);
}

}  // namespace

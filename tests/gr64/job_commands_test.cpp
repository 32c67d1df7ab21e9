// The command text of the job's text blocks: the sample printer's command
// groups as the job's settings select them, and each kind of command node and
// special value on a model made for it. Expected texts are worked out from the
// models' statements.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/block_refs.h"
#include "common/context/context.h"
#include "common/model/loading.h"
#include "common/rules/font_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "gr64/command_text.h"
#include "gr64/escape_texts.h"
#include "gr64/job_commands.h"
#include "platform/engine/control.h"
#include "tests/support/context_support.h"

namespace {

using core::PrinterContext;
namespace sid = core::sid;
using Builder = int (*)(PrinterContext*, uint32_t, char*, uint32_t*);

// Measures, then writes into a buffer of the measured length plus 12 bytes
// (as the text blocks do); the two passes must agree.
std::string Build(Builder builder, PrinterContext* ctx, int* result = nullptr) {
    // The measured length starts at 0xFFFF, so a measuring pass that never sets it fails the check
    // against the written length.
    uint32_t measured = 0xFFFF;
    // The measuring pass is given no buffer and a size of 0, and it reports only the length the
    // text needs.
    const int m = builder(ctx, 0, nullptr, &measured);
    if (result) *result = m;
    if (m < 0) return "<failed>";
    // The buffer is filled with 0x7F so that any byte the writing pass does not touch stays easy
    // to see.
    std::string buffer(measured + 12, '\x7F');
    uint32_t written = 0;
    const int w = builder(ctx, measured + 12, buffer.data(), &written);
    // Both passes must return the same result and the same length. The writing pass must also put
    // a terminator just after the text.
    EXPECT_EQ(w, m);
    EXPECT_EQ(written, measured);
    EXPECT_EQ(buffer[written], '\0');
    return buffer.substr(0, written);
}

uint16_t SettingOf(const char* symbolName) {
    const core::SymbolEntry* s = core::FindSymbolByName(symbolName);
    // An unknown symbol name gives setting 0.
    return s ? uint16_t(s->settingId) : 0;
}

// ---- the sample printer -------------------------------------------------------------------

class SampleCommands : public coretest::SamplePrinterTest {};

const char kSampleJobStartHead[] =
    "\x1B%-12345X@PJL\r\n"
    "@PJL JOB NAME=\"VDLX\"\r\n";
const char kSampleDevFonts[] =
    "@PJL SET DEVFONTID = \"1+Courier/2+CG Times/3+Univers/4+Letter Gothic/5+Line Printer/6+Symbol\" \r\n";

TEST_F(SampleCommands, DefaultJobStartPageStartAndPageEnd) {
    int result = -9;
    EXPECT_EQ(Build(corvel::BuildJobStartCommands, open_, &result),
              std::string(kSampleJobStartHead) +
                  "@PJL SET COPIES = 1 \r\n"           // Numeric 1/1 with the OptionCommand pair
                  "@PJL SET RENDERMODE=COLOR\r\n"   // PickOne option text
                  "@PJL SET RESOLUTION=600\r\n"
                  "@PJL SET DUPLEX=OFF\r\n"         // DuplexOn false: the else-list
                  "@PJL SET SORT=OFF\r\n"           // StapleOn, PunchOn, HighRes false: the last else
                  "@PJL ENTER LANGUAGE=VDLX\r\n" +  // the driver type and output options have empty texts
                  kSampleDevFonts);
    // The result is 1 when text is written. FalseConditionWithoutElseGivesAnEmptyText shows that
    // an empty text gives 0.
    EXPECT_EQ(result, 1);
    // The paper feature's option texts are whole lines (no OptionCommand
    // pair); the base and its variant both write the A4 option's line.
    const std::string paper = "@PJL SET PAPER=A4\r\n";
    EXPECT_EQ(Build(corvel::BuildPageStartCommands, open_),
              "BeginPage\r\n" + paper + paper +
                  "@PJL SET MEDIASOURCE=AUTO\r\n@PJL SET MEDIATYPE=AUTO\r\n@PJL SET ORIENTATION=PORTRAIT\r\n");
    EXPECT_EQ(Build(corvel::BuildPageEndCommands, open_), "EndPage\r\n");
}

TEST_F(SampleCommands, SettingsSelectBranchesAndValues) {
    // Copies 3, duplex on and stapling select the other branches of the job-start group. Every
    // other setting keeps its default.
    ASSERT_TRUE(core::SetSettingOptionValue(open_, SettingOf("ZKT_IDC_PRESET_EDIT_COPIES"), 3));
    ASSERT_TRUE(core::SetSettingOptionValue(open_, SettingOf("ZKT_IDC_EDIT_CHOICE_DUPLEX"), 1));
    ASSERT_TRUE(core::SetSettingOptionValue(open_, SettingOf("ZKT_IDC_FINISH_CHOICE_STAPLE"), 1));
    EXPECT_EQ(Build(corvel::BuildJobStartCommands, open_),
              std::string(kSampleJobStartHead) +
                  "@PJL SET COPIES = 3 \r\n"
                  "@PJL SET RENDERMODE=COLOR\r\n"
                  "@PJL SET RESOLUTION=600\r\n"
                  "@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n"  // DuplexOn: both commands
                  "@PJL SET STAPLE=LEFTTOP\r\n"                          // StapleOn: the first branch
                  "@PJL ENTER LANGUAGE=VDLX\r\n" +
                  kSampleDevFonts);
}

TEST_F(SampleCommands, WithoutDeviceFontsTheFontNodeWritesNothing) {
    // With a device font count of 0, the DEVFONTID line is left out entirely, and the lines around
    // it are still written.
    ASSERT_TRUE(core::SetSettingValue(open_, sid::rdmDeviceFontNum, 0));
    const std::string text = Build(corvel::BuildJobStartCommands, open_);
    EXPECT_EQ(text.find("DEVFONTID"), std::string::npos) << text;
    EXPECT_NE(text.find("@PJL ENTER LANGUAGE=VDLX\r\n"), std::string::npos);
}

TEST_F(SampleCommands, WritePassNeverRunsPastItsBuffer) {
    uint32_t measured = 0;
    ASSERT_EQ(corvel::BuildPageEndCommands(open_, 0, nullptr, &measured), 1);
    // "EndPage\r\n" is 9 bytes: seven letters plus CR and LF.
    ASSERT_EQ(measured, 9u);
    // Room for the text but not its terminator: refused, nothing past the end.
    std::string buffer(10, '#');
    uint32_t written = 77;
    // A size of 9 leaves no room for the terminator, so the call fails. Byte 9 of the buffer must
    // still hold '#'.
    EXPECT_LT(corvel::BuildPageEndCommands(open_, 9, buffer.data(), &written), 0);
    EXPECT_EQ(buffer[9], '#');
    // With 10 bytes, the text and its terminator fit.
    EXPECT_EQ(corvel::BuildPageEndCommands(open_, 10, buffer.data(), &written), 1);
    EXPECT_EQ(std::string(buffer.c_str()), "EndPage\r\n");
}

// ---- a model for every kind of command ----------------------------------------------------

const char kExtraFeatures[] =
    "*OpenUI *ZKT_PrintMethodTime: Boolean\n"
    "*OptionCommand: { \"@PJL SET TIME = \" \" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_MARGIN_EDIT_FACE_MM: Numeric\n"
    "*NumericValue: 254 \"10 0 -500 500\"\n"
    "*OptionCommand: { \"@PJL SET MARGIN = \" \" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_MARGIN_EDIT_MARGIN: Numeric\n"
    "*NumericValue: 1 \"1 0 -500 500\"\n"
    "*OptionCommand: { \"@PJL SET SHIFTX = \" \" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_MARGIN_EDIT_MARGIN_TB: Numeric\n"
    "*NumericValue: 1 \"1 0 -500 500\"\n"
    "*OptionCommand: { \"@PJL SET SHIFTY = \" \" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_DeviceName: String\n"
    "*StringValue: 32 MultiByte\n"
    "*OptionCommand: { \"@PJL SET PRINTER = \" \" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IniFileName: String\n"
    "*StringValue: 32 MultiByte\n"
    "*OptionCommand: { \"@PJL SET INI = %\"\" \"%\" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_LogFileName: String\n"
    "*StringValue: 32 MultiByte\n"
    "*OptionCommand: { \"@PJL SET LOG = %\"\" \"%\" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_DriverFileName: String\n"
    "*StringValue: 32 MultiByte\n"
    "*OptionCommand: { \"@PJL SET LIB = %\"\" \"%\" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_DependsfilePath: String\n"
    "*StringValue: 32 MultiByte\n"
    "*OptionCommand: { \"@PJL SET DIR = %\"\" \"%\" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_ProfilePath: String\n"
    "*StringValue: 32 MultiByte\n"
    "*OptionCommand: { \"@PJL SET PROFILE = %\"\" \"%\" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_CVRMARK_CHOICE_CHAPTER: Boolean\n"
    "*ZKT_IDC_CVRMARK_CHOICE_CHAPTER True: \"@PJL SET CHAPTER=ON<0D0A>\"\n"
    "*ZKT_IDC_CVRMARK_CHOICE_CHAPTER False: \"@PJL SET CHAPTER=OFF<0D0A>\"\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_HF_CHOICE_PAGE_FORM: PickOne\n"
    "*ZKT_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_ALPHABET: \"ALPHA\"\n"
    "*ZKT_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_HYPHEN: \"HYPHEN\"\n"
    "*ZKT_IDC_HF_CHOICE_PAGE_FORM IDS_HF_PAGE_FORM_NUMONLY: \"\"\n"
    "*OptionCommand: { \"@PJL SET PAGEFORM = \" \" <0D0A>\" }\n"
    "*CloseUI\n"
    "*OpenUI *ZKT_IDC_CHAPTER_CHOICE_TRAY: PickOne\n"
    "*ZKT_IDC_CHAPTER_CHOICE_TRAY IDS_SOURCE_TRAY1: \"TRAY1\"\n"
    "*ZKT_IDC_CHAPTER_CHOICE_TRAY IDS_SOURCE_TRAY2: \"TRAY2\"\n"
    "*CloseUI\n"
    ;

// SetUp writes an edited copy of the VDLXOF1 model into the driver directory and then builds a
// context from it. The edits add features for each special value writer, give the font radio list
// command texts, and give the stamp string a command pair. Every test then runs command nodes
// against that context.
class CommandKinds : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        // The model cache is freed before the edited file is written, so that the context is built
        // from the edited model rather than from a description cached earlier.
        core::FreeModelDescriptionCache();
        SettingsContextTest::SetUp();
        std::string model = ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
        const size_t at = model.find("*CommandGroup: JobStart");
        ASSERT_NE(at, std::string::npos);
        // The extra features are placed just ahead of the JobStart command group statement. The
        // test fails early if the fixture model lacks that statement.
        model.insert(at, kExtraFeatures);
        const std::string fontList = "*ZKT_RADIOLIST_8: IDList { IDC_USER_TTF_RADIO_BEST IDC_USER_TTF_RADIO_BITMAP IDC_USER_TTF_RADIO_TABLE }";
        const size_t f = model.find(fontList);
        ASSERT_NE(f, std::string::npos);
        // The plain id list is replaced by pairs, so that each radio item has a command text. Only
        // the TABLE item's text is non-empty.
        model.replace(f, fontList.size(),
                      "*ZKT_RADIOLIST_8: IDList { {IDC_USER_TTF_RADIO_BEST \"\"} {IDC_USER_TTF_RADIO_BITMAP \"\"} "
                      "{IDC_USER_TTF_RADIO_TABLE \"@PJL SET FONTSUB=TABLE<0D0A>\"} }");
        // A String feature with a command pair.
        const size_t s = model.find("*StringValue: 63 MultiByte");
        ASSERT_NE(s, std::string::npos);
        // find('\n', s) + 1 is the start of the line after the StringValue statement. The command
        // pair is inserted there, inside the same feature.
        model.insert(model.find('\n', s) + 1, "*OptionCommand: { \"@PJL SET STAMP = %\"\" \"%\" <0D0A>\" }\n");
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL"), model);
        ctx = core::BuildContext(printer_, printer_, nullptr, 0, core::kOwnerApplicationInterface, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        // The escape text table is emptied before each test and again in TearDown, so that a table
        // stored by one test never supplies texts to another.
        corvel::ClearEscapeTexts();
    }
    void TearDown() override {
        corvel::ClearEscapeTexts();
        // This clears any fixed local time set by DateAndTime.
        vx::engine::SetLocalTime(nullptr);
        if (ctx) core::ReleaseContext(ctx, core::kReleaseDestroy);
        core::FreeModelDescriptionCache();
        SettingsContextTest::TearDown();
    }

    // A group of one or more commands, by symbol name (variant 0).
    std::string Run(std::vector<const char*> symbols, int* result = nullptr) {
        std::vector<core::CommandNodeOption> nodes(symbols.size());
        for (size_t i = 0; i < symbols.size(); ++i) {
            const core::SymbolEntry* s = core::FindSymbolByName(symbols[i]);
            EXPECT_NE(s, nullptr) << symbols[i];
            // Each node is an OptionCommand node for the symbol with variant 0. An unknown name
            // gives symbol 0, and that node then fails the group.
            nodes[i] = core::CommandNodeOption{{nullptr, core::kNodeOptionCommand}, int16_t(s ? s->symbol : 0), 0, {}};
            // Each node is linked to the next one. The last node's next pointer stays null from
            // its initialiser.
            if (i) nodes[i - 1].head.next = &nodes[i].head;
        }
        core::CommandBlock block{};
        // A zeroed block has no condition, so its then-list is what runs.
        block.thenList = nodes.empty() ? nullptr : &nodes[0].head;
        return RunBlock(&block, result);
    }
    std::string RunBlock(const core::CommandBlock* block, int* result = nullptr) {
        uint32_t measured = 0;
        // The same two passes are used as in Build: measure with no buffer, then write with 12
        // spare bytes, and the two must agree.
        const int m = corvel::RunCommandList(ctx, block, 0, nullptr, &measured);
        if (result) *result = m;
        if (m < 0) return "<failed>";
        std::string buffer(measured + 12, '\x7F');
        uint32_t written = 0;
        EXPECT_EQ(corvel::RunCommandList(ctx, block, measured + 12, buffer.data(), &written), m);
        EXPECT_EQ(written, measured);
        return buffer.substr(0, written);
    }
    void SetText(uint16_t id, const char16_t* text) {
        core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(core::SetSettingText(ctx, d, reinterpret_cast<const WCHAR*>(text)), nullptr);
    }
    void SetKind(uint16_t id, uint64_t kind) {
        core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
        ASSERT_NE(d, nullptr);
        // The unit kind is set directly on the descriptor. It chooses the special writer used in
        // the later tests (3, 5, 6, 7, 8, 12 and 101), and 0 leaves the plain writer for the
        // feature's type.
        d->textUnitKind = kind;
    }
    // Replaces a font list of the context with COUNT records.
    template <typename Record>
    void SetFontList(uint16_t countId, uint16_t listId, const std::vector<Record>& records) {
        // The block held by the list setting's value is freed before it is replaced.
        core::FreeSettingBlock(uint32_t(core::GetSettingValue(ctx, listId)));
        // One extra zeroed record is allocated after the copied records.
        auto* block = static_cast<Record*>(core::AllocZeroed(sizeof(Record) * (records.size() + 1)));
        ASSERT_NE(block, nullptr);
        std::memcpy(block, records.data(), sizeof(Record) * records.size());
        ASSERT_NE(core::SetSettingBlock(ctx, listId, block), 0u);
        // The count is set after the block, and it is what gives the writers the number of
        // records.
        ASSERT_TRUE(core::SetSettingValue(ctx, countId, records.size()));
    }
    PrinterContext* ctx = nullptr;
};

core::FontListRecord DeviceFont(int32_t id, const char16_t* name) {
    core::FontListRecord r{};
    r.id = id;
    // At most kFontNameChars characters are copied. The zeroed record supplies the terminator for
    // any shorter name.
    for (int i = 0; name[i] && i < core::kFontNameChars; ++i) r.name[i] = WCHAR(name[i]);
    return r;
}
core::FontSubstitutionRecord Substitute(const char16_t* face, const char16_t* device) {
    core::FontSubstitutionRecord r{};
    for (int i = 0; face[i] && i < core::kFontNameChars; ++i) r.face[i] = WCHAR(face[i]);
    for (int i = 0; device[i] && i < core::kFontNameChars; ++i) r.device[i] = WCHAR(device[i]);
    return r;
}

TEST_F(CommandKinds, NodeKinds) {
    core::CommandNodeString literal{{nullptr, core::kNodeCommandString}, 5, const_cast<char*>("LIT\r\n")};
    core::CommandNodeString empty{{nullptr, core::kNodeCommandString}, 1, const_cast<char*>("")};
    core::CommandNode fonts{nullptr, core::kNodeDeviceFont};
    // Kind 9 is not one of the node kinds this file uses. Later in the test it fails the whole
    // run.
    core::CommandNode unknown{nullptr, 9};
    core::CommandBlock nested{};
    nested.thenList = &literal.head;
    // A conditional node runs the nested block, whose list is the literal followed by the empty
    // literal.
    core::CommandNodeBlock inner{{nullptr, core::kNodeConditional}, &nested};
    literal.head.next = &empty.head;

    core::CommandBlock block{};
    block.thenList = &inner.head;
    int result = -9;
    EXPECT_EQ(RunBlock(&block, &result), "LIT\r\n");  // nested block; literal of length 1 writes nothing
    EXPECT_EQ(result, 1);

    empty.head.next = &fonts;
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmDeviceFontNum, 0));
    // A device font node with a device font count of 0 adds nothing to the output.
    EXPECT_EQ(RunBlock(&block, &result), "LIT\r\n");

    fonts.next = &unknown;
    // The unknown node comes after text that has already been produced, yet the whole run still
    // fails, with a negative result.
    EXPECT_EQ(RunBlock(&block, &result), "<failed>");
    EXPECT_LT(result, 0);
}

TEST_F(CommandKinds, FalseConditionWithoutElseGivesAnEmptyText) {
    // (ZKT_IDC_EDIT_CHOICE_DUPLEX == 1): false on the defaults.
    const core::ConditionCell cells[] = {{core::kCellPushSetting, sid::rdmFuncSelectDuplex},
                                         {core::kCellPushConstant, 1},
                                         {core::kCellOperator, core::kOpEqual},
                                         {core::kCellOperator, core::kOpEnd}};
    // The cells form a postfix expression: push the setting, push 1, compare them for equality,
    // then end.
    core::CommandNodeString literal{{nullptr, core::kNodeCommandString}, 5, const_cast<char*>("LIT\r\n")};
    core::CommandBlock block{};
    const core::ConditionCell* condition = cells;
    // The cell pointer is copied into the first bytes of the block, where the block keeps its
    // condition.
    std::memcpy(&block, &condition, sizeof condition);
    block.thenList = &literal.head;
    int result = -9;
    EXPECT_EQ(RunBlock(&block, &result), "");
    // A false condition with no else-list gives an empty text and result 0, not a failure.
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmFuncSelectDuplex, 1));
    // With duplex set to 1 the condition holds, and the then-list's literal is written with result
    // 1.
    EXPECT_EQ(RunBlock(&block, &result), "LIT\r\n");
    EXPECT_EQ(result, 1);
}

TEST_F(CommandKinds, MissingFeatureOrSettingFailsTheGroup) {
    int result = 0;
    // A setting the model has no feature for.
    EXPECT_EQ(Run({"ZKT_IDC_PRESET_EDIT_COPIES", "ZKT_rdmBinstro"}, &result), "<failed>");
    // The copies command succeeds, but the setting that has no feature in the model fails the
    // whole group.
    EXPECT_LT(result, 0);
    // A symbol number no setting has.
    core::CommandNodeOption node{{nullptr, core::kNodeOptionCommand}, 32000, 0, {}};
    core::CommandBlock block{};
    block.thenList = &node.head;
    EXPECT_EQ(RunBlock(&block, &result), "<failed>");
    // A variant the model does not have.
    const core::SymbolEntry* paper = core::FindSymbolByName("ZKT_IDC_PRESET_CHOICE_PAPERSIZE");
    ASSERT_NE(paper, nullptr);
    node.symbol = int16_t(paper->symbol);
    node.variant = 7;
    // The paper symbol exists, but variant 7 does not, so the group fails.
    EXPECT_EQ(RunBlock(&block, &result), "<failed>");
}

TEST_F(CommandKinds, ValueWriters) {
    // PickMany and TypeUnknown features write nothing; a PickOne option without text nothing.
    EXPECT_EQ(Run({"ZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE", "ZKT_IDC_EDIT_CHOICE_NUP_KIND"}), "");
    // Numeric 254 / 10, in signed arithmetic.
    SetKind(sid::rdmMarginOdd, 0);
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmMarginOdd, 100));
    EXPECT_EQ(Run({"ZKT_IDC_MARGIN_EDIT_FACE_MM"}), "@PJL SET MARGIN = 2540 \r\n");
    // Stored as uint32_t(-100) and read back as signed, this gives -100 × 254 / 10 = -2540.
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmMarginOdd, uint32_t(-100)));
    EXPECT_EQ(Run({"ZKT_IDC_MARGIN_EDIT_FACE_MM"}), "@PJL SET MARGIN = -2540 \r\n");
    // Boolean: the true text, then the false text.
    EXPECT_EQ(Run({"ZKT_IDC_EDIT_CHOICE_DUPLEX"}), "@PJL SET DUPLEX=OFF\r\n");
    // String: the text between the pair, cut to one line; empty: nothing.
    const uint16_t stamp = SettingOf("ZKT_IDC_STAMP_CHAR_EDIT_CHAR");
    // The stamp text starts empty, so the feature writes nothing, not even its pair.
    EXPECT_EQ(Run({"ZKT_IDC_STAMP_CHAR_EDIT_CHAR"}), "");
    SetText(stamp, u"DRAFT");
    EXPECT_EQ(Run({"ZKT_IDC_STAMP_CHAR_EDIT_CHAR"}), "@PJL SET STAMP = \"DRAFT\" \r\n");
    SetText(stamp, u"A\"\r\n@PJL SET X=1\tB");
    // The double quote, CR, LF and tab each become one space. "A\"\r\n" therefore turns into "A"
    // followed by three spaces, and the text stays on one line inside its quotes.
    EXPECT_EQ(Run({"ZKT_IDC_STAMP_CHAR_EDIT_CHAR"}), "@PJL SET STAMP = \"A   @PJL SET X=1 B\" \r\n");
}

TEST_F(CommandKinds, DateAndTime) {
    const ENG_TIME_FIELDS t{2026, 3, 7, 9, 5, 4, 0, 6};
    // The fields are year, month, day, hour, minute, second, milliseconds and weekday. Month, day
    // and time parts are written with two digits.
    vx::engine::SetLocalTime(&t);
    // The time feature writes a DATE line before its own TIME line, and both lines take their text
    // from the fixed time.
    EXPECT_EQ(Run({"ZKT_PrintMethodTime"}), "@PJL SET DATE = \"2026/03/07\" \r\n@PJL SET TIME = \"09:05:04\" \r\n");
}

TEST_F(CommandKinds, LengthsAtTheOutputResolution) {
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmDstResolutionW, 600));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmMarginOdd, 100));
    // 100 x 254 x 600 / (10 x 1200)
    EXPECT_EQ(Run({"ZKT_IDC_MARGIN_EDIT_FACE_MM"}), "@PJL SET MARGIN = 1270 \r\n");
    // At 600 the shifts are halved: 240 becomes 120 and 480 becomes 240.
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmShiftMarginX, 240));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmShiftMarginY, 480));
    struct Row {
        uint32_t dir;
        const char* text;
    };
    // Direction 1 keeps both signs, 2 negates X, 3 negates Y and 4 negates both.
    for (const Row& r : {Row{1, "@PJL SET SHIFTX = 120 \r\n@PJL SET SHIFTY = 240 \r\n"},
                         Row{2, "@PJL SET SHIFTX = -120 \r\n@PJL SET SHIFTY = 240 \r\n"},
                         Row{3, "@PJL SET SHIFTX = 120 \r\n@PJL SET SHIFTY = -240 \r\n"},
                         Row{4, "@PJL SET SHIFTX = -120 \r\n@PJL SET SHIFTY = -240 \r\n"}}) {
        ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmShiftDir, r.dir));
        EXPECT_EQ(Run({"ZKT_IDC_MARGIN_EDIT_MARGIN", "ZKT_IDC_MARGIN_EDIT_MARGIN_TB"}), r.text) << r.dir;
    }
}

TEST_F(CommandKinds, NamesAndPaths) {
    // Kind 3: the driver's name line, then the printer's name.
    EXPECT_EQ(Run({"ZKT_DeviceName"}),
              "@PJL SET VDLXDRIVERNAME = \"" + std::string("VDLX Office Printer") + "\" \r\n@PJL SET PRINTER = \"P1\" \r\n");
}

TEST_F(CommandKinds, PathsAndFileNames) {
    // Kind 5: the per-printer data ini, in the data directory "_vdlx" at the
    // root of the system drive (no other location is configured here).
    EXPECT_EQ(Run({"ZKT_IniFileName"}), "@PJL SET INI = \"C:\\_vdlx\\Marlit.ini\" \r\n");
    // Kinds 6 and 7: the printer data "LogFileName", and its library name.
    EXPECT_EQ(Run({"ZKT_LogFileName", "ZKT_DriverFileName"}), "");
    // Without a LogFileName, both the log feature and the library feature write nothing.
    const char16_t log[] = u"C:\\logs\\job.txt";
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"LogFileName"), REG_SZ,
                              reinterpret_cast<LPBYTE>(const_cast<char16_t*>(log)), sizeof log),
              DWORD(ERROR_SUCCESS));
    // The library line reuses the log path with its extension replaced, so ".txt" becomes ".DLL".
    EXPECT_EQ(Run({"ZKT_LogFileName", "ZKT_DriverFileName"}),
              "@PJL SET LOG = \"C:\\logs\\job.txt\" \r\n@PJL SET LIB = \"C:\\logs\\job.DLL\" \r\n");
    // Kind 12: the driver directory with its backslash.
    EXPECT_EQ(Run({"ZKT_DependsfilePath"}),
              "@PJL SET DIR = \"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\\" \r\n");
}

TEST_F(CommandKinds, ShortLogFileNameKeepsItsName) {
    const char16_t log[] = u"abc";
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"LogFileName"), REG_SZ,
                              reinterpret_cast<LPBYTE>(const_cast<char16_t*>(log)), sizeof log),
              DWORD(ERROR_SUCCESS));
    // A name with no extension is written unchanged.
    EXPECT_EQ(Run({"ZKT_DriverFileName"}), "@PJL SET LIB = \"abc\" \r\n");
}

TEST_F(CommandKinds, StrippedTextAndUnhandledKinds) {
    const uint16_t stamp = SettingOf("ZKT_IDC_STAMP_CHAR_EDIT_CHAR");
    SetText(stamp, u"(03)-1234-5678");
    SetKind(stamp, 8);
    // Kind 8 keeps only the digits, so "(03)-1234-5678" becomes "0312345678".
    EXPECT_EQ(Run({"ZKT_IDC_STAMP_CHAR_EDIT_CHAR"}), "@PJL SET STAMP = \"0312345678\" \r\n");
    // A kind without a writer goes to the value writer of the feature's type.
    SetKind(stamp, 4);
    // Kind 4 has no writer of its own here, so the full text is written by the String writer.
    EXPECT_EQ(Run({"ZKT_IDC_STAMP_CHAR_EDIT_CHAR"}), "@PJL SET STAMP = \"(03)-1234-5678\" \r\n");
}

TEST_F(CommandKinds, ResourceTextIsTheTextTheEscapeDelivered) {
    const uint16_t form = sid::rdmHFPageForm;
    ASSERT_TRUE(core::SetSettingOptionValue(ctx, form, 731));
    // The table has a row for 731 but no text arrived: the line is left out.
    EXPECT_EQ(Run({"ZKT_IDC_HF_CHOICE_PAGE_FORM"}), "");
    std::vector<corvel::EscapeTextEntry> table(4);
    const char16_t texts[3][8] = {u"Page A", u"P.B", u"Char\r\n"};
    const uint16_t ids[4] = {731, 733, 735, 0};
    for (int i = 0; i < 4; ++i) {
        table[i].valueId = ids[i];
        if (i < 3) std::memcpy(table[i].text, texts[i], sizeof texts[i]);
    }
    corvel::StoreEscapeTextTable(table.data(), table.size() * sizeof(corvel::EscapeTextEntry));
    // The stored text for 731 replaces the option's own command text. It is written bare between
    // the pair, because this pair has no quote marks around it.
    EXPECT_EQ(Run({"ZKT_IDC_HF_CHOICE_PAGE_FORM"}), "@PJL SET PAGEFORM = Page A \r\n");
    // No row for 732: the option's own command text.
    ASSERT_TRUE(core::SetSettingOptionValue(ctx, form, 732));
    // Option 732 has no row in the table, so the model's HYPHEN text is written.
    EXPECT_EQ(Run({"ZKT_IDC_HF_CHOICE_PAGE_FORM"}), "@PJL SET PAGEFORM = HYPHEN \r\n");
    // An option without command text, or one the model does not have: nothing.
    ASSERT_TRUE(core::SetSettingOptionValue(ctx, form, 734));
    EXPECT_EQ(Run({"ZKT_IDC_HF_CHOICE_PAGE_FORM"}), "");
    ASSERT_TRUE(core::SetSettingOptionValue(ctx, form, 735));
    EXPECT_EQ(Run({"ZKT_IDC_HF_CHOICE_PAGE_FORM"}), "");
}

TEST_F(CommandKinds, EscapeTableOnlyTakesWholeRows) {
    std::vector<corvel::EscapeTextEntry> table(4);
    const char16_t text[] = u"X";
    for (auto& row : table) std::memcpy(row.text, text, sizeof text);
    // One whole row and half of the next: only the first is taken.
    corvel::StoreEscapeTextTable(table.data(), sizeof(corvel::EscapeTextEntry) * 3 / 2);
    // Only whole rows are taken: half a row after the first one is dropped.
    EXPECT_EQ(corvel::GetEscapeTextTable()[0].text[0], WCHAR('X'));
    // The second row reads as empty, so storing a table replaces what was held before rather than
    // merging with it.
    EXPECT_EQ(corvel::GetEscapeTextTable()[1].text[0], WCHAR(0));
    // A text without its terminator is cut to 260 characters.
    for (auto& c : table[0].text) c = WCHAR('y');
    corvel::StoreEscapeTextTable(table.data(), sizeof(corvel::EscapeTextEntry));
    EXPECT_EQ(corvel::GetEscapeTextTable()[0].text[259], WCHAR('y'));
    // Characters 0 to 259 are kept, and index 260 holds the terminator.
    EXPECT_EQ(corvel::GetEscapeTextTable()[0].text[260], WCHAR(0));
}

TEST_F(CommandKinds, DeviceFontLine) {
    core::CommandNode fonts{nullptr, core::kNodeDeviceFont};
    core::CommandBlock block{};
    block.thenList = &fonts;
    // The record with id 0xFFFF is skipped, so only 5+Courier is listed.
    SetFontList(sid::rdmDeviceFontNum, sid::rdmDeviceFont,
                std::vector<core::FontListRecord>{DeviceFont(5, u"Courier"), DeviceFont(0xFFFF, u"Gone")});
    EXPECT_EQ(RunBlock(&block), "@PJL SET DEVFONTID = \"5+Courier\" \r\n");
    // The id is the low half of the first word; face names stay on the line.
    SetFontList(sid::rdmDeviceFontNum, sid::rdmDeviceFont,
                std::vector<core::FontListRecord>{DeviceFont(0x10007, u"A\"B"), DeviceFont(12, u"C\r\nD")});
    // 0x10007 gives id 7. In the names, the quote becomes a space and CR and LF become two spaces.
    EXPECT_EQ(RunBlock(&block), "@PJL SET DEVFONTID = \"7+A B/12+C  D\" \r\n");
    // No usable record: the line ends in its one double quote.
    SetFontList(sid::rdmDeviceFontNum, sid::rdmDeviceFont, std::vector<core::FontListRecord>{DeviceFont(0xFFFF, u"X")});
    // With no record left to list, the opening quote is followed directly by the line's closing
    // part.
    EXPECT_EQ(RunBlock(&block), "@PJL SET DEVFONTID = \" \r\n");
}

TEST_F(CommandKinds, FontSubstitutionLineFollowsAFontTableCommand) {
    SetFontList(sid::rdmFontTableNum, sid::rdmFontTable,
                std::vector<core::FontSubstitutionRecord>{Substitute(u"Arial", u"Univers"),
                                                          Substitute(u"Times New Roman", u"CG Times")});
    ASSERT_TRUE(core::SetSettingOptionValue(ctx, SettingOf("ZKT_RADIOLIST_8"), 0));
    const uint16_t table = SettingOf("ZKT_RADIOLIST_8");
    const core::OptionListItem* item = core::FindListItemByName("IDC_USER_TTF_RADIO_TABLE");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(core::SetSettingOptionValue(ctx, table, item->option));
    // The TABLE item writes its own line, then a SUBFONTTABLE line. That line joins face and
    // device with '+' and separates records with '/'.
    EXPECT_EQ(Run({"ZKT_RADIOLIST_8"}),
              "@PJL SET FONTSUB=TABLE\r\n@PJL SET SUBFONTTABLE = \"Arial+Univers/Times New Roman+CG Times\" \r\n");
    // An option without a command text: no substitution line either.
    const core::OptionListItem* best = core::FindListItemByName("IDC_USER_TTF_RADIO_BEST");
    ASSERT_NE(best, nullptr);
    ASSERT_TRUE(core::SetSettingOptionValue(ctx, table, best->option));
    // The BEST item has an empty command text, so the substitution line is not written either.
    EXPECT_EQ(Run({"ZKT_RADIOLIST_8"}), "");
}

TEST_F(CommandKinds, ChapterCommandWritesItsBooleanText) {
    EXPECT_EQ(Run({"ZKT_IDC_CVRMARK_CHOICE_CHAPTER"}), "@PJL SET CHAPTER=OFF\r\n");
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmFuncSelectChapter, 1));
    EXPECT_EQ(Run({"ZKT_IDC_CVRMARK_CHOICE_CHAPTER"}), "@PJL SET CHAPTER=ON\r\n");
}

// At most 15 range characters are copied, and the zeroed record keeps the terminator.
core::ChapterRecord Chapter(int16_t page, int16_t tray, uint8_t kind, uint8_t print, const char16_t* range = u"") {
    core::ChapterRecord r{};
    r.page = page;
    r.tray = tray;
    r.kind = kind;
    r.print = print;
    for (int i = 0; range[i] && i < 15; ++i) r.range[i] = WCHAR(range[i]);
    return r;
}

TEST_F(CommandKinds, ChapterLines) {
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmFuncSelectDuplex, 1));
    const core::ChapterRecord records[4] = {Chapter(3, 1, 0, 1), Chapter(0, 3, 3, 2, u"7"), Chapter(9, 1, 1, 0),
                                            Chapter(0, 1, 3, 0, u"10-12")};
    const core::ChapterRecord* list[4] = {&records[0], &records[1], &records[2], &records[3]};
    // The lambda first measures with a CommandText that has no buffer. It then writes into a
    // buffer of the measured length plus one, filled with '#'. Writing must not overflow and must
    // reach the same position as the measuring pass.
    auto lines = [&](int trayMax) {
        corvel::CommandText measure;
        corvel::WriteChapterLines(ctx, list, 4, trayMax, &measure);
        std::string buffer(measure.position + 1, '#');
        corvel::CommandText out;
        out.buffer = buffer.data();
        out.size = uint32_t(buffer.size());
        corvel::WriteChapterLines(ctx, list, 4, trayMax, &out);
        EXPECT_FALSE(out.overflow);
        EXPECT_EQ(out.position, measure.position);
        return std::string(buffer.c_str());
    };
    // The print trays are listed first, each with a duplex line: record 0's print value 1 gives ON
    // and record 1's 2 gives OFF. Each record then gets its lines. Kind 0 gives a page number and
    // COPY, kind 1 a page number and BREAK with no tray line, and kind 3 a start and end taken
    // from its range, "7" giving 7 and 7. Tray lines name the print tray that record uses.
    EXPECT_EQ(lines(4),
              "@PJL SET CHAPTERPRINTTRAY1 = TRAY1 \r\n"
              "@PJL SET CHAPTERPRINTDUPLEX1 = ON \r\n"
              "@PJL SET CHAPTERPRINTTRAY2 = TRAY2 \r\n"
              "@PJL SET CHAPTERPRINTDUPLEX2 = OFF \r\n"
              "@PJL SET CHAPTERPAGENUMBER1 = 3 \r\n"
              "@PJL SET CHAPTERPAGE1 = COPY \r\n"
              "@PJL SET CHAPTERPAGETRAY1 = CHAPTERPRINTTRAY1 \r\n"
              "@PJL SET CHAPTERPAGESTART2 = 7 \r\n"
              "@PJL SET CHAPTERPAGEEND2 = 7 \r\n"
              "@PJL SET CHAPTERPAGETRAY2 = CHAPTERPRINTTRAY2 \r\n"
              "@PJL SET CHAPTERPAGENUMBER3 = 9 \r\n"
              "@PJL SET CHAPTERPAGE3 = BREAK \r\n"
              "@PJL SET CHAPTERPAGESTART4 = 10 \r\n"
              "@PJL SET CHAPTERPAGEEND4 = 12 \r\n"
              "@PJL SET CHAPTERPAGETRAY4 = CHAPTERPRINTTRAY1 \r\n");
    // One tray at most: the second tray is not listed, and its records point
    // one past the list.
    const std::string one = lines(1);
    // With a tray maximum of 1, only the first tray gets a CHAPTERPRINTTRAY line.
    EXPECT_EQ(one.find("CHAPTERPRINTTRAY2 = "), std::string::npos) << one;
    EXPECT_NE(one.find("@PJL SET CHAPTERPAGETRAY2 = CHAPTERPRINTTRAY2 \r\n"), std::string::npos) << one;
}

TEST_F(CommandKinds, ColourFilesOnlyOnColourMachines) {
    const std::string dir = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    // On a machine that is not colour, the profile feature writes nothing, even with matching mode
    // 2.
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmAdjustMode, 0));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmColorMatchingMode, 2));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmMachineTypeColor, 0));
    EXPECT_EQ(Run({"ZKT_ProfilePath"}), "");
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmMachineTypeColor, 1));
    ctx->driverDefaults->slots[core::kDefModelClass].number = 100;
    // Model class 100 with matching mode 2 gives the two-digit file VXCD_02.zcm in the driver
    // directory.
    EXPECT_EQ(Run({"ZKT_ProfilePath"}), "@PJL SET PROFILE = \"" + dir + "VXCD_02.zcm\" \r\n");
    // 128 for the text variant stands for 6.
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmColorMatchingMode, 128));
    EXPECT_EQ(Run({"ZKT_ProfilePath"}), "@PJL SET PROFILE = \"" + dir + "VXCD_06.zcm\" \r\n");
    // 131 stands for nothing.
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmColorMatchingMode, 131));
    EXPECT_EQ(Run({"ZKT_ProfilePath"}), "");
    // A user profile without a profile control: nothing.
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmColorMatchingMode, 201));
    EXPECT_EQ(Run({"ZKT_ProfilePath"}), "");
    // Model class 113 in black and white: its single data file.
    ctx->driverDefaults->slots[core::kDefModelClass].number = 113;
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmColorMatchingMode, 2));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmColor, 0));
    EXPECT_EQ(Run({"ZKT_ProfilePath"}), "@PJL SET PROFILE = \"" + dir + "VXCD113.dat\" \r\n");
    // The rendering files of kind 101.
    SetKind(sid::wdmColorProfilePath, 101);
    ctx->driverDefaults->slots[core::kDefModelClass].number = 100;
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmColorMatchingMode, 1));
    // With kind 101 and matching mode 1, the rendering file VXCRPV.zcm is written in place of a
    // VXCD file.
    EXPECT_EQ(Run({"ZKT_ProfilePath"}), "@PJL SET PROFILE = \"" + dir + "VXCRPV.zcm\" \r\n");
}

}  // namespace

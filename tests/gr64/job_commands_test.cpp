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
    uint32_t measured = 0xFFFF;
    const int m = builder(ctx, 0, nullptr, &measured);
    if (result) *result = m;
    if (m < 0) return "<failed>";
    std::string buffer(measured + 12, '\x7F');
    uint32_t written = 0;
    const int w = builder(ctx, measured + 12, buffer.data(), &written);
    EXPECT_EQ(w, m);
    EXPECT_EQ(written, measured);
    EXPECT_EQ(buffer[written], '\0');
    return buffer.substr(0, written);
}

uint16_t SettingOf(const char* symbolName) {
    const core::SymbolEntry* s = core::FindSymbolByName(symbolName);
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
                  "@PJL SET COPIES=1\r\n"           // Numeric 1/1 with the OptionCommand pair
                  "@PJL SET RENDERMODE=COLOR\r\n"   // PickOne option text
                  "@PJL SET RESOLUTION=600\r\n"
                  "@PJL SET DUPLEX=OFF\r\n"         // DuplexOn false: the else-list
                  "@PJL SET SORT=OFF\r\n"           // StapleOn, PunchOn, HighRes false: the last else
                  "@PJL ENTER LANGUAGE=VDLX\r\n" +  // the driver type and output options have empty texts
                  kSampleDevFonts);
    EXPECT_EQ(result, 1);
    // The paper feature has full option texts and an OptionCommand pair too:
    // the pair goes around the option's text, for the base and its variant.
    const std::string paper = "@PJL SET PAPER=@PJL SET PAPER=A4\r\n\r\n";
    EXPECT_EQ(Build(corvel::BuildPageStartCommands, open_),
              "BeginPage\r\n" + paper + paper +
                  "@PJL SET MEDIASOURCE=AUTO\r\n@PJL SET MEDIATYPE=AUTO\r\n@PJL SET ORIENTATION=PORTRAIT\r\n");
    EXPECT_EQ(Build(corvel::BuildPageEndCommands, open_), "EndPage\r\n");
}

TEST_F(SampleCommands, SettingsSelectBranchesAndValues) {
    ASSERT_TRUE(core::SetSettingOptionValue(open_, SettingOf("ZKT_IDC_PRESET_EDIT_COPIES"), 3));
    ASSERT_TRUE(core::SetSettingOptionValue(open_, SettingOf("ZKT_IDC_EDIT_CHOICE_DUPLEX"), 1));
    ASSERT_TRUE(core::SetSettingOptionValue(open_, SettingOf("ZKT_IDC_FINISH_CHOICE_STAPLE"), 1));
    EXPECT_EQ(Build(corvel::BuildJobStartCommands, open_),
              std::string(kSampleJobStartHead) +
                  "@PJL SET COPIES=3\r\n"
                  "@PJL SET RENDERMODE=COLOR\r\n"
                  "@PJL SET RESOLUTION=600\r\n"
                  "@PJL SET DUPLEX=ON\r\n@PJL SET BINDING=LONGEDGE\r\n"  // DuplexOn: both commands
                  "@PJL SET STAPLE=LEFTTOP\r\n"                          // StapleOn: the first branch
                  "@PJL ENTER LANGUAGE=VDLX\r\n" +
                  kSampleDevFonts);
}

TEST_F(SampleCommands, WithoutDeviceFontsTheFontNodeWritesNothing) {
    ASSERT_TRUE(core::SetSettingValue(open_, sid::rdmDeviceFontNum, 0));
    const std::string text = Build(corvel::BuildJobStartCommands, open_);
    EXPECT_EQ(text.find("DEVFONTID"), std::string::npos) << text;
    EXPECT_NE(text.find("@PJL ENTER LANGUAGE=VDLX\r\n"), std::string::npos);
}

TEST_F(SampleCommands, WritePassNeverRunsPastItsBuffer) {
    uint32_t measured = 0;
    ASSERT_EQ(corvel::BuildPageEndCommands(open_, 0, nullptr, &measured), 1);
    ASSERT_EQ(measured, 9u);
    // Room for the text but not its terminator: refused, nothing past the end.
    std::string buffer(10, '#');
    uint32_t written = 77;
    EXPECT_LT(corvel::BuildPageEndCommands(open_, 9, buffer.data(), &written), 0);
    EXPECT_EQ(buffer[9], '#');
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

class CommandKinds : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        core::FreeModelDescriptionCache();
        SettingsContextTest::SetUp();
        std::string model = ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
        const size_t at = model.find("*CommandGroup: JobStart");
        ASSERT_NE(at, std::string::npos);
        model.insert(at, kExtraFeatures);
        // A String feature with a command pair.
        const size_t s = model.find("*StringValue: 63 MultiByte");
        ASSERT_NE(s, std::string::npos);
        model.insert(model.find('\n', s) + 1, "*OptionCommand: { \"@PJL SET STAMP = %\"\" \"%\" <0D0A>\" }\n");
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL"), model);
        ctx = core::BuildContext(printer_, printer_, nullptr, 0, core::kOwnerApplicationInterface, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        ASSERT_NE(ctx->modelImage, nullptr);
        corvel::ClearEscapeTexts();
    }
    void TearDown() override {
        corvel::ClearEscapeTexts();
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
            nodes[i] = core::CommandNodeOption{{nullptr, core::kNodeOptionCommand}, int16_t(s ? s->symbol : 0), 0, {}};
            if (i) nodes[i - 1].head.next = &nodes[i].head;
        }
        core::CommandBlock block{};
        block.thenList = nodes.empty() ? nullptr : &nodes[0].head;
        return RunBlock(&block, result);
    }
    std::string RunBlock(const core::CommandBlock* block, int* result = nullptr) {
        uint32_t measured = 0;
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
        d->textUnitKind = kind;
    }
    PrinterContext* ctx = nullptr;
};

TEST_F(CommandKinds, NodeKinds) {
    core::CommandNodeString literal{{nullptr, core::kNodeCommandString}, 5, const_cast<char*>("LIT\r\n")};
    core::CommandNodeString empty{{nullptr, core::kNodeCommandString}, 1, const_cast<char*>("")};
    core::CommandNode fonts{nullptr, core::kNodeDeviceFont};
    core::CommandNode unknown{nullptr, 9};
    core::CommandBlock nested{};
    nested.thenList = &literal.head;
    core::CommandNodeBlock inner{{nullptr, core::kNodeConditional}, &nested};
    literal.head.next = &empty.head;

    core::CommandBlock block{};
    block.thenList = &inner.head;
    int result = -9;
    EXPECT_EQ(RunBlock(&block, &result), "LIT\r\n");  // nested block; literal of length 1 writes nothing
    EXPECT_EQ(result, 1);

    empty.head.next = &fonts;
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmDeviceFontNum, 0));
    EXPECT_EQ(RunBlock(&block, &result), "LIT\r\n");

    fonts.next = &unknown;
    EXPECT_EQ(RunBlock(&block, &result), "<failed>");
    EXPECT_LT(result, 0);
}

TEST_F(CommandKinds, FalseConditionWithoutElseGivesAnEmptyText) {
    // (ZKT_IDC_EDIT_CHOICE_DUPLEX == 1): false on the defaults.
    const core::ConditionCell cells[] = {{core::kCellPushSetting, sid::rdmFuncSelectDuplex},
                                         {core::kCellPushConstant, 1},
                                         {core::kCellOperator, core::kOpEqual},
                                         {core::kCellOperator, core::kOpEnd}};
    core::CommandNodeString literal{{nullptr, core::kNodeCommandString}, 5, const_cast<char*>("LIT\r\n")};
    core::CommandBlock block{};
    const core::ConditionCell* condition = cells;
    std::memcpy(&block, &condition, sizeof condition);
    block.thenList = &literal.head;
    int result = -9;
    EXPECT_EQ(RunBlock(&block, &result), "");
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmFuncSelectDuplex, 1));
    EXPECT_EQ(RunBlock(&block, &result), "LIT\r\n");
    EXPECT_EQ(result, 1);
}

TEST_F(CommandKinds, MissingFeatureOrSettingFailsTheGroup) {
    int result = 0;
    // A setting the model has no feature for.
    EXPECT_EQ(Run({"ZKT_IDC_PRESET_EDIT_COPIES", "ZKT_rdmBinstro"}, &result), "<failed>");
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
    EXPECT_EQ(RunBlock(&block, &result), "<failed>");
}

TEST_F(CommandKinds, ValueWriters) {
    // PickMany and TypeUnknown features write nothing; a PickOne option without text nothing.
    EXPECT_EQ(Run({"ZKT_IDC_PRINTQUALITY_CHOICE_TONERSAVE", "ZKT_IDC_EDIT_CHOICE_NUP_KIND"}), "");
    // Numeric 254 / 10, in signed arithmetic.
    SetKind(sid::rdmMarginOdd, 0);
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmMarginOdd, 100));
    EXPECT_EQ(Run({"ZKT_IDC_MARGIN_EDIT_FACE_MM"}), "@PJL SET MARGIN = 2540 \r\n");
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmMarginOdd, uint32_t(-100)));
    EXPECT_EQ(Run({"ZKT_IDC_MARGIN_EDIT_FACE_MM"}), "@PJL SET MARGIN = -2540 \r\n");
    // Boolean: the true text, then the false text.
    EXPECT_EQ(Run({"ZKT_IDC_EDIT_CHOICE_DUPLEX"}), "@PJL SET DUPLEX=OFF\r\n");
    // String: the text between the pair, cut to one line; empty: nothing.
    const uint16_t stamp = SettingOf("ZKT_IDC_STAMP_CHAR_EDIT_CHAR");
    EXPECT_EQ(Run({"ZKT_IDC_STAMP_CHAR_EDIT_CHAR"}), "");
    SetText(stamp, u"DRAFT");
    EXPECT_EQ(Run({"ZKT_IDC_STAMP_CHAR_EDIT_CHAR"}), "@PJL SET STAMP = \"DRAFT\" \r\n");
    SetText(stamp, u"A\"\r\n@PJL SET X=1\tB");
    EXPECT_EQ(Run({"ZKT_IDC_STAMP_CHAR_EDIT_CHAR"}), "@PJL SET STAMP = \"A   @PJL SET X=1 B\" \r\n");
}

TEST_F(CommandKinds, DateAndTime) {
    const ENG_TIME_FIELDS t{2026, 3, 7, 9, 5, 4, 0, 6};
    vx::engine::SetLocalTime(&t);
    EXPECT_EQ(Run({"ZKT_PrintMethodTime"}), "@PJL SET DATE = \"2026/03/07\" \r\n@PJL SET TIME = \"09:05:04\" \r\n");
}

TEST_F(CommandKinds, LengthsAtTheOutputResolution) {
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmDstResolutionW, 600));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmMarginOdd, 100));
    // 100 x 254 x 600 / (10 x 1200)
    EXPECT_EQ(Run({"ZKT_IDC_MARGIN_EDIT_FACE_MM"}), "@PJL SET MARGIN = 1270 \r\n");
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmShiftMarginX, 240));
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmShiftMarginY, 480));
    struct Row {
        uint32_t dir;
        const char* text;
    };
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

}  // namespace

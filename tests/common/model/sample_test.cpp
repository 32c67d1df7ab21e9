// The sample model description of the demo printer: it compiles with no
// dropped statement and holds the features, commands, fonts and rules that
// the rest of the driver reads.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/model/compile_state.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;

struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};
using StatePtr = std::unique_ptr<ModelCompileState, StateDeleter>;

std::string ReadSample() {
    std::ifstream in(testsupport::FixturesDir() + "/models/VDLXOF1.VDL", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ModelSample : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        text_ = ReadSample();
        ASSERT_FALSE(text_.empty());
        state_.reset(CompileModelMemory(text_.data(), text_.size()));
        ASSERT_NE(state_, nullptr);
    }
    const FeatureNode* Feature(const char* zktName, std::int16_t variant = 0) const {
        const SymbolEntry* sym = FindSymbolByName(zktName);
        if (!sym) return nullptr;
        for (const FeatureNode* n = HeaderFeatureList(state_->header); n; n = n->next)
            if (n->symbol == std::int16_t(sym->symbol) && n->variant == variant) return n;
        return nullptr;
    }
    static int CountOptions(const FeatureNode* f) {
        int n = 0;
        for (auto* e = static_cast<const OptionEntry*>(f->optionData); e; e = e->next) ++n;
        return n;
    }
    static const OptionEntry* OptionAt(const FeatureNode* f, int index) {
        auto* e = static_cast<const OptionEntry*>(f->optionData);
        while (e && index-- > 0) e = e->next;
        return e;
    }
    std::string text_;
    StatePtr state_;
};

TEST_F(ModelSample, CompilesWithoutDroppedStatements) {
    std::string all;
    for (const DroppedStatement& d : state_->dropped) all += std::to_string(d.line) + ": " + d.reason + "\n";
    EXPECT_TRUE(state_->dropped.empty()) << all;
    // Every line that starts a statement ("*" and no "%") was taken.
    std::uint32_t statements = 0;
    std::istringstream lines(text_);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 1 && line[0] == '*' && line[1] != '%') ++statements;
    EXPECT_GT(statements, 300u);
    EXPECT_EQ(state_->statementsTaken, statements);
    EXPECT_EQ(state_->openName, nullptr) << "an OpenUI block is left open";
}

TEST_F(ModelSample, HeaderNamesTheVersionAndLibraries) {
    EXPECT_EQ(std::u16string(state_->header->fileVersion), u"7.94");
    ASSERT_NE(state_->header->slot[kSlotUIResDLLName], nullptr);
    EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(state_->header->slot[kSlotUIResDLLName])), u"Dalvex64.dll");
}

TEST_F(ModelSample, IsRichInFeatures) {
    int features = 0;
    for (const FeatureNode* n = HeaderFeatureList(state_->header); n; n = n->next) ++features;
    EXPECT_GE(features, 45);

    // Driver type: the export driver is the default (index 1 of DOM, EXP).
    const FeatureNode* driver = Feature("ZKT_DriverType");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->type, kTypePickOne);
    EXPECT_EQ(driver->settingId, 242);
    EXPECT_EQ(CountOptions(driver), 2);
    EXPECT_EQ(driver->defaultValue, 1);
    EXPECT_EQ(OptionAt(driver, 1)->option, 1);  // RDMDRIVERTYPE_EXP
    EXPECT_EQ(state_->header->slot[242], driver);

    // Paper sizes with their sizes and printable areas.
    const FeatureNode* paper = Feature("ZKT_IDC_PRESET_CHOICE_PAPERSIZE");
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->type, kTypePickPage);
    EXPECT_EQ(CountOptions(paper), 11);
    EXPECT_EQ(paper->defaultValue, 1);  // A4, second option
    auto* a4 = reinterpret_cast<const PageOptionEntry*>(OptionAt(paper, 1));
    EXPECT_EQ(a4->base.option, 41);
    EXPECT_EQ(a4->paperWidth, 2100);
    EXPECT_EQ(a4->paperLength, 2970);
    int records = 0;
    for (const PageValueRecord* r = a4->pageValues; r; r = r->next) ++records;
    EXPECT_EQ(records, 5);
    ASSERT_NE(a4->pageValues, nullptr);
    // A4 at 600 dpi: 4961 x 7016 dots, less 100 dots each side. The
    // orientation is the option value of dmOrientation's portrait keyword
    // (IDC_PRESET_RADIO_PORTRAIT), the one the paper queries compare with.
    EXPECT_EQ(a4->pageValues->resolution, 600);
    EXPECT_EQ(a4->pageValues->orientation, 2026);
    EXPECT_EQ(a4->pageValues->width, 4961 - 200);
    EXPECT_EQ(a4->pageValues->height, 7016 - 200);
    EXPECT_EQ(a4->pageValues->fifth, 4961);
    EXPECT_EQ(a4->pageValues->sixth, 7016);
    ASSERT_NE(a4->base.command, nullptr);
    EXPECT_STREQ(a4->base.command, "@PJL SET PAPER=A4\r\n");

    // The basic-page variant shares the options, with its own default (Letter).
    const FeatureNode* paper2 = Feature("ZKT_IDC_PRESET_CHOICE_PAPERSIZE", 2);
    ASSERT_NE(paper2, nullptr);
    EXPECT_EQ(paper2->optionData, paper->optionData);
    EXPECT_EQ(paper2->defaultValue, 5);

    // Input trays with their papers.
    const FeatureNode* tray = Feature("ZKT_IDC_PRESET_CHOICE_SOURCETRAY");
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->type, kTypePickSlot);
    EXPECT_EQ(CountOptions(tray), 6);
    auto* tray3 = reinterpret_cast<const SlotOptionEntry*>(OptionAt(tray, 3));
    ASSERT_EQ(tray3->paperCount, 2);
    EXPECT_EQ(tray3->papers[0], 41);
    EXPECT_EQ(tray3->papers[1], 48);

    // Copies: numeric 1..999.
    const FeatureNode* copies = Feature("ZKT_IDC_PRESET_EDIT_COPIES");
    ASSERT_NE(copies, nullptr);
    auto* nv = static_cast<const NumericValueBlock*>(copies->optionData);
    ASSERT_NE(nv, nullptr);
    EXPECT_EQ(nv->defaultValue, 1);
    EXPECT_EQ(nv->minimum, 1);
    EXPECT_EQ(nv->maximum, 999);

    // Duplex: Boolean with both commands, off by default.
    const FeatureNode* duplex = Feature("ZKT_IDC_EDIT_CHOICE_DUPLEX");
    ASSERT_NE(duplex, nullptr);
    auto* bv = static_cast<const BooleanValueBlock*>(duplex->optionData);
    ASSERT_NE(bv, nullptr);
    EXPECT_EQ(bv->defaultValue, 0u);
    EXPECT_STREQ(bv->onCommand, "@PJL SET DUPLEX=ON\r\n");
    EXPECT_STREQ(bv->offCommand, "@PJL SET DUPLEX=OFF\r\n");

    // Password of secure jobs: 8 letters and digits, shown masked.
    const FeatureNode* password = Feature("ZKT_IDC_PRINTTYPE_EDIT_PASSWORD");
    ASSERT_NE(password, nullptr);
    auto* sv = static_cast<const StringValueBlock*>(password->optionData);
    ASSERT_NE(sv, nullptr);
    EXPECT_EQ(sv->length, 8);
    EXPECT_EQ(sv->kinds, 2);
    EXPECT_EQ(sv->display, 0x100);

    // The other features the driver reads.
    for (const char* name : {"ZKT_IDC_PRESET_CHOICE_MEDIATYPE", "ZKT_IDC_PRESET_CHOICE_OUTPUT", "ZKT_RADIOLIST_1",
                             "ZKT_IDC_EDIT_CHOICE_DUPLEX_TYPE", "ZKT_IDC_EDIT_CHOICE_NUP_KIND",
                             "ZKT_IDC_BASIC_EDIT_SCALE", "ZKT_PrintQuality", "ZKT_IDC_PRESET_CHOICE_COLOR",
                             "ZKT_IDC_FINISH_CHOICE_STAPLE_TYPE", "ZKT_IDC_FINISH_CHOICE_PUNCH_TYPE", "ZKT_StampKind",
                             "ZKT_IDC_PRESET_CHOICE_PRINTTYPE", "ZKT_IDC_OPTION_CHOICE_TOTALRAM"})
        EXPECT_NE(Feature(name), nullptr) << name;
    // A printer-level setting lands in its direct slot.
    EXPECT_EQ(state_->header->slot[FeatureSlotOf(10012)], Feature("ZKT_IDC_OPTION_CHOICE_TOTALRAM"));
}

TEST_F(ModelSample, IdentityFeatureStandsForPrintQuality) {
    const FeatureNode* quality = Feature("ZKT_PrintQuality");
    ASSERT_NE(quality, nullptr);
    const FeatureNode* y = nullptr;
    for (const FeatureNode* n = HeaderFeatureList(state_->header); n; n = n->next)
        if (n->settingId == 17) y = n;
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->type, kTypeIdentity | kTypePickOne);
    EXPECT_EQ(y->variant, 56);
    EXPECT_EQ(y->optionData, quality->optionData);
}

TEST_F(ModelSample, HasCommandGroupsForJobAndPage) {
    for (int slot : {kSlotJobStart, kSlotJobEnd, kSlotDocReset, kSlotPageStart, kSlotPageEnd})
        EXPECT_NE(state_->header->slot[slot], nullptr) << slot;
    auto* job = static_cast<const CommandBlock*>(state_->header->slot[kSlotJobStart]);
    EXPECT_EQ(job->judge, 0);
    EXPECT_EQ(job->elseList, nullptr);
    int nodes = 0, conditional = 0, font = 0;
    for (const CommandNode* n = job->thenList; n; n = n->next) {
        ++nodes;
        conditional += n->kind == kNodeConditional;
        font += n->kind == kNodeDeviceFont;
    }
    // Five conditional commands: the secure job, chapters, duplex, pages per
    // sheet (the N-up order) and the staple, punch or resolution chain.
    EXPECT_EQ(nodes, 14);
    EXPECT_EQ(conditional, 5);
    EXPECT_EQ(font, 1);
    int strings = 0;
    for (const CommandStringEntry* c = state_->commandStrings; c; c = c->next) ++strings;
    EXPECT_EQ(strings, 9);
    // ESC %-12345X @PJL CR LF
    EXPECT_STREQ(state_->commandStrings->text, "\x1b%-12345X@PJL\r\n");
    EXPECT_EQ(state_->commandStrings->length, 16);
}

TEST_F(ModelSample, HasDeviceFontsAndSubstitutions) {
    EXPECT_EQ(HeaderFontCount(state_->header, 0), 6u);
    EXPECT_EQ(HeaderFontCount(state_->header, 1), 2u);
    auto** fonts = static_cast<DeviceFontEntry**>(state_->header->slot[kSlotDeviceFonts]);
    ASSERT_NE(fonts, nullptr);
    EXPECT_STREQ(fonts[1]->name, "CG Times");
    EXPECT_EQ(fonts[1]->id, 2);
    const FeatureNode* tt = Feature("ZKT_RADIOLIST_8");
    ASSERT_NE(tt, nullptr);
    EXPECT_EQ(tt->type, kTypeFontTbl);
    auto* table = reinterpret_cast<const FontTblOptionEntry*>(OptionAt(tt, 2));
    ASSERT_EQ(table->pairCount, 4);
    EXPECT_STREQ(table->faceNames[1], "Times New Roman");
    EXPECT_STREQ(table->substituteNames[1], "CG Times");
}

TEST_F(ModelSample, HasRules) {
    int judges = 0;
    for (const JudgeRecord* j = state_->judges; j; j = j->next) ++judges;
    EXPECT_EQ(judges, 78);
    auto count = [](const RuleRecord* r) {
        int n = 0;
        for (; r; r = r->next) ++n;
        return n;
    };
    EXPECT_EQ(count(state_->items), 8);  // the paper bank's sources among them
    EXPECT_EQ(count(state_->actions), 11);
    EXPECT_EQ(count(state_->transacts), 10);
    EXPECT_EQ(count(state_->alertActions), 2);
    EXPECT_EQ(count(state_->alerts), 4);
    int rows = 0;
    for (const ExclusiveRow* r = state_->exclusiveRows; r; r = r->next) {
        ++rows;
        EXPECT_NE(r->symbol, 0);
    }
    EXPECT_EQ(rows, 24);
    // The first row governs duplex: hidden without the duplex unit (Judge 22),
    // disabled when blocked (Judge 16), with Alert 1 and Transacts 1 and 5.
    const ExclusiveRow* duplex = state_->exclusiveRows;
    EXPECT_EQ(duplex->hideJudge.number & 0xFFFF, 22u);
    EXPECT_EQ(duplex->disableJudge.number & 0xFFFF, 16u);
    EXPECT_EQ(duplex->alert.number & 0xFFFF, 1u);
    EXPECT_EQ(duplex->firstTransact.number & 0xFFFF, 1u);
    EXPECT_EQ(duplex->secondTransact.number & 0xFFFF, 5u);
    // The second governs the binding: disabled while one side is printed
    // (Judge 23), with no lock condition.
    const ExclusiveRow* binding = duplex->next;
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->disableJudge.number & 0xFFFF, 23u);
    EXPECT_EQ(binding->thirdJudge.number, 0u);
    // The duplex warning's answers: OK runs Transact 6 (plain paper), Cancel
    // runs nothing.
    const RuleRecord* answers = state_->alertActions;
    ASSERT_NE(answers, nullptr);
    auto* ok = static_cast<const AlertActionEntry*>(answers->first);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->symbol, IDOK);
    EXPECT_EQ(ok->transact.number & 0xFFFF, 6u);
    ASSERT_NE(ok->next, nullptr);
    EXPECT_EQ(ok->next->symbol, IDCANCEL);
    EXPECT_EQ(ok->next->transact.number, 0u);
    // Action 4 resets the tray to the feature's default option value (AUTO = 1).
    const RuleRecord* a = state_->actions;
    while (a && a->number != 4) a = a->next;
    ASSERT_NE(a, nullptr);
    auto* entry = static_cast<const ActionEntry*>(a->first);
    EXPECT_EQ(entry->targetId, 13);
    EXPECT_EQ(entry->value, 1);
}

}  // namespace

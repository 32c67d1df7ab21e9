// A model description binds features to settings; the setting's type decides
// which feature shapes can carry its value. A feature that cannot (a list
// bound to a text setting, whose value is the text's address) is dropped by
// the compiler with its reason, and a context opens on every such model.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/context/context.h"
#include "common/model/compile_state.h"
#include "common/model/loading.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};

// The block of a feature of the given type on symbol, with what that type
// needs to have a value: options and a default, a truth value, a range, a
// length.
std::string Block(const std::string& symbol, const std::string& type) {
    std::string b = "*OpenUI *" + symbol + ": " + type + "\n";
    if (type == "PickOne" || type == "PickMany" || type == "PickPage" || type == "PickSlot" || type == "FontTbl") {
        b += "*" + symbol + ": IDList { DMRESO_600DPI DMRESO_1200DPI }\n";
        b += "*Default" + symbol + ": DMRESO_1200DPI\n";
    } else if (type == "Boolean") {
        b += "*Default" + symbol + ": True\n";
    } else if (type == "Numeric") {
        b += "*NumericValue: \"1 5 0 10\"\n";
    } else if (type == "String") {
        b += "*StringValue: 32 ASCII\n";
    }
    return b + "*CloseUI\n";
}

struct ShapeCase {
    const char* symbol;
    std::uint16_t settingId;
    const char* type;
    bool taken;
};

// Text: rdmHFFontName; switch: rdmOutOptionSupportHDD (one bit); number:
// rdmSrcXOffset (32-bit). None of them is in the sample model.
constexpr ShapeCase kCases[] = {
    {"ZKT_HFFontName", 115, "PickOne", false},     {"ZKT_HFFontName", 115, "PickMany", false},
    {"ZKT_HFFontName", 115, "PickPage", false},    {"ZKT_HFFontName", 115, "PickSlot", false},
    {"ZKT_HFFontName", 115, "FontTbl", false},     {"ZKT_HFFontName", 115, "Boolean", false},
    {"ZKT_HFFontName", 115, "Numeric", false},     {"ZKT_HFFontName", 115, "String", true},
    {"ZKT_OptSupportHDD", 300, "PickOne", false},  {"ZKT_OptSupportHDD", 300, "Numeric", false},
    {"ZKT_OptSupportHDD", 300, "String", false},   {"ZKT_OptSupportHDD", 300, "Boolean", true},
    {"ZKT_SrcXOffset", 44, "PickOne", true},       {"ZKT_SrcXOffset", 44, "PickMany", true},
    {"ZKT_SrcXOffset", 44, "Boolean", true},       {"ZKT_SrcXOffset", 44, "Numeric", true},
    {"ZKT_SrcXOffset", 44, "String", true},        {"ZKT_SrcXOffset", 44, "PickPage", true},
};

std::string CaseName(const ShapeCase& c) { return std::string(c.symbol) + " " + c.type; }

TEST(ModelFeatureShape, TheCompilerDropsAFeatureItsSettingCannotHold) {
    for (const ShapeCase& c : kCases) {
        const std::string text = "*FileVersion: 7.94\n" + Block(c.symbol, c.type);
        std::unique_ptr<ModelCompileState, StateDeleter> s(CompileModelMemory(text.data(), text.size()));
        ASSERT_TRUE(s) << CaseName(c);
        const FeatureNode* f = HeaderFeatureList(s->header);
        if (c.taken) {
            ASSERT_NE(f, nullptr) << CaseName(c);
            EXPECT_EQ(f->settingId, c.settingId) << CaseName(c);
            EXPECT_TRUE(s->dropped.empty()) << CaseName(c) << ": " << s->dropped.front().reason;
            continue;
        }
        EXPECT_EQ(f, nullptr) << CaseName(c);
        ASSERT_FALSE(s->dropped.empty()) << CaseName(c);
        // The OpenUI is refused with its reason; the statements of its block
        // find no open feature and are dropped too.
        EXPECT_EQ(s->dropped.front().line, 2u) << CaseName(c);
        EXPECT_EQ(s->dropped.front().reason, std::string("OpenUI: a feature of type ") + c.type +
                                                 " cannot carry setting " + std::to_string(c.settingId) +
                                                 (c.settingId == 115 ? " (a text setting takes a String feature)"
                                                                     : " (a switch takes a Boolean feature)"))
            << CaseName(c);
    }
}

class FeatureShapeContext : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        FreeModelDescriptionCache();
        SettingsContextTest::SetUp();
        sample_ = ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
    }
    void TearDown() override {
        FreeModelDescriptionCache();
        SettingsContextTest::TearDown();
    }
    // Installs the sample with the block appended as the printer's model and
    // opens a context as an application would, with nothing of an earlier
    // model left in the process.
    PrinterContext* OpenWith(const std::string& block) {
        PurgeContextCache(1);
        FreeModelDescriptionCache();
        const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
        std::remove(Host(dir + u"VDLXOF1.BCS").c_str());
        WriteHostFile(Host(dir + u"VDLXOF1.VDL"), sample_ + block);
        return BuildContext(printer_, printer_, nullptr, 0, kOwnerApplicationInterface, 0, nullptr);
    }
    std::string sample_;
};

TEST_F(FeatureShapeContext, EveryFeatureTypeOnTextSwitchAndNumberOpensAContext) {
    for (const ShapeCase& c : kCases) {
        PrinterContext* ctx = OpenWith(Block(c.symbol, c.type));
        ASSERT_NE(ctx, nullptr) << CaseName(c);
        EXPECT_NE(ctx->modelImage, nullptr) << CaseName(c);
        SettingDescriptor* d = FindContextSetting(ctx, c.settingId);
        ASSERT_NE(d, nullptr) << CaseName(c);
        if (c.settingId == 115) {
            // The text reads as a text, and no option number is written into it.
            WCHAR before[1100] = {}, after[1100] = {};
            ASSERT_NE(GetSettingText(ctx, d, before), nullptr) << CaseName(c);
            EXPECT_EQ(WriteSettingOptionValue(ctx, d, 600), 0) << CaseName(c);
            ASSERT_NE(GetSettingText(ctx, d, after), nullptr) << CaseName(c);
            EXPECT_EQ(std::u16string(before), std::u16string(after)) << CaseName(c);
        } else if (c.settingId == 300 && c.taken) {
            EXPECT_EQ(GetSettingValue(ctx, 300), SettingWord(1)) << CaseName(c);  // the model's default
        }
        ReleaseContext(ctx, kReleaseDestroy);
    }
}

}  // namespace

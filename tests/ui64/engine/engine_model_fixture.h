// Test support of the engine's rule and value tests: a context with a
// settings buffer on a printer of the VDLX driver, a model description
// compiled from a short text of the test, the resource library of the
// fixtures loaded, and the test's own page table and feature-module rows in
// place of the context's (put back before the context is released).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/model/compile_state.h"
#include "common/model/image.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"
#include "tests/support/engine_context.h"

namespace enginetest {

class EngineModelTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        if (HasFatalFailure()) return;
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + coretest::kSampleResourceLibrary),
                      ReadHostFile(testsupport::BinDir() + "/VxCoreus.dll"));
        savedPages_ = ctx_->pageTable;
        savedModules_ = ctx_->workArea->moduleList;
        GiveEngineState(ctx_);
        ASSERT_EQ(core::AllocEvalStack(ctx_), 0);
    }
    void TearDown() override {
        if (ctx_) {
            ctx_->pageTable = savedPages_;
            ctx_->workArea->moduleList = savedModules_;
            ui::ReleaseUiContextState(ctx_);
            core::FreeEvalStack(ctx_);
            core::FreeResourceDlls(ctx_);
            ctx_->modelImage = nullptr;
        }
        core::FreeMemory(block_);
        SettingsContextTest::TearDown();
    }

    // Compiles the model text into the context's image; the resource library
    // the text names is loaded at once in its English form (so later language
    // changes keep it).
    void UseModel(const std::string& text) {
        core::ModelCompileState* state = core::CompileModelMemory(text.data(), text.size());
        ASSERT_NE(state, nullptr);
        ASSERT_TRUE(state->dropped.empty()) << state->dropped.front().reason;
        const uint64_t length = core::ComputeImageSize(*state);
        block_ = core::AllocImageBlock(length);
        ASSERT_NE(block_, nullptr);
        ASSERT_NE(core::SerializeModelImage(block_, length, state), 0u);
        core::ModelDescriptionImage* image = core::RelocateModelImage(block_, length);
        ASSERT_NE(image, nullptr);
        ctx_->modelImage = image;
        core::SetSettingValue(ctx_, core::sid::rdmLanguageID, core::SettingWord(core::LanguageIdOfCode(TEXT("us"))));
        core::LoadResourceDll(ctx_);
    }

    // Pages of the test in place of the context's page table.
    void UsePages(std::vector<core::PageDescriptor>& pages) {
        table_.count = int16_t(pages.size());
        table_.items = pages.data();
        ctx_->pageTable = &table_;
    }
    // Feature-module rows of the test in place of the context's.
    void UseModules(std::vector<core::FeatureModuleEntry>& rows) {
        modules_.rows = rows.data();
        modules_.count = int32_t(rows.size());
        ctx_->workArea->moduleList = &modules_;
    }

    core::FeatureNode* Feature(const char* symbolName) {
        const core::SymbolEntry* s = core::FindSymbolByName(symbolName);
        return s ? core::FindFeatureBySymbol(int16_t(s->symbol), ctx_) : nullptr;
    }
    core::SettingDescriptor* D(uint16_t id) { return core::FindContextSetting(ctx_, id); }
    void Set(uint16_t id, int32_t v) { core::SetSettingValue(ctx_, id, core::SettingWord(uint32_t(v))); }
    // Takes the change marks off every setting, as a refresh does.
    void ClearMarks() {
        for (int i = 0; i < ctx_->settingTable->count; ++i) ctx_->settingTable->items[i].flags &= ~core::kFlagChangeMark;
    }

    BYTE* block_ = nullptr;
    core::PageTable* savedPages_ = nullptr;
    core::FeatureModuleList* savedModules_ = nullptr;
    core::PageTable table_{};
    core::FeatureModuleList modules_{};
};

// A control row bound to a setting and a rule node.
inline core::ControlDescriptor Control(uint16_t id, core::FeatureNode* node = nullptr,
                                       core::SettingDescriptor* setting = nullptr) {
    core::ControlDescriptor c{};
    c.controlId = id;
    c.ruleNode = node;
    c.setting = setting;
    return c;
}

inline core::PageDescriptor Page(uint16_t id, std::vector<core::ControlDescriptor>& controls) {
    core::PageDescriptor p{};
    p.pageId = id;
    p.controls = controls.data();
    p.controlCount = uint16_t(controls.size());
    return p;
}

}  // namespace enginetest

// The sample printer for the engine's tests: the module's forms installed,
// with a page table of the test's own in place of the module's, and a
// context of the user interface on the printer.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/ui_context.h"

namespace enginetest {

class EngineTest : public ui64test::UiModulePrinter {
protected:
    // A context of the user interface whose page table is a copy of pages
    // (null: the module's own).
    core::PrinterContext* OpenUi(const core::PageTable* pages = nullptr) {
        forms_ = core::GetContextForms();
        if (pages) forms_.pageTable = pages;
        core::SetContextForms(&forms_);
        ctx_ = Context(printer_);
        return ctx_;
    }
    void Set(uint16_t id, int64_t value) { core::SetSettingValue(ctx_, id, core::SettingWord(uint32_t(value))); }
    int32_t Get(uint16_t id) { return int32_t(uint32_t(core::GetSettingValue(ctx_, id))); }
    core::SettingDescriptor* D(uint16_t id) { return core::FindContextSetting(ctx_, id); }
    // The row of a control on a page of the context's page table.
    core::ControlDescriptor* Row(uint16_t page, uint16_t control) {
        core::PageDescriptor* p = core::FindPage(ctx_->pageTable, int16_t(page));
        return p ? core::FindControl(ctx_->pageTable, p, int16_t(control)) : nullptr;
    }
    // A key of the printer's section of the data ini.
    void PutPrinterKey(const std::u16string& key, const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(core::GetPrinterSection(ctx_), key.c_str(), value.c_str(),
                                               core::GetDataIniPath(ctx_)));
    }
    std::u16string Text(uint16_t id) {
        WCHAR buffer[600] = {};
        core::GetSettingText(ctx_, D(id), buffer);
        return reinterpret_cast<const char16_t*>(buffer);
    }
    // The folders of the data ini, so that the lists can be written into it.
    void MakeDataIniFolders() {
        std::u16string ini(reinterpret_cast<const char16_t*>(core::GetDataIniPath(ctx_)));
        for (size_t at = ini.find(u'\\', 3); at != std::u16string::npos; at = ini.find(u'\\', at + 1))
            CreateDirectoryW(reinterpret_cast<LPCWSTR>(ini.substr(0, at).c_str()), nullptr);
    }

    core::ContextForms forms_{};
    core::PrinterContext* ctx_ = nullptr;
};

}  // namespace enginetest

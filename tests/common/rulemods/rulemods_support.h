// Test support of the rules-module tests: a context on printer P1 with the
// core's own feature-module table, a data file folder, and a page table made
// of a few pages and controls (owned by the context once installed).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/common/persist/persist_support.h"
#include "tests/support/context_support.h"

namespace rulemodstest {

// This is the input MakePageTable copies into one PageDescriptor; flags is copied unchanged into
// the page.
struct PageSpec {
    uint16_t pageId;
    uint16_t flags;
    std::vector<core::ControlDescriptor> controls;
};

// A page table in blocks the context frees with itself.
inline core::PageTable* MakePageTable(const std::vector<PageSpec>& pages) {
    // Zeroed blocks leave every descriptor field not set below at 0.
    auto* t = static_cast<core::PageTable*>(core::AllocZeroed(sizeof(core::PageTable)));
    t->count = int16_t(pages.size());
    t->items = static_cast<core::PageDescriptor*>(core::AllocZeroed(sizeof(core::PageDescriptor) * pages.size()));
    for (size_t i = 0; i < pages.size(); ++i) {
        core::PageDescriptor& p = t->items[i];
        p.pageId = pages[i].pageId;
        p.flags = pages[i].flags;
        p.controlCount = uint16_t(pages[i].controls.size());
        // One zeroed descriptor is allocated past the copied controls, while controlCount holds
        // only the real count.
        p.controls = static_cast<core::ControlDescriptor*>(
            core::AllocZeroed(sizeof(core::ControlDescriptor) * (pages[i].controls.size() + 1)));
        for (size_t c = 0; c < pages[i].controls.size(); ++c) p.controls[c] = pages[i].controls[c];
    }
    return t;
}

// Only symbol and id are given, so every later member of the descriptor, state and runFlags among
// them, starts at zero.
inline core::ControlDescriptor Control(int16_t symbol, uint16_t id) {
    core::ControlDescriptor c{symbol, id};
    return c;
}

// This is the fixture of the module tests: a settings context plus a data file, with helpers for
// settings, profile keys and pages.
class RulesModuleTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        // The folders of the data ini path are created here because WritePrivateProfileStringW
        // does not create missing directories.
        persisttest::MakeFoldersFor(core::GetDataIniPath(ctx_));
    }
    void UsePages(const std::vector<PageSpec>& pages) {
        // A second call in one test fails the test instead of replacing the installed table.
        ASSERT_EQ(ctx_->pageTable, nullptr);
        ctx_->pageTable = MakePageTable(pages);
    }
    core::ControlDescriptor* FindControlOf(int16_t page, int16_t control) {
        return core::FindControl(ctx_->pageTable, core::FindPage(ctx_->pageTable, page), control);
    }
    const WCHAR* Ini() { return core::GetDataIniPath(ctx_); }
    std::u16string Key(const std::u16string& section, const std::u16string& key, const WCHAR* file = nullptr) {
        WCHAR buffer[600] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", buffer, 600, file ? file : Ini());
        return buffer;
    }
    void PutKey(const std::u16string& section, const std::u16string& key, const std::u16string& value,
                const WCHAR* file = nullptr) {
        ASSERT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file ? file : Ini()));
    }
    // The 32-bit value is reinterpreted as signed before widening, so 0xFFFFFFFF reads as -1. Set
    // truncates the same way and fails unless SetSettingValue returns 1.
    int64_t Get(uint16_t id) { return int64_t(int32_t(uint32_t(core::GetSettingValue(ctx_, id)))); }
    void Set(uint16_t id, int64_t v) { ASSERT_EQ(core::SetSettingValue(ctx_, id, uint32_t(int32_t(v))), 1) << id; }
    // The zero-filled 1100-character buffer gives a terminated string even if nothing is written.
    std::u16string Text(uint16_t id) {
        std::vector<WCHAR> buffer(1100, 0);
        core::GetSettingText(ctx_, core::FindContextSetting(ctx_, id), buffer.data());
        return buffer.data();
    }
    void SetText(uint16_t id, const std::u16string& text) {
        ASSERT_NE(core::SetSettingText(ctx_, core::FindContextSetting(ctx_, id), text.c_str()), nullptr) << id;
    }
};

}  // namespace rulemodstest

// Test support of the query tests: printers of the sample model description
// and of variants of its text, each with a context of open mode 0 and the
// core's resource library of the fixtures as the model's resource library.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/context/environment.h"
#include "common/model/loading.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "fuzz/devmode_fuzz_entry.h"
#include "tests/support/machine_fixture.h"

namespace querytest {

inline std::string SampleText() {
    std::ifstream in(vdlxfuzz::FixtureModelPath("VDLXOF1.VDL"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// text with the first `from` replaced by `to`; "" when `from` is missing.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) return {};
    return text.replace(at, from.size(), to);
}

// text with `lines` inserted before the first line that starts with `before`;
// "" when there is none.
inline std::string Inserted(std::string text, const std::string& before, const std::string& lines) {
    const size_t at = text.find("\n" + before);
    if (at == std::string::npos) return {};
    return text.insert(at + 1, lines);
}

// The setting of a model symbol name, and the option value of a keyword.
inline uint16_t SettingOf(const char* symbol) {
    const core::SymbolEntry* s = core::FindSymbolByName(symbol);
    return s ? uint16_t(s->settingId) : 0;
}
inline uint16_t OptionOf(const char* keyword) {
    const core::OptionListItem* item = core::FindListItemByName(keyword);
    return item ? item->option : 0;
}

class QueryPrinterTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        core::FreeModelDescriptionCache();
        core::PurgeContextCache(1);
        core::ResetEnvironmentCaches();
    }
    void TearDown() override {
        printer_.Close();
        core::PurgeContextCache(1);
        core::FreeModelDescriptionCache();
        core::ResetEnvironmentCaches();
        MachineTest::TearDown();
    }
    // A printer of its own with the model text (the sample's when empty).
    void Open(const std::string& text = {}) {
        printer_.Close();
        core::PurgeContextCache(1);
        core::FreeModelDescriptionCache();
        ++opened_;
        driver_ = u"VDLX Query Driver " + std::u16string(1, char16_t(u'A' + opened_));
        name_ = u"Query " + std::u16string(1, char16_t(u'A' + opened_));
        // A data file of its own each time, so no cache file of another text is taken.
        file_ = u"VDLXQRY" + std::u16string(1, char16_t(u'A' + opened_)) + u".VDL";
        WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Dalvexus.dll"),
                      ReadHostFile(testsupport::BinDir() + "/VxCoreus.dll"));
        const vdlxfuzz::DevmodeFuzzModel m{"VDLXOF1.VDL", file_.c_str(), driver_.c_str(), name_.c_str()};
        const char* problem = printer_.Open(m, text);
        ASSERT_EQ(problem, nullptr) << problem;
    }
    core::PrinterContext* Ctx() { return printer_.ctx; }
    void Set(uint16_t id, int32_t v) { ASSERT_EQ(core::SetSettingValue(Ctx(), id, core::SettingWord(uint32_t(v))), 1) << id; }
    void SetOption(uint16_t id, uint32_t option) { ASSERT_EQ(core::SetSettingOptionValue(Ctx(), id, option), 1) << id; }
    int32_t Get(uint16_t id) { return int32_t(uint32_t(core::GetSettingValue(Ctx(), id))); }

    vdlxfuzz::DevmodeFuzzPrinter printer_;
    int opened_ = 0;
    std::u16string driver_, name_, file_;
};

}  // namespace querytest

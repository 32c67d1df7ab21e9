// Replays the fuzz corpus of settings and preset files through the entry the
// libFuzzer target runs (each road: a whole restore, a section read, the
// first preset, a delivered preset file copied), on a fresh machine: every
// seed keeps the promises, and a preset file the entry writes is read.
#include <gtest/gtest.h>

#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "fuzz/settings_fuzz_entry.h"
#include "tests/support/fuzz_corpus.h"

namespace {

using SettingsFuzzReplay = testsupport::FuzzPrinterTest<vdlxfuzz::SettingsFuzzPrinter>;

TEST_F(SettingsFuzzReplay, CorpusKeepsThePromises) {
    const auto corpus = testsupport::FuzzCorpus("settings");
    ASSERT_GE(corpus.size(), 8u) << "the settings corpus is missing";
    for (const testsupport::CorpusFile& f : corpus) {
        const char* problem = vdlxfuzz::FuzzSettingsFile(printer_, testsupport::Bytes(f), f.bytes.size());
        EXPECT_EQ(problem, nullptr) << f.name << ": " << (problem ? problem : "");
    }
}

// The entry's file is the printer's first preset: the preset as the driver
// saves it loads; the same file with another version in its header is
// refused for it.
TEST_F(SettingsFuzzReplay, ThePresetRoadReadsTheFileWritten) {
    core::PrinterContext* ctx = printer_.printer.ctx;
    ASSERT_EQ(core::SavePresetSlot(ctx, 0, u"Fuzz", u""), core::kListChangeDone);
    std::string file = std::string(1, char(2)) + testsupport::ReadHostFile(printer_.hostFile);
    const size_t version = file.find("RstVersion=");
    ASSERT_NE(version, std::string::npos);
    auto run = [&] {
        return vdlxfuzz::FuzzSettingsFile(printer_, reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    };
    ASSERT_EQ(run(), nullptr);
    EXPECT_EQ(core::GetLoadStatus(ctx), core::kLoadStatusLoaded);
    file.replace(version, 11, "RstVersion=9");
    ASSERT_EQ(run(), nullptr);
    EXPECT_EQ(core::GetLoadStatus(ctx), core::kLoadStatusHeaderMismatch);
}

}  // namespace

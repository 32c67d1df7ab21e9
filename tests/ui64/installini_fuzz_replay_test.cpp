// Replays the installation ini's fuzz corpus through the entry the libFuzzer
// target runs, on a fresh machine for each test: every seed keeps the
// promises (one-time keys consumed, no secret in the log, the device mode
// this driver's), and the seeds with user and authentication keys set them.
#include <gtest/gtest.h>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "fuzz/installini_fuzz_entry.h"
#include "tests/support/fuzz_corpus.h"

namespace {

using InstallIniFuzzReplay = testsupport::FuzzPrinterTest<vdlxfuzz::InstallIniFuzzPrinter>;

TEST_F(InstallIniFuzzReplay, CorpusKeepsThePromises) {
    const auto corpus = testsupport::FuzzCorpus("installini");
    ASSERT_GE(corpus.size(), 8u) << "the installini corpus is missing";
    for (const testsupport::CorpusFile& f : corpus) {
        const char* problem = vdlxfuzz::FuzzInstallIni(printer_, testsupport::Bytes(f), f.bytes.size());
        EXPECT_EQ(problem, nullptr) << f.name << ": " << (problem ? problem : "");
    }
}

// The entry reads what the installation does: a valid user id reaches the
// settings (the entry then puts the built settings back), and the key is
// consumed.
TEST_F(InstallIniFuzzReplay, AUserKeyIsAppliedAndConsumed) {
    const std::string ini = "[Fuzz]\r\nSetUserID=carol7\r\n";
    core::PrinterContext* ctx = printer_.printer.ctx;
    ui::InstallLog log;
    ASSERT_TRUE(VxWriteHostFile(printer_.hostIni.c_str(), ini.data(), ini.size()));
    ui::PrepareBatchInstall(ctx, &log);
    WCHAR text[64] = {};
    core::GetSettingText(ctx, core::FindContextSetting(ctx, core::sid::rdmUserID), text);
    EXPECT_EQ(std::u16string(text), u"carol7");
    EXPECT_EQ(vdlxfuzz::FuzzInstallIni(printer_, reinterpret_cast<const std::uint8_t*>(ini.data()), ini.size()), nullptr);
    WCHAR left[16] = {};
    GetPrivateProfileStringW(u"Fuzz", u"SetUserID", u"gone", left, 16, printer_.ini.c_str());
    EXPECT_EQ(std::u16string(left), u"gone");
}

// The installation reads the one-time keys but the user and owner with "*"
// for absent: such a key whose value is "*" is left in the file, and the
// entry does not count it as taken; the user and owner "*" are taken.
TEST_F(InstallIniFuzzReplay, AKeyWhoseValueIsAStarStaysButTheUserAndOwner) {
    for (const char16_t* key : vdlxfuzz::kOneTimeInstallKeys) {
        const std::u16string key16(key);
        const bool stays = key16 != u"SetUserID" && key16 != u"SetOwnerID";
        const std::string ini = "[Fuzz]\r\n" + std::string(key16.begin(), key16.end()) + "=*\r\n";
        EXPECT_EQ(vdlxfuzz::FuzzInstallIni(printer_, reinterpret_cast<const std::uint8_t*>(ini.data()), ini.size()),
                  nullptr)
            << ini;
        WCHAR left[16] = {};
        GetPrivateProfileStringW(u"Fuzz", key, u"gone", left, 16, printer_.ini.c_str());
        EXPECT_EQ(std::u16string(left), stays ? u"*" : u"gone") << ini;
    }
}

}  // namespace

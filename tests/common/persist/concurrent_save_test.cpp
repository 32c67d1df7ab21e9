// Two processes saving settings of one printer into its data initialisation
// file at the same time: each save holds the settings-file mutex, and no key
// of either is lost.
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;
using coretest::SettingsContextTest;

constexpr int kRounds = 30;

// Document settings kept as data-ini keys (area 1) and work values kept so
// (area 3): each process saves one of the two groups, round after round.
constexpr uint16_t kDocumentKeys[] = {sid::rdmPrnMethod, 243 /* APIUseFlag */, 348 /* FrontFunc */,
                                      607 /* SharedPrnData */};
constexpr uint16_t kWorkKeys[] = {1015 /* ChapterMax */, 1016 /* ChapterTrayMax */, 1192 /* ImageFormNumber */};

template <size_t N>
int SaveRounds(const uint16_t (&ids)[N], int area, uint32_t flags, int base) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(u"P1"), &printer, &def)) return 10;
    PrinterContext* ctx = BuildContext(printer, printer, nullptr, 4, kOwnerUserInterface, 0, nullptr);
    if (!ctx) return 11;
    coretest::GiveSettingsBuffer(ctx);
    const unsigned waits = SettingsMutexWaitCount();
    int rc = 0;
    for (int round = 1; round <= kRounds && rc == 0; ++round) {
        for (size_t i = 0; i < N; ++i) SetSettingValue(ctx, ids[i], uint64_t(base + round + int(i)) & 0x7F);
        if (!SaveSettingsToStore(printer, ctx, area, flags)) rc = 12;
    }
    if (rc == 0 && SettingsMutexWaitCount() < waits + kRounds) rc = 13;
    ReleaseContext(ctx, kReleaseDestroy);
    ClosePrinter(printer);
    return rc;
}

class ConcurrentSaveTest : public SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        // The data directory of the printer, where its data initialisation file lives.
        std::u16string ini(reinterpret_cast<const char16_t*>(GetDataIniPath(ctx_)));
        for (size_t at = ini.find(u'\\', 3); at != std::u16string::npos; at = ini.find(u'\\', at + 1))
            CreateDirectoryW(reinterpret_cast<LPCWSTR>(ini.substr(0, at).c_str()), nullptr);
    }
};

TEST_F(ConcurrentSaveTest, TwoProcessesSavingOnePrinterLoseNoKey) {
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) ::_exit(SaveRounds(kDocumentKeys, kAreaDevmode, 0, 0));
    ASSERT_GT(child, 0);
    const int mine = SaveRounds(kWorkKeys, kAreaWork, kSaveForce, 40);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(mine, 0);

    // A fresh context reads every key with the last value its process saved.
    for (uint16_t id : kDocumentKeys) SetSettingValue(ctx_, id, 0x55);
    for (uint16_t id : kWorkKeys) SetSettingValue(ctx_, id, 0x55);
    LoadSettingsFromStore(printer_, ctx_, -1, 0, nullptr);
    for (size_t i = 0; i < std::size(kDocumentKeys); ++i)
        EXPECT_EQ(GetSettingValue(ctx_, kDocumentKeys[i]), uint64_t(kRounds + int(i)) & 0x7F) << kDocumentKeys[i];
    for (size_t i = 0; i < std::size(kWorkKeys); ++i)
        EXPECT_EQ(GetSettingValue(ctx_, kWorkKeys[i]), uint64_t(40 + kRounds + int(i)) & 0x7F) << kWorkKeys[i];
}

}  // namespace
#endif

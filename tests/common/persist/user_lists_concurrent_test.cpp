// The preset list under two writers and under a writer killed at any point
// of a rewrite: every entry added by either process is kept, and a list is
// always one that some complete change left, never a mix.
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>

#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/settings/values.h"
#include "tests/common/persist/persist_support.h"

namespace {

using namespace core;
using WString = std::u16string;

constexpr int kRounds = 8;  // two processes fill the 16 entries of the list

WString Decimal(int n) {
    std::string s = std::to_string(n);
    return WString(s.begin(), s.end());
}

PrinterContext* OpenP1(HANDLE* printer) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(u"P1"), printer, &def)) return nullptr;
    PrinterContext* ctx = BuildContext(*printer, *printer, nullptr, 4, kOwnerUserInterface, 0, nullptr);
    if (ctx) coretest::GiveSettingsBuffer(ctx);
    return ctx;
}

// Adds kRounds presets named <tag><round>; 0 when all were added.
int AddRounds(const char16_t* tag) {
    HANDLE printer = nullptr;
    PrinterContext* ctx = OpenP1(&printer);
    if (!ctx) return 10;
    int rc = 0;
    for (int round = 0; round < kRounds && rc == 0; ++round) {
        const WString name = tag + Decimal(round);
        if (!AddPreset(ctx, (u"C:\\p\\" + name + u".rsd").c_str(), name.c_str(), name.c_str())) {
            std::fprintf(stderr, "add failed: error %u\n", unsigned(ctx->workArea->loadSystemError));
            rc = 11;
        }
    }
    ReleaseContext(ctx, kReleaseDestroy);
    ClosePrinter(printer);
    return rc;
}

// Adds and deletes entries without end: each entry's path, name and comment
// carry the same text, so a list made of two changes shows at once. The names
// carry the run, so entries left by earlier runs never share a name. A run
// killed between an add and its delete leaves one entry more, so the list is
// brought back to six entries before every add: on a loaded machine a run
// may be killed after its first add, and the runs never fill the list up.
[[noreturn]] void ChurnForever(int run) {
    HANDLE printer = nullptr;
    PrinterContext* ctx = OpenP1(&printer);
    if (!ctx) ::_exit(10);
    for (int k = 0;; ++k) {
        const WString name = WString(u"r").append(Decimal(run)).append(u"e").append(Decimal(k));
        while (GetPresetCount(ctx) > 6)
            if (!DeletePreset(ctx, k % 5)) ::_exit(11);
        AddPreset(ctx, (u"C:\\p\\" + name + u".rsd").c_str(), name.c_str(), name.c_str());
    }
}

class UserListsConcurrentTest : public persisttest::PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        persisttest::MakeFoldersFor(GetDataIniPath(ctx_));
    }
    // Every entry of the list; the test fails on an entry whose three keys
    // disagree or are missing.
    std::set<WString> Entries() {
        std::set<WString> names;
        const int count = GetPresetCount(ctx_);
        for (int i = 0; i < count; ++i) {
            WCHAR path[260], name[260], comment[260];
            ReadPresetEntry(ctx_, i, 0, path, 260);
            ReadPresetEntry(ctx_, i, 1, name, 260);
            ReadPresetEntry(ctx_, i, 2, comment, 260);
            EXPECT_EQ(WString(path), u"C:\\p\\" + WString(name) + u".rsd") << i;
            EXPECT_EQ(WString(comment), WString(name)) << i;
            EXPECT_FALSE(WString(name).empty()) << i;
            names.insert(name);
        }
        return names;
    }
};

TEST_F(UserListsConcurrentTest, TwoProcessesAddingPresetsLoseNone) {
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) ::_exit(AddRounds(u"child"));
    ASSERT_GT(child, 0);
    const int mine = AddRounds(u"parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(mine, 0);

    EXPECT_EQ(GetPresetCount(ctx_), 2 * kRounds);
    const std::set<WString> names = Entries();
    for (int round = 0; round < kRounds; ++round) {
        EXPECT_EQ(names.count(u"child" + Decimal(round)), 1u) << round;
        EXPECT_EQ(names.count(u"parent" + Decimal(round)), 1u) << round;
    }
}

TEST_F(UserListsConcurrentTest, AWriterKilledMidRewriteLeavesAWholeList) {
    unsigned seed = 12345;
    for (int run = 0; run < 15; ++run) {
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) ChurnForever(run);
        ASSERT_GT(child, 0);
        seed = seed * 1103515245u + 12345u;
        struct timespec pause{0, long(2000000 + (seed >> 8) % 20000000)};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The killed writer's mutex is abandoned; the next list change takes it.
        const std::set<WString> names = Entries();
        EXPECT_EQ(names.size(), size_t(GetPresetCount(ctx_))) << run;
        ASSERT_EQ(AddPreset(ctx_, u"C:\\p\\after.rsd", u"after", u"after"), 1) << run;
        ASSERT_EQ(DeletePreset(ctx_, GetPresetCount(ctx_) - 1), 1) << run;
        if (HasFailure()) break;
    }
}

}  // namespace
#endif

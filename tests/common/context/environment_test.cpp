// The settings-file mutex as other threads see it, and the terminal-server
// test through the terminal-server helper library on current systems.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "common/context/environment.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;
namespace fs = std::filesystem;

// Whether another thread could take the named mutex right now.
bool FreeForAnotherThread() {
    bool free = false;
    std::thread t([&] {
        HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\VdlxMutexTse");
        if (!m) {
            free = true;  // nobody created it
            return;
        }
        DWORD r = WaitForSingleObject(m, 0);
        free = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
        if (free) ReleaseMutex(m);
        CloseHandle(m);
    });
    t.join();
    return free;
}

class EnvironmentTest : public coretest::SettingsContextTest {
protected:
    // The core keeps its mutex handle for the life of the process; each test
    // runs on a fresh machine, so the handle is dropped around every test.
    void SetUp() override {
        SettingsContextTest::SetUp();
        FreeCommonLocks();
    }
    void TearDown() override {
        SettingsContextTest::TearDown();
        FreeCommonLocks();
    }
};

TEST_F(EnvironmentTest, SettingsMutexIsHeldUntilTheLastUnlock) {
    LockSettingsFiles(ctx_);
    EXPECT_FALSE(FreeForAnotherThread());
    LockSettingsFiles(nullptr);  // recursive on this thread
    UnlockSettingsFiles(nullptr);
    EXPECT_FALSE(FreeForAnotherThread());
    UnlockSettingsFiles(ctx_);
    EXPECT_TRUE(FreeForAnotherThread());
}

TEST_F(EnvironmentTest, NoLockContextNeverTakesTheMutex) {
    PrinterContext* noLock = BuildContext(printer_, printer_, nullptr, 0x104, kOwnerUserInterface, 0, nullptr);
    ASSERT_NE(noLock, nullptr);
    EXPECT_EQ(noLock->workArea->useMutex, 0u);
    LockSettingsFiles(noLock);
    EXPECT_TRUE(FreeForAnotherThread());
    UnlockSettingsFiles(noLock);
    ReleaseContext(noLock, kReleaseDestroy);
}

TEST_F(EnvironmentTest, MutexTakenByAnotherThreadBlocksTheLock) {
    LockSettingsFiles(nullptr);
    UnlockSettingsFiles(nullptr);  // the mutex exists from now on
    HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\VdlxMutexTse");
    ASSERT_NE(m, nullptr);
    std::atomic<int> stage{0};
    std::thread holder([&] {
        WaitForSingleObject(m, INFINITE);
        stage = 1;
        while (stage != 2) std::this_thread::yield();
        ReleaseMutex(m);
    });
    while (stage != 1) std::this_thread::yield();
    std::atomic<bool> locked{false};
    std::thread waiter([&] {
        LockSettingsFiles(ctx_);
        locked = true;
        UnlockSettingsFiles(ctx_);
    });
    // The waiter cannot get past the lock while the holder keeps the mutex.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_FALSE(locked.load());
    stage = 2;
    holder.join();
    waiter.join();
    EXPECT_TRUE(locked.load());
    CloseHandle(m);
}

class TerminalServerTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ResetEnvironmentCaches();
        ASSERT_EQ(coretest::InstallVdlxDriver(), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(coretest::AddVdlxPrinter(u"P1"), DWORD(ERROR_SUCCESS));
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &printer_, nullptr));
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        ResetEnvironmentCaches();
        MachineTest::TearDown();
    }
    void InstallHelper() {
        std::string to = Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Hesket.dll");
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(testsupport::BinDir() + "/Hesket.dll", to, fs::copy_options::overwrite_existing);
    }
    HANDLE printer_ = nullptr;
};

TEST_F(TerminalServerTest, CurrentSystemsAskTheHelperLibrary) {
    // Version 10 is past 5.2: the suite mask is not consulted, the helper answers.
    struct Case {
        bool helper;
        const char* configured;
        int expected;
    } const cases[] = {{true, "1", 1}, {true, "0", 0}, {false, "1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured);
        fs::remove(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Hesket.dll"));
        if (c.helper) InstallHelper();
        ASSERT_TRUE(VxConfigSet("terminalserver", c.configured));
        ResetEnvironmentCaches();
        ASSERT_EQ(IsServer2003OrLater(), 1);
        EXPECT_EQ(IsTerminalServer(printer_), c.expected);
        EXPECT_EQ(IsTerminalServerCached(printer_), c.expected);
    }
}

TEST_F(TerminalServerTest, AnswerIsCachedForTheProcess) {
    InstallHelper();
    ASSERT_TRUE(VxConfigSet("terminalserver", "1"));
    EXPECT_EQ(IsTerminalServerCached(printer_), 1);
    ASSERT_TRUE(VxConfigSet("terminalserver", "0"));
    EXPECT_EQ(IsTerminalServerCached(nullptr), 1);  // whatever printer, until reset
    EXPECT_EQ(IsTerminalServer(printer_), 0);
    ResetEnvironmentCaches();
    EXPECT_EQ(IsTerminalServerCached(printer_), 0);
}

TEST_F(TerminalServerTest, TerminalServerUsersGetThePerUserDataIni) {
    InstallHelper();
    ASSERT_TRUE(VxConfigSet("terminalserver", "1"));
    PrinterContext* c = BuildContext(printer_, printer_, nullptr, 4, kOwnerUserInterface, 0, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::u16string(GetDataIniPath(c)), u"C:\\Users\\user\\_vdlx\\Marlit.ini");
    ReleaseContext(c, kReleaseDestroy);
    // The shared-paths owner bit keeps the machine-wide file.
    PrinterContext* shared =
        BuildContext(printer_, printer_, nullptr, 4, kOwnerUserInterface + kOwnerSharedDataPaths, 0, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(std::u16string(GetDataIniPath(shared)), u"C:\\_vdlx\\Marlit.ini");
    ReleaseContext(shared, kReleaseDestroy);
}

}  // namespace

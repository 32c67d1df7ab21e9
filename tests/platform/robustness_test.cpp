// The stand-in under hostile or clumsy use: files it replaces are replaced
// whole, locks are never skipped, nothing blocks on a FIFO or reads a device
// without end, no write leaves the machine directory through a symlink, and a
// damaged or out-of-range store value is an error or the default, never a
// silently different answer.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/machine_fixture.h"
#include "tests/support/printer_fixture.h"

namespace fs = std::filesystem;

namespace {

LPWSTR W(const char16_t* s) { return const_cast<LPWSTR>(s); }

// Runs FN in a child process; true when it ended by itself with status 0
// within SECONDS (a child that hangs is killed and counts as a failure).
bool RunsToCompletion(const std::function<int()>& fn, int seconds = 5) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int rc = 1;
        rc = fn();
        ::_exit(rc);
    }
    if (pid < 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A process id that no longer exists (a child that has ended and been reaped).
pid_t DeadPid() {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status;
    ::waitpid(pid, &status, 0);
    return pid;
}

// Security attributes with a present but null DACL: every identity may open.
struct NullDacl {
    SECURITY_DESCRIPTOR sd;
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), &sd, FALSE};
    NullDacl() {
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
    }
};

class RobustnessTest : public testsupport::PrinterTest {
protected:
    void SetUp() override {
        PrinterTest::SetUp();
        testsupport::DriverSetup d;
        d.name = u"Drv";
        d.driverPath = u"Corvel.dll";
        d.configFile = u"Ostrel.dll";
        d.dataFile = u"VDLXOF1.VDL";
        ASSERT_EQ(SetUpDriver(d), static_cast<DWORD>(ERROR_SUCCESS));
        ASSERT_EQ(SetUpPrinter(u"P1", u"Drv"), static_cast<DWORD>(ERROR_SUCCESS));
        // A folder outside the machine directory that symlinks point into.
        outside_ = Root() + "-outside";
        fs::create_directories(outside_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(outside_, ec);
        PrinterTest::TearDown();
    }

    HANDLE Open(const char16_t* name) {
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(W(name), &h, &def)) << GetLastError();
        return h;
    }
    static DWORD SetDword(HANDLE h, const std::u16string& name, DWORD v) {
        return SetPrinterDataW(h, W(name.c_str()), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4);
    }
    std::string PrinterFile() const { return Root() + "/spooler/printers/P1.printer"; }

    std::string outside_;
};

// ---- data loss ---------------------------------------------------------------

// Every file the stand-in replaces is written beside it and renamed over it:
// a second name of the old file (a hard link, as a reader's open handle or
// mapping would be) keeps the old bytes whole.
TEST_F(RobustnessTest, ReplacedFilesAreRenamedOverNeverRewrittenInPlace) {
    struct Case {
        const char* what;
        std::string file;                  // host path of the file replaced
        std::function<bool()> replace;     // the call that replaces it
    } const cases[] = {
        {"CopyFileW over an existing file", Host(u"C:\\dst.bin"),
         [&] {
             WriteHostFile(Host(u"C:\\src.bin"), "new contents");
             return CopyFileW(u"C:\\src.bin", u"C:\\dst.bin", FALSE) != FALSE;
         }},
        {"printer data", PrinterFile(),
         [&] {
             HANDLE h = Open(u"P1");
             DWORD rc = SetDword(h, u"Value", 7);
             ClosePrinter(h);
             return rc == ERROR_SUCCESS;
         }},
        {"initialisation file", Host(u"C:\\Windows\\app.ini"),
         [&] { return WritePrivateProfileStringW(u"S", u"k", u"v2", u"C:\\Windows\\app.ini") != FALSE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!fs::exists(c.file)) WriteHostFile(c.file, "[S]\r\nk=v1\r\n");
        const std::string before = ReadHostFile(c.file);
        const std::string link = Root() + "/old-name";
        fs::remove(link);
        ASSERT_EQ(::link(c.file.c_str(), link.c_str()), 0);
        ASSERT_TRUE(c.replace());
        EXPECT_EQ(ReadHostFile(link), before);
        EXPECT_NE(ReadHostFile(c.file), before);
        fs::remove(link);
    }
}

// Temporary files of a writer that died before its rename are removed by the
// next replace of the same file; those of a live writer are left alone.
TEST_F(RobustnessTest, TemporaryFilesOfDeadWritersAreRemoved) {
    const std::string dir = Root() + "/spooler/printers/";
    const std::string dead = dir + ".P1.printer.vxtmp-" + std::to_string(DeadPid()) + "-0123456789abcdef";
    const std::string live = dir + ".P1.printer.vxtmp-" + std::to_string(::getpid()) + "-0123456789abcdef";
    WriteHostFile(dead, "name \"P1\"\n");
    WriteHostFile(live, "name \"P1\"\n");
    // Readers pass over them meanwhile.
    DWORD need = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &need, &count);
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), need, &need, &count));
    EXPECT_EQ(count, 1u);
    HANDLE h = Open(u"P1");
    ASSERT_EQ(SetDword(h, u"Value", 1), static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(h);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
}

// A lock that cannot be taken fails the change with an error; the change is
// never made unlocked. (A folder in place of the lock file cannot be opened,
// whatever the identity.)
TEST_F(RobustnessTest, ALockThatCannotBeTakenFailsTheChange) {
    struct Case {
        const char* what;
        const char* lockFile;
        std::function<bool()> change;  // true when the change was made
    } const cases[] = {
        {"printer data", "spooler.lock",
         [&] {
             HANDLE h = Open(u"P1");
             DWORD rc = SetDword(h, u"Locked", 1);
             ClosePrinter(h);
             return rc == ERROR_SUCCESS;
         }},
        {"printer added", "spooler.lock",
         [&] {
             VX_PRINTER_SETUP p{};
             p.name = u"P2";
             p.driverName = u"Drv";
             return VxSpoolerAddPrinter(&p) == ERROR_SUCCESS;
         }},
        {"registry value", "registry-HKLM.reg.lock",
         [&] {
             HKEY k = nullptr;
             if (RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Locked", &k) != ERROR_SUCCESS) return false;
             RegCloseKey(k);
             return true;
         }},
        {"configuration", "config.lock", [&] { return VxConfigSet("computer", "LOCKED") != FALSE; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string lock = Root() + "/locks/" + c.lockFile;
        fs::remove(lock);
        fs::create_directories(lock);
        EXPECT_FALSE(c.change());
        fs::remove(lock);
        EXPECT_TRUE(c.change());  // and it works again once the lock can be taken
    }
}

// A named mutex created with a null DACL can be opened by every identity
// that uses the machine directory; other lock files are usable by every
// identity too, so no second user runs unlocked.
TEST_F(RobustnessTest, LockFilesOfSharedLocksAreUsableByEveryIdentity) {
    ::umask(022);  // the usual umask, which would leave a new file writable by its creator only
    NullDacl everyone;
    SECURITY_ATTRIBUTES& sa = everyone.sa;
    HANDLE shared = CreateMutexW(&sa, FALSE, u"Global\\SharedByAll");
    ASSERT_NE(shared, nullptr);
    HANDLE own = CreateMutexW(nullptr, FALSE, u"Global\\CreatorsOnly");
    ASSERT_NE(own, nullptr);
    HANDLE h = Open(u"P1");
    ASSERT_EQ(SetDword(h, u"Value", 1), static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(h);
    struct stat st;
    ASSERT_EQ(::stat((Root() + "/locks/mutex.Global%005CSharedByAll.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    ASSERT_EQ(::stat((Root() + "/locks/mutex.Global%005CCreatorsOnly.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::stat((Root() + "/locks/spooler.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    // Every identity may create new lock files beside them.
    ASSERT_EQ(::stat((Root() + "/locks").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u);
    CloseHandle(shared);
    CloseHandle(own);
}

// The locks folder is made once per machine directory; one removed while the
// process runs (by hand, or with the rest of the machine's files) is made
// again by the next lock, and nothing goes on unlocked meanwhile.
TEST_F(RobustnessTest, ARemovedLocksFolderIsMadeAgain) {
    const std::u16string ini = u"C:\\Windows\\locked.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"1", ini.c_str()));
    HANDLE m = CreateMutexW(nullptr, FALSE, u"Global\\VxLocksAgain");
    ASSERT_NE(m, nullptr);
    fs::remove_all(Root() + "/locks");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"2", ini.c_str())) << GetLastError();
    WCHAR value[8] = {};
    EXPECT_EQ(GetPrivateProfileStringW(u"S", u"k", u"", value, 8, ini.c_str()), 1u);
    EXPECT_EQ(std::u16string(value), u"2");
    struct stat st;
    EXPECT_EQ(::stat((Root() + "/locks").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 01777u);
    HANDLE again = CreateMutexW(nullptr, FALSE, u"Global\\VxLocksAgain2");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(WaitForSingleObject(again, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(again));
    CloseHandle(again);
    CloseHandle(m);
}

// Two identities (host users sharing the machine directory) set printer data
// at once: every value of both arrives, and the shared settings mutex
// excludes the second identity as it does the first.
TEST_F(RobustnessTest, TwoIdentitiesWritingPrinterDataLoseNothing) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a second identity";
    constexpr uid_t kOther = 65534;
    NullDacl everyone;
    SECURITY_ATTRIBUTES& sa = everyone.sa;
    HANDLE m = CreateMutexW(&sa, FALSE, u"Global\\VdlxMutexTse");
    ASSERT_NE(m, nullptr);
    // The machine directory is shared: every identity may write its folders.
    // (The lock files keep the modes the stand-in gave them.)
    for (const auto& e : fs::recursive_directory_iterator(Root())) {
        if (e.is_directory())
            fs::permissions(e.path(), fs::perms::all);
        else if (e.path().parent_path().filename() != "locks")
            fs::permissions(e.path(), fs::perms(0666));
    }
    fs::permissions(Root(), fs::perms::all);
    constexpr int kEach = 60;
    auto writer = [&](const char16_t* prefix) {
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE h = nullptr;
        if (!OpenPrinterW(W(u"P1"), &h, &def)) return 2;
        for (int i = 0; i < kEach; ++i) {
            std::u16string name = std::u16string(prefix) + std::u16string(1, char16_t(u'A' + i / 26)) +
                                  std::u16string(1, char16_t(u'a' + i % 26));
            if (SetDword(h, name, static_cast<DWORD>(i)) != ERROR_SUCCESS) return 3;
        }
        ClosePrinter(h);
        return 0;
    };
    pid_t other = ::fork();
    if (other == 0) {
        if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) ::_exit(4);
        // The settings mutex opens for the second identity too.
        HANDLE om = CreateMutexW(&sa, FALSE, u"Global\\VdlxMutexTse");
        bool mutexOk = om && WaitForSingleObject(om, 2000) == WAIT_OBJECT_0 && ReleaseMutex(om);
        int rc = writer(u"other");
        ::_exit(rc ? rc : mutexOk ? 0 : 5);
    }
    ASSERT_GT(other, 0);
    int mine = writer(u"mine");
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_EQ(mine, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    HANDLE h = Open(u"P1");
    DWORD maxName = 0, maxData = 0, values = 0;
    ASSERT_EQ(EnumPrinterDataW(h, 0, nullptr, 0, &maxName, nullptr, nullptr, 0, &maxData), 0u);
    for (DWORD i = 0;; ++i) {
        WCHAR name[64];
        BYTE data[8];
        DWORD cbName = 0, cbData = 0, type = 0;
        if (EnumPrinterDataW(h, i, name, sizeof name, &cbName, &type, data, sizeof data, &cbData) != ERROR_SUCCESS)
            break;
        ++values;
    }
    EXPECT_EQ(values, 2u * kEach);
    ClosePrinter(h);
    CloseHandle(m);
}

// ---- crashes and hangs -----------------------------------------------------------

// A configuration file that is a symlink loop is an unreadable file: the
// defaults answer, nothing throws.
TEST_F(RobustnessTest, ConfigurationSymlinkLoopGivesTheDefaults) {
    const std::string config = Root() + "/config.ini";
    fs::remove(config);
    ASSERT_EQ(::symlink(config.c_str(), config.c_str()), 0);
    EXPECT_TRUE(VxMachineInit());
    EXPECT_EQ(GetACP(), 1252u);
    char buf[32];
    EXPECT_EQ(VxConfigGet("computer", buf, sizeof buf), 8);
}

// A FIFO or a symlink to /dev/zero in place of a store file or an input file
// is refused at once: no call blocks or reads without bound.
TEST_F(RobustnessTest, FifosAndDevicesInPlaceOfFilesAreRefused) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Probe", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    WriteHostFile(Host(u"C:\\input.dat"), "data");
    WriteHostFile(Host(u"C:\\Windows\\app.ini"), "[S]\r\nk=v\r\n");
    struct Case {
        const char* what;
        std::string file;
        std::function<bool()> refused;  // true when the call gave its error or default
    } const cases[] = {
        {"configuration", Root() + "/config.ini", [] { return GetACP() == 1252; }},
        {"printer record", PrinterFile(),
         [] {
             HANDLE h = nullptr;
             return !OpenPrinterW(W(u"P1"), &h, nullptr);
         }},
        {"registry", Root() + "/registry/HKLM.reg",
         [] {
             HKEY key = nullptr;
             return RegOpenKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Probe", &key) != ERROR_SUCCESS;
         }},
        {"initialisation file", Host(u"C:\\Windows\\app.ini"),
         [] {
             WCHAR out[16];
             return GetPrivateProfileStringW(u"S", u"k", u"dflt", out, 16, u"C:\\Windows\\app.ini") == 4;
         }},
        {"input file", Host(u"C:\\input.dat"),
         [] {
             HANDLE f = CreateFileW(u"C:\\input.dat", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             return f == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED;
         }},
    };
    for (const Case& c : cases) {
        for (bool fifo : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fifo ? " as a FIFO" : " as /dev/zero"));
            const std::string saved = c.file + ".saved";
            fs::rename(c.file, saved);
            if (fifo)
                ASSERT_EQ(::mkfifo(c.file.c_str(), 0644), 0);
            else
                ASSERT_EQ(::symlink("/dev/zero", c.file.c_str()), 0);
            EXPECT_TRUE(RunsToCompletion([&] { return c.refused() ? 0 : 1; }));
            fs::remove(c.file);
            fs::rename(saved, c.file);
        }
    }
}

// ---- paths -----------------------------------------------------------------------

// A symlink planted inside the machine directory, to a file or a folder
// outside it, is never written through.
TEST_F(RobustnessTest, SymlinksPointingOutsideAreNotWrittenThrough) {
    const std::string victim = outside_ + "/victim.txt";
    WriteHostFile(victim, "outside");
    ASSERT_EQ(::symlink(victim.c_str(), Host(u"C:\\file-link").c_str()), 0);
    ASSERT_EQ(::symlink(outside_.c_str(), Host(u"C:\\dir-link").c_str()), 0);
    WriteHostFile(Host(u"C:\\src.txt"), "inside");
    struct Case {
        const char* what;
        std::function<BOOL()> write;
    } const cases[] = {
        {"CreateFileW CREATE_ALWAYS on a file link",
         [] {
             HANDLE f = CreateFileW(u"C:\\file-link", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
             if (f == INVALID_HANDLE_VALUE) return FALSE;
             CloseHandle(f);
             return TRUE;
         }},
        {"CreateFileW OPEN_EXISTING for writing on a file link",
         [] {
             HANDLE f = CreateFileW(u"C:\\file-link", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             if (f == INVALID_HANDLE_VALUE) return FALSE;
             DWORD put = 0;
             WriteFile(f, "x", 1, &put, nullptr);
             CloseHandle(f);
             return TRUE;
         }},
        {"CreateFileW in a linked folder",
         [] {
             HANDLE f = CreateFileW(u"C:\\dir-link\\new.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
             if (f == INVALID_HANDLE_VALUE) return FALSE;
             CloseHandle(f);
             return TRUE;
         }},
        {"CopyFileW into a linked folder", [] { return CopyFileW(u"C:\\src.txt", u"C:\\dir-link\\victim.txt", FALSE); }},
        {"MoveFileExW into a linked folder",
         [] { return MoveFileExW(u"C:\\src.txt", u"C:\\dir-link\\moved.txt", MOVEFILE_REPLACE_EXISTING); }},
        {"DeleteFileW in a linked folder", [] { return DeleteFileW(u"C:\\dir-link\\victim.txt"); }},
        {"SetFileAttributesW through a file link",
         [] { return SetFileAttributesW(u"C:\\file-link", FILE_ATTRIBUTE_READONLY); }},
        {"CreateDirectoryW in a linked folder", [] { return CreateDirectoryW(u"C:\\dir-link\\sub", nullptr); }},
        {"WritePrivateProfileStringW in a linked folder",
         [] { return WritePrivateProfileStringW(u"S", u"k", u"v", u"C:\\dir-link\\victim.txt"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.write());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(ReadHostFile(victim), "outside");
        EXPECT_EQ(fs::status(victim).permissions() & fs::perms::owner_write, fs::perms::owner_write);
        std::vector<std::string> entries;
        for (const auto& e : fs::directory_iterator(outside_)) entries.push_back(e.path().filename().string());
        EXPECT_EQ(entries, std::vector<std::string>{"victim.txt"});
    }
    // Reading through a link stays possible.
    HANDLE f = CreateFileW(u"C:\\file-link", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
}

// ---- silent wrong results -----------------------------------------------------------

// A printer record cut short anywhere is an error, never a record with fewer
// data values, no device mode or fewer jobs.
TEST_F(RobustnessTest, TruncatedPrinterRecordIsAnErrorNeverAShorterRecord) {
    HANDLE h = Open(u"P1");
    ASSERT_EQ(SetDword(h, u"First", 1), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_EQ(SetDword(h, u"Second", 2), static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(h);
    VX_JOB_SETUP job{};
    job.document = u"doc";
    DWORD id = 0;
    ASSERT_EQ(VxSpoolerAddJob(u"P1", &job, &id), static_cast<DWORD>(ERROR_SUCCESS));
    const std::string good = ReadHostFile(PrinterFile());
    ASSERT_GT(good.size(), 40u);
    // Every cut but the final line end.
    for (size_t cut = 0; cut + 1 < good.size(); ++cut) {
        WriteHostFile(PrinterFile(), good.substr(0, cut));
        HANDLE t = nullptr;
        EXPECT_FALSE(OpenPrinterW(W(u"P1"), &t, nullptr)) << "cut at " << cut << ": " << good.substr(cut);
        if (t) ClosePrinter(t);
    }
    WriteHostFile(PrinterFile(), good);
    HANDLE t = nullptr;
    EXPECT_TRUE(OpenPrinterW(W(u"P1"), &t, nullptr));
    ClosePrinter(t);
}

// Records written by earlier builds (their own first line, no end line) are
// still read.
TEST_F(RobustnessTest, PrinterRecordOfAnEarlierBuildIsStillRead) {
    WriteHostFile(PrinterFile(),
                  "# printer of the spooler stand-in (rewritten whole by the spooler)\n"
                  "name \"P1\"\ndriver \"Drv\"\ndata \"PrinterDriverData\" \"Old\" REG_DWORD 05000000\n");
    HANDLE h = Open(u"P1");
    DWORD type = 0, v = 0, need = 0;
    EXPECT_EQ(GetPrinterDataW(h, W(u"Old"), &type, reinterpret_cast<LPBYTE>(&v), 4, &need), 0u);
    EXPECT_EQ(v, 5u);
    ClosePrinter(h);
}

// Configured values are checked: one that is not valid for its key is
// refused when set, and when found in the file the default answers and a
// message names it.
TEST_F(RobustnessTest, InvalidConfiguredValuesAreRefused) {
    struct Case {
        const char* key;
        const char* value;
        std::function<bool()> defaultAnswers;
    } const cases[] = {
        {"acp", "99999", [] { return GetACP() == 1252; }},
        {"acp", "abc", [] { return GetACP() == 1252; }},
        {"oemcp", "-437", [] { return GetOEMCP() == 437; }},
        {"version.major", "abc",
         [] {
             OSVERSIONINFOW v{};
             v.dwOSVersionInfoSize = sizeof v;
             return GetVersionExW(&v) && v.dwMajorVersion == 10;
         }},
        {"version.build", "99999999999", [] { return (GetVersion() >> 16) == 19045; }},
        {"version.producttype", "7",
         [] {
             OSVERSIONINFOEXW v{};
             v.dwOSVersionInfoSize = sizeof v;
             return GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&v)) && v.wProductType == 1;
         }},
        {"admin", "yes", [] { return true; }},
        {"user", "", [] { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        EXPECT_FALSE(VxConfigSet(c.key, c.value));
        EXPECT_TRUE(c.defaultAnswers());
        // The same value written into the file by hand.
        std::string text = ReadHostFile(Root() + "/config.ini");
        text += std::string(c.key) + "=" + c.value + "\r\n";
        WriteHostFile(Root() + "/config.ini", text);
        VxConfigReload();  // a process reads the file once; take up the hand-written value
        testing::internal::CaptureStderr();
        EXPECT_TRUE(c.defaultAnswers());
        char buf[64];
        VxConfigGet(c.key, buf, sizeof buf);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string(c.key) + "=" + c.value), std::string::npos) << said;
        EXPECT_NE(buf, std::string(c.value));
        ASSERT_TRUE(VxMachineInit());
        fs::remove(Root() + "/config.ini");
        ASSERT_TRUE(VxMachineInit());
    }
    // Valid values are taken as before.
    EXPECT_TRUE(VxConfigSet("acp", "932"));
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_TRUE(VxConfigSet("profile", ""));
}

}  // namespace

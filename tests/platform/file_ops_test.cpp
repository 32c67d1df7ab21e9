// Files and folders by name: attributes, delete, copy, move, folders, system
// folders, the current directory and full path names.
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

// ASCII rendering of a wide name for test traces.
std::string Narrow(const char16_t* s) {
    std::string out;
    for (; s && *s; ++s) out += *s < 128 ? static_cast<char>(*s) : '?';
    return out;
}

class FileOpsTest : public testsupport::MachineTest {
protected:
    void TearDown() override {
        SetCurrentDirectoryW(u"C:\\");
        MachineTest::TearDown();
    }
    // Put, Get, Exists and MakeReadOnly act on the host file behind a guest path. This lets a test
    // set up or check state without going through the calls under test.
    void Put(const std::u16string& path, const std::string& bytes) { WriteHostFile(Host(path), bytes); }
    std::string Get(const std::u16string& path) { return ReadHostFile(Host(path)); }
    bool Exists(const std::u16string& path) { return fs::exists(Host(path)); }
    // Mode 0444 clears every write bit, which the machine reports as FILE_ATTRIBUTE_READONLY.
    void MakeReadOnly(const std::u16string& path) { ASSERT_EQ(::chmod(Host(path).c_str(), 0444), 0); }
    // Sets both access and modification time to t seconds since the Unix epoch.
    static void SetHostTime(const std::string& host, time_t t) {
        struct utimbuf ut = {t, t};
        ASSERT_EQ(::utime(host.c_str(), &ut), 0);
    }
    // Joins the two FILETIME halves into one 64-bit count of 100-nanosecond ticks since 1601. For
    // example, high 1 and low 0 give 4294967296.
    static ULONGLONG Value(const FILETIME& ft) {
        return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    }
};

// ---- attributes ------------------------------------------------------------------------

TEST_F(FileOpsTest, GetFileAttributesReportsKindsAndMissingNames) {
    Put(u"C:\\Attr\\plain.txt", "x");
    Put(u"C:\\Attr\\ro.txt", "x");
    MakeReadOnly(u"C:\\Attr\\ro.txt");
    // A missing last part gives ERROR_FILE_NOT_FOUND. A missing folder, a file used as a folder or
    // an unknown drive gives ERROR_PATH_NOT_FOUND. A '>' in the name gives ERROR_INVALID_NAME.
    // Names match without regard to case, and a file with no other attribute reports
    // FILE_ATTRIBUTE_NORMAL.
    const struct {
        const char16_t* path;
        DWORD attributes;
        DWORD error;
    } cases[] = {
        {u"C:\\Attr\\plain.txt", FILE_ATTRIBUTE_NORMAL, 0},
        {u"c:\\attr\\PLAIN.TXT", FILE_ATTRIBUTE_NORMAL, 0},
        {u"C:\\Attr\\ro.txt", FILE_ATTRIBUTE_READONLY, 0},
        {u"C:\\Attr", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"C:\\", FILE_ATTRIBUTE_DIRECTORY, 0},
        {u"C:\\Attr\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {u"C:\\NoFolder\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {u"C:\\Attr\\plain.txt\\sub", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {u"Q:\\", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {u"C:\\Attr\\a>b", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        // Cleared first, so a success case also proves the call left the error at 0.
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesW(c.path), c.attributes);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(GetFileAttributesW(nullptr), INVALID_FILE_ATTRIBUTES);
}

// A path asked for again is answered from its kept mapping and what that
// mapping saw of the file system; every change of the folders between the
// questions is seen. Each step waits until the folders' change times lie
// behind the clock, so the second question finds the mapping kept.
TEST_F(FileOpsTest, AttributesAndOpensOfAPathAskedAgainFollowItsFolders) {
    const std::u16string path = u"C:\\Seen\\a.txt";
    const struct {
        const char* step;
        DWORD attributes;  // INVALID_FILE_ATTRIBUTES: missing, with error
        DWORD error;
    } steps[] = {
        {"no folder", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
        {"folder", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {"file", FILE_ATTRIBUTE_NORMAL, 0},
        {"read-only file", FILE_ATTRIBUTE_READONLY, 0},
        {"file removed", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
        {"a folder of that name", FILE_ATTRIBUTE_DIRECTORY, 0},
        {"all removed", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
    };
    const std::string folder = Host(u"C:\\Seen"), file = Host(path);
    for (const auto& c : steps) {
        const std::string step = c.step;
        // Each step changes only the host, so the machine learns of the change solely through the
        // folders it looks at.
        if (step == "folder") fs::create_directories(folder);
        if (step == "file") Put(path, "x");
        if (step == "read-only file") MakeReadOnly(path);
        if (step == "file removed") fs::remove(file);
        if (step == "a folder of that name") fs::create_directory(file);
        if (step == "all removed") fs::remove_all(folder);
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
        // Round 0 answers and keeps the mapping. Round 1 must give the same answer from what was
        // kept, for both the attribute query and the open.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(step + (round ? " (asked again)" : ""));
            SetLastError(0);
            EXPECT_EQ(GetFileAttributesW(path.c_str()), c.attributes);
            if (c.attributes == INVALID_FILE_ATTRIBUTES) {
                EXPECT_EQ(GetLastError(), c.error);
            }
            SetLastError(0);
            HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (c.attributes == INVALID_FILE_ATTRIBUTES || c.attributes == FILE_ATTRIBUTE_DIRECTORY) {
                // A folder opens only with backup semantics.
                EXPECT_EQ(h, INVALID_HANDLE_VALUE);
                // Missing names give the step's own error; a folder gives ERROR_ACCESS_DENIED
                // instead.
                EXPECT_EQ(GetLastError(), c.attributes == INVALID_FILE_ATTRIBUTES ? c.error : DWORD(ERROR_ACCESS_DENIED));
            } else {
                // ASSERT ends the test here rather than reading through an invalid handle.
                ASSERT_NE(h, INVALID_HANDLE_VALUE);
                char byte = 0;
                DWORD got = 0;
                EXPECT_TRUE(ReadFile(h, &byte, 1, &got, nullptr));
                EXPECT_EQ(byte, 'x');
                CloseHandle(h);
            }
        }
    }
}

// A name found missing is found once it exists, whoever made it (the host
// included) and however soon after the first look; a folder made where a
// path was missing turns its error from a missing path to a missing file.
TEST_F(FileOpsTest, GetFileAttributesSeesNamesMadeAfterAMissingAnswer) {
    const char16_t* file = u"C:\\Later\\made.txt";
    // Each round starts from a name the previous round made and then removed. No pause is taken,
    // so each answer must see the host change made just before it.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesW(file), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
        fs::create_directories(Host(u"C:\\Later"));
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesW(file), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        Put(file, "x");
        EXPECT_EQ(GetFileAttributesW(file), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
        fs::remove_all(Host(u"C:\\Later"));
    }
}

TEST_F(FileOpsTest, SetFileAttributesHonoursReadOnly) {
    Put(u"C:\\f.txt", "x");
    // Asking for READONLY with ARCHIVE stores only read-only, and every host write bit (mask 0222)
    // is cleared. Setting NORMAL afterwards gives the owner write bit back.
    ASSERT_TRUE(SetFileAttributesW(u"C:\\F.TXT", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    struct stat st;
    ASSERT_EQ(::stat(Host(u"C:\\f.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);

    ASSERT_TRUE(SetFileAttributesW(u"C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    ASSERT_EQ(::stat(Host(u"C:\\f.txt").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    // Hidden is kept; attributes that are not kept (archive) are accepted.
    EXPECT_TRUE(SetFileAttributesW(u"C:\\f.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(SetFileAttributesW(u"C:\\f.txt", FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(GetFileAttributesW(u"C:\\f.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));

    // Read-only on a folder changes nothing.
    EXPECT_TRUE(SetFileAttributesW(u"C:\\Windows", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(u"C:\\Windows"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

    EXPECT_FALSE(SetFileAttributesW(u"C:\\missing.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(SetFileAttributesW(u"C:\\Nope\\missing.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileOpsTest, GetFileAttributesExGivesSizeAndTimes) {
    Put(u"C:\\ex.bin", std::string(1234, 'z'));
    // The host time of 946684800 seconds becomes (946684800 + 11644473600) × 10,000,000 =
    // 0x01BF53EB256D4000 ticks. The access time matches because SetHostTime set both.
    SetHostTime(Host(u"C:\\ex.bin"), 946684800);  // 2000-01-01
    WIN32_FILE_ATTRIBUTE_DATA d;
    // Filling with 0xCC makes any field the call leaves unwritten show up as a wrong value.
    std::memset(&d, 0xCC, sizeof d);
    ASSERT_TRUE(GetFileAttributesExW(u"C:\\EX.BIN", GetFileExInfoStandard, &d));
    EXPECT_EQ(d.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(d.nFileSizeHigh, 0u);
    EXPECT_EQ(d.nFileSizeLow, 1234u);
    EXPECT_EQ(Value(d.ftLastWriteTime), 0x01BF53EB256D4000ULL);
    EXPECT_EQ(Value(d.ftLastAccessTime), 0x01BF53EB256D4000ULL);

    ASSERT_TRUE(GetFileAttributesExW(u"C:\\Windows", GetFileExInfoStandard, &d));
    EXPECT_EQ(d.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(d.nFileSizeLow, 0u);

    // Only GetFileExInfoStandard is accepted; other levels give ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(GetFileAttributesExW(u"C:\\ex.bin", GetFileExMaxInfoLevel, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetFileAttributesExW(u"C:\\none.bin", GetFileExInfoStandard, &d));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// ---- delete ----------------------------------------------------------------------------

TEST_F(FileOpsTest, DeleteFileRefusesReadOnlyAndFolders) {
    Put(u"C:\\del\\a.txt", "a");
    Put(u"C:\\del\\ro.txt", "r");
    MakeReadOnly(u"C:\\del\\ro.txt");
    // The cases run in order and build on each other. The first deletes a.txt through an uppercase
    // name, so the second finds it gone. Read-only files and folders both give
    // ERROR_ACCESS_DENIED, and a missing folder gives ERROR_PATH_NOT_FOUND.
    const struct {
        const char16_t* path;
        DWORD error;  // 0: deleted
    } cases[] = {
        {u"C:\\DEL\\A.TXT", 0},
        {u"C:\\del\\a.txt", ERROR_FILE_NOT_FOUND},
        {u"C:\\del\\ro.txt", ERROR_ACCESS_DENIED},
        {u"C:\\del", ERROR_ACCESS_DENIED},
        {u"C:\\gone\\x.txt", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(DeleteFileW(c.path), c.error == 0 ? TRUE : FALSE);
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    EXPECT_FALSE(Exists(u"C:\\del\\a.txt"));
    EXPECT_TRUE(Exists(u"C:\\del\\ro.txt"));
    EXPECT_TRUE(Exists(u"C:\\del"));
    // Clearing read-only first lets the delete through.
    ASSERT_TRUE(SetFileAttributesW(u"C:\\del\\ro.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(u"C:\\del\\ro.txt"));
    EXPECT_FALSE(Exists(u"C:\\del\\ro.txt"));
}

// ---- copy ------------------------------------------------------------------------------

TEST_F(FileOpsTest, CopyFileCopiesContentsAttributesAndWriteTime) {
    // CopyFileW keeps the source's last write time. 1000000000 seconds gives (1000000000 +
    // 11644473600) × 10,000,000 = 0x01C138D144FF8000 ticks. The source is named below in another
    // case than the one stored.
    Put(u"C:\\src\\model.txt", "model data");
    SetHostTime(Host(u"C:\\src\\model.txt"), 1000000000);
    fs::create_directories(Host(u"C:\\dst"));
    ASSERT_TRUE(CopyFileW(u"C:\\SRC\\model.txt", u"C:\\dst\\copy.txt", TRUE));
    EXPECT_EQ(Get(u"C:\\dst\\copy.txt"), "model data");
    WIN32_FILE_ATTRIBUTE_DATA a, b;
    ASSERT_TRUE(GetFileAttributesExW(u"C:\\src\\model.txt", GetFileExInfoStandard, &a));
    ASSERT_TRUE(GetFileAttributesExW(u"C:\\dst\\copy.txt", GetFileExInfoStandard, &b));
    EXPECT_EQ(Value(b.ftLastWriteTime), Value(a.ftLastWriteTime));
    EXPECT_EQ(Value(b.ftLastWriteTime), 0x01C138D144FF8000ULL);

    // A read-only source gives a read-only copy.
    MakeReadOnly(u"C:\\src\\model.txt");
    ASSERT_TRUE(CopyFileW(u"C:\\src\\model.txt", u"C:\\dst\\ro.txt", FALSE));
    EXPECT_EQ(GetFileAttributesW(u"C:\\dst\\ro.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

TEST_F(FileOpsTest, CopyFileRefusals) {
    Put(u"C:\\c\\src.txt", "new");
    Put(u"C:\\c\\old.txt", "old");
    Put(u"C:\\c\\ro.txt", "ro");
    MakeReadOnly(u"C:\\c\\ro.txt");
    // The cases run in order against the same files. With failIfExists TRUE, an existing target
    // gives ERROR_FILE_EXISTS even when it is read-only. Without it, a read-only target or a
    // folder gives ERROR_ACCESS_DENIED. Copying a file onto itself under another case is
    // ERROR_SHARING_VIOLATION. Only the last case copies, overwriting old.txt with "new".
    const struct {
        const char16_t* from;
        const char16_t* to;
        BOOL failIfExists;
        DWORD error;  // 0: copied
    } cases[] = {
        {u"C:\\c\\src.txt", u"C:\\c\\old.txt", TRUE, ERROR_FILE_EXISTS},
        {u"C:\\c\\src.txt", u"C:\\C\\OLD.TXT", TRUE, ERROR_FILE_EXISTS},
        {u"C:\\c\\src.txt", u"C:\\c\\ro.txt", FALSE, ERROR_ACCESS_DENIED},
        {u"C:\\c\\src.txt", u"C:\\c\\ro.txt", TRUE, ERROR_FILE_EXISTS},
        {u"C:\\c\\src.txt", u"C:\\Windows", FALSE, ERROR_ACCESS_DENIED},
        {u"C:\\c\\missing.txt", u"C:\\c\\x.txt", FALSE, ERROR_FILE_NOT_FOUND},
        {u"C:\\nofolder\\src.txt", u"C:\\c\\x.txt", FALSE, ERROR_PATH_NOT_FOUND},
        {u"C:\\c\\src.txt", u"C:\\nofolder\\x.txt", FALSE, ERROR_PATH_NOT_FOUND},
        {u"C:\\c", u"C:\\c2", FALSE, ERROR_ACCESS_DENIED},
        {u"C:\\c\\src.txt", u"C:\\c\\SRC.txt", FALSE, ERROR_SHARING_VIOLATION},
        {u"C:\\c\\src.txt", u"C:\\c\\old.txt", FALSE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.from) + " -> " + Narrow(c.to));
        SetLastError(0);
        EXPECT_EQ(CopyFileW(c.from, c.to, c.failIfExists), c.error == 0 ? TRUE : FALSE);
        // Checked on success too: a copy that works leaves the cleared error at 0.
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(Get(u"C:\\c\\old.txt"), "new");
    EXPECT_EQ(Get(u"C:\\c\\ro.txt"), "ro");
    EXPECT_EQ(Get(u"C:\\c\\src.txt"), "new");
    EXPECT_FALSE(Exists(u"C:\\c\\x.txt"));
    EXPECT_FALSE(Exists(u"C:\\c2"));
}

// A copy of a read-only file is read-only. Clearing it with NORMAL and then setting ARCHIVE, which
// is accepted but not kept, must leave it writable. So both a write open and a second copy onto it
// succeed.
TEST_F(FileOpsTest, CopyThenNormalThenArchiveLeavesAWritableFile) {
    Put(u"C:\\s\\ro.dat", "payload");
    MakeReadOnly(u"C:\\s\\ro.dat");
    ASSERT_TRUE(CopyFileW(u"C:\\s\\ro.dat", u"C:\\s\\copy.dat", FALSE));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\s\\copy.dat", FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\s\\copy.dat", FILE_ATTRIBUTE_ARCHIVE));
    HANDLE h = CreateFileW(u"C:\\s\\copy.dat", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // And copying over it again now works.
    EXPECT_TRUE(CopyFileW(u"C:\\s\\ro.dat", u"C:\\s\\copy.dat", FALSE));
}

// ---- move ------------------------------------------------------------------------------

TEST_F(FileOpsTest, MoveFileExCases) {
    Put(u"C:\\m\\a.txt", "A");
    Put(u"C:\\m\\b.txt", "B");
    Put(u"C:\\m\\ro.txt", "R");
    MakeReadOnly(u"C:\\m\\ro.txt");
    fs::create_directories(Host(u"C:\\m\\dir"));
    // Unlike CopyFileW, MoveFileExW reports an existing target without MOVEFILE_REPLACE_EXISTING
    // as ERROR_ALREADY_EXISTS. That holds even when the target differs only in case and when
    // MOVEFILE_COPY_ALLOWED is set. Order matters: a.txt replaces b.txt, then ro.txt moves into
    // dir, then dir is renamed dir2, and the checks after the loop follow that.
    const struct {
        const char16_t* from;
        const char16_t* to;
        DWORD flags;
        DWORD error;  // 0: moved
    } cases[] = {
        {u"C:\\m\\a.txt", u"C:\\m\\b.txt", 0, ERROR_ALREADY_EXISTS},
        {u"C:\\m\\a.txt", u"C:\\m\\B.TXT", MOVEFILE_COPY_ALLOWED, ERROR_ALREADY_EXISTS},
        {u"C:\\m\\a.txt", u"C:\\m\\ro.txt", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {u"C:\\m\\a.txt", u"C:\\m\\dir", MOVEFILE_REPLACE_EXISTING, ERROR_ACCESS_DENIED},
        {u"C:\\m\\missing.txt", u"C:\\m\\x.txt", 0, ERROR_FILE_NOT_FOUND},
        {u"C:\\m\\a.txt", u"C:\\nofolder\\x.txt", 0, ERROR_PATH_NOT_FOUND},
        {u"C:\\m\\a.txt", u"C:\\m\\b.txt", MOVEFILE_REPLACE_EXISTING, 0},
        {u"C:\\m\\ro.txt", u"C:\\m\\dir\\ro.txt", 0, 0},  // a read-only file may move
        {u"C:\\m\\dir", u"C:\\m\\dir2", 0, 0},            // and so may a folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.from) + " -> " + Narrow(c.to));
        SetLastError(0);
        EXPECT_EQ(MoveFileExW(c.from, c.to, c.flags), c.error == 0 ? TRUE : FALSE);
        if (c.error) {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    EXPECT_FALSE(Exists(u"C:\\m\\a.txt"));
    EXPECT_EQ(Get(u"C:\\m\\b.txt"), "A");
    EXPECT_EQ(Get(u"C:\\m\\dir2\\ro.txt"), "R");
    // The read-only attribute moves with the file.
    EXPECT_EQ(GetFileAttributesW(u"C:\\m\\dir2\\ro.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(Exists(u"C:\\m\\dir"));
}

TEST_F(FileOpsTest, MoveFileChangesCaseOnly) {
    // A rename that changes only case must change the host name too, so exactly one spelling
    // exists afterwards. A null target gives ERROR_INVALID_PARAMETER.
    Put(u"C:\\case\\lower.txt", "x");
    ASSERT_TRUE(MoveFileW(u"C:\\case\\lower.txt", u"C:\\case\\LOWER.TXT"));
    EXPECT_TRUE(fs::exists(Root() + "/drive_c/case/LOWER.TXT"));
    EXPECT_FALSE(fs::exists(Root() + "/drive_c/case/lower.txt"));
    EXPECT_FALSE(MoveFileW(u"C:\\case\\LOWER.TXT", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// ---- folders ----------------------------------------------------------------------------

TEST_F(FileOpsTest, CreateAndRemoveDirectory) {
    // Creating checks for existing names without regard to case, and files count too. Removing
    // needs an empty folder, refuses a file with ERROR_DIRECTORY and refuses the drive root with
    // ERROR_ACCESS_DENIED.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\NewDir", nullptr));
    EXPECT_TRUE(fs::is_directory(Root() + "/drive_c/NewDir"));
    EXPECT_FALSE(CreateDirectoryW(u"C:\\newdir", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(u"C:\\Missing\\Child", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    Put(u"C:\\NewDir\\file.txt", "x");
    EXPECT_FALSE(CreateDirectoryW(u"C:\\NewDir\\file.txt", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_TRUE(CreateDirectoryW(u"C:\\NewDir\\Sub", nullptr));

    EXPECT_FALSE(RemoveDirectoryW(u"C:\\NewDir"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\NewDir\\file.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\NewDir\\Nothing"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(fs::is_directory(Root() + "/drive_c"));

    // Removal also matches names without regard to case. The folder is emptied entry by entry
    // before it can go.
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\newdir\\SUB"));
    ASSERT_TRUE(DeleteFileW(u"C:\\NewDir\\file.txt"));
    ASSERT_TRUE(RemoveDirectoryW(u"C:\\NewDir"));
    EXPECT_FALSE(fs::exists(Root() + "/drive_c/NewDir"));
}

// ---- system folders, current directory, full paths ------------------------------------------

TEST_F(FileOpsTest, SystemFoldersFollowTheSizeConvention) {
    using Getter = UINT (*)(LPWSTR, UINT);
    // Each getter returns the length plus one when the buffer is null or has no room for the
    // terminator, and then leaves the buffer untouched. It returns the length alone when the text
    // fits. For C:\Windows, length 10: (nullptr, 0) and (buf, 10) give 11, and (buf, 11) gives 10.
    const struct {
        Getter get;
        std::u16string expected;
    } cases[] = {
        {GetSystemDirectoryW, u"C:\\Windows\\System32"},
        {GetWindowsDirectoryW, u"C:\\Windows"},
        {GetSystemWindowsDirectoryW, u"C:\\Windows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.expected.c_str()));
        const UINT len = static_cast<UINT>(c.expected.size());
        EXPECT_EQ(c.get(nullptr, 0), len + 1);
        WCHAR buf[64];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(c.get(buf, len), len + 1);  // no room for the terminator
        EXPECT_EQ(buf[0], u'#');
        EXPECT_EQ(c.get(buf, len + 1), len);
        EXPECT_EQ(std::u16string(buf), c.expected);
        // The folder exists in the machine.
        EXPECT_EQ(GetFileAttributesW(buf), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    }
}

TEST_F(FileOpsTest, TempPathEndsWithASeparatorAndExists) {
    WCHAR buf[MAX_PATH];
    // The result is 16 characters, ends in a separator and names an existing folder. A null buffer
    // of size 0 gets the size with terminator, n + 1.
    DWORD n = GetTempPathW(MAX_PATH, buf);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\Temp\\");
    EXPECT_EQ(GetTempPathW(0, nullptr), n + 1);
    EXPECT_EQ(GetFileAttributesW(buf), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

// TMP is used before TEMP. Both are saved first and restored afterwards, or removed if they were
// absent, so the environment is unchanged for later tests. The TMP value is normalised: drive
// letter upper case, "." dropped, trailing separator kept, 15 characters. TEMP gains a trailing
// separator.
TEST_F(FileOpsTest, TempPathFollowsTmpThenTemp) {
    WCHAR tmp[MAX_PATH] = {}, temp[MAX_PATH] = {};
    DWORD hadTmp = GetEnvironmentVariableW(u"TMP", tmp, MAX_PATH);
    DWORD hadTemp = GetEnvironmentVariableW(u"TEMP", temp, MAX_PATH);
    WCHAR buf[MAX_PATH];

    ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", u"c:\\scratch\\.\\tmp\\"));
    EXPECT_EQ(GetTempPathW(MAX_PATH, buf), 15u);
    EXPECT_EQ(std::u16string(buf), u"C:\\scratch\\tmp\\");

    ASSERT_TRUE(SetEnvironmentVariableW(u"TMP", nullptr));
    ASSERT_TRUE(SetEnvironmentVariableW(u"TEMP", u"D:\\T"));
    GetTempPathW(MAX_PATH, buf);
    EXPECT_EQ(std::u16string(buf), u"D:\\T\\");

    SetEnvironmentVariableW(u"TMP", hadTmp ? tmp : nullptr);
    SetEnvironmentVariableW(u"TEMP", hadTemp ? temp : nullptr);
}

TEST_F(FileOpsTest, CurrentDirectoryResolvesRelativeNames) {
    WCHAR buf[MAX_PATH];
    // The stored directory keeps the given spelling of its parts. Only the drive letter goes upper
    // case, "." is dropped and the trailing separator removed, leaving 19 characters. With a
    // 5-unit buffer the call returns 20, the size with terminator.
    ASSERT_TRUE(SetCurrentDirectoryW(u"c:\\windows\\.\\system32\\"));
    DWORD n = GetCurrentDirectoryW(MAX_PATH, buf);
    EXPECT_EQ(std::u16string(buf), u"C:\\windows\\system32");
    EXPECT_EQ(n, 19u);
    EXPECT_EQ(GetCurrentDirectoryW(5, buf), 20u);

    // The relative name is joined to the current directory. Its folder parts match the host's
    // System32 without regard to case.
    HANDLE h = CreateFileW(u"rel.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(fs::exists(Root() + "/drive_c/Windows/System32/rel.txt"));
    EXPECT_EQ(GetFileAttributesW(u"..\\System32\\REL.TXT"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));

    // Failed sets leave the current directory unchanged. A missing folder gives
    // ERROR_FILE_NOT_FOUND, and a file gives ERROR_DIRECTORY.
    EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Nope"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(SetCurrentDirectoryW(u"rel.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    GetCurrentDirectoryW(MAX_PATH, buf);
    EXPECT_EQ(std::u16string(buf), u"C:\\windows\\system32");
}

TEST_F(FileOpsTest, FullPathNameNormalises) {
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Windows"));
    // Relative names join C:\Windows, and "\top.txt" starts at the drive root. ".." at the root
    // stays at the root, and '/' becomes '\'. Trailing dots and spaces are cut, so "name. . "
    // becomes "name". A trailing separator gives no file part, and wildcards pass through.
    const struct {
        const char16_t* in;
        const char16_t* out;
        const char16_t* filePart;  // null: none
    } cases[] = {
        {u"C:\\a\\b\\..\\c.txt", u"C:\\a\\c.txt", u"c.txt"},
        {u"c:/x/./y", u"C:\\x\\y", u"y"},
        {u"C:\\..\\..\\z.ini", u"C:\\z.ini", u"z.ini"},
        {u"rel\\f.txt", u"C:\\Windows\\rel\\f.txt", u"f.txt"},
        {u"..\\up.txt", u"C:\\up.txt", u"up.txt"},
        {u"\\top.txt", u"C:\\top.txt", u"top.txt"},
        {u"C:\\dir\\", u"C:\\dir\\", nullptr},
        {u"C:\\", u"C:\\", nullptr},
        {u"C:\\a\\*.ini", u"C:\\a\\*.ini", u"*.ini"},
        {u"C:\\a\\name. . ", u"C:\\a\\name", u"name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.in));
        WCHAR buf[MAX_PATH];
        // Starts non-null so a case with no file part proves the call wrote nullptr.
        LPWSTR part = reinterpret_cast<LPWSTR>(1);
        std::u16string expected = c.out;
        DWORD n = GetFullPathNameW(c.in, MAX_PATH, buf, &part);
        EXPECT_EQ(n, expected.size());
        EXPECT_EQ(std::u16string(buf), expected);
        if (c.filePart) {
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(std::u16string(part), c.filePart);
            // The file part must point into buf itself.
            EXPECT_GE(part, buf);
            EXPECT_LT(part, buf + n);
        } else {
            EXPECT_EQ(part, nullptr);
        }
        // A buffer of exactly the length has no room for the terminator, so the call returns the
        // length plus one.
        EXPECT_EQ(GetFullPathNameW(c.in, static_cast<DWORD>(expected.size()), buf, nullptr), expected.size() + 1);
    }
    EXPECT_EQ(GetFullPathNameW(nullptr, MAX_PATH, nullptr, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FileOpsTest, LongAndShortPathNamesAnswerExistingPathsAsGiven) {
    WCHAR buf[MAX_PATH];
    // Existing paths come back as given. GetShortPathNameW with a 3-unit buffer returns 11, the
    // size C:\Windows needs with terminator. A missing last part gives 0 and ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetLongPathNameW(u"C:\\Windows\\System32", buf, MAX_PATH), 19u);
    EXPECT_EQ(std::u16string(buf), u"C:\\Windows\\System32");
    EXPECT_EQ(GetShortPathNameW(u"C:\\Windows", buf, 3), 11u);
    EXPECT_EQ(GetLongPathNameW(u"C:\\Windows\\none", buf, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace

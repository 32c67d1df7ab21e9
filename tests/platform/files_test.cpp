// File handles: CreateFileW dispositions and refusals, reading, writing, the
// file pointer, sizes, times, and the old _l* calls.
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

// Helpers shared by the tests below. Files are opened and used through the guest calls, while
// checks on the outcome look straight at the host file that Host() returns for a guest path.
class FilesTest : public testsupport::MachineTest {
protected:
    static HANDLE Open(const std::u16string& path, DWORD access, DWORD disposition,
                       DWORD flags = FILE_ATTRIBUTE_NORMAL) {
        // Every handle asks for FILE_SHARE_READ only, with no security attributes and no template,
        // so a test picks just the access, the disposition and the attribute or flag word.
        return CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, flags, nullptr);
    }
    // Reads from the current file pointer in 256-byte chunks. It stops when ReadFile fails or
    // returns zero bytes, and zero bytes is how the end of file shows up. A failure ends the loop
    // silently, keeping whatever was already read.
    static std::string ReadAll(HANDLE h) {
        std::string out;
        char buf[256];
        DWORD got = 0;
        while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
        return out;
    }
    // Checks both that WriteFile succeeds and that it wrote every byte. As an ASSERT inside a void
    // helper, a failure returns only from this helper, and the calling test goes on.
    static void Write(HANDLE h, const std::string& s) {
        DWORD put = 0;
        ASSERT_TRUE(WriteFile(h, s.data(), static_cast<DWORD>(s.size()), &put, nullptr));
        ASSERT_EQ(put, s.size());
    }
    // Clears the host write bits (mode 0444). The tests expect this to show on the guest side as a
    // read-only file.
    static void MakeReadOnly(const std::string& host) { ASSERT_EQ(::chmod(host.c_str(), 0444), 0); }
    static bool HostExists(const std::string& host) { return fs::exists(host); }
};

// ---- dispositions ----------------------------------------------------------------

struct DispositionCase {
    // Printed by SCOPED_TRACE, so a failure names its row.
    const char* name;
    DWORD disposition;
    // Whether the file holds "old" before the call.
    bool exists;
    bool succeeds;
    // The exact last error after the call, success included. A 0 here means the call must clear
    // the sentinel set before it.
    DWORD lastError;
    const char* contentAfter;  // null: the file does not exist afterwards
};

// Each disposition is run once against a missing file and once against an existing one. On success
// over an existing file, CREATE_ALWAYS and OPEN_ALWAYS still report ERROR_ALREADY_EXISTS, and
// CREATE_ALWAYS and TRUNCATE_EXISTING empty it. An empty contentAfter means the file exists with
// no bytes.
const DispositionCase kDispositions[] = {
    {"create_new_missing", CREATE_NEW, false, true, 0, ""},
    {"create_new_existing", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
    {"create_always_missing", CREATE_ALWAYS, false, true, 0, ""},
    {"create_always_existing", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
    {"open_existing_missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    {"open_existing_existing", OPEN_EXISTING, true, true, 0, "old"},
    {"open_always_missing", OPEN_ALWAYS, false, true, 0, ""},
    {"open_always_existing", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
    {"truncate_existing_missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    {"truncate_existing_existing", TRUNCATE_EXISTING, true, true, 0, ""},
};

TEST_F(FilesTest, CreateDispositionsOnExistingAndMissingFiles) {
    for (const auto& c : kDispositions) {
        SCOPED_TRACE(c.name);
        const std::u16string path = u"C:\\Data\\d.bin";
        std::string host = Host(path);
        // Starts each case clean, because the case before may have left the file behind.
        fs::remove(host);
        if (c.exists) WriteHostFile(host, "old");
        // Makes sure the Data folder exists even when no old file was written, so a missing-file
        // case fails, if it does, on the file and not with ERROR_PATH_NOT_FOUND.
        fs::create_directories(fs::path(host).parent_path());
        // A nonzero sentinel: a row expecting 0 proves that a successful call clears the last
        // error rather than leaving it alone.
        SetLastError(12345);
        HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, c.disposition);
        EXPECT_EQ(GetLastError(), c.lastError);
        if (c.succeeds) {
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            EXPECT_NE(h, nullptr);
            EXPECT_TRUE(CloseHandle(h));
        } else {
            EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        }
        if (c.contentAfter) {
            ASSERT_TRUE(HostExists(host));
            EXPECT_EQ(ReadHostFile(host), c.contentAfter);
        } else {
            EXPECT_FALSE(HostExists(host));
        }
    }
}

TEST_F(FilesTest, MissingFolderIsPathNotFoundForEveryDisposition) {
    // Even the creating dispositions fail when the folder is missing, so opening a file never
    // makes its parent folders.
    for (DWORD d : {CREATE_NEW, CREATE_ALWAYS, OPEN_EXISTING, OPEN_ALWAYS, TRUNCATE_EXISTING}) {
        SCOPED_TRACE(d);
        SetLastError(0);
        EXPECT_EQ(Open(u"C:\\NoSuchFolder\\x.txt", GENERIC_READ | GENERIC_WRITE, d), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    }
    // A missing drive is a missing path too.
    EXPECT_EQ(Open(u"Q:\\x.txt", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // A file used as a folder.
    WriteHostFile(Host(u"C:\\plain.txt"), "x");
    EXPECT_EQ(Open(u"C:\\plain.txt\\x.txt", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, BadArgumentsAreRefused) {
    // A null name is refused as a parameter, not looked up as a path.
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The five dispositions run from CREATE_NEW (1) to TRUNCATE_EXISTING (5). The values 0 and 6
    // fall just outside that range.
    for (DWORD bad : {0u, 6u}) {
        EXPECT_EQ(Open(u"C:\\x.txt", GENERIC_READ, bad), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // An empty name counts as a missing path, not a bad parameter.
    EXPECT_EQ(Open(u"", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // Each name holds a character barred from file names. It is refused with ERROR_INVALID_NAME,
    // even when the caller asks to create it.
    for (const char16_t* bad : {u"C:\\a<b.txt", u"C:\\a|b", u"C:\\a*b.txt", u"C:\\a?.txt"}) {
        EXPECT_EQ(Open(bad, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    }
    // TRUNCATE_EXISTING needs write access.
    WriteHostFile(Host(u"C:\\t.txt"), "abc");
    EXPECT_EQ(Open(u"C:\\t.txt", GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The refusal left the contents alone. The file was not truncated.
    EXPECT_EQ(ReadHostFile(Host(u"C:\\t.txt")), "abc");
}

// ---- read-only files and folders -------------------------------------------------------

struct ReadOnlyCase {
    DWORD access;
    DWORD disposition;
    DWORD error;  // 0: opens
};

TEST_F(FilesTest, ReadOnlyFileRefusesWriting) {
    // Only reading opens succeed. Any write access, and any disposition that would replace or
    // empty the file, is denied. CREATE_NEW reports the name as taken instead.
    const ReadOnlyCase cases[] = {
        {GENERIC_READ, OPEN_EXISTING, 0},
        {GENERIC_READ, OPEN_ALWAYS, 0},
        {GENERIC_WRITE, OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, ERROR_ACCESS_DENIED},
        {GENERIC_READ, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, ERROR_ACCESS_DENIED},
        {GENERIC_WRITE, TRUNCATE_EXISTING, ERROR_ACCESS_DENIED},
        {GENERIC_READ, CREATE_NEW, ERROR_FILE_EXISTS},
    };
    std::string host = Host(u"C:\\ro.txt");
    WriteHostFile(host, "keep");
    MakeReadOnly(host);
    for (const auto& c : cases) {
        // std::hex sticks, so the disposition prints in hex as well.
        SCOPED_TRACE(testing::Message() << std::hex << c.access << " disposition " << c.disposition);
        HANDLE h = Open(u"C:\\ro.txt", c.access, c.disposition);
        if (c.error == 0) {
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            EXPECT_EQ(ReadAll(h), "keep");
            CloseHandle(h);
        } else {
            EXPECT_EQ(h, INVALID_HANDLE_VALUE);
            EXPECT_EQ(GetLastError(), c.error);
        }
        // Checked after every attempt, so no refused CREATE_ALWAYS or TRUNCATE_EXISTING may empty
        // the file.
        EXPECT_EQ(ReadHostFile(host), "keep");
    }
}

TEST_F(FilesTest, ReadOnlyAttributeOnCreateMakesTheFileReadOnlyAfterwards) {
    HANDLE h = Open(u"C:\\new.txt", GENERIC_READ | GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    Write(h, "data");  // the creating handle may still write
    CloseHandle(h);
    // The attribute comes back as exactly FILE_ATTRIBUTE_READONLY, with no NORMAL bit added.
    EXPECT_EQ(GetFileAttributesW(u"C:\\new.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(Open(u"C:\\new.txt", GENERIC_WRITE, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadHostFile(Host(u"C:\\new.txt")), "data");

    // CREATE_ALWAYS over a writable file gives it the new attributes.
    WriteHostFile(Host(u"C:\\again.txt"), "x");
    // Write access alone is enough to replace the file and give it the new attribute.
    h = Open(u"C:\\again.txt", GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(GetFileAttributesW(u"C:\\again.txt"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
}

TEST_F(FilesTest, FolderOpensOnlyWithBackupSemantics) {
    // Without FILE_FLAG_BACKUP_SEMANTICS, every disposition but CREATE_NEW is denied on a folder,
    // including the ones that would replace or empty it.
    for (DWORD d : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
        EXPECT_EQ(Open(u"C:\\Windows", GENERIC_READ, d), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(Open(u"C:\\Windows", GENERIC_READ, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    // The folder survived all five attempts.
    EXPECT_TRUE(fs::is_directory(Host(u"C:\\Windows")));

    // With backup semantics, access 0 is enough to open the folder.
    HANDLE h = Open(u"C:\\Windows", 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME ft{};
    EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &ft));
    // A nonzero high part shows that a real time was filled in.
    EXPECT_NE(ft.dwHighDateTime, 0u);
    char c;
    // Preset to 7 so the check proves that the failing ReadFile wrote 0 into it.
    DWORD got = 7;
    EXPECT_FALSE(ReadFile(h, &c, 1, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(CloseHandle(h));
}

// A path opened before is opened again from its kept mapping: every change
// made to it behind the stand-in's back since is still seen.
TEST_F(FilesTest, AReadOpenSeesChangesMadeBehindItsBack) {
    // The host file behind C:\Data\a.txt. The test changes it with host calls between guest opens.
    const std::string host = Root() + "/drive_c/Data/a.txt";
    auto openRead = [](DWORD flags = FILE_ATTRIBUTE_NORMAL) {
        return Open(u"C:\\Data\\a.txt", GENERIC_READ, OPEN_EXISTING, flags);
    };
    // Opens, reads and closes each time. A failure comes back as "error N", so a wrong result
    // shows its code in the message.
    auto contents = [&]() -> std::string {
        HANDLE h = openRead();
        if (h == INVALID_HANDLE_VALUE) return "error " + std::to_string(GetLastError());
        std::string s = ReadAll(h);
        CloseHandle(h);
        return s;
    };
    WriteHostFile(host, "one");
    EXPECT_EQ(contents(), "one");
    // Replaced whole (a new file under the name), then written in place.
    WriteHostFile(host, "two");
    EXPECT_EQ(contents(), "two");
    {
        // Append mode changes the same file in place rather than replacing it.
        FILE* f = std::fopen(host.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        std::fputs("+", f);
        std::fclose(f);
    }
    EXPECT_EQ(contents(), "two+");
    // Removed, and again under another spelling of its name.
    fs::remove(host);
    EXPECT_EQ(contents(), "error " + std::to_string(ERROR_FILE_NOT_FOUND));
    // A file named in upper case is found by the lower-case guest path.
    WriteHostFile(Root() + "/drive_c/Data/A.TXT", "three");
    EXPECT_EQ(contents(), "three");
    // Removed so that a folder can take the name next.
    fs::remove(Root() + "/drive_c/Data/A.TXT");
    // A folder in its place opens only as a folder.
    fs::create_directory(host);
    // A plain open of what is now a folder is denied, as in FolderOpensOnlyWithBackupSemantics.
    EXPECT_EQ(contents(), "error " + std::to_string(ERROR_ACCESS_DENIED));
    HANDLE folder = openRead(FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    char c;
    DWORD got = 0;
    EXPECT_FALSE(ReadFile(folder, &c, 1, &got, nullptr));
    CloseHandle(folder);
    fs::remove(host);
    // Its folder gone: the path is not found.
    fs::remove_all(Root() + "/drive_c/Data");
    EXPECT_EQ(contents(), "error " + std::to_string(ERROR_PATH_NOT_FOUND));
}

// ---- names ---------------------------------------------------------------------------

TEST_F(FilesTest, ExistingFileOpensUnderAnyCase) {
    // Every part of the guest path differs in case from the host names, the drive letter included.
    WriteHostFile(Root() + "/drive_c/Data/Model.TXT", "contents");
    HANDLE h = Open(u"c:\\DATA\\model.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(h), "contents");
    CloseHandle(h);

    // Re-creating it under another case replaces the same file, keeping its name.
    h = Open(u"C:\\data\\MODEL.txt", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    Write(h, "new");
    CloseHandle(h);
    // Exactly one entry, still spelled Model.TXT, proves that the same file was reused rather than
    // a second one made.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(Root() + "/drive_c/Data")) {
        ++entries;
        EXPECT_EQ(e.path().filename().string(), "Model.TXT");
    }
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(ReadHostFile(Root() + "/drive_c/Data/Model.TXT"), "new");
}

TEST_F(FilesTest, NewFileKeepsTheGivenSpellingAndForwardSlashesWork) {
    fs::create_directories(Root() + "/drive_c/Out");
    // The existing host folder Out is matched as "out" despite the case. The new file keeps its
    // spelling, and forward slashes separate parts like backslashes.
    HANDLE h = Open(u"C:/out/MixedCase.Dat", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(HostExists(Root() + "/drive_c/Out/MixedCase.Dat"));
}

TEST_F(FilesTest, DotDotNeverLeavesTheDrive) {
    // Three ".." parts at the drive root stay at the root. The file must appear in drive_c, and
    // neither in Root() nor in the folder above it.
    HANDLE h = Open(u"C:\\..\\..\\..\\escape.txt", GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_TRUE(HostExists(Root() + "/drive_c/escape.txt"));
    EXPECT_FALSE(HostExists(Root() + "/escape.txt"));
    EXPECT_FALSE(HostExists(fs::path(Root()).parent_path().string() + "/escape.txt"));
}

// ---- reading and writing ---------------------------------------------------------------

TEST_F(FilesTest, WriteThenReadBackWithEndOfFile) {
    HANDLE h = Open(u"C:\\rw.txt", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    Write(h, "hello world");
    // After the write the pointer is at 11. Moving it to 6 returns the new position.
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buf[16] = {};
    DWORD got = 0;
    // Sixteen bytes are asked for, but only five remain after position 6.
    ASSERT_TRUE(ReadFile(h, buf, 16, &got, nullptr));
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(std::string(buf, got), "world");
    // At the end: success with no bytes.
    got = 99;
    EXPECT_TRUE(ReadFile(h, buf, 16, &got, nullptr));
    EXPECT_EQ(got, 0u);
    // Zero bytes asked: success.
    EXPECT_TRUE(ReadFile(h, nullptr, 0, &got, nullptr));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(ReadHostFile(Host(u"C:\\rw.txt")), "hello world");
}

TEST_F(FilesTest, HandleAccessIsHonoured) {
    WriteHostFile(Host(u"C:\\a.txt"), "abc");
    HANDLE r = Open(u"C:\\a.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    // Preset to 5 to prove that the refused WriteFile sets it to 0.
    DWORD n = 5;
    EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(n, 0u);
    // Cutting the file and flushing both need write access too.
    EXPECT_FALSE(SetEndOfFile(r));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(FlushFileBuffers(r));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(r);

    HANDLE w = Open(u"C:\\a.txt", GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    char c;
    // A write-only handle may not read, and the pointer stays at 0 for the write below.
    EXPECT_FALSE(ReadFile(w, &c, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Writes at position 0 over 'a'. OPEN_EXISTING did not truncate, so the rest stays.
    Write(w, "X");
    EXPECT_TRUE(FlushFileBuffers(w));
    CloseHandle(w);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\a.txt")), "Xbc");
}

TEST_F(FilesTest, ClosedOrForeignHandlesAreInvalid) {
    HANDLE h = Open(u"C:\\c.txt", GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));
    // A second close of the same handle fails.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DWORD n;
    char c;
    // A closed handle, INVALID_HANDLE_VALUE and null are each run through every call. Each one
    // must fail with ERROR_INVALID_HANDLE.
    for (HANDLE bad : {h, INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr)}) {
        EXPECT_FALSE(ReadFile(bad, &c, 1, &n, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(WriteFile(bad, "x", 1, &n, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        // GetFileSize signals failure with INVALID_FILE_SIZE. GetFileType signals it with
        // FILE_TYPE_UNKNOWN.
        EXPECT_EQ(GetFileSize(bad, nullptr), INVALID_FILE_SIZE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(SetFilePointer(bad, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_EQ(GetFileType(bad), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

TEST_F(FilesTest, OverlappedOffsetReadsAndWritesThere) {
    WriteHostFile(Host(u"C:\\o.bin"), "0123456789");
    HANDLE h = Open(u"C:\\o.bin", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The handle was not opened with FILE_FLAG_OVERLAPPED, so the structure only supplies the
    // offset for each call.
    OVERLAPPED ov{};
    ov.u.s.Offset = 7;
    char buf[8] = {};
    DWORD got = 0;
    // Eight bytes asked from offset 7 of a 10-byte file gives the last three.
    ASSERT_TRUE(ReadFile(h, buf, 8, &got, &ov));
    EXPECT_EQ(std::string(buf, got), "789");
    ov.u.s.Offset = 2;
    DWORD put = 0;
    // Overwrites bytes 2 and 3 without moving the other bytes.
    ASSERT_TRUE(WriteFile(h, "ab", 2, &put, &ov));
    ov.u.s.Offset = 10;
    // Offset 10 is the end. Unlike a plain read there, which succeeds with no bytes, a read at an
    // explicit offset fails with ERROR_HANDLE_EOF.
    EXPECT_FALSE(ReadFile(h, buf, 8, &got, &ov));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HANDLE_EOF));
    CloseHandle(h);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\o.bin")), "01ab456789");
}

TEST_F(FilesTest, DeleteOnCloseRemovesTheFile) {
    HANDLE h = Open(u"C:\\scratch.tmp", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The file exists on the host while the handle is open, and it is gone once the handle is
    // closed.
    EXPECT_TRUE(HostExists(Host(u"C:\\scratch.tmp")));
    CloseHandle(h);
    EXPECT_FALSE(HostExists(Host(u"C:\\scratch.tmp")));
}

// ---- file pointer and size ---------------------------------------------------------------

struct SeekCase {
    // Signed, so negative moves from any origin can be tried.
    LONG distance;
    DWORD method;
    // The return value is the new position, and the next case starts from there.
    DWORD expected;  // INVALID_SET_FILE_POINTER: fails
    // The last error after the call. A 0 means it was cleared.
    DWORD error;
};

TEST_F(FilesTest, SetFilePointerMovesFromEachOrigin) {
    WriteHostFile(Host(u"C:\\s.bin"), "0123456789");  // 10 bytes
    HANDLE h = Open(u"C:\\s.bin", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Applied in order: each case starts where the previous one left the pointer.
    const SeekCase cases[] = {
        {4, FILE_BEGIN, 4, 0},
        {3, FILE_CURRENT, 7, 0},
        {-2, FILE_CURRENT, 5, 0},
        {-3, FILE_END, 7, 0},
        {5, FILE_END, 15, 0},  // past the end is allowed
        {-1, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
        {-16, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
        {0, 3, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
        {0, FILE_CURRENT, 15, 0},  // failures left the pointer alone
    };
    // Traced over the 10-byte file: 4, then 4+3=7, then 7−2=5, then 10−3=7, then 10+5=15. Next
    // come −1 from the start and 15−16=−1, both negative. Method 3 is none of begin, current or
    // end. A final 0 from current still gives 15.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " from " << c.method);
        SetLastError(0);
        EXPECT_EQ(SetFilePointer(h, c.distance, nullptr, c.method), c.expected);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // From 8 only two bytes remain, so a 4-byte read returns "89".
    EXPECT_EQ(SetFilePointer(h, 8, nullptr, FILE_BEGIN), 8u);
    char buf[4];
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(h, buf, 4, &got, nullptr));
    EXPECT_EQ(std::string(buf, got), "89");
    CloseHandle(h);
}

TEST_F(FilesTest, LargePositionsUseTheHighPart) {
    HANDLE h = Open(u"C:\\big.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // 0x1_00000005 bytes, sparse on the host.
    LONG high = 1;
    // The high part goes in and comes out through the same variable. Together, high 1 and low 5
    // make position 0x100000005.
    EXPECT_EQ(SetFilePointer(h, 5, &high, FILE_BEGIN), 5u);
    EXPECT_EQ(high, 1);
    // Grows the file to the pointer.
    ASSERT_TRUE(SetEndOfFile(h));
    DWORD sizeHigh = 0;
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 5u);
    EXPECT_EQ(sizeHigh, 1u);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 0x100000005LL);

    // Without a high part the position must fit in 32 bits.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A valid position whose low part is all ones clears the last error.
    high = 0;
    SetLastError(77);
    // Position 0xFFFFFFFF returns the same value as INVALID_SET_FILE_POINTER. Only a last error of
    // NO_ERROR, replacing the 77 set before, tells this success from a failure.
    EXPECT_EQ(SetFilePointer(h, static_cast<LONG>(0xFFFFFFFF), &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(high, 0);

    // Moving back by a negative 64-bit distance.
    high = -1;
    // High −1 and low −4 form the 64-bit distance −4. The end is 0x100000005, minus 4 gives
    // 0x100000001, so low 1 and high 1.
    EXPECT_EQ(SetFilePointer(h, -4, &high, FILE_END), 1u);
    EXPECT_EQ(high, 1);

    LARGE_INTEGER dist, pos;
    dist.QuadPart = -0x100000000LL;
    // 0x100000001 − 0x100000000 = 1.
    ASSERT_TRUE(SetFilePointerEx(h, dist, &pos, FILE_CURRENT));
    EXPECT_EQ(pos.QuadPart, 1);
    dist.QuadPart = -2;
    // 1 − 2 would be −1, so the move is refused.
    EXPECT_FALSE(SetFilePointerEx(h, dist, &pos, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));

    // SetEndOfFile cuts back at the pointer.
    dist.QuadPart = 3;
    // A null out-position is accepted.
    ASSERT_TRUE(SetFilePointerEx(h, dist, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, &sizeHigh), 3u);
    EXPECT_EQ(sizeHigh, 0u);
    CloseHandle(h);
    // The three remaining bytes were never written, so they read back as zeros.
    EXPECT_EQ(ReadHostFile(Host(u"C:\\big.bin")), std::string(3, '\0'));
}

TEST_F(FilesTest, WritingPastTheEndFillsWithZeros) {
    HANDLE h = Open(u"C:\\gap.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    Write(h, "ab");
    // The file holds 2 bytes, so 2 past the end is position 4.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_END), 4u);
    Write(h, "z");
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    CloseHandle(h);
    // The gap at bytes 2 and 3 reads as zeros.
    EXPECT_EQ(ReadHostFile(Host(u"C:\\gap.bin")), std::string("ab\0\0z", 5));
}

TEST_F(FilesTest, GetFileTypeOfAFileIsDisk) {
    HANDLE h = Open(u"C:\\t.txt", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(h), static_cast<DWORD>(FILE_TYPE_DISK));
    CloseHandle(h);
}

// ---- information by handle ---------------------------------------------------------------

TEST_F(FilesTest, InformationByHandleAnswersTheFileAsItIsNow) {
    // The writing handle stays open while a second handle is opened under another case of the
    // name.
    HANDLE w = Open(u"C:\\info.txt", GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(w, INVALID_HANDLE_VALUE);
    Write(w, "hello");
    HANDLE r = Open(u"C:\\INFO.TXT", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    ASSERT_TRUE(GetFileInformationByHandle(r, &a));
    EXPECT_EQ(a.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(a.nFileSizeHigh, 0u);
    // The 5 bytes are seen through the reading handle without closing or flushing the writer.
    EXPECT_EQ(a.nFileSizeLow, 5u);
    EXPECT_EQ(a.nNumberOfLinks, 1u);
    FILETIME written{};
    ASSERT_TRUE(GetFileTime(r, nullptr, nullptr, &written));
    // The write time matches what GetFileTime reports for the same handle.
    EXPECT_EQ(a.ftLastWriteTime.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(a.ftLastWriteTime.dwHighDateTime, written.dwHighDateTime);
    // Grown through the other handle: the next answer has the new size. Both
    // handles name one file: the same volume and index.
    Write(w, "!!");
    ASSERT_TRUE(GetFileInformationByHandle(w, &b));
    EXPECT_EQ(b.nFileSizeLow, 7u);
    ASSERT_TRUE(GetFileInformationByHandle(r, &a));
    EXPECT_EQ(a.nFileSizeLow, 7u);
    EXPECT_EQ(a.dwVolumeSerialNumber, b.dwVolumeSerialNumber);
    EXPECT_EQ(a.nFileIndexHigh, b.nFileIndexHigh);
    EXPECT_EQ(a.nFileIndexLow, b.nFileIndexLow);
    CloseHandle(w);
    CloseHandle(r);

    // Another file has another index; a read-only one says so.
    HANDLE other = Open(u"C:\\other.txt", GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(GetFileInformationByHandle(other, &b));
    // Compared with a, which describes info.txt.
    EXPECT_TRUE(b.nFileIndexLow != a.nFileIndexLow || b.nFileIndexHigh != a.nFileIndexHigh);
    // The attribute is reported while the creating handle is still open.
    EXPECT_EQ(b.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(b.nFileSizeLow, 0u);
    CloseHandle(other);

    // A folder: its attribute, no size.
    HANDLE folder = Open(u"C:\\Windows", 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(GetFileInformationByHandle(folder, &b));
    EXPECT_EQ(b.dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(b.nFileSizeLow, 0u);
    // A null output is refused as a parameter.
    EXPECT_FALSE(GetFileInformationByHandle(folder, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(folder);
    // The handle is rejected once closed.
    EXPECT_FALSE(GetFileInformationByHandle(folder, &b));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// ---- file times --------------------------------------------------------------------------

ULONGLONG Value(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
// Splits a 64-bit count into the two halves, undoing Value.
FILETIME Make(ULONGLONG v) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

TEST_F(FilesTest, FileTimeCountsHundredNanosecondsSince1601) {
    std::string host = Host(u"C:\\time.txt");
    WriteHostFile(host, "t");
    struct {
        time_t unixSeconds;
        ULONGLONG fileTime;
    } const cases[] = {
        {0, 0x019DB1DED53E8000ULL},           // 1970-01-01
        {946684800, 0x01BF53EB256D4000ULL},   // 2000-01-01
        {1000000000, 0x01C138D144FF8000ULL},  // 2001-09-09 01:46:40
    };
    // Each later case should equal the 1970 value plus unixSeconds × 10,000,000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unixSeconds);
        // Sets the host access and modification times to the same whole second.
        struct utimbuf ut = {c.unixSeconds, c.unixSeconds};
        ASSERT_EQ(::utime(host.c_str(), &ut), 0);
        HANDLE h = Open(u"C:\\time.txt", GENERIC_READ, OPEN_EXISTING);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        FILETIME created{}, accessed{}, written{};
        ASSERT_TRUE(GetFileTime(h, &created, &accessed, &written));
        EXPECT_EQ(Value(written), c.fileTime);
        EXPECT_EQ(Value(accessed), c.fileTime);
        EXPECT_EQ(Value(created), c.fileTime);  // creation time is reported as the last-write time
        CloseHandle(h);
    }
}

TEST_F(FilesTest, SetFileTimeRoundTripsAndNullKeepsATime) {
    HANDLE h = Open(u"C:\\st.txt", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Two instants (in 2021 and 2020) with digits below the second.
    const FILETIME write = Make(0x01D710C3D1CF8B1FULL);
    const FILETIME access = Make(0x01D5F1A2B3C4D5E7ULL);
    // A null creation time is accepted and left unset.
    ASSERT_TRUE(SetFileTime(h, nullptr, &access, &write));
    FILETIME gotAccess{}, gotWrite{};
    ASSERT_TRUE(GetFileTime(h, nullptr, &gotAccess, &gotWrite));
    EXPECT_EQ(Value(gotWrite), Value(write));
    EXPECT_EQ(Value(gotAccess), Value(access));

    // 10,000,000 units of 100 ns make one second later.
    const FILETIME later = Make(Value(write) + 10000000ULL);
    // A null access time keeps the access set above.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &later));
    ASSERT_TRUE(GetFileTime(h, nullptr, &gotAccess, &gotWrite));
    EXPECT_EQ(Value(gotWrite), Value(later));
    EXPECT_EQ(Value(gotAccess), Value(access));
    CloseHandle(h);

    // The host sees the same instant.
    struct stat st;
    ASSERT_EQ(::stat(Host(u"C:\\st.txt").c_str(), &st), 0);
    // Turns the host mtime back into a file time: seconds plus 11644473600 (from 1601 to 1970),
    // times 10^7, plus nanoseconds / 100. Equality shows that the digits below the second reached
    // the host.
    EXPECT_EQ(static_cast<ULONGLONG>(st.st_mtim.tv_sec + 11644473600LL) * 10000000ULL + st.st_mtim.tv_nsec / 100,
              Value(later));

    HANDLE r = Open(u"C:\\st.txt", GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(r, INVALID_HANDLE_VALUE);
    // A handle without write access may not set times.
    EXPECT_FALSE(SetFileTime(r, nullptr, nullptr, &write));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(r);
}

// ---- _lopen and friends ---------------------------------------------------------------

TEST_F(FilesTest, LopenReadsSeeksAndCloses) {
    // A bitmap file header (14 bytes) followed by an info header size of 40.
    std::string bytes(14, 'B');
    bytes += std::string("\x28\x00\x00\x00", 4);
    bytes += "tail";
    WriteHostFile(Host(u"C:\\Images\\logo.bmp"), bytes);

    // The path differs in case from the host name.
    HFILE f = _lopen("c:\\images\\LOGO.BMP", OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(f, HFILE_ERROR);
    // Origin 0 is the start, and the return value is the new position.
    EXPECT_EQ(_llseek(f, 14, 0), 14);
    unsigned char v[4] = {};
    EXPECT_EQ(_lread(f, v, 4), 4u);
    // Assembled little-endian, the four bytes give 40.
    EXPECT_EQ(v[0] | v[1] << 8 | v[2] << 16 | v[3] << 24, 40);
    // Origin 1 with distance 0 reports the current position: 14 + 4 read = 18.
    EXPECT_EQ(_llseek(f, 0, 1), 18);
    // The file is 14+4+4 = 22 bytes. Origin 2 is the end, so −2 lands on 20.
    EXPECT_EQ(_llseek(f, -2, 2), 20);
    char tail[8] = {};
    // Only two bytes remain from 20.
    EXPECT_EQ(_lread(f, tail, 8), 2u);
    EXPECT_EQ(std::string(tail, 2), "il");
    EXPECT_EQ(_lread(f, tail, 8), 0u);  // at the end
    EXPECT_EQ(_llseek(f, -1, 0), HFILE_ERROR);
    // _lwrite returns UINT, so HFILE_ERROR is compared after the cast.
    EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR));  // opened for reading
    EXPECT_EQ(_lclose(f), 0);
    // A second close fails, and so does reading through the closed handle.
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    EXPECT_EQ(_lread(f, tail, 1), static_cast<UINT>(HFILE_ERROR));
}

TEST_F(FilesTest, LopenRefusalsGiveHfileError) {
    EXPECT_EQ(_lopen("C:\\missing.bin", OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A missing file and a missing folder give different errors, as with CreateFileW.
    EXPECT_EQ(_lopen("C:\\NoFolder\\missing.bin", OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
    // Neither a null name nor a folder opens. No error code is checked for them.
    EXPECT_EQ(_lopen("C:\\Windows", OF_READ), HFILE_ERROR);

    std::string host = Host(u"C:\\ro.bin");
    WriteHostFile(host, "abc");
    MakeReadOnly(host);
    // Write and read-write modes on a read-only file are both denied, whatever the sharing mode.
    for (int mode : {OF_WRITE, OF_READWRITE}) {
        EXPECT_EQ(_lopen("C:\\ro.bin", mode | OF_SHARE_DENY_NONE), HFILE_ERROR);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    // Reading with exclusive sharing still succeeds.
    HFILE f = _lopen("C:\\ro.bin", OF_READ | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
}

TEST_F(FilesTest, LcreatAndLwrite) {
    WriteHostFile(Host(u"C:\\w.bin"), "old contents");
    // Attribute 0 makes a normal file and empties the old one.
    HFILE f = _lcreat("C:\\w.bin", 0);  // truncates
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "new", 3), 3u);
    // Back to the start to read the three bytes just written.
    EXPECT_EQ(_llseek(f, 0, 0), 0);
    char buf[8] = {};
    EXPECT_EQ(_lread(f, buf, 8), 3u);  // _lcreat opens for reading and writing
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\w.bin")), "new");

    // Attribute 1 yields a read-only file, as GetFileAttributesW confirms below. The creating
    // handle may still write.
    f = _lcreat("C:\\ro2.bin", 1);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "abc", 3), 3u);
    _lclose(f);
    EXPECT_EQ(GetFileAttributesW(u"C:\\ro2.bin"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // Re-creating the read-only file is denied.
    EXPECT_EQ(_lcreat("C:\\ro2.bin", 0), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    f = _lopen("C:\\w.bin", OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR);
    // Origin 2 with distance 0 is the end of the 3-byte file, so "er" appends to make "newer".
    EXPECT_EQ(_llseek(f, 0, 2), 3);
    EXPECT_EQ(_lwrite(f, "er", 2), 2u);
    _lclose(f);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\w.bin")), "newer");
}

TEST_F(FilesTest, LopenPathIsInTheAnsiCodePage) {
    // 0xE9 is e-acute in Windows-1252: the host name is its UTF-8 form.
    WriteHostFile(Root() + "/drive_c/caf\xC3\xA9.txt", "x");
    // The name passes the single byte 0xE9 in the ANSI path.
    HFILE f = _lopen("C:\\caf\xE9.txt", OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
}

}  // namespace

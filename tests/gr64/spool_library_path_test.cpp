// The printer's driver directory, the spool library beside the driver, and
// the process's PATH that must lead to that directory.
#include <gtest/gtest.h>

#include <string>

#include "gr64/spool_library_path.h"
#include "tests/support/context_support.h"

namespace {

using namespace corvel;

const std::u16string kDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

class SpoolLibraryPath : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        WCHAR old[8192];
        // GetEnvironmentVariableW returns the length without the terminator when PATH fits, and
        // the size it needs when it does not. So n >= 8192 counts as not saved, and n == 0 means
        // PATH is unset.
        const DWORD n = GetEnvironmentVariableW(u"PATH", old, 8192);
        hadPath_ = n > 0 && n < 8192;
        if (hadPath_) oldPath_ = old;
        pool_ = CreateMemoryPool();
        ASSERT_NE(pool_, nullptr);
    }
    void TearDown() override {
        DestroyMemoryPool(pool_);
        // Passing nullptr deletes PATH. This puts back the unset state when there was no PATH to
        // save, so the next test sees the environment it started with.
        SetEnvironmentVariableW(u"PATH", hadPath_ ? oldPath_.c_str() : nullptr);
        SettingsContextTest::TearDown();
    }
    static std::u16string Path() {
        WCHAR buf[8192];
        const DWORD n = GetEnvironmentVariableW(u"PATH", buf, 8192);
        // Gives an empty string both when PATH is unset and when it is longer than 8191
        // characters.
        return n > 0 && n < 8192 ? std::u16string(buf) : std::u16string();
    }
    MemoryPool* pool_ = nullptr;
    bool hadPath_ = false;
    std::u16string oldPath_;
};

// The second call with the same printer must find kDir already in PATH and leave PATH as it is.
TEST_F(SpoolLibraryPath, TheDriverDirectoryJoinsPathOnce) {
    ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", u"C:\\Windows\\system32;C:\\Windows"));
    WCHAR dir[300] = {};
    ASSERT_TRUE(GetSpoolLibraryPath(pool_, printer_, u"Kelvast.DLL", dir, 300, FALSE));
    EXPECT_EQ(std::u16string(dir), kDir);
    EXPECT_EQ(Path(), u"C:\\Windows\\system32;C:\\Windows;" + kDir);
    ASSERT_TRUE(GetSpoolLibraryPath(pool_, printer_, u"Kelvast.DLL", dir, 300, FALSE));
    EXPECT_EQ(Path(), u"C:\\Windows\\system32;C:\\Windows;" + kDir) << "already there: unchanged";
}

TEST_F(SpoolLibraryPath, AnEmptyPathBecomesTheDirectoryAlone) {
    // Deleting PATH makes the call start from an unset variable rather than an empty one.
    ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", nullptr));
    WCHAR dir[300] = {};
    ASSERT_TRUE(GetSpoolLibraryPath(pool_, printer_, nullptr, dir, 300, FALSE));
    EXPECT_EQ(Path(), kDir) << "no empty entry, which would stand for the current folder";
}

TEST_F(SpoolLibraryPath, APathLongerThanTheLocalBufferStillGetsTheDirectory) {
    const std::u16string longPath = u"C:\\" + std::u16string(5000, u'x');
    ASSERT_TRUE(SetEnvironmentVariableW(u"PATH", longPath.c_str()));
    WCHAR dir[300] = {};
    ASSERT_TRUE(GetSpoolLibraryPath(pool_, printer_, nullptr, dir, 300, FALSE));
    // 5003 characters of PATH, plus the separator and kDir, fit in 8192; this buffer is on the
    // heap.
    WCHAR* buf = new WCHAR[8192];
    const DWORD n = GetEnvironmentVariableW(u"PATH", buf, 8192);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::u16string(buf), longPath + u";" + kDir);
    delete[] buf;
}

TEST_F(SpoolLibraryPath, WithTheFileTheSpoolLibrarysFullPath) {
    // In the cases, kDir.size() + 13 counts one backslash, 11 characters of "Kelvast.DLL" and the
    // terminator. With one character less, the call must return FALSE.
    struct Case {
        const char16_t* file;
        size_t bufferChars;
        bool ok;
        std::u16string path;
    } cases[] = {
        {u"Kelvast.DLL", 300, true, kDir + u"\\Kelvast.DLL"},
        {u"Kelvast.DLL", kDir.size() + 13, true, kDir + u"\\Kelvast.DLL"},  // exactly fits with its terminator
        {u"Kelvast.DLL", kDir.size() + 12, false, u""},
        {nullptr, 300, false, u""},
        {u"", 300, false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "buffer " << c.bufferChars << (c.file ? "" : ", no file"));
        // The 400 '#' marks stay past every bufferChars, so buf[c.bufferChars] shows any write
        // beyond the buffer.
        std::u16string buf(400, u'#');
        // TRUE asks for the directory joined with the file name, while FALSE in the other tests
        // gives the directory alone.
        EXPECT_EQ(GetSpoolLibraryPath(pool_, printer_, c.file, buf.data(), c.bufferChars, TRUE), c.ok ? TRUE : FALSE);
        if (c.ok) {
            EXPECT_EQ(std::u16string(buf.c_str()), c.path);
        }
        EXPECT_EQ(buf[c.bufferChars], u'#') << "nothing written past the buffer";
    }
}

TEST_F(SpoolLibraryPath, APrinterThatCannotBeReadGivesNothing) {
    WCHAR dir[300] = {};
    // A null printer and a null output buffer each make the call return FALSE.
    EXPECT_FALSE(GetSpoolLibraryPath(pool_, nullptr, u"Kelvast.DLL", dir, 300, TRUE));
    EXPECT_FALSE(GetSpoolLibraryPath(pool_, printer_, u"Kelvast.DLL", nullptr, 300, TRUE));
}

}  // namespace

// The core's initialisation-file writers on Windows' own profile functions
// (run under Wine). Windows' WritePrivateProfileString reads the file,
// changes its line and writes it back, and knows nothing of the driver's
// settings-file mutex; the core's section rewrite does the same with a whole
// section. The core holds the mutex around both, so a key and a section
// written into one file at once, from two threads as from two processes,
// never drop each other. A file that does not exist is neither loaded nor
// created, and one above the readers' size limit is written by neither.
#include <windows.h>

#include <string>
#include <thread>

#include "common/context/ini.h"
#include "common/context/locks.h"
#include "tests/support/scratch_fixture.h"

namespace {

using testsupport::WString;

class CoreIniOnWindows : public testsupport::ScratchTest {};

TEST_F(CoreIniOnWindows, KeyWritesAndSectionRewritesAtOnceLoseNothing) {
    const WString file = At(L"Marlit.ini");
    constexpr int kRounds = 80;
    std::thread keys([&] {
        for (int i = 0; i < kRounds; ++i) {
            const WString n = std::to_wstring(i);
            EXPECT_TRUE(core::IniWriteString(L"Keys", (L"K" + n).c_str(), (L"v" + n).c_str(), file.c_str())) << i;
        }
    });
    std::thread sections([&] {
        for (int i = 0; i < kRounds; ++i) {
            const std::string text = "[Section]\r\nN=" + std::to_string(i) + "\r\n";
            // As the list changes call it: under the mutex they hold.
            core::SettingsFilesLockScope lock(nullptr);
            EXPECT_EQ(core::ReplaceIniFileSection(nullptr, file.c_str(), L"Section", text.data(),
                                                  uint32_t(text.size())),
                      1)
                << i;
        }
    });
    keys.join();
    sections.join();
    int lost = 0;
    for (int i = 0; i < kRounds; ++i) {
        const WString n = std::to_wstring(i);
        WCHAR value[16] = {};
        GetPrivateProfileStringW(L"Keys", (L"K" + n).c_str(), L"", value, 16, file.c_str());
        if (WString(value) != L"v" + n) ++lost;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(GetPrivateProfileIntW(L"Section", L"N", -1, file.c_str()), UINT(kRounds - 1));
}

TEST_F(CoreIniOnWindows, AMissingFileIsNeitherLoadedNorCreated) {
    const WString file = At(L"none.rst");
    EXPECT_EQ(core::LoadTextFile(file.c_str()), nullptr);
    EXPECT_EQ(core::CheckIniFile(file.c_str()), core::kIniFileMissing);
    EXPECT_FALSE(FileExists(file));
}

TEST_F(CoreIniOnWindows, AFileAboveTheLimitIsWrittenByNeither) {
    const WString file = At(L"big.ini");
    WriteFileBytes(file, "[A]\r\na=1\r\n");
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = LONGLONG(core::kIniFileSizeLimit) + 1;
    ASSERT_TRUE(SetFilePointerEx(h, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    EXPECT_EQ(core::CheckIniFile(file.c_str()), core::kIniFileUnreadable);
    EXPECT_EQ(core::LoadTextFile(file.c_str()), nullptr);
    EXPECT_FALSE(core::IniWriteString(L"A", L"b", L"2", file.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_TOO_LARGE));
    const std::string text = "[A]\r\na=2\r\n";
    EXPECT_EQ(core::ReplaceIniFileSection(nullptr, file.c_str(), L"A", text.data(), uint32_t(text.size())), 0);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, DWORD(core::kIniFileSizeLimit) + 1);
}

}  // namespace

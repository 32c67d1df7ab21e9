// The scratch area on Windows: a folder C:\vdlx-test-<process>-<n> and a key
// HKEY_CURRENT_USER\Software\VdlxTest\<process>-<n>, unique to the test, so
// test programs can run side by side in one Wine prefix.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>

#include "tests/support/scratch_fixture.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Ids join the process id and a per-process counter, so process 42 gives "42-1" to its first test
// and "42-2" to the next.
WString Unique() {
    static unsigned counter = 0;
    return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

}  // namespace

void ScratchTest::SetUp() {
    const WString id = Unique();
    scratch_ = L"C:\\vdlx-test-" + id;
    std::error_code ec;
    // Removes any leftover folder with this id first, so the result of create_directories below
    // can only mean a new folder.
    fs::remove_all(fs::path(scratch_), ec);
    ASSERT_TRUE(fs::create_directories(fs::path(scratch_), ec)) << ec.message();
    keyPath_ = L"Software\\VdlxTest\\" + id;
    // Drops any leftover key first; its result is ignored because the key is usually absent.
    RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                              nullptr),
              ERROR_SUCCESS);
    // Tests that check GetLastError then see only what their own calls set.
    SetLastError(0);
}

void ScratchTest::TearDown() {
    // The open handle is closed before the key it refers to is deleted.
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
    if (!keyPath_.empty()) {
        // RegDeleteTreeW removes the subkeys and values, and RegDeleteKeyW then removes the key
        // itself.
        RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, keyPath_.c_str());
    }
    if (!scratch_.empty()) {
        std::error_code ec;
        fs::remove_all(fs::path(scratch_), ec);
    }
}

// A file that cannot be opened gives an empty string.
std::string ScratchTest::ReadFileBytes(WStringView windowsPath) {
    std::ifstream f(fs::path(WString(windowsPath)), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void ScratchTest::WriteFileBytes(WStringView windowsPath, const std::string& bytes) {
    fs::path p{WString(windowsPath)};
    std::error_code ec;
    // Parent folders are created first so a write into a new subfolder succeeds.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchTest::MakeFolders(WStringView windowsPath) {
    std::error_code ec;
    fs::create_directories(fs::path(WString(windowsPath)), ec);
}

bool ScratchTest::FileExists(WStringView windowsPath) {
    std::error_code ec;
    return fs::exists(fs::path(WString(windowsPath)), ec);
}

std::string FixturesDir() { return VDLX_FIXTURES_DIR; }

std::vector<std::string> ScratchTest::FolderNames(WStringView windowsPath) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be read leaves the list empty. Sorting makes the order independent of
    // the directory iterator.
    for (const auto& e : fs::directory_iterator(fs::path(WString(windowsPath)), ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport

// The scratch area on the stand-in: a fixed folder and key inside the fresh
// machine directory of the test, set up through the host's file system.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>

#include "tests/support/scratch_fixture.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Maps a Windows path to its host path. A result of 0 or one larger than the 4096-byte buffer
// gives an empty string.
std::string HostOf(WStringView windowsPath) {
    WString path(windowsPath);
    char buf[4096];
    DWORD n = VxMapPath(path.c_str(), buf, sizeof buf);
    return (n && n <= sizeof buf) ? std::string(buf) : std::string();
}

}  // namespace

void ScratchTest::SetUp() {
    // The machine directory must exist before the folder and the key are made in it. Because each
    // machine is fresh, fixed names do not collide.
    MachineTest::SetUp();
    if (HasFatalFailure()) return;
    scratch_ = TEXT("C:\\vdlx-test");
    MakeFolders(scratch_);
    keyPath_ = TEXT("Software\\VdlxTest");
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                              nullptr),
              ERROR_SUCCESS);
    // Tests that check the last error start from 0, not from a value the set-up calls left.
    SetLastError(0);
}

void ScratchTest::TearDown() {
    if (key_) RegCloseKey(key_);
    // Resetting the handle means a second TearDown does not close it again.
    key_ = nullptr;
    MachineTest::TearDown();
}

std::string ScratchTest::ReadFileBytes(WStringView windowsPath) { return ReadHostFile(HostOf(windowsPath)); }

void ScratchTest::WriteFileBytes(WStringView windowsPath, const std::string& bytes) {
    WriteHostFile(HostOf(windowsPath), bytes);
}

void ScratchTest::MakeFolders(WStringView windowsPath) {
    std::error_code ec;
    // Failures are ignored, and a folder that already exists is no error.
    fs::create_directories(HostOf(windowsPath), ec);
}

bool ScratchTest::FileExists(WStringView windowsPath) {
    std::error_code ec;
    return fs::exists(HostOf(windowsPath), ec);
}

std::vector<std::string> ScratchTest::FolderNames(WStringView windowsPath) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder gives an empty list. The sort makes the order fixed, since the iteration
    // order is unspecified.
    for (const auto& e : fs::directory_iterator(HostOf(windowsPath), ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport

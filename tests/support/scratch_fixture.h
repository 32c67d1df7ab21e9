// Test support of the tests of documented Windows behaviour, which build for
// both targets: on Linux against the stand-in, every test in a fresh machine
// directory of its own; on Windows against the real API (run under Wine), in a
// scratch folder and a scratch registry key of its own, removed afterwards.
// The same test source therefore checks both implementations.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <winspool.h>
#else
#include "tests/support/machine_fixture.h"
#endif

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using WString = std::basic_string<WCHAR>;
using WStringView = std::basic_string_view<WCHAR>;

// True when the program runs on Wine rather than on Windows or the stand-in.
bool OnWine();

// Where Wine differs from the documented Windows behaviour, the test keeps the
// documented expectation and is skipped on Wine with the reason.
#define VDLX_SKIP_ON_WINE(reason)                                        \
    do {                                                                 \
        if (::testsupport::OnWine()) GTEST_SKIP() << "Wine: " << reason; \
    } while (0)

// Test messages: a wide string as UTF-8.
std::string Narrow(WStringView s);

#ifdef _WIN32
using ScratchBase = ::testing::Test;
#else
using ScratchBase = MachineTest;
#endif

// A scratch folder on drive C: and a scratch key below HKEY_CURRENT_USER, both
// empty at the start of the test. On Linux the whole machine directory is
// fresh as well (and the machine's set-up calls of MachineTest are at hand for
// the tests that check the stand-in itself); on Windows the folder and the key
// are unique to the process and removed with everything in them.
class ScratchTest : public ScratchBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Windows path of the scratch folder, e.g. "C:\vdlx-test", no trailing backslash.
    const WString& Scratch() const { return scratch_; }
    // Windows path of NAME (a relative path) inside the scratch folder.
    WString At(WStringView name) const;
    // Path of the scratch key below HKEY_CURRENT_USER, and an open handle to it.
    const WString& KeyPath() const { return keyPath_; }
    HKEY Key() const { return key_; }

    // Sets up and reads back files without the file calls under test: the
    // whole contents of a file ("" when it cannot be read), and a file written
    // with exactly these bytes, its folders created as needed.
    static std::string ReadFileBytes(WStringView windowsPath);
    static void WriteFileBytes(WStringView windowsPath, const std::string& bytes);
    // Creates a folder and its parents.
    static void MakeFolders(WStringView windowsPath);
    static bool FileExists(WStringView windowsPath);
    // Names of the entries of a folder, sorted.
    static std::vector<std::string> FolderNames(WStringView windowsPath);

private:
    WString scratch_;
    WString keyPath_;
    HKEY key_ = nullptr;
};

// Directory of the fixture files in the source tree.
std::string FixturesDir();

}  // namespace testsupport

// The print-server management library on Windows: the fixture DARADORU.dll
// bound by its full path in the system directory (all fifteen entry points or
// nothing), and files fetched through it with the real file calls, size
// checks included.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "tests/support/scratch_fixture.h"
#include "ui64/install/server_sync.h"

namespace {

using testsupport::WString;

WString ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    WString p(path, n);
    return p.substr(0, p.find_last_of(L'\\'));
}

std::string Narrow(const WString& s) { return std::string(s.begin(), s.end()); }

class ServerLibrary : public testsupport::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        wchar_t system[MAX_PATH] = {};
        ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
        installed_ = WString(system) + L"\\DARADORU.dll";
        WriteFileBytes(At(L"tree\\SystemDrive\\_vdlx\\Brenic.ini"), "[SrvP]\r\nBidiFlag=1\r\n");
        Describe("");
        // Read by the library's runtime when it is loaded.
        ASSERT_TRUE(SetEnvironmentVariableA("VDLX_DARADORU_SERVER", Narrow(At(L"server.txt")).c_str()));
    }
    void TearDown() override {
        DeleteFileW(installed_.c_str());
        SetEnvironmentVariableA("VDLX_DARADORU_SERVER", nullptr);
        ScratchTest::TearDown();
    }
    void Describe(const std::string& more) {
        WriteFileBytes(At(L"server.txt"), "type 18\nprinter SrvP\ntree tree\n" + more);
    }
    void Install(const wchar_t* built) {
        ASSERT_TRUE(CopyFileW((ProgramFolder() + L"\\" + built).c_str(), installed_.c_str(), FALSE));
    }
    WString installed_;
};

TEST_F(ServerLibrary, TheWholeLibraryIsBoundAndServesFiles) {
    Install(L"DARADORU.dll");
    ui::ServerConfigLibrary block;
    ASSERT_TRUE(ui::LoadServerConfigLibrary(&block, nullptr));
    ASSERT_NE(block.module, nullptr);
    EXPECT_NE(block.regFileGetData, nullptr);
    EXPECT_NE(block.saveDevmodeClear, nullptr);
    EXPECT_NE(block.connect, nullptr);
    EXPECT_EQ(block.getServerType(L"P1", 520, 512, block.serverPrinter, block.serverReference), 18);
    EXPECT_EQ(WString(block.serverPrinter), L"SrvP");
    block.serverType = 18;
    DWORD value = 0;
    ASSERT_EQ(block.connectEx(18, &block.session, block.connectionBlock, block.serverReference, &value), 0);

    const WString target = At(L"Brenic.ini");
    EXPECT_EQ(ui::DownloadServerFile(&block, L"%SystemDrive%\\_vdlx\\Brenic.ini", target.c_str(), nullptr), 1);
    EXPECT_EQ(ReadFileBytes(target), "[SrvP]\r\nBidiFlag=1\r\n");
    // The server has no such file: the bidi file is made empty.
    EXPECT_EQ(ui::DownloadServerFile(&block, L"%SystemRoot%\\Brenic.ini", target.c_str(), nullptr), 1);
    EXPECT_TRUE(FileExists(target));
    EXPECT_EQ(ReadFileBytes(target), "");
    // A file that is not as large as announced is not kept.
    Describe("announce 3\n");
    EXPECT_EQ(ui::DownloadServerFile(&block, L"%SystemDrive%\\_vdlx\\Brenic.ini", target.c_str(), nullptr), 0);
    EXPECT_FALSE(FileExists(target));
    ui::FreeServerConfigLibrary(&block);
    EXPECT_EQ(block.module, nullptr);
}

TEST_F(ServerLibrary, ALibraryWithoutEveryEntryPointIsRefused) {
    Install(L"DARADORU_Partial.dll");
    ui::ServerConfigLibrary block;
    EXPECT_FALSE(ui::LoadServerConfigLibrary(&block, nullptr));
    EXPECT_EQ(block.module, nullptr);
}

}  // namespace

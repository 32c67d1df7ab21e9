// The application interface's C program as a Windows program: it loads the
// build's Vimbar.dll beside it and makes its round trip (copies, the held job
// with a password from level 10, the paper sources as capability items, the
// all-capabilities record) on the sample printer, installed in Wine's spooler
// as an administrator installs it. The answers are those the program gives
// on Linux against the stand-in.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/printer_fixture.h"

namespace {

using testsupport::WString;

WString ProgramFolder() {
    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    WString p(path, n);
    return p.substr(0, p.find_last_of(L'\\'));
}

class CProgramOnWine : public testsupport::SamplePrinterTest {
protected:
    void SetUp() override {
        SamplePrinterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WCHAR folder[MAX_PATH];
        DWORD need = 0;
        ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, const_cast<LPWSTR>(L"Windows x64"), 1,
                                               reinterpret_cast<LPBYTE>(folder), sizeof folder, &need));
        // The driver's own ini lies beside its files, in the version-3 folder.
        driverIni_ = WString(folder) + L"\\3\\Drovet.ini";
    }
    void TearDown() override {
        if (!driverIni_.empty()) DeleteFileW(driverIni_.c_str());
        // The held job's print method is stored in the printer's data
        // initialisation file when the data folder exists (a test before this
        // one may have made it): a printer of the same name installed by a
        // later test would find it there.
        WCHAR drive[MAX_PATH] = {};
        if (GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH)) {
            const WString dataIni = WString(drive) + L"\\_vdlx\\Marlit.ini";
            WritePrivateProfileStringW(kPrinterName, L"PrnMethod", nullptr, dataIni.c_str());
        }
        SamplePrinterTest::TearDown();
    }

    // The interface level the driver's ini offers ("" for none).
    void SetIniLevel(const std::string& level) {
        WriteFileBytes(driverIni_, level.empty() ? "[VDLXAPI]\r\n" : "[VDLXAPI]\r\nVDLXAPIVer=" + level + "\r\n");
    }

    // Runs the program with ARGS; its exit code, its output in *out.
    DWORD Run(const std::string& args, std::string* out) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr, write = nullptr;
        if (!CreatePipe(&read, &write, &inherit, 0)) return DWORD(-1);
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = write;
        si.hStdError = write;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        const WString program = ProgramFolder() + L"\\vdlx_api_c_program.exe";
        WString line = L"\"" + program + L"\"";
        for (char c : " " + args) line += WCHAR(static_cast<unsigned char>(c));
        PROCESS_INFORMATION pi{};
        const BOOL started =
            CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
        CloseHandle(write);
        if (!started) {
            CloseHandle(read);
            return DWORD(-2);
        }
        char buf[256];
        DWORD got = 0;
        while (ReadFile(read, buf, sizeof buf, &got, nullptr) && got) out->append(buf, got);
        CloseHandle(read);
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = DWORD(-3);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        // The C runtime writes "\r\n" on Windows.
        for (size_t at; (at = out->find("\r\n")) != std::string::npos;) out->erase(at, 1);
        return code;
    }

    WString driverIni_;
};

TEST_F(CProgramOnWine, SetAndGetRoundTrip) {
    SetIniLevel("");
    std::string out;
    EXPECT_EQ(Run("P1 4", &out), 0u) << out;
    EXPECT_EQ(out,
              "level 3 set 0 size 32 copies 4\n"
              "job type refused at revision 1\n"
              "sources 3 first 7 \"Auto Select\" colour 1 record freed\n");
}

TEST_F(CProgramOnWine, HeldJobWithPassword) {
    SetIniLevel("10");
    std::string out;
    EXPECT_EQ(Run("P1 4", &out), 0u) << out;
    EXPECT_EQ(out,
              "level 10 set 0 size 32 copies 4\n"
              "job type 1 user CUSER password read back\n"
              "sources 3 first 7 \"Auto Select\" colour 1 record freed\n");
}

TEST_F(CProgramOnWine, RefusedValueAndUnknownPrinter) {
    std::string out;
    EXPECT_EQ(Run("P1 1000", &out), 5u) << out;
    out.clear();
    EXPECT_EQ(Run("Nobody 4", &out), 4u) << out;
}

}  // namespace

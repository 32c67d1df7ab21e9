// Processes of the stand-in: a program of the machine started with
// CreateProcessW sees its Windows path, folder and show-window value, its
// handle is signalled when it ends, and one that does not end is stopped.
// The hidden attribute and the security set on a file are kept beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/win32.h"
#include "tests/support/machine_fixture.h"

namespace {

class Processes : public testsupport::MachineTest {
protected:
    // Copies the VxInstaller program to the host file for the Windows path and marks it executable
    // (0755) so that CreateProcessW can start it.
    void Install(const std::u16string& path) {
        const std::string host = Host(path);
        CopyHostFile(testsupport::BinDir() + "/VxInstaller", host);
        ::chmod(host.c_str(), 0755);
    }
};

TEST_F(Processes, StartWaitAndExitCode) {
    Install(u"C:\\Tools\\run.exe");
    ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // wShowWindow only counts when STARTF_USESHOWWINDOW is set. SW_HIDE shows up in the log as
    // show=0.
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi{};
    // The command line is a writable array because CreateProcessW may modify its buffer.
    WCHAR cmd[] = u"one";
    ASSERT_TRUE(CreateProcessW(u"C:\\Tools\\run.exe", cmd, nullptr, nullptr, FALSE, 0, nullptr, u"C:\\Work", &si, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), DWORD(WAIT_OBJECT_0));
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    // Each run of the installed program appends one line to installer-runs.log, recording the
    // application path, the working folder, the show value and the arguments it saw.
    EXPECT_EQ(ReadHostFile(Root() + "/installer-runs.log"),
              "app=C:\\Tools\\run.exe dir=C:\\Work show=0 args=one mutex=free\n");
}

TEST_F(Processes, AHangingProgramIsStopped) {
    Install(u"C:\\Tools\\hang.exe");
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(u"C:\\Tools\\hang.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, u"C:\\Tools",
                               &si, &pi));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    // While the program runs, its exit code reads STILL_ACTIVE, and a zero-timeout wait times out.
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 7));
    // After TerminateProcess, the thread handle is signalled as well, and the exit code is the 7
    // passed in.
    EXPECT_EQ(WaitForSingleObject(pi.hThread, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST_F(Processes, StartFailures) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Nothing has been placed under C:\Tools yet, so the start fails with ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(CreateProcessW(u"C:\\Tools\\none.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    WriteHostFile(Host(u"C:\\Tools\\data.txt"), "not a program");
    // A file that is not a program fails with ERROR_BAD_EXE_FORMAT rather than being started.
    EXPECT_FALSE(CreateProcessW(u"C:\\Tools\\data.txt", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
    Install(u"C:\\Tools\\run.exe");
    // A missing working folder fails with ERROR_DIRECTORY even though the program exists.
    EXPECT_FALSE(CreateProcessW(u"C:\\Tools\\run.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, u"C:\\Nowhere",
                                &si, &pi));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    // Without either an application name or a command line there is nothing to start.
    EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Processes, HiddenAttributeAndSecurityStayWithTheFile) {
    WriteHostFile(Host(u"C:\\d\\f.txt"), "x");
    EXPECT_EQ(GetFileAttributesW(u"C:\\d\\f.txt"), DWORD(FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\f.txt", FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(GetFileAttributesW(u"C:\\D\\F.TXT"), DWORD(FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\d", FILE_ATTRIBUTE_HIDDEN));
    // A folder keeps its directory bit beside the hidden bit.
    EXPECT_EQ(GetFileAttributesW(u"C:\\d"), DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW(u"C:\\d\\f.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesW(u"C:\\d\\f.txt"), DWORD(FILE_ATTRIBUTE_NORMAL));

    // Nothing set: an empty self-relative descriptor of 20 bytes.
    DWORD need = 0;
    EXPECT_FALSE(GetFileSecurityW(u"C:\\d\\f.txt", OWNER_SECURITY_INFORMATION, nullptr, 0, &need));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(need, 20u);
    // An owner set: header, then the SID S-1-5-32-544 (16 bytes).
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &admins));
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
    // The owner is marked as not defaulted.
    ASSERT_TRUE(SetSecurityDescriptorOwner(&sd, admins, FALSE));
    ASSERT_TRUE(SetFileSecurityW(u"C:\\d\\f.txt", OWNER_SECURITY_INFORMATION, &sd));
    // The SID is freed right after the set, and the read below must still return the owner.
    FreeSid(admins);
    BYTE buffer[64] = {};
    ASSERT_TRUE(GetFileSecurityW(u"C:\\d\\f.txt", OWNER_SECURITY_INFORMATION, buffer, sizeof buffer, &need));
    // 36 bytes is the 20-byte header plus the 16-byte SID.
    EXPECT_EQ(need, 36u);
    const BYTE expected[36] = {1, 0, 0x00, 0x80, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0};
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 36), std::string(reinterpret_cast<const char*>(expected), 36));
    // Asking for the security of a missing file fails.
    EXPECT_FALSE(GetFileSecurityW(u"C:\\d\\none.txt", OWNER_SECURITY_INFORMATION, buffer, sizeof buffer, &need));
}

}  // namespace

// Processes: CreateProcessW starts a program of the machine (a host
// executable named by its Windows path) with fork and exec; the process
// handle waits for it with waitpid, TerminateProcess kills it. What the
// program is told comes in its environment (kernel32_sync.h).
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../include/kernel32_sync.h"
#include "file_internal.h"
#include "sync_internal.h"

// Starts a host executable as a child process and exposes it through process and thread handles.
// CreateProcessW resolves the program and the starting directory, checks that both exist and that
// the program is a regular executable inside the machine, and builds the environment and argv
// before forking; the child then only changes directory and calls execve. ProcessObject keeps the
// pid and reaps the child with waitpid under its mutex. Wait, TerminateProcess and
// GetExitCodeProcess all read and set the same ended and exitCode fields under that lock.
extern char** environ;

namespace {

// Sets the last error and returns FALSE, so a failure path is a single return statement.
BOOL Fail(DWORD err) {
    vx::SetError(err);
    return FALSE;
}

struct ProcessObject : vx::Waitable {
    pid_t pid = -1;
    std::mutex lock;
    bool ended = false;
    // Has meaning only once ended is true; before that it stays STILL_ACTIVE.
    DWORD exitCode = STILL_ACTIVE;

    // Reaps the child when it has ended (without blocking); true when ended.
    bool Poll() {
        std::lock_guard<std::mutex> g(lock);
        if (ended) return true;
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            ended = true;
            // A child ended by a signal reports 1. For example, a child killed by SIGKILL and
            // reaped here ends with code 1.
            exitCode = WIFEXITED(status) ? DWORD(WEXITSTATUS(status)) : DWORD(1);
        } else if (r < 0) {
            ended = true;  // reaped elsewhere: ended with an unknown code
            exitCode = 1;
        }
        return ended;
    }

    // Polls every 2 ms until the child has ended or ms have passed. With ms 0 it polls once and
    // returns WAIT_TIMEOUT if the child is still running; with INFINITE it never times out.
    DWORD Wait(DWORD ms) override {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            if (Poll()) return WAIT_OBJECT_0;
            if (ms != INFINITE &&
                std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ms))
                return WAIT_TIMEOUT;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Reaps a child that has already ended; a child that is still running is not waited for.
    ~ProcessObject() override { Poll(); }
};

// The primary thread's handle waits for the process as well.
struct ThreadOfProcess : vx::Waitable {
    std::shared_ptr<ProcessObject> process;
    DWORD Wait(DWORD ms) override { return process->Wait(ms); }
};

}  // namespace

WINBASEAPI BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                                      LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID lpEnvironment,
                                      LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                                      LPPROCESS_INFORMATION lpProcessInformation) {
    // The program must be named in lpApplicationName, and any custom environment block is refused.
    if (!lpApplicationName || !lpStartupInfo || !lpProcessInformation || lpEnvironment)
        return Fail(ERROR_INVALID_PARAMETER);
    vx::WinPath wp;
    std::string program;
    if (!vx::ResolvePath(lpApplicationName, wp, program)) return FALSE;
    struct stat st;
    if (::stat(program.c_str(), &st) != 0) return Fail(vx::MissingError(program));
    if (!S_ISREG(st.st_mode) || ::access(program.c_str(), X_OK) != 0) return Fail(ERROR_BAD_EXE_FORMAT);
    if (!vx::InsideMachine(program, true)) return Fail(ERROR_ACCESS_DENIED);

    // Without lpCurrentDirectory the child starts in the caller's Windows current directory, which
    // must map to an existing host directory.
    std::u16string windowsDir = lpCurrentDirectory ? std::u16string(lpCurrentDirectory) : vx::CurrentDirectory();
    std::string dir;
    {
        vx::WinPath dwp;
        if (!vx::ResolvePath(reinterpret_cast<LPCWSTR>(windowsDir.c_str()), dwp, dir)) return FALSE;
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
    }
    // wShowWindow is used only when STARTF_USESHOWWINDOW is set; otherwise the child is told 1.
    const DWORD show = (lpStartupInfo->dwFlags & STARTF_USESHOWWINDOW) ? lpStartupInfo->wShowWindow : 1;

    // Everything the child needs is prepared before the fork: after it the
    // child only changes directory and executes.
    std::vector<std::string> env;
    // Drops the inherited VDLX_ entries so that the four values pushed below replace them instead
    // of appearing twice.
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("VDLX_MACHINE=", 0) == 0 || entry.rfind("VDLX_APPLICATION=", 0) == 0 ||
            entry.rfind("VDLX_CURRENT_DIRECTORY=", 0) == 0 || entry.rfind("VDLX_SHOW_WINDOW=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("VDLX_MACHINE=" + vx::RootDir());
    env.push_back("VDLX_APPLICATION=" + vx::ToUtf8(std::u16string(lpApplicationName)));
    env.push_back("VDLX_CURRENT_DIRECTORY=" + vx::ToUtf8(windowsDir));
    env.push_back("VDLX_SHOW_WINDOW=" + std::to_string(show));
    std::vector<char*> envp;
    // envp points into the strings in env. env is not changed after this line, because growing it
    // could move those strings.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = vx::ToUtf8(std::u16string(lpApplicationName));
    // The whole command line goes to the child as a single argv[1], unsplit. It is left out when
    // it is null or empty.
    std::string arg1 = lpCommandLine ? vx::ToUtf8(std::u16string(lpCommandLine)) : std::string();
    std::vector<char*> argv{arg0.data()};
    if (!arg1.empty()) argv.push_back(arg1.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    if (pid == 0) {
        // If chdir or execve fails, the child exits with 127. The parent has already returned
        // TRUE, so the caller sees the failure only as exit code 127.
        if (::chdir(dir.c_str()) == 0) ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    auto process = std::make_shared<ProcessObject>();
    process->pid = pid;
    auto thread = std::make_shared<ThreadOfProcess>();
    thread->process = process;
    // Both handles share one ProcessObject, and the thread id is the pid.
    lpProcessInformation->hProcess = vx::NewHandle(process);
    lpProcessInformation->hThread = vx::NewHandle(thread);
    lpProcessInformation->dwProcessId = DWORD(pid);
    lpProcessInformation->dwThreadId = DWORD(pid);
    return TRUE;
}

WINBASEAPI BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode) {
    auto p = vx::Lookup<ProcessObject>(hProcess);
    if (!p) return Fail(ERROR_INVALID_HANDLE);
    if (p->Poll()) return Fail(ERROR_ACCESS_DENIED);  // already ended
    ::kill(p->pid, SIGKILL);
    int status = 0;
    std::lock_guard<std::mutex> g(p->lock);
    // The lock is held across the blocking waitpid. uExitCode is recorded only when this call
    // reaps the child. If a Poll on another thread reaped it after the SIGKILL, the code stays 1.
    if (!p->ended && ::waitpid(p->pid, &status, 0) == p->pid) {
        p->ended = true;
        p->exitCode = uExitCode;
    }
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
    auto p = vx::Lookup<ProcessObject>(hProcess);
    if (!p) return Fail(ERROR_INVALID_HANDLE);
    if (!lpExitCode) return Fail(ERROR_INVALID_PARAMETER);
    p->Poll();
    std::lock_guard<std::mutex> g(p->lock);
    *lpExitCode = p->ended ? p->exitCode : STILL_ACTIVE;
    return TRUE;
}

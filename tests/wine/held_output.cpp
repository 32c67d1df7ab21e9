// A Windows program that leaves a process of its own holding its output, as
// Wine's services and desktop process do when the first program that needs
// them starts them: run with a folder (a Windows path), it starts itself
// again with its standard handles inherited and ends once that second
// process has written "alive" into the folder; the second process keeps the
// handles until a file "stop" appears there (two minutes at most), then
// removes "alive" and ends. held_output_test.sh runs it through wine-run.sh.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <string>

namespace {

constexpr DWORD kPollMs = 50;
constexpr DWORD kChildLimitMs = 120000;
constexpr DWORD kStartLimitMs = 60000;

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int Child(const std::wstring& folder) {
    const std::wstring alive = folder + L"\\alive";
    HANDLE f = CreateFileW(alive.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 3;
    CloseHandle(f);
    for (DWORD waited = 0; waited < kChildLimitMs && !Exists(folder + L"\\stop"); waited += kPollMs) Sleep(kPollMs);
    DeleteFileW(alive.c_str());
    return 0;
}

int Parent(const std::wstring& folder) {
    WCHAR self[MAX_PATH];
    if (!GetModuleFileNameW(nullptr, self, MAX_PATH)) return 2;
    std::wstring line = L"\"" + std::wstring(self) + L"\" --child \"" + folder + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE h : {si.hStdOutput, si.hStdError})
        if (h && h != INVALID_HANDLE_VALUE) SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 2;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    DWORD waited = 0;
    for (; waited < kStartLimitMs && !Exists(folder + L"\\alive"); waited += kPollMs) Sleep(kPollMs);
    std::printf("%s\n", waited < kStartLimitMs ? "the second process holds the output" : "no second process");
    std::fflush(stdout);
    return waited < kStartLimitMs ? 0 : 2;
}

}  // namespace

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc == 3 && std::wcscmp(argv[1], L"--child") == 0) return Child(argv[2]);
    if (argv && argc == 2) return Parent(argv[1]);
    std::fprintf(stderr, "usage: held_output FOLDER\n");
    return 2;
}

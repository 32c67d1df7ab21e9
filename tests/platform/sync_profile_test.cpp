// Two processes on one machine directory write keys into one initialisation
// file, each write under the named mutex: no key is lost.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/support/machine_fixture.h"

namespace {

// Both processes use this same initialisation file and the same mutex name below, so the mutex is
// the only thing ordering their writes.
const char16_t kIni[] = u"C:\\Windows\\VxShared.ini";
const char16_t kMutexName[] = u"Global\\VxSharedIniMutex";

// Copies each byte into one UTF-16 unit, which is correct only for ASCII; every key and value here
// is ASCII letters and digits.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Writes 200 keys "<prefix><n>" = "<n>", each under the mutex, reading the
// section back inside the lock as the core's read-modify-write paths do.
int WriteKeys(const std::string& prefix) {
    // Whichever process calls this second opens the existing named object. The distinct return
    // codes 20 to 23 reach the parent as the child's exit status and show which step failed.
    HANDLE h = CreateMutexW(nullptr, FALSE, kMutexName);
    if (!h) return 20;
    std::vector<WCHAR> list(64 * 1024);
    for (int i = 0; i < 200; ++i) {
        if (WaitForSingleObject(h, INFINITE) != WAIT_OBJECT_0) return 21;
        // Asking with a null key name lists every key in the section; the result is discarded,
        // since the call only puts a read inside the locked window.
        GetPrivateProfileStringW(u"Keys", nullptr, u"", list.data(), static_cast<DWORD>(list.size()), kIni);
        std::u16string key = Wide(prefix + std::to_string(i));
        std::u16string value = Wide(std::to_string(i));
        if (!WritePrivateProfileStringW(u"Keys", key.c_str(), value.c_str(), kIni)) return 22;
        if (!ReleaseMutex(h)) return 23;
    }
    CloseHandle(h);
    return 0;
}

class SyncProfileTest : public testsupport::MachineTest {};

TEST_F(SyncProfileTest, TwoProcessesWritingUnderTheMutexLoseNoKey) {
    // Flushes stdio buffers so output still buffered in the parent is not written a second time by
    // the child.
    std::fflush(nullptr);
    pid_t child = ::fork();
    // _exit ends the child without running the parent's exit handlers or test teardown, and passes
    // WriteKeys's code as the exit status.
    if (child == 0) ::_exit(WriteKeys("child"));
    ASSERT_GT(child, 0);
    EXPECT_EQ(WriteKeys("parent"), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::vector<WCHAR> list(64 * 1024);
    DWORD n = GetPrivateProfileStringW(u"Keys", nullptr, u"", list.data(), static_cast<DWORD>(list.size()), kIni);
    std::set<std::u16string> keys;
    // The list holds null-terminated key names back to back and n counts the characters before the
    // final terminator, so each step skips one key plus its null.
    for (DWORD i = 0; i < n;) {
        std::u16string k(list.data() + i);
        keys.insert(k);
        i += static_cast<DWORD>(k.size()) + 1;
    }
    // 200 child keys plus 200 parent keys; a lost write would leave fewer.
    EXPECT_EQ(keys.size(), 400u);
    for (const char* prefix : {"child", "parent"}) {
        for (int i = 0; i < 200; ++i) {
            std::u16string key = Wide(prefix + std::to_string(i));
            WCHAR value[16];
            // The return is the copied length without the null: "child123" yields "123", length 3.
            // The default "absent" has length 6, which no value below 200 has, so a missing key
            // fails here.
            ASSERT_EQ(GetPrivateProfileStringW(u"Keys", key.c_str(), u"absent", value, 16, kIni),
                      std::to_string(i).size())
                << prefix << i;
            EXPECT_EQ(std::u16string(value), Wide(std::to_string(i)));
        }
    }
}

}  // namespace

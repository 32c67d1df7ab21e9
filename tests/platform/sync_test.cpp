// Critical sections, named mutexes and WaitForSingleObject, including the
// lock between two processes that share one machine directory.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_fixture.h"

using testsupport::WString;

namespace {

// Runs FN on a new thread and waits for it.
template <class Fn>
auto OnOtherThread(Fn fn) {
    // The result is value-initialised, so FN must return a default-constructible, non-void type.
    // The by-reference capture stays valid because the join comes before the return.
    decltype(fn()) result{};
    std::thread t([&] { result = fn(); });
    t.join();
    return result;
}

// ---- critical sections ------------------------------------------------------------

TEST(CriticalSection, RecordHasTheWindowsSize) { EXPECT_EQ(sizeof(CRITICAL_SECTION), 40u); }

TEST(CriticalSection, IsRecursiveOnItsThreadAndExcludesOthers) {
    CRITICAL_SECTION cs;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
    // The spin count given at initialisation is kept in the record itself.
    EXPECT_EQ(cs.SpinCount, 4000u);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // After two entries the owner now holds three levels, so three leaves are needed before any
    // other thread can get in.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));  // a third level on the owning thread
    EXPECT_FALSE(OnOtherThread([&] { return TryEnterCriticalSection(&cs); }));
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    // Two of the three levels have been left, so another thread is still refused.
    EXPECT_FALSE(OnOtherThread([&] { return TryEnterCriticalSection(&cs); }));  // still held once
    LeaveCriticalSection(&cs);
    // The other thread leaves again on success so that the section is free when it is deleted.
    EXPECT_TRUE(OnOtherThread([&] {
        BOOL got = TryEnterCriticalSection(&cs);
        if (got) LeaveCriticalSection(&cs);
        return got;
    }));
    DeleteCriticalSection(&cs);
}

TEST(CriticalSection, SerialisesReadModifyWriteAcrossThreads) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    // Four threads of 20000 rounds each give 80000 only if no update is lost. Each round enters
    // twice to check that nesting still excludes other threads under contention.
    long counter = 0;  // deliberately not atomic
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                EnterCriticalSection(&cs);
                EnterCriticalSection(&cs);
                long v = counter;
                counter = v + 1;
                LeaveCriticalSection(&cs);
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
    DeleteCriticalSection(&cs);
}

#ifndef _WIN32
// The stand-in's own safeguards where Windows leaves the outcome undefined: a
// record used without initialisation, and a leave by a thread that does not
// own the section.
TEST(CriticalSection, ZeroFilledRecordIsInitialisedOnFirstEnter) {
    // The record is zero-filled and never passed to an initialiser; the first Enter must make it
    // usable.
    CRITICAL_SECTION cs{};
    EnterCriticalSection(&cs);
    EXPECT_FALSE(OnOtherThread([&] { return TryEnterCriticalSection(&cs); }));
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
    // After deletion the debug pointer is left null.
    EXPECT_EQ(cs.DebugInfo, nullptr);
}

TEST(CriticalSection, LeaveByAnotherThreadDoesNotReleaseIt) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The lambda returns 0 only because OnOtherThread cannot hold a void result; the leave from
    // this non-owning thread must have no effect.
    OnOtherThread([&] {
        LeaveCriticalSection(&cs);
        return 0;
    });
    // The main thread still owns the section, so another thread's try fails.
    EXPECT_FALSE(OnOtherThread([&] { return TryEnterCriticalSection(&cs); }));
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}
#endif

// Flags other than CRITICAL_SECTION_NO_DEBUG_INFO are refused; Wine takes them.
TEST(CriticalSection, InitializeExRejectsUnknownFlags) {
    VDLX_SKIP_ON_WINE("InitializeCriticalSectionEx takes unknown flags");
    CRITICAL_SECTION cs;
    SetLastError(0);
    // The flag value is one other than CRITICAL_SECTION_NO_DEBUG_INFO.
    EXPECT_FALSE(InitializeCriticalSectionEx(&cs, 0, 0x4));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CriticalSection, InitializeExSetsTheSpinCount) {
    CRITICAL_SECTION cs;
    ASSERT_TRUE(InitializeCriticalSectionEx(&cs, 100, CRITICAL_SECTION_NO_DEBUG_INFO));
    // Setting a spin count returns the previous one, here the 100 given at initialisation.
    EXPECT_EQ(SetCriticalSectionSpinCount(&cs, 50), 100u);
    DeleteCriticalSection(&cs);
}

// ---- mutexes ----------------------------------------------------------------------

class MutexTest : public testsupport::ScratchTest {};

TEST_F(MutexTest, SecondCreateOfANameOpensTheSameObject) {
    // A nonzero last error is planted so the check below proves that creating a new name sets it
    // to 0.
    SetLastError(1234);
    HANDLE a = CreateMutexW(nullptr, FALSE, TEXT("Global\\VxSame"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    HANDLE b = CreateMutexW(nullptr, FALSE, TEXT("Global\\VxSame"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The two handles differ but name one object.
    EXPECT_NE(a, b);
    // Owned through one handle, it is owned through the other.
    ASSERT_EQ(WaitForSingleObject(a, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(b, 0); }), static_cast<DWORD>(WAIT_TIMEOUT));
    // Ownership belongs to the thread and not the handle, so a release through b undoes the wait
    // through a.
    EXPECT_TRUE(ReleaseMutex(b));  // the same owner thread releases through either handle
    // The other thread now acquires the mutex at once and releases it before it ends, so the mutex
    // is not abandoned.
    EXPECT_EQ(OnOtherThread([&] {
                  DWORD r = WaitForSingleObject(b, 0);
                  ReleaseMutex(b);
                  return r;
              }),
              static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_TRUE(CloseHandle(b));
}

// The same field says whether the second name must reach the object the first one created.
struct NamePair {
    const WCHAR* first;
    const WCHAR* second;
    bool same;
};

TEST_F(MutexTest, NamespacesAndCaseDecideWhichNamesMeetTheSameObject) {
    const NamePair cases[] = {
        {TEXT("VxName"), TEXT("VxName"), true},
        {TEXT("VxName"), TEXT("vxname"), false},  // object names are case-sensitive
        {TEXT("Local\\VxName"), TEXT("VxName"), true},
        {TEXT("Global\\VxName"), TEXT("VxName"), false},
        {TEXT("Global\\VxName"), TEXT("Local\\VxName"), false},
        {TEXT("Global\\VxName"), TEXT("Global\\VxName"), true},
    };
    for (const auto& c : cases) {
        // The case index is the element's offset in the array.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        HANDLE a = CreateMutexW(nullptr, FALSE, c.first);
        ASSERT_NE(a, nullptr);
        HANDLE b = CreateMutexW(nullptr, FALSE, c.second);
        ASSERT_NE(b, nullptr);
        // Only the second create's last error is judged: ERROR_ALREADY_EXISTS means both names
        // meet one object. Both handles are closed each round so that no object left over from an
        // earlier case makes a fresh name look existing.
        EXPECT_EQ(GetLastError() == ERROR_ALREADY_EXISTS, c.same);
        CloseHandle(a);
        CloseHandle(b);
    }
}

TEST_F(MutexTest, BadNamesAreRefused) {
    struct Case {
        WString name;
        DWORD error;
    };
    // A backslash inside the object name or an unknown namespace prefix gives
    // ERROR_PATH_NOT_FOUND; an empty name after the prefix gives ERROR_INVALID_NAME.
    const Case cases[] = {
        {TEXT("Global\\a\\b"), ERROR_PATH_NOT_FOUND},
        {TEXT("Other\\name"), ERROR_PATH_NOT_FOUND},
        {TEXT("Global\\"), ERROR_INVALID_NAME},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateMutexW(nullptr, FALSE, c.name.c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
}

// A name is at most MAX_PATH characters; Wine takes longer ones.
TEST_F(MutexTest, NamesBeyondMaxPathAreRefused) {
    // 260 characters equals MAX_PATH and is taken; 261 fails with ERROR_FILENAME_EXCED_RANGE.
    VDLX_SKIP_ON_WINE("mutex names longer than MAX_PATH characters are taken");
    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, WString(261, TEXT('x')).c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
    HANDLE longest = CreateMutexW(nullptr, FALSE, WString(260, TEXT('y')).c_str());
    EXPECT_NE(longest, nullptr);
    CloseHandle(longest);
}

TEST_F(MutexTest, ReleaseByANonOwnerFails) {
    HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("VxNotOwner"));
    SetLastError(0);
    // The mutex was created unowned, so no thread may release it.
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    // Even while the main thread owns it, a release from another thread fails with
    // ERROR_NOT_OWNER.
    EXPECT_EQ(OnOtherThread([&] {
                  SetLastError(0);
                  return ReleaseMutex(h) ? 0u : GetLastError();
              }),
              static_cast<DWORD>(ERROR_NOT_OWNER));
    EXPECT_TRUE(ReleaseMutex(h));
    CloseHandle(h);
}

TEST_F(MutexTest, RecursionCountsPerThread) {
    HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("VxRecursion"));
    // Three waits on the owning thread raise its ownership count to three.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    for (int i = 0; i < 3; ++i) {
        // Before each of the three releases the mutex is still owned, so another thread's
        // zero-timeout wait fails.
        EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(h, 0); }), static_cast<DWORD>(WAIT_TIMEOUT))
            << "after " << i << " releases";
        EXPECT_TRUE(ReleaseMutex(h));
    }
    SetLastError(0);
    // The count has reached zero, so a fourth release is refused.
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    EXPECT_EQ(OnOtherThread([&] {
                  DWORD r = WaitForSingleObject(h, 0);
                  ReleaseMutex(h);
                  return r;
              }),
              static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(h);
}

TEST_F(MutexTest, TimedWaitTimesOutWhileAnotherThreadOwnsIt) {
    HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("VxTimeout"));
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    // A 30 ms wait from another thread must end in a timeout while the main thread still owns the
    // mutex.
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(h, 30); }), static_cast<DWORD>(WAIT_TIMEOUT));
    ReleaseMutex(h);
    CloseHandle(h);
}

TEST_F(MutexTest, InfiniteWaitGetsTheMutexWhenTheOwnerReleasesIt) {
    HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("VxHandOver"));
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    // The waiter sets stage to 1 just before its wait and to 2 only after the wait returns.
    std::atomic<int> stage{0};
    DWORD got = 0;
    BOOL released = FALSE;
    std::thread waiter([&] {
        stage = 1;
        got = WaitForSingleObject(h, INFINITE);
        stage = 2;
        // The waiter releases before it ends so that the mutex is not left abandoned.
        released = ReleaseMutex(h);
    });
    while (stage.load() == 0) std::this_thread::yield();
    // The waiter has started but cannot pass its wait while the main thread owns the mutex, so
    // stage is still 1.
    EXPECT_EQ(stage.load(), 1);  // it cannot pass while this thread owns the mutex
    ASSERT_TRUE(ReleaseMutex(h));
    waiter.join();
    EXPECT_EQ(got, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(released);
    CloseHandle(h);
}

TEST_F(MutexTest, InitialOwnershipOnlyForTheCreator) {
    // bInitialOwner TRUE on a new name makes the creating thread the owner with a count of one.
    HANDLE a = CreateMutexW(nullptr, TRUE, TEXT("VxInitial"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(a, 0); }), static_cast<DWORD>(WAIT_TIMEOUT));
    // Opening the existing name with bInitialOwner does not take it.
    EXPECT_EQ(OnOtherThread([&] {
                  // Opening the existing name does not give this thread ownership even with TRUE,
                  // so its release fails with ERROR_NOT_OWNER.
                  HANDLE b = CreateMutexW(nullptr, TRUE, TEXT("VxInitial"));
                  DWORD r = ReleaseMutex(b) ? 0u : GetLastError();
                  CloseHandle(b);
                  return r;
              }),
              static_cast<DWORD>(ERROR_NOT_OWNER));
    EXPECT_TRUE(ReleaseMutex(a));
    // The single level from creation is already released, so a second release fails.
    EXPECT_FALSE(ReleaseMutex(a));
    CloseHandle(a);
}

TEST_F(MutexTest, OwnerThreadEndingAbandonsTheMutex) {
    HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("VxAbandon"));
    // The other thread acquires the mutex and ends still owning it.
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(h, INFINITE); }), static_cast<DWORD>(WAIT_OBJECT_0));
    // WAIT_ABANDONED still hands ownership to the waiting thread, as the normal release below
    // shows.
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(h));  // the new owner holds it normally
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(h));
    CloseHandle(h);
}

TEST_F(MutexTest, UnnamedMutexesAreSeparateObjects) {
    // A null name and an empty name each make a separate unnamed object; a is owned by this thread
    // from creation, b by no one.
    HANDLE a = CreateMutexW(nullptr, TRUE, nullptr);
    HANDLE b = CreateMutexW(nullptr, FALSE, TEXT(""));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // No ERROR_ALREADY_EXISTS after b: an empty name does not join another object.
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(a, 0); }), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(OnOtherThread([&] {
                  DWORD r = WaitForSingleObject(b, 0);
                  ReleaseMutex(b);
                  return r;
              }),
              static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(a));
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(MutexTest, OpenMutexFindsOnlyExistingNames) {
    SetLastError(0);
    // Opening a name that was never created fails with ERROR_FILE_NOT_FOUND rather than creating
    // it.
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, TEXT("VxOpenMe")), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    HANDLE a = CreateMutexW(nullptr, TRUE, TEXT("VxOpenMe"));
    // The opened handle reaches the object a created, which is still owned by this thread.
    HANDLE b = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, TEXT("VxOpenMe"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(b, 0); }), static_cast<DWORD>(WAIT_TIMEOUT));
    ReleaseMutex(a);
    CloseHandle(a);
    CloseHandle(b);
    // Once every handle is closed, the name is free again.
    HANDLE c = CreateMutexW(nullptr, FALSE, TEXT("VxOpenMe"));
    // A last error of 0 shows a new object was created, not the old one reopened.
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(c);
}

TEST_F(MutexTest, BadHandlesFail) {
    HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("VxClosed"));
    ASSERT_TRUE(CloseHandle(h));
    // A closed handle, a null handle and an arbitrary value must each fail both calls with
    // ERROR_INVALID_HANDLE.
    for (HANDLE bad : {h, static_cast<HANDLE>(nullptr), reinterpret_cast<HANDLE>(0x1234)}) {
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(bad, 0), static_cast<DWORD>(WAIT_FAILED));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        SetLastError(0);
        EXPECT_FALSE(ReleaseMutex(bad));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

#ifndef _WIN32  // a second process of the same test program on the shared machine directory
// ---- between processes --------------------------------------------------------------

// Forks a child that runs FN and exits with its answer; returns the child's id.
template <class Fn>
pid_t Fork(Fn fn) {
    // Flushes stdio buffers before the fork so the child does not write the parent's pending
    // output again.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    // The child skips exit handlers and test teardown; FN's result becomes its exit status, so
    // only values 0 to 255 survive.
    if (pid == 0) ::_exit(fn());
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    // Returns -1, a value no exit status can take, when the wait fails or the child ended other
    // than by exiting.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// False when the file cannot be opened or holds no leading number.
bool ReadCounter(const std::string& path, long& value) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    bool ok = std::fscanf(f, "%ld", &value) == 1;
    std::fclose(f);
    return ok;
}

bool WriteCounter(const std::string& path, long value) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "%ld\n", value);
    // The close result is returned so that a failed final flush also counts as a failed write.
    return std::fclose(f) == 0;
}

// 200 read-modify-write rounds of the counter file under the named mutex.
int CountUnderMutex(const std::string& path) {
    // The return codes 10 to 14 name the failing step in the child's exit status.
    HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("Global\\VxCounterMutex"));
    if (!h) return 10;
    for (int i = 0; i < 200; ++i) {
        if (WaitForSingleObject(h, INFINITE) != WAIT_OBJECT_0) return 11;
        long v = 0;
        if (!ReadCounter(path, v)) return 12;
        // Yielding between read and write gives the other process a chance to run inside the
        // round, where an unguarded read-modify-write would lose an update.
        std::this_thread::yield();  // widen the window a lost update would need
        if (!WriteCounter(path, v + 1)) return 13;
        if (!ReleaseMutex(h)) return 14;
    }
    CloseHandle(h);
    return 0;
}

TEST_F(MutexTest, TwoProcessesSerialiseACounterFile) {
    std::string path = Root() + "/counter.txt";
    ASSERT_TRUE(WriteCounter(path, 0));
    pid_t child = Fork([&] { return CountUnderMutex(path); });
    ASSERT_GT(child, 0);
    int mine = CountUnderMutex(path);
    EXPECT_EQ(ExitCodeOf(child), 0);
    EXPECT_EQ(mine, 0);
    long v = -1;
    ASSERT_TRUE(ReadCounter(path, v));
    // Two processes of 200 rounds each reach 400 only if every round was exclusive.
    EXPECT_EQ(v, 400);
}

TEST_F(MutexTest, AnotherProcessHoldingTheMutexMakesWaitsTimeOut) {
    // toChild carries the parent's go-ahead to release; toParent carries 'h' once the child holds
    // the mutex and 'r' once it has released it.
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    pid_t child = Fork([&] {
        HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("Global\\VxHeldElsewhere"));
        if (WaitForSingleObject(h, INFINITE) != WAIT_OBJECT_0) return 1;
        char c = 'h';
        if (::write(toParent[1], &c, 1) != 1) return 2;
        // The child keeps ownership while it blocks on this read.
        if (::read(toChild[0], &c, 1) != 1) return 3;  // hold until told
        if (!ReleaseMutex(h)) return 4;
        c = 'r';
        if (::write(toParent[1], &c, 1) != 1) return 5;
        return 0;
    });
    ASSERT_GT(child, 0);
    HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("Global\\VxHeldElsewhere"));
    char c = 0;
    // The parent waits for 'h' so that both timed waits below run while the child is known to own
    // the mutex.
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(h, 20), static_cast<DWORD>(WAIT_TIMEOUT));
    // Any byte serves as the go-ahead; the parent then waits for 'r' before its infinite wait.
    ASSERT_EQ(::write(toChild[1], &c, 1), 1);
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_EQ(ExitCodeOf(child), 0);
    CloseHandle(h);
    // Both ends of both pipes are closed in the parent.
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
}

TEST_F(MutexTest, ProcessDyingWhileOwningAbandonsTheMutex) {
    pid_t child = Fork([] {
        HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("Global\\VxDiesHolding"));
        // Returning exits the child process while it still owns the mutex, with no release.
        return WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0 ? 0 : 1;  // exits still owning it
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(ExitCodeOf(child), 0);
    HANDLE h = CreateMutexW(nullptr, FALSE, TEXT("Global\\VxDiesHolding"));
    // The first wait after the owning process has died reports WAIT_ABANDONED and still gives
    // ownership, so the release below succeeds and the next wait is normal.
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(h));
    CloseHandle(h);
}

#endif

}  // namespace

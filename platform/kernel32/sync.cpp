// Critical sections, mutexes and WaitForSingleObject.
//
// A named mutex is one MutexObject per name in the process (a registry of weak
// references keyed by the machine directory generation and the name), shared
// by every handle that names it. Between processes it is a flock on a lock
// file under the machine's locks/ folder, held for as long as some thread of
// this process owns the mutex. The owner writes its process id into the lock
// file and clears it on release; a lock file that still holds an id when the
// lock is taken was left by an owner that died holding it, which is reported
// as WAIT_ABANDONED, as is a mutex whose owner thread ended while holding it.
// A mutex created with a null DACL gets a lock file that every identity using
// the machine directory can open, as Windows lets every user open such a
// mutex; otherwise the lock file is its creator's, and another identity that
// cannot open it is refused (ERROR_ACCESS_DENIED), never left unlocked.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <vector>
#include <thread>

#include "../include/advapi32.h"
#include "../include/kernel32_base.h"
#include "../include/kernel32_sync.h"
#include "../machine.h"
#include "sync_internal.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<LONG> g_sectionLocks{0};  // locks of critical sections alive

HANDLE CurrentThreadIdHandle() { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(vx::ThreadId())); }

// ---- critical sections ----------------------------------------------------------

pthread_mutex_t* NewRecursiveLock() {
    auto* m = new pthread_mutex_t;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
    ++g_sectionLocks;
    return m;
}

void FreeLock(pthread_mutex_t* m) {
    pthread_mutex_destroy(m);
    delete m;
    --g_sectionLocks;
}

// The section's lock, created on first use when the record was never
// initialised (two threads racing here agree on one lock).
pthread_mutex_t* SectionLock(LPCRITICAL_SECTION cs) {
    void* p = __atomic_load_n(&cs->DebugInfo, __ATOMIC_ACQUIRE);
    if (p) return static_cast<pthread_mutex_t*>(p);
    pthread_mutex_t* fresh = NewRecursiveLock();
    void* expected = nullptr;
    if (__atomic_compare_exchange_n(&cs->DebugInfo, &expected, static_cast<void*>(fresh), false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return fresh;
    FreeLock(fresh);
    return static_cast<pthread_mutex_t*>(expected);
}

void NoteEntered(LPCRITICAL_SECTION cs) {
    __atomic_store_n(&cs->OwningThread, CurrentThreadIdHandle(), __ATOMIC_RELAXED);
    __atomic_add_fetch(&cs->RecursionCount, 1, __ATOMIC_RELAXED);
}

void InitSection(LPCRITICAL_SECTION cs, DWORD spin) {
    cs->DebugInfo = NewRecursiveLock();
    cs->LockCount = -1;
    cs->RecursionCount = 0;
    cs->OwningThread = nullptr;
    cs->LockSemaphore = nullptr;
    cs->SpinCount = spin & 0x00FFFFFF;
}

}  // namespace

VXAPI LONG VxCriticalSectionsAlive(void) { return g_sectionLocks.load(); }

WINBASEAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (lpCriticalSection) InitSection(lpCriticalSection, 0);
}

WINBASEAPI BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount) {
    if (!lpCriticalSection) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InitSection(lpCriticalSection, dwSpinCount);
    return TRUE;
}

WINBASEAPI BOOL WINAPI InitializeCriticalSectionEx(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount,
                                                   DWORD Flags) {
    if (!lpCriticalSection || (Flags & ~static_cast<DWORD>(CRITICAL_SECTION_NO_DEBUG_INFO))) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InitSection(lpCriticalSection, dwSpinCount);
    return TRUE;
}

WINBASEAPI DWORD WINAPI SetCriticalSectionSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount) {
    DWORD old = static_cast<DWORD>(lpCriticalSection->SpinCount);
    lpCriticalSection->SpinCount = dwSpinCount & 0x00FFFFFF;
    return old;
}

WINBASEAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    pthread_mutex_lock(SectionLock(lpCriticalSection));
    NoteEntered(lpCriticalSection);
}

WINBASEAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (pthread_mutex_trylock(SectionLock(lpCriticalSection)) != 0) return FALSE;
    NoteEntered(lpCriticalSection);
    return TRUE;
}

WINBASEAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    void* p = __atomic_load_n(&lpCriticalSection->DebugInfo, __ATOMIC_ACQUIRE);
    if (!p) return;
    // Only the owner updates the bookkeeping; a Leave by a thread that does
    // not hold the section is refused by the recursive lock itself.
    if (__atomic_load_n(&lpCriticalSection->OwningThread, __ATOMIC_RELAXED) != CurrentThreadIdHandle()) return;
    if (__atomic_sub_fetch(&lpCriticalSection->RecursionCount, 1, __ATOMIC_RELAXED) == 0)
        __atomic_store_n(&lpCriticalSection->OwningThread, nullptr, __ATOMIC_RELAXED);
    pthread_mutex_unlock(static_cast<pthread_mutex_t*>(p));
}

WINBASEAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
    if (!lpCriticalSection) return;
    void* p = __atomic_exchange_n(&lpCriticalSection->DebugInfo, nullptr, __ATOMIC_ACQ_REL);
    if (p) FreeLock(static_cast<pthread_mutex_t*>(p));
    lpCriticalSection->LockCount = 0;
    lpCriticalSection->RecursionCount = 0;
    lpCriticalSection->OwningThread = nullptr;
    lpCriticalSection->LockSemaphore = nullptr;
}

// ---- mutexes ----------------------------------------------------------------------

namespace {

struct MutexObject;

// The mutexes the current thread owns, abandoned when the thread ends.
struct OwnedMutexes {
    std::vector<std::weak_ptr<MutexObject>> list;
    ~OwnedMutexes();
};
thread_local OwnedMutexes t_owned;

struct MutexObject : std::enable_shared_from_this<MutexObject> {
    std::u16string key;    // namespace-qualified name; empty for an unnamed mutex
    std::string lockPath;  // host lock file of a named mutex
    bool everyone = false; // created with a null DACL: every identity may open it
    std::mutex m;
    std::condition_variable cv;
    bool owned = false;
    bool claimed = false;  // a thread of this process is taking the file lock
    std::thread::id owner;
    DWORD recursion = 0;
    bool abandoned = false;
    int fd = -1;
    pid_t fdPid = 0;
    // The lock file's first 64-bit word, mapped shared: the process id of the
    // owner while a process holds the mutex, 0 once it released it. A process
    // that dies holding the mutex leaves its id there, and the next owner
    // learns of the abandonment. Read and written in memory, so taking and
    // releasing the mutex cost one file lock call each.
    uint64_t* ownerWord = nullptr;

    ~MutexObject() {
        if (fd >= 0 && fdPid == vx::ProcessId()) {
            if (owned) {
                StoreOwner(0);
                ::flock(fd, LOCK_UN);
            }
            ::close(fd);
        }
        Unmap();
    }

    void StoreOwner(uint64_t pid) { __atomic_store_n(ownerWord, pid, __ATOMIC_SEQ_CST); }
    void Unmap() {
        if (ownerWord) ::munmap(ownerWord, sizeof(uint64_t));
        ownerWord = nullptr;
    }

    // Opens the lock file (again in a child process after fork, where the
    // inherited descriptor shares the parent's lock and state) and maps its
    // owner word; a file shorter than the word (new) is grown to it.
    bool EnsureFile() {
        if (lockPath.empty()) return true;
        pid_t me = vx::ProcessId();
        if (fd >= 0 && fdPid == me) return true;
        if (fd >= 0) {
            ::close(fd);  // the parent's descriptor; closing ours leaves its lock alone
            owned = claimed = false;
            recursion = 0;
        }
        Unmap();
        fd = vx::OpenLockFile(lockPath, everyone);
        fdPid = me;
        if (fd < 0) return false;
        struct stat st;
        bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      (static_cast<uint64_t>(st.st_size) >= sizeof(uint64_t) || ::ftruncate(fd, sizeof(uint64_t)) == 0);
        void* p = usable ? ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
        if (p == MAP_FAILED) {
            ::close(fd);
            fd = -1;
            return false;
        }
        ownerWord = static_cast<uint64_t*>(p);
        return true;
    }

    // After the file lock was taken: was it left by an owner that died
    // holding it? Then marks this process as the owner.
    bool ClaimFileContents() {
        const uint64_t left = __atomic_load_n(ownerWord, __ATOMIC_SEQ_CST);
        StoreOwner(static_cast<uint64_t>(vx::ProcessId()));
        return left != 0;
    }

    void ReleaseFile(bool clear) {
        if (fd < 0) return;
        if (clear) StoreOwner(0);
        ::flock(fd, LOCK_UN);
    }

    void TakeOwnership() {
        owned = true;
        owner = std::this_thread::get_id();
        recursion = 1;
        t_owned.list.push_back(weak_from_this());
    }

    void ForgetOwnership() {
        auto& l = t_owned.list;
        std::erase_if(l, [this](const std::weak_ptr<MutexObject>& w) {
            auto p = w.lock();
            return !p || p.get() == this;
        });
    }
};

OwnedMutexes::~OwnedMutexes() {
    auto me = std::this_thread::get_id();
    for (auto& w : list) {
        auto obj = w.lock();
        if (!obj) continue;
        std::lock_guard<std::mutex> g(obj->m);
        if (!obj->owned || obj->owner != me || obj->fdPid != vx::ProcessId()) continue;
        obj->owned = false;
        obj->recursion = 0;
        obj->abandoned = true;
        obj->ReleaseFile(false);  // the id stays in the file: other processes see the abandonment too
        obj->cv.notify_all();
    }
}

// Takes the file lock, blocking for INFINITE, otherwise polling until the deadline.
bool LockFileUntil(int fd, DWORD ms, Clock::time_point deadline) {
    if (ms == INFINITE) {
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) return false;
        }
        return true;
    }
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        auto now = Clock::now();
        if (now >= deadline) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        std::this_thread::sleep_for(std::min(pause, left + std::chrono::milliseconds(1)));
        if (pause < std::chrono::milliseconds(8)) pause *= 2;
    }
}

struct MutexHandle : vx::Waitable {
    std::shared_ptr<MutexObject> obj;
    explicit MutexHandle(std::shared_ptr<MutexObject> o) : obj(std::move(o)) {}

    DWORD Wait(DWORD ms) override {
        Clock::time_point deadline =
            ms == INFINITE ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(ms);
        MutexObject& o = *obj;
        std::unique_lock<std::mutex> lk(o.m);
        if (!o.EnsureFile()) {
            vx::SetError(ERROR_ACCESS_DENIED);
            return WAIT_FAILED;
        }
        auto me = std::this_thread::get_id();
        if (o.owned && o.owner == me) {
            if (o.recursion == 0x7FFFFFFF) {
                vx::SetError(ERROR_NOT_ENOUGH_MEMORY);  // the recursion limit Windows has too
                return WAIT_FAILED;
            }
            ++o.recursion;
            return WAIT_OBJECT_0;
        }
        auto free = [&] { return !o.owned && !o.claimed; };
        if (ms == INFINITE) {
            o.cv.wait(lk, free);
        } else if (!o.cv.wait_until(lk, deadline, free)) {
            return WAIT_TIMEOUT;
        }
        bool leftByDeadOwner = false;
        if (o.fd >= 0) {
            o.claimed = true;
            lk.unlock();
            bool got = LockFileUntil(o.fd, ms, deadline);
            if (got) leftByDeadOwner = o.ClaimFileContents();
            lk.lock();
            o.claimed = false;
            if (!got) {
                o.cv.notify_all();
                return WAIT_TIMEOUT;
            }
        }
        bool abandoned = o.abandoned || leftByDeadOwner;
        o.abandoned = false;
        o.TakeOwnership();
        return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
    }
};

struct MutexRegistry {
    std::mutex m;
    std::map<std::pair<uint64_t, std::u16string>, std::weak_ptr<MutexObject>> byName;
};
MutexRegistry& Registry() {
    static auto* r = new MutexRegistry;  // never destroyed: handles may outlive static destruction
    return *r;
}

// Splits a mutex name into its namespace and name: "Global\X" and "Local\X"
// (prefixes case-sensitive, as Windows compares object names); a bare name is
// in the local namespace. Returns 0 or the error for a bad name.
DWORD NamespaceKey(std::u16string_view name, std::u16string& key) {
    if (name.size() > MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    std::u16string_view ns = u"Local";
    std::u16string_view rest = name;
    for (std::u16string_view prefix : {std::u16string_view(u"Global\\"), std::u16string_view(u"Local\\")}) {
        if (rest.substr(0, prefix.size()) == prefix) {
            ns = prefix.substr(0, prefix.size() - 1);
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    if (rest.empty()) return ERROR_INVALID_NAME;
    if (rest.find(u'\\') != std::u16string_view::npos) return ERROR_PATH_NOT_FOUND;
    key = std::u16string(ns) + u"\\" + std::u16string(rest);
    return 0;
}

// A file name for the lock of a key: plain characters kept, every other UTF-16
// unit as %XXXX (so distinct names never share a lock file); long names end
// in a hash to stay within host file name limits.
std::string LockName(const std::u16string& key) {
    std::string s = "mutex.";
    for (char16_t c : key) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
            c == u'_' || c == u'.') {
            s += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%%%04X", static_cast<unsigned>(c));
            s += hex;
        }
    }
    if (s.size() > 180) {
        uint64_t h = 1469598103934665603ull;
        for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char tail[24];
        std::snprintf(tail, sizeof tail, "#%016llx", static_cast<unsigned long long>(h));
        s = s.substr(0, 150) + tail;
    }
    return s;
}

// A security descriptor whose DACL is present and null grants every access
// to everyone.
bool NullDacl(LPSECURITY_ATTRIBUTES sa) {
    if (!sa || !sa->lpSecurityDescriptor) return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    DWORD saved = GetLastError();
    bool nullDacl = GetSecurityDescriptorDacl(sa->lpSecurityDescriptor, &present, &dacl, &defaulted) && present &&
                    !dacl;
    SetLastError(saved);
    return nullDacl;
}

HANDLE CreateMutexCommon(BOOL initialOwner, LPCWSTR lpName, bool everyone = false) {
    std::shared_ptr<MutexObject> obj;
    if (!lpName || !*lpName) {
        obj = std::make_shared<MutexObject>();
        if (initialOwner) obj->TakeOwnership();
        HANDLE h = vx::NewHandle(std::make_shared<MutexHandle>(obj));
        vx::SetError(ERROR_SUCCESS);
        return h;
    }
    std::u16string key;
    if (DWORD err = NamespaceKey(lpName, key)) {
        vx::SetError(err);
        return nullptr;
    }
    MutexRegistry& reg = Registry();
    std::lock_guard<std::mutex> g(reg.m);
    auto& slot = reg.byName[{vx::RootGeneration(), key}];
    obj = slot.lock();
    if (obj) {
        HANDLE h = vx::NewHandle(std::make_shared<MutexHandle>(obj));
        vx::SetError(ERROR_ALREADY_EXISTS);
        return h;
    }
    obj = std::make_shared<MutexObject>();
    obj->key = key;
    obj->lockPath = vx::LockFilePath(LockName(key));
    obj->everyone = everyone;
    if (!obj->EnsureFile()) {
        vx::SetError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Initial ownership is taken only when no other process holds the lock
    // now (for Windows, the mutex would then already exist).
    if (initialOwner && ::flock(obj->fd, LOCK_EX | LOCK_NB) == 0) {
        obj->ClaimFileContents();
        obj->TakeOwnership();
    }
    slot = obj;
    HANDLE h = vx::NewHandle(std::make_shared<MutexHandle>(obj));
    vx::SetError(ERROR_SUCCESS);
    return h;
}

}  // namespace

WINBASEAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName) {
    return CreateMutexCommon(bInitialOwner, lpName, NullDacl(lpMutexAttributes));
}

WINBASEAPI HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName) {
    if (!lpName) return CreateMutexCommon(bInitialOwner, nullptr);
    std::u16string wide = vx::AnsiToWide(lpName);
    return CreateMutexCommon(bInitialOwner, wide.c_str(), NullDacl(lpMutexAttributes));
}

WINBASEAPI HANDLE WINAPI CreateMutexExW(LPSECURITY_ATTRIBUTES lpMutexAttributes, LPCWSTR lpName, DWORD dwFlags,
                                        DWORD dwDesiredAccess) {
    (void)dwDesiredAccess;
    if (dwFlags & ~static_cast<DWORD>(CREATE_MUTEX_INITIAL_OWNER)) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateMutexCommon((dwFlags & CREATE_MUTEX_INITIAL_OWNER) ? TRUE : FALSE, lpName,
                             NullDacl(lpMutexAttributes));
}

WINBASEAPI HANDLE WINAPI OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName) {
    (void)dwDesiredAccess;
    (void)bInheritHandle;
    if (!lpName) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::u16string key;
    if (DWORD err = NamespaceKey(lpName, key)) {
        vx::SetError(err);
        return nullptr;
    }
    MutexRegistry& reg = Registry();
    std::lock_guard<std::mutex> g(reg.m);
    auto it = reg.byName.find({vx::RootGeneration(), key});
    std::shared_ptr<MutexObject> obj = it == reg.byName.end() ? nullptr : it->second.lock();
    if (!obj) {
        vx::SetError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return vx::NewHandle(std::make_shared<MutexHandle>(obj));
}

WINBASEAPI BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
    auto mh = vx::Lookup<MutexHandle>(hMutex);
    if (!mh) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    MutexObject& o = *mh->obj;
    std::lock_guard<std::mutex> g(o.m);
    if (!o.owned || o.owner != std::this_thread::get_id() || (o.fd >= 0 && o.fdPid != vx::ProcessId())) {
        vx::SetError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--o.recursion == 0) {
        o.owned = false;
        o.ReleaseFile(true);
        o.ForgetOwnership();
        o.cv.notify_all();
    }
    return TRUE;
}

WINBASEAPI DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    auto w = vx::Lookup<vx::Waitable>(hHandle);
    if (!w) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return w->Wait(dwMilliseconds);
}

WINBASEAPI DWORD WINAPI WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL bAlertable) {
    (void)bAlertable;  // no asynchronous procedure calls are ever queued
    return WaitForSingleObject(hHandle, dwMilliseconds);
}

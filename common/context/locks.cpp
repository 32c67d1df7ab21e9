// The core's locks and its start-up and tear-down (see locks.h).
#include "common/context/locks.h"

#include <atomic>
#include <mutex>

#include "common/context/block_refs.h"
#include "common/model/loading.h"
#include "platform/win32.h"

namespace core {

namespace {

// One critical section per cache lock; lock n uses index n - 1.
CRITICAL_SECTION g_cacheSection[2];
// 0 while a section is not initialised, 1 once it may be entered; a failed creation leaves 0, so
// the next EnterCacheLock tries again.
int g_cacheSectionState[2] = {0, 0};
std::mutex g_sectionCreate;  // serialises the lazy creation of a section

// Made on the first LockSettingsFiles and closed by FreeCommonLocks; read and written only under
// g_mutexCreate.
HANDLE g_settingsMutex = nullptr;
std::mutex g_mutexCreate;  // two threads creating the handle at once keep one
std::atomic<unsigned> g_mutexWaits{0};
// How often this thread holds the settings mutex (taken and not yet given back).
thread_local unsigned t_settingsDepth = 0;

// The state is read again under g_sectionCreate, so two threads that both saw 0 initialise the
// section only once.
void CreateCacheSection(int i) {
    std::lock_guard<std::mutex> lock(g_sectionCreate);
    if (g_cacheSectionState[i] == 0)
        g_cacheSectionState[i] = InitializeCriticalSectionAndSpinCount(&g_cacheSection[i], 4000) ? 1 : 0;
}

}  // namespace

// Returns whether lock 2's section was made; the settings mutex is left to be created on its first
// use.
BOOL InitCommonLocks() {
    ClearContextCache();
    for (int i = 0; i < 2; ++i)
        g_cacheSectionState[i] = InitializeCriticalSectionAndSpinCount(&g_cacheSection[i], 4000) ? 1 : 0;
    g_settingsMutex = nullptr;
    return g_cacheSectionState[1];
}

void FreeCommonLocks() {
    for (int i = 0; i < 2; ++i) {
        if (g_cacheSectionState[i] == 1) {
            DeleteCriticalSection(&g_cacheSection[i]);
            g_cacheSectionState[i] = 0;
        }
    }
    // Taken under g_mutexCreate, so no LockSettingsFiles picks up the handle while it is being
    // closed.
    std::lock_guard<std::mutex> lock(g_mutexCreate);
    if (g_settingsMutex) {
        CloseHandle(g_settingsMutex);
        g_settingsMutex = nullptr;
    }
}

void DetachCore() {
    FreeModelDescriptionCache();
    PurgeContextCache(1);
    FreeSettingBlockTable();
    FreeCommonLocks();
}

void EnterCacheLock(int n) {
    if (n < 1 || n > 2) return;
    int i = n - 1;
    // When the section cannot be made the caller goes on without the lock, and LeaveCacheLock
    // leaves nothing.
    if (g_cacheSectionState[i] == 0) CreateCacheSection(i);
    if (g_cacheSectionState[i] == 1) EnterCriticalSection(&g_cacheSection[i]);
}

void LeaveCacheLock(int n) {
    if (n < 1 || n > 2) return;
    if (g_cacheSectionState[n - 1] == 1) LeaveCriticalSection(&g_cacheSection[n - 1]);
}

HANDLE CreateSettingsMutex() {
    SECURITY_DESCRIPTOR sd;
    if (!InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION)) return nullptr;
    // A present but null DACL: every user of the machine may open the mutex.
    if (!SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE)) return nullptr;
    SECURITY_ATTRIBUTES sa{};
    sa.nLength = sizeof sa;
    sa.lpSecurityDescriptor = &sd;
    sa.bInheritHandle = FALSE;
    return CreateMutexW(&sa, FALSE, TEXT("Global\\VdlxMutexTse"));
}

void LockSettingsFiles(const PrinterContext* ctx) {
    // A work area with useMutex 0 takes no lock; a null context or one without a work area always
    // does.
    if (ctx && ctx->workArea && ctx->workArea->useMutex == 0) return;
    HANDLE m;
    {
        std::lock_guard<std::mutex> lock(g_mutexCreate);
        if (!g_settingsMutex) g_settingsMutex = CreateSettingsMutex();
        m = g_settingsMutex;
    }
    if (!m) return;  // carry on without the mutex; the next lock tries again
    ++g_mutexWaits;
    const DWORD wait = WaitForSingleObject(m, INFINITE);
    // The mutex is recursive for its owner; WAIT_ABANDONED still hands over ownership, so it
    // counts towards the depth too.
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) ++t_settingsDepth;
}

void UnlockSettingsFiles(const PrinterContext* ctx) {
    if (ctx && ctx->workArea && ctx->workArea->useMutex != 1) return;
    HANDLE m;
    {
        std::lock_guard<std::mutex> lock(g_mutexCreate);
        m = g_settingsMutex;
    }
    // The depth drops only after a successful release, so it stays the number of times this thread
    // owns the mutex.
    if (m && ReleaseMutex(m) && t_settingsDepth) --t_settingsDepth;
}

unsigned SettingsFilesHeldDepth() { return t_settingsDepth; }

// depth_ is copied first because each unlock lowers t_settingsDepth; the destructor takes the
// mutex as often again, restoring the depth.
SettingsFilesReleasedScope::SettingsFilesReleasedScope() : depth_(t_settingsDepth) {
    for (unsigned i = 0; i < depth_; ++i) UnlockSettingsFiles(nullptr);
}

SettingsFilesReleasedScope::~SettingsFilesReleasedScope() {
    for (unsigned i = 0; i < depth_; ++i) LockSettingsFiles(nullptr);
}

unsigned SettingsMutexWaitCount() { return g_mutexWaits.load(); }

}  // namespace core

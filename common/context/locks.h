// The core's locks and its start-up and tear-down: the two critical sections
// of the context cache and the settings-file mutex shared by every process on
// the machine.
#pragma once

#include "common/context/context.h"

namespace core {

// Process attach and detach of every module.
BOOL InitCommonLocks();
void FreeCommonLocks();
// Tear-down in detach order: loaded model descriptions, every parked context,
// the locks.
void DetachCore();

// Cache locks (n = 1 or 2), created on first use when needed.
void EnterCacheLock(int n);
void LeaveCacheLock(int n);

// The named mutex "Global\VdlxMutexTse" with a null DACL; null on failure.
HANDLE CreateSettingsMutex();
// Takes the mutex (without time-out) unless the context was opened with the
// no-lock flag; carries on without it when it cannot be created.
void LockSettingsFiles(const PrinterContext* ctx);
void UnlockSettingsFiles(const PrinterContext* ctx);
// How often the mutex was created and waited for in this process (tests).
unsigned SettingsMutexWaitCount();

// The settings-file mutex for the length of a scope (re-entered by the thread
// that holds it, so a list change may call the list operations it is made of).
class SettingsFilesLockScope {
public:
    explicit SettingsFilesLockScope(const PrinterContext* ctx) : ctx_(ctx) { LockSettingsFiles(ctx_); }
    ~SettingsFilesLockScope() { UnlockSettingsFiles(ctx_); }
    SettingsFilesLockScope(const SettingsFilesLockScope&) = delete;
    SettingsFilesLockScope& operator=(const SettingsFilesLockScope&) = delete;

private:
    const PrinterContext* ctx_;
};

// How often the calling thread holds the settings-file mutex.
unsigned SettingsFilesHeldDepth();

// Gives the settings-file mutex back for the length of a scope, as often as
// the calling thread holds it, and takes it again as often at the end: for
// work that must not keep other processes waiting (a program started and
// waited for). Callers keep their own consistency across the gap.
class SettingsFilesReleasedScope {
public:
    SettingsFilesReleasedScope();
    ~SettingsFilesReleasedScope();
    SettingsFilesReleasedScope(const SettingsFilesReleasedScope&) = delete;
    SettingsFilesReleasedScope& operator=(const SettingsFilesReleasedScope&) = delete;

private:
    unsigned depth_;
};

}  // namespace core

// Synchronisation: critical sections, named mutexes and waiting on kernel
// objects.
#pragma once

#include "kernel32_base.h"
#include "winrecords.h"

// A critical section record as laid out on 64-bit Windows (40 bytes). The
// stand-in keeps its lock object (a heap-allocated recursive lock) in
// DebugInfo; OwningThread and RecursionCount describe the current holder and
// are kept for inspection only.
typedef struct _RTL_CRITICAL_SECTION {
    PVOID DebugInfo;
    LONG LockCount;
    LONG RecursionCount;
    HANDLE OwningThread;
    HANDLE LockSemaphore;
    ULONG_PTR SpinCount;
} RTL_CRITICAL_SECTION, *PRTL_CRITICAL_SECTION;
typedef RTL_CRITICAL_SECTION CRITICAL_SECTION;
typedef PRTL_CRITICAL_SECTION PCRITICAL_SECTION;
typedef PRTL_CRITICAL_SECTION LPCRITICAL_SECTION;
static_assert(sizeof(CRITICAL_SECTION) == 40, "CRITICAL_SECTION is 40 bytes");
static_assert(offsetof(CRITICAL_SECTION, OwningThread) == 16 && offsetof(CRITICAL_SECTION, SpinCount) == 32,
              "CRITICAL_SECTION layout");

#ifndef INFINITE
#define INFINITE 0xFFFFFFFF
#endif
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#define WAIT_FAILED 0xFFFFFFFF
// WAIT_TIMEOUT (258) is in winerror.h.

#define MUTEX_MODIFY_STATE 0x0001
#define MUTEX_ALL_ACCESS 0x001F0001
#define CREATE_MUTEX_INITIAL_OWNER 0x00000001
#define CRITICAL_SECTION_NO_DEBUG_INFO 0x01000000

// ---- critical sections --------------------------------------------------------
// Recursive in-process locks. Entering a section that was never initialised
// (a zero-filled record) initialises it first.
WINBASEAPI void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
WINBASEAPI BOOL WINAPI InitializeCriticalSectionEx(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount,
                                                   DWORD Flags);
// Returns the previous spin count.
WINBASEAPI DWORD WINAPI SetCriticalSectionSpinCount(LPCRITICAL_SECTION lpCriticalSection, DWORD dwSpinCount);
WINBASEAPI void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
WINBASEAPI void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// ---- mutexes ------------------------------------------------------------------
// A named mutex is one object per name in the process and a real lock between
// the processes that share the machine directory. Names are case-sensitive;
// "Local\" names the same object as the bare name, "Global\" a separate
// namespace. The security attributes are accepted and not interpreted.
// A second CreateMutexW of an existing name answers a new handle to the same
// object with last error ERROR_ALREADY_EXISTS (and does not take ownership).
WINBASEAPI HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
WINBASEAPI HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
WINBASEAPI HANDLE WINAPI CreateMutexExW(LPSECURITY_ATTRIBUTES lpMutexAttributes, LPCWSTR lpName, DWORD dwFlags,
                                        DWORD dwDesiredAccess);
// Opens a mutex that this process has created (ERROR_FILE_NOT_FOUND otherwise).
WINBASEAPI HANDLE WINAPI OpenMutexW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// Fails with ERROR_NOT_OWNER when the calling thread does not own the mutex.
WINBASEAPI BOOL WINAPI ReleaseMutex(HANDLE hMutex);

// ---- waiting ------------------------------------------------------------------
// WAIT_OBJECT_0, WAIT_TIMEOUT, WAIT_ABANDONED (the previous owner thread ended,
// or its process died, while it held the mutex), or WAIT_FAILED with
// ERROR_INVALID_HANDLE for a handle that cannot be waited on.
WINBASEAPI DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
WINBASEAPI DWORD WINAPI WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL bAlertable);

// ---- processes -------------------------------------------------------------------
// A program of the machine started as a process of its own (an executable of
// the host named by its Windows path). The program sees the machine directory
// (VDLX_MACHINE), its own Windows path (VDLX_APPLICATION), its Windows current
// directory (VDLX_CURRENT_DIRECTORY) and the show-window value it was asked
// for (VDLX_SHOW_WINDOW); a non-empty command line is its one argument. Only
// an application name is supported (a null one: ERROR_INVALID_PARAMETER).
// The process handle is waitable and ends with the program.
#define STARTF_USESHOWWINDOW 0x00000001UL
#define STILL_ACTIVE 259UL

typedef struct _STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;
static_assert(sizeof(STARTUPINFOW) == 104, "STARTUPINFOW layout");

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;
static_assert(sizeof(PROCESS_INFORMATION) == 24, "PROCESS_INFORMATION layout");

WINBASEAPI BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                      LPSECURITY_ATTRIBUTES lpProcessAttributes,
                                      LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                                      DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory,
                                      LPSTARTUPINFOW lpStartupInfo,
                                      LPPROCESS_INFORMATION lpProcessInformation);
WINBASEAPI BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode);
WINBASEAPI BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);

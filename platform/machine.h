// Set-up interface of the platform stand-in itself (not a Windows service):
// the machine directory that holds all persistent state, the configured
// answers of the system services, and the test clock. Everything here carries
// the prefix Vx so it can never be mistaken for a Windows call.
#pragma once

#include "include/wintypes.h"

#define VXAPI WIN_EXTERN_C __attribute__((visibility("default")))

// The machine directory: VDLX_MACHINE, else "./machine", until set explicitly.
// Returns the host path (UTF-8) of the directory in use.
VXAPI const char* VxMachineRoot(void);
// Use DIR (host path) as the machine directory from now on; NULL goes back to
// the environment default. Clears every in-process cache of machine state.
VXAPI void VxMachineSetRoot(const char* dir);
// Creates the machine directory's system tree (drive C:, the Windows, System32
// and printer-driver directories, the user profile, registry, spooler, locks)
// and writes the default configuration where none exists. Returns TRUE on success.
VXAPI BOOL VxMachineInit(void);

// Host path (UTF-8) of a Windows path, resolved case-insensitively inside the
// machine directory. Returns the needed size including the terminator; the
// buffer is filled when it is large enough. 0 for a path that cannot be mapped.
VXAPI DWORD VxMapPath(LPCWSTR windowsPath, char* hostPath, DWORD size);

// Configured answers, kept in the machine directory ("config.ini"), so every
// process on the machine sees them. Keys and their defaults:
//   version.major=10 version.minor=0 version.build=19045 version.csd=""
//   version.servicepack=0 version.producttype=1 (1 workstation, 2 domain controller, 3 server)
//   terminalserver=0 (1: the terminal-server suite is present)
//   acp=1252 oemcp=437 lcid=1033 country=1
//   user=user computer=VDLXHOST admin=1 (1: the identity is an administrator)
//   profile=C:\Users\user
// Values are text; the numeric services parse them as decimal.
VXAPI BOOL VxConfigSet(const char* key, const char* value);
// Copies the value (or the default) into buf; returns its length, -1 for an unknown key.
VXAPI int VxConfigGet(const char* key, char* buf, int size);

// Test clock for GetTickCount: once set it stands still until advanced, and
// wraps at 2^32 like the real tick count. VxClockUseReal returns to real time.
VXAPI void VxClockSet(DWORD ticks);
VXAPI void VxClockAdvance(DWORD ms);
VXAPI void VxClockUseReal(void);

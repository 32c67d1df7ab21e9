// Virtual memory of the stand-in: regions of pages reserved, committed and
// released (VirtualAlloc, VirtualFree) and the query of the pages of the
// process's own memory (VirtualQuery). On Windows the real headers declare
// them.
#pragma once

#include "kernel32_base.h"
#include "winrecords.h"

// ---- virtual memory queries ----------------------------------------------------------
#ifndef PAGE_NOACCESS
#define PAGE_NOACCESS 0x01
#endif
#ifndef PAGE_READONLY
#define PAGE_READONLY 0x02
#endif
#ifndef PAGE_READWRITE
#define PAGE_READWRITE 0x04
#endif
#ifndef PAGE_EXECUTE
#define PAGE_EXECUTE 0x10
#endif
#ifndef PAGE_EXECUTE_READ
#define PAGE_EXECUTE_READ 0x20
#endif
#ifndef PAGE_EXECUTE_READWRITE
#define PAGE_EXECUTE_READWRITE 0x40
#endif
#ifndef PAGE_EXECUTE_WRITECOPY
#define PAGE_EXECUTE_WRITECOPY 0x80
#endif
#ifndef MEM_COMMIT
#define MEM_COMMIT 0x00001000
#endif
#ifndef MEM_RESERVE
#define MEM_RESERVE 0x00002000
#endif
#ifndef MEM_DECOMMIT
#define MEM_DECOMMIT 0x00004000
#endif
#ifndef MEM_RELEASE
#define MEM_RELEASE 0x00008000
#endif
#ifndef MEM_FREE
#define MEM_FREE 0x00010000
#endif
#ifndef MEM_PRIVATE
#define MEM_PRIVATE 0x00020000
#endif
#ifndef MEM_TOP_DOWN
#define MEM_TOP_DOWN 0x00100000
#endif
#ifndef ERROR_INVALID_ADDRESS
#define ERROR_INVALID_ADDRESS 487L
#endif

// The documented 64-bit layout (48 bytes).
typedef struct _MEMORY_BASIC_INFORMATION {
    PVOID BaseAddress;
    PVOID AllocationBase;
    DWORD AllocationProtect;
    WORD PartitionId;
    SIZE_T RegionSize;
    DWORD State;
    DWORD Protect;
    DWORD Type;
} MEMORY_BASIC_INFORMATION, *PMEMORY_BASIC_INFORMATION;
static_assert(sizeof(MEMORY_BASIC_INFORMATION) == 48, "MEMORY_BASIC_INFORMATION layout");

// The region of pages around lpAddress with the same state and protection:
// the bytes written (sizeof MEMORY_BASIC_INFORMATION), 0 with
// ERROR_INVALID_PARAMETER for an address above the process's space or a
// buffer too small.
WINBASEAPI SIZE_T WINAPI VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength);

// Reserves a region of pages (MEM_RESERVE), commits pages (MEM_COMMIT) or
// both. A reservation starts at lpAddress rounded down to the allocation
// granularity (64 KB), or where the system finds room when lpAddress is
// NULL; it covers every page that holds a byte of lpAddress ... lpAddress +
// dwSize. Committing without MEM_RESERVE needs pages of one region already
// reserved here (a NULL lpAddress reserves them); pages already committed
// stay as they are. Committed pages read zero until written. MEM_TOP_DOWN is
// accepted; the other allocation types are refused.
// Returns the base of the pages, or NULL: ERROR_INVALID_PARAMETER for a size
// of 0, an unknown protection or allocation type; ERROR_INVALID_ADDRESS for a
// range that is in use (reserve) or not reserved (commit);
// ERROR_NOT_ENOUGH_MEMORY when the system has no room.
WINBASEAPI LPVOID WINAPI VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect);
// MEM_DECOMMIT: the pages holding lpAddress ... lpAddress + dwSize (the whole
// region for dwSize 0 at its base) go back to reserved. MEM_RELEASE: the
// whole region reserved at lpAddress is freed; dwSize must be 0. FALSE with
// ERROR_INVALID_PARAMETER for another type or a size with MEM_RELEASE, and
// ERROR_INVALID_ADDRESS for an address that is no region's base (release) or
// a range outside one region (decommit).
WINBASEAPI BOOL WINAPI VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType);

// Declarations the driver needs that mingw-w64's Windows headers lack (or keep
// in kernel-mode headers), written from the documented declarations and
// layouts and used only in the Windows build. A record declared here gets its
// documented 64-bit size and key offsets checked by static_assert.
#pragma once

#include <winternl.h>  // NTSTATUS

#ifndef STATUS_SUCCESS
#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#endif

// The native conversions between the ANSI code page and UTF-16 (ntdll); byte
// counts on both sides.
extern "C" {
NTSYSAPI NTSTATUS NTAPI RtlMultiByteToUnicodeN(PWCH UnicodeString, ULONG MaxBytesInUnicodeString,
                                               PULONG BytesInUnicodeString, const CHAR* MultiByteString,
                                               ULONG BytesInMultiByteString);
NTSYSAPI NTSTATUS NTAPI RtlUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString,
                                               PULONG BytesInMultiByteString, PCWCH UnicodeString,
                                               ULONG BytesInUnicodeString);
}

// The records and codes the spooler hands a printer's configuration module
// (winddiui.h of the driver kit; mingw-w64's copy lacks them), one
// declaration for both targets.
#include "../include/driver_interface.h"

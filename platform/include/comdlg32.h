// The common dialogs (comdlg32): the file-name dialogs. There is no window
// system here (see user32.h): no dialog can be shown, so GetOpenFileNameW and
// GetSaveFileNameW answer FALSE and CommDlgExtendedError CDERR_DIALOGFAILURE.
#pragma once

#include "kernel32_base.h"
#include "user32.h"

// The error codes CommDlgExtendedError can answer; the OFN_ values after them are separate bits,
// so any set of options is ORed into Flags and each one is tested with &.
#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_NOVALIDATE 0x00000100
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000
#define OFN_DONTADDTORECENT 0x02000000

// The type of lpfnHook; the UINT_PTR result is pointer-sized, so on x64 the hook answers 8 bytes.
typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// The file-name dialog's record (152 bytes on x64).
typedef struct tagOFNW {
    // Holds the record's size in bytes, which is 152 on x64 as the assertions below check.
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    // These are WORDs, so a position in lpstrFile past 65535 characters cannot be expressed here.
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEW, *LPOPENFILENAMEW;
// Traced on x64: lStructSize takes 4 bytes and 4 of padding, so hwndOwner sits at 8; five pointers
// and two DWORDs bring lpstrFile to 48, and Flags, two WORDs, lpstrDefExt follow at 96, 100, 102,
// 104.
static_assert(sizeof(OPENFILENAMEW) == 152 && offsetof(OPENFILENAMEW, lpstrFile) == 48, "OPENFILENAMEW");
static_assert(offsetof(OPENFILENAMEW, Flags) == 96 && offsetof(OPENFILENAMEW, lpstrDefExt) == 104, "OPENFILENAMEW");
static_assert(offsetof(OPENFILENAMEW, FlagsEx) == 148, "OPENFILENAMEW");

// Both calls share the one record type; after a FALSE answer, CommDlgExtendedError gives the
// reason.
WINBASEAPI BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn);
WINBASEAPI BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn);
WINBASEAPI DWORD WINAPI CommDlgExtendedError(void);

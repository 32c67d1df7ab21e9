// Module loading and resources.
//
// A library is an ELF shared object under its Windows file name, loaded with
// its DllMain called at attach and detach, or a resource-only library (a text
// file of resources, see platform/kernel32/resource.cpp) that has no code.
// Bare file names are searched in the printer-driver directory
// (C:\Windows\System32\spool\drivers\x64\3) and then the system directory.
#pragma once

#include "kernel32_base.h"
#include "winrecords.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040
#define LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR 0x00000100
#define LOAD_LIBRARY_SEARCH_APPLICATION_DIR 0x00000200
#define LOAD_LIBRARY_SEARCH_USER_DIRS 0x00000400
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x00001000

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE MAKEINTRESOURCEW
#endif

// Resource types.
#ifndef RT_CURSOR
#define RT_CURSOR MAKEINTRESOURCEW(1)
#endif
#ifndef RT_BITMAP
#define RT_BITMAP MAKEINTRESOURCEW(2)
#endif
#ifndef RT_ICON
#define RT_ICON MAKEINTRESOURCEW(3)
#endif
#ifndef RT_MENU
#define RT_MENU MAKEINTRESOURCEW(4)
#endif
#ifndef RT_DIALOG
#define RT_DIALOG MAKEINTRESOURCEW(5)
#endif
#ifndef RT_STRING
#define RT_STRING MAKEINTRESOURCEW(6)
#endif
#ifndef RT_FONTDIR
#define RT_FONTDIR MAKEINTRESOURCEW(7)
#endif
#ifndef RT_FONT
#define RT_FONT MAKEINTRESOURCEW(8)
#endif
#ifndef RT_ACCELERATOR
#define RT_ACCELERATOR MAKEINTRESOURCEW(9)
#endif
#ifndef RT_RCDATA
#define RT_RCDATA MAKEINTRESOURCEW(10)
#endif
#ifndef RT_MESSAGETABLE
#define RT_MESSAGETABLE MAKEINTRESOURCEW(11)
#endif
#ifndef RT_GROUP_CURSOR
#define RT_GROUP_CURSOR MAKEINTRESOURCEW(12)
#endif
#ifndef RT_GROUP_ICON
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#endif
#ifndef RT_VERSION
#define RT_VERSION MAKEINTRESOURCEW(16)
#endif
#ifndef RT_MANIFEST
#define RT_MANIFEST MAKEINTRESOURCEW(24)
#endif

// The entry point a library may export under the name "DllMain".
typedef BOOL(WINAPI* PDLL_MAIN_ENTRY)(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

// ---- loading ----------------------------------------------------------------------
// The same file loaded again answers the same HMODULE with a reference more.
// Errors: ERROR_MOD_NOT_FOUND (no such file), ERROR_BAD_EXE_FORMAT (neither an
// ELF shared object nor a resource library), ERROR_DLL_INIT_FAILED (DllMain
// refused the attach; the library is unloaded again).
WINBASEAPI HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName);
WINBASEAPI HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
// hFile must be NULL. LOAD_LIBRARY_AS_DATAFILE (and the image-resource
// flags) give a module for resources only: no code runs and GetProcAddress
// fails; for an ELF library its resources come from "<file>.res" beside it.
WINBASEAPI HMODULE WINAPI LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
WINBASEAPI HMODULE WINAPI LoadLibraryExA(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
// Drops a reference; the last one calls DllMain(DLL_PROCESS_DETACH) and unloads.
WINBASEAPI BOOL WINAPI FreeLibrary(HMODULE hLibModule);
// By name only; an ordinal answers NULL with ERROR_PROC_NOT_FOUND.
WINBASEAPI FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// NULL names the program itself. Finds loaded modules only; no reference is added.
WINBASEAPI HMODULE WINAPI GetModuleHandleW(LPCWSTR lpModuleName);
WINBASEAPI HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
WINBASEAPI BOOL WINAPI GetModuleHandleExW(DWORD dwFlags, LPCWSTR lpModuleName, HMODULE* phModule);
// The Windows path the module was loaded from. A short buffer gets the path
// truncated to nSize-1 characters and terminated; the answer is then nSize
// with ERROR_INSUFFICIENT_BUFFER.
WINBASEAPI DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
WINBASEAPI DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
WINBASEAPI BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule);

// ---- resources --------------------------------------------------------------------
// RT_STRING blocks are laid out as Windows does: block n (1-based) holds the
// strings (n-1)*16 .. (n-1)*16+15, each a WORD length followed by that many
// UTF-16 units, without terminators. A named wLanguage must match exactly
// (else ERROR_RESOURCE_LANG_NOT_FOUND); a neutral one, as FindResourceW and
// LoadString use, takes the user's language, then that language without its
// sublanguage, a neutral resource, English, and else the first there is.
WINBASEAPI HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
WINBASEAPI HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage);
WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL hResData);
WINBASEAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);
WINBASEAPI BOOL WINAPI FreeResource(HGLOBAL hResData);
// (A window-manager service on Windows.) Copies string uID into the buffer,
// truncated to cchBufferMax-1 characters and terminated, and answers the
// number of characters copied; 0 with ERROR_RESOURCE_NAME_NOT_FOUND when the
// string is absent. cchBufferMax == 0: *(LPCWSTR*)lpBuffer receives a
// read-only pointer to the (unterminated) text and the answer is its length.
WINBASEAPI int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
WINBASEAPI int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

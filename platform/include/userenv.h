// The user-profile service (UserEnv.dll) and the shell's folder lookup.
// UserEnv.dll is also a built-in module: LoadLibraryW(TEXT("UserEnv.dll"))
// and GetProcAddress(..., "GetUserProfileDirectoryW") find the same function.
#pragma once

#include "kernel32_base.h"
#include "winrecords.h"

// The profile folder of the token's account (size in characters, terminator
// included; ERROR_INSUFFICIENT_BUFFER with the needed size when it is short).
WINBASEAPI BOOL WINAPI GetUserProfileDirectoryW(HANDLE hToken, LPWSTR lpProfileDir, LPDWORD lpcchSize);

// Folder identifiers of SHGetFolderPathW.
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_PROFILE 0x0028
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#define CSIDL_FLAG_MASK 0xFF00
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// Fills PSZPATH (MAX_PATH characters) with the folder; S_OK when it exists
// (CSIDL_FLAG_CREATE creates it), S_FALSE when it does not, E_INVALIDARG for
// an unknown folder.
WINBASEAPI HRESULT WINAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);

// Known folders (shell32.dll, loadable by name): the folder id is the
// documented 16-byte GUID; the path comes back in memory the caller releases
// with CoTaskMemFree (ole32.dll, loadable by name). Only the LocalLow folder
// of the profile is known here; others answer E_INVALIDARG.
typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
typedef GUID KNOWNFOLDERID;
typedef const KNOWNFOLDERID& REFKNOWNFOLDERID;
WINBASEAPI HRESULT WINAPI SHGetKnownFolderPath(REFKNOWNFOLDERID rfid, DWORD dwFlags, HANDLE hToken, LPWSTR* ppszPath);
WINBASEAPI void WINAPI CoTaskMemFree(LPVOID pv);

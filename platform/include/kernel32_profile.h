// Initialisation files (the private-profile functions): sections of
// "key=value" lines in 8-bit ANSI text with CR LF line ends, or UTF-16LE text
// when the file starts with the FF FE byte-order mark.
//
// Behaviour, as on Windows:
// - A file name without a path lives in the Windows directory (C:\Windows);
//   a null file name means win.ini there.
// - Section and key names compare without regard to case; blanks around
//   names and values are ignored; a value enclosed in matching single or
//   double quotes is returned without them; lines starting with ';' are
//   comments; lines of a section without '=' are not keys; when a section or
//   a key appears twice, the first one counts.
// - Every call reads the file afresh (nothing is cached between calls, so a
//   file rewritten directly is seen at once); every write replaces the file
//   atomically under a cross-process lock.
#pragma once

#include "kernel32_base.h"
#include "winrecords.h"

// Copies the value of KEY in section APP into the buffer and returns its
// length. The default (null meaning "", trailing blanks removed) is copied
// only when the file, the section or the key is absent, so an empty value
// stays empty. A value longer than nSize-1 characters is truncated and the
// result is nSize-1.
// A null APP lists the section names, a null KEY the keys of the section: each
// name followed by a NUL and the list by one more NUL; the result counts the
// characters without the final NUL, or is nSize-2 when the list was truncated
// (the buffer then still ends with two NULs). A missing file sets
// ERROR_FILE_NOT_FOUND.
WINBASEAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                                 LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);

// The value of KEY read as an integer: an optional sign, then decimal digits or
// "0x" and hexadecimal digits, up to the first other character. Text that does
// not start with a number gives 0; an absent key (or section, or file) gives
// nDefault. The result is unsigned as on Windows: "-5" reads as (UINT)-5.
WINBASEAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                             LPCWSTR lpFileName);

// 8-bit variants: names, values and the file name in the ANSI code page,
// with the same rules (lengths and sizes count bytes).
WINBASEAPI DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                                 LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
WINBASEAPI UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);

// The key lines of section APP as "key=value" strings (blanks around the key
// and value removed, quotes kept), each followed by a NUL, the list by one more
// NUL. Returns the characters copied without the final NUL, or nSize-2 when
// truncated. An absent section gives an empty list and 0.
WINBASEAPI DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                                  LPCWSTR lpFileName);

// The section names of the file, as GetPrivateProfileStringW with a null APP.
WINBASEAPI DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName);

// Sets KEY of section APP to STRING. A key that exists keeps its place; a new
// key goes after the last key line of its section, a new section at the end of
// the file, and a missing file is created. A null STRING deletes the key, a
// null KEY deletes the whole section; all three null only flushes (nothing is
// cached, so there is nothing to do) and returns TRUE. Every other line of the
// file is kept byte for byte.
// Errors: ERROR_PATH_NOT_FOUND for a missing folder, ERROR_ACCESS_DENIED for a
// read-only file, ERROR_INVALID_PARAMETER for a null APP with a key or value.
WINBASEAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                                  LPCWSTR lpFileName);

// Replaces the lines of section APP by the strings of the double-NUL list
// STRING (each written as one line, as given), creating the section at the end
// of the file when it is absent. A null STRING deletes the section. Errors as
// WritePrivateProfileStringW.
WINBASEAPI BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName);

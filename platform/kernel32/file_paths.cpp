// System folders, the current directory and path normalisation.
#include <sys/stat.h>

#include <cstring>

#include "../include/kernel32_system.h"
#include "file_internal.h"

namespace {

const std::u16string kWindowsDir = u"C:\\Windows";
const std::u16string kSystemDir = u"C:\\Windows\\System32";

// Copies S out with the usual convention: the length without the terminator
// when it fits, else the size needed with the terminator (buffer untouched).
DWORD CopyOut(const std::u16string& s, WCHAR* buf, DWORD size) {
    // Returns the length without the terminator when it fits, or the size needed otherwise. For a
    // 10-character string, a size of 11 copies it and returns 10; a size of 10 returns 11 and
    // writes nothing.
    DWORD n = static_cast<DWORD>(s.size());
    if (buf && size > n) {
        std::memcpy(buf, s.data(), n * sizeof(WCHAR));
        buf[n] = 0;
        return n;
    }
    return n + 1;
}

bool EndsWithSeparator(LPCWSTR p) {
    size_t n = vx::WideLength(p);
    // Either slash counts as a separator; an empty string has none.
    return n > 0 && (p[n - 1] == u'\\' || p[n - 1] == u'/');
}

std::u16string EnvValue(const char16_t* name) {
    // The caller's last error is saved and restored, so a missing variable leaves no error behind.
    DWORD saved = GetLastError();
    std::u16string value;
    DWORD need = GetEnvironmentVariableW(name, nullptr, 0);
    // NEED counts the terminator, so a value of 1 would mean an empty value. Values at or above
    // 32768 are ignored.
    if (need > 1 && need < 32768) {
        value.resize(need);
        DWORD got = GetEnvironmentVariableW(name, value.data(), need);
        // A result not below NEED means the variable grew between the two calls, and the value is
        // dropped.
        value.resize(got < need ? got : 0);
    }
    SetLastError(saved);
    return value;
}

// Answers an existing path as given (there are no short names here).
DWORD PathAsIs(LPCWSTR in, LPWSTR out, DWORD size) {
    vx::WinPath wp;
    std::string host;
    if (!vx::ResolvePath(in, wp, host)) return 0;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        vx::SetError(vx::MissingError(host));
        return 0;
    }
    // The caller's own spelling is returned, not the normalised form.
    return CopyOut(std::u16string(in, vx::WideLength(in)), out, size);
}

}  // namespace

WINBASEAPI UINT WINAPI GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) { return CopyOut(kSystemDir, lpBuffer, uSize); }

WINBASEAPI UINT WINAPI GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
    return CopyOut(kWindowsDir, lpBuffer, uSize);
}

WINBASEAPI UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
    return CopyOut(kWindowsDir, lpBuffer, uSize);
}

WINBASEAPI DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
    // TMP, then TEMP, then USERPROFILE, then the Windows folder.
    std::u16string dir;
    // The first variable with a non-empty value wins.
    for (const char16_t* name : {u"TMP", u"TEMP", u"USERPROFILE"}) {
        dir = EnvValue(name);
        if (!dir.empty()) break;
    }
    if (dir.empty()) dir = kWindowsDir;
    vx::WinPath wp;
    // ParseWinPath returns 0 on success, and the value is then rewritten in normalised Windows
    // form. On a parse error the raw value is kept.
    if (vx::ParseWinPath(dir, wp) == 0) dir = wp.ToWindows();
    // The result always ends in a backslash.
    if (dir.back() != u'\\') dir += u'\\';
    return CopyOut(dir, lpBuffer, nBufferLength);
}

WINBASEAPI DWORD WINAPI GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
    return CopyOut(vx::CurrentDirectory(), lpBuffer, nBufferLength);
}

WINBASEAPI BOOL WINAPI SetCurrentDirectoryW(LPCWSTR lpPathName) {
    vx::WinPath wp;
    std::string host;
    if (!vx::ResolvePath(lpPathName, wp, host)) return FALSE;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
        vx::SetError(vx::MissingError(host));
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) {
        // An existing name that is not a folder fails with ERROR_DIRECTORY.
        vx::SetError(ERROR_DIRECTORY);
        return FALSE;
    }
    // The normalised form is stored, not the caller's spelling.
    vx::SetCurrentDirectory(wp.ToWindows());
    return TRUE;
}

WINBASEAPI DWORD WINAPI GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
    if (!lpFileName) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    vx::WinPath wp;
    DWORD e = vx::ParseWinPath(std::u16string_view(lpFileName, vx::WideLength(lpFileName)), wp, true);
    if (e) {
        vx::SetError(e);
        return 0;
    }
    std::u16string full = wp.ToWindows();
    // A trailing separator stays, and then there is no file part.
    if (!wp.parts.empty() && EndsWithSeparator(lpFileName)) full += u'\\';
    DWORD r = CopyOut(full, lpBuffer, nBufferLength);
    if (r == full.size() && lpFilePart) {
        if (full.back() == u'\\')
            *lpFilePart = nullptr;
        else
            *lpFilePart = lpBuffer + full.rfind(u'\\') + 1;
    }
    return r;
}

WINBASEAPI DWORD WINAPI GetLongPathNameW(LPCWSTR lpszShortPath, LPWSTR lpszLongPath, DWORD cchBuffer) {
    return PathAsIs(lpszShortPath, lpszLongPath, cchBuffer);
}

WINBASEAPI DWORD WINAPI GetShortPathNameW(LPCWSTR lpszLongPath, LPWSTR lpszShortPath, DWORD cchBuffer) {
    return PathAsIs(lpszLongPath, lpszShortPath, cchBuffer);
}

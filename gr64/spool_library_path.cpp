// The printer's driver directory and the spool library's full path.
#include "gr64/spool_library_path.h"

#include "common/context/strings.h"

namespace corvel {
namespace {

// Size of the stack copy of PATH; a longer value, or one that would pass this size once the
// directory is added, is read into pool memory instead.
constexpr DWORD kPathBufferChars = 4096;

// Plain substring search, so DIR also counts as present when it is only part of a longer PATH
// entry.
bool Contains(const WCHAR* text, const WCHAR* part, size_t partLength) {
    for (const WCHAR* p = text; *p; ++p) {
        size_t i = 0;
        while (i < partLength && p[i] == part[i]) ++i;
        if (i == partLength) return true;
    }
    return false;
}

// PATH with DIR added at its end unless DIR already occurs in it. An empty
// PATH becomes DIR alone: an empty entry would stand for the current folder.
void AddToPath(MemoryPool* pool, const WCHAR* dir, size_t dirLength) {
    static const WCHAR kName[] = TEXT("PATH");
    WCHAR local[kPathBufferChars];
    WCHAR* path = local;
    DWORD n = GetEnvironmentVariableW(kName, local, kPathBufferChars);
    // GetEnvironmentVariableW returns the needed size, terminator included, when the buffer is too
    // small, and the length without it when the value fits.
    if (n >= kPathBufferChars || n + 1 + dirLength >= kPathBufferChars) {
        // Too long for the local buffer: the whole value and the addition in the pool.
        const size_t chars = size_t(n) + dirLength + 2;
        path = static_cast<WCHAR*>(PoolAlloc(pool, chars * sizeof(WCHAR)));
        if (!path) return;
        n = GetEnvironmentVariableW(kName, path, DWORD(chars));
        // PATH grew between the two reads; it is left unchanged.
        if (n >= chars) {
            PoolFree(pool, path);
            return;
        }
    }
    // Zero means PATH is unset or empty, and the buffer may hold no terminator.
    if (n == 0) path[0] = 0;
    if (!Contains(path, dir, dirLength)) {
        WCHAR* end = path + n;
        if (n) *end++ = TEXT(';');
        for (size_t i = 0; i < dirLength; ++i) end[i] = dir[i];
        end[dirLength] = 0;
        SetEnvironmentVariableW(kName, path);
    }
    if (path != local) PoolFree(pool, path);
}

}  // namespace

BOOL GetSpoolLibraryPath(MemoryPool* pool, HANDLE printer, const WCHAR* spoolLibraryFile, WCHAR* buffer,
                         size_t bufferChars, BOOL withFile) {
    if (!buffer || bufferChars == 0) return FALSE;
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    // The sizing call fails by design and only reports the bytes needed; less than the structure
    // means there is no driver data.
    if (needed < sizeof(DRIVER_INFO_2W)) return FALSE;
    auto* info = static_cast<DRIVER_INFO_2W*>(PoolAlloc(pool, needed));
    if (!info) return FALSE;
    BOOL ok = FALSE;
    if (GetPrinterDriverW(printer, nullptr, 2, reinterpret_cast<BYTE*>(info), needed, &needed) && info->pDriverPath) {
        const WCHAR* driverPath = info->pDriverPath;
        const size_t length = core::WideLength(driverPath);
        // Walk back to the last backslash: "C:\d\x.dll" (10 characters) stops at 5, then drops the
        // backslash to give 4, "C:\d". With no backslash this reaches 0 and the call fails.
        size_t dirLength = length;
        while (dirLength > 0 && driverPath[dirLength - 1] != TEXT('\\')) --dirLength;
        if (dirLength > 0) --dirLength;  // without the backslash
        const size_t fileLength = spoolLibraryFile ? core::WideLength(spoolLibraryFile) : 0;
        const size_t total = dirLength + (withFile ? 1 + fileLength : 0);
        // Strict less-than leaves room for the closing zero at buffer[total].
        if (length <= kMaxDriverPathChars && dirLength > 0 && total < bufferChars && (!withFile || fileLength > 0)) {
            for (size_t i = 0; i < dirLength; ++i) buffer[i] = driverPath[i];
            buffer[dirLength] = 0;
            // AddToPath receives the bare, zero-terminated directory before the file name is
            // appended.
            AddToPath(pool, buffer, dirLength);
            if (withFile) {
                buffer[dirLength] = TEXT('\\');
                for (size_t i = 0; i < fileLength; ++i) buffer[dirLength + 1 + i] = spoolLibraryFile[i];
                buffer[total] = 0;
            }
            ok = TRUE;
        }
    }
    PoolFree(pool, info);
    return ok;
}

}  // namespace corvel

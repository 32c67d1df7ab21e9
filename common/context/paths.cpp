// Paths, names and file locations.
#include "common/context/paths.h"

#include <cstring>
#include <string>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/library_procs.h"
#include "common/context/printer_data.h"
#include "common/context/registry.h"
#include "common/context/strings.h"
#include "common/model/loading.h"
#include "common/settings/units.h"
#include "platform/win32.h"

namespace core {

namespace {

using Text = std::basic_string<WCHAR>;

// StartsNoCase for paths: a backslash of the prefix matches either separator.
bool StartsPathNoCase(const WCHAR* s, const WCHAR* prefix) {
    // Walks the prefix one character at a time and folds only ASCII lowercase to uppercase on both
    // sides. For example, "..\\" matches "../X" and "..\\x", but never a string that ends before
    // the prefix does.
    for (; *prefix; ++s, ++prefix) {
        WCHAR a = *s, b = *prefix;
        // A backslash in the prefix accepts either separator in s. It also skips the end-of-string
        // test below, which is sound because IsPathSeparator is 0 for the terminator.
        if (b == TEXT('\\') && IsPathSeparator(a)) continue;
        if (a >= TEXT('a') && a <= TEXT('z')) a = WCHAR(a - 32);
        if (b >= TEXT('a') && b <= TEXT('z')) b = WCHAR(b - 32);
        if (!*s || a != b) return false;
    }
    return true;
}

// Empty on failure. Callers test emptiness or size rather than a return code.
Text SystemDir() {
    WCHAR b[MAX_PATH + 1] = {};
    UINT n = GetSystemDirectoryW(b, MAX_PATH);
    // A count of MAX_PATH or more means the system directory did not fit in the buffer, so that
    // case is treated like a failure.
    return (n && n < MAX_PATH) ? Text(b, n) : Text();
}

Text WindowsDir() {
    WCHAR b[MAX_PATH + 1] = {};
    UINT n = GetWindowsDirectoryW(b, MAX_PATH);
    return (n && n < MAX_PATH) ? Text(b, n) : Text();
}

// Finds the data directory in this order. A remote printer takes its client work-folder value
// first. Otherwise the answer kept in the printer's open scope is used, then the driver's registry
// value. Last comes the root of the system drive plus "_vdlx".
Text DataDirOf(HANDLE printer, bool remote) {
    WCHAR b[MAX_PATH + 1] = {};
    // The remote answer returns at once and is never written into the scope, so each call for a
    // remote printer asks again.
    if (remote && GetWorkFolderPath(printer, TEXT("_VDLXDirectoryClient"), b, MAX_PATH) == 1) return Text(b);
    // Worked out once in a context build (environment.h).
    OpenScopeAnswers* scope = OpenScopeOf(printer);
    if (scope && scope->dataFolderKnown) return Text(scope->dataFolder);
    // Cleared because the remote query may have left text in b before it failed, and the registry
    // read below must start from an empty buffer.
    std::memset(b, 0, sizeof b);
    Text dir;
    if (ReadDriverRegistryText(TEXT("_VDLXDirectory"), reinterpret_cast<BYTE*>(b), MAX_PATH * sizeof(WCHAR)) && b[0]) {
        dir = b;
    } else {
        Text sys = SystemDir();
        // The first three characters of the system directory are its drive root. For example,
        // "C:\Windows\System32" gives "C:\_vdlx".
        if (sys.size() >= 3) dir = sys.substr(0, 3) + TEXT("_vdlx");
    }
    // Only a directory that fits the scope's field is kept. Once kept, later calls for the same
    // printer skip the registry read.
    if (scope && dir.size() <= MAX_PATH) {
        scope->dataFolder[dir.copy(scope->dataFolder, MAX_PATH)] = 0;
        scope->dataFolderKnown = true;
    }
    return dir;
}

// The directory of the printer's driver from its driver record; empty when
// the record or its driver path cannot be read.
Text DriverDirFromRecord(HANDLE printer) {
    // Level 3 driver info. The block must be freed by FreeMemory on every path.
    BYTE* block = GetPrinterDriverInfo(printer, 3);
    Text dir;
    if (block) {
        const WCHAR* p = reinterpret_cast<const DRIVER_INFO_3W*>(block)->pDriverPath;
        if (p) {
            Text path(p);
            size_t cut = path.rfind(TEXT('\\'));
            // The result keeps the trailing backslash, so callers append a bare file name. For
            // example, "C:\d\x.dll" gives "C:\d\".
            if (cut != Text::npos) dir = path.substr(0, cut + 1);
        }
        FreeMemory(block);
    }
    return dir;
}

// Ends in a backslash, like a directory taken from the record, so both forms join to a name the
// same way.
Text FallbackDriverDir() { return SystemDir() + TEXT("\\spool\\drivers\\w32x86\\2\\"); }

Text DriverDirOf(HANDLE printer) {
    Text dir = DriverDirFromRecord(printer);
    return dir.empty() ? FallbackDriverDir() : dir;
}

// The last part of dir (trailing separators left out), as dir spells it,
// when it is the folder FormatDriverFolderName makes of the driver's name;
// else empty.
Text OwnDriverFolder(const Text& dir, const WCHAR* driver) {
    // Trailing separators are trimmed first, so "C:\d\Name\" and "C:\d\Name" give the same last
    // part.
    size_t end = dir.size();
    while (end > 0 && IsPathSeparator(dir[end - 1])) --end;
    size_t start = end;
    while (start > 0 && !IsPathSeparator(dir[start - 1])) --start;
    WCHAR folder[MAX_PATH + 1] = {};
    // A dir with no separator before its last part (start 0) or with nothing in it is refused. So
    // is a driver name that cannot be formatted.
    if (start == 0 || start == end || !driver || !FormatDriverFolderName(folder, MAX_PATH, driver)) return Text();
    const Text last = dir.substr(start, end - start);
    // Case-insensitive match against the escaped driver name. The spelling returned is the
    // directory's own.
    return lstrcmpiW(last.c_str(), folder) == 0 ? last : Text();
}

// dir, and below it the driver's data folder when it has one.
Text InDriverDataFolder(const Text& dir, PrinterContext* ctx) {
    WCHAR folder[MAX_PATH + 1] = {};
    // No separator is added after dir, so callers pass a dir without a trailing one. Without a
    // data folder, dir comes back unchanged.
    return GetDriverDataFolder(folder, MAX_PATH, ctx) ? dir + TEXT("\\") + folder : dir;
}

bool PerUserDataPaths(PrinterContext* ctx) {
    // Per-user paths apply only on a terminal server, and only when the context's owner does not
    // carry the shared-data-paths flag.
    return IsTerminalServerCached(ctx->printer) && !(ctx->workArea->owner & kOwnerSharedDataPaths);
}

// Copies at most capacity-1 characters and always terminates, so an over-long text is cut, not
// refused.
void CopyField(WCHAR* field, size_t capacity, const Text& text) { field[text.copy(field, capacity - 1)] = 0; }

}  // namespace

DWORD GetSystemDir(WCHAR* buffer, DWORD size, PrinterContext*) { return GetSystemDirectoryW(buffer, size); }

DWORD GetDataDir(WCHAR* buffer, DWORD size, PrinterContext* ctx) {
    // Before Windows 2000 the system directory serves as the data directory.
    if (IsWindows2000OrLater()) return GetDataDirOfContext(buffer, size, ctx);
    return PutText(buffer, size, SystemDir());
}

DWORD GetDataDirOfPrinterOrSystem(WCHAR* buffer, DWORD size, HANDLE printer) {
    if (IsWindows2000OrLater()) return GetDataDirOfPrinter(buffer, size, printer);
    return PutText(buffer, size, SystemDir());
}

DWORD GetDataDirOfContext(WCHAR* buffer, DWORD size, PrinterContext* ctx) {
    if (!ctx) return 0;
    return PutText(buffer, size, DataDirOf(ctx->printer, IsRemotePrinter(ctx)));
}

DWORD GetDataDirOfPrinter(WCHAR* buffer, DWORD size, HANDLE printer) {
    return PutText(buffer, size, DataDirOf(printer, IsPrinterConnection(printer)));
}

DWORD GetDataDirOfPrinterAs(WCHAR* buffer, DWORD size, HANDLE printer, int connection) {
    return PutText(buffer, size, DataDirOf(printer, connection != 0));
}

DWORD GetUserDataDir(WCHAR* buffer, DWORD size, PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    const WCHAR* ini = ctx->workArea->dataIniPath;
    if (ini[0] && ini[1] == TEXT(':')) {
        Text path(ini);
        size_t cut = path.rfind(TEXT('\\'));
        return PutText(buffer, size, cut == Text::npos ? path : path.substr(0, cut));
    }
    return GetUserDataDirOfPrinter(buffer, size, ctx->printer);
}

DWORD GetUserDataDirOfPrinter(WCHAR* buffer, DWORD size, HANDLE printer) {
    WCHAR profile[MAX_PATH + 1] = {};
    // A profile that cannot be found, or comes back empty, yields 0 and leaves buffer untouched.
    if (!GetUserProfileDir(profile, MAX_PATH, printer) || !profile[0]) return 0;
    return PutText(buffer, size, Text(profile) + TEXT("\\_vdlx"));
}

int GetUserProfileDir(WCHAR* buffer, DWORD size, HANDLE printer) { return GetUserProfileDirEx(buffer, size, printer, 0); }

int GetUserProfileDirEx(WCHAR* buffer, DWORD size, HANDLE printer, int noFallback) {
    using ProfileFn = BOOL (*)(HANDLE, LPWSTR, LPDWORD);
    int ok = 0;
    HMODULE lib = LoadLibraryW(TEXT("UserEnv.dll"));
    HANDLE token = nullptr;
    if (lib) {
        // The thread token is tried first so an impersonating thread gets its client's profile.
        // The process token is used only when the thread has no token at all.
        if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
            token = nullptr;
            if (GetLastError() == ERROR_NO_TOKEN && !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
                token = nullptr;
        }
        auto fn = core::LibraryProc<ProfileFn>(lib, "GetUserProfileDirectoryW");
        DWORD n = size;
        // The entry point is looked up at run time. A missing library, procedure or token leaves
        // ok at 0.
        if (fn && token && fn(token, buffer, &n)) ok = 1;
    }
    // The fallback reports success even when the data directory itself could not be written into
    // buffer.
    if (!ok && !noFallback) {
        GetDataDirOfPrinter(buffer, size, printer);  // the data directory stands in
        ok = 1;
    }
    if (token) CloseHandle(token);
    if (lib) FreeLibrary(lib);
    return ok;
}

const WCHAR* GetDriverDirectory(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return nullptr;
    ContextWorkArea* w = ctx->workArea;
    // The driver record is read once per context; a record that could not be
    // read is asked again on the next call rather than kept as the fallback.
    // The buffer is rewritten on every call, since file paths are built in it.
    if (!w->driverDirectoryRead[0]) {
        // A record that cannot be read puts the fallback in the output buffer but leaves
        // driverDirectoryRead empty, so the next call reads the record again.
        Text dir = DriverDirFromRecord(ctx->printer);
        if (dir.empty()) {
            CopyField(w->driverDirectory, 260, FallbackDriverDir());
            return w->driverDirectory;
        }
        CopyField(w->driverDirectoryRead, 260, dir);
    }
    // Restores the output buffer from the kept copy. Other functions build full file paths in
    // driverDirectory, so its earlier content cannot be trusted.
    std::memcpy(w->driverDirectory, w->driverDirectoryRead, sizeof w->driverDirectory);
    return w->driverDirectory;
}

WCHAR* GetDriverDirectoryOfPrinter(HANDLE printer, WCHAR* buffer) {
    if (!buffer) return buffer;
    CopyField(buffer, MAX_PATH, DriverDirOf(printer));
    return buffer;
}

void BuildDataDirPath(WCHAR* buffer, DWORD size, const WCHAR* name, PrinterContext* ctx) {
    if (!buffer || !name || !size) return;
    WCHAR dir[MAX_PATH + 1] = {};
    // On failure buffer is made empty, so callers test buffer[0].
    if (!GetDataDir(dir, MAX_PATH, ctx)) {
        buffer[0] = 0;
        return;
    }
    PutText(buffer, size, Text(dir) + TEXT("\\") + name);
}

DWORD FormatDriverFolderName(WCHAR* buffer, DWORD size, const WCHAR* driver) {
    if (!buffer || !size) return 0;
    buffer[0] = 0;
    if (!driver) return 0;
    static const WCHAR kHex[] = TEXT("0123456789ABCDEF");
    static const WCHAR kRefused[] = TEXT("\\/:*?\"<>|%");
    Text folder;
    for (const WCHAR* p = driver; *p; ++p) {
        const WCHAR c = *p;
        // Control characters and a final '.' or ' ' are escaped, as is any character in kRefused
        // below.
        bool escape = c < 0x20 || (p[1] == 0 && (c == TEXT('.') || c == TEXT(' ')));
        for (const WCHAR* r = kRefused; *r && !escape; ++r) escape = c == *r;
        if (escape) {
            folder += TEXT('%');
            // Two hex digits of the low byte follow '%'. For example, "A/B." becomes "A%2FB%2E".
            folder += kHex[(c >> 4) & 0xF];
            folder += kHex[c & 0xF];
        } else {
            folder += c;
        }
    }
    return PutText(buffer, size, folder);
}

DWORD GetDriverDataFolder(WCHAR* buffer, DWORD size, PrinterContext* ctx) {
    if (!buffer || !size) return 0;
    buffer[0] = 0;
    if (!ctx || !ctx->workArea) return 0;
    const WCHAR* dir = GetDriverDirectory(ctx);
    // The folder exists only when the driver directory's last part is the escaped driver name.
    // Otherwise the result is empty and PutText gives 0.
    const Text folder = OwnDriverFolder(dir ? Text(dir) : Text(), GetDriverName(ctx));
    return PutText(buffer, size, folder);
}

DWORD GetDriverDataFolderOfPrinter(WCHAR* buffer, DWORD size, HANDLE printer) {
    if (!buffer || !size) return 0;
    buffer[0] = 0;
    BYTE* block = GetPrinterDriverInfo(printer, 3);
    if (!block) return 0;
    const DRIVER_INFO_3W* info = reinterpret_cast<const DRIVER_INFO_3W*>(block);
    Text dir;
    if (info->pDriverPath) {
        const Text path(info->pDriverPath);
        const size_t cut = path.rfind(TEXT('\\'));
        // The path is cut before the backslash here. OwnDriverFolder trims trailing separators
        // anyway, so both forms compare alike.
        if (cut != Text::npos) dir = path.substr(0, cut);
    }
    // The record's own driver name is used, not the context's cached one. The block is freed only
    // after the comparison because pName points into it.
    const Text folder = OwnDriverFolder(dir, info->pName);
    FreeMemory(block);
    return PutText(buffer, size, folder);
}

void BuildDriverDataPath(WCHAR* buffer, DWORD size, const WCHAR* name, PrinterContext* ctx) {
    if (!buffer || !name || !size) return;
    WCHAR dir[MAX_PATH + 1] = {};
    if (!GetDataDir(dir, MAX_PATH, ctx)) {
        buffer[0] = 0;
        return;
    }
    PutText(buffer, size, InDriverDataFolder(dir, ctx) + TEXT("\\") + name);
}

int EnsureDriverDataFolder(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR folder[MAX_PATH + 1] = {};
    // With no driver data folder there is nothing to create, so the answer is success.
    if (!GetDriverDataFolder(folder, MAX_PATH, ctx)) return 1;
    int ok = 1;
    WCHAR dir[MAX_PATH + 1] = {};
    for (int user = 0; user < 2; ++user) {
        dir[0] = 0;
        // Pass 0 covers the shared data directory. Pass 1 covers the per-user one, and only under
        // per-user paths. A directory that cannot be found just skips its pass.
        const DWORD n = user ? (PerUserDataPaths(ctx) ? GetUserDataDir(dir, MAX_PATH, ctx) : 0) : GetDataDir(dir, MAX_PATH, ctx);
        if (!n) continue;
        const Text path = Text(dir) + TEXT("\\") + folder;
        if (path.size() >= MAX_PATH) {
            ok = 0;
            continue;
        }
        // Only one level is created. A failure here, such as an existing folder, is not checked.
        // The attribute test below decides whether a directory now stands there.
        CreateDirectoryW(path.c_str(), nullptr);
        const DWORD a = GetFileAttributesW(path.c_str());
        if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) ok = 0;
    }
    return ok;
}

void BuildWindowsDirPath(WCHAR* buffer, DWORD size, const WCHAR* name) {
    if (!buffer || !name || !size) return;
    Text dir = WindowsDir();
    if (dir.empty()) buffer[0] = 0;
    else PutText(buffer, size, dir + TEXT("\\") + name);
}

void BuildSystemDirPath(WCHAR* buffer, DWORD size, const WCHAR* name) {
    if (!buffer || !name || !size) return;
    Text dir = SystemDir();
    if (dir.empty()) buffer[0] = 0;
    else PutText(buffer, size, dir + TEXT("\\") + name);
}

void BuildDriverDirPath(WCHAR* buffer, DWORD size, const WCHAR* name, HANDLE printer) {
    if (!buffer || !name || !size) return;
    // DriverDirOf ends with a backslash, so name is appended without another one.
    PutText(buffer, size, DriverDirOf(printer) + name);
}

const WCHAR* BuildDriverDirFilePath(PrinterContext* ctx, const WCHAR* name) {
    const WCHAR* dir = GetDriverDirectory(ctx);
    if (!dir || !name) return dir;
    // The result is built in the shared driverDirectory buffer. It stays valid only until the next
    // call that writes there.
    CopyField(ctx->workArea->driverDirectory, 260, Text(dir) + name);
    return ctx->workArea->driverDirectory;
}

void ResolveParentRelativePath(WCHAR* buffer, DWORD size, const WCHAR* path) {
    if (!buffer || !size || !path) return;
    int ups = 0;
    // Each leading "..\" (or "../") is consumed and counted, so that many parts are removed from
    // the system directory.
    while (StartsPathNoCase(path, TEXT("..\\"))) {
        path += 3;
        ++ups;
    }
    Text sys = SystemDir();
    size_t end = sys.size();
    for (int i = 0; i < ups; ++i) {
        // Searches before the current end. With "C:\Windows\System32", one step ends at index 10
        // ("C:\Windows") and a second at index 2 ("C:").
        size_t cut = end ? sys.rfind(TEXT('\\'), end - 1) : Text::npos;
        // A third step finds no backslash before index 2, so the result is emptied rather than
        // going above the drive.
        if (cut == Text::npos || cut < 2) {
            buffer[0] = 0;
            return;
        }
        end = cut;
    }
    PutText(buffer, size, sys.substr(0, end) + TEXT("\\") + path);
}

int ExpandStoredPath(WCHAR* buffer, DWORD size, int mode, PrinterContext* ctx) {
    if (!buffer || !size) return 0;
    // A path that already starts with a drive letter is left as it is and counts as expanded.
    if (buffer[0] && buffer[1] == TEXT(':')) return 1;
    if (WideLength(buffer) >= MAX_PATH) return 0;
    // The stored text is copied because buffer is also the output, and the builders overwrite it
    // while the rest of the path is still being read.
    Text stored(buffer);
    const WCHAR* p = stored.c_str();
    // Mode 1 on Windows 2000 or later maps "%windir%", ".\" and bare names to the driver
    // directory, and "%sysdir%" to the driver data folder. Other cases map them to the Windows and
    // system directories.
    bool driverForm = mode == 1 && IsWindows2000OrLater();
    HANDLE printer = ctx ? ctx->printer : nullptr;
    // Both macros are eight characters long, so rest starts just after them, at its own separator
    // if it has one.
    if (StartsPathNoCase(p, TEXT("%windir%"))) {
        const WCHAR* rest = p + 8;
        if (driverForm) BuildDriverDirPath(buffer, size, rest, printer);
        else BuildWindowsDirPath(buffer, size, rest);
    } else if (StartsPathNoCase(p, TEXT("%sysdir%"))) {
        const WCHAR* rest = p + 8;
        if (driverForm) BuildDriverDataPath(buffer, size, rest, ctx);
        else BuildSystemDirPath(buffer, size, rest);
    } else if (StartsPathNoCase(p, TEXT("..\\"))) {
        ResolveParentRelativePath(buffer, size, p);
    } else if (StartsPathNoCase(p, TEXT(".\\"))) {
        if (driverForm) BuildDriverDirPath(buffer, size, p + 2, printer);
        else BuildSystemDirPath(buffer, size, p + 2);
    } else {
        if (driverForm) BuildDriverDirPath(buffer, size, p, printer);
        else BuildSystemDirPath(buffer, size, p);
    }
    // Success is judged only by whether the builder left a nonempty buffer.
    return buffer[0] != 0;
}

int ExpandFileNameChecked(WCHAR* buffer, DWORD size, PrinterContext* ctx) {
    return ExpandStoredPath(buffer, size, 1, ctx) && HasShortExtension(buffer);
}

int ExpandSystemPathMacros(WCHAR* buffer, DWORD size, PrinterContext*) {
    if (!buffer || !size) return 0;
    if (buffer[0] && buffer[1] == TEXT(':')) return 1;
    if (WideLength(buffer) >= MAX_PATH) return 0;
    Text stored(buffer);
    if (StartsPathNoCase(stored.c_str(), TEXT("%SYSTEMDRIVE%"))) {
        Text rest = stored.substr(13), sys = SystemDir();
        // The drive root takes three characters. So rest plus four, counting the terminator, must
        // fit in size. Otherwise the buffer is emptied.
        if (sys.size() < 3 || rest.size() + 4 > size) buffer[0] = 0;
        else PutText(buffer, size, sys.substr(0, 3) + rest);
        return buffer[0] != 0;
    }
    if (StartsPathNoCase(stored.c_str(), TEXT("%SYSTEMROOT%"))) {
        BuildWindowsDirPath(buffer, size, stored.c_str() + 12);
        return buffer[0] != 0;
    }
    // Any other relative form is left untouched in buffer and reported as 0.
    return 0;
}

int CheckPathAccess(const WCHAR*, PrinterContext*) { return 1; }

int BuildRsrPath(WCHAR* buffer, const WCHAR* path, DWORD size, PrinterContext* ctx) {
    if (!buffer || !path || !size || !ctx || !ctx->workArea) return 0;
    WCHAR dir[MAX_PATH + 1] = {};
    DWORD n = PerUserDataPaths(ctx) ? GetUserDataDir(dir, MAX_PATH, ctx) : 0;
    if (!n) n = GetDataDir(dir, MAX_PATH, ctx);
    if (!n) return 0;
    WCHAR name[MAX_PATH + 1] = {};
    // Only the file name of path is used, with its extension changed to "rsr". For example,
    // "C:\x\m.ppd" becomes "<dir>\<folder>\m.rsr".
    if (!ReplaceExtension(name, FileNamePart(path), TEXT("rsr"), MAX_PATH)) return 0;
    return PutText(buffer, size, InDriverDataFolder(dir, ctx) + TEXT("\\") + name) != 0;
}

int ReplaceExtension(WCHAR* buffer, const WCHAR* path, const WCHAR* extension, DWORD size) {
    if (!buffer || !path || !extension || !path[0] || !size) return 0;
    int extLen = 0;
    const WCHAR* ext = FindExtension(path, &extLen);
    // Keeps everything up to and including the last dot of the file name, then appends the new
    // extension. For example, "m.ppd" with "rsr" gives "m.rsr".
    Text out(path, size_t(ext - path));
    out += extension;
    // Success when PutText wrote text, or when the result was empty in the first place.
    return PutText(buffer, size, out) != 0 || out.empty();
}

int IsPathSeparator(WCHAR c) { return c == TEXT('\\') || c == TEXT('/') ? 1 : 0; }

const WCHAR* FileNamePart(const WCHAR* path) {
    if (!path) return nullptr;
    const WCHAR* part = path;
    for (const WCHAR* p = path; *p; ++p)
        if (IsPathSeparator(*p)) part = p + 1;
    return part;
}

int IsPathInside(const WCHAR* path, const WCHAR* dir) {
    if (!path || !dir) return 0;
    size_t n = WideLength(dir);
    while (n > 0 && IsPathSeparator(dir[n - 1])) --n;
    // The path must hold more than dir plus one separator, with a separator just after dir's
    // length. So dir itself, or "C:\dir" against "C:\dirx", never counts as inside.
    if (n == 0 || WideLength(path) <= n + 1 || !IsPathSeparator(path[n])) return 0;
    for (size_t i = 0; i < n; ++i) {
        WCHAR a = path[i], b = dir[i];
        if (IsPathSeparator(a) && IsPathSeparator(b)) continue;
        if (a >= TEXT('A') && a <= TEXT('Z')) a = WCHAR(a + 32);
        if (b >= TEXT('A') && b <= TEXT('Z')) b = WCHAR(b + 32);
        if (a != b) {
            // Beyond ASCII the platform's case rules decide.
            const WCHAR x[2] = {path[i], 0}, y[2] = {dir[i], 0};
            // When the ASCII-folded characters differ, they can only still match if both are
            // non-ASCII and the platform's case-insensitive comparison calls them equal.
            if (a < 0x80 || b < 0x80 || lstrcmpiW(x, y) != 0) return 0;
        }
    }
    // Every part below dir is a plain name.
    const WCHAR* part = path + n + 1;
    for (;;) {
        size_t len = 0;
        while (part[len] && !IsPathSeparator(part[len])) {
            if (part[len] == TEXT(':')) return 0;
            ++len;
        }
        // An empty part, from a doubled or trailing separator, fails the test.
        if (len == 0) return 0;
        // A part that is "." or ".." fails, so a path cannot climb back out of dir.
        if (part[0] == TEXT('.') && (len == 1 || (len == 2 && part[1] == TEXT('.')))) return 0;
        if (!part[len]) return 1;
        part += len + 1;
    }
}

int IsInDriverOrDataDirectory(const WCHAR* path, PrinterContext* ctx) {
    if (!path || !ctx) return 0;
    if (IsPathInside(path, GetDriverDirectory(ctx))) return 1;
    WCHAR dir[MAX_PATH + 1] = {};
    // Tries three roots in order: the driver directory, then the shared data directory, then the
    // user data directory.
    if (GetDataDir(dir, MAX_PATH, ctx) && IsPathInside(path, dir)) return 1;
    dir[0] = 0;
    return GetUserDataDir(dir, MAX_PATH, ctx) && IsPathInside(path, dir) ? 1 : 0;
}

const WCHAR* FindExtension(const WCHAR* path, int* count) {
    const WCHAR* name = FileNamePart(path);
    if (!name) {
        if (count) *count = 0;
        return nullptr;
    }
    const WCHAR* dot = nullptr;
    // Only the file-name part is searched, so a dot in a directory name is never taken for an
    // extension.
    for (const WCHAR* p = name; *p; ++p)
        if (*p == TEXT('.')) dot = p;
    if (!dot) {
        if (count) *count = 0;
        return name;
    }
    if (count) *count = int(WideLength(dot + 1));
    return dot + 1;
}

const WCHAR* FindBaseName(const WCHAR* path, int* count) {
    const WCHAR* name = FileNamePart(path);
    if (!name || !name[0]) {
        if (count) *count = 0;
        return path;
    }
    // Counts up to the first dot, so "a.b.c" has a base of length 1 while its extension, from
    // FindExtension, is "c".
    int n = 0;
    while (name[n] && name[n] != TEXT('.')) ++n;
    if (count) *count = n;
    return name;
}

int HasShortExtension(const WCHAR* path) {
    int base = 0, ext = 0;
    FindBaseName(path, &base);
    const WCHAR* e = FindExtension(path, &ext);
    // FindExtension returns the file-name start when there is no dot, so that case is given an
    // extension length of 0.
    if (!e || e == FileNamePart(path)) ext = 0;  // no dot at all
    // For example, "setup.ini" passes, while "readme.html" (4 characters) and ".ini" (empty base)
    // do not.
    return base != 0 && ext >= 1 && ext <= 3;
}

int IsAbsolutePath(const WCHAR* path) {
    if (!path) return 0;
    // Absolute means a drive letter followed by a separator, or a leading double separator as in a
    // UNC path.
    if (path[0] && path[1] == TEXT(':') && IsPathSeparator(path[2])) return 1;
    return IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
}

int CheckFileExists(const WCHAR* path) {
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(h);
    return 1;
}

int RemoveFile(const WCHAR* path) {
    // Attributes are reset first so a read-only file can be deleted. A failure there returns 0
    // without trying the delete.
    if (!SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL)) return 0;
    return DeleteFileW(path) ? 1 : 0;
}

int CopyFileAsNormal(const WCHAR* source, const WCHAR* target, BOOL failIfExists) {
    // The copy's attributes are set to normal and then to archive. Any failing step makes the
    // result 0.
    return CopyFileW(source, target, failIfExists) && SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL) &&
           SetFileAttributesW(target, FILE_ATTRIBUTE_ARCHIVE);
}

int IsFileUpToDate(const WCHAR* first, const WCHAR* second, int timeMode) {
    auto writeTime = [](const WCHAR* path, uint64_t* t) {
        HANDLE h = CreateFileW(path, 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        FILETIME ft{};
        bool ok = GetFileTime(h, nullptr, nullptr, &ft);
        CloseHandle(h);
        *t = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
        return ok;
    };
    uint64_t a = 0, b = 0;
    if (!writeTime(first, &a) || !writeTime(second, &b)) return 0;
    // Mode 0 asks for equal write times. Mode 1 asks that second be no older than first. Any other
    // mode, or a file that cannot be opened, gives 0.
    if (timeMode == 0) return a == b;
    if (timeMode == 1) return b >= a;
    return 0;
}

int InstallDriverFile(const WCHAR* name, const WCHAR* sourceName, int copyMode, PrinterContext* ctx) {
    if (!name || !ctx) return 0;
    // The source is looked up in the driver directory and the target in the system directory,
    // under the same name unless sourceName is given.
    Text source = Text(GetDriverDirectory(ctx)) + (sourceName ? sourceName : name);
    WCHAR target[MAX_PATH + 1] = {};
    BuildSystemDirPath(target, MAX_PATH, name);
    if (!target[0]) return 0;
    // Source and target being the same file counts as installed.
    if (lstrcmpiW(source.c_str(), target) == 0) return 1;
    // Copy mode 1 copies only when the target is missing. An existing target counts as success
    // whatever its age.
    if (copyMode == 1) {
        if (!CheckFileExists(source.c_str())) return 0;
        if (CheckFileExists(target)) return 1;
        return CopyFileAsNormal(source.c_str(), target, FALSE);
    }
    // Otherwise the file is copied when the target is missing or older than the source, and an
    // existing target is deleted first.
    if (CheckFileExists(source.c_str()) && !IsFileUpToDate(source.c_str(), target, 1)) {
        if (CheckFileExists(target)) RemoveFile(target);
        return CopyFileAsNormal(source.c_str(), target, FALSE);
    }
    // Also reached when the target is already up to date, so 0 does not by itself mean an error.
    return 0;
}

int SyncDriverFile(const WCHAR* target, const WCHAR* sourceName, int copyMode, PrinterContext* ctx) {
    return SyncDriverFileEx(target, sourceName, copyMode, ctx, 0);
}

int SyncDriverFileEx(const WCHAR* target, const WCHAR* sourceName, int copyMode, PrinterContext* ctx, int timeMode) {
    if (!target || !ctx) return 0;
    // A target without a drive letter is treated as a system-directory name. That route compares
    // times with mode 1 and ignores timeMode.
    if (!(target[0] && target[1] == TEXT(':'))) return InstallDriverFile(target, sourceName, copyMode, ctx);
    // With a full target path, the source name defaults to the target's file name inside the
    // driver directory.
    Text source = Text(GetDriverDirectory(ctx)) + (sourceName ? sourceName : FileNamePart(target));
    if (lstrcmpiW(source.c_str(), target) == 0) return 1;
    if (copyMode == 1) {
        if (!CheckFileExists(source.c_str())) return 0;
        if (CheckFileExists(target)) return 1;
        return CopyFileAsNormal(source.c_str(), target, FALSE);
    }
    if (CheckFileExists(source.c_str()) && !IsFileUpToDate(source.c_str(), target, timeMode)) {
        if (CheckFileExists(target)) RemoveFile(target);
        return CopyFileAsNormal(source.c_str(), target, FALSE);
    }
    return 0;
}

const WCHAR* GetPrinterName(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return nullptr;
    // The name is filled once from level 2 printer info. A failed read leaves it empty, and the
    // next call asks again.
    if (!ctx->workArea->printerName[0]) {
        BYTE* block = GetPrinterInfo(ctx->printer, 2);
        if (block) {
            CachePrinterInfo(reinterpret_cast<const PRINTER_INFO_2W*>(block), ctx);
            FreeMemory(block);
        }
    }
    return ctx->workArea->printerName;
}

const WCHAR* GetDriverName(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return nullptr;
    ContextWorkArea* w = ctx->workArea;
    if (!w->driverName[0]) {
        BYTE* block = GetPrinterInfo(ctx->printer, 2);
        if (block) {
            CachePrinterInfo(reinterpret_cast<const PRINTER_INFO_2W*>(block), ctx);
            FreeMemory(block);
        }
    }
    // A driver name that could not be found falls back to the stored default text, or to "US", cut
    // to 32 characters.
    if (!w->driverName[0]) {
        const WCHAR* fallback = DefaultText(ctx, kDefFallbackDriverName);
        CopyField(w->driverName, 32, fallback ? fallback : TEXT("US"));
    }
    return w->driverName;
}

const WCHAR* GetLanguageSection(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return nullptr;
    // Rewritten on every call, so a later language change is picked up.
    CopyField(ctx->workArea->languageSection, 32, GetLanguageCode(ctx));
    return ctx->workArea->languageSection;
}

void SetLanguageSectionFromHelpFile(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return;
    ContextWorkArea* w = ctx->workArea;
    const WCHAR* code = TEXT("us");
    // The work area's defaultSectionKey field is used as scratch for the help-file name, so
    // whatever it held before is overwritten. Without a help file the code stays "us".
    if (GetHelpFileName(reinterpret_cast<BYTE*>(w->defaultSectionKey), 1025, ctx))
        code = LanguageCodeOfFileName(w->defaultSectionKey);
    CopyField(w->languageSection, 32, code);
}

// The path is built once per context and kept. That is sound because a
// context is short-lived (one call of the print subsystem, kept at most
// kContextCacheLifetimeMs in the context cache) and what the path is made of
// does not change under it: the data directory comes from the driver's
// registry key and the printer's client-folder value, which only an installer
// or an administrator sets, and the per-user choice from the terminal-server
// answer (kept per process) and the context's owner, fixed when it is built.
// The one input a context can change itself is its data-ini name (the
// driver-defaults slot): the name the path was built from is kept with it,
// and another name builds the path anew. A path that could not be built is
// looked for again on the next call.
const WCHAR* GetDataIniPath(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return nullptr;
    ContextWorkArea* w = ctx->workArea;
    const WCHAR* name = DefaultText(ctx, kDefDataIniName);
    if (!name) return w->dataIniPath;
    // The pointers are compared, not the text. A default slot that now points at another string
    // rebuilds the path even when the text is the same.
    if (w->dataIniPathName == name) return w->dataIniPath;
    // A name with a drive letter is used as the full path.
    if (name[0] && name[1] == TEXT(':')) {
        CopyField(w->dataIniPath, 260, name);
        w->dataIniPathName = name;
        return w->dataIniPath;
    }
    WCHAR dir[MAX_PATH + 1] = {};
    DWORD n = PerUserDataPaths(ctx) ? GetUserDataDir(dir, MAX_PATH, ctx) : 0;
    if (!n) n = GetDataDir(dir, MAX_PATH, ctx);
    if (n) {
        Text path = Text(dir) + TEXT("\\") + name;
        // A path of 260 or more characters leaves both the path and its kept name unchanged, so
        // the next call tries again.
        if (path.size() < 260) {
            CopyField(w->dataIniPath, 260, path);
            w->dataIniPathName = name;
        }
    }
    return w->dataIniPath;
}

int GetDataIniPathOfPrinter(WCHAR* buffer, int mode, HANDLE printer) {
    if (!buffer) return 0;
    WCHAR dir[MAX_PATH + 1] = {};
    // Mode 1 uses the profile-based user data directory. Any other mode uses the printer's data
    // directory, or the system directory before Windows 2000.
    DWORD n = mode == 1 ? GetUserDataDirOfPrinter(dir, MAX_PATH, printer)
                        : GetDataDirOfPrinterOrSystem(dir, MAX_PATH, printer);
    if (!n) return 0;
    return PutText(buffer, MAX_PATH, Text(dir) + TEXT("\\") + DefaultText(nullptr, kDefDataIniName)) != 0;
}

const WCHAR* GetDriverIniPath(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return nullptr;
    const WCHAR* name = DefaultText(ctx, kDefDriverIniName);
    if (!name) name = TEXT("");
    // Built again on every call: a drive-letter name stands alone, any other name is appended to
    // the driver directory, which ends with a separator.
    if (name[0] && name[1] == TEXT(':')) CopyField(ctx->workArea->driverIniPath, 261, name);
    else CopyField(ctx->workArea->driverIniPath, 261, Text(GetDriverDirectory(ctx)) + name);
    return ctx->workArea->driverIniPath;
}

const WCHAR* ReadModelsKey(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return nullptr;
    ContextWorkArea* w = ctx->workArea;
    // Reads the "Models" key from the section named after the driver in the driver ini, up to 33
    // characters. An empty answer returns null.
    IniReadString(GetDriverName(ctx), TEXT("Models"), TEXT(""), w->modelsKey, 33, GetDriverIniPath(ctx));
    return w->modelsKey[0] ? w->modelsKey : nullptr;
}

int LocalizeResourceLibraryName(const WCHAR* name, const WCHAR* code, WCHAR* buffer, size_t capacity) {
    if (!name || !code || !buffer || !capacity) return 0;
    Text file(name);
    size_t dot = file.rfind(TEXT('.'));
    // The two characters just before the last dot are replaced by the first two of code. For
    // example, "resUS.dll" with "JP" becomes "resJP.dll". A shorter name or code leaves the name
    // as it is.
    if (dot != Text::npos && dot >= 2 && code[0] && code[1]) {
        file[dot - 2] = code[0];
        file[dot - 1] = code[1];
    }
    if (file.size() >= capacity) return 0;
    CopyField(buffer, capacity, file);
    return 1;
}

const WCHAR* GetLocalizedResourcePath(PrinterContext* ctx) {
    const WCHAR* dir = GetDriverDirectory(ctx);
    const WCHAR* name = GetUIResDLLName(ctx);
    WCHAR file[MAX_PATH] = {};
    // When the name cannot be localized or does not fit, the bare driver directory is returned.
    if (!dir || !LocalizeResourceLibraryName(name, GetLanguageCode(ctx), file, MAX_PATH)) return dir;
    // Built in the shared driverDirectory buffer, like the other driver-directory file paths.
    CopyField(ctx->workArea->driverDirectory, 260, Text(dir) + file);
    return ctx->workArea->driverDirectory;
}

int IsJapaneseResource(PrinterContext* ctx) {
    const WCHAR* p = GetLocalizedResourcePath(ctx);
    size_t n = WideLength(p);
    if (n < 6) return 0;
    // This reads the two characters before a four-character ending such as ".dll". For example, in
    // "resJP.dll" they are the 'J' and 'P' that LocalizeResourceLibraryName wrote.
    WCHAR a = p[n - 6], b = p[n - 5];
    return (a == TEXT('J') || a == TEXT('j')) && (b == TEXT('P') || b == TEXT('p'));
}

}  // namespace core

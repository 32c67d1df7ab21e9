// File and folder operations of the installation (see install_files.h).
#include "ui64/install/install_files.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/library_procs.h"
#include "common/context/paths.h"
#include "common/devcomm/bidi_files.h"
#include "platform/win32.h"
#include "common/context/strings.h"

namespace ui {

namespace {

using Text = std::basic_string<WCHAR>;

// Paths built by joining strings are skipped once they reach this length, so every path passed to
// the file functions fits a MAX_PATH buffer with its terminator.
constexpr DWORD kPathChars = MAX_PATH;
// A section copied between files: at most this many characters.
constexpr DWORD kSectionCopyChars = 30720;

// Only the second character is tested, so "C:" and "x:\anything" count, while a null or empty
// path, a UNC path or a bare name does not.
bool HasDriveLetter(const WCHAR* path) { return path && path[0] && path[1] == TEXT(':'); }

// True only for exactly "." or ".."; names such as ".ini" or "..x" are real entries and are
// handled.
bool IsDotEntry(const WCHAR* name) {
    return name[0] == TEXT('.') && (!name[1] || (name[1] == TEXT('.') && !name[2]));
}

// Calls fn(path) for every file (not folder) directly in dir.
template <class Fn>
void ForEachFileIn(const WCHAR* dir, Fn fn) {
    // The base keeps its trailing backslash so each found name can be appended directly; a pattern
    // reaching MAX_PATH lists nothing at all.
    const Text base = Text(dir) + TEXT("\\");
    const Text pattern = base + TEXT("*.*");
    if (pattern.size() >= kPathChars) return;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // Folders are skipped and never entered, so only the files directly in dir are visited.
        if (IsDotEntry(found.cFileName) || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        const Text path = base + found.cFileName;
        if (path.size() < kPathChars) fn(path.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

// The well-known groups of the data directory's access list.
struct KnownSid {
    // The count is the number of sub-authorities used; with a count of 1 the second value is
    // passed but ignored.
    SID_IDENTIFIER_AUTHORITY authority;
    BYTE count;
    DWORD first;
    DWORD second;
};
const KnownSid kSystem = {SECURITY_NT_AUTHORITY, 1, SECURITY_LOCAL_SYSTEM_RID, 0};
const KnownSid kAdministrators = {SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS};
const KnownSid kUsers = {SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS};
const KnownSid kCreatorOwner = {SECURITY_CREATOR_SID_AUTHORITY, 1, SECURITY_CREATOR_OWNER_RID, 0};

// One SID, freed with its holder.
struct SidHolder {
    PSID sid = nullptr;
    // A failed allocation leaves sid null, and every user of a holder tests sid before using it.
    explicit SidHolder(const KnownSid& k) {
        SID_IDENTIFIER_AUTHORITY authority = k.authority;
        if (!AllocateAndInitializeSid(&authority, k.count, k.first, k.second, 0, 0, 0, 0, 0, 0, &sid)) sid = nullptr;
    }
    ~SidHolder() {
        if (sid) FreeSid(sid);
    }
    SidHolder(const SidHolder&) = delete;
    SidHolder& operator=(const SidHolder&) = delete;
};

// Rights of users on what they did not create: read and run; on a folder
// also add files and sub-folders.
constexpr DWORD kReadAndExecute = 0x001200A9;
constexpr DWORD kCreateInFolder = 0x00000006;  // FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY
// Given to users instead of kReadAndExecute on the shared files only, so those files stay writable
// for every user.
constexpr DWORD kModify = 0x001301BF;
constexpr BYTE kInheritAll = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

struct AceSpec {
    const KnownSid* who;
    DWORD mask;
    BYTE flags;
};

// The files that every user of the printer writes: they keep write access
// for users when the files of the directory are secured.
constexpr const WCHAR* kSharedWritableFiles[] = {TEXT("Marlit.ini"), TEXT("Brenic.ini"), TEXT("Tolvar.ini")};

// Only the file-name part is compared, case-insensitively, so the check holds wherever the data
// directory lies.
bool IsSharedWritableFile(const WCHAR* path) {
    const WCHAR* name = core::FileNamePart(path);
    for (const WCHAR* shared : kSharedWritableFiles)
        if (lstrcmpiW(name, shared) == 0) return true;
    return false;
}

// Sets a descriptor of the owner (Administrators) or the access list on path.
// 1 when the descriptor could be built.
int ApplySecurity(const WCHAR* path, bool owner, bool isFolder) {
    // The descriptor is absolute and lives on the stack; the SIDs it points to must outlive
    // SetFileSecurityW, which the holders in scope ensure.
    SECURITY_DESCRIPTOR sd;
    if (!InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION)) return 0;
    if (owner) {
        SidHolder admins(kAdministrators);
        if (!admins.sid || !SetSecurityDescriptorOwner(&sd, admins.sid, FALSE)) return 0;
        // The result of SetFileSecurityW is not checked, so 1 means the descriptor was built, not
        // that it was applied.
        SetFileSecurityW(path, OWNER_SECURITY_INFORMATION, &sd);
        return 1;
    }
    const bool shared = !isFolder && IsSharedWritableFile(path);
    // At most five entries are used: three for a file and five for a folder.
    AceSpec specs[6];
    int n = 0;
    const BYTE inherit = isFolder ? kInheritAll : 0;
    specs[n++] = {&kSystem, FILE_ALL_ACCESS, inherit};
    specs[n++] = {&kAdministrators, FILE_ALL_ACCESS, inherit};
    specs[n++] = {&kUsers, shared ? kModify : kReadAndExecute, inherit};
    if (isFolder) {
        // Container inheritance only, so the right to add files and sub-folders reaches
        // sub-folders but never files.
        specs[n++] = {&kUsers, kCreateInFolder, CONTAINER_INHERIT_ACE};
        // Inherit-only: this entry does not apply to the folder itself and becomes full control
        // for the creator of each new object below it.
        specs[n++] = {&kCreatorOwner, FILE_ALL_ACCESS, BYTE(kInheritAll | INHERIT_ONLY_ACE)};
    }
    // All four SIDs are allocated even for a file; an unused failed one does no harm because only
    // SIDs named in specs are checked.
    SidHolder system(kSystem), admins(kAdministrators), users(kUsers), creator(kCreatorOwner);
    auto sidOf = [&](const KnownSid* k) {
        return k == &kSystem ? system.sid : k == &kAdministrators ? admins.sid : k == &kUsers ? users.sid : creator.sid;
    };
    // The ACL size is the header plus, for each entry, the ACE without its SidStart placeholder
    // plus the SID. For SYSTEM (one sub-authority, a 12-byte SID) that is 12 - 4 + 12 = 20 bytes.
    DWORD aclSize = sizeof(ACL);
    for (int i = 0; i < n; ++i) {
        PSID sid = sidOf(specs[i].who);
        if (!sid) return 0;
        aclSize += DWORD(sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid));
    }
    // DWORD storage rounds the size up to a multiple of four and gives the ACL the DWORD alignment
    // it needs.
    std::vector<DWORD> aclMemory((aclSize + 3) / 4, 0);
    PACL acl = reinterpret_cast<PACL>(aclMemory.data());
    if (!InitializeAcl(acl, aclSize, ACL_REVISION)) return 0;
    for (int i = 0; i < n; ++i)
        if (!AddAccessAllowedAceEx(acl, ACL_REVISION, specs[i].flags, specs[i].mask, sidOf(specs[i].who))) return 0;
    // The DACL is present and not defaulted, so SetFileSecurityW replaces the whole access list of
    // the path with these allow entries.
    if (!SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE)) return 0;
    SetFileSecurityW(path, DACL_SECURITY_INFORMATION, &sd);
    return 1;
}

// A missing path is treated as a file. The return value reflects only the path itself; failures on
// the files inside are ignored.
int ApplyToPathAndFiles(const WCHAR* path, int flags, bool owner) {
    if (!path) return 0;
    const DWORD attributes = GetFileAttributesW(path);
    const bool isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!ApplySecurity(path, owner, isFolder)) return 0;
    if (!(flags & kSecurePathOnly) && isFolder)
        ForEachFileIn(path, [&](const WCHAR* file) { ApplySecurity(file, owner, false); });
    return 1;
}

bool IsDirectory(const WCHAR* path) {
    const DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The result of CreateDirectoryW is ignored because an existing directory is fine; only
// IsDirectory decides. Owner and access are then set on the directory alone, so any files already
// in it are left as they are.
bool CreateDataDirectoryAt(const WCHAR* dir) {
    if (!dir || !dir[0]) return false;
    CreateDirectoryW(dir, nullptr);
    if (!IsDirectory(dir)) return false;
    SetFileAttributesW(dir, FILE_ATTRIBUTE_HIDDEN);
    SetAdministratorsOwner(dir, kSecurePathOnly);
    SetDataDirectoryAccess(dir, kSecurePathOnly);
    return true;
}

}  // namespace

// The directory part keeps its trailing backslash, and a pattern without any backslash returns 0.
// The result turns 1 as soon as the attributes of an entry are reset, whether or not DeleteFileW
// then succeeds.
int DeleteFilesByPattern(const WCHAR* pattern) {
    if (!pattern) return 0;
    const Text text(pattern);
    const size_t cut = text.rfind(TEXT('\\'));
    if (cut == Text::npos) return 0;
    const Text dir = text.substr(0, cut + 1);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int any = 0;
    do {
        if (IsDotEntry(found.cFileName)) continue;
        const Text path = dir + found.cFileName;
        if (path.size() >= kPathChars) continue;
        if (SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL)) {
            DeleteFileW(path.c_str());
            any = 1;
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return any;
}

// Only the read-only bit is removed. Archive plus read-only (0x21) becomes 0x20; read-only alone
// becomes FILE_ATTRIBUTE_NORMAL. Returns 1 even for a null or missing path.
int ClearReadOnly(const WCHAR* path) {
    const DWORD a = path ? GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY)) {
        DWORD rest = a & ~DWORD(FILE_ATTRIBUTE_READONLY);
        SetFileAttributesW(path, rest ? rest : FILE_ATTRIBUTE_NORMAL);
    }
    return 1;
}

// Only the last level is created. A file already using the name gives false, because IsDirectory
// must confirm it.
bool EnsureDirectory(const WCHAR* path) {
    if (!path) return false;
    if (CreateDirectoryW(path, nullptr)) return true;
    return GetLastError() == ERROR_ALREADY_EXISTS && IsDirectory(path);
}

// Two paths naming the same file (compared case-insensitively) return 1 without any copy; a
// missing source returns 0 before the mode is considered.
int CopyFileIfNeeded(const WCHAR* target, const WCHAR* source, int mode) {
    if (!HasDriveLetter(target) || !HasDriveLetter(source)) return 0;
    if (lstrcmpiW(target, source) == 0) return 1;
    if (!core::CheckFileExists(source)) return 0;
    if (mode == 1) {
        if (core::CheckFileExists(target)) return 1;
        return core::CopyFileAsNormal(source, target, FALSE);
    }
    // When IsFileUpToDate accepts the target, 0 is returned. Otherwise the target is removed first
    // and the copy result is returned.
    if (core::IsFileUpToDate(source, target, 0)) return 0;
    if (core::CheckFileExists(target)) core::RemoveFile(target);
    return core::CopyFileAsNormal(source, target, FALSE);
}

// OPEN_ALWAYS creates a missing file before the write. The file is opened without sharing, so
// while another handle holds it no time is captured and none is restored.
BOOL WriteIniKeepingFileTime(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file) {
    FILETIME kept{};
    bool haveTime = false;
    HANDLE h = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        haveTime = GetFileTime(h, nullptr, nullptr, &kept) != FALSE;
        CloseHandle(h);
    }
    const BOOL written = core::IniWriteString(section, key, value, file);
    if (haveTime) {
        // Creation and access times are passed as null, so only the last-write time is put back.
        // The write's result is returned whatever happens here.
        h = CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            SetFileTime(h, nullptr, nullptr, &kept);
            CloseHandle(h);
        }
    }
    return written;
}

// The first three characters of the system directory give the drive root. "C:\Windows\system32"
// becomes "C:\" and then "C:\_vdlx". A result shorter than three characters or one filling the
// buffer returns 0.
DWORD GetSystemDriveWorkFolder(WCHAR* buffer, DWORD size) {
    WCHAR system[kPathChars + 1] = {};
    const UINT n = GetSystemDirectoryW(system, kPathChars);
    if (n < 3 || n >= kPathChars) return 0;
    return core::PutText(buffer, size, Text(system, 3) + TEXT("_vdlx"));
}

int RemovePrinterSections(const WCHAR* folder, const WCHAR* name) {
    if (!folder || !folder[0] || !name || !name[0]) return 0;
    const Text printer = name;
    int removed = 0;
    for (const WCHAR* file : kSharedWritableFiles) {
        const Text path = Text(folder) + TEXT("\\") + file;
        if (!core::CheckFileExists(path.c_str())) continue;
        // Read-only is cleared first so that the section write can succeed on a protected file.
        ClearReadOnly(path.c_str());
        // A null key with a null value removes the printer's whole section. The result is 1 when
        // any of the three files reported success.
        if (core::IniWriteString(printer.c_str(), nullptr, nullptr, path.c_str())) removed = 1;
    }
    return removed;
}

int RemovePrinterFromSystemDriveWorkFolder(core::PrinterContext* ctx) {
    const WCHAR* name = ctx ? core::GetPrinterName(ctx) : nullptr;
    if (!name || !name[0]) return 0;
    const Text printer = name;
    WCHAR folder[kPathChars + 1] = {};
    WCHAR current[kPathChars + 1] = {};
    if (!GetSystemDriveWorkFolder(folder, kPathChars)) return 0;
    // The printer's data already lives there: nothing to move away from.
    if (core::GetDataDirOfPrinter(current, kPathChars, ctx->printer) && lstrcmpiW(current, folder) == 0) return 0;
    return RemovePrinterSections(folder, printer.c_str());
}

int CarryIniSection(const WCHAR* file, const WCHAR* from, const WCHAR* to, bool move) {
    if (!file || !from || !to || !from[0] || !to[0] || !core::CheckFileExists(file)) return 0;
    if (lstrcmpiW(from, to) == 0) return 0;
    std::vector<WCHAR> text(kSectionCopyChars + 2, 0);
    // The buffer holds two characters more than requested, all zero, so the nul-separated list
    // always ends in a double nul.
    const DWORD n = core::IniReadSection(from, text.data(), kSectionCopyChars, file);
    // A count at or past the limit minus two means the section was cut off, so a partial section
    // is never carried.
    if (n == 0 || n >= kSectionCopyChars - 2) return 0;
    int carried = 0;
    // Entries come as "key=value" strings one after another; an entry with no '=' or an empty key
    // is skipped.
    for (const WCHAR* entry = text.data(); *entry; entry += lstrlenW(entry) + 1) {
        const Text line = entry;
        const size_t eq = line.find(TEXT('='));
        if (eq == 0 || eq == Text::npos) continue;
        const Text key = line.substr(0, eq);
        WCHAR probe[4] = {};
        // Reading with the default "*" tells an absent key from a present one; three characters
        // are enough to see whether the value read differs from "*".
        if (core::IniReadString(to, key.c_str(), TEXT("*"), probe, 3, file) && lstrcmpW(probe, TEXT("*")) != 0)
            continue;  // the new name's own value stays
        if (core::IniWriteString(to, key.c_str(), line.c_str() + eq + 1, file)) carried = 1;
    }
    // The old section is deleted once it has been read, even when no key was carried.
    if (move) core::IniWriteString(from, nullptr, nullptr, file);
    return carried;
}

bool CopyIniSection(const WCHAR* fromFile, const WCHAR* fromSection, const WCHAR* toFile, const WCHAR* toSection) {
    if (!fromFile || !fromSection || !toFile || !toSection || !core::CheckFileExists(fromFile)) return false;
    std::vector<WCHAR> text(kSectionCopyChars + 2, 0);
    const DWORD n = core::IniReadSection(fromSection, text.data(), kSectionCopyChars, fromFile);
    if (n == 0 || n >= kSectionCopyChars - 2) return false;
    // An empty mapped section name gives false. Otherwise WritePrivateProfileSectionW replaces the
    // target section's keys with the copied list.
    const Text to = core::ProfileSectionName(toSection, toFile);
    return !to.empty() && WritePrivateProfileSectionW(to.c_str(), text.data(), toFile) != FALSE;
}

// The traversal is depth-first: each sub-directory is emptied before RemoveDirectoryW is called on
// it. Entries whose path would reach MAX_PATH are left in place, and the result of each delete is
// ignored.
bool DeleteTreeContents(const WCHAR* directory) {
    if (!directory) return false;
    const Text base = Text(directory) + TEXT("\\");
    const Text pattern = base + TEXT("*.*");
    if (pattern.size() >= kPathChars) return false;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        if (IsDotEntry(found.cFileName)) continue;
        const Text path = base + found.cFileName;
        if (path.size() >= kPathChars) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteTreeContents(path.c_str());
            RemoveDirectoryW(path.c_str());
        } else {
            DeleteFileW(path.c_str());
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return true;
}

int GetLocalLowFolder(WCHAR* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    // FOLDERID_LocalAppDataLow {A520A1A4-1780-4FF6-BD18-167343C5AF16}.
    static const KNOWNFOLDERID kLocalLow = {0xA520A1A4, 0x1780, 0x4FF6, {0xBD, 0x18, 0x16, 0x73, 0x43, 0xC5, 0xAF, 0x16}};
    using KnownFolderFn = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, LPWSTR*);
    using MemFreeFn = void(WINAPI*)(LPVOID);
    int ok = 0;
    // Both libraries are loaded at run time and are freed only after the returned path has been
    // released with CoTaskMemFree from ole32.
    HMODULE shell = LoadLibraryW(TEXT("shell32.dll"));
    HMODULE ole = LoadLibraryW(TEXT("ole32.dll"));
    if (shell && ole) {
        auto known = core::LibraryProc<KnownFolderFn>(shell, "SHGetKnownFolderPath");
        auto release = core::LibraryProc<MemFreeFn>(ole, "CoTaskMemFree");
        LPWSTR path = nullptr;
        if (known && release && known(kLocalLow, 0, nullptr, &path) == S_OK && path) {
            // The strict test leaves room for the terminator; a path that does not fit returns 0
            // and the buffer is left untouched.
            if (DWORD(lstrlenW(path)) < size) {
                lstrcpynW(buffer, path, int(size));
                ok = 1;
            }
            release(path);
        }
    }
    if (ole) FreeLibrary(ole);
    if (shell) FreeLibrary(shell);
    return ok;
}


bool CreateDataDirectory(core::PrinterContext* ctx) {
    return ctx && CreateDataDirectoryOfPrinter(ctx->printer);
}

bool CreateDataDirectoryOfPrinter(HANDLE printer) {
    WCHAR dir[kPathChars + 1] = {};
    if (!core::GetDataDirOfPrinter(dir, kPathChars, printer)) return false;
    return CreateDataDirectoryAt(dir);
}

int SecureDataDirectory(core::PrinterContext* ctx) {
    if (!ctx) return 0;
    WCHAR dir[kPathChars + 1] = {};
    if (!core::GetDataDirOfPrinter(dir, kPathChars, ctx->printer)) return 0;
    // Before Windows 2000 the data directory is the system directory: only
    // the bidirectional-settings file is secured there.
    if (!core::IsWindows2000OrLater()) return EnsureBidiSettingsFile(ctx);
    // The owner is set before the access list. With flags 0, both reach the directory and every
    // file directly in it; the result comes from the access-list step.
    SetAdministratorsOwner(dir, 0);
    return SetDataDirectoryAccess(dir, 0);
}

int EnsureBidiSettingsFile(core::PrinterContext* ctx) {
    WCHAR path[MAX_PATH + 1] = {};
    if (!ctx || !core::GetBidiFilePath(path, MAX_PATH, ctx)) return 0;
    // CREATE_NEW fails for an existing file, so a file that is already there keeps its content;
    // only a new file gets CR LF.
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        static const char kFirstLine[] = "\r\n";
        DWORD written = 0;
        const BOOL ok = WriteFile(h, kFirstLine, 2, &written, nullptr);
        CloseHandle(h);
        // A new file whose write failed is deleted, so no empty file is left behind to be mistaken
        // for a ready one.
        if (!ok || written != 2) {
            DeleteFileW(path);
            return 0;
        }
    }
    if (!core::CheckFileExists(path)) return 0;
    // The file is secured as a file; since Brenic.ini is one of the shared names, users get modify
    // rights on it.
    SetDataDirectoryAccess(path, kSecurePathOnly);
    return 1;
}

int SetAdministratorsOwner(const WCHAR* path, int flags) { return ApplyToPathAndFiles(path, flags, true); }

int SetDataDirectoryAccess(const WCHAR* path, int flags) { return ApplyToPathAndFiles(path, flags, false); }

int SyncDriverFileForInstall(const WCHAR* target, const WCHAR* sourceName, int copyMode, core::PrinterContext* ctx,
                             int timeMode) {
    return core::SyncDriverFileEx(target, sourceName, copyMode, ctx, timeMode);
}

}  // namespace ui

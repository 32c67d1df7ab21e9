// Files by name: attributes, delete, copy and move.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_internal.h"

namespace {

// Sets the thread's last error to ERR and returns FALSE, so each failing path in these entry
// points can end in a single return statement.
BOOL Fail(DWORD err) {
    vx::SetError(err);
    return FALSE;
}

// Copies the contents, permission bits and last-write time of SRC (an
// existing regular file) to DST, creating or replacing DST. The copy is
// written beside DST and renamed over it, so a reader of the old DST never
// sees it cut short. The caller has already decided that DST may be written.
bool CopyContents(const std::string& src, const struct stat& srcSt, const std::string& dst, DWORD& err) {
    // On success IN holds an open descriptor for SRC, and it is closed only at the end of this
    // function.
    int in;
    struct stat opened;
    if (!vx::OpenRegularFile(src, in, opened)) {
        // EACCES is mapped here explicitly; every other errno goes through the general ErrnoToWin
        // table.
        err = errno == EACCES ? ERROR_ACCESS_DENIED : vx::ErrnoToWin(errno);
        return false;
    }
    bool ok = vx::AtomicReplace(
        dst,
        [&](int out) {
            // If the byte copy fails, the callback returns false, and AtomicReplace reports that
            // failure.
            if (!vx::CopyDescriptor(in, out)) return false;
            // The copy carries the attributes and the last-write time of the source.
            ::fchmod(out, srcSt.st_mode & 07777);
            struct timespec times[2];
            // futimens takes the access time in slot 0 and the modification time in slot 1.
            // Because tv_nsec is UTIME_NOW, tv_sec is ignored and the access time becomes the
            // present time.
            times[0].tv_sec = 0;
            times[0].tv_nsec = UTIME_NOW;
            times[1] = srcSt.st_mtim;
            ::futimens(out, times);
            return true;
        },
        true);
    // errno is read before close(), so close cannot overwrite the error that caused the failure.
    if (!ok) err = vx::ErrnoToWin(errno);
    ::close(in);
    return ok;
}

// Gives the caller's own spelling of the last path component in UTF-8, or an empty string for a
// path with no components, such as a drive root.
std::string LastComponentSpelling(const vx::WinPath& wp) {
    return wp.parts.empty() ? std::string() : vx::ToUtf8(wp.parts.back());
}

}  // namespace

WINBASEAPI DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
    vx::WinPath wp;
    std::string host;
    // A path the mapping did not find, or has just looked at, is not looked
    // at again.
    vx::PathLook look;
    if (!vx::ResolvePath(lpFileName, wp, host, &look)) return INVALID_FILE_ATTRIBUTES;
    // The stat result copied from LOOK is used only when look.statted is set; otherwise the ::stat
    // call below fills it in.
    struct stat st = look.st;
    // A missing component reports the error the mapping already chose; otherwise stat follows
    // symlinks, and a failure is split by MissingError into a file-not-found or path-not-found
    // error.
    if (look.missing || (!look.statted && ::stat(host.c_str(), &st) != 0)) {
        vx::SetError(look.missing ? look.missingError : vx::MissingError(host));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = vx::AttributesOf(st);
    vx::FileMeta meta;
    // The hidden bit lives only in the side record. NORMAL is cleared because Windows reports
    // NORMAL only when it is the sole attribute.
    if (vx::ReadFileMeta(host, meta) && (meta.attributes & FILE_ATTRIBUTE_HIDDEN)) {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
        attributes &= ~DWORD(FILE_ATTRIBUTE_NORMAL);
    }
    return attributes;
}

WINBASEAPI BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                            LPVOID lpFileInformation) {
    // Only the standard information level is served, and it needs an output buffer.
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) return Fail(ERROR_INVALID_PARAMETER);
    vx::WinPath wp;
    std::string host;
    if (!vx::ResolvePath(lpFileName, wp, host)) return FALSE;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return Fail(vx::MissingError(host));
    WIN32_FILE_ATTRIBUTE_DATA data;
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = vx::AttributesOf(st);
    // The creation time is taken from st_mtim, so it always equals the last-write time.
    data.ftCreationTime = vx::ToFileTime(st.st_mtim);
    data.ftLastAccessTime = vx::ToFileTime(st.st_atim);
    data.ftLastWriteTime = vx::ToFileTime(st.st_mtim);
    // A folder keeps the zero size left by the memset. For a file of 0x140000000 bytes, high is 1
    // and low is 0x40000000.
    if (!S_ISDIR(st.st_mode)) {
        uint64_t size = static_cast<uint64_t>(st.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size);
    }
    std::memcpy(lpFileInformation, &data, sizeof data);
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
    vx::WinPath wp;
    std::string host;
    if (!vx::ResolvePath(lpFileName, wp, host)) return FALSE;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return Fail(vx::MissingError(host));
    // The attributes exist and are looked up first, so a missing name reports not-found before any
    // access check.
    if (!vx::InsideMachine(host, true)) return Fail(ERROR_ACCESS_DENIED);
    // Hidden is kept beside the file (files and folders alike); the other
    // bits but read-only are not kept.
    vx::FileMeta meta;
    const bool known = vx::ReadFileMeta(host, meta);
    const DWORD hidden = dwFileAttributes & FILE_ATTRIBUTE_HIDDEN;
    // The side record is written only when the hidden bit changes. Clearing hidden on a name that
    // has no record writes nothing.
    if ((meta.attributes & FILE_ATTRIBUTE_HIDDEN) != hidden && (known || hidden)) {
        meta.attributes = (meta.attributes & ~DWORD(FILE_ATTRIBUTE_HIDDEN)) | hidden;
        if (!vx::WriteFileMeta(host, meta)) return Fail(vx::ErrnoToWin(errno));
    }
    // Read-only on a folder has no effect on Windows either.
    if (S_ISDIR(st.st_mode)) return TRUE;
    mode_t mode = st.st_mode & 07777;
    // Setting read-only clears all three write bits, and clearing it restores only the owner's
    // write bit. For example, 0644 becomes 0444, and 0444 becomes 0644.
    mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
    if (::chmod(host.c_str(), mode) != 0) return Fail(vx::ErrnoToWin(errno));
    return TRUE;
}

WINBASEAPI BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
    vx::WinPath wp;
    std::string host;
    if (!vx::ResolvePath(lpFileName, wp, host)) return FALSE;
    struct stat st;
    // StatPath does not follow links, so a symlink is judged and unlinked as itself.
    if (!vx::StatPath(host, st)) return Fail(vx::MissingError(host));
    // As on Windows, folders and read-only files cannot be deleted through this call.
    if (S_ISDIR(st.st_mode) || vx::IsReadOnly(st)) return Fail(ERROR_ACCESS_DENIED);
    if (!vx::InsideMachine(host, false)) return Fail(ERROR_ACCESS_DENIED);
    if (::unlink(host.c_str()) != 0) return Fail(vx::ErrnoToWin(errno));
    // Runs only after a successful unlink and drops the side record kept for the removed name.
    vx::ForgetFileMeta(host);
    return TRUE;
}

WINBASEAPI BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    vx::WinPath srcWp, dstWp;
    std::string src, dst;
    if (!vx::ResolvePath(lpExistingFileName, srcWp, src)) return FALSE;
    struct stat srcSt;
    if (::stat(src.c_str(), &srcSt) != 0) return Fail(vx::MissingError(src));
    // Only regular files are copied. A folder or a device as the source gives ACCESS_DENIED.
    if (!S_ISREG(srcSt.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (!vx::ResolvePath(lpNewFileName, dstWp, dst)) return FALSE;
    struct stat dstSt;
    if (::stat(dst.c_str(), &dstSt) == 0) {
        if (bFailIfExists) return Fail(ERROR_FILE_EXISTS);
        // The destination is the source itself under another name or a hard link, so it is refused
        // before any bytes are written.
        if (dstSt.st_dev == srcSt.st_dev && dstSt.st_ino == srcSt.st_ino) return Fail(ERROR_SHARING_VIOLATION);
        if (S_ISDIR(dstSt.st_mode) || vx::IsReadOnly(dstSt)) return Fail(ERROR_ACCESS_DENIED);
    } else if (!vx::ParentExists(dst)) {
        return Fail(ERROR_PATH_NOT_FOUND);
    }
    DWORD err = 0;
    if (!CopyContents(src, srcSt, dst, err)) return Fail(err);
    return TRUE;
}

WINBASEAPI BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
    // Any unknown flag is rejected. MOVEFILE_WRITE_THROUGH is accepted, but nothing below acts on
    // it.
    if (dwFlags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_DELAY_UNTIL_REBOOT |
                    MOVEFILE_WRITE_THROUGH))
        return Fail(ERROR_INVALID_PARAMETER);
    // There is no restart here to carry a move over.
    if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) return Fail(ERROR_NOT_SUPPORTED);
    vx::WinPath srcWp, dstWp;
    std::string src, dst;
    if (!vx::ResolvePath(lpExistingFileName, srcWp, src)) return FALSE;
    struct stat srcSt;
    if (!vx::StatPath(src, srcSt)) return Fail(vx::MissingError(src));
    // An empty parts list is a drive root, which cannot be moved.
    if (srcWp.parts.empty()) return Fail(ERROR_ACCESS_DENIED);
    // The new name is checked only after the source has been found, so a missing source reports
    // its own not-found error first.
    if (!lpNewFileName) return Fail(ERROR_INVALID_PARAMETER);
    if (!vx::ResolvePath(lpNewFileName, dstWp, dst)) return FALSE;
    if (dstWp.parts.empty()) return Fail(ERROR_ACCESS_DENIED);
    if (!vx::InsideMachine(src, false) || !vx::InsideMachine(dst, false)) return Fail(ERROR_ACCESS_DENIED);
    struct stat dstSt;
    if (vx::StatPath(dst, dstSt)) {
        // For example, moving C:\a\File.txt to C:\a\FILE.TXT finds the same inode. The entry is
        // then renamed to the caller's spelling, or left as it is when the spelling already
        // matches.
        if (dstSt.st_dev == srcSt.st_dev && dstSt.st_ino == srcSt.st_ino) {
            // The same entry under another spelling: a change of case only.
            std::string respelled = vx::ParentOf(dst) + "/" + LastComponentSpelling(dstWp);
            if (respelled != src && ::rename(src.c_str(), respelled.c_str()) != 0)
                return Fail(vx::ErrnoToWin(errno));
            return TRUE;
        }
        // Without REPLACE_EXISTING, any other existing target fails with ALREADY_EXISTS.
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
        // Replacing is allowed only between files, and never onto a read-only target.
        if (S_ISDIR(dstSt.st_mode) || S_ISDIR(srcSt.st_mode) || vx::IsReadOnly(dstSt))
            return Fail(ERROR_ACCESS_DENIED);
    } else if (!vx::ParentExists(dst)) {
        return Fail(ERROR_PATH_NOT_FOUND);
    }
    if (::rename(src.c_str(), dst.c_str()) == 0) return TRUE;
    // rename gives EINVAL when a folder would be moved into itself; that case becomes
    // ACCESS_DENIED.
    if (errno != EXDEV) return Fail(errno == EINVAL ? ERROR_ACCESS_DENIED : vx::ErrnoToWin(errno));
    // EXDEV means the target is on another file system. Only a file, and only with COPY_ALLOWED,
    // falls back to copying.
    if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(srcSt.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
    DWORD err = 0;
    // The source is unlinked only after the copy has fully replaced the target.
    if (!CopyContents(src, srcSt, dst, err)) return Fail(err);
    ::unlink(src.c_str());
    return TRUE;
}

WINBASEAPI BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    // COPY_ALLOWED is passed without REPLACE_EXISTING, so an existing target makes the move fail.
    return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

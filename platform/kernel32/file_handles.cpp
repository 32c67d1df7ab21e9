// File handles: CreateFileW and the calls on an open file, and the old _l*
// calls over the same handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "file_internal.h"

namespace {

using vx::FileObject;

// Any one of these bits in the requested access is enough to grant reading.
constexpr DWORD kReadRights = GENERIC_READ | GENERIC_ALL | FILE_READ_DATA;
// Append-only access is treated as full write access.
constexpr DWORD kWriteRights = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA;
constexpr DWORD kWriteAttributeRights = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_ATTRIBUTES;

HANDLE Fail(DWORD err) {
    vx::SetError(err);
    return INVALID_HANDLE_VALUE;
}

// The last error is set after the handle is made, so the value the caller sees on success is
// lastError. This is either 0 or ERROR_ALREADY_EXISTS.
HANDLE Publish(std::shared_ptr<FileObject> f, DWORD lastError) {
    HANDLE h = vx::NewHandle(std::move(f));
    vx::SetError(lastError);
    return h;
}

// The file's size, or -1 with the last error set.
int64_t SizeOf(const FileObject& f) {
    struct stat st;
    if (::fstat(f.fd, &st) != 0) {
        vx::SetError(vx::ErrnoToWin(errno));
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

// Moves the file pointer; false with the last error set. Windows refuses a
// position before the start of the file and leaves the pointer where it was.
bool Seek(const FileObject& f, int64_t distance, DWORD method, int64_t& newPos) {
    // The base comes from one of three places: 0, the descriptor's current offset, or the size
    // from fstat. Any other method is ERROR_INVALID_PARAMETER.
    int64_t base;
    switch (method) {
        case FILE_BEGIN: base = 0; break;
        case FILE_CURRENT: {
            off_t cur = ::lseek(f.fd, 0, SEEK_CUR);
            if (cur < 0) {
                vx::SetError(vx::ErrnoToWin(errno));
                return false;
            }
            base = cur;
            break;
        }
        case FILE_END: {
            base = SizeOf(f);
            if (base < 0) return false;
            break;
        }
        default: vx::SetError(ERROR_INVALID_PARAMETER); return false;
    }
    // Both a negative target and an overflowing sum are refused before lseek, so the pointer stays
    // where it was. For example, base 10 with distance -11 gives -1 and is refused. A positive
    // distance cannot overflow: with base at INT64_MAX - 1 and distance 2, the sum is refused.
    // Both cases report ERROR_NEGATIVE_SEEK.
    if ((distance < 0 && base + distance < 0) || (distance > 0 && base > INT64_MAX - distance)) {
        vx::SetError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    int64_t target = base + distance;
    if (::lseek(f.fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        vx::SetError(vx::ErrnoToWin(errno));
        return false;
    }
    newPos = target;
    return true;
}

// The HFILE value is widened to pointer size before it is reinterpreted as a handle, so a negative
// value keeps its sign.
HANDLE HandleOf(HFILE h) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)); }

// Only INVALID_HANDLE_VALUE maps to HFILE_ERROR; any other handle is narrowed to the HFILE width.
HFILE HFileOf(HANDLE h) {
    if (h == INVALID_HANDLE_VALUE) return HFILE_ERROR;
    return static_cast<HFILE>(reinterpret_cast<intptr_t>(h));
}

// Opens with read and write sharing through CreateFileW and turns the handle into an HFILE. A null
// path fails before any conversion.
HFILE OpenAnsi(LPCSTR path, DWORD access, DWORD disposition, DWORD attributes) {
    if (!path) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    std::u16string wide = vx::AnsiToWide(path);
    return HFileOf(CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                               attributes, nullptr));
}

}  // namespace

WINBASEAPI HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                     LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                                     DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
    (void)dwShareMode;  // sharing is not enforced between handles
    (void)lpSecurityAttributes;
    (void)hTemplateFile;
    // Dispositions outside the CREATE_NEW..TRUNCATE_EXISTING range fail before any object or path
    // work.
    if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER);
    auto f = std::make_shared<FileObject>();
    f->canRead = (dwDesiredAccess & kReadRights) != 0;
    f->canWrite = (dwDesiredAccess & kWriteRights) != 0;
    f->canWriteAttributes = (dwDesiredAccess & kWriteAttributeRights) != 0;
    f->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
    const bool makeReadOnly = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    // The descriptor is opened read-write only when write rights were asked for. The truncating
    // case below overrides this.
    const int rw = f->canWrite ? O_RDWR : O_RDONLY;
    // Any call that could create, truncate or delete counts as a write. That leaves only a plain
    // OPEN_EXISTING without write access for the shortcut below.
    const bool writes = f->canWrite || dwCreationDisposition != OPEN_EXISTING || f->deleteOnClose;

    vx::WinPath wp;
    if (!vx::ParsePath(lpFileName, wp, false)) return INVALID_HANDLE_VALUE;
    // An existing file opened to read, whose path was mapped before: the open
    // itself confirms the kept mapping (it finds the entry a stat would), and
    // the descriptor's stat tells what was opened. Anything else (no such
    // entry any more, a folder, a file that cannot be opened) takes the full
    // way below, which looks again.
    if (!writes) {
        std::string kept = vx::KeptHostPath(wp);
        // O_NONBLOCK keeps the open from hanging when the kept path now names a FIFO. An empty
        // kept path skips the shortcut.
        int fd = kept.empty() ? -1 : ::open(kept.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            struct stat opened;
            // Only a regular file is accepted here; anything else is closed and takes the full
            // path.
            if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
                f->fd = fd;
                f->hostPath = std::move(kept);
                return Publish(std::move(f), 0);
            }
            ::close(fd);
        }
    }

    std::string host;
    vx::PathLook look;
    // HostPathOf records what it learned about the path in look, which is reused below to avoid a
    // second stat.
    host = vx::HostPathOf(wp, &look);
    f->hostPath = host;

    // Nothing is written outside the machine directory, whatever symlinks
    // inside it point to.
    if (writes && !vx::InsideMachine(host, true)) return Fail(ERROR_ACCESS_DENIED);

    // The mapping has just looked at the path: what it found is used as it
    // would be by a stat of our own (the open below checks the file again).
    struct stat st = look.st;
    // When HostPathOf already stat'ed the path, its result is used. Otherwise, unless the path is
    // known to be missing, stat is called, and it follows symlinks.
    const bool exists = look.statted || (!look.missing && ::stat(host.c_str(), &st) == 0);
    // Only files and folders open: a FIFO or a device in a file's place
    // would block or read without end.
    if (exists && !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    // A folder needs FILE_FLAG_BACKUP_SEMANTICS and must be opened with OPEN_EXISTING or
    // OPEN_ALWAYS. CREATE_NEW on a folder reports ERROR_FILE_EXISTS instead.
    if (exists && S_ISDIR(st.st_mode)) {
        if (dwCreationDisposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
        // A folder opens only for its attributes and times, with backup semantics.
        if (!(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) ||
            (dwCreationDisposition != OPEN_EXISTING && dwCreationDisposition != OPEN_ALWAYS))
            return Fail(ERROR_ACCESS_DENIED);
        f->fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (f->fd < 0) return Fail(vx::ErrnoToWin(errno));
        f->isDirectory = true;
        // A folder handle can neither read nor write. ReadFile refuses it through isDirectory and
        // WriteFile through canWrite.
        f->canRead = f->canWrite = false;
        return Publish(std::move(f), dwCreationDisposition == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : 0);
    }
    if (exists) {
        if (dwCreationDisposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
        // TRUNCATE_EXISTING needs write access, even though the open below would truncate
        // regardless.
        if (dwCreationDisposition == TRUNCATE_EXISTING && !f->canWrite) return Fail(ERROR_INVALID_PARAMETER);
        // A read-only file refuses both write access and CREATE_ALWAYS, which would truncate it.
        // Read access alone is allowed.
        if (vx::IsReadOnly(st) && (f->canWrite || dwCreationDisposition == CREATE_ALWAYS))
            return Fail(ERROR_ACCESS_DENIED);
        int flags = rw | O_CLOEXEC | O_NONBLOCK;
        if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING) {
            // Truncation needs a writable descriptor even for a read-only handle.
            flags = O_RDWR | O_TRUNC | O_CLOEXEC | O_NONBLOCK;
        }
        f->fd = ::open(host.c_str(), flags);
        if (f->fd < 0) return Fail(vx::ErrnoToWin(errno));
        // The entry may have been swapped between the check and the open.
        // O_NONBLOCK stays set: it has no effect on a regular file, whose
        // reads and writes block as usual.
        struct stat opened;
        // This checks again through the descriptor itself, so a FIFO or folder swapped in after
        // the stat is refused.
        if (::fstat(f->fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return Fail(ERROR_ACCESS_DENIED);
        if (dwCreationDisposition == CREATE_ALWAYS) {
            // The new attributes replace the old ones.
            mode_t mode = st.st_mode & 07777;
            mode = makeReadOnly ? (mode & ~0222) : (mode | S_IWUSR);
            ::fchmod(f->fd, mode);
        }
        // OPEN_ALWAYS and CREATE_ALWAYS on an existing file succeed, with ERROR_ALREADY_EXISTS
        // left as the last error.
        bool announce = dwCreationDisposition == OPEN_ALWAYS || dwCreationDisposition == CREATE_ALWAYS;
        return Publish(std::move(f), announce ? ERROR_ALREADY_EXISTS : 0);
    }
    // The name does not exist (or its folder does not).
    if (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING)
        return Fail(look.missing ? look.missingError : vx::MissingError(host));
    if (!vx::ParentExists(host)) return Fail(ERROR_PATH_NOT_FOUND);
    // A path with no parts below the drive cannot be created as a file.
    if (wp.parts.empty()) return Fail(ERROR_ACCESS_DENIED);
    // O_EXCL makes a name that appeared since the check fail with ERROR_FILE_EXISTS rather than
    // opening it.
    f->fd = ::open(host.c_str(), rw | O_CREAT | O_EXCL | O_CLOEXEC, makeReadOnly ? 0444 : 0644);
    if (f->fd < 0) return Fail(errno == EEXIST ? ERROR_FILE_EXISTS : vx::ErrnoToWin(errno));
    return Publish(std::move(f), 0);
}

WINBASEAPI BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                                LPOVERLAPPED lpOverlapped) {
    // The count is cleared first, so every early failure reports zero bytes.
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    auto f = vx::LookupFile(hFile);
    if (!f) return FALSE;
    if (f->isDirectory) {
        vx::SetError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    if (!f->canRead) {
        vx::SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!lpBuffer && nNumberOfBytesToRead) {
        vx::SetError(ERROR_NOACCESS);
        return FALSE;
    }
    int64_t pos = -1;
    if (lpOverlapped) {
        // The offset is built from the two OVERLAPPED halves. For example, OffsetHigh 1 and Offset
        // 0 give 4294967296. The seek moves the shared file pointer, so the pointer stays after
        // the bytes read.
        pos = static_cast<int64_t>((static_cast<uint64_t>(lpOverlapped->u.s.OffsetHigh) << 32) |
                                   lpOverlapped->u.s.Offset);
        if (::lseek(f->fd, static_cast<off_t>(pos), SEEK_SET) < 0) {
            vx::SetError(vx::ErrnoToWin(errno));
            return FALSE;
        }
    }
    char* p = static_cast<char*>(lpBuffer);
    DWORD done = 0;
    // Reads repeat until the full count or end of file. EINTR is retried, and a short read just
    // continues the loop.
    while (done < nNumberOfBytesToRead) {
        ssize_t n = ::read(f->fd, p + done, nNumberOfBytesToRead - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // On an error the bytes already read are still reported.
            if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
            vx::SetError(errno == EISDIR ? ERROR_INVALID_FUNCTION : vx::ErrnoToWin(errno));
            return FALSE;
        }
        if (n == 0) break;  // end of file: success with fewer bytes
        done += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    if (lpOverlapped) {
        lpOverlapped->Internal = 0;
        lpOverlapped->InternalHigh = done;
        // A synchronous read at or past the end with an explicit offset reports EOF.
        if (done == 0 && nNumberOfBytesToRead) {
            vx::SetError(ERROR_HANDLE_EOF);
            return FALSE;
        }
    }
    return TRUE;
}

WINBASEAPI BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                 LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    auto f = vx::LookupFile(hFile);
    if (!f) return FALSE;
    if (!f->canWrite) {
        vx::SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!lpBuffer && nNumberOfBytesToWrite) {
        vx::SetError(ERROR_NOACCESS);
        return FALSE;
    }
    if (lpOverlapped) {
        int64_t pos = static_cast<int64_t>((static_cast<uint64_t>(lpOverlapped->u.s.OffsetHigh) << 32) |
                                           lpOverlapped->u.s.Offset);
        if (::lseek(f->fd, static_cast<off_t>(pos), SEEK_SET) < 0) {
            vx::SetError(vx::ErrnoToWin(errno));
            return FALSE;
        }
    }
    const char* p = static_cast<const char*>(lpBuffer);
    DWORD done = 0;
    // Writes repeat until every byte is written. EINTR is retried, and a partial count is reported
    // if a later write fails.
    while (done < nNumberOfBytesToWrite) {
        ssize_t n = ::write(f->fd, p + done, nNumberOfBytesToWrite - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
            vx::SetError(vx::ErrnoToWin(errno));
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    if (lpOverlapped) {
        lpOverlapped->Internal = 0;
        lpOverlapped->InternalHigh = done;
    }
    return TRUE;
}

WINBASEAPI DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                       DWORD dwMoveMethod) {
    auto f = vx::LookupFile(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    int64_t distance = lDistanceToMove;
    // With a high part, the two LONGs form one signed 64-bit distance. For example, high -1 and
    // low 0xFFFFFFF0 give -16. Without a high part, lDistanceToMove is sign-extended.
    if (lpDistanceToMoveHigh)
        distance = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                        static_cast<uint32_t>(lDistanceToMove));
    // Without a high part the new position must fit in 32 bits.
    if (!lpDistanceToMoveHigh && dwMoveMethod <= FILE_END) {
        int64_t base = 0;
        if (dwMoveMethod == FILE_CURRENT) base = ::lseek(f->fd, 0, SEEK_CUR);
        if (dwMoveMethod == FILE_END) base = SizeOf(*f);
        if (base + distance >= 0xFFFFFFFFLL) {
            vx::SetError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
        }
    }
    int64_t pos;
    if (!Seek(*f, distance, dwMoveMethod, pos)) return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
    DWORD low = static_cast<DWORD>(pos);
    // A valid position whose low part looks like the failure value is told
    // apart by a cleared last error.
    if (low == INVALID_SET_FILE_POINTER) vx::SetError(NO_ERROR);
    return low;
}

WINBASEAPI BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                                        DWORD dwMoveMethod) {
    auto f = vx::LookupFile(hFile);
    if (!f) return FALSE;
    int64_t pos;
    // The full 64-bit distance goes straight to Seek with no 32-bit limit. The new position is
    // written only if a pointer was given.
    if (!Seek(*f, liDistanceToMove.QuadPart, dwMoveMethod, pos)) return FALSE;
    if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetEndOfFile(HANDLE hFile) {
    auto f = vx::LookupFile(hFile);
    if (!f) return FALSE;
    if (!f->canWrite) {
        vx::SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    off_t cur = ::lseek(f->fd, 0, SEEK_CUR);
    // The file is cut or extended to the current pointer. ftruncate fills any extension with zero
    // bytes.
    if (cur < 0 || ::ftruncate(f->fd, cur) != 0) {
        vx::SetError(vx::ErrnoToWin(errno));
        return FALSE;
    }
    return TRUE;
}

WINBASEAPI BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
    auto f = vx::LookupFile(hFile);
    if (!f) return FALSE;
    if (!f->canWrite) {
        vx::SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // This is allowed only on handles with write access. fsync flushes both data and metadata to
    // the device.
    if (::fsync(f->fd) != 0) {
        vx::SetError(vx::ErrnoToWin(errno));
        return FALSE;
    }
    return TRUE;
}

WINBASEAPI DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    auto f = vx::LookupFile(hFile);
    if (!f) return INVALID_FILE_SIZE;
    int64_t size = SizeOf(*f);
    if (size < 0) return INVALID_FILE_SIZE;
    // Without lpFileSizeHigh, a file over 4 GiB reports only its low 32 bits.
    if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(size) >> 32);
    DWORD low = static_cast<DWORD>(size);
    // For example, a size of 0xFFFFFFFF returns INVALID_FILE_SIZE with the last error cleared to
    // NO_ERROR, which marks it as a real size.
    if (low == INVALID_FILE_SIZE) vx::SetError(NO_ERROR);
    return low;
}

WINBASEAPI BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
    auto f = vx::LookupFile(hFile);
    if (!f) return FALSE;
    if (!lpFileSize) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int64_t size = SizeOf(*f);
    if (size < 0) return FALSE;
    lpFileSize->QuadPart = size;
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                                   LPFILETIME lpLastWriteTime) {
    auto f = vx::LookupFile(hFile);
    if (!f) return FALSE;
    struct stat st;
    if (::fstat(f->fd, &st) != 0) {
        vx::SetError(vx::ErrnoToWin(errno));
        return FALSE;
    }
    // The creation time is reported as the modification time.
    if (lpCreationTime) *lpCreationTime = vx::ToFileTime(st.st_mtim);
    if (lpLastAccessTime) *lpLastAccessTime = vx::ToFileTime(st.st_atim);
    if (lpLastWriteTime) *lpLastWriteTime = vx::ToFileTime(st.st_mtim);
    return TRUE;
}

WINBASEAPI BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                                   const FILETIME* lpLastWriteTime) {
    (void)lpCreationTime;  // the host keeps no settable creation time
    auto f = vx::LookupFile(hFile);
    if (!f) return FALSE;
    // Folder handles may set times without FILE_WRITE_ATTRIBUTES, because CreateFileW clears their
    // read and write flags.
    if (!f->canWriteAttributes && !f->isDirectory) {
        vx::SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A null pointer, a zero time or the all-ones time leaves that time unchanged.
    auto pick = [](const FILETIME* ft) {
        struct timespec ts;
        ts.tv_sec = 0;
        ts.tv_nsec = UTIME_OMIT;
        if (!ft) return ts;
        if ((ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0) ||
            (ft->dwLowDateTime == 0xFFFFFFFF && ft->dwHighDateTime == 0xFFFFFFFF))
            return ts;
        return vx::FromFileTime(*ft);
    };
    // futimens takes the access time first and the modification time second. UTIME_OMIT leaves
    // that time as it is.
    struct timespec times[2] = {pick(lpLastAccessTime), pick(lpLastWriteTime)};
    if (::futimens(f->fd, times) != 0) {
        vx::SetError(vx::ErrnoToWin(errno));
        return FALSE;
    }
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
    auto f = vx::LookupFile(hFile);
    if (!f) return FALSE;
    if (!lpFileInformation) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st;
    if (::fstat(f->fd, &st) != 0) {
        vx::SetError(vx::ErrnoToWin(errno));
        return FALSE;
    }
    // Zero-initialised, so a folder reports size 0 and fields not set below stay 0.
    BY_HANDLE_FILE_INFORMATION info{};
    info.dwFileAttributes = vx::AttributesOf(st);
    info.ftCreationTime = vx::ToFileTime(st.st_mtim);
    info.ftLastAccessTime = vx::ToFileTime(st.st_atim);
    info.ftLastWriteTime = vx::ToFileTime(st.st_mtim);
    // The device number is truncated to 32 bits to serve as the volume serial.
    info.dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
    if (!S_ISDIR(st.st_mode)) {
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        info.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        info.nFileSizeLow = static_cast<DWORD>(size);
    }
    info.nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
    // The inode number is split into the two file-index halves.
    const uint64_t index = static_cast<uint64_t>(st.st_ino);
    info.nFileIndexHigh = static_cast<DWORD>(index >> 32);
    info.nFileIndexLow = static_cast<DWORD>(index);
    *lpFileInformation = info;
    return TRUE;
}

WINBASEAPI DWORD WINAPI GetFileType(HANDLE hFile) {
    auto f = vx::Lookup<FileObject>(hFile);
    if (!f) {
        // A handle that exists but is not a file object gives FILE_TYPE_UNKNOWN with NO_ERROR. A
        // handle that does not exist gives ERROR_INVALID_HANDLE. Every file object reports
        // FILE_TYPE_DISK.
        vx::SetError(vx::LookupHandle(hFile) ? NO_ERROR : ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    return FILE_TYPE_DISK;
}

// ---- the old file calls ---------------------------------------------------------

WINBASEAPI HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite) {
    DWORD access;
    // Only the low two bits choose the access mode; the value 3 is refused.
    switch (iReadWrite & 0x3) {
        case OF_READ: access = GENERIC_READ; break;
        case OF_WRITE: access = GENERIC_WRITE; break;
        case OF_READWRITE: access = GENERIC_READ | GENERIC_WRITE; break;
        default: vx::SetError(ERROR_INVALID_PARAMETER); return HFILE_ERROR;
    }
    // The share bits (OF_SHARE_*) are accepted; sharing is not enforced.
    return OpenAnsi(lpPathName, access, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

WINBASEAPI HFILE WINAPI _lcreat(LPCSTR lpPathName, int iAttribute) {
    // 0 normal, 1 read-only, 2 hidden, 4 system: only read-only is kept.
    if (iAttribute & ~0x7) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    // Only bit 1 (read-only) changes the result. The hidden and system bits pass the check but are
    // dropped.
    DWORD attributes = (iAttribute & 1) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    return OpenAnsi(lpPathName, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, attributes);
}

WINBASEAPI UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
    DWORD got = 0;
    // On failure the caller gets HFILE_ERROR as a UINT, and any partial count is lost.
    if (!ReadFile(HandleOf(hFile), lpBuffer, uBytes, &got, nullptr)) return static_cast<UINT>(HFILE_ERROR);
    return got;
}

WINBASEAPI UINT WINAPI _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes) {
    DWORD put = 0;
    // Same as _lread: a failed write returns HFILE_ERROR, even when some bytes were written.
    if (!WriteFile(HandleOf(hFile), lpBuffer, uBytes, &put, nullptr)) return static_cast<UINT>(HFILE_ERROR);
    return put;
}

WINBASEAPI LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
    auto f = vx::LookupFile(HandleOf(hFile));
    if (!f) return HFILE_ERROR;
    // Origins 0, 1 and 2 are passed on as FILE_BEGIN, FILE_CURRENT and FILE_END.
    if (iOrigin < 0 || iOrigin > 2) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    int64_t pos;
    if (!Seek(*f, lOffset, static_cast<DWORD>(iOrigin), pos)) return HFILE_ERROR;
    // A position too large for a LONG fails after the seek, so the pointer has already moved.
    if (pos > LONG_MAX) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    return static_cast<LONG>(pos);
}

WINBASEAPI HFILE WINAPI _lclose(HFILE hFile) {
    HANDLE h = HandleOf(hFile);
    // Checked first, so this call never closes a handle of any other kind.
    if (!vx::Lookup<FileObject>(h)) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return HFILE_ERROR;
    }
    return CloseHandle(h) ? 0 : HFILE_ERROR;
}

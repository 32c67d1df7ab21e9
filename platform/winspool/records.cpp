// The record cache of the spooler stand-in: each printer record is parsed once
// per process and kept while it stays the same, and a change of one printer
// data value is appended to the record's data log instead of rewriting the
// whole record, so printer data of thousands of values costs the same per
// value as of ten.
//
// A record is the same while the file at its path is the very file that was
// parsed: the cache keeps that file open, so its inode cannot be handed to a
// new file, and compares device, inode, size and times. Writers replace
// records whole (rename), so a rewrite by another process or handle is a new
// inode and is read again. A data log only grows while its record stands:
// lines another process appended are read from where the last read stopped.
// A line that is not complete yet (being written, or left by a writer that
// died in the middle) is not taken; the next writer cuts such a tail before it
// appends.
//
// A writer that appends to a log then sets the record's change time to now
// (a chmod to its own mode), so one stat of the record tells a reader whether
// anything changed: a new inode (a rewrite), a new change time (lines appended
// to its log), new size or modification time (the record changed in place).
// That answer is trusted only when the record's times were settled (see
// FileVersion) when the reader last looked at the log; until then the reader
// looks at the log as well.
//
// Every writer bumps the spooler's change counter (a SharedCounter) once its
// change is complete. The printer data calls of a handle, of which a context
// open makes over a hundred, confirm a kept record by that counter alone while
// it stands where it stood when the record was last confirmed by its files: no
// writer of any process has changed a record since. Every other call looks at
// the files, so a record changed or damaged by hand is seen there, and the
// data calls see it from then on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

#include "spooler_internal.h"

namespace vx::spool {
namespace {

// A record or log larger than this is refused as damaged (printer data of
// tens of thousands of values stays far below it).
constexpr uint64_t kMaxFileBytes = kStoreReadLimit;
// A log is folded into its record once it is larger than the record and this.
constexpr uint64_t kMinFoldBytes = 64 * 1024;
// Records kept per process (each holds up to two open files).
constexpr size_t kMaxEntries = 32;

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Bytes [from, to) of an open file; false when the file is shorter.
bool ReadRange(int fd, uint64_t from, uint64_t to, std::string& out) {
    out.resize(to - from);
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

struct Entry {
    std::mutex lock;
    std::string path;                  // the record file
    int recordFd = -1;                 // the record as parsed, held open
    FileVersion record;
    uint64_t recordBytes = 0;
    int logFd = -1;                    // its data log, once it exists
    bool logWritable = false;
    uint64_t logTaken = 0;             // bytes of complete lines applied
    bool settled = false;              // RECORD alone tells whether anything changed
    bool confirmed = false;            // PRINTER was the store's when the change
    uint64_t confirmedAt = 0;          // counter stood at CONFIRMEDAT
    std::shared_ptr<Printer> printer;  // null: not loaded (or damaged)
    uint64_t lastUse = 0;              // under the cache lock

    ~Entry() { Drop(); }
    void Drop() {
        settled = false;
        confirmed = false;
        CloseFd(recordFd);
        CloseFd(logFd);
        logWritable = false;
        logTaken = 0;
        recordBytes = 0;
        printer.reset();
    }
};

std::mutex g_cacheLock;
std::map<std::string, std::shared_ptr<Entry>> g_entries;
uint64_t g_cacheRoot = 0;
uint64_t g_useClock = 0;

std::shared_ptr<Entry> EntryFor(const std::string& path) {
    std::lock_guard<std::mutex> g(g_cacheLock);
    const uint64_t root = RootGeneration();
    if (root != g_cacheRoot) {
        g_entries.clear();
        g_cacheRoot = root;
    }
    std::shared_ptr<Entry>& slot = g_entries[path];
    if (!slot) {
        slot = std::make_shared<Entry>();
        slot->path = path;
    }
    std::shared_ptr<Entry> e = slot;
    e->lastUse = ++g_useClock;
    if (g_entries.size() > kMaxEntries) {
        auto oldest = std::min_element(g_entries.begin(), g_entries.end(),
                                       [](const auto& a, const auto& b) { return a.second->lastUse < b.second->lastUse; });
        g_entries.erase(oldest);  // a caller still holding it keeps its copy
    }
    return e;
}

// The printer to change in place: a copy first when a reader still holds it.
Printer& Mutable(Entry& e) {
    if (e.printer.use_count() > 1) e.printer = std::make_shared<Printer>(*e.printer);
    return *e.printer;
}

// The record file is the one parsed, with the same contents (its change time
// moves when its log grows).
bool SameRecord(const FileVersion& now, const FileVersion& parsed) {
    FileVersion a = now;
    a.ctime = parsed.ctime;
    return a == parsed;
}

bool RecordUnchanged(const Entry& e) {
    struct stat st;
    return e.recordFd >= 0 && ::stat(e.path.c_str(), &st) == 0 && SameRecord(VersionOf(st), e.record);
}

// Reads and parses the record at the entry's path.
bool LoadRecord(Entry& e) {
    e.Drop();
    int fd = ::open(e.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    std::string text;
    Printer p;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxFileBytes ||
        !ReadRange(fd, 0, static_cast<uint64_t>(st.st_size), text) || ::fstat(fd, &st) != 0 ||
        static_cast<uint64_t>(st.st_size) != text.size() || !ParsePrinterText(text, p)) {
        ::close(fd);
        return false;
    }
    e.recordFd = fd;
    e.record = VersionOf(st);
    e.recordBytes = text.size();
    e.printer = std::make_shared<Printer>(std::move(p));
    return true;
}

enum class LogState { Current, Reload, Damaged };

// Applies the lines appended to the record's data log since the last look.
LogState CatchUpLog(Entry& e) {
    if (e.logFd < 0) {
        const std::string log = DataLogFile(e.path, e.printer->dataLog);
        int fd = ::open(log.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        e.logWritable = fd >= 0;
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = ::open(log.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (errno != ENOENT) return LogState::Damaged;
            // No log: nothing changed since the record was written, or the log
            // was folded into a newer record after this one was read.
            return RecordUnchanged(e) ? LogState::Current : LogState::Reload;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return LogState::Damaged;
        }
        e.logFd = fd;
        e.logTaken = 0;
    }
    struct stat st;
    if (::fstat(e.logFd, &st) != 0) return LogState::Damaged;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size < e.logTaken) return LogState::Reload;
    if (size > kMaxFileBytes) return LogState::Damaged;
    if (size == e.logTaken) return LogState::Current;
    std::string tail;
    if (!ReadRange(e.logFd, e.logTaken, size, tail)) return LogState::Reload;
    const size_t end = tail.rfind('\n');
    if (end == std::string::npos) return LogState::Current;  // a line still being written
    tail.resize(end + 1);
    if (!ApplyDataLog(tail, Mutable(e))) return LogState::Damaged;
    e.logTaken += tail.size();
    return LogState::Current;
}

// Marks the entry as the store's own while the change counter stands at
// COUNT (when it could be read).
void Confirmed(Entry& e, bool counted, uint64_t count) {
    e.confirmed = counted;
    e.confirmedAt = count;
}

// Brings the entry up to date with the files; false when the record does not
// exist or cannot be read or parsed.
bool Refresh(Entry& e, Confirm how) {
    // Read before the files are looked at: a change completed after this
    // read moves the counter past COUNT.
    uint64_t count = 0;
    const bool counted = RecordChanges().Read(count);
    if (how == Confirm::ByCounter && counted && e.printer && e.confirmed && e.confirmedAt == count) return true;
    struct stat st;
    if (e.printer && e.settled && ::stat(e.path.c_str(), &st) == 0 && VersionOf(st) == e.record) {
        Confirmed(e, counted, count);
        return true;
    }
    e.settled = false;
    const timespec start = CoarseNow();
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The record as it stands before its log is read: any line appended
        // after that read moves its change time.
        FileVersion seen;
        const bool exists = e.recordFd >= 0 && ::stat(e.path.c_str(), &st) == 0;
        if (exists) seen = VersionOf(st);
        if (!e.printer || !exists || !SameRecord(seen, e.record)) {
            if (!LoadRecord(e)) return false;
            seen = e.record;
        }
        switch (CatchUpLog(e)) {
            case LogState::Current:
                e.record = seen;
                e.settled = Settled(seen, start);
                Confirmed(e, counted, count);
                return true;
            case LogState::Damaged: e.Drop(); return false;
            case LogState::Reload: e.Drop(); break;
        }
    }
    return false;
}

// Bumps the change counter after a change of the entry's record made under
// the store lock. No other writer runs while it is held, so the entry, which
// holds the change, is then the store's own at the counter's new value.
void AnnounceChange(Entry& e) {
    uint64_t before = 0;
    const bool bumped = RecordChanges().Bump(&before);
    Confirmed(e, bumped && e.printer, before + 1);
}

// Writes the record whole as P with a new, empty data log and keeps P as the
// parsed record. The caller holds the store lock.
bool WriteRecordLocked(Entry& e, Printer p) {
    if (!FileLockHeld("spooler")) return false;  // never written without the store lock
    if (!RecordChanges().Writable()) return false;  // its readers would never learn of it
    const DWORD old = std::max(e.printer ? e.printer->dataLog : 0, p.dataLog);
    p.dataLog = old + 1;
    // A log of the new generation can only be a leftover of a removed printer.
    ::unlink(DataLogFile(e.path, p.dataLog).c_str());
    const std::string text = FormatPrinterText(p);
    if (text.size() > kMaxFileBytes) return false;  // it could not be read again
    if (!AtomicWriteFile(e.path, text.data(), text.size())) return false;
    ::unlink(DataLogFile(e.path, old).c_str());
    e.Drop();
    // The file just written (no other writer runs while the store lock is held).
    int fd = ::open(e.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
        e.recordFd = fd;
        e.record = VersionOf(st);
        e.recordBytes = text.size();
        e.printer = std::make_shared<Printer>(std::move(p));
    } else if (fd >= 0) {
        ::close(fd);
    }
    AnnounceChange(e);
    return true;
}

// Appends one complete line to the entry's data log; false when the log cannot
// take it (another identity's file, a full disk). The caller holds the store
// lock and announces the change once it has applied the line to the entry.
bool AppendToLog(Entry& e, const std::string& line) {
    if (!FileLockHeld("spooler")) return false;
    if (!RecordChanges().Writable()) return false;
    if (e.logFd >= 0 && !e.logWritable) return false;
    if (e.logFd < 0) {
        const std::string log = DataLogFile(e.path, e.printer->dataLog);
        int fd = ::open(log.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
        struct stat st;
        if (fd < 0) return false;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return false;
        }
        e.logFd = fd;
        e.logWritable = true;
        e.logTaken = 0;
    }
    // Bytes beyond the complete lines are a line whose writer died.
    struct stat st;
    if (::fstat(e.logFd, &st) != 0) return false;
    if (static_cast<uint64_t>(st.st_size) != e.logTaken && ::ftruncate(e.logFd, static_cast<off_t>(e.logTaken)) != 0)
        return false;
    size_t done = 0;
    while (done < line.size()) {
        ssize_t n = ::pwrite(e.logFd, line.data() + done, line.size() - done, static_cast<off_t>(e.logTaken + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (::ftruncate(e.logFd, static_cast<off_t>(e.logTaken)) != 0) e.Drop();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The record's new change time tells readers that its log grew. A record
    // this identity cannot mark loses the line again and is written whole.
    e.settled = false;
    struct stat rec;
    if (::fstat(e.recordFd, &rec) != 0 || ::fchmod(e.recordFd, rec.st_mode & 07777) != 0) {
        if (::ftruncate(e.logFd, static_cast<off_t>(e.logTaken)) != 0) e.Drop();
        return false;
    }
    e.logTaken += line.size();
    return true;
}

// One change of printer data: appended to the log, or, when the log cannot
// take it, written with the whole record.
template <class Apply>
DWORD ChangeData(std::u16string_view printer, const std::string& line, Apply apply) {
    std::shared_ptr<Entry> e = EntryFor(PrinterFile(printer));
    std::lock_guard<std::mutex> g(e->lock);
    if (!Refresh(*e, Confirm::ByFiles) || !EqualNoCase(e->printer->name, printer)) return ERROR_INVALID_PRINTER_NAME;
    if (AppendToLog(*e, line)) {
        apply(Mutable(*e));
        AnnounceChange(*e);
        if (e->logTaken > std::max(e->recordBytes, kMinFoldBytes)) WriteRecordLocked(*e, *e->printer);
        return ERROR_SUCCESS;
    }
    if (!e->printer) return ERROR_CANTWRITE;
    Printer changed = *e->printer;
    apply(changed);
    return WriteRecordLocked(*e, std::move(changed)) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace

SharedCounter& RecordChanges() {
    static SharedCounter counter("spooler-records");
    return counter;
}

PrinterRef CachedPrinter(const std::string& recordFile, Confirm how) {
    std::shared_ptr<Entry> e = EntryFor(recordFile);
    std::lock_guard<std::mutex> g(e->lock);
    if (!Refresh(*e, how)) return nullptr;
    return e->printer;
}

DWORD SetPrinterValue(std::u16string_view printer, DataValue v) {
    const std::string line = FormatDataSet(v);
    return ChangeData(printer, line, [&](Printer& p) { p.data.Set(std::move(v)); });
}

DWORD ErasePrinterValue(std::u16string_view printer, std::u16string_view key, std::u16string_view name) {
    if (PrinterRef p = FindPrinter(printer); p && !p->data.Find(key, name)) return ERROR_FILE_NOT_FOUND;
    return ChangeData(printer, FormatDataErase(key, name), [&](Printer& p) { p.data.Erase(key, name); });
}

void FoldDataLog(std::u16string_view printer) {
    std::shared_ptr<Entry> e = EntryFor(PrinterFile(printer));
    std::lock_guard<std::mutex> g(e->lock);
    if (Refresh(*e, Confirm::ByFiles) && e->logTaken > 0) WriteRecordLocked(*e, *e->printer);
}

bool WriteRecord(const std::string& recordFile, Printer p) {
    std::shared_ptr<Entry> e = EntryFor(recordFile);
    std::lock_guard<std::mutex> g(e->lock);
    Refresh(*e, Confirm::ByFiles);  // the generation of the log it replaces, when there is a record
    return WriteRecordLocked(*e, std::move(p));
}

void ForgetRecord(const std::string& recordFile) {
    std::lock_guard<std::mutex> g(g_cacheLock);
    g_entries.erase(recordFile);
}

}  // namespace vx::spool

// Internal model of the spooler stand-in: the printer and driver records kept
// in the machine's spooler/ folder, the printer handles, and the packing of
// self-contained information blocks. Not visible to driver code.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../include/winspool.h"
#include "../machine/internal.h"

namespace vx::spool {

struct DataValue {
    std::u16string key;   // "PrinterDriverData" for the plain calls
    std::u16string name;
    DWORD type = REG_NONE;
    std::string bytes;    // exactly as stored
};

// A printer's data values in creation order, found by key and name (without
// regard to case) through an index, so that a lookup, a change and an
// enumeration step cost the same with ten values or ten thousand. An erased
// value leaves a gap that is closed once gaps outnumber the values.
class DataTable {
public:
    const DataValue* Find(std::u16string_view key, std::u16string_view name) const;
    // Replaces the value of that key and name (it keeps its place in the
    // order) or adds it at the end.
    void Set(DataValue v);
    // False when there is no such value.
    bool Erase(std::u16string_view key, std::u16string_view name);
    size_t Size() const { return slots_.size() - gaps_; }
    // The values of one key in creation order: their number and the i-th.
    size_t CountIn(std::u16string_view key) const;
    const DataValue* AtIn(std::u16string_view key, size_t i) const;
    // All values of one key in creation order (one look-up of the key).
    std::vector<const DataValue*> ValuesIn(std::u16string_view key) const;
    template <class F>
    void ForEach(F f) const {
        for (const auto& s : slots_)
            if (s.live) f(s.value);
    }

private:
    struct Slot {
        DataValue value;
        bool live = true;
    };
    static std::u16string Fold(std::u16string_view s);
    static std::u16string IndexKey(std::u16string_view key, std::u16string_view name);
    // A key and name looked up as they are given: hashed and compared with
    // the index's folded keys without building one.
    struct Lookup {
        std::u16string_view key, name;
    };
    struct IndexHash {
        using is_transparent = void;
        size_t operator()(const std::u16string& folded) const;
        size_t operator()(const Lookup& l) const;
    };
    struct IndexEqual {
        using is_transparent = void;
        bool operator()(const std::u16string& a, const std::u16string& b) const { return a == b; }
        bool operator()(const std::u16string& folded, const Lookup& l) const;
        bool operator()(const Lookup& l, const std::u16string& folded) const { return (*this)(folded, l); }
    };
    void Reindex();
    std::vector<Slot> slots_;
    std::unordered_map<std::u16string, size_t, IndexHash, IndexEqual> index_;  // folded key and name -> slot
    std::unordered_map<std::u16string, std::vector<size_t>> byKey_;  // folded key -> its slots, ascending
    size_t gaps_ = 0;
};

struct Job {
    DWORD id = 0;
    std::u16string document, user, machine, datatype, statusText;
    DWORD status = 0, priority = DEF_PRIORITY, totalPages = 0, pagesPrinted = 0, size = 0;
    SYSTEMTIME submitted{};
};

struct Printer {
    std::u16string name;                  // as created (a connection: "\\SERVER\name")
    std::optional<std::u16string> server; // null for a local printer
    std::u16string share, port, driver, comment, location, sepFile;
    std::u16string printProcessor = u"winprint", datatype = u"RAW", parameters;
    DWORD attributes = PRINTER_ATTRIBUTE_LOCAL, status = 0, priority = DEF_PRIORITY, defaultPriority = 0;
    DWORD startTime = 0, untilTime = 0;
    DWORD notSelectedTimeout = 15000, retryTimeout = 45000;
    std::optional<std::u16string> objectGuid;  // set while published
    DWORD dsAction = DSPRINT_UNPUBLISH;        // state reported by level 7
    DWORD lastDsAction = 0;                    // the last action SetPrinterW level 7 asked for
    std::optional<std::string> devmode;        // DEVMODEW + private bytes
    DataTable data;                            // in creation order
    DWORD dataLog = 0;                         // generation of the record's data log
    std::vector<Job> jobs;
    DWORD nextJob = 1;
};

struct Driver {
    std::u16string name, environment = u"Windows x64";
    DWORD version = 3;
    std::u16string driverPath, configFile, dataFile, helpFile;
    std::vector<std::u16string> dependentFiles;
    std::u16string monitor, defaultDataType = u"RAW";
};

// ---- store (store.cpp) -------------------------------------------------------
// Lock every read-modify-write of the store takes (cross-process).
struct StoreLock {
    StoreLock();
    FileLock lock;
};
// A device mode is kept only with consistent sizes: a public part that covers
// the header through dmFields (at most 0x2000 bytes) and exactly dmSize +
// dmDriverExtra bytes.
bool IsConsistentDevmode(const std::string& bytes);
// A printer as stored now, shared by the calls that read it; never changed
// once handed out (a change makes a new copy when one is still held).
using PrinterRef = std::shared_ptr<const Printer>;
// The printer of that name (case-insensitive); null when it does not exist or
// its record cannot be read or parsed (a corrupt file counts as absent).
PrinterRef FindPrinter(std::u16string_view name);
// The same as a copy to change and save whole; false when FindPrinter is null.
bool LoadPrinter(std::u16string_view name, Printer& out);
// Rewrites the printer's record whole; the caller holds the store lock.
bool SavePrinter(const Printer& p);
bool RemovePrinter(std::u16string_view name);
bool PrinterExists(std::u16string_view name);
std::vector<PrinterRef> LoadAllPrinters();  // sorted by name, corrupt files skipped
bool LoadDriver(std::u16string_view name, Driver& out);
bool SaveDriver(const Driver& d);
// Full Windows path of a driver file ("" stays "").
std::u16string DriverFilePath(const std::u16string& file);
std::u16string ComputerName();  // the configured computer name
std::u16string ConfiguredUser();  // the configured user name
// Queues J on the printer under the store lock: the next job id of the
// printer and the submission time (now, UTC) are given to it; *id gets the id.
// ERROR_INVALID_PRINTER_NAME (no such printer) or ERROR_CANTWRITE on failure.
DWORD QueueJob(std::u16string_view printer, Job j, DWORD* id);
// Takes job ID off the printer's queue under the store lock;
// ERROR_INVALID_PARAMETER when the printer has no such job.
DWORD RemoveJob(std::u16string_view printer, DWORD id);
bool IsAdminIdentity();

// Record files and their text (store.cpp).
std::string PrintersDir();
std::string PrinterFile(std::u16string_view name);
// The data log of a printer's record: changes of its data made since the
// record was written, one line each, in the order they were made.
std::string DataLogFile(const std::string& recordFile, DWORD generation);
bool ParsePrinterText(const std::string& text, Printer& out);
std::string FormatPrinterText(const Printer& p);
std::string FormatDataSet(const DataValue& v);
std::string FormatDataErase(std::u16string_view key, std::u16string_view name);
// Applies complete log lines to the printer; false at a line that does not parse.
bool ApplyDataLog(std::string_view lines, Printer& p);

// ---- record cache (records.cpp) ----------------------------------------------
// The spooler's change counter: every writer of a printer record (of any
// process) bumps it once the change is complete.
SharedCounter& RecordChanges();
// How a kept record is confirmed as current: by a look at its files (which
// sees any change, made through the spooler or by hand), or by the change
// counter alone while it has not moved (no system call; sees every change
// made through the spooler).
enum class Confirm { ByFiles, ByCounter };
// Each record is parsed once per process and kept while its file and its data
// log are unchanged; a record replaced by another process or handle is read
// again, lines appended to its log by one are applied.
PrinterRef CachedPrinter(const std::string& recordFile, Confirm how);
// Sets or erases one data value of a printer by appending to its data log; the
// caller holds the store lock. ERROR_INVALID_PRINTER_NAME (no such printer or a
// damaged record), ERROR_FILE_NOT_FOUND (erasing a value that does not exist)
// or ERROR_CANTWRITE.
DWORD SetPrinterValue(std::u16string_view printer, DataValue v);
DWORD ErasePrinterValue(std::u16string_view printer, std::u16string_view key, std::u16string_view name);
// Writes the record whole with its log folded in (when the log has lines);
// the caller holds the store lock.
void FoldDataLog(std::u16string_view printer);
// Writes a record whole with a new (empty) log; the caller holds the store lock.
bool WriteRecord(const std::string& recordFile, Printer p);
// Forgets a record (its files were removed).
void ForgetRecord(const std::string& recordFile);

// ---- handles (printer.cpp) ---------------------------------------------------
struct PrinterHandle {
    bool server = false;
    std::u16string name;  // printer name as stored
    std::string record;       // the file of its record, found at open
    uint64_t recordRoot = 0;  // in this machine directory
    ACCESS_MASK granted = 0;
    bool loggedData = false;  // changed printer data (folded into the record at close)
    DWORD job = 0;            // the document StartDocPrinterW started on this handle, until it ends
};
std::shared_ptr<PrinterHandle> LookupPrinterHandle(HANDLE h);
// Looks up a printer handle and its printer (null for a server handle). On
// failure returns the error code: ERROR_INVALID_HANDLE (not a printer handle,
// or a server handle when serverOk is false) or ERROR_INVALID_PRINTER_NAME
// (printer gone or corrupt). The printer data calls, which a context open
// makes over a hundred times, confirm the kept record by the change counter;
// every other call looks at its files.
DWORD ResolvePrinter(HANDLE h, std::shared_ptr<PrinterHandle>& handle, PrinterRef& p, bool serverOk = false,
                     Confirm how = Confirm::ByFiles);

// ---- packing of self-contained blocks ---------------------------------------
// Two passes over the same fill code: the first (no buffer) measures, the second
// writes. Records come first (count * record size), the variable parts after.
class Packer {
public:
    Packer(BYTE* base, size_t recordBytes) : base_(base), tail_(recordBytes) {}
    bool Writing() const { return base_ != nullptr; }
    size_t Size() const { return tail_; }
    // Record i of the array (a scratch record while measuring).
    template <class T>
    T* Record(size_t i) {
        if (!base_) {
            std::memset(&scratch_, 0, sizeof scratch_);
            return reinterpret_cast<T*>(&scratch_);
        }
        return reinterpret_cast<T*>(base_ + i * sizeof(T));
    }
    LPWSTR Str(std::u16string_view s) {
        Align(2);
        size_t at = tail_;
        tail_ += (s.size() + 1) * sizeof(WCHAR);
        if (!base_) return nullptr;
        WCHAR* p = reinterpret_cast<WCHAR*>(base_ + at);
        if (!s.empty()) std::memcpy(p, s.data(), s.size() * sizeof(WCHAR));
        p[s.size()] = 0;
        return p;
    }
    LPWSTR OptStr(const std::optional<std::u16string>& s) { return s ? Str(*s) : nullptr; }
    LPWSTR MultiSz(const std::vector<std::u16string>& list) {
        if (list.empty()) return nullptr;
        Align(2);
        size_t at = tail_;
        std::u16string all;
        for (const auto& s : list) {
            all += s;
            all.push_back(0);
        }
        all.push_back(0);
        tail_ += all.size() * sizeof(WCHAR);
        if (!base_) return nullptr;
        std::memcpy(base_ + at, all.data(), all.size() * sizeof(WCHAR));
        return reinterpret_cast<LPWSTR>(base_ + at);
    }
    void* Bytes(const std::string& b) {
        Align(8);
        size_t at = tail_;
        tail_ += b.size();
        if (!base_) return nullptr;
        std::memcpy(base_ + at, b.data(), b.size());
        return base_ + at;
    }

private:
    void Align(size_t a) { tail_ = (tail_ + a - 1) / a * a; }
    BYTE* base_;
    size_t tail_;
    alignas(8) BYTE scratch_[256];
};

// Runs FILL(packer) to measure, then again into the caller's buffer when it is
// large enough. Sets *pcbNeeded; FALSE with ERROR_INSUFFICIENT_BUFFER when small.
template <class Fill>
BOOL PackBlock(size_t recordBytes, LPBYTE buf, DWORD cbBuf, LPDWORD pcbNeeded, Fill fill) {
    Packer measure(nullptr, recordBytes);
    fill(measure);
    size_t need = measure.Size();
    if (pcbNeeded) *pcbNeeded = static_cast<DWORD>(need);
    if (!buf || cbBuf < need) {
        SetError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memset(buf, 0, need);
    Packer write(buf, recordBytes);
    fill(write);
    return TRUE;
}

// Loads the configuration module of the printer's driver and looks up one
// entry point of it; null (the module freed again) when either is missing,
// with ERROR_NOT_SUPPORTED for a missing entry point.
HMODULE LoadConfigEntry(HANDLE printer, const char* entry, FARPROC* proc);

}  // namespace vx::spool

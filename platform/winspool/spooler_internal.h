// Internal model of the spooler stand-in: the printer and driver records kept
// in the machine's spooler/ folder, the printer handles, and the packing of
// self-contained information blocks. Not visible to driver code.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>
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
    std::vector<DataValue> data;               // in creation order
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
// Loads a printer by name (case-insensitive). False when it does not exist or
// its file cannot be read or parsed (a corrupt file counts as absent).
// A device mode is kept only with consistent sizes: a public part that covers
// the header through dmFields (at most 0x2000 bytes) and exactly dmSize +
// dmDriverExtra bytes.
bool IsConsistentDevmode(const std::string& bytes);
bool LoadPrinter(std::u16string_view name, Printer& out);
bool SavePrinter(const Printer& p);
bool RemovePrinter(std::u16string_view name);
bool PrinterExists(std::u16string_view name);
std::vector<Printer> LoadAllPrinters();  // sorted by name, corrupt files skipped
bool LoadDriver(std::u16string_view name, Driver& out);
bool SaveDriver(const Driver& d);
// Full Windows path of a driver file ("" stays "").
std::u16string DriverFilePath(const std::u16string& file);
std::u16string ComputerName();  // the configured computer name
bool IsAdminIdentity();

// ---- handles (printer.cpp) ---------------------------------------------------
struct PrinterHandle {
    bool server = false;
    std::u16string name;  // printer name as stored
    ACCESS_MASK granted = 0;
};
std::shared_ptr<PrinterHandle> LookupPrinterHandle(HANDLE h);
// Looks up a printer handle and loads its printer. On failure returns the
// error code: ERROR_INVALID_HANDLE (not a printer handle, or a server handle
// when serverOk is false) or ERROR_INVALID_PRINTER_NAME (printer gone or corrupt).
DWORD ResolvePrinter(HANDLE h, std::shared_ptr<PrinterHandle>& handle, Printer& p, bool serverOk = false);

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

}  // namespace vx::spool

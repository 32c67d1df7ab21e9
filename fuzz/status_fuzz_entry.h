// The fuzzing entry of the application interface's status and capability
// items, shared by the libFuzzer target (fuzz/status_fuzzer.cpp) and the
// replay test that runs the corpus in the ordinary build. The bytes are what
// an outside program does with a handle on the sample printer: the first byte
// picks the interface level (VDLXDrvInit), then each operation is a header of
// six bytes and its record bytes:
//   kind    modulo 16: 0-5 read a status item, 6-10 write one, 11-14 ask a
//           capability item, 15 gather the all-capabilities record,
//           overwrite some of its bytes with the input's and hand it back
//           (the gathering asks every capability at once: it is the rarest)
//   id      16 bits: below 0x8000 an index into the known ids, else the id
//           itself (ids the tables lack)
//   revision, mode (status items), and the number of record bytes that follow
// A status record is as long as the item's record of the revision it names
// (the newest the driver knows for a newer one), a capability list exactly
// its count of entries, each a heap block of its own, so that a read or a
// write beyond what the caller gave shows under AddressSanitizer. Every
// result must be one the interface documents, and so must the last error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/context/hooks.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/include/vdlxapi.h"
#include "platform/machine.h"
#include "platform/win32.h"

extern "C" {
int32_t WINAPI VDLXDrvCheckAPIVer(const char* printerName);
int32_t WINAPI VDLXDrvEnable(const char* printerName);
int32_t WINAPI VDLXDrvInit(int32_t flag, const void* info);
int32_t WINAPI VDLXDrvGetCaps(int32_t handle, int32_t id, void* buffer);
int32_t WINAPI VDLXDrvGetStatus(int32_t handle, uint32_t item, void* record, uint32_t revision);
int32_t WINAPI VDLXDrvSetStatus(int32_t handle, uint32_t item, void* record, uint8_t* changedMask, int32_t mode);
int32_t WINAPI VDLXDrvGetLastError(int32_t handle);
int32_t WINAPI VDLXDrvDisable(int32_t handle);
}

namespace vdlxfuzz {

inline constexpr char16_t kStatusFuzzPrinter[] = u"StatusFuzz";
inline constexpr char kStatusFuzzPrinterAnsi[] = "StatusFuzz";
inline constexpr char16_t kStatusDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
// Operations of one input: enough to combine a few writes, few enough that a
// run stays short.
inline constexpr int kStatusFuzzOperations = 12;

inline std::string StatusFixturesDir() {
    return VDLX_FIXTURES_DIR;
}

// The folder of the build's binaries: the sample printer's resource library
// is built there.
inline std::string StatusBinDir() {
#ifdef VDLX_BIN_DIR
    return VDLX_BIN_DIR;
#else
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
#endif
}

// A host file into the driver directory; false when it cannot be read or written.
inline bool PutDriverFile(const std::string& source, const std::u16string& name) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::u16string path = std::u16string(kStatusDriverDirectory) + name;
    const DWORD need = VxMapPath(path.c_str(), nullptr, 0);
    if (need == 0) return false;
    std::string host(need, '\0');
    if (VxMapPath(path.c_str(), host.data(), need) != need) return false;
    host.resize(need - 1);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
    return VxWriteHostFile(host.c_str(), bytes.data(), bytes.size()) != FALSE;
}

// Installs the driver with the sample model, its resource library and the
// driver initialisation file of interface level 19, and a printer of it, in
// the current machine directory; null when done, else what failed.
inline const char* InstallStatusFuzzPrinter() {
    if (!PutDriverFile(StatusFixturesDir() + "/models/VDLXOF1.VDL", u"VDLXOF1.VDL"))
        return "the sample model cannot be put into the driver directory";
    if (!PutDriverFile(StatusBinDir() + "/Dalvexus.dll", u"Dalvexus.dll"))
        return "the sample resource library cannot be put into the driver directory (is Dalvexus built?)";
    const std::u16string ini = std::u16string(kStatusDriverDirectory) + u"Drovet.ini";
    const DWORD need = VxMapPath(ini.c_str(), nullptr, 0);
    std::string host(need, '\0');
    if (need == 0 || VxMapPath(ini.c_str(), host.data(), need) != need) return "the driver directory cannot be mapped";
    host.resize(need - 1);
    const char level[] = "[VDLXAPI]\r\nVDLXAPIVer=19\r\n";
    if (!VxWriteHostFile(host.c_str(), level, sizeof level - 1)) return "the driver initialisation file cannot be written";
    VX_DRIVER_SETUP drv{u"VDLX Office Printer", u"Corvel.dll", u"Ostrel.dll", u"VDLXOF1.VDL",
                        nullptr,                nullptr,       nullptr,       nullptr};
    if (VxSpoolerInstallDriver(&drv) != ERROR_SUCCESS) return "the driver cannot be installed";
    VX_PRINTER_SETUP p{kStatusFuzzPrinter, u"VDLX Office Printer", nullptr, 0, nullptr, nullptr, nullptr};
    if (VxSpoolerAddPrinter(&p) != ERROR_SUCCESS) return "the printer cannot be added";
    return nullptr;
}

// Lets the printer keep chapter points (four, from two trays), so that the
// chapter item reaches its list: "ChapterMax" and "ChapterTrayMax" in the
// printer's section of its data file, read when a handle is enabled. Null
// when done, else what failed.
inline const char* AllowStatusFuzzChapters() {
    VDLXDrvCheckAPIVer(kStatusFuzzPrinterAnsi);
    const int32_t h = VDLXDrvEnable(kStatusFuzzPrinterAnsi);
    core::PrinterContext* ctx = vimbar::ContextOfHandle(h);
    const char* problem = nullptr;
    if (!ctx) {
        problem = "no handle on the printer";
    } else {
        vimbar::CallPrinter printer(ctx, 0);
        const WCHAR* ini = core::GetDataIniPath(ctx);
        std::string host(MAX_PATH * 4, '\0');
        const DWORD n = ini ? VxMapPath(ini, host.data(), DWORD(host.size())) : 0;
        std::error_code ec;
        if (n == 0 || n > host.size()) {
            problem = "the printer's data file cannot be mapped";
        } else {
            host.resize(n - 1);
            std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
            if (!WritePrivateProfileStringW(core::GetPrinterSection(ctx), TEXT("ChapterMax"), TEXT("4"), ini) ||
                !WritePrivateProfileStringW(core::GetPrinterSection(ctx), TEXT("ChapterTrayMax"), TEXT("2"), ini))
                problem = "the printer's data file cannot be written";
        }
    }
    if (h) VDLXDrvDisable(h);
    return problem;
}

// The files of the machine directory as they were, put back after every
// input: the items write the printer's data, stamps, chapters and the data
// initialisation file, and an input must find the printer as the first one
// did, so that a crash replays from its input alone. Every file and folder is
// looked at with one stat; a file whose size or time changed is rewritten, a
// folder whose time changed is listed for what was not there before, which
// goes. The stand-in replaces files by renaming a new one over them, which
// changes their folder's time as well. The named mutexes' lock files are
// left alone.
class MachineFiles {
public:
    void Take(const std::string& root) {
        files_.clear();
        folders_.clear();
        Walk(root);
    }
    void PutBack() {
        for (Folder& d : folders_) {
            struct stat st;
            if (::stat(d.path.c_str(), &st) != 0 || SameTime(st, d.time)) continue;
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(d.path, ec)) {
                const std::string p = e.path().string();
                if (!Known(p) && e.path().filename() != "locks") std::filesystem::remove_all(p, ec);
            }
            d.changed = true;
        }
        for (const File& f : files_) {
            struct stat st;
            if (::stat(f.path.c_str(), &st) == 0 && size_t(st.st_size) == f.bytes.size() && SameTime(st, f.time))
                continue;
            std::ofstream out(f.path, std::ios::binary | std::ios::trunc);
            out.write(f.bytes.data(), std::streamsize(f.bytes.size()));
            out.close();
            SetTime(f.path, f.time);
        }
        for (Folder& d : folders_)
            if (d.changed) {
                SetTime(d.path, d.time);
                d.changed = false;
            }
    }

private:
    struct File {
        std::string path, bytes;
        struct timespec time;
    };
    struct Folder {
        std::string path;
        struct timespec time;
        bool changed = false;
    };
    static bool SameTime(const struct stat& st, const struct timespec& t) {
        return st.st_mtim.tv_sec == t.tv_sec && st.st_mtim.tv_nsec == t.tv_nsec;
    }
    static void SetTime(const std::string& path, const struct timespec& t) {
        const struct timespec times[2] = {t, t};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    bool Known(const std::string& path) const {
        for (const File& f : files_)
            if (f.path == path) return true;
        for (const Folder& d : folders_)
            if (d.path == path) return true;
        return false;
    }
    void Walk(const std::string& folder) {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0) return;
        folders_.push_back({folder, st.st_mtim});
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            const std::string p = e.path().string();
            if (e.is_directory(ec)) {
                if (e.path().filename() != "locks") Walk(p);
            } else if (e.is_regular_file(ec) && ::stat(p.c_str(), &st) == 0) {
                std::ifstream in(p, std::ios::binary);
                files_.push_back({p, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                                  st.st_mtim});
            }
        }
    }
    std::vector<File> files_;
    std::vector<Folder> folders_;
};

// ---- the ids an operation names -------------------------------------------------------

inline std::vector<uint32_t> KnownStatusIds() {
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id <= 81; ++id) ids.push_back(id);
    for (uint32_t id = 256; id <= 270; ++id) ids.push_back(id);
    return ids;
}
inline std::vector<uint32_t> KnownCapabilityIds() {
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id <= 145; ++id) ids.push_back(id);
    for (uint32_t id = 256; id <= 283; ++id) ids.push_back(id);
    for (uint32_t id : {0x30000u, 0x40000u, 0x50000u, 513u}) ids.push_back(id);
    return ids;
}
inline uint32_t PickId(const std::vector<uint32_t>& known, uint16_t word) {
    return word & 0x8000 ? word : known[word % known.size()];
}

// The size the read of each known status item answers without a record, at
// the highest level the printer allows, asked once on the first handle (a
// fresh one: the fuzzer's before any input, a test's own). What a handle
// holds later can make a read answer -1 (an item whose feature an earlier
// write switched off) while a write of the item still reads its whole record.
inline int32_t FreshStatusReadSize(int32_t handle, uint32_t item) {
    static const std::map<uint32_t, int32_t> sizes = [handle] {
        std::map<uint32_t, int32_t> m;
        const int32_t level = vimbar::GetApiLevel();
        const VdlxApiInitInfo highest{0, 0x7FFFFFFF};
        VDLXDrvInit(1, &highest);
        for (uint32_t id : KnownStatusIds()) m[id] = VDLXDrvGetStatus(handle, id, nullptr, 0);
        const VdlxApiInitInfo before{0, level};
        VDLXDrvInit(1, &before);
        return m;
    }();
    const auto at = sizes.find(item);
    return at != sizes.end() ? at->second : VDLXDrvGetStatus(handle, item, nullptr, 0);
}

// More than any item's record: the bytes given for an item whose read gives
// no size (a switched-off feature), as a caller that sized the record from
// the interface's header would.
inline constexpr size_t kStatusRecordAtMost = 1024;

// The bytes a caller gives for an item's record of a revision: the size in
// the item's revision table (a revision above it read as the newest and
// revision 0 as the first, which is how the items read them), else the size
// its read answers on a fresh handle, else the size it answers now.
inline size_t StatusRecordSize(int32_t handle, uint32_t item, uint32_t revision) {
    int count = 0;
    if (const vimbar::RevisionRow* rows = vimbar::FindRevisionTable(item, &count); rows && count > 1) {
        const uint32_t r = revision == 0 ? 1 : revision >= uint32_t(count) ? uint32_t(count - 1) : revision;
        return rows[r].size > 4 ? rows[r].size : 4;
    }
    int32_t size = FreshStatusReadSize(handle, item);
    if (size <= 0) size = VDLXDrvGetStatus(handle, item, nullptr, 0);
    if (size <= 0) return kStatusRecordAtMost;
    return size >= 32 ? size_t(size) : 32;
}

// ---- the rules every answer keeps -----------------------------------------------------

inline bool IsDocumentedError(int32_t e) {
    switch (e) {
        case -1: case 0: case 1: case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
        case 13: case 14: case 15: case 100: case 1000: case 1001: case 1002: return true;
        default: return false;
    }
}

// A heap block of exactly n bytes (at least one, so that a null pointer is
// never handed over for a record) filled from the input.
inline std::unique_ptr<uint8_t[]> Block(size_t n, const uint8_t* from, size_t available) {
    std::unique_ptr<uint8_t[]> b(new uint8_t[n ? n : 1]());
    if (n && available) std::memcpy(b.get(), from, n < available ? n : available);
    return b;
}

inline const char* FuzzStatusRead(int32_t h, uint32_t item, uint32_t revision, const uint8_t* bytes, size_t n) {
    const int32_t size = VDLXDrvGetStatus(h, item, nullptr, revision);
    if (size < -1) return "a status read without a record answered below -1";
    if (size <= 0) return nullptr;
    // The record of the revision asked; revision 0 asks for the newest one.
    auto rec = Block(size_t(size), bytes, n);
    const int32_t again = VDLXDrvGetStatus(h, item, rec.get(), revision);
    if (again != -1 && again != size) return "a status read answered another size than without a record";
    return nullptr;
}

inline const char* FuzzStatusWrite(int32_t h, uint32_t item, uint32_t revision, int32_t mode, const uint8_t* bytes,
                                   size_t n) {
    const size_t size = StatusRecordSize(h, item, revision);
    auto rec = Block(size, bytes, n);
    std::memcpy(rec.get(), &revision, size < 4 ? size : 4);
    uint8_t mask[VDLX_MASK_BYTES + 1];
    std::memset(mask, 0xA5, sizeof mask);
    const int32_t result = VDLXDrvSetStatus(h, item, rec.get(), mask, mode);
    if (mask[VDLX_MASK_BYTES] != 0xA5) return "a status write wrote beyond the changed-items mask";
    const vimbar::StatusItemRow* row = vimbar::StatusItemRowOf(item);
    if (result != -1 && result != 0 && !(row && result == int32_t(row->revision)))
        return "a status write answered neither -1, 0 nor the item's revision";
    if (result == -1)
        for (int i = 0; i < vimbar::ChangedMaskBytes(); ++i)
            if (mask[i] != 0) return "a refused status write left bits in the changed-items mask";
    return nullptr;
}

inline const char* FuzzCapability(int32_t h, uint32_t id) {
    const int32_t count = VDLXDrvGetCaps(h, int32_t(id), nullptr);
    if (id == 0) {
        if (count != 32 && count != 64) return "the status bitmap has neither 32 nor 64 bytes";
        auto b = Block(size_t(count), nullptr, 0);
        return VDLXDrvGetCaps(h, 0, b.get()) == count ? nullptr : "the status bitmap answered another size";
    }
    const vimbar::CapabilityItemRow* row = vimbar::CapabilityRowOf(id);
    if (!row || count <= 0) return nullptr;
    size_t bytes = 0;
    switch (row->form) {
        case vimbar::kFormShortPair:
        case vimbar::kFormRange: bytes = 4; break;
        case vimbar::kFormLongPair: bytes = 8; break;
        case vimbar::kFormValue:
        case vimbar::kFormNone: return nullptr;
        default: bytes = size_t(count) * size_t(vimbar::CapsEntrySize(row->form)); break;
    }
    auto b = Block(bytes, nullptr, 0);
    const int32_t filled = VDLXDrvGetCaps(h, int32_t(id), b.get());
    if (bytes == size_t(count) * size_t(vimbar::CapsEntrySize(row->form)) && vimbar::CapsEntrySize(row->form) &&
        filled > count)
        return "a capability list filled more entries than its count";
    return nullptr;
}

// The record gathered, some of its bytes overwritten as a caller may (its
// counts and list addresses included), and handed back.
inline const char* FuzzAllCapabilities(int32_t h, const uint8_t* bytes, size_t n) {
    const int32_t address = VDLXDrvGetCaps(h, VDLX_CAPS_GATHER_ALL, nullptr);
    if (address == 0) return nullptr;
    auto* record = reinterpret_cast<uint8_t*>(uintptr_t(uint32_t(address)));
    // Pairs {offset / 8, byte}: the caller's writes.
    for (size_t i = 0; i + 1 < n; i += 2) record[(size_t(bytes[i]) * 8 + i) % VDLX_ALL_CAPS_SIZE] = bytes[i + 1];
    if (VDLXDrvGetCaps(h, VDLX_CAPS_FREE_ALL, record) != 1) return "the gathered record was not taken back";
    return nullptr;
}

// Runs the input through a handle on the printer; null when every rule holds.
inline const char* FuzzStatusItems(int32_t h, const uint8_t* data, size_t size) {
    if (!h) return "no handle";
    static const std::vector<uint32_t> statusIds = KnownStatusIds();
    static const std::vector<uint32_t> capabilityIds = KnownCapabilityIds();
    const uint8_t* end = data + size;
    const uint8_t* at = data;
    const VdlxApiInitInfo info{0, at < end ? int32_t(*at++ % 21) : 19};
    VDLXDrvInit(1, &info);
    for (int op = 0; op < kStatusFuzzOperations && end - at >= 6; ++op) {
        const uint8_t kind = at[0] % 16 <= 5 ? 0 : at[0] % 16 <= 10 ? 1 : at[0] % 16 <= 14 ? 2 : 3;
        const uint16_t word = uint16_t(at[1] | at[2] << 8);
        const uint32_t revision = at[3] % 8 == 7 ? at[3] : at[3] % 8;  // now and then a far newer one
        const int32_t mode = at[4] % 3;
        size_t n = at[5];
        at += 6;
        if (n > size_t(end - at)) n = size_t(end - at);
        const uint8_t* bytes = at;
        at += n;
        const char* problem = nullptr;
        switch (kind) {
            case 0: problem = FuzzStatusRead(h, PickId(statusIds, word), revision, bytes, n); break;
            case 1: problem = FuzzStatusWrite(h, PickId(statusIds, word), revision, mode, bytes, n); break;
            case 2: problem = FuzzCapability(h, PickId(capabilityIds, word)); break;
            default: problem = FuzzAllCapabilities(h, bytes, n); break;
        }
        if (problem) return problem;
        if (!IsDocumentedError(VDLXDrvGetLastError(h))) return "an undocumented last error";
    }
    return nullptr;
}

// A handle on the printer kept over many inputs, and what it held when it
// was enabled: the whole settings buffer (device mode, work block and the
// area between) and the chapter list, more than a refused set puts back (the
// dispatcher's own rollback: device mode, work block, chapters). Put back
// after every input, with the machine's files, it stands for a handle
// enabled afresh at a fraction of the cost.
class StatusFuzzHandle {
public:
    ~StatusFuzzHandle() { Close(); }
    // Null when done, else what failed.
    const char* Open() {
        Close();
        VDLXDrvCheckAPIVer(kStatusFuzzPrinterAnsi);
        handle_ = VDLXDrvEnable(kStatusFuzzPrinterAnsi);
        core::PrinterContext* ctx = vimbar::ContextOfHandle(handle_);
        if (!ctx || !ctx->devmode) return "no handle on the printer";
        // A refused set writes the printer-level settings back to the
        // printer's data (the rollback), and an accepted one the print method
        // to its store: one of each is made here, so that the files taken
        // afterwards hold what later sets write, and an input does not pay
        // for writing them afresh.
        VdlxValueRecord copies{1, 0, {}};
        if (VDLXDrvSetStatus(handle_, VDLX_ITEM_COPIES, &copies, nullptr, 0) != -1) return "copies 0 were taken";
        copies.value = 1;
        if (VDLXDrvSetStatus(handle_, VDLX_ITEM_COPIES, &copies, nullptr, 0) != 0) return "one copy was refused";
        settings_.assign(ctx->devmode, ctx->devmode + core::kDevmodeWorkSize);
        if (!vimbar::CopyChapterList(ctx, &chapters_)) return "the chapter list cannot be copied";
        return nullptr;
    }
    void Close() {
        vimbar::FreeChapterListCopy(&chapters_);
        if (handle_) VDLXDrvDisable(handle_);
        handle_ = 0;
    }
    void PutBack() {
        core::PrinterContext* ctx = vimbar::ContextOfHandle(handle_);
        if (!ctx) return;
        std::memcpy(ctx->devmode, settings_.data(), settings_.size());
        vimbar::PutBackChapterList(ctx, &chapters_);
        vimbar::SetApiError(ctx, 0);
    }
    int32_t handle() const { return handle_; }

private:
    int32_t handle_ = 0;
    std::vector<BYTE> settings_;
    vimbar::ChapterListCopy chapters_{};
};

// One input on a handle kept over inputs; the handle and the machine's files
// are put back afterwards.
inline const char* FuzzStatusInput(StatusFuzzHandle& h, MachineFiles& files, const uint8_t* data, size_t size) {
    const char* problem = FuzzStatusItems(h.handle(), data, size);
    h.PutBack();
    files.PutBack();
    return problem;
}

// The machine of the libFuzzer target: made once per process in a directory
// of its own, removed again when the process exits; its files and the handle
// on its printer are put back after every input.
struct StatusFuzzMachine {
    MachineFiles files;
    StatusFuzzHandle handle;
};
inline StatusFuzzMachine* ProcessStatusMachine() {
    static StatusFuzzMachine* machine = []() -> StatusFuzzMachine* {
        // In memory where the system has such a folder: the items write the
        // printer's files, and each write is synced to its disk.
        static char inMemory[] = "/dev/shm/vdlx-status-fuzz-XXXXXX";
        static char onDisk[] = "/tmp/vdlx-status-fuzz-XXXXXX";
        static const char* dir = mkdtemp(inMemory) ? inMemory : mkdtemp(onDisk);
        if (!dir) return nullptr;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        VxMachineSetRoot(dir);
        vimbar::InstallApiForms();
        if (!VxMachineInit() || InstallStatusFuzzPrinter() != nullptr || AllowStatusFuzzChapters() != nullptr)
            return nullptr;
        static StatusFuzzMachine m;
        // The files are taken once the handle is open: enabling it writes
        // what every later handle finds (the compiled model, the scratch
        // stamp).
        if (m.handle.Open() != nullptr) return nullptr;
        FreshStatusReadSize(m.handle.handle(), 0);  // the record sizes, asked while the handle is fresh
        m.files.Take(dir);
        return &m;
    }();
    return machine;
}

}  // namespace vdlxfuzz

// Printer handles and printer information: OpenPrinterW / ClosePrinter,
// GetPrinterW / SetPrinterW / EnumPrintersW, GetPrinterDriverW, the driver and
// print-processor directories, and the spooler's identity switches.
#include <cstdio>
#include <map>
#include <mutex>

#include "../machine.h"
#include "spooler_internal.h"

namespace vx::spool {
namespace {

// Printer handles are their own kind: a table apart from the kernel handles,
// with values above the 32-bit range, so CloseHandle never takes one and a
// kernel handle is never mistaken for a printer.
std::mutex g_handleLock;
// Maps each live printer handle value to its state. Entries are shared, so a caller that looked a
// handle up keeps usable state even if ClosePrinter erases the entry meanwhile.
std::map<uintptr_t, std::shared_ptr<PrinterHandle>> g_handles;
// The next value to hand out starts at 2^32 and grows by 8, so no printer handle fits in 32 bits
// and no value is handed out twice within a process.
uintptr_t g_nextHandle = 0x100000000ull;

// The first call returns 0x100000000 and the second 0x100000008. The counter and the map both
// change under g_handleLock, so two threads never receive the same value.
HANDLE NewPrinterHandle(std::shared_ptr<PrinterHandle> h) {
    std::lock_guard<std::mutex> g(g_handleLock);
    uintptr_t v = g_nextHandle;
    g_nextHandle += 8;
    g_handles[v] = std::move(h);
    return reinterpret_cast<HANDLE>(v);
}

// "\\THISCOMPUTER" (any case) names the local server.
bool IsLocalServerName(std::u16string_view s) {
    // The length test rejects a bare "\\\\". Everything after the two backslashes must equal the
    // computer name ignoring case, so "\\\\pc" matches a machine named PC but "\\\\PC\\Laser" does
    // not.
    return s.size() > 2 && s[0] == u'\\' && s[1] == u'\\' && EqualNoCase(s.substr(2), ComputerName());
}

// Adds the printer or server rights for each generic bit and then clears the generic bits. For
// example, GENERIC_READ on a printer becomes PRINTER_READ alone, and other bits pass through
// unchanged.
ACCESS_MASK MapGeneric(ACCESS_MASK a, bool server) {
    if (a & GENERIC_READ) a |= server ? SERVER_READ : PRINTER_READ;
    if (a & GENERIC_WRITE) a |= server ? SERVER_WRITE : PRINTER_WRITE;
    if (a & GENERIC_EXECUTE) a |= server ? SERVER_EXECUTE : PRINTER_EXECUTE;
    if (a & GENERIC_ALL) a |= server ? SERVER_ALL_ACCESS : PRINTER_ALL_ACCESS;
    return a & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL);
}

// Sets the thread's last error and returns FALSE, so a failing API reports in a single return
// statement.
BOOL Fail(DWORD err) {
    SetError(err);
    return FALSE;
}

// Either use or administer access is enough to read printer information; a handle granted only
// other rights is refused.
bool CanRead(const PrinterHandle& h) { return (h.granted & (PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER)) != 0; }

// Joins name, driver and location with commas, for example "Laser,PS Driver,Hall 2".
std::u16string Description(const Printer& p) { return p.name + u"," + p.driver + u"," + p.location; }

void FillLevel1(Packer& k, PRINTER_INFO_1W* r, const Printer& p) {
    r->Flags = PRINTER_ENUM_ICON8;
    r->pDescription = k.Str(Description(p));
    r->pName = k.Str(p.name);
    r->pComment = k.Str(p.comment);
}

// An absent device mode yields a null pointer. A present one is copied as stored, driver extra
// bytes included.
LPDEVMODEW PackDevmode(Packer& k, const std::optional<std::string>& dm) {
    return dm ? static_cast<LPDEVMODEW>(k.Bytes(*dm)) : nullptr;
}

// pSecurityDescriptor is always null and AveragePPM is always 0, while cJobs counts the jobs held
// in the printer's record.
void FillLevel2(Packer& k, PRINTER_INFO_2W* r, const Printer& p) {
    r->pServerName = k.OptStr(p.server);
    r->pPrinterName = k.Str(p.name);
    r->pShareName = k.Str(p.share);
    r->pPortName = k.Str(p.port);
    r->pDriverName = k.Str(p.driver);
    r->pComment = k.Str(p.comment);
    r->pLocation = k.Str(p.location);
    r->pDevMode = PackDevmode(k, p.devmode);
    r->pSepFile = k.Str(p.sepFile);
    r->pPrintProcessor = k.Str(p.printProcessor);
    r->pDatatype = k.Str(p.datatype);
    r->pParameters = k.Str(p.parameters);
    r->pSecurityDescriptor = nullptr;
    r->Attributes = p.attributes;
    r->Priority = p.priority;
    r->DefaultPriority = p.defaultPriority;
    r->StartTime = p.startTime;
    r->UntilTime = p.untilTime;
    r->Status = p.status;
    r->cJobs = static_cast<DWORD>(p.jobs.size());
    r->AveragePPM = 0;
}

void FillLevel4(Packer& k, PRINTER_INFO_4W* r, const Printer& p) {
    r->pPrinterName = k.Str(p.name);
    r->pServerName = k.OptStr(p.server);
    r->Attributes = p.attributes;
}

void FillLevel5(Packer& k, PRINTER_INFO_5W* r, const Printer& p) {
    r->pPrinterName = k.Str(p.name);
    r->pPortName = k.Str(p.port);
    r->Attributes = p.attributes;
    r->DeviceNotSelectedTimeout = p.notSelectedTimeout;
    r->TransmissionRetryTimeout = p.retryTimeout;
}

// Size of one record of a printer-information level; 0 for a level not served.
size_t PrinterRecordSize(DWORD level) {
    // A size of zero also serves as the answer "level not served", so GetPrinterW needs no second
    // table of levels.
    switch (level) {
        case 1: return sizeof(PRINTER_INFO_1W);
        case 2: return sizeof(PRINTER_INFO_2W);
        case 4: return sizeof(PRINTER_INFO_4W);
        case 5: return sizeof(PRINTER_INFO_5W);
        case 6: return sizeof(PRINTER_INFO_6);
        case 7: return sizeof(PRINTER_INFO_7W);
        case 8: return sizeof(PRINTER_INFO_8W);
        case 9: return sizeof(PRINTER_INFO_9W);
        default: return 0;
    }
}

void FillPrinter(Packer& k, DWORD level, size_t i, const Printer& p) {
    switch (level) {
        case 1: FillLevel1(k, k.Record<PRINTER_INFO_1W>(i), p); break;
        case 2: FillLevel2(k, k.Record<PRINTER_INFO_2W>(i), p); break;
        case 4: FillLevel4(k, k.Record<PRINTER_INFO_4W>(i), p); break;
        case 5: FillLevel5(k, k.Record<PRINTER_INFO_5W>(i), p); break;
        case 6: k.Record<PRINTER_INFO_6>(i)->dwStatus = p.status; break;
        case 7: {
            auto* r = k.Record<PRINTER_INFO_7W>(i);
            r->pszObjectGUID = k.OptStr(p.objectGuid);
            r->dwAction = p.dsAction;
            break;
        }
        case 8: k.Record<PRINTER_INFO_8W>(i)->pDevMode = PackDevmode(k, p.devmode); break;
        case 9: k.Record<PRINTER_INFO_9W>(i)->pDevMode = PackDevmode(k, p.devmode); break;
        default: break;
    }
}

// A device mode from a caller: its public size must cover the header through
// dmFields; the whole of dmSize + dmDriverExtra is stored.
bool CopyDevmode(const DEVMODEW* dm, std::string& out) {
    if (!dm) return false;
    WORD size = dm->dmSize, extra = dm->dmDriverExtra;
    // dmSize must reach past dmFields and be at most 0x2000 bytes. The copy then takes dmSize plus
    // dmDriverExtra bytes (for example 220 + 16 = 236), and the result must still pass
    // IsConsistentDevmode.
    if (size < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || size > 0x2000) return false;
    out.assign(reinterpret_cast<const char*>(dm), static_cast<size_t>(size) + extra);
    return IsConsistentDevmode(out);
}

// A GUID text derived from the printer name, stable across calls.
std::u16string MakeGuid(const std::u16string& name) {
    // Both 64-bit hashes run over the upper-cased name, so names that differ only in case give the
    // same GUID.
    uint64_t h1 = 1469598103934665603ull, h2 = 0x9E3779B97F4A7C15ull;
    for (char16_t c : name) {
        h1 = (h1 ^ UpperChar(c)) * 1099511628211ull;
        h2 = (h2 ^ UpperChar(c)) * 0x100000001B3ull + 7;
    }
    char buf[48];
    // h1 fills the first three groups and h2 the last two. The third group holds 12 hash bits
    // under version nibble 4, and the fourth holds 14 bits under variant bits 10, so the text has
    // the form of a random UUID.
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<unsigned>(h1 >> 32),
                  static_cast<unsigned>((h1 >> 16) & 0xFFFF), static_cast<unsigned>(0x4000 | (h1 & 0x0FFF)),
                  static_cast<unsigned>(0x8000 | ((h2 >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(h2 & 0xFFFFFFFFFFFFull));
    // snprintf produced ASCII only, so converting it to UTF-16 maps one character to one unit.
    return FromUtf8(buf);
}

// Returns an error code instead of failing, so SetPrinterW can apply a command to its copy of the
// printer and still abandon the save. PURGE drops every job from the record, and SET_STATUS
// replaces the whole status word.
DWORD ApplyCommand(Printer& p, DWORD command, LPBYTE pPrinter) {
    switch (command) {
        case PRINTER_CONTROL_PAUSE: p.status |= PRINTER_STATUS_PAUSED; return ERROR_SUCCESS;
        case PRINTER_CONTROL_RESUME: p.status &= ~static_cast<DWORD>(PRINTER_STATUS_PAUSED); return ERROR_SUCCESS;
        case PRINTER_CONTROL_PURGE: p.jobs.clear(); return ERROR_SUCCESS;
        // The new status travels in the pointer argument itself.
        case PRINTER_CONTROL_SET_STATUS: p.status = static_cast<DWORD>(reinterpret_cast<uintptr_t>(pPrinter)); return ERROR_SUCCESS;
        default: return ERROR_INVALID_PRINTER_COMMAND;
    }
}

// Folder name of a driver environment below spool\drivers; "" when unknown.
std::u16string EnvironmentFolder(LPCWSTR env) {
    // A null environment means x64, and names compare ignoring case. Any other name gives "",
    // which callers turn into ERROR_INVALID_ENVIRONMENT.
    if (!env || EqualNoCase(env, u"Windows x64")) return u"x64";
    if (EqualNoCase(env, u"Windows NT x86")) return u"W32X86";
    if (EqualNoCase(env, u"Windows ARM64")) return u"ARM64";
    if (EqualNoCase(env, u"Windows IA64")) return u"IA64";
    if (EqualNoCase(env, u"Windows 4.0")) return u"WIN40";
    return u"";
}

BOOL CopyPath(const std::u16string& path, LPBYTE buf, DWORD cbBuf, LPDWORD pcbNeeded) {
    // The needed size counts the terminating null. For example, the 37-character x64 driver folder
    // path needs 38 * 2 = 76 bytes.
    DWORD need = static_cast<DWORD>((path.size() + 1) * sizeof(WCHAR));
    if (pcbNeeded) *pcbNeeded = need;
    // pcbNeeded is filled before the size check, so a caller can ask with a null buffer and retry
    // with the size it got back.
    if (!buf || cbBuf < need) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(buf, path.c_str(), need);
    return TRUE;
}

// The server part of a directory query: NULL, "" or this computer.
bool LocalServerArg(LPWSTR pName) { return !pName || !*pName || IsLocalServerName(pName); }

// An empty kernel object type whose role is to let ImpersonatePrinterClient recognise handles made
// by RevertToPrinterSelf.
struct ClientToken : KObject {};

}  // namespace

// Returns a shared reference, so the state outlives the lock even if the handle is closed at the
// same time. An unknown value gives null.
std::shared_ptr<PrinterHandle> LookupPrinterHandle(HANDLE h) {
    std::lock_guard<std::mutex> g(g_handleLock);
    auto it = g_handles.find(reinterpret_cast<uintptr_t>(h));
    return it == g_handles.end() ? nullptr : it->second;
}

// Returns 0 on success so callers can test it in an if-initializer. A server handle succeeds only
// when serverOk is set, and P is then left untouched.
DWORD ResolvePrinter(HANDLE h, std::shared_ptr<PrinterHandle>& handle, PrinterRef& p, bool serverOk, Confirm how) {
    handle = LookupPrinterHandle(h);
    if (!handle) return ERROR_INVALID_HANDLE;
    if (handle->server) return serverOk ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    // The path stored at open time is reused while the store's root generation is unchanged. After
    // the root changes, the path is derived again from the handle's name.
    p = CachedPrinter(handle->recordRoot == RootGeneration() ? handle->record : PrinterFile(handle->name),
                      how);
    // The record at that path may now hold a different printer, for example after a rename through
    // another handle. A name mismatch is reported as the printer being gone.
    if (p && !EqualNoCase(p->name, handle->name)) p = nullptr;
    return p ? ERROR_SUCCESS : ERROR_INVALID_PRINTER_NAME;
}

}  // namespace vx::spool

using namespace vx;
using namespace vx::spool;

WINBASEAPI BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
    if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
    *phPrinter = nullptr;
    // The output handle is cleared before any further check, so every failure below leaves it
    // null. The new state is registered only after access has been granted.
    auto h = std::make_shared<PrinterHandle>();
    std::u16string name = pPrinterName ? pPrinterName : u"";
    // A null or empty name, or "\\\\COMPUTER" alone, opens the local server instead of a printer.
    if (name.empty() || IsLocalServerName(name)) {
        h->server = true;
    } else {
        PrinterRef p = FindPrinter(name);
        // "\\THISCOMPUTER\name" also names the local printer "name".
        if (!p && IsLocalServerName(name.substr(0, name.find(u'\\', 2))) && name.find(u'\\', 2) != std::u16string::npos) {
            std::u16string local = name.substr(name.find(u'\\', 2) + 1);
            p = FindPrinter(local);
            if (p && p->server) p = nullptr;
        }
        if (!p) return Fail(ERROR_INVALID_PRINTER_NAME);
        h->name = p->name;
        h->record = PrinterFile(h->name);
        h->recordRoot = RootGeneration();
    }
    ACCESS_MASK want = pDefault ? pDefault->DesiredAccess : 0;
    // With no desired access, a server handle asks to enumerate and a printer handle asks to use.
    if (want == 0) want = h->server ? SERVER_ACCESS_ENUMERATE : PRINTER_ACCESS_USE;
    bool admin = IsAdminIdentity();
    // MAXIMUM_ALLOWED becomes all access for an administrator and read access for anyone else, and
    // this happens before the generic bits are mapped.
    if (want & MAXIMUM_ALLOWED) {
        want &= ~static_cast<ACCESS_MASK>(MAXIMUM_ALLOWED);
        want |= admin ? (h->server ? SERVER_ALL_ACCESS : PRINTER_ALL_ACCESS) : (h->server ? SERVER_READ : PRINTER_READ);
    }
    want = MapGeneric(want, h->server);
    // This is checked after mapping, so GENERIC_ALL from a non-administrator is refused: the
    // all-access sets include the administer right.
    ACCESS_MASK needsAdmin = DELETE | WRITE_DAC | WRITE_OWNER |
                             (h->server ? SERVER_ACCESS_ADMINISTER : PRINTER_ACCESS_ADMINISTER);
    if ((want & needsAdmin) && !admin) return Fail(ERROR_ACCESS_DENIED);
    h->granted = want;
    *phPrinter = NewPrinterHandle(std::move(h));
    return TRUE;
}

// The entry is removed under the handle lock, but the fold runs after that lock is released, so
// this call never holds the handle lock and the store lock together.
WINBASEAPI BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
    std::shared_ptr<PrinterHandle> keep;
    {
        std::lock_guard<std::mutex> g(g_handleLock);
        auto it = g_handles.find(reinterpret_cast<uintptr_t>(hPrinter));
        if (it == g_handles.end()) return Fail(ERROR_INVALID_HANDLE);
        keep = std::move(it->second);
        g_handles.erase(it);
    }
    // The data this handle changed goes into the record, so a printer nobody
    // is changing is one self-contained file.
    if (keep->loggedData) {
        StoreLock lock;
        // Only handles that logged data changes fold. FoldDataLog rewrites the record whole when
        // its log holds any applied line.
        FoldDataLog(keep->name);
    }
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
    std::shared_ptr<PrinterHandle> h;
    PrinterRef p;
    if (DWORD err = ResolvePrinter(hPrinter, h, p)) return Fail(err);
    // Access is checked before the level, so a handle without read rights gets ERROR_ACCESS_DENIED
    // even for an unserved level.
    if (!CanRead(*h)) return Fail(ERROR_ACCESS_DENIED);
    size_t rec = PrinterRecordSize(Level);
    if (!rec) return Fail(ERROR_INVALID_LEVEL);
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    // The block is sized for a single record, which the callback fills as record 0 through the
    // packer.
    return PackBlock(rec, pPrinter, cbBuf, pcbNeeded, [&](Packer& k) { FillPrinter(k, Level, 0, *p); });
}

WINBASEAPI BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf,
                                     LPDWORD pcbNeeded, LPDWORD pcReturned) {
    // pcReturned is zeroed before any other check, so it reads 0 after every failure.
    if (!pcbNeeded || !pcReturned) return Fail(ERROR_INVALID_PARAMETER);
    *pcReturned = 0;
    // Only levels 1, 2, 4 and 5 enumerate, although PrinterRecordSize serves more.
    if (Level != 1 && Level != 2 && Level != 4 && Level != 5) return Fail(ERROR_INVALID_LEVEL);
    if (Name && *Name && !IsLocalServerName(Name)) return Fail(ERROR_INVALID_NAME);
    bool local = (Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME)) != 0;
    bool connections = (Flags & PRINTER_ENUM_CONNECTIONS) != 0;
    // DEFAULT filters by attribute only when LOCAL, NAME and CONNECTIONS are all absent. For
    // example, PRINTER_ENUM_DEFAULT alone returns printers carrying the default attribute, while
    // LOCAL | DEFAULT returns every local printer.
    bool onlyDefault = (Flags & PRINTER_ENUM_DEFAULT) && !local && !connections;
    std::vector<PrinterRef> list;
    for (auto& p : LoadAllPrinters()) {
        bool take = onlyDefault ? (p->attributes & PRINTER_ATTRIBUTE_DEFAULT) != 0
                                : (p->server ? connections : local);
        if (take) list.push_back(std::move(p));
    }
    // Record space is one record size per printer; for example, three level 2 printers need 3 *
    // sizeof(PRINTER_INFO_2W) before any strings.
    BOOL ok = PackBlock(PrinterRecordSize(Level) * list.size(), pPrinterEnum, cbBuf, pcbNeeded, [&](Packer& k) {
        for (size_t i = 0; i < list.size(); ++i) FillPrinter(k, Level, i, *list[i]);
    });
    // The count is reported only when the whole block was packed.
    if (ok) *pcReturned = static_cast<DWORD>(list.size());
    return ok;
}

WINBASEAPI BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
    // The handle is looked up directly, not resolved, because the printer is loaded fresh from the
    // store under the store lock below.
    std::shared_ptr<PrinterHandle> h = LookupPrinterHandle(hPrinter);
    if (!h || h->server) return Fail(ERROR_INVALID_HANDLE);
    if (!(h->granted & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
    if (Level != 0 && Level != 2 && Level != 7 && Level != 8 && Level != 9) return Fail(ERROR_INVALID_LEVEL);
    // Level 0 carries only a command, so it needs a nonzero one. Every other level needs a
    // structure.
    if (Level == 0 && Command == 0) return Fail(ERROR_INVALID_PRINTER_COMMAND);
    if (Level != 0 && !pPrinter) return Fail(ERROR_INVALID_PARAMETER);
    // The store lock spans the load, the save and the removal of the old record, so no other
    // writer runs between them.
    StoreLock lock;
    Printer p;
    if (!LoadPrinter(h->name, p)) return Fail(ERROR_INVALID_PRINTER_NAME);
    std::u16string renamedFrom;
    if (Level == 2) {
        const auto* r = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
        // A new name renames the printer: its record, data and jobs go with
        // it. A connection keeps the name its server gives it.
        if (r->pPrinterName && std::u16string_view(r->pPrinterName) != p.name) {
            const std::u16string name = r->pPrinterName;
            // A connection cannot be renamed. A new name that differs only in case skips the
            // exists check and leaves renamedFrom empty, so no old record is removed.
            if (p.server) return Fail(ERROR_INVALID_PRINTER_NAME);
            if (DWORD err = VxSpoolerCheckPrinterName(name.c_str())) return Fail(err);
            if (!EqualNoCase(name, p.name)) {
                if (PrinterExists(name)) return Fail(ERROR_PRINTER_ALREADY_EXISTS);
                renamedFrom = p.name;
            }
            p.name = name;
        }
        if (r->pDriverName && !EqualNoCase(r->pDriverName, p.driver)) {
            Driver d;
            // The driver must be installed. Its stored name replaces the given one, so the
            // driver's own spelling is kept.
            if (!LoadDriver(r->pDriverName, d)) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
            p.driver = d.name;
        }
        if (r->Priority > MAX_PRIORITY || r->DefaultPriority > MAX_PRIORITY) return Fail(ERROR_INVALID_PRIORITY);
        if (r->pDevMode) {
            std::string dm;
            if (!CopyDevmode(r->pDevMode, dm)) return Fail(ERROR_INVALID_PARAMETER);
            p.devmode = dm;
        }
        // Every other string given replaces the stored one, a NULL string
        // leaves it.
        if (r->pShareName) p.share = r->pShareName;
        if (r->pPortName) p.port = r->pPortName;
        if (r->pComment) p.comment = r->pComment;
        if (r->pLocation) p.location = r->pLocation;
        if (r->pSepFile) p.sepFile = r->pSepFile;
        if (r->pPrintProcessor) p.printProcessor = r->pPrintProcessor;
        if (r->pDatatype) p.datatype = r->pDatatype;
        if (r->pParameters) p.parameters = r->pParameters;
        // Numbers always replace the stored ones, unlike strings. A Priority of 0 is stored as
        // DEF_PRIORITY, while a DefaultPriority of 0 is kept as given.
        p.attributes = r->Attributes;
        p.priority = r->Priority ? r->Priority : DEF_PRIORITY;
        p.defaultPriority = r->DefaultPriority;
        p.startTime = r->StartTime;
        p.untilTime = r->UntilTime;
    } else if (Level == 7) {
        const auto* r = reinterpret_cast<const PRINTER_INFO_7W*>(pPrinter);
        // The pending flag is ignored when choosing the action, but the full value, flag included,
        // is stored as lastDsAction.
        DWORD action = r->dwAction & ~static_cast<DWORD>(DSPRINT_PENDING);
        switch (action) {
            case DSPRINT_PUBLISH:
            case DSPRINT_REPUBLISH:
                p.dsAction = DSPRINT_PUBLISH;
                // The GUID comes from the current name, so publishing the same printer again
                // yields the same GUID.
                p.objectGuid = MakeGuid(p.name);
                p.attributes |= PRINTER_ATTRIBUTE_PUBLISHED;
                break;
            case DSPRINT_UPDATE:  // refreshes a publication; the state stays
                break;
            case DSPRINT_UNPUBLISH:
                p.dsAction = DSPRINT_UNPUBLISH;
                p.objectGuid.reset();
                p.attributes &= ~static_cast<DWORD>(PRINTER_ATTRIBUTE_PUBLISHED);
                break;
            default: return Fail(ERROR_INVALID_PARAMETER);
        }
        p.lastDsAction = r->dwAction;
    } else if (Level == 8 || Level == 9) {
        // One stored device mode serves as the global and the per-user one.
        const auto* r = reinterpret_cast<const PRINTER_INFO_8W*>(pPrinter);
        if (r->pDevMode) {
            std::string dm;
            if (!CopyDevmode(r->pDevMode, dm)) return Fail(ERROR_INVALID_PARAMETER);
            p.devmode = dm;
        }
    }
    if (Command) {
        // The command is applied to the copy after the level's changes and before the save. Only a
        // level 0 call passes pPrinter on, because SET_STATUS reads its status from it.
        if (DWORD err = ApplyCommand(p, Command, Level == 0 ? pPrinter : nullptr)) return Fail(err);
    }
    // Nothing reaches the store before this point, so every earlier failure leaves the stored
    // printer unchanged.
    if (!SavePrinter(p)) return Fail(ERROR_CANTWRITE);
    if (!renamedFrom.empty()) {
        // The record under the old name goes; this handle follows the
        // printer (its changed data is in the new record already). Other
        // handles opened on the old name no longer find the printer.
        RemovePrinter(renamedFrom);
        h->name = p.name;
        h->record = PrinterFile(p.name);
        h->recordRoot = RootGeneration();
        h->loggedData = false;
    } else if (h->name != p.name) {
        // After a change of case alone, the handle takes the new spelling, and ClosePrinter later
        // passes that spelling to FoldDataLog.
        h->name = p.name;
    }
    return TRUE;
}

WINBASEAPI BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                         DWORD cbBuf, LPDWORD pcbNeeded) {
    std::shared_ptr<PrinterHandle> h;
    PrinterRef p;
    if (DWORD err = ResolvePrinter(hPrinter, h, p)) return Fail(err);
    if (!CanRead(*h)) return Fail(ERROR_ACCESS_DENIED);
    // Only the x64 environment, or none, is served. Any other gives ERROR_UNKNOWN_PRINTER_DRIVER,
    // and the driver lookup comes before the level check, so a missing driver is reported first.
    if (pEnvironment && !EqualNoCase(pEnvironment, u"Windows x64")) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    Driver d;
    if (!LoadDriver(p->driver, d)) return Fail(ERROR_UNKNOWN_PRINTER_DRIVER);
    size_t rec = Level == 1 ? sizeof(DRIVER_INFO_1W) : Level == 2 ? sizeof(DRIVER_INFO_2W)
               : Level == 3 ? sizeof(DRIVER_INFO_3W) : 0;
    if (!rec) return Fail(ERROR_INVALID_LEVEL);
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    // Empty optional strings are returned as null pointers, not as empty strings.
    auto optional = [](Packer& k, const std::u16string& s) { return s.empty() ? nullptr : k.Str(s); };
    return PackBlock(rec, pDriverInfo, cbBuf, pcbNeeded, [&](Packer& k) {
        if (Level == 1) {
            k.Record<DRIVER_INFO_1W>(0)->pName = k.Str(d.name);
            return;
        }
        // Levels 2 and 3 share their first six members.
        auto* r = k.Record<DRIVER_INFO_3W>(0);
        r->cVersion = d.version;
        r->pName = k.Str(d.name);
        r->pEnvironment = k.Str(d.environment);
        r->pDriverPath = k.Str(DriverFilePath(d.driverPath));
        r->pDataFile = k.Str(DriverFilePath(d.dataFile));
        r->pConfigFile = k.Str(DriverFilePath(d.configFile));
        if (Level == 3) {
            r->pHelpFile = optional(k, DriverFilePath(d.helpFile));
            std::vector<std::u16string> deps;
            for (const auto& f : d.dependentFiles) deps.push_back(DriverFilePath(f));
            // The dependent files are packed as one double-null-terminated list, each entry a full
            // path from DriverFilePath.
            r->pDependentFiles = k.MultiSz(deps);
            r->pMonitorName = optional(k, d.monitor);
            r->pDefaultDataType = optional(k, d.defaultDataType);
        }
    });
}

WINBASEAPI BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                  LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded) {
    // The server, level and environment are checked before pcbNeeded. For example, "Windows NT
    // x86" yields the path ending in spool\\drivers\\W32X86.
    if (!LocalServerArg(pName)) return Fail(ERROR_INVALID_NAME);
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    std::u16string folder = EnvironmentFolder(pEnvironment);
    if (folder.empty()) return Fail(ERROR_INVALID_ENVIRONMENT);
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    return CopyPath(u"C:\\Windows\\System32\\spool\\drivers\\" + folder, pDriverDirectory, cbBuf, pcbNeeded);
}

WINBASEAPI BOOL WINAPI GetPrintProcessorDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level,
                                                   LPBYTE pPrintProcessorInfo, DWORD cbBuf, LPDWORD pcbNeeded) {
    // Follows the same checks and folder mapping as the driver directory, below the prtprocs
    // folder.
    if (!LocalServerArg(pName)) return Fail(ERROR_INVALID_NAME);
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    std::u16string folder = EnvironmentFolder(pEnvironment);
    if (folder.empty()) return Fail(ERROR_INVALID_ENVIRONMENT);
    if (!pcbNeeded) return Fail(ERROR_INVALID_PARAMETER);
    return CopyPath(u"C:\\Windows\\System32\\spool\\prtprocs\\" + folder, pPrintProcessorInfo, cbBuf, pcbNeeded);
}

// Only creates a kernel handle to a new token object; this call switches no identity.
WINBASEAPI HANDLE WINAPI RevertToPrinterSelf(void) { return NewHandle(std::make_shared<ClientToken>()); }

WINBASEAPI BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken) {
    // Accepts only a handle from RevertToPrinterSelf and releases it, so each token can be handed
    // back once. Any other handle fails with ERROR_INVALID_HANDLE.
    if (!Lookup<ClientToken>(hToken)) return Fail(ERROR_INVALID_HANDLE);
    ReleaseHandle(hToken);
    return TRUE;
}

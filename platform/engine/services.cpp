// The engine's other services (code pages, local time, resources) and driver
// loading as the engine does it.
#include <algorithm>
#include <cstring>

#include "engine_internal.h"

namespace vx::engine {
namespace {

// Every driver LoadDriver has returned and UnloadDriver has not yet freed, plus the most recently
// loaded one. UnloadDriver clears last when it unloads that driver, so CurrentRealize never hands
// out a table from a freed module. LoadDriver and UnloadDriver change both fields only under
// Lock().
struct Drivers {
    std::set<LoadedDriver*> loaded;
    LoadedDriver* last = nullptr;
};
// The registry is created on first use and never deleted, so no destructor runs for it at process
// exit and it stays usable until then.
Drivers& D() {
    static auto* d = new Drivers;
    return *d;
}

}  // namespace

// Gives the DrvRealizeBrush entry of the newest driver still loaded. It gives null when no driver
// is loaded or when that driver's table has no address at that index.
PFN_DrvRealizeBrush CurrentRealize() {
    LoadedDriver* d = D().last;
    return d ? d->Get<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush) : nullptr;
}

// Loads the module and requires it to export DrvEnableDriver. It asks DrvQueryDriverInfo, if
// exported, and only logs the answer. It calls DrvEnableDriver with engineVersion, copies the
// returned rows into d->fn by their iFunc, and registers the record. On failure the library is
// freed and null is returned, with the Windows last error kept as the failing call left it.
LoadedDriver* LoadDriver(LPCWSTR module, ULONG engineVersion) {
    LogCall("LoadDriver");
    HMODULE h = LoadLibraryW(module);
    if (!h) return nullptr;
    auto enable = reinterpret_cast<PFN_DrvEnableDriver>(reinterpret_cast<void*>(GetProcAddress(h, "DrvEnableDriver")));
    if (!enable) {
        // FreeLibrary may overwrite the last error, so it is saved first and restored after. The
        // caller then sees why GetProcAddress failed.
        DWORD err = GetLastError();
        FreeLibrary(h);
        SetLastError(err);
        return nullptr;
    }
    // A user-mode driver says so through DrvQueryDriverInfo.
    if (auto query = reinterpret_cast<PFN_DrvQueryDriverInfo>(
            reinterpret_cast<void*>(GetProcAddress(h, "DrvQueryDriverInfo")))) {
        // Only the first word is offered to the driver, since the size passed is one DWORD. The
        // second word is a guard: if it no longer holds its start value, the driver wrote beyond
        // the size it was given.
        DWORD info[2] = {0, 0xA5A5A5A5};
        DWORD needed = 0;
        BOOL ok = query(DRVQUERY_USERMODE, info, sizeof(DWORD), &needed);
        if (info[1] != 0xA5A5A5A5) ReportFault("DrvQueryDriverInfo", "wrote past the 4 bytes it was given");
        LogCall("DrvQueryDriverInfo", Fmt("answer %d value %u needed %u", ok, info[0], needed));
    }
    // The engine clears the record before the call and reads only what the driver wrote.
    DRVENABLEDATA ded{};
    LogCall("DrvEnableDriver", Fmt("engine version 0x%x", engineVersion));
    // The size passed tells the driver how much of the cleared record it may fill; a false return
    // aborts the load like a missing export.
    if (!enable(engineVersion, sizeof ded, &ded)) {
        DWORD err = GetLastError();
        FreeLibrary(h);
        SetLastError(err);
        return nullptr;
    }
    auto* d = new LoadedDriver;
    d->module = h;
    d->driverVersion = ded.iDriverVersion;
    // Table faults are reported but loading goes on. With a null table, count below becomes 0, so
    // no row is read.
    if (ded.c > 0 && !ded.pdrvfn) ReportFault("DrvEnableDriver", Fmt("%u functions but no table", ded.c));
    // No driver has more functions than there are indices.
    if (ded.c > kDriverTableSize) ReportFault("DrvEnableDriver", Fmt("table of %u functions", ded.c));
    // When c exceeds kDriverTableSize, only the first kDriverTableSize rows are read, so a wrong
    // count cannot walk far past the driver's array.
    ULONG count = ded.pdrvfn ? std::min<ULONG>(ded.c, kDriverTableSize) : 0;
    // Each row fills at most one slot. A row with an out-of-range index, a null address, or an
    // index whose slot already holds an address is reported and skipped, so the first address
    // given for an index is the one kept.
    for (ULONG i = 0; i < count; ++i) {
        const DRVFN& f = ded.pdrvfn[i];
        if (f.iFunc >= kDriverTableSize) {
            ReportFault("DrvEnableDriver", Fmt("row %u: unknown function index %u", i, f.iFunc));
        } else if (!f.pfn) {
            ReportFault("DrvEnableDriver", Fmt("row %u: index %u without an address", i, f.iFunc));
        } else if (d->fn[f.iFunc]) {
            ReportFault("DrvEnableDriver", Fmt("row %u: index %u listed twice", i, f.iFunc));
        } else {
            d->fn[f.iFunc] = f.pfn;
        }
    }
    // The record becomes visible in loaded and last only once its table is complete.
    std::lock_guard<std::recursive_mutex> g(Lock());
    D().loaded.insert(d);
    D().last = d;
    return d;
}

// Does nothing for null or for a pointer not in the loaded set, including a second unload of the
// same driver. So DrvDisableDriver, FreeLibrary and delete each run at most once per driver.
void UnloadDriver(LoadedDriver* driver) {
    if (!driver) return;
    {
        std::lock_guard<std::recursive_mutex> g(Lock());
        if (!D().loaded.erase(driver)) return;
        if (D().last == driver) D().last = nullptr;
    }
    auto disable =
        reinterpret_cast<PFN_DrvDisableDriver>(reinterpret_cast<void*>(GetProcAddress(driver->module, "DrvDisableDriver")));
    // The exported DrvDisableDriver comes first; the table entry at INDEX_DrvDisableDriver is used
    // only when the module does not export one.
    if (!disable) disable = driver->Get<PFN_DrvDisableDriver>(INDEX_DrvDisableDriver);
    if (disable) {
        LogCall("DrvDisableDriver");
        disable();
    }
    // The module is freed only after DrvDisableDriver has returned, since that code lives in the
    // module; the record goes last.
    FreeLibrary(driver->module);
    delete driver;
}

}  // namespace vx::engine

using namespace vx::engine;

// Converts BytesInUnicodeString / 2 UTF-16 units into the configured ANSI code page, or the system
// one. It stops before the first character that would not fit in whole, and stores the number of
// bytes written. No terminating zero is added, so the caller uses the returned count.
GDIENGAPI VOID APIENTRY EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                               PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                               ULONG BytesInUnicodeString) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngUnicodeToMultiByteN", Fmt("%u bytes into %u", BytesInUnicodeString, MaxBytesInMultiByteString))) {
        // The count is set to 0 on every early return, so a caller never reads a stale length.
        if (BytesInMultiByteString) *BytesInMultiByteString = 0;
        return;
    }
    if (!MultiByteString || !UnicodeString) {
        Fault("EngUnicodeToMultiByteN", "no buffer");
        if (BytesInMultiByteString) *BytesInMultiByteString = 0;
        return;
    }
    // A nonzero configured ansi code page takes the place of the system's GetACP.
    UINT cp = Config().ansi ? Config().ansi : GetACP();
    // An odd trailing byte is dropped, e.g. 7 bytes give 3 units.
    int units = static_cast<int>(BytesInUnicodeString / sizeof(WCHAR));
    int written = 0;
    if (units > 0 && MaxBytesInMultiByteString > 0) {
        // Converted character by character so a full buffer never splits a double-byte character.
        char tmp[8];
        for (int i = 0; i < units; ++i) {
            int n = WideCharToMultiByte(cp, 0, UnicodeString + i, 1, tmp, sizeof tmp, nullptr, nullptr);
            // A unit the code page cannot convert becomes a single '?', so each unit writes at
            // least one byte.
            if (n <= 0) {
                tmp[0] = '?';
                n = 1;
            }
            // With MaxBytes 5, 4 bytes already written and a next character of 2 bytes, the loop
            // ends. It reports 4 and leaves the fifth byte as it was.
            if (written + n > static_cast<int>(MaxBytesInMultiByteString)) break;
            std::memcpy(MultiByteString + written, tmp, static_cast<size_t>(n));
            written += n;
        }
    }
    if (BytesInMultiByteString) *BytesInMultiByteString = static_cast<ULONG>(written);
}

// Each pointer may be null. A nonzero configured code page replaces the system's. The outputs are
// filled even when Enter refuses the call, since its result is not checked here.
GDIENGAPI VOID APIENTRY EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Enter("EngGetCurrentCodePage");
    if (OemCodePage) *OemCodePage = Config().oem ? Config().oem : static_cast<USHORT>(GetOEMCP());
    if (AnsiCodePage) *AnsiCodePage = Config().ansi ? Config().ansi : static_cast<USHORT>(GetACP());
}

GDIENGAPI VOID APIENTRY EngQueryLocalTime(PENG_TIME_FIELDS ptf) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    Enter("EngQueryLocalTime");
    if (!ptf) {
        Fault("EngQueryLocalTime", "no record");
        return;
    }
    // With a fixed time configured, the stored record is copied whole and the clock is not read,
    // so the answer repeats on every call.
    if (Config().fixedTime) {
        *ptf = Config().time;
        return;
    }
    SYSTEMTIME st{};
    GetLocalTime(&st);
    ptf->usYear = st.wYear;
    ptf->usMonth = st.wMonth;
    ptf->usDay = st.wDay;
    ptf->usHour = st.wHour;
    ptf->usMinute = st.wMinute;
    ptf->usSecond = st.wSecond;
    ptf->usMilliseconds = st.wMilliseconds;
    // usWeekday takes SYSTEMTIME's day of the week, where 0 is Sunday.
    ptf->usWeekday = st.wDayOfWeek;
}

// Looks the resource up by integer name and type in the given module. It returns LockResource's
// pointer into the loaded resource data, which the caller does not free. The size is written only
// when a pointer is returned, and is 0 otherwise, including when Enter refuses.
GDIENGAPI PVOID APIENTRY EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
    std::lock_guard<std::recursive_mutex> g(Lock());
    if (!Enter("EngFindResource", Fmt("name %d type %d", iName, iType))) {
        if (pulSize) *pulSize = 0;
        return nullptr;
    }
    auto module = static_cast<HMODULE>(h);
    HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(iName), MAKEINTRESOURCEW(iType));
    HGLOBAL data = r ? LoadResource(module, r) : nullptr;
    PVOID p = data ? LockResource(data) : nullptr;
    if (pulSize) *pulSize = p ? SizeofResource(module, r) : 0;
    return p;
}

// System environment: printer and driver information, Windows version,
// terminal server and administrator tests.
#include "common/context/environment.h"

#include <atomic>
#include <cstddef>
#include <cstring>

#include "common/context/library_procs.h"
#include "common/context/paths.h"
#include "platform/win32.h"

namespace core {

namespace {

// Cached answer of IsWindows2000OrLater. ResetEnvironmentCaches sets it back to 0, so the next
// call asks GetVersionExW again. Threads racing on the first call may each compute the value, but
// each stores what its own version query gave.
std::atomic<int> g_win2000{0};  // 0 untested, 1 version 5 or later, 2 earlier
// Cached answer of IsTerminalServerCached. It comes from whichever printer handle the first caller
// passed.
std::atomic<int> g_terminal{0};  // 0 untested, 1 terminal server, 2 not
// Counts only level-2 reads, including the read that fills a scope's kept block.
// PrinterInfoReadCount returns it for tests.
std::atomic<unsigned> g_printerInfoReads{0};
std::atomic<unsigned> g_driverInfoReads{0};
std::atomic<unsigned> g_adminChecks{0};

// The size of the first block a printer or driver information block is read
// into: the usual ones fit (a printer's level 2 with its device mode too), so
// one call answers where a size query and a read would take two.
constexpr DWORD kFirstInfoBlockBytes = 8192;

// Read of a printer or driver information block; a block larger than the first
// one is read again at the size the call asked for. *SIZE gets the block's
// size as the call answered it.
template <class Call>
BYTE* ReadInfoBlock(Call call, DWORD* size = nullptr) {
    // Cleared first, so a failed read leaves the caller's size at 0.
    if (size) *size = 0;
    DWORD needed = 0;
    // A first block that is big enough answers in one call. If this allocation fails, needed stays
    // 0 and the check below returns null.
    if (BYTE* first = static_cast<BYTE*>(AllocZeroed(kFirstInfoBlockBytes))) {
        if (call(first, kFirstInfoBlockBytes, &needed) && needed <= kFirstInfoBlockBytes) {
            if (size) *size = needed;
            return first;
        }
        // The call failed or asked for more than the first block. In the second case, needed holds
        // the size it asked for.
        FreeMemory(first);
    }
    // Only a too-small buffer with a nonzero need justifies a second read. An example: a
    // 10000-byte driver record makes the first call fail with ERROR_INSUFFICIENT_BUFFER and needed
    // 10000. A 10000-byte block is then allocated and read. Any other error gives null.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
    BYTE* block = static_cast<BYTE*>(AllocZeroed(needed));
    if (!block) return nullptr;
    DWORD got = 0;
    // If this second call fails for any reason, the result is null; there is no third attempt.
    if (!call(block, needed, &got)) {
        FreeMemory(block);
        return nullptr;
    }
    if (size) *size = needed;
    return block;
}

// The pointer members of the information records: a copy of a block points
// them into itself.
constexpr size_t kPrinterInfo2Pointers[] = {
    offsetof(PRINTER_INFO_2W, pServerName),   offsetof(PRINTER_INFO_2W, pPrinterName),
    offsetof(PRINTER_INFO_2W, pShareName),    offsetof(PRINTER_INFO_2W, pPortName),
    offsetof(PRINTER_INFO_2W, pDriverName),   offsetof(PRINTER_INFO_2W, pComment),
    offsetof(PRINTER_INFO_2W, pLocation),     offsetof(PRINTER_INFO_2W, pDevMode),
    offsetof(PRINTER_INFO_2W, pSepFile),      offsetof(PRINTER_INFO_2W, pPrintProcessor),
    offsetof(PRINTER_INFO_2W, pDatatype),     offsetof(PRINTER_INFO_2W, pParameters),
    offsetof(PRINTER_INFO_2W, pSecurityDescriptor)};
constexpr size_t kDriverInfo3Pointers[] = {
    offsetof(DRIVER_INFO_3W, pName),          offsetof(DRIVER_INFO_3W, pEnvironment),
    offsetof(DRIVER_INFO_3W, pDriverPath),    offsetof(DRIVER_INFO_3W, pDataFile),
    offsetof(DRIVER_INFO_3W, pConfigFile),    offsetof(DRIVER_INFO_3W, pHelpFile),
    offsetof(DRIVER_INFO_3W, pDependentFiles), offsetof(DRIVER_INFO_3W, pMonitorName),
    offsetof(DRIVER_INFO_3W, pDefaultDataType)};

// A new block with the bytes of KEPT, its pointers into KEPT moved into the
// copy; null when it cannot be allocated.
template <size_t N>
BYTE* CopyKept(const OpenScopeAnswers::Kept& kept, const size_t (&pointers)[N]) {
    auto* copy = static_cast<BYTE*>(AllocZeroed(kept.size));
    if (!copy) return nullptr;
    std::memcpy(copy, kept.block, kept.size);
    // The block's pointer members are rebased by plain address arithmetic, so both block addresses
    // are taken as integers.
    const auto from = reinterpret_cast<uintptr_t>(kept.block);
    const auto to = reinterpret_cast<uintptr_t>(copy);
    for (size_t at : pointers) {
        uintptr_t p;
        // Each member is read and written through memcpy, so the byte block is never accessed as a
        // pointer object.
        std::memcpy(&p, copy + at, sizeof p);
        // Only members pointing inside the kept block are moved. An example: a block at 0x1000 of
        // 0x200 bytes, copied to 0x5000, turns a member holding 0x1080 into 0x5080. A null member
        // keeps its value.
        if (p < from || p >= from + kept.size) continue;  // null, or not in the block
        p = p - from + to;
        std::memcpy(copy + at, &p, sizeof p);
    }
    // The caller owns the copy and frees it with FreeMemory, just as it would a fresh read.
    // Callers therefore need not know whether a scope answered.
    return copy;
}

// Innermost scope of this thread. Each constructor pushes itself here and each destructor restores
// its outer scope, so the scopes form a per-thread stack.
thread_local OpenScopeAnswers* t_answers = nullptr;

// The answer to a request for PRINTER's block SLOT: within a scope of
// PRINTER a copy of the block kept there (READ()'s block, kept at the first
// request); outside one, READ()'s block itself.
template <class Record, size_t N, class Read>
BYTE* Answer(HANDLE printer, OpenScopeAnswers::Kept OpenScopeAnswers::*slot, const size_t (&pointers)[N],
             DWORD* size, Read read) {
    // Only the innermost scope is consulted, and only when its printer is PRINTER.
    OpenScopeAnswers* scope = OpenScopeOf(printer);
    if (!scope) return read(size);
    OpenScopeAnswers::Kept& kept = scope->*slot;
    // The first request in the scope reads from the spooler. The block is kept as owned, so the
    // scope's destructor frees it.
    if (!kept.block) {
        DWORD got = 0;
        BYTE* block = read(&got);
        // A failed read, or a block too short for Record, goes to the caller without being kept,
        // so the next request reads again.
        if (!block || got < sizeof(Record)) {
            if (size) *size = got;
            return block;
        }
        kept = OpenScopeAnswers::Kept{block, got, true};
    }
    if (size) *size = kept.size;
    // The caller always gets a copy, because callers free what they receive. If the copy cannot be
    // allocated, the result is null even though the block stays kept.
    return CopyKept(kept, pointers);
}

// Writes VALUE only into an empty FIELD, truncated to CAPACITY-1 characters and always terminated.
// An example: with capacity 32, a 40-character name keeps 31 characters and field[31] becomes 0.
// CAPACITY must be at least 1.
void CopyIfEmpty(WCHAR* field, size_t capacity, const WCHAR* value) {
    if (field[0] || !value) return;
    size_t n = 0;
    while (value[n] && n + 1 < capacity) {
        field[n] = value[n];
        ++n;
    }
    field[n] = 0;
}

}  // namespace

// A block supplied by the builder is kept unowned, so the destructor leaves it to the builder. A
// null block, or one shorter than PRINTER_INFO_2W, is ignored, and the first level-2 request then
// reads from the spooler.
OpenScopeAnswers::OpenScopeAnswers(HANDLE printer, const BYTE* printerInfo, DWORD size)
    : printer(printer), outer(t_answers) {
    if (printerInfo && size >= sizeof(PRINTER_INFO_2W)) this->printerInfo = Kept{printerInfo, size, false};
    t_answers = this;
}

// Restores outer unconditionally. Scopes must therefore end in reverse order of creation on the
// thread that created them.
OpenScopeAnswers::~OpenScopeAnswers() {
    t_answers = outer;
    for (Kept* k : {&printerInfo, &driverInfo})
        if (k->owned) FreeMemory(const_cast<BYTE*>(k->block));
}

OpenScopeAnswers* OpenScopeOf(HANDLE printer) {
    OpenScopeAnswers* scope = t_answers;
    // A null PRINTER never matches, even against a scope opened for a null handle.
    return scope && printer && scope->printer == printer ? scope : nullptr;
}

BYTE* GetPrinterDriverInfo(HANDLE printer, DWORD level) {
    auto read = [&](DWORD* size) {
        ++g_driverInfoReads;
        return ReadInfoBlock(
            [&](BYTE* buf, DWORD bytes, DWORD* needed) {
                return GetPrinterDriverW(printer, nullptr, level, buf, bytes, needed);
            },
            size);
    };
    // Only level 3 is answered through a scope. Other levels always ask the spooler, and the
    // block's size is not reported.
    if (level != 3) return read(nullptr);
    return Answer<DRIVER_INFO_3W>(printer, &OpenScopeAnswers::driverInfo, kDriverInfo3Pointers, nullptr, read);
}

BYTE* GetPrinterInfo(HANDLE printer, DWORD level, DWORD* size) {
    auto read = [&](DWORD* got) {
        if (level == 2) ++g_printerInfoReads;
        return ReadInfoBlock(
            [&](BYTE* buf, DWORD bytes, DWORD* needed) { return GetPrinterW(printer, level, buf, bytes, needed); },
            got);
    };
    // Only level 2 is answered through a scope; other levels always read and report their size.
    if (level != 2) return read(size);
    return Answer<PRINTER_INFO_2W>(printer, &OpenScopeAnswers::printerInfo, kPrinterInfo2Pointers, size, read);
}

unsigned PrinterInfoReadCount() { return g_printerInfoReads.load(); }
unsigned DriverInfoReadCount() { return g_driverInfoReads.load(); }

void CachePrinterInfo(const PRINTER_INFO_2W* info, PrinterContext* ctx) {
    if (!info || !ctx || !ctx->workArea) return;
    ContextWorkArea* w = ctx->workArea;
    // remoteState becomes 1 when the record names a server and 2 otherwise. This field and the two
    // names below are set only when still unknown, so the first record cached wins.
    if (w->remoteState == 0) w->remoteState = info->pServerName ? 1 : 2;
    CopyIfEmpty(w->printerName, 261, info->pPrinterName);
    CopyIfEmpty(w->driverName, 32, info->pDriverName);
    // The attributes come from the first record cached. They stay fixed for this work area, since
    // no function here clears attributesKnown.
    if (!w->attributesKnown) {
        w->attributesKnown = 1;
        w->attributes = info->Attributes;
    }
}

DWORD HasPrinterAttribute(DWORD mask, PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    // Once any earlier read has cached the attributes, the answer needs no spooler call.
    if (ctx->workArea->attributesKnown) return mask & ctx->workArea->attributes;
    BYTE* block = GetPrinterInfo(ctx->printer, 2);
    // An unreadable printer answers 0 and caches nothing, so the next call tries again.
    if (!block) return 0;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block);
    CachePrinterInfo(info, ctx);
    DWORD r = mask & info->Attributes;
    FreeMemory(block);
    return r;
}

DWORD IsBidiEnabledPrinter(PrinterContext* ctx) { return HasPrinterAttribute(PRINTER_ATTRIBUTE_ENABLE_BIDI, ctx); }

int IsRemotePrinter(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    ContextWorkArea* w = ctx->workArea;
    if (w->remoteState) return w->remoteState == 1;
    BYTE* block = GetPrinterInfo(ctx->printer, 2);
    // Unlike attributes, a failed read is remembered here.
    if (!block) {
        w->remoteState = 2;  // unreadable: counted as local, and remembered so
        return 0;
    }
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block);
    CachePrinterInfo(info, ctx);
    w->remoteState = info->pServerName ? 1 : 2;
    FreeMemory(block);
    return w->remoteState == 1;
}

int IsRemotePrinterHandle(HANDLE printer) {
    // Needs no context and caches nothing: each call reads the record, or a copy from a matching
    // scope.
    BYTE* block = GetPrinterInfo(printer, 2);
    if (!block) return 0;
    int r = reinterpret_cast<const PRINTER_INFO_2W*>(block)->pServerName != nullptr;
    FreeMemory(block);
    return r;
}

int IsPrinterConnection(HANDLE printer) { return IsRemotePrinterHandle(printer); }

BOOL GetOsVersion(OSVERSIONINFOW* info) {
    if (!info) return FALSE;
    // GetVersionExW relies on dwOSVersionInfoSize to tell which structure it fills, so the struct
    // is zeroed and that field set first.
    std::memset(info, 0, sizeof *info);
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    return GetVersionExW(info);
}

int IsWindows2000OrLater() {
    int v = g_win2000.load();
    if (v == 0) {
        OSVERSIONINFOW info;
        // A failed version query is cached as "earlier" (2) until ResetEnvironmentCaches.
        v = (GetOsVersion(&info) && info.dwMajorVersion >= 5) ? 1 : 2;
        g_win2000.store(v);
    }
    return v == 1;
}

int IsWindows9x() {
    OSVERSIONINFOW info;
    return GetOsVersion(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

int IsServer2003OrLater() {
    OSVERSIONINFOW info;
    if (!GetOsVersion(&info)) return 0;
    // Major 4 or below answers 0 and 6 or above answers 1. In version 5, minors 0 and 1 answer 0.
    // From 5.2 the product type decides: a server gives 1 and a workstation gives 0.
    if (info.dwMajorVersion <= 4) return 0;
    if (info.dwMajorVersion >= 6) return 1;
    if (info.dwMinorVersion <= 1) return 0;
    // The basic structure has no product type, so the version is asked again with the extended
    // one.
    OSVERSIONINFOEXW ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&ex))) return 0;
    return ex.wProductType != VER_NT_WORKSTATION;
}

int IsTerminalServer(HANDLE printer) {
    // On such systems with a printer, the answer comes from a function exported by a library in
    // that printer's driver directory. The answer is 1 only when that function returns 1; a
    // missing library or function gives 0.
    if (IsServer2003OrLater() && printer) {
        WCHAR path[MAX_PATH + 16] = {};
        GetDriverDirectoryOfPrinter(printer, path);
        size_t n = 0;
        while (path[n]) ++n;
        static const WCHAR kName[] = TEXT("Hesket.dll");
        // The path, the name and its terminator must fit in MAX_PATH+16 characters, or the answer
        // is 0. This keeps the memcpy below inside the buffer.
        if (n + sizeof kName / sizeof(WCHAR) > sizeof path / sizeof(WCHAR)) return 0;
        std::memcpy(path + n, kName, sizeof kName);
        HMODULE lib = LoadLibraryW(path);
        if (!lib) return 0;
        int r = 0;
        auto fn = core::LibraryProc<int (*)()>(lib, "_IsTSE_WMICOM_VDLX_Printer_Driver");
        if (fn) r = fn() == 1;
        FreeLibrary(lib);
        return r;
    }
    // Elsewhere VerifyVersionInfoW is asked whether the terminal suite bit is present.
    OSVERSIONINFOEXW want{};
    want.dwOSVersionInfoSize = sizeof want;
    want.wSuiteMask = VER_SUITE_TERMINAL;
    ULONGLONG cond = VerSetConditionMask(0, VER_SUITENAME, VER_AND);
    return VerifyVersionInfoW(&want, VER_SUITENAME, cond) ? 1 : 0;
}

int IsTerminalServerCached(HANDLE printer) {
    int v = g_terminal.load();
    if (v == 0) {
        v = IsTerminalServer(printer) ? 1 : 2;
        g_terminal.store(v);
    }
    return v == 1;
}

void ResetEnvironmentCaches() {
    g_win2000.store(0);
    g_terminal.store(0);
}

int IsAdminForContext(const PrinterContext* ctx) {
    // The real check runs for a null context, a missing work area, or adminTest equal to 1. Any
    // other work area counts as administrator.
    if (!ctx || !ctx->workArea || ctx->workArea->adminTest == 1) return IsAdministrator();
    return 1;
}

// Checks membership in the built-in Administrators group. It builds a security descriptor whose
// one ACE allows that group, then runs AccessCheck with the caller's token. The destructor of
// Resources releases in reverse order and reverts the impersonation on every return.
int IsAdministrator() {
    ++g_adminChecks;
    struct Resources {
        bool impersonated = false;
        HANDLE token = nullptr;
        PSID sid = nullptr;
        PSECURITY_DESCRIPTOR sd = nullptr;
        PACL acl = nullptr;
        ~Resources() {
            if (acl) LocalFree(acl);
            if (sd) LocalFree(sd);
            if (sid) FreeSid(sid);
            if (token) CloseHandle(token);
            if (impersonated) RevertToSelf();
        }
    } r;
    // Impersonation gives the thread a token. If it fails, OpenThreadToken reports ERROR_NO_TOKEN
    // and the process token is used.
    r.impersonated = ImpersonateSelf(SecurityImpersonation) != 0;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &r.token)) {
        r.token = nullptr;
        if (GetLastError() != ERROR_NO_TOKEN) return 0;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &r.token)) {
            r.token = nullptr;
            return 0;
        }
    }
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &r.sid)) {
        r.sid = nullptr;
        return 0;
    }
    r.sd = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
    if (!r.sd || !InitializeSecurityDescriptor(r.sd, SECURITY_DESCRIPTOR_REVISION)) return 0;
    // The SID's length plus 16 bytes of room for the ACL header and the fixed part of its single
    // ACE.
    DWORD aclSize = GetLengthSid(r.sid) + 16;
    r.acl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
    if (!r.acl || !InitializeAcl(r.acl, aclSize, ACL_REVISION)) return 0;
    if (!AddAccessAllowedAce(r.acl, ACL_REVISION, 3, r.sid)) return 0;
    if (!SetSecurityDescriptorDacl(r.sd, TRUE, r.acl, FALSE)) return 0;
    SetSecurityDescriptorGroup(r.sd, r.sid, FALSE);
    SetSecurityDescriptorOwner(r.sd, r.sid, FALSE);
    if (!IsValidSecurityDescriptor(r.sd)) return 0;
    // Maps the generic rights into the bits granted by the ACE above. Desired access 1 lies within
    // the ACE's 3, so access is granted only when the token carries the group's SID.
    GENERIC_MAPPING mapping = {1, 2, 0, 3};
    BYTE privilegeBuffer[20] = {};
    DWORD privilegeLength = sizeof privilegeBuffer;
    DWORD granted = 0;
    BOOL status = FALSE;
    if (!AccessCheck(r.sd, r.token, 1, &mapping, reinterpret_cast<PPRIVILEGE_SET>(privilegeBuffer), &privilegeLength,
                     &granted, &status))
        return 0;
    // The call's success only means the check ran; status carries the answer.
    return status ? 1 : 0;
}

unsigned AdministratorCheckCount() { return g_adminChecks.load(); }

}  // namespace core

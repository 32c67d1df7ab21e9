// The job-control plug-in (see job_control.h).
#include "common/devcomm/job_control.h"

#include <cstring>

#include "common/context/environment.h"
#include "common/context/library_procs.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devmode/private_fields.h"
#include "common/model/loaded.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "platform/win32.h"

namespace core {

namespace {


constexpr JobControlItem kItems[] = {
    {1, kJobItemBitUserCode, sid::rdmUserCode, 9},
    {2, kJobItemBitOwnerName, sid::rdmOwnerName, 17},
    {3, 0x4, sid::rdmJOBPassword, 9},
    {4, kJobItemBitUserId, sid::rdmUserID, 9},
    {5, 0x10, sid::rdmDocumentName, 17},
    {6, 0x20, sid::rdmTelNo, 65},
    {7, 0x40, sid::rdmTelLine, 16},
    {8, 0x80, sid::rdmStoredPassword, 9},
    {256, 0x100, 0, 16},
    {257, 0x200, sid::wdmDriverVersion, 16},
    {258, 0x400, sid::rdmLanguageID, 0},
    {16, 0x4000, sid::wdmBillingCode, 33},
    {9, kJobItemBitAuthUserName, sid::wdmAuthenticationUserName, 129},
    {10, 0x1000, sid::wdmAuthenticationPassword, 193},
    {11, kJobItemBitNetworkKey, sid::wdmAuthenticationNetworkKey, 33},
};
// The row count, worked out from the table itself so that adding a row needs no second change.
constexpr int kItemCount = int(sizeof kItems / sizeof kItems[0]);

// Item 7 is the telephone line, the only item whose setting holds a number rather than text.
constexpr uint32_t kItemTelLine = 7;
// Items from 256 up are facts about the driver, not job data: reads skip them, and a reset leaves
// them as they are.
constexpr uint32_t kItemDriverName = 256;
constexpr uint32_t kItemDriverVersion = 257;
constexpr uint32_t kItemLanguage = 258;
// Module event through which a feature module may replace the driver-version
// text sent to the plug-in.
constexpr uint32_t kEventJobControlVersion = 57;
// A feature module receives the driver-version text and may rewrite it in place. It must stay
// within capacity wide characters, terminator included.
struct JobControlVersionEvent {
    WCHAR* text;
    uint64_t capacity;  // wide characters
};
// Capacity of the telephone line and the driver's own items.
constexpr uint16_t kShortItemCapacity = 16;

// An error code that is never 0, for failures whose last error is not set.
DWORD ErrorOr(DWORD code, DWORD fallback) { return code ? code : fallback; }

// Authentication items are the rows whose mask bit falls in kJobAuthenticationBits; in this table
// those are items 9, 10 and 11.
bool IsAuthenticationItem(const JobControlItem* row) { return (row->maskBit & kJobAuthenticationBits) != 0; }

// Whether the item is carried in this module.
bool Carried(PrinterContext* ctx, const JobControlItem* row) {
    // Authentication items are carried only while the job-control function is available; every
    // other row is always carried.
    return !IsAuthenticationItem(row) || IsFunctionAvailable(ctx, kFunctionJobControl);
}

// Null when there is no context or no work area, so every caller can test a single pointer.
JobControlPlugin* BlockOf(PrinterContext* ctx) {
    return ctx && ctx->workArea ? &ctx->workArea->jobControl : nullptr;
}

// Binds the exports and asks for the interface versions in order; 0 or the
// error (the caller unloads).
DWORD BindInterface(HMODULE module, JobControlPlugin* block, bool versionList) {
    // Both exports must be present: the table handed out by the first is later given back to the
    // second.
    block->getInterface = GetProcAddress(module, "JCGetInterface");
    block->disposeInterface = GetProcAddress(module, "JCDisposeInterface");
    if (!block->getInterface || !block->disposeInterface) return ErrorOr(GetLastError(), ERROR_PROC_NOT_FOUND);
    auto getInterface = ProcAs<JCGetInterfaceProc>(block->getInterface);
    DWORD r = ERROR_NOT_SUPPORTED;
    // Each version of the zero-ended list is tried in order, and the first one the plug-in accepts
    // stays in block->version. When every version is refused, the error for the last one tried is
    // returned. An empty list returns ERROR_NOT_SUPPORTED.
    if (versionList) {
        for (const WORD* v = kJobControlVersions; *v; ++v) {
            block->version = *v;
            block->iface = nullptr;
            r = getInterface(*v, &block->iface);
            if (r == 0) break;
        }
    } else {
        // Without the list, only the version with values is asked for.
        block->version = kJobControlVersionWithValues;
        r = getInterface(block->version, &block->iface);
    }
    if (r != 0) {
        block->iface = nullptr;
        return r;
    }
    // A plug-in that accepts a version without handing out its table has no interface.
    if (!block->iface) return ERROR_INVALID_FUNCTION;
    return 0;
}

// Releases what BindInterface and the load left in the block.
void ReleaseBlock(JobControlPlugin* block) {
    // The table is disposed of before FreeLibrary, because the dispose export lives in the module
    // being freed. The block is then reset, so the next load starts from nothing.
    if (block->iface && block->disposeInterface)
        ProcAs<JCDisposeInterfaceProc>(block->disposeInterface)(block->iface);
    if (block->module) FreeLibrary(block->module);
    *block = JobControlPlugin{};
}

// Decimal text of a 32-bit value.
void FormatDecimal(WCHAR* buffer, int32_t value) { wsprintfW(buffer, TEXT("%d"), value); }

// A leading decimal number of the text (optional sign); 0 when there is none.
int32_t ParseDecimal(const WCHAR* text) {
    while (*text == TEXT(' ') || *text == TEXT('\t')) ++text;
    // Leading blanks and tabs are skipped, then an optional sign and the digits, for example "
    // -12x" gives -12.
    bool negative = false;
    if (*text == TEXT('-') || *text == TEXT('+')) negative = *text++ == TEXT('-');
    uint32_t v = 0;
    // Unsigned arithmetic wraps modulo 2^32 on overlong digit runs instead of overflowing a signed
    // value.
    for (; *text >= TEXT('0') && *text <= TEXT('9'); ++text) v = v * 10u + uint32_t(*text - TEXT('0'));
    return int32_t(negative ? 0u - v : v);
}

// Size in wide characters of a buffer that holds the item's text and that
// GetSettingText may fill with the whole setting.
size_t TextBufferChars(const SettingDescriptor* d, uint16_t capacity) {
    // The larger of the item's capacity and the setting's size, plus 8. For example, a capacity of
    // 9 against a setting size of 64 gives 72.
    size_t n = capacity;
    if (d && SettingSizeOf(d->typeWord) > n) n = SettingSizeOf(d->typeWord);
    return n + 8;
}

}  // namespace

// Writing through a volatile pointer keeps the compiler from dropping the stores as dead before
// the memory is freed.
void WipeBytes(void* buffer, size_t size) {
    volatile BYTE* p = static_cast<volatile BYTE*>(buffer);
    while (size--) *p++ = 0;
}

// A first call with no buffer learns the size needed. kJobControlMoreData counts as success for
// that probe. A needed size of 0 returns the probe's status with got left false.
DWORD ReadJobControlText(const JobControlInterface* iface, uint64_t connection, uint32_t item, DWORD kind, void* out,
                         DWORD outBytes, bool* got, DWORD* neededOut) {
    *got = false;
    DWORD needed = 0;
    DWORD r = iface->getItem(connection, item, kind, nullptr, 0, &needed);
    if (neededOut) *neededOut = needed;
    if ((r != 0 && r != kJobControlMoreData) || needed == 0) return r;
    // An answer larger than any item is not taken.
    if (needed > kJobControlMaxAnswer) return ERROR_INSUFFICIENT_BUFFER;
    DWORD reported = 0;
    // An answer larger than out is read into a zeroed temporary and cut to outBytes. For example,
    // needed 40 with outBytes 18 reads 40 of a 42-byte buffer and copies 18.
    if (needed <= outBytes) {
        r = iface->getItem(connection, item, kind, out, needed, &reported);
    } else {
        BYTE* temp = static_cast<BYTE*>(AllocZeroed(size_t(needed) + 2));
        if (!temp) return ERROR_NOT_ENOUGH_MEMORY;
        r = iface->getItem(connection, item, kind, temp, needed, &reported);
        if (r == 0) std::memcpy(out, temp, outBytes);
        // The answer may be a password.
        WipeBytes(temp, size_t(needed) + 2);
        FreeMemory(temp);
    }
    *got = r == 0;
    return r;
}

const JobControlItem* GetJobControlItems(int* count) {
    if (count) *count = kItemCount;
    return kItems;
}

// Returns the first row with that item number, or null when the item is not in the table.
const JobControlItem* FindJobControlItem(uint32_t item) {
    for (const JobControlItem& row : kItems)
        if (row.item == item) return &row;
    return nullptr;
}

DWORD LoadJobControlPlugin(JobControlPlugin* block, PrinterContext* ctx) {
    if (!block || !ctx) return ERROR_INVALID_PARAMETER;
    // With no module loaded, the block is cleared and the library is loaded from the driver
    // directory.
    if (!block->module) {
        *block = JobControlPlugin{};
        const WCHAR* path = BuildDriverDirFilePath(ctx, kJobControlLibrary);
        if (!path) return ERROR_PATH_NOT_FOUND;
        block->module = LoadLibraryW(path);
        if (!block->module) return ErrorOr(GetLastError(), ERROR_MOD_NOT_FOUND);
    } else if (block->iface) {
        return 0;
    }
    // The version list is only tried when the job-control function is available. Any binding
    // failure frees the module and clears the block.
    DWORD r = BindInterface(block->module, block, IsFunctionAvailable(ctx, kFunctionJobControl) != 0);
    if (r != 0) ReleaseBlock(block);
    return r;
}

void UnloadJobControlPlugin(JobControlPlugin* block, PrinterContext*) {
    if (!block) return;
    ReleaseBlock(block);
}

DWORD OpenJobControlSession(PrinterContext* ctx) {
    JobControlPlugin* b = BlockOf(ctx);
    if (!b || !b->iface) return ERROR_INVALID_FUNCTION;
    // A connection of 0 means none, so opening twice reuses the first connection.
    if (b->connection) return 0;
    if (!b->iface->open) return ERROR_INVALID_FUNCTION;
    const WCHAR* name = GetPrinterName(ctx);
    if (!name) return ERROR_INVALID_PARAMETER;
    uint64_t connection = 0;
    DWORD r = b->iface->open(name, &connection);
    if (r == 0) b->connection = connection;
    return r;
}

DWORD CloseJobControlSession(PrinterContext* ctx) {
    JobControlPlugin* b = BlockOf(ctx);
    if (!b || !b->connection) return 0;
    DWORD r = b->iface && b->iface->close ? b->iface->close(b->connection) : ERROR_INVALID_FUNCTION;
    // The connection is forgotten even when the plug-in's close fails or is missing.
    b->connection = 0;
    return r;
}

DWORD ReadJobControlItem(PrinterContext* ctx, uint32_t item) {
    JobControlPlugin* b = BlockOf(ctx);
    // With no session there is nothing to read, and that counts as success.
    if (!b || !b->iface || !b->connection) return 0;
    const JobControlItem* row = FindJobControlItem(item);
    // Driver items, rows without a setting and items not carried here answer kJobControlMoreData
    // and are not read. Every row that passes has a non-zero capacity.
    if (!row || item >= kItemDriverName || !row->settingId || !Carried(ctx, row)) return kJobControlMoreData;
    const JobControlInterface* iface = b->iface;
    if (!iface->itemFlags || !iface->getItem) return ERROR_INVALID_FUNCTION;
    const DWORD capacity = row->capacity;
    WCHAR* text = static_cast<WCHAR*>(AllocZeroed(sizeof(WCHAR) * capacity));
    if (!text) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD flags = 0;
    DWORD r = iface->itemFlags(b->connection, item, &flags);
    // An item the plug-in does not mark readable returns the flags call's status, which is 0 when
    // only the readable bit was missing.
    if (r != 0 || !(flags & kJobItemReadable)) {
        FreeMemory(text);
        return r;
    }
    bool got = false;
    r = ReadJobControlText(iface, b->connection, item, kJobItemText, text, capacity * sizeof(WCHAR), &got);
    // The answer is cut to the item's capacity and always terminated.
    text[capacity - 1] = 0;
    // An empty answer leaves the setting unchanged. The telephone line is stored as the number
    // parsed from the text.
    if (got && text[0]) {
        SettingDescriptor* d = FindContextSetting(ctx, row->settingId);
        if (item == kItemTelLine) {
            if (d) WriteSettingValue(ctx, d, SettingWord(uint32_t(ParseDecimal(text))));
        } else if (d) {
            SetSettingText(ctx, d, text);
        }
    }
    // The answer may be a user code or a password.
    WipeBytes(text, sizeof(WCHAR) * capacity);
    FreeMemory(text);
    return r;
}

DWORD WriteJobControlItem(PrinterContext* ctx, uint32_t item, uint32_t mode) {
    JobControlPlugin* b = BlockOf(ctx);
    if (!b || !b->iface || !b->connection) return 0;
    const JobControlItem* row = FindJobControlItem(item);
    if (!row || !Carried(ctx, row)) return kJobControlMoreData;
    const JobControlInterface* iface = b->iface;
    if (!iface->setItem) return ERROR_INVALID_FUNCTION;

    // The language item is sent as a value, not as text. For example, primary 0x11 with
    // sublanguage 0 becomes SUBLANG_DEFAULT, and the value sent is (1 << 10) | 0x11 = 0x411.
    if (item == kItemLanguage) {
        // A Windows language identifier; a table row that fits any
        // sublanguage sends the language's default sublanguage.
        int sublanguage = 0;
        int primary = GetLanguageLangIds(int(GetSettingValue(ctx, sid::rdmLanguageID)), &sublanguage);
        if (sublanguage == 0) sublanguage = SUBLANG_DEFAULT;
        DWORD value = (DWORD(sublanguage) << 10) | DWORD(primary);
        return iface->setItem(b->connection, item, kJobItemValue, &value, sizeof value);
    }

    // The telephone line, driver name and driver version use a fixed capacity of 16 wide
    // characters instead of the row's capacity.
    const bool ownText = item == kItemTelLine || item == kItemDriverName || item == kItemDriverVersion;
    const uint16_t capacity = ownText ? kShortItemCapacity : row->capacity;
    SettingDescriptor* d = row->settingId ? FindContextSetting(ctx, row->settingId) : nullptr;
    const size_t chars = TextBufferChars(d, capacity);
    WCHAR* text = static_cast<WCHAR*>(AllocZeroed(sizeof(WCHAR) * chars));
    if (!text) return ERROR_NOT_ENOUGH_MEMORY;

    // Reset: the job items are emptied in the settings before they are sent.
    // The driver's own facts (its name, version and language) are not job
    // data and stay as they are.
    if (mode == kJobResetItems && d && item < kItemDriverName) {
        // On reset, the telephone line returns to its feature default and text items become empty.
        // The value sent next is then the reset one.
        if (item == kItemTelLine)
            WriteSettingValue(ctx, d, SettingWord(uint32_t(GetFeatureDefault(sid::rdmTelLine, ctx))));
        else
            SetSettingText(ctx, d, TEXT(""));
    }

    if (item == kItemTelLine) {
        FormatDecimal(text, int32_t(uint32_t(GetSettingValue(ctx, sid::rdmTelLine))));
    } else if (item == kItemDriverName) {
        lstrcpynW(text, TEXT("VDLX"), capacity);
    } else if (item == kItemDriverVersion) {
        // The version text is terminated before the event, so the feature module always sees a
        // terminated string within capacity.
        if (d) GetSettingText(ctx, d, text);
        text[capacity - 1] = 0;
        JobControlVersionEvent event{text, capacity};
        DispatchModuleEvent(ctx, kEventJobControlVersion, &event);
    } else if (d) {
        GetSettingText(ctx, d, text);
    }
    // Terminated again after any rewrite. The whole capacity is sent: for example, 17 characters
    // send 34 bytes, zero-filled past the text.
    text[capacity - 1] = 0;
    DWORD r = iface->setItem(b->connection, item, kJobItemText, text, DWORD(capacity) * sizeof(WCHAR));
    // The buffer may hold a user code or a password.
    WipeBytes(text, sizeof(WCHAR) * chars);
    FreeMemory(text);
    return r;
}

DWORD CallJobControl(PrinterContext* ctx, uint32_t request, uint32_t mask) {
    JobControlPlugin* b = BlockOf(ctx);
    if (!b) return ERROR_INVALID_PARAMETER;
    // Without the job-control function, authentication items are removed from every request.
    if (!IsFunctionAvailable(ctx, kFunctionJobControl)) mask &= ~kJobAuthenticationBits;
    auto eachItem = [&](uint32_t bits, auto&& visit) {
        for (const JobControlItem& row : kItems)
            if (bits & row.maskBit) visit(row.item);
    };
    auto clearUserCodeFlags = [&] {
        SetCtxUserCodeGet(ctx, 0);
        SetCtxUserCodeDLL(ctx, 0);
    };
    switch (request) {
    case kJobReadItems:
        // Items are visited in table order. Per-item errors are not reported, and the request
        // returns 0.
        if (b->connection) eachItem(mask, [&](uint32_t item) { ReadJobControlItem(ctx, item); });
        return 0;
    case kJobWriteItems:
    case kJobResetItems:
        // Write and reset run even without a connection, in which case each item call returns 0 at
        // once.
        eachItem(mask, [&](uint32_t item) { WriteJobControlItem(ctx, item, request); });
        return 0;
    // The load-open requests keep the plug-in loaded with an open connection for later requests.
    // The read-all variant also reads every item allowed.
    case kJobLoadOpen:
    case kJobLoadOpenReadAll: {
        DWORD r = LoadJobControlPlugin(b, ctx);
        if (r != 0) return r;
        r = OpenJobControlSession(ctx);
        if (request == kJobLoadOpenReadAll) {
            if (r == 0) {
                uint32_t all = kJobAllItems;
                if (!IsFunctionAvailable(ctx, kFunctionJobControl)) all &= ~kJobAuthenticationBits;
                eachItem(all, [&](uint32_t item) { ReadJobControlItem(ctx, item); });
            }
            // The user-code flags are cleared after a read-all whether or not the session opened.
            clearUserCodeFlags();
        }
        // Without a connection nothing can use the plug-in: it is not kept.
        if (r != 0) UnloadJobControlPlugin(b, ctx);
        return r;
    }
    case kJobCloseUnload:
    case kJobCloseUnload2:
        CloseJobControlSession(ctx);
        UnloadJobControlPlugin(b, ctx);
        return 0;
    case kJobClearUserCodeFlags:
        clearUserCodeFlags();
        return 0;
    // The once requests load, open, run and then close and unload on every path. They return the
    // load error or else the open status, not the per-item results.
    case kJobReadOnce:
    case kJobWriteOnce: {
        DWORD r = LoadJobControlPlugin(b, ctx);
        if (r != 0) return r;
        r = OpenJobControlSession(ctx);
        if (r == 0) {
            if (request == kJobReadOnce)
                eachItem(mask, [&](uint32_t item) { ReadJobControlItem(ctx, item); });
            else
                eachItem(mask, [&](uint32_t item) { WriteJobControlItem(ctx, item, request); });
        }
        CloseJobControlSession(ctx);
        UnloadJobControlPlugin(b, ctx);
        if (request == kJobReadOnce) clearUserCodeFlags();
        return r;
    }
    default:
        return 0;
    }
}

// Only the settings are cleared here; the plug-in is not called.
DWORD ClearJobControlItem(PrinterContext* ctx, uint32_t item) {
    auto clear = [ctx](uint16_t id) {
        if (SettingDescriptor* d = FindContextSetting(ctx, id)) SetSettingText(ctx, d, TEXT(""));
    };
    const bool workPasswords = IsFeatureEnabled(kSwitchWorkPasswords) != 0;
    switch (item) {
    case 1: clear(sid::rdmUserCode); return 0;
    case 2: clear(sid::rdmOwnerName); return 0;
    // With work passwords switched on, the work copy of the password is cleared as well.
    case 3:
        clear(sid::rdmJOBPassword);
        if (workPasswords) clear(sid::wdmJOBPassword);
        return 0;
    case 4: clear(sid::rdmUserID); return 0;
    case 5: clear(sid::rdmDocumentName); return 0;
    case 6: clear(sid::rdmTelNo); return 0;
    case kItemTelLine: SetSettingValue(ctx, sid::rdmTelLine, 0); return 0;
    case 8:
        clear(sid::rdmStoredPassword);
        if (workPasswords) clear(sid::wdmStoredPassword);
        return 0;
    case 9:
    case 10:
    case 11:
        // Items 9 to 11 are always in the table, so the lookup cannot return null here.
        if (IsFunctionAvailable(ctx, kFunctionJobControl)) clear(FindJobControlItem(item)->settingId);
        return 0;
    // Items 12 to 15 are accepted but have no setting here to clear.
    case 12:
    case 13:
    case 14:
    case 15: return 0;
    case 16: clear(sid::wdmBillingCode); return 0;
    // Any other item number answers kJobItemNotListed.
    default: return kJobItemNotListed;
    }
}

// Every module allows job control (its job-control hook answers true).
DWORD ReadJobControlItems(PrinterContext* ctx, uint32_t mask) { return CallJobControl(ctx, kJobReadOnce, mask); }
DWORD WriteJobControlItems(PrinterContext* ctx, uint32_t mask) { return CallJobControl(ctx, kJobWriteOnce, mask); }

// Bytes of the answer QueryJobControlValue reads for an item. For example, items 2 and 5 take 34
// bytes, that is 17 wide characters. Other items take 2 bytes, one 16-bit value.
DWORD JobControlValueSize(uint32_t item) {
    switch (item) {
    case 2:
    case 5: return 34;
    case 6: return 130;
    case 1:
    case 3:
    case 4:
    case 7:
    case 8: return 18;
    default: return 2;
    }
}

// Works from a printer handle alone. It uses its own plug-in block on the stack, not the
// context's, and always tries the version list. The destination must hold
// JobControlValueSize(item) bytes. It returns 1 only when a value was read.
int QueryJobControlValue(HANDLE printer, uint32_t item, uint32_t kind, void* destination) {
    if (!destination) return 0;
    BYTE* info = AllocPrinterInfo(printer, 2);
    if (!info) return 0;
    const WCHAR* printerName = reinterpret_cast<const PRINTER_INFO_2W*>(info)->pPrinterName;
    WCHAR path[MAX_PATH + 1] = {};
    BuildDriverDirPath(path, MAX_PATH, kJobControlLibrary, printer);
    JobControlPlugin block{};
    int answered = 0;
    if (printerName && path[0] && (block.module = LoadLibraryW(path)) != nullptr &&
        BindInterface(block.module, &block, true) == 0 && block.iface->open && block.iface->getItem) {
        uint64_t connection = 0;
        if (block.iface->open(printerName, &connection) == 0) {
            const DWORD size = JobControlValueSize(item);
            BYTE* answer = static_cast<BYTE*>(AllocZeroed(size));
            bool got = false;
            DWORD r = answer ? ReadJobControlText(block.iface, connection, item, kind, answer, size, &got) : 0;
            // kJobControlNoValue is treated as having nothing to copy.
            if (got && r != kJobControlNoValue) {
                // A text that fills the destination still ends with a terminator.
                if (kind == kJobItemText) reinterpret_cast<WCHAR*>(answer)[size / sizeof(WCHAR) - 1] = 0;
                std::memcpy(destination, answer, size);
                answered = 1;
            }
            if (answer) WipeBytes(answer, size);
            FreeMemory(answer);
            if (block.iface->close) block.iface->close(connection);
        }
    }
    // Released on every path, also when the plug-in had no value.
    ReleaseBlock(&block);
    FreeMemory(info);
    return answered;
}

DWORD JobControlBeginEnd(const JobControlInterface* iface, uint64_t connection, DWORD begin, DWORD end) {
    if (!iface || !iface->beginEnd) return ERROR_INVALID_FUNCTION;
    return iface->beginEnd(connection, begin, end);
}

DWORD JobControlGetValue(const JobControlInterface* iface, uint64_t connection, DWORD code, DWORD* destination) {
    if (!iface || !iface->getValue || !destination) return ERROR_INVALID_FUNCTION;
    DWORD value = 0, returned = 0;
    DWORD r = iface->getValue(connection, code, 1, sizeof value, &value, sizeof value, &returned);
    if (r == 0) *destination = value;
    return r;
}

// The status is read between a begin of 2 and an end of 2. The result is 0 when either operation
// is missing or the read fails, and also when the status itself is 0.
DWORD GetJobControlStatus(const JobControlInterface* iface, uint64_t connection) {
    if (!iface || !iface->beginEnd || !iface->getValue) return 0;
    JobControlBeginEnd(iface, connection, 2, 0);
    DWORD value = 0;
    if (JobControlGetValue(iface, connection, kJobControlStatusValue, &value) != 0) value = 0;
    JobControlBeginEnd(iface, connection, 0, 2);
    return value;
}

BYTE* AllocPrinterInfo(HANDLE printer, DWORD level) { return GetPrinterInfo(printer, level); }

}  // namespace core

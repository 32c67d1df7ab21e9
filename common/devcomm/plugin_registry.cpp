// The plug-in registry (see plugin_registry.h).
#include "common/devcomm/plugin_registry.h"

#include <cstdio>
#include <cstring>

#include "common/context/library_procs.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"

namespace core {

namespace {


// Key under HKEY_LOCAL_MACHINE; each category is a subkey of it, and each of that key's own
// subkeys is one plug-in id.
constexpr char kRegistryRoot[] = "Software\\KAVRO\\VdlxPlugins";
constexpr char kListFileName[] = "VDLXPLUG.ini";
// Registry names are read into 251 bytes and list-file texts into 252, so a
// text of exactly kPluginTextMax characters always fits with its terminator
// and a longer one is recognised as such.
constexpr DWORD kRegistryNameBuffer = kPluginTextMax + 1;
// GetPrivateProfileStringA copies at most size-1 characters, so with 252 bytes it returns at most
// 251: a length of 251 means the value was longer than 250 and may have been cut.
constexpr DWORD kTextBuffer = kPluginTextMax + 2;
// Keys and paths built here: a registry key path is at most 255 characters
// per name, a list-file path the driver directory and the file name.
constexpr size_t kKeyPathBuffer = 600;

// Length of at most limit bytes of s.
size_t BoundedLength(const char* s, size_t limit) {
    // Stops at limit, so a buffer without a terminator is never read past its end.
    size_t n = 0;
    while (n < limit && s[n]) ++n;
    return n;
}

// The block is zero-filled and one byte longer, so the copy is always terminated even when text
// has no terminator at length; null when memory runs out.
char* DuplicateText(const char* text, size_t length) {
    char* copy = static_cast<char*>(AllocZeroed(length + 1));
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

// ---- id lists ---------------------------------------------------------------------

// Appends a copy of id; false when memory runs out.
bool AppendId(PluginIdList* list, uint32_t* capacity, const char* id, size_t length) {
    // Growth is 0 to 8, then doubling (8, 16, 32, ...); the old pointers move to the new array
    // before the old one is freed, and on failure the list is left as it was.
    if (list->count == *capacity) {
        uint32_t grown = *capacity ? *capacity * 2 : 8;
        char** ids = static_cast<char**>(AllocZeroed(sizeof(char*) * grown));
        if (!ids) return false;
        if (list->ids) std::memcpy(ids, list->ids, sizeof(char*) * list->count);
        FreeMemory(list->ids);
        list->ids = ids;
        *capacity = grown;
    }
    // When the copy fails after growing, the larger array stays with count unchanged; the caller
    // frees the whole list.
    char* copy = DuplicateText(id, length);
    if (!copy) return false;
    list->ids[list->count++] = copy;
    return true;
}

// Compared with lstrcmpiA, without regard to case; a null list matches nothing, so with no
// registry ids every list-file id is kept.
bool ListHasIdNoCase(const PluginIdList* list, const char* id) {
    if (!list) return false;
    for (uint32_t i = 0; i < list->count; ++i)
        if (lstrcmpiA(list->ids[i], id) == 0) return true;
    return false;
}

// The subkey names of the category's registry key (at most 250 characters
// each). Null with *failed false when there are none; *failed when memory ran out.
PluginIdList* ReadRegistryIds(const char* category, bool* failed) {
    char path[kKeyPathBuffer];
    // A key path that does not fit gives no ids rather than opening a cut key name.
    int n = std::snprintf(path, sizeof path, "%s\\%s", kRegistryRoot, category);
    if (n < 0 || size_t(n) >= sizeof path) return nullptr;
    HKEY key = nullptr;
    // Read rights only: the key is only read, and a process without
    // administrator rights may not open it for writing.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
    DWORD subkeys = 0;
    PluginIdList* list = nullptr;
    uint32_t capacity = 0;
    // A failed query or zero subkeys leaves list null, so the result is null with *failed still
    // false.
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) == ERROR_SUCCESS &&
        subkeys) {
        list = static_cast<PluginIdList*>(AllocZeroed(sizeof(PluginIdList)));
        if (!list) *failed = true;
        for (DWORD i = 0; list && i < subkeys; ++i) {
            // cch goes in as the buffer size and comes back as the name length; a name that does
            // not fit makes the call fail and that index is skipped.
            char name[kRegistryNameBuffer] = {};
            DWORD cch = kRegistryNameBuffer;
            LSTATUS rc = RegEnumKeyExA(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
            // The end of the enumeration stops the loop; any other error skips only that index.
            if (rc == ERROR_NO_MORE_ITEMS) break;
            if (rc != ERROR_SUCCESS) continue;
            size_t len = BoundedLength(name, kRegistryNameBuffer);
            // Empty names and names longer than 250 characters are not ids.
            if (len == 0 || len > size_t(kPluginTextMax)) continue;
            if (!AppendId(list, &capacity, name, len)) {
                *failed = true;
                break;
            }
        }
    }
    RegCloseKey(key);
    // A list that kept no name is freed as well, so callers never see an empty list, and a partial
    // list is freed on failure.
    if (*failed || (list && list->count == 0)) {
        FreePluginIdList(list);
        return nullptr;
    }
    return list;
}

// The ids of the category's section of the list file that the registry does
// not name; repeats within the file are kept.
PluginIdList* ReadListFileIds(const char* category, const char* listFile, const PluginIdList* registryIds,
                              bool* failed) {
    // The unsigned answer is taken as int: values above INT_MAX turn negative and count as no ids,
    // and larger counts are cut to kPluginListFileMaxIds.
    int count = int(GetPrivateProfileIntA(category, "Count", 0, listFile));
    if (count <= 0) return nullptr;
    if (count > kPluginListFileMaxIds) count = kPluginListFileMaxIds;
    PluginIdList* list = static_cast<PluginIdList*>(AllocZeroed(sizeof(PluginIdList)));
    if (!list) {
        *failed = true;
        return nullptr;
    }
    uint32_t capacity = 0;
    for (int i = 0; i < count; ++i) {
        char keyName[32];
        // Keys are PluginID0 to PluginID<count-1>; a missing key gives the empty default, length
        // 0, and is skipped.
        std::snprintf(keyName, sizeof keyName, "PluginID%d", i);
        char id[kTextBuffer] = {};
        DWORD len = GetPrivateProfileStringA(category, keyName, "", id, kTextBuffer, listFile);
        // A length of 251 marks a value over 250 characters that may be cut, so it is skipped.
        if (len == 0 || len > DWORD(kPluginTextMax)) continue;
        // An id named by the registry is dropped here, so it appears once, with its registry
        // entry.
        if (ListHasIdNoCase(registryIds, id)) continue;
        if (!AppendId(list, &capacity, id, len)) {
            *failed = true;
            break;
        }
    }
    if (*failed || list->count == 0) {
        FreePluginIdList(list);
        return nullptr;
    }
    return list;
}

// ---- entries ---------------------------------------------------------------------

// A string value of at most 250 characters; null when missing, not text or longer.
char* ReadRegistryText(HKEY key, const char* valueName) {
    // The first query only learns type and stored size; a size of 252 bytes or more is refused
    // before anything is read.
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return nullptr;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size >= kTextBuffer) return nullptr;
    char text[kTextBuffer] = {};
    // Reading at most 251 bytes leaves the last byte of text as a terminator.
    DWORD read = kTextBuffer - 1;
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text), &read) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return nullptr;
    // The stored text need not end with a terminator.
    if (read > kTextBuffer - 1) read = kTextBuffer - 1;
    size_t len = BoundedLength(text, read);
    // A stored text of 251 characters without terminator is still refused here.
    if (len > size_t(kPluginTextMax)) return nullptr;
    return DuplicateText(text, len);
}

// A missing value, a non-DWORD type or a wrong size all give 0, the same as a stored zero.
uint32_t ReadRegistryDword(HKEY key, const char* valueName) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return 0;
    return type == REG_DWORD && size == sizeof value ? value : 0;
}

void FreeEntry(PluginEntry* e) {
    if (!e) return;
    FreeMemory(e->id);
    FreeMemory(e->name);
    FreeMemory(e->installPath);
    FreeMemory(e);
}

// An entry of the registry, or null (*failed when memory ran out; a subkey
// that cannot be opened is skipped without failure).
PluginEntry* ReadRegistryEntry(const char* category, const char* id, bool* failed) {
    char path[kKeyPathBuffer];
    int n = std::snprintf(path, sizeof path, "%s\\%s\\%s", kRegistryRoot, category, id);
    // A key path that does not fit gives null without *failed, so that id is skipped.
    if (n < 0 || size_t(n) >= sizeof path) return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
    PluginEntry* e = static_cast<PluginEntry*>(AllocZeroed(sizeof(PluginEntry)));
    // Failing to copy the id counts as running out of memory, unlike a subkey that cannot be
    // opened.
    if (e) e->id = DuplicateText(id, std::strlen(id));
    if (!e || !e->id) {
        FreeEntry(e);
        RegCloseKey(key);
        *failed = true;
        return nullptr;
    }
    // An absent, too long or non-text value stays null.
    e->name = ReadRegistryText(key, "Name");
    e->installPath = ReadRegistryText(key, "InstallPath");
    e->forceRaw = ReadRegistryDword(key, "ForceRAW");
    e->perPrinter = ReadRegistryDword(key, "PerPrinter");
    RegCloseKey(key);
    return e;
}

// An entry of the list file: all values from the section named like the id.
PluginEntry* ReadListFileEntry(const char* id, const char* listFile, const char* driverDirectory, bool* failed) {
    PluginEntry* e = static_cast<PluginEntry*>(AllocZeroed(sizeof(PluginEntry)));
    if (!e) {
        *failed = true;
        return nullptr;
    }
    e->id = DuplicateText(id, std::strlen(id));
    char text[kTextBuffer] = {};
    // A missing Name gives the empty default of length 0, so name becomes an empty text, not null;
    // only a name over 250 characters stays null.
    DWORD len = GetPrivateProfileStringA(id, "Name", "", text, kTextBuffer, listFile);
    bool ok = e->id != nullptr;
    // ok tracks only memory failures; a too long name or path leaves that string null and keeps
    // the entry.
    if (ok && len <= DWORD(kPluginTextMax)) ok = (e->name = DuplicateText(text, len)) != nullptr;
    std::memset(text, 0, sizeof text);
    len = GetPrivateProfileStringA(id, "InstallPath", "", text, kTextBuffer, listFile);
    if (ok && len <= DWORD(kPluginTextMax)) {
        // Relative to the driver directory; a missing value gives the directory itself.
        size_t dirLen = std::strlen(driverDirectory);
        // Directory, backslash, value and terminator: "C:\drv" (6) and "x.dll" (5) give 13 bytes,
        // "C:\drv\x.dll"; a missing value gives "C:\drv\" with its trailing backslash.
        e->installPath = static_cast<char*>(AllocZeroed(dirLen + 1 + len + 1));
        if (e->installPath) {
            std::memcpy(e->installPath, driverDirectory, dirLen);
            e->installPath[dirLen] = '\\';
            std::memcpy(e->installPath + dirLen + 1, text, len);
        } else {
            ok = false;
        }
    }
    if (!ok) {
        FreeEntry(e);
        *failed = true;
        return nullptr;
    }
    // The two numbers are read only for an entry that is kept; they are not bounded.
    e->forceRaw = GetPrivateProfileIntA(id, "ForceRAW", 0, listFile);
    e->perPrinter = GetPrivateProfileIntA(id, "PerPrinter", 0, listFile);
    return e;
}

// ---- the 8-bit driver directory ------------------------------------------------

// A UTF-16 text as 8-bit text of at most capacity-1 bytes; false when it
// would be cut.
bool WideToAnsiWhole(const WCHAR* text, char* buffer, int capacity) {
    // The needed count includes the terminator, so with capacity 260 the text may have at most 259
    // bytes.
    int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0 || needed > capacity) return false;
    // The second conversion must produce exactly the probed count, so a partial conversion answers
    // false.
    return WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, capacity, nullptr, nullptr) == needed;
}

}  // namespace

PluginList* LoadPluginList(const char* category, const char* driverDirectory) {
    if (!category || !driverDirectory) return nullptr;
    bool failed = false;
    // The registry is read first because its ids filter the list-file ids.
    PluginIdList* registryIds = ReadRegistryIds(category, &failed);
    PluginIdList* fileIds = nullptr;
    char listFile[kKeyPathBuffer];
    // A list-file path that does not fit skips only the list file; registry ids are still used.
    int n = std::snprintf(listFile, sizeof listFile, "%s\\%s", driverDirectory, kListFileName);
    if (!failed && n > 0 && size_t(n) < sizeof listFile)
        fileIds = ReadListFileIds(category, listFile, registryIds, &failed);

    PluginList* list = nullptr;
    // total is an upper bound: ids whose entry is skipped leave slots unused, and count grows only
    // with filled slots, so there are no null slots.
    const uint32_t total = (registryIds ? registryIds->count : 0) + (fileIds ? fileIds->count : 0);
    if (!failed && total) {
        list = static_cast<PluginList*>(AllocZeroed(sizeof(PluginList)));
        if (list) list->entries = static_cast<PluginEntry**>(AllocZeroed(sizeof(PluginEntry*) * total));
        if (!list || !list->entries) failed = true;
    }
    // Both loops stop at the first memory failure; list is non-null here because total is above
    // zero whenever either id list exists.
    for (uint32_t i = 0; !failed && registryIds && i < registryIds->count; ++i) {
        PluginEntry* e = ReadRegistryEntry(category, registryIds->ids[i], &failed);
        if (e) list->entries[list->count++] = e;
    }
    for (uint32_t i = 0; !failed && fileIds && i < fileIds->count; ++i) {
        PluginEntry* e = ReadListFileEntry(fileIds->ids[i], listFile, driverDirectory, &failed);
        if (e) list->entries[list->count++] = e;
    }
    FreePluginIdList(registryIds);
    FreePluginIdList(fileIds);
    // On failure the entries read so far are freed with the list.
    if (failed) {
        FreePluginList(list);
        return nullptr;
    }
    return list;
}

void FreePluginList(PluginList* list) {
    if (!list) return;
    // Only the first count slots were filled, so only those are freed.
    for (uint32_t i = 0; list->entries && i < list->count; ++i) FreeEntry(list->entries[i]);
    FreeMemory(list->entries);
    FreeMemory(list);
}

void FreePluginIdList(PluginIdList* list) {
    if (!list) return;
    for (uint32_t i = 0; list->ids && i < list->count; ++i) FreeMemory(list->ids[i]);
    FreeMemory(list->ids);
    FreeMemory(list);
}

// The buffer is emptied first so every failing path leaves an empty text.
int GetPluginDriverDirectory(PrinterContext* ctx, char* buffer, int capacity) {
    if (!buffer || capacity < 1) return 0;
    buffer[0] = 0;
    const WCHAR* dir = GetDriverDirectory(ctx);
    if (!dir || !dir[0] || !WideToAnsiWhole(dir, buffer, capacity)) {
        buffer[0] = 0;
        return 0;
    }
    size_t len = std::strlen(buffer);
    // Only one trailing separator is removed: "C:\drv\" becomes "C:\drv".
    if (len && (buffer[len - 1] == '\\' || buffer[len - 1] == '/')) buffer[len - 1] = 0;
    return 1;
}

int IsOrvanePluginAssigned(PrinterContext* ctx) {
    if (!ctx) return 0;
    DWORD count = 0;
    // No readable count value means no plug-in is assigned.
    if (!ReadPrinterDataValue(ctx->printer, reinterpret_cast<BYTE*>(&count), sizeof count, TEXT("PluginIDCount")))
        return 0;
    // The 8-bit id is widened character by character so it can be compared with lstrcmpW, which
    // here regards case, unlike the registry comparisons.
    WCHAR wanted[sizeof kOrvanePluginId] = {};
    for (size_t i = 0; kOrvanePluginId[i]; ++i) wanted[i] = WCHAR(kOrvanePluginId[i]);
    for (DWORD n = 0; n < count; ++n) {
        WCHAR name[32];
        wsprintfW(name, TEXT("PluginID%u"), unsigned(n));
        // 260 bytes are read; the last character stays the terminator.
        WCHAR id[131] = {};
        if (!ReadPrinterDataValue(ctx->printer, reinterpret_cast<BYTE*>(id), 260, name)) break;
        if (lstrcmpW(id, wanted) == 0) return 1;
    }
    return 0;
}

int GetOrvanePluginPath(PrinterContext* ctx, char* destination, DWORD capacity) {
    if (!ctx) return 0;
    char dir[MAX_PATH] = {};
    // The directory comes without its trailing separator, as LoadPluginList expects.
    if (!GetPluginDriverDirectory(ctx, dir, MAX_PATH)) return 0;
    PluginList* list = LoadPluginList(kPluginCategoryOrvaneUI, dir);
    if (!list) return 0;
    int found = 0;
    for (uint32_t i = 0; i < list->count; ++i) {
        const PluginEntry* e = list->entries[i];
        // The first entry with the id decides: the loop ends there even when it has no install
        // path or the path does not fit.
        if (lstrcmpiA(e->id, kOrvanePluginId) != 0) continue;
        if (e->installPath) {
            size_t len = std::strlen(e->installPath);
            // A null destination only asks whether an install path exists.
            if (!destination) {
                found = 1;
            } else if (len < capacity) {
                std::memcpy(destination, e->installPath, len + 1);
                found = 1;
            }
        }
        break;
    }
    FreePluginList(list);
    return found;
}

namespace {

// Asks one plug-in library; the flags it supplies are raised.
void AskUIControlPlugin(PrinterContext* ctx, const char* path, DWORD* copyGuard, DWORD* watermark) {
    // The count includes the terminator, so paths of MAX_PATH characters or more are not loaded.
    int needed = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (needed <= 0 || needed > MAX_PATH) return;
    WCHAR widePath[MAX_PATH] = {};
    if (MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, MAX_PATH) != needed) return;
    HMODULE module = LoadLibraryW(widePath);
    if (!module) return;
    // Both exports are needed; the table is used only when the call returns TRUE and the table is
    // non-null.
    auto getInterface = ProcAs<UICtrlGetInterfaceProc>(GetProcAddress(module, "UICTRLGetInterface"));
    auto dispose = ProcAs<UICtrlDisposeInterfaceProc>(GetProcAddress(module, "UICTRLDisposeInterface"));
    UIControlInterface* table = nullptr;
    if (getInterface && dispose && getInterface(kUIControlInterfaceVersion, &table) && table) {
        HANDLE instance = nullptr;
        // close is called only after a successful open, even when the instance is null; query
        // needs a non-null instance.
        const bool opened = table->open && table->open(ctx->printer, &instance);
        if (opened && instance && table->query) {
            // A flag already raised by an earlier plug-in is not asked again; a capability counts
            // only when the query succeeds with a nonzero value.
            if (!*copyGuard) {
                DWORD value = 0;
                if (table->query(instance, kUIControlCopyGuard, &value) && value) *copyGuard = 1;
            }
            if (!*watermark) {
                DWORD value = 0;
                if (table->query(instance, kUIControlWatermark, &value) && value) *watermark = 1;
            }
        }
        if (opened && table->close) table->close(instance);
        // The table is disposed of after close, and the library is freed after every successful
        // load.
        dispose(table);
    }
    FreeLibrary(module);
}

}  // namespace

int QueryUIControlPlugins(PrinterContext* ctx) {
    if (!ctx) return 0;
    DWORD copyGuard = 0, watermark = 0;
    char dir[MAX_PATH] = {};
    // Without a driver directory or plug-ins both flags stay 0 and are still written.
    if (GetPluginDriverDirectory(ctx, dir, MAX_PATH)) {
        if (PluginList* list = LoadPluginList(kPluginCategoryUIControl, dir)) {
            for (uint32_t i = 0; i < list->count; ++i)
                if (list->entries[i]->installPath)
                    AskUIControlPlugin(ctx, list->entries[i]->installPath, &copyGuard, &watermark);
            FreePluginList(list);
        }
    }
    // When a plug-in supplies a capability, the driver's own copy-protect or watermark selection
    // is switched off.
    SetSettingValue(ctx, sid::rdmFunc2SelectUICtrlCopyGuard, copyGuard);
    if (copyGuard) SetSettingValue(ctx, sid::rdmFuncSelectCopyProtect, 0);
    SetSettingValue(ctx, sid::rdmFunc2SelectUICtrlWaterMark, watermark);
    if (watermark) SetSettingValue(ctx, sid::rdmFuncSelectWaterMark, 0);
    return 1;
}

}  // namespace core

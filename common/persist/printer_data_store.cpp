// The printer-data store (see printer_data_store.h).
#include "common/persist/printer_data_store.h"

#include <cstring>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/little_endian.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devcomm/bidi_files.h"
#include "common/persist/admin_locks.h"
#include "common/persist/setting_ini.h"
#include "common/persist/setting_selection.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

// The stack buffer in ReadSettingFromPrinterData has this size; larger settings take a zeroed heap
// block instead.
constexpr DWORD kScratchLimit = 1044;  // values up to this size need no allocation

// Each accessor splits the descriptor's packed typeWord with the settings helpers. IdOf keeps only
// the low 16 bits of the id, and every id comparison in this file uses that form.
unsigned TypeCodeOf(const SettingDescriptor* d) { return SettingTypeOf(d->typeWord); }
unsigned SizeOf(const SettingDescriptor* d) { return SettingSizeOf(d->typeWord); }
unsigned AreaOf(const SettingDescriptor* d) { return SettingAreaOf(d->typeWord); }
uint16_t IdOf(const SettingDescriptor* d) { return uint16_t(d->id); }

// A descriptor rebound to another value name and type code for one call and
// put back when the binding goes out of scope.
class Rebinding {
public:
    // Saves the name and the whole typeWord, then replaces only bits 24-29 (mask 0x3F << 24) with
    // the new code. A word holding code 5 there and rebound to kTypeU8 keeps every other bit and
    // gets kTypeU8's low six bits in that field.
    Rebinding(SettingDescriptor* d, const WCHAR* valueName, unsigned typeCode)
        : d_(d), valueName_(d->valueName), typeWord_(d->typeWord) {
        d->valueName = valueName;
        d->typeWord = (d->typeWord & ~(uint64_t(0x3F) << 24)) | (uint64_t(typeCode & 0x3F) << 24);
    }
    ~Rebinding() { Restore(); }
    // Restore may run early, as LoadPackedSettings does to read the singles, and then again in the
    // destructor; both write the same saved values.
    void Restore() {
        d_->valueName = valueName_;
        d_->typeWord = typeWord_;
    }
    // Rebinds after a Restore, building the type field on the saved original word rather than the
    // current one, so the result equals what the constructor set.
    void Apply(const WCHAR* valueName, unsigned typeCode) {
        d_->valueName = valueName;
        d_->typeWord = (typeWord_ & ~(uint64_t(0x3F) << 24)) | (uint64_t(typeCode & 0x3F) << 24);
    }
    // Copying is deleted so exactly one object puts a given descriptor back.
    Rebinding(const Rebinding&) = delete;
    Rebinding& operator=(const Rebinding&) = delete;

private:
    // The descriptor and its name and type word at construction, written back by Restore.
    SettingDescriptor* d_;
    const WCHAR* valueName_;
    uint64_t typeWord_;
};

// Loading the printer's settings writes back what it had to build itself (a
// packed word from its singles, a font list from the model) only for the
// modules that keep the printer's data; a module that only reads (rendering)
// keeps what it built in its own context.
bool MayWriteBack() { return !GetContextForms().readOnlyPrinterData; }

// Binds a descriptor to the data initialisation file for the rest of the
// context's life: its key becomes its setting name.
void BindToDataIni(SettingDescriptor* d) {
    // A setting without map info gets a null name: ReadIniSetting then answers 0 and
    // WriteIniSetting 1 for it, without touching the file. Store kind 2 is the kind the loaders
    // and WriteSettingToStore send to an initialisation file.
    d->valueName = d->mapInfo ? d->mapInfo->name : nullptr;
    d->storeKind = 2;
}

// Whether every read of a setting from the data initialisation file at PATH
// would leave the setting as it is and answer 0: no path, or a drive path
// that names nothing (each key answers its default). One look at the file
// then stands for a read per setting.
bool IsDataIniAbsent(const WCHAR* path) {
    // A path that is not a drive path is never judged absent here, so its settings are still read
    // one by one.
    return !path || (IsDrivePath(path) && GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES);
}

// A store-kind-2 value from an initialisation file; 1 when found.
int ReadIniSetting(PrinterContext* ctx, SettingDescriptor* d, const WCHAR* file) {
    // A setting with no key, or no file to read, counts as not found.
    if (!d->valueName || !file) return 0;
    return ReadSettingFromIni(ctx, d, file, nullptr, nullptr);
}

int WriteIniSetting(PrinterContext* ctx, SettingDescriptor* d, const WCHAR* file) {
    // With no key or no file there is nothing to write, and the write counts as done (1), so a
    // save pass does not fail on it.
    if (!d->valueName || !file) return 1;
    return WriteSettingToIni(nullptr, ctx, d, file, nullptr);
}

// Printer data of exactly size bytes into buffer (zeroed first, so a shorter
// stored value leaves zeros behind it); 1 when read.
int ReadValueBytes(HANDLE printer, const SettingDescriptor* d, BYTE* buffer, DWORD size, int mode,
                   ServerConfigLibrary* reader, const PrinterDataValues* values) {
    std::memset(buffer, 0, size);
    // The sources are tried in this order: the server reader when the mode asks for it (rdmLogging
    // as REG_DWORD, others binary, with no fallback), then the values fetched at once, then a
    // direct read.
    if (mode & kStoreLoadViaServer) {
        DWORD type = 0, got = 0;
        const DWORD storeType = IdOf(d) == sid::rdmLogging ? REG_DWORD : REG_BINARY;
        return ReadServerPrinterData(printer, d->valueName, &type, buffer, size, &got, storeType, reader);
    }
    if (values) {
        const int read = values->Read(d->valueName, buffer, size);
        // A negative answer means the fetched set cannot answer for this name, so the direct read
        // below is tried; 0 or 1 is final.
        if (read >= 0) return read;
    }
    return ReadPrinterDataValue(printer, buffer, size, d->valueName);
}

// True when the setting's bytes (for a packed word: the whole word) equal
// those of the snapshot.
bool SameBytesAsSnapshot(PrinterContext* ctx, const SettingDescriptor* d) {
    // A missing address on either side makes the setting count as changed, so a changed-only save
    // writes it.
    const BYTE* now = GetContextSettingAddress(ctx, d);
    const BYTE* then = GetSnapshotSettingAddress(ctx, d);
    return now && then && std::memcmp(now, then, SizeOf(d)) == 0;
}

// True when the setting equals its snapshot value (bit settings by 0 or 1).
bool SameAsSnapshot(PrinterContext* ctx, const SettingDescriptor* d) {
    if (IsBitType(TypeCodeOf(d))) return ReadSettingValue(ctx, d) == ReadSnapshotSettingValue(ctx, d);
    return SameBytesAsSnapshot(ctx, d);
}

// Both ends are inclusive: InRange(718, 718, 743) is true.
bool InRange(uint16_t id, uint16_t first, uint16_t last) { return id >= first && id <= last; }

// The three packed lock runs: first id, last id, type code of the word, value name.
struct PackedRun {
    uint16_t first, last;
    unsigned typeCode;
    const WCHAR* valueName;
};
// Each run is read and written as one value under its name, at the position of its first id; the
// ids after the first are covered only by that word. LockRunOf takes the first run that holds an
// id.
const PackedRun kLockRuns[] = {
    {sid::rdmLockInfoLockInfo, sid::rdmLockInfoLockSmallPaperTray, kTypeU32, TEXT("rdmLockInfo")},
    {sid::rdmLock000InfoBitDefault, sid::rdmLock000InfoBitResolution, kTypeU8, TEXT("rdmLock000InfoBit")},
    {sid::rdmLock001InfoBitColor, sid::rdmLock001InfoBit7, kTypeU8, TEXT("rdmLock001InfoBit")},
};
// The action run's packed word lives in the data initialisation file (loaded with kPackedInIni).
// Both load and save gather it during the loop and handle it after the loop, not at its own
// position.
const PackedRun kActionRun = {sid::rdmActionSecurity, sid::rdmAction15, kTypeU16, TEXT("rdmAction")};

// nullptr for an id outside all three runs; the caller then handles the setting singly.
const PackedRun* LockRunOf(uint16_t id) {
    for (const PackedRun& r : kLockRuns)
        if (InRange(id, r.first, r.last)) return &r;
    return nullptr;
}

// The data initialisation file may be read by this context: not in open mode
// 1 and not for the silent device-mode path, device capabilities or rendering.
bool MayReadDataIni(const PrinterContext* ctx) {
    const ContextWorkArea* w = ctx->workArea;
    if (w->openMode == 1) return false;
    // owner is tested as a bit mask, so any one of the three bits excludes the context.
    return (w->owner & (kOwnerSilentDevmode | kOwnerDeviceCapabilities | kOwnerRendering)) == 0;
}

// The administrator's lock settings of the printer block, kept byte for byte
// across a read that must not change them.
class LockSettingsKeeper {
public:
    // Walks every id from rdmLockInfoLockInfo to rdmLockDstResolutionBoth. It keeps the address
    // and bytes of each administrator lock setting that exists and is at most 4 bytes long, up to
    // 64 of them. Larger or later ones are not kept, so they are not restored.
    explicit LockSettingsKeeper(PrinterContext* ctx) {
        for (uint16_t id = sid::rdmLockInfoLockInfo; id <= sid::rdmLockDstResolutionBoth; ++id) {
            if (!IsAdminLockSetting(id)) continue;
            SettingDescriptor* d = FindContextSetting(ctx, id);
            BYTE* place = d ? GetContextSettingAddress(ctx, d) : nullptr;
            const unsigned size = d ? SizeOf(d) : 0;
            if (!place || size > sizeof(Kept::bytes) || count_ >= kMax) continue;
            Kept& k = kept_[count_++];
            k.place = place;
            k.size = size;
            std::memcpy(k.bytes, place, size);
        }
    }
    // Writes the kept bytes back to the addresses taken at construction, so the context's setting
    // storage must not move between the two calls.
    void PutBack() {
        for (int i = 0; i < count_; ++i) std::memcpy(kept_[i].place, kept_[i].bytes, kept_[i].size);
    }

private:
    struct Kept {
        BYTE* place;
        unsigned size;
        BYTE bytes[4];
    };
    static constexpr int kMax = 64;
    Kept kept_[kMax] = {};
    int count_ = 0;
};

}  // namespace

// ---- one setting ----------------------------------------------------------------------------

int ReadSettingFromPrinterData(HANDLE printer, PrinterContext* ctx, SettingDescriptor* d, int mode,
                               ServerConfigLibrary* reader, const PrinterDataValues* values) {
    // A null context or descriptor is a failure (0). A setting with no value name is not in
    // printer data and counts as read (1).
    if (!ctx || !d) return 0;
    if (!d->valueName) return 1;
    // Bit settings are stored as a 4-byte little-endian word. Bytes 00 01 00 00 give 0x100, which
    // is non-zero, so the bit becomes 1; a failed read leaves the bit unchanged.
    if (IsBitType(TypeCodeOf(d))) {
        BYTE word[4];
        if (!ReadValueBytes(printer, d, word, 4, mode, reader, values)) return 0;
        WriteSettingValue(ctx, d, ReadLe32(word) != 0 ? 1 : 0);
        return 1;
    }
    const DWORD n = SizeOf(d);
    // A zero-size setting has nothing to read and fails.
    if (n == 0) return 0;
    BYTE* place = GetContextSettingAddress(ctx, d);
    if (!place) return 0;
    BYTE scratch[kScratchLimit];
    BYTE* buffer = scratch;
    // If the heap allocation fails, the setting is left untouched.
    if (n > kScratchLimit) {
        buffer = static_cast<BYTE*>(AllocZeroed(n));
        if (!buffer) return 0;
    }
    int read = ReadValueBytes(printer, d, buffer, n, mode, reader, values);
    // The value reaches the context only after a successful read, so a missing value keeps the
    // setting as it was rather than zeroing it.
    if (read) std::memcpy(place, buffer, n);
    if (buffer != scratch) FreeMemory(buffer);
    return read;
}

int WriteSettingToPrinterData(HANDLE printer, PrinterContext* ctx, const SettingDescriptor* d) {
    if (!ctx || !d) return 0;
    if (!d->valueName) return 1;
    // rdmLogging is the one setting stored as REG_DWORD; every other setting starts as REG_BINARY.
    DWORD type = IdOf(d) == sid::rdmLogging ? REG_DWORD : REG_BINARY;
    const unsigned code = TypeCodeOf(d);
    BYTE number[4] = {};
    const BYTE* data = number;
    DWORD size = 4;
    // Types 7 to 12, 13 and 15 are written as their raw bytes from the context, with 13 and 15 as
    // REG_SZ. A setting with no address is skipped and counts as written (1).
    if ((code >= 7 && code <= 12) || code == 13 || code == 15) {
        data = GetContextSettingAddress(ctx, d);
        if (!data) return 1;
        size = SizeOf(d);
        if (code == 13 || code == 15) type = REG_SZ;
    } else {
        // Numbers go through ReadSettingValue, are laid out little-endian, and are cut to 1 or 2
        // bytes for 8- and 16-bit types. A U16 value 0x1234 writes bytes 34 12; other types keep
        // all 4 bytes.
        const uint32_t v = uint32_t(ReadSettingValue(ctx, d));
        for (int i = 0; i < 4; ++i) number[i] = BYTE(v >> (8 * i));
        if (code == kTypeS8 || code == kTypeU8) size = 1;
        else if (code == kTypeS16 || code == kTypeU16) size = 2;
    }
    DWORD err = SetPrinterDataW(printer, const_cast<LPWSTR>(d->valueName), type, const_cast<BYTE*>(data), size);
    // The spooler's code is put into the last error, where SaveSettingsToStore picks it up for its
    // first failure.
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return 0;
    }
    return 1;
}

// Only printer-area settings of store kind 1 go to printer data. Store kind 2 goes to the given
// file or the data initialisation file, whatever the area. Any other setting is not stored and
// counts as written (1).
int WriteSettingToStore(HANDLE printer, PrinterContext* ctx, SettingDescriptor* d, const WCHAR* file) {
    if (!ctx || !d) return 0;
    if (AreaOf(d) == kAreaPrinter && d->storeKind == 1) return WriteSettingToPrinterData(printer, ctx, d);
    if (d->storeKind == 2) return WriteIniSetting(ctx, d, file ? file : GetDataIniPath(ctx));
    return 1;
}

// ---- packed words ----------------------------------------------------------------------------

int LoadPackedSettings(HANDLE printer, PrinterContext* ctx, SettingDescriptor* d, int store, unsigned typeCode,
                       const WCHAR* valueName, uint16_t firstId, uint16_t lastId, const PrinterDataValues* values) {
    // Returns 1 when the packed word itself was found, or when the singles were read but this
    // module may not write back. Returns 2 when the word was rebuilt from the singles and written
    // back, and 0 only for null arguments.
    if (!ctx || !d) return 0;
    // Store values 1 and 3 mean the data initialisation file; any other value means printer data.
    const bool fromIni = store == 1 || store == 3;
    // A data initialisation file that cannot be opened holds neither the word
    // nor its singles.
    const WCHAR* dataIni = fromIni ? GetDataIniPath(ctx) : nullptr;
    const bool iniAbsent = fromIni && IsDataIniAbsent(dataIni);
    // Each read goes to the same store the word is sought in; in printer data a setting without a
    // value name is skipped.
    auto readOne = [&](SettingDescriptor* s) {
        if (fromIni) return iniAbsent ? 0 : ReadIniSetting(ctx, s, dataIni);
        if (!s->valueName) return 0;
        return ReadSettingFromPrinterData(printer, ctx, s, 0, nullptr, values);
    };
    Rebinding bind(d, valueName, typeCode);
    // The descriptor is read under the word's name and type, so one found word fills every single
    // it covers.
    if (readOne(d)) return 1;
    // No packed value yet: the singles under their own names, then the word.
    bind.Restore();
    // The range can include the descriptor's own id, which is then read under its own name now
    // that the binding is restored. The id is counted in 32 bits, so a lastId of 0xFFFF still ends
    // the loop.
    for (uint32_t id = firstId; id <= lastId; ++id) {
        SettingDescriptor* s = FindContextSetting(ctx, uint16_t(id));
        if (s && s->valueName) readOne(s);
    }
    // Rebinding before the write makes WriteSettingToStore store the assembled word under the
    // packed name; the destructor restores the single binding afterwards.
    bind.Apply(valueName, typeCode);
    if (!MayWriteBack()) return 1;
    // The write's result is not checked: 2 is returned whether or not it succeeded.
    WriteSettingToStore(printer, ctx, d, nullptr);
    return 2;
}

int WritePackedSetting(HANDLE printer, PrinterContext* ctx, SettingDescriptor* d, int store, unsigned typeCode,
                       const WCHAR* valueName) {
    if (!ctx || !d) return 0;
    (void)store;  // the descriptor's store kind decides where the word goes
    // The binding lasts only for this write. Where the word goes follows from the descriptor's own
    // area and store kind, as in WriteSettingToStore.
    Rebinding bind(d, valueName, typeCode);
    return WriteSettingToStore(printer, ctx, d, nullptr);
}

// ---- loading --------------------------------------------------------------------------------

int LoadSettingsFromStore(HANDLE printer, PrinterContext* ctx, int area, int mode, ServerConfigLibrary* reader) {
    // A context missing any of its parts is left alone and still reports success (1).
    if (!ctx || !ctx->workArea || !ctx->settingTable || !ctx->devmode) return 1;
    // The settings-files lock is held for the whole pass, including the module events and the lock
    // and user-function reads after the loop.
    SettingsFilesLockScope lock(ctx);
    const WCHAR* dataIni = GetDataIniPath(ctx);
    // iniReadable decides whether store-kind-2 settings are considered at all; iniPresent also
    // skips their reads when the file is known to hold nothing.
    const bool iniReadable = MayReadDataIni(ctx);
    const bool iniPresent = iniReadable && !IsDataIniAbsent(dataIni);
    const bool packLocks = IsFunctionAvailable(ctx, kFunctionAdminLocks) != 0;
    const bool mediaList = IsCustomMediaInUse(ctx) != 0;  // never in this build (kSwitchCustomMedia off)
    SettingDescriptor* actions = nullptr;
    bool userFunctions = false;
    // The printer's values are fetched in one call for the reads of this pass
    // (about a hundred), and forgotten after every step that may write them.
    PrinterDataValues stored;
    // In server mode fetchFailed starts true, so no fetch is ever tried and storedValues always
    // answers nullptr.
    bool fetchFailed = (mode & kStoreLoadViaServer) != 0;
    auto storedValues = [&]() -> const PrinterDataValues* {
        // The fetch is attempted at most once until Forget; a failure is remembered so it is not
        // retried for each setting.
        if (!stored.Fetched() && !fetchFailed) fetchFailed = !stored.Fetch(printer);
        return stored.Fetched() ? &stored : nullptr;
    };

    SettingTable* table = ctx->settingTable;
    for (int i = 0; i < table->count; ++i) {
        SettingDescriptor* d = &table->items[i];
        const uint16_t id = IdOf(d);
        // Ids below 35 and ids 718 to 743 are never loaded by this pass.
        if (id < 35 || InRange(id, 718, 743)) continue;
        // In bind-to-ini mode a module answering 1 keeps its claim on a setting; every other
        // setting is rebound to the data initialisation file before it is read. The event may
        // write printer data, so the fetched values are dropped.
        if (mode == kStoreLoadBindToIni) {
            StoreFilterEvent e{mode, d, 0};
            const int filtered = DispatchModuleEvent(ctx, kEventStoreLoadFilter, &e);
            stored.Forget();
            if (filtered == 1) continue;
            BindToDataIni(d);
        }
        const unsigned a = AreaOf(d);
        if (area != -1 && int(a) != area) continue;
        // The user-function flags go with switches 0-15 (build_switches.h).
        if (InRange(id, sid::wdmSpecial1, sid::wdmSpecial16)) {
            // Switch n goes with wdmSpecial1 + n, so wdmSpecial1 + 3 tests switch 3. Only
            // work-area flags that are on trigger the user-function reads after the loop.
            if (a == kAreaWork && IsFeatureEnabled(id - sid::wdmSpecial1)) userFunctions = true;
            continue;
        }
        // With administrator locks, module action 312 fills these sixteen settings. It is
        // dispatched once, at the first id; because it may write printer data, the cache is
        // dropped.
        if (packLocks && InRange(id, sid::wdmLock000Info, sid::wdmLock015Info)) {
            if (id == sid::wdmLock000Info) {
                DispatchModuleAction(ctx, 312);
                stored.Forget();
            }
            continue;
        }
        if (InRange(id, sid::wdmSpecial1Func0, sid::wdmSpecial2Func7)) {
            // These flags come from the feature switches, one switch per id from wdmSpecial1Func0,
            // rather than from any store.
            WriteSettingValue(ctx, d, IsFeatureEnabled(id - sid::wdmSpecial1Func0) ? 1 : 0);
            continue;
        }
        if (a == kAreaDevmode || a == kAreaWork) {
            // Devmode and work settings are read only from the data initialisation file. The
            // action run is only noted here, at its first id, and loaded as one word after the
            // loop.
            if (d->storeKind == 2 && iniReadable) {
                if (InRange(id, kActionRun.first, kActionRun.last)) {
                    if (id == kActionRun.first) actions = d;
                } else if (iniPresent) {
                    ReadIniSetting(ctx, d, dataIni);
                }
            }
            continue;
        }
        if (a != kAreaPrinter) continue;
        // Printer-area settings of store kind 2 also come from the data initialisation file; kind
        // 1 comes from printer data below, and other kinds are not loaded.
        if (d->storeKind == 2) {
            if (iniPresent) ReadIniSetting(ctx, d, dataIni);
            continue;
        }
        if (d->storeKind != 1) continue;
        if (packLocks) {
            // A lock run is loaded once, at its first id, as one packed word. When the word had to
            // be rebuilt and written back (result 2), the cached values are stale and are dropped.
            if (const PackedRun* run = LockRunOf(id)) {
                // The word written back changes the printer's values.
                if (id == run->first && LoadPackedSettings(printer, ctx, d, kPackedInPrinterData, run->typeCode,
                                                           run->valueName, run->first, run->last,
                                                           storedValues()) == 2)
                    stored.Forget();
                continue;
            }
        }
        if (mediaList && InRange(id, sid::wdmCustomMediaDataNum, sid::wdmMedia16NameCharSet)) {
            if (id == sid::wdmCustomMediaDataNum) {
                LoadCustomMediaList(printer, ctx);
                stored.Forget();
            }
            continue;
        }
        // The cache is offered only to settings that have a value name; in server mode
        // ReadValueBytes ignores it anyway.
        ReadSettingFromPrinterData(printer, ctx, d, mode, reader, d->valueName ? storedValues() : nullptr);
    }
    // The action word is read or rebuilt only after the loop, so it settles every single of its
    // run.
    if (actions)
        LoadPackedSettings(printer, ctx, actions, kPackedInIni, kActionRun.typeCode, kActionRun.valueName,
                           kActionRun.first, kActionRun.last);
    // Modules learn the area and mode of the finished pass. The function answers 1 whatever the
    // reads gave.
    StorePassEvent done{area, mode};
    DispatchModuleEvent(ctx, kEventStoreLoaded, &done);
    // IsDefaultLocked is asked only after the loop, so it sees the values just loaded.
    if (packLocks && IsDefaultLocked(ctx)) ReadLockDefaultData(printer, ctx);
    if (userFunctions) {
        ReadUserFunctionFlags(ctx);
        ReadDriverSettingsEnabled(ctx);
    }
    return 1;
}

int LoadStoredSettingsOfKind(HANDLE printer, PrinterContext* ctx, int area, int mode) {
    return LoadSettingsFromStore(printer, ctx, area, mode, nullptr);
}

int LoadStoredSettings(HANDLE printer, int group, PrinterContext* ctx) {
    // Group -1 loads every area plus the font lists, 1 loads the work and devmode areas, and 2
    // loads the printer area plus the font lists. Any other group loads nothing; the result is
    // always 1.
    switch (group) {
        case -1:
            LoadStoredSettingsOfKind(printer, ctx, -1, 0);
            LoadFontLists(printer, ctx);
            break;
        case 1:
            LoadStoredSettingsOfKind(printer, ctx, kAreaWork, 0);
            LoadStoredSettingsOfKind(printer, ctx, kAreaDevmode, 0);
            break;
        case 2:
            LoadStoredSettingsOfKind(printer, ctx, kAreaPrinter, 0);
            LoadFontLists(printer, ctx);
            break;
        default:
            break;
    }
    return 1;
}

int LoadPrinterSettings(PrinterContext* ctx) {
    if (!ctx) return 1;
    LoadStoredSettings(ctx->printer, -1, ctx);
    // In server-client mode 1, or without the bidirectional file flag, only the stored settings
    // are loaded.
    if (GetSettingValue(ctx, sid::rdmServerClientMode) == 1 || !IsBidiFileFlagOn(ctx)) return 1;
    // The per-user bidirectional file never carries the administrator's lock
    // settings back: they are kept across its read.
    LockSettingsKeeper keep(ctx);
    LoadBidiSettingsFile(ctx);
    keep.PutBack();
    // A module that only reads (rendering) leaves the printer's data and the
    // bidirectional file as they are.
    if (!GetContextForms().readOnlyPrinterData && IsPrinterDataWritable(ctx)) {
        // The save is forced, so it also writes settings equal to the snapshot, and it covers only
        // what the file-printer filter admits. The file is cleared only after this save.
        SaveSettingsToStore(ctx->printer, ctx, kAreaPrinter, kSaveForce | kSaveFilePrinterSettings);
        ClearBidiSettingsFile(ctx);
    }
    return 1;
}

// ---- saving ---------------------------------------------------------------------------------

int SaveSettingsToStore(HANDLE printer, PrinterContext* ctx, int area, uint32_t flags) {
    // Returns 1 when every write succeeded; otherwise 0, with the last error set to the first
    // failure's code.
    if (!ctx || !ctx->workArea || !ctx->settingTable || !ctx->devmode) return 0;
    int result = 1;
    DWORD firstError = ERROR_SUCCESS;
    {
        SettingsFilesLockScope lock(ctx);
        const WCHAR* dataIni = GetDataIniPath(ctx);
        const bool force = (flags & kSaveForce) != 0;
        const bool packLocks = IsFunctionAvailable(ctx, kFunctionAdminLocks) != 0;
        const bool mediaList = IsCustomMediaInUse(ctx) != 0;  // never in this build (kSwitchCustomMedia off)
        const bool skipLogCodes = IsRemotePrinter(ctx) && GetSettingValue(ctx, sid::rdmServerLogCode) == 0;
        // Changed-only saving applies only to the printer area of an open-mode-0 context that has
        // a snapshot, and never with kSaveForce.
        const bool changedOnly =
            ctx->workArea->openMode == 0 && area == kAreaPrinter && ctx->workArea->snapshotBuffer && !force;
        SettingDescriptor* actions = nullptr;
        // note keeps the error code of the first failure only; later failures still make the
        // result 0 but do not replace the code.
        auto note = [&](int ok) {
            if (ok) return;
            if (result) firstError = GetLastError();
            result = 0;
        };

        SettingTable* table = ctx->settingTable;
        for (int i = 0; i < table->count; ++i) {
            SettingDescriptor* d = &table->items[i];
            const uint16_t id = IdOf(d);
            // With kSaveCustomFunctions, only wdmCustomFunc0 to wdmCustomFunc31 are saved.
            if ((flags & kSaveCustomFunctions) && !InRange(id, sid::wdmCustomFunc0, sid::wdmCustomFunc31)) continue;
            // In the file-printer pass a setting must be a custom-media or file-printer setting.
            // Custom-media ids saved as a list further down are skipped unless their store kind is
            // 2.
            if (flags & kSaveFilePrinterSettings) {
                const bool media = IsCustomMediaSetting(ctx, id) != 0;
                if (!media && !IsFilePrinterSetting(id)) continue;
                if (media && mediaList && InRange(id, sid::wdmCustomMediaDataNum, sid::wdmMedia16NameCharSet) &&
                    d->storeKind != 2)
                    continue;
            }
            // Only a flags value equal to kSaveDataIniPass, with no other bits, rebinds settings
            // to the data initialisation file; a module answering 1 keeps a setting out of the
            // pass.
            if (flags == kSaveDataIniPass) {
                StoreFilterEvent e{int64_t(flags), d, 0};
                if (DispatchModuleEvent(ctx, kEventStoreSaveFilter, &e) == 1) continue;
                BindToDataIni(d);
            }
            if (area != -1 && int(AreaOf(d)) != area) continue;
            // Ids 10004 to 10009 are never saved by this pass.
            if (InRange(id, 10004, 10009)) continue;
            if (packLocks) {
                if (const PackedRun* run = LockRunOf(id)) {
                    // A lock run is written once, at its first id, as its whole packed word. A
                    // changed-only save skips it when the word's bytes match the snapshot.
                    if (id == run->first && !(changedOnly && SameBytesAsSnapshot(ctx, d)))
                        note(WritePackedSetting(printer, ctx, d, kPackedInPrinterData, run->typeCode, run->valueName));
                    continue;
                }
            }
            // For a remote printer whose rdmServerLogCode is 0, the two log-code settings are not
            // written.
            if (skipLogCodes && (id == sid::rdmLogCodeUse || id == sid::rdmLogCode)) continue;
            if (changedOnly && SameAsSnapshot(ctx, d)) continue;
            // The action run's first descriptor is gathered here, and the run is written as one
            // word after the loop.
            if (InRange(id, kActionRun.first, kActionRun.last)) {
                if (id == kActionRun.first) actions = d;
                continue;
            }
            note(WriteSettingToStore(printer, ctx, d, dataIni));
        }
        if (actions) note(WritePackedSetting(printer, ctx, actions, kPackedInIni, kActionRun.typeCode,
                                             kActionRun.valueName));
        // The custom media list is written as a whole only when its count setting is kept in
        // printer data (store kind 1).
        if ((flags & kSaveFilePrinterSettings) && mediaList) {
            SettingDescriptor* count = FindContextSetting(ctx, sid::wdmCustomMediaDataNum);
            if (count && count->storeKind == 1) note(SaveCustomMediaList(printer, ctx));
        }
        // The saved event is sent while the lock is still held; the lock scope ends before the
        // follow-up pass below.
        StorePassEvent done{area, int64_t(flags)};
        DispatchModuleEvent(ctx, kEventStoreSaved, &done);
    }
    // A plain work-area save (flags 0) is followed by the data initialisation pass, which takes
    // the lock itself. That pass's flags are not 0, so it does not repeat. Its error is kept only
    // when the first pass had none.
    if (area == kAreaWork && flags == 0 && !SaveSettingsToStore(printer, ctx, kAreaWork, kSaveDataIniPass) && result) {
        result = 0;
        firstError = GetLastError();
    }
    if (!result) SetLastError(firstError);
    return result;
}

int SaveDocumentSettings(HANDLE printer, PrinterContext* ctx) {
    // Both passes run even when the first fails, and the work pass also brings the data
    // initialisation pass with it.
    int work = SaveSettingsToStore(printer, ctx, kAreaWork, 0);
    int devmode = SaveSettingsToStore(printer, ctx, kAreaDevmode, 0);
    return work && devmode ? 1 : 0;
}

int SavePrinterDataSettings(PrinterContext* ctx) {
    if (!ctx) return 0;
    // Runs only the data initialisation pass of the work area, without the printer-data writes of
    // a flags-0 save.
    return SaveSettingsToStore(ctx->printer, ctx, kAreaWork, kSaveDataIniPass);
}

// ---- font lists ------------------------------------------------------------------------------

namespace {

// Names the count and list settings, their printer-data value names, and the model query that
// supplies the list when none is stored.
struct FontListKind {
    uint16_t countId, listId;
    const WCHAR* countName;
    const WCHAR* listName;
    FontListRecord* (*fromModel)(PrinterContext*, uint32_t*);
};
const FontListKind kDeviceFonts{sid::rdmDeviceFontNum, sid::rdmDeviceFont, TEXT("DeviceFontNum"),
                                TEXT("DeviceFont"), GetDeviceFontList};
const FontListKind kOptionFonts{sid::rdmOptionFontNum, sid::rdmOptionFont, TEXT("OptionFontNum"),
                                TEXT("OptionFont"), GetFontCartridgeList};

// The count is 2 bytes little-endian. A missing value answers 0, and the loaders then turn to the
// model.
int ReadCount(HANDLE printer, const WCHAR* name, uint16_t* count) {
    BYTE b[2] = {};
    if (!ReadPrinterDataValue(printer, b, 2, name)) return 0;
    *count = ReadLe16(b);
    return 1;
}

int WriteCount(HANDLE printer, const WCHAR* name, uint32_t count) {
    // Only the low 16 bits are stored; the callers keep counts at or below 0xFFFF.
    const BYTE b[2] = {BYTE(count), BYTE(count >> 8)};
    return WritePrinterDataBinary(printer, b, 2, name);
}

// Drops the list the setting refers to and clears both settings.
void ClearList(PrinterContext* ctx, uint16_t countId, uint16_t listId) {
    // The block is freed before the setting forgets it, so the setting is left with no block.
    FreeSettingBlock(uint32_t(GetSettingValue(ctx, listId)));
    SetSettingValue(ctx, listId, 0);
    SetSettingValue(ctx, countId, 0);
}

// The changed-only rule of the list saves: write unless the context is of
// open mode 0, the caller asked for changes only and the snapshot holds the
// same list.
bool ListNeedsWrite(PrinterContext* ctx, uint32_t flags, uint16_t countId, uint16_t listId, uint32_t count,
                    const void* list, size_t recordSize) {
    // Comparing the counts first lets the byte compare cover exactly count records, e.g. 3 ×
    // kFontRecordSize bytes.
    if (ctx->workArea->openMode != 0 || !(flags & kFontListIfChanged)) return true;
    if (uint32_t(GetSnapshotSettingValue(ctx, countId)) != count) return true;
    const void* old = GetSnapshotSettingBlock(ctx, listId);
    if (!old) return true;
    return std::memcmp(old, list, count * recordSize) != 0;
}

int SaveFontList(HANDLE printer, PrinterContext* ctx, uint32_t flags, const FontListKind& k) {
    if (!ctx || !ctx->workArea) return 0;
    BYTE* owned = nullptr;
    const BYTE* list = nullptr;
    uint32_t count = 0;
    // A model list is owned here and freed on every path; a list from the context stays the
    // context's.
    if (flags & kFontListFromModel) {
        owned = reinterpret_cast<BYTE*>(k.fromModel(ctx, &count));
        list = owned;
    } else {
        list = static_cast<const BYTE*>(GetSettingBlock(ctx, k.listId));
        count = uint32_t(GetSettingValue(ctx, k.countId));
    }
    // An absent list, no entries, or more than 0xFFFF entries (more than the 2-byte count holds)
    // writes nothing and answers 0.
    if (!list || count == 0 || count > 0xFFFF) {
        FreeMemory(owned);
        return 0;
    }
    int result = 1;
    if (ListNeedsWrite(ctx, flags, k.countId, k.listId, count, list, kFontRecordSize)) {
        // The count and the records are both attempted; either failing makes the result 0.
        if (!WriteCount(printer, k.countName, count)) result = 0;
        if (!WritePrinterDataBinary(printer, list, DWORD(count * kFontRecordSize), k.listName)) result = 0;
    }
    FreeMemory(owned);
    return result;
}

// A list the model gives, taken into the context without reaching the printer
// data: its block and count settings (null or an empty list: none).
int TakeModelList(PrinterContext* ctx, uint16_t countId, uint16_t listId, void* list, uint32_t count) {
    // An empty model list is not an error: nothing is set and the answer is 1.
    if (!list || count == 0 || count > 0xFFFF) {
        FreeMemory(list);
        return 1;
    }
    // On success the context owns the list; on failure it is freed here.
    if (!SetSettingBlock(ctx, listId, list)) {
        FreeMemory(list);
        return 0;
    }
    SetSettingValue(ctx, countId, count);
    return 1;
}

int LoadFontList(HANDLE printer, PrinterContext* ctx, const FontListKind& k) {
    if (!ctx || !ctx->devmode) return 0;
    // The settings are cleared first, so every failure below leaves the context with no list
    // rather than an old one.
    ClearList(ctx, k.countId, k.listId);
    uint16_t count = 0;
    if (!ReadCount(printer, k.countName, &count)) {
        // With no stored count, a read-only module takes the model's list into its own context.
        // Otherwise the model's list is written to printer data and then read back like a stored
        // one.
        if (!MayWriteBack()) {
            uint32_t n = 0;
            FontListRecord* list = k.fromModel(ctx, &n);
            return TakeModelList(ctx, k.countId, k.listId, list, n);
        }
        // When the model has no list to write, the load ends with no list and still answers 1.
        if (!SaveFontList(printer, ctx, kFontListFromModel, k)) return 1;
        if (!ReadCount(printer, k.countName, &count)) count = 0;
    }
    BYTE* block = nullptr;
    if (count) {
        // The block passes to the context only when both the read and SetSettingBlock succeed;
        // otherwise it is freed. A stored count of 0 answers 0 with the list cleared.
        block = static_cast<BYTE*>(AllocZeroed(size_t(count) * kFontRecordSize));
        if (block && ReadPrinterDataValue(printer, block, DWORD(count * kFontRecordSize), k.listName) &&
            SetSettingBlock(ctx, k.listId, block)) {
            SetSettingValue(ctx, k.countId, count);
            return 1;
        }
    }
    FreeMemory(block);
    return 0;
}

void PairNames(uint32_t flags, const WCHAR** face, const WCHAR** font, const WCHAR** countName) {
    // Only the kFontListDefaultTable bit picks the names: the DefFontTable names with
    // DefFontTableNum, or the current table's names with LastFontTableNum.
    const bool defaults = (flags & kFontListDefaultTable) != 0;
    *face = defaults ? TEXT("TTFontDefTable%d") : TEXT("TTFontTable%d");
    *font = defaults ? TEXT("DevFontDefTable%d") : TEXT("DevFontTable%d");
    *countName = defaults ? TEXT("DefFontTableNum") : TEXT("LastFontTableNum");
}

}  // namespace

int LoadDeviceFontList(HANDLE printer, PrinterContext* ctx) { return LoadFontList(printer, ctx, kDeviceFonts); }
int LoadOptionFontList(HANDLE printer, PrinterContext* ctx) { return LoadFontList(printer, ctx, kOptionFonts); }
int SaveDeviceFontList(HANDLE printer, PrinterContext* ctx, uint32_t flags) {
    return SaveFontList(printer, ctx, flags, kDeviceFonts);
}
int SaveOptionFontList(HANDLE printer, PrinterContext* ctx, uint32_t flags) {
    return SaveFontList(printer, ctx, flags, kOptionFonts);
}

int LoadFontSubstTable(HANDLE printer, PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return 0;
    ClearList(ctx, sid::rdmFontTableNum, sid::rdmFontTable);
    uint16_t count = 0;
    // FontTableNum counts the pairs; when it is missing, the model's table is used as for the font
    // lists.
    if (!ReadCount(printer, TEXT("FontTableNum"), &count)) {
        if (!MayWriteBack()) {
            uint32_t n = 0;
            FontSubstPair* pairs = GetFontSubstitutionList(ctx, &n);
            // Names end inside their field, as they do when read back.
            for (uint32_t i = 0; pairs && i < n; ++i) {
                reinterpret_cast<char*>(pairs[i].face)[kFontNameSize - 1] = 0;
                reinterpret_cast<char*>(pairs[i].device)[kFontNameSize - 1] = 0;
            }
            return TakeModelList(ctx, sid::rdmFontTableNum, sid::rdmFontTable, pairs, n);
        }
        if (!SaveFontSubstTable(printer, ctx, kFontListFromModel)) return 1;
        if (!ReadCount(printer, TEXT("FontTableNum"), &count)) count = 0;
    }
    // A stored count of 0 is a valid empty table (1).
    if (count == 0) return 1;
    auto* pairs = static_cast<FontSubstPair*>(AllocZeroed(size_t(count) * kFontSubstPairSize));
    // ReadFontSubstTable answers 0 only when every pair was read; any failing pair drops the whole
    // table.
    if (pairs && ReadFontSubstTable(printer, pairs, count, kFontListIfChanged) == 0 &&
        SetSettingBlock(ctx, sid::rdmFontTable, pairs)) {
        SetSettingValue(ctx, sid::rdmFontTableNum, count);
        return 1;
    }
    FreeMemory(pairs);
    return 0;
}

int LoadFontLists(HANDLE printer, PrinterContext* ctx) {
    // All three loads are attempted even if one fails; the result is 1 only when all three
    // succeed.
    int device = LoadDeviceFontList(printer, ctx);
    int option = LoadOptionFontList(printer, ctx);
    int table = LoadFontSubstTable(printer, ctx);
    return device && option && table ? 1 : 0;
}

int SaveFontSubstTable(HANDLE printer, PrinterContext* ctx, uint32_t flags) {
    if (!ctx || !ctx->workArea) return 0;
    FontSubstPair* owned = nullptr;
    const FontSubstPair* pairs = nullptr;
    uint32_t count = 0;
    if (flags & kFontListFromModel) {
        owned = GetFontSubstitutionList(ctx, &count);
        // A model with no table leaves printer data as it is and answers 1.
        if (!owned || count == 0) {
            FreeMemory(owned);
            return 1;
        }
        pairs = owned;
    } else {
        pairs = static_cast<const FontSubstPair*>(GetSettingBlock(ctx, sid::rdmFontTable));
        count = uint32_t(GetSettingValue(ctx, sid::rdmFontTableNum));
        // Without a block the count is taken as 0.
        if (!pairs) count = 0;
    }
    // More pairs than the 2-byte count holds are saved as an empty table.
    if (count > 0xFFFF) count = 0;
    int result = 1;
    // The default table is always written. Its count goes under DefFontTableNum here and again
    // inside WriteFontSubstPairs.
    if (flags & kFontListDefaultTable) {
        WriteCount(printer, TEXT("DefFontTableNum"), count);
        result = WriteFontSubstPairs(printer, pairs, int(count), flags);
    } else if (!pairs || ListNeedsWrite(ctx, flags, sid::rdmFontTableNum, sid::rdmFontTable, count, pairs,
                                        kFontSubstPairSize)) {
        // FontTableNum is written here. WriteFontSubstPairs then writes LastFontTableNum, the
        // count DeleteFontSubstValues uses to find the numbered values.
        WriteCount(printer, TEXT("FontTableNum"), count);
        result = WriteFontSubstPairs(printer, pairs, int(count), flags);
    }
    FreeMemory(owned);
    return result;
}

// Each pair's face and device fields are kFontNameSize bytes. Pair i goes to offset i ×
// kFontNameSize of each array, e.g. pair 2 at 2 × kFontNameSize.
void SplitFontSubstPairs(const FontSubstPair* pairs, char* faceNames, char* fontNames, int count) {
    for (int i = 0; i < count; ++i) {
        std::memcpy(faceNames + size_t(i) * kFontNameSize, pairs[i].face, kFontNameSize);
        std::memcpy(fontNames + size_t(i) * kFontNameSize, pairs[i].device, kFontNameSize);
    }
}

// The reverse of SplitFontSubstPairs, with the same offsets.
void JoinFontSubstPairs(FontSubstPair* pairs, const char* faceNames, const char* fontNames, int count) {
    for (int i = 0; i < count; ++i) {
        std::memcpy(pairs[i].face, faceNames + size_t(i) * kFontNameSize, kFontNameSize);
        std::memcpy(pairs[i].device, fontNames + size_t(i) * kFontNameSize, kFontNameSize);
    }
}

int DeleteFontSubstValues(HANDLE printer) {
    uint16_t last = 0;
    // Without LastFontTableNum the answer is 1 and nothing is deleted. Values are numbered from 1,
    // so a count of 3 deletes TTFontTable1 to 3 and DevFontTable1 to 3. Failed deletes are not
    // reported.
    if (!ReadCount(printer, TEXT("LastFontTableNum"), &last)) return 1;
    for (int d = 1; d <= int(last); ++d) {
        WCHAR name[40];
        wsprintfW(name, TEXT("TTFontTable%d"), d);
        DeletePrinterDataValue(printer, name);
        wsprintfW(name, TEXT("DevFontTable%d"), d);
        DeletePrinterDataValue(printer, name);
    }
    return 1;
}

int WriteFontSubstPairs(HANDLE printer, const FontSubstPair* pairs, int count, uint32_t flags) {
    if (!pairs || count < 0) return 0;
    const WCHAR *faceFormat, *fontFormat, *countName;
    PairNames(flags, &faceFormat, &fontFormat, &countName);
    // Old current-table values are deleted first, so a shorter table leaves none of the old
    // numbered values behind. Default-table values are never deleted here.
    if ((flags & kFontListReplacePairs) && !(flags & kFontListDefaultTable)) DeleteFontSubstValues(printer);
    int result = 1;
    if (count > 0) {
        char* faces = static_cast<char*>(AllocZeroed(size_t(count) * kFontNameSize));
        char* fonts = static_cast<char*>(AllocZeroed(size_t(count) * kFontNameSize));
        if (!faces || !fonts) {
            FreeMemory(faces);
            FreeMemory(fonts);
            return 0;
        }
        SplitFontSubstPairs(pairs, faces, fonts, count);
        // Pair d, counted from 1, is written as two values; d = 2 becomes TTFontTable2 and
        // DevFontTable2 (or the default names). A failed write makes the result 0, but the
        // remaining writes are still tried.
        for (int d = 1; d <= count; ++d) {
            WCHAR name[40];
            wsprintfW(name, faceFormat, d);
            if (!WritePrinterDataBinary(printer, reinterpret_cast<BYTE*>(faces + size_t(d - 1) * kFontNameSize),
                                        DWORD(kFontNameSize), name))
                result = 0;
            wsprintfW(name, fontFormat, d);
            if (!WritePrinterDataBinary(printer, reinterpret_cast<BYTE*>(fonts + size_t(d - 1) * kFontNameSize),
                                        DWORD(kFontNameSize), name))
                result = 0;
        }
        FreeMemory(faces);
        FreeMemory(fonts);
    }
    // The count is written last, also for an empty table.
    if (!WriteCount(printer, countName, uint32_t(count))) result = 0;
    return result;
}

DWORD ReadFontSubstTable(HANDLE printer, FontSubstPair* pairs, int count, uint32_t flags) {
    // A null table is reported as ERROR_NOT_ENOUGH_MEMORY; an empty one succeeds without any read.
    if (!pairs || count < 0) return ERROR_NOT_ENOUGH_MEMORY;
    if (count == 0) return 0;
    const WCHAR *faceFormat, *fontFormat, *countName;
    PairNames(flags, &faceFormat, &fontFormat, &countName);
    char* faces = static_cast<char*>(AllocZeroed(size_t(count) * kFontNameSize));
    char* fonts = static_cast<char*>(AllocZeroed(size_t(count) * kFontNameSize));
    if (!faces || !fonts) {
        FreeMemory(faces);
        FreeMemory(fonts);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    DWORD result = 0;
    for (int d = 1; d <= count; ++d) {
        char* face = faces + size_t(d - 1) * kFontNameSize;
        char* font = fonts + size_t(d - 1) * kFontNameSize;
        WCHAR name[40];
        DWORD need = 0, type = 0, errFace, errFont;
        wsprintfW(name, faceFormat, d);
        errFace = GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(face), DWORD(kFontNameSize), &need);
        wsprintfW(name, fontFormat, d);
        errFont = GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(font), DWORD(kFontNameSize), &need);
        // A pair missing either value is emptied on both sides, and the loop goes on. The error
        // returned is that of the last failing pair, the device value's error taking precedence
        // over the face value's.
        if (errFace != ERROR_SUCCESS || errFont != ERROR_SUCCESS) {
            result = errFont != ERROR_SUCCESS ? errFont : errFace;
            std::memset(face, 0, kFontNameSize);
            std::memset(font, 0, kFontNameSize);
        }
        // Names are kept terminated whatever the value held.
        face[kFontNameSize - 1] = 0;
        font[kFontNameSize - 1] = 0;
    }
    JoinFontSubstPairs(pairs, faces, fonts, count);
    FreeMemory(faces);
    FreeMemory(fonts);
    return result;
}

// ---- server reader ---------------------------------------------------------------------------

int ReadServerPrinterData(HANDLE printer, const WCHAR* valueName, DWORD* type, BYTE* buffer, DWORD expectedSize,
                          DWORD* size, DWORD storeType, ServerConfigLibrary* reader) {
    // Without a reader, a name, or either server entry point, nothing is read (0).
    if (!reader || !valueName || !reader->getPrinterData || !reader->getPrinterDataSize) return 0;
    // The key is always PrinterDriverData. The value name is converted to ANSI within the reader's
    // field, and the printer text is cut at its last byte.
    std::memset(reader->keyName, 0, sizeof reader->keyName);
    std::memcpy(reader->keyName, "PrinterDriverData", sizeof "PrinterDriverData");
    WideToAnsi(reader->valueName, valueName, int(sizeof reader->valueName));
    reader->printerText[sizeof reader->printerText - 1] = 0;
    DWORD got = 0;
    // A non-zero answer from the size query is a failure.
    if (reader->getPrinterDataSize(reader->session, reader->serverType, reader->printerText, reader->keyName,
                                   reader->valueName, &got) != 0)
        return 0;
    // The server's answer is outside input: a value of another size than the
    // setting's is neither fetched nor stored.
    if (got != expectedSize || got == 0) return 0;
    BYTE* block = static_cast<BYTE*>(AllocZeroed(got));
    if (!block) return 0;
    int result = 0;
    if (reader->getPrinterData(reader->session, reader->serverType, reader->printerText, reader->keyName,
                               reader->valueName, got, block) == 0) {
        // When this module may write back, the fetched value is copied into the local printer data
        // under the same name and store type, then handed to the caller. Its size here always
        // equals expectedSize.
        if (MayWriteBack()) SetPrinterDataW(printer, const_cast<LPWSTR>(valueName), storeType, block, got);
        if (type) *type = storeType;
        if (buffer && got) std::memcpy(buffer, block, got);
        if (size) *size = got;
        result = 1;
    }
    FreeMemory(block);
    return result;
}

// ---- printer data writable -------------------------------------------------------------------

int IsPrinterDataWritable(PrinterContext* ctx) {
    if (!ctx) return 0;
    BYTE flag[4] = {};
    // The flag's own bytes are written back unchanged, so the write succeeding is the test. A
    // printer without BidiFlag counts as not writable.
    if (!ReadPrinterDataValue(ctx->printer, flag, 4, TEXT("BidiFlag"))) return 0;
    return WritePrinterDataBinary(ctx->printer, flag, 4, TEXT("BidiFlag"));
}

int LoadAdminLockBytes(HANDLE printer, PrinterContext* ctx) {
    if (!ctx) return 0;
    int ok = 1;
    // The 32-bit lock word run is skipped; only the two byte runs are loaded, and a rebuilt result
    // of 2 counts as success.
    for (const PackedRun& r : kLockRuns) {
        if (r.first == sid::rdmLockInfoLockInfo) continue;
        SettingDescriptor* d = FindContextSetting(ctx, r.first);
        if (!d || !LoadPackedSettings(printer, ctx, d, kPackedInPrinterData, r.typeCode, r.valueName, r.first, r.last))
            ok = 0;
    }
    SettingDescriptor* resolution = FindContextSetting(ctx, sid::rdmLockDstResolutionBoth);
    // Each part is attempted; any failure makes the result 0.
    if (!resolution || !ReadSettingFromPrinterData(printer, ctx, resolution, 0, nullptr)) ok = 0;
    return ok;
}

}  // namespace core

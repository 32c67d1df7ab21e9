// Printer contexts: construction from the module template, destruction, the
// process-wide context cache and the settings snapshot.
#include "common/context/context.h"

#include <atomic>
#include <cstring>

#include "common/context/block_refs.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/persist/printer_data_store.h"
#include "common/context/strings.h"
#include "common/devcomm/job_control.h"
#include "common/devmode/merge.h"
#include "common/model/loading.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "platform/win32.h"

namespace core {

namespace {

struct CacheSlot {
    PrinterContext* ctx;
    DWORD stamp;
};
// Table index is the table number minus one: table 1 holds contexts parked by capabilities
// releases and claimed by the device-capabilities owner, table 2 holds all others. Each table is
// read and written only under EnterCacheLock of its number, and its two slots cap the whole cache
// at four contexts.
CacheSlot g_cache[2][2];  // [table 1, table 2][slot]

// Read only by AdjustOwner while a context is built, so it changes the owner of contexts built on
// this thread while it is set.
thread_local int t_forceSharedDataPaths = 0;
thread_local int t_allocationsLeft = -1;  // test switch: -1 never fails
// Atomic because contexts may be destroyed on any thread.
std::atomic<uint64_t> g_destroyed{0};

// Font-list settings of the snapshot: count setting, list setting, record size.
struct ListPair {
    uint16_t count, list;
    size_t recordSize;
};
// Record sizes are in bytes, so a snapshot of 3 device fonts copies 3 * 68 = 204 bytes and one of
// 2 font-table entries copies 256.
constexpr ListPair kSnapshotLists[] = {{sid::rdmDeviceFontNum, sid::rdmDeviceFont, 68},
                                       {sid::rdmOptionFontNum, sid::rdmOptionFont, 68},
                                       {sid::rdmFontTableNum, sid::rdmFontTable, 128}};

// The shared-data bit is added before the rendering test, so with the switch on kOwnerRendering
// 0x10000 becomes 0x50000 and is no longer mapped to kOwnerRenderingStored. The result is the
// owner stored in the work area and matched by the cache.
uint32_t AdjustOwner(uint32_t owner) {
    if (t_forceSharedDataPaths == 1) owner += kOwnerSharedDataPaths;
    if (owner == kOwnerRendering) owner = kOwnerRenderingStored;
    return owner;
}

// Open mode 0 always reads the printer-level settings, modes 1-3 with
// kContextLoadPrinterData; modes 4 and above have no settings.
bool ReadsPrinterSettings(uint16_t flags) {
    const int mode = flags & kContextModeMask;
    return mode == 0 || (mode <= 3 && (flags & kContextLoadPrinterData));
}

// The terminator comes from the zero fill of the n + 1 characters; only n characters are copied.
// Null in gives null out.
WCHAR* DuplicateText(const WCHAR* s) {
    if (!s) return nullptr;
    const size_t n = WideLength(s);
    auto* copy = static_cast<WCHAR*>(AllocZeroed((n + 1) * sizeof(WCHAR)));
    if (copy) std::memcpy(copy, s, n * sizeof(WCHAR));
    return copy;
}

// Stale by age: (now - stamp) in 32-bit modular arithmetic, so the wrap of the
// tick count neither keeps old contexts nor drops young ones.
bool Expired(DWORD stamp, DWORD now) { return DWORD(now - stamp) > kContextCacheLifetimeMs; }

// Pages without their own controls array hold null, which FreeMemory accepts, so a table freed
// halfway through cloning is handled too.
void FreePageTable(PageTable* t) {
    if (!t) return;
    if (t->items) {
        for (int i = 0; i < t->count; ++i) FreeMemory(t->items[i].controls);
        FreeMemory(t->items);
    }
    FreeMemory(t);
}

// A deep copy of the page table; null when memory for any part of it is short.
PageTable* ClonePageTable(const PageTable* src) {
    if (!src) return nullptr;
    auto* t = static_cast<PageTable*>(AllocZeroed(sizeof(PageTable)));
    if (!t) return nullptr;
    // An empty source gives a table with its count but no items array.
    if (src->count <= 0 || !src->items) {
        t->count = src->count;
        return t;
    }
    t->items = static_cast<PageDescriptor*>(AllocZeroed(sizeof(PageDescriptor) * size_t(src->count)));
    if (!t->items) {
        FreeMemory(t);
        return nullptr;
    }
    t->count = src->count;
    std::memcpy(t->items, src->items, sizeof(PageDescriptor) * size_t(src->count));
    // Cleared before any array is copied, so that a failure part way through frees only this
    // clone's arrays and never the source's controls still held in the memcpy'd descriptors.
    for (int i = 0; i < src->count; ++i) t->items[i].controls = nullptr;
    for (int i = 0; i < src->count; ++i) {
        const ControlDescriptor* controls = src->items[i].controls;
        const uint16_t n = src->items[i].controlCount;
        if (!controls || n == 0) continue;
        auto* copy = static_cast<ControlDescriptor*>(AllocZeroed(sizeof(ControlDescriptor) * n));
        if (!copy) {
            FreePageTable(t);
            return nullptr;
        }
        std::memcpy(copy, controls, sizeof(ControlDescriptor) * n);
        t->items[i].controls = copy;
    }
    return t;
}

// Works on half-built contexts from BuildContext as well: each owned pointer may be null. The
// snapshot lists go before the snapshot buffer because their block references are stored inside
// that buffer.
void Destroy(PrinterContext* ctx, bool freeFonts) {
    ContextWorkArea* w = ctx->workArea;
    if (w) {
        FreeSnapshotLists(ctx);
        FreeMemory(w->snapshotBuffer);
        w->snapshotBuffer = nullptr;
        if (IsFunctionAvailable(ctx, kFunctionAdminLocks)) {
            FreeMemory(w->lockDefaultImage);
            w->lockDefaultImage = nullptr;
        }
    }
    // False only for a kind-1 release, which leaves the font lists alone.
    if (freeFonts) FreeFontLists(ctx);
    // A job-control plug-in left loaded by its caller goes with the context.
    if (w && w->jobControl.module) {
        CloseJobControlSession(ctx);
        UnloadJobControlPlugin(&w->jobControl, ctx);
    }
    FreeResourceDlls(ctx);
    // The evaluation stack is allocated only after the model description loads, so a context
    // without one has no stack to free.
    if (ctx->modelImage) FreeEvalStack(ctx);
    if (ctx->settingTable) {
        FreeSettingTable(ctx->settingTable);
        FreeMemory(ctx->settingTable);
    }
    // A shared page table belongs to the forms, not to the context, under the same condition
    // CopyTemplateTables used to borrow it.
    if (!GetContextForms().sharedPageTable) FreePageTable(ctx->pageTable);
    FreeMemory(ctx->driverDefaults);
    FreeMemory(ctx->devmode);
    if (w) {
        for (BYTE*& h : w->historyBuffers) {
            FreeMemory(h);
            h = nullptr;
        }
        FreeSettingBlock(w->pendingBlock);
        w->pendingBlock = 0;
        FreeMemory(w->optionOverrides);
        w->optionOverrides = nullptr;
    }
    FreeModuleTable(ctx);
    // The module's destroy hook runs while the work area and the module's state block still exist.
    if (GetContextForms().destroyContext) GetContextForms().destroyContext(ctx);
    if (w) FreeMemory(w->moduleState);
    FreeMemory(w);
    FreeMemory(ctx);
    ++g_destroyed;
}

// The context's own copies of the template's setting table, page table and
// driver defaults.
bool CopyTemplateTables(PrinterContext* ctx, const PrinterContext* tmpl) {
    // On failure the fields set so far are left for Destroy, which BuildContext calls at once.
    ctx->settingTable = static_cast<SettingTable*>(AllocZeroed(sizeof(SettingTable)));
    if (!ctx->settingTable) return false;
    if (!CloneSettingTable(ctx->settingTable)) {
        FreeMemory(ctx->settingTable);
        ctx->settingTable = nullptr;
        return false;
    }
    // The template's own page table is preferred; the forms' table is the fallback.
    const PageTable* pages = tmpl->pageTable ? tmpl->pageTable : GetContextForms().pageTable;
    if (pages && GetContextForms().sharedPageTable) {
        ctx->pageTable = const_cast<PageTable*>(pages);
    } else if (pages) {
        ctx->pageTable = ClonePageTable(pages);
        if (!ctx->pageTable) return false;
    }
    ctx->driverDefaults = static_cast<DriverDefaults*>(AllocZeroed(sizeof(DriverDefaults)));
    if (!ctx->driverDefaults) return false;
    *ctx->driverDefaults = tmpl->driverDefaults ? *tmpl->driverDefaults : *GetDriverDefaults();
    return true;
}

// The work area: the printer facts, the settings buffers of the history, the
// snapshot and the printer defaults, the open mode, locking rules and owner,
// the driver's model entry, the language and the feature modules.
bool InitWorkArea(PrinterContext* ctx, const PrinterContext* tmpl, uint16_t flags, uint32_t owner,
                  const PRINTER_INFO_2W* printerInfo) {
    ctx->workArea = static_cast<ContextWorkArea*>(AllocZeroed(sizeof(ContextWorkArea)));
    if (!ctx->workArea) return false;
    // The template's work area is copied whole, then every pointer field is cleared so that a
    // Destroy after a failed step never frees a block the template owns.
    if (tmpl->workArea) std::memcpy(ctx->workArea, tmpl->workArea, sizeof(ContextWorkArea));
    ContextWorkArea* w = ctx->workArea;
    // Pointers of the template's work area are never shared.
    for (BYTE*& h : w->historyBuffers) h = nullptr;
    w->snapshotBuffer = nullptr;
    w->lockDefaultImage = nullptr;
    w->moduleList = nullptr;
    w->dataIniPathName = nullptr;
    w->chapterRecords = nullptr;
    w->evaluationStack = nullptr;
    w->pendingBlock = 0;
    w->optionOverrides = nullptr;
    w->moduleState = nullptr;
    // A module that keeps no per-context state has size 0 and gets no block.
    if (const size_t size = GetContextForms().moduleStateSize) {
        w->moduleState = AllocZeroed(size);
        if (!w->moduleState) return false;
    }
    CachePrinterInfo(printerInfo, ctx);

    for (BYTE*& h : w->historyBuffers) {
        h = static_cast<BYTE*>(AllocZeroed(kDevmodeWorkSize));
        if (!h) return false;
    }
    w->useMutex = (flags & kContextNoMutex) ? 0 : 1;
    w->adminTest = (flags & kContextNoAdminTest) ? 0 : 1;
    const int mode = flags & kContextModeMask;
    w->openMode = uint16_t(mode);
    w->owner = owner;
    // Modes 2 and 4 and above keep the driver name copied from the template.
    if (mode == 0 || mode == 1 || mode == 3) GetDriverName(ctx);
    const DriverModelEntry* model = FindDriverModelEntry(ctx, w->driverName);
    // A driver that the model table does not list gets feature word 0, so HasContextFeature
    // answers 0 for every mask.
    w->contextFeatures = model ? model->features : 0;
    if (GetContextForms().languageSection) GetContextForms().languageSection(ctx);
    else SetLanguageSectionFromHelpFile(ctx);
    w->snapshotBuffer = static_cast<BYTE*>(AllocZeroed(kDevmodeWorkSize));
    if (!w->snapshotBuffer) return false;
    if (IsFunctionAvailable(ctx, kFunctionAdminLocks)) {
        w->lockDefaultImage = static_cast<BYTE*>(AllocZeroed(kDevmodeWorkSize));
        if (!w->lockDefaultImage) return false;
    }
    // The feature modules are set up last, once the rest of the work area is filled.
    return InitModuleTable(ctx) != 0;
}

// Open modes 0-3: the model description, the evaluation stack, the settings
// buffer, the printer-level settings when asked for, and the snapshot.
bool LoadModelAndSettings(PrinterContext* ctx, uint16_t flags) {
    const int mode = flags & kContextModeMask;
    // Modes above 3 keep devmode and modelImage null, which Destroy accepts.
    if (mode > 3) return true;
    ctx->modelImage = LoadModelDescription(ctx);
    if (!ctx->modelImage) return false;
    // AllocEvalStack answers 0 on success.
    if (AllocEvalStack(ctx) != 0) return false;
    ctx->devmode = BuildDevmode(ctx, mode);
    if (!ctx->devmode) return false;
    if (ReadsPrinterSettings(flags)) {
        // Printer-level settings that cannot be read leave the model's; the
        // context still counts as one that asked for them.
        LoadPrinterSettings(ctx);
        ctx->workArea->printerSettingsRead = 1;
    }
    if (mode == 0 && GetContextForms().afterPrinterSettings) GetContextForms().afterPrinterSettings(ctx);
    // The snapshot is taken last so it holds the settings after the printer-level read and the
    // mode-0 hook.
    return SnapshotSettings(ctx) != 0;
}

}  // namespace

namespace {

// Any negative count never fails. A request for 0 bytes still gets a 1-byte block, so a null
// answer always means failure.
void* Alloc(size_t bytes, UINT flags) {
    if (t_allocationsLeft >= 0) {
        if (t_allocationsLeft == 0) return nullptr;
        --t_allocationsLeft;
    }
    return GlobalAlloc(flags, bytes ? bytes : 1);
}

}  // namespace

// GMEM_ZEROINIT hands the block out zero-filled.
void* AllocZeroed(size_t bytes) { return Alloc(bytes, GMEM_ZEROINIT); }
// GMEM_FIXED returns the block's address directly, with its bytes left as they were.
void* AllocUncleared(size_t bytes) { return Alloc(bytes, GMEM_FIXED); }

void FreeMemory(void* block) {
    if (block) GlobalFree(block);
}

void SetForceSharedDataPaths(int on) { t_forceSharedDataPaths = on ? 1 : 0; }
int GetForceSharedDataPaths() { return t_forceSharedDataPaths; }
uint64_t DestroyedContextCount() { return g_destroyed.load(); }
// Every negative count turns the test switch off.
void FailAllocationsAfter(int count) { t_allocationsLeft = count < 0 ? -1 : count; }

// Takes no lock and destroys nothing: whatever was parked is simply forgotten.
void ClearContextCache() { std::memset(g_cache, 0, sizeof g_cache); }

// Any table number other than 1 or 2 answers 0.
int CachedContextCount(int table) {
    if (table < 1 || table > 2) return 0;
    EnterCacheLock(table);
    int n = (g_cache[table - 1][0].ctx != nullptr) + (g_cache[table - 1][1].ctx != nullptr);
    LeaveCacheLock(table);
    return n;
}

// The name is copied so the PRINTER_INFO_2 block can be freed here.
WCHAR* GetPrinterNameOfHandle(HANDLE printer) {
    BYTE* block = GetPrinterInfo(printer, 2);
    if (!block) return nullptr;
    WCHAR* name = DuplicateText(reinterpret_cast<const PRINTER_INFO_2W*>(block)->pPrinterName);
    FreeMemory(block);
    return name;
}

// The tick count is read once for both tables. Contexts are taken out under the lock but destroyed
// after it is left, so Destroy with its plug-in unloads and hooks never runs under a cache lock;
// the four entries of taken hold every slot.
int PurgeContextCache(int all) {
    DWORD now = GetTickCount();
    PrinterContext* taken[4] = {};
    int n = 0;
    for (int t = 0; t < 2; ++t) {
        EnterCacheLock(t + 1);
        for (CacheSlot& s : g_cache[t]) {
            if (s.ctx && (all || Expired(s.stamp, now))) {
                taken[n++] = s.ctx;
                s.ctx = nullptr;
                s.stamp = 0;
            }
        }
        LeaveCacheLock(t + 1);
    }
    for (int i = 0; i < n; ++i) ReleaseContext(taken[i], kReleaseDestroy);
    return n;
}

// The purge runs first so an expired context is never handed out. Without a printer name nothing
// is searched and null is returned.
PrinterContext* ClaimCachedContext(HANDLE printer, uint16_t flags, uint32_t owner, int matchHint,
                                   const PRINTER_INFO_2W* printerInfo) {
    PurgeContextCache(0);
    WCHAR* name = printerInfo && printerInfo->pPrinterName ? DuplicateText(printerInfo->pPrinterName)
                                                           : GetPrinterNameOfHandle(printer);
    if (!name) return nullptr;
    int table = owner == kOwnerDeviceCapabilities ? 1 : 2;
    PrinterContext* found = nullptr;
    EnterCacheLock(table);
    for (CacheSlot& s : g_cache[table - 1]) {
        PrinterContext* c = s.ctx;
        if (!c) continue;
        const ContextWorkArea* w = c->workArea;
        if (!(flags & kContextAnyHandle) && c->printer != printer) continue;
        // Flags 0 can always reuse; any other flag word needs kContextReuseWithFlags, and then the
        // checks below match it in full.
        if (flags != 0 && !(flags & kContextReuseWithFlags)) continue;
        if (w->owner != owner) continue;
        if (!SameText(w->printerName, name)) continue;
        if (owner == kOwnerSilentDevmode && matchHint == 2 && w->sheetModeFlags != 2) continue;
        // A context is reused only by an open of the same mode and locking
        // rules as the one that built it.
        if (w->openMode != (flags & kContextModeMask)) continue;
        if ((w->useMutex == 0) != ((flags & kContextNoMutex) != 0)) continue;
        if ((w->adminTest == 0) != ((flags & kContextNoAdminTest) != 0)) continue;
        // For flags 0x0C01 (mode 1, printer data, reuse) only a context built in mode 1 that read
        // the printer-level settings qualifies.
        if (w->printerSettingsRead != (ReadsPrinterSettings(flags) ? 1u : 0u)) continue;
        found = c;
        // The slot is emptied under the lock, so two threads never claim the same context.
        s.ctx = nullptr;
        s.stamp = 0;
        break;
    }
    LeaveCacheLock(table);
    FreeMemory(name);
    return found;
}

// Kinds other than the two park kinds return ctx, so the caller destroys it.
PrinterContext* ReleaseContextToCache(PrinterContext* ctx, uint16_t kind) {
    if (kind != kReleaseParkShared && kind != kReleaseParkCapabilities) return ctx;
    // A context whose rdmBinstro value has bit 0 set is never parked and goes back to be
    // destroyed.
    if (uint32_t(GetSettingValue(ctx, sid::rdmBinstro)) & 1) return ctx;
    int table = kind == kReleaseParkCapabilities ? 1 : 2;
    DWORD now = GetTickCount();
    PrinterContext* evicted = nullptr;
    EnterCacheLock(table);
    CacheSlot* slots = g_cache[table - 1];
    // The first free slot is taken; only with both slots full is an entry evicted.
    CacheSlot* target = !slots[0].ctx ? &slots[0] : !slots[1].ctx ? &slots[1] : nullptr;
    if (!target) {
        // The older entry by age gives way (slot 0 when both are as old).
        DWORD age0 = DWORD(now - slots[0].stamp), age1 = DWORD(now - slots[1].stamp);
        // Ages wrap with the tick count: at now 1000, stamps 900 and 700 give ages 100 and 300, so
        // slot 1 gives way.
        target = age1 > age0 ? &slots[1] : &slots[0];
        evicted = target->ctx;
    }
    target->ctx = ctx;
    target->stamp = now;
    LeaveCacheLock(table);
    // The evicted context is returned to be destroyed outside the lock.
    return evicted;
}

// Null is ignored. Kind 5 skips the cache; kind 1 reaches Destroy with the font lists kept, kinds
// 0 and 4 with them freed.
void ReleaseContext(PrinterContext* ctx, uint16_t kind) {
    if (!ctx) return;
    bool freeFonts = true;
    if (kind != kReleaseDestroy) {
        PrinterContext* victim = ReleaseContextToCache(ctx, kind);
        // Parked without eviction: the context lives on in the cache.
        if (!victim) return;
        freeFonts = kind == kReleaseParkShared || kind == kReleaseParkCapabilities;
        if (victim != ctx) {
            // An evicted context was parked by a kind-0 or kind-4 release.
            Destroy(victim, true);
            return;
        }
    }
    Destroy(ctx, freeFonts);
}

void CloseContext(PrinterContext* ctx) { ReleaseContext(ctx, kReleaseParkShared); }

// Creation flags 0 mean mode 0, which reads the printer-level settings.
PrinterContext* OpenContext(HANDLE printer, HANDLE secondHandle, const void* ignored, uint32_t owner) {
    return BuildContext(printer, secondHandle, ignored, 0, owner, 0, nullptr);
}

PrinterContext* BuildContext(HANDLE printer, HANDLE secondHandle, const void*, uint16_t flags, uint32_t owner,
                             int matchHint, const PRINTER_INFO_2W* printerInfo) {
    // The owner is adjusted before the cache lookup, so the shared-data bit is part of the key.
    owner = AdjustOwner(owner);
    BYTE* fetched = nullptr;
    DWORD fetchedBytes = 0;
    // When the fetch fails printerInfo stays null and the cache lookup asks the handle for the
    // name.
    if (!printerInfo) {
        fetched = GetPrinterInfo(printer, 2, &fetchedBytes);
        printerInfo = reinterpret_cast<const PRINTER_INFO_2W*>(fetched);
    }
    // Frees the fetched block on every return, the cached one included; declared before answers,
    // it outlives OpenScopeAnswers, which may read the block.
    struct FreeFetched {
        BYTE*& block;
        ~FreeFetched() { FreeMemory(block); }
    } freeFetched{fetched};

    if (PrinterContext* cached = ClaimCachedContext(printer, flags, owner, matchHint, printerInfo)) {
        // A context reused on any handle works on the new caller's handle.
        if (flags & kContextAnyHandle) cached->printer = printer;
        return cached;
    }

    // The steps below ask for the printer's information and its driver's
    // record again and again: the spooler is asked once in this build.
    OpenScopeAnswers answers(printer, fetched, fetchedBytes);
    const PrinterContext* tmpl = GetContextTemplate();
    auto* ctx = static_cast<PrinterContext*>(AllocZeroed(sizeof(PrinterContext)));
    // Without a template no context can be built.
    if (!ctx || !tmpl) {
        FreeMemory(ctx);
        return nullptr;
    }
    *ctx = *tmpl;
    ctx->printer = printer;
    ctx->secondHandle = secondHandle;
    ctx->settingTable = nullptr;
    ctx->pageTable = nullptr;
    ctx->driverDefaults = nullptr;
    ctx->devmode = nullptr;
    ctx->modelImage = nullptr;
    ctx->workArea = nullptr;
    ctx->resourceModule = nullptr;
    ctx->secondResourceModule = nullptr;
    // Any step that fails gives no context: a half-built one would answer
    // every later question wrongly.
    if (!CopyTemplateTables(ctx, tmpl) || !InitWorkArea(ctx, tmpl, flags, owner, printerInfo) ||
        !LoadModelAndSettings(ctx, flags)) {
        Destroy(ctx, true);
        return nullptr;
    }
    return ctx;
}

// The earlier lists are freed first because the memcpy below overwrites the references that name
// them. Each list is then deep-copied and registered as a block reference, so the snapshot never
// shares the live list.
int SnapshotSettings(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea || !ctx->workArea->snapshotBuffer) return 0;
    // The lists of an earlier snapshot belong to it and go with it.
    FreeSnapshotLists(ctx);
    if (ctx->devmode) std::memcpy(ctx->workArea->snapshotBuffer, ctx->devmode, kDevmodeWorkSize);
    for (const ListPair& p : kSnapshotLists) {
        // The list settings are 32 bits wide and hold block references, never
        // addresses (block_refs.h).
        uint32_t count = uint32_t(GetSettingValue(ctx, p.count));
        const void* list = GetSettingBlock(ctx, p.list);
        void* copy = nullptr;
        if (count && list) {
            copy = AllocZeroed(size_t(count) * p.recordSize);
            if (copy) std::memcpy(copy, list, size_t(count) * p.recordSize);
        }
        uint32_t ref = RegisterSettingBlock(copy);
        // A list that cannot be registered is stored as reference 0 with count 0.
        if (!ref) {
            FreeMemory(copy);
            count = 0;
        }
        SetSnapshotSettingValue(ctx, p.list, ref);
        SetSnapshotSettingValue(ctx, p.count, count);
    }
    return 1;
}

// Each reference is zeroed after it is freed, so a second call frees nothing twice. The counts are
// left as they were. Answers 0 without a snapshot buffer.
int FreeSnapshotLists(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea || !ctx->workArea->snapshotBuffer) return 0;
    for (const ListPair& p : kSnapshotLists) {
        FreeSettingBlock(uint32_t(GetSnapshotSettingValue(ctx, p.list)));
        SetSnapshotSettingValue(ctx, p.list, 0);
    }
    return 1;
}

// Linear search over the entries counted by GetDriverModelCount.
const DriverModelEntry* FindDriverModelEntry(const PrinterContext* ctx, const WCHAR* driverName) {
    int n = GetDriverModelCount(ctx);
    for (int i = 0; i < n; ++i) {
        const DriverModelEntry* e = GetDriverModelEntry(ctx, i);
        if (e && SameText(e->name, driverName)) return e;
    }
    return nullptr;
}

// The context's own defaults copy is used, or the module's when ctx or its copy is null; no model
// table gives 0.
int GetDriverModelCount(const PrinterContext* ctx) {
    const DriverDefaults* d = (ctx && ctx->driverDefaults) ? ctx->driverDefaults : GetDriverDefaults();
    const DriverModelTable* t = d->slots[kDefDriverModels].models;
    return t ? t->count : 0;
}

// Indices outside 0 to count - 1 give null.
const DriverModelEntry* GetDriverModelEntry(const PrinterContext* ctx, int index) {
    const DriverDefaults* d = (ctx && ctx->driverDefaults) ? ctx->driverDefaults : GetDriverDefaults();
    const DriverModelTable* t = d->slots[kDefDriverModels].models;
    if (!t || index < 0 || index >= t->count) return nullptr;
    return &t->entries[index];
}

const WCHAR* GetContextLanguageSection(PrinterContext* ctx) { return GetLanguageSection(ctx); }
const WCHAR* GetContextLanguageCode(PrinterContext* ctx) { return GetLanguageCode(ctx); }

}  // namespace core

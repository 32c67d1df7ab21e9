// Feature-module framework, judge hooks, settings history and stored
// defaults.
#include "common/context/modules.h"

#include <cstring>

#include "common/context/block_refs.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/rulemods/cmm_module.h"
#include "common/rulemods/free_size_module.h"
#include "common/rulemods/print_type_module.h"
#include "common/rulemods/stamp_module.h"
#include "common/persist/section_transfer.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/chapter_module.h"
#include "common/rulemods/limitation_lock_module.h"

namespace core {

namespace {

// Rows of the core's own table, numbered from 0 (row 1 stamps ... row 9
// print type); each row's procedures come from its rules module.
const FeatureModuleEntry kCoreModules[kFeatureModuleCount] = {
    {0, nullptr, EmptyModuleAction, EmptyModuleMessage, EmptyModuleEvent},          // presets
    {0, nullptr, StampRulesAction, EmptyModuleMessage, EmptyModuleEvent},     // stamps and overlays
    {0, nullptr, CmmRulesAction, EmptyModuleMessage, CmmRulesEvent},    // quality and colour matching
    {0, nullptr, EmptyModuleAction, EmptyModuleMessage, FreeSizeRulesEvent},  // custom paper size
    {8, nullptr, ChapterRulesAction, EmptyModuleMessage, ChapterRulesEvent},  // covers and chapters
    {0, nullptr, EmptyModuleAction, EmptyModuleMessage, EmptyModuleEvent},          // options
    {0, nullptr, EmptyModuleAction, EmptyModuleMessage, TrueTypeModuleEvent}, // TrueType substitution
    {0, nullptr, EmptyModuleAction, EmptyModuleMessage, EmptyModuleEvent},          // status summary
    {0, nullptr, LimitLockAction, EmptyModuleMessage, LimitLockEvent},  // limitation locks
    {0, nullptr, PrintTypeRulesAction, EmptyModuleMessage, PrintTypeRulesEvent},  // print type
};

// Copies history slot from into slot to: the settings bytes only when both buffers exist, the
// change word in every case.
void CopyHistory(ContextWorkArea* w, int to, int from) {
    if (w->historyBuffers[to] && w->historyBuffers[from])
        std::memcpy(w->historyBuffers[to], w->historyBuffers[from], kDevmodeWorkSize);
    w->historyChangeWords[to] = w->historyChangeWords[from];
}

// The 32-bit value of a setting in history copy `index` (0 when absent).
uint32_t HistoryReference(PrinterContext* ctx, int index, uint16_t id) {
    // Reads at most the first 4 bytes of the setting, so a 2-byte setting fills two bytes of v and
    // leaves the other two 0; no descriptor, no buffer or no address in the buffer gives 0.
    SettingDescriptor* d = FindContextSetting(ctx, id);
    BYTE* buffer = ctx->workArea->historyBuffers[index];
    BYTE* p = (d && buffer) ? GetSettingAddress(buffer, kDevmodeWorkSize, d) : nullptr;
    if (!p) return 0;
    unsigned size = SettingSizeOf(d->typeWord);
    uint32_t v = 0;
    std::memcpy(&v, p, size < 4 ? size : 4);
    return v;
}

}  // namespace

// The do-nothing procedures answer 0, which DispatchModuleAction and DispatchModuleEvent read as
// not handled, so they go on to the next row.
int EmptyModuleAction(PrinterContext*, uint16_t, void*) { return 0; }
int EmptyModuleMessage(PrinterContext*, PageDescriptor*, ControlDescriptor*, uint32_t, WPARAM, LPARAM, void*) {
    return 0;
}
int EmptyModuleEvent(PrinterContext*, uint32_t, void*, void*) { return 0; }

const FeatureModuleEntry* CoreFeatureModuleTable(int32_t* count) {
    if (count) *count = kFeatureModuleCount;
    return kCoreModules;
}

// Builds the work area's list from GetFeatureModuleTable: a copy of its rows, each with a zeroed
// private block of its privateSize. Returns 0 on any failed allocation; the list hangs on the work
// area before its rows are built, so FreeModuleTable reaches whatever part was allocated.
int InitModuleTable(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    ContextWorkArea* w = ctx->workArea;
    w->chapterRecords = nullptr;
    w->chapterState = 0;
    CachePresetValues(ctx, nullptr, PresetCacheMode::kForget);
    auto* list = static_cast<FeatureModuleList*>(AllocZeroed(sizeof(FeatureModuleList)));
    if (!list) return 0;
    w->moduleList = list;
    int32_t count = 0;
    const FeatureModuleEntry* rows = GetFeatureModuleTable(&count);
    if (!rows || count <= 0) return 1;  // a module without feature modules: an empty list
    list->rows = static_cast<FeatureModuleEntry*>(AllocZeroed(sizeof(FeatureModuleEntry) * size_t(count)));
    if (!list->rows) return 0;
    std::memcpy(list->rows, rows, sizeof(FeatureModuleEntry) * size_t(count));
    list->count = count;
    int complete = 1;
    for (int i = 0; i < count; ++i) {
        FeatureModuleEntry& r = list->rows[i];
        r.privateBlock = r.privateSize > 0 ? AllocZeroed(size_t(r.privateSize)) : nullptr;
        if (r.privateSize > 0 && !r.privateBlock) complete = 0;
    }
    // The modules hear kEventModulesCreated only once every private block exists.
    if (!complete) return 0;
    DispatchModuleEvent(ctx, kEventModulesCreated, nullptr);
    return 1;
}

void FreeModuleTable(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return;
    ContextWorkArea* w = ctx->workArea;
    FreeMemory(w->chapterRecords);
    w->chapterRecords = nullptr;
    CachePresetValues(ctx, nullptr, PresetCacheMode::kFree);
    FeatureModuleList* list = w->moduleList;
    if (!list) return;
    // The freed event goes out while the rows and their private blocks still exist, so each module
    // can release what it keeps in its block.
    DispatchModuleEvent(ctx, kEventModulesFreed, nullptr);
    if (list->rows) {
        for (int i = 0; i < list->count; ++i) FreeMemory(list->rows[i].privateBlock);
        FreeMemory(list->rows);
    }
    FreeMemory(list);
    w->moduleList = nullptr;
}

// Asks the rows in table order and returns the first non-zero answer; the rows after it are not
// asked. 0 when no row answers, the list is missing or it has no rows.
int DispatchModuleAction(PrinterContext* ctx, uint16_t action) {
    if (!ctx || !ctx->workArea || !ctx->workArea->moduleList) return 0;
    FeatureModuleList* list = ctx->workArea->moduleList;
    for (int i = 0; i < list->count && list->rows; ++i) {
        FeatureModuleEntry& r = list->rows[i];
        if (!r.actionProc) continue;
        if (int a = r.actionProc(ctx, action, r.privateBlock)) return a;
    }
    return 0;
}

// Dispatched as actions are: the first row whose event procedure returns non-zero ends the round,
// so a row that claims an event hides it from the rows after it.
int DispatchModuleEvent(PrinterContext* ctx, uint32_t event, void* param) {
    if (!ctx || !ctx->workArea || !ctx->workArea->moduleList) return 0;
    FeatureModuleList* list = ctx->workArea->moduleList;
    for (int i = 0; i < list->count && list->rows; ++i) {
        FeatureModuleEntry& r = list->rows[i];
        if (!r.eventProc) continue;
        if (int a = r.eventProc(ctx, event, param, r.privateBlock)) return a;
    }
    return 0;
}

// Routes the two ranges of judge-hook setting ids, each inclusive at both ends, to their checks;
// every other id judges 0.
int EvaluateJudgeHook(PrinterContext* ctx, uint16_t settingId) {
    if (settingId >= sid::wdmJudgeHookUcf20 && settingId <= sid::wdmJudgeHookUcf215)
        return JudgeCmmListHook(ctx, settingId);
    if (settingId >= sid::wdmJudgeHookUcf90 && settingId <= sid::wdmJudgeHookUcf915)
        return JudgeSeparationSheetHook(ctx, settingId);
    return 0;
}

// Answers 1 for every enable-state query on the device-font control, whether it disables it or
// not, so no later row is asked about that control; query->decided is set only when it disables
// it.
int TrueTypeModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void*) {
    if (event != kEventControlEnableState || !param) return 0;
    auto* query = static_cast<StateQuery*>(param);
    ControlDescriptor* control = query->control;
    if (!control || control->controlId != cid::kTtfStaticDevice) return 0;
    // The device-font list is disabled when nothing called the driver, and
    // in the user's TrueType dialog.
    bool noCallSource = uint32_t(GetSettingValue(ctx, sid::rdmCallSrc)) == 0;
    if (noCallSource || (query->page && query->page->pageId == pid::kDialogUserTtf)) {
        SetDisableState(control, 1);
        query->decided = 1;
    }
    return 1;
}

// Three copies with slot 0 the newest: slot 1 moves to 2 and slot 0 to 1 before the current
// settings and change word go into 0, so the old slot 2 is dropped. This order moves each slot
// before it is overwritten.
void PushSettingsHistory(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return;
    ContextWorkArea* w = ctx->workArea;
    CopyHistory(w, 2, 1);
    CopyHistory(w, 1, 0);
    if (w->historyBuffers[0] && ctx->devmode) std::memcpy(w->historyBuffers[0], ctx->devmode, kDevmodeWorkSize);
    w->historyChangeWords[0] = w->changeWord;
    DispatchModuleEvent(ctx, kEventHistoryPushed, nullptr);
}

// Undoes the last push: with restore the settings come back from slot 0, otherwise the current
// settings stay; either way slots 1 and 2 move down to 0 and 1, and slot 2 keeps its copy as well.
void PopSettingsHistory(PrinterContext* ctx, int restore) {
    if (!ctx || !ctx->workArea) return;
    ContextWorkArea* w = ctx->workArea;
    if (restore) {
        // An edit replaced the font-substitution table and kept the old one
        // pending. When the copy about to come back still refers to the old
        // table, the table of the current settings is dropped and the old one
        // is in use again.
        if (w->pendingBlock && HistoryReference(ctx, 0, sid::rdmFontTable) == w->pendingBlock) {
            // When the current settings already refer to the pending table it stays, since the
            // restored copy refers to it too.
            uint32_t current = uint32_t(GetSettingValue(ctx, sid::rdmFontTable));
            if (current != w->pendingBlock) FreeSettingBlock(current);
            w->pendingBlock = 0;
        }
        if (w->historyBuffers[0] && ctx->devmode) std::memcpy(ctx->devmode, w->historyBuffers[0], kDevmodeWorkSize);
        w->changeWord = w->historyChangeWords[0];
        // The restored settings equal slot 0, so nothing counts as edited: dirty and every change
        // mark are cleared.
        w->dirty = 0;
        if (ctx->settingTable && ctx->settingTable->items)
            for (int i = 0; i < ctx->settingTable->count; ++i) ctx->settingTable->items[i].flags &= ~kFlagChangeMark;
        DispatchModuleEvent(ctx, kEventHistoryRestored, nullptr);
    } else if (w->pendingBlock) {
        // The edit is kept: the table it replaced goes.
        FreeSettingBlock(w->pendingBlock);
        w->pendingBlock = 0;
    }
    CopyHistory(w, 0, 1);
    CopyHistory(w, 1, 2);
}

// Compares the setting as it stands with slot 0, the copy made by the last push; 0 when either is
// missing or cannot be addressed.
int IsSettingChangedSinceHistory(PrinterContext* ctx, const SettingDescriptor* d) {
    if (!ctx || !ctx->workArea || !ctx->devmode || !d) return 0;
    BYTE* saved = ctx->workArea->historyBuffers[0];
    const BYTE* before = saved ? GetSettingAddress(saved, kDevmodeWorkSize, d) : nullptr;
    const BYTE* now = GetSettingAddress(ctx->devmode, kDevmodeWorkSize, d);
    if (!before || !now) return 0;
    const unsigned size = SettingSizeOf(d->typeWord);
    const unsigned code = SettingTypeOf(d->typeWord);
    if (!IsBitType(code)) return std::memcmp(before, now, size) != 0 ? 1 : 0;
    // A bit setting shares its bytes with others: only its own bit counts.
    uint64_t a = 0, b = 0;
    std::memcpy(&a, before, size < 8 ? size : 8);
    std::memcpy(&b, now, size < 8 ? size : 8);
    // The type code counts up from kTypeFirstBit: a code 3 above it tests bit 3, mask 0x8, of the
    // first 8 bytes.
    const uint64_t bit = uint64_t(1) << (code - kTypeFirstBit);
    return ((a ^ b) & bit) != 0 ? 1 : 0;
}

// Copies the descriptor array; the caller hands the copy to RestoreSettingTableState, which frees
// it. When the array cannot be allocated the copy carries the count with no items, and restoring
// it changes nothing.
SettingTable* SaveSettingTableState(PrinterContext* ctx) {
    if (!ctx || !ctx->settingTable) return nullptr;
    auto* copy = static_cast<SettingTable*>(AllocZeroed(sizeof(SettingTable)));
    if (!copy) return nullptr;
    copy->count = ctx->settingTable->count;
    if (copy->count > 0 && ctx->settingTable->items) {
        size_t bytes = sizeof(SettingDescriptor) * size_t(copy->count);
        copy->items = static_cast<SettingDescriptor*>(AllocZeroed(bytes));
        if (copy->items) std::memcpy(copy->items, ctx->settingTable->items, bytes);
    }
    return copy;
}

void RestoreSettingTableState(PrinterContext* ctx, SettingTable* state) {
    if (!state) return;
    // The descriptors come back only when the table still has the same count; the state is freed
    // in every case.
    if (ctx && ctx->settingTable && ctx->settingTable->items && state->items &&
        state->count == ctx->settingTable->count)
        std::memcpy(ctx->settingTable->items, state->items, sizeof(SettingDescriptor) * size_t(state->count));
    FreeMemory(state->items);
    FreeMemory(state);
}

// Writes "<printer name>.DefaultSection" with its NUL; the test counts the NUL, so printer "P1"
// needs 2 + 15 + 1 = 18 units of capacity. 0 with nothing written for no printer name, an empty
// one or one that does not fit.
int BuildDefaultSectionName(PrinterContext* ctx, WCHAR* out, size_t capacity) {
    static const WCHAR kSuffix[] = TEXT(".DefaultSection");
    const size_t suffixLen = sizeof kSuffix / sizeof(WCHAR) - 1;
    const WCHAR* name = GetPrinterName(ctx);
    if (!name || !name[0] || !out) return 0;
    size_t n = 0;
    while (name[n]) ++n;
    if (n + suffixLen + 1 > capacity) return 0;
    std::memcpy(out, name, n * sizeof(WCHAR));
    std::memcpy(out + n, kSuffix, sizeof kSuffix);
    return 1;
}

// The section is used only when its machine-ID key holds a non-empty value, which stays in
// defaultSectionKey. The settings are read first, and the two printer-level ranges follow only
// when the load status says the section was read.
int LoadDefaultSection(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea || !ctx->settingTable) return 0;
    WCHAR section[261];
    if (!BuildDefaultSectionName(ctx, section, 261)) return 0;
    const WCHAR* key = GetSettingKeyName(ctx->settingTable, sid::rdmMachineID);
    if (!key) return 0;
    ContextWorkArea* w = ctx->workArea;
    IniReadString(section, key, TEXT(""), w->defaultSectionKey, 261, GetDataIniPath(ctx));
    if (!w->defaultSectionKey[0]) return 0;
    const WCHAR* path = GetDataIniPath(ctx);
    // The stored defaults count as loaded when the section transfer read the
    // section (a key the section lacks leaves its setting as it was); a
    // header of another driver or language, a file that cannot be read or a
    // locked setting that differs leave the callers with their stored data.
    TransferSettingsSectionAs(ctx->printer, path, kSettingsRead, ctx, section);
    if (GetLoadStatus(ctx) != kLoadStatusLoaded) return 0;
    TransferPrinterSettingsRange(path, kSettingsRead | kSettingsLanguage, ctx, section, sid::rdmServerLogCode, sid::rdmLockDstResolutionBoth);
    TransferPrinterSettingsRange(path, kSettingsRead | kSettingsLanguage, ctx, section, sid::wdmPrintPostTray1Name, sid::wdmMedia16NameCharSet);
    return 1;
}

int SaveDefaultSection(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR section[261];
    if (!BuildDefaultSectionName(ctx, section, 261)) return 0;
    const WCHAR* path = GetDataIniPath(ctx);
    // The settings and the printer-level ranges in one rewrite of the section.
    const SectionLines ranges = [&](IniSectionBuffer* buffer) {
        // The ranges write into the buffer the lambda is given rather than into the file; the
        // lambda answers 1.
        TransferPrinterSettingsRange(path, kSettingsWrite | kSettingsLanguage, ctx, section, sid::rdmServerLogCode, sid::rdmLockDstResolutionBoth, buffer);
        TransferPrinterSettingsRange(path, kSettingsWrite | kSettingsLanguage, ctx, section, sid::wdmPrintPostTray1Name, sid::wdmMedia16NameCharSet, buffer);
        return 1;
    };
    return SaveSettingsSectionWith(ctx->printer, path, kSettingsWrite, ctx, section, ranges) ? 1 : 0;
}

// Copies the face with its NUL into buffer, which must hold the longer of the two names: the
// Japanese face when the resources are Japanese, else Arial.
void GetDefaultFontFace(PrinterContext* ctx, WCHAR* buffer) {
    if (!buffer) return;
    static const WCHAR kJapanese[] = TEXT("ＭＳ Ｐゴシック");
    static const WCHAR kArial[] = TEXT("Arial");
    if (IsJapaneseResource(ctx)) std::memcpy(buffer, kJapanese, sizeof kJapanese);
    else std::memcpy(buffer, kArial, sizeof kArial);
}

}  // namespace core

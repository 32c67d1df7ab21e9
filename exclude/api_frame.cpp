// The frame of the application interface: interface levels, availability
// masks, handles and their state, the last error, and the exports that open,
// configure and close a handle.
#include <cstring>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/devmode/merge.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "platform/win32.h"

namespace vimbar {

namespace {

ApiGlobals g_api = {{}, {}, kDefaultApiLevel, kHighestApiLevel};

// Highest ids per level: status first range, status second range,
// capabilities first range, capabilities second range. A second-range limit
// below 257 (the first range's own limit) means the level has no id of the
// second range.
struct LevelLimits {
    uint32_t statusFirst, statusSecond, capsFirst, capsSecond;
};
// Only the first range: its highest status and capability ids stand for both.
constexpr LevelLimits FirstRangeOnly(uint32_t status, uint32_t caps) { return {status, status, caps, caps}; }
constexpr LevelLimits kLevelLimits[kLevelCount] = {
    {0, 0, 0, 0},
    FirstRangeOnly(kItemColourPlanes, kCapsColourPlanes),
    FirstRangeOnly(kItemColourPlanes, kCapsMarkPaperTypes),
    FirstRangeOnly(kItemColourPlanes, kCapsMarkPaperTypes),
    FirstRangeOnly(kItemInterfaceSwitch, kCapsInterfaceSwitch),
    FirstRangeOnly(kItemInterfaceSwitch, kCapsInterfaceSwitch),
    {kItemA4Fit, kItemTonerSave, kCapsA4Fit, kCapsTonerSaveValues},
    {kItemColourRevision, kItemTonerSave, kCapsColourRevision, kCapsTonerSaveValues},
    {kItemHeaderFooter, kItemTonerSave, kCapsHeaderFooter, kCapsTonerSaveValues},
    {kItemHeaderFooter, kItemTonerSave, kCapsHeaderFooter, kCapsTonerSaveValues},
    {kItemAuthenticationState, kItemColourMatchingMode, kCapsJobPasswordLimit, kCapsColourMatchingModeNames},
    {kItemPreset, kItemColourMatchingMode, kCapsPresetNames, kCapsColourMatchingModeNames},
    {kItemAuthenticationMode, kItemColourMatchingMode, kCapsAuthenticationModes, kCapsColourMatchingModeNames},
    {VDLX_ITEM_CHAPTER, kItemColourMatchingMode, kCapsMaxChapters, kCapsColourMatchingModeNames},
    {kItemPaperFace, kItemColourMatchingMode, kCapsPaperFace, kCapsColourMatchingModeNames},
    {kItemActionPrintAndSave, kItemColourMatchingMode, kCapsPrintAndSaveAction, kCapsColourMatchingModeNames},
    {kItemFolding, kItemColourMatchingMode, kCapsMediaTypeLongNames, kCapsColourMatchingModeNames},
    {kItemFolding, kItemColourMatchingMode, kCapsMediaTypeLongNames, kCapsColourMatchingModeNames},
    {kItemFolding, kItemColourMatchingMode, kCapsMediaTypeLongNames, kCapsColourMatchingModeNames},
    {kItemPerfectBind, kItemColourMatchingMode, kCapsMinCutAdjust, kCapsColourMatchingModeNames},
};

constexpr uint32_t kSpecialCapabilities[3] = {VDLX_CAPS_MACHINE_COLOR, VDLX_CAPS_SPECIAL_40000,
                                                VDLX_CAPS_HEADER_FOOTER_LOCK};

// Ranges of ids this build offers; the ids of the gated lists only while
// their build function is available (every function is, in this build).
struct IdRange {
    uint32_t first, last;
};
struct GatedId {
    uint32_t id;
    core::BuildFunction function;
};
// Not offered: the retired status items, the perfect binding, eco colour;
// the reserved capabilities, the perfect binding's capabilities from
// kCapsPerfectBind on, and eco colour.
constexpr IdRange kOfferedStatus[] = {{VDLX_ITEM_SETTINGS_FILE, kItemInterfaceSwitch},
                                      {kItemAdjustMode, kItemColourBalance},
                                      {kItemA4Fit, kItemFolding},
                                      {kItemAdjustObject, kItemQualityMacros},
                                      {kItemTonerSave, kItemColourMatchingMode}};
constexpr IdRange kOfferedCapabilities[] = {{kCapsSettingsFile, kCapsInterfaceSwitch},
                                            {kCapsAdjustMode, kCapsPunchTypesShown},
                                            {kCapsA4Fit, kCapsMediaTypeLongNames},
                                            {kCapsAdjustObject, kCapsUserQualityMacroNames},
                                            {kCapsTonerSavePage, kCapsColourMatchingModeNames}};
// The job-complete and job-error notices, and the authentication mode.
constexpr GatedId kGatedStatus[] = {{kItemJobCompleteNotice, core::kFunctionJobNotification},
                                    {kItemJobErrorNotice, core::kFunctionJobNotification},
                                    {kItemAuthenticationState, core::kFunctionJobControl}};
constexpr GatedId kGatedCapabilities[] = {{kCapsJobCompleteNotice, core::kFunctionJobNotification},
                                          {kCapsJobErrorNotice, core::kFunctionJobNotification},
                                          {kCapsAuthentication, core::kFunctionJobControl}};

// ---- handle table ----------------------------------------------------------------
// A handle is (generation << 16) | (slot + 1): a slot reused by a later
// Enable gets a new generation, so an old handle of that slot is refused.
constexpr int kHandleSlots = 1024;
struct HandleSlot {
    PrinterContext* ctx;
    ApiHandleState* state;
    uint16_t generation;
};
HandleSlot g_handles[kHandleSlots];

int SlotOfHandle(int32_t handle) {
    if (handle <= 0) return -1;
    const uint32_t h = uint32_t(handle);
    const int slot = int(h & 0xFFFF) - 1;
    if (slot < 0 || slot >= kHandleSlots) return -1;
    if (!g_handles[slot].ctx || g_handles[slot].generation != uint16_t(h >> 16)) return -1;
    return slot;
}

int32_t AddHandle(PrinterContext* ctx, ApiHandleState* state) {
    for (int i = 0; i < kHandleSlots; ++i) {
        if (g_handles[i].ctx) continue;
        uint16_t gen = uint16_t((g_handles[i].generation + 1) & 0x7FFF);
        if (gen == 0) gen = 1;
        g_handles[i] = {ctx, state, gen};
        return int32_t((uint32_t(gen) << 16) | uint32_t(i + 1));
    }
    return 0;
}

// ANSI printer name from an outside program as wide text (at most 260 characters).
bool WidePrinterName(const char* name, WCHAR* out, int capacity) {
    if (!name || !*name) return false;
    const int n = MultiByteToWideChar(CP_ACP, 0, name, -1, out, capacity);
    if (n <= 0) {
        out[capacity - 1] = 0;
        return out[0] != 0;
    }
    return true;
}

void FreeState(ApiHandleState* state) {
    if (!state) return;
    core::FreeMemory(state->ruleStates);
    core::FreeMemory(state->savedSettings);
    core::FreeMemory(state);
}

}  // namespace

ApiGlobals& Globals() { return g_api; }

void ResetApiGlobals() {
    std::memset(&g_api, 0, sizeof g_api);
    g_api.currentLevel = kDefaultApiLevel;
    g_api.requestedLevel = kHighestApiLevel;
}

void InstallApiForms() {
    static const core::ContextForms forms = [] {
        core::ContextForms f{};
        f.sharedPageTable = true;
        f.pageTable = &core::kModulePageTable;
        return f;
    }();
    core::SetContextForms(&forms);
}

int ClampLevel(int32_t level) { return level < 0 ? 0 : level > kHighestApiLevel ? kHighestApiLevel : int(level); }

int32_t GetApiLevel() { return g_api.currentLevel; }

int GetStatusItemLimitAt(int32_t level, int index) {
    const LevelLimits& row = kLevelLimits[ClampLevel(level)];
    return index == 0 ? row.statusFirst : row.statusSecond;
}
int GetStatusItemLimit(int index) { return GetStatusItemLimitAt(g_api.currentLevel, index); }

int GetCapabilityLimitAt(int32_t level, int index) {
    if (index == 2) return 3;
    const LevelLimits& row = kLevelLimits[ClampLevel(level)];
    return index == 0 ? row.capsFirst : row.capsSecond;
}
int GetCapabilityLimit(int index) { return GetCapabilityLimitAt(g_api.currentLevel, index); }

bool MaskHas(const uint8_t* mask, int bytes, uint32_t id) {
    if (!mask || id == 0 || id > uint32_t(bytes) * 8) return false;
    return (mask[(id - 1) / 8] & (0x80u >> ((id - 1) % 8))) != 0;
}
void MaskSet(uint8_t* mask, int bytes, uint32_t id) {
    if (!mask || id == 0 || id > uint32_t(bytes) * 8) return;
    mask[(id - 1) / 8] |= uint8_t(0x80u >> ((id - 1) % 8));
}
void MaskClear(uint8_t* mask, int bytes, uint32_t id) {
    if (!mask || id == 0 || id > uint32_t(bytes) * 8) return;
    mask[(id - 1) / 8] &= uint8_t(~(0x80u >> ((id - 1) % 8)));
}

int ChangedMaskBytes() { return g_api.currentLevel >= kWideMaskLevel ? 64 : 32; }

void BuildAvailabilityMask(ItemKind kind, uint8_t* mask) {
    std::memset(mask, 0, kMaskBytes);
    const auto offer = [mask](const auto& ranges, const auto& gated) {
        for (const IdRange& r : ranges)
            for (uint32_t id = r.first; id <= r.last; ++id) MaskSet(mask, kMaskBytes, id);
        for (const GatedId& g : gated)
            if (!core::IsFunctionAvailable(nullptr, g.function)) MaskClear(mask, kMaskBytes, g.id);
    };
    if (kind == kStatusItems)
        offer(kOfferedStatus, kGatedStatus);
    else
        offer(kOfferedCapabilities, kGatedCapabilities);
}

void BuildApiAvailability(int32_t level) {
    const int32_t saved = g_api.currentLevel;
    g_api.currentLevel = level;
    std::memset(g_api.statusMask, 0, kMaskBytes);
    std::memset(g_api.capabilityMask, 0, kMaskBytes);
    uint8_t offered[kMaskBytes];
    BuildAvailabilityMask(kStatusItems, offered);
    for (uint32_t id = 1; id <= uint32_t(kStatusSecondMax); ++id) {
        const StatusItemRow* row = FindStatusItemRow(id);
        if (row && row->supported && MaskHas(offered, kMaskBytes, id)) MaskSet(g_api.statusMask, kMaskBytes, id);
    }
    BuildAvailabilityMask(kCapabilityItems, offered);
    for (uint32_t id = 1; id <= uint32_t(kCapabilityIdMax); ++id) {
        const CapabilityItemRow* row = FindCapabilityRow(id);
        if (row && row->supported && MaskHas(offered, kMaskBytes, id)) MaskSet(g_api.capabilityMask, kMaskBytes, id);
    }
    g_api.currentLevel = saved;
}

int IsItemAvailable(ItemKind kind, uint32_t id) {
    if (kind == kStatusItems) return MaskHas(g_api.statusMask, kMaskBytes, id) ? 1 : 0;
    for (uint32_t s : kSpecialCapabilities)
        if (id == s) return 1;
    return MaskHas(g_api.capabilityMask, kMaskBytes, id) ? 1 : 0;
}

PrinterContext* ContextOfHandle(int32_t handle) {
    const int slot = SlotOfHandle(handle);
    return slot < 0 ? nullptr : g_handles[slot].ctx;
}

ApiHandleState* StateOfContext(const PrinterContext* ctx) {
    if (!ctx) return nullptr;
    for (const HandleSlot& s : g_handles)
        if (s.ctx == ctx) return s.state;
    return nullptr;
}

int LiveHandleCount() {
    int n = 0;
    for (const HandleSlot& s : g_handles) n += s.ctx ? 1 : 0;
    return n;
}

int SetApiError(PrinterContext* ctx, int32_t code) {
    if (!ctx || g_api.currentLevel < kLastErrorLevel) return 0;
    ApiHandleState* state = StateOfContext(ctx);
    if (!state) return 0;
    state->lastError = code;
    return 1;
}

int32_t GetApiErrorOf(PrinterContext* ctx) {
    ApiHandleState* state = StateOfContext(ctx);
    return state ? state->lastError : 0;
}

int OpenContextPrinter(PrinterContext* ctx, ACCESS_MASK access) {
    if (!ctx || !ctx->workArea || !ctx->workArea->printerName[0]) return 0;
    if (const ApiHandleState* state = StateOfContext(ctx); state && state->heldPrinter && access == 0) {
        ctx->printer = state->heldPrinter;
        ctx->secondHandle = state->heldPrinter;
        return 1;
    }
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(ctx->workArea->printerName, &printer, access ? &defaults : nullptr) || !printer) return 0;
    ctx->printer = printer;
    ctx->secondHandle = printer;
    return 1;
}

HeldPrinter::HeldPrinter(PrinterContext* ctx) {
    ApiHandleState* state = StateOfContext(ctx);
    if (!state || state->heldPrinter || !ctx->workArea->printerName[0]) return;
    if (!OpenPrinterW(ctx->workArea->printerName, &printer_, nullptr) || !printer_) {
        printer_ = nullptr;
        return;
    }
    state_ = state;
    state_->heldPrinter = printer_;
}

HeldPrinter::~HeldPrinter() {
    if (!state_) return;
    state_->heldPrinter = nullptr;
    ClosePrinter(printer_);
}

void CloseContextPrinter(PrinterContext* ctx) {
    if (!ctx || !ctx->printer) return;
    const ApiHandleState* state = StateOfContext(ctx);
    if (!state || ctx->printer != state->heldPrinter) ClosePrinter(ctx->printer);
    ctx->printer = nullptr;
    ctx->secondHandle = nullptr;
}

namespace {

// The driver initialisation file of a printer: the name unchanged when it is
// a drive path, else in the printer's driver directory. "" when the printer
// cannot be opened: the profile functions then look the bare name up.
void DriverIniPathOfPrinter(const WCHAR* printerName, WCHAR* path, DWORD capacity) {
    const WCHAR* name = core::DefaultText(nullptr, core::kDefDriverIniName);
    path[0] = 0;
    if (!name || !*name) return;
    if (name[0] && name[1] == ':') {
        lstrcpynW(path, name, int(capacity));
        return;
    }
    HANDLE printer = nullptr;
    if (printerName && OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr) && printer) {
        core::BuildDriverDirPath(path, capacity, name, printer);
        ClosePrinter(printer);
    }
    if (!path[0]) lstrcpynW(path, name, int(capacity));
}

}  // namespace

int32_t ReadApiLevel(const WCHAR* printerName) {
    WCHAR path[MAX_PATH + 1];
    DriverIniPathOfPrinter(printerName, path, MAX_PATH);
    if (!path[0]) return -1;
    return int32_t(GetPrivateProfileIntW(TEXT("VDLXAPI"), TEXT("VDLXAPIVer"), -1, path));
}

int32_t ReadApiIniFlags(PrinterContext* ctx, const WCHAR* key) {
    if (!ctx || !ctx->workArea) return 0;
    // The same file as the level's, found through the driver directory the
    // context keeps rather than by opening the printer again: the items ask
    // for it on every capability call.
    const WCHAR* name = core::DefaultText(nullptr, core::kDefDriverIniName);
    if (!name || !*name) return 0;
    const WCHAR* path = core::GetDriverIniPath(ctx);
    if (!path || !path[0]) return 0;
    return int32_t(GetPrivateProfileIntW(TEXT("VDLXAPI"), key, 0, path));
}

int IsApiFunctionEnabled(PrinterContext* ctx, int32_t mask) {
    return (ReadApiIniFlags(ctx, TEXT("VDLXAPIFunc1")) & mask) != 0 ? 1 : 0;
}

namespace {

// The scratch quality entry 128: a copy of entry 0's file name with the
// character before its extension replaced by 'y'.
void PrepareScratchQualityEntry(PrinterContext* ctx) {
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* section = core::GetPrinterName(ctx);
    if (!ini || !*ini || !section) return;
    WCHAR value[MAX_PATH + 1] = {};
    core::IniReadString(section, TEXT("QualityList0"), TEXT(""), value, MAX_PATH, ini);
    int dot = -1;
    for (int i = 0; value[i]; ++i)
        if (value[i] == '.') dot = i;
    if (dot <= 0) return;
    value[dot - 1] = 'y';
    core::IniWriteString(section, TEXT("QualityList128"), value, ini);
    WCHAR name[256] = {};
    core::LoadResourceString(ctx, 922, name, 255, 0);
    core::IniWriteString(section, TEXT("QualityList128Name"), name, ini);
}

// The scratch stamp 256 that the watermark item edits: a copy of stamp 0
// without its text, made once; the settings of the handle stay as they are.
void PrepareScratchStamp(PrinterContext* ctx) {
    if (IsScratchStampPresent(ctx)) return;
    core::PushSettingsHistory(ctx);
    core::LoadStamp(ctx, 0);
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, core::sid::wdmWmCharName))
        core::SetSettingText(ctx, d, TEXT(""));
    core::SaveStamp(ctx, 256);
    core::PopSettingsHistory(ctx, 1);
}

PrinterContext* EnableWorker(const WCHAR* name) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name), &printer, nullptr) || !printer) return nullptr;
    // The print subsystem runs the user-interface module's silent device-mode
    // path once; its answer does not matter here.
    const LONG size = DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name), nullptr, nullptr, 0);
    if (size > 0) {
        BYTE* out = static_cast<BYTE*>(core::AllocZeroed(size_t(size)));
        if (out) {
            DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name), reinterpret_cast<DEVMODEW*>(out), nullptr,
                                DM_OUT_BUFFER);
            core::FreeMemory(out);
        }
    }
    PrinterContext* ctx = core::OpenContext(printer, printer, nullptr, core::kOwnerApplicationInterface);
    if (!ctx || !ctx->workArea || !ctx->devmode) {
        if (ctx) core::CloseContext(ctx);
        ClosePrinter(printer);
        return nullptr;
    }
    ResetShiftMarginIfUnsupported(ctx);
    lstrcpynW(ctx->workArea->printerName, name, 261);
    // Under an administrator lock the printer's stored settings are not what
    // a job carries (a duplex lock prints two-sided whatever the stored device
    // mode says): the handle starts from its own settings merged under the
    // locks, as the device mode it hands out and every set are.
    if (core::IsAnyLockSet(ctx)) ReapplyDevmode(ctx, nullptr);

    ApiHandleState* state = static_cast<ApiHandleState*>(core::AllocZeroed(sizeof(ApiHandleState)));
    const int items = GetStatusItemLimitAt(g_api.requestedLevel, 1) > GetStatusItemLimitAt(g_api.requestedLevel, 0)
                          ? GetStatusItemLimitAt(g_api.requestedLevel, 1)
                          : GetStatusItemLimitAt(g_api.requestedLevel, 0);
    bool ok = state != nullptr;
    if (ok) {
        state->ruleItems = items;
        state->ruleStates =
            static_cast<int32_t*>(core::AllocZeroed(size_t(items + 1) * kWatchedSettings * 2 * sizeof(int32_t)));
        state->savedSettings = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
        ok = state->ruleStates && state->savedSettings;
    }
    // The chapter list the status sets keep and roll back belongs to the
    // chapter rules; reaching it makes sure it is there.
    if (ok) ok = core::GetChapterRecords(ctx, nullptr) != nullptr;
    int32_t handle = 0;
    if (ok) {
        std::memcpy(state->savedSettings, ctx->devmode, core::kDevmodeWorkSize);
        handle = AddHandle(ctx, state);
        ok = handle != 0;
    }
    if (!ok) {
        FreeState(state);
        ctx->printer = printer;
        core::CloseContext(ctx);
        core::PurgeContextCache(1);
        ClosePrinter(printer);
        return nullptr;
    }
    // The chapter module loads its printer-side state again.
    ctx->workArea->chapterState = 0;
    core::LoadModulePrinterState(ctx);
    core::InitDevmodeEnvironment(ctx);
    PrepareScratchQualityEntry(ctx);
    PrepareScratchStamp(ctx);
    MarkOfferedLoadShares(ctx);
    // Every later call reopens the printer by name.
    ClosePrinter(printer);
    ctx->printer = nullptr;
    ctx->secondHandle = nullptr;
    (void)handle;
    return ctx;
}

}  // namespace

int32_t HandleOfContext(const PrinterContext* ctx) {
    for (int i = 0; i < kHandleSlots; ++i)
        if (ctx && g_handles[i].ctx == ctx) return int32_t((uint32_t(g_handles[i].generation) << 16) | uint32_t(i + 1));
    return 0;
}

}  // namespace vimbar

using namespace vimbar;

extern "C" int32_t WINAPI VDLXDrvCheckAPIVer(const char* printerName) {
    WCHAR name[257] = {};
    if (!WidePrinterName(printerName, name, 257)) return 0;
    int32_t level = ReadApiLevel(name);
    if (level == -1) level = kDefaultApiLevel;
    if (level > kHighestApiLevel) level = kHighestApiLevel;
    g_api.requestedLevel = level;
    if (level <= kDefaultApiLevel) g_api.currentLevel = level;
    return level;
}

extern "C" int32_t WINAPI VDLXDrvEnable(const char* printerName) {
    WCHAR name[262] = {};
    if (!WidePrinterName(printerName, name, 262)) return 0;
    VDLXDrvCheckAPIVer(printerName);
    BuildApiAvailability(g_api.requestedLevel);
    PrinterContext* ctx = EnableWorker(name);
    return ctx ? HandleOfContext(ctx) : 0;
}

extern "C" int32_t WINAPI VDLXDrvInit(int32_t flag, const void* info) {
    if (flag == 0) return 0;
    g_api.currentLevel = g_api.requestedLevel;
    if (info) {
        int32_t callerLevel = 0;
        std::memcpy(&callerLevel, static_cast<const BYTE*>(info) + 4, 4);
        if (callerLevel < g_api.currentLevel) g_api.currentLevel = callerLevel;
    }
    return 1;
}

extern "C" int32_t WINAPI VDLXDrvDisable(int32_t handle) {
    const int slot = SlotOfHandle(handle);
    if (slot < 0) return 1;
    PrinterContext* ctx = g_handles[slot].ctx;
    FreeState(g_handles[slot].state);
    g_handles[slot].ctx = nullptr;
    g_handles[slot].state = nullptr;
    if (ctx) {
        CloseContextPrinter(ctx);
        core::CloseContext(ctx);
    }
    core::PurgeContextCache(1);
    return 1;
}

extern "C" int32_t WINAPI VDLXDrvGetLastError(int32_t handle) {
    PrinterContext* ctx = ContextOfHandle(handle);
    if (!ctx || g_api.currentLevel < kLastErrorLevel) return -1;
    ApiHandleState* state = StateOfContext(ctx);
    return state ? state->lastError : -1;
}

// Building the settings buffer and merging outside device modes (see merge.h).
#include "common/devmode/merge.h"

#include <cstring>
#include <initializer_list>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/printer_data.h"
#include "common/devmode/allowed_tables.h"
#include "common/context/registry.h"
#include "common/devcomm/plugin_registry.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/private_fields.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/upgrade.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/persist/admin_locks.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "common/persist/user_code.h"
#include "common/persist/user_lists.h"
#include "platform/win32.h"

namespace core {

namespace {

thread_local int t_lastVerdict = kMergeNoDevmode;

// Module events the merge sends.
constexpr uint16_t kEventMergeDone = 52;
constexpr uint16_t kEventRemoteLocks1 = 60;
constexpr uint16_t kEventRemoteLocks2 = 59;

// The setting table's position of the first setting behind the device mode's
// (the table holds settings 1-743 first, in id order).
constexpr int kFirstWorkBlockPosition = 743;

// rdmNUPPOSTKind values that the user-interface plug-in cannot show.
constexpr uint32_t kNupKindBooklet = 10, kNupKindTwoSided = 11;

// The environment bytes a merge keeps from the context, with their accessors.
struct KeptByte {
    uint32_t (*get)(const BYTE*);
    void (*set)(BYTE*, uint32_t);
};
constexpr KeptByte kKeptEnvironment[] = {
    {GetDmCallSrc, SetDmCallSrc},         {GetDmOSKind, SetDmOSKind},
    {GetDmBatchInst, SetDmBatchInst},     {GetDmPrintLog, SetDmPrintLog},
    {GetDmBiDirect, SetDmBiDirect},       {GetDmNoPermission, SetDmNoPermission},
    {GetDmServerClientMode, SetDmServerClientMode}, {GetDmPropertyType, SetDmPropertyType},
    {GetDmTSE, SetDmTSE},                 {GetDmAdmin, SetDmAdmin},
    {GetDmBidiFunc, SetDmBidiFunc},
};

// Settings that the model defaults skip while their administrator lock holds.
bool SkippedByLock(PrinterContext* ctx, uint16_t id) {
    switch (id) {
    case sid::dmDefaultSource: return IsTrayLocked(ctx);
    case sid::rdmMediaType: return IsMediaLocked(ctx);
    case sid::rdmNUPPOSTKind: return IsNupKindLocked(ctx);
    case sid::rdmFuncSelectDuplex: return IsDuplexLocked(ctx);
    case sid::rdmLockPrnMethod: return IsPrintTypeLocked(ctx);
    case sid::rdmLockDstResolutionBoth: return IsResolutionLocked(ctx);
    case sid::dmColor:
    case sid::rdmColor: return IsColorLocked(ctx);
    case sid::rdmFuncSelectMargin: return IsHeaderFooterLocked(ctx);
    default: return false;
    }
}

// A value list with its bounds, so that a value outside them is answered
// without walking the list (the model defaults ask for every setting).
struct BoundedValueList {
    const AllowedValueList* list;
    int32_t low = 0, high = -1;
    explicit BoundedValueList(const AllowedValueList* l) : list(l) {
        for (int32_t i = 0; l && l->values && i < l->count; ++i) {
            if (i == 0 || l->values[i] < low) low = l->values[i];
            if (i == 0 || l->values[i] > high) high = l->values[i];
        }
    }
    bool Has(int32_t v) const { return v >= low && v <= high && IsInValueList(list, v); }
};

void SetDriverVersionText(PrinterContext* ctx) {
    SettingDescriptor* d = FindContextSetting(ctx, sid::wdmDriverVersion);
    if (d) SetSettingText(ctx, d, DefaultText(ctx, kDefDriverVersionText));
}

void SetLanguageIds(PrinterContext* ctx) {
    int lang = GetHelpFileLanguageId(ctx);
    SetSettingValue(ctx, sid::rdmLanguageID, SettingWord(uint32_t(lang)));
    SetSettingValue(ctx, sid::rdmDspLanguageID, SettingWord(uint32_t(lang)));
}

// ---- the steps of MergeDevmode ----------------------------------------------------

// Decides on the copy, into which the incoming device mode was copied as far
// as it is this driver's, what becomes of the incoming private part.
int JudgeIncomingPrivatePart(const BYTE* incoming, BYTE* copy) {
    if (CopyDevmodeSameDriver(incoming, copy) < 0) {
        // No private part of this driver's size (a public part only, a
        // shorter or longer one, another driver version): the copy keeps
        // the context's own and there is nothing to check.
        return kMergePrivateNotGiven;
    }
    if (!IsDevmodeWellFormed(copy)) return kMergePrivateReplaced;
    if (IsDevmodeCurrent(copy)) return kMergePrivateUsed;
    // A private part is only taken when it has exactly the bytes given
    // (dmDriverExtra 1016): a header that claims another private size is
    // foreign, else the context would keep that size.
    if (!IsDevmodeCompatible(copy) || GetDmPrivateSize(copy) != uint32_t(DevmodePrivateSize()))
        return kMergePrivateReplaced;
    // Only a newer device mode of the same major version is used as it is;
    // another major version is foreign.
    const int verdict = CompareDevmodeVersion(copy);
    if (verdict < kMergePrivateUsed || verdict > kMergePrivateReplaced || IsForeignDevmodeVersion(GetDmDevmodeVersion(copy)))
        return kMergePrivateReplaced;
    return verdict;
}

// Runs the version conversion of the copy on the context's settings and
// takes the converted private part back into the copy; the context's device
// mode is as it was afterwards. 0 when memory ran out.
int UpgradeCopy(PrinterContext* ctx, BYTE* copy) {
    const size_t total = size_t(DevmodeTotalSize());
    BYTE* dm = ctx->devmode;
    auto* saved = static_cast<BYTE*>(AllocZeroed(total));
    if (!saved) return 0;
    std::memcpy(saved, dm, total);
    std::memcpy(dm, copy, total);
    // The conversion rules write settings through the area offsets of the
    // context's buffer: they are ours, whatever came in.
    SetSettingAreaOffsets(dm);
    UpgradeDevmodeVersion(copy, ctx);
    std::memcpy(copy, dm, total);
    std::memcpy(dm, saved, total);
    FreeMemory(saved);
    return 1;
}

// The copy's private part becomes the context's, with the environment bytes,
// the front-function word, the print method under its lock and the job
// support bits that the context keeps.
void TakePrivatePart(PrinterContext* ctx, const BYTE* copy, uint32_t flags) {
    BYTE* dm = ctx->devmode;
    uint32_t kept[sizeof kKeptEnvironment / sizeof kKeptEnvironment[0]];
    for (size_t i = 0; i < sizeof kKeptEnvironment / sizeof kKeptEnvironment[0]; ++i) kept[i] = kKeptEnvironment[i].get(dm);
    const uint32_t lockPrnMethod = GetDmLockPrnMethod(dm);
    const uint32_t frontFunc = GetDmFrontFunc(dm);
    const uint32_t supportFunc2 = GetDmSupportFunc2(dm);

    std::memcpy(dm + DevmodePublicSize(), copy + ReadLe16(copy + dmo::Size), size_t(DevmodePrivateSize()));
    SetSettingAreaOffsets(dm);
    for (size_t i = 0; i < sizeof kKeptEnvironment / sizeof kKeptEnvironment[0]; ++i) kKeptEnvironment[i].set(dm, kept[i]);
    SetDmFrontFunc(dm, frontFunc);
    if (IsPrintTypeLocked(ctx) && GetSettingValue(ctx, sid::rdmFunc2SelectPreviewFlag) == 0 &&
        !(flags & kMergeFlagTakePrintMethod))
        SetDmLockPrnMethod(dm, lockPrnMethod);
    if (flags & kMergeFlagKeepJobSupport) {
        SetDmSupportJobComplete(dm, supportFunc2);
        SetDmSupportJobErr(dm, supportFunc2);
    }
}

// The N-up kind and its page order as the context holds them.
struct NupPair {
    uint32_t kind, order;
};
NupPair CurrentNupPair(PrinterContext* ctx) {
    return {uint32_t(GetSettingValue(ctx, sid::rdmNUPPOSTKind)), uint32_t(GetSettingValue(ctx, sid::rdmNUPType))};
}

// An incoming device mode that changed the N-up kind and left the page order
// of the kind before it asks for the new kind: the order moves to one of the
// new kind, as the sheet's lists and `--set` pair them. Left alone, the check
// of the order would give the old kind back and the job would print another
// number of pages per sheet than the one asked for. An order changed (alone
// or with the kind) leads as the check makes it.
void MatchChangedNupKind(PrinterContext* ctx, const NupPair& before) {
    const NupPair now = CurrentNupPair(ctx);
    if (now.kind != before.kind && now.order == before.order) MatchNupKindAndOrder(ctx, NupLead::kKind);
}

// Text-bitmap support and the hidden function bit 7 as the model says.
void ApplyModelFunctionBits(PrinterContext* ctx) {
    SetSettingValue(ctx, sid::rdmQualityFuncTextBitmapSupport,
                    GetFeatureDefault(sid::rdmQualityFuncTextBitmapSupport, ctx) != 0 ? 1 : 0);
    if (GetFeatureDefault(sid::wdmCustomFunc1, ctx) != 0) SetSettingValue(ctx, sid::rdmHidden2Func7, 1);
}

// An image-form job prints unscaled on its own paper.
void ApplyImageFormJob(PrinterContext* ctx, uint32_t flags) {
    if (!(flags & kMergeFlagPaperFit) || !GetSettingValue(ctx, sid::wdmImageFormJob)) return;
    SetSettingValue(ctx, sid::rdmFuncSelectScale, 0);
    SetSettingValue(ctx, sid::rdmOutPaperSize, kSameAsJobPaper);
    SetSettingValue(ctx, sid::rdmExtOutput2A4Fit, 0);
}

// The user-interface plug-in, when assigned and found, takes over the tint
// block and copy protection and leaves no stamp, toner saving or booklet.
// kSwitchOrvanePluginCheck is off in this build: returns at once.
void ApplyUIPlugin(PrinterContext* ctx, uint32_t flags) {
    if (!IsFeatureEnabled(kSwitchOrvanePluginCheck) || !(flags & kMergePluginCheckBits)) return;
    char path[MAX_PATH] = {};
    if (!IsOrvanePluginAssigned(ctx) || !GetOrvanePluginPath(ctx, path, MAX_PATH)) {
        SetSettingValue(ctx, sid::rdmFunc2SelectTintBlockUI, 0);
        return;
    }
    SetSettingValue(ctx, sid::rdmFunc2SelectTintBlockUI, 1);
    SetSettingValue(ctx, sid::rdmFuncSelectCopyProtect, 1);
    SetSettingValue(ctx, sid::rdmFuncSelectWaterMark, 0);
    SetSettingValue(ctx, sid::rdmFuncSelectTonerSave, 0);
    const uint32_t kind = uint32_t(GetSettingValue(ctx, sid::rdmNUPPOSTKind));
    if (kind == kNupKindBooklet || kind == kNupKindTwoSided) {
        SetSettingValue(ctx, sid::rdmFuncSelectNup, 0);
        SetSettingValue(ctx, sid::rdmNUPPOSTKind, 1);
        SetSettingValue(ctx, sid::rdmNUPType, ReadLeS16(ctx->devmode + dmo::Orientation) == 1 ? 1 : 3);
    }
}

// The public fields through which an incoming device mode would set the
// value of a locked group.
struct LockedPublicFields {
    int (*locked)(PrinterContext*);
    uint32_t fields;
};
// The colour lock holds dmColor unless the module keeps its colour in
// rdmColor (kSwitchPrivateColor, off in this build), whose lock the
// public-field step treats itself.
int IsPublicColorLocked(PrinterContext* ctx) { return IsColorLocked(ctx) && !IsFeatureEnabled(kSwitchPrivateColor); }
constexpr LockedPublicFields kLockedPublicFields[] = {
    {IsTrayLocked, kDmDefaultSource},
    {IsMediaLocked, kDmMediaType},
    {IsDuplexLocked, kDmDuplex},
    {IsPublicColorLocked, kDmColor},
};

// The locked values were applied to the context's settings, but the public
// fields of the incoming device mode are merged after them and would put an
// application's tray, media, duplex or colour back. Those fields are taken
// out of the working copy, so the context keeps its own, which
// ApplyLocksToSettings made show the locked values. (The locked resolution
// needs no such care: the resolution check of the rules forces it over any
// print quality.)
void HoldLockedPublicFields(PrinterContext* ctx, BYTE* copy) {
    uint32_t held = 0;
    for (const LockedPublicFields& l : kLockedPublicFields)
        if (l.locked(ctx)) held |= l.fields;
    if (held) WriteLe32(copy + dmo::Fields, ReadLe32(copy + dmo::Fields) & ~held);
}

// The administrator locks; for a printer on a server the modules refresh theirs.
void ApplyMergeLocks(PrinterContext* ctx, BYTE* copy, uint32_t flags) {
    if (!(flags & kMergeAdminLockBits) || IsWindows9x()) return;
    ApplyLocksToSettings(ctx);
    if (IsRemotePrinter(ctx)) {
        DispatchModuleEvent(ctx, kEventRemoteLocks1, nullptr);
        DispatchModuleEvent(ctx, kEventRemoteLocks2, nullptr);
    }
    HoldLockedPublicFields(ctx, copy);
}

// What lies outside the device mode: companion applications, the printer's
// stored settings, user code and the control plug-ins.
void LoadOutsideState(PrinterContext* ctx, uint32_t flags) {
    if (!GetContextForms().keepCompanionBytes) {
        SetCtxBNInstalled(ctx, IsCompanionAppInstalled(2, ctx) ? 1 : 0);
        SetCtxKVInstalled(ctx, IsCompanionAppInstalled(8, ctx) ? 1 : 0);
    }
    if (GetContextForms().mergeAfterCompanionBytes) GetContextForms().mergeAfterCompanionBytes(ctx, flags);
    if (!(flags & kMergeFlagRestore) && (flags & kMergeAdminLockBits)) LoadStoredSettingsOfKind(ctx->printer, ctx, 1, 0);
    LoadUserCodeIfEnabled(ctx);
    // Never in this build: kSwitchUIControlPlugins is off.
    if (IsFeatureEnabled(kSwitchUIControlPlugins) && (flags & kMergeControlPluginBits)) QueryUIControlPlugins(ctx);
}

// The modules hear of the merge, the rules run, and the public fields and
// paper settings are brought in step with the merged settings.
void FinishMerge(PrinterContext* ctx, uint32_t* flags) {
    BYTE* dm = ctx->devmode;
    DispatchModuleEvent(ctx, kEventMergeDone, flags);
    SetSettingValue(ctx, sid::rdmExtOutputEMFSpool, 1);
    SetSettingValue(ctx, sid::wdmUIStart, 0);
    // The rules: every setting's for the merges that ask for them; for the
    // others (DocumentPropertiesW without a sheet, the device sheet) the
    // duplex setting's own while duplex is on, so that no merge leaves a
    // device mode two-sided where the model's rules print one-sided (a
    // machine without its duplex unit, an envelope).
    const int32_t duplex = GetSettingInt(ctx, sid::rdmFuncSelectDuplex);
    const int32_t binding = GetSettingInt(ctx, sid::rdmDuplexType);
    if (*flags & kMergeTransactBits) ApplyAllSettingTransacts(ctx);
    else if (duplex) ApplySettingTransact(ctx, sid::rdmFuncSelectDuplex);
    // dmDuplex mirrors the duplex settings, which the public fields set
    // before the rules ran: when the rules changed them, it follows, so an
    // application is not handed back a two-sided device mode the job prints
    // one-sided.
    if (GetSettingInt(ctx, sid::rdmFuncSelectDuplex) != duplex || GetSettingInt(ctx, sid::rdmDuplexType) != binding)
        DuplexToPublicField(dm, ctx);
    if (ctx->workArea->mergeFlags & (kMergeClampScale | kMergeFlagPrompt)) {
        SyncDevmodeFromSettings(dm, ctx, 2);
        return;
    }
    const uint32_t paper = uint32_t(uint16_t(ReadLeS16(dm + dmo::PaperSize)));
    if (IsCustomSizeSlotPaper(paper, ctx)) {
        LoadFreeSizeSlots(ctx);
        const int n = FreeSizeSlotOfPaperId(paper, ctx);
        LoadFixedFreeSizeSlot(ctx, paper, n);
        SelectSrcFreeSizeSlot(ctx, n);
    }
    ApplyOutputPaperSize(uint32_t(GetSettingValue(ctx, sid::rdmOutPaperSize)), sid::rdmOutPaperSize, ctx, dm);
}

}  // namespace

int LastMergeVerdict() { return t_lastVerdict; }

int ApplyLocksToSettings(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode || IsWindows9x()) return 0;
    const int complete = ApplyAdminLocks(ctx->printer, ctx);
    // The colour lock writes dmColor, a public field itself; media and duplex
    // are private settings that their public fields mirror.
    if (IsMediaLocked(ctx)) MediaTypeToPublicField(ctx->devmode, ctx);
    if (IsDuplexLocked(ctx)) DuplexToPublicField(ctx->devmode, ctx);
    return complete;
}

void ApplyModelDefaults(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode || !ctx->settingTable) return;
    StampPrivateDevmodeHeader(ctx->devmode, ctx);
    // The language picks the resource library, so it is set before the first
    // text default loads a resource string; it comes from the help file, not
    // from the model.
    SetLanguageIds(ctx);
    SettingTable* t = ctx->settingTable;
    const bool locksHold = !GetContextForms().resetLockedSettings;
    const BoundedValueList skipped(GetAllowedValuesByIndex(kIndexedSkippedPrinterSettings));
    ModelDefaultWriter writer(ctx);
    const FeatureDefaults defaults(ctx);
    for (int i = 0; i < t->count; ++i) {
        SettingDescriptor* d = &t->items[i];
        uint16_t id = uint16_t(d->id);
        if (id == sid::rdmLanguageID || id == sid::rdmDspLanguageID) continue;
        if (id == sid::rdmPresetNo) {
            WriteSettingOptionValue(ctx, d, SettingWord(uint32_t(defaults.Of(id) - kFirstPresetOption)));
            continue;
        }
        if (skipped.Has(id)) continue;
        if (locksHold && SkippedByLock(ctx, id)) continue;
        // The table's descriptor is the one its id names (checked by the
        // setting table's tests), so it is written without a look-up.
        writer.Write(d, SettingWord(uint32_t(defaults.Of(id))));
    }
    WCHAR face[64] = {};
    GetDefaultFontFace(ctx, face);
    for (uint16_t id : {sid::rdmHFFontName, sid::rdmCopyProtectFontName})
        if (SettingDescriptor* d = FindContextSetting(ctx, id)) SetSettingText(ctx, d, face);
    SetAuthCharsetSettings(ctx, 3);
    ReadDriverId(ctx);
    StoreAnsiCharsetCode(ctx, sid::rdmCharSet);
}

void InitDefaultSettings(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return;
    ApplyModelDefaults(ctx);
    SetDriverVersionText(ctx);
    CheckPublicFields(ctx->devmode, 1, ctx);
    CompleteDevmodeDefaults(ctx->devmode, ctx);
    if (GetContextForms().initEnvironment) GetContextForms().initEnvironment(ctx);
    else InitDevmodeEnvironment(ctx);
    SetLanguageIds(ctx);
}

void InitDevmodeEnvironment(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return;
    SetCtxCallSrc(ctx, 1);
    SetCtxOSKind(ctx, IsWindows2000OrLater() ? 2 : 1);
    // The answer the data paths of this open were built on (one check per
    // process until the environment caches are reset).
    SetCtxTSE(ctx, IsTerminalServerCached(ctx->printer) ? 1 : 0);
    SetCtxAdmin(ctx, IsAdminForContext(ctx) ? 1 : 0);
    SetCtxBatchInst(ctx, 1);
    SetCtxPrintLog(ctx, 0);
    SetCtxBiDirect(ctx, 0);
    SetCtxNoPermission(ctx, 0);
    SetCtxPresentUIMode(ctx, GetSettingValue(ctx, sid::rdmUIModeChange) ? 1 : 0);
    SetCtxBidiSupport(ctx, IsBidiEnabledPrinter(ctx) ? 1 : 0);
    SetCtxServerClientMode(ctx, IsRemotePrinter(ctx) ? 1 : 0);
    SetCtxUserCodeFIX(ctx, GetSettingValue(ctx, sid::rdmLogCodeUse) ? 1 : 0);
    SetCtxUserCodeGet(ctx, 0);
    SetCtxBNInstalled(ctx, 0);
    SetCtxKVInstalled(ctx, 0);
    SetCtxPropertyType(ctx, 0);
    SetCtxUserCodeDLL(ctx, 0);
}

int RestorePrinterDevmode(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return 0;
    DWORD blockBytes = 0;
    BYTE* block = GetPrinterInfo(ctx->printer, 2, &blockBytes);
    if (!block) return 0;
    const BYTE* stored = StoredDevmodeOf(block, blockBytes);
    int r = 0;
    if (stored) {
        const BYTE* own = ctx->devmode;
        uint16_t size = ReadLe16(stored + dmo::Size), extra = ReadLe16(stored + dmo::DriverExtra),
                 version = ReadLe16(stored + dmo::DriverVersion);
        if (size && extra && version && size == ReadLe16(own + dmo::Size) && extra == ReadLe16(own + dmo::DriverExtra) &&
            version == ReadLe16(own + dmo::DriverVersion) && size + extra == DevmodeTotalSize() &&
            IsDevmodeCurrent(stored)) {
            std::memcpy(ctx->devmode, stored, size_t(DevmodeTotalSize()));
            SetSettingAreaOffsets(ctx->devmode);
            r = 1;
        }
    }
    FreeMemory(block);
    return r;
}

BYTE* BuildDevmode(PrinterContext* ctx, int buildType) {
    if (!ctx) return nullptr;
    auto* block = static_cast<BYTE*>(AllocZeroed(size_t(DevmodeWorkSize())));
    if (!block) return nullptr;
    BYTE* kept = ctx->devmode;
    ctx->devmode = block;
    bool loaded = LoadDevmodeFromPrinter(ctx) != 0;
    // A stored device mode of another major version is not ours to take byte
    // for byte, whatever its header says of the layout.
    if (loaded && IsDevmodeSameLayout(block) && !IsForeignDevmodeVersion(GetDmDevmodeVersion(block)) &&
        buildType != 3) {
        SetSettingAreaOffsets(block);
        // The rendering module takes the work block as the new buffer has it.
        if (!GetContextForms().keepStoredWorkValues) {
            SettingTable* t = ctx->settingTable;
            ModelDefaultWriter writer(ctx);
            const FeatureDefaults defaults(ctx);
            for (int i = kFirstWorkBlockPosition; t && i < t->count; ++i) {
                SettingDescriptor* d = &t->items[i];
                if (SettingAreaOf(d->typeWord) != kAreaWork) continue;
                writer.Write(d, SettingWord(uint32_t(defaults.Of(uint16_t(d->id)))));
            }
            SetDriverVersionText(ctx);
        }
        if (buildType == 1) RefreshPaperAndState(block, ctx, 1);
    } else {
        // A stored device mode that was not taken leaves no trace.
        if (loaded) std::memset(block, 0, size_t(DevmodeTotalSize()));
        InitDefaultSettings(ctx);
        RestorePrinterDevmode(ctx);
    }
    ctx->devmode = kept;
    return block;
}

int MergeDevmode(PrinterContext* ctx, const BYTE* incoming, size_t incomingBytes, uint32_t flags) {
    if (!ctx || !ctx->devmode || !ctx->workArea) return 0;
    t_lastVerdict = kMergeNoDevmode;
    if (!(flags & kMergeRequestBits)) return 1;
    if (incoming && CheckDevmodeSizes(incoming, incomingBytes) != kDevmodeSizesOk) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    BYTE* dm = ctx->devmode;
    ctx->workArea->mergeFlags = flags;
    if (!(flags & kMergeFlagRestore)) SetSettingValue(ctx, sid::wdmCtrlWorkPrompt, (flags & kMergeFlagPrompt) ? 1 : 0);

    // All work happens on a copy of the context's device mode into which the
    // incoming one is taken as far as it is this driver's.
    auto* copy = static_cast<BYTE*>(AllocZeroed(size_t(DevmodeTotalSize())));
    if (!copy) return 0;
    std::memcpy(copy, dm, size_t(DevmodeTotalSize()));
    if (incoming) {
        const int verdict = JudgeIncomingPrivatePart(incoming, copy);
        if (verdict == kMergePrivateUpgraded && !UpgradeCopy(ctx, copy)) {
            FreeMemory(copy);
            return 0;
        }
        if (verdict == kMergePrivateReplaced)
            std::memcpy(copy + ReadLe16(copy + dmo::Size), dm + DevmodePublicSize(), size_t(DevmodePrivateSize()));
        t_lastVerdict = verdict;
    }
    if (GetContextForms().mergeWorkingCopy && GetContextForms().mergeWorkingCopy(ctx, copy)) {
        flags |= kMergeClampScale;
        ctx->workArea->mergeFlags |= kMergeClampScale;
    }

    const NupPair before = CurrentNupPair(ctx);
    TakePrivatePart(ctx, copy, flags);
    MatchChangedNupKind(ctx, before);
    ApplyModelFunctionBits(ctx);
    ApplyImageFormJob(ctx, flags);
    ApplyUIPlugin(ctx, flags);
    ApplyMergeLocks(ctx, copy, flags);
    MergePublicDevmodeFields(dm, copy, ctx);
    LoadOutsideState(ctx, flags);
    PublicFieldsToSettings(dm, copy, ctx);
    FinishMerge(ctx, &flags);
    FreeMemory(copy);
    return 1;
}

}  // namespace core

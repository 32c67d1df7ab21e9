// Building the settings buffer and merging outside device modes (see merge.h).
#include "common/devmode/merge.h"

#include <cstring>
#include <initializer_list>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/printer_data.h"
#include "common/context/registry.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/pending_devmode.h"
#include "common/devmode/public_fields.h"
#include "common/model/loaded.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "platform/win32.h"

namespace core {

namespace {

thread_local int t_lastVerdict = -1;

constexpr uint16_t kPresetNo = 37;
constexpr uint16_t kDriverVersionText = 1293;
constexpr uint16_t kCtrlWorkPrompt = 1040;
constexpr uint16_t kEventMergeDone = 52;
constexpr uint16_t kEventRemoteLocks1 = 60;
constexpr uint16_t kEventRemoteLocks2 = 59;

// Environment bytes that a merge keeps from the context.
constexpr uint16_t kKeptEnvironment[] = {727, 728, 729, 730, 731, 732, 735, 739, 741, 742, 743};

// Settings that the model defaults skip while their administrator lock holds.
bool SkippedByLock(PrinterContext* ctx, uint16_t id) {
    switch (id) {
    case 13: return IsTrayLocked(ctx);
    case 54: return IsMediaLocked(ctx);
    case 91: return IsNupKindLocked(ctx);
    case 58: return IsDuplexLocked(ctx);
    case 689: return IsPrintTypeLocked(ctx);
    case 10442: return IsResolutionLocked(ctx);
    case 15:
    case 697: return IsColorLocked(ctx);
    case 67: return IsHeaderFooterLocked(ctx);
    default: return false;
    }
}

void SetDriverVersionText(PrinterContext* ctx) {
    SettingDescriptor* d = FindContextSetting(ctx, kDriverVersionText);
    if (d) SetSettingText(ctx, d, DefaultText(ctx, kDefDriverVersionText));
}

void SetLanguageIds(PrinterContext* ctx) {
    int lang = GetHelpFileLanguageId(ctx);
    SetSettingValue(ctx, 169, SettingWord(uint32_t(lang)));
    SetSettingValue(ctx, 170, SettingWord(uint32_t(lang)));
}

// Major version of a driver device-mode version (332: 3, 240: 2).
uint32_t MajorOf(uint32_t version) { return version / 100; }

}  // namespace

int LastMergeVerdict() { return t_lastVerdict; }

void ApplyModelDefaults(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode || !ctx->settingTable) return;
    StampPrivateDevmodeHeader(ctx->devmode, ctx);
    SettingTable* t = ctx->settingTable;
    for (int i = 0; i < t->count; ++i) {
        SettingDescriptor* d = &t->items[i];
        uint16_t id = uint16_t(d->id);
        if (id == kPresetNo) {
            // Option numbers 119-134 of the presets stand for the stored numbers 0-15.
            WriteSettingOptionValue(ctx, d, SettingWord(uint32_t(GetFeatureDefault(id, ctx) - 119)));
            continue;
        }
        if (id >= 10004 && id <= 10009) continue;
        if (SkippedByLock(ctx, id)) continue;
        SetSettingFromModel(ctx, id, SettingWord(uint32_t(GetFeatureDefault(id, ctx))));
    }
    SetLanguageIds(ctx);
    WCHAR face[64] = {};
    GetDefaultFontFace(ctx, face);
    for (uint16_t id : {uint16_t(115), uint16_t(525)})
        if (SettingDescriptor* d = FindContextSetting(ctx, id)) SetSettingText(ctx, d, face);
    SetAuthCharsetSettings(ctx, 3);
    ReadDriverId(ctx);
    StoreAnsiCharsetCode(ctx, 686);
}

void InitDefaultSettings(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return;
    ApplyModelDefaults(ctx);
    SetDriverVersionText(ctx);
    CheckPublicFields(ctx->devmode, 1, ctx);
    CompleteDevmodeDefaults(ctx->devmode, ctx);
    InitDevmodeEnvironment(ctx);
    SetLanguageIds(ctx);
}

void InitDevmodeEnvironment(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return;
    BYTE* dm = ctx->devmode;
    SetEnvironmentByte(dm, 727, 1);
    SetEnvironmentByte(dm, 728, IsWindows2000OrLater() ? 2 : 1);
    SetEnvironmentByte(dm, 741, IsTerminalServer(ctx->printer) ? 1 : 0);
    SetEnvironmentByte(dm, 742, IsAdminForContext(ctx) ? 1 : 0);
    SetEnvironmentByte(dm, 729, 1);
    SetEnvironmentByte(dm, 730, 0);
    SetEnvironmentByte(dm, 731, 0);
    SetEnvironmentByte(dm, 732, 0);
    SetEnvironmentByte(dm, 733, GetSettingValue(ctx, 36) ? 1 : 0);
    SetEnvironmentByte(dm, 734, IsBidiEnabledPrinter(ctx) ? 1 : 0);
    SetEnvironmentByte(dm, 735, IsRemotePrinter(ctx) ? 1 : 0);
    SetEnvironmentByte(dm, 736, GetSettingValue(ctx, 10002) ? 1 : 0);
    SetEnvironmentByte(dm, 737, 0);
    SetEnvironmentByte(dm, 738, 0);
    SetEnvironmentByte(dm, 726, 0);
    SetEnvironmentByte(dm, 739, 0);
    SetEnvironmentByte(dm, 740, 0);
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
    if (loaded && IsDevmodeSameLayout(block) && buildType != 3) {
        SetSettingAreaOffsets(block);
        SettingTable* t = ctx->settingTable;
        for (int i = 743; t && i < t->count; ++i) {
            SettingDescriptor* d = &t->items[i];
            if (SettingAreaOf(d->typeWord) != kAreaWork) continue;
            uint16_t id = uint16_t(d->id);
            SetSettingFromModel(ctx, id, SettingWord(uint32_t(GetFeatureDefault(id, ctx))));
        }
        SetDriverVersionText(ctx);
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
    t_lastVerdict = -1;
    if (!(flags & (0x8 | 0x2000000))) return 1;
    if (incoming && CheckDevmodeSizes(incoming, incomingBytes) != kDevmodeSizesOk) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    BYTE* dm = ctx->devmode;
    const size_t pub = size_t(DevmodePublicSize()), priv = size_t(DevmodePrivateSize()),
                 total = size_t(DevmodeTotalSize());

    ctx->workArea->mergeFlags = flags;
    if (!(flags & 0x10000000)) SetSettingValue(ctx, kCtrlWorkPrompt, (flags & 0x4) ? 1 : 0);

    auto* copy = static_cast<BYTE*>(AllocZeroed(total));
    if (!copy) return 0;
    std::memcpy(copy, dm, total);

    if (incoming) {
        CopyDevmodeSameDriver(incoming, copy);
        int verdict;
        if (!IsDevmodeWellFormed(copy)) {
            verdict = 2;
        } else if (IsDevmodeCurrent(copy)) {
            verdict = 0;
        } else if (IsDevmodeCompatible(copy) && ReadLe32(copy + pho::PrivateSize) == priv) {
            // A private part is only taken when it has exactly the bytes given
            // (dmDriverExtra 1016): a header that claims another private size
            // is foreign, else the context would keep that size.
            verdict = CompareDevmodeVersion(copy);
            // Only a newer device mode of the same major version is used as it
            // is; another major version is foreign.
            uint32_t theirs = ReadLe32(copy + pho::DevmodeVersion);
            uint32_t ours = uint32_t(DefaultNumber(GetContextTemplate(), kDefPrivateVersion));
            if (verdict < 0 || verdict > 2 || MajorOf(theirs) != MajorOf(ours)) verdict = 2;
        } else {
            verdict = 2;
        }
        if (verdict == 1) {
            auto* saved = static_cast<BYTE*>(AllocZeroed(total));
            if (!saved) {
                FreeMemory(copy);
                return 0;
            }
            std::memcpy(saved, dm, total);
            std::memcpy(dm, copy, total);
            UpgradeDevmodeVersion(copy, ctx);
            std::memcpy(copy, dm, total);
            std::memcpy(dm, saved, total);
            FreeMemory(saved);
        } else if (verdict == 2) {
            std::memcpy(copy + ReadLe16(copy + dmo::Size), dm + pub, priv);
        }
        t_lastVerdict = verdict;
    }

    // 6-7. The private part of the copy, with the context's own environment.
    uint8_t env[sizeof kKeptEnvironment];
    for (size_t i = 0; i < sizeof kKeptEnvironment / sizeof kKeptEnvironment[0]; ++i)
        env[i] = GetEnvironmentByte(dm, kKeptEnvironment[i]);
    uint8_t lockPrnMethod = dm[pho::LockPrnMethod];
    uint32_t frontFunc = ReadLe32(dm + pho::FrontFunc);
    uint32_t supportFunc2 = ReadLe32(dm + pho::SupportFunc2);

    std::memcpy(dm + pub, copy + ReadLe16(copy + dmo::Size), priv);
    SetSettingAreaOffsets(dm);
    for (size_t i = 0; i < sizeof kKeptEnvironment / sizeof kKeptEnvironment[0]; ++i)
        SetEnvironmentByte(dm, kKeptEnvironment[i], env[i]);
    WriteLe32(dm + pho::FrontFunc, frontFunc);
    if (IsPrintTypeLocked(ctx) && GetSettingValue(ctx, 561) == 0 && !(flags & 0x10000))
        dm[pho::LockPrnMethod] = lockPrnMethod;
    if (flags & 0x400000) {
        uint32_t merged = ReadLe32(dm + pho::SupportFunc2);
        WriteLe32(dm + pho::SupportFunc2, (merged & ~3u) | (supportFunc2 & 3u));
    }

    // 8. Text-bitmap support and the hidden function bit from the model.
    SetSettingValue(ctx, 166, GetFeatureDefault(166, ctx) != 0 ? 1 : 0);
    if (GetFeatureDefault(1506, ctx) != 0) SetSettingValue(ctx, 454, 1);

    // 9. An image-form job prints unscaled on its own paper.
    if ((flags & 0x20000) && GetSettingValue(ctx, 1191)) {
        SetSettingValue(ctx, 55, 0);
        SetSettingValue(ctx, 46, 1024);
        SetSettingValue(ctx, 383, 0);
    }

    // 10. The Orvane user-interface plug-in.
    if (IsFeatureEnabled(8) && (flags & 0x1023000C)) {
        WCHAR path[MAX_PATH] = {};
        if (IsOrvanePluginAssigned(ctx) && GetOrvanePluginPath(ctx, path, MAX_PATH)) {
            SetSettingValue(ctx, 540, 1);
            SetSettingValue(ctx, 79, 1);
            SetSettingValue(ctx, 60, 0);
            SetSettingValue(ctx, 68, 0);
            uint32_t kind = uint32_t(GetSettingValue(ctx, 91));
            if (kind == 10 || kind == 11) {
                SetSettingValue(ctx, 56, 0);
                SetSettingValue(ctx, 91, 1);
                SetSettingValue(ctx, 92, ReadLeS16(dm + dmo::Orientation) == 1 ? 1 : 3);
            }
        } else {
            SetSettingValue(ctx, 540, 0);
        }
    }

    // 11. Administrator locks.
    if ((flags & 0x0C220004) && !IsWindows9x()) {
        ApplyAdminLocks(ctx->printer, ctx);
        if (IsRemotePrinter(ctx)) {
            DispatchModuleEvent(ctx, kEventRemoteLocks1, nullptr);
            DispatchModuleEvent(ctx, kEventRemoteLocks2, nullptr);
        }
    }

    // 12-17. Public fields, companion applications, stored settings, user
    // code, plug-ins, the public fields into settings.
    MergePublicDevmodeFields(dm, copy, ctx);
    SetEnvironmentByte(dm, 738, IsCompanionAppInstalled(2, ctx) ? 1 : 0);
    SetEnvironmentByte(dm, 726, IsCompanionAppInstalled(8, ctx) ? 1 : 0);
    if (!(flags & 0x10000000) && (flags & 0x0C220004)) LoadStoredSettingsOfKind(ctx->printer, ctx, 1, 0);
    LoadUserCodeIfEnabled(ctx);
    if (IsFeatureEnabled(10) && (flags & 0x10220004)) QueryUIControlPlugins(ctx);
    PublicFieldsToSettings(dm, copy, ctx);

    // 18-21. Modules, follow-ups, the paper state.
    DispatchModuleEvent(ctx, kEventMergeDone, &flags);
    SetSettingValue(ctx, 193, 1);
    SetSettingValue(ctx, 1010, 0);
    if (flags & 0x1D220004) ApplyAllSettingTransacts(ctx);
    if (ctx->workArea->mergeFlags & (0x40000000 | 0x4)) {
        SyncDevmodeFromSettings(dm, ctx, 2);
    } else {
        uint32_t paper = uint32_t(uint16_t(ReadLeS16(dm + dmo::PaperSize)));
        if (IsCustomSizeSlotPaper(paper, ctx)) {
            LoadFreeSizeSlots(ctx);
            int n = FreeSizeSlotOfPaperId(paper, ctx);
            LoadFixedFreeSizeSlot(ctx, paper, n);
            SelectSrcFreeSizeSlot(ctx, n);
        }
        ApplyOutputPaperSize(uint32_t(GetSettingValue(ctx, 46)), 46, ctx, dm);
    }
    FreeMemory(copy);
    return 1;
}

}  // namespace core

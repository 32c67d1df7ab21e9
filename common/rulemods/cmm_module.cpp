// The colour-matching rules (cmm_module.h).
#include "common/rulemods/cmm_module.h"

#include <cstring>
#include <initializer_list>

#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/validation.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

// Slot 0 is the general mode and slots 1-3 the text, line and image modes, in that order:
// RememberColorMatchingSelection indexes it by adjust object + 1, and actions 114-121 by action -
// 114 or action - 118.
const uint16_t kColorMatchingSettings[4] = {sid::rdmColorMatchingMode, sid::wdmColorMatchingText,
                                            sid::wdmColorMatchingLine, sid::wdmColorMatchingImage};

namespace {

// The list file's values are read with a limit of 260 characters.
constexpr DWORD kListChars = 260;
// The profile path setting holds 521 characters.
constexpr size_t kProfileChars = 521;

const WCHAR* CountSection(PrinterContext* ctx) { return GetContextLanguageCode(ctx); }

// Yields def unchanged when there is no data ini path or section; a read value is clamped to
// 0..kCmmListLimit, so a stored -3 reads as 0.
int ReadCount(PrinterContext* ctx, const WCHAR* key, int def) {
    const WCHAR* path = ctx ? GetDataIniPath(ctx) : nullptr;
    const WCHAR* section = ctx ? CountSection(ctx) : nullptr;
    if (!path || !section) return def;
    // Outside input: a count beyond the list (or below zero) never drives a
    // walk over entries that cannot exist.
    const int count = int(IniReadInt(section, key, def, path));
    return count < 0 ? 0 : count > kCmmListLimit ? kCmmListLimit : count;
}

// One key written under the settings-file mutex, then the flush call.
BOOL WriteListKey(PrinterContext* ctx, const WCHAR* section, const WCHAR* key, const WCHAR* value) {
    const WCHAR* path = GetDataIniPath(ctx);
    if (!path || !section) return FALSE;
    LockSettingsFiles(ctx);
    BOOL ok = IniWriteString(section, key, value, path);
    // A write with all-null arguments makes the profile API flush its cached copy of the file, so
    // other readers see the key at once.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
    UnlockSettingsFiles(ctx);
    return ok;
}

// Builds "ColorMatching" + n + language code, with no code appended when none is set; callers pass
// a 64-character buffer.
void EntrySection(PrinterContext* ctx, int n, WCHAR* out) {
    const WCHAR* code = GetLanguageCode(ctx);
    wsprintfW(out, TEXT("ColorMatching%d%s"), n, code ? code : TEXT(""));
}

// The control's setting: the one the user interface bound to it, else the
// setting the control stands for in this row.
SettingDescriptor* BoundSetting(PrinterContext* ctx, const ControlDescriptor* control, uint16_t fallback) {
    // The bound setting's id wins over fallback; fallback is used only when the control has no
    // setting.
    if (!control) return nullptr;
    return FindContextSetting(ctx, control->setting ? uint16_t(control->setting->id) : fallback);
}

// ctx is dereferenced without a null check, so callers must pass a context.
SettingDescriptor* SymbolSetting(PrinterContext* ctx, const ControlDescriptor* control) {
    if (!control || !ctx->settingTable) return nullptr;
    return FindSettingBySymbolId(ctx->settingTable, uint16_t(control->symbol));
}

ControlDescriptor* PageControl(PrinterContext* ctx, int16_t pageId, int16_t controlId) {
    if (!ctx || !ctx->pageTable) return nullptr;
    PageDescriptor* page = FindPage(ctx->pageTable, pageId);
    return page ? FindControl(ctx->pageTable, page, controlId) : nullptr;
}

// Entry n's key into the work area's scratch text ("" for a negative n).
WCHAR* ReadEntryKey(PrinterContext* ctx, int n, const WCHAR* key) {
    // The text lives in the work area's one scratch buffer, so the next ReadEntryKey or
    // ControlText call overwrites it; each result must be used before then.
    WCHAR* text = ctx->workArea->defaultSectionKey;
    text[0] = 0;
    if (n < 0) return text;
    WCHAR section[64];
    EntrySection(ctx, n, section);
    IniReadString(section, key, TEXT(""), text, kListChars, GetDataIniPath(ctx));
    return text;
}

// Loads entry n into the settings that pick(control) gives.
template <class Pick>
void LoadEntry(PrinterContext* ctx, int n, Pick pick) {
    // An n at or beyond the count falls back to entry 0, but a negative n stays and loads empty
    // text into both settings. pick decides which setting each control feeds.
    if (!ctx || !ctx->workArea || !GetDataIniPath(ctx)) return;
    if (n >= GetCmmCount(ctx)) n = 0;
    if (ControlDescriptor* name = GetCmmModeControl(ctx)) {
        if (SettingDescriptor* d = pick(name, kSettingCmmName))
            SetSettingText(ctx, d, ReadEntryKey(ctx, n, TEXT("rdmColorMatchingMode")));
    }
    ControlDescriptor* profile = GetCmmProfileControl(ctx);
    if (!profile) return;
    if (SettingDescriptor* d = pick(profile, kSettingCmmProfile))
        SetSettingText(ctx, d, ReadEntryKey(ctx, n, TEXT("wdmColorProfilePath")));
}

// The text of a control's setting; empty when it cannot be read.
void ControlText(PrinterContext* ctx, const ControlDescriptor* control, uint16_t fallback, WCHAR* text) {
    // The text stays empty when the setting is missing, not text, too large for the scratch
    // buffer, or unreadable.
    text[0] = 0;
    SettingDescriptor* d = BoundSetting(ctx, control, fallback);
    if (!d || !IsTextType(SettingTypeOf(d->typeWord))) return;
    // GetSettingText writes up to the setting's size in characters; the
    // scratch text holds 1025.
    if (SettingSizeOf(d->typeWord) > 1024) return;
    if (!GetSettingText(ctx, d, text)) text[0] = 0;
}

// Adjust mode 0 uses the general mode; otherwise object 0 is text, 1 is line and any other value
// is image.
uint16_t AdjustedColorMatchingSetting(PrinterContext* ctx) {
    if (uint32_t(GetSettingValue(ctx, sid::rdmAdjustMode)) == 0) return sid::rdmColorMatchingMode;
    switch (uint32_t(GetSettingValue(ctx, sid::rdmAdjustObject))) {
        case 0: return sid::wdmColorMatchingText;
        case 1: return sid::wdmColorMatchingLine;
        default: return sid::wdmColorMatchingImage;
    }
}

// Returns 0 only without a language list section, otherwise 1, even when the event lacks its
// files. The "*" default tells an absent key from a present 0.
int CopyDataIniCounts(PrinterContext* ctx, const DataIniCopyEvent* e) {
    const WCHAR* section = GetLanguageListSection(ctx);
    if (!section || !section[0]) return 0;
    if (!e || !e->source || !e->destination) return 1;
    WCHAR number[16];
    LockSettingsFiles(ctx);
    for (const WCHAR* key : {TEXT("CmmMax"), TEXT("CmmDefault")}) {
        // A count the driver ini does not give stays unset in the data ini
        // (it reads as its default); a 0 would take the list away.
        WCHAR given[16] = {};
        IniReadString(section, key, TEXT("*"), given, 16, e->source);
        if (lstrcmpW(given, TEXT("*")) == 0) continue;
        wsprintfW(number, TEXT("%d"), int(IniReadInt(section, key, 0, e->source)));
        IniWriteString(section, key, number, e->destination);
    }
    WCHAR present[16] = {};
    IniReadString(section, TEXT("CmmCount"), TEXT(""), present, 16, e->destination);
    // CmmCount is reset to the source's CmmDefault unless keepList is set and the destination
    // already holds a count. For example, a kept "5" stays 5, while a fresh copy with CmmDefault 4
    // writes 4.
    if (!e->keepList || !present[0]) {
        wsprintfW(number, TEXT("%d"), int(IniReadInt(section, TEXT("CmmDefault"), 0, e->source)));
        IniWriteString(section, TEXT("CmmCount"), number, e->destination);
    }
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, e->destination);
    UnlockSettingsFiles(ctx);
    return 1;
}

// Event 16: strings 565-580 are the names of entries 0-15.
int DecorateEntryName(PrinterContext* ctx, DecorateStringEvent* e) {
    // Only the low 16 bits select the entry: string 565 is entry 0 and 580 is entry 15. Loading
    // the entry changes the bound settings as a side effect, and the name is then read back from
    // them.
    const uint32_t id = uint32_t(e->stringId) & 0xFFFF;
    if (id < 565 || id > 580) return 0;
    ControlDescriptor* name = GetCmmModeControl(ctx);
    if (!name) return 1;
    LoadCmmEntryToControls(ctx, int(id) - 565);
    if (!e->text || e->size <= 0) return 1;
    WCHAR* text = ctx->workArea->defaultSectionKey;
    ControlText(ctx, name, kSettingCmmName, text);
    // The name is copied within the size of the buffer that came with the
    // event, cut and terminated when longer.
    lstrcpynW(e->text, text, int(e->size > 0x7FFFFFFF ? 0x7FFFFFFF : e->size));
    return 1;
}

int PictureShade(PrinterContext* ctx, PictureShadeEvent* e) {
    // Toner-save option 0 answers 25, 1 answers 13 and 2 answers 0; any other option leaves the
    // answer as it came. Every handled or skipped case returns 1.
    if (!e || !e->control || e->control->controlId != 3039) return 1;  // ZKT_IDC_DENSITY_BMP_SAMPLE
    uint16_t setting = 0;
    switch (e->picture) {
        case 6990: setting = sid::rdmTonerSaveDensityImage; break;
        case 6982: setting = sid::rdmTonerSaveDensityText; break;
        case 7668: setting = sid::rdmTonerSaveDensityLine; break;
        default: return 1;
    }
    switch (uint32_t(GetSettingOptionValue(ctx, setting))) {
        case 0: e->answer = 25; break;
        case 1: e->answer = 13; break;
        case 2: e->answer = 0; break;
        default: break;
    }
    return 1;
}

}  // namespace

// The defaults 0, 4 and 16 apply when a key is absent, and every result is clamped to
// 0..kCmmListLimit.
int GetCmmCount(PrinterContext* ctx) { return ReadCount(ctx, TEXT("CmmCount"), 0); }
int GetCmmDefault(PrinterContext* ctx) { return ReadCount(ctx, TEXT("CmmDefault"), 4); }
int GetCmmMax(PrinterContext* ctx) { return ReadCount(ctx, TEXT("CmmMax"), 16); }

// The count is written as given, without clamping; ReadCount clamps it when it is read back.
int SetCmmCount(PrinterContext* ctx, int count) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR number[16];
    wsprintfW(number, TEXT("%d"), count);
    return WriteListKey(ctx, CountSection(ctx), TEXT("CmmCount"), number) ? 1 : 0;
}

ControlDescriptor* GetCmmModeControl(PrinterContext* ctx) {
    return PageControl(ctx, kPageCmmAddProfile, kControlCmmName);
}
ControlDescriptor* GetCmmProfileControl(PrinterContext* ctx) {
    return PageControl(ctx, kPageCmmAddProfile, kControlCmmProfile);
}
ControlDescriptor* GetCmmListControl(PrinterContext* ctx) { return PageControl(ctx, kPageUserIcmMode, kControlCmmList); }

// Fills the settings bound to the add-profile controls, whereas SelectCmmEntry fills the settings
// found by each control's symbol id.
void LoadCmmEntryToControls(PrinterContext* ctx, int n) {
    LoadEntry(ctx, n, [&](ControlDescriptor* c, uint16_t fallback) { return BoundSetting(ctx, c, fallback); });
}

void SelectCmmEntry(PrinterContext* ctx, int n) {
    LoadEntry(ctx, n, [&](ControlDescriptor* c, uint16_t) { return SymbolSetting(ctx, c); });
}

int SaveCmmEntry(PrinterContext* ctx, int n) {
    // Only an existing entry 0..count-1 is saved. The name is written first and a failed write
    // stops there, so the profile key keeps its old value.
    if (!ctx || !ctx->workArea || n < 0 || n >= GetCmmCount(ctx)) return 0;
    WCHAR section[64];
    EntrySection(ctx, n, section);
    WCHAR* text = ctx->workArea->defaultSectionKey;
    ControlText(ctx, GetCmmModeControl(ctx), kSettingCmmName, text);
    if (!WriteListKey(ctx, section, TEXT("rdmColorMatchingMode"), text)) return 0;
    ControlText(ctx, GetCmmProfileControl(ctx), kSettingCmmProfile, text);
    return WriteListKey(ctx, section, TEXT("wdmColorProfilePath"), text) ? 1 : 0;
}

int DeleteCmmEntry(PrinterContext* ctx, int n) {
    const int count = GetCmmCount(ctx);
    if (n < 0 || n >= count) return 0;
    // Entries move down through the controls: with count 5, deleting entry 1 copies 2 to 1, 3 to 2
    // and 4 to 3, then writes count 4. The keys of old entry 4 stay in the file beyond the count,
    // and the controls end up holding the last entry.
    for (int i = n; i + 1 < count; ++i) {
        LoadCmmEntryToControls(ctx, i + 1);
        SaveCmmEntry(ctx, i);
    }
    return SetCmmCount(ctx, count - 1);
}

int GetCmmEntryOfSetting(PrinterContext* ctx, uint16_t settingId) {
    // The value is sign-extended from 32 bits before kCmmEntryBase is subtracted. For example,
    // base + 2 gives entry 2 when the count is 3 and -1 when the count is 2.
    const int64_t v = int64_t(int32_t(uint32_t(GetSettingValue(ctx, settingId)))) - kCmmEntryBase;
    return (v >= 0 && v < GetCmmCount(ctx)) ? int(v) : -1;
}

int GetSelectedCmmEntry(PrinterContext* ctx) {
    ControlDescriptor* list = GetCmmListControl(ctx);
    if (!list) return -1;
    const SettingDescriptor* d = BoundSetting(ctx, list, sid::rdmColorMatchingMode);
    return d ? GetCmmEntryOfSetting(ctx, uint16_t(d->id)) : -1;
}

void RememberColorMatchingSelection(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return;
    ContextWorkArea* w = ctx->workArea;
    int slot;
    // With adjust mode off the slot is 0, else adjust object + 1; an object above 2 stores
    // nothing. Object 1, for example, stores the line mode's low byte in slot 2 and sets bit 0x4
    // of the valid mask.
    if (uint32_t(GetSettingValue(ctx, sid::rdmAdjustMode)) == 0) {
        slot = 0;
    } else {
        const uint32_t object = uint32_t(GetSettingValue(ctx, sid::rdmAdjustObject));
        if (object > 2) return;
        slot = int(object) + 1;
    }
    w->cmmRemembered[slot] = BYTE(GetSettingValue(ctx, kColorMatchingSettings[slot]));
    w->cmmRememberedValid |= BYTE(1u << slot);
}

void RecheckMacroColorMatching(PrinterContext* ctx) {
    // Runs only when a user macro is selected.
    if (!ctx || GetUserMacroIndex(ctx) == -1) return;
    uint32_t current[4], fromEntry[4];
    for (int i = 0; i < 4; ++i) current[i] = uint32_t(GetSettingValue(ctx, kColorMatchingSettings[i]));
    // The quality entry's companion is loaded tentatively, only to read what
    // it sets.
    PushSettingsHistory(ctx);
    SettingTable* state = SaveSettingTableState(ctx);
    LoadQualityRsqByIndex(ctx, GetUserMacroIndex(ctx));
    for (int i = 0; i < 4; ++i) fromEntry[i] = uint32_t(GetSettingValue(ctx, kColorMatchingSettings[i]));
    PopSettingsHistory(ctx, 1);
    RestoreSettingTableState(ctx, state);
    const int64_t count = GetCmmCount(ctx);
    for (int i = 0; i < 4; ++i) {
        const int64_t v = int64_t(int32_t(current[i]));
        // Only a value that names an entry at or beyond the current count, such as one left by a
        // deletion, is replaced by the low byte the quality entry gives.
        if (v >= kCmmEntryBase && v - kCmmEntryBase >= count)
            SetSettingValue(ctx, kColorMatchingSettings[i], fromEntry[i] & 0xFF);
    }
}

int JudgeCmmListHook(PrinterContext* ctx, uint16_t settingId) {
    switch (settingId) {
        // Answers 1 for an entry below CmmDefault; with no selection (-1), this also answers 1
        // whenever the default is 0 or more.
        case sid::wdmJudgeHookUcf20: return GetSelectedCmmEntry(ctx) < GetCmmDefault(ctx) ? 1 : 0;
        case sid::wdmJudgeHookUcf21: return GetCmmCount(ctx) >= GetCmmMax(ctx) ? 1 : 0;
        case sid::wdmJudgeHookUcf22: {
            ControlDescriptor* profile = GetCmmProfileControl(ctx);
            if (!profile) return 0;
            SettingDescriptor* d = BoundSetting(ctx, profile, kSettingCmmProfile);
            if (!d || !IsTextType(SettingTypeOf(d->typeWord))) return 0;
            size_t chars = SettingSizeOf(d->typeWord);
            // The buffer holds at least 521 characters plus the terminator, even when the setting
            // declares a smaller size; the answer is 1 only when the profile text can be read.
            if (chars < kProfileChars) chars = kProfileChars;
            auto* text = static_cast<WCHAR*>(AllocZeroed((chars + 1) * sizeof(WCHAR)));
            if (!text) return 0;
            const int ok = GetSettingText(ctx, d, text) ? 1 : 0;
            FreeMemory(text);
            return ok;
        }
        default: return 0;
    }
}

int CmmRulesAction(PrinterContext* ctx, uint16_t action, void*) {
    switch (action) {
        case 111: {
            const int count = GetCmmCount(ctx);
            // The count is raised before the save because SaveCmmEntry accepts only indexes below
            // the count; when the count write fails, nothing is saved.
            if (count < GetCmmMax(ctx) && SetCmmCount(ctx, count + 1)) SaveCmmEntry(ctx, count);
            return 1;
        }
        case 112:
            DeleteCmmEntry(ctx, GetSelectedCmmEntry(ctx));
            RememberColorMatchingSelection(ctx);
            // This event makes RecheckMacroColorMatching repair any mode still pointing past the
            // shortened list.
            DispatchModuleEvent(ctx, kEventColorMatchingChanged, nullptr);
            return 1;
        case 113: SaveCmmEntry(ctx, GetSelectedCmmEntry(ctx)); return 1;
        case 114:
        case 115:
        case 116:
        case 117: SelectCmmEntry(ctx, GetCmmEntryOfSetting(ctx, kColorMatchingSettings[action - 114])); return 1;
        case 118:
        case 119:
        case 120:
        case 121: SaveCmmEntry(ctx, GetCmmEntryOfSetting(ctx, kColorMatchingSettings[action - 118])); return 1;
        case 122: DispatchModuleAction(ctx, 113); return 1;
        case 123: DispatchModuleAction(ctx, 111); return 1;
        case 124: {
            // Action 124 does nothing unless the current adjust mode is an allowed value; it then
            // selects the entry named by the adjusted mode, if any.
            if (!IsValueAllowed(int16_t(sid::rdmAdjustMode), int32_t(uint32_t(GetSettingValue(ctx, sid::rdmAdjustMode)))))
                return 1;
            const int entry = GetCmmEntryOfSetting(ctx, AdjustedColorMatchingSetting(ctx));
            if (entry != -1) SelectCmmEntry(ctx, entry);
            return 1;
        }
        default: return 0;
    }
}

// Returns 1 for a handled event and 0 for an unknown one or a null context; the decorate-string
// event also needs a parameter and a work area.
int CmmRulesEvent(PrinterContext* ctx, uint32_t event, void* param, void*) {
    if (!ctx) return 0;
    switch (event) {
        case kEventDataIniCopied: return CopyDataIniCounts(ctx, static_cast<const DataIniCopyEvent*>(param));
        case kEventDecorateString:
            return (param && ctx->workArea) ? DecorateEntryName(ctx, static_cast<DecorateStringEvent*>(param)) : 0;
        case kEventColorMatchingChanged: RecheckMacroColorMatching(ctx); return 1;
        case kEventPictureShade: return PictureShade(ctx, static_cast<PictureShadeEvent*>(param));
        case kEventScrollReversed: {
            auto* e = static_cast<ScrollReversedEvent*>(param);
            if (e && e->control) {
                const uint16_t id = e->control->controlId;
                // ZKT_IDC_DENSITY_SCROLLBAR_TEXT, _LINE, _PHOTO
                if (id == 3032 || id == 3035 || id == 3038) e->answer = 1;
            }
            return 1;
        }
        default: return 0;
    }
}

}  // namespace core

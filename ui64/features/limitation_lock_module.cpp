// The limitation-locks module (see limitation_lock_module.h).
#include "ui64/features/limitation_lock_module.h"

#include <cstring>

#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/model/loaded.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/limitation_lock_module.h"
#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/devmode_requests.h"
#include "ui64/document_properties.h"
#include "ui64/engine/choice_shared.h"
#include "ui64/engine/control_kinds.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/features/feature_modules.h"
#include "ui64/features/nup_choices.h"
#include "ui64/features/settings_summary.h"
#include "ui64/install/scenario_export.h"

namespace ui {

namespace {

namespace sid = core::sid;
namespace pid = core::pid;

// Size in characters of each buffer that takes one resource-string name: the locked values and the
// preset's name and comment in the dialog, and each N-up kind name in BuildNupLockText.
constexpr int kNameChars = 260;
// The N-up text lists at most this many characters.
constexpr int kNupTextChars = 1024;
// The merge of a reset to the printer's stored settings.
constexpr uint32_t kMergeStoredSettings = 0x408000C;
// Characters of an exported file's name: the index 5th from the end, the
// six-character counter before it.
constexpr int kIndexFromEnd = 5;
// With kIndexFromEnd this sets the shortest pattern RemoveExportedLockMarks accepts: 5 + 6 = 11
// characters, so the counter never starts before the name.
constexpr int kCounterChars = 6;

// Called after every change that can alter the N-up lock (init, the all-kinds box, the default
// button), so the edit follows the current lock bits.
void ShowNupText(PrinterContext* ctx, PageDescriptor* page) {
    WCHAR text[kNupTextChars] = {};
    BuildNupLockText(ctx, text, kNupTextChars);
    SetPageItemText(page, cid::kLimitationEditNup, text);
}

// WM_INITDIALOG of the limitation dialog: the names of the locked values,
// and the selected preset's name and comment.
void InitLimitationDialog(PrinterContext* ctx, PageDescriptor* page) {
    // The option names of the locked color value come from rdmColor when the private-color switch
    // is on, otherwise from dmColor.
    const uint16_t color = core::IsFeatureEnabled(core::kSwitchPrivateColor) ? sid::rdmColor : sid::dmColor;
    // Each row pairs a dialog edit with the work value holding the locked value and the setting
    // whose options name that value.
    const struct {
        uint16_t control, from, as;
    } names[] = {
        {cid::kLimitationEditSourceTray, sid::wdmLock001Info, sid::dmDefaultSource},
        {cid::kLimitationEditMediaType, sid::wdmLock002Info, sid::rdmMediaType},
        {cid::kLimitationEditPrintType, sid::wdmLock006Info, sid::rdmPrnMethod},
        {cid::kLimitationEditColor, sid::wdmLock008Info, color},
    };
    for (const auto& n : names) {
        WCHAR text[kNameChars] = {};
        LockedValueName(ctx, n.from, n.as, text, kNameChars);
        SetPageItemText(page, n.control, text);
    }
    ShowNupText(ctx, page);
    // Only preset slots 0-15 are read; a number of 16 or more leaves name and comment empty.
    const uint32_t slot = uint32_t(core::GetSettingValue(ctx, sid::rdmPresetNo));
    WCHAR name[kNameChars] = {}, comment[kNameChars] = {};
    if (slot < 16) {
        core::ReadPresetEntry(ctx, int(slot), 1, name, kNameChars);
        core::ReadPresetEntry(ctx, int(slot), 2, comment, kNameChars);
    }
    // Both texts are written even when empty, so a slot outside 0-15 clears whatever name and
    // comment the settings held before.
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::wdmPresetName)) core::SetSettingText(ctx, d, name);
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::wdmPresetComment))
        core::SetSettingText(ctx, d, comment);
}

// Reads 0 when the page or its window does not exist yet, so a query before the dialog window is
// created counts as unticked.
int Ticked(PageDescriptor* page, uint16_t id) {
    return page && page->window && IsDlgButtonChecked(page->window, id) == BST_CHECKED ? 1 : 0;
}

// Messages without a control are the page's own (init and OK); control messages are handled only
// for WM_COMMAND.
int LimitationDialogMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                            WPARAM wParam, LPARAM lParam) {
    if (!control) {
        if (msg == WM_INITDIALOG) InitLimitationDialog(ctx, page);
        // ConfirmLimitations answers 1 on Cancel, which keeps the dialog open, and 0 on OK.
        if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) return ConfirmLimitations(ctx, page);
        return 0;
    }
    if (msg != WM_COMMAND) return 0;
    switch (control->controlId) {
        case cid::kLimitationChoiceResolution:
            CommandControl(ctx, page, control, wParam, lParam);
            // The engine's command handling runs first, then the resolution lock bit is set from
            // the box's check state after the click.
            core::SetSettingValue(ctx, sid::rdmLock000InfoBitResolution, Ticked(page, cid::kLimitationChoiceResolution) ? 1 : 0);
            return 1;
        case cid::kLimitationChoiceNupAllEffectively:
            // Returns 0 when the box and rdmLock000InfoBitNupKindAll already agree, leaving the
            // command to the engine.
            return ToggleNupAllLock(ctx, page, control, Ticked(page, cid::kLimitationChoiceNupAllEffectively), wParam, lParam);
        case cid::kLimitationButtonDefault:
            // The engine's command restores the defaults first; the N-up text is rebuilt
            // afterwards because those defaults can change the lock bits it reads.
            CommandControl(ctx, page, control, wParam, lParam);
            ShowNupText(ctx, page);
            RefreshPage(ctx, page, 0);
            return 1;
        default: return 0;
    }
}

// Reset to the printer's stored settings, keeping the bidirectional state.
void ResetToStoredSettings(PrinterContext* ctx) {
    // The two bidirectional values are read before the device mode is reloaded and written back
    // after it, so the reload keeps the current bidirectional state.
    const uint32_t biDirect = core::GetSettingValue(ctx, sid::rdmBiDirect);
    const uint32_t bidiFunc = core::GetSettingValue(ctx, sid::rdmBidiFunc);
    core::LoadDevmodeFromPrinter(ctx);
    core::SetSettingValue(ctx, sid::rdmBiDirect, biDirect);
    core::SetSettingValue(ctx, sid::rdmBidiFunc, bidiFunc);
    // Order matters: the stored settings are loaded over the reloaded device mode, the property
    // type is marked, and only then is the merge run with kMergeStoredSettings.
    core::LoadStoredSettings(ctx->printer, 1, ctx);
    MarkPropertyType(ctx);
    MergeInputDevmode(ctx, nullptr, kMergeStoredSettings);
}

}  // namespace

// ---- texts of the dialog --------------------------------------------------------------------

void LockedValueName(PrinterContext* ctx, uint16_t from, uint16_t as, WCHAR* out, int size) {
    // Any failure leaves out as an empty string: no context, or no setting `as` in the context.
    if (!out || size <= 0) return;
    out[0] = 0;
    core::SettingDescriptor* d = ctx ? core::FindContextSetting(ctx, as) : nullptr;
    if (!d) return;
    // The raw value stored under `from` is mapped to an option value of setting `as`; that option
    // value is the resource-string id of the name.
    const uint32_t option = core::StoredToOptionValue(ctx, d, uint32_t(core::GetSettingValue(ctx, from)));
    core::LoadResourceString(ctx, option, out, size, 0);
}

void BuildNupLockText(PrinterContext* ctx, WCHAR* out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    if (!ctx) return;
    // Without the all-kinds lock the text is the single locked kind's name from wdmLock003Info.
    if (!core::IsNupKindAllLocked(ctx)) {
        LockedValueName(ctx, sid::wdmLock003Info, sid::rdmNUPPOSTKind, out, size);
        return;
    }
    // The options of the Edit tab's N-up kind box that the rules show.
    const core::FeatureNode* feature = nullptr;
    // The Edit tab's kind box gives the rule node whose options are listed; when the box or its
    // node is absent the feature is looked up by rdmNUPPOSTKind.
    if (ControlDescriptor* box = core::FindControl(ctx->pageTable, nullptr, int16_t(cid::kEditChoiceNupKind)))
        feature = static_cast<const core::FeatureNode*>(box->ruleNode);
    if (!feature) feature = core::FindFeature(sid::rdmNUPPOSTKind, ctx);
    int length = 0;
    choice::ForEachOption(ctx, feature, [&](const choice::ChoiceOption& option) {
        if (core::IsOptionHidden(feature, option.value, ctx)) return true;
        WCHAR name[kNameChars] = {};
        core::LoadResourceString(ctx, option.value, name, kNameChars, 0);
        const int n = lstrlenW(name);
        // A CR LF goes before every name but the first. The fit check counts the terminator: with
        // size 1024, length 1000 and a 30-character name, 1000 + 2 + 30 + 1 = 1033 > 1024, so that
        // name is not written and the names before it stay.
        const int separator = length ? 2 : 0;
        if (length + separator + n + 1 > size) return false;
        if (separator) {
            out[length++] = TEXT('\r');
            out[length++] = TEXT('\n');
        }
        // The copy writes no terminator; the next line adds it after each name, so out stays
        // terminated after every step.
        std::memcpy(out + length, name, size_t(n) * sizeof(WCHAR));
        length += n;
        out[length] = 0;
        return true;
    });
}

int ToggleNupAllLock(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, int ticked,
                     WPARAM wParam, LPARAM lParam) {
    if (!ctx) return 0;
    const uint32_t value = core::GetSettingValue(ctx, sid::rdmLock000InfoBitNupKindAll);
    // Comparing the two as booleans: ticked 1 with the bit 1, or ticked 0 with the bit 0, returns
    // 0 and changes nothing.
    if ((ticked != 0) == (value != 0)) return 0;
    if (control) CommandControl(ctx, page, control, wParam, lParam);
    core::SetSettingValue(ctx, sid::rdmLock000InfoBitNupKindAll, value ? 0 : 1);
    ShowNupText(ctx, page);
    if (page) RefreshPage(ctx, page, 0);
    return 1;
}

int ConfirmLimitations(PrinterContext* ctx, PageDescriptor* page) {
    if (!ctx) return 0;
    // Without a page the message box has no owner window.
    const int answer = ShowMessageStyled(ctx, page ? page->window : nullptr, kMsgConfirmLocks, MB_ICONWARNING,
                                         MB_OKCANCEL);
    // Any answer other than IDOK returns 1, so the dialog stays open with no setting changed.
    if (answer != IDOK) return 1;
    // The lock for both resolutions is copied into wdmLock007Info only on OK.
    core::SetSettingValue(ctx, sid::wdmLock007Info, core::GetSettingValue(ctx, sid::rdmLockDstResolutionBoth));
    // lockDataPending is set only when the engine state exists; without it the settings change
    // still stands.
    if (EngineState* state = EngineStateOf(ctx)) state->lockDataPending = 1;
    return 0;
}

// ---- actions --------------------------------------------------------------------------------

void RememberPrintMethod(PrinterContext* ctx) {
    // Methods 2, 5 and 7 are never remembered; rdmLockPrnMethod then keeps its earlier value.
    const uint32_t method = core::GetSettingValue(ctx, sid::rdmPrnMethod);
    if (method == 2 || method == 5 || method == 7) return;
    core::SetSettingValue(ctx, sid::rdmLockPrnMethod, method);
}

// The load's result is returned, but rdmWmID is set to n whether or not the section was found.
int RestoreLockedStamp(PrinterContext* ctx, int n) {
    WCHAR section[64];
    core::FormatLockedStampSection(section, n, ctx);
    const int result = core::LoadStampSection(ctx, section);
    core::SetSettingOptionValue(ctx, sid::rdmWmID, core::SettingWord(n));
    return result;
}

int LimitationModuleAction(PrinterContext* ctx, uint16_t action, void* priv) {
    if (!ctx) return 0;
    // Actions 318 to 322 restore locked stamps 0 to 4, e.g. 320 restores stamp 2; when defaults
    // are not locked the action answers 0 and nothing is read.
    if (action >= kActionRestoreLockedStamp0 && action <= kActionRestoreLockedStamp0 + 4) {
        if (!core::IsDefaultLocked(ctx)) return 0;
        RestoreLockedStamp(ctx, action - kActionRestoreLockedStamp0);
        return 1;
    }
    if (action == kActionResetToStoredSettings) {
        ResetToStoredSettings(ctx);
        return 1;
    }
    if (action == kActionRememberPrintMethod) {
        RememberPrintMethod(ctx);
        return 1;
    }
    // 312, 328 and 10000-11993: the core's row.
    return core::LimitLockAction(ctx, action, priv);
}

// ---- messages -------------------------------------------------------------------------------

int LimitationModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                            WPARAM wParam, LPARAM lParam, void*) {
    // kMsgChoiceWritten is handled before the page check, so the N-up pair is kept in line on
    // every page, not only the limitation dialog.
    if (!ctx || !page) return 0;
    // The N-up kind and its page order, whose kind the lock holds.
    if (msg == kMsgChoiceWritten)
        return NupChoiceWritten(ctx, page, control, wParam, reinterpret_cast<ChoiceWritten*>(lParam));
    if (page->pageId == pid::kDialogLimitation) return LimitationDialogMessage(ctx, page, control, msg, wParam, lParam);
    // The status dialog's list shows the settings summary, built afresh on
    // every paint; the message goes on to the other modules.
    if (page->pageId == pid::kDialogLimitationStatus && control && control->controlId == cid::kLimitationStatusEditList &&
        msg == WM_PAINT)
        BuildSettingsSummary(ctx, page, control);
    // Always 0 here, so even a handled paint goes on to the other modules.
    return 0;
}

// ---- events ---------------------------------------------------------------------------------

int StoreLockedStamps(PrinterContext* ctx) {
    // The settings-file lock is held for the whole loop; the settings are pushed before the first
    // stamp is loaded and popped after the last, because each LoadStampSection overwrites the
    // current settings.
    if (!ctx) return 0;
    core::SettingsFilesLockScope lock(ctx);
    core::PushSettingsHistory(ctx);
    const int count = core::GetStampCount(ctx);
    int result = 1;
    // A failed save sets the result to 0 but the remaining stamps are still saved; with no stamps
    // nothing is written and the result is 1.
    for (int n = 0; n < count; ++n) {
        // The user's own section, even where a locked one exists already.
        WCHAR section[64], locked[64];
        core::FormatStampSection(section, n, ctx);
        core::FormatLockedStampSection(locked, n, ctx);
        core::LoadStampSection(ctx, section);
        core::SetSettingOptionValue(ctx, sid::rdmWmID, core::SettingWord(n));
        if (!core::SaveStampSection(ctx, locked)) result = 0;
    }
    core::PopSettingsHistory(ctx, 1);
    return result;
}

// Writing a null key removes the whole INI section; a failure on one stamp sets the result to 0
// but the others are still removed.
int RemoveLockedStamps(PrinterContext* ctx) {
    if (!ctx) return 0;
    core::SettingsFilesLockScope lock(ctx);
    const int count = core::GetStampCount(ctx);
    const WCHAR* ini = core::GetDataIniPath(ctx);
    int result = 1;
    for (int n = 0; n < count; ++n) {
        WCHAR locked[64];
        core::FormatLockedStampSection(locked, n, ctx);
        if (!WritePrivateProfileStringW(locked, nullptr, nullptr, ini)) result = 0;
    }
    return result;
}

// Index 0-9 gives the digits, 10-35 the letters (10 is A, 35 is Z); any other index also gives Z.
WCHAR ExportIndexChar(int index) {
    static const WCHAR kDigits[] = TEXT("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return index >= 0 && index < 36 ? kDigits[index] : TEXT('Z');
}

// Every path returns 1, including a null context or pattern and a pattern too short or too long.
int RemoveExportedLockMarks(PrinterContext* ctx, const WCHAR* pattern, int quality) {
    if (!ctx || !pattern) return 1;
    WCHAR path[MAX_PATH + 1] = {};
    const int n = lstrlenW(pattern);
    // The zeroed buffer of MAX_PATH + 1 keeps a copied pattern of at most MAX_PATH characters
    // terminated.
    if (n < kIndexFromEnd + kCounterChars || n > MAX_PATH) return 1;
    std::memcpy(path, pattern, size_t(n) * sizeof(WCHAR));
    const WCHAR* language = core::GetContextLanguageSection(ctx);
    if (!language || !language[0]) return 1;
    // For "ABC000001X.rsd" (n = 14) index points at position 9, the X, and the counter is
    // positions 3-8, "000001".
    WCHAR* index = path + n - kIndexFromEnd;
    // For quality files the counter is advanced once, before the loop, so every index shares the
    // advanced counter.
    if (quality) IncrementBase36Name(index - kCounterChars);
    // The last three characters are overwritten with the extension (three characters plus
    // terminator), whatever extension the pattern had.
    lstrcpynW(path + n - 3, quality ? TEXT("rsq") : TEXT("rsd"), 4);
    const int count = quality ? core::GetQualityCount(ctx) : core::GetPresetCount(ctx);
    const int list = quality ? core::kLockListQuality : core::kLockListPresets;
    // The index character runs out after 36 files; the scenario names no more.
    for (int i = 0; i < count && i < 36; ++i) {
        *index = ExportIndexChar(i);
        // Each index character gives one file name whose language section loses the marks of the
        // chosen lock list.
        core::RemoveLockMarks(ctx, path, language, list);
    }
    return 1;
}

// Only the duplex box of the limitation dialog is answered; any other query, or a printer whose
// data has the duplex option, returns 0 and is left to the rules.
int DuplexLockBoxState(PrinterContext* ctx, core::StateQuery* query) {
    if (!ctx || !query || !query->control || !query->page || query->page->pageId != pid::kDialogLimitation ||
        query->control->controlId != cid::kLimitationChoiceDuplex)
        return 0;
    if (core::HasDuplexOption(ctx)) return 0;
    // Bit 0 gives disable state 1 (greyed); bit 1 gives 0, so a lock set earlier can still be
    // cleared; decided marks the query as answered here.
    SetDisableState(query->control, core::GetSettingValue(ctx, sid::rdmLock000InfoBitDuplex) == 0 ? 1 : 0);
    query->decided = 1;
    return 1;
}

int LimitationModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv) {
    switch (event) {
        case core::kEventControlEnableState: return DuplexLockBoxState(ctx, static_cast<core::StateQuery*>(param));
        case core::kEventWriteLocksToFiles:
        case core::kEventWriteResolutionLock: return core::LimitLockEvent(ctx, event, param, priv);
        // Both stamp events answer 1 whatever the store or removal returned.
        case kEventStoreLockedStamps: StoreLockedStamps(ctx); return 1;
        case kEventRemoveLockedStamps: RemoveLockedStamps(ctx); return 1;
        case kEventScenarioPresetLocks:
        case kEventScenarioQualityLocks: {
            // A null event parameter passes a null pattern, which RemoveExportedLockMarks ignores;
            // the quality flag comes from which of the two events arrived.
            const auto* files = static_cast<const ScenarioLockEvent*>(param);
            RemoveExportedLockMarks(ctx, files ? files->mainFile : nullptr, event == kEventScenarioQualityLocks);
            return 1;
        }
        default: return 0;
    }
}

}  // namespace ui

// The print-type rules (print_type_module.h).
#include "common/rulemods/print_type_module.h"

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/devcomm/device_query.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/persist/user_lists.h"
#include "common/rules/capability_queries.h"
#include "common/rulemods/cmm_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

// The copy-guard and stamp controls of the Edit page.
constexpr int16_t kCopyGuardControls[] = {2928, 2929, 2974};
constexpr int16_t kStampControls[] = {2088, 2089, 2090, 2091, 2092, 2406, 2407};

// Only the low 16 bits are kept, read as signed, so a stored 0xFFFF reads as -1.
int16_t Signed16(PrinterContext* ctx, uint16_t id) { return int16_t(uint32_t(GetSettingValue(ctx, id))); }

bool UserQualityPage(const PageDescriptor* page) { return page && (page->flags & kPageFlagUserQuality); }

// Ids not found on the page are skipped; each control that is found gets hide state 1.
void LockControls(PrinterContext* ctx, PageDescriptor* page, const int16_t* ids, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (ControlDescriptor* c = FindControl(ctx->pageTable, page, ids[i]))
            SetHideState(c, 1);
}

void LockEditPageControls(PrinterContext* ctx, ControlRefreshEvent* e) {
    // The check needs the page, the control and a page table, although only the page is used
    // below.
    if (!e || !e->page || !e->control || !ctx->pageTable) return;
    // Only the Edit page is affected; every other page returns unchanged.
    if (e->page->pageId != pid::kEdit) return;
    if (GetSettingValue(ctx, sid::rdmFunc2SelectUICtrlCopyGuard) != 0)
        LockControls(ctx, e->page, kCopyGuardControls, sizeof kCopyGuardControls / sizeof kCopyGuardControls[0]);
    if (GetSettingValue(ctx, sid::rdmFunc2SelectUICtrlWaterMark) != 0)
        LockControls(ctx, e->page, kStampControls, sizeof kStampControls / sizeof kStampControls[0]);
}

// Event 32: the default of the refused setting's feature, as the stored value
// when the setting has a value map and the feature is a list of options.
void RefusedValueDefault(PrinterContext* ctx, ResolutionEvent* e) {
    if (!e || !e->descriptor) return;
    SettingDescriptor* d = e->descriptor;
    const uint16_t id = uint16_t(d->id);
    uint32_t value = uint32_t(GetFeatureDefault(id, ctx));
    const FeatureNode* f = GetFeature(id, ctx);
    // The feature default is converted to the stored value only when the setting has a value map
    // and bit 0 of the feature type is set. Otherwise the default is used as it stands.
    if (d->mapInfo && d->mapInfo->valueMap && f && (f->type & 1)) value = OptionToStoredValue(ctx, d, value);
    // The 32-bit value is sign-extended into the 64-bit answer.
    e->value = int64_t(int32_t(value));
}

}  // namespace

void ClampAdjustPosition(PrinterContext* ctx, uint16_t settingId) {
    const AdjustRangeEntry* table = GetAdjustRangeTable();
    if (!ctx || !table) return;
    const bool metric = IsMetricUnit(ctx) != 0;
    // The table ends at a row whose setting is 0, and every row for settingId is applied in turn.
    // For example, with a metric range of -20 to 20, a value of 25 becomes 20 and -30 becomes -20.
    for (const AdjustRangeEntry* r = table; r->setting != 0; ++r) {
        if (r->setting != settingId) continue;
        const int16_t lo = metric ? r->metricMin : r->inchMin;
        const int16_t hi = metric ? r->metricMax : r->inchMax;
        const int16_t v = Signed16(ctx, settingId);
        if (v < lo) SetSettingValue(ctx, settingId, uint32_t(int32_t(lo)));
        else if (v > hi) SetSettingValue(ctx, settingId, uint32_t(int32_t(hi)));
    }
}

void SetSeparationCycleFromCopies(PrinterContext* ctx) {
    if (!ctx) return;
    const int16_t copies = Signed16(ctx, sid::dmCopies);
    // A copy count of zero or less leaves the cycle unchanged.
    if (copies > 0) SetSettingValue(ctx, sid::rdmSeparationSheetCycle, uint32_t(int32_t(copies)));
}

int JudgeSeparationSheetHook(PrinterContext* ctx, uint16_t settingId) {
    if (!ctx || settingId != sid::wdmJudgeHookUcf90) return 0;
    // Only wdmJudgeHookUcf90 is answered. It gives 1 when copies are fewer than the cycle; for
    // example, 2 copies with a cycle of 3 gives 1.
    return Signed16(ctx, sid::dmCopies) < Signed16(ctx, sid::rdmSeparationSheetCycle) ? 1 : 0;
}

void ClearColorMatchingSelections(PrinterContext* ctx, PageDescriptor* page) {
    if (!ctx || !ctx->workArea || !UserQualityPage(page)) return;
    // Clearing the valid bits means a later cancel on this page restores nothing.
    ctx->workArea->cmmRememberedValid = 0;
}

void RestoreColorMatchingSelections(PrinterContext* ctx, PageDescriptor* page) {
    if (!ctx || !ctx->workArea || !UserQualityPage(page)) return;
    ContextWorkArea* w = ctx->workArea;
    for (int i = 0; i < 4; ++i)
        if (w->cmmRememberedValid & (1u << i)) SetSettingValue(ctx, kColorMatchingSettings[i], w->cmmRemembered[i]);
    DispatchModuleEvent(ctx, kEventColorMatchingChanged, nullptr);
    // The quality is saved only when a user macro index exists; -1 means none.
    const int macro = GetUserMacroIndex(ctx);
    if (macro != -1) SaveQualityByIndex(ctx, macro);
    // The accepted event follows the save, and it is also what clears the remembered bits through
    // ClearColorMatchingSelections.
    DispatchModuleEvent(ctx, kEventSubDialogAccepted, page);
}

int PrintTypeRulesAction(PrinterContext* ctx, uint16_t action, void*) {
    // Actions 329 to 331 clamp one position setting each, 901 copies the copy count into the
    // cycle, and any other action returns 0.
    switch (action) {
        case 329: ClampAdjustPosition(ctx, sid::rdmAjstPosVer); return 1;
        case 330: ClampAdjustPosition(ctx, sid::rdmAjstPosHor); return 1;
        case 331: ClampAdjustPosition(ctx, sid::rdmCutPosAdjst); return 1;
        case 901: SetSeparationCycleFromCopies(ctx); return 1;
        default: return 0;
    }
}

int PrintTypeRulesEvent(PrinterContext* ctx, uint32_t event, void* param, void*) {
    if (!ctx) return 0;
    switch (event) {
        case kEventDeviceConfigForState: {
            auto* e = static_cast<DeviceConfigEvent*>(param);
            // The query runs even without a parameter; its answer is then dropped.
            const int result = QueryDeviceConfigForState(ctx, e ? e->state : nullptr);
            if (e) e->answer = result;
            return 1;
        }
        case kEventBidiFullMode:
            if (param) *static_cast<int64_t*>(param) = 1;
            return 1;
        case kEventListHiddenResolutions:
            if (param) *static_cast<int32_t*>(param) = 0;
            return 1;
        case kEventResolutionRefused: RefusedValueDefault(ctx, static_cast<ResolutionEvent*>(param)); return 1;
        case kEventSubDialogCancelled: RestoreColorMatchingSelections(ctx, static_cast<PageDescriptor*>(param)); return 1;
        case kEventSubDialogAccepted: ClearColorMatchingSelections(ctx, static_cast<PageDescriptor*>(param)); return 1;
        case kEventRegionalPaper:
            if (param) *static_cast<int64_t*>(param) = 1;
            return 1;
        case kEventControlRefreshed: LockEditPageControls(ctx, static_cast<ControlRefreshEvent*>(param)); return 1;
        case kEventListChangedByUser:
            // Marks the control's runFlags with bit 1.
            if (param) static_cast<ControlDescriptor*>(param)->runFlags |= 2;
            return 1;
        // Unhandled events return 0, so other modules can answer them.
        default: return 0;
    }
}

}  // namespace core

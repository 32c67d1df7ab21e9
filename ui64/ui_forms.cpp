// The module's forms of library setting handlers (see ui_forms.h).
#include "ui64/ui_forms.h"

#include "common/devmode/paper_geometry.h"
#include "common/devmode/validation.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/engine/value_change.h"
#include "ui64/features/settings_files_ui.h"

namespace ui {

namespace sid = core::sid;
using core::PrinterContext;

namespace {

// A Transact action on wdmBuiltInFunc is a refresh request: its value names
// the refresh kind; the setting itself is never written.
int BuiltInFunctionAction(PrinterContext* ctx, uint16_t settingId, int32_t value) {
    if (settingId != sid::wdmBuiltInFunc) return 0;
    RefreshByKind(ctx, int16_t(value));
    return 1;
}

}  // namespace

int CheckSettingValueUI(core::SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx,
                        const core::FeatureNode* feature) {
    return core::JudgeSettingValue(d, id, value, ctx, feature);
}

int ApplyUserMacroQuality(PrinterContext* ctx) {
    // The set is read as the user interface reads every settings file: a set
    // whose header does not match changes nothing and is rebuilt from its
    // companion, without a message.
    return core::RestoreUserQualityFile(ctx, 1, UiRestoreSettingsFile, 1);
}

int UiGetPaperMetricSize(PrinterContext* ctx, core::PaperSize* size, uint32_t paperId, int current) {
    return core::MeasureUserPaper(ctx, size, paperId, current, core::kSwapPublicSizeInLandscape);
}

uint16_t RunRuleActions(const core::TransactEntry* first, PrinterContext* ctx) {
    return core::RunTransactList(first, ctx, BuiltInFunctionAction);
}

uint16_t SelectFreeSizeTray(PrinterContext* ctx, uint32_t paperId, int mode) {
    if (!ctx || !ctx->workArea || !core::IsUserPaperId(paperId)) return 0;
    const int slot = core::FreeSizeSlotOfPaperId(paperId, ctx);
    if (slot < 0 || slot >= core::kFreeSizeSlotCount) return 0;
    if (paperId == 256 || paperId == 448) core::LoadFixedFreeSizeSlot(ctx, paperId, slot);
    const uint16_t tray = uint16_t(ctx->workArea->freeSizeSlots[slot].tray);
    if (mode == 0) return tray;
    if (mode != 1) return 0;
    core::SetSettingValue(ctx, sid::dmDefaultSource, tray);
    return 1;
}

}  // namespace ui

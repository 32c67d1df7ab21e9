// The module's forms of library setting handlers (see ui_forms.h).
#include "ui64/ui_forms.h"

#include "common/devmode/validation.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "ui64/engine/value_change.h"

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

int UiGetPaperMetricSize(PrinterContext* ctx, core::PaperSize* size, uint32_t paperId, int current) {
    return core::MeasureUserPaper(ctx, size, paperId, current, core::kSwapPublicSizeInLandscape);
}

uint16_t RunRuleActions(const core::TransactEntry* first, PrinterContext* ctx) {
    return core::RunTransactList(first, ctx, BuiltInFunctionAction);
}

}  // namespace ui

// The N-up kind and page-order pair of the Layout tab (see nup_choices.h).
#include "ui64/features/nup_choices.h"

#include "common/devmode/validation.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace ui {

namespace {

namespace sid = core::sid;
namespace cid = core::cid;

// The N-up kind and its page order are chosen in two controls but kept in
// one kind: the one the control writes leads, the other follows it.
bool NupLeadOf(const ControlDescriptor* control, core::NupLead* lead) {
    const uint16_t id = control && control->setting ? uint16_t(control->setting->id) : 0;
    if (id == sid::rdmNUPPOSTKind) *lead = core::NupLead::kKind;
    else if (id == sid::rdmNUPType || id == sid::wdmNUPType) *lead = core::NupLead::kOrder;
    else return false;
    return true;
}

}  // namespace

int NupChoiceWritten(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM phase,
                     ChoiceWritten* written) {
    core::NupLead lead;
    if (!ctx || !written || !NupLeadOf(control, &lead)) return 0;
    if (phase == 0) {
        written->Note(sid::rdmNUPPOSTKind, core::GetSettingValue(ctx, sid::rdmNUPPOSTKind));
        written->Note(sid::rdmNUPType, core::GetSettingValue(ctx, sid::rdmNUPType));
        return 1;
    }
    core::MatchNupKindAndOrder(ctx, lead);
    if (lead == core::NupLead::kKind) {
        // The box's own rules govern the kind it wrote: a kind it offers
        // disabled (a poster with both sides printed) is refused, whether
        // the list was opened or the kind reached by the arrow keys, as it
        // is when an order takes the kind there.
        if (control->ruleNode) written->governing = control;
        return 1;
    }
    const core::SettingWord kind = core::GetSettingValue(ctx, sid::rdmNUPPOSTKind);
    if (kind == written->NotedValue(sid::rdmNUPPOSTKind, kind)) return 1;
    // The order took the kind along to another kind: the kind box of the
    // page governs it.
    ControlDescriptor* box = core::FindControl(ctx->pageTable, page, int16_t(cid::kEditChoiceNupKind));
    if (box && box->ruleNode && box->setting && box->setting->id == sid::rdmNUPPOSTKind) written->governing = box;
    return 1;
}

}  // namespace ui

// The status module (see status_module.h).
#include "ui64/features/status_module.h"

#include "common/settings/page_table.h"
#include "ui64/features/settings_summary.h"

namespace ui {

int StatusModuleMessage(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                        uint32_t msg, WPARAM, LPARAM, void*) {
    // Only a paint message sent to the status list control of the status dialog page builds the
    // summary; a null page or control, and every other message, pass straight through.
    if (page && control && msg == WM_PAINT && page->pageId == core::pid::kDialogStatus &&
        control->controlId == core::cid::kStatusList)
        BuildSettingsSummary(ctx, page, control);
    return 0;
}

}  // namespace ui

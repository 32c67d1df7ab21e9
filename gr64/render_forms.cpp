// The rendering module's forms of library setting handlers (see render_forms.h).
#include "gr64/render_forms.h"

#include <array>

#include "common/devcomm/device_query.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/free_size_module.h"
#include "common/rulemods/print_type_module.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"

namespace corvel {

namespace sid = core::sid;
using core::PrinterContext;

namespace {

// Row numbers (from 1) of the two rows with the module's own event procedures.
constexpr int kFreeSizeRow = 4;
constexpr int kPrintTypeRow = 10;

// Copies at most kFeatureModuleCount of the core's rows into a value-initialized array. Rows the
// core does not supply stay zeroed, and rows beyond the array are dropped. Every copied row gets
// RenderModuleMessage as its message procedure.
std::array<core::FeatureModuleEntry, core::kFeatureModuleCount> BuildModuleTable() {
    int32_t count = 0;
    const core::FeatureModuleEntry* rows = core::CoreFeatureModuleTable(&count);
    std::array<core::FeatureModuleEntry, core::kFeatureModuleCount> table{};
    for (int i = 0; i < core::kFeatureModuleCount && i < count; ++i) {
        table[size_t(i)] = rows[i];
        table[size_t(i)].messageProc = RenderModuleMessage;
    }
    // Rows count from 1, so row 4 is table[3] and row 10 is table[9]. These two event procedures
    // are set even when the core reported fewer rows.
    table[kFreeSizeRow - 1].eventProc = RenderFreeSizeModuleEvent;
    table[kPrintTypeRow - 1].eventProc = RenderPrintTypeModuleEvent;
    return table;
}

}  // namespace

// The table is built once, on the first call, as a function-local static. COUNT always reports the
// full array size, not the number of rows the core returned.
const core::FeatureModuleEntry* RenderFeatureModuleTable(int32_t* count) {
    static const auto table = BuildModuleTable();
    if (count) *count = core::kFeatureModuleCount;
    return table.data();
}

int RenderModuleMessage(PrinterContext*, core::PageDescriptor*, core::ControlDescriptor*, uint32_t, WPARAM, LPARAM,
                        void*) {
    return 0;
}

// Only kEventControlRules is intercepted and answered 0. Every other event reaches the library's
// procedure with the same ctx, param and priv.
int RenderFreeSizeModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv) {
    if (event == core::kEventControlRules) return 0;
    return core::FreeSizeRulesEvent(ctx, event, param, priv);
}

// The two intercepted events answer 0 without the library seeing them. All other events pass
// through unchanged.
int RenderPrintTypeModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv) {
    if (event == core::kEventDeviceConfigForState || event == core::kEventBidiFullMode) return 0;
    return core::PrintTypeRulesEvent(ctx, event, param, priv);
}

void RenderResetChapterDefTrays(PrinterContext*) {}

// The two slot stores differ only in the name setting handed to StoreFreeSizeSlotFrom:
// wdmFreeSizeName here and wdmSrcFreeSizeName below.
void RenderStoreFreeSizeSlot(PrinterContext* ctx, int slot) {
    core::StoreFreeSizeSlotFrom(ctx, slot, sid::wdmFreeSizeName, 1);
}

void RenderStoreSrcFreeSizeSlot(PrinterContext* ctx, int slot) {
    core::StoreFreeSizeSlotFrom(ctx, slot, sid::wdmSrcFreeSizeName, 1);
}

// RenderRestoreSettingsFile is passed as the restore routine, so the quality file the list names
// is read with this module's restore form.
int RenderApplyQualityListSettings(PrinterContext* ctx) {
    return core::RestoreUserQualityFile(ctx, 1, RenderRestoreSettingsFile, 0);
}

// The flag pair makes the core exchange a custom size's sides whatever KIND is, and copy the
// exchanged sides into the public paper fields too.
void RenderApplyPaperSelection(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode, int kind) {
    core::SelectSourcePaper(paperId, settingId, ctx, devmode, kind,
                            core::kPaperSwapAnyKind | core::kPaperKeepSwapInPublic);
}

// The kind is fixed at 0. The flags copy the job's paper for the output id and exchange a custom
// output size by its own slot's orientation.
void RenderApplyPaperSizeValues(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode) {
    core::SelectOutputPaper(paperId, settingId, ctx, devmode, 0,
                            core::kOutputCopiesJobPaper | core::kOutputSwapBySlotOrientation);
}

int RenderGetPaperMetricSize(PrinterContext* ctx, core::PaperSize* size, uint32_t paperId, int current) {
    return core::MeasureUserPaper(ctx, size, paperId, current, core::kSwapStoredSizeByOrientation);
}

int RenderGetCustomPaperSize(PrinterContext* ctx, core::PaperSize* size, uint32_t paperId) {
    return core::MeasureCustomPaper(ctx, size, paperId, 1);
}

int RenderRestoreSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx) {
    return core::RestoreSettingsFileWith(printer, path, flags, ctx, core::kRestoreKeepsAdjustMode);
}

// The load's answer is returned unchanged.
int RestorePrinterSettings(PrinterContext* ctx, const WCHAR* key) { return core::LoadQualityFile(ctx, key, 0); }

}  // namespace corvel

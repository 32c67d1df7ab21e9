// The module's forms of library setting handlers. Where the core (and the
// user interface) would call the library operation, the module calls its
// form: the forms are given to the core as context forms at process attach
// (InstallUiForms, ui64/ui_context.cpp). Each behaves as the library
// operation except where its comment says otherwise.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/rules/paper_queries.h"
#include "common/settings/setting_table.h"

namespace core {
struct FeatureNode;
struct TransactEntry;
}  // namespace core

namespace ui {

// The value check of a setting against its feature (0 refused, 1 allowed, 4
// option hidden, 5 option disabled). The library takes rdmUserPrintMacro 160
// and rdmColorMode 255 whatever the model says; the user interface judges
// them like every other value.
int CheckSettingValueUI(core::SettingDescriptor* d, uint16_t id, int32_t value, core::PrinterContext* ctx,
                        const core::FeatureNode* feature);

// With rdmUseUserMacro 1 and rdmUserPrintMacro naming a stored quality set
// (32-39 for entries 0-7, and 160 for entry 128), restores the settings file
// that "QualityList%d" of the printer's section of the data ini names (an
// empty entry restores nothing) with the user interface's reader
// (UiRestoreSettingsFile), then its name while the merge flags carry
// 0x80000. 1 when an entry named a file.
int ApplyUserMacroQuality(core::PrinterContext* ctx);

// The size in 0.1 mm of a custom paper: current 0 the paper id's own slot,
// current 1 the job's paper. In landscape the job's paper is exchanged also
// when its size comes from the public dmPaperWidth/dmPaperLength (the library
// exchanges only the slot sizes). Always 1.
int UiGetPaperMetricSize(core::PrinterContext* ctx, core::PaperSize* size, uint32_t paperId, int current);

// Runs a Transact chain: the page id of the first page action met, else 0.
// An action on wdmBuiltInFunc (1048) writes nothing: its value (low 16 bits)
// is a refresh request (RefreshByKind).
uint16_t RunRuleActions(const core::TransactEntry* first, core::PrinterContext* ctx);

// The tray of a custom paper's slot. 0 for a paper id that is not a custom
// one (256, 384-393, 448). Mode 0 answers the slot's tray; mode 1 makes it
// dmDefaultSource and answers 1; any other mode answers 0.
uint16_t SelectFreeSizeTray(core::PrinterContext* ctx, uint32_t paperId, int mode);

}  // namespace ui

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

// The size in 0.1 mm of a custom paper: current 0 the paper id's own slot,
// current 1 the job's paper. In landscape the job's paper is exchanged also
// when its size comes from the public dmPaperWidth/dmPaperLength (the library
// exchanges only the slot sizes). Always 1.
int UiGetPaperMetricSize(core::PrinterContext* ctx, core::PaperSize* size, uint32_t paperId, int current);

// Runs a Transact chain: the page id of the first page action met, else 0.
// An action on wdmBuiltInFunc (1048) writes nothing: its value (low 16 bits)
// is a refresh request (RefreshByKind). The engine reaches it as every
// caller does, through the library operation (core::RunTransacts).
uint16_t RunRuleActions(const core::TransactEntry* first, core::PrinterContext* ctx);

}  // namespace ui

// The module's static page table, kept in the core (common/settings/
// page_table.h) and named here as the engine names it.
#pragma once

#include "common/settings/page_table.h"

namespace ui {

using core::kModulePageTable;

using core::kKindButton;
using core::kKindCheck;
using core::kKindCheckList;
using core::kKindCombo;
using core::kKindEdit;
using core::kKindLabel;
using core::kKindList;
using core::kKindNumber;
using core::kKindOwnerCombo;
using core::kKindOwnerList;
using core::kKindOwnerScroll;
using core::kKindPicture;
using core::kKindPresetList;
using core::kKindRadio;
using core::kKindScroll;
using core::kKindScrollSpinner;
using core::kKindSpinner;
using core::kKindTree;
using core::kKindValueLabel;

}  // namespace ui

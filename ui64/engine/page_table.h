// The module's static page table, kept in the core (common/settings/
// page_table.h), with its kinds, control-row flags, page ids (pid::) and
// control ids (cid::) named in the engine's namespace.
#pragma once

#include "common/settings/page_table.h"

namespace ui {

using core::kModulePageTable;

using core::kPageDeviceSheet;
using core::kPageDocumentSheet;
using core::kPageFileDialogs;
using core::kPageNestedSheet;
using core::kPagePresetSheet;

namespace pid = core::pid;
namespace cid = core::cid;

using core::IsListKind;
using core::kKindButton;
using core::kKindCheck;
using core::kKindCheckList;
using core::kKindCombo;
using core::kKindComboLabel;
using core::kKindEdit;
using core::kKindLabel;
using core::kKindListView;
using core::kKindList;
using core::kKindNumber;
using core::kKindOwnerCombo;
using core::kKindOwnerList;
using core::kKindOwnerScroll;
using core::kKindPassword;
using core::kKindPicture;
using core::kKindPictureRefresh;
using core::kKindPresetList;
using core::kKindRadio;
using core::kKindScroll;
using core::kKindScrollSpinner;
using core::kKindSpinner;
using core::kKindTab;
using core::kKindTextButton;
using core::kKindTrackbar;
using core::kKindTree;
using core::kKindValueLabel;

using core::kCtlFlagKeepSpaces;
using core::kCtlFlagLength;
using core::kCtlFlagNeverRefill;
using core::kCtlFlagNoArrowSteps;
using core::kCtlFlagNoContextHelp;
using core::kCtlFlagPictureItems;
using core::kCtlFlagReinitMask;
using core::kCtlFlagReinitOnLayout;
using core::kCtlFlagReinitOnPaper1;
using core::kCtlFlagReinitOnPaper2;
using core::kCtlFlagReinitOnPaper3;
using core::kCtlFlagSendsRegister;
using core::kCtlFlagTextLimit260;
using core::kSecondFlagUseSecondLockMessage;

}  // namespace ui

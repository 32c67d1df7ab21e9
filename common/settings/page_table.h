// The static page table: every property page and dialog of the printing
// preferences, with the controls the user-interface engine binds on each.
// The rows carry the model symbol of each control; a context binds the
// control's setting and rule node through that symbol when its user
// interface starts. The table lives in the core because the model compiler
// resolves the page and control names of the rules through it, and a
// compiled model (with its cache file) must come out the same whichever
// module compiles it. The table and the pages' dialog templates are written
// together by tools/pages/layout.py (docs/page-table.md).
#pragma once

#include <cstdint>

#include "common/settings/setting_table.h"

namespace core {

// Page flag bits (document sheet and device sheet: the sheets a page is
// added to; other pages are dialogs).
inline constexpr std::uint16_t kPageDocumentSheet = 0x1;
inline constexpr std::uint16_t kPageDeviceSheet = 0x2;

// The control kinds the rows use (numbers of the control-kind table).
inline constexpr std::uint16_t kKindLabel = 1;
inline constexpr std::uint16_t kKindPicture = 2;
inline constexpr std::uint16_t kKindValueLabel = 4;
inline constexpr std::uint16_t kKindButton = 21;
inline constexpr std::uint16_t kKindCheck = 22;
inline constexpr std::uint16_t kKindSpinner = 23;
inline constexpr std::uint16_t kKindRadio = 41;
inline constexpr std::uint16_t kKindList = 42;
inline constexpr std::uint16_t kKindCombo = 43;
inline constexpr std::uint16_t kKindOwnerList = 47;
inline constexpr std::uint16_t kKindOwnerCombo = 48;
inline constexpr std::uint16_t kKindCheckList = 49;
inline constexpr std::uint16_t kKindPresetList = 50;
inline constexpr std::uint16_t kKindEdit = 61;
inline constexpr std::uint16_t kKindNumber = 63;
inline constexpr std::uint16_t kKindScrollSpinner = 81;
inline constexpr std::uint16_t kKindScroll = 82;
inline constexpr std::uint16_t kKindOwnerScroll = 84;
inline constexpr std::uint16_t kKindTree = 105;

// The table itself; contexts of the user-interface module copy it
// (ContextForms::pageTable), the model compiler reads it, nothing writes it.
extern const PageTable kModulePageTable;

}  // namespace core

// The quality and colour module of the user interface (row 3 of the module's
// feature-module table): the quality tab with its user quality sets, the
// colour adjustments made for all objects or for text, line art and images
// separately, the colour-matching list, and the density dialog. The row's
// event procedure is the core's colour-matching rules event; the list
// operations of actions 111-124 are the core's (CmmRulesAction), which this
// module's action procedure hands them to.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"
#include "platform/win32.h"

namespace ui {

// The adjustment a control shows: the common setting (all objects at once)
// or the one of text, line art or images.
enum class AdjustColumn { kCommon = 0, kText = 1, kLine = 2, kImage = 3 };

// One row of the colour-adjustment binding table: a control of a page and
// its four settings.
struct AdjustBinding {
    uint16_t page;
    uint16_t control;
    uint16_t settings[4];  // common, text, line, image
};
// The table's rows (the sample picture's row holds no settings).
const AdjustBinding* AdjustBindings(size_t* count);

// Binds every control of the table found on its page to the column's
// setting (marked changed) and gives the sample picture the column's six
// colour-balance settings.
void BindAdjustControls(core::PrinterContext* ctx, AdjustColumn column);

// The module's actions (codes of the model's rules).
inline constexpr uint16_t kActionClearQualityModeList = 100; // empties the user quality mode list
inline constexpr uint16_t kActionBindTextAdjust = 101;       // binds the adjust controls to the text column
inline constexpr uint16_t kActionBindLineAdjust = 102;       // to the line column
inline constexpr uint16_t kActionBindImageAdjust = 103;      // to the image column
inline constexpr uint16_t kActionResetTextAdjust = 104;      // binds and clears the text column
inline constexpr uint16_t kActionResetLineAdjust = 105;      // the line column
inline constexpr uint16_t kActionResetImageAdjust = 106;     // the image column
inline constexpr uint16_t kActionBindCommonAdjust = 107;     // binds the common column
inline constexpr uint16_t kActionResetCommonAdjust = 108;    // binds and clears the common column
inline constexpr uint16_t kActionResetObjectAdjust = 109;    // binds and clears the column of rdmAdjustObject
inline constexpr uint16_t kActionBindIntent = 110;           // binds the rendering intent
inline constexpr uint16_t kActionAddCmmEntry = 111;          // adds a colour-matching entry
inline constexpr uint16_t kActionDeleteCmmEntry = 112;       // deletes the selected entry
inline constexpr uint16_t kActionSaveCmmEntry = 122;         // saves the selected entry
inline constexpr uint16_t kActionAddAndSelectCmmEntry = 123; // adds an entry and selects it
inline constexpr uint16_t kActionClearDensityList = 308;     // empties the density type list
inline constexpr uint16_t kActionSelectUserSet = 310;        // selects the user set of rdmUserPrintMacro
inline constexpr uint16_t kActionLoadQualityName = 311;      // loads the user set's name
inline constexpr uint16_t kActionStoreUserSet = 325;         // stores the settings into the selected user set
// Performs the actions above; the other codes (111-124 among them) go to the
// core's colour-matching rules. 1 for these codes, 0 for every other.
int QualityModuleAction(core::PrinterContext* ctx, uint16_t code, void* priv);

int QualityModuleMessage(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                         uint32_t msg, WPARAM wParam, LPARAM lParam, void* priv);

// Writes 200 + n into the colour-matching list's setting, or its first row's
// value when n is negative or not below "CmmCount"; 0 without the list.
int SelectCmmModeValue(core::PrinterContext* ctx, int n);

// The user quality sets: option value of set n in the user-set list, the
// save dialog's slot value, and the stored rdmUserPrintMacro.
inline constexpr uint32_t kUserSetOptionBase = 135;
inline constexpr uint32_t kUserSetSlotBase = 6137;
inline constexpr uint32_t kUserSetStoredBase = 32;
inline constexpr int kUserSets = 8;

// The quality set a row of the page's set list stands for (the row's item
// data, 135 + n): n when the printer's list stores set n, -1 for a row
// without a stored set (or LB_ERR).
int StoredUserSetOfItem(core::PrinterContext* ctx, LRESULT itemData);

// Saves the settings in force as a quality set through the save dialog,
// started from SET, the stored set of the page's chosen row: the set is
// loaded, the dialog (RUNDIALOG, which sets dialogAccepted on its OK) opens
// with its slot list on that same set, and once accepted the set its slot
// list names is saved and chosen on the page. The slot list's choice is the
// dialog's alone: the settings keep the slot they had, so an untouched OK
// saves the set where it came from and leaves every setting as it was. A
// save that fails chooses nothing; a SET the list does not store opens no
// dialog. Answers the set saved, or -1.
int SaveUserSetThroughDialog(core::PrinterContext* ctx, int set, void (*runDialog)(void*), void* dialogData);

}  // namespace ui

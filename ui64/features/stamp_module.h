// The stamps module of the user interface (row 2 of the module's
// feature-module table): the stamp list of the Layout tab with its edit,
// new, delete and defaults buttons, the character-stamp, image-stamp and
// overlay dialogs, the font lists of the margin and copy-protect dialogs,
// and the margin dialog's compact layout. The row's action procedure is the
// core's StampRulesAction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/settings/setting_table.h"
#include "platform/win32.h"

namespace ui {

// The stamp list keeps its first entries; no entry is added beyond the most.
inline constexpr int kFixedStamps = 5;
inline constexpr int kMostStamps = 32;

// Change-word requests to a stamp dialog, consumed at its WM_INITDIALOG: a
// new stamp (with the id of the dialog's defaults button) and an edited one
// (with the string id of the dialog's title).
inline constexpr uint32_t kRequestNewStamp = 0x20000000u;
inline constexpr uint32_t kRequestEditStamp = 0x2000000u;

int StampModuleMessage(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                       uint32_t msg, WPARAM wParam, LPARAM lParam, void* priv);
// The margin dialog's controls (and the perfect-binding dialog's numeric
// edits, which the print-type module hands over): a numeric edit's kill-focus
// or change runs its command and refreshes the page; the defaults button puts
// the default face into the header and footer font list; that list is filled
// at its initialisation and takes the chosen face. 1 when handled.
int MarginDialogControlMessage(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                               uint32_t msg, WPARAM wParam, LPARAM lParam);
// Event 3: the delete button is disabled while the selected stamp is one of
// the fixed ones (or none), the three new-stamp buttons while the list holds
// the most stamps; 1 for these four buttons (decided only when disabled), 0
// for other controls. Event 7: the watermark preview, then the stamp
// preview; 1. Other events 0.
int StampModuleEvent(core::PrinterContext* ctx, uint32_t event, void* param, void* priv);

// The rule state the event gives the delete button (selected row, -1 for
// none) and a new-stamp button (row count): 1 disabled, 0 left to its rule.
int StampDeleteDisabled(int selectedRow);
int StampNewDisabled(int rowCount);

// The dialog of a stamp kind (1 character, 2 image, 3 overlay): its page,
// its defaults button, its title string and its name control; 0 for any
// other kind.
uint16_t StampDialogOfKind(int kind);
uint16_t StampDefaultsButtonOfKind(int kind);
uint16_t StampTitleOfKind(int kind);
uint16_t StampNameControlOfKind(int kind);

// The display name of stamp n as the list shows it: the name of its kind's
// dialog, or "read error" for an unknown kind. The current settings are
// those of stamp n afterwards.
std::u16string LoadStampDisplayName(core::PrinterContext* ctx, int n);

// The face a font list shows for the face-name setting: the setting's face
// when a row has it, else the default face, else row 0's; the setting holds
// the face afterwards. The chosen row, -1 for an empty list.
int ChooseFontFace(core::PrinterContext* ctx, const std::vector<std::u16string>& rows, uint16_t faceSetting);
// The face the defaults buttons of the character-stamp (2330), margin (2357)
// and copy-protect (2973) dialogs put back: the default face, except that
// locked defaults keep the margin and copy-protect faces and a locked
// header and footer keeps the margin face.
std::u16string DefaultsFontFace(core::PrinterContext* ctx, uint16_t defaultsButton);

// Fills a font list (a combo box) with the screen's TrueType faces and
// selects the face of the setting as ChooseFontFace does; the row count.
int FillFontList(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* list,
                 uint16_t faceSetting);
// The selected row becomes the list's value and its text the face.
void TakeFontChoice(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* list,
                    uint16_t faceSetting);
// The defaults button's command, then the defaults face into the list and
// the setting.
void ResetFontChoice(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* button,
                     WPARAM wParam, LPARAM lParam, uint16_t faceSetting, uint16_t listId);

// Both corners of a screen rectangle in the window's client coordinates; 1.
int ScreenRectToClient(HWND window, RECT* rect);

}  // namespace ui

// The handlers of the choice and label control kinds: labels, pictures,
// buttons, check boxes, radio buttons, list boxes, combo boxes, the
// owner-drawn lists and combo, the preset list, the tab control and the tree
// view; the typed extra records they read and their two lookup tables.
//
// A handler reaches its setting only through the control's bound setting and
// the model through the control's rule node. An option is shown when its
// feature has no Item list or the rules do not hide it; lists and combos keep
// each option value as the item data of its item.
#pragma once

#include <cstdint>

#include "ui64/engine/engine.h"

namespace ui {

// ---- typed extra records (first unsigned 16-bit word = tag) ----------------

// Tag 4: a choice that the rules disable may be refused.
struct ChoiceRefusalExtra {
    static constexpr uint16_t kTag = 4;
    uint16_t tag;
    uint16_t zero;
    uint32_t refuse;     // nonzero: a disabled option may not be chosen
    uint32_t pictureId;  // drawn beside a disabled item (0: none)
};

// One control that a repeat button steps (24 bytes).
struct RepeatStepEntry {
    uint16_t targetId;
    uint8_t zero1[14];
    int16_t step;
    uint8_t zero2[6];
};
static_assert(sizeof(RepeatStepEntry) == 24);

// Tag 5: the controls of the same page that a kind-21 button steps.
struct RepeatStepExtra {
    static constexpr uint16_t kTag = 5;
    uint16_t tag;
    uint16_t count;
    uint32_t zero;
    const RepeatStepEntry* entries;
};

// One tab of a tab control (16 bytes): its caption and the ids of its controls.
struct TabEntry {
    uint16_t captionId;
    int16_t controlCount;
    uint32_t zero;
    const uint16_t* controlIds;
};
static_assert(sizeof(TabEntry) == 16);

// Tag 6: the tabs of a kind-104 tab control.
struct TabSetExtra {
    static constexpr uint16_t kTag = 6;
    uint16_t tag;
    int16_t tabCount;
    uint32_t zero;
    const TabEntry* tabs;
};

// Tag 9: a two-part caption of an owner-drawn button.
struct ButtonCaptionExtra {
    static constexpr uint16_t kTag = 9;
    uint16_t tag;
    uint16_t firstCaptionId;
    uint16_t secondCaptionId;
    uint16_t zero;
    uint32_t underline;  // nonzero: a line under the first caption
};

// The control's typed extra record when its tag is Record::kTag, else null.
template <class Record>
const Record* GetControlExtra(const ControlDescriptor* control) {
    if (!control || !control->extraData) return nullptr;
    const auto* record = static_cast<const Record*>(control->extraData);
    return record->tag == Record::kTag ? record : nullptr;
}

// ---- lookup tables -----------------------------------------------------------

// Picture of an item value of an owner-drawn combo (10-byte rows, ended by a
// row whose item value is 0).
struct ItemPictureRow {
    uint16_t controlId;
    uint16_t itemValue;
    uint16_t pictureId;
    uint16_t disabledPictureId;  // while the control is rule-disabled; 0: the same
    uint16_t hintId;
};
static_assert(sizeof(ItemPictureRow) == 10);
extern const ItemPictureRow kItemPictureRows[];

// Caption string of a button (4-byte rows, ended by control id 0).
struct ButtonCaptionRow {
    uint16_t controlId;
    uint16_t captionId;  // kNoButtonCaption: the button shows no caption
};
static_assert(sizeof(ButtonCaptionRow) == 4);
inline constexpr uint16_t kNoButtonCaption = 0xFFFF;
extern const ButtonCaptionRow kButtonCaptionRows[];

// Picture for (control, item value), the rule-disabled one while the
// control's disable state is set; 0 when the table has no row.
uint16_t GetItemPictureId(const ControlDescriptor* control, uint16_t itemValue);
// Hint string of (control, item value); 0 when none.
uint16_t GetItemHintId(const ControlDescriptor* control, uint16_t itemValue);
// The preset shown on a line of the preset list into out (kTextChars): the
// line's text is the preset's key; field 1 reads its Name, 2 its Comment.
void ReadPresetListString(PrinterContext* ctx, HWND list, int line, int field, WCHAR* out);
// buttonCaptionId := the control's caption id from the table, 0 when absent.
void LoadButtonCaptionId(PrinterContext* ctx, const ControlDescriptor* control);
void ClearButtonCaptionId(PrinterContext* ctx);

// ---- text of the label kinds -------------------------------------------------

// out := format with its first integer conversion (%d, %i, %u, %x, %X, %o,
// %c with flags, width, precision and length letters) filled with value and
// "%%" written as "%". Every other conversion, and any conversion after the
// first, is copied as it stands, so no text read from outside is ever used
// as a printf format. out is always terminated within size characters.
void FormatOneValue(WCHAR* out, int size, const WCHAR* format, uint32_t value);
// The label of an option: its undecorated resource string formatted with
// value, then decorated (a user-typed name joins only after formatting).
void FormatOptionLabel(PrinterContext* ctx, uint16_t stringId, uint32_t value, WCHAR* out, int size);

// ---- handlers ------------------------------------------------------------------

// Labels (kinds 1, 4, 5, 6, 21, 24, 44-46, 64, 65, 83, 101, 102 Refresh).
void CtlDefaultRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);

// Pictures (kinds 2 and 3).
void CtlPictureInvalidate(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void CtlPictureRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlPictureAdvance(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                          WPARAM wParam, LPARAM lParam);

// Check box (kind 22).
LRESULT CtlCheckClick(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                      WPARAM wParam, LPARAM lParam);
void CtlCheckRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlCheckCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                        LPARAM lParam);

// Radio button (kind 41): the button's control id is its value.
LRESULT CtlRadioClick(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                      WPARAM wParam, LPARAM lParam);
void CtlRadioRefresh(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlRadioCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                        LPARAM lParam);

// List box (kind 42); the list command also serves kinds 47 and 49.
LRESULT CtlListInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void CtlListSelect(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlListCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                       LPARAM lParam);

// Combo boxes (kinds 43 and 48).
LRESULT CtlComboFill(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void ComboSelectHandler(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
void CtlComboSelectOwner(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlComboCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                        LPARAM lParam);
LRESULT CtlComboDrawItem(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                         WPARAM wParam, LPARAM lParam);

// Owner-drawn lists (kind 47) and the check list (kind 49).
LRESULT CtlOwnerListInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
// The refresh of a picture list that the model fills: its setting's item
// selected, as the init selects it.
void CtlOwnerListSelect(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlOwnerListDraw(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                         WPARAM wParam, LPARAM lParam);
LRESULT CtlCheckListMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                            WPARAM wParam, LPARAM lParam);

// Preset list (kind 50).
LRESULT CtlPresetListInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlPresetListCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                             LPARAM lParam);
LRESULT CtlPresetListDraw(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                          WPARAM wParam, LPARAM lParam);

// Buttons (kinds 21 and 24).
LRESULT CtlButtonInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlButtonInitText(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlButtonCommand(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, WPARAM wParam,
                         LPARAM lParam);
LRESULT CtlButtonDraw(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                      WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK CtlButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CtlRepeatButtonStep(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);

// Tab control (kind 104).
LRESULT CtlTabInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlTabMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                      WPARAM wParam, LPARAM lParam);
// Hides the controls of every other tab, then shows those of tab n.
LRESULT CtlTabShowPage(PageDescriptor* page, ControlDescriptor* control, int n);

// Tree view (kind 105): every page of the context and its controls' values.
LRESULT CtlTreeInit(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
LRESULT CtlTreeMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                       WPARAM wParam, LPARAM lParam);
// The line of a control row in the tree: "<symbol name>：<value>", or "none"
// when the symbol has no entry in the symbol table. out holds size characters.
void FormatTreeControlLine(PrinterContext* ctx, const ControlDescriptor* control, WCHAR* out, int size);

}  // namespace ui

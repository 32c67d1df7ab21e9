// Helpers shared by the choice kinds' sources: the option walk of a rule
// node, value comparison, item text, the refusal of a disabled choice, and
// the pictures and faces of the engine's drawing helpers.
#pragma once

#include <cstdint>

#include "common/model/model_records.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/values.h"
#include "ui64/engine/choice_kinds.h"
#include "ui64/engine/control_state.h"

namespace ui::choice {

using core::FeatureNode;
using core::OptionEntry;
using core::SettingWord;

// One option of a control's rule node.
struct ChoiceOption {
    const OptionEntry* node;
    uint16_t value;
    bool shown;
};

// Calls visit(option) for every option of the feature in list order until the
// first option whose value is 0; visit answers false to stop early.
template <class Visit>
void ForEachOption(PrinterContext* ctx, const FeatureNode* feature, Visit visit);

// Shown: no Item list or not hidden by the rules. Disabled: the rules say so.
bool IsOptionShown(PrinterContext* ctx, const FeatureNode* feature, uint16_t value, bool hasItems);
bool IsChoiceDisabled(PrinterContext* ctx, const FeatureNode* feature, uint16_t value);

// Item data against the bound setting's value: only the low 16 bits take
// part for 16-bit setting types (2 signed, 5 unsigned).
bool SameValue(const ControlDescriptor* control, SettingWord value, LRESULT itemData);

// The option's text (its value as a string id, decorated) into out.
void LoadOptionText(PrinterContext* ctx, uint16_t value, WCHAR* out, int size);

// The refusal of a disabled choice: the control's linked message in an
// "Information" box. True when the choice was refused.
bool RefuseDisabledChoice(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint16_t chosen);

// ---- pictures and faces of the drawing helpers -----------------------------------
// The icon of pictureId in the control's window.
void DrawOptionIcon(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint16_t pictureId);
// A button face (style, pressed, focus); withWindow: the face takes its
// caption from the button's window and buttonCaptionId.
void DrawFace(PrinterContext* ctx, ControlDescriptor* control, const DRAWITEMSTRUCT* item, int style, bool pressed,
              bool focus, bool withWindow);
// An option's picture inside a button face: mode 81 at the left, centred
// vertically; mode 1 left of the centred caption, or centred without one.
void DrawButtonPicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control,
                       const DRAWITEMSTRUCT* item, uint16_t pictureId, int mode, const WCHAR* caption);
// A picture drawn into rect of dc (mode 1 fit, mode 9 list item).
void DrawItemPicture(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HDC dc,
                     const RECT* rect, uint32_t pictureId, int mode);
// The picture area of the companion control of a preset preview.
void DrawPreviewArea(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, HDC dc,
                     const RECT* rect);

// ---- template body ----------------------------------------------------------------
template <class Visit>
void ForEachOption(PrinterContext* ctx, const FeatureNode* feature, Visit visit) {
    if (!feature) return;
    // A list is never longer than the option values can count.
    int guard = 0x10000;
    for (const OptionEntry* node = static_cast<const OptionEntry*>(feature->optionData); node && guard-- > 0;
         node = core::NextOptionNode(feature, node)) {
        const core::ExclusiveItem* items = nullptr;
        const uint16_t value = GetControlItemValue(feature, node, &items);
        if (value == 0) return;
        const ChoiceOption option{node, value, IsOptionShown(ctx, feature, value, items != nullptr)};
        if (!visit(option)) return;
    }
}

}  // namespace ui::choice

// Placeholders for the calls of the choice kinds into the engine areas that
// are built beside them (value change and rule conflicts, page refresh,
// values at the controls, control records). Each answers "nothing done"
// until its area is merged; none reports a change it did not make.
#include "ui64/engine/choice_shared.h"

#include "common/settings/values.h"

namespace ui::choice {

SettingWord ControlValue(PrinterContext* ctx, ControlDescriptor* control) {
    // TODO(merge): GetControlValue (control_values.h).
    return control && control->setting ? core::ReadSettingOptionValue(ctx, control->setting) : 0;
}

void WriteControlValue(PrinterContext* ctx, ControlDescriptor* control, SettingWord value) {
    // TODO(merge): SetControlValue (control_values.h).
    if (control && control->setting) core::WriteSettingOptionValue(ctx, control->setting, value);
}

uint16_t ItemValue(const FeatureNode* feature, const OptionEntry* node, bool* hasItems) {
    // TODO(merge): GetControlItemValue (control_state.h).
    *hasItems = false;
    if (!feature || !node) return 0;
    uint16_t value = 0;
    const unsigned kind = feature->type & 0xFF;
    if (kind == 1 || kind == 2) value = node->option;
    else if (kind == 16) value = *reinterpret_cast<const uint16_t*>(node);
    if (value && feature->ruleRow && feature->ruleRow->item.target) *hasItems = true;
    return value;
}

LRESULT ChangeValue(PrinterContext*, PageDescriptor*, ControlDescriptor*, SettingWord) {
    // TODO(merge): ChangeControlValue (value_change.h).
    return 0;
}

LRESULT ApplyRulesAgain(PrinterContext*, PageDescriptor*, ControlDescriptor*) {
    // TODO(merge): ApplyControlValue with no new value (value_change.h).
    return 0;
}

void RunRuleDialog(PrinterContext*, PageDescriptor*, ControlDescriptor*) {
    // TODO(merge): OpenRuleDialog (value_change.h).
}

int ResolveConflict(PrinterContext*, PageDescriptor*, ControlDescriptor*) {
    // TODO(merge): ResolveRuleConflict (value_change.h).
    return 1;
}

void RefreshWholePage(PrinterContext*, PageDescriptor*) {
    // TODO(merge): RefreshPage with flag 1 (page_refresh.h).
}

}  // namespace ui::choice

// The pictures and faces below come from the engine's drawing helpers
// (pictures from the resource libraries, picture placement, button faces,
// hint popups), which are not in this build yet: controls show their texts
// on plain faces and no pictures.
namespace ui::choice {

LRESULT ForwardToControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, ControlDescriptor* control) {
    // TODO(merge): CtlWindowProc, the engine's control procedure.
    if (control->savedWindowProc)
        return CallWindowProcW(reinterpret_cast<WNDPROC>(control->savedWindowProc), window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

void DrawOptionIcon(PrinterContext*, PageDescriptor*, ControlDescriptor*, uint16_t) {
    // TODO(merge): DrawIconInWindow.
}

void DrawFace(PrinterContext*, ControlDescriptor* control, const DRAWITEMSTRUCT* item, int, bool pressed, bool focus,
              bool withWindow) {
    // TODO(merge): DrawButtonFace. Until then a plain push-button face.
    RECT face = item->rcItem;
    DrawFrameControl(item->hDC, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    if (withWindow) {
        WCHAR text[256] = {};
        GetWindowTextW(static_cast<HWND>(control->window), text, 256);
        const int oldMode = SetBkMode(item->hDC, TRANSPARENT);
        DrawTextW(item->hDC, text, -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SetBkMode(item->hDC, oldMode);
    }
    if (focus) {
        InflateRect(&face, -4, -4);
        DrawFocusRect(item->hDC, &face);
    }
}

void DrawButtonPicture(PrinterContext*, PageDescriptor*, ControlDescriptor*, const DRAWITEMSTRUCT*, uint16_t, int,
                       const WCHAR*) {
    // TODO(merge): DrawPagePicture (modes 81 and 1).
}

void DrawItemPicture(PrinterContext*, PageDescriptor*, ControlDescriptor*, HDC, const RECT*, uint32_t, int) {
    // TODO(merge): DrawPagePicture / PlacePagePicture.
}

void DrawPreviewArea(PrinterContext*, PageDescriptor*, ControlDescriptor*, HDC, const RECT*) {
    // TODO(merge): DrawPictureArea of the companion control.
}

void ShowItemHint(PrinterContext*, PageDescriptor*, ControlDescriptor*, uint16_t, POINT) {
    // TODO(merge): ShowControlHint.
}

}  // namespace ui::choice

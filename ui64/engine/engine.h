// The user-interface engine: the records and handler types that the dialog
// procedure, the page refresh, the control kinds and the value change share.
// Every dialog and property page finds its context through the dialog
// window's DWLP_USER value; every subclassed control finds its control row
// through its GWLP_USERDATA value. The engine's state lives in the module's
// block of the context (engine_state.h).
//
// Each area of the engine declares its operations in its own header beside
// this one:
//   page_table.h       the module's static page table (kept in the core) with
//                      its kinds, flags, page ids and control ids
//   control_kinds.h    the control-kind table and its dispatchers
//   control_window.h   the subclass procedure of every control
//   control_state.h    control rows and the rules: hide, disable and lock
//                      state, alerts
//   control_values.h   setting values and value texts at the controls
//   choice_kinds.h     the handlers of the choice and label kinds
//                      (choice_shared.h: what their sources share)
//   text_kinds.h       the handlers of the edit, number, spinner, scroll-bar
//                      and trackbar kinds
//   dialog_proc.h      the dialog and property-page procedure
//   sub_dialog.h       the sub-dialog launcher
//   page_hooks.h       the page-specific code: page hook, control groups,
//                      summary labels, the model fix-up
//   page_refresh.h     the page refresh and the lock icons
//   value_change.h     value change and rule conflicts
//   messages.h         message boxes and the please-wait dialog
//   ui_start.h         the user-interface start of a context
// The engine reaches the feature modules' dialogs only through the context's
// feature-module table: window messages and the engine's private requests
// (close buttons, preset registration, file dialogs; dialog_proc.h; the
// loading of a preset, below) go to the rows' message procedures, actions
// and events to their action and event procedures.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/context/modules.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/page_table.h"

namespace ui {

using core::ControlDescriptor;
using core::PageDescriptor;
using core::PrinterContext;

// Handlers of a control kind (all run on the dialog's thread).
// Activate: a click that selects the control's value; nonzero when taken.
using CtlActivateProc = LRESULT (*)(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, UINT message,
                                    WPARAM wParam, LPARAM lParam);
// Init: fills the control (items, ranges, texts).
using CtlInitProc = LRESULT (*)(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
// Refresh: shows the current setting value.
using CtlRefreshProc = void (*)(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control);
// Command: a WM_COMMAND notification; nonzero when handled.
using CtlCommandProc = LRESULT (*)(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control,
                                   WPARAM wParam, LPARAM lParam);
// Message: any other window message; nonzero when handled.
using CtlMessageProc = LRESULT (*)(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control,
                                   UINT message, WPARAM wParam, LPARAM lParam);

// One row of the control-kind table.
struct ControlKind {
    uint16_t kind;
    CtlActivateProc activate;
    CtlInitProc init;
    CtlRefreshProc refresh;
    CtlCommandProc command;
    CtlMessageProc message;
    WNDPROC subclass;
};

// Parameter of module event 3 (the disable-state query): a module that
// decides sets decided nonzero and leaves its answer in the control's state
// bits 2-3. The core's modules answer the same record (common/context/modules.h).
using core::StateQuery;

// Parameter of the control module events 38-41, 43, 46, 51, 58 and 67: the
// sender clears the values, a module answers by writing them.
struct ControlEventRecord {
    ControlDescriptor* control;
    int64_t first;
    int64_t second;
    int64_t answered;
};

// Private window messages of the engine.
inline constexpr UINT kMsgDeferredRuleMessage = 0x8000 + 1;  // WM_APP+1
inline constexpr UINT kMsgAutoRepeat = 0x8000 + 2;           // WM_APP+2
inline constexpr UINT kMsgPresetIndex = 0x8000 + 4;          // WM_APP+4
inline constexpr UINT kMsgLayoutPage = 0x8000 + 6;           // WM_APP+6
// Offered to the control-event chain (never posted) when a change is rolled
// back or a preset registration is refused (wParam the rule message, or 0);
// the modules answer by putting the focus back on the control taken back, or
// without one on the page's edit.
inline constexpr UINT kEventRolledBack = 0x8000 + 7;  // WM_APP+7
// Loading a preset of the printer's list into the settings, the presets
// module's work: offered to the message procedures (page and control null,
// wParam 0, lParam the LoadPresetRequest; RequestPresetLoad,
// control_state.h); the row that loads answers 1. Never posted.
inline constexpr UINT kMsgLoadPreset = 0x8000 + 11;  // WM_APP+11
struct LoadPresetRequest {
    int slot;          // without a key: slot 0-15 of the list; any other slot is "no preset"
    const WCHAR* key;  // a "PresetList%d" key naming the preset, or null for the slot's
    int textOnly;      // 1: only its name and comment (wdmPresetName, wdmPresetComment)
};
// A control's value as the user writes it (ApplyControlValue), offered to
// the message procedures (never posted; page and control the written ones,
// lParam the ChoiceWritten record): with wParam 0 just before the write, where
// a module that keeps the control's setting paired with other settings notes
// their values (Note), with wParam 1 just after it, where the module brings
// them in line with the written value and, when the value they now hold is
// governed by another control's rules, names that control. The row that
// answers returns 1. A rollback of the write puts the noted settings back.
inline constexpr UINT kMsgChoiceWritten = 0x8000 + 12;  // WM_APP+12
struct ChoiceWritten {
    static constexpr int kMostNoted = 4;
    struct Noted {
        uint16_t id;
        core::SettingWord value;
    };
    Noted noted[kMostNoted]{};
    int count = 0;
    // The control whose rules (its items, its question) govern what the
    // paired settings now hold; null while they are the written control's.
    ControlDescriptor* governing = nullptr;

    void Note(uint16_t id, core::SettingWord value) {
        if (count < kMostNoted) noted[count++] = Noted{id, value};
    }
    // The noted value of a setting; fallback when it was not noted.
    core::SettingWord NotedValue(uint16_t id, core::SettingWord fallback) const {
        for (int i = 0; i < count; ++i)
            if (noted[i].id == id) return noted[i].value;
        return fallback;
    }
};
// The rules chose preset n (wParam) of the list while a value changed on a
// page: offered to the message procedures (never posted; the page, control
// null) after the preset was loaded, so that the presets module shows it in
// the page's preset list and refreshes the page. The row answers 1.
inline constexpr UINT kMsgPresetChosenByRules = 0x8000 + 13;  // WM_APP+13

// Command ids with fixed meanings.
inline constexpr UINT kCmdRegisterPreset = 11111;
inline constexpr UINT kCmdOverwritePreset = 22222;
inline constexpr UINT kCmdHelpItem = 20004;
inline constexpr UINT kCmdPressOk = 32771;

// Change flags of the preset registration: the presets module asks for the
// sheet's new-preset and overwrite buttons, a registration was asked for,
// and the nested preset sheet is open (its apply registers instead).
inline constexpr uint32_t kChangeNewPresetButton = 0x80000000u;
inline constexpr uint32_t kChangeOverwriteButton = 0x40000000u;
inline constexpr uint32_t kChangeRegisterRequested = 0x10000000u;
inline constexpr uint32_t kChangePresetSheet = 0x800000u;


// State bits of a control row, read and written by the core's accessors.
using core::DisableState;
using core::HideState;
using core::SetHideState;
using core::SetDisableState;
using core::IsControlDisabled;

// The window of a control row.
inline HWND WindowOf(const ControlDescriptor* control) { return static_cast<HWND>(control->window); }
// Text of a dialog item of the page while the page is shown.
inline void SetPageItemText(const PageDescriptor* page, int itemId, const WCHAR* text) {
    if (HWND item = page && page->window ? GetDlgItem(page->window, itemId) : nullptr) SetWindowTextW(item, text);
}
// A posted WM_PAINT makes the page repaint, which runs the page refresh.
inline void RepaintPage(const PageDescriptor* page) {
    if (page && page->window) PostMessageW(page->window, WM_PAINT, 0, 0);
}

}  // namespace ui

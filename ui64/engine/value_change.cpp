// Value change and rule conflicts.
#include "ui64/engine/value_change.h"

#include <cstring>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "ui64/engine/control_hints.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/messages.h"
#include "ui64/engine/page_refresh.h"
#include "ui64/engine/sub_dialog.h"

namespace ui {

namespace {

using core::AlertEntry;
using core::FeatureNode;

// A rule's dialog opens as a modal dialog.
constexpr uint32_t kRuleDialogTabFlags = 4;

// The settings and the change word as they were before the actions of an
// answer ran, so a rollback can undo whatever those actions wrote.
struct SettingsCopy {
    BYTE* buffer = nullptr;
    uint32_t changeWord = 0;
};

SettingsCopy CopySettings(PrinterContext* ctx) {
    SettingsCopy copy;
    if (!ctx || !ctx->devmode) return copy;
    copy.buffer = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
    if (copy.buffer) std::memcpy(copy.buffer, ctx->devmode, core::kDevmodeWorkSize);
    if (ctx->workArea) copy.changeWord = ctx->workArea->changeWord;
    return copy;
}

void RestoreSettings(PrinterContext* ctx, SettingsCopy* copy) {
    if (copy->buffer && ctx->devmode) {
        std::memcpy(ctx->devmode, copy->buffer, core::kDevmodeWorkSize);
        if (ctx->workArea) ctx->workArea->changeWord = copy->changeWord;
    }
    core::FreeMemory(copy->buffer);
    copy->buffer = nullptr;
}

// A control's write as the user made it, with what it found, so that a
// rollback puts back the control's setting and whatever moved with it.
struct WrittenValue {
    int write = 0;
    uint32_t oldValue = 0;
    ChoiceWritten paired;
};

// The modules that pair the control's setting with others note those before
// the write and bring them in line after it (kMsgChoiceWritten).
WrittenValue WriteControlValue(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t value,
                               int write) {
    WrittenValue written;
    written.write = write;
    if (write != 1) return written;
    written.oldValue = GetControlValue(ctx, control);
    DispatchControlEvent(ctx, page, control, kMsgChoiceWritten, 0, reinterpret_cast<LPARAM>(&written.paired));
    SetControlValue(ctx, control, value);
    DispatchControlEvent(ctx, page, control, kMsgChoiceWritten, 1, reinterpret_cast<LPARAM>(&written.paired));
    return written;
}

void UndoControlValue(PrinterContext* ctx, ControlDescriptor* control, const WrittenValue& written) {
    if (written.write != 1) return;
    SetControlValue(ctx, control, written.oldValue);
    for (int i = 0; i < written.paired.count; ++i) {
        const ChoiceWritten::Noted& noted = written.paired.noted[i];
        if (core::GetSettingValue(ctx, noted.id) != noted.value) core::SetSettingValue(ctx, noted.id, noted.value);
    }
}

// The rules changed the preset selection: load that preset (or clear the
// preset name and comment for "no preset"); the presets module selects it in
// the page's preset list and refreshes the page.
void FollowPresetChange(PrinterContext* ctx, PageDescriptor* page, uint16_t presetBefore) {
    const uint32_t preset = uint32_t(core::GetSettingOptionValue(ctx, core::sid::rdmPresetNo));
    if (uint16_t(preset) == presetBefore) return;
    const uint16_t n = uint16_t(preset - core::kFirstPresetOption);
    RequestPresetLoad(ctx, n);
    core::SetSettingOptionValue(ctx, core::sid::rdmPresetNo, core::SettingWord(uint16_t(n + core::kFirstPresetOption)));
    if (page) DispatchControlEvent(ctx, page, nullptr, kMsgPresetChosenByRules, WPARAM(n), 0);
}

// The alert's answer decides whether the change stays. 1 when it was rolled
// back.
int DecideAnswer(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, const AlertEntry* alert,
                 int answer, const WrittenValue& written, uint16_t presetBefore) {
    FeatureNode* node = control->ruleNode;
    const core::MessageEntry* message = core::FindMessage(alert->messageId);
    const uint32_t method = uint32_t(core::GetSettingOptionValue(ctx, core::sid::rdmPrnMethod));
    if (message && ((method == 56 && (message->stringId == 10011 || message->stringId == 10012)) ||
                    (method == 13360 && message->stringId == 12061))) {
        // These print methods accept the change whatever the answer.
        ResolveAlertAnswer(node, alert, answer, ctx);
        return 0;
    }
    // OK to an OK/Cancel box and Yes to a question accept the change.
    const bool accepted = (alert->buttons == MB_OKCANCEL && answer == IDOK) ||
                          ((alert->buttons == MB_YESNO || alert->buttons == MB_YESNOCANCEL) && answer == IDYES);
    if (accepted || (alert->buttons == MB_OK && alert->icon == MB_ICONINFORMATION)) {
        ResolveAlertAnswer(node, alert, answer, ctx);
        FollowPresetChange(ctx, page, presetBefore);
        return 0;
    }
    UndoControlValue(ctx, control, written);
    // The pressed button's actions run (they may move the focus), but no
    // setting they write outlives the rollback.
    SettingsCopy before = CopySettings(ctx);
    ResolveAlertAnswer(node, alert, answer, ctx);
    RestoreSettings(ctx, &before);
    core::DispatchModuleEvent(ctx, kEventRolledBackToModules, nullptr);
    FollowPresetChange(ctx, page, presetBefore);
    DispatchControlEvent(ctx, page, control, kEventRolledBack, WPARAM(alert->messageId), 0);
    return 1;
}

// The alert test leaves the setting table as it was while the sheet applies.
uint16_t TestAlerts(PrinterContext* ctx, const FeatureNode* node) {
    const EngineState* engine = EngineStateOf(ctx);
    const bool applying = engine && engine->applyInProgress;
    core::SettingTable* state = applying ? core::SaveSettingTableState(ctx) : nullptr;
    const uint16_t active = core::GetActiveAlert(node, ctx);
    if (state) core::RestoreSettingTableState(ctx, state);
    return active;
}

const AlertEntry* FirstActiveAlert(PrinterContext* ctx, const FeatureNode* node) {
    if (!node || !node->ruleRow || !node->ruleRow->alert.target) return nullptr;
    return FindActiveAlert(static_cast<const AlertEntry*>(node->ruleRow->alert.target), ctx);
}

// Conflicts of numeric edits whose box waits for kMsgDeferredRuleMessage.
// The user interface runs on one thread; a later conflict of the same
// control replaces an earlier one.
struct DeferredConflict {
    PrinterContext* ctx;
    PageDescriptor* page;
    ControlDescriptor* control;
    const AlertEntry* alert;
    WrittenValue written;
    uint16_t presetBefore;
};
constexpr int kDeferredSlots = 8;
DeferredConflict g_deferred[kDeferredSlots];

void RememberDeferred(const DeferredConflict& conflict) {
    DeferredConflict* slot = nullptr;
    for (DeferredConflict& d : g_deferred)
        if (d.ctx == conflict.ctx && d.control == conflict.control) slot = &d;
    for (DeferredConflict& d : g_deferred)
        if (!slot && !d.ctx) slot = &d;
    if (!slot) {
        // Every slot is taken: the oldest goes.
        std::memmove(&g_deferred[0], &g_deferred[1], sizeof(DeferredConflict) * (kDeferredSlots - 1));
        slot = &g_deferred[kDeferredSlots - 1];
    }
    *slot = conflict;
}

bool TakeDeferred(PrinterContext* ctx, ControlDescriptor* control, const AlertEntry* alert, DeferredConflict* out) {
    for (DeferredConflict& d : g_deferred) {
        if (d.ctx == ctx && d.control == control && d.alert == alert) {
            *out = d;
            d = DeferredConflict{};
            return true;
        }
    }
    return false;
}

}  // namespace

int ApplyControlValue(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t value,
                      int write) {
    if (!ctx || !page || !control) return 0;
    // A shown hint popup goes before the value changes.
    UpdateItemHint(ctx, nullptr, page->window, 0, 0);
    const WrittenValue written = WriteControlValue(ctx, page, control, value, write);
    FeatureNode* node = control->ruleNode;
    if (!node) return 0;
    const uint16_t presetBefore = uint16_t(uint32_t(core::GetSettingOptionValue(ctx, core::sid::rdmPresetNo)));
    if (ControlDescriptor* governing = written.paired.governing) {
        // The value the write moved to is governed by another control: an
        // option that control offers disabled or not at all is refused; one
        // it asks about is asked about, and the answer decides as it does
        // there.
        FeatureNode* governingNode = governing->ruleNode;
        const uint16_t option = uint16_t(GetControlValue(ctx, governing));
        if (core::IsOptionDisabled(governingNode, option, ctx) || core::IsOptionHidden(governingNode, option, ctx)) {
            UndoControlValue(ctx, control, written);
            return 1;
        }
        if (governing != control && TestAlerts(ctx, governingNode) != 0) {
            if (const AlertEntry* alert = FirstActiveAlert(ctx, governingNode)) {
                const int answer = ShowRuleMessage(ctx, alert, page ? page->window : nullptr);
                if (DecideAnswer(ctx, page, control, alert, answer, written, presetBefore)) return 1;
            }
        }
    }
    if (TestAlerts(ctx, node) == 0) {
        OpenRuleDialog(ctx, page, node, control->kindParameter);
        FollowPresetChange(ctx, page, presetBefore);
        return 0;
    }
    const AlertEntry* alert = FirstActiveAlert(ctx, node);
    if (!alert) return 0;
    if (control->kind == kKindNumber) {
        // A box now would take the focus from the edit while it is being
        // typed in: the page shows it when the message arrives, and the
        // answer given there decides.
        RememberDeferred({ctx, page, control, alert, written, presetBefore});
        if (page->window)
            PostMessageW(page->window, kMsgDeferredRuleMessage, WPARAM(control->controlId), reinterpret_cast<LPARAM>(alert));
        return 0;
    }
    const int answer = ShowRuleMessage(ctx, alert, page->window);
    return DecideAnswer(ctx, page, control, alert, answer, written, presetBefore);
}

int ChangeControlValue(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t value) {
    return ApplyControlValue(ctx, page, control, value, 1);
}

int ShowDeferredRuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control,
                            const AlertEntry* alert) {
    if (!ctx || !control || !alert) return 0;
    DeferredConflict pending{};
    if (!TakeDeferred(ctx, control, alert, &pending)) {
        const int answer = ShowRuleMessage(ctx, alert, page ? page->window : nullptr);
        ResolveAlertAnswer(control->ruleNode, alert, answer, ctx);
        return 0;
    }
    if (!page) page = pending.page;
    const int answer = ShowRuleMessage(ctx, alert, page ? page->window : nullptr);
    return DecideAnswer(ctx, page, control, alert, answer, pending.written, pending.presetBefore);
}

void ForgetDeferredRuleMessages(PrinterContext* ctx) {
    for (DeferredConflict& d : g_deferred)
        if (d.ctx == ctx) d = DeferredConflict{};
}

int ShowRuleMessage(PrinterContext* ctx, const AlertEntry* alert, HWND owner) {
    if (!ctx || !alert) return 0;
    const core::MessageEntry* message = core::FindMessage(alert->messageId);
    if (!message) return 0;
    // The message table names no caption string: the printer name is the
    // caption of every alert.
    WCHAR caption[261];
    LoadMessageCaption(ctx, 0, caption, 261);
    EngineState* state = EngineStateOf(ctx);
    WCHAR* text = state ? state->scratchText : nullptr;
    if (!text) return 0;
    core::LoadResourceString(ctx, message->stringId, text, kTextChars, 1);
    if (owner) PostMessageW(owner, WM_PAINT, 0, 0);
    return EngineMessageBox(owner, text, caption, UINT(uint16_t(alert->buttons)) | UINT(uint16_t(alert->icon)));
}

int ResolveRuleConflict(PrinterContext* ctx, PageDescriptor* page, FeatureNode* node) {
    if (!ctx || !node || core::GetActiveAlert(node, ctx) == 0) return 0;
    const AlertEntry* alert = FirstActiveAlert(ctx, node);
    if (!alert) return 0;
    const int answer = ShowRuleMessage(ctx, alert, page ? page->window : nullptr);
    const uint16_t dialogId = ResolveAlertAnswer(node, alert, answer, ctx);
    if (dialogId && page) {
        if (EngineState* state = EngineStateOf(ctx)) {
            state->ruleDialogInProgress = 1;
            state->ruleDialogNode = node;
        }
        if (OpenSubDialog(ctx, kRuleDialogTabFlags, dialogId, page->window) == IDCANCEL) RefreshPage(ctx, page, 1);
    }
    return answer;
}

int OpenRuleDialog(PrinterContext* ctx, PageDescriptor* page, FeatureNode* node, int16_t refreshKind) {
    if (!ctx || !node) return 0;
    EngineState* state = EngineStateOf(ctx);
    if (state && state->ruleDialogInProgress && state->ruleDialogNode == node) return 0;
    RuleDialogEvent event{page, node};
    core::DispatchModuleEvent(ctx, kEventRuleDialog, &event);
    uint16_t dialogId = 0;
    if (node->ruleRow) {
        const auto* transacts = static_cast<const core::TransactEntry*>(node->ruleRow->firstTransact.target);
        dialogId = core::RunTransacts(transacts, ctx);
    }
    RefreshByKind(ctx, refreshKind);
    if (!dialogId || !page) return 0;
    if (state) {
        state->ruleDialogInProgress = 1;
        state->ruleDialogNode = node;
    }
    if (OpenSubDialog(ctx, kRuleDialogTabFlags, dialogId, page->window) == IDCANCEL) RefreshPage(ctx, page, 1);
    return 1;
}

void RefreshByKind(PrinterContext* ctx, int16_t kind) {
    if (!ctx) return;
    switch (uint16_t(kind)) {
        case 1:
        case 3:
        case 4: core::RecomputePaperAndScale(ctx, kind); return;
        case 2: core::RaiseChangeFlags(ctx, kChangeRegisterRequested); return;
        default: core::DispatchModuleAction(ctx, uint16_t(kind)); return;
    }
}

}  // namespace ui

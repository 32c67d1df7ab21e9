// Feature-module framework: the per-context copy of the module's feature
// modules and the broadcast of actions and events to them, the judge hooks,
// the settings history and the stored defaults. The build switches are in
// build_switches.h, included here for the modules' callers.
#pragma once

#include <cstdint>

#include "common/context/build_switches.h"
#include "common/context/context.h"

namespace core {

struct PageDescriptor;
struct ControlDescriptor;

using ModuleActionProc = int (*)(PrinterContext* ctx, uint16_t action, void* priv);
using ModuleMessageProc = int (*)(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                                  WPARAM wParam, LPARAM lParam, void* priv);
using ModuleEventProc = int (*)(PrinterContext* ctx, uint32_t event, void* param, void* priv);

struct FeatureModuleEntry {
    int64_t privateSize;  // bytes of the per-context private block; 0 = none
    void* privateBlock;   // null in the static table
    ModuleActionProc actionProc;
    ModuleMessageProc messageProc;
    ModuleEventProc eventProc;
};
static_assert(sizeof(FeatureModuleEntry) == 40);

struct FeatureModuleList {
    FeatureModuleEntry* rows;
    int32_t count;
};

constexpr int kFeatureModuleCount = 10;
// The core's own table (rows of the settings-rules build; the rules
// procedures that later parts provide are reached through it).
const FeatureModuleEntry* CoreFeatureModuleTable(int32_t* count);
// The procedures of a row slot that answers nothing (always 0).
int EmptyModuleAction(PrinterContext* ctx, uint16_t action, void* priv);
int EmptyModuleMessage(PrinterContext* ctx, PageDescriptor* page, ControlDescriptor* control, uint32_t msg,
                       WPARAM wParam, LPARAM lParam, void* priv);
int EmptyModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);

// Module events the core itself sends.
constexpr uint32_t kEventModulesCreated = 1;
constexpr uint32_t kEventModulesFreed = 2;
constexpr uint32_t kEventControlEnableState = 3;
constexpr uint32_t kEventDecorateString = 16;
constexpr uint32_t kEventHistoryPushed = 26;
constexpr uint32_t kEventHistoryRestored = 27;
constexpr uint32_t kEventRegionalPaper = 54;
// Before each setting of a settings-file transfer (a module that sets the
// answer to 1 keeps the setting out) and after the transfer.
constexpr uint32_t kEventSettingTransfer = 6;
constexpr uint32_t kEventSectionTransferred = 24;

// Parameter of event 16: the string, its buffer and the buffer's capacity in
// characters (a module never writes beyond it).
struct DecorateStringEvent {
    int64_t stringId;
    WCHAR* text;
    int64_t size;
};
struct SettingDescriptor;
// Parameter of event 6.
struct SettingTransferEvent {
    SettingDescriptor* descriptor;
    int64_t answer;
};
struct IniSectionBuffer;
// Parameter of event 24: the transfer's flag word and file. A write raises it
// before the section replaces the one in the file, with lines set to the
// section's text: a module appends the lines it keeps in the section there
// (never key by key into the file afterwards), and a line it cannot append
// sets the buffer's refused mark or answers through failed = 1. A read
// raises it afterwards with lines null.
struct SectionTransferredEvent {
    int64_t flags;
    const WCHAR* path;
    IniSectionBuffer* lines = nullptr;
    int64_t failed = 0;
};
// Parameter of event 3, the disable-state query of a control that the user
// interface sends before it asks the rules: the control, its page, and the
// decided word. A module that decides sets decided nonzero and leaves its
// answer in the control's state bits 2-3 (1: disabled).
struct StateQuery {
    ControlDescriptor* control;
    PageDescriptor* page;
    uint64_t decided;
};

// The context's copy of the module table, each row with its private block;
// 0 when memory for it could not be allocated.
int InitModuleTable(PrinterContext* ctx);
void FreeModuleTable(PrinterContext* ctx);
// Calls the modules in table order until one answers nonzero; returns that
// answer (0 when none answered or there is no module list).
int DispatchModuleAction(PrinterContext* ctx, uint16_t action);
int DispatchModuleEvent(PrinterContext* ctx, uint32_t event, void* param);


// Value of a judge-hook pseudo-setting (0 for ids without a hook).
int EvaluateJudgeHook(PrinterContext* ctx, uint16_t settingId);

// The TrueType-substitution row's event procedure.
int TrueTypeModuleEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);

// Settings history: three saved copies of the settings buffer, newest first.
void PushSettingsHistory(PrinterContext* ctx);
void PopSettingsHistory(PrinterContext* ctx, int restore);
// 1 when the setting holds another value than in the newest history copy
// (the settings as they were when the dialog now open began; a bit setting
// by its own bit), 0 when it holds the same or there is no copy to compare.
int IsSettingChangedSinceHistory(PrinterContext* ctx, const SettingDescriptor* d);

// A copy of the descriptor array that brackets a tentative change.
SettingTable* SaveSettingTableState(PrinterContext* ctx);
void RestoreSettingTableState(PrinterContext* ctx, SettingTable* state);

// Stored defaults in the "<printer>.DefaultSection" section of the data ini.
// Builds the section name into out (capacity in characters); 0 when the
// printer name is empty or the name does not fit.
int BuildDefaultSectionName(PrinterContext* ctx, WCHAR* out, size_t capacity);
// Load: 1 when the section's settings were read (load status 0); 0 when
// there is no section, its rdmMachineID key is empty, or its header or a
// locked setting kept the transfer from reading. Save: 1 when the section
// was rewritten.
int LoadDefaultSection(PrinterContext* ctx);
int SaveDefaultSection(PrinterContext* ctx);

// "ＭＳ Ｐゴシック" for a Japanese resource library, else "Arial" (buffer of
// at least 32 characters).
void GetDefaultFontFace(PrinterContext* ctx, WCHAR* buffer);

}  // namespace core

// The module's forms of the context builder and destructor over the core's.
#include "ui64/ui_context.h"

#include "common/context/hooks.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/page_table.h"
#include "ui64/ui_forms.h"
#include "ui64/engine/ui_start.h"
#include "ui64/bidi_options.h"
#include "ui64/devmode_requests.h"
#include "ui64/features/feature_modules.h"
#include "ui64/features/settings_files_ui.h"
#include "ui64/install/batch_install.h"
#include "ui64/module_services.h"
#include "ui64/module_state.h"
#include "ui64/paths_language.h"

namespace ui {

namespace {
int g_machineInitialisation = 0;  // plain module-wide value, no lock
HINSTANCE g_moduleInstance = nullptr;

void LanguageStep(core::PrinterContext* ctx) { GetLanguageFileName(ctx); }

constexpr core::ContextForms kUiForms{
    /*sharedPageTable=*/false,
    /*keepStoredWorkValues=*/false,
    /*readOnlyPrinterData=*/false,
    /*jobPaperRules=*/false,
    // A reset to the model's defaults (InitDefaultSettings, for a device
    // mode of another size or version) keeps the settings an administrator
    // locked: a locked value is one the user may not change, and a reset in
    // the user interface must not quietly put the unlocked default in its
    // place, where the next save would store it.
    /*resetLockedSettings=*/false,
    /*keepCompanionBytes=*/false,
    /*languageSection=*/LanguageStep,
    /*initEnvironment=*/InitContextModelFlags,
    /*pageTable=*/&kModulePageTable,
};

// The context forms with the module's forms of library setting handlers, the
// module's block of every context (module_state.h) and the destroy step,
// which releases what the engine made for the context once the core has
// freed the feature-module list (a context parked in the cache keeps them).
const core::ContextForms& UiForms() {
    static const core::ContextForms forms = [] {
        core::ContextForms f = kUiForms;
        f.checkSettingValue = CheckSettingValueUI;
        f.applyUserQuality = ApplyUserMacroQuality;
        f.userPaperSize = UiGetPaperMetricSize;
        f.runTransacts = RunRuleActions;
        f.destroyContext = ReleaseUiContextState;
        f.moduleStateSize = sizeof(ModuleState);
        f.mergeWorkingCopy = ProcessRequestRecord;
        f.mergeAfterCompanionBytes = ReadPromptJobControlItems;
        f.initPrivateHeader = InitPrivateDevmodeHeader;
        f.runDeviceQuery = [](uint16_t flags, core::PrinterContext* ctx) { return RunBidiQuery(0, flags, ctx); };
        f.afterPrinterSettings = PassOnInstalledUserInfo;
        return f;
    }();
    return forms;
}
}  // namespace

// The core's context template; the module's table of feature modules.
constexpr core::ModuleHooks kUiHooks{nullptr, UiFeatureModuleTable};

void InstallUiForms() {
    core::SetContextForms(&UiForms());
    core::SetModuleHooks(&kUiHooks);
}

void SetMachineInitialisation(int on) { g_machineInitialisation = on ? 1 : 0; }
int GetMachineInitialisation() { return g_machineInitialisation; }

HINSTANCE ModuleInstance() { return g_moduleInstance; }
void SetModuleInstance(HINSTANCE instance) { g_moduleInstance = instance; }

core::PrinterContext* CreateContextCore(HANDLE printer, HANDLE secondHandle, const void* ignored, uint16_t flags,
                                        uint32_t owner, int requestKind, const PRINTER_INFO_2W* printerInfo) {
    if (g_machineInitialisation && !core::GetForceSharedDataPaths()) owner |= core::kOwnerSharedDataPaths;
    return core::BuildContext(printer, secondHandle, ignored, flags, owner, requestKind, printerInfo);
}

core::PrinterContext* CreateContextMode(HANDLE printer, HANDLE secondHandle, const void* ignored, uint16_t flags,
                                        uint32_t owner) {
    return CreateContextCore(printer, secondHandle, ignored, flags, owner, 0, nullptr);
}

core::PrinterContext* CreateContextWithInfo(HANDLE printer, HANDLE secondHandle, const void* ignored, uint32_t owner,
                                            const PRINTER_INFO_2W* printerInfo) {
    return CreateContextCore(printer, secondHandle, ignored, 0, owner, 0, printerInfo);
}

core::PrinterContext* CreateContextWithDevmode(HANDLE printer, HANDLE secondHandle, const void* ignored,
                                               uint32_t owner, int requestKind, const PRINTER_INFO_2W* printerInfo) {
    return CreateContextCore(printer, secondHandle, ignored, 0, owner, requestKind, printerInfo);
}

void DestroyContextCore(core::PrinterContext* ctx, uint16_t mode) {
    if (ctx) core::ReleaseContext(ctx, mode);
}
void DestroyContext(core::PrinterContext* ctx) { DestroyContextCore(ctx, 0); }

}  // namespace ui

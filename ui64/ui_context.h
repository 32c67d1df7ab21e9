// The user-interface module's forms of the core's context builder and
// destructor. Every entry point of the module opens and releases its
// contexts through them; the owner says who holds the context
// (0x80000000 the user interface, 0x2000000 the silent device-mode path,
// 0x1000000 device capabilities, released with mode 4 into the first cache
// table).
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// Builder with the core's arguments: open flags, owner, the request kind the
// cache claim compares, and the caller's PRINTER_INFO_2 (borrowed) or null.
// While the module's machine-initialisation flag is set the owner gets bit
// 0x40000 (the machine's data directory, never the user's).
core::PrinterContext* CreateContextCore(HANDLE printer, HANDLE secondHandle, const void* ignored, uint16_t flags,
                                        uint32_t owner, int requestKind, const PRINTER_INFO_2W* printerInfo);
core::PrinterContext* CreateContextMode(HANDLE printer, HANDLE secondHandle, const void* ignored, uint16_t flags,
                                        uint32_t owner);
core::PrinterContext* CreateContextWithInfo(HANDLE printer, HANDLE secondHandle, const void* ignored, uint32_t owner,
                                            const PRINTER_INFO_2W* printerInfo);
core::PrinterContext* CreateContextWithDevmode(HANDLE printer, HANDLE secondHandle, const void* ignored,
                                               uint32_t owner, int requestKind, const PRINTER_INFO_2W* printerInfo);

// Release: mode 5 destroys at once, the other modes park the context in the
// cache when it takes it (mode 4: the capabilities table). A context really
// destroyed loses what its user interface made and the engine's block after
// its feature-module list (the destroy step of the module's forms).
void DestroyContextCore(core::PrinterContext* ctx, uint16_t mode);
void DestroyContext(core::PrinterContext* ctx);

// The module-wide machine-initialisation flag (set around a printer's
// first-use initialisation).
void SetMachineInitialisation(int on);
int GetMachineInitialisation();

// Installs the module's forms of the core's context builder: its language
// step (GetLanguageFileName), its environment bytes of the default settings
// (InitContextModelFlags), its forms of library setting handlers
// (ui64/ui_forms.h, and the restore of the user quality set of
// ui64/features/settings_files_ui.h) and its destroy step; and its table of
// feature modules (ui64/features/feature_modules.h). Called at process
// attach.
void InstallUiForms();

// The module's instance handle (kept at process attach).
HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);

}  // namespace ui

// The driver's models in the machine's shared model database "drusk.ini" of
// the system directory (a module to load, the user-interface resource library
// and a version per model name), and the installer programs the driver ini
// lists for its "Expand File" section.
#pragma once

#include "common/context/context.h"

namespace ui {

// Every model of the driver ini's numbered lists ("Models1", "Models2", ...)
// or else its single "Models" entry written to the database; 1, or 0 when the
// driver has no model entry.
int RegisterModels(core::PrinterContext* ctx);
// The numbered lists alone; 0 when the first has no entry for the driver.
int RegisterNumberedModels(core::PrinterContext* ctx);
// Compares the database with the installer ini and the default resource
// library (case ignored) and registers again from the first difference on.
int CheckNumberedModels(core::PrinterContext* ctx);
int CheckModelDatabase(core::PrinterContext* ctx);
// "LoadDll32" and "Version32" of the single model's installer-ini section; 0
// without a single model entry.
int ReadInstallerModelEntry(WCHAR* loadModule, DWORD loadSize, WCHAR* version, DWORD versionSize,
                            core::PrinterContext* ctx);
// "LoadDll", "ResDll" and "Version" of the single model's database section.
int ReadModelDatabaseEntry(WCHAR* loadModule, DWORD loadSize, WCHAR* resource, DWORD resourceSize,
                           WCHAR* version, DWORD versionSize, const WCHAR* database, core::PrinterContext* ctx);
// The first character that is not a blank (null stays null).
const WCHAR* SkipLeadingBlanks(const WCHAR* text);

// What became of one installer program.
enum class InstallerRun { Finished, Stopped, NotStarted, Refused };
using InstallerRunReport = void (*)(void* user, const WCHAR* value, InstallerRun run);

// Starts the programs "SystemDir%d" (1 .. "SystemDirfiles", current directory
// the system directory) and then "DriverDir%d" (1 .. "DriverDirfiles",
// current directory the driver directory) of the driver ini's "Expand File"
// section, hidden, one after the other. A program is named by its file name
// alone and runs from the driver directory: a value with a separator, a
// drive or ".." is refused. Each is waited for up to the time limit and
// stopped when it has not ended by then. Callers must not hold the global
// settings mutex meanwhile: a program that waits for it would otherwise wait
// for its own caller. Returns how many programs were started.
int RunInstallerPrograms(core::PrinterContext* ctx, InstallerRunReport report = nullptr, void* user = nullptr);
// The time limit of one installer program (milliseconds; default 2 minutes).
void SetInstallerProgramTimeLimit(DWORD milliseconds);
DWORD GetInstallerProgramTimeLimit();

}  // namespace ui

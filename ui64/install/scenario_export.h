// Installation scenarios: when the user saves a settings file from the
// settings-file dialog, the printer's settings, custom sizes, stamps,
// presets and quality entries are also written as a default settings file
// with its preset and quality files into a fresh work directory
// (<data directory>\vdlx\<local time><name>), and a list file beside the
// chosen file names them, so an administrator can deploy them as the
// printer's defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/context/context.h"

namespace ui {

// Module events of the administrator locks around an export, with the main
// file's path: the lock values go into the preset files (63) and the quality
// files (64).
inline constexpr uint32_t kEventScenarioPresetLocks = 63;
inline constexpr uint32_t kEventScenarioQualityLocks = 64;
struct ScenarioLockEvent {
    const WCHAR* mainFile;
};

// The scenario counter of a local time: the seconds since 1970 in a calendar
// of 12 months of 31 days, in 32-bit unsigned arithmetic, as its six lowest
// base-36 digits ("0"-"9", "A"-"Z"), most significant first; out holds 7.
void FormatScenarioCounter(const SYSTEMTIME& time, WCHAR* out);
// Raise and lower the six base-36 characters at name by one, carrying and
// borrowing leftwards ("ZZZZZZ" + 1 is "000000" and back).
void IncrementBase36Name(WCHAR* name);
void DecrementBase36Name(WCHAR* name);

// Creates the work directory of a scenario for the chosen file at the local
// time and puts the main file's path ("Z<counter>1.rsb" in it) into
// mainFile (MAX_PATH characters, cleared first) whenever the data directory
// is known; true when the data directory, its "vdlx" folder and the work
// directory exist.
bool CreateScenarioWorkDirectory(const WCHAR* chosenFile, WCHAR* mainFile, core::PrinterContext* ctx);
bool CreateScenarioWorkDirectoryAt(const WCHAR* chosenFile, WCHAR* mainFile, const SYSTEMTIME& time,
                                   core::PrinterContext* ctx);
// Writes the scenario beside the main file, whose language section holds the
// current settings already: the scenario keys into the chosen file, the main
// file's lists, header, printer-level settings, custom sizes and stamps, a
// preset file per preset and a quality file per quality entry, and the list
// file beside the chosen file. 1, or 0 at the first step that failed (what
// was written stays).
int ExportScenario(const WCHAR* chosenFile, const WCHAR* mainFile, core::PrinterContext* ctx);
// What an export needs of the printer and the printer lacks, found before
// anything is written: custom-size or stamp sections of the data ini
// (missing or empty), or a preset's or quality entry's settings file without
// its printer section. Absent is kNone.
struct ScenarioGap {
    enum Kind { kNone, kFreeSizeSections, kStampSections, kPresetFile, kQualityFile } kind = kNone;
    // The entries lacking (custom sizes, stamps; in order) or the one entry
    // (presets, quality entries).
    std::vector<int> entries;
    // The data ini for sections; the entry's settings file (or its key when
    // it names none) for presets and quality entries.
    std::basic_string<WCHAR> where;
};
ScenarioGap FindScenarioGap(core::PrinterContext* ctx);
// The scenario of a settings file the user saves: the work directory, the
// current settings into the main file's language section, the export; a
// failed export's work directory is removed again. 1 when exported.
int SaveScenarioForChosenFile(const WCHAR* chosenFile, core::PrinterContext* ctx);
// Empties and removes the work directory of a scenario file, when the file
// lies in a work directory this module creates: the data directory's
// "vdlx" folder, fourteen digits and a name, "Z<counter>1.rsb". The
// removal's result, 0 otherwise.
int DeleteScenarioFiles(const WCHAR* mainFile, core::PrinterContext* ctx);
// After the chosen file was deleted: the scenario its list file names is
// removed (only a work directory as above) and the list file with it. 1 (0
// without a path).
int DeleteScenario(const WCHAR* chosenFile, core::PrinterContext* ctx);
// The settings-file dialog's delete: the chosen file, then, once it is gone,
// its scenario (DeleteScenario). 1 when the file was deleted; 0 leaves the
// scenario alone.
int DeleteSettingsFileAndScenario(const WCHAR* chosenFile, core::PrinterContext* ctx);
// The list file of a chosen file: its path with what follows the last dot
// replaced by "lst"; false when the name has no dot or it does not fit.
bool ScenarioListFilePath(const WCHAR* chosenFile, WCHAR* out, DWORD size);

}  // namespace ui

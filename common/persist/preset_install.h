// The presets an installation package delivers: a default-settings file
// (named by "DefaultRst" in the printer's section of the data initialisation
// file) lists preset files per language; they are copied into the data
// directory as the printer's companions, registered in the preset list, and
// later the list is checked again against the printer's model and options,
// dropping presets that no longer apply and adding delivered ones that now do.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/persist/user_lists.h"

namespace core {

// Flags of InstallDefaultPresets.
constexpr uint32_t kInstallAddToList = 0x1;          // register the files (list emptied first, see below)
constexpr uint32_t kInstallSyncFromDriver = 0x2;     // update each file from the driver directory, build its companion
constexpr uint32_t kInstallConvertCompanion = 0x10;  // rebuild each companion from its file
constexpr uint32_t kInstallDeleteFiles = 0x20;       // delete each default file afterwards
constexpr uint32_t kInstallTestApplicable = 0x40;    // only files that pass the applicability tests
constexpr uint32_t kInstallRefresh = 0x80;           // keep the list; add only files not listed yet
constexpr uint32_t kInstallFirstUse = 0x100;         // installation mode; marks the file "DrvInstPresetDone"
constexpr uint32_t kInstallKeepCompanion = 0x1000;   // with 0x2: an existing companion is left as it is
constexpr uint32_t kInstallListedOnly = 0x2000;      // only the presets listed already; the list kept

// The installation's flags of a printer's first use (each companion built
// from its delivered file, wherever that lies) and of a refresh.
constexpr uint32_t kInstallFirstUseFlags =
    kInstallAddToList | kInstallConvertCompanion | kInstallTestApplicable | kInstallFirstUse;
constexpr uint32_t kInstallRefreshFlags = kInstallAddToList | kInstallTestApplicable | kInstallRefresh;
// The companions of the delivered presets the list holds rebuilt from their
// delivered files, nothing added or removed.
constexpr uint32_t kInstallRebuildListedFlags = kInstallAddToList | kInstallConvertCompanion | kInstallListedOnly;

constexpr DWORD kPresetPathChars = 260;
constexpr DWORD kPresetTextChars = 513;

// One entry of the preset list as the refresh sees it.
struct PresetEntry {
    WCHAR rsdPath[kPresetPathChars];   // the stored path with the extension "rsd"
    WCHAR storedPath[kPresetPathChars];
    WCHAR name[kPresetTextChars];
    WCHAR comment[kPresetTextChars];
    uint16_t dropMark;  // 1: the entry leaves the list
};

// "DefaultRst" of the printer's section into out (kPresetPathChars); 1 when
// present and the data initialisation file has an absolute drive path;
// kDefaultRstOutside (out emptied) when it names a file outside the driver
// and data directories, which is never opened. With inDriverDirectory a name
// without a drive letter names a file of the printer-driver directory.
constexpr int kDefaultRstOutside = 2;
int GetDefaultRst(WCHAR* out, PrinterContext* ctx, bool inDriverDirectory = false);
// 1 when the printer has a name and "BatchInstRst" of the data
// initialisation file directly in the data directory is not empty.
int HasBatchInstRst(PrinterContext* ctx);

// Checks the listed presets against the delivered files and the model under
// one hold of the settings-file mutex from the first read of the list to the
// last entry added: rewrites the list without the ones that no longer apply,
// then adds the delivered presets that now apply (InstallDefaultPresets with
// the refresh flags). The companions of the delivered presets listed already
// are rebuilt from their delivered files first (RebuildListedPresetCompanions),
// so a package given again reaches them. 1 when the delivered presets were
// processed; 0 without a "DefaultRst" or "NumDeficonfiles", or when one
// listed file name cannot be used (the list is then unchanged). When entries would leave the list and
// confirmDrop is given, it is asked first: false keeps the list as it is
// (result 0).
using PresetDropConfirm = bool (*)(PrinterContext* ctx);
int RefreshPresetList(PrinterContext* ctx, PresetDropConfirm confirmDrop = nullptr);
// Rebuilds the companion of each delivered preset the printer lists from its
// delivered file (InstallDefaultPresets with kInstallRebuildListedFlags): a
// package given again reaches the printers that have its presets, whose list
// stays as it is. 1 when done; 0 without a usable "DefaultRst" or language.
int RebuildListedPresetCompanions(PrinterContext* ctx);

// Installs the presets that section of the default-settings file lists, by
// flags (above), under one hold of the settings-file mutex (as the refresh
// above). count and entries, the list before a refresh, are used with
// kInstallRefresh only. 1, or 0 when the data initialisation file has no
// absolute drive path or the update from the driver directory failed.
int InstallDefaultPresets(const WCHAR* file, const WCHAR* section, uint32_t flags, PrinterContext* ctx, int count,
                          const PresetEntry* entries);

// Whether a preset file's settings are accepted by the model's rules: the file
// is restored into the context, the alerts of the preset control's rule node
// are asked, and the context's settings are put back.
int IsPresetFileApplicable(const WCHAR* path, PrinterContext* ctx);

// 1 and the index of the first entry whose stored file name matches the
// companion's over the first 8 characters (case-insensitive); with feature 16
// also an entry whose name matches name after its last backslash over the
// first 36 characters.
int IsPresetListed(const WCHAR* companion, const WCHAR* name, int count, const PresetEntry* entries, int* index);

// "setname" and "setcomment" of the section (kPresetPathChars each, empty
// when absent); 0 when an argument is missing.
int ReadPresetNames(const WCHAR* file, const WCHAR* section, WCHAR* name, WCHAR* comment);

// A key of the lists of a default-settings file: base followed by n in
// decimal ("Deficonfiles3"); out holds at least 40 characters, base at most 20.
void FormatListedFileKey(WCHAR* out, const WCHAR* base, unsigned n);
// The key base and n of the section, expanded as a stored driver file name
// into out (kPresetPathChars); 0 when it is empty or cannot be used, or lies
// outside the driver and data directories (the default-settings file is
// outside input: a listed file is copied, converted and may be deleted).
int ReadListedDefaultFile(const WCHAR* file, const WCHAR* section, const WCHAR* base, unsigned n, WCHAR* out,
                          PrinterContext* ctx);

// The value in decimal under key.
BOOL IniWriteInt(const WCHAR* file, const WCHAR* section, int value, const WCHAR* key);

}  // namespace core

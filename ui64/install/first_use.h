// First-use values of a printer (display language, default paper and unit,
// user code) that an installer leaves in the user-code ini Tolvar.ini of the
// data directory, or that come from the user's locale; the per-printer default
// keys of the data ini filled from the driver ini; and the small path helpers
// of the installation.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "platform/win32.h"

namespace ui {

// Display language, default paper and unit and the user code an installer
// left for a printer, or the regional values of the user's locale (kept in
// the context's installation values, module_state.h).
struct FirstUseValues {
    BYTE userCodeInUse;
    BYTE userCodeFixed;
    WCHAR userCode[9];
    uint16_t language;
    uint16_t paper;
    uint16_t unit;
    uint16_t countryGroup;  // 1, 2 or 5 for country codes beginning with that digit, else 0
};

// A user code as an installer may give one, in the installation ini or as a
// first-use value: 1 to 8 digits. Anything else is refused whole, never cut.
bool IsUserCodeText(const WCHAR* text);
// Waiting first-use values into the context's installation values; true when loaded
// ("VdlxInstDone" 0 and "DispLang" present), which marks them applied. A
// "UserCodeString" that is no user code (IsUserCodeText) leaves no code in
// use.
bool LoadFirstUseValues(core::PrinterContext* ctx);
// The language, paper, unit and country group of the user's locale; 1.
int ComputeRegionalFirstUseValues(core::PrinterContext* ctx);
// Waiting values (or the regional ones, then stored as the printer's) into
// the context's settings, after the help file's language and the model class.
void ApplyFirstUseValues(core::PrinterContext* ctx);
// At a sheet's opening, when the user-code ini exists: "VdlxInstDone" 1
// takes the language of "DispLang", 0 applies the waiting values.
void ApplySheetFirstUseValues(core::PrinterContext* ctx);
// The context's language, paper and unit stored as waiting values and taken
// straight back; 1.
int SaveFirstUseValues(core::PrinterContext* ctx);
// The user-code keys of the printer's section: mode 0 resets them first,
// mode 2 only resets the two flags (true); modes 0 and 1 then write the
// context's code when one is in use (true), mode 1 also as the user's most
// recently used code, which is kept per user.
bool WriteUserCodeEntries(core::PrinterContext* ctx, int mode);

// The per-printer default keys of the data ini. Mode 0 writes every key with
// a driver default from the driver ini's language section, mode 2 only those
// whose driver default is empty; both write "PresetRefresh" and save the
// document settings. Mode 1 sets "DefaultRst", mode 3 "DefaultRst" and
// "BatchInstRst", mode 4 removes "BatchInstRst" (null value). 1, or 0 when a
// path, the printer name or (modes 0 and 2) the language section is missing.
int WriteDefaultKeys(core::PrinterContext* ctx, int mode, const WCHAR* value);
// "DrvDefJobMergePath" and "DrvDefPreviewPath" of the per-user data ini: the
// printer's per-user data directory with "ZMP" and "PREVIEW"; 1 when written.
int WriteDefaultWorkFolders(HANDLE printer);

// A path without a drive letter gets the printer-driver directory in front
// (the result must fit in MAX_PATH characters and in size); returns path.
WCHAR* CompletePath(WCHAR* path, DWORD size, core::PrinterContext* ctx);
// A stored path expanded with bare names landing in the system directory.
int ExpandStoredPathToSystemDir(WCHAR* path, DWORD size, core::PrinterContext* ctx);
// The printer's per-user data directory, a backslash and name; "" when it
// cannot be found or does not fit.
WCHAR* BuildUserDataPathOfPrinter(WCHAR* buffer, DWORD size, const WCHAR* name, HANDLE printer);

}  // namespace ui

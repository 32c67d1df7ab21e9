// Paths, names and file locations: the driver, data and per-user data
// directories, stored-path expansion, file-name helpers, driver-file copies
// and the per-context names used as initialisation-file sections.
#pragma once

#include "common/context/context.h"

namespace core {

DWORD GetSystemDir(WCHAR* buffer, DWORD size, PrinterContext* ctx);
DWORD GetDataDir(WCHAR* buffer, DWORD size, PrinterContext* ctx);
DWORD GetDataDirOfPrinterOrSystem(WCHAR* buffer, DWORD size, HANDLE printer);
DWORD GetDataDirOfContext(WCHAR* buffer, DWORD size, PrinterContext* ctx);
DWORD GetDataDirOfPrinter(WCHAR* buffer, DWORD size, HANDLE printer);
// The same with the caller saying whether the printer is a connection (whose
// client folder, printer data "_VDLXDirectoryClient", comes first).
DWORD GetDataDirOfPrinterAs(WCHAR* buffer, DWORD size, HANDLE printer, int connection);
DWORD GetUserDataDir(WCHAR* buffer, DWORD size, PrinterContext* ctx);
DWORD GetUserDataDirOfPrinter(WCHAR* buffer, DWORD size, HANDLE printer);
int GetUserProfileDir(WCHAR* buffer, DWORD size, HANDLE printer);
int GetUserProfileDirEx(WCHAR* buffer, DWORD size, HANDLE printer, int noFallback);
const WCHAR* GetDriverDirectory(PrinterContext* ctx);
// buffer must hold MAX_PATH characters.
WCHAR* GetDriverDirectoryOfPrinter(HANDLE printer, WCHAR* buffer);

void BuildDataDirPath(WCHAR* buffer, DWORD size, const WCHAR* name, PrinterContext* ctx);

// The name of the folder in the printer-driver directory that holds the files
// of a driver installed with a package of its own: the driver's name, each
// character a Windows file name cannot hold (and '%' itself, and a trailing
// dot or space Windows would drop) written as '%' and two hexadecimal digits,
// so that two driver names never share one. The length written, 0 when it
// does not fit (buffer then empty).
DWORD FormatDriverFolderName(WCHAR* buffer, DWORD size, const WCHAR* driver);
// The driver's data folder: for a driver whose files lie in a folder of its
// own (the folder FormatDriverFolderName names, as its driver directory
// spells it) the folder of that name in the data directory, which keeps the
// copies of the files the driver delivers ("%sysdir%" of its default settings
// file) and their companions (.rsr, .rsd, .rsq), so that two drivers whose
// packages name a file alike never share one copy. Empty for a driver in the
// shared printer-driver directory, whose copies lie in the data directory
// itself. The length written (0 for none, or when it does not fit).
DWORD GetDriverDataFolder(WCHAR* buffer, DWORD size, PrinterContext* ctx);
DWORD GetDriverDataFolderOfPrinter(WCHAR* buffer, DWORD size, HANDLE printer);
// The data directory, a backslash, the driver's data folder and a backslash
// when there is one, and the file name; empty as BuildDataDirPath.
void BuildDriverDataPath(WCHAR* buffer, DWORD size, const WCHAR* name, PrinterContext* ctx);
// The driver's data folder created in the data directory (and in the
// per-user data directory when the context uses it); 1 when the driver has
// none or it exists.
int EnsureDriverDataFolder(PrinterContext* ctx);
void BuildWindowsDirPath(WCHAR* buffer, DWORD size, const WCHAR* name);
void BuildSystemDirPath(WCHAR* buffer, DWORD size, const WCHAR* name);
void BuildDriverDirPath(WCHAR* buffer, DWORD size, const WCHAR* name, HANDLE printer);
const WCHAR* BuildDriverDirFilePath(PrinterContext* ctx, const WCHAR* name);
void ResolveParentRelativePath(WCHAR* buffer, DWORD size, const WCHAR* path);
int ExpandStoredPath(WCHAR* buffer, DWORD size, int mode, PrinterContext* ctx);
int ExpandFileNameChecked(WCHAR* buffer, DWORD size, PrinterContext* ctx);
int ExpandSystemPathMacros(WCHAR* buffer, DWORD size, PrinterContext* ctx);
int CheckPathAccess(const WCHAR* path, PrinterContext* ctx);
// The companion of a delivered or listed file: its file-name part with the
// extension "rsr" in the driver's data folder of the data directory (of the
// per-user one when the context uses it).
int BuildRsrPath(WCHAR* buffer, const WCHAR* path, DWORD size, PrinterContext* ctx);
int ReplaceExtension(WCHAR* buffer, const WCHAR* path, const WCHAR* extension, DWORD size);

// "\\" and "/" both separate the parts of a path, everywhere a path is split
// or checked.
int IsPathSeparator(WCHAR c);
// The name after the last separator of either kind.
const WCHAR* FileNamePart(const WCHAR* path);
// 1 when path names something below dir: dir's text (compared without regard
// to case, either separator) followed by a separator and a remainder in which
// no part is empty, "." or "..", and no ":" appears (no stream or drive).
int IsPathInside(const WCHAR* path, const WCHAR* dir);
// 1 when path lies below the driver directory, the data directory or the
// per-user data directory of the context: the only places a file named by a
// list or a value of the data initialisation file is opened.
int IsInDriverOrDataDirectory(const WCHAR* path, PrinterContext* ctx);
const WCHAR* FindExtension(const WCHAR* path, int* count);
const WCHAR* FindBaseName(const WCHAR* path, int* count);
int HasShortExtension(const WCHAR* path);
int IsAbsolutePath(const WCHAR* path);

int CheckFileExists(const WCHAR* path);
// 0 when the attribute change or the delete fails.
int RemoveFile(const WCHAR* path);
int CopyFileAsNormal(const WCHAR* source, const WCHAR* target, BOOL failIfExists);
int IsFileUpToDate(const WCHAR* first, const WCHAR* second, int timeMode);
int InstallDriverFile(const WCHAR* name, const WCHAR* sourceName, int copyMode, PrinterContext* ctx);
int SyncDriverFile(const WCHAR* target, const WCHAR* sourceName, int copyMode, PrinterContext* ctx);
int SyncDriverFileEx(const WCHAR* target, const WCHAR* sourceName, int copyMode, PrinterContext* ctx, int timeMode);

const WCHAR* GetPrinterName(PrinterContext* ctx);
const WCHAR* GetDriverName(PrinterContext* ctx);
const WCHAR* GetLanguageSection(PrinterContext* ctx);
void SetLanguageSectionFromHelpFile(PrinterContext* ctx);
const WCHAR* GetDataIniPath(PrinterContext* ctx);
int GetDataIniPathOfPrinter(WCHAR* buffer, int mode, HANDLE printer);
const WCHAR* GetDriverIniPath(PrinterContext* ctx);
const WCHAR* ReadModelsKey(PrinterContext* ctx);
// The model's resource-library name (UIResDLLName) with the two characters
// before the extension's dot replaced by a two-letter language code; 0 when
// there is no name or it does not fit.
int LocalizeResourceLibraryName(const WCHAR* name, const WCHAR* code, WCHAR* buffer, size_t capacity);
// The driver directory followed by the localized resource-library name of the
// model description (the bare driver directory when the model names none).
const WCHAR* GetLocalizedResourcePath(PrinterContext* ctx);
int IsJapaneseResource(PrinterContext* ctx);

}  // namespace core

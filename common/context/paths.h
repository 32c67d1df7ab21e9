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
void BuildWindowsDirPath(WCHAR* buffer, DWORD size, const WCHAR* name);
void BuildSystemDirPath(WCHAR* buffer, DWORD size, const WCHAR* name);
void BuildDriverDirPath(WCHAR* buffer, DWORD size, const WCHAR* name, HANDLE printer);
const WCHAR* BuildDriverDirFilePath(PrinterContext* ctx, const WCHAR* name);
void ResolveParentRelativePath(WCHAR* buffer, DWORD size, const WCHAR* path);
int ExpandStoredPath(WCHAR* buffer, DWORD size, int mode, PrinterContext* ctx);
int ExpandFileNameChecked(WCHAR* buffer, DWORD size, PrinterContext* ctx);
int ExpandSystemPathMacros(WCHAR* buffer, DWORD size, PrinterContext* ctx);
int CheckPathAccess(const WCHAR* path, PrinterContext* ctx);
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

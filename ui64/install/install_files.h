// File and folder operations of the installation: deleting by pattern and by
// tree, the read-only attribute, copying a file only when needed, an ini write
// that keeps the file's time, the folders the driver works in, and the owner
// and access list of the printer's data directory.
#pragma once

#include "common/context/context.h"

namespace ui {

// Deletes every entry the pattern (a full path with a backslash, wildcards in
// its last part) finds, read-only ones too; 1 when one was made deletable.
int DeleteFilesByPattern(const WCHAR* pattern);
// Clears the read-only attribute, keeping the others; 1.
int ClearReadOnly(const WCHAR* path);
// True when the directory was created or already existed.
bool EnsureDirectory(const WCHAR* path);
// Copies source to target when needed (both drive-letter paths). Mode 1 copies
// only a missing target; other modes replace the target unless both have the
// same last-write time. 1 when the target is current or was copied, else 0.
int CopyFileIfNeeded(const WCHAR* target, const WCHAR* source, int mode);
// An ini write (null value: the key removed) that leaves the file's last-write
// time as it was before; a missing file is created.
BOOL WriteIniKeepingFileTime(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file);
// The system drive's root followed by "_vdlx"; its length or 0.
DWORD GetSystemDriveWorkFolder(WCHAR* buffer, DWORD size);
// The printer's own sections of the shared files (data ini, bidirectional
// settings, user codes) in that folder deleted, when the printer's data
// directory lies elsewhere; other printers' data there stays. 1 when a
// section was removed.
int RemovePrinterFromSystemDriveWorkFolder(core::PrinterContext* ctx);
// The printer's sections of the shared files of a folder (data ini,
// bidirectional settings, user codes) deleted; 1 when a section was removed.
int RemovePrinterSections(const WCHAR* folder, const WCHAR* name);
// The keys of section `from` carried into section `to` of the same file: a
// key `to` has already keeps its value. With move the old section is then
// deleted. 1 when a key was carried; nothing happens for a missing, empty or
// overlong section or the same name.
int CarryIniSection(const WCHAR* file, const WCHAR* from, const WCHAR* to, bool move);
// The keys of a section written as a section of another file (or name),
// replacing it; a missing, empty or overlong section is not copied. true
// when written.
bool CopyIniSection(const WCHAR* fromFile, const WCHAR* fromSection, const WCHAR* toFile, const WCHAR* toSection);
// Deletes the files of a directory and, emptied first, its sub-directories;
// true when the directory could be listed.
bool DeleteTreeContents(const WCHAR* directory);
// The LocalLow known folder of the user; 1 when it fits in size characters.
int GetLocalLowFolder(WCHAR* buffer, DWORD size);

// Creates the printer's data directory (hidden), sets its owner and access
// list on the directory alone; true when it exists afterwards.
bool CreateDataDirectory(core::PrinterContext* ctx);
bool CreateDataDirectoryOfPrinter(HANDLE printer);
// Owner and access list on the data directory and on every file directly in
// it; 1 when the access list could be built.
int SecureDataDirectory(core::PrinterContext* ctx);

// The bidi file Brenic.ini of the data directory made ready for every user
// of the printer: a missing file is created (first line CR LF) and the file
// gets the access list of the data directory's shared files (users may
// change it, not its access list). 1 when the file exists afterwards.
int EnsureBidiSettingsFile(core::PrinterContext* ctx);

// Flag of the two operations below: the path alone, not the files in it.
inline constexpr int kSecurePathOnly = 1;
// Owner: the Administrators group.
int SetAdministratorsOwner(const WCHAR* path, int flags);
// The access list of a shared application-data folder: SYSTEM and
// Administrators full control, users may read and create, and whoever
// creates a file has full control of it. Files directly in it get the same
// without inheritance; the files every user of the printer writes (the data
// ini, the bidirectional-settings ini and the user-code ini) keep write
// access for users.
int SetDataDirectoryAccess(const WCHAR* path, int flags);

// The core's driver-file copy, reached from the installation.
int SyncDriverFileForInstall(const WCHAR* target, const WCHAR* sourceName, int copyMode, core::PrinterContext* ctx,
                             int timeMode);

}  // namespace ui

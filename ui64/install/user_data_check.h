// The per-user copy of a printer's data. The data ini (Marlit.ini) with its
// user lists lives in the machine's data directory and, on a terminal
// server, in each user's own data directory; a connection to another
// machine's printer has a client folder of its own. Before a user interface
// or a query works on a printer, CheckUserData makes sure the copy the caller
// uses exists and is current: install stamps, the lists and their files in
// the user's folder, data moved from older places, the batch-install
// settings file, and a re-initialisation when the settings version changed.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// Install types of StampInstall ("DrvInstType"): a printer event, first use
// or conversion with re-initialisation; a conversion with the stored or
// default settings; a conversion with batch settings.
inline constexpr int kStampPrinterEvent = 1;
inline constexpr int kStampStoredSettings = 2;
inline constexpr int kStampBatchSettings = 3;
// Modes of StampInstall: the machine's data ini, the user's, the machine's
// with the first-installation time too.
inline constexpr int kStampMachine = 0;
inline constexpr int kStampUser = 1;
inline constexpr int kStampMachineFirst = 2;

// On a terminal server only: "DrvInstTime" (local time, 14 digits),
// "DrvInstType" and "DrvInstVersion" (and in mode 2 "DrvFirstInstTime") in
// the printer's section of the data ini of the mode, under the settings-file
// mutex. 1 (also when nothing is to be written); 0 when the path or the
// printer's name cannot be had.
int StampInstall(HANDLE printer, int type, int mode);
// What the user's copy needs (kind): 1 a full copy (no user ini, or a user
// stamp older than the machine's first installation), 0 nothing, 2 an
// update after the machine was installed again (3 when "AdminChange" is
// set). 1, or 0 with kind 0 when a path cannot be had.
int CompareInstallStamps(HANDLE printer, int* kind, const PRINTER_INFO_2W* info);
// Brings the user's copy up to date: kinds 1, 3 and 4 re-initialise, kind 2
// updates, re-initialises or installs by the two copies' "RstVersion" (and
// does nothing when either is absent). Then the default work folders and
// the user's install stamp. 1, or 0 when a step failed.
int RefreshUserData(HANDLE printer, int kind);
// The preset (".rsd") and quality (".rsq") files of the machine's lists
// copied into the user's data directory when their times differ. Only files
// inside the driver and data directories are copied. 1, or 0 when the
// user's directory or the machine's data ini cannot be had.
int CopyListFilesToUserFolder(HANDLE printer);
// The user's data ini: 3 missing (or without "Count"), 0 corrected already
// ("TSIniCorrectDone") or no information, 2 to correct, 1 no path.
int GetTsIniCorrectionState(HANDLE printer, const PRINTER_INFO_2W* info);
// List entries of the user's ini that still point into the machine's data
// directory moved to the user's, with their files' sections. 0 when done
// ("TSIniCorrectDone" written), 3 when the lists are not usable (then the
// user's copy is rebuilt).
int CorrectTsIniLists(HANDLE printer, const PRINTER_INFO_2W* info);
// The machine's batch-install settings file ("BatchInstRst") applied to the
// user's settings and lists. 0 on success (also without such a file), 1
// when a path or the context could not be had.
int CopyBatchInstallToUser(HANDLE printer, const PRINTER_INFO_2W* info);
// The user's data kept under the older LocalLow folder moved into the
// user's data directory once ("LocalLowCorrectDone"). Files copied by name
// are plain file names. 1, or 0 when a path cannot be had.
int MoveLocalLowUserData(HANDLE printer, const PRINTER_INFO_2W* info);
// A connection's client folder ("_VDLXDirectoryClient") brought to the
// driver's settings version. 1, or 0 when its initialisation failed.
int CheckClientFolderData(HANDLE printer, const PRINTER_INFO_2W* info);
int RefreshClientFolderData(HANDLE printer);

// Flag of CheckUserData: run the connection part too.
inline constexpr DWORD kCheckConnection = 1;
// 1 when the caller may go on with the printer, 0 when the per-user data is
// not usable. Without info the printer's level-2 information is read.
int CheckUserData(HANDLE printer, DWORD flags, const PRINTER_INFO_2W* info);
int CheckUserDataForPrinter(HANDLE printer);

}  // namespace ui

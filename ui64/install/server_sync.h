// A terminal-server client's printer configuration taken from its print
// server through the maker's print-server management library (DARADORU.dll
// in the system directory, enabled by the HKLM value "PENDRA_FLG" under
// "Software\KAVRO\Pelmora Printer Driver"): the bidirectional-settings file,
// the data ini with its preset and quality files, the printer-level values of
// the printer's data and, for server type 18, the printer's device mode.
//
// A printer is synced once ("HalvoConnection" = 1 and "HalvoIni" = 1 in its
// data, "HalvoFlg" = "1" in the section "halvo" of the downloaded data ini)
// when it is initialised; the next document sheet takes the downloaded user
// lists over into the user's data ini ("HalvoIni" = 2, "HalvoFlg" = "2").
//
// The files land in the printer's download folder: the data directory the
// driver uses (a redirected one too) plus the printer's name made a plain
// folder name (StripPathCharacters). Everything the server sends is outside
// input: names are checked before they become paths or ini sections, files
// and values are taken only at the sizes the driver expects.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/persist/printer_data_store.h"

namespace ui {

using core::ServerConfigLibrary;

inline constexpr WCHAR kServerLibraryName[] = TEXT("DARADORU.dll");
// Server types answered by ZMGetServerType: 17 and 18 sync, 19 only clears
// the server's information about this client; only 18 serves a device mode.
inline constexpr BYTE kServerTypeFiles = 17;
inline constexpr BYTE kServerTypeDevmode = 18;
inline constexpr BYTE kServerTypeClearOnly = 19;
// The feature number RunServerConfigSync answers to.
inline constexpr int kServerSyncFeature = 7;
// The largest file taken from a server (its settings files and inis are a
// few kilobytes).
inline constexpr DWORD kServerFileLimit = 4u * 1024 * 1024;

// Zeroes the block, loads the library by its full path in the system
// directory and binds its fifteen entry points by name; true only when the
// library loaded and every entry point was found (the library is freed
// otherwise). The printer form needs no context.
bool LoadServerConfigLibrary(ServerConfigLibrary* block, core::PrinterContext* ctx);
bool LoadServerConfigLibraryOfPrinter(ServerConfigLibrary* block, HANDLE printer);
// Frees the library and clears the handle.
void FreeServerConfigLibrary(ServerConfigLibrary* block);

// A terminal server whose "PENDRA_FLG" is 1 and whose system directory holds
// the library.
int IsServerSyncAvailable(core::PrinterContext* ctx);
int IsServerSyncAvailableForPrinter(HANDLE printer);
// The sync is available for the printer (the module's switch on too) and has
// not succeeded yet ("HalvoConnection" is not 1).
int IsServerSyncDue(HANDLE printer);

// The server type (low byte of ZMGetServerType) of a printer by its local
// name when the sync is available; 1 when asked, else 0 (type untouched).
int GetServerTypeOfPrinter(HANDLE printer, const WCHAR* name, BYTE* type);

// Feature 7 (with the module's print-server switch on): SyncServerConfiguration.
// Other features: 0.
int RunServerConfigSync(int feature, int reserved, core::PrinterContext* ctx);
// 0 without the sync (no terminal server, library not enabled); 1 at once
// when the printer was synced already ("HalvoConnection" 1); otherwise the
// download, and on success "HalvoConnection" = 1 and "HalvoIni" = 1.
int SyncServerConfiguration(core::PrinterContext* ctx);
// One whole download: server type (19 clears and stops), connect, the
// server's version, the files, the printer data, disconnect, the device-mode
// hook of the server (ZMSetDevmode) and "HalvoFlg" = "1". 1 on success; a
// failed step skips to the disconnect and the library is always freed.
int DownloadServerConfiguration(core::PrinterContext* ctx);
// The download folder made, then the bidi file, the data ini and the preset
// and quality files the downloaded data ini lists for the server printer.
// An entry without a backslash ends the downloads with success. 1 or 0.
int DownloadServerFiles(ServerConfigLibrary* block, core::PrinterContext* ctx);
// One file: its size asked first (0: the server has none; the bidi file is
// then made empty locally), then the file fetched and checked to have the
// announced size. Sources and targets must convert to the ANSI code page
// without loss and fit 260 bytes. 1 or 0.
int DownloadServerFile(ServerConfigLibrary* block, const WCHAR* source, const WCHAR* target,
                       core::PrinterContext* ctx);
// The printer-level settings read from the server printer's data (values of
// the setting's own size only) into the context and the local printer's
// data; then the preset list marked for a refresh. 1.
int LoadServerPrinterData(ServerConfigLibrary* block, core::PrinterContext* ctx);
// A connection's registration with the server: ZMSaveInformationClear for
// type 17 or 18 (19 is cleared as 17 and then counts as a failure). 1 when
// the server answered 0.
int RegisterServerClient(core::PrinterContext* ctx);
// The server printer's device mode (type 18 only) into devmode (1236 bytes),
// taken only when the server's size and the device mode's own sizes are this
// module's; type (optional) receives the server type whenever it was asked.
// 1 when the buffer was filled.
int FetchServerDevmode(core::PrinterContext* ctx, BYTE* devmode, BYTE* type);
// Once after a sync ("HalvoIni" 1 and "HalvoFlg" "1"): the downloaded lists
// merged into the context's data ini and the downloaded bidi file applied,
// then "HalvoIni" = 2 and "HalvoFlg" = "2". 1 when taken over.
int TakeOverServerUserLists(core::PrinterContext* ctx);
// The downloaded data ini's custom sizes, stamps, presets and qualities into
// the context's data ini (0 when that is the machine's own data ini); preset
// and quality entries point into the context's data directory and are saved
// there from the downloaded files. 1 or 0.
int MergeServerUserLists(ServerConfigLibrary* block, core::PrinterContext* ctx);
// The apply step of every downloaded file that has one (the bidi file). 1.
int ApplyDownloadedFiles(ServerConfigLibrary* block, core::PrinterContext* ctx);

// Makes a printer name a plain folder name in place: the characters a file
// name cannot hold (\ / * ? " < > | :) and control characters are removed,
// and trailing dots and spaces (which Windows drops) too. 1 when a name is
// left; 0 for a name that becomes empty (".", ".." included) or holds 260
// characters or more (name unchanged then).
int StripPathCharacters(WCHAR* name);
// The printer's download folder (no trailing backslash); 0 when the name is
// refused or the path does not fit.
int GetPrinterDownloadFolder(WCHAR* buffer, DWORD size, core::PrinterContext* ctx);

}  // namespace ui

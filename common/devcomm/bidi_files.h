// Where the results of a bidirectional device query are kept: the flags in
// the printer's data ("BidiFlag", "BidiFunc", "BidiFuncData"), the per-user
// bidi file Brenic.ini of the data directory (one section per printer, used
// while the current user cannot write the printer's data), the maker's port
// monitor (when it handles the bidirectional traffic the driver does not
// query) and a bidi file fetched from a server.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

inline constexpr WCHAR kBidiFileName[] = TEXT("Brenic.ini");

// ---- printer data ---------------------------------------------------------------------------
// "BidiFlag" can be read and has bit 0 set.
int IsBidiFlagOn(HANDLE printer, PrinterContext* ctx);
int ReadBidiFlag(HANDLE printer, DWORD* value, PrinterContext* ctx);
int WriteBidiFlag(HANDLE printer, DWORD value, PrinterContext* ctx);
int WriteBidiFunc(HANDLE printer, BYTE value, PrinterContext* ctx);
// "BidiExFlag" (4 bytes): bit 0 once the device's tray defaults were copied
// into the tray settings.
int ReadBidiExFlag(HANDLE printer, DWORD* value, PrinterContext* ctx);
int IsBidiExFlagOn(HANDLE printer, PrinterContext* ctx);
int WriteBidiExFlag(HANDLE printer, DWORD value, PrinterContext* ctx);

// ---- the per-user bidi file -----------------------------------------------------------------
// Each answers 0 when the file's path cannot be built.
// The printer's section restored into the context (printer-level settings,
// then rdmBidiFunc from "BidiFunc"); the restore's result.
int LoadBidiSettingsFile(PrinterContext* ctx);
// The printer-level settings into the printer's section, then "BidiFlag" "1",
// "BidiFunc" and "BidiExFlag" "1"; the save's result.
int SaveBidiSettingsFile(PrinterContext* ctx);
// Deletes the printer's section.
int ClearBidiSettingsFile(PrinterContext* ctx);
// "BidiFlag" is present in the printer's section.
int HasBidiFileFlag(PrinterContext* ctx);
// "BidiFlag" reads non-zero.
int IsBidiFileFlagOn(PrinterContext* ctx);
// The same for "BidiExFlag".
int HasBidiExFileFlag(PrinterContext* ctx);
int IsBidiExFileFlagOn(PrinterContext* ctx);
int WriteBidiFlagToFile(PrinterContext* ctx, int flag);
int WriteBidiExFlagToFile(PrinterContext* ctx, int flag);
// The low byte of value in decimal.
int WriteBidiFuncToFile(PrinterContext* ctx, uint32_t value);
// Stores rdmBidiFuncDataTwoColorPrint (other ids change nothing): into the
// bidi file when the context is not a client-side connection and the file's
// key already reads non-zero, else into bit 0 of the printer data
// "BidiFuncData" (the other bits kept).
int WriteBidiFuncData(PrinterContext* ctx, uint16_t settingId, int flag);
// The file's full path (data directory); 0 when it cannot be built.
int GetBidiFilePath(WCHAR* buffer, DWORD size, PrinterContext* ctx);

// ---- the maker's port monitor ----------------------------------------------------------------
int IsPortMonitorBidiAvailable(PrinterContext* ctx);
int GetPortMonitorDllPath(WCHAR* buffer, DWORD size, PrinterContext* ctx);
int ReadPortConnection(HANDLE printer, DWORD* value, PrinterContext* ctx);
// 0 not a terminal server or no port monitor; 1 connected; 2 otherwise.
int GetPortMonitorBidiState(PrinterContext* ctx);

// ---- a bidi file fetched from a server --------------------------------------------------------
// A bidi file downloaded from a print server, whose section serverPrinter
// holds the server printer's state: without "BidiFlag" there the printer's
// section of the local bidi file is removed; otherwise the section's
// printer-level settings and rdmBidiFunc are restored into the context and
// saved into the local bidi file (SaveBidiSettingsFile), and the preset list
// is marked for a refresh (MarkPresetRefresh). 1, or 0 without a path, a
// name or a context (or when the local section cannot be removed).
int ApplyDownloadedBidiFile(const WCHAR* path, const WCHAR* serverPrinter, PrinterContext* ctx);

}  // namespace core

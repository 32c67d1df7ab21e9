// Small services of the user-interface module that the dialogs and the entry
// points consult: tests of the printer connection and the system version;
// the module's form of the device mode's environment bytes; readers of single
// device-mode bytes; build switches; the finisher tray codes, the N-up table
// and the help topics.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// ---- help topics ----------------------------------------------------------------
struct HelpTopicRow {
    uint16_t id;        // 0 ends the table
    const WCHAR* path;  // topic path inside the HTML help file
};
const HelpTopicRow* GetHelpTopicTable();
// The first row's path for the id, or null.
const WCHAR* GetHelpTopicPath(uint16_t helpId);

// ---- finisher tray codes ---------------------------------------------------------
inline constexpr uint16_t kNoTrayCode = 0xFFFF;
struct FinisherTrayCodeRow {
    uint16_t setting;  // printer-level setting; 0xFFFF ends the table
    uint16_t first;    // tray codes, 0xFFFF for none
    uint16_t second;
};
const FinisherTrayCodeRow* GetFinisherTrayCodeTable();
// The first row whose finisher setting is set; the end row (codes 0) when none.
const FinisherTrayCodeRow* FindActiveStatusCode(core::PrinterContext* ctx);

// ---- N-up ------------------------------------------------------------------------
struct NupRow {
    uint32_t index;
    uint32_t pagesPerSheet;
};
// The five rows; count (optional) receives 5.
const NupRow* GetNupTable(int* count);

// ---- pages -----------------------------------------------------------------------
// 0 for the status and version pages, 1 for every other page.
int IsSettingsPage(uint16_t pageId);

// ---- device-mode bytes ---------------------------------------------------------------
int GetBiDirectSetting(core::PrinterContext* ctx);

// ---- printer and system tests ------------------------------------------------------------
int HasServerName(const PRINTER_INFO_2W* info);
// The printer data "ClientName" (read into 520 bytes) is there and not empty.
int HasClientNamePrinterData(HANDLE printer);
// The print-server configuration library serves the printer as server type 17.
int IsFileSyncServerPrinter(HANDLE printer);
// 0 for a connection, a printer with "ClientName" data or a print server of
// type 17; else 1 when "VDLXPrinterName" is missing or names another printer
// (a renamed or copied printer), 0 when it names this one.
int IsClientPrinter(HANDLE printer, const PRINTER_INFO_2W* info);
int IsVistaOrLater();
// "AdminChange" (REG_DWORD) into out; 1 when read and nonzero.
int GetAdminChange(HANDLE printer, DWORD* out);

// The module's form of the device mode's environment bytes: the core's, with
// the companion-application bytes taken from the registry.
void InitContextModelFlags(core::PrinterContext* ctx);

// When a window of class "CorelDRAW 8.0" or "CorelDRAW 9.0" exists, every
// child of the dialog gets its class's window procedure back.
void RestoreHostWindowProcs(core::PrinterContext* ctx, HWND dialog);

}  // namespace ui

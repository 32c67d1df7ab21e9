// The user-interface module's layer over the common core's job-control
// dispatcher (common/devcomm/job_control.h): request wrappers, notification
// and language calls on the context's open session, the user-information
// items kept in the printer's data, the probe whether the plug-in serves the
// printer, the user code a print server provides and the sync run after a
// device-mode conversion.
//
// Job control is always built into this module, so every wrapper runs.
// Passwords and the network key (items 3, 8, 10, 11) are never written to
// the printer's data and never taken from it: printer data is readable by
// every user of the printer, and what is loaded from it travels in the
// device modes handed to applications.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// ---- request wrappers (the dispatcher's result unchanged) ---------------------------------
// Clears rdmUserCodeGet and rdmUserCodeDLL (no plug-in call).
DWORD ResetUserCodeSource(core::PrinterContext* ctx);
// Loads the plug-in and opens the session / closes it and unloads.
DWORD JobControlConnect(core::PrinterContext* ctx);
DWORD JobControlDisconnect(core::PrinterContext* ctx);
// Items of the mask: read into settings (256), written from settings (512),
// both on the open session.
DWORD JobControlReadItems(core::PrinterContext* ctx, uint32_t mask);
DWORD JobControlWriteItems(core::PrinterContext* ctx, uint32_t mask);

// ---- calls on the open session (0 without one) ---------------------------------------------
DWORD JobControlNotify(core::PrinterContext* ctx, DWORD code);
// The language block {8, primary, sublanguage} of rdmLanguageID, with code 1.
DWORD JobControlSetLanguage(core::PrinterContext* ctx);

// ---- user-information items in the printer's data --------------------------------------------
// Each item of the mask (authentication bits only with function switch 0)
// whose setting has a settings-file key moves between the setting and the
// printer-data value of that name. Items without such a setting (16,
// 256-258) and the secret items are skipped. 1. Every device mode the
// document properties hand out loads the items first; the load takes only
// values that are set (an installation's owner or user name), so an empty
// value a first use stored never wipes what the user typed.
int LoadUserInfoItems(core::PrinterContext* ctx, uint32_t mask);
int StoreUserInfoItems(core::PrinterContext* ctx, uint32_t mask);
// 1 when the printer's data holds a set value of one user-information
// setting (a stored item): the value every device mode handed out takes,
// whatever the document had. Reads nothing into the context.
int HoldsPrinterUserInfoItem(core::PrinterContext* ctx, uint16_t settingId);
// That value loaded into the setting. 1 when loaded; 0 for a setting that is
// no stored item or a value that is not set.
int LoadPrinterUserInfoItem(core::PrinterContext* ctx, uint16_t settingId);
// 1 when the item is a password or the network key.
int IsSecretJobControlItem(uint32_t item);

// ---- probe, server user code, sync ------------------------------------------------------------
// 1 when the plug-in can open a session for the printer. A plug-in this call
// loaded is unloaded again on every path.
int ProbeJobControl(core::PrinterContext* ctx);
// The print server's (or the user-code ini's) code into rdmLogCodeUse and
// rdmLogCode; when in use and not empty it becomes rdmUserCode and item 1 is
// written to the plug-in. 1.
int StoreServerUserCode(core::PrinterContext* ctx);
// After a device-mode conversion or a per-user data migration: without a
// plug-in session for the printer the user-code source is reset and the
// server user code stored; then items 256-258 are written (request 0x30080).
// The write's result.
DWORD JobControlSync(core::PrinterContext* ctx);

// Takes the user code from the printer's data when a print server provides it
// ("ServerUse" nonzero): "UserCodeUse" into rdmLogCodeUse, "UserCode" into
// rdmLogCode; 1. Else the user-code ini's (its result). 0 for a connection to
// a remote printer, nothing changed.
int LoadServerUserCode(core::PrinterContext* ctx);

}  // namespace ui

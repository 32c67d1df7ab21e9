// The device's installed options, trays and versions read through the
// bidirectional channel into the printer's settings, as the user interface
// does it: the query with the module's model-list rule, the please-wait
// dialog around a query for the print-type dialog, the refresh of the
// bidirectional state when the document sheet opens, and the device's tray
// defaults copied into the tray settings only once per printer
// ("BidiExFlag").
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// Module events: the bidirectional state is to be refreshed (17, a pair
// {data, answer}); may the device be queried (65, one 8-byte value).
inline constexpr uint32_t kEventBidiRefresh = 17;
inline constexpr uint32_t kEventAskDeviceQuery = 65;
struct BidiRefreshEvent {
    int64_t data;
    int64_t answer;
};
// Strings of the resource library: please wait, the query failed.
inline constexpr uint16_t kStringBidiWait = 7001;
inline constexpr uint16_t kStringBidiFailed = 7002;

// The device query (flag 2: the version strings only). With the model check
// off a driver ini that lists models ("Models1") queries nothing. 1 when the
// device answered and the answers were stored.
int RunBidiQuery(int reserved, uint16_t flags, core::PrinterContext* ctx);
// The print-type dialog's query of the versions, with the please-wait dialog
// over owner; a failed query empties rdmSystemVersion and
// rdmEmulationVersion. 1, or 0 when the query failed.
int QueryDeviceOptions(core::PrinterContext* ctx, HWND owner);
// The device query nobody waits on in front of a window (a program's request
// in its device mode): the whole configuration read through the module's
// query, the results kept as any query keeps them ("BidiFlag", the printer's
// data or the bidi file); a failed query empties the version strings. 1 on
// success, and when the driver does not query devices at all.
int QueryDeviceConfigQuiet(core::PrinterContext* ctx);
HWND ShowBidiWaitDialog(core::PrinterContext* ctx, HWND owner);
void CloseBidiWaitDialog(HWND owner, HWND dialog);
// Message 7002 (exclamation, OK).
int ShowBidiProgress(core::PrinterContext* ctx, HWND owner);

// Event 17 with {data, 0}; the answer the modules left.
int DispatchBidiRefreshEvent(core::PrinterContext* ctx, int64_t data);
// Event 65; the low 32 bits the modules left.
int AskModulesForDeviceQuery(core::PrinterContext* ctx);
// When the document sheet opens: the bidirectional state from the bidi file
// (not for a client connection), else from the printer data "BidiFlag" and
// "BidiFunc" unless a module asks for a query, else event 17. 1, or event
// 17's answer.
int RefreshBidiOnOpen(core::PrinterContext* ctx, int64_t data);
// "BidiExFlag" of the bidi file (not for a client connection) or bit 0 of
// the printer data; a printer whose data cannot be written counts as set.
int IsBidiExFlagSet(core::PrinterContext* ctx);
// Marks the device tray defaults copied: the bidi file's value when it has
// one (not for a client connection), else the printer data.
int SetBidiExFlag(core::PrinterContext* ctx);
// While the flag is not set and no batch installation names a settings
// file: the cover, back cover, bypass and reverse-cover trays take the
// device's defaults, and the chapter tray too (also written into the data
// ini under its key). 1 when copied.
int ApplyDeviceTrayDefaultsOnce(core::PrinterContext* ctx);

}  // namespace ui

// Administrator locks and the per-printer stores that travel with the
// printer-level settings: the locked values applied to a context, the locked
// default settings image, the user's function flags from the administrator's
// user-information file (with a per-user registry override), and the custom
// media list.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Applies the locked values of every locked group (tray, media, print type,
// colour, N-up, duplex, resolution, header and footer) from the printer's
// lock data values, then dispatches module action 312. A lock value that
// cannot be read leaves that group's remaining settings as they were and the
// later groups are still applied; the result is then 0. 1 when every value
// of every locked group was read; 0 also when the working buffer cannot be
// allocated (nothing applied).
int ApplyAdminLocks(HANDLE printer, PrinterContext* ctx);
constexpr uint16_t kActionLocksApplied = 312;

// "LockDefaultData": the printer-defaults copy of the settings buffer as one
// raw value of DevmodeWorkSize bytes. The image written never carries a
// password, the authentication values, the user code or the font-list
// references, and those are blanked again when an image is read. 1 when read / written; 0 when the
// context has no defaults copy, the value is missing or of another size (the
// copy unchanged), or the write failed.
int ReadLockDefaultData(HANDLE printer, PrinterContext* ctx);
int WriteLockDefaultData(HANDLE printer, PrinterContext* ctx);
// Blanks the settings kept out of shared files and the list references of a
// settings image of DevmodeWorkSize bytes laid out by its own private header.
void BlankUnsharedSettings(PrinterContext* ctx, BYTE* image);

// wdmSpecial1-16 from the user-information file (flags of disabled feature
// bits are 0; any failure to locate or read the file leaves that flag and
// every later one 0).
void ReadUserFunctionFlags(PrinterContext* ctx);
// wdmSpecial2 from the current user's "Enabled" value when feature bit 1 is on.
void ReadDriverSettingsEnabled(PrinterContext* ctx);
// HKCU "SOFTWARE\KAVRO\DRIVER\SETTINGS" "Enabled": 1 gives 2, 0 gives 1, any
// other value or none gives 0 (in *flag in every case). 1 when the value was read.
int QueryDriverSettingsEnabled(int* flag);

// The custom media list in the printer's data: "CustomMediaDataNum" (2 bytes)
// and "CustomMediaData" (wdmCustomMediaMaxNum records of 268 bytes).
constexpr int kCustomMediaRows = 16;
constexpr size_t kCustomMediaRecordSize = 268;
constexpr size_t kCustomMediaNameSize = 260;
// 1 when the list was read; else 0 with the list in its reset state.
int LoadCustomMediaList(HANDLE printer, PrinterContext* ctx);
// 1 when both values were written; both writes are tried.
int SaveCustomMediaList(HANDLE printer, PrinterContext* ctx);
// Every slot to Quot 1, character set 0, no name; the count to the maximum.
void ResetCustomMediaList(PrinterContext* ctx);
// wdmCustomMediaMaxNum clamped to the table's rows (at most 16).
int CustomMediaCapacity(PrinterContext* ctx);

}  // namespace core

// The printer's font tables as the user interface keeps them in the printer's
// data: the default substitution table for the substitution dialog, and the
// saves that the printer initialisation and the user-list refresh run.
//
// This module writes the substitution table in the replacing form of the
// core's writer (kFontListReplacePairs): a current table deletes the pairs of
// the previous one before it is written, a default table never deletes.
#pragma once

#include "common/context/context.h"
#include "common/persist/printer_data_store.h"

namespace ui {

// The substitution table of the context becomes the default table of the
// printer's data ("DefFontTableNum" pairs under the default names); the table
// held before is freed. 0 when a count above 0 was read but the pairs could
// not be read or kept (the table is then empty), else 1.
// The module's substitution writer: the core's writer in the replacing form.
int WriteFontSubstTables(HANDLE printer, const core::FontSubstPair* pairs, int count, uint32_t flags);
int LoadDefaultFontSubstTable(HANDLE printer, core::PrinterContext* ctx);
// The device-font, option-font and substitution lists of the settings, each
// written when it differs from the context's snapshot. Always 1.
int SaveFontTables(HANDLE printer, core::PrinterContext* ctx);
// The same three lists taken from the model description. Always 1.
int SaveDefaultFontTables(HANDLE printer, core::PrinterContext* ctx);
// The printer-level settings into the printer's data, then SaveFontTables.
// 1 when both succeeded.
int SavePrinterSettingsData(HANDLE printer, core::PrinterContext* ctx);
// The printer-level settings, then SaveDefaultFontTables. 1 when both succeeded.
int InitPrinterSettingsData(HANDLE printer, core::PrinterContext* ctx);
// Writes the model's substitution table under the default names when the
// printer's data has no "DefFontTableNum"; that write's result, else 1.
int EnsureFontTables(HANDLE printer, core::PrinterContext* ctx);

}  // namespace ui

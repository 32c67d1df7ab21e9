// The TrueType substitution module of the user interface (row 7 of the
// module's feature-module table): the substitution page (1009) and the user
// TrueType dialog (4004), each with the list of the screen's TrueType
// families and their substitutes (2385) and the list of device fonts (2384).
// The result is the substitution table of the printer-level settings
// (rdmFontTable / rdmFontTableNum), which holds a pair only for a family
// whose substitute is not device font 0, the default substitute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_table.h"
#include "platform/win32.h"

namespace ui {

// A row of the substitution list: the face padded with spaces to 31
// characters, " > ", the device font; the device font starts at character
// 34 (index 34) of every row.
inline constexpr size_t kSubstFaceField = 31;
inline constexpr size_t kSubstDeviceAt = 34;
std::u16string FormatSubstitutionRow(const std::u16string& face, const std::u16string& device);
// The face (the first 32 characters without trailing spaces) and the
// device font of a row.
std::u16string SubstitutionRowFace(const std::u16string& row);
std::u16string SubstitutionRowDevice(const std::u16string& row);

int TTFontModuleMessage(core::PrinterContext* ctx, core::PageDescriptor* page, core::ControlDescriptor* control,
                        uint32_t msg, WPARAM wParam, LPARAM lParam, void* priv);

// rdmDeviceFontNum + rdmOptionFontNum.
int GetDeviceFontCount(core::PrinterContext* ctx);
// The device font at a combined index (the device fonts, then the option
// fonts); empty beyond both lists.
std::u16string GetDeviceFontName(core::PrinterContext* ctx, int index);
// The device font of the first pair whose face equals face exactly, else
// device font 0.
std::u16string FindSubstituteFont(core::PrinterContext* ctx, const std::u16string& face);

// Installs a substitution table: pairs (owned by the context from then on,
// AllocZeroed) with their count, or with null pairs the printer's default
// table. The first change in a context keeps the table in use as the
// previous table, which a restoring pop of the settings history brings
// back. 1 when installed; 0 when the pairs could not be kept (they are
// freed, no table is in use) or the default table could not be read or
// kept (the table in use stays).
int SetFontSubstTable(core::PrinterContext* ctx, int count, core::FontSubstPair* pairs);

// Rebuilds the table from the rows of the substitution list: one pair for
// every row whose device font is not device font 0. When the pairs cannot
// be allocated the table in use is kept and the user sees the system's
// out-of-memory text over owner; 0 then, else SetFontSubstTable's answer.
int StoreSubstitutionRows(core::PrinterContext* ctx, const std::vector<std::u16string>& rows, HWND owner);
// The same from the rows of the list window.
int StoreSubstitutionList(core::PrinterContext* ctx, HWND list);

// The rows the substitution list shows for the screen's TrueType faces.
std::vector<std::u16string> BuildSubstitutionRows(core::PrinterContext* ctx,
                                                  const std::vector<std::u16string>& faces);

}  // namespace ui

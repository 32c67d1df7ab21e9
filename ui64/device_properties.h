// The printer properties: the device sheet an administrator uses for the
// installed options and the printer-wide settings (DrvDevicePropertySheets),
// the older PrinterProperties entry that opens the same sheet, and the apply
// step both sheets run when the user presses Apply or OK.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "ui64/sheet_hosting.h"

namespace ui {

// The sheet state of a device context between INIT and DESTROY (the sheet's
// UserData).
struct DeviceSheet {
    core::PrinterContext* ctx;
    DEVICEPROPERTYHEADER* header;
    LONG_PTR result;
};

// The apply of a sheet: for the device sheet the user-information and
// job-control steps and the printer-level settings into the printer's data;
// then the applied state becomes the reference for change marks. 1.
int ApplyDeviceSettings(core::PrinterContext* ctx);

// The printer-level settings into the printer's data (the settings, then the
// font-substitution tables), then the printer configuration's device-mode
// settings into the printer's stored device mode.
void StorePrinterSettings(core::PrinterContext* ctx);

// The permission probe of PrinterProperties: the printer data "Permission"
// (REG_DWORD 1) is written; 1 when the write succeeded.
int ProbePrinterPermission(HANDLE printer);

// Asks the spooler to refresh the printer's directory publication
// (SetPrinterW level 7, DSPRINT_UPDATE); its answer is not used.
void RequestDirectoryUpdate(HANDLE printer);

}  // namespace ui

extern "C" LONG WINAPI DrvDevicePropertySheets(ui::PropSheetUiInfo* info, LPARAM lParam);
extern "C" BOOL WINAPI PrinterProperties(HWND window, HANDLE printer);

// The device-mode conversions of the spooler.
#pragma once

#include "platform/win32.h"

namespace ui {

inline constexpr DWORD kCdmConvert = 1;
inline constexpr DWORD kCdmConvert351 = 2;
inline constexpr DWORD kCdmDriverDefault = 4;

}  // namespace ui

// fMode 1 converts between driver versions, 2 to the NT 3.51 layout, 4 gives
// the driver's default device mode; *size is the output's size in and out.
extern "C" BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output, LONG* size,
                                         DWORD fMode);

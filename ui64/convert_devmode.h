// The device-mode conversions of the spooler.
#pragma once

#include "platform/win32.h"

namespace ui {

inline constexpr DWORD kCdmConvert = 1;
inline constexpr DWORD kCdmConvert351 = 2;
inline constexpr DWORD kCdmDriverDefault = 4;

// A document-properties call without a printer handle that names the printer
// and asks only for an output device mode is a spooler asking the printer's
// default device mode (Wine's does so when a printer is added; it sends no
// initialise event): it gets the driver's default device mode as the
// default conversion gives it, the printer's first use included when it
// never had one. 1 answered (the 1236 bytes in pdmOut), -1 failed, 0 when
// the call is another.
LONG AnswerDefaultDevmodeByName(DOCUMENTPROPERTYHEADER* header);

}  // namespace ui

// fMode 1 converts between driver versions, 2 to the NT 3.51 layout, 4 gives
// the driver's default device mode; *size is the output's size in and out.
extern "C" BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output, LONG* size,
                                         DWORD fMode);

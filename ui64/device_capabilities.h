// The answers of the device-capabilities entry point.
#pragma once

#include "platform/win32.h"

namespace ui {

// The answer to one DC_ query; (DWORD)-1 for an unsupported or failed one.
DWORD DeviceCapabilitiesAnswer(HANDLE printer, WORD capability, LPVOID output, const DEVMODEW* devmode);

}  // namespace ui

extern "C" DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, LPVOID output,
                                              DEVMODEW* devmode);

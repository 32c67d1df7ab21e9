// Registry values of the machine that the core reads: values under
// HKEY_LOCAL_MACHINE, the driver's own key and the companion applications'
// install marks.
#pragma once

#include "common/context/context.h"

namespace core {

int ReadHklmValue(const WCHAR* keyPath, const WCHAR* valueName, BYTE* buffer, DWORD size);
int ReadDriverRegistryValue(const WCHAR* valueName, BYTE* buffer, DWORD size);
int IsCompanionAppInstalled(int kind, PrinterContext* ctx);

}  // namespace core

// Registry values of the machine that the core reads: values under
// HKEY_LOCAL_MACHINE, the driver's own key and the companion applications'
// install marks.
#pragma once

#include "common/context/context.h"

namespace core {

int ReadHklmValue(const WCHAR* keyPath, const WCHAR* valueName, BYTE* buffer, DWORD size);
int ReadDriverRegistryValue(const WCHAR* valueName, BYTE* buffer, DWORD size);
// The same for a value that must be text (REG_SZ or REG_EXPAND_SZ): 0, with
// the buffer cleared, for a value of another type.
int ReadDriverRegistryText(const WCHAR* valueName, BYTE* buffer, DWORD size);
int IsCompanionAppInstalled(int kind, PrinterContext* ctx);

}  // namespace core

// The user code of the printer's job log: whether the printer uses one and
// its text, kept per printer in the data directory's "Tolvar.ini", and the
// most recently used code, kept per user (never in a file that other users
// of the machine read).
#pragma once

#include "common/context/context.h"

namespace core {

// A user code is 1 to this many decimal digits.
inline constexpr size_t kUserCodeDigits = 8;

// Reads the user code into rdmLogCodeUse, rdmLogCode, rdmDllLogCode and
// rdmUserCodeFIX, creating the printer's keys when they are missing. 1.
int LoadUserCodeFromIni(PrinterContext* ctx);
// 1 without reading on a server printer whose user code is kept there
// (rdmServerLogCode), else LoadUserCodeFromIni.
int LoadUserCodeUnlessServerLog(PrinterContext* ctx);
// The merge's step: loads only when the module's user-code switch is on; 1.
int LoadUserCodeIfEnabled(PrinterContext* ctx);
// The user's most recently used code; 1 when stored.
int SaveMruUserCode(PrinterContext* ctx, const WCHAR* code);
// The per-user file that holds it ("" and 0 when the user has no profile).
int GetMruUserCodePath(PrinterContext* ctx, WCHAR* buffer, DWORD size);

}  // namespace core

// The escapes Corvel answers (DrvEscape): the standard queries of escape
// support, copy count, pass-through data, technology and device units, and
// the private escapes through which the user-interface module and
// applications hand job identification values, passwords, the data
// initialisation file's path and the document-start text table to the job.
#pragma once

#include "common/devcomm/escape_text_table.h"

#include <cstdint>

#include "platform/win32.h"

namespace corvel {

struct DevicePdev;

// Escape numbers.
enum EscapeNumber : ULONG {
    kEscQuerySupport = 8,        // QUERYESCSUPPORT
    kEscSetCopyCount = 17,       // SETCOPYCOUNT
    kEscPassThrough = 19,        // PASSTHROUGH
    kEscGetTechnology = 20,      // GETTECHNOLOGY
    kEscGetDeviceUnits = 42,     // GETDEVICEUNITS
    kEscUserCode = 111,
    kEscOwnerName = 112,
    kEscJobPassword = 113,
    kEscUserId = 114,
    kEscDocumentName = 115,
    kEscTelNo = 116,
    kEscTelLine = 117,
    kEscStoredPassword = 118,
    kEscGetDefaultSource = 119,
    kEscGetPrintMethod = 120,
    kEscSetDataIniPath = 121,
    kEscTextTable = core::kEscapeTextTable,
    kEscAuthUserName = 123,
    kEscAuthNetworkKey = 124,
    kEscAuthPassword = 125,
    kEscGetApiUseFlag = 126,
    kEscGetVersion = 140,
    kEscGetSpoolLibrary = 141,
};

// The largest copy count, and QUERYESCSUPPORT's answer for SETCOPYCOUNT.
constexpr ULONG kMaxCopyCount = 999;
// The answer of an escape whose input is refused and of a failed write of
// pass-through data.
constexpr ULONG kEscapeFailed = 0xFFFFFFFFu;

// What GETTECHNOLOGY and the version escape write (each with its zero).
inline constexpr char kTechnologyText[] = "VDLX";
inline constexpr char kVersionText[] = "TOLVEN.LIB MASTER 1.71.04";

// 1 when the instance answers escape ESC: 8, 17, 20, 42, 111 to 126, 140 and
// 141 always, 19 only on an instance in pass-through mode; else 0.
int IsEscapeSupported(const DevicePdev* pdev, ULONG esc);

}  // namespace corvel

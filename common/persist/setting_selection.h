// Which settings a settings-file transfer takes: the id lists that the
// selection rules of the section transfer, the printer-level text and the
// printer-data store test. All ranges are inclusive.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Every id except 0 and 1-5 (dmDeviceName to dmDriverExtra).
int IsNonHeaderSetting(uint32_t id);
// The settings of a whole settings file: every id except 0, 1-5, the job
// passwords and file names (207, 208, 608-610, 682, 683, 1146, 1147), the
// work values 718-935 and 1293-1586 and the printer-level settings.
int IsWholeFileSetting(uint32_t id);
// Printer-level settings kept in files: 10001-10442 except 10001-10011,
// 10354 and 10355. (The transfers also leave out IsUserCodeSetting.)
int IsFilePrinterSetting(uint32_t id);
// 1538-1586 while the custom media list is in use.
int IsCustomMediaSetting(const PrinterContext* ctx, uint32_t id);
// Every id except 0 and the authentication values 1143-1145, 1148.
int IsNotAuthenticationSetting(uint32_t id);
// Every id except 0, 562, 563.
int IsNotJobNotifySupportSetting(uint32_t id);
// Every id except 0, 530, 531, 562, 563.
int IsNotJobNotifySetting(uint32_t id);
// Every id except 0 and 1233-1248 (wdmLock000Info to wdmLock015Info).
int IsNotLockInfoSetting(uint32_t id);
// Every id except 0 and the job and stored-file passwords and names
// (207, 208, 608-610, 681-683, 1146, 1147).
int IsNotJobSpecificSetting(uint32_t id);
// The administrator lock settings: 0, 10386 (rdmLockInfoLockInfo), the lock
// bits 10418-10433 and 10442 (rdmLockDstResolutionBoth).
int IsLockInfoSettingId(uint32_t id);
// The printer-level lock switches that a user's file never gives back:
// 10386-10433 and 10442.
int IsAdminLockSetting(uint32_t id);
// The user code and its copies, kept out of every file: 10001-10003 and
// rdmDllLogCode (10273).
int IsUserCodeSetting(uint32_t id);

}  // namespace core

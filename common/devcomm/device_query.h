// The bidirectional device query: the printer maker's library Quenby64.dll of
// the driver directory tells the installed configuration of the device (input
// trays with their paper, orientation, media and lock state, installed
// options, memory, versions, custom media, two-colour support), which becomes
// printer-level settings through the module's code tables. The results are
// kept in the printer's data, or in the per-user bidi file when the printer's
// data cannot be written (bidi_files.h).
//
// The library is an outside component: every answer is checked against the
// buffer given (sizes, entry counts, zero-ended texts), a missing export, a
// refused initialisation or a null operation is "no device", every load is
// released on every path, and a read that fails part-way puts every setting
// back as it was before the query, so nothing half-applied is saved.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// The operations the library's initialisation export fills in, after a 64-bit
// field the driver does not read. Each query works on its own copy.
struct BidiInterface {
    uint64_t reserved;
    BOOL(WINAPI* open)(LPCWSTR printer, HANDLE* device, DWORD* ready);
    BOOL(WINAPI* close)(HANDLE device);
    BOOL(WINAPI* startQuery)(HANDLE device, HANDLE* query, DWORD flags, void** reserved);
    BOOL(WINAPI* startSubQuery)(HANDLE device, HANDLE* query, WORD code, DWORD one);
    BOOL(WINAPI* modelName)(HANDLE device, DWORD zero, WCHAR* buffer, DWORD characters);
    void* unused;
    // Entries of the answer; -1 on error.
    int(WINAPI* getData)(HANDLE query, DWORD code, void* buffer, DWORD size, DWORD* needed);
    BOOL(WINAPI* getSubData)(HANDLE query, WORD code, DWORD subCode, void* buffer, DWORD size, DWORD* needed);
};
typedef int(WINAPI* BidiInitializeProc)(BidiInterface* block);

inline constexpr WCHAR kBidiLibrary[] = TEXT("Quenby64.dll");
inline constexpr char kBidiInitializeExport[] = "KavroInitializeBidiApiV2W";
inline constexpr int kDeviceModelChars = 33;

// Data codes of the library.
inline constexpr DWORD kBidiTrays = 1;
inline constexpr DWORD kBidiOptions = 2;
inline constexpr DWORD kBidiSystemVersion = 8;
inline constexpr DWORD kBidiMemory = 11;
inline constexpr DWORD kBidiTrayPaper = 20;
inline constexpr DWORD kBidiTrayMedia = 21;
inline constexpr DWORD kBidiTrayFlags = 23;
inline constexpr DWORD kBidiCustomMediaCount = 80;
inline constexpr DWORD kBidiCustomMediaCodes = 81;
inline constexpr DWORD kBidiCustomMediaNames = 82;
inline constexpr DWORD kBidiCustomMediaCharsets = 83;
inline constexpr DWORD kBidiTwoColour = 90;
inline constexpr WORD kBidiSubQuery = 15;
inline constexpr DWORD kBidiSubMemoryType = 258;
inline constexpr DWORD kBidiSubEmulationVersion = 2;
inline constexpr DWORD kBidiSubOther = 259;
// Start-query flags.
inline constexpr DWORD kBidiQueryVersions = 260;
inline constexpr DWORD kBidiQueryFull = 131356;
// Largest answer taken from the library (bytes); a larger one fails the read.
inline constexpr DWORD kBidiMaxAnswer = 1024 * 1024;
// Bytes a custom-media name may take in answer 82 (256 characters and the zero).
inline constexpr DWORD kBidiCustomMediaNameBytes = 257;

// QueryDeviceConfigEx flags.
inline constexpr uint16_t kQueryWithHooks = 1;
inline constexpr uint16_t kQueryVersionsOnly = 2;
inline constexpr uint16_t kQueryBareLibraryName = 8;
// A query nobody waits on in front of a window (the user interface's quiet
// query): the whole configuration, no please-wait dialog.
inline constexpr uint16_t kQueryQuiet = 4;

// Module events of the query.
inline constexpr uint32_t kEventBidiTrayFlags = 8;   // BidiTrayFlagEvent
inline constexpr uint32_t kEventBidiTrayFunc = 9;    // BidiTrayFuncEvent
inline constexpr uint32_t kEventBidiTraysRead = 10;  // no parameter
inline constexpr uint32_t kEventBidiFullMode = 21;   // int64_t*: non-zero asks for paper, media and locks
inline constexpr uint32_t kEventBidiConfigRead = 22; // no parameter
struct BidiTrayFlagEvent {
    int64_t flagWord;
    int64_t mode;  // 0; 1-3 chapter separators
    int64_t answer;
};
struct BidiTrayFuncEvent {
    int64_t flagWord;
    int64_t paperSource;
    BYTE* bidiFunc;
};

// 1 when bidirectional data is available: from the stored flag, else (when
// mayQuery) from a new query.
int RefreshBidiState(PrinterContext* ctx, int mayQuery);
int QueryDeviceConfig(PrinterContext* ctx);
int QueryDeviceConfigForState(PrinterContext* ctx, void* state);
// 1 on success.
int QueryDeviceConfigEx(PrinterContext* ctx, void* state, uint16_t flags);
// The device is queried when the model check is on and its model is listed
// ("Models%d" of the driver ini, or "Models" without a list), and always
// with the check off; listNeedsModelCheck makes a list with the check off
// match nothing (the user-interface module's rule).
int RunDeviceQuery(uint16_t flags, PrinterContext* ctx, bool listNeedsModelCheck = false);
int ReadDeviceConfig(const BidiInterface* bidi, HANDLE device, HANDLE query, PrinterContext* ctx);
int ReadDeviceVersions(const BidiInterface* bidi, HANDLE device, HANDLE query, PrinterContext* ctx);
// rdmBiDirect from "bIsBIDISupportForVDLX"; 1.
int UpdateBidiAvailability(PrinterContext* ctx);
int IsBidiSupportedByDriver(PrinterContext* ctx);
int IsBidiSupportedByModel(PrinterContext* ctx);
// The library loads, initialises and opens the printer with its ready flag set.
int IsBidiDeviceReachable(PrinterContext* ctx, uint16_t flags);
// The device's default trays into the job's tray settings.
void ApplyBidiTrayDefaults(PrinterContext* ctx);
void* BeginDeviceQueryHook(PrinterContext* ctx, void* state);
void EndDeviceQueryHook(void* state, void* token);
DWORD GetBidiLastError(const BidiInterface* bidi);
// Statuses of a failed device-library call: what the context keeps
// (bidiErrorStatus) and an application-interface handle reports.
inline constexpr int kBidiStatusNone = 0;              // the error means no failure
inline constexpr int kBidiStatusFailed = 200;          // the device could not be queried
inline constexpr int kBidiStatusOutOfResources = 201;  // out of memory, or too many requests
inline constexpr int kBidiStatusBadEnvironment = 202;  // the library found its environment wrong
// The status of the system's last error; kBidiStatusFailed for every error
// without a status of its own.
int BidiErrorStatus(DWORD error);
int RecordBidiError(PrinterContext* ctx, const BidiInterface* bidi);

// The paper-source value the tray table gives a device tray code (0 none).
int BidiTraySource(uint32_t code);
// The slot (0-31) of a device tray code, -1 when none.
int BidiTraySlot(uint32_t code);

}  // namespace core

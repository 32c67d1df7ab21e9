// The job-control plug-in Talvren.DLL of the driver directory: it exchanges
// job items (user code and id, owner and document names, passwords, telephone
// number and line, authentication data, billing code, the driver's language
// and version) with the settings of a context, and answers one item for a
// caller without a context.
//
// The plug-in is an outside library: every size it reports is checked against
// the buffer given, every text it returns is cut to its capacity and ends with
// a terminator, a missing export, a refused interface version or a null table
// or slot is an error (never a crash), and every load is matched by an unload
// on every path. Texts passed to it (user codes, passwords) are never logged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"

namespace core {

// The table JCGetInterface hands out; every operation answers 0 for success.
struct JobControlLanguage {
    uint32_t size;  // 8
    uint16_t primary;
    uint16_t sublanguage;
};
struct JobControlInterface {
    DWORD(WINAPI* open)(LPCWSTR printer, uint64_t* connection);
    DWORD(WINAPI* close)(uint64_t connection);
    DWORD(WINAPI* getItem)(uint64_t connection, DWORD item, DWORD kind, void* buffer, DWORD size, DWORD* needed);
    DWORD(WINAPI* setItem)(uint64_t connection, DWORD item, DWORD kind, const void* buffer, DWORD size);
    DWORD(WINAPI* notify)(uint64_t connection, DWORD code);
    DWORD(WINAPI* setLanguage)(uint64_t connection, DWORD code, const JobControlLanguage* language);
    // Slots 6 and 7 only when the accepted version is above 516.
    DWORD(WINAPI* beginEnd)(uint64_t connection, DWORD begin, DWORD end);
    DWORD(WINAPI* getValue)(uint64_t connection, DWORD code, DWORD one, DWORD four, void* buffer, DWORD size,
                            DWORD* returned);
    DWORD(WINAPI* itemFlags)(uint64_t connection, DWORD item, DWORD* flags);
};
typedef DWORD(WINAPI* JCGetInterfaceProc)(WORD version, JobControlInterface** table);
typedef void(WINAPI* JCDisposeInterfaceProc)(JobControlInterface* table);

inline constexpr WCHAR kJobControlLibrary[] = TEXT("Talvren.DLL");
// Interface versions asked for, in order (0 ends the list).
inline constexpr WORD kJobControlVersions[] = {517, 0};
inline constexpr WORD kJobControlVersionWithValues = 517;

// Item kinds.
inline constexpr DWORD kJobItemText = 1;
inline constexpr DWORD kJobItemValue = 4;
// A probe's "more data" answer; also this code's answer for an item that the
// direction does not carry.
inline constexpr DWORD kJobControlMoreData = 0x20000001;
// QueryJobControlValue: the plug-in has no value for the item.
inline constexpr DWORD kJobControlNoValue = 13;
// Bit 0 of an item's flags: the item can be read.
inline constexpr DWORD kJobItemReadable = 1;
// The status value read by GetJobControlStatus.
inline constexpr DWORD kJobControlStatusValue = 9;
// Largest answer taken from the plug-in (bytes); a larger needed size is refused.
inline constexpr DWORD kJobControlMaxAnswer = 64 * 1024;

// Requests of CallJobControl.
inline constexpr uint32_t kJobReadItems = 0x100;
inline constexpr uint32_t kJobWriteItems = 0x200;
inline constexpr uint32_t kJobResetItems = 0x400;
inline constexpr uint32_t kJobLoadOpen = 0x10004;
inline constexpr uint32_t kJobLoadOpenReadAll = 0x10010;
inline constexpr uint32_t kJobCloseUnload = 0x20008;
inline constexpr uint32_t kJobCloseUnload2 = 0x20020;
inline constexpr uint32_t kJobClearUserCodeFlags = 0x30001;
inline constexpr uint32_t kJobReadOnce = 0x30040;
inline constexpr uint32_t kJobWriteOnce = 0x30080;
// Mask bits of single items (the item table's maskBit of items 1, 2, 4, 9
// and 11).
inline constexpr uint32_t kJobItemBitUserCode = 0x1;
inline constexpr uint32_t kJobItemBitOwnerName = 0x2;
inline constexpr uint32_t kJobItemBitUserId = 0x8;
inline constexpr uint32_t kJobItemBitAuthUserName = 0x800;
inline constexpr uint32_t kJobItemBitNetworkKey = 0x2000;
// Mask bits of the authentication items, carried only with function switch 0.
inline constexpr uint32_t kJobAuthenticationBits = 0x3800;
inline constexpr uint32_t kJobAllItems = 0x7FFF;
// The user-information items a user enters (1-5, 8, 9-11 and 16): what the
// sheets read back and a new printer keeps in its data.
inline constexpr uint32_t kJobUserInfoItems = 0x789F;

// One row of the item table.
struct JobControlItem {
    uint32_t item;
    uint32_t maskBit;
    uint16_t settingId;  // 0: none
    uint16_t capacity;   // wide characters (text items)
};
// The fifteen rows in table order.
const JobControlItem* GetJobControlItems(int* count);
// The row of an item code the table carries, or null.
const JobControlItem* FindJobControlItem(uint32_t item);

// Runs a request on the context's plug-in block (see the request constants);
// returns 0 or an error code.
DWORD CallJobControl(PrinterContext* ctx, uint32_t request, uint32_t mask);
// Requests 0x30040 / 0x30080 when the module's job-control hook allows them.
DWORD ReadJobControlItems(PrinterContext* ctx, uint32_t mask);
DWORD WriteJobControlItems(PrinterContext* ctx, uint32_t mask);

// Loads the plug-in into the block, binds its exports and negotiates the
// interface version; 0, the system's error of the load or export lookup, or
// the plug-in's refusal (the plug-in is then unloaded again).
DWORD LoadJobControlPlugin(JobControlPlugin* block, PrinterContext* ctx);
// Disposes of the interface and unloads the library; the block is zero afterwards.
void UnloadJobControlPlugin(JobControlPlugin* block, PrinterContext* ctx);
DWORD OpenJobControlSession(PrinterContext* ctx);
DWORD CloseJobControlSession(PrinterContext* ctx);
// One item from the plug-in into its setting (no open connection: 0).
DWORD ReadJobControlItem(PrinterContext* ctx, uint32_t item);
// One item from its setting to the plug-in; mode 0x400 empties the item's
// setting first, so the emptied value is what is sent.
DWORD WriteJobControlItem(PrinterContext* ctx, uint32_t item, uint32_t mode);

// Answer of the item clearing for an item code the table does not carry.
inline constexpr DWORD kJobItemNotListed = 0x20000001;
// Empties the settings of an item (with the work-block passwords when the
// module keeps them, the authentication items only with function switch 0);
// 0, or kJobItemNotListed. Items 12-15 have no setting: 0.
DWORD ClearJobControlItem(PrinterContext* ctx, uint32_t item);

// Destination size in bytes of QueryJobControlValue for an item.
DWORD JobControlValueSize(uint32_t item);
// One item of the printer's plug-in, without a context: loads, opens, reads
// into destination (JobControlValueSize(item) bytes; text always terminated),
// closes and unloads. 1 when the plug-in answered with a value, else 0.
int QueryJobControlValue(HANDLE printer, uint32_t item, uint32_t kind, void* destination);

// Reads an item with the two-call probe: a probe without buffer for the
// needed size (answered 0 or 0x20000001 with a size), then the read into out
// (outBytes bytes) when the size fits, else into a block of the needed size
// of which outBytes are kept. A needed size above kJobControlMaxAnswer is not
// read. Returns the plug-in's last answer; *got is true when out holds an
// answer of the read; *neededOut (optional) receives the probe's size. out is
// not terminated here.
DWORD ReadJobControlText(const JobControlInterface* iface, uint64_t connection, uint32_t item, DWORD kind, void* out,
                         DWORD outBytes, bool* got, DWORD* neededOut = nullptr);

// Clears a buffer that held a user code or a password; the writes are not
// dropped as dead stores before the buffer is freed.
void WipeBytes(void* buffer, size_t size);

// The 4-byte status value 9 of the connection, 0 when it cannot be read.
DWORD GetJobControlStatus(const JobControlInterface* iface, uint64_t connection);
DWORD JobControlBeginEnd(const JobControlInterface* iface, uint64_t connection, DWORD begin, DWORD end);
DWORD JobControlGetValue(const JobControlInterface* iface, uint64_t connection, DWORD code, DWORD* destination);

// The printer's information of that level in a new zero-filled block
// (FreeMemory), or null.
BYTE* AllocPrinterInfo(HANDLE printer, DWORD level);

}  // namespace core

// The plug-in registry: where installed plug-ins are registered (the registry
// key "Software\KAVRO\VdlxPlugins\<category>" of the local machine and the list
// file VDLXPLUG.ini in the driver directory), the list of plug-ins of one
// category, the plug-in ids assigned to a printer in its printer data, and
// the two questions the device-mode merge asks: is the Orvane user-interface
// plug-in assigned and where is it, and does a user-interface control plug-in
// supply a copy guard or a watermark.
//
// Every plug-in library is loaded, asked and unloaded within one call; nothing
// is cached. A library that cannot be loaded, lacks an export, refuses the
// interface version or answers with a null table counts as no plug-in.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Categories.
inline constexpr char kPluginCategoryUIControl[] = "UIControl";
inline constexpr char kPluginCategoryOrvaneUI[] = "OrvaneUI";
inline constexpr char kPluginCategoryFilter[] = "iVDLXFilter";

// The plug-in id of the Orvane user-interface plug-in; the installer writes
// the same text into the registry and the printer data.
inline constexpr char kOrvanePluginId[] = "com.kavro.vdlx.orvaneui";

// Longest plug-in text (id, name, install path value) in characters; a longer
// value counts as absent.
inline constexpr int kPluginTextMax = 250;
// Most ids read from the list file's "Count" (the count is outside input).
inline constexpr int kPluginListFileMaxIds = 1024;

// One plug-in; every string is 8-bit text in the ANSI code page, owned by the entry.
struct PluginEntry {
    char* id;
    char* name;         // null when absent or too long
    char* installPath;  // full path of the library; null when absent or too long
    uint32_t forceRaw;
    uint32_t perPrinter;
};

// The plug-ins of one category; no null slots.
struct PluginList {
    uint32_t count;
    PluginEntry** entries;
};

// Plug-in ids (8-bit text).
struct PluginIdList {
    uint32_t count;
    char** ids;
};

// The plug-ins of a category: the registry's first (in enumeration order),
// then the list file's (in file order) whose id the registry does not name
// (compared without regard to case). driverDirectory has no trailing
// backslash. Null when neither source names a plug-in or memory runs out.
PluginList* LoadPluginList(const char* category, const char* driverDirectory);
// Frees the entries, their strings, the array and the block; null is accepted.
void FreePluginList(PluginList* list);
void FreePluginIdList(PluginIdList* list);

// True when the printer data "PluginIDCount"/"PluginID%d" of the context's
// printer lists the Orvane plug-in id (reading stops at the first value that
// cannot be read).
int IsOrvanePluginAssigned(PrinterContext* ctx);
// True when the "OrvaneUI" category lists the Orvane plug-in id with an install
// path; the path is copied into destination (capacity bytes) unless it is
// null. A path that does not fit whole answers false: a cut path would name
// another file.
int GetOrvanePluginPath(PrinterContext* ctx, char* destination, DWORD capacity);

// The table a "UIControl" plug-in hands out (slots 0 and 1 are not used).
struct UIControlInterface {
    void* reserved0;
    void* reserved1;
    BOOL(WINAPI* open)(HANDLE printer, HANDLE* instance);
    BOOL(WINAPI* close)(HANDLE instance);
    BOOL(WINAPI* query)(HANDLE instance, DWORD capability, DWORD* value);
};
inline constexpr DWORD kUIControlInterfaceVersion = 256;
inline constexpr DWORD kUIControlCopyGuard = 1;
inline constexpr DWORD kUIControlWatermark = 2;
typedef BOOL(WINAPI* UICtrlGetInterfaceProc)(DWORD version, UIControlInterface** table);
typedef void(WINAPI* UICtrlDisposeInterfaceProc)(UIControlInterface* table);

// Asks every "UIControl" plug-in for a copy guard and a watermark and writes
// rdmFunc2SelectUICtrlCopyGuard / rdmFunc2SelectUICtrlWaterMark (and clears
// rdmFuncSelectCopyProtect / rdmFuncSelectWaterMark for a capability found).
// Once one plug-in supplied a capability, later ones are not asked for it.
// Returns 1 (the settings are written also when no plug-in is registered).
int QueryUIControlPlugins(PrinterContext* ctx);

// The context's driver directory as 8-bit text without its trailing
// backslash, as LoadPluginList takes it; 0 when there is none or it does not
// fit the capacity.
int GetPluginDriverDirectory(PrinterContext* ctx, char* buffer, int capacity);

}  // namespace core

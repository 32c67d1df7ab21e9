// Small services of the user-interface module (see module_services.h).
#include "ui64/module_services.h"

#include <array>
#include <cstring>

#include "common/context/environment.h"
#include "common/context/printer_data.h"
#include "common/context/registry.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "ui64/install/server_sync.h"
#include "ui64/printer_data_values.h"

namespace ui {

namespace sid = core::sid;
using core::PrinterContext;

namespace {

// Short name so the run table below stays in columns.
constexpr uint16_t N = kNoTrayCode;

// A run of consecutive setting ids that share one pair of tray codes; MakeTrayTable expands each
// run into one row per id.
struct TrayRun {
    uint16_t firstSetting, lastSetting, first, second;
};
// {10074, 10077, 31, 32} becomes four rows, 10074 to 10077, each with codes 31 and 32; the runs
// give 6 + 4 + 4 + 3 + 4 + 4 + 4 + 6 = 35 rows.
constexpr TrayRun kTrayRuns[] = {
    {10049, 10049, N, 5},   {10050, 10050, N, 7},   {10058, 10058, 31, 32}, {10059, 10059, 33, 34},
    {10060, 10060, N, 36},  {10061, 10061, 37, 38}, {10074, 10077, 31, 32}, {10078, 10081, 6, 7},
    {10082, 10082, 39, 40}, {10083, 10083, 42, 43}, {10084, 10084, 44, 45}, {10086, 10089, 39, 40},
    {10090, 10093, 42, 43}, {10094, 10097, 44, 45}, {10098, 10103, N, 33},
};

// Must equal the runs' total; the static_assert below checks that row 34 is 10103 and row 35 the
// end row.
constexpr size_t kTrayRows = 35;
constexpr std::array<FinisherTrayCodeRow, kTrayRows + 1> MakeTrayTable() {
    std::array<FinisherTrayCodeRow, kTrayRows + 1> t{};
    size_t n = 0;
    for (const TrayRun& r : kTrayRuns)
        for (unsigned s = r.firstSetting; s <= r.lastSetting; ++s) t[n++] = {uint16_t(s), r.first, r.second};
    // The end row: setting 0xFFFF with both codes 0, which FindActiveStatusCode returns when no
    // setting is set.
    t[n] = {0xFFFF, 0, 0};
    return t;
}
constexpr auto kTrayTable = MakeTrayTable();
static_assert(kTrayTable[kTrayRows - 1].setting == 10103 && kTrayTable[kTrayRows].setting == 0xFFFF);

// Index to pages per sheet: index 3 gives 9 pages.
constexpr NupRow kNupTable[] = {{0, 1}, {1, 2}, {2, 4}, {3, 9}, {4, 16}};

// 520 bytes are 260 WCHARs; the reader's buffer adds one more for a terminator.
constexpr size_t kClientNameBytes = 520;
constexpr int kClassNameChars = 48;

// Only the low byte of the setting counts: 0x1FF reads as 255.
int ContextByte(PrinterContext* ctx, uint16_t settingId) { return int(uint8_t(core::GetSettingValue(ctx, settingId))); }

}  // namespace

// The print-server management library reports server type 17 for the printer
// (asked only on a terminal server whose driver key enables the library).
int IsFileSyncServerPrinter(HANDLE printer) {
    WCHAR* name = core::GetPrinterNameOfHandle(printer);
    BYTE type = 0;
    // Without a name the server type is not asked and the answer is 0; the name is freed either
    // way.
    const int asked = name && GetServerTypeOfPrinter(printer, name, &type);
    core::FreeMemory(name);
    return asked && type == kServerTypeFiles ? 1 : 0;
}

int HasClientNamePrinterData(HANDLE printer) {
    // The WCHAR past the 520 bytes read stays 0, so name stays terminated even when the data fills
    // the read.
    WCHAR name[kClientNameBytes / sizeof(WCHAR) + 1] = {};
    return core::ReadPrinterDataText(printer, reinterpret_cast<BYTE*>(name), kClientNameBytes, TEXT("ClientName")) &&
                   name[0] != 0
               ? 1
               : 0;
}

const WCHAR* GetHelpTopicPath(uint16_t helpId) {
    // Linear scan to the id-0 end row; with duplicate ids the first row wins, and id 0 is never
    // found.
    for (const HelpTopicRow* r = GetHelpTopicTable(); r->id; ++r)
        if (r->id == helpId) return r->path;
    return nullptr;
}

const FinisherTrayCodeRow* GetFinisherTrayCodeTable() { return kTrayTable.data(); }

const FinisherTrayCodeRow* FindActiveStatusCode(PrinterContext* ctx) {
    const FinisherTrayCodeRow* r = kTrayTable.data();
    // Rows are tried in table order, so when several finisher settings are set, the earliest row
    // wins: 10049 before 10050.
    for (; r->setting != 0xFFFF; ++r)
        if (core::GetSettingValue(ctx, r->setting)) return r;
    return r;
}

const NupRow* GetNupTable(int* count) {
    if (count) *count = int(sizeof kNupTable / sizeof kNupTable[0]);
    return kNupTable;
}

int IsSettingsPage(uint16_t pageId) {
    return pageId == core::pid::kDialogStatus || pageId == core::pid::kDialogVersion ? 0 : 1;
}

int GetBiDirectSetting(PrinterContext* ctx) { return ContextByte(ctx, sid::rdmBiDirect); }

int HasServerName(const PRINTER_INFO_2W* info) { return info && info->pServerName ? 1 : 0; }

int IsClientPrinter(HANDLE printer, const PRINTER_INFO_2W* info) {
    // These tests run in this order and stop at the first hit, all before any allocation.
    if (!info || HasServerName(info) || HasClientNamePrinterData(printer) || IsFileSyncServerPrinter(printer)) return 0;
    auto* stored = static_cast<WCHAR*>(core::AllocZeroed(kPrinterNameDataBytes));
    // A failed allocation answers 0.
    if (!stored) return 0;
    int client = 1;
    // The comparison ignores case; a failed read or a missing name in info leaves client at 1.
    if (ReadPrinterNameData(printer, stored) && info->pPrinterName && lstrcmpiW(stored, info->pPrinterName) == 0)
        client = 0;
    core::FreeMemory(stored);
    return client;
}

int IsVistaOrLater() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // A failed version query answers 0.
    return core::GetOsVersion(&info) && info.dwMajorVersion > 5 ? 1 : 0;
}

int GetAdminChange(HANDLE printer, DWORD* out) {
    if (!out) return 0;
    BYTE bytes[4] = {};
    // The four bytes are decoded as little-endian, so the result does not depend on the buffer's
    // alignment.
    if (!core::ReadPrinterDataValue(printer, bytes, sizeof bytes, TEXT("AdminChange"))) return 0;
    *out = core::ReadLe32(bytes);
    // out receives the value even when it is 0, while the return is then 0.
    return *out != 0;
}

void InitContextModelFlags(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return;
    // The core's bytes come first, and the two companion bytes are overwritten after, so this
    // order matters.
    core::InitDevmodeEnvironment(ctx);
    // The core clears the companion bytes; this module asks the registry.
    core::SetSettingValue(ctx, sid::rdmBNInstalled, core::IsCompanionAppInstalled(2, ctx) ? 1 : 0);
    core::SetSettingValue(ctx, sid::rdmKVInstalled, core::IsCompanionAppInstalled(8, ctx) ? 1 : 0);
}

void RestoreHostWindowProcs(PrinterContext* ctx, HWND dialog) {
    (void)ctx;
    // Unless one of these top-level windows exists, nothing changes.
    if (!FindWindowW(TEXT("CorelDRAW 8.0"), nullptr) && !FindWindowW(TEXT("CorelDRAW 9.0"), nullptr)) return;
    // GetTopWindow and GW_HWNDNEXT walk only the dialog's direct children in Z order, not their
    // descendants.
    for (HWND child = GetTopWindow(dialog); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR className[kClassNameChars + 1] = {};
        // A child whose class name cannot be read is skipped, and names longer than 47 characters
        // come back cut short.
        if (!GetClassNameW(child, className, kClassNameChars)) continue;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // With a null instance GetClassInfoExW finds system classes; a class it cannot find leaves
        // that child's procedure as it is.
        if (GetClassInfoExW(nullptr, className, &wc))
            SetWindowLongPtrW(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wc.lpfnWndProc));
    }
}

}  // namespace ui

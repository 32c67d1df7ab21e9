/*
 * Fills and tests a few settings. It steps through list features' options and loads the
 * print-notification library to set the job-complete and job-error settings. It tests whether sort
 * type has any value besides a lone 0, asking GetPjlVariableValues first for the count, then into
 * a buffer.
 */
#include "common/settings/setting_helpers.h"

#include "common/context/ini.h"
#include "common/context/library_procs.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/settings/pjl_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace core {

// Only features whose low type byte is 1 or 2 have a walkable option list; any other kind, or a
// null argument, gives null.
OptionEntry* NextOptionNode(const FeatureNode* feature, const OptionEntry* option) {
    if (!feature || !option) return nullptr;
    const unsigned kind = feature->type & 0xFF;
    if (kind != 1 && kind != 2) return nullptr;
    return option->next;
}

namespace {

using CapabilityProc = int(WINAPI*)(const char* printerName, uint32_t* flags);
using ValueProc = int(WINAPI*)(uint32_t* flags);

}  // namespace

void QueryPrintNotification(PrinterContext* ctx, uint32_t flags) {
    if (!ctx) return;
    bool known = false;
    WCHAR path[MAX_PATH + 16] = {};
    HMODULE library = nullptr;
    // The library is looked for only in the system directory. An empty directory path, or one that
    // does not fit MAX_PATH, skips the load.
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        lstrcatW(path, TEXT("\\Sorrel.dll"));
        library = LoadLibraryW(path);
    }
    if (library) {
        auto capability = core::LibraryProc<CapabilityProc>(library, kPrintNotificationCapabilityProc);
        auto value = core::LibraryProc<ValueProc>(library, kPrintNotificationValueProc);
        const WCHAR* printer = GetPrinterName(ctx);
        if (capability && value && printer) {
            char name[MAX_PATH] = {};
            WideToAnsi(name, printer, MAX_PATH);
            uint32_t caps = 0;
            // Capability bit 0 is job complete and bit 1 is job error. Selections are read only
            // when this call succeeds and bit 0 of flags is clear.
            if (capability(name, &caps) == 0) {
                known = true;
                SetSettingValue(ctx, sid::rdmSupportFunc2SelectJobComplete, caps & 1);
                SetSettingValue(ctx, sid::rdmSupportFunc2SelectJobErr, (caps >> 1) & 1);
                uint32_t selected = 0;
                if (!(flags & 1) && value(&selected) == 0) {
                    SetSettingValue(ctx, sid::rdmFunc2SelectJobComplete, selected & 1);
                    SetSettingValue(ctx, sid::rdmFunc2SelectJobErr, (selected >> 1) & 1);
                }
            }
        }
    }
    // If the library, a procedure or the printer name is missing, or the capability call fails,
    // both support settings are cleared and the selections are left unchanged.
    if (!known) {
        SetSettingValue(ctx, sid::rdmSupportFunc2SelectJobComplete, 0);
        SetSettingValue(ctx, sid::rdmSupportFunc2SelectJobErr, 0);
    }
    if (library) FreeLibrary(library);
}

// A failure at either step, or a lone value 0, gives 0; values {0, 2} give 1.
int HasSortTypeValues(PrinterContext* ctx) {
    int count = 0;
    if (GetPjlVariableValues(ctx, sid::rdmSortType, 0, nullptr, &count) != 1 || count <= 0) return 0;
    int32_t* values = static_cast<int32_t*>(AllocZeroed(size_t(count) * sizeof(int32_t)));
    if (!values) return 0;
    int fetched = 0;
    int answer = 0;
    if (GetPjlVariableValues(ctx, sid::rdmSortType, count, values, &fetched) == 0 && fetched > 0)
        answer = (fetched == 1 && values[0] == 0) ? 0 : 1;
    FreeMemory(values);
    return answer;
}

}  // namespace core

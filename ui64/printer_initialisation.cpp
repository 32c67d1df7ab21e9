// A printer's first use on this machine (see printer_initialisation.h).
#include "ui64/printer_initialisation.h"

#include <cstring>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/module_services.h"
#include "ui64/printer_data_values.h"
#include "ui64/features/font_tables.h"
#include "ui64/ui_context.h"

namespace ui {

namespace sid = core::sid;
using core::PrinterContext;

int IsBatchInstallDoneInPrinterData(HANDLE printer) {
    BYTE value[4] = {};
    if (!core::ReadPrinterDataValue(printer, value, sizeof value, TEXT("BatchInstallDone"))) return 0;
    return (value[0] | value[1] | value[2] | value[3]) != 0;
}

void MarkBatchInstallDone(const WCHAR* file, const WCHAR* section, int value, int withPrinterData, HANDLE printer) {
    if (file && section) core::IniWriteString(section, TEXT("BatchInstallDone"), value ? TEXT("1") : TEXT("0"), file);
    if (withPrinterData) {
        const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
        core::WritePrinterDataBinary(printer, bytes, sizeof bytes, TEXT("BatchInstallDone"));
    }
}

int InitializePrinter(HANDLE printer, BYTE* output, int kind) {
    const uint16_t openKind = kind == kInitMachine ? 3 : 1;
    uint16_t flags = uint16_t(openKind | core::kContextNoMutex | core::kContextNoAdminTest);
    if (kind == kInitBatchConversion) flags |= core::kContextLoadPrinterData;
    PrinterContext* ctx = CreateContextMode(printer, nullptr, nullptr, flags, core::kOwnerUserInterface);
    if (!ctx) return 0;
    if (kind == kInitBatchConversion) kind = kInitFirstDefault;

    core::SetSettingValue(ctx, sid::rdmOSKind, 2);
    if (kind != kInitConnection) {
        WriteHelpFileNameData(ctx);
        WritePrinterNameData(printer);
        WriteDriverNameData(printer);
    }
    // The printer's first use is done: a later default device mode or
    // printer initialisation does not run it again.
    if (kind != kInitConnection) {
        const WCHAR* dataIni = core::GetDataIniPath(ctx);
        const WCHAR* name = core::GetPrinterName(ctx);
        MarkBatchInstallDone(dataIni, name, 1, 1, printer);
    }
    if (kind == kInitFirstDefault || kind == kInitMachine) WriteDriverFileNames(printer, ctx);
    WriteLogFileNameData(kind != kInitConnection, ctx);
    // The printer's data gets the font tables: the model's table under the
    // default names when there is none yet, then the printer-level settings
    // and the model's tables as the printer's own. A connection keeps the
    // server's.
    if (kind != kInitConnection) {
        EnsureFontTables(printer, ctx);
        InitPrinterSettingsData(printer, ctx);
    }
    if (kind == kInitFirstDefault && output && ctx->devmode) {
        InitContextModelFlags(ctx);
        std::memcpy(output, ctx->devmode, core::kDevmodeTotalSize);
    }
    DestroyContextCore(ctx, core::kReleaseDestroyKeepFonts);
    return 1;
}

}  // namespace ui

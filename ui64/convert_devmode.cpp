// DrvConvertDevMode: the spooler's device-mode conversions (between driver
// versions, to the NT 3.51 layout) and the driver's default device mode.
#include "ui64/convert_devmode.h"

#include <cstring>

#include "common/context/build_switches.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/upgrade.h"
#include "common/model/loaded.h"
#include "common/persist/preset_install.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "ui64/document_properties.h"
#include "ui64/install/batch_install.h"
#include "ui64/install/install_files.h"
#include "ui64/install/model_database.h"
#include "ui64/install/printer_initialisation.h"
#include "ui64/install/server_sync.h"
#include "ui64/install/user_data_check.h"
#include "ui64/install/user_list_migration.h"
#include "ui64/job_control_ui.h"
#include "ui64/printer_data_values.h"
#include "ui64/ui_context.h"

namespace ui {

namespace pub = core::dmo;
using core::PrinterContext;

namespace {

constexpr DWORD kPrinterRead = 0x20008;
constexpr DWORD kPrinterAllAccess = 0xF000C;
constexpr uint16_t kSpecVersion351 = 0x320;
constexpr uint16_t kDriverVersion351 = 0x350;
constexpr uint16_t kPublicSize351 = 188;
constexpr uint16_t kPrivateSize = core::kDevmodeTotalSize - core::kDevmodeSize401;
constexpr DWORD kConvert351Size = kPublicSize351 + kPrivateSize;
constexpr uint16_t kFirstUseOpenFlags = 0x300;
constexpr uint16_t kDefaultOpenFlags = 0x1B00;
constexpr uint32_t kMergeUpgrade = 0x4000008u;

size_t SizeOf(const BYTE* dm) { return size_t(core::ReadLe16(dm + pub::Size)) + core::ReadLe16(dm + pub::DriverExtra); }

HANDLE OpenWithAccess(LPWSTR name, DWORD access) {
    PRINTER_DEFAULTSW defaults{};
    defaults.DesiredAccess = access;
    HANDLE printer = nullptr;
    if (!OpenPrinterW(name, &printer, &defaults)) return nullptr;
    return printer;
}

// Read access for a printer connection, full access for a local printer.
HANDLE OpenForConversion(LPWSTR name) {
    HANDLE printer = OpenWithAccess(name, kPrinterRead);
    if (!printer || core::IsPrinterConnection(printer)) return printer;
    ClosePrinter(printer);
    return OpenWithAccess(name, kPrinterAllAccess);
}

BOOL ModelDefaults(HANDLE printer, BYTE* output) {
    PrinterContext* ctx = CreateContextMode(printer, nullptr, nullptr, kDefaultOpenFlags, core::kOwnerUserInterface);
    if (!ctx) return FALSE;
    BOOL ok = FALSE;
    if (ctx->devmode) {
        core::InitDefaultSettings(ctx);
        std::memcpy(output, ctx->devmode, core::kDevmodeTotalSize);
        ok = TRUE;
    }
    DestroyContext(ctx);
    return ok;
}

// The print server's device mode of the printer, when it serves one, as the
// printer's first default: it is outside input, so it is merged into a
// context (which checks it as it checks any device mode it is given; an older
// one is upgraded first, a newer one not taken) and the context's device mode
// is handed out.
void TakeServerDevmode(HANDLE printer, BYTE* output) {
    if (!core::IsFeatureEnabled(core::kSwitchPendraPortMonitor) || !IsServerSyncAvailableForPrinter(printer))
        return;
    PrinterContext* ctx = CreateContextMode(printer, nullptr, nullptr, kFirstUseOpenFlags, core::kOwnerUserInterface);
    if (!ctx) return;
    BYTE* server = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeTotalSize));
    BYTE type = 0;
    if (server && ctx->devmode && FetchServerDevmode(ctx, server, &type)) {
        const int version = core::CompareDevmodeVersion(server);
        if (version == 1) core::UpgradeDevmodeVersion(server, ctx);
        if ((version == 0 || version == 1) &&
            MergeInputDevmode(ctx, reinterpret_cast<const DEVMODEW*>(server), kMergeUpgrade))
            std::memcpy(output, ctx->devmode, core::kDevmodeTotalSize);
    }
    core::FreeMemory(server);
    DestroyContext(ctx);
}

// Clears the machine-initialisation flag on every way out.
struct MachineInitialisation {
    MachineInitialisation() { SetMachineInitialisation(1); }
    ~MachineInitialisation() { SetMachineInitialisation(0); }
};

// The driver's default device mode. A printer's first use on this machine
// runs here when the spooler asks for the default before (or without) the
// printer event; after the event (the mark "BatchInstallDone") the answer is
// the first-use device mode without a second initialisation; once the
// spooler stored a default, or for a connection, the model's defaults.
BOOL DefaultStage(LPWSTR printerName, BYTE* output) {
    HANDLE printer = OpenForConversion(printerName);
    if (!printer) return FALSE;
    BOOL ok = FALSE;
    bool initialised = false;
    {
        MachineInitialisation init;
        if (core::IsPrinterConnection(printer) ||
            (IsBatchInstallDoneInPrinterData(printer) && HasStoredDevmode(printer))) {
            ok = ModelDefaults(printer, output);
        } else {
            // Another process may finish the first use while this one waits.
            PrinterInitialisationScope scope;
            // Initialised by the printer event already: its first-use
            // device mode, without a second initialisation.
            if (!IsBatchInstallDoneInPrinterData(printer)) {
                ok = InitializePrinter(printer, output, kInitFirstDefault) ? TRUE : FALSE;
                initialised = ok != FALSE;
            } else if (HasStoredDevmode(printer)) {
                ok = ModelDefaults(printer, output);
            } else if (HasBatchSettingsForPrinterHandle(printer)) {
                // Initialised, but no default stored yet, and an installer
                // left set-up keys for the printer (a batch installation
                // given again after one that stopped half-way, or after the
                // initialise event): the printer is set up with them and
                // this is its first default.
                ok = InitializePrinter(printer, output, kInitBatchConversion) ? TRUE : FALSE;
            } else {
                ok = FirstUseDevmode(printer, output) ? TRUE : FALSE;
            }
        }
    }
    if (initialised) TakeServerDevmode(printer, output);
    ClosePrinter(printer);
    if (ok) core::PutDevmodeDeviceName(output, printerName);
    return ok;
}

// After the copy of CDM_CONVERT: an older device mode of this driver is
// converted through the model's upgrade steps into the output.
BOOL ConversionStage(LPWSTR printerName, const BYTE* input, BYTE* output, DWORD outputSize) {
    const int version = core::CompareDevmodeVersion(input);
    HANDLE printer = OpenForConversion(printerName);
    if (!printer) return FALSE;
    BOOL ok = TRUE;
    WCHAR iniPath[MAX_PATH + 1] = {};
    const bool named = core::GetDataIniPathOfPrinter(iniPath, 0, printer) != 0;
    if (!named || core::CheckFileExists(iniPath)) {
        MachineInitialisation init;
        PrinterContext* ctx =
            CreateContextMode(printer, nullptr, nullptr, kFirstUseOpenFlags, core::kOwnerUserInterface);
        if (ctx) {
            JobControlSync(ctx);
            WritePrinterNameData(printer);
        }
        const WCHAR* name = ctx ? core::GetPrinterName(ctx) : nullptr;
        int stamp = kStampStoredSettings;
        if (!ctx || !ctx->devmode) {
            ok = FALSE;
        } else if (HasBatchSettingsForName(name) || DriverIniHasBatchSettings(name, printer)) {
            // Set-up keys for the printer: initialised with them.
            PrinterInitialisationScope scope;
            ok = InitializePrinter(printer, output, kInitBatchConversion) ? TRUE : FALSE;
            stamp = kStampBatchSettings;
        } else if (version == 2) {
            // Another major version: the printer is initialised again.
            {
                PrinterInitialisationScope scope;
                ok = InitializePrinter(printer, nullptr, kInitMachine) ? TRUE : FALSE;
            }
            if (ok && SizeOf(ctx->devmode) <= outputSize) {
                core::InitDefaultSettings(ctx);
                core::QueryPrintNotification(ctx, 0);
                std::memcpy(output, ctx->devmode, core::kDevmodeTotalSize);
            }
            stamp = kStampPrinterEvent;
        } else {
            // The same or an older version of this driver: the data files
            // brought up to date, an older device mode converted.
            if (!core::IsRemotePrinter(ctx)) CheckModelDatabase(ctx);
            InstallDriverDataFiles(ctx, core::kInstallKeepCompanion);
            core::SetSettingValue(ctx, core::sid::wdmCustomFunc1, core::GetFeatureDefault(core::sid::wdmCustomFunc1, ctx));
            core::SaveSettingsToStore(printer, ctx, 2, core::kSaveForce | core::kSaveCustomFunctions);
            if (version == 1) {
                const auto* converted = reinterpret_cast<const DEVMODEW*>(output);
                if (MergeInputDevmode(ctx, converted, kMergeUpgrade) && SizeOf(ctx->devmode) <= outputSize)
                    CopyContextDevmode(ctx, output, output);
                else
                    ok = FALSE;
            }
            CopyDriverIniDefaults(printer, 0, ctx, kDefaultsToMachineDataIni);
            SecureDataDirectory(ctx);
            if (version == 1 && core::IsDefaultLocked(ctx)) core::EstablishPrinterDefaults(ctx);
        }
        const bool opened = ctx != nullptr;
        if (ctx) DestroyContext(ctx);
        if (ok && opened && !StampInstall(printer, stamp, kStampMachine)) ok = FALSE;
    }
    ClosePrinter(printer);
    return ok;
}

}  // namespace

LONG AnswerDefaultDevmodeByName(DOCUMENTPROPERTYHEADER* header) {
    if (!header || header->hPrinter || !header->pszPrinterName || !header->pszPrinterName[0] || !header->pdmOut)
        return 0;
    if (!(header->fMode & DM_OUT_BUFFER) || (header->fMode & (DM_IN_BUFFER | DM_IN_PROMPT)) || header->pdmIn) return 0;
    BYTE devmode[core::kDevmodeTotalSize] = {};
    if (!DefaultStage(header->pszPrinterName, devmode)) return -1;
    std::memcpy(header->pdmOut, devmode, sizeof devmode);
    header->cbOut = core::kDevmodeTotalSize;
    return 1;
}

}  // namespace ui

extern "C" BOOL WINAPI DrvConvertDevMode(LPWSTR printerName, DEVMODEW* input, DEVMODEW* output, LONG* size,
                                         DWORD fMode) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* in = reinterpret_cast<BYTE*>(input);
    auto* out = reinterpret_cast<BYTE*>(output);
    switch (fMode) {
    case ui::kCdmConvert: {
        if (!in || !out || *size < 0 || size_t(*size) < ui::SizeOf(out) ||
            core::CheckDevmodeSizes(in, ui::SizeOf(in)) != core::kDevmodeSizesOk ||
            core::CopyDevmodeAcrossVersions(in, out) < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *size = LONG(ui::SizeOf(out));
        return ui::ConversionStage(printerName, in, out, DWORD(*size));
    }
    case ui::kCdmConvert351: {
        if (!out || *size < LONG(ui::kConvert351Size)) {
            *size = LONG(ui::kConvert351Size);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        core::WriteLe16(out + core::dmo::SpecVersion, ui::kSpecVersion351);
        core::WriteLe16(out + core::dmo::Size, ui::kPublicSize351);
        core::WriteLe16(out + core::dmo::DriverVersion, ui::kDriverVersion351);
        core::WriteLe16(out + core::dmo::DriverExtra, ui::kPrivateSize);
        if (!in || core::CheckDevmodeSizes(in, ui::SizeOf(in)) != core::kDevmodeSizesOk ||
            core::CopyDevmodeAcrossVersions(in, out) < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *size = LONG(ui::kConvert351Size);
        return TRUE;
    }
    case ui::kCdmDriverDefault: {
        const LONG needed = core::kDevmodeTotalSize;
        if (!out || *size < needed) {
            *size = needed;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        *size = needed;
        return ui::DefaultStage(printerName, out);
    }
    default:
        return FALSE;
    }
}

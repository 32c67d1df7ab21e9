// DrvDeviceCapabilities: the DC_ answers of DeviceCapabilitiesW. Constants of
// the module, values of the printer's data, and the model-dependent lists
// from a context with the caller's device mode merged in. That context is
// parked in the capabilities table of the context cache, so a burst of
// queries loads the model once.
#include <cstring>
#include <iterator>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/template.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/validation.h"
#include "common/rules/capability_queries.h"
#include "common/rules/paper_queries.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/device_capabilities.h"
#include "ui64/document_properties.h"
#include "ui64/install/user_data_check.h"
#include "ui64/module_services.h"
#include "ui64/ui_context.h"

namespace ui {

namespace sid = core::sid;
using core::PrinterContext;

namespace {

constexpr DWORD kFailed = DWORD(-1);
constexpr DWORD kSpecVersion = 0x401;
constexpr DWORD kDriverVersion = 0x400;
constexpr uint32_t kMergeCapabilities = 0x1000008u;
constexpr int kPersonalityChars = 32;
constexpr int kTrayCount = 32;
constexpr uint16_t kFirstTrayField = 10111;
constexpr uint16_t kFirstTrayPaper = 10175;

// The lock byte of the printer data ("rdmLock000InfoBit", "rdmLock001InfoBit");
// 0 when absent.
BYTE LockInfoByte(HANDLE printer, const WCHAR* name) {
    BYTE value = 0;
    if (!core::ReadPrinterDataValue(printer, &value, 1, name)) return 0;
    return value;
}

// The printer's stored default device mode (1236 bytes) into `out`; false
// when the printer has none of this driver's size.
bool StoredDevmode(HANDLE printer, BYTE* out) {
    BYTE* block = core::GetPrinterInfo(printer, 2);
    if (!block) return false;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block);
    const BYTE* dm = reinterpret_cast<const BYTE*>(info->pDevMode);
    bool ok = dm && size_t(core::ReadLe16(dm + core::dmo::Size)) + core::ReadLe16(dm + core::dmo::DriverExtra) ==
                        size_t(core::kDevmodeTotalSize);
    if (ok) std::memcpy(out, dm, core::kDevmodeTotalSize);
    core::FreeMemory(block);
    return ok;
}

// The duplex unit as the printer's data records it ("Duplex"), or, for a
// printer whose first use has not run yet (no such value), as the model's
// default of the setting says; -1 when neither can be had. A duplex lock
// does not make a printer without the unit two-sided: the rules print its
// every job one-sided, so applications are not told otherwise.
DWORD DuplexAnswer(HANDLE printer) {
    DWORD value = 0;
    if (!core::ReadPrinterDataValue(printer, reinterpret_cast<BYTE*>(&value), sizeof value, TEXT("Duplex"))) {
        PrinterContext* ctx = CreateContextWithInfo(printer, nullptr, nullptr, core::kOwnerDeviceCapabilities, nullptr);
        if (!ctx) return kFailed;
        const bool model = ctx->modelImage && ctx->devmode;
        value = model ? DWORD(core::GetSettingValue(ctx, sid::rdmSourceOptionTypeDuplex)) : 0;
        DestroyContextCore(ctx, core::kReleaseParkCapabilities);
        if (!model) return kFailed;
    }
    return value ? 1 : 0;
}

// 0 for a model without colour, or when the colour lock holds the printer's
// default device mode at black and white. A printer whose first use has not
// stored a default device mode of this driver yet answers from the model's.
DWORD ColorAnswer(PrinterContext* ctx) {
    BYTE stored[core::kDevmodeTotalSize];
    if (!StoredDevmode(ctx->printer, stored)) std::memcpy(stored, ctx->devmode, core::kDevmodeTotalSize);
    if (!core::GetSettingValue(ctx, sid::rdmMachineTypeColor)) return 0;
    const BYTE lock = LockInfoByte(ctx->printer, TEXT("rdmLock001InfoBit"));
    const int16_t color = int16_t(core::ReadLe16(stored + core::dmo::Color));
    if ((lock & 1) && color == 1) return 0;  // DMCOLOR_MONOCHROME
    return 1;
}

// The pages per sheet of the N-up kinds the printer offers (one page a sheet
// always, and each kind of the table the model can print:
// core::IsNupKindOffered); under an N-up kind lock that does not allow every
// kind, one page a sheet and the locked kind. A count query answers what a
// fill would write.
DWORD NupAnswer(HANDLE printer, LPVOID output) {
    const BYTE lock = LockInfoByte(printer, TEXT("rdmLock000InfoBit"));
    const bool locked = (lock & 0x08) && !(lock & 0x10);
    auto* out = static_cast<uint32_t*>(output);
    int rows = 0;
    const NupRow* table = GetNupTable(&rows);
    BYTE stored[core::kDevmodeTotalSize];
    if (locked && !StoredDevmode(printer, stored)) return 0;
    // The context's settings come from the printer's stored device mode.
    PrinterContext* ctx = CreateContextWithInfo(printer, nullptr, nullptr, core::kOwnerDeviceCapabilities, nullptr);
    if (locked && !ctx) return 0;
    const uint32_t lockedKind =
        locked && ctx->devmode ? uint32_t(core::GetSettingValue(ctx, sid::rdmNUPPOSTKind)) : uint32_t(-1);
    DWORD written = 0;
    for (int i = 0; i < rows; ++i) {
        const uint32_t kind = table[i].index;
        const bool listed = kind == 0 || (locked ? kind == lockedKind : core::IsNupKindOffered(ctx, kind));
        if (!listed) continue;
        if (out) out[written] = table[i].pagesPerSheet;
        ++written;
    }
    if (ctx) DestroyContextCore(ctx, core::kReleaseParkCapabilities);
    return written;
}

DWORD PrintRate(PrinterContext* ctx) {
    const WCHAR* ini = core::GetDriverIniPath(ctx);
    const WCHAR* section = core::GetDriverName(ctx);
    if (!ini || !section) return 0;
    return DWORD(GetPrivateProfileIntW(section, TEXT("PPM"), 0, ini));
}

DWORD MediaReady(PrinterContext* ctx, WCHAR* output) {
    uint32_t papers[kTrayCount];
    uint32_t options[kTrayCount];
    int count = 0;
    for (int j = 0; j < kTrayCount; ++j) {
        if (!(core::GetSettingValue(ctx, uint16_t(kFirstTrayField + j)) & 0xFFFF)) continue;
        const uint32_t paper = uint32_t(core::GetSettingValue(ctx, uint16_t(kFirstTrayPaper + j)) & 0xFFFF);
        if (!paper) continue;
        bool listed = false;
        for (int k = 0; k < count && !listed; ++k) listed = papers[k] == paper;
        if (listed) continue;
        papers[count] = paper;
        options[count] = uint32_t(core::GetSettingOptionValue(ctx, uint16_t(kFirstTrayPaper + j)));
        ++count;
    }
    if (output)
        for (int k = 0; k < count; ++k)
            core::GetPaperOptionName(ctx, papers[k], options[k], output + size_t(k) * core::kPaperNameChars,
                                     core::kPaperNameChars);
    return DWORD(count);
}

DWORD StapleAnswer(PrinterContext* ctx) {
    const int count = core::GetShownOptionValues(ctx, nullptr, sid::rdmStapleType);
    if (count <= 0) return 0;
    int32_t values[256];
    if (count > int(std::size(values))) return 1;
    core::GetShownOptionValues(ctx, values, sid::rdmStapleType);
    for (int i = 0; i < count; ++i)
        if (values[i] != 0) return 1;
    return 0;
}

bool NeedsContext(WORD capability) {
    switch (capability) {
    case DC_FIELDS: case DC_PAPERS: case DC_PAPERSIZE: case DC_BINS: case DC_BINNAMES: case DC_ENUMRESOLUTIONS:
    case DC_TRUETYPE: case DC_PAPERNAMES: case DC_BINADJUST: case DC_EMF_COMPLIANT: case DC_DATATYPE_PRODUCED:
    case DC_COLLATE: case DC_MEDIAREADY: case DC_STAPLE: case DC_PRINTRATE: case DC_PRINTRATEPPM:
    case DC_COLORDEVICE: case DC_COPIES:
        return true;
    default:
        return false;
    }
}

DWORD ContextAnswer(PrinterContext* ctx, WORD capability, LPVOID output) {
    auto count = [](int n) { return n < 0 ? kFailed : DWORD(n); };
    switch (capability) {
    case DC_FIELDS:
        return core::ReadLe32(ctx->devmode + core::dmo::Fields);
    case DC_PAPERS:
        return count(core::GetPaperNumbers(ctx, static_cast<uint16_t*>(output), sid::dmPaperSize));
    case DC_PAPERSIZE:
        return count(core::GetPaperSizes(ctx, static_cast<core::PaperSize*>(output), sid::dmPaperSize));
    case DC_BINS:
        return count(core::GetBinNumbers(ctx, static_cast<uint16_t*>(output), sid::dmDefaultSource));
    case DC_BINNAMES:
        return count(core::GetBinNames(ctx, static_cast<WCHAR*>(output), core::kBinNameChars, sid::dmDefaultSource));
    case DC_ENUMRESOLUTIONS:
        return count(core::GetResolutionList(ctx, static_cast<int32_t*>(output), core::kResolutionPairs));
    case DC_TRUETYPE:
        return (core::GetSettingValue(ctx, sid::rdmFrontFunc) & 1) ? (DCTT_BITMAP | DCTT_SUBDEV) : DCTT_BITMAP;
    case DC_PAPERNAMES:
        return count(
            core::GetPaperNames(ctx, static_cast<WCHAR*>(output), core::kPaperNameChars, sid::dmPaperSize));
    case DC_COLLATE:
        return core::IsCollateSupported(ctx) ? 1 : 0;
    case DC_MEDIAREADY:
        return MediaReady(ctx, static_cast<WCHAR*>(output));
    case DC_STAPLE:
        return StapleAnswer(ctx);
    case DC_PRINTRATE:
    case DC_PRINTRATEPPM:
        return PrintRate(ctx);
    case DC_COLORDEVICE:
        return ColorAnswer(ctx);
    case DC_COPIES:
        return DWORD(core::GetMaxCopies(ctx));
    default:  // DC_BINADJUST, DC_EMF_COMPLIANT, DC_DATATYPE_PRODUCED
        return kFailed;
    }
}

}  // namespace

DWORD DeviceCapabilitiesAnswer(HANDLE printer, WORD capability, LPVOID output, const DEVMODEW* devmode) {
    switch (capability) {
    case DC_MINEXTENT:
    case DC_MAXEXTENT:
        return core::GetPaperExtent(const_cast<PrinterContext*>(core::CoreContextTemplate()), nullptr,
                                    capability == DC_MINEXTENT ? 4 : 5);
    case DC_DUPLEX: return DuplexAnswer(printer);
    case DC_SIZE: return core::kDevmodeSize401;
    case DC_EXTRA: return core::kDevmodeTotalSize - core::kDevmodeSize401;
    case DC_VERSION: return kSpecVersion;
    case DC_DRIVER: return kDriverVersion;
    case DC_FILEDEPENDENCIES: return 0;
    case DC_ORIENTATION:
        return DWORD(core::GetLandscapeAngle(const_cast<PrinterContext*>(core::CoreContextTemplate())));
    case DC_MANUFACTURER: case DC_MODEL: case DC_PRINTERMEM: return kFailed;
    case DC_PERSONALITY:
        if (output) {
            auto* name = static_cast<WCHAR*>(output);
            std::memset(name, 0, sizeof(WCHAR) * kPersonalityChars);
            lstrcpynW(name, TEXT("VDLX"), kPersonalityChars);
        }
        return 1;
    case DC_PRINTRATEUNIT: return PRINTRATEUNIT_PPM;
    case DC_NUP: return NupAnswer(printer, output);
    default: break;
    }
    if (!NeedsContext(capability)) return kFailed;

    BYTE* infoBlock = core::GetPrinterInfo(printer, 2);
    if (!infoBlock) return kFailed;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(infoBlock);
    // The model's answers need a usable copy of the printer's data for the
    // user (the check without its connection part); a point-and-print
    // client is not checked.
    if (!IsClientPrinter(printer, info) && !CheckUserData(printer, 0, info)) {
        core::FreeMemory(infoBlock);
        return kFailed;
    }
    PrinterContext* ctx = CreateContextWithInfo(printer, nullptr, nullptr, core::kOwnerDeviceCapabilities, info);
    DWORD answer = kFailed;
    if (ctx && ctx->modelImage && ctx->devmode) {
        const bool merge = capability != DC_TRUETYPE && capability != DC_DATATYPE_PRODUCED &&
                           capability != DC_COLORDEVICE;
        if (!merge || MergeInputDevmode(ctx, devmode, kMergeCapabilities))
            answer = ContextAnswer(ctx, capability, output);
    }
    core::FreeMemory(infoBlock);
    if (ctx) DestroyContextCore(ctx, core::kReleaseParkCapabilities);
    return answer;
}

}  // namespace ui

namespace {

// The handle answers the printer-information query (a valid printer handle).
bool AnswersAsPrinter(HANDLE printer) {
    if (!printer) return false;
    DWORD need = 0;
    return !GetPrinterW(printer, 2, nullptr, 0, &need) && GetLastError() == ERROR_INSUFFICIENT_BUFFER && need > 0;
}

}  // namespace

extern "C" DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, LPVOID output,
                                              DEVMODEW* devmode) {
    // A caller whose handle is not a printer handle (some spoolers pass none)
    // still names the printer: it is opened here for the query.
    HANDLE own = nullptr;
    if (!AnswersAsPrinter(printer) && deviceName && deviceName[0]) {
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
        if (OpenPrinterW(deviceName, &own, &defaults)) printer = own;
        else own = nullptr;
    }
    const DWORD answer = ui::DeviceCapabilitiesAnswer(printer, capability, output, devmode);
    if (own) ClosePrinter(own);
    return answer;
}

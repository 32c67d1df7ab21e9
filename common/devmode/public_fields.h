// The public device-mode fields (DEVMODEW, settings 1-34): checks against the
// model with the driver defaults as fallback, the merge of the fields an
// incoming device mode marks, their translation into private settings
// (duplex, media, print quality, paper) and back, and the environment bytes.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/setting_table.h"

namespace core {

// Module event 32 record: the modules may replace value with an allowed one.
struct ResolutionEvent {
    BYTE* devmode;
    SettingDescriptor* descriptor;
    int64_t value;
};
inline constexpr uint32_t kEventResolutionRefused = 32;
inline constexpr uint32_t kEventUserPaperSize = 44;
inline constexpr uint32_t kEventPublicFieldsMerged = 36;
inline constexpr uint32_t kEventSettingsFollowUp = 13;
inline constexpr uint32_t kEventPaperStateRefreshed = 53;
inline constexpr uint16_t kActionPublicFieldsMerged = 124;

// The driver default of a public field (DriverDefaults slots), 0 for a field
// without one.
int32_t PublicFieldDefault(const PrinterContext* ctx, uint16_t settingId);

// Kind 1: every public field of the context's device mode checked against the
// model, failures replaced by the driver defaults.
void CheckPublicFields(BYTE* devmode, int kind, PrinterContext* ctx);
// The handler defaults, RefreshPaperAndState(kind 1) and the identification
// texts of the private header.
void CompleteDevmodeDefaults(BYTE* devmode, PrinterContext* ctx);
// The fields that the source's dmFields marks, each validated, into target
// (the context's device mode). source is the merge's private copy and may be
// changed (a forced print quality is written into both).
void MergePublicDevmodeFields(BYTE* target, BYTE* source, PrinterContext* ctx);
void MergeInputPrintQuality(BYTE* target, BYTE* source, PrinterContext* ctx);
// The merged fields into private settings, then the follow-ups.
void PublicFieldsToSettings(BYTE* target, const BYTE* source, PrinterContext* ctx);
void SyncDevmodeFromSettings(BYTE* devmode, PrinterContext* ctx, int kind);
void RefreshPaperAndState(BYTE* devmode, PrinterContext* ctx, int kind);
void DuplexToPublicField(BYTE* devmode, PrinterContext* ctx);
void MediaTypeToPublicField(BYTE* devmode, PrinterContext* ctx);
// dmYResolution, rdmDstResolutionW/H := dmPrintQuality; and the reverse from
// rdmDstResolutionW.
void SpreadPrintQuality(PrinterContext* ctx);
void SpreadResolution(PrinterContext* ctx);
void SetPrintQuality(int32_t value, PrinterContext* ctx);
void SetDstResolutionW(int32_t value, PrinterContext* ctx);
int IsCollateSupported(PrinterContext* ctx);
// dmCollate and its dmFields bit, decided in one place: where the printer
// cannot collate the field is 0 without its bit; else it carries its bit and
// the value of `asked` when that device mode carries the bit (as it stands
// with kAsIs, 1 or 0 with kOnOff), else 1 or 0 as the sort setting says.
// `asked` may be dm itself, or null for the sort setting alone.
enum class CollateTake { kAsIs, kOnOff };
void ApplyCollatePolicy(BYTE* dm, PrinterContext* ctx, const BYTE* asked, CollateTake take);
// rdmPresentUIMode, rdmBidiSupport and rdmServerClientMode from the settings
// and the printer.
void RefreshEnvironmentState(PrinterContext* ctx);

// 1 when the model describes the setting (it has a feature).
int IsDescribedByModel(PrinterContext* ctx, uint16_t settingId);

// Whether the printer takes a user size (paper 256, or a length and width
// alone): the answer every merge of an application's paper size follows.
bool OffersUserSize(PrinterContext* ctx);
// WriteSettingOptionValue of the setting's model default.
int ResetSettingToDefault(PrinterContext* ctx, SettingDescriptor* d);

}  // namespace core

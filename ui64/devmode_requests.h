// What this module adds to the core's device-mode merge: the 32-byte request
// record a program may place in the private device mode (rdmZcomMember) to
// change a fixed set of settings by small codes, the 32-byte capability
// report written beside it (rdmZcomCaps) when a device mode is handed out,
// the module's identification of the private header ("ZCOMMON", version 5)
// and the environment-byte setters of the entry points.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/settings/values.h"

namespace ui {

// Size of the request record and of the capability report.
inline constexpr size_t kRequestRecordBytes = 32;
// Offsets inside the private part of a device mode.
inline constexpr size_t kPrivateRequestRecord = 65;
inline constexpr size_t kPrivateCapabilityReport = 97;

// The settings a request may change, in the order of the change mask's bits
// (bit 0 for the first).
inline constexpr uint16_t kRequestList[] = {725, 38, 46, 53, 55, 56, 58, 61, 62, 63,
                                            87,  89, 91, 92, 94, 119, 120, 121, 173};
inline constexpr int kRequestListCount = int(sizeof kRequestList / sizeof kRequestList[0]);

// Sets the setting when it is in the request list and returns its mask bit;
// 0 (nothing set) for any other id.
uint32_t SetRequestedSetting(core::PrinterContext* ctx, uint16_t settingId, core::SettingWord value);
// The rules of the features of the listed settings whose bit is in the mask,
// in list order.
void ApplyRequestedTransacts(core::PrinterContext* ctx, uint32_t mask);

// Acts on the request record of the merge's working copy (a device mode of
// this driver's layout and version). 1 when the record was valid (version
// byte 1), whatever its action did; 0 when it was ignored or memory ran out.
int ProcessRequestRecord(core::PrinterContext* ctx, BYTE* copy);

// The capability report of the context's settings into its rdmZcomCaps;
// rdmZcomMember is cleared afterwards.
void WriteCapabilityReport(core::PrinterContext* ctx);
// The report's 32 bytes without writing them.
void BuildCapabilityReport(core::PrinterContext* ctx, BYTE report[kRequestRecordBytes]);

// The module's identification of a private device mode: mark "ZCOMMON",
// version 5, request record and report zero.
void InitPrivateDevmodeHeader(BYTE* devmode, core::PrinterContext* ctx);

// The merge step after the companion bytes: with DM_IN_PROMPT the
// job-control items of mask 30879 are read.
void ReadPromptJobControlItems(core::PrinterContext* ctx, uint32_t flags);

// Marks the context's property type (rdmPropertyType 1).
void MarkPropertyType(core::PrinterContext* ctx);

}  // namespace ui

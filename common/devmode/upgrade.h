// Device-mode version upgrade and the printer's stored defaults.
//
// The private part of a device mode carries the driver device-mode version
// (u32 at private offset 137). A device mode of an older minor version of the
// driver's major version is converted step by step by the model's rules of
// the symbol ZKT_ConvertDevmode; any other version is either used as it is
// (same major version, same or newer minor) or replaced by the driver's own
// private part. The printer defaults are the settings that requests for the
// printer's default device mode and the administrator locks start from.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Verdicts of the version comparison.
inline constexpr int kVersionUse = 0;
inline constexpr int kVersionUpgrade = 1;
inline constexpr int kVersionReplace = 2;

inline constexpr uint16_t kConvertVersionSetting = 1050;  // wdmConvertVersion
inline constexpr size_t kPrivateVersionOffset = 137;      // in the private part
inline constexpr WCHAR kLockDefaultDataName[] = TEXT("LockDefaultData");

// a: a device mode's version, b: the driver's. Majors are v / 100, minors
// v % 100. Both majors below 3: replace. Equal majors: upgrade when a's minor
// is lower, else use. A higher major of a: use; a lower one: replace.
// (400, 332) is therefore "use": the callers that take a private part decide
// with IsForeignDevmodeVersion that another major version is not theirs.
int CompareVersionNumbers(uint32_t a, uint32_t b);
// 1 when a device mode of this driver device-mode version has another major
// version than the module's (its private layout is not ours, newer or older):
// the merge replaces such a private part and the context build does not take
// such a device mode stored with the printer.
int IsForeignDevmodeVersion(uint32_t version);
// -1 for null; else the comparison of the version at dmSize + 137 with the
// version of the module's context template. The device mode must hold its
// dmSize + 1016 bytes.
int CompareDevmodeVersion(const BYTE* devmode);
// When the comparison says upgrade: runs the conversion steps on the context
// (which already holds the device mode's settings) and writes the driver's
// version into the context's device mode. 1 when conversion rules ran.
int UpgradeDevmodeVersion(BYTE* devmode, PrinterContext* ctx);
// Runs the Transact list of the ZKT_ConvertDevmode row once per version
// oldVersion + 1 ... newVersion with wdmConvertVersion set to it (the rules
// may raise it to end early). 0 when the model has no such row.
int RunConvertDevmodeSteps(uint32_t oldVersion, uint32_t newVersion, PrinterContext* ctx);
// Computes the printer defaults: the stored default section, else the
// printer data "LockDefaultData" re-validated; writes them back to both
// places and leaves the current settings as they were. 0 without memory.
int EstablishPrinterDefaults(PrinterContext* ctx);
// 1 when two settings buffers have the same layout: the same dmSize and the
// same three area offsets (a stored buffer is only taken when it has the
// current buffer's layout).
int IsSameSettingsLayout(const BYTE* a, const BYTE* b);
// ValidateSettingValue of each setting first..last that has a descriptor.
void RevalidateSettingRange(PrinterContext* ctx, uint16_t first, uint16_t last);

}  // namespace core

// Operations of the core that later parts of the system provide: the
// judge hooks of the colour-matching and print-type rules, the custom-size
// rules, and the print-notification query. pending_links.cpp answers each of them with "not available" (the
// callers' documented failure paths then apply); the part that implements an
// operation moves its declaration to its own header and deletes it here.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

struct ControlDescriptor;

// Judge hooks of the colour-matching and print-type rules.
int JudgeCmmListHook(PrinterContext* ctx, uint16_t settingId);
int JudgeSeparationSheetHook(PrinterContext* ctx, uint16_t settingId);
// Custom-paper range of a tray and orientation: width (flag 1) or length
// (flag 2); 1 when found.
int GetFreeSizeRange(PrinterContext* ctx, int tray, int orientation, int flag, int32_t* minimum, int32_t* maximum);
// Range of a custom-size control in dots; 1 when the control has one.
int GetFreeSizeControlRange(PrinterContext* ctx, ControlDescriptor* control, int32_t* minimum, int32_t* maximum);

// The print-notification library's two job-notification switches (flags
// bit 0: the capability switches only). The placeholder answers as for a
// system without the library: rdmSupportFunc2SelectJobComplete and
// rdmSupportFunc2SelectJobErr become 0, the notification settings stay.
void QueryPrintNotification(PrinterContext* ctx, uint32_t flags);

}  // namespace core

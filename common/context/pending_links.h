// Operations of the core that later parts of the system provide: the
// judge hooks of the colour-matching and print-type rules, the custom-size
// rules, the chapter list and the colour-profile control. pending_links.cpp answers each of them with "not available" (the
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

// One record of the job's chapter list (38 bytes): the page it starts at, its
// tray, kind and print value, and for kind 3 a page range text ("7", "3-9").
struct ChapterRecord {
    int16_t page;
    int16_t tray;
    uint8_t kind;
    uint8_t print;
    WCHAR range[16];
};
static_assert(sizeof(ChapterRecord) == 38, "a chapter record is 38 bytes");
// Record index of the chapter list, or null (outside 0 .. wdmChapterNum - 1).
const ChapterRecord* GetChapterRecord(PrinterContext* ctx, int index);
// The control of the colour-profile path, whose first field is the symbol of
// its setting; null when the page table has none.
ControlDescriptor* GetCmmProfileControl(PrinterContext* ctx);

}  // namespace core

// The procedures of the status items for paper, trays and copies.
#pragma once

#include "exclude/api.h"

namespace vimbar {

// Items 2, 3, 4, 6 and 9: one value of the item's main setting.
int SetValueItemStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckValueItemStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetValueItemStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

int SetPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

int SetOutPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckOutPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetOutPaperSizeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// 1 when a custom paper size lies within the model's custom-size range.
int IsCustomSizeInRange(PrinterContext* ctx, int32_t width, int32_t length);

}  // namespace vimbar

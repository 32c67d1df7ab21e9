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

// ---- texts of records and settings ----------------------------------------------------------
// The text of a fixed field of a caller's record, never read beyond the field:
// 1 with the text in out (size bytes with the terminator); 0 when the field
// holds no terminator (a field holds at most size - 1 characters).
int ReadRecordText(const BYTE* record, size_t offset, size_t size, char* out);
// A text setting in the ANSI code page into out (capacity bytes, terminated).
void GetTextSettingA(PrinterContext* ctx, int16_t setting, char* out, size_t capacity);
// Stores an ANSI text in a text setting; 0 when the setting has no storage.
int SetTextSettingA(PrinterContext* ctx, int16_t setting, const char* text);

// ---- writes that wait for the set to be accepted ------------------------------------------
// The printer's stores and the job-control plug-in are written only once the
// dispatcher has accepted a set; a refused set leaves them untouched. Without
// a dispatcher's set in progress the writes happen at once.
void DeferJobControlWrite(PrinterContext* ctx, uint32_t mask);
void DeferStoreWrite(PrinterContext* ctx, int16_t setting);
// Starts a set (clears what is waiting); carries out or drops what waits.
void BeginDeferredWrites(PrinterContext* ctx);
void EndDeferredWrites(PrinterContext* ctx, bool accepted);

// Items 10, 26 and 29-33: job type, user ID and job actions.
int SetJobTypeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckJobTypeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetJobTypeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetUserIdStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetUserIdStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetActionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckActionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetActionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
// The longest JOB password the model takes: 4 or 8.
int JobPasswordLimit(PrinterContext* ctx);

// Whether the function could be switched on (enabling setting) with the value
// of setting without the rules taking it back: 1 or 0. Every area of the
// settings buffer is as before afterwards.
int TryEnableWithValue(PrinterContext* ctx, uint32_t item, int16_t enabling, int16_t setting, uint32_t value);
// Items 11-28: layout and finishing.
int SetScaleStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckScaleStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetScaleStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetSheetStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);  // 12, 13
int CheckSheetStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetSheetStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetNupStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckNupStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetNupStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetDuplexStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetDuplexStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetMarginShiftStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetMarginShiftStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetSortStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckSortStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetSortStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetFinishingStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);  // 20, 21
int GetFinishingStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetPaperRotationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckPaperRotationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetPaperRotationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Items 16 and 17: watermark definition and selection.
int SetWatermarkDefinitionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetWatermarkDefinitionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetWatermarkSelectStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetWatermarkSelectStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Item 1: settings files.
int SetSettingsFileStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetSettingsFileStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Items 34, 35, 39 and 40: resolution, colour planes, colour mode, brightness.
int SetResolutionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetResolutionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetColourPlanesStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckColourPlanesStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetColourPlanesStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetAdjustValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckAdjustValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetAdjustValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

}  // namespace vimbar

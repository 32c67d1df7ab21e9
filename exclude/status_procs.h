// The procedures of the status items for paper, trays and copies.
#pragma once

#include "exclude/api.h"

namespace vimbar {

// One value of the item's main setting: input tray, media type, output tray,
// orientation, copies.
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

// Job type, user ID and job actions.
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
// Layout and finishing.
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

// Watermark definition and selection.
int SetWatermarkDefinitionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetWatermarkDefinitionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetWatermarkSelectStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetWatermarkSelectStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Settings files.
int SetSettingsFileStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetSettingsFileStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Resolution, colour planes, colour mode, brightness; the adjust-value
// procedures also serve contrast, saturation and colour revision (and the
// check and get kItemIcmIntent and kItemColourMatchingMode).
int SetResolutionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetResolutionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int CheckResolutionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int SetColourPlanesStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckColourPlanesStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetColourPlanesStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetAdjustValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckAdjustValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetAdjustValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// ---- shared by the item procedures --------------------------------------------------------
// A refusal with an error code of its own: the code becomes the last error
// (SetApiError); -1, the answer of a refused set.
int Refuse(PrinterContext* ctx, int32_t code);
// IsSettingValueAllowed answers 1 for the value.
bool StatusAllowed(PrinterContext* ctx, int16_t setting, uint32_t value);
uint32_t StatusValue(PrinterContext* ctx, int16_t setting);
void PutStatusValue(PrinterContext* ctx, int16_t setting, uint32_t value);
// VDLXDrvGetCaps on the context's handle for the capability, without a
// buffer; the context's printer handle and its last error stay as they were.
int32_t AskCapability(PrinterContext* ctx, uint32_t id);
// The answer is neither -1 nor 0.
bool CapabilityAvailable(PrinterContext* ctx, uint32_t id);
// Whether the value list of a capability procedure (32-bit entries) holds
// the value: 1 yes, 0 no (or an empty list), -1 no memory for the list.
int CapabilityListHas(PrinterContext* ctx, int32_t (*proc)(PrinterContext*, uint32_t, void*), uint32_t id,
                      uint32_t value);
// The revision table of the item lets the current level use the revision
// (items without a table, and revisions beyond it, are let through).
bool RevisionAllowedAtLevel(uint32_t item, uint32_t revision);
// The size of a revision in the item's table (0 beyond the table).
uint32_t RevisionSize(uint32_t item, uint32_t revision);
// The revision a get asks (above the newest the table knows read as the
// newest) into asked, and its size; -1 with error 6 when the current level
// does not know it.
int32_t AskedRevisionSize(PrinterContext* ctx, uint32_t item, uint32_t revision, uint32_t newest, uint32_t* asked);
// A text setting into a fixed field of size bytes, zero-filled behind the
// text (at most size - 1 characters).
void PutTextSettingField(PrinterContext* ctx, int16_t setting, BYTE* record, size_t offset, size_t size);
// Copies of the whole settings buffer for the trials of a set procedure.
BYTE* CopySettingsBuffer(PrinterContext* ctx);
void PutBackSettingsBuffer(PrinterContext* ctx, BYTE* copy);  // frees the copy

// Colour and quality adjustment.
int SetColorBalanceStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckColorBalanceStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetColorBalanceStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetQualityMacroStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckQualityMacroStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetQualityMacroStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetTonerSaveStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckTonerSaveStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetTonerSaveStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
// One value behind a capability (52, 53, 265, 266, 268).
int SetOfferedValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetOfferedValueStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetColorMatchingAdjustStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetColorMatchingAdjustStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Covers, chapters and margins.
int SetCoverStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);  // 64, 65
int CheckCoverStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetCoverStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetCoverMediaStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetCoverMediaStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetChapterStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckChapterStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetChapterStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetMarginFunctionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);  // 68-71
int CheckMarginFunctionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetMarginFunctionStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Finishing and output options.
int SetFoldStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetFoldStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetManualTrayStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckManualTrayStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetManualTrayStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetIndexShiftStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckIndexShiftStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetIndexShiftStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetFoldingStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckFoldingStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetFoldingStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetPerfectBindStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckPerfectBindStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetPerfectBindStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Header and footer, copy guard.
int SetHeaderFooterStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckHeaderFooterStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetHeaderFooterStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetCopyGuardStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckCopyGuardStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetCopyGuardStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Driver information and authentication.
// 1 when the process has size bytes of committed, writable memory at the
// 32-bit address (so below 4 GB); the buffer a caller names in a record.
int IsWritableCallerBuffer(uint32_t address, size_t size);
int SetDriverInfoStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckDriverInfoStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetDriverInfoStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int GetAuthenticationStateStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetUserAuthenticationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetUserAuthenticationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetAuthenticationModeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckAuthenticationModeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetAuthenticationModeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

// Presets, preview, load share, tray ranges, page separation.
int SetPresetStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckPresetStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetPresetStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetPreviewStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetPreviewStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetLoadShareStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckLoadShareStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetLoadShareStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int GetTrayPaperRangeStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);
int SetPageSeparationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int GetPageSeparationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

}  // namespace vimbar

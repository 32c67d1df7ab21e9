// Covers and chapters: the chapter list of a context (the chapter points of a
// job: a tray and print mode for a page, a plain chapter break, or a page
// range taken from a designated tray), its keys in the data initialisation
// file and in settings files, the merge of new chapter points, the trays the
// chapters use, the common media type of the cover trays and the default
// chapter trays the device reports.
//
// The list is one block held by the work area's chapterRecords: its capacity
// (the number of list records, wdmChapterMax when it was sized) and the
// records, with one more record that stays empty as the terminator. Every walk
// is bounded by that capacity. Whenever the list is reached, wdmChapterMax is
// clamped to 0..kChapterMaxLimit (a negative or oversized "ChapterMax" from
// the ini never sizes the block), the block is resized when wdmChapterMax
// changed (records that still fit are kept), and wdmChapterNum is clamped to
// 0..capacity. Both settings are unsigned 16-bit values.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// One chapter point (38 bytes).
struct ChapterRecord {
    int16_t page;  // first page of the chapter, 1..kChapterPageLimit; 0 marks an empty record and ends the list
    int16_t tray;  // paper-source value
    uint8_t kind;  // kChapterKind*
    uint8_t print;  // 0 off, 1 on, 2 duplex
    WCHAR range[16];  // kind 3: "first-last" (the number after "-" is the last page), else empty
};
static_assert(sizeof(ChapterRecord) == 38);

constexpr uint8_t kChapterKindCopy = 0;   // the page takes the record's tray and print
constexpr uint8_t kChapterKindBreak = 1;  // a chapter break without tray or print
constexpr uint8_t kChapterKindRange = 3;  // a page range taken from the record's tray
constexpr int kChapterRangeChars = 16;    // with the terminator
constexpr int32_t kChapterPageLimit = 32767;
constexpr int32_t kChapterMaxLimit = 32767;

// Key numbers of ReadChapterInt/ReadChapterString/WriteChapter*.
constexpr int kChapterFieldPage = 1;   // "wdmChapterPage%d"
constexpr int kChapterFieldTray = 2;   // "wdmChapterTray%d"
constexpr int kChapterFieldKind = 3;   // "wdmChapterKind%d"
constexpr int kChapterFieldPrint = 4;  // "wdmChapterPrint%d" (also any other number)
constexpr int kChapterFieldRange = 5;  // "wdmChapterPageRange%d"

// Flag of the chapter readers: the context's language section instead of the
// printer's section.
constexpr uint32_t kChapterReadLanguage = 0x8;

// ---- the list --------------------------------------------------------------------------
// The list's capacity after the limits were applied (see above); 0 when the
// list cannot be allocated or the limit is 0.
int GetChapterCapacity(PrinterContext* ctx);
// The list's records, allocating the list on first use: capacity + 1 records
// (the last one always empty), the capacity into capacity when it is given.
// For callers that keep a whole copy of the list and put it back. Null (and
// capacity 0) when the list cannot be allocated.
ChapterRecord* GetChapterRecords(PrinterContext* ctx, int* capacity);
// Record index of the list, allocating the list on first use; null when the
// index is negative, not below wdmChapterNum (clamped to the capacity) or the
// list cannot be allocated.
ChapterRecord* GetChapterRecord(PrinterContext* ctx, int index);

// wdmChapterMax and wdmChapterTrayMax from "ChapterMax" and "ChapterTrayMax"
// of the printer's section of the data initialisation file (0 when absent),
// clamped to 0..kChapterMaxLimit and 0..32 (there are 32 tray indexes).
void LoadChapterLimits(PrinterContext* ctx);

// ---- keys ----------------------------------------------------------------------------------
// Keys of record index (numbered from 1 in the file) in file, or in the data
// initialisation file when file is null; read in the printer's section, or
// the language section with kChapterReadLanguage. Missing keys read as 0 or
// as empty text; the text buffer holds kChapterRangeChars characters.
UINT ReadChapterInt(PrinterContext* ctx, int index, int field, const WCHAR* file, uint32_t flags);
void ReadChapterString(PrinterContext* ctx, int index, int field, const WCHAR* file, WCHAR* buffer, uint32_t flags);
// Always into the printer's section.
BOOL WriteChapterInt(PrinterContext* ctx, int index, int field, int value, const WCHAR* file);
BOOL WriteChapterString(PrinterContext* ctx, int index, int field, const WCHAR* text, const WCHAR* file);

// Reads records 0..wdmChapterNum-1 and empties the rest; returns
// wdmChapterNum. A record whose page is not 1..kChapterPageLimit ends the
// list there (wdmChapterNum becomes its index); a tray outside the 16-bit
// range or a kind or print above 255 reads as 0.
int LoadChapters(PrinterContext* ctx, const WCHAR* file, uint32_t flags);
// Writes the keys of records 0, 1, ... while they are in the list; at the
// first empty record (whose keys are written too) wdmChapterNum becomes its
// index. Keys of higher numbers the file holds stay. Returns 0.
int SaveChapters(PrinterContext* ctx, const WCHAR* file);
// The same keys as lines of a section being written (a settings-file section
// transfer carries the list in its one rewrite of the section): 1, or 0 when
// a line could not be appended.
struct IniSectionBuffer;
int AppendChapterLines(PrinterContext* ctx, IniSectionBuffer* buffer);

// ---- operations of the application interface -----------------------------------------------
// Merges the chapter points of pages (ascending, ended by 0) into the list,
// new points taking kind, tray and print from wdmChapterKind, wdmChapterTray
// and wdmChapterPrint, and rebuilds the tray slots (wdmChapterUseTray1-8,
// wdmChapterTrayNum, wdmDesignUseTray1-8, wdmDesignTrayNum).
// ranges, when given, runs parallel to pages: the range text of each point
// ("first-last", or one number). Returns 0 when accepted (wdmChapterNum is the
// new count) and 1 when refused, with the records as they were: the list
// would overflow, a range overlaps a range point, a range of a printed cover
// starts at page 1, more distinct trays than wdmChapterTrayMax, a duplex
// point shares its tray with a printed one, a page outside 1..32767 or below
// the page before it, a range text of 16 characters or more or whose last
// page is not a number from the first page to 32767.
// The answer is 0 or 1, never a message number: a caller that reports the
// refusal to its user chooses the message itself.
int ValidateChapterList(PrinterContext* ctx, const uint32_t* pages, const WCHAR (*ranges)[kChapterRangeChars]);
// Why a merge refused its points.
enum ChapterRefusal : int {
    kChapterAccepted = 0,
    kChapterRefusedInput,    // a page or range text the records cannot hold, or pages out of order
    kChapterRefusedMemory,   // no memory for the copy of the list
    kChapterRefusedFull,     // more points than wdmChapterMax
    kChapterRefusedOverlap,  // a point or a range overlapping a range point
    kChapterRefusedCover,    // a range from page 1 while a printed front cover is selected
    kChapterRefusedTrays,    // more distinct trays than wdmChapterTrayMax
    kChapterRefusedDuplex,   // a duplex point on the tray of a printed point
    kChapterRefusedAroundPoint,  // a range around a copy or break point
};
// The merge of ValidateChapterList, answering why it refused. A refusal
// leaves the records, wdmChapterNum and the tray slots (wdmChapterUseTray1-8,
// wdmChapterTrayNum, wdmDesignUseTray1-8, wdmDesignTrayNum) as they were.
// Without ranges the points are not checked against the list (the caller
// checked them); a caller that passes ranges for kinds 0-2 gets the checks
// with each point's last page equal to its first.
ChapterRefusal MergeChapterPoints(PrinterContext* ctx, const uint32_t* pages,
                                  const WCHAR (*ranges)[kChapterRangeChars]);
// The tray slots from the list as it stands (the distinct trays of kind-0
// points into wdmChapterUseTray1-8, of range points into wdmDesignUseTray1-8,
// at most eight each) and their counts, without judging the list.
void FillChapterTraySlots(PrinterContext* ctx);
// Removes record index from the list (the later ones move up). 0 when done,
// 1 when no memory or the context's page table lacks the chapter dialog
// (page 1044 with control 2800).
int DeleteChapterRecord(PrinterContext* ctx, int index);
// Empties the list; wdmChapterNum 0. Returns 0.
int ClearChapterRecords(PrinterContext* ctx);
// 1 when a or b is null or one of the first wdmChapterNum records differs in
// page, tray, kind or print (the range text is not compared); else 0. Both
// arrays hold at least the list's capacity of records.
int ChapterRecordsDiffer(PrinterContext* ctx, const ChapterRecord* a, const ChapterRecord* b);

// ---- the printer's stored list ----------------------------------------------------------------
// Changes of the list the printer's data initialisation file keeps, each one
// step under the settings-file mutex: the limits and the list are read again
// from the file, the change is made, and the list is written back with the
// work settings kept in that file, so changes made by several processes at
// once all land. before (when given) receives the count that was read.
// Merges the points (as ValidateChapterList, new points taking kind, tray
// and print): 0 accepted and written, 1 refused (the stored list unchanged;
// why, when given, receives the merge's reason), 2 when the list could not
// be written.
int AddStoredChapterPoints(PrinterContext* ctx, const uint32_t* pages, const WCHAR (*ranges)[kChapterRangeChars],
                           uint8_t kind, int16_t tray, uint8_t print, int* before, ChapterRefusal* why = nullptr);
// Empties the stored list: 0, or 2 when it could not be written.
int ClearStoredChapterList(PrinterContext* ctx, int* before);

// ---- trays ---------------------------------------------------------------------------------
// 0..31: the tray index of a tray value (its option value of wdmChapterTray
// looked up in the chapter tray table; 0 when not listed).
int GetChapterTrayIndex(PrinterContext* ctx, int tray);
// 0..31: the tray index of a tray's option value (0 when not listed).
int LookupChapterTray(uint32_t option);
int IsChapterListSetting(uint32_t id);      // 1017..1030
int IsNotChapterTraySetting(uint32_t id);   // not 1031..1039
// Each of the five cover media types other than source := source's value.
void SyncCoverMediaTypes(PrinterContext* ctx, uint16_t source);
// Runs the model's transacts of wdmChapterTray and wdmChapterPrint over each
// record's tray and print; a replaced tray also replaces it in the first
// chapter tray slot that held it.
void DeriveChapterTrays(PrinterContext* ctx);
// Once per context: the chapter limits, then the chapter settings and records
// of the data initialisation file, then event 11 to every module. 1, or the
// result of the load.
int LoadPrinterSettingsOnce(PrinterContext* ctx);
// With chapters on (rdmFuncSelectChapter), the modules' printer-side state.
void LoadPrinterStateIfChapters(PrinterContext* ctx);

// Default chapter trays the device reports.
int GetChapterDefTrayFlag(int64_t flags, int64_t kind);
void SetChapterDefTray(int64_t flags, int64_t tray, BYTE* mask, PrinterContext* ctx);
// rdmChapterDefTray1-3 := the default tray (after the device's trays were
// read). A module's form (ContextForms::resetChapterDefTrays) answers in its
// place.
void ResetChapterDefTrays(PrinterContext* ctx);

// ---- the feature-module row ------------------------------------------------------------------
// Actions 303-307 (a cover media type made the common one) answer 1.
int ChapterRulesAction(PrinterContext* ctx, uint16_t action, void* priv);
int ChapterRulesEvent(PrinterContext* ctx, uint32_t event, void* param, void* priv);
constexpr uint32_t kEventChapterRevalidate = 11;
constexpr uint32_t kEventChapterStateIfOn = 13;

}  // namespace core

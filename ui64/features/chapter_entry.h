// Chapter page entry: the page list typed into the chapter dialog (such as
// "3,7,10-12") turned into chapter points. Add checks the characters, takes
// the ranges out of the text and then the single pages, sorts the values,
// merges them into the context's chapter list with the dialog's kind, tray
// and print value, and keeps the new list or puts the old one back after a
// warning.
#pragma once

#include <cstdint>

#include "common/rulemods/chapter_module.h"
#include "ui64/engine/engine.h"

namespace ui {

// The page text holds at most this many characters; the value and range
// arrays this many entries (one more, always 0, ends the values). Every write
// into them is bounded by this size, whatever wdmChapterMax says.
inline constexpr int kChapterTextChars = 512;
inline constexpr int kChapterValues = 512;
// Page numbers a user may type.
inline constexpr int32_t kChapterFirstPage = 1;
inline constexpr int32_t kChapterLastPage = 30000;

// Warnings of the page entry (resource strings).
inline constexpr uint16_t kMsgChapterBadCharacter = 12049;
inline constexpr uint16_t kMsgChapterBadRange = 10073;
inline constexpr uint16_t kMsgChapterTooMany = 10065;
inline constexpr uint16_t kMsgChapterOverlap = 12045;
inline constexpr uint16_t kMsgChapterCoverPage = 12046;
inline constexpr uint16_t kMsgChapterTooManyTrays = 10066;
inline constexpr uint16_t kMsgChapterDuplexTray = 10068;

// The values of one Add: for kinds 0-2 each value is a page; for kind 3 each
// is the first page of a range whose text ("%d" or "%d-%d") is in ranges.
struct ChapterPageValues {
    uint32_t values[kChapterValues + 1];
    WCHAR ranges[kChapterValues + 1][core::kChapterRangeChars];
    int count;
};

// Parses text (changed in place: ranges are cut out as they are taken) for
// a dialog kind and limit (wdmChapterMax) into out, sorted ascending.
// Returns 0, or the warning's string id: kMsgChapterBadCharacter for a
// character other than a digit, a comma or a hyphen; kMsgChapterBadRange for
// a malformed range, a page outside 1..30,000 or an empty piece between
// commas (a comma at the very end is ignored); kMsgChapterTooMany when the
// ranges give more values than the limit or than the arrays hold. Single
// pages beyond the arrays' 512th value are dropped without a warning. An
// empty text gives no values.
uint16_t ParseChapterPageText(WCHAR* text, int kind, int32_t limit, ChapterPageValues* out);

// The warning of a refused merge (0 for an accepted one).
uint16_t ChapterRefusalMessage(core::ChapterRefusal why);

// Add (action 300 of the covers and chapters module): reads the page list of
// the chapter dialog's page-list edit, parses and merges it. On success
// wdmChapterNum is the new count and row count-1 of the chapter list is
// selected; on a warning (a box owned by the chapter dialog, the focus then
// on the page-list edit) the list is as it was. Returns the warning's
// string id, or 0 when nothing was refused (also when the text gave no
// values).
uint16_t AddChapterPages(PrinterContext* ctx);

}  // namespace ui

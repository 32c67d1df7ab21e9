// Covers and chapters: the chapter list, its keys, the merge of new chapter
// points, the chapter trays and the cover media types.
#include "common/rulemods/chapter_module.h"

#include <cstring>
#include <initializer_list>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devcomm/device_query.h"
#include "common/devmode/validation.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/setting_ini.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"

namespace core {

namespace {

// The block behind the work area's chapterRecords: the capacity, then
// capacity + 1 records (the last one always empty).
struct ChapterListBlock {
    // Count of usable records that follow this header; the setting wdmChapterMax is brought to
    // this value by ReachList, and one more zeroed record sits after the last usable one.
    int32_t capacity;
    int32_t reserved;
};
// Keeps the first record, placed straight after the header, aligned for ChapterRecord.
static_assert(sizeof(ChapterListBlock) % alignof(ChapterRecord) == 0);

// Records begin at the first byte after the header, so record k is at header +
// sizeof(ChapterListBlock) + k * sizeof(ChapterRecord).
ChapterRecord* RecordsOf(ChapterListBlock* block) {
    return reinterpret_cast<ChapterRecord*>(reinterpret_cast<BYTE*>(block) + sizeof(ChapterListBlock));
}

// The list block with the limits applied (see the header), or null.
ChapterListBlock* ReachList(PrinterContext* ctx) {
    // Clamps wdmChapterMax into [0, kChapterMaxLimit] and writes the clamped value back. It then
    // reallocates the block when its capacity differs, copying min(old, new) records; the zeroed
    // allocation leaves every further record and the extra one empty. For example, old capacity 10
    // and max 4 give a block of header plus 5 records, with the first 4 copied and the old block
    // freed. Last, wdmChapterNum is clamped into [0, capacity].
    if (!ctx || !ctx->workArea) return nullptr;
    ContextWorkArea* w = ctx->workArea;
    int32_t max = GetSettingInt(ctx, sid::wdmChapterMax);
    if (max < 0 || max > kChapterMaxLimit) {
        max = max < 0 ? 0 : kChapterMaxLimit;
        SetSettingValue(ctx, sid::wdmChapterMax, SettingWord(uint32_t(max)));
    }
    auto* block = static_cast<ChapterListBlock*>(w->chapterRecords);
    if (!block || block->capacity != max) {
        const size_t bytes = sizeof(ChapterListBlock) + sizeof(ChapterRecord) * (size_t(max) + 1);
        auto* grown = static_cast<ChapterListBlock*>(AllocZeroed(bytes));
        if (!grown) return block;  // the old list (if any) stays usable within its own capacity
        grown->capacity = max;
        if (block) {
            const int32_t keep = block->capacity < max ? block->capacity : max;
            std::memcpy(RecordsOf(grown), RecordsOf(block), sizeof(ChapterRecord) * size_t(keep));
            FreeMemory(block);
        }
        block = grown;
        w->chapterRecords = block;
    }
    // Read after any reallocation, so the count is judged against the capacity actually in use,
    // including the old one kept when allocation failed.
    const int32_t num = GetSettingInt(ctx, sid::wdmChapterNum);
    if (num < 0 || num > block->capacity)
        SetSettingValue(ctx, sid::wdmChapterNum, SettingWord(uint32_t(num < 0 ? 0 : block->capacity)));
    return block;
}

// wdmChapterNum within the list's capacity.
int32_t ListCount(PrinterContext* ctx, const ChapterListBlock* block) {
    // Clamps the count into [0, capacity] on its own, without writing it back; with count 7 and
    // capacity 5 this answers 5.
    int32_t num = GetSettingOptionInt(ctx, sid::wdmChapterNum);
    if (num < 0) num = 0;
    return num > block->capacity ? block->capacity : num;
}

void EmptyRecord(ChapterRecord* r) { std::memset(r, 0, sizeof *r); }

void SetCount(PrinterContext* ctx, int32_t count) {
    SetSettingValue(ctx, sid::wdmChapterNum, SettingWord(uint32_t(count)));
}

void RememberCount(PrinterContext* ctx) {
    // Keeps the count as it is now in chapterPreviousNum; DeleteChapterRecord and
    // ClearChapterRecords call this just before they change wdmChapterNum.
    ctx->workArea->chapterPreviousNum = uint32_t(GetSettingInt(ctx, sid::wdmChapterNum));
}

// Index is zero-based but the keys are one-based: index 0 with the page field gives
// "wdmChapterPage1". The default branch serves the print field and any other field value. The
// longest format is 21 characters plus digits, within the 40-character buffers the callers pass.
void FormatKey(WCHAR* key, int index, int field) {
    const WCHAR* format;
    switch (field) {
        case kChapterFieldPage: format = TEXT("wdmChapterPage%d"); break;
        case kChapterFieldTray: format = TEXT("wdmChapterTray%d"); break;
        case kChapterFieldKind: format = TEXT("wdmChapterKind%d"); break;
        case kChapterFieldRange: format = TEXT("wdmChapterPageRange%d"); break;
        default: format = TEXT("wdmChapterPrint%d"); break;
    }
    wsprintfW(key, format, index + 1);
}

const WCHAR* ReadSection(PrinterContext* ctx, uint32_t flags) {
    // Only reads can go to the language section; WriteChapterString always writes to the printer
    // section.
    return (flags & kChapterReadLanguage) ? GetContextLanguageSection(ctx) : GetPrinterSection(ctx);
}

const WCHAR* FileOrDataIni(PrinterContext* ctx, const WCHAR* file) { return file ? file : GetDataIniPath(ctx); }

// A decimal number of at most five digits in [from, to); -1 when the text
// there is empty, not a number or above kChapterPageLimit.
int32_t ParsePage(const WCHAR* from, const WCHAR* to) {
    // Rejecting more than five characters before the loop keeps n at most 99999, so the multiply
    // cannot overflow. "0042" gives 42; "4a" gives -1.
    if (from == to || to - from > 5) return -1;
    int32_t n = 0;
    for (const WCHAR* p = from; p < to; ++p) {
        if (*p < TEXT('0') || *p > TEXT('9')) return -1;
        n = n * 10 + int32_t(*p - TEXT('0'));
    }
    return n <= kChapterPageLimit ? n : -1;
}

// Length of a range text within its 16 characters; -1 when it has no
// terminator there.
int RangeLength(const WCHAR* text) {
    // A text that fills all kChapterRangeChars characters with no terminator is refused, so later
    // parsing never reads past the array.
    for (int n = 0; n < kChapterRangeChars; ++n)
        if (!text[n]) return n;
    return -1;
}

// The last page of a range text: the number after "-", or the whole text
// without "-"; -1 when that is not a page number.
int32_t LastPageOf(const WCHAR* text) {
    // Only the first "-" counts. "3-12" gives 12, "7" gives 7, "3-" gives -1 (nothing after the
    // dash), and "3-5-7" gives -1 because "5-7" is not all digits.
    const int n = RangeLength(text);
    if (n < 0) return -1;
    const WCHAR* dash = nullptr;
    for (int k = 0; k < n; ++k)
        if (text[k] == TEXT('-')) {
            dash = text + k;
            break;
        }
    return dash ? ParsePage(dash + 1, text + n) : ParsePage(text, text + n);
}

// Slot k of each kind is the setting at position k. AssignTraySlots fills these in order, and
// DeriveChapterTrays searches the chapter ones.
const uint16_t kUseTray[8] = {sid::wdmChapterUseTray1, sid::wdmChapterUseTray2, sid::wdmChapterUseTray3,
                              sid::wdmChapterUseTray4, sid::wdmChapterUseTray5, sid::wdmChapterUseTray6,
                              sid::wdmChapterUseTray7, sid::wdmChapterUseTray8};
const uint16_t kDesignTray[8] = {sid::wdmDesignUseTray1, sid::wdmDesignUseTray2, sid::wdmDesignUseTray3,
                                 sid::wdmDesignUseTray4, sid::wdmDesignUseTray5, sid::wdmDesignUseTray6,
                                 sid::wdmDesignUseTray7, sid::wdmDesignUseTray8};

// Option values of wdmChapterTray and their tray indexes, first match wins.
struct TrayIndexRow {
    uint32_t option;
    int index;
};
// Several option values share one index. Every index is below 32, which AssignTraySlots relies on
// when it shifts 1u by it.
constexpr TrayIndexRow kTrayIndex[] = {
    {2, 0},      {3, 1},      {13624, 1},  {5, 2},      {13625, 2},  {6, 3},      {865, 3},    {13626, 3},  {439, 4},
    {866, 4},    {13627, 4},  {839, 5},    {837, 6},    {13364, 13}, {13738, 14}, {13254, 14}, {13663, 15}, {13255, 15},
    {13260, 16}, {13261, 17}, {13262, 18}, {13263, 19}, {7, 25},     {169, 25},   {800, 25},   {801, 25},   {50002, 26},
    {4, 27},     {618, 27},   {8, 28},     {823, 29},   {13551, 30}, {13552, 31},
};
// Pins the table to its 33 rows so a row added or dropped is noticed at compile time.
static_assert(sizeof kTrayIndex / sizeof kTrayIndex[0] == 33);

// The eight slots of each kind and their counts, as one block of values a
// refused merge puts back.
constexpr int kTraySlots = 8;
// Holds the raw setting words, so RestoreTraySlots writes back exactly what was there, counts
// included.
struct TraySlotValues {
    SettingWord chapterNum, designNum;
    SettingWord chapter[kTraySlots], design[kTraySlots];
};
TraySlotValues SaveTraySlots(PrinterContext* ctx) {
    TraySlotValues v{GetSettingValue(ctx, sid::wdmChapterTrayNum), GetSettingValue(ctx, sid::wdmDesignTrayNum), {}, {}};
    for (int k = 0; k < kTraySlots; ++k) {
        v.chapter[k] = GetSettingValue(ctx, kUseTray[k]);
        v.design[k] = GetSettingValue(ctx, kDesignTray[k]);
    }
    return v;
}
void RestoreTraySlots(PrinterContext* ctx, const TraySlotValues& v) {
    SetSettingValue(ctx, sid::wdmChapterTrayNum, v.chapterNum);
    SetSettingValue(ctx, sid::wdmDesignTrayNum, v.designNum);
    for (int k = 0; k < kTraySlots; ++k) {
        SetSettingValue(ctx, kUseTray[k], v.chapter[k]);
        SetSettingValue(ctx, kDesignTray[k], v.design[k]);
    }
}

// The trays of the list's kind-0 points go into the chapter slots and those
// of its range points into the design slots, each distinct tray once, in list
// order. There are eight slots of each kind: a ninth distinct tray of a kind
// (possible only with wdmChapterTrayMax above 8) takes no slot and the count
// stays at 8. With check, the list is also judged: more distinct trays than
// wdmChapterTrayMax, or a duplex point on the tray of a printed one, refuse
// it (the slots written so far are the caller's to put back). Without check
// the counts are written at the end even when no slot was filled.
ChapterRefusal AssignTraySlots(PrinterContext* ctx, const ChapterRecord* list, int32_t count, bool check) {
    // The limit on distinct trays; LoadChapterLimits has clamped it into [0, 32].
    const int32_t maxTrays = GetSettingOptionInt(ctx, sid::wdmChapterTrayMax);
    uint32_t chapterSet = 0, designSet = 0;
    int32_t distinct = 0, chapters = 0, designs = 0;
    // With check, the count setting follows each slot as it is filled; without check it is written
    // once at the end. A kind whose eight slots are full drops further trays silently.
    auto fill = [&](const uint16_t* slots, uint16_t numId, int32_t* used, int16_t tray) {
        if (*used >= kTraySlots) return;
        SetSettingValue(ctx, slots[*used], SettingWord(uint32_t(int32_t(tray))));
        ++*used;
        if (check) SetSettingValue(ctx, numId, SettingWord(uint32_t(*used)));
    };
    // Stops at count or at the first empty record, whichever comes first.
    for (int32_t k = 0; k < count && list[k].page != 0; ++k) {
        const ChapterRecord& r = list[k];
        // Trays are told apart by their index, not their raw value: two trays mapping to the same
        // index share one bit, and an unknown tray shares index 0.
        const uint32_t bit = 1u << GetChapterTrayIndex(ctx, r.tray);
        // A tray counts as new only when neither set has it yet. Copy on tray A, then range on
        // tray A, then copy on tray B gives distinct 2, chapter slots A and B, and design slot A.
        if ((r.kind == kChapterKindCopy || r.kind == kChapterKindRange) && !(chapterSet & bit) && !(designSet & bit))
            ++distinct;
        if (r.kind == kChapterKindCopy && !(chapterSet & bit)) {
            chapterSet |= bit;
            if (check && distinct > maxTrays) return kChapterRefusedTrays;
            fill(kUseTray, sid::wdmChapterTrayNum, &chapters, r.tray);
        } else if (r.kind == kChapterKindRange && !(designSet & bit)) {
            designSet |= bit;
            if (check && distinct > maxTrays) return kChapterRefusedTrays;
            fill(kDesignTray, sid::wdmDesignTrayNum, &designs, r.tray);
        }
        // This check compares raw tray values, not indexes. It rescans the whole list for every
        // print-2 record.
        if (check && r.print == 2)
            for (int32_t q = 0; q < count && list[q].page != 0; ++q)
                if (list[q].print == 1 && list[q].tray == r.tray) return kChapterRefusedDuplex;
    }
    if (!check) {
        SetSettingValue(ctx, sid::wdmChapterTrayNum, SettingWord(uint32_t(chapters)));
        SetSettingValue(ctx, sid::wdmDesignTrayNum, SettingWord(uint32_t(designs)));
    }
    return kChapterAccepted;
}

// The checks of a new point f..t against the live record at the output
// position: accepted when the point may go there.
ChapterRefusal RangeFits(PrinterContext* ctx, const ChapterRecord& live, uint8_t kind, int32_t f, int32_t t) {
    // The overlap test treats the live range as [cf, ct] and the new point as [f, t]. With a live
    // range at page 5 with text "5-9" and a new point 8..12, f falls inside, so it is refused. A
    // range text with no valid last page, or one below cf, shrinks the live range to its first
    // page.
    if (live.page != 0) {
        if (live.kind == kChapterKindRange) {
            const int32_t cf = live.page;
            int32_t ct = LastPageOf(live.range);
            if (ct < cf) ct = cf;
            if ((f >= cf && f <= ct) || (t >= cf && t <= ct) || (f < cf && t > ct)) return kChapterRefusedOverlap;
        } else if (kind == kChapterKindRange && live.page >= f && live.page <= t) {
            return kChapterRefusedAroundPoint;
        }
    }
    if (kind == kChapterKindRange && GetSettingValue(ctx, sid::rdmFuncSelectCover) != 0 &&
        GetSettingInt(ctx, sid::rdmCoverType) != 1 && f == 1)
        return kChapterRefusedCover;  // a printed cover takes page 1
    return kChapterAccepted;
}

}  // namespace

// ---- the list ------------------------------------------------------------------------------

int GetChapterCapacity(PrinterContext* ctx) {
    // Answers 0 when there is no context, work area or list.
    ChapterListBlock* block = ReachList(ctx);
    return block ? block->capacity : 0;
}

ChapterRecord* GetChapterRecords(PrinterContext* ctx, int* capacity) {
    ChapterListBlock* block = ReachList(ctx);
    if (capacity) *capacity = block ? block->capacity : 0;
    return block ? RecordsOf(block) : nullptr;
}

ChapterRecord* GetChapterRecord(PrinterContext* ctx, int index) {
    // Bounded by the current count, not the capacity, so an index equal to wdmChapterNum already
    // answers null.
    if (index < 0) return nullptr;
    ChapterListBlock* block = ReachList(ctx);
    if (!block || index >= ListCount(ctx, block)) return nullptr;
    return RecordsOf(block) + index;
}

void LoadChapterLimits(PrinterContext* ctx) {
    if (!ctx) return;
    const WCHAR* section = GetPrinterSection(ctx);
    const WCHAR* ini = GetDataIniPath(ctx);
    // The ini is outside input: a negative number is no chapter point at all
    // and a larger one than the list can have is the largest list.
    int32_t max = int32_t(IniReadInt(section, TEXT("ChapterMax"), 0, ini));
    int32_t trays = int32_t(IniReadInt(section, TEXT("ChapterTrayMax"), 0, ini));
    max = max < 0 ? 0 : max > kChapterMaxLimit ? kChapterMaxLimit : max;
    // Trays are kept within 0..32, the range AssignTraySlots compares against.
    trays = trays < 0 ? 0 : trays > 32 ? 32 : trays;
    SetSettingValue(ctx, sid::wdmChapterMax, SettingWord(uint32_t(max)));
    SetSettingValue(ctx, sid::wdmChapterTrayMax, SettingWord(uint32_t(trays)));
}

// ---- keys ----------------------------------------------------------------------------------

UINT ReadChapterInt(PrinterContext* ctx, int index, int field, const WCHAR* file, uint32_t flags) {
    WCHAR key[40];
    FormatKey(key, index, field);
    // Default 0 when the key is absent, so a missing page reads as 0 and LoadChapters ends the
    // list there.
    return IniReadInt(ReadSection(ctx, flags), key, 0, FileOrDataIni(ctx, file));
}

void ReadChapterString(PrinterContext* ctx, int index, int field, const WCHAR* file, WCHAR* buffer, uint32_t flags) {
    if (!buffer) return;
    WCHAR key[40];
    FormatKey(key, index, field);
    // Cleared first and terminated at its last character afterwards, so buffer must hold
    // kChapterRangeChars characters and always ends as a terminated string.
    buffer[0] = 0;
    IniReadString(ReadSection(ctx, flags), key, TEXT(""), buffer, kChapterRangeChars, FileOrDataIni(ctx, file));
    buffer[kChapterRangeChars - 1] = 0;
}

BOOL WriteChapterInt(PrinterContext* ctx, int index, int field, int value, const WCHAR* file) {
    WCHAR text[16];
    // Formatted as decimal and written through WriteChapterString, so ints and strings land under
    // the same keys and section.
    wsprintfW(text, TEXT("%d"), value);
    return WriteChapterString(ctx, index, field, text, file);
}

BOOL WriteChapterString(PrinterContext* ctx, int index, int field, const WCHAR* text, const WCHAR* file) {
    WCHAR key[40];
    FormatKey(key, index, field);
    return IniWriteString(GetPrinterSection(ctx), key, text, FileOrDataIni(ctx, file));
}

int LoadChapters(PrinterContext* ctx, const WCHAR* file, uint32_t flags) {
    // The list is reached, and possibly resized, before the count is read, so the count is clamped
    // to the capacity actually in use.
    ChapterListBlock* block = ReachList(ctx);
    if (!block) return 0;
    int32_t n = ListCount(ctx, block);
    if (n == 0) return 0;
    ChapterRecord* list = RecordsOf(block);
    // Every record up to capacity is emptied, not just the first n, so nothing of a longer earlier
    // list survives behind the loaded ones.
    for (int32_t i = 0; i < block->capacity; ++i) {
        ChapterRecord& r = list[i];
        EmptyRecord(&r);
        // Records after a truncation are also skipped, because n has dropped to that index.
        if (i >= n) continue;
        const int32_t page = int32_t(ReadChapterInt(ctx, i, kChapterFieldPage, file, flags));
        const uint32_t kind = ReadChapterInt(ctx, i, kChapterFieldKind, file, flags);
        const int32_t tray = int32_t(ReadChapterInt(ctx, i, kChapterFieldTray, file, flags));
        const uint32_t print = ReadChapterInt(ctx, i, kChapterFieldPrint, file, flags);
        if (page < 1 || page > kChapterPageLimit) {
            // A page the record cannot hold ends the list here rather than
            // turning into another page.
            n = i;
            continue;
        }
        r.page = int16_t(page);
        // Values that do not fit their field become 0 instead of wrapping: kind 300 gives 0, and
        // tray 40000 gives 0.
        r.kind = kind <= 0xFF ? uint8_t(kind) : 0;
        r.tray = (tray >= -32768 && tray <= 32767) ? int16_t(tray) : 0;
        r.print = print <= 0xFF ? uint8_t(print) : 0;
        ReadChapterString(ctx, i, kChapterFieldRange, file, r.range, flags);
    }
    // Written back only on a change. An ini count of 5 whose third page reads 0 leaves n = 2, and
    // wdmChapterNum becomes 2.
    if (n != ListCount(ctx, block)) SetCount(ctx, n);
    return n;
}

namespace {

// The keys of records 0, 1, ... while they are in the list, each handed to
// put(index, field, text) in the order SaveChapters writes them; at the first
// empty record (whose keys are put too) wdmChapterNum becomes its index.
// False as soon as put answers false.
template <class Put>
bool PutChapterKeys(PrinterContext* ctx, Put put) {
    // Each index goes through GetChapterRecord, so the loop ends at wdmChapterNum or at a null
    // list.
    for (int i = 0;; ++i) {
        ChapterRecord* r = GetChapterRecord(ctx, i);
        if (!r) break;
        WCHAR range[kChapterRangeChars];
        // Works on a terminated copy, so a range that fills all its characters without a
        // terminator is never read past its end.
        std::memcpy(range, r->range, sizeof range);
        range[kChapterRangeChars - 1] = 0;
        // The keys go out as page, kind, tray, print, and then the range text.
        const struct {
            int field;
            int value;
        } numbers[] = {{kChapterFieldPage, r->page}, {kChapterFieldKind, r->kind}, {kChapterFieldTray, r->tray},
                       {kChapterFieldPrint, r->print}};
        for (const auto& n : numbers) {
            WCHAR text[16];
            wsprintfW(text, TEXT("%d"), n.value);
            if (!put(i, n.field, text)) return false;
        }
        if (!put(i, kChapterFieldRange, range)) return false;
        // An empty record inside the count shortens the count to its index after its keys have
        // been put.
        if (r->page == 0) {
            SetCount(ctx, i);
            break;
        }
    }
    return true;
}

}  // namespace

int SaveChapters(PrinterContext* ctx, const WCHAR* file) {
    // Write results are ignored: the callback always continues, and SaveChapters always answers 0.
    PutChapterKeys(ctx, [&](int index, int field, const WCHAR* text) {
        WriteChapterString(ctx, index, field, text, file);
        return true;
    });
    return 0;
}

int AppendChapterLines(PrinterContext* ctx, IniSectionBuffer* buffer) {
    if (!buffer) return 0;
    // Answers 1 when every line was appended and 0 on a null buffer or the first failed append;
    // the section-transfer event marks the transfer failed on 0.
    return PutChapterKeys(ctx, [&](int index, int field, const WCHAR* text) {
               WCHAR key[40];
               FormatKey(key, index, field);
               return AppendIniLine(buffer, key, text) != 0;
           })
               ? 1
               : 0;
}

// ---- operations of the application interface -----------------------------------------------

int ValidateChapterList(PrinterContext* ctx, const uint32_t* pages, const WCHAR (*ranges)[kChapterRangeChars]) {
    // This merges as well as checks: on acceptance the live list and tray slots are changed. It
    // answers 0 on acceptance and 1 on any refusal.
    return MergeChapterPoints(ctx, pages, ranges) == kChapterAccepted ? 0 : 1;
}

ChapterRefusal MergeChapterPoints(PrinterContext* ctx, const uint32_t* pages,
                                  const WCHAR (*ranges)[kChapterRangeChars]) {
    // Kind, print and tray come from the settings, not the arguments, so callers set
    // wdmChapterKind, wdmChapterPrint and wdmChapterTray first, as AddStoredChapterPoints does.
    // pages is zero-terminated; ranges, when given, runs parallel to it.
    ChapterListBlock* block = ReachList(ctx);
    if (!block || !pages) return kChapterRefusedInput;
    const uint8_t kind = uint8_t(GetSettingValue(ctx, sid::wdmChapterKind));
    const uint8_t print = uint8_t(GetSettingValue(ctx, sid::wdmChapterPrint));
    const int16_t tray = int16_t(GetSettingInt(ctx, sid::wdmChapterTray));

    // Outside input first: every page fits the record and follows the one
    // before it; every range text of a range point is terminated and names a
    // last page from its first page on.
    for (size_t i = 0, previous = 0; pages[i] != 0; ++i) {
        // Equal neighbours pass here; the merge below drops the repeats.
        if (pages[i] > uint32_t(kChapterPageLimit) || pages[i] < previous) return kChapterRefusedInput;
        previous = pages[i];
        // Every range text is checked for a terminator, whatever the kind.
        if (ranges && RangeLength(ranges[i]) < 0) return kChapterRefusedInput;
        if (ranges && kind == kChapterKindRange) {
            const int32_t last = LastPageOf(ranges[i]);
            if (last < int32_t(pages[i])) return kChapterRefusedInput;
        }
    }

    const int32_t capacity = block->capacity;
    // Covers the extra empty record too, so copy[o] reads an empty record once o passes the last
    // old one, and the old side ends there.
    const size_t bytes = sizeof(ChapterRecord) * (size_t(capacity) + 1);
    auto* copy = static_cast<ChapterRecord*>(AllocZeroed(bytes));
    if (!copy) return kChapterRefusedMemory;
    ChapterRecord* live = RecordsOf(block);
    std::memcpy(copy, live, bytes);
    // A refusal leaves the records and the tray slots as they were.
    const TraySlotValues slots = SaveTraySlots(ctx);
    auto refuse = [&](ChapterRefusal why) {
        std::memcpy(live, copy, bytes);
        FreeMemory(copy);
        RestoreTraySlots(ctx, slots);
        return why;
    };

    // i walks the new pages, o the old records in copy, and j the output in live. Old pages 3, 8
    // with new pages 5, 8 go: old 3 is kept, new 5 is inserted, new 8 replaces old 8, and the
    // output is 3, 5, 8 with count 3.
    size_t i = 0;
    int32_t o = 0, j = 0;
    for (;;) {
        const ChapterRecord& old = copy[o];
        const bool oldEmpty = old.page == 0;
        const int32_t page = int32_t(pages[i]);
        if (oldEmpty && page == 0) break;
        // Checked before writing, so any point or old record left over once capacity records are
        // written refuses the merge. Capacity 2 with old 3, 8 and new 5 writes 3 and 5, then finds
        // 8 left and refuses.
        if (j == capacity) return refuse(kChapterRefusedFull);
        // Judged against whatever record still sits at output position j, and only while new pages
        // remain and range texts were given.
        if (page != 0 && ranges) {
            int32_t last = page;
            if (kind == kChapterKindRange) last = LastPageOf(ranges[i]);
            const ChapterRefusal fits = RangeFits(ctx, live[j], kind, page, last);
            if (fits != kChapterAccepted) return refuse(fits);
        }
        // A new page equal to the one just written is dropped by advancing i only.
        if (j > 0 && live[j - 1].page == page) {
            ++i;
            continue;
        }
        // The new point goes in once the old records are used up, or when the old page is not
        // below it; otherwise the old record is carried over.
        if (oldEmpty || (page != 0 && old.page >= page)) {
            ChapterRecord& r = live[j];
            EmptyRecord(&r);
            r.page = int16_t(page);
            r.kind = kind;
            // Other kinds keep tray and print at 0 from EmptyRecord.
            if (kind == kChapterKindCopy || kind == kChapterKindRange) {
                r.tray = tray;
                r.print = print;
            }
            if (kind == kChapterKindRange && ranges) std::memcpy(r.range, ranges[i], sizeof r.range);
            // An old record with the same page is replaced, not kept beside the new one.
            if (!oldEmpty && old.page == page) ++o;
            ++i;
            ++j;
        } else {
            live[j] = old;
            ++o;
            ++j;
        }
    }
    // The list is exactly the j records written; nothing of the old list
    // lingers behind them.
    for (int32_t k = j; k < capacity; ++k) EmptyRecord(&live[k]);
    // The full merged list is judged; a refusal also rolls back the records.
    const ChapterRefusal trays = AssignTraySlots(ctx, live, j, true);
    if (trays != kChapterAccepted) return refuse(trays);
    FreeMemory(copy);
    // The count changes only on acceptance; a refusal leaves the old count in place with the old
    // records.
    SetCount(ctx, j);
    return kChapterAccepted;
}

void FillChapterTraySlots(PrinterContext* ctx) {
    ChapterListBlock* block = ReachList(ctx);
    if (!block) return;
    // Without check, nothing is refused, and both counts are written even when the list is empty.
    AssignTraySlots(ctx, RecordsOf(block), ListCount(ctx, block), false);
}

int DeleteChapterRecord(PrinterContext* ctx, int index) {
    // Answers 1 and changes nothing unless the page table has page 1044 holding control 2800.
    if (!ctx || !ctx->pageTable) return 1;
    PageDescriptor* page = FindPage(ctx->pageTable, 1044);
    if (!page || !FindControl(ctx->pageTable, page, 2800)) return 1;
    ChapterListBlock* block = ReachList(ctx);
    if (!block) return 1;
    const int32_t capacity = block->capacity;
    const size_t bytes = sizeof(ChapterRecord) * (size_t(capacity) + 1);
    auto* copy = static_cast<ChapterRecord*>(AllocZeroed(bytes));
    if (!copy) return 1;
    ChapterRecord* live = RecordsOf(block);
    std::memcpy(copy, live, bytes);
    bool counted = false;
    int32_t from = 0;
    // Records after index move down one, and the last position is emptied. Capacity 4 with pages
    // 2, 5, 9 and index 1 gives 2, 9, empty, empty and count 2. An index outside the list removes
    // nothing but the last position.
    for (int32_t j = 0; j < capacity; ++j) {
        if (j < capacity - 1) {
            if (from == index) ++from;
            live[j] = copy[from++];
        } else {
            EmptyRecord(&live[j]);
        }
        // The first empty record fixes the new count, after the old count is remembered; later
        // empty records are ignored.
        if (!counted && live[j].page == 0) {
            RememberCount(ctx);
            SetCount(ctx, j);
            counted = true;
        }
    }
    FreeMemory(copy);
    return 0;
}

int ClearChapterRecords(PrinterContext* ctx) {
    ChapterListBlock* block = ReachList(ctx);
    if (!block) return 0;
    // Every record up to capacity is emptied; the call answers 0 even when there is no list.
    for (int32_t i = 0; i < block->capacity; ++i) EmptyRecord(&RecordsOf(block)[i]);
    RememberCount(ctx);
    SetCount(ctx, 0);
    return 0;
}

namespace {

// The limits and the list as the data initialisation file holds them now;
// the caller holds the settings-file mutex. Answers the count read.
int ReloadStoredChapterList(PrinterContext* ctx) {
    // Clearing the flag makes the next LoadPrinterSettingsOnce run its load instead of returning
    // early.
    ctx->workArea->chapterState = 0;
    LoadPrinterSettingsOnce(ctx);
    ChapterListBlock* block = ReachList(ctx);
    return block ? int(ListCount(ctx, block)) : 0;
}

int SaveStoredChapterList(PrinterContext* ctx) {
    // 0 on a successful save, 2 on failure.
    return SaveSettingsToStore(ctx->printer, ctx, kAreaWork, kSaveDataIniPass) ? 0 : 2;
}

}  // namespace

int AddStoredChapterPoints(PrinterContext* ctx, const uint32_t* pages, const WCHAR (*ranges)[kChapterRangeChars],
                           uint8_t kind, int16_t tray, uint8_t print, int* before, ChapterRefusal* why) {
    // Preset, so any early return reports bad input.
    if (why) *why = kChapterRefusedInput;
    if (!ctx || !ctx->workArea || !pages) return 1;
    // The lock spans reload, merge and save, so no other settings-file user sees the list half
    // changed.
    SettingsFilesLockScope lock(ctx);
    const int count = ReloadStoredChapterList(ctx);
    if (before) *before = count;
    SetSettingValue(ctx, sid::wdmChapterKind, kind);
    // Stored through uint16_t, so tray -1 is stored as 0xFFFF.
    SetSettingValue(ctx, sid::wdmChapterTray, SettingWord(uint16_t(tray)));
    SetSettingValue(ctx, sid::wdmChapterPrint, print);
    const ChapterRefusal merged = MergeChapterPoints(ctx, pages, ranges);
    if (why) *why = merged;
    // A refusal is not saved; the reloaded list stays as the store holds it.
    if (merged != kChapterAccepted) return 1;
    return SaveStoredChapterList(ctx);
}

int ClearStoredChapterList(PrinterContext* ctx, int* before) {
    // Answers 2 for a missing context, the same code as a failed save.
    if (!ctx || !ctx->workArea) return 2;
    SettingsFilesLockScope lock(ctx);
    const int count = ReloadStoredChapterList(ctx);
    if (before) *before = count;
    ClearChapterRecords(ctx);
    return SaveStoredChapterList(ctx);
}

int ChapterRecordsDiffer(PrinterContext* ctx, const ChapterRecord* a, const ChapterRecord* b) {
    // Compares only the first wdmChapterNum records of both lists, and never the range texts; null
    // lists count as different.
    if (!a || !b) return 1;
    ChapterListBlock* block = ReachList(ctx);
    const int32_t n = block ? ListCount(ctx, block) : 0;
    for (int32_t i = 0; i < n; ++i)
        if (a[i].page != b[i].page || a[i].tray != b[i].tray || a[i].kind != b[i].kind || a[i].print != b[i].print)
            return 1;
    return 0;
}

// ---- trays ---------------------------------------------------------------------------------

int LookupChapterTray(uint32_t option) {
    // The first matching row wins; an unknown option answers 0, the same index as option 2.
    for (const TrayIndexRow& row : kTrayIndex)
        if (row.option == option) return row.index;
    return 0;
}

int GetChapterTrayIndex(PrinterContext* ctx, int tray) {
    SettingDescriptor* d = FindContextSetting(ctx, sid::wdmChapterTray);
    // Without a descriptor, the stored value is looked up as if it were already an option value.
    return LookupChapterTray(d ? StoredToOptionValue(ctx, d, uint32_t(tray)) : uint32_t(tray));
}

// Every id numerically between the two bounds counts as a chapter-list setting.
int IsChapterListSetting(uint32_t id) { return id >= sid::wdmChapterNum && id <= sid::wdmChapterUseTray8; }

// Nonzero for any id outside the design-tray range.
int IsNotChapterTraySetting(uint32_t id) { return !(id >= sid::wdmDesignUseTray1 && id <= sid::wdmDesignTrayNum); }

void SyncCoverMediaTypes(PrinterContext* ctx, uint16_t source) {
    const SettingWord v = GetSettingValue(ctx, source);
    // The source keeps its value; the other four of these five settings receive it.
    for (uint16_t id : {sid::rdmCoverMediaType, sid::rdmBackCoverMediaType, sid::rdmMPInputMediaType,
                        sid::rdmChapterMediaType, sid::rdmReverseCoverMediaType})
        if (id != source) SetSettingValue(ctx, id, v);
}

void DeriveChapterTrays(PrinterContext* ctx) {
    ChapterListBlock* block = ReachList(ctx);
    if (!block) return;
    // wdmChapterTray and wdmChapterPrint serve as scratch for each record below, so their values
    // are saved here and put back at the end.
    const SettingWord savedTray = GetSettingValue(ctx, sid::wdmChapterTray);
    const SettingWord savedPrint = GetSettingValue(ctx, sid::wdmChapterPrint);
    const int32_t n = ListCount(ctx, block);
    for (int32_t i = 0; i < n; ++i) {
        ChapterRecord& r = RecordsOf(block)[i];
        SetSettingValue(ctx, sid::wdmChapterTray, SettingWord(uint32_t(int32_t(r.tray))));
        // Each record's tray is run through the setting rules; the value read back is what those
        // rules leave.
        ApplySettingTransact(ctx, sid::wdmChapterTray);
        const int16_t tray = int16_t(GetSettingInt(ctx, sid::wdmChapterTray));
        if (tray != r.tray) {
            // Only the first chapter slot holding the old tray is moved to the new one; design
            // slots are not touched.
            for (uint16_t slot : kUseTray)
                if (GetSettingInt(ctx, slot) == r.tray) {
                    SetSettingValue(ctx, slot, SettingWord(uint32_t(int32_t(tray))));
                    break;
                }
            r.tray = tray;
        }
        SetSettingValue(ctx, sid::wdmChapterPrint, r.print);
        ApplySettingTransact(ctx, sid::wdmChapterPrint);
        r.print = uint8_t(GetSettingValue(ctx, sid::wdmChapterPrint));
    }
    SetSettingValue(ctx, sid::wdmChapterTray, savedTray);
    SetSettingValue(ctx, sid::wdmChapterPrint, savedPrint);
}

int LoadPrinterSettingsOnce(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    // Answers 1 once loaded, without loading again; ReloadStoredChapterList clears the flag to
    // force a reload.
    if (ctx->workArea->chapterState) return 1;
    // The limits come first, so the list is sized by the ini's "ChapterMax"
    // before its records are read.
    LoadChapterLimits(ctx);
    // When a store pass for the work area in this mode announces kEventStoreLoaded,
    // ChapterRulesEvent reads the chapter list from the data ini.
    const int result = LoadStoredSettingsOfKind(ctx->printer, ctx, kAreaWork, kStoreLoadBindToIni);
    BroadcastRevalidateEvent(ctx);
    ctx->workArea->chapterState = 1;
    return result;
}

void LoadPrinterStateIfChapters(PrinterContext* ctx) {
    if (GetSettingValue(ctx, sid::rdmFuncSelectChapter) != 0) LoadModulePrinterState(ctx);
}

int GetChapterDefTrayFlag(int64_t flags, int64_t kind) {
    switch (kind) {
        // Kind 0 asks for any of the three bits, and kinds 1 to 3 each ask for one; flags 0x40
        // gives 1 for kinds 0 and 2 and 0 for kind 1.
        case 0: return (flags & 0xE0) != 0;
        case 1: return (flags & 0x20) != 0;
        case 2: return (flags & 0x40) != 0;
        case 3: return (flags & 0x80) != 0;
        default: return 0;
    }
}

void SetChapterDefTray(int64_t flags, int64_t tray, BYTE* mask, PrinterContext* ctx) {
    uint16_t id;
    BYTE bit;
    // The lowest of the three bits chooses: flags 0x60 sets rdmChapterDefTray1 and mask bit 4.
    if (flags & 0x20) id = sid::rdmChapterDefTray1, bit = 4;
    else if (flags & 0x40) id = sid::rdmChapterDefTray2, bit = 8;
    else if (flags & 0x80) id = sid::rdmChapterDefTray3, bit = 16;
    else return;
    SetSettingValue(ctx, id, SettingWord(uint32_t(int32_t(tray))));
    if (mask) *mask |= bit;
}

void ResetChapterDefTrays(PrinterContext* ctx) {
    // A forms hook, when present, replaces the default, which sets all three default trays to the
    // same source.
    if (GetContextForms().resetChapterDefTrays) return GetContextForms().resetChapterDefTrays(ctx);
    const SettingWord source = SettingWord(uint32_t(BidiTraySource(3)));
    for (uint16_t id : {sid::rdmChapterDefTray1, sid::rdmChapterDefTray2, sid::rdmChapterDefTray3})
        SetSettingValue(ctx, id, source);
}

// ---- the feature-module row ------------------------------------------------------------------

int ChapterRulesAction(PrinterContext* ctx, uint16_t action, void*) {
    static const uint16_t kSources[] = {sid::rdmCoverMediaType, sid::rdmBackCoverMediaType,
                                        sid::rdmMPInputMediaType, sid::rdmChapterMediaType,
                                        sid::rdmReverseCoverMediaType};
    // Actions 303 to 307 pick kSources[0..4]: action 305 syncs from rdmMPInputMediaType. Any other
    // action answers 0.
    if (action < 303 || action > 307) return 0;
    SyncCoverMediaTypes(ctx, kSources[action - 303]);
    return 1;
}

int ChapterRulesEvent(PrinterContext* ctx, uint32_t event, void* param, void*) {
    switch (event) {
        case kEventStoreSaveFilter:
        case kEventStoreLoadFilter: {
            // The mode-2 store of the data ini moves the chapter list settings only.
            auto* e = static_cast<StoreFilterEvent*>(param);
            // Chapter-list settings answer 0 and stay in the pass; every other setting is marked
            // reserved.
            if (!e || !e->setting || IsChapterListSetting(uint32_t(e->setting->id))) return 0;
            e->reserved = 1;
            return 1;
        }
        case kEventSettingTransfer: {
            auto* e = static_cast<SettingTransferEvent*>(param);
            // Only design-tray settings get answer 1.
            if (!e || !e->descriptor || IsNotChapterTraySetting(uint32_t(e->descriptor->id))) return 0;
            e->answer = 1;
            return 1;
        }
        case kEventBidiTrayFlags: {
            auto* e = static_cast<BidiTrayFlagEvent*>(param);
            if (e) e->answer = uint16_t(GetChapterDefTrayFlag(e->flagWord, e->mode));
            return 1;
        }
        case kEventBidiTrayFunc: {
            auto* e = static_cast<BidiTrayFuncEvent*>(param);
            if (e) SetChapterDefTray(e->flagWord, e->paperSource, e->bidiFunc, ctx);
            return 1;
        }
        case kEventBidiTraysRead: ResetChapterDefTrays(ctx); return 1;
        case kEventChapterRevalidate: DeriveChapterTrays(ctx); return 1;
        case kEventLoadPrinterState: {
            const int result = LoadPrinterSettingsOnce(ctx);
            // The load result goes back through an int64 that param points to, when one is given.
            if (param) *static_cast<int64_t*>(param) = result;
            return 1;
        }
        case kEventChapterStateIfOn: LoadPrinterStateIfChapters(ctx); return 1;
        case kEventStoreLoaded: {
            auto* e = static_cast<StorePassEvent*>(param);
            // Reads from the default data ini and the printer section, because file is null and
            // flags is 0.
            if (e && e->area == kAreaWork && e->modeOrFlags == kStoreLoadBindToIni) LoadChapters(ctx, nullptr, 0);
            return 0;
        }
        case kEventStoreSaved: {
            auto* e = static_cast<StorePassEvent*>(param);
            if (e && e->area == kAreaWork && e->modeOrFlags == int64_t(kSaveDataIniPass)) SaveChapters(ctx, nullptr);
            return 0;
        }
        case kEventSectionTransferred: {
            auto* e = static_cast<SectionTransferredEvent*>(param);
            SettingDescriptor* d = FindContextSetting(ctx, sid::wdmChapterNum);
            if (!e || !e->path || !d) return 0;
            const int64_t f = e->flags;
            const bool preset = (d->flags & kFlagPresetGroup) != 0;
            // f == 1 always loads. Bits 4 and 1 load only for a preset-group count setting, and
            // bits 8 and 1 always load. f = 5 loads with the preset flag and does nothing without
            // it. f is passed on as the read flags.
            if (f == 1 || ((f & 4) && (f & 1) && preset) || ((f & 8) && (f & 1)))
                LoadChapters(ctx, e->path, uint32_t(f));
            else if ((f == 2 || ((f & 4) && (f & 2) && preset)) && e->lines && !AppendChapterLines(ctx, e->lines))
                e->failed = 1;
            return 0;
        }
        default: return 0;
    }
}

}  // namespace core

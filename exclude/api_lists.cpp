// The chapter list as the application interface keeps it (the copy a status
// set can roll back to, the test of whether the rules changed it) and the
// requests of the status items on the user colour-matching list and the
// chapter list.
#include <cstring>

#include "common/context/context.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

int16_t RecordPage(const BYTE* r) { return int16_t(core::ReadLe16(r + kChapterPage)); }
int16_t RecordTray(const BYTE* r) { return int16_t(core::ReadLe16(r + kChapterTray)); }

// Records of the list that are in use: wdmChapterNum, never more than the
// list holds.
int ChaptersInUse(PrinterContext* ctx, int capacity) {
    const int32_t n = int32_t(core::GetSettingOptionValue(ctx, wdmChapterNum));
    if (n < 0) return 0;
    return n < capacity ? n : capacity;
}

// A chapter key of the printer's section of the data initialisation file,
// numbered from 1.
void ChapterKey(WCHAR* key, const WCHAR* name, int32_t chapter) { wsprintfW(key, TEXT("%s%d"), name, chapter + 1); }

int32_t ReadChapterKeyInt(PrinterContext* ctx, const WCHAR* name, int32_t chapter) {
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* section = core::GetPrinterSection(ctx);
    if (!ini || !*ini || !section) return 0;
    WCHAR key[64];
    ChapterKey(key, name, chapter);
    return int32_t(core::IniReadInt(section, key, 0, ini));
}

// The last page of a chapter of kind 3: the number after the first '-' of
// its range text, the whole text as a number without one, the first page
// when the text is empty.
int32_t ChapterLastPage(PrinterContext* ctx, int32_t chapter, int32_t page) {
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* section = core::GetPrinterSection(ctx);
    if (!ini || !*ini || !section) return page;
    WCHAR key[64];
    ChapterKey(key, TEXT("wdmChapterPageRange"), chapter);
    WCHAR range[17] = {};
    core::IniReadString(section, key, TEXT(""), range, 17, ini);
    if (!range[0]) return page;
    const WCHAR* p = range;
    for (const WCHAR* q = range; *q; ++q)
        if (*q == '-') {
            p = q + 1;
            break;
        }
    // Plain decimal digits; anything else ends the number (a text without
    // digits gives page 0, as a text that is not a number does).
    int32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + int32_t(*p - '0');
        if (value > 0x7FFF) return 0x7FFF;  // pages are 16-bit
    }
    return value;
}

}  // namespace

int ChapterListCapacity(PrinterContext* ctx) {
    const ApiHandleState* state = StateOfContext(ctx);
    if (!state || !ctx->workArea || !ctx->workArea->chapterRecords) return 0;
    return state->chapterCapacity;
}

int CopyChapterList(PrinterContext* ctx, ChapterListCopy* copy) {
    copy->records = nullptr;
    copy->count = ChapterListCapacity(ctx);
    if (copy->count == 0) return 1;  // no list to keep
    copy->records = static_cast<BYTE*>(core::AllocZeroed(size_t(copy->count) * kChapterRecordSize));
    if (!copy->records) return 0;
    std::memcpy(copy->records, ctx->workArea->chapterRecords, size_t(copy->count) * kChapterRecordSize);
    return 1;
}

void PutBackChapterList(PrinterContext* ctx, const ChapterListCopy* copy) {
    if (!copy->records || ChapterListCapacity(ctx) != copy->count) return;
    std::memcpy(ctx->workArea->chapterRecords, copy->records, size_t(copy->count) * kChapterRecordSize);
}

void FreeChapterListCopy(ChapterListCopy* copy) {
    core::FreeMemory(copy->records);
    copy->records = nullptr;
    copy->count = 0;
}

int ChapterRecordsDiffer(PrinterContext* ctx, const BYTE* a, const BYTE* b, int capacity) {
    if (!a || !b) return 0;
    const int n = ChaptersInUse(ctx, capacity);
    for (int i = 0; i < n; ++i) {
        const BYTE* ra = a + size_t(i) * kChapterRecordSize;
        const BYTE* rb = b + size_t(i) * kChapterRecordSize;
        if (RecordPage(ra) != RecordPage(rb) || RecordTray(ra) != RecordTray(rb) || ra[kChapterKind] != rb[kChapterKind] ||
            ra[kChapterPrint] != rb[kChapterPrint])
            return 1;
    }
    return 0;
}

int StatusListRequest(PrinterContext* ctx, int request, ListRequest* args) {
    if (!ctx || !args) return 0;
    switch (request) {
        case 3: {
            // The index is kept for the chapter module's delete.
            ApiHandleState* state = StateOfContext(ctx);
            if (state) state->chapterIndex = args->number;
            // The colour-matching list and the chapter list's check, delete
            // and clear belong to the colour-matching and chapter rules
            // modules, which this build's core does not hold yet: those
            // requests are not carried out.
            return 0;
        }
        case 5: {
            const int32_t n = args->number;
            args->page = ReadChapterKeyInt(ctx, TEXT("wdmChapterPage"), n);
            args->kind = ReadChapterKeyInt(ctx, TEXT("wdmChapterKind"), n);
            args->tray = ReadChapterKeyInt(ctx, TEXT("wdmChapterTray"), n);
            args->print = ReadChapterKeyInt(ctx, TEXT("wdmChapterPrint"), n);
            if (args->kind == 3) args->lastPage = ChapterLastPage(ctx, n, args->page);
            return 1;
        }
        case 6:
            args->result = ChapterRecordsDiffer(ctx, args->listA, args->listB, args->listCount);
            return 1;
        default: return 0;  // 0-2 and 4 as said above; anything else is no request
    }
}

int GetCmmEntryCount(PrinterContext* ctx) {
    ListRequest args{};
    return StatusListRequest(ctx, 0, &args) ? args.count : 0;
}

int GetCmmEntryName(PrinterContext* ctx, int32_t entry, char* text) {
    ListRequest args{};
    args.number = entry;
    args.text = text;
    return StatusListRequest(ctx, 1, &args) ? 1 : 0;
}

}  // namespace vimbar

// The chapter list as a status set keeps it (the copy it can roll back to and
// the test of whether the rules changed it) and the requests of the status
// items on the user colour-matching list and the chapter list, carried out by
// the colour-matching and the cover and chapter rules.
#include <cstring>

#include "common/context/context.h"
#include "common/context/paths.h"
#include "common/rulemods/chapter_module.h"
#include "common/rulemods/cmm_module.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "platform/win32.h"

namespace vimbar {

namespace {

// The last page of a page-range chapter from its range text: the number after
// the first '-', or the whole text as a number when it has none, or the first
// page when the text is empty. Plain decimal digits; anything else ends the
// number (a text without digits gives 0). Pages are 16-bit: a larger number
// gives the largest page.
int32_t LastPageOfRange(const WCHAR* range, int32_t page) {
    if (!range[0]) return page;
    const WCHAR* p = range;
    for (const WCHAR* q = range; *q; ++q)
        if (*q == '-') {
            p = q + 1;
            break;
        }
    int32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + int32_t(*p - '0');
        if (value > core::kChapterPageLimit) return core::kChapterPageLimit;
    }
    return value;
}

// A chapter at first (through last, when that is another page) added to the
// list by the chapter rules: 0 when accepted, 1 when refused.
int32_t AddChapter(PrinterContext* ctx, int32_t first, int32_t last) {
    // Page 0 would be the end of the page list, not a chapter: refused
    // rather than reported as added.
    if (first < 1) return 1;
    WCHAR text[64] = {};
    if (last == 0 || last == first) wsprintfW(text, TEXT("%d"), first);
    else wsprintfW(text, TEXT("%d-%d"), first, last);
    // A range text the chapter record cannot hold is no range of pages.
    if (lstrlenW(text) >= core::kChapterRangeChars) return 1;
    WCHAR ranges[1][core::kChapterRangeChars] = {};
    lstrcpynW(ranges[0], text, core::kChapterRangeChars);
    const uint32_t pages[2] = {uint32_t(first), 0};
    return core::ValidateChapterList(ctx, pages, ranges);
}

// The 8-bit text of the setting behind the colour-matching mode control, cut
// to size bytes at a character boundary; false without the control or its
// setting.
bool CmmModeText(PrinterContext* ctx, char* text, int32_t size) {
    core::ControlDescriptor* control = core::GetCmmModeControl(ctx);
    if (!control || !ctx->settingTable) return false;
    core::SettingDescriptor* d = core::FindSettingBySymbolId(ctx->settingTable, uint16_t(control->symbol));
    constexpr unsigned kChars = 1024;
    if (!d || core::SettingSizeOf(d->typeWord) > kChars) return false;
    WCHAR wide[kChars + 1] = {};
    if (!core::GetSettingText(ctx, d, wide)) return false;
    wide[kChars] = 0;
    char ansi[2 * kChars + 2] = {};
    if (wide[0] && WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, int(sizeof ansi), nullptr, nullptr) <= 0)
        return false;
    int32_t n = 0;
    for (int32_t step; ansi[n]; n += step) {
        step = IsDBCSLeadByte(BYTE(ansi[n])) && ansi[n + 1] ? 2 : 1;
        if (n + step > size - 1) break;
    }
    std::memcpy(text, ansi, size_t(n));
    text[n] = 0;
    return true;
}

}  // namespace

int CopyChapterList(PrinterContext* ctx, ChapterListCopy* copy) {
    copy->records = nullptr;
    copy->count = 0;
    int capacity = 0;
    const core::ChapterRecord* live = core::GetChapterRecords(ctx, &capacity);
    if (!live) return 0;
    const int count = capacity + 1;  // with the empty terminator
    copy->records = static_cast<core::ChapterRecord*>(core::AllocZeroed(sizeof(core::ChapterRecord) * size_t(count)));
    if (!copy->records) return 0;
    std::memcpy(copy->records, live, sizeof(core::ChapterRecord) * size_t(count));
    copy->count = count;
    return 1;
}

void PutBackChapterList(PrinterContext* ctx, const ChapterListCopy* copy) {
    if (!copy || !copy->records) return;
    int capacity = 0;
    core::ChapterRecord* live = core::GetChapterRecords(ctx, &capacity);
    if (!live) return;
    const int count = capacity + 1;
    const int keep = copy->count < count ? copy->count : count;
    std::memcpy(live, copy->records, sizeof(core::ChapterRecord) * size_t(keep));
    std::memset(live + keep, 0, sizeof(core::ChapterRecord) * size_t(count - keep));
    std::memset(live + capacity, 0, sizeof(core::ChapterRecord));  // the terminator stays empty
}

void FreeChapterListCopy(ChapterListCopy* copy) {
    core::FreeMemory(copy->records);
    copy->records = nullptr;
    copy->count = 0;
}

int StatusListRequest(PrinterContext* ctx, ListRequestKind request, ListRequest* args) {
    if (!ctx || !args) return 0;
    switch (request) {
        case kListCmmCount: args->count = core::GetCmmCount(ctx); return 1;
        case kListCmmSelect:
            core::SelectCmmEntry(ctx, args->number);
            if (!args->text || args->textSize <= 0) return 0;
            return CmmModeText(ctx, args->text, args->textSize) ? 1 : 0;
        case kListChapterAdd: args->result = AddChapter(ctx, args->number, args->lastPage); return 1;
        case kListChapterDelete: {
            // The index is kept with the handle, as the item reports it.
            ApiHandleState* state = StateOfContext(ctx);
            if (state) state->chapterIndex = args->number;
            args->result = core::DeleteChapterRecord(ctx, args->number);
            return 1;
        }
        case kListChapterClear: args->result = core::ClearChapterRecords(ctx); return 1;
        case kListChapterRead: {
            const int32_t n = args->number;
            args->page = args->kind = args->tray = args->print = 0;
            // Without the data file every chapter reads as empty.
            const WCHAR* ini = core::GetDataIniPath(ctx);
            if (n < 0 || !ini || !*ini) return 1;
            args->page = int32_t(core::ReadChapterInt(ctx, n, core::kChapterFieldPage, nullptr, 0));
            args->kind = int32_t(core::ReadChapterInt(ctx, n, core::kChapterFieldKind, nullptr, 0));
            args->tray = int32_t(core::ReadChapterInt(ctx, n, core::kChapterFieldTray, nullptr, 0));
            args->print = int32_t(core::ReadChapterInt(ctx, n, core::kChapterFieldPrint, nullptr, 0));
            if (args->kind == core::kChapterKindRange) {
                WCHAR range[core::kChapterRangeChars];
                core::ReadChapterString(ctx, n, core::kChapterFieldRange, nullptr, range, 0);
                args->lastPage = LastPageOfRange(range, args->page);
            }
            return 1;
        }
        case kListChapterCompare: {
            // The chapter rules compare the records in use; two lists that do
            // not both hold the list's whole capacity cannot be the same list.
            const int capacity = core::GetChapterCapacity(ctx);
            if (args->listA && args->listB && args->listCount <= capacity) {
                args->result = 1;
                return 1;
            }
            args->result = core::ChapterRecordsDiffer(ctx, args->listA, args->listB);
            return 1;
        }
        default: return 0;
    }
}

int GetCmmEntryCount(PrinterContext* ctx) {
    ListRequest args{};
    return StatusListRequest(ctx, kListCmmCount, &args) ? args.count : 0;
}

int GetCmmEntryName(PrinterContext* ctx, int32_t entry, char* text, int32_t textSize) {
    ListRequest args{};
    args.number = entry;
    args.text = text;
    args.textSize = textSize;
    return StatusListRequest(ctx, kListCmmSelect, &args) ? 1 : 0;
}

}  // namespace vimbar

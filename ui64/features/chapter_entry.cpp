// Chapter page entry: parse, sort and merge of the chapter dialog's page list.
#include "ui64/features/chapter_entry.h"

#include <bitset>
#include <cstring>
#include <memory>
#include <utility>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/messages.h"

namespace ui {

namespace {

namespace sid = core::sid;

// Used both for the up-front character check and inside ReadNumber, so it must stay limited to
// '0'..'9'.
bool IsDigit(WCHAR c) { return c >= TEXT('0') && c <= TEXT('9'); }

int Length(const WCHAR* t) {
    int n = 0;
    while (t[n]) ++n;
    return n;
}

// The decimal number in [from, to); an empty piece is 0, and a number too
// long to be a page stays above the last page rather than wrapping.
int32_t ReadNumber(const WCHAR* from, const WCHAR* to) {
    int32_t n = 0;
    for (const WCHAR* p = from; p < to; ++p) {
        if (!IsDigit(*p)) return -1;
        n = n * 10 + int32_t(*p - TEXT('0'));
        // Clamping on every digit keeps n at most 30001 before the next step, so n * 10 + 9 never
        // overflows int32 however long the piece is; "40000" reaches 40000 at the fifth digit and
        // ends as 30001, which the callers' range check then refuses.
        if (n > kChapterLastPage) n = kChapterLastPage + 1;
    }
    return n;
}

// The values found so far: the arrays and a set of the pages they hold.
struct Collector {
    ChapterPageValues* out;
    // Indexed by page number, so Has and Store need a page in 0..kChapterLastPage; the callers
    // check the range before either call.
    std::bitset<kChapterLastPage + 1> seen;

    bool Full() const { return out->count >= kChapterValues; }
    bool Has(int32_t page) const { return seen.test(size_t(page)); }
    void Store(int32_t page, int32_t last) {
        // Appends at count, so callers check Full first and keep count at most kChapterValues.
        // Only the first page is marked in seen, so in range kind the later pages of a range stay
        // unmarked.
        const int k = out->count++;
        out->values[k] = uint32_t(page);
        if (page == last)
            wsprintfW(out->ranges[k], TEXT("%d"), page);
        else
            wsprintfW(out->ranges[k], TEXT("%d-%d"), page, last);
        seen.set(size_t(page));
    }
};

// The ranges of the text, cut out one by one (see the header).
uint16_t ParseRanges(WCHAR* t, int kind, int32_t limit, Collector* c) {
    // pos is where the search for the next hyphen starts; after a cut it goes back to the cut's
    // start, so single pages before it are kept and never searched again.
    int pos = 0;
    for (;;) {
        // Measured again on each pass because the memmove below shortens the text.
        int len = Length(t);
        int h = pos;
        while (h < len && t[h] != TEXT('-')) ++h;
        // No hyphen left: all ranges are out, and what remains is left to ParseSinglePages.
        if (h >= len) return 0;
        if (h == pos) return kMsgChapterBadRange;
        // Reading t[h + 1] stays in bounds because h < len and t[len] is the terminator; this
        // refuses "5-", "5--6" and "5-,6".
        const WCHAR after = t[h + 1];
        if (after == TEXT(',') || after == TEXT('-') || after == 0) return kMsgChapterBadRange;
        // The first number starts after the last comma before the hyphen.
        int start = pos;
        for (int k = h - 1; k >= pos; --k)
            if (t[k] == TEXT(',')) {
                // A comma at index 0 means the text starts with a comma, which is refused here
                // rather than read as an empty first number.
                if (k == 0) return kMsgChapterBadRange;
                start = k + 1;
                break;
            }
        // The second number ends at the next comma or the end of the text.
        int end = h + 1;
        while (end < len && t[end] != TEXT(',')) {
            // A second hyphen before the next comma, as in "1-2-3", is refused.
            if (t[end] == TEXT('-')) return kMsgChapterBadRange;
            ++end;
        }
        int32_t first = ReadNumber(t + start, t + h);
        int32_t second = ReadNumber(t + h + 1, t + end);
        // Reversed ranges are accepted: "12-10" is taken as 10..12. An empty first number reads as
        // 0 and fails the check below.
        if (second < first) std::swap(first, second);
        if (first < kChapterFirstPage || second > kChapterLastPage) return kMsgChapterBadRange;
        if (kind == core::kChapterKindRange) {
            if (c->Full()) return kMsgChapterTooMany;
            c->Store(first, second);
            if (c->out->count > limit) return kMsgChapterTooMany;
        } else {
            // Each page of the range is stored on its own, and duplicates are skipped through
            // seen. With limit 3, "10-12,20-21" stores 10, 11 and 12, then 20 makes count 4, the
            // loop stops and the check after it warns.
            for (int32_t p = first; p <= second && c->out->count <= limit; ++p) {
                if (c->Has(p)) continue;
                if (c->Full()) return kMsgChapterTooMany;
                c->Store(p, p);
            }
            if (c->out->count > limit) return kMsgChapterTooMany;
        }
        // Cut the range out of the text.
        if (end < len) {
            // Removes the range together with the comma after it; the len - end characters moved
            // include the terminator. For "3,10-12,7", start is 2 and end is 7, so "7" and the
            // terminator move to index 2, leaving "3,7" with pos 2.
            std::memmove(t + start, t + end + 1, sizeof(WCHAR) * size_t(len - end));
            pos = start;
        } else {
            // The range was the last piece, so the text is cut at the comma before it: "3,10-12"
            // becomes "3"; a range at index 0 empties the text.
            t[start > 0 ? start - 1 : 0] = 0;
            return 0;
        }
    }
}

// The single pages left in the text, comma-separated.
uint16_t ParseSinglePages(WCHAR* t, Collector* c) {
    int len = Length(t);
    if (len > 0 && t[len - 1] == TEXT(',')) t[--len] = 0;  // a comma at the very end is ignored
    if (len == 0) return 0;
    int from = 0;
    // An empty piece reads as 0 and is refused: "3,,4" fails on its second piece. A comma still at
    // the end after the first one is dropped, as in "3,,", leaves an empty last piece and is
    // refused too.
    while (from <= len) {
        if (c->Full()) return 0;  // pages beyond the arrays are dropped
        int to = from;
        while (to < len && t[to] != TEXT(',')) ++to;
        const int32_t page = ReadNumber(t + from, t + to);
        if (page < kChapterFirstPage || page > kChapterLastPage) return kMsgChapterBadRange;
        // Pages already stored, either by a range of the expanded kinds or as a range's first
        // page, are not stored again.
        if (!c->Has(page)) c->Store(page, page);
        from = to + 1;
    }
    return 0;
}

// Shell sort, gaps n/2, n/4, ... 1; each range text moves with its value.
void SortValues(ChapterPageValues* v) {
    const int n = v->count;
    // In range kind the values are the ranges' first pages, so the ranges end up ordered by their
    // start.
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0 && v->values[j] > v->values[j + gap]; j -= gap) {
                std::swap(v->values[j], v->values[j + gap]);
                // The range texts are fixed-size buffers and are copied whole, so each text stays
                // at the same index as its value.
                WCHAR text[core::kChapterRangeChars];
                std::memcpy(text, v->ranges[j], sizeof text);
                std::memcpy(v->ranges[j], v->ranges[j + gap], sizeof text);
                std::memcpy(v->ranges[j + gap], text, sizeof text);
            }
    // Clears values[count] through values[kChapterValues], which the array's extra slot allows;
    // values[count] being 0 is what ends the list for MergeChapterPoints.
    for (int k = n; k <= kChapterValues; ++k) v->values[k] = 0;
}

HWND ControlWindow(PrinterContext* ctx, core::PageDescriptor* page, uint16_t id) {
    ControlDescriptor* c = page ? core::FindControl(ctx->pageTable, page, int16_t(id)) : nullptr;
    return c ? WindowOf(c) : nullptr;
}

}  // namespace

uint16_t ParseChapterPageText(WCHAR* text, int kind, int32_t limit, ChapterPageValues* out) {
    // Zeroed first, so an error return still leaves count 0 and every value 0.
    std::memset(out, 0, sizeof *out);
    if (!text) return 0;
    // Checked before any cut, so the text is unchanged when this warning is returned. It also
    // means ReadNumber only ever meets digits and the separators.
    for (const WCHAR* p = text; *p; ++p)
        if (!IsDigit(*p) && *p != TEXT(',') && *p != TEXT('-')) return kMsgChapterBadCharacter;
    // Kept on the heap because its bitset holds 30,001 bits.
    auto collector = std::make_unique<Collector>();
    collector->out = out;
    // Ranges must go first: ParseSinglePages splits only at commas and would read a hyphen as a
    // bad number.
    if (const uint16_t e = ParseRanges(text, kind, limit, collector.get())) return e;
    if (const uint16_t e = ParseSinglePages(text, collector.get())) return e;
    SortValues(out);
    return 0;
}

uint16_t ChapterRefusalMessage(core::ChapterRefusal why) {
    switch (why) {
        case core::kChapterAccepted:
        // A refusal for memory gives 0, so AddChapterPages returns without a warning or a repaint.
        case core::kChapterRefusedMemory: return 0;
        case core::kChapterRefusedFull:
        case core::kChapterRefusedInput: return kMsgChapterTooMany;
        case core::kChapterRefusedOverlap:
        case core::kChapterRefusedAroundPoint: return kMsgChapterOverlap;
        case core::kChapterRefusedCover: return kMsgChapterCoverPage;
        case core::kChapterRefusedTrays: return kMsgChapterTooManyTrays;
        case core::kChapterRefusedDuplex: return kMsgChapterDuplexTray;
    }
    // Reached only for a value outside the cases above.
    return 0;
}

uint16_t AddChapterPages(PrinterContext* ctx) {
    if (!ctx) return 0;
    // Without a page table or the chapter dialog, owner, edit and list are null: warnings then
    // have no owner and no focus or repaint happens.
    core::PageDescriptor* page = ctx->pageTable ? core::FindPage(ctx->pageTable, core::pid::kDialogChapter) : nullptr;
    HWND owner = page ? page->window : nullptr;
    HWND edit = ControlWindow(ctx, page, core::cid::kChapterEditPage);
    HWND list = ControlWindow(ctx, page, core::cid::kChapterList);
    // One more character than kChapterTextChars for the terminator.
    auto text = std::make_unique<WCHAR[]>(kChapterTextChars + 1);
    auto values = std::make_unique<ChapterPageValues>();
    GetControlText(ctx, core::cid::kChapterEditPage, text.get(), kChapterTextChars + 1);
    const int kind = int(core::GetSettingValue(ctx, sid::wdmChapterKind));
    // The option value is taken as unsigned 32 bits and read as int32.
    const int32_t limit = int32_t(uint32_t(core::GetSettingOptionValue(ctx, sid::wdmChapterMax)));
    // Shows an OK box owned by the chapter dialog, puts the focus back on the page-list edit and
    // returns the id, so callers can return warn(e) directly.
    auto warn = [&](uint16_t id) {
        ShowMessageStyled(ctx, owner, id, MB_ICONWARNING, MB_OK);
        if (edit) SetFocus(edit);
        return id;
    };
    if (const uint16_t e = ParseChapterPageText(text.get(), kind, limit, values.get())) return warn(e);
    // An empty text merges nothing and warns about nothing.
    if (values->count == 0) return 0;
    const core::ChapterRefusal why = core::MergeChapterPoints(ctx, values->values, values->ranges);
    if (why != core::kChapterAccepted) {
        const uint16_t id = ChapterRefusalMessage(why);
        if (!id) return 0;
        warn(id);
        // The list is repainted without erasing so rows changed by the refused merge are drawn
        // again.
        if (list) InvalidateRect(list, nullptr, FALSE);
        return id;
    }
    // Read after the merge, so it is the new count; its last row, n - 1, is selected.
    const int n = int(uint32_t(core::GetSettingValue(ctx, sid::wdmChapterNum)));
    if (list) {
        SendMessageW(list, LB_SETCURSEL, WPARAM(n - 1), 0);
        InvalidateRect(list, nullptr, TRUE);
    }
    return 0;
}

}  // namespace ui

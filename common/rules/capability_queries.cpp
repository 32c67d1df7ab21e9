// Capability queries (see capability_queries.h).
//
// Every list query first walks its options without writing: it checks every
// option the answer depends on and counts the entries. Only a walk that
// succeeds is repeated to fill the buffer, and the fill stops at the count
// of the first walk, so a caller whose buffer holds the count of an earlier
// probe is never written past, whatever the walk meets.
#include "common/rules/capability_queries.h"

#include <cstring>

#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "common/persist/user_lists.h"

namespace core {

namespace {

// A null context and a context without a model image both answer false, so every query that starts
// with this check returns its failure value before reading the model.
bool HasImage(const PrinterContext* ctx) { return ctx && ctx->modelImage; }

// The option data of a list feature is the head of a linked list of OptionEntry; callers reach it
// only after ListFeature or a shape check has shown the data is non-null.
const OptionEntry* Options(const FeatureNode* f) { return static_cast<const OptionEntry*>(f->optionData); }

// A list feature of the given shape with options, else null.
const FeatureNode* ListFeature(const FeatureNode* f, uint16_t shape) {
    return (f && TypeShape(f->type) == shape && f->optionData) ? f : nullptr;
}

// Only a Numeric feature with data yields a block, so the range queries and GetMaxCopies can read
// minimum and maximum without checking the shape again.
const NumericValueBlock* NumericBlock(PrinterContext* ctx, uint16_t id) {
    const FeatureNode* f = GetFeature(id, ctx);
    if (!f || TypeShape(f->type) != kTypeNumeric || !f->optionData) return nullptr;
    return static_cast<const NumericValueBlock*>(f->optionData);
}

// Asks the modules whether hidden options are listed too.
bool ListHiddenToo(PrinterContext* ctx, uint32_t event) {
    // The cell starts at 0 and the dispatch result is ignored: hidden options are listed only when
    // some module wrote a nonzero value into the cell.
    int32_t cell = 0;
    DispatchModuleEvent(ctx, event, &cell);
    return cell != 0;
}

// With all set, the hide rules are not consulted at all.
bool Shown(PrinterContext* ctx, const FeatureNode* f, const OptionEntry* e, bool all) {
    return all || !IsOptionHidden(f, e->option, ctx);
}

// The option-list item of an option when it counts (present, nonzero flag).
const OptionListItem* CountingItem(uint16_t settingId, const OptionEntry* e) {
    // An item whose flag is 0 counts as no item. Walks that need stored values fail the whole
    // query when any option lacks one, hidden options included, because they test this before
    // Shown.
    const OptionListItem* item = FindListItemById(int16_t(settingId), e->option);
    return (item && item->flag != 0) ? item : nullptr;
}

// The paper-source feature: PickSlot in the direct slot of dmDefaultSource,
// with a setting id and options.
const FeatureNode* SourceFeature(PrinterContext* ctx) {
    // The paper sources come from FindFeature, not GetFeature, and a feature whose setting id is 0
    // is refused even when its shape is PickSlot.
    if (!HasImage(ctx)) return nullptr;
    const FeatureNode* f = FindFeature(sid::dmDefaultSource, ctx);
    if (!f || f->settingId == 0) return nullptr;
    return ListFeature(f, kTypePickSlot);
}

// The feature of a paper list: the PickPage feature of dmPaperSize (its
// hidden options left out) or the PickOne feature of another setting
// (every option listed).
const FeatureNode* PaperListFeature(PrinterContext* ctx, uint16_t settingId, bool* paperFeature) {
    if (!HasImage(ctx)) return nullptr;
    *paperFeature = settingId == sid::dmPaperSize;
    // dmPaperSize is looked up with FindFeature and must be PickPage; every other setting goes
    // through GetFeature and must be PickOne. Either way a feature without options gives null.
    if (*paperFeature) return ListFeature(FindFeature(sid::dmPaperSize, ctx), kTypePickPage);
    return ListFeature(GetFeature(settingId, ctx), kTypePickOne);
}

// Zero-fills the whole field, so a name shorter than chars is padded. Callers with a buffer refuse
// charsPerName <= 0 before reaching here.
void ClearName(WCHAR* name, int chars) { std::memset(name, 0, sizeof(WCHAR) * size_t(chars)); }

// The name of a paper option: a user custom size (384-393) by its slot's
// own name (the name the user gave it, else its label), any other paper by
// the resource string of its option value.
void PaperName(PrinterContext* ctx, uint16_t settingId, const OptionEntry* e, WCHAR* name, int chars) {
    const OptionListItem* item = FindListItemById(int16_t(settingId), e->option);
    // Without a list item the paper id passed on is 0, and the name then comes from the option's
    // resource string as for any fixed paper.
    GetPaperOptionName(ctx, item ? item->stored : 0, e->option, name, chars);
}

}  // namespace

void GetPaperOptionName(PrinterContext* ctx, uint32_t paperId, uint32_t option, WCHAR* name, int chars) {
    // The field is cleared first, so each early return below leaves an empty, zero-padded name.
    ClearName(name, chars);
    if (!IsFreeSizePaperId(paperId)) {
        LoadResourceString(ctx, option, name, chars, 1);
        return;
    }
    const int slot = FreeSizeSlotOfPaperId(paperId, ctx);
    LoadFixedFreeSizeSlot(ctx, paperId, slot);
    // The slot is loaded before the range check, and a missing work area or an out-of-range slot
    // leaves the cleared name in place.
    if (!ctx->workArea || slot < 0 || slot >= kFreeSizeSlotCount) return;
    const FreeSizeSlot& s = ctx->workArea->freeSizeSlots[slot];
    // The text buffer is one char longer than userName and zero-initialised, so copying sizeof
    // userName bytes always leaves it terminated. The user's name wins whenever its first char is
    // nonzero; otherwise the label is used.
    char text[sizeof s.userName + 1] = {};
    std::memcpy(text, s.userName[0] ? s.userName : s.label, sizeof s.userName);
    // At most kPaperNameChars characters are converted even when the caller's field is wider; the
    // rest stays zero from the clear.
    AnsiToWide(name, text, chars < kPaperNameChars ? chars : kPaperNameChars);
}

namespace {

// Width and length (0.1 mm) of the custom paper of a slot paper id (256,
// 384-393, 448): the slot's sides converted from 1200-dpi dots.
PaperSize SlotPaperSize(PrinterContext* ctx, uint32_t paperId) {
    const int slot = FreeSizeSlotOfPaperId(paperId, ctx);
    LoadFixedFreeSizeSlot(ctx, paperId, slot);
    // An out-of-range slot gives a zero size, which IsCustomSlotPaperOffered treats as no paper.
    if (!ctx->workArea || slot < 0 || slot >= kFreeSizeSlotCount) return PaperSize{};
    const FreeSizeSlot& s = ctx->workArea->freeSizeSlots[slot];
    // Both sides are stored as 1200-dpi dots. For example, 4800 dots is four inches and comes out
    // near 1016 tenths of a millimetre, rounded as DotsToLength rounds.
    return PaperSize{int32_t(DotsToLength(1, uint32_t(s.width), 1200)), int32_t(DotsToLength(1, uint32_t(s.length), 1200))};
}

// Width and length (0.1 mm) of a paper option: a custom paper (256 or
// 384-393) from its slot, any other from the paper list.
PaperSize PaperOptionSize(PrinterContext* ctx, const OptionEntry* e) {
    // Options of the dmPaperSize PickPage feature carry their own width and length. The cast
    // relies on e coming from that list, which GetPaperSizes ensures.
    const auto* page = reinterpret_cast<const PageOptionEntry*>(e);
    const OptionListItem* item = FindListItemById(int16_t(sid::dmPaperSize), e->option);
    // Paper id 256 is read from its slot along with the free-size ids; any other paper, or an
    // option without a list item, uses the sizes in its entry.
    if (!item || !(IsFreeSizePaperId(item->stored) || item->stored == 256))
        return PaperSize{page->paperWidth, page->paperLength};
    return SlotPaperSize(ctx, item->stored);
}

// A paper of the paper list as the lists give it: shown, and offered
// (IsPaperOptionOffered).
bool PaperListed(PrinterContext* ctx, const FeatureNode* f, const OptionEntry* e, uint16_t settingId) {
    // The check short-circuits, so a hidden option never reaches the offered check.
    return Shown(ctx, f, e, false) && IsPaperOptionOffered(ctx, settingId, e->option);
}

}  // namespace

bool IsPaperOptionOffered(PrinterContext* ctx, uint16_t settingId, uint32_t option) {
    const OptionListItem* item = FindListItemById(int16_t(settingId), option);
    // An option without a list item is offered; otherwise its stored paper id decides.
    return !item || IsCustomSlotPaperOffered(ctx, item->stored);
}

bool IsCustomSlotPaperOffered(PrinterContext* ctx, uint32_t paperId) {
    // A fixed paper is offered without touching the context, so this check can run even without a
    // work area.
    if (!IsFreeSizePaperId(paperId)) return true;
    if (!ctx || !ctx->workArea) return false;
    LoadFreeSizeSlots(ctx);
    const int slot = FreeSizeSlotOfPaperId(paperId, ctx);
    // An empty user name marks a deleted or never-entered slot, even if the slot still holds
    // sides.
    if (slot < 0 || slot >= kFreeSizeSlotCount || !ctx->workArea->freeSizeSlots[slot].userName[0]) return false;
    const PaperSize s = SlotPaperSize(ctx, paperId);
    // SlotPaperSize loads the fixed slot again; both converted sides must be positive.
    return s.width > 0 && s.length > 0;
}

bool OffersCustomSlots(PrinterContext* ctx) {
    if (!HasImage(ctx)) return false;
    // A model with no dmPaperSize feature at all counts as offering every slot.
    if (!FindFeature(sid::dmPaperSize, ctx)) return true;
    bool paper = false;
    // A paper feature that is not PickPage with options gives null, so the loop is skipped and the
    // answer is false. Hidden options count here, since Shown is not asked.
    const FeatureNode* f = PaperListFeature(ctx, sid::dmPaperSize, &paper);
    for (const OptionEntry* e = f ? Options(f) : nullptr; e; e = e->next) {
        const OptionListItem* item = FindListItemById(int16_t(sid::dmPaperSize), e->option);
        if (item && IsFreeSizePaperId(item->stored)) return true;
    }
    return false;
}

namespace {

// ---- resolutions ---------------------------------------------------------------------------------

// The walk of the resolution list: count entries, and write them when out
// is given (at most `limit`). False when the list cannot be made.
struct ResolutionWalk {
    PrinterContext* ctx;
    const FeatureNode* feature;
    // For rdmDstResolutionW the stored values are dots per inch; for rdmDstResolutionBoth they are
    // codes of the resolution table.
    uint16_t settingId;  // 38 or 152
    bool numeric;        // rdmDstResolutionBoth is Numeric too
    int32_t current;     // rdmDstResolutionW, low 16 bits
    // Starts false in MakeResolutionWalk; GetResolutionList sets it from the hidden-resolutions
    // event.
    bool all;
    // kResolutionCodes writes one value per entry; any other mode writes an (x, y) pair at out[2n]
    // and out[2n + 1].
    int mode;

    bool Run(int32_t* out, int limit, int* count) const {
        int n = 0;
        // Every entry is counted but written only while n < limit, so the counting pass (null out,
        // limit 0) and the filling pass walk the same entries, and the fill stops at the first
        // count.
        auto put = [&](int32_t a, int32_t b, bool pair) {
            if (out && n < limit) {
                if (pair) {
                    out[2 * n] = a;
                    out[2 * n + 1] = b;
                } else {
                    out[n] = a;
                }
            }
            ++n;
        };
        const bool codes = mode == kResolutionCodes;
        if (numeric) {
            // One entry: the current resolution (as a value in code mode,
            // like the default).
            put(current, current, !codes);
            *count = n;
            return true;
        }
        // Repeats are dropped only against the last square row. With codes for 600x600, 300x600
        // and 600x600, pair mode lists (600, 600) once, because the non-square row does not reset
        // prevX or prevY.
        int32_t prevX = 0, prevY = 0;
        for (const OptionEntry* e = Options(feature); e; e = e->next) {
            const OptionListItem* item = CountingItem(settingId, e);
            // A missing item fails the walk even for a hidden option, which sends the caller to
            // the default resolution.
            if (!item) return false;
            if (!Shown(ctx, feature, e, all)) continue;
            const int32_t value = int32_t(item->stored);
            if (settingId == sid::rdmDstResolutionW) {
                // In code mode a dpi value is turned into the code of the table row with that
                // square resolution; that code is 0 when no row matches.
                if (codes) put(FindResolutionByDpi(value, value), 0, false);
                else put(value, value, true);
                continue;
            }
            const ResolutionEntry* row = FindResolution(int16_t(value));
            // A code absent from the table fails the whole list rather than skipping the option.
            if (!row) return false;
            const int32_t x = row->xDpi, y = row->yDpi;
            if (codes) {
                put(value, 0, false);
            } else if (x == y && x != prevX && y != prevY) {
                // A square resolution is listed once, however many codes share it.
                put(x, y, true);
            }
            if (x == y) {
                prevX = x;
                prevY = y;
            }
        }
        *count = n;
        // An empty list also counts as failure, so the caller falls back to the single default
        // entry.
        return n > 0;
    }
};

// The walk for the context, or false when its resolution feature is unusable.
bool MakeResolutionWalk(PrinterContext* ctx, int mode, ResolutionWalk* walk) {
    if (!HasImage(ctx)) return false;
    // Only the low 16 bits of the current resolution are kept; a Numeric feature is usable only
    // while this is nonzero.
    const int32_t current = int32_t(uint32_t(GetSettingValue(ctx, sid::rdmDstResolutionW)) & 0xFFFF);
    auto usable = [&](const FeatureNode* f, bool* numeric) {
        if (!f) return false;
        *numeric = TypeShape(f->type) == kTypeNumeric;
        if (*numeric) return current != 0;
        return ListFeature(f, kTypePickOne) != nullptr;
    };
    bool numeric = false;
    uint16_t s = sid::rdmDstResolutionW;
    const FeatureNode* f = GetFeature(s, ctx);
    if (!usable(f, &numeric)) return false;
    // When rdmDstResolutionW is Numeric, the walk moves to rdmDstResolutionBoth, which must itself
    // be usable, either a PickOne list or Numeric with the same nonzero current value.
    if (numeric) {
        s = sid::rdmDstResolutionBoth;
        f = GetFeature(s, ctx);
        if (!usable(f, &numeric)) return false;
    }
    *walk = ResolutionWalk{ctx, f, s, numeric, current, false, mode};
    return true;
}

}  // namespace

// ---- list queries ------------------------------------------------------------------------------------

int GetBinNumbers(PrinterContext* ctx, uint16_t* buffer, uint16_t) {
    const FeatureNode* f = SourceFeature(ctx);
    // Without a usable source feature the answer is -1 and the buffer is left untouched.
    if (!f) return -1;
    const bool all = ListHiddenToo(ctx, kEventListHiddenBins);
    int count = 0;
    for (const OptionEntry* e = Options(f); e; e = e->next) {
        // Every option, hidden or not, must have a counting item, so the second pass below can
        // dereference CountingItem without checking.
        if (!CountingItem(sid::dmDefaultSource, e)) return -1;
        if (Shown(ctx, f, e, all)) ++count;
    }
    if (count == 0) return -1;
    if (!buffer) return count;
    int n = 0;
    // The fill stops at the count of the first pass even if Shown answered differently on the
    // second pass.
    for (const OptionEntry* e = Options(f); e && n < count; e = e->next)
        if (Shown(ctx, f, e, all)) buffer[n++] = uint16_t(CountingItem(sid::dmDefaultSource, e)->stored);
    return count;
}

int GetBinNames(PrinterContext* ctx, WCHAR* buffer, int charsPerName, uint16_t) {
    const FeatureNode* f = SourceFeature(ctx);
    // A positive charsPerName is required only when a buffer is given; a count-only call accepts
    // any width.
    if (!f || (buffer && charsPerName <= 0)) return -1;
    const bool all = ListHiddenToo(ctx, kEventListHiddenBins);
    int count = 0;
    for (const OptionEntry* e = Options(f); e; e = e->next)
        if (Shown(ctx, f, e, all)) ++count;
    if (count == 0) return -1;
    if (!buffer) return count;
    int n = 0;
    for (const OptionEntry* e = Options(f); e && n < count; e = e->next) {
        if (!Shown(ctx, f, e, all)) continue;
        // Each name starts at n * charsPerName characters, computed in size_t.
        WCHAR* name = buffer + size_t(n++) * size_t(charsPerName);
        ClearName(name, charsPerName);
        LoadResourceString(ctx, e->option, name, charsPerName, 1);
    }
    return count;
}

int GetPaperNumbers(PrinterContext* ctx, uint16_t* buffer, uint16_t settingId) {
    bool paper = false;
    const FeatureNode* f = PaperListFeature(ctx, settingId, &paper);
    if (!f) return -1;
    // Slots are loaded only for the paper feature, because only PaperListed reads them; other
    // lists take every option.
    if (paper) LoadFreeSizeSlots(ctx);
    int count = 0;
    for (const OptionEntry* e = Options(f); e; e = e->next) {
        if (!CountingItem(settingId, e)) return -1;
        if (!paper || PaperListed(ctx, f, e, settingId)) ++count;
    }
    if (count == 0) return -1;
    if (!buffer) return count;
    int n = 0;
    for (const OptionEntry* e = Options(f); e && n < count; e = e->next)
        if (!paper || PaperListed(ctx, f, e, settingId)) buffer[n++] = uint16_t(CountingItem(settingId, e)->stored);
    return count;
}

int GetPaperNames(PrinterContext* ctx, WCHAR* buffer, int charsPerName, uint16_t settingId) {
    bool paper = false;
    const FeatureNode* f = PaperListFeature(ctx, settingId, &paper);
    if (!f || (buffer && charsPerName <= 0)) return -1;
    // Slots are loaded for every setting, since PaperName may name a custom slot of any list.
    LoadFreeSizeSlots(ctx);
    int count = 0;
    for (const OptionEntry* e = Options(f); e; e = e->next)
        if (!paper || PaperListed(ctx, f, e, settingId)) ++count;
    if (count == 0) return -1;
    if (!buffer) return count;
    int n = 0;
    for (const OptionEntry* e = Options(f); e && n < count; e = e->next) {
        if (paper && !PaperListed(ctx, f, e, settingId)) continue;
        PaperName(ctx, settingId, e, buffer + size_t(n++) * size_t(charsPerName), charsPerName);
    }
    return count;
}

int GetPaperSizes(PrinterContext* ctx, PaperSize* buffer, uint16_t settingId) {
    // Only dmPaperSize options carry sizes; any other setting answers -1 before the model is
    // touched.
    if (settingId != sid::dmPaperSize) return -1;
    bool paper = false;
    const FeatureNode* f = PaperListFeature(ctx, settingId, &paper);
    if (!f) return -1;
    LoadFreeSizeSlots(ctx);
    int count = 0;
    for (const OptionEntry* e = Options(f); e; e = e->next)
        if (PaperListed(ctx, f, e, settingId)) ++count;
    if (count == 0) return -1;
    if (!buffer) return count;
    int n = 0;
    for (const OptionEntry* e = Options(f); e && n < count; e = e->next)
        if (PaperListed(ctx, f, e, settingId)) buffer[n++] = PaperOptionSize(ctx, e);
    return count;
}

namespace {

// An option of a value list as the lists give it: shown by the rules, and an
// N-up kind only when the printer offers it (IsNupKindOffered).
bool ValueListed(PrinterContext* ctx, const FeatureNode* f, const OptionEntry* e, uint16_t settingId) {
    if (!Shown(ctx, f, e, false)) return false;
    // The dereference relies on GetShownOptionValues having already refused any list with an
    // option that lacks a counting item.
    return settingId != sid::rdmNUPPOSTKind || IsNupKindOffered(ctx, CountingItem(settingId, e)->stored);
}

}  // namespace

int GetShownOptionValues(PrinterContext* ctx, int32_t* buffer, uint16_t settingId) {
    if (!HasImage(ctx)) return -1;
    const FeatureNode* f = ListFeature(GetFeature(settingId, ctx), kTypePickOne);
    if (!f) return -1;
    int count = 0;
    for (const OptionEntry* e = Options(f); e; e = e->next) {
        if (!CountingItem(settingId, e)) return -1;
        if (ValueListed(ctx, f, e, settingId)) ++count;
    }
    if (count == 0) return -1;
    if (!buffer) return count;
    int n = 0;
    for (const OptionEntry* e = Options(f); e && n < count; e = e->next)
        if (ValueListed(ctx, f, e, settingId)) buffer[n++] = int32_t(CountingItem(settingId, e)->stored);
    return count;
}

int GetOptionValues(PrinterContext* ctx, int32_t* buffer, uint16_t settingId) {
    return GetShownOptionValues(ctx, buffer, settingId);
}

int GetResolutionList(PrinterContext* ctx, int32_t* buffer, int mode) {
    const bool all = ctx ? ListHiddenToo(ctx, kEventListHiddenResolutions) : false;
    ResolutionWalk walk{};
    int count = 0;
    if (MakeResolutionWalk(ctx, mode, &walk)) {
        walk.all = all;
        // The count pass decides success; the fill pass is limited to that count and its own
        // result is ignored.
        if (walk.Run(nullptr, 0, &count)) {
            if (buffer) {
                int written = 0;
                walk.Run(buffer, count, &written);
            }
            return count;
        }
    }
    const int32_t fallback = int32_t(DefaultNumber(ctx, kDefResolution));
    if (buffer) {
        buffer[0] = fallback;
        // Code mode writes one value, pair mode both halves of one pair.
        if (mode != kResolutionCodes) buffer[1] = fallback;
    }
    return 1;
}

int GetResolutionValues(PrinterContext* ctx, int32_t* buffer) { return GetResolutionList(ctx, buffer, kResolutionCodes); }

// ---- single answers ----------------------------------------------------------------------------------

int32_t GetLandscapeAngle(PrinterContext* ctx) { return int32_t(DefaultNumber(ctx, kDefLandscapeRotation)); }

namespace {

PaperSize PaperExtent(PrinterContext* ctx, bool largest) {
    // Converts a DriverDefaults length in 1200-dpi dots to 0.1 mm, then clamps it into the limits
    // of the custom width or length setting in unit 1 when those limits can be read; otherwise it
    // is left unclamped.
    auto convert = [&](int slot, uint16_t limitId) {
        int32_t v = int32_t(DotsToLength(1, uint32_t(DefaultNumber(ctx, slot)), 1200));
        int32_t lo = 0, hi = 0;
        if (GetCustomSizeLimitsInUnit(ctx, limitId, 1, &lo, &hi)) {
            if (v < lo) v = lo;
            if (v > hi) v = hi;
        }
        return v;
    };
    return PaperSize{convert(largest ? kDefMaxCustomWidth : kDefMinCustomWidth, sid::wdmFreeSizeWidth),
                     convert(largest ? kDefMaxCustomLength : kDefMinCustomLength, sid::wdmFreeSizeLength)};
}

// Minimum and maximum of a setting's Numeric feature.
bool NumericRange(PrinterContext* ctx, uint16_t id, int32_t* minimum, int32_t* maximum) {
    const NumericValueBlock* b = NumericBlock(ctx, id);
    if (!b) return false;
    *minimum = b->minimum;
    *maximum = b->maximum;
    return true;
}

// The range queries of two settings: each setting looked at only when one
// of its outputs is given; nothing written unless every one looked at has
// a Numeric feature.
int TwoRanges(PrinterContext* ctx, uint16_t first, int32_t* min1, int32_t* max1, uint16_t second, int32_t* min2,
              int32_t* max2) {
    if (!min1 && !max1 && !min2 && !max2) return 0;
    int32_t lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
    // Both settings are checked before anything is written, so a failure on the second leaves the
    // first's outputs untouched.
    if ((min1 || max1) && !NumericRange(ctx, first, &lo1, &hi1)) return 0;
    if ((min2 || max2) && !NumericRange(ctx, second, &lo2, &hi2)) return 0;
    if (min1) *min1 = lo1;
    if (max1) *max1 = hi1;
    if (min2) *min2 = lo2;
    if (max2) *max2 = hi2;
    return 1;
}

}  // namespace

uint32_t GetPaperExtent(PrinterContext* ctx, uint16_t* pair, int which) {
    // Every value of which other than 4 asks for the largest extent.
    const PaperSize s = PaperExtent(ctx, which != 4);
    if (pair) {
        pair[0] = uint16_t(s.width);
        pair[1] = uint16_t(s.length);
    }
    // Each side is cut to 16 bits before packing. For example, width 2100 and length 2970 give
    // 0x0B9A0834.
    return (uint32_t(uint16_t(s.length)) << 16) | uint16_t(s.width);
}

int GetPaperExtent32(PrinterContext* ctx, int32_t* pair, int largest) {
    const PaperSize s = PaperExtent(ctx, largest != 0);
    if (pair) {
        pair[0] = s.width;
        pair[1] = s.length;
    }
    return 1;
}

int32_t GetMaxCopies(PrinterContext* ctx) {
    // The model's own copy maximum wins; DriverDefaults answers only when there is no image or
    // dmCopies is not Numeric with data.
    if (HasImage(ctx))
        if (const NumericValueBlock* b = NumericBlock(ctx, sid::dmCopies)) return b->maximum;
    return int32_t(DefaultNumber(ctx, kDefMaxCopies));
}

int HasDuplexOption(PrinterContext* ctx) { return GetSettingValue(ctx, sid::rdmSourceOptionTypeDuplex) != 0 ? 1 : 0; }

int IsFeaturePresent(PrinterContext* ctx, int, uint16_t settingId) {
    if (!HasImage(ctx)) return 0;
    const FeatureNode* f = GetFeature(settingId, ctx);
    // A feature whose type carries kTypeUnknownAttr is reported absent even though it exists.
    return (f && !(f->type & kTypeUnknownAttr)) ? 1 : 0;
}

int GetNumericRange(PrinterContext* ctx, uint16_t settingId, int32_t* minimum, int32_t* maximum) {
    if ((!minimum && !maximum) || !HasImage(ctx)) return 0;
    int32_t lo = 0, hi = 0;
    if (!NumericRange(ctx, settingId, &lo, &hi)) return 0;
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
    return 1;
}

int GetScaleRange(PrinterContext* ctx, int16_t* minimumPair, int16_t* maximumPair) {
    if ((!minimumPair && !maximumPair) || !HasImage(ctx)) return 0;
    int32_t loH = 0, hiH = 0, loV = 0, hiV = 0;
    // Both features must be Numeric even when only one of the output pairs is given. Values are
    // cut to 16 bits when written.
    if (!NumericRange(ctx, sid::rdmScaleH, &loH, &hiH) || !NumericRange(ctx, sid::rdmScaleV, &loV, &hiV)) return 0;
    if (minimumPair) {
        minimumPair[0] = int16_t(loH);
        minimumPair[1] = int16_t(loV);
    }
    if (maximumPair) {
        maximumPair[0] = int16_t(hiH);
        maximumPair[1] = int16_t(hiV);
    }
    return 1;
}

int GetBindingMarginRange(PrinterContext* ctx, int32_t* minOdd, int32_t* maxOdd, int32_t* minEven, int32_t* maxEven) {
    if (!HasImage(ctx)) return 0;
    return TwoRanges(ctx, sid::rdmMarginOdd, minOdd, maxOdd, sid::rdmMarginEven, minEven, maxEven);
}

int GetShiftMarginRange(PrinterContext* ctx, int32_t* minX, int32_t* maxX, int32_t* minY, int32_t* maxY) {
    if (!HasImage(ctx)) return 0;
    return TwoRanges(ctx, sid::rdmShiftMarginX, minX, maxX, sid::rdmShiftMarginY, minY, maxY);
}

int GetCreepMarginRange(PrinterContext* ctx, int32_t* minInside, int32_t* maxInside, int32_t* minOutside,
                        int32_t* maxOutside) {
    if (!HasImage(ctx)) return 0;
    return TwoRanges(ctx, sid::rdmCreepMarginInside, minInside, maxInside, sid::rdmCreepMarginOutside, minOutside,
                     maxOutside);
}

// ---- resolution table ----------------------------------------------------------------------------------

const ResolutionEntry* FindResolution(int16_t code) {
    const ResolutionEntry* t = GetResolutionTable();
    // The table ends at a row with code 0, so code 0 could never match and is refused before the
    // scan.
    if (!t || code == 0) return nullptr;
    for (; t->code != 0; ++t)
        if (t->code == code) return t;
    return nullptr;
}

int16_t FindResolutionByDpi(int32_t xDpi, int32_t yDpi) {
    const ResolutionEntry* t = GetResolutionTable();
    if (!t || xDpi == 0 || yDpi == 0) return 0;
    for (; t->code != 0; ++t)
        if (t->xDpi == xDpi && t->yDpi == yDpi) return t->code;
    return 0;
}

int16_t FindResolutionByXDpi(int32_t xDpi) {
    const ResolutionEntry* t = GetResolutionTable();
    if (!t || xDpi == 0) return 0;
    for (; t->code != 0; ++t)
        if (t->xDpi == xDpi) return t->code;
    return 0;
}

int16_t FindNextResolutionByXDpi(int32_t xDpi, int16_t code) {
    const ResolutionEntry* t = GetResolutionTable();
    if (!t || xDpi == 0) return 0;
    bool past = false;
    for (; t->code != 0; ++t) {
        // Past is set only after the row of code has been tested, so that row itself is never
        // returned; the first later row with the same x resolution is.
        if (past && t->xDpi == xDpi) return t->code;
        if (t->code == code) past = true;
    }
    return 0;
}

}  // namespace core

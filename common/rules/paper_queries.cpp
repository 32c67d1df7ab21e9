// Paper queries of the model description (see paper_queries.h).
#include "common/rules/paper_queries.h"

#include <climits>
#include <utility>

#include "common/context/hooks.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/validation.h"
#include "common/model/image.h"
#include "common/model/loaded.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "common/persist/user_lists.h"

namespace core {

namespace {

bool Landscape(PrinterContext* ctx) { return GetSettingInt(ctx, sid::dmOrientation) == 2; }

// The paper feature: the PickPage feature of dmPaperSize's direct slot, or
// null without an image or without such a feature.
const FeatureNode* PaperFeature(const PrinterContext* ctx) {
    if (!ctx || !ctx->modelImage) return nullptr;
    const FeatureNode* f = FindFeature(sid::dmPaperSize, ctx);
    return (f && TypeShape(f->type) == kTypePickPage) ? f : nullptr;
}

const PageOptionEntry* FirstPage(const FeatureNode* f) {
    return f ? reinterpret_cast<const PageOptionEntry*>(f->optionData) : nullptr;
}
const PageOptionEntry* NextPage(const PageOptionEntry* e) {
    return reinterpret_cast<const PageOptionEntry*>(e->base.next);
}

const PageOptionEntry* FindPage(const FeatureNode* f, uint32_t option) {
    for (const PageOptionEntry* e = FirstPage(f); e; e = NextPage(e))
        if (e->base.option == uint16_t(option)) return e;
    return nullptr;
}

// The setting of the paper feature (found by its symbol number).
SettingDescriptor* PaperSetting(PrinterContext* ctx, const FeatureNode* f) {
    if (!ctx->settingTable) return nullptr;
    return FindSettingBySymbolId(ctx->settingTable, uint16_t(f->symbol));
}

// A record's condition holds when it has none or when the setting of its
// symbol holds the record's value as its option value.
bool ConditionHolds(PrinterContext* ctx, const PageValueRecord* r) {
    if (r->conditionSymbol == 0) return true;
    const SettingDescriptor* d = ctx->settingTable ? FindSettingBySymbolId(ctx->settingTable, r->conditionSymbol) : nullptr;
    return uint32_t(ReadSettingOptionValue(ctx, d)) == r->conditionValue;
}

// The size of a paper option of the list, exchanged in landscape.
bool ListedSize(PrinterContext* ctx, const FeatureNode* f, uint32_t option, PaperSize* size) {
    const PageOptionEntry* e = FindPage(f, option);
    if (!e) return false;
    PaperSize s{e->paperWidth, e->paperLength};
    if (Landscape(ctx)) std::swap(s.width, s.length);
    if (size) *size = s;
    return true;
}

// The size of a standard paper id through the paper setting's value map.
int StandardPaperSize(PrinterContext* ctx, const FeatureNode* f, uint32_t paperId, PaperSize* size) {
    const SettingDescriptor* d = PaperSetting(ctx, f);
    const uint32_t option = d ? StoredToOptionValue(ctx, d, paperId) : paperId;
    return ListedSize(ctx, f, option, size) ? 1 : 0;
}

// Sums of values from the image wrap instead of overflowing.
int32_t Sum(int32_t a, int32_t b) { return int32_t(int64_t(a) + int64_t(b)); }

int32_t TenthMm(int32_t dots) { return int32_t(DotsToLength(1, uint32_t(dots), 1200)); }

// The custom size of a paper id in 1200-dpi dots. The fixed ids 256 (the
// device mode's custom size) and 448 (the print free size) are filled from
// their settings into their fixed slots; a user size 384-393 is loaded from
// its stored entry into wdmFreeSizeWidth and wdmFreeSizeLength.
PaperSize StoredCustomSize(PrinterContext* ctx, uint32_t paperId, int16_t* orientation = nullptr) {
    const int slot = FreeSizeSlotOfPaperId(paperId, ctx);
    if (orientation) *orientation = 0;
    if (paperId == 256 || paperId == 448) {
        LoadFixedFreeSizeSlot(ctx, paperId, slot);
        if (!ctx->workArea || slot < 0 || slot >= kFreeSizeSlotCount) return PaperSize{};
        const FreeSizeSlot& s = ctx->workArea->freeSizeSlots[slot];
        if (orientation) *orientation = s.orientation;
        return PaperSize{s.width, s.length};
    }
    LoadFreeSize(ctx, slot);
    if (orientation) *orientation = int16_t(GetSettingInt(ctx, sid::wdmFreeSizeOrient));
    return PaperSize{GetSettingOptionInt(ctx, sid::wdmFreeSizeWidth), GetSettingOptionInt(ctx, sid::wdmFreeSizeLength)};
}

PaperSize ToTenthMm(PaperSize dots, bool exchanged) {
    PaperSize s{TenthMm(dots.width), TenthMm(dots.length)};
    if (exchanged) std::swap(s.width, s.length);
    return s;
}

// The body-print and perfect-bind sizes: a custom paper id in the setting.
int FinishingPaperSize(PrinterContext* ctx, uint16_t settingId, PaperSize* size) {
    if (!PaperFeature(ctx)) return 0;
    const uint32_t id = uint32_t(GetSettingValue(ctx, settingId));
    if (!IsUserPaperId(id)) return 0;
    return GetCustomPaperSize(ctx, size, id);
}

}  // namespace

int GetPrintableArea(PrinterContext* ctx, PaperRect* rect, PaperSize* size, uint32_t paperOption) {
    const FeatureNode* f = PaperFeature(ctx);
    if (!f) return 0;
    const uint16_t resolution = uint16_t(GetSettingOptionInt(ctx, sid::rdmDstResolutionW));
    const uint16_t orientation = uint16_t(GetSettingOptionInt(ctx, sid::dmOrientation));
    const PageOptionEntry* e = FindPage(f, paperOption);
    if (!e) return 0;
    for (const PageValueRecord* r = e->pageValues; r; r = r->next) {
        if (r->resolution != resolution || r->orientation != orientation || !ConditionHolds(ctx, r)) continue;
        if (rect) *rect = PaperRect{r->left, r->top, Sum(r->left, r->width), Sum(r->top, r->height)};
        if (size) *size = PaperSize{r->fifth, r->sixth};
        return 1;
    }
    // A record of the other orientation, turned.
    for (const PageValueRecord* r = e->pageValues; r; r = r->next) {
        if (r->resolution != resolution || !ConditionHolds(ctx, r)) continue;
        if (rect) *rect = PaperRect{r->top, r->left, Sum(r->top, r->height), Sum(r->left, r->width)};
        if (size) *size = PaperSize{r->sixth, r->fifth};
        return 1;
    }
    return 0;
}

int GetPaperDimensions(PrinterContext* ctx, PaperSize* size, uint16_t settingId) {
    const FeatureNode* f = PaperFeature(ctx);
    if (!f) return 0;
    uint32_t option;
    if (settingId != 0) option = uint32_t(GetSettingOptionValue(ctx, settingId));
    else option = uint32_t(ReadSettingOptionValue(ctx, PaperSetting(ctx, f)));
    return ListedSize(ctx, f, option, size) ? 1 : 0;
}

int GetUserPaperSize(PrinterContext* ctx, PaperSize* size, uint32_t paperId, int devmodeFlag) {
    if (GetContextForms().userPaperSize) return GetContextForms().userPaperSize(ctx, size, paperId, devmodeFlag);
    return MeasureUserPaper(ctx, size, paperId, devmodeFlag, 0);
}

int MeasureUserPaper(PrinterContext* ctx, PaperSize* size, uint32_t paperId, int devmodeFlag, uint32_t swapRules) {
    PaperSize s{};
    if (!ctx) {
        if (size) *size = s;
        return 1;
    }
    if (devmodeFlag == 0) {
        int16_t orientation = 0;
        const PaperSize dots = StoredCustomSize(ctx, paperId, &orientation);
        s = ToTenthMm(dots, (swapRules & kSwapStoredSizeByOrientation) && orientation == 2);
    } else if ((uint32_t(GetSettingValue(ctx, sid::dmFields)) & kDmPaperSize) &&
               GetSettingInt(ctx, sid::dmPaperSize) != 256) {
        s = ToTenthMm(StoredCustomSize(ctx, paperId), Landscape(ctx));
    } else if (GetSettingInt(ctx, sid::rdmFuncSelectFreeShortOver) == 1) {
        // The size is over the public fields' limit: the slot keeps it.
        const int slot = FreeSizeSlotOfPaperId(paperId, ctx);
        LoadFixedFreeSizeSlot(ctx, paperId, slot);
        if (ctx->workArea && slot >= 0 && slot < kFreeSizeSlotCount) {
            const FreeSizeSlot& fs = ctx->workArea->freeSizeSlots[slot];
            s = ToTenthMm(PaperSize{fs.width, fs.length}, Landscape(ctx));
        }
    } else {
        s = PaperSize{GetSettingInt(ctx, sid::dmPaperWidth), GetSettingInt(ctx, sid::dmPaperLength)};
        if ((swapRules & kSwapPublicSizeInLandscape) && Landscape(ctx)) std::swap(s.width, s.length);
    }
    if (size) *size = s;
    return 1;
}

int GetCustomPaperSize(PrinterContext* ctx, PaperSize* size, uint32_t paperId) {
    if (GetContextForms().customPaperSize) return GetContextForms().customPaperSize(ctx, size, paperId);
    return MeasureCustomPaper(ctx, size, paperId, 0);
}

int MeasureCustomPaper(PrinterContext* ctx, PaperSize* size, uint32_t paperId, int swapByOrientation) {
    if (!ctx) return 0;
    const PaperSize dots = StoredCustomSize(ctx, paperId);
    const PaperSize s = ToTenthMm(dots, swapByOrientation && GetSettingInt(ctx, sid::wdmFreeSizeOrient) == 2);
    if (size) *size = s;
    return 1;
}

int GetCurrentPaperSize(PrinterContext* ctx, PaperSize* size) {
    const FeatureNode* f = PaperFeature(ctx);
    if (!f) return 0;
    const uint32_t id = uint32_t(ReadSettingValue(ctx, PaperSetting(ctx, f)));
    if (IsUserPaperId(id)) return GetUserPaperSize(ctx, size, id, 1);
    return GetPaperDimensions(ctx, size, 0);
}

int GetOutPaperSize(PrinterContext* ctx, PaperSize* size) {
    const FeatureNode* f = PaperFeature(ctx);
    if (!f) return 0;
    const uint32_t v = uint32_t(GetSettingValue(ctx, sid::rdmOutPaperSize));
    if (v == kSameAsJobPaper) return GetCurrentPaperSize(ctx, size);
    if (IsUserPaperId(v)) return GetUserPaperSize(ctx, size, v, 0);
    // The output paper measured as the job's paper would be, without
    // putting it into dmPaperSize.
    return StandardPaperSize(ctx, f, v, size);
}

int GetBodyPrintPaperSize(PrinterContext* ctx, PaperSize* size) {
    return FinishingPaperSize(ctx, sid::rdmBodyPrint, size);
}

int GetPerfectBindFinishSize(PrinterContext* ctx, PaperSize* size) {
    return FinishingPaperSize(ctx, sid::rdmPfectBindFinSize, size);
}

int32_t GetCutPositionValue(PrinterContext* ctx, int kind) {
    if (!ctx) return 0;
    static constexpr uint16_t kSettings[7] = {sid::rdmAjstPosVer,  sid::rdmAjstPosHor,  sid::rdmCutPosHead,
                                              sid::rdmCutPosTail,  sid::rdmCutPosFore,  sid::rdmCutPosWidth,
                                              sid::rdmCutPosAdjst};
    const int32_t v = (kind >= 1 && kind <= 7) ? GetSettingInt(ctx, kSettings[kind - 1]) : 0;
    // Away from zero until the length covers the stored dots (the dots of a
    // length computed as TenthMmToDots does, in 64 bits so that no step near
    // the ends of the range wraps). A negative value rounds to -0.1 mm and
    // beyond even when it truncates to 0, so a small negative position never
    // shows as none.
    auto dots = [](int64_t tenths) { return tenths * 1200 / 254; };
    int64_t n = DotsToTenthMm(v, 1200);
    if (v >= 0) {
        while (dots(n) < v && n < INT32_MAX) ++n;
    } else {
        while (dots(n) > v && n > INT32_MIN) --n;
    }
    return int32_t(n);
}

uint32_t FindPaperBySize(PrinterContext* ctx, int32_t width, int32_t length, int toleranceFlag) {
    const FeatureNode* f = PaperFeature(ctx);
    if (!f) return 0;
    const int32_t a = int16_t(width), b = int16_t(length);
    const int32_t t = (toleranceFlag & 0xFFFF) ? kPaperSizeTolerance : 0;
    const SettingDescriptor* d = FindContextSetting(ctx, sid::dmPaperSize);
    auto within = [t](int32_t paper, int32_t asked) { return paper <= asked && int64_t(asked) <= int64_t(paper) + t; };
    for (const PageOptionEntry* e = FirstPage(f); e; e = NextPage(e)) {
        const int32_t w = e->paperWidth, l = e->paperLength;
        if (!((within(w, a) && within(l, b)) || (within(w, b) && within(l, a)))) continue;
        const uint32_t id = d ? OptionToStoredValue(ctx, d, e->base.option) : e->base.option;
        if (id == 256 || IsFreeSizePaperId(id)) continue;
        if (IsSettingValueAllowed(sid::rdmOutPaperSize, int32_t(id), ctx) != kValueAllowed) continue;
        return id;
    }
    return 0;
}

}  // namespace core

// The custom paper size rules (free_size_module.h).
#include "common/rulemods/free_size_module.h"

#include <climits>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/settings/page_table.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

// The input dialog's edit and spin controls: kFreeSizeInputPairs ids from
// the first of each group.
bool InGroup(uint16_t id, uint16_t first) { return id >= first && id < first + cid::kFreeSizeInputPairs; }
bool IsLengthEdit(uint16_t id) { return InGroup(id, cid::kFreeEditLength1); }
bool IsWidthEdit(uint16_t id) { return InGroup(id, cid::kFreeEditWidth1); }
bool IsLengthSpin(uint16_t id) { return InGroup(id, cid::kFreeSpinLength1); }
bool IsWidthSpin(uint16_t id) { return InGroup(id, cid::kFreeSpinWidth1); }

// 1 length, 0 width, -1 a control without a custom-size range.
int DimensionOf(uint16_t id) {
    switch (id) {
        case cid::kFreeSizeEditLengthMm: case cid::kFreeSizeSpinLengthMm:
        case cid::kFreeSizeEditLengthInch: case cid::kFreeSizeSpinLengthInch:
        case cid::kFreeSizeEditLengthMisc: case cid::kFreeSizeSpinLengthMisc: return 1;
        case cid::kFreeSizeEditWidthMm: case cid::kFreeSizeSpinWidthMm:
        case cid::kFreeSizeEditWidthInch: case cid::kFreeSizeSpinWidthInch:
        case cid::kFreeSizeEditWidthMisc: case cid::kFreeSizeSpinWidthMisc: return 0;
        default: break;
    }
    if (IsLengthEdit(id) || IsLengthSpin(id)) return 1;
    if (IsWidthEdit(id) || IsWidthSpin(id)) return 0;
    return -1;
}

bool InchMode(PrinterContext* ctx) {
    return IsFreeSizePaperInInches(ctx) && uint32_t(GetSettingValue(ctx, sid::wdmInputFreeSizeType)) == 1;
}

// The inch setting of an edit control, 0 for other controls.
uint16_t InchSettingOfEdit(const ControlDescriptor* c) {
    if (!c) return 0;
    if (IsLengthEdit(c->controlId)) return sid::rdmPaperINCHLength;
    if (IsWidthEdit(c->controlId)) return sid::rdmPaperINCHWidth;
    return 0;
}

uint16_t InchSettingOfSpin(const ControlDescriptor* c) {
    if (!c) return 0;
    if (IsLengthSpin(c->controlId)) return sid::rdmPaperINCHLength;
    if (IsWidthSpin(c->controlId)) return sid::rdmPaperINCHWidth;
    return 0;
}

bool RowMatches(const FreeSizeRangeEntry& r, int tray, int orientation, int platform) {
    return r.tray == tray && r.orientation == orientation && (r.platform == 3 || r.platform == platform);
}

// Whether a row of the tray substitute map stands for the tray.
bool SubstituteApplies(PrinterContext* ctx, const TraySubstitute& m, int tray) {
    SettingDescriptor* source = FindContextSetting(ctx, sid::dmDefaultSource);
    const uint32_t stored = source ? OptionToStoredValue(ctx, source, m.tray) : m.tray;
    if (int64_t(stored) != tray) return false;
    if (!IsTrayLocked(ctx)) return m.lockSetting != 0 && GetSettingValue(ctx, m.lockSetting) != 0;
    return GetSettingValue(ctx, sid::rdmLockInfoLockSmallPaperTray) != 0;
}

// ClampFreeSizeInch for one control: shown, the display value of dots, is
// held within the control's custom-size range. The range's maximum applies
// while dots are within the maximum of the feature the control is bound to,
// its minimum while dots are within the feature's minimum.
int32_t ClampToControl(PrinterContext* ctx, ControlDescriptor* control, int32_t dots, int32_t shown) {
    int32_t lo = INT32_MIN, hi = INT32_MAX;
    GetCustomSizeRange(ctx, control, &lo, &hi);
    // The feature the control is bound to gives the dot limits within which
    // the range applies; without such a feature the range always applies.
    int32_t featureMin = INT32_MIN, featureMax = INT32_MAX;
    const SettingDescriptor* d = ctx->settingTable ? FindSettingBySymbolId(ctx->settingTable, uint16_t(control->symbol)) : nullptr;
    const FeatureNode* f = d ? GetFeature(uint16_t(d->id), ctx) : nullptr;
    if (f && TypeShape(f->type) == kTypeNumeric && f->optionData) {
        const auto* block = static_cast<const NumericValueBlock*>(f->optionData);
        featureMin = block->minimum;
        featureMax = block->maximum;
    }
    if (dots <= featureMax && hi < shown) shown = hi;
    if (dots >= featureMin && shown < lo) shown = lo;
    return shown;
}

void ApplyAcceptedSlots(PrinterContext* ctx, ControlRulesEvent* e) {
    if (!e || !e->page || e->page->pageId != pid::kDialogFreeSize) return;
    if (!ctx->workArea || !ctx->workArea->dialogAccepted) return;
    const int slots = GetFreeSizeSlotCount(ctx);
    for (int n = 0; n < slots; ++n) ApplyFreeSizeSlot(ctx, n);
    if (!e->feature || !ctx->pageTable) return;
    const ControlDescriptor* c = FindControlBySymbol(ctx->pageTable, e->page, e->feature->symbol);
    if (!c) return;
    if (c->controlId == cid::kPresetChoicePaperSize) RecomputePaperAndScale(ctx, 3);
    else if (c->controlId == cid::kPresetChoicePrintSize || c->controlId == cid::kBasicChoicePrintSize)
        RecomputePaperAndScale(ctx, 4);
}

int64_t ShortField(uint32_t v) { return v > 0x7FFF ? 0x7FFF : int64_t(v); }

// One public side (0.1 mm) of a custom size kept in hundredths of an inch. A
// length the field holds that reads as those hundredths stays as it is: the
// inches shown were read from it, and an OK that changed nothing changes no
// byte. Otherwise the field takes the hundredths in 0.1 mm; it is 16-bit, and
// a value beyond it is held at the largest it takes.
void PutInchSide(BYTE* field, uint32_t hundredths) {
    if (TenthMmToHundredthInch(ReadLe16(field)) == hundredths) return;
    WriteLe16(field, uint16_t(ShortField(HundredthInchToTenthMm(hundredths))));
}

}  // namespace

const FreeSizeRangeEntry* SelectModelFreeSizeRangeTable(PrinterContext* ctx) {
    const ModelFreeSizeRanges* tables = GetModelFreeSizeRangeTables();
    if (!tables || tables->modelMask == 0 || !ctx) return nullptr;
    const WCHAR* driver = GetDriverName(ctx);
    const int count = GetDriverModelCount(ctx);
    if (!driver || !driver[0] || count <= 0) return nullptr;
    int position = -1;
    for (int i = 0; i < count; ++i) {
        const DriverModelEntry* e = GetDriverModelEntry(ctx, i);
        if (e && e->name && lstrcmpW(e->name, driver) == 0) {
            position = i;
            break;
        }
    }
    if (position <= 0 || position > 32) return nullptr;
    for (const ModelFreeSizeRanges* t = tables; t->modelMask != 0; ++t)
        if (t->modelMask & (1u << (position - 1))) return t->ranges;
    return nullptr;
}

int GetFreeSizeRange(PrinterContext* ctx, int tray, int orientation, int32_t* maximum, int32_t* minimum,
                     int lengthFlag) {
    if (!ctx) return 0;
    const int platform = IsWindows9x() ? 1 : 2;
    const FreeSizeRangeEntry* table = SelectModelFreeSizeRangeTable(ctx);
    if (!table) table = GetFreeSizeRangeTable();
    if (!table) return 0;
    const FreeSizeRangeEntry* row = nullptr;
    for (const FreeSizeRangeEntry* r = table; r->tray != 0; ++r)
        if (RowMatches(*r, tray, orientation, platform)) {
            row = r;
            break;
        }
    if (!row) return 0;
    // A tray that stands in for another takes the next row of the same tray
    // and orientation (the substitute map holds no rows in this build).
    const TraySubstitute* map = GetTraySubstituteMap();
    if (map && map->tray != 0) {
        for (const TraySubstitute* m = map; m->tray != 0; ++m) {
            if (!SubstituteApplies(ctx, *m, tray)) continue;
            const FreeSizeRangeEntry* next = nullptr;
            for (const FreeSizeRangeEntry* r = row + 1; r->tray != 0; ++r)
                if (RowMatches(*r, tray, orientation, platform)) {
                    next = r;
                    break;
                }
            if (!next) return 0;
            row = next;
            break;
        }
    }
    int32_t hi, lo;
    if (IsMetricUnit(ctx)) {
        hi = lengthFlag ? row->metricLengthMax : row->metricWidthMax;
        lo = lengthFlag ? row->metricLengthMin : row->metricWidthMin;
    } else {
        hi = lengthFlag ? row->inchLengthMax : row->inchWidthMax;
        lo = lengthFlag ? row->inchLengthMin : row->inchWidthMin;
    }
    // Inward to values the display unit can show: a displayed maximum that
    // stands for more dots than the maximum is one display step lower, a
    // displayed minimum that stands for fewer dots one step higher.
    const int32_t e = GetLengthInUserUnit(ctx, 0, hi);
    if (SetLengthFromUserUnit(ctx, 0, e) > hi) hi = SetLengthFromUserUnit(ctx, 0, e - 1);
    const int32_t g = GetLengthInUserUnit(ctx, 0, lo);
    if (SetLengthFromUserUnit(ctx, 0, g) < lo) lo = SetLengthFromUserUnit(ctx, 0, g + 1);
    if (maximum) *maximum = hi;
    if (minimum) *minimum = lo;
    return 1;
}

int GetFreeSizeControlRange(PrinterContext* ctx, const ControlDescriptor* control, int32_t* maximum, int32_t* minimum) {
    if (!ctx) return 0;
    return GetFreeSizeControlRangeOnPage(ctx, uint16_t(ctx->activeDialogId & 0xFFFF), control, maximum, minimum);
}

int GetFreeSizeControlRangeOnPage(PrinterContext* ctx, uint16_t pageId, const ControlDescriptor* control,
                                  int32_t* maximum, int32_t* minimum) {
    if (!ctx || !control) return 0;
    uint16_t traySetting, orientSetting;
    switch (pageId) {
        case pid::kDialogFreeSize:
            traySetting = sid::wdmFreeSizeTray;
            orientSetting = sid::wdmFreeSizeOrient;
            break;
        case pid::kDialogFreeSizeInput:
            if (uint32_t(GetSettingValue(ctx, sid::wdmInputFreeSizeType)) == 1) {
                traySetting = sid::rdmPaperFreeSizeTray;
                orientSetting = sid::rdmPaperFreeSizeOrient;
            } else {
                traySetting = sid::rdmPrintFreeSizeTray;
                orientSetting = sid::rdmPrintFreeSizeOrient;
            }
            break;
        default: return 0;
    }
    const int dimension = DimensionOf(control->controlId);
    if (dimension < 0) return 0;
    return GetFreeSizeRange(ctx, GetSettingInt(ctx, traySetting), GetSettingInt(ctx, orientSetting), maximum, minimum,
                            dimension);
}

ControlDescriptor* FindFreeSizeControl(PrinterContext* ctx, PageDescriptor* page, int lengthFlag) {
    if (!ctx || !page || !ctx->pageTable) return nullptr;
    const uint16_t first = lengthFlag ? cid::kFreeEditLength1 : cid::kFreeEditWidth1;
    for (uint16_t id = first; id < first + cid::kFreeSizeInputPairs; ++id) {
        ControlDescriptor* c = FindControl(ctx->pageTable, page, int16_t(id));
        if (c && HideState(c) == 0) return c;
    }
    return nullptr;
}

void ClampFreeSizeInch(PrinterContext* ctx) {
    if (!ctx || !ctx->pageTable) return;
    const int32_t inchLength = GetSettingInt(ctx, sid::rdmPaperINCHLength);
    const int32_t inchWidth = GetSettingInt(ctx, sid::rdmPaperINCHWidth);
    const int32_t dl = GetSettingInt(ctx, sid::rdmPaperFreeSizeLength);
    const int32_t dw = GetSettingInt(ctx, sid::rdmPaperFreeSizeWidth);
    // The inches the dots show, as the public length the dots give reads
    // them: a size taken from a device mode's public fields keeps the inches
    // they were read as.
    int32_t cl = int32_t(DotsToHundredthInch(uint32_t(dl)));
    int32_t cw = int32_t(DotsToHundredthInch(uint32_t(dw)));
    PageDescriptor* page = FindPage(ctx->pageTable, pid::kDialogFreeSizeInput);
    ControlDescriptor* lengthControl = FindFreeSizeControl(ctx, page, 1);
    ControlDescriptor* widthControl = FindFreeSizeControl(ctx, page, 0);
    if (!page || !lengthControl || !widthControl) return;
    cl = ClampToControl(ctx, lengthControl, dl, cl);
    cw = ClampToControl(ctx, widthControl, dw, cw);
    if (cl != inchLength) SetSettingValue(ctx, sid::rdmPaperINCHLength, uint32_t(cl));
    if (cw != inchWidth) SetSettingValue(ctx, sid::rdmPaperINCHWidth, uint32_t(cw));
}

int FreeSizeRulesEvent(PrinterContext* ctx, uint32_t event, void* param, void*) {
    if (!ctx) return 0;
    switch (event) {
        case kEventNumberToShow:
        case kEventNumberToShowAgain: {
            auto* e = static_cast<ControlValueEvent*>(param);
            if (e && InchMode(ctx))
                if (uint16_t id = InchSettingOfEdit(e->control)) e->value = int64_t(GetSettingInt(ctx, id));
            return 1;
        }
        case kEventNumberTyped: {
            auto* e = static_cast<ControlValueEvent*>(param);
            if (e && InchMode(ctx))
                if (uint16_t id = InchSettingOfEdit(e->control)) SetSettingValue(ctx, id, uint32_t(e->value));
            return 1;
        }
        case kEventNumberDots:
        case kEventNumberArrowDots: {
            auto* e = static_cast<ControlValueEvent*>(param);
            if (e && InchMode(ctx))
                if (uint16_t id = InchSettingOfEdit(e->control))
                    SetSettingValue(ctx, id, DotsToHundredthInch(uint32_t(e->value)));
            return 1;
        }
        case kEventControlApplied:
            if (InchMode(ctx)) ClampFreeSizeInch(ctx);
            return 1;
        case kEventSpinMoved: {
            auto* e = static_cast<ControlValueEvent*>(param);
            if (e && InchMode(ctx))
                if (uint16_t id = InchSettingOfSpin(e->control)) SetSettingValue(ctx, id, uint32_t(e->value));
            return 1;
        }
        case kEventFreeSizeFromDevmode: {
            auto* devmode = static_cast<const BYTE*>(param);
            if (devmode && InchMode(ctx)) {
                SetSettingValue(ctx, sid::rdmPaperINCHLength, TenthMmToHundredthInch(ReadLe16(devmode + dmo::PaperLength)));
                SetSettingValue(ctx, sid::rdmPaperINCHWidth, TenthMmToHundredthInch(ReadLe16(devmode + dmo::PaperWidth)));
            }
            return 1;
        }
        case kEventFreeSizeToDevmode: {
            auto* e = static_cast<PaperSizeEvent*>(param);
            if (e && e->devmode && InchMode(ctx)) {
                PutInchSide(e->devmode + dmo::PaperLength, uint32_t(GetSettingInt(ctx, sid::rdmPaperINCHLength)));
                PutInchSide(e->devmode + dmo::PaperWidth, uint32_t(GetSettingInt(ctx, sid::rdmPaperINCHWidth)));
                e->handled = 1;
            }
            return 1;
        }
        case kEventSpinRange: {
            auto* e = static_cast<SpinRangeEvent*>(param);
            int32_t hi = 0, lo = 0;
            if (e && GetFreeSizeControlRange(ctx, e->control, &hi, &lo)) {
                e->maximum = hi;
                e->minimum = lo;
                e->flag = 1;
            }
            return 1;
        }
        case kEventControlRules: ApplyAcceptedSlots(ctx, static_cast<ControlRulesEvent*>(param)); return 1;
        case kEventShowsHundredths: {
            auto* e = static_cast<ControlValueEvent*>(param);
            if (e && e->control) {
                const uint16_t id = e->control->controlId;
                if (id == cid::kFreeSizeEditLengthMm || id == cid::kFreeSizeEditWidthMm ||
                    id == cid::kFreeSizeEditLengthInch || id == cid::kFreeSizeEditWidthInch ||
                    id == cid::kFreeSizeEditWidthMisc || id == cid::kFreeSizeEditLengthMisc || IsLengthEdit(id) ||
                    IsWidthEdit(id))
                    e->value = 1;
            }
            return 1;
        }
        default: return 0;
    }
}

}  // namespace core

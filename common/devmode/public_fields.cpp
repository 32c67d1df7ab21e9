// The public device-mode fields (see public_fields.h).
#include "common/devmode/public_fields.h"

#include <cstring>
#include <initializer_list>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/paper_geometry.h"
#include "common/context/pending_links.h"
#include "common/devmode/pending_devmode.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/rules/evaluator.h"
#include "common/rules/named_conditions.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {

namespace {

// Setting ids used here.
constexpr uint16_t kFuncSelectFreeShortOver = 85;
constexpr uint16_t kHidden2Func24 = 471;
constexpr uint16_t kPaperFreeSizeWidth = 340;
constexpr uint16_t kPaperFreeSizeLength = 341;
constexpr uint16_t kFuncSelectSort = 61;
constexpr uint16_t kFuncSelectDuplex = 58;
constexpr uint16_t kDuplexType = 94;
constexpr uint16_t kCustomFunc0 = 1505;
constexpr uint16_t kMediaType = 54;
constexpr uint16_t kColor = 697;
constexpr uint16_t kUseUserMacro = 176;
constexpr uint16_t kUserPrintMacro = 179;
constexpr uint16_t kDstResolutionBoth = 152;
constexpr uint16_t kOther = 10274;
constexpr uint16_t kUIStart = 1010;
constexpr uint16_t kExtOutputEMFSpool = 193;
constexpr uint16_t kOutPaperSize = 46;
// The paper id of a custom size as entered.
constexpr int32_t kUserPaperSizeId = 256;

// Public fields with their device-mode offset, width, dmFields bit and the
// DriverDefaults slot of their default (-1: none).
struct PublicField {
    uint16_t id;
    uint16_t offset;
    uint8_t width;
    uint32_t bit;
    int slot;
};
constexpr PublicField kFields[] = {
    {7, 76, 2, kDmOrientation, 11},    {8, 78, 2, kDmPaperSize, 12},        {9, 80, 2, kDmPaperLength, 13},
    {10, 82, 2, kDmPaperWidth, 14},    {11, 84, 2, kDmScale, 15},           {12, 86, 2, kDmCopies, 16},
    {13, 88, 2, kDmDefaultSource, 17}, {14, 90, 2, kDmPrintQuality, 18},    {15, 92, 2, kDmColor, 19},
    {16, 94, 2, kDmDuplex, 20},        {17, 96, 2, kDmYResolution, 21},     {18, 98, 2, kDmTTOption, 22},
    {19, 100, 2, kDmCollate, 23},      {27, 188, 4, kDmICMMethod, 25},      {28, 192, 4, kDmICMIntent, 26},
    {29, 196, 4, kDmMediaType, 27},    {30, 200, 4, kDmDitherType, 28},
};

const PublicField* FieldOf(uint16_t id) {
    for (const PublicField& f : kFields)
        if (f.id == id) return &f;
    return nullptr;
}

// Public fields are signed 16-bit ("h") up to dmCollate, 32-bit from dmICMMethod.
int32_t Get(const BYTE* dm, uint16_t id) {
    const PublicField* f = FieldOf(id);
    if (!f) return 0;
    return f->width == 2 ? int32_t(ReadLeS16(dm + f->offset)) : int32_t(ReadLe32(dm + f->offset));
}
void Put(BYTE* dm, uint16_t id, int32_t v) {
    const PublicField* f = FieldOf(id);
    if (!f) return;
    if (f->width == 2) WriteLe16(dm + f->offset, uint16_t(v));
    else WriteLe32(dm + f->offset, uint32_t(v));
}
void Copy(BYTE* target, const BYTE* source, uint16_t id) { Put(target, id, Get(source, id)); }

uint32_t Fields(const BYTE* dm) { return ReadLe32(dm + dmo::Fields); }
void SetBits(BYTE* dm, uint32_t bits) { WriteLe32(dm + dmo::Fields, Fields(dm) | bits); }
void ClearBits(BYTE* dm, uint32_t bits) { WriteLe32(dm + dmo::Fields, Fields(dm) & ~bits); }

int32_t Setting(PrinterContext* ctx, uint16_t id) { return int32_t(uint32_t(GetSettingValue(ctx, id))); }
void Write(PrinterContext* ctx, uint16_t id, int32_t v) { SetSettingValue(ctx, id, SettingWord(uint32_t(v))); }
void WriteRaw(PrinterContext* ctx, uint16_t id, int32_t v) {
    SettingDescriptor* d = FindContextSetting(ctx, id);
    if (d) WriteSettingValue(ctx, d, SettingWord(uint32_t(v)));
}

// The numeric range of a Numeric feature; false when the setting has none.
bool NumericRange(PrinterContext* ctx, uint16_t id, int32_t* lo, int32_t* hi) {
    FeatureNode* f = GetFeature(id, ctx);
    if (!f || TypeShape(f->type) != kTypeNumeric || !f->optionData) return false;
    const auto* b = static_cast<const NumericValueBlock*>(f->optionData);
    *lo = b->minimum;
    *hi = b->maximum;
    return true;
}
bool InRange(PrinterContext* ctx, uint16_t id, int32_t v) {
    int32_t lo, hi;
    return NumericRange(ctx, id, &lo, &hi) && v >= lo && v <= hi;
}

// The model default into the field when the model describes it, else the
// driver default.
void ResetField(BYTE* dm, PrinterContext* ctx, uint16_t id) {
    SettingDescriptor* d = FindContextSetting(ctx, id);
    if (d && IsDescribedByModel(ctx, id) && dm == ctx->devmode) {
        ResetSettingToDefault(ctx, d);
    } else if (d && IsDescribedByModel(ctx, id)) {
        Put(dm, id, GetFeatureDefault(id, ctx));
    } else {
        Put(dm, id, PublicFieldDefault(ctx, id));
    }
}

bool FormNameEmpty(const BYTE* dm) { return dm[dmo::FormName] == 0 && dm[dmo::FormName + 1] == 0; }

void SetFormName(BYTE* dm, const WCHAR* name) {
    std::memset(dm + dmo::FormName, 0, 64);
    for (int i = 0; name && name[i] && i < 31; ++i) WriteLe16(dm + dmo::FormName + 2 * i, uint16_t(name[i]));
}

void PutText8(BYTE* dm, size_t offset, size_t width, const WCHAR* text) {
    char buffer[64] = {};
    if (text) WideToAnsi(buffer, text, int(sizeof buffer));
    std::memset(dm + offset, 0, width);
    size_t n = std::strlen(buffer);
    std::memcpy(dm + offset, buffer, n < width ? n : width);
}

bool PaperFromModel(PrinterContext* ctx, BYTE* dm) {
    PaperSize s{};
    if (!GetPaperDimensions(ctx, &s, 0)) return false;
    WriteLe16(dm + dmo::PaperLength, uint16_t(s.length));
    WriteLe16(dm + dmo::PaperWidth, uint16_t(s.width));
    return true;
}

void RestoreOtherText(PrinterContext* ctx) {
    SettingDescriptor* d = FindContextSetting(ctx, kOther);
    if (!d) return;
    BYTE* p = GetContextSettingAddress(ctx, d);
    if (p && p[0] == 0 && (SettingTypeOf(d->typeWord) != kTypeTextWide || p[1] == 0))
        SetSettingFromModel(ctx, kOther, SettingWord(uint32_t(GetFeatureDefault(kOther, ctx))));
}

// The model refuses a value: refused outright or hidden.
bool Refused(int check) { return check == 0 || check == 4; }

// A length and width given with a paper id are taken as a user size when the
// model lists that paper, offers the custom size (paper id 256), or does not
// describe the paper sizes at all.
bool TakesUserSize(PrinterContext* ctx, int32_t paperId) {
    if (IsPaperSizeAllowed(paperId, ctx)) return true;
    const int r = CheckSettingAgainstModel(sid::dmPaperSize, kUserPaperSizeId, ctx);
    return r == kValueAllowed || r == kValueNotInModel || r == kValueNoFeature;
}

}  // namespace

int IsDescribedByModel(PrinterContext* ctx, uint16_t settingId) { return GetFeature(settingId, ctx) != nullptr; }

int ResetSettingToDefault(PrinterContext* ctx, SettingDescriptor* d) {
    if (!ctx || !d) return 0;
    return WriteSettingOptionValue(ctx, d, SettingWord(uint32_t(GetFeatureDefault(uint16_t(d->id), ctx))));
}

int32_t PublicFieldDefault(const PrinterContext* ctx, uint16_t settingId) {
    switch (settingId) {
    case 2: return int32_t(DefaultNumber(ctx, kDefSpecVersion));
    case 3: return int32_t(DefaultNumber(ctx, kDefDriverVersion));
    case 4: return DevmodePublicSize();
    case 5: return DevmodeTotalSize() - DevmodePublicSize();
    case 6: return int32_t(DefaultNumber(ctx, kDefFields));
    default: break;
    }
    const PublicField* f = FieldOf(settingId);
    return f && f->slot >= 0 ? int32_t(DefaultNumber(ctx, f->slot)) : 0;
}

void CheckPublicFields(BYTE* dm, int kind, PrinterContext* ctx) {
    if (!dm || !ctx || kind != 1) return;
    auto described = [&](uint16_t id) { return GetFeatureByIndex(ctx, id - 1) != nullptr; };
    auto type = [&](uint16_t id) { return GetFeatureType(id, ctx); };
    auto fallback = [&](uint16_t id) { Put(dm, id, PublicFieldDefault(ctx, id)); };

    // The header words of the public part.
    if (!described(2)) WriteLe16(dm + dmo::SpecVersion, uint16_t(PublicFieldDefault(ctx, 2)));
    if (!described(3)) WriteLe16(dm + dmo::DriverVersion, uint16_t(PublicFieldDefault(ctx, 3)));
    if (!described(4)) WriteLe16(dm + dmo::Size, uint16_t(PublicFieldDefault(ctx, 4)));
    if (!described(5)) WriteLe16(dm + dmo::DriverExtra, uint16_t(PublicFieldDefault(ctx, 5)));
    if (!described(6)) WriteLe32(dm + dmo::Fields, uint32_t(PublicFieldDefault(ctx, 6)));

    int32_t v = Get(dm, 7);
    if (!(described(7) && type(7) == kTypePickOne && (v == 1 || v == 2))) fallback(7);
    SetBits(dm, kDmOrientation);

    v = Get(dm, 8);
    if (!(described(8) && type(8) == kTypePickPage && ((v >= 1 && v <= 118) || v >= 256))) fallback(8);
    SetBits(dm, kDmPaperSize);

    // Length and width: a value of 0 is left alone.
    for (uint16_t id : {uint16_t(9), uint16_t(10)}) {
        v = Get(dm, id);
        if (v == 0) continue;
        uint32_t bit = id == 9 ? kDmPaperLength : kDmPaperWidth;
        if (described(id) && type(id) == kTypeNumeric && v > 0) {
            if (Get(dm, id == 9 ? 10 : 9) > 0) SetBits(dm, bit);
            else ClearBits(dm, bit);
        } else {
            fallback(id);
            ClearBits(dm, bit);
        }
    }

    v = Get(dm, 11);
    if (!(described(11) && ((type(11) == kTypeNumeric && InRange(ctx, 11, v)) || (type(11) == kTypePickOne && v > 0))))
        fallback(11);

    v = Get(dm, 12);
    if (!(described(12) && type(12) == kTypeNumeric && InRange(ctx, 12, v) && v > 0)) fallback(12);
    SetBits(dm, kDmCopies);

    v = Get(dm, 13);
    if (!(described(13) && type(13) == kTypePickSlot && ((v >= 1 && v <= 15) || v >= 256))) fallback(13);
    SetBits(dm, kDmDefaultSource);

    auto qualityCheck = [&]() {
        int32_t q = Get(dm, 14);
        uint16_t t = type(14);
        bool ok = described(14) && (t == kTypePickOne || t == kTypeNumeric) &&
                  ((t == kTypeNumeric && InRange(ctx, 14, q)) || (t == kTypePickOne && q > 0) || (q >= -4 && q <= -1));
        if (!ok) fallback(14);
        SetBits(dm, kDmPrintQuality);
    };
    qualityCheck();

    v = Get(dm, 15);
    if (described(15) && type(15) == kTypePickOne && v > 0) SetBits(dm, kDmColor);
    else fallback(15);

    v = Get(dm, 16);
    if (!(described(16) && (type(16) == kTypePickOne || type(16) == kTypeBoolean) && v > 0)) fallback(16);
    SetBits(dm, kDmDuplex);

    v = Get(dm, 17);
    if (described(17) && ((type(17) == kTypeNumeric && InRange(ctx, 17, v)) || (type(17) == kTypePickOne && v > 0))) {
        SetBits(dm, kDmYResolution);
    } else if (described(14)) {
        qualityCheck();
        Put(dm, 17, Get(dm, 14));
    } else {
        fallback(17);
    }

    v = Get(dm, 18);
    if (!(described(18) && type(18) == kTypePickOne && v > 0)) fallback(18);
    SetBits(dm, kDmTTOption);

    if (!IsCollateSupported(ctx)) {
        ClearBits(dm, kDmCollate);
        Put(dm, 19, 0);
    } else if (!(Fields(dm) & kDmCollate)) {
        Put(dm, 19, Setting(ctx, kFuncSelectSort) ? 1 : 0);
        SetBits(dm, kDmCollate);
    }

    if (described(20) && !FormNameEmpty(dm)) {
        SetBits(dm, kDmFormName);
    } else {
        const WCHAR* name = DefaultText(ctx, 24);
        if (name && name[0]) {
            SetFormName(dm, name);
            ClearBits(dm, kDmFormName);
        }
    }

    for (uint16_t id : {uint16_t(27), uint16_t(28), uint16_t(30)}) {
        v = Get(dm, id);
        if (described(id) && type(id) == kTypePickOne && v != 0) SetBits(dm, FieldOf(id)->bit);
        else fallback(id);
    }
    v = Get(dm, 29);
    if (!(described(29) && type(29) == kTypePickOne && v != 0)) fallback(29);
}

void CompleteDevmodeDefaults(BYTE* dm, PrinterContext* ctx) {
    if (!dm || !ctx) return;
    ApplyHandlerDefaults(ctx, 1);
    RefreshPaperAndState(dm, ctx, 1);
    PutText8(dm, pho::IniFileName, 16, DefaultText(ctx, kDefDataIniName));
    PutText8(dm, pho::CdcVersion, 16, DefaultText(ctx, kDefVersionText1));
    PutText8(dm, pho::ZpjlVersion, 16, DefaultText(ctx, kDefVersionText2));
    std::memset(dm + pho::ZcomMark, 0, 8);
    dm[pho::ZcomVersion] = 0;
    std::memset(dm + pho::ZcomMember, 0, 32);
    std::memset(dm + pho::ZcomCaps, 0, 32);
}

void MergePublicDevmodeFields(BYTE* target, BYTE* source, PrinterContext* ctx) {
    if (!target || !source || !ctx) return;
    uint32_t F = Fields(source);

    // 1. Raw copy of the marked fields.
    for (const PublicField& f : kFields)
        if (F & f.bit) Copy(target, source, f.id);

    // 2-3. Default source and orientation, each validated.
    struct Checked {
        uint16_t id;
        uint32_t bit;
        int (*valid)(int32_t, PrinterContext*);
    };
    for (const Checked& c : {Checked{13, kDmDefaultSource, IsValidDefaultSource},
                             Checked{7, kDmOrientation, IsValidOrientation}}) {
        if (!(F & c.bit)) continue;
        int32_t v = Get(source, c.id);
        if (c.valid(v, ctx)) Put(target, c.id, v);
        else ResetField(target, ctx, c.id);
        SetBits(target, c.bit);
    }

    // 4-5. A user size implies length and width; an over-long custom size
    // cannot travel in them.
    if (Get(source, 8) == 256) F = (F | kDmPaperLength | kDmPaperWidth) & ~kDmPaperSize;
    bool shortOver = Setting(ctx, kFuncSelectFreeShortOver) == 1;
    if (shortOver) F = (F & ~(kDmPaperLength | kDmPaperWidth)) | kDmPaperSize;

    // 6. Paper: the first that applies.
    int32_t srcLength = Get(source, 9), srcWidth = Get(source, 10);
    const bool sizeGiven =
        (F & kDmPaperLength) && (F & kDmPaperWidth) && srcWidth >= 1 && srcLength >= 1 && !(F & kDmPaperSize);
    if (sizeGiven && !TakesUserSize(ctx, Get(source, 8))) {
        // A paper the model does not list, given by its length and width, on
        // a model without a custom size: the model's default paper, and the
        // follow-ups apply that paper rather than the size.
        ResetField(target, ctx, 8);
        if (!PaperFromModel(ctx, target)) {
            Put(target, 9, 0);
            Put(target, 10, 0);
        }
        ClearBits(target, kDmPaperLength | kDmPaperWidth);
        SetBits(target, kDmPaperSize);
        ClearBits(source, kDmPaperLength | kDmPaperWidth);
        SetBits(source, kDmPaperSize);
    } else if (sizeGiven) {
        Copy(target, source, 8);
        Put(target, 9, srcLength);
        Put(target, 10, srcWidth);
        SetBits(target, kDmPaperLength | kDmPaperWidth);
        if (Setting(ctx, kHidden2Func24)) SetBits(target, kDmPaperSize);
        else ClearBits(target, kDmPaperSize);
        DispatchModuleEvent(ctx, kEventUserPaperSize, target);
        Write(ctx, kPaperFreeSizeLength, int32_t(LengthToDots(1, uint32_t(srcLength), 1200)));
        Write(ctx, kPaperFreeSizeWidth, int32_t(LengthToDots(1, uint32_t(srcWidth), 1200)));
    } else if (F & kDmPaperSize) {
        int32_t paper = Get(source, 8);
        if (IsCustomSizeSlotPaper(uint32_t(paper), ctx)) {
            if (shortOver) {
                Put(target, 8, paper);
                ClearBits(target, kDmPaperLength | kDmPaperWidth);
            } else {
                LoadFreeSizeSlots(ctx);
                int n = FreeSizeSlotOfPaperId(uint32_t(paper), ctx);
                LoadFixedFreeSizeSlot(ctx, uint32_t(paper), n);
                int32_t w = 0, l = 0;
                if (n >= 0 && n < kFreeSizeSlotCount) {
                    w = ctx->workArea->freeSizeSlots[n].width;
                    l = ctx->workArea->freeSizeSlots[n].length;
                }
                Put(target, 9, int32_t(DotsToLength(1, uint32_t(l), 1200)));
                Put(target, 10, int32_t(DotsToLength(1, uint32_t(w), 1200)));
                Put(target, 8, paper);
                SetBits(target, kDmPaperLength | kDmPaperWidth);
            }
        } else if (IsPaperSizeAllowed(paper, ctx)) {
            Put(target, 8, paper);
            ClearBits(target, kDmPaperLength | kDmPaperWidth);
            if (!shortOver) PaperFromModel(ctx, target);
        } else {
            ResetField(target, ctx, 8);
            ClearBits(target, kDmPaperLength | kDmPaperWidth);
        }
        SetBits(target, kDmPaperSize);
    } else if (F & kDmOrientation) {
        if ((Fields(target) & kDmPaperSize) && !IsCustomSizeSlotPaper(uint32_t(Get(target, 8)), ctx))
            PaperFromModel(ctx, target);
    } else if (F & kDmFormName) {
        if (FormNameEmpty(source)) {
            std::memset(target + dmo::FormName, 0, 64);
            ClearBits(target, kDmFormName);
        } else if (FormNameEmpty(target)) {
            ClearBits(target, kDmFormName);
        } else {
            std::memcpy(target + dmo::FormName, source + dmo::FormName, 64);
            SetBits(target, kDmFormName);
        }
    }

    // 7-8. Scale and copies within their ranges (16-bit comparison).
    struct Ranged {
        uint16_t id;
        uint32_t bit;
        int minSlot, maxSlot;
    };
    for (const Ranged& r : {Ranged{11, kDmScale, 29, 30}, Ranged{12, kDmCopies, 31, 32}}) {
        if (F & r.bit) {
            int32_t lo = int32_t(DefaultNumber(ctx, r.minSlot)), hi = int32_t(DefaultNumber(ctx, r.maxSlot));
            if (IsDescribedByModel(ctx, r.id) && GetFeatureType(r.id, ctx) == kTypeNumeric) NumericRange(ctx, r.id, &lo, &hi);
            int16_t v = int16_t(Get(source, r.id));
            if (v < int16_t(lo) || v > int16_t(hi)) Put(target, r.id, PublicFieldDefault(ctx, r.id));
            if (r.id == 12) SetBits(target, kDmCopies);
        }
    }
    ClearBits(target, kDmScale);

    // 9. Media type.
    if (F & kDmMediaType) {
        int32_t v = Get(source, 29);
        Put(target, 29, IsValidMediaType(v, ctx) ? v : PublicFieldDefault(ctx, 29));
    }

    // 10. Print quality, with a forced quality of the module first.
    if (F & kDmPrintQuality) {
        int32_t forced = GetForcedPrintQuality(ctx);
        if (IsFeatureEnabled(29) && forced != 0 && forced != Get(source, 14)) {
            Put(source, 14, forced);
            Put(target, 14, forced);
        }
        MergeInputPrintQuality(target, source, ctx);
    }

    // 11. The vertical resolution follows the print quality.
    Put(target, 17, Get(target, 14));
    SetBits(target, kDmYResolution);

    // 12. Duplex, colour, TrueType option.
    if (F & kDmDuplex) {
        int32_t v = Get(source, 16);
        Put(target, 16, IsValidDuplex(v, ctx) ? v : PublicFieldDefault(ctx, 16));
        SetBits(target, kDmDuplex);
    }
    if (F & kDmColor) {
        int32_t v = Get(source, 15);
        Put(target, 15, IsValidColor(v, ctx) ? v : PublicFieldDefault(ctx, 15));
        SetBits(target, kDmColor);
    }
    if (F & kDmTTOption) {
        int32_t v = Get(source, 18);
        if (IsValidTrueTypeOption(v, ctx)) {
            Put(target, 18, v);
            SetBits(target, kDmTTOption);
        } else {
            Put(target, 18, PublicFieldDefault(ctx, 18));
            ClearBits(target, kDmTTOption);
        }
    }

    // 13. Collate.
    ClearBits(target, kDmCollate);
    Put(target, 19, 0);
    if (IsCollateSupported(ctx)) {
        SetBits(target, kDmCollate);
        Put(target, 19, (Fields(source) & kDmCollate) ? (Get(source, 19) == 1) : (Setting(ctx, kFuncSelectSort) != 0));
    }

    // 14. ICM method, ICM intent, dither type.
    struct Icm {
        uint16_t id;
        uint32_t bit;
        int (*valid)(int32_t, PrinterContext*);
    };
    for (const Icm& c : {Icm{27, kDmICMMethod, IsValidIcmMethod}, Icm{28, kDmICMIntent, IsValidIcmIntent},
                         Icm{30, kDmDitherType, IsValidDitherType}}) {
        if (!(F & c.bit)) continue;
        int32_t v = Get(source, c.id);
        if (c.valid(v, ctx)) {
            Put(target, c.id, v);
            SetBits(target, c.bit);
        } else {
            Put(target, c.id, PublicFieldDefault(ctx, c.id));
            ClearBits(target, c.bit);
        }
    }
}

void MergeInputPrintQuality(BYTE* target, BYTE* source, PrinterContext* ctx) {
    if (!target || !source || !ctx) return;
    int32_t q = Get(source, 14);
    SettingDescriptor* w = FindContextSetting(ctx, 38);
    if (q >= -4 && q <= -1) {
        ResetField(target, ctx, 14);
    } else if (IsValidPrintQuality(q, ctx)) {
        Put(target, 14, q);
    } else if (w) {
        ResolutionEvent ev{target, w, q};
        DispatchModuleEvent(ctx, kEventResolutionRefused, &ev);
        // A feature module may put an offered quality into the record; a
        // value the model still refuses (the record as it was sent, when no
        // module answers) never reaches the device mode: the default does.
        if (IsValidPrintQuality(int32_t(ev.value), ctx)) Put(target, 14, int32_t(ev.value));
        else ResetField(target, ctx, 14);
    } else {
        Put(target, 14, PublicFieldDefault(ctx, 14));
    }

    // Reconcile the destination resolution with the print quality.
    int32_t r = Get(target, 14);
    bool both = GetFeatureType(38, ctx) == kTypeNumeric;
    uint16_t s = both ? kDstResolutionBoth : 38;
    SettingDescriptor* sd = FindContextSetting(ctx, s);
    int32_t value = r;
    if (both) {
        int16_t code = int16_t(Setting(ctx, kDstResolutionBoth));
        const ResolutionEntry* row = FindResolution(code);
        if (!(Setting(ctx, kUseUserMacro) == 1 && row && row->xDpi == r)) {
            code = FindResolutionByXDpi(r);
            while (code != 0) {
                int c = CheckSettingValue(sd, s, code, ctx);
                if (c == 1 || c == 5) break;
                code = FindNextResolutionByXDpi(r, code);
            }
            value = code != 0 ? code : r;
        } else {
            value = code;
        }
    }
    if (sd && Refused(CheckSettingValue(sd, s, value, ctx))) {
        ResolutionEvent ev{target, sd, value};
        DispatchModuleEvent(ctx, kEventResolutionRefused, &ev);
        if (both) {
            if (const ResolutionEntry* row = FindResolution(int16_t(ev.value))) Put(target, 14, row->xDpi);
        } else {
            Put(target, 14, int32_t(ev.value));
        }
    }

    // A user quality entry brings its own resolution.
    uint32_t mf = ctx->workArea ? ctx->workArea->mergeFlags : 0;
    int32_t macro = Setting(ctx, kUserPrintMacro);
    if (Setting(ctx, kUseUserMacro) == 1 && (mf & 0x2000000) && (mf & 0x4) &&
        ((macro >= 32 && macro <= 39) || macro == 160)) {
        int32_t remembered = Get(target, 14);
        PushSettingsHistory(ctx);
        LoadQualityByIndex(ctx, macro - 32);
        int32_t res = Setting(ctx, 38);
        PopSettingsHistory(ctx, 1);
        if (res != remembered) Put(target, 14, res);
    }

    if (!(mf & 0x10000000)) {
        int32_t over = CheckResolutionOver(ctx, 0);
        if (over) Put(target, 14, over);
    }
    SetBits(target, kDmPrintQuality);
}

void PublicFieldsToSettings(BYTE* target, const BYTE* source, PrinterContext* ctx) {
    if (!target || !source || !ctx) return;
    uint32_t G = Fields(source) & Fields(target);
    uint32_t mf = ctx->workArea ? ctx->workArea->mergeFlags : 0;

    // 1. Duplex and its binding.
    if (G & kDmDuplex) {
        int32_t d = Get(target, 16);
        if (d == 2 || d == 3) {
            bool landscape = Get(target, 7) == 2;
            bool top = (d == 2 && landscape) || (d == 3 && !landscape);
            if (Setting(ctx, kFuncSelectDuplex)) {
                int32_t b = Setting(ctx, kDuplexType);
                if (top && !IsValueAllowedByIndex(0, b))
                    b = IsValueAllowedByIndex(9, b) ? 17 : IsValueAllowedByIndex(10, b) ? 20 : 1;
                else if (!top && !IsValueAllowedByIndex(1, b))
                    b = IsValueAllowedByIndex(11, b) ? 19 : IsValueAllowedByIndex(12, b) ? 22 : 3;
                Write(ctx, kDuplexType, b);
            } else {
                Write(ctx, kFuncSelectDuplex, 1);
                Write(ctx, kDuplexType, top ? 1 : 3);
            }
        } else if (!Setting(ctx, kCustomFunc0)) {
            Write(ctx, kFuncSelectDuplex, 0);
        }
    }

    // 2. Media.
    if (G & kDmMediaType) Write(ctx, kMediaType, int16_t(Get(target, 29)));

    // 3. Colour and its lock.
    if (IsFeatureEnabled(19) && (G & kDmColor)) {
        if (IsColorLocked(ctx)) {
            if (Get(target, 15) == 1 && Setting(ctx, kColor) != 1) Put(target, 15, 2);
        } else if (Get(source, 15) == 1 && Setting(ctx, kColor) != 1) {
            Write(ctx, kColor, Get(target, 15));
        }
    }

    // 4. Stamp, modules.
    ReloadCurrentStamp(ctx);
    DispatchModuleEvent(ctx, kEventPublicFieldsMerged, nullptr);
    DispatchModuleEvent(ctx, kEventSettingsFollowUp, nullptr);
    DispatchModuleAction(ctx, kActionPublicFieldsMerged);

    // 5. A user size printed on the standard paper of that size.
    bool duplexOk = !Setting(ctx, kFuncSelectDuplex) ||
                    (Setting(ctx, kFuncSelectDuplex) == 1 && Setting(ctx, kDuplexType) >= 1 && Setting(ctx, kDuplexType) <= 3);
    if (IsFeatureEnabled(4) && (mf & 0x20000) && Setting(ctx, 462) == 1 && Setting(ctx, kOutPaperSize) == 1024 &&
        !Setting(ctx, 56) && duplexOk) {
        uint32_t sf = Fields(source);
        int32_t width = 0, length = 0;
        bool have = false;
        if ((sf & kDmPaperLength) && (sf & kDmPaperWidth) && Get(source, 9) > 0 && Get(source, 10) > 0 &&
            Get(source, 8) == 256) {
            width = Get(source, 10);
            length = Get(source, 9);
            have = true;
        } else if ((sf & kDmPaperSize) && IsFreeSizePaperId(uint32_t(Get(source, 8)))) {
            int n = FreeSizeSlotOfPaperId(uint32_t(Get(source, 8)), ctx);
            LoadFreeSize(ctx, n);
            if (n >= 0 && n < kFreeSizeSlotCount) {
                width = int32_t(DotsToLength(1, uint32_t(ctx->workArea->freeSizeSlots[n].width), 1200));
                length = int32_t(DotsToLength(1, uint32_t(ctx->workArea->freeSizeSlots[n].length), 1200));
                have = true;
            }
        }
        uint32_t paper = have ? FindPaperBySize(ctx, width, length, 1) : 0;
        if (paper) {
            Write(ctx, kOutPaperSize, int32_t(paper));
            Write(ctx, 173, 2);
            Write(ctx, 55, 1);
            Write(ctx, 87, 1);
            Write(ctx, 89, 100);
            Write(ctx, 90, 100);
        }
    }

    // 6. Resolutions follow the print quality.
    if (!(mf & 0x10000000)) SpreadPrintQuality(ctx);

    // 7. Paper settings.
    bool sizeMerged = (G & kDmPaperLength) && (G & kDmPaperWidth) && Get(target, 10) > 0 && Get(target, 9) > 0 &&
                      !((Fields(source) & kDmPaperSize) && (Fields(target) & kDmPaperSize));
    uint32_t tf = Fields(target);
    if (sizeMerged) {
        PaperDimsFromDevmode(target, ctx);
    } else if (G & kDmPaperSize) {
        ApplyPaperSize(uint32_t(uint16_t(Get(target, 8))), 8, ctx, target);
    } else if (G & kDmOrientation) {
        if ((tf & kDmPaperLength) && (tf & kDmPaperWidth) && Get(target, 10) > 0 && Get(target, 9) > 0 &&
            !(tf & kDmPaperSize))
            PaperDimsFromDevmode(target, ctx);
        else if (tf & kDmPaperSize)
            ApplyPaperSize(uint32_t(uint16_t(Get(target, 8))), 8, ctx, target);
    }
    ApplyOutputPaperSize(uint32_t(Setting(ctx, kOutPaperSize)), kOutPaperSize, ctx, target);

    // 8-10. Environment bytes, the rdmOther text, the handler pass.
    RefreshEnvironmentState(ctx);
    RestoreOtherText(ctx);
    Write(ctx, kUIStart, 0);
    ApplyHandlerDefaults(ctx, 2);
}

void SyncDevmodeFromSettings(BYTE* dm, PrinterContext* ctx, int kind) {
    RefreshPaperAndState(dm, ctx, kind);
    DuplexToPublicField(dm, ctx);
    MediaTypeToPublicField(dm, ctx);
}

void RefreshPaperAndState(BYTE* dm, PrinterContext* ctx, int kind) {
    if (!dm || !ctx) return;
    SpreadResolution(ctx);
    ApplyPaperSize(uint32_t(uint16_t(Get(dm, 8))), 8, ctx, dm);
    ApplyOutputPaperSize(uint32_t(Setting(ctx, kOutPaperSize)), kOutPaperSize, ctx, dm);
    RefreshEnvironmentState(ctx);
    if (kind == 1 || kind == 3 || kind == 4) RestoreOtherText(ctx);
    Write(ctx, kUIStart, 0);
    DispatchModuleEvent(ctx, kEventPaperStateRefreshed, nullptr);
    Write(ctx, kExtOutputEMFSpool, 1);
}

void DuplexToPublicField(BYTE* dm, PrinterContext* ctx) {
    if (!dm || !ctx) return;
    int32_t d = 1;
    if (Setting(ctx, kFuncSelectDuplex)) {
        int32_t cur = Get(dm, 16);
        if (Setting(ctx, kCustomFunc0) && cur != 2 && cur != 3) return;
        bool landscape = Get(dm, 7) == 2;
        int32_t b = Setting(ctx, kDuplexType);
        if (b == 0) d = 1;
        else if (IsValueAllowedByIndex(0, b)) d = landscape ? 2 : 3;
        else d = landscape ? 3 : 2;
    }
    Put(dm, 16, d);
}

void MediaTypeToPublicField(BYTE* dm, PrinterContext* ctx) {
    if (!dm || !ctx) return;
    Put(dm, 29, Setting(ctx, kMediaType));
}

void SpreadPrintQuality(PrinterContext* ctx) {
    int32_t q = int32_t(int16_t(Setting(ctx, 14)));
    WriteRaw(ctx, 17, q);
    WriteRaw(ctx, 38, q);
    WriteRaw(ctx, 39, q);
}

void SpreadResolution(PrinterContext* ctx) {
    int32_t r = Setting(ctx, 38);
    WriteRaw(ctx, 39, r);
    WriteRaw(ctx, 14, r);
    WriteRaw(ctx, 17, r);
}

int32_t GetPrintQuality(PrinterContext* ctx) { return int32_t(int16_t(Setting(ctx, 14))); }
int32_t GetDstResolutionW(PrinterContext* ctx) { return Setting(ctx, 38); }
int32_t GetDstResolutionH(PrinterContext* ctx) { return Setting(ctx, 39); }
void SetPrintQuality(int32_t v, PrinterContext* ctx) { WriteRaw(ctx, 14, v); }
void SetYResolution(int32_t v, PrinterContext* ctx) { WriteRaw(ctx, 17, v); }
void SetDstResolutionW(int32_t v, PrinterContext* ctx) { WriteRaw(ctx, 38, v); }
void SetDstResolutionH(int32_t v, PrinterContext* ctx) { WriteRaw(ctx, 39, v); }
int32_t GetResolutionOverride(PrinterContext*) { return 0; }
int IsCollateSupported(PrinterContext* ctx) { return HasSortTypeValues(ctx); }

void SetContextEnvironmentByte(PrinterContext* ctx, uint16_t settingId, uint8_t value) {
    if (ctx) SetEnvironmentByte(ctx->devmode, settingId, value);
}

void RefreshEnvironmentState(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return;
    SetContextEnvironmentByte(ctx, 733, Setting(ctx, 36) ? 1 : 0);
    SetContextEnvironmentByte(ctx, 734, IsBidiEnabledPrinter(ctx) ? 1 : 0);
    SetContextEnvironmentByte(ctx, 735, IsRemotePrinter(ctx) ? 1 : 0);
}

}  // namespace core

// The public device-mode fields (see public_fields.h).
#include "common/devmode/public_fields.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/handlers.h"
#include "common/rules/capability_queries.h"
#include "common/rules/paper_queries.h"
#include "common/devmode/private_fields.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/rules/evaluator.h"
#include "common/rules/named_conditions.h"
#include "common/settings/setting_helpers.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "common/persist/user_lists.h"

namespace core {

namespace {

// The paper id of a custom size as entered.
constexpr int32_t kUserPaperSizeId = 256;

// DriverDefaults slots of the public fields' defaults and ranges (the
// defaults of dmOrientation to dmDitherType are slots 11-23 and 25-28).
constexpr int kDefFormName = 24;
constexpr int kDefMinCopies = 31, kDefMaxCopies = 32;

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
    {sid::dmOrientation, dmo::Orientation, 2, kDmOrientation, 11},
    {sid::dmPaperSize, dmo::PaperSize, 2, kDmPaperSize, 12},
    {sid::dmPaperLength, dmo::PaperLength, 2, kDmPaperLength, 13},
    {sid::dmPaperWidth, dmo::PaperWidth, 2, kDmPaperWidth, 14},
    {sid::dmScale, dmo::Scale, 2, kDmScale, 15},
    {sid::dmCopies, dmo::Copies, 2, kDmCopies, 16},
    {sid::dmDefaultSource, dmo::DefaultSource, 2, kDmDefaultSource, 17},
    {sid::dmPrintQuality, dmo::PrintQuality, 2, kDmPrintQuality, 18},
    {sid::dmColor, dmo::Color, 2, kDmColor, 19},
    {sid::dmDuplex, dmo::Duplex, 2, kDmDuplex, 20},
    {sid::dmYResolution, dmo::YResolution, 2, kDmYResolution, 21},
    {sid::dmTTOption, dmo::TTOption, 2, kDmTTOption, 22},
    {sid::dmCollate, dmo::Collate, 2, kDmCollate, 23},
    {sid::dmICMMethod, dmo::ICMMethod, 4, kDmICMMethod, 25},
    {sid::dmICMIntent, dmo::ICMIntent, 4, kDmICMIntent, 26},
    {sid::dmMediaType, dmo::MediaType, 4, kDmMediaType, 27},
    {sid::dmDitherType, dmo::DitherType, 4, kDmDitherType, 28},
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
    SettingDescriptor* d = FindContextSetting(ctx, sid::rdmOther);
    if (!d) return;
    BYTE* p = GetContextSettingAddress(ctx, d);
    if (p && p[0] == 0 && (SettingTypeOf(d->typeWord) != kTypeTextWide || p[1] == 0)) SetDefaultOtherText(ctx);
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

bool OffersUserSize(PrinterContext* ctx) { return TakesUserSize(ctx, kUserPaperSizeId); }

int ResetSettingToDefault(PrinterContext* ctx, SettingDescriptor* d) {
    if (!ctx || !d) return 0;
    return WriteSettingOptionValue(ctx, d, SettingWord(uint32_t(GetFeatureDefault(uint16_t(d->id), ctx))));
}

int32_t PublicFieldDefault(const PrinterContext* ctx, uint16_t settingId) {
    switch (settingId) {
    case sid::dmSpecVersion: return int32_t(DefaultNumber(ctx, kDefSpecVersion));
    case sid::dmDriverVersion: return int32_t(DefaultNumber(ctx, kDefDriverVersion));
    case sid::dmSize: return DevmodePublicSize();
    case sid::dmDriverExtra: return DevmodeTotalSize() - DevmodePublicSize();
    case sid::dmFields: return int32_t(DefaultNumber(ctx, kDefFields));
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
    if (!described(sid::dmSpecVersion)) WriteLe16(dm + dmo::SpecVersion, uint16_t(PublicFieldDefault(ctx, sid::dmSpecVersion)));
    if (!described(sid::dmDriverVersion)) WriteLe16(dm + dmo::DriverVersion, uint16_t(PublicFieldDefault(ctx, sid::dmDriverVersion)));
    if (!described(sid::dmSize)) WriteLe16(dm + dmo::Size, uint16_t(PublicFieldDefault(ctx, sid::dmSize)));
    if (!described(sid::dmDriverExtra)) WriteLe16(dm + dmo::DriverExtra, uint16_t(PublicFieldDefault(ctx, sid::dmDriverExtra)));
    if (!described(sid::dmFields)) WriteLe32(dm + dmo::Fields, uint32_t(PublicFieldDefault(ctx, sid::dmFields)));

    int32_t v = Get(dm, sid::dmOrientation);
    if (!(described(sid::dmOrientation) && type(sid::dmOrientation) == kTypePickOne && (v == 1 || v == 2))) fallback(sid::dmOrientation);
    SetBits(dm, kDmOrientation);

    v = Get(dm, sid::dmPaperSize);
    if (!(described(sid::dmPaperSize) && type(sid::dmPaperSize) == kTypePickPage && ((v >= 1 && v <= 118) || v >= 256))) fallback(sid::dmPaperSize);
    SetBits(dm, kDmPaperSize);

    // Length and width: a value of 0 is left alone.
    for (uint16_t id : {sid::dmPaperLength, sid::dmPaperWidth}) {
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

    v = Get(dm, sid::dmScale);
    if (!(described(sid::dmScale) && ((type(sid::dmScale) == kTypeNumeric && InRange(ctx, sid::dmScale, v)) || (type(sid::dmScale) == kTypePickOne && v > 0))))
        fallback(sid::dmScale);

    v = Get(dm, sid::dmCopies);
    if (!(described(sid::dmCopies) && type(sid::dmCopies) == kTypeNumeric && InRange(ctx, sid::dmCopies, v) && v > 0)) fallback(sid::dmCopies);
    SetBits(dm, kDmCopies);

    v = Get(dm, sid::dmDefaultSource);
    if (!(described(sid::dmDefaultSource) && type(sid::dmDefaultSource) == kTypePickSlot && ((v >= 1 && v <= 15) || v >= 256))) fallback(sid::dmDefaultSource);
    SetBits(dm, kDmDefaultSource);

    auto qualityCheck = [&]() {
        int32_t q = Get(dm, sid::dmPrintQuality);
        uint16_t t = type(sid::dmPrintQuality);
        bool ok = described(sid::dmPrintQuality) && (t == kTypePickOne || t == kTypeNumeric) &&
                  ((t == kTypeNumeric && InRange(ctx, sid::dmPrintQuality, q)) || (t == kTypePickOne && q > 0) || (q >= -4 && q <= -1));
        if (!ok) fallback(sid::dmPrintQuality);
        SetBits(dm, kDmPrintQuality);
    };
    qualityCheck();

    v = Get(dm, sid::dmColor);
    if (described(sid::dmColor) && type(sid::dmColor) == kTypePickOne && v > 0) SetBits(dm, kDmColor);
    else fallback(sid::dmColor);

    v = Get(dm, sid::dmDuplex);
    if (!(described(sid::dmDuplex) && (type(sid::dmDuplex) == kTypePickOne || type(sid::dmDuplex) == kTypeBoolean) && v > 0)) fallback(sid::dmDuplex);
    SetBits(dm, kDmDuplex);

    v = Get(dm, sid::dmYResolution);
    if (described(sid::dmYResolution) && ((type(sid::dmYResolution) == kTypeNumeric && InRange(ctx, sid::dmYResolution, v)) || (type(sid::dmYResolution) == kTypePickOne && v > 0))) {
        SetBits(dm, kDmYResolution);
    } else if (described(sid::dmPrintQuality)) {
        qualityCheck();
        Put(dm, sid::dmYResolution, Get(dm, sid::dmPrintQuality));
    } else {
        fallback(sid::dmYResolution);
    }

    v = Get(dm, sid::dmTTOption);
    if (!(described(sid::dmTTOption) && type(sid::dmTTOption) == kTypePickOne && v > 0)) fallback(sid::dmTTOption);
    SetBits(dm, kDmTTOption);

    ApplyCollatePolicy(dm, ctx, dm, CollateTake::kAsIs);

    if (described(sid::dmFormName) && !FormNameEmpty(dm)) {
        SetBits(dm, kDmFormName);
    } else {
        const WCHAR* name = DefaultText(ctx, kDefFormName);
        if (name && name[0]) {
            SetFormName(dm, name);
            ClearBits(dm, kDmFormName);
        }
    }

    for (uint16_t id : {sid::dmICMMethod, sid::dmICMIntent, sid::dmDitherType}) {
        v = Get(dm, id);
        if (described(id) && type(id) == kTypePickOne && v != 0) SetBits(dm, FieldOf(id)->bit);
        else fallback(id);
    }
    v = Get(dm, sid::dmMediaType);
    if (!(described(sid::dmMediaType) && type(sid::dmMediaType) == kTypePickOne && v != 0)) fallback(sid::dmMediaType);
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
    if (GetContextForms().initPrivateHeader) GetContextForms().initPrivateHeader(dm, ctx);
}

namespace {

// ---- the steps of MergePublicDevmodeFields -----------------------------------------
// target is the context's device mode, source the merge's copy of the incoming
// one, F the fields the source asks for (a local copy of its dmFields that the
// paper steps adjust).

struct CheckedField {
    uint16_t id;
    uint32_t bit;
    int (*valid)(int32_t, PrinterContext*);
};

// Default source and orientation: the source's value when valid, else the default.
void MergeSourceAndOrientation(BYTE* target, const BYTE* source, PrinterContext* ctx, uint32_t F) {
    for (const CheckedField& c : {CheckedField{sid::dmDefaultSource, kDmDefaultSource, IsValidDefaultSource},
                                  CheckedField{sid::dmOrientation, kDmOrientation, IsValidOrientation}}) {
        if (!(F & c.bit)) continue;
        const int32_t v = Get(source, c.id);
        if (c.valid(v, ctx)) Put(target, c.id, v);
        else ResetField(target, ctx, c.id);
        SetBits(target, c.bit);
    }
}

// What the source asks of the paper: a user size implies length and width; a
// custom size over the public size limit cannot travel in them.
uint32_t PaperRequest(const BYTE* source, PrinterContext* ctx, uint32_t F) {
    if (Get(source, sid::dmPaperSize) == kUserPaperSizeId) F = (F | kDmPaperLength | kDmPaperWidth) & ~kDmPaperSize;
    if (GetSettingInt(ctx, sid::rdmFuncSelectFreeShortOver) == 1)
        F = (F & ~(kDmPaperLength | kDmPaperWidth)) | kDmPaperSize;
    return F;
}

// The length and width of the target's listed paper as the model gives them
// (0 where it gives none or the paper is a custom size beyond the public size
// limit). A listed paper is named by its id: the lengths only describe it and
// carry no bits, as the paper settings write them.
void PaperLengthsFromModel(BYTE* target, PrinterContext* ctx, bool shortOver) {
    if (shortOver || !PaperFromModel(ctx, target)) {
        Put(target, sid::dmPaperLength, 0);
        Put(target, sid::dmPaperWidth, 0);
    }
    ClearBits(target, kDmPaperLength | kDmPaperWidth);
}

// A paper the model does not list, given by its length and width, on a model
// without a custom size: the model's default paper, and the follow-ups apply
// that paper rather than the size.
void RefuseUserSize(BYTE* target, BYTE* source, PrinterContext* ctx) {
    ResetField(target, ctx, sid::dmPaperSize);
    PaperLengthsFromModel(target, ctx, false);
    SetBits(target, kDmPaperSize);
    ClearBits(source, kDmPaperLength | kDmPaperWidth);
    SetBits(source, kDmPaperSize);
}

// A job's landscape page: its length and width trade places.
void SwapForLandscape(BYTE* target) {
    constexpr int32_t kLandscape = 2;
    if (Get(target, sid::dmOrientation) != kLandscape) return;
    const int32_t length = Get(target, sid::dmPaperLength);
    Put(target, sid::dmPaperLength, Get(target, sid::dmPaperWidth));
    Put(target, sid::dmPaperWidth, length);
}

// A custom-size setting from a public length (0.1 mm). Dots the setting
// already holds (from the private part) stand while the public length is
// theirs rounded either way: they keep the precision the public field lacks
// (a size typed in inches is whole in dots, not in tenths of a millimetre),
// and a device mode taken back unchanged keeps its bytes.
void WriteFreeSizeSide(PrinterContext* ctx, uint16_t id, int32_t tenthMm) {
    const int64_t kept = GetSettingInt(ctx, id);
    const int64_t apart = kept * 254 - int64_t(tenthMm) * 1200;
    if (kept > 0 && tenthMm > 0 && apart > -1200 && apart < 1200) return;
    Write(ctx, id, int32_t(LengthToDots(1, uint32_t(tenthMm), 1200)));
}

// The custom-size settings from the target's length and width (0.1 mm).
void WriteFreeSize(BYTE* target, PrinterContext* ctx) {
    WriteFreeSizeSide(ctx, sid::rdmPaperFreeSizeLength, Get(target, sid::dmPaperLength));
    WriteFreeSizeSide(ctx, sid::rdmPaperFreeSizeWidth, Get(target, sid::dmPaperWidth));
}

// Length and width given (both at least 1) make a user size: without a paper
// id, or (under the job paper rules) with a user paper id.
bool AsksUserSize(const BYTE* dm, uint32_t F) {
    if (!(F & kDmPaperLength) || !(F & kDmPaperWidth)) return false;
    if (Get(dm, sid::dmPaperWidth) < 1 || Get(dm, sid::dmPaperLength) < 1) return false;
    if (!(F & kDmPaperSize)) return true;
    return GetContextForms().jobPaperRules && IsUserPaperId(uint32_t(Get(dm, sid::dmPaperSize)));
}

// A length of 0.1 mm kept within the custom-size limits of the setting, as a
// custom slot's size is.
int32_t WithinCustomLimits(PrinterContext* ctx, uint16_t id, int32_t tenthMm) {
    int32_t lo = 0, hi = 0;
    if (!GetCustomSizeLimitsInUnit(ctx, id, 1, &lo, &hi)) return tenthMm;
    if (tenthMm > hi) return hi;
    if (tenthMm < lo) return lo;
    return tenthMm;
}

// The source's length and width as a user size, also in the custom-size
// settings. An application's size is held within the custom-size limits, and
// one beyond the public size limit is flagged and leaves the public fields
// without length and width, as a custom slot's would.
void TakeUserSize(BYTE* target, const BYTE* source, PrinterContext* ctx) {
    const bool jobRules = GetContextForms().jobPaperRules;
    const int32_t length = WithinCustomLimits(ctx, sid::wdmFreeSizeLength, Get(source, sid::dmPaperLength));
    const int32_t width = WithinCustomLimits(ctx, sid::wdmFreeSizeWidth, Get(source, sid::dmPaperWidth));
    if (!jobRules) Copy(target, source, sid::dmPaperSize);
    else {
        const int32_t paper = Get(source, sid::dmPaperSize);
        Put(target, sid::dmPaperSize, IsUserPaperId(uint32_t(paper)) ? paper : kUserPaperSizeId);
    }
    Put(target, sid::dmPaperLength, length);
    Put(target, sid::dmPaperWidth, width);
    SetBits(target, kDmPaperLength | kDmPaperWidth);
    if (GetSettingInt(ctx, sid::rdmHidden2Func24)) SetBits(target, kDmPaperSize);
    else ClearBits(target, kDmPaperSize);
    if (jobRules) SwapForLandscape(target);
    DispatchModuleEvent(ctx, kEventUserPaperSize, target);
    WriteFreeSize(target, ctx);
    const bool over = GetSettingInt(ctx, sid::rdmPaperFreeSizeLength) > kPublicSizeLimitDots ||
                      GetSettingInt(ctx, sid::rdmPaperFreeSizeWidth) > kPublicSizeLimitDots;
    Write(ctx, sid::rdmFuncSelectFreeShortOver, over ? 1 : 0);
    if (over) {
        Put(target, sid::dmPaperLength, 0);
        Put(target, sid::dmPaperWidth, 0);
        ClearBits(target, kDmPaperLength | kDmPaperWidth);
    }
}

// The paper id of a custom-size slot the printer offers: the model lists it,
// or does not describe the paper sizes at all. A model that lists its papers
// without the slot does not offer it, whatever size the slot would have.
bool IsOfferedSlotPaper(PrinterContext* ctx, int32_t paper) {
    if (!IsCustomSizeSlotPaper(uint32_t(paper), ctx)) return false;
    return SettingModelState(sid::dmPaperSize, ctx) != 0 || IsPaperSizeAllowed(paper, ctx);
}

// A paper id: a custom slot the printer offers with the slot's size, a paper
// the model allows with its own size, anything else the default paper.
void TakePaperId(BYTE* target, const BYTE* source, PrinterContext* ctx) {
    const bool shortOver = GetSettingInt(ctx, sid::rdmFuncSelectFreeShortOver) == 1;
    const int32_t paper = Get(source, sid::dmPaperSize);
    if (IsOfferedSlotPaper(ctx, paper)) {
        if (shortOver) {
            Put(target, sid::dmPaperSize, paper);
            ClearBits(target, kDmPaperLength | kDmPaperWidth);
        } else {
            LoadFreeSizeSlots(ctx);
            const int n = FreeSizeSlotOfPaperId(uint32_t(paper), ctx);
            LoadFixedFreeSizeSlot(ctx, uint32_t(paper), n);
            int32_t w = 0, l = 0;
            if (n >= 0 && n < kFreeSizeSlotCount) {
                w = ctx->workArea->freeSizeSlots[n].width;
                l = ctx->workArea->freeSizeSlots[n].length;
            }
            Put(target, sid::dmPaperLength, int32_t(DotsToLength(1, uint32_t(l), 1200)));
            Put(target, sid::dmPaperWidth, int32_t(DotsToLength(1, uint32_t(w), 1200)));
            Put(target, sid::dmPaperSize, paper);
            SetBits(target, kDmPaperLength | kDmPaperWidth);
            if (GetContextForms().jobPaperRules) SwapForLandscape(target);
        }
    } else {
        if (IsPaperSizeAllowed(paper, ctx)) Put(target, sid::dmPaperSize, paper);
        else ResetField(target, ctx, sid::dmPaperSize);
        PaperLengthsFromModel(target, ctx, shortOver);
    }
    SetBits(target, kDmPaperSize);
}

// The listed paper a device mode's form name names: the names the paper
// lists give (a custom slot by its size's name), compared without regard to
// case; 0 for an empty name or one that names no listed paper. The user size
// (256) is never named so: a name brings no length and width.
int32_t PaperOfFormName(PrinterContext* ctx, const BYTE* dm) {
    if (FormNameEmpty(dm)) return 0;
    WCHAR form[33] = {};
    for (int i = 0; i < 32; ++i) form[i] = WCHAR(ReadLe16(dm + dmo::FormName + 2 * i));
    const int count = GetPaperNumbers(ctx, nullptr, sid::dmPaperSize);
    if (count <= 0) return 0;
    std::vector<uint16_t> ids(static_cast<size_t>(count));
    std::vector<WCHAR> names(size_t(count) * kPaperNameChars);
    if (GetPaperNumbers(ctx, ids.data(), sid::dmPaperSize) != count ||
        GetPaperNames(ctx, names.data(), kPaperNameChars, sid::dmPaperSize) != count)
        return 0;
    for (int k = 0; k < count; ++k)
        if (ids[size_t(k)] != kUserPaperSizeId && lstrcmpiW(form, names.data() + size_t(k) * kPaperNameChars) == 0)
            return ids[size_t(k)];
    return 0;
}

// A form name travels with the paper it names: with DM_FORMNAME it is kept
// beside the paper taken when it names that paper; any other form name is
// not taken (the context's stays), as it would not describe the paper printed.
void KeepFormNameOfPaper(BYTE* target, const BYTE* source, PrinterContext* ctx, uint32_t F) {
    if (!(F & kDmFormName)) return;
    const int32_t paper = PaperOfFormName(ctx, source);
    if (paper == 0 || paper != Get(target, sid::dmPaperSize)) return;
    std::memcpy(target + dmo::FormName, source + dmo::FormName, 64);
    SetBits(target, kDmFormName);
}

// The paper: the first of user size, paper id, orientation and form name that
// the request carries.
void MergePaper(BYTE* target, BYTE* source, PrinterContext* ctx, uint32_t F) {
    const bool sizeGiven = AsksUserSize(source, F);
    // A length and width without DM_PAPERSIZE ask for a user size whatever
    // paper id the field happens to hold.
    const int32_t asked = (F & kDmPaperSize) ? Get(source, sid::dmPaperSize) : kUserPaperSizeId;
    if (sizeGiven && !TakesUserSize(ctx, asked)) {
        RefuseUserSize(target, source, ctx);
    } else if (sizeGiven) {
        if (!(F & kDmPaperSize)) Put(source, sid::dmPaperSize, kUserPaperSizeId);
        TakeUserSize(target, source, ctx);
    } else if (F & kDmPaperSize) {
        TakePaperId(target, source, ctx);
        KeepFormNameOfPaper(target, source, ctx, F);
    } else if ((F & kDmFormName) && PaperOfFormName(ctx, source)) {
        // A form name alone asks for the paper of that name.
        Put(source, sid::dmPaperSize, PaperOfFormName(ctx, source));
        SetBits(source, kDmPaperSize);
        TakePaperId(target, source, ctx);
        KeepFormNameOfPaper(target, source, ctx, F);
    } else if (F & kDmOrientation) {
        // The new orientation's length and width of the paper the context has.
        const bool slot = IsCustomSizeSlotPaper(uint32_t(Get(target, sid::dmPaperSize)), ctx);
        if (GetContextForms().jobPaperRules && AsksUserSize(target, Fields(target))) {
            SwapForLandscape(target);
            WriteFreeSize(target, ctx);
        } else if ((Fields(target) & kDmPaperSize) && slot && GetContextForms().jobPaperRules) {
            SwapForLandscape(target);
        } else if ((Fields(target) & kDmPaperSize) && !slot) {
            PaperFromModel(ctx, target);
        }
    }
}

// Copies within the driver's range, or the model's numeric range (16-bit
// comparison): more than the most is the most, fewer than the least the
// default. The scale travels in the private settings only: the merged device
// mode never carries DM_SCALE and keeps the context's dmScale.
void MergeScaleAndCopies(BYTE* target, const BYTE* source, PrinterContext* ctx, uint32_t F) {
    ClearBits(target, kDmScale);
    if (!(F & kDmCopies)) return;
    int32_t lo = int32_t(DefaultNumber(ctx, kDefMinCopies)), hi = int32_t(DefaultNumber(ctx, kDefMaxCopies));
    if (IsDescribedByModel(ctx, sid::dmCopies) && GetFeatureType(sid::dmCopies, ctx) == kTypeNumeric)
        NumericRange(ctx, sid::dmCopies, &lo, &hi);
    const int16_t v = int16_t(Get(source, sid::dmCopies));
    if (v > int16_t(hi)) Put(target, sid::dmCopies, hi);
    else if (v < int16_t(lo)) Put(target, sid::dmCopies, PublicFieldDefault(ctx, sid::dmCopies));
    else Put(target, sid::dmCopies, v);
    SetBits(target, kDmCopies);
}

void MergeMediaType(BYTE* target, const BYTE* source, PrinterContext* ctx, uint32_t F) {
    if (!(F & kDmMediaType)) return;
    const int32_t v = Get(source, sid::dmMediaType);
    if (IsValidMediaType(v, ctx)) {
        Put(target, sid::dmMediaType, v);
        SetBits(target, kDmMediaType);
    } else {
        MediaTypeToPublicField(target, ctx);  // the media the settings have
    }
}

// The print quality, a quality the module forces first; the vertical
// resolution follows it always.
void MergePrintQualityField(BYTE* target, BYTE* source, PrinterContext* ctx, uint32_t F) {
    if (F & kDmPrintQuality) {
        const int32_t forced = GetForcedPrintQuality(ctx);
        // Never in this build: kSwitchForcedPrintQuality is off.
        if (IsFeatureEnabled(kSwitchForcedPrintQuality) && forced != 0 && forced != Get(source, sid::dmPrintQuality)) {
            Put(source, sid::dmPrintQuality, forced);
            Put(target, sid::dmPrintQuality, forced);
        }
        MergeInputPrintQuality(target, source, ctx);
    }
    Put(target, sid::dmYResolution, Get(target, sid::dmPrintQuality));
    SetBits(target, kDmYResolution);
}

// Fields whose bit stands only for a valid value: the source's value with the
// bit, else the context's value and bit as they were.
void MergeOptionalFields(BYTE* target, const BYTE* source, PrinterContext* ctx, uint32_t F,
                         std::initializer_list<CheckedField> fields) {
    for (const CheckedField& c : fields) {
        if (!(F & c.bit)) continue;
        const int32_t v = Get(source, c.id);
        if (!c.valid(v, ctx)) continue;
        Put(target, c.id, v);
        SetBits(target, c.bit);
    }
}

// Duplex and colour: the source's value when valid, else the default, bit set.
// The TrueType option: the source's value with its bit, else the default without.
void MergeDuplexColorTrueType(BYTE* target, const BYTE* source, PrinterContext* ctx, uint32_t F) {
    for (const CheckedField& c : {CheckedField{sid::dmDuplex, kDmDuplex, IsValidDuplex},
                                  CheckedField{sid::dmColor, kDmColor, IsValidColor}}) {
        if (!(F & c.bit)) continue;
        const int32_t v = Get(source, c.id);
        Put(target, c.id, c.valid(v, ctx) ? v : PublicFieldDefault(ctx, c.id));
        SetBits(target, c.bit);
    }
    MergeOptionalFields(target, source, ctx, F, {CheckedField{sid::dmTTOption, kDmTTOption, IsValidTrueTypeOption}});
}

}  // namespace

void MergePublicDevmodeFields(BYTE* target, BYTE* source, PrinterContext* ctx) {
    if (!target || !source || !ctx) return;
    // Each step takes the fields it checks; a field no step takes (dmScale, a
    // length without its paper) keeps the context's value, so a device mode
    // merged again is merged the same.
    const uint32_t F = Fields(source);
    MergeSourceAndOrientation(target, source, ctx, F);
    MergePaper(target, source, ctx, PaperRequest(source, ctx, F));
    MergeScaleAndCopies(target, source, ctx, F);
    MergeMediaType(target, source, ctx, F);
    MergePrintQualityField(target, source, ctx, F);
    MergeDuplexColorTrueType(target, source, ctx, F);
    ApplyCollatePolicy(target, ctx, source, CollateTake::kOnOff);
    MergeOptionalFields(target, source, ctx, F,
                        {CheckedField{sid::dmICMMethod, kDmICMMethod, IsValidIcmMethod},
                         CheckedField{sid::dmICMIntent, kDmICMIntent, IsValidIcmIntent},
                         CheckedField{sid::dmDitherType, kDmDitherType, IsValidDitherType}});
}

void MergeInputPrintQuality(BYTE* target, BYTE* source, PrinterContext* ctx) {
    if (!target || !source || !ctx) return;
    int32_t q = Get(source, sid::dmPrintQuality);
    SettingDescriptor* w = FindContextSetting(ctx, sid::rdmDstResolutionW);
    if (q >= -4 && q <= -1) {
        ResetField(target, ctx, sid::dmPrintQuality);
    } else if (IsValidPrintQuality(q, ctx)) {
        Put(target, sid::dmPrintQuality, q);
    } else if (w) {
        ResolutionEvent ev{target, w, q};
        DispatchModuleEvent(ctx, kEventResolutionRefused, &ev);
        // A feature module may put an offered quality into the record; a
        // value the model still refuses (the record as it was sent, when no
        // module answers) never reaches the device mode: the default does.
        if (IsValidPrintQuality(int32_t(ev.value), ctx)) Put(target, sid::dmPrintQuality, int32_t(ev.value));
        else ResetField(target, ctx, sid::dmPrintQuality);
    } else {
        Put(target, sid::dmPrintQuality, PublicFieldDefault(ctx, sid::dmPrintQuality));
    }

    // Reconcile the destination resolution with the print quality.
    int32_t r = Get(target, sid::dmPrintQuality);
    bool both = GetFeatureType(sid::rdmDstResolutionW, ctx) == kTypeNumeric;
    uint16_t s = both ? sid::rdmDstResolutionBoth : 38;
    SettingDescriptor* sd = FindContextSetting(ctx, s);
    int32_t value = r;
    if (both) {
        int16_t code = int16_t(GetSettingInt(ctx, sid::rdmDstResolutionBoth));
        const ResolutionEntry* row = FindResolution(code);
        if (!(GetSettingInt(ctx, sid::rdmUseUserMacro) == 1 && row && row->xDpi == r)) {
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
            if (const ResolutionEntry* row = FindResolution(int16_t(ev.value))) Put(target, sid::dmPrintQuality, row->xDpi);
        } else {
            Put(target, sid::dmPrintQuality, int32_t(ev.value));
        }
    }

    // A user quality entry brings its own resolution.
    uint32_t mf = ctx->workArea ? ctx->workArea->mergeFlags : 0;
    int32_t macro = GetSettingInt(ctx, sid::rdmUserPrintMacro);
    if (GetSettingInt(ctx, sid::rdmUseUserMacro) == 1 && (mf & kMergeFlagUserQuality) && (mf & kMergeFlagPrompt) &&
        ((macro >= 32 && macro <= 39) || macro == 160)) {
        int32_t remembered = Get(target, sid::dmPrintQuality);
        PushSettingsHistory(ctx);
        LoadQualityByIndex(ctx, macro - 32);
        int32_t res = GetSettingInt(ctx, sid::rdmDstResolutionW);
        PopSettingsHistory(ctx, 1);
        if (res != remembered) Put(target, sid::dmPrintQuality, res);
    }

    if (!(mf & kMergeFlagRestore)) {
        int32_t over = CheckResolutionOver(ctx, 0);
        if (over) Put(target, sid::dmPrintQuality, over);
    }
    SetBits(target, kDmPrintQuality);
}

void PublicFieldsToSettings(BYTE* target, const BYTE* source, PrinterContext* ctx) {
    if (!target || !source || !ctx) return;
    uint32_t G = Fields(source) & Fields(target);
    uint32_t mf = ctx->workArea ? ctx->workArea->mergeFlags : 0;

    // Duplex and its binding.
    if (G & kDmDuplex) {
        int32_t d = Get(target, sid::dmDuplex);
        if (d == 2 || d == 3) {
            bool landscape = Get(target, sid::dmOrientation) == 2;
            bool top = (d == 2 && landscape) || (d == 3 && !landscape);
            if (GetSettingInt(ctx, sid::rdmFuncSelectDuplex)) {
                int32_t b = GetSettingInt(ctx, sid::rdmDuplexType);
                if (top && !IsValueAllowedByIndex(kIndexedDuplexEdgeA, b))
                    b = IsValueAllowedByIndex(kIndexedDuplexGroup1, b)   ? 17
                        : IsValueAllowedByIndex(kIndexedDuplexGroup2, b) ? 20
                                                                         : 1;
                else if (!top && !IsValueAllowedByIndex(kIndexedDuplexEdgeB, b))
                    b = IsValueAllowedByIndex(kIndexedDuplexGroup3, b)   ? 19
                        : IsValueAllowedByIndex(kIndexedDuplexGroup4, b) ? 22
                                                                         : 3;
                Write(ctx, sid::rdmDuplexType, b);
            } else {
                Write(ctx, sid::rdmFuncSelectDuplex, 1);
                Write(ctx, sid::rdmDuplexType, top ? 1 : 3);
            }
        } else if (!GetSettingInt(ctx, sid::wdmCustomFunc0)) {
            Write(ctx, sid::rdmFuncSelectDuplex, 0);
        }
    }

    // Media.
    if (G & kDmMediaType) Write(ctx, sid::rdmMediaType, int16_t(Get(target, sid::dmMediaType)));

    // Collation the source asks for, on a printer that collates: the sort
    // setting follows it, so copies asked for uncollated are not sent sorted.
    if ((G & kDmCollate) && IsCollateSupported(ctx))
        Write(ctx, sid::rdmFuncSelectSort, Get(target, sid::dmCollate) == 1 ? 1 : 0);

    // Colour and its lock (never in this build: kSwitchPrivateColor is off).
    if (IsFeatureEnabled(kSwitchPrivateColor) && (G & kDmColor)) {
        if (IsColorLocked(ctx)) {
            if (Get(target, sid::dmColor) == 1 && GetSettingInt(ctx, sid::rdmColor) != 1) Put(target, sid::dmColor, 2);
        } else if (Get(source, sid::dmColor) == 1 && GetSettingInt(ctx, sid::rdmColor) != 1) {
            Write(ctx, sid::rdmColor, Get(target, sid::dmColor));
        }
    }

    // The current stamp and the modules.
    ReloadCurrentStamp(ctx);
    DispatchModuleEvent(ctx, kEventPublicFieldsMerged, nullptr);
    BroadcastPublicFieldsEvent(ctx);
    DispatchModuleAction(ctx, kActionPublicFieldsMerged);

    // A user size printed on the standard paper of that size.
    bool duplexOk = !GetSettingInt(ctx, sid::rdmFuncSelectDuplex) ||
                    (GetSettingInt(ctx, sid::rdmFuncSelectDuplex) == 1 && GetSettingInt(ctx, sid::rdmDuplexType) >= 1 &&
                     GetSettingInt(ctx, sid::rdmDuplexType) <= 3);
    if (IsFeatureEnabled(kSwitchFitUserSize) && (mf & kMergeFlagPaperFit) &&
        GetSettingInt(ctx, sid::rdmHidden2Func15) == 1 &&
        GetSettingInt(ctx, sid::rdmOutPaperSize) == int32_t(kSameAsJobPaper) &&
        !GetSettingInt(ctx, sid::rdmFuncSelectNup) && duplexOk) {
        uint32_t sf = Fields(source);
        int32_t width = 0, length = 0;
        bool have = false;
        if ((sf & kDmPaperLength) && (sf & kDmPaperWidth) && Get(source, sid::dmPaperLength) > 0 && Get(source, sid::dmPaperWidth) > 0 &&
            Get(source, sid::dmPaperSize) == 256) {
            width = Get(source, sid::dmPaperWidth);
            length = Get(source, sid::dmPaperLength);
            have = true;
        } else if ((sf & kDmPaperSize) && IsFreeSizePaperId(uint32_t(Get(source, sid::dmPaperSize)))) {
            int n = FreeSizeSlotOfPaperId(uint32_t(Get(source, sid::dmPaperSize)), ctx);
            LoadFreeSize(ctx, n);
            if (n >= 0 && n < kFreeSizeSlotCount) {
                width = int32_t(DotsToLength(1, uint32_t(ctx->workArea->freeSizeSlots[n].width), 1200));
                length = int32_t(DotsToLength(1, uint32_t(ctx->workArea->freeSizeSlots[n].length), 1200));
                have = true;
            }
        }
        uint32_t paper = have ? FindPaperBySize(ctx, width, length, 1) : 0;
        if (paper) {
            Write(ctx, sid::rdmOutPaperSize, int32_t(paper));
            Write(ctx, sid::rdmExtPrintArea, 2);
            Write(ctx, sid::rdmFuncSelectScale, 1);
            Write(ctx, sid::rdmScaleType, 1);
            Write(ctx, sid::rdmScaleH, 100);
            Write(ctx, sid::rdmScaleV, 100);
        }
    }

    // Resolutions follow the print quality.
    if (!(mf & kMergeFlagRestore)) SpreadPrintQuality(ctx);

    // Paper settings.
    bool sizeMerged = (G & kDmPaperLength) && (G & kDmPaperWidth) && Get(target, sid::dmPaperWidth) > 0 && Get(target, sid::dmPaperLength) > 0 &&
                      !((Fields(source) & kDmPaperSize) && (Fields(target) & kDmPaperSize));
    uint32_t tf = Fields(target);
    if (sizeMerged) {
        PaperDimsFromDevmode(target, ctx);
    } else if (G & kDmPaperSize) {
        ApplyPaperSize(uint32_t(uint16_t(Get(target, sid::dmPaperSize))), 8, ctx, target);
    } else if (G & kDmOrientation) {
        if ((tf & kDmPaperLength) && (tf & kDmPaperWidth) && Get(target, sid::dmPaperWidth) > 0 && Get(target, sid::dmPaperLength) > 0 &&
            !(tf & kDmPaperSize))
            PaperDimsFromDevmode(target, ctx);
        else if (tf & kDmPaperSize)
            ApplyPaperSize(uint32_t(uint16_t(Get(target, sid::dmPaperSize))), 8, ctx, target);
    }
    ApplyOutputPaperSize(uint32_t(GetSettingInt(ctx, sid::rdmOutPaperSize)), sid::rdmOutPaperSize, ctx, target);

    // Environment bytes, the rdmOther text, the handler pass.
    RefreshEnvironmentState(ctx);
    RestoreOtherText(ctx);
    Write(ctx, sid::wdmUIStart, 0);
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
    ApplyPaperSize(uint32_t(uint16_t(Get(dm, sid::dmPaperSize))), 8, ctx, dm);
    ApplyOutputPaperSize(uint32_t(GetSettingInt(ctx, sid::rdmOutPaperSize)), sid::rdmOutPaperSize, ctx, dm);
    RefreshEnvironmentState(ctx);
    if (kind == 1 || kind == 3 || kind == 4) RestoreOtherText(ctx);
    Write(ctx, sid::wdmUIStart, 0);
    DispatchModuleEvent(ctx, kEventPaperStateRefreshed, nullptr);
    Write(ctx, sid::rdmExtOutputEMFSpool, 1);
}

void DuplexToPublicField(BYTE* dm, PrinterContext* ctx) {
    if (!dm || !ctx) return;
    int32_t d = 1;
    if (GetSettingInt(ctx, sid::rdmFuncSelectDuplex)) {
        int32_t cur = Get(dm, sid::dmDuplex);
        if (GetSettingInt(ctx, sid::wdmCustomFunc0) && cur != 2 && cur != 3) return;
        bool landscape = Get(dm, sid::dmOrientation) == 2;
        int32_t b = GetSettingInt(ctx, sid::rdmDuplexType);
        if (b == 0) d = 1;
        else if (IsValueAllowedByIndex(kIndexedDuplexEdgeA, b)) d = landscape ? 2 : 3;
        else d = landscape ? 3 : 2;
    }
    Put(dm, sid::dmDuplex, d);
}

void MediaTypeToPublicField(BYTE* dm, PrinterContext* ctx) {
    if (!dm || !ctx) return;
    // A media the public field cannot name (the automatic choice among them)
    // leaves the field at its default without DM_MEDIATYPE, so a device mode
    // handed back does not turn that choice into the default media.
    const int32_t media = GetSettingInt(ctx, sid::rdmMediaType);
    if (IsValidMediaType(media, ctx)) {
        Put(dm, sid::dmMediaType, media);
        SetBits(dm, kDmMediaType);
    } else {
        Put(dm, sid::dmMediaType, PublicFieldDefault(ctx, sid::dmMediaType));
        ClearBits(dm, kDmMediaType);
    }
}

void SpreadPrintQuality(PrinterContext* ctx) {
    int32_t q = int32_t(int16_t(GetSettingInt(ctx, sid::dmPrintQuality)));
    WriteRaw(ctx, sid::dmYResolution, q);
    WriteRaw(ctx, sid::rdmDstResolutionW, q);
    WriteRaw(ctx, sid::rdmDstResolutionH, q);
}

void SpreadResolution(PrinterContext* ctx) {
    int32_t r = GetSettingInt(ctx, sid::rdmDstResolutionW);
    WriteRaw(ctx, sid::rdmDstResolutionH, r);
    WriteRaw(ctx, sid::dmPrintQuality, r);
    WriteRaw(ctx, sid::dmYResolution, r);
}

void SetPrintQuality(int32_t v, PrinterContext* ctx) { WriteRaw(ctx, sid::dmPrintQuality, v); }
void SetDstResolutionW(int32_t v, PrinterContext* ctx) { WriteRaw(ctx, sid::rdmDstResolutionW, v); }
// The printer collates when the sort types of the option-command table allow
// a sort, or when the model describes collation with a command that turns it
// on (the Boolean feature of rdmFuncSelectSort): the sorted copies chosen then
// reach the printer as that command instead of being dropped with dmCollate.
int IsCollateSupported(PrinterContext* ctx) {
    if (HasSortTypeValues(ctx)) return 1;
    const FeatureNode* feature = FindFeature(sid::rdmFuncSelectSort, ctx);
    if (!feature || TypeShape(feature->type) != kTypeBoolean || !feature->optionData) return 0;
    const auto* block = static_cast<const BooleanValueBlock*>(feature->optionData);
    return block->onCommand && block->onCommand[0] ? 1 : 0;
}

void ApplyCollatePolicy(BYTE* dm, PrinterContext* ctx, const BYTE* asked, CollateTake take) {
    if (!dm || !ctx) return;
    if (!IsCollateSupported(ctx)) {
        ClearBits(dm, kDmCollate);
        Put(dm, sid::dmCollate, 0);
        return;
    }
    int32_t value = GetSettingInt(ctx, sid::rdmFuncSelectSort) != 0 ? 1 : 0;
    if (asked && (Fields(asked) & kDmCollate))
        value = take == CollateTake::kAsIs ? Get(asked, sid::dmCollate) : Get(asked, sid::dmCollate) == 1 ? 1 : 0;
    Put(dm, sid::dmCollate, value);
    SetBits(dm, kDmCollate);
}

void RefreshEnvironmentState(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return;
    SetCtxPresentUIMode(ctx, GetSettingInt(ctx, sid::rdmUIModeChange) ? 1 : 0);
    SetCtxBidiSupport(ctx, IsBidiEnabledPrinter(ctx) ? 1 : 0);
    SetCtxServerClientMode(ctx, IsRemotePrinter(ctx) ? 1 : 0);
}

}  // namespace core

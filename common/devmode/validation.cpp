// Setting validation against the model description (see validation.h).
#include "common/devmode/validation.h"

#include <cstdio>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/public_fields.h"
#include "common/model/loaded.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "common/persist/user_lists.h"

namespace core {
namespace {

// The colour-matching settings, whose values 200-215 are always allowed.
bool IsColorMatchingSetting(uint16_t id) {
    return id == sid::rdmColorMatchingMode || id == sid::wdmColorMatchingText || id == sid::wdmColorMatchingLine ||
           id == sid::wdmColorMatchingImage;
}

// Module events the validation sends.
constexpr uint32_t kEventRevalidate = 11;

// Only these four shapes are checked option by option. Boolean and numeric shapes get their own
// checks, and any other shape passes.
bool IsCheckedListType(uint16_t shape) {
    return shape == kTypePickOne || shape == kTypePickMany || shape == kTypePickPage || shape == kTypePickSlot;
}

bool HasValueMap(const SettingDescriptor* d) { return d && d->mapInfo && d->mapInfo->valueMap; }

// optionData of a list feature heads a linked list of entries. A null feature gives null, so the
// loops over it run zero times.
const OptionEntry* FirstOption(const FeatureNode* f) {
    return f ? static_cast<const OptionEntry*>(f->optionData) : nullptr;
}

// The option list holds the option (compared on the low 16 bits).
bool IsValueInList(const FeatureNode* f, uint32_t option) {
    // Only the low 16 bits take part, so a value of 0x10005 matches option 5.
    for (const OptionEntry* e = FirstOption(f); e; e = e->next) {
        if (e->option == uint16_t(option)) return true;
    }
    return false;
}

// A paper of a paper list that the printer does not offer although the model
// lists it: a user custom slot that holds no size.
bool IsUnofferedSlotPaper(PrinterContext* ctx, uint16_t id, int32_t value) {
    // Only the two paper settings can be refused here; any other id gives false.
    return (id == sid::dmPaperSize || id == sid::rdmOutPaperSize) && !IsCustomSlotPaperOffered(ctx, uint32_t(value));
}

const NumericValueBlock* RangeOf(const FeatureNode* f) {
    // A non-numeric or missing feature gives null, and every range check then refuses the value.
    if (!f || TypeShape(f->type) != kTypeNumeric) return nullptr;
    return static_cast<const NumericValueBlock*>(f->optionData);
}

// The value-map step of the list checks: false when the map does not know the
// stored value; *option is the option value, *translated the map's answer (0
// without a map). An option of a pair that the feature does not list is
// replaced by its listed pair (ListedOptionValue).
bool MapStoredValue(PrinterContext* ctx, const SettingDescriptor* d, const FeatureNode* feature, int32_t value,
                    uint32_t* option, uint32_t* translated) {
    // Without a map the value is its own option and translated stays 0. JudgeSettingValue and
    // CheckSettingValueQuiet refuse such a value when the feature lists no options.
    if (!HasValueMap(d)) {
        *option = uint32_t(value);
        *translated = 0;
        return true;
    }
    const uint32_t o = StoredToOptionValue(ctx, d, uint32_t(value));
    // An unchanged result is ambiguous, since it may be an identity entry. IsMappedStoredValue
    // decides, and a value the map does not know is refused.
    if (o == uint32_t(value) && !IsMappedStoredValue(ctx, d, uint32_t(value))) return false;
    *option = ListedOptionValue(ctx, d, feature, uint32_t(value));
    *translated = *option;
    return true;
}

// The whole feature of a switch setting is offered: it exists and is neither
// hidden nor disabled as a whole.
bool IsSwitchOffered(PrinterContext* ctx, uint16_t switchId, const FeatureNode** out = nullptr) {
    // Option 0 stands for the feature as a whole in the hidden and disabled checks.
    const FeatureNode* f = GetFeature(switchId, ctx);
    if (out) *out = f;
    return f && !IsOptionHidden(f, 0, ctx) && !IsOptionDisabled(f, 0, ctx);
}

// A setting whose options depend on an on/off function switch. 0 means no switch, and
// JudgeSettingValue then applies its general hidden and disabled checks.
uint16_t ControlSwitchOf(uint16_t id) {
    switch (id) {
        case sid::rdmDuplexType: return sid::rdmFuncSelectDuplex;
        case sid::rdmPunchType: return sid::rdmFuncSelectPunch;
        case sid::rdmStapleType: return sid::rdmFuncSelectStaple;
        case sid::rdmFoldType: return sid::rdmFuncSelectFold;
        case sid::rdmCopyProtectTileMask: return sid::rdmCopyProtectFuncSelectMaskPattern;
        default: return 0;
    }
}

// The N-up follow-up of a check of rdmNUPType (stored value v, option w).
void NupFollowUp(PrinterContext* ctx, const FeatureNode* feature, uint32_t v, uint32_t w) {
    // Nothing happens unless the N-up switch is offered and on. g is the kind of the checked order
    // (0 when unknown), and m is the current kind.
    if (!IsSwitchOffered(ctx, sid::rdmFuncSelectNup)) return;
    if (uint32_t(GetSettingValue(ctx, sid::rdmFuncSelectNup)) == 0) return;
    const uint32_t m = uint32_t(GetSettingValue(ctx, sid::rdmNUPPOSTKind));
    const uint32_t g = uint32_t(ClassifyNupType(v, nullptr));
    const bool portrait = uint32_t(GetSettingValue(ctx, sid::dmOrientation)) == 1;
    // r is the first kind-1 order for the orientation: 1 in portrait, 3 otherwise.
    const uint32_t r = portrait ? 1 : 3;
    auto changeKind = [&] {
        if (g != 0) SetSettingValue(ctx, sid::rdmNUPPOSTKind, g);
        if (g == 1) SetSettingValue(ctx, sid::rdmNUPType, r);
    };
    auto hidden = [&] { return IsOptionHidden(feature, uint16_t(w), ctx) != 0; };
    // Example: kind 2 with order 1 gives g = 1, so the kind becomes 1 and the order is set to r.
    // With kind 1 and order 3 the kinds agree, and only a hidden option resets the order to r.
    switch (m) {
        case 1:
            if (g != 1) {
                if (g != 0) SetSettingValue(ctx, sid::rdmNUPPOSTKind, g);
            } else if (hidden()) {
                SetSettingValue(ctx, sid::rdmNUPType, r);
            }
            break;
        case 2:
        case 3:
        case 4:
        case 9:
            if (g != m) changeKind();
            break;
        case 10:
            if (g != m) changeKind();
            else if (hidden()) SetSettingValue(ctx, sid::rdmNUPType, portrait ? 161 : 163);
            break;
        case 11:
            if (g != m) changeKind();
            else if (hidden()) SetSettingValue(ctx, sid::rdmNUPType, portrait ? 129 : 130);
            break;
        default: break;
    }
}

// The prelude of the checks by id: 2 or 3, or 0 to go on (descriptor and
// feature given back).
int Prelude(uint16_t id, PrinterContext* ctx, SettingDescriptor** d, const FeatureNode** feature) {
    *d = ctx ? FindContextSetting(ctx, id) : nullptr;
    // Codes are returned in this order: not in the model when there is no descriptor or its symbol
    // is 0, then no feature when the feature is missing or carries the unknown attribute.
    if (!*d || (*d)->symbol == 0) return kValueNotInModel;
    *feature = GetFeature(id, ctx);
    if (!*feature || ((*feature)->type & kTypeUnknownAttr)) return kValueNoFeature;
    return 0;
}

// The preset rule: 1 when the value stands (0-127, a low byte 255, or the
// codes 118-134 of the old preset numbering), else option 0 is written.
void ApplyPresetRule(PrinterContext* ctx, int32_t value) {
    // Examples: 130 becomes 11 and stands, 118 becomes 255 and stands, 511 stands because its low
    // byte is 255, and 200 resets rdmPresetNo to option 0.
    int32_t v = value;
    if (v >= 119 && v <= 134) v -= 119;
    else if (v == 118) v = 255;
    if ((v >= 0 && v <= 127) || (v & 0xFF) == 255) return;
    SetSettingOptionValue(ctx, sid::rdmPresetNo, 0);
}

// Checks a setting's value against the model: a refused value of a mapped
// list stays (refused when the map lacks it), any other is repaired (the
// preset rule for rdmPresetNo, else the model default); *refused tells whether
// the value was refused.
int CheckOrReset(uint16_t id, int32_t value, PrinterContext* ctx, bool* refused) {
    *refused = false;
    // The quiet check decides first, so hidden options count as refused here. A repaired value
    // reports allowed, and *refused still tells the caller that a repair or refusal happened.
    SettingDescriptor* d;
    const FeatureNode* feature;
    if (int r = Prelude(id, ctx, &d, &feature)) return r;
    if (CheckSettingValueQuiet(d, id, value, ctx) == kValueAllowed) return kValueAllowed;
    *refused = true;
    // For a mapped feature with either of the two low type bits set, a refused value is never
    // repaired. It stays allowed only when the map knows it.
    if (HasValueMap(d) && (feature->type & 0x3)) {
        return IsMappedStoredValue(ctx, d, uint32_t(value)) ? kValueAllowed : kValueRefused;
    }
    if (id == sid::rdmPresetNo) ApplyPresetRule(ctx, value);
    else ResetToModelDefault(ctx, d);
    return kValueAllowed;
}

// Model check with a fixed fallback for a field the model does not describe.
int ModelOrFallback(uint16_t id, int32_t value, PrinterContext* ctx, bool fallback) {
    // Prelude codes fall back to the caller's answer. Every other model verdict except allowed
    // gives 0.
    int r = CheckSettingAgainstModel(id, value, ctx);
    if (r == kValueNotInModel || r == kValueNoFeature) return fallback ? 1 : 0;
    return r == kValueAllowed ? 1 : 0;
}

}  // namespace

// ---- checks against a feature ---------------------------------------------------------------

int ClassifyNupType(uint32_t code, int* out) {
    // *out receives 2 for code 3 and 1 for every other code. Example: 66 is kind 3, 162 is kind
    // 10, 32770 is kind 9, and 5 is 0.
    if (out) *out = code == 3 ? 2 : 1;
    switch (code) {
        case 1:
        case 2:
        case 3: return 1;
        case 33:
        case 34:
        case 37:
        case 38: return 2;
        case 65:
        case 66:
        case 69:
        case 70: return 3;
        case 97:
        case 98:
        case 101:
        case 102: return 4;
        case 129:
        case 130: return 11;
        default: break;
    }
    if (code >= 161 && code <= 164) return 10;
    if (code >= 32769 && code <= 32771) return 9;
    return 0;
}

namespace {

// The order a kind takes when the model offers none of its orders: the
// first of the kind, or the one the follow-up of the check writes itself
// (2 in 1, booklet and two-sided kinds, by orientation).
uint32_t FirstNupOrderOfKind(uint32_t kind, bool portrait) {
    // Unknown kinds give 0, which IsNupKindOffered reads as a kind that needs no order.
    switch (kind) {
        case 1: return portrait ? 1 : 3;
        case 2: return 33;
        case 3: return 65;
        case 4: return 97;
        case 9: return 32769;
        case 10: return portrait ? 161 : 163;
        case 11: return portrait ? 129 : 130;
        default: return 0;
    }
}

// The orders of kinds 1-4 are numbered alike from (kind - 1) * 32: 1 across
// left to right, 2 across right to left, 3 (2 in 1 only) down, 5 down left
// to right, 6 down right to left. The order of the same place in another
// of these kinds, or 0.
uint32_t NupOrderAtSamePlace(uint32_t order, uint32_t kind) {
    // Example: order 38 (kind 2) moved to kind 4 gives 38 - 32 + 96 = 102, which is of kind 4.
    // Order 3 (kind 1) moved to kind 2 gives 35, which is no order, so the result is 0.
    const int from = ClassifyNupType(order, nullptr);
    if (from < 1 || from > 4 || kind < 1 || kind > 4) return 0;
    const uint32_t moved = order - uint32_t(from - 1) * 32 + (kind - 1) * 32;
    return uint32_t(ClassifyNupType(moved, nullptr)) == kind ? moved : 0;
}

// The orders of the kind that the model offers now, in the model's order.
int OfferedNupOrders(PrinterContext* ctx, uint32_t kind, uint32_t* out, int capacity) {
    // At most capacity orders are collected. A list setting without a usable feature yields none.
    SettingDescriptor* d = FindContextSetting(ctx, sid::rdmNUPType);
    const FeatureNode* feature = d ? GetFeature(sid::rdmNUPType, ctx) : nullptr;
    if (!feature || !IsCheckedListType(TypeShape(feature->type))) return 0;
    int n = 0;
    for (const OptionEntry* e = FirstOption(feature); e && n < capacity; e = e->next) {
        // An option of the other orientation's block is no order of this one.
        const uint32_t order = HasValueMap(d) ? OptionToStoredValue(ctx, d, e->option) : e->option;
        // A stored value that does not map back to the same option belongs to the other
        // orientation's block and is skipped.
        if (HasValueMap(d) && StoredToOptionValue(ctx, d, order) != e->option) continue;
        if (uint32_t(ClassifyNupType(order, nullptr)) != kind) continue;
        if (IsOptionHidden(feature, e->option, ctx) || IsOptionDisabled(feature, e->option, ctx)) continue;
        out[n++] = order;
    }
    return n;
}

// The stored value of an option of a list setting: its value map's, or the
// option itself for a setting without one.
uint32_t StoredOfOption(PrinterContext* ctx, const SettingDescriptor* d, uint16_t option) {
    return HasValueMap(d) ? OptionToStoredValue(ctx, d, option) : option;
}

// The list feature of a setting with options, else null.
const FeatureNode* ListedFeature(PrinterContext* ctx, uint16_t id, SettingDescriptor** d) {
    *d = FindContextSetting(ctx, id);
    const FeatureNode* f = *d ? GetFeature(id, ctx) : nullptr;
    return f && IsCheckedListType(TypeShape(f->type)) && f->optionData ? f : nullptr;
}

}  // namespace

// A null context, or a model without a kind list, puts no limit on the kind. When such a list
// exists, the kind must be among its stored values.
bool IsNupKindOffered(PrinterContext* ctx, uint32_t kind) {
    if (!ctx) return true;
    SettingDescriptor* d = nullptr;
    if (const FeatureNode* kinds = ListedFeature(ctx, sid::rdmNUPPOSTKind, &d)) {
        bool listed = false;
        for (const OptionEntry* e = FirstOption(kinds); e && !listed; e = e->next)
            listed = StoredOfOption(ctx, d, e->option) == kind;
        if (!listed) return false;
    }
    // A kind printed without a page order needs none listed.
    if (FirstNupOrderOfKind(kind, true) == 0) return true;
    const FeatureNode* orders = ListedFeature(ctx, sid::rdmNUPType, &d);
    // Without an order list every kind counts as offered.
    if (!orders) return true;
    // An order's option of either orientation stores the order
    // (OptionToStoredValue looks in both blocks of the map).
    for (const OptionEntry* e = FirstOption(orders); e; e = e->next)
        if (uint32_t(ClassifyNupType(StoredOfOption(ctx, d, e->option), nullptr)) == kind) return true;
    return false;
}

// Returns nonzero only when a setting was written. A partial lock on the kind blocks any change,
// and a kind that already matches its order gives 0.
int MatchNupKindAndOrder(PrinterContext* ctx, NupLead lead) {
    if (!ctx || !ctx->devmode) return 0;
    if (IsNupKindLocked(ctx) && !IsNupKindAllLocked(ctx)) return 0;
    const uint32_t kind = uint32_t(GetSettingValue(ctx, sid::rdmNUPPOSTKind));
    const uint32_t order = uint32_t(GetSettingValue(ctx, sid::rdmNUPType));
    const uint32_t orderKind = uint32_t(ClassifyNupType(order, nullptr));
    if (orderKind == kind) return 0;
    // With the order leading, the kind follows the order's kind, unless the order is unknown.
    if (lead == NupLead::kOrder) return orderKind != 0 && SetSettingValue(ctx, sid::rdmNUPPOSTKind, orderKind);
    const bool portrait = uint32_t(GetSettingValue(ctx, sid::dmOrientation)) == 1;
    const uint32_t samePlace = NupOrderAtSamePlace(order, kind);
    // The first offered order is the default choice, and the order at the same place wins when it
    // is offered too. Example: kind 4, order 38, offered {97, 102} gives 102.
    uint32_t offered[32];
    const int n = OfferedNupOrders(ctx, kind, offered, 32);
    // When nothing is offered, the same-place order is used, else the first order of the kind for
    // the orientation.
    uint32_t moved = n > 0 ? offered[0] : samePlace != 0 ? samePlace : FirstNupOrderOfKind(kind, portrait);
    for (int i = 0; i < n; ++i)
        if (samePlace != 0 && offered[i] == samePlace) moved = samePlace;
    return moved != 0 && SetSettingValue(ctx, sid::rdmNUPType, moved);
}

int JudgeSettingValue(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx,
                      const FeatureNode* feature) {
    int result = kValueAllowed;
    const uint16_t shape = feature ? TypeShape(feature->type) : 0;
    if (feature && IsCheckedListType(shape)) {
        uint32_t option = 0, translated = 0;
        // List checks run in this order: map, option data, membership and slot paper, then the
        // per-setting rules.
        if (!MapStoredValue(ctx, d, feature, value, &option, &translated)) {
            result = kValueRefused;
        } else if (!feature->optionData) {
            result = translated == 0 ? kValueRefused : kValueAllowed;
        } else if (!IsValueInList(feature, option) || IsUnofferedSlotPaper(ctx, id, value)) {
            result = kValueRefused;
        } else {
            const uint16_t sw = ControlSwitchOf(id);
            if (id == sid::rdmNUPPOSTKind && !IsNupKindOffered(ctx, uint32_t(value))) {
                result = kValueRefused;
            } else if (id == sid::rdmNUPType) {
                // Checking an order also runs NupFollowUp, which may write rdmNUPPOSTKind and
                // rdmNUPType. The verdict for the order itself stays allowed.
                NupFollowUp(ctx, feature, uint32_t(value), option);
            } else if (sw != 0) {
                const FeatureNode* swf = nullptr;
                // A switched option counts as hidden only while its switch is offered and on.
                // Disabled options of switched settings are never reported.
                if (IsSwitchOffered(ctx, sw, &swf) && uint32_t(GetSettingValue(ctx, sw)) != 0 &&
                    IsOptionHidden(feature, uint16_t(option), ctx))
                    result = kValueHidden;
            } else if (IsColorMatchingSetting(id) && value >= 200 && value <= 215) {
                result = kValueAllowed;
            } else if (IsOptionHidden(feature, uint16_t(option), ctx)) {
                result = kValueHidden;
            } else if (IsOptionDisabled(feature, uint16_t(option), ctx)) {
                result = kValueDisabled;
            }
        }
    } else if (shape == kTypeBoolean) {
        result = (value == 0 || value == 1) ? kValueAllowed : kValueRefused;
    } else if (shape == kTypeNumeric) {
        const NumericValueBlock* range = RangeOf(feature);
        result = (range && range->minimum <= value && value <= range->maximum) ? kValueAllowed : kValueRefused;
    }
    return result;
}

int EvaluateSettingValue(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx,
                         const FeatureNode* feature) {
    // A hook installed in the context forms replaces the whole evaluation, including the two
    // exceptions below.
    if (GetContextForms().checkSettingValue) return GetContextForms().checkSettingValue(d, id, value, ctx, feature);
    // The library takes these two values whatever the model says.
    if ((id == sid::rdmUserPrintMacro && value == 160) || (id == sid::rdmColorMode && value == 255))
        return kValueAllowed;
    return JudgeSettingValue(d, id, value, ctx, feature);
}

int CheckSettingValue(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx) {
    return EvaluateSettingValue(d, id, value, ctx, GetFeature(id, ctx));
}

// Differs from JudgeSettingValue: no hook, no exceptions, no N-up follow-up, no switch or
// colour-matching rules, and a hidden option is refused while a disabled one passes.
int CheckSettingValueQuiet(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx) {
    const FeatureNode* feature = GetFeature(id, ctx);
    const uint16_t shape = feature ? TypeShape(feature->type) : 0;
    if (feature && IsCheckedListType(shape)) {
        uint32_t option = 0, translated = 0;
        if (!MapStoredValue(ctx, d, feature, value, &option, &translated)) return kValueRefused;
        if (!feature->optionData) return translated == 0 ? kValueRefused : kValueAllowed;
        if (!IsValueInList(feature, option) || IsOptionHidden(feature, uint16_t(option), ctx) ||
            IsUnofferedSlotPaper(ctx, id, value))
            return kValueRefused;
        if (id == sid::rdmNUPPOSTKind && !IsNupKindOffered(ctx, uint32_t(value))) return kValueRefused;
        return kValueAllowed;
    }
    if (shape == kTypeBoolean) return (value == 0 || value == 1) ? kValueAllowed : kValueRefused;
    if (shape == kTypeNumeric) {
        const NumericValueBlock* range = RangeOf(feature);
        return (range && range->minimum <= value && value <= range->maximum) ? kValueAllowed : kValueRefused;
    }
    return kValueAllowed;
}

// Only the numeric range is tested; every other shape, or a missing feature, is allowed.
int EvaluateSettingRange(SettingDescriptor*, uint16_t, int32_t value, PrinterContext*, const FeatureNode* feature) {
    if (!feature || TypeShape(feature->type) != kTypeNumeric) return kValueAllowed;
    const NumericValueBlock* range = RangeOf(feature);
    return (range && range->minimum <= value && value <= range->maximum) ? kValueAllowed : kValueRefused;
}

// ---- checks by id -------------------------------------------------------------------------------

int SettingModelState(uint16_t id, PrinterContext* ctx) {
    SettingDescriptor* d;
    const FeatureNode* feature;
    return Prelude(id, ctx, &d, &feature);
}

// A disabled option counts as allowed, while a hidden one is refused. Prelude codes pass through
// unchanged.
int IsSettingValueAllowed(uint16_t id, int32_t value, PrinterContext* ctx) {
    SettingDescriptor* d;
    const FeatureNode* feature;
    if (int r = Prelude(id, ctx, &d, &feature)) return r;
    int r = EvaluateSettingValue(d, id, value, ctx, feature);
    return (r == kValueAllowed || r == kValueDisabled) ? kValueAllowed : kValueRefused;
}

int IsSettingValueInRange(uint16_t id, int32_t value, PrinterContext* ctx) {
    SettingDescriptor* d;
    const FeatureNode* feature;
    if (int r = Prelude(id, ctx, &d, &feature)) return r;
    return EvaluateSettingRange(d, id, value, ctx, feature) == kValueAllowed ? kValueAllowed : kValueRefused;
}

int CheckSettingAgainstModel(uint16_t id, int32_t value, PrinterContext* ctx) {
    SettingDescriptor* d;
    const FeatureNode* feature;
    if (int r = Prelude(id, ctx, &d, &feature)) return r;
    return CheckSettingValueQuiet(d, id, value, ctx) == kValueAllowed ? kValueAllowed : kValueRefused;
}

// The feature's default is written through SettingWord, which goes through the option write rather
// than a raw store.
void ResetToModelDefault(PrinterContext* ctx, SettingDescriptor* d) {
    if (!ctx || !d) return;
    WriteSettingOptionValue(ctx, d, SettingWord(uint32_t(GetFeatureDefault(uint16_t(d->id), ctx))));
}

void ClampOrResetSetting(PrinterContext* ctx, SettingDescriptor* d, uint16_t id, int32_t value) {
    // Only the two scale settings clamp. Example: with range 25-400, a value of 10 becomes 25 and
    // 500 becomes 400. A refused value inside the range still gets the model default.
    if (id == sid::rdmScaleH || id == sid::rdmScaleV) {
        const NumericValueBlock* range = RangeOf(GetFeature(id, ctx));
        if (range) {
            if (value < range->minimum) {
                WriteSettingOptionValue(ctx, d, SettingWord(uint32_t(range->minimum)));
                return;
            }
            if (value > range->maximum) {
                WriteSettingOptionValue(ctx, d, SettingWord(uint32_t(range->maximum)));
                return;
            }
        }
    }
    ResetToModelDefault(ctx, d);
}

// Whatever was refused is repaired, and the result is allowed. Prelude codes return with no
// repair. A hidden value stays as it is only under kMergeKeepHidden.
int ValidateSettingValue(uint16_t id, int32_t value, PrinterContext* ctx) {
    SettingDescriptor* d;
    const FeatureNode* feature;
    if (int r = Prelude(id, ctx, &d, &feature)) return r;
    const int r = EvaluateSettingValue(d, id, value, ctx, feature);
    if (r == kValueAllowed || r == kValueDisabled) return kValueAllowed;
    if (id == sid::rdmPresetNo) {
        ApplyPresetRule(ctx, value);
        return kValueAllowed;
    }
    const uint32_t flags = ctx->workArea ? ctx->workArea->mergeFlags : 0;
    if (r == kValueHidden && (flags & kMergeKeepHidden)) return kValueAllowed;
    if (flags & kMergeClampScale) ClampOrResetSetting(ctx, d, id, value);
    else ResetToModelDefault(ctx, d);
    return kValueAllowed;
}

// ---- public device-mode fields ---------------------------------------------------------------------

int IsValidSourceValue(int32_t value) { return (value >= 1 && value <= 15) || IsValueAllowed(sid::dmDefaultSource, value); }

int IsValidDefaultSource(int32_t value, PrinterContext* ctx) {
    // The value is cut to 16 bits first, so 0x10007 is checked as 7.
    const int16_t v = int16_t(value);
    int r = CheckSettingAgainstModel(sid::dmDefaultSource, v, ctx);
    if (r == kValueNotInModel || r == kValueNoFeature) return IsValidSourceValue(v);
    return r == kValueAllowed;
}

int IsValidOrientation(int32_t value, PrinterContext* ctx) {
    const int16_t v = int16_t(value);
    bool refused = false;
    // CheckOrReset may reset the context's orientation to the model default as a side effect of
    // this check.
    int r = CheckOrReset(sid::dmOrientation, v, ctx, &refused);
    if (r == kValueNotInModel || r == kValueNoFeature) return v == 1 || v == 2;
    // A value the model refused is never reported as accepted, whether the
    // context's orientation was reset or (known mapped value) left alone.
    return refused ? 0 : 1;
}

int IsPaperSizeAllowed(int32_t paperId, PrinterContext* ctx) {
    // Without a model description no paper size is accepted.
    return ModelOrFallback(sid::dmPaperSize, int16_t(paperId), ctx, false);
}

int IsValidPrintQuality(int32_t value, PrinterContext* ctx) {
    const int16_t v = int16_t(value);
    return ModelOrFallback(sid::dmPrintQuality, v, ctx, IsValueAllowed(sid::dmPrintQuality, v));
}

int IsValidDuplex(int32_t value, PrinterContext* ctx) {
    const int16_t v = int16_t(value);
    return ModelOrFallback(sid::dmDuplex, v, ctx, v >= 1 && v <= 3);
}

int IsValidColor(int32_t value, PrinterContext* ctx) {
    const int16_t v = int16_t(value);
    return ModelOrFallback(sid::dmColor, v, ctx, v == 1 || v == 2);
}

int IsValidTrueTypeOption(int32_t value, PrinterContext* ctx) {
    const int16_t v = int16_t(value);
    return ModelOrFallback(sid::dmTTOption, v, ctx, v >= 1 && v <= 4);
}

int IsValidIcmMethod(int32_t value, PrinterContext* ctx) {
    // Unlike the 16-bit fields, the ICM, media and dither values are checked at full width.
    return ModelOrFallback(sid::dmICMMethod, value, ctx,
                           (value >= 1 && value <= 4) || IsValueAllowed(sid::dmICMMethod, value));
}

int IsValidIcmIntent(int32_t value, PrinterContext* ctx) {
    return ModelOrFallback(sid::dmICMIntent, value, ctx,
                           value == 1 || value == 2 || IsValueAllowed(sid::dmICMIntent, value));
}

int IsValidMediaType(int32_t value, PrinterContext* ctx) {
    return ModelOrFallback(sid::dmMediaType, value, ctx,
                           (value >= 1 && value <= 3) || IsValueAllowed(sid::dmMediaType, value));
}

int IsValidDitherType(int32_t value, PrinterContext* ctx) {
    return ModelOrFallback(sid::dmDitherType, value, ctx,
                           (value >= 1 && value <= 4) || value == 10 || IsValueAllowed(sid::dmDitherType, value));
}

// Returns the mapped option when it is listed or the feature has no list. Otherwise the paired
// option is returned if it is listed, and the first option if it is not.
uint32_t ListedOptionValue(PrinterContext* ctx, const SettingDescriptor* d, const FeatureNode* feature,
                           uint32_t stored) {
    const uint32_t option = StoredToOptionValue(ctx, d, stored);
    if (!feature || !IsListType(feature->type) || !feature->optionData || IsValueInList(feature, option))
        return option;
    const uint32_t paired = PairedOptionValue(ctx, d, stored);
    return paired != 0 && IsValueInList(feature, paired) ? paired : option;
}

uint32_t ReadListedOptionValue(PrinterContext* ctx, const SettingDescriptor* d, const FeatureNode* feature) {
    // 0 when the setting has no address in the context.
    if (!GetContextSettingAddress(ctx, d)) return 0;
    return ListedOptionValue(ctx, d, feature, uint32_t(ReadSettingValue(ctx, d)));
}

// ---- paper ids --------------------------------------------------------------------------------------

uint32_t PaperIdOfCustomSizeSlot(int slot) {
    // A negative slot gives paper 0.
    return slot < 0 ? 0 : PaperIdOfFreeSizeSlot(slot, GetFreeSizeSlotTableCount(nullptr), nullptr);
}

int IsCustomSizeSlotPaper(uint32_t paperId, PrinterContext*) {
    // Only the low 16 bits are compared, and paper 0 never counts as a slot paper.
    const uint16_t id = uint16_t(paperId);
    if (id == 0) return 0;
    for (int slot = 0; slot < kFreeSizeSlotCount; ++slot) {
        if (PaperIdOfCustomSizeSlot(slot) == id) return 1;
    }
    return 0;
}

int IsPaperIdInStaticRange(uint32_t paperId) {
    return (paperId >= 1 && paperId <= 118) || IsValueAllowed(sid::dmPaperSize, int32_t(paperId));
}

// Papers 384-393 are the user slots, while 448 and 256 are user sizes without a slot.
int IsUserPaperId(uint32_t paperId) { return (paperId >= 384 && paperId <= 393) || paperId == 448 || paperId == 256; }

// Example: 384 gives slot 0, 393 gives slot 9, and 256 gives -1.
static int UserSlotOf(uint32_t paperId) { return (paperId >= 384 && paperId <= 393) ? int(paperId - 384) : -1; }

int GetOriginalPaperSlot(PrinterContext* ctx) { return UserSlotOf(uint32_t(GetSettingValue(ctx, sid::dmPaperSize))); }

int GetOutputPaperSlot(PrinterContext* ctx) { return UserSlotOf(uint32_t(GetSettingValue(ctx, sid::rdmOutPaperSize))); }

// ---- current selections -------------------------------------------------------------------------------

int GetCurrentStampIndex(PrinterContext* ctx) {
    // -1 while the watermark function is off.
    if (uint32_t(GetSettingValue(ctx, sid::rdmFuncSelectWaterMark)) == 0) return -1;
    return int(uint32_t(GetSettingValue(ctx, sid::rdmWmID)));
}

int GetUserMacroIndex(PrinterContext* ctx) {
    if (uint32_t(GetSettingValue(ctx, sid::rdmUseUserMacro)) != 1) return -1;
    // Example: option value 137 gives index 2. The result is -1 unless user macros are in use.
    return int(uint32_t(GetSettingOptionValue(ctx, sid::rdmUserPrintMacro))) - 135;
}

// ---- rule follow-ups -----------------------------------------------------------------------------------

int ApplyAllSettingTransacts(PrinterContext* ctx) {
    // Runs in table order and skips id 0. The count returned is the table's, not the number of
    // features that had transacts.
    if (!ctx || !ctx->settingTable) return 0;
    const SettingTable* table = ctx->settingTable;
    for (int i = 0; i < table->count; ++i) {
        const uint16_t id = uint16_t(table->items[i].id);
        if (id == 0) continue;
        const FeatureNode* f = GetFeature(id, ctx);
        if (f) ApplyFeatureTransacts(f, ctx);
    }
    return table->count;
}

int ApplySettingTransact(PrinterContext* ctx, uint16_t id) {
    if (!ctx || id == 0) return 0;
    const FeatureNode* f = GetFeature(id, ctx);
    // Returns 0 unless the feature's rule row has a first transact with a target.
    if (!f || !f->ruleRow || !f->ruleRow->firstTransact.target) return 0;
    ApplyFeatureTransacts(f, ctx);
    return 1;
}

int BroadcastRevalidateEvent(PrinterContext* ctx) { return DispatchModuleEvent(ctx, kEventRevalidate, nullptr); }
int BroadcastPublicFieldsEvent(PrinterContext* ctx) {
    return DispatchModuleEvent(ctx, kEventSettingsFollowUp, nullptr);
}

int RestoreUserQualityFile(PrinterContext* ctx, int acceptMacro160, SettingsFileReader reader, int loadName) {
    if (!ctx || !reader) return 0;
    if (uint32_t(GetSettingValue(ctx, sid::rdmUseUserMacro)) != 1) return 0;
    const uint32_t macro = uint32_t(GetSettingValue(ctx, sid::rdmUserPrintMacro));
    // Only macros 32-39 qualify, plus 160 when acceptMacro160 is set. Macro 34 reads key
    // QualityList2, and 160 reads QualityList128.
    if ((macro < 32 || macro > 39) && !(acceptMacro160 && macro == 160)) return 0;
    // 520 bytes hold the 260 characters that IniReadString is given.
    WCHAR* path = static_cast<WCHAR*>(AllocZeroed(520));
    if (!path) return 0;
    char key8[24];
    std::snprintf(key8, sizeof key8, "QualityList%u", unsigned(macro - 32));
    WCHAR key[24] = {};
    // The key is ASCII, so widening each byte gives the wide key; the zeroed array keeps it
    // terminated.
    for (int i = 0; key8[i] && i < 23; ++i) key[i] = WCHAR(key8[i]);
    const WCHAR* ini = GetDataIniPath(ctx);
    const WCHAR* section = GetPrinterName(ctx);
    int named = 0;
    // An entry counts only when the data file and the printer name exist and the value is not
    // empty.
    if (ini && section) named = IniReadString(section, key, TEXT(""), path, 260, ini) > 0 ? 1 : 0;
    if (named) {
        // The entry's work values only; its name too while a merge asks for it.
        reader(ctx->printer, path, kSettingsQuality | kSettingsWorkBlock, ctx);
        if (loadName && ctx->workArea && (ctx->workArea->mergeFlags & 0x80000)) LoadQualityName(ctx, key);
    }
    FreeMemory(path);
    // The result says whether an entry was found, whatever the reader did with it.
    return named;
}

}  // namespace core

// Setting values at the controls, their display texts and the small value
// tests.
#include "ui64/engine/control_values.h"

#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/devmode/devmode_buffer.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/settings/pjl_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace ui {

namespace sid = core::sid;

namespace {

// Texts of the stamp kinds (rdmWmKind 1-3).
constexpr const WCHAR* kStampKindTexts[] = {TEXT("文字ｽﾀﾝﾌﾟ"), TEXT("ｲﾒｰｼﾞｽﾀﾝﾌﾟ"), TEXT("合成")};
// The name edits of the stamp dialogs, by stamp kind: their text is the
// display text of rdmWmID.
constexpr uint16_t kStampNameControls[] = {cid::kStampCharEditName, cid::kStampImageEditName, cid::kOverlayEditName};
constexpr uint32_t kNoValueString = 96;
constexpr uint32_t kOnString = 370;
constexpr uint32_t kOffString = 371;
constexpr int32_t kUserDefinedPaper = 256;

ControlDescriptor* ControlOfId(PrinterContext* ctx, uint16_t controlId) {
    return ctx ? core::FindControl(ctx->pageTable, nullptr, int16_t(controlId)) : nullptr;
}

}  // namespace

BYTE* ReadSettingTextCut(PrinterContext* ctx, const SettingDescriptor* d, WCHAR* buffer, size_t capacity) {
    buffer[0] = 0;
    if (!d) return nullptr;
    // GetSettingText writes up to the setting's size in characters, or the
    // six characters of "wrong" for a setting that is no text.
    const size_t room = size_t(core::SettingSizeOf(d->typeWord)) + 8;
    auto* whole = static_cast<WCHAR*>(core::AllocZeroed(room * sizeof(WCHAR)));
    if (!whole) return nullptr;
    BYTE* at = core::GetSettingText(ctx, d, whole);
    if (at) lstrcpynW(buffer, whole, int(capacity < 0x7FFFFFFF ? capacity : 0x7FFFFFFF));
    core::FreeMemory(whole);
    return at;
}

namespace {

// Appends text within the room left in a buffer of size characters.
void AppendCut(WCHAR* buffer, int size, const WCHAR* text) {
    const size_t used = core::WideLength(buffer);
    if (used + 1 < size_t(size)) lstrcpynW(buffer + used, text, int(size_t(size) - used));
}

void CopyCut(WCHAR* buffer, int size, const WCHAR* text) { lstrcpynW(buffer, text, size); }

void FormatNumber(WCHAR* buffer, int size, int32_t value) {
    WCHAR text[16];
    wsprintfW(text, TEXT("%d"), value);
    CopyCut(buffer, size, text);
}

// A Numeric feature's value: a length in the display unit with one (0.1 mm)
// or two (0.01 inch) decimals, signed only for the settings marked so (the
// magnitude otherwise, as the numeric edits show it); any other number as it
// is. Then the decimal comma of the language and the feature's unit text.
void FormatNumericValue(PrinterContext* ctx, const core::FeatureNode* feature, const SettingDescriptor* d,
                        uint32_t value, WCHAR* buffer, int size) {
    const uint64_t flags = d ? d->notifyBits : 0;
    WCHAR text[40];
    if (flags & kSettingLengthInUserUnit) {
        const int32_t length = core::GetLengthInUserUnit(ctx, 0, int32_t(value));
        const bool metric = core::IsMetricUnit(ctx) != 0;
        const uint32_t scale = metric ? 10 : 100;
        const bool minus = length < 0 && (flags & kSettingSignedLength);
        const uint32_t magnitude = length < 0 ? 0u - uint32_t(length) : uint32_t(length);
        WCHAR* at = text;
        if (minus) *at++ = TEXT('-');
        wsprintfW(at, metric ? TEXT("%ld.%01d") : TEXT("%ld.%02d"), LONG(magnitude / scale), int(magnitude % scale));
    } else {
        wsprintfW(text, TEXT("%d"), int32_t(value));
    }
    if (core::IsDecimalCommaLanguage(ctx)) core::FixDecimalSeparator(text);
    CopyCut(buffer, size, text);
    const auto* block = static_cast<const core::NumericValueBlock*>(feature->optionData);
    const uint16_t unitId = block ? uint16_t(block->lead) : 0;
    if (!unitId) return;
    WCHAR unit[64] = {};
    core::LoadResourceString(ctx, unitId, unit, 64, 1);
    AppendCut(buffer, size, unit);
}

// Settings shown without a model feature: the stamp kind and the stamp's
// name, a text setting's text (nothing for a secret); a setting whose stored
// values stand for options shows the option's name (its value is the name's
// string id), and a switch "On" or "Off", as the sheet's lists and check
// boxes show them; else the number.
void FormatModelessValue(PrinterContext* ctx, const SettingDescriptor* d, uint32_t value, WCHAR* buffer, int size) {
    const auto id = d ? uint16_t(d->id) : uint16_t(0);
    const unsigned type = d ? core::SettingTypeOf(d->typeWord) : 0;
    const bool mapped = d && d->mapInfo && d->mapInfo->valueMap;
    if (type == core::kTypeText8Secret) return;
    if (core::IsTextType(type)) {
        ReadSettingTextCut(ctx, d, buffer, size_t(size));
    } else if (id == sid::rdmWmKind) {
        if (value >= 1 && value <= 3) CopyCut(buffer, size, kStampKindTexts[value - 1]);
        else core::LoadResourceString(ctx, kNoValueString, buffer, size, 0);
    } else if (id == sid::rdmWmID) {
        const auto kind = uint32_t(core::GetSettingOptionValue(ctx, sid::rdmWmKind));
        // The user's stamp name is put in as it stands.
        if (kind >= 1 && kind <= 3) GetControlText(ctx, kStampNameControls[kind - 1], buffer, size_t(size));
        else core::LoadResourceString(ctx, kNoValueString, buffer, size, 0);
    } else if (mapped && value > 0 && value < 0xFFFF) {
        // An option name may carry a name the user typed: shown as it stands.
        core::LoadResourceString(ctx, value, buffer, size, 1);
        if (!buffer[0]) FormatNumber(buffer, size, int32_t(value));
    } else if (type >= core::kTypeFirstBit && type <= core::kTypeLastBit) {
        core::LoadResourceString(ctx, value ? kOnString : kOffString, buffer, size, 0);
    } else {
        FormatNumber(buffer, size, int32_t(value));
    }
}

}  // namespace

uint32_t GetControlValue(PrinterContext* ctx, const ControlDescriptor* control) {
    if (!ctx || !control || !control->setting) return 0;
    return uint32_t(core::ReadSettingOptionValue(ctx, control->setting));
}

int SetControlValue(PrinterContext* ctx, ControlDescriptor* control, uint32_t value) {
    if (!ctx || !control || !control->setting) return 0;
    return core::WriteSettingOptionValue(ctx, control->setting, value);
}

uint32_t GetSettingOptionValueBySymbol(PrinterContext* ctx, uint16_t symbol, SettingDescriptor** out) {
    SettingDescriptor* d = ctx ? core::FindSettingBySymbolId(ctx->settingTable, symbol) : nullptr;
    if (out) *out = d;
    return d ? uint32_t(core::ReadSettingOptionValue(ctx, d)) : 0;
}

BYTE* GetControlText(PrinterContext* ctx, uint16_t controlId, WCHAR* buffer, size_t capacity) {
    if (!buffer) return nullptr;
    ControlDescriptor* control = ControlOfId(ctx, controlId);
    if (!control || !control->setting) {
        buffer[0] = 0;
        return nullptr;
    }
    if (capacity == 0) {
        buffer[0] = 0;
        return core::GetSettingText(ctx, control->setting, buffer);
    }
    return ReadSettingTextCut(ctx, control->setting, buffer, capacity);
}

void SetControlText(PrinterContext* ctx, uint16_t controlId, const WCHAR* text) {
    ControlDescriptor* control = ControlOfId(ctx, controlId);
    if (control && control->setting && text) core::SetSettingText(ctx, control->setting, text);
}

void FormatSettingValueText(PrinterContext* ctx, uint16_t symbol, WCHAR* buffer, int size) {
    if (!buffer || size <= 0) return;
    buffer[0] = 0;
    if (!ctx) return;
    const core::FeatureNode* feature = core::GetFeatureBySymbol(int16_t(symbol), ctx);
    SettingDescriptor* d = nullptr;
    const uint32_t value = GetSettingOptionValueBySymbol(ctx, symbol, &d);
    // A model that names the setting's feature by another symbol of the same
    // setting (the control the sheet shows it with): the value as that
    // feature describes it, as the sheet shows it.
    if (!feature && d) feature = core::GetFeature(uint16_t(d->id), ctx);
    switch (feature ? (feature->type & 0xFFu) : 0u) {
    case core::kTypePickOne:
    case core::kTypePickMany: {
        // A decorated option text may carry a name the user typed: it is
        // shown as it stands, never used as a format.
        const uint32_t stringId = RemapDisplayValue(value);
        core::LoadResourceString(ctx, stringId, buffer, size, 1);
        if (buffer[0]) return;
        WCHAR text[40];
        wsprintfW(text, TEXT("%d is not string-ID"), int32_t(stringId));
        CopyCut(buffer, size, text);
        return;
    }
    case core::kTypeBoolean: core::LoadResourceString(ctx, value ? kOnString : kOffString, buffer, size, 0); return;
    case core::kTypeNumeric: FormatNumericValue(ctx, feature, d, value, buffer, size); return;
    case core::kTypeString: ReadSettingTextCut(ctx, d, buffer, size_t(size)); return;
    default:
        if (d) FormatModelessValue(ctx, d, value, buffer, size);
        else FormatNumber(buffer, size, int32_t(value));
        return;
    }
}

uint32_t GetUserInfoPresence(PrinterContext* ctx, uint32_t mask) {
    if (!ctx || core::GetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode) == 0) return 0;
    // Whether a text setting holds text, read into a buffer of chars characters.
    auto present = [ctx](uint16_t id, size_t chars) {
        auto* text = static_cast<WCHAR*>(core::AllocZeroed(chars * sizeof(WCHAR)));
        if (!text) return false;
        ReadSettingTextCut(ctx, core::FindContextSetting(ctx, id), text, chars);
        const bool any = text[0] != 0;
        core::FreeMemory(text);
        return any;
    };
    uint32_t bits = 0;
    if ((mask & 1) && present(sid::wdmAuthenticationUserName, 129)) bits |= 1;
    if ((mask & 2) && present(sid::wdmAuthenticationPassword, 193)) bits |= 2;
    if ((mask & 4) && core::GetSettingValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode) != 0 &&
        present(sid::wdmAuthenticationNetworkKey, 33))
        bits |= 4;
    return bits;
}

int IsMetricUserPaper(PrinterContext* ctx) {
    if (!ctx || !core::IsMetricUnit(ctx)) return 0;
    return int32_t(uint32_t(core::GetSettingValue(ctx, sid::dmPaperSize))) == kUserDefinedPaper ? 1 : 0;
}

}  // namespace ui

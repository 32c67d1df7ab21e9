// The option-command interface's queries: the options an installed printer
// allows, printer-level value texts, the values a job-command variable may
// take, the stored stamps as "@PJL SET" lines, and two session-less answers
// (the data initialisation file and the driver-default device mode).
#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/devmode/validation.h"
#include "common/persist/user_lists.h"
#include "common/rules/named_conditions.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/option_commands.h"

namespace vimbar {

using namespace core::sid;

// Yields 1 only when the entry has no never-offered flag, is not an alternative without
// conditions, and its condition list holds for the context. A null entry yields 0.
int IsPjlValueOffered(PrinterContext* ctx, const PjlValueEntry* e) {
    if (!e) return 0;
    if (e->flags & core::kPjlEntryNeverOffered) return 0;
    if ((e->flags & core::kPjlEntryAlternative) && e->condition.count == 0) return 0;
    return core::IsConditionListTrue(ctx, e->condition);
}

// Answers 1 unless the model refuses the value. Missing inputs, an Off entry and a setting id of 0
// or beyond kLastWrittenSetting all pass as 1 without asking the model.
int IsPjlValueInModel(PrinterContext* ctx, const PjlVariable* v, const PjlValueEntry* e) {
    if (!v || !e || (e->flags & core::kPjlEntryOff)) return 1;
    if (v->settingId == 0 || v->settingId > kLastWrittenSetting) return 1;
    return core::CheckSettingAgainstModel(v->settingId, e->value, ctx) != core::kValueRefused ? 1 : 0;
}

namespace {

// The size protocol of every query.
int32_t HandOut(const char* text, int32_t length, int32_t size, char* buffer, int32_t* needed) {
    // needed always gets the full length, so a caller can pass a null buffer, get 1 back, read the
    // size from needed and call again. A zero length returns 0 and writes nothing.
    if (needed) *needed = length;
    if (length == 0) return 0;
    if (!buffer || size < length) return 1;
    std::memcpy(buffer, text, size_t(length));
    return 0;
}

// A list result: the texts, each NUL-ended, then one more NUL.
int32_t HandOutList(TextBuffer& list, int32_t size, char* buffer, int32_t* needed) {
    // A buffer whose growth failed earlier yields -1, and an empty list yields 0 with needed set
    // to 0. Otherwise the closing NUL is counted: "SEF" and "LEF" give "SEF\0LEF\0" plus one NUL,
    // 9 bytes.
    if (list.failed) return -1;
    if (list.length == 0) return HandOut(nullptr, 0, size, buffer, needed);
    if (!list.AppendByte('\0')) return -1;
    if (list.length > size_t(INT32_MAX)) return -1;
    return HandOut(list.data, int32_t(list.length), size, buffer, needed);
}

// The NUL goes in through AppendByte so it counts in the length, unlike the terminator Append
// keeps past the end.
void AddText(TextBuffer& list, const char* text) {
    list.Append(text);
    list.AppendByte('\0');
}

// A copy of the settings buffer, put back on destruction.
class SettingsKeeper {
public:
    // Without a context, a device mode or memory nothing is copied and ok() is false, so callers
    // must stop before changing any setting.
    explicit SettingsKeeper(PrinterContext* ctx) : ctx_(ctx) {
        if (ctx && ctx->devmode) {
            copy_ = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
            if (copy_) std::memcpy(copy_, ctx->devmode, core::kDevmodeWorkSize);
        }
    }
    ~SettingsKeeper() {
        // Copies the whole working block back, undoing every setting change made while the keeper
        // lived, including those made by rule revalidation.
        if (copy_) std::memcpy(ctx_->devmode, copy_, core::kDevmodeWorkSize);
        core::FreeMemory(copy_);
    }
    bool ok() const { return copy_ != nullptr; }
    SettingsKeeper(const SettingsKeeper&) = delete;
    SettingsKeeper& operator=(const SettingsKeeper&) = delete;

private:
    PrinterContext* ctx_;
    BYTE* copy_ = nullptr;
};

// The direction the forced-feed rule would pick now.
const char* ForceFeedDirection(PrinterContext* ctx) {
    const int d = core::GetForcedFeedDirection(ctx);
    // Direction 1 maps to "SEF", 2 to "LEF", and any other value to "ALL".
    return d == 1 ? "SEF" : d == 2 ? "LEF" : "ALL";
}

// 1 when setting the entry leaves every other line of the base as it is.
bool TryPjlValue(ExcSession* s, const PjlVariable* v, const PjlValueEntry* e) {
    // The entry is tried on the live settings and the tracking arrays. Both are put back before
    // returning: the arrays from the copies below, and the settings by the keeper when it leaves
    // scope.
    PrinterContext* ctx = s->context;
    if (!s->base || !ctx || !IsPjlValueOffered(ctx, e) || !IsPjlValueInModel(ctx, v, e)) return false;
    SettingsKeeper settings(ctx);
    if (!settings.ok()) return false;
    std::vector<uint8_t> tracked(s->tracked, s->tracked + s->count);
    std::vector<int32_t> values(s->values, s->values + s->count);

    // Settings beyond kLastWrittenSetting are only marked as tracked, not written, and
    // MarkTrackedValue ignores ids beyond the session's count.
    auto put = [&](uint16_t id, int32_t value) {
        if (id >= 1 && id <= kLastWrittenSetting) core::SetSettingValue(ctx, id, uint32_t(value));
        MarkTrackedValue(s, id, value);
    };
    // The variable's own setting goes first (skipped for an Off entry), then the variable's pairs,
    // then the entry's pairs. So an entry pair wins over a variable pair for the same setting.
    if (!(e->flags & core::kPjlEntryOff)) put(v->settingId, e->value);
    for (int i = 0; i < v->pairs.count; ++i) put(v->pairs.items[i].setting, v->pairs.items[i].value);
    for (int i = 0; i < e->pairs.count; ++i) put(e->pairs.items[i].setting, e->pairs.items[i].value);

    // Rules run after all writes, so dependent settings settle before the command list is rebuilt
    // and compared with the session's base.
    RevalidateUnderLocks(ctx);
    RefreshTrackedValues(s);
    TextBuffer current;
    BuildCurrentCommandList(s, current);
    TextBuffer diff;
    DiffCommandLists(s->base, current.c_str(), v->name, e->text, diff);
    // The value is accepted only when both buffers were built without failure and the diff against
    // the base is empty.
    const bool acceptable = !current.failed && !diff.failed && diff.length == 0;

    std::memcpy(s->tracked, tracked.data(), tracked.size());
    std::memcpy(s->values, values.data(), values.size() * sizeof(int32_t));
    return acceptable;
}

// The stored value the rules make of a setting value.
uint32_t ResolveValueThroughRules(PrinterContext* ctx, uint16_t id, uint32_t value) {
    // The value is set, the rules revalidate, and the stored result is read back; the keeper then
    // undoes it all. If no copy could be made, the input comes back unchanged.
    SettingsKeeper settings(ctx);
    if (!settings.ok()) return value;
    core::SetSettingOptionValue(ctx, id, value);
    RevalidateUnderLocks(ctx);
    return uint32_t(core::GetSettingValue(ctx, id));
}

void ListNumericCommandValues(ExcSession* s, const PjlVariable* v, bool changeableOnly, TextBuffer& list) {
    PrinterContext* ctx = s->context;
    const core::FeatureNode* f = FindModelFeature(ctx, v->settingId, v->variant);
    if (!f || core::TypeShape(f->type) != core::kTypeNumeric || !f->optionData) return;
    auto* nb = static_cast<const core::NumericValueBlock*>(f->optionData);
    // The list holds the model's minimum, its maximum and the block's sixth number. Each is listed
    // as text when it formats to a non-empty result.
    uint32_t numbers[3] = {uint32_t(nb->minimum), uint32_t(nb->maximum), uint32_t(int32_t(nb->sixth))};
    // In changeable mode the minimum and maximum are replaced by the values the rules make of
    // them; the third number stays as the model gives it.
    if (changeableOnly && !GetChangeableRange(s, v, &numbers[0], &numbers[1])) return;
    for (uint32_t n : numbers) {
        char text[32];
        if (FormatModelValue(ctx, f, n, core::kPjlTypeNumber, int(sizeof text), text) > 0) AddText(list, text);
    }
}

}  // namespace

bool GetChangeableRange(ExcSession* s, const PjlVariable* v, uint32_t* lo, uint32_t* hi) {
    PrinterContext* ctx = s->context;
    // Only number-typed variables qualify. A false numeric condition or a feature that is not
    // numeric makes the range unavailable and leaves lo and hi untouched.
    if (!ctx || !v || v->valueType != core::kPjlTypeNumber) return false;
    if (v->numeric && !core::IsConditionListTrue(ctx, v->numeric->condition)) return false;
    const core::FeatureNode* f = FindModelFeature(ctx, v->settingId, v->variant);
    if (!f || core::TypeShape(f->type) != core::kTypeNumeric || !f->optionData) return false;
    auto* nb = static_cast<const core::NumericValueBlock*>(f->optionData);
    *lo = ResolveValueThroughRules(ctx, v->settingId, uint32_t(nb->minimum));
    *hi = ResolveValueThroughRules(ctx, v->settingId, uint32_t(nb->maximum));
    // lo and hi are what the rules store for the model's bounds, so they can differ from the
    // bounds themselves.
    return true;
}

namespace {

void ListCommandValues(ExcSession* s, const PjlVariable* v, bool changeableOnly, TextBuffer& list) {
    for (int i = 0; i < v->values->count; ++i) {
        const PjlValueEntry& e = v->values->entries[i];
        bool listed;
        if (!changeableOnly) {
            // The full list drops alternative entries. For option-kind variables it also drops
            // entries whose support condition fails.
            listed = !(e.flags & core::kPjlEntryAlternative) &&
                     (!(v->kinds & core::kPjlKindOption) || core::IsSupportConditionTrue(s->context, e.condition));
        } else {
            // The changeable list keeps alternatives only when they carry a condition, and each
            // candidate must pass TryPjlValue. That costs one revalidation and one list build per
            // entry.
            listed = (!(e.flags & core::kPjlEntryAlternative) || e.condition.count > 0) && TryPjlValue(s, v, &e);
        }
        if (listed) AddText(list, e.text);
    }
}

// ---- stamps ----------------------------------------------------------------------------------

struct WatermarkVariableRow {
    uint32_t kind;  // 0 text stamps, 1 image stamps, 0x10 both
    // Rows passed over after this one when the page setting is 0; only the page row uses it.
    int skip;
    uint64_t valueType;  // 0: the fixed pair WMKORDER = PAPER
    uint16_t setting;
};
// A valueType of 0 marks the row that writes the fixed pair instead of reading a setting.
constexpr uint64_t kFixedPair = 0;
constexpr WatermarkVariableRow kWatermarkRows[] = {
    {0, 0, core::kPjlTypeString, wdmWmChar},      {1, 0, core::kPjlTypeString, wdmWmImage},
    {0x10, 2, core::kPjlTypeBoolean, wdmWmPage},  {0x10, 0, core::kPjlTypeNumber, wdmWmStartPage},
    {0x10, 0, core::kPjlTypeNumber, wdmWmEndPage}, {0x10, 0, kFixedPair, 0},
    {0x10, 0, core::kPjlTypeList, wdmWmPosi},     {0x10, 0, core::kPjlTypeBoolean, wdmWmOpaque},
    {0, 0, core::kPjlTypeNumber, wdmWmDensity},   {1, 0, core::kPjlTypeNumber, wdmWmFontScale},
    {0, 0, core::kPjlTypeList, wdmWmEffect},      {0, 0, core::kPjlTypeNumber, wdmWmAngle},
    {0, 0, core::kPjlTypeString, wdmWmFontName},  {0, 0, core::kPjlTypeNumber, wdmWmFontPoint},
    {0, 0, core::kPjlTypeList, wdmWmFontStyle},   {0, 0, core::kPjlTypeNumber, wdmWmColorR},
    {0, 0, core::kPjlTypeNumber, wdmWmColorG},    {0, 0, core::kPjlTypeNumber, wdmWmColorB},
};
// The skip of 2 on the page row counts rows, so the start and end page rows must follow it
// directly.
static_assert(sizeof(kWatermarkRows) / sizeof(kWatermarkRows[0]) == 18);

void AppendWatermarkLines(PrinterContext* ctx, uint32_t kind, TextBuffer& out) {
    const size_t start = out.length;
    const int rows = int(sizeof(kWatermarkRows) / sizeof(kWatermarkRows[0]));
    for (int r = 0; r < rows; ++r) {
        const WatermarkVariableRow& row = kWatermarkRows[r];
        // Rows with 0x10 in the high nibble apply to both kinds; any other row's kind must equal
        // the requested one.
        if (row.kind != kind && !(row.kind & 0xF0)) continue;
        if (row.valueType == kFixedPair) {
            AppendPjlSetLine(out, "WMKORDER", "PAPER");
        } else if (const core::FeatureNode* f = FindModelFeature(ctx, row.setting, 0)) {
            // mark lets a failed format remove the prefix already written.
            const size_t mark = out.length;
            const char* before = f->commandPair ? f->commandPair->first : nullptr;
            const char* after = f->commandPair ? f->commandPair->second : nullptr;
            size_t n = before ? std::strlen(before) : 0;
            // The quote ending the prefix and the one starting the suffix are dropped, because
            // string values come back from FormatModelValue already in quotes.
            if (n && before[n - 1] == '"') --n;
            out.Append(before, n);
            char text[1100];
            const uint32_t value = uint32_t(core::GetSettingOptionValue(ctx, row.setting));
            const int used = FormatModelValue(ctx, f, value, row.valueType, int(sizeof text), text);
            // A result of 0 means there is no text, and a result above the buffer size means
            // nothing was written into text.
            if (used <= 0 || used > int(sizeof text)) {
                out.TakeBack(mark);
            } else {
                out.Append(text);
                if (after && after[0] == '"') ++after;
                out.Append(after);
            }
        }
        // Example: with the page setting at 0 the page row adds 2 to r, so the start and end page
        // rows are passed over. With it non-zero, both are written.
        if (row.skip > 0 && !(row.setting == wdmWmPage && core::GetSettingValue(ctx, wdmWmPage) != 0)) r += row.skip;
    }
    // One NUL closes this stamp's lines, making each matching stamp one entry of the list. A stamp
    // that wrote nothing adds no entry.
    if (out.length > start) out.AppendByte('\0');
}

bool WidenPrinterName(const char* name, WCHAR* wide) {
    // The name must fit MAX_PATH wide characters including its NUL; the callers' buffers hold one
    // more.
    return name && MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, name, -1, wide, MAX_PATH) != 0;
}

}  // namespace

}  // namespace vimbar

using namespace vimbar;

extern "C" int32_t WINAPI ExcGetPrinterOption(ExcSession* s, const char* name, int32_t size, char* buffer,
                                              int32_t* needed) {
    // Only a missing session is an error. An unknown name, or a variable with no value table,
    // returns 0 with needed 0.
    if (!s) return -1;
    if (needed) *needed = 0;
    const PjlVariable* v = core::FindPjlVariable(name, core::kPjlKindOption);
    if (!v || !v->values) return 0;
    TextBuffer list;
    // Offered values are tested against the printer context only; the session's tracked settings
    // play no part.
    for (int i = 0; i < v->values->count; ++i)
        if (IsPjlValueOffered(s->context, &v->values->entries[i])) AddText(list, v->values->entries[i].text);
    return HandOutList(list, size, buffer, needed);
}

extern "C" int32_t WINAPI ExcGetPrinterValue(ExcSession* s, const char* name, int32_t size, char* buffer,
                                             int32_t* needed) {
    if (!s) return -1;
    if (needed) *needed = 0;
    const PjlVariable* v = core::FindPjlVariable(name, core::kPjlKindValue);
    // The variable's pairs must hold on the printer, otherwise there is no value to report.
    if (!v || !s->context || !core::ArePairsTrue(s->context, v->pairs)) return 0;
    std::vector<char> text;
    int n = 0;
    if (v->flags & core::kPjlVarModelDefined) {
        const core::FeatureNode* f = FindModelFeature(s->context, v->settingId, v->variant);
        if (!f) return 0;
        const uint32_t value = uint32_t(core::GetSettingOptionValue(s->context, v->settingId));
        // A first call with no buffer yields the size including the NUL. The second writes into a
        // buffer of exactly that size.
        n = FormatModelValue(s->context, f, value, v->valueType, 0, nullptr);
        if (n <= 0) return 0;
        text.resize(size_t(n));
        FormatModelValue(s->context, f, value, v->valueType, n, text.data());
    } else {
        const int32_t value = int32_t(core::GetSettingValue(s->context, v->settingId));
        // With a null session FindTableValueText skips every pair test and picks the first entry
        // that matches the value or is marked Off.
        n = FindTableValueText(nullptr, v, value, 0, nullptr);
        if (n <= 0) return 0;
        text.resize(size_t(n));
        FindTableValueText(nullptr, v, value, n, text.data());
    }
    // HandOut copies n bytes, the terminating NUL included.
    return HandOut(text.data(), n, size, buffer, needed);
}

extern "C" int32_t WINAPI ExcGetCommandValue(ExcSession* s, const char* name, int32_t changeableOnly, int32_t size,
                                             char* buffer, int32_t* needed) {
    if (!s) return -1;
    if (needed) *needed = 0;
    const PjlVariable* v = core::FindPjlVariable(name, core::kPjlKindJob);
    if (!v || !s->context) return 0;
    // In changeable mode a variable that cannot be changed gives an empty answer, not an error.
    if (changeableOnly && !IsPjlVariableChangeable(s, v)) return 0;
    TextBuffer list;
    // A force-feed variable has no setting of its own; its values are the feed directions.
    if (v->settingId == 0 && (v->flags & core::kPjlVarForceFeed) == core::kPjlVarForceFeed) {
        if (!changeableOnly) {
            for (const char* t : {"SEF", "LEF", "ALL"}) AddText(list, t);
        } else if (IsTracked(s, rdmFuncSelectStaple) || IsTracked(s, rdmFuncSelectPunch)) {
            AddText(list, ForceFeedDirection(s->context));
        }
    } else if (v->valueType == core::kPjlTypeNumber) {
        ListNumericCommandValues(s, v, changeableOnly != 0, list);
    } else if (v->values && v->settingId != 0) {
        ListCommandValues(s, v, changeableOnly != 0, list);
    }
    return HandOutList(list, size, buffer, needed);
}

extern "C" int32_t WINAPI ExcGetWaterMarkList(ExcSession* s, int32_t kind, int32_t size, char* buffer,
                                              int32_t* needed) {
    if (needed) *needed = 0;
    // needed is cleared first so a failure still leaves it defined.
    if (!s || !s->context || !s->context->devmode) return -1;
    TextBuffer list;
    {
        SettingsKeeper settings(s->context);
        if (!settings.ok()) return -1;
        // Each stamp is loaded into the settings buffer in turn, overwriting the current settings.
        // The keeper restores them when the block ends, before the list is handed out.
        const int count = core::GetStampCount(s->context);
        for (int n = 0; n < count; ++n) {
            core::LoadStamp(s->context, n);
            const core::SettingWord k = core::GetSettingValue(s->context, rdmWmKind);
            // Stamp kind 1 counts for a request of 0, and kind 2 for any non-zero request, which
            // AppendWatermarkLines then receives as 1.
            if ((k == 1 && kind == 0) || (k == 2 && kind != 0)) AppendWatermarkLines(s->context, kind ? 1 : 0, list);
        }
    }
    return HandOutList(list, size, buffer, needed);
}

extern "C" int32_t WINAPI ExcGetIniFileName(const char* printerName, int32_t size, char* buffer, int32_t* needed) {
    if (needed) *needed = 0;
    WCHAR name[MAX_PATH + 1] = {};
    HANDLE printer = nullptr;
    if (!WidenPrinterName(printerName, name) || !OpenPrinterW(name, &printer, nullptr)) return -1;
    WCHAR path[MAX_PATH + 1] = {};
    // The path lookup gets mode 1 on a terminal server and 0 otherwise.
    const int mode = core::IsTerminalServer(printer) ? 1 : 0;
    const int found = core::GetDataIniPathOfPrinter(path, mode, printer);
    // The printer is closed before the path is converted, so no exit after this point leaves a
    // handle open.
    ClosePrinter(printer);
    if (!found) return -1;
    char ansi[MAX_PATH + 1] = {};
    if (path[0] && WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, MAX_PATH, nullptr, nullptr) == 0) return -1;
    const size_t n = std::strlen(ansi);
    // The answer counts the NUL. An empty path gives length 0, so the call returns 0 with needed
    // 0.
    return HandOut(ansi, n ? int32_t(n + 1) : 0, size, buffer, needed);
}

extern "C" int32_t WINAPI ExcGetDriverDevmode(const char* printerName, int32_t flags, int32_t size, void* buffer,
                                              int32_t* needed) {
    const int total = core::DevmodeTotalSize();
    // The ANSI device mode is 64 bytes shorter than the wide one, because its device and form
    // names use one byte per character instead of two.
    const int32_t wanted = total - 64;
    if (needed) *needed = wanted;
    // The size check comes before the flags check, so a caller learns the size whatever the flags;
    // only flags 1 is served.
    if (!buffer || size < wanted) return 1;
    if (flags != 1) return -1;
    WCHAR name[MAX_PATH + 1] = {};
    HANDLE printer = nullptr;
    if (!WidenPrinterName(printerName, name) || !OpenPrinterW(name, &printer, nullptr)) return -1;
    PrinterContext* ctx = core::OpenContext(printer, printer, nullptr, core::kOwnerOptionCommand);
    // At least 1236 bytes, so the fixed offsets read below stay inside the buffer even when the
    // total is small.
    std::vector<BYTE> wide(size_t(total) > 1236 ? size_t(total) : 1236, 0);
    int32_t result = -1;
    if (ctx && GetDevmodeOfContext(ctx, 1, wide.data()) != -1) {
        BYTE* out = static_cast<BYTE*>(buffer);
        std::memset(out, 0, size_t(wanted));
        uint16_t dmSize, dmDriverExtra;
        // Offsets follow the wide DEVMODE layout: 32 wide characters of device name (64 bytes),
        // then dmSpecVersion, dmDriverVersion, dmSize at 68 and dmDriverExtra at 70.
        std::memcpy(&dmSize, wide.data() + 68, 2);
        std::memcpy(&dmDriverExtra, wide.data() + 70, 2);
        // dmSize is lowered by 64 in place, so the copied header already carries the ANSI size.
        dmSize = uint16_t(dmSize - 64);
        std::memcpy(wide.data() + 68, &dmSize, 2);
        // The 38 bytes from dmSpecVersion up to the form name move from offset 64 to 32. The form
        // name then moves from 102 to 70 as 32 ANSI bytes.
        std::memcpy(out + 32, wide.data() + 64, 38);
        WCHAR form[33] = {};
        std::memcpy(form, wide.data() + 102, 64);
        char formAnsi[33] = {};
        WideCharToMultiByte(CP_ACP, 0, form, 32, formAnsi, 32, nullptr, nullptr);
        std::memcpy(out + 70, formAnsi, 32);
        // The rest of the public part and the driver's private part follow the form name: ANSI
        // size plus extra, minus the 102 bytes already placed, clipped to both buffers. Example:
        // dmSize 156 after the change and extra 100 give 154 bytes.
        size_t rest = size_t(dmSize) + dmDriverExtra > 102 ? size_t(dmSize) + dmDriverExtra - 102 : 0;
        if (rest > size_t(wanted) - 102) rest = size_t(wanted) - 102;
        if (rest > wide.size() - 166) rest = wide.size() - 166;
        std::memcpy(out + 102, wide.data() + 166, rest);
        // The caller's name fills the device-name field, cut to 31 bytes so the memset leaves a
        // NUL after it.
        const size_t n = std::strlen(printerName);
        std::memcpy(out, printerName, n < 31 ? n : 31);
        result = 0;
    }
    if (ctx) {
        core::CloseContext(ctx);
        // The context cache is purged after the context is closed, whether or not the device mode
        // was produced.
        core::PurgeContextCache(1);
    }
    ClosePrinter(printer);
    return result;
}

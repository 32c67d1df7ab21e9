// The option-command interface: sessions, base command blocks, single
// updates and the change lists that report what the rules changed.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/strings.h"
#include "common/devcomm/device_query.h"
#include "common/devcomm/job_control.h"
#include "common/devmode/merge.h"
#include "common/rules/named_conditions.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/include/vdlxapi.h"
#include "exclude/option_commands.h"

namespace vimbar {

using namespace core::sid;

namespace {

// Frees the text and zeroes both pointer and length, so a length of 0 afterwards means "no text"
// to the getters and a second call is harmless.
void FreeText(char*& text, int32_t& length) {
    core::FreeMemory(text);
    text = nullptr;
    length = 0;
}

// A copy of the text with its NUL; null when there is no memory.
char* CopyBlock(const char* text, size_t length) {
    // The zero-filled block has one byte more than the text, so the copy ends in a NUL without
    // writing one.
    char* copy = static_cast<char*>(core::AllocZeroed(length + 1));
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

// Does nothing without a context. It sets the pointer back to null, which ExcUpdateCommand reads
// as a failed reopening.
void ReleaseContext(ExcSession* s) {
    if (!s->context) return;
    core::CloseContext(s->context);
    core::PurgeContextCache(1);
    s->context = nullptr;
}

}  // namespace

// The locks are applied before the revalidation, so the rules run on the locked values.
void RevalidateUnderLocks(PrinterContext* ctx) {
    if (core::IsAnyLockSet(ctx)) core::ApplyLocksToSettings(ctx);
    core::RevalidateSettings(ctx);
}

// Drops the old context first; on failure the session keeps a null context and -1 is returned.
int ReopenExcContext(ExcSession* s, int mode) {
    ReleaseContext(s);
    s->context = core::OpenContext(s->printer, s->printer, nullptr, core::kOwnerOptionCommand);
    if (!s->context) return -1;
    core::RefreshBidiState(s->context, mode);
    // The session starts from the settings a job of the printer carries:
    // under a lock, the locked ones.
    if (core::IsAnyLockSet(s->context)) RevalidateUnderLocks(s->context);
    // The job-control value arrives as wide text and is stored as ANSI text in the user-code
    // setting, only when the query succeeds and the setting exists.
    WCHAR code[32] = {};
    if (core::QueryJobControlValue(s->printer, 1, 1, code)) {
        char ansi[9] = {};
        // At most 8 bytes are converted into the 9-byte, zero-filled buffer, so the last byte
        // stays NUL.
        WideCharToMultiByte(CP_ACP, 0, code, -1, ansi, int(sizeof ansi) - 1, nullptr, nullptr);
        if (core::SettingDescriptor* d = core::FindContextSetting(s->context, rdmUserCode))
            core::WriteSettingValue(s->context, d, core::SettingWord(reinterpret_cast<uintptr_t>(ansi)));
    }
    return 0;
}

// Clears every tracked flag and value and drops both texts; with reopen the result is that of
// ReopenExcContext, otherwise 0.
int ResetExcSession(ExcSession* s, bool reopen) {
    std::memset(s->tracked, 0, size_t(s->count));
    std::memset(s->values, 0, size_t(s->count) * sizeof(int32_t));
    FreeText(s->changeList, s->changeLength);
    FreeText(s->base, s->baseLength);
    return reopen ? ReopenExcContext(s, 0) : 0;
}

// ---- applying a variable -------------------------------------------------------------------------

int ApplyPjlVariable(ExcSession* s, const PjlVariable* v, const char*, const char* value, bool tracking) {
    // A null variable counts as nothing to apply, not as an error.
    if (!v) return 0;
    PrinterContext* ctx = s->context;
    // The variable's dependent pairs are set before its own value.
    for (int i = 0; i < v->pairs.count; ++i) SetTrackedValue(s, v->pairs.items[i].setting, v->pairs.items[i].value, tracking);

    // A model-defined variable takes its value from the model feature; without a feature nothing
    // more is applied. A string value is stored as wide text of at most kTokenBytes - 1
    // characters.
    if (v->flags & core::kPjlVarModelDefined) {
        const core::FeatureNode* f = FindModelFeature(ctx, v->settingId, v->variant);
        if (!f) return 0;
        if (v->valueType == core::kPjlTypeString) {
            WCHAR wide[kTokenBytes] = {};
            MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, value, -1, wide, kTokenBytes - 1);
            if (core::SettingDescriptor* d = core::FindContextSetting(ctx, v->settingId)) core::SetSettingText(ctx, d, wide);
        } else {
            uint32_t parsed = 0;
            // The only -1 of this method: a value text ParseModelValue cannot represent.
            if (!ParseModelValue(ctx, f, v->valueType, value, &parsed)) return -1;
            core::SetSettingOptionValue(ctx, v->settingId, parsed);
        }
        // The stored value is read back because the setting may not keep the parsed one. Transacts
        // run only on a tracked update that changed it and only for ids up to kLastWrittenSetting.
        const int32_t stored = int32_t(core::GetSettingValue(ctx, v->settingId));
        if (tracking && IsTrackedValueDifferent(s, v->settingId, stored) && v->settingId <= kLastWrittenSetting)
            ApplySettingTransacts(ctx, v->settingId);
        MarkTrackedValue(s, v->settingId, stored);
        return 0;
    }
    // A variable without a setting gets only its pairs.
    if (v->settingId == 0) return 0;

    // An unknown value text applies nothing beyond the variable's pairs.
    const PjlValueEntry* e = core::FindPjlValueEntry(ctx, v, value);
    if (!e) return 0;
    for (int i = 0; i < e->pairs.count; ++i) SetTrackedValue(s, e->pairs.items[i].setting, e->pairs.items[i].value, tracking);
    // An off entry does not write its value; the setting is tracked with the value it already has.
    if (!(e->flags & core::kPjlEntryOff))
        SetTrackedValue(s, v->settingId, e->value, tracking);
    else
        MarkTrackedValue(s, v->settingId, int32_t(core::GetSettingValue(ctx, v->settingId)));
    return 0;
}

// ---- command lists ------------------------------------------------------------------------------------

bool BuildCurrentCommandList(ExcSession* s, TextBuffer& out) {
    // Several settings can belong to one variable: each variable is written once, with the value
    // of its lowest tracked setting id.
    const core::PjlVariable* written[64];
    int writtenCount = 0;
    // Setting ids are 1-based, while the tracked slots are 0-based.
    for (int id = 1; id <= s->count; ++id) {
        if (!s->tracked[id - 1]) continue;
        const PjlVariable* v = core::FindPjlVariableBySetting(uint16_t(id), core::kPjlKindJob);
        if (!v) continue;
        bool seen = false;
        for (int i = 0; i < writtenCount && !seen; ++i) seen = written[i] == v;
        if (seen) continue;
        if (writtenCount < 64) written[writtenCount++] = v;
        WriteVariableLine(out, s, v, s->values[id - 1]);
    }
    // The end mark is counted in the length; DropTrailingNul removes it before a line is appended
    // to the list.
    out.AppendByte('\0');
    return !out.failed;
}

namespace {

// A line appended to a NUL-ended list must come before its end mark to be
// read as part of it.
void DropTrailingNul(TextBuffer& list) {
    // TakeBack zeroes the removed byte, so the text still ends in a NUL.
    if (list.length > 0 && list.data[list.length - 1] == '\0') list.TakeBack(list.length - 1);
}

}  // namespace

// Returns 1 when the base should be merged afterwards: always when neither staple nor punch is
// tracked or the base has no FORCEFEED line. Returns 0 only for an applied FORCEFEED line.
int AppendForceFeedLine(ExcSession* s, TextBuffer& list, const char* appliedName, const char* appliedValue,
                        bool final) {
    char baseValue[kTokenBytes];
    if ((!IsTracked(s, rdmFuncSelectStaple) && !IsTracked(s, rdmFuncSelectPunch)) ||
        !FindLineValue(s->base, "FORCEFEED", baseValue))
        return 1;
    // An applied FORCEFEED that differs from the base is answered with the base value, so the
    // change is turned back. Example: base SEF, applied LEF: the line FORCEFEED=SEF is added and
    // the base is kept.
    if (appliedName && std::strcmp(appliedName, "FORCEFEED") == 0) {
        if (std::strcmp(appliedValue, baseValue) != 0) {
            DropTrailingNul(list);
            AppendPjlSetLine(list, "FORCEFEED", baseValue);
        }
        return 0;
    }
    const int direction = core::GetForcedFeedDirection(s->context);
    // Direction 1 gives SEF, 2 gives LEF, any other value gives ALL. The line is added only to the
    // current list (final), never to the change list.
    const char* text = direction == 1 ? "SEF" : direction == 2 ? "LEF" : "ALL";
    if (final) {
        DropTrailingNul(list);
        AppendPjlSetLine(list, "FORCEFEED", text);
    }
    return 1;
}

// A current line is reported when it differs from the base, unless it is exactly the applied line.
// A line equal to the base is reported when a non-empty applied value differs from it. Example:
// base DUPLEX=OFF, applied DUPLEX=ON, current OFF: DUPLEX=OFF is reported, so the rules turned the
// change back.
bool DiffCommandLists(const char* base, const char* current, const char* appliedName, const char* appliedValue,
                      TextBuffer& out) {
    char name[kTokenBytes], value[kTokenBytes], inBase[kTokenBytes];
    for (const char* p = current;;) {
        const int used = ParsePjlSetLine(p, name, value);
        // Stops at the end of the text or at the first malformed line.
        if (used <= 0) break;
        p += used;
        // Lines that the base does not have, or has with an empty value, are never reported.
        if (!FindLineValue(base, name, inBase) || inBase[0] == '\0') continue;
        const bool applied = appliedName && std::strcmp(appliedName, name) == 0;
        if (std::strcmp(value, inBase) != 0) {
            if (!(applied && std::strcmp(appliedValue, value) == 0)) AppendPjlSetLine(out, name, value);
        } else if (applied && appliedValue[0] != '\0' && std::strcmp(appliedValue, value) != 0) {
            AppendPjlSetLine(out, name, value);
        }
    }
    return !out.failed;
}

namespace {

// The old base with every line rewritten to the value of the current list.
void MergeCommandBase(ExcSession* s, const char* current, const char* appliedName, const char* appliedValue) {
    // Keeps the order of the base. A base line missing from the current list is kept only during
    // an update, and only for a job variable: with the applied value for the applied name, and
    // with the old value otherwise.
    TextBuffer merged;
    char name[kTokenBytes], value[kTokenBytes], now[kTokenBytes];
    for (const char* p = s->base;;) {
        const int used = ParsePjlSetLine(p, name, value);
        if (used <= 0) break;
        p += used;
        if (FindLineValue(current, name, now)) {
            AppendPjlSetLine(merged, name, now);
        } else if (appliedName && core::FindPjlVariable(name, core::kPjlKindJob)) {
            AppendPjlSetLine(merged, name, std::strcmp(appliedName, name) == 0 ? appliedValue : value);
        }
    }
    // The old base is released in every case; an empty or failed merge leaves baseLength 0, which
    // ExcGetCommandBase reports as no base.
    FreeText(s->base, s->baseLength);
    if (merged.failed || merged.length == 0) return;
    // Session lengths count the NUL.
    const int32_t length = int32_t(merged.length + 1);
    s->base = merged.Release();
    s->baseLength = length;
}

}  // namespace

// The order matters: rules and locks first, then the tracked values are refreshed from them, and
// only then is the current list built and compared with the base. Returns 1 with a new change
// list, 0 when nothing differs, and -1 when memory ran out.
int ComputeCommandChanges(ExcSession* s, const char* appliedName, const char* appliedValue) {
    RevalidateUnderLocks(s->context);
    RefreshTrackedValues(s);
    TextBuffer current;
    BuildCurrentCommandList(s, current);
    AppendForceFeedLine(s, current, appliedName, appliedValue, true);
    if (current.failed) return -1;

    TextBuffer changes;
    DiffCommandLists(s->base, current.c_str(), appliedName, appliedValue, changes);
    // With final false the call only adds the turn-back line of an applied FORCEFEED; its result
    // decides whether the base is merged.
    const int keepBase = AppendForceFeedLine(s, changes, appliedName, appliedValue, false);
    if (changes.failed) return -1;

    int result = 0;
    if (changes.length > 0) {
        // The change list is replaced only when there is something to report.
        FreeText(s->changeList, s->changeLength);
        const int32_t length = int32_t(changes.length + 1);
        s->changeList = changes.Release();
        s->changeLength = length;
        result = 1;
    }
    if (keepBase != 0) MergeCommandBase(s, current.c_str(), appliedName, appliedValue);
    return result;
}

bool HasRequiredBaseCommands(const ExcSession* s) {
    // Every listed setting must be tracked, meaning the base has set it.
    const core::BaseCommandList* r = core::GetRequiredBaseCommands();
    for (int i = 0; i < r->count; ++i)
        if (!IsTracked(s, uint16_t(r->indices[i]))) return false;
    return true;
}

bool IsUpdateValueAllowed(ExcSession* s, const PjlVariable* v, const char* value) {
    // A variable without a setting, or with none at all, is never refused here.
    if (!v || v->settingId == 0) return true;
    PrinterContext* ctx = s->context;
    if (v->flags & core::kPjlVarModelDefined) {
        if (v->valueType != core::kPjlTypeNumber) return true;
        const core::FeatureNode* f = FindModelFeature(ctx, v->settingId, v->variant);
        uint32_t parsed = 0, lo = 0, hi = 0;
        // Example: with a changeable range of 50 to 200, a parsed 300 is refused and 120 is
        // allowed; the bounds are compared as signed values.
        if (!f || !ParseModelValue(ctx, f, v->valueType, value, &parsed)) return true;  // refused as malformed later
        // Without a range (no numeric feature, or a condition that does not hold) every number is
        // refused.
        if (!GetChangeableRange(s, v, &lo, &hi)) return false;
        return int32_t(parsed) >= int32_t(lo) && int32_t(parsed) <= int32_t(hi);
    }
    // The value lookup falls back to the first entry with the text when no
    // entry's condition holds: such a value is not one the printer allows.
    const PjlValueEntry* e = core::FindPjlValueEntry(ctx, v, value);
    // An unknown text is allowed here; ApplyPjlVariable then ignores it.
    return !e || (core::IsConditionListTrue(ctx, e->condition) && IsPjlValueInModel(ctx, v, e));
}

namespace {

// The answer to an update that is refused: the variable's line with the
// value in force, as when the rules turn a change back; the base stays.
int RefuseUpdate(ExcSession* s, const char* name) {
    char kept[kTokenBytes];
    // When the base has no value for the variable, there is nothing to report and 0 is returned.
    // Otherwise the result is 1 with a one-line change list, or -1 when memory ran out.
    if (!FindLineValue(s->base, name, kept) || kept[0] == '\0') return 0;
    TextBuffer changes;
    if (!AppendPjlSetLine(changes, name, kept)) return -1;
    const int32_t length = int32_t(changes.length + 1);
    s->changeList = changes.Release();
    s->changeLength = length;
    return 1;
}

}  // namespace

namespace {

// The variable's settings tracked with the values in force (nothing
// applied): its dependent settings, its own, and those of the entry the
// value text names.
void TrackValuesInForce(ExcSession* s, const PjlVariable* v, const char* value) {
    PrinterContext* ctx = s->context;
    // Id 0 stands for no setting and is skipped.
    auto keep = [&](uint16_t id) {
        if (id) MarkTrackedValue(s, id, int32_t(core::GetSettingValue(ctx, id)));
    };
    for (int i = 0; i < v->pairs.count; ++i) keep(v->pairs.items[i].setting);
    keep(v->settingId);
    // Model-defined variables have no value entries to follow.
    if (v->flags & core::kPjlVarModelDefined) return;
    if (const PjlValueEntry* e = core::FindPjlValueEntry(ctx, v, value))
        for (int i = 0; i < e->pairs.count; ++i) keep(e->pairs.items[i].setting);
}

}  // namespace

int ApplyBaseLine(ExcSession* s, const PjlVariable* v, const char* value) {
    if (!v) return 0;
    // A base line goes through the same queries as an update: a value the
    // printer does not allow is not applied. The variable counts as set,
    // with the value in force, which the change list then reports as a value
    // the rules turned back, and the stored base takes.
    if (!IsUpdateValueAllowed(s, v, value)) {
        TrackValuesInForce(s, v, value);
        return 0;
    }
    // tracking is false, so no Transact list runs while a base is applied.
    return ApplyPjlVariable(s, v, v->name, value, false);
}

bool IsPjlVariableChangeable(const ExcSession* s, const PjlVariable* v) {
    if (!v) return false;
    // A variable without a setting depends only on its flag. Otherwise its own setting and each
    // pair setting must have been tracked by the base.
    if (v->settingId == 0) return (v->flags & core::kPjlVarChangeableWithoutSetting) != 0;
    if (!IsTracked(s, v->settingId)) return false;
    for (int i = 0; i < v->pairs.count; ++i)
        if (!IsTracked(s, v->pairs.items[i].setting)) return false;
    return true;
}

}  // namespace vimbar

using namespace vimbar;

// Every failure undoes what came before it and returns null; a session that is returned belongs to
// the caller until ExcFreeExclusive.
extern "C" ExcSession* WINAPI ExcGetExclusive(const char* printerName) {
    if (!printerName) return nullptr;
    auto* s = static_cast<ExcSession*>(core::AllocZeroed(sizeof(ExcSession)));
    if (!s) return nullptr;
    // At most MAX_PATH characters are converted, leaving the last one NUL.
    WCHAR name[MAX_PATH + 1] = {};
    if (MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, printerName, -1, name, MAX_PATH) == 0 ||
        !OpenPrinterW(name, &s->printer, nullptr)) {
        core::FreeMemory(s);
        return nullptr;
    }
    // Tracked flags and values use 745 slots, one for each setting id from 1 to 745.
    s->count = kTrackedSlots;
    s->tracked = static_cast<uint8_t*>(core::AllocZeroed(size_t(s->count)));
    s->values = static_cast<int32_t*>(core::AllocZeroed(size_t(s->count) * sizeof(int32_t)));
    if (!s->tracked || !s->values || ReopenExcContext(s, 1) != 0) {
        ReleaseContext(s);
        core::FreeMemory(s->tracked);
        core::FreeMemory(s->values);
        ClosePrinter(s->printer);
        core::FreeMemory(s);
        return nullptr;
    }
    return s;
}

extern "C" void WINAPI ExcFreeExclusive(ExcSession* s) {
    // A null session is accepted. The context cache is purged again after the context is released.
    if (!s) return;
    FreeText(s->changeList, s->changeLength);
    FreeText(s->base, s->baseLength);
    core::FreeMemory(s->tracked);
    core::FreeMemory(s->values);
    ReleaseContext(s);
    core::PurgeContextCache(1);
    if (s->printer) ClosePrinter(s->printer);
    core::FreeMemory(s);
}

// Returns VDLX_EXC_BASE_REJECTED (with the session reset) for a null block, a repeated variable, a
// block with no line, or missing required commands. Returns -1 for a malformed line or a failure.
// Otherwise it returns the result of ComputeCommandChanges, with *needed set to the length of the
// change list.
extern "C" int32_t WINAPI ExcSetCommandBase(ExcSession* s, const char* block, int32_t* needed) {
    if (!s) return -1;
    if (needed) *needed = 0;
    if (ResetExcSession(s, true) != 0) return -1;
    if (!block) return VDLX_EXC_BASE_REJECTED;

    char name[kTokenBytes], value[kTokenBytes];
    const char* p = block;
    // A variable set twice would be applied twice while the base keeps both
    // lines, and the first one would then read as a change of the rules: such
    // a block is rejected as a whole.
    const core::PjlVariableTable table = core::GetPjlVariableTable();
    // One flag for each table entry; a variable outside the table is not checked for repeats.
    std::vector<uint8_t> seen(size_t(table.count), 0);
    bool repeated = false;
    // The lines of numbers come last: their changeable range can depend on a
    // list line further down (the scale factors on the scale type).
    struct NumberLine {
        const PjlVariable* variable;
        std::string value;
    };
    std::vector<NumberLine> numbers;
    auto applyNumbers = [&] {
        for (const NumberLine& n : numbers)
            if (ApplyBaseLine(s, n.variable, n.value.c_str()) != 0) return false;
        return true;
    };
    for (;;) {
        const int used = ParsePjlSetLine(p, name, value);
        if (used < 0) {
            // The result of the deferred lines does not matter here; the call returns -1 anyway.
            applyNumbers();  // the lines before a malformed one stay applied
            return -1;
        }
        if (used == 0) break;
        p += used;
        const PjlVariable* v = core::FindPjlVariable(name, core::kPjlKindJob | core::kPjlKindOption);
        // An unknown name is skipped, but its line still counts as consumed.
        if (!v) continue;
        const ptrdiff_t index = v - table.entries;
        if (index >= 0 && index < table.count) {
            repeated = seen[size_t(index)] != 0;
            // The deferred number lines are not applied, because the session is reset below.
            if (repeated) break;
            seen[size_t(index)] = 1;
        }
        if ((v->flags & core::kPjlVarModelDefined) && v->valueType == core::kPjlTypeNumber) {
            numbers.push_back({v, value});
            continue;
        }
        if (ApplyBaseLine(s, v, value) != 0) return -1;
    }
    if (!repeated && !applyNumbers()) return -1;
    // p == block means no line was consumed (an empty block, or only blanks).
    if (repeated || p == block || !HasRequiredBaseCommands(s)) {
        ResetExcSession(s, true);
        return VDLX_EXC_BASE_REJECTED;
    }
    const size_t length = std::strlen(block);
    // The length with its NUL must fit baseLength.
    if (length >= size_t(INT32_MAX)) return -1;
    s->base = CopyBlock(block, length);
    if (!s->base) return -1;
    s->baseLength = int32_t(length + 1);
    // With no applied line, the change list holds the base lines that the rules changed.
    const int result = ComputeCommandChanges(s, nullptr, nullptr);
    if (needed) *needed = s->changeLength;
    return result;
}

// *needed gets the length with the NUL. Returns 0 when there is no base or it was copied, and 1
// when the buffer is missing or too small. The base stays in the session.
extern "C" int32_t WINAPI ExcGetCommandBase(ExcSession* s, int32_t size, char* buffer, int32_t* needed) {
    if (!s) return -1;
    if (needed) *needed = s->baseLength;
    if (s->baseLength == 0) return 0;
    if (!buffer || size < s->baseLength) return 1;
    std::memcpy(buffer, s->base, size_t(s->baseLength));
    return 0;
}

// The previous change list is always dropped first. A null or empty line, an unknown variable or
// an unchangeable one returns 0 with nothing applied.
extern "C" int32_t WINAPI ExcUpdateCommand(ExcSession* s, const char* line, int32_t* needed) {
    if (!s) return -1;
    if (needed) *needed = 0;
    if (!line) return 0;
    FreeText(s->changeList, s->changeLength);
    // ExcSetCommandBase may leave the session without a context when reopening fails.
    if (!s->context) return -1;  // the last reopening failed
    char name[kTokenBytes], value[kTokenBytes];
    const int used = ParsePjlSetLine(line, name, value);
    if (used < 0) return -1;
    if (used == 0) return 0;
    // An update is one line: a text that goes on with more than blanks after
    // it is refused whole (nothing of it applied).
    {
        char nextName[kTokenBytes], nextValue[kTokenBytes];
        // Any result other than 0 (a second line, or a malformed rest) refuses the update.
        if (ParsePjlSetLine(line + used, nextName, nextValue) != 0) return -1;
    }
    const PjlVariable* v = core::FindPjlVariable(name, core::kPjlKindJob);
    if (!v || !IsPjlVariableChangeable(s, v)) return 0;
    if (!IsUpdateValueAllowed(s, v, value)) {
        const int refused = RefuseUpdate(s, name);
        if (needed) *needed = s->changeLength;
        return refused;
    }
    // tracking is true, so a changed stored value runs the setting's Transact list.
    if (ApplyPjlVariable(s, v, name, value, true) != 0) return -1;
    const int result = ComputeCommandChanges(s, name, value);
    if (needed) *needed = s->changeLength;
    return result;
}

// Like ExcGetCommandBase, except that a successful copy frees the list: a second call then returns
// 0 with *needed 0.
extern "C" int32_t WINAPI ExcGetCommandChange(ExcSession* s, int32_t size, char* buffer, int32_t* needed) {
    if (!s) return -1;
    if (needed) *needed = s->changeLength;
    if (s->changeLength == 0) return 0;
    if (!buffer || size < s->changeLength) return 1;
    std::memcpy(buffer, s->changeList, size_t(s->changeLength));
    FreeText(s->changeList, s->changeLength);
    return 0;
}

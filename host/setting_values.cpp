// Settings of a host-tool context by their key names; see setting_values.h.
#include "host/setting_values.h"

#include <algorithm>
#include <cstdio>

#include "common/context/ini.h"
#include "common/devmode/merge.h"
#include "common/devmode/public_fields.h"
#include "common/devmode/validation.h"
#include "common/persist/setting_ini.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "host/setting_check.h"
#include "host/text.h"

namespace host {

// The value text of every named setting of the context, by table position.
std::vector<std::string> SettingValueTexts(core::PrinterContext* ctx) {
    std::vector<std::string> texts(size_t(ctx->settingTable->count));
    std::vector<WCHAR> value(1100);
    for (int i = 0; i < ctx->settingTable->count; ++i) {
        const core::SettingDescriptor* d = &ctx->settingTable->items[i];
        if (!core::GetSettingKeyName(ctx->settingTable, uint16_t(d->id))) continue;
        value[0] = 0;
        if (core::FormatSettingIniValue(ctx, d, value.data(), value.size())) texts[size_t(i)] = host::Narrow(value.data());
    }
    return texts;
}

std::string OneLineText(const std::string& what, const std::string& text) {
    if (core::IsIniValueText(Widen(text).c_str())) return std::string();
    return what + " must be one line, without a line break";
}

std::string ListNameText(const std::string& what, const std::string& text) {
    const std::string lineErr = OneLineText(what, text);
    if (!lineErr.empty()) return lineErr;
    if (text.empty() || core::IsListNameText(Widen(text).c_str())) return std::string();
    return what + " must not hold a control character (such as a tab)";
}

std::string WriteErrorText(DWORD systemError) {
    if (systemError == ERROR_INVALID_DATA) return "(a name or setting text holds a line break; nothing was written)";
    return "(error " + std::to_string(systemError) + ")";
}

std::string ParseSettingValue(uint16_t id, const std::string& name, const std::string& text, long long low,
                              long long high, uint32_t* stored) {
    // A number: its sign, then decimal digits or 0x and hex digits; the
    // magnitude is kept only while it stays below any range's limit, so a
    // longer one is out of range whatever it holds.
    size_t at = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    const bool hex = text.size() > at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
    const std::string digits = text.substr(hex ? at + 2 : at);
    if (!digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos) {
        constexpr unsigned long long kCap = 1ull << 40;
        unsigned long long magnitude = 0;
        for (char c : digits) {
            const unsigned d = c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
            magnitude = std::min(kCap, magnitude * (hex ? 16 : 10) + d);
        }
        const long long n = text[0] == '-' ? -(long long)magnitude : (long long)magnitude;
        if (magnitude >= kCap || n < low || n > high)
            return "'" + text + "' is out of range for " + name + " (" + std::to_string(low) + " to " +
                   std::to_string(high) + ")";
        *stored = uint32_t(int64_t(n));
        return std::string();
    }
    // The name of one of the setting's options.
    for (int t = 0; t < 2; ++t) {
        const core::OptionListItem* rows = t == 0 ? core::kOptionTable1 : core::kOptionTable2;
        const int count = t == 0 ? core::kOptionTable1Count : core::kOptionTable2Count;
        for (int i = 0; i < count; ++i) {
            if (rows[i].settingId == int16_t(id) && rows[i].keyword && text == rows[i].keyword) {
                *stored = rows[i].stored;
                return std::string();
            }
        }
    }
    return "'" + text + "' is neither a number nor an option of " + name;
}

namespace {

// Settings 1-34 are the public fields of the device mode (DEVMODEW).
constexpr uint32_t kLastPublicField = 34;

// The setting of an assignment and its value text as written; error when the
// assignment cannot be made.
struct Assigned {
    std::string assignment, name;
    core::SettingDescriptor* d = nullptr;
    std::string asked;
};

// The values a number setting of TYPE holds: its stored width decides, so a
// value is checked before it is stored and never wraps (99999 in a 16-bit
// setting is refused, not stored as -31073). A 32-bit setting takes signed
// and unsigned values alike.
void TypeRange(unsigned type, long long* low, long long* high) {
    switch (type) {
        case core::kTypeS8: *low = -128, *high = 127; return;
        case core::kTypeU8: *low = 0, *high = 255; return;
        case core::kTypeS16: *low = -32768, *high = 32767; return;
        case core::kTypeU16: *low = 0, *high = 65535; return;
        default: break;
    }
    if (core::IsBitType(type)) {
        *low = 0, *high = 1;
        return;
    }
    *low = -2147483648LL, *high = 4294967295LL;
}

// Whether an administrator's lock holds the setting: its own lock group is
// locked, or, for a public field the merge turns into a private setting of
// a lock group (dmDuplex, dmMediaType, dmPrintQuality, dmYResolution), that
// setting's group is.
bool HeldByLock(core::PrinterContext* ctx, uint16_t id) {
    namespace sid = core::sid;
    if (core::IsSettingLocked(ctx, id)) return true;
    switch (id) {
        case sid::dmDuplex: return core::IsSettingLocked(ctx, sid::rdmFuncSelectDuplex) != 0;
        case sid::dmMediaType: return core::IsSettingLocked(ctx, sid::rdmMediaType) != 0;
        case sid::dmPrintQuality:
        case sid::dmYResolution: return core::IsSettingLocked(ctx, sid::rdmDstResolutionW) != 0;
        default: return false;
    }
}

std::string ValueText(core::PrinterContext* ctx, const core::SettingDescriptor* d) {
    std::vector<WCHAR> text(1100, 0);
    core::FormatSettingIniValue(ctx, d, text.data(), text.size());
    return Narrow(text.data());
}

}  // namespace

core::SettingDescriptor* AssignedSetting(core::PrinterContext* ctx, const std::string& assignment) {
    const std::string name = assignment.substr(0, assignment.find('='));
    const core::StaticSettingDescriptor* s = core::FindStaticSettingByName(Widen(name).c_str());
    core::SettingDescriptor* d = s ? core::FindContextSetting(ctx, uint16_t(s->id)) : nullptr;
    return d && core::GetContextSettingAddress(ctx, d) ? d : nullptr;
}

std::string SharedFileAssignment(const std::vector<std::string>& assignments) {
    for (const std::string& a : assignments) {
        const std::string name = a.substr(0, a.find('='));
        if (core::IsKeptOutOfSharedFilesKey(Widen(name).c_str()))
            return "'" + name + "' is kept out of settings files shared between users";
    }
    return std::string();
}

// "NAME=VALUE": the setting by its key name, a decimal number or, for a
// text setting, the text. "" when set, else the error text.
std::string ApplySettingAssignment(core::PrinterContext* ctx, const std::string& assignment) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) return "--set needs NAME=VALUE, not '" + assignment + "'";
    const std::string name = assignment.substr(0, eq), value = assignment.substr(eq + 1);
    core::SettingDescriptor* d = AssignedSetting(ctx, assignment);
    if (!d) return "unknown setting '" + name + "'";
    const unsigned type = core::SettingTypeOf(d->typeWord);
    if (type >= 7 && type <= 15) {
        const std::string err = OneLineText("the text of " + name, value);
        if (!err.empty()) return err;
        core::SetSettingText(ctx, d, Widen(value).c_str());
        return std::string();
    }
    long long low = 0, high = 0;
    TypeRange(type, &low, &high);
    uint32_t stored = 0;
    if (std::string err = ParseSettingValue(uint16_t(d->id), name, value, low, high, &stored); !err.empty()) return err;
    core::WriteSettingValue(ctx, d, stored);
    return std::string();
}

void ApplyPrinterRules(core::PrinterContext* ctx) {
    core::MergeDevmode(ctx, nullptr, 0, core::kMergeApplicationDevmode);
    core::SyncDevmodeFromSettings(ctx->devmode, ctx, 0);
}

std::string ApplySettingAssignments(core::PrinterContext* ctx, const std::vector<std::string>& assignments,
                                    std::string* failed) {
    if (failed) failed->clear();
    if (assignments.empty()) return std::string();
    std::vector<Assigned> made;
    auto make = [&](bool publicFields) {
        for (const std::string& a : assignments) {
            const size_t eq = a.find('=');
            const std::string name = eq == std::string::npos ? a : a.substr(0, eq);
            const core::StaticSettingDescriptor* s = core::FindStaticSettingByName(Widen(name).c_str());
            if (s && (uint32_t(s->id) <= kLastPublicField) != publicFields) continue;
            const std::string err = ApplySettingAssignment(ctx, a);
            if (!err.empty()) {
                if (failed) *failed = a;
                return err;
            }
            core::SettingDescriptor* d = core::FindContextSetting(ctx, uint16_t(s->id));
            made.push_back({a, name, d, ValueText(ctx, d)});
        }
        return std::string();
    };
    // The private settings given, the public fields put in line with them,
    // and the public fields given on top: what an application hands the
    // driver after changing them.
    std::string err = make(false);
    if (!err.empty()) return err;
    // An N-up kind given without its page order takes an order of its own,
    // and an order given alone its kind, as the sheet's lists pair them:
    // otherwise the check gives the order's kind back.
    auto given = [&](uint16_t id) {
        return std::any_of(made.begin(), made.end(), [&](const Assigned& a) { return a.d && a.d->id == id; });
    };
    const bool kindGiven = given(core::sid::rdmNUPPOSTKind), orderGiven = given(core::sid::rdmNUPType);
    if (kindGiven != orderGiven)
        core::MatchNupKindAndOrder(ctx, kindGiven ? core::NupLead::kKind : core::NupLead::kOrder);
    core::SyncDevmodeFromSettings(ctx->devmode, ctx, 0);
    err = make(true);
    if (!err.empty()) return err;
    // The printer's rules over the whole change, as the driver takes such a
    // device mode: the public fields turned into the private settings they
    // stand for, every check, repair and rule run, and the public fields
    // brought in line with the settings again. A value the rules do not keep
    // is refused, never dropped without a word.
    ApplyPrinterRules(ctx);
    for (const Assigned& a : made) {
        const std::string kept = ValueText(ctx, a.d);
        if (kept == a.asked) continue;
        if (HeldByLock(ctx, uint16_t(a.d->id)))
            return "--set " + a.assignment + ": an administrator's lock holds " + a.name + " at " + kept;
        return "--set " + a.assignment + ": the printer's rules do not keep " + a.name + " at " + a.asked +
               " (it would be " + kept + ")";
    }
    return std::string();
}

void PrintChangedSettings(core::PrinterContext* ctx, const std::vector<std::string>& before,
                          const std::vector<std::string>& after, bool jobSettings) {
    std::vector<int> changed;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
        const bool carried = core::SettingAreaOf(ctx->settingTable->items[i].typeWord) == core::kAreaDevmode;
        if (before[i] != after[i] && (carried || !jobSettings)) changed.push_back(int(i));
    }
    std::printf("changed settings: %zu\n", changed.size());
    for (int i : changed) {
        const core::SettingDescriptor* d = &ctx->settingTable->items[i];
        std::printf("  %-28s %s -> %s\n", Narrow(core::GetSettingKeyName(ctx->settingTable, uint16_t(d->id))).c_str(),
                    before[size_t(i)].c_str(), after[size_t(i)].c_str());
    }
}

}  // namespace host

// Settings of a host-tool context by their key names; see setting_values.h.
#include "host/setting_values.h"

#include <cstdio>

#include "common/context/ini.h"
#include "common/devmode/merge.h"
#include "common/devmode/public_fields.h"
#include "common/persist/setting_ini.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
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

std::string SecretAssignment(const std::vector<std::string>& assignments) {
    for (const std::string& a : assignments) {
        const std::string name = a.substr(0, a.find('='));
        if (core::IsSecretSettingKey(Widen(name).c_str()))
            return "'" + name + "' is a secret and is never kept in a settings file";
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
    size_t i = (!value.empty() && (value[0] == '-' || value[0] == '+')) ? 1 : 0;
    if (i == value.size() || value.size() > 11 || value.find_first_not_of("0123456789", i) != std::string::npos)
        return "'" + value + "' is not a number for " + name;
    const long long n = std::stoll(value);
    long long low = 0, high = 0;
    TypeRange(type, &low, &high);
    if (n < low || n > high)
        return "'" + value + "' is out of range for " + name + " (" + std::to_string(low) + " to " + std::to_string(high) +
               ")";
    core::WriteSettingValue(ctx, d, uint32_t(int64_t(n)));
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
                          const std::vector<std::string>& after) {
    std::vector<int> changed;
    for (size_t i = 0; i < after.size() && i < before.size(); ++i)
        if (before[i] != after[i]) changed.push_back(int(i));
    std::printf("changed settings: %zu\n", changed.size());
    for (int i : changed) {
        const core::SettingDescriptor* d = &ctx->settingTable->items[i];
        std::printf("  %-28s %s -> %s\n", Narrow(core::GetSettingKeyName(ctx->settingTable, uint16_t(d->id))).c_str(),
                    before[size_t(i)].c_str(), after[size_t(i)].c_str());
    }
}

}  // namespace host

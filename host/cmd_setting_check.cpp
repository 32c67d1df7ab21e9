// vdlx setting check: opens a context on a printer with its model
// description, checks a value of one setting against the model, shows what
// the repair of a refused value does with it and what the model's rules for
// the setting then make of it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/context/context.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "host/printer_context.h"
#include "host/setting_check.h"
#include "host/setting_verbs.h"
#include "host/text.h"
#include "platform/win32.h"

namespace host {
namespace {

// A whole decimal or 0x-hex number (a leading '-' allowed), else false.
bool ParseInt(const std::string& s, long long* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 0);
    if (!end || *end != '\0') return false;
    if (v < -2147483648LL || v > 4294967295LL) return false;
    *out = v;
    return true;
}

const core::StaticSettingDescriptor* FindSettingArg(const std::string& name) {
    long long n = 0;
    if (ParseInt(name, &n)) return n > 0 && n <= 0xFFFF ? core::FindStaticSetting(uint16_t(n)) : nullptr;
    std::u16string w = Widen(name);
    return core::FindStaticSettingByName(w.c_str());
}

// The keyword of a stored value of the setting, or empty (also for a value
// the setting's map does not know: an option number is no stored value).
std::string KeywordOf(core::PrinterContext* ctx, const core::SettingDescriptor* d, uint32_t stored) {
    if (d->mapInfo && d->mapInfo->valueMap && !core::IsMappedStoredValue(ctx, d, stored)) return std::string();
    const uint16_t option = uint16_t(core::StoredToOptionValue(ctx, d, stored));
    const core::OptionListItem* item = core::FindListItemById(int16_t(d->id), option);
    return item && item->keyword ? item->keyword : std::string();
}

std::string ValueText(core::PrinterContext* ctx, const core::SettingDescriptor* d, uint32_t stored) {
    std::string text = std::to_string(int32_t(stored));
    std::string kw = KeywordOf(ctx, d, stored);
    if (!kw.empty()) text += " (" + kw + ")";
    return text;
}

const char* ResultText(int r) {
    switch (r) {
        case core::kValueRefused: return "refused";
        case core::kValueAllowed: return "allowed";
        case core::kValueNotInModel: return "not in the model (no symbol)";
        case core::kValueNoFeature: return "not in the model (no feature)";
        case core::kValueHidden: return "hidden";
        case core::kValueDisabled: return "disabled";
        default: return "?";
    }
}

// The check of VALUE for the setting on the printer's context: the setting and
// the value are read in full before anything is printed, so a refused one
// prints only its error.
int Check(core::PrinterContext* ctx, const std::string& printer, const std::string& settingArg,
          const std::string& valueArg) {
    const core::StaticSettingDescriptor* sd = FindSettingArg(settingArg);
    if (!sd) return Fail("setting check: unknown setting '" + settingArg + "'");
    const uint16_t id = uint16_t(sd->id);
    core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
    if (!d) return Fail("setting check: setting '" + settingArg + "' is not in the context's table");
    if (!core::GetContextSettingAddress(ctx, d))
        return Fail("setting check: setting '" + settingArg + "' has no value in the settings buffer");
    if (core::IsTextType(core::SettingTypeOf(d->typeWord)))
        return Fail("setting check: '" + settingArg + "' is a text setting");

    uint32_t stored = 0;
    const std::string name = host::Narrow(sd->name, "(no name)");
    if (std::string err = ParseSettingValue(id, name, valueArg, -2147483648LL, 4294967295LL, &stored); !err.empty())
        return Fail("setting check: " + err);

    std::printf("printer   %s\n", printer.c_str());
    std::printf("setting   %u %s\n", unsigned(id), name.c_str());
    // The value as the setting stores it (a narrow setting keeps its low bytes).
    core::WriteSettingValue(ctx, d, core::SettingWord(stored));
    const uint32_t held = uint32_t(core::ReadSettingValue(ctx, d));
    std::printf("value     %s\n", ValueText(ctx, d, held).c_str());
    if (held != stored) std::printf("          (given as %lld; the setting keeps what its size holds)\n", (long long)int32_t(stored));

    int check;
    if (d->symbol == 0) check = core::kValueNotInModel;
    else {
        const core::FeatureNode* f = core::GetFeature(id, ctx);
        check = (!f || (f->type & core::kTypeUnknownAttr)) ? core::kValueNoFeature
                                                            : core::CheckSettingValue(d, id, int32_t(held), ctx);
    }
    std::printf("check     %d %s\n", check, ResultText(check));

    core::WriteSettingValue(ctx, d, core::SettingWord(held));
    const int r = core::ValidateSettingValue(id, int32_t(held), ctx);
    const uint32_t after = uint32_t(core::ReadSettingValue(ctx, d));
    if (r == core::kValueNotInModel || r == core::kValueNoFeature)
        std::printf("repair    none: the per-setting handlers and fixed tables decide\n");
    else if (after == held)
        std::printf("repair    kept\n");
    else
        std::printf("repair    repaired to %s\n", ValueText(ctx, d, after).c_str());

    // Then the model's rules for the setting (the Transacts of its feature),
    // as a change of it and a job's merge of a device mode run them: a value
    // the model allows may still be turned off by them, such as duplex
    // printing on a machine without its duplex unit.
    if (!core::ApplySettingTransact(ctx, id)) {
        std::printf("rules     none\n");
        return 0;
    }
    const uint32_t ruled = uint32_t(core::ReadSettingValue(ctx, d));
    if (ruled == after)
        std::printf("rules     kept\n");
    else
        std::printf("rules     changed to %s\n", ValueText(ctx, d, ruled).c_str());
    return 0;
}

}  // namespace

int RunSettingCheck(const Args& args) {
    auto pos = args.Positional();
    if (pos.size() != 4 || pos[0] != "check") return FailUsage("setting", "check");
    if (!UseMachine(args)) return 1;
    const std::string& name = pos[1];
    PrinterContextHolder h;
    std::string error = OpenPrinterContext(name, 0, core::kOwnerUserInterface, h);
    if (!error.empty()) return Fail(error);
    return Check(h.ctx, name, pos[2], pos[3]);
}

}  // namespace host

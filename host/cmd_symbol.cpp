// vdlx symbol show NAME|NUMBER: a symbol of the model-description vocabulary
// with its setting and message.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/settings/setting_table.h"
#include "host/cli.h"
#include "host/setting_verbs.h"
#include "host/text.h"

namespace {

// Shorthand so a setting's wide name can go straight into printf; every call passes "-" as
// host::Narrow's second argument.
std::string Narrow(const WCHAR* w) { return host::Narrow(w, "-"); }

using host::ParseTableNumber;

// Accepts exactly "show" followed by one word; no verb, a verb other than "show", or a wrong
// operand count each give its own usage failure.
int RunSymbol(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.empty()) return host::FailUsage("symbol");
    if (pos[0] != "show") return host::FailUsage("symbol", pos[0]);
    if (pos.size() != 2) return host::FailUsage("symbol", "show");
    // The word is tried as a table number first: a non-negative result is looked up as a symbol
    // id, cut to 16 bits, and any negative result sends the original text to the name lookup, so
    // "12" finds symbol 12 while "Duplex" is found by name.
    long n = ParseTableNumber(pos[1]);
    const core::SymbolEntry* s =
        n >= 0 ? core::FindSymbolById(std::uint16_t(n)) : core::FindSymbolByName(pos[1].c_str());
    if (s == nullptr) return host::Fail("symbol show: unknown symbol '" + pos[1] + "'");
    std::printf("symbol %u %s\n", unsigned(s->symbol), s->name);
    // A setting id of 0 marks a symbol tied to no setting; a linked id whose descriptor is missing
    // or has no name prints "(no name)".
    if (s->settingId != 0) {
        const core::StaticSettingDescriptor* d = core::FindStaticSetting(std::uint16_t(s->settingId));
        std::printf("  setting     %d %s\n", s->settingId, d && d->name ? Narrow(d->name).c_str() : "(no name)");
    } else {
        std::printf("  setting     0 (none)\n");
    }
    // The message line is printed only when the symbol has a message entry; otherwise the output
    // stops after the setting line.
    if (const core::MessageEntry* m = core::FindMessage(s->symbol))
        std::printf("  message     string %u\n", unsigned(m->stringId));
    return 0;
}

}  // namespace

VDLX_COMMAND("symbol", "show a symbol of the model-description vocabulary",
             "usage: vdlx symbol show NAME|NUMBER   symbol number, name, setting and message string\n",
             RunSymbol,
             {{"show", ""}});

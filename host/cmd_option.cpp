// vdlx option show KEYWORD: the rows of an option keyword in both option tables.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/settings/setting_table.h"
#include "host/cli.h"
#include "host/setting_verbs.h"
#include "host/text.h"

namespace {

// A file-local Narrow that calls host::Narrow with "-" as its second argument, for the setting
// names printed below.
std::string Narrow(const WCHAR* w) { return host::Narrow(w, "-"); }

using host::SymbolText;

// Takes exactly "show KEYWORD"; anything else prints the group's usage or the show usage.
int RunOption(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.empty()) return host::FailUsage("option");
    if (pos[0] != "show") return host::FailUsage("option", pos[0]);
    if (pos.size() != 2) return host::FailUsage("option", "show");
    const std::string& kw = pos[1];
    int shown = 0;
    // Scans one table for rows whose keyword equals the argument exactly. The shared count makes
    // the "option" heading print once, before the first match in either table. Rows are numbered
    // by their position within their own table.
    auto list = [&](const core::OptionListItem* rows, int count, int table) {
        for (int i = 0; i < count; ++i) {
            const core::OptionListItem& r = rows[i];
            if (kw != r.keyword) continue;
            if (shown++ == 0) std::printf("option %s\n", kw.c_str());
            // A zero or negative setting id gets no lookup, and "-" stands in for its name.
            const core::StaticSettingDescriptor* d =
                r.settingId > 0 ? core::FindStaticSetting(std::uint16_t(r.settingId)) : nullptr;
            std::printf("  table %d row %d: setting %d %s, symbol %s, option %u, flag %u, stored %u\n", table, i,
                        r.settingId, d ? Narrow(d->name).c_str() : "-", SymbolText(unsigned(r.symbol)).c_str(),
                        unsigned(r.option), unsigned(r.flag), unsigned(r.stored));
        }
    };
    list(core::kOptionTable1, core::kOptionTable1Count, 1);
    list(core::kOptionTable2, core::kOptionTable2Count, 2);
    // Fails only when neither table held the keyword.
    if (shown == 0) return host::Fail("option show: unknown keyword '" + kw + "'");
    return 0;
}

}  // namespace

VDLX_COMMAND("option", "show the option-name rows of a keyword",
             "usage: vdlx option show KEYWORD   every row of the keyword in both option tables\n",
             RunOption,
             {{"show", ""}});

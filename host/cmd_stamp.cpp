// vdlx stamp: the printer's stamps (watermarks) kept for its language, listed.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/context/context.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/persist/preset_install.h"
#include "common/persist/section_transfer.h"
#include "common/persist/setting_ini.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/setting_values.h"
#include "host/text.h"
#include "host/user_lists_cli.h"

namespace {

using host::EnsureListFolder;
using host::LacksPrinter;
using host::ListFileError;
using host::MissingPrinter;
using host::Narrow;
using host::PrinterContextHolder;
using host::Widen;
namespace sid = core::sid;

// Lists the stamps for "stamp list PRINTER". Each stamp is loaded into the context by its number,
// and the stamp-group settings of the setting table are then formatted as INI text.
int RunStamp(const host::Args& args) {
    const std::vector<std::string> pos = args.Positional();
    if (pos.empty()) return host::FailUsage("stamp");
    if (pos[0] != "list") return host::FailUsage("stamp", pos[0]);
    // LacksPrinter checks the words after list for a printer name, and MissingPrinter reports the
    // missing one.
    if (LacksPrinter(pos, {"list"})) return MissingPrinter("stamp", pos);
    std::string err;
    if (pos.size() > 2) return host::UsageFault("stamp list: unexpected argument '" + pos[2] + "'");
    PrinterContextHolder h;
    // err is still empty at this point, so the user lists are always opened.
    if (err.empty()) err = host::OpenUserLists(pos, "stamp list", h);
    if (!err.empty()) return host::Fail(err);
    const bool json = args.Has("--json");
    const int count = core::GetStampCount(h.ctx);
    // JSON output is collected in out across the loop and printed once at the end. Text output
    // prints its header line now and one line per stamp.
    std::string out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"stamps\":[";
    if (!json) std::printf("stamps of %s: %d\n", pos[1].c_str(), count);
    core::SettingTable* table = h.ctx->settingTable;
    for (int n = 0; n < count; ++n) {
        // A zero from LoadStamp still lists the stamp and its texts, marked as not read
        // completely.
        const int read = core::LoadStamp(h.ctx, n);
        std::string line = "  " + std::to_string(n);
        if (!read) line += "  (not read completely)";
        std::string texts;
        // The stamp's texts that are not empty.
        for (int i = 0; i < table->count; ++i) {
            const core::SettingDescriptor* d = &table->items[i];
            if (!(d->flags & core::kFlagStampGroup)) continue;
            const unsigned type = core::SettingTypeOf(d->typeWord);
            // Only descriptors whose type lies from 7 to 15 inclusive are formatted.
            if (type < 7 || type > 15) continue;
            const WCHAR* key = core::GetSettingKeyName(table, uint16_t(d->id));
            // The buffer holds the setting's size plus 32 characters, all zeroed. A format that
            // writes nothing leaves value[0] zero, and that setting is skipped.
            std::vector<WCHAR> value(size_t(core::SettingSizeOf(d->typeWord)) + 32, 0);
            if (!key || !core::FormatSettingIniValue(h.ctx, d, value.data(), value.size()) || !value[0]) continue;
            line += "  " + Narrow(key) + "=" + Narrow(value.data());
            // A comma goes before every pair except the first, so a stamp with no texts gives
            // "texts":{}.
            texts += std::string(texts.empty() ? "" : ",") + host::JsonString(Narrow(key)) + ":" +
                     host::JsonString(Narrow(value.data()));
        }
        if (json)
            out += std::string(n ? "," : "") + "{\"number\":" + std::to_string(n) +
                   ",\"complete\":" + (read ? "true" : "false") + ",\"texts\":{" + texts + "}}";
        else
            std::printf("%s\n", line.c_str());
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return 0;
}

}  // namespace

VDLX_COMMAND("stamp", "list a printer's stamps (watermarks)",
             "usage: vdlx stamp list PRINTER [--json]\n"
             "           the stamps kept for the printer's language: number and the stamp's texts\n",
             RunStamp,
             {{"list", "--json"}});

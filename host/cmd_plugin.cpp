// vdlx plugin list PRINTER [--json]: the plug-ins the driver finds for a printer (the
// registry and the list file VDLXPLUG.ini of the driver directory), the
// Orvane plug-in assignment of the printer, and the copy-guard and watermark
// flags the user-interface control plug-ins give.
#include <cstdio>
#include <string>

#include "common/context/paths.h"
#include "common/devcomm/plugin_registry.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/text.h"
#include "platform/win32.h"

namespace {

// Converts the ANSI text of a plug-in entry to UTF-8 for the text listing; a null pointer prints
// as "(none)", so a missing id, path or name still fills its column.
std::string Show(const char* s) { return s ? host::AnsiToUtf8(s) : std::string("(none)"); }

// Where an entry of the list came from: the registry names it, else the list file.
const char* SourceOf(const char* category, const char* id) {
    // The registry is only probed: the key is opened for reading and closed at once, and any
    // failure to open it reports the entry as coming from the list file.
    std::string key = std::string("Software\\KAVRO\\VdlxPlugins\\") + category + "\\" + id;
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "VDLXPLUG.ini";
    RegCloseKey(k);
    return "registry";
}

// The JSON counterpart of Show: a null pointer becomes the literal null rather than "(none)", so a
// missing field stays distinguishable from a text.
std::string JsonOrNull(const char* s) { return s ? host::JsonString(host::AnsiToUtf8(s)) : std::string("null"); }

// The category as a JSON object {name, plugins: [{id, source, path, name, forceRaw, perPrinter}]}.
std::string CategoryJson(const char* category, const char* driverDir) {
    // Each call loads and frees its own list; a null list makes the loop below run zero times,
    // giving an empty "plugins" array.
    core::PluginList* list = core::LoadPluginList(category, driverDir);
    std::string out = "{\"name\":" + host::JsonString(category) + ",\"plugins\":[";
    for (uint32_t i = 0; list && i < list->count; ++i) {
        const core::PluginEntry* e = list->entries[i];
        // A comma goes before every entry but the first, so two entries give {...},{...}; forceRaw
        // and perPrinter are written as unsigned numbers, not as JSON booleans.
        out += std::string(i ? "," : "") + "{\"id\":" + JsonOrNull(e->id) + ",\"source\":" +
               host::JsonString(SourceOf(category, e->id)) + ",\"path\":" + JsonOrNull(e->installPath) +
               ",\"name\":" + JsonOrNull(e->name) + ",\"forceRaw\":" + std::to_string(unsigned(e->forceRaw)) +
               ",\"perPrinter\":" + std::to_string(unsigned(e->perPrinter)) + "}";
    }
    core::FreePluginList(list);
    // Closes only this category's array and object; List adds the commas between categories.
    return out + "]}";
}

void PrintCategory(const char* category, const char* driverDir) {
    core::PluginList* list = core::LoadPluginList(category, driverDir);
    // A list that failed to load and an empty list print alike: the category padded to 18 columns,
    // then "(none)".
    if (!list || list->count == 0) {
        std::printf("%-18s (none)\n", category);
        core::FreePluginList(list);
        return;
    }
    std::printf("%s\n", category);
    for (uint32_t i = 0; i < list->count; ++i) {
        const core::PluginEntry* e = list->entries[i];
        // SourceOf is asked again for each entry, so every entry opens its own registry key.
        std::printf("  %s (%s)\n", Show(e->id).c_str(), SourceOf(category, e->id));
        std::printf("    path        %s\n", Show(e->installPath).c_str());
        std::printf("    name        %s\n", Show(e->name).c_str());
        std::printf("    ForceRAW    %u\n", unsigned(e->forceRaw));
        std::printf("    PerPrinter  %u\n", unsigned(e->perPrinter));
    }
    core::FreePluginList(list);
}

// pos[0] is the verb "list" and pos[1] the printer; exactly these two positional words are
// accepted.
int List(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2) return host::UsageFault("plugin list: missing printer name");
    if (pos.size() > 2) return host::UsageFault("plugin list: unexpected argument '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    host::PrinterContextHolder h;
    std::string error = host::OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (!error.empty()) return host::Fail(error);
    // The driver directory is resolved before anything is printed, so a printer without one fails
    // with no partial listing.
    char dir[MAX_PATH] = {};
    if (!core::GetPluginDriverDirectory(h.ctx, dir, MAX_PATH))
        return host::Fail("plugin list: the driver directory of printer '" + pos[1] + "' is not known");
    // JSON output is collected in out and printed in one piece at the end; text output is printed
    // as each part is read.
    const bool json = args.Has("--json");
    std::string out = "{\"printer\":" + host::JsonString(pos[1]) + ",\"driverDirectory\":" +
                      host::JsonString(host::AnsiToUtf8(dir)) + ",\"categories\":[";
    if (!json) {
        std::printf("printer            %s\n", pos[1].c_str());
        std::printf("driver directory   %s\n", host::AnsiToUtf8(dir).c_str());
    }
    bool first = true;
    // The three categories are always listed in this order; first only decides whether a comma
    // precedes the next JSON object.
    for (const char* category : {core::kPluginCategoryUIControl, core::kPluginCategoryOrvaneUI,
                                 core::kPluginCategoryFilter}) {
        if (json) out += (first ? "" : ",") + CategoryJson(category, dir);
        else PrintCategory(category, dir);
        first = false;
    }
    char orvane[MAX_PATH] = {};
    // Whether the Orvane plug-in is assigned and whether its path is found are asked separately;
    // the path is shown only when the second call succeeds.
    const bool assigned = core::IsOrvanePluginAssigned(h.ctx) != 0;
    const bool found = core::GetOrvanePluginPath(h.ctx, orvane, MAX_PATH) != 0;
    // Called before the two setting reads below, which take the copy-guard and watermark values
    // from the context's settings.
    core::QueryUIControlPlugins(h.ctx);
    const unsigned copyGuard = unsigned(core::GetSettingValue(h.ctx, core::sid::rdmFunc2SelectUICtrlCopyGuard));
    const unsigned watermark = unsigned(core::GetSettingValue(h.ctx, core::sid::rdmFunc2SelectUICtrlWaterMark));
    if (json) {
        // The leading "]" closes the categories array that out left open.
        std::printf("%s],\"orvane\":{\"assigned\":%s,\"path\":%s},\"uiControl\":{\"copyGuard\":%u,\"watermark\":%u}}\n",
                    out.c_str(), assigned ? "true" : "false", found ? JsonOrNull(orvane).c_str() : "null", copyGuard,
                    watermark);
        return 0;
    }
    std::printf("Orvane plug-in     %s, path %s\n", assigned ? "assigned" : "not assigned",
                found ? host::AnsiToUtf8(orvane).c_str() : "(none)");
    std::printf("UIControl flags    copy guard %u, watermark %u\n", copyGuard, watermark);
    return 0;
}

// "list" is the only verb; no verb at all, or any other verb, ends in the usage fault for
// "plugin".
int RunPlugin(const host::Args& args) {
    auto pos = args.Positional();
    if (pos.empty()) return host::FailUsage("plugin");
    if (pos[0] == "list") return List(args, pos);
    return host::FailUsage("plugin", pos[0]);
}

}  // namespace

// The last argument pairs the verb "list" with the one option it accepts.
VDLX_COMMAND("plugin", "show the plug-ins the driver finds for a printer",
             "usage: vdlx plugin list PRINTER [--json]\n"
             "           the plug-ins of each category (UIControl, OrvaneUI, iVDLXFilter) from the\n"
             "           registry and VDLXPLUG.ini with their paths, whether the printer has the\n"
             "           Orvane plug-in, and the copy-guard and watermark flags that the UIControl\n"
             "           plug-ins give; --json: one object {printer, driverDirectory, categories:\n"
             "           [{name, plugins: [{id, source, path, name, forceRaw, perPrinter}]}], orvane:\n"
             "           {assigned, path}, uiControl: {copyGuard, watermark}}\n",
             RunPlugin,
             {{"list", "--json"}});

// vdlx lock set|clear|show PRINTER [GROUP]: the administrator locks of a printer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/printer_data.h"
#include "common/devmode/devmode_buffer.h"
#include "common/persist/admin_locks.h"
#include "common/persist/printer_data_store.h"
#include "common/rules/capability_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/printer_context.h"
#include "host/text.h"
#include "ui64/printer_data_values.h"

namespace {

struct LockGroup {
    const char* name;
    uint16_t setting;  // the lock switch
    const char* what;
    const char* forces;  // what every job carries while the group is locked
};

// What a lock forces is what the lock step of the driver writes into every
// job's settings: a duplex or N-up lock switches the function on, whatever
// the current settings say, and keeps only its kind from them.
const std::vector<LockGroup>& Groups() {
    static const std::vector<LockGroup> groups = {
        {"driver", core::sid::rdmLockInfoLockInfo, "the driver's settings", "no job setting of its own"},
        {"default", core::sid::rdmLock000InfoBitDefault, "the default settings",
         "the locked default settings are what a reset to the defaults gives"},
        {"tray", core::sid::rdmLock000InfoBitTray, "the paper source", "every job takes the locked paper source"},
        {"media", core::sid::rdmLock000InfoBitMedia, "the media type", "every job prints on the locked media type"},
        {"nup", core::sid::rdmLock000InfoBitNupKind, "N-up",
         "every job prints N-up (on whatever the current settings say), in the locked N-up kind and layout"},
        {"nupall", core::sid::rdmLock000InfoBitNupKindAll, "every N-up kind",
         "with the N-up lock: a job may choose any N-up kind, N-up stays on"},
        {"duplex", core::sid::rdmLock000InfoBitDuplex, "duplex",
         "every job prints two-sided (on whatever the current settings say), with the locked binding"},
        {"printtype", core::sid::rdmLock000InfoBitPrintType, "the print type", "every job uses the locked print type"},
        {"resolution", core::sid::rdmLock000InfoBitResolution, "the resolution",
         "every job prints at the locked resolution"},
        {"color", core::sid::rdmLock001InfoBitColor, "colour", "every job prints in the locked colour mode"},
        {"headerfooter", core::sid::rdmLock001InfoBitHeaderFooter, "the header and footer",
         "every job prints the locked header and footer (on whatever the current settings say)"},
    };
    return groups;
}

const LockGroup* FindGroup(const std::string& name) {
    for (const LockGroup& g : Groups())
        if (name == g.name) return &g;
    return nullptr;
}

std::string GroupNames() {
    std::string s;
    for (const LockGroup& g : Groups()) s += (s.empty() ? "" : ", ") + std::string(g.name);
    return s;
}

// A printer handle and a context of open mode 0 on it.
struct Opened {
    HANDLE printer = nullptr;
    core::PrinterContext* ctx = nullptr;
    ~Opened() {
        if (ctx) core::ReleaseContext(ctx, core::kReleaseDestroy);
        if (printer) ClosePrinter(printer);
    }
};

// "" when opened, else the one-line error.
std::string Open(const std::string& verb, const std::string& name, bool administer, Opened& o) {
    std::u16string wname = host::Widen(name);
    PRINTER_DEFAULTSW def{nullptr, nullptr, ACCESS_MASK(administer ? PRINTER_ALL_ACCESS : PRINTER_ACCESS_USE)};
    if (!OpenPrinterW(const_cast<LPWSTR>(wname.c_str()), &o.printer, &def) || !o.printer) {
        o.printer = nullptr;
        if (GetLastError() == ERROR_ACCESS_DENIED)
            return "lock " + verb + ": changing the locks of printer '" + name + "' needs administrator rights";
        return "lock " + verb + ": " + host::PrinterNotFound(name);
    }
    o.ctx = core::BuildContext(o.printer, o.printer, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
    if (!o.ctx || !o.ctx->devmode) return "lock " + verb + ": cannot open the driver on printer '" + name + "'";
    return std::string();
}

// One lock data value as "NAME=VALUE": a number, a text in quotes, the size
// of the locked defaults; "NAME (missing)" when the printer has none.
std::string DataText(HANDLE printer, const WCHAR* name, bool text) {
    DWORD type = 0, need = 0;
    std::vector<BYTE> b(1);
    DWORD err = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, b.data(), 0, &need);
    if (err == ERROR_MORE_DATA || (err == ERROR_SUCCESS && need > 0)) {
        b.assign(need + 2, 0);
        err = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, b.data(), need, &need);
    }
    const std::string n = host::Narrow(name);
    if (err != ERROR_SUCCESS) return n + " (missing)";
    if (text) return n + "=\"" + host::Narrow(reinterpret_cast<const WCHAR*>(b.data())) + "\"";
    if (need == 4) return n + "=" + std::to_string(core::ReadLe32(b.data()));
    return n + " (" + std::to_string(need) + " bytes)";
}

// The values that hold a group's lock: its lock data values, the locked
// defaults, or the locked resolution (a printer-level setting).
std::string LockedValues(const Opened& o, const LockGroup& g) {
    std::string s;
    if (g.setting == core::sid::rdmLock000InfoBitDefault) s = " " + DataText(o.printer, TEXT("LockDefaultData"), false);
    if (g.setting == core::sid::rdmLock000InfoBitResolution)
        s = " rdmLockDstResolutionBoth=" +
            std::to_string(core::GetSettingValue(o.ctx, core::sid::rdmLockDstResolutionBoth));
    const WCHAR* name = nullptr;
    bool text = false;
    for (int i = 0; ui::AdminLockValueName(g.setting, i, &name, &text); ++i) s += " " + DataText(o.printer, name, text);
    return s;
}

// A duplex lock switches duplex on in every job, but on a printer whose data
// says the duplex unit is absent the rules turn it off again: such a lock
// forces nothing two-sided.
bool LockWithoutEffect(core::PrinterContext* ctx, const LockGroup& g) {
    return g.setting == core::sid::rdmLock000InfoBitDuplex && !core::HasDuplexOption(ctx);
}
constexpr const char* kNoDuplexUnit = "the printer has no duplex unit installed: every job prints one-sided";

int Show(const std::string& printer, const LockGroup* only, bool json) {
    Opened o;
    std::string err = Open("show", printer, false, o);
    if (!err.empty()) return host::Fail(err);
    std::string out = "{\"printer\":" + host::JsonString(printer) + ",\"groups\":[";
    if (!json) std::printf("administrator locks of printer \"%s\":\n", printer.c_str());
    for (const LockGroup& g : Groups()) {
        if (only && only != &g) continue;
        const bool on = core::GetSettingValue(o.ctx, g.setting) != 0;
        const std::string values = on ? LockedValues(o, g) : std::string();
        const char* forces = LockWithoutEffect(o.ctx, g) ? kNoDuplexUnit : g.forces;
        if (json) {
            // The locked values as the text shows them, less the space before each.
            out += std::string(out.back() == '[' ? "" : ",") + "{\"name\":" + host::JsonString(g.name) +
                   ",\"locked\":" + (on ? "true" : "false") + ",\"what\":" + host::JsonString(g.what) +
                   ",\"forces\":" + host::JsonString(forces) +
                   ",\"values\":" + host::JsonString(values.empty() ? values : values.substr(1)) + "}";
            continue;
        }
        std::printf("  %-13s %-8s %s%s%s\n", g.name, on ? "locked" : "free", g.what,
                    values.empty() ? "" : "  locked values:", values.c_str());
        if (on) std::printf("                         %s\n", forces);
    }
    if (json) std::printf("%s]}\n", out.c_str());
    return 0;
}

// The group's current values become its locked values, as the printer
// properties keep them when the administrator accepts the locks. "" when
// they were stored, else the reason.
std::string StoreLockedValues(Opened& o, const LockGroup& g) {
    core::PrinterContext* ctx = o.ctx;
    if (g.setting == core::sid::rdmLock000InfoBitResolution) {
        core::SetSettingValue(ctx, core::sid::rdmLockDstResolutionBoth,
                              core::GetSettingValue(ctx, core::sid::rdmDstResolutionBoth));
        return std::string();
    }
    if (g.setting == core::sid::rdmLock000InfoBitDefault) {
        if (!ctx->workArea || !ctx->workArea->lockDefaultImage) return "the driver keeps no locked default settings";
        std::memcpy(ctx->workArea->lockDefaultImage, ctx->devmode, core::kDevmodeWorkSize);
        if (!core::WriteLockDefaultData(o.printer, ctx)) return "cannot store the locked default settings";
        core::SaveDefaultSection(ctx);
        return std::string();
    }
    if (!ui::SaveAdminLockGroup(o.printer, ctx, g.setting)) return "cannot store the locked values";
    return std::string();
}

int Change(const std::string& verb, const std::string& printer, const LockGroup& g, bool on) {
    Opened o;
    std::string err = Open(verb, printer, true, o);
    if (!err.empty()) return host::Fail(err);
    // A lock that would force what the printer cannot do is refused.
    if (on && LockWithoutEffect(o.ctx, g))
        return host::Fail("lock " + verb + ": printer '" + printer + "' has no duplex unit installed, so no job " +
                          "prints two-sided; duplex is not locked");
    // The values first: a lock is never stored without what it holds.
    if (on) {
        const std::string problem = StoreLockedValues(o, g);
        if (!problem.empty())
            return host::Fail("lock " + verb + ": " + problem + " of printer '" + printer + "' (error " +
                              std::to_string(GetLastError()) + ")");
    }
    core::SetSettingValue(o.ctx, g.setting, on ? 1 : 0);
    if (!core::SaveSettingsToStore(o.printer, o.ctx, core::kAreaPrinter, 0))
        return host::Fail("lock " + verb + ": cannot store the locks of printer '" + printer + "' (error " +
                          std::to_string(GetLastError()) + ")");
    std::printf("printer \"%s\": %s %s\n", printer.c_str(), g.what, on ? "locked" : "no longer locked");
    if (on) {
        const std::string values = LockedValues(o, g);
        if (!values.empty()) std::printf("  locked values:%s\n", values.c_str());
        std::printf("  %s\n", g.forces);
    }
    return 0;
}

int RunLock(const host::Args& args) {
    auto pos = args.Positional();
    const bool json = args.Has("--json");
    if (pos.empty()) return host::FailUsage("lock");
    const std::string& verb = pos[0];
    if (verb != "set" && verb != "clear" && verb != "show") return host::FailUsage("lock", verb);
    if (pos.size() < 2) return host::UsageFault("lock " + verb + ": missing printer name");
    const bool show = verb == "show";
    if (pos.size() < 3 && !show) return host::UsageFault("lock " + verb + ": missing lock group (" + GroupNames() + ")");
    if (pos.size() > 3) return host::UsageFault("lock " + verb + ": unexpected argument '" + pos[3] + "'");
    const LockGroup* g = pos.size() == 3 ? FindGroup(pos[2]) : nullptr;
    if (pos.size() == 3 && !g)
        return host::Fail("lock " + verb + ": unknown lock group '" + pos[2] + "' (" + GroupNames() + ")");
    if (!host::UseMachine(args)) return 1;
    if (show) return Show(pos[1], g, json);
    return Change(verb, pos[1], *g, verb == "set");
}

}  // namespace

VDLX_COMMAND("lock", "set, clear and show the administrator locks of a printer",
             "usage: vdlx lock set PRINTER GROUP     lock the group (administrator rights needed); duplex\n"
             "           is refused on a printer without its duplex unit installed\n"
             "       vdlx lock clear PRINTER GROUP   unlock the group (administrator rights needed)\n"
             "       vdlx lock show PRINTER [GROUP] [--json]  which groups are locked, their locked values\n"
             "           and what each lock forces on every job; --json: one object {printer,\n"
             "           groups: [{name, locked, what, forces, values}]}\n"
             "groups: driver, default, tray, media, nup, nupall, duplex, printtype, resolution, color,\n"
             "        headerfooter\n",
             RunLock,
             {{"set", ""}, {"clear", ""}, {"show", "--json"}});

// vdlx lock set|clear|show PRINTER [GROUP]: the administrator locks of a printer.
#include <cstdio>
#include <string>
#include <vector>

#include "common/context/printer_data.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "host/cli.h"
#include "host/text.h"

namespace {

struct LockGroup {
    const char* name;
    uint16_t setting;
    const char* what;
    std::vector<const WCHAR*> data;  // the lock data values of the group
};

const std::vector<LockGroup>& Groups() {
    static const std::vector<LockGroup> groups = {
        {"driver", core::sid::rdmLockInfoLockInfo, "the driver's settings", {}},
        {"default", core::sid::rdmLock000InfoBitDefault, "the default settings", {TEXT("LockDefaultData")}},
        {"tray", 10419, "the paper source", {TEXT("LockTrayData")}},
        {"media", 10420, "the media type", {TEXT("LockMediaData")}},
        {"nup", 10421, "N-up", {TEXT("LockNUPPOSTKindData"), TEXT("LockNUPTypeData")}},
        {"nupall", 10422, "every N-up kind", {}},
        {"duplex", 10423, "duplex", {TEXT("LockDuplexTypeData")}},
        {"printtype", 10424, "the print type", {TEXT("LockPrnMethodData")}},
        {"resolution", core::sid::rdmLock000InfoBitResolution, "the resolution", {}},
        {"color", core::sid::rdmLock001InfoBitColor, "colour", {TEXT("LockColorData")}},
        {"headerfooter", core::sid::rdmLock001InfoBitHeaderFooter, "the header and footer",
         {TEXT("LockHFChoiceDateData"), TEXT("LockHFChoiceStrStringData"), TEXT("LockHFChoiceSizeData")}},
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
        return "lock " + verb + ": printer '" + name + "' not found";
    }
    o.ctx = core::BuildContext(o.printer, o.printer, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
    if (!o.ctx || !o.ctx->devmode) return "lock " + verb + ": cannot open the driver on printer '" + name + "'";
    return std::string();
}

bool HasData(HANDLE printer, const WCHAR* name) {
    DWORD type = 0, need = 0;
    BYTE b[1];
    DWORD err = GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, b, 0, &need);
    return err == ERROR_SUCCESS || err == ERROR_MORE_DATA;
}

int Show(const std::string& printer, const LockGroup* only) {
    Opened o;
    std::string err = Open("show", printer, false, o);
    if (!err.empty()) return host::Fail(err);
    std::printf("administrator locks of printer \"%s\":\n", printer.c_str());
    for (const LockGroup& g : Groups()) {
        if (only && only != &g) continue;
        const bool on = core::GetSettingValue(o.ctx, g.setting) != 0;
        std::string data;
        for (const WCHAR* n : g.data)
            if (on) data += std::string(data.empty() ? "  locked values:" : "") + " " + host::Narrow(n) +
                            (HasData(o.printer, n) ? "" : " (missing)");
        std::printf("  %-13s %-8s %s%s\n", g.name, on ? "locked" : "free", g.what, data.c_str());
    }
    return 0;
}

int Change(const std::string& verb, const std::string& printer, const LockGroup& g, bool on) {
    Opened o;
    std::string err = Open(verb, printer, true, o);
    if (!err.empty()) return host::Fail(err);
    core::SetSettingValue(o.ctx, g.setting, on ? 1 : 0);
    if (!core::SaveSettingsToStore(o.printer, o.ctx, core::kAreaPrinter, 0))
        return host::Fail("lock " + verb + ": cannot store the locks of printer '" + printer + "' (error " +
                          std::to_string(GetLastError()) + ")");
    std::printf("printer \"%s\": %s %s\n", printer.c_str(), g.what, on ? "locked" : "no longer locked");
    return 0;
}

int RunLock(const host::Args& args) {
    auto pos = args.Positional();
    for (const std::string& w : args.words)
        if (w.size() > 1 && w[0] == '-' && w[1] == '-') return host::Fail("lock: unknown option '" + w + "'");
    if (pos.empty()) return host::Fail("lock: missing subcommand (see 'vdlx lock --help')");
    const std::string& verb = pos[0];
    if (verb != "set" && verb != "clear" && verb != "show") return host::Fail("lock: unknown subcommand '" + verb + "'");
    if (pos.size() < 2) return host::Fail("lock " + verb + ": missing printer name");
    const bool show = verb == "show";
    if (pos.size() < 3 && !show) return host::Fail("lock " + verb + ": missing lock group (" + GroupNames() + ")");
    if (pos.size() > 3) return host::Fail("lock " + verb + ": unexpected argument '" + pos[3] + "'");
    const LockGroup* g = pos.size() == 3 ? FindGroup(pos[2]) : nullptr;
    if (pos.size() == 3 && !g)
        return host::Fail("lock " + verb + ": unknown lock group '" + pos[2] + "' (" + GroupNames() + ")");
    if (!host::UseMachine(args)) return 1;
    if (show) return Show(pos[1], g);
    return Change(verb, pos[1], *g, verb == "set");
}

}  // namespace

VDLX_COMMAND("lock", "set, clear and show the administrator locks of a printer",
             "usage: vdlx lock set PRINTER GROUP     lock the group (administrator rights needed)\n"
             "       vdlx lock clear PRINTER GROUP   unlock the group (administrator rights needed)\n"
             "       vdlx lock show PRINTER [GROUP]  which groups are locked, and their locked values\n"
             "groups: driver, default, tray, media, nup, nupall, duplex, printtype, resolution, color,\n"
             "        headerfooter\n",
             RunLock);

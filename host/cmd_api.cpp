// vdlx api status PRINTER [ITEM], vdlx api set PRINTER ITEM VALUE...: drives
// the driver's application interface as an outside program does, by loading
// Vimbar.dll from the printer-driver directory and calling its entry points.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exclude/include/vdlxapi.h"
#include "host/cli.h"
#include "host/text.h"
#include "host/vimbar_module.h"
#include "platform/win32.h"

namespace {

struct ItemName {
    uint32_t id;
    const char* name;
};
const ItemName kItemNames[] = {
    {1, "SettingsFile"},      {2, "InputTray"},       {3, "MediaType"},
    {4, "OutputTray"},        {5, "Color"},           {6, "Orientation"},
    {7, "PaperSize"},         {8, "OutPaperSize"},    {9, "Copies"},
    {10, "JobType"},          {11, "Scale"},          {12, "Cover"},
    {13, "MarkSheet"},        {14, "Nup"},            {15, "Duplex"},
    {16, "WatermarkDefinition"}, {17, "WatermarkSelect"}, {18, "MarginShift"},
    {19, "Sort"},             {20, "Staple"},         {21, "Punch"},
    {22, "OutputDirection"},  {23, "OutputOrderly"},  {24, "OutputWhitePaper"},
    {25, "Emulation"},        {26, "UserId"},         {27, "PrintArea"},
    {28, "PaperRotation"},    {29, "ActionMerge"},    {30, "ActionProof"},
    {31, "ActionSecurity"},   {32, "ActionStored"},   {33, "ActionOverlay"},
    {34, "Resolution"},       {35, "ColorPlanes"},    {38, "AdjustMode"},
    {39, "ColorMode"},        {40, "Brightness"},
};

// The last error as text: only kept from interface level 9 on.
std::string ErrorText(int32_t code, int32_t level) {
    if (code < 0) return "no error code at interface level " + std::to_string(level);
    return "error " + std::to_string(code);
}

std::string ItemText(uint32_t id) {
    for (const ItemName& n : kItemNames)
        if (n.id == id) return std::to_string(id) + " " + n.name;
    return std::to_string(id);
}

// An item by number or by name (any case); 0 when unknown.
uint32_t ParseItem(const std::string& word) {
    if (!word.empty() && word.size() <= 3 && word.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long v = std::strtoul(word.c_str(), nullptr, 10);
        if ((v >= 1 && v <= 80) || (v >= 257 && v <= 269)) return uint32_t(v);
        return 0;
    }
    for (const ItemName& n : kItemNames)
        if (lstrcmpiA(n.name, word.c_str()) == 0) return n.id;
    return 0;
}

bool ParseValue(const std::string& word, uint32_t* value) {
    if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long v = std::strtoull(word.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull) return false;
    *value = uint32_t(v);
    return true;
}

// The module's entry points, looked up by name.
struct Api {
    host::VimbarModule vimbar;
    VDLXDrvCheckAPIVerProc checkApiVer = nullptr;
    VDLXDrvEnableProc enable = nullptr;
    VDLXDrvInitProc init = nullptr;
    VDLXDrvGetStatusProc getStatus = nullptr;
    VDLXDrvSetStatusProc setStatus = nullptr;
    VDLXDrvGetLastErrorProc getLastError = nullptr;
    VDLXDrvDisableProc disable = nullptr;
    int32_t handle = 0;
    int32_t level = 0;

    ~Api() {
        if (handle && disable) disable(handle);
    }
    // Loads the module and opens a handle on the printer; "" or the error.
    std::string Open(const std::string& printer) {
        if (std::string error = vimbar.Load(); !error.empty()) return error;
        if (!vimbar.Find(&checkApiVer, VDLX_PROC_CHECK_API_VER) || !vimbar.Find(&enable, VDLX_PROC_ENABLE) ||
            !vimbar.Find(&init, VDLX_PROC_INIT) || !vimbar.Find(&getStatus, VDLX_PROC_GET_STATUS) ||
            !vimbar.Find(&setStatus, VDLX_PROC_SET_STATUS) || !vimbar.Find(&getLastError, VDLX_PROC_GET_LAST_ERROR) ||
            !vimbar.Find(&disable, VDLX_PROC_DISABLE))
            return "Vimbar.dll lacks an entry point of the application interface";
        level = checkApiVer(printer.c_str());
        handle = enable(printer.c_str());
        if (!handle) return "cannot open printer '" + printer + "' through the application interface";
        VdlxApiInitInfo info{0, VDLXAPI_LEVEL_MAX};
        init(1, &info);
        return std::string();
    }
};

// The record of an item as text; "" when the item cannot be read.
std::string StatusText(Api& api, uint32_t item) {
    const int32_t size = api.getStatus(api.handle, item, nullptr, 0);
    if (size < 4) return std::string();
    std::vector<uint8_t> record(size_t(size), 0);
    if (api.getStatus(api.handle, item, record.data(), 0) < 0) return std::string();
    auto word = [&](size_t at) {
        uint32_t v = 0;
        if (at + 4 <= record.size()) std::memcpy(&v, record.data() + at, 4);
        return v;
    };
    std::string t = "revision " + std::to_string(word(0));
    if (item == 7)
        t += ", paper size " + std::to_string(word(4)) + ", width " + std::to_string(word(8)) + ", length " +
             std::to_string(word(12)) + ", orientation " + std::to_string(word(16));
    else if (item == 8)
        t += ", output paper size " + std::to_string(word(4)) + ", width " + std::to_string(word(8)) + ", length " +
             std::to_string(word(12)) + ", orientation " + std::to_string(word(16));
    else
        t += ", value " + std::to_string(word(4));
    return t;
}

int Status(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 2 || pos.size() > 3) return host::Fail("api: usage: vdlx api status PRINTER [ITEM]");
    uint32_t only = 0;
    if (pos.size() == 3 && !(only = ParseItem(pos[2]))) return host::Fail("api: unknown status item '" + pos[2] + "'");
    if (!host::UseMachine(args)) return 1;
    Api api;
    const std::string error = api.Open(pos[1]);
    if (!error.empty()) return host::Fail("api: " + error);
    if (only) {
        const std::string t = StatusText(api, only);
        if (t.empty())
            return host::Fail("api: item " + ItemText(only) + " cannot be read (" +
                              ErrorText(api.getLastError(api.handle), api.level) + ")");
        std::printf("%s: %s\n", ItemText(only).c_str(), t.c_str());
        return 0;
    }
    std::printf("printer %s, interface level %d\n", pos[1].c_str(), api.level);
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 80; ++id) ids.push_back(id);
    for (uint32_t id = 257; id <= 269; ++id) ids.push_back(id);
    for (uint32_t id : ids) {
        const std::string t = StatusText(api, id);
        if (!t.empty()) std::printf("%s: %s\n", ItemText(id).c_str(), t.c_str());
    }
    return 0;
}

int Set(const host::Args& args, const std::vector<std::string>& pos) {
    if (pos.size() < 4) return host::Fail("api: usage: vdlx api set PRINTER ITEM VALUE...");
    const uint32_t item = ParseItem(pos[2]);
    if (!item) return host::Fail("api: unknown status item '" + pos[2] + "'");
    std::vector<uint32_t> values;
    for (size_t i = 3; i < pos.size(); ++i) {
        uint32_t v = 0;
        if (!ParseValue(pos[i], &v)) return host::Fail("api: '" + pos[i] + "' is not a whole number");
        values.push_back(v);
    }
    // Record: the values at offsets 4, 8, ...; the paper items take the
    // revision that carries the values given (7: 1 or 2; 8: 1 to 3).
    const size_t maxValues = (item == 7 || item == 8) ? 4 : 1;
    if (values.size() > maxValues || ((item == 7 || item == 8) && values.size() == 2))
        return host::Fail("api: item " + ItemText(item) +
                          ((item == 7 || item == 8) ? " takes SIZE [WIDTH LENGTH [ORIENTATION]]" : " takes one VALUE"));
    uint32_t revision = 1;
    if (item == 7) revision = values.size() == 4 ? 2 : 1;
    if (item == 8) revision = values.size() == 4 ? 3 : values.size() == 3 ? 2 : 1;
    if (!host::UseMachine(args)) return 1;
    Api api;
    const std::string error = api.Open(pos[1]);
    if (!error.empty()) return host::Fail("api: " + error);
    const int32_t size = api.getStatus(api.handle, item, nullptr, revision);
    std::vector<uint8_t> record(size_t(size > 32 ? size : 32), 0);
    std::memcpy(record.data(), &revision, 4);
    for (size_t i = 0; i < values.size(); ++i) std::memcpy(record.data() + 4 + 4 * i, &values[i], 4);
    uint8_t mask[VDLX_MASK_BYTES] = {};
    const int32_t result = api.setStatus(api.handle, item, record.data(), mask, VDLX_SET_MODE_NORMAL);
    if (result < 0)
        return host::Fail("api: the driver refused item " + ItemText(item) + " (" +
                          ErrorText(api.getLastError(api.handle), api.level) + ")");
    std::printf("result %d\n", result);
    if (item == 7 && values.size() >= 3) {
        uint32_t w = 0, l = 0;
        std::memcpy(&w, record.data() + 8, 4);
        std::memcpy(&l, record.data() + 12, 4);
        if (w != values[1] || l != values[2]) std::printf("record now: width %u, length %u\n", w, l);
    }
    std::string changed;
    std::vector<uint32_t> changedIds;
    for (uint32_t id = 1; id <= 512; ++id) {
        if (!VDLX_MASK_HAS(mask, id)) continue;
        changed += (changed.empty() ? "" : ", ") + ItemText(id);
        changedIds.push_back(id);
    }
    std::printf("changed items: %s\n", changed.empty() ? "none" : changed.c_str());
    for (uint32_t id : changedIds) {
        const std::string t = StatusText(api, id);
        std::printf("  %s: %s\n", ItemText(id).c_str(), t.empty() ? "(cannot be read)" : t.c_str());
    }
    const std::string now = StatusText(api, item);
    if (!now.empty()) std::printf("%s: %s\n", ItemText(item).c_str(), now.c_str());
    return 0;
}

int RunApi(const host::Args& args) {
    auto pos = args.Positional();
    if (!pos.empty() && pos[0] == "status") return Status(args, pos);
    if (!pos.empty() && pos[0] == "set") return Set(args, pos);
    return host::Fail("api: usage: vdlx api status PRINTER [ITEM] | vdlx api set PRINTER ITEM VALUE...");
}

}  // namespace

VDLX_COMMAND("api", "drive the driver's application interface (Vimbar.dll) as a program does",
             "usage: vdlx api status PRINTER [ITEM]\n"
             "           every status item the printer offers with its value, or one item\n"
             "           (ITEM: a number, or a name such as PaperSize or Copies)\n"
             "       vdlx api set PRINTER ITEM VALUE...\n"
             "           sets a status item under the driver's rules: prints the result, the\n"
             "           items the rules changed as well (the changed-items mask) and their\n"
             "           values; PaperSize and OutPaperSize take SIZE [WIDTH LENGTH [ORIENTATION]]\n",
             RunApi);

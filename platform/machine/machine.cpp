// The machine directory, its configuration file and the test clock.
#include "../machine.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

#include "internal.h"

namespace fs = std::filesystem;

namespace vx {
namespace {

std::mutex g_rootLock;
std::string g_root;  // empty: not chosen yet
std::atomic<uint64_t> g_generation{1};

struct ConfigDefault {
    const char* key;
    const char* value;
};
const ConfigDefault kDefaults[] = {
    {"version.major", "10"},     {"version.minor", "0"},       {"version.build", "19045"},
    {"version.csd", ""},         {"version.servicepack", "0"}, {"version.producttype", "1"},
    {"terminalserver", "0"},     {"acp", "1252"},              {"oemcp", "437"},
    {"lcid", "1033"},            {"country", "1"},             {"user", "user"},
    {"computer", "VDLXHOST"},    {"admin", "1"},               {"profile", "C:\\Users\\user"},
};

const char* DefaultOf(const std::string& key) {
    for (const auto& d : kDefaults)
        if (key == d.key) return d.value;
    return nullptr;
}

std::string ConfigPath() { return RootDir() + "/config.ini"; }

// config.ini: one "key=value" a line, '#' comments. The configured answers
// stand for the set-up of the machine, which a Windows process sees fixed for
// its life (the ANSI code page above all): the file is read once, at the first
// question after the machine directory is chosen, and never looked at again by
// the questions themselves. VxConfigSet changes the file and this process's
// copy together; VxConfigReload takes up what another process wrote.
using ConfigMap = std::map<std::string, std::string>;
ConfigMap ParseConfig(const std::string& text);
// Bumped by VxConfigSet and VxConfigReload; with the root generation it makes
// the configuration epoch.
std::atomic<uint64_t> g_configChanges{0};

std::mutex g_configLock;
std::shared_ptr<const ConfigMap> g_config;  // this process's copy
uint64_t g_configEpoch = 0;                 // the epoch it was read in

ConfigMap ReadConfigFile() {
    std::string text;
    return ReadWholeFile(ConfigPath(), text) ? ParseConfig(text) : ConfigMap{};
}

std::shared_ptr<const ConfigMap> ReadConfig() {
    const uint64_t epoch = ConfigEpoch();
    std::lock_guard<std::mutex> g(g_configLock);
    if (!g_config || g_configEpoch != epoch) {
        g_config = std::make_shared<const ConfigMap>(ReadConfigFile());
        g_configEpoch = epoch;
    }
    return g_config;
}

ConfigMap ParseConfig(const std::string& text) {
    ConfigMap out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// Test clock: when set, GetTickCount answers this value.
std::mutex g_clockLock;
bool g_clockSet = false;
DWORD g_clock = 0;

}  // namespace

std::string RootDir() {
    std::lock_guard<std::mutex> g(g_rootLock);
    if (g_root.empty()) {
        const char* env = std::getenv("VDLX_MACHINE");
        std::string dir = (env && *env) ? env : "./machine";
        std::error_code ec;
        fs::path abs = fs::absolute(dir, ec);
        g_root = ec ? dir : abs.lexically_normal().string();
        while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
    }
    return g_root;
}

uint64_t RootGeneration() { return g_generation.load(); }

uint64_t ConfigEpoch() { return g_generation.load() + g_configChanges.load(); }

std::string ConfigValue(const char* key) {
    auto cfg = ReadConfig();
    auto it = cfg->find(key);
    if (it != cfg->end()) return it->second;
    const char* d = DefaultOf(key);
    return d ? d : "";
}

long ConfigNumber(const char* key) { return std::strtol(ConfigValue(key).c_str(), nullptr, 10); }

DWORD TickCount() {
    {
        std::lock_guard<std::mutex> g(g_clockLock);
        if (g_clockSet) return g_clock;
    }
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

}  // namespace vx

using namespace vx;

VXAPI const char* VxMachineRoot(void) {
    static thread_local std::string copy;
    copy = RootDir();
    return copy.c_str();
}

VXAPI void VxMachineSetRoot(const char* dir) {
    {
        std::lock_guard<std::mutex> g(g_rootLock);
        if (dir && *dir) {
            std::error_code ec;
            fs::path abs = fs::absolute(dir, ec);
            g_root = ec ? std::string(dir) : abs.lexically_normal().string();
            while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
        } else {
            g_root.clear();
        }
    }
    g_generation.fetch_add(1);
}

VXAPI BOOL VxMachineInit(void) {
    std::error_code ec;
    const std::string root = RootDir();
    const char* dirs[] = {
        "drive_c/Windows/System32/spool/drivers/x64/3",
        "drive_c/Windows/System32/spool/drivers/color",
        "drive_c/Windows/System32/spool/PRINTERS",
        "drive_c/Windows/Temp",
        "drive_c/Program Files",
        "drive_c/ProgramData",
        "registry",
        "spooler",
        "locks",
    };
    for (const char* d : dirs) {
        fs::create_directories(root + "/" + d, ec);
        if (ec) return FALSE;
    }
    // The configured profile folder, inside drive C:.
    std::string profile = MapPath(FromUtf8(ConfigValue("profile")));
    if (!profile.empty()) {
        fs::create_directories(profile, ec);
        fs::create_directories(profile + "/AppData/Roaming", ec);
        fs::create_directories(profile + "/AppData/Local", ec);
    }
    if (!fs::exists(ConfigPath())) {
        std::string text = "# Configured answers of the platform stand-in (see platform/machine.h)\r\n";
        for (const auto& d : kDefaults) text += std::string(d.key) + "=" + d.value + "\r\n";
        if (!AtomicWriteFile(ConfigPath(), text.data(), text.size())) return FALSE;
    }
    return TRUE;
}

VXAPI DWORD VxMapPath(LPCWSTR windowsPath, char* hostPath, DWORD size) {
    if (!windowsPath) return 0;
    std::string host = MapPath(windowsPath);
    if (host.empty()) return 0;
    DWORD need = static_cast<DWORD>(host.size() + 1);
    if (hostPath && size >= need) std::memcpy(hostPath, host.c_str(), need);
    return need;
}

VXAPI BOOL VxConfigSet(const char* key, const char* value) {
    if (!key || !*key || !DefaultOf(key) || !value) return FALSE;
    if (std::strchr(value, '\n') || std::strchr(value, '\r')) return FALSE;
    FileLock lock("config");
    // The file as it is now (another process may have changed other values).
    ConfigMap cfg = ReadConfigFile();
    cfg[key] = value;
    std::string text = "# Configured answers of the platform stand-in (see platform/machine.h)\r\n";
    for (const auto& d : kDefaults) {
        auto it = cfg.find(d.key);
        text += std::string(d.key) + "=" + (it != cfg.end() ? it->second : d.value) + "\r\n";
    }
    std::error_code ec;
    fs::create_directories(RootDir(), ec);
    BOOL ok = AtomicWriteFile(ConfigPath(), text.data(), text.size()) ? TRUE : FALSE;
    if (ok) {
        std::lock_guard<std::mutex> g(g_configLock);
        g_configChanges.fetch_add(1);
        g_config = std::make_shared<const ConfigMap>(std::move(cfg));
        g_configEpoch = ConfigEpoch();
    }
    return ok;
}

VXAPI void VxConfigReload(void) { g_configChanges.fetch_add(1); }

VXAPI int VxConfigGet(const char* key, char* buf, int size) {
    if (!key || !DefaultOf(key)) return -1;
    std::string v = ConfigValue(key);
    if (buf && size > 0) {
        size_t n = std::min(v.size(), static_cast<size_t>(size - 1));
        std::memcpy(buf, v.data(), n);
        buf[n] = 0;
    }
    return static_cast<int>(v.size());
}

VXAPI void VxClockSet(DWORD ticks) {
    std::lock_guard<std::mutex> g(g_clockLock);
    g_clockSet = true;
    g_clock = ticks;
}

VXAPI void VxClockAdvance(DWORD ms) {
    DWORD now = TickCount();
    std::lock_guard<std::mutex> g(g_clockLock);
    if (!g_clockSet) {
        g_clockSet = true;
        g_clock = now;
    }
    g_clock += ms;  // unsigned: wraps at 2^32 like the real tick count
}

VXAPI void VxClockUseReal(void) {
    std::lock_guard<std::mutex> g(g_clockLock);
    g_clockSet = false;
}

// vdlx printer paths NAME: opens a bare context (open mode 4) on the printer,
// the way every caller of the core does, and prints the paths it works with.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/paths.h"
#include "host/printer_paths.h"
#include "platform/win32.h"

namespace host {

namespace {

std::u16string Wide(const std::string& s) {
    std::u16string out;
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    if (n <= 0) return out;
    out.resize(size_t(n));
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n);
    return out;
}

std::string Narrow(const WCHAR* s) {
    if (!s) return std::string();
    std::u16string_view v(s);
    int n = WideCharToMultiByte(CP_UTF8, 0, v.data(), int(v.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, v.data(), int(v.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string OrNone(const std::string& s) { return s.empty() ? "(none)" : s; }

}  // namespace

int RunPrinterPaths(const Args& args) {
    auto pos = args.Positional();
    if (pos.size() < 2) return Fail("printer paths: missing printer name");
    if (pos.size() > 2) return Fail("printer paths: unexpected argument '" + pos[2] + "'");
    if (!UseMachine(args)) return 1;
    const std::string& name = pos[1];
    std::u16string wname = Wide(name);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<LPWSTR>(wname.c_str()), &printer, &def) || !printer)
        return Fail("printer '" + name + "' not found");

    core::PrinterContext* ctx =
        core::BuildContext(printer, printer, nullptr, 4, core::kOwnerUserInterface, 0, nullptr);
    if (!ctx) {
        ClosePrinter(printer);
        return Fail("cannot open a context on printer '" + name + "'");
    }
    WCHAR dataDir[MAX_PATH + 1] = {};
    core::GetDataDir(dataDir, MAX_PATH, ctx);
    WCHAR userDir[MAX_PATH + 1] = {};
    core::GetUserDataDirOfPrinter(userDir, MAX_PATH, printer);
    const bool perUser = core::IsTerminalServerCached(printer) != 0;
    std::string dataIni = Narrow(core::GetDataIniPath(ctx));
    std::string driverDir = Narrow(core::GetDriverDirectory(ctx));
    std::string driverIni = Narrow(core::GetDriverIniPath(ctx));
    // The language section as the context was opened with it (from the
    // printer's help-file name); a bare context has no settings to refine it.
    std::string language = Narrow(ctx->workArea->languageSection);
    bool remote = core::IsRemotePrinter(ctx) != 0;

    std::printf("printer               %s (%s%s)\n", Narrow(core::GetPrinterName(ctx)).c_str(),
                remote ? "remote" : "local", perUser ? ", terminal server" : "");
    std::printf("data directory        %s\n", OrNone(Narrow(dataDir)).c_str());
    std::printf("user data directory   %s%s\n", OrNone(Narrow(userDir)).c_str(), perUser ? "" : " (not used)");
    std::printf("data ini              %s\n", OrNone(dataIni).c_str());
    std::printf("driver directory      %s\n", OrNone(driverDir).c_str());
    std::printf("driver ini            %s\n", OrNone(driverIni).c_str());
    std::printf("language section      %s\n", OrNone(language).c_str());

    core::ReleaseContext(ctx, core::kReleaseDestroy);
    ClosePrinter(printer);
    return 0;
}

}  // namespace host

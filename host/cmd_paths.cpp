// vdlx printer paths NAME: opens a bare context (open mode 4) on the printer,
// the way every caller of the core does, and prints the paths it works with.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/paths.h"
#include "host/printer_context.h"
#include "host/printer_paths.h"
#include "host/text.h"
#include "platform/win32.h"

namespace host {

namespace {

std::string OrNone(const std::string& s) { return s.empty() ? "(none)" : s; }

}  // namespace

int RunPrinterPaths(const Args& args) {
    auto pos = args.Positional();
    if (pos.size() < 2) return host::UsageFault("printer paths: missing printer name");
    if (pos.size() > 2) return host::UsageFault("printer paths: unexpected argument '" + pos[2] + "'");
    if (!UseMachine(args)) return 1;
    const std::string& name = pos[1];
    PrinterContextHolder h;
    std::string error = OpenPrinterContext(name, 4, core::kOwnerUserInterface, h);
    if (!error.empty()) return Fail(error);
    HANDLE printer = h.printer;
    core::PrinterContext* ctx = h.ctx;
    WCHAR dataDir[MAX_PATH + 1] = {};
    core::GetDataDir(dataDir, MAX_PATH, ctx);
    WCHAR userDir[MAX_PATH + 1] = {};
    core::GetUserDataDirOfPrinter(userDir, MAX_PATH, printer);
    const bool perUser = core::IsTerminalServerCached(printer) != 0;
    std::string dataIni = host::Narrow(core::GetDataIniPath(ctx), "");
    std::string driverDir = host::Narrow(core::GetDriverDirectory(ctx), "");
    std::string driverIni = host::Narrow(core::GetDriverIniPath(ctx), "");
    // The language section as the context was opened with it (from the
    // printer's help-file name); a bare context has no settings to refine it.
    std::string language = host::Narrow(ctx->workArea->languageSection, "");
    bool remote = core::IsRemotePrinter(ctx) != 0;

    std::printf("printer               %s (%s%s)\n", host::Narrow(core::GetPrinterName(ctx), "").c_str(),
                remote ? "remote" : "local", perUser ? ", terminal server" : "");
    std::printf("data directory        %s\n", OrNone(host::Narrow(dataDir, "")).c_str());
    std::printf("user data directory   %s%s\n", OrNone(host::Narrow(userDir, "")).c_str(),
                perUser ? "" : " (not used)");
    std::printf("data ini              %s\n", OrNone(dataIni).c_str());
    std::printf("driver directory      %s\n", OrNone(driverDir).c_str());
    std::printf("driver ini            %s\n", OrNone(driverIni).c_str());
    std::printf("language section      %s\n", OrNone(language).c_str());

    return 0;
}

}  // namespace host

// What the commands of the user's lists of a printer share (user_lists_cli.h).
#include "host/user_lists_cli.h"

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "host/cli.h"
#include "host/text.h"

namespace host {

std::string ListFileError(core::PrinterContext* ctx) {
    const WCHAR* ini = core::GetDataIniPath(ctx);
    // Only the unreadable verdict is an error; no path, or any other verdict of CheckIniFile,
    // gives "".
    if (!ini || core::CheckIniFile(ini) != core::kIniFileUnreadable) return std::string();
    // The last error left by CheckIniFile picks the detail: the size limit in megabytes (the byte
    // limit shifted right by 20) or the raw error code.
    const DWORD err = GetLastError();
    return "cannot read the printer's list file " + ShownPath(Narrow(ini)) +
           (err == ERROR_FILE_TOO_LARGE ? " (it is larger than " + std::to_string(core::kIniFileSizeLimit >> 20) + " MB)"
                                        : " (error " + std::to_string(err) + ")");
}

bool LacksPrinter(const std::vector<std::string>& pos, std::initializer_list<const char*> verbs) {
    // Only a lone verb with nothing after it lacks a printer.
    if (pos.size() != 1) return false;
    for (const char* verb : verbs)
        if (pos[0] == verb) return true;
    return false;
}

int MissingPrinter(const std::string& group, const std::vector<std::string>& pos) {
    // Needs pos non-empty: pos[0] is the verb the message names.
    return UsageFault(group + " " + pos[0] + ": missing printer name");
}

std::string OpenUserLists(const std::vector<std::string>& pos, const std::string& where, PrinterContextHolder& h) {
    // Needs pos to hold at least two words.
    std::string err = OpenPrinterContext(pos[1], 0, core::kOwnerUserInterface, h);
    if (err.empty()) err = ListFileError(h.ctx);
    return err.empty() ? err : where + ": " + err;
}

void EnsureListFolder(core::PrinterContext* ctx) {
    const WCHAR* ini = core::GetDataIniPath(ctx);
    if (!ini || !ini[0]) return;
    std::u16string dir(ini);
    const size_t slash = dir.rfind(u'\\');
    // A backslash at index 2 or before would leave a drive such as "C:" as the folder, which is
    // not created; only the last folder level is created, not its parents.
    if (slash == std::u16string::npos || slash < 3) return;
    dir.resize(slash);
    if (GetFileAttributesW(dir.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(dir.c_str(), nullptr);
}

// ---- presets ---------------------------------------------------------------------------

}  // namespace host

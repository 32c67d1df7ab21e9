// The user code; see user_code.h.
#include "common/persist/user_code.h"

#include <string>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace core {

namespace {

using WString = std::basic_string<WCHAR>;

// Paths and codes are read into buffers of this many characters and cut there.
constexpr DWORD kChars = 260;
constexpr WCHAR kUserCodeFile[] = TEXT("Tolvar.ini");
constexpr WCHAR kMruSection[] = TEXT("KAVRO UserCode");
constexpr WCHAR kMruKey[] = TEXT("MRUUserCode");

// Empty when the user has no profile path or no remembered code.
WString ReadMru(PrinterContext* ctx) {
    WCHAR path[kChars] = {};
    if (!GetMruUserCodePath(ctx, path, kChars)) return WString();
    WCHAR code[kChars] = {};
    IniReadString(kMruSection, kMruKey, TEXT(""), code, kChars, path);
    return code;
}

// Nothing is set when the context has no descriptor for the id.
void SetText(PrinterContext* ctx, uint16_t id, const WString& text) {
    if (SettingDescriptor* d = FindContextSetting(ctx, id)) SetSettingText(ctx, d, text.c_str());
}

}  // namespace

int GetMruUserCodePath(PrinterContext* ctx, WCHAR* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    // Emptied first, so every 0 answer after this point leaves an empty string.
    buffer[0] = 0;
    if (!ctx) return 0;
    // The user's own profile only: without one there is no memory at all.
    WCHAR profile[MAX_PATH + 1] = {};
    if (!GetUserProfileDirEx(profile, MAX_PATH, ctx->printer, 1) || !profile[0]) return 0;
    const WString path = WString(profile) + TEXT("\\_vdlx\\") + kUserCodeFile;
    // The path and its terminator must fit; a buffer that is too small answers 0.
    if (path.size() + 1 > size) return 0;
    path.copy(buffer, path.size());
    buffer[path.size()] = 0;
    return 1;
}

int SaveMruUserCode(PrinterContext* ctx, const WCHAR* code) {
    WCHAR path[kChars] = {};
    if (!code || !GetMruUserCodePath(ctx, path, kChars)) return 0;
    // The folder is the path up to its last backslash. The result of creating it is not checked;
    // only the success of the write below decides the answer.
    const WString folder = WString(path).substr(0, WString(path).rfind(TEXT('\\')));
    CreateDirectoryW(folder.c_str(), nullptr);
    return IniWriteString(kMruSection, kMruKey, code, path) ? 1 : 0;
}

int LoadUserCodeFromIni(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    WCHAR path[kChars] = {};
    BuildDataDirPath(path, kChars, kUserCodeFile, ctx);
    const WCHAR* section = GetPrinterName(ctx);
    // Without a data-directory path or a printer name, nothing is read or set.
    if (!path[0] || !section) return 0;
    uint32_t use = 0;
    WString code;
    if (CheckFileExists(path)) {
        WCHAR text[kChars] = {};
        IniReadString(section, TEXT("UserCode"), TEXT(""), text, kChars, path);
        // An empty read tells a missing key apart from one that reads 0. A missing key takes the
        // remembered code and writes it back with UserCode 0, so use stays 0.
        if (text[0]) {
            use = IniReadInt(section, TEXT("UserCode"), 0, path);
            WCHAR stored[kChars] = {};
            IniReadString(section, TEXT("UserCodeString"), TEXT(""), stored, kChars, path);
            code = stored;
        } else {
            code = ReadMru(ctx);
            IniWriteString(section, TEXT("UserCode"), TEXT("0"), path);
            IniWriteString(section, TEXT("UserCodeString"), code.c_str(), path);
        }
    } else {
        // The file is created with the printer's keys; the memory of the
        // last code lives with the user, not here.
        IniWriteString(section, TEXT("UserCode"), TEXT("0"), path);
        IniWriteString(section, TEXT("UserCodeString"), TEXT(""), path);
    }
    // Read in each of the three cases; a missing key gives 0.
    const uint32_t fix = IniReadInt(section, TEXT("UserCodeFIX"), 0, path);
    SetSettingValue(ctx, sid::rdmLogCodeUse, use);
    // Both code settings receive the same text.
    SetText(ctx, sid::rdmLogCode, code);
    SetText(ctx, sid::rdmDllLogCode, code);
    SetSettingValue(ctx, sid::rdmUserCodeFIX, fix);
    return 1;
}

int LoadUserCodeUnlessServerLog(PrinterContext* ctx) {
    if (!ctx) return 0;
    // A remote printer with rdmServerLogCode nonzero answers 1 and leaves its settings untouched.
    if (IsRemotePrinter(ctx) && GetSettingValue(ctx, sid::rdmServerLogCode)) return 1;
    return LoadUserCodeFromIni(ctx);
}

int LoadUserCodeIfEnabled(PrinterContext* ctx) {
    // With the switch off, nothing is loaded and the answer is still 1.
    if (!IsUserCodeSwitchOn()) return 1;
    return LoadUserCodeUnlessServerLog(ctx);
}

}  // namespace core

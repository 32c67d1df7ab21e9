// Batch installation from the installation ini (see batch_install.h).
#include "ui64/install/batch_install.h"

#include <cstring>
#include <string>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devcomm/job_control.h"
#include "common/persist/preset_install.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/user_code.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "ui64/install/default_settings_install.h"
#include "ui64/install/first_use.h"
#include "ui64/install/install_files.h"
#include "ui64/install/printer_initialisation.h"
#include "ui64/job_control_ui.h"
#include "ui64/module_state.h"
#include "ui64/paths_language.h"

namespace ui {

namespace {

namespace sid = core::sid;
using core::PrinterContext;
using Text = std::basic_string<WCHAR>;

constexpr WCHAR kInstallIni[] = TEXT("VDLX.ini");
constexpr WCHAR kAbsentMark[] = TEXT("*");

InstallLog* g_scopeLog = nullptr;

void Log(InstallLog* log, const std::string& line) { AddInstallLogLine(log, line); }

Text Read(const WCHAR* file, const WCHAR* section, const WCHAR* key, const WCHAR* def, DWORD chars) {
    Text buffer(chars + 1, 0);
    core::IniReadString(section, key, def, buffer.data(), chars, file);
    return Text(buffer.c_str());
}

bool Present(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
    return Read(file, section, key, kAbsentMark, 260) != kAbsentMark;
}

bool NotEmpty(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
    return !Read(file, section, key, TEXT(""), 260).empty();
}

// A consumed key leaves the file (read-only cleared first).
void RemoveKey(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
    ClearReadOnly(file);
    core::IniWriteString(section, key, nullptr, file);
}

// A key the rule of another key removes unread (an authentication value
// forces the authentication on): its removal is logged as such.
void RemoveOverruled(const WCHAR* file, const WCHAR* section, const WCHAR* key, const char* by, InstallLog* log) {
    if (!Present(file, section, key)) return;
    Log(log, PrintableAscii(key) + ": overruled: " + by + " turns the authentication on");
    RemoveKey(file, section, key);
}

// Letters and digits of the ASCII range only: the device takes these values
// as plain ASCII, whatever the user's locale calls a letter.
bool IsLettersAndDigits(const Text& text) {
    for (WCHAR c : text)
        if (!((c >= TEXT('0') && c <= TEXT('9')) || (c >= TEXT('A') && c <= TEXT('Z')) ||
              (c >= TEXT('a') && c <= TEXT('z'))))
            return false;
    return true;
}

// A line break, NUL or other control character: never taken into a setting
// that settings files and the device receive as one line of text.
bool HasControlCharacter(const Text& text) {
    for (WCHAR c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// Bytes of the text in the ANSI code page (without terminator).
int AnsiBytes(const Text& text) {
    if (text.empty()) return 0;
    return WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
}

void SetText(PrinterContext* ctx, uint16_t id, const Text& text) {
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, id)) core::SetSettingText(ctx, d, text.c_str());
}

void WriteToPrinterData(PrinterContext* ctx, uint16_t id) {
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, id))
        core::WriteSettingToPrinterData(ctx->printer, ctx, d);
}

// The user code an installation set travels every road a job takes. The
// printer's section of the user-code ini (Tolvar.ini) keeps it for every
// context of this module, which loads it from there; the load also gives
// the rendering module's copy (rdmDllLogCode), which goes to the printer's
// data as "DllUserCode" with "UserCodeUse", so the printer-level settings of
// one installation are those a second one leaves. An emptied code empties
// all of them. The code is no secret: the job carries it in the clear.
void KeepUserCode(PrinterContext* ctx) {
    WriteUserCodeEntries(ctx, 0);
    core::LoadUserCodeFromIni(ctx);
    WriteToPrinterData(ctx, sid::rdmLogCodeUse);
    WriteToPrinterData(ctx, sid::rdmDllLogCode);
}

// The job-control request of a changed user code, the code stored as the
// printer's user-information item (which every device mode handed out
// takes) and kept.
void PassUserCodeOn(PrinterContext* ctx) {
    JobControlWriteItems(ctx, core::kJobItemBitUserCode);
    StoreUserInfoItems(ctx, core::kJobItemBitUserCode);
    KeepUserCode(ctx);
}

bool SectionHasBatchSettings(const WCHAR* file, const WCHAR* section) {
    return !IsBatchSectionEmpty(file, section);
}

}  // namespace

InstallLogScope::InstallLogScope(InstallLog* log) : outer_(g_scopeLog) { g_scopeLog = log; }
InstallLogScope::~InstallLogScope() { g_scopeLog = outer_; }

void AddInstallLogLine(InstallLog* log, const std::string& line) {
    if (!log) log = g_scopeLog;
    if (log) log->Add(line);
}

std::string PrintableAscii(std::basic_string_view<WCHAR> text) {
    std::string out;
    out.reserve(text.size());
    for (WCHAR c : text) out.push_back(c >= 0x20 && c < 0x7F ? char(c) : '?');
    return out;
}

const WCHAR* GetInstallIniPath(PrinterContext* ctx) {
    InstallationState* installation = InstallationStateOf(ctx);
    if (!installation) return nullptr;
    return BuildInstallIniPath(installation->installIniPath, 261);
}

WCHAR* BuildInstallIniPath(WCHAR* buffer, DWORD size) {
    if (!buffer) return buffer;
    if (size < MAX_PATH) {
        if (size) buffer[0] = 0;
        return buffer;
    }
    buffer[0] = 0;
    core::BuildSystemDirPath(buffer, size, kInstallIni);
    return buffer;
}

bool IsBatchSectionEmpty(const WCHAR* file, const WCHAR* section) {
    if (!file || !section) return false;
    if (NotEmpty(file, section, TEXT("DefaultRst"))) return false;
    if (Present(file, section, TEXT("SetUserCode"))) return false;
    if (NotEmpty(file, section, TEXT("SetUserID")) || NotEmpty(file, section, TEXT("SetOwnerID"))) return false;
    for (const WCHAR* key : {TEXT("SetAuthenticationMode"), TEXT("SetAuthenticationSecureMode"),
                             TEXT("SetAuthenticationNetworkKey"), TEXT("SetAuthenticationUserName"),
                             TEXT("VDLXDirectory"), TEXT("VDLXDirectoryClient")})
        if (Present(file, section, key)) return false;
    return true;
}

bool HasPrinterBatchSettings(PrinterContext* ctx) {
    const WCHAR* file = GetInstallIniPath(ctx);
    return file && core::CheckFileExists(file) && SectionHasBatchSettings(file, core::GetPrinterName(ctx));
}

bool HasBatchSettingsForName(const WCHAR* printerName) {
    WCHAR file[MAX_PATH + 1] = {};
    BuildInstallIniPath(file, MAX_PATH);
    return printerName && file[0] && core::CheckFileExists(file) && SectionHasBatchSettings(file, printerName);
}

bool HasBatchSettingsForPrinterHandle(HANDLE printer) {
    WCHAR file[MAX_PATH + 1] = {};
    BuildInstallIniPath(file, MAX_PATH);
    if (!file[0] || !core::CheckFileExists(file)) return false;
    WCHAR name[MAX_PATH + 1] = {};
    GetPrinterNameOfPrinter(printer, name, MAX_PATH);
    if (!name[0]) return false;
    // The section exists and holds something: a probe of 16 characters.
    WCHAR probe[16] = {};
    if (core::IniReadSection(name, probe, 16, file) == 0) return false;
    return SectionHasBatchSettings(file, name);
}

bool DriverIniHasBatchSettings(const WCHAR* section, HANDLE printer) {
    WCHAR file[MAX_PATH + 1] = {};
    DriverIniPathFromName(printer, file, TEXT("Drovet.ini"));
    return section && file[0] && core::CheckFileExists(file) && SectionHasBatchSettings(file, section);
}

bool IsIniIntSet(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
    const UINT v = core::IniReadInt(section, key, 32767, file);
    return v != 32767 && v != 0;
}

bool GetDrvInstSet(const WCHAR* file, const WCHAR* section) { return IsIniIntSet(file, section, TEXT("DrvInstSet")); }

void SetDrvInstSet(const WCHAR* file, const WCHAR* section, int value) {
    ClearReadOnly(file);
    core::IniWriteString(section, TEXT("DrvInstSet"), value ? TEXT("1") : TEXT("0"), file);
}

void PassOnInstalledUserInfo(PrinterContext* ctx) {
    const WCHAR* file = GetInstallIniPath(ctx);
    const WCHAR* section = core::GetPrinterName(ctx);
    if (!file || !file[0] || !section || !core::CheckFileExists(file)) return;
    {
        // The flag is read and taken back under the file's lock, so of the
        // processes that open a context at once one passes the values on; the
        // plug-in calls below run without the lock.
        core::SettingsFilesLockScope lock(ctx);
        if (!GetDrvInstSet(file, section)) return;
        SetDrvInstSet(file, section, 0);
    }
    // The item store never writes a password or the network key.
    StoreUserInfoItems(ctx, kInstalledUserInfoItems);
    core::WriteJobControlItems(ctx, kInstalledUserInfoItems);
    // The user code the context carries (the printer's device mode holds
    // the installation's) goes to job control. The printer's data holds the
    // code an installation set since the installation itself (PassUserCodeOn,
    // the default settings file's code); a code of the printer's device mode
    // that no installation set never becomes the printer's.
    core::WriteJobControlItems(ctx, core::kJobItemBitUserCode);
}

void SetBatchInstallDoneKey(const WCHAR* file, const WCHAR* section, int value) {
    ClearReadOnly(file);
    core::IniWriteString(section, TEXT("BatchInstallDone"), value ? TEXT("1") : TEXT("0"), file);
}

bool IsExistingSettingsFile(const WCHAR* path) {
    return path && core::HasShortExtension(path) && core::CheckFileExists(path);
}

bool GetInstallDefaultRst(WCHAR* buffer, PrinterContext* ctx) {
    if (!buffer) return false;
    buffer[0] = 0;
    const WCHAR* file = GetInstallIniPath(ctx);
    if (!file || !file[0] || file[1] != TEXT(':')) return false;
    core::IniReadString(core::GetPrinterName(ctx), TEXT("DefaultRst"), TEXT(""), buffer, MAX_PATH, file);
    return buffer[0] != 0;
}

int ApplySetUserCode(const WCHAR* file, const WCHAR* section, int* found, PrinterContext* ctx, InstallLog* log) {
    if (found) *found = 0;
    InstallationState* installation = InstallationStateOf(ctx);
    if (!installation || !file || !section) return 1;
    installation->installUserCodeFlag = 0;
    // Read with room to spare, so that a code longer than 8 digits is seen
    // as such and refused instead of being cut to its first 8.
    const Text code = Read(file, section, TEXT("SetUserCode"), kAbsentMark, 64);
    if (code == kAbsentMark) {
        core::SetSettingValue(ctx, sid::rdmPrintLog, 0);
    } else if (code.empty()) {
        WriteUserCodeEntries(ctx, 2);
        core::SetSettingValue(ctx, sid::rdmLogCodeUse, 0);
        core::SetSettingValue(ctx, sid::rdmUserCodeFIX, 0);
        SetText(ctx, sid::rdmLogCode, Text());
        SetText(ctx, sid::rdmUserCode, Text());
        PassUserCodeOn(ctx);
        installation->installUserCodeFlag = 1;
        core::SetSettingValue(ctx, sid::rdmPrintLog, 0);
        Log(log, "SetUserCode: empty, the user code cleared");
    } else if (IsUserCodeText(code.c_str())) {
        core::SetSettingValue(ctx, sid::rdmLogCodeUse, 1);
        SetText(ctx, sid::rdmLogCode, code);
        SetText(ctx, sid::rdmUserCode, code);
        PassUserCodeOn(ctx);
        installation->installUserCodeFlag = 1;
        core::SetSettingValue(ctx, sid::rdmPrintLog, 1);
        Log(log, "SetUserCode: a user code of " + std::to_string(code.size()) + " digits set");
    } else {
        core::SetSettingValue(ctx, sid::rdmPrintLog, 0);
        Log(log, core::IsDigits(code) ? "SetUserCode: refused, more than 8 digits"
                                : "SetUserCode: refused, not digits only");
    }
    if (code != kAbsentMark) {
        if (found) *found = 1;
        RemoveKey(file, section, TEXT("SetUserCode"));
    }
    return 1;
}

int ApplySetUserKeys(const WCHAR* file, const WCHAR* section, PrinterContext* ctx, InstallLog* log) {
    InstallationState* installation = InstallationStateOf(ctx);
    if (!installation || !file || !section) return 0;
    BYTE& flags = installation->installKeyFlags;
    flags = 0;
    uint32_t mask = 0;
    bool anyPresent = false;
    bool modeChange = false;

    // User id: letters and digits, at most 8 bytes.
    const Text userId = Read(file, section, TEXT("SetUserID"), TEXT(""), 10);
    if (!userId.empty()) {
        anyPresent = true;
        if (IsLettersAndDigits(userId) && AnsiBytes(userId) <= 8) {
            SetText(ctx, sid::rdmUserID, userId);
            mask |= core::kJobItemBitUserId;
            Log(log, "SetUserID: set to " + PrintableAscii(userId));
        } else {
            Log(log, "SetUserID: refused");
        }
        RemoveKey(file, section, TEXT("SetUserID"));
    }
    // Owner name: at most 16 bytes.
    const Text owner = Read(file, section, TEXT("SetOwnerID"), TEXT(""), 18);
    if (!owner.empty()) {
        anyPresent = true;
        if (AnsiBytes(owner) <= 16 && !HasControlCharacter(owner)) {
            SetText(ctx, sid::rdmOwnerName, owner);
            mask |= core::kJobItemBitOwnerName;
            Log(log, "SetOwnerID: set to " + PrintableAscii(owner));
        } else {
            Log(log, "SetOwnerID: refused");
        }
        RemoveKey(file, section, TEXT("SetOwnerID"));
    }
    // Network key: letters and digits, at most 32 bytes, or empty. Its
    // value is never logged, and its entry is blanked before it is removed.
    const Text networkKey = Read(file, section, TEXT("SetAuthenticationNetworkKey"), kAbsentMark, 34);
    if (networkKey != kAbsentMark) {
        anyPresent = true;
        if (networkKey.empty()) {
            SetText(ctx, sid::wdmAuthenticationNetworkKey, Text());
            mask |= core::kJobItemBitNetworkKey;
            flags |= 0x0F;
            Log(log, "SetAuthenticationNetworkKey: emptied");
        } else if (IsLettersAndDigits(networkKey) && AnsiBytes(networkKey) <= 32) {
            SetText(ctx, sid::wdmAuthenticationNetworkKey, networkKey);
            mask |= core::kJobItemBitNetworkKey;
            flags |= 0x07;
            Log(log, "SetAuthenticationNetworkKey: set");
        } else {
            Log(log, "SetAuthenticationNetworkKey: refused");
        }
        core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode, 1);
        core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationMode, 1);
        RemoveOverruled(file, section, TEXT("SetAuthenticationSecureMode"), "SetAuthenticationNetworkKey", log);
        RemoveOverruled(file, section, TEXT("SetAuthenticationMode"), "SetAuthenticationNetworkKey", log);
        ClearReadOnly(file);
        core::IniWriteString(section, TEXT("SetAuthenticationNetworkKey"), TEXT(" "), file);
        RemoveKey(file, section, TEXT("SetAuthenticationNetworkKey"));
    }
    // Secure mode: "0", "1" or empty (0).
    const Text secure = Read(file, section, TEXT("SetAuthenticationSecureMode"), kAbsentMark, 3);
    if (secure != kAbsentMark) {
        anyPresent = true;
        if (secure.empty() || secure == TEXT("0") || secure == TEXT("1")) {
            core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode, secure == TEXT("1") ? 1 : 0);
            flags |= 0x03;
            if (!secure.empty()) modeChange = true;
            Log(log, "SetAuthenticationSecureMode: set to " + std::string(secure == TEXT("1") ? "1" : "0"));
        } else {
            Log(log, "SetAuthenticationSecureMode: refused");
        }
        core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationMode, 1);
        RemoveOverruled(file, section, TEXT("SetAuthenticationMode"), "SetAuthenticationSecureMode", log);
        RemoveKey(file, section, TEXT("SetAuthenticationSecureMode"));
    }
    // Authentication user name: letters and digits, at most 128 bytes, or empty.
    const Text userName = Read(file, section, TEXT("SetAuthenticationUserName"), kAbsentMark, 130);
    if (userName != kAbsentMark) {
        anyPresent = true;
        if (userName.empty()) {
            SetText(ctx, sid::wdmAuthenticationUserName, Text());
            mask |= core::kJobItemBitAuthUserName;
            flags |= 0x31;
            Log(log, "SetAuthenticationUserName: emptied");
        } else if (IsLettersAndDigits(userName) && AnsiBytes(userName) <= 128) {
            SetText(ctx, sid::wdmAuthenticationUserName, userName);
            mask |= core::kJobItemBitAuthUserName;
            flags |= 0x11;
            Log(log, "SetAuthenticationUserName: set");
        } else {
            Log(log, "SetAuthenticationUserName: refused");
        }
        core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationMode, 1);
        RemoveOverruled(file, section, TEXT("SetAuthenticationMode"), "SetAuthenticationUserName", log);
        RemoveKey(file, section, TEXT("SetAuthenticationUserName"));
    }
    // Authentication mode: "0", "1" or empty (0).
    const Text mode = Read(file, section, TEXT("SetAuthenticationMode"), kAbsentMark, 3);
    if (mode != kAbsentMark) {
        anyPresent = true;
        if (mode.empty() || mode == TEXT("0") || mode == TEXT("1")) {
            core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationMode, mode == TEXT("1") ? 1 : 0);
            flags |= 0x01;
            if (!mode.empty()) modeChange = true;
            Log(log, "SetAuthenticationMode: set to " + std::string(mode == TEXT("1") ? "1" : "0"));
        } else {
            Log(log, "SetAuthenticationMode: refused");
        }
        RemoveKey(file, section, TEXT("SetAuthenticationMode"));
    }
    // The values are passed on.
    if (mask || modeChange) {
        if (mask) {
            if (flags & kKeyNetworkKeyEmpty) {
                mask &= ~core::kJobItemBitNetworkKey;
                SetText(ctx, sid::wdmAuthenticationNetworkKey, Text());
                JobControlWriteItems(ctx, core::kJobItemBitNetworkKey);
            }
            if (flags & kKeyUserNameEmpty) {
                mask &= ~core::kJobItemBitAuthUserName;
                JobControlNotify(ctx, 9);
            }
            JobControlWriteItems(ctx, mask);
            // The item store never writes the network key or a password.
            StoreUserInfoItems(ctx, mask);
        }
        SetDrvInstSet(file, section, 1);
        Log(log, "DrvInstSet: 1");
    }
    return anyPresent ? 1 : 0;
}

int PrepareBatchInstall(PrinterContext* ctx, InstallLog* log) {
    const WCHAR* file = GetInstallIniPath(ctx);
    if (!file || !core::CheckFileExists(file)) return 0;
    const WCHAR* section = core::GetPrinterName(ctx);
    if (!section) return 0;
    const Text installIni = file;
    int result = 1;
    if (SectionHasBatchSettings(installIni.c_str(), section)) {
        WCHAR rst[MAX_PATH + 1] = {};
        if (GetInstallDefaultRst(rst, ctx)) {
            CompletePath(rst, MAX_PATH, ctx);
            // A settings file named by the ini is used only inside the driver
            // and data directories.
            if (rst[0] && core::IsInDriverOrDataDirectory(rst, ctx)) {
                const WCHAR* language = core::GetLanguageListSection(ctx);
                if (language) {
                    const uint32_t flags = core::kInstallSyncFromDriver | core::kInstallFirstUse;
                    core::InstallDefaultPresets(rst, language, flags, ctx, 0, nullptr);
                    InstallDefaultQualityFiles(rst, language, flags, ctx);
                }
                Log(log, "DefaultRst: presets and quality files installed from " +
                             PrintableAscii(core::FileNamePart(rst)));
            } else {
                Log(log, "DefaultRst: refused, outside the driver and data directories");
            }
        } else {
            result = 0;
            SetBatchInstallDoneKey(installIni.c_str(), section, 1);
            MarkBatchInstallDone(core::GetDataIniPath(ctx), section, 1, 1, ctx->printer);
            Log(log, "BatchInstallDone: 1 (no default settings file)");
        }
    }
    int found = 0;
    ApplySetUserCode(installIni.c_str(), section, &found, ctx, log);
    ApplySetUserKeys(installIni.c_str(), section, ctx, log);
    // The spool-directory keys, of the driver ini first.
    if (const WCHAR* driverIni = core::GetDriverIniPath(ctx)) {
        const Text path = driverIni;
        ApplySpoolDirectory(section, path.c_str(), ctx);
    }
    ApplySpoolDirectory(section, installIni.c_str(), ctx);
    return result;
}

namespace {

// What ApplyBatchDefaultSettings keeps of the settings while the default
// settings file is applied.
struct KeptSettings {
    std::vector<BYTE> devmode;
    Text userId, owner, networkKey, userName;
    core::SettingWord authMode = 0, secureMode = 0;
};

Text SettingText(PrinterContext* ctx, uint16_t id) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
    if (!d) return Text();
    std::vector<WCHAR> text(1024, 0);
    core::GetSettingText(ctx, d, text.data());
    return Text(text.data());
}

// The file's "rdmUserCode" when it is 1 to 8 digits (a longer one is
// refused, never cut).
bool FileHasUserCode(const WCHAR* file, const WCHAR* language) {
    return IsUserCodeText(Read(file, language, TEXT("rdmUserCode"), TEXT(""), 64).c_str());
}

}  // namespace

int ApplyBatchDefaultSettings(uint32_t flags, PrinterContext* ctx, int repeat, InstallLog* log) {
    InstallationState* installation = InstallationStateOf(ctx);
    if (!installation || !ctx->devmode) return 0;
    const WCHAR* iniPath = GetInstallIniPath(ctx);
    const WCHAR* section = core::GetPrinterName(ctx);
    if (!iniPath || !section || !section[0]) return 0;
    const Text installIni = iniPath;
    const bool iniExists = core::CheckFileExists(installIni.c_str()) != 0;
    const bool hasBatch = iniExists && SectionHasBatchSettings(installIni.c_str(), section);
    const bool terminalServer = core::IsTerminalServerCached(ctx->printer) != 0;
    const bool due = hasBatch || (repeat && terminalServer && iniExists &&
                                  core::IniReadInt(section, TEXT("BatchInstallDone"), 0, installIni.c_str()) != 0);
    if (!due) return 0;

    WCHAR rst[MAX_PATH + 1] = {};
    bool named;
    if (terminalServer && !hasBatch) named = core::GetDefaultRst(rst, ctx) == 1;
    else named = GetInstallDefaultRst(rst, ctx);
    if (!named) {
        WriteDefaultKeys(ctx, 4, nullptr);
        Log(log, "DefaultRst: none, nothing applied");
        return 0;
    }
    CompletePath(rst, MAX_PATH, ctx);
    const WCHAR* language = core::GetContextLanguageSection(ctx);
    int result = 0;
    if (!core::IsInDriverOrDataDirectory(rst, ctx)) {
        WriteDefaultKeys(ctx, 4, nullptr);
        Log(log, "DefaultRst: refused, outside the driver and data directories");
    } else if (language && language[0] && IsExistingSettingsFile(rst)) {
        KeptSettings kept;
        const size_t size = size_t(core::DevmodeWorkSize());
        kept.devmode.assign(ctx->devmode, ctx->devmode + size);
        kept.userId = SettingText(ctx, sid::rdmUserID);
        kept.owner = SettingText(ctx, sid::rdmOwnerName);
        kept.authMode = core::GetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationMode);
        kept.secureMode = core::GetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode);
        kept.networkKey = SettingText(ctx, sid::wdmAuthenticationNetworkKey);
        kept.userName = SettingText(ctx, sid::wdmAuthenticationUserName);

        ApplyDefaultSettingsFile(rst, language, ctx);
        // Values the installation ini gave beat the file's.
        const BYTE keyFlags = installation->installKeyFlags;
        if (!kept.userId.empty()) SetText(ctx, sid::rdmUserID, kept.userId);
        if (!kept.owner.empty()) SetText(ctx, sid::rdmOwnerName, kept.owner);
        if (keyFlags & kKeyNetworkKey) SetText(ctx, sid::wdmAuthenticationNetworkKey, kept.networkKey);
        if (keyFlags & kKeyUserName) SetText(ctx, sid::wdmAuthenticationUserName, kept.userName);
        if (!InstallDefaultLists(rst, language, flags | core::kInstallFirstUse, ctx)) {
            std::memcpy(ctx->devmode, kept.devmode.data(), size);
            Log(log, "DefaultRst: " + PrintableAscii(core::FileNamePart(rst)) + " could not be installed, settings kept");
        } else {
            if (keyFlags & kKeyAuthMode)
                core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationMode, kept.authMode);
            if (keyFlags & kKeySecureMode)
                core::SetSettingOptionValue(ctx, sid::rdmPrnFuncAuthenticationSecureMode, kept.secureMode);
            WriteDefaultKeys(ctx, 3, rst);
            Log(log, "DefaultRst: " + PrintableAscii(core::FileNamePart(rst)) + " applied");
            result = 1;
        }
    } else {
        WriteDefaultKeys(ctx, 4, nullptr);
        Log(log, "DefaultRst: " + PrintableAscii(core::FileNamePart(rst)) + " not found");
    }

    if (result) {
        ImportFreeSizesFromFile(rst, language, ctx);
        ImportStampsFromFile(rst, language, ctx);
        // The user-information items go to job control and the printer's
        // data; the item store never writes a password or the network key.
        // The file's user code (when the installation ini set none) is the
        // printer's from now on, as one the installation ini sets.
        uint32_t mask = kInstalledUserInfoItems;
        WCHAR named2[MAX_PATH + 1] = {};
        if (!installation->installUserCodeFlag && GetInstallDefaultRst(named2, ctx) && FileHasUserCode(rst, language)) {
            core::SetSettingValue(ctx, sid::rdmPrintLog, 0);
            mask |= core::kJobItemBitUserCode;
            const Text code = Read(rst, language, TEXT("rdmUserCode"), TEXT(""), 64);
            core::SetSettingValue(ctx, sid::rdmLogCodeUse, 1);
            SetText(ctx, sid::rdmLogCode, code);
            SetText(ctx, sid::rdmUserCode, code);
        }
        JobControlWriteItems(ctx, mask);
        StoreUserInfoItems(ctx, mask);
        if (iniExists) SetDrvInstSet(installIni.c_str(), section, 1);
        if (mask & core::kJobItemBitUserCode) KeepUserCode(ctx);
    }
    if (iniExists) {
        SetBatchInstallDoneKey(installIni.c_str(), section, 1);
        core::IniWriteString(section, TEXT("DefaultRstName"), rst, installIni.c_str());
        RemoveKey(installIni.c_str(), section, TEXT("DefaultRst"));
    }
    MarkBatchInstallDone(core::GetDataIniPath(ctx), section, 1, 1, ctx->printer);
    Log(log, "BatchInstallDone: 1");
    return result;
}

int RunBatchInstallation(PrinterContext* ctx, int kind, int repeat, InstallLog* log) {
    if (!ctx) return 0;
    const bool hadBatch = HasBatchSettingsForName(core::GetPrinterName(ctx));
    int done = PrepareBatchInstall(ctx, log);
    if (done) done = ApplyBatchDefaultSettings(0, ctx, repeat, log);
    if (!done) {
        InstallDriverDefaultSettings(0, kind, ctx);
        Log(log, "driver default settings file installed");
    } else if (hadBatch) {
        const WCHAR* dataIni = core::GetDataIniPath(ctx);
        const WCHAR* name = core::GetPrinterName(ctx);
        if (dataIni && name) core::IniWriteString(name, TEXT("PackInstallDone"), TEXT("1"), dataIni);
    }
    return done;
}

}  // namespace ui

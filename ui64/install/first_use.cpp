// First-use values and per-printer default keys (see first_use.h).
#include "ui64/install/first_use.h"

#include <cstring>
#include <string>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/private_fields.h"
#include "common/devmode/validation.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/user_code.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "ui64/module_state.h"
#include "ui64/paths_language.h"

namespace ui {

namespace {

namespace sid = core::sid;
using core::PrinterContext;
using Text = std::basic_string<WCHAR>;

// BuildDataDirPath joins this name to the data directory. Every key written through WriteKey goes
// there, under the printer's section.
constexpr WCHAR kUserCodeIni[] = TEXT("Tolvar.ini");
// Default for reads that must tell a missing key from a stored value. It is compared after the
// result is cast to UINT.
constexpr int kAbsent = 32767;

// The user-code ini's path ("" when the data directory is unknown).
Text UserCodeIniPath(PrinterContext* ctx) {
    // Zero-initialised, so a failed build returns an empty string, which callers treat as an
    // unknown directory.
    WCHAR path[MAX_PATH + 1] = {};
    core::BuildDataDirPath(path, MAX_PATH, kUserCodeIni, ctx);
    return path;
}

void WriteKey(PrinterContext* ctx, const WCHAR* key, const WCHAR* value) {
    const Text file = UserCodeIniPath(ctx);
    const WCHAR* section = core::GetPrinterName(ctx);
    // Without a path or a printer name the write is silently skipped.
    if (!file.empty() && section) core::IniWriteString(section, key, value, file.c_str());
}

void WriteNumberKey(PrinterContext* ctx, const WCHAR* key, long value) { WriteKey(ctx, key, core::DecimalText(value).c_str()); }

void SetText(PrinterContext* ctx, uint16_t id, const WCHAR* text) {
    // No-op when the context has no descriptor for the id.
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, id)) core::SetSettingText(ctx, d, text);
}

Text SettingText(PrinterContext* ctx, uint16_t id) {
    WCHAR text[1025] = {};
    core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
    // Returns an empty string when the setting is missing or its text cannot be read.
    if (!d || !core::GetSettingText(ctx, d, text)) return Text();
    return text;
}

// The per-printer default keys and their kinds: 0 a driver default, 1 the
// default settings file, 2 the preset-refresh flag, 3 the batch-install
// settings file, 4 the batch-install key removed when a batch install is over.
struct DefaultKeyRow {
    const WCHAR* key;
    int32_t kind;
};
// Ends at the null key. "DefaultRst" and "BatchInstRst" appear under two kinds, so mode 3 writes
// both keys while modes 1 and 4 write one each.
constexpr DefaultKeyRow kDefaultKeyTable[] = {
    {TEXT("MergeKey"), 0},
    {TEXT("MergeSubKey"), 0},
    {TEXT("MergeFilePath"), 0},
    {TEXT("MergeFileName"), 0},
    {TEXT("DrvDefJobMergeFileName"), 0},
    {TEXT("DrvDefJobMergeFileExt"), 0},
    {TEXT("DrvDefJobMergePath"), 0},
    {TEXT("APIJobMergeFileName"), 0},
    {TEXT("APIJobMergePath"), 0},
    {TEXT("APIUseFlag"), 0},
    {TEXT("DriverJobMergeFileName"), 0},
    {TEXT("DriverJobMergePath"), 0},
    {TEXT("SAVEPrnMethod"), 0},
    {TEXT("SAVEACT_FILEMERGEPRINT"), 0},
    {TEXT("APIAPLName"), 0},
    {TEXT("APIAPLInfo"), 0},
    {TEXT("DefaultRst"), 1},
    {TEXT("PresetRefresh"), 2},
    {TEXT("DefaultRst"), 3},
    {TEXT("BatchInstRst"), 3},
    {TEXT("BatchInstRst"), 4},
    {TEXT("DrvDefPreviewPath"), 0},
    {nullptr, 0},
};
// 22 rows plus the terminator; adding or dropping a row fails the build until the count is
// updated.
static_assert(sizeof kDefaultKeyTable / sizeof kDefaultKeyTable[0] == 23);

// The folders whose driver default is read under a key with the system
// family's suffix.
bool HasSystemSuffix(const WCHAR* key) {
    // These two keys are read from the driver ini with a system suffix but written to the data ini
    // under the plain name.
    return lstrcmpW(key, TEXT("DrvDefJobMergePath")) == 0 || lstrcmpW(key, TEXT("DrvDefPreviewPath")) == 0;
}

int WriteDriverDefaultKeys(PrinterContext* ctx, int mode) {
    const WCHAR* dataIni = core::GetDataIniPath(ctx);
    const WCHAR* printerName = core::GetPrinterName(ctx);
    const WCHAR* language = core::GetLanguageListSection(ctx);
    const WCHAR* driverIni = core::GetDriverIniPath(ctx);
    // The driver ini is checked only for null, so an empty path reaches the reads.
    if (!dataIni || !dataIni[0] || !printerName || !printerName[0] || !language || !language[0] || !driverIni)
        return 0;
    const Text driverIniPath = driverIni;
    for (const DefaultKeyRow* row = kDefaultKeyTable; row->key; ++row) {
        if (row->kind == 0) {
            Text readKey = row->key;
            // For example, "DrvDefPreviewPath" is read as "DrvDefPreviewPath2k" on Windows 2000 or
            // later, otherwise as "DrvDefPreviewPathnt".
            if (HasSystemSuffix(row->key)) readKey += core::IsWindows2000OrLater() ? TEXT("2k") : TEXT("nt");
            WCHAR value[MAX_PATH + 1] = {};
            core::IniReadString(language, readKey.c_str(), TEXT(""), value, MAX_PATH, driverIniPath.c_str());
            // Mode 0 overwrites every driver default. In mode 2 a key is written only when the
            // driver ini gives no value, and then it is written empty.
            if (mode == 0 || !value[0]) core::IniWriteString(printerName, row->key, value, dataIni);
        } else if (row->kind == 2) {
            // Mode 2 always writes "1".
            bool refresh = true;
            if (mode == 0) {
                BYTE data[4] = {};
                // In mode 0 the printer data decides. A failed read or four zero bytes give "0";
                // any nonzero byte gives "1".
                refresh = core::ReadPrinterDataValue(ctx->printer, data, sizeof data, TEXT("PresetRefresh")) &&
                          (data[0] | data[1] | data[2] | data[3]) != 0;
            }
            core::IniWriteString(printerName, row->key, refresh ? TEXT("1") : TEXT("0"), dataIni);
        }
    }
    // The document settings are saved after all rows are written.
    core::SaveDocumentSettings(ctx->printer, ctx);
    return 1;
}

}  // namespace

bool IsUserCodeText(const WCHAR* text) {
    // Text longer than kUserCodeDigits characters is refused before the digits are checked.
    if (!text || size_t(lstrlenW(text)) > core::kUserCodeDigits) return false;
    return core::IsDigits(std::basic_string_view<WCHAR>(text));
}

bool LoadFirstUseValues(PrinterContext* ctx) {
    InstallationState* installation = InstallationStateOf(ctx);
    if (!installation) return false;
    const Text file = UserCodeIniPath(ctx);
    const WCHAR* section = core::GetPrinterName(ctx);
    if (file.empty() || !section || !core::CheckFileExists(file.c_str())) return false;
    // Only a stored value of exactly 0 lets the load go on. A missing key, read as kAbsent, or 1
    // returns false.
    if (core::IniReadInt(section, TEXT("VdlxInstDone"), kAbsent, file.c_str()) != 0) return false;
    // "DispLang" must be present; it is read again below.
    if (core::IniReadInt(section, TEXT("DispLang"), kAbsent, file.c_str()) == UINT(kAbsent)) return false;
    FirstUseValues& v = installation->firstUse;
    // Stored numbers are truncated to a byte.
    v.userCodeInUse = BYTE(core::IniReadInt(section, TEXT("UserCode"), 0, file.c_str()));
    v.userCodeFixed = BYTE(core::IniReadInt(section, TEXT("UserCodeFIX"), 0, file.c_str()));
    std::memset(v.userCode, 0, sizeof v.userCode);
    // Read with room to spare: a code longer than 8 characters is seen as
    // such and refused, as the installation ini's "SetUserCode" is.
    WCHAR code[64] = {};
    core::IniReadString(section, TEXT("UserCodeString"), TEXT(""), code, 63, file.c_str());
    if (IsUserCodeText(code)) {
        // At most 8 characters are copied, plus the terminator.
        lstrcpynW(v.userCode, code, 9);
    } else {
        // An invalid code turns off both use and fixing, so no half-set user code is applied.
        v.userCodeInUse = 0;
        v.userCodeFixed = 0;
    }
    v.language = uint16_t(core::IniReadInt(section, TEXT("DispLang"), 0, file.c_str()));
    v.paper = uint16_t(core::IniReadInt(section, TEXT("DefPaper"), 0, file.c_str()));
    v.unit = uint16_t(core::IniReadInt(section, TEXT("DefUnit"), 0, file.c_str()));
    // Sets the flag to 1 so the values are loaded only once. The next call sees 1 and returns
    // false.
    core::IniWriteString(section, TEXT("VdlxInstDone"), TEXT("1"), file.c_str());
    return true;
}

int ComputeRegionalFirstUseValues(PrinterContext* ctx) {
    InstallationState* installation = InstallationStateOf(ctx);
    if (!installation) return 1;
    FirstUseValues& v = installation->firstUse;
    int language = GetUserLocaleLanguageId();
    // A result of 0xFFFF falls back to the help language.
    if (language == 0xFFFF) language = GetHelpLanguage(ctx);
    WCHAR country[7] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, country, 7);
    const WCHAR first = country[0];
    // The country code's first digit picks the region group. For example, "44" starts with '4',
    // giving paper 9, unit 0 and group 0; "1" gives paper 1, unit 1 and group 1.
    const bool letterRegion = first == TEXT('1') || first == TEXT('2') || first == TEXT('5');
    v.language = uint16_t(language);
    v.paper = letterRegion ? 1 : 9;
    v.unit = letterRegion ? 1 : 0;
    v.countryGroup = letterRegion ? uint16_t(first - TEXT('0')) : 0;
    return 1;
}

void ApplyFirstUseValues(PrinterContext* ctx) {
    InstallationState* installation = InstallationStateOf(ctx);
    if (!installation) return;
    FirstUseValues& v = installation->firstUse;
    // Stored values bring the user-code settings with them. Otherwise regional values are computed
    // and written so they are found next time.
    if (LoadFirstUseValues(ctx)) {
        core::SetSettingValue(ctx, sid::rdmLogCodeUse, v.userCodeInUse);
        SetText(ctx, sid::rdmLogCode, v.userCode);
        core::SetCtxUserCodeFIX(ctx, v.userCodeFixed);
        // The country group is taken from the context rather than from the ini.
        v.countryGroup = uint16_t(core::GetUserCountryGroup(ctx));
    } else {
        ComputeRegionalFirstUseValues(ctx);
        WriteNumberKey(ctx, TEXT("DispLang"), v.language);
        WriteNumberKey(ctx, TEXT("DefPaper"), v.paper);
        WriteNumberKey(ctx, TEXT("DefUnit"), v.unit);
    }
    // The help language overrides the stored or computed language.
    const int helpLanguage = GetHelpLanguage(ctx);
    if (helpLanguage != v.language) {
        // A help language of 0 also resets paper to 9 and unit to 0, and all three are written
        // back.
        if (helpLanguage == 0) {
            v.language = 0;
            v.paper = 9;
            v.unit = 0;
            WriteNumberKey(ctx, TEXT("DispLang"), v.language);
            WriteNumberKey(ctx, TEXT("DefPaper"), v.paper);
            WriteNumberKey(ctx, TEXT("DefUnit"), v.unit);
        } else {
            v.language = uint16_t(helpLanguage);
            WriteNumberKey(ctx, TEXT("DispLang"), v.language);
        }
    }
    // Model class 0 forces paper 9 whatever the region gave.
    if (core::DefaultNumber(ctx, core::kDefModelClass) == 0) {
        v.paper = 9;
        WriteNumberKey(ctx, TEXT("DefPaper"), v.paper);
    }
    core::SetSettingValue(ctx, sid::rdmLanguageID, v.language);
    core::SetSettingValue(ctx, sid::rdmDspLanguageID, v.language);
    core::SetSettingValue(ctx, sid::rdmLocaleID, v.countryGroup);
    core::SetSettingValue(ctx, sid::rdmDspUnit, v.unit);
    // The region's paper, with what follows from it: the device mode's paper
    // length and width, the paper's sizes in dots and those of the output
    // paper (the job's paper unless another is chosen), so a device mode
    // made from these settings agrees with itself and a later conversion,
    // which derives them from the paper, changes nothing. A paper the model
    // does not offer leaves the model's own paper.
    if (!core::IsPaperSizeAllowed(int32_t(v.paper), ctx)) return;
    // The same paper is set for the job, perfect-binding finishing and body print settings.
    core::SetSettingValue(ctx, sid::dmPaperSize, v.paper);
    core::SetSettingValue(ctx, sid::rdmPfectBindFinSize, v.paper);
    core::SetSettingValue(ctx, sid::rdmBodyPrint, v.paper);
    // Without a device mode only the settings change.
    if (!ctx->devmode) return;
    core::ApplyPaperSize(v.paper, sid::dmPaperSize, ctx, ctx->devmode);
    core::ApplyOutputPaperSize(uint32_t(core::GetSettingValue(ctx, sid::rdmOutPaperSize)), sid::rdmOutPaperSize, ctx,
                               ctx->devmode);
}

void ApplySheetFirstUseValues(PrinterContext* ctx) {
    if (!ctx) return;
    const Text file = UserCodeIniPath(ctx);
    const WCHAR* section = core::GetPrinterName(ctx);
    if (file.empty() || !section || !core::CheckFileExists(file.c_str())) return;
    // The default -1 matches neither branch, so a missing key changes nothing.
    const int done = int(core::IniReadInt(section, TEXT("VdlxInstDone"), -1, file.c_str()));
    // When the flag is 1, only the language setting is refreshed, from the low 8 bits of
    // "DispLang".
    if (done == 1)
        core::SetSettingValue(ctx, sid::rdmLanguageID,
                              core::IniReadInt(section, TEXT("DispLang"), 0, file.c_str()) & 0xFF);
    else if (done == 0)
        ApplyFirstUseValues(ctx);
}

int SaveFirstUseValues(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return 0;
    // Without a user-code ini path nothing is written and 0 is returned.
    if (UserCodeIniPath(ctx).empty()) return 0;
    const long locale = long(core::GetSettingValue(ctx, sid::rdmLocaleID));
    WriteNumberKey(ctx, TEXT("DispLang"), long(core::GetSettingValue(ctx, sid::rdmLanguageID)));
    // Locale groups 1, 2 and 5 store paper 1, others paper 9, matching
    // ComputeRegionalFirstUseValues.
    WriteNumberKey(ctx, TEXT("DefPaper"), (locale == 1 || locale == 2 || locale == 5) ? 1 : 9);
    WriteNumberKey(ctx, TEXT("DefUnit"), long(core::GetSettingValue(ctx, sid::rdmDspUnit)));
    // Mode 0 first resets the user-code keys, then stores the current code if it is in use.
    WriteUserCodeEntries(ctx, 0);
    WriteKey(ctx, TEXT("VdlxInstDone"), TEXT("0"));
    // Reads the values just written back into the installation state and sets "VdlxInstDone" to 1.
    LoadFirstUseValues(ctx);
    return 1;
}

bool WriteUserCodeEntries(PrinterContext* ctx, int mode) {
    if (!ctx) return false;
    // Modes 0 and 2 reset the use and fix flags. Mode 2 returns right after, without touching the
    // string or the current code.
    if (mode == 0 || mode == 2) {
        WriteKey(ctx, TEXT("UserCode"), TEXT("0"));
        WriteKey(ctx, TEXT("UserCodeFIX"), TEXT("0"));
        if (mode == 2) return true;
        WriteKey(ctx, TEXT("UserCodeString"), TEXT(""));
    }
    const Text code = SettingText(ctx, sid::rdmLogCode);
    // A code that is unused or empty leaves the cleared keys, and false is returned.
    if (core::GetSettingValue(ctx, sid::rdmLogCodeUse) == 0 || code.empty()) return false;
    WriteKey(ctx, TEXT("UserCode"), TEXT("1"));
    WriteKey(ctx, TEXT("UserCodeFIX"), TEXT("1"));
    // Only the first 8 characters are stored.
    WriteKey(ctx, TEXT("UserCodeString"), code.substr(0, 8).c_str());
    // The most recently used code belongs to the user: it goes to the
    // user's own file, never to the machine-wide user-code ini.
    if (mode == 1) core::SaveMruUserCode(ctx, code.c_str());
    return true;
}

int WriteDefaultKeys(PrinterContext* ctx, int mode, const WCHAR* value) {
    if (!ctx || !ctx->workArea) return 0;
    // Modes 0 and 2 rewrite the driver defaults from the driver ini instead of writing a value.
    if (mode == 0 || mode == 2) return WriteDriverDefaultKeys(ctx, mode);
    // Any mode other than 0 to 4 does nothing and reports success.
    if (mode != 1 && mode != 3 && mode != 4) return 1;
    // Mode 1 needs a value; modes 3 and 4 accept null.
    if (mode == 1 && !value) return 0;
    const WCHAR* dataIni = core::GetDataIniPath(ctx);
    const WCHAR* printerName = core::GetPrinterName(ctx);
    if (!dataIni || !dataIni[0] || !printerName || !printerName[0]) return 0;
    for (const DefaultKeyRow* row = kDefaultKeyTable; row->key; ++row)
        if (row->kind == mode) core::IniWriteString(printerName, row->key, value, dataIni);
    return 1;
}

int WriteDefaultWorkFolders(HANDLE printer) {
    WCHAR dataIni[MAX_PATH + 1] = {};
    WCHAR name[MAX_PATH + 1] = {};
    if (!core::GetDataIniPathOfPrinter(dataIni, 1, printer) || !dataIni[0]) return 0;
    if (!GetPrinterNameOfPrinter(printer, name, MAX_PATH) || !name[0]) return 0;
    WCHAR zmp[MAX_PATH + 1] = {};
    WCHAR preview[MAX_PATH + 1] = {};
    // For example, the merge path becomes the user data directory followed by "\ZMP".
    BuildUserDataPathOfPrinter(zmp, MAX_PATH, TEXT("ZMP"), printer);
    BuildUserDataPathOfPrinter(preview, MAX_PATH, TEXT("PREVIEW"), printer);
    if (!zmp[0] || !preview[0]) return 0;
    // Both writes are attempted even if the first fails. The result is 1 only when both succeed.
    const bool a = core::IniWriteString(name, TEXT("DrvDefJobMergePath"), zmp, dataIni);
    const bool b = core::IniWriteString(name, TEXT("DrvDefPreviewPath"), preview, dataIni);
    return a && b ? 1 : 0;
}

WCHAR* CompletePath(WCHAR* path, DWORD size, PrinterContext* ctx) {
    // Null input, a missing context or a drive-letter path is returned unchanged.
    if (!path || !ctx || (path[0] && path[1] == TEXT(':'))) return path;
    // A size of 0 or one of MAX_PATH or more uses MAX_PATH. For example, size 100 caps the result
    // at 100 characters.
    const DWORD capacity = size && size < MAX_PATH ? size : MAX_PATH;
    WCHAR full[MAX_PATH + 1] = {};
    core::BuildDriverDirPath(full, capacity, path, ctx->printer);
    // The path is replaced only when a full path was built; lstrcpynW truncates it to the
    // capacity.
    if (full[0]) lstrcpynW(path, full, int(capacity));
    return path;
}

int ExpandStoredPathToSystemDir(WCHAR* path, DWORD size, PrinterContext* ctx) {
    // Delegates to ExpandStoredPath with mode 0.
    return core::ExpandStoredPath(path, size, 0, ctx);
}

WCHAR* BuildUserDataPathOfPrinter(WCHAR* buffer, DWORD size, const WCHAR* name, HANDLE printer) {
    // Invalid arguments leave the buffer untouched; later failures leave it empty.
    if (!buffer || !name || !size) return buffer;
    buffer[0] = 0;
    WCHAR dir[MAX_PATH + 1] = {};
    if (!core::GetUserDataDirOfPrinter(dir, MAX_PATH, printer) || !dir[0]) return buffer;
    const Text full = Text(dir) + TEXT("\\") + name;
    // A result that does not fit, including its terminator, leaves the buffer empty rather than
    // truncated.
    if (full.size() + 1 > size) return buffer;
    std::memcpy(buffer, full.c_str(), (full.size() + 1) * sizeof(WCHAR));
    return buffer;
}

}  // namespace ui

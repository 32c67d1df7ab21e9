// Paths, language and help files of the user-interface module.
#include "ui64/paths_language.h"

#include <cstring>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/model/loading.h"
#include "common/settings/units.h"
#include "ui64/module_state.h"
#include "ui64/printer_data_values.h"

namespace ui {

using core::PrinterContext;

namespace {

// Path length without the terminator; the NamedPaths buffers hold 261.
constexpr int kPathChars = 260;
constexpr uint64_t kHtmlHelpBit = 1;

// text appended to prefix into buffer (capacity characters with the
// terminator); false, buffer untouched, when it does not fit.
bool Join(WCHAR* buffer, int capacity, const WCHAR* prefix, const WCHAR* text) {
    // capacity counts the terminator: with capacity 260, a 250-character prefix and a 10-character
    // text give 260 >= 260 and are refused.
    const int a = lstrlenW(prefix), b = lstrlenW(text);
    if (a + b >= capacity) return false;
    // memmove so that buffer and prefix may overlap.
    std::memmove(buffer, prefix, size_t(a) * sizeof(WCHAR));
    std::memcpy(buffer + a, text, size_t(b) * sizeof(WCHAR));
    buffer[a + b] = 0;
    return true;
}

// Only the drive-letter form counts as absolute; a UNC path such as \\server\share is joined to
// the driver directory.
bool IsAbsoluteName(const WCHAR* name) { return name && name[0] && name[1] == TEXT(':'); }

// The file-name part of the driver's help file into out; false without one.
bool HelpFileNameOfDriver(HANDLE printer, WCHAR* out, int capacity) {
    out[0] = 0;
    // Level-3 driver info; name points into the block, so it is copied out before the block is
    // freed.
    BYTE* block = core::GetPrinterDriverInfo(printer, 3);
    if (!block) return false;
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(block);
    const WCHAR* name = info->pHelpFile ? core::FileNamePart(info->pHelpFile) : nullptr;
    // A name of capacity characters or more is refused, not cut short.
    const bool ok = name && name[0] && lstrlenW(name) < capacity;
    if (ok) lstrcpynW(out, name, capacity);
    core::FreeMemory(block);
    return ok;
}

}  // namespace

WCHAR* GetPrinterNameOfPrinter(HANDLE printer, WCHAR* buffer, DWORD size) {
    BYTE* block = core::GetPrinterInfo(printer, 2);
    // A failed query hands on null, leaving buffer unchanged.
    GetPrinterNameFromInfo(printer, buffer, size, reinterpret_cast<const PRINTER_INFO_2W*>(block));
    core::FreeMemory(block);
    return buffer;
}

WCHAR* GetPrinterNameFromInfo(HANDLE printer, WCHAR* buffer, DWORD size, const PRINTER_INFO_2W* info) {
    (void)printer;
    if (!buffer || !info || !info->pPrinterName) return buffer;
    const DWORD length = DWORD(lstrlenW(info->pPrinterName));
    // Copied only when name and terminator fit in size characters: a 10-character name needs size
    // 11 or more; else buffer is left as it was.
    if (length < size) std::memcpy(buffer, info->pPrinterName, (size_t(length) + 1) * sizeof(WCHAR));
    return buffer;
}

WCHAR* DriverIniPathFromName(HANDLE printer, WCHAR* buffer, const WCHAR* name) {
    if (!buffer) return buffer;
    if (!name) name = TEXT("");
    if (IsAbsoluteName(name)) {
        // lstrcpynW keeps at most MAX_PATH - 1 characters.
        lstrcpynW(buffer, name, MAX_PATH);
        return buffer;
    }
    WCHAR dir[MAX_PATH + 1] = {};
    core::GetDriverDirectoryOfPrinter(printer, dir);
    // A path too long for MAX_PATH becomes an empty string, not a shortened path.
    if (!Join(buffer, MAX_PATH, dir, name)) buffer[0] = 0;
    return buffer;
}

const WCHAR* GetInstallerIniPath(PrinterContext* ctx) {
    NamedPaths* paths = NamedPathsOf(ctx);
    if (!paths) return nullptr;
    WCHAR* out = paths->installerIni;
    const WCHAR* dir = core::GetDriverDirectory(ctx);
    const WCHAR* name = core::DefaultText(ctx, core::kDefInstallerIniName);
    // Without a directory the path is empty; without a default name it is the directory alone.
    if (!dir || !Join(out, kPathChars, dir, name ? name : TEXT(""))) out[0] = 0;
    return out;
}

const WCHAR* GetHelpFilePath(PrinterContext* ctx) {
    NamedPaths* paths = NamedPathsOf(ctx);
    if (!paths) return nullptr;
    WCHAR* out = paths->helpFile;
    out[0] = 0;
    WCHAR dir[kPathChars + 1] = {};
    if (const WCHAR* d = core::GetDriverDirectory(ctx)) lstrcpynW(dir, d, kPathChars + 1);
    WCHAR name[kPathChars + 1] = {};
    // A help-file name in the printer's data wins over the localized resource path.
    if (GetHelpFileNameData(name, sizeof name, ctx->printer) && name[0]) {
        if (!Join(out, kPathChars, dir, name)) out[0] = 0;
        return out;
    }
    const WCHAR* localized = core::GetLocalizedResourcePath(ctx);
    const int n = localized ? lstrlenW(localized) : 0;
    // Fewer than three characters leave no extension to replace; such paths and over-long ones
    // leave out empty.
    if (n < 3 || n >= kPathChars) return out;
    lstrcpynW(out, localized, kPathChars);
    const bool html = UseHtmlHelp(ctx) != 0;
    // The last three characters are overwritten: "res.dll" becomes "res.chm" with HTML help,
    // "res.hlp" without.
    std::memcpy(out + n - 3, html ? TEXT("chm") : TEXT("hlp"), 3 * sizeof(WCHAR));
    return out;
}

int UseHtmlHelp(PrinterContext* ctx) {
    return (uint64_t(core::DefaultNumber(ctx, core::kDefHelpKind)) & kHtmlHelpBit) != 0 ? 1 : 0;
}

const WCHAR* GetLanguageFileVariant(PrinterContext* ctx) {
    NamedPaths* paths = NamedPathsOf(ctx);
    if (!paths) return nullptr;
    WCHAR* out = paths->languageFileVariant;
    out[0] = 0;
    const WCHAR* dir = core::GetDriverDirectory(ctx);
    const WCHAR* name = core::GetUIResDLLName(ctx);
    if (!dir || !name || !Join(out, kPathChars, dir, name)) {
        out[0] = 0;
        return out;
    }
    const int n = lstrlenW(out);
    // The 8th, 6th and 5th characters from the end are replaced: "ABCD1234.dll" becomes
    // "ABCDC2XX.dll"; shorter names are left as they are.
    if (lstrlenW(name) >= 8) {
        out[n - 8] = TEXT('C');
        out[n - 6] = TEXT('X');
        out[n - 5] = TEXT('X');
    }
    return out;
}

int GetHelpLanguage(PrinterContext* ctx) {
    WCHAR name[kPathChars + 1];
    // 1 when the driver has no usable help file; otherwise the core derives the id from its file
    // name.
    if (!ctx || !HelpFileNameOfDriver(ctx->printer, name, kPathChars)) return 1;
    return core::LanguageIdOfFileName(name);
}

const WCHAR* GetHelpLanguageCode(PrinterContext* ctx) {
    WCHAR name[kPathChars + 1];
    if (!ctx || !HelpFileNameOfDriver(ctx->printer, name, kPathChars)) return TEXT("us");
    return core::LanguageCodeOfFileName(name);
}

const WCHAR* GetLanguageFileName(PrinterContext* ctx) {
    if (!ctx || !ctx->workArea) return nullptr;
    // Open mode 1 takes the code from the driver's help file name; other modes take it from the
    // core.
    const WCHAR* code =
        ctx->workArea->openMode == 1 ? GetHelpLanguageCode(ctx) : core::GetHelpFileLanguageCode(ctx);
    // At most 31 characters and a terminator go into the work area, and each call overwrites what
    // the last one returned.
    lstrcpynW(ctx->workArea->languageSection, code, 32);
    return ctx->workArea->languageSection;
}

int GetUserLocaleLanguageId() {
    const LCID lcid = GetUserDefaultLCID();
    // An LCID holds the LANGID in its low 16 bits: the primary language in bits 0-9 and the
    // sublanguage in bits 10-15; the sort bits are ignored.
    return FindLanguageByLangIds(int(lcid & 0x3FF), int((lcid >> 10) & 0x3F));
}

int FindLanguageByLangIds(int primary, int sublanguage) {
    // The table ends at id 0xFFFF, which is also the not-found answer.
    for (const core::LanguageEntry* e = core::GetLanguageTable(); e->id != 0xFFFF; ++e) {
        if (e->primary != primary) continue;
        // Sublanguage 0 matches the first entry of the primary language; otherwise only an exact
        // match counts, so (9, 2) finds neither (9, 0) nor (9, 1).
        if (sublanguage && (e->sublanguage == 0 || e->sublanguage != sublanguage)) continue;
        return e->id;
    }
    return 0xFFFF;
}

}  // namespace ui

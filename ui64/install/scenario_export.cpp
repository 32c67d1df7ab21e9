// Installation scenarios (see scenario_export.h).
#include "ui64/install/scenario_export.h"

#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "ui64/install/install_files.h"

namespace ui {

using core::PrinterContext;

namespace {

using Text = std::basic_string<WCHAR>;

// Whole sections move through one buffer of this many characters.
constexpr DWORD kSectionChars = 32767;
// "\vdlx\" + 14 digits + "\Z0000001.rsb" + the terminator.
constexpr size_t kWorkPathReserve = 34;
// Every file of a scenario gets its keys in this section: the chosen settings file, the main file,
// each preset and quality file, and the list file.
constexpr WCHAR kScenarioSection[] = TEXT("ScenarioInstallData");
constexpr WCHAR kDigits[] = TEXT("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// Takes n modulo 36, so any value maps to one character. For example, 10 gives 'A' and 37 gives
// '1'.
WCHAR Base36Digit(unsigned n) { return kDigits[n % 36]; }

bool IsDigit(WCHAR c) { return c >= TEXT('0') && c <= TEXT('9'); }
// Only upper-case letters count, matching what Base36Digit, IncrementBase36Name and
// DecrementBase36Name produce.
bool IsBase36(WCHAR c) { return IsDigit(c) || (c >= TEXT('A') && c <= TEXT('Z')); }
bool IsSeparator(WCHAR c) { return c == TEXT('\\') || c == TEXT('/'); }

// Scans from the end and returns npos when the path has no separator. Callers that add 1 to the
// result rely on npos + 1 wrapping to 0 in size_t, which yields the whole string.
size_t LastSeparator(const Text& path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return i - 1;
    return Text::npos;
}

// Empty when the context has no data directory or it is empty. Trailing separators are stripped so
// callers can append "\\vdlx" without doubling the backslash.
Text DataDirectory(PrinterContext* ctx) {
    WCHAR dir[MAX_PATH + 1] = {};
    if (!core::GetDataDirOfContext(dir, MAX_PATH, ctx) || !dir[0]) return Text();
    Text d = dir;
    while (!d.empty() && IsSeparator(d.back())) d.pop_back();
    return d;
}

bool Write(const WCHAR* file, const WCHAR* section, const WCHAR* key, const Text& value) {
    return core::IniWriteString(section, key, value.c_str(), file) != FALSE;
}

// A missing key reads as empty, and values are cut at MAX_PATH * 2 + 1 characters.
Text Read(const WCHAR* file, const WCHAR* section, const WCHAR* key) {
    WCHAR value[MAX_PATH * 2 + 2] = {};
    core::IniReadString(section, key, TEXT(""), value, MAX_PATH * 2 + 1, file);
    return Text(value);
}

// Writes DriverType, RstFileOSVersion, DriverVersion and DrvInst, with a missing version or driver
// name written as empty. The && chain stops at the first failed write.
bool WriteScenarioKeys(const WCHAR* file, PrinterContext* ctx) {
    const WCHAR* version = core::DefaultText(ctx, core::kDefDriverVersionText);
    const WCHAR* driver = core::GetDriverName(ctx);
    return Write(file, kScenarioSection, TEXT("DriverType"), TEXT("VDLX")) &&
           Write(file, kScenarioSection, TEXT("RstFileOSVersion"), TEXT("1")) &&
           Write(file, kScenarioSection, TEXT("DriverVersion"), version ? version : TEXT("")) &&
           Write(file, kScenarioSection, TEXT("DrvInst"), driver ? driver : TEXT(""));
}

// Copies a whole section; false when it is missing or empty in the source
// or could not be written.
bool CopySection(const WCHAR* source, const WCHAR* from, const WCHAR* target, const WCHAR* to,
                 std::vector<WCHAR>& buffer) {
    // Zero-filled with one spare character so the section read stays terminated.
    buffer.assign(kSectionChars + 1, 0);
    const DWORD n = core::IniReadSection(from, buffer.data(), kSectionChars, source);
    if (n == 0 || !buffer[0]) return false;
    const Text section = core::ProfileSectionName(to, target);
    // Replaces the whole target section with the key=value list just read.
    return !section.empty() && WritePrivateProfileSectionW(section.c_str(), buffer.data(), target) != FALSE;
}

// True only when the section exists and holds at least one entry.
bool SectionPresent(const WCHAR* file, const WCHAR* section, std::vector<WCHAR>& buffer) {
    buffer.assign(kSectionChars + 1, 0);
    return core::IniReadSection(section, buffer.data(), kSectionChars, file) > 0 && buffer[0];
}

struct ScenarioNames {
    Text directory;  // the work directory, with its trailing backslash
    Text counter;    // six base-36 characters
};

// The work directory and counter of a main file "...\Z<counter>1.rsb".
bool SplitMainFile(const WCHAR* mainFile, ScenarioNames* out) {
    if (!mainFile) return false;
    const Text path = mainFile;
    const size_t slash = LastSeparator(path);
    if (slash == Text::npos || path.size() - slash - 1 != 12) return false;
    const Text name = path.substr(slash + 1);
    if (name[0] != TEXT('Z') || name[7] != TEXT('1') || lstrcmpiW(name.c_str() + 8, TEXT(".rsb")) != 0) return false;
    for (int i = 1; i <= 6; ++i)
        if (!IsBase36(name[i])) return false;
    // The directory keeps its trailing separator, which IsOwnWorkDirectory drops again and
    // ScenarioFile builds upon.
    out->directory = path.substr(0, slash + 1);
    out->counter = name.substr(1, 6);
    return true;
}

// For example, directory "D:\w\", counter "0ABCDE", index 2 and "rsd" give "D:\w\Z0ABCDE2.rsd".
Text ScenarioFile(const ScenarioNames& n, const Text& counter, unsigned index, const WCHAR* extension) {
    return n.directory + TEXT("Z") + counter + Base36Digit(index) + TEXT(".") + extension;
}

Text Decimal(long long n) {
    WCHAR text[24];
    // The value is narrowed to int before formatting.
    wsprintfW(text, TEXT("%d"), int(n));
    return Text(text);
}

// The main file: the lists of preset and quality files, the header, the
// printer-level settings, the custom sizes and stamps of the data ini, and
// the scenario keys.
bool WriteMainFile(const WCHAR* chosenFile, const WCHAR* mainFile, const std::vector<Text>& presetFiles,
                   const std::vector<Text>& qualityFiles, PrinterContext* ctx, std::vector<WCHAR>& buffer) {
    const WCHAR* languageText = core::GetContextLanguageSection(ctx);
    const WCHAR* dataIniText = core::GetDataIniPath(ctx);
    // Without a language section or data ini nothing is written, and the export fails.
    if (!languageText || !languageText[0] || !dataIniText || !dataIniText[0]) return false;
    const Text language = languageText, dataIni = dataIniText;
    const WCHAR* lang = language.c_str();
    WCHAR key[40];
    // Writes the count key, then keys numbered from 1, each valued "%sysdir%" plus the bare file
    // name. For example, "D:\w\Z0ABCDE1.rsd" becomes "%sysdir%Z0ABCDE1.rsd". Items stop at 65534.
    auto list = [&](const WCHAR* countKey, const WCHAR* itemFormat, const std::vector<Text>& files) {
        if (!Write(mainFile, lang, countKey, Decimal(static_cast<long long>(files.size())))) return false;
        for (size_t n = 1; n <= files.size() && n <= 65534; ++n) {
            wsprintfW(key, itemFormat, unsigned(n));
            const Text& file = files[n - 1];
            // When the file has no separator, LastSeparator's npos + 1 wraps to 0 and the whole
            // text is kept.
            if (!Write(mainFile, lang, key, TEXT("%sysdir%") + file.substr(LastSeparator(file) + 1))) return false;
        }
        return true;
    };
    if (!list(TEXT("NumDeficonfiles"), TEXT("Deficonfiles%u"), presetFiles)) return false;
    if (!list(TEXT("NumDefqualityfiles"), TEXT("Defqualityfiles%u"), qualityFiles)) return false;
    if (!core::WriteRstHeader(mainFile, nullptr, ctx, lang, 0)) return false;
    const uint32_t flags = core::kSettingsWrite | core::kSettingsLanguage;
    // The printer-level settings above 10000, then the post-print tray names
    // through the media names.
    if (!core::TransferPrinterSettingsRange(mainFile, flags, ctx, lang, core::sid::rdmServerLogCode,
                                           core::sid::rdmLockDstResolutionBoth)) return false;
    if (!core::TransferPrinterSettingsRange(mainFile, flags, ctx, lang, core::sid::wdmPrintPostTray1Name,
                                           core::sid::wdmMedia16NameCharSet)) return false;
    // The counts are written first. Then every free-size and stamp section must be copied from the
    // data ini, and a single missing one fails the main file; FindScenarioGap reports such gaps.
    const int sizes = core::GetFreeSizeSlotCount(ctx);
    const int stamps = core::GetStampCount(ctx);
    if (!Write(mainFile, lang, TEXT("FreeSizeCount"), Decimal(sizes))) return false;
    if (!Write(mainFile, lang, TEXT("StampCount"), Decimal(stamps))) return false;
    WCHAR section[64];
    for (int i = 0; i < sizes; ++i) {
        core::FormatFreeSizeSection(section, i, ctx);
        if (!CopySection(dataIni.c_str(), section, mainFile, section, buffer)) return false;
    }
    for (int i = 0; i < stamps; ++i) {
        core::FormatStampSection(section, i, ctx);
        if (!CopySection(dataIni.c_str(), section, mainFile, section, buffer)) return false;
    }
    // DefaultRstName points the main file back at the settings file the user chose.
    return WriteScenarioKeys(mainFile, ctx) && Write(mainFile, kScenarioSection, TEXT("DefaultRstName"), chosenFile);
}

// A listed settings file of the data ini's printer section, when it lies
// inside the driver and data directories; empty otherwise.
Text ListedFile(PrinterContext* ctx, const WCHAR* key) {
    const WCHAR* dataIni = core::GetDataIniPath(ctx);
    const Text path = dataIni ? Read(dataIni, core::GetPrinterSection(ctx), key) : Text();
    // A path outside the driver and data directories is treated like a missing key.
    return !path.empty() && core::IsInDriverOrDataDirectory(path.c_str(), ctx) ? path : Text();
}

// A preset or quality file: the whole printer section of the entry's own
// settings file as the language section, the entry's name (and comment),
// the preset's "condition" and "disable" sections, and the scenario keys.
bool WriteEntryFile(const Text& target, const WCHAR* entryKey, bool preset, PrinterContext* ctx,
                    std::vector<WCHAR>& buffer) {
    // The entry's settings file must be listed and placed inside the driver or data directories.
    // Its printer section is stored under the language section's name in the target.
    const Text source = ListedFile(ctx, entryKey);
    const WCHAR* language = core::GetContextLanguageSection(ctx);
    const WCHAR* dataIni = core::GetDataIniPath(ctx);
    if (source.empty() || !language || !dataIni) return false;
    const Text lang = language;
    if (!CopySection(source.c_str(), core::GetPrinterSection(ctx), target.c_str(), lang.c_str(), buffer)) return false;
    const Text section = core::GetPrinterSection(ctx);
    // The display name is read from the key formed by the entry key plus "Name", and for presets
    // "Comment" as well.
    const Text name = Read(dataIni, section.c_str(), (Text(entryKey) + TEXT("Name")).c_str());
    if (preset) {
        const Text comment = Read(dataIni, section.c_str(), (Text(entryKey) + TEXT("Comment")).c_str());
        if (!Write(target.c_str(), lang.c_str(), TEXT("setname"), name) ||
            !Write(target.c_str(), lang.c_str(), TEXT("setcomment"), comment))
            return false;
        // These optional sections are copied only when present in the source, so their absence is
        // not an error.
        for (const WCHAR* extra : {TEXT("condition"), TEXT("disable")})
            if (SectionPresent(source.c_str(), extra, buffer) &&
                !CopySection(source.c_str(), extra, target.c_str(), extra, buffer))
                return false;
    } else if (!Write(target.c_str(), lang.c_str(), TEXT("qualityname"), name)) {
        return false;
    }
    return WriteScenarioKeys(target.c_str(), ctx);
}

// The work directory of a scenario this module made: in the data
// directory's "vdlx" folder, fourteen digits and a name, no further level.
bool IsOwnWorkDirectory(const Text& directory, PrinterContext* ctx) {
    // Accepts only the data directory's "vdlx" root, compared without case after '/' becomes '\\',
    // followed by one folder whose first 14 characters are digits. For example, root +
    // "12345678901234Setup\\" passes, while anything with a further separator, ':', '*' or '?'
    // fails.
    const Text data = DataDirectory(ctx);
    if (data.empty()) return false;
    const Text root = data + TEXT("\\vdlx\\");
    if (directory.size() < root.size() + 14 + 1) return false;
    Text head = directory.substr(0, root.size());
    for (WCHAR& c : head)
        if (c == TEXT('/')) c = TEXT('\\');
    if (lstrcmpiW(head.c_str(), root.c_str()) != 0) return false;
    // Drops the last character, the trailing separator SplitMainFile keeps. The length check above
    // guarantees at least 14 characters remain.
    const Text leaf = directory.substr(root.size(), directory.size() - root.size() - 1);
    for (size_t i = 0; i < 14; ++i)
        if (!IsDigit(leaf[i])) return false;
    for (WCHAR c : leaf)
        if (IsSeparator(c) || c == TEXT(':') || c == TEXT('*') || c == TEXT('?')) return false;
    return true;
}

}  // namespace

// Reports only the first gap found. If free-size sections are missing from the data ini, it
// returns all their indices; otherwise it checks stamp sections the same way, then presets, then
// quality entries, returning the first entry whose file is unlisted, outside the allowed
// directories or without the printer's section. Entries stays empty when nothing is missing.
ScenarioGap FindScenarioGap(PrinterContext* ctx) {
    ScenarioGap gap;
    const WCHAR* dataIniText = ctx ? core::GetDataIniPath(ctx) : nullptr;
    // Without a context, work area or data ini, the gap is returned with no entries.
    if (!ctx || !ctx->workArea || !dataIniText) return gap;
    const Text dataIni = dataIniText;
    std::vector<WCHAR> buffer;
    WCHAR section[64];
    const struct {
        ScenarioGap::Kind kind;
        int count;
        void (*format)(WCHAR*, int, PrinterContext*);
    } lists[] = {{ScenarioGap::kFreeSizeSections, core::GetFreeSizeSlotCount(ctx), core::FormatFreeSizeSection},
                 {ScenarioGap::kStampSections, core::GetStampCount(ctx), core::FormatStampSection}};
    for (const auto& list : lists) {
        for (int i = 0; i < list.count; ++i) {
            list.format(section, i, ctx);
            if (!SectionPresent(dataIni.c_str(), section, buffer)) gap.entries.push_back(i);
        }
        // A complete list leaves entries empty, so the next list is checked with the same gap.
        if (gap.entries.empty()) continue;
        gap.kind = list.kind;
        gap.where = dataIni;
        return gap;
    }
    // Each preset and quality entry needs its settings file with the
    // printer's section, inside the driver and data directories.
    const Text printerSection = core::GetPrinterSection(ctx);
    WCHAR key[40];
    // Presets (1) are checked before quality entries (0).
    for (int preset = 1; preset >= 0; --preset) {
        const int count = preset ? core::GetPresetCount(ctx) : core::GetQualityCount(ctx);
        for (int i = 0; i < count; ++i) {
            if (preset) core::FormatPresetKey(key, i, 0);
            else core::FormatQualityKey(key, i);
            const Text file = ListedFile(ctx, key);
            if (!file.empty() && SectionPresent(file.c_str(), printerSection.c_str(), buffer)) continue;
            gap.kind = preset ? ScenarioGap::kPresetFile : ScenarioGap::kQualityFile;
            gap.entries.push_back(i);
            // An unlisted file is reported by its key name, a listed one by its path.
            gap.where = file.empty() ? Text(key) : file;
            return gap;
        }
    }
    return gap;
}

// Counts seconds from the start of 1970, treating every month as 31 days and every year as 372.
// The six lowest base-36 digits are kept, with the last digit least significant. For example, 3600
// seconds gives "0002S0".
void FormatScenarioCounter(const SYSTEMTIME& t, WCHAR* out) {
    uint32_t v = ((uint32_t(t.wYear) - 1970u) * 372u + (uint32_t(t.wMonth) - 1u) * 31u + uint32_t(t.wDay) - 1u) * 24u +
                 t.wHour;
    v = (v * 60u + t.wMinute) * 60u + t.wSecond;
    for (int i = 5; i >= 0; --i) {
        out[i] = Base36Digit(v % 36);
        v /= 36;
    }
    out[6] = 0;
}

// Adds one to six base-36 characters with carry, for example "00000Z" becoming "000010". "ZZZZZZ"
// wraps to "000000".
void IncrementBase36Name(WCHAR* name) {
    if (!name) return;
    for (int i = 5; i >= 0; --i) {
        WCHAR& c = name[i];
        if (c == TEXT('Z')) {
            c = TEXT('0');
            continue;
        }
        c = c == TEXT('9') ? TEXT('A') : WCHAR(c + 1);
        return;
    }
}

// The inverse of IncrementBase36Name, for example "000010" becoming "00000Z", with "000000"
// wrapping to "ZZZZZZ".
void DecrementBase36Name(WCHAR* name) {
    if (!name) return;
    for (int i = 5; i >= 0; --i) {
        WCHAR& c = name[i];
        if (c == TEXT('0')) {
            c = TEXT('Z');
            continue;
        }
        c = c == TEXT('A') ? TEXT('9') : WCHAR(c - 1);
        return;
    }
}

// Replaces the extension after the last dot with "lst", so "C:\\a\\x.ini" becomes "C:\\a\\x.lst".
// It fails when there is no dot after the last separator or when out is too small, leaving out
// empty.
bool ScenarioListFilePath(const WCHAR* chosenFile, WCHAR* out, DWORD size) {
    if (!chosenFile || !out || !size) return false;
    out[0] = 0;
    const Text path = chosenFile;
    const size_t dot = path.rfind(TEXT('.'));
    const size_t slash = LastSeparator(path);
    if (dot == Text::npos || (slash != Text::npos && dot < slash)) return false;
    const Text list = path.substr(0, dot + 1) + TEXT("lst");
    if (list.size() + 1 > size) return false;
    lstrcpynW(out, list.c_str(), int(size));
    return true;
}

bool CreateScenarioWorkDirectory(const WCHAR* chosenFile, WCHAR* mainFile, PrinterContext* ctx) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return CreateScenarioWorkDirectoryAt(chosenFile, mainFile, now, ctx);
}

// Builds "<data>\\vdlx\\<14-digit stamp><bare chosen name>\\Z<counter>1.rsb". mainFile is filled
// before the folders are made, so a failed creation can still leave a path for the caller to clean
// up.
bool CreateScenarioWorkDirectoryAt(const WCHAR* chosenFile, WCHAR* mainFile, const SYSTEMTIME& t,
                                   PrinterContext* ctx) {
    if (!chosenFile || !mainFile || !ctx) return false;
    Text name = chosenFile;
    const size_t slash = LastSeparator(name);
    if (slash != Text::npos) name = name.substr(slash + 1);
    const size_t dot = name.rfind(TEXT('.'));
    if (dot != Text::npos) name.resize(dot);
    const Text data = DataDirectory(ctx);
    if (data.empty()) return false;
    mainFile[0] = 0;
    // The bare name is shortened to fit MAX_PATH. For example, a 200-character data directory
    // leaves 260 - 200 - 34 = 26 characters for it.
    if (data.size() + kWorkPathReserve > MAX_PATH) return false;
    const size_t room = MAX_PATH - data.size() - kWorkPathReserve;
    if (name.size() > room) name.resize(room);

    WCHAR stamp[16];
    // A four-digit year gives the 14 digits IsOwnWorkDirectory requires.
    wsprintfW(stamp, TEXT("%04d%02d%02d%02d%02d%02d"), t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    WCHAR counter[8];
    FormatScenarioCounter(t, counter);
    const Text folder = data + TEXT("\\vdlx");
    const Text work = folder + TEXT("\\") + stamp + name;
    const Text main = work + TEXT("\\Z") + counter + TEXT("1.rsb");
    lstrcpynW(mainFile, main.c_str(), MAX_PATH);
    // Parent folders are created before the work folder.
    return CreateDataDirectory(ctx) && EnsureDirectory(folder.c_str()) && EnsureDirectory(work.c_str());
}

// Writes in order: the chosen file's keys, the main file, the preset files, the quality files,
// then the list file. It returns 0 at the first failure and leaves the written files in place;
// SaveScenarioForChosenFile deletes them.
int ExportScenario(const WCHAR* chosenFile, const WCHAR* mainFile, PrinterContext* ctx) {
    ScenarioNames names;
    if (!chosenFile || !ctx || !ctx->workArea || !SplitMainFile(mainFile, &names)) return 0;
    WCHAR listFile[MAX_PATH + 1];
    if (!ScenarioListFilePath(chosenFile, listFile, MAX_PATH + 1)) return 0;
    std::vector<WCHAR> buffer;

    // File names: presets under the counter, quality files under the next.
    const int presets = core::GetPresetCount(ctx);
    const int qualities = core::GetQualityCount(ctx);
    WCHAR qualityCounter[8];
    // Copies the six counter characters plus the terminator.
    lstrcpynW(qualityCounter, names.counter.c_str(), 7);
    // Quality files take the next counter. For example, presets "Z0ABCDE<i>.rsd" sit beside
    // qualities "Z0ABCDF<i>.rsq".
    IncrementBase36Name(qualityCounter);
    std::vector<Text> presetFiles, qualityFiles;
    for (int i = 0; i < presets; ++i) presetFiles.push_back(ScenarioFile(names, names.counter, unsigned(i), TEXT("rsd")));
    for (int i = 0; i < qualities; ++i)
        qualityFiles.push_back(ScenarioFile(names, qualityCounter, unsigned(i), TEXT("rsq")));
    DecrementBase36Name(qualityCounter);

    if (!WriteScenarioKeys(chosenFile, ctx)) return 0;
    if (!WriteMainFile(chosenFile, mainFile, presetFiles, qualityFiles, ctx, buffer)) return 0;
    WCHAR key[40];
    for (int i = 0; i < presets; ++i) {
        core::FormatPresetKey(key, i, 0);
        if (!WriteEntryFile(presetFiles[size_t(i)], key, true, ctx, buffer)) return 0;
    }
    ScenarioLockEvent lockEvent{mainFile};
    // Lock handlers are called only when some lock is set, once after the preset files and once
    // after the quality files, each given the main file's path.
    if (core::IsAnyLockSet(ctx)) core::DispatchModuleEvent(ctx, kEventScenarioPresetLocks, &lockEvent);
    for (int i = 0; i < qualities; ++i) {
        core::FormatQualityKey(key, i);
        if (!WriteEntryFile(qualityFiles[size_t(i)], key, false, ctx, buffer)) return 0;
    }
    if (core::IsAnyLockSet(ctx)) core::DispatchModuleEvent(ctx, kEventScenarioQualityLocks, &lockEvent);

    // The list file names the main file, then the preset and quality files.
    if (!WriteScenarioKeys(listFile, ctx) || !Write(listFile, kScenarioSection, TEXT("KAVROVDLXDriverFileList"), TEXT("1")) ||
        !Write(listFile, kScenarioSection, TEXT("DefaultRst"), mainFile))
        return 0;
    // OtherFiles keys run on from 1 across both lists. For example, two presets and one quality
    // give OtherFiles1 to OtherFiles3, the third naming the .rsq file.
    int n = 1;
    for (const std::vector<Text>* files : {&presetFiles, &qualityFiles})
        for (const Text& file : *files) {
            wsprintfW(key, TEXT("OtherFiles%d"), n++);
            if (!Write(listFile, kScenarioSection, key, file)) return 0;
        }
    return 1;
}

// The settings are saved into the main file before the export adds to it. A failed export with a
// main path already set removes the work directory's files.
int SaveScenarioForChosenFile(const WCHAR* chosenFile, PrinterContext* ctx) {
    if (!chosenFile || !ctx) return 0;
    WCHAR main[MAX_PATH + 1] = {};
    int exported = 0;
    if (CreateScenarioWorkDirectory(chosenFile, main, ctx)) {
        core::SaveSettingsFile(ctx->printer, main, core::kSettingsSaveLanguage, ctx);
        exported = ExportScenario(chosenFile, main, ctx);
    }
    if (!exported && main[0]) DeleteScenarioFiles(main, ctx);
    return exported;
}

// Returns 0 for any main file outside this module's work directories. Otherwise it deletes every
// file in the folder and returns 1 only when the emptied folder is removed.
int DeleteScenarioFiles(const WCHAR* mainFile, PrinterContext* ctx) {
    ScenarioNames names;
    if (!SplitMainFile(mainFile, &names) || !IsOwnWorkDirectory(names.directory, ctx)) return 0;
    const Text pattern = names.directory + TEXT("*.*");
    if (!DeleteFilesByPattern(pattern.c_str())) return 0;
    Text directory = names.directory;
    // Drops the trailing separator before removing the directory.
    directory.pop_back();
    return RemoveDirectoryW(directory.c_str()) ? 1 : 0;
}

int DeleteScenario(const WCHAR* chosenFile, PrinterContext* ctx) {
    WCHAR listFile[MAX_PATH + 1];
    if (!chosenFile) return 0;
    // With no list file there is no scenario to remove, so the call still succeeds.
    if (!ScenarioListFilePath(chosenFile, listFile, MAX_PATH + 1) || !core::CheckFileExists(listFile)) return 1;
    const Text main = Read(listFile, kScenarioSection, TEXT("DefaultRst"));
    // Only a work directory this module made is emptied; a list file naming
    // any other place changes nothing.
    ScenarioNames names;
    if (!SplitMainFile(main.c_str(), &names) || !IsOwnWorkDirectory(names.directory, ctx)) return 1;
    DeleteScenarioFiles(main.c_str(), ctx);
    core::RemoveFile(listFile);
    return 1;
}

int DeleteSettingsFileAndScenario(const WCHAR* chosenFile, PrinterContext* ctx) {
    // The chosen file must be deleted first; after that the result is 1 whether or not scenario
    // removal succeeded.
    if (!chosenFile || !chosenFile[0] || !DeleteFileW(chosenFile)) return 0;
    DeleteScenario(chosenFile, ctx);
    return 1;
}

}  // namespace ui

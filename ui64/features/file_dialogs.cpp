// The file dialogs of the user interface (see file_dialogs.h).
#include "ui64/features/file_dialogs.h"

#include <cwctype>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/features/user_lists_ui.h"

namespace ui {

namespace {

// Kinds in the order they are tested.
constexpr uint16_t kKindOrder[] = {kFileOpenSettings, kFileSaveSettings, kFileProfile,      kFileBitmap,
                                   kFileSaveOverlay,  kFileOpenOverlay,  kFileSaveSettingsAs, kFileFolder};

// Commands whose file dialog may choose several files, and those that save.
constexpr uint32_t kSaveCommands[] = {3241, 2705, 2033, 2042};

constexpr DWORD kFlagsMultipleOpen = 0x81224;  // Explorer, multiple selection, must exist, hook, no read-only box
constexpr DWORD kFlagsSave = 0x80826;          // Explorer, path must exist, overwrite prompt, hook, no read-only box
constexpr DWORD kFlagsOpen = 0x81024;          // Explorer, must exist, hook, no read-only box
constexpr DWORD kFlagsFolder = 0x64;           // template, hook, no read-only box

// A null text counts as length 0, so callers can pass pointers they have not checked.
size_t Length(const WCHAR* text) { return text ? size_t(lstrlenW(text)) : 0; }

// The one refusal of the save checks shared by both save kinds.
int NameFitsForSave(HWND owner, core::PrinterContext* ctx, const WCHAR* name) {
    // Only names longer than kLongestSaveName are refused. A 258-character name passes, while one
    // of 259 shows kMessageNameTooLong over owner and returns 0.
    if (Length(name) > kLongestSaveName) {
        ShowMessage(ctx, owner, kMessageNameTooLong);
        return 0;
    }
    return 1;
}

}  // namespace

// Returns the first bit in kKindOrder that the page's flags hold. A page carrying both 0x4000 and
// 0x400 is therefore the profile kind, not the bitmap kind. A null page, or one with none of the
// bits, gives 0.
uint16_t FileDialogKindOf(const PageDescriptor* page) {
    if (!page) return 0;
    for (uint16_t kind : kKindOrder)
        if (page->flags & kind) return kind;
    return 0;
}


// The tests run profile, bitmap, overlay, then default. A page with the profile bit gets "*.zcm"
// even when it also holds the bitmap bit. The overlay pattern is also chosen by the overlay
// dialog's page id alone, and every other page, null included, gets "*.rst".
const WCHAR* GetFileDialogPattern(const PageDescriptor* page) {
    const uint16_t flags = page ? page->flags : 0;
    if (flags & kFileProfile) return TEXT("*.zcm");
    if (flags & kFileBitmap) return TEXT("*.bmp");
    if ((flags & (kFileSaveOverlay | kFileOpenOverlay)) || (page && page->pageId == pid::kDialogOverlay))
        return TEXT("*.rpo");
    return TEXT("*.rst");
}

// Compares ending[0] with the pattern's dot, then ending[1..3] with pattern[2..4], ignoring case.
// For example, pattern "*.rst" with ending ".RST" matches, while ".rs" fails when its terminator
// turns up at ending[3].
int MatchesFileDialogPattern(const PageDescriptor* page, const WCHAR* ending) {
    const WCHAR* pattern = GetFileDialogPattern(page);
    if (lstrcmpW(pattern, TEXT("*.*")) == 0) return 1;
    if (!ending || ending[0] != pattern[1]) return 0;
    for (int i = 2; i < 5; ++i) {
        const WCHAR c = ending[i - 1];
        if (c == 0) return 0;
        if (c != pattern[i] && WCHAR(towupper(wint_t(c))) != WCHAR(towupper(wint_t(pattern[i])))) return 0;
    }
    return 1;
}

// The folder kind wins over any command. Otherwise the preset-load command gets multiple
// selection, any command in kSaveCommands gets the save flags, and every other command, 0
// included, opens a single existing file.
DWORD FileDialogFlags(const PageDescriptor* page, uint32_t lastCommand) {
    if (FileDialogKindOf(page) == kFileFolder) return kFlagsFolder;
    if (lastCommand == cid::kMaintenanceButtonPresetLoad) return kFlagsMultipleOpen;
    for (uint32_t save : kSaveCommands)
        if (lastCommand == save) return kFlagsSave;
    return kFlagsOpen;
}

// Profile is tested before bitmap, as in FileDialogKindOf, so a profile page that also carries the
// bitmap bit reads its own key. The overlay-save and folder kinds fall through to null.
const WCHAR* GetFolderKeyOfPage(const PageDescriptor* page) {
    const uint16_t flags = page ? page->flags : 0;
    if (flags & kFileOpenSettings) return TEXT("OpenFilePath");
    if (flags & kFileSaveSettings) return TEXT("SaveFilePath");
    if (flags & kFileProfile) return TEXT("RefFile2Path");
    if (flags & kFileBitmap) return TEXT("RefFilePath");
    if (flags & kFileOpenOverlay) return TEXT("RporefPath");
    if (flags & kFileSaveSettingsAs) return TEXT("RstSavePath");
    return nullptr;
}

DWORD GetRememberedFolder(core::PrinterContext* ctx, const PageDescriptor* page, WCHAR* buffer, DWORD capacity) {
    if (!buffer || capacity == 0) return 0;
    // The buffer is emptied first, so every early return leaves "" in it.
    buffer[0] = 0;
    const WCHAR* key = GetFolderKeyOfPage(page);
    const WCHAR* file = ctx ? core::GetDataIniPath(ctx) : nullptr;
    const WCHAR* section = ctx ? core::GetPrinterName(ctx) : nullptr;
    if (!key || !file || !file[0] || !section) return 0;
    // Reads from the section named after the printer in the data ini file, with "" as the default
    // when the key is absent.
    return core::IniReadString(section, key, TEXT(""), buffer, capacity, file);
}

void RememberFileDialogFolder(core::PrinterContext* ctx, const PageDescriptor* page, int fileOffset,
                              const WCHAR* name) {
    const WCHAR* key = GetFolderKeyOfPage(page);
    // fileOffset is where the file name begins inside name, so 0 or less means there is no folder
    // part to keep.
    if (!ctx || !key || !name || !name[0] || fileOffset <= 0) return;
    const int length = int(Length(name));
    // A drive root keeps its backslash; any other folder loses it.
    int keep = fileOffset == 3 ? 3 : fileOffset - 1;
    if (keep > length) keep = length;
    // keep plus its terminator must fit the local buffer; a longer folder is not remembered.
    if (keep <= 0 || keep >= kFileDialogChars) return;
    WCHAR folder[kFileDialogChars] = {};
    // lstrcpynW counts the terminator in its limit, hence keep + 1 to copy keep characters.
    lstrcpynW(folder, name, keep + 1);
    const WCHAR* file = core::GetDataIniPath(ctx);
    const WCHAR* section = core::GetPrinterName(ctx);
    if (!file || !file[0] || !section) return;
    core::IniWriteString(section, key, folder, file);
}

int CheckSaveSettingsChoice(HWND owner, core::PrinterContext* ctx, const WCHAR* name) {
    if (!name || !name[0]) return 0;
    // The length check comes first, so a name that is both too long and read-only shows only the
    // too-long message.
    if (!NameFitsForSave(owner, ctx, name)) return 0;
    if (IsSettingsFileReadOnly(ctx, name)) {
        ShowMessage(ctx, owner, kMessageReadOnlyFile);
        return 0;
    }
    return 1;
}

int CheckFileSaveChoice(HWND owner, core::PrinterContext* ctx, const WCHAR* name) {
    if (!name || !name[0]) return 0;
    if (!NameFitsForSave(owner, ctx, name)) return 0;
    // Accepting records kFileOutcomeSave, so the store is done after the dialog returns. With no
    // engine state the name is still accepted.
    if (EngineState* state = EngineStateOf(ctx)) state->fileDialogOutcome = kFileOutcomeSave;
    return 1;
}

int CheckNameGiven(const WCHAR* name) { return name && name[0] ? 1 : 0; }

// Skips the first string (the folder, or the whole path), then counts each non-empty string after
// it. With none, the single path counts as 1; for example, "C:\d\0a\0b\0\0" gives 2.
int CountChosenFiles(const WCHAR* list, int capacity) {
    if (!list || capacity <= 0 || !list[0]) return 0;
    int i = 0;
    while (i < capacity && list[i]) ++i;
    int names = 0;
    ++i;  // past the first string's terminator
    while (i < capacity && list[i]) {
        ++names;
        while (i < capacity && list[i]) ++i;
        ++i;
    }
    return names ? names : 1;
}

// Uses the same layout as CountChosenFiles. first becomes the length of the first string, and an
// empty string right after it marks a single choice, whose whole path is copied.
int ChosenFilePath(const WCHAR* list, int capacity, int index, WCHAR* out, int outCapacity) {
    if (!out || outCapacity <= 0) return 0;
    out[0] = 0;
    const int count = CountChosenFiles(list, capacity);
    if (index < 0 || index >= count) return 0;
    int first = 0;
    while (first < capacity && list[first]) ++first;
    // A first string with no terminator inside capacity is refused.
    if (first >= capacity) return 0;
    if (first + 1 >= capacity || !list[first + 1]) {
        if (first >= outCapacity) return 0;
        lstrcpynW(out, list, first + 1);
        return 1;
    }
    int at = first + 1;
    // Skips index names to reach the wanted one; index has already been bounded by the count.
    for (int n = 0; n < index; ++n) {
        while (at < capacity && list[at]) ++at;
        ++at;
    }
    int nameLength = 0;
    while (at + nameLength < capacity && list[at + nameLength]) ++nameLength;
    // A folder that already ends in a backslash, such as "C:\", is joined without adding another.
    // "C:\" and "a" give "C:\a", while "C:\d" and "a" give "C:\d\a".
    const bool slash = first > 0 && list[first - 1] == TEXT('\\');
    const int total = first + (slash ? 0 : 1) + nameLength;
    // total excludes the terminator, so it must be strictly below outCapacity. A last name that
    // runs to the end of list without a terminator is refused.
    if (total >= outCapacity || at + nameLength >= capacity) return 0;
    lstrcpynW(out, list, first + 1);
    if (!slash) out[first] = TEXT('\\');
    lstrcpynW(out + first + (slash ? 0 : 1), list + at, nameLength + 1);
    return 1;
}

}  // namespace ui

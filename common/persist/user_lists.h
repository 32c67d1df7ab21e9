// The user's lists kept in the printer's data initialisation file: presets
// and quality entries (keys of the printer's section naming settings files),
// stamps and custom paper sizes (sections of their own, shared per language
// by every printer of the file), the twelve custom-size slots of the work
// area and the preset value cache.
//
// Every list change holds the settings-file mutex from its first read (the
// entry looked up, the limit checked, the file name or entry chosen) to its
// last write, so a second writer never interleaves with it and changes made
// by several processes at once all land; a list spread over several keys
// writes its entries before the count that names them, and every key write
// goes through the initialisation-file rewrite (temporary file renamed over
// the old one), so a crash leaves the old or the new list.
//
// The file is outside input: a settings file a list entry names is read or
// written only inside the driver and data directories
// (IsInDriverOrDataDirectory), and a count is held to its list's limit.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

constexpr int kPresetCacheSlots = 16;
// The preset list holds at most this many entries (an installation adds no
// more, nor does a save).
constexpr int kPresetListLimit = 16;
// The options of rdmPresetNo: "no preset", then preset n of the list as
// kFirstPresetOption + n (119-134 for presets 0-15).
constexpr uint16_t kPresetNoneOption = 118;
constexpr uint16_t kFirstPresetOption = 119;
constexpr int kUserFreeSizeCount = 10;
// Slot n's label is the resource string kFreeSizeLabelBase + n.
constexpr int kFreeSizeLabelBase = 109;
// An empty custom-size entry (a section with an empty name) holds A4 from
// tray 4, portrait: 210 x 297 mm in 1200-dpi dots. A factory entry takes the
// same values for a key the driver initialisation file lacks.
constexpr uint32_t kFreeSizeDefaultWidth = 9921;
constexpr uint32_t kFreeSizeDefaultLength = 14031;
constexpr uint32_t kFreeSizeDefaultTray = 4;
constexpr uint32_t kFreeSizeDefaultOrientation = 1;
// The stamp number that is stored without being counted; the counted stamps
// are numbered below it, so no stamp count exceeds it.
constexpr int kUncountedStamp = 256;

// ---- sections --------------------------------------------------------------------------
const WCHAR* GetPrinterSection(PrinterContext* ctx);
const WCHAR* GetLanguageListSection(PrinterContext* ctx);

// ---- answers of the list changes by name ----------------------------------------------------
constexpr int kListChangeDone = 0;
constexpr int kListChangeNotFound = 1;    // no entry of that name
constexpr int kListChangeReadOnly = 2;    // the entry's file is marked read-only
constexpr int kListChangeFull = 3;        // the list holds as many entries as it may
constexpr int kListChangeNoFileName = 4;  // no free settings-file name for a new entry
constexpr int kListChangeExists = 5;      // an entry of that name is already listed
constexpr int kListChangeFileFailed = 6;  // the entry's settings could not be written
constexpr int kListChangeListFailed = 7;  // the list itself could not be written
constexpr int kListChangeFixed = 8;       // the first preset as delivered, neither replaced nor removed
constexpr int kListChangeBadText = 9;     // a name or comment the entry cannot keep as given
constexpr int kListChangeUnreadable = 10; // the list's file cannot be read whole: nothing is changed

// The most bytes of 8-bit text a text setting keeps (its size without the
// terminator); 0 when the context has no such text setting. A longer text
// would be cut, so a list entry named by it is refused rather than kept
// under a name its settings do not hold.
int GetTextSettingLimit(PrinterContext* ctx, uint16_t id);
// The bytes text takes in the ANSI code page.
int AnsiTextBytes(const WCHAR* text);
// 1 when a list entry may be named by text: not empty and without control
// characters (line breaks, tabs, escapes and the rest below 0x20, and DEL),
// which a list shows as one line of plain text.
int IsListNameText(const WCHAR* text);

// ---- presets -----------------------------------------------------------------------------
// "Count" of the printer's section, held to 0 .. kPresetListLimit: the file
// is outside input, and the count drives walks over the list.
int GetPresetCount(PrinterContext* ctx);
// "PresetList%d" of n, followed by "Name" (kind 1) or "Comment" (kind 2);
// out holds at least 32 characters.
void FormatPresetKey(WCHAR* out, int n, int kind);
// 0 when the list already holds kPresetListLimit entries.
int AddPreset(PrinterContext* ctx, const WCHAR* path, const WCHAR* name, const WCHAR* comment);
int ClearPresets(PrinterContext* ctx);
// "PresetRefresh" := "1" in the printer's section of the data ini and 1 in
// the printer data (4 bytes).
void MarkPresetRefresh(PrinterContext* ctx);
// Replaces the whole list by these count entries (their path, name and
// comment; a null name or comment is empty) and the count in one rewrite, so
// a crash leaves the old list or the new one.
int RewritePresetList(PrinterContext* ctx, int count, const WCHAR* const* paths, const WCHAR* const* names,
                      const WCHAR* const* comments);
// Removes entry n and shifts the later entries down (the count last).
int DeletePreset(PrinterContext* ctx, int n);
// Saves the context's preset settings as the preset of that name, under one
// hold of the settings-file mutex: a listed preset of that name (compared
// without regard to case) keeps its place and its file, unless it is the
// first preset and was delivered (kListChangeFixed: a delivered first entry
// stays as it is; a first entry the user saved is the user's), its file is
// marked "Readonly" (kListChangeReadOnly) or was delivered (its name ends in
// "r": the user's version then gets a file of its own); a new preset is
// refused when the list holds kPresetListLimit entries (kListChangeFull). A
// name that is no list name (IsListNameText) or longer than wdmPresetName
// keeps, or a comment longer than wdmPresetComment keeps, is refused
// (kListChangeBadText), as is any change while the data initialisation file
// cannot be read (kListChangeUnreadable). A
// file of its own is the first "userNNNN.rst" beside the data
// initialisation file that no entry names and no save has written. The
// settings file is written first, then the entry. path (pathChars) receives
// the file and index the entry's place when given. kListChange*.
int SavePresetEntry(PrinterContext* ctx, const WCHAR* name, const WCHAR* comment, WCHAR* path, DWORD pathChars,
                    int* index);
// Saves the context's preset settings into listed slot n as SavePresetEntry
// saves into a listed preset (its own file, a new user file when it has none
// or was delivered; refused when marked "Readonly"), with this name and
// comment, whatever name the slot had. kListChange*.
int SavePresetSlot(PrinterContext* ctx, int n, const WCHAR* name, const WCHAR* comment);
// The user preset file a new preset would get ("userNNNN.rst" beside the data
// initialisation file, neither listed nor written by a save); 0 (out empty)
// when none is free or it does not fit.
int MakeUserPresetFileName(PrinterContext* ctx, WCHAR* out, DWORD size);
// Gives listed slot n a user file name of its own when its path is empty or
// names a delivered file (ending in "r"); 1 when the slot has a usable name.
int AssignPresetFileName(PrinterContext* ctx, int n);
// 1 when listed slot n is the printer's first preset as delivered (slot 0,
// its file one the installation built), which is neither stored over, moved
// nor removed; a first preset the user saved is the user's (0). Every road
// that changes the list asks this one answer.
int IsFixedPresetSlot(PrinterContext* ctx, int n);
// Exchanges the path, "Name" and "Comment" entries of two listed slots in
// place, under the lock of the settings files; frees the preset cache. A
// delivered first preset keeps its place (IsFixedPresetSlot): 0, nothing
// exchanged, when either slot is it.
int SwapPresetEntries(PrinterContext* ctx, int a, int b);
// Removes the preset of that name (the later entries move up; its file is
// kept), looked up and removed under one hold of the mutex; a delivered first
// preset is never removed (kListChangeFixed). path (pathChars) receives the entry's
// file when given. kListChange*.
int DeletePresetEntry(PrinterContext* ctx, const WCHAR* name, WCHAR* path, DWORD pathChars);
// Entry n's path, name or comment (kind 0, 1, 2); 0 when the key is empty.
int ReadPresetEntry(PrinterContext* ctx, int n, int kind, WCHAR* out, DWORD size);
int LoadPresetByIndex(PrinterContext* ctx, int n);
int LoadPresetByKey(PrinterContext* ctx, const WCHAR* key);
// After a preset was read: the stamp its settings select is loaded again
// when it is a listed stamp of kind 1-3; a stamp beyond the list (or none)
// turns the stamp off.
void RecheckPresetStamp(PrinterContext* ctx);
// The settings file of a preset key as a load reads it: the key's path, or
// the first preset's when the key has none; 0 (out empty) when there is none,
// it does not fit, or it lies outside the driver and data directories.
int ReadPresetPath(PrinterContext* ctx, const WCHAR* key, WCHAR* out, DWORD size);
// Cuts a preset key loose from its file (its path empty), under the lock of
// the settings files; frees the preset cache.
int ClearPresetPath(PrinterContext* ctx, const WCHAR* key);
// What CachePresetValues does with the preset cache's slots.
enum class PresetCacheMode : int {
    kForget = 0,   // every slot forgotten (its block not freed)
    kApply = 1,    // the key's slot applied to the settings (1 when applied)
    kCapture = 2,  // the settings captured into the key's slot
    kFree = 3,     // every slot freed
};
int CachePresetValues(PrinterContext* ctx, const WCHAR* key, PresetCacheMode mode);

// ---- quality entries ------------------------------------------------------------------------
int GetQualityCount(PrinterContext* ctx);
// Entry INDEX of the quality list holds a set: it lies below "QualityCount"
// and its key names a file. 1 or 0.
int IsQualityEntryStored(PrinterContext* ctx, int index);
void FormatQualityKey(WCHAR* out, int n);
// "QualityCount" := 0 (the entries' keys stay until overwritten).
int ClearQualityList(PrinterContext* ctx);
// Appends an entry (the file under "QualityList%d", the name under the same
// key followed by "Name") and raises "QualityCount", in one rewrite under the
// settings-file mutex.
int AppendQualityListEntry(PrinterContext* ctx, const WCHAR* path, const WCHAR* name);
int LoadQualityByIndex(PrinterContext* ctx, int index);
// Restores the quality part of the settings file that the key of the
// printer's section of the data ini names (an empty, missing or outside path
// loads nothing: load status "not loaded"), then the entry's name (the key
// followed by "Name") into wdmUserSetName. The restore's answer. A module's
// form (ContextForms::loadQualityByKey) answers in its place.
int LoadQualityByKey(PrinterContext* ctx, const WCHAR* key);
// The step of LoadQualityByKey; the name is read only with readName.
int LoadQualityFile(PrinterContext* ctx, const WCHAR* key, int readName);
int LoadQualityName(PrinterContext* ctx, const WCHAR* key);
// The print and balance macros (stored rdmPrintMacro and rdmBalanceMacro) that
// quality entry index records, in its file (the section a restore reads) or
// else in its companion rsq in the data directory (the language section): the
// set's mode, which the quality group the
// set loads leaves out. A macro the file does not name keeps its value. 1 when
// the file named either.
int ReadQualityMode(PrinterContext* ctx, int index, uint32_t* printMacro, uint32_t* balanceMacro);
// The entry's companion: the file name of the path the key names, with the
// extension "rsq", in the data directory (the per-user one under a terminal
// server, as BuildRsrPath places it); its language section's quality part is
// restored (no header check), then the entry's name. An empty key or a
// companion that cannot be named loads nothing (load status "not loaded").
int LoadQualityRsqByKey(PrinterContext* ctx, const WCHAR* key);
int LoadQualityRsqByIndex(PrinterContext* ctx, int index);
int SaveQualityByIndex(PrinterContext* ctx, int index);
int SaveQualityByKey(PrinterContext* ctx, const WCHAR* key);
// A user quality set stored as the user names it: the settings into entry
// n's file (SaveQualityByIndex) and wdmUserSetName as the entry's "Name",
// under one hold of the settings-file mutex. 1, or 0 when either failed.
int SaveQualityEntry(PrinterContext* ctx, int index);

// ---- stamps -------------------------------------------------------------------------------------
// "StampCount" of the language section, held to 0 .. kUncountedStamp.
int GetStampCount(PrinterContext* ctx);
int SetStampCount(PrinterContext* ctx, int count);
// "Stamp%d%s" of n and the language code; out holds at least 64 characters.
void FormatStampSection(WCHAR* out, int n, PrinterContext* ctx);
// "Stamp%d%s" + "Lock": the stamp as it was when the administrator locks
// were accepted with the default lock (out: 64 characters).
void FormatLockedStampSection(WCHAR* out, int n, PrinterContext* ctx);
// Stamp n into the settings, rdmWmID := n. While the default lock is set and
// the stamp has a locked section, that section is read instead of the
// user's, whatever loads the stamp.
int LoadStamp(PrinterContext* ctx, int n);
int LoadStampSection(PrinterContext* ctx, const WCHAR* section);
int SaveStamp(PrinterContext* ctx, int n);
int SaveStampSection(PrinterContext* ctx, const WCHAR* section);
void ReloadCurrentStamp(PrinterContext* ctx);

// ---- custom paper sizes ------------------------------------------------------------------------
int GetFreeSizeSlotCount(PrinterContext* ctx);
int GetFreeSizeSlotTableCount(PrinterContext* ctx);
// 1 for the user custom paper ids 384-393.
int IsFreeSizePaperId(uint32_t paperId);
// The paper id of a slot among the first rowCount rows of the slot table; 0
// when none.
uint32_t PaperIdOfFreeSizeSlot(int slot, int rowCount, PrinterContext* ctx);
// The work-area slot of a custom paper id; 0 when none (the same answer as
// slot 0, so callers tell them apart by the paper id).
int FreeSizeSlotOfPaperId(uint32_t paperId, PrinterContext* ctx);
// The four slot settings (width, length, tray, orientation) of user slot n.
const int16_t* FreeSizeSlotSettings(int n);
// The most bytes of 8-bit text a custom size's name keeps: the name
// setting's size without its terminator (32); 0 without the setting. A longer
// name would be cut, and then neither found again by the name it was given
// nor kept apart from another name with the same beginning.
int GetFreeSizeNameLimit(PrinterContext* ctx);
// "FreeSize%d%s" of n and the language code; out holds at least 64 characters.
void FormatFreeSizeSection(WCHAR* out, int n, PrinterContext* ctx);
void LoadFreeSize(PrinterContext* ctx, int n);
int LoadFreeSizeSection(PrinterContext* ctx, const WCHAR* section);
int LoadSrcFreeSize(PrinterContext* ctx, int n);
int LoadSrcFreeSizeSection(PrinterContext* ctx, const WCHAR* section);
int SaveFreeSize(PrinterContext* ctx, int n);
int SaveFreeSizeSection(PrinterContext* ctx, const WCHAR* section);
// The key of a custom-size setting in a settings file: the setting's own key
// name, else its symbol's name (given).
const WCHAR* FreeSizeKeyName(PrinterContext* ctx, uint16_t id, const WCHAR* symbol);
// Empties user entry n: its section stays, whole, with an empty name and the
// empty entry's size, tray and orientation (the ten entries are always
// there for whoever reads them, an installation scenario among them). The
// working custom-size settings are left as they were.
int DeleteFreeSize(PrinterContext* ctx, int n);
// 1 when user entry n is there (its section carries "RstVersion"), named or
// empty.
int IsFreeSizeEntryUsed(PrinterContext* ctx, int n);
// 1 when user entry n holds a size of the user's: it is there and its name
// is not empty.
int IsFreeSizeEntryNamed(PrinterContext* ctx, int n);
// The named user entry whose size has that name (8-bit text, compared
// without regard to case), as the file holds the entries now; -1 when none,
// always for an empty name. The work-area slots are read again from the file
// on the way.
int FindFreeSizeEntry(PrinterContext* ctx, const WCHAR* name);
// Adds a custom size of that name, width and length (in the units of
// wdmFreeSizeWidth / wdmFreeSizeLength) in the first user entry that is
// missing or empty (keeping an empty entry's tray and orientation), under
// one hold of the settings-file mutex from the name and entry checks to the
// write: kListChangeBadText (no list name, IsListNameText, or one that begins
// or ends with a space), kListChangeExists,
// kListChangeFull, kListChangeFileFailed (the model has no custom sizes or
// the file could not be written) or kListChangeDone with the entry in slot.
// The working custom-size settings are left as they were.
int AddFreeSizeEntry(PrinterContext* ctx, const WCHAR* name, uint32_t width, uint32_t length, int* slot);
// Empties the entry of the custom size of that name (DeleteFreeSize) under
// one hold of the mutex; slot receives its entry. kListChangeNotFound,
// kListChangeListFailed or kListChangeDone.
int DeleteFreeSizeEntry(PrinterContext* ctx, const WCHAR* name, int* slot);
int ApplyFreeSizeSection(PrinterContext* ctx, const WCHAR* section);
void ApplyFreeSizeSlot(PrinterContext* ctx, int n);
void LoadFreeSizeSlots(PrinterContext* ctx);
void SelectFreeSizeSlot(PrinterContext* ctx, int n);
void SelectSrcFreeSizeSlot(PrinterContext* ctx, int n);
// The working custom size (wdmFreeSize*), or the source one (wdmSrcFreeSize*),
// into slot n: width, length, tray, orientation, the name as the user name
// (8-bit, at most 63 bytes) and the slot's label (resource string 109 + n) in
// both label fields. A module's forms (ContextForms::storeFreeSizeSlot and
// storeSrcFreeSizeSlot) answer in their place.
void StoreFreeSizeSlot(PrinterContext* ctx, int n);
void StoreSrcFreeSizeSlot(PrinterContext* ctx, int n);
// The step of the two above from the settings starting at first
// (wdmFreeSizeName or wdmSrcFreeSizeName); labelFromName puts the name into
// both label fields instead of the resource string.
void StoreFreeSizeSlotFrom(PrinterContext* ctx, int n, uint16_t first, int labelFromName);
void LoadFixedFreeSizeSlot(PrinterContext* ctx, uint32_t paperId, int slot);
int IsFreeSizePaperInInches(PrinterContext* ctx);
// 1/100 inch to the nearest 1/10 mm, and back to the nearest 1/100 inch
// (halves up). A hundredth of an inch is 2.54 tenths, so each is more than
// one tenth apart: a length in hundredths comes back as it went, and a length
// shown in hundredths, stored and shown again, is the same. Inputs beyond the
// range a 32-bit result can hold answer the largest value that can.
uint32_t HundredthInchToTenthMm(uint32_t value);
uint32_t TenthMmToHundredthInch(uint32_t value);
// A custom size in 1200-dpi dots in hundredths of an inch, through the
// public length in 1/10 mm the dots give (DotsToLength): the size shows the
// same whether it was read from the dots or from a device mode's public
// fields, and dots of a length typed in hundredths show it as typed.
uint32_t DotsToHundredthInch(uint32_t dots);

}  // namespace core

// Vimbar's application interface, internal side: the process-wide levels and
// availability masks, the handle table and per-handle state, the last error,
// the status-item table and its dispatchers, and the shared services that the
// item procedures use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"
#include "common/model/model_records.h"
#include "common/rulemods/chapter_module.h"
#include "common/settings/setting_table.h"
#include "exclude/items.h"

namespace vimbar {

using core::PrinterContext;

// ---- levels and availability ----------------------------------------------------
inline constexpr int kLevelCount = 20;  // levels 0-19
// The level of a printer without a level of its own; a level up to it is in
// force as soon as it is read, a higher one from VDLXDrvEnable on.
inline constexpr int32_t kDefaultApiLevel = 3;
inline constexpr int32_t kHighestApiLevel = kLevelCount - 1;
// From this level on the changed-item masks have 64 bytes (32 below).
inline constexpr int32_t kWideMaskLevel = 6;
// From this level on each handle keeps its last error.
inline constexpr int32_t kLastErrorLevel = 9;
inline constexpr int kMaskBytes = 64;   // ids 1-512

struct ApiGlobals {
    uint8_t capabilityMask[kMaskBytes];
    uint8_t statusMask[kMaskBytes];
    int32_t currentLevel;    // in force for every call of the process
    int32_t requestedLevel;  // read by the last VDLXDrvCheckAPIVer
};
ApiGlobals& Globals();
// Back to the process start values (tests).
void ResetApiGlobals();
// The module's context forms: its contexts refer to the static page table
// (the items ask whether a setting's control is on a page of the printing
// preferences; nothing in this module changes the table). Installed when
// the module is loaded, or by a test.
void InstallApiForms();

// A level as an index of the per-level tables: below 0 gives row 0, above 19 row 19.
int ClampLevel(int32_t level);
int32_t GetApiLevel();
// Status limits of the current level: index 0 first range, 1 second range.
int GetStatusItemLimit(int index);
int GetStatusItemLimitAt(int32_t level, int index);
// Capability limits; index 2 gives the number of special capability rows (3).
int GetCapabilityLimit(int index);
int GetCapabilityLimitAt(int32_t level, int index);

// Bit n of an item bitmap (1-based); ids outside 1..bytes*8 are not set.
bool MaskHas(const uint8_t* mask, int bytes, uint32_t id);
void MaskSet(uint8_t* mask, int bytes, uint32_t id);
void MaskClear(uint8_t* mask, int bytes, uint32_t id);
// 32 bytes below level 6, else 64.
int ChangedMaskBytes();

// The two kinds of items an outside program asks for.
enum ItemKind : int {
    kCapabilityItems = 0,  // VDLXDrvGetCaps
    kStatusItems = 1,      // VDLXDrvGetStatus, VDLXDrvSetStatus
};
// What this build offers of the kind.
void BuildAvailabilityMask(ItemKind kind, uint8_t* mask);
// Rebuilds both process masks at the given level.
void BuildApiAvailability(int32_t level);
// The item's bit of the process mask of its kind (the special capability
// ids are always available).
int IsItemAvailable(ItemKind kind, uint32_t id);

// ---- handles ---------------------------------------------------------------------------
struct ApiHandleState {
    int32_t* ruleStates;  // per item id 1..ruleItems, 8 pairs {hidden, disabled}
    BYTE* savedSettings;  // copy of the whole settings buffer
    int32_t lastError;
    int32_t chapterIndex;
    int32_t ruleItems;  // the item count the rule-state table was allocated for
    // Writes of a set in progress that wait for the set to be accepted.
    int32_t deferring;             // 1 while a set runs
    uint32_t pendingJobControl;    // job-control items to pass to the plug-in
    int16_t pendingStores[4];      // settings to write to their stores
    int32_t pendingStoreCount;
    // A printer handle opened once for a run of calls (the gathering of the
    // all-capabilities record): the calls of the run use it instead of
    // opening the printer each.
    HANDLE heldPrinter;
};

// The context of a live handle; null for 0, a stale or a forged handle.
PrinterContext* ContextOfHandle(int32_t handle);
// The handle of a context that belongs to a live handle, or 0.
int32_t HandleOfContext(const PrinterContext* ctx);
// The state of a context that belongs to a live handle, or null.
ApiHandleState* StateOfContext(const PrinterContext* ctx);
// Number of live handles (tests).
int LiveHandleCount();

// Stores the code as the last error of the context's handle when the current
// level is above 8 and the handle has a state; 1 when stored.
int SetApiError(PrinterContext* ctx, int32_t code);
int32_t GetApiErrorOf(PrinterContext* ctx);

// Reopens the context's printer by name for one call (both handle fields);
// access 0: no access defaults, or takes the handle held for a run of calls.
// CloseContextPrinter closes it again (a held handle stays open).
int OpenContextPrinter(PrinterContext* ctx, ACCESS_MASK access);
void CloseContextPrinter(PrinterContext* ctx);
// Opens on construction, closes on destruction.
class CallPrinter {
public:
    CallPrinter(PrinterContext* ctx, ACCESS_MASK access) : ctx_(ctx), ok_(OpenContextPrinter(ctx, access) != 0) {}
    ~CallPrinter() {
        if (ok_) CloseContextPrinter(ctx_);
    }
    bool ok() const { return ok_; }
    CallPrinter(const CallPrinter&) = delete;
    CallPrinter& operator=(const CallPrinter&) = delete;

private:
    PrinterContext* ctx_;
    bool ok_;
};

// Holds one printer handle for a run of calls on the context: while it
// lives, the calls that open the printer without access defaults take it.
class HeldPrinter {
public:
    explicit HeldPrinter(PrinterContext* ctx);
    ~HeldPrinter();
    HeldPrinter(const HeldPrinter&) = delete;
    HeldPrinter& operator=(const HeldPrinter&) = delete;

private:
    ApiHandleState* state_ = nullptr;
    HANDLE printer_ = nullptr;
};

// The level read from the printer's driver initialisation file (-1 when the
// file or the key is missing).
int32_t ReadApiLevel(const WCHAR* printerName);
// VDLXAPI integer key of the driver initialisation file of the context's
// printer; 0 when missing.
int32_t ReadApiIniFlags(PrinterContext* ctx, const WCHAR* key);
int IsApiFunctionEnabled(PrinterContext* ctx, int32_t mask);
// The interface switches, bits of VDLXAPIFunc1.
// The pattern stamp (watermark kind 128): listed by kCapsStampKinds and
// accepted by VDLX_ITEM_WATERMARK_DEFINITION.
inline constexpr int32_t kApiSwitchPatternStamp = 0x1;
// The colour mode 255 (pixel black) at the end of kCapsColourModes.
inline constexpr int32_t kApiSwitchPixelBlackMode = 0x2;
// Reported as it is by kCapsInterfaceSwitch.
inline constexpr int32_t kApiSwitchReported = 0x4;
// kCapsPageSeparation and kItemPageSeparation.
inline constexpr int32_t kApiSwitchPageSeparation = 0x200;
// VDLX_CAPS_SPECIAL_40000.
inline constexpr int32_t kApiSwitchSpecialCapability = 0x400;
int IsPatternStampEnabled(PrinterContext* ctx);
int IsPixelBlackModeListed(PrinterContext* ctx);
int IsReportedSwitchOn(PrinterContext* ctx);

// ---- status items ------------------------------------------------------------------------
using SetHandler = int (*)(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
using CheckHandler = SetHandler;
using GetHandler = int (*)(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision);

inline constexpr int kWatchedSettings = 8;
struct StatusItemRow {
    uint32_t id;
    uint32_t supported;
    uint32_t revision;
    int16_t mainSetting;
    SetHandler set;
    CheckHandler check;
    GetHandler get;
    int16_t watched[kWatchedSettings];
};

// The row of an id within the current level's limits, or null.
const StatusItemRow* FindStatusItemRow(uint32_t id);
// The row of an id whatever the level (null for ids without a row).
const StatusItemRow* StatusItemRowOf(uint32_t id);

struct ItemEnableRow {
    uint32_t item;
    int16_t setting;
    uint32_t flags;
};
int16_t FindItemEnableSetting(uint32_t item, const ItemEnableRow** row = nullptr);

// One record revision: its size and the lowest level that knows it.
struct RevisionRow {
    uint32_t size;
    int32_t lowestLevel;
};
// The revision table of an item (row 0 {0, 0}), null for single-layout items;
// count receives the number of rows.
const RevisionRow* FindRevisionTable(uint32_t item, int* count);

int CheckAlwaysOk(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);
int CheckEnablingSetting(PrinterContext* ctx, uint32_t item, BYTE* record, uint8_t* mask, int32_t mode);

// Rule-state capture before a set (bounded by the table's allocated size).
void CaptureRuleStates(PrinterContext* ctx, ApiHandleState* state);
struct ChapterListCopy;
// The changed-items mask after the set of row's item with record: every
// other item whose watched settings differ from the settings snapshot, the
// item's own bit where the rules turned its value, and VDLX_ITEM_CHAPTER when the
// chapter list differs from chapters (the list before the rules, or null).
void FillChangedItemsMask(PrinterContext* ctx, const StatusItemRow* row, const BYTE* record, uint8_t* mask,
                          const ChapterListCopy* chapters);

// ---- shared services -------------------------------------------------------------------------
// The control-aware feature node of a setting.
const core::FeatureNode* FindControlFeatureNode(PrinterContext* ctx, int16_t setting);
// Runs the rules (Transact entries) of every feature node of the setting.
void RunSettingRules(PrinterContext* ctx, int16_t setting);
int IsFeatureOnPage(PrinterContext* ctx, int16_t setting);
// The usability tests below ask, by their flags, that the option or control
// exists and is not hidden (kUsableNotHidden), not disabled
// (kUsableNotDisabled) or both (kUsableShownEnabled).
inline constexpr int kUsableNotHidden = 1;
inline constexpr int kUsableNotDisabled = 2;
inline constexpr int kUsableShownEnabled = kUsableNotHidden | kUsableNotDisabled;
int IsOptionUsable(PrinterContext* ctx, int16_t setting, uint16_t option, int flags);
int IsFeatureOnGivenPage(PrinterContext* ctx, int16_t setting, int16_t pageId);
int IsControlUsable(PrinterContext* ctx, int16_t pageId, int16_t controlId, int flags);
// The same for the control of a page that has the given symbol.
int IsSymbolControlUsable(PrinterContext* ctx, int16_t pageId, int16_t symbol, int flags);
// The option of a list setting whose list item is enabled and carries the
// value; 0 when none (0xFFFF0000 for a feature of another kind with bit 0x8000).
uint32_t FindOptionByValue(PrinterContext* ctx, int16_t setting, uint32_t value);
// The 16-bit values of a list setting's options (flag 1: leaving out hidden
// and disabled options) into values (optional); the count, or -1.
int ListOptionValuesFiltered(PrinterContext* ctx, uint32_t* values, int16_t setting, int flags);
int ListOptionValues(PrinterContext* ctx, uint32_t* values, int16_t setting);
// The texts of a list setting's options (the option id is the string id,
// decorated) in the ANSI code page, one per slot of width bytes (cut to the
// slot, zero-terminated; the rest of a slot left alone) when names is given;
// flag 1 leaves out hidden and disabled options. The count, or -1.
int ListOptionNamesFiltered(PrinterContext* ctx, char* names, int width, int16_t setting, int flags);
int ListOptionNames(PrinterContext* ctx, char* names, int width, int16_t setting);
inline constexpr int kNameTextChars = 261;
int IsScratchStampPresent(PrinterContext* ctx);
// The switch of VDLX_CAPS_SPECIAL_40000, from level 17.
int IsSpecialSwitchOn(PrinterContext* ctx);
int IsHeaderFooterLockOn(PrinterContext* ctx);
int IsUserMacroActive(PrinterContext* ctx);
int IsTerminalSession(PrinterContext* ctx);
int IsAlertForValue(PrinterContext* ctx, int16_t setting, uint16_t message, int32_t value, int mode);
void RederivePaperDims(PrinterContext* ctx);
void RecomputePaperOrDispatch(PrinterContext* ctx, int action);
void ResetShiftMarginIfUnsupported(PrinterContext* ctx);
void ResetShiftAndCreep(PrinterContext* ctx);
int HasShiftMarginRange(PrinterContext* ctx);
void MergeKeepingPaperDims(PrinterContext* ctx, const BYTE* devmode);
void ReapplyDevmode(PrinterContext* ctx, const BYTE* devmode);
int GetResolutionItemMode(PrinterContext* ctx);
// Runs the rules of rdmDstResolutionBoth (with the work prompt raised).
void RunResolutionRules(PrinterContext* ctx);
int16_t MapToObjectSetting(int16_t setting, int object);
int16_t ResolveAdjustSetting(PrinterContext* ctx, int16_t setting);

// Checks of 8-bit texts from records.
int IsValidPathChars(const char* text, int allowBackslash);
int IsValidFileName(const char* text);
int IsValidPathAfterDrive(const char* text);
const char* FindFileNamePartA(const char* path);
const char* FindExtensionA(const char* path, int* length);
int IsValidRpoPath(const char* path);
int HasByte(const char* text, char byte);
// 1 when a TrueType family of the screen has exactly this face name (an
// ANSI text of at most 32 characters; vertical '@' families never match).
int IsFontInstalled(PrinterContext* ctx, const char* name);
// kind 2: an absolute path of a bitmap file; kind 3: an absolute path of an
// existing file with the extension rpo. Other kinds 0.
int IsUsableFile(PrinterContext* ctx, int kind, const char* path);
// Writes an action setting to its store as the shared word "rdmAction"
// (unsigned 16-bit); the descriptor keeps its own name and type.
int WriteActionSetting(HANDLE printer, PrinterContext* ctx, core::SettingDescriptor* d, const WCHAR* file);
// 1 when a file can exist at the path; never deletes a file that was there.
// full (optional, 260 bytes) receives the full path in the ANSI code page.
int CheckWritablePath(const char* path, char* full);

// Static value tables.
struct ColourEntry {
    uint8_t number, red, green, blue;
};
const ColourEntry* GetColourTable(int* count);
const ColourEntry* FindColourEntry(uint32_t number);
const uint32_t* GetWatermarkKindTable(int* count);
struct LoadShareRow {
    uint32_t reported;
    uint32_t value;
    uint32_t offered;
};
LoadShareRow* GetLoadShareTable(int* count);
void MarkOfferedLoadShares(PrinterContext* ctx);
const uint32_t* GetTrayIdTable(int* count);

// ---- the chapter list and the list requests ---------------------------------------------
// A copy of the work area's chapter list (the cover and chapter rules' records,
// common/rulemods/chapter_module.h), kept by a status set to roll back to and
// to find out whether the rules changed the list.
struct ChapterListCopy {
    core::ChapterRecord* records;
    int count;  // records copied: the list's capacity then, and its empty terminator
};
// 0 when the list or the copy cannot be allocated.
int CopyChapterList(PrinterContext* ctx, ChapterListCopy* copy);
// The list as copied; records the list has beyond the copy are emptied.
void PutBackChapterList(PrinterContext* ctx, const ChapterListCopy* copy);
void FreeChapterListCopy(ChapterListCopy* copy);

// The requests on the user colour-matching list and the chapter list.
enum ListRequestKind : int {
    kListCmmCount = 0,       // the number of user colour-matching entries
    kListCmmSelect = 1,      // an entry made the current one, its name reported
    kListChapterAdd = 2,     // a chapter checked and added
    kListChapterDelete = 3,  // a chapter deleted by its index
    kListChapterClear = 4,   // every chapter deleted
    kListChapterRead = 5,    // a stored chapter read
    kListChapterCompare = 6, // whether two chapter lists differ
};
// Arguments and results of the list requests (by the request's number).
struct ListRequest {
    int32_t number;    // in: entry (1), first page (2), chapter index (3), chapter (5)
    int32_t lastPage;  // in (2: 0 or the first page for one page); out (5, kind 3)
    char* text;        // out (1): the colour-matching name, 8-bit
    int32_t textSize;  // in (1): bytes of text, with the terminator
    const core::ChapterRecord* listA;  // in (6)
    const core::ChapterRecord* listB;  // in (6)
    int32_t listCount;  // in (6): records each of the two lists holds
    int32_t count;      // out (0)
    int32_t result;     // out (2, 3, 4: 0 done, 1 refused; 6: nonzero when they differ)
    int32_t page, kind, tray, print;  // out (5)
};
// 1 when the request was carried out, 0 otherwise.
int StatusListRequest(PrinterContext* ctx, ListRequestKind request, ListRequest* args);
int GetCmmEntryCount(PrinterContext* ctx);
// The name of user colour-matching entry (made the current one) into text,
// at most textSize bytes with the terminator; 1 when done.
int GetCmmEntryName(PrinterContext* ctx, int32_t entry, char* text, int32_t textSize);

// ---- device mode and quality ---------------------------------------------------------------
void PrepareDevmodeRequest(PrinterContext* ctx, int32_t flags);
// The device-mode request of VDLXDrvGetDevmode on a context (with or without
// an interface handle): 0 copied, -1 failed.
int32_t GetDevmodeOfContext(PrinterContext* ctx, int32_t flags, void* devmode);
// The job-control items of the mask between the job-control plug-in and
// their settings (reads into the settings, writes from them); 0 or the
// plug-in's error. Without a plug-in the settings stay as they are.
uint32_t ReadApiJobControlItems(PrinterContext* ctx, uint32_t mask);
uint32_t WriteApiJobControlItems(PrinterContext* ctx, uint32_t mask);
// The device-mode requests read these items: user code, owner name, JOB
// password, user id, document name, stored-job password and the
// authentication items.
inline constexpr uint32_t kApiJobControlItems = 0x789F;

// Little-endian words of records.
uint32_t RecordWord(const BYTE* record, size_t offset);
void PutRecordWord(BYTE* record, size_t offset, uint32_t value);

}  // namespace vimbar

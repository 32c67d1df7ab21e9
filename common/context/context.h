// The printer context: the state of one printer as one caller sees it, its
// work area, and the process-wide cache of released contexts.
//
// Every operation of the core works on a PrinterContext opened on a printer
// handle with OpenContext/BuildContext and released with CloseContext/
// ReleaseContext. Released contexts are parked for 500 ms so that quick
// open/close sequences on the same printer reuse them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace core {

// Tables owned by the setting store (common/settings).
struct SettingTable;
struct PageTable;
struct SymbolEntry;
struct OptionListItem;
struct MessageEntry;
// Owned by the module hooks (common/context/hooks.h).
struct DriverDefaults;
// Owned by the feature-module framework (common/context/modules.h).
struct FeatureModuleList;
// The compiled model description (loaded by the model loader).
struct ModelDescriptionImage;

// One custom paper size of the work area (twelve slots).
struct FreeSizeSlot {
    char label[64];     // slots 0-9: 8-bit text; slots 10, 11: wide text
    char label2[64];    // slots 0-9: the same 8-bit text as label
    char userName[64];  // 8-bit name the user gave the size
    int32_t width;      // 1200-dpi dots
    int32_t length;     // 1200-dpi dots
    int16_t tray;
    int16_t orientation;
};
static_assert(sizeof(FreeSizeSlot) == 204);

// The job-control plug-in of a context (common/devcomm/job_control.h): all
// zero while it is not loaded.
struct JobControlInterface;
struct JobControlPlugin {
    HMODULE module;
    uint64_t connection;     // open connection, 0 when none
    FARPROC getInterface;    // export "JCGetInterface"
    FARPROC disposeInterface;  // export "JCDisposeInterface"
    JobControlInterface* iface;
    uint16_t version;  // interface version asked for last
};

constexpr int kFreeSizeSlotCount = 12;
constexpr int kHistoryDepth = 3;

// The per-context state block; a new context gets a copy of the module's
// all-zero template, so every field starts at 0. What a module keeps of its
// own per context (the user interface's engine and installation values, the
// rendering module's paper save sets) is in its block behind moduleState.
struct ContextWorkArea {
    WCHAR dataIniPath[260];
    BYTE* historyBuffers[kHistoryDepth];  // saved settings buffers, newest first
    uint32_t sheetModeFlags;              // property-sheet mode word (read by the cache match)
    uint32_t dirty;                       // set by every setting write
    uint16_t openMode;                    // low byte of the creation flags
    WCHAR languageSection[32];
    WCHAR driverName[32];
    WCHAR modelsKey[33];
    WCHAR defaultSectionKey[1025];  // scratch: stored-defaults value, "HelpFileName"
    WCHAR printerName[261];         // also the key of the context cache
    WCHAR savedPrinterName[261];    // the name while a section name stands in its place
    FreeSizeSlot freeSizeSlots[kFreeSizeSlotCount];
    uint32_t historyChangeWords[kHistoryDepth];
    uint32_t changeWord;
    // Reference (block_refs.h) of the font-substitution table that an edit
    // replaced: freed when the edit is kept, kept when the history restores it.
    uint32_t pendingBlock;
    WCHAR driverIniPath[261];
    WCHAR driverDirectory[260];  // with a trailing backslash
    void* optionOverrides;       // never installed in this build
    uint16_t regionalPaper;      // 1 Letter or 9 A4
    uint16_t regionalFlag;       // 1 when the country uses Letter paper
    uint16_t countryGroup;       // 1, 2, 5 or 0
    // Colour-matching selections remembered while a quality sub-dialog is
    // open (rdmColorMatchingMode, wdmColorMatchingText, -Line, -Image) and
    // their validity bits 0-3 in the same order.
    BYTE cmmRemembered[4];
    BYTE cmmRememberedValid;
    // Set by the user interface when a dialog is closed with OK.
    uint32_t dialogAccepted;
    BYTE* snapshotBuffer;        // settings as they were when the context was opened
    void* chapterRecords;   // the chapter list with its capacity (common/rulemods/chapter_module.h)
    uint32_t chapterState;
    uint32_t chapterPreviousNum;  // wdmChapterNum before the list was last emptied or shortened
    uint32_t useMutex;  // 0: the context never takes the settings-file mutex
    uint32_t adminTest;  // 0: administrator tests answer true without checking
    uint32_t owner;
    FeatureModuleList* moduleList;
    BYTE* lockDefaultImage;  // printer defaults and administrator locks
    uint32_t contextFeatures;
    uint32_t remoteState;  // 0 unknown, 1 on a server, 2 local
    uint32_t attributesKnown;
    uint32_t attributes;  // PRINTER_INFO_2 Attributes
    // Units and load status.
    uint32_t loadStatus;       // settings-load status, 0-3
    uint32_t loadSystemError;  // system error of the last failed settings-file rewrite
    uint32_t bidiErrorStatus;  // status of the last failed device-library call (0, 200-202)
    WCHAR textScratch[1025];   // text scratch of the setting readers and writers
    // Device-mode merge.
    uint32_t mergeFlags;
    // Model description: the condition evaluator's stack.
    void* evaluationStack;
    // 1 when the context was built with the printer-level settings (open mode 0
    // or kContextLoadPrinterData): part of the cache key.
    uint32_t printerSettingsRead;
    // Language code of the resource library whose load failed ("" while none
    // failed): each library is tried once per context.
    WCHAR failedResourceLanguage[3];
    // The driver directory as read from the driver record ("" until read):
    // driverDirectory above is also the buffer of file paths built in it.
    WCHAR driverDirectoryRead[260];
    // The data-ini file name dataIniPath was built from (null until built):
    // the path is built once per context (paths.cpp, GetDataIniPath).
    const WCHAR* dataIniPathName;
    // The job-control plug-in while a caller keeps it loaded between requests.
    JobControlPlugin jobControl;
    // Preset value cache: per preset number 0-15 the raw bytes of the preset
    // and stamp groups as last loaded (null: nothing cached).
    BYTE* presetCache[16];
    // The media-type stand-ins of a settings save in progress (null otherwise).
    void* mediaSubstitution;
    // The block the module keeps per context (ContextForms::moduleStateSize
    // bytes, zero-filled when the context is built, freed when it is
    // destroyed, kept while it is parked in the cache); null when the module
    // keeps none (ui64/module_state.h, gr64/render_state.h).
    void* moduleState;
};

// The per-printer context. The field order is fixed: each field is 8 bytes.
struct PrinterContext {
    HANDLE printer;        // handle the context was opened on
    HANDLE secondHandle;   // stored, never used by the core
    uint64_t activeDialogId;
    SettingTable* settingTable;  // the context's own copy
    PageTable* pageTable;        // the context's own copy
    const SymbolEntry* symbolTable;  // shared with the template, never freed
    const OptionListItem* optionListTable1;
    const OptionListItem* optionListTable2;
    const MessageEntry* messageTable;
    DriverDefaults* driverDefaults;  // the context's own copy
    BYTE* devmode;                   // settings buffer; null in open modes 4 and above
    ModelDescriptionImage* modelImage;  // shared, never freed by the context
    ContextWorkArea* workArea;
    HMODULE resourceModule;
    HMODULE secondResourceModule;
};
static_assert(sizeof(PrinterContext) == 15 * 8);
static_assert(offsetof(PrinterContext, workArea) == 12 * 8);

// Creation flags (16-bit word given to BuildContext).
constexpr uint16_t kContextModeMask = 0x00FF;
constexpr uint16_t kContextNoMutex = 0x0100;
constexpr uint16_t kContextNoAdminTest = 0x0200;
constexpr uint16_t kContextLoadPrinterData = 0x0400;
constexpr uint16_t kContextReuseWithFlags = 0x0800;
constexpr uint16_t kContextAnyHandle = 0x1000;

// Owner values: the caller kind, part of the cache key.
constexpr uint32_t kOwnerUserInterface = 0x80000000u;
constexpr uint32_t kOwnerRenderingStored = 0x20000000u;
constexpr uint32_t kOwnerSilentDevmode = 0x2000000u;
constexpr uint32_t kOwnerDeviceCapabilities = 0x1000000u;
constexpr uint32_t kOwnerApplicationInterface = 0x200000u;
constexpr uint32_t kOwnerOptionCommand = 0x100000u;
constexpr uint32_t kOwnerSharedDataPaths = 0x40000u;
constexpr uint32_t kOwnerRendering = 0x10000u;

// Release kinds.
constexpr uint16_t kReleaseParkShared = 0;        // park in table 2
constexpr uint16_t kReleaseDestroyKeepFonts = 1;  // destroy, font lists left alone
constexpr uint16_t kReleaseParkCapabilities = 4;  // park in table 1
constexpr uint16_t kReleaseDestroy = 5;           // destroy at once

constexpr DWORD kContextCacheLifetimeMs = 500;

// ---- memory ------------------------------------------------------------------
// A zero-filled block from the global allocator, or null. Every record of the
// core comes from here and is freed by its owner with FreeMemory.
void* AllocZeroed(size_t bytes);
// A block whose bytes the caller writes in full before anything reads them
// (a file read into it), spared the clearing; counted as AllocZeroed is by
// FailAllocationsAfter.
void* AllocUncleared(size_t bytes);
// Frees a block from AllocZeroed or AllocUncleared; null is accepted.
void FreeMemory(void* block);

// ---- contexts ----------------------------------------------------------------
// BuildContext with creation flags 0, match hint 0 and no printer information.
PrinterContext* OpenContext(HANDLE printer, HANDLE secondHandle, const void* ignored, uint32_t owner);
// Builds a context, or takes a matching one out of the cache. printerInfo is
// the caller's PRINTER_INFO_2 (borrowed) or null. Null when the context
// cannot be built or its model description cannot be loaded.
PrinterContext* BuildContext(HANDLE printer, HANDLE secondHandle, const void* ignored, uint16_t flags, uint32_t owner,
                             int matchHint, const PRINTER_INFO_2W* printerInfo);
// ReleaseContext with kind 0.
void CloseContext(PrinterContext* ctx);
// Parks or destroys the context (see the release kinds).
void ReleaseContext(PrinterContext* ctx, uint16_t kind);

// ---- context cache -----------------------------------------------------------
// Destroys parked contexts (every one with a nonzero all-flag, else those
// older than 500 ms) and returns how many.
int PurgeContextCache(int all);
// Takes a matching parked context out of the cache (after a purge), or null.
PrinterContext* ClaimCachedContext(HANDLE printer, uint16_t flags, uint32_t owner, int matchHint,
                                   const PRINTER_INFO_2W* printerInfo);
// Parks the context; returns the context to destroy (the given one or an
// evicted one), or null when it was parked without eviction.
PrinterContext* ReleaseContextToCache(PrinterContext* ctx, uint16_t kind);
// Empties both cache tables without destroying anything (process attach).
void ClearContextCache();
// Number of contexts parked in table 1 (capabilities) or 2 (everything else).
int CachedContextCount(int table);

// Per-thread switch: while set, new contexts carry owner bit 0x40000 and never
// use the per-user data directory. Another thread never sees it.
void SetForceSharedDataPaths(int on);
int GetForceSharedDataPaths();

// ---- snapshot ----------------------------------------------------------------
int SnapshotSettings(PrinterContext* ctx);
int FreeSnapshotLists(PrinterContext* ctx);

// ---- printer and driver-model lookups -----------------------------------------
// pPrinterName of the printer's PRINTER_INFO_2 in a new block (FreeMemory), or null.
WCHAR* GetPrinterNameOfHandle(HANDLE printer);

struct DriverModelEntry {
    const WCHAR* name;
    uint64_t unread;
    uint32_t features;  // context feature word
};
struct DriverModelTable {
    uint16_t count;
    const DriverModelEntry* entries;
};
// Exact, case-sensitive name compare; null when the name is not listed.
const DriverModelEntry* FindDriverModelEntry(const PrinterContext* ctx, const WCHAR* driverName);
int GetDriverModelCount(const PrinterContext* ctx);
const DriverModelEntry* GetDriverModelEntry(const PrinterContext* ctx, int index);

const WCHAR* GetContextLanguageSection(PrinterContext* ctx);
const WCHAR* GetContextLanguageCode(PrinterContext* ctx);

// ---- test support --------------------------------------------------------------
// Counts every context destroyed in this process (tests observe destructions).
uint64_t DestroyedContextCount();
// On this thread, AllocZeroed and AllocUncleared succeed count more times and then answer null
// until the switch is turned off with -1 (tests of the out-of-memory paths).
void FailAllocationsAfter(int count);

}  // namespace core

// Module hooks and static tables: everything that may differ between the three
// deliverables is reached through these functions. All three modules carry the
// same values in this build; a module (or a test) may replace the context
// template and the feature-module table with SetModuleHooks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"

namespace core {

struct FeatureModuleEntry;
struct SettingDescriptor;
struct FeatureNode;
struct TransactEntry;
struct PaperSize;

// ---- DriverDefaults -------------------------------------------------------------
// 67 eight-byte slots: an integer, a pointer to wide text, the driver-model
// table (slot 64), or two 32-bit values (slots 65 and 66).
union DriverDefaultSlot {
    int64_t number;
    const WCHAR* text;
    const DriverModelTable* models;
    struct {
        uint32_t first;
        uint32_t second;
    } pair;
};
static_assert(sizeof(DriverDefaultSlot) == 8);

constexpr int kDriverDefaultSlotCount = 67;
struct DriverDefaults {
    DriverDefaultSlot slots[kDriverDefaultSlotCount];
};
static_assert(sizeof(DriverDefaults) == 536);

// Slot numbers the core reads.
enum DriverDefaultSlotId : int {
    kDefSpecVersion = 0,
    kDefDriverVersion = 1,
    kDefDataIniName = 2,
    kDefUserModeDriverName = 3,
    kDefFields = 4,
    kDefMaxCopies = 5,
    kDefLandscapeRotation = 8,
    kDefResolution = 9,
    kDefOrientation = 11,  // public defaults 11-23, 25-28
    kDefPrivateTag = 33,
    kDefPrivateVersion = 35,
    kDefModelClass = 36,
    kDefModelKind = 37,
    kDefDstResolutionW = 38,
    kDefDstResolutionH = 39,
    kDefLanguageId = 40,
    kDefDspLanguageId = 41,
    kDefDspUnit = 42,
    kDefExtPrintArea = 44,
    kDefControlValue = 45,
    kDefVersionText1 = 47,
    kDefVersionText2 = 48,
    kDefFallbackDriverName = 49,
    kDefDriverIniName = 51,
    kDefRulesModuleName = 53,
    kDefResourceLibraryName = 55,
    kDefDriverVersionText = 57,
    kDefSettingsFileVersion = 58,
    kDefMinCustomWidth = 59,
    kDefMaxCustomWidth = 60,
    kDefMinCustomLength = 61,
    kDefMaxCustomLength = 62,
    kDefInstallerIniName = 63,
    kDefDriverModels = 64,
    kDefPairA = 65,
    kDefHelpKind = 66,
};

// The module's block (never null).
const DriverDefaults* GetDriverDefaults();
// Slot readers on the context's copy (the module's block when ctx is null).
int64_t DefaultNumber(const PrinterContext* ctx, int slot);
const WCHAR* DefaultText(const PrinterContext* ctx, int slot);

// ---- module hooks ------------------------------------------------------------------
struct ModuleHooks {
    // The template every context is cloned from; null: the core's own.
    const PrinterContext* (*contextTemplate)();
    // The feature-module rows and their count; null: the core's own table.
    const FeatureModuleEntry* (*featureModuleTable)(int32_t* count);
};
// Installs a module's hooks (null restores the core's). Not thread-safe: set
// at process attach or in a test before contexts are opened.
void SetModuleHooks(const ModuleHooks* hooks);
const PrinterContext* GetContextTemplate();
const FeatureModuleEntry* GetFeatureModuleTable(int32_t* count);
// The module's user-code switch: whether the device-mode merge loads the
// user code itself. Unset (null) it answers no, as in every module (their
// user interfaces load it). Set at process attach or in a test.
void SetUserCodeSwitch(int (*userCodeSwitch)());
int IsUserCodeSwitchOn();

// ---- context forms ---------------------------------------------------------------
// Where a module's contexts are built, loaded and merged differently from the
// core's own. The rendering module sets them all: its contexts refer to the
// template's page table (which nothing in that module changes) instead of a
// copy; a stored device mode is taken with its work values as stored; loading
// the printer's settings never writes printer data; a merged paper size
// follows the user-size and landscape rules of the job's device mode; the
// model defaults replace administrator-locked settings too; and a merge keeps
// the companion-application bytes the device mode carried instead of asking
// the registry.
struct ContextForms {
    bool sharedPageTable;
    bool keepStoredWorkValues;
    bool readOnlyPrinterData;
    bool jobPaperRules;
    bool resetLockedSettings;
    bool keepCompanionBytes;
    // The module's language step of the context builder (null: the language
    // of the printer's help file, SetLanguageSectionFromHelpFile).
    void (*languageSection)(PrinterContext* ctx);
    // The module's environment bytes of the default settings (null:
    // InitDevmodeEnvironment).
    void (*initEnvironment)(PrinterContext* ctx);
    // The module's static page table (null: the module has none); each new
    // context gets its own copy of it unless sharedPageTable is set.
    const PageTable* pageTable = nullptr;
    // The module's forms of library setting handlers (null: the library's
    // own), reached by every caller of the library operation: the value
    // check of a setting against its feature (EvaluateSettingValue), the
    // restore of the chosen user quality set (RestoreUserQualityFile), the
    // size of a custom paper (GetUserPaperSize) and the run of a Transact
    // list (RunTransacts).
    int (*checkSettingValue)(SettingDescriptor* d, uint16_t id, int32_t value, PrinterContext* ctx,
                             const FeatureNode* feature) = nullptr;
    int (*applyUserQuality)(PrinterContext* ctx) = nullptr;
    int (*userPaperSize)(PrinterContext* ctx, PaperSize* size, uint32_t paperId, int current) = nullptr;
    uint16_t (*runTransacts)(const TransactEntry* first, PrinterContext* ctx) = nullptr;
    // Further forms, each reached by every caller of the library operation
    // named beside it: the restore of a settings file (RestoreSettingsFile);
    // the working custom size, or the source one, into a free-size slot
    // (StoreFreeSizeSlot, StoreSrcFreeSizeSlot); the restore of a quality
    // entry by its key (LoadQualityByKey); the default trays of the chapters
    // after a tray read (ResetChapterDefTrays); the job's paper settings 40-45
    // and the output paper settings 47-52 from a paper id (ApplyPaperSize and
    // ApplyOutputPaperSize with their by-orientation companions, kind 1 for
    // those); the size of a custom paper taken from its slot alone
    // (GetCustomPaperSize).
    int (*restoreSettingsFile)(HANDLE printer, const WCHAR* path, uint32_t flags, PrinterContext* ctx) = nullptr;
    void (*storeFreeSizeSlot)(PrinterContext* ctx, int slot) = nullptr;
    void (*storeSrcFreeSizeSlot)(PrinterContext* ctx, int slot) = nullptr;
    int (*loadQualityByKey)(PrinterContext* ctx, const WCHAR* key) = nullptr;
    void (*resetChapterDefTrays)(PrinterContext* ctx) = nullptr;
    void (*applyPaperSelection)(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode,
                                int kind) = nullptr;
    void (*applyOutputPaper)(uint32_t paperId, uint16_t settingId, PrinterContext* ctx, BYTE* devmode,
                             int kind) = nullptr;
    int (*customPaperSize)(PrinterContext* ctx, PaperSize* size, uint32_t paperId) = nullptr;
    // Runs when a context is really destroyed (never when it is parked in the
    // cache), after its feature-module list is freed and before its work area
    // and module state are: the module releases what it keeps there.
    void (*destroyContext)(PrinterContext* ctx) = nullptr;
    // Bytes of the module's own block of each context (0: none), reached
    // through the work area's moduleState. The core allocates it zero-filled
    // with the work area (a context whose block cannot be allocated is not
    // built) and frees it after the destroy step above, whatever forms are
    // installed by then.
    size_t moduleStateSize = 0;
    // The module's steps of the device-mode merge (null: none). The first
    // runs on the merge's working copy once the incoming device mode is this
    // driver's version, before its private part is taken: 1 when the copy
    // carried a request the module acted on, which sets kMergeClampScale
    // (0x40000000) in the merge's flags and in the work area's mergeFlags.
    // The second runs with the merge's flags after the companion bytes are
    // refreshed.
    int (*mergeWorkingCopy)(PrinterContext* ctx, BYTE* copy) = nullptr;
    void (*mergeAfterCompanionBytes)(PrinterContext* ctx, uint32_t flags) = nullptr;
    // The module's identification of a private device mode, run after the
    // core's header texts (null: the core's empty mark and version 0).
    void (*initPrivateHeader)(BYTE* devmode, PrinterContext* ctx) = nullptr;
    // The module's form of the device query that QueryDeviceConfigEx runs
    // (null: RunDeviceQuery with the core's model-list rule).
    int (*runDeviceQuery)(uint16_t flags, PrinterContext* ctx) = nullptr;
    // The module's step of a context built in open mode 0, after the
    // printer-level settings are read and before the settings' snapshot
    // (null: none).
    void (*afterPrinterSettings)(PrinterContext* ctx) = nullptr;
};
// Installs a module's forms (null restores the core's). Set at process attach
// or in a test before contexts are opened.
void SetContextForms(const ContextForms* forms);
const ContextForms& GetContextForms();

// ---- static tables -------------------------------------------------------------------
struct LanguageEntry {
    uint16_t id;  // value of rdmLanguageID; 0xFFFF ends the table
    uint16_t primary;
    uint16_t sublanguage;  // 0 = any
    uint16_t column;       // not read
    const WCHAR* code;     // two letters
};
const LanguageEntry* GetLanguageTable();

struct ResolutionEntry {
    int16_t code;  // 0 ends the table
    uint16_t xDpi;
    uint16_t yDpi;
};
const ResolutionEntry* GetResolutionTable();

struct CustomMediaEntry {
    uint16_t slot;  // 1-16; 0 ends the table
    uint16_t stringId;
    int16_t quotaSetting;
    int16_t nameSetting;
    int16_t charsetSetting;
};
const CustomMediaEntry* GetCustomMediaTable();

struct ReapplyAction {
    int16_t action;  // 0 ends the map
    int16_t setting;
};
int GetReapplyActionCount();
// Setting re-applied for an action code, 0 when the code is not in the map.
int16_t FindReapplySetting(int16_t action);

struct BaseCommandList {
    int32_t count;
    const int32_t* indices;
};
const BaseCommandList* GetRequiredBaseCommands();

struct AdjustRangeEntry {
    uint16_t setting;  // 0 ends the table
    int16_t metricMin, metricMax, inchMin, inchMax;
};
const AdjustRangeEntry* GetAdjustRangeTable();

struct OptionCodeEntry {
    int16_t setting;  // 0 ends the map
    uint32_t code;
};
const OptionCodeEntry* GetOptionCodeMap(int modelClass);

// One custom paper range row; values in 1200-dpi dots, length before width.
struct FreeSizeRangeEntry {
    int16_t platform;  // 1 Windows 9x, 2 NT, 3 both
    int16_t tray;      // 0 ends the table
    int16_t orientation;
    int32_t metricLengthMax, metricLengthMin, metricWidthMax, metricWidthMin;
    int32_t inchLengthMax, inchLengthMin, inchWidthMax, inchWidthMin;
};
static_assert(sizeof(FreeSizeRangeEntry) == 40);
const FreeSizeRangeEntry* GetFreeSizeRangeTable();
struct ModelFreeSizeRanges {
    uint32_t modelMask;  // 0 ends the table
    const FreeSizeRangeEntry* ranges;
};
const ModelFreeSizeRanges* GetModelFreeSizeRangeTables();

struct TraySubstitute {
    uint16_t tray;  // 0 ends the map
    uint16_t substitute;
    uint16_t lockSetting;
};
const TraySubstitute* GetTraySubstituteMap();

// The default text of rdmOther for a driver type (rdmDriverType): a low byte
// of 0 gives "e7038d0007d02560", any other "e702890007d01360".
const char* GetOtherParameterString(uint32_t driverType);

// ---- device-mode sizes (64-bit Windows) ---------------------------------------------
constexpr int kDevmodePublicSize = 220;
constexpr int kDevmodePrivateSize = 1016;
constexpr int kDevmodeTotalSize = 1236;
constexpr int kDevmodeExtraSize = 5264;
constexpr int kDevmodeExtra2Size = 4676;
constexpr int kDevmodeWorkSize = 11176;
static_assert(kDevmodeWorkSize == kDevmodeTotalSize + kDevmodeExtraSize + kDevmodeExtra2Size);
int DevmodePublicSize();
int DevmodePrivateSize();
int DevmodeTotalSize();
int DevmodeExtraSize();
int DevmodeExtra2Size();
int DevmodeWorkSize();

// ---- settings-buffer accessors ----------------------------------------------------------
BYTE* GetContextDevmode(const PrinterContext* ctx);
// The work block (area 3 of the settings buffer, kDevmodeExtra2Size bytes),
// where the private header's area-3 offset word points; null without a
// buffer or for an offset outside it.
BYTE* GetContextWorkBlock(const PrinterContext* ctx);

// ---- behaviour hooks -----------------------------------------------------------------
uint16_t GetForcedPrintQuality(const PrinterContext* ctx);
int ReturnFalse();
int ReturnTrue();

}  // namespace core

// Module hooks and the static tables of this build.
#include "common/context/hooks.h"

#include <array>
#include <cstring>

#include "common/context/modules.h"
#include "common/devmode/devmode_buffer.h"
#include "common/context/template.h"

namespace core {

namespace {

// Two model rows, matching the count 2 in kDriverModelTable below.
constexpr DriverModelEntry kDriverModels[] = {
    {TEXT("VDLX Office Printer"), 0, 0},
    {TEXT("VDLX Office Printer Color"), 0, 0},
};
constexpr DriverModelTable kDriverModelTable = {2, kDriverModels};

// Each helper sets one member of a slot through designated initializers, so the table below reads
// as one call per slot.
constexpr DriverDefaultSlot N(int64_t v) { return DriverDefaultSlot{.number = v}; }
constexpr DriverDefaultSlot T(const WCHAR* s) { return DriverDefaultSlot{.text = s}; }
constexpr DriverDefaultSlot P(uint32_t a, uint32_t b) {
    DriverDefaultSlot s{};
    s.pair.first = a;
    s.pair.second = b;
    return s;
}

// The slots are in index order, as the row comments show, and DefaultNumber and DefaultText read
// them by index. Slot 64 holds a pointer to the model table, not a number or text.
const DriverDefaults kDriverDefaults = {{
    N(0x401), N(0x400), T(TEXT("Marlit.ini")), T(TEXT("Kelvast.DLL")), N(0x7F03),  // 0-4
    N(999), N(1), N(4), N(90), N(600),                                     // 5-9
    N(0), N(1), N(9), N(0), N(0),                                          // 10-14
    N(100), N(1), N(7), N(600), N(2),                                      // 15-19
    N(1), N(600), N(3), N(0), T(TEXT("A4")),                                    // 20-24
    N(1), N(1), N(1), N(1), N(1),                                          // 25-29
    N(1000), N(1), N(999), N(0x76697270), N(0),                            // 30-34
    N(332), N(117), N(1), N(600), N(600),                                  // 35-39
    N(1), N(1), N(1), N(1), N(0),                                          // 40-44
    N(16), N(32), T(TEXT("01.00")), T(TEXT("01.00")), T(TEXT("US")),                      // 45-49
    T(TEXT("")), T(TEXT("Drovet.ini")), T(TEXT("Quenby64.dll")), T(TEXT("Vimbar.DLL")), N(0),  // 50-54
    T(TEXT("Dalvex64.dll")), T(TEXT("")), T(TEXT("7.94")), N(332), N(4250),               // 55-59
    N(14408), N(6992), N(28346), T(TEXT("Tamrik.INI")),                         // 60-63
    DriverDefaultSlot{.models = &kDriverModelTable},                       // 64
    P(1, 1), P(1, 1),                                                      // 65, 66
}};

// While null, the core's own template and feature table are used.
const ModuleHooks* g_hooks = nullptr;

// Ends at the row with first field 0xFFFF and null text. The first fields are not in order (15
// follows 18), so a lookup must scan rather than index.
constexpr LanguageEntry kLanguages[] = {
    {0, 0x11, 0, 9, TEXT("jp")},  {1, 0x09, 0, 1, TEXT("us")},  {2, 0x05, 0, 1, TEXT("cz")},  {3, 0x06, 0, 1, TEXT("dn")},
    {4, 0x07, 0, 1, TEXT("gm")},  {5, 0x0A, 0, 1, TEXT("sp")},  {6, 0x0C, 0, 1, TEXT("fr")},  {7, 0x10, 0, 1, TEXT("it")},
    {8, 0x0E, 0, 1, TEXT("hn")},  {9, 0x13, 0, 1, TEXT("dt")},  {10, 0x14, 0, 1, TEXT("nw")}, {11, 0x15, 0, 1, TEXT("pl")},
    {12, 0x16, 0, 1, TEXT("pr")}, {13, 0x0B, 0, 1, TEXT("fn")}, {14, 0x1D, 0, 1, TEXT("sw")}, {16, 0x04, 2, 9, TEXT("cs")},
    {17, 0x04, 1, 9, TEXT("ct")}, {18, 0x12, 0, 9, TEXT("kr")}, {15, 0x19, 0, 9, TEXT("ru")}, {20, 0x1F, 0, 1, TEXT("tr")},
    {21, 0x03, 0, 1, TEXT("ca")}, {0xFFFF, 0, 0, 0, nullptr},
};

// Ends at the all-zero row.
constexpr ResolutionEntry kResolutions[] = {
    {6, 200, 200},   {1, 300, 300},   {2, 400, 400},   {3, 600, 600},   {4, 1200, 1200}, {5, 2400, 2400},
    {17, 600, 600},  {18, 600, 600},  {19, 600, 600},  {33, 150, 150},  {34, 300, 300},  {35, 300, 300},
    {36, 600, 600},  {37, 1200, 1200}, {20, 600, 600}, {21, 600, 600},  {22, 600, 600},  {23, 600, 600},
    {0, 0, 0},
};

// Fills 16 rows for n from 1 to 16, each field offset by n. An example: n 1 gives {1, 13708, 1539,
// 1555, 1571}. The 17th row stays zero as a terminator.
constexpr std::array<CustomMediaEntry, 17> MakeCustomMedia() {
    std::array<CustomMediaEntry, 17> t{};
    for (int n = 1; n <= 16; ++n)
        t[n - 1] = {static_cast<uint16_t>(n), static_cast<uint16_t>(13707 + n), static_cast<int16_t>(1538 + n),
                    static_cast<int16_t>(1554 + n), static_cast<int16_t>(1570 + n)};
    return t;
}
constexpr auto kCustomMedia = MakeCustomMedia();

// The re-apply map as runs: action codes and setting ids both count up by one.
struct ReapplyRun {
    // Action codes first to last map to setting, setting+1 and so on.
    int first, last, setting;
};
constexpr ReapplyRun kReapplyRuns[] = {
    {10000, 10651, 35},   {10652, 10894, 718},  {10895, 10962, 962},  {10963, 11068, 1040},
    {11069, 11169, 1148}, {11170, 11413, 1293}, {11414, 11846, 10001}, {11847, 11847, 10442},
    {11848, 11879, 1261}, {11880, 11911, 1},    {11912, 11915, 31},   {11916, 11921, 687},
    {11923, 11926, 693},  {11927, 11976, 1537}, {11977, 11977, 1249}, {11978, 11993, 697},
};
constexpr int ReapplyCount() {
    int n = 0;
    for (const auto& r : kReapplyRuns) n += r.last - r.first + 1;
    return n;
}
constexpr int kReapplyCount = ReapplyCount();
// Keeps the run table and the stated count in step; editing a run without updating the count
// breaks the build.
static_assert(kReapplyCount == 1993);
// Expands the runs into pairs. An example: action 10652 maps to 718 and 10653 to 719. 11922 lies
// in no run, and the extra zero row ends the map.
constexpr std::array<ReapplyAction, kReapplyCount + 1> MakeReapplyMap() {
    std::array<ReapplyAction, kReapplyCount + 1> t{};
    int i = 0;
    for (const auto& r : kReapplyRuns)
        for (int a = r.first; a <= r.last; ++a)
            t[i++] = {static_cast<int16_t>(a), static_cast<int16_t>(r.setting + (a - r.first))};
    return t;
}
constexpr auto kReapplyMap = MakeReapplyMap();

constexpr int32_t kBaseCommandIndices[] = {8, 7, 46, 13};
constexpr BaseCommandList kBaseCommands = {4, kBaseCommandIndices};

// Holds only a zero row, so a scan finds no entries.
constexpr AdjustRangeEntry kAdjustRanges[] = {{0, 0, 0, 0, 0}};
constexpr OptionCodeEntry kOptionCodes[] = {{10021, 16}, {10020, 102}, {0, 0}};

// Ends at the all-zero row.
constexpr FreeSizeRangeEntry kFreeSizeRanges[] = {
    {3, 4, 1, 28346, 6992, 14408, 4250, 28346, 6992, 14400, 4258},
    {3, 4, 2, 14408, 6992, 14408, 6992, 14400, 6992, 14400, 6992},
    {3, 1, 1, 20408, 8598, 14030, 8598, 20408, 8598, 14028, 8598},
    {3, 1, 2, 14030, 8598, 14030, 6992, 14028, 8598, 14028, 6992},
    {3, 3, 1, 20408, 6992, 14030, 6614, 20408, 6992, 14028, 6624},
    {3, 3, 2, 14030, 6992, 14030, 6992, 14028, 6992, 14028, 6992},
    {3, 2, 1, 20408, 6992, 14030, 6614, 20408, 6992, 14028, 6624},
    {3, 2, 2, 14030, 6992, 14030, 6992, 14028, 6992, 14028, 6992},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
constexpr ModelFreeSizeRanges kModelRanges[] = {{0, nullptr}};
constexpr TraySubstitute kTraySubstitutes[] = {{0, 0, 0}};

}  // namespace

const DriverDefaults* GetDriverDefaults() { return &kDriverDefaults; }

int64_t DefaultNumber(const PrinterContext* ctx, int slot) {
    // A slot outside the table answers 0. A context's own defaults take the place of the built-in
    // table.
    if (slot < 0 || slot >= kDriverDefaultSlotCount) return 0;
    const DriverDefaults* d = (ctx && ctx->driverDefaults) ? ctx->driverDefaults : &kDriverDefaults;
    return d->slots[slot].number;
}

const WCHAR* DefaultText(const PrinterContext* ctx, int slot) {
    if (slot < 0 || slot >= kDriverDefaultSlotCount) return nullptr;
    const DriverDefaults* d = (ctx && ctx->driverDefaults) ? ctx->driverDefaults : &kDriverDefaults;
    return d->slots[slot].text;
}

// Only the pointer is stored, so the hooks must stay alive while used.
void SetModuleHooks(const ModuleHooks* hooks) { g_hooks = hooks; }

namespace {
constexpr ContextForms kCoreForms{false, false, false, false, false, false, nullptr, nullptr};
const ContextForms* g_forms = nullptr;
}  // namespace

void SetContextForms(const ContextForms* forms) { g_forms = forms; }
// Without installed forms, the core forms apply, with every flag false and both pointers null.
const ContextForms& GetContextForms() { return g_forms ? *g_forms : kCoreForms; }

const PrinterContext* GetContextTemplate() {
    // A hook replaces the core answer only when both the hooks and that member are set.
    if (g_hooks && g_hooks->contextTemplate) return g_hooks->contextTemplate();
    return CoreContextTemplate();
}

const FeatureModuleEntry* GetFeatureModuleTable(int32_t* count) {
    if (g_hooks && g_hooks->featureModuleTable) return g_hooks->featureModuleTable(count);
    return CoreFeatureModuleTable(count);
}

int (*g_userCodeSwitch)() = nullptr;

void SetUserCodeSwitch(int (*userCodeSwitch)()) { g_userCodeSwitch = userCodeSwitch; }

// Without a switch the answer is 0.
int IsUserCodeSwitchOn() { return g_userCodeSwitch ? g_userCodeSwitch() : ReturnFalse(); }

const LanguageEntry* GetLanguageTable() { return kLanguages; }
const ResolutionEntry* GetResolutionTable() { return kResolutions; }
const CustomMediaEntry* GetCustomMediaTable() { return kCustomMedia.data(); }
int GetReapplyActionCount() { return kReapplyCount; }

// Scans linearly to the zero row and returns 0 for an action not in the map. At most 1993 rows are
// compared.
int16_t FindReapplySetting(int16_t action) {
    for (const ReapplyAction* p = kReapplyMap.data(); p->action != 0; ++p)
        if (p->action == action) return p->setting;
    return 0;
}

const BaseCommandList* GetRequiredBaseCommands() { return &kBaseCommands; }

const AdjustRangeEntry* GetAdjustRangeTable() { return kAdjustRanges; }
const OptionCodeEntry* GetOptionCodeMap(int /*modelClass*/) { return kOptionCodes; }
const FreeSizeRangeEntry* GetFreeSizeRangeTable() { return kFreeSizeRanges; }
const ModelFreeSizeRanges* GetModelFreeSizeRangeTables() { return kModelRanges; }
const TraySubstitute* GetTraySubstituteMap() { return kTraySubstitutes; }

const char* GetOtherParameterString(uint32_t driverType) {
    // Only the low byte of the driver type chooses between the two strings.
    return (driverType & 0xFF) == 0 ? "e7038d0007d02560" : "e702890007d01360";
}

int DevmodePublicSize() { return kDevmodePublicSize; }
int DevmodePrivateSize() { return kDevmodePrivateSize; }
int DevmodeTotalSize() { return kDevmodeTotalSize; }
int DevmodeExtraSize() { return kDevmodeExtraSize; }
int DevmodeExtra2Size() { return kDevmodeExtra2Size; }
int DevmodeWorkSize() { return kDevmodeWorkSize; }

BYTE* GetContextDevmode(const PrinterContext* ctx) { return ctx ? ctx->devmode : nullptr; }
BYTE* GetContextWorkBlock(const PrinterContext* ctx) {
    BYTE* buffer = GetContextDevmode(ctx);
    if (!buffer) return nullptr;
    // The work block's offset is read little-endian from the devmode buffer. An offset not below
    // kDevmodeWorkSize gives null.
    const uint16_t offset = ReadLe16(buffer + pho::Area3Offset);
    return offset < kDevmodeWorkSize ? buffer + offset : nullptr;
}

uint16_t GetForcedPrintQuality(const PrinterContext*) { return 0; }
int ReturnFalse() { return 0; }
int ReturnTrue() { return 1; }

}  // namespace core

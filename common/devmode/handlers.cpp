// The per-setting handler table and its pass (see handlers.h).
#include "common/devmode/handlers.h"

#include <array>

#include "common/context/hooks.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/validation.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"

namespace core {
namespace {

// Handler results: kKeep means the value was left as it was, and kWrote means the handler's turn
// wrote, or in NoOp's case skipped writing.
constexpr int kKeep = 1;
constexpr int kWrote = 0;

int Write(PrinterContext* ctx, SettingDescriptor* d, uint32_t value) {
    WriteSettingValue(ctx, d, SettingWord(value));
    return kWrote;
}

int KeepOr(bool acceptable, int mode, PrinterContext* ctx, SettingDescriptor* d, uint32_t value) {
    // A value is kept only in kHandlerKeepAcceptable mode; every other mode writes the replacement
    // even over an acceptable value.
    if (mode == kHandlerKeepAcceptable && acceptable) return kKeep;
    return Write(ctx, d, value);
}

// The DriverDefaults number is cut to 32 bits.
uint32_t Slot(PrinterContext* ctx, int slot) { return uint32_t(DefaultNumber(ctx, slot)); }

// ---- families ---------------------------------------------------------------------------
int WriteParameter(uint16_t, uint32_t, SettingDescriptor* d, uint32_t p, int, PrinterContext* ctx) {
    return Write(ctx, d, p);
}

int WriteDefault(uint16_t id, uint32_t, SettingDescriptor* d, uint32_t p, int, PrinterContext* ctx) {
    // rdmVDLXVer takes the kDefControlValue slot; every other id takes the row's parameter.
    return Write(ctx, d, id == sid::rdmVDLXVer ? Slot(ctx, kDefControlValue) : p);
}

int ListKeep(uint16_t id, uint32_t v, SettingDescriptor* d, uint32_t p, int mode, PrinterContext* ctx) {
    // A setting with no row in the allowed-value table is never acceptable, so it is always
    // replaced.
    return KeepOr(IsValueAllowed(int16_t(id), int32_t(v)) != 0, mode, ctx, d, p);
}

int RangeKeep(uint16_t id, uint32_t v, SettingDescriptor* d, uint32_t p, int mode, PrinterContext* ctx) {
    // Ids matched by no case keep lo = hi = 0, so only 0 counts as acceptable for them.
    int32_t lo = 0, hi = 0;
    switch (id) {
        case sid::rdmScaleH:
        case sid::rdmScaleV: lo = 20, hi = 400; break;
        case sid::rdmHFFontPoint: lo = 6, hi = 100; break;
        case sid::rdmSeparationSheetCycle: lo = 1, hi = 99; break;
        default:
            if (id >= 138 && id <= 143) lo = -50, hi = 50;
            else if (id >= 399 && id <= 402) lo = 1, hi = 9;
            break;
    }
    // The value is compared as signed. Example: for id 140, 0xFFFFFFCE is -50 and is kept, while
    // -60 falls outside -50..50 and the parameter 0 is written.
    const int32_t s = int32_t(v);
    return KeepOr(s >= lo && s <= hi, mode, ctx, d, p);
}

int SourceKeep(uint16_t, uint32_t v, SettingDescriptor* d, uint32_t p, int mode, PrinterContext* ctx) {
    return KeepOr(IsValidSourceValue(int32_t(v)) != 0, mode, ctx, d, p);
}

int NoOpKeep(uint16_t, uint32_t, SettingDescriptor*, uint32_t, int, PrinterContext*) { return kKeep; }
// NoOp reports kWrote without writing, and ApplyHandlerDefaults counts it like any other handler
// call.
int NoOp(uint16_t, uint32_t, SettingDescriptor*, uint32_t, int, PrinterContext*) { return kWrote; }

// ---- special handlers -------------------------------------------------------------------------
int MachineId(uint16_t, uint32_t v, SettingDescriptor* d, uint32_t, int mode, PrinterContext* ctx) {
    const PrinterContext* tmpl = GetContextTemplate();
    // Acceptability is judged against the template's model class, but the replacement comes from
    // this context's own slot, so the two can differ.
    const uint32_t templateClass = uint32_t(DefaultNumber(tmpl, kDefModelClass));
    return KeepOr(v == templateClass, mode, ctx, d, Slot(ctx, kDefModelClass));
}

int PresetNo(uint16_t, uint32_t v, SettingDescriptor* d, uint32_t p, int mode, PrinterContext* ctx) {
    // Values 0-127 are acceptable, as is any value whose low byte is 255, such as 0x1FF.
    return KeepOr(v <= 127 || (v & 0xFF) == 255, mode, ctx, d, p);
}

int DstResolution(uint16_t id, uint32_t v, SettingDescriptor* d, uint32_t, int mode, PrinterContext* ctx) {
    if (mode == kHandlerKeepAcceptable && IsValueAllowed(int16_t(id), int32_t(v))) return kKeep;
    // dmPrintQuality is read as a signed 16-bit word, so 0xFFFD becomes -3. If it is valid, it is
    // written back sign-extended as 0xFFFFFFFD.
    const int32_t quality = int16_t(uint16_t(GetSettingValue(ctx, sid::dmPrintQuality)));
    if (IsValidPrintQuality(quality, ctx)) return Write(ctx, d, uint32_t(quality));
    return Write(ctx, d, Slot(ctx, id == sid::rdmDstResolutionW ? kDefDstResolutionW : kDefDstResolutionH));
}

int OutPaperSize(uint16_t, uint32_t v, SettingDescriptor* d, uint32_t p, int mode, PrinterContext* ctx) {
    return KeepOr(IsPaperIdInStaticRange(v) || v == 1024, mode, ctx, d, p);
}

int Margin(uint16_t, uint32_t v, SettingDescriptor* d, uint32_t p, int mode, PrinterContext* ctx) {
    // 50.0 mm in dots of the output resolution.
    const uint32_t limit = LengthToDots(1, 500, uint32_t(GetSettingValue(ctx, sid::rdmDstResolutionW)));
    return KeepOr(v <= limit, mode, ctx, d, p);
}

int LanguageId(uint16_t id, uint32_t v, SettingDescriptor* d, uint32_t, int mode, PrinterContext* ctx) {
    // The replacement slot is chosen by id; the row's parameter is not used.
    return KeepOr(IsKnownLanguageId(int(v)) != 0, mode, ctx, d,
                  Slot(ctx, id == sid::rdmLanguageID ? kDefLanguageId : kDefDspLanguageId));
}

int ListKeepSlot(uint16_t id, uint32_t v, SettingDescriptor* d, uint32_t, int mode, PrinterContext* ctx) {
    // The replacement is the rdmDspUnit slot for that id and the kDefExtPrintArea slot otherwise;
    // the row's parameter is not used.
    return KeepOr(IsValueAllowed(int16_t(id), int32_t(v)) != 0, mode, ctx, d,
                  Slot(ctx, id == sid::rdmDspUnit ? kDefDspUnit : kDefExtPrintArea));
}

// One entry covers ids first through last inclusive, all with the same handler and parameter.
struct Entry {
    uint16_t first, last;
    SettingHandler handler;
    uint32_t parameter;
};

// The rows with a handler; every other row of the table has none.
constexpr Entry kEntries[] = {
    // special
    {35, 35, MachineId, 0},
    {36, 36, ListKeep, 1},
    {37, 37, PresetNo, 0},
    {38, 39, DstResolution, 0},
    {46, 46, OutPaperSize, 1024},
    {53, 53, ListKeep, 0},
    {98, 99, Margin, 0},
    {169, 170, LanguageId, 0},
    {171, 171, ListKeepSlot, 0},
    {173, 173, ListKeepSlot, 0},
    // range-keep
    {89, 90, RangeKeep, 100},
    {116, 116, RangeKeep, 10},
    {138, 143, RangeKeep, 0},
    {399, 402, RangeKeep, 5},
    {411, 411, RangeKeep, 1},
    // write-default
    {55, 60, WriteDefault, 0},
    {61, 61, WriteDefault, 1},
    {62, 69, WriteDefault, 0},
    {100, 107, WriteDefault, 0},
    {144, 144, WriteDefault, 1},
    {145, 145, WriteDefault, 2},
    {146, 146, WriteDefault, 4},
    {147, 147, WriteDefault, 8},
    {183, 184, WriteDefault, 0},
    {211, 211, WriteDefault, 1},
    {212, 212, WriteDefault, 2},
    {213, 213, WriteDefault, 4},
    {214, 214, WriteDefault, 8},
    {215, 215, WriteDefault, 16},
    {216, 216, WriteDefault, 32},
    {217, 217, WriteDefault, 64},
    {233, 233, WriteDefault, 16},
    // list-keep
    {54, 54, ListKeep, 1},
    {87, 87, ListKeep, 2},
    {88, 88, ListKeep, 0},
    {91, 91, ListKeep, 1},
    {92, 92, ListKeep, 1},
    {93, 93, ListKeep, 1},
    {94, 94, ListKeep, 3},
    {95, 95, ListKeep, 1},
    {108, 108, ListKeep, 2},
    {109, 109, ListKeep, 4},
    {110, 110, ListKeep, 6},
    {111, 111, ListKeep, 0},
    {112, 112, ListKeep, 5},
    {113, 113, ListKeep, 0},
    {117, 117, ListKeep, 1},
    {119, 119, ListKeep, 2},
    {120, 122, ListKeep, 0},
    {124, 124, ListKeep, 0},
    {126, 126, ListKeep, 0},
    {128, 131, ListKeep, 0},
    {132, 133, ListKeep, 1},
    {134, 136, ListKeep, 0},
    {137, 137, ListKeep, 257},
    {174, 177, ListKeep, 0},
    {178, 178, ListKeep, 18},
    {179, 179, ListKeep, 32},
    {180, 180, ListKeep, 1},
    {181, 181, ListKeep, 0},
    {182, 182, ListKeep, 1},
    {199, 200, ListKeep, 0},
    {201, 201, ListKeep, 255},
    {209, 209, ListKeep, 0},
    {227, 229, ListKeep, 0},
    {232, 232, ListKeep, 1},
    {242, 243, ListKeep, 0},
    {398, 398, ListKeep, 0},
    {404, 407, ListKeep, 1},
    // source-keep
    {123, 123, SourceKeep, 7},
    {125, 125, SourceKeep, 7},
    {127, 127, SourceKeep, 7},
    // no-op keep / no-op
    {172, 172, NoOpKeep, 0},
    {202, 202, NoOpKeep, 0},
    {207, 207, NoOpKeep, 0},
    {231, 231, NoOpKeep, 0},
    {118, 118, NoOp, 0},
    // write-parameter
    {445, 445, WriteParameter, 2},
    {446, 446, WriteParameter, 3},
    {512, 512, WriteParameter, 0},
    {513, 513, WriteParameter, 3},
    {514, 520, WriteParameter, 0},
    {522, 523, WriteParameter, 0},
    {526, 526, WriteParameter, 0},
    {527, 527, WriteParameter, 100},
    {528, 531, WriteParameter, 0},
    {562, 563, WriteParameter, 0},
    {600, 600, WriteParameter, 0},
    {602, 602, WriteParameter, 1},
    {603, 603, WriteParameter, 1},
    {611, 611, WriteParameter, 1027},
    {612, 612, WriteParameter, 1},
    {679, 679, WriteParameter, 3},
    {680, 680, WriteParameter, 2},
    {687, 688, WriteParameter, 1},
    {689, 689, WriteParameter, 0},
    {690, 690, WriteParameter, 1},
    {693, 693, WriteParameter, 5},
    {694, 696, WriteParameter, 0},
};

constexpr int RowIndexOf(uint32_t id) {
    // Rows 0-580 are ids 35-615, row 581 is id 647, and rows 582-613 are ids 679-710. Example: 690
    // maps to 11 + 582 = 593. Any other id gives -1.
    if (id >= 35 && id <= 615) return int(id - 35);
    if (id == 647) return 581;
    if (id >= 679 && id <= 710) return int(id - 679) + 582;
    return -1;
}

constexpr std::array<SettingHandlerRow, kSettingHandlerRowCount + 1> BuildTable() {
    std::array<SettingHandlerRow, kSettingHandlerRowCount + 1> t{};
    // Every row gets its id before the entries are applied, so ids without an entry keep a null
    // handler and parameter 0. A later entry that covers the same id replaces an earlier one.
    for (uint32_t id = 35; id <= 615; ++id) t[size_t(RowIndexOf(id))].id = id;
    t[581].id = 647;
    for (uint32_t id = 679; id <= 710; ++id) t[size_t(RowIndexOf(id))].id = id;
    for (const Entry& e : kEntries) {
        for (uint32_t id = e.first; id <= e.last; ++id) {
            SettingHandlerRow& row = t[size_t(RowIndexOf(id))];
            row.handler = e.handler;
            row.parameter = e.parameter;
        }
    }
    t[kSettingHandlerRowCount] = SettingHandlerRow{0, nullptr, 0};
    return t;
}

constexpr std::array<SettingHandlerRow, kSettingHandlerRowCount + 1> kTable = BuildTable();
// Checks the row layout of each range boundary and that the table ends with id 0.
static_assert(kTable[0].id == 35 && kTable[580].id == 615 && kTable[581].id == 647 && kTable[582].id == 679 &&
              kTable[613].id == 710 && kTable[614].id == 0);

}  // namespace

const SettingHandlerRow* GetSettingHandlerTable() { return kTable.data(); }

const SettingHandlerRow* FindSettingHandlerRow(uint16_t id) {
    int i = RowIndexOf(id);
    // Every id inside the mapped ranges gets a row, even one without a handler; only ids outside
    // the ranges give null.
    return i < 0 ? nullptr : &kTable[size_t(i)];
}

int ApplyHandlerDefaults(PrinterContext* ctx, int mode) {
    if (!ctx || !ctx->devmode) return 0;
    int ran = 0;
    for (const SettingHandlerRow* row = GetSettingHandlerTable(); row->id != 0; ++row) {
        const uint16_t id = uint16_t(row->id);
        SettingDescriptor* d = FindContextSetting(ctx, id);
        // A setting without a descriptor is validated as 0.
        const uint32_t value = d ? uint32_t(ReadSettingValue(ctx, d)) : 0;
        // A handler runs only for a value that validates as kValueNotInModel; valid values and
        // rows without a handler are left untouched.
        if (ValidateSettingValue(id, int32_t(value), ctx) != kValueNotInModel || !row->handler) continue;
        // A setting without a descriptor has nowhere to be written.
        if (!d) continue;
        row->handler(id, value, d, row->parameter, mode, ctx);
        // The count includes every handler call, whether it kept or wrote.
        ++ran;
    }
    return ran;
}

}  // namespace core

// The printer's font tables in the user interface (see font_tables.h).
#include "ui64/features/font_tables.h"

#include "common/context/block_refs.h"
#include "common/context/environment.h"
#include "common/context/little_endian.h"
#include "common/context/printer_data.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace ui {

namespace sid = core::sid;

namespace {

// The printer-level settings live in area 2 of the settings buffer.
constexpr int kPrinterLevelArea = 2;

// Reads the two-byte little-endian count of the default table. When the value cannot be read it
// returns 0 and leaves *count untouched; EnsureFontTables takes that as the table never having
// been written.
int ReadDefaultPairCount(HANDLE printer, uint16_t* count) {
    BYTE b[2] = {};
    if (!core::ReadPrinterDataValue(printer, b, 2, TEXT("DefFontTableNum"))) return 0;
    *count = core::ReadLe16(b);
    return 1;
}

// Returns 1 whatever the three saves report. The substitution table alone gets
// kFontListReplacePairs added to the caller's flags.
int SaveThreeLists(HANDLE printer, core::PrinterContext* ctx, uint32_t flags) {
    core::SaveDeviceFontList(printer, ctx, flags);
    core::SaveOptionFontList(printer, ctx, flags);
    core::SaveFontSubstTable(printer, ctx, flags | core::kFontListReplacePairs);
    return 1;
}

}  // namespace

int WriteFontSubstTables(HANDLE printer, const core::FontSubstPair* pairs, int count, uint32_t flags) {
    return core::WriteFontSubstPairs(printer, pairs, count, flags | core::kFontListReplacePairs);
}

int LoadDefaultFontSubstTable(HANDLE printer, core::PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return 0;
    // The old block is freed and both settings are cleared before reading, so a missing or zero
    // count leaves an empty table and still returns 1.
    core::FreeSettingBlock(uint32_t(core::GetSettingValue(ctx, sid::rdmFontTable)));
    core::SetSettingValue(ctx, sid::rdmFontTable, 0);
    core::SetSettingValue(ctx, sid::rdmFontTableNum, 0);
    uint16_t count = 0;
    if (!ReadDefaultPairCount(printer, &count) || count == 0) return 1;
    // Each pair takes kFontSubstPairSize bytes, so 3 pairs need 3 × kFontSubstPairSize zeroed
    // bytes.
    auto* pairs = static_cast<core::FontSubstPair*>(core::AllocZeroed(size_t(count) * core::kFontSubstPairSize));
    // ReadFontSubstTable reports success as 0. The count is set only once the block is stored; on
    // any failure the block is freed and the table stays empty.
    if (pairs && core::ReadFontSubstTable(printer, pairs, count, core::kFontListDefaultTable) == 0 &&
        core::SetSettingBlock(ctx, sid::rdmFontTable, pairs)) {
        core::SetSettingValue(ctx, sid::rdmFontTableNum, count);
        return 1;
    }
    core::FreeMemory(pairs);
    return 0;
}

int SaveFontTables(HANDLE printer, core::PrinterContext* ctx) {
    return SaveThreeLists(printer, ctx, core::kFontListIfChanged);
}

int SaveDefaultFontTables(HANDLE printer, core::PrinterContext* ctx) {
    return SaveThreeLists(printer, ctx, core::kFontListFromModel);
}

// Both saves run even when the first fails, and 1 comes back only when both succeed.
int SavePrinterSettingsData(HANDLE printer, core::PrinterContext* ctx) {
    const int settings = core::SaveSettingsToStore(printer, ctx, kPrinterLevelArea, 0);
    const int fonts = SaveFontTables(printer, ctx);
    return settings && fonts ? 1 : 0;
}

int InitPrinterSettingsData(HANDLE printer, core::PrinterContext* ctx) {
    const int settings = core::SaveSettingsToStore(printer, ctx, kPrinterLevelArea, 0);
    // Unlike SavePrinterSettingsData, the font lists here are written from the model rather than
    // only when changed.
    const int fonts = SaveDefaultFontTables(printer, ctx);
    return settings && fonts ? 1 : 0;
}

int EnsureFontTables(HANDLE printer, core::PrinterContext* ctx) {
    uint16_t count = 0;
    // Only a missing DefFontTableNum writes the default substitution table from the model. An
    // existing count, even 0, leaves the tables as they are.
    if (ReadDefaultPairCount(printer, &count)) return 1;
    return core::SaveFontSubstTable(printer, ctx, core::kFontListFromModel | core::kFontListDefaultTable);
}

}  // namespace ui

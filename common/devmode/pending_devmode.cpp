// PLACEHOLDERS (ordinary definitions, not weak) for operations of other parts
// of the core that the device-mode build and merge call; see
// pending_devmode.h. Each answers as for a printer without the feature. The
// part that builds the real operation deletes the placeholder here in the
// same commit that adds it:
//   - setting validation, version upgrade, handlers: the validation,
//     upgrade and handlers files of common/devmode/ (delete those below the
//     "validation" and "version upgrade" marks);
//   - custom paper slots, stamps, quality entries: the user-list store;
//   - user code, sort types: their parts.
#include "common/devmode/pending_devmode.h"

#include "common/settings/values.h"

namespace core {

// ---- version upgrade, validation and handlers: upgrade.cpp, validation.cpp, handlers.cpp --------

// ---- custom paper slots (placeholders: the slots as the work area holds them) ------------------
void LoadFreeSizeSlots(PrinterContext*) {}
int FreeSizeSlotOfPaperId(uint32_t id, PrinterContext*) {
    if (id >= 384 && id <= 393) return int(id - 384);
    if (id == 256) return 10;
    if (id == 448) return 11;
    return 0;
}
// Paper id 256: the fixed slot from rdmPaperFreeSizeWidth/Length/Tray/Orient;
// 448: from rdmPrintFreeSize*.
void LoadFixedFreeSizeSlot(PrinterContext* ctx, uint32_t id, int slot) {
    if (!ctx || !ctx->workArea || slot < 0 || slot >= kFreeSizeSlotCount) return;
    uint16_t first;
    if (id == 256) first = 340;
    else if (id == 448) first = 344;
    else return;
    FreeSizeSlot& s = ctx->workArea->freeSizeSlots[slot];
    s.width = int32_t(GetSettingOptionValue(ctx, first));
    s.length = int32_t(GetSettingOptionValue(ctx, uint16_t(first + 1)));
    s.tray = int16_t(GetSettingValue(ctx, uint16_t(first + 2)));
    s.orientation = int16_t(GetSettingValue(ctx, uint16_t(first + 3)));
}
void SelectFreeSizeSlot(PrinterContext*, int) {}
void SelectSrcFreeSizeSlot(PrinterContext*, int) {}
int IsFreeSizePaperId(uint32_t id) { return id >= 384 && id <= 393; }
void ReloadCurrentStamp(PrinterContext*) {}
int LoadQualityByIndex(PrinterContext*, int) { return 0; }

// ---- user code, sort types (placeholders) -------------------------
int LoadUserCodeIfEnabled(PrinterContext*) { return 0; }
int HasSortTypeValues(PrinterContext*) { return 0; }

}  // namespace core

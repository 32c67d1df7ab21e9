// Placeholders for operations that later parts of the system provide (see
// pending_links.h). Each answers "not available"; the part that builds the
// real operation deletes its placeholder here.
#include "common/context/pending_links.h"

namespace core {

int CachePresetValues(PrinterContext*, const WCHAR*, int) { return 0; }
int JudgeCmmListHook(PrinterContext*, uint16_t) { return 0; }
int JudgeSeparationSheetHook(PrinterContext*, uint16_t) { return 0; }
int GetFreeSizeRange(PrinterContext*, int, int, int, int32_t*, int32_t*) { return 0; }
void LoadFreeSize(PrinterContext*, int) {}
int GetFreeSizeControlRange(PrinterContext*, ControlDescriptor*, int32_t*, int32_t*) { return 0; }
void SaveFreeSize(PrinterContext*, int) {}
void LoadSrcFreeSize(PrinterContext*, int) {}
void StoreFreeSizeSlot(PrinterContext*, int) {}
void StoreSrcFreeSizeSlot(PrinterContext*, int) {}
int GetStampCount(PrinterContext*) { return 0; }
void SaveStamp(PrinterContext*, int) {}
void LoadStamp(PrinterContext*, int) {}
int SaveQualityByIndex(PrinterContext*, int) { return 0; }
void LoadQualityName(PrinterContext*, const WCHAR*) {}
int AddPreset(PrinterContext*, const WCHAR*, const WCHAR*, const WCHAR*) { return 0; }

}  // namespace core

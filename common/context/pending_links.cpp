// Placeholders for operations that later parts of the system provide (see
// pending_links.h). Each answers "not available"; the part that builds the
// real operation deletes its placeholder here.
#include "common/context/pending_links.h"

namespace core {

int JudgeCmmListHook(PrinterContext*, uint16_t) { return 0; }
int JudgeSeparationSheetHook(PrinterContext*, uint16_t) { return 0; }
int GetFreeSizeRange(PrinterContext*, int, int, int, int32_t*, int32_t*) { return 0; }
int GetFreeSizeControlRange(PrinterContext*, ControlDescriptor*, int32_t*, int32_t*) { return 0; }
const ChapterRecord* GetChapterRecord(PrinterContext*, int) { return nullptr; }
ControlDescriptor* GetCmmProfileControl(PrinterContext*) { return nullptr; }

}  // namespace core

// Placeholders for operations that later parts of the system provide (see
// pending_links.h). Each answers "not available"; the part that builds the
// real operation deletes its placeholder here.
#include "common/context/pending_links.h"

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace core {

void QueryPrintNotification(PrinterContext* ctx, uint32_t) {
    SetSettingValue(ctx, sid::rdmSupportFunc2SelectJobComplete, 0);
    SetSettingValue(ctx, sid::rdmSupportFunc2SelectJobErr, 0);
}

}  // namespace core

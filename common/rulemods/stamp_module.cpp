// The stamp rules (stamp_module.h).
#include "common/rulemods/stamp_module.h"

#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"

namespace core {

int StampRulesAction(PrinterContext* ctx, uint16_t action, void*) {
    if (action != kActionStoreCurrentStamp) return 0;
    // The current stamp is stored as its own entry only while the watermark
    // function is on and the entry exists in the list. The code is answered
    // either way, so no later module acts on it.
    if (ctx && uint32_t(GetSettingOptionValue(ctx, sid::rdmFuncSelectWaterMark)) != 0) {
        const int32_t entry = int32_t(uint32_t(GetSettingOptionValue(ctx, sid::rdmWmID)));
        if (entry >= 0 && entry < GetStampCount(ctx)) SaveStamp(ctx, entry);
    }
    return 1;
}

}  // namespace core

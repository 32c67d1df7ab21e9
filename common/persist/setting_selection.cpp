// Id lists of the settings-file selection.
#include "common/persist/setting_selection.h"

#include "common/context/modules.h"

namespace core {

namespace {

// Both bounds are inclusive.
bool In(uint32_t id, uint32_t first, uint32_t last) { return id >= first && id <= last; }

}  // namespace

int IsNonHeaderSetting(uint32_t id) { return id != 0 && !In(id, 1, 5); }

// For example, 1200 gives 1, while 1300 (work values 1293-1586) and 10001 (printer level) give 0.
int IsWholeFileSetting(uint32_t id) {
    if (id == 0 || In(id, 1, 5) || id == 207 || id == 208 || In(id, 608, 610) || id == 682 || id == 683) return 0;
    if (In(id, 718, 935) || id == 1146 || id == 1147 || In(id, 1293, 1586) || In(id, 10001, 10442)) return 0;
    return 1;
}

int IsUserCodeSetting(uint32_t id) { return In(id, 10001, 10003) || id == 10273; }

int IsFilePrinterSetting(uint32_t id) {
    // For example, 10012 gives 1, while 10011 and 10354 give 0. The user-code ids 10001-10003
    // already fall outside this test, but 10273 does not.
    return In(id, 10001, 10442) && !In(id, 10001, 10011) && id != 10354 && id != 10355 ? 1 : 0;
}

// Only ids in 1538-1586 consult the context, so every other id answers 0 without reading it.
int IsCustomMediaSetting(const PrinterContext* ctx, uint32_t id) {
    if (!In(id, 1538, 1586)) return 0;
    return IsCustomMediaInUse(ctx);
}

int IsNotAuthenticationSetting(uint32_t id) { return id != 0 && !In(id, 1143, 1145) && id != 1148; }

int IsNotJobNotifySupportSetting(uint32_t id) { return id != 0 && id != 562 && id != 563; }

int IsNotJobNotifySetting(uint32_t id) { return IsNotJobNotifySupportSetting(id) && id != 530 && id != 531; }

int IsNotLockInfoSetting(uint32_t id) { return id != 0 && !In(id, 1233, 1248); }

int IsNotJobSpecificSetting(uint32_t id) {
    if (id == 0 || id == 207 || id == 208 || In(id, 608, 610) || In(id, 681, 683)) return 0;
    return id != 1146 && id != 1147;
}

// Unlike IsAdminLockSetting, id 0 counts here, and 10387-10417 do not.
int IsLockInfoSettingId(uint32_t id) { return id == 0 || id == 10386 || In(id, 10418, 10433) || id == 10442; }

int IsAdminLockSetting(uint32_t id) { return In(id, 10386, 10433) || id == 10442; }

}  // namespace core

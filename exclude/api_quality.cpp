// Quality data: a copy of a handle's whole settings, and the return of only
// the print-quality settings from that copy.
#include <cstring>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "platform/win32.h"

namespace vimbar {
namespace {

// A setting's value in the saved buffer, decoded as the current one is.
core::SettingWord ReadSavedValue(PrinterContext* ctx, BYTE* saved, const core::SettingDescriptor* d) {
    BYTE* current = ctx->devmode;
    ctx->devmode = saved;
    const core::SettingWord value = core::ReadSettingValue(ctx, d);
    ctx->devmode = current;
    return value;
}

}  // namespace
}  // namespace vimbar

using namespace vimbar;

extern "C" int32_t WINAPI VDLXDrvSaveQualityData(int32_t handle) {
    PrinterContext* ctx = ContextOfHandle(handle);
    ApiHandleState* state = StateOfContext(ctx);
    if (!ctx || !state || !state->savedSettings || !ctx->devmode) return 0;
    std::memcpy(state->savedSettings, ctx->devmode, core::kDevmodeWorkSize);
    return 1;
}

extern "C" int32_t WINAPI VDLXDrvRestoreQualityData(int32_t handle) {
    PrinterContext* ctx = ContextOfHandle(handle);
    ApiHandleState* state = StateOfContext(ctx);
    if (!ctx || !state || !state->savedSettings || !ctx->devmode || !ctx->settingTable) return 0;
    core::SettingTable* table = ctx->settingTable;
    for (int i = 0; i < table->count; ++i) {
        core::SettingDescriptor* d = &table->items[i];
        if (!(d->flags & core::kFlagQualityGroup)) continue;
        core::WriteSettingValue(ctx, d, ReadSavedValue(ctx, state->savedSettings, d));
    }
    // The user macro settings travel with the quality although they are not
    // marked as quality settings; so do the public print quality and y
    // resolution, which mirror the restored resolution for the application.
    const uint16_t others[] = {core::sid::rdmPrintMacro, core::sid::rdmBalanceMacro, core::sid::rdmUseUserMacro,
                               core::sid::dmPrintQuality, core::sid::dmYResolution};
    for (uint16_t id : others) {
        core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
        if (d) core::WriteSettingValue(ctx, d, ReadSavedValue(ctx, state->savedSettings, d));
    }
    return 1;
}

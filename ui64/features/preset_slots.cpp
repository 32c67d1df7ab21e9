// The preset slots as the user interface loads them (see preset_slots.h).
#include "ui64/features/preset_slots.h"

#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/features/user_lists_ui.h"

namespace ui {

namespace sid = core::sid;

namespace {

// Stores text into the setting unless it holds that text already: an equal
// text is no change and leaves the setting's change mark as it was.
void PutText(PrinterContext* ctx, uint16_t id, const WCHAR* text) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
    if (!d) return;
    std::vector<WCHAR> now(kTextChars + 1, 0);
    core::GetSettingText(ctx, d, now.data());
    if (lstrcmpW(now.data(), text) == 0) return;
    core::SetSettingText(ctx, d, text);
}

}  // namespace

void LoadPresetText(PrinterContext* ctx, const WCHAR* key) {
    if (!ctx || !key) return;
    const WCHAR* ini = core::GetDataIniPath(ctx);
    const WCHAR* section = core::GetPrinterSection(ctx);
    struct Item {
        const WCHAR* suffix;
        uint16_t setting;
    };
    for (const Item& item : {Item{TEXT("Name"), sid::wdmPresetName}, Item{TEXT("Comment"), sid::wdmPresetComment}}) {
        std::vector<WCHAR> text(kTextChars, 0);
        const int keyLength = lstrlenW(key);
        std::vector<WCHAR> entry(size_t(keyLength) + 8, 0);
        lstrcpynW(entry.data(), key, keyLength + 1);
        lstrcpynW(entry.data() + keyLength, item.suffix, 8);
        if (ini && section) core::IniReadString(section, entry.data(), TEXT(""), text.data(), kTextChars, ini);
        PutText(ctx, item.setting, text.data());
    }
}

void LoadPresetEntry(PrinterContext* ctx, const WCHAR* key) {
    if (!ctx || !key) return;
    if (!core::CachePresetValues(ctx, key, core::PresetCacheMode::kApply)) UiLoadPresetByKey(ctx, key);
    LoadPresetText(ctx, key);
    // The cached values are the preset as it now stands, name and comment
    // included.
    core::CachePresetValues(ctx, key, core::PresetCacheMode::kCapture);
}

void LoadPresetSlot(PrinterContext* ctx, int n) {
    if (!ctx) return;
    if (n < 0 || n >= core::kPresetListLimit) {
        PutText(ctx, sid::wdmPresetName, TEXT(""));
        PutText(ctx, sid::wdmPresetComment, TEXT(""));
        return;
    }
    WCHAR key[32];
    core::FormatPresetKey(key, n, 0);
    LoadPresetEntry(ctx, key);
}

int LoadRequestedPreset(PrinterContext* ctx, const LoadPresetRequest& request) {
    if (!request.key && !request.textOnly) {
        LoadPresetSlot(ctx, request.slot);
        return 1;
    }
    WCHAR slotKey[32];
    const WCHAR* key = request.key;
    if (!key) {
        if (request.slot < 0 || request.slot >= core::kPresetListLimit) return 1;
        core::FormatPresetKey(slotKey, request.slot, 0);
        key = slotKey;
    }
    if (request.textOnly) LoadPresetText(ctx, key);
    else LoadPresetEntry(ctx, key);
    return 1;
}

}  // namespace ui

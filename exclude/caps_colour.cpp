// The procedures of the capability items of the second range (colour
// adjustment limits, print and balance macros, user quality macros, toner
// saving, image colour matching) and of the special items.
#include <cstring>
#include <vector>

#include "common/context/modules.h"
#include "common/devmode/private_fields.h"
#include "common/persist/user_lists.h"
#include "common/rules/capability_queries.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "exclude/caps.h"
#include "platform/win32.h"

namespace vimbar {

using namespace core::sid;

namespace {

// The entry number of the quality macro that stands for the user's own.
constexpr uint32_t kUserQualityMacro = 160;
// User quality entry v is stored at index v - 32.
constexpr int kQualityEntryBase = 32;
constexpr uint32_t kUserColourMatchingBase = 200;

uint32_t* Entries(void* buffer) { return static_cast<uint32_t*>(buffer); }

// The page of the user "others" dialog, when the page table has it.
int16_t UserOthersPage(PrinterContext* ctx) {
    core::PageDescriptor* page =
        ctx && ctx->pageTable ? core::FindPageByName(ctx->pageTable, "ZKT_IDD_DIALOG_USER_OTHERS") : nullptr;
    return page ? int16_t(page->pageId) : int16_t(0);
}

// Turns the adjust mode off for a query and back on when it was on.
class AdjustModeOff {
public:
    explicit AdjustModeOff(PrinterContext* ctx) : ctx_(ctx), was_(core::GetSettingValue(ctx, rdmAdjustMode) == 1) {
        if (was_) core::SetSettingValue(ctx_, rdmAdjustMode, 0);
    }
    ~AdjustModeOff() {
        if (was_) core::SetSettingValue(ctx_, rdmAdjustMode, 1);
    }
    AdjustModeOff(const AdjustModeOff&) = delete;
    AdjustModeOff& operator=(const AdjustModeOff&) = delete;

private:
    PrinterContext* ctx_;
    bool was_;
};

int32_t UserQualityMacros(PrinterContext* ctx, uint32_t* buffer) {
    if (buffer) buffer[0] = kUserQualityMacro;
    if (!IsFeatureOnPage(ctx, rdmUserPrintMacro)) return 1;
    // An entry's number is its place in the list, never the number its file
    // holds (a delivered set's file, copied at installation, holds whichever
    // set was in force then), as loading a set by its number takes it.
    const int n = core::GetQualityCount(ctx);
    if (buffer)
        for (int i = 0; i < n; ++i) buffer[i + 1] = uint32_t(kQualityEntryBase + i);
    return n > 0 ? n + 1 : 1;
}

int32_t UserQualityMacroNames(PrinterContext* ctx, char* buffer) {
    const int32_t n = UserQualityMacros(ctx, nullptr);
    if (!buffer || n <= 0) return n;
    std::vector<uint32_t> values(size_t(n), 0);
    if (UserQualityMacros(ctx, values.data()) != n) return -1;
    core::SettingDescriptor* d = core::FindContextSetting(ctx, wdmUserSetName);
    const unsigned size = d ? core::SettingSizeOf(d->typeWord) : 0;  // 33 bytes
    int32_t result = n;
    core::PushSettingsHistory(ctx);
    for (int32_t i = 0; i < n; ++i) {
        char* slot = buffer + size_t(i) * 64;
        // The first value, 160, loads index 128: no stored entry has it, and
        // its name is then whatever that load leaves, normally empty.
        core::LoadQualityByIndex(ctx, int(values[size_t(i)]) - kQualityEntryBase);
        std::vector<WCHAR> text(size_t(size) + 2, 0);
        if (!d || !core::GetSettingText(ctx, d, text.data())) text[0] = 0;
        char ansi[80] = {};
        int length = 0;
        while (text[size_t(length)]) ++length;
        const int limit = size > 0 && size < 64 ? int(size) : 63;
        const int m = length ? WideCharToMultiByte(CP_ACP, 0, text.data(), length, ansi, limit, nullptr, nullptr) : 0;
        if (length && m <= 0) {
            result = -1;
            slot[0] = 0;
            continue;
        }
        const int cut = m > 63 ? 63 : m;
        std::memcpy(slot, ansi, size_t(cut));
        slot[cut] = 0;
    }
    core::PopSettingsHistory(ctx, 1);
    return result;
}

int32_t ColourMatchingModes(PrinterContext* ctx, uint32_t id, uint32_t* buffer) {
    AdjustModeOff off(ctx);
    const int32_t m = CapsShownValues(ctx, id, buffer, rdmColorMatchingMode);
    if (m <= 0) return 0;
    const int k = GetCmmEntryCount(ctx);
    for (int i = 0; i < k && buffer; ++i) buffer[m + i] = kUserColourMatchingBase + uint32_t(i);
    return m + (k > 0 ? k : 0);
}

int32_t ColourMatchingModeNames(PrinterContext* ctx, uint32_t id, char* buffer) {
    AdjustModeOff off(ctx);
    const int32_t shown = CapsShownValues(ctx, id, nullptr, rdmColorMatchingMode);
    if (shown <= 0) return 0;
    const int k = GetCmmEntryCount(ctx) > 0 ? GetCmmEntryCount(ctx) : 0;
    if (!buffer) return shown + k;
    bool failed = CapsValueMapNames(ctx, id, buffer, rdmColorMatchingMode, 64, 1) == -1;
    if (k > 0) {
        // Reading a user entry's name makes it the current entry: the
        // settings are put back afterwards.
        core::PushSettingsHistory(ctx);
        for (int i = 0; i < k; ++i) {
            char* slot = buffer + size_t(shown + i) * 64;
            slot[0] = 0;
            if (!GetCmmEntryName(ctx, i, slot, 64)) failed = true;
        }
        core::PopSettingsHistory(ctx, 1);
    }
    return failed ? -1 : shown + k;
}

int32_t ImageMatchingOffered(PrinterContext* ctx) {
    if (core::GetCtxOSKind(ctx) <= 1) return 0;
    return core::IsFeaturePresent(ctx, 0, rdmColorMatching);
}

}  // namespace

int32_t CapsTonerSavePage(PrinterContext* ctx, uint32_t, void*) {
    if (IsFeatureOnGivenPage(ctx, rdmFuncSelectTonerSave, int16_t(core::pid::kPrintQuality))) return 1;
    const int16_t others = UserOthersPage(ctx);
    if (others && IsFeatureOnGivenPage(ctx, rdmFuncSelectTonerSave, others)) return 2;
    return 0;
}

int32_t CapsTonerSaveValues(PrinterContext* ctx, uint32_t id, void* buffer) {
    int16_t page = 0;
    if (IsFeatureOnGivenPage(ctx, rdmFuncSelectTonerSave, int16_t(core::pid::kPrintQuality)))
        page = int16_t(core::pid::kPrintQuality);
    else if (const int16_t others = UserOthersPage(ctx);
             others && IsFeatureOnGivenPage(ctx, rdmFuncSelectTonerSave, others))
        page = others;
    if (!page) return 0;
    if (IsFeatureOnGivenPage(ctx, rdmTonerSave, page)) return CapsShownValues(ctx, id, Entries(buffer), rdmTonerSave);
    if (buffer) Entries(buffer)[0] = uint32_t(core::GetSettingValue(ctx, rdmTonerSave));
    return 1;
}

// The low 16 bits of a limit of the row's Numeric value block; 0xFFFF
// without one.
int32_t CapsNumericMax16(PrinterContext* ctx, uint32_t id, void*) {
    int32_t maximum = 0;
    if (!core::GetNumericRange(ctx, uint16_t(CapabilityRowOf(id)->source), nullptr, &maximum)) return 0xFFFF;
    return int32_t(uint16_t(maximum));
}
int32_t CapsNumericMin16(PrinterContext* ctx, uint32_t id, void*) {
    int32_t minimum = 0;
    if (!core::GetNumericRange(ctx, uint16_t(CapabilityRowOf(id)->source), &minimum, nullptr)) return 0xFFFF;
    return int32_t(uint16_t(minimum));
}
int32_t CapsShownValueList(PrinterContext* ctx, uint32_t id, void* buffer) {
    return CapsShownValues(ctx, id, Entries(buffer), CapabilityRowOf(id)->source);
}
int32_t CapsMacroNames(PrinterContext* ctx, uint32_t id, void* buffer) {
    return CapsValueMapNames(ctx, id, static_cast<char*>(buffer), CapabilityRowOf(id)->source, 64, 0);
}
int32_t CapsUserQualityMacros(PrinterContext* ctx, uint32_t, void* buffer) {
    return UserQualityMacros(ctx, Entries(buffer));
}
int32_t CapsUserQualityMacroNames(PrinterContext* ctx, uint32_t, void* buffer) {
    return UserQualityMacroNames(ctx, static_cast<char*>(buffer));
}
int32_t CapsImageMatching(PrinterContext* ctx, uint32_t, void*) { return ImageMatchingOffered(ctx); }
int32_t CapsImageMatchingValues(PrinterContext* ctx, uint32_t id, void* buffer) {
    const int32_t offered = ImageMatchingOffered(ctx);
    if (offered == 0 || offered == -1) return 0;
    const int32_t n = CapsShownValues(ctx, id, Entries(buffer), CapabilityRowOf(id)->source);
    return n < 0 ? 0 : n;
}
int32_t CapsImageMatchingNames(PrinterContext* ctx, uint32_t id, void* buffer) {
    const int32_t offered = ImageMatchingOffered(ctx);
    if (offered == 0 || offered == -1) return 0;
    const int32_t n = CapsValueMapNames(ctx, id, static_cast<char*>(buffer), CapabilityRowOf(id)->source, 64, 1);
    return n < 0 ? 0 : n;
}
int32_t CapsColourMatchingModes(PrinterContext* ctx, uint32_t id, void* buffer) {
    return ColourMatchingModes(ctx, id, Entries(buffer));
}
int32_t CapsColourMatchingModeNames(PrinterContext* ctx, uint32_t id, void* buffer) {
    return ColourMatchingModeNames(ctx, id, static_cast<char*>(buffer));
}

int32_t CapsMachineColour(PrinterContext* ctx, uint32_t, void*) {
    return int32_t(core::GetSettingValue(ctx, rdmMachineTypeColor));
}
int32_t CapsSpecialSwitch(PrinterContext* ctx, uint32_t, void*) { return IsSpecialSwitchOn(ctx); }
int32_t CapsHeaderFooterLock(PrinterContext* ctx, uint32_t, void*) { return IsHeaderFooterLockOn(ctx); }

}  // namespace vimbar

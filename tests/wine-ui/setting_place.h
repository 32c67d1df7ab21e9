// Where a setting lies in a printer's device modes, found through the core
// (the private part is laid out by the model, the same for every device mode
// of the printer), and its value read from a device-mode buffer. For the
// Windows tests of the printing preferences that link the core.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"

namespace wineui {

struct SettingPlace {
    size_t offset = 0;
    size_t size = 0;
};

inline ::testing::AssertionResult PlaceOf(LPCWSTR printer, uint16_t id, SettingPlace* place) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return ::testing::AssertionFailure() << "no printer";
    core::PrinterContext* ctx = core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
    ::testing::AssertionResult r = ::testing::AssertionFailure() << "no context";
    if (ctx && ctx->devmode) {
        const core::SettingDescriptor* d = core::FindContextSetting(ctx, id);
        const BYTE* at = d ? core::GetSettingAddress(ctx->devmode, core::kDevmodeWorkSize, d) : nullptr;
        if (at) {
            place->offset = size_t(at - ctx->devmode);
            place->size = core::SettingSizeOf(d->typeWord);
            r = ::testing::AssertionSuccess();
        } else {
            r = ::testing::AssertionFailure() << "setting " << id << " has no place";
        }
    }
    if (ctx) core::ReleaseContext(ctx, core::kReleaseDestroy);
    ClosePrinter(h);
    return r;
}

// The value at PLACE of device mode DM; 0xFFFFFFFF when it lies outside.
inline uint32_t ReadAt(const std::vector<BYTE>& dm, const SettingPlace& place) {
    if (place.size == 0 || place.size > 4 || place.offset + place.size > dm.size()) return 0xFFFFFFFFu;
    uint32_t value = 0;
    for (size_t i = 0; i < place.size; ++i) value |= uint32_t(dm[place.offset + i]) << (8 * i);
    return value;
}

}  // namespace wineui

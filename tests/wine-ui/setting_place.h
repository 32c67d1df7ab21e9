// Where a setting lies in a printer's device modes, found through the core
// (the private part is laid out by the model, the same for every device mode
// of the printer), and its value read from a device-mode buffer. For the
// Windows tests of the printing preferences that link the core.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

// The settings of the printer whose bytes differ between device modes A and
// B (of one size), by name (by id when the setting has none), each with its
// value in A and in B; "" when none does or the printer has no context. A
// bit setting shows the byte that holds it.
inline std::string DifferingSettings(LPCWSTR printer, const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    if (a.size() != b.size()) return "";
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer), &h, nullptr)) return "";
    std::string out;
    core::PrinterContext* ctx = core::BuildContext(h, h, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
    if (ctx && ctx->devmode && ctx->settingTable) {
        for (int i = 0; i < ctx->settingTable->count; ++i) {
            const core::SettingDescriptor* d = &ctx->settingTable->items[i];
            const BYTE* at = core::GetSettingAddress(ctx->devmode, core::kDevmodeWorkSize, d);
            if (!at) continue;
            const SettingPlace place{size_t(at - ctx->devmode), core::SettingSizeOf(d->typeWord)};
            if (place.offset + place.size > a.size() || place.size == 0) continue;
            bool differs = false;
            for (size_t k = 0; k < place.size && !differs; ++k)
                differs = a[place.offset + k] != b[place.offset + k];
            if (!differs) continue;
            std::string name;
            const core::StaticSettingDescriptor* s = core::FindStaticSetting(uint16_t(d->id));
            for (const WCHAR* c = s ? s->name : nullptr; c && *c; ++c) name += char(*c);
            if (name.empty()) name = "#" + std::to_string(d->id);
            out += " " + name;
            if (place.size <= 4) out += ":" + std::to_string(ReadAt(a, place)) + "->" + std::to_string(ReadAt(b, place));
        }
    }
    if (ctx) core::ReleaseContext(ctx, core::kReleaseDestroy);
    ClosePrinter(h);
    return out;
}

}  // namespace wineui

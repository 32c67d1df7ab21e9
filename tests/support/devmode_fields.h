// Test support for device modes as bytes: a public field read and written
// at its offset, and a private setting read and written where the setting
// table places it, as an application that kept a driver's device mode hands
// it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/settings/setting_table.h"
#include "platform/win32.h"

namespace testsupport {

// Public fields of a DEVMODEW: a 16-bit field, a 32-bit one, and the
// dmFields word (offset 72).
inline int Get16(const std::string& dm, size_t at) {
    int16_t v = 0;
    std::memcpy(&v, dm.data() + at, 2);
    return v;
}
inline void Put16(std::string* dm, size_t at, int v) {
    const int16_t s = int16_t(v);
    std::memcpy(dm->data() + at, &s, 2);
}
inline uint32_t Get32(const std::string& dm, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, dm.data() + at, 4);
    return v;
}
inline void Put32(std::string* dm, size_t at, uint32_t v) { std::memcpy(dm->data() + at, &v, 4); }
inline void AddFields(std::string* dm, uint32_t bits) {
    uint32_t f = 0;
    std::memcpy(&f, dm->data() + 72, 4);
    f |= bits;
    std::memcpy(dm->data() + 72, &f, 4);
}

// The static descriptor of a setting by its key name (null when unknown).
inline const core::StaticSettingDescriptor* StaticSettingNamed(const std::string& name) {
    const std::u16string wide(name.begin(), name.end());
    return core::FindStaticSettingByName(reinterpret_cast<const WCHAR*>(wide.c_str()));
}

// A setting of a device mode written where the setting table places it.
inline void PutSetting(std::string* dm, const char* name, uint32_t value) {
    const core::StaticSettingDescriptor* d = StaticSettingNamed(name);
    ASSERT_NE(d, nullptr) << name;
    BYTE* at = core::GetSettingAddress(reinterpret_cast<BYTE*>(dm->data()), dm->size(), d);
    ASSERT_NE(at, nullptr) << name;
    const unsigned type = core::SettingTypeOf(d->typeWord);
    if (core::IsBitType(type)) {
        const unsigned bit = type - core::kTypeFirstBit;
        at[bit / 8] = BYTE((at[bit / 8] & ~(1u << (bit % 8))) | ((value & 1u) << (bit % 8)));
    } else {
        std::memcpy(at, &value, core::SettingSizeOf(d->typeWord) < 4 ? core::SettingSizeOf(d->typeWord) : 4);
    }
}

// The value a device mode holds for a setting, as PutSetting writes it
// (unsigned, at most 32 bits).
inline uint32_t ReadDevmodeSetting(const std::string& dm, const char* name) {
    const core::StaticSettingDescriptor* d = StaticSettingNamed(name);
    if (!d) return 0;
    std::string copy = dm;
    const BYTE* at = core::GetSettingAddress(reinterpret_cast<BYTE*>(copy.data()), copy.size(), d);
    if (!at) return 0;
    const unsigned type = core::SettingTypeOf(d->typeWord);
    if (core::IsBitType(type)) {
        const unsigned bit = type - core::kTypeFirstBit;
        return (at[bit / 8] >> (bit % 8)) & 1u;
    }
    uint32_t value = 0;
    std::memcpy(&value, at, core::SettingSizeOf(d->typeWord) < 4 ? core::SettingSizeOf(d->typeWord) : 4);
    return value;
}

}  // namespace testsupport

// A small page table of the engine's tests: the pages and controls the
// fix-up and the user-interface start name, bound to settings of the sample
// model (symbols 590 paper size, 599 copies, 592 scale, 577/621 preset
// selection, 948 preset name, 955 preset comment, 65 watermark font name,
// 710 watermark switch, 1197 the stamp text).
#pragma once

#include <cstdint>
#include <iterator>

#include "common/settings/setting_table.h"

namespace enginetest {

// Typed extra data of the colour-balance picture (tag 1; sliders 3001 and
// 3002, the other four left to their defaults) and of the watermark preview
// (tag 8; symbols in words 1 and 4).
inline uint16_t kColorBalanceData[9] = {1, 0, 0, 3001, 3002, 0, 0, 0, 0};
inline uint16_t kWatermarkData[15] = {8, 65, 0, 0, 710, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

inline core::ControlDescriptor Ctl(int16_t symbol, uint16_t id, uint16_t kind, uint32_t flags = 0) {
    core::ControlDescriptor c{symbol, id, kind};
    c.flags = flags;
    return c;
}

inline core::ControlDescriptor kBasicRows[] = {
    Ctl(590, 2006, 43),  Ctl(599, 2010, 22),  Ctl(0, 2300, 1),     Ctl(592, 2011, 23),
    Ctl(621, 2036, 43),  Ctl(0, 2039, 2),     Ctl(1197, 2388, 22),  Ctl(0, 2100, 47),
    Ctl(0, 2032, 1, 0x5), Ctl(0, 2341, 22, 0x1), Ctl(0, 2667, 22), Ctl(0, 2164, 47),
};
inline core::ControlDescriptor kPresetRows[] = {Ctl(0, 2001, 50)};
inline core::ControlDescriptor kEditRows[] = {Ctl(0, 2078, 43)};
inline core::ControlDescriptor kMaintenanceRows[] = {Ctl(577, 2139, 50), Ctl(948, 2145, 22), Ctl(955, 2146, 22)};
inline core::ControlDescriptor kBalanceRows[] = {Ctl(0, 2249, 2), Ctl(599, 3001, 84), Ctl(592, 3002, 84)};
inline core::ControlDescriptor kStringRows[] = {Ctl(0, 2667, 22)};
inline core::ControlDescriptor kLimitationRows[] = {Ctl(0, 2500, 22), Ctl(0, 2501, 22)};

inline core::PageTable* TestPages() {
    static bool ready = false;
    if (!ready) {
        kBasicRows[3].companionId = 2010;  // the spinner of the copies edit
        kBasicRows[5].extraData = kWatermarkData;
        kBalanceRows[0].extraData = kColorBalanceData;
        kLimitationRows[0].secondLockMessageId = 13000;  // a second lock message
        ready = true;
    }
    auto page = [](uint16_t id, uint16_t flags, core::ControlDescriptor* rows, uint16_t count) {
        core::PageDescriptor p{};
        p.pageId = id;
        p.flags = flags;
        p.dialogTemplateId = id;
        p.controls = rows;
        p.controlCount = count;
        return p;
    };
    static core::PageDescriptor pages[] = {
        page(1002, 1, kBasicRows, uint16_t(std::size(kBasicRows))),
        page(1001, 1, kPresetRows, 1),
        page(1003, 1, kEditRows, 1),
        page(1007, 0, kMaintenanceRows, 3),
        page(1038, 0, kBalanceRows, 3),
        page(1039, 0, kStringRows, 1),
        page(4031, 0, kLimitationRows, 2),
    };
    static core::PageTable table{int16_t(std::size(pages)), pages};
    return &table;
}

}  // namespace enginetest

// The printer-level settings of a printer by name, as a context of the driver
// loads them from the printer's data (part of "vdlx printer data").
#include <cstdio>
#include <string>

#include "common/persist/printer_data_store.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "host/printer_context.h"
#include "host/printer_data.h"
#include "host/text.h"

namespace host {

namespace {

// A setting's value as the settings store gives it: texts quoted, numbers in
// decimal (signed types with their sign).
std::string ShownValue(core::PrinterContext* ctx, const core::SettingDescriptor* d) {
    const unsigned code = core::SettingTypeOf(d->typeWord);
    if (core::IsTextType(code)) {
        std::u16string buffer(core::SettingSizeOf(d->typeWord) + 1, u'\0');
        if (!core::GetSettingText(ctx, d, reinterpret_cast<WCHAR*>(buffer.data()))) return "\"\"";
        return std::string("\"").append(Narrow(reinterpret_cast<const WCHAR*>(buffer.c_str()))).append("\"");
    }
    const uint32_t v = uint32_t(core::ReadSettingValue(ctx, d));
    if (code == core::kTypeS8 || code == core::kTypeS16) return std::to_string(int32_t(v));
    return std::to_string(v);
}

// Kept in the printer's data: a printer-block setting of store kind 1 with a
// value name of its own or a bit of one of the packed lock words.
bool KeptInPrinterData(const core::SettingDescriptor* d) {
    if (core::SettingAreaOf(d->typeWord) != core::kAreaPrinter || d->storeKind != 1) return false;
    const uint64_t id = d->id;
    return d->valueName || (id >= 10386 && id <= 10433);
}

// The packed value that holds a lock bit.
std::string PackedWordOf(uint64_t id) {
    if (id <= 10417) return "rdmLockInfo";
    if (id <= 10425) return "rdmLock000InfoBit";
    return "rdmLock001InfoBit";
}

}  // namespace

int ShowPrinterSettings(const std::string& printer, std::string* json) {
    PrinterContextHolder h;
    std::string err = OpenPrinterContext(printer, 0, core::kOwnerUserInterface, h);
    if (!err.empty()) {
        if (json) *json += "[]";
        else std::printf("printer-level settings: none (%s)\n", err.c_str());
        return 0;
    }
    if (json) *json += "[";
    else std::printf("printer-level settings of printer \"%s\":\n", printer.c_str());
    const core::SettingTable* table = h.ctx->settingTable;
    bool first = true;
    for (int i = 0; i < table->count; ++i) {
        const core::SettingDescriptor* d = &table->items[i];
        if (!KeptInPrinterData(d) || !d->mapInfo || !d->mapInfo->name) continue;
        const std::string keptIn = d->valueName ? Narrow(d->valueName) : PackedWordOf(d->id);
        if (json) {
            // The value as the text shows it: a text quoted, a number bare.
            *json += std::string(first ? "" : ",") + "{\"name\":" + JsonString(Narrow(d->mapInfo->name)) +
                     ",\"value\":" + JsonString(ShownValue(h.ctx, d)) + ",\"keptIn\":" + JsonString(keptIn) +
                     ",\"packed\":" + (d->valueName ? "false" : "true") + "}";
            first = false;
            continue;
        }
        std::string stored = d->valueName ? " (" + keptIn + ")" : " (in " + keptIn + ")";
        std::printf("  %-36s %s%s\n", Narrow(d->mapInfo->name).c_str(), ShownValue(h.ctx, d).c_str(),
                    stored.c_str());
    }
    if (json) *json += "]";
    return 0;
}

}  // namespace host

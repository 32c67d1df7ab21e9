// Status items for the one-click presets (56), preview printing (57), load
// share (61), the settings and custom-size limits of an input tray (63) and
// page separation (73). Font reduction (75) is a one-value item and the job
// actions (76-78) share the action procedures (status_job.cpp).
#include <cstring>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/strings.h"
#include "common/model/loaded.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/section_transfer.h"
#include "common/persist/setting_ini.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/free_size_module.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/caps.h"
#include "exclude/status_procs.h"

namespace vimbar {

using namespace core::sid;

namespace {

constexpr int32_t kPresetSize = 824;
constexpr size_t kPresetName = 264, kPresetNameSize = 37, kPresetComment = 301, kPresetCommentSize = 513,
                 kPresetNumber = 816;
constexpr uint32_t kNoPreset = 255;  // the option value of rdmPresetNo that names no preset

// Revisions above the table are read as the newest one.
uint32_t PresetRevision(uint32_t revision) { return revision > 2 ? 2 : revision; }

// A key of the printer's section of the data initialisation file in the
// ANSI code page, at most chars characters; empty when absent.
void ReadPresetText(PrinterContext* ctx, int index, int kind, char* out, size_t chars) {
    WCHAR key[64] = {};
    core::FormatPresetKey(key, index, kind);
    WCHAR wide[kPresetCommentSize] = {};
    core::IniReadString(core::GetPrinterSection(ctx), key, TEXT(""), wide, DWORD(chars + 1), core::GetDataIniPath(ctx));
    core::WideToAnsi(out, wide, int(chars + 1));
    out[chars] = 0;
}

}  // namespace

// ---- 56 presets ------------------------------------------------------------------------------------

int SetPresetStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    const uint32_t revision = PresetRevision(RecordWord(record, 0));
    if (revision <= 1 || !RevisionAllowedAtLevel(56, revision)) return -1;
    const uint32_t number = RecordWord(record, kPresetNumber);
    // Only the presets that can be loaded count: the list may say more.
    if (number == 0 || int64_t(number) > core::GetPresetCount(ctx) || number > uint32_t(core::kPresetCacheSlots))
        return -1;
    PutStatusValue(ctx, rdmPresetNo, number - 1);
    // The load answers 0 for a preset file that lacks a key of the preset
    // settings (a password is never written, for one), which still applies
    // what the file holds; only a file that could not be read at all, or
    // whose header or locked settings refuse it, leaves the preset unapplied.
    core::LoadPresetByIndex(ctx, int(number) - 1);
    if (core::GetLoadStatus(ctx) != core::kLoadStatusLoaded) return -1;
    PutStatusValue(ctx, rdmPresetNo, number - 1);
    core::SavePrinterDataSettings(ctx);
    return 1;
}

int CheckPresetStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    return StatusValue(ctx, rdmPresetNo) == RecordWord(record, kPresetNumber) - 1 ? 1 : -1;
}

int GetPresetStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t revision) {
    if (!CapabilityAvailable(ctx, 85)) return -1;
    if (!record) return kPresetSize;
    const uint32_t asked = PresetRevision(revision);
    if (!RevisionAllowedAtLevel(56, asked)) {
        SetApiError(ctx, VDLX_ERR_REVISION);
        return -1;
    }
    uint32_t number = RecordWord(record, kPresetNumber);
    const int count = core::GetPresetCount(ctx);
    if (number == 0 && GetApiLevel() >= 14) {
        // The current preset. The dispatcher marks "no preset" with the
        // option value 255; a value that names no listed preset (the mark
        // on a model whose preset setting has no options) reads the same.
        const uint32_t current = StatusValue(ctx, rdmPresetNo);
        if (current == kNoPreset || int64_t(current) + 1 > count) return kPresetSize;
        number = current + 1;
    } else if (number == 0 || int64_t(number) > count) {
        SetApiError(ctx, VDLX_ERR_REFUSED);
        return -1;
    }
    char name[kPresetNameSize] = {}, comment[kPresetCommentSize] = {};
    ReadPresetText(ctx, int(number) - 1, 1, name, kPresetNameSize - 1);
    ReadPresetText(ctx, int(number) - 1, 2, comment, kPresetCommentSize - 1);
    std::memset(record + kPresetName, 0, kPresetNameSize);
    std::memcpy(record + kPresetName, name, std::strlen(name));
    // A stored line break is the two characters backslash and n.
    std::memset(record + kPresetComment, 0, kPresetCommentSize);
    size_t out = 0;
    for (size_t i = 0; comment[i] && out + 1 < kPresetCommentSize; ++i) {
        if (comment[i] == '\\' && comment[i + 1] == 'n') {
            if (out + 2 >= kPresetCommentSize) break;
            record[kPresetComment + out++] = '\r';
            record[kPresetComment + out++] = '\n';
            ++i;
            continue;
        }
        record[kPresetComment + out++] = BYTE(comment[i]);
    }
    return kPresetSize;
}

// ---- 57 preview printing -----------------------------------------------------------------------------

int SetPreviewStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    if (!CapabilityAvailable(ctx, 87)) return -1;
    const uint32_t value = RecordWord(record, 4);
    if (!StatusAllowed(ctx, rdmPreviewPrint, value)) return -1;
    PutStatusValue(ctx, rdmPreviewPrint, value);
    DeferStoreWrite(ctx, rdmPreviewPrint);
    return 1;
}

int GetPreviewStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (!CapabilityAvailable(ctx, 87)) return -1;
    if (!record) return 32;
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, rdmPreviewPrint))
        core::ReadSettingFromIni(ctx, d, core::GetDataIniPath(ctx), nullptr, nullptr);
    PutRecordWord(record, 4, StatusValue(ctx, rdmPreviewPrint));
    return 32;
}

// ---- 61 load share -------------------------------------------------------------------------------------

int SetLoadShareStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    int count = 0;
    const LoadShareRow* rows = GetLoadShareTable(&count);
    const uint32_t reported = RecordWord(record, 4);
    for (int i = 0; i < count; ++i) {
        if (!rows[i].offered || rows[i].reported != reported) continue;
        PutStatusValue(ctx, rdmLoadShare, rows[i].value);
        RederivePaperDims(ctx);
        return 1;
    }
    return -1;
}

int CheckLoadShareStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    int count = 0;
    const LoadShareRow* rows = GetLoadShareTable(&count);
    const uint32_t reported = RecordWord(record, 4), now = StatusValue(ctx, rdmLoadShare);
    for (int i = 0; i < count; ++i)
        if (rows[i].offered && rows[i].reported == reported && rows[i].value != now) return -1;
    return 1;
}

int GetLoadShareStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (!record) return 32;
    int count = 0;
    const LoadShareRow* rows = GetLoadShareTable(&count);
    const uint32_t now = StatusValue(ctx, rdmLoadShare);
    for (int i = 0; i < count; ++i)
        if (rows[i].offered && rows[i].value == now) PutRecordWord(record, 4, rows[i].reported);
    return 32;
}

// ---- 63 tray settings and custom-size limits --------------------------------------------------------------

namespace {
constexpr int kTraySlots = 32;
constexpr int kSecondManualSlot = 29;
constexpr uint16_t kManualFeedOption = 8;

}  // namespace

int GetTrayPaperRangeStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint32_t) {
    if (!record) return 56;
    const uint32_t tray = RecordWord(record, 4);
    if (CapabilityListHas(ctx, CapsBinNumbers, 2, tray) != 1) {
        SetApiError(ctx, VDLX_ERR_REFUSED);
        return -1;
    }
    std::memset(record + 8, 0, 48);
    int slots = 0;
    const uint32_t* ids = GetTrayIdTable(&slots);
    for (int k = 1; k <= slots && k <= kTraySlots; ++k) {
        if (ids[k - 1] != tray) continue;
        if (k == kSecondManualSlot && core::IsOptionNotOffered(dmDefaultSource, kManualFeedOption, ctx) != 0) continue;
        PutRecordWord(record, 8, StatusValue(ctx, int16_t(rdmTray1Paper - 1 + k)));
        PutRecordWord(record, 12, StatusValue(ctx, int16_t(rdmTrayOrient0 - 1 + k)));
        PutRecordWord(record, 16, StatusValue(ctx, int16_t(rdmTray1Media - 1 + k)));
        PutRecordWord(record, 20, StatusValue(ctx, int16_t(rdmTrayLock0 - 1 + k)));
    }
    const core::FreeSizeRangeEntry* row = core::SelectModelFreeSizeRangeTable(ctx);
    if (!row) row = core::GetFreeSizeRangeTable();
    bool first = false, second = false;
    for (; row && row->tray != 0 && !(first && second); ++row) {
        if (uint32_t(uint16_t(row->tray)) != tray || (row->platform != 2 && row->platform != 3)) continue;
        // The first four values (metric unit system) in record order.
        const int32_t values[4] = {row->metricLengthMax, row->metricLengthMin, row->metricWidthMax,
                                   row->metricWidthMin};
        const size_t at = row->orientation == 1 ? 24 : 40;
        for (size_t i = 0; i < 4; ++i)
            PutRecordWord(record, at + 4 * i, uint32_t(core::GetLengthInUserUnit(ctx, 0, values[i])));
        (row->orientation == 1 ? first : second) = true;
    }
    return 56;
}

// ---- 73 page separation ----------------------------------------------------------------------------------

int SetPageSeparationStatus(PrinterContext* ctx, uint32_t, BYTE* record, uint8_t*, int32_t) {
    if (!IsApiFunctionEnabled(ctx, kApiSwitchPageSeparation)) return -1;
    const uint32_t value = RecordWord(record, 4);
    if (value > 1) return -1;
    PutStatusValue(ctx, rdmFunc2SelectPageSeparation, value);
    return 1;
}

int GetPageSeparationStatus(PrinterContext* ctx, uint32_t item, BYTE* record, uint32_t revision) {
    if (!IsApiFunctionEnabled(ctx, kApiSwitchPageSeparation)) return -1;
    return GetValueItemStatus(ctx, item, record, revision);
}

}  // namespace vimbar

// The request record and capability report of the private device mode (see
// devmode_requests.h).
#include "ui64/devmode_requests.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "common/context/hooks.h"
#include "common/devcomm/job_control.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/devmode/public_fields.h"
#include "common/model/loaded.h"
#include "common/persist/printer_data_store.h"
#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/settings/pjl_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "ui64/bidi_options.h"
#include "ui64/module_services.h"

namespace ui {

namespace sid = core::sid;
namespace pub = core::dmo;
using core::PrinterContext;
using core::SettingWord;

namespace {

// The value written for any request code that has no entry in the tables below; the setting
// receives it as it stands.
constexpr SettingWord kUnknownCode = SettingWord(uint32_t(-1));

// Request actions.
constexpr BYTE kActionModelDefaults = 2;
// Actions 2, 3 and 4 are handled in ProcessRequestRecord's switch; any other action byte,
// including 0 and 1, applies bytes 2-13 of the record.
constexpr BYTE kActionOptionRefresh = 3;
constexpr BYTE kActionResetAndRefresh = 4;
// A record whose byte 1 differs from this is ignored by ProcessRequestRecord, so a zeroed record
// never acts.
constexpr BYTE kRecordVersion = 1;

// The printer-level group of the stored settings.
constexpr int kPrinterLevelGroup = 2;

// Request codes 2, 3, 4 of duplex, sort and punch (the "on" codes with a type).
constexpr SettingWord kDuplexTypes[] = {1, 2, 3};
constexpr SettingWord kSortTypes[] = {1, 4, 6};
constexpr SettingWord kPunchTypes[] = {1, 2, 3};

// Staple types by request code (index 0 for code 2); -1 for an unknown code.
constexpr int32_t kStapleTypes[] = {34, 33, 50, 49, 50, 49, 65, 67, 66, 50, 49};

// Output paper values by request code 1-15; code 18 is kExtraPaper.
constexpr uint16_t kPaperCodes[] = {8, 9, 11, 70, 12, 13, 88, 1, 5, 43, 6, 3, 267, 268, 66};
constexpr uint8_t kExtraPaperCode = 18;
constexpr uint16_t kExtraPaper = 269;

// Scale codes 16385-16391 stand for fixed percentages.
constexpr uint16_t kFirstScaleCode = 16385;
constexpr SettingWord kScaleCodes[] = {67, 70, 75, 80, 88, 100, 115};

// N-up codes 3-7: (kind, type).
struct NupPair {
    SettingWord kind, type;
};
// Indexed by code - 3, so code 5 gives kind 2 and type 34. Code 2 is not here because its type
// depends on the orientation.
constexpr NupPair kNupPairs[] = {{1, 2}, {2, 33}, {2, 34}, {2, 37}, {2, 38}};

// Output tray values of request codes 1-4 and 16; codes 5-13 are code + 10.
constexpr SettingWord kTrayCode1to4[] = {0, 2, 13, 4};
// Codes 14 and 15 read the tray from the active status-code row (second and first column); codes
// 16 and 17 give fixed trays.
constexpr uint8_t kTrayCodeSecondColumn = 14, kTrayCodeFirstColumn = 15;
constexpr uint8_t kTrayCode16 = 16, kTrayCode17 = 17;
constexpr SettingWord kTrayOfCode16 = 14, kTrayOfCode17 = 1;

// Report bits of allowed values.
struct ValueBit {
    int32_t value;
    BYTE bit;
};
constexpr ValueBit kSortBits[] = {{1, 0x01}, {4, 0x02}, {6, 0x04}};
constexpr ValueBit kPunchBits[] = {{1, 0x01}, {2, 0x02}, {3, 0x04}};
// kStapleBitsA fills all eight bits of report byte 5; the three values in kStapleBitsB go to byte
// 6.
constexpr ValueBit kStapleBitsA[] = {{1, 0x20},  {2, 0x10},  {17, 0x08}, {18, 0x04},
                                     {33, 0x02}, {34, 0x01}, {65, 0x40}, {67, 0x80}};
constexpr ValueBit kStapleBitsB[] = {{49, 0x04}, {50, 0x02}, {66, 0x01}};
constexpr ValueBit kResolutionBits[] = {{400, 0x01}, {600, 0x02}, {1200, 0x04}};

// The "on/off with a type" pattern of duplex, sort and punch: 0 unchanged,
// 1 off, 2-4 on with a type, anything else on with an unknown type.
uint32_t ApplySwitchWithType(PrinterContext* ctx, BYTE code, uint16_t onOff, uint16_t type,
                             const SettingWord (&types)[3]) {
    // Code 0 returns no mask bits and leaves both settings as they were.
    if (code == 0) return 0;
    if (code == 1) return SetRequestedSetting(ctx, onOff, 0);
    uint32_t mask = SetRequestedSetting(ctx, onOff, 1);
    // Example: sort code 3 gives types[1] = 4. Code 5 or above turns the switch on and writes
    // kUnknownCode as the type.
    mask |= SetRequestedSetting(ctx, type, code <= 4 ? types[code - 2] : kUnknownCode);
    return mask;
}

// Code 2 gives index 0 (type 34) and code 12 gives index 10 (type 49). From code 13 the index is
// past the 11 entries, so the type is unknown while stapling is still switched on.
uint32_t ApplyStaple(PrinterContext* ctx, BYTE code) {
    if (code == 0) return 0;
    if (code == 1) return SetRequestedSetting(ctx, sid::rdmFuncSelectStaple, 0);
    const int index = code - 2;
    const SettingWord type = index < int(sizeof kStapleTypes / sizeof kStapleTypes[0])
                                 ? SettingWord(uint32_t(kStapleTypes[index]))
                                 : kUnknownCode;
    return SetRequestedSetting(ctx, sid::rdmFuncSelectStaple, 1) | SetRequestedSetting(ctx, sid::rdmStapleType, type);
}

// Codes 5-13 map to trays 15-23. TrayBits reverses this mapping for the capability report.
SettingWord TrayOfCode(PrinterContext* ctx, BYTE code) {
    if (code >= 1 && code <= 4) return kTrayCode1to4[code - 1];
    if (code >= 5 && code <= 13) return SettingWord(code) + 10;
    if (code == kTrayCodeSecondColumn) return FindActiveStatusCode(ctx)->second;
    if (code == kTrayCodeFirstColumn) return FindActiveStatusCode(ctx)->first;
    if (code == kTrayCode16) return kTrayOfCode16;
    if (code == kTrayCode17) return kTrayOfCode17;
    return kUnknownCode;
}

// The code is 1-based: code 2 of {400, 600, 1200} gives 600. Code 0, or a code past the list,
// gives kUnknownCode, but callers skip code 0 before calling.
SettingWord CodeOf(BYTE code, std::initializer_list<SettingWord> values) {
    return code >= 1 && code <= values.size() ? values.begin()[code - 1] : kUnknownCode;
}

uint32_t ApplyNup(PrinterContext* ctx, BYTE code) {
    if (code == 0) return 0;
    if (code == 1) return SetRequestedSetting(ctx, sid::rdmFuncSelectNup, 0);
    uint32_t mask = SetRequestedSetting(ctx, sid::rdmFuncSelectNup, 1);
    SettingWord kind = kUnknownCode, type = kUnknownCode;
    if (code == 2) {
        kind = 1;
        // A public Orientation of 1 gives type 1; any other orientation gives type 3.
        type = core::ReadLeS16(ctx->devmode + pub::Orientation) == 1 ? 1 : 3;
    } else if (code <= 7) {
        kind = kNupPairs[code - 3].kind;
        type = kNupPairs[code - 3].type;
    }
    mask |= SetRequestedSetting(ctx, sid::rdmNUPPOSTKind, kind);
    mask |= SetRequestedSetting(ctx, sid::rdmNUPType, type);
    return mask;
}

// Bytes 2-13 of a valid record on the context's settings, in record order;
// the change mask of what was set.
uint32_t ApplyRequestBytes(PrinterContext* ctx, const BYTE* r) {
    // Every valid record resets rdmBinstro to 0 before any request byte is read; the mask gets its
    // bit only if that id is in kRequestList.
    uint32_t mask = SetRequestedSetting(ctx, sid::rdmBinstro, 0);
    mask |= ApplySwitchWithType(ctx, r[2], sid::rdmFuncSelectDuplex, sid::rdmDuplexType, kDuplexTypes);
    mask |= ApplySwitchWithType(ctx, r[3], sid::rdmFuncSelectSort, sid::rdmSortType, kSortTypes);
    // Collate follows sort's state after byte 3, so it is also resynced when byte 3 is 0 and sort
    // keeps its earlier value.
    core::SetSettingValue(ctx, sid::dmCollate, core::GetSettingValue(ctx, sid::rdmFuncSelectSort) ? 1 : 0);
    mask |= ApplySwitchWithType(ctx, r[4], sid::rdmFuncSelectPunch, sid::rdmPunchType, kPunchTypes);
    mask |= ApplyStaple(ctx, r[5]);
    if (r[6]) mask |= SetRequestedSetting(ctx, sid::rdmOutputTrayID, TrayOfCode(ctx, r[6]));
    if (r[7]) mask |= SetRequestedSetting(ctx, sid::rdmDstResolutionW, CodeOf(r[7], {400, 600, 1200}));
    if (r[8]) mask |= SetRequestedSetting(ctx, sid::rdmExtPrintArea, CodeOf(r[8], {0, 1}));
    // The scale is a little-endian word in bytes 10-11; byte 9 is not read. Example: bytes 0x01,
    // 0x40 give 16385, index 0, so the scale is 67.
    const uint16_t scale = uint16_t(r[10] | r[11] << 8);
    if (scale) {
        mask |= SetRequestedSetting(ctx, sid::rdmFuncSelectScale, 1);
        mask |= SetRequestedSetting(ctx, sid::rdmScaleType, 1);
        // The subtraction is unsigned, so a scale below 16385 wraps to a huge index and falls to
        // the raw value.
        const unsigned index = unsigned(scale) - kFirstScaleCode;
        // Any other value is taken as it is; the merge's validation, which
        // runs with kMergeClampScale after a valid record, brings it into
        // the feature's range.
        const SettingWord value = index < sizeof kScaleCodes / sizeof kScaleCodes[0] ? kScaleCodes[index] : scale;
        mask |= SetRequestedSetting(ctx, sid::rdmScaleH, value);
    }
    mask |= ApplyNup(ctx, r[12]);
    if (r[13]) {
        SettingWord paper = kUnknownCode;
        // Codes 1-15 index kPaperCodes and code 18 gives kExtraPaper; codes 16, 17 and 19 and
        // above write kUnknownCode.
        if (r[13] <= sizeof kPaperCodes / sizeof kPaperCodes[0]) paper = kPaperCodes[r[13] - 1];
        else if (r[13] == kExtraPaperCode) paper = kExtraPaper;
        mask |= SetRequestedSetting(ctx, sid::rdmOutPaperSize, paper);
    }
    return mask;
}


size_t TotalSize() { return size_t(core::DevmodeTotalSize()); }

// Applies a record's bytes on the context with the copy as its device mode;
// the copy gets the result and the context its own device mode back.
int ApplyOnCopy(PrinterContext* ctx, BYTE* copy, const BYTE* record) {
    // The setters reach settings through ctx->devmode, so the copy's bytes are moved into that
    // buffer instead of repointing the context. Without memory for the saved bytes, nothing is
    // touched.
    BYTE* dm = ctx->devmode;
    auto* kept = static_cast<BYTE*>(core::AllocZeroed(TotalSize()));
    if (!kept) return 0;
    std::memcpy(kept, dm, TotalSize());
    std::memcpy(dm, copy, TotalSize());
    core::SetSettingAreaOffsets(dm);
    const uint32_t mask = ApplyRequestBytes(ctx, record);
    ApplyRequestedTransacts(ctx, mask);
    core::SpreadResolution(ctx);
    core::DuplexToPublicField(dm, ctx);
    std::memcpy(copy, dm, TotalSize());
    // Restoring leaves the context's device mode as it was; the request's effect survives only in
    // the copy.
    std::memcpy(dm, kept, TotalSize());
    core::FreeMemory(kept);
    return 1;
}

// ORs the bit of every listed value that appears; duplicates change nothing and an empty list
// gives 0.
BYTE ValueBits(const int32_t* values, int count, const ValueBit* bits, size_t n) {
    BYTE out = 0;
    for (int i = 0; i < count; ++i)
        for (size_t b = 0; b < n; ++b)
            if (values[i] == bits[b].value) out |= bits[b].bit;
    return out;
}

// The allowed values of a setting's job-command variable.
std::vector<int32_t> AllowedValues(PrinterContext* ctx, uint16_t settingId) {
    // The first call, with no buffer, asks only for the count. A nonzero answer from the second
    // call discards everything, and the written count is clipped to the buffer.
    int count = 0;
    core::GetPjlVariableValues(ctx, settingId, 0, nullptr, &count);
    if (count <= 0) return {};
    std::vector<int32_t> values(size_t(count), 0);
    int written = 0;
    if (core::GetPjlVariableValues(ctx, settingId, count, values.data(), &written) != 0) return {};
    values.resize(size_t(written < count ? written : count));
    return values;
}

// The table ends at the row whose setting is 0xFFFF; kNoTrayCode entries never match a tray.
bool InColumn(int32_t tray, bool second) {
    for (const FinisherTrayCodeRow* r = GetFinisherTrayCodeTable(); r->setting != 0xFFFF; ++r) {
        const uint16_t code = second ? r->second : r->first;
        if (code != kNoTrayCode && int32_t(code) == tray) return true;
    }
    return false;
}

// Bits of bytes 7 and 8: bit n for request code n + 1.
uint16_t TrayBits(PrinterContext* ctx) {
    // Bit 1 (code 2) is always reported, whatever trays are shown. Example: tray 15 matches code 5
    // and sets bit 4.
    uint16_t bits = 0x0002;
    const int count = core::GetShownOptionValues(ctx, nullptr, sid::rdmOutputTrayID);
    if (count <= 0) return bits;
    std::vector<int32_t> trays(size_t(count), 0);
    core::GetShownOptionValues(ctx, trays.data(), sid::rdmOutputTrayID);
    for (int32_t t : trays) {
        for (int code = 1; code <= 4; ++code)
            if (SettingWord(uint32_t(t)) == kTrayCode1to4[code - 1]) bits |= uint16_t(1u << (code - 1));
        if (t >= 15 && t <= 23) bits |= uint16_t(1u << (t - 10 - 1));
        if (InColumn(t, true)) bits |= uint16_t(1u << (kTrayCodeSecondColumn - 1));
        if (InColumn(t, false)) bits |= uint16_t(1u << (kTrayCodeFirstColumn - 1));
        // Only code 16 is reported here; code 17 never sets a bit.
        if (SettingWord(uint32_t(t)) == kTrayOfCode16) bits |= uint16_t(1u << (kTrayCode16 - 1));
    }
    return bits;
}

BYTE ResolutionBits(PrinterContext* ctx) {
    // Entries come as (x, y) pairs, and a bit is set only when both members equal a listed value:
    // 600x600 sets 0x02, while 600x1200 sets nothing.
    const int count = core::GetResolutionList(ctx, nullptr, core::kResolutionPairs);
    if (count <= 0) return 0;
    std::vector<int32_t> pairs(size_t(count) * 2, 0);
    core::GetResolutionList(ctx, pairs.data(), core::kResolutionPairs);
    BYTE bits = 0;
    for (int i = 0; i < count; ++i)
        for (const ValueBit& b : kResolutionBits)
            if (pairs[size_t(i) * 2] == b.value && pairs[size_t(i) * 2 + 1] == b.value) bits |= b.bit;
    return bits;
}

// Bit i stands for request code i + 1, and kExtraPaper sets bit 17 (code 18), so the mask spans
// report bytes 13-15.
uint32_t PaperBits(PrinterContext* ctx) {
    const std::vector<int32_t> papers = AllowedValues(ctx, sid::rdmOutPaperSize);
    uint32_t bits = 0;
    for (int32_t p : papers) {
        for (size_t i = 0; i < sizeof kPaperCodes / sizeof kPaperCodes[0]; ++i)
            if (p == kPaperCodes[i]) bits |= 1u << i;
        if (p == kExtraPaper) bits |= 1u << (kExtraPaperCode - 1);
    }
    return bits;
}

}  // namespace

// Ids outside kRequestList are not written at all. The 19 list entries fit in the 32-bit mask.
uint32_t SetRequestedSetting(PrinterContext* ctx, uint16_t settingId, SettingWord value) {
    for (int i = 0; i < kRequestListCount; ++i) {
        if (kRequestList[i] != settingId) continue;
        core::SetSettingValue(ctx, settingId, value);
        return 1u << i;
    }
    return 0;
}

// Runs after all bytes are set, so each feature's rules see the whole request. They run in list
// order, not record order.
void ApplyRequestedTransacts(PrinterContext* ctx, uint32_t mask) {
    for (int i = 0; i < kRequestListCount; ++i) {
        if (!(mask & (1u << i))) continue;
        if (const core::FeatureNode* f = core::GetFeature(kRequestList[i], ctx)) core::ApplyFeatureTransacts(f, ctx);
    }
}

int ProcessRequestRecord(PrinterContext* ctx, BYTE* copy) {
    if (!ctx || !ctx->devmode || !copy) return 0;
    // The private part starts at the public dmSize; the bounds check keeps the 32-byte read inside
    // a copy of TotalSize bytes, which the caller must supply.
    const size_t privateStart = core::ReadLe16(copy + pub::Size);
    if (privateStart + kPrivateRequestRecord + kRequestRecordBytes > TotalSize()) return 0;
    BYTE record[kRequestRecordBytes];
    std::memcpy(record, copy + privateStart + kPrivateRequestRecord, kRequestRecordBytes);
    if (record[1] != kRecordVersion) return 0;
    switch (record[0]) {
    case kActionModelDefaults:
        // After the context is reset to defaults, the copy is replaced by the context's device
        // mode.
        core::InitDefaultSettings(ctx);
        std::memcpy(copy, ctx->devmode, TotalSize());
        return 1;
    // Action 4 resets to defaults, loads the stored printer-level group and updates the copy, then
    // falls through to the device query; if that query fails, the copy keeps the reset settings.
    case kActionResetAndRefresh:
        core::InitDefaultSettings(ctx);
        core::LoadStoredSettings(ctx->printer, kPrinterLevelGroup, ctx);
        std::memcpy(copy, ctx->devmode, TotalSize());
        [[fallthrough]];
    case kActionOptionRefresh:
        // The device's configuration read through the maker's bidirectional
        // library; a refresh that fails leaves the copy as it is.
        if (QueryDeviceConfigQuiet(ctx)) std::memcpy(copy, ctx->devmode, TotalSize());
        return 1;
    default:
        // Without memory for the context's own device mode the record is
        // left unapplied, and reported as not acted upon.
        return ApplyOnCopy(ctx, copy, record);
    }
}

void BuildCapabilityReport(PrinterContext* ctx, BYTE report[kRequestRecordBytes]) {
    // Report bytes 0, 9, 16 and 18-31 stay zero. Bytes 3, 11, 12 and 17 carry fixed values
    // whatever the context holds.
    std::memset(report, 0, kRequestRecordBytes);
    report[1] = core::HasDuplexOption(ctx) ? 7 : 0;
    const std::vector<int32_t> sort = AllowedValues(ctx, sid::rdmSortType);
    report[2] = ValueBits(sort.data(), int(sort.size()), kSortBits, std::size(kSortBits));
    report[3] = 3;
    const std::vector<int32_t> punch = AllowedValues(ctx, sid::rdmPunchType);
    report[4] = ValueBits(punch.data(), int(punch.size()), kPunchBits, std::size(kPunchBits));
    const std::vector<int32_t> staple = AllowedValues(ctx, sid::rdmStapleType);
    report[5] = ValueBits(staple.data(), int(staple.size()), kStapleBitsA, std::size(kStapleBitsA));
    report[6] = ValueBits(staple.data(), int(staple.size()), kStapleBitsB, std::size(kStapleBitsB));
    const uint16_t trays = TrayBits(ctx);
    // The low tray byte goes to byte 7 and the high one to byte 8, so code 16 (bit 15) lands in
    // bit 7 of byte 8.
    report[7] = BYTE(trays);
    report[8] = BYTE(trays >> 8);
    report[10] = ResolutionBits(ctx);
    report[11] = 1;
    report[12] = 0x3F;
    const uint32_t papers = PaperBits(ctx);
    report[13] = BYTE(papers);
    report[14] = BYTE(papers >> 8);
    report[15] = BYTE(papers >> 16);
    report[17] = 1;
}

void WriteCapabilityReport(PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return;
    // The request record is cleared after the report is built; its version byte becomes 0, so
    // ProcessRequestRecord ignores that device mode's record later.
    BYTE* priv = ctx->devmode + core::ReadLe16(ctx->devmode + pub::Size);
    BuildCapabilityReport(ctx, priv + kPrivateCapabilityReport);
    std::memset(priv + kPrivateRequestRecord, 0, kRequestRecordBytes);
}

void InitPrivateDevmodeHeader(BYTE* devmode, PrinterContext*) {
    if (!devmode) return;
    // Seven characters plus the terminating zero make the 8 bytes copied.
    static constexpr char kMark[8] = "ZCOMMON";
    std::memcpy(devmode + core::pho::ZcomMark, kMark, sizeof kMark);
    devmode[core::pho::ZcomVersion] = 5;
    // A zeroed request record has version byte 0, so ProcessRequestRecord does not act on it.
    std::memset(devmode + core::pho::ZcomMember, 0, kRequestRecordBytes);
    std::memset(devmode + core::pho::ZcomCaps, 0, kRequestRecordBytes);
}

void ReadPromptJobControlItems(PrinterContext* ctx, uint32_t flags) {
    // Without DM_IN_PROMPT, no job-control items are read.
    if (flags & DM_IN_PROMPT) core::ReadJobControlItems(ctx, core::kJobUserInfoItems);
}

void MarkPropertyType(PrinterContext* ctx) { core::SetSettingValue(ctx, sid::rdmPropertyType, 1); }

}  // namespace ui

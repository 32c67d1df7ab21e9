// The request record an application places in the private device mode, the
// capability report written beside it and the module's header
// identification, on the sample printer through the module's merge.
#include <gtest/gtest.h>

#include "common/devmode/public_fields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/context/build_switches.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/devcomm/bidi_files.h"
#include "common/devmode/devmode_buffer.h"
#include "common/rules/capability_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/devmode_requests.h"
#include "ui64/document_properties.h"
#include "ui64/module_services.h"

namespace {

namespace sid = core::sid;
namespace pho = core::pho;
using core::SettingWord;

constexpr size_t kTotal = 1236;
constexpr size_t kRecordAt = 220 + 65;  // rdmZcomMember in the whole device mode
constexpr size_t kReportAt = 220 + 97;  // rdmZcomCaps
constexpr uint32_t kSheetMerge = 0x2000000u | DM_IN_BUFFER;

class DevmodeRequests : public ui64test::UiModulePrinter {
protected:
    void SetUp() override {
        UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
        ASSERT_NE(ctx_->devmode, nullptr);
    }
    // The context's device mode with a request record of version 1.
    std::vector<BYTE> Request(const std::vector<std::pair<size_t, BYTE>>& bytes, BYTE version = 1) {
        std::vector<BYTE> dm(ctx_->devmode, ctx_->devmode + kTotal);
        std::memset(dm.data() + kRecordAt, 0, 32);
        dm[kRecordAt + 1] = version;
        for (const auto& [at, value] : bytes) dm[kRecordAt + at] = value;
        return dm;
    }
    int Merge(std::vector<BYTE>& dm, uint32_t flags = kSheetMerge) {
        return ui::MergeInputDevmode(ctx_, reinterpret_cast<DEVMODEW*>(dm.data()), flags);
    }
    SettingWord Get(uint16_t id) { return core::GetSettingValue(ctx_, id); }
    core::PrinterContext* ctx_ = nullptr;
};

TEST_F(DevmodeRequests, NewDeviceModesCarryTheModulesIdentification) {
    const BYTE* dm = ctx_->devmode;
    EXPECT_EQ(std::memcmp(dm + pho::ZcomMark, "ZCOMMON\0", 8), 0);
    EXPECT_EQ(dm[pho::ZcomVersion], 5);
    EXPECT_EQ(std::vector<BYTE>(dm + pho::ZcomMember, dm + pho::ZcomMember + 64), std::vector<BYTE>(64, 0));
    // The offsets the record and report are read at, counted by hand: the
    // private part starts at 220; 276 + 8 + 1 = 285 and 285 + 32 = 317.
    EXPECT_EQ(pho::ZcomMember, kRecordAt);
    EXPECT_EQ(pho::ZcomCaps, kReportAt);
}

TEST_F(DevmodeRequests, SetRequestedSettingOnlyForTheListedIds) {
    struct Case {
        uint16_t id;
        uint32_t bit;
    };
    for (const Case& c : {Case{725, 1u << 0}, Case{38, 1u << 1}, Case{63, 1u << 9}, Case{94, 1u << 14},
                          Case{173, 1u << 18}}) {
        EXPECT_EQ(ui::SetRequestedSetting(ctx_, c.id, 1), c.bit) << c.id;
    }
    const SettingWord before = Get(sid::rdmFuncSelectTonerSave);
    EXPECT_EQ(ui::SetRequestedSetting(ctx_, sid::rdmFuncSelectTonerSave, before ? 0 : 1), 0u);
    EXPECT_EQ(Get(sid::rdmFuncSelectTonerSave), before);
}

TEST_F(DevmodeRequests, RecordOfAnotherVersionChangesNothing) {
    for (BYTE version : {0, 2, 0xFF}) {
        std::vector<BYTE> dm = Request({{2, 2}, {3, 3}, {5, 2}, {12, 3}}, version);
        const SettingWord duplex = Get(sid::rdmFuncSelectDuplex), staple = Get(sid::rdmFuncSelectStaple),
                          nup = Get(sid::rdmFuncSelectNup);
        ASSERT_EQ(Merge(dm), 1);
        EXPECT_EQ(Get(sid::rdmFuncSelectDuplex), duplex) << int(version);
        EXPECT_EQ(Get(sid::rdmFuncSelectStaple), staple) << int(version);
        EXPECT_EQ(Get(sid::rdmFuncSelectNup), nup) << int(version);
        // An ignored record does not ask for the clamping validation.
        EXPECT_EQ(ctx_->workArea->mergeFlags & 0x40000000u, 0u);
    }
}

TEST_F(DevmodeRequests, RequestBytesSetTheirSettings) {
    struct Expect {
        uint16_t id;
        SettingWord value;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, BYTE>> bytes;
        std::vector<Expect> expect;
    };
    const std::vector<Case> cases = {
        {"duplex on, long edge", {{2, 2}}, {{sid::rdmFuncSelectDuplex, 1}, {sid::rdmDuplexType, 1}}},
        {"duplex off", {{2, 1}}, {{sid::rdmFuncSelectDuplex, 0}}},
        {"scale code 16388 is 80 %", {{10, 0x04}, {11, 0x40}},
         {{sid::rdmFuncSelectScale, 1}, {sid::rdmScaleType, 1}, {sid::rdmScaleH, 80}}},
        {"scale code 16385 is 67 %", {{10, 0x01}, {11, 0x40}}, {{sid::rdmScaleH, 67}}},
        {"scale 400 taken as it is", {{10, 0x90}, {11, 0x01}}, {{sid::rdmScaleH, 400}}},
        // 5000 % is outside the model's 25-400: the merge's validation
        // brings a requested scale into the range instead of keeping it.
        {"scale 5000 clamped", {{10, 0x88}, {11, 0x13}}, {{sid::rdmScaleH, 400}}},
        {"scale 10 clamped", {{10, 10}}, {{sid::rdmScaleH, 25}}},
        {"staple on, top left", {{5, 3}}, {{sid::rdmFuncSelectStaple, 1}}},
        {"punch off", {{4, 1}}, {{sid::rdmFuncSelectPunch, 0}}},
        {"sort on with its type", {{3, 2}}, {{sid::rdmFuncSelectSort, 1}}},
        {"sort off clears collate", {{3, 1}}, {{sid::rdmFuncSelectSort, 0}, {sid::dmCollate, 0}}},
        {"resolution 1200", {{7, 3}}, {{sid::rdmDstResolutionW, 1200}}},
        {"N-up off", {{12, 1}}, {{sid::rdmFuncSelectNup, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> dm = Request(c.bytes);
        ASSERT_EQ(Merge(dm), 1) << c.what;
        for (const Expect& e : c.expect) EXPECT_EQ(Get(e.id), e.value) << c.what << ": setting " << e.id;
    }
}

// A request for sorting collates only where the model can collate (it offers
// sort types): the merge's public fields allow no collation otherwise. The
// sample model offers none, so its collate field stays 0.
TEST_F(DevmodeRequests, SortRequestCollatesOnlyWhereTheModelCan) {
    std::vector<BYTE> dm = Request({{3, 2}});
    ASSERT_EQ(Merge(dm), 1);
    EXPECT_EQ(Get(sid::rdmFuncSelectSort), 1u);
    EXPECT_EQ(Get(sid::dmCollate), core::IsCollateSupported(ctx_) ? 1u : 0u);
    EXPECT_EQ(core::IsCollateSupported(ctx_), 0);
}

TEST_F(DevmodeRequests, StapleOffKeepsTheStapleType) {
    std::vector<BYTE> on = Request({{5, 2}});
    ASSERT_EQ(Merge(on), 1);
    const SettingWord type = Get(sid::rdmStapleType);
    std::vector<BYTE> off = Request({{5, 1}});
    // The input carries the type the first merge left.
    ASSERT_EQ(Merge(off), 1);
    EXPECT_EQ(Get(sid::rdmFuncSelectStaple), 0u);
    EXPECT_EQ(Get(sid::rdmStapleType), type);
}

TEST_F(DevmodeRequests, ModelDefaultsAction) {
    // Duplex switched on by a first request; action 2 puts the model's
    // default (off) back.
    std::vector<BYTE> on = Request({{2, 2}});
    ASSERT_EQ(Merge(on), 1);
    ASSERT_EQ(Get(sid::rdmFuncSelectDuplex), 1u);
    std::vector<BYTE> reset = Request({{0, 2}, {2, 2}});
    ASSERT_EQ(Merge(reset), 1);
    EXPECT_EQ(Get(sid::rdmFuncSelectDuplex), 0u);
    EXPECT_EQ(std::memcmp(ctx_->devmode + pho::ZcomMark, "ZCOMMON", 8), 0);
}

TEST_F(DevmodeRequests, RefreshActionsWithoutTheRefreshApplyNothing) {
    // Action 3 asks the printer for its options; without that refresh the
    // copy stays as it came, and the bytes of the record are not applied.
    std::vector<BYTE> dm = Request({{0, 3}, {2, 2}});
    const SettingWord duplex = Get(sid::rdmFuncSelectDuplex);
    ASSERT_EQ(Merge(dm), 1);
    EXPECT_EQ(Get(sid::rdmFuncSelectDuplex), duplex);
}

TEST_F(DevmodeRequests, MergeWithoutItsRequestBitsDoesNothing) {
    std::vector<BYTE> dm = Request({{2, 2}});
    const SettingWord duplex = Get(sid::rdmFuncSelectDuplex);
    EXPECT_EQ(Merge(dm, 0x4), 1);
    EXPECT_EQ(Get(sid::rdmFuncSelectDuplex), duplex);
}

TEST_F(DevmodeRequests, OutputTrayCode17SetsTrayOneWithoutAReportBit) {
    std::vector<BYTE> dm = Request({{6, 17}});
    ASSERT_EQ(Merge(dm), 1);
    BYTE report[32];
    ui::BuildCapabilityReport(ctx_, report);
    // Code 17 has no bit in bytes 7-8 (bits 0-15 stand for codes 1-16).
    EXPECT_EQ(report[7] & 0x02, 0x02);
    EXPECT_EQ(report[9], 0);
}

TEST_F(DevmodeRequests, CapabilityReportOfTheSampleModel) {
    BYTE report[32];
    ui::BuildCapabilityReport(ctx_, report);
    // The fixed bytes, and the resolutions of the sample model: 600 x 600 and
    // 1200 x 1200 (bits 1 and 2 of byte 10).
    EXPECT_EQ(report[0], 0);
    EXPECT_EQ(report[1], core::HasDuplexOption(ctx_) ? 7 : 0);
    EXPECT_EQ(report[3], 3);
    EXPECT_EQ(report[7] & 0x02, 0x02);  // bit 1 always
    EXPECT_EQ(report[9], 0);
    EXPECT_EQ(report[10], 0x06);
    EXPECT_EQ(report[11], 1);
    EXPECT_EQ(report[12], 0x3F);
    EXPECT_EQ(report[16], 0);
    EXPECT_EQ(report[17], 1);
    EXPECT_EQ(std::vector<BYTE>(report + 18, report + 32), std::vector<BYTE>(14, 0));
}

TEST_F(DevmodeRequests, OutputDeviceModeCarriesTheReportAndNoRequest) {
    std::vector<BYTE> in = Request({{2, 2}});
    ASSERT_EQ(Merge(in), 1);
    std::vector<BYTE> out(kTotal, 0xCD);
    ui::WriteOutputDevmode(ctx_, out.data(), DM_OUT_BUFFER);
    EXPECT_EQ(std::vector<BYTE>(out.begin() + kRecordAt, out.begin() + kRecordAt + 32), std::vector<BYTE>(32, 0));
    EXPECT_EQ(out[kReportAt + 3], 3);
    EXPECT_EQ(out[kReportAt + 12], 0x3F);
    EXPECT_EQ(out[kReportAt + 17], 1);
    // The context's own record is cleared too.
    EXPECT_EQ(std::vector<BYTE>(ctx_->devmode + kRecordAt, ctx_->devmode + kRecordAt + 32),
              std::vector<BYTE>(32, 0));
}

// ---- the request record byte for byte -----------------------------------------------

// The settings a request record leaves on the merge's working copy, before
// the merge's validation looks at them: the record goes through the module's
// request step on a copy of the context's device mode, and the copy is then
// read as the context's.
class RequestRecordBytes : public DevmodeRequests {
protected:
    // Runs the record (bytes 0-31 as given) on a copy of the context's device
    // mode and makes the result the context's device mode.
    void Run(const std::vector<BYTE>& record, int16_t orientation = 1) {
        ASSERT_EQ(record.size(), 32u);
        std::vector<BYTE> copy(ctx_->devmode, ctx_->devmode + kTotal);
        std::memcpy(copy.data() + kRecordAt, record.data(), 32);
        copy[core::dmo::Orientation] = BYTE(orientation);
        copy[core::dmo::Orientation + 1] = BYTE(orientation >> 8);
        ASSERT_EQ(ui::ProcessRequestRecord(ctx_, copy.data()), 1);
        std::memcpy(ctx_->devmode, copy.data(), kTotal);
    }
    // A record of version 1 with one byte set (the scale as two bytes).
    static std::vector<BYTE> One(size_t at, BYTE value, BYTE high = 0) {
        std::vector<BYTE> r(32, 0);
        r[1] = 1;
        r[at] = value;
        if (at == 10) r[11] = high;
        return r;
    }
    // What a setting holds after being given -1 (an unknown request code),
    // in the width of its field.
    SettingWord Unknown(uint16_t id) {
        const SettingWord before = Get(id);
        core::SetSettingValue(ctx_, id, SettingWord(uint32_t(-1)));
        const SettingWord stored = Get(id);
        core::SetSettingValue(ctx_, id, before);
        return stored;
    }
    // Gives every setting of the request list 7 (a value no request code
    // produces where the field is wider than one bit), and collation 0, so
    // that "unchanged" can be seen; kept_ has what each setting then holds.
    void Sentinels() {
        kept_.clear();
        for (uint16_t id : ui::kRequestList) {
            core::SetSettingValue(ctx_, id, 7);
            kept_[id] = Get(id);
        }
        core::SetSettingValue(ctx_, sid::dmCollate, 0);
    }
    std::map<uint16_t, SettingWord> kept_;
};

// A record with every byte the request step reads set at once, and noise in
// the bytes it never reads. Expected settings, worked out from the record
// layout (private bytes 65-96 of the device mode, offsets 285-316 of the
// whole device mode):
//
//   byte   field          value        result
//   0      action         0x00         "apply bytes 2-13" (any action but 2, 3, 4)
//   1      version        0x01         the only version acted upon
//   -      (always)                    rdmBinstro (725) := 0
//   2      duplex         0x03         rdmFuncSelectDuplex (58) := 1, rdmDuplexType (94) := 2
//   3      sort           0x04         rdmFuncSelectSort (61) := 1, rdmSortType (119) := 6,
//                                      dmCollate := 1 (sorting is on)
//   4      punch          0x02         rdmFuncSelectPunch (62) := 1, rdmPunchType (120) := 1
//   5      staple         0x09         rdmFuncSelectStaple (63) := 1, rdmStapleType (121) := 67
//   6      output tray    0x05         rdmOutputTrayID (53) := 5 + 10 = 15
//   7      resolution     0x02         rdmDstResolutionW (38) := 600
//   8      print area     0x02         rdmExtPrintArea (173) := 1
//   9      (not read)     0xEE         -
//   10-11  scale LE16     0x06 0x40    16390 = 16385 + 5: the sixth fixed scale, rdmScaleH (89) := 100,
//                                      rdmFuncSelectScale (55) := 1, rdmScaleType (87) := 1
//   12     N-up           0x05         rdmFuncSelectNup (56) := 1, rdmNUPPOSTKind (91) := 2,
//                                      rdmNUPType (92) := 34
//   13     paper          0x12         code 18: rdmOutPaperSize (46) := 269
//   14-31  (not read)     0xAA         -
TEST_F(RequestRecordBytes, EveryByteOfAWholeRecord) {
    const std::vector<BYTE> record = {
        0x00, 0x01, 0x03, 0x04, 0x02, 0x09, 0x05, 0x02, 0x02, 0xEE, 0x06, 0x40, 0x05, 0x12, 0xAA, 0xAA,
        0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
    };
    Sentinels();
    Run(record);
    struct Expect {
        uint16_t id;
        SettingWord value;
    };
    for (const Expect& e : {Expect{725, 0}, Expect{58, 1}, Expect{94, 2}, Expect{61, 1}, Expect{119, 6},
                            Expect{sid::dmCollate, 1}, Expect{62, 1}, Expect{120, 1}, Expect{63, 1}, Expect{121, 67},
                            Expect{53, 15}, Expect{38, 600}, Expect{173, 1}, Expect{55, 1}, Expect{87, 1},
                            Expect{89, 100}, Expect{56, 1}, Expect{91, 2}, Expect{92, 34}, Expect{46, 269}}) {
        EXPECT_EQ(Get(e.id), e.value) << "setting " << e.id;
    }
    // The record itself travels on in the copy as it came (it is cleared
    // only when a capability report is written).
    EXPECT_EQ(std::vector<BYTE>(ctx_->devmode + kRecordAt, ctx_->devmode + kRecordAt + 32), record);
}

// Each request byte's codes, one at a time. "-" in a row of expected values
// is the unknown value -1 in the setting's width.
TEST_F(RequestRecordBytes, CodeTablesOfEveryByte) {
    constexpr int64_t U = -1;  // unknown
    constexpr int64_t K = -2;  // kept (the sentinel)
    struct Case {
        size_t at;
        BYTE code, high;
        std::vector<std::pair<uint16_t, int64_t>> expect;
    };
    const std::vector<Case> cases = {
        // duplex: on/off 58, type 94
        {2, 0, 0, {{58, K}, {94, K}}},
        {2, 1, 0, {{58, 0}, {94, K}}},
        {2, 2, 0, {{58, 1}, {94, 1}}},
        {2, 3, 0, {{58, 1}, {94, 2}}},
        {2, 4, 0, {{58, 1}, {94, 3}}},
        {2, 5, 0, {{58, 1}, {94, U}}},
        // sort: on/off 61, type 119; collation (0 before) follows 61, also
        // for code 0 (61 keeps its sentinel, which is on)
        {3, 0, 0, {{61, K}, {119, K}, {sid::dmCollate, 1}}},
        {3, 1, 0, {{61, 0}, {119, K}, {sid::dmCollate, 0}}},
        {3, 2, 0, {{61, 1}, {119, 1}, {sid::dmCollate, 1}}},
        {3, 3, 0, {{61, 1}, {119, 4}}},
        {3, 4, 0, {{61, 1}, {119, 6}}},
        {3, 0xFF, 0, {{61, 1}, {119, U}}},
        // punch: on/off 62, type 120
        {4, 0, 0, {{62, K}, {120, K}}},
        {4, 1, 0, {{62, 0}, {120, K}}},
        {4, 2, 0, {{62, 1}, {120, 1}}},
        {4, 3, 0, {{62, 1}, {120, 2}}},
        {4, 4, 0, {{62, 1}, {120, 3}}},
        {4, 5, 0, {{62, 1}, {120, U}}},
        // staple: on/off 63, type 121
        {5, 0, 0, {{63, K}, {121, K}}},
        {5, 1, 0, {{63, 0}, {121, K}}},
        {5, 2, 0, {{63, 1}, {121, 34}}},
        {5, 3, 0, {{63, 1}, {121, 33}}},
        {5, 4, 0, {{121, 50}}},
        {5, 5, 0, {{121, 49}}},
        {5, 6, 0, {{121, 50}}},
        {5, 7, 0, {{121, 49}}},
        {5, 8, 0, {{121, 65}}},
        {5, 9, 0, {{121, 67}}},
        {5, 10, 0, {{121, 66}}},
        {5, 11, 0, {{121, 50}}},
        {5, 12, 0, {{121, 49}}},
        {5, 13, 0, {{63, 1}, {121, U}}},
        // output tray 53 (codes 14 and 15: the finisher row, see below)
        {6, 0, 0, {{53, K}}},
        {6, 1, 0, {{53, 0}}},
        {6, 2, 0, {{53, 2}}},
        {6, 3, 0, {{53, 13}}},
        {6, 4, 0, {{53, 4}}},
        {6, 5, 0, {{53, 15}}},
        {6, 9, 0, {{53, 19}}},
        {6, 13, 0, {{53, 23}}},
        {6, 16, 0, {{53, 14}}},
        {6, 17, 0, {{53, 1}}},
        {6, 18, 0, {{53, U}}},
        // resolution 38
        {7, 0, 0, {{38, K}}},
        {7, 1, 0, {{38, 400}}},
        {7, 2, 0, {{38, 600}}},
        {7, 3, 0, {{38, 1200}}},
        {7, 4, 0, {{38, U}}},
        // print area 173
        {8, 0, 0, {{173, K}}},
        {8, 1, 0, {{173, 0}}},
        {8, 2, 0, {{173, 1}}},
        {8, 3, 0, {{173, U}}},
        // byte 9 is never read
        {9, 0x5A, 0, {{58, K}, {61, K}, {53, K}, {38, K}}},
        // scale, 16 bits little-endian: 55 and 87 on, value into 89
        {10, 0, 0, {{55, K}, {87, K}, {89, K}}},
        {10, 0x01, 0x40, {{55, 1}, {87, 1}, {89, 67}}},   // 16385
        {10, 0x02, 0x40, {{89, 70}}},                     // 16386
        {10, 0x03, 0x40, {{89, 75}}},                     // 16387
        {10, 0x04, 0x40, {{89, 80}}},                     // 16388
        {10, 0x05, 0x40, {{89, 88}}},                     // 16389
        {10, 0x06, 0x40, {{89, 100}}},                    // 16390
        {10, 0x07, 0x40, {{89, 115}}},                    // 16391
        {10, 0x08, 0x40, {{55, 1}, {87, 1}, {89, 16392}}},  // not a fixed code: itself
        {10, 0x00, 0x40, {{89, 16384}}},
        {10, 0x90, 0x01, {{89, 400}}},
        {10, 0x01, 0x00, {{89, 1}}},
        // N-up: on/off 56, kind 91, type 92 (code 2 in portrait; landscape below)
        {12, 0, 0, {{56, K}, {91, K}, {92, K}}},
        {12, 1, 0, {{56, 0}, {91, K}, {92, K}}},
        {12, 2, 0, {{56, 1}, {91, 1}, {92, 1}}},
        {12, 3, 0, {{56, 1}, {91, 1}, {92, 2}}},
        {12, 4, 0, {{56, 1}, {91, 2}, {92, 33}}},
        {12, 5, 0, {{56, 1}, {91, 2}, {92, 34}}},
        {12, 6, 0, {{56, 1}, {91, 2}, {92, 37}}},
        {12, 7, 0, {{56, 1}, {91, 2}, {92, 38}}},
        {12, 8, 0, {{56, 1}, {91, U}, {92, U}}},
        // paper 46
        {13, 0, 0, {{46, K}}},
        {13, 1, 0, {{46, 8}}},
        {13, 2, 0, {{46, 9}}},
        {13, 3, 0, {{46, 11}}},
        {13, 4, 0, {{46, 70}}},
        {13, 5, 0, {{46, 12}}},
        {13, 6, 0, {{46, 13}}},
        {13, 7, 0, {{46, 88}}},
        {13, 8, 0, {{46, 1}}},
        {13, 9, 0, {{46, 5}}},
        {13, 10, 0, {{46, 43}}},
        {13, 11, 0, {{46, 6}}},
        {13, 12, 0, {{46, 3}}},
        {13, 13, 0, {{46, 267}}},
        {13, 14, 0, {{46, 268}}},
        {13, 15, 0, {{46, 66}}},
        {13, 16, 0, {{46, U}}},
        {13, 17, 0, {{46, U}}},
        {13, 18, 0, {{46, 269}}},
        {13, 19, 0, {{46, U}}},
    };
    for (const Case& c : cases) {
        Sentinels();
        Run(One(c.at, c.code, c.high));
        for (const auto& [id, value] : c.expect) {
            const SettingWord want = value == K ? kept_[id] : value == U ? Unknown(id) : SettingWord(uint32_t(value));
            EXPECT_EQ(Get(id), want) << "byte " << c.at << " code " << int(c.code) << ": setting " << id;
        }
    }
}

TEST_F(RequestRecordBytes, NupCode2FollowsTheOrientation) {
    for (const auto& [orientation, type] : {std::pair<int16_t, SettingWord>{1, 1}, {2, 3}}) {
        Sentinels();
        Run(One(12, 2), orientation);
        EXPECT_EQ(Get(91), 1u);
        EXPECT_EQ(Get(92), type) << orientation;
    }
}

// Tray codes 14 and 15 take the second and the first tray value of the first
// finisher row whose option is installed; with none installed, the end row's
// 0 and 0.
TEST_F(RequestRecordBytes, TrayCodes14And15TakeTheActiveFinisherRow) {
    struct Case {
        uint16_t finisher;  // 0: none installed
        SettingWord second, first;
    };
    // Rows: 10058 (31, 32); 10082 (39, 40).
    for (const Case& c : {Case{0, 0, 0}, Case{sid::rdmOutputOptionTypeFin2000, 32, 31}, Case{10082, 40, 39}}) {
        for (const ui::FinisherTrayCodeRow* r = ui::GetFinisherTrayCodeTable(); r->setting != 0xFFFF; ++r)
            core::SetSettingValue(ctx_, r->setting, r->setting == c.finisher ? 1 : 0);
        Run(One(6, 14));
        EXPECT_EQ(Get(53), c.second) << c.finisher;
        Run(One(6, 15));
        EXPECT_EQ(Get(53), c.first) << c.finisher;
    }
}

// ---- the capability report byte for byte ----------------------------------------------

// The report of the sample model (duplex unit setting, stapling and punching
// finisher settings, five output trays, 600 and 1200 dpi, the output papers of
// the job-command table) for printers with different installed options.
//
// Fixed and model-given bytes, the same for every printer below:
//   0      0
//   2      0      no allowed sort types: the job-command table has no variable
//                 for rdmSortType (119)
//   3      3
//   7      0x07   shown output trays (the model's output list stores 0, 2, 13,
//                 52 and 7): 0 is code 1 (bit 0), 2 code 2 (bit 1, always set),
//                 13 code 3 (bit 2); 52 has no code
//   8      0x20   tray 7 is in the second column of the finisher tray table
//                 (10050: none, 7; 10078-10081: 6, 7): code 14, bit 13 = byte 8
//                 bit 5; no shown tray is in the first column, none is 14
//   9      0
//   10     0x06   resolutions 600 x 600 (bit 1) and 1200 x 1200 (bit 2)
//   11     1
//   12     0x3F
//   13     0xFF   output papers of the PAPER variable (all unconditional):
//                 codes 1-8 = 8, 9, 11, 70, 12, 13, 88, 1 all offered
//   14     0x0D   codes 9-16: 5 (bit 0) yes, 43 no, 6 (bit 2) yes, 3 (bit 3)
//                 yes, 267, 268, 66 no, 16 has no paper
//   15     0x00   codes 17-24: only 18 (269) has a paper, not offered
//   16     0
//   17     1
//   18-31  0
// Bytes that follow the installed options:
//   1      7 with the duplex unit (10014) installed, else 0
//   4      punch types 1, 2, 3 (bits 0-2) are offered with finisher FIN4EU
//          (10099) or FIN4NA2 (10098); NA2 also offers 17-19, which have no bit
//   5, 6   staple types 65, 67, 66, 50, 49 are offered with FIN3NoPunch
//          (10097), FIN4NA2, FIN4EU, FIN4NE (10100) or FIN4NoPunch (10101):
//          byte 5 = 0x40 (65) | 0x80 (67) = 0xC0, byte 6 = 0x01 (66) |
//          0x02 (50) | 0x04 (49) = 0x07
TEST_F(DevmodeRequests, CapabilityReportByteForByte) {
    struct Case {
        const char* what;
        bool duplexUnit;
        uint16_t finisher;  // 0: none
        BYTE duplex, punch, stapleA, stapleB;
    };
    const Case cases[] = {
        {"no options", false, 0, 0x00, 0x00, 0x00, 0x00},
        {"duplex unit and finisher FIN4EU", true, sid::rdmOutputOption2TypeFIN4EU, 0x07, 0x07, 0xC0, 0x07},
        {"finisher FIN4NA2", false, sid::rdmOutputOption2TypeFIN4NA2, 0x00, 0x07, 0xC0, 0x07},
        {"duplex unit, finisher FIN4NE (no punch)", true, sid::rdmOutputOption2TypeFIN4NE, 0x07, 0x00, 0xC0, 0x07},
        {"finisher FIN3NoPunch", false, sid::rdmOutputOption2TypeFIN3NoPunch, 0x00, 0x00, 0xC0, 0x07},
    };
    const uint16_t finishers[] = {sid::rdmOutputOption2TypeFIN3NoPunch, sid::rdmOutputOption2TypeFIN4NA2,
                                  sid::rdmOutputOption2TypeFIN4EU, sid::rdmOutputOption2TypeFIN4NE,
                                  sid::rdmOutputOption2TypeFIN4NoPunch};
    for (const Case& c : cases) {
        core::SetSettingValue(ctx_, sid::rdmSourceOptionTypeDuplex, c.duplexUnit ? 1 : 0);
        for (uint16_t f : finishers) core::SetSettingValue(ctx_, f, f == c.finisher ? 1 : 0);
        // clang-format off
        const std::vector<BYTE> expected = {
            0x00, c.duplex, 0x00, 0x03, c.punch, c.stapleA, c.stapleB, 0x07,
            0x20, 0x00,     0x06, 0x01, 0x3F,    0xFF,      0x0D,      0x00,
            0x00, 0x01,     0x00, 0x00, 0x00,    0x00,      0x00,      0x00,
            0x00, 0x00,     0x00, 0x00, 0x00,    0x00,      0x00,      0x00,
        };
        // clang-format on
        BYTE report[32];
        std::memset(report, 0xCD, sizeof report);
        ui::BuildCapabilityReport(ctx_, report);
        EXPECT_EQ(std::vector<BYTE>(report, report + 32), expected) << c.what;
    }
}

// Through the output step: the output device mode carries the report at
// 317-348 and 32 zero bytes for the request record at 285-316, whatever
// record the input had.
TEST_F(DevmodeRequests, OutputDeviceModeCarriesTheWholeReport) {
    core::SetSettingValue(ctx_, sid::rdmSourceOptionTypeDuplex, 1);
    core::SetSettingValue(ctx_, sid::rdmOutputOption2TypeFIN4EU, 1);
    std::vector<BYTE> in = Request({{0, 0}, {5, 2}, {9, 0x77}, {20, 0x55}});
    ASSERT_EQ(Merge(in), 1);
    std::vector<BYTE> out(kTotal, 0xCD);
    ui::WriteOutputDevmode(ctx_, out.data(), DM_OUT_BUFFER);
    const std::vector<BYTE> report = {
        0x00, 0x07, 0x00, 0x03, 0x07, 0xC0, 0x07, 0x07, 0x20, 0x00, 0x06, 0x01, 0x3F, 0xFF, 0x0D, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(std::vector<BYTE>(out.begin() + 317, out.begin() + 349), report);
    EXPECT_EQ(std::vector<BYTE>(out.begin() + 285, out.begin() + 317), std::vector<BYTE>(32, 0));
    EXPECT_EQ(std::memcmp(out.data() + 276, "ZCOMMON\0", 8), 0);
    EXPECT_EQ(out[284], 5);
}

// ---- the prompting merge and the job-control plug-in ---------------------------------

// The merge of a caller that prompts (DM_IN_PROMPT) reads the user-information
// items of mask 30879 from the job-control plug-in (the fixture Talvren.DLL,
// which logs its calls and answers items from its script), besides applying
// the input's request record.
class PromptMerge : public DevmodeRequests {
protected:
    void SetUp() override {
        DevmodeRequests::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        jcLog_ = Root() + "/talvren.log";
        jcScript_ = Root() + "/talvren.script";
        ::setenv("VDLX_TALVREN_LOG", jcLog_.c_str(), 1);
        ::setenv("VDLX_TALVREN_SCRIPT", jcScript_.c_str(), 1);
        WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Talvren.DLL"),
                      ReadHostFile(testsupport::BinDir() + "/Talvren.DLL"));
        // Items 1-11 and 16, each with a text of its own.
        std::string script;
        for (int item : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 16})
            script += "item " + std::to_string(item) + " text T" + std::to_string(item) + "\n";
        WriteHostFile(jcScript_, script);
    }
    void TearDown() override {
        ::unsetenv("VDLX_TALVREN_LOG");
        ::unsetenv("VDLX_TALVREN_SCRIPT");
        DevmodeRequests::TearDown();
    }
    std::vector<std::string> JcLog() const {
        std::vector<std::string> out;
        std::ifstream in(jcLog_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // The items the plug-in was asked for, in the order first asked.
    std::vector<int> ItemsAsked() const {
        std::vector<int> items;
        for (const std::string& line : JcLog()) {
            if (line.rfind("get ", 0) != 0) continue;
            const int item = std::stoi(line.substr(4));
            if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
        }
        return items;
    }
    std::string Text(uint16_t id) {
        WCHAR buffer[300] = {};
        core::GetSettingText(ctx_, core::FindContextSetting(ctx_, id), buffer);
        std::string out;
        for (const WCHAR* c = buffer; *c; ++c) out += char(*c);
        return out;
    }
    std::string jcLog_, jcScript_;
};

TEST_F(PromptMerge, ReadsTheUserItemsOfTheMaskAndAppliesTheRecord) {
    std::vector<BYTE> dm = Request({{2, 2}, {5, 9}, {13, 2}});
    ASSERT_EQ(Merge(dm, kSheetMerge | DM_IN_PROMPT), 1);
    // Mask 30879 = 0x789F: items 1-5 (bits 0-4), 8 (bit 7), 9-11 (bits
    // 11-13) and 16 (bit 14), in the order of the item table; not 6 (bit 5)
    // nor 7 (bit 6).
    // Items 9-11 only where the authentication function is built in (it
    // is).
    ASSERT_EQ(core::IsFunctionAvailable(ctx_, core::kFunctionJobControl), 1);
    EXPECT_EQ(ItemsAsked(), (std::vector<int>{1, 2, 3, 4, 5, 8, 16, 9, 10, 11}));
    EXPECT_EQ(Text(sid::rdmUserCode), "T1");
    EXPECT_EQ(Text(sid::rdmOwnerName), "T2");
    EXPECT_EQ(Text(sid::rdmUserID), "T4");
    EXPECT_EQ(Text(sid::rdmDocumentName), "T5");
    EXPECT_NE(Text(sid::rdmTelNo), "T6");
    // The plug-in is loaded, opened, closed and unloaded within the merge.
    const std::vector<std::string> log = JcLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "attach");
    EXPECT_EQ(std::count(log.begin(), log.end(), "close"), 1);
    EXPECT_EQ(log.back(), "detach");
    // The record's bytes 2, 5 and 13 took effect as well.
    EXPECT_EQ(Get(sid::rdmFuncSelectDuplex), 1u);
    EXPECT_EQ(Get(sid::rdmFuncSelectStaple), 1u);
    EXPECT_EQ(Get(sid::rdmOutPaperSize), 9u);
}

TEST_F(PromptMerge, WithoutPromptThePlugInIsNotAsked) {
    std::vector<BYTE> dm = Request({{2, 2}});
    ASSERT_EQ(Merge(dm, kSheetMerge), 1);
    EXPECT_TRUE(JcLog().empty());
    EXPECT_NE(Text(sid::rdmUserCode), "T1");
    EXPECT_EQ(Get(sid::rdmFuncSelectDuplex), 1u);
}

TEST_F(DevmodeRequests, PropertyTypeSetter) {
    core::SetSettingValue(ctx_, sid::rdmPropertyType, 0);
    ui::MarkPropertyType(ctx_);
    EXPECT_EQ(Get(sid::rdmPropertyType), 1);
}

// ---- the device-option refresh through DocumentPropertiesW -------------------------------

// A program asks for the device-option refresh (action 3) in the device mode
// it hands DocumentPropertiesW: the stand-in's spooler loads the installed
// Ostrel.dll, whose merge reads the device played by the fixture library
// through the quiet device query. The printer has the bidirectional
// attribute and its driver's model list names the device.
class DeviceRefreshRequest : public DevmodeRequests {
protected:
    void SetUp() override {
        DevmodeRequests::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        deviceFile_ = Root() + "/device.txt";
        ::setenv("VDLX_QUENBY_DEVICE", deviceFile_.c_str(), 1);
        ::setenv("VDLX_QUENBY_LOG", (Root() + "/quenby.log").c_str(), 1);
        std::filesystem::copy_file(testsupport::BinDir() + "/Quenby64.dll",
                                   Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Quenby64.dll"),
                                   std::filesystem::copy_options::overwrite_existing);
        const WCHAR* ini = core::GetDriverIniPath(ctx_);
        ASSERT_TRUE(WritePrivateProfileStringW(core::GetDriverName(ctx_), TEXT("Models"), TEXT("VDLX C500"), ini));
        // The bidirectional attribute, as the printer folder's port page sets it.
        DWORD need = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &need);
        std::vector<BYTE> info(need);
        ASSERT_TRUE(GetPrinterW(printer_, 2, info.data(), need, &need));
        auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
        p2->Attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
        ASSERT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
        ASSERT_TRUE(core::WriteBidiFlag(printer_, 0, ctx_));
    }
    void TearDown() override {
        ::unsetenv("VDLX_QUENBY_DEVICE");
        ::unsetenv("VDLX_QUENBY_LOG");
        DevmodeRequests::TearDown();
    }
    // DocumentPropertiesW with the device mode in and out, as a program calls it.
    LONG Ask(std::vector<BYTE>& in, std::vector<BYTE>& out) {
        out.assign(kTotal, 0);
        return DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(kPrinterName)),
                                   reinterpret_cast<DEVMODEW*>(out.data()), reinterpret_cast<DEVMODEW*>(in.data()),
                                   DM_IN_BUFFER | DM_OUT_BUFFER);
    }
    // The device's memory (MB) as the printer's data keeps it; 0 when it keeps none.
    DWORD StoredMemory() {
        DWORD ram = 0;
        return core::ReadPrinterDataValue(printer_, reinterpret_cast<BYTE*>(&ram), 4, TEXT("RAM")) ? ram : 0;
    }
    std::string deviceFile_;
};

TEST_F(DeviceRefreshRequest, TheDeviceAnswersAndItsConfigurationIsKept) {
    WriteHostFile(deviceFile_, "model VDLX C500\ndata version text 3.10\ndata memory u32 131072\n");
    // Action 3 with a duplex byte, which a refresh does not apply.
    std::vector<BYTE> in = Request({{0, 3}, {2, 2}}), out;
    ASSERT_EQ(Ask(in, out), IDOK);
    EXPECT_EQ(core::IsBidiFlagOn(printer_, ctx_), 1) << "the query's results were kept";
    EXPECT_EQ(StoredMemory(), 128u);
    // The output is the printer's settings, duplex off as the sample's defaults have it.
    core::PrinterContext* view = Context(printer_);
    ASSERT_NE(view, nullptr);
    std::memcpy(view->devmode, out.data(), kTotal);
    core::SetSettingAreaOffsets(view->devmode);
    EXPECT_EQ(core::GetSettingValue(view, sid::rdmFuncSelectDuplex), 0u);
}

TEST_F(DeviceRefreshRequest, ADeviceThatDoesNotAnswerKeepsNothing) {
    WriteHostFile(deviceFile_, "model VDLX C500\nready 0\ndata memory u32 131072\n");
    for (BYTE action : {3, 4}) {
        SCOPED_TRACE(int(action));
        std::vector<BYTE> in = Request({{0, action}}), out;
        ASSERT_EQ(Ask(in, out), IDOK);
        EXPECT_EQ(core::IsBidiFlagOn(printer_, ctx_), 0);
        EXPECT_EQ(StoredMemory(), 0u);
    }
}

}  // namespace

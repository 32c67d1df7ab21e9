// The request record an application places in the private device mode, the
// capability report written beside it and the module's header
// identification, on the sample printer through the module's merge.
#include <gtest/gtest.h>

#include "common/devmode/public_fields.h"

#include <cstring>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/rules/capability_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/devmode_requests.h"
#include "ui64/document_properties.h"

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
    ui::WriteOutputDevmode(ctx_, in.data(), out.data(), DM_OUT_BUFFER);
    EXPECT_EQ(std::vector<BYTE>(out.begin() + kRecordAt, out.begin() + kRecordAt + 32), std::vector<BYTE>(32, 0));
    EXPECT_EQ(out[kReportAt + 3], 3);
    EXPECT_EQ(out[kReportAt + 12], 0x3F);
    EXPECT_EQ(out[kReportAt + 17], 1);
    // The context's own record is cleared too.
    EXPECT_EQ(std::vector<BYTE>(ctx_->devmode + kRecordAt, ctx_->devmode + kRecordAt + 32),
              std::vector<BYTE>(32, 0));
}

TEST_F(DevmodeRequests, EnvironmentByteSetters) {
    struct Case {
        void (*set)(core::PrinterContext*);
        uint16_t id;
        SettingWord value;
    };
    for (const Case& c : {Case{ui::SetCallSrcOff, sid::rdmCallSrc, 0}, Case{ui::SetBatchInstOff, sid::rdmBatchInst, 0},
                          Case{ui::SetPrintLogOn, sid::rdmPrintLog, 1},
                          Case{ui::SetNoPermissionOn, sid::rdmNoPermission, 1},
                          Case{ui::SetUserCodeGetOn, sid::rdmUserCodeGet, 1},
                          Case{ui::SetPrivateFlag28, sid::rdmPropertyType, 1},
                          Case{ui::SetUserCodeDLLOn, sid::rdmUserCodeDLL, 1}}) {
        core::SetSettingValue(ctx_, c.id, c.value ? 0 : 1);
        c.set(ctx_);
        EXPECT_EQ(Get(c.id), c.value) << c.id;
    }
}

}  // namespace

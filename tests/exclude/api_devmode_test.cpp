// The device mode through the application interface: which settings each
// request flag rebuilds, the flag errors, the null buffer, and the merge of a
// caller's device mode with its own paper width and length.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/devcomm/bidi_files.h"
#include "common/devmode/devmode_buffer.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace vimbar;

struct FlagCase {
    bool ex;          // VDLXDrvGetDevmodeEx with the caller's device mode
    int32_t flags;
    int32_t result;
    int32_t error;    // last error afterwards (it starts at 5)
    int16_t copies;   // dmCopies handed out: 1 driver defaults, 7 printer's, 5 current
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << (c.ex ? "Ex " : "") << "flags 0x" << std::hex << c.flags; }

class DevmodeFlags : public ApiTest, public ::testing::WithParamInterface<FlagCase> {
protected:
    // The printer's own stored device mode asks for 7 copies.
    void StorePrinterDevmode(int32_t h) {
        uint8_t dm[VDLX_DEVMODE_SIZE];
        ASSERT_EQ(VDLXDrvGetDevmode(h, 4, dm), VDLX_DEVMODE_SIZE);
        core::WriteLe16(dm + core::dmo::Copies, 7);
        HANDLE p = nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &p, &def));
        PRINTER_INFO_2W* info = nullptr;
        DWORD need = 0;
        GetPrinterW(p, 2, nullptr, 0, &need);
        std::vector<BYTE> buf(need);
        ASSERT_TRUE(GetPrinterW(p, 2, buf.data(), need, &need));
        info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
        info->pDevMode = reinterpret_cast<DEVMODEW*>(dm);
        ASSERT_TRUE(SetPrinterW(p, 2, buf.data(), 0));
        ClosePrinter(p);
    }
};

TEST_P(DevmodeFlags, EachFlagRebuildsItsSettings) {
    const FlagCase& c = GetParam();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    StorePrinterDevmode(h);
    VdlxValueRecord copies = Value(5);
    ASSERT_EQ(VDLXDrvSetStatus(h, 9, &copies, nullptr, 0), 0);
    VDLXDrvSetStatus(h, 9, nullptr, nullptr, 0);
    ASSERT_EQ(VDLXDrvGetLastError(h), 5);
    uint8_t caller[VDLX_DEVMODE_SIZE];
    std::memset(caller, 0, sizeof caller);  // never a valid device mode: must be ignored
    uint8_t out[VDLX_DEVMODE_SIZE];
    std::memset(out, 0xCC, sizeof out);
    const int32_t r = c.ex ? VDLXDrvGetDevmodeEx(h, c.flags, out, caller) : VDLXDrvGetDevmode(h, c.flags, out);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
    if (c.result == VDLX_DEVMODE_SIZE) {
        EXPECT_EQ(core::ReadLeS16(out + core::dmo::Copies), c.copies);
        EXPECT_EQ(core::ReadLe16(out + core::dmo::Size), 220);
    } else {
        EXPECT_EQ(out[0], 0xCC);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DevmodeFlags,
    ::testing::Values(FlagCase{false, 0x1, 1236, 0, 1}, FlagCase{false, 0x2, 1236, 0, 7},
                      FlagCase{false, 0x4, 1236, 5, 5}, FlagCase{false, 0x3, 1236, 0, 1},
                      FlagCase{false, 0x6, 1236, 0, 7}, FlagCase{false, 0x7, 1236, 0, 1},
                      FlagCase{false, 0x14, 1236, 5, 5}, FlagCase{false, 0x11, 1236, 0, 1},
                      FlagCase{false, 0x0, -1, 1, 0}, FlagCase{false, 0x8, -1, 1, 0},
                      FlagCase{false, 0x10, -1, 1, 0}, FlagCase{false, 0x60, -1, 1, 0},
                      FlagCase{true, 0x4, 1236, 5, 5}, FlagCase{true, 0x2, 1236, 0, 7},
                      FlagCase{true, 0x18, -1, 1, 0}, FlagCase{true, 0x0, -1, 1, 0}));

TEST_F(ApiTest, NullBufferStillRebuildsTheSettings) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    VdlxValueRecord copies = Value(5);
    ASSERT_EQ(VDLXDrvSetStatus(h, 9, &copies, nullptr, 0), 0);
    EXPECT_EQ(VDLXDrvGetDevmode(h, 1, nullptr), VDLX_DEVMODE_SIZE);
    VdlxValueRecord got{};
    ASSERT_EQ(VDLXDrvGetStatus(h, 9, &got, 1), 32);
    EXPECT_EQ(got.value, 1u);
}

TEST_F(ApiTest, MergeWithoutADevmodeIsRefused) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    uint8_t out[VDLX_DEVMODE_SIZE];
    EXPECT_EQ(VDLXDrvGetDevmodeEx(h, 0x8, out, nullptr), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 5);
}

// A caller's size given by length and width (with DM_PAPERSIZE set too) comes
// back as that size on a model that lists a custom paper size; the handle
// keeps it for the current-settings request. A model without a user size
// prints its default paper (A4), as every other road repairs such a size, and
// the answer names that paper rather than handing the size back.
class CallersPaperSize : public ApiTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CallersPaperSize, WidthAndLengthComeBackWhereTheModelTakesThem) {
    const bool userSize = GetParam();
    if (userSize) InstallCustomSizeModel();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    uint8_t dm[VDLX_DEVMODE_SIZE];
    ASSERT_EQ(VDLXDrvGetDevmode(h, 4, dm), VDLX_DEVMODE_SIZE);
    const uint32_t fields = core::ReadLe32(dm + core::dmo::Fields);
    ASSERT_NE(fields & core::kDmPaperSize, 0u);
    core::WriteLe32(dm + core::dmo::Fields, fields | core::kDmPaperWidth | core::kDmPaperLength);
    core::WriteLe16(dm + core::dmo::PaperWidth, 2000);
    core::WriteLe16(dm + core::dmo::PaperLength, 2800);
    uint8_t out[VDLX_DEVMODE_SIZE];
    ASSERT_EQ(VDLXDrvGetDevmodeEx(h, 0x8, out, dm), VDLX_DEVMODE_SIZE);
    constexpr uint32_t kSize = core::kDmPaperWidth | core::kDmPaperLength;
    for (int32_t flags : {0x8, 0x4}) {
        SCOPED_TRACE(flags);
        if (flags == 0x4) {
            ASSERT_EQ(VDLXDrvGetDevmode(h, 4, out), VDLX_DEVMODE_SIZE);
        }
        const uint32_t back = core::ReadLe32(out + core::dmo::Fields);
        if (userSize) {
            EXPECT_EQ(back & core::kDmPaperSize, 0u);
            EXPECT_EQ(back & kSize, kSize);
            EXPECT_EQ(core::ReadLe16(out + core::dmo::PaperWidth), 2000);
            EXPECT_EQ(core::ReadLe16(out + core::dmo::PaperLength), 2800);
        } else {
            EXPECT_NE(back & core::kDmPaperSize, 0u);
            EXPECT_EQ(back & kSize, 0u);
            EXPECT_EQ(core::ReadLe16(out + core::dmo::PaperSize), 9);  // DMPAPER_A4
        }
    }
    // The source paper in dots follows the size where the model offers a user
    // size: 280 mm at the device mode's resolution; else A4's 297 mm.
    core::PrinterContext* ctx = vimbar::ContextOfHandle(h);
    const uint32_t dpi = core::ReadLe16(out + core::dmo::PrintQuality);
    ASSERT_GT(dpi, 0u);
    EXPECT_NEAR(double(core::GetSettingValue(ctx, core::sid::rdmSrcPaperLengthDot)),
                (userSize ? 2800.0 : 2970.0) * dpi / 254.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Models, CallersPaperSize, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "CustomSize" : "Sample"; });

TEST_F(ApiTest, MergedDevmodeBecomesTheHandlesSettings) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    uint8_t dm[VDLX_DEVMODE_SIZE];
    ASSERT_EQ(VDLXDrvGetDevmode(h, 4, dm), VDLX_DEVMODE_SIZE);
    core::WriteLe16(dm + core::dmo::Copies, 12);
    core::WriteLe16(dm + core::dmo::Orientation, 2);
    uint8_t out[VDLX_DEVMODE_SIZE];
    ASSERT_EQ(VDLXDrvGetDevmodeEx(h, 0x8, out, dm), VDLX_DEVMODE_SIZE);
    VdlxValueRecord got{};
    ASSERT_EQ(VDLXDrvGetStatus(h, 9, &got, 1), 32);
    EXPECT_EQ(got.value, 12u);
    ASSERT_EQ(VDLXDrvGetStatus(h, 6, &got, 1), 32);
    EXPECT_EQ(got.value, 2u);
}

// A device mode from outside whose sizes claim more than a device mode
// holds is refused by the merge without touching the handle's settings.
TEST_F(ApiTest, DamagedCallerDevmodeLeavesTheSettings) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    uint8_t dm[VDLX_DEVMODE_SIZE];
    ASSERT_EQ(VDLXDrvGetDevmode(h, 4, dm), VDLX_DEVMODE_SIZE);
    core::WriteLe16(dm + core::dmo::Copies, 12);
    core::WriteLe16(dm + core::dmo::DriverExtra, 0xFFFF);
    uint8_t out[VDLX_DEVMODE_SIZE];
    VDLXDrvGetDevmodeEx(h, 0x8, out, dm);
    VdlxValueRecord got{};
    ASSERT_EQ(VDLXDrvGetStatus(h, 9, &got, 1), 32);
    EXPECT_EQ(got.value, 1u);
}

}  // namespace

namespace {

using apitest::ApiTest;
using namespace vimbar;
namespace sid = core::sid;

// Modifier 0x10 takes the bidirectional settings file with the driver's or
// the printer's defaults; with the current settings it reads nothing (the
// handle's settings stay as they are).
TEST_F(ApiTest, BidiModifierReadsTheBidiFile) {
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    // The per-user bidirectional settings file of the printer, with its flag
    // on and a printer memory of 384 (the printer's data holds no flag).
    {
        CallPrinter printer(ctx, 0);
        WCHAR path[MAX_PATH] = {};
        ASSERT_EQ(core::GetBidiFilePath(path, MAX_PATH, ctx), 1);
        std::filesystem::create_directories(std::filesystem::path(Host(path)).parent_path());
        core::SetSettingValue(ctx, sid::rdmPrinterMemory, 384);
        ASSERT_EQ(core::SaveBidiSettingsFile(ctx), 1);
    }
    struct Case {
        int32_t flags;
        bool fromFile;
    } cases[] = {{0x14, false}, {0x4, false}, {0x12, true}, {0x11, true}};
    for (const Case& c : cases) {
        core::SetSettingValue(ctx, sid::rdmPrinterMemory, 32);
        ASSERT_EQ(VDLXDrvGetDevmode(h, c.flags, nullptr), VDLX_DEVMODE_SIZE);
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmPrinterMemory) == 384, c.fromFile) << std::hex << c.flags;
    }
}

// Modifier 0x20 asks the print-notification library again, from level 10;
// without the library the two notification capabilities read 0.
TEST_F(ApiTest, NotificationModifierNeedsLevel10) {
    for (int32_t level : {9, 10}) {
        const int32_t h = Open("P1", level);
        core::PrinterContext* ctx = ContextOfHandle(h);
        for (int32_t flags : {0x4, 0x24}) {
            core::SetSettingValue(ctx, sid::rdmSupportFunc2SelectJobComplete, 1);
            core::SetSettingValue(ctx, sid::rdmSupportFunc2SelectJobErr, 1);
            ASSERT_EQ(VDLXDrvGetDevmode(h, flags, nullptr), VDLX_DEVMODE_SIZE);
            const bool queried = flags == 0x24 && level >= 10;
            EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmSupportFunc2SelectJobComplete), queried ? 0u : 1u)
                << level << " " << flags;
            EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmSupportFunc2SelectJobErr), queried ? 0u : 1u);
        }
        Close(h);
    }
}

// While the rules lock the duplex function (a model whose duplex function is
// disabled, not hidden, without a duplex unit), a caller's device mode that
// asks for another duplex type keeps the handle's duplex type; with the unit,
// the caller's type is taken.
TEST_F(ApiTest, LockedDuplexKeepsItsTypeAgainstTheCallersDevmode) {
    std::string model = ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
    const std::string row = "ZKT_IDC_EDIT_CHOICE_DUPLEX NoDuplexUnit DuplexBlocked NULL";
    const size_t at = model.find(row);
    ASSERT_NE(at, std::string::npos);
    model.replace(at, row.size(), "ZKT_IDC_EDIT_CHOICE_DUPLEX NULL NoDuplexUnit NULL");
    WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL"), model);
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "free");
        const int32_t h = Open("P1", 19);
        core::PrinterContext* ctx = ContextOfHandle(h);
        ASSERT_NE(ctx, nullptr);
        core::SetSettingValue(ctx, sid::rdmInOptionSupportDuplex, locked ? 0 : 1);
        const uint32_t own = uint32_t(core::GetSettingValue(ctx, sid::rdmDuplexType));
        // Long edge (3) and short edge (1) are types the sample model lists.
        const uint32_t asked = own == 1 ? 3 : 1;
        // The caller's device mode: the handle's own with the other type.
        core::SetSettingValue(ctx, sid::rdmDuplexType, asked);
        uint8_t caller[VDLX_DEVMODE_SIZE];
        ASSERT_EQ(VDLXDrvGetDevmode(h, 4, caller), VDLX_DEVMODE_SIZE);
        ASSERT_EQ(uint32_t(core::GetSettingValue(ctx, sid::rdmDuplexType)), asked);
        core::SetSettingValue(ctx, sid::rdmDuplexType, own);
        uint8_t out[VDLX_DEVMODE_SIZE];
        ASSERT_EQ(VDLXDrvGetDevmodeEx(h, 0x8, out, caller), VDLX_DEVMODE_SIZE);
        EXPECT_EQ(uint32_t(core::GetSettingValue(ctx, sid::rdmDuplexType)), locked ? own : asked);
        Close(h);
    }
}

// On machine class 130 a current-settings request falls back to 600 dots per
// inch for a duplex job at resolution code 4 when the printer has only the
// base memory (32, or 160 with a CF unit); with more memory, or on another
// machine, the resolution stays.
struct FallbackCase {
    const char* name;
    uint32_t machine, duplexUnit, duplexOn, memory, cfSupported, cfInstalled;
    bool fallback;
};
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class ResolutionFallback : public ApiTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(ResolutionFallback, CurrentSettingsRequest) {
    const FallbackCase& c = GetParam();
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    ASSERT_NE(ctx, nullptr);
    core::SetSettingValue(ctx, sid::rdmMachineID, c.machine);
    core::SetSettingValue(ctx, sid::rdmSourceOptionTypeDuplex, c.duplexUnit);
    core::SetSettingValue(ctx, sid::rdmFuncSelectDuplex, c.duplexOn);
    core::SetSettingValue(ctx, sid::rdmPrinterMemory, c.memory);
    core::SetSettingValue(ctx, sid::rdmOutOptionSupportCFUnit, c.cfSupported);
    core::SetSettingValue(ctx, sid::rdmOutputOptionTypeCFUnit, c.cfInstalled);
    core::SetSettingValue(ctx, sid::rdmDstResolutionBoth, 4);
    // A page that fits the dot limits at any resolution: the fallback comes
    // from the memory rule alone.
    uint8_t dm[VDLX_DEVMODE_SIZE];
    ASSERT_EQ(VDLXDrvGetDevmode(h, 4, dm), VDLX_DEVMODE_SIZE);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmDstResolutionBoth) == 3, c.fallback);
    if (c.fallback) {
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmDstResolutionW), 600u);
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmDstResolutionH), 600u);
        EXPECT_EQ(core::ReadLeS16(dm + core::dmo::PrintQuality), 600);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolutionFallback,
    ::testing::Values(FallbackCase{"Base32", 130, 1, 1, 32, 0, 0, true},
                      FallbackCase{"CfUnit160", 130, 1, 1, 160, 1, 1, true},
                      FallbackCase{"CfSupportedNotInstalled32", 130, 1, 1, 32, 1, 0, true},
                      FallbackCase{"CfUnitWith32", 130, 1, 1, 32, 1, 1, false},
                      FallbackCase{"MoreMemory", 130, 1, 1, 64, 0, 0, false},
                      FallbackCase{"DuplexOff", 130, 1, 0, 32, 0, 0, false},
                      FallbackCase{"NoDuplexUnit", 130, 0, 1, 32, 0, 0, false},
                      FallbackCase{"OtherMachine", 129, 1, 1, 32, 0, 0, false}),
    [](const ::testing::TestParamInfo<FallbackCase>& i) { return std::string(i.param.name); });

}  // namespace


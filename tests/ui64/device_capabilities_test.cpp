// DeviceCapabilitiesW on the sample printer: the stand-in spooler asks the
// configuration module; a count call and a fill call agree, and the lists
// are those of the capability queries on the printer's own settings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/context/context.h"
#include "common/devmode/devmode_buffer.h"
#include "common/rules/capability_queries.h"
#include "common/rules/paper_queries.h"
#include "common/settings/setting_ids.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"

namespace {

namespace sid = core::sid;

class DeviceCapabilities : public ui64test::InstalledSamplePrinter {
protected:
    DWORD Ask(WORD capability, void* output) {
        return DWORD(
            DeviceCapabilitiesW(kPrinterName, TEXT("LPT1:"), capability, static_cast<LPWSTR>(output), nullptr));
    }
};

// Bytes of one entry of a list answer; 0 for a single answer.
size_t EntryBytes(WORD capability) {
    switch (capability) {
    case DC_PAPERS: case DC_BINS: return 2;
    case DC_PAPERSIZE: case DC_ENUMRESOLUTIONS: return 8;
    case DC_BINNAMES: return 24 * 2;
    case DC_PAPERNAMES: case DC_MEDIAREADY: return 64 * 2;
    case DC_NUP: return 4;
    case DC_PERSONALITY: return 32 * 2;
    default: return 0;
    }
}

TEST_F(DeviceCapabilities, CountAndFillCallsAgree) {
    for (WORD dc = 1; dc <= 35; ++dc) {
        SCOPED_TRACE(dc);
        const DWORD count = Ask(dc, nullptr);
        const size_t entry = EntryBytes(dc);
        if (!entry) continue;
        ASSERT_NE(count, DWORD(-1));
        std::vector<BYTE> out(entry * (count + 1), 0xEE);
        EXPECT_EQ(Ask(dc, out.data()), count);
        // Nothing is written past the entries counted.
        for (size_t i = entry * count; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << i;
    }
}

// A caller that passes no printer handle but names the printer (as Wine's
// spooler does) gets the same answers; without either the model rows fail.
TEST_F(DeviceCapabilities, PrinterNamedWithoutHandle) {
    HMODULE module = LoadLibraryW(TEXT("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Ostrel.dll"));
    ASSERT_NE(module, nullptr);
    using Proc = DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, LPVOID, DEVMODEW*);
    auto proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, "DrvDeviceCapabilities")));
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc(nullptr, testsupport::W(kPrinterName), DC_PAPERS, nullptr, nullptr), Ask(DC_PAPERS, nullptr));
    EXPECT_EQ(proc(nullptr, testsupport::W(kPrinterName), DC_BINS, nullptr, nullptr), 4u);  // the paper bank is not installed
    EXPECT_EQ(proc(nullptr, nullptr, DC_PAPERS, nullptr, nullptr), DWORD(-1));
    EXPECT_EQ(proc(nullptr, testsupport::W(TEXT("Nobody")), DC_PAPERS, nullptr, nullptr), DWORD(-1));
    EXPECT_EQ(proc(nullptr, nullptr, DC_SIZE, nullptr, nullptr), 220u);
    FreeLibrary(module);
}

TEST_F(DeviceCapabilities, ConstantAnswers) {
    struct Row {
        WORD dc;
        DWORD answer;
    };
    const Row rows[] = {
        {DC_SIZE, 220},          {DC_EXTRA, 1016},          {DC_VERSION, 0x401},
        {DC_DRIVER, 0x400},      {DC_FILEDEPENDENCIES, 0},  {DC_ORIENTATION, 90},
        {DC_COPIES, 999},        {DC_BINADJUST, DWORD(-1)}, {DC_EMF_COMPLIANT, DWORD(-1)},
        {DC_DATATYPE_PRODUCED, DWORD(-1)}, {DC_MANUFACTURER, DWORD(-1)}, {DC_MODEL, DWORD(-1)},
        {DC_PRINTERMEM, DWORD(-1)}, {DC_PERSONALITY, 1},    {DC_PRINTRATEUNIT, 1},
        {DC_NUP, 3},             {34, DWORD(-1)},           {35, DWORD(-1)},
    };
    for (const Row& r : rows) EXPECT_EQ(Ask(r.dc, nullptr), r.answer) << r.dc;
    WCHAR personality[32];
    std::memset(personality, 0xEE, sizeof personality);
    EXPECT_EQ(Ask(DC_PERSONALITY, personality), 1u);
    EXPECT_EQ(testsupport::WString(personality), testsupport::WString(TEXT("VDLX")));
    EXPECT_EQ(personality[31], 0);
    // The office sample lists page orders for 2 and 4 pages per sheet only.
    uint32_t nup[3] = {};
    EXPECT_EQ(Ask(DC_NUP, nup), 3u);
    const uint32_t pages[3] = {1, 2, 4};
    EXPECT_EQ(std::memcmp(nup, pages, sizeof pages), 0);
}

TEST_F(DeviceCapabilities, ListsAreThoseOfTheCapabilityQueries) {
    HANDLE printer = Open(kPrinterName, PRINTER_ACCESS_USE);
    ASSERT_NE(printer, nullptr);
    core::PrinterContext* ctx =
        core::BuildContext(printer, printer, nullptr, 0, core::kOwnerApplicationInterface, 0, nullptr);
    ASSERT_NE(ctx, nullptr);

    const int papers = core::GetPaperNumbers(ctx, nullptr, sid::dmPaperSize);
    ASSERT_GT(papers, 0);
    std::vector<uint16_t> want(static_cast<size_t>(papers)), got(static_cast<size_t>(papers));
    core::GetPaperNumbers(ctx, want.data(), sid::dmPaperSize);
    EXPECT_EQ(Ask(DC_PAPERS, got.data()), DWORD(papers));
    EXPECT_EQ(got, want);

    const int bins = core::GetBinNumbers(ctx, nullptr, sid::dmDefaultSource);
    ASSERT_GT(bins, 0);
    std::vector<uint16_t> wantBins(static_cast<size_t>(bins)), gotBins(static_cast<size_t>(bins));
    core::GetBinNumbers(ctx, wantBins.data(), sid::dmDefaultSource);
    EXPECT_EQ(Ask(DC_BINS, gotBins.data()), DWORD(bins));
    EXPECT_EQ(gotBins, wantBins);

    std::vector<WCHAR> wantNames(static_cast<size_t>(papers) * 64), gotNames(static_cast<size_t>(papers) * 64);
    core::GetPaperNames(ctx, wantNames.data(), 64, sid::dmPaperSize);
    EXPECT_EQ(Ask(DC_PAPERNAMES, gotNames.data()), DWORD(papers));
    EXPECT_EQ(gotNames, wantNames);

    const int resolutions = core::GetResolutionList(ctx, nullptr, core::kResolutionPairs);
    std::vector<int32_t> wantRes(static_cast<size_t>(resolutions) * 2), gotRes(static_cast<size_t>(resolutions) * 2);
    core::GetResolutionList(ctx, wantRes.data(), core::kResolutionPairs);
    EXPECT_EQ(Ask(DC_ENUMRESOLUTIONS, gotRes.data()), DWORD(resolutions));
    EXPECT_EQ(gotRes, wantRes);

    EXPECT_EQ(Ask(DC_FIELDS, nullptr), DWORD(core::ReadLe32(ctx->devmode + core::dmo::Fields)));
    core::ReleaseContext(ctx, core::kReleaseDestroy);
    ClosePrinter(printer);
}

// DC_COPIES is the model's most copies, and a device mode asking for more
// gets that most: the sample model changed to allow 250 copies.
TEST_F(DeviceCapabilities, CopiesAreTheModelsMost) {
    const std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL";
    std::string model = ReadHostFile(Host(path));
    const std::string from = "*NumericValue: 1 \"1 1 1 999\"";
    const size_t at = model.find(from);
    ASSERT_NE(at, std::string::npos);
    model.replace(at, from.size(), "*NumericValue: 1 \"1 1 1 250\"");
    WriteHostFile(Host(path), model);
    EXPECT_EQ(Ask(DC_COPIES, nullptr), 250u);
    HANDLE printer = Open(kPrinterName, PRINTER_ACCESS_USE);
    ASSERT_NE(printer, nullptr);
    for (int16_t asked : {250, 251, 1000}) {
        std::vector<BYTE> in(220, 0), out(1236, 0);
        core::WriteLe16(in.data() + core::dmo::SpecVersion, core::kSpecVersion401);
        core::WriteLe16(in.data() + core::dmo::Size, 220);
        core::WriteLe32(in.data() + core::dmo::Fields, core::kDmCopies);
        core::WriteLe16(in.data() + core::dmo::Copies, uint16_t(asked));
        ASSERT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(kPrinterName),
                                      reinterpret_cast<DEVMODEW*>(out.data()), reinterpret_cast<DEVMODEW*>(in.data()),
                                      DM_IN_BUFFER | DM_OUT_BUFFER),
                  1);
        EXPECT_EQ(core::ReadLe16(out.data() + core::dmo::Copies), 250) << asked;
    }
    ClosePrinter(printer);
}

// The paper sources follow the installed options: trays 3 and 4 come with
// the paper bank ("BankTray" in the printer's data, off as installed), so
// DC_BINS and DC_BINNAMES offer them only while the bank is installed, as the
// options dialog shows it. Bins are the device-mode source codes: 7 automatic,
// 1 tray 1, 3 tray 2, 2 tray 3, 256 tray 4, 4 bypass.
TEST_F(DeviceCapabilities, PaperSourcesFollowThePaperBank) {
    struct Case {
        const char* what;
        int bank;  // -1: as installed
        std::vector<uint16_t> bins;
        std::vector<testsupport::WString> names;
    };
    const Case cases[] = {
        {"as installed", -1, {7, 1, 3, 4}, {TEXT("Auto Select"), TEXT("Tray 1"), TEXT("Tray 2"), TEXT("Bypass Tray")}},
        {"bank installed", 1, {7, 1, 3, 2, 256, 4},
         {TEXT("Auto Select"), TEXT("Tray 1"), TEXT("Tray 2"), TEXT("Tray 3"), TEXT("Tray 4"), TEXT("Bypass Tray")}},
        {"bank removed again", 0, {7, 1, 3, 4}, {TEXT("Auto Select"), TEXT("Tray 1"), TEXT("Tray 2"), TEXT("Bypass Tray")}},
    };
    HANDLE printer = Open(kPrinterName, PRINTER_ALL_ACCESS);
    ASSERT_NE(printer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bank >= 0) {
            BYTE value[4] = {BYTE(c.bank), 0, 0, 0};
            ASSERT_EQ(SetPrinterDataW(printer, testsupport::W(TEXT("BankTray")), REG_BINARY, value, 4), DWORD(ERROR_SUCCESS));
        }
        const DWORD count = Ask(DC_BINS, nullptr);
        ASSERT_EQ(count, DWORD(c.bins.size()));
        std::vector<uint16_t> bins(count + 1, 0xEEEE);
        EXPECT_EQ(Ask(DC_BINS, bins.data()), count);
        EXPECT_EQ(bins[count], 0xEEEE) << "written past the bins";
        bins.resize(count);
        EXPECT_EQ(bins, c.bins);
        std::vector<WCHAR> names(24 * count, 0);
        ASSERT_EQ(Ask(DC_BINNAMES, names.data()), count);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(testsupport::WString(names.data() + 24 * i), c.names[i]) << i;
    }
    ClosePrinter(printer);
}

TEST_F(DeviceCapabilities, UnknownPrinterFails) {
    EXPECT_EQ(DeviceCapabilitiesW(TEXT("No Such Printer"), TEXT("LPT1:"), DC_BINS, nullptr, nullptr), -1);
}

}  // namespace

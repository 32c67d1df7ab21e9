// The device instance on the sample printer: what DrvEnablePDEV takes from
// the job's settings and reports to the engine, the settings snapshot rules,
// a reset outside a document, and the printer's data left untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/devmode/devmode_buffer.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "gr64/device_caps.h"
#include "platform/machine.h"
#include "tests/gr64/print_job_support.h"

namespace {

namespace fs = std::filesystem;
namespace sid = core::sid;
using corvel::DevicePdev;

// Fixture for device-instance tests. Settings are changed in the instance's context and then
// pulled into the instance's fields by ReadPdevSettings. Most tests then compare those fields or
// the GDIINFO/DEVINFO records built from them.
class DeviceInstance : public corveltest::PrintJobTest {
protected:
    // The job's device mode as an application hands it over: the printer's
    // own, with the paper fields changed.
    std::vector<BYTE> JobDevmode(DWORD fields, short orientation, short paper, short length, short width) {
        // kDevmodeTotalSize bytes are copied from the opened printer's device mode, so the private
        // part after the public fields comes along unchanged. Only the five public fields below
        // differ.
        std::vector<BYTE> dm(open_->devmode, open_->devmode + core::kDevmodeTotalSize);
        auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
        pub->dmFields = fields;
        pub->dmOrientation = orientation;
        pub->dmPaperSize = paper;
        pub->dmPaperLength = length;
        pub->dmPaperWidth = width;
        return dm;
    }
    static int32_t Setting(DevicePdev* pdev, uint16_t id) {
        // The value is passed through uint32_t to int32_t, so its bit pattern is kept and compared
        // as a signed number.
        return int32_t(uint32_t(core::GetSettingValue(pdev->context, id)));
    }
    // Takes a snapshot of every regular file under Root(), keyed by path and read as binary.
    // Comparing two snapshots shows any file written, removed or added.
    std::map<std::string, std::string> MachineFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(Root())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[e.path().string()] = bytes.str();
        }
        return files;
    }
};

// Enabled without a device mode, the instance holds no copy but does build a context. The instance
// and its stream share the printer handle, and the stream points back at the instance. Flags and
// page number start at zero.
TEST_F(DeviceInstance, WithoutADeviceModeTheInstanceKeepsNoCopy) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    EXPECT_TRUE(corvel::IsValidPdev(pdev));
    EXPECT_EQ(pdev->devmodeCopy, nullptr);
    EXPECT_NE(pdev->context, nullptr);
    EXPECT_EQ(pdev->printer, printer_);
    EXPECT_EQ(pdev->stream.printer, printer_);
    EXPECT_EQ(pdev->stream.pdev, pdev);
    EXPECT_NE(pdev->engineDevice, nullptr);
    EXPECT_EQ(pdev->flags, 0u);
    EXPECT_EQ(pdev->pageNumber, 0);
}

TEST_F(DeviceInstance, TheGivenDeviceModeIsCopiedWithItsPrivatePart) {
    auto dm = JobDevmode(core::kDmOrientation, 1, 9, 0, 0);
    const auto* pub = reinterpret_cast<const DEVMODEW*>(dm.data());
    DevicePdev* pdev = Enable(pub);
    ASSERT_NE(pdev, nullptr);
    ASSERT_NE(pdev->devmodeCopy, nullptr);
    // The copy's length is the public size plus dmDriverExtra, so the private part is copied too.
    // The memcmp covers exactly that many bytes.
    EXPECT_EQ(pdev->devmodeCopyBytes, uint32_t(pub->dmSize) + pub->dmDriverExtra);
    EXPECT_EQ(std::memcmp(pdev->devmodeCopy, dm.data(), pdev->devmodeCopyBytes), 0);
}

TEST_F(DeviceInstance, AnInstanceNeedsTheModuleInstance) {
    // With no module instance set, Enable fails and returns null.
    corvel::SetModuleInstance(nullptr);
    EXPECT_EQ(Enable(), nullptr);
}

// ReadPdevSettings re-reads the context into the instance after each SetSettingValue. A print
// quality of 0 keeps 600, and a nonzero value such as 1200 is taken as it is.
TEST_F(DeviceInstance, APrintQualityOf0MeansSixHundredDotsAnInch) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(pdev->resolution, 600);
    ASSERT_TRUE(core::SetSettingValue(pdev->context, sid::dmPrintQuality, 0));
    corvel::ReadPdevSettings(pdev);
    EXPECT_EQ(pdev->resolution, 600);
    ASSERT_TRUE(core::SetSettingValue(pdev->context, sid::dmPrintQuality, 1200));
    corvel::ReadPdevSettings(pdev);
    EXPECT_EQ(pdev->resolution, 1200);
}

TEST_F(DeviceInstance, TheSystemsMajorVersionIsTaken) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    EXPECT_EQ(pdev->osMajorVersion, 10u);
    // The instance takes its major version from the configuration key; the key is set back to 10
    // at the end so later tests see the default.
    ASSERT_TRUE(VxConfigSet("version.major", "5"));
    corvel::ReadPdevSettings(pdev);
    EXPECT_EQ(pdev->osMajorVersion, 5u);
    ASSERT_TRUE(VxConfigSet("version.major", "10"));
}

TEST_F(DeviceInstance, AnOddBinstroTurnsBandingOffEvenWhenImagePrintIsOn) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    struct Case {
        int binstro, imagePrint;
        int16_t banding, passThrough;
    } cases[] = {{0, 1, 1, 0}, {1, 1, 0, 1}, {3, 1, 0, 1}, {2, 1, 1, 0}, {1, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binstro);
        ASSERT_TRUE(core::SetSettingValue(pdev->context, sid::rdmBinstro, c.binstro));
        ASSERT_TRUE(core::SetSettingValue(pdev->context, sid::rdmImagePrint, c.imagePrint));
        corvel::ReadPdevSettings(pdev);
        EXPECT_EQ(pdev->banding, c.banding);
        EXPECT_EQ(pdev->passThrough, c.passThrough);
    }
}

// With imagePrint 0, colour process 0 and rdmHidden2Func9 set, ReadPdevSettings makes colorProcess
// 2. When imagePrint is set to 1, the colour process stays 0.
TEST_F(DeviceInstance, WithNoColourProcessTheHiddenSwitchMakesItColour) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    ASSERT_TRUE(core::SetSettingValue(pdev->context, sid::rdmImagePrint, 0));
    ASSERT_TRUE(core::SetSettingValue(pdev->context, sid::rdmColorProcess, 0));
    ASSERT_TRUE(core::SetSettingValue(pdev->context, sid::rdmHidden2Func9, 1));
    corvel::ReadPdevSettings(pdev);
    EXPECT_EQ(pdev->colorProcess, 2);
    ASSERT_TRUE(core::SetSettingValue(pdev->context, sid::rdmImagePrint, 1));
    corvel::ReadPdevSettings(pdev);
    EXPECT_EQ(pdev->colorProcess, 0) << "a banded job keeps its colour process";
}

TEST_F(DeviceInstance, ImageReductionSwitch) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    core::PrinterContext* c = pdev->context;
    struct Case {
        const char* what;
        int srcLength, dstLength, srcWidth, dstWidth, nup, nupKind, scaleH, scaleV, method;
        int32_t expected;
    } cases[] = {
        {"plain", 1000, 1000, 800, 800, 0, 0, 100, 100, 0, 1},
        {"source shorter", 999, 1000, 800, 800, 0, 0, 100, 100, 0, 0},
        {"source narrower", 1000, 1000, 799, 800, 0, 0, 100, 100, 0, 0},
        {"N-up kind 9", 1000, 1000, 800, 800, 1, 9, 100, 100, 0, 0},
        {"N-up of another kind", 1000, 1000, 800, 800, 1, 8, 100, 100, 0, 1},
        {"scaled up across", 1000, 1000, 800, 800, 0, 0, 101, 100, 0, 0},
        {"scaled up down the page", 1000, 1000, 800, 800, 0, 0, 100, 101, 0, 0},
        {"print method 7", 1000, 1000, 800, 800, 0, 0, 100, 100, 7, 0},
        {"print method 5", 1000, 1000, 800, 800, 0, 0, 100, 100, 5, 0},
    };
    // Every row sets all nine settings, so nothing carries over from the previous row. The "plain"
    // row gives 1. Each other row changes one input: a smaller source, N-up kind 9, a scale above
    // 100, or print method 5 or 7. Each of these gives 0, while N-up of kind 8 still gives 1.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        core::SetSettingValue(c, sid::rdmSrcPaperPrnLengthDot, k.srcLength);
        core::SetSettingValue(c, sid::rdmDstPaperPrnLengthDot, k.dstLength);
        core::SetSettingValue(c, sid::rdmSrcPaperPrnWidthDot, k.srcWidth);
        core::SetSettingValue(c, sid::rdmDstPaperPrnWidthDot, k.dstWidth);
        core::SetSettingValue(c, sid::rdmFuncSelectNup, k.nup);
        core::SetSettingValue(c, sid::rdmNUPPOSTKind, k.nupKind);
        core::SetSettingValue(c, sid::rdmScaleH, k.scaleH);
        core::SetSettingValue(c, sid::rdmScaleV, k.scaleV);
        core::SetSettingValue(c, sid::rdmPrnMethod, k.method);
        // SetSettingValue's result is not checked above. This reads one value back to confirm that
        // the settings really took the row's values.
        ASSERT_EQ(Setting(pdev, sid::rdmScaleV), k.scaleV) << "the setting takes the test's value";
        corvel::ReadPdevSettings(pdev);
        EXPECT_EQ(pdev->imageReduction, k.expected);
    }
}

TEST_F(DeviceInstance, PageGeometryComesFromTheJobsPaper) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    core::PrinterContext* c = pdev->context;
    core::SetSettingValue(c, sid::dmPrintQuality, 600);
    core::SetSettingValue(c, sid::rdmSrcPaperWidthDot, 4960);
    core::SetSettingValue(c, sid::rdmSrcPaperLengthDot, 7016);
    core::SetSettingValue(c, sid::rdmSrcPaperPrnWidthDot, 4760);
    core::SetSettingValue(c, sid::rdmSrcPaperPrnLengthDot, 6816);
    core::SetSettingValue(c, sid::rdmSrcXOffset, 100);
    core::SetSettingValue(c, sid::rdmSrcYOffset, 120);
    corvel::ReadPdevSettings(pdev);
    EXPECT_EQ(pdev->physicalWidth, 4960);
    EXPECT_EQ(pdev->physicalLength, 7016);
    EXPECT_EQ(pdev->printableWidth, 4760);
    EXPECT_EQ(pdev->printableLength, 6816);
    // Both tenth-millimetre sizes are truncated, not rounded: 2015.07 becomes 2015 and 2885.4
    // becomes 2885.
    EXPECT_EQ(pdev->printableWidthTenthMm, 2015);   // 4760 x 254 / 600 = 2015.07
    EXPECT_EQ(pdev->printableLengthTenthMm, 2885);  // 6816 x 254 / 600 = 2885.4
    EXPECT_EQ(pdev->offsetX, 100);
    EXPECT_EQ(pdev->offsetY, 120);

    GDIINFO g{};
    corvel::FillGdiInfo(pdev, sizeof g, &g);
    EXPECT_EQ(g.ulVersion, 0x500u);
    EXPECT_EQ(g.ulTechnology, ULONG(DT_RASPRINTER));
    // These values follow from the tenth-millimetre sizes above: 2015 × 100 = 201500 and 2885 ×
    // 100 = 288500, written negated.
    EXPECT_EQ(LONG(g.ulHorzSize), -201500) << "negative micrometres";
    EXPECT_EQ(LONG(g.ulVertSize), -288500);
    EXPECT_EQ(g.ulHorzRes, 4760u);
    EXPECT_EQ(g.ulVertRes, 6816u);
    EXPECT_EQ(g.ulLogPixelsX, 600u);
    EXPECT_EQ(g.ulAspectXY, 848u);
    EXPECT_EQ(g.denStyleStep, 24);
    EXPECT_EQ(g.ulHTPatternSize, 7u);
    EXPECT_EQ(g.ptlPhysOffset.x, 100);
    EXPECT_EQ(g.ptlPhysOffset.y, 120);
    EXPECT_EQ(g.szlPhysSize.cx, 4960);
    EXPECT_EQ(g.szlPhysSize.cy, 7016);
    EXPECT_EQ(g.flTextCaps, 0x581Fu);
    EXPECT_EQ(g.ciDevice.Red.x, 6380);
    EXPECT_EQ(g.ciDevice.MagentaInYellowDye, 10000);
    EXPECT_EQ(g.flHTFlags, ULONG(HT_FLAG_HAS_BLACK_DYE));
    // rdmExtPrintArea 2 turns the sizes into positive whole millimetres: 2015 / 10 truncates to
    // 201 and 2885 / 10 to 288.
    core::SetSettingValue(c, sid::rdmExtPrintArea, 2);
    corvel::ReadPdevSettings(pdev);
    corvel::FillGdiInfo(pdev, sizeof g, &g);
    EXPECT_EQ(g.ulHorzSize, 201u) << "millimetres, cut";
    EXPECT_EQ(g.ulVertSize, 288u);
}

TEST_F(DeviceInstance, HalftonePatternSizes) {
    struct Case {
        ULONG x, y, code;
    } cases[] = {{179, 600, 3}, {180, 180, 5}, {400, 600, 7}, {600, 600, 7}, {900, 900, 9},
                 {1200, 1200, 11}, {1800, 2400, 13}, {2400, 2400, 15}};
    // The code rises with resolution: 179 gives 3, but 180 gives 5. The rows with unequal axes,
    // {179, 600} and {1800, 2400}, get the code of their first and smaller value.
    for (const Case& c : cases) EXPECT_EQ(corvel::GetHalftonePatternSize(c.x, c.y, FALSE), c.code) << c.x;
    // With the last argument TRUE, 600 dots an inch gives 5 instead of the 7 it gets with FALSE.
    EXPECT_EQ(corvel::GetHalftonePatternSize(600, 600, TRUE), 5u);
}

TEST_F(DeviceInstance, TheEngineGetsCapabilitiesAndAPalette) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    // gdi_ and dev_ hold what Enable reported to the engine. They agree with the instance's
    // resolution, printable width and palette, and list no device fonts.
    EXPECT_EQ(gdi_.ulLogPixelsX, pdev->resolution);
    EXPECT_EQ(gdi_.ulHorzRes, ULONG(pdev->printableWidth));
    EXPECT_NE(dev_.hpalDefault, nullptr);
    EXPECT_EQ(dev_.hpalDefault, pdev->palette);
    EXPECT_EQ(dev_.cFonts, 0u);
    EXPECT_NE(dev_.flGraphicsCaps, 0u);
}

TEST_F(DeviceInstance, DeviceInfoFollowsTheJob) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    struct Case {
        const char* what;
        int16_t banding, colorProcess, color;
        int32_t emf;
        uint8_t matching, icm;
        FLONG caps;
        ULONG dither;
    } cases[] = {
        {"device surface, EMF", 0, 2, 2, 1, 0, 0, 0x1F, BMF_24BPP},
        {"device surface, raw", 0, 2, 2, 0, 0, 0, 0x1F | GCAPS_DONTJOURNAL, BMF_24BPP},
        {"colour with ICM", 0, 2, 2, 1, 1, 1, 0x1F | GCAPS_ICM, BMF_24BPP},
        {"banded colour", 1, 2, 2, 1, 0, 0, 0x430, BMF_24BPP},
        {"banded one-bit", 1, 1, 1, 1, 0, 0, 0x430 | GCAPS_FORCEDITHER, BMF_1BPP},
    };
    // Each row writes the six instance fields directly, without going through settings, before
    // FillDevInfo runs. Non-banded rows share 0x1F: raw spooling (emf 0) adds GCAPS_DONTJOURNAL,
    // and matching with an ICM type adds GCAPS_ICM. Banded rows use 0x430. A one-bit colour
    // process adds GCAPS_FORCEDITHER, a 1bpp dither format and a dither width of 8; the other rows
    // get 24bpp and 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pdev->banding = c.banding;
        pdev->colorProcess = c.colorProcess;
        pdev->color = c.color;
        pdev->emfSpooling = c.emf;
        pdev->colorMatching = c.matching;
        pdev->icmType = c.icm;
        DEVINFO d{};
        ASSERT_TRUE(corvel::FillDevInfo(pdev, sizeof d, &d, 7));
        EXPECT_EQ(d.flGraphicsCaps, c.caps);
        EXPECT_EQ(d.iDitherFormat, c.dither);
        EXPECT_EQ(d.cxDither, c.dither == BMF_1BPP ? 8 : 0);
        EXPECT_EQ(d.hpalDefault, pdev->palette);
    }
}

TEST_F(DeviceInstance, TheDefaultFontAtSixHundredDotsAnInch) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    pdev->banding = 0;
    pdev->language = 0;
    pdev->defaultFontFlag = 1;
    pdev->resolution = 600;
    DEVINFO d{};
    ASSERT_TRUE(corvel::FillDevInfo(pdev, sizeof d, &d, 7));
    // At 600 dots an inch with defaultFontFlag 1, both the default and the variable font get
    // height 87 and width 43.
    EXPECT_EQ(d.lfDefaultFont.lfHeight, 87);
    EXPECT_EQ(d.lfDefaultFont.lfWidth, 43);
    EXPECT_EQ(d.lfDefaultFont.lfWeight, 400);
    EXPECT_EQ(d.lfDefaultFont.lfPitchAndFamily, 0x11);
    EXPECT_EQ(d.lfDefaultFont.lfCharSet, 0) << "code page 1252 is character set 0";
    EXPECT_EQ(d.lfAnsiVarFont.lfHeight, 87);
    EXPECT_EQ(d.lfAnsiVarFont.lfCharSet, 0);
    // Code page 932 turns the character set into 128, the Shift-JIS set.
    vx::engine::SetCodePages(932, 932);
    ASSERT_TRUE(corvel::FillDevInfo(pdev, sizeof d, &d, 7));
    EXPECT_EQ(d.lfDefaultFont.lfCharSet, 128);
    // Only as much of the record as the engine gave room for is written.
    DEVINFO guard;
    std::memset(&guard, 0xAB, sizeof guard);
    // With a size of 4, only the first four bytes are written. Byte 4 keeps its 0xAB fill.
    ASSERT_TRUE(corvel::FillDevInfo(pdev, 4, &guard, 7));
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&guard)[4], 0xAB);
}

TEST_F(DeviceInstance, ALandscapeUserSizeTradesLengthAndWidth) {
    // The sample model with the custom size (paper id 256) among its papers.
    const std::string path = Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL");
    std::string model = ReadHostFile(path);
    // The free-size choice is inserted just before the next '*' after the A4 line. If the A4 line
    // is missing, next stays npos and the assertion stops the test before any write.
    const size_t a4 = model.find("*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4:");
    const size_t next = a4 == std::string::npos ? a4 : model.find('*', a4 + 1);
    ASSERT_NE(next, std::string::npos);
    model.insert(next, "*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT: \"\"\r\n");
    WriteHostFile(path, model);
    // Both caches are cleared so that Enable reads the edited model and not a description held
    // from an earlier test.
    core::PurgeContextCache(1);
    core::FreeModelDescriptionCache();
    // Width 210 mm and length 297 mm as the application gives a landscape page.
    auto dm = JobDevmode(core::kDmOrientation | core::kDmPaperSize | core::kDmPaperLength | core::kDmPaperWidth, 2, 256,
                         2970, 2100);
    DevicePdev* pdev = Enable(reinterpret_cast<const DEVMODEW*>(dm.data()));
    ASSERT_NE(pdev, nullptr);
    const auto* pub = reinterpret_cast<const DEVMODEW*>(pdev->context->devmode);
    EXPECT_EQ(pub->dmOrientation, 2);
    // The landscape page's length 2970 and width 2100 are swapped in the context's device mode,
    // which now holds length 2100 and width 2970.
    EXPECT_EQ(pub->dmPaperLength, 2100);
    EXPECT_EQ(pub->dmPaperWidth, 2970);
    EXPECT_EQ(Setting(pdev, sid::rdmPaperFreeSizeLength), 9920);
    EXPECT_EQ(Setting(pdev, sid::rdmPaperFreeSizeWidth), 14030);
}

// From a fresh printer on (one no module has opened a context on yet, opened
// with the full access the spooler gives the rendering module): the first
// rendering context finds none of the packed lock words and font lists the
// other modules store, builds them in its own context and writes nothing of
// the printer. Only the model's cache file (outside the spooler's files) may
// be added by the first context.
TEST_F(DeviceInstance, EnablingAndDisablingWritesNothingOfThePrinter) {
    // printer_ is swapped to the fresh printer so that Enable uses it. The sample handle is put
    // back before the fresh one is closed.
    ASSERT_EQ(coretest::AddVdlxPrinter(u"Fresh"), DWORD(ERROR_SUCCESS));
    HANDLE fresh = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Fresh"), &fresh, &all));
    const HANDLE sample = printer_;
    printer_ = fresh;
    const auto before = MachineFiles();
    // Two enable/disable rounds are run, so that a second context, which finds whatever the first
    // one built, must also leave the printer's files as they were.
    for (int i = 0; i < 2; ++i) {
        DevicePdev* pdev = Enable();
        EXPECT_NE(pdev, nullptr);
        if (pdev) Disable(pdev);
    }
    const auto after = MachineFiles();
    printer_ = sample;
    ClosePrinter(fresh);
    // Every file from before must still exist with the same bytes.
    for (const auto& [path, bytes] : before) {
        auto it = after.find(path);
        ASSERT_NE(it, after.end()) << path << " went away";
        EXPECT_TRUE(it->second == bytes) << path << " was written";
    }
    for (const auto& [path, bytes] : after) {
        if (before.count(path)) continue;
        // A new file is allowed only where its path does not contain "/spooler/".
        EXPECT_EQ(path.find("/spooler/"), std::string::npos) << path << " was added";
    }
}

TEST_F(DeviceInstance, AResetOutsideADocumentChangesNothing) {
    DevicePdev* a = Enable();
    DevicePdev* b = Enable();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->pageNumber = 5;
    // The reset succeeds outside a document. The new instance keeps page number 0 and empty flags,
    // although the old one was at page 5.
    EXPECT_TRUE(corvel::DrvResetPDEV(reinterpret_cast<DHPDEV>(a), reinterpret_cast<DHPDEV>(b)));
    EXPECT_EQ(b->pageNumber, 0);
    EXPECT_EQ(b->flags, 0u);
    EXPECT_EQ(a->flags, 0u);
}

TEST_F(DeviceInstance, DamagedInstancesAreRefused) {
    DevicePdev* a = Enable();
    ASSERT_NE(a, nullptr);
    // A by-value copy is damaged, not a itself, so a stays intact while each entry point refuses
    // the copy. DrvDisablePDEV and DrvCompletePDEV return nothing, so their refusal shows only in
    // the last error.
    DevicePdev copy = *a;
    copy.magicEnd = 0;
    SetLastError(0);
    EXPECT_FALSE(corvel::DrvResetPDEV(reinterpret_cast<DHPDEV>(a), reinterpret_cast<DHPDEV>(&copy)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    corvel::DrvDisablePDEV(reinterpret_cast<DHPDEV>(&copy));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    corvel::DrvCompletePDEV(nullptr, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(DeviceInstance, DitheringIsLeftToTheEnginesHalftoneForEveryColour) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    DevicePdev damaged = *pdev;
    damaged.magicEnd = 0;
    struct Case {
        DHPDEV instance;
        ULONG mode, rgb;
        DWORD error;  // what the last error holds afterwards
    } cases[] = {
        {reinterpret_cast<DHPDEV>(pdev), DM_DEFAULT, 0x000000, 0xDEAD},
        {reinterpret_cast<DHPDEV>(pdev), DM_DEFAULT, 0xFFFFFF, 0xDEAD},
        {reinterpret_cast<DHPDEV>(pdev), DM_MONOCHROME, 0x808080, 0xDEAD},
        {reinterpret_cast<DHPDEV>(pdev), DM_DEFAULT, 0xFF123456, 0xDEAD},
        // Refused instances get the engine's halftone too, never DCR_SOLID (0),
        // which would ask the engine for the nearest solid colour.
        {nullptr, DM_DEFAULT, 0x0000FF, ERROR_INVALID_PARAMETER},
        {reinterpret_cast<DHPDEV>(&damaged), DM_MONOCHROME, 0x0000FF, ERROR_INVALID_PARAMETER},
    };
    // Every row returns DCR_HALFTONE and leaves all 64 dither slots at their 0xAB fill. For a live
    // instance, the preset 0xDEAD error is left alone; for a null or damaged one, it becomes
    // ERROR_INVALID_PARAMETER.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "mode " << c.mode << " colour 0x" << c.rgb);
        ULONG dither[64];
        std::memset(dither, 0xAB, sizeof dither);
        SetLastError(0xDEAD);
        EXPECT_EQ(corvel::DrvDitherColor(c.instance, c.mode, c.rgb, dither), ULONG(DCR_HALFTONE));
        EXPECT_EQ(GetLastError(), c.error);
        for (ULONG v : dither) ASSERT_EQ(v, 0xABABABABu) << "nothing is written into the dither";
    }
}

TEST_F(DeviceInstance, ADeviceSurfaceOfThePrintableSize) {
    DevicePdev* pdev = Enable();
    ASSERT_NE(pdev, nullptr);
    pdev->banding = 0;
    // With banding 0, the surface is a device surface associated with the instance's engine
    // device. Disabling it clears pdev->surface.
    HSURF s = corvel::DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev));
    ASSERT_NE(s, nullptr);
    const vx::engine::SurfaceInfo info = vx::engine::SurfaceState(s);
    EXPECT_TRUE(info.device);
    EXPECT_TRUE(info.associated);
    EXPECT_EQ(info.hdev, pdev->engineDevice);
    EXPECT_EQ(info.hooks, FLONG(0x24EB));
    corvel::DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev));
    EXPECT_EQ(pdev->surface, nullptr);
}

}  // namespace

// The text blocks of a job printed on the sample printer: the job-start,
// page-start and page-end blocks carry the model's command groups with the
// PJL lines of the job's settings, worked out from the sample model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gr64/print_job_support.h"

namespace {

using corvel::DevicePdev;

// The device mode's documented field bits and orientation value.
constexpr DWORD kFieldOrientation = 0x00000001;
constexpr DWORD kFieldCopies = 0x00000100;
constexpr short kLandscape = 2;

// The fixture runs a whole print job on the sample printer and reads back the decoded stream, so
// that the tests can pick out the text blocks by their tag.
class JobBlocks : public corveltest::PrintJobTest {
protected:
    // A document of PAGES empty pages; the decoded stream.
    vdlxstream::JobStream Print(int pages, const DEVMODEW* devmode = nullptr) {
        // The spool library is installed and capture is started before the device is enabled.
        // Decoded() at the end reads what this capture recorded.
        InstallSpool("VxSplFull.dll");
        Capture();
        DevicePdev* pdev = Enable(devmode);
        EXPECT_NE(pdev, nullptr);
        // If enabling fails, an empty JobStream is returned, and the tests then find no blocks.
        if (!pdev) return {};
        // The document is named "Memo" and given job id 7. Every page and the end of the document
        // go to the surface of this same device.
        EXPECT_TRUE(corvel::DrvStartDoc(Surface(pdev), const_cast<LPWSTR>(u"Memo"), 7));
        for (int i = 0; i < pages; ++i) {
            SURFOBJ* so = Surface(pdev);
            EXPECT_TRUE(corvel::DrvStartPage(so));
            // Each page is started and then sent. With two pages, the stream therefore holds two
            // page-start blocks and two page-end blocks.
            EXPECT_TRUE(corvel::DrvSendPage(so));
        }
        EXPECT_TRUE(corvel::DrvEndDoc(Surface(pdev), 0));
        vdlxstream::JobStream s = Decoded();
        // If the decoder stops, the test shows its error text and the byte offset where it
        // stopped.
        EXPECT_TRUE(s.ok) << s.error << " at " << s.errorOffset;
        return s;
    }
    // The payload of each block with TAG, in order.
    static std::vector<std::string> Texts(const vdlxstream::JobStream& s, uint8_t tag) {
        std::vector<std::string> out;
        for (const auto& b : s.blocks) {
            if (b.tag != tag) continue;
            std::string text;
            // A block's text is spread over its decoded lines. Joining the lines must give back
            // exactly the length recorded in the block.
            for (const auto& l : b.lines) text += l.text;
            EXPECT_EQ(text.size(), b.length);
            out.push_back(text);
        }
        return out;
    }
};

// This is the default job-start text of the sample model. The copies line keeps a space before its
// line end because of the OptionCommand pair.
const char kJobStart[] =
    "\x1B%-12345X@PJL\r\n"
    "@PJL JOB NAME=\"VDLX\"\r\n"
    "@PJL SET COPIES = 1 \r\n"
    "@PJL SET RENDERMODE=COLOR\r\n"
    "@PJL SET RESOLUTION=600\r\n"
    "@PJL SET DUPLEX=OFF\r\n"
    "@PJL SET SORT=OFF\r\n"
    "@PJL ENTER LANGUAGE=VDLX\r\n"
    "@PJL SET DEVFONTID = \"1+Courier/2+CG Times/3+Univers/4+Letter Gothic/5+Line Printer/6+Symbol\" \r\n";
// The paper line appears twice because both the paper feature's base and its variant write the A4
// option's line.
const char kPageStart[] =
    "BeginPage\r\n"
    "@PJL SET PAPER=A4\r\n"
    "@PJL SET PAPER=A4\r\n"
    "@PJL SET MEDIASOURCE=AUTO\r\n"
    "@PJL SET MEDIATYPE=AUTO\r\n"
    "@PJL SET ORIENTATION=PORTRAIT\r\n";

// Tag 0xF3 is the job-start block, 0xF4 is page start and 0xF1 is page end. Only the first
// job-start block is compared, while every page gets its own page-start and page-end block.
TEST_F(JobBlocks, JobStartPageStartAndPageEndCarryTheCommandGroups) {
    const vdlxstream::JobStream s = Print(2);
    const std::vector<std::string> jobStart = Texts(s, 0xF3);
    ASSERT_FALSE(jobStart.empty());
    EXPECT_EQ(jobStart[0], kJobStart);
    EXPECT_EQ(Texts(s, 0xF4), (std::vector<std::string>{kPageStart, kPageStart}));
    EXPECT_EQ(Texts(s, 0xF1), (std::vector<std::string>{"EndPage\r\n", "EndPage\r\n"}));
}

TEST_F(JobBlocks, TheJobsDeviceModeChoosesTheLines) {
    // The copy is the full device mode of the open printer, which is longer than DEVMODEW alone.
    // This keeps its private part intact, and only the public fields are changed.
    std::vector<BYTE> dm(open_->devmode, open_->devmode + core::kDevmodeTotalSize);
    auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
    // The field bits mark dmCopies and dmOrientation as set, alongside the values the test writes.
    pub->dmFields |= kFieldCopies | kFieldOrientation;
    pub->dmCopies = 3;
    pub->dmOrientation = kLandscape;
    const vdlxstream::JobStream s = Print(1, pub);
    const std::vector<std::string> jobStart = Texts(s, 0xF3);
    ASSERT_FALSE(jobStart.empty());
    // The copies value 3 reaches the job-start block and the landscape orientation reaches the
    // page-start block, so both blocks are built from the device mode the job was enabled with.
    EXPECT_NE(jobStart[0].find("@PJL SET COPIES = 3 \r\n"), std::string::npos) << jobStart[0];
    const std::vector<std::string> pageStart = Texts(s, 0xF4);
    ASSERT_EQ(pageStart.size(), 1u);
    EXPECT_NE(pageStart[0].find("@PJL SET ORIENTATION=LANDSCAPE\r\n"), std::string::npos) << pageStart[0];
}

}  // namespace

// Banded pages on the sample printer: the band bitmap's height, the bands a
// page is sent in (image records flagged as bands, the page sent after the
// last), the state a page's bands start from, and refused instances.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gr64/drawing_state.h"
#include "tests/gr64/print_job_support.h"

namespace {

using corvel::DevicePdev;

// A byte of the stream file's record at AT.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

class Banding : public corveltest::PrintJobTest {
protected:
    void TearDown() override {
        if (so_) EngUnlockSurface(so_);
        if (pdev_ && pdev_->surface) corvel::DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev_));
        so_ = nullptr;
        // The base disables the instance: a second teardown (the tests that
        // end the job early call it themselves) must not look at it again.
        pdev_ = nullptr;
        PrintJobTest::TearDown();
    }
    // A banded instance of a page WIDTH x HEIGHT pixels, one bit a pixel
    // unless COLOUR, with its band surface made and locked, in a started
    // document.
    SURFOBJ* BandedInstance(LONG width, LONG height, bool colour = false) {
        InstallSpool("VxSplFull.dll");
        Capture();
        pdev_ = Enable();
        if (!pdev_) return nullptr;
        pdev_->banding = 1;
        pdev_->colorProcess = colour ? 2 : 1;
        pdev_->color = colour ? 2 : 1;
        pdev_->emfSpooling = 0;
        pdev_->printableWidth = pdev_->bandWidth = width;
        pdev_->printableLength = pdev_->bandHeight = height;
        HSURF surface = corvel::DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev_));
        if (!surface) return nullptr;
        so_ = EngLockSurface(surface);
        if (!so_ || !corvel::DrvStartDoc(so_, const_cast<LPWSTR>(u"Bands"), 3)) return nullptr;
        return so_;
    }
    // BandedInstance with its page started and its bands begun.
    SURFOBJ* StartedBands(LONG width, LONG height) {
        SURFOBJ* so = BandedInstance(width, height);
        POINTL at{};
        if (!so || !corvel::DrvStartPage(so) || !corvel::DrvStartBanding(so, &at)) return nullptr;
        return so;
    }
    // DrvStartPage, DrvStartBanding and DrvNextBand until the page ends; the
    // origins DrvNextBand reported, in order.
    std::vector<POINTL> BandedPage(SURFOBJ* so) {
        std::vector<POINTL> origins;
        EXPECT_TRUE(corvel::DrvStartPage(so));
        POINTL at{7, 7};
        EXPECT_TRUE(corvel::DrvStartBanding(so, &at));
        EXPECT_EQ(at.x, 0);
        EXPECT_EQ(at.y, 0);
        for (int n = 0; n < 100 && !(at.x == -1 && at.y == -1); ++n) {
            EXPECT_TRUE(corvel::DrvNextBand(so, &at));
            origins.push_back(at);
        }
        return origins;
    }
    std::vector<const vdlxstream::Record*> Images(const vdlxstream::JobStream& s) {
        std::vector<const vdlxstream::Record*> out;
        for (const auto& r : s.records)
            if (r.opcode == 0x20) out.push_back(&r);
        return out;
    }

    DevicePdev* pdev_ = nullptr;
    SURFOBJ* so_ = nullptr;
};

TEST_F(Banding, TheBandHoldsAbout300KBOfOneBitRowsInWholeGroupsOf32Lines) {
    // 307,200 / (one-bit bytes of a row) rounded down to 32 lines, plus 32,
    // at most the page: the same lines at 24 bits.
    struct Case {
        LONG width, height;
        bool colour;
        LONG bandHeight, scanBytes;
        ULONG format;
    } cases[] = {
        {4800, 6600, false, 544, 600, BMF_1BPP},    // 307,200 / 600 = 512, + 32
        {2400, 6600, false, 1056, 300, BMF_1BPP},   // 307,200 / 300 = 1,024, + 32
        {2400, 6600, true, 1056, 7200, BMF_24BPP},  // the lines of one bit, three bytes a pixel
        {4800, 300, false, 300, 600, BMF_1BPP},     // a page lower than a band
        {100, 6600, true, 6600, 300, BMF_24BPP},    // 307,200 / 16 = 19,200 + 32: more than the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        SURFOBJ* so = BandedInstance(c.width, c.height, c.colour);
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->sizlBitmap.cx, c.width);
        EXPECT_EQ(so->sizlBitmap.cy, c.bandHeight);
        EXPECT_EQ(so->lDelta, c.scanBytes);
        EXPECT_EQ(so->iBitmapFormat, c.format);
        EXPECT_TRUE(vx::engine::SurfaceState(pdev_->surface).banding);
        EXPECT_EQ(vx::engine::SurfaceState(pdev_->surface).hooks, FLONG(HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT));
        EXPECT_TRUE(corvel::DrvEndDoc(so, 0));
        TearDown();
        SetUp();
    }
}

TEST_F(Banding, APageIsSentInBandsDownToTheFirstBandThatReachesItsLastLine) {
    // Bands of 544 lines on a page 4,800 pixels wide: a page of a whole
    // number of bands ends with its own last band; no band lies wholly below
    // the page.
    struct Case {
        LONG height;
        std::vector<LONG> tops;
    } cases[] = {
        {1088, {0, 544}},       // exactly two bands
        {1100, {0, 544, 1088}},  // the third band reaches 532 lines below the page
        {544, {0}},
        {1089, {0, 544, 1088}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        SURFOBJ* so = BandedInstance(4800, c.height);
        ASSERT_NE(so, nullptr);
        const std::vector<POINTL> origins = BandedPage(so);
        ASSERT_EQ(origins.size(), c.tops.size());
        for (size_t i = 0; i + 1 < origins.size(); ++i) {
            EXPECT_EQ(origins[i].x, 0);
            EXPECT_EQ(origins[i].y, c.tops[i + 1]);
        }
        EXPECT_EQ(origins.back().x, -1);
        EXPECT_EQ(origins.back().y, -1);
        EXPECT_EQ(pdev_->bandCount, LONG(c.tops.size()));
        ASSERT_TRUE(corvel::DrvEndDoc(so, 0));
        const vdlxstream::JobStream s = Decoded();
        ASSERT_TRUE(s.ok) << s.error;
        const auto images = Images(s);
        ASSERT_EQ(images.size(), c.tops.size());
        for (size_t i = 0; i < images.size(); ++i) {
            EXPECT_EQ(images[i]->Get("banded"), 1);
            EXPECT_EQ(images[i]->Get("left"), 0);
            EXPECT_EQ(images[i]->Get("top"), c.tops[i]);
            EXPECT_EQ(images[i]->Get("right"), 4800);
            EXPECT_EQ(images[i]->Get("bottom"), c.tops[i] + 544);
        }
        // One page: its begin and end records around the bands.
        EXPECT_EQ(s.records.front().opcode, 0x60);
        EXPECT_EQ(s.records.back().opcode, 0x61);
        TearDown();
        SetUp();
    }
}

TEST_F(Banding, ABandGoesOutAsAOneBitImageRecordWithTheBandFlag) {
    SURFOBJ* so = StartedBands(4800, 1088);
    ASSERT_NE(so, nullptr);
    POINTL at{};
    // The engine's drawing: row 2 black from pixel 8 to 23, row 543 from 0 to 7.
    auto* bits = static_cast<uint8_t*>(so->pvScan0);
    bits[2 * 600 + 1] = 0x00;
    bits[2 * 600 + 2] = 0x00;
    bits[543 * 600] = 0x00;
    ASSERT_TRUE(corvel::DrvNextBand(so, &at));
    // The band bitmap is white again for the next band.
    for (ULONG i = 0; i < so->cjBits; ++i) ASSERT_EQ(static_cast<uint8_t*>(so->pvBits)[i], 0xFF) << i;
    ASSERT_TRUE(corvel::DrvNextBand(so, &at));
    ASSERT_TRUE(corvel::DrvEndDoc(so, 0));

    const std::string bytes = Capture().Bytes();
    const vdlxstream::JobStream s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    const auto images = Images(s);
    ASSERT_EQ(images.size(), 2u);
    // Record header: opcode, format 0, one bit without a palette (0x20), the
    // band flag 0x04; length 56 + 544 rows of 600 bytes = 326,456; the
    // rectangle (0, 0)-(4800, 544); source (0, 0); 4,800 pixels by 544 rows;
    // at (0, 0), 4,800 x 544.
    const uint8_t head[56] = {
        0x20, 0x00, 0x20, 0x04, 0x38, 0xFB, 0x04, 0x00,  // 326,456 = 0x0004FB38
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // left 0, top 0
        0xC0, 0x12, 0x00, 0x00, 0x20, 0x02, 0x00, 0x00,  // right 4,800, bottom 544
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // source x, y
        0xC0, 0x12, 0x00, 0x00, 0x20, 0x02, 0x00, 0x00,  // width 4,800, rows 544
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // x 0, y 0
        0xC0, 0x12, 0x00, 0x00, 0x20, 0x02, 0x00, 0x00,  // width 4,800, height 544
    };
    const size_t at0 = images[0]->offset;
    ASSERT_LE(at0 + 56 + 326400, bytes.size());
    EXPECT_EQ(std::memcmp(bytes.data() + at0, head, 56), 0);
    // Rows as drawn: 0xFF but for the black bytes.
    const std::vector<uint8_t>& rows = images[0]->data;
    ASSERT_EQ(rows.size(), 326400u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool black = i == 2 * 600 + 1 || i == 2 * 600 + 2 || i == 543 * 600;
        ASSERT_EQ(rows[i], black ? 0x00 : 0xFF) << i;
    }
    // The second band starts at line 544 and is white.
    EXPECT_EQ(Le32(bytes, images[1]->offset + 12), 544u);
    EXPECT_EQ(Le32(bytes, images[1]->offset + 20), 1088u);
    for (uint8_t b : images[1]->data) ASSERT_EQ(b, 0xFF);
}

TEST_F(Banding, BandingStartsWithoutAClipAndCopyingTheSourceOnAWhiteBand) {
    SURFOBJ* so = BandedInstance(4800, 1088);
    ASSERT_NE(so, nullptr);
    ASSERT_TRUE(corvel::DrvStartPage(so));
    // Earlier drawing left a clip rectangle and another raster operation.
    RECTL clipRect{10, 10, 20, 20};
    CLIPOBJ* clip = vx::engine::CreateClip(DC_RECT, clipRect);
    ASSERT_FALSE(corvel::ClipStateFailed(corvel::SetClipState(pdev_, clip)));
    ASSERT_TRUE(corvel::SetRopState(pdev_, 0x66));
    std::memset(so->pvBits, 0x5A, so->cjBits);
    POINTL at{};
    ASSERT_TRUE(corvel::DrvStartBanding(so, &at));
    for (ULONG i = 0; i < so->cjBits; ++i) ASSERT_EQ(static_cast<uint8_t*>(so->pvBits)[i], 0xFF) << i;
    ASSERT_TRUE(corvel::DrvNextBand(so, &at));
    ASSERT_TRUE(corvel::DrvNextBand(so, &at));
    ASSERT_TRUE(corvel::DrvEndDoc(so, 0));
    vx::engine::DeleteClip(clip);
    const vdlxstream::JobStream s = Decoded();
    ASSERT_TRUE(s.ok) << s.error;
    // Page begin, the clip rectangle and ROP 0x66 of the earlier drawing,
    // then the clip reset (0x37) and ROP 0xCC (0x31) before the bands.
    EXPECT_EQ(Opcodes(s), "60 10 31 37 31 20 20 61");
    std::vector<int64_t> rops;
    for (const auto& r : s.records)
        if (r.opcode == 0x31) rops.push_back(r.Get("rop"));
    EXPECT_EQ(rops, (std::vector<int64_t>{0x66, 0xCC}));
}

TEST_F(Banding, TheLastBandSendsThePage) {
    SURFOBJ* so = StartedBands(4800, 1100);
    ASSERT_NE(so, nullptr);
    POINTL at{};
    ASSERT_TRUE(corvel::DrvNextBand(so, &at));
    ASSERT_TRUE(corvel::DrvNextBand(so, &at));
    // Two of three bands: the page is still open.
    EXPECT_NE(pdev_->flags & corvel::kPdevPageStarted, 0u);
    EXPECT_EQ(Tags(Decoded()).find("F1"), std::string::npos);
    ASSERT_TRUE(corvel::DrvNextBand(so, &at));
    EXPECT_EQ(at.x, -1);
    EXPECT_EQ(at.y, -1);
    EXPECT_EQ(pdev_->flags & corvel::kPdevPageStarted, 0u);
    EXPECT_NE(Tags(Decoded()).find("F1"), std::string::npos);
    // A second page through the same surface starts from the top again.
    const std::vector<POINTL> second = BandedPage(so);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(pdev_->pageNumber, 2);
    ASSERT_TRUE(corvel::DrvEndDoc(so, 0));
}

TEST_F(Banding, ASpooledPageIsStartedByTheBandsWhenDrvStartPageWasNotCalled) {
    struct Case {
        bool emf, startPage;
        int pages;  // page numbers counted when the page has been banded
    } cases[] = {{true, false, 1}, {true, true, 1}, {false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.emf) + std::to_string(c.startPage));
        SURFOBJ* so = BandedInstance(4800, 544);
        ASSERT_NE(so, nullptr);
        pdev_->emfSpooling = c.emf;
        if (c.startPage) {
            ASSERT_TRUE(corvel::DrvStartPage(so));
        }
        POINTL at{};
        ASSERT_TRUE(corvel::DrvStartBanding(so, &at));
        EXPECT_EQ(pdev_->pageStartedByStartPage, 0);
        EXPECT_NE(pdev_->flags & corvel::kPdevPageStarted, 0u);
        ASSERT_TRUE(corvel::DrvNextBand(so, &at));
        EXPECT_EQ(pdev_->pageNumber, c.pages);
        ASSERT_TRUE(corvel::DrvEndDoc(so, 0));
        const vdlxstream::JobStream s = Decoded();
        ASSERT_TRUE(s.ok) << s.error;
        EXPECT_EQ(Opcodes(s).substr(0, 2), "60");
        TearDown();
        SetUp();
    }
}

TEST_F(Banding, ADamagedInstanceIsRefused) {
    SURFOBJ so{};
    DevicePdev fake{};
    so.dhpdev = reinterpret_cast<DHPDEV>(&fake);
    POINTL at{5, 5};
    SetLastError(0);
    EXPECT_FALSE(corvel::DrvStartBanding(&so, &at));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(corvel::DrvNextBand(&so, &at));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 5);
}

}  // namespace

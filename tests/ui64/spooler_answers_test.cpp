// DocumentPropertiesW and DeviceCapabilitiesW as any Windows program calls
// them on the sample printer: on Linux through the stand-in's spooler, on
// Windows (Wine) through the real one, which loads the driver's
// configuration module from the printer-driver directory. Both targets
// check the answers against the one table of expectations below, worked out
// from the sample model description (fixtures/models/VDLXOF1.VDL) and the
// English resource strings (fixtures/resources/core/VxCoreus.rc), so the
// stand-in and the real spooler are held to the same answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/printer_fixture.h"

namespace {

using testsupport::W;

constexpr LONG kDevmodeSize = 1236;
constexpr size_t kFields = 72, kOrientation = 76, kPaperSize = 78, kCollate = 100, kSpecVersion = 64,
                 kSize = 68, kDriverExtra = 70, kDriverVersion = 66;
constexpr DWORD kDmOrientation = 0x1, kDmPaperSize = 0x2, kDmCollate = 0x8000;
constexpr LONG kIdOk = 1;
constexpr uint16_t kPortrait = 1, kLandscape = 2, kPaperA4 = 9, kPaperA5 = 11, kPaperEnvelopeDl = 27, kCollateOn = 1;

uint16_t U16(const std::vector<BYTE>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t U32(const std::vector<BYTE>& b, size_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}
void Put16(std::vector<BYTE>& b, size_t at, uint16_t v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = BYTE(v >> (8 * i));
}
std::string Name(const BYTE* p, int chars) {
    std::string s;
    const WCHAR* w = reinterpret_cast<const WCHAR*>(p);
    for (int i = 0; i < chars && w[i]; ++i) s += w[i] < 0x80 ? char(w[i]) : '?';
    return s;
}

class SpoolerAnswers : public testsupport::SamplePrinterTest {
protected:
    void SetUp() override {
        SamplePrinterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        printer_ = Open(kPrinterName, PRINTER_ACCESS_USE);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        SamplePrinterTest::TearDown();
    }
    LONG Properties(std::vector<BYTE>* out, std::vector<BYTE>* in, DWORD mode) {
        return DocumentPropertiesW(nullptr, printer_, W(kPrinterName),
                                   out ? reinterpret_cast<DEVMODEW*>(out->data()) : nullptr,
                                   in ? reinterpret_cast<DEVMODEW*>(in->data()) : nullptr, mode);
    }
    std::vector<BYTE> Defaults() {
        std::vector<BYTE> out(kDevmodeSize, 0);
        EXPECT_EQ(Properties(&out, nullptr, DM_OUT_BUFFER), kIdOk);
        return out;
    }
    int Caps(WORD capability, void* output) {
        return DeviceCapabilitiesW(kPrinterName, TEXT("LPT1:"), capability, static_cast<LPWSTR>(output), nullptr);
    }
    HANDLE printer_ = nullptr;
};

TEST_F(SpoolerAnswers, DocumentPropertiesSizeAndDefaults) {
    EXPECT_EQ(Properties(nullptr, nullptr, 0), kDevmodeSize);
    const std::vector<BYTE> out = Defaults();
    EXPECT_EQ(U16(out, kSpecVersion), 0x401);
    EXPECT_EQ(U16(out, kDriverVersion), 0x400);
    EXPECT_EQ(U16(out, kSize), 220);
    EXPECT_EQ(U16(out, kDriverExtra), 1016);
    // The private part starts with this driver's signature.
    EXPECT_EQ(std::memcmp(out.data() + 220, "VDLX", 4), 0);
    // The model's defaults: portrait A4.
    EXPECT_EQ(U16(out, kOrientation), kPortrait);
    EXPECT_EQ(U16(out, kPaperSize), kPaperA4);
    EXPECT_TRUE(U32(out, kFields) & (kDmOrientation | kDmPaperSize));
}

// An application's device mode merged: this driver's, a public part alone,
// an older public part, and one with another driver's private part. The
// public fields it sets are taken; the answer has the smaller of the two
// public and private sizes.
TEST_F(SpoolerAnswers, DocumentPropertiesMergesAnInput) {
    const std::vector<BYTE> own = Defaults();
    struct Case {
        const char* what;
        uint16_t size;
        uint16_t extra;
        uint16_t specVersion;
        bool foreignPrivate;
    };
    const Case cases[] = {
        {"this driver's device mode", 220, 1016, 0x401, false},
        {"a public part alone", 220, 0, 0x401, false},
        {"an older public part", 156, 0, 0x400, false},
        {"another driver's private part", 220, 64, 0x401, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> in(size_t(c.size) + c.extra, 0);
        const size_t common = std::min<size_t>(in.size(), own.size());
        std::memcpy(in.data(), own.data(), std::min<size_t>(common, c.size));
        if (c.extra && !c.foreignPrivate) std::memcpy(in.data() + c.size, own.data() + 220, c.extra);
        if (c.foreignPrivate)
            for (size_t i = c.size; i < in.size(); ++i) in[i] = BYTE(0xA5 ^ i);
        Put16(in, kSpecVersion, c.specVersion);
        Put16(in, kSize, c.size);
        Put16(in, kDriverExtra, c.extra);
        Put32(in, kFields, kDmOrientation | kDmPaperSize);
        Put16(in, kOrientation, kLandscape);
        Put16(in, kPaperSize, kPaperA5);
        std::vector<BYTE> out(kDevmodeSize, 0);
        ASSERT_EQ(Properties(&out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), kIdOk);
        EXPECT_EQ(U16(out, kOrientation), kLandscape);
        EXPECT_EQ(U16(out, kPaperSize), kPaperA5);
        EXPECT_EQ(U16(out, kSize), std::min<uint16_t>(c.size, 220));
        EXPECT_EQ(U16(out, kDriverExtra), std::min<uint16_t>(c.extra, 1016));
        if (c.extra == 1016) {
            EXPECT_EQ(std::memcmp(out.data() + 220, "VDLX", 4), 0);
        }
    }
}

// The collate rule: a printer that collates (DC_COLLATE 1) keeps an
// application's DM_COLLATE and dmCollate; one that does not clears both.
TEST_F(SpoolerAnswers, DocumentPropertiesCollate) {
    const bool collates = Caps(DC_COLLATE, nullptr) == 1;
    std::vector<BYTE> in = Defaults();
    Put32(in, kFields, U32(in, kFields) | kDmCollate);
    Put16(in, kCollate, kCollateOn);
    std::vector<BYTE> out(kDevmodeSize, 0);
    ASSERT_EQ(Properties(&out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), kIdOk);
    EXPECT_EQ((U32(out, kFields) & kDmCollate) != 0, collates);
    EXPECT_EQ(U16(out, kCollate), collates ? kCollateOn : 0);
}

// Bytes of one entry of a list answer; 0 for a single answer.
size_t EntryBytes(WORD capability) {
    switch (capability) {
    case DC_PAPERS: case DC_BINS: return 2;
    case DC_PAPERSIZE: case DC_ENUMRESOLUTIONS: return 8;
    case DC_BINNAMES: return 24 * sizeof(WCHAR);
    case DC_PAPERNAMES: case DC_MEDIAREADY: case DC_FILEDEPENDENCIES: return 64 * sizeof(WCHAR);
    case DC_PERSONALITY: return 32 * sizeof(WCHAR);
    case DC_NUP: return 4;
    default: return 0;
    }
}

TEST_F(SpoolerAnswers, DeviceCapabilitiesOfEveryIndex) {
    const std::vector<BYTE> defaults = Defaults();
    // The stored default device mode decides the colour answer: -1 without
    // one of this driver's size (Wine's spooler keeps one of its own).
    std::vector<BYTE> info = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer_, 2, b, n, need); });
    ASSERT_FALSE(info.empty());
    const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
    const bool stored = dm && LONG(dm->dmSize) + dm->dmDriverExtra == kDevmodeSize;
    if (dm) std::printf("stored device mode: dmSize %u, dmDriverExtra %u\n", unsigned(dm->dmSize), unsigned(dm->dmDriverExtra));

    struct Row {
        WORD dc;
        int answer;
    };
    const Row rows[] = {
        {DC_FIELDS, int(U32(defaults, kFields))},
        {DC_PAPERS, 11},           // eleven paper keywords
        {DC_PAPERSIZE, 11},
        {DC_MINEXTENT, 0x05C80384},  // 90.0 x 148.0 mm
        {DC_MAXEXTENT, 0x17700BEA},  // 305.0 x 600.0 mm
        {DC_BINS, 6},              // six paper sources
        {DC_DUPLEX, -1},           // no "Duplex" printer data yet
        {DC_SIZE, 220},
        {DC_EXTRA, 1016},
        {DC_VERSION, 0x401},
        {DC_DRIVER, 0x400},
        {DC_BINNAMES, 6},
        {DC_ENUMRESOLUTIONS, 2},   // 600 and 1200 dpi
        {DC_FILEDEPENDENCIES, 0},
        {DC_TRUETYPE, DCTT_BITMAP},
        {DC_PAPERNAMES, 11},
        {DC_ORIENTATION, 90},
        {DC_COPIES, 999},
        {DC_BINADJUST, -1},
        {DC_EMF_COMPLIANT, -1},
        {DC_DATATYPE_PRODUCED, -1},
        {DC_COLLATE, 0},           // the sort types of the rules are not built yet
        {DC_MANUFACTURER, -1},
        {DC_MODEL, -1},
        {DC_PERSONALITY, 1},
        {DC_PRINTRATE, 0},         // no "PPM" in a driver ini
        {DC_PRINTRATEUNIT, PRINTRATEUNIT_PPM},
        {DC_PRINTERMEM, -1},
        {DC_MEDIAREADY, 0},        // no tray reports a paper yet
        {DC_STAPLE, 1},            // five staple positions
        {DC_PRINTRATEPPM, 0},
        {DC_COLORDEVICE, stored ? 0 : -1},
        {DC_NUP, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("DC_ " + std::to_string(r.dc));
        const int count = Caps(r.dc, nullptr);
        EXPECT_EQ(count, r.answer);
        const size_t entry = EntryBytes(r.dc);
        if (!entry || count <= 0) continue;
        std::vector<BYTE> out(entry * size_t(count + 1), 0xEE);
        EXPECT_EQ(Caps(r.dc, out.data()), count);
        for (size_t i = entry * size_t(count); i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "written past at " << i;
    }
    EXPECT_EQ(Caps(34, nullptr), -1);
    EXPECT_EQ(Caps(35, nullptr), -1);
}

TEST_F(SpoolerAnswers, DeviceCapabilitiesLists) {
    std::vector<BYTE> b(64 * 64 * sizeof(WCHAR), 0);
    ASSERT_EQ(Caps(DC_BINS, b.data()), 6);
    EXPECT_EQ(U16(b, 4 * 2), 256);  // IDS_SOURCE_TRAY4 is stored as bin 256
    ASSERT_EQ(Caps(DC_BINNAMES, b.data()), 6);
    EXPECT_EQ(Name(b.data(), 24), "Auto Select");
    EXPECT_EQ(Name(b.data() + 5 * 24 * sizeof(WCHAR), 24), "Bypass Tray");
    ASSERT_EQ(Caps(DC_PAPERS, b.data()), 11);
    EXPECT_EQ(U16(b, 1 * 2), kPaperA4);
    EXPECT_EQ(U16(b, 10 * 2), kPaperEnvelopeDl);
    ASSERT_EQ(Caps(DC_PAPERNAMES, b.data()), 11);
    EXPECT_EQ(Name(b.data() + 1 * 64 * sizeof(WCHAR), 64), "A4");
    EXPECT_EQ(Name(b.data() + 10 * 64 * sizeof(WCHAR), 64), "Envelope DL");
    ASSERT_EQ(Caps(DC_PAPERSIZE, b.data()), 11);
    EXPECT_EQ(U32(b, 10 * 8), 1100u);  // Envelope DL, 110 x 220 mm
    EXPECT_EQ(U32(b, 10 * 8 + 4), 2200u);
    ASSERT_EQ(Caps(DC_ENUMRESOLUTIONS, b.data()), 2);
    EXPECT_EQ(U32(b, 0), 600u);
    EXPECT_EQ(U32(b, 4), 600u);
    EXPECT_EQ(U32(b, 8), 1200u);
    EXPECT_EQ(U32(b, 12), 1200u);
    ASSERT_EQ(Caps(DC_PERSONALITY, b.data()), 1);
    EXPECT_EQ(Name(b.data(), 32), "VDLX");
    ASSERT_EQ(Caps(DC_NUP, b.data()), 5);
    const uint32_t pages[] = {1, 2, 4, 9, 16};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(U32(b, i * 4), pages[i]) << i;
}

}  // namespace

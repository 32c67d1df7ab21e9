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
constexpr size_t kFields = 72, kOrientation = 76, kPaperSize = 78, kCopies = 86, kCollate = 100, kSpecVersion = 64,
                 kSize = 68, kDriverExtra = 70, kDriverVersion = 66;
constexpr DWORD kDmOrientation = 0x1, kDmPaperSize = 0x2, kDmCopies = 0x100, kDmCollate = 0x8000;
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
// an older public part, and ones with another driver's private part of
// several sizes and driver versions. The public fields it sets are taken;
// the answer is always this driver's whole device mode: its own sizes,
// driver version and private part, named for the printer.
TEST_F(SpoolerAnswers, DocumentPropertiesMergesAnInput) {
    const std::vector<BYTE> own = Defaults();
    struct Case {
        const char* what;
        uint16_t size;
        uint16_t extra;
        uint16_t specVersion;
        uint16_t driverVersion;
        bool foreignPrivate;
    };
    const Case cases[] = {
        {"this driver's device mode", 220, 1016, 0x401, 0x400, false},
        {"a public part alone", 220, 0, 0x401, 0x400, false},
        {"an older public part", 156, 0, 0x400, 0x400, false},
        {"another driver's private part", 220, 64, 0x401, 0x400, true},
        {"seven private bytes of another driver version", 220, 7, 0x401, 0x0123, true},
        {"an older public part with a foreign private part", 156, 12, 0x400, 0x0777, true},
        {"a private part of this size from another driver version", 220, 1016, 0x401, 0x0300, true},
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
        Put16(in, kDriverVersion, c.driverVersion);
        Put16(in, kSize, c.size);
        Put16(in, kDriverExtra, c.extra);
        Put32(in, kFields, kDmOrientation | kDmPaperSize);
        Put16(in, kOrientation, kLandscape);
        Put16(in, kPaperSize, kPaperA5);
        std::vector<BYTE> out(kDevmodeSize, 0xEE);
        ASSERT_EQ(Properties(&out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), kIdOk);
        EXPECT_EQ(U16(out, kOrientation), kLandscape);
        EXPECT_EQ(U16(out, kPaperSize), kPaperA5);
        EXPECT_EQ(U16(out, kSpecVersion), 0x401);
        EXPECT_EQ(U16(out, kSize), 220);
        EXPECT_EQ(U16(out, kDriverExtra), 1016);
        EXPECT_EQ(U16(out, kDriverVersion), 0x400);
        EXPECT_EQ(std::memcmp(out.data() + 220, "VDLX", 4), 0);
        EXPECT_EQ(Name(out.data(), 32), "P1");
    }
}

// dmDeviceName of every device mode handed out is the printer's name, cut
// to the field's 31 characters and ended inside it.
TEST_F(SpoolerAnswers, DocumentPropertiesNamesThePrinter) {
    std::vector<BYTE> out = Defaults();
    EXPECT_EQ(Name(out.data(), 32), "P1");
    EXPECT_EQ(U16(out, 2 * 2), 0) << "the rest of the field is zero";
    const WCHAR* longName = TEXT("A printer whose name is longer than the field");
    ASSERT_EQ(SetUpPrinter(longName, kDriverName), DWORD(ERROR_SUCCESS));
    HANDLE other = Open(longName, PRINTER_ACCESS_USE);
    ASSERT_NE(other, nullptr);
    std::fill(out.begin(), out.end(), BYTE(0xEE));
    EXPECT_EQ(DocumentPropertiesW(nullptr, other, W(longName), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                  DM_OUT_BUFFER),
              kIdOk);
    ClosePrinter(other);
    EXPECT_EQ(Name(out.data(), 32), "A printer whose name is longer ");
    EXPECT_EQ(U16(out, 31 * 2), 0) << "the name ends inside the field";
}

// Copies: a count above the model's maximum (999 on the sample) is that
// maximum, a count below one is one; DC_COPIES answers the same maximum.
TEST_F(SpoolerAnswers, DocumentPropertiesCopies) {
    EXPECT_EQ(Caps(DC_COPIES, nullptr), 999);
    const struct {
        int16_t asked;
        uint16_t printed;
    } rows[] = {{1, 1}, {250, 250}, {999, 999}, {1000, 999}, {9999, 999}, {0, 1}, {-3, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE("copies " + std::to_string(r.asked));
        std::vector<BYTE> in(220, 0);
        Put16(in, kSpecVersion, 0x401);
        Put16(in, kSize, 220);
        Put32(in, kFields, kDmCopies);
        Put16(in, kCopies, uint16_t(r.asked));
        std::vector<BYTE> out(kDevmodeSize, 0);
        ASSERT_EQ(Properties(&out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), kIdOk);
        EXPECT_EQ(U16(out, kCopies), r.printed);
        EXPECT_TRUE(U32(out, kFields) & kDmCopies);
    }
}

// A device mode the driver answered, merged again, is answered unchanged:
// every public value it carries has its dmFields bit, so nothing is taken
// differently the second time. Application device modes (public part only)
// ask for one field each, with values the model takes and values it refuses.
TEST_F(SpoolerAnswers, AMergedDeviceModeMergedAgainIsUnchanged) {
    struct Field {
        const char* name;
        size_t at;
        uint8_t width;
        DWORD bit;
        std::vector<int32_t> values;
    };
    const Field fields[] = {
        {"dmOrientation", 76, 2, 0x1, {1, 2, 0, 3}},
        {"dmPaperSize", 78, 2, 0x2, {9, 11, 27, 1, 99, 256, 0}},
        {"dmPaperLength", 80, 2, 0x4, {2500, 0, 20000}},
        {"dmPaperWidth", 82, 2, 0x8, {1500, 0, 20000}},
        {"dmScale", 84, 2, 0x10, {50, 100, 0, 500}},
        {"dmCopies", 86, 2, 0x100, {5, 999, 1000, 0}},
        {"dmDefaultSource", 88, 2, 0x200, {7, 256, 99, 0}},
        {"dmPrintQuality", 90, 2, 0x400, {600, 1200, 300, -4}},
        {"dmColor", 92, 2, 0x800, {1, 2, 7}},
        {"dmDuplex", 94, 2, 0x1000, {1, 2, 3, 9}},
        {"dmYResolution", 96, 2, 0x2000, {600, 1200, 17}},
        {"dmTTOption", 98, 2, 0x4000, {1, 2, 3, 9}},
        {"dmCollate", 100, 2, 0x8000, {0, 1, 5}},
        {"dmICMMethod", 188, 4, 0x800000, {1, 2, 77}},
        {"dmICMIntent", 192, 4, 0x1000000, {1, 4, 77}},
        {"dmMediaType", 196, 4, 0x2000000, {1, 2, 3, 256, 300, 0}},
        {"dmDitherType", 200, 4, 0x4000000, {1, 4, 77}},
    };
    const std::vector<BYTE> defaults = Defaults();
    auto check = [&](const std::string& what, std::vector<BYTE> in) {
        SCOPED_TRACE(what);
        std::vector<BYTE> once(kDevmodeSize, 0), twice(kDevmodeSize, 0);
        ASSERT_EQ(Properties(&once, &in, DM_IN_BUFFER | DM_OUT_BUFFER), kIdOk);
        std::vector<BYTE> again = once;
        ASSERT_EQ(Properties(&twice, &again, DM_IN_BUFFER | DM_OUT_BUFFER), kIdOk);
        for (size_t i = 0; i < 220; ++i)
            if (once[i] != twice[i]) {
                ADD_FAILURE() << "public byte " << i << " changed: " << int(once[i]) << " then " << int(twice[i]);
                break;
            }
        EXPECT_TRUE(std::equal(once.begin() + 220, once.end(), twice.begin() + 220)) << "the private part changed";
        // A value without its bit is the printer's own: the scale never
        // travels publicly, whatever the application asked.
        EXPECT_FALSE(U32(once, kFields) & 0x10);
        EXPECT_EQ(U16(once, 84), U16(defaults, 84)) << "dmScale";
    };
    for (const Field& f : fields) {
        for (int32_t v : f.values) {
            std::vector<BYTE> in(220, 0);
            Put16(in, kSpecVersion, 0x401);
            Put16(in, kSize, 220);
            Put32(in, kFields, f.bit);
            if (f.width == 2) Put16(in, f.at, uint16_t(v));
            else Put32(in, f.at, uint32_t(v));
            check(std::string(f.name) + " " + std::to_string(v), in);
        }
    }
    // Fields that come together: a custom size with and without its lengths,
    // lengths without a paper, and every bit over a zeroed public part.
    std::vector<BYTE> in(220, 0);
    Put16(in, kSpecVersion, 0x401);
    Put16(in, kSize, 220);
    Put32(in, kFields, 0x2 | 0x4 | 0x8);
    Put16(in, kPaperSize, 256);
    Put16(in, 80, 2000);
    Put16(in, 82, 1500);
    check("a custom size of 150 x 200 mm", in);
    Put32(in, kFields, 0x4 | 0x8);
    check("lengths without a paper", in);
    Put32(in, kFields, 0x07FFFFFF);
    std::fill(in.begin() + 76, in.end(), BYTE(0));
    check("every bit over zeros", in);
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
    // The stored default device mode decides the colour answer; without one
    // of this driver's size (the printer's first use has not stored one yet)
    // the model's default device mode does.
    std::vector<BYTE> info = Fetch([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer_, 2, b, n, need); });
    ASSERT_FALSE(info.empty());
    const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
    const bool stored = dm && LONG(dm->dmSize) + dm->dmDriverExtra == kDevmodeSize;
    if (dm)
        std::printf("stored device mode: dmSize %u, dmDriverExtra %u%s\n", unsigned(dm->dmSize),
                    unsigned(dm->dmDriverExtra), stored ? " (this driver's)" : "");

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
        {DC_BINS, 4},              // four paper sources: trays 3 and 4 wait for the paper bank
        {DC_DUPLEX, 1},            // the duplex unit installed (the model's, before the first use too)
        {DC_SIZE, 220},
        {DC_EXTRA, 1016},
        {DC_VERSION, 0x401},
        {DC_DRIVER, 0x400},
        {DC_BINNAMES, 4},
        {DC_ENUMRESOLUTIONS, 2},   // 600 and 1200 dpi
        {DC_FILEDEPENDENCIES, 0},
        {DC_TRUETYPE, DCTT_BITMAP},
        {DC_PAPERNAMES, 11},
        {DC_ORIENTATION, 90},
        {DC_COPIES, 999},
        {DC_BINADJUST, -1},
        {DC_EMF_COMPLIANT, -1},
        {DC_DATATYPE_PRODUCED, -1},
        {DC_COLLATE, 0},           // no sort-type values of the device and no sort switch
        {DC_MANUFACTURER, -1},
        {DC_MODEL, -1},
        {DC_PERSONALITY, 1},
        {DC_PRINTRATE, 0},         // no "PPM" in a driver ini
        {DC_PRINTRATEUNIT, PRINTRATEUNIT_PPM},
        {DC_PRINTERMEM, -1},
        {DC_MEDIAREADY, 0},        // no tray reports a paper yet
        {DC_STAPLE, 1},            // five staple positions
        {DC_PRINTRATEPPM, 0},
        {DC_COLORDEVICE, 1},       // a colour model
        {DC_NUP, 3},               // 1, 2 and 4: the pages per sheet the model lists orders of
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
    // Automatic, tray 1, tray 2 and the bypass tray; the paper bank's trays
    // 3 and 4 are not offered while the bank is not installed.
    ASSERT_EQ(Caps(DC_BINS, b.data()), 4);
    EXPECT_EQ(U16(b, 2 * 2), 3);  // IDS_SOURCE_TRAY2 is stored as bin 3
    EXPECT_EQ(U16(b, 3 * 2), 4);  // the bypass tray, bin 4
    ASSERT_EQ(Caps(DC_BINNAMES, b.data()), 4);
    EXPECT_EQ(Name(b.data(), 24), "Auto Select");
    EXPECT_EQ(Name(b.data() + 3 * 24 * sizeof(WCHAR), 24), "Bypass Tray");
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
    ASSERT_EQ(Caps(DC_NUP, b.data()), 3);
    const uint32_t pages[] = {1, 2, 4};
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(U32(b, i * 4), pages[i]) << i;
}

}  // namespace

// The fuller sample machine installed through the spooler with its driver
// package and initialised as the spooler does (the printer event): the
// printer's data file holds what the installation gives it, the chapter
// limits of the model among them, and the spooler answers for the printer.
class FullerSampleMachine : public testsupport::SamplePrinterTest {
protected:
    FullerSampleMachine() { machine_ = kFullerSample; }
};

TEST_F(FullerSampleMachine, TheInstallationGivesTheLists) {
    const WCHAR* data = TEXT("C:\\_vdlx\\Marlit.ini");
    struct Case {
        const WCHAR* section;
        const WCHAR* key;
        int value;
    } const cases[] = {
        {kPrinterName, TEXT("ChapterMax"), 30}, {kPrinterName, TEXT("ChapterTrayMax"), 3},
        {kPrinterName, TEXT("Count"), 4},       {kPrinterName, TEXT("QualityCount"), 2},
        {TEXT("us"), TEXT("FreeSizeCount"), 10}, {TEXT("us"), TEXT("CmmMax"), 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(GetPrivateProfileIntW(c.section, c.key, -1, data)), c.value) << testsupport::Narrow(c.key);
    // The five factory stamps; the language's stamp list is the machine's,
    // so stamps a user made for another printer before may follow them.
    EXPECT_GE(int(GetPrivateProfileIntW(TEXT("us"), TEXT("StampCount"), -1, data)), 5);
    WCHAR name[64] = {};
    GetPrivateProfileStringW(kPrinterName, TEXT("PresetList1Name"), TEXT(""), name, 64, data);
    EXPECT_EQ(testsupport::Narrow(name), "Two-sided and stapled");
    GetPrivateProfileStringW(TEXT("Stamp0us"), TEXT("wdmWmChar"), TEXT(""), name, 64, data);
    EXPECT_EQ(testsupport::Narrow(name), "CONFIDENTIAL");

    HANDLE printer = Open(kPrinterName, PRINTER_ACCESS_USE);
    ASSERT_NE(printer, nullptr);
    const LONG size = DocumentPropertiesW(nullptr, printer, W(kPrinterName), nullptr, nullptr, 0);
    EXPECT_EQ(size, kDevmodeSize);
    std::vector<BYTE> out(size_t(size > 0 ? size : kDevmodeSize), 0);
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer, W(kPrinterName), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                  DM_OUT_BUFFER),
              kIdOk);
    EXPECT_EQ(U16(out, kPaperSize), kPaperA4);
    ClosePrinter(printer);
}

// The custom sizes the installation writes are papers of the fuller machine,
// after its eleven fixed papers: DC_PAPERS gives the paper ids (384-393) of
// the four named entries, DC_PAPERNAMES their names and DC_PAPERSIZE their
// sizes in 0.1 mm (4724 x 6992 dots at 1200 dpi are 100.0 x 148.0 mm). The
// six empty entries the installation leaves free are no papers to offer.
// The custom size of the custom-size dialog (256) comes last, A4 until a
// size is typed.
TEST_F(FullerSampleMachine, TheInstalledCustomSizesArePapers) {
    auto caps = [](WORD what, BYTE* out) {
        return int(DeviceCapabilitiesW(kPrinterName, TEXT("LPT1:"), what, reinterpret_cast<LPWSTR>(out), nullptr));
    };
    constexpr int kFixed = 11, kCustom = 5;
    ASSERT_EQ(caps(DC_PAPERS, nullptr), kFixed + kCustom);
    ASSERT_EQ(caps(DC_PAPERNAMES, nullptr), kFixed + kCustom);
    ASSERT_EQ(caps(DC_PAPERSIZE, nullptr), kFixed + kCustom);
    std::vector<BYTE> papers(size_t(kFixed + kCustom) * 2), names(size_t(kFixed + kCustom) * 128),
        sizes(size_t(kFixed + kCustom) * 8);
    ASSERT_EQ(caps(DC_PAPERS, papers.data()), kFixed + kCustom);
    ASSERT_EQ(caps(DC_PAPERNAMES, names.data()), kFixed + kCustom);
    ASSERT_EQ(caps(DC_PAPERSIZE, sizes.data()), kFixed + kCustom);
    struct Case {
        int index;
        uint16_t paper;
        const char* name;
        uint32_t width, length;
    } const cases[] = {
        {kFixed + 0, 384, "Postcard", 1000, 1480},
        {kFixed + 1, 385, "Photo 4 x 6", 1016, 1524},
        {kFixed + 2, 386, "Index card 5 x 8", 1270, 2032},
        {kFixed + 3, 387, "A4 long", 2100, 3500},
        {kFixed + 4, 256, "Custom Size", 2100, 2970},
    };
    for (const Case& c : cases) {
        const size_t i = size_t(c.index);
        EXPECT_EQ(U16(papers, i * 2), c.paper) << c.index;
        EXPECT_EQ(Name(names.data() + i * 128, 64), c.name) << c.index;
        EXPECT_EQ(U32(sizes, i * 8), c.width) << c.index;
        EXPECT_EQ(U32(sizes, i * 8 + 4), c.length) << c.index;
    }
    for (int i = 0; i < kFixed + kCustom; ++i) {
        const uint16_t paper = U16(papers, size_t(i) * 2);
        EXPECT_FALSE(paper >= 388 && paper <= 393) << i;
    }
    // The fixed papers come first, as before.
    EXPECT_EQ(U16(papers, 1 * 2), kPaperA4);
    EXPECT_EQ(Name(names.data() + 1 * 128, 64), "A4");
}

// The fuller machine's duplex unit is installed and its model describes the
// collate command: the printer data, DC_DUPLEX and DC_COLLATE say so, as an
// application asks.
TEST_F(FullerSampleMachine, ItsDuplexUnitAndCollationAreAnswered) {
    HANDLE printer = Open(kPrinterName, PRINTER_ACCESS_USE);
    ASSERT_NE(printer, nullptr);
    DWORD type = 0, duplex = 0xFFFFFFFF, needed = 0;
    EXPECT_EQ(GetPrinterDataW(printer, const_cast<LPWSTR>(TEXT("Duplex")), &type, reinterpret_cast<BYTE*>(&duplex),
                              sizeof duplex, &needed),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(duplex, 1u);
    ClosePrinter(printer);
    EXPECT_EQ(DeviceCapabilitiesW(kPrinterName, TEXT("LPT1:"), DC_DUPLEX, nullptr, nullptr), 1);
    EXPECT_EQ(DeviceCapabilitiesW(kPrinterName, TEXT("LPT1:"), DC_COLLATE, nullptr, nullptr), 1);
}

// A printer renamed through SetPrinterW (level 2 with a new name, the other
// members as GetPrinterW gave them) is opened by its new name, which its
// information then gives, and its old name names no printer. Wine reports
// the new name but keeps the printer under its old one.
TEST_F(FullerSampleMachine, ARenamedPrinterOpensByItsNewName) {
    const WCHAR* const renamedName = TEXT("P1 renamed");
    HANDLE printer = Open(kPrinterName, PRINTER_ALL_ACCESS);
    ASSERT_NE(printer, nullptr);
    std::vector<BYTE> info = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(printer, 2, b, n, need); });
    ASSERT_FALSE(info.empty());
    auto* two = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    two->pPrinterName = W(renamedName);
    two->pSecurityDescriptor = nullptr;
    const BOOL renamed = SetPrinterW(printer, 2, info.data(), 0);
    const DWORD error = GetLastError();
    ClosePrinter(printer);
    ASSERT_TRUE(renamed) << error;
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (testsupport::OnWine()) {
        HANDLE byNewName = nullptr;
        EXPECT_FALSE(OpenPrinterW(W(renamedName), &byNewName, &use));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PRINTER_NAME));
        if (byNewName) ClosePrinter(byNewName);
        return;  // still under its old name, which the fixture removes
    }
    HANDLE opened = nullptr;
    EXPECT_TRUE(OpenPrinterW(W(renamedName), &opened, &use)) << GetLastError();
    if (opened) {
        info = Fetch([&](LPBYTE b, DWORD n, LPDWORD need) { return GetPrinterW(opened, 2, b, n, need); });
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(testsupport::S(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrinterName), renamedName);
        ClosePrinter(opened);
        EXPECT_EQ(RemovePrinter(renamedName), DWORD(ERROR_SUCCESS));
    }
    HANDLE old = nullptr;
    EXPECT_FALSE(OpenPrinterW(W(kPrinterName), &old, &use));
    if (old) ClosePrinter(old);
}

// DeletePrinter tells the printer's configuration module first
// (DrvPrinterEvent with PRINTER_EVENT_DELETE), whose answer removes the
// printer's own sections of the shared files: its section of the data file.
// Wine's spooler sends no such event: there the test sends it as the
// spooler would, so the module's part is checked on both.
TEST_F(FullerSampleMachine, DeletingThePrinterTellsItsDriver) {
    constexpr INT kPrinterEventDelete = 4;  // PRINTER_EVENT_DELETE
    const WCHAR* data = TEXT("C:\\_vdlx\\Marlit.ini");
    ASSERT_EQ(int(GetPrivateProfileIntW(kPrinterName, TEXT("Count"), -1, data)), 4);
    HANDLE printer = Open(kPrinterName, PRINTER_ALL_ACCESS);
    ASSERT_NE(printer, nullptr);
    if (testsupport::OnWine()) {
        EXPECT_TRUE(SendPrinterEvent(kPrinterName, kPrinterEventDelete));
    }
    EXPECT_TRUE(DeletePrinter(printer)) << GetLastError();
    ClosePrinter(printer);
    EXPECT_EQ(int(GetPrivateProfileIntW(kPrinterName, TEXT("Count"), -1, data)), -1);
}

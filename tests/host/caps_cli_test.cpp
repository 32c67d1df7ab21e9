// vdlx caps: every capability query on the sample printer, its answers
// checked against values read off the sample model description by hand,
// one query by name, the JSON form, and the one-line errors.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

class CapsCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
};

// The lines of a query's section: its head line and the indented lines
// that follow it.
std::string Section(const std::string& out, const std::string& name) {
    const size_t at = out.find("\n" + name + " ");
    if (at == std::string::npos) return {};
    size_t end = out.find('\n', at + 1);
    while (end != std::string::npos && end + 1 < out.size() && out[end + 1] == ' ') end = out.find('\n', end + 1);
    return out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at);
}

TEST_F(CapsCli, EveryQueryOfTheSamplePrinter) {
    CliRun r = Vdlx("caps list Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    for (const char* name : {"DC_BINS", "DC_BINNAMES", "DC_PAPERS", "DC_PAPERNAMES", "DC_PAPERSIZE",
                             "DC_ENUMRESOLUTIONS", "DC_MINEXTENT", "DC_MAXEXTENT", "DC_ORIENTATION", "RESOLUTION_CODES",
                             "MAX_COPIES", "COPIES_RANGE", "DUPLEX_OPTION", "SCALE_RANGE", "BINDING_MARGIN_RANGE",
                             "SHIFT_MARGIN_RANGE", "CREEP_MARGIN_RANGE", "PRINTABLE_AREAS", "CURRENT_PAPER_SIZE",
                             "OUT_PAPER_SIZE", "DEVICE_FONTS", "FONT_CARTRIDGES", "FONT_SUBSTITUTIONS"})
        EXPECT_FALSE(Section(r.out, name).empty()) << name;

    // Four sources without the paper bank (trays 3 and 4 are its own):
    // automatic, tray 1, tray 2 (stored as bin 3) and the bypass tray (bin 4).
    const std::string bins = Section(r.out, "DC_BINS");
    EXPECT_TRUE(Has(bins, "DC_BINS                4 ")) << bins;
    EXPECT_TRUE(Has(bins, "[2] bin 3\n")) << bins;
    EXPECT_TRUE(Has(bins, "[3] bin 4\n")) << bins;
    EXPECT_FALSE(Has(bins, "bin 256")) << bins;
    EXPECT_TRUE(Has(Section(r.out, "DC_BINNAMES"), "[3] name \"Bypass Tray\""));
    // Eleven papers, A4 (9) second; Envelope DL (27) last, 110 x 220 mm.
    const std::string papers = Section(r.out, "DC_PAPERS");
    EXPECT_TRUE(Has(papers, "DC_PAPERS              11 ")) << papers;
    EXPECT_TRUE(Has(papers, "[1] paper 9\n")) << papers;
    EXPECT_TRUE(Has(papers, "[10] paper 27\n")) << papers;
    EXPECT_TRUE(Has(Section(r.out, "DC_PAPERNAMES"), "[1] name \"A4\""));
    EXPECT_TRUE(Has(Section(r.out, "DC_PAPERSIZE"), "[10] width 1100  length 2200"));
    // RDMRESO_600DPI and RDMRESO_1200DPI: two pairs, codes 3 and 4.
    const std::string res = Section(r.out, "DC_ENUMRESOLUTIONS");
    EXPECT_TRUE(Has(res, "[0] x 600  y 600")) << res;
    EXPECT_TRUE(Has(res, "[1] x 1200  y 1200")) << res;
    EXPECT_TRUE(Has(Section(r.out, "RESOLUTION_CODES"), "[1] code 4"));
    // 4250 x 6992 dots is 90.0 x 148.0 mm; 14408 x 28346 dots 305.0 x 600.0 mm.
    EXPECT_TRUE(Has(Section(r.out, "DC_MINEXTENT"), "0x05C80384 (0.1 mm)"));
    EXPECT_TRUE(Has(Section(r.out, "DC_MAXEXTENT"), "[0] width 3050  length 6000"));
    EXPECT_TRUE(Has(Section(r.out, "DC_ORIENTATION"), "DC_ORIENTATION         90 "));
    // "*NumericValue: 1 "1 1 1 999"".
    EXPECT_TRUE(Has(Section(r.out, "COPIES_RANGE"), "[0] minimum 1  maximum 999"));
    // A4 at 600 dpi portrait: "100 100 4761 6816 4961 7016".
    EXPECT_TRUE(Has(Section(r.out, "PRINTABLE_AREAS"),
                    "[1] paper 9  left 100  top 100  right 4861  bottom 6916  width 4961  length 7016"));
    EXPECT_TRUE(Has(Section(r.out, "CURRENT_PAPER_SIZE"), "[0] width 2100  length 2970"));
    EXPECT_TRUE(Has(Section(r.out, "DEVICE_FONTS"), "[3] id 4  name \"Letter Gothic\""));
    EXPECT_TRUE(Has(Section(r.out, "FONT_CARTRIDGES"), "[1] id 102  name \"OCR-A\""));
    EXPECT_TRUE(Has(Section(r.out, "FONT_SUBSTITUTIONS"), "[1] face \"Times New Roman\"  device \"CG Times\""));
    EXPECT_FALSE(Has(r.out, "problem"));
}

TEST_F(CapsCli, OneQueryByNameAndAsJson) {
    CliRun r = Vdlx("caps list Office dc_enumresolutions --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"printer\":\"Office\",\"queries\":[{\"name\":\"DC_ENUMRESOLUTIONS\",\"result\":2,\"unit\":\"dpi\","
              "\"entries\":[{\"x\":600,\"y\":600},{\"x\":1200,\"y\":1200}]}]}\n");
    r = Vdlx("caps list Office DC_BINNAMES");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "DC_BINNAMES            4 "));
    EXPECT_FALSE(Has(r.out, "DC_BINS "));
    r = Vdlx("caps list Office --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "{\"name\":\"DC_MAXEXTENT\",\"result\":393219050,\"unit\":\"0.1 mm\",\"entries\":[{\"width\":3050,\"length\":6000}]}"));
    EXPECT_TRUE(Has(r.out, "{\"name\":\"FONT_CARTRIDGES\",\"result\":2,\"entries\":[{\"id\":101,\"name\":\"Barcode Pack\"}"));
}

// A section with its head line cut to the name, the result and the unit
// (the direct form adds the query's description).
std::string WithoutDescription(const std::string& section) {
    const size_t end = section.find('\n');
    std::string head = section.substr(0, end);
    // name, padding, result, then an optional " (unit)".
    size_t cut = head.find(' ', head.find_first_not_of(' ', head.find(' ')));
    if (cut != std::string::npos && head.compare(cut, 2, " (") == 0) cut = head.find(')', cut) + 1;
    head = head.substr(0, cut);
    return head + (end == std::string::npos ? "" : section.substr(end));
}

// Through DeviceCapabilitiesW: every DC_ index of the configuration module,
// and the lists both ways answer agree entry for entry.
TEST_F(CapsCli, ThroughTheSpooler) {
    CliRun r = Vdlx("caps list Office --spooler");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_FALSE(Has(r.out, "problem")) << r.out;
    // The constants of the module: 220 public and 1016 private bytes, spec
    // version 0x401 (1025) and driver version 0x400 (1024), 999 copies,
    // landscape at 90 degrees, the personality "VDLX", the N-up counts of the
    // kinds the office printer offers (1, 2 and 4 pages per sheet).
    EXPECT_TRUE(Has(Section(r.out, "DC_SIZE"), "DC_SIZE                220 (bytes)"));
    EXPECT_TRUE(Has(Section(r.out, "DC_EXTRA"), "DC_EXTRA               1016 (bytes)"));
    EXPECT_TRUE(Has(Section(r.out, "DC_VERSION"), "DC_VERSION             1025\n"));
    EXPECT_TRUE(Has(Section(r.out, "DC_DRIVER"), "DC_DRIVER              1024\n"));
    EXPECT_TRUE(Has(Section(r.out, "DC_COPIES"), "DC_COPIES              999\n"));
    EXPECT_TRUE(Has(Section(r.out, "DC_PERSONALITY"), "[0] name \"VDLX\""));
    const std::string nup = Section(r.out, "DC_NUP");
    EXPECT_TRUE(Has(nup, "DC_NUP                 3\n")) << nup;
    EXPECT_TRUE(Has(nup, "[2] pages 4")) << nup;
    EXPECT_TRUE(Has(Section(r.out, "DC_MEDIAREADY"), "DC_MEDIAREADY          0\n")) << r.out;
    EXPECT_TRUE(Has(Section(r.out, "DC_MANUFACTURER"), "DC_MANUFACTURER        -1\n"));

    // The lists agree with the capability queries on a context.
    CliRun direct = Vdlx("caps list Office");
    ASSERT_EQ(direct.status, 0) << direct.err;
    for (const char* name : {"DC_BINS", "DC_BINNAMES", "DC_PAPERS", "DC_PAPERNAMES", "DC_PAPERSIZE",
                             "DC_ENUMRESOLUTIONS", "DC_MINEXTENT", "DC_MAXEXTENT", "DC_ORIENTATION"}) {
        EXPECT_EQ(WithoutDescription(Section(r.out, name)), WithoutDescription(Section(direct.out, name))) << name;
    }

    r = Vdlx("caps list Office dc_nup --spooler --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"printer\":\"Office\",\"queries\":[{\"name\":\"DC_NUP\",\"result\":3,\"entries\":[{\"pages\":1},"
              "{\"pages\":2},{\"pages\":4}]}]}\n");
}

TEST_F(CapsCli, OneLineErrors) {
    struct Case {
        const char* args;
        const char* message;
        int status = 1;  // 2 for the wrong words
    } const cases[] = {
        {"caps list Office DC_NOTHING", "vdlx: caps list: unknown query 'DC_NOTHING' (one of DC_BINS, "},
        {"caps list Nobody", "vdlx: caps list: printer 'Nobody' not found\n"},
        {"caps Office", "vdlx: caps: unknown subcommand 'Office'\n", 2},
        {"caps list", "vdlx: caps list: usage: vdlx caps list PRINTER [NAME] [--json] [--spooler]\n", 2},
        {"caps list Office DC_BINS extra", "vdlx: caps list: usage: vdlx caps list PRINTER [NAME] [--json] [--spooler]\n", 2},
        {"caps list Office RESOLUTION_CODES --spooler", "vdlx: caps list: unknown query 'RESOLUTION_CODES' (one of DC_FIELDS, "},
        {"caps list Nobody --spooler", "vdlx: caps list: printer 'Nobody' not found\n"},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << ": one line";
    }
    ExpectErrors({{"caps", "vdlx: caps: usage: vdlx caps list PRINTER [NAME] [--json] [--spooler]\n"}}, 2);
}

}  // namespace

namespace {

// A model whose paper list offers the first two custom size entries: an
// entry is a paper of DC_PAPERS, DC_PAPERNAMES and DC_PAPERSIZE only while
// it holds a size; a deleted custom size is not listed.
TEST_F(CapsCli, ADeletedCustomSizeIsNotListed) {
    std::string model = testsupport::Slurp(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
    const size_t a4 = model.find("*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4:");
    const size_t next = a4 == std::string::npos ? a4 : model.find('*', a4 + 1);
    ASSERT_NE(next, std::string::npos);
    model.insert(next, "*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE1: \"\"\r\n"
                       "*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE2: \"\"\r\n");
    testsupport::Spill(File("custom.vdl"), model);
    CliRun add = Vdlx("printer add Custom --model " + Quote(File("custom.vdl")) + " --driver " + Quote("VDLX Custom"));
    ASSERT_EQ(add.status, 0) << add.err;
    ASSERT_EQ(Vdlx("customsize add Custom Postcard 100 148").status, 0);
    ASSERT_EQ(Vdlx("customsize add Custom Index 127 203.2").status, 0);
    CliRun r = Vdlx("caps list Custom");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(Section(r.out, "DC_PAPERS"), "DC_PAPERS              13 ")) << r.out;
    EXPECT_TRUE(Has(Section(r.out, "DC_PAPERS"), "paper 384\n")) << r.out;

    ASSERT_EQ(Vdlx("customsize delete Custom Postcard").status, 0);
    r = Vdlx("caps list Custom");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string papers = Section(r.out, "DC_PAPERS");
    EXPECT_TRUE(Has(papers, "DC_PAPERS              12 ")) << papers;
    EXPECT_FALSE(Has(papers, "paper 384\n")) << papers;
    EXPECT_TRUE(Has(papers, "paper 385\n")) << papers;
    EXPECT_TRUE(Has(Section(r.out, "DC_PAPERNAMES"), "DC_PAPERNAMES          12 ")) << r.out;
    EXPECT_TRUE(Has(Section(r.out, "DC_PAPERNAMES"), "name \"Index\"")) << r.out;
    EXPECT_FALSE(Has(Section(r.out, "DC_PAPERNAMES"), "name \"\"")) << r.out;
    EXPECT_TRUE(Has(Section(r.out, "DC_PAPERSIZE"), "DC_PAPERSIZE           12 ")) << r.out;
    EXPECT_FALSE(Has(Section(r.out, "DC_PAPERSIZE"), "width 0  length 0")) << r.out;
}

}  // namespace

// vdlx print --escape and --page-escape: escapes sent through the harness
// before the document and inside its first page, their answers and output
// bytes as the terminal shows them, and one-line errors on bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/host/cli_fixture.h"

namespace {

using testsupport::Has;
using testsupport::Quote;

class PrintEscapesCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        testsupport::CliRun add =
            Vdlx("printer add " + Quote("VDLX Office") + " --model " + Quote(testsupport::SampleModel()));
        ASSERT_EQ(add.status, 0) << add.out << add.err;
    }
    testsupport::CliRun Print(const std::string& args) {
        return Vdlx("print job " + Quote("VDLX Office") + " --out " + Quote(File("j.vdlx")) + " " + args);
    }
};

// A pass-through job (an odd rdmBinstro, the device mode's word at offset
// 224) takes escape 19: its bytes go into the stream as they are, without a
// block header. Read back without being told, the stream is refused where
// they start, and the refusal says what they may be and how to name them;
// named, the stream decodes.
TEST_F(PrintEscapesCli, PassThroughDataIsNamedWhereTheStreamBreaks) {
    const std::string dm = File("binstro.bin");
    ASSERT_EQ(Vdlx("devmode show " + Quote("VDLX Office") + " --default --out " + Quote(dm)).status, 0);
    std::string bytes = testsupport::Slurp(dm);
    ASSERT_GT(bytes.size(), 228u);
    bytes[224] = 1;
    testsupport::Spill(dm, bytes);
    // Page 1 of a pass-through job carries no page of its own; page 2 does.
    testsupport::CliRun r = Print("--devmode " + Quote(dm) + " --pages 2 --page-escape 19:hello");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "escape 19 in page 1: answer 5\n")) << r.out;
    testsupport::CliRun blind = Vdlx("stream dump " + Quote(File("j.vdlx")));
    EXPECT_EQ(blind.status, 1);
    const std::string hint = "a job that sent pass-through data (escape 19) holds it without a block header: if it starts "
                             "at offset ";
    const size_t at = blind.err.find(hint);
    ASSERT_NE(at, std::string::npos) << blind.err;
    EXPECT_EQ(std::count(blind.err.begin(), blind.err.end(), '\n'), 1) << blind.err;
    const std::string offset = blind.err.substr(at + hint.size(), blind.err.find(',', at) - at - hint.size());
    EXPECT_TRUE(Has(blind.err, "name it with --raw " + offset + ":LENGTH\n")) << blind.err;
    EXPECT_EQ(testsupport::Slurp(File("j.vdlx")).substr(std::stoul(offset), 5), "hello");
    const std::string raw = " --raw " + offset + ":5";
    testsupport::CliRun dump = Vdlx("stream dump " + Quote(File("j.vdlx")) + raw + " --check");
    EXPECT_EQ(dump.status, 0) << dump.err;
    testsupport::CliRun render = Vdlx("stream render " + Quote(File("j.vdlx")) + raw + " --dpi 20 --out " + Quote(File("p")));
    EXPECT_EQ(render.status, 0) << render.err;
}

TEST_F(PrintEscapesCli, AnswersAndOutputBytesBeforeTheDocument) {
    testsupport::CliRun r = Print("--escape 20 --escape 140 --escape 141 --escape 8:17 --escape 8:19 --escape 8:127 "
                                  "--escape 17:1000 --escape 17:0x0700 --escape 111:1234 --escape 122:a\\|b "
                                  "--escape 121:" + Quote("C:\\Windows\\x.ini") + " --escape 127");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const char* lines[] = {
        "escape 20 before the document: answer 1; output 56 44 4C 58 00 \"VDLX\"\n",
        ("escape 140 before the document: answer 1; output 54 4F 4C 56 45 4E 2E 4C 49 42 20 4D 41 53 54 45 52 20 31 "
         "2E 37 31 2E 30 34 00 \"TOLVEN.LIB MASTER 1.71.04\"\n"),
        "escape 141 before the document: answer 1; output 4B 65 6C 76 61 73 74 2E 44 4C 4C 00 \"Kelvast.DLL\"\n",
        "escape 8 before the document: answer 999\n",
        "escape 8 before the document: answer 0\n",
        "escape 8 before the document: answer 0\n",
        "escape 17 before the document: answer 1; output E7 03 00 00 (999)\n",
        // Two bytes are too few for the count: refused, nothing written.
        "escape 17 before the document: answer 0xFFFFFFFF; no output\n",
        "escape 111 before the document: answer 1\n",
        "escape 122 before the document: answer 1\n",
        // Outside the data directory: refused.
        "escape 121 before the document: answer 0\n",
        "escape 127 before the document: answer 0\n",
    };
    std::string expected;
    for (const char* l : lines) expected += l;
    EXPECT_EQ(r.out.substr(0, expected.size()), expected) << r.out;
    EXPECT_TRUE(Has(r.out, "job: 1 page, completed, 0 driver faults\n")) << r.out;
}

TEST_F(PrintEscapesCli, DeviceUnitsBeforeAndInsideThePageAndAShortOutput) {
    testsupport::CliRun r = Print("--escape 42 --page-escape 42 --page-escape 19:raw");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The sample printer's A4 page at 600 dpi is 4961 x 7016 pixels; less a
    // margin of 100 pixels on each side, 4761 x 6816 printable (0x1299,
    // 0x1AA0), and the offsets 100 and 100 (0x64) inside a page.
    EXPECT_TRUE(Has(r.out, "escape 42 before the document: answer 1; output 99 12 00 00 A0 1A 00 00 00 00 00 00 00 00 "
                           "00 00 (width 4761, length 6816, offset 0, 0)\n"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "escape 42 in page 1: answer 1; output 99 12 00 00 A0 1A 00 00 64 00 00 00 64 00 00 00 "
                           "(width 4761, length 6816, offset 100, 100)\n"))
        << r.out;
    // Not a pass-through job: the escape is not supported.
    EXPECT_TRUE(Has(r.out, "escape 19 in page 1: answer 0\n")) << r.out;

    r = Print("--escape 42 --escape 20 --escape 119 --escape-out 4");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "escape 42 before the document: answer 0; no output\n"
                           "escape 20 before the document: answer 0; no output\n"
                           "escape 119 before the document: answer 1; output 07 00 (7)\n"))
        << r.out;
    r = Print("--escape 20 --escape 119 --escape-out 0");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "escape 20 before the document: answer 0\nescape 119 before the document: answer 1\n"))
        << r.out;
}

TEST_F(PrintEscapesCli, BadEscapesGetAOneLineError) {
    const std::string p = "print job " + Quote("VDLX Office");
    ExpectErrors({
        {p + " --escape ''", "vdlx: print job: --escape: '' is not an escape: N or N:INPUT, N a number from 0 to 4294967295\n"},
        {p + " --escape x", "vdlx: print job: --escape: 'x' is not an escape: N or N:INPUT, N a number from 0 to 4294967295\n"},
        {p + " --escape 4294967296",
         "vdlx: print job: --escape: '4294967296' is not an escape: N or N:INPUT, N a number from 0 to 4294967295\n"},
        {p + " --page-escape -1",
         "vdlx: print job: --page-escape: '-1' is not an escape: N or N:INPUT, N a number from 0 to 4294967295\n"},
        {p + " --escape 17:abc", "vdlx: print job: --escape: escape 17 takes a copy count (a 32-bit number), not 'abc'\n"},
        {p + " --escape 8:65536", "vdlx: print job: --escape: escape 8 takes an escape number from 0 to 65535, not '65536'\n"},
        {p + " --escape 19:0x1", "vdlx: print job: --escape: escape 19: '0x1' is not hex bytes (0x and pairs of hex digits)\n"},
        {p + " --escape 19:0xZZ", "vdlx: print job: --escape: escape 19: '0xZZ' is not hex bytes (0x and pairs of hex digits)\n"},
        {p + " --escape 122:a\\|b\\|c\\|d", "vdlx: print job: --escape: escape 122 takes at most three texts separated by '|'\n"},
        {p + " --escape-out 65537", "vdlx: print job: --escape-out takes an output size from 0 to 65536 bytes\n"},
        {p + " --escape-out x", "vdlx: print job: --escape-out takes an output size from 0 to 65536 bytes\n"},
    });
}

}  // namespace

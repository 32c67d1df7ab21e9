// vdlx device query: the one-line errors of the bidirectional query command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Quote;

class DeviceCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
};

TEST_F(DeviceCliTest, BadInputGivesOneLineErrors) {
    ExpectErrors({
        {"device query Office --device /nonexistent/device.txt",
         "vdlx: device query: cannot read device file '/nonexistent/device.txt': No such file or directory\n"},
        {"device query Nobody", "vdlx: device query: printer 'Nobody' not found\n"},
        {"device query Office", "vdlx: device query: printer 'Office' does not have bidirectional support enabled\n"},
    });
    ExpectErrors({{"device ask Office", "vdlx: device: unknown subcommand 'ask'\n"}, {"device query", "vdlx: device query: missing printer name\n"}, {"device query Office extra", "vdlx: device query: unexpected argument 'extra'\n"}}, 2);
    ExpectErrors(
        {
            {"device", "vdlx: device: usage: vdlx device query PRINTER [--device FILE] | vdlx device options PRINTER "
                       "[--device FILE]\n"},
            {"device query Office --all", "vdlx: device query: unknown option '--all'\n"},
            {"device query Office --device", "vdlx: device query: --device needs a value\n"},
        },
        2);
}

}  // namespace

namespace {

using testsupport::Has;
using testsupport::Slurp;
using testsupport::Spill;

constexpr const char* kDevice =
    "model VDLX C500\n"
    "data trays u32 3 4\n"
    "data papers u32 0x17 0x16\n"
    "data media u32 1 1\n"
    "data trayflags u32 1 0x4\n"
    "data options u32 16\n"
    "data memory u32 262144\n"
    "data version text 1.23\n";

TEST_F(DeviceCliTest, TheFixtureDeviceAnswersAFreshPrinter) {
    Spill(File("device.txt"), kDevice);
    CliRun r = Vdlx("device query Office --device " + Quote(File("device.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Has(r.out, "printer            Office\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "stored in          printer data\n")) << r.out;
    // 262144 bytes are 256 KB.
    EXPECT_TRUE(Has(r.out, "memory             256 KB")) << r.out;
    // Device code 3 is tray slot 0 with paper 0x17 and a locked tray.
    EXPECT_TRUE(Has(r.out, "  slot 0  paper 1 orientation 0 media 1 locked 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "system version     1.23\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "bidi flag          1")) << r.out;

    // The library sits in the driver directory, the model is listed for the
    // driver, and the printer carries the bidirectional attribute.
    const std::string dir = machine_ + "/drive_c/Windows/System32/spool/drivers/x64/3/";
    EXPECT_FALSE(Slurp(dir + "Quenby64.dll").empty());
    EXPECT_TRUE(Has(Slurp(dir + "Drovet.ini"), "Models=VDLX C500")) << Slurp(dir + "Drovet.ini");
    CliRun show = Vdlx("printer show Office");
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_TRUE(Has(show.out, "bidi")) << show.out;

    // The answers landed in the printer's data.
    CliRun data = Vdlx("printer data Office");
    ASSERT_EQ(data.status, 0) << data.err;
    EXPECT_TRUE(Has(data.out, "BidiFlag")) << data.out;
    EXPECT_TRUE(Has(data.out, "RAM")) << data.out;

    // A second run lists the model once; another device's model is added.
    ASSERT_EQ(Vdlx("device query Office --device " + Quote(File("device.txt"))).status, 0);
    EXPECT_FALSE(Has(Slurp(dir + "Drovet.ini"), "Models1")) << Slurp(dir + "Drovet.ini");
    Spill(File("other.txt"), "model VDLX C700\ndata trays u32 3\n");
    CliRun other = Vdlx("device query Office --device " + Quote(File("other.txt")));
    ASSERT_EQ(other.status, 0) << other.err;
    const std::string ini = Slurp(dir + "Drovet.ini");
    EXPECT_TRUE(Has(ini, "Models1=VDLX C500")) << ini;
    EXPECT_TRUE(Has(ini, "Models2=VDLX C700")) << ini;
    // Without --device the installed library plays its default device, whose
    // model ("VDLX Device") the driver does not list: no answer is taken.
    CliRun again = Vdlx("device query Office");
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "vdlx: device query: no answer from the device of printer 'Office' (status 0)\n");
}

// What is no device description is refused before anything is installed or
// enabled: nothing waits on a FIFO or an endless device, and the printer's
// data never gets the answers of an empty device.
TEST_F(DeviceCliTest, WhatIsNoDeviceDescriptionIsRefusedAndNothingIsStored) {
    const std::string dir = File("adir"), fifo = File("fifo"), empty = File("empty.txt"), noise = File("noise.bin"),
                      prose = File("prose.txt"), word = File("word.txt"), big = File("big.txt");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Spill(empty, "");
    Spill(noise, std::string("\x7F" "ELF\x02\x01\x01\x00 binary \x00\xFF\xFE noise", 24));
    Spill(prose, "Dear printer,\nplease be a device.\n");
    Spill(word, "model VDLX C500\ndata trays u32 3 four\n");
    Spill(big, std::string(64 * 1024 + 1, '\n'));
    const std::string q = "device query Office --device ";
    const std::string dataBefore = Vdlx("printer data Office").out;
    ExpectErrors({
        {q + Quote(dir), "vdlx: device query: cannot read device file '" + host::ShownPath(dir) + "': is a directory\n"},
        {q + Quote(fifo), "vdlx: device query: cannot read device file '" + host::ShownPath(fifo) + "': is not a regular file\n"},
        {q + "/dev/zero", "vdlx: device query: cannot read device file '/dev/zero': is not a regular file\n"},
        {q + Quote(big), "vdlx: device query: cannot read device file '" + host::ShownPath(big) + "': is larger than 65536 bytes\n"},
        {q + Quote(empty), "vdlx: device query: '" + host::ShownPath(empty) + "' is not a device description: no statement\n"},
        {q + Quote(noise),
         "vdlx: device query: '" + host::ShownPath(noise) + "' is not a device description: line 1: a control byte: not a text line\n"},
        {q + Quote(prose),
         "vdlx: device query: '" + host::ShownPath(prose) + "' is not a device description: line 1: unknown statement 'Dear'\n"},
        {q + Quote(word),
         "vdlx: device query: '" + host::ShownPath(word) + "' is not a device description: line 2: 'four' is not a 32-bit number\n"},
    });
    const std::string driverDir = machine_ + "/drive_c/Windows/System32/spool/drivers/x64/3/";
    EXPECT_FALSE(std::filesystem::exists(driverDir + "Quenby64.dll"));
    CliRun data = Vdlx("printer data Office");
    ASSERT_EQ(data.status, 0) << data.err;
    EXPECT_EQ(data.out, dataBefore);
    // The printer was not made ready for a query either.
    CliRun plain = Vdlx("device query Office");
    EXPECT_EQ(plain.err, "vdlx: device query: printer 'Office' does not have bidirectional support enabled\n");
}

TEST_F(DeviceCliTest, ADeviceThatCannotBeReachedIsAOneLineError) {
    Spill(File("off.txt"), "model VDLX C500\nopen 0\nlasterror 14\n");
    CliRun r = Vdlx("device query Office --device " + Quote(File("off.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vdlx: device query: no answer from the device of printer 'Office' (status 0)\n");
}

}  // namespace

namespace {

TEST_F(DeviceCliTest, OptionsShowTheDeviceTraysInTheSettings) {
    Spill(File("device.txt"), kDevice);
    CliRun r = Vdlx("device options Office --device " + Quote(File("device.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "printer            Office\n")) << r.out;
    // Device code 3 fills tray slot 0: the tray field, its paper and media.
    EXPECT_TRUE(Has(r.out, "  changed  rdmTrayField0 ")) << r.out;
    EXPECT_TRUE(Has(r.out, "0 -> 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  slot 0  paper 1 orientation 0 media 1 locked 1\n")) << r.out;
    // The same answers again change nothing.
    r = Vdlx("device options Office --device " + Quote(File("device.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  no setting changed\n")) << r.out;
}

// A tray the device reports in a slot the printer keeps no setting for
// (code 8, slot 5) is named as not kept, beside a tray it keeps (code 3, slot
// 0): the next query, with an answer that tells nothing, then rightly
// changes nothing and lists only the kept tray.
TEST_F(DeviceCliTest, OptionsNameATrayThePrinterDoesNotKeep) {
    Spill(File("device.txt"),
          "model VDLX C500\n"
          "data trays u32 3 8\n"
          "data papers u32 0x17 0x16\n"
          "data media u32 1 1\n"
          "data trayflags u32 1 0x4\n");
    Spill(File("empty.txt"), "model VDLX C500\n");
    CliRun r = Vdlx("device options Office --device " + Quote(File("device.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  changed  rdmTrayField0                      0 -> 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  not kept rdmTrayField5                      0 -> 1 (the printer keeps 0)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  slot 0  paper 1 orientation 0 media 1 locked 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  slot 5  paper 0 orientation 1 media 1 locked 0 (not kept)\n")) << r.out;
    r = Vdlx("device options Office --device " + Quote(File("empty.txt")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  no setting changed\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "trays\n  slot 0  paper 1 orientation 0 media 1 locked 1\ndefault trays")) << r.out;
}

TEST_F(DeviceCliTest, OptionsBadInputGivesOneLineErrors) {
    ExpectErrors({
        {"device options Office", "vdlx: device options: printer 'Office' does not have bidirectional support enabled\n"},
    });
    ExpectErrors({{"device options", "vdlx: device options: missing printer name\n"}}, 2);
    ExpectErrors({{"device options Office --all", "vdlx: device options: unknown option '--all'\n"}}, 2);
}

}  // namespace

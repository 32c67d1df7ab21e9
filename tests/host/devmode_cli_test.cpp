// vdlx devmode show and merge: runs the built host tool on a fresh machine
// with the sample printer and checks the decoded device mode, the merge of
// the driver's own, a changed and a foreign device mode, and the one-line
// errors for device modes whose sizes do not fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/machine.h"
#include "platform/win32.h"
#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::Slurp;
using testsupport::Spill;

// Writes v little-endian, the low byte at at and the high byte at at+1; no bounds are checked, so
// at+1 must lie inside b.
void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
// Byte i receives bits 8i to 8i+7, so 0x10000 is written as 00 00 01 00.
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}
// Each byte is cast to uint8_t before shifting, so a byte with its top bit set does not
// sign-extend into the result.
uint16_t Get16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8)); }
// Joins two 16-bit halves, the one at at being the low half: bytes 01 04 00 04 read as 0x04000401.
uint32_t Get32(const std::string& b, size_t at) { return Get16(b, at) | (uint32_t(Get16(b, at + 2)) << 16); }

// Device-mode positions used below (public part of 220 bytes, private part
// after it): dmSize 68, dmDriverExtra 70, dmFields 72, dmOrientation 76,
// dmScale 84, the header tag at 349 and rdmScaleH (16 bits) at 442.
constexpr size_t kSize = 68, kExtra = 70, kFields = 72, kOrientation = 76, kScale = 84, kTag = 349, kScaleH = 442;

// The leading newline lets the first line match, and the newline required after line means only
// whole lines match; a last line without a trailing newline is never found.
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Each test starts with the printer Office added from the sample model, and own_ holds the device
// mode the tool writes for it: 220 public bytes plus 1016 private bytes, 1236 in all.
class DevmodeCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
        // The driver's own device mode, as a context of the printer builds it.
        CliRun own = Vdlx("devmode show Office --out " + Quote(File("own.bin")));
        ASSERT_EQ(own.status, 0) << own.err;
        own_ = Slurp(File("own.bin"));
        // The byte offsets used by Changed and by the checks assume this layout, so the size is
        // pinned before any test runs.
        ASSERT_EQ(own_.size(), 1236u);
    }
    // Stores a device mode with the printer, as the print subsystem keeps it.
    void StoreWithPrinter(const std::string& devmode) {
        // Points the in-process platform layer at the tool's machine directory, so later vdlx runs
        // read the device mode stored here.
        VxMachineSetRoot(machine_.c_str());
        ASSERT_TRUE(VxMachineInit());
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &def));
        // PRINTER_INFO_9W needs a non-const DEVMODEW pointer, so it is given a local copy instead
        // of the const argument.
        std::string copy = devmode;
        PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(copy.data())};
        // EXPECT rather than ASSERT lets the printer still be closed when the call fails.
        EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0));
        ClosePrinter(h);
    }
    // The own device mode landscape, at 150 % and with rdmScaleH 250.
    std::string Changed() const {
        // Only the four named fields change; dmSize, dmDriverExtra, the signature and the header
        // tag stay as in own_, so the merge still takes the private part as this driver's.
        std::string b = own_;
        Put16(b, kOrientation, 2);
        Put16(b, kScale, 150);
        Put32(b, kFields, Get32(own_, kFields) | 0x10);  // DM_SCALE added
        Put16(b, kScaleH, 250);
        return b;
    }
    std::string own_;
};

// With nothing stored, the tool shows the model defaults, and each listed line must appear whole
// in the output.
TEST_F(DevmodeCli, ShowDecodesTheDefaultsOfAPrinterWithoutAStoredDevmode) {
    CliRun r = Vdlx("devmode show Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const char* lines[] = {
        "printer                    Office",
        "device mode                the model defaults (the printer stores no device mode of this driver)",
        "public part (220 bytes)",
        "  dmSpecVersion            0x0401",
        "  dmDriverVersion          0x0400",
        "  dmSize                   220",
        "  dmDriverExtra            1016",
        "  dmOrientation            1 (IDC_PRESET_RADIO_PORTRAIT)",
        "  dmPaperSize              9 (IDS_PAPERSIZE_A4)",
        "  dmScale                  100",
        "  dmCopies                 1",
        "  dmPrintQuality           600 (DMRESO_600DPI)",
        "  dmTTOption               3",
        "  dmFormName               \"A4\"",
        "private header (148 bytes)",
        "  signature                \"VDLX\"",
        "  rdmBinstro               0 (job-binding mode)",
        "  rdmIniFileName           \"Marlit.ini\"",
        "  rdmiCDCVerStr            \"01.00\"",
        "  rdmiZPJLVerStr           \"01.00\"",
        "  rdmZcomMark              \"\"",
        "  rdmZcomVersion           0",
        "  rdmZcomMember            all zero",
        "  header tag               0x76697270 \"priv\"",
        "  private size             1016",
        "  device-mode version      332 (3.32)",
        "  area offsets             0, 1236, 6500",
        "  header checks            current",
        "private settings other than the model defaults: 0",
    };
    for (const char* line : lines) EXPECT_TRUE(HasLine(r.out, line)) << "missing: " << line << "\n" << r.out;
    // dmFields names every bit it carries; the checks always set these.
    const size_t at = r.out.find("  dmFields                 0x");
    ASSERT_NE(at, std::string::npos);
    const std::string fields = r.out.substr(at, r.out.find('\n', at) - at);
    for (const char* flag : {"DM_ORIENTATION", "DM_PAPERSIZE", "DM_COPIES", "DM_DEFAULTSOURCE", "DM_PRINTQUALITY",
                             "DM_DUPLEX", "DM_TTOPTION"})
        EXPECT_NE(fields.find(flag), std::string::npos) << flag << " in " << fields;
    // A plain show prints no dump; only --hex adds one.
    EXPECT_EQ(r.out.find("hex dump"), std::string::npos);
    // The written bytes are the shown device mode: sizes, versions and the signature.
    EXPECT_EQ(Get16(own_, 64), 0x401);
    EXPECT_EQ(Get16(own_, kSize), 220);
    EXPECT_EQ(Get16(own_, kExtra), 1016);
    // The private part begins right after the 220 public bytes, with the signature.
    EXPECT_EQ(own_.substr(220, 4), "VDLX");
}

TEST_F(DevmodeCli, ShowHexDumpsTheWholeDevmode) {
    CliRun r = Vdlx("devmode show Office --hex");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "hex dump (1236 bytes)")) << r.out;
    // Bytes 64-71: spec version 0x401, driver version 0x400, dmSize 220 and
    // dmDriverExtra 1016, little-endian; 1232-1235 end the dump on a short line.
    EXPECT_NE(r.out.find("  0040  01 04 00 04 DC 00 F8 03 "), std::string::npos) << r.out;
    // Row 00D0 covers bytes 208 to 223, so its last four bytes are the signature, seen both in hex
    // and in the text column that ends the line.
    const size_t row = r.out.find("  00D0 ");
    ASSERT_NE(row, std::string::npos);
    const std::string line = r.out.substr(row, r.out.find('\n', row) - row);
    EXPECT_NE(line.find(" 56 44 4C 58  "), std::string::npos) << line;  // "VDLX" at 220-223
    EXPECT_EQ(line.substr(line.size() - 4), "VDLX") << line;
    // Byte 1235 is at offset 0x4D3, so 04D0 is the last row, with four bytes, and no 04E0 row
    // exists.
    EXPECT_NE(r.out.find("\n  04D0 "), std::string::npos);
    EXPECT_EQ(r.out.find("\n  04E0 "), std::string::npos);
}

TEST_F(DevmodeCli, ShowTellsTheStoredDevmodeFromTheModelDefaults) {
    // The stored bytes are Changed(), so the tool must report them as stored with the changed
    // values, and --default must ignore them.
    StoreWithPrinter(Changed());
    CliRun stored = Vdlx("devmode show Office");
    ASSERT_EQ(stored.status, 0) << stored.err;
    EXPECT_TRUE(HasLine(stored.out, "device mode                stored with the printer")) << stored.out;
    EXPECT_TRUE(HasLine(stored.out, "  dmOrientation            2 (IDC_PRESET_RADIO_LANDSCAPE)")) << stored.out;
    EXPECT_TRUE(HasLine(stored.out, "  dmScale                  150")) << stored.out;
    // Private settings are listed with their default beside them, here rdmScaleH 250 against 100.
    EXPECT_NE(stored.out.find("\n  89    rdmScaleH                        250 (default 100)\n"), std::string::npos)
        << stored.out;
    // The count of changed private settings is not zero here, because rdmScaleH differs from the
    // model default.
    EXPECT_EQ(stored.out.find("private settings other than the model defaults: 0\n"), std::string::npos);

    CliRun defaults = Vdlx("devmode show Office --default");
    ASSERT_EQ(defaults.status, 0) << defaults.err;
    EXPECT_TRUE(HasLine(defaults.out, "device mode                the model defaults")) << defaults.out;
    EXPECT_TRUE(HasLine(defaults.out, "  dmOrientation            1 (IDC_PRESET_RADIO_PORTRAIT)"));
    EXPECT_TRUE(HasLine(defaults.out, "  dmScale                  100"));
    EXPECT_TRUE(HasLine(defaults.out, "private settings other than the model defaults: 0")) << defaults.out;
}

TEST_F(DevmodeCli, MergeOfTheDriversOwnDevmodeChangesNothing) {
    // Merging the driver's own bytes back must reproduce them exactly.
    CliRun r = Vdlx("devmode merge Office " + Quote(File("own.bin")) + " --out " + Quote(File("merged.bin")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "header       0 private part used")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "changed      0")) << r.out;
    EXPECT_NE(r.out.find("incoming     " + File("own.bin") + ": 1236 bytes, dmSize 220, dmDriverExtra 1016"),
              std::string::npos);
    EXPECT_EQ(Slurp(File("merged.bin")), own_);
}

TEST_F(DevmodeCli, MergeListsWhatChanged) {
    Spill(File("changed.bin"), Changed());
    CliRun r = Vdlx("devmode merge Office " + Quote(File("changed.bin")) + " --out " + Quote(File("merged.bin")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "header       0 private part used")) << r.out;
    const char* lines[] = {
        "  7     dmOrientation                    1 (IDC_PRESET_RADIO_PORTRAIT) -> 2 (IDC_PRESET_RADIO_LANDSCAPE)",
        "  89    rdmScaleH                        100 -> 250",
    };
    for (const char* line : lines) EXPECT_TRUE(HasLine(r.out, line)) << "missing: " << line << "\n" << r.out;
    // The scale travels in the private settings only: the public dmScale is
    // never taken (a merged device mode carries no DM_SCALE).
    EXPECT_EQ(r.out.find("dmScale "), std::string::npos) << r.out;
    const std::string merged = Slurp(File("merged.bin"));
    ASSERT_EQ(merged.size(), 1236u);
    EXPECT_EQ(Get16(merged, kOrientation), 2);
    // dmScale stays 100 although Changed set 150, while the private rdmScaleH keeps 250.
    EXPECT_EQ(Get16(merged, kScale), 100);
    EXPECT_EQ(Get16(merged, kScaleH), 250);
    EXPECT_EQ(Get16(merged, kSize), 220);
    EXPECT_EQ(Get16(merged, kExtra), 1016);
    EXPECT_EQ(merged.substr(220, 4), "VDLX");
}

TEST_F(DevmodeCli, MergeOfForeignAndPublicOnlyDevmodesTakesThePublicFields) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* header;
    };
    // Changed() bytes with another tag at kTag, so the private part no longer counts as this
    // driver's.
    std::string foreign = Changed();
    Put32(foreign, kTag, 0x58585858);  // another driver's header tag
    std::string publicOnly = Changed().substr(0, 220);
    // Only the 220 public bytes remain, and dmDriverExtra 0 keeps the declared sizes within the
    // length given.
    Put16(publicOnly, kExtra, 0);
    const Case cases[] = {
        {"foreign.bin", foreign,
         "header       2 private part replaced by the printer's (not this driver's or damaged)"},
        {"public.bin", publicOnly, "header       3 no private part of this driver's size: the printer's kept"},
    };
    // In both cases orientation comes from the file's public part, but the whole private part
    // comes from the printer: rdmScaleH is 100 rather than 250, and the tag at 349 reads priv.
    for (const Case& c : cases) {
        Spill(File(c.name), c.bytes);
        CliRun r = Vdlx("devmode merge Office " + Quote(File(c.name)) + " --out " + Quote(File("merged.bin")));
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_TRUE(HasLine(r.out, c.header)) << c.name << "\n" << r.out;
        EXPECT_TRUE(HasLine(r.out, "  7     dmOrientation                    1 (IDC_PRESET_RADIO_PORTRAIT) -> 2 (IDC_PRESET_RADIO_LANDSCAPE)"))
            << c.name << "\n" << r.out;
        EXPECT_EQ(r.out.find("dmScale "), std::string::npos) << c.name << "\n" << r.out;
        // The private setting comes from the printer's side, not the file.
        EXPECT_EQ(r.out.find("rdmScaleH"), std::string::npos) << c.name << "\n" << r.out;
        const std::string merged = Slurp(File("merged.bin"));
        ASSERT_EQ(merged.size(), 1236u) << c.name;
        EXPECT_EQ(Get16(merged, kScaleH), 100) << c.name;
        EXPECT_EQ(Get16(merged, kOrientation), 2) << c.name;
        EXPECT_EQ(merged.substr(349, 4), "priv") << c.name;
    }
}

TEST_F(DevmodeCli, MergeShowsDmFieldsInOneBaseBeforeAndAfter) {
    // The printer's device mode carries only the low dmFields bits, so its
    // word is below 0x10000; the merge adds DM_FORMNAME (0x10000).
    std::string stored = own_;
    Put32(stored, kFields, 0x7F03);
    StoreWithPrinter(stored);
    std::string form = own_;
    // The incoming file flags only the form name, so the merge must take dmFormName and add its
    // bit to the printer's fields.
    Put32(form, kFields, 0x10000);
    const char16_t letter[] = u"Letter";
    // Seven UTF-16 units, the six letters and the terminating zero, are written little-endian from
    // byte 102, where dmFormName sits in this layout.
    for (size_t i = 0; i < 7; ++i) Put16(form, 102 + 2 * i, uint16_t(letter[i]));
    Spill(File("form.bin"), form);
    CliRun r = Vdlx("devmode merge Office " + Quote(File("form.bin")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string fields = "DM_ORIENTATION|DM_PAPERSIZE|DM_COPIES|DM_DEFAULTSOURCE|DM_PRINTQUALITY|DM_COLOR|"
                               "DM_DUPLEX|DM_YRESOLUTION|DM_TTOPTION";
    // Both words are printed as eight hex digits, 0x7F03 | 0x10000 giving 0x00017F03, and the
    // after word repeats the earlier names with DM_FORMNAME appended.
    EXPECT_TRUE(HasLine(r.out, "  6     dmFields                         0x00007F03 " + fields + " -> 0x00017F03 " +
                                   fields + "|DM_FORMNAME"))
        << r.out;
    EXPECT_TRUE(HasLine(r.out, "  20    dmFormName                       \"A4\" -> \"Letter\"")) << r.out;
}

TEST_F(DevmodeCli, BadInputGivesOneLineErrors) {
    // Each bad file is own_ with one size spoiled or cut short: 75 bytes is too short, dmSize 60
    // is under the fixed fields, 220 + 2000 exceeds 1236, and 1235 is one byte short of 220 +
    // 1016.
    std::string tooSmallPublic = own_;
    Put16(tooSmallPublic, kSize, 60);
    std::string extraTooBig = own_;
    Put16(extraTooBig, kExtra, 2000);
    Spill(File("empty.bin"), "");
    Spill(File("short.bin"), own_.substr(0, 75));
    Spill(File("small-public.bin"), tooSmallPublic);
    Spill(File("extra.bin"), extraTooBig);
    Spill(File("cut.bin"), own_.substr(0, 1235));
    struct Case {
        const char* args;
        const char* message;
        int status = 1;  // 2 for the wrong words
    } cases[] = {
        {"devmode merge Office empty.bin", "too short to be a device mode"},
        {"devmode merge Office short.bin", "too short to be a device mode"},
        {"devmode merge Office small-public.bin", "dmSize is smaller than the fixed public fields"},
        {"devmode merge Office extra.bin", "dmSize + dmDriverExtra is more than the bytes given"},
        {"devmode merge Office cut.bin", "dmSize + dmDriverExtra is more than the bytes given"},
        {"devmode merge Office missing.bin", "cannot read"},
        {"devmode merge Nobody own.bin", "printer 'Nobody' not found"},
        {"devmode show Nobody", "printer 'Nobody' not found"},
        {"devmode show", "usage", 2},
        {"devmode merge Office", "usage", 2},
        {"devmode frob Office", "unknown subcommand 'frob'", 2},
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        // File names are relative to the test's folder.
        const size_t dot = args.find(".bin");
        // The word ending in .bin is found from the last space before it, and everything from
        // there to the end becomes its quoted path; this holds because the file word comes last in
        // each case.
        if (dot != std::string::npos) {
            const size_t start = args.rfind(' ', dot) + 1;
            args = args.substr(0, start) + Quote(File(args.substr(start)));
        }
        CliRun r = Vdlx(args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args << ": " << r.out;
        // rfind at position 0 can match only at the start, so the error must begin with vdlx: and
        // a space.
        EXPECT_EQ(r.err.rfind("vdlx: ", 0), 0u) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        // The first newline must be the last byte: exactly one line, ending in a newline.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << ": one line expected: " << r.err;
    }
    // A file --out cannot write: its one error, and nothing printed before it.
    const std::string bad = File("no/such/dir/out.bin");
    Spill(File("mine.bin"), own_);
    // The third case gives the test folder itself as --out, which is refused as a directory.
    ExpectErrors({{"devmode show Office --hex --out " + Quote(bad),
                   "vdlx: devmode show: cannot write " + host::ShownPath(bad) + ": No such file or directory\n"},
                  {"devmode merge Office " + Quote(File("mine.bin")) + " --out " + Quote(bad),
                   "vdlx: devmode merge: cannot write " + host::ShownPath(bad) + ": No such file or directory\n"},
                  {"devmode show Office --out " + Quote(dir_),
                   "vdlx: devmode show: cannot write " + host::ShownPath(dir_) + ": is a directory\n"}});
    // A bare devmode is a wrong-words error with status 2, and the full usage line is printed.
    ExpectErrors({{"devmode", "vdlx: devmode: usage: vdlx devmode show PRINTER [--default] [--hex] [--out FILE] | "
                              "vdlx devmode merge PRINTER FILE [--out FILE]\n"}},
                 2);
}

}  // namespace

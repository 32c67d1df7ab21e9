// vdlx api status and set: the host tool loads Vimbar.dll from the
// printer-driver directory and drives the application interface as an
// outside program does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include <cstdlib>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

// Every test starts with a printer named Office added from the VDLXOF1 model. The ASSERT in SetUp
// ends the test at once if that add fails, so later commands never run against a missing printer.
class ApiCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
    // The interface level of the driver's initialisation file.
    void SetLevel(int level) {
        // Walks machine_ for the first regular file named Vimbar.dll and writes Drovet.ini beside
        // it with one [VDLXAPI] section in CRLF lines. The return stops at that first match, and
        // FAIL marks the test failed when there is none.
        for (const auto& e : fs::recursive_directory_iterator(machine_)) {
            if (!e.is_regular_file() || e.path().filename() != "Vimbar.dll") continue;
            testsupport::Spill((e.path().parent_path() / "Drovet.ini").string(),
                               "[VDLXAPI]\r\nVDLXAPIVer=" + std::to_string(level) + "\r\n");
            return;
        }
        FAIL() << "no driver directory";
    }
};

TEST_F(ApiCli, StatusListsEveryReadableItem) {
    // No level is written here, so the answer reports interface level 3, with each item shown as
    // its number, name and revision.
    CliRun r = Vdlx("api status Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "interface level 3\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "2 InputTray: revision 1, value 7\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "6 Orientation: revision 1, value 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "7 PaperSize: revision 1, paper size 9,")) << r.out;
    EXPECT_TRUE(Has(r.out, "9 Copies: revision 1, value 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n15 Duplex: revision 1, values 3 0 0 0, on 0\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "\n1 SettingsFile")) << r.out;  // it needs a file to read
}

TEST_F(ApiCli, StatusOfOneItemByNameOrNumber) {
    // At level 12, PaperSize answers at revision 2 with width, length and orientation, where level
    // 3 gave revision 1. The lower-case name still finds item 7.
    SetLevel(12);
    CliRun r = Vdlx("api status Office papersize");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "7 PaperSize: revision 2, paper size 9, width 2100, length 2970, orientation 0\n");
    r = Vdlx("api status Office 9");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "9 Copies: revision 1, value 1\n");
    // With --json one item is the listing of every item with one entry.
    r = Vdlx("api status Office 9 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"printer\":\"Office\",\"level\":12,\"items\":[{\"id\":9,\"name\":\"Copies\",\"value\":"
                     "\"revision 1, value 1\"}]}\n");
    r = Vdlx("api status Office papersize --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"printer\":\"Office\",\"level\":12,\"items\":[{\"id\":7,\"name\":\"PaperSize\",\"value\":"
                     "\"revision 2, paper size 9, width 2100, length 2970, orientation 0\"}]}\n");
}

TEST_F(ApiCli, SetReportsWhatTheRulesChanged) {
    CliRun r = Vdlx("api set Office Copies 3");
    ASSERT_EQ(r.status, 0) << r.err;
    // Setting Copies to 3 changes no other item, so the changed list reads none, and the item
    // itself is shown with its new value.
    EXPECT_EQ(r.out, "result 0\nchanged items: none\n9 Copies: revision 1, value 3\n");
}

TEST_F(ApiCli, SetOfTheCustomSizeShowsTheExchange) {
    CliRun r = Vdlx("api set Office PaperSize 8");
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the head of the record is compared: the item takes size 8, and its remaining fields are
    // left unchecked.
    EXPECT_TRUE(Has(r.out, "7 PaperSize: revision 1, paper size 8,")) << r.out;
}

// The later items by name: the driver information read with its
// sub-request, a tray's paper range read for the tray given, and the
// header and footer set with the parts word cleared.
TEST_F(ApiCli, LaterItemsByName) {
    SetLevel(19);
    // 4=0 writes 0 at byte offset 4 of the status record before the read, and that is where the
    // sub-request shown in the answer comes from.
    CliRun r = Vdlx("api status Office DriverInfo 4=0");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "50 DriverInfo: revision 1, sub-request 0, driver version '7.94', core version '7.127'\n");
    // Each sub-request's fields by their own names: the user code with
    // whether its control is usable (this model has none), a finishing
    // value, the size of the punch names, the tracking identifier set.
    const std::pair<const char*, const char*> subRequests[] = {
        {"4=246", "sub-request 246, user code '', usable 0"},
        {"4=249", "sub-request 249, index rotation 0"},
        {"4=253", "sub-request 253, back cover 0"},
        {"4=248 24=0", "sub-request 248, question 0, size 0"},
        {"4=254", "sub-request 254, binding mode 0"},
        {"4=255", "sub-request 255"},
    };
    // Status is not asserted here; the output comparison alone catches a failure and prints the
    // error text beside it.
    for (const auto& [fields, shown] : subRequests) {
        r = Vdlx(std::string("api status Office DriverInfo ") + fields);
        EXPECT_EQ(r.out, std::string("50 DriverInfo: revision 1, ") + shown + "\n") << fields << ": " << r.err;
    }
    // In a set, 256 is the value and 40:TRACK7 places the text at byte offset 40, which is read
    // back as the tracking identifier.
    r = Vdlx("api set Office DriverInfo 256 40:TRACK7");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "50 DriverInfo: revision 1, sub-request 256, tracking identifier 'TRACK7'\n")) << r.out;
    // Tray 9999 makes the driver refuse the read, so the tool exits 1 and passes on the driver's
    // error 7.
    r = Vdlx("api status Office TrayPaperRange 4=9999");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: api status: item 63 TrayPaperRange cannot be read (error 7)\n");
    r = Vdlx("api set Office HeaderFooter 8 --revision 2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "result 0\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "47 HeaderFooter: revision 2, parts 0,")) << r.out;
    // The driver itself refuses -3, and the error code is reported because the level is 19.
    r = Vdlx("api set Office Contrast -3");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: api set: the driver refused item 41 Contrast (error 7)\n");
}

// Records with texts: words and texts at byte offsets; passwords never shown.
TEST_F(ApiCli, SetTakesTextsAtOffsets) {
    SetLevel(19);
    // Two words, then two texts: USER7 at offset 12, and a text at offset 390, near the end of the
    // 392-byte JobType record, which the output must not echo.
    CliRun r = Vdlx("api set Office JobType 1 129 12:USER7 390:123456 --revision 2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "result 0\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "10 JobType: revision 3, job type 1, flags 0x7FF9, user ID 'USER7'")) << r.out;
    EXPECT_FALSE(Has(r.out, "123456")) << r.out;
    // The rules also changed item 26 UserId, which is listed and then shown indented under the
    // changed items.
    EXPECT_TRUE(Has(r.out, "changed items: 26 UserId\n  26 UserId: revision 1, flags 0x1, user ID 'USER7'\n")) << r.out;
    r = Vdlx("api set Office Staple 65 0 0 0 0 0 1");
    ASSERT_EQ(r.status, 0) << r.err;
    // Seven values go in, and the answer shows four values and on 1.
    EXPECT_TRUE(Has(r.out, "20 Staple: revision 1, values 65 0 0 0, on 1\n")) << r.out;
    r = Vdlx("api set Office Nup 34 28=1");
    ASSERT_EQ(r.status, 0) << r.err;
    // One value plus the field 28=1, and the answer reads on 1 at revision 2.
    EXPECT_TRUE(Has(r.out, "14 Nup: revision 2, values 34 0 0 0, on 1\n")) << r.out;
}

TEST_F(ApiCli, RefusedSetIsOneLine) {
    CliRun r = Vdlx("api set Office Copies 1000");
    EXPECT_EQ(r.status, 1);
    // At level 3 no error code is available and the message says so; level 19 below brings error
    // 7.
    EXPECT_EQ(r.err, "vdlx: api set: the driver refused item 9 Copies (no error code at interface level 3)\n");
    SetLevel(19);
    r = Vdlx("api set Office Copies 1000");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: api set: the driver refused item 9 Copies (error 7)\n");
}

// An item above the printer's interface level is refused with the level it
// needs and where the level is set; at that level the same read answers.
TEST_F(ApiCli, ItemAboveTheLevelNamesTheLevelItNeeds) {
    // read holds the item and fields passed to status, item holds the number and name the message
    // shows, and level holds the lowest level at which the read answers.
    struct Case {
        const char* read;
        const char* item;
        int level;
    };
    // The fixed path that the message names for the driver ini.
    const std::string ini = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Drovet.ini";
    for (const Case& c : {Case{"DriverInfo 4=0", "50 DriverInfo", 10}, Case{"Preset 816=1", "56 Preset", 11},
                          Case{"TrayPaperRange 4=1", "63 TrayPaperRange", 13}, Case{"Chapter 16=0", "67 Chapter", 13}}) {
        // One level short, the tool refuses before any output and names the needed level, the
        // current level and the ini key that sets it.
        SetLevel(c.level - 1);
        CliRun r = Vdlx(std::string("api status Office ") + c.read);
        EXPECT_EQ(r.status, 1) << c.read;
        EXPECT_EQ(r.err, std::string("vdlx: api status: item ") + c.item + " needs interface level " +
                             std::to_string(c.level) + ", and printer 'Office' is at level " +
                             std::to_string(c.level - 1) + " (key VDLXAPIVer of section [VDLXAPI] in its driver ini " +
                             ini + " sets it)\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
        SetLevel(c.level);
        r = Vdlx(std::string("api status Office ") + c.read);
        // Only the absence of the level message is checked, not the read's own result.
        EXPECT_FALSE(Has(r.err, "needs interface level")) << c.read << ": " << r.err;
    }
    // A set is refused the same way, before anything is written.
    SetLevel(3);
    CliRun r = Vdlx("api set Office Chapter 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "vdlx: api set: item 67 Chapter needs interface level 13, and printer 'Office' is at level 3"))
        << r.err;
    // Without the key the level is 3, which the first 35 items need.
    r = Vdlx("api status Office Copies");
    EXPECT_EQ(r.status, 0) << r.err;
}

// The examples of 'vdlx api --help' run as shown on the printer the README
// installs for them: the sample's driver package with level 19 added to its
// driver ini, under a driver of its own. The README's command block runs
// each of them too.
TEST_F(ApiCli, HelpExamplesRunAsShown) {
    // A copy of the sample driver package, with level 19 appended to its Drovet.ini, installed
    // under its own driver name as the README does.
    const fs::path package = File("pro-package");
    fs::copy(testsupport::FixturesDir() + "/install/VDLXPR1", package);
    testsupport::Spill((package / "Drovet.ini").string(),
                       testsupport::Slurp((package / "Drovet.ini").string()) + "[VDLXAPI]\r\nVDLXAPIVer=19\r\n");
    CliRun add = Vdlx("printer add \"Pro VDLX\" --model " + Quote(testsupport::FixturesDir() + "/models/VDLXPR1.VDL") +
                      " --driver \"VDLX Office Pro\" --package " + Quote(package.string()));
    ASSERT_EQ(add.status, 0) << add.err;
    const std::string help = Vdlx("api --help").out;
    const std::string readme = testsupport::Slurp(testsupport::FixturesDir() + "/../README.md");
    std::vector<std::string> examples;
    // Each example is a help line of four spaces and then vdlx api. at + 5 skips the newline and
    // the spaces, so the stored text starts at vdlx and ends before the next newline.
    for (size_t at = help.find("\n    vdlx api "); at != std::string::npos; at = help.find("\n    vdlx api ", at + 1))
        examples.push_back(help.substr(at + 5, help.find('\n', at + 1) - at - 5));
    // There must be exactly four examples, so a help text that adds or drops one fails here.
    ASSERT_EQ(examples.size(), 4u) << help;
    for (const std::string& example : examples) {
        // substr(5) drops the leading "vdlx ", because Vdlx takes only the arguments.
        CliRun r = Vdlx(example.substr(5));
        EXPECT_EQ(r.status, 0) << example << ": " << r.err;
        EXPECT_TRUE(Has(r.out, ": revision ")) << example << ": " << r.out;
        // Each example must stand as a whole line of README.md.
        EXPECT_TRUE(Has(readme, "\n" + example + "\n")) << example << " is not in README.md";
    }
    // The second example runs again and must name this preset.
    EXPECT_TRUE(Has(Vdlx(examples[1].substr(5)).out, "name 'Two-sided and stapled'"));
}

TEST_F(ApiCli, CapsListsEveryItemInItsForm) {
    SetLevel(19);
    // Each caps line is the number and name, then either a count and the entries or -1 with the
    // driver's error code; item 0x30000 is shown in hex.
    CliRun r = Vdlx("api caps Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "interface level 19\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n2 PaperSources: 3: 7, 1, 4\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n3 PaperSourceNames: 3: \"Auto Select\", \"Tray 1\", \"Bypass Tray\"\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n17 MaxCopies: 999\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n20 MaxScale: -1 (error 100)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n45 Emulations: -1 (error 3)\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n83 JobPasswordLength: 8\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "\n0x30000 MachineColor: 1\n")) << r.out;
}

TEST_F(ApiCli, CapsOfOneItemByNameNumberOrHex) {
    CliRun r = Vdlx("api caps Office papersources");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2 PaperSources: 3: 7, 1, 4\n");
    r = Vdlx("api caps Office 0x30000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "0x30000 MachineColor: 1\n");
    // Level 3 does not know item 74: the query answers 0.
    r = Vdlx("api caps Office 74");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "74 Level10: 0\n");
    // A value without an option of the model is named "Unknown".
    r = Vdlx("api caps Office OutPaperSizeNames");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string unknown;
    // Builds 35 quoted Unknown names joined by ", ", one for each size the query returns.
    for (int i = 0; i < 35; ++i) unknown += std::string(i ? ", " : "") + "\"Unknown\"";
    EXPECT_EQ(r.out, "16 OutPaperSizeNames: 35: " + unknown + "\n");
    // With --json, the item is one entry of the listing, with its form and result beside the
    // names.
    r = Vdlx("api caps Office 3 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"printer\":\"Office\",\"level\":3,\"items\":[{\"id\":3,\"name\":\"PaperSourceNames\",\"form\":"
              "\"names\",\"result\":3,\"entries\":[\"Auto Select\",\"Tray 1\",\"Bypass Tray\"]}]}\n");
}

// The numbers of one key in a JSON text, in order ("paper":8 -> 8).
std::vector<long> NumbersOf(const std::string& json, const std::string& key) {
    std::vector<long> out;
    // Matching the quotes and the colon keeps "paper" from also matching "papers"; strtol then
    // reads the digits after it and gives 0 if no number follows.
    const std::string k = "\"" + key + "\":";
    for (size_t at = json.find(k); at != std::string::npos; at = json.find(k, at + 1))
        out.push_back(std::strtol(json.c_str() + at + k.size(), nullptr, 10));
    return out;
}
// The entries of an api caps answer ("entries":[1,2] -> 1, 2; pairs flattened).
std::vector<long> EntriesOf(const std::string& json) {
    std::vector<long> out;
    size_t at = json.find("\"entries\":[");
    if (at == std::string::npos) return out;
    // 11 is the length of "entries":[, so p starts at the first element.
    const char* p = json.c_str() + at + 11;
    while (*p && *p != '}') {
        while (*p == '[' || *p == ',' || (*p == ']' && (p[1] == ',' || p[1] == ']'))) ++p;
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        // A string entry also stops the scan, so names give an empty list.
        if (end == p) break;
        out.push_back(v);
        p = end;
    }
    return out;
}

// Where both tools answer the same question, they agree.
TEST_F(ApiCli, CapsAgreesWithTheDeviceCapabilities) {
    // The EXPECT inside records a failure but still returns the output, so the comparisons below
    // run either way.
    auto api = [&](const char* item) {
        CliRun r = Vdlx(std::string("api caps Office ") + item + " --json");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    // The device-capabilities listing of the same printer, chosen by query name.
    auto dev = [&](const char* query) {
        CliRun r = Vdlx(std::string("caps list Office ") + query + " --json");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    const std::vector<long> papers = NumbersOf(dev("DC_PAPERS"), "paper");
    // This model lists 11 papers, and the check keeps two empty listings from comparing equal.
    ASSERT_EQ(papers.size(), 11u);
    EXPECT_EQ(EntriesOf(api("Papers")), papers);
    std::vector<long> sizes;
    const std::string devSizes = dev("DC_PAPERSIZE");
    const std::vector<long> w = NumbersOf(devSizes, "width"), l = NumbersOf(devSizes, "length");
    ASSERT_EQ(w.size(), l.size());
    // Width and length are interleaved to match the pairs that EntriesOf flattens from PaperSizes.
    for (size_t i = 0; i < w.size(); ++i) {
        sizes.push_back(w[i]);
        sizes.push_back(l[i]);
    }
    EXPECT_EQ(EntriesOf(api("PaperSizes")), sizes);
    EXPECT_EQ(EntriesOf(api("Resolutions")), NumbersOf(dev("RESOLUTION_CODES"), "code"));
    // MaxCopies is a single result, so both sides are compared through their result key.
    EXPECT_EQ(NumbersOf(api("MaxCopies"), "result"), NumbersOf(dev("MAX_COPIES"), "result"));
}

struct BadInput {
    const char* args;
    const char* err;
    // Usage errors exit with 2; other rejected input keeps the default of 1.
    int status = 1;
};
// Inherits ApiCli, so each case also starts with Office added.
class ApiCliErrors : public ApiCli, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ApiCliErrors, OneLineErrors) {
    CliRun r = Vdlx(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.err, std::string(GetParam().err) + "\n");
    // None of these errors may write anything to the output text.
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// Item 80 is known but never offered by this driver, unlike the unknown 300, 58 and 0x60000.
// JobType's record is 392 bytes, so offset 500 is refused while offset 390 was accepted earlier.
INSTANTIATE_TEST_SUITE_P(
    Table, ApiCliErrors,
    ::testing::Values(
        BadInput{"api", "vdlx: api: usage: vdlx api status PRINTER [ITEM [OFFSET=NUMBER|OFFSET:TEXT]...] [--json] | "
                        "vdlx api set PRINTER ITEM VALUE... | vdlx api caps PRINTER [ITEM] [--json]",
                 2},
        BadInput{"api stat Office", "vdlx: api: unknown subcommand 'stat'", 2},
        BadInput{"api caps", "vdlx: api caps: usage: vdlx api caps PRINTER [ITEM] [--json]", 2},
        BadInput{"api caps Office Foo", "vdlx: api caps: unknown capability item 'Foo'"},
        BadInput{"api caps Office 58", "vdlx: api caps: unknown capability item '58'"},
        BadInput{"api caps Office 0x60000", "vdlx: api caps: unknown capability item '0x60000'"},
        BadInput{"api caps Nobody", "vdlx: api caps: cannot open printer 'Nobody' through the application interface"},
        BadInput{"api status", "vdlx: api status: usage: vdlx api status PRINTER [ITEM [OFFSET=NUMBER|OFFSET:TEXT]...] [--json]", 2},
        BadInput{"api status Office TrayPaperRange 4=x", "vdlx: api status: 'x' is not a whole number"},
        BadInput{"api status Office Preset 2000=1", "vdlx: api status: offset 2000 lies outside a status record"},
        BadInput{"api status Nobody", "vdlx: api status: cannot open printer 'Nobody' through the application interface"},
        BadInput{"api status Office Foo", "vdlx: api status: unknown status item 'Foo'"},
        BadInput{"api status Office 300", "vdlx: api status: unknown status item '300'"},
        BadInput{"api status Office 80", "vdlx: api status: item 80 PerfectBind is not offered by this driver at any interface level"},
        BadInput{"api status Office Copies Copies2",
                 "vdlx: api status: unexpected argument 'Copies2' (a field is OFFSET=NUMBER or OFFSET:TEXT)", 2},
        BadInput{"api status Office Copies 4", "vdlx: api status: unexpected argument '4' (a field is OFFSET=NUMBER or OFFSET:TEXT)", 2},
        BadInput{"api set Office Copies", "vdlx: api set: usage: vdlx api set PRINTER ITEM VALUE...", 2},
        BadInput{"api set Office Copies x", "vdlx: api set: 'x' is not a whole number"},
        BadInput{"api set Office Copies 99999999999", "vdlx: api set: '99999999999' is not a whole number"},
        BadInput{"api set Office Copies 1 2", "vdlx: api set: item 9 Copies takes one VALUE"},
        BadInput{"api set Office JobType 1 12=x", "vdlx: api set: 'x' is not a whole number"},
        BadInput{"api set Office JobType 1 500:abc", "vdlx: api set: offset 500 lies outside the 392-byte record of item 10 JobType"},
        BadInput{"api set Office JobType 1 --revision 4", "vdlx: api set: --revision takes 1, 2 or 3"},
        BadInput{"api set Office PaperSize 256 2100",
                 "vdlx: api set: item 7 PaperSize takes SIZE [WIDTH LENGTH [ORIENTATION]]"}));

}  // namespace

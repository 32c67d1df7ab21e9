// vdlx preset, stamp and customsize: a preset saved on a fresh printer comes
// back when applied, presets are listed and deleted, the delivered presets are
// installed and refreshed, stamps and custom sizes are listed, and bad input
// gets one-line errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

// The data directory and data initialisation file of the machine's printers.
constexpr const char16_t* kIni = u"C:\\_vdlx\\Marlit.ini";
// The driver directory, where an installation delivers its preset files.
constexpr const char16_t* kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

class UserListsCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
    // The fuller sample beside the office printer: its paper list names the
    // custom slots, so it takes the user's custom sizes (the office one does not).
    void AddFuller() {
        CliRun add = Vdlx("printer add Fuller --model " + Quote(testsupport::FixturesDir() + "/models/VDLXPR1.VDL") +
                          " --driver " + Quote("VDLX Fuller"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
    // A key written into an initialisation file of the machine.
    void PutKey(const std::u16string& file, const std::u16string& section, const std::u16string& key,
                const std::u16string& value) {
        VxMachineSetRoot(machine_.c_str());
        std::u16string dir = file.substr(0, file.rfind(u'\\'));
        CreateDirectoryW(dir.c_str(), nullptr);
        EXPECT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
        VxMachineSetRoot(nullptr);
    }
    std::u16string GetKey(const std::u16string& file, const std::u16string& section, const std::u16string& key) {
        VxMachineSetRoot(machine_.c_str());
        WCHAR out[300] = {};
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", out, 300, file.c_str());
        VxMachineSetRoot(nullptr);
        return out;
    }
    // A delivered preset file for the language "us".
    void Delivered(const std::u16string& path, const std::u16string& name) {
        PutKey(path, u"us", u"RstVersion", u"332");
        PutKey(path, u"us", u"setname", name);
        PutKey(path, u"us", u"rdmHFString", name);
    }
};

TEST_F(UserListsCli, PresetSavedOnAFreshPrinterComesBackWhenApplied) {
    CliRun save = Vdlx("preset save Office Standard");
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(save.out, "saved        preset 'Standard' as C:\\_vdlx\\user0000.rst\n");
    save = Vdlx("preset save Office Draft --comment 'in the footer' --set rdmHFString=Draft");
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(save.out, "saved        preset 'Draft' as C:\\_vdlx\\user0001.rst\n");
    CliRun list = Vdlx("preset list Office");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "presets of Office: 2\n"
                        "  0   Standard                 C:\\_vdlx\\user0000.rst\n"
                        "  1   Draft                    C:\\_vdlx\\user0001.rst  (in the footer)\n");
    CliRun apply = Vdlx("preset apply Office draft");
    ASSERT_EQ(apply.status, 0) << apply.err;
    EXPECT_TRUE(Has(apply.out, "applied      preset 'draft' from C:\\_vdlx\\user0001.rst\n")) << apply.out;
    EXPECT_TRUE(Has(apply.out, "  rdmHFString                   -> Draft\n")) << apply.out;

    // Saved again under the same name: the entry keeps its place and file.
    ASSERT_EQ(Vdlx("preset save Office Fine --set rdmHFString=Fine").status, 0);
    ASSERT_EQ(Vdlx("preset save Office Draft --set rdmHFString=Second").status, 0);
    list = Vdlx("preset list Office");
    EXPECT_EQ(list.out, "presets of Office: 3\n"
                        "  0   Standard                 C:\\_vdlx\\user0000.rst\n"
                        "  1   Draft                    C:\\_vdlx\\user0001.rst\n"
                        "  2   Fine                     C:\\_vdlx\\user0002.rst\n");
    apply = Vdlx("preset apply Office Draft");
    EXPECT_TRUE(Has(apply.out, "  rdmHFString                   -> Second\n")) << apply.out;

    CliRun del = Vdlx("preset delete Office Draft");
    ASSERT_EQ(del.status, 0) << del.err;
    EXPECT_EQ(del.out, "deleted      preset 'Draft' (its file C:\\_vdlx\\user0001.rst is kept)\n");
    list = Vdlx("preset list Office");
    EXPECT_EQ(list.out, "presets of Office: 2\n"
                        "  0   Standard                 C:\\_vdlx\\user0000.rst\n"
                        "  1   Fine                     C:\\_vdlx\\user0002.rst\n");
}

// A delivered first preset stays as it is, as the printing preferences keep
// it: it is neither saved over nor deleted, and neither the list nor its
// file changes. The others are saved over and deleted as before.
TEST_F(UserListsCli, ADeliveredFirstPresetIsKeptAsItIs) {
    const std::u16string rst = std::u16string(kDriverDir) + u"Default.rst";
    Delivered(std::u16string(kDriverDir) + u"Standard.rsd", u"Standard");
    PutKey(kIni, u"Office", u"DefaultRst", rst);
    PutKey(rst, u"us", u"NumDeficonfiles", u"1");
    PutKey(rst, u"us", u"Deficonfiles1", std::u16string(kDriverDir) + u"Standard.rsd");
    ASSERT_EQ(Vdlx("preset install Office").status, 0);
    ASSERT_EQ(Vdlx("preset save Office Other").status, 0);
    const std::string before = testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini");
    const std::string file = testsupport::Slurp(machine_ + "/drive_c/_vdlx/Standard.rsr");
    ExpectErrors({
        {"preset save Office standard --set rdmHFString=Changed",
         "vdlx: preset save: preset 'standard' is the printer's first preset, which is kept as it is\n"},
        {"preset delete Office Standard",
         "vdlx: preset delete: preset 'Standard' is the printer's first preset, which is kept\n"},
    });
    EXPECT_EQ(testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini"), before);
    EXPECT_EQ(testsupport::Slurp(machine_ + "/drive_c/_vdlx/Standard.rsr"), file);
    EXPECT_EQ(Vdlx("preset save Office Other --set rdmHFString=Changed").status, 0);
    EXPECT_EQ(Vdlx("preset delete Office Other").status, 0);
}

// A printer without delivered presets has no fixed entry: the first preset
// the user saved is saved over (keeping its place and file, and applying
// the new settings) and deleted like any other.
TEST_F(UserListsCli, AFirstPresetTheUserSavedIsTheUsers) {
    ASSERT_EQ(Vdlx("preset save Office Mine").status, 0);
    CliRun r = Vdlx("preset save Office Mine --set dmDuplex=2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "saved        preset 'Mine' as C:\\_vdlx\\user0000.rst\n");
    r = Vdlx("preset apply Office Mine");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  dmDuplex                     1 -> 2\n")) << r.out;
    r = Vdlx("preset delete Office Mine");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "deleted      preset 'Mine' (its file C:\\_vdlx\\user0000.rst is kept)\n");
    EXPECT_EQ(Vdlx("preset list Office").out, "presets of Office: 0\n");
}

// The list keeps a preset's name and comment as its settings file holds them
// (wdmPresetName: 36 characters, wdmPresetComment: 512), never longer.
TEST_F(UserListsCli, APresetNameAndCommentAreNoLongerThanThePresetKeeps) {
    const std::string name(36, 'n'), comment(512, 'c');
    ExpectErrors({
        {"preset save Office " + name + "x", "vdlx: preset save: a preset name has 1 to 36 characters\n"},
        {"preset save Office Short --comment " + comment + "x",
         "vdlx: preset save: a preset comment has at most 512 characters\n"},
    });
    EXPECT_EQ(GetKey(kIni, u"Office", u"Count"), u"<none>");
    ASSERT_EQ(Vdlx("preset save Office Standard").status, 0);
    CliRun save = Vdlx("preset save Office " + name + " --comment " + comment);
    ASSERT_EQ(save.status, 0) << save.err;
    const std::u16string wideName(name.begin(), name.end()), wideComment(comment.begin(), comment.end());
    EXPECT_EQ(GetKey(kIni, u"Office", u"PresetList1Name"), wideName);
    EXPECT_EQ(GetKey(u"C:\\_vdlx\\user0001.rst", u"Office", u"wdmPresetName"), wideName);
    VxMachineSetRoot(machine_.c_str());
    std::vector<WCHAR> held(600, 0);
    GetPrivateProfileStringW(u"Office", u"PresetList1Comment", u"", held.data(), 600, kIni);
    EXPECT_EQ(std::u16string(held.data()), wideComment);
    GetPrivateProfileStringW(u"Office", u"wdmPresetComment", u"", held.data(), 600, u"C:\\_vdlx\\user0001.rst");
    EXPECT_EQ(std::u16string(held.data()), wideComment);
    VxMachineSetRoot(nullptr);
}

// A list entry is named by one line of plain text: control characters are
// refused as line breaks are, and nothing is written.
TEST_F(UserListsCli, ControlCharactersInNamesAreRefused) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    ASSERT_EQ(Vdlx("preset save Office Standard").status, 0);
    ASSERT_EQ(Vdlx("customsize list Fuller").status, 0);
    const std::string before = testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini");
    ExpectErrors({
        {"preset save Office " + Quote("tab\tbed"),
         "vdlx: preset save: a preset name must not hold a control character (such as a tab)\n"},
        {"preset save Office " + Quote("esc\x1b[2Jape"),
         "vdlx: preset save: a preset name must not hold a control character (such as a tab)\n"},
        {"customsize add Fuller " + Quote("bell\x07") + " 100 148",
         "vdlx: customsize add: a size name must not hold a control character (such as a tab)\n"},
        {"customsize add Fuller " + Quote("del\x7f") + " 100 148",
         "vdlx: customsize add: a size name must not hold a control character (such as a tab)\n"},
    });
    EXPECT_EQ(testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini"), before);
    EXPECT_EQ(Vdlx("customsize list Fuller").out, "custom sizes of Fuller: 0 of 10\n");
}

// A list file larger than the readers take is reported by every list
// command: its lists are unknown, not empty, and nothing is added to it.
TEST_F(UserListsCli, AListFileTooLargeToReadIsReportedNotListedEmpty) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    ASSERT_EQ(Vdlx("preset save Office Standard").status, 0);
    ASSERT_EQ(Vdlx("customsize add Fuller Card 100 148").status, 0);
    const std::string iniFile = machine_ + "/drive_c/_vdlx/Marlit.ini";
    {
        std::FILE* f = std::fopen(iniFile.c_str(), "ab");
        ASSERT_NE(f, nullptr);
        std::fputs("[Notes]\r\n", f);
        const std::string line = "Note=" + std::string(1019, 'x') + "\r\n";  // 1 KiB a line
        for (int i = 0; i < 65 * 1024; ++i) std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
    const uintmax_t size = std::filesystem::file_size(iniFile);
    ASSERT_GT(size, uintmax_t(64) << 20);
    const std::string why = "cannot read the printer's list file C:\\_vdlx\\Marlit.ini (it is larger than 64 MB)\n";
    ExpectErrors({
        {"preset list Office", "vdlx: preset list: " + why},
        {"preset save Office Later", "vdlx: preset save: " + why},
        {"preset delete Office Standard", "vdlx: preset delete: " + why},
        {"customsize list Fuller", "vdlx: customsize list: " + why},
        {"customsize add Fuller Other 100 148", "vdlx: customsize add: " + why},
        {"stamp list Office", "vdlx: stamp list: " + why},
    });
    EXPECT_EQ(std::filesystem::file_size(iniFile), size);
    EXPECT_FALSE(std::filesystem::exists(machine_ + "/drive_c/_vdlx/user0001.rst"));
}

TEST_F(UserListsCli, DeliveredPresetsAreInstalledAndRefreshed) {
    Delivered(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Photo.rsd", u"Photo");
    Delivered(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Text.rsd", u"Text");
    PutKey(kIni, u"Office", u"DefaultRst", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Default.rst");
    PutKey(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Default.rst", u"us", u"NumDeficonfiles", u"2");
    PutKey(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Default.rst", u"us", u"Deficonfiles1", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Photo.rsd");
    PutKey(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Default.rst", u"us", u"Deficonfiles2", u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Text.rsd");

    CliRun install = Vdlx("preset install Office");
    ASSERT_EQ(install.status, 0) << install.err;
    EXPECT_EQ(install.out, "installed    0 -> 2 presets from C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Default.rst\n"
                           "presets of Office: 2\n"
                           "  0   Photo                    C:\\_vdlx\\Photo.rsr\n"
                           "  1   Text                     C:\\_vdlx\\Text.rsr\n");
    EXPECT_EQ(GetKey(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Default.rst", u"us", u"DrvInstPresetDone"), u"1");
    // The printer's copy of a delivered preset applies as any other.
    CliRun apply = Vdlx("preset apply Office Photo");
    ASSERT_EQ(apply.status, 0) << apply.err;
    EXPECT_TRUE(Has(apply.out, "  rdmHFString                   -> Photo\n")) << apply.out;

    // The first preset, the first delivered one, stays as it is.
    EXPECT_EQ(Vdlx("preset delete Office Photo").err,
              "vdlx: preset delete: preset 'Photo' is the printer's first preset, which is kept\n");
    // A refresh keeps what applies.
    ASSERT_EQ(Vdlx("preset delete Office Text").status, 0);
    CliRun refresh = Vdlx("preset refresh Office");
    ASSERT_EQ(refresh.status, 0) << refresh.err;
    EXPECT_TRUE(Has(refresh.out, "presets of Office: ")) << refresh.out;
    EXPECT_TRUE(Has(refresh.out, "  0   Photo                    C:\\_vdlx\\Photo.rsr\n")) << refresh.out;
    // An unusable listed file leaves the list alone.
    PutKey(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Default.rst", u"us", u"Deficonfiles2", u"");
    EXPECT_EQ(Vdlx("preset refresh Office").err,
              "vdlx: preset refresh: a preset file that C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Default.rst lists cannot be used (\"Deficonfiles\"); "
              "the list is unchanged\n");
}

TEST_F(UserListsCli, StampsAreListedWithTheirTexts) {
    CliRun none = Vdlx("stamp list Office");
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "stamps of Office: 0\n");
    PutKey(kIni, u"us", u"StampCount", u"2");
    PutKey(kIni, u"Stamp0us", u"RstVersion", u"332");
    PutKey(kIni, u"Stamp0us", u"wdmWmChar", u"CONFIDENTIAL");
    PutKey(kIni, u"Stamp1us", u"RstVersion", u"332");
    PutKey(kIni, u"Stamp1us", u"wdmWmChar", u"DRAFT");
    CliRun list = Vdlx("stamp list Office");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(Has(list.out, "stamps of Office: 2\n  0  ")) << list.out;
    EXPECT_TRUE(Has(list.out, "wdmWmChar=CONFIDENTIAL")) << list.out;
    EXPECT_TRUE(Has(list.out, "\n  1  ")) << list.out;
    EXPECT_TRUE(Has(list.out, "wdmWmChar=DRAFT")) << list.out;
}

TEST_F(UserListsCli, CustomSizesAreAddedListedAndDeleted) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    CliRun add = Vdlx("customsize add Fuller Postcard 100 148");
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "added        custom size 'Postcard' 100 x 148 mm as entry 0 (paper 384)\n");
    add = Vdlx("customsize add Fuller Index 5 8 --unit inch");
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_EQ(add.out, "added        custom size 'Index' 5 x 8 inch as entry 1 (paper 385)\n");
    CliRun list = Vdlx("customsize list Fuller");
    ASSERT_EQ(list.status, 0) << list.err;
    // 100 mm is 4724 dots at 1200 dpi (3.94 in the shortest that reaches
    // them), 148 mm 6992 (5.83 in); 5 inch 6000 dots (127.0 mm), 8 inch 9600 (203.2 mm).
    EXPECT_EQ(list.out, "custom sizes of Fuller: 2 of 10\n"
                        "  0   Postcard                 100.0 x 148.0 mm (3.94 x 5.83 in)  paper 384\n"
                        "  1   Index                    127.0 x 203.2 mm (5.00 x 8.00 in)  paper 385\n");
    ASSERT_EQ(Vdlx("customsize delete Fuller postcard").status, 0);
    list = Vdlx("customsize list Fuller");
    EXPECT_EQ(list.out, "custom sizes of Fuller: 1 of 10\n"
                        "  1   Index                    127.0 x 203.2 mm (5.00 x 8.00 in)  paper 385\n");
    // The freed entry is taken by the next size.
    add = Vdlx("customsize add Fuller Label 90.5 150");
    EXPECT_EQ(add.out, "added        custom size 'Label' 90.5 x 150 mm as entry 0 (paper 384)\n");
}

// The model's largest custom size, 305 x 600 mm, is 14408 x 28346 dots, 12.0067
// x 23.6217 inch: the inch lengths an inch size may have end at 12.00 and
// 23.62 (rounded inward), so that is what the list shows, and what it shows
// is taken by add in that unit.
TEST_F(UserListsCli, ASizeAtTheLimitsIsListedInLengthsAddTakes) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    ASSERT_EQ(Vdlx("customsize add Fuller Widest 305 600").status, 0);
    CliRun list = Vdlx("customsize list Fuller");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "custom sizes of Fuller: 1 of 10\n"
                        "  0   Widest                   305.0 x 600.0 mm (12.00 x 23.62 in)  paper 384\n");
    CliRun json = Vdlx("customsize list Fuller --json");
    EXPECT_TRUE(Has(json.out, "\"widthMm\":305.0,\"lengthMm\":600.0,\"widthInch\":12.00,\"lengthInch\":23.62,"))
        << json.out;
    CliRun add = Vdlx("customsize add Fuller Inches 12.00 23.62 --unit inch");
    EXPECT_EQ(add.status, 0) << add.err;
    ExpectErrors({{"customsize add Fuller Over 12.01 23.62 --unit inch",
                   "vdlx: customsize add: width 12.01 inch is outside 3.55-12.00 inch\n"}});
}

// A printer installed with the delivered package has four named custom sizes
// and six empty entries (no name, 210 x 297 mm). A size takes the first
// empty entry and its delete empties that entry again, so the ten entries an
// installation scenario copies are always there.
class DeliveredCustomSizesCli : public testsupport::CliTest {
protected:
    // The text of a custom-size section of the data file ("" when absent).
    std::string Section(int n) const {
        const std::string ini = testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini");
        const std::string head = "[FreeSize" + std::to_string(n) + "us]\r\n";
        const size_t at = ini.find(head);
        if (at == std::string::npos) return std::string();
        const size_t end = ini.find("\n[", at);
        return ini.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
};

TEST_F(DeliveredCustomSizesCli, ASizeTakesAnEmptyEntryAndItsDeleteKeepsTheTen) {
    // 100 x 148 mm is 4724 x 6992 dots at 1200 dpi; the empty entry's
    // 210 x 297 mm 9921 x 14031, from tray 4, portrait.
    const std::string named = "[FreeSize4us]\r\nRstVersion=332\r\nwdmFreeSizeName=Post\r\nwdmFreeSizeWidth=4724\r\n"
                              "wdmFreeSizeLength=6992\r\nwdmFreeSizeTray=4\r\nwdmFreeSizeOrient=1\r\n";
    const std::string empty = "[FreeSize4us]\r\nRstVersion=332\r\nwdmFreeSizeName=\r\nwdmFreeSizeWidth=9921\r\n"
                              "wdmFreeSizeLength=14031\r\nwdmFreeSizeTray=4\r\nwdmFreeSizeOrient=1\r\n";
    const std::string delivered =
        "  0   Postcard                 100.0 x 148.0 mm (3.94 x 5.83 in)  paper 384\n"
        "  1   Photo 4 x 6              101.6 x 152.4 mm (4.00 x 6.00 in)  paper 385\n"
        "  2   Index card 5 x 8         127.0 x 203.2 mm (5.00 x 8.00 in)  paper 386\n"
        "  3   A4 long                  210.0 x 350.0 mm (8.27 x 13.78 in)  paper 387\n";
    // The fuller sample, whose paper list names the ten custom slots (the
    // office sample installed with the same package takes none: below).
    {
        const std::string fixtures = testsupport::FixturesDir();
        ASSERT_EQ(Vdlx("printer add P --model " + Quote(fixtures + "/models/VDLXPR1.VDL") + " --package " +
                       Quote(fixtures + "/install/VDLXPR1"))
                      .status,
                  0);
        EXPECT_EQ(Vdlx("customsize list P").out, "custom sizes of P: 4 of 10\n" + delivered);
        EXPECT_EQ(Section(4), empty);
        CliRun r = Vdlx("customsize add P Post 100 148");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "added        custom size 'Post' 100 x 148 mm as entry 4 (paper 388)\n");
        EXPECT_EQ(Section(4), named);
        EXPECT_EQ(Vdlx("customsize list P").out,
                  "custom sizes of P: 5 of 10\n" + delivered +
                      "  4   Post                     100.0 x 148.0 mm (3.94 x 5.83 in)  paper 388\n");
        r = Vdlx("customsize delete P post");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "deleted      custom size 'post' (entry 4)\n");
        EXPECT_EQ(Section(4), empty);
        EXPECT_EQ(Vdlx("customsize list P").out, "custom sizes of P: 4 of 10\n" + delivered);
        r = Vdlx("install scenario P " + Quote("C:\\Deleted"));
        EXPECT_EQ(r.status, 0) << r.err;
        // No entry is named by an empty name: an empty entry is not a size.
        ExpectErrors({{"customsize delete P ''", "vdlx: customsize delete: printer 'P' has no custom size named ''\n"}});
        // The six empty entries take six sizes; a freed one the next.
        for (int n = 4; n < 10; ++n) {
            r = Vdlx("customsize add P S" + std::to_string(n) + " 100 150");
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(Has(r.out, "as entry " + std::to_string(n) + " (paper " + std::to_string(384 + n) + ")"))
                << r.out;
        }
        ExpectErrors({{"customsize add P More 100 150",
                       "vdlx: customsize add: the custom size list is full (10 sizes); delete one first\n"}});
        ASSERT_EQ(Vdlx("customsize delete P S6").status, 0);
        EXPECT_TRUE(Has(Vdlx("customsize add P More 100 150").out, "as entry 6 (paper 390)"));
    }
}

// The entries live machine-wide in the data file, shared by every printer of
// the machine. A printer whose paper list names no custom slot (the office
// sample) offers none: installed with the fuller package, or beside a fuller
// printer that brought its four sizes, it lists none of them as its own, and
// add and delete refuse in one line and leave the stored entries as they are.
TEST_F(DeliveredCustomSizesCli, APrinterWithoutCustomSlotsListsNoneOfTheMachinesSizes) {
    const std::string fixtures = testsupport::FixturesDir();
    const std::string office = Quote(fixtures + "/models/VDLXOF1.VDL");
    const std::string package = " --package " + Quote(fixtures + "/install/VDLXPR1");
    const std::string root = machine_;
    struct Case {
        const char* what;
        std::string fuller;  // the fuller printer's add, or "" for none
        std::string office;  // the office printer's add
    };
    const Case cases[] = {
        {"office printer with the fuller package", "", "printer add OF --model " + office + package},
        {"office printer beside a fuller printer",
         "printer add PR --model " + Quote(fixtures + "/models/VDLXPR1.VDL") + " --driver " + Quote("VDLX Fuller") +
             package,
         "printer add OF --model " + office},
    };
    const std::string none = "custom sizes of OF: none (the printer offers no custom sizes)\n";
    const std::string refused = "printer 'OF' offers no custom sizes (its paper list has none)\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine_ = root + "-" + std::to_string(&c - cases);
        if (!c.fuller.empty()) {
            ASSERT_EQ(Vdlx(c.fuller).status, 0);
        }
        ASSERT_EQ(Vdlx(c.office).status, 0);
        // The package's four sizes are in the machine's data file.
        EXPECT_TRUE(Has(Section(0), "wdmFreeSizeName=Postcard\r\n")) << Section(0);
        const std::string before = testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini");
        CliRun list = Vdlx("customsize list OF");
        ASSERT_EQ(list.status, 0) << list.err;
        EXPECT_EQ(list.out, none);
        EXPECT_EQ(Vdlx("customsize list OF --json").out, "{\"printer\":\"OF\",\"entries\":0,\"sizes\":[]}\n");
        ExpectErrors({
            {"customsize add OF A 100 148", "vdlx: customsize add: " + refused},
            {"customsize add OF Postcard 100 148", "vdlx: customsize add: " + refused},
            {"customsize delete OF Postcard", "vdlx: customsize delete: " + refused},
        });
        EXPECT_EQ(testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini"), before);
        // The fuller printer keeps listing and taking its sizes.
        if (!c.fuller.empty()) {
            EXPECT_TRUE(Has(Vdlx("customsize list PR").out, "custom sizes of PR: 4 of 10\n  0   Postcard ")) << c.what;
            CliRun add = Vdlx("customsize add PR A 100 148");
            EXPECT_EQ(add.out, "added        custom size 'A' 100 x 148 mm as entry 4 (paper 388)\n") << add.err;
            EXPECT_EQ(Vdlx("customsize list OF").out, none);
        }
    }
}

TEST_F(UserListsCli, FullListsAreRefused) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Vdlx("customsize add Fuller S" + std::to_string(i) + " 100 150").status, 0) << i;
    for (int i = 0; i < 16; ++i) ASSERT_EQ(Vdlx("preset save Office P" + std::to_string(i)).status, 0) << i;
    ExpectErrors({
        {"customsize add Fuller More 100 150",
         "vdlx: customsize add: the custom size list is full (10 sizes); delete one first\n"},
        {"preset save Office More", "vdlx: preset save: the preset list is full (16 presets); delete one first\n"},
    });
    // Saving over an existing preset is still possible.
    EXPECT_EQ(Vdlx("preset save Office P3 --set rdmHFString=Again").status, 0);
}

// Names and texts from the command line never add lines to an ini file: each
// is refused in one line and the data initialisation file stays as it was.
TEST_F(UserListsCli, NamesWithLineBreaksAreRefused) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    ASSERT_EQ(Vdlx("preset save Office Draft").status, 0);
    const std::string iniFile = machine_ + "/drive_c/_vdlx/Marlit.ini";
    const std::string before = testsupport::Slurp(iniFile);
    ExpectErrors({
        {"preset save Office " + Quote("x\r\nDefaultRst=C:\\Users\\Public\\Evil.rst"),
         "vdlx: preset save: a preset name must be one line, without a line break\n"},
        {"preset save Office Fine --comment " + Quote("c\nDefaultRst=1"),
         "vdlx: preset save: --comment TEXT must be one line, without a line break\n"},
        {"preset save Office Fine --set " + Quote("rdmHFString=a\nChapterMax=77"),
         "vdlx: preset save: the text of rdmHFString must be one line, without a line break\n"},
        {"customsize add Fuller " + Quote("A5\nChapterMax=77") + " 148 210",
         "vdlx: customsize add: a size name must be one line, without a line break\n"},
    });
    // The printer's initialisation wrote its own keys (a "ChapterMax" of 0
    // among them); the refused commands added nothing.
    const std::string after = testsupport::Slurp(iniFile);
    EXPECT_EQ(after, before);
    for (const char* planted : {"DefaultRst", "=77", "Evil", "A5"})
        EXPECT_EQ(after.find(planted), std::string::npos) << planted << "\n" << after;
    EXPECT_EQ(GetKey(kIni, u"Office", u"Count"), u"1");
    EXPECT_EQ(GetKey(kIni, u"Office", u"DefaultRst"), u"<none>");
    EXPECT_EQ(GetKey(kIni, u"Office", u"ChapterMax"), u"0");
}

// A list is outside input: an entry or a "DefaultRst" that names a file
// elsewhere than the driver and data directories is reported, never opened.
TEST_F(UserListsCli, ListedFilesElsewhereAreNotUsed) {
    PutKey(u"C:\\Windows\\win.ini", u"Office", u"RstVersion", u"332");
    PutKey(kIni, u"Office", u"Count", u"2");
    PutKey(kIni, u"Office", u"PresetList0", u"C:\\_vdlx\\standard.rst");
    PutKey(kIni, u"Office", u"PresetList0Name", u"Standard");
    PutKey(kIni, u"Office", u"PresetList1", u"C:\\Windows\\win.ini");
    PutKey(kIni, u"Office", u"PresetList1Name", u"Evil");
    PutKey(kIni, u"Office", u"DefaultRst", u"C:\\install\\Default.rst");
    PutKey(u"C:\\install\\Default.rst", u"us", u"NumDeficonfiles", u"0");
    ExpectErrors({
        {"preset apply Office Evil",
         "vdlx: preset apply: preset 'Evil' names C:\\Windows\\win.ini, outside the driver and data directories; "
         "it is not applied\n"},
        {"preset install Office",
         "vdlx: preset install: the default-settings file of printer 'Office' (\"DefaultRst\" in C:\\_vdlx\\Marlit.ini) "
         "lies outside the driver and data directories and is not used\n"},
    });
    // Saving over the entry gives the preset a file of its own.
    CliRun save = Vdlx("preset save Office Evil");
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(save.out, "saved        preset 'Evil' as C:\\_vdlx\\user0000.rst\n");
    EXPECT_EQ(GetKey(u"C:\\Windows\\win.ini", u"Office", u"RstMachine"), u"<none>");
    // A delivered file named with "/" that climbs out of the driver directory
    // is skipped; the companion of the others lands in the data directory.
    const std::u16string defaults = std::u16string(kDriverDir) + u"Default.rst";
    PutKey(kIni, u"Office", u"DefaultRst", defaults);
    Delivered(u"C:\\Users\\Public\\Evil.rsd", u"Evil");
    Delivered(std::u16string(kDriverDir) + u"Text.rsd", u"Text");
    PutKey(defaults, u"us", u"NumDeficonfiles", u"2");
    PutKey(defaults, u"us", u"Deficonfiles1", std::u16string(kDriverDir) + u"x/../../../../../../Users/Public/Evil.rsd");
    PutKey(defaults, u"us", u"Deficonfiles2", std::u16string(kDriverDir) + u"Text.rsd");
    ASSERT_EQ(Vdlx("preset delete Office Evil").status, 0);
    CliRun install = Vdlx("preset install Office");
    ASSERT_EQ(install.status, 0) << install.err;
    EXPECT_TRUE(Has(install.out, "  1   Text                     C:\\_vdlx\\Text.rsr\n")) << install.out;
    EXPECT_FALSE(Has(install.out, "Evil")) << install.out;
    EXPECT_EQ(GetKey(u"C:\\Users\\Public\\Evil.rsr", u"Office", u"RstVersion"), u"<none>");
}

// A count in the file is held to the list's own limit: 256 stamps at most.
TEST_F(UserListsCli, AStampCountBeyondTheListIsHeldToIt) {
    PutKey(kIni, u"us", u"StampCount", u"100000");
    CliRun list = Vdlx("stamp list Office");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(Has(list.out, "stamps of Office: 256\n")) << list.out.substr(0, 200);
    EXPECT_TRUE(Has(list.out, "\n  255  ")) << list.out.substr(list.out.size() > 200 ? list.out.size() - 200 : 0);
    EXPECT_FALSE(Has(list.out, "\n  256  "));
}

// A custom size's name is kept whole (32 characters at most), so it is never
// added twice under one cut name and is deleted by the name it was added with.
TEST_F(UserListsCli, ACustomSizeNameIsNoLongerThanItsSettingKeeps) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    const std::string longest(32, 'n');
    const std::string longer = longest + "-and-more";
    ExpectErrors({
        {"customsize add Fuller " + longer + " 100 148", "vdlx: customsize add: a size name has 1 to 32 characters\n"},
    });
    ASSERT_EQ(Vdlx("customsize add Fuller " + longest + " 100 148").status, 0);
    ExpectErrors({
        {"customsize add Fuller " + longest + " 100 148",
         "vdlx: customsize add: printer 'Fuller' already has a custom size named '" + longest + "'\n"},
    });
    CliRun del = Vdlx("customsize delete Fuller " + longest);
    ASSERT_EQ(del.status, 0) << del.err;
    EXPECT_EQ(Vdlx("customsize list Fuller").out, "custom sizes of Fuller: 0 of 10\n");
}

TEST_F(UserListsCli, BadInputGivesOneLineErrors) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    ASSERT_EQ(Vdlx("customsize add Fuller Postcard 100 148").status, 0);
    ExpectErrors({
        {"preset list Nobody", "vdlx: preset list: printer 'Nobody' not found\n"},
        {"preset save Office Draft --set dmCopies=many", "vdlx: preset save: 'many' is neither a number nor an option of dmCopies\n"},
        {"preset save Office Draft --set nothing=1", "vdlx: preset save: unknown setting 'nothing'\n"},
        // A change the preset would not keep is refused, not saved and lost.
        {"preset save Office Draft --set rdmWmKind=2",
         "vdlx: preset save: --set rdmWmKind=2: a preset does not keep rdmWmKind (it keeps the settings of the preset "
         "group)\n"},
        {"preset save Office Draft --set rdmHFString=x --set dmCopies=3",
         "vdlx: preset save: --set dmCopies=3: a preset does not keep dmCopies (it keeps the settings of the preset "
         "group)\n"},
        {"preset apply Office Missing", "vdlx: preset apply: printer 'Office' has no preset named 'Missing'\n"},
        {"preset delete Office Missing", "vdlx: preset delete: printer 'Office' has no preset named 'Missing'\n"},
        {"preset delete Nobody Draft", "vdlx: preset delete: printer 'Nobody' not found\n"},
        {"preset install Office",
         "vdlx: preset install: printer 'Office' names no default-settings file (\"DefaultRst\" in "
         "C:\\_vdlx\\Marlit.ini)\n"},
        {"preset refresh Nobody", "vdlx: preset refresh: printer 'Nobody' not found\n"},
        {"stamp list Nobody", "vdlx: stamp list: printer 'Nobody' not found\n"},
        {"customsize add Nobody Card 100 150", "vdlx: customsize add: printer 'Nobody' not found\n"},
        {"customsize add Fuller Card wide 150",
         "vdlx: customsize add: width 'wide' is not a length in mm (at most 1 decimal)\n"},
        {"customsize add Fuller Card 100 150.25",
         "vdlx: customsize add: length '150.25' is not a length in mm (at most 1 decimal)\n"},
        {"customsize add Fuller Card 4 6 --unit cm", "vdlx: customsize add: --unit is mm or inch, not 'cm'\n"},
        // The file keeps no blanks around a name: such a name would come back
        // as an empty entry or under another name.
        {"customsize add Fuller " + Quote("  ") + " 100 150",
         "vdlx: customsize add: a size name must not begin or end with a space\n"},
        {"customsize add Fuller " + Quote(" Card") + " 100 150",
         "vdlx: customsize add: a size name must not begin or end with a space\n"},
        {"customsize add Fuller " + Quote("Card ") + " 100 150",
         "vdlx: customsize add: a size name must not begin or end with a space\n"},
        {"customsize add Fuller Card 1 150", "vdlx: customsize add: width 1 mm is outside 90.0-305.0 mm\n"},
        {"customsize add Fuller postcard 100 150",
         "vdlx: customsize add: printer 'Fuller' already has a custom size named 'postcard'\n"},
        {"customsize delete Fuller Missing", "vdlx: customsize delete: printer 'Fuller' has no custom size named 'Missing'\n"},
    });
    ExpectErrors({{"preset show Office", "vdlx: preset: unknown subcommand 'show'\n"}, {"preset list", "vdlx: preset list: missing printer name\n"}, {"preset list Office extra", "vdlx: preset list: unexpected argument 'extra'\n"}, {"preset save Office", "vdlx: preset save: missing preset name\n"}, {"preset apply Office", "vdlx: preset apply: missing preset name\n"}, {"stamp add Office", "vdlx: stamp: unknown subcommand 'add'\n"}, {"customsize add", "vdlx: customsize add: missing printer name\n"}, {"customsize add Fuller", "vdlx: customsize add: missing size name\n"}, {"customsize add Fuller Card 100", "vdlx: customsize add: needs NAME WIDTH LENGTH\n"}, {"customsize list Fuller extra", "vdlx: customsize list: unexpected argument 'extra'\n"}}, 2);
    ExpectErrors({
        {"preset",
         "vdlx: preset: usage: vdlx preset list PRINTER [--json] | vdlx preset save PRINTER NAME [--comment TEXT] "
         "[--set NAME=VALUE]... | vdlx preset apply PRINTER NAME | vdlx preset delete PRINTER NAME | "
         "vdlx preset install PRINTER | vdlx preset refresh PRINTER\n"},
        {"preset list Office --all", "vdlx: preset list: unknown option '--all'\n"},
        {"preset save Office Draft --comment", "vdlx: preset save: --comment needs a value\n"},
        {"stamp", "vdlx: stamp: usage: vdlx stamp list PRINTER [--json]\n"},
        {"stamp list Office --all", "vdlx: stamp list: unknown option '--all'\n"},
        {"customsize",
         "vdlx: customsize: usage: vdlx customsize list PRINTER [--json] | vdlx customsize add PRINTER NAME WIDTH LENGTH "
         "[--unit mm|inch] | vdlx customsize delete PRINTER NAME\n"},
    },
                 2);
}

}  // namespace

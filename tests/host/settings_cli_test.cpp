// vdlx settings save and load: a changed setting saved into a settings file
// comes back on a fresh printer, other sections of the file stay, the load
// status is reported in words, and bad input gets one-line errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;
using testsupport::Slurp;
using testsupport::Spill;

// The path is single-quoted, so the command line keeps it as one word with its backslashes; the
// same file is read back on the host through SettingsFile.
const std::string kFile = "'C:\\Users\\user\\my.rst'";

// Office is the printer settings are saved from and Fresh the one they are loaded into; both hold
// their defaults at the start of each test, so a load reports changes such as dmCopies 1 -> 3.
class SettingsCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // Both printers are added from the same model, so a section Office saves carries the
        // header Fresh expects; a changed RstMachine in that header is refused as a header
        // mismatch.
        for (const char* name : {"Office", "Fresh"}) {
            CliRun add = Vdlx(std::string("printer add ") + name + " --model " +
                              Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
            ASSERT_EQ(add.status, 0) << add.err;
        }
    }
    // Host path of a file of the machine.
    std::string HostOf(const char16_t* windowsPath) {
        // VxMapPath resolves a Windows path against the machine root, so the root is set first and
        // cleared after, leaving no root set for later calls; the buffer starts zeroed, so if
        // nothing is written the result is an empty string and the expectation on n fails.
        VxMachineSetRoot(machine_.c_str());
        char buf[1024] = {};
        DWORD n = VxMapPath(windowsPath, buf, sizeof buf);
        VxMachineSetRoot(nullptr);
        EXPECT_GT(n, 0u);
        return buf;
    }
    std::string SettingsFile() { return Slurp(HostOf(u"C:\\Users\\user\\my.rst")); }
    // Puts the tray lock on in the printer's data, as an administrator does.
    void LockTray() {
        // The lock goes into Fresh's printer data with the machine root set so OpenPrinterW finds
        // the printer; it must be written before the load, since the lock is read when the context
        // is opened.
        VxMachineSetRoot(machine_.c_str());
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Fresh"), &h, &def));
        BYTE bits = 0x02;  // rdmLock000InfoBitTray
        // SetPrinterDataW returns 0 (ERROR_SUCCESS) on success; the value written is the single
        // byte with only the tray bit set.
        EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"rdmLock000InfoBit"), REG_BINARY, &bits, 1), 0u);
        ClosePrinter(h);
        VxMachineSetRoot(nullptr);
    }
};

TEST_F(SettingsCli, SaveThenLoadOnAFreshPrinterRestoresAChangedSetting) {
    // Two changes of different kinds, a number and a text, so both the numeric and the text lines
    // of the file are checked.
    CliRun save = Vdlx("setting save Office " + kFile + " --set dmCopies=3 --set rdmHFString=Draft");
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_TRUE(Has(save.out, "saved        section [VDLX Office Printer] of C:\\Users\\user\\my.rst\n")) << save.out;
    const std::string text = SettingsFile();
    // The section must sit at the very start of the file and open with the four header keys; a
    // load compares them, as LoadStatusInWords shows by changing RstMachine.
    EXPECT_EQ(text.rfind("[VDLX Office Printer]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=1\r\nRstOSKind=2\r\n", 0),
              0u)
        << text.substr(0, 200);
    EXPECT_TRUE(Has(text, "\r\ndmCopies=3\r\n"));
    EXPECT_TRUE(Has(text, "\r\nrdmHFString=Draft\r\n"));

    CliRun load = Vdlx("setting load Fresh " + kFile);
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_TRUE(Has(load.out, "load status  loaded\n")) << load.out;
    // Each changed setting is listed as old -> new; the text setting was empty before, so its old
    // value is blank.
    EXPECT_TRUE(Has(load.out, "  dmCopies                     1 -> 3\n")) << load.out;
    EXPECT_TRUE(Has(load.out, "  rdmHFString                   -> Draft\n")) << load.out;
    EXPECT_FALSE(Has(load.out, "dmPaperSize")) << "unchanged settings are not listed\n" << load.out;
}

// A whole file is saved as the settings-file dialog stores it: its preset
// settings also go into section "VDLXRsdSection" of the printer-settings
// text of the data directory, after the header of a settings file; a save of
// one section writes no text.
TEST_F(SettingsCli, AWholeSaveAlsoWritesThePresetSettingsText) {
    // No --section is given, so this is a whole save, which also writes the preset settings text.
    CliRun save = Vdlx("setting save Office " + kFile + " --set rdmHFString=Draft");
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_TRUE(Has(save.out, "text         section [VDLXRsdSection] of C:\\_vdlx\\Quistal.txt\n")) << save.out;
    const std::string text = Slurp(HostOf(u"C:\\_vdlx\\Quistal.txt"));
    const size_t at = text.find("[VDLXRsdSection]\r\n");
    ASSERT_NE(at, std::string::npos) << text.substr(0, 300);
    const std::string header =
        "[VDLXRsdSection]\r\nRstVersion=332\r\nRstMachine=117\r\nRstLanguage=1\r\nRstOSKind=2\r\n";
    EXPECT_EQ(text.compare(at, header.size(), header), 0) << text.substr(at, 120);
    // The section runs up to the next line that opens a section; if none follows, find returns
    // npos and substr takes the rest of the text.
    const std::string section = text.substr(at, text.find("\r\n[", at) - at);
    EXPECT_TRUE(Has(section, "\r\nrdmHFString=Draft\r\n")) << section.substr(0, 300);

    // A save of one named section must leave the text alone: it still holds Draft from the whole
    // save, not Other.
    CliRun one = Vdlx("setting save Office " + kFile + " --section Mine --set rdmHFString=Other");
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_FALSE(Has(one.out, "VDLXRsdSection")) << one.out;
    EXPECT_TRUE(Has(Slurp(HostOf(u"C:\\_vdlx\\Quistal.txt")), "\r\nrdmHFString=Draft\r\n"));
}

TEST_F(SettingsCli, LoadAsTheRenderingModuleRestoresTheWholeFile) {
    CliRun save = Vdlx("setting save Office " + kFile + " --set dmCopies=3");
    ASSERT_EQ(save.status, 0) << save.err;
    CliRun load = Vdlx("setting load Fresh " + kFile + " --module rendering");
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_TRUE(Has(load.out, "load status  loaded\nmodule       rendering\n")) << load.out;
    EXPECT_TRUE(Has(load.out, "  dmCopies                     1 -> 3\n")) << load.out;

    // status defaults to 1, a refused command; the cases with 2 are options a command does not
    // take.
    struct Case {
        std::string args, err;
        int status = 1;
    } const cases[] = {
        {"setting load Fresh " + kFile + " --module ui", "vdlx: setting load: --module takes 'rendering', not 'ui'\n"},
        {"setting load Fresh " + kFile + " --module rendering --section Two",
         "vdlx: setting load: --module rendering restores the whole settings file, without --section\n"},
        {"setting save Fresh " + kFile + " --module rendering", "vdlx: setting save: unknown option '--module'\n", 2},
        {"setting copy Fresh " + kFile + " " + kFile + " --module rendering",
         "vdlx: setting copy: unknown option '--module'\n", 2},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args << "\n" << r.out;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
}

// Each save adds its section to the same file without dropping the other; loading either section
// restores its own copy count.
TEST_F(SettingsCli, NamedSectionsLiveSideBySide) {
    ASSERT_EQ(Vdlx("setting save Office " + kFile + " --section Two --set dmCopies=2").status, 0);
    ASSERT_EQ(Vdlx("setting save Office " + kFile + " --section Five --set dmCopies=5").status, 0);
    const std::string text = SettingsFile();
    EXPECT_EQ(text.rfind("[Five]\r\n", 0), 0u) << "the section written last comes first";
    EXPECT_TRUE(Has(text, "\r\n[Two]\r\n"));
    CliRun two = Vdlx("setting load Fresh " + kFile + " --section Two");
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_TRUE(Has(two.out, "  dmCopies                     1 -> 2\n")) << two.out;
    CliRun five = Vdlx("setting load Fresh " + kFile + " --section Five");
    ASSERT_EQ(five.status, 0) << five.err;
    EXPECT_TRUE(Has(five.out, "  dmCopies                     1 -> 5\n")) << five.out;
}

TEST_F(SettingsCli, LoadStatusInWords) {
    // The file exists with a section for Office, so a load of section Missing fails on the header,
    // not on the file.
    ASSERT_EQ(Vdlx("setting save Office " + kFile).status, 0);
    CliRun r = Vdlx("setting load Fresh " + kFile + " --section Missing");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: setting load: header mismatch: the section is missing or was saved for another driver "
                     "version, model or language; nothing was loaded from section [Missing] of C:\\Users\\user\\my.rst\n");
    // A section of another model class.
    std::string text = SettingsFile();
    const size_t at = text.find("RstMachine=117");
    ASSERT_NE(at, std::string::npos);
    // "RstMachine=117" is 14 characters, so the whole key and value are replaced and the file
    // keeps its length.
    text.replace(at, 14, "RstMachine=999");
    Spill(HostOf(u"C:\\Users\\user\\my.rst"), text);
    r = Vdlx("setting load Fresh " + kFile);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "vdlx: setting load: header mismatch:")) << r.err;
    // A folder in place of the file.
    r = Vdlx("setting load Fresh 'C:\\Users\\user'");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "vdlx: setting load: cannot be loaded: the file cannot be read")) << r.err;
}

// Loading a settings file that does not exist reads nothing and creates
// nothing, wherever its path points: it cannot be loaded.
TEST_F(SettingsCli, LoadingAMissingFileCreatesNothing) {
    // One path in the system folder and one in the user's folder, each loaded with and without
    // --section, four runs in all; after each, the file must still not exist.
    struct Case {
        std::string path;
        const char16_t* windowsPath;
    } const cases[] = {
        {"'C:\\Windows\\System32\\settings.rst'", u"C:\\Windows\\System32\\settings.rst"},
        {"'C:\\Users\\user\\none.rst'", u"C:\\Users\\user\\none.rst"},
    };
    for (const Case& c : cases) {
        for (const std::string& section : {std::string(), std::string(" --section Mine")}) {
            SCOPED_TRACE(c.path + section);
            CliRun r = Vdlx("setting load Office " + c.path + section);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(Has(r.err, "vdlx: setting load: cannot be loaded: there is no such file; nothing was loaded "
                                   "from section ["))
                << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
            // GetFileAttributesW resolves the Windows path inside the machine while the root is
            // set; INVALID_FILE_ATTRIBUTES means no file or folder is there.
            VxMachineSetRoot(machine_.c_str());
            EXPECT_EQ(GetFileAttributesW(c.windowsPath), INVALID_FILE_ATTRIBUTES);
            VxMachineSetRoot(nullptr);
        }
    }
}

// A change given with --set that the printer's rules undo is refused with
// what the rules make of it, by every command that takes --set, and nothing
// is written; one the rules keep is taken whole.
TEST_F(SettingsCli, AChangeTheRulesUndoIsReported) {
    // Duplex is dropped for an envelope (paper 20): the rules undo dmDuplex=2.
    const std::string undone = "--set dmPaperSize=20 --set dmDuplex=2";
    // The expected message names the value given and the value the rules turn it into.
    const std::string why = "--set dmDuplex=2: the printer's rules do not keep dmDuplex at 2 (it would be 1)\n";
    // Every refused command writes nothing, which the checks after this list confirm for the
    // settings file and the preset.
    ExpectErrors({
        {"setting save Office " + kFile + " " + undone, "vdlx: setting save: " + why},
        {"setting save Office " + kFile + " --section Mine " + undone, "vdlx: setting save: " + why},
        // A preset keeps no paper size: that is refused first.
        {"preset save Office Envelope " + undone,
         "vdlx: preset save: --set dmPaperSize=20: a preset does not keep dmPaperSize (it keeps the settings of the "
         "preset group)\n"},
        {"ui preview Office " + undone, "vdlx: ui preview: " + why},
        {"print job Office --out " + Quote(File("job.vdlx")) + " " + undone, "vdlx: print job: " + why},
        {"setting save Office " + kFile + " --set rdmFuncSelectDuplex=1 --set dmPaperSize=20",
         "vdlx: setting save: --set rdmFuncSelectDuplex=1: the printer's rules do not keep rdmFuncSelectDuplex at 1 "
         "(it would be 0)\n"},
    });
    // No save in this test has succeeded yet, so the settings file must not exist at all.
    VxMachineSetRoot(machine_.c_str());
    EXPECT_EQ(GetFileAttributesW(u"C:\\Users\\user\\my.rst"), INVALID_FILE_ATTRIBUTES);
    VxMachineSetRoot(nullptr);
    EXPECT_FALSE(Has(Vdlx("preset list Office").out, "Envelope"));
    // On plain paper the same change is kept, with the private settings it
    // stands for.
    CliRun kept = Vdlx("setting save Office " + kFile + " --set dmDuplex=2");
    ASSERT_EQ(kept.status, 0) << kept.err;
    const std::string text = SettingsFile();
    EXPECT_TRUE(Has(text, "\r\ndmDuplex=2\r\n")) << text.substr(0, 400);
    EXPECT_TRUE(Has(text, "\r\nrdmFuncSelectDuplex=1\r\n"));
}

// Saves of one file from several processes at once: each rewrites the file
// under the settings-file mutex, so no section is lost.
TEST_F(SettingsCli, ConcurrentSavesOfOneFileLoseNoSection) {
    // The binary is run directly, not through Vdlx, so eight saves can start in the background of
    // one shell; each writes its own section, S0 to S7, with dmCopies of i + 2, that is 2 to 9,
    // and wait holds the shell until all have ended.
    const std::string vdlx = Quote(testsupport::BinDir() + "/vdlx") + " --machine " + Quote(machine_);
    std::string cmd;
    for (int i = 0; i < 8; ++i)
        cmd += vdlx + " setting save Office " + kFile + " --section S" + std::to_string(i) + " --set dmCopies=" +
               std::to_string(i + 2) + " >/dev/null 2>&1 & ";
    cmd += "wait";
    // The whole command is quoted for sh -c; wait with no operands ends with 0, so a failed save
    // shows only in the checks that follow.
    ASSERT_EQ(std::system(("sh -c " + Quote(cmd)).c_str()), 0);
    const std::string text = SettingsFile();
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(Has(text, "[S" + std::to_string(i) + "]\r\n")) << i;
        // Fresh still has 1 copy and no i + 2 is 1, so each load must list a change; a lost
        // section would fail the load.
        CliRun r = Vdlx("setting load Fresh " + kFile + " --section S" + std::to_string(i));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.out, "  dmCopies                     1 -> " + std::to_string(i + 2) + "\n")) << r.out;
    }
}

// The tray lock comes from the printer's data when the context is opened.
TEST_F(SettingsCli, ALockedSettingReportsTheLockedDifference) {
    // The saved file sets dmDefaultSource, the setting the tray lock then holds on Fresh, so the
    // load meets a locked difference.
    ASSERT_EQ(Vdlx("setting save Office " + kFile + " --set dmDefaultSource=3").status, 0);
    LockTray();
    CliRun r = Vdlx("setting load Fresh " + kFile);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "vdlx: setting load: locked difference: a setting the administrator locked differs from "
                           "the file; nothing was loaded"))
        << r.err;
}

TEST_F(SettingsCli, BadInputGivesOneLineErrors) {
    // An empty err means only the status and the one-line shape are checked for that case; status
    // defaults to 1 and usage errors give 2.
    struct Case {
        std::string args, err;
        int status = 1;
    } const cases[] = {
        {"setting", "vdlx: setting: usage: vdlx setting show ID|NAME | vdlx setting check PRINTER NAME|ID VALUE|KEYWORD | "
                    "vdlx setting save PRINTER FILE [--section NAME] [--set NAME=VALUE]... | "
                    "vdlx setting load PRINTER FILE [--section NAME] | vdlx setting load PRINTER FILE --module rendering | "
                    "vdlx setting copy PRINTER FROM TO\n",
         2},
        {"settings save Office " + kFile, "vdlx: unknown command 'settings' (see 'vdlx --help')\n", 2},
        {"setting keep Office " + kFile, "vdlx: setting: unknown subcommand 'keep'\n", 2},
        {"setting copy Office " + kFile,
         "vdlx: setting copy: usage: vdlx setting copy PRINTER FROM TO\n", 2},
        {"setting load Office", "vdlx: setting load: usage: vdlx setting load PRINTER FILE [--section NAME] | "
                                "vdlx setting load PRINTER FILE --module rendering\n", 2},
        {"setting save Office", "", 2},
        {"setting save Office my.rst",
         "vdlx: setting save: FILE must be a path on a drive of the machine, such as C:\\Users\\user\\my.rst, not "
         "'my.rst'\n"},
        {"setting load Office '\\\\server\\share\\my.rst'", ""},
        {"setting save Nobody " + kFile, "vdlx: setting save: printer 'Nobody' not found\n"},
        {"setting save Office " + kFile + " --set nothing=1", "vdlx: setting save: unknown setting 'nothing'\n"},
        {"setting save Office " + kFile + " --set dmCopies=many",
         "vdlx: setting save: 'many' is neither a number nor an option of dmCopies\n"},
        {"setting save Office " + kFile + " --set dmCopies", "vdlx: setting save: --set needs NAME=VALUE, not 'dmCopies'\n"},
        // A value is checked against the width the setting is stored in
        // before it is stored: it never wraps to another value.
        {"setting save Office " + kFile + " --set dmPaperSize=99999",
         "vdlx: setting save: '99999' is out of range for dmPaperSize (-32768 to 32767)\n"},
        {"setting save Office " + kFile + " --set dmPaperSize=-32769",
         "vdlx: setting save: '-32769' is out of range for dmPaperSize (-32768 to 32767)\n"},
        {"setting save Office " + kFile + " --set dmLogPixels=-1",
         "vdlx: setting save: '-1' is out of range for dmLogPixels (0 to 65535)\n"},
        {"setting save Office " + kFile + " --set rdmMachineID=256",
         "vdlx: setting save: '256' is out of range for rdmMachineID (0 to 255)\n"},
        {"setting save Office " + kFile + " --set rdmPresetNo=128",
         "vdlx: setting save: '128' is out of range for rdmPresetNo (-128 to 127)\n"},
        {"setting save Office " + kFile + " --set rdmFuncSelectScale=2",
         "vdlx: setting save: '2' is out of range for rdmFuncSelectScale (0 to 1)\n"},
        {"setting save Office " + kFile + " --set rdmJOBPassword=1234",
         "vdlx: setting save: 'rdmJOBPassword' is kept out of settings files shared between users\n"},
        {"setting save Office " + kFile + " --section", "vdlx: setting save: --section needs a value\n", 2},
        {"setting save Office " + kFile + " --section ''", "vdlx: setting save: --section needs a name\n"},
        {"setting save Office " + kFile + " --section " + Quote("Mine\r\n[Office]"),
         "vdlx: setting save: --section NAME must be one line, without a line break\n"},
        {"setting load Office " + kFile + " --section " + Quote("Mine\nX"),
         "vdlx: setting load: --section NAME must be one line, without a line break\n"},
        {"setting save Office " + kFile + " --set " + Quote("rdmHFString=a\r\nChapterMax=77"),
         "vdlx: setting save: the text of rdmHFString must be one line, without a line break\n"},
        {"setting save Office " + kFile + " --set rdmUserCode=4711",
         "vdlx: setting save: 'rdmUserCode' is kept out of settings files shared between users\n"},
        {"setting load Office " + kFile + " --set dmCopies=2", "vdlx: setting load: unknown option '--set'\n", 2},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args << "\n" << r.out;
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err) << c.args;
        }
        // This runs for every case, including those with no message given: the first newline is
        // the last character.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

TEST_F(SettingsCli, CopyOfAPresetFileCarriesItsSectionsButNoSecret) {
    // Copies go from an .rsd file to an .rsr file; the source gets one section, us, the section
    // copy reads, as the error in CopyErrorsAreOneLine shows.
    const std::string src = "'C:\\Users\\user\\deliv.rsd'", dst = "'C:\\Users\\user\\copy.rsr'";
    CliRun save = Vdlx("setting save Office " + src + " --section us --set dmCopies=4");
    ASSERT_EQ(save.status, 0) << save.err;
    const std::string srcHost = HostOf(u"C:\\Users\\user\\deliv.rsd");
    std::string text = Slurp(srcHost);
    // "RstOSKind=2\r\n" is 13 characters, so at + 13 is just past that header line, where a
    // password and a Readonly list are put into section us.
    const size_t at = text.find("RstOSKind=2\r\n");
    ASSERT_NE(at, std::string::npos) << text;
    text.insert(at + 13, "rdmJOBPassword=1234\r\nReadonly=dmCopies,dmOrientation\r\n");
    // Two more sections follow, one of them holding a password too, so the copy is checked for the
    // password in every section.
    text += "[condition]\r\nConditionOption0_0=IDS_MEDIATYPE_GLOSSY\r\nrdmJOBPassword=1234\r\n[disable]\r\nOther=1\r\n";
    Spill(srcHost, text);

    CliRun copy = Vdlx("setting copy Fresh " + src + " " + dst);
    ASSERT_EQ(copy.status, 0) << copy.err;
    // The copy reads section [us] and writes it under the printer's name, Fresh.
    EXPECT_EQ(copy.out, "copied       section [us] of C:\\Users\\user\\deliv.rsd\n"
                        "into         section [Fresh] of C:\\Users\\user\\copy.rsr\n");
    const std::string out = Slurp(HostOf(u"C:\\Users\\user\\copy.rsr"));
    EXPECT_TRUE(Has(out, "[Fresh]\r\nRstVersion=332\r\n")) << out;
    EXPECT_TRUE(Has(out, "\r\nReadonly=dmCopies,dmOrientation\r\n")) << out;
    EXPECT_TRUE(Has(out, "[condition]\r\nConditionOption0_0=IDS_MEDIATYPE_GLOSSY\r\n")) << out;
    EXPECT_TRUE(Has(out, "[disable]\r\nOther=1\r\n")) << out;
    // The password is the one value that must not reach the copy; the Readonly, condition and
    // disable lines travel.
    EXPECT_FALSE(Has(out, "1234")) << "no secret travels with a copy\n" << out;
}

TEST_F(SettingsCli, CopyErrorsAreOneLine) {
    // Two files are made for the error cases: copy.rsr, then made read-only, and my.rst, saved
    // without --section, so it has no section [us]; deliv.rsd is never made.
    const std::string src = "'C:\\Users\\user\\deliv.rsd'", dst = "'C:\\Users\\user\\copy.rsr'";
    ASSERT_EQ(Vdlx("setting save Office " + dst + " --section Fresh").status, 0);
    VxMachineSetRoot(machine_.c_str());
    // SetFileAttributesW needs the machine root to find the Windows path; it returns nonzero on
    // success.
    ASSERT_TRUE(SetFileAttributesW(u"C:\\Users\\user\\copy.rsr", FILE_ATTRIBUTE_READONLY));
    VxMachineSetRoot(nullptr);
    ASSERT_EQ(Vdlx("setting save Office " + kFile).status, 0);  // no language section
    struct Case {
        std::string args, err;
        int status = 1;
    } const cases[] = {
        {"setting copy Fresh " + src, "", 2},
        {"setting copy Fresh " + src + " " + dst, "vdlx: setting copy: C:\\Users\\user\\deliv.rsd does not exist\n"},
        {"setting copy Fresh deliv.rsd " + dst,
         "vdlx: setting copy: FROM and TO must be paths on a drive of the machine, not 'deliv.rsd'\n"},
        {"setting copy Fresh " + kFile + " " + dst, "vdlx: setting copy: C:\\Users\\user\\copy.rsr is read-only or a folder\n"},
        {"setting copy Fresh " + kFile + " 'C:\\Users\\user\\new.rsr'",
         "vdlx: setting copy: C:\\Users\\user\\my.rst has no section [us] with a version: it is not a preset file "
         "for this language\n"},
        {"setting copy Nobody " + kFile + " 'C:\\Users\\user\\new.rsr'", "vdlx: setting copy: printer 'Nobody' not found\n"},
        {"setting copy Fresh " + kFile + " " + dst + " --set dmCopies=2", "vdlx: setting copy: unknown option '--set'\n", 2},
    };
    // With kFile and the read-only copy.rsr the error names the destination even though kFile also
    // lacks [us], so the destination is refused before the source's sections are read.
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args << "\n" << r.out;
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err) << c.args;
        }
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
}

}  // namespace

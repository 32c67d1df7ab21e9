// vdlx printer: runs the built host tool on a fresh machine directory and
// checks its output, its exit status and what it leaves in the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Has;
using testsupport::CliRun;
using testsupport::Quote;
using testsupport::Slurp;
using testsupport::Spill;

class PrinterCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        model_ = testsupport::FixturesDir() + "/models/VDLXOF1.VDL";
    }


    std::string DriverDir() const { return machine_ + "/drive_c/Windows/System32/spool/drivers/x64/3"; }

    std::string model_;
};

TEST_F(PrinterCliTest, AddCopiesModelAndModulesAndCreatesPrinter) {
    CliRun r = Vdlx("printer add 'VDLX Office' --model " + Quote(model_));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("added printer \"VDLX Office\""), std::string::npos) << r.out;
    EXPECT_EQ(Slurp(DriverDir() + "/VDLXOF1.VDL"), Slurp(model_));
    // The deliverable modules are built beside vdlx, so they are copied too.
    for (const char* m : {"Ostrel.dll", "Corvel.dll", "Vimbar.dll"}) {
        if (fs::exists(testsupport::BinDir() + "/" + m)) {
            EXPECT_TRUE(fs::exists(DriverDir() + "/" + m)) << m;
        }
    }

    r = Vdlx("printer list");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("VDLX Office"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("driver \"VDLX Office Printer\""), std::string::npos) << r.out;

    r = Vdlx("printer show 'vdlx office'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Corvel.dll"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Vimbar.dll"), std::string::npos) << r.out;

    // Added through the spooler: the driver's initialisation gave it its data.
    r = Vdlx("printer data 'VDLX Office'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("VDLXPrinterName              REG_SZ        \"VDLX Office\""), std::string::npos) << r.out;
}

TEST_F(PrinterCliTest, AddInstallsTheResourceLibraryTheModelNames) {
    // The sample names "Dalvex64.dll". Language variants beside the model
    // description are installed as they are; without any, the core resource
    // library of the fixtures is installed as the default language's variant.
    const std::string fixture = Slurp(testsupport::BinDir() + "/VxCoreus.dll");
    struct Case {
        const char* name;
        std::vector<std::string> beside;     // files written beside the model
        std::vector<std::string> installed;  // expected in the driver directory
    } const cases[] = {
        {"none beside the model", {}, {"Dalvexus.dll"}},
        {"two languages beside the model", {"Dalvexus.dll", "Dalvexjp.dll"}, {"Dalvexus.dll", "Dalvexjp.dll"}},
        {"the unlocalized name beside the model", {"Dalvex64.dll"}, {"Dalvex64.dll"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string folder = File("models" + std::to_string(n));
        fs::create_directories(folder);
        Spill(folder + "/VDLXOF1.VDL", Slurp(model_));
        for (const std::string& f : c.beside) Spill(folder + "/" + f, "VDLXRES 1\n# " + f + "\n");
        const std::string printer = "P" + std::to_string(n++);
        CliRun r = Vdlx("printer add " + printer + " --model " + Quote(folder + "/VDLXOF1.VDL"));
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        for (const std::string& f : c.installed) {
            EXPECT_NE(r.out.find(", " + f), std::string::npos) << c.name << ": " << r.out;
            const std::string want = c.beside.empty() ? fixture : "VDLXRES 1\n# " + f + "\n";
            EXPECT_EQ(Slurp(DriverDir() + "/" + f), want) << c.name << ": " << f;
        }
        std::vector<std::string> libraries;
        for (const auto& e : fs::directory_iterator(DriverDir()))
            if (e.path().filename().string().rfind("Dalvex", 0) == 0) libraries.push_back(e.path().filename().string());
        std::sort(libraries.begin(), libraries.end());
        std::vector<std::string> want = c.installed;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(libraries, want) << c.name;
        fs::remove_all(DriverDir());
    }
}

TEST_F(PrinterCliTest, AddWithDriverName) {
    CliRun r = Vdlx("printer add P2 --model " + Quote(model_) + " --driver 'Other Driver'");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Vdlx("printer list");
    EXPECT_NE(r.out.find("driver \"Other Driver\""), std::string::npos) << r.out;
}

// A driver package: every file of the folder goes, with the driver's own
// files, into a folder of the driver's own in the driver directory (named
// after the driver, a character a file name cannot hold written in hex), as
// dependent files of the driver; sub-folders stay behind. The modules are in
// the driver directory itself too.
TEST_F(PrinterCliTest, AddInstallsTheDriverPackage) {
    const std::string package = File("package");
    fs::create_directories(package + "/sub");
    Spill(package + "/Drovet.ini", "[us]\r\nDefaultRst=Default.rsb\r\n");
    Spill(package + "/Default.rsb", "[us]\r\nNumDeficonfiles=0\r\n");
    Spill(package + "/sub/Other.ini", "[x]\r\n");
    CliRun r = Vdlx("printer add P --model " + Quote(model_) + " --driver 'VDLX A/B?' --package " + Quote(package));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(", Default.rsb, Drovet.ini\n"
                         "  in the driver's folder C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLX A%2FB%3F\n"),
              std::string::npos)
        << r.out;
    const std::string folder = DriverDir() + "/VDLX A%2FB%3F";
    // The printer's initialisation then marks the driver's lists migrated in
    // the driver ini; the package's own lines stay as they came.
    EXPECT_EQ(Slurp(folder + "/Drovet.ini").rfind("[us]\r\nDefaultRst=Default.rsb\r\n", 0), 0u);
    EXPECT_EQ(Slurp(folder + "/Default.rsb"), "[us]\r\nNumDeficonfiles=0\r\n");
    EXPECT_EQ(Slurp(folder + "/VDLXOF1.VDL"), Slurp(model_));
    EXPECT_FALSE(fs::exists(DriverDir() + "/Drovet.ini"));
    EXPECT_FALSE(fs::exists(folder + "/Other.ini"));
    for (const char* m : {"Ostrel.dll", "Corvel.dll", "Vimbar.dll"}) {
        if (!fs::exists(testsupport::BinDir() + "/" + m)) continue;
        EXPECT_TRUE(fs::exists(folder + "/" + m)) << m;
        EXPECT_TRUE(fs::exists(DriverDir() + "/" + m)) << m;
    }
    r = Vdlx("printer show P");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string at = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLX A%2FB%3F\\";
    EXPECT_TRUE(Has(r.out, "driver path  " + at + "Corvel.dll\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "data file    " + at + "VDLXOF1.VDL\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "dependent    " + at + "Default.rsb\n  dependent    " + at + "Drovet.ini\n")) << r.out;
    // The name becomes the folder: a driver with a package has a name of at
    // most 31 characters, as the driver keeps it.
    r = Vdlx("printer add Q --model " + Quote(model_) + " --driver " + std::string(32, 'D') + " --package " + Quote(package));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: printer add: the driver name '" + std::string(32, 'D') +
                         "' is longer than 31 characters, the most a driver with a package has\n");
}

// What a printer holds comes from its own driver and package alone: an
// office printer added after the fuller sample's driver and package has no
// preset, quality set or default settings file of that package (as when it
// is added alone), while the fuller printer keeps its own; each driver reads
// the driver ini of its own folder.
TEST_F(PrinterCliTest, APrintersListsComeFromItsOwnDriverAlone) {
    const std::string fixtures = testsupport::FixturesDir();
    ASSERT_EQ(Vdlx("printer add Pro --model " + Quote(fixtures + "/models/VDLXPR1.VDL") + " --driver Fuller" +
                   " --package " + Quote(fixtures + "/install/VDLXPR1"))
                  .status,
              0);
    ASSERT_EQ(Vdlx("printer add Office --model " + Quote(model_)).status, 0);
    CliRun r = Vdlx("preset list Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "presets of Office: 0\n");
    r = Vdlx("preset list Pro");
    EXPECT_TRUE(Has(r.out, "presets of Pro: 4\n")) << r.out;
    // The data ini: the fuller printer's section names its default settings
    // file and quality sets; the office printer's names none.
    const std::string data = Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini");
    const size_t office = data.find("[Office]\r\n");
    ASSERT_NE(office, std::string::npos) << data;
    const size_t next = data.find("\n[", office + 1);
    const std::string section = data.substr(office, next == std::string::npos ? std::string::npos : next - office);
    for (const char* key : {"DefaultRst=C", "QualityList", "PresetList"})
        EXPECT_FALSE(Has(section, std::string("\n") + key)) << key << "\n" << section;
    EXPECT_TRUE(Has(data, "QualityList0Name=Fine photographs")) << data;
    EXPECT_FALSE(fs::exists(DriverDir() + "/Drovet.ini"));
    EXPECT_TRUE(fs::exists(DriverDir() + "/Fuller/Drovet.ini"));
}

// The fuller sample printer with its package, initialised as the spooler
// does after adding it: its presets, quality sets, stamps, custom sizes and
// chapter limits are there as a real installation leaves them.
TEST_F(PrinterCliTest, TheFullerSamplePrinterIsInstalledWithItsLists) {
    const std::string fixtures = testsupport::FixturesDir();
    ASSERT_EQ(Vdlx("printer add Pro --model " + Quote(fixtures + "/models/VDLXPR1.VDL") + " --package " +
                   Quote(fixtures + "/install/VDLXPR1"))
                  .status,
              0);
    ASSERT_EQ(Vdlx("printer event Pro initialize").status, 0);
    CliRun r = Vdlx("preset list Pro");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("presets of Pro: 4\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Two-sided and stapled"), std::string::npos) << r.out;
    r = Vdlx("stamp list Pro");
    EXPECT_NE(r.out.find("stamps of Pro: 5\n"), std::string::npos) << r.out;
    // The delivered stamps are whole: they carry every stamp key.
    EXPECT_NE(r.out.find("\n  0  wdmWmChar=CONFIDENTIAL  wdmWmCharName=Confidential  wdmWmFontName=Arial\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("not read completely"), std::string::npos) << r.out;
    r = Vdlx("customsize list Pro");
    EXPECT_NE(r.out.find("Postcard"), std::string::npos) << r.out;
    // The chapter limits are the model's, kept by the initialisation in the
    // printer's section of the data file.
    r = Vdlx("chapter list Pro");
    EXPECT_NE(r.out.find("limits       30 chapter points, 3 trays"), std::string::npos) << r.out;
    const std::string data = Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini");
    EXPECT_NE(data.find("ChapterMax=30"), std::string::npos);
    EXPECT_NE(data.find("QualityList0Name=Fine photographs"), std::string::npos);
    EXPECT_NE(data.find("QualityList1Name=Toner saver"), std::string::npos);
}

// The fuller sample's jobs tell the printer what its sheet offers: duplex is
// kept (its unit is installed), collated copies say COLLATE=ON and uncollated
// ones COLLATE=OFF, and an N-up job differs from the 1-up job by the N-up
// command of the kind and order chosen, in either orientation.
TEST_F(PrinterCliTest, TheFullerSamplesJobsCarryCollationAndPagesPerSheet) {
    const std::string fixtures = testsupport::FixturesDir();
    ASSERT_EQ(Vdlx("printer add Pro --model " + Quote(fixtures + "/models/VDLXPR1.VDL") + " --package " +
                   Quote(fixtures + "/install/VDLXPR1"))
                  .status,
              0);
    CliRun r = Vdlx("setting check Pro rdmFuncSelectDuplex 1");
    EXPECT_NE(r.out.find("repair    kept"), std::string::npos) << r.out;
    struct Case {
        const char* settings;
        const char* present;  // a line the job must carry
        const char* absent;   // one it must not
    } const cases[] = {
        {"--copies 2 --set dmCollate=1", "@PJL SET COLLATE=ON", "COLLATE=OFF"},
        {"--copies 2 --set dmCollate=0", "@PJL SET COLLATE=OFF", "COLLATE=ON"},
        {"", "COLLATE=ON", "@PJL SET NUP"},
        {"--set rdmFuncSelectNup=1", "@PJL SET NUP=2IN1P1", "NUP=4"},
        {"--set rdmFuncSelectNup=1 --set rdmNUPType=37 --set rdmNUPPOSTKind=2", "@PJL SET NUP=4IN1P2", "NUP=2"},
        {"--set dmOrientation=2 --set rdmFuncSelectNup=1 --set rdmNUPType=70 --set rdmNUPPOSTKind=3",
         "@PJL SET NUP=9IN1P4", "NUP=2"},
        {"--set rdmFuncSelectNup=1 --set rdmNUPType=98 --set rdmNUPPOSTKind=4", "@PJL SET NUP=16IN1P3", "NUP=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const std::string job = machine_ + "/job.vdlx";
        r = Vdlx("print job Pro " + std::string(c.settings) + " --out " + Quote(job));
        ASSERT_EQ(r.status, 0) << r.err;
        r = Vdlx("stream dump " + Quote(job));
        EXPECT_NE(r.out.find(c.present), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(c.absent), std::string::npos) << r.out;
    }
    // The 2-in-1 job is the 1-up job with the N-up command added.
    const std::string one = machine_ + "/one.vdlx", two = machine_ + "/two.vdlx";
    ASSERT_EQ(Vdlx("print job Pro --out " + Quote(one)).status, 0);
    ASSERT_EQ(Vdlx("print job Pro --set rdmFuncSelectNup=1 --out " + Quote(two)).status, 0);
    std::string withNup = Slurp(two), without = Slurp(one);
    const std::string command = "@PJL SET NUP=2IN1P1\r\n";
    const size_t at = withNup.find(command);
    ASSERT_NE(at, std::string::npos);
    withNup.erase(at, command.size());
    EXPECT_EQ(withNup.size(), without.size());
}

// Both samples are one machine each: their duplex unit is installed, so
// applications are told they print two-sided (DC_DUPLEX 1, printer data
// "Duplex" 1) and a two-sided job says so; the binding goes with it in either
// orientation: the top of a landscape page is the sheet's long edge, its left
// side a short edge, so dmDuplex 2 (long edge) and 3 (short edge) keep their
// meaning in landscape.
TEST_F(PrinterCliTest, BothSamplesPrintTwoSidedWithTheBindingAsked) {
    const std::string fixtures = testsupport::FixturesDir();
    ASSERT_EQ(Vdlx("printer add Office --model " + Quote(fixtures + "/models/VDLXOF1.VDL")).status, 0);
    ASSERT_EQ(Vdlx("printer add Pro --model " + Quote(fixtures + "/models/VDLXPR1.VDL") + " --driver Fuller" +
                   " --package " + Quote(fixtures + "/install/VDLXPR1"))
                  .status,
              0);
    struct Case {
        const char* settings;
        const char* binding;  // the BINDING line the job carries, or none
    } const cases[] = {
        {"--set dmDuplex=2", "@PJL SET BINDING=LONGEDGE\r\n"},
        {"--set dmDuplex=3", "@PJL SET BINDING=SHORTEDGE\r\n"},
        {"--set dmOrientation=2 --set dmDuplex=2", "@PJL SET BINDING=LONGEDGE\r\n"},
        {"--set dmOrientation=2 --set dmDuplex=3", "@PJL SET BINDING=SHORTEDGE\r\n"},
        {"--set dmOrientation=2 --set dmDuplex=1", nullptr},
    };
    for (const char* printer : {"Office", "Pro"}) {
        SCOPED_TRACE(printer);
        CliRun r = Vdlx(std::string("caps list ") + printer + " DC_DUPLEX --spooler");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.out, "DC_DUPLEX              1\n")) << r.out;
        r = Vdlx(std::string("printer data ") + printer);
        EXPECT_TRUE(Has(r.out, "  Duplex                       REG_BINARY    01 00 00 00 (4 bytes)\n")) << r.out;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.settings);
            const std::string job = File("duplex.vdlx");
            r = Vdlx(std::string("print job ") + printer + " --pages 2 " + c.settings + " --out " + Quote(job));
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string stream = Slurp(job);
            EXPECT_TRUE(Has(stream, c.binding ? "@PJL SET DUPLEX=ON\r\n" : "@PJL SET DUPLEX=OFF\r\n"));
            if (c.binding) {
                EXPECT_TRUE(Has(stream, c.binding));
                EXPECT_EQ(stream.find("BINDING="), stream.rfind("BINDING=")) << "one binding";
            } else {
                EXPECT_FALSE(Has(stream, "BINDING="));
            }
        }
    }
}

// An application's device mode of the public part alone (220 bytes) that
// asks for two-sided printing on the long edge: dmSpecVersion 0x0401 at 64,
// dmSize 220 at 68, dmFields DM_DUPLEX (0x1000) at 72, dmDuplex 2 at 94.
std::string TwoSidedDevmode() {
    std::string dm(220, '\0');
    dm[64] = 0x01, dm[65] = 0x04;
    dm[68] = char(220);
    dm[73] = 0x10;
    dm[94] = 2;
    return dm;
}

// The duplex unit is an installable option of both samples that no code of
// the device query's option table names: a device reporting every option the
// table knows leaves the unit as the installation gave it. With the unit,
// DC_DUPLEX, the setting check, the device mode DocumentPropertiesW merges and
// the job keep two-sided printing; a printer whose data says the unit is
// absent (its model installed without it) prints every job one-sided on all
// of those roads, before the query and after it.
class DuplexUnitCliTest : public PrinterCliTest {
protected:
    // The sample model file, as it is or installed without its duplex unit,
    // added as printer P (the fuller sample with its driver package).
    void AddSample(const std::string& file, bool unit) {
        const std::string fixtures = testsupport::FixturesDir();
        std::string model = fixtures + "/models/" + file;
        if (!unit) {
            std::string text = Slurp(model);
            const std::string installed = "*DefaultZKT_OptionDuplex: True";
            const size_t at = text.find(installed);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, installed.size(), "*DefaultZKT_OptionDuplex: False");
            fs::create_directories(File("without-unit"));
            model = File("without-unit/" + file);
            Spill(model, text);
        }
        std::string add = "printer add P --model " + Quote(model);
        if (file == "VDLXPR1.VDL") add += " --package " + Quote(fixtures + "/install/VDLXPR1");
        CliRun r = Vdlx(add);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // Every road's far end agrees with the unit.
    void ExpectEveryRoad(bool unit) {
        const std::string in = File("two-sided.bin"), out = File("merged.bin"), job = File("duplex.vdlx");
        Spill(in, TwoSidedDevmode());
        CliRun r = Vdlx("printer data P");
        EXPECT_TRUE(Has(r.out, std::string("  Duplex                       REG_BINARY    ") + (unit ? "01" : "00") +
                                   " 00 00 00 (4 bytes)\n"))
            << r.out;
        r = Vdlx("caps list P DC_DUPLEX --spooler");
        EXPECT_TRUE(Has(r.out, unit ? "DC_DUPLEX              1\n" : "DC_DUPLEX              0\n")) << r.out;
        r = Vdlx("setting check P rdmFuncSelectDuplex 1");
        EXPECT_TRUE(Has(r.out, unit ? "repair    kept\nrules     kept\n" : "repair    kept\nrules     changed to 0\n"))
            << r.out;
        r = Vdlx("docprops call P --in " + Quote(in) + " --out " + Quote(out));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string dm = Slurp(out);
        ASSERT_GT(dm.size(), 95u);
        EXPECT_EQ(int(uint8_t(dm[94]) | uint8_t(dm[95]) << 8), unit ? 2 : 1);  // dmDuplex
        r = Vdlx("print job P --devmode " + Quote(in) + " --out " + Quote(job));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string stream = Slurp(job);
        EXPECT_TRUE(Has(stream, unit ? "@PJL SET DUPLEX=ON\r\n" : "@PJL SET DUPLEX=OFF\r\n"));
        EXPECT_EQ(Has(stream, "@PJL SET BINDING=LONGEDGE\r\n"), unit);
    }
    // check(unit) on printer P of each sample file, added with and without
    // the unit and deleted again.
    template <typename Check>
    void OnEachPrinter(std::initializer_list<const char*> files, Check check) {
        for (const char* file : files) {
            for (bool unit : {true, false}) {
                SCOPED_TRACE(std::string(file) + (unit ? " with the duplex unit" : " without the duplex unit"));
                AddSample(file, unit);
                if (HasFatalFailure()) return;
                check(unit);
                ASSERT_EQ(Vdlx("printer delete P").status, 0);
            }
        }
    }
    void ExpectTheQueryKeepsTheUnit(const char* file) {
        OnEachPrinter({file}, [&](bool unit) {
            ExpectEveryRoad(unit);
            // A device reporting every option of the option table (manual feed
            // 16, bank 102): those two are installed, the unit stays as it was.
            Spill(File("device.txt"), "model VDLX C500\ndata options u32 16 102\n");
            CliRun r = Vdlx("device options P --device " + Quote(File("device.txt")));
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_FALSE(Has(r.out, "rdmSourceOptionTypeDuplex")) << r.out;
            EXPECT_TRUE(Has(r.out, unit ? "installed options  10014 10020 10021\n" : "installed options  10020 10021\n"))
                << r.out;
            ExpectEveryRoad(unit);
        });
    }
};

// A duplex lock and the unit agree: with the unit, the lock prints a
// one-sided document two-sided; without it, the lock is refused, as no job
// could print two-sided, and DC_DUPLEX and the job stay one-sided.
TEST_F(DuplexUnitCliTest, ADuplexLockNeedsTheUnit) {
    OnEachPrinter({"VDLXOF1.VDL", "VDLXPR1.VDL"}, [&](bool unit) {
        CliRun r = Vdlx("lock set P duplex");
        if (unit) {
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(Has(r.out, "  every job prints two-sided")) << r.out;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "vdlx: lock set: printer 'P' has no duplex unit installed, so no job prints "
                             "two-sided; duplex is not locked\n");
            EXPECT_EQ(r.out, "");
        }
        r = Vdlx("lock show P duplex");
        EXPECT_TRUE(Has(r.out, unit ? "  duplex        locked   duplex" : "  duplex        free     duplex")) << r.out;
        r = Vdlx("caps list P DC_DUPLEX --spooler");
        EXPECT_TRUE(Has(r.out, unit ? "DC_DUPLEX              1\n" : "DC_DUPLEX              0\n")) << r.out;
        const std::string job = File("locked.vdlx");
        r = Vdlx("print job P --out " + Quote(job));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(Slurp(job), unit ? "@PJL SET DUPLEX=ON\r\n" : "@PJL SET DUPLEX=OFF\r\n"));
    });
}

// A duplex lock set while the unit was there, and the unit gone since: the
// printer's data says so ("Duplex" 0, as the device settings of the printer
// properties keep it when the administrator unticks the unit). lock show
// still lists the lock and says that every job prints one-sided, and DC_DUPLEX,
// the application interface and the job print one-sided; the lock can be
// cleared. With the unit back the lock holds again.
TEST_F(DuplexUnitCliTest, ALockSetBeforeTheUnitWentForcesNothing) {
    const auto storeUnit = [&](bool unit) {
        VxMachineSetRoot(machine_.c_str());
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &h, &def));
        BYTE value[4] = {BYTE(unit ? 1 : 0), 0, 0, 0};
        EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Duplex"), REG_BINARY, value, 4), 0u);
        ClosePrinter(h);
        VxMachineSetRoot(nullptr);
    };
    const auto expectRoads = [&](bool twoSided) {
        CliRun r = Vdlx("lock show P duplex");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.out, "  duplex        locked   duplex")) << r.out;
        EXPECT_TRUE(Has(r.out, twoSided ? "  every job prints two-sided (on whatever the current settings say)"
                                        : "  the printer has no duplex unit installed: every job prints one-sided\n"))
            << r.out;
        r = Vdlx("lock show P duplex --json");
        EXPECT_TRUE(Has(r.out, twoSided ? "\"forces\":\"every job prints two-sided"
                                        : "\"forces\":\"the printer has no duplex unit installed: every job prints "
                                          "one-sided\""))
            << r.out;
        r = Vdlx("caps list P DC_DUPLEX --spooler");
        EXPECT_TRUE(Has(r.out, twoSided ? "DC_DUPLEX              1\n" : "DC_DUPLEX              0\n")) << r.out;
        r = Vdlx("api caps P 25");
        EXPECT_EQ(r.out, twoSided ? "25 DuplexPossible: 1\n" : "25 DuplexPossible: 0\n");
        r = Vdlx("api status P 15");
        EXPECT_TRUE(Has(r.out, twoSided ? ", on 1\n" : ", on 0\n")) << r.out;
        const std::string job = File("locked.vdlx");
        r = Vdlx("print job P --out " + Quote(job));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string stream = Slurp(job);
        EXPECT_TRUE(Has(stream, twoSided ? "@PJL SET DUPLEX=ON\r\n" : "@PJL SET DUPLEX=OFF\r\n"));
        EXPECT_EQ(Has(stream, "@PJL SET BINDING="), twoSided);
    };
    for (const char* file : {"VDLXOF1.VDL", "VDLXPR1.VDL"}) {
        SCOPED_TRACE(file);
        AddSample(file, true);
        ASSERT_EQ(Vdlx("lock set P duplex").status, 0);
        storeUnit(false);
        expectRoads(false);
        storeUnit(true);
        expectRoads(true);
        storeUnit(false);
        CliRun r = Vdlx("lock clear P duplex");
        EXPECT_EQ(r.status, 0) << r.err;
        r = Vdlx("lock show P duplex");
        EXPECT_TRUE(Has(r.out, "  duplex        free     duplex")) << r.out;
        ASSERT_EQ(Vdlx("printer delete P").status, 0);
    }
}

// A two-sided preset (a file as a printer with the unit writes it): applied
// on a printer with the unit, its change list turns duplex on; without the
// unit the rules keep the printer one-sided, and the change list says what
// they leave, not what they undo.
TEST_F(DuplexUnitCliTest, APresetReportsWhatTheRulesLeave) {
    OnEachPrinter({"VDLXOF1.VDL", "VDLXPR1.VDL"}, [&](bool unit) {
        CliRun r = Vdlx("preset save P Two");
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t at = r.out.find("\\_vdlx\\");
        ASSERT_NE(at, std::string::npos) << r.out;
        const std::string preset = machine_ + "/drive_c/_vdlx/" + r.out.substr(at + 7, r.out.find('\n') - at - 7);
        std::string text = Slurp(preset);
        for (const char* key : {"\ndmDuplex=", "\nrdmFuncSelectDuplex="}) {
            const size_t k = text.find(key);
            ASSERT_NE(k, std::string::npos) << key;
            const size_t value = k + std::string(key).size();
            ASSERT_EQ(text.substr(value, 2), std::string(key) == "\ndmDuplex=" ? "1\r" : "0\r") << key;
            text[value] = std::string(key) == "\ndmDuplex=" ? '2' : '1';
        }
        Spill(preset, text);
        r = Vdlx("preset apply P Two");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Has(r.out, "  rdmFuncSelectDuplex          0 -> 1\n"), unit) << r.out;
        EXPECT_EQ(Has(r.out, "  dmDuplex                     1 -> 2\n"), unit) << r.out;
    });
}

TEST_F(DuplexUnitCliTest, TheOfficeSample) { ExpectTheQueryKeepsTheUnit("VDLXOF1.VDL"); }

TEST_F(DuplexUnitCliTest, TheFullerSample) { ExpectTheQueryKeepsTheUnit("VDLXPR1.VDL"); }

// A driver name has one model description for all its printers, as on
// Windows: a printer of another model under a driver that has printers is
// refused, naming them, before any file is replaced; under a driver of its
// own it is added, and the first printer keeps its model.
TEST_F(PrinterCliTest, AnotherModelUnderADriverWithPrintersIsRefused) {
    const std::string pro = testsupport::FixturesDir() + "/models/VDLXPR1.VDL";
    const std::string refusal = "printer add: driver \"VDLX Office Printer\" carries model VDLXOF1.VDL for ";
    ASSERT_EQ(Vdlx("printer add A --model " + Quote(model_)).status, 0);
    struct Step {
        std::string args;
        std::string error;  // "" when the add succeeds
    } const steps[] = {
        {"printer add B --model " + Quote(pro),
         "vdlx: " + refusal + "printer 'A'; adding VDLXPR1.VDL under it would change it: give this printer a " +
             "driver of its own with --driver NAME\n"},
        {"printer add A2 --model " + Quote(model_), ""},
        {"printer add B --model " + Quote(pro),
         "vdlx: " + refusal + "printers 'A', 'A2'; adding VDLXPR1.VDL under it would change them: give this " +
             "printer a driver of its own with --driver NAME\n"},
        {"printer add B --model " + Quote(pro) + " --driver 'VDLX Pro'", ""},
        // Driver names are compared without regard to case, as the spooler's.
        {"printer add C --model " + Quote(model_) + " --driver 'vdlx pro'",
         "vdlx: printer add: driver \"vdlx pro\" carries model VDLXPR1.VDL for printer 'B'; adding VDLXOF1.VDL "
         "under it would change it: give this printer a driver of its own with --driver NAME\n"},
        {"printer add B2 --model " + Quote(pro) + " --driver 'VDLX Pro'", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.args);
        const bool hadPro = fs::exists(DriverDir() + "/VDLXPR1.VDL");
        CliRun r = Vdlx(step.args);
        if (step.error.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, step.error);
            EXPECT_EQ(r.out, "");
            // Nothing of the refused model was installed.
            EXPECT_EQ(fs::exists(DriverDir() + "/VDLXPR1.VDL"), hadPro);
        }
    }
    struct Kept {
        const char* printer;
        const char* dataFile;
    } const kept[] = {{"A", "VDLXOF1.VDL"}, {"A2", "VDLXOF1.VDL"}, {"B", "VDLXPR1.VDL"}, {"B2", "VDLXPR1.VDL"}};
    for (const Kept& k : kept) {
        CliRun r = Vdlx(std::string("printer show ") + k.printer);
        EXPECT_NE(r.out.find(std::string("data file    C:\\Windows\\System32\\spool\\drivers\\x64\\3\\") +
                             k.dataFile + "\n"),
                  std::string::npos)
            << k.printer << "\n" << r.out;
    }
    // A driver without printers takes any model.
    for (const char* gone : {"A", "A2"}) ASSERT_EQ(Vdlx(std::string("printer delete ") + gone).status, 0);
    CliRun r = Vdlx("printer add D --model " + Quote(pro));
    EXPECT_EQ(r.status, 0) << r.err;
}

// Data values written through the spooler are listed with type and decoded value.
TEST_F(PrinterCliTest, DataListsTypesAndDecodedValues) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(model_)).status, 0);
    VxMachineSetRoot(machine_.c_str());
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P"), &h, &def));
    DWORD v = 42;
    const char16_t text[] = u"C:\\Data";
    BYTE blob[] = {0xde, 0xad, 0x01};
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Count"), REG_DWORD, reinterpret_cast<LPBYTE>(&v), 4), 0u);
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Folder"), REG_SZ,
                              reinterpret_cast<LPBYTE>(const_cast<char16_t*>(text)), sizeof text),
              0u);
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Blob"), REG_BINARY, blob, 3), 0u);
    ClosePrinter(h);
    VxMachineSetRoot(nullptr);

    CliRun r = Vdlx("printer data P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Count"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("REG_DWORD"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("42 (0x0000002A)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("REG_SZ"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"C:\\Data\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("de ad 01 (3 bytes)"), std::string::npos) << r.out;
    // In the order they were written.
    EXPECT_LT(r.out.find("Count"), r.out.find("Folder"));
    EXPECT_LT(r.out.find("Folder"), r.out.find("Blob"));
}

TEST_F(PrinterCliTest, ListOnEmptyMachine) {
    CliRun r = Vdlx("printer list");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "no printers\n");
}

TEST_F(PrinterCliTest, ErrorsExitWithOneLineMessage) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(model_)).status, 0);
    // A message quoting a path of this test's temporary folder is checked by
    // its start and its end: a long path is shortened in its middle.
    struct Case {
        std::string args;
        std::string message;
        int status = 1;
        std::string ending = "";  // with it, message is the start only
    } cases[] = {
        {"printer add P --model " + Quote(model_), "vdlx: printer add: printer 'P' already exists\n"},
        {"printer add p --model " + Quote(model_), "vdlx: printer add: printer 'p' already exists\n"},
        {"printer add Q --model " + Quote(dir_ + "/missing.vdl"), "vdlx: printer add: model description '", 1,
         "/missing.vdl' not found\n"},
        {"printer add Q", "vdlx: printer add: --model FILE is required\n", 2},
        {"printer add --model " + Quote(model_), "vdlx: printer add: missing printer name (see 'vdlx printer --help')\n", 2},
        {"printer add 'A,B' --model " + Quote(model_), "vdlx: printer add: 'A,B' is not a valid printer name\n"},
        {"printer data Nope", "vdlx: printer data: printer 'Nope' not found\n"},
        {"printer show Nope", "vdlx: printer show: printer 'Nope' not found\n"},
        {"printer data", "vdlx: printer data: missing printer name\n", 2},
        {"printer frobnicate", "vdlx: printer: unknown subcommand 'frobnicate'\n", 2},
        {"printer",
         "vdlx: printer: usage: vdlx printer add NAME --model FILE [--driver NAME] [--package DIR] | vdlx printer delete NAME | "
         "vdlx printer rename OLD NEW | vdlx printer list [--json] | vdlx printer data NAME [--json] | vdlx printer show NAME | "
         "vdlx printer paths NAME | vdlx printer event NAME KIND | vdlx printer properties NAME | "
         "vdlx printer configure NAME [--print-area standard|maximum] [--view presets|tabs] [--user-id ID]\n",
         2},
        {"printer list extra", "vdlx: printer list: unexpected argument 'extra'\n", 2},
        {"printer list --bogus", "vdlx: printer list: unknown option '--bogus'\n", 2},
        {"printer add Q --model", "vdlx: printer add: --model needs a value\n", 2},
        {"printer add Q --model " + Quote(model_) + " --package " + Quote(dir_ + "/nothing"),
         "vdlx: printer add: driver package '", 1, "/nothing' is not a folder\n"},
        {"printer add Q --model " + Quote(model_) + " --package " + Quote(dir_ + "/empty"),
         "vdlx: printer add: driver package '", 1, "/empty' holds no file\n"},
        {"printer add Q --model " + Quote(model_) + " --package " + Quote(dir_ + "/odd"),
         "vdlx: printer add: driver package '", 1, "/odd': the file name 'a:b.ini' is not a plain Windows file name\n"},
        {"printer show P --package " + Quote(dir_), "vdlx: printer show: unknown option '--package'\n", 2},
    };
    fs::create_directories(dir_ + "/empty/sub");
    fs::create_directories(dir_ + "/odd");
    Spill(dir_ + "/odd/a:b.ini", "[x]\r\n");
    for (const auto& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        if (c.ending.empty()) {
            EXPECT_EQ(r.err, c.message) << c.args;
            continue;
        }
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.err.size() >= c.ending.size() && r.err.compare(r.err.size() - c.ending.size(), std::string::npos,
                                                                     c.ending) == 0)
            << c.args << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The failed adds created nothing.
    CliRun r = Vdlx("printer list");
    EXPECT_EQ(r.out.find("Q "), std::string::npos) << r.out;
}

// A path too long to quote whole keeps its start and its file name, the
// middle left out, so the message still says which file it is.
TEST_F(PrinterCliTest, ALongPathIsShortenedInItsMiddle) {
    const std::string deep = dir_ + "/" + std::string(70, 'd') + "/" + std::string(30, 'e');
    const std::string missing = deep + "/the-model.vdl";
    CliRun r = Vdlx("printer add Q --model " + Quote(missing));
    EXPECT_EQ(r.status, 1);
    const std::string start = "vdlx: printer add: model description '", end = "' not found\n";
    ASSERT_EQ(r.err.rfind(start, 0), 0u) << r.err;
    ASSERT_GT(r.err.size(), start.size() + end.size());
    const std::string shown = r.err.substr(start.size(), r.err.size() - start.size() - end.size());
    EXPECT_EQ(shown, missing.substr(0, 20) + "..." + missing.substr(missing.size() - 40)) << r.err;
    EXPECT_TRUE(Has(shown, "eeee/the-model.vdl")) << shown;
    // A file name longer than the end kept is shown whole (up to 120 bytes).
    const std::string name = std::string(90, 'n') + ".vdl";
    r = Vdlx("printer add Q --model " + Quote(deep + "/" + name));
    EXPECT_TRUE(Has(r.err, ".../" + name + end)) << r.err;
}

// A model description from which no statement compiles (empty, random
// bytes, another encoding) is refused before anything of the driver is
// replaced: the printer that worked before keeps its model and works on.
TEST_F(PrinterCliTest, AddRefusesAModelNothingCompilesFrom) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(model_)).status, 0);
    std::string random(4096, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = char((i * 2654435761u) >> 13);
    std::string utf16 = "\xFF\xFE";
    for (char c : testsupport::Slurp(model_).substr(0, 4000)) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""}, {"random", random}, {"utf16", utf16}};
    for (const auto& c : cases) {
        const std::string file = File(std::string(c.what) + ".VDL");
        Spill(file, c.bytes);
        CliRun r = Vdlx("printer add Q --model " + Quote(file));
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.err.find("vdlx: printer add: the model description '"), std::string::npos) << c.what << r.err;
        EXPECT_NE(r.err.find("cannot be used: "), std::string::npos) << c.what << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(Slurp(DriverDir() + "/VDLXOF1.VDL"), Slurp(model_)) << c.what;
    }
    EXPECT_EQ(Vdlx("printer list").out.find("Q "), std::string::npos);
    CliRun caps = Vdlx("caps list P DC_PAPERS");
    EXPECT_EQ(caps.status, 0) << caps.err;
}

// printer delete goes through the spooler, whose delete event has the driver
// remove the printer's own sections of the shared files (its lists and its
// user code with them); another printer's stay.
TEST_F(PrinterCliTest, DeleteRemovesThePrinterAndItsSections) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(model_)).status, 0);
    ASSERT_EQ(Vdlx("printer add Q --model " + Quote(model_)).status, 0);
    ASSERT_EQ(Vdlx("preset save P Mine").status, 0);
    const std::string folder = machine_ + "/drive_c/_vdlx/";
    ASSERT_NE(Slurp(folder + "Marlit.ini").find("[P]"), std::string::npos);
    CliRun r = Vdlx("printer delete P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "deleted printer \"P\"\n");
    EXPECT_EQ(Vdlx("printer list").out.find("P "), std::string::npos);
    for (const char* file : {"Marlit.ini", "Tolvar.ini"}) {
        EXPECT_EQ(Slurp(folder + file).find("[P]"), std::string::npos) << file;
        EXPECT_NE(Slurp(folder + file).find("[Q]"), std::string::npos) << file;
    }
    ExpectErrors({
        {"printer delete P", "vdlx: printer delete: printer 'P' not found\n"},
    });
    ExpectErrors({{"printer delete", "vdlx: printer delete: usage: vdlx printer delete NAME\n"}, {"printer delete Q R", "vdlx: printer delete: unexpected argument 'R'\n"}}, 2);
}

// The text of a section of an ini ("" when absent).
std::string SectionText(const std::string& ini, const std::string& section) {
    const size_t at = ini.find("[" + section + "]");
    if (at == std::string::npos) return std::string();
    const size_t end = ini.find("\n[", at);
    return ini.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// printer rename goes through the spooler; the next opening of the printer
// properties repairs the printer's data for its new name: its preset list
// and its first-use values come along, under the new name only.
TEST_F(PrinterCliTest, RenameKeepsThePrintersListsAndFirstUseValues) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(model_)).status, 0);
    ASSERT_EQ(Vdlx("preset save P Mine").status, 0);
    const std::string folder = machine_ + "/drive_c/_vdlx/";
    std::string firstUse = SectionText(Slurp(folder + "Tolvar.ini"), "P");
    ASSERT_NE(firstUse.find("DefPaper="), std::string::npos) << firstUse;
    firstUse = firstUse.substr(firstUse.find('\n'));

    CliRun r = Vdlx("printer rename P Q");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "renamed printer \"P\" to \"Q\"\n");
    ASSERT_EQ(Vdlx("printer properties Q").status, 0);
    CliRun list = Vdlx("preset list Q");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("presets of Q: 1"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Mine"), std::string::npos) << list.out;
    const std::string tolvar = Slurp(folder + "Tolvar.ini");
    const std::string moved = SectionText(tolvar, "Q");
    EXPECT_EQ(moved.substr(moved.find('\n')), firstUse) << tolvar;
    EXPECT_EQ(SectionText(tolvar, "P"), "") << tolvar;
    EXPECT_EQ(SectionText(Slurp(folder + "Marlit.ini"), "P"), "");
    CliRun data = Vdlx("printer data Q");
    EXPECT_NE(data.out.find("VDLXPrinterName              REG_SZ        \"Q\""), std::string::npos) << data.out;

    ASSERT_EQ(Vdlx("printer add R --model " + Quote(model_)).status, 0);
    ExpectErrors({
        {"printer rename Q R", "vdlx: printer rename: a printer named 'R' exists already\n"},
        {"printer rename Q 'A,B'", "vdlx: printer rename: 'A,B' is not a valid printer name\n"},
        {"printer rename Nope S", "vdlx: printer rename: printer 'Nope' not found\n"},
    });
    ExpectErrors({{"printer rename Q", "vdlx: printer rename: usage: vdlx printer rename OLD NEW\n"}}, 2);
}

TEST_F(PrinterCliTest, Help) {
    CliRun r = Vdlx("printer --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("vdlx printer add NAME --model FILE [--driver NAME]"), std::string::npos) << r.out;
    r = Vdlx("--help");
    EXPECT_NE(r.out.find("printer"), std::string::npos) << r.out;
}

}  // namespace

namespace {

class PrinterEventCliTest : public testsupport::CliTest {};

// printer add goes through the spooler, whose initialise event has the
// driver put the printer's first use in place: its data values, its data
// directory with its section. A second initialise event changes nothing.
TEST_F(PrinterEventCliTest, AddRunsTheDriversInitialisation) {
    CliRun add = Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
    ASSERT_EQ(add.status, 0) << add.err;
    EXPECT_NE(add.out.find("added printer \"P\" (initialised by the driver: "), std::string::npos) << add.out;
    CliRun data = Vdlx("printer data P");
    EXPECT_NE(data.out.find("BatchInstallDone             REG_BINARY    01 00 00 00"), std::string::npos) << data.out;
    EXPECT_NE(data.out.find("VDLXPrinterName              REG_SZ        \"P\""), std::string::npos) << data.out;
    const std::string ini = testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini");
    EXPECT_NE(ini.find("[P]"), std::string::npos) << ini;
    EXPECT_NE(testsupport::Slurp(machine_ + "/drive_c/_vdlx/Tolvar.ini").find("[P]"), std::string::npos);

    CliRun r = Vdlx("printer event P initialize");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("printer event initialize on P: TRUE"), std::string::npos) << r.out;
    EXPECT_EQ(testsupport::Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini"), ini);
}

// A printer the tool added knows its own name ("VDLXPrinterName"), so the
// calls that follow never take it for a renamed printer: the repair they
// would run resets the printer's section of the data ini (its chapter
// limits back to 0).
TEST_F(PrinterEventCliTest, AnAddedPrinterIsNotTakenForARenamedOne) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL")).status, 0);
    ASSERT_EQ(Vdlx("chapter limits P 40 4").status, 0);
    for (const char* call : {"api set P Orientation 2", "api status P", "docprops call P", "caps list P DC_PAPERS",
                             "printer properties P", "devmode show P"}) {
        CliRun r = Vdlx(call);
        ASSERT_EQ(r.status, 0) << call << ": " << r.err;
        CliRun list = Vdlx("chapter list P");
        ASSERT_EQ(list.status, 0) << list.err;
        EXPECT_NE(list.out.find("limits       40 chapter points, 4 trays\n"), std::string::npos) << "after " << call << ":\n" << list.out;
    }
}

TEST_F(PrinterEventCliTest, BadInputGetsOneLineErrors) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL")).status, 0);
    struct Case {
        const char* command;
        const char* error;
    } const cases[] = {
        {"printer event P", "usage: vdlx printer event PRINTER KIND"},
        {"printer event P explode", "unknown kind 'explode'"},
        {"printer event Nobody delete", "printer 'Nobody' not found"},
        {"printer event P delete extra", "unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.command);
        EXPECT_NE(r.status, 0) << c.command;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.command << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace

namespace {

class PrinterPropertiesCliTest : public testsupport::CliTest {};

// The device sheet opened and closed without a window: an administrator may
// change the printer, the sheet's title is the printer's name, and the
// printer-level settings follow.
TEST_F(PrinterPropertiesCliTest, ShowsPermissionTitleAndPrinterSettings) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL")).status, 0);
    CliRun r = Vdlx("printer properties P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("title        P\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("permission   may change the printer"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nothing stored"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("rdmPrinterMemory"), std::string::npos) << r.out;
}

TEST_F(PrinterPropertiesCliTest, BadInputGetsOneLineErrors) {
    ASSERT_EQ(Vdlx("printer add P --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL")).status, 0);
    struct Case {
        const char* command;
        const char* error;
    } const cases[] = {
        {"printer properties", "usage: vdlx printer properties PRINTER"},
        {"printer properties Nobody", "printer 'Nobody' not found"},
        {"printer properties P extra", "unexpected argument 'extra'"},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.command);
        EXPECT_NE(r.status, 0) << c.command;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.command << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace

namespace {

// The fuller sample, whose model describes the printer configuration.
class PrinterConfigureCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        const std::string fixtures = testsupport::FixturesDir();
        ASSERT_EQ(Vdlx("printer add P --model " + Quote(fixtures + "/models/VDLXPR1.VDL") + " --package " +
                       Quote(fixtures + "/install/VDLXPR1"))
                      .status,
                  0);
    }
};

// The printer configuration as the printer sheet's OK keeps it: the print
// area, the view the printing preferences open in and the user ID stay with
// the printer (the next command, a new context, shows them), and a value
// given again leaves the others as they were.
TEST_F(PrinterConfigureCliTest, KeepsThePrintAreaViewAndUserId) {
    const std::string defaults = "printer      P\nprint area   standard\nview         tabs\nuser ID      (none)\n";
    CliRun r = Vdlx("printer configure P");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, defaults);
    const std::string kept = "printer      P\nprint area   maximum\nview         presets\nuser ID      alice7\n";
    r = Vdlx("printer configure P --print-area maximum --view presets --user-id alice7");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kept);
    EXPECT_EQ(Vdlx("printer configure P").out, kept);
    r = Vdlx("printer configure P --view tabs");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "printer      P\nprint area   maximum\nview         tabs\nuser ID      alice7\n");
}

TEST_F(PrinterConfigureCliTest, BadInputGetsOneLineErrors) {
    struct Case {
        const char* command;
        const char* error;
        int status = 1;  // 2 for the wrong words
    } const cases[] = {
        {"printer configure", "vdlx: printer configure: usage: vdlx printer configure NAME", 2},
        {"printer configure P extra", "vdlx: printer configure: unexpected argument 'extra'", 2},
        {"printer configure Nobody", "printer 'Nobody' not found"},
        {"printer configure P --print-area huge", "--print-area is standard or maximum, not 'huge'"},
        {"printer configure P --view list", "--view is tabs or presets, not 'list'"},
        {"printer configure P --user-id al-ce", "--user-id is at most 8 letters and digits, not 'al-ce'"},
        {"printer configure P --user-id abcdefghi", "--user-id is at most 8 letters and digits"},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.command);
        EXPECT_EQ(r.status, c.status) << c.command;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.command << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(Vdlx("printer configure P").out.find("maximum"), std::string::npos);
}

}  // namespace

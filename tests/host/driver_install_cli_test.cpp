// vdlx printer add on a driver installed already: a second printer of a
// driver with a package uses the driver as installed; a package never
// replaces the files the add installs itself; an add whose initialisation by
// the driver did not finish is no success and is completed by the next; two
// adds of one driver at once leave one whole package.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;
using testsupport::Slurp;
using testsupport::Spill;

class DriverInstallCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        model_ = testsupport::FixturesDir() + "/models/VDLXPR1.VDL";
        package_ = testsupport::FixturesDir() + "/install/VDLXPR1";
    }

    std::string DriverDir() const { return machine_ + "/drive_c/Windows/System32/spool/drivers/x64/3"; }

    // Every file under the driver directory with its bytes.
    std::map<std::string, std::string> DriverFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(DriverDir()))
            if (e.is_regular_file()) files[e.path().string()] = Slurp(e.path().string());
        return files;
    }

    CliRun Add(const std::string& printer, const std::string& more) const {
        return Vdlx("printer add " + printer + " --model " + Quote(model_) + " --driver 'VDLX PR1' " + more);
    }

    // The machine a Windows 2000 server with the terminal-server suite, the
    // tool run by the user of that name (a profile folder of their own).
    void TerminalServerUser(const std::string& user) const {
        VxMachineSetRoot(machine_.c_str());
        for (const auto& [k, v] : {std::pair<std::string, std::string>{"version.major", "5"}, {"version.minor", "0"},
                                   {"version.producttype", "3"}, {"terminalserver", "1"}, {"user", user},
                                   {"profile", "C:\\Users\\" + user}})
            EXPECT_TRUE(VxConfigSet(k.c_str(), v.c_str())) << k;
        VxMachineSetRoot(nullptr);
        fs::create_directories(machine_ + "/drive_c/Users/" + user);
    }

    std::string model_, package_;
};

// The second printer of a driver installed with its package, added without
// one, is a printer of that driver as installed: its folder, its package,
// its driver ini (an administrator's interface level in it read for both
// printers), its delivered presets; the main driver directory gets no model
// description. The first printer keeps all of it.
TEST_F(DriverInstallCli, TheSecondPrinterOfAPackagedDriverUsesItAsInstalled) {
    ASSERT_EQ(Add("PR1", "--package " + Quote(package_)).status, 0);
    const std::string folder = DriverDir() + "/VDLX PR1";
    const std::string ini = Slurp(folder + "/Drovet.ini");
    Spill(folder + "/Drovet.ini", ini + "\r\n[VDLXAPI]\r\nVDLXAPIVer=12\r\n");
    CliRun r = Add("PR2", "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\n  in the driver's folder C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLX PR1\n"
                           "  keeping the package it was installed with (8 files)\n"
                           "added printer \"PR2\""))
        << r.out;
    EXPECT_FALSE(fs::exists(DriverDir() + "/VDLXPR1.VDL"));
    EXPECT_FALSE(fs::exists(DriverDir() + "/Drovet.ini"));
    EXPECT_TRUE(Has(Slurp(folder + "/Drovet.ini"), "[VDLXAPI]\r\nVDLXAPIVer=12\r\n"));
    const std::string at = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLX PR1\\";
    for (const char* printer : {"PR1", "PR2"}) {
        SCOPED_TRACE(printer);
        r = Vdlx(std::string("printer show ") + printer);
        EXPECT_TRUE(Has(r.out, "data file    " + at + "VDLXPR1.VDL\n")) << r.out;
        EXPECT_TRUE(Has(r.out, "dependent    " + at + "Drovet.ini\n")) << r.out;
        EXPECT_TRUE(Has(r.out, "dependent    " + at + "VDLXPR1.rsb\n")) << r.out;
        r = Vdlx(std::string("preset list ") + printer);
        EXPECT_TRUE(Has(r.out, std::string("presets of ") + printer + ": 4\n")) << r.out;
        EXPECT_TRUE(Has(r.out, "Two-sided and stapled")) << r.out;
        r = Vdlx(std::string("api status ") + printer + " 9");
        ASSERT_EQ(r.status, 0) << r.err;
        r = Vdlx(std::string("api status ") + printer + " 9 --json");
        EXPECT_TRUE(Has(r.out, "\"level\":12,")) << r.out;
        r = Vdlx(std::string("chapter list ") + printer);
        EXPECT_TRUE(Has(r.out, "limits       30 chapter points, 3 trays")) << r.out;
    }
}

// A package given again replaces the driver's package whole, and the add
// says what it replaces: the driver ini the driver and an administrator
// changed, a file the new package no longer holds (removed).
TEST_F(DriverInstallCli, APackageGivenAgainSaysWhatItReplaces) {
    ASSERT_EQ(Add("PR1", "--package " + Quote(package_)).status, 0);
    const std::string newer = File("newer");
    fs::copy(package_, newer);
    fs::remove(newer + "/PRMono.rsd");
    CliRun r = Add("PR2", "--package " + Quote(newer));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\n  replaced in the driver's former package: Drovet.ini\n"
                           "  removed from the driver's former package: PRMono.rsd\n"))
        << r.out;
    EXPECT_FALSE(fs::exists(DriverDir() + "/VDLX PR1/PRMono.rsd"));
    EXPECT_EQ(Slurp(DriverDir() + "/VDLX PR1/PRDraft.rsd"), Slurp(package_ + "/PRDraft.rsd"));
    r = Vdlx("printer show PR1");
    EXPECT_FALSE(Has(r.out, "PRMono.rsd")) << r.out;
    // The same package once more replaces nothing but the driver ini the
    // initialisation marked.
    r = Add("PR3", "--package " + Quote(newer));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\n  replaced in the driver's former package: Drovet.ini\nadded")) << r.out;
    EXPECT_FALSE(Has(r.out, "removed from")) << r.out;
}

// A package holding a file named like one the add installs itself (the
// model description checked, a module, the resource library) with other
// bytes is refused in one line, and nothing of the driver is replaced: its
// printer still prints. The same bytes are taken (left out of the package).
TEST_F(DriverInstallCli, APackageNeverReplacesTheFilesTheAddInstalls) {
    ASSERT_EQ(Add("PR1", "--package " + Quote(package_)).status, 0);
    const std::map<std::string, std::string> before = DriverFiles();
    struct Case {
        const char* file;
        std::string bytes;
        const char* what;
    } const cases[] = {
        {"VDLXPR1.VDL", std::string(20, '\x7f'), "model description --model names"},
        {"vdlxpr1.vdl", Slurp(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"), "model description --model names"},
        {"Ostrel.dll", "not a module", "file of that name the add installs"},
        {"CORVEL.DLL", Slurp(testsupport::BinDir() + "/Vimbar.dll"), "file of that name the add installs"},
        {"Dalvexus.dll", "VDLXRES 1\n", "file of that name the add installs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string crafted = File(std::string("crafted-") + c.file);
        fs::copy(package_, crafted);
        Spill(crafted + "/" + c.file, c.bytes);
        CliRun r = Add("PR2", "--package " + Quote(crafted));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // The package's path is shown shortened where it is long (a test's
        // temporary folder can be), so only its ends are compared.
        const std::string tail = "' holds " + std::string(c.file) + ", other than the " + c.what +
                                 "; it would replace it: nothing was installed\n";
        EXPECT_EQ(r.err.rfind("vdlx: printer add: driver package '", 0), 0u) << r.err;
        EXPECT_TRUE(r.err.size() > tail.size() && r.err.compare(r.err.size() - tail.size(), tail.size(), tail) == 0)
            << r.err;
        EXPECT_TRUE(DriverFiles() == before);
        EXPECT_EQ(Vdlx("printer show PR2").status, 1);
    }
    const std::string job = File("job.vdlx");
    CliRun r = Vdlx("print job PR1 --out " + Quote(job));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_FALSE(Has(r.out, "fault:")) << r.out;
    // The model's own bytes in the package: taken, installed once.
    const std::string same = File("same");
    fs::copy(package_, same);
    fs::copy_file(model_, same + "/VDLXPR1.VDL");
    r = Add("PR2", "--package " + Quote(same));
    ASSERT_EQ(r.status, 0) << r.err;
    r = Vdlx("printer show PR2");
    EXPECT_FALSE(Has(r.out, "dependent    C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLX PR1\\VDLXPR1.VDL"))
        << r.out;
}

// A printer whose initialisation by the driver never finished (an add
// stopped while the driver initialised it: listed, without its done mark)
// is completed by the next add of it: its chapter limits and presets are
// there then. A second add of it is refused as before; one naming another
// driver names the command that completes it.
TEST_F(DriverInstallCli, AnAddMeetingAnUnfinishedPrinterCompletesIt) {
    ASSERT_EQ(Add("PR1", "--package " + Quote(package_)).status, 0);
    VxMachineSetRoot(machine_.c_str());
    VX_PRINTER_SETUP setup{};
    setup.name = TEXT("PR2");
    setup.driverName = TEXT("VDLX PR1");
    const DWORD added = VxSpoolerAddPrinter(&setup);
    VxMachineSetRoot(nullptr);
    ASSERT_EQ(added, DWORD(ERROR_SUCCESS));
    CliRun r = Vdlx("printer add PR2 --model " + Quote(model_) + " --driver Other");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: printer add: printer 'PR2' already exists, and the driver did not finish initialising it; "
                     "'vdlx printer event \"PR2\" initialize' completes it\n");
    r = Add("PR2", "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "printer \"PR2\" exists; its initialisation by the driver had not finished and is complete now\n");
    r = Vdlx("chapter list PR2");
    EXPECT_TRUE(Has(r.out, "limits       30 chapter points, 3 trays")) << r.out;
    r = Vdlx("preset list PR2");
    EXPECT_TRUE(Has(r.out, "presets of PR2: 4\n")) << r.out;
    r = Add("PR2", "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: printer add: printer 'PR2' already exists\n");
}

// An add whose driver could not initialise the printer (its user-interface
// module is not there: a vdlx without the modules beside it) is no success:
// the error names the command that completes it.
TEST_F(DriverInstallCli, AnAddTheDriverDidNotInitialiseFails) {
    const std::string bin = File("bare");
    fs::create_directories(bin);
    fs::copy_file(testsupport::BinDir() + "/vdlx", bin + "/vdlx");
    fs::copy_file(testsupport::BinDir() + "/libplatform.so", bin + "/libplatform.so");
    const std::string models = File("models");
    fs::create_directories(models);
    fs::copy_file(testsupport::FixturesDir() + "/models/VDLXOF1.VDL", models + "/VDLXOF1.VDL");
    fs::copy_file(testsupport::BinDir() + "/VxCoreus.dll", models + "/Dalvexus.dll");
    const std::string command = Quote(bin + "/vdlx") + " --machine " + Quote(machine_) + " printer add Bare --model " +
                                Quote(models + "/VDLXOF1.VDL") + " >" + Quote(File("out")) + " 2>" + Quote(File("err"));
    const int status = std::system(command.c_str());
    CliRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(File("out"));
    r.err = Slurp(File("err"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vdlx: printer add: printer 'Bare' was added, but the driver did not finish initialising it; "
                     "'vdlx printer event \"Bare\" initialize' completes it\n");
    EXPECT_FALSE(Has(r.out, "added printer")) << r.out;
}

// Two versions of one package added at once under one driver name: the
// adds follow each other, so the driver's folder holds one version whole
// (its files, none of the other's), and the driver names that version's files.
TEST_F(DriverInstallCli, TwoVersionsAddedAtOnceLeaveOneWholeVersion) {
    const std::string office = testsupport::FixturesDir() + "/models/VDLXOF1.VDL";
    const std::map<std::string, std::vector<std::string>> versions = {{"v1", {"A.rsd", "B.rsd", "C.rsd"}},
                                                                      {"v2", {"B.rsd", "C.rsd", "D.rsd"}}};
    for (const auto& [version, files] : versions) {
        fs::create_directories(File(version));
        Spill(File(version) + "/Drovet.ini", "[us]\r\n; " + version + "\r\n");
        for (const std::string& f : files) Spill(File(version) + "/" + f, "[us]\r\nsetname=" + version + "\r\n");
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string driver = "Both" + std::to_string(round);
        const std::vector<CliRun> runs =
            VdlxAtOnce({"printer add P1-" + driver + " --model " + Quote(office) + " --driver " + driver + " --package " +
                            Quote(File("v1")),
                        "printer add P2-" + driver + " --model " + Quote(office) + " --driver " + driver + " --package " +
                            Quote(File("v2"))});
        for (const CliRun& r : runs) ASSERT_EQ(r.status, 0) << r.err;
        const std::string folder = DriverDir() + "/" + driver;
        const std::string winner = Has(Slurp(folder + "/B.rsd"), "v1") ? "v1" : "v2";
        std::vector<std::string> held;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".rsd") held.push_back(e.path().filename().string());
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, versions.at(winner));
        for (const std::string& f : held) EXPECT_EQ(Slurp(folder + "/" + f), "[us]\r\nsetname=" + winner + "\r\n") << f;
        EXPECT_TRUE(Has(Slurp(folder + "/Drovet.ini"), "; " + winner + "\r\n"));
    }
}

// The delivered presets installed again leave the list as it is: each
// preset listed once, none added twice.
TEST_F(DriverInstallCli, PresetInstallGivenAgainLeavesTheListAsItIs) {
    ASSERT_EQ(Add("PR1", "--package " + Quote(package_)).status, 0);
    const std::string listed = Vdlx("preset list PR1").out;
    ASSERT_TRUE(Has(listed, "presets of PR1: 4\n")) << listed;
    for (int round = 0; round < 2; ++round) {
        CliRun r = Vdlx("preset install PR1");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.out, "installed    4 -> 4 presets from")) << r.out;
        EXPECT_EQ(Vdlx("preset list PR1").out, listed);
    }
    // The case beside: a preset deleted from the list comes back, once.
    ASSERT_EQ(Vdlx("preset delete PR1 'Two-sided and stapled'").status, 0);
    CliRun r = Vdlx("preset install PR1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "installed    3 -> 4 presets from")) << r.out;
    r = Vdlx("preset list PR1");
    const std::string name = "Two-sided and stapled";
    size_t count = 0;
    for (size_t at = r.out.find(name); at != std::string::npos; at = r.out.find(name, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << r.out;
}

// Two drivers whose packages name a preset file and a quality file alike
// with other content (and, as files unpacked from one archive, the same
// times): each driver's copies and companions lie in its own folder of the
// data directory, each printer's preset applies its own driver's settings and
// each quality set holds its own, and the first printer keeps its own after
// the second is added and after its delivered presets are installed again.
TEST_F(DriverInstallCli, TwoPackagesNamingAFileAlikeKeepTheirOwnCopies) {
    const std::string other = File("other");
    fs::copy(package_, other);
    std::string duplex = Slurp(other + "/PRDuplex.rsd");
    std::string fine = Slurp(other + "/PRFine.rsq");
    const auto swap = [](std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    swap(duplex, "rdmFuncSelectStaple=1", "rdmFuncSelectStaple=0");
    swap(fine, "qualityname=Fine photographs", "qualityname=Fine mono");
    swap(fine, "rdmDitherType=259", "rdmColorMode=1");
    Spill(other + "/PRDuplex.rsd", duplex);
    Spill(other + "/PRFine.rsq", fine);
    for (const char* f : {"PRDuplex.rsd", "PRFine.rsq"})
        fs::last_write_time(other + "/" + f, fs::last_write_time(package_ + "/" + f));

    const auto add = [&](const std::string& printer, const std::string& driver, const std::string& package) {
        CliRun r = Vdlx("printer add " + printer + " --model " + Quote(model_) + " --driver '" + driver +
                        "' --package " + Quote(package));
        ASSERT_EQ(r.status, 0) << r.err;
    };
    const std::string data = machine_ + "/drive_c/_vdlx";
    // The preset's settings as it applies them, and the quality set's own
    // section (what loading it restores) and its name.
    const auto expectOwn = [&](const std::string& printer, const std::string& folder, bool stapled,
                               const std::string& quality, const std::string& qualityName) {
        SCOPED_TRACE(printer);
        CliRun r = Vdlx("preset apply " + printer + " 'Two-sided and stapled'");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.out, "from C:\\_vdlx\\" + folder + "\\PRDuplex.rsr\n")) << r.out;
        EXPECT_EQ(Has(r.out, "rdmFuncSelectStaple          0 -> 1\n"), stapled) << r.out;
        EXPECT_TRUE(Has(r.out, "rdmFuncSelectDuplex          0 -> 1\n")) << r.out;
        const std::string ini = Slurp(data + "/Marlit.ini");
        const std::string section = "[" + printer + "]";
        const std::string own = ini.substr(ini.find(section));
        EXPECT_TRUE(Has(own, "QualityList0=C:\\_vdlx\\" + folder + "\\PRFine.rsr\r\n")) << own;
        EXPECT_TRUE(Has(own, "QualityList0Name=" + qualityName + "\r\n")) << own;
        const std::string set = Slurp(data + "/" + folder + "/PRFine.rsr");
        const size_t at = set.find(section + "\r\n");
        ASSERT_NE(at, std::string::npos) << set;
        EXPECT_TRUE(Has(set.substr(at), quality)) << set;
        // The companion the quality mode and colour matching read.
        EXPECT_TRUE(Has(Slurp(data + "/" + folder + "/PRFine.rsq"), "qualityname=" + qualityName));
    };

    add("PA", "VDLX A", package_);
    expectOwn("PA", "VDLX A", true, "rdmColorMode=0\r\n", "Fine photographs");
    add("PB", "VDLX B", other);
    expectOwn("PB", "VDLX B", false, "rdmColorMode=1\r\n", "Fine mono");
    expectOwn("PA", "VDLX A", true, "rdmDitherType=259\r\n", "Fine photographs");
    ASSERT_EQ(Vdlx("preset install PA").status, 0);
    ASSERT_EQ(Vdlx("preset install PB").status, 0);
    expectOwn("PA", "VDLX A", true, "rdmColorMode=0\r\n", "Fine photographs");
    expectOwn("PB", "VDLX B", false, "rdmColorMode=1\r\n", "Fine mono");
    // Nothing of either package lies in the data directory itself.
    for (const char* f : {"PRDuplex.rsd", "PRDuplex.rsr", "PRFine.rsq", "PRFine.rsr"})
        EXPECT_FALSE(fs::exists(data + "/" + f)) << f;
}

// A driver has one model for all its printers: a model description of the
// driver's model's name with other content (the office sample's text) is
// refused as another model is, before any file is replaced, and the first
// printer's jobs stay as they were. The same name with the same content (a
// copy in another folder) is the driver's own model and is taken.
TEST_F(DriverInstallCli, AModelOfTheDriversModelsNameIsTakenOnlyWithItsContent) {
    ASSERT_EQ(Add("PR1", "--package " + Quote(package_)).status, 0);
    const std::string job = File("before.vdlx");
    ASSERT_EQ(Vdlx("print job PR1 --set dmPaperSize=8 --out " + Quote(job)).status, 0);
    const std::map<std::string, std::string> before = DriverFiles();
    fs::create_directories(File("other"));
    fs::copy_file(testsupport::FixturesDir() + "/models/VDLXOF1.VDL", File("other/VDLXPR1.VDL"));
    CliRun r = Vdlx("printer add PR2 --model " + Quote(File("other/VDLXPR1.VDL")) + " --driver 'VDLX PR1'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vdlx: printer add: driver \"VDLX PR1\" carries another model description named VDLXPR1.VDL "
                     "for printer 'PR1'; adding the one given would change it: give this printer a driver of its "
                     "own with --driver NAME\n");
    EXPECT_TRUE(DriverFiles() == before);
    EXPECT_EQ(Vdlx("printer show PR2").status, 1);
    const std::string after = File("after.vdlx");
    ASSERT_EQ(Vdlx("print job PR1 --set dmPaperSize=8 --out " + Quote(after)).status, 0);
    EXPECT_EQ(Slurp(after), Slurp(job));

    fs::create_directories(File("same"));
    fs::copy_file(model_, File("same/VDLXPR1.VDL"));
    r = Vdlx("printer add PR2 --model " + Quote(File("same/VDLXPR1.VDL")) + " --driver 'VDLX PR1'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "keeping the package it was installed with (8 files)\n")) << r.out;
    ASSERT_EQ(Vdlx("print job PR2 --set dmPaperSize=8 --out " + Quote(after)).status, 0);
    EXPECT_EQ(Slurp(after), Slurp(job));
}

// The model's cache file (the compiled model the driver takes whenever it is
// not older than the model) in a package is taken only as the compile of the
// model --model names: one compiled from the office sample is refused and
// nothing is installed; the model's own compile is installed with the
// package, and its printer prints.
TEST_F(DriverInstallCli, APackageCacheIsTakenOnlyAsTheCompileOfTheModel) {
    struct Case {
        const char* from;
        bool taken;
    } const cases[] = {{"VDLXOF1.VDL", false}, {"VDLXPR1.VDL", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const std::string crafted = File(std::string("cached-") + c.from);
        fs::copy(package_, crafted);
        ASSERT_EQ(Vdlx("model compile " + Quote(testsupport::FixturesDir() + "/models/" + c.from) + " --out " +
                       Quote(crafted + "/VDLXPR1.BCS"))
                      .status,
                  0);
        CliRun r = Add(std::string("P-") + c.from, "--package " + Quote(crafted));
        const std::string folder = DriverDir() + "/VDLX PR1";
        if (!c.taken) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            const std::string tail = "' holds VDLXPR1.BCS, which is not the compile of the model description --model "
                                     "names; the driver would run another model: nothing was installed\n";
            EXPECT_EQ(r.err.rfind("vdlx: printer add: driver package '", 0), 0u) << r.err;
            EXPECT_TRUE(r.err.size() > tail.size() && r.err.compare(r.err.size() - tail.size(), tail.size(), tail) == 0)
                << r.err;
            EXPECT_FALSE(fs::exists(folder));
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Slurp(folder + "/VDLXPR1.BCS"), Slurp(crafted + "/VDLXPR1.BCS"));
        r = Vdlx(std::string("print job P-") + c.from + " --out " + Quote(File("job.vdlx")));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(Has(r.out, "fault:")) << r.out;
    }
}

// A package given again whose preset file changed reaches the printers the
// driver has: the add names them, and their preset applies the new file, as
// the new printer's does; installing the delivered presets again keeps the
// list (4 stay 4) and the new settings; a printer added after it without a
// package applies them too.
TEST_F(DriverInstallCli, APackageGivenAgainReachesTheDriversPrinters) {
    ASSERT_EQ(Add("PR1", "--package " + Quote(package_)).status, 0);
    const auto stapled = [&](const std::string& printer) {
        CliRun r = Vdlx("preset apply " + printer + " 'Two-sided and stapled'");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.out, "rdmFuncSelectDuplex          0 -> 1\n")) << r.out;
        return Has(r.out, "rdmFuncSelectStaple          0 -> 1\n");
    };
    EXPECT_TRUE(stapled("PR1"));
    const std::string newer = File("newer");
    fs::copy(package_, newer);
    std::string duplex = Slurp(newer + "/PRDuplex.rsd");
    const size_t at = duplex.find("rdmFuncSelectStaple=1");
    ASSERT_NE(at, std::string::npos);
    duplex.replace(at, 21, "rdmFuncSelectStaple=0");
    Spill(newer + "/PRDuplex.rsd", duplex);

    CliRun r = Add("PR2", "--package " + Quote(newer));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\n  replaced in the driver's former package: Drovet.ini, PRDuplex.rsd\nadded printer \"PR2\""))
        << r.out;
    EXPECT_TRUE(Has(r.out, "printer data values)\ndelivered presets rebuilt from the package for: PR1\n")) << r.out;
    EXPECT_FALSE(stapled("PR1"));
    EXPECT_FALSE(stapled("PR2"));
    const std::string listed = Vdlx("preset list PR1").out;
    r = Vdlx("preset install PR1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "installed    4 -> 4 presets from")) << r.out;
    EXPECT_EQ(Vdlx("preset list PR1").out, listed);
    EXPECT_FALSE(stapled("PR1"));
    r = Add("PR3", "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(Has(r.out, "rebuilt")) << r.out;
    EXPECT_FALSE(stapled("PR3"));
}

// A preset applied lists what a job carries: "Black and white" changes the
// colour alone (not the work setting the rules keep beside it), and a
// 2-in-1 preset lists its N-up settings, not a work copy of the kind.
TEST_F(DriverInstallCli, APresetAppliedListsTheSettingsAJobCarries) {
    ASSERT_EQ(Add("PR1", "--package " + Quote(package_)).status, 0);
    CliRun r = Vdlx("preset apply PR1 'Black and white'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "\nchanged settings: 1\n  dmColor                      2 -> 1\n")) << r.out;
    r = Vdlx("preset apply PR1 'Draft, 2 in 1'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  rdmFuncSelectNup             0 -> 1\n")) << r.out;
    EXPECT_FALSE(Has(r.out, "  wdm")) << r.out;
}

// A refresh of the preset list rebuilds the companions of the delivered
// presets listed already from the delivered files, as the add and the
// install do: after the driver's data folder received a changed preset file
// (a package given again, its printer's companion not yet rebuilt), the
// printer applies the new settings. A package as it was leaves the list as it
// is (4 stay 4) and every file of the data directory byte for byte.
TEST_F(DriverInstallCli, APresetRefreshRebuildsTheListedCompanions) {
    ASSERT_EQ(Add("PR1", "--package " + Quote(package_)).status, 0);
    const std::string data = machine_ + "/drive_c/_vdlx";
    const auto files = [&] {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(data))
            if (e.is_regular_file()) all[e.path().string()] = Slurp(e.path().string());
        return all;
    };
    const auto stapled = [&] {
        CliRun r = Vdlx("preset apply PR1 'Two-sided and stapled'");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Has(r.out, "rdmFuncSelectDuplex          0 -> 1\n")) << r.out;
        return Has(r.out, "rdmFuncSelectStaple          0 -> 1\n");
    };
    const std::string listed = Vdlx("preset list PR1").out;
    ASSERT_TRUE(Has(listed, "presets of PR1: 4\n")) << listed;
    const std::map<std::string, std::string> before = files();
    CliRun r = Vdlx("preset refresh PR1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "refreshed    4 -> 4 presets from")) << r.out;
    EXPECT_TRUE(files() == before);
    EXPECT_TRUE(stapled());

    const std::string delivered = data + "/VDLX PR1/PRDuplex.rsd";
    std::string duplex = Slurp(delivered);
    const size_t at = duplex.find("rdmFuncSelectStaple=1");
    ASSERT_NE(at, std::string::npos);
    duplex.replace(at, 21, "rdmFuncSelectStaple=0");
    Spill(delivered, duplex);
    EXPECT_TRUE(stapled());  // the companion still holds the old settings
    r = Vdlx("preset refresh PR1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "refreshed    4 -> 4 presets from")) << r.out;
    EXPECT_EQ(Vdlx("preset list PR1").out, listed);
    EXPECT_FALSE(stapled());
}

// On a terminal server a user's copies of a packaged driver's list files lie
// in the driver's folder of the user's data directory, as the machine's lie in
// the driver's folder of the data directory; a driver in the shared
// printer-driver directory keeps them in the user's data directory itself. A
// user's first use of the printer (an application asking DocumentPropertiesW)
// copies them there, the user's data ini lists them and names the default
// settings file, and the user's preset applies the user's copy. A second user
// gets copies of their own and leaves the first user's as they are.
TEST_F(DriverInstallCli, ATerminalServerUsersCopiesLieInTheDriversFolderOfTheUsersData) {
    struct Case {
        const char* driver;
        bool packaged;
        const char* folder;  // the driver's folder in a data directory, "" for none
    } const cases[] = {{"VDLX A", true, "VDLX A"}, {"VDLX S", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        machine_ = File(std::string("machine-") + c.driver);
        TerminalServerUser("alice");
        std::string add = "printer add P --model " + Quote(model_) + " --driver '" + c.driver + "'";
        if (c.packaged) {
            add += " --package " + Quote(package_);
        } else {
            // The driver's files in the shared printer-driver directory.
            fs::create_directories(DriverDir());
            for (const auto& e : fs::directory_iterator(package_)) fs::copy(e.path(), DriverDir());
        }
        ASSERT_EQ(Vdlx(add).status, 0);
        const std::string in = c.folder[0] ? std::string(c.folder) + "\\" : std::string();
        const std::string inHost = c.folder[0] ? std::string(c.folder) + "/" : std::string();
        EXPECT_TRUE(fs::exists(machine_ + "/drive_c/_vdlx/" + inHost + "PRFine.rsq"));

        // What a user's first use leaves in the user's data directory.
        const auto firstUse = [&](const std::string& user) {
            SCOPED_TRACE(user);
            TerminalServerUser(user);
            CliRun r = Vdlx("docprops call P --mode copy --out " + Quote(File("dm.bin")));
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string host = machine_ + "/drive_c/Users/" + user + "/_vdlx/";
            const std::string at = "C:\\Users\\" + user + "\\_vdlx\\" + in;
            for (const char* f : {"PRDuplex.rsd", "PRDuplex.rsr", "PRFine.rsq", "PRFine.rsr"}) {
                EXPECT_TRUE(fs::exists(host + inHost + f)) << f;
                if (c.folder[0]) {
                    EXPECT_FALSE(fs::exists(host + f)) << f;
                }
            }
            // Without a package no folder is made in the user's data.
            if (!c.folder[0]) {
                for (const auto& e : fs::directory_iterator(host)) EXPECT_FALSE(e.is_directory()) << e.path();
            }
            const std::string ini = Slurp(host + "Marlit.ini");
            for (const std::string& entry :
                 {"PresetList1=" + at + "PRDuplex.rsr\r\nPresetList1Name=Two-sided and stapled\r\n",
                  std::string("Count=4\r\n"), "QualityList0=" + at + "PRFine.rsr\r\nQualityList0Name=Fine photographs\r\n",
                  std::string("QualityCount=2\r\n"),
                  "DefaultRst=C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + in + "VDLXPR1.rsb\r\n"})
                EXPECT_TRUE(Has(ini, entry)) << entry << ini;
            r = Vdlx("preset apply P 'Two-sided and stapled'");
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(Has(r.out, "from " + at + "PRDuplex.rsr\n")) << r.out;
            EXPECT_TRUE(Has(r.out, "rdmFuncSelectStaple          0 -> 1\n")) << r.out;
        };
        firstUse("alice");
        const auto filesOf = [&](const std::string& folder) {
            std::map<std::string, std::string> all;
            for (const auto& e : fs::recursive_directory_iterator(folder))
                if (e.is_regular_file()) all[e.path().string()] = Slurp(e.path().string());
            return all;
        };
        const std::map<std::string, std::string> alice = filesOf(machine_ + "/drive_c/Users/alice");
        firstUse("bob");
        EXPECT_TRUE(filesOf(machine_ + "/drive_c/Users/alice") == alice);
        // The machine's lists still name the machine's copies.
        const std::string ini = Slurp(machine_ + "/drive_c/_vdlx/Marlit.ini");
        EXPECT_TRUE(Has(ini, "PresetList1=C:\\_vdlx\\" + in + "PRDuplex.rsr\r\n")) << ini;
        EXPECT_FALSE(Has(ini, "C:\\Users\\")) << ini;
    }
}

// A terminal-server user's copy rebuilt after an administrator installed the
// printer again keeps the user's preset list, the preset the user saved among
// it, and the user's copies in the driver's folder of the user's data.
TEST_F(DriverInstallCli, ATerminalServerUsersRebuiltCopyKeepsTheUsersPresets) {
    TerminalServerUser("alice");
    ASSERT_EQ(Vdlx("printer add PA --model " + Quote(model_) + " --driver 'VDLX A' --package " + Quote(package_)).status,
              0);
    const std::string userIni = machine_ + "/drive_c/Users/alice/_vdlx/Marlit.ini";
    const std::string machineIni = machine_ + "/drive_c/_vdlx/Marlit.ini";
    ASSERT_EQ(Vdlx("docprops call PA --mode copy --out " + Quote(File("dm.bin"))).status, 0);
    CliRun r = Vdlx("preset save PA Mine --set dmColor=1");
    ASSERT_EQ(r.status, 0) << r.err;
    // The user's stamp older than the machine's last installation, by an
    // administrator's change.
    const auto restamp = [](const std::string& path, const std::string& stamp) {
        std::string text = Slurp(path);
        const size_t at = text.find("\r\nDrvInstTime=");
        ASSERT_NE(at, std::string::npos) << path;
        text.replace(at + 14, 14, stamp);
        Spill(path, text);
    };
    restamp(userIni, "20200101000000");
    restamp(machineIni, "20300101000000");
    VxMachineSetRoot(machine_.c_str());
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"PA"), &h, &def));
    DWORD change = 1;
    EXPECT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"AdminChange"), REG_DWORD, reinterpret_cast<BYTE*>(&change), 4),
              0u);
    ClosePrinter(h);
    VxMachineSetRoot(nullptr);

    ASSERT_EQ(Vdlx("docprops call PA --mode copy --out " + Quote(File("dm.bin"))).status, 0);
    const std::string ini = Slurp(userIni);
    EXPECT_FALSE(Has(ini, "DrvInstTime=20200101000000")) << ini;  // rebuilt and stamped again
    EXPECT_TRUE(Has(ini, "PresetList1=C:\\Users\\alice\\_vdlx\\VDLX A\\PRDuplex.rsr\r\n")) << ini;
    EXPECT_TRUE(Has(ini, "QualityList0=C:\\Users\\alice\\_vdlx\\VDLX A\\PRFine.rsr\r\n")) << ini;
    r = Vdlx("preset list PA");
    EXPECT_TRUE(Has(r.out, "presets of PA: 5\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "Mine")) << r.out;
    r = Vdlx("preset apply PA Mine");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "  dmColor                      2 -> 1\n")) << r.out;
    r = Vdlx("preset apply PA 'Two-sided and stapled'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "from C:\\Users\\alice\\_vdlx\\VDLX A\\PRDuplex.rsr\n")) << r.out;
}
}  // namespace

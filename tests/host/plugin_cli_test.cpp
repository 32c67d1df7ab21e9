// vdlx plugin list: the plug-ins of a printer as the host tool shows them, on
// a machine whose registry, list file and plug-in libraries the test sets up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;
using testsupport::Spill;

// The driver directory as the tool prints it; the expected listings use it verbatim, and paths
// from the list file are shown appended to it.
constexpr const char* kDriverDir = "C:\\Windows\\System32\\spool\\drivers\\x64\\3";

// Every test starts with the printer "Office" added; the helpers then lay out the machine's
// registry, plug-in libraries and VDLXPLUG.ini before the tool is run.
class PluginCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The printer's model comes from the VDLXOF1.VDL fixture; if adding it fails, the
        // assertion stops the test and shows the tool's stderr.
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
    // Writes a REG_SZ value NAME under HKEY_LOCAL_MACHINE\KEY, creating the key if needed; the
    // registry calls run between VxMachineSetRoot(machine_) and VxMachineSetRoot(nullptr).
    void RegText(const std::string& key, const char* name, const std::string& value) {
        VxMachineSetRoot(machine_.c_str());
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        // The data length counts the terminating NUL: "Copy guard" is 10 characters, so 11 bytes
        // are written.
        ASSERT_EQ(RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 DWORD(value.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(k);
        VxMachineSetRoot(nullptr);
    }
    // Copies a built library from BinDir into the machine's drive_c/Plugins, the folder that
    // registry paths such as C:\Plugins\VxUiCopyGuard.dll name; an existing copy is replaced.
    void InstallPlugin(const std::string& file) {
        fs::create_directories(machine_ + "/drive_c/Plugins");
        fs::copy_file(testsupport::BinDir() + "/" + file, machine_ + "/drive_c/Plugins/" + file,
                      fs::copy_options::overwrite_existing);
    }
    // The file lands under drive_c at the same place kDriverDir names.
    void ListFile(const std::string& text) {
        Spill(machine_ + "/drive_c/Windows/System32/spool/drivers/x64/3/VDLXPLUG.ini", text);
    }
};

// With no registry keys and no list file, each category reads (none), the Orvane plug-in is
// unassigned and both UIControl flags are 0.
TEST_F(PluginCliTest, NoPlugins) {
    CliRun r = Vdlx("plugin list Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("printer            Office\n"
                                 "driver directory   ") +
                         kDriverDir +
                         "\n"
                         "UIControl          (none)\n"
                         "OrvaneUI           (none)\n"
                         "iVDLXFilter        (none)\n"
                         "Orvane plug-in     not assigned, path (none)\n"
                         "UIControl flags    copy guard 0, watermark 0\n");
    EXPECT_EQ(r.err, "");
}

// The registry supplies A.copyguard with a Name and B.refuses without one; the list file names
// a.COPYGUARD, C.watermark and a filter F.
TEST_F(PluginCliTest, RegistryAndListFilePlugins) {
    InstallPlugin("VxUiCopyGuard.dll");
    InstallPlugin("VxUiWatermark.dll");
    InstallPlugin("VxUiRefuses.dll");
    RegText("Software\\KAVRO\\VdlxPlugins\\UIControl\\A.copyguard", "InstallPath", "C:\\Plugins\\VxUiCopyGuard.dll");
    RegText("Software\\KAVRO\\VdlxPlugins\\UIControl\\A.copyguard", "Name", "Copy guard");
    RegText("Software\\KAVRO\\VdlxPlugins\\UIControl\\B.refuses", "InstallPath", "C:\\Plugins\\VxUiRefuses.dll");
    // a.COPYGUARD differs from the registry's A.copyguard only in case, and the expected listing
    // shows that plug-in once, from the registry. F has no section of its own, so its path is the
    // directory plus a backslash and its name is empty.
    ListFile("[UIControl]\r\nCount=2\r\nPluginID0=a.COPYGUARD\r\nPluginID1=C.watermark\r\n"
             "[C.watermark]\r\nName=Watermark\r\nInstallPath=..\\..\\..\\..\\..\\..\\Plugins\\VxUiWatermark.dll\r\n"
             "ForceRAW=1\r\n"
             "[iVDLXFilter]\r\nCount=1\r\nPluginID0=F\r\n");
    CliRun r = Vdlx("plugin list Office");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string dir = kDriverDir;
    // No ForceRAW or PerPrinter values are written for registry plug-ins, and they are shown as 0.
    const std::string copyGuard = "  A.copyguard (registry)\n"
                                  "    path        C:\\Plugins\\VxUiCopyGuard.dll\n"
                                  "    name        Copy guard\n"
                                  "    ForceRAW    0\n"
                                  "    PerPrinter  0\n";
    // A registry plug-in without a Name value is shown as (none), whereas F from the list file
    // shows an empty name.
    const std::string refuses = "  B.refuses (registry)\n"
                                "    path        C:\\Plugins\\VxUiRefuses.dll\n"
                                "    name        (none)\n"
                                "    ForceRAW    0\n"
                                "    PerPrinter  0\n";
    // The registry's plug-ins come first, in the order of the registry's
    // subkeys, which Windows does not promise.
    auto listing = [&](const std::string& first, const std::string& second) {
        return "printer            Office\n"
               "driver directory   " + dir + "\n"
               "UIControl\n" + first + second +
               "  C.watermark (VDLXPLUG.ini)\n"
               "    path        " + dir + "\\..\\..\\..\\..\\..\\..\\Plugins\\VxUiWatermark.dll\n"
               "    name        Watermark\n"
               "    ForceRAW    1\n"
               "    PerPrinter  0\n"
               "OrvaneUI           (none)\n"
               "iVDLXFilter\n"
               "  F (VDLXPLUG.ini)\n"
               "    path        " + dir + "\\\n"
               "    name        \n"
               "    ForceRAW    0\n"
               "    PerPrinter  0\n"
               "Orvane plug-in     not assigned, path (none)\n"
               "UIControl flags    copy guard 1, watermark 1\n";
    };
    // Either registry order is accepted; on failure the actual output is printed.
    EXPECT_TRUE(r.out == listing(copyGuard, refuses) || r.out == listing(refuses, copyGuard)) << r.out;
}

// The missing printer is checked with ExpectErrors' default status, and the usage faults with
// status 2.
TEST_F(PluginCliTest, BadInputGivesOneLineErrors) {
    ExpectErrors({
        {"plugin list Nobody", "vdlx: plugin list: printer 'Nobody' not found\n"},
    });
    ExpectErrors({{"plugin show Office", "vdlx: plugin: unknown subcommand 'show'\n"}, {"plugin list", "vdlx: plugin list: missing printer name\n"}, {"plugin list Office extra", "vdlx: plugin list: unexpected argument 'extra'\n"}}, 2);
    ExpectErrors(
        {
            {"plugin", "vdlx: plugin: usage: vdlx plugin list PRINTER [--json]\n"},
            {"plugin list Office --all", "vdlx: plugin list: unknown option '--all'\n"},
        },
        2);
}

}  // namespace

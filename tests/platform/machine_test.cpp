// The machine directory, Windows-path mapping, configuration and test clock.
#include <filesystem>

#include "tests/support/machine_fixture.h"

using testsupport::MachineTest;
namespace fs = std::filesystem;

TEST_F(MachineTest, InitCreatesTheSystemTree) {
    EXPECT_TRUE(fs::is_directory(Root() + "/drive_c/Windows/System32/spool/drivers/x64/3"));
    EXPECT_TRUE(fs::is_directory(Root() + "/registry"));
    EXPECT_TRUE(fs::is_directory(Root() + "/spooler"));
    EXPECT_TRUE(fs::is_directory(Root() + "/locks"));
    EXPECT_TRUE(fs::is_directory(Root() + "/drive_c/Users/user"));
}

TEST_F(MachineTest, PathsMapCaseInsensitivelyAndStayOnTheDrive) {
    struct Case {
        std::u16string win;
        std::string host;  // relative to the root
    } cases[] = {
        {u"C:\\Windows\\System32", "/drive_c/Windows/System32"},
        {u"c:\\WINDOWS\\system32\\SPOOL", "/drive_c/Windows/System32/spool"},
        {u"C:/Windows/./System32/../System32", "/drive_c/Windows/System32"},
        {u"C:\\..\\..\\Windows", "/drive_c/Windows"},
        {u"\\Windows\\Temp", "/drive_c/Windows/Temp"},
        {u"C:\\Windows\\NewDir\\File.INI", "/drive_c/Windows/NewDir/File.INI"},
        {u"D:\\x", "/drive_d/x"},
        {u"C:\\Windows\\name. ", "/drive_c/Windows/name"},
    };
    for (const auto& c : cases) EXPECT_EQ(Host(c.win), Root() + c.host);
}

TEST_F(MachineTest, PathsWithForbiddenCharactersOrUncDoNotMap) {
    char buf[512];
    EXPECT_EQ(VxMapPath(u"C:\\a*b", buf, sizeof buf), 0u);
    EXPECT_EQ(VxMapPath(u"C:\\a|b", buf, sizeof buf), 0u);
    EXPECT_EQ(VxMapPath(u"\\\\server\\share\\x", buf, sizeof buf), 0u);
    EXPECT_EQ(VxMapPath(u"", buf, sizeof buf), 0u);
    // Size probe: the needed size including the terminator.
    DWORD need = VxMapPath(u"C:\\Windows", nullptr, 0);
    EXPECT_EQ(need, (Root() + "/drive_c/Windows").size() + 1);
}

TEST_F(MachineTest, ConfigurationDefaultsAndOverrides) {
    char buf[64];
    EXPECT_EQ(VxConfigGet("acp", buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "1252");
    EXPECT_TRUE(VxConfigSet("acp", "932"));
    VxConfigGet("acp", buf, sizeof buf);
    EXPECT_STREQ(buf, "932");
    EXPECT_FALSE(VxConfigSet("no.such.key", "1"));
    EXPECT_FALSE(VxConfigSet("user", "a\nb"));
    EXPECT_EQ(VxConfigGet("no.such.key", buf, sizeof buf), -1);
}

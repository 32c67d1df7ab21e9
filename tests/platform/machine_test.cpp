// The machine directory, Windows-path mapping, configuration and test clock.
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>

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

// A process reads config.ini once: a value another process writes there
// later (the file replaced by hand here) changes none of this process's
// answers, the ANSI code page above all, until VxConfigReload; a value set
// through VxConfigSet applies at once; a new machine directory is read afresh.
TEST_F(MachineTest, ConfigurationIsReadOncePerProcess) {
    char buf[64];
    ASSERT_EQ(GetACP(), 1252u);
    ASSERT_TRUE(VxConfigSet("computer", "FIRST"));
    std::string text = ReadHostFile(Root() + "/config.ini");
    for (auto [from, to] : {std::pair<std::string, std::string>{"acp=1252", "acp=932"}, {"computer=FIRST", "computer=OTHER"}}) {
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, from.size(), to);
    }
    const std::string other = Root() + "/config.other";
    WriteHostFile(other, text);
    ASSERT_EQ(std::rename(other.c_str(), (Root() + "/config.ini").c_str()), 0);
    EXPECT_EQ(GetACP(), 1252u);
    VxConfigGet("computer", buf, sizeof buf);
    EXPECT_STREQ(buf, "FIRST");
    WCHAR wide[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x82\xA0", 2, wide, 8), 2);  // two characters of 1252, not one of 932

    VxConfigReload();
    EXPECT_EQ(GetACP(), 932u);
    VxConfigGet("computer", buf, sizeof buf);
    EXPECT_STREQ(buf, "OTHER");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x82\xA0", 2, wide, 8), 1);
    EXPECT_EQ(wide[0], 0x3042);  // HIRAGANA LETTER A

    ASSERT_TRUE(VxConfigSet("acp", "1252"));
    EXPECT_EQ(GetACP(), 1252u);
    VxConfigGet("computer", buf, sizeof buf);
    EXPECT_STREQ(buf, "OTHER");  // kept: the set rewrote the file as it found it

    WriteHostFile(other, "acp=932\r\n");
    ASSERT_EQ(std::rename(other.c_str(), (Root() + "/config.ini").c_str()), 0);
    EXPECT_EQ(GetACP(), 1252u);
    VxMachineSetRoot(Root().c_str());
    EXPECT_EQ(GetACP(), 932u);
}

// The configured numbers (the locale above all, asked on every resource
// look-up) are kept per thread between questions: a set on any thread, a
// reload after the file changed by hand, and a new machine directory each
// reach every thread's next answer.
TEST_F(MachineTest, KeptConfiguredNumbersFollowEveryChange) {
    std::promise<void> asked, changed;
    std::promise<LANGID> first, second;
    std::thread other([&] {
        first.set_value(GetUserDefaultUILanguage());
        asked.set_value();
        changed.get_future().wait();
        second.set_value(GetUserDefaultUILanguage());
    });
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
    asked.get_future().wait();
    ASSERT_TRUE(VxConfigSet("lcid", "1041"));
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0411);
    changed.set_value();
    other.join();
    EXPECT_EQ(first.get_future().get(), 0x0409);
    EXPECT_EQ(second.get_future().get(), 0x0411);

    std::string text = ReadHostFile(Root() + "/config.ini");
    const size_t at = text.find("lcid=1041");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 9, "lcid=1031");
    const std::string other2 = Root() + "/config.other";
    WriteHostFile(other2, text);
    ASSERT_EQ(std::rename(other2.c_str(), (Root() + "/config.ini").c_str()), 0);
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0411);  // read once per process
    VxConfigReload();
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0407);
    EXPECT_EQ(GetThreadLocale(), 1031u);

    const std::string fresh = Root() + "/fresh";
    ASSERT_TRUE(fs::create_directories(fresh));
    VxMachineSetRoot(fresh.c_str());
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0409);
    VxMachineSetRoot(Root().c_str());
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0407);
}

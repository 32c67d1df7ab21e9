// A settings save killed at any moment, of the whole file or of one named
// section: the section holds the old text or the whole new one, the
// printer's chapter list among it, never a section cut off before its last
// chapter keys that a load would still report as loaded.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <set>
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

class SettingsSaveKillCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
        ASSERT_EQ(Vdlx("chapter limits Office 40 4").status, 0);
        std::string pages = "1";
        for (int page = 2; page <= 40; ++page) pages += "," + std::to_string(page);
        CliRun points = Vdlx("chapter add Office " + pages + " --tray 2");
        ASSERT_EQ(points.status, 0) << points.err;
    }

    // The keys of a section as the file holds them.
    std::set<std::u16string> SectionKeys(const std::u16string& section) {
        VxMachineSetRoot(machine_.c_str());
        std::vector<WCHAR> buffer(1 << 17);
        const DWORD n = GetPrivateProfileSectionW(section.c_str(), buffer.data(), DWORD(buffer.size()), kFile);
        VxMachineSetRoot(nullptr);
        std::set<std::u16string> keys;
        for (DWORD at = 0; at < n && buffer[at];) {
            const std::u16string line(buffer.data() + at);
            keys.insert(line.substr(0, line.find(u'=')));
            at += DWORD(line.size()) + 1;
        }
        return keys;
    }

    // vdlx saving the file (with more words: the named section), started as
    // a process of its own.
    pid_t StartSave(const std::vector<std::string>& more) {
        const std::string vdlx = testsupport::BinDir() + "/vdlx";
        const std::string out = dir_ + "/kill.out";
        std::vector<std::string> words = {vdlx, "--machine", machine_, "settings", "save", "Office",
                                          "C:\\Users\\user\\kill.rst"};
        words.insert(words.end(), more.begin(), more.end());
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            FILE* sink = std::freopen(out.c_str(), "w", stdout);
            (void)sink;
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(vdlx.c_str(), argv.data());
            ::_exit(127);
        }
        return child;
    }

    static constexpr const char16_t* kFile = u"C:\\Users\\user\\kill.rst";
};

TEST_F(SettingsSaveKillCli, ASaveKilledAnywhereLeavesTheWholeSectionWithItsChapterKeys) {
    ::mkdir((machine_ + "/drive_c/Users/user").c_str(), 0755);
    struct Kind {
        std::vector<std::string> more;
        std::u16string section;
    } const kinds[] = {
        {{}, u"VDLX Office Printer"},  // the whole file: the driver-name section
        {{"--section", "Mine"}, u"Mine"},
    };
    unsigned seed = 4711;
    for (const Kind& kind : kinds) {
        const std::string more = kind.more.empty() ? "" : " " + kind.more[0] + " " + kind.more[1];
        SCOPED_TRACE("settings save" + more);
        // One complete save: its keys, the chapter keys of all 40 points
        // among them, and how long it takes.
        const auto start = std::chrono::steady_clock::now();
        CliRun save = Vdlx("setting save Office 'C:\\Users\\user\\kill.rst'" + more);
        const int64_t took =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(save.status, 0) << save.err;
        const std::set<std::u16string> whole = SectionKeys(kind.section);
        for (int page = 1; page <= 40; ++page) {
            const std::string key = "wdmChapterPageRange" + std::to_string(page);
            ASSERT_TRUE(whole.count(std::u16string(key.begin(), key.end()))) << key;
        }
        for (int run = 0; run < 12; ++run) {
            const pid_t child = StartSave(kind.more);
            ASSERT_GT(child, 0);
            // The kill lands anywhere in the save, mostly in its later part.
            seed = seed * 1103515245u + 12345u;
            const int64_t delay = took / 4 + int64_t((seed >> 8) % 1000) * took / 1000;
            struct timespec pause{time_t(delay / 1000000000), long(delay % 1000000000)};
            ::nanosleep(&pause, nullptr);
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_EQ(SectionKeys(kind.section), whole) << "run " << run;
            // What the file holds loads whole.
            CliRun load = Vdlx("setting load Office 'C:\\Users\\user\\kill.rst'" + more);
            EXPECT_EQ(load.status, 0) << load.err;
            EXPECT_TRUE(Has(load.out, "load status  loaded\n")) << load.out;
            if (HasFailure()) return;
        }
    }
}

}  // namespace

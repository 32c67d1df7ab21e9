// vdlx print: a job of empty pages through the printer's rendering module
// into a job-stream file, read back with vdlx stream dump.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::Has;
using testsupport::Quote;

class PrintCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        testsupport::CliRun add = Vdlx("printer add " + Quote("VDLX Office") + " --model " + Quote(testsupport::SampleModel()));
        ASSERT_EQ(add.status, 0) << add.out << add.err;
    }
    static size_t Occurrences(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // Starts a long print into JOB and waits until it has begun its outputs
    // (its capture folder is the COUNT-th in TMP); the print's process id, or
    // -1 when it ended first.
    pid_t StartLongPrint(const std::string& job, const std::string& tmp, size_t count) const;
};

TEST_F(PrintCli, ATwoPageJobReadsBackPageByPage) {
    const std::string job = File("two.vdlx");
    testsupport::CliRun r = Vdlx("print job " + Quote("VDLX Office") + " --pages 2 --doc Memo --out " + Quote(job));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "spool library      installed")) << r.out;
    EXPECT_TRUE(Has(r.out, "job: 2 pages, completed, 0 driver faults\n")) << r.out;
    EXPECT_EQ(r.err, "");

    testsupport::CliRun dump = testsupport::RunVdlx("stream dump " + Quote(job) + " --check --records");
    ASSERT_EQ(dump.status, 0) << dump.out << dump.err;
    EXPECT_TRUE(Has(dump.out, "JOBNAME = Memo")) << dump.out;
    EXPECT_EQ(Occurrences(dump.out, "0xF4 page-start text"), 2u) << dump.out;
    EXPECT_EQ(Occurrences(dump.out, "0xF0 empty marker"), 2u) << dump.out;
    EXPECT_EQ(Occurrences(dump.out, "0xF1 page-end text"), 2u) << dump.out;
    EXPECT_EQ(Occurrences(dump.out, "PageBegin"), 2u) << dump.out;
    EXPECT_EQ(Occurrences(dump.out, "PageEnd"), 2u) << dump.out;

    // The spool library stays installed: a second job needs no installation.
    testsupport::CliRun again = Vdlx("print job " + Quote("VDLX Office") + " --out " + Quote(File("one.vdlx")));
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_FALSE(Has(again.out, "spool library")) << again.out;
    EXPECT_TRUE(Has(again.out, "job: 1 page, completed, 0 driver faults\n")) << again.out;
}

// A job of no pages is the wrong words: refused before anything is printed
// or written, never an empty stream reported as completed.
TEST_F(PrintCli, AJobOfNoPagesIsAUsageFault) {
    for (const std::string& more : {std::string(), std::string(" --test-page"), std::string(" --page-escape 42")}) {
        testsupport::CliRun r =
            Vdlx("print job " + Quote("VDLX Office") + " --pages 0 --out " + Quote(File("none.vdlx")) + more);
        EXPECT_EQ(r.status, 2) << more;
        EXPECT_EQ(r.out, "") << more;
        EXPECT_EQ(r.err, "vdlx: print job: --pages 0 asks for a job of no pages (a job has 1 to 1000)\n") << more;
        EXPECT_FALSE(std::filesystem::exists(File("none.vdlx"))) << more;
    }
}

// A job whose output cannot be written fails before the spool library is
// put in place: the next job installs it.
TEST_F(PrintCli, AFailedJobLeavesNoSpoolLibrary) {
    std::filesystem::create_directories(File("folder"));
    testsupport::CliRun r = Vdlx("print job " + Quote("VDLX Office") + " --out " + Quote(File("folder")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vdlx: print job: cannot write '" + host::ShownPath(File("folder")) + "'\n");
    testsupport::CliRun next = Vdlx("print job " + Quote("VDLX Office") + " --out " + Quote(File("j.vdlx")));
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(Has(next.out, "spool library      installed")) << next.out;
}

TEST_F(PrintCli, TheJobTakesADeviceModeFileAndCopies) {
    const std::string dm = File("dm.bin");
    testsupport::CliRun show = Vdlx("devmode show " + Quote("VDLX Office") + " --out " + Quote(dm));
    ASSERT_EQ(show.status, 0) << show.out << show.err;
    testsupport::CliRun r =
        Vdlx("print job " + Quote("VDLX Office") + " --devmode " + Quote(dm) + " --copies 3 --out " + Quote(File("j.vdlx")));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "copies             3\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "job: 1 page, completed")) << r.out;
    testsupport::CliRun dump = testsupport::RunVdlx("stream dump " + Quote(File("j.vdlx")) + " --check");
    EXPECT_EQ(dump.status, 0) << dump.out << dump.err;
}

// A device mode of an older public size (156 bytes, as applications built for
// older systems send it) is handed to the driver, which takes it.
TEST_F(PrintCli, AnOlderDeviceModeSizeIsPrinted) {
    std::string dm(156, '\0');
    dm[64] = 0x00;  // dmSpecVersion 0x400
    dm[65] = 0x04;
    dm[68] = char(156);
    dm[72] = 0x01;  // DM_ORIENTATION
    dm[76] = 2;     // landscape
    testsupport::Spill(File("old.bin"), dm);
    testsupport::CliRun r = Vdlx("print job " + Quote("VDLX Office") + " --devmode " + Quote(File("old.bin")) +
                                 " --copies 4 --out " + Quote(File("old.vdlx")));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "copies             4\n")) << r.out;
    testsupport::CliRun dump = testsupport::RunVdlx("stream dump " + Quote(File("old.vdlx")));
    ASSERT_EQ(dump.status, 0) << dump.out << dump.err;
    EXPECT_TRUE(Has(dump.out, "@PJL SET COPIES = 4 ")) << dump.out;
    EXPECT_TRUE(Has(dump.out, "ORIENTATION=LANDSCAPE")) << dump.out;
}

// The job stream is put in place whole: over an older file (keeping that
// file's access), through a link to the file it names, and into a device as
// it is (/dev/null stays the device it is).
TEST_F(PrintCli, TheJobStreamReplacesAFileWholeAndWritesADeviceAsItIs) {
    const std::string target = File("target.vdlx"), link = File("link.vdlx");
    testsupport::Spill(target, "an older job");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    testsupport::CliRun r = Vdlx("print job " + Quote("VDLX Office") + " --out " + Quote(link));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string job = testsupport::Slurp(target);
    EXPECT_EQ(job.substr(0, 1), "\xF3");
    EXPECT_TRUE(Has(r.out, "job stream         " + link + " (" + std::to_string(job.size()) + " bytes)\n")) << r.out;

    r = Vdlx("print job " + Quote("VDLX Office") + " --out /dev/null");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".vdlx-"), std::string::npos) << e.path();
}

// The temporary files beside a path (PATH.vdlx-...), by name.
std::vector<std::string> TemporariesOf(const std::string& dir, const std::string& fileName) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(fileName + ".vdlx-", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The capture folders of prints (vdlx-print-...) in the temporary folder TMP, by name.
std::vector<std::string> CaptureFoldersIn(const std::string& tmp) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("vdlx-print-", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// True when process PID's record of what it made (in TMP's record folder)
// lists a capture folder.
bool RecordsCaptureFolder(const std::string& tmp, pid_t pid) {
    const std::string folder = tmp + "/vdlx-leftovers-" + std::to_string(::getuid());
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().filename().string().rfind(std::to_string(pid) + "-", 0) != 0) continue;
        if (testsupport::Slurp(e.path().string()).find("/vdlx-print-") != std::string::npos) return true;
    }
    return false;
}

// TMPDIR pointed at a folder of the test for the commands it runs, and put
// back at its end.
class CommandsTempFolder {
public:
    explicit CommandsTempFolder(const std::string& folder) {
        if (const char* was = std::getenv("TMPDIR")) was_ = was, had_ = true;
        std::filesystem::create_directories(folder);
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~CommandsTempFolder() {
        if (had_) ::setenv("TMPDIR", was_.c_str(), 1);
        else ::unsetenv("TMPDIR");
    }

private:
    std::string was_;
    bool had_ = false;
};

pid_t PrintCli::StartLongPrint(const std::string& job, const std::string& tmp, size_t count) const {
    const pid_t child = StartVdlx({"print", "job", "VDLX Office", "--test-page", "--pages", "1000", "--out", job});
    if (child <= 0) return -1;
    int status = 0;
    // The folder is made first and recorded just after: the print is killed
    // only once its own record lists it.
    while (CaptureFoldersIn(tmp).size() < count || !RecordsCaptureFolder(tmp, child)) {
        if (::waitpid(child, &status, WNOHANG) == child) return -1;
        const timespec pause{0, 2000000};
        ::nanosleep(&pause, nullptr);
    }
    return child;
}

// What a killed print left (its temporary file and its capture folder) is
// removed by the next print; what a print still running beside it holds
// stays, and so does every file merely named like a temporary file, also of
// a process that no longer runs.
TEST_F(PrintCli, TheNextPrintRemovesWhatAKilledOneLeft) {
    const std::string tmp = File("tmp");
    CommandsTempFolder tmpdir(tmp);
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone), alive = std::to_string(::getpid());
    const std::vector<std::string> named = {"job.vdlx.vdlx-" + dead + "-Ab12Cd", "job.vdlx.vdlx-" + alive + "-Ef34Gh",
                                            "job.vdlx.vdlx-4000000-backup", "job.vdlx.vdlx-Mn78Op"};
    for (const std::string& name : named) testsupport::Spill(File(name), "");
    testsupport::Spill(File("other.vdlx.vdlx-" + dead + "-Ij56Kl"), "");
    std::filesystem::create_directories(tmp + "/vdlx-print-Qr90St");

    const std::string job = File("job.vdlx");
    const pid_t running = StartLongPrint(job, tmp, 2);
    ASSERT_GT(running, 0) << "the print ended before the test could see it";
    const std::vector<std::string> runningFolders = CaptureFoldersIn(tmp);
    const pid_t killed = StartLongPrint(job, tmp, 3);
    ASSERT_GT(killed, 0) << "the print ended before the test could kill it";
    ::kill(killed, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string runningPrefix = "job.vdlx.vdlx-" + std::to_string(running) + "-";
    const std::string killedPrefix = "job.vdlx.vdlx-" + std::to_string(killed) + "-";
    auto count = [&](const std::string& prefix) {
        const std::vector<std::string> all = TemporariesOf(dir_, "job.vdlx");
        return std::count_if(all.begin(), all.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
    };
    ASSERT_EQ(count(killedPrefix), 1);
    ASSERT_EQ(CaptureFoldersIn(tmp).size(), 3u);

    testsupport::CliRun r = Vdlx("print job " + Quote("VDLX Office") + " --out " + Quote(job));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count(killedPrefix), 0);
    EXPECT_EQ(count(runningPrefix), 1);
    for (const std::string& name : named) EXPECT_TRUE(std::filesystem::exists(File(name))) << name;
    EXPECT_EQ(TemporariesOf(dir_, "other.vdlx"), std::vector<std::string>{"other.vdlx.vdlx-" + dead + "-Ij56Kl"});
    // The running print's capture folder and the folder merely named like one stay.
    EXPECT_EQ(CaptureFoldersIn(tmp), runningFolders);

    ::kill(running, SIGKILL);
    ASSERT_EQ(::waitpid(running, &status, 0), running);
}

// A print killed while it writes leaves its temporary file; the next print of
// the same file removes it and puts the whole job in place.
TEST_F(PrintCli, AKilledPrintLeavesNothingAfterTheNext) {
    const std::string tmp = File("tmp");
    CommandsTempFolder tmpdir(tmp);
    const std::string job = File("job.vdlx");
    // Killed once it has begun its outputs (its temporary file, then its capture folder).
    const pid_t child = StartLongPrint(job, tmp, 1);
    ASSERT_GT(child, 0) << "the print ended before it was killed";
    ASSERT_EQ(TemporariesOf(dir_, "job.vdlx").size(), 1u);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(TemporariesOf(dir_, "job.vdlx").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(job));

    testsupport::CliRun r = Vdlx("print job " + Quote("VDLX Office") + " --out " + Quote(job));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(TemporariesOf(dir_, "job.vdlx").empty());
    EXPECT_EQ(testsupport::Slurp(job).substr(0, 1), "\xF3");
    EXPECT_TRUE(CaptureFoldersIn(tmp).empty());
}

TEST_F(PrintCli, BadInputGetsAOneLineError) {
    testsupport::Spill(File("short.bin"), std::string(60, 'x'));
    std::string tiny(100, '\0');
    tiny[68] = 60;  // a public part without the fields up to dmFields
    testsupport::Spill(File("tiny.bin"), tiny);
    std::string noCopies(100, '\0');
    noCopies[68] = 80;  // dmFields fits, dmCopies does not
    testsupport::Spill(File("nocopies.bin"), noCopies);
    std::string big(1236, '\0');
    big[68] = char(220 & 0xFF);
    big[70] = char(0xFF);
    big[71] = char(0x7F);  // a private part far longer than the file
    testsupport::Spill(File("sizes.bin"), big);
    ExpectErrors({
        {"print", "vdlx: print: usage: vdlx print job PRINTER [--image FILE.png [--fit] | --test-page | --text FILE [--font NAME] "
                  "[--size PT]] [--reference FILE.png] [--pages N] [--copies N] [--devmode FILE] [--doc NAME] [--out FILE] "
                  "[--escape N[:INPUT] ...] [--page-escape N[:INPUT] ...] [--escape-out BYTES] "
                  "[--banded] [--set NAME=VALUE]... [--reset-at PAGE --devmode2 FILE] [--abort-at PAGE]\n"},
    },
                 2);
    ExpectErrors({{"print job", "vdlx: print job: usage: vdlx print job PRINTER [--image FILE.png [--fit] | --test-page | "
                                "--text FILE [--font NAME] [--size PT]] [--reference FILE.png] [--pages N] [--copies N] "
                                "[--devmode FILE] [--doc NAME] [--out FILE] [--escape N[:INPUT] ...] "
                                "[--page-escape N[:INPUT] ...] [--escape-out BYTES] [--banded] [--set NAME=VALUE]... "
                                "[--reset-at PAGE --devmode2 FILE] [--abort-at PAGE]\n"}},
                 2);
    ExpectErrors({
        {"print job Nope", "vdlx: print job: printer 'Nope' not found\n"},
        {"print job " + Quote("VDLX Office") + " --pages 1001", "vdlx: print job: --pages takes a count from 1 to 1000\n"},
        {"print job " + Quote("VDLX Office") + " --copies 0", "vdlx: print job: --copies takes a count from 1 to 32767\n"},
        {"print job " + Quote("VDLX Office") + " --copies 32768", "vdlx: print job: --copies takes a count from 1 to 32767\n"},
        // The sample model makes at most 999 copies: more is refused, never printed as another count.
        {"print job " + Quote("VDLX Office") + " --copies 1000",
         "vdlx: print job: --copies takes a count from 1 to 999 on printer 'VDLX Office'\n"},
        {"print job " + Quote("VDLX Office") + " --copies 9999",
         "vdlx: print job: --copies takes a count from 1 to 999 on printer 'VDLX Office'\n"},
        {"print job " + Quote("VDLX Office") + " --devmode " + Quote(File("short.bin")),
         "vdlx: print job: '" + host::ShownPath(File("short.bin")) + "' is not a device mode (60 bytes)\n"},
        {"print job " + Quote("VDLX Office") + " --devmode " + Quote(File("tiny.bin")),
         "vdlx: print job: '" + host::ShownPath(File("tiny.bin")) + "' is not a device mode (its dmSize 60 is smaller than the fields up to dmFields)\n"},
        {"print job " + Quote("VDLX Office") + " --devmode " + Quote(File("nocopies.bin")) + " --copies 2",
         "vdlx: print job: '" + host::ShownPath(File("nocopies.bin")) + "' has no dmCopies field for --copies (dmSize 80)\n"},
        {"print job " + Quote("VDLX Office") + " --devmode " + Quote(File("sizes.bin")),
         "vdlx: print job: '" + host::ShownPath(File("sizes.bin")) + "' is not a device mode (its sizes 220 + 32767 do not fit its 1236 bytes)\n"},
        {"print job " + Quote("VDLX Office") + " --devmode " + Quote(File("missing.bin")),
         "vdlx: print job: cannot read '" + host::ShownPath(File("missing.bin")) + "': No such file or directory\n"},
        {"print job " + Quote("VDLX Office") + " --out " + Quote(File("no/such/dir/x.vdlx")),
         "vdlx: print job: cannot write '" + host::ShownPath(File("no/such/dir/x.vdlx")) + "'\n"},
    });
    ExpectErrors({{"print " + Quote("VDLX Office") + " --pages 1", "vdlx: print: unknown subcommand 'VDLX Office'\n"}}, 2);
}

}  // namespace

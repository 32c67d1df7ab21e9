// vdlx under hostile or clumsy use: installs that are killed or run while a
// driver reads the model, names the spooler would refuse, symlinks planted in
// the driver directory, and a model named like its own cache file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::CliRun;
using testsupport::Quote;
using testsupport::Slurp;
using testsupport::Spill;

class RobustnessCliTest : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        model_ = testsupport::SampleModel();
    }
    std::string DriverDir() const { return machine_ + "/drive_c/Windows/System32/spool/drivers/x64/3"; }

    // Starts vdlx --machine <machine> ARGS... as a child process (no shell).
    pid_t Start(std::vector<std::string> args) const {
        pid_t pid = ::fork();
        if (pid == 0) {
            std::string bin = testsupport::BinDir() + "/vdlx";
            args.insert(args.begin(), {bin, "--machine", machine_});
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::execv(bin.c_str(), argv.data());
            ::_exit(127);
        }
        return pid;
    }

    // The sample model with a long comment block, in its own folder under the
    // same file name.
    std::string LargeModel(size_t megabytes) const {
        fs::create_directories(File("large"));
        std::string path = File("large/VDLXOF1.VDL");
        std::string text = Slurp(model_);
        const std::string line = "*% " + std::string(76, 'x') + "\n";
        const size_t size = text.size() + megabytes * 1024 * 1024;
        text.reserve(size + line.size());
        while (text.size() < size) text += line;
        Spill(path, text);
        return path;
    }

    std::string model_;
};

// Names the spooler refuses, and model file names that would leave the
// driver directory, are refused before anything is installed; the message
// quotes at most a short prefix of what was given.
TEST_F(RobustnessCliTest, AddRefusesBadNamesWithAShortMessage) {
    ASSERT_EQ(Vdlx("printer add Existing --model " + Quote(model_)).status, 0);
    fs::create_directories(File("odd"));
    struct Case {
        const char* what;
        std::string printer;
        std::string modelName;  // file name of the model given, "" for the sample
        const char* says;
    } const cases[] = {
        {"empty printer name", "", "", "printer name is empty"},
        {"over-long printer name", std::string(100000, 'x'), "", "longer than 220 characters"},
        {"printer name not UTF-8", "bad\xff\xfename", "", "not valid UTF-8"},
        {"printer name with a comma", "a,b", "", "not a valid printer name"},
        {"printer name with a newline", "Two\nLines", "", "'Two\\x0ALines' is not a valid printer name"},
        {"printer name with 0x01", "A\x01" "B", "", "'A\\x01B' is not a valid printer name"},
        {"printer name with a backslash", "A\\B", "", "not a valid printer name"},
        {"model name climbing out", "P", "..\\..\\..\\evil.VDL", "not a plain Windows file name"},
        {"model name with a drive", "P", "C:evil.VDL", "not a plain Windows file name"},
        {"model name with a folder", "P", "sub\\evil.VDL", "not a plain Windows file name"},
        {"model name not UTF-8", "P", "evil\xff.VDL", "not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string model = model_;
        if (!c.modelName.empty()) {
            model = File("odd/" + c.modelName);
            Spill(model, Slurp(model_));
        }
        CliRun r = Vdlx("printer add " + Quote(c.printer) + " --model " + Quote(model));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 200u);
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(r.err.find("already exists"), std::string::npos) << r.err;
        // Nothing was installed anywhere in the machine but the first printer's files.
        for (const auto& e : fs::recursive_directory_iterator(machine_ + "/drive_c")) {
            std::string name = e.path().filename().string();
            EXPECT_EQ(name.find("evil"), std::string::npos) << e.path();
        }
        CliRun list = Vdlx("printer list");
        EXPECT_EQ(list.out.find("\nP "), std::string::npos) << list.out;
    }
}

// A name with control characters (an escape sequence) is never echoed raw:
// every message writes them as \xNN, and the one message for a printer
// that is not there is the same in every group.
TEST_F(RobustnessCliTest, MessagesEscapeControlCharactersOfNames) {
    const std::string name = "Red\x1b[31mPrinter\x07";
    const std::string shown = "Red\\x1B[31mPrinter\\x07";
    const std::string q = Quote(name);
    ExpectErrors({
        {"printer show " + q, "vdlx: printer show: printer '" + shown + "' not found\n"},
        {"printer delete " + q, "vdlx: printer delete: printer '" + shown + "' not found\n"},
        {"printer data " + q, "vdlx: printer data: printer '" + shown + "' not found\n"},
        {"caps list " + q, "vdlx: caps list: printer '" + shown + "' not found\n"},
        {"caps list " + q + " --spooler", "vdlx: caps list: printer '" + shown + "' not found\n"},
        {"print job " + q, "vdlx: print job: printer '" + shown + "' not found\n"},
        {"docprops call " + q, "vdlx: docprops call: printer '" + shown + "' not found\n"},
        {"devmode show " + q, "vdlx: devmode show: printer '" + shown + "' not found\n"},
        {"chapter list " + q, "vdlx: chapter list: printer '" + shown + "' not found\n"},
        {"lock show " + q, "vdlx: lock show: printer '" + shown + "' not found\n"},
        {"stamp list " + q, "vdlx: stamp list: printer '" + shown + "' not found\n"},
        {"device query " + q, "vdlx: device query: printer '" + shown + "' not found\n"},
        {"symbol show " + q, "vdlx: symbol show: unknown symbol '" + shown + "'\n"},
    });
    ExpectErrors({{"model check " + Quote(File(name)), "vdlx: model check: cannot read " + host::ShownPath(File(name)) + ": No such file or directory\n"}},
                 2);
    // A long name is cut to its first 60 characters where a message shows it.
    const std::string longName(300, 'n');
    CliRun r = Vdlx("printer show " + longName);
    EXPECT_EQ(r.err, "vdlx: printer show: printer '" + std::string(60, 'n') + "...' not found\n");
    // The option parser escapes what it refuses as well.
    r = Vdlx("stamp list P " + Quote("--x\x1b]0;title\x07"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vdlx: stamp list: unknown option '--x\\x1B]0;title\\x07'\n");
}

// A symlink planted in the driver directory, pointing outside the machine,
// is replaced by the install, never written through.
TEST_F(RobustnessCliTest, AddDoesNotWriteThroughASymlinkInTheDriverDirectory) {
    ASSERT_EQ(Vdlx("printer add First --model " + Quote(model_)).status, 0);
    const std::string victim = File("victim.txt");
    Spill(victim, "outside the machine");
    const std::string installed = DriverDir() + "/VDLXOF1.VDL";
    fs::remove(installed);
    fs::create_symlink(victim, installed);
    CliRun r = Vdlx("printer add Second --model " + Quote(model_));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(victim), "outside the machine");
    EXPECT_FALSE(fs::is_symlink(installed));
    EXPECT_EQ(Slurp(installed), Slurp(model_));
}

// A model description named like its own cache file is never overwritten by
// the compile: it gets no cache file, and the command says so.
TEST_F(RobustnessCliTest, BcsNamedModelSurvivesACompile) {
    for (const char* name : {"M.BCS", "m.bcs"}) {
        SCOPED_TRACE(name);
        const std::string file = File(name);
        Spill(file, Slurp(model_));
        CliRun r = testsupport::RunVdlx("model compile " + Quote(file));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("named like its cache file"), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(file), Slurp(model_));
    }
    // An ordinary name still gets its cache file, written whole.
    const std::string file = File("M.VDL");
    Spill(file, Slurp(model_));
    CliRun r = testsupport::RunVdlx("model compile " + Quote(file));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(File("M.BCS")));
    EXPECT_EQ(Slurp(file), Slurp(model_));
}

// A printer add killed at any moment leaves the files other printers use
// whole: the model description is the old one or the new one, never a part.
TEST_F(RobustnessCliTest, KilledAddLeavesOtherPrintersFilesWhole) {
    ASSERT_EQ(Vdlx("printer add First --model " + Quote(model_)).status, 0);
    const std::string large = LargeModel(16);
    const std::string oldText = Slurp(model_), newText = Slurp(large);
    const std::string installed = DriverDir() + "/VDLXOF1.VDL";
    std::vector<std::string> modules;
    for (const char* m : {"Ostrel.dll", "Corvel.dll", "Vimbar.dll"})
        if (fs::exists(DriverDir() + "/" + m)) modules.push_back(m);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        pid_t pid = Start({"printer", "add", "Killed" + std::to_string(i), "--model", large});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 9 * i));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string now = Slurp(installed);
        EXPECT_TRUE(now == oldText || now == newText) << "model of " << now.size() << " bytes";
        for (const auto& m : modules)
            EXPECT_EQ(Slurp(DriverDir() + "/" + m), Slurp(testsupport::BinDir() + "/" + m)) << m;
    }
    // The next complete add clears what the killed ones left behind.
    ASSERT_EQ(Vdlx("printer add Last --model " + Quote(model_)).status, 0);
    for (const auto& e : fs::directory_iterator(DriverDir()))
        EXPECT_EQ(e.path().filename().string().find(".vxtmp-"), std::string::npos) << e.path();
}

// A driver process reading the model through a mapping while the model is
// reinstalled again and again never faults: the old file stays whole under
// its mapping, and each new open sees a whole file.
TEST_F(RobustnessCliTest, ReaderOfAModelBeingReinstalledNeverCrashes) {
    ASSERT_EQ(Vdlx("printer add First --model " + Quote(model_)).status, 0);
    const std::string large = LargeModel(8);
    pid_t reader = ::fork();
    if (reader == 0) {
        VxMachineSetRoot(machine_.c_str());
        const char16_t* path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VDLXOF1.VDL";
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
        unsigned sum = 0;
        while (std::chrono::steady_clock::now() < until) {
            HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            if (f == INVALID_HANDLE_VALUE) continue;
            DWORD size = GetFileSize(f, nullptr);
            HANDLE m = size ? CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
            if (m) {
                const auto* p = static_cast<const volatile unsigned char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
                // Several passes over one mapping while the installs go on.
                for (int pass = 0; p && pass < 4; ++pass)
                    for (DWORD i = 0; i < size; i += 512) sum += p[i];
                if (p) UnmapViewOfFile(const_cast<const unsigned char*>(p));
                CloseHandle(m);
            }
            CloseHandle(f);
        }
        ::_exit(sum == 0xFFFFFFFFu ? 1 : 0);
    }
    ASSERT_GT(reader, 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
        std::string from = i % 2 ? model_ : large;
        pid_t pid = Start({"printer", "add", "Again" + std::to_string(i), "--model", from});
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "reader ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

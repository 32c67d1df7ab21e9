/*
 * Runs the built vdlx binary as a child process and records what it did. Each run sends standard
 * output and standard error into files of a temporary folder, reads them back with Slurp and keeps
 * the exit status. RunVdlx makes and removes its own folder on every call. CliTest makes one
 * folder in SetUp, which Vdlx, VdlxAfter, VdlxAtOnce and StartVdlx share along with the machine
 * directory inside it, and removes it in TearDown.
 */
#include "tests/host/cli_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace testsupport {

std::string Slurp(const std::string& path) {
    // Binary mode returns the bytes unchanged; when the file cannot be opened nothing is
    // extracted, so the result is empty.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void Spill(const std::string& path, const std::string& bytes) {
    // Truncation leaves exactly these bytes, and the explicit size lets embedded NUL bytes
    // through; a failed open writes nothing and reports nothing.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

// Inside single quotes the shell takes every byte literally, so each embedded quote closes the
// quoting, adds an escaped quote and reopens: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string SampleModel() { return FixturesDir() + "/models/VDLXOF1.VDL"; }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

namespace {

std::string MakeTempDir(const char* prefix) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp rewrites the six X characters in place, so tmpl must be a writable buffer; failure
    // gives the empty string that SetUp asserts against.
    return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

CliRun RunIn(const std::string& dir, const std::string& args, const std::string& prefix = "") {
    // The prefix stays unquoted so it can hold shell words of its own, and /dev/null on standard
    // input keeps the tool from waiting on a terminal.
    std::string cmd = prefix + Quote(BinDir() + "/vdlx") + " " + args + " >" + Quote(dir + "/out") + " 2>" +
                      Quote(dir + "/err") + " </dev/null";
    CliRun r;
    int st = std::system(cmd.c_str());
    // std::system goes through the shell, so a run that does not end in a normal exit is recorded
    // as -1.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = Slurp(dir + "/out");
    r.err = Slurp(dir + "/err");
    return r;
}

}  // namespace

CliRun RunVdlx(const std::string& args) {
    std::string dir = MakeTempDir("vdlx-run");
    CliRun r = RunIn(dir, args);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

SeenRun RunVdlxSeen(const std::string& args) {
    CliRun r = RunVdlx(args);
    return SeenRun{r.status, r.out + r.err};
}

void CliTest::SetUp() {
    dir_ = MakeTempDir("vdlx-cli");
    ASSERT_FALSE(dir_.empty());
    machine_ = dir_ + "/machine";
}

void CliTest::TearDown() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

CliRun CliTest::Vdlx(const std::string& args) const { return RunIn(dir_, "--machine " + Quote(machine_) + " " + args); }

CliRun CliTest::VdlxAfter(const std::string& prefix, const std::string& args) const {
    return RunIn(dir_, "--machine " + Quote(machine_) + " " + args, prefix + " ");
}

std::vector<CliRun> CliTest::VdlxAtOnce(const std::vector<std::string>& argsList) const {
    // Every child is spawned before any is waited for, so the runs overlap; run i writes out<i>
    // and err<i>, and a failed spawn keeps pid -1 and status -1.
    std::vector<pid_t> pids;
    for (size_t i = 0; i < argsList.size(); ++i) {
        const std::string out = dir_ + "/out" + std::to_string(i), err = dir_ + "/err" + std::to_string(i);
        const std::string cmd = Quote(BinDir() + "/vdlx") + " --machine " + Quote(machine_) + " " + argsList[i] + " >" +
                                Quote(out) + " 2>" + Quote(err) + " </dev/null";
        char sh[] = "/bin/sh", dashC[] = "-c";
        std::string text = cmd;
        char* argv[] = {sh, dashC, text.data(), nullptr};
        pid_t pid = -1;
        if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0) pid = -1;
        pids.push_back(pid);
    }
    std::vector<CliRun> runs(argsList.size());
    for (size_t i = 0; i < pids.size(); ++i) {
        int st = 0;
        if (pids[i] > 0 && ::waitpid(pids[i], &st, 0) == pids[i]) runs[i].status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        runs[i].out = Slurp(dir_ + "/out" + std::to_string(i));
        runs[i].err = Slurp(dir_ + "/err" + std::to_string(i));
    }
    return runs;
}

pid_t CliTest::StartVdlx(const std::vector<std::string>& words) const {
    // The tool is executed without a shell, so each word is one argument needing no quoting;
    // descriptors 0 to 2 are reopened on /dev/null in the child.
    std::vector<std::string> all = {BinDir() + "/vdlx", "--machine", machine_};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& w : all) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void CliTest::ExpectErrors(const std::vector<std::pair<std::string, std::string>>& argsAndErrors, int status) const {
    for (const auto& [args, error] : argsAndErrors) {
        SCOPED_TRACE(args);
        CliRun r = Vdlx(args);
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.err, error);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace testsupport

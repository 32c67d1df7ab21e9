#include "tests/host/cli_fixture.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace testsupport {

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void Spill(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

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
    return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

CliRun RunIn(const std::string& dir, const std::string& args) {
    std::string cmd = Quote(BinDir() + "/vdlx") + " " + args + " >" + Quote(dir + "/out") + " 2>" +
                      Quote(dir + "/err") + " </dev/null";
    CliRun r;
    int st = std::system(cmd.c_str());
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

void CliTest::ExpectErrors(const std::vector<std::pair<std::string, std::string>>& argsAndErrors) const {
    for (const auto& [args, error] : argsAndErrors) {
        SCOPED_TRACE(args);
        CliRun r = Vdlx(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, error);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace testsupport

// Test support for the host tool: runs the built vdlx as a person would, on a
// machine directory inside a fresh temporary folder, and captures its exit
// status, standard output and standard error.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct CliRun {
    int status = -1;  // exit status; -1 when the tool did not exit normally
    std::string out, err;
};

// The whole contents of a host file ("" when it cannot be read).
std::string Slurp(const std::string& path);
// A host file written with exactly these bytes.
void Spill(const std::string& path, const std::string& bytes);
// A word quoted for the shell.
std::string Quote(const std::string& s);
// Runs the built vdlx with ARGS (already quoted where needed), no machine
// directory named; output captured into files of a temporary folder.
CliRun RunVdlx(const std::string& args);
// The sample model description of the fixtures.
std::string SampleModel();

// A run with standard output and standard error together, as a person at a
// terminal sees them.
struct SeenRun {
    int status = -1;
    std::string out;
};
SeenRun RunVdlxSeen(const std::string& args);
// True when text contains part.
bool Has(const std::string& text, const std::string& part);

class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs vdlx --machine <this test's machine directory> ARGS.
    CliRun Vdlx(const std::string& args) const;
    // The same, the command line put after PREFIX, shell words of its own
    // ("ulimit -v 65536;", "NAME=value").
    CliRun VdlxAfter(const std::string& prefix, const std::string& args) const;
    // Each run of ARGS fails with exit status STATUS (1; 2 for the wrong words:
    // no verb, an unknown option, an option without its value), prints nothing
    // on standard output and exactly the ERROR line on standard error.
    void ExpectErrors(const std::vector<std::pair<std::string, std::string>>& argsAndErrors, int status = 1) const;
    // Runs vdlx --machine <this test's machine directory> with each ARGS, all
    // started at once as processes of their own; the runs in the same order.
    std::vector<CliRun> VdlxAtOnce(const std::vector<std::string>& argsList) const;
    // Starts vdlx --machine <this test's machine directory> WORDS (each one
    // word, unquoted) as a process of its own, its output discarded, and
    // returns its process id (-1 when it could not be started): for a test
    // that kills it midway.
    pid_t StartVdlx(const std::vector<std::string>& words) const;
    // A path inside this test's temporary folder.
    std::string File(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;      // the temporary folder, removed after the test
    std::string machine_;  // dir_/machine
};

}  // namespace testsupport

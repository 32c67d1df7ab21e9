// An outside program written in C with only the public header: it loads
// Vimbar.dll from the printer-driver directory of the test's machine and
// makes one get/set round trip through the application interface.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;

class CProgram : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"Vimbar.dll"),
                      ReadHostFile(testsupport::BinDir() + "/Vimbar.dll"));
    }
    // Runs the program on the machine; its exit status, standard output in out.
    int Run(const std::string& args, std::string* out) {
        const std::string cmd = "VDLX_MACHINE='" + Root() + "' '" + testsupport::BinDir() + "/vdlx_api_c_program' " +
                                args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return -1;
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) *out += buf;
        const int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(CProgram, SetAndGetRoundTrip) {
    std::string out;
    EXPECT_EQ(Run("P1 4", &out), 0) << out;
    EXPECT_EQ(out,
              "level 3 set 0 size 32 copies 4\n"
              "job type refused at revision 1\n"
              "sources 3 first 7 \"Auto Select\" colour 1 record freed\n");
}

// From level 10 the program holds the job with an 8-digit password and
// reads it back.
TEST_F(CProgram, HeldJobWithPassword) {
    SetIniLevel("10");
    std::string out;
    EXPECT_EQ(Run("P1 4", &out), 0) << out;
    EXPECT_EQ(out,
              "level 10 set 0 size 32 copies 4\n"
              "job type 1 user CUSER password read back\n"
              "sources 3 first 7 \"Auto Select\" colour 1 record freed\n");
}

TEST_F(CProgram, RefusedValueFailsTheRoundTrip) {
    std::string out;
    EXPECT_EQ(Run("P1 1000", &out), 5) << out;
}

TEST_F(CProgram, UnknownPrinter) {
    std::string out;
    EXPECT_EQ(Run("Nobody 4", &out), 4) << out;
}

}  // namespace

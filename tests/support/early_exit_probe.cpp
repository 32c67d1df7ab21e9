// A test program whose second case ends the process with status 0, as code
// under test that calls exit() would. early_exit_test.sh runs its two
// shares as CTest runs the shares of every test program (gtest_run.sh).
#include <gtest/gtest.h>

#include <cstdlib>

TEST(EarlyExitProbe, Passes) { SUCCEED(); }

TEST(EarlyExitProbe, EndsTheProcess) { std::exit(0); }

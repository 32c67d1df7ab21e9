// Test support: every test gets a fresh machine directory of its own, with the
// default configuration and the real clock, removed again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "platform/win32.h"

namespace testsupport {

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Host path of the machine directory of this test.
    const std::string& Root() const { return root_; }
    // Host path of a Windows path inside it.
    std::string Host(const std::u16string& windowsPath) const;
    // Writes a host file (creating its folders).
    static void WriteHostFile(const std::string& hostPath, const std::string& bytes);
    static std::string ReadHostFile(const std::string& hostPath);
    // Copies the host file FROM to TO (its folders made), as the kernel
    // copies, without reading it into the test; false, copying nothing, when
    // FROM is missing or empty.
    static bool CopyHostFile(const std::string& from, const std::string& to);

private:
    std::string root_;
};

// Directory of the fixture files in the source tree.
std::string FixturesDir();
// Directory of the built binaries (deliverables, tools).
std::string BinDir();

}  // namespace testsupport

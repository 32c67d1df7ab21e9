#include "tests/support/machine_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {

void MachineTest::SetUp() {
    std::string tmpl = (fs::temp_directory_path() / "vdlx-test-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    root_ = made;
    VxMachineSetRoot(root_.c_str());
    ASSERT_TRUE(VxMachineInit());
    VxClockUseReal();
    SetLastError(0);
}

void MachineTest::TearDown() {
    VxClockUseReal();
    VxMachineSetRoot(nullptr);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string MachineTest::Host(const std::u16string& windowsPath) const {
    char buf[4096];
    DWORD n = VxMapPath(windowsPath.c_str(), buf, sizeof buf);
    return (n && n <= sizeof buf) ? std::string(buf) : std::string();
}

void MachineTest::WriteHostFile(const std::string& hostPath, const std::string& bytes) {
    fs::create_directories(fs::path(hostPath).parent_path());
    std::ofstream f(hostPath, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MachineTest::ReadHostFile(const std::string& hostPath) {
    std::ifstream f(hostPath, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string FixturesDir() { return VDLX_FIXTURES_DIR; }
std::string BinDir() { return VDLX_BIN_DIR; }

}  // namespace testsupport

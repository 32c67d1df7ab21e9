/*
 * Gives each test a private machine directory, made under the system temp folder, and points the
 * platform layer at it before initialising it. TearDown removes that directory. The host-file
 * helpers read, write and copy files there, and Host maps a Windows path to its host path.
 */
#include "tests/support/machine_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {

void MachineTest::SetUp() {
    std::string tmpl = (fs::temp_directory_path() / "vdlx-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the directory, so each test's root
    // is unique.
    char* made = ::mkdtemp(tmpl.data());
    ASSERT_NE(made, nullptr);
    root_ = made;
    VxMachineSetRoot(root_.c_str());
    ASSERT_TRUE(VxMachineInit());
    // Also reset in TearDown, so a clock change in one test does not carry into the next.
    VxClockUseReal();
    SetLastError(0);
}

void MachineTest::TearDown() {
    VxClockUseReal();
    VxMachineSetRoot(nullptr);
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing during teardown.
    fs::remove_all(root_, ec);
}

std::string MachineTest::Host(const std::u16string& windowsPath) const {
    char buf[4096];
    DWORD n = VxMapPath(windowsPath.c_str(), buf, sizeof buf);
    // A result of zero, or a length beyond the buffer, gives an empty string.
    return (n && n <= sizeof buf) ? std::string(buf) : std::string();
}

void MachineTest::WriteHostFile(const std::string& hostPath, const std::string& bytes) {
    fs::create_directories(fs::path(hostPath).parent_path());
    std::ofstream f(hostPath, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file read in one piece into a string of its size: read through a
// growing stream buffer, a module of several megabytes was copied again at
// each doubling, and every test that installs the driver reads three.
std::string MachineTest::ReadHostFile(const std::string& hostPath) {
    std::ifstream f(hostPath, std::ios::binary | std::ios::ate);
    if (!f) return std::string();
    const std::streamoff size = f.tellg();
    if (size <= 0) return std::string();
    std::string bytes(static_cast<size_t>(size), '\0');
    f.seekg(0);
    f.read(bytes.data(), size);
    // Trimmed to what was actually read, in case the file shrank after tellg.
    bytes.resize(static_cast<size_t>(f.gcount()));
    return bytes;
}

bool MachineTest::CopyHostFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(from, ec);
    if (ec || size == 0) return false;
    fs::create_directories(fs::path(to).parent_path(), ec);
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

std::string FixturesDir() { return VDLX_FIXTURES_DIR; }
std::string BinDir() { return VDLX_BIN_DIR; }

}  // namespace testsupport

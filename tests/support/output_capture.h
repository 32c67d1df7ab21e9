// Test support for the output libraries of the rendering module (the spool
// library and the filter plug-ins, fixtures/libs): installs a built variant
// under the Windows name the driver loads, points its capture at files of
// the test and reads back what it received.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// The printer-driver directory of a machine, as the stand-in spooler names it.
inline constexpr char16_t kOutputDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

// Copies the built library BUILT (e.g. "VxSplFull.dll") to the host path TO,
// creating its folders.
void InstallBuiltLibrary(const std::string& built, const std::string& to);

// What an output fixture recorded: one line per call ("write 4096",
// "DrvSplStartPage", "open 2 C:\\a.dll|C:\\b.dll", ...) and the bytes of
// every write call, in order.
class OutputCapture {
public:
    // Records into BASE.log and BASE.bin from now on (earlier records
    // removed: the files are emptied in place);
    // sets VDLX_OUTPUT_CAPTURE for the fixtures loaded by this process.
    explicit OutputCapture(const std::string& base);
    // Unsets VDLX_OUTPUT_CAPTURE and VDLX_OUTPUT_FAIL_AFTER.
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // The failing variants start to fail after N good writes.
    void FailAfter(unsigned long n) const;

    std::vector<std::string> Calls() const;
    std::string Bytes() const;
    // The lengths of the write calls, in order.
    std::vector<std::size_t> WriteSizes() const;

private:
    std::string base_;
};

}  // namespace testsupport

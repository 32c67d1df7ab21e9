/*
 * Lets a test watch what a fixture output library did by sharing two files with it. The
 * constructor empties BASE.log and BASE.bin and sets VDLX_OUTPUT_CAPTURE to BASE, which the
 * fixtures loaded by this process read. Calls, Bytes and WriteSizes reread the files on every
 * call, so each sees everything recorded up to that moment. The destructor unsets both variables.
 * The capture should exist before the library starts writing, and it should outlive the last read.
 */
#include "tests/support/output_capture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/machine_fixture.h"

namespace fs = std::filesystem;

namespace testsupport {

void InstallBuiltLibrary(const std::string& built, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    // Replaces any variant an earlier test installed. These throwing overloads report a missing
    // build file as a filesystem_error.
    fs::copy_file(BinDir() + "/" + built, to, fs::copy_options::overwrite_existing);
}

OutputCapture::OutputCapture(const std::string& base) : base_(base) {
    // Emptied in place, not removed: a library in the middle of a document
    // keeps appending to the files it opened at the document's start.
    std::error_code ec;
    // The error_code overloads ignore failures, and a file that does not exist stays missing.
    // Clearing the fail-after variable drops any limit an earlier capture left.
    for (const char* suffix : {".log", ".bin"})
        if (fs::exists(base_ + suffix, ec)) fs::resize_file(base_ + suffix, 0, ec);
    ::setenv("VDLX_OUTPUT_CAPTURE", base_.c_str(), 1);
    ::unsetenv("VDLX_OUTPUT_FAIL_AFTER");
}

OutputCapture::~OutputCapture() {
    ::unsetenv("VDLX_OUTPUT_CAPTURE");
    ::unsetenv("VDLX_OUTPUT_FAIL_AFTER");
}

// FailAfter(3), for example, sets the variable to "3".
void OutputCapture::FailAfter(unsigned long n) const { ::setenv("VDLX_OUTPUT_FAIL_AFTER", std::to_string(n).c_str(), 1); }

std::vector<std::string> OutputCapture::Calls() const {
    std::vector<std::string> lines;
    std::ifstream in(base_ + ".log");
    // A missing log opens nothing, so the result is an empty list.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string OutputCapture::Bytes() const {
    std::ifstream in(base_ + ".bin", std::ios::binary);
    std::ostringstream s;
    // Binary mode keeps the bytes unchanged. A missing file gives an empty string.
    s << in.rdbuf();
    return s.str();
}

std::vector<std::size_t> OutputCapture::WriteSizes() const {
    std::vector<std::size_t> sizes;
    for (const std::string& l : Calls())
        if (l.rfind("write ", 0) == 0) sizes.push_back(std::size_t(std::stoul(l.substr(6))));
    return sizes;
}

}  // namespace testsupport

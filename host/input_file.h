// Reading the files a person names on the command line: only a regular file
// is read (a directory, a FIFO or a device is refused before it is opened for
// reading), and never more than the command can use. No exception leaves these
// functions; a failure is a short reason for the command's one-line error.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The whole file into *bytes. On failure *reason says why ("is a directory",
// "is not a regular file", "is larger than N bytes", or the system's error
// text) and false is returned.
bool ReadInputFile(const std::string& path, std::uint64_t limit, std::string* bytes, std::string* reason);

}  // namespace host

// Reading the files a person names on the command line: only a regular file
// is read (a directory, a FIFO or a device is refused before it is opened for
// reading), and never more than the command can use. No exception leaves these
// functions; a failure is a short reason for the command's one-line error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

// The whole file into *bytes. On failure *reason says why ("is a directory",
// "is not a regular file", "is larger than N bytes", or the system's error
// text) and false is returned.
bool ReadInputFile(const std::string& path, std::uint64_t limit, std::string* bytes, std::string* reason);

// A large file's bytes in one block of memory, allocated once at the file's
// size (asking for huge pages) and read into straight from the file: no copy
// through a smaller buffer and no first write to each small page of fresh
// memory before the file's bytes arrive.
class FileBlock {
public:
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    friend bool ReadInputFile(const std::string&, std::uint64_t, FileBlock*, std::string*);
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// The whole file into *block, checked and refused as the string form does;
// a file that grows while it is read is refused ("changed while it was read").
bool ReadInputFile(const std::string& path, std::uint64_t limit, FileBlock* block, std::string* reason);

}  // namespace host

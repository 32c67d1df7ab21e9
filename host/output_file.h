// Writing the files a command makes: each is written to a temporary file
// beside it and renamed into place only when the whole command has
// succeeded, so a command that fails leaves no output file behind (neither an
// empty or cut-short file nor a file it already finished), and a file of the
// same name that was there before stays as it was. A temporary file is named
// PATH.vdlx-PID-XXXXXX and recorded as its process's as it is made: one whose
// process was killed before it could remove it is removed by the next command
// that writes a file (host/leftovers.h); a file merely named like one is never
// removed. A path naming a device or
// a FIFO (/dev/null) is written as it is; a link to a file replaces the file
// it names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

class OutputFiles {
public:
    OutputFiles() = default;
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;
    // Removes every temporary file not renamed into place.
    ~OutputFiles();

    // A new, empty temporary file beside PATH to write PATH's content into;
    // "" with *reason when it cannot be made (the folder is missing or not
    // writable, PATH names a folder).
    std::string Begin(const std::string& path, std::string* reason);
    // Writes BYTES as the whole content of PATH's temporary file (begun
    // here). False with *reason.
    bool Write(const std::string& path, const void* bytes, std::size_t size, std::string* reason);
    // Makes the file SOURCE the whole content of PATH's temporary file
    // (begun here), *SIZE bytes: SOURCE is renamed into its place when both
    // are on one file system, else copied by the kernel and left as it was.
    // A SOURCE that does not exist is empty. False with *reason.
    bool Take(const std::string& path, const std::string& source, std::size_t* size, std::string* reason);
    // Renames every temporary file over its path, in the order they were
    // begun. False with *reason and *failed (the path not put in place) when
    // a rename fails; the files not yet renamed are then removed.
    bool Commit(std::string* failed, std::string* reason);

private:
    // PATH's temporary file, begun now when it was not yet; "" with *reason.
    std::string TemporaryOf(const std::string& path, std::string* reason);
    struct Pending {
        std::string path, temporary;
        bool direct = false;  // a device or FIFO, written as it is
        std::string asked;    // the path as the command gave it
    };
    std::vector<Pending> pending_;
};

// One file of SIZE bytes written whole and put in place, or not at all.
// False with *reason.
bool WriteOutputFile(const std::string& path, const void* bytes, std::size_t size, std::string* reason);

}  // namespace host

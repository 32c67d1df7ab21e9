#include "host/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace host {

namespace {

namespace fs = std::filesystem;

// The largest record read: far more lines than a command makes.
constexpr size_t kLargestRecord = 64 * 1024;

// The whole content of FILE, at most LIMIT bytes ("" when it cannot be read).
std::string ReadSmallFile(const std::string& file, size_t limit) {
    std::string text;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, size_t(n));
        if (text.size() >= limit) break;
    }
    ::close(fd);
    if (text.size() > limit) text.resize(limit);
    return text;
}

// The start time of process PID (clock ticks after boot, /proc/PID/stat's
// 22nd field), or "" when it cannot be read.
std::string StartTimeOf(const std::string& pid) {
    const std::string line = ReadSmallFile("/proc/" + pid + "/stat", 4096);
    // The command name (field 2) is in parentheses and may hold spaces; the
    // fields after it are separated by one space each.
    size_t at = line.rfind(')');
    if (at == std::string::npos) return "";
    ++at;
    // Fields 3 to 22: 20 spaces on.
    for (int field = 3; field <= 22; ++field) {
        at = line.find(' ', at);
        if (at == std::string::npos) return "";
        ++at;
    }
    const size_t end = line.find_first_of(" \n", at);
    const std::string value = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos ? value : "";
}

// The folder of the records, made when missing; "" when it is not this
// user's own private folder (another user could write records into it).
std::string RecordFolder() {
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    if (ec) return "";
    const std::string folder = (tmp / ("vdlx-leftovers-" + std::to_string(::getuid()))).string();
    ::mkdir(folder.c_str(), 0700);
    struct stat st{};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077))
        return "";
    return folder;
}

// This process's record ("" when there is none to write).
std::string& OwnRecord() {
    static std::string record;
    return record;
}

void RemoveOwnRecord() {
    if (!OwnRecord().empty()) ::unlink(OwnRecord().c_str());
}

// True while the process a record names (PID-START) runs.
bool Runs(const std::string& name) {
    const size_t dash = name.find('-');
    const std::string pid = name.substr(0, dash), start = name.substr(dash + 1);
    const std::string now = StartTimeOf(pid);
    if (!now.empty()) return now == start;
    // No such process in /proc; without /proc, the process id alone.
    if (fs::exists("/proc/self/stat")) return false;
    return ::kill(pid_t(std::strtol(pid.c_str(), nullptr, 10)), 0) == 0 || errno != ESRCH;
}

// A record's name: PID-START, both decimal.
bool IsRecordName(const std::string& name) {
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == name.size()) return false;
    return name.find_first_not_of("0123456789") == dash && name.find_first_not_of("0123456789", dash + 1) == std::string::npos;
}

// Removes what one record lists: each path that is still the file or folder
// of the recorded device and inode.
void RemoveListed(const std::string& record) {
    std::istringstream lines(ReadSmallFile(record, kLargestRecord));
    std::string line;
    while (std::getline(lines, line)) {
        unsigned long long dev = 0, ino = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%llu %llu %n", &dev, &ino, &used) != 2 || used <= 0) continue;
        const std::string path = line.substr(size_t(used));
        struct stat st{};
        if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &st) != 0) continue;
        if (static_cast<unsigned long long>(st.st_dev) != dev || static_cast<unsigned long long>(st.st_ino) != ino)
            continue;
        std::error_code ec;
        if (S_ISDIR(st.st_mode)) fs::remove_all(path, ec);
        else if (S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
}

}  // namespace

void RecordLeftover(const std::string& path) {
    if (path.find('\n') != std::string::npos) return;
    std::error_code ec;
    const std::string whole = fs::absolute(path, ec).string();
    struct stat st{};
    if (ec || ::lstat(whole.c_str(), &st) != 0) return;
    if (OwnRecord().empty()) {
        const std::string folder = RecordFolder();
        const std::string pid = std::to_string(::getpid()), start = StartTimeOf(pid);
        if (folder.empty() || start.empty()) return;
        OwnRecord() = folder + "/" + pid + "-" + start;
        std::atexit(RemoveOwnRecord);
    }
    const int fd = ::open(OwnRecord().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string line = std::to_string(static_cast<unsigned long long>(st.st_dev)) + " " +
                             std::to_string(static_cast<unsigned long long>(st.st_ino)) + " " + whole + "\n";
    // One write of the whole line, so that a reader never sees half of it.
    const ssize_t n = ::write(fd, line.data(), line.size());
    (void)n;
    ::close(fd);
}

void RemoveLeftoversOfEndedProcesses() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string folder = RecordFolder();
    if (folder.empty()) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsRecordName(name) || Runs(name)) continue;
        const std::string record = folder + "/" + name;
        struct stat st{};
        if (::lstat(record.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        RemoveListed(record);
        ::unlink(record.c_str());
    }
    ::closedir(dir);
}

}  // namespace host

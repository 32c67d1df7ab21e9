// What Windows keeps about a file besides its bytes and what the host file
// system keeps for us: the hidden attribute and the owner and access list set
// with SetFileSecurityW. One small record per file under "filemeta/" of the
// machine directory, named by a hash of the file's host path (which is
// already resolved without regard to case) and holding that path, so two
// paths of one hash never mix. Removing the file removes its record.
#include <sys/stat.h>

#include <cstring>

#include "internal.h"

namespace vx {

namespace {

std::string MetaDir() { return RootDir() + "/filemeta"; }

std::string MetaPathOf(const std::string& hostPath) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : hostPath) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string name(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) name[size_t(i)] = digits[h & 15];
    return MetaDir() + "/" + name;
}

void PutDword(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

bool GetDword(const std::string& in, size_t& at, uint32_t& v) {
    if (at + 4 > in.size()) return false;
    std::memcpy(&v, in.data() + at, 4);
    at += 4;
    return true;
}

bool GetBytes(const std::string& in, size_t& at, std::string& out) {
    uint32_t n = 0;
    if (!GetDword(in, at, n) || n > in.size() - at) return false;
    out.assign(in, at, n);
    at += n;
    return true;
}

}  // namespace

bool ReadFileMeta(const std::string& hostPath, FileMeta& out) {
    out = FileMeta{};
    std::string data;
    if (!ReadWholeFile(MetaPathOf(hostPath), data, 1 << 20)) return false;
    const size_t nul = data.find('\0');
    if (nul == std::string::npos || data.compare(0, nul, hostPath) != 0) return false;
    size_t at = nul + 1;
    uint32_t hasDacl = 0;
    FileMeta m;
    if (!GetDword(data, at, m.attributes) || !GetBytes(data, at, m.owner) || !GetDword(data, at, hasDacl) ||
        !GetBytes(data, at, m.dacl))
        return false;
    m.daclPresent = hasDacl != 0;
    out = m;
    return true;
}

bool WriteFileMeta(const std::string& hostPath, const FileMeta& meta) {
    ::mkdir(MetaDir().c_str(), 0777);
    std::string data = hostPath;
    data.push_back('\0');
    PutDword(data, meta.attributes);
    PutDword(data, uint32_t(meta.owner.size()));
    data += meta.owner;
    PutDword(data, meta.daclPresent ? 1 : 0);
    PutDword(data, uint32_t(meta.dacl.size()));
    data += meta.dacl;
    return AtomicWriteFile(MetaPathOf(hostPath), data.data(), data.size());
}

void ForgetFileMeta(const std::string& hostPath) {
    FileMeta m;
    if (ReadFileMeta(hostPath, m)) ::unlink(MetaPathOf(hostPath).c_str());
}

}  // namespace vx

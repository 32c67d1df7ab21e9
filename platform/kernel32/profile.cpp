// Initialisation files: the private-profile functions.
//
// A file is held as a list of lines, each with its stored bytes and line end
// and its decoded meaning (section header, key, comment, blank, other). A file
// read for a query is parsed once per process and kept, with an index of its
// sections and keys, while its version (kernel32's FileVersion: inode, size
// and times, checked by one stat per call) stays the same, so a file changed
// by another process or through another path is read again on its next query.
// Writes take a cross-process lock named
// after the file, read the file under it, change only the lines concerned and
// put the file back with an atomic replace, so untouched lines keep their
// exact bytes and two writers never lose each other's keys.
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <unordered_map>
#include <string>
#include <string_view>
#include <vector>

#include "../include/kernel32_profile.h"
#include "../machine/internal.h"

namespace {

constexpr std::u16string_view kWindowsDir = u"C:\\Windows\\";
constexpr std::u16string_view kDefaultFile = u"win.ini";

enum class Kind { Blank, Comment, Section, Key, Other };

struct Line {
    std::string raw;    // the stored bytes of the line, without its line end
    std::string eol;    // the stored line end: CR LF, LF, or empty for a last line without one
    Kind kind = Kind::Blank;
    std::u16string name;   // section name or key, blanks removed
    std::u16string value;  // key value, blanks removed, quotes kept
};

struct IniFile {
    bool utf16 = false;  // the file starts with FF FE and is UTF-16LE
    UINT codePage = 0;   // the ANSI code page, looked up once per call
    std::vector<Line> lines;
};

// A file kept for queries: its lines and where the first section of each name
// and the first key of each name in that section are, by folded name.
struct IndexedIni {
    IniFile file;
    std::unordered_map<std::u16string, size_t> sections;  // folded name -> header line
    std::unordered_map<std::u16string, size_t> keys;      // header line, folded key -> key line
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

std::u16string_view Trim(std::u16string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::u16string_view TrimRight(std::u16string_view s) {
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1])) --e;
    return s.substr(0, e);
}

std::u16string_view StripQuotes(std::u16string_view v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// ---- decoding and encoding ----------------------------------------------------

std::u16string DecodeLine(const IniFile& f, const std::string& raw) {
    if (!f.utf16) return vx::AnsiToWide(raw, f.codePage);
    std::u16string out;
    out.reserve(raw.size() / 2);
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                     (static_cast<unsigned char>(raw[i + 1]) << 8));
    return out;
}

std::string EncodeText(const IniFile& f, std::u16string_view text) {
    if (!f.utf16) return vx::WideToAnsi(text, f.codePage);
    std::string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

std::string NewLineBytes(const IniFile& f) {
    return f.utf16 ? std::string("\r\0\n\0", 4) : std::string("\r\n");
}

// Gives a line its meaning. Text after a NUL character is ignored, so binary
// junk can never put a NUL inside a name.
void Classify(const IniFile& f, Line& line) {
    std::u16string text = DecodeLine(f, line.raw);
    size_t nul = text.find(u'\0');
    if (nul != std::u16string::npos) text.resize(nul);
    std::u16string_view t = Trim(text);
    line.name.clear();
    line.value.clear();
    if (t.empty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == u'[') {
        line.kind = Kind::Section;
        std::u16string_view rest = t.substr(1);
        size_t close = rest.find(u']');
        line.name = Trim(rest.substr(0, close));
    } else if (t.front() == u';') {
        line.kind = Kind::Comment;
    } else {
        size_t eq = t.find(u'=');
        std::u16string_view key = eq == std::u16string_view::npos ? std::u16string_view() : Trim(t.substr(0, eq));
        if (key.empty()) {
            line.kind = Kind::Other;
        } else {
            line.kind = Kind::Key;
            line.name = key;
            line.value = Trim(t.substr(eq + 1));
        }
    }
}

// Splits stored bytes into lines. LF ends a line (CR LF too); a final line
// without a line end is kept as it is. In a UTF-16 file an odd last byte
// cannot be part of any character and is dropped.
IniFile ParseBytes(const std::string& bytes, UINT codePage) {
    IniFile f;
    f.codePage = codePage;
    std::string_view body(bytes);
    std::string_view nl("\n", 1), crnl("\r\n", 2);
    size_t unit = 1;
    if (body.size() >= 2 && body.substr(0, 2) == std::string_view("\xFF\xFE", 2)) {
        f.utf16 = true;
        body.remove_prefix(2);
        body = body.substr(0, body.size() & ~size_t{1});
        nl = std::string_view("\n\0", 2);
        crnl = std::string_view("\r\0\n\0", 4);
        unit = 2;
    }
    size_t pos = 0;
    while (pos < body.size()) {
        size_t end = pos;
        if (unit == 1) {
            end = body.find('\n', pos);
            if (end == std::string_view::npos) end = body.size();
        } else {
            while (end < body.size() && !(body[end] == '\n' && body[end + 1] == '\0')) end += 2;
        }
        Line line;
        if (end >= body.size()) {
            line.raw.assign(body.substr(pos));
            pos = body.size();
        } else {
            size_t contentEnd = end;
            line.eol.assign(nl);
            if (end - pos >= unit && body.substr(end - unit, unit) == crnl.substr(0, unit)) {
                contentEnd = end - unit;
                line.eol.assign(crnl);
            }
            line.raw.assign(body.substr(pos, contentEnd - pos));
            pos = end + unit;
        }
        Classify(f, line);
        f.lines.push_back(std::move(line));
    }
    return f;
}

std::string Serialize(const IniFile& f) {
    std::string out;
    if (f.utf16) out.assign("\xFF\xFE", 2);
    for (const Line& l : f.lines) {
        out += l.raw;
        out += l.eol;
    }
    return out;
}

// ---- the structure of a file ----------------------------------------------------

constexpr size_t npos = static_cast<size_t>(-1);

size_t FindSection(const IniFile& f, std::u16string_view name, size_t from = 0) {
    for (size_t i = from; i < f.lines.size(); ++i)
        if (f.lines[i].kind == Kind::Section && vx::EqualNoCase(f.lines[i].name, name)) return i;
    return npos;
}

// One past the last line of the section whose header is at HDR.
size_t SectionEnd(const IniFile& f, size_t hdr) {
    size_t i = hdr + 1;
    while (i < f.lines.size() && f.lines[i].kind != Kind::Section) ++i;
    return i;
}

size_t FindKey(const IniFile& f, size_t hdr, std::u16string_view key) {
    size_t end = SectionEnd(f, hdr);
    for (size_t i = hdr + 1; i < end; ++i)
        if (f.lines[i].kind == Kind::Key && vx::EqualNoCase(f.lines[i].name, key)) return i;
    return npos;
}

Line MakeLine(const IniFile& f, std::u16string_view text) {
    Line line;
    line.raw = EncodeText(f, text);
    line.eol = NewLineBytes(f);
    Classify(f, line);
    return line;
}

// Inserts new lines before index AT; the line before them gets a line end if
// it was the last line of the file and had none.
void InsertLines(IniFile& f, size_t at, const std::vector<std::u16string>& texts) {
    if (texts.empty()) return;
    if (at > 0 && f.lines[at - 1].eol.empty()) f.lines[at - 1].eol = NewLineBytes(f);
    std::vector<Line> made;
    for (const auto& t : texts) made.push_back(MakeLine(f, t));
    f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(at), made.begin(), made.end());
}

void AppendSection(IniFile& f, std::u16string_view name, std::vector<std::u16string> body) {
    body.insert(body.begin(), u"[" + std::u16string(name) + u"]");
    InsertLines(f, f.lines.size(), body);
}

void DeleteSections(IniFile& f, std::u16string_view name) {
    for (size_t hdr = FindSection(f, name); hdr != npos; hdr = FindSection(f, name, hdr)) {
        size_t end = SectionEnd(f, hdr);
        f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(hdr),
                      f.lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

// ---- files and paths ------------------------------------------------------------

// The Windows path of a profile file: a bare file name lives in the Windows directory.
std::u16string ProfilePath(LPCWSTR fileName) {
    std::u16string_view name = fileName ? std::u16string_view(fileName) : kDefaultFile;
    if (name.find_first_of(u"\\/:") == std::u16string_view::npos)
        return std::u16string(kWindowsDir) + std::u16string(name);
    return std::u16string(name);
}

enum class Load { Ok, Missing, NotAFile };

Load LoadFile(const std::string& host, IniFile& f, std::string& bytes) {
    bytes.clear();
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return Load::Missing;
    if (!S_ISREG(st.st_mode)) return Load::NotAFile;
    if (!vx::ReadWholeFile(host, bytes)) return Load::NotAFile;
    f = ParseBytes(bytes, f.codePage);
    return Load::Ok;
}

std::u16string Folded(std::u16string_view s) {
    std::u16string out(s);
    for (char16_t& c : out) c = vx::UpperChar(c);
    return out;
}

std::u16string KeySlot(size_t header, std::u16string_view key) {
    std::u16string slot;
    slot.push_back(static_cast<char16_t>(header & 0xFFFF));
    slot.push_back(static_cast<char16_t>((header >> 16) & 0xFFFF));
    slot.push_back(static_cast<char16_t>((static_cast<uint64_t>(header) >> 32) & 0xFFFF));
    slot += Folded(key);
    return slot;
}

std::shared_ptr<IndexedIni> Index(IniFile f) {
    auto ini = std::make_shared<IndexedIni>();
    ini->file = std::move(f);
    const auto& lines = ini->file.lines;
    size_t header = npos;
    bool first = false;  // the current section is the first of its name
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Kind::Section) {
            header = i;
            first = ini->sections.emplace(Folded(lines[i].name), i).second;
        } else if (lines[i].kind == Kind::Key && header != npos && first) {
            ini->keys.emplace(KeySlot(header, lines[i].name), i);
        }
    }
    return ini;
}

size_t IndexedSection(const IndexedIni& ini, std::u16string_view name) {
    auto it = ini.sections.find(Folded(name));
    return it == ini.sections.end() ? npos : it->second;
}

size_t IndexedKey(const IndexedIni& ini, size_t header, std::u16string_view key) {
    auto it = ini.keys.find(KeySlot(header, key));
    return it == ini.keys.end() ? npos : it->second;
}

// Files parsed for queries, by host path and code page.
vx::KeptFiles<IndexedIni>& KeptProfiles() {
    static vx::KeptFiles<IndexedIni> kept(64);
    return kept;
}

// Reads the file for a query (parsed again only when it changed); null (with
// the last error set) when it cannot be read.
std::shared_ptr<const IndexedIni> ReadProfile(LPCWSTR fileName) {
    DWORD err = 0;
    vx::PathLook look;
    std::string host = vx::MapPath(ProfilePath(fileName), &err, &look);
    if (host.empty()) {
        vx::SetError(err ? err : ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    if (look.missing) {
        vx::SetError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    const UINT codePage = vx::ActiveCodePage();
    const std::string key = host + "|" + std::to_string(codePage);
    // The mapping has just looked at the file: a form kept of that version
    // needs no second look.
    if (look.statted && S_ISREG(look.st.st_mode))
        if (std::shared_ptr<const IndexedIni> kept = KeptProfiles().Current(key, vx::VersionOf(look.st))) return kept;
    std::shared_ptr<const IndexedIni> ini =
        KeptProfiles().Get(host, key, [&]() -> std::shared_ptr<const IndexedIni> {
            std::string bytes;
            if (!vx::ReadWholeFile(host, bytes)) return nullptr;
            return Index(ParseBytes(bytes, codePage));
        });
    if (!ini) vx::SetError(ERROR_FILE_NOT_FOUND);
    return ini;
}

std::string LockName(const std::string& host) {
    // FNV-1a of the host path without regard to ASCII case, so spellings of
    // one file that differ in case share the lock.
    uint64_t h = 1469598103934665603ull;
    for (char c : host) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "ini-%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Maps the profile's path; "" with the last error set when it has none or
// the folder that would hold the file does not exist. The mapping tells that
// where it could: a file that exists, or is missing from a folder that does,
// lies in a folder; a folder missing on the way means none.
std::string MapInExistingFolder(const std::u16string& path) {
    DWORD err = 0;
    vx::PathLook look;
    std::string host = vx::MapPath(path, &err, &look);
    if (host.empty()) {
        vx::SetError(err ? err : ERROR_PATH_NOT_FOUND);
        return host;
    }
    bool folder;
    if (look.missing) {
        folder = look.missingError == ERROR_FILE_NOT_FOUND;
    } else if (look.statted) {
        folder = true;
    } else {
        const size_t slash = host.rfind('/');
        struct stat st;
        folder = slash != std::string::npos && ::stat(host.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (!folder) {
        vx::SetError(ERROR_PATH_NOT_FOUND);
        host.clear();
    }
    return host;
}

// Read-modify-write of one file under its lock. EDIT changes the parsed file;
// the file is written only when its bytes change (or a missing file gets
// contents), so a no-op leaves even a read-only file alone.
BOOL ModifyProfile(LPCWSTR fileName, const std::function<void(IniFile&)>& edit) {
    std::u16string path = ProfilePath(fileName);
    // A file whose folder does not exist is refused without taking its lock.
    std::string host = MapInExistingFolder(path);
    if (host.empty()) return FALSE;
    vx::FileLock lock(LockName(host));
    if (!lock.Held()) {  // never changed unlocked
        vx::SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Map again under the lock: another process may have created the file
    // with a different spelling of its name in the meantime.
    host = MapInExistingFolder(path);
    if (host.empty()) {
        vx::SetError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    IniFile f;
    f.codePage = vx::ActiveCodePage();
    std::string before;
    Load state = LoadFile(host, f, before);
    if (state == Load::NotAFile) {
        vx::SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    edit(f);
    std::string after = Serialize(f);
    if (state == Load::Ok ? after == before : after.empty()) return TRUE;
    if (state == Load::Ok) {
        // The rename of the atomic replace would bypass the read-only mark,
        // so honour it here.
        struct stat st;
        if (::stat(host.c_str(), &st) == 0 && (st.st_mode & 0222) == 0) {
            vx::SetError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    if (!vx::AtomicWriteFile(host, after.data(), after.size())) {
        vx::SetError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

// ---- copying results ------------------------------------------------------------

template <class Char>
DWORD CopyString(std::basic_string_view<Char> s, Char* buf, DWORD size) {
    if (!buf || size == 0) return 0;
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    s.copy(buf, n);
    buf[n] = 0;
    return static_cast<DWORD>(n);
}

// Copies a list of strings, each followed by a NUL and the list by one more.
// Empty names would end the list early and are left out.
template <class Char>
DWORD CopyList(const std::vector<std::basic_string<Char>>& items, Char* buf, DWORD size) {
    if (!buf || size == 0) return 0;
    std::basic_string<Char> all;
    for (const auto& s : items) {
        if (s.empty()) continue;
        all += s;
        all += Char(0);
    }
    if (all.empty()) {
        buf[0] = 0;
        if (size >= 2) buf[1] = 0;
        return 0;
    }
    all += Char(0);
    if (all.size() <= size) {
        all.copy(buf, all.size());
        return static_cast<DWORD>(all.size() - 1);
    }
    if (size < 2) {
        buf[0] = 0;
        return 0;
    }
    all.copy(buf, size - 2);
    buf[size - 2] = 0;
    buf[size - 1] = 0;
    return size - 2;
}

std::vector<std::u16string> SectionNames(const IniFile& f) {
    std::vector<std::u16string> names;
    for (const Line& l : f.lines) {
        if (l.kind != Kind::Section) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || vx::EqualNoCase(n, l.name);
        if (!seen) names.push_back(l.name);
    }
    return names;
}

std::vector<std::u16string> KeyNames(const IniFile& f, size_t hdr) {
    std::vector<std::u16string> names;
    size_t end = SectionEnd(f, hdr);
    for (size_t i = hdr + 1; i < end; ++i) {
        const Line& l = f.lines[i];
        if (l.kind != Kind::Key) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || vx::EqualNoCase(n, l.name);
        if (!seen) names.push_back(l.name);
    }
    return names;
}

// Looks a value up; false when the file, section or key is absent.
bool LookupValue(LPCWSTR app, LPCWSTR key, LPCWSTR fileName, std::u16string& value) {
    std::shared_ptr<const IndexedIni> ini = ReadProfile(fileName);
    if (!ini) return false;
    size_t hdr = IndexedSection(*ini, Trim(app));
    if (hdr == npos) return false;
    size_t k = IndexedKey(*ini, hdr, Trim(key));
    if (k == npos) return false;
    value = StripQuotes(ini->file.lines[k].value);
    return true;
}

// Reads an optional sign, then "0x" and hexadecimal digits or decimal
// digits, stopping at the first other character; arithmetic wraps at 32 bits.
UINT ParseProfileInt(std::u16string_view s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
    uint32_t v = 0;
    auto hexDigit = [](char16_t c) -> int {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    };
    if (i + 2 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X') && hexDigit(s[i + 2]) >= 0) {
        for (i += 2; i < s.size() && hexDigit(s[i]) >= 0; ++i) v = v * 16u + static_cast<uint32_t>(hexDigit(s[i]));
    } else {
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = v * 10u + static_cast<uint32_t>(s[i] - u'0');
    }
    return negative ? 0u - v : v;
}

// What GetPrivateProfileString answers before it is copied: one value (the
// default when the file, section or key is absent) or a list of names.
struct ProfileAnswer {
    bool isList = false;
    std::u16string value;
    std::vector<std::u16string> list;
};

ProfileAnswer LookupString(LPCWSTR app, LPCWSTR key, LPCWSTR def, LPCWSTR fileName) {
    ProfileAnswer a;
    std::shared_ptr<const IndexedIni> ini = ReadProfile(fileName);
    if (!app) {
        a.isList = true;
        if (ini) a.list = SectionNames(ini->file);
        return a;
    }
    size_t hdr = ini ? IndexedSection(*ini, Trim(app)) : npos;
    size_t k = npos;
    if (hdr != npos) {
        if (!key) {
            a.isList = true;
            a.list = KeyNames(ini->file, hdr);
            return a;
        }
        k = IndexedKey(*ini, hdr, Trim(key));
    }
    if (k != npos) a.value = StripQuotes(ini->file.lines[k].value);
    else a.value = TrimRight(def ? std::u16string_view(def) : std::u16string_view());
    return a;
}

std::u16string WideArg(LPCSTR s) { return s ? vx::AnsiToWide(s) : std::u16string(); }

}  // namespace

WINBASEAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                                                 LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
    if (!lpReturnedString || nSize == 0) return 0;
    ProfileAnswer a = LookupString(lpAppName, lpKeyName, lpDefault, lpFileName);
    if (a.isList) return CopyList(a.list, lpReturnedString, nSize);
    return CopyString(std::u16string_view(a.value), lpReturnedString, nSize);
}

WINBASEAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                             LPCWSTR lpFileName) {
    std::u16string value;
    if (!lpAppName || !lpKeyName || !LookupValue(lpAppName, lpKeyName, lpFileName, value))
        return static_cast<UINT>(nDefault);
    return ParseProfileInt(value);
}

WINBASEAPI DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                                 LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0) return 0;
    std::u16string app = WideArg(lpAppName), key = WideArg(lpKeyName), def = WideArg(lpDefault),
                   file = WideArg(lpFileName);
    ProfileAnswer a = LookupString(lpAppName ? app.c_str() : nullptr, lpKeyName ? key.c_str() : nullptr,
                                   lpDefault ? def.c_str() : nullptr, lpFileName ? file.c_str() : nullptr);
    if (a.isList) {
        std::vector<std::string> names;
        for (const auto& n : a.list) names.push_back(vx::WideToAnsi(n));
        return CopyList(names, lpReturnedString, nSize);
    }
    std::string value = vx::WideToAnsi(a.value);
    return CopyString(std::string_view(value), lpReturnedString, nSize);
}

WINBASEAPI UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    if (!lpAppName || !lpKeyName) return static_cast<UINT>(nDefault);
    std::u16string app = WideArg(lpAppName), key = WideArg(lpKeyName), file = WideArg(lpFileName);
    return GetPrivateProfileIntW(app.c_str(), key.c_str(), nDefault, lpFileName ? file.c_str() : nullptr);
}

WINBASEAPI DWORD WINAPI GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                                  LPCWSTR lpFileName) {
    if (!lpReturnedString || nSize == 0) return 0;
    std::vector<std::u16string> entries;
    std::shared_ptr<const IndexedIni> ini = lpAppName ? ReadProfile(lpFileName) : nullptr;
    if (ini) {
        const IniFile& f = ini->file;
        size_t hdr = IndexedSection(*ini, Trim(lpAppName));
        if (hdr != npos) {
            size_t end = SectionEnd(f, hdr);
            for (size_t i = hdr + 1; i < end; ++i)
                if (f.lines[i].kind == Kind::Key) entries.push_back(f.lines[i].name + u"=" + f.lines[i].value);
        }
    }
    return CopyList(entries, lpReturnedString, nSize);
}

WINBASEAPI DWORD WINAPI GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName) {
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}

WINBASEAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                                  LPCWSTR lpFileName) {
    if (!lpAppName) {
        // Writes go to the file at once, so a flush has nothing to do.
        if (!lpKeyName && !lpString) return TRUE;
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string app(Trim(lpAppName));
    if (!lpKeyName) return ModifyProfile(lpFileName, [&](IniFile& f) { DeleteSections(f, app); });
    std::u16string key(Trim(lpKeyName));
    if (key.empty()) {
        // "=value" is not a key line: it could never be found again.
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!lpString) {
        return ModifyProfile(lpFileName, [&](IniFile& f) {
            size_t hdr = FindSection(f, app);
            if (hdr == npos) return;
            // Every copy of the key goes, so a duplicate cannot reappear.
            for (size_t k = FindKey(f, hdr, key); k != npos; k = FindKey(f, hdr, key))
                f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(k));
        });
    }
    std::u16string value(lpString);
    {
        // A key that holds the value already, as the file stands, would keep
        // every byte of the file: the write is done without taking the
        // file's lock and parsing it again (the file as queries keep it).
        const DWORD error = GetLastError();
        std::shared_ptr<const IndexedIni> ini = ReadProfile(lpFileName);
        vx::SetError(error);
        const size_t hdr = ini ? IndexedSection(*ini, app) : npos;
        const size_t k = hdr == npos ? npos : IndexedKey(*ini, hdr, key);
        if (k != npos && ini->file.lines[k].value == value) return TRUE;
    }
    return ModifyProfile(lpFileName, [&](IniFile& f) {
        size_t hdr = FindSection(f, app);
        if (hdr == npos) {
            AppendSection(f, app, {key + u"=" + value});
            return;
        }
        size_t k = FindKey(f, hdr, key);
        if (k != npos) {
            // A line that already holds this value stays as it is.
            if (f.lines[k].value == value) return;
            Line line = MakeLine(f, f.lines[k].name + u"=" + value);
            line.eol = f.lines[k].eol;
            f.lines[k] = std::move(line);
            return;
        }
        // After the last key line of the section (or the header), so blank
        // lines and comments that lead into the next section stay with it.
        size_t at = hdr + 1;
        size_t end = SectionEnd(f, hdr);
        for (size_t i = hdr + 1; i < end; ++i)
            if (f.lines[i].kind == Kind::Key) at = i + 1;
        InsertLines(f, at, {key + u"=" + value});
    });
}

WINBASEAPI BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName) {
    if (!lpAppName) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string app(Trim(lpAppName));
    if (!lpString) return ModifyProfile(lpFileName, [&](IniFile& f) { DeleteSections(f, app); });
    std::vector<std::u16string> entries;
    for (const WCHAR* p = lpString; *p; p += vx::WideLength(p) + 1) entries.emplace_back(p);
    return ModifyProfile(lpFileName, [&](IniFile& f) {
        size_t hdr = FindSection(f, app);
        if (hdr == npos) {
            AppendSection(f, app, entries);
            return;
        }
        // The section's lines go; blank lines that end it stay to keep it
        // apart from the next one.
        size_t end = SectionEnd(f, hdr);
        size_t last = end;
        while (last > hdr + 1 && f.lines[last - 1].kind == Kind::Blank) --last;
        f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(hdr + 1),
                      f.lines.begin() + static_cast<std::ptrdiff_t>(last));
        InsertLines(f, hdr + 1, entries);
    });
}

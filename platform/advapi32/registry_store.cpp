// The registry's text files and the per-root cache of their parsed trees.
//
// File format (UTF-8, one item a line, '#' comments):
//
//   VDLX registry 1
//   next 7                                  the next key id to hand out
//   [SOFTWARE\KAVRO] 3 133500000000000000   key path, key id, last-write FILETIME
//   "Name" = sz "C:\\_vdlx"                 value: quoted name (@ = default value),
//   "Count" = dword 0x00000005              type, data
//   "Raw" = sz hex:41,00,42,00
//
// Key paths: components joined by '\' (a key name never holds one); '%', '[',
// ']', control characters and lone surrogates are written as %uXXXX. "[]" is
// the root key itself. Value names and quoted text escape '\', '"', control
// characters and lone surrogates (\\, \", \uXXXX). Data forms: quoted text is
// the UTF-16 code units of the text followed by one NUL unit (only written
// for string types whose bytes have exactly that shape); "0x" + 8 or 16 hex
// digits is the 4- or 8-byte little-endian number of a dword or qword; and
// "hex:" lists the exact bytes. Keys are written parent before child.
#include "registry_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "../machine/internal.h"

namespace vx::reg {

// ---- tree ---------------------------------------------------------------------

Key* Key::FindSubkey(std::u16string_view n) const {
    // Names are compared without regard to case, so a lookup for "software" finds a subkey stored
    // as "SOFTWARE"; this returns the first match, or null when none matches.
    for (const auto& k : subkeys)
        if (EqualNoCase(k->name, n)) return k.get();
    return nullptr;
}

// Matches value names without regard to case, the same way FindSubkey matches keys. The empty name
// is the default value, written '@' in the file, so FindValue(u"") finds it.
Value* Key::FindValue(std::u16string_view n) {
    for (auto& v : values)
        if (EqualNoCase(v.name, n)) return &v;
    return nullptr;
}

const Value* Key::FindValue(std::u16string_view n) const {
    for (const auto& v : values)
        if (EqualNoCase(v.name, n)) return &v;
    return nullptr;
}

// Allocates the child, which subkeys then owns, and returns a raw pointer to it that stays valid
// while the key stays in the tree. It does not refuse a name that is already present, so callers
// check FindSubkey first, as Parse does.
Key* Key::AddSubkey(std::u16string n, uint64_t newId, uint64_t time) {
    auto k = std::make_unique<Key>();
    k->name = std::move(n);
    k->id = newId;
    k->lastWrite = time;
    // Walks to the first subkey whose name is not less than the new one without regard to case,
    // which keeps subkeys sorted. The serializer writes children in this order, so the file lists
    // siblings sorted too.
    auto it = subkeys.begin();
    while (it != subkeys.end() && CompareNoCase((*it)->name, k->name) < 0) ++it;
    return subkeys.insert(it, std::move(k))->get();
}

uint64_t NowFileTime() {
    using namespace std::chrono;
    // 100-ns intervals between 1601-01-01 and 1970-01-01.
    const uint64_t kEpochDelta = 116444736000000000ULL;
    // At the Unix epoch ns is 0 and the result is exactly kEpochDelta; each later second adds
    // 10,000,000.
    auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return kEpochDelta + static_cast<uint64_t>(ns / 100);
}

// ---- text form -----------------------------------------------------------------

namespace {

// A type number is its index here, so "dword" is 4. ParseType reverses the lookup, and a type past
// the end is written as "type" plus its decimal number.
const char* const kTypeNames[] = {"none",      "sz",     "expand_sz",     "binary",
                                  "dword",     "dword_be", "link",        "multi_sz",
                                  "resource_list", "full_resource_descriptor",
                                  "resource_requirements_list", "qword"};
constexpr size_t kTypeNameCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);

// IsHigh and IsLow test for the two halves of a UTF-16 surrogate pair. AppendEscaped uses them to
// tell a complete pair from a lone half.
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Writes exactly four uppercase hex digits of the low 16 bits of v, so 0x9 becomes "0009".
void AppendHex4(std::string& out, unsigned v) {
    static const char* kDigits = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(v >> shift) & 0xF];
}

// Writes S as UTF-8. In quoted text (LEAD '\\') a backslash and a quote are
// written \\ and \"; in key paths (LEAD '%') '%', '[' and ']' take the
// %uXXXX form. Control characters and lone surrogates always take the
// LEAD + "uXXXX" form.
void AppendEscaped(std::string& out, std::u16string_view s, char lead) {
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (IsHigh(c) && i + 1 < s.size() && IsLow(s[i + 1])) {
            out += ToUtf8(s.substr(i, 2));
            ++i;
        } else if (lead == '\\' && (c == u'\\' || c == u'"')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || IsHigh(c) || IsLow(c) ||
                   (lead == '%' && (c == u'%' || c == u'[' || c == u']'))) {
            out += lead;
            out += 'u';
            AppendHex4(out, c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += ToUtf8(s.substr(i, 1));
        }
    }
}

// Writes s between double quotes using backslash escapes. This is the form ParseQuoted reads back.
void AppendQuoted(std::string& out, std::u16string_view s) {
    out += '"';
    AppendEscaped(out, s, '\\');
    out += '"';
}

// chain runs from the first key below the root down to the key being written. An empty chain
// yields the empty path "[]" used for the root.
void AppendKeyPath(std::string& out, const std::vector<const Key*>& chain) {
    for (size_t i = 0; i < chain.size(); ++i) {
        if (i) out += '\\';
        AppendEscaped(out, chain[i]->name, '%');
    }
}

// Only these three types may use the quoted data form, both when writing and when reading.
bool IsStringType(DWORD t) { return t == REG_SZ || t == REG_EXPAND_SZ || t == REG_MULTI_SZ; }

void AppendData(std::string& out, const Value& v) {
    // Data is tested in order: quoted text, then a number, then hex. The first shape that fits is
    // written.
    const std::string& d = v.data;
    if (IsStringType(v.type) && d.size() >= 2 && d.size() % 2 == 0 && d[d.size() - 1] == 0 &&
        d[d.size() - 2] == 0) {
        std::u16string text(d.size() / 2 - 1, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(static_cast<unsigned char>(d[2 * i]) |
                                            (static_cast<unsigned char>(d[2 * i + 1]) << 8));
        AppendQuoted(out, text);
        return;
    }
    // The number form applies only when the size matches the type. A dword of 3 bytes, or a qword
    // of 4, is written as hex instead.
    if ((v.type == REG_DWORD && d.size() == 4) || (v.type == REG_QWORD && d.size() == 8)) {
        out += "0x";
        // Bytes are written from last to first, so the most significant comes first. The bytes 05
        // 00 00 00 become 0x00000005.
        for (size_t i = d.size(); i-- > 0;) {
            static const char* kDigits = "0123456789ABCDEF";
            unsigned char b = static_cast<unsigned char>(d[i]);
            out += kDigits[b >> 4];
            out += kDigits[b & 0xF];
        }
        return;
    }
    // Empty data is written as a bare "hex:". ParseData accepts that and reads it as zero bytes.
    out += "hex:";
    for (size_t i = 0; i < d.size(); ++i) {
        static const char* kDigits = "0123456789abcdef";
        if (i) out += ',';
        unsigned char b = static_cast<unsigned char>(d[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
}

// Writes the tree depth-first, parent before child, which Parse needs because it looks up each
// parent before adding a child. chain is pushed and popped around each recursive call so that it
// always holds the path to k.
void SerializeKey(std::string& out, const Key& k, std::vector<const Key*>& chain) {
    bool isRoot = chain.empty();
    // The root gets a "[]" header only when it holds values. Keys below the root always get a
    // header, even when they are empty, so that they are kept.
    if (!isRoot || !k.values.empty()) {
        out += '\n';
        out += '[';
        AppendKeyPath(out, chain);
        out += "] " + std::to_string(k.id) + " " + std::to_string(k.lastWrite) + "\n";
        for (const auto& v : k.values) {
            if (v.name.empty())
                out += '@';
            else
                AppendQuoted(out, v.name);
            out += " = ";
            // A type with no entry in kTypeNames is written as, for example, "type12".
            out += v.type < kTypeNameCount ? kTypeNames[v.type] : "type" + std::to_string(v.type);
            out += ' ';
            AppendData(out, v);
            out += '\n';
        }
    }
    // Subkeys are already sorted by AddSubkey, so no sorting is done here.
    for (const auto& sub : k.subkeys) {
        chain.push_back(sub.get());
        SerializeKey(out, *sub, chain);
        chain.pop_back();
    }
}

// ---- parsing ---------------------------------------------------------------------

struct Cursor {
    // A view of one line, or one path. pos is the index of the next character to read.
    std::string_view s;
    size_t pos = 0;
    bool AtEnd() const { return pos >= s.size(); }
    // Returns '\0' past the end, so checks against a real character simply fail and the view is
    // never read beyond its bounds.
    char Peek() const { return AtEnd() ? '\0' : s[pos]; }
    void SkipBlanks() {
        while (!AtEnd() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos;
        return true;
    }
};

// Accepts both cases. The writer uses uppercase for numbers and escapes, and lowercase for hex:
// data.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Requires exactly four hex digits. On failure pos is left unmoved and out is not touched.
bool TakeHex4(Cursor& c, char16_t& out) {
    if (c.pos + 4 > c.s.size()) return false;
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
        int h = HexValue(c.s[c.pos + i]);
        if (h < 0) return false;
        v = (v << 4) | static_cast<unsigned>(h);
    }
    c.pos += 4;
    out = static_cast<char16_t>(v);
    return true;
}

// Appends the UTF-8 sequence at the cursor; false for malformed bytes.
bool TakeUtf8(Cursor& c, std::u16string& out) {
    // The caller must make sure pos is before the end. ParseQuoted and ParseKeyPath only call this
    // after AtEnd has returned false.
    unsigned char b = static_cast<unsigned char>(c.s[c.pos]);
    // The lead byte gives the sequence length from 1 to 4. A continuation byte or a byte 0xF8 or
    // higher gives 0 and is refused.
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || c.pos + n > c.s.size()) return false;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(c.s[c.pos + k]) & 0xC0) != 0x80) return false;
    std::u16string u = FromUtf8(c.s.substr(c.pos, n));
    // A result that is empty or starts with U+FFFD is accepted only if re-encoding it gives back
    // the same bytes. A literal U+FFFD in the file therefore passes, and any sequence that does
    // not re-encode to itself is refused.
    if (u.empty() || u[0] == u'\xFFFD') {
        if (ToUtf8(u) != c.s.substr(c.pos, n)) return false;
    }
    out += u;
    c.pos += n;
    return true;
}

// Reads one quoted string and leaves the cursor just past the closing quote. It fails on an
// unknown escape, a raw control character, bad UTF-8, or a missing closing quote.
bool ParseQuoted(Cursor& c, std::u16string& out) {
    out.clear();
    if (!c.Take('"')) return false;
    while (!c.AtEnd()) {
        char ch = c.Peek();
        if (ch == '"') {
            ++c.pos;
            return true;
        }
        if (ch == '\\') {
            ++c.pos;
            char e = c.Peek();
            if (e == '\\' || e == '"') {
                out += static_cast<char16_t>(e);
                ++c.pos;
            } else if (e == 'u') {
                ++c.pos;
                char16_t u;
                if (!TakeHex4(c, u)) return false;
                out += u;
            } else {
                return false;
            }
            continue;
        }
        if (static_cast<unsigned char>(ch) < 0x20) return false;
        if (!TakeUtf8(c, out)) return false;
    }
    return false;
}

// An empty path gives no parts, which means the root. Empty components are refused, so a path with
// a leading, doubled or trailing '\' fails.
bool ParseKeyPath(std::string_view text, std::vector<std::u16string>& parts) {
    parts.clear();
    if (text.empty()) return true;
    Cursor c{text};
    std::u16string cur;
    while (!c.AtEnd()) {
        char ch = c.Peek();
        if (ch == '\\') {
            if (cur.empty()) return false;
            parts.push_back(std::move(cur));
            cur.clear();
            ++c.pos;
        } else if (ch == '%') {
            ++c.pos;
            char16_t u;
            if (!c.Take('u') || !TakeHex4(c, u)) return false;
            cur += u;
        } else if (static_cast<unsigned char>(ch) < 0x20 || ch == '[' || ch == ']') {
            return false;
        } else if (!TakeUtf8(c, cur)) {
            return false;
        }
    }
    // Only the last component is length-checked here. Earlier components must name keys that
    // already exist, and each of those passed this check when it was the last component of its own
    // header.
    if (cur.empty() || cur.size() > 255) return false;
    parts.push_back(std::move(cur));
    return true;
}

// Accepts plain decimal digits only, with no sign or blanks. The 20-character cap and the overflow
// test bound the result by UINT64_MAX.
bool ParseNumber(std::string_view s, uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    uint64_t v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        uint64_t d = static_cast<uint64_t>(ch - '0');
        // Stops before v * 10 + d could wrap. "18446744073709551615" is accepted and
        // "18446744073709551616" is refused.
        if (v > (UINT64_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

// Named types are tried first. "type" followed by a decimal number up to 0xFFFFFFFF covers the
// rest, so "type3" also gives 3.
bool ParseType(std::string_view word, DWORD& type) {
    for (size_t i = 0; i < kTypeNameCount; ++i)
        if (word == kTypeNames[i]) {
            type = static_cast<DWORD>(i);
            return true;
        }
    uint64_t n;
    // The size test needs at least one digit after "type", so a bare "type" is refused.
    if (word.size() > 4 && word.substr(0, 4) == "type" && ParseNumber(word.substr(4), n) && n <= 0xFFFFFFFFULL) {
        type = static_cast<DWORD>(n);
        return true;
    }
    return false;
}

// The form is chosen by the first characters of the data: a quote, "0x", or "hex:". The number and
// hex forms must run to the end of the line, which nextContent has already trimmed, and they leave
// the cursor at the end.
bool ParseData(Cursor& c, DWORD type, std::string& data) {
    data.clear();
    // Quoted text is stored as UTF-16 little-endian followed by one NUL unit. "AB" becomes 41 00
    // 42 00 00 00.
    if (c.Peek() == '"') {
        if (!IsStringType(type)) return false;
        std::u16string text;
        if (!ParseQuoted(c, text)) return false;
        for (char16_t u : text) {
            data += static_cast<char>(u & 0xFF);
            data += static_cast<char>(u >> 8);
        }
        data.append(2, '\0');
        return true;
    }
    // rest is everything left on the line, so trailing characters after the digits count toward
    // the digit total and fail the length check.
    std::string_view rest = c.s.substr(c.pos);
    if (rest.substr(0, 2) == "0x") {
        size_t digits = rest.size() - 2;
        if (!((type == REG_DWORD && digits == 8) || (type == REG_QWORD && digits == 16))) return false;
        // Pairs are read from last to first, so the bytes are stored little-endian. 0x00000005
        // becomes 05 00 00 00.
        for (size_t i = digits / 2; i-- > 0;) {
            int hi = HexValue(rest[2 + 2 * i]), lo = HexValue(rest[3 + 2 * i]);
            if (hi < 0 || lo < 0) return false;
            data += static_cast<char>((hi << 4) | lo);
        }
        c.pos = c.s.size();
        return true;
    }
    // The list must be two-digit pairs joined by single commas, with no blanks and no trailing
    // comma.
    if (rest.substr(0, 4) != "hex:") return false;
    rest.remove_prefix(4);
    size_t i = 0;
    while (i < rest.size()) {
        if (i + 2 > rest.size()) return false;
        int hi = HexValue(rest[i]), lo = HexValue(rest[i + 1]);
        if (hi < 0 || lo < 0) return false;
        data += static_cast<char>((hi << 4) | lo);
        i += 2;
        if (i < rest.size()) {
            if (rest[i] != ',' || i + 1 == rest.size()) return false;
            ++i;
        }
    }
    c.pos = c.s.size();
    return true;
}

}  // namespace

// The "next" line comes before any key so that Parse can check every key id against it.
std::string Serialize(const Hive& h) {
    std::string out = "VDLX registry 1\nnext " + std::to_string(h.nextId) + "\n";
    std::vector<const Key*> chain;
    SerializeKey(out, h.root, chain);
    return out;
}

// out is reset first, so on failure it may hold a partly built tree. Any error in any line rejects
// the whole text.
bool Parse(const std::string& text, Hive& out) {
    out = Hive();
    std::vector<std::string_view> lines;
    {
        std::string_view all(text);
        size_t pos = 0;
        while (pos < all.size()) {
            size_t nl = all.find('\n', pos);
            if (nl == std::string_view::npos) nl = all.size();
            std::string_view line = all.substr(pos, nl - pos);
            // Lines ending in CRLF are accepted as well as LF.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.push_back(line);
            pos = nl + 1;
        }
    }
    size_t li = 0;
    // Returns the next line that is not blank and not a '#' comment, with surrounding blanks and
    // tabs trimmed. li moves past every skipped line.
    auto nextContent = [&](std::string_view& line) {
        while (li < lines.size()) {
            line = lines[li++];
            size_t a = line.find_first_not_of(" \t");
            if (a == std::string_view::npos || line[a] == '#') continue;
            line.remove_prefix(a);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
            return true;
        }
        return false;
    };
    std::string_view line;
    // The header must match exactly, after trimming, and must come before any other content.
    if (!nextContent(line) || line != "VDLX registry 1") return false;
    if (!nextContent(line) || line.substr(0, 5) != "next ") return false;
    // A next id of 0 is refused. Key ids must be below next, and 0 belongs to the root, so 0 would
    // leave no valid id.
    if (!ParseNumber(line.substr(5), out.nextId) || out.nextId == 0) return false;

    // Each non-root key id must be distinct. The root may appear at most once and only with id 0.
    std::vector<uint64_t> seenIds;
    Key* current = nullptr;
    bool rootSeen = false;
    while (nextContent(line)) {
        if (line[0] == '[') {
            // The first ']' ends the path. A ']' inside a name is always written as %u005D, so it
            // cannot end the path early.
            size_t close = line.find(']');
            if (close == std::string_view::npos) return false;
            std::vector<std::u16string> parts;
            // Paths more than 512 components deep are refused.
            if (!ParseKeyPath(line.substr(1, close - 1), parts) || parts.size() > 512) return false;
            Cursor c{line, close + 1};
            c.SkipBlanks();
            size_t sp = line.find(' ', c.pos);
            if (sp == std::string_view::npos) return false;
            uint64_t id, time;
            // After the path come the id, exactly one space, and the time. Extra spaces before the
            // time make the time fail to parse.
            if (!ParseNumber(line.substr(c.pos, sp - c.pos), id) || !ParseNumber(line.substr(sp + 1), time))
                return false;
            // A "[]" header only sets the root's lastWrite and makes the root the target of the
            // following value lines.
            if (parts.empty()) {
                if (rootSeen || id != 0) return false;
                rootSeen = true;
                out.root.lastWrite = time;
                current = &out.root;
                continue;
            }
            // With next at 7, for example, the ids 1 to 6 are allowed.
            if (id == 0 || id >= out.nextId) return false;
            for (uint64_t s : seenIds)
                if (s == id) return false;
            seenIds.push_back(id);
            Key* parent = &out.root;
            // Every parent must already have been created by an earlier header. That holds when
            // parents are listed before children.
            for (size_t i = 0; i + 1 < parts.size(); ++i) {
                parent = parent->FindSubkey(parts[i]);
                if (!parent) return false;  // parents come first
            }
            if (parent->FindSubkey(parts.back())) return false;  // duplicate key
            current = parent->AddSubkey(std::move(parts.back()), id, time);
            continue;
        }
        // A value line before any key header is refused.
        if (!current) return false;
        Cursor c{line};
        Value v;
        if (c.Take('@')) {
            // default value: empty name
        } else if (!ParseQuoted(c, v.name) || v.name.empty() || v.name.size() > 16383) {
            return false;
        }
        c.SkipBlanks();
        if (!c.Take('=')) return false;
        c.SkipBlanks();
        // The type word ends at the first space. After it, any run of blanks may come before the
        // data.
        size_t sp = line.find(' ', c.pos);
        if (sp == std::string_view::npos) return false;
        if (!ParseType(line.substr(c.pos, sp - c.pos), v.type)) return false;
        c.pos = sp;
        c.SkipBlanks();
        if (!ParseData(c, v.type, v.data)) return false;
        c.SkipBlanks();
        // Anything other than blanks after the data, such as a second quoted string, rejects the
        // text.
        if (!c.AtEnd()) return false;
        // Value names are unique within a key without regard to case. A second "count" after
        // "Count" is refused.
        if (current->FindValue(v.name)) return false;  // duplicate value
        current->values.push_back(std::move(v));
    }
    return true;
}

// ---- cache and file access ------------------------------------------------------

namespace {

// Indexed by root number; each root has its own file and its own cache slot.
const char* const kFileNames[kRootCount] = {"HKLM.reg", "HKCU.reg", "HKU.reg"};

// Identifies the file version that was read. A change in device, inode, size or nanosecond mtime,
// such as a rename over the file, causes a re-read.
struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    // Two missing files compare equal only when every other field also keeps its default.
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
};

FileStamp StampOf(const struct stat& st) {
    FileStamp s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    // Combines seconds and nanoseconds into one count so that two writes within the same second
    // still differ.
    s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

// valid means the slot matches the file as of stamp and generation. corrupt means Read and Write
// return ERROR_BADDB.
struct Cached {
    bool valid = false;
    // The RootGeneration value at the time of loading. When it differs, the cache is reloaded even
    // if the stamp is unchanged.
    uint64_t generation = 0;
    FileStamp stamp;
    // Set when the file could not be read or parsed. hive is then left empty.
    bool corrupt = false;
    Hive hive;
};

std::mutex g_lock;  // guards the cache and every use of a cached tree
// One slot per root, reached only while g_lock is held.
Cached g_cache[kRootCount];

// Each root's file lives under RootDir() in "registry/".
std::string FilePath(int root) { return RootDir() + "/registry/" + kFileNames[root]; }

// Brings the cache of ROOT up to date with its file. Called with g_lock held.
void Refresh(int root) {
    // c is overwritten in place. A caller's reference to c.hive stays the same object, but its
    // contents may be replaced.
    Cached& c = g_cache[root];
    const std::string path = FilePath(root);
    const uint64_t gen = RootGeneration();
    struct stat st;
    // A missing file is treated as an empty, valid tree rather than an error. The first write then
    // creates the file.
    if (::stat(path.c_str(), &st) != 0) {
        if (c.valid && c.generation == gen && !c.stamp.exists) return;
        c = Cached();
        c.valid = true;
        c.generation = gen;
        return;
    }
    // Nothing is read when the slot is valid, the generation matches, and the file's stamp is
    // unchanged.
    if (c.valid && c.generation == gen && c.stamp == StampOf(st)) return;
    // Read through one descriptor so the stamp describes exactly the bytes read.
    c = Cached();
    c.generation = gen;
    // Only a regular file of a size a hive can have is read: a FIFO or a
    // device in its place is a damaged hive, never a hang.
    int fd;
    // A file larger than kStoreReadLimit is marked corrupt with valid false, so the next call
    // checks it again.
    if (!OpenRegularFile(path, fd, st) || static_cast<uint64_t>(st.st_size) > kStoreReadLimit) {
        if (fd >= 0) ::close(fd);
        c.valid = false;
        c.corrupt = true;
        return;
    }
    std::string text;
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        // Also caps a file that grows while it is being read, since st_size was taken before
        // reading began.
        if (text.size() + static_cast<size_t>(n) > kStoreReadLimit) {
            ok = false;
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) {
        c.corrupt = true;  // unreadable now; try again next call
        return;
    }
    // A parse failure is cached with the stamp, so the file stays corrupt and is not parsed again
    // until its stamp or the generation changes.
    c.valid = true;
    c.stamp = StampOf(st);
    // A failed Parse may leave part of a tree in c.hive, so it is reset to an empty Hive.
    c.corrupt = !Parse(text, c.hive);
    if (c.corrupt) c.hive = Hive();
}

}  // namespace

// fn runs while g_lock is held and sees the cached tree directly. It must not call Read or Write
// on the same thread, because std::mutex is not recursive.
LSTATUS Read(int root, const std::function<LSTATUS(const Hive&)>& fn) {
    if (root < 0 || root >= kRootCount) return ERROR_INVALID_HANDLE;
    std::lock_guard<std::mutex> g(g_lock);
    Refresh(root);
    if (g_cache[root].corrupt) return ERROR_BADDB;
    // fn's status is returned unchanged. Any reference into the tree must not be kept past fn.
    return fn(g_cache[root].hive);
}

// fn edits the cached tree in place and sets changed when the file needs rewriting. Returning a
// failure status, or leaving changed false, writes nothing.
LSTATUS Write(int root, const std::function<LSTATUS(Hive&, bool& changed)>& fn) {
    if (root < 0 || root >= kRootCount) return ERROR_INVALID_HANDLE;
    // The file lock is taken before g_lock, and it is held until the new file is written.
    FileLock fileLock(std::string("registry-") + kFileNames[root]);
    if (!fileLock.Held()) return ERROR_CANTWRITE;  // never changed unlocked
    std::lock_guard<std::mutex> g(g_lock);
    // Refreshing under the file lock means fn starts from the latest contents of the file.
    Refresh(root);
    Cached& c = g_cache[root];
    if (c.corrupt) return ERROR_BADDB;
    bool changed = false;
    LSTATUS rc = fn(c.hive, changed);
    // On this early return, edits fn made are not written, and the cache's stamp still matches the
    // file.
    if (rc != ERROR_SUCCESS || !changed) return rc;
    std::string text = Serialize(c.hive);
    // Marking the slot not valid makes the next Refresh reload the file, dropping the edited tree
    // that could not be saved.
    if (text.size() > kStoreReadLimit) {  // it could not be read again
        c.valid = false;
        return ERROR_CANTWRITE;
    }
    std::error_code ec;
    std::filesystem::create_directories(RootDir() + "/registry", ec);
    const std::string path = FilePath(root);
    bool written = AtomicWriteFile(path, text.data(), text.size());
    struct stat st;
    // Taking a new stamp lets later calls use the tree without reading the file again. If stat
    // fails, valid is cleared and the file is reloaded on the next call.
    if (written && ::stat(path.c_str(), &st) == 0) {
        c.stamp = StampOf(st);  // the tree in memory is what the file now holds
    } else {
        c.valid = false;  // the next call re-reads the file
    }
    return written ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace vx::reg

// Resources: the resource-library text format, FindResource / LoadResource /
// SizeofResource and LoadString.
//
// A resource-only library is a UTF-8 text file (an optional byte-order mark is
// skipped; CR LF or LF line ends):
//
//   VDLXRES 1
//   # a comment (a line that starts with '#'); blank lines are ignored
//   STRING 153 "0.1 mm"
//   STRING 7002 "Line one\nLine \"two\"\t\u00E9"
//   RCDATA 1 "bytes of the UTF-8 text"
//   RCDATA 2 HEX 00 01 fe ff
//       10 20 30
//   RCDATA SETTINGS FILE data/settings.bin
//   BITMAP 301 pictures/tray.bmp
//   DIALOG 100 ...
//       <indented lines of the dialog>
//
// Every entry starts in column 0 with "TYPE ID [arguments]"; indented lines
// that follow belong to the entry as its body. TYPE is a keyword (STRING,
// BITMAP, ICON, MENU, DIALOG, RCDATA), a number (a numbered custom type) or
// any other name (a named custom type, upper-cased as Windows does). ID is a
// number 0..65535 or a name (upper-cased). Quoted texts take the escapes \n
// \r \t \0 \\ \" and \uXXXX (one UTF-16 unit). Files named by entries are
// relative to the folder of the resource file.
//
// STRING entries make the RT_STRING blocks laid out as Windows lays them out
// (block n holds strings (n-1)*16 .. (n-1)*16+15, each a WORD length and that
// many UTF-16 units). BITMAP gives the bitmap file without its 14-byte file
// header (the packed device-independent bitmap Windows stores). RCDATA and
// custom types give their bytes: a quoted UTF-8 text, HEX bytes (continued on
// body lines) or a FILE. ICON gives the bytes of its file. DIALOG and MENU
// are kept as written (header arguments and body lines) for the window
// manager to interpret. Types that later parts of the system need are added
// as new keywords; an unknown name is always a custom type, so older readers
// never reject newer files for their new entries.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <tuple>

#include "../include/kernel32_module.h"
#include "resource_internal.h"

namespace vx {
namespace {

constexpr char kMagic[] = "VDLXRES";

struct Keyword {
    const char* word;
    WORD type;
};
constexpr Keyword kKeywords[] = {{"BITMAP", 2}, {"ICON", 3}, {"MENU", 4}, {"DIALOG", 5},
                                 {"STRING", 6}, {"RCDATA", 10}};

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
    return true;
}

// A decimal number 0..65535.
bool ParseWord(const std::string& s, WORD& out) {
    if (s.empty() || s.size() > 5) return false;
    unsigned v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > 0xFFFF) return false;
    out = static_cast<WORD>(v);
    return true;
}

std::u16string UpperName(const std::string& s) {
    std::u16string w = FromUtf8(s);
    for (auto& c : w) c = UpperChar(c);
    return w;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted text at the start of S; the rest must be blank.
bool ParseQuoted(const std::string& s, std::u16string& out, std::string& why) {
    if (s.empty() || s[0] != '"') {
        why = "expected a quoted text";
        return false;
    }
    out.clear();
    std::string pending;
    auto flush = [&] {
        out += FromUtf8(pending);
        pending.clear();
    };
    size_t i = 1;
    for (;; ++i) {
        if (i >= s.size()) {
            why = "unterminated text";
            return false;
        }
        char c = s[i];
        if (c == '"') break;
        if (c != '\\') {
            pending += c;
            continue;
        }
        if (++i >= s.size()) {
            why = "unterminated text";
            return false;
        }
        char e = s[i];
        switch (e) {
            case 'n': pending += '\n'; break;
            case 'r': pending += '\r'; break;
            case 't': pending += '\t'; break;
            case '0': pending += '\0'; break;
            case '\\': pending += '\\'; break;
            case '"': pending += '"'; break;
            case 'u': {
                if (i + 4 >= s.size()) {
                    why = "bad \\u escape";
                    return false;
                }
                unsigned v = 0;
                for (int k = 1; k <= 4; ++k) {
                    int d = HexDigit(s[i + static_cast<size_t>(k)]);
                    if (d < 0) {
                        why = "bad \\u escape";
                        return false;
                    }
                    v = v * 16 + static_cast<unsigned>(d);
                }
                flush();
                out += static_cast<char16_t>(v);
                i += 4;
                break;
            }
            default: why = std::string("unknown escape \\") + e; return false;
        }
    }
    flush();
    if (!Trim(s.substr(i + 1)).empty()) {
        why = "text after the closing quote";
        return false;
    }
    return true;
}

// A file name argument: quoted or a single word.
bool ParseFileArg(const std::string& s, std::string& out, std::string& why) {
    if (!s.empty() && s[0] == '"') {
        std::u16string w;
        if (!ParseQuoted(s, w, why)) return false;
        out = ToUtf8(w);
    } else {
        out = Trim(s);
        if (out.empty() || out.find_first_of(" \t") != std::string::npos) {
            why = "expected a file name";
            return false;
        }
    }
    for (auto& c : out)
        if (c == '\\') c = '/';
    return true;
}

bool ReadRelativeFile(const std::string& hostDir, const std::string& rel, std::string& bytes, std::string& why) {
    std::string path = (!rel.empty() && rel[0] == '/') ? rel : hostDir + "/" + rel;
    if (!ReadWholeFile(path, bytes)) {
        why = "cannot read " + rel;
        return false;
    }
    return true;
}

bool ParseHex(const std::string& s, std::vector<BYTE>& out, std::string& why) {
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
            continue;
        }
        int hi = HexDigit(s[i]);
        int lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        if (hi < 0 || lo < 0 || (i + 2 < s.size() && s[i + 2] != ' ' && s[i + 2] != '\t')) {
            why = "bad hex byte";
            return false;
        }
        out.push_back(static_cast<BYTE>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// The bytes of an RCDATA or custom-type entry.
bool ParseData(ResourceEntry& e, const std::string& hostDir, std::string& why) {
    const std::string& a = e.args;
    if (!a.empty() && a[0] == '"') {
        if (!e.body.empty()) {
            why = "a quoted text takes no body lines";
            return false;
        }
        std::u16string w;
        if (!ParseQuoted(a, w, why)) return false;
        std::string u = ToUtf8(w);
        e.data.assign(u.begin(), u.end());
        return true;
    }
    std::string word = a.substr(0, a.find_first_of(" \t"));
    std::string rest = word.size() < a.size() ? Trim(a.substr(word.size())) : "";
    if (word == "HEX") {
        if (!ParseHex(rest, e.data, why)) return false;
        for (const auto& line : e.body)
            if (!ParseHex(line, e.data, why)) return false;
        return true;
    }
    if (word == "FILE") {
        std::string rel, bytes;
        if (!e.body.empty()) {
            why = "FILE takes no body lines";
            return false;
        }
        if (!ParseFileArg(rest, rel, why) || !ReadRelativeFile(hostDir, rel, bytes, why)) return false;
        e.data.assign(bytes.begin(), bytes.end());
        return true;
    }
    why = "expected a quoted text, HEX or FILE";
    return false;
}

bool ParseBitmap(ResourceEntry& e, const std::string& hostDir, std::string& why) {
    std::string rel, bytes;
    if (!e.body.empty()) {
        why = "BITMAP takes no body lines";
        return false;
    }
    if (!ParseFileArg(e.args, rel, why) || !ReadRelativeFile(hostDir, rel, bytes, why)) return false;
    // File header (14 bytes) then at least the size field of an info header.
    if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') {
        why = rel + " is not a bitmap file";
        return false;
    }
    e.data.assign(bytes.begin() + 14, bytes.end());
    return true;
}

void BuildStringBlocks(ResourceSet& set) {
    std::map<WORD, std::vector<const std::u16string*>> blocks;
    for (const auto& [id, text] : set.strings) {
        auto& b = blocks[static_cast<WORD>((id >> 4) + 1)];
        b.resize(16, nullptr);
        b[id & 15] = &text;
    }
    for (const auto& [block, texts] : blocks) {
        auto e = std::make_unique<ResourceEntry>();
        e->typeId = 6;
        e->id = block;
        for (const std::u16string* t : texts) {
            WORD len = t ? static_cast<WORD>(t->size()) : 0;
            e->data.push_back(static_cast<BYTE>(len & 0xFF));
            e->data.push_back(static_cast<BYTE>(len >> 8));
            if (t)
                for (char16_t c : *t) {
                    e->data.push_back(static_cast<BYTE>(c & 0xFF));
                    e->data.push_back(static_cast<BYTE>(c >> 8));
                }
        }
        set.entries.push_back(std::move(e));
    }
}

}  // namespace

const ResourceEntry* ResourceSet::Find(WORD typeId, const std::u16string& typeName, WORD id,
                                       const std::u16string& name) const {
    for (const auto& e : entries)
        if (e->typeId == typeId && e->typeName == typeName && e->id == id && e->name == name) return e.get();
    return nullptr;
}

bool ResourceSet::Owns(const void* entry) const {
    for (const auto& e : entries)
        if (e.get() == entry) return true;
    return false;
}

bool IsResourceFile(const std::string& head) {
    size_t start = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    return head.compare(start, sizeof kMagic - 1, kMagic) == 0 &&
           (head.size() == start + sizeof kMagic - 1 || head[start + sizeof kMagic - 1] == ' ');
}

std::shared_ptr<const ResourceSet> ParseResources(const std::string& text, const std::string& hostDir,
                                                  std::string* error) {
    auto set = std::make_shared<ResourceSet>();
    std::vector<std::string> lines;
    {
        size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        while (pos <= text.size()) {
            size_t nl = text.find('\n', pos);
            std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            if (nl == std::string::npos) break;
            pos = nl + 1;
        }
    }
    auto fail = [&](size_t line, const std::string& why) -> std::shared_ptr<const ResourceSet> {
        if (error) *error = "line " + std::to_string(line) + ": " + why;
        return nullptr;
    };
    if (lines.empty() || Trim(lines[0]) != "VDLXRES 1") return fail(1, "not a VDLXRES 1 resource file");

    // Group the lines into entries: a header in column 0 and its indented body.
    std::vector<std::unique_ptr<ResourceEntry>> raw;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (Trim(line).empty() || line[0] == '#') continue;
        if (line[0] == ' ' || line[0] == '\t') {
            if (raw.empty()) return fail(i + 1, "indented line outside an entry");
            raw.back()->body.push_back(Trim(line));
            continue;
        }
        auto e = std::make_unique<ResourceEntry>();
        e->line = static_cast<int>(i + 1);
        std::string s = line;
        size_t a = s.find_first_of(" \t");
        std::string typeTok = s.substr(0, a);
        std::string rest = a == std::string::npos ? "" : Trim(s.substr(a));
        size_t b = rest.find_first_of(" \t");
        std::string idTok = rest.substr(0, b);
        e->args = b == std::string::npos ? "" : Trim(rest.substr(b));
        if (idTok.empty()) return fail(i + 1, "missing resource id");

        bool keyword = false;
        for (const auto& k : kKeywords)
            if (typeTok == k.word) {
                e->typeId = k.type;
                keyword = true;
            }
        if (!keyword) {
            WORD t;
            if (ParseWord(typeTok, t)) {
                if (t == 0 || t == 6) return fail(i + 1, "resource type " + typeTok + " cannot be written as a number");
                e->typeId = t;
            } else if (IsIdentifier(typeTok)) {
                e->typeName = UpperName(typeTok);
            } else {
                return fail(i + 1, "bad resource type " + typeTok);
            }
        }
        if (!ParseWord(idTok, e->id)) {
            if (!IsIdentifier(idTok)) return fail(i + 1, "bad resource id " + idTok);
            if (e->typeId == 6) return fail(i + 1, "a string id is a number");
            e->name = UpperName(idTok);
        }
        raw.push_back(std::move(e));
    }

    std::set<std::tuple<WORD, std::u16string, WORD, std::u16string>> seen;
    for (auto& e : raw) {
        std::string why;
        bool ok = true;
        if (e->typeId == 6) {
            std::u16string textValue;
            if (!e->body.empty()) {
                why = "STRING takes no body lines";
                ok = false;
            } else if (!ParseQuoted(e->args, textValue, why)) {
                ok = false;
            } else if (textValue.size() > 0xFFFF) {
                why = "string too long";
                ok = false;
            } else if (!set->strings.emplace(e->id, std::move(textValue)).second) {
                why = "string " + std::to_string(e->id) + " defined twice";
                ok = false;
            }
            if (!ok) return fail(static_cast<size_t>(e->line), why);
            continue;
        }
        if (!seen.emplace(e->typeId, e->typeName, e->id, e->name).second)
            return fail(static_cast<size_t>(e->line), "resource defined twice");
        switch (e->typeId) {
            case 2: ok = ParseBitmap(*e, hostDir, why); break;
            case 3: {
                std::string rel, bytes;
                ok = ParseFileArg(e->args, rel, why) && ReadRelativeFile(hostDir, rel, bytes, why);
                if (ok) e->data.assign(bytes.begin(), bytes.end());
                break;
            }
            case 4:
            case 5: {
                std::string t = e->args;
                for (const auto& l : e->body) t += "\n" + l;
                e->data.assign(t.begin(), t.end());
                break;
            }
            default: ok = ParseData(*e, hostDir, why); break;
        }
        if (!ok) return fail(static_cast<size_t>(e->line), why);
        set->entries.push_back(std::move(e));
    }
    BuildStringBlocks(*set);
    return set;
}

std::shared_ptr<const ResourceSet> LoadResourceFile(const std::string& hostPath, std::string* error) {
    std::string text;
    if (!ReadWholeFile(hostPath, text)) {
        if (error) *error = "cannot read " + hostPath;
        return nullptr;
    }
    size_t cut = hostPath.rfind('/');
    return ParseResources(text, cut == std::string::npos ? "." : hostPath.substr(0, cut), error);
}

}  // namespace vx

namespace {

// A type or name argument: a number (MAKEINTRESOURCE or "#123") or a name.
bool ResolveId(LPCWSTR p, WORD& id, std::u16string& name) {
    id = 0;
    name.clear();
    if (IS_INTRESOURCE(p)) {
        id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(p));
        return id != 0;
    }
    std::u16string s(p);
    if (s.empty()) return false;
    if (s[0] == u'#') {
        unsigned v = 0;
        if (s.size() < 2 || s.size() > 6) return false;
        for (size_t i = 1; i < s.size(); ++i) {
            if (s[i] < u'0' || s[i] > u'9') return false;
            v = v * 10 + static_cast<unsigned>(s[i] - u'0');
        }
        if (v == 0 || v > 0xFFFF) return false;
        id = static_cast<WORD>(v);
        return true;
    }
    for (auto& c : s) c = vx::UpperChar(c);
    name = s;
    return true;
}

std::shared_ptr<const vx::ResourceSet> ResourcesOf(HMODULE h) {
    bool known = false;
    auto set = vx::ModuleResources(h, &known);
    if (!set) vx::SetError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return set;
}

const vx::ResourceEntry* CheckedEntry(const vx::ResourceSet& set, HRSRC h) {
    const void* p = h;
    if (!p || !set.Owns(p)) return nullptr;
    return static_cast<const vx::ResourceEntry*>(p);
}

BYTE g_emptyResource = 0;

// The text of string ID: false when absent (a zero length counts as absent,
// as Windows cannot tell them apart), with the error set.
bool FindString(HINSTANCE h, UINT id, const char16_t*& text, WORD& len) {
    auto set = ResourcesOf(h);
    if (!set) return false;
    if (id > 0xFFFF) {
        vx::SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    const vx::ResourceEntry* block = set->Find(6, u"", static_cast<WORD>((id >> 4) + 1), u"");
    if (!block) {
        vx::SetError(set->strings.empty() ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    const std::vector<BYTE>& d = block->data;
    size_t pos = 0;
    for (UINT i = 0;; ++i) {
        if (pos + 2 > d.size()) {
            vx::SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return false;
        }
        WORD n = static_cast<WORD>(d[pos] | (d[pos + 1] << 8));
        if (i == (id & 15)) {
            if (n == 0 || pos + 2 + n * 2u > d.size()) {
                vx::SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return false;
            }
            text = reinterpret_cast<const char16_t*>(d.data() + pos + 2);  // kept 2-aligned by the layout
            len = n;
            return true;
        }
        pos += 2 + n * 2u;
    }
}

}  // namespace

WINBASEAPI HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
    (void)wLanguage;  // resources carry no language here: every language finds them
    WORD typeId, id;
    std::u16string typeName, name;
    if (!ResolveId(lpType, typeId, typeName)) {
        vx::SetError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!ResolveId(lpName, id, name)) {
        vx::SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto set = ResourcesOf(hModule);
    if (!set) return nullptr;
    if (const vx::ResourceEntry* e = set->Find(typeId, typeName, id, name))
        return reinterpret_cast<HRSRC>(const_cast<vx::ResourceEntry*>(e));
    bool typeKnown = false;
    for (const auto& e : set->entries)
        if (e->typeId == typeId && e->typeName == typeName) typeKnown = true;
    vx::SetError(typeKnown ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

WINBASEAPI HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    return FindResourceExW(hModule, lpType, lpName, 0);
}

WINBASEAPI HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    auto set = ResourcesOf(hModule);
    if (!set) return nullptr;
    const vx::ResourceEntry* e = CheckedEntry(*set, hResInfo);
    if (!e) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The data lives as long as the module is loaded, as an image's resources do.
    return e->data.empty() ? static_cast<HGLOBAL>(&g_emptyResource)
                           : static_cast<HGLOBAL>(const_cast<BYTE*>(e->data.data()));
}

WINBASEAPI LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

WINBASEAPI DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    auto set = ResourcesOf(hModule);
    if (!set) return 0;
    const vx::ResourceEntry* e = CheckedEntry(*set, hResInfo);
    if (!e) {
        vx::SetError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(e->data.size());
}

WINBASEAPI BOOL WINAPI FreeResource(HGLOBAL hResData) {
    (void)hResData;  // module resources are released with their module
    return FALSE;
}

WINBASEAPI int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax < 0) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char16_t* text = nullptr;
    WORD len = 0;
    bool found = FindString(hInstance, uID, text, len);
    if (cchBufferMax == 0) {
        // The buffer receives a read-only pointer to the text itself.
        LPCWSTR ptr = found ? text : nullptr;
        std::memcpy(lpBuffer, &ptr, sizeof ptr);
        return found ? len : 0;
    }
    if (!found) {
        lpBuffer[0] = 0;
        return 0;
    }
    int n = std::min<int>(len, cchBufferMax - 1);
    std::memcpy(lpBuffer, text, static_cast<size_t>(n) * sizeof(WCHAR));
    lpBuffer[n] = 0;
    return n;
}

WINBASEAPI int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
    if (!lpBuffer || cchBufferMax <= 0) {
        vx::SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char16_t* text = nullptr;
    WORD len = 0;
    if (!FindString(hInstance, uID, text, len)) {
        lpBuffer[0] = 0;
        return 0;
    }
    // Character by character, so a double-byte character is never split.
    std::string ansi;
    const size_t room = static_cast<size_t>(cchBufferMax - 1);
    for (size_t i = 0; i < len;) {
        size_t units = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < len) ? 2 : 1;
        std::string piece = vx::WideToAnsi(std::u16string_view(text + i, units));
        if (ansi.size() + piece.size() > room) break;
        ansi += piece;
        i += units;
    }
    std::memcpy(lpBuffer, ansi.data(), ansi.size());
    lpBuffer[ansi.size()] = 0;
    return static_cast<int>(ansi.size());
}

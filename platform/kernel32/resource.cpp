// Resources: the compiled resource file (.res), FindResource / LoadResource /
// SizeofResource and LoadString.
//
// A resource library of the stand-in is a compiled resource file, as the
// resource compiler writes it from a resource script: a sequence of records,
// each starting on a four-byte boundary:
//
//   DWORD DataSize          bytes of data after the header
//   DWORD HeaderSize        bytes of the header, these two fields included
//   type                    0xFFFF then a WORD number, or a zero-terminated
//   name                    UTF-16 name (upper-cased by the compiler)
//   (padding to four bytes)
//   DWORD DataVersion
//   WORD  MemoryFlags
//   WORD  LanguageId
//   DWORD Version
//   DWORD Characteristics
//   BYTE  data[DataSize], then padding to four bytes
//
// The first record is the empty entry (no data, type and name number 0), by
// which the file is recognised. The data of each resource is what the
// compiler writes into an image's resource section: string tables in blocks
// of sixteen (block n holds strings (n-1)*16 .. (n-1)*16+15, each a WORD
// length and that many UTF-16 units), a bitmap without its file header, an
// icon as one RT_ICON entry per image and an RT_GROUP_ICON directory, dialog
// and menu templates as the window manager reads them.
//
// The file comes from outside: every size and offset is checked against the
// file before it is used, and a malformed file is refused as a whole.
#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "../include/kernel32_module.h"
#include "../include/kernel32_system.h"
#include "resource_internal.h"

namespace vx {
namespace {

constexpr size_t kEmptyEntrySize = 32;
constexpr BYTE kEmptyEntry[kEmptyEntrySize] = {0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,
                                               0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};
// DataVersion, MemoryFlags, LanguageId, Version and Characteristics.
constexpr size_t kHeaderTail = 16;

WORD Word(const std::vector<BYTE>& f, size_t at) { return static_cast<WORD>(f[at] | (f[at + 1] << 8)); }

DWORD Dword(const std::vector<BYTE>& f, size_t at) {
    return static_cast<DWORD>(f[at]) | static_cast<DWORD>(f[at + 1]) << 8 | static_cast<DWORD>(f[at + 2]) << 16 |
           static_cast<DWORD>(f[at + 3]) << 24;
}

size_t AlignUp4(size_t n) { return (n + 3) & ~size_t{3}; }

// The type or name field at *pos, which must end by END: a number (0xFFFF and
// a WORD) or a zero-terminated UTF-16 name, upper-cased.
bool ReadIdField(const std::vector<BYTE>& f, size_t& pos, size_t end, WORD& id, std::u16string& name) {
    if (end - pos < 2) return false;
    if (Word(f, pos) == 0xFFFF) {
        if (end - pos < 4) return false;
        id = Word(f, pos + 2);
        pos += 4;
        return true;
    }
    for (;;) {
        if (end - pos < 2) return false;
        char16_t c = static_cast<char16_t>(Word(f, pos));
        pos += 2;
        if (c == 0) break;
        name += UpperChar(c);
    }
    return !name.empty();
}

std::shared_ptr<const ResourceSet> Fail(std::string* error, size_t at, const std::string& why) {
    if (error) *error = "offset " + std::to_string(at) + ": " + why;
    return nullptr;
}

}  // namespace

// The type's number and name (its length first), then the resource's.
std::u16string ResourceSet::ResourceKey(WORD typeId, const std::u16string& typeName, WORD id,
                                        const std::u16string& name, bool typeOnly) {
    std::u16string key;
    key.reserve(4 + typeName.size() + name.size());
    key.push_back(static_cast<char16_t>(typeId));
    key.push_back(static_cast<char16_t>(typeName.size()));
    key += typeName;
    if (typeOnly) return key;
    key.push_back(static_cast<char16_t>(id));
    key += name;
    return key;
}

const ResourceEntry* ResourceSet::Find(WORD typeId, const std::u16string& typeName, WORD id,
                                       const std::u16string& name, WORD language, DWORD* error) const {
    // Every language of that type and name, as indexes into the entries.
    static const std::vector<size_t> kNone;
    const std::vector<size_t>* found = &kNone;
    if (auto it = byName.find(ResourceKey(typeId, typeName, id, name)); it != byName.end()) found = &it->second;
    const ResourceEntry* best = Choose(*found, language);
    if (!best && error) {
        const bool typeSeen = types.count(ResourceKey(typeId, typeName, 0, {}, true)) != 0;
        *error = !typeSeen ? ERROR_RESOURCE_TYPE_NOT_FOUND
                 : found->empty() ? ERROR_RESOURCE_NAME_NOT_FOUND
                                  : ERROR_RESOURCE_LANG_NOT_FOUND;
    }
    return best;
}

const ResourceEntry* ResourceSet::Choose(const std::vector<size_t>& found, WORD language) const {
    auto inLanguage = [&](WORD lang) -> const ResourceEntry* {
        for (size_t i : found)
            if (entries[i].language == lang) return &entries[i];
        return nullptr;
    };
    const ResourceEntry* best = nullptr;
    if (PRIMARYLANGID(language) != LANG_NEUTRAL) {
        best = inLanguage(language);  // a named language: that one only
    } else if (!found.empty()) {
        // A neutral request: the user's language, that language without its
        // sublanguage, a neutral resource, English, and else the first there is.
        const WORD user = GetUserDefaultUILanguage();
        const WORD order[] = {user, static_cast<WORD>(PRIMARYLANGID(user)), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                              MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL)};
        for (WORD lang : order)
            if (!best) best = inLanguage(lang);
        if (!best) best = &entries[found.front()];
    }
    return best;
}

bool ResourceSet::Owns(const void* entry) const {
    for (const auto& e : entries)
        if (&e == entry) return true;
    return false;
}

bool IsResourceFile(const std::string& head) {
    return head.size() >= kEmptyEntrySize && std::memcmp(head.data(), kEmptyEntry, kEmptyEntrySize) == 0;
}

std::shared_ptr<const ResourceSet> ParseResources(std::vector<BYTE> file, std::string* error) {
    auto set = std::make_shared<ResourceSet>();
    set->file = std::move(file);
    const std::vector<BYTE>& f = set->file;
    const size_t size = f.size();
    if (size < kEmptyEntrySize || std::memcmp(f.data(), kEmptyEntry, kEmptyEntrySize) != 0)
        return Fail(error, 0, "not a compiled resource file");

    std::set<std::tuple<WORD, std::u16string, WORD, std::u16string, WORD>> seen;
    size_t pos = kEmptyEntrySize;
    while (pos < size) {
        // POS is on a four-byte boundary: every step below keeps it there.
        const size_t start = pos;
        if (size - pos < 8) return Fail(error, pos, "truncated record header");
        const DWORD dataSize = Dword(f, pos);
        const DWORD headerSize = Dword(f, pos + 4);
        if (headerSize % 4 != 0) return Fail(error, pos, "header size not a multiple of four");
        if (headerSize > size - pos) return Fail(error, pos, "header runs past the end of the file");
        const size_t headerEnd = pos + headerSize;
        if (headerSize < 8) return Fail(error, pos, "header too short");

        ResourceEntry e;
        size_t p = pos + 8;
        if (!ReadIdField(f, p, headerEnd, e.typeId, e.typeName)) return Fail(error, pos, "bad resource type");
        if (!ReadIdField(f, p, headerEnd, e.id, e.name)) return Fail(error, pos, "bad resource name");
        p = AlignUp4(p);  // never past headerEnd, which is aligned too
        if (headerEnd - p < kHeaderTail) return Fail(error, pos, "header too short");
        e.language = Word(f, p + 6);
        if (dataSize > size - headerEnd) return Fail(error, pos, "data runs past the end of the file");
        e.offset = headerEnd;
        e.size = dataSize;

        // The last record may end the file without its padding.
        pos = std::min(size, AlignUp4(headerEnd + dataSize));

        if (e.typeId == 0 && e.typeName.empty()) {
            if (dataSize != 0) return Fail(error, start, "resource type 0");
            continue;  // another empty entry
        }
        if (e.id == 0 && e.name.empty()) return Fail(error, start, "resource number 0");
        if (!seen.emplace(e.typeId, e.typeName, e.id, e.name, e.language).second)
            return Fail(error, start, "resource defined twice");
        set->entries.push_back(std::move(e));
    }
    for (size_t i = 0; i < set->entries.size(); ++i) {
        const ResourceEntry& e = set->entries[i];
        set->byName[ResourceSet::ResourceKey(e.typeId, e.typeName, e.id, e.name)].push_back(i);
        set->types.insert(ResourceSet::ResourceKey(e.typeId, e.typeName, 0, {}, true));
        if (e.typeId == 6 && e.id != 0) set->stringBlocks[e.id].push_back(i);
    }
    return set;
}

// A resource file is parsed once per process while it stays the same, so a
// library loaded again (a resource library a context loads on every open)
// costs one stat.
namespace {
KeptFiles<ResourceSet>& KeptResourceFiles() {
    static KeptFiles<ResourceSet> kept(32);
    return kept;
}
}  // namespace

std::shared_ptr<const ResourceSet> KeptResourceFile(const std::string& hostPath, const struct stat& st) {
    return KeptResourceFiles().Current(hostPath, VersionOf(st));
}

std::shared_ptr<const ResourceSet> LoadResourceFile(const std::string& hostPath, std::string* error) {
    KeptFiles<ResourceSet>& kept = KeptResourceFiles();
    std::string why;
    std::shared_ptr<const ResourceSet> set =
        kept.Get(hostPath, hostPath, [&]() -> std::shared_ptr<const ResourceSet> {
            std::string bytes;
            if (!ReadWholeFile(hostPath, bytes)) return nullptr;
            return ParseResources(std::vector<BYTE>(bytes.begin(), bytes.end()), &why);
        });
    if (!set && error) *error = why.empty() ? "cannot read " + hostPath : why;
    return set;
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
    DWORD error = 0;
    const WORD blockId = static_cast<WORD>((id >> 4) + 1);
    const auto kept = set->stringBlocks.find(blockId);
    const vx::ResourceEntry* block = kept == set->stringBlocks.end() ? nullptr : set->Choose(kept->second, 0);
    // Without a block, the general look-up says which error it is.
    if (!block) block = set->Find(6, u"", blockId, u"", 0, &error);
    if (!block) {
        vx::SetError(error);
        return false;
    }
    // Walk the lengths up to the wanted slot; a length that runs past the
    // block ends the walk (a damaged block answers no string).
    const BYTE* d = set->Data(*block);
    const size_t size = block->size;
    size_t pos = 0;
    for (UINT i = 0;; ++i) {
        if (size - pos < 2) {
            vx::SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return false;
        }
        WORD n = static_cast<WORD>(d[pos] | (d[pos + 1] << 8));
        if ((size - pos - 2) / 2 < n) {
            vx::SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return false;
        }
        if (i == (id & 15)) {
            if (n == 0) {
                vx::SetError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return false;
            }
            // Blocks start on four-byte boundaries of the file, so the text is 2-aligned.
            text = reinterpret_cast<const char16_t*>(d + pos + 2);
            len = n;
            return true;
        }
        pos += 2 + n * size_t{2};
    }
}

}  // namespace

WINBASEAPI HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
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
    // The handle points at the entry, which lives as long as the module.
    DWORD error = 0;
    if (const vx::ResourceEntry* e = set->Find(typeId, typeName, id, name, wLanguage, &error))
        return reinterpret_cast<HRSRC>(const_cast<vx::ResourceEntry*>(e));
    vx::SetError(error);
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
    return e->size == 0 ? static_cast<HGLOBAL>(&g_emptyResource)
                        : static_cast<HGLOBAL>(const_cast<BYTE*>(set->Data(*e)));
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
    return e->size;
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

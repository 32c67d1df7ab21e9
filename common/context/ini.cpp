// Initialisation files.
#include "common/context/ini.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/context/locks.h"
#include "common/context/strings.h"
#include "platform/win32.h"

namespace core {

namespace {

constexpr size_t kSectionChars = 261;

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(WCHAR c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether the ANSI code page holds the character of units UTF-16 units at c:
// it comes back the same from the code page. ASCII is in every ANSI code page.
bool CodePageHolds(const WCHAR* c, int units) {
    if (units == 1 && c[0] < 0x80) return true;
    char bytes[8] = {};
    const int n = WideCharToMultiByte(CP_ACP, 0, c, units, bytes, int(sizeof bytes), nullptr, nullptr);
    if (n <= 0) return false;
    WCHAR back[4] = {};
    return MultiByteToWideChar(CP_ACP, 0, bytes, n, back, 4) == units &&
           std::memcmp(back, c, size_t(units) * sizeof(WCHAR)) == 0;
}

// The ANSI form of the first length units of name (AnsiSectionName) into
// out, which has room for the answer and a terminator; with out null only
// the answer, the form's length in units. An escape takes six units.
size_t EncodeAnsiSectionName(const WCHAR* name, size_t length, WCHAR* out) {
    auto step = [&](size_t i) {
        return i + 1 < length && IsHighSurrogate(name[i]) && IsLowSurrogate(name[i + 1]) ? 2 : 1;
    };
    bool held = true;
    for (size_t i = 0; i < length && held; i += step(i)) held = CodePageHolds(name + i, int(step(i)));
    if (held) {
        if (out) {
            std::memcpy(out, name, length * sizeof(WCHAR));
            out[length] = 0;
        }
        return length;
    }
    static const char kHex[] = "0123456789ABCDEF";
    size_t n = 0;
    for (size_t i = 0; i < length;) {
        const int units = step(i);
        const bool escaped = name[i] == TEXT('\\') || !CodePageHolds(name + i, units);
        for (int u = 0; u < units; ++u, ++i) {
            if (!escaped) {
                if (out) out[n] = name[i];
                ++n;
                continue;
            }
            if (out) {
                const WCHAR c = name[i];
                const WCHAR escape[6] = {TEXT('\\'), TEXT('u'), WCHAR(kHex[(c >> 12) & 15]), WCHAR(kHex[(c >> 8) & 15]),
                                         WCHAR(kHex[(c >> 4) & 15]), WCHAR(kHex[c & 15])};
                std::memcpy(out + n, escape, sizeof escape);
            }
            n += 6;
        }
    }
    if (out) out[n] = 0;
    return n;
}

// A path names a file of its own (not a bare name that the profile functions
// look for in the Windows directory).
bool NamesFile(const WCHAR* path) {
    for (const WCHAR* p = path; p && *p; ++p)
        if (*p == TEXT('\\') || *p == TEXT('/') || *p == TEXT(':')) return true;
    return false;
}

// Whether the file at path is a Unicode initialisation file: it begins with
// the UTF-16 little-endian byte-order mark. A bare file name is the profile
// functions' file of the Windows directory.
bool IsUnicodeIniFile(const WCHAR* path) {
    if (!path || !path[0]) return false;
    std::basic_string<WCHAR> full(path);
    if (!NamesFile(path)) {
        WCHAR windows[MAX_PATH + 1] = {};
        const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return false;
        full = std::basic_string<WCHAR>(windows) + TEXT("\\") + full;
    }
    HANDLE h = CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    unsigned char mark[2] = {};
    DWORD got = 0;
    const bool unicode = ReadFile(h, mark, 2, &got, nullptr) && got == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
    CloseHandle(h);
    return unicode;
}

// Copies a section name (at most 260 units of it) into a normalised scratch
// buffer (ProfileSectionName for file); text stays null when it cannot be
// allocated.
struct SectionCopy {
    WCHAR* text = nullptr;
    SectionCopy(const WCHAR* section, const WCHAR* file) {
        if (!section) return;
        WCHAR* plain = static_cast<WCHAR*>(AllocZeroed(kSectionChars * sizeof(WCHAR)));
        if (!plain) return;
        size_t length = 0;
        while (section[length] && length + 1 < kSectionChars) {
            plain[length] = section[length];
            ++length;
        }
        SanitizeSectionName(plain);
        const size_t ansi = EncodeAnsiSectionName(plain, length, nullptr);
        // A name the code page holds, or one for a Unicode file, stays as it is.
        if (ansi == length || IsUnicodeIniFile(file)) {
            text = plain;
            return;
        }
        text = static_cast<WCHAR*>(AllocZeroed((ansi + 1) * sizeof(WCHAR)));
        if (text) EncodeAnsiSectionName(plain, length, text);
        FreeMemory(plain);
    }
    ~SectionCopy() { FreeMemory(text); }
};

DWORD AnswerDefault(const WCHAR* def, WCHAR* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::memset(buffer, 0, size * sizeof(WCHAR));
    DWORD n = 0;
    if (def)
        while (def[n] && n + 1 < size) {
            buffer[n] = def[n];
            ++n;
        }
    return n;
}

bool Append(uint32_t* length, char* buffer, uint32_t capacity, const std::string& s) {
    if (uint64_t(*length) + s.size() > capacity) return false;
    std::memcpy(buffer + *length, s.data(), s.size());
    *length += uint32_t(s.size());
    return true;
}

// The old section [begin, end) in text, found case-insensitively.
bool FindSectionSpan(const std::string& text, const std::string& name, size_t* begin, size_t* end) {
    if (text.size() > 0xFFFFFFFFu) return false;
    uint32_t length = 0;
    const char* at = FindIniTextSection(name.c_str(), text.data(), uint32_t(text.size()), &length);
    if (!at) return false;
    *begin = size_t(at - text.data());
    *end = *begin + length;
    return true;
}

// The new text of a section is that section and nothing more: it opens with
// the section's header line, holds no NUL, and no later line opens another
// section.
bool IsOneSection(const std::string& name, const char* text, uint32_t length) {
    const std::string header = "[" + name + "]";
    if (length < header.size() || !StartsNoCase(text, header.c_str())) return false;
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] == 0) return false;
        if (i > 0 && text[i] == '[' && (text[i - 1] == '\n' || text[i - 1] == '\r')) return false;
    }
    return true;
}

// The size of the file at path when it exists as a file; false otherwise
// (the last error tells why).
bool FileSize(const WCHAR* path, uint64_t* size, bool* folder) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    *folder = false;
    if (!path || !GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
    *folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    *size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

// Whether a write that adds up to growth bytes keeps the file within the
// limit; ERROR_FILE_TOO_LARGE when not. A missing file holds nothing yet.
bool StaysWithinLimit(const WCHAR* path, uint64_t growth) {
    if (!NamesFile(path)) return true;
    uint64_t size = 0;
    bool folder = false;
    if (!FileSize(path, &size, &folder) || folder) return true;  // the write itself reports a folder
    if (size + growth <= kIniFileSizeLimit) return true;
    SetLastError(ERROR_FILE_TOO_LARGE);
    return false;
}

bool WriteAll(HANDLE h, const char* data, size_t size) {
    while (size) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : DWORD(size), written = 0;
        if (!WriteFile(h, data, chunk, &written, nullptr) || written != chunk) return false;
        data += chunk;
        size -= chunk;
    }
    return true;
}

}  // namespace

int IsIniValueText(const WCHAR* text) {
    for (const WCHAR* p = text; p && *p; ++p)
        if (*p == TEXT('\r') || *p == TEXT('\n')) return 0;
    return 1;
}

int IsIniKeyText(const WCHAR* text) {
    if (!text) return 1;
    if (text[0] == TEXT('[') || text[0] == TEXT(';')) return 0;
    for (const WCHAR* p = text; *p; ++p)
        if (*p == TEXT('=')) return 0;
    return IsIniValueText(text);
}

int IsIniSectionText(const WCHAR* text) {
    for (const WCHAR* p = text; p && *p; ++p)
        if (*p == TEXT(']')) return 0;
    return IsIniValueText(text);
}

WCHAR* SanitizeSectionName(WCHAR* text) {
    if (!text) return text;
    for (WCHAR* p = text; *p; ++p)
        if (*p == TEXT('[') || *p == TEXT(']')) *p = TEXT(',');
    return text;
}

std::basic_string<WCHAR> AnsiSectionName(std::basic_string_view<WCHAR> name) {
    size_t length = 0;
    while (length < name.size() && name[length]) ++length;
    std::basic_string<WCHAR> out(EncodeAnsiSectionName(name.data(), length, nullptr), TEXT('\0'));
    EncodeAnsiSectionName(name.data(), length, out.data());
    return out;
}

std::basic_string<WCHAR> ProfileSectionName(const WCHAR* section, const WCHAR* file) {
    SectionCopy s(section, file);
    return s.text ? std::basic_string<WCHAR>(s.text) : std::basic_string<WCHAR>();
}

std::string AnsiSectionBytes(const WCHAR* section) {
    return section ? WideToAnsiString(AnsiSectionName(section), 0) : std::string();
}

UINT IniReadInt(const WCHAR* section, const WCHAR* key, int def, const WCHAR* file) {
    SectionCopy s(section, file);
    if (section && !s.text) return UINT(def);
    return GetPrivateProfileIntW(s.text, key, def, file);
}

DWORD IniReadString(const WCHAR* section, const WCHAR* key, const WCHAR* def, WCHAR* buffer, DWORD size,
                    const WCHAR* file) {
    SectionCopy s(section, file);
    if (section && !s.text) return AnswerDefault(def, buffer, size);
    return GetPrivateProfileStringW(s.text, key, def, buffer, size, file);
}

DWORD IniReadSection(const WCHAR* section, WCHAR* buffer, DWORD size, const WCHAR* file) {
    SectionCopy s(section, file);
    if (!s.text) {
        if (buffer && size) buffer[0] = 0;
        if (buffer && size > 1) buffer[1] = 0;
        return 0;
    }
    return GetPrivateProfileSectionW(s.text, buffer, size, file);
}

int CheckIniFile(const WCHAR* path) {
    uint64_t size = 0;
    bool folder = false;
    if (!FileSize(path, &size, &folder)) {
        const DWORD err = GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? kIniFileMissing : kIniFileUnreadable;
    }
    if (folder) {
        SetLastError(ERROR_ACCESS_DENIED);
        return kIniFileUnreadable;
    }
    if (size > kIniFileSizeLimit) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return kIniFileUnreadable;
    }
    return kIniFileReadable;
}

BOOL IniWriteString(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file) {
    SectionCopy s(section, file);
    if (section && !s.text) return 0;
    // A name longer than the copy would be cut: refused, as a name that is not
    // one line is, rather than written under another name.
    if ((section && WideLength(section) + 1 >= kSectionChars) || !IsIniSectionText(s.text) || !IsIniKeyText(key) ||
        !IsIniValueText(value)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    // The platform's writer reads the file, changes the line and writes it
    // back; under the mutex, as the section rewrites are.
    SettingsFilesLockScope lock(nullptr);
    // A character of the ANSI code page takes at most two bytes; a new
    // section adds its header line and the key line its "=" and line end.
    const uint64_t growth = value && key && section
                                ? 2 * (uint64_t(WideLength(section)) + WideLength(key) + WideLength(value)) + 8
                                : 0;
    if (!StaysWithinLimit(file, growth)) return 0;
    BOOL r = WritePrivateProfileStringW(s.text, key, value, file);
    const DWORD err = GetLastError();
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
    SetLastError(err);
    return r;
}

BOOL IniWriteSection(const WCHAR* section, const WCHAR* entries, const WCHAR* file) {
    SectionCopy s(section, file);
    if (!section || !s.text || !entries) return 0;
    uint64_t growth = 2 * uint64_t(WideLength(section)) + 4;
    bool refused = WideLength(section) + 1 >= kSectionChars || !IsIniSectionText(s.text);
    for (const WCHAR* e = entries; *e && !refused; e += WideLength(e) + 1) {
        // Each entry is one line of a key and its value.
        const WCHAR* eq = e;
        while (*eq && *eq != TEXT('=')) ++eq;
        refused = eq == e || !IsIniValueText(e) || e[0] == TEXT('[') || e[0] == TEXT(';');
        growth += 2 * uint64_t(WideLength(e)) + 2;
    }
    if (refused) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    SettingsFilesLockScope lock(nullptr);
    if (!StaysWithinLimit(file, growth)) return 0;
    BOOL r = WritePrivateProfileSectionW(s.text, entries, file);
    const DWORD err = GetLastError();
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
    SetLastError(err);
    return r;
}

char* LoadTextFile(const WCHAR* path) {
    if (!path || !path[0] || path[1] != TEXT(':')) return nullptr;
    // A missing file is not loaded, and nothing is created in its place.
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    char* text = nullptr;
    if (size == INVALID_FILE_SIZE || high != 0 || size > kIniFileSizeLimit) {
        SetLastError(ERROR_FILE_TOO_LARGE);
    } else {
        text = static_cast<char*>(AllocZeroed(size_t(size) + 1));
        DWORD got = 0;
        if (text && size && (!ReadFile(h, text, size, &got, nullptr) || got != size)) {
            FreeMemory(text);
            text = nullptr;
        }
    }
    CloseHandle(h);
    return text;
}

int FreeTextFile(char* text) {
    FreeMemory(text);
    return 1;
}

const char* FindIniSection(const WCHAR* section, const char* text) {
    if (!section || !text) return nullptr;
    const std::string name = AnsiSectionBytes(section);
    for (const char* line = text; *line; line = NextLine(line)) {
        if (line[0] != '[') continue;
        if (StartsNoCase(line + 1, name.c_str()) && line[1 + name.size()] == ']') return NextLine(line);
    }
    return nullptr;
}

const char* NextLine(const char* text) {
    while (*text && *text != '\n') ++text;
    return *text ? text + 1 : text;
}

DWORD ReadIniTextValue(const WCHAR* key, const WCHAR* def, WCHAR* buffer, DWORD size, const char* sectionText,
                       uint32_t* position) {
    if (!sectionText) {
        if (position) *position = 0;
        return AnswerDefault(def, buffer, size);
    }
    if (!position || !key) return AnswerDefault(def, buffer, size);
    std::string k = WideToAnsiString(key, 522) + "=";
    size_t textLen = std::strlen(sectionText);
    uint32_t start = *position <= textLen ? *position : uint32_t(textLen);
    const char* line = sectionText + start;
    bool wrapped = false;
    for (;;) {
        if (*line == '[' || *line == 0) {
            if (wrapped) {
                *position = 0;
                return AnswerDefault(def, buffer, size);
            }
            wrapped = true;
            line = sectionText;
            if (uint32_t(line - sectionText) == start) {
                // The scan started at the top: the whole section was seen.
                *position = 0;
                return AnswerDefault(def, buffer, size);
            }
            continue;
        }
        if (wrapped && uint32_t(line - sectionText) >= start) return AnswerDefault(def, buffer, size);
        if (StartsNoCase(line, k.c_str())) {
            const char* v = line + k.size();
            size_t n = 0;
            while (v[n] && v[n] != '\r' && v[n] != '\n') ++n;
            size_t copy = (size > 0 && n > size - 1) ? size - 1 : n;
            std::string value(v, copy);
            if (buffer && size) {
                std::memset(buffer, 0, size * sizeof(WCHAR));
                AnsiToWide(buffer, value.c_str(), int(size));
            }
            const char* after = v + n;
            if (*after == '\r') ++after;
            if (*after == '\n') ++after;
            *position = uint32_t(after - sectionText);
            return DWORD(WideLength(buffer));
        }
        line = NextLine(line);
    }
}

int ReadIniTextInt(const WCHAR* key, int def, const char* sectionText, uint32_t* position) {
    WCHAR value[11] = {};
    DWORD n = ReadIniTextValue(key, TEXT(""), value, 11, sectionText, position);
    if (n == 0) return def;
    return _wtoi(value);
}

int AppendIniSectionHeader(uint32_t* length, const WCHAR* section, char* buffer, uint32_t capacity) {
    if (!length || !section || !buffer) return 0;
    if (!section[0]) return 1;
    if (!IsIniSectionText(section)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    return Append(length, buffer, capacity, "[" + AnsiSectionBytes(section) + "]\r\n") ? 1 : 0;
}

int AppendIniKeyLine(uint32_t* length, const WCHAR* key, const WCHAR* value, char* buffer, uint32_t capacity) {
    if (!length || !key || !value || !buffer) return 0;
    if (!key[0]) return 1;
    if (!IsIniKeyText(key) || !IsIniValueText(value)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    std::string line = WideToAnsiString(key, 0) + "=";
    if (value[0]) line += WideToAnsiString(value, 0);
    line += "\r\n";
    return Append(length, buffer, capacity, line) ? 1 : 0;
}

const char* FindIniTextSection(const char* name, const char* text, uint32_t length, uint32_t* outLength) {
    if (!name || !text) return nullptr;
    const size_t nameLen = std::strlen(name);
    auto lineEnd = [&](uint32_t pos) {
        while (pos < length && text[pos] != '\n') ++pos;
        return pos < length ? pos + 1 : length;
    };
    for (uint32_t pos = 0; pos < length; pos = lineEnd(pos)) {
        if (text[pos] != '[' || uint64_t(length) - pos < nameLen + 2) continue;
        if (!StartsNoCase(text + pos + 1, name) || text[pos + 1 + nameLen] != ']') continue;
        if (outLength) {
            uint32_t q = lineEnd(pos);
            while (q < length && text[q] != '[') q = lineEnd(q);
            *outLength = q - pos;
        }
        return text + pos;
    }
    return nullptr;
}

int ReplaceIniFileSection(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, const char* text,
                          uint32_t length) {
    if (!path || !section || !text) return 0;
    auto fail = [&](DWORD err) {
        if (ctx && ctx->workArea) ctx->workArea->loadSystemError = err;
        return 0;
    };
    const std::string name = AnsiSectionBytes(section);
    if (!IsIniSectionText(section) || !IsOneSection(name, text, length)) {
        SetLastError(ERROR_INVALID_DATA);
        return fail(ERROR_INVALID_DATA);
    }
    // The file's lines are read, a section is replaced and the file is
    // written back as one change: no other writer of the machine's settings
    // files comes between the read and the rename (whatever the context's
    // own use of the mutex: the hold ends with the rewrite).
    SettingsFilesLockScope lock(nullptr);
    std::string old;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // A missing file holds nothing yet; one that cannot be opened is
        // never taken as empty.
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_NOT_FOUND) return fail(err ? err : DWORD(ERROR_ACCESS_DENIED));
    } else {
        DWORD high = 0, size = GetFileSize(h, &high);
        if (size == INVALID_FILE_SIZE || high || size > kIniFileSizeLimit) {
            // Too large to be read whole (or no size): refuse rather than lose it.
            DWORD err = size == INVALID_FILE_SIZE && !high ? GetLastError() : DWORD(ERROR_FILE_TOO_LARGE);
            CloseHandle(h);
            return fail(err ? err : DWORD(ERROR_FILE_TOO_LARGE));
        }
        old.resize(size);
        DWORD got = 0;
        bool ok = size == 0 || (ReadFile(h, old.data(), size, &got, nullptr) && got == size);
        DWORD readErr = GetLastError();
        CloseHandle(h);
        if (!ok) return fail(readErr ? readErr : ERROR_READ_FAULT);
    }
    size_t begin = old.size(), end = old.size();
    if (!FindSectionSpan(old, name, &begin, &end)) begin = end = old.size();
    // The file stays within what the readers take.
    if (uint64_t(length) + old.size() - (end - begin) > kIniFileSizeLimit) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return fail(ERROR_FILE_TOO_LARGE);
    }

    std::basic_string<WCHAR> temp(path);
    temp += TEXT(".vdlxtmp");
    HANDLE out = CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (out == INVALID_HANDLE_VALUE) return fail(GetLastError());
    bool written = WriteAll(out, text, length) && WriteAll(out, old.data(), begin) &&
                   WriteAll(out, old.data() + end, old.size() - end);
    DWORD writeErr = GetLastError();
    CloseHandle(out);
    if (!written) {
        DeleteFileW(temp.c_str());
        return fail(writeErr ? writeErr : ERROR_WRITE_FAULT);
    }
    if (!MoveFileExW(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
        DWORD err = GetLastError();
        DeleteFileW(temp.c_str());
        return fail(err);
    }
    return 1;
}

bool SameIniKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

namespace {

// The lines of a section's text [begin, end), its header line left out.
std::vector<IniSectionLine> SplitSectionLines(const char* begin, const char* end) {
    std::vector<IniSectionLine> lines;
    const char* line = begin;
    while (line < end && *line != '\n') ++line;  // the header
    if (line < end) ++line;
    while (line < end) {
        const char* stop = line;
        while (stop < end && *stop != '\n') ++stop;
        std::string whole(line, size_t(stop - line));
        while (!whole.empty() && (whole.back() == '\r' || whole.back() == '\n')) whole.pop_back();
        line = stop < end ? stop + 1 : end;
        if (whole.empty()) continue;
        const size_t eq = whole.find('=');
        std::string key = eq == std::string::npos ? whole : whole.substr(0, eq);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        lines.push_back({key, whole});
    }
    return lines;
}

}  // namespace

std::vector<IniSectionLine> ReadIniSectionLines(const WCHAR* path, const std::string& name, bool* readable) {
    std::vector<IniSectionLine> lines;
    if (readable) *readable = true;
    char* text = LoadTextFile(path);
    if (!text) {
        if (readable) *readable = CheckIniFile(path) == kIniFileMissing;
        return lines;
    }
    uint32_t length = 0;
    const char* begin = FindIniTextSection(name.c_str(), text, uint32_t(std::strlen(text)), &length);
    if (begin) lines = SplitSectionLines(begin, begin + length);
    FreeTextFile(text);
    return lines;
}

int MergeIniFileSection(PrinterContext* ctx, const WCHAR* path, const WCHAR* section, const char* text,
                        uint32_t length) {
    if (!path || !section || !text) return 0;
    const std::string name = AnsiSectionBytes(section);
    if (!IsIniSectionText(section) || !IsOneSection(name, text, length)) {
        SetLastError(ERROR_INVALID_DATA);
        if (ctx && ctx->workArea) ctx->workArea->loadSystemError = ERROR_INVALID_DATA;
        return 0;
    }
    const std::vector<IniSectionLine> fresh = SplitSectionLines(text, text + length);
    std::string merged(text, length);
    if (!merged.empty() && merged.back() != '\n') merged += "\r\n";
    // The section's old keys are read and the merge written under the one
    // lock, so no writer's key lands in between; a file that cannot be read
    // is never rewritten from what little was read.
    SettingsFilesLockScope lock(ctx);
    bool readable = true;
    const std::vector<IniSectionLine> kept = ReadIniSectionLines(path, name, &readable);
    if (!readable) {
        if (ctx && ctx->workArea) ctx->workArea->loadSystemError = GetLastError();
        return 0;
    }
    for (const IniSectionLine& old : kept) {
        bool replaced = false;
        for (const IniSectionLine& l : fresh) replaced = replaced || SameIniKey(l.key, old.key);
        if (!replaced) merged += old.whole + "\r\n";
    }
    if (merged.size() > 0xFFFFFFFFu) return 0;
    return ReplaceIniFileSection(ctx, path, section, merged.data(), uint32_t(merged.size()));
}

}  // namespace core

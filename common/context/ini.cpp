// Initialisation files.
#include "common/context/ini.h"

#include <cstring>
#include <string>

#include "common/context/strings.h"
#include "platform/win32.h"

namespace core {

namespace {

constexpr size_t kSectionChars = 261;

// Copies a section name into a normalised scratch buffer; false when it
// cannot be allocated.
struct SectionCopy {
    WCHAR* text = nullptr;
    explicit SectionCopy(const WCHAR* section) {
        if (!section) return;
        text = static_cast<WCHAR*>(AllocZeroed(kSectionChars * sizeof(WCHAR)));
        if (!text) return;
        size_t n = 0;
        while (section[n] && n + 1 < kSectionChars) {
            text[n] = section[n];
            ++n;
        }
        SanitizeSectionName(text);
    }
    ~SectionCopy() { FreeMemory(text); }
};

std::string Narrow(const WCHAR* s, int capacity) {
    std::string out(size_t(capacity), '\0');
    WideToAnsi(out.data(), s, capacity);
    out.resize(std::strlen(out.c_str()));
    return out;
}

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

UINT IniReadInt(const WCHAR* section, const WCHAR* key, int def, const WCHAR* file) {
    SectionCopy s(section);
    if (section && !s.text) return UINT(def);
    return GetPrivateProfileIntW(s.text, key, def, file);
}

DWORD IniReadString(const WCHAR* section, const WCHAR* key, const WCHAR* def, WCHAR* buffer, DWORD size,
                    const WCHAR* file) {
    SectionCopy s(section);
    if (section && !s.text) return AnswerDefault(def, buffer, size);
    return GetPrivateProfileStringW(s.text, key, def, buffer, size, file);
}

BOOL IniWriteString(const WCHAR* section, const WCHAR* key, const WCHAR* value, const WCHAR* file) {
    SectionCopy s(section);
    if (section && !s.text) return 0;
    // A name longer than the copy would be cut: refused, as a name that is not
    // one line is, rather than written under another name.
    if ((section && WideLength(section) + 1 >= kSectionChars) || !IsIniSectionText(s.text) || !IsIniKeyText(key) ||
        !IsIniValueText(value)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    BOOL r = WritePrivateProfileStringW(s.text, key, value, file);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
    return r;
}

char* LoadTextFile(const WCHAR* path) {
    if (!path || !path[0] || path[1] != TEXT(':')) return nullptr;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    char* text = nullptr;
    if (size != INVALID_FILE_SIZE && high == 0 && size < 0x7FFFFFFF) {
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
    std::string name = Narrow(section, 522);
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
    std::string k = Narrow(key, 522) + "=";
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
    std::string name = Narrow(section, int(WideLength(section) * 2 + 1));
    return Append(length, buffer, capacity, "[" + name + "]\r\n") ? 1 : 0;
}

int AppendIniKeyLine(uint32_t* length, const WCHAR* key, const WCHAR* value, char* buffer, uint32_t capacity) {
    if (!length || !key || !value || !buffer) return 0;
    if (!key[0]) return 1;
    if (!IsIniKeyText(key) || !IsIniValueText(value)) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    std::string line = Narrow(key, int(WideLength(key) * 2 + 1)) + "=";
    if (value[0]) line += Narrow(value, int(WideLength(value) * 2 + 1));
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
    std::string name = Narrow(section, 522);
    if (!IsIniSectionText(section) || !IsOneSection(name, text, length)) {
        SetLastError(ERROR_INVALID_DATA);
        return fail(ERROR_INVALID_DATA);
    }
    std::string old;
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return fail(GetLastError());  // never treat an unreadable file as empty
    DWORD high = 0, size = GetFileSize(h, &high);
    if (size == INVALID_FILE_SIZE || high) {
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
    size_t begin = old.size(), end = old.size();
    if (!FindSectionSpan(old, name, &begin, &end)) begin = end = old.size();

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

}  // namespace core

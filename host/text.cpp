/*
 * Converts text between UTF-16, UTF-8 and the ANSI code page through the Win32 conversion calls,
 * and prepares user or file text for one-line messages and JSON. Each conversion first asks the
 * Win32 call for the output length, sizes the string, then converts into it; empty input and a
 * failed length query both give an empty result. Shown and ShownPath cut at a whole character
 * before escaping, and JobPageCount builds on ParseCount.
 */
#include "host/text.h"

#include <algorithm>
#include <cstdio>

namespace host {

std::string Narrow(std::u16string_view s) {
    if (s.empty()) return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string Narrow(const WCHAR* s, const char* nullText) {
    return s ? Narrow(std::u16string_view(s)) : std::string(nullText);
}

std::u16string Widen(std::string_view s) {
    if (s.empty()) return std::u16string();
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return std::u16string();
    std::u16string out(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string AnsiToUtf8(std::string_view s) {
    if (s.empty()) return std::string();
    int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    // A failed ANSI conversion falls back to reading the bytes as UTF-8, with ill-formed ones
    // replaced.
    if (n <= 0) return ValidUtf8(s);
    std::u16string wide(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), wide.data(), n);
    return Narrow(wide);
}

std::string ValidUtf8(std::string_view s) { return Narrow(Widen(s)); }

std::string EscapeControls(std::string_view s) {
    std::string out;
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass through unchanged, so multi-byte UTF-8 characters stay whole; a
        // tab, for one, becomes \x09.
        if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

namespace {

// The byte limit shared by Shown and ShownPath.
constexpr size_t kShown = 60;

// The byte offset at or before at that starts a whole UTF-8 character.
size_t CharacterStart(std::string_view s, size_t at) {
    while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    // Steps back over continuation bytes (10xxxxxx); 0, or an offset at or past the end, comes
    // back as it is.
    return at;
}

}  // namespace

std::string Shown(std::string_view s) {
    if (s.size() <= kShown) return EscapeControls(s);
    // Example: a 70-byte name whose byte 60 is inside a two-byte character is cut after byte 59,
    // then "..." is added.
    return EscapeControls(s.substr(0, CharacterStart(s, kShown))) + "...";
}

std::string ShownPath(std::string_view path) {
    if (path.size() <= kShown) return EscapeControls(path);
    // The end keeps the file name (within reason), the start the first
    // folders; what lies between is left out.
    constexpr size_t kHead = 20, kTail = kShown - kHead, kLongestName = 120;
    const size_t slash = path.find_last_of("/\\");
    const size_t name = slash == std::string_view::npos ? path.size() : path.size() - slash - 1;
    // The name with the separator before it, so the end reads ".../NAME".
    const size_t tail = std::max(kTail, std::min(name + 1, kLongestName + 1));
    // When head and tail together cover the whole path nothing would be left out, so the path is
    // shown whole.
    if (tail + kHead >= path.size()) return EscapeControls(path);
    const size_t head = CharacterStart(path, kHead);
    // The tail start moves forward past continuation bytes to begin on a whole character, as the
    // head end moves back.
    size_t from = path.size() - tail;
    while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
    return EscapeControls(path.substr(0, head)) + "..." + EscapeControls(path.substr(from));
}

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

bool ParseCount(std::string_view text, unsigned long min, unsigned long max, unsigned long* out) {
    // At most nine digits keep n below one billion, so the sum cannot overflow even a 32-bit
    // unsigned long.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    unsigned long n = 0;
    for (char c : text) n = n * 10 + unsigned(c - '0');
    if (n < min || n > max) return false;
    *out = n;
    return true;
}

std::string JobPageCount(const std::string& verb, bool present, std::string_view given, unsigned long* pages,
                         bool* wrongWords) {
    *pages = 1;
    // Without --pages the job has one page; *wrongWords is written only for an explicit 0.
    if (!present) return std::string();
    unsigned long n = 0;
    // Zero passes the parse on purpose so that it gets its own message below.
    if (!ParseCount(given, 0, 1000, &n)) return verb + ": --pages takes a count from 1 to 1000";
    if (n == 0) {
        *wrongWords = true;
        return verb + ": --pages 0 asks for a job of no pages (a job has 1 to 1000)";
    }
    *pages = n;
    return std::string();
}

}  // namespace host

// The spooler's store in the machine directory: one text file per printer
// (spooler/printers/<NAME>.printer) and per driver (spooler/drivers/<NAME>.driver).
// Files are line-based and human-readable:
//
//   name "Office"                      keyword, then quoted strings (UTF-8 with
//   server -                           \" \\ and \uXXXX escapes), '-' for null,
//   attributes 0x00000040              numbers (decimal or 0x hex) and byte
//   devmode 0000... | -                strings as hex
//   data "PrinterDriverData" "Model" REG_SZ 4d006f00...
//   job 1 "doc" "user" "\\HOST" "RAW" "" 0 1 3 0 1024 2026-01-02T03:04:05.006
//   datalog 3                          generation of the record's data log
//
// Every file is replaced atomically (temporary file and rename) while the
// spooler lock is held. A change of one printer data value is not a rewrite:
// it is appended as one line to the record's data log (<NAME>.printer.<N>.log,
// N the record's "datalog"), in the record's own "data" syntax or as
// "erase KEY NAME"; the record is written whole again, with the log folded in
// and a new generation, when the log outgrows it and when the handle that
// wrote it closes. Other processes share the machine directory, so readers
// check the files (records.cpp) on every call. A printer file ends with the
// line "end", so a file cut short anywhere is told from a complete one (files
// of earlier builds, which carry the earlier first line, are read without it).
// A file that cannot be parsed completely is treated as if the printer or
// driver did not exist, never as a shorter record.
#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

#include "../machine.h"
#include "spooler_internal.h"

namespace fs = std::filesystem;

namespace vx::spool {
namespace {

// A quoted string: printable text as UTF-8; quote, backslash, control
// characters and unpaired surrogates escaped, so any UTF-16 text round-trips.
std::string Quote(std::u16string_view s) {
    // Each UTF-16 unit is handled in turn. A valid high-low surrogate pair becomes one four-byte
    // UTF-8 character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Other units are
    // written as UTF-8 unless they need an escape. Tokenize reverses each case, so the text it
    // reads back equals the text written.
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // Quote and backslash get a backslash before them, because Tokenize ends a string at a
        // bare quote and treats a bare backslash as the start of an escape.
        if (c == u'"' || c == u'\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
            ++i;
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        } else {
            AppendUtf8(out, c);
        }
    }
    out.push_back('"');
    return out;
}

// Null is written as the bare word "-" and an empty string as a quoted empty string. Tokenize
// makes only the bare "-" a Null token, and ParseOptStr resets the optional only for that token,
// so null and empty stay distinct.
std::string OptQuote(const std::optional<std::u16string>& s) { return s ? Quote(*s) : "-"; }

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Each byte becomes two lower-case hex digits, high nibble first: byte 0x4d gives "4d".
    for (unsigned char b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    // An empty byte string is written as a quoted empty string, because an empty bare word would
    // produce no token and the line would lose a field. ParseHex reads that empty String token as
    // no bytes.
    return out.empty() ? "\"\"" : out;
}

std::string Num(DWORD v) { return std::to_string(v); }
// Flags and status are written as 0x plus eight upper-case hex digits. ParseNum reads them back
// because strtoull with base 0 accepts the 0x prefix.
std::string HexNum(DWORD v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

struct TypeName {
    DWORD type;
    const char* name;
};
const TypeName kTypes[] = {{REG_NONE, "REG_NONE"},     {REG_SZ, "REG_SZ"},       {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
                           {REG_BINARY, "REG_BINARY"}, {REG_DWORD, "REG_DWORD"}, {REG_MULTI_SZ, "REG_MULTI_SZ"},
                           {REG_QWORD, "REG_QWORD"}};

// A type in the table is written by its name. Any other type is written as its decimal number, so
// 32 becomes "32", which ParseType reads back through ParseNum.
std::string TypeText(DWORD t) {
    for (const auto& n : kTypes)
        if (n.type == t) return n.name;
    return Num(t);
}

// ---- line parsing ----------------------------------------------------------
struct Token {
    enum Kind { Word, String, Null } kind = Word;
    std::string word;     // Word
    std::u16string text;  // String
};

// Splits a line into tokens; false on a malformed quoted string.
bool Tokenize(const std::string& line, std::vector<Token>& out) {
    // Runs of spaces and tabs separate tokens, but a quoted string may contain both. A token is a
    // String from quotes, a Null for the bare word "-", or any other bare Word. The output is
    // cleared first, so a reused vector holds only this line's tokens.
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        Token t;
        if (c == '"') {
            t.kind = Token::String;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i];
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (d == '\\') {
                    // A backslash as the last byte of the line has nothing to escape, so the line
                    // counts as damaged.
                    if (i + 1 >= line.size()) return false;
                    char e = line[i + 1];
                    if (e == '"' || e == '\\') {
                        t.text.push_back(static_cast<char16_t>(e));
                        i += 2;
                    } else if (e == 'u') {
                        if (i + 6 > line.size()) return false;
                        unsigned v = 0;
                        for (size_t k = i + 2; k < i + 6; ++k) {
                            char h = line[k];
                            int dv = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                                   : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
                            if (dv < 0) return false;
                            v = v * 16 + static_cast<unsigned>(dv);
                        }
                        // Any 16-bit value is accepted, including a lone surrogate. This is how
                        // Quote's escapes of unpaired surrogates come back unchanged.
                        t.text.push_back(static_cast<char16_t>(v));
                        i += 6;
                    } else {
                        return false;
                    }
                    continue;
                }
                uint32_t cp;
                // Any other bytes must form one valid UTF-8 character, and DecodeUtf8Char advances
                // i past it. A code point above U+FFFF is split back into a surrogate pair, so
                // 0x1F600 gives D83D DE00.
                if (!DecodeUtf8Char(line, i, cp)) return false;
                if (cp >= 0x10000) {
                    cp -= 0x10000;
                    t.text.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
                    t.text.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
                } else {
                    t.text.push_back(static_cast<char16_t>(cp));
                }
            }
            // A string with no closing quote before the end of the line means the line was cut
            // short or damaged.
            if (!closed) return false;
        } else {
            // A bare word runs to the next space or tab, or to the end of the line.
            size_t end = line.find_first_of(" \t", i);
            if (end == std::string::npos) end = line.size();
            t.word = line.substr(i, end - i);
            // Bare words are plain printable ASCII; anything else is damage.
            for (char w : t.word)
                if (w <= 0x20 || w >= 0x7F || w == '"') return false;
            // Only a lone hyphen is the null marker. A word such as "-5" stays a Word, and
            // ParseNum refuses it later.
            if (t.word == "-") t.kind = Token::Null;
            i = end;
        }
        out.push_back(std::move(t));
    }
    return true;
}

bool ParseNum(const Token& t, DWORD& v) {
    // Words longer than 12 characters are refused before conversion; "0xFFFFFFFF" has 10. With
    // base 0, a 0x prefix reads as hex and a leading 0 as octal, so "010" gives 8.
    if (t.kind != Token::Word || t.word.empty() || t.word.size() > 12) return false;
    char* end = nullptr;
    unsigned long long n = std::strtoull(t.word.c_str(), &end, 0);
    // strtoull accepts a leading minus and negates the result, so a word starting with '-' is
    // refused here explicitly. Trailing characters and values wider than 32 bits are refused too.
    if (*end || n > 0xFFFFFFFFull || t.word[0] == '-') return false;
    v = static_cast<DWORD>(n);
    return true;
}

bool ParseStr(const Token& t, std::u16string& v) {
    if (t.kind != Token::String) return false;
    v = t.text;
    return true;
}

bool ParseOptStr(const Token& t, std::optional<std::u16string>& v) {
    if (t.kind == Token::Null) {
        v.reset();
        return true;
    }
    if (t.kind != Token::String) return false;
    v = t.text;
    return true;
}

bool ParseHex(const Token& t, std::string& v) {
    v.clear();
    if (t.kind == Token::String && t.text.empty()) return true;  // "" is no bytes
    // Bare hex must have an even number of digits, in either case. "4D00" gives two bytes, while
    // "4d0" fails.
    if (t.kind != Token::Word || t.word.size() % 2) return false;
    auto digit = [](char h) {
        return (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
    };
    for (size_t i = 0; i < t.word.size(); i += 2) {
        int hi = digit(t.word[i]), lo = digit(t.word[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// The type is matched by name first, so "REG_SZ" gives REG_SZ. Any other word must be a number.
bool ParseType(const Token& t, DWORD& v) {
    if (t.kind != Token::Word) return false;
    for (const auto& n : kTypes)
        if (t.word == n.name) {
            v = n.type;
            return true;
        }
    return ParseNum(t, v);
}

std::string TimeText(const SYSTEMTIME& st) {
    char buf[64];
    // The time has a fixed width and includes milliseconds, e.g. 2026-01-02T03:04:05.006. The day
    // of week is not written; ParseTime computes it again.
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02uT%02u:%02u:%02u.%03u", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wMilliseconds);
    return buf;
}

bool ParseTime(const Token& t, SYSTEMTIME& st) {
    if (t.kind != Token::Word) return false;
    unsigned y, mo, d, h, mi, s, ms;
    char tail;
    // Exactly seven fields must convert. A character after the milliseconds would fill tail and
    // raise the count to eight, so trailing text is refused. Each field is width-limited; %4u, for
    // example, reads at most four year digits.
    if (std::sscanf(t.word.c_str(), "%4u-%2u-%2uT%2u:%2u:%2u.%3u%c", &y, &mo, &d, &h, &mi, &s, &ms, &tail) != 7)
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || ms > 999) return false;
    st = SYSTEMTIME{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    st.wMilliseconds = static_cast<WORD>(ms);
    // Day of week (0 = Sunday), Sakamoto's method.
    static const int k[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the previous year. Worked example for 2026-01-02: yy
    // is 2025, and 2025 + 506 - 20 + 5 + k[0] 0 + 2 = 2518. Then 2518 % 7 = 5, which is a Friday.
    unsigned yy = mo < 3 ? y - 1 : y;
    st.wDayOfWeek = static_cast<WORD>((yy + yy / 4 - yy / 100 + yy / 400 + k[mo - 1] + d) % 7);
    return true;
}

// ---- file names --------------------------------------------------------------
// The file name of a record: the name folded to upper case (names compare
// without regard to case), as UTF-8 with every byte outside [A-Z0-9 ._()-]
// written %XX, so any name maps to one safe file name.
std::string FileKey(std::u16string_view name) {
    // Folding comes first, so names that differ only in case share one file: "Office" and "OFFICE"
    // both give OFFICE. Surrogate pairs are joined so that each code point is encoded once as
    // UTF-8.
    std::u16string folded;
    for (char16_t c : name) folded.push_back(UpperChar(c));
    std::string utf8;
    for (size_t i = 0; i < folded.size(); ++i) {
        char16_t c = folded[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < folded.size() && folded[i + 1] >= 0xDC00 && folded[i + 1] <= 0xDFFF) {
            AppendUtf8(utf8, 0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (folded[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(utf8, c);
        }
    }
    std::string out;
    for (unsigned char b : utf8) {
        bool plain = (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == ' ' || b == '.' || b == '_' || b == '(' ||
                     b == ')' || b == '-';
        // A dot is kept except as the first byte, so no key starts with '.', and "." or ".."
        // cannot be produced; ".x" becomes "%2EX". Every other byte, including '/' and each byte
        // of non-ASCII text, becomes %XX, so "a/b" gives "A%2FB".
        if (plain && !(out.empty() && b == '.')) {
            out.push_back(static_cast<char>(b));
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", b);
            out += buf;
        }
    }
    // Keep far below the host's 255-byte limit on one name.
    if (out.size() > 200) {
        // A long key keeps its first 180 bytes and gains "~" plus 16 hex digits, 197 bytes in all.
        // The digits come from a hash over the whole folded UTF-8 name (xor each byte, then
        // multiply), so the key still depends on every byte of the name.
        uint64_t h = 1469598103934665603ull;
        for (unsigned char b : utf8) h = (h ^ b) * 1099511628211ull;
        char buf[24];
        std::snprintf(buf, sizeof buf, "~%016llx", static_cast<unsigned long long>(h));
        out = out.substr(0, 180) + buf;
    }
    return out;
}

std::string DriversDir() { return RootDir() + "/spooler/drivers"; }
// Driver files use the same key function, so driver names also compare without regard to case.
std::string DriverFile(std::u16string_view name) { return DriversDir() + "/" + FileKey(name) + ".driver"; }

// The first line of printer files; files of earlier builds have no "end" line.
const char kPrinterHeader[] = "# printer of the spooler stand-in (rewritten whole by the spooler; the last line is \"end\")\n";
const char kEarlierPrinterHeader[] = "# printer of the spooler stand-in (rewritten whole by the spooler)\n";

// The largest store file read or written. A record larger than this is not
// written, so every record written can be read again.
constexpr size_t kRecordLimit = kStoreReadLimit;

// Whether TEXT is a printer file of an earlier build (no "end" line).
bool IsEarlierPrinterText(std::string_view text) {
    // A file counts as an earlier build only if its first bytes are exactly the earlier header.
    // Any other text, including text with the current header, must end with "end".
    return text.compare(0, sizeof kEarlierPrinterHeader - 1, kEarlierPrinterHeader) == 0;
}

bool SplitLines(std::string_view text, std::vector<std::vector<Token>>& lines) {
    // Token lists of the meaningful lines are appended to LINES. A CR before the LF is dropped,
    // and blank lines and lines whose first non-blank character is '#' (such as the header) are
    // skipped. Every other line must tokenize and start with a keyword of lower-case letters,
    // digits and '_'. One damaged line makes the whole text unreadable.
    size_t pos = 0;
    std::vector<Token> toks;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line(text.substr(pos, nl - pos));
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (!Tokenize(line, toks) || toks.empty() || toks[0].kind != Token::Word) return false;
        for (char k : toks[0].word)
            if (!((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9') || k == '_')) return false;
        lines.push_back(toks);
    }
    return true;
}

bool ReadLines(const std::string& path, std::vector<std::vector<Token>>& lines) {
    std::string text;
    // A failed read and a failed parse both return false; callers cannot tell them apart.
    return ReadWholeFile(path, text) && SplitLines(text, lines);
}

bool WriteText(const std::string& dir, const std::string& path, const std::string& text) {
    if (!FileLockHeld("spooler")) return false;  // never written without the store lock
    if (text.size() > kRecordLimit) return false;  // it could not be read again
    std::error_code ec;
    // The directory is created on demand. Its error code is not checked; the result of the atomic
    // write decides.
    fs::create_directories(dir, ec);
    return AtomicWriteFile(path, text.data(), text.size());
}

// ---- printers ----------------------------------------------------------------
// "data KEY NAME TYPE HEX": sets the value.
bool ParseDataLine(const std::vector<Token>& t, Printer& p) {
    // The line must have exactly five tokens. A value with the same key and name is replaced in
    // place by DataTable::Set, so the last line for a value wins, while the first line fixes its
    // place in the order.
    DataValue v;
    if (t.size() != 5 || !ParseStr(t[1], v.key) || !ParseStr(t[2], v.name) || !ParseType(t[3], v.type) ||
        !ParseHex(t[4], v.bytes))
        return false;
    p.data.Set(std::move(v));
    return true;
}

bool ParsePrinter(const std::vector<std::vector<Token>>& lines, Printer& p, bool needEnd) {
    // The record starts from defaults, so a keyword missing from the file keeps its default; a
    // file with no printprocessor line gets "winprint".
    p = Printer{};
    bool haveName = false, ended = false;
    for (const auto& t : lines) {
        const std::string& k = t[0].word;
        size_t n = t.size();
        bool ok = !ended;  // nothing follows the end line
        auto str = [&](std::u16string& v) { ok = n == 2 && ParseStr(t[1], v); };
        auto num = [&](DWORD& v) { ok = n == 2 && ParseNum(t[1], v); };
        if (k == "name") {
            str(p.name);
            // A name line must hold a non-empty string. If none does, the record is refused at the
            // end.
            haveName = ok && !p.name.empty();
        } else if (k == "server") {
            ok = n == 2 && ParseOptStr(t[1], p.server);
        } else if (k == "share") {
            str(p.share);
        } else if (k == "port") {
            str(p.port);
        } else if (k == "driver") {
            str(p.driver);
        } else if (k == "comment") {
            str(p.comment);
        } else if (k == "location") {
            str(p.location);
        } else if (k == "sepfile") {
            str(p.sepFile);
        } else if (k == "printprocessor") {
            str(p.printProcessor);
        } else if (k == "datatype") {
            str(p.datatype);
        } else if (k == "parameters") {
            str(p.parameters);
        } else if (k == "attributes") {
            num(p.attributes);
        } else if (k == "status") {
            num(p.status);
        } else if (k == "priority") {
            num(p.priority);
        } else if (k == "defaultpriority") {
            num(p.defaultPriority);
        } else if (k == "starttime") {
            num(p.startTime);
        } else if (k == "untiltime") {
            num(p.untilTime);
        } else if (k == "notselectedtimeout") {
            num(p.notSelectedTimeout);
        } else if (k == "retrytimeout") {
            num(p.retryTimeout);
        } else if (k == "objectguid") {
            ok = n == 2 && ParseOptStr(t[1], p.objectGuid);
        } else if (k == "dsaction") {
            // dsaction carries two numbers in the order FormatPrinter writes them: the state
            // reported by level 7, then the last action asked for.
            ok = n == 3 && ParseNum(t[1], p.dsAction) && ParseNum(t[2], p.lastDsAction);
        } else if (k == "nextjob") {
            num(p.nextJob);
        } else if (k == "devmode") {
            // The bare "-" means the printer has no device mode. Any other value must be hex, and
            // only a consistent one is kept.
            if (n == 2 && t[1].kind == Token::Null) {
                p.devmode.reset();
            } else {
                std::string b;
                ok = n == 2 && ParseHex(t[1], b);
                // A stored device mode whose sizes disagree with its bytes is
                // never handed out: the printer has none.
                if (ok && IsConsistentDevmode(b)) p.devmode = b;
                else if (ok) p.devmode.reset();
            }
        } else if (k == "data") {
            ok = ParseDataLine(t, p);
        } else if (k == "datalog") {
            num(p.dataLog);
        } else if (k == "end") {
            // Once "end" has been seen, ok starts false, so a second "end" line fails. The end
            // line must have no arguments.
            ok = ok && n == 1;
            ended = true;
        } else if (k == "job") {
            // A job line has twelve fields after the keyword, in the order FormatPrinter writes
            // them. One bad field refuses the whole record instead of dropping just that job.
            Job j;
            ok = n == 13 && ParseNum(t[1], j.id) && ParseStr(t[2], j.document) && ParseStr(t[3], j.user) &&
                 ParseStr(t[4], j.machine) && ParseStr(t[5], j.datatype) && ParseStr(t[6], j.statusText) &&
                 ParseNum(t[7], j.status) && ParseNum(t[8], j.priority) && ParseNum(t[9], j.totalPages) &&
                 ParseNum(t[10], j.pagesPrinted) && ParseNum(t[11], j.size) && ParseTime(t[12], j.submitted);
            if (ok) p.jobs.push_back(std::move(j));
        }
        // Unknown keywords are passed over, so newer files stay readable.
        if (!ok) return false;
    }
    // Only a file of an earlier build is accepted without an end line, so a current file cut short
    // before "end" reads as absent.
    return haveName && (ended || !needEnd);
}

std::string FormatPrinter(const Printer& p) {
    // The current header comes first, so the reader requires the end line. Data lines go through
    // FormatDataSet, the same syntax the data log uses, so a record with its log folded in parses
    // like any other. "end" is always the last line.
    std::string s = kPrinterHeader;
    auto line = [&](const char* k, const std::string& v) { s += std::string(k) + " " + v + "\n"; };
    line("name", Quote(p.name));
    line("server", OptQuote(p.server));
    line("share", Quote(p.share));
    line("port", Quote(p.port));
    line("driver", Quote(p.driver));
    line("comment", Quote(p.comment));
    line("location", Quote(p.location));
    line("sepfile", Quote(p.sepFile));
    line("printprocessor", Quote(p.printProcessor));
    line("datatype", Quote(p.datatype));
    line("parameters", Quote(p.parameters));
    line("attributes", HexNum(p.attributes));
    line("status", HexNum(p.status));
    line("priority", Num(p.priority));
    line("defaultpriority", Num(p.defaultPriority));
    line("starttime", Num(p.startTime));
    line("untiltime", Num(p.untilTime));
    line("notselectedtimeout", Num(p.notSelectedTimeout));
    line("retrytimeout", Num(p.retryTimeout));
    line("objectguid", OptQuote(p.objectGuid));
    line("dsaction", HexNum(p.dsAction) + " " + HexNum(p.lastDsAction));
    line("nextjob", Num(p.nextJob));
    line("devmode", p.devmode ? Hex(*p.devmode) : "-");
    line("datalog", Num(p.dataLog));
    p.data.ForEach([&](const DataValue& v) { s += FormatDataSet(v); });
    for (const auto& j : p.jobs)
        s += "job " + Num(j.id) + " " + Quote(j.document) + " " + Quote(j.user) + " " + Quote(j.machine) + " " +
             Quote(j.datatype) + " " + Quote(j.statusText) + " " + HexNum(j.status) + " " + Num(j.priority) + " " +
             Num(j.totalPages) + " " + Num(j.pagesPrinted) + " " + Num(j.size) + " " + TimeText(j.submitted) + "\n";
    s += "end\n";
    return s;
}

// ---- drivers -----------------------------------------------------------------
bool ParseDriver(const std::vector<std::vector<Token>>& lines, Driver& d) {
    // Driver files have no end line. As with printers, unknown keywords are passed over and a
    // non-empty name is required.
    d = Driver{};
    bool haveName = false;
    for (const auto& t : lines) {
        const std::string& k = t[0].word;
        size_t n = t.size();
        bool ok = true;
        auto str = [&](std::u16string& v) { ok = n == 2 && ParseStr(t[1], v); };
        if (k == "name") {
            str(d.name);
            haveName = ok && !d.name.empty();
        } else if (k == "environment") {
            str(d.environment);
        } else if (k == "version") {
            ok = n == 2 && ParseNum(t[1], d.version);
        } else if (k == "driverpath") {
            str(d.driverPath);
        } else if (k == "configfile") {
            str(d.configFile);
        } else if (k == "datafile") {
            str(d.dataFile);
        } else if (k == "helpfile") {
            str(d.helpFile);
        } else if (k == "dependentfile") {
            // Each dependentfile line adds one file, kept in file order.
            std::u16string f;
            str(f);
            if (ok) d.dependentFiles.push_back(f);
        } else if (k == "monitor") {
            str(d.monitor);
        } else if (k == "defaultdatatype") {
            str(d.defaultDataType);
        }
        if (!ok) return false;
    }
    return haveName;
}

std::string FormatDriver(const Driver& d) {
    std::string s = "# printer driver of the spooler stand-in; files are relative to the driver directory\n";
    auto line = [&](const char* k, const std::string& v) { s += std::string(k) + " " + v + "\n"; };
    line("name", Quote(d.name));
    line("environment", Quote(d.environment));
    line("version", Num(d.version));
    line("driverpath", Quote(d.driverPath));
    line("configfile", Quote(d.configFile));
    line("datafile", Quote(d.dataFile));
    line("helpfile", Quote(d.helpFile));
    for (const auto& f : d.dependentFiles) line("dependentfile", Quote(f));
    line("monitor", Quote(d.monitor));
    line("defaultdatatype", Quote(d.defaultDataType));
    return s;
}

// A null wide string becomes an empty one.
std::u16string Str(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

// Sets ERR as the last error and also returns it, so the exported calls report the result both
// ways.
DWORD Done(DWORD err) {
    SetError(err);
    return err;
}

}  // namespace

StoreLock::StoreLock() : lock("spooler") {}

std::string PrintersDir() { return RootDir() + "/spooler/printers"; }
std::string PrinterFile(std::u16string_view name) { return PrintersDir() + "/" + FileKey(name) + ".printer"; }
std::string DataLogFile(const std::string& recordFile, DWORD generation) {
    return recordFile + "." + Num(generation) + ".log";
}

bool IsConsistentDevmode(const std::string& b) {
    // dmSize and dmDriverExtra are read as little-endian 16-bit words straight from the bytes.
    // Worked example: dmSize 220 with dmDriverExtra 16 passes only for exactly 236 bytes. A dmSize
    // smaller than the part through dmFields, or above 0x2000, fails whatever the length.
    constexpr size_t kSizeAt = offsetof(DEVMODEW, dmSize), kExtraAt = offsetof(DEVMODEW, dmDriverExtra);
    constexpr size_t kMinimum = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
    if (b.size() < kMinimum) return false;
    auto word = [&](size_t at) { return size_t(uint8_t(b[at])) | size_t(uint8_t(b[at + 1])) << 8; };
    const size_t size = word(kSizeAt), extra = word(kExtraAt);
    return size >= kMinimum && size <= 0x2000 && size + extra == b.size();
}

bool ParsePrinterText(const std::string& text, Printer& out) {
    std::vector<std::vector<Token>> lines;
    // The end line is required unless the text starts with the earlier header.
    return SplitLines(text, lines) && ParsePrinter(lines, out, !IsEarlierPrinterText(text));
}

std::string FormatPrinterText(const Printer& p) { return FormatPrinter(p); }

std::string FormatDataSet(const DataValue& v) {
    return "data " + Quote(v.key) + " " + Quote(v.name) + " " + TypeText(v.type) + " " + Hex(v.bytes) + "\n";
}

// Key and name are quoted exactly as on a data line, so ApplyDataLog reads both kinds of line with
// the same tokenizer.
std::string FormatDataErase(std::u16string_view key, std::u16string_view name) {
    return "erase " + Quote(key) + " " + Quote(name) + "\n";
}

bool ApplyDataLog(std::string_view text, Printer& p) {
    std::vector<std::vector<Token>> lines;
    if (!SplitLines(text, lines)) return false;
    // Lines are applied in order, so a later set or erase of the same value overrides an earlier
    // one. Erasing a value that is not there is not an error here. Any keyword other than data or
    // erase refuses the log.
    for (const auto& t : lines) {
        if (t[0].word == "data") {
            if (!ParseDataLine(t, p)) return false;
        } else if (t[0].word == "erase") {
            std::u16string key, name;
            if (t.size() != 3 || !ParseStr(t[1], key) || !ParseStr(t[2], name)) return false;
            p.data.Erase(key, name);
        } else {
            return false;
        }
    }
    return true;
}

PrinterRef FindPrinter(std::u16string_view name) {
    // An empty name never finds a record.
    if (name.empty()) return nullptr;
    PrinterRef p = CachedPrinter(PrinterFile(name), Confirm::ByFiles);
    // The file key comes from the name, but the record's own name line must also match without
    // regard to case, or nothing is returned. The record is confirmed by a look at its files.
    return p && EqualNoCase(p->name, name) ? p : nullptr;
}

bool LoadPrinter(std::u16string_view name, Printer& out) {
    PrinterRef p = FindPrinter(name);
    if (!p) return false;
    // The shared record is never changed, so the caller gets its own copy to edit and pass to
    // SavePrinter.
    out = *p;
    return true;
}

bool SavePrinter(const Printer& p) {
    std::error_code ec;
    fs::create_directories(PrintersDir(), ec);
    // The file name follows the printer's name, so the record is written under the same key
    // FindPrinter looks it up by.
    return WriteRecord(PrinterFile(p.name), p);
}

bool RemovePrinter(std::u16string_view name) {
    // Removal needs the store lock, like every write.
    if (!FileLockHeld("spooler")) return false;
    if (!RecordChanges().Writable()) return false;  // its readers would never learn of it
    const std::string record = PrinterFile(name);
    std::error_code ec;
    // The result of removing the record file is what this call returns; the data logs are removed
    // whatever it is.
    bool removed = fs::remove(record, ec);
    // Its data logs: "<record>.<N>.log".
    const std::string prefix = fs::path(record).filename().string() + ".";
    // Example: record OFFICE.printer owns OFFICE.printer.3.log. Between the prefix and ".log"
    // there must be at least one character, all of them digits, so a name like
    // OFFICE.printer.x.log is left alone.
    for (fs::directory_iterator it(PrintersDir(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.size() > prefix.size() + 4 && file.compare(0, prefix.size(), prefix) == 0 &&
            file.compare(file.size() - 4, 4, ".log") == 0 &&
            file.find_first_not_of("0123456789", prefix.size()) == file.size() - 4) {
            std::error_code rm;
            fs::remove(it->path(), rm);
        }
    }
    // This process forgets its kept copy, and the counter is bumped so kept copies in other
    // processes are looked at again.
    ForgetRecord(record);
    RecordChanges().Bump();
    return removed;
}

bool PrinterExists(std::u16string_view name) {
    std::error_code ec;
    // Only the file's presence counts. A record that cannot be parsed still exists here, so
    // VxSpoolerAddPrinter will not write over it.
    return fs::exists(PrinterFile(name), ec);
}

std::vector<PrinterRef> LoadAllPrinters() {
    std::vector<PrinterRef> out;
    std::error_code ec;
    // Files without the .printer extension, such as data logs, are skipped. Records that fail to
    // parse come back null and are left out.
    for (fs::directory_iterator it(PrintersDir(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".printer") continue;
        if (PrinterRef p = CachedPrinter(it->path().string(), Confirm::ByFiles)) out.push_back(std::move(p));
    }
    // The result is sorted by name without regard to case, whatever order the directory listing
    // had.
    std::sort(out.begin(), out.end(),
              [](const PrinterRef& a, const PrinterRef& b) { return CompareNoCase(a->name, b->name) < 0; });
    return out;
}

namespace {

// Driver records are parsed once per process while their file stays the same.
KeptFiles<Driver>& KeptDrivers() {
    static KeptFiles<Driver> kept(64);
    return kept;
}

bool ReadDriverFile(const std::string& path, Driver& out) {
    // The loader returns null on a failed read or parse, so a partly parsed driver is never handed
    // out.
    std::shared_ptr<const Driver> d = KeptDrivers().Get(path, path, [&]() -> std::shared_ptr<const Driver> {
        std::vector<std::vector<Token>> lines;
        auto parsed = std::make_shared<Driver>();
        if (!ReadLines(path, lines) || !ParseDriver(lines, *parsed)) return nullptr;
        return parsed;
    });
    if (!d) return false;
    // The caller gets a copy; the kept driver stays shared.
    out = *d;
    return true;
}

}  // namespace

bool LoadDriver(std::u16string_view name, Driver& out) {
    if (name.empty()) return false;
    if (!ReadDriverFile(DriverFile(name), out)) return false;
    // As with printers, the stored name must match the requested name without regard to case. OUT
    // is already filled even when it does not match.
    return EqualNoCase(out.name, name);
}

bool SaveDriver(const Driver& d) { return WriteText(DriversDir(), DriverFile(d.name), FormatDriver(d)); }

std::u16string DriverFilePath(const std::u16string& file) {
    if (file.empty()) return file;
    // Already a full path (drive letter or UNC): kept as given.
    if ((file.size() >= 2 && file[1] == u':') || (file.size() >= 2 && file[0] == u'\\' && file[1] == u'\\'))
        return file;
    return u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\" + file;
}

std::u16string ComputerName() { return FromUtf8(ConfigValue("computer")); }

// Any non-zero configured number makes the identity an administrator.
bool IsAdminIdentity() { return ConfigNumber("admin") != 0; }

}  // namespace vx::spool

using namespace vx;
using namespace vx::spool;

VXAPI DWORD VxSpoolerInstallDriver(const VX_DRIVER_SETUP* driver) {
    // Name, driver path, config file and data file are required and must be non-empty. Help file,
    // monitor and dependent files are optional.
    if (!driver || !driver->name || !*driver->name || !driver->driverPath || !*driver->driverPath ||
        !driver->configFile || !*driver->configFile || !driver->dataFile || !*driver->dataFile)
        return Done(ERROR_INVALID_PARAMETER);
    Driver d;
    d.name = driver->name;
    d.driverPath = driver->driverPath;
    d.configFile = driver->configFile;
    d.dataFile = driver->dataFile;
    d.helpFile = Str(driver->helpFile);
    if (driver->dependentFiles) {
        // Dependent files are NUL-terminated strings ended by an empty one: "a.dll\0b.dll\0\0"
        // gives two entries.
        for (const WCHAR* p = driver->dependentFiles; *p; p += WideLength(p) + 1) d.dependentFiles.emplace_back(p);
    }
    d.monitor = Str(driver->monitorName);
    // A null default data type means RAW.
    d.defaultDataType = driver->defaultDataType ? driver->defaultDataType : u"RAW";
    // The lock covers only the write. The write replaces any driver whose name maps to the same
    // file.
    StoreLock lock;
    return Done(SaveDriver(d) ? ERROR_SUCCESS : ERROR_CANTWRITE);
}

namespace {

// ERROR_SUCCESS when NAME can name a printer: not empty, at most 220
// characters, no ',' or '!', no control character (U+0000 to U+001F, U+007F:
// a name is a line of the spooler's records and is shown and logged as text),
// and a backslash only as the separators of a connection "\\SERVER\name" with
// both parts present.
DWORD CheckPrinterName(std::u16string_view name) {
    if (name.empty() || name.size() > 220 || name.find_first_of(u",!") != std::u16string_view::npos)
        return ERROR_INVALID_PRINTER_NAME;
    for (char16_t c : name)
        if (c < 0x20 || c == 0x7F) return ERROR_INVALID_PRINTER_NAME;
    // Connection form: "\\SRV\Office" passes. "\\\Office" (empty server), "\\SRV\" (empty name)
    // and "\\SRV\a\b" (a third separator) fail. A name of exactly two backslashes takes the local
    // branch and fails there.
    if (name.size() > 2 && name[0] == u'\\' && name[1] == u'\\') {
        size_t sep = name.find(u'\\', 2);
        if (sep == std::u16string_view::npos || sep == 2 || sep + 1 >= name.size() ||
            name.find(u'\\', sep + 1) != std::u16string_view::npos)
            return ERROR_INVALID_PRINTER_NAME;
    } else if (name.find(u'\\') != std::u16string_view::npos) {
        return ERROR_INVALID_PRINTER_NAME;
    }
    return ERROR_SUCCESS;
}

}  // namespace

// Runs the name check on its own, setting and returning the same code.
VXAPI DWORD VxSpoolerCheckPrinterName(LPCWSTR name) { return Done(CheckPrinterName(Str(name))); }

VXAPI DWORD VxSpoolerAddPrinter(const VX_PRINTER_SETUP* printer) {
    if (!printer) return Done(ERROR_INVALID_PARAMETER);
    std::u16string name = Str(printer->name);
    if (DWORD err = CheckPrinterName(name)) return Done(err);
    Printer p;
    p.name = name;
    // A connection keeps its server part, including the two leading backslashes: "\\SRV\Office"
    // has server "\\SRV".
    bool connection = name.size() > 2 && name[0] == u'\\' && name[1] == u'\\';
    if (connection) p.server = name.substr(0, name.find(u'\\', 2));
    p.driver = Str(printer->driverName);
    // The port defaults to LPT1:. Attributes of 0 mean network for a connection and local
    // otherwise.
    p.port = printer->portName ? printer->portName : u"LPT1:";
    p.attributes = printer->attributes ? printer->attributes
                                       : (connection ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL);
    p.share = Str(printer->shareName);
    p.comment = Str(printer->comment);
    p.location = Str(printer->location);
    StoreLock lock;
    // The driver is looked up under the lock, and an empty or unknown driver name refuses the
    // printer. The printer takes the driver name as stored and the driver's default data type.
    Driver d;
    if (!LoadDriver(p.driver, d)) return Done(ERROR_UNKNOWN_PRINTER_DRIVER);
    p.driver = d.name;
    p.datatype = d.defaultDataType.empty() ? u"RAW" : d.defaultDataType;
    // The existence check and the write happen under one lock, so two concurrent adds of the same
    // name cannot both succeed. Names that differ only in case share a file and count as the same
    // printer.
    if (PrinterExists(name)) return Done(ERROR_PRINTER_ALREADY_EXISTS);
    return Done(SavePrinter(p) ? ERROR_SUCCESS : ERROR_CANTWRITE);
}

VXAPI DWORD VxSpoolerDeletePrinter(LPCWSTR name) {
    // Null and empty names are refused before the lock is taken.
    if (!name || !*name) return Done(ERROR_INVALID_PRINTER_NAME);
    StoreLock lock;
    if (!PrinterExists(name)) return Done(ERROR_INVALID_PRINTER_NAME);
    // Any failed removal is reported as access denied, including a change counter that cannot be
    // written.
    return Done(RemovePrinter(name) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
}

VXAPI DWORD VxSpoolerListPrinters(WCHAR* names, DWORD cch, DWORD* cchNeeded) {
    // Names are packed as a list ended by an extra NUL and counted in characters: printers "A" and
    // "B" need 5, and no printers at all still need 1. No lock is taken.
    std::u16string all;
    for (const auto& p : LoadAllPrinters()) {
        all += p->name;
        all.push_back(0);
    }
    all.push_back(0);
    if (cchNeeded) *cchNeeded = static_cast<DWORD>(all.size());
    if (!names || cch < all.size()) return Done(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(names, all.data(), all.size() * sizeof(WCHAR));
    return Done(ERROR_SUCCESS);
}

namespace vx::spool {

std::u16string ConfiguredUser() { return FromUtf8(ConfigValue("user")); }

DWORD QueueJob(std::u16string_view printer, Job j, DWORD* id) {
    // The time is read before the lock is taken, in UTC. Milliseconds are left as they were in J.
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    j.submitted.wYear = static_cast<WORD>(tm.tm_year + 1900);
    j.submitted.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    j.submitted.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    j.submitted.wDay = static_cast<WORD>(tm.tm_mday);
    j.submitted.wHour = static_cast<WORD>(tm.tm_hour);
    j.submitted.wMinute = static_cast<WORD>(tm.tm_min);
    j.submitted.wSecond = static_cast<WORD>(tm.tm_sec);
    StoreLock lock;
    Printer p;
    if (!LoadPrinter(printer, p)) return ERROR_INVALID_PRINTER_NAME;
    // A nextjob of 0 restarts at 1. Ids are assigned under the lock, so concurrent calls get
    // distinct ids. The whole record is rewritten rather than logged.
    j.id = p.nextJob ? p.nextJob : 1;
    p.nextJob = j.id + 1;
    p.jobs.push_back(j);
    if (!SavePrinter(p)) return ERROR_CANTWRITE;
    if (id) *id = j.id;
    return ERROR_SUCCESS;
}

DWORD RemoveJob(std::u16string_view printer, DWORD id) {
    StoreLock lock;
    Printer p;
    if (!LoadPrinter(printer, p)) return ERROR_INVALID_PRINTER_NAME;
    // Only the first job with that id is removed.
    auto it = std::find_if(p.jobs.begin(), p.jobs.end(), [&](const Job& j) { return j.id == id; });
    if (it == p.jobs.end()) return ERROR_INVALID_PARAMETER;
    p.jobs.erase(it);
    return SavePrinter(p) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace vx::spool

VXAPI DWORD VxSpoolerAddJob(LPCWSTR printerName, const VX_JOB_SETUP* job, DWORD* jobId) {
    if (!job) return Done(ERROR_INVALID_PARAMETER);
    if (!printerName || !*printerName) return Done(ERROR_INVALID_PRINTER_NAME);
    Job j;
    j.document = Str(job->document);
    // Defaults: the configured user, "\\" plus the computer name, and RAW.
    j.user = job->user ? std::u16string(job->user) : ConfiguredUser();
    j.machine = job->machine ? std::u16string(job->machine) : u"\\\\" + ComputerName();
    j.datatype = job->datatype ? job->datatype : u"RAW";
    j.statusText = Str(job->statusText);
    j.status = job->status;
    // A priority of 0 means DEF_PRIORITY.
    j.priority = job->priority ? job->priority : DEF_PRIORITY;
    j.totalPages = job->totalPages;
    j.pagesPrinted = job->pagesPrinted;
    j.size = job->size;
    return Done(QueueJob(printerName, std::move(j), jobId));
}

// Lexer of the model-description text. The text is read once through a
// read-only mapped view: runs of bytes that need no decision (a keyword, an
// option word, a comment, the plain stretches of a value) are found with one
// tight scan and appended with one copy; the bytes between them are read one
// at a time. Tokens grow in whole steps of 1024 bytes, more steps at a time
// as they get longer.
#include "common/model/lexer.h"

#include <cstring>
#include <string>

#include "common/context/context.h"
#include "platform/win32.h"

namespace core {

namespace {

constexpr bool InSet(unsigned char c, const char* set) {
    for (; *set; ++set)
        if (static_cast<unsigned char>(*set) == c) return true;
    return false;
}

// Computes the class bits of one byte value. The classes overlap: 'A' is keyword, option, hex
// letter and value-plain, while '/' is keyword and delimiter but not option. Bytes of 0x80 and
// above get no class here.
constexpr std::uint8_t ClassOf(unsigned c) {
    std::uint8_t cls = 0;
    if (c == '/' || (c >= '0' && c <= '9') || c == '@' || (c >= 'A' && c <= 'Z') || c == '[' ||
        c == '\\' || c == ']' || c == '^' || c == '_' || c == '`' || (c >= 'a' && c <= 'z'))
        cls |= kClassKeyword;
    // Option words are printable ASCII without space, '/' or ':', so a word stops at a blank and
    // at the colon that opens the value.
    if (c >= 0x21 && c <= 0x7E && c != '/' && c != ':') cls |= kClassOption;
    if (c == '\t' || c == ' ') cls |= kClassBlank;
    if (c == '\n' || c == '\r') cls |= kClassLineEnd;
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || InSet(static_cast<unsigned char>(c), "\"#$%&'()*,./:;<=>?{|}"))
        cls |= kClassDelimiter;
    if (c >= '0' && c <= '9') cls |= kClassDigit;
    if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) cls |= kClassHexLetter;
    // Value-plain leaves out exactly the bytes ReadValue has to look at one by one: quote,
    // parentheses, braces, '%', line ends, and every byte of 0x80 or above (possible DBCS lead
    // bytes). Blanks and NUL are value-plain.
    if (c < 0x80 && c != '\n' && c != '\r' && !InSet(static_cast<unsigned char>(c), "\"(){}%")) cls |= kClassValuePlain;
    return cls;
}

struct CharClassTable {
    std::uint8_t v[256];
    // The v{} initialiser zeroes the array first, as a constexpr constructor needs, and then each
    // of the 256 entries is filled at compile time.
    constexpr CharClassTable() : v{} {
        for (unsigned c = 0; c < 256; ++c) v[c] = ClassOf(c);
    }
};
constexpr CharClassTable kTable{};

bool IsDelimiter(char c) { return IsClass(static_cast<unsigned char>(c), kClassDelimiter); }
bool IsBlankOrLineEnd(char c) { return IsClass(static_cast<unsigned char>(c), kClassBlank | kClassLineEnd); }

// Allocates one byte beyond the capacity so the terminator at text[length] always fits. The zeroed
// block starts as an empty string.
bool InitToken(TokenBuffer* b) {
    b->text = static_cast<char*>(AllocZeroed(kTokenGrowStep + 1));
    if (!b->text) return false;
    b->capacity = kTokenGrowStep;
    b->length = 0;
    b->pos = 0;
    return true;
}

}  // namespace

// The exported table is copied from the constexpr table in 32 macro rows of 8 entries each, which
// covers all 256 byte values.
const std::uint8_t kModelCharClass[256] = {
#define R(i) kTable.v[i], kTable.v[i + 1], kTable.v[i + 2], kTable.v[i + 3], kTable.v[i + 4], kTable.v[i + 5], \
             kTable.v[i + 6], kTable.v[i + 7]
    R(0),   R(8),   R(16),  R(24),  R(32),  R(40),  R(48),  R(56),  R(64),  R(72),  R(80),
    R(88),  R(96),  R(104), R(112), R(120), R(128), R(136), R(144), R(152), R(160), R(168),
    R(176), R(184), R(192), R(200), R(208), R(216), R(224), R(232), R(240), R(248),
#undef R
};

// ---------------------------------------------------------------------------
// File mapping and the byte reader.

bool MapFileReadOnly(const WCHAR* path, const BYTE** view, const BYTE** cursor, DWORD* size) {
    // The view and cursor outputs are required; the size output is optional.
    if (!path || !view || !cursor) return false;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    if (size) {
        DWORD s = GetFileSize(file, nullptr);
        if (s == INVALID_FILE_SIZE) {
            CloseHandle(file);
            return false;
        }
        *size = s;
    }
    // Both the mapping handle and the file handle are closed once the view exists; the mapped view
    // keeps the file readable until UnmapViewOfFile. An empty file cannot be mapped, so it yields
    // false.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const BYTE* start = nullptr;
    if (mapping) {
        start = static_cast<const BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        CloseHandle(mapping);
    }
    CloseHandle(file);
    if (!start) return false;
    *view = start;
    *cursor = start;
    return true;
}

ModelTextReader* OpenModelTextReader(const WCHAR* path) {
    const BYTE* view = nullptr;
    const BYTE* cursor = nullptr;
    DWORD size = 0;
    if (!MapFileReadOnly(path, &view, &cursor, &size)) return nullptr;
    auto* r = static_cast<ModelTextReader*>(AllocZeroed(sizeof(ModelTextReader)));
    if (!r) {
        UnmapViewOfFile(view);
        return nullptr;
    }
    r->view = view;
    r->position = cursor;
    r->remaining = size;
    r->line = 1;
    r->ownsView = true;
    return r;
}

// This reader does not own the bytes; the caller keeps them alive until CloseModelTextReader. The
// size is capped at 32 bits because remaining is 32 bits wide.
ModelTextReader* OpenModelTextReaderOnMemory(const void* bytes, std::size_t size) {
    if (!bytes || size == 0 || size > 0xFFFFFFFFu) return nullptr;
    auto* r = static_cast<ModelTextReader*>(AllocZeroed(sizeof(ModelTextReader)));
    if (!r) return nullptr;
    r->view = static_cast<const BYTE*>(bytes);
    r->position = r->view;
    r->remaining = static_cast<std::uint32_t>(size);
    r->line = 1;
    r->ownsView = false;
    return r;
}

// Unmaps only a view that this reader mapped itself.
void CloseModelTextReader(ModelTextReader* reader) {
    if (!reader) return;
    if (reader->ownsView && reader->view) UnmapViewOfFile(reader->view);
    FreeMemory(reader);
}

int ReadModelByte(ModelTextReader* reader, BYTE* byte) {
    if (reader->remaining == 0) return 1;
    BYTE c = *reader->position++;
    --reader->remaining;
    // line is the line of the next byte; CR LF counts once.
    if (c == '\r') {
        ++reader->line;
        reader->lastWasCR = true;
    } else {
        if (c == '\n' && !reader->lastWasCR) ++reader->line;
        reader->lastWasCR = false;
    }
    *byte = c;
    return 0;
}

// ---------------------------------------------------------------------------
// Token buffers.

StatementTokens* CreateStatementTokens() {
    // The block is zeroed, so any buffer not yet allocated is still null when a failure hands the
    // half-built set to FreeStatementTokens.
    auto* t = static_cast<StatementTokens*>(AllocZeroed(sizeof(StatementTokens)));
    if (!t) return nullptr;
    if (!InitToken(&t->keyword) || !InitToken(&t->word1) || !InitToken(&t->word2) || !InitToken(&t->value)) {
        FreeStatementTokens(t);
        return nullptr;
    }
    return t;
}

void FreeStatementTokens(StatementTokens* tokens) {
    if (!tokens) return;
    FreeMemory(tokens->keyword.text);
    FreeMemory(tokens->word1.text);
    FreeMemory(tokens->word2.text);
    FreeMemory(tokens->value.text);
    FreeMemory(tokens);
}

// Keeps the allocation and capacity; only the length, read position and string are reset.
void EmptyToken(TokenBuffer* b) {
    b->length = 0;
    b->pos = 0;
    if (b->text) b->text[0] = 0;
}

namespace {

// Grows a full buffer by whole steps: by as many steps as it already holds
// (so a long token is copied a bounded number of times per byte and reading
// it stays linear), but never past the last step the 32-bit capacity allows.
// When the doubled block cannot be had, one step is tried, so memory runs out
// no sooner than with single steps.
bool GrowToken(TokenBuffer* b) {
    // Any capacity up to this limit can gain the steps granted below and still end at most one
    // step below 2^32, so newCapacity + 1 never overflows. With steps of 1024, capacities go 1024,
    // 2048, 4096, 8192.
    constexpr std::uint32_t kLastGrowable = 0xFFFFFFFFu - 2 * kTokenGrowStep;
    if (b->capacity > kLastGrowable) return false;
    const std::uint32_t stepsLeft = (kLastGrowable - b->capacity) / kTokenGrowStep + 1;
    std::uint32_t steps = b->capacity / kTokenGrowStep;
    if (steps < 1) steps = 1;
    if (steps > stepsLeft) steps = stepsLeft;
    std::uint32_t newCapacity = b->capacity + steps * kTokenGrowStep;
    auto* grown = static_cast<char*>(AllocZeroed(std::size_t(newCapacity) + 1));
    // When a multi-step block cannot be allocated, a single step is tried before giving up.
    if (!grown && steps > 1) {
        newCapacity = b->capacity + kTokenGrowStep;
        grown = static_cast<char*>(AllocZeroed(std::size_t(newCapacity) + 1));
    }
    if (!grown) return false;
    // Only the length bytes are copied; the new block is zeroed, so the terminator is already in
    // place.
    if (b->text) std::memcpy(grown, b->text, b->length);
    FreeMemory(b->text);
    b->text = grown;
    b->capacity = newCapacity;
    return true;
}

}  // namespace

bool AppendTokenByte(TokenBuffer* b, char c) {
    if (b->length >= b->capacity && !GrowToken(b)) return false;
    b->text[b->length++] = c;
    b->text[b->length] = 0;
    return true;
}

bool AppendTokenBytes(TokenBuffer* b, const char* bytes, std::uint32_t count) {
    // Grows until count bytes fit. length never exceeds capacity, so the subtraction cannot wrap.
    while (count > b->capacity - b->length)
        if (!GrowToken(b)) return false;
    std::memcpy(b->text + b->length, bytes, count);
    b->length += count;
    b->text[b->length] = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Statements.

namespace {

// The byte last read starts a run of bytes of the class cls (no class that
// holds a line end): the rest of the run is consumed and the whole run
// appended to b when given. The next ReadModelByte answers the byte after
// the run. False when b cannot grow.
bool TakeRun(ModelTextReader* r, std::uint8_t cls, TokenBuffer* b) {
    // The run's first byte was already consumed by ReadModelByte, so the run starts one byte
    // before position. The appended count includes that byte, but remaining drops only by the
    // bytes scanned past position.
    const BYTE* start = r->position - 1;
    const BYTE* p = r->position;
    const BYTE* end = p + r->remaining;
    while (p < end && IsClass(*p, cls)) ++p;
    if (b && !AppendTokenBytes(b, reinterpret_cast<const char*>(start), std::uint32_t(p - start))) return false;
    r->remaining -= std::uint32_t(p - r->position);
    r->position = p;
    return true;
}

// Consumes the bytes up to the next line end (left unread) or the text's end.
void SkipToLineEnd(ModelTextReader* r) {
    const BYTE* p = r->position;
    const BYTE* end = p + r->remaining;
    while (p < end && !IsLineEndChar(char(*p))) ++p;
    // The consumed bytes hold no CR, so the flag is cleared. When nothing is consumed right after
    // a CR, the flag stays set and the LF that follows is not counted as a second line.
    if (p != r->position) r->lastWasCR = false;
    r->remaining -= std::uint32_t(p - r->position);
    r->position = p;
}

// Value of a statement, from the byte after the colon.
int ReadValue(StatementTokens* t, ModelTextReader* r) {
    // Leading blanks are dropped. Reaching the end of the text anywhere in the value returns
    // kLexEndOfText, so a last statement with no line end after it is not returned as a statement.
    BYTE c;
    if (ReadModelByte(r, &c)) return kLexEndOfText;
    while (IsBlankChar(char(c)))
        if (ReadModelByte(r, &c)) return kLexEndOfText;
    // The ANSI code page decides which high bytes are DBCS lead bytes. A trail byte is appended
    // without being examined, so it never changes the quote, parenthesis or brace counts.
    const UINT acp = GetACP();
    bool inQuote = false;
    std::uint32_t paren = 0, brace = 0;
    // A line end inside quotes, parentheses or braces does not end the value; it is appended, so a
    // value can span several lines.
    while (!IsLineEndChar(char(c)) || inQuote || paren > 0 || brace > 0) {
        if (IsClass(c, kClassValuePlain)) {
            if (!TakeRun(r, kClassValuePlain, &t->value)) return kLexOutOfMemory;
            if (ReadModelByte(r, &c)) return kLexEndOfText;
            continue;
        }
        if (!AppendTokenByte(&t->value, char(c))) return kLexOutOfMemory;
        if (c >= 0x80 && IsDBCSLeadByteEx(acp, c)) {
            BYTE trail;
            if (ReadModelByte(r, &trail)) return kLexEndOfText;
            if (!AppendTokenByte(&t->value, char(trail))) return kLexOutOfMemory;
        } else {
            switch (c) {
            case '"': inQuote = !inQuote; break;
            case '(':
                // Parentheses and braces are errors inside quotes. A brace may open only outside
                // parentheses: "{ ( ) }" is accepted, while "( { )" fails at the '{'.
                if (inQuote) return kLexSyntaxError;
                ++paren;
                break;
            case ')':
                if (inQuote || paren == 0) return kLexSyntaxError;
                --paren;
                break;
            case '{':
                if (inQuote || paren > 0) return kLexSyntaxError;
                ++brace;
                break;
            case '}':
                if (inQuote || paren > 0 || brace == 0) return kLexSyntaxError;
                --brace;
                break;
            // Inside quotes, '%' takes the next byte literally so an escaped quote does not toggle
            // the quote state. Both bytes stay in the value for TakeQuotedString to decode.
            // Outside quotes, '%' is an ordinary byte.
            case '%':
                if (inQuote) {
                    BYTE next;
                    if (ReadModelByte(r, &next)) return kLexEndOfText;
                    if (IsLineEndChar(char(next))) return kLexSyntaxError;
                    if (!AppendTokenByte(&t->value, char(next))) return kLexOutOfMemory;
                }
                break;
            default: break;
            }
        }
        if (ReadModelByte(r, &c)) return kLexEndOfText;
    }
    return kLexStatement;
}

// A run of option characters starting at c into b; c is left on the byte after it.
int ReadOptionWord(TokenBuffer* b, ModelTextReader* r, BYTE& c) {
    // When c is not an option character the word stays empty, which is a syntax error. Trailing
    // blanks are skipped, leaving c on the next byte, such as the colon.
    if (IsOptionChar(char(c))) {
        if (!TakeRun(r, kClassOption, b)) return kLexOutOfMemory;
        if (ReadModelByte(r, &c)) return kLexEndOfText;
    }
    if (b->length == 0) return kLexSyntaxError;
    while (IsBlankChar(char(c)))
        if (ReadModelByte(r, &c)) return kLexEndOfText;
    return kLexStatement;
}

}  // namespace

// A statement is a line that starts with '*'; "*%" lines are comments and every other line is
// skipped. For "*Foo Bar Baz: x", Foo is the keyword, Bar and Baz are the option words, and the
// value is "x".
int ReadStatement(StatementTokens* t, ModelTextReader* r) {
    EmptyToken(&t->keyword);
    EmptyToken(&t->word1);
    EmptyToken(&t->word2);
    EmptyToken(&t->value);
    BYTE c;
    // Find the keyword: each byte read here is the first byte of a line.
    for (;;) {
        if (ReadModelByte(r, &c)) return kLexEndOfText;
        if (IsLineEndChar(char(c))) continue;
        if (c == '*') {
            // The statement's line is the line of its '*'.
            t->line = r->line;
            if (ReadModelByte(r, &c)) return kLexEndOfText;
            // "*%" falls through to be skipped like any other line. Anything else after '*', even
            // a line end, ends the search with c on the keyword's first byte.
            if (c != '%') break;
        }
        if (!IsLineEndChar(char(c))) {
            // The skipped line's end is read here, so the next pass starts on a new line.
            SkipToLineEnd(r);
            if (ReadModelByte(r, &c)) return kLexEndOfText;
        }
    }
    if (IsKeywordChar(char(c))) {
        if (!TakeRun(r, kClassKeyword, &t->keyword)) return kLexOutOfMemory;
        if (ReadModelByte(r, &c)) return kLexEndOfText;
    }
    // This catches a '*' that is not followed by a keyword character, such as "*:" or a lone '*'.
    if (t->keyword.length == 0) return kLexSyntaxError;
    // A keyword directly followed by a line end is a statement without option words or value.
    if (IsLineEndChar(char(c))) return kLexStatement;
    while (IsBlankChar(char(c)))
        if (ReadModelByte(r, &c)) return kLexEndOfText;
    // A colon right after the keyword means there are no option words.
    if (c != ':') {
        int rc = ReadOptionWord(&t->word1, r, c);
        if (rc != kLexStatement) return rc;
        if (c != ':') {
            rc = ReadOptionWord(&t->word2, r, c);
            if (rc != kLexStatement) return rc;
            if (c != ':') return kLexSyntaxError;
        }
    }
    return ReadValue(t, r);
}

// ---------------------------------------------------------------------------
// Value readers.

char* NextWord(TokenBuffer* b, char* terminator) {
    // This scan is destructive. It writes a NUL over the delimiter and moves the read position
    // past it, reports the delimiter in *terminator, and drops one leading '*'. The returned
    // pointer points into the buffer. At the end of the text it returns null with a terminator of
    // 0.
    char* s = b->text;
    std::uint32_t p = TokenReadPos(b);
    while (s[p] && IsBlankOrLineEnd(s[p])) ++p;
    if (!s[p]) {
        b->pos = p;
        if (terminator) *terminator = 0;
        return nullptr;
    }
    if (s[p] == '*') ++p;
    std::uint32_t start = p;
    while (s[p] && !IsDelimiter(s[p])) ++p;
    char end = s[p];
    if (end) {
        s[p] = 0;
        ++p;
    }
    b->pos = p;
    if (terminator) *terminator = end;
    return s + start;
}

// Returns 0 both at the end and when no digits follow. In that case the position stays on the
// blocking byte, and only *terminator shows it. For "12,5" it returns 12 with the terminator ','
// and, unlike NextWord, leaves the ',' unconsumed.
std::int32_t NextInteger(TokenBuffer* b, char* terminator) {
    const char* s = b->text;
    std::uint32_t p = TokenReadPos(b);
    while (s[p] && IsBlankOrLineEnd(s[p])) ++p;
    if (!s[p]) {
        b->pos = p;
        if (terminator) *terminator = 0;
        return 0;
    }
    std::uint32_t used = 0;
    std::int32_t v = ParseSignedInt(s + p, &used);
    p += used;
    b->pos = p;
    if (terminator) *terminator = s[p];
    return v;
}

// When the mark is missing, the read position moves to the end and false is returned.
bool SkipPast(TokenBuffer* b, char mark) {
    const char* s = b->text;
    std::uint32_t p = TokenReadPos(b);
    while (s[p]) {
        if (s[p] == mark) {
            b->pos = p + 1;
            return true;
        }
        ++p;
    }
    b->pos = p;
    return false;
}

// Decodes the next quoted string from the read position. Line ends are dropped, "<...>" turns hex
// digit pairs into bytes and skips unpaired characters, and "%x" keeps x literally, so "a%"b"
// gives a"b. A missing closing quote decodes to the end. The result comes from AllocZeroed and may
// contain NUL bytes, which is what *decodedLength is for.
char* TakeQuotedString(TokenBuffer* b, char* follower, std::uint32_t* decodedLength) {
    const char* s = b->text;
    std::uint32_t p = TokenReadPos(b);
    if (follower) *follower = 0;
    if (decodedLength) *decodedLength = 0;
    while (s[p] && s[p] != '"') ++p;
    if (!s[p]) return nullptr;
    ++p;
    std::string out;
    bool hex = false;
    while (s[p] && s[p] != '"') {
        char c = s[p];
        if (IsLineEndChar(c)) {
            ++p;
        } else if (hex) {
            int hi = HexDigitValue(c);
            // The second digit is read only when the next byte is not the terminator, so the scan
            // never passes the string's end.
            int lo = hi >= 0 && s[p + 1] ? HexDigitValue(s[p + 1]) : -1;
            if (c == '>') {
                hex = false;
                ++p;
            } else if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                p += 2;
            } else {
                ++p;
            }
        } else if (c == '<') {
            hex = true;
            ++p;
        } else if (c == '%') {
            ++p;
            if (!s[p]) break;
            out.push_back(s[p]);
            ++p;
        } else {
            out.push_back(c);
            ++p;
        }
    }
    if (s[p] == '"') ++p;
    char f = s[p];
    // An empty result returns null; the read position does not move and the follower stays 0.
    if (out.empty()) return nullptr;
    auto* result = static_cast<char*>(AllocZeroed(out.size() + 1));
    if (!result) return nullptr;
    std::memcpy(result, out.data(), out.size());
    b->pos = p;
    if (follower) *follower = f;
    if (decodedLength) *decodedLength = static_cast<std::uint32_t>(out.size());
    return result;
}

// Converts through the ANSI code page up to the first NUL, so bytes after a NUL decoded from hex
// are lost. The null follower pointer is passed through to TakeQuotedString unchanged.
WCHAR* TakeQuotedWideString(TokenBuffer* b, char* follower) {
    char* text = TakeQuotedString(b, follower);
    if (!text) return nullptr;
    int n = static_cast<int>(std::strlen(text));
    int wn = n > 0 ? MultiByteToWideChar(CP_ACP, 0, text, n, nullptr, 0) : 0;
    WCHAR* wide = static_cast<WCHAR*>(AllocZeroed((std::size_t(wn > 0 ? wn : 0) + 1) * sizeof(WCHAR)));
    if (wide && wn > 0) MultiByteToWideChar(CP_ACP, 0, text, n, wide, wn);
    FreeMemory(text);
    return wide;
}

// Overflow wraps modulo 2^32. "-12x" gives -12 with used 3, and a lone "-" gives 0 with used 1.
std::int32_t ParseSignedInt(const char* text, std::uint32_t* used) {
    std::uint32_t n = 0;
    bool negative = false;
    if (text[n] == '-') {
        negative = true;
        ++n;
    }
    std::uint32_t v = 0;
    while (text[n] >= '0' && text[n] <= '9') {
        v = v * 10u + std::uint32_t(text[n] - '0');
        ++n;
    }
    if (used) *used = n;
    if (negative) v = 0u - v;
    return static_cast<std::int32_t>(v);
}

// Collects every digit up to a blank, tab or '=' and skips other characters; any '-' makes the
// result negative. "Judge12=Name" gives 12, "Item-3" gives -3, and "A1B2" gives 12.
std::int32_t ParseLooseDecimal(const char* text) {
    std::uint32_t v = 0;
    bool negative = false;
    for (const char* p = text; *p && *p != ' ' && *p != '\t' && *p != '='; ++p) {
        if (*p >= '0' && *p <= '9')
            v = v * 10u + std::uint32_t(*p - '0');
        else if (*p == '-')
            negative = true;
    }
    if (negative) v = 0u - v;
    return static_cast<std::int32_t>(v);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The table ends with a null-word row whose value is returned for an unknown word and for a null
// word.
std::uint16_t LookupWord(const WordValue* table, const char* word) {
    const WordValue* row = table;
    for (; row->word; ++row)
        if (word && std::strcmp(row->word, word) == 0) return row->value;
    return row->value;
}

// "AlertAction" is tried before "Alert" because the shorter prefix also matches "AlertAction5". A
// prefix with no digits after it gives number 0, and numbers are cut to 16 bits. A word with no
// known prefix gives kRefName with number 0.
RuleReference ParseRuleReference(const char* word) {
    static const struct {
        const char* prefix;
        int kind;
    } kPrefixes[] = {{"Judge", kRefJudge},   {"Item", kRefItem},   {"Action", kRefAction},
                     {"Transact", kRefTransact}, {"AlertAction", kRefAlertAction},
                     {"Alert", kRefAlert},   {"NULL", kRefNone}};
    if (!word) return {kRefName, 0};
    for (const auto& p : kPrefixes)
        if (std::strncmp(word, p.prefix, std::strlen(p.prefix)) == 0)
            return {p.kind, static_cast<std::uint16_t>(ParseLooseDecimal(word))};
    return {kRefName, 0};
}

}  // namespace core

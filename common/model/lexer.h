// Lexer of the model-description text: the character classes, a reader over a
// read-only mapped view of the data file, the statement reader that cuts the
// text into keyword, up to two option words and a value, and the value
// readers with which the statement handlers take a value apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace core {

// Character classes (bits of ModelCharClass).
inline constexpr std::uint8_t kClassKeyword = 0x01;
inline constexpr std::uint8_t kClassOption = 0x02;
inline constexpr std::uint8_t kClassBlank = 0x04;
inline constexpr std::uint8_t kClassLineEnd = 0x08;
inline constexpr std::uint8_t kClassDelimiter = 0x10;
inline constexpr std::uint8_t kClassDigit = 0x20;
inline constexpr std::uint8_t kClassHexLetter = 0x40;
// A byte a value takes as it stands: below 0x80, no line end, none of
// '"' '(' ')' '{' '}' '%' (the bytes that open or close a nesting or escape).
inline constexpr std::uint8_t kClassValuePlain = 0x80;
extern const std::uint8_t kModelCharClass[256];

inline bool IsClass(unsigned char c, std::uint8_t cls) { return (kModelCharClass[c] & cls) != 0; }
inline bool IsKeywordChar(char c) { return IsClass(static_cast<unsigned char>(c), kClassKeyword); }
inline bool IsOptionChar(char c) { return IsClass(static_cast<unsigned char>(c), kClassOption); }
inline bool IsBlankChar(char c) { return IsClass(static_cast<unsigned char>(c), kClassBlank); }
inline bool IsLineEndChar(char c) { return IsClass(static_cast<unsigned char>(c), kClassLineEnd); }
inline bool IsDigitChar(char c) { return IsClass(static_cast<unsigned char>(c), kClassDigit); }

// Maps a whole file read-only. On success *view (and *cursor) receive the view
// start and, when size is given, *size the file size. Both the file and the
// mapping handle are closed before the call returns; the view stays valid
// until UnmapViewOfFile. An empty or missing file fails.
bool MapFileReadOnly(const WCHAR* path, const BYTE** view, const BYTE** cursor, DWORD* size);

// Forward-only byte reader over the mapped text (or over caller memory).
struct ModelTextReader {
    const BYTE* view;
    const BYTE* position;
    std::uint32_t remaining;  // bytes not yet read
    std::uint32_t line;       // 1-based line of the byte last read
    bool lastWasCR;           // a CR LF pair counts as one line for line numbers
    bool ownsView;            // unmap at close
};

ModelTextReader* OpenModelTextReader(const WCHAR* path);
// Reader over bytes that the caller keeps alive until the reader is closed
// (tests and the fuzz target). Null for an empty text.
ModelTextReader* OpenModelTextReaderOnMemory(const void* bytes, std::size_t size);
void CloseModelTextReader(ModelTextReader* reader);
// 1 when no byte is left (*byte unchanged), else the next byte and 0.
int ReadModelByte(ModelTextReader* reader, BYTE* byte);

// A growable 8-bit text. The block always has room for a terminating NUL.
// pos is the read position of the value readers once the token is finished.
struct TokenBuffer {
    std::uint32_t capacity;
    std::uint32_t length;
    std::uint32_t pos;
    char* text;
};
// The read position, kept inside the text.
inline std::uint32_t TokenReadPos(const TokenBuffer* b) { return b->pos <= b->length ? b->pos : b->length; }
inline constexpr std::uint32_t kTokenGrowStep = 1024;

// The four tokens of the statement being read.
struct StatementTokens {
    TokenBuffer keyword;
    TokenBuffer word1;
    TokenBuffer word2;
    TokenBuffer value;
    std::uint32_t line;  // line on which the statement's '*' stands
};

StatementTokens* CreateStatementTokens();
void FreeStatementTokens(StatementTokens* tokens);
void EmptyToken(TokenBuffer* buffer);
// False when the buffer cannot grow.
bool AppendTokenByte(TokenBuffer* buffer, char c);
// Appends count bytes with one copy (the buffer grows as often as needed).
bool AppendTokenBytes(TokenBuffer* buffer, const char* bytes, std::uint32_t count);

// Results of ReadStatement.
inline constexpr int kLexStatement = 0;
inline constexpr int kLexEndOfText = 1;
inline constexpr int kLexSyntaxError = 3;
inline constexpr int kLexOutOfMemory = 4;

int ReadStatement(StatementTokens* tokens, ModelTextReader* reader);

// Value readers. Each works on a finished token from its read position (pos)
// and never reads beyond the text's first NUL.

// Skips blanks and line ends (and one leading '*'); returns the word cut out in
// place (its terminator overwritten with NUL and consumed), or null at the end
// of the text. *terminator receives the character that ended the word (NUL at
// the end of the text).
char* NextWord(TokenBuffer* buffer, char* terminator);
// Skips blanks and line ends, then reads ParseSignedInt; the character after
// the number is reported but not consumed. 0 with terminator NUL at the end.
std::int32_t NextInteger(TokenBuffer* buffer, char* terminator);
// Moves past the next occurrence of mark; false (position at the end) when none.
bool SkipPast(TokenBuffer* buffer, char mark);
// The next quoted text after the read position, decoded (hex runs in <>, '%'
// escapes, line ends dropped), in a new block from AllocZeroed; null when it
// decodes to nothing (then the position does not move). *follower receives
// the character after the closing quote; *decodedLength (optional) the number
// of decoded bytes, embedded NULs included.
char* TakeQuotedString(TokenBuffer* buffer, char* follower, std::uint32_t* decodedLength = nullptr);
// Same, converted with the ANSI code page to a new wide text (AllocZeroed).
WCHAR* TakeQuotedWideString(TokenBuffer* buffer, char* follower);

// Optional '-', then decimal digits (wrapping 32-bit arithmetic); *used counts
// the characters taken, the sign included.
std::int32_t ParseSignedInt(const char* text, std::uint32_t* used);
// Scans to NUL, blank or '='; every digit accumulates, any '-' negates.
std::int32_t ParseLooseDecimal(const char* text);
int HexDigitValue(char c);  // -1 for a character that is no hex digit

// Word tables of the statement handlers: rows ended by a row whose word is null;
// a word in no row gets the ending row's value.
struct WordValue {
    const char* word;
    std::uint16_t value;
};
std::uint16_t LookupWord(const WordValue* table, const char* word);

// Kinds of rule references.
inline constexpr int kRefNone = 0;
inline constexpr int kRefJudge = 1;
inline constexpr int kRefItem = 2;
inline constexpr int kRefAction = 3;
inline constexpr int kRefTransact = 4;
inline constexpr int kRefAlert = 5;
inline constexpr int kRefAlertAction = 6;
inline constexpr int kRefName = 7;
struct RuleReference {
    int kind;
    std::uint16_t number;
};
RuleReference ParseRuleReference(const char* word);

}  // namespace core

// Lexer of the model-description text: statements, line ends, values,
// syntax errors and the value readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/model/lexer.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;

struct Stmt {
    int rc;
    std::string keyword, word1, word2, value;
    std::uint32_t line;
    bool operator==(const Stmt& o) const {
        return rc == o.rc && keyword == o.keyword && word1 == o.word1 && word2 == o.word2 && value == o.value;
    }
};

// Every ReadStatement result up to the end of the text (syntax errors included).
std::vector<Stmt> Lex(const std::string& text) {
    // Each Stmt is copied out of the shared StatementTokens at once, because the next
    // ReadStatement writes into the same buffers. If the reader cannot be opened, the result is an
    // empty list, just as for text that holds no finished statement.
    std::vector<Stmt> out;
    ModelTextReader* r = OpenModelTextReaderOnMemory(text.data(), text.size());
    if (!r) return out;
    StatementTokens* t = CreateStatementTokens();
    // The guard stops the loop after 10000 results. A reader that never reports end of text then
    // fails the test instead of hanging it.
    for (int guard = 0; guard < 10000; ++guard) {
        int rc = ReadStatement(t, r);
        // End of text is not recorded as a result. A statement still unfinished when the text ends
        // therefore leaves no entry, which is what EndOfTextDropsUnfinishedStatements checks.
        if (rc == kLexEndOfText) break;
        // The keyword and option words are copied as C strings, but the value is copied by its
        // length. This keeps NUL bytes inside a value, e.g. the 5-byte value in
        // NulAndHighBytesInValues.
        out.push_back({rc, t->keyword.text, t->word1.text, t->word2.text,
                       std::string(t->value.text, t->value.length), t->line});
        // An out-of-memory result is recorded and then ends the list, so the loop does not keep
        // calling the reader until it reaches the guard.
        if (rc == kLexOutOfMemory) break;
    }
    FreeStatementTokens(t);
    CloseModelTextReader(r);
    return out;
}

// A token buffer holding text, for the value readers.
struct Token {
    TokenBuffer b{};
    // Allocating size + 1 zeroed bytes leaves a NUL after the copied text. Capacity and length
    // both equal the text size, and pos stays 0 from the value-initialised buffer, so reading
    // starts at the first byte.
    explicit Token(const std::string& text) {
        b.text = static_cast<char*>(AllocZeroed(text.size() + 1));
        std::memcpy(b.text, text.data(), text.size());
        b.capacity = b.length = static_cast<std::uint32_t>(text.size());
    }
    // Only the buffer's own text is freed here. A string that a reader returns is a separate
    // allocation, and the caller frees it.
    ~Token() { FreeMemory(b.text); }
};

std::string Quoted(const std::string& text, char* follower = nullptr, std::uint32_t* len = nullptr) {
    Token t(text);
    char f = 0;
    std::uint32_t n = 0;
    char* s = TakeQuotedString(&t.b, &f, &n);
    if (follower) *follower = f;
    if (len) *len = n;
    std::string result = s ? std::string(s, n) : std::string("<none>");
    FreeMemory(s);
    return result;
}

TEST(ModelCharClass, ClassesOfSampleBytes) {
    EXPECT_TRUE(IsKeywordChar('/'));
    EXPECT_TRUE(IsKeywordChar('`'));
    EXPECT_TRUE(IsKeywordChar('\\'));
    EXPECT_FALSE(IsKeywordChar('-'));
    EXPECT_FALSE(IsKeywordChar('*'));
    EXPECT_TRUE(IsOptionChar('*'));
    EXPECT_TRUE(IsOptionChar('~'));
    EXPECT_FALSE(IsOptionChar('/'));
    EXPECT_FALSE(IsOptionChar(':'));
    EXPECT_FALSE(IsOptionChar(' '));
    // A byte of 0x80 or above and DEL are outside both classes, so such bytes can never start or
    // continue a keyword or option word.
    EXPECT_FALSE(IsKeywordChar(char(0xC0)));
    EXPECT_FALSE(IsOptionChar(char(0x7F)));
    EXPECT_TRUE(IsClass('}', kClassDelimiter));
    EXPECT_FALSE(IsClass('-', kClassDelimiter));
    EXPECT_FALSE(IsClass('!', kClassDelimiter));
    EXPECT_TRUE(IsClass('f', kClassHexLetter));
    EXPECT_FALSE(IsClass('g', kClassHexLetter));
    // The bytes a value takes without a decision.
    for (char c : std::string("aZ09 \t*:=<>,;!~/\\")) EXPECT_TRUE(IsClass(c, kClassValuePlain)) << c;
    // NUL counts as a plain value byte, so a value can carry zero bytes through to its end.
    EXPECT_TRUE(IsClass(0, kClassValuePlain));
    // Quote, parentheses, braces, percent, CR, LF and high bytes are not plain. The value reader
    // has to judge each of them for nesting, escapes, line ends or double-byte leads.
    for (char c : std::string("\"(){}%\r\n\x80\xFF")) EXPECT_FALSE(IsClass(c, kClassValuePlain)) << int(c);
}

TEST(ModelLexer, LineEndStylesGiveTheSameStatements) {
    const std::string lf = "*% comment\n*FileVersion: 7.94\n*OpenUI *ZKT_Duplex: PickOne\n*CloseUI\n";
    std::string crlf, cr;
    // Each LF becomes CR LF in one copy and a lone CR in the other; every other byte is copied
    // unchanged into both.
    for (char c : lf) {
        if (c == '\n') {
            crlf += "\r\n";
            cr += "\r";
        } else {
            crlf += c;
            cr += c;
        }
    }
    auto a = Lex(lf), b = Lex(crlf), c = Lex(cr);
    // The text has four lines but gives three statements, because the "*%" comment line produces
    // none.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a[1].keyword, "OpenUI");
    EXPECT_EQ(a[1].word1, "*ZKT_Duplex");
    EXPECT_EQ(a[1].value, "PickOne");
    // Line numbers count a CR LF pair once.
    EXPECT_EQ(b[0].line, 2u);
    EXPECT_EQ(b[2].line, 4u);
    EXPECT_EQ(c[2].line, 4u);
}

TEST(ModelLexer, StatementShapes) {
    struct Case {
        const char* text;
        int rc;
        const char* keyword;
        const char* word1;
        const char* word2;
        const char* value;
    };
    // rc 0 means an accepted statement and 3 a syntax error. On an error the fields keep what was
    // read up to the fault: "*A b c d" keeps A, b and c, and "({)}" keeps "({" because ')' does
    // not close '{'. Blanks before a value are dropped but blanks after it stay ("7.94  ").
    // Percent escapes parentheses only inside quotes ("%(%)"); in "50% off" it is a plain byte.
    const Case cases[] = {
        {"*CloseUI\n", 0, "CloseUI", "", "", ""},
        {"*FileVersion:\n", 0, "FileVersion", "", "", ""},
        {"*FileVersion  :   7.94  \n", 0, "FileVersion", "", "", "7.94  "},
        {"*PageValue Any IDS_A4: x\n", 0, "PageValue", "Any", "IDS_A4", "x"},
        {"*Judge 5=HighRes : (A == B)\n", 0, "Judge", "5=HighRes", "", "(A == B)"},
        {"*Key-x: v\n", 0, "Key", "-x", "", "v"},  // an option word may follow without a blank
        {"*A b c d: v\n", 3, "A", "b", "c", ""},      // three option words
        {"*OpenUI *X/Text: PickOne\n", 3, "OpenUI", "*X", "", ""},
        {"* Foo: v\n", 3, "", "", "", ""},           // empty keyword
        {"*:\n", 3, "", "", "", ""},
        {"*CloseUI \n", 3, "CloseUI", "", "", ""},    // option word missing before the line end
        {"*A b\n", 3, "A", "b", "", ""},              // option word without a colon
        {"*A: \"(\"\n", 3, "A", "", "", "\"("},
        {"*A: \"%(%)\"\n", 0, "A", "", "", "\"%(%)\""},
        {"*A: (x))\n", 3, "A", "", "", "(x))"},
        {"*A: ({)}\n", 3, "A", "", "", "({"},
        {"*A: {(})\n", 3, "A", "", "", "{(}"},
        {"*A: }\n", 3, "A", "", "", "}"},
        {"*A: {x\ny\n\n}\n", 0, "A", "", "", "{x\ny\n\n}"},
        {"*A: \"a\nb\"\n", 0, "A", "", "", "\"a\nb\""},
        {"*A: \"%\n\"\n", 3, "A", "", "", "\"%"},
        {"*A: 50% off\n", 0, "A", "", "", "50% off"},
    };
    // Only the first result of each text is checked; a rejected line may be followed by further
    // results.
    for (const auto& c : cases) {
        auto s = Lex(c.text);
        ASSERT_FALSE(s.empty()) << c.text;
        EXPECT_EQ(s[0].rc, c.rc) << c.text;
        EXPECT_EQ(s[0].keyword, c.keyword) << c.text;
        EXPECT_EQ(s[0].word1, c.word1) << c.text;
        EXPECT_EQ(s[0].word2, c.word2) << c.text;
        EXPECT_EQ(s[0].value, c.value) << c.text;
    }
}

TEST(ModelLexer, SkippedLines) {
    auto s = Lex(" *A: 1\nplain text *B: 2\n*%*C: 3\n\n\n*D: 4\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].keyword, "D");
    EXPECT_EQ(s[0].line, 6u);
}

TEST(ModelLexer, EndOfTextDropsUnfinishedStatements) {
    EXPECT_EQ(Lex("*A: 1\n*B: 2").size(), 1u);          // no line end after the last
    EXPECT_EQ(Lex("*A: 1\n*B: \"open\n").size(), 1u);    // inside quotes
    EXPECT_EQ(Lex("*A: 1\n*B: { x\n").size(), 1u);      // inside braces
    // A lone '*' at the very end, and (next line) a percent escape left open at the end, drop the
    // statement without reporting an error.
    EXPECT_EQ(Lex("*A: 1\n*").size(), 1u);
    EXPECT_EQ(Lex("*A: \"%").size(), 0u);
    EXPECT_TRUE(Lex("*% only a comment\n*% and another\n").empty());
}

TEST(ModelLexer, SyntaxErrorResumesAtTheNextByte) {
    // The faulty ';' is consumed; the '*' right after it starts a statement.
    auto s = Lex("*A b c ;*B: 2\n*C: 3\n");
    // Three results: the error for "*A b c ;", then *B from the same line, then *C.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].rc, 3);
    EXPECT_EQ(s[1].rc, 0);
    EXPECT_EQ(s[1].keyword, "B");
    EXPECT_EQ(s[2].keyword, "C");
    // Otherwise the rest of the faulty line is skipped.
    s = Lex("*A: \"(\" *B: 2\n*C: 3\n");
    // Two results: *B is lost with the rest of its line, and *C follows.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].rc, 3);
    EXPECT_EQ(s[1].keyword, "C");
}

TEST(ModelLexer, LongTokensGrowTheBuffer) {
    std::string value(5000, 'x');
    // Both the 5000-byte value and the 3000-byte keyword need the token buffer to grow past its
    // first allocation; each must still come back whole.
    auto s = Lex("*A: " + value + "\n*" + std::string(3000, 'K') + ": 1\n");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].value, value);
    EXPECT_EQ(s[1].keyword.size(), 3000u);
}

// A long token is regrown a bounded number of times, not once per 1024
// bytes: a value of 4 MB is read with a handful of blocks (the whole
// statement gets 64 allocations, where 1024-byte steps would need 4096).
TEST(ModelLexer, LongTokensGrowInFewSteps) {
    // The value is 4 << 20 = 4,194,304 bytes of 'q' inside quotes, so the quoted-string path has
    // to grow the buffer.
    const std::string value = "\"" + std::string(4u << 20, 'q') + "\"";
    const std::string text = "*CommandString 1: " + value + "\r\n*B: 2\n";
    // Every allocation after the 64th fails until the limit is reset to -1 right after the read,
    // so only Lex runs under it. A growth step that needs too many blocks would show up as an
    // out-of-memory result.
    FailAllocationsAfter(64);
    auto s = Lex(text);
    FailAllocationsAfter(-1);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].rc, kLexStatement);
    EXPECT_EQ(s[0].value, value);
    EXPECT_EQ(s[1].keyword, "B");
    EXPECT_EQ(s[1].value, "2");
    EXPECT_EQ(s[1].line, 2u);
}

// Appending keeps every byte and the terminating NUL whatever the capacity a
// buffer starts from, and the capacity stays the start plus whole steps.
TEST(ModelLexer, AppendKeepsBytesAcrossGrowth) {
    // The start capacities cover a single byte, a value below one step, exactly one step, and
    // three steps plus 7. The buffer holds start + 1 bytes so there is room for the NUL.
    for (std::uint32_t start : {1u, 1000u, kTokenGrowStep, 3 * kTokenGrowStep + 7}) {
        TokenBuffer b{};
        b.text = static_cast<char*>(AllocZeroed(start + 1));
        b.capacity = start;
        std::string expected;
        for (std::uint32_t i = 0; i < 300000; ++i) {
            const char c = char('a' + i % 26);
            ASSERT_TRUE(AppendTokenByte(&b, c));
            expected.push_back(c);
        }
        EXPECT_EQ(b.length, expected.size());
        EXPECT_EQ(std::string(b.text, b.length), expected);
        EXPECT_EQ(b.text[b.length], 0);
        EXPECT_GE(b.capacity, b.length);
        // Growth adds whole steps only. For example, a buffer starting at 1000 can only reach 1000
        // + k * kTokenGrowStep.
        EXPECT_EQ((b.capacity - start) % kTokenGrowStep, 0u) << start;
        FreeMemory(b.text);
    }
}

// A value read in runs between its nesting and escape bytes: every byte
// kept, line ends inside quotes, brackets and braces taken into the value
// and counted for the next statement's line, the runs of a keyword and its
// option words and of comment lines as read one byte at a time.
TEST(ModelLexer, ValuesAcrossLinesKeepEveryByteAndLineCount) {
    // In the value, %" inside the quotes escapes the quote, so the string runs on across the CR LF
    // to the quote after z. The braces and parentheses nest around it.
    const std::string value = "{ a (b == 1) \"x%\"y\r\nz\" {\n  c NULL }\r\n} tail";
    const std::string text = "*% a comment line\r\n*Item 1=Name: " + value +
                             "\r\n*% another\n*OpenUI *ZKT_Opt/Text: PickOne\n*Last:1\n";
    auto s = Lex(text);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].keyword, "Item");
    EXPECT_EQ(s[0].word1, "1=Name");
    EXPECT_EQ(s[0].value, value);
    EXPECT_EQ(s[0].line, 2u);
    EXPECT_EQ(s[1].keyword, "OpenUI");
    EXPECT_EQ(s[1].word1, "*ZKT_Opt");
    // As in StatementShapes, the '/' right after the option word is a fault. The keyword and first
    // option word read before it are still reported, and the line count keeps going.
    EXPECT_EQ(s[1].word2, "");
    EXPECT_EQ(s[1].line, 7u);
    EXPECT_EQ(s[2].keyword, "Last");
    EXPECT_EQ(s[2].line, 8u);
}

// Appending a run grows the buffer as often as the run needs and keeps the
// bytes before it.
TEST(ModelLexer, AppendRunsAcrossGrowth) {
    TokenBuffer b{};
    b.text = static_cast<char*>(AllocZeroed(2));
    b.capacity = 1;
    std::string expected;
    // The run lengths include 0, which must succeed and leave the buffer unchanged, and 70000,
    // which needs several steps in one append. Each run is filled with the letter at n % 26.
    for (std::uint32_t n : {1u, 0u, 1500u, 7u, 70000u, 3u}) {
        const std::string run(n, char('a' + n % 26));
        ASSERT_TRUE(AppendTokenBytes(&b, run.data(), n));
        expected += run;
        ASSERT_EQ(std::string(b.text, b.length), expected);
        EXPECT_EQ(b.text[b.length], 0);
        EXPECT_EQ((b.capacity - 1) % kTokenGrowStep, 0u);
    }
    FreeMemory(b.text);
}

TEST(ModelLexer, NulAndHighBytesInValues) {
    std::string text = "*A: a";
    text += '\0';
    text += "\xFF\xE0";
    text += "b\n";
    auto s = Lex(text);
    ASSERT_EQ(s.size(), 1u);
    // The value "a", NUL, 0xFF, 0xE0, "b" is 5 bytes long, with nothing dropped or cut at the NUL.
    EXPECT_EQ(s[0].value.size(), 5u);
    EXPECT_EQ(s[0].value[1], '\0');
}

class ModelLexerCodePage : public testsupport::MachineTest {};

TEST_F(ModelLexerCodePage, DoubleByteTrailBytesAreNotInterpreted) {
    ASSERT_TRUE(VxConfigSet("acp", "932"));
    // 0x81 is a lead byte in code page 932; trail bytes '{', '"' and '%'.
    auto s = Lex("*A: x\x81{y\n*B: \"\x81\"\"\n*C: \"\x81%\"\n");
    ASSERT_EQ(s.size(), 3u);
    // The '{' after the lead byte is read as its trail byte and opens no brace, so the value ends
    // at the line end.
    EXPECT_EQ(s[0].rc, 0);
    EXPECT_EQ(s[0].value, "x\x81{y");
    EXPECT_EQ(s[1].rc, 0);
    // The first quote after the lead byte is its trail byte, so the next quote closes the string.
    EXPECT_EQ(s[1].value, "\"\x81\"\"");
    // The '%' after the lead byte is a trail byte, not an escape, so the quote after it closes the
    // string.
    EXPECT_EQ(s[2].rc, 0);
    // A lead byte as the very last byte of the text ends it.
    EXPECT_TRUE(Lex("*A: x\x81").empty());
    // In code page 1252 the same '{' opens a brace that never closes.
    ASSERT_TRUE(VxConfigSet("acp", "1252"));
    // Empty: the unclosed brace runs to the end of text, and an unfinished statement is dropped
    // there.
    EXPECT_TRUE(Lex("*A: x\x81{y\n").empty());
}

TEST(ModelValueReaders, QuotedText) {
    struct Case {
        const char* in;
        const char* out;
        char follower;
    };
    // Angle brackets hold hex pairs and may contain blanks. An odd digit count or a non-hex digit
    // refuses the whole string, and so does an empty "". Text before the opening quote is skipped.
    // CR LF inside quotes is dropped. An unterminated string, or one ending in a lone '%', returns
    // what was decoded with follower 0. Otherwise the follower is the byte after the closing
    // quote.
    const Case cases[] = {
        {"\"<4142>\"", "AB", 0},
        {"\"<41 42>\" x", "AB", ' '},
        {"\"<4 1>\"", "<none>", 0},
        {"\"\"", "<none>", 0},
        {"x \"a%\"b\"}", "a\"b", '}'},
        {"\"%(%)%<\"", "()<", 0},
        {"\"a\r\nb\"", "ab", 0},
        {"\"@PJL<0D0A>\"", "@PJL\r\n", 0},
        {"\"unterminated", "unterminated", 0},
        {"\"<4G1>\"", "<none>", 0},
        {"\"ab%", "ab", 0},
        {"no quote", "<none>", 0},
    };
    for (const auto& c : cases) {
        // f starts at 1 so a reader that never writes the follower is caught. The follower is only
        // checked for strings that decode.
        char f = 1;
        EXPECT_EQ(Quoted(c.in, &f), c.out) << c.in;
        if (std::string(c.out) != "<none>") {
            EXPECT_EQ(f, c.follower) << c.in;
        }
    }
    std::uint32_t n = 0;
    EXPECT_EQ(Quoted("\"A<00>B\"", nullptr, &n), std::string("A\0B", 3));
    EXPECT_EQ(n, 3u);
}

TEST(ModelValueReaders, QuotedTextMovesOnlyWhenItDecodes) {
    // Byte positions: quotes at 0, 1, 3, 5, 7 and 9, 'x' at 4 and 'y' at 8.
    Token t("\"\" \"x\" \"y\"");
    char f = 0;
    EXPECT_EQ(TakeQuotedString(&t.b, &f), nullptr);
    EXPECT_EQ(t.b.pos, 0u);
    char* s = TakeQuotedString(&t.b, &f);  // finds "" again and then nothing
    EXPECT_EQ(s, nullptr);
    t.b.pos = 3;
    s = TakeQuotedString(&t.b, &f);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "x");
    // pos 6 is right after the closing quote at 5. The follower blank is read but not consumed.
    EXPECT_EQ(t.b.pos, 6u);
    FreeMemory(s);
}

TEST(ModelValueReaders, QuotedWideText) {
    Token t("\"Dalvex64.dll\"");
    char f = 0;
    WCHAR* w = TakeQuotedWideString(&t.b, &f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::u16string(w), u"Dalvex64.dll");
    FreeMemory(w);
}

TEST(ModelValueReaders, NextWordCutsAndConsumesItsTerminator) {
    Token t("  *JobStart{ Command : Judge5{\n} x|y");
    char term = 0;
    std::vector<std::pair<std::string, char>> got;
    while (char* w = NextWord(&t.b, &term)) got.push_back({w, term});
    const std::vector<std::pair<std::string, char>> want = {
        {"JobStart", '{'}, {"Command", ' '}, {"", ':'}, {"Judge5", '{'}, {"", '}'}, {"x", '|'}, {"y", 0}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(term, 0);
}

TEST(ModelValueReaders, NextWordKeepsNonDelimiters) {
    Token t("IDS_PAPERSIZE_B3_364_515 a-b!c~d");
    char term = 0;
    EXPECT_STREQ(NextWord(&t.b, &term), "IDS_PAPERSIZE_B3_364_515");
    // '-', '!' and '~' are not delimiters, so "a-b!c~d" is one word.
    EXPECT_STREQ(NextWord(&t.b, &term), "a-b!c~d");
    EXPECT_EQ(NextWord(&t.b, &term), nullptr);
}

TEST(ModelValueReaders, NextIntegerStopsAtCommas) {
    Token t(" 1 -50\n10,20 30");
    char term = 0;
    EXPECT_EQ(NextInteger(&t.b, &term), 1);
    EXPECT_EQ(term, ' ');
    EXPECT_EQ(NextInteger(&t.b, &term), -50);
    EXPECT_EQ(term, '\n');
    EXPECT_EQ(NextInteger(&t.b, &term), 10);
    EXPECT_EQ(term, ',');
    // A comma is not skipped: once the reader stands on one, every call returns 0 with ',' and
    // never reaches 20 or 30.
    EXPECT_EQ(NextInteger(&t.b, &term), 0);  // at the comma, not moving
    EXPECT_EQ(term, ',');
    EXPECT_EQ(NextInteger(&t.b, &term), 0);
    Token end("   ");
    EXPECT_EQ(NextInteger(&end.b, &term), 0);
    EXPECT_EQ(term, 0);
}

TEST(ModelValueReaders, SkipPast) {
    Token t("a{b{c");
    EXPECT_TRUE(SkipPast(&t.b, '{'));
    // pos 2 is just past the first '{'. The second call stops at 4. The failing third call still
    // moves pos to the end, 5.
    EXPECT_EQ(t.b.pos, 2u);
    EXPECT_TRUE(SkipPast(&t.b, '{'));
    EXPECT_FALSE(SkipPast(&t.b, '{'));
    EXPECT_EQ(t.b.pos, 5u);
}

TEST(ModelValueReaders, Numbers) {
    struct Case {
        const char* text;
        std::int32_t value;
        std::uint32_t used;
    };
    // Overflow wraps modulo 2^32: 4294967297 gives 1, 2147483648 gives INT32_MIN, and twenty nines
    // give 1661992959 as unsigned. '+' is not a sign (0 used), "0x1F" stops after the '0', and a
    // lone '-' uses 1 byte for the value 0.
    const Case ints[] = {
        {"123", 123, 3},          {"-5x", -5, 2},      {"", 0, 0},
        {"+5", 0, 0},             {"0x1F", 0, 1},      {"4294967297", 1, 10},
        {"2147483648", INT32_MIN, 10}, {"99999999999999999999", static_cast<std::int32_t>(1661992959u), 20},
        {"-", 0, 1},
    };
    for (const auto& c : ints) {
        std::uint32_t used = 99;
        EXPECT_EQ(ParseSignedInt(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    // Digits are gathered across other bytes ("J1x2" gives 12), and a '-' anywhere negates ("5-"
    // gives -5). A blank ends the number ("1 2" gives 1), and 2^32 wraps to 0.
    const std::pair<const char*, std::int32_t> loose[] = {
        {"Judge12", 12}, {"12=Name", 12}, {"J1x2", 12}, {"-5", -5}, {"5-", -5},
        {"1 2", 1},      {"", 0},         {"NULL", 0},  {"4294967296", 0},
    };
    for (const auto& [text, value] : loose) EXPECT_EQ(ParseLooseDecimal(text), value) << text;
    EXPECT_EQ(HexDigitValue('7'), 7);
    EXPECT_EQ(HexDigitValue('c'), 12);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), -1);
}

TEST(ModelValueReaders, LookupWordAndRuleReferences) {
    const WordValue table[] = {{"Alpha", 1}, {"Beta", 2}, {nullptr, 0xFFFF}};
    EXPECT_EQ(LookupWord(table, "Beta"), 2);
    // Lookup is case-sensitive. A miss or a null word returns the value of the null-named
    // terminator entry, 0xFFFF.
    EXPECT_EQ(LookupWord(table, "beta"), 0xFFFF);
    EXPECT_EQ(LookupWord(table, nullptr), 0xFFFF);
    struct Case {
        const char* word;
        int kind;
        std::uint16_t number;
    };
    // "AlertAction2" must give its own kind, not Alert. A prefix without digits gives number 0
    // ("ItemA", "JudgeDuplex"). The number is cut to 16 bits, so 65537 gives 1. "NULL" is no
    // reference, and any other word is a name.
    const Case refs[] = {
        {"Judge5", kRefJudge, 5},        {"Item3", kRefItem, 3},     {"Action12", kRefAction, 12},
        {"Transact7", kRefTransact, 7},  {"AlertAction2", kRefAlertAction, 2}, {"Alert4", kRefAlert, 4},
        {"NULL", kRefNone, 0},           {"HighRes", kRefName, 0},   {"ItemA", kRefItem, 0},
        {"Judge65537", kRefJudge, 1},    {"JudgeDuplex", kRefJudge, 0},
    };
    for (const auto& c : refs) {
        RuleReference r = ParseRuleReference(c.word);
        EXPECT_EQ(r.kind, c.kind) << c.word;
        EXPECT_EQ(r.number, c.number) << c.word;
    }
}

class ModelTextFile : public testsupport::MachineTest {};

TEST_F(ModelTextFile, MapsAFileAndRefusesEmptyOrMissingOnes) {
    WriteHostFile(Host(u"C:\\m\\a.vdl"), "*A: 1\n");
    WriteHostFile(Host(u"C:\\m\\empty.vdl"), "");
    ModelTextReader* r = OpenModelTextReader(u"C:\\m\\a.vdl");
    ASSERT_NE(r, nullptr);
    // remaining starts at the file size: 6 bytes for "*A: 1\n".
    EXPECT_EQ(r->remaining, 6u);
    BYTE b = 0;
    EXPECT_EQ(ReadModelByte(r, &b), 0);
    EXPECT_EQ(b, '*');
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadModelByte(r, &b), 0);
    b = 'z';
    // Past the last byte, ReadModelByte returns 1 and leaves b as it was ('z').
    EXPECT_EQ(ReadModelByte(r, &b), 1);
    EXPECT_EQ(b, 'z');
    CloseModelTextReader(r);
    EXPECT_EQ(OpenModelTextReader(u"C:\\m\\empty.vdl"), nullptr);
    EXPECT_EQ(OpenModelTextReader(u"C:\\m\\missing.vdl"), nullptr);
    const BYTE* view = nullptr;
    const BYTE* cursor = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(MapFileReadOnly(u"C:\\m\\a.vdl", &view, &cursor, &size));
    EXPECT_EQ(size, 6u);
    // The mapping starts with its cursor at the view's first byte.
    EXPECT_EQ(view, cursor);
    EXPECT_EQ(std::memcmp(view, "*A: 1\n", 6), 0);
    UnmapViewOfFile(view);
}

}  // namespace

// Compiler driver: files, header statements, keyword dispatch and its hint,
// the FileVersion probe, rule-name lists, dropped-statement records, and
// robustness against damaged texts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/model/compile_state.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;

// Lets std::unique_ptr hand a compile state back to FreeCompileState, so each test frees its state
// even when an ASSERT returns early.
struct StateDeleter {
    void operator()(ModelCompileState* s) const { FreeCompileState(s); }
};
using StatePtr = std::unique_ptr<ModelCompileState, StateDeleter>;

// Compiles from memory with an explicit length, so zero bytes such as the noise in
// DamagedTextsNeverCrash stay in the text. The pointer is empty when CompileModelMemory returns
// null, so ASSERT_TRUE(s) checks that a state came back.
StatePtr Compile(const std::string& text) { return StatePtr(CompileModelMemory(text.data(), text.size())); }

std::string ReadFixture(const std::string& rel) {
    // Binary mode keeps CR and CRLF bytes as written, which LineEndStylesCompileAlike depends on.
    // If the file cannot be opened, the iterators meet at once and the result is an empty string
    // rather than an error.
    std::ifstream in(testsupport::FixturesDir() + "/models/" + rel, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// True when a header carries nothing: each of the kHeaderSlotCount slots is null, there is no
// version text, and the total length and reserved word are zero.
bool HeaderSlotsEmpty(const ModelImageHeader* h) {
    for (int i = 0; i < kHeaderSlotCount; ++i)
        if (h->slot[i]) return false;
    return h->fileVersion[0] == 0 && h->totalLength == 0 && h->reserved == 0;
}

TEST(ModelRecords, SlotOffsetsAndFontCounts) {
    // Slots are 8 bytes apart, so these two sums pin where each named slot sits in the header's
    // byte layout.
    EXPECT_EQ(offsetof(ModelImageHeader, slot) + 8 * kSlotJobStart, 16288u);
    EXPECT_EQ(offsetof(ModelImageHeader, slot) + 8 * kSlotFirstExclusiveRow, 16344u);
    // Zeroed, so any count not set below reads as 0.
    auto* h = static_cast<ModelImageHeader*>(AllocZeroed(sizeof(ModelImageHeader)));
    SetHeaderFontCount(h, 0, 3);
    SetHeaderFontCount(h, 1, 0x01020304);
    const BYTE* raw = reinterpret_cast<const BYTE*>(h);
    // The two counts are stored as 32-bit little-endian words at byte 16352, 8 bytes past the
    // kSlotFirstExclusiveRow slot. The value 3 gives 03 00 00 00, and 0x01020304 gives 04 03 02
    // 01.
    const BYTE want[8] = {3, 0, 0, 0, 4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(raw + 16352, want, 8), 0);
    EXPECT_EQ(HeaderFontCount(h, 1), 0x01020304u);
    FreeMemory(h);
    EXPECT_EQ(OptionEntrySize(kTypePickOne), 24u);
    EXPECT_EQ(OptionEntrySize(kTypePickPage | kTypeUnknownAttr), 40u);
    EXPECT_EQ(OptionEntrySize(kTypeFontTbl), 48u);
    // 0x0109 is the word ParseFeatureType gives for "Numeric | PickPage". It is expected to size
    // like a plain PickOne entry (24), not like a PickPage entry with the extra attribute (40).
    EXPECT_EQ(OptionEntrySize(0x0109), 24u);
    EXPECT_EQ(CommandNodeSize(kNodeCommandString), 32u);
    EXPECT_EQ(CommandNodeSize(kNodeDeviceFont), 16u);
    // A node kind with no known size gives 0.
    EXPECT_EQ(CommandNodeSize(9), 0u);
}

TEST(ModelCompiler, CommentOnlyTextGivesAnEmptyHeader) {
    auto s = Compile(ReadFixture("lexer/COMMENT.VDL"));
    // A text of comments alone still yields a state, with an empty header, no statements taken and
    // nothing dropped. By contrast, CompileModelText on a zero-byte file returns null.
    ASSERT_TRUE(s);
    EXPECT_TRUE(HeaderSlotsEmpty(s->header));
    EXPECT_EQ(s->statementsTaken, 0u);
    EXPECT_TRUE(s->dropped.empty());
}

TEST(ModelCompiler, LineEndStylesCompileAlike) {
    // Each fixture is expected to give four statements, two options in its first feature and
    // version 7.94, whatever line-end bytes it uses.
    for (const char* f : {"lexer/LF.VDL", "lexer/CRLF.VDL", "lexer/CR.VDL"}) {
        auto s = Compile(ReadFixture(f));
        ASSERT_TRUE(s) << f;
        EXPECT_EQ(s->statementsTaken, 4u) << f;
        EXPECT_TRUE(s->dropped.empty()) << f;
        FeatureNode* node = HeaderFeatureList(s->header);
        ASSERT_NE(node, nullptr) << f;
        int n = 0;
        // Walks the option list of the first feature through its next links.
        for (auto* e = static_cast<OptionEntry*>(node->optionData); e; e = e->next) ++n;
        EXPECT_EQ(n, 2) << f;
        EXPECT_EQ(std::u16string(s->header->fileVersion), u"7.94") << f;
    }
}

TEST(ModelCompiler, LastStatementWithoutLineEndIsDropped) {
    auto s = Compile(ReadFixture("lexer/NOEOL.VDL"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->statementsTaken, 2u);
    ASSERT_EQ(s->dropped.size(), 1u);
    EXPECT_EQ(s->dropped[0].line, 3u);
    EXPECT_NE(s->openName, nullptr);  // the CloseUI never came
}

TEST(ModelCompiler, FixtureCounts) {
    auto ok = Compile(ReadFixture("features/FEATOK.VDL"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->statementsTaken, 27u);
    EXPECT_TRUE(ok->dropped.empty());
    auto bad = Compile(ReadFixture("features/FEATBAD.VDL"));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->statementsTaken, 5u);
    // Collects drop lines in order, so the comparison checks both which lines were refused and
    // that they are reported in text order.
    std::vector<std::uint32_t> lines;
    for (const auto& d : bad->dropped) lines.push_back(d.line);
    EXPECT_EQ(lines, (std::vector<std::uint32_t>{4, 5, 7, 9, 10, 11}));
}

TEST(ModelCompiler, FileVersion) {
    struct Case {
        const char* text;
        std::u16string want;
    };
    // A quoted value keeps its quotes, and a 20-digit value is cut to its first 14 characters. A
    // second statement replaces the first, an empty value leaves an empty string, and the byte
    // 0xE9 is widened to U+00E9.
    const Case cases[] = {
        {"*FileVersion: 7.94\n", u"7.94"},
        {"*FileVersion: \"7.94\"\n", u"\"7.94\""},
        {"*FileVersion: 12345678901234567890\n", u"12345678901234"},
        {"*FileVersion: 1.0\n*FileVersion: 2.0\n", u"2.0"},
        {"*FileVersion:\n", u""},
        {"*FileVersion: caf\xE9\n", u"caf\u00E9"},
    };
    for (const auto& c : cases) {
        auto s = Compile(c.text);
        ASSERT_TRUE(s);
        EXPECT_EQ(std::u16string(s->header->fileVersion), c.want) << c.text;
        // For every case, elements 14 and 15 stay zero, so at most 14 characters are kept and the
        // text is always terminated.
        EXPECT_EQ(s->header->fileVersion[15], 0);
        EXPECT_EQ(s->header->fileVersion[14], 0);
    }
}

TEST(ModelCompiler, DllNames) {
    // The second UIResDLLName replaces the first. The value none still counts as a taken statement
    // (4 taken) but leaves the ExcDepDLLName slot null.
    auto s = Compile(
        "*UIResDLLName: \"First.dll\"\n*UIResDLLName: \"Dalvex64.dll\"\n"
        "*ExcDepDLLName: \"Dep.dll\"\n*ExcDepDLLName: none\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->statementsTaken, 4u);
    ASSERT_NE(s->header->slot[kSlotUIResDLLName], nullptr);
    EXPECT_EQ(std::u16string(static_cast<WCHAR*>(s->header->slot[kSlotUIResDLLName])), u"Dalvex64.dll");
    EXPECT_EQ(s->header->slot[kSlotExcDepDLLName], nullptr);
}

TEST(ModelCompiler, KeywordDispatchAndHint) {
    auto s = Compile("*FileVersion: 1\n");
    ASSERT_TRUE(s);
    // The hint reflects the last dispatched statement: 1 after FileVersion, 23 after repeated
    // ExcDepDLLName, and 0 once an unknown keyword is met.
    EXPECT_EQ(s->keywordHint, 1);
    s = Compile("*ExcDepDLLName: \"a\"\n*ExcDepDLLName: \"b\"\n");
    EXPECT_EQ(s->keywordHint, 23);
    s = Compile("*ExcDepDLLName: \"a\"\n*Nonsense: 1\n");
    EXPECT_EQ(s->keywordHint, 0);
    ASSERT_EQ(s->dropped.size(), 1u);
    EXPECT_EQ(s->dropped[0].line, 2u);
    EXPECT_EQ(s->dropped[0].reason, "unknown keyword 'Nonsense'");
    // CloseUI clears the hint; keywords compare case-sensitively.
    s = Compile("*OpenUI *ZKT_PrintQuality: PickOne\n*CloseUI\n*fileversion: 1\n");
    EXPECT_EQ(s->keywordHint, 0);
    EXPECT_EQ(s->dropped.size(), 1u);
    EXPECT_EQ(s->header->fileVersion[0], 0);
    // The table ends with an entry whose keyword is null, at index kKeywordCount, which a search
    // can stop on.
    EXPECT_EQ(kKeywordTable[kKeywordCount].keyword, nullptr);
    EXPECT_STREQ(kKeywordTable[14].keyword, "Judge");
}

TEST(ModelCompiler, TextEndingInsideAQuotedValue) {
    auto s = Compile("*FileVersion: 7.94\n*UIResDLLName: \"Dalvex64.dll\n*ExcDepDLLName: \"x\"\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->statementsTaken, 1u);
    EXPECT_EQ(std::u16string(s->header->fileVersion), u"7.94");
    EXPECT_EQ(s->header->slot[kSlotUIResDLLName], nullptr);
    ASSERT_EQ(s->dropped.size(), 1u);
    EXPECT_EQ(s->dropped[0].line, 2u);
}

TEST(ModelCompiler, RuleNameLists) {
    // Rule-name lists are process-wide, so they are emptied first to start from a known state.
    FreeRuleNames();
    EXPECT_TRUE(RegisterRuleName(kRuleJudge, "HighRes", 5));
    // Registering a name again succeeds but keeps the first number: the find below still gives 5,
    // not 9.
    EXPECT_TRUE(RegisterRuleName(kRuleJudge, "HighRes", 9));
    EXPECT_TRUE(RegisterRuleName(kRuleItem, "PaperItems", 3));
    EXPECT_EQ(FindRuleName(kRuleJudge, "HighRes"), 5);
    // Lists are kept per kind, so a name registered under kRuleJudge is not found under kRuleItem.
    // A name that is not found gives 0.
    EXPECT_EQ(FindRuleName(kRuleItem, "HighRes"), 0);
    EXPECT_EQ(FindRuleName(kRuleItem, "PaperItems"), 3);
    EXPECT_EQ(FindRuleName(7, "PaperItems"), 0);
    // A negative kind is refused.
    EXPECT_FALSE(RegisterRuleName(-1, "x", 1));
    FreeRuleNames();
    EXPECT_EQ(FindRuleName(kRuleJudge, "HighRes"), 0);
    // A compilation leaves the lists empty.
    RegisterRuleName(kRuleAlert, "Left", 1);
    auto s = Compile("*FileVersion: 1\n");
    for (int k = 0; k < kRuleKindCount; ++k) EXPECT_EQ(RuleNameList(k), nullptr);
}

TEST(ModelCompiler, DamagedTextsNeverCrash) {
    // Every prefix of a rich text, and the text with bytes flipped, compiles
    // (under the sanitizers this also proves no overrun or leak).
    const std::string base = ReadFixture("features/FEATOK.VDL") + ReadFixture("features/FEATBAD.VDL");
    // Guards the modulo below: an empty base, as ReadFixture gives for a missing file, would make
    // text.size() zero.
    ASSERT_FALSE(base.empty());
    // Tries every seventh prefix length from 1 up, cutting statements at many different points.
    for (std::size_t n = 1; n < base.size(); n += 7) {
        auto s = Compile(base.substr(0, n));
        EXPECT_TRUE(s) << n;
    }
    const char noise[] = {'{', '}', '(', ')', '"', '%', '<', '>', '\n', '\r', '\0', '\xFF', '|', '*', ' ', '9'};
    // The seed is fixed and the linear congruential steps use the classic C rand multiplier and
    // increment, so the same 300 damaged texts come out on every run and a failure repeats.
    std::uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round) {
        std::string text = base;
        for (int k = 0; k < 8; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The upper bits of the state pick a byte to replace. Each round changes 8 bytes to
            // characters from noise, which holds quotes, braces, line ends, NUL and 0xFF.
            std::size_t at = (seed >> 8) % text.size();
            seed = seed * 1103515245u + 12345u;
            text[at] = noise[(seed >> 16) % sizeof noise];
        }
        auto s = Compile(text);
        ASSERT_TRUE(s) << round;
        // Defaults of option lists stay inside their lists after CloseUI.
        for (FeatureNode* f = HeaderFeatureList(s->header); f; f = f->next) {
            // Only types with bit 0 set are checked. PickOne, PickPage (0x0101), PickSlot (0x0201)
            // and FontTbl (0x0401) have it; PickMany (0x0002) does not.
            if (!(f->type & 1)) continue;
            int count = 0;
            for (auto* e = static_cast<OptionEntry*>(f->optionData); e; e = e->next) ++count;
            // Checked only when no block is left open, since only then has every feature passed
            // its CloseUI.
            if (s->openName == nullptr) {
                EXPECT_TRUE(f->defaultValue == 0 || f->defaultValue < count) << round;
            }
        }
    }
}

TEST(ModelCompiler, CompilingTwiceGivesTheSameResult) {
    const std::string text = ReadFixture("features/FEATOK.VDL");
    auto a = Compile(text);
    auto b = Compile(text);
    ASSERT_TRUE(a && b);
    FeatureNode* fa = HeaderFeatureList(a->header);
    FeatureNode* fb = HeaderFeatureList(b->header);
    // Walks both lists in step; the two null checks after the loop prove the lists have the same
    // length.
    for (; fa && fb; fa = fa->next, fb = fb->next) {
        EXPECT_EQ(fa->symbol, fb->symbol);
        EXPECT_EQ(fa->type, fb->type);
        EXPECT_EQ(fa->defaultValue, fb->defaultValue);
    }
    EXPECT_EQ(fa, nullptr);
    EXPECT_EQ(fb, nullptr);
    EXPECT_EQ(a->statementsTaken, b->statementsTaken);
}

class ModelCompilerFiles : public testsupport::MachineTest {};

TEST_F(ModelCompilerFiles, FilesAndTheVersionProbe) {
    // MODEL.VDL holds two versions after a comment line, EMPTY.VDL is zero bytes, and NOVER.VDL
    // has a feature but no version.
    WriteHostFile(Host(u"C:\\m\\MODEL.VDL"), "*% x\n*FileVersion: 7.94\n*FileVersion: 8.00\n");
    WriteHostFile(Host(u"C:\\m\\EMPTY.VDL"), "");
    WriteHostFile(Host(u"C:\\m\\NOVER.VDL"), "*OpenUI *ZKT_PrintQuality: PickOne\n*CloseUI\n");
    ModelCompileState* s = CompileModelText(u"C:\\m\\MODEL.VDL");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::u16string(s->header->fileVersion), u"8.00");  // the last one
    FreeCompileState(s);
    // An empty file, a missing file and a null path all give null from CompileModelText.
    EXPECT_EQ(CompileModelText(u"C:\\m\\EMPTY.VDL"), nullptr);
    EXPECT_EQ(CompileModelText(u"C:\\m\\MISSING.VDL"), nullptr);
    EXPECT_EQ(CompileModelText(nullptr), nullptr);

    WCHAR out[16];
    std::memset(out, 0, sizeof out);
    // The probe returns 1 whether the version is found, absent, or the file is missing; only the
    // buffer shows what happened.
    EXPECT_EQ(ProbeFileVersion(u"C:\\m\\MODEL.VDL", out), 1);
    EXPECT_EQ(std::u16string(out), u"7.94");  // the first one
    // Prefilled so an untouched buffer can be told apart from a written one.
    WCHAR keep[16] = u"unchanged";
    EXPECT_EQ(ProbeFileVersion(u"C:\\m\\NOVER.VDL", keep), 1);
    EXPECT_EQ(std::u16string(keep), u"unchanged");
    EXPECT_EQ(ProbeFileVersion(u"C:\\m\\MISSING.VDL", keep), 1);
    EXPECT_EQ(std::u16string(keep), u"unchanged");
}

// The probe reads the first part of a file first; wherever the first
// FileVersion statement falls (well inside that part, across its end, beyond
// it), the answer is the first statement's value, as over the whole text.
TEST_F(ModelCompilerFiles, TheVersionProbeFindsTheFirstVersionWhereverItIs) {
    const std::string versions = "*FileVersion: 7.94\n*FileVersion: 8.00\n";
    // The first version line starts at byte pad + 4 (three bytes for "*% " and one for its line
    // end) and is 19 bytes long. Pads 4040 to 4100 move that start from 4044 to 4104 one byte at a
    // time. Pads 0 and 100 keep it early; 9000 and 70000 push it far out.
    std::vector<size_t> paddings = {0, 100, 3000, 9000, 70000};
    for (size_t n = 4040; n <= 4100; ++n) paddings.push_back(n);
    for (size_t pad : paddings) {
        // The trailing y padding makes the file run well past the versions, so they never sit at
        // the end of the file.
        const std::string text = "*% " + std::string(pad, 'x') + "\n" + versions + "*% " + std::string(pad, 'y') + "\n";
        WriteHostFile(Host(u"C:\\m\\PAD.VDL"), text);
        WCHAR out[16] = u"unchanged";
        EXPECT_EQ(ProbeFileVersion(u"C:\\m\\PAD.VDL", out), 1);
        EXPECT_EQ(std::u16string(out), u"7.94") << "padding " << pad;
    }
    // A version cut by the end of the file is what the whole text says.
    for (const char* tail : {"*FileVersion: 7.9", "*FileVersion: 7.94"}) {
        // The tail starts at byte 4074 and ends the file with no line end. The probe is therefore
        // compared with ProbeFileVersionInMemory over the whole text, not with a fixed value.
        const std::string text = "*% " + std::string(4070, 'x') + "\n" + tail;
        WriteHostFile(Host(u"C:\\m\\CUT.VDL"), text);
        WCHAR whole[16] = u"unchanged", probed[16] = u"unchanged";
        ProbeFileVersionInMemory(text.data(), text.size(), whole);
        EXPECT_EQ(ProbeFileVersion(u"C:\\m\\CUT.VDL", probed), 1);
        EXPECT_EQ(std::u16string(probed), std::u16string(whole)) << tail;
    }
    // No version anywhere in a long file leaves the output.
    WriteHostFile(Host(u"C:\\m\\LONG.VDL"), "*% " + std::string(20000, 'z') + "\n*OpenUI *ZKT_A: PickOne\n");
    WCHAR keep[16] = u"unchanged";
    EXPECT_EQ(ProbeFileVersion(u"C:\\m\\LONG.VDL", keep), 1);
    EXPECT_EQ(std::u16string(keep), u"unchanged");
}

// The probe of a file already open reads its first part from that handle
// and answers as the probe by path, wherever the first version falls; with
// no handle it opens the path itself.
TEST_F(ModelCompilerFiles, TheVersionProbeOfAnOpenFileAnswersAsByItsPath) {
    const std::string versions = "*FileVersion: 7.94\n*FileVersion: 8.00\n";
    // One pad puts the version at the start, one near the end of the first part, and one beyond
    // it.
    for (size_t pad : {size_t(0), size_t(4060), size_t(9000)}) {
        const std::string text = "*% " + std::string(pad, 'x') + "\n" + versions;
        WriteHostFile(Host(u"C:\\m\\OPEN.VDL"), text);
        // Opened for reading with read sharing; the handle and the path are both passed to the
        // probe.
        HANDLE file = CreateFileW(u"C:\\m\\OPEN.VDL", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        WCHAR out[16] = u"unchanged";
        EXPECT_EQ(ProbeOpenFileVersion(file, u"C:\\m\\OPEN.VDL", out), 1);
        EXPECT_EQ(std::u16string(out), u"7.94") << "padding " << pad;
        // Closed each round, so no handle stays open on the file that the next round rewrites.
        CloseHandle(file);
    }
    WCHAR out[16] = u"unchanged";
    // With INVALID_HANDLE_VALUE the probe still answers 7.94 by opening the path, which the last
    // round left with a 9000-byte pad.
    EXPECT_EQ(ProbeOpenFileVersion(INVALID_HANDLE_VALUE, u"C:\\m\\OPEN.VDL", out), 1);
    EXPECT_EQ(std::u16string(out), u"7.94");
    WCHAR keep[16] = u"unchanged";
    // A null handle with a missing path still returns 1 and leaves the buffer as it was.
    EXPECT_EQ(ProbeOpenFileVersion(nullptr, u"C:\\m\\MISSING.VDL", keep), 1);
    EXPECT_EQ(std::u16string(keep), u"unchanged");
}

TEST_F(ModelCompilerFiles, DataFileNameNeedsAPrinter) {
    // A null printer yields no name.
    EXPECT_EQ(GetDataFileName(nullptr), nullptr);
}

}  // namespace

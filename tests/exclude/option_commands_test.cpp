// The option-command interface through its exports: sessions, the line
// grammar, base blocks, updates and their change lists, and the queries.
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/option_commands.h"
#include "tests/exclude/api_fixture.h"

extern "C" {
// Opens an exclusive session on a printer by name; null or unknown names give null (see
// NullSession). Every session call below takes the returned pointer.
ExcSession* ExcGetExclusive(const char* printerName);
void ExcFreeExclusive(ExcSession* session);
// The calls that hand out text share one two-call pattern in these tests: the byte count goes to
// needed, a buffer that is too small gives 1, nothing to report gives 0 with needed 0, and a null
// session gives -1.
int32_t ExcSetCommandBase(ExcSession* session, const char* block, int32_t* needed);
int32_t ExcGetCommandBase(ExcSession* session, int32_t size, char* buffer, int32_t* needed);
int32_t ExcUpdateCommand(ExcSession* session, const char* line, int32_t* needed);
int32_t ExcGetCommandChange(ExcSession* session, int32_t size, char* buffer, int32_t* needed);
int32_t ExcGetPrinterOption(ExcSession* session, const char* name, int32_t size, char* buffer, int32_t* needed);
int32_t ExcGetPrinterValue(ExcSession* session, const char* name, int32_t size, char* buffer, int32_t* needed);
int32_t ExcGetCommandValue(ExcSession* session, const char* name, int32_t changeableOnly, int32_t size, char* buffer,
                           int32_t* needed);
int32_t ExcGetWaterMarkList(ExcSession* session, int32_t kind, int32_t size, char* buffer, int32_t* needed);
// These two take a printer name rather than a session, so they work without ExcGetExclusive.
int32_t ExcGetIniFileName(const char* printerName, int32_t size, char* buffer, int32_t* needed);
int32_t ExcGetDriverDevmode(const char* printerName, int32_t flags, int32_t size, void* devmode, int32_t* needed);
}

namespace {

using namespace core::sid;

// The base block most tests start from: five lines in the canonical form that Line() builds, each
// with a blank before CR LF. Several tests compare a stored base with this text byte for byte, so
// its order and spacing matter.
const std::string kBase =
    "@PJL SET APLPAGESIZE = A4 \r\n@PJL SET APLPAGELAYOUT = PORTRAIT \r\n@PJL SET PAPER = SAME \r\n"
    "@PJL SET TRAY = TRAY1 \r\n@PJL SET COPIES = 1 \r\n";

// Fixture on top of the API test base. It records every session it opens so that TearDown can free
// those a test left open.
class OptionCommandTest : public apitest::ApiTest {
protected:
    // Sessions are freed before the base TearDown runs. Entries already released by Free() are
    // null, and NullSession shows that ExcFreeExclusive accepts null.
    void TearDown() override {
        for (ExcSession* s : sessions_) ExcFreeExclusive(s);
        ApiTest::TearDown();
    }
    // The sample model with another NumericValue statement for the copies.
    void InstallCopiesNumbers(const std::string& numbers) {
        // Reads the sample model from the fixtures and swaps its copies NumericValue statement for
        // the given numbers. It then writes the result into the driver directory, so the next
        // session builds from the new text.
        std::string model = ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
        // Replace asserts that the statement is present, so a changed fixture stops here instead
        // of installing the model unchanged.
        Replace(model, "*NumericValue: 1 \"1 1 1 999\"\r\n", "*NumericValue: 1 \"" + numbers + "\"\r\n");
        // Both caches are dropped so that a session opened after this call cannot reuse a context
        // or model description built from the earlier text.
        core::PurgeContextCache(1);
        core::FreeModelDescriptionCache();
        // The compiled cache of the model before may carry the same time.
        const std::u16string dir = coretest::kDriverDirectory;
        // The return value of std::remove is ignored, so a compiled file that does not exist yet
        // is not an error.
        std::remove(Host(dir + u"VDLXOF1.BCS").c_str());
        WriteHostFile(Host(dir + u"VDLXOF1.VDL"), model);
    }
    // Replaces only the first match. ASSERT_NE inside a void helper returns from the helper, not
    // from the test, so the caller goes on with the text unchanged after a failure.
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // A printer-level setting of P1 stored into its printer data.
    void StorePrinterSetting(uint16_t id, uint32_t value) {
        // Opens P1 with full access and builds a context owned by the option-command code. It sets
        // the value and writes only that one setting into the printer data. The cache purge lets
        // later sessions read the stored value: FinisherTest stores 1 and
        // InstalledFinisherReachesTheSession then sees 1.
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(TEXT("P1")), &printer, &def));
        core::PrinterContext* ctx = core::OpenContext(printer, printer, nullptr, core::kOwnerOptionCommand);
        ASSERT_NE(ctx, nullptr);
        core::SetSettingValue(ctx, id, value);
        // A return of 1 is expected for the single setting found in the context.
        EXPECT_EQ(core::WriteSettingToPrinterData(printer, ctx, core::FindContextSetting(ctx, id)), 1);
        core::CloseContext(ctx);
        core::PurgeContextCache(1);
        ClosePrinter(printer);
    }
    // Returns null after a failed EXPECT rather than stopping the test, so callers that
    // dereference the session ASSERT on it first.
    ExcSession* Session() {
        ExcSession* s = ExcGetExclusive("P1");
        EXPECT_NE(s, nullptr);
        if (s) sessions_.push_back(s);
        return s;
    }
    // Nulls the matching entry after freeing, so TearDown does not free the same session a second
    // time.
    void Free(ExcSession* s) {
        ExcFreeExclusive(s);
        for (auto& x : sessions_)
            if (x == s) x = nullptr;
    }
    static std::string Base(ExcSession* s) {
        int32_t needed = -1;
        if (ExcGetCommandBase(s, 0, nullptr, &needed) == 0) return needed == 0 ? "<none>" : "?";
        std::vector<char> b(static_cast<size_t>(needed));
        EXPECT_EQ(ExcGetCommandBase(s, needed, b.data(), &needed), 0);
        EXPECT_EQ(b.back(), '\0');
        return std::string(b.data());
    }
    // Unlike Base, this keeps all needed bytes including the final NUL, so expected lists are
    // written as lines plus std::string(1, '\0'). For example, "@PJL SET STAPLE = OFF \r\n" is 24
    // bytes and gives needed 25. Reading also consumes the list (ChangeListHandOut), which is why
    // loops call Change between updates.
    static std::string Change(ExcSession* s) {
        int32_t needed = -1;
        if (ExcGetCommandChange(s, 0, nullptr, &needed) == 0) return needed == 0 ? "" : "?";
        std::vector<char> b(static_cast<size_t>(needed));
        EXPECT_EQ(ExcGetCommandChange(s, needed, b.data(), &needed), 0);
        return std::string(b.data(), b.size());
    }
    // A nonzero result becomes "result N"; otherwise the first needed bytes are kept, so the NUL
    // separators and the closing empty entry survive. For example, the copies list "1\0" "999\0"
    // "0\0\0" is 9 bytes.
    static std::string List(int32_t result, const std::vector<char>& b, int32_t needed) {
        if (result != 0) return "result " + std::to_string(result);
        return std::string(b.data(), size_t(needed));
    }
    // Every session opened through Session(); entries set to null by Free() are skipped by
    // ExcFreeExclusive.
    std::vector<ExcSession*> sessions_;
};

// Builds the canonical line: one blank on each side of the equals sign and one blank before CR LF.
// Line("COPIES", "1") is "@PJL SET COPIES = 1 \r\n", 22 bytes.
std::string Line(const std::string& name, const std::string& value) {
    return "@PJL SET " + name + " = " + value + " \r\n";
}

// ---- the line grammar -----------------------------------------------------------------------

TEST_F(OptionCommandTest, LineGrammarThroughUpdates) {
    // 272 bytes is one past the longest name or value accepted; the 271-byte variants drop one
    // character to sit exactly at the limit, which LineGrammarDirect also parses whole.
    const std::string longName(272, 'N');
    const std::string longValue(272, '1');
    struct Case {
        std::string line;
        int expected;  // -1 malformed, 0 nothing to report, 2: parses (0 or 1)
        const char* why;
    } cases[] = {
        {"@PJL SET COPIES = 2 \r\n", 2, "canonical"},
        {"   @PJL   SET   COPIES   =   2\r\n", 2, "blanks anywhere, none before CR LF"},
        {"@PJL SET COPIES =2\r\n", 2, "value touches the equals sign"},
        {"@PJLSET COPIES = 2\r\n", 2, "the two words touch"},
        {"@PJL SETCOPIES = 2\r\n", 2, "the name starts right after SET"},
        {"@PJL SET COPIES\t=\t2\t\r\n", 2, "tab is a blank"},
        {"@PJL SET COPIES = \r\n", 2, "an empty value"},
        {"@PJL SET COPIES=2\r\n", -1, "name runs to the blank"},
        {"@PJL SET COPIES 2\r\n", -1, "no equals sign"},
        {"@PJL SET COPIES = 2 3\r\n", -1, "a value holds no blank"},
        {"@PJL SET COPIES = 2\n", -1, "LF alone"},
        {"@PJL SET COPIES = 2\r", -1, "CR alone"},
        {"@PJL SET COPIES = 2", -1, "no line end"},
        {"@pjl set COPIES = 2\r\n", -1, "words are case-sensitive"},
        {"@PJL JOB NAME = \"x\"\r\n", -1, "only SET lines"},
        {"@PJL SET = 2\r\n", -1, "the name becomes ="},
        {"@PJL SET copies = 2\r\n", 0, "name not in the table"},
        {"@PJL SET MEMORYSIZE = 64\r\n", 0, "printer value only"},
        {"@PJL SET OUTBIN = UPPER\r\n", 0, "not set by the base"},
        {"@PJL SET " + longName + " = 2\r\n", -1, "name of 272 bytes"},
        {"@PJL SET " + longName.substr(1) + " = 2\r\n", 0, "name of 271 bytes"},
        {"@PJL SET APLPAGESIZE = " + longValue + "\r\n", -1, "value of 272 bytes"},
        {"@PJL SET APLPAGESIZE = " + longValue.substr(1) + "\r\n", 2, "value of 271 bytes, no such text"},
        {"@PJL SET COPIES = 99999999999\r\n", -1, "beyond 32 bits"},
        {"@PJL SET COPIES = -1\r\n", 2, "a negative number wraps to a 32-bit word"},
        {"", 0, "empty text"},
        {"  \t ", 0, "blanks only"},
        {"\r\n", -1, "an empty line"},
        {"@PJL", -1, "cut after @PJL"},
        {"@PJL SET", -1, "cut after SET"},
        {"@PJL SET COPIES", -1, "cut after the name"},
        {"@PJL SET COPIES =", -1, "cut after the equals sign"},
        {"@PJL SET COPIES = 2 \r", -1, "cut inside the line end"},
        {"\xff\xfe\x80@PJL SET COPIES = 2\r\n", -1, "bytes before @PJL"},
        {"@PJL SET \xff = \xfe\r\n", 0, "8-bit name and value"},
        {std::string(100000, '@'), -1, "a long run of one byte"},
        {"@PJL SET " + std::string(100000, 'X') + " = 2\r\n", -1, "a very long name"},
        {"@PJL SET COPIES = " + std::string(100000, '9') + "\r\n", -1, "a very long value"},
    };
    // All cases run on one session, so the base stored here is the state each update meets.
    ExcSession* s = Session();
    ASSERT_NE(s, nullptr);
    int32_t needed = -1;
    // The base must be stored first so that updates have tracked lines to compare against;
    // ASSERT_GE accepts either 0 or 1.
    ASSERT_GE(ExcSetCommandBase(s, kBase.c_str(), &needed), 0);
    // For each text the result is checked, needed must come back nonnegative even for malformed
    // input, and the change list is read.
    for (const Case& c : cases) {
        needed = -1;
        const int r = ExcUpdateCommand(s, c.line.c_str(), &needed);
        if (c.expected == 2) EXPECT_TRUE(r == 0 || r == 1) << c.why << ": " << r;
        else EXPECT_EQ(r, c.expected) << c.why;
        EXPECT_GE(needed, 0) << c.why;
        // Draining the change list after each case keeps one case's report from showing up in the
        // next.
        Change(s);
    }
    // needed starts at 7 to show that a null line writes 0 rather than leaving it alone. The last
    // call shows that a null needed pointer is accepted as well.
    needed = 7;
    EXPECT_EQ(ExcUpdateCommand(s, nullptr, &needed), 0);
    EXPECT_EQ(needed, 0) << "zeroed for the null line too";
    EXPECT_EQ(ExcUpdateCommand(s, nullptr, nullptr), 0);
}

// "@PJL SETCOPIES" parses with COPIES as the name. The update then lands in the stored base as the
// canonical COPIES line with value 3.
TEST_F(OptionCommandTest, NameAfterSetIsTheName) {
    ExcSession* s = Session();
    ASSERT_GE(ExcSetCommandBase(s, kBase.c_str(), nullptr), 0);
    ASSERT_GE(ExcUpdateCommand(s, "@PJL SETCOPIES = 3\r\n", nullptr), 0);
    EXPECT_NE(Base(s).find(Line("COPIES", "3")), std::string::npos) << Base(s);
}

// ---- base blocks ----------------------------------------------------------------------------

TEST_F(OptionCommandTest, BaseBlocks) {
    // Removing the TRAY line leaves a block without one of the base's variables. The table expects
    // -2 for it and no stored base afterwards.
    std::string withoutTray = kBase;
    withoutTray.erase(withoutTray.find("@PJL SET TRAY"), Line("TRAY", "TRAY1").size());
    std::string malformedThird = kBase;
    // Swaps the 24-byte PAPER line for one whose name runs into the equals sign. The grammar test
    // rejects that form, and the table expects -1.
    malformedThird.replace(malformedThird.find("@PJL SET PAPER = SAME \r\n"), 24, "@PJL SET PAPER=SAME\r\n");
    struct Case {
        const char* name;
        const char* block;
        int expected;  // 2: 0 or 1
        bool hasBase;
    };
    // An empty line after the base is malformed, while trailing blanks with no line end are
    // accepted. This matches "\r\n" against blanks only in the grammar test.
    const std::string emptyLineAfter = kBase + "\r\n";
    const std::string trailingBlanks = kBase + "  \t ";
    // A SET line for a name the table does not know is accepted, and a base is still stored.
    const std::string unknownLine = kBase + "@PJL SET NOSUCH = 1 \r\n";
    const Case cases[] = {
        {"the base", kBase.c_str(), 2, true},
        {"without TRAY", withoutTray.c_str(), -2, false},
        {"empty text", "", -2, false},
        {"null block", nullptr, -2, false},
        {"malformed third line", malformedThird.c_str(), -1, false},
        {"an empty line after it", emptyLineAfter.c_str(), -1, false},
        {"trailing blanks", trailingBlanks.c_str(), 2, true},
        {"an unknown variable", unknownLine.c_str(), 2, true},
        {"only a kind-4 line", "@PJL SET MEMORYSIZE = 64\r\n", -2, false},
    };
    ExcSession* s = Session();
    ASSERT_NE(s, nullptr);
    // Each case checks the result, a nonnegative needed, and whether a base is stored afterwards.
    // A failing block leaves no base even though a valid one was stored just before it.
    for (const Case& c : cases) {
        // A valid base first, so that every case starts from a stored base.
        ASSERT_GE(ExcSetCommandBase(s, kBase.c_str(), nullptr), 0);
        int32_t needed = -1;
        const int r = ExcSetCommandBase(s, c.block, &needed);
        if (c.expected == 2) EXPECT_TRUE(r == 0 || r == 1) << c.name << ": " << r;
        else EXPECT_EQ(r, c.expected) << c.name;
        EXPECT_GE(needed, 0) << c.name;
        if (c.hasBase) EXPECT_NE(Base(s), "<none>") << c.name;
        else EXPECT_EQ(Base(s), "<none>") << c.name;
    }
    // The stored base is rebuilt from the tracked variables rather than copied from the input:
    // kBase plus an unknown line comes back as exactly kBase.
    ASSERT_GE(ExcSetCommandBase(s, unknownLine.c_str(), nullptr), 0);
    EXPECT_EQ(Base(s).find("NOSUCH"), std::string::npos) << "rebuilt without the unknown line";
    EXPECT_EQ(Base(s), kBase) << "every variable of the base keeps its line and value";
}

// The malformed second line makes the whole block return -1, yet the APLPAGESIZE line before it
// has already reached the context.
TEST_F(OptionCommandTest, MalformedLineKeepsEarlierLinesApplied) {
    ExcSession* s = Session();
    const std::string block = "@PJL SET APLPAGESIZE = A5 \r\n@PJL SET TRAY TRAY1\r\n";
    EXPECT_EQ(ExcSetCommandBase(s, block.c_str(), nullptr), -1);
    // 11 is the paper size these tests expect after A5, as in BaseValuesReachTheSettings; 9 is
    // expected after A4.
    EXPECT_EQ(core::GetSettingValue(s->context, dmPaperSize), 11u);
    EXPECT_EQ(Base(s), "<none>");
    // The applied line is tracked, but without a base nothing is reported.
    EXPECT_EQ(ExcUpdateCommand(s, "@PJL SET APLPAGESIZE = A4 \r\n", nullptr), 0);
    // The update still sets the context even though there is no base to rewrite.
    EXPECT_EQ(core::GetSettingValue(s->context, dmPaperSize), 9u);
    EXPECT_EQ(Base(s), "<none>");
}

// Each line sets one setting and the test checks the value each text maps to. All values are
// accepted and already canonical, so the stored base equals the block.
TEST_F(OptionCommandTest, BaseValuesReachTheSettings) {
    ExcSession* s = Session();
    const std::string block = Line("APLPAGESIZE", "A5") + Line("APLPAGELAYOUT", "LANDSCAPE") + Line("PAPER", "SAME") +
                              Line("TRAY", "MANUAL") + Line("COPIES", "7");
    ASSERT_GE(ExcSetCommandBase(s, block.c_str(), nullptr), 0);
    EXPECT_EQ(core::GetSettingValue(s->context, dmPaperSize), 11u);
    EXPECT_EQ(core::GetSettingValue(s->context, dmOrientation), 2u);
    EXPECT_EQ(core::GetSettingValue(s->context, rdmOutPaperSize), 1024u);
    EXPECT_EQ(core::GetSettingValue(s->context, dmDefaultSource), 4u);
    EXPECT_EQ(core::GetSettingValue(s->context, dmCopies), 7u);
    EXPECT_EQ(Base(s), block);
}

// ---- updates and change lists --------------------------------------------------------------------

class FinisherTest : public OptionCommandTest {
protected:
    // Each test starts with the four-hole EU finisher stored as installed. The staple tests rely
    // on it: with no finisher the STAPLE option list is only OFF (PrinterOptions).
    void SetUp() override {
        OptionCommandTest::SetUp();
        StorePrinterSetting(rdmOutputOption2TypeFIN4EU, 1);
    }
};

TEST_F(FinisherTest, InstalledFinisherReachesTheSession) {
    ExcSession* s = Session();
    EXPECT_EQ(core::GetSettingValue(s->context, rdmOutputOption2TypeFIN4EU), 1u);
}

// Transparencies leave no room for finishing: the model's rules switch
// stapling and punching off when the media becomes a transparency.
TEST_F(FinisherTest, RuleConsequenceIsReported) {
    // The base sets stapling on with plain media, so the change list is empty. Switching media to
    // transparency returns 1, and the list holds only the STAPLE line the rule forced to OFF. The
    // base then carries both new values.
    ExcSession* s = Session();
    const std::string block = kBase + Line("STAPLE", "TOP2") + Line("MEDIATYPE", "PLAIN");
    ASSERT_GE(ExcSetCommandBase(s, block.c_str(), nullptr), 0);
    EXPECT_EQ(Change(s), "");
    EXPECT_EQ(core::GetSettingValue(s->context, rdmStapleType), 65u);
    EXPECT_EQ(core::GetSettingValue(s->context, rdmFuncSelectStaple), 1u);
    int32_t needed = -1;
    EXPECT_EQ(ExcUpdateCommand(s, "@PJL SET MEDIATYPE = TRANSPARENCY \r\n", &needed), 1);
    // 24 bytes of line plus the NUL give the 25 that needed must report.
    const std::string expected = Line("STAPLE", "OFF") + std::string(1, '\0');
    EXPECT_EQ(needed, int32_t(expected.size()));
    EXPECT_EQ(Change(s), expected);
    EXPECT_EQ(core::GetSettingValue(s->context, rdmFuncSelectStaple), 0u);
    EXPECT_EQ(core::GetSettingValue(s->context, rdmMediaType), 2u);
    std::string rewritten = block;
    // "STAPLE = TOP2" is 13 bytes and "MEDIATYPE = PLAIN" is 17, so only the value tokens change
    // and each line keeps its frame.
    rewritten.replace(rewritten.find("STAPLE = TOP2"), 13, "STAPLE = OFF");
    rewritten.replace(rewritten.find("MEDIATYPE = PLAIN"), 17, "MEDIATYPE = TRANSPARENCY");
    EXPECT_EQ(Base(s), rewritten);
}

// With transparency in force, asking for TOP2 returns 1 and hands back the kept OFF line. The
// setting and the base stay as they were.
TEST_F(FinisherTest, RefusedValueIsReportedWithTheKeptValue) {
    ExcSession* s = Session();
    const std::string block = kBase + Line("STAPLE", "OFF") + Line("MEDIATYPE", "TRANSPARENCY");
    ASSERT_GE(ExcSetCommandBase(s, block.c_str(), nullptr), 0);
    EXPECT_EQ(Change(s), "");
    EXPECT_EQ(ExcUpdateCommand(s, "@PJL SET STAPLE = TOP2 \r\n", nullptr), 1);
    EXPECT_EQ(Change(s), Line("STAPLE", "OFF") + std::string(1, '\0'));
    EXPECT_EQ(core::GetSettingValue(s->context, rdmFuncSelectStaple), 0u);
    EXPECT_EQ(Base(s), block);
    // An accepted value reports only the other lines that changed: none here.
    EXPECT_EQ(ExcUpdateCommand(s, "@PJL SET MEDIATYPE = PLAIN \r\n", nullptr), 0);
    // Once the media is plain again, the same TOP2 request is accepted and written into the base.
    EXPECT_EQ(ExcUpdateCommand(s, "@PJL SET STAPLE = TOP2 \r\n", nullptr), 0);
    EXPECT_NE(Base(s).find(Line("STAPLE", "TOP2")), std::string::npos) << Base(s);
}

// Turning stapling off clears the select flag but keeps the staple type that LEFT2 set (67), while
// the base records OFF.
TEST_F(FinisherTest, OffLeavesTheStapleType) {
    ExcSession* s = Session();
    ASSERT_GE(ExcSetCommandBase(s, (kBase + Line("STAPLE", "LEFT2")).c_str(), nullptr), 0);
    EXPECT_EQ(core::GetSettingValue(s->context, rdmStapleType), 67u);
    // The result is not checked here; only the settings and the base afterwards are.
    ExcUpdateCommand(s, "@PJL SET STAPLE = OFF \r\n", nullptr);
    EXPECT_EQ(core::GetSettingValue(s->context, rdmFuncSelectStaple), 0u);
    EXPECT_EQ(core::GetSettingValue(s->context, rdmStapleType), 67u);
    EXPECT_NE(Base(s).find(Line("STAPLE", "OFF")), std::string::npos) << Base(s);
}

// Hands out the change list after a refused update: one byte short gets 1, the full size and no
// copy. The exact size gets the bytes and nothing more, and a third call finds the list gone.
TEST_F(FinisherTest, ChangeListHandOut) {
    ExcSession* s = Session();
    ASSERT_GE(ExcSetCommandBase(s, (kBase + Line("STAPLE", "TOP2") + Line("MEDIATYPE", "PLAIN")).c_str(), nullptr), 0);
    int32_t needed = 0;
    ASSERT_EQ(ExcUpdateCommand(s, "@PJL SET MEDIATYPE = TRANSPARENCY \r\n", &needed), 1);
    ASSERT_GT(needed, 1);
    // The buffer is 4 bytes longer than needed and filled with 'x', so both an early write and an
    // overrun show.
    std::vector<char> b(size_t(needed) + 4, 'x');
    int32_t got = -1;
    EXPECT_EQ(ExcGetCommandChange(s, needed - 1, b.data(), &got), 1);
    EXPECT_EQ(got, needed);
    EXPECT_EQ(b[0], 'x') << "nothing copied";
    EXPECT_EQ(ExcGetCommandChange(s, needed, b.data(), &got), 0);
    EXPECT_EQ(got, needed);
    EXPECT_EQ(std::string(b.data(), size_t(needed)), Line("STAPLE", "OFF") + std::string(1, '\0'));
    EXPECT_EQ(b[size_t(needed)], 'x') << "nothing beyond the list";
    // got is reset to -1 so the 0 is shown to be written by this third call.
    got = -1;
    EXPECT_EQ(ExcGetCommandChange(s, needed, b.data(), &got), 0);
    EXPECT_EQ(got, 0) << "handed out once";
}

TEST_F(FinisherTest, ForceFeedUpdateAgainstTheRule) {
    ExcSession* s = Session();
    const std::string block = kBase + Line("STAPLE", "TOP2") + Line("FORCEFEED", "ALL");
    ASSERT_GE(ExcSetCommandBase(s, block.c_str(), nullptr), 0);
    // Draining the base's own report keeps it out of the list checked below.
    Change(s);
    // The base now holds the direction the rule picks.
    const std::string before = Base(s);
    std::string direction;
    // Finds which of the three directions the rebuilt base holds, since the rule may have replaced
    // ALL.
    for (const char* d : {"SEF", "LEF", "ALL"})
        if (before.find(Line("FORCEFEED", d)) != std::string::npos) direction = d;
    ASSERT_FALSE(direction.empty()) << before;
    // When the rule picked ALL or LEF the request is SEF; when it picked SEF the request is LEF.
    const std::string other = direction == "SEF" ? "LEF" : "SEF";
    EXPECT_EQ(ExcUpdateCommand(s, ("@PJL SET FORCEFEED = " + other + " \r\n").c_str(), nullptr), 1);
    const std::string ff = Line("FORCEFEED", direction);
    EXPECT_EQ(Change(s), ff + ff + std::string(1, '\0')) << "from the difference and from the rule";
    EXPECT_EQ(Base(s), before);
    int32_t needed = -1;
    std::vector<char> b(64);
    const int r = ExcGetCommandValue(s, "FORCEFEED", 1, int32_t(b.size()), b.data(), &needed);
    // One entry plus the closing empty entry, hence the two NULs.
    EXPECT_EQ(List(r, b, needed), direction + std::string(2, '\0')) << "only the direction that holds now";
}

TEST_F(OptionCommandTest, ForceFeedWithoutFinishing) {
    ExcSession* s = Session();
    const std::string block = kBase + Line("FORCEFEED", "ALL");
    ASSERT_GE(ExcSetCommandBase(s, block.c_str(), nullptr), 0);
    // Without staple or punch the forced-feed line is not part of the current
    // list: the rebuilt base drops it, and an update reports nothing.
    EXPECT_EQ(Base(s), kBase);
    int32_t needed = -1;
    // With no forced-feed line tracked, the update has nothing to report: result 0 and needed 0.
    EXPECT_EQ(ExcUpdateCommand(s, "@PJL SET FORCEFEED = SEF \r\n", &needed), 0);
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(Base(s), kBase);
    std::vector<char> b(64);
    // Even the changeable-only query returns 0 with needed 0 here.
    EXPECT_EQ(ExcGetCommandValue(s, "FORCEFEED", 1, int32_t(b.size()), b.data(), &needed), 0);
    EXPECT_EQ(needed, 0) << "no direction while neither staple nor punch is set";
}

// MEDIATYPE is not a line of kBase, so the update has no tracked line to rewrite or report: result
// 0, needed 0, base unchanged.
TEST_F(OptionCommandTest, UpdateOfUntrackedVariableReportsNothing) {
    ExcSession* s = Session();
    ASSERT_GE(ExcSetCommandBase(s, kBase.c_str(), nullptr), 0);
    int32_t needed = -1;
    EXPECT_EQ(ExcUpdateCommand(s, "@PJL SET MEDIATYPE = PLAIN \r\n", &needed), 0);
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(Base(s), kBase);
}

// Each accepted update replaces its variable's line in place, and the rest of the base is kept.
TEST_F(OptionCommandTest, AcceptedUpdateRewritesTheBase) {
    ExcSession* s = Session();
    ASSERT_GE(ExcSetCommandBase(s, kBase.c_str(), nullptr), 0);
    EXPECT_EQ(ExcUpdateCommand(s, "@PJL SET APLPAGELAYOUT = LANDSCAPE \r\n", nullptr), 0);
    EXPECT_EQ(core::GetSettingValue(s->context, dmOrientation), 2u);
    std::string expected = kBase;
    expected.replace(expected.find("PORTRAIT"), 8, "LANDSCAPE");
    EXPECT_EQ(Base(s), expected);
    EXPECT_EQ(ExcUpdateCommand(s, "@PJL SET COPIES = 12 \r\n", nullptr), 0);
    EXPECT_EQ(core::GetSettingValue(s->context, dmCopies), 12u);
    // The search includes the trailing blank, so it matches the value 1 exactly; the 11 bytes
    // become "COPIES = 12 ".
    expected.replace(expected.find("COPIES = 1 "), 11, "COPIES = 12 ");
    EXPECT_EQ(Base(s), expected);
}

// The sample's copies feature gives no conversion numbers: its values
// convert 1:1, and its command text makes lines of the "@PJL SET" grammar.
TEST_F(OptionCommandTest, SampleCopiesTakeABaseBlock) {
    // A fully accepted base answers 0 with needed 0.
    ExcSession* s = Session();
    int32_t needed = -1;
    EXPECT_EQ(ExcSetCommandBase(s, kBase.c_str(), &needed), 0);
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(Base(s), kBase) << "the COPIES line rebuilt from the model's command text";
    EXPECT_EQ(core::GetSettingValue(s->context, dmCopies), 1u);
    std::vector<char> b(64);
    const int r = ExcGetCommandValue(s, "COPIES", 1, int32_t(b.size()), b.data(), &needed);
    // Changeable-only copies list: 1, 999, 0 and the closing empty entry, the same as the
    // unfiltered query in CommandValues.
    EXPECT_EQ(List(r, b, needed), std::string("1\0" "999\0" "0\0\0", 9));
}

// Conversion numbers b (eighth) and a (ninth) of the NumericValue statement:
// the setting value is text * a / b (0 becomes 1), the line text value * b / a.
TEST_F(OptionCommandTest, CopiesConversionNumbers) {
    // The traces follow the rule above. With b = 10 and a = 1, text 25 stores 25 * 1 / 10 = 2 and
    // writes back 2 * 10 / 1 = 20. Text 5 stores 0, which becomes 1, and writes back 10. With b =
    // 1 and a = 3, text 4 stores 12 and writes back 12 / 3 = 4.
    struct Case {
        const char* numbers;
        const char* text;
        uint32_t stored;
        const char* written;
    } cases[] = {
        {"1 1 1 999", "25", 25, "25"},              // no conversion numbers: 1:1
        {"1 1 1 999 0 0 10 1", "25", 2, "20"},      // b = 10, a = 1
        {"1 1 1 999 0 0 10 1", "5", 1, "10"},       // 0 becomes 1
        {"1 1 1 999 0 0 1 3", "4", 12, "4"},        // b = 1, a = 3
        {"1 1 1 999 0 0 10", "25", 25, "25"},       // a left out: 1:1
        {"1 1 1 999 0 0 0 3", "25", 25, "25"},      // b = 0: 1:1
    };
    // Each case installs its model, opens a new session and frees it at the end, so the next
    // case's session is built from the next model.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.numbers) + " / " + c.text);
        InstallCopiesNumbers(c.numbers);
        ExcSession* s = Session();
        ASSERT_NE(s, nullptr);
        std::string block = kBase;
        // Replace asserts that kBase holds the COPIES line for value 1.
        Replace(block, Line("COPIES", "1"), Line("COPIES", c.text));
        EXPECT_GE(ExcSetCommandBase(s, block.c_str(), nullptr), 0);
        EXPECT_EQ(core::GetSettingValue(s->context, dmCopies), c.stored);
        EXPECT_NE(Base(s).find(Line("COPIES", c.written)), std::string::npos) << Base(s);
        Free(s);
    }
}

// An update is held to the values the session's changeable-only query gives:
// a refused value changes nothing and is answered with the line in force.
TEST_F(OptionCommandTest, UpdateRefusesWhatTheQueryRefuses) {
    // Stores the bank and every listed finisher kind as not installed, and caps copies at 250. The
    // changeable queries then offer fewer values.
    for (uint16_t id : {rdmSourceOptionTypeBank, rdmOutputOption2TypeFIN3NoPunch, rdmOutputOption2TypeFIN4NoPunch,
                        rdmOutputOption2TypeFIN4NE, rdmOutputOption2TypeFIN4EU, rdmOutputOption2TypeFIN4NA2})
        StorePrinterSetting(id, 0);
    InstallCopiesNumbers("1 1 1 250");
    ExcSession* s = Session();
    const std::string block = kBase + Line("STAPLE", "OFF");
    // ASSERT_EQ with 0: every line of this block is allowed as it stands.
    ASSERT_EQ(ExcSetCommandBase(s, block.c_str(), nullptr), 0);
    std::vector<char> b(512);
    int32_t needed = -1;
    // These queries first show that each value refused below lies outside what the session offers:
    // copies 1 to 250, STAPLE only OFF, no TRAY2, no A6.
    int r = ExcGetCommandValue(s, "COPIES", 1, int32_t(b.size()), b.data(), &needed);
    ASSERT_EQ(List(r, b, needed), std::string("1\0" "250\0" "0\0\0", 9));
    r = ExcGetCommandValue(s, "STAPLE", 1, int32_t(b.size()), b.data(), &needed);
    ASSERT_EQ(List(r, b, needed), std::string("OFF\0\0", 5));
    r = ExcGetCommandValue(s, "TRAY", 1, int32_t(b.size()), b.data(), &needed);
    ASSERT_EQ(r, 0);
    ASSERT_EQ(std::string(b.data(), size_t(needed)).find("TRAY2"), std::string::npos);
    r = ExcGetCommandValue(s, "APLPAGESIZE", 1, int32_t(b.size()), b.data(), &needed);
    ASSERT_EQ(r, 0);
    const std::string sizes(b.data(), size_t(needed));
    // Framing the name with NULs matches a whole entry after another entry, not part of a longer
    // name.
    ASSERT_NE(sizes.find(std::string("\0A5\0", 4)), std::string::npos) << "a size of the model";
    ASSERT_EQ(sizes.find(std::string("\0A6\0", 4)), std::string::npos) << "the sample has no A6";
    struct Case {
        const char* name;
        const char* value;
        const char* kept;
        uint16_t setting;
        uint32_t before;
    } refused[] = {
        {"COPIES", "0", "1", dmCopies, 1},
        {"COPIES", "251", "1", dmCopies, 1},
        {"COPIES", "300", "1", dmCopies, 1},
        {"COPIES", "-1", "1", dmCopies, 1},
        {"STAPLE", "TOP2", "OFF", rdmFuncSelectStaple, 0},
        {"TRAY", "TRAY2", "TRAY1", dmDefaultSource, 1},
        {"APLPAGESIZE", "A6", "A4", dmPaperSize, 9},
    };
    // Each refused update returns 1 with the line in force plus a NUL. The setting keeps its
    // earlier value and the base stays the block. -1 parses, as the grammar test shows, and is
    // refused here too.
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        needed = -1;
        EXPECT_EQ(ExcUpdateCommand(s, Line(c.name, c.value).c_str(), &needed), 1);
        const std::string expected = Line(c.name, c.kept) + std::string(1, '\0');
        EXPECT_EQ(needed, int32_t(expected.size()));
        EXPECT_EQ(Change(s), expected);
        EXPECT_EQ(core::GetSettingValue(s->context, c.setting), c.before);
        EXPECT_EQ(Base(s), block);
    }
    // A5 is offered, so it is accepted and the paper size becomes 11.
    EXPECT_EQ(ExcUpdateCommand(s, Line("APLPAGESIZE", "A5").c_str(), nullptr), 0) << "a size of the model";
    EXPECT_EQ(core::GetSettingValue(s->context, dmPaperSize), 11u);
    // The ends of the range are taken.
    for (const char* copies : {"250", "1"}) {
        EXPECT_EQ(ExcUpdateCommand(s, Line("COPIES", copies).c_str(), nullptr), 0) << copies;
        EXPECT_NE(Base(s).find(Line("COPIES", copies)), std::string::npos) << Base(s);
    }
}

// A base line goes through the same queries as an update: a value they
// refuse is not applied, the base answers 1 with the variable's line in
// force, and the stored base holds that line.
TEST_F(OptionCommandTest, BaseIsHeldToWhatTheQueryAllows) {
    // Same option state as in UpdateRefusesWhatTheQueryRefuses: no bank, no finisher, copies up to
    // 250.
    for (uint16_t id : {rdmSourceOptionTypeBank, rdmOutputOption2TypeFIN3NoPunch, rdmOutputOption2TypeFIN4NoPunch,
                        rdmOutputOption2TypeFIN4NE, rdmOutputOption2TypeFIN4EU, rdmOutputOption2TypeFIN4NA2})
        StorePrinterSetting(id, 0);
    InstallCopiesNumbers("1 1 1 250");
    struct Case {
        const char* name;
        const char* value;
        const char* kept;
        uint16_t setting;
        uint32_t inForce;
    } const refused[] = {
        {"COPIES", "0", "1", dmCopies, 1},
        {"COPIES", "251", "1", dmCopies, 1},
        {"STAPLE", "TOP2", "OFF", rdmFuncSelectStaple, 0},
        {"TRAY", "TRAY2", "ALL", dmDefaultSource, 7},  // the printer's own tray
        {"APLPAGESIZE", "A6", "A4", dmPaperSize, 9},
        {"APLPAGESIZE", "CUSTOM", "A4", dmPaperSize, 9},
    };
    ExcSession* s = Session();
    // One session serves all cases. Each stores a base whose line for the variable carries the
    // refused value and expects 1 with needed equal to the kept line plus NUL.
    for (const Case& c : refused) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        // The base with the variable's line given the value (added when the
        // base has none).
        auto with = [&](const char* value) {
            std::string block = kBase;
            const size_t at = block.find("@PJL SET " + std::string(c.name) + " = ");
            // STAPLE has no line in kBase, so its line is appended at the end.
            if (at == std::string::npos) return block + Line(c.name, value);
            // Replaces from the line's start through its CR LF (find + 2 - at bytes) with the
            // canonical line. For COPIES in kBase that is the 22-byte "@PJL SET COPIES = 1 \r\n".
            block.replace(at, block.find("\r\n", at) + 2 - at, Line(c.name, value));
            return block;
        };
        const std::string block = with(c.value);
        int32_t needed = -1;
        EXPECT_EQ(ExcSetCommandBase(s, block.c_str(), &needed), 1);
        const std::string expected = Line(c.name, c.kept) + std::string(1, '\0');
        EXPECT_EQ(needed, int32_t(expected.size()));
        EXPECT_EQ(Change(s), expected);
        // inForce is what the context holds after the refused line. For TRAY that is 7, reported
        // as ALL, not the TRAY1 of kBase.
        EXPECT_EQ(core::GetSettingValue(s->context, c.setting), c.inForce);
        // The stored base is the same block with the refused value swapped for the kept one.
        EXPECT_EQ(Base(s), with(c.kept));
        // An update to the same value is refused in the same way.
        EXPECT_EQ(ExcUpdateCommand(s, Line(c.name, c.value).c_str(), nullptr), 1);
        EXPECT_EQ(Change(s), expected);
    }
    // The values the queries allow are taken as they stand.
    const std::string allowed = kBase + Line("STAPLE", "OFF");
    // kBase cut before its COPIES line, then COPIES at the maximum 250 and STAPLE OFF. COPIES is
    // the last line of kBase, so the order is unchanged, and the base comes back exactly as given.
    const std::string fit = allowed.substr(0, allowed.find("@PJL SET COPIES")) + Line("COPIES", "250") +
                            Line("STAPLE", "OFF");
    EXPECT_EQ(ExcSetCommandBase(s, fit.c_str(), nullptr), 0);
    EXPECT_EQ(core::GetSettingValue(s->context, dmCopies), 250u);
    EXPECT_EQ(Base(s), fit);
}

// The punch position TOP stands for type 1 with a four-hole finisher of the
// EU or NA2 kind and for type 33 with only the NE kind; the sample's punch
// feature offers type 1 but not 33.
TEST_F(OptionCommandTest, UpdateTakesTheEntryOfTheInstalledFinisher) {
    // With the EU finisher, TOP maps to type 1, which the sample offers, so the update is taken
    // with type 1 and punching on. With only NE, TOP maps to 33, which is refused with 1: type
    // stays 0, punching stays off, and the PUNCH OFF line is reported.
    struct Case {
        uint16_t finisher;
        int result;
        uint32_t type, on;
    } cases[] = {
        {rdmOutputOption2TypeFIN4EU, 0, 1, 1},
        {rdmOutputOption2TypeFIN4NE, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.finisher);
        // In each case exactly one of the four finisher kinds is stored as installed and the
        // others as absent.
        for (uint16_t id : {rdmOutputOption2TypeFIN4EU, rdmOutputOption2TypeFIN4NA2, rdmOutputOption2TypeFIN4NE,
                            rdmOutputOption2TypeFIN4NoPunch})
            StorePrinterSetting(id, id == c.finisher ? 1 : 0);
        ExcSession* s = Session();
        const std::string block = kBase + Line("PUNCH", "OFF");
        ASSERT_GE(ExcSetCommandBase(s, block.c_str(), nullptr), 0);
        Change(s);
        // The type is set to 0 directly in the context, so the check after the update shows
        // whether the update wrote it.
        core::SetSettingValue(s->context, rdmPunchType, 0);
        EXPECT_EQ(ExcUpdateCommand(s, Line("PUNCH", "TOP").c_str(), nullptr), c.result);
        EXPECT_EQ(core::GetSettingValue(s->context, rdmPunchType), c.type);
        EXPECT_EQ(core::GetSettingValue(s->context, rdmFuncSelectPunch), c.on);
        if (c.result == 1) {
            EXPECT_EQ(Change(s), Line("PUNCH", "OFF") + std::string(1, '\0'));
        }
        // Freeing the session here lets the next case's session read the finisher state just
        // stored.
        Free(s);
    }
}

// A block that sets one variable twice is rejected whole; an update is one
// line, and a text of two lines is refused with nothing applied.
TEST_F(OptionCommandTest, RepeatedVariablesAndSeveralLines) {
    // A block that names COPIES twice is rejected with -2 and needed 0, leaves no base, and leaves
    // copies at 1. The following update returns 0 because nothing is tracked.
    ExcSession* s = Session();
    const std::string twice = kBase + Line("COPIES", "3");
    int32_t needed = -1;
    EXPECT_EQ(ExcSetCommandBase(s, twice.c_str(), &needed), -2);
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(Base(s), "<none>");
    EXPECT_EQ(core::GetSettingValue(s->context, dmCopies), 1u) << "a fresh context: nothing of the block applied";
    EXPECT_EQ(ExcUpdateCommand(s, Line("COPIES", "4").c_str(), nullptr), 0) << "nothing tracked";
    const std::string trayTwice = kBase + Line("TRAY", "MANUAL");
    EXPECT_EQ(ExcSetCommandBase(s, trayTwice.c_str(), nullptr), -2);

    ASSERT_EQ(ExcSetCommandBase(s, kBase.c_str(), nullptr), 0);
    const std::string two = Line("COPIES", "5") + Line("APLPAGELAYOUT", "LANDSCAPE");
    needed = -1;
    // Two lines in one update text give -1 with needed 0, and neither the copies nor the
    // orientation changes.
    EXPECT_EQ(ExcUpdateCommand(s, two.c_str(), &needed), -1);
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(core::GetSettingValue(s->context, dmCopies), 1u);
    EXPECT_EQ(core::GetSettingValue(s->context, dmOrientation), 1u);
    EXPECT_EQ(Base(s), kBase);
    const std::string withBadRest = Line("COPIES", "5") + "junk";
    // A valid line followed by text that does not parse is refused as a whole as well.
    EXPECT_EQ(ExcUpdateCommand(s, withBadRest.c_str(), nullptr), -1);
    EXPECT_EQ(core::GetSettingValue(s->context, dmCopies), 1u);
    // Blanks after the line are no second line.
    EXPECT_EQ(ExcUpdateCommand(s, (Line("COPIES", "5") + " \t ").c_str(), nullptr), 0);
    EXPECT_EQ(core::GetSettingValue(s->context, dmCopies), 5u);
}

// Calls the diff helper directly with 200 lines whose values all differ; the null arguments are
// passed as the test shows. The output is every current line, and its capacity is a multiple of
// 4096. Each line is 34 bytes plus the digits, 7290 bytes in all, which is more than 4096.
TEST(OptionLists, ChangeListBeyondOneStepIsWhole) {
    std::string base, current;
    for (int i = 0; i < 200; ++i) {
        const std::string n = "VARIABLE_NUMBER_" + std::to_string(i);
        base += "@PJL SET " + n + " = OLD \r\n";
        current += "@PJL SET " + n + " = NEW \r\n";
    }
    // The output buffer is filled by DiffCommandLists; length and capacity are read back below.
    vimbar::TextBuffer out;
    ASSERT_TRUE(vimbar::DiffCommandLists(base.c_str(), current.c_str(), nullptr, nullptr, out));
    EXPECT_GT(out.length, 4096u);
    EXPECT_EQ(std::string(out.c_str()), current);
    EXPECT_EQ(out.capacity % 4096, 0u);
}

TEST(OptionLists, LineGrammarDirect) {
    char name[vimbar::kTokenBytes], value[vimbar::kTokenBytes];
    // Returns the bytes consumed: "@PJL SET A = B \r\n" is 17 bytes, so parsing stops before
    // "rest". Blanks only and a null text both give 0.
    EXPECT_EQ(vimbar::ParsePjlSetLine("@PJL SET A = B \r\nrest", name, value), 17);
    EXPECT_STREQ(name, "A");
    EXPECT_STREQ(value, "B");
    EXPECT_EQ(vimbar::ParsePjlSetLine(" \t", name, value), 0);
    EXPECT_EQ(vimbar::ParsePjlSetLine(nullptr, name, value), 0);
    // A 271-byte name and value parse whole, the same limit the update grammar test shows.
    const std::string fits = "@PJL SET " + std::string(271, 'n') + " = " + std::string(271, 'v') + "\r\n";
    EXPECT_EQ(vimbar::ParsePjlSetLine(fits.c_str(), name, value), int(fits.size()));
    EXPECT_EQ(std::strlen(name), 271u);
    EXPECT_EQ(std::strlen(value), 271u);
    char v[vimbar::kTokenBytes];
    // FindLineValue walks the lines in order and compares names case-sensitively. It stops at
    // "bad", so C after it is not found.
    const std::string block = "@PJL SET A = 1 \r\n@PJL SET B = 2 \r\nbad\r\n@PJL SET C = 3 \r\n";
    EXPECT_TRUE(vimbar::FindLineValue(block.c_str(), "B", v));
    EXPECT_STREQ(v, "2");
    EXPECT_FALSE(vimbar::FindLineValue(block.c_str(), "C", v)) << "stops at the first line that does not parse";
    EXPECT_FALSE(vimbar::FindLineValue(block.c_str(), "b", v));
}

// ---- queries ----------------------------------------------------------------------------------------

TEST_F(OptionCommandTest, PrinterOptions) {
    // With no bank or finisher installed, the TRAY list is "ALL\0TRAY1\0MANUAL\0\0": 4 + 6 + 7 + 1
    // = 18 bytes. A 17-byte buffer therefore gets 1 with needed 18, and a null name gets 0.
    for (uint16_t id : {rdmSourceOptionTypeBank, rdmOutputOption2TypeFIN3NoPunch, rdmOutputOption2TypeFIN4NoPunch,
                        rdmOutputOption2TypeFIN4NE, rdmOutputOption2TypeFIN4EU, rdmOutputOption2TypeFIN4NA2})
        StorePrinterSetting(id, 0);
    ExcSession* s = Session();
    std::vector<char> b(256);
    int32_t needed = -1;
    int r = ExcGetPrinterOption(s, "TRAY", int32_t(b.size()), b.data(), &needed);
    EXPECT_EQ(List(r, b, needed), std::string("ALL\0TRAY1\0MANUAL\0\0", 18));
    r = ExcGetPrinterOption(s, "STAPLE", int32_t(b.size()), b.data(), &needed);
    EXPECT_EQ(List(r, b, needed), std::string("OFF\0\0", 5)) << "no finisher";
    r = ExcGetPrinterOption(s, "PAPER", int32_t(b.size()), b.data(), &needed);
    EXPECT_EQ(r, 0);
    // The PAPER list must not hold CUSTOM followed at once by another CUSTOM entry.
    EXPECT_EQ(std::string(b.data(), size_t(needed)).find(std::string("CUSTOM\0CUSTOM", 13)), std::string::npos);
    needed = -1;
    // COPIES is not a printer option, so the call returns 0 with needed 0.
    EXPECT_EQ(ExcGetPrinterOption(s, "COPIES", int32_t(b.size()), b.data(), &needed), 0) << "not a printer option";
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(ExcGetPrinterOption(s, "TRAY", 17, b.data(), &needed), 1);
    EXPECT_EQ(needed, 18);
    EXPECT_EQ(ExcGetPrinterOption(s, nullptr, 17, b.data(), &needed), 0);
}

TEST_F(OptionCommandTest, CommandValues) {
    ExcSession* s = Session();
    std::vector<char> b(256);
    int32_t needed = -1;
    // Flag 0 lists all of a variable's values without a session base. Flag 1 gives nothing until a
    // base is stored, and after that it lists the values allowed now.
    int r = ExcGetCommandValue(s, "FORCEFEED", 0, int32_t(b.size()), b.data(), &needed);
    EXPECT_EQ(List(r, b, needed), std::string("SEF\0LEF\0ALL\0\0", 13));
    r = ExcGetCommandValue(s, "COPIES", 0, int32_t(b.size()), b.data(), &needed);
    EXPECT_EQ(List(r, b, needed), std::string("1\0" "999\0" "0\0\0", 9)) << "minimum, maximum, page step";
    r = ExcGetCommandValue(s, "APLPAGELAYOUT", 0, int32_t(b.size()), b.data(), &needed);
    EXPECT_EQ(List(r, b, needed), std::string("PORTRAIT\0LANDSCAPE\0\0", 20));
    needed = -1;
    // TRAYPAPER1 is not a command value: the call returns 0 with needed 0.
    EXPECT_EQ(ExcGetCommandValue(s, "TRAYPAPER1", 0, int32_t(b.size()), b.data(), &needed), 0);
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(ExcGetCommandValue(s, "COPIES", 1, int32_t(b.size()), b.data(), &needed), 0) << "no base: nothing changeable";
    EXPECT_EQ(needed, 0);
    ASSERT_GE(ExcSetCommandBase(s, kBase.c_str(), nullptr), 0);
    r = ExcGetCommandValue(s, "APLPAGELAYOUT", 1, int32_t(b.size()), b.data(), &needed);
    EXPECT_EQ(List(r, b, needed), std::string("PORTRAIT\0LANDSCAPE\0\0", 20));
    r = ExcGetCommandValue(s, "COPIES", 1, int32_t(b.size()), b.data(), &needed);
    EXPECT_EQ(r, 0);
    EXPECT_GT(needed, 3);
}

TEST_F(OptionCommandTest, PrinterValues) {
    ExcSession* s = Session();
    std::vector<char> b(64);
    int32_t needed = -1;
    const char* text = nullptr;
    // The expected text follows the tray orientation stored for the printer; any value other than
    // 0 or 1 skips the checks.
    switch (core::GetSettingValue(s->context, rdmTrayOrient0)) {
    case 0: text = "PORTRAIT"; break;
    case 1: text = "LANDSCAPE"; break;
    }
    int r = ExcGetPrinterValue(s, "TRAYPAPERORIENT1", int32_t(b.size()), b.data(), &needed);
    if (text) {
        EXPECT_EQ(r, 0);
        EXPECT_EQ(needed, int32_t(std::strlen(text) + 1));
        EXPECT_STREQ(b.data(), text);
    }
    needed = -1;
    // USERCODE returns 0 with needed 0, and TRAY, a command rather than a printer value, does the
    // same.
    EXPECT_EQ(ExcGetPrinterValue(s, "USERCODE", int32_t(b.size()), b.data(), &needed), 0) << "user code not in use";
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(ExcGetPrinterValue(s, "TRAY", int32_t(b.size()), b.data(), &needed), 0) << "not a printer value";
    EXPECT_EQ(needed, 0);
}

TEST_F(OptionCommandTest, NoStampsNoLines) {
    ExcSession* s = Session();
    std::vector<char> b(64, 'x');
    int32_t needed = -1;
    // With no stamps, both kinds 0 and 1 return 0 with needed 0.
    EXPECT_EQ(ExcGetWaterMarkList(s, 0, int32_t(b.size()), b.data(), &needed), 0);
    EXPECT_EQ(needed, 0);
    EXPECT_EQ(ExcGetWaterMarkList(s, 1, int32_t(b.size()), b.data(), &needed), 0);
    EXPECT_EQ(needed, 0);
}

TEST_F(OptionCommandTest, SessionLessQueries) {
    int32_t needed = -1;
    // The zero-size call returns 1 and the size. The second call fills a NUL-terminated path
    // holding a backslash, and an unknown or null printer gives -1.
    EXPECT_EQ(ExcGetIniFileName("P1", 0, nullptr, &needed), 1);
    ASSERT_GT(needed, 1);
    std::vector<char> path(static_cast<size_t>(needed), 'x');
    EXPECT_EQ(ExcGetIniFileName("P1", needed, path.data(), &needed), 0);
    EXPECT_EQ(std::strlen(path.data()) + 1, size_t(needed));
    EXPECT_NE(std::string(path.data()).find("\\"), std::string::npos);
    EXPECT_EQ(ExcGetIniFileName("No such printer", 260, path.data(), &needed), -1);
    EXPECT_EQ(ExcGetIniFileName(nullptr, 260, path.data(), &needed), -1);

    // The buffer is prefilled with 0xAB so that untouched bytes show. 1171 bytes is one short, and
    // a null buffer is refused even with room.
    std::vector<unsigned char> dm(2000, 0xAB);
    needed = -1;
    EXPECT_EQ(ExcGetDriverDevmode("P1", 1, 1171, dm.data(), &needed), 1);
    EXPECT_EQ(needed, 1172);
    EXPECT_EQ(ExcGetDriverDevmode("P1", 1, 1172, nullptr, &needed), 1);
    EXPECT_EQ(ExcGetDriverDevmode("P1", 2, 2000, dm.data(), &needed), -1);
    EXPECT_EQ(ExcGetDriverDevmode("No such printer", 1, 2000, dm.data(), &needed), -1);
    EXPECT_EQ(dm[0], 0xAB) << "nothing written on the failures";
    // On success the name "P1" fills bytes 0 to 31 with zero padding. dmSize 156 sits at byte 36
    // and dmDriverExtra 1016 at byte 38, both little-endian 16-bit, and 156 + 1016 = 1172 bytes
    // are written.
    ASSERT_EQ(ExcGetDriverDevmode("P1", 1, 2000, dm.data(), &needed), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(dm.data())), "P1");
    for (int i = 2; i < 32; ++i) EXPECT_EQ(dm[size_t(i)], 0) << i;
    EXPECT_EQ(dm[36] | (dm[37] << 8), 156) << "dmSize of the 8-bit layout";
    EXPECT_EQ(dm[38] | (dm[39] << 8), 1016) << "dmDriverExtra";
    EXPECT_EQ(dm[1171 + 1], 0xAB) << "nothing beyond 1,172 bytes";
    const std::string longName(40, 'L');
    // A 40-character printer name gives -1.
    EXPECT_EQ(ExcGetDriverDevmode(longName.c_str(), 1, 2000, dm.data(), &needed), -1);
}

TEST_F(OptionCommandTest, NullSession) {
    char b[16];
    int32_t needed = 5;
    // Each session call with a null session returns -1. Freeing null is accepted, and a null or
    // unknown printer name gives no session.
    EXPECT_EQ(ExcSetCommandBase(nullptr, kBase.c_str(), &needed), -1);
    EXPECT_EQ(ExcGetCommandBase(nullptr, 16, b, &needed), -1);
    EXPECT_EQ(ExcUpdateCommand(nullptr, "@PJL SET COPIES = 2\r\n", &needed), -1);
    EXPECT_EQ(ExcGetCommandChange(nullptr, 16, b, &needed), -1);
    EXPECT_EQ(ExcGetPrinterOption(nullptr, "TRAY", 16, b, &needed), -1);
    EXPECT_EQ(ExcGetPrinterValue(nullptr, "MEMORYSIZE", 16, b, &needed), -1);
    EXPECT_EQ(ExcGetCommandValue(nullptr, "TRAY", 0, 16, b, &needed), -1);
    EXPECT_EQ(ExcGetWaterMarkList(nullptr, 0, 16, b, &needed), -1);
    ExcFreeExclusive(nullptr);
    EXPECT_EQ(ExcGetExclusive(nullptr), nullptr);
    EXPECT_EQ(ExcGetExclusive("No such printer"), nullptr);
}

// After the only session is freed, both context caches are empty.
TEST_F(OptionCommandTest, FreeEmptiesTheContextCache) {
    ExcSession* s = Session();
    ASSERT_GE(ExcSetCommandBase(s, kBase.c_str(), nullptr), 0);
    Free(s);
    EXPECT_EQ(core::CachedContextCount(1) + core::CachedContextCount(2), 0);
}

}  // namespace

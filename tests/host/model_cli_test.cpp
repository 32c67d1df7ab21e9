// vdlx model check, run as a person would.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using Result = testsupport::SeenRun;
using testsupport::Has;
// RunVdlx points at the shared runner, so each test calls it like a function and reads the exit
// status and the text written from r.status and r.out.
constexpr auto RunVdlx = &testsupport::RunVdlxSeen;

// Builds a path under the fixtures' models folder; "features/FEATOK.VDL" becomes FixturesDir() +
// "/models/features/FEATOK.VDL".
std::string Fixture(const std::string& rel) { return testsupport::FixturesDir() + "/models/" + rel; }

// A model with nothing dropped exits 0, and its summary and each feature line are matched as whole
// lines with their line ends.
TEST(ModelCli, CleanModelListsItsFeatures) {
    const std::string f = Fixture("features/FEATOK.VDL");
    Result r = RunVdlx("model check " + f);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(Has(r.out, f + ": 27 statements compiled, 0 dropped\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "feature dmPrintQuality (ZKT_PrintQuality) type 0x0001 options 2 default DMRESO_600DPI\n"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "feature rdmDriverType (ZKT_DriverType) type 0x0001 options 2 default RDMDRIVERTYPE_EXP\n"))
        << r.out;
    // Only the tail of this feature's line is matched, so the feature's name plays no part in the
    // check.
    EXPECT_TRUE(Has(r.out, "type 0x0008 options 0 default 50\n")) << r.out;
    // Searches for the path prefix only after the first line end, because the summary is the only
    // line allowed to start with it; a dropped statement reported as "path:N: ..." would be found
    // here.
    EXPECT_EQ(r.out.find(f + ":", r.out.find('\n')), std::string::npos) << r.out;  // nothing dropped
}

// Dropped statements make the exit status 1, and each report starts with the path and the line
// number.
TEST(ModelCli, BrokenModelNamesItsLines) {
    const std::string f = Fixture("features/FEATBAD.VDL");
    Result r = RunVdlx("model check " + f);
    ASSERT_EQ(r.status, 1) << r.out;
    // Entries such as ":5: " pin only the line number, not the reason text.
    for (const char* line : {":4: NumericValue: feature is not of type Numeric\n", ":5: ", ":7: ",
                             ":9: unknown keyword 'DefaultZKT_PrintQuality'\n", ":10: ", ":11: syntax error"})
        EXPECT_TRUE(Has(r.out, f + line)) << line << "\n" << r.out;
    EXPECT_FALSE(Has(r.out, f + ":6:")) << r.out;
}

// With --json the run still exits 1, and the first output byte must be '{', so nothing may be
// printed before the document.
TEST(ModelCli, JsonOutput) {
    const std::string f = Fixture("features/FEATBAD.VDL");
    Result r = RunVdlx("model check " + f + " --json");
    ASSERT_EQ(r.status, 1) << r.out;
    // The count is matched with its trailing comma, so a larger number such as 50 cannot pass.
    EXPECT_TRUE(Has(r.out, "\"statements\":5,")) << r.out;
    EXPECT_TRUE(Has(r.out, "{\"line\":9,\"reason\":\"unknown keyword 'DefaultZKT_PrintQuality'\"}")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"setting\":\"dmPrintQuality\",\"settingId\":14")) << r.out;
    EXPECT_EQ(r.out.front(), '{');
}

// Status 2 marks input the command cannot use at all: a path that does not exist, and "model
// check" given no path.
TEST(ModelCli, UnreadableFiles) {
    Result r = RunVdlx("model check /nonexistent/model.vdl");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(Has(r.out, "cannot read")) << r.out;
    r = RunVdlx("model check");
    EXPECT_EQ(r.status, 2) << r.out;
}

}  // namespace

namespace {

using testsupport::CliRun;

// A plain substring test, because the expected part may sit anywhere in the combined output.
bool HasText(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A JSON document of the shape vdlx writes (objects, arrays, strings,
// numbers, true/false/null) whose strings are valid UTF-8 with legal escapes.
class JsonReader {
public:
    explicit JsonReader(const std::string& s) : s_(s) {}
    // Succeeds only when one value fills the whole text with only whitespace around it; any bytes
    // after the value make it fail.
    bool Document() {
        Blank();
        if (!Value()) return false;
        Blank();
        return p_ == s_.size();
    }

private:
    // Dispatches on the first non-blank byte. Numbers are read loosely, as a sign or digit
    // followed by any run of digits and dots, so "1.2.3" passes while an exponent such as "1e5"
    // leaves "e5" behind and fails.
    bool Value() {
        Blank();
        if (p_ >= s_.size()) return false;
        const char c = s_[p_];
        if (c == '{') return Aggregate('}', true);
        if (c == '[') return Aggregate(']', false);
        if (c == '"') return String();
        if (c == '-' || (c >= '0' && c <= '9')) {
            ++p_;
            while (p_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[p_])) || s_[p_] == '.')) ++p_;
            return true;
        }
        // Near the end of the text, compare matches against a shorter tail and fails, so a cut-off
        // "tru" is rejected without reading out of range.
        for (const char* word : {"true", "false", "null"})
            if (s_.compare(p_, std::strlen(word), word) == 0) {
                p_ += std::strlen(word);
                return true;
            }
        return false;
    }
    // Serves objects and arrays; object says whether each member needs a string key and a colon.
    // After a comma the next String or Value meets the close character and fails, so a trailing
    // comma is refused.
    bool Aggregate(char close, bool object) {
        ++p_;
        Blank();
        // The comma expression steps past the close character and then returns true.
        if (p_ < s_.size() && s_[p_] == close) return ++p_, true;
        for (;;) {
            if (object) {
                Blank();
                if (!String()) return false;
                Blank();
                if (p_ >= s_.size() || s_[p_++] != ':') return false;
            }
            if (!Value()) return false;
            Blank();
            if (p_ >= s_.size()) return false;
            if (s_[p_] == close) return ++p_, true;
            if (s_[p_++] != ',') return false;
        }
    }
    // Bytes below 0x20 are refused. A backslash skips itself and the following byte without
    // checking the escape letter; if that skip runs past the end, the loop stops and the string
    // fails as unterminated.
    bool String() {
        if (p_ >= s_.size() || s_[p_] != '"') return false;
        ++p_;
        while (p_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[p_]);
            if (c == '"') return ++p_, true;
            if (c < 0x20) return false;
            if (c == '\\') {
                p_ += 2;
                continue;
            }
            // UTF-8: the lead byte's count of continuation bytes, each 10xxxxxx.
            int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
            // Example: 0xC3 >> 5 is 6, so one continuation byte follows and "\xC3\xA9" passes. A
            // raw 0xE9 gives 14 and needs two continuation bytes, so 0xE9 followed by 't' (0x74,
            // top bits 01) fails. 0xC0 and 0xC1 are refused as leads, and a stray 10xxxxxx byte
            // gives -1.
            if (more < 0 || (c & 0xFE) == 0xC0) return false;
            ++p_;
            for (; more > 0; --more, ++p_)
                if (p_ >= s_.size() || (static_cast<unsigned char>(s_[p_]) & 0xC0) != 0x80) return false;
        }
        // Reaching the end of the text with no closing quote fails.
        return false;
    }
    // isspace also accepts vertical tab and form feed, besides the four whitespace characters JSON
    // allows.
    void Blank() {
        while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
    }
    // The reader holds a reference, so the text must outlive it; p_ is the read position, which
    // every method advances.
    const std::string& s_;
    std::size_t p_ = 0;
};

// Adds nothing of its own; the File(), machine_ and Vdlx() used below come from CliTest.
class ModelCliFiles : public testsupport::CliTest {};

// Every command given a file it cannot read or use answers with one line and
// its documented exit status; --machine works as VDLX_MACHINE for the model
// commands; model check speaks UTF-8 and says what the driver would do with
// the cache file; a text that is no model description fails the check.
TEST_F(ModelCliFiles, InputsAnsweredWithTheirDocumentedStatus) {
    using testsupport::Quote;
    using testsupport::Spill;
    // The directory and the FIFO give the two "cannot read" reasons, so both must be created
    // before the cases run.
    const std::string dir = File("adir");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    const std::string fifo = File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Shift-JIS: 0x81 0x7B is one character there; in Windows-1252 the 0x7B
    // is a '{' that leaves the statement open to the end of the text.
    const std::string sjis = File("SJIS.VDL");
    Spill(sjis, "*FileVersion: 7.94\n*OpenUI *ZKT_PrintQuality: PickOne\n"
                "*ZKT_PrintQuality DMRESO_600DPI: \"\x81{\"\n*CloseUI\n");
    // Windows-1252 text in a note.
    const std::string latin = File("LATIN.VDL");
    Spill(latin, "*FileVersion: 7.94\n*OpenUI *ZKT_PrintQuality: PickOne\n"
                 "*ZKT_PrintQuality: IDList { DMRESO_600DPI \xE9t\xE9 }\n*CloseUI\n");
    // Files that are no model description.
    const std::string garbage = File("GARBAGE.VDL");
    // The explicit length keeps the embedded zero bytes, which the const char* constructor would
    // cut off at the first one.
    Spill(garbage, std::string("\x7F" "ELF\x02\x01\x01\x00 binary \x00\xFF\xFE noise", 24));
    std::string utf16 = "\xFF\xFE";
    // Puts a zero byte after every character, so the text read byte by byte holds no usable
    // statement.
    for (char c : std::string("*FileVersion: 7.94\r\n*OpenUI *ZKT_PrintQuality: PickOne\r\n*CloseUI\r\n"))
        utf16 += std::string(1, c) + '\0';
    Spill(File("UTF16.VDL"), utf16);
    // Keeps only the first 10 bytes of the sample model, a text cut short.
    Spill(File("CUT.VDL"), testsupport::Slurp(testsupport::SampleModel()).substr(0, 10));
    Spill(File("NOVERSION.VDL"), "*OpenUI *ZKT_PrintQuality: PickOne\n*CloseUI\n");
    // A model of another version than the driver expects, with the cache
    // file that vdlx model compile writes for it: the driver deletes it.
    std::string other = testsupport::Slurp(testsupport::SampleModel());
    // 17 is the length of "FileVersion: 7.94", so only the version number changes.
    other.replace(other.find("FileVersion: 7.94"), 17, "FileVersion: 7.95");
    Spill(File("OTHER.VDL"), other);
    Spill(File("SAME.VDL"), testsupport::Slurp(testsupport::SampleModel()));
    // Both compiles must succeed, so each model has a cache file beside it before its status is
    // checked.
    ASSERT_EQ(Vdlx("model compile " + Quote(File("OTHER.VDL"))).status, 0);
    ASSERT_EQ(Vdlx("model compile " + Quote(File("SAME.VDL"))).status, 0);
    // A machine whose ANSI code page is 932.
    ASSERT_EQ(Vdlx("machine init").status, 0);
    // machine init writes acp=1252; replacing those 8 characters gives the machine code page 932,
    // which only the runs that name the machine see.
    std::string config = testsupport::Slurp(machine_ + "/config.ini");
    ASSERT_TRUE(HasText(config, "acp=1252")) << config;
    config.replace(config.find("acp=1252"), 8, "acp=932");
    Spill(machine_ + "/config.ini", config);
    // The cases run through std::system with this quoted binary instead of Vdlx(), so a machine
    // directory appears only where a case passes --machine.
    const std::string vdlx = Quote(testsupport::BinDir() + "/vdlx");

    struct Case {
        std::string args;  // after vdlx (no machine directory named unless given)
        int status;
        std::vector<std::string> output;  // parts of stdout + stderr
    };
    const Case cases[] = {
        {"model check " + Quote(dir), 2, {"vdlx: model check: cannot read " + host::ShownPath(dir) + ": is a directory\n"}},
        {"model compile " + Quote(dir), 2, {"vdlx: model compile: cannot read " + host::ShownPath(dir) + ": is a directory\n"}},
        {"model check " + Quote(fifo), 2, {"vdlx: model check: cannot read " + host::ShownPath(fifo) + ": is not a regular file\n"}},
        {"--machine " + Quote(machine_) + " devmode merge P1 " + Quote(dir), 1,
         {"vdlx: devmode merge: cannot read " + host::ShownPath(dir) + ": is a directory\n"}},
        {"--machine " + Quote(machine_) + " model check " + Quote(sjis), 0,
         {": 4 statements compiled, 0 dropped\n"}},
        {"--machine " + Quote(machine_) + " model check " + Quote(sjis) + " --json", 0, {"\"statements\":4,"}},
        {"model check " + Quote(sjis), 1, {":3: syntax error in statement 'ZKT_PrintQuality'\n"}},
        {"model check " + Quote(latin), 0, {":3: note: unknown option name '\xC3\xA9t\xC3\xA9' ends the IDList\n"}},
        {"model check " + Quote(garbage), 1,
         {": no statement could be taken: not a model description\n", ": no FileVersion\n"}},
        {"model check " + Quote(File("UTF16.VDL")), 1, {": no statement could be taken: not a model description\n"}},
        {"model check " + Quote(File("CUT.VDL")), 1, {": no statement could be taken: not a model description\n"}},
        {"model check " + Quote(File("NOVERSION.VDL")), 1, {": no FileVersion\n"}},
        // No statement taken: no model description, so no cache file either.
        {"model compile " + Quote(garbage), 1,
         {"vdlx: model compile: " + host::ShownPath(garbage) + ": no statement could be taken: not a model description\n"}},
        {"model compile " + Quote(File("UTF16.VDL")), 1, {": no statement could be taken: not a model description\n"}},
        {"model compile " + Quote(File("CUT.VDL")), 1, {": no statement could be taken: not a model description\n"}},
        {"model check " + Quote(File("NOVERSION.VDL")) + " --json", 1, {"\"problems\":[\"no FileVersion\"]"}},
        {"model check " + Quote(File("OTHER.VDL")), 0, {"no current cache file (" + File("OTHER.BCS") + ")\n"}},
        {"model check " + Quote(File("SAME.VDL")), 0, {"current cache file: " + File("SAME.BCS") + "\n"}},
        {"model check " + Quote(File("SAME.VDL")) + " --json", 0,
         {"\"cacheStatus\":\"current cache file: " + File("SAME.BCS") + "\"}"}},
    };
    for (const Case& c : cases) {
        CliRun r;
        // stdout and stderr share one file, and stdin is /dev/null, so a command that waits for
        // input cannot hang the test.
        const std::string cmd = vdlx + " " + c.args + " >" + Quote(File("out")) + " 2>&1 </dev/null";
        const int st = std::system(cmd.c_str());
        // A run ended by a signal counts as -1, which no expected status equals.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        r.out = testsupport::Slurp(File("out"));
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        for (const std::string& part : c.output) EXPECT_TRUE(HasText(r.out, part)) << c.args << "\n" << r.out;
        // Every --json run must also parse as one whole JSON document with valid UTF-8 strings.
        if (HasText(c.args, "--json")) {
            EXPECT_TRUE(JsonReader(r.out).Document()) << c.args << "\n" << r.out;
        }
    }
    // Compiles that took no statement must leave no cache file beside their input.
    for (const char* refused : {"GARBAGE.BCS", "UTF16.BCS", "CUT.BCS"})
        EXPECT_FALSE(std::filesystem::exists(File(refused))) << refused << " was written";
    // The same check with VDLX_MACHINE instead of --machine says the same.
    const std::string viaEnv = "VDLX_MACHINE=" + Quote(machine_) + " " + vdlx + " model check " + Quote(sjis) +
                               " >" + Quote(File("env")) + " 2>&1";
    const std::string viaFlag = vdlx + " --machine " + Quote(machine_) + " model check " + Quote(sjis) + " >" +
                                Quote(File("flag")) + " 2>&1";
    // Both runs must exit 0, and their combined outputs must match byte for byte.
    ASSERT_EQ(std::system(viaEnv.c_str()), 0);
    ASSERT_EQ(std::system(viaFlag.c_str()), 0);
    EXPECT_EQ(testsupport::Slurp(File("env")), testsupport::Slurp(File("flag")));
    // The JSON of the Windows-1252 model is valid UTF-8.
    const std::string json = vdlx + " model check " + Quote(latin) + " --json >" + Quote(File("json"));
    // Only the shell's start is checked here; stderr is not redirected, so the file holds stdout
    // alone.
    EXPECT_NE(std::system(json.c_str()), -1);
    const std::string written = testsupport::Slurp(File("json"));
    EXPECT_TRUE(JsonReader(written).Document()) << written;
    // The 0xE9 bytes of the note come back in their two-byte UTF-8 form.
    EXPECT_TRUE(HasText(written, "unknown option name '\xC3\xA9t\xC3\xA9' ends the IDList")) << written;
    EXPECT_TRUE(HasText(written, "\"cacheStatus\":\"no current cache file (")) << written;
}

}  // namespace

// With --out the cache file goes where it is told, byte for byte the one the
// loader's own name gets, and nothing is written beside the model description;
// a missing file name or an unwritable place is one line on standard error.
TEST_F(ModelCliFiles, CompileOutWritesTheCacheFileWhereItIsTold) {
    using testsupport::Quote;
    using testsupport::Spill;
    // Compiling BESIDE.VDL the default way gives BESIDE.BCS, the reference cache file for the
    // --out comparison.
    Spill(File("BESIDE.VDL"), testsupport::Slurp(testsupport::SampleModel()));
    ASSERT_EQ(Vdlx("model compile " + Quote(File("BESIDE.VDL"))).status, 0);
    std::filesystem::create_directory(File("elsewhere"));
    Spill(File("elsewhere/ONLY.VDL"), testsupport::Slurp(testsupport::SampleModel()));
    // The --out target lies outside the "elsewhere" folder that holds ONLY.VDL.
    const std::string out = File("cache.bcs");

    CliRun r = Vdlx("model compile " + Quote(File("elsewhere/ONLY.VDL")) + " --out " + Quote(out));
    EXPECT_EQ(r.status, 0) << r.err;
    // On success the report names the path given to --out, and stderr stays empty.
    EXPECT_TRUE(HasText(r.out, " bytes written to " + out + " in ")) << r.out;
    EXPECT_EQ(r.err, "");
    // Both inputs are the same sample text, so the --out file must equal the default-named one
    // byte for byte.
    EXPECT_EQ(testsupport::Slurp(out), testsupport::Slurp(File("BESIDE.BCS")));
    EXPECT_FALSE(std::filesystem::exists(File("elsewhere/ONLY.BCS")));

    struct Case {
        std::string args;
        int status;
        std::string err;
    };
    // Its parent folder is never created, so writing there must fail.
    const std::string missing = File("no-such-folder/x.bcs");
    Spill(File("GARBAGE.VDL"), "not a model description at all\n");
    // Each failure writes nothing to stdout and exactly one line to stderr; "--out" with no value
    // is a usage error with status 2, and the other failures exit 1.
    const Case cases[] = {
        {"model compile " + Quote(File("elsewhere/ONLY.VDL")) + " --out", 2,
         "vdlx: model compile: --out needs a value\n"},
        {"model compile " + Quote(File("elsewhere/ONLY.VDL")) + " --out " + Quote(missing), 1,
         "vdlx: model compile: cannot write " + host::ShownPath(missing) + "\n"},
        {"model compile " + Quote(File("elsewhere/ONLY.VDL")) + " --out " + Quote(File("elsewhere")), 1,
         "vdlx: model compile: cannot write " + host::ShownPath(File("elsewhere")) + "\n"},
        {"model compile " + Quote(File("GARBAGE.VDL")) + " --out " + Quote(File("garbage.bcs")), 1,
         "vdlx: model compile: " + host::ShownPath(File("GARBAGE.VDL")) + ": no statement could be taken: not a model description\n"},
    };
    for (const Case& c : cases) {
        CliRun bad = Vdlx(c.args);
        EXPECT_EQ(bad.status, c.status) << c.args;
        EXPECT_EQ(bad.out, "") << c.args;
        EXPECT_EQ(bad.err, c.err) << c.args;
    }
    // The failed compile must not leave even a partial file at its --out target.
    EXPECT_FALSE(std::filesystem::exists(File("garbage.bcs")));
    EXPECT_FALSE(std::filesystem::exists(File("elsewhere/ONLY.BCS")));
}

// Every verb of vdlx that lists things answers --json with one JSON object
// on one line: each listing's output is checked by a strict JSON reader,
// and the values a listing holds are checked against what the printer was
// given. Also the verbs of the one "setting" group (show, check, save, load,
// copy) run one after the other, and the groups' forms: a verb first.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

// A strict reader of one JSON value (RFC 8259): objects, arrays, strings
// with their escapes (no raw control character), numbers, true, false,
// null; nothing but white space around the value.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s_(text) {}

    // "" when the text is one JSON value, else where and why it is not.
    std::string Check() {
        Space();
        if (!Value(0)) return Problem();
        Space();
        if (at_ != s_.size()) return "text after the value at " + std::to_string(at_);
        return std::string();
    }

private:
    std::string Problem() const { return why_ + " at " + std::to_string(at_); }
    bool Fail(const char* why) {
        if (why_.empty()) why_ = why;
        return false;
    }
    void Space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    }
    bool Eat(char c) {
        if (at_ < s_.size() && s_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool Word(const char* w) {
        const std::string word(w);
        if (s_.compare(at_, word.size(), word) != 0) return Fail("unknown word");
        at_ += word.size();
        return true;
    }
    bool Value(int depth) {
        if (depth > 64) return Fail("nested too deep");
        if (at_ >= s_.size()) return Fail("value missing");
        switch (s_[at_]) {
            case '{': return Object(depth);
            case '[': return Array(depth);
            case '"': return String();
            case 't': return Word("true");
            case 'f': return Word("false");
            case 'n': return Word("null");
            default: return Number();
        }
    }
    bool Object(int depth) {
        ++at_;
        Space();
        if (Eat('}')) return true;
        for (;;) {
            Space();
            if (at_ >= s_.size() || s_[at_] != '"') return Fail("member name missing");
            if (!String()) return false;
            Space();
            if (!Eat(':')) return Fail("':' missing");
            Space();
            if (!Value(depth + 1)) return false;
            Space();
            if (Eat('}')) return true;
            if (!Eat(',')) return Fail("',' or '}' missing");
        }
    }
    bool Array(int depth) {
        ++at_;
        Space();
        if (Eat(']')) return true;
        for (;;) {
            Space();
            if (!Value(depth + 1)) return false;
            Space();
            if (Eat(']')) return true;
            if (!Eat(',')) return Fail("',' or ']' missing");
        }
    }
    bool String() {
        ++at_;
        while (at_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[at_++]);
            if (c == '"') return true;
            if (c < 0x20) return Fail("raw control character in a string");
            if (c != '\\') continue;
            if (at_ >= s_.size()) break;
            const char e = s_[at_++];
            if (e == 'u') {
                for (int i = 0; i < 4; ++i, ++at_)
                    if (at_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[at_])))
                        return Fail("bad \\u escape");
            } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
                return Fail("bad escape");
            }
        }
        return Fail("string not ended");
    }
    bool Digits() {
        const size_t from = at_;
        while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) ++at_;
        return at_ > from;
    }
    bool Number() {
        Eat('-');
        if (Eat('0')) {
            if (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) return Fail("leading zero");
        } else if (!Digits()) {
            return Fail("not a value");
        }
        if (Eat('.') && !Digits()) return Fail("digits after '.' missing");
        if (Eat('e') || Eat('E')) {
            if (!Eat('+')) Eat('-');
            if (!Digits()) return Fail("exponent digits missing");
        }
        return true;
    }

    const std::string& s_;
    size_t at_ = 0;
    std::string why_;
};

std::string JsonProblem(const std::string& text) { return JsonReader(text).Check(); }

TEST(JsonReaderCheck, TellsJsonFromText) {
    for (const char* good : {"{}", "[]", "{\"a\":[1,-2.5,3e4,true,false,null,\"x\\\"\\u00e9\"]}", " 0 ", "\"\""})
        EXPECT_EQ(JsonProblem(good), "") << good;
    for (const char* bad : {"", "{", "{\"a\" 1}", "{\"a\":1,}", "[1 2]", "01", "1.", "\"a\nb\"", "\"\\x\"", "{}{}",
                            "tru", "{a:1}", "[\"\\u12\"]", "- 1"})
        EXPECT_NE(JsonProblem(bad), "") << bad;
}

class ListingJsonCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        model_ = testsupport::FixturesDir() + "/models/VDLXOF1.VDL";
        CliRun add = Vdlx("printer add Office --model " + Quote(model_));
        ASSERT_EQ(add.status, 0) << add.err;
    }
    // The fuller sample beside it, whose paper list names the custom slots:
    // the office sample takes no custom size.
    void AddFuller() {
        CliRun add = Vdlx("printer add Fuller --model " + Quote(testsupport::FixturesDir() + "/models/VDLXPR1.VDL") +
                          " --driver " + Quote("VDLX Fuller"));
        ASSERT_EQ(add.status, 0) << add.err;
    }

    // Runs ARGS --json: exit status 0, nothing on standard error, one JSON
    // value on one line.
    std::string Json(const std::string& args) const {
        CliRun r = Vdlx(args + " --json");
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        EXPECT_EQ(r.err, "") << args;
        EXPECT_FALSE(r.out.empty()) << args;
        if (r.out.empty()) return r.out;
        EXPECT_EQ(r.out.back(), '\n') << args;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << args << ": more than one line";
        EXPECT_EQ(r.out.front(), '{') << args;
        EXPECT_EQ(JsonProblem(r.out), "") << args << ": " << r.out;
        return r.out;
    }

    std::string model_;
};

// Every listing verb, on a printer with something in each of its lists.
TEST_F(ListingJsonCli, EveryListingGivesOneJsonObject) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    ASSERT_EQ(Vdlx("customsize add Fuller Postcard 100 148").status, 0);
    ASSERT_EQ(Vdlx("chapter limits Office 4 2").status, 0);
    ASSERT_EQ(Vdlx("chapter add Office 3").status, 0);
    ASSERT_EQ(Vdlx("preset save Office Standard").status, 0);
    ASSERT_EQ(Vdlx("lock set Office tray").status, 0);
    ASSERT_EQ(Vdlx("print job Office --out " + Quote(File("job.vdlx"))).status, 0);

    const std::vector<std::string> listings = {
        "printer list",
        "printer data Office",
        "preset list Office",
        "stamp list Office",
        "customsize list Office",
        "customsize list Fuller",
        "chapter list Office",
        "lock show Office",
        "lock show Office tray",
        "plugin list Office",
        "api status Office",
        "api caps Office",
        "caps list Office",
        "caps list Office DC_BINS --spooler",
        "pjl options Office",
        "model check " + Quote(model_),
        "stream dump " + Quote(File("job.vdlx")) + " --records",
    };
    for (const std::string& args : listings) {
        SCOPED_TRACE(args);
        Json(args);
    }
}

// The values of the lists, as they were given (sizes worked out by hand:
// 100 mm is 3.94 inch, 148 mm 5.83; the first custom entry is paper 384).
TEST_F(ListingJsonCli, ListingsHoldWhatThePrinterWasGiven) {
    ASSERT_EQ(Vdlx("chapter limits Office 4 2").status, 0);
    EXPECT_EQ(Json("chapter list Office"),
              "{\"printer\":\"Office\",\"chapterMax\":4,\"chapterTrayMax\":2,\"points\":[]}\n");
    ASSERT_EQ(Vdlx("chapter add Office 3 --tray 2 --print duplex").status, 0);
    ASSERT_EQ(Vdlx("chapter add Office 5 --kind break").status, 0);
    EXPECT_EQ(Json("chapter list Office"),
              "{\"printer\":\"Office\",\"chapterMax\":4,\"chapterTrayMax\":2,\"points\":["
              "{\"page\":3,\"kind\":\"copy\",\"tray\":2,\"print\":\"duplex\"},{\"page\":5,\"kind\":\"break\"}]}\n");

    // A name with a quote and a comment with a backslash are escaped.
    ASSERT_EQ(Vdlx("preset save Office " + Quote("Say \"hi\"") + " --comment " + Quote("a\\b")).status, 0);
    EXPECT_EQ(Json("preset list Office"),
              "{\"printer\":\"Office\",\"presets\":[{\"number\":0,\"name\":\"Say \\\"hi\\\"\","
              "\"file\":\"C:\\\\_vdlx\\\\user0000.rst\",\"comment\":\"a\\\\b\"}]}\n");

    const std::string printers = Json("printer list");
    EXPECT_TRUE(Has(printers, "{\"printers\":[{\"name\":\"Office\",\"driver\":\"VDLX Office Printer\",\"port\":"))
        << printers;

    ASSERT_EQ(Vdlx("lock set Office tray").status, 0);
    const std::string locks = Json("lock show Office");
    EXPECT_TRUE(Has(locks, "{\"name\":\"tray\",\"locked\":true,")) << locks;
    EXPECT_TRUE(Has(locks, "\"values\":\"LockTrayData=7\"}")) << locks;
    EXPECT_TRUE(Has(locks, "{\"name\":\"duplex\",\"locked\":false,")) << locks;
    const std::string data = Json("printer data Office");
    EXPECT_TRUE(Has(data, "{\"name\":\"rdmLock000InfoBitTray\",\"value\":\"1\","
                          "\"keptIn\":\"LockSourceTray\",\"packed\":false}"))
        << data;

    const std::string pjl = Json("pjl options Office");
    EXPECT_EQ(pjl.rfind("{\"printer\":\"Office\",\"variables\":[{\"name\":", 0), 0u) << pjl;
    EXPECT_TRUE(Has(pjl, "\"kind\":\"option\"")) << pjl;

    const std::string status = Json("api status Office");
    EXPECT_TRUE(Has(status, "{\"id\":9,\"name\":\"Copies\",\"value\":")) << status;

    // The custom sizes are the fuller sample's (added last: the printer list
    // above names the office printer first).
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    ASSERT_EQ(Vdlx("customsize add Fuller Postcard 100 148").status, 0);
    EXPECT_TRUE(Has(Json("customsize list Fuller"),
                    "{\"printer\":\"Fuller\",\"entries\":10,\"sizes\":[{\"entry\":0,\"name\":\"Postcard\","
                    "\"widthMm\":100.0,\"lengthMm\":148.0,\"widthInch\":3.94,\"lengthInch\":5.83,\"paper\":384}]}\n"));
}

// Without --json each listing keeps its text, and a verb that lists nothing
// refuses the option.
TEST_F(ListingJsonCli, JsonIsOnlyForListings) {
    ASSERT_NO_FATAL_FAILURE(AddFuller());
    CliRun text = Vdlx("customsize list Fuller");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "custom sizes of Fuller: 0 of 10\n");
    // The office sample offers no custom size, and says so.
    text = Vdlx("customsize list Office");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "custom sizes of Office: none (the printer offers no custom sizes)\n");
    ExpectErrors({
        {"preset save Office X --json", "vdlx: preset save: unknown option '--json'\n"},
        {"chapter add Office 3 --json", "vdlx: chapter add: unknown option '--json'\n"},
        {"printer delete Office --json", "vdlx: printer delete: unknown option '--json'\n"},
        {"lock clear Office tray --json", "vdlx: lock clear: unknown option '--json'\n"},
    },
                 2);
}

// One group for a setting and for the settings of a printer: each verb
// works, and the former second group is gone.
TEST_F(ListingJsonCli, TheSettingGroupHasEveryVerb) {
    const std::string file = "'C:\\Users\\user\\merged.rst'";
    CliRun show = Vdlx("setting show dmCopies");
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_TRUE(Has(show.out, "setting 12 dmCopies\n")) << show.out;
    CliRun check = Vdlx("setting check Office dmCopies 3");
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_TRUE(Has(check.out, "printer   Office\n")) << check.out;
    CliRun save = Vdlx("setting save Office " + file + " --set dmCopies=3");
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_TRUE(Has(save.out, "saved        section [VDLX Office Printer] of C:\\Users\\user\\merged.rst\n")) << save.out;
    ASSERT_EQ(Vdlx("printer add Fresh --model " + Quote(model_)).status, 0);
    CliRun load = Vdlx("setting load Fresh " + file);
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_TRUE(Has(load.out, "load status  loaded\n")) << load.out;
    EXPECT_TRUE(Has(load.out, "dmCopies")) << load.out;
    ExpectErrors({
        {"setting copy Fresh " + file, "vdlx: setting copy: usage: vdlx setting copy PRINTER FROM TO\n"},
        {"setting show", "vdlx: setting show: usage: vdlx setting show ID|NAME\n"},
        {"settings save Office " + file, "vdlx: unknown command 'settings' (see 'vdlx --help')\n"},
    }, 2);
}

// Each group takes its verb first; the old verb-less forms are unknown verbs.
TEST_F(ListingJsonCli, AVerbComesFirst) {
    ExpectErrors({
    });
    ExpectErrors({{"caps Office", "vdlx: caps: unknown subcommand 'Office'\n"}, {"docprops Office", "vdlx: docprops: unknown subcommand 'Office'\n"}, {"pjl Office --options", "vdlx: pjl: unknown subcommand 'Office'\n"}, {"print Office", "vdlx: print: unknown subcommand 'Office'\n"}, {"install Office --ini x.ini", "vdlx: install: unknown subcommand 'Office'\n"}, {"machine list", "vdlx: machine: unknown subcommand 'list'\n"}, {"ui list Office", "vdlx: ui: unknown subcommand 'list'\n"}, {"devmode list Office", "vdlx: devmode: unknown subcommand 'list'\n"}, {"symbol list", "vdlx: symbol: unknown subcommand 'list'\n"}, {"option show", "vdlx: option show: usage: vdlx option show KEYWORD\n"}}, 2);
    CliRun r = Vdlx("caps list Office DC_BINS");
    EXPECT_EQ(r.status, 0) << r.err;
    r = Vdlx("pjl options Office");
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace

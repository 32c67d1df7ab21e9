// Applicability of delivered preset files: condition lines and groups as a
// truth table over names whose value the table gives, the name parser, the
// "disable" section, the watermark test by extension and the registration
// with and without the tests.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/context/paths.h"
#include "common/persist/settings_applicability.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;

// Names A, B, C, D with the values of the case; any other name is unknown.
struct Names {
    std::map<std::string, int> holds;
    std::string asked;  // every name judged, in order
};
int Judge(const char* name, void* data) {
    auto* n = static_cast<Names*>(data);
    n->asked += name;
    auto it = n->holds.find(name);
    return it == n->holds.end() ? -1 : it->second;
}

TEST(ConditionLine, TruthTable) {
    struct Case {
        const char* line;
        int a, b, c;
        int start;  // the value the previous line or group left
        int expected;
        const char* asked;
    } cases[] = {
        {"A|B", 1, 0, 0, 1, 1, "A"},            // A holds: B is not looked at
        {"A|B", 0, 1, 0, 1, 1, "AB"},
        {"A|B", 0, 0, 0, 1, 0, "AB"},
        {"A&B", 1, 1, 0, 1, 1, "AB"},
        {"A&B", 1, 0, 0, 1, 0, "AB"},
        {"A&B|C", 0, 1, 1, 1, 0, "A"},          // ends at A: C never looked at
        {"A|B&C", 1, 0, 0, 1, 0, "AC"},         // B skipped, then C decides
        {"A|B&C", 1, 0, 1, 1, 1, "AC"},
        {"!A", 0, 0, 0, 1, 1, "A"},
        {"!A", 1, 0, 0, 1, 0, "A"},
        {"!X", 0, 0, 0, 1, 0, "X"},             // unknown name: 0 even negated
        {"X|A", 0, 0, 0, 1, 0, "XA"},
        {"! A", 1, 1, 1, 1, 1, ""},             // blank after "!": the line ends at once
        {"! A", 1, 1, 1, 0, 0, ""},
        {"A B", 0, 1, 0, 1, 1, "AB"},           // no operator: alternatives
        {"  A \t&\tB  ", 1, 1, 0, 1, 1, "AB"},
        {"A&!B", 1, 0, 0, 1, 1, "AB"},
        {"", 0, 0, 0, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " start " + std::to_string(c.start));
        Names n{{{"A", c.a}, {"B", c.b}, {"C", c.c}}, ""};
        int result = c.start;
        EvaluateConditionLine(c.line, Judge, &n, &result);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(n.asked, c.asked);
    }
}

TEST(ConditionLine, TokenParser) {
    char name[8];
    int neg = 5, conj = 5;
    EXPECT_EQ(ParseConditionToken(" !AB & C", name, sizeof name, &neg, &conj), 6);
    EXPECT_STREQ(name, "AB");
    EXPECT_EQ(neg, 1);
    EXPECT_EQ(conj, 1);
    EXPECT_EQ(ParseConditionToken("C", name, sizeof name, &neg, &conj), 1);
    EXPECT_STREQ(name, "C");
    EXPECT_EQ(neg, 0);
    EXPECT_EQ(conj, 0);
    EXPECT_EQ(ParseConditionToken("D|E", name, sizeof name, &neg, &conj), 2);
    EXPECT_EQ(conj, 0);
    // A name longer than the buffer is cut, never written past it.
    EXPECT_EQ(ParseConditionToken("ABCDEFGHIJKL|X", name, sizeof name, &neg, &conj), 13);
    EXPECT_STREQ(name, "ABCDEFG");
    EXPECT_EQ(ParseConditionToken(nullptr, name, sizeof name, &neg, &conj), 0);
    EXPECT_EQ(ParseConditionToken("A", nullptr, 0, &neg, &conj), 0);
}

class Applicability : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\presets", nullptr));
    }
    void Put(const char16_t* path, const std::string& text) { WriteHostFile(Host(path), text); }
    int Groups(const char16_t* path, std::map<std::string, int> holds) {
        Names n{holds, ""};
        return EvaluateConditionSection(path, Judge, &n);
    }
};

TEST_F(Applicability, ConditionGroups) {
    struct Case {
        const char* section;
        int expected;
    } cases[] = {
        {"", 1},                                                                // no condition section
        {"ConditionOption0_0=A\r\nConditionOption1_0=B\r\n", 0},                // group 1 fails
        {"ConditionOption0_0=A\r\nConditionOption1_0=B\r\nConditionOption1_1=A\r\n", 1},  // line 1 holds
        {"ConditionOption0_0=B\r\nConditionOption0_2=A\r\n", 0},                // no line 1: line 2 never read
        {"ConditionOption1_0=A\r\n", 1},                                         // group 0 missing: passed over
        {"ConditionOption0_0=A\r\nConditionOption2_0=B\r\n", 0},                // group 1 missing, group 2 read
        {"ConditionOption0_0=B\r\nConditionOption0_1=A\r\n", 1},
        {"ConditionOption0_0=\r\nConditionOption1_0=B\r\n", 0},                 // empty line 0: group passed over
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        std::u16string path = u"C:\\presets\\c" + std::u16string(1, char16_t(u'0' + i++)) + u".rsd";
        Put(path.c_str(), std::string("[condition]\r\n") + c.section + "[other]\r\nx=1\r\n");
        EXPECT_EQ(Groups(path.c_str(), {{"A", 1}, {"B", 0}}), c.expected);
    }
}

TEST_F(Applicability, WithoutConditionFeatureEveryFileApplies) {
    Put(u"C:\\presets\\a.rsd", "[condition]\r\nConditionOption0_0=IDS_NO_SUCH_OPTION\r\n");
    EXPECT_EQ(CheckFileConditions(u"C:\\presets\\a.rsd", ctx_), 1);
}

TEST_F(Applicability, DisableSectionByDriverName) {
    const std::string driver(GetDriverName(ctx_), GetDriverName(ctx_) + std::char_traits<char16_t>::length(GetDriverName(ctx_)));
    ASSERT_FALSE(driver.empty());
    Put(u"C:\\presets\\off.rsd", "[disable]\r\n" + driver + "=1\r\nOther Driver=0\r\n");
    Put(u"C:\\presets\\on.rsd", "[disable]\r\n" + driver + "=0\r\n");
    Put(u"C:\\presets\\other.rsd", "[disable]\r\nOther Driver=1\r\n");
    EXPECT_EQ(IsFileEnabledForDriver(u"C:\\presets\\off.rsd", ctx_), 0);
    EXPECT_EQ(IsFileEnabledForDriver(u"C:\\presets\\on.rsd", ctx_), 1);
    EXPECT_EQ(IsFileEnabledForDriver(u"C:\\presets\\other.rsd", ctx_), 1);
    EXPECT_EQ(IsFileEnabledForDriver(u"C:\\presets\\missing.rsd", ctx_), 1);
}

TEST_F(Applicability, WatermarkTestByExtension) {
    const std::string lang(GetContextLanguageSection(ctx_),
                           GetContextLanguageSection(ctx_) + std::char_traits<char16_t>::length(GetContextLanguageSection(ctx_)));
    const std::string printer = "P1";
    Put(u"C:\\presets\\wm.rsd", "[" + lang + "]\r\nrdmFuncSelectWaterMark=1\r\n");
    Put(u"C:\\presets\\plain.rsd", "[" + lang + "]\r\nrdmOther=1\r\n");
    Put(u"C:\\presets\\wm.rsr", "[" + printer + "]\r\nrdmFuncSelectWaterMark=1\r\n");
    Put(u"C:\\presets\\off.rsr", "[" + printer + "]\r\nrdmFuncSelectWaterMark=0\r\n[" + lang +
                                     "]\r\nrdmFuncSelectWaterMark=1\r\n");
    Put(u"C:\\presets\\plain.rst", "[" + printer + "]\r\nrdmOther=1\r\n");
    struct Case {
        const char16_t* path;
        int tintOff, tintOn;
    } cases[] = {
        {u"C:\\presets\\wm.rsd", 1, 0},   {u"C:\\presets\\plain.rsd", 1, 1}, {u"C:\\presets\\wm.rsr", 1, 0},
        {u"C:\\presets\\off.rsr", 1, 1},  {u"C:\\presets\\plain.rst", 1, 0}, {u"C:\\presets\\WM.RSD", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        ASSERT_EQ(SetSettingValue(ctx_, sid::rdmFunc2SelectTintBlockUI, 0), 1);
        EXPECT_EQ(IsWatermarkOffInFile(c.path, ctx_), c.tintOff);
        ASSERT_EQ(SetSettingValue(ctx_, sid::rdmFunc2SelectTintBlockUI, 1), 1);
        EXPECT_EQ(IsWatermarkOffInFile(c.path, ctx_), c.tintOn);
    }
    EXPECT_EQ(IsWatermarkOffInFile(nullptr, ctx_), 0);
}

TEST_F(Applicability, DisabledFileIsSkippedOnlyWithTheTests) {
    const WCHAR* d = GetDriverName(ctx_);
    const std::string driver(d, d + std::char_traits<char16_t>::length(d));
    Put(u"C:\\presets\\off.rsd", "[disable]\r\n" + driver + "=1\r\n");
    // Skipped: answered as done, nothing added.
    EXPECT_EQ(AddPresetIfApplicable(nullptr, u"C:\\presets\\off.rsd", u"", u"", kAddPresetTestApplicable, ctx_), 1);
}

}  // namespace

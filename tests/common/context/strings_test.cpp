// Resource strings from the core's resource library and their decoration,
// 8-bit/wide conversions, fixed-point formatting, country groups and the
// regional paper default.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"
#ifndef _WIN32
#include "platform/machine.h"
#endif

namespace {

using namespace core;
namespace fs = std::filesystem;

const std::u16string kLibrary = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VxCoreus.dll";

class StringsTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        std::string to = Host(kLibrary);
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(testsupport::BinDir() + "/VxCoreus.dll", to,
                      fs::copy_options::overwrite_existing);
        ctx_->resourceModule = LoadLibraryW(kLibrary.c_str());
        ASSERT_NE(ctx_->resourceModule, nullptr) << GetLastError();
    }
    std::u16string Load(uint32_t id, int size = 256, int decorate = 1) {
        WCHAR buf[256];
        std::fill(std::begin(buf), std::end(buf), u'#');
        LoadResourceString(ctx_, id, buf, size, decorate);
        return buf;
    }
    void Inch() { SetSettingValue(ctx_, 171, 1); }
    void CommaLanguage() { SetSettingValue(ctx_, 169, 6); }  // French
    void Slot(int n, const char* name, int32_t width, int32_t length) {
        FreeSizeSlot& s = ctx_->workArea->freeSizeSlots[n];
        std::memset(s.userName, 0, sizeof s.userName);
        std::memcpy(s.userName, name, std::strlen(name) < sizeof s.userName ? std::strlen(name) : sizeof s.userName);
        s.width = width;
        s.length = length;
    }
};

TEST_F(StringsTest, PlainStringsAndMissingOnes) {
    EXPECT_EQ(Load(153, 256, 0), u"mm");
    EXPECT_EQ(Load(13273, 256, 0), u"Length (%s - %s)");
    EXPECT_EQ(Load(4242), u"");  // not in the library: empty
    EXPECT_EQ(Load(13708, 256, 0), u"Custom Media 1");
    // Without a library every string is empty and nothing is decorated.
    FreeResourceDlls(ctx_);
    EXPECT_EQ(ctx_->resourceModule, nullptr);
    EXPECT_EQ(Load(153), u"");
    EXPECT_EQ(Load(29), u"");
}

TEST_F(StringsTest, TrayNamesAndUnitNames) {
    SettingDescriptor* tray1 = FindContextSetting(ctx_, 1496);
    SettingDescriptor* tray9 = FindContextSetting(ctx_, 1504);
    ASSERT_TRUE(tray1 && tray9);
    SetSettingText(ctx_, tray1, u"Finisher");
    SetSettingText(ctx_, tray9, u"Top");
    EXPECT_EQ(Load(29), u"Output Tray 1:Finisher");
    EXPECT_EQ(Load(821), u"Output Tray 9:Top");
    EXPECT_EQ(Load(50017), u"Output Tray 1:Finisher");
    EXPECT_EQ(Load(29, 17), u"Output Tray 1:Fi");  // cut to the caller's size
    EXPECT_EQ(Load(153), u"mm");
    EXPECT_EQ(Load(154), u"mm");  // any unit-name id names the current unit
    Inch();
    EXPECT_EQ(Load(153), u"inch");
}

TEST_F(StringsTest, CustomSizeSlotsShowNameAndSize) {
    // 9920 x 14030 dots are 210.0 x 297.0 mm and 8.27 x 11.70 inch (rounded up).
    Slot(0, "My A4", 9920, 14030);
    Slot(9, "Size 1.5", 600, 1200);  // 12.7 x 25.4 mm, 0.50 x 1.00 inch
    EXPECT_EQ(Load(109), u"My A4(210.0 x 297.0mm)");
    EXPECT_EQ(Load(118), u"Size 1.5(12.7 x 25.4mm)");
    Inch();
    EXPECT_EQ(Load(109), u"My A4(8.27 x 11.70inch)");
    EXPECT_EQ(Load(118), u"Size 1.5(0.50 x 1.00inch)");
    SetSettingValue(ctx_, 171, 0);
    CommaLanguage();
    // Only the dots after the last "(" become commas.
    EXPECT_EQ(Load(118), u"Size 1.5(12,7 x 25,4mm)");
    // A name filling all 64 bytes has no terminator of its own.
    Slot(1, std::string(64, 'n').c_str(), 9920, 14030);
    EXPECT_EQ(Load(110), std::u16string(64, u'n') + u"(210,0 x 297,0mm)");
    EXPECT_EQ(Load(110, 20), std::u16string(19, u'n'));
}

TEST_F(StringsTest, CustomPaperAndPrintSizes) {
    SetSettingValue(ctx_, 340, 9920);
    SetSettingValue(ctx_, 341, 14030);
    SetSettingValue(ctx_, 344, 600);
    SetSettingValue(ctx_, 345, 1200);
    EXPECT_EQ(Load(752), u"Custom Paper(210.0 x 297.0mm)");
    EXPECT_EQ(Load(13379), u"Custom Paper Size(210.0 x 297.0mm)");
    EXPECT_EQ(Load(753), u"Print Size(12.7 x 25.4mm)");
    Inch();
    EXPECT_EQ(Load(13383), u"Custom Print Size(0.50 x 1.00inch)");
}

TEST_F(StringsTest, SizeRangeFormatsOutsideTheCustomSizeDialogsShowZero) {
    ctx_->activeDialogId = 0;
    EXPECT_EQ(Load(13273), u"Length (0 - 0)");
    EXPECT_EQ(Load(13276), u"Paper width 0 to 0");
    Inch();
    EXPECT_EQ(Load(13275), u"Width (0.00 - 0.00)");
}

TEST(StringsFormat, FillTwoPlaceholdersNeverInterpretsTheFormat) {
    struct Case {
        const char16_t* format;
        int size;
        const char16_t* expected;
        int filled;
    } const cases[] = {
        {u"Length (%s - %s)", 64, u"Length (90 - 300)", 2},
        {u"%s%s", 64, u"90300", 2},
        {u"%d %n %x %s %s %s", 64, u"%d %n %x 90 300 %s", 2},  // only the first two %s are filled
        {u"only %s", 64, u"only 90", 1},
        {u"none", 64, u"none", 0},
        {u"Length (%s - %s)", 12, u"Length (90 ", 2},
        {u"%s", 1, u"", 1},
    };
    for (const Case& c : cases) {
        WCHAR buf[64];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(FillTwoPlaceholders(buf, c.size, c.format, u"90", u"300"), c.filled);
        EXPECT_EQ(std::u16string(buf), c.expected);
    }
}

TEST_F(StringsTest, ModuleTextsGoThroughEventSixteen) {
    // The core's own modules leave the text as loaded.
    EXPECT_EQ(Load(565), u"Module Text 1");
    EXPECT_EQ(Load(580), u"Module Text 16");
}

int RewriteModuleText(PrinterContext*, uint32_t event, void* param, void*) {
    if (event != kEventDecorateString || !param) return 0;
    auto* ev = static_cast<DecorateStringEvent*>(param);
    if (ev->stringId != 570) return 0;
    static const WCHAR kText[] = u"Rewritten";
    std::memcpy(ev->text, kText, sizeof kText);
    return 1;
}
const FeatureModuleEntry kRewriteRows[] = {{0, nullptr, nullptr, nullptr, RewriteModuleText}};
const FeatureModuleEntry* RewriteTable(int32_t* count) {
    *count = 1;
    return kRewriteRows;
}

TEST_F(StringsTest, ModuleRewritesItsText) {
    ModuleHooks hooks{nullptr, RewriteTable};
    SetModuleHooks(&hooks);
    PrinterContext* c = BuildContext(printer_, printer_, nullptr, 4, kOwnerApplicationInterface, 0, nullptr);
    SetModuleHooks(nullptr);
    ASSERT_NE(c, nullptr);
    c->resourceModule = LoadLibraryW(kLibrary.c_str());
    WCHAR buf[64];
    LoadResourceString(c, 570, buf, 64, 1);
    EXPECT_EQ(std::u16string(buf), u"Rewritten");
    LoadResourceString(c, 565, buf, 64, 1);
    EXPECT_EQ(std::u16string(buf), u"Module Text 1");
    LoadResourceString(c, 570, buf, 64, 0);  // no decoration asked for
    EXPECT_EQ(std::u16string(buf), u"Module Text 6");
    ReleaseContext(c, kReleaseDestroy);
}

TEST_F(StringsTest, CustomMediaNamesNeedTheCustomMediaFeature) {
    SettingDescriptor* d = FindContextSetting(ctx_, 1555);
    ASSERT_NE(d, nullptr);
    SetSettingText(ctx_, d, u"Glossy");
    ctx_->workArea->contextFeatures = 1;
    // The custom media switch is off in this build: the loaded text stays.
    ASSERT_EQ(IsFeatureEnabled(kSwitchCustomMedia), 0);
    EXPECT_EQ(Load(13708), u"Custom Media 1");
    EXPECT_EQ(Load(13723), u"Custom Media 16");
}

// A text of digits has at least one digit and nothing else: an empty text
// names no number, in 8-bit and in wide text alike.
TEST(StringsDigits, DigitsOnlyAndAtLeastOne) {
    struct Case {
        const char* text;
        bool digits;
    };
    const Case cases[] = {{"0123", true}, {"7", true},   {"", false},    {"12a", false},
                          {"-1", false},  {" 1", false}, {"1.5", false}, {"12 ", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsDigits(std::string_view(c.text)), c.digits) << '"' << c.text << '"';
        const std::basic_string<WCHAR> wide(c.text, c.text + std::strlen(c.text));
        EXPECT_EQ(IsDigits(std::basic_string_view<WCHAR>(wide)), c.digits) << '"' << c.text << '"';
    }
}

TEST(StringsFormat, DoubleByteCutNeverSplitsACharacter) {
    struct Case {
        const char* text;
        int size;
        const char* expected;
    } const cases[] = {
        {"abcdef", 4, "abc"},
        {"ab\x82\xa0" "cd", 4, "ab"},          // the lead byte would lose its second byte
        {"ab\x82\xa0" "cd", 5, "ab\x82\xa0"},
        {"\x82\xa0\xe0\x40z", 4, "\x82\xa0"},
        {"\xfc\x40\x9f\x40", 5, "\xfc\x40\x9f\x40"},
        {"a\xa0\xa1" "b", 3, "a\xa0"},         // 0xA0-0xDF are single-byte
        {"x\x81", 8, "x"},                      // a lead byte without its second byte
        {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        char buf[16] = {};
        std::strcpy(buf, c.text);
        int n = CutDoubleByteText(buf, c.size);
        EXPECT_STREQ(buf, c.expected) << c.size;
        EXPECT_EQ(n, int(std::strlen(c.expected)));
    }
}

TEST_F(StringsTest, FixedPointFormatting) {
    struct Case {
        uint32_t scale;
        int32_t value;
        bool negatives, comma;
        const char16_t* expected;
    } const cases[] = {
        {100, 12345, false, false, u"123.45"},
        {10000, 12345, false, false, u"1.2345"},
        {1, 12345, false, false, u"12345"},
        {10, 12345, false, false, u"1234.5"},
        {1000, 5, false, false, u"0.005"},
        {100, 12345, false, true, u"123,45"},
        {10, -15, true, false, u"-1.5"},
        {10, -15, false, false, u"1.5"},  // the magnitude, never a wrapped number
        {100, -5, true, true, u"-0,05"},
        {1, INT32_MIN, true, false, u"-2147483648"},
        {10, 0, true, false, u"0.0"},
    };
    for (const Case& c : cases) {
        SetSettingValue(ctx_, 169, c.comma ? 6 : 1);
        WCHAR buf[32];
        FormatFixedPoint(buf, c.scale, c.value, c.negatives, ctx_);
        EXPECT_EQ(std::u16string(buf), c.expected) << c.value << " at " << c.scale;
    }
    WCHAR text[] = u"Custom 1.5 (210.0 x 297.0mm)";
    FixDecimalSeparator(text);
    EXPECT_EQ(std::u16string(text), u"Custom 1.5 (210,0 x 297,0mm)");
}

TEST(StringsCompare, SameTextIsExactAndNullIsNeverSame) {
    const struct {
        const WCHAR *a, *b;
        bool same;
    } wide[] = {
        {u"Office VDLX", u"Office VDLX", true}, {u"", u"", true},           {u"abc", u"abd", false},
        {u"ab", u"abc", false},                 {u"abc", u"ab", false},      {u"abc", u"ABC", false},
        {u"\u00e9", u"\u00e9", true},           {nullptr, u"", false},       {u"", nullptr, false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : wide) EXPECT_EQ(SameText(c.a, c.b), c.same) << (&c - wide);
    const struct {
        const char *a, *b;
        bool same;
    } narrow[] = {
        {"rdmColor", "rdmColor", true}, {"rdmColor", "rdmcolor", false}, {"rdm", "rdmColor", false},
        {"", "", true},                 {nullptr, "x", false},           {"x", nullptr, false},
    };
    for (const auto& c : narrow) EXPECT_EQ(SameText(c.a, c.b), c.same) << (&c - narrow);
}

TEST(StringsCompare, StartsNoCaseFoldsOnlyAsciiLetters) {
    const struct {
        const char *s, *prefix;
        bool starts;
    } cases[] = {
        {"[Office VDLX]", "[OFFICE vdlx]", true},
        {"Key=1", "key=", true},
        {"anything", "", true},
        {"", "", true},
        {"ab", "abc", false},  // the text ends first
        {"Keys=1", "key=", false},
        // Characters 32 apart that are not letters stay different.
        {"@", "`", false},
        {"[", "{", false},
        {"^", "~", false},
        {nullptr, "", false},
        {"x", nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(StartsNoCase(c.s, c.prefix), c.starts) << (&c - cases);
    EXPECT_TRUE(StartsNoCase(u"%SystemRoot%\\x", u"%SYSTEMROOT%"));
    EXPECT_TRUE(StartsNoCase(u"hkey_LOCAL", u"HKEY_local"));
    EXPECT_FALSE(StartsNoCase(u"\u00e9t\u00e9", u"\u00c9T\u00c9"));  // only A-Z fold
    EXPECT_FALSE(StartsNoCase(u"%SYSTEM", u"%SYSTEMROOT%"));
    EXPECT_FALSE(StartsNoCase(static_cast<const WCHAR*>(nullptr), u""));
    EXPECT_EQ(WideLength(u"abc"), 3u);
    EXPECT_EQ(WideLength(u""), 0u);
    EXPECT_EQ(WideLength(nullptr), 0u);
}

TEST(StringsConvert, AnsiAndWideAreCutAndTerminated) {
    WCHAR wide[8];
    std::fill(std::begin(wide), std::end(wide), u'#');
    AnsiToWide(wide, "abcdef", 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    AnsiToWide(wide, "caf\xe9", 0);  // capacity from the source; 0xE9 is é in code page 1252
    EXPECT_EQ(std::u16string(wide), u"caf\u00e9");
    AnsiToWide(wide, "", 8);
    EXPECT_EQ(wide[0], 0);

    char narrow[8];
    std::memset(narrow, '#', sizeof narrow);
    WideToAnsi(narrow, u"abcdefgh", 5);
    EXPECT_STREQ(narrow, "abcd");
    EXPECT_EQ(narrow[5], '#');  // nothing past the capacity
    WideToAnsi(narrow, u"\u00e9t\u00e9", -1);
    EXPECT_STREQ(narrow, "\xe9t\xe9");
    std::memset(narrow, '#', sizeof narrow);
    WideToAnsi(narrow, u"ab", 8);
    EXPECT_EQ(std::memcmp(narrow, "ab\0\0\0\0\0\0", 8), 0);  // the capacity is cleared
}

// A text far longer than the buffer is cut to the longest run of whole
// characters that fits; the code page decides how many bytes a character
// takes. (The long texts also keep the cut linear: a character at a time
// converted again would take minutes here.)
TEST_F(StringsTest, LongTextsAreCutToWholeCharacters) {
    const std::u16string longLatin(200000, u'\u00e9');
    const std::string longBytes(200000, '\xe9');
    char narrow[65];
    WideToAnsi(narrow, longLatin.c_str(), sizeof narrow);
    EXPECT_EQ(std::string(narrow), std::string(64, '\xe9'));
    WCHAR wide[65];
    AnsiToWide(wide, longBytes.c_str(), 65);
    EXPECT_EQ(std::u16string(wide), std::u16string(64, u'\u00e9'));
#ifndef _WIN32  // the stand-in's machine configuration chooses the code page
    struct Case {
        const char* acp;
        std::u16string unit;  // the text is this, repeated
        std::string unitBytes;
        int capacity;
        std::string narrow;    // what the narrow buffer keeps
        std::u16string wide;   // what the wide buffer keeps of the bytes
    } const cases[] = {
        // Two bytes a character: 7 bytes of room hold three characters.
        {"932", u"\u3042", "\x82\xA0", 8, "\x82\xA0\x82\xA0\x82\xA0", u"\u3042\u3042\u3042\u3042\u3042\u3042\u3042"},
        // A character outside the basic plane is four bytes and two code
        // units: neither its bytes nor the halves of its pair are kept apart.
        {"65001", u"\U0001F600", "\xF0\x9F\x98\x80", 8, "\xF0\x9F\x98\x80", u"\U0001F600\U0001F600\U0001F600"},
        {"65001", u"a\U0001F600", "a\xF0\x9F\x98\x80", 7, "a\xF0\x9F\x98\x80" "a", u"a\U0001F600a\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.acp) + " capacity " + std::to_string(c.capacity));
        ASSERT_TRUE(VxConfigSet("acp", c.acp));
        std::u16string text;
        std::string bytes;
        while (text.size() < 100000) {
            text += c.unit;
            bytes += c.unitBytes;
        }
        std::vector<char> out(size_t(c.capacity) + 1, '#');
        WideToAnsi(out.data(), text.c_str(), c.capacity);
        EXPECT_EQ(std::string(out.data()), c.narrow);
        EXPECT_EQ(out[size_t(c.capacity)], '#');
        std::vector<WCHAR> back(size_t(c.capacity) + 1, u'#');
        AnsiToWide(back.data(), bytes.c_str(), c.capacity);
        EXPECT_EQ(std::u16string(back.data()), c.wide);
        EXPECT_EQ(back[size_t(c.capacity)], u'#');
    }
    ASSERT_TRUE(VxConfigSet("acp", "1252"));
#endif
}

TEST_F(StringsTest, CountryGroupsAndRegionalDefaults) {
    struct Case {
        const char* country;
        int group;
        uint16_t paper;
    } const cases[] = {{"1", 1, 1}, {"55", 5, 1}, {"49", 0, 9}, {"27", 2, 1}, {"81", 0, 9}};
    for (const Case& c : cases) {
        ASSERT_TRUE(VxConfigSet("country", c.country));
        EXPECT_EQ(GetUserCountryGroup(ctx_), c.group) << c.country;
        SetSettingValue(ctx_, 172, 77);
        ApplyRegionalDefaults(ctx_);
        EXPECT_EQ(ctx_->workArea->countryGroup, c.group);
        EXPECT_EQ(ctx_->workArea->regionalPaper, c.paper);
        EXPECT_EQ(ctx_->workArea->regionalFlag, c.group ? 1 : 0);
        EXPECT_EQ(GetSettingValue(ctx_, 172), SettingWord(c.group));
    }
}

TEST_F(StringsTest, ModelTextDefaultsAreStoredUndecorated) {
    // A text setting takes its model default as a string id; the text is
    // stored as the library has it, without the display decorations.
    SettingDescriptor* d = FindContextSetting(ctx_, 936);
    ASSERT_NE(d, nullptr);
    Inch();
    ASSERT_EQ(SetSettingFromModel(ctx_, 936, 153), 1);
    WCHAR text[64] = {};
    ASSERT_NE(GetSettingText(ctx_, d, text), nullptr);
    EXPECT_EQ(std::u16string(text), u"mm");
    Slot(0, "Mine", 9920, 14030);
    ASSERT_EQ(SetSettingFromModel(ctx_, 936, 109), 1);
    GetSettingText(ctx_, d, text);
    EXPECT_EQ(std::u16string(text), u"Custom Size 1");
}

}  // namespace

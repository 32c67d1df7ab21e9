// One setting as a line of a settings file: value texts by type code, the
// number parsing, the empty-allowed texts, the growing section buffer, the
// path test and the settings kept out of shared files, never written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/persist/setting_ini.h"
#include "common/persist/setting_selection.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;

constexpr const char16_t* kFile = u"C:\\vdlx\\one.rst";
constexpr const char16_t* kSection = u"Office";

class SettingIniTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\vdlx", nullptr));
    }
    // A copy of the setting's descriptor whose section and key are set, as a
    // transfer sets them for the call.
    SettingDescriptor Keyed(uint16_t id, unsigned typeCode = 0, unsigned size = 0) {
        SettingDescriptor* d = FindContextSetting(ctx_, id);
        EXPECT_NE(d, nullptr) << id;
        SettingDescriptor copy = *d;
        copy.section = kSection;
        copy.valueName = GetSettingKeyName(ctx_->settingTable, id);
        if (typeCode || size) {
            unsigned t = typeCode ? typeCode : SettingTypeOf(copy.typeWord);
            unsigned s = size ? size : SettingSizeOf(copy.typeWord);
            copy.typeWord = (copy.typeWord & ~0x3F00FFFFull) | (uint64_t(t) << 24) | s;
        }
        return copy;
    }
    // The setting's key name as 8-bit text.
    std::string Key(uint16_t id) {
        std::string k;
        for (const WCHAR* w = GetSettingKeyName(ctx_->settingTable, id); w && *w; ++w) k += char(*w);
        return k;
    }
    std::string FileText() { return ReadHostFile(Host(kFile)); }
    void PutFile(const std::string& bytes) { WriteHostFile(Host(kFile), bytes); }
    uint32_t Value(uint16_t id) { return uint32_t(GetSettingValue(ctx_, id)); }
    std::u16string Text(uint16_t id) {
        SettingDescriptor* d = FindContextSetting(ctx_, id);
        std::vector<WCHAR> b(SettingSizeOf(d->typeWord) + 2, 0);
        GetSettingText(ctx_, d, b.data());
        return std::u16string(b.data());
    }
};

// Every type code of the table, written into a section and read back from
// the section text and from the file.
TEST_F(SettingIniTest, EveryTypeCodeRoundTripsThroughASection) {
    struct Case {
        uint16_t id;
        unsigned type;
        uint32_t value;            // numbers
        const char16_t* text;      // texts
        const char* line;          // the line, worked out by hand
    } const cases[] = {
        {sid::rdmPresetNo, 1, uint32_t(-5), nullptr, "rdmPresetNo=-5"},
        {sid::dmCopies, 2, uint32_t(-300), nullptr, "dmCopies=-300"},
        {10289, 3, uint32_t(-7), nullptr, "rdmTotalCounter=-7"},
        {sid::rdmLanguageID, 4, 200, nullptr, "rdmLanguageID=200"},
        {939, 5, 60000, nullptr, "wdmFreeSizeTray=60000"},
        {54, 6, 4000000000u, nullptr, "rdmMediaType=4000000000"},
        {56, 17, 1, nullptr, "rdmFuncSelectNup=1"},
        {1292, 47, 1, nullptr, "wdmWorkFunc31=1"},
        {114, 10, 0, u"Page &p of &P", "rdmHFString=Page &p of &P"},
        {20, 11, 0, u"Letter \u00fc", "dmFormName=Letter \xfc"},
    };
    IniSectionBuffer buffer;
    ASSERT_EQ(InitIniSectionBuffer(&buffer), 1);
    ASSERT_EQ(AppendIniSection(&buffer, kSection), 1);
    std::string expected = "[Office]\r\n";
    for (const Case& c : cases) {
        SettingDescriptor d = Keyed(c.id);
        ASSERT_EQ(SettingTypeOf(d.typeWord), c.type) << c.id;
        if (c.text) ASSERT_NE(SetSettingText(ctx_, &d, c.text), nullptr);
        else ASSERT_EQ(SetSettingValue(ctx_, c.id, c.value), 1);
        EXPECT_EQ(WriteSettingToIni(nullptr, ctx_, &d, kFile, &buffer), 1) << c.id;
        expected += std::string(c.line) + "\r\n";
    }
    ASSERT_EQ(ReplaceIniFileSection(ctx_, kFile, kSection, buffer.data, buffer.length), 1);
    FreeIniSectionBuffer(&buffer);
    EXPECT_EQ(FileText(), expected);

    for (int fromText = 0; fromText < 2; ++fromText) {
        for (const Case& c : cases) {
            SettingDescriptor* d = FindContextSetting(ctx_, c.id);
            if (c.text) SetSettingText(ctx_, d, u"");
            else SetSettingValue(ctx_, c.id, 0);
        }
        char* text = LoadTextFile(kFile);
        ASSERT_NE(text, nullptr);
        const char* sectionText = fromText ? FindIniSection(kSection, text) : nullptr;
        uint32_t position = 0;
        for (const Case& c : cases) {
            SettingDescriptor d = Keyed(c.id);
            EXPECT_EQ(ReadSettingFromIni(ctx_, &d, kFile, sectionText, &position), 1) << c.id;
            if (c.text) EXPECT_EQ(Text(c.id), c.text) << c.id;
            else EXPECT_EQ(Value(c.id), c.value) << c.id << (fromText ? " from the text" : " from the file");
        }
        FreeTextFile(text);
    }
}

// The string types and the raw numbers occur on no setting of the table; a
// descriptor given those type codes shows their texts.
TEST_F(SettingIniTest, StringTypesAndRawNumbers) {
    struct Case {
        uint16_t id;
        unsigned type, size;
        const char* fileValue;
        std::vector<BYTE> stored;  // bytes at the setting after the read
        const char* written;       // the value text written back
    } const cases[] = {
        {936, 13, 10, "Wide", {'W', 0, 'i', 0, 'd', 0, 'e', 0, 0, 0}, "Wide"},
        {936, 15, 6, "Wider", {'W', 0, 'i', 0, 0, 0}, "Wi"},
        {936, 14, 6, "Narrow", {'N', 'a', 'r', 'r', 'o', 0}, "Narro"},
        {937, 0, 4, "-2", {0xFE, 0xFF, 0xFF, 0xFF}, "-2"},
        {937, 0, 2, "65535", {0xFF, 0xFF, 0, 0}, "65535"},
        {937, 0, 1, "258", {0x02, 0, 0, 0}, "2"},
        {937, 0, 3, "77", {0, 0, 0, 0}, "0"},  // another size reads 0
    };
    for (const Case& c : cases) {
        SettingDescriptor* real = FindContextSetting(ctx_, c.id);
        BYTE* p = GetContextSettingAddress(ctx_, real);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0, 33);
        PutFile(std::string("[Office]\r\n") + "wdmFreeSize" + (c.id == 936 ? "Name" : "Width") + "=" + c.fileValue +
                "\r\n");
        SettingDescriptor d = Keyed(c.id, c.type, c.size);
        if (c.type == 0) d.typeWord &= ~0x3F000000ull;
        EXPECT_EQ(ReadSettingFromIni(ctx_, &d, kFile, nullptr, nullptr), 1) << c.type << "/" << c.size;
        EXPECT_EQ(std::vector<BYTE>(p, p + c.stored.size()), c.stored) << c.type << "/" << c.size;
        WCHAR value[64] = {};
        ASSERT_EQ(FormatSettingIniValue(ctx_, &d, value, 64), 1);
        EXPECT_EQ(std::u16string(value), std::u16string(c.written, c.written + std::strlen(c.written)));
    }
}

TEST_F(SettingIniTest, ValueParsing) {
    struct Case {
        uint16_t id;
        const char* text;
        int found;
        uint32_t value;
    } const cases[] = {
        {sid::dmCopies, "12abc", 1, 12},
        {sid::rdmLanguageID, "-1", 1, 255},  // unsigned 8 bit
        {sid::dmCopies, "+7", 1, 7},
        {sid::dmCopies, "abc", 1, 0},  // a text without digits reads 0
        {sid::dmCopies, "", 0, 99},    // empty: not found, the value stays
        {54, "1234567890123456", 1, 2249056121u},  // 15 characters: 123456789012345 cut to 32 bits
        {54, "-1", 1, 0xFFFFFFFFu},
        {56, "2", 1, 1},  // a bit: nonzero sets it
        {56, "0", 1, 0},
    };
    EXPECT_EQ(ParseIniNumber(u"0042x"), 42);
    EXPECT_EQ(ParseIniNumber(u"-"), 0);
    EXPECT_EQ(ParseIniNumber(nullptr), 0);
    for (const Case& c : cases) {
        SettingDescriptor d = Keyed(c.id);
        SetSettingValue(ctx_, c.id, c.id == 56 ? 1 : 99);
        PutFile(std::string("[Office]\r\n") + Key(c.id) + "=" + c.text + "\r\n");
        EXPECT_EQ(ReadSettingFromIni(ctx_, &d, kFile, nullptr, nullptr), c.found) << c.text;
        EXPECT_EQ(Value(c.id), c.value) << c.text;
    }
}

// The two texts for which an empty value is a value; any other text keeps
// its value for an empty or missing key.
TEST_F(SettingIniTest, EmptyTexts) {
    SettingDescriptor hf = Keyed(114);
    SettingDescriptor protect = Keyed(sid::rdmCopyProtectChar);
    SettingDescriptor user = Keyed(sid::wdmAuthenticationUserName);
    SetSettingText(ctx_, &hf, u"Kept");
    SetSettingText(ctx_, &protect, u"XX");
    SetSettingText(ctx_, &user, u"someone");
    PutFile("[Office]\r\nrdmHFString=\r\nrdmCopyProtectChar=\r\n");
    EXPECT_EQ(ReadSettingFromIni(ctx_, &hf, kFile, nullptr, nullptr), 0);
    EXPECT_EQ(Text(114), u"Kept");
    EXPECT_EQ(ReadSettingFromIni(ctx_, &protect, kFile, nullptr, nullptr), 1);
    EXPECT_EQ(Text(sid::rdmCopyProtectChar), u"");
    // Missing: not found, kept.
    EXPECT_EQ(ReadSettingFromIni(ctx_, &user, kFile, nullptr, nullptr), 0);
    EXPECT_EQ(Text(sid::wdmAuthenticationUserName), u"someone");
    // The same from the section text.
    char* text = LoadTextFile(kFile);
    const char* section = FindIniSection(kSection, text);
    uint32_t position = 0;
    SetSettingText(ctx_, &protect, u"XX");
    EXPECT_EQ(ReadSettingFromIni(ctx_, &protect, kFile, section, &position), 1);
    EXPECT_EQ(Text(sid::rdmCopyProtectChar), u"");
    EXPECT_EQ(ReadSettingFromIni(ctx_, &user, kFile, section, &position), 0);
    EXPECT_EQ(Text(sid::wdmAuthenticationUserName), u"someone");
    FreeTextFile(text);
    // A text longer than the setting is cut to it.
    PutFile("[Office]\r\nrdmHFString=" + std::string(40, 'x') + "\r\n");
    EXPECT_EQ(ReadSettingFromIni(ctx_, &hf, kFile, nullptr, nullptr), 1);
    EXPECT_EQ(Text(114), std::u16string(32, u'x'));
}

TEST_F(SettingIniTest, OnlyDrivePathsAndKeyedSettings) {
    SettingDescriptor d = Keyed(sid::dmCopies);
    SetSettingValue(ctx_, sid::dmCopies, 4);
    for (const char16_t* path : {u"\\\\srv\\share\\x.rst", u"x.rst", u"", static_cast<const char16_t*>(nullptr)}) {
        EXPECT_EQ(WriteSettingToIni(nullptr, ctx_, &d, path, nullptr), 1);
        EXPECT_EQ(ReadSettingFromIni(ctx_, &d, path, nullptr, nullptr), 1);
    }
    SettingDescriptor unnamed = d;
    unnamed.valueName = nullptr;
    EXPECT_EQ(WriteSettingToIni(nullptr, ctx_, &unnamed, kFile, nullptr), 1);
    EXPECT_EQ(ReadSettingFromIni(ctx_, &unnamed, kFile, nullptr, nullptr), 1);
    EXPECT_EQ(Value(sid::dmCopies), 4u);
    EXPECT_FALSE(std::filesystem::exists(Host(kFile)));
    // A descriptor without a section uses the context's printer-name section.
    SettingDescriptor own = d;
    own.section = nullptr;
    EXPECT_EQ(WriteSettingToIni(nullptr, ctx_, &own, kFile, nullptr), 1);
    EXPECT_EQ(FileText(), "[P1]\r\ndmCopies=4\r\n");
}

TEST_F(SettingIniTest, SectionBufferGrowsInsteadOfOverrunning) {
    IniSectionBuffer buffer;
    ASSERT_EQ(InitIniSectionBuffer(&buffer, 8), 1);
    ASSERT_EQ(AppendIniSection(&buffer, u"A long section name"), 1);
    std::string expected = "[A long section name]\r\n";
    for (int i = 0; i < 2000; ++i) {
        std::u16string key = u"Key" + std::u16string(1, char16_t(u'a' + i % 26));
        ASSERT_EQ(AppendIniLine(&buffer, key.c_str(), u"0123456789"), 1);
        expected += "Key" + std::string(1, char('a' + i % 26)) + "=0123456789\r\n";
    }
    ASSERT_GE(buffer.capacity, buffer.length);
    EXPECT_EQ(std::string(buffer.data, buffer.length), expected);
    FreeIniSectionBuffer(&buffer);
    EXPECT_EQ(buffer.data, nullptr);
}

TEST_F(SettingIniTest, PasswordsKeysAndTheUserCodeAreNeverWritten) {
    // The passwords and network keys, and the user's accounting code (203).
    const uint16_t keptOut[] = {203, 207, 208, 610, 682, 1143, 1144, 1145, 1146, 1147, 1148};
    IniSectionBuffer buffer;
    ASSERT_EQ(InitIniSectionBuffer(&buffer), 1);
    for (uint16_t id : keptOut) {
        EXPECT_EQ(IsKeptOutOfSharedFiles(id), 1) << id;
        SettingDescriptor d = Keyed(id);
        ASSERT_NE(SetSettingText(ctx_, &d, u"S3cret"), nullptr);
        EXPECT_EQ(WriteSettingToIni(nullptr, ctx_, &d, kFile, &buffer), 1) << id;
        EXPECT_EQ(WriteSettingToIni(nullptr, ctx_, &d, kFile, nullptr), 1) << id;
    }
    EXPECT_EQ(buffer.length, 0u);
    FreeIniSectionBuffer(&buffer);
    EXPECT_EQ(FileText().find("S3cret"), std::string::npos);
    for (uint16_t id : {204, 202, 1142, 609, 681, 0})
        EXPECT_EQ(IsKeptOutOfSharedFiles(id), 0) << id;
    // A stored password of an older file is still read (type code 7).
    SettingDescriptor job = Keyed(1146);
    ASSERT_EQ(SettingTypeOf(job.typeWord), 7u);
    PutFile("[Office]\r\nwdmJOBPassword=old\r\n");
    EXPECT_EQ(ReadSettingFromIni(ctx_, &job, kFile, nullptr, nullptr), 1);
    EXPECT_EQ(Text(1146), u"old");
}

}  // namespace

// Support services of the application interface: text and file-name checks
// of record texts, the writable-path probe, and the value tables.
#include <gtest/gtest.h>

#include <string>

#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "tests/exclude/api_fixture.h"
#include "platform/machine.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace vimbar;

struct TextCase {
    const char* text;
    int alnum, pathChars, fileName, afterDrive, rpo;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TextChecks : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextChecks, Table) {
    const TextCase& c = GetParam();
    EXPECT_EQ(IsValidPathChars(c.text, 1), c.pathChars);
    EXPECT_EQ(IsValidFileName(c.text), c.fileName);
    EXPECT_EQ(IsValidPathAfterDrive(c.text), c.afterDrive);
    EXPECT_EQ(IsValidRpoPath(c.text), c.rpo);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextChecks,
    ::testing::Values(TextCase{"", 1, 1, 1, 1, 0}, TextCase{"Abc09", 1, 1, 1, 1, 0},
                      TextCase{"a b", 0, 1, 1, 1, 0}, TextCase{"form.rpo", 0, 1, 1, 1, 0},
                      TextCase{"C:\\forms\\A.RPO", 0, 0, 0, 1, 1}, TextCase{"C:\\forms\\a.rp", 0, 0, 0, 1, 0},
                      TextCase{"C:\\forms\\", 0, 0, 0, 1, 0}, TextCase{"\\\\srv\\f\\x.rpo", 0, 1, 0, 1, 1},
                      TextCase{"C:\\a?b.rpo", 0, 0, 0, 0, 0}, TextCase{"a\"b", 0, 0, 0, 0, 0},
                      TextCase{"a|b", 0, 0, 0, 0, 0}, TextCase{"D:x.rpo", 0, 0, 0, 1, 0}));

TEST(TextChecks, NullTexts) {
    EXPECT_EQ(IsValidPathChars(nullptr, 1), 0);
    EXPECT_EQ(IsValidRpoPath(nullptr), 0);
    EXPECT_EQ(HasByte(nullptr, 'a'), 0);
    EXPECT_EQ(HasByte("a\"b", '"'), 1);
    EXPECT_EQ(HasByte("ab", '"'), 0);
    int n = -1;
    EXPECT_STREQ(FindExtensionA("C:\\x\\name.ext", &n), "ext");
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(FindExtensionA("name.ext", &n), "name.ext");
    EXPECT_EQ(n, 0);
    EXPECT_STREQ(FindFileNamePartA("C:\\x\\name.ext"), "name.ext");
}

TEST(ValueTables, ColoursAndObjects) {
    const ColourEntry* e = FindColourEntry(0x105);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->red, 255);
    EXPECT_EQ(e->green, 0);
    EXPECT_EQ(e->blue, 255);
    EXPECT_EQ(FindColourEntry(7), nullptr);
    int n = 0;
    const uint32_t* kinds = GetWatermarkKindTable(&n);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(kinds[3], 128u);
    const uint32_t* trays = GetTrayIdTable(&n);
    ASSERT_EQ(n, 32);
    EXPECT_EQ(trays[3], 256u);
    EXPECT_EQ(trays[29], 286u);
}

// In a double-byte code page a lead byte and the byte after it are one
// character: HasByte does not find its trail byte, while the path check
// still refuses a backslash in trail position.
class DoubleByteTexts : public testsupport::MachineTest {};

TEST_F(DoubleByteTexts, TrailBytesUnderCodePage932) {
    ASSERT_TRUE(VxConfigSet("acp", "932"));
    const char table[] = "\x95\x5C";  // one character whose trail byte is a backslash
    EXPECT_EQ(HasByte(table, '\\'), 0);
    EXPECT_EQ(HasByte("a\\b", '\\'), 1);
    EXPECT_EQ(IsValidPathChars(table, 0), 0);
    EXPECT_EQ(IsValidPathChars(table, 1), 1);
    // A lead byte at the end of the text takes nothing with it.
    EXPECT_EQ(HasByte("a\x95", 'a'), 1);
    EXPECT_EQ(IsValidFileName("x\x95"), 1);
}

class WritablePath : public testsupport::MachineTest {};

TEST_F(WritablePath, ExistingFileIsNeverTouched) {
    WriteHostFile(Host(u"C:\\Data\\keep.txt"), "precious");
    char full[MAX_PATH + 1] = {};
    EXPECT_EQ(CheckWritablePath("C:\\Data\\keep.txt", full), 1);
    EXPECT_EQ(ReadHostFile(Host(u"C:\\Data\\keep.txt")), "precious");
    EXPECT_STREQ(full, "C:\\Data\\keep.txt");
}

TEST_F(WritablePath, MissingFileIsProbedAndRemoved) {
    WriteHostFile(Host(u"C:\\Data\\other.txt"), "x");
    EXPECT_EQ(CheckWritablePath("C:\\Data\\new.txt", nullptr), 1);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\new.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WritablePath, MissingFolderLeavesNothingBehind) {
    EXPECT_EQ(CheckWritablePath("C:\\Fresh\\new.txt", nullptr), 1);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Fresh\\new.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(u"C:\\Fresh"), INVALID_FILE_ATTRIBUTES);
    // Two folders missing: only the last one may be made, so no file can be.
    EXPECT_EQ(CheckWritablePath("C:\\No\\Such\\new.txt", nullptr), 0);
    EXPECT_EQ(GetFileAttributesW(u"C:\\No"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(WritablePath, FolderAndEmptyPathAreRefused) {
    WriteHostFile(Host(u"C:\\Data\\x.txt"), "x");
    EXPECT_EQ(CheckWritablePath("C:\\Data", nullptr), 0);
    EXPECT_EQ(CheckWritablePath("", nullptr), 0);
    EXPECT_EQ(CheckWritablePath(nullptr, nullptr), 0);
}

}  // namespace

namespace {

using apitest::ApiTest;

TEST_F(ApiTest, OptionsOfAListSettingByValue) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    // A Boolean feature has no options to find.
    EXPECT_EQ(FindOptionByValue(ctx, core::sid::rdmFuncSelectDuplex, 1), 0u);
    // Media types of the sample model, in model order.
    uint32_t values[32] = {};
    const int n = ListOptionValues(ctx, values, core::sid::rdmMediaType);
    ASSERT_EQ(n, ListOptionValues(ctx, nullptr, core::sid::rdmMediaType));
    ASSERT_GT(n, 2);
    EXPECT_EQ(values[0], 300u);  // automatic
    EXPECT_NE(FindOptionByValue(ctx, core::sid::rdmMediaType, values[1]), 0u);
    EXPECT_EQ(FindOptionByValue(ctx, core::sid::rdmMediaType, 12345), 0u);
    // With duplex on the rules disable transparencies: the filtered list is shorter.
    core::SetSettingValue(ctx, core::sid::rdmFuncSelectDuplex, 1);
    EXPECT_LT(ListOptionValuesFiltered(ctx, nullptr, core::sid::rdmMediaType, 1), n);
    EXPECT_EQ(ListOptionValues(ctx, nullptr, core::sid::dmCopies), -1);  // a Numeric feature
}

}  // namespace

namespace {

using apitest::ApiTest;
namespace sid = core::sid;

// The option texts of a list setting, one per slot, cut to the slot; the
// bytes after a text's terminator stay as the caller left them.
TEST_F(ApiTest, OptionNamesFillFixedSlots) {
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    CallPrinter printer(ctx, 0);  // as the capability procedures run
    const int16_t trays = sid::dmDefaultSource;
    const int n = ListOptionValues(ctx, nullptr, trays);
    ASSERT_GT(n, 2);
    EXPECT_EQ(ListOptionNames(ctx, nullptr, 64, trays), n);
    std::string wide(size_t(n) * 64, '\xAA');
    ASSERT_EQ(ListOptionNames(ctx, wide.data(), 64, trays), n);
    std::string narrow(size_t(n) * 6, '\xAA');
    ASSERT_EQ(ListOptionNames(ctx, narrow.data(), 6, trays), n);
    int named = 0;
    for (int i = 0; i < n; ++i) {
        const char* w = wide.data() + size_t(i) * 64;
        const char* s = narrow.data() + size_t(i) * 6;
        const size_t wl = strnlen(w, 64), sl = strnlen(s, 6);
        ASSERT_LT(wl, 64u);
        ASSERT_LT(sl, 6u);
        EXPECT_EQ(std::string(w, sl), std::string(s, sl)) << i;  // the same text, cut
        EXPECT_EQ(sl, wl < 5 ? wl : 5u) << i;
        if (sl + 1 < 6) {
            EXPECT_EQ(s[sl + 1], '\xAA') << i;
        }
        named += wl > 5 ? 1 : 0;
    }
    EXPECT_GT(named, 0);  // some names were cut
    EXPECT_EQ(ListOptionNamesFiltered(ctx, nullptr, 64, trays, 1), ListOptionValuesFiltered(ctx, nullptr, trays, 1));
    EXPECT_EQ(ListOptionNames(ctx, nullptr, 64, sid::dmCopies), -1);  // a Numeric feature
    EXPECT_EQ(ListOptionNames(ctx, wide.data(), 0, trays), -1);
}

class FontsInstalled : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const char16_t* fonts[][2] = {{u"Arial (TrueType)", u"arial.ttf"},
                                      {u"Arial Bold (TrueType)", u"arialbd.ttf"},
                                      {u"@MS Gothic (TrueType)", u"msgothic.ttc"},
                                      {u"Courier 10,12,15", u"COURE.FON"}};
        for (auto& f : fonts)
            RegSetValueExW(key, f[0], 0, REG_SZ, reinterpret_cast<const BYTE*>(f[1]),
                           DWORD((std::char_traits<char16_t>::length(f[1]) + 1) * 2));
        RegCloseKey(key);
    }
};

// Only TrueType families match, by their exact name; vertical families and
// raster fonts do not.
TEST_F(FontsInstalled, ExactTrueTypeFamiliesOnly) {
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    EXPECT_EQ(IsFontInstalled(ctx, "Arial"), 1);
    EXPECT_EQ(IsFontInstalled(ctx, "Arial Bold"), 1);
    EXPECT_EQ(IsFontInstalled(ctx, "arial"), 0);
    EXPECT_EQ(IsFontInstalled(ctx, "ARIAL"), 0);
    EXPECT_EQ(IsFontInstalled(ctx, "@MS Gothic"), 0);
    EXPECT_EQ(IsFontInstalled(ctx, "MS Gothic"), 0);
    EXPECT_EQ(IsFontInstalled(ctx, "Courier"), 0);
    EXPECT_EQ(IsFontInstalled(ctx, "Times"), 0);
    EXPECT_EQ(IsFontInstalled(ctx, ""), 0);
    EXPECT_EQ(IsFontInstalled(ctx, nullptr), 0);
    EXPECT_EQ(IsFontInstalled(ctx, std::string(40, 'A').c_str()), 0);
}

// Bitmap files (a 40-byte header at offset 14) for kind 2, existing rpo
// files for kind 3, absolute paths only.
TEST_F(ApiTest, UsableFilesByKind) {
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    std::string bmp(64, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    WriteHostFile(Host(u"C:\\Marks\\logo.bmp"), bmp);
    std::string other = bmp;
    other[14] = 12;
    WriteHostFile(Host(u"C:\\Marks\\old.bmp"), other);
    WriteHostFile(Host(u"C:\\Forms\\form.rpo"), "form");
    WriteHostFile(Host(u"C:\\Forms\\form.txt"), "form");
    struct Case {
        int kind;
        const char* path;
        int usable;
    } cases[] = {{2, "C:\\Marks\\logo.bmp", 1}, {2, "C:\\Marks\\old.bmp", 0},  {2, "C:\\Marks\\none.bmp", 0},
                 {2, "Marks\\logo.bmp", 0},      {3, "C:\\Forms\\form.rpo", 1}, {3, "C:\\Forms\\FORM.RPO", 1},
                 {3, "C:\\Forms\\form.txt", 0},  {3, "C:\\Forms\\gone.rpo", 0}, {3, "form.rpo", 0},
                 {1, "C:\\Forms\\form.rpo", 0},  {2, nullptr, 0}};
    for (const Case& c : cases) EXPECT_EQ(IsUsableFile(ctx, c.kind, c.path), c.usable) << c.kind << " " << (c.path ? c.path : "null");
}

// The job actions share one stored word under "rdmAction"; the setting keeps
// its own name and type.
TEST_F(ApiTest, ActionSettingIsStoredAsTheSharedWord) {
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    MakeDataFolder(ctx);
    CallPrinter printer(ctx, 0);
    core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmActionProof);
    ASSERT_NE(d, nullptr);
    const WCHAR* name = d->valueName;
    const uint64_t type = d->typeWord;
    core::SetSettingValue(ctx, sid::rdmActionMarge, 0);
    core::SetSettingValue(ctx, sid::rdmActionProof, 1);
    ASSERT_EQ(WriteActionSetting(ctx->printer, ctx, d, core::GetDataIniPath(ctx)), 1);
    EXPECT_EQ(d->valueName, name);
    EXPECT_EQ(d->typeWord, type);
    // The proof-print switch is bit 1 of the word (type code 17).
    const UINT word = GetPrivateProfileIntW(core::GetPrinterSection(ctx), u"rdmAction", 0xFFFF0000u, core::GetDataIniPath(ctx));
    EXPECT_LT(word, 0x10000u);
    EXPECT_EQ(word & 2, 2u);
    EXPECT_EQ(GetPrivateProfileIntW(core::GetPrinterSection(ctx), u"ACT_PROOFPRINT", 77, core::GetDataIniPath(ctx)), 77u);
}

}  // namespace

// Support services of the application interface: text and file-name checks
// of record texts, the writable-path probe, and the value tables.
#include <gtest/gtest.h>

#include <string>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "tests/exclude/api_fixture.h"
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
    EXPECT_EQ(IsAlphanumeric(c.text), c.alnum);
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
    EXPECT_EQ(IsAlphanumeric(nullptr), 0);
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
    EXPECT_EQ(IsInRange1To3(0), 0);
    EXPECT_EQ(IsInRange1To3(3), 1);
    EXPECT_EQ(IsInRange1To3(4), 0);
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

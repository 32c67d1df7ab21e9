// Font lists of the model description: the records byte for byte, long
// names, empty tables, and tables that reach outside their image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/model/image.h"
#include "common/rules/font_queries.h"
#include "tests/common/rules/query_printer.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;
using querytest::Replaced;

// A 68-byte record worked out by hand: the id little-endian, then the name
// in UTF-16LE, zero to the end.
std::vector<BYTE> FontRecordBytes(int32_t id, const std::string& ascii) {
    // Builds the expected 68-byte device-font record by hand: four bytes of id, then 32 UTF-16LE
    // units of name, all zero unless written, so the name keeps its terminator and padding; names
    // longer than 32 characters would run past the buffer.
    std::vector<BYTE> b(68, 0);
    // Little-endian id: the lowest byte comes first, so id 4 becomes 04 00 00 00.
    for (int i = 0; i < 4; ++i) b[size_t(i)] = BYTE(uint32_t(id) >> (8 * i));
    // Each ASCII character becomes the low byte of one UTF-16 unit from offset 4, with the high
    // byte left zero; "Courier" fills offsets 4 to 17 and the rest stays zero.
    for (size_t i = 0; i < ascii.size(); ++i) b[4 + 2 * i] = BYTE(ascii[i]);
    return b;
}

// Reads a fixed-width name field, stopping at the first zero or after kFontNameChars units, so a
// field with no terminator still gives a bounded string.
std::u16string Name(const WCHAR* field) {
    std::u16string s;
    for (int i = 0; i < kFontNameChars && field[i]; ++i) s += char16_t(field[i]);
    return s;
}

class FontQueries : public querytest::QueryPrinterTest {};

TEST_F(FontQueries, DeviceFontsAndCartridgesOfTheSample) {
    Open();
    // Seeded with 99 so the test can tell the call wrote the count.
    uint32_t count = 99;
    FontListRecord* fonts = GetDeviceFontList(Ctx(), &count);
    ASSERT_NE(fonts, nullptr);
    ASSERT_EQ(count, 6u);
    // Compares raw bytes at a 68-byte stride, so the record layout is checked as well as the
    // values; records 0, 3 and 5 start at byte offsets 0, 204 and 340.
    const BYTE* bytes = reinterpret_cast<const BYTE*>(fonts);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 68), FontRecordBytes(1, "Courier"));
    EXPECT_EQ(std::vector<BYTE>(bytes + 68 * 3, bytes + 68 * 4), FontRecordBytes(4, "Letter Gothic"));
    EXPECT_EQ(std::vector<BYTE>(bytes + 68 * 5, bytes + 68 * 6), FontRecordBytes(6, "Symbol"));
    // The list belongs to the caller and goes back through FreeMemory.
    FreeMemory(fonts);

    FontListRecord* cartridges = GetFontCartridgeList(Ctx(), &count);
    ASSERT_NE(cartridges, nullptr);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(cartridges[0].id, 101);
    EXPECT_EQ(Name(cartridges[0].name), u"Barcode Pack");
    EXPECT_EQ(cartridges[1].id, 102);
    EXPECT_EQ(Name(cartridges[1].name), u"OCR-A");
    FreeMemory(cartridges);
}

TEST_F(FontQueries, OneCartridgeAndALongName) {
    std::string text = Replaced(querytest::SampleText(), "*FontCartridge: IDList { {\"Barcode Pack\" 101} {\"OCR-A\" 102} }",
                                "*FontCartridge: IDList { {\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\" 7} }");
    // Stops the test before Open if Replaced gave back an empty string.
    ASSERT_FALSE(text.empty());
    Open(text);
    uint32_t count = 0;
    FontListRecord* list = GetFontCartridgeList(Ctx(), &count);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 1u);
    // 31 characters and the terminating zero.
    EXPECT_EQ(Name(list[0].name), u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    // Checked directly because Name stops at a zero anyway; this shows the cut name ends with its
    // terminator in the last slot.
    EXPECT_EQ(list[0].name[31], 0);
    FreeMemory(list);
}

TEST_F(FontQueries, TheSubstitutionTableOfTheFirstOptionWithPairs) {
    Open();
    uint32_t count = 0;
    FontSubstitutionRecord* pairs = GetFontSubstitutionList(Ctx(), &count);
    ASSERT_NE(pairs, nullptr);
    // IDC_USER_TTF_RADIO_BEST comes first in the feature's list, with two pairs.
    ASSERT_EQ(count, 2u);
    // One substitution record is 128 bytes: the face name at offset 0 and the device name at
    // offset 64, each 32 UTF-16LE units with zero padding.
    std::vector<BYTE> expected(128, 0);
    const std::string face = "Times New Roman", device = "CG Times";
    for (size_t i = 0; i < face.size(); ++i) expected[2 * i] = BYTE(face[i]);
    for (size_t i = 0; i < device.size(); ++i) expected[64 + 2 * i] = BYTE(device[i]);
    // The second record starts 128 bytes into the list.
    const BYTE* second = reinterpret_cast<const BYTE*>(pairs) + 128;
    EXPECT_EQ(std::vector<BYTE>(second, second + 128), expected);
    EXPECT_EQ(Name(pairs[0].face), u"Arial");
    EXPECT_EQ(Name(pairs[0].device), u"Univers");
    FreeMemory(pairs);
}

TEST_F(FontQueries, EmptyTables) {
    std::string text = Replaced(querytest::SampleText(), "*FontCartridge: IDList { {\"Barcode Pack\" 101} {\"OCR-A\" 102} }", "");
    const size_t from = text.find("*DeviceFonts: IDList {");
    // Finds the closing brace of the device-font block that is followed by a new keyword line.
    const size_t to = text.find("}\r\n*", from);
    ASSERT_NE(to, std::string::npos);
    // Erasing up to to + 3 removes the three characters of "}\r\n" and keeps the '*' that starts
    // the next line.
    text.erase(from, to + 3 - from);
    const size_t tblFrom = text.find("*OpenUI *ZKT_RADIOLIST_8: FontTbl");
    const size_t tblTo = text.find("*CloseUI\r\n", tblFrom);
    ASSERT_NE(tblTo, std::string::npos);
    // "*CloseUI\r\n" is 10 characters, so the whole FontTbl block goes, its closing line included.
    text.erase(tblFrom, tblTo + 10 - tblFrom);
    Open(text);
    uint32_t count = 99;
    EXPECT_EQ(GetDeviceFontList(Ctx(), &count), nullptr);
    // The device-font and cartridge queries set the count to 0 when their table is empty.
    EXPECT_EQ(count, 0u);
    count = 99;
    EXPECT_EQ(GetFontCartridgeList(Ctx(), &count), nullptr);
    EXPECT_EQ(count, 0u);
    // No substitution table: the count is left alone.
    count = 99;
    EXPECT_EQ(GetFontSubstitutionList(Ctx(), &count), nullptr);
    EXPECT_EQ(count, 99u);
}

// A hand-made image in a bare context: the header, two device-font entries
// with their names, and their table of pointers at the very end.
class FontTableBounds : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        // The image is the header, two entries, 16 bytes of names, and then two pointers that form
        // the table.
        length_ = kImageHeaderSize + 2 * sizeof(DeviceFontEntry) + 16 + 2 * sizeof(void*);
        // Extra kImageGuardBytes of zeros follow the length the header declares.
        block_.assign(length_ + kImageGuardBytes, 0);
        BYTE* base = block_.data();
        auto* h = reinterpret_cast<ModelImageHeader*>(base);
        h->totalLength = uint32_t(length_);
        auto* entries = reinterpret_cast<DeviceFontEntry*>(base + kImageHeaderSize);
        char* names = reinterpret_cast<char*>(base + kImageHeaderSize + 2 * sizeof(DeviceFontEntry));
        // "Courier" takes 8 bytes with its zero and "Symbol" 7 at offset 8, so both names fit in
        // the 16 bytes.
        std::memcpy(names, "Courier", 8);
        std::memcpy(names + 8, "Symbol", 7);
        entries[0] = DeviceFontEntry{1, {}, names};
        entries[1] = DeviceFontEntry{6, {}, names + 8};
        // The table fills the last two pointer slots of the declared length, so a third slot would
        // already lie outside the image.
        table_ = reinterpret_cast<DeviceFontEntry**>(base + length_ - 2 * sizeof(void*));
        table_[0] = &entries[0];
        table_[1] = &entries[1];
        h->slot[kSlotDeviceFonts] = table_;
        // The image lives in block_, which the fixture owns for the whole test.
        ctx_->modelImage = reinterpret_cast<ModelDescriptionImage*>(base);
    }
    void TearDown() override {
        // Clears the pointer so the context holds nothing into block_ once the fixture is torn
        // down.
        if (ctx_) ctx_->modelImage = nullptr;
        SettingsContextTest::TearDown();
    }
    // Writes the font count in the header that GetDeviceFontList is given; the tests set it to
    // values above and at the table's size.
    void SetCount(uint32_t n) { SetHeaderFontCount(&ctx_->modelImage->header, 0, n); }

    std::vector<BYTE> block_;
    uint64_t length_ = 0;
    DeviceFontEntry** table_ = nullptr;
};

TEST_F(FontTableBounds, ACountBeyondTheImageListsWhatTheImageHolds) {
    SetCount(2);
    uint32_t count = 0;
    FontListRecord* list = GetDeviceFontList(ctx_, &count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 2u);
    FreeMemory(list);
    // A count of a million: the table ends with the image.
    SetCount(1000000);
    list = GetDeviceFontList(ctx_, &count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(Name(list[1].name), u"Symbol");
    FreeMemory(list);
}

TEST_F(FontTableBounds, AnEntryOutsideTheImageEndsTheList) {
    SetCount(2);
    // Static, so its address lies outside block_; the list stops at the entry before it and gives
    // one record.
    static DeviceFontEntry outside{9, {}, nullptr};
    table_[1] = &outside;
    uint32_t count = 0;
    FontListRecord* list = GetDeviceFontList(ctx_, &count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(list[0].id, 1);
    FreeMemory(list);
    // A missing first entry: an empty list.
    table_[0] = nullptr;
    count = 99;
    EXPECT_EQ(GetDeviceFontList(ctx_, &count), nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(FontTableBounds, ANameOutsideTheImageIsEmpty) {
    SetCount(1);
    // The name pointer leads outside the image: the record keeps its id and gets an empty name.
    static const char elsewhere[] = "Elsewhere";
    reinterpret_cast<DeviceFontEntry*>(block_.data() + kImageHeaderSize)->name = const_cast<char*>(elsewhere);
    uint32_t count = 0;
    FontListRecord* list = GetDeviceFontList(ctx_, &count);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(Name(list[0].name), u"");
    FreeMemory(list);
}

TEST_F(FontTableBounds, WithoutAnImageNothingIsListed) {
    ctx_->modelImage = nullptr;
    uint32_t count = 99;
    // With no image all three queries give nullptr, and none of them writes the count, which stays
    // 99.
    EXPECT_EQ(GetDeviceFontList(ctx_, &count), nullptr);
    EXPECT_EQ(GetFontCartridgeList(ctx_, &count), nullptr);
    EXPECT_EQ(GetFontSubstitutionList(ctx_, &count), nullptr);
    EXPECT_EQ(count, 99u);
}

}  // namespace

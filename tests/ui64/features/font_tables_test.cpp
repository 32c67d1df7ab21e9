// The font tables of the printer's data as the user interface writes them: a
// shorter current table leaves no stale pairs, a default table never deletes
// current pairs, the two forms of an empty table, and the default table that
// a printer without one gets from the model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/context/block_refs.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/features/font_tables.h"

namespace {

using testsupport::W;
namespace sid = core::sid;
using core::FontSubstPair;

class FontTables : public ui64test::UiModulePrinter {
protected:
    // The 16-bit count under name, or -1 when the value is missing.
    int Count(const WCHAR* name) {
        // Reads exactly two bytes, low byte first, and requires a binary value of size 2.
        BYTE b[2] = {};
        DWORD type = 0, need = 0;
        if (GetPrinterDataW(printer_, W(name), &type, b, 2, &need) != ERROR_SUCCESS) return -1;
        EXPECT_EQ(type, DWORD(REG_BINARY));
        EXPECT_EQ(need, 2u);
        return b[0] | b[1] << 8;
    }
    // Formats a name such as "TTFontTable5" and answers whether the value can be read into 64
    // bytes.
    bool Exists(const WCHAR* format, int n) {
        WCHAR name[40];
        wsprintfW(name, format, n);
        BYTE b[64];
        DWORD type = 0, need = 0;
        return GetPrinterDataW(printer_, name, &type, b, sizeof b, &need) == ERROR_SUCCESS;
    }
    // The face of pair n under format, as 8-bit text of its UTF-16 name.
    std::string Face(const WCHAR* format, int n) {
        WCHAR name[40];
        wsprintfW(name, format, n);
        BYTE b[64] = {};
        DWORD type = 0, need = 0;
        if (GetPrinterDataW(printer_, name, &type, b, sizeof b, &need) != ERROR_SUCCESS) return "<missing>";
        // Each face value is stored as 64 bytes.
        EXPECT_EQ(need, 64u);
        std::string s;
        // Takes the low byte of each UTF-16 unit up to the first NUL, which is enough for the
        // ASCII names these tests use.
        for (int i = 0; i + 1 < 64 && b[i]; i += 2) s.push_back(char(b[i]));
        return s;
    }
    static void Name(WCHAR* field, const char* text) {
        auto* bytes = reinterpret_cast<BYTE*>(field);
        // Writes only the low byte of each unit. The high bytes come from Fill's memset, which
        // zeroes them first.
        for (int i = 0; text[i]; ++i) bytes[2 * i] = BYTE(text[i]);
    }
    // pairs "F1"/"D1" ... "Fn"/"Dn" with a prefix.
    static void Fill(FontSubstPair* pairs, int n, const char* prefix) {
        for (int i = 0; i < n; ++i) {
            // Zeroes each pair first so the names end in NUL and the rest of the record is zero.
            // Names look like "oldF1" and "oldD1".
            std::memset(&pairs[i], 0, sizeof pairs[i]);
            std::string f = std::string(prefix) + "F" + std::to_string(i + 1);
            std::string d = std::string(prefix) + "D" + std::to_string(i + 1);
            Name(reinterpret_cast<WCHAR*>(pairs[i].face), f.c_str());
            Name(reinterpret_cast<WCHAR*>(pairs[i].device), d.c_str());
        }
    }
    void SetUp() override {
        UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
    }
    // The context's current table: a copy of pairs held by the settings.
    void HoldTable(const FontSubstPair* pairs, int n, bool withArray = true) {
        // Frees the block the setting holds and sets it to 0, so no stale array is left behind.
        // Then, for n = 0, it still allocates one zeroed pair, so withArray gives an array that is
        // not null.
        core::FreeSettingBlock(uint32_t(core::GetSettingValue(ctx_, sid::rdmFontTable)));
        core::SetSettingValue(ctx_, sid::rdmFontTable, 0);
        if (withArray) {
            void* block = core::AllocZeroed(sizeof(FontSubstPair) * size_t(n > 0 ? n : 1));
            if (n > 0) std::memcpy(block, pairs, sizeof(FontSubstPair) * size_t(n));
            core::SetSettingBlock(ctx_, sid::rdmFontTable, block);
        }
        // The count is set after the block.
        core::SetSettingValue(ctx_, sid::rdmFontTableNum, n);
    }
    core::PrinterContext* ctx_ = nullptr;
};

TEST_F(FontTables, AShorterCurrentTableLeavesNoStalePairs) {
    FontSubstPair five[5], three[3];
    Fill(five, 5, "old");
    Fill(three, 3, "new");
    HoldTable(five, 5);
    // kFontListReplacePairs writes the pairs and counts. After five and then three, pairs 4 and 5
    // are deleted.
    ASSERT_EQ(core::SaveFontSubstTable(printer_, ctx_, core::kFontListReplacePairs), 1);
    EXPECT_TRUE(Exists(TEXT("TTFontTable%d"), 5));
    HoldTable(three, 3);
    ASSERT_EQ(core::SaveFontSubstTable(printer_, ctx_, core::kFontListReplacePairs), 1);
    EXPECT_EQ(Count(TEXT("FontTableNum")), 3);
    EXPECT_EQ(Count(TEXT("LastFontTableNum")), 3);
    EXPECT_EQ(Face(TEXT("TTFontTable%d"), 3), "newF3");
    EXPECT_EQ(Face(TEXT("DevFontTable%d"), 1), "newD1");
    for (int n : {4, 5}) {
        EXPECT_FALSE(Exists(TEXT("TTFontTable%d"), n)) << n;
        EXPECT_FALSE(Exists(TEXT("DevFontTable%d"), n)) << n;
    }
}

TEST_F(FontTables, TheDefaultTableNeverDeletesCurrentPairs) {
    FontSubstPair five[5], two[2];
    Fill(five, 5, "cur");
    Fill(two, 2, "def");
    // Flags 0 writes the current table and kFontListDefaultTable writes the default one.
    // LastFontTableNum stays 5 and all five Dev pairs remain.
    ASSERT_EQ(ui::WriteFontSubstTables(printer_, five, 5, 0), 1);
    ASSERT_EQ(ui::WriteFontSubstTables(printer_, two, 2, core::kFontListDefaultTable), 1);
    EXPECT_EQ(Count(TEXT("DefFontTableNum")), 2);
    EXPECT_EQ(Count(TEXT("LastFontTableNum")), 5);
    EXPECT_EQ(Face(TEXT("TTFontDefTable%d"), 2), "defF2");
    for (int n = 1; n <= 5; ++n) EXPECT_TRUE(Exists(TEXT("DevFontTable%d"), n)) << n;
}

TEST_F(FontTables, AnEmptyArrayDeletesEveryOldPair) {
    FontSubstPair four[4];
    Fill(four, 4, "x");
    HoldTable(four, 4);
    ASSERT_EQ(core::SaveFontSubstTable(printer_, ctx_, core::kFontListReplacePairs), 1);
    // An allocated array with a count of 0 writes both counts as 0 and deletes pairs 1 to 4.
    HoldTable(nullptr, 0, /*withArray=*/true);
    EXPECT_EQ(core::SaveFontSubstTable(printer_, ctx_, core::kFontListReplacePairs), 1);
    EXPECT_EQ(Count(TEXT("FontTableNum")), 0);
    EXPECT_EQ(Count(TEXT("LastFontTableNum")), 0);
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(Exists(TEXT("TTFontTable%d"), n)) << n;
}

TEST_F(FontTables, AnEmptyTableWithoutArrayLeavesTheOldPairs) {
    FontSubstPair four[4];
    Fill(four, 4, "x");
    HoldTable(four, 4);
    ASSERT_EQ(core::SaveFontSubstTable(printer_, ctx_, core::kFontListReplacePairs), 1);
    HoldTable(nullptr, 0, /*withArray=*/false);
    // Without pairs the writer writes nothing and answers 0.
    EXPECT_EQ(core::SaveFontSubstTable(printer_, ctx_, core::kFontListReplacePairs), 0);
    // The writer answers 0. FontTableNum reads 0, while LastFontTableNum stays 4 and the four
    // pairs remain.
    EXPECT_EQ(Count(TEXT("FontTableNum")), 0);
    EXPECT_EQ(Count(TEXT("LastFontTableNum")), 4);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Exists(TEXT("TTFontTable%d"), n)) << n;
}

TEST_F(FontTables, TheCoreFormOfTheWriterDeletesNothing) {
    FontSubstPair five[5], three[3];
    Fill(five, 5, "a");
    Fill(three, 3, "b");
    // After writing five pairs and then three, pair 5 is still there although LastFontTableNum
    // reads 3.
    ASSERT_EQ(core::WriteFontSubstPairs(printer_, five, 5, 0), 1);
    ASSERT_EQ(core::WriteFontSubstPairs(printer_, three, 3, 0), 1);
    EXPECT_EQ(Face(TEXT("TTFontTable%d"), 5), "aF5");
    EXPECT_EQ(Count(TEXT("LastFontTableNum")), 3);
}

TEST_F(FontTables, TheModuleSaveOfTheTablesReplacesThePairs) {
    FontSubstPair five[5], three[3];
    Fill(five, 5, "p");
    Fill(three, 3, "q");
    ASSERT_EQ(ui::WriteFontSubstTables(printer_, five, 5, 0), 1);
    HoldTable(three, 3);
    // SaveFontTables replaces the pairs: a count of 3 and no pair 4.
    EXPECT_EQ(ui::SaveFontTables(printer_, ctx_), 1);
    EXPECT_EQ(Count(TEXT("FontTableNum")), 3);
    EXPECT_EQ(Count(TEXT("LastFontTableNum")), 3);
    EXPECT_FALSE(Exists(TEXT("TTFontTable%d"), 4));
    EXPECT_EQ(Face(TEXT("TTFontTable%d"), 2), "qF2");
}

TEST_F(FontTables, AMissingDefaultTableIsWrittenFromTheModel) {
    // Passes when the delete succeeded or when the value was already missing.
    ASSERT_EQ(DeletePrinterDataW(printer_, W(TEXT("DefFontTableNum"))) == ERROR_SUCCESS ||
                  Count(TEXT("DefFontTableNum")) == -1,
              true);
    // With no default count stored, the default table is written from the model.
    EXPECT_EQ(ui::EnsureFontTables(printer_, ctx_), 1);
    // The sample model substitutes two faces in its table.
    EXPECT_EQ(Count(TEXT("DefFontTableNum")), 2);
    EXPECT_EQ(Face(TEXT("TTFontDefTable%d"), 1), "Arial");
    EXPECT_EQ(Face(TEXT("DevFontDefTable%d"), 2), "CG Times");
    // Present now: a second call writes nothing over a changed count.
    BYTE seven[2] = {7, 0};
    ASSERT_EQ(SetPrinterDataW(printer_, W(TEXT("DefFontTableNum")), REG_BINARY, seven, 2), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(ui::EnsureFontTables(printer_, ctx_), 1);
    EXPECT_EQ(Count(TEXT("DefFontTableNum")), 7);
}

TEST_F(FontTables, TheDefaultTableLoadsIntoTheSettings) {
    FontSubstPair two[2];
    Fill(two, 2, "d");
    ASSERT_EQ(core::WriteFontSubstPairs(printer_, two, 2, core::kFontListDefaultTable), 1);
    // The default pairs are copied into the settings, and memcmp shows a byte-for-byte copy.
    EXPECT_EQ(ui::LoadDefaultFontSubstTable(printer_, ctx_), 1);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmFontTableNum), 2);
    const auto* held = static_cast<const FontSubstPair*>(core::GetSettingBlock(ctx_, sid::rdmFontTable));
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::memcmp(held, two, sizeof two), 0);

    // A count whose pairs are missing leaves an empty table and answers 0.
    BYTE three[2] = {3, 0};
    ASSERT_EQ(SetPrinterDataW(printer_, W(TEXT("DefFontTableNum")), REG_BINARY, three, 2), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(ui::LoadDefaultFontSubstTable(printer_, ctx_), 0);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmFontTableNum), 0);
    EXPECT_EQ(core::GetSettingBlock(ctx_, sid::rdmFontTable), nullptr);

    // A count of 0: an empty table, answer 1.
    BYTE zero[2] = {0, 0};
    ASSERT_EQ(SetPrinterDataW(printer_, W(TEXT("DefFontTableNum")), REG_BINARY, zero, 2), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(ui::LoadDefaultFontSubstTable(printer_, ctx_), 1);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmFontTableNum), 0);
}

}  // namespace

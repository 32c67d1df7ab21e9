// Covers and chapters: the merge of new chapter points, delete and clear,
// the list's limits (a grown or negative ChapterMax, a count above the
// limit), the keys in the data initialisation file and in settings files,
// and the row's events and actions.
#include "common/rulemods/chapter_module.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devcomm/device_query.h"
#include "common/persist/printer_data_store.h"
#include "common/persist/section_transfer.h"
#include "common/persist/setting_ini.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/common/persist/persist_support.h"

namespace {

using namespace core;
using WString = std::u16string;

// Builds a one-row module table that wires ChapterRulesAction and ChapterRulesEvent. The array is
// static, so the returned pointer stays valid after the call, and count is set to 1 to match it.
const FeatureModuleEntry* ChapterOnlyTable(int32_t* count) {
    static const FeatureModuleEntry rows[] = {{8, nullptr, ChapterRulesAction, nullptr, ChapterRulesEvent}};
    *count = 1;
    return rows;
}

// A point of the expected list: page, tray, kind, print, range.
struct Point {
    // Kept as int for brace initialisation; Seed narrows page and tray to int16_t and kind and
    // print to uint8_t.
    int page, tray, kind, print;
    // Defaults to the empty text, so a Point without a range seeds a zeroed range field.
    const char16_t* range = u"";
};

// Each test gets a context built with only the chapter row, so any event or action dispatched
// reaches the chapter rules alone.
class ChapterTest : public persisttest::PersistTest {
protected:
    // The order matters: the base setup comes first, Rebuild then creates ctx_, and only then can
    // the data ini path be asked for and its folders made.
    void SetUp() override {
        PersistTest::SetUp();
        Rebuild();
        persisttest::MakeFoldersFor(GetDataIniPath(ctx_));
    }
    // A fresh context whose only feature module is the chapter row.
    void Rebuild() {
        // Releases whatever context the fixture held before building a new one. The hooks object
        // is local, so it is installed only around BuildContext and cleared before it goes out of
        // scope.
        ReleaseContext(ctx_, kReleaseDestroy);
        ModuleHooks hooks{nullptr, ChapterOnlyTable};
        SetModuleHooks(&hooks);
        ctx_ = BuildContext(printer_, printer_, nullptr, 4, kOwnerUserInterface, 0, nullptr);
        SetModuleHooks(nullptr);
        // An ASSERT inside this helper leaves only Rebuild, not the test that called it.
        ASSERT_NE(ctx_, nullptr);
        coretest::GiveSettingsBuffer(ctx_);
    }
    // Reads the count through uint32_t into int32_t, so a stored count of 0xFFFFFFFF would read as
    // -1 instead of a large positive number.
    int32_t Num() { return int32_t(uint32_t(Get(sid::wdmChapterNum))); }
    // Sets the list directly: limit max, the given records.
    void Seed(int max, const std::vector<Point>& points) {
        // The limit is set before the count so the list is sized first. The capacity check then
        // confirms the list follows wdmChapterMax.
        Set(sid::wdmChapterMax, uint32_t(max));
        Set(sid::wdmChapterNum, uint32_t(points.size()));
        ASSERT_EQ(GetChapterCapacity(ctx_), max);
        // Writes go through GetChapterRecord, so a point past what the list hands out fails the
        // ASSERT instead of being written.
        for (size_t i = 0; i < points.size(); ++i) {
            ChapterRecord* r = GetChapterRecord(ctx_, int(i));
            ASSERT_NE(r, nullptr);
            r->page = int16_t(points[i].page);
            r->tray = int16_t(points[i].tray);
            r->kind = uint8_t(points[i].kind);
            r->print = uint8_t(points[i].print);
            // The field is zeroed first because memcpy copies only the characters, two bytes each,
            // and no terminator.
            std::memset(r->range, 0, sizeof r->range);
            std::memcpy(r->range, points[i].range, std::char_traits<char16_t>::length(points[i].range) * 2);
        }
    }
    // These three settings are the values ValidateChapterList gives to newly merged pages.
    void Editing(int kind, int tray, int print) {
        Set(sid::wdmChapterKind, uint32_t(kind));
        Set(sid::wdmChapterTray, uint32_t(tray));
        Set(sid::wdmChapterPrint, uint32_t(print));
    }
    std::vector<Point> List() {
        std::vector<Point> out;
        // Stops at the first index where GetChapterRecord gives null. The range text is not
        // copied, so the Points read back carry an empty range.
        for (int i = 0; ChapterRecord* r = GetChapterRecord(ctx_, i); ++i) out.push_back({r->page, r->tray, r->kind, r->print});
        return out;
    }
    std::vector<int> Pages() {
        std::vector<int> out;
        for (const Point& p : List()) out.push_back(p.page);
        return out;
    }
    WString Range(int i) {
        ChapterRecord* r = GetChapterRecord(ctx_, i);
        return r ? WString(reinterpret_cast<const char16_t*>(r->range)) : WString(u"<none>");
    }
    WString IniKey(const WCHAR* file, const WString& key) {
        WCHAR buffer[64] = {};
        GetPrivateProfileStringW(GetPrinterSection(ctx_), key.c_str(), u"<none>", buffer, 64, file);
        return buffer;
    }
    // Writes into the printer's section of the data ini, which is where LoadChapterLimits and
    // LoadChapters read.
    void PutIni(const WString& key, const WString& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(GetPrinterSection(ctx_), key.c_str(), value.c_str(), GetDataIniPath(ctx_)));
    }
};

// ---- the merge ------------------------------------------------------------------------------

struct MergeCase {
    const char* name;
    // max is the list limit; trayMax is written to wdmChapterTrayMax before the merge.
    int max, trayMax;
    std::vector<Point> before;
    // The editing kind, tray and print given to each new page.
    int kind, tray, print;
    std::vector<uint32_t> pages;            // without the terminating 0
    std::vector<const char16_t*> ranges;    // empty: no range texts
    // Written to rdmFuncSelectCover and rdmCoverType, which decide whether page 1 may take a
    // chapter point.
    int cover, coverType;
    // The expected result of ValidateChapterList: in this table, 0 means the pages were merged and
    // 1 means they were refused.
    int answer;
    std::vector<int> pagesAfter;
};

// Makes gtest print only the case name instead of dumping every field.
void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class MergeTable : public ChapterTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(MergeTable, MergesOrRefusesWithTheRecordsUnchanged) {
    const MergeCase& c = GetParam();
    Seed(c.max, c.before);
    Set(sid::wdmChapterTrayMax, uint32_t(c.trayMax));
    Set(sid::rdmFuncSelectCover, uint32_t(c.cover));
    Set(sid::rdmCoverType, uint32_t(c.coverType));
    Editing(c.kind, c.tray, c.print);
    // ValidateChapterList takes a zero-terminated page list, so the case's pages get the 0
    // appended here.
    std::vector<uint32_t> pages = c.pages;
    pages.push_back(0);
    // Holds one range slot per page, terminator included, so indexes match the pages. The vector
    // value-initialises its entries, so slots with no text are all zeros.
    std::vector<std::array<WCHAR, kChapterRangeChars>> ranges(pages.size());
    for (size_t i = 0; i < c.ranges.size(); ++i) {
        ranges[i].fill(0);
        std::memcpy(ranges[i].data(), c.ranges[i], std::char_traits<char16_t>::length(c.ranges[i]) * 2);
    }
    // A case without range texts passes null, which exercises the merge path that has no ranges at
    // all.
    const auto* rangeArg =
        c.ranges.empty() ? nullptr : reinterpret_cast<const WCHAR(*)[kChapterRangeChars]>(ranges.data());
    EXPECT_EQ(ValidateChapterList(ctx_, pages.data(), rangeArg), c.answer) << c.name;
    // The pages are checked even after a refusal: a refused merge must leave the earlier records
    // as they were.
    EXPECT_EQ(Pages(), c.pagesAfter) << c.name;
}

// Worked cases: {5} merged with 3 becomes {3,5}. A full list of limit 2 refuses page 9 and keeps
// {3,5}. 65536 does not fit the int16_t page, and 40000 would read back negative. A printed cover
// (type 2) refuses page 1, while a blank one (type 1) accepts it. The pages {4,4,6} merge to
// {4,6}.
INSTANTIATE_TEST_SUITE_P(
    Chapters, MergeTable,
    ::testing::Values(
        MergeCase{"insert before", 4, 4, {{5, 2, 0, 1}}, 0, 3, 1, {3}, {}, 0, 0, 0, {3, 5}},
        MergeCase{"merge into an empty list", 4, 4, {}, 0, 3, 1, {2, 7}, {}, 0, 0, 0, {2, 7}},
        MergeCase{"overflow refused", 2, 4, {{3, 2, 0, 1}, {5, 2, 0, 1}}, 0, 2, 1, {9}, {}, 0, 0, 1, {3, 5}},
        MergeCase{"range inside a range point", 4, 4, {{6, 2, 3, 1, u"6-10"}}, 3, 2, 1, {4}, {u"4-8"}, 0, 0, 1, {6}},
        MergeCase{"range around a range point", 4, 4, {{6, 2, 3, 1, u"6-10"}}, 3, 2, 1, {4}, {u"4-12"}, 0, 0, 1, {6}},
        MergeCase{"range before a range point", 4, 4, {{6, 2, 3, 1, u"6-10"}}, 3, 2, 1, {2}, {u"2-5"}, 0, 0, 0, {2, 6}},
        MergeCase{"range covers a copy point", 4, 4, {{6, 2, 0, 1}}, 3, 3, 1, {4}, {u"4-8"}, 0, 0, 1, {6}},
        MergeCase{"printed cover takes page 1", 4, 4, {}, 3, 2, 1, {1}, {u"1-3"}, 1, 2, 1, {}},
        MergeCase{"blank cover leaves page 1", 4, 4, {}, 3, 2, 1, {1}, {u"1-3"}, 1, 1, 0, {1}},
        MergeCase{"two trays over a limit of one", 4, 1, {{3, 2, 0, 1}}, 0, 3, 1, {5}, {}, 0, 0, 1, {3}},
        MergeCase{"one tray within a limit of one", 4, 1, {{3, 2, 0, 1}}, 0, 2, 1, {5}, {}, 0, 0, 0, {3, 5}},
        MergeCase{"duplex on the tray of a printed point", 4, 4, {{3, 3, 0, 1}}, 0, 3, 2, {5}, {}, 0, 0, 1, {3}},
        MergeCase{"duplex on another tray", 4, 4, {{3, 3, 0, 1}}, 0, 2, 2, {5}, {}, 0, 0, 0, {3, 5}},
        MergeCase{"page beyond the record's field", 4, 4, {{3, 2, 0, 1}}, 0, 2, 1, {65536}, {}, 0, 0, 1, {3}},
        MergeCase{"page that would turn negative", 4, 4, {{3, 2, 0, 1}}, 0, 2, 1, {40000}, {}, 0, 0, 1, {3}},
        MergeCase{"pages out of order", 4, 4, {}, 0, 2, 1, {7, 4}, {}, 0, 0, 1, {}},
        MergeCase{"range text without terminator", 4, 4, {}, 3, 2, 1, {4}, {u"4-8888888888888"}, 0, 0, 1, {}},
        MergeCase{"range ending before it starts", 4, 4, {}, 3, 2, 1, {8}, {u"8-4"}, 0, 0, 1, {}},
        MergeCase{"range that is no number", 4, 4, {}, 3, 2, 1, {8}, {u"8-x"}, 0, 0, 1, {}},
        MergeCase{"a page given twice", 4, 4, {}, 0, 2, 1, {4, 4, 6}, {}, 0, 0, 0, {4, 6}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) {
        // gtest test names allow only letters, digits and underscores, so "insert before" becomes
        // "insert_before".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(ChapterTest, MergingAnExistingPageReplacesItsRecord) {
    Seed(4, {{5, 2, 0, 1}});
    Set(sid::wdmChapterTrayMax, 4);
    // The first merge adds page 3 with tray 3 and print 2 in front of the seeded page 5.
    Editing(0, 3, 2);
    const uint32_t pages[] = {3, 0};
    ASSERT_EQ(ValidateChapterList(ctx_, pages, nullptr), 0);
    // Merging page 5 again with kind 1 must overwrite the seeded record for 5 in place, so the
    // count stays 2.
    Editing(1, 6, 1);
    const uint32_t again[] = {5, 0};
    ASSERT_EQ(ValidateChapterList(ctx_, again, nullptr), 0);
    const std::vector<Point> list = List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Num(), 2);
    EXPECT_EQ(list[0].page, 3);
    EXPECT_EQ(list[0].tray, 3);
    EXPECT_EQ(list[0].print, 2);
    // A break takes neither tray nor print.
    EXPECT_EQ(list[1].page, 5);
    EXPECT_EQ(list[1].kind, 1);
    EXPECT_EQ(list[1].tray, 0);
    EXPECT_EQ(list[1].print, 0);
}

TEST_F(ChapterTest, ARangePointKeepsItsTextAndFillsTheDesignSlots) {
    // The seeded point uses tray 4 and the new range point uses kind 3 on tray 3. The test expects
    // each tray to be counted in its own group of slots.
    Seed(4, {{2, 4, 0, 1}});
    Set(sid::wdmChapterTrayMax, 4);
    Editing(3, 3, 1);
    const uint32_t pages[] = {5, 0};
    WCHAR ranges[2][kChapterRangeChars] = {{}, {}};
    // Copies 8 bytes, which is "5-9" plus its terminator.
    std::memcpy(ranges[0], u"5-9", 8);
    ASSERT_EQ(ValidateChapterList(ctx_, pages, ranges), 0);
    EXPECT_EQ(Range(1), u"5-9");
    EXPECT_EQ(Get(sid::wdmChapterTrayNum), 1u);
    EXPECT_EQ(Get(sid::wdmChapterUseTray1), 4u);
    EXPECT_EQ(Get(sid::wdmDesignTrayNum), 1u);
    EXPECT_EQ(Get(sid::wdmDesignUseTray1), 3u);
}

// ---- delete, clear, compare ---------------------------------------------------------------------

// The whole list for a caller that copies it: capacity + 1 records, the last
// one empty, resized with wdmChapterMax keeping the records that still fit.
TEST_F(ChapterTest, WholeListHasItsCapacityAndAnEmptyTerminator) {
    // Three records fill a limit of 3 completely, so the terminator is the slot just past them.
    Seed(3, {{3, 2, 0, 1}, {5, 2, 0, 1}, {9, 2, 0, 1}});
    int capacity = -1;
    ChapterRecord* all = GetChapterRecords(ctx_, &capacity);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(capacity, 3);
    // The whole list starts at record 0's own storage, not at a copy of it.
    EXPECT_EQ(all, GetChapterRecord(ctx_, 0));
    EXPECT_EQ(all[2].page, 9);
    EXPECT_EQ(all[3].page, 0);
    // Shrinking the limit to 2 keeps records 0 and 1, moves the terminator to index 2 and lowers
    // the count from 3 to 2.
    Set(sid::wdmChapterMax, 2);
    all = GetChapterRecords(ctx_, &capacity);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(capacity, 2);
    EXPECT_EQ(all[0].page, 3);
    EXPECT_EQ(all[1].page, 5);
    EXPECT_EQ(all[2].page, 0);
    EXPECT_EQ(Num(), 2) << "the count follows the smaller list";
    // A limit of 0 still gives the terminator; the capacity may be left out.
    Set(sid::wdmChapterMax, 0);
    all = GetChapterRecords(ctx_, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all[0].page, 0);
    // A null context gives null and still writes 0 to the capacity.
    EXPECT_EQ(GetChapterRecords(nullptr, &capacity), nullptr);
    EXPECT_EQ(capacity, 0);
}

TEST_F(ChapterTest, DeletingIndexZeroMovesTheRestUpAndRemembersTheCount) {
    Seed(4, {{3, 2, 0, 1}, {5, 2, 0, 1}, {9, 2, 0, 1}});
    // The delete needs the chapter dialog in the context's page table.
    ControlDescriptor controls[] = {{0, 2800}};
    // A one-control descriptor for the chapter dialog. Its values are only what the delete looks
    // up.
    PageDescriptor page{1044, 0, 0, "ZKT_IDD_DIALOG_CHAPTER", 0, controls, 0, 1};
    PageTable pages{1, &page};
    // The context's own table is saved and put back afterwards, so the rest of the test and the
    // teardown see it unchanged.
    PageTable* own = ctx_->pageTable;
    // The refused delete removes nothing: the pages after the single accepted delete are {5,9},
    // not fewer.
    EXPECT_EQ(DeleteChapterRecord(ctx_, 0), 1) << "no chapter dialog: refused";
    ctx_->pageTable = &pages;
    EXPECT_EQ(DeleteChapterRecord(ctx_, 0), 0);
    ctx_->pageTable = own;
    EXPECT_EQ(Pages(), (std::vector<int>{5, 9}));
    EXPECT_EQ(Num(), 2);
    // Holds the count from before the delete, 3, not the new 2.
    EXPECT_EQ(ctx_->workArea->chapterPreviousNum, 3u);
}

TEST_F(ChapterTest, ClearingEmptiesEveryRecord) {
    Seed(3, {{3, 2, 0, 1}, {5, 2, 0, 1}});
    EXPECT_EQ(ClearChapterRecords(ctx_), 0);
    EXPECT_EQ(Num(), 0);
    // Clearing also records the count from before it, 2.
    EXPECT_EQ(ctx_->workArea->chapterPreviousNum, 2u);
    // Raising the count again makes the cleared slots readable, and each of them must read page 0.
    Set(sid::wdmChapterNum, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetChapterRecord(ctx_, i)->page, 0) << i;
}

TEST_F(ChapterTest, RecordsDifferIgnoresTheRangeText) {
    Seed(3, {{3, 2, 3, 1, u"3-4"}});
    // Arrays of 4 match a capacity of 3 plus the terminator record.
    ChapterRecord a[4] = {}, b[4] = {};
    a[0] = b[0] = *GetChapterRecord(ctx_, 0);
    // Changes only a range character ("3-4" becomes "3-9"); a change there must not count as a
    // difference.
    b[0].range[2] = u'9';
    EXPECT_EQ(ChapterRecordsDiffer(ctx_, a, b), 0);
    b[0].print = 2;
    EXPECT_EQ(ChapterRecordsDiffer(ctx_, a, b), 1);
    // A null second list counts as different.
    EXPECT_EQ(ChapterRecordsDiffer(ctx_, a, nullptr), 1);
}

// ---- the limits --------------------------------------------------------------------------------

struct LimitCase {
    const char* name;
    int firstMax;             // the limit the list was sized by
    int records;              // records put in then
    const char16_t* iniMax;   // "ChapterMax" of the ini, read afterwards
    uint32_t laterNum;        // wdmChapterNum set afterwards
    int capacity, num;        // what the list then reports
};

// Makes gtest print only the case name.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LimitTable : public ChapterTest, public ::testing::WithParamInterface<LimitCase> {};

// Every operation of the list after the limit or the count moved stays within
// the block (the sanitizer build checks each access).
TEST_P(LimitTable, EveryWalkStaysWithinTheList) {
    const LimitCase& c = GetParam();
    std::vector<Point> seed;
    // Seeds pages 2, 4, 6 and so on, so a kept record can be recognised by its index.
    for (int i = 0; i < c.records; ++i) seed.push_back({2 * i + 2, 2, 0, 1});
    Seed(c.firstMax, seed);
    // The limit comes from the data ini and is applied by LoadChapterLimits, after the records
    // were put in under firstMax.
    PutIni(u"ChapterMax", c.iniMax);
    LoadChapterLimits(ctx_);
    // The count is set after the resize, so it can exceed the new capacity. The expectations
    // require it to be clamped.
    Set(sid::wdmChapterNum, c.laterNum);
    EXPECT_EQ(GetChapterCapacity(ctx_), c.capacity) << c.name;
    EXPECT_EQ(Num(), c.num) << c.name;
    EXPECT_EQ(int32_t(uint32_t(Get(sid::wdmChapterMax))), c.capacity) << c.name;
    // Index capacity is already outside the list.
    EXPECT_EQ(GetChapterRecord(ctx_, c.capacity), nullptr);
    // Records that still fit were kept.
    for (int i = 0; i < c.num && i < c.records; ++i) EXPECT_EQ(GetChapterRecord(ctx_, i)->page, 2 * i + 2) << c.name;
    // Each walker runs over the resized list; their results are ignored. What matters is that none
    // of them reads or writes outside the block, and that the final clear leaves a count of 0.
    SaveChapters(ctx_, nullptr);
    LoadChapters(ctx_, nullptr, 0);
    Set(sid::wdmChapterTrayMax, 8);
    Editing(0, 2, 1);
    const uint32_t pages[] = {1, 3, 0};
    ValidateChapterList(ctx_, pages, nullptr);
    DeriveChapterTrays(ctx_);
    ClearChapterRecords(ctx_);
    EXPECT_EQ(Num(), 0);
}

// For example, shrunk_limit sizes the list for 4 with 3 records, then reads a limit of 2: the
// capacity becomes 2 and a count of 3 drops to 2. A limit of -5 gives capacity 0 and count 0. A
// limit of 100000 is held to kChapterMaxLimit. A count of 40 or 0xFFFE over a limit of 3 reads as
// 3.
INSTANTIATE_TEST_SUITE_P(
    Chapters, LimitTable,
    ::testing::Values(LimitCase{"grown_limit", 2, 2, u"6", 2, 6, 2}, LimitCase{"shrunk_limit", 4, 3, u"2", 3, 2, 2},
                      LimitCase{"negative_limit", 3, 2, u"-5", 2, 0, 0},
                      LimitCase{"limit_beyond_the_pages", 3, 2, u"100000", 2, kChapterMaxLimit, 2},
                      LimitCase{"count_above_limit", 3, 2, u"3", 40, 3, 3},
                      LimitCase{"count_beyond_16_bits", 3, 2, u"3", 0xFFFE, 3, 3}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST_F(ChapterTest, LimitsComeFromTheDataIniAndANegativeOneSizesNothing) {
    // A negative ChapterMax must give an empty list, while ChapterTrayMax is still read on its
    // own.
    PutIni(u"ChapterMax", u"-7");
    PutIni(u"ChapterTrayMax", u"3");
    LoadChapterLimits(ctx_);
    EXPECT_EQ(GetChapterCapacity(ctx_), 0);
    EXPECT_EQ(Get(sid::wdmChapterMax), 0u);
    EXPECT_EQ(Get(sid::wdmChapterTrayMax), 3u);
    EXPECT_EQ(GetChapterRecord(ctx_, 0), nullptr);
}

// ---- keys ------------------------------------------------------------------------------------------

TEST_F(ChapterTest, SavingStopsAtTheFirstEmptyRecordAndWritesItsKeys) {
    // The second record has page 0, so it ends the list and the third record, page 7, is never
    // saved.
    Seed(4, {{3, 2, 0, 1}, {0, 0, 0, 0}, {7, 2, 0, 1}});
    EXPECT_EQ(SaveChapters(ctx_, nullptr), 0);
    const WCHAR* ini = GetDataIniPath(ctx_);
    EXPECT_EQ(IniKey(ini, u"wdmChapterPage1"), u"3");
    EXPECT_EQ(IniKey(ini, u"wdmChapterTray1"), u"2");
    EXPECT_EQ(IniKey(ini, u"wdmChapterKind1"), u"0");
    EXPECT_EQ(IniKey(ini, u"wdmChapterPrint1"), u"1");
    // The ending record still gets keys written, with page 0 and an empty range; the third record
    // gets none.
    EXPECT_EQ(IniKey(ini, u"wdmChapterPage2"), u"0");
    EXPECT_EQ(IniKey(ini, u"wdmChapterPageRange2"), u"");
    EXPECT_EQ(IniKey(ini, u"wdmChapterPage3"), u"<none>");
    // Saving also lowers the count to the records before the empty one: 1.
    EXPECT_EQ(Num(), 1);
}

TEST_F(ChapterTest, LoadingEndsTheListAtAPageTheRecordCannotHold) {
    // The count of 3 is set before loading; the load must lower it to the records it actually
    // read.
    Set(sid::wdmChapterMax, 4);
    Set(sid::wdmChapterNum, 3);
    PutIni(u"wdmChapterPage1", u"4");
    PutIni(u"wdmChapterTray1", u"3");
    PutIni(u"wdmChapterKind1", u"3");
    PutIni(u"wdmChapterPrint1", u"2");
    PutIni(u"wdmChapterPageRange1", u"4-123456789012345678");
    // 65536 does not fit the int16_t page, so the load stops here and page 9 after it is never
    // reached.
    PutIni(u"wdmChapterPage2", u"65536");
    PutIni(u"wdmChapterPage3", u"9");
    EXPECT_EQ(LoadChapters(ctx_, nullptr, 0), 1);
    EXPECT_EQ(Num(), 1);
    const ChapterRecord* r = GetChapterRecord(ctx_, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->page, 4);
    EXPECT_EQ(r->tray, 3);
    EXPECT_EQ(r->kind, 3);
    EXPECT_EQ(r->print, 2);
    EXPECT_EQ(Range(0), u"4-1234567890123") << "15 characters are read";
}

TEST_F(ChapterTest, DataIniRoundTripThroughTheStore) {
    PutIni(u"ChapterMax", u"5");
    PutIni(u"ChapterTrayMax", u"2");
    // Reads the limits written just above: a capacity of 5 and a tray limit of 2.
    ASSERT_EQ(LoadPrinterSettingsOnce(ctx_), 1);
    Editing(0, 2, 1);
    const uint32_t pages[] = {2, 6, 0};
    ASSERT_EQ(ValidateChapterList(ctx_, pages, nullptr), 0);
    // The data ini pass of the store is what writes wdmChapterNum and the per-record keys checked
    // below.
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaWork, kSaveDataIniPass), 1);
    const WCHAR* ini = GetDataIniPath(ctx_);
    EXPECT_EQ(IniKey(ini, u"wdmChapterNum"), u"2");
    EXPECT_EQ(IniKey(ini, u"wdmChapterPage2"), u"6");
    // Only the chapter list settings go into the ini this way.
    EXPECT_EQ(IniKey(ini, u"wdmHFFont"), u"<none>");

    // A fresh context has none of the records merged above, so the pages checked afterwards can
    // only come from the ini.
    Rebuild();
    EXPECT_EQ(LoadModulePrinterState(ctx_), 1u);
    // The test expects LoadModulePrinterState to leave chapterState at 1.
    EXPECT_EQ(ctx_->workArea->chapterState, 1u);
    EXPECT_EQ(GetChapterCapacity(ctx_), 5);
    EXPECT_EQ(Get(sid::wdmChapterTrayMax), 2u);
    EXPECT_EQ(Pages(), (std::vector<int>{2, 6}));
    EXPECT_EQ(GetChapterRecord(ctx_, 1)->tray, 2);
}

TEST_F(ChapterTest, SettingsFileRoundTripFollowsTheSectionTransfer) {
    const WCHAR* file = u"C:\\Users\\user\\chapters.rst";
    persisttest::MakeFoldersFor(file);
    Seed(4, {{3, 2, 0, 1}, {8, 5, 3, 2, u"8-11"}});
    // A write hands the module the section's text: the keys of each record
    // go into it, and nothing into the file beside the one rewrite.
    IniSectionBuffer lines;
    // The buffer must be initialised before the event appends lines to it, and freed once its text
    // is used.
    ASSERT_EQ(InitIniSectionBuffer(&lines), 1);
    SectionTransferredEvent saved{kSettingsWrite, file, &lines};
    DispatchModuleEvent(ctx_, kEventSectionTransferred, &saved);
    EXPECT_EQ(saved.failed, 0);
    // Each record writes five lines in this order, page, kind, tray, print, range, each ending in
    // CRLF. An empty range still gets its line.
    EXPECT_EQ(std::string(lines.data, lines.length),
              "wdmChapterPage1=3\r\nwdmChapterKind1=0\r\nwdmChapterTray1=2\r\nwdmChapterPrint1=1\r\n"
              "wdmChapterPageRange1=\r\n"
              "wdmChapterPage2=8\r\nwdmChapterKind2=3\r\nwdmChapterTray2=5\r\nwdmChapterPrint2=2\r\n"
              "wdmChapterPageRange2=8-11\r\n");
    EXPECT_EQ(GetFileAttributesW(file), INVALID_FILE_ATTRIBUTES);
    // The section header is added here, so the buffer holds only the key lines.
    const std::string section = "[P1]\r\n" + std::string(lines.data, lines.length);
    ASSERT_EQ(ReplaceIniFileSection(ctx_, file, u"P1", section.data(), uint32_t(section.size())), 1);
    FreeIniSectionBuffer(&lines);
    EXPECT_EQ(IniKey(file, u"wdmChapterPageRange2"), u"8-11");

    // Clearing sets the count to 0, so it is raised to 2 before the read; the pages and range
    // checked afterwards come only from the file.
    ClearChapterRecords(ctx_);
    Set(sid::wdmChapterNum, 2);
    SectionTransferredEvent loaded{kSettingsRead, file};
    DispatchModuleEvent(ctx_, kEventSectionTransferred, &loaded);
    EXPECT_EQ(Pages(), (std::vector<int>{3, 8}));
    EXPECT_EQ(Range(1), u"8-11");
    EXPECT_EQ(GetChapterRecord(ctx_, 1)->kind, 3);

    // A transfer of another group takes no chapter lines.
    ClearChapterRecords(ctx_);
    IniSectionBuffer other;
    ASSERT_EQ(InitIniSectionBuffer(&other), 1);
    // The quality flag marks another group, so the chapter rule appends nothing. The file still
    // holds the earlier page 3.
    SectionTransferredEvent quality{kSettingsWrite | kSettingsQuality, file, &other};
    DispatchModuleEvent(ctx_, kEventSectionTransferred, &quality);
    EXPECT_EQ(other.length, 0u);
    FreeIniSectionBuffer(&other);
    EXPECT_EQ(IniKey(file, u"wdmChapterPage1"), u"3");
}

// A settings-file write killed at any moment: the chapter keys are lines of
// the one rewrite of the section, so the section holds every key of a
// complete write, never the settings without the chapter list behind them.
TEST_F(ChapterTest, AWriteKilledAnywhereLeavesTheSectionWithItsChapterKeys) {
    const WCHAR* file = u"C:\\Users\\user\\killed.rst";
    persisttest::MakeFoldersFor(file);
    std::vector<Point> points;
    // Forty points fill a limit of 40, so a complete write ends with the keys of record 40.
    for (int page = 1; page <= 40; ++page) points.push_back({page, 2, 0, 1});
    Seed(40, points);
    // Writes the section again and again until killed; the first write's
    // length (in nanoseconds) goes into ready.
    auto start = [&](int64_t* took) {
        int ready[2];
        // The pipe carries the timing of the child's first write back to the parent.
        if (::pipe(ready) != 0) return pid_t(-1);
        // Buffered stdio output is flushed before fork so it is not written twice, once by each
        // process.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        // The child rewrites the section forever and never returns; it ends only when the test
        // kills it.
        if (child == 0) {
            for (int n = 0;; ++n) {
                const auto begin = std::chrono::steady_clock::now();
                TransferSettingsSectionAs(printer_, file, kSettingsWrite, ctx_, u"Mine");
                if (n == 0) {
                    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                           std::chrono::steady_clock::now() - begin)
                                           .count();
                    // If the timing cannot be sent whole, the child exits with a nonzero status,
                    // and the parent's short read then gives -1.
                    if (::write(ready[1], &ns, sizeof ns) != sizeof ns) ::_exit(12);
                }
            }
        }
        // The parent blocks here until the first write's timing arrives. A failed fork reads
        // nothing.
        const ssize_t got = child > 0 ? ::read(ready[0], took, sizeof *took) : 0;
        ::close(ready[0]);
        ::close(ready[1]);
        // Anything other than a full int64_t read gives -1, which fails the ASSERT_GT below.
        return got == ssize_t(sizeof *took) ? child : pid_t(-1);
    };
    // One complete write first gives the reference set of keys for every killed run.
    ASSERT_EQ(TransferSettingsSectionAs(printer_, file, kSettingsWrite, ctx_, u"Mine"), 1);
    const std::set<WString> whole = persisttest::SectionKeys(file, u"Mine");
    // The key of the last record's range shows that all 40 records were written.
    ASSERT_EQ(whole.count(u"wdmChapterPageRange40"), 1u);
    // A fixed seed makes the kill moments the same on every run.
    unsigned seed = 4711;
    for (int run = 0; run < 10; ++run) {
        int64_t took = 0;
        const pid_t child = start(&took);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(persisttest::KillAnywhereInASave(child, took, &seed));
        EXPECT_EQ(persisttest::SectionKeys(file, u"Mine"), whole) << "run " << run;
        // Stops after the first failing run instead of repeating the same failure ten times.
        if (HasFailure()) break;
    }
}

// ---- the row's events and actions -----------------------------------------------------------------

TEST_F(ChapterTest, StoreFiltersKeepTheMode2TransferToTheChapterListSettings) {
    struct Case {
        uint16_t id;
        int answer;
    } cases[] = {{sid::rdmWmID, 1}, {sid::wdmChapterNum, 0}, {sid::wdmChapterUseTray8, 0}, {sid::wdmChapterMax, 1}};
    for (const Case& c : cases) {
        for (uint32_t event : {kEventStoreSaveFilter, kEventStoreLoadFilter}) {
            // The answer must come back both as the return value and in the event's reserved
            // field, for both the save filter and the load filter.
            StoreFilterEvent e{2, D(c.id), 0};
            EXPECT_EQ(ChapterRulesEvent(ctx_, event, &e, nullptr), c.answer) << c.id;
            EXPECT_EQ(e.reserved, c.answer) << c.id;
        }
    }
    // wdmDesignTrayNum answers 1 and wdmChapterNum answers 0, in the return value and in answer
    // alike.
    SettingTransferEvent design{D(sid::wdmDesignTrayNum), 0};
    EXPECT_EQ(ChapterRulesEvent(ctx_, kEventSettingTransfer, &design, nullptr), 1);
    EXPECT_EQ(design.answer, 1);
    SettingTransferEvent num{D(sid::wdmChapterNum), 0};
    EXPECT_EQ(ChapterRulesEvent(ctx_, kEventSettingTransfer, &num, nullptr), 0);
    EXPECT_EQ(num.answer, 0);
}

TEST_F(ChapterTest, Action304MakesTheBackCoverMediaTypeTheCommonOne) {
    // Only the back cover holds 7, so the four other types at 2 must all be overwritten by it.
    Set(sid::rdmBackCoverMediaType, 7);
    for (uint16_t id : {sid::rdmCoverMediaType, sid::rdmMPInputMediaType, sid::rdmChapterMediaType,
                        sid::rdmReverseCoverMediaType})
        Set(id, 2);
    EXPECT_EQ(DispatchModuleAction(ctx_, 304), 1);
    for (uint16_t id : {sid::rdmCoverMediaType, sid::rdmBackCoverMediaType, sid::rdmMPInputMediaType,
                        sid::rdmChapterMediaType, sid::rdmReverseCoverMediaType})
        EXPECT_EQ(Get(id), 7u) << id;
    // This row returns 0 for action 308.
    EXPECT_EQ(DispatchModuleAction(ctx_, 308), 0);
}

TEST_F(ChapterTest, DefaultChapterTraysFromTheDeviceQuery) {
    struct FlagCase {
        int64_t flags, kind;
        int64_t answer;
    } flags[] = {{0x20, 1, 1}, {0x20, 2, 0}, {0x40, 2, 1}, {0x80, 3, 1}, {0x80, 0, 1}, {0x10, 0, 0}, {0xE0, 4, 0}};
    for (const FlagCase& c : flags) {
        BidiTrayFlagEvent e{c.flags, c.kind, 9};
        EXPECT_EQ(DispatchModuleEvent(ctx_, kEventBidiTrayFlags, &e), 1);
        EXPECT_EQ(e.answer, c.answer) << c.flags << " " << c.kind;
    }
    BYTE mask = 1;
    // With the flags 0x40 | 0x80 and the value 5, the second default tray takes 5, the third stays
    // 0, and the mask keeps its bit 1 and gains 8.
    BidiTrayFuncEvent f{0x40 | 0x80, 5, &mask};
    EXPECT_EQ(DispatchModuleEvent(ctx_, kEventBidiTrayFunc, &f), 1);
    EXPECT_EQ(Get(sid::rdmChapterDefTray2), 5u);
    EXPECT_EQ(Get(sid::rdmChapterDefTray3), 0u);
    EXPECT_EQ(mask, 1 | 8);
    // Reading the trays sets all three default trays to BidiTraySource(3).
    EXPECT_EQ(DispatchModuleEvent(ctx_, kEventBidiTraysRead, nullptr), 1);
    for (uint16_t id : {sid::rdmChapterDefTray1, sid::rdmChapterDefTray2, sid::rdmChapterDefTray3})
        EXPECT_EQ(Get(id), uint64_t(uint32_t(BidiTraySource(3)))) << id;
}

TEST_F(ChapterTest, TrayIndexesComeFromTheOptionValuesOfTheTray) {
    // Tray values and their option values of wdmChapterTray: 1 -> 2 (tray 1),
    // 2 -> 5 (tray 3), 3 -> 3 (tray 2), 4 -> 4 (bypass), 11 -> 7 (tray 5),
    // 256 -> 6 (tray 4), 286 -> 823 (cover feeder); 9 has no option.
    struct Case {
        int tray, index;
    } cases[] = {{1, 0}, {2, 2}, {3, 1}, {4, 27}, {11, 25}, {256, 3}, {286, 29}, {9, 0}};
    // For example, tray 2, whose option value is 5, gives index 2. Tray 9 has no option and gives
    // 0, the same index as tray 1.
    for (const Case& c : cases) EXPECT_EQ(GetChapterTrayIndex(ctx_, c.tray), c.index) << c.tray;
}

}  // namespace

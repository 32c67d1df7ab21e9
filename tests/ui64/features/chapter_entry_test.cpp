// Chapter page entry: the page text's parse (characters, hyphen rules,
// reversed ranges, page limits, single pages, the 512-value arrays), the sort,
// and Add over a context's chapter list (merge warnings restore the list and
// its tray slots).
#include "ui64/features/chapter_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/ui64/features/chapter_fixture.h"

namespace {

using namespace ui;
namespace sid = core::sid;

// answer is 0 for a parse that succeeds, otherwise the warning id; values are expected sorted,
// with each page once in kind 0.
struct ParseCase {
    const char* name;
    std::u16string text;
    int kind;
    int32_t limit;
    uint16_t answer;
    std::vector<uint32_t> values;
    std::vector<std::u16string> ranges;  // kind 3 only
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, TextGivesValuesOrAWarning) {
    const ParseCase& c = GetParam();
    // The text is copied into a zero-filled buffer of kChapterTextChars + 1, the size the parser
    // is given.
    std::vector<WCHAR> text(c.text.begin(), c.text.end());
    text.resize(kChapterTextChars + 1, 0);
    // Heap-allocated because the struct holds the value and range arrays.
    auto out = std::make_unique<ChapterPageValues>();
    EXPECT_EQ(ParseChapterPageText(text.data(), c.kind, c.limit, out.get()), c.answer);
    // After a warning the output is not compared.
    if (c.answer != 0) return;
    ASSERT_EQ(out->count, int(c.values.size()));
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(out->values[i], c.values[i]) << i;
    EXPECT_EQ(out->values[c.values.size()], 0u) << "a 0 ends the values";
    for (size_t i = 0; i < c.ranges.size(); ++i) EXPECT_EQ(std::u16string(out->ranges[i]), c.ranges[i]) << i;
}

// Example: "5-3" in kind 0 expands to 3, 4, 5, while "9-5" in kind 3 keeps one value 5 with the
// range text "5-9"; the limit counts values in kind 0 ("1-4" exceeds 3) and entries in kind 3 (two
// ranges exceed 1).
INSTANTIATE_TEST_SUITE_P(
    Chapters, ParseTable,
    ::testing::Values(
        ParseCase{"pages_sorted_once_each", u"5,3,3", 0, 10, 0, {3, 5}, {}},
        ParseCase{"reversed_range_swapped", u"5-3", 0, 10, 0, {3, 4, 5}, {}},
        ParseCase{"hyphen_at_the_end", u"3-", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"hyphen_at_the_start", u"-3", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"hyphen_before_a_comma", u"3-,5", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"two_hyphens", u"3--5", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"hyphen_chain", u"1-2-3", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"range_after_a_leading_comma", u",3-5", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"empty_piece", u"1,,2", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"trailing_comma_ignored", u"7,", 0, 10, 0, {7}, {}},
        ParseCase{"page_zero", u"0", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"last_page", u"30000", 0, 10, 0, {30000}, {}},
        ParseCase{"beyond_the_last_page", u"30001", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"range_to_beyond_the_last_page", u"29999-30001", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"range_from_zero", u"0-4", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"a_very_long_number", u"99999999999999999999", 0, 10, kMsgChapterBadRange, {}, {}},
        ParseCase{"letter", u"1,a", 0, 10, kMsgChapterBadCharacter, {}, {}},
        ParseCase{"blank", u"1, 2", 0, 10, kMsgChapterBadCharacter, {}, {}},
        ParseCase{"empty_text", u"", 0, 10, 0, {}, {}},
        ParseCase{"mixed", u"9,3,10-12,1", 0, 10, 0, {1, 3, 9, 10, 11, 12}, {}},
        ParseCase{"range_overlapping_pages_once", u"4,3-5,5", 0, 10, 0, {3, 4, 5}, {}},
        ParseCase{"ranges_over_the_limit", u"1-4", 0, 3, kMsgChapterTooMany, {}, {}},
        ParseCase{"ranges_at_the_limit", u"1-3", 0, 3, 0, {1, 2, 3}, {}},
        ParseCase{"kind3_ranges_keep_text", u"10-12,5", 3, 10, 0, {5, 10}, {u"5", u"10-12"}},
        ParseCase{"kind3_reversed_range", u"9-5", 3, 10, 0, {5}, {u"5-9"}},
        ParseCase{"kind3_one_page_range", u"7-7", 3, 10, 0, {7}, {u"7"}},
        ParseCase{"kind3_same_first_page_kept_in_order", u"5-9,5-7", 3, 10, 0, {5, 5}, {u"5-9", u"5-7"}},
        ParseCase{"kind3_ranges_over_the_limit", u"1-2,4-5", 3, 1, kMsgChapterTooMany, {}, {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// The arrays hold 512 values whatever the limit says: single pages beyond
// them are dropped without a word, ranges that would overfill them are
// refused.
TEST(ChapterParse, ArraysBoundEveryWrite) {
    // 128 three-digit pages take 384 digits plus 127 commas, 511 characters, which fits the text
    // buffer.
    std::u16string pages;
    // 512 characters hold 128 three-digit pages and commas ("100,101,...").
    for (int p = 100; p < 228; ++p) {
        if (!pages.empty()) pages += u",";
        const std::string s = std::to_string(p);
        pages += std::u16string(s.begin(), s.end());
    }
    auto out = std::make_unique<ChapterPageValues>();
    std::vector<WCHAR> text(pages.begin(), pages.end());
    text.resize(kChapterTextChars + 1, 0);
    // With a limit of 30000 only the arrays bound the result: all 128 pages are kept.
    EXPECT_EQ(ParseChapterPageText(text.data(), 0, 30000, out.get()), 0);
    EXPECT_EQ(out->count, 128);

    // A range of 600 pages fills the arrays before a limit of 30000: refused.
    std::vector<WCHAR> range = {u'1', u'-', u'6', u'0', u'0', 0};
    // The same output struct is reused; 600 pages would exceed 512 values, so the parse is
    // refused.
    EXPECT_EQ(ParseChapterPageText(range.data(), 0, 30000, out.get()), kMsgChapterTooMany);
    // 512 pages from a range, then single pages that are dropped silently.
    std::vector<WCHAR> full = {u'1', u'-', u'5', u'1', u'2', u',', u'9', u'0', u'0', 0};
    // "1-512" fills all 512 values exactly, 900 is dropped, the result is still 0 and index 512
    // still holds the ending 0.
    EXPECT_EQ(ParseChapterPageText(full.data(), 0, 30000, out.get()), 0);
    EXPECT_EQ(out->count, 512);
    EXPECT_EQ(out->values[511], 512u);
    EXPECT_EQ(out->values[512], 0u);
}

// In kind 3 the sort moves each range text with its first page, so the five entries come out as 1,
// 2, 9, 20-25, 30-31.
TEST(ChapterParse, ShellSortMovesRangeTextsWithTheirValues) {
    std::vector<WCHAR> text;
    const std::u16string t = u"30-31,2,20-25,1,9";
    text.assign(t.begin(), t.end());
    text.resize(kChapterTextChars + 1, 0);
    auto out = std::make_unique<ChapterPageValues>();
    ASSERT_EQ(ParseChapterPageText(text.data(), 3, 10, out.get()), 0);
    const std::vector<uint32_t> values = {1, 2, 9, 20, 30};
    const std::vector<std::u16string> ranges = {u"1", u"2", u"9", u"20-25", u"30-31"};
    ASSERT_EQ(out->count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out->values[i], values[size_t(i)]);
        EXPECT_EQ(std::u16string(out->ranges[i]), ranges[size_t(i)]);
    }
}

// ---- Add over a context --------------------------------------------------------------------

using chaptertest::Point;
using ChapterAddTest = chaptertest::ChapterDialogTest;

TEST_F(ChapterAddTest, PagesMergeIntoTheListAndAnEqualPageIsReplaced) {
    // Each Point lists page, tray, kind and print; adding "5,3" with tray 4 and print 2 replaces
    // page 3, inserts 5 before 8 and makes the count 3.
    Seed(10, 4, {{3, 2, 0, 1}, {8, 2, 0, 1}});
    EXPECT_EQ(Add(u"5,3", 0, 4, 2), 0);
    EXPECT_EQ(List(), (std::vector<std::vector<int>>{{3, 4, 0, 2}, {5, 4, 0, 2}, {8, 2, 0, 1}}));
    EXPECT_EQ(Get(sid::wdmChapterNum), 3);
    EXPECT_TRUE(enginetest::ShownBoxes().empty());
    // A break takes neither tray nor print.
    EXPECT_EQ(Add(u"9", 1, 4, 2), 0);
    EXPECT_EQ(List().back(), (std::vector<int>{9, 0, 1, 0}));
}

TEST_F(ChapterAddTest, KindThreeKeepsTheFirstOfTwoRangesWithOnePage) {
    Seed(10, 4, {});
    // Both ranges begin at page 5, so only "5-9", the first, is kept.
    EXPECT_EQ(Add(u"5-9,5-7", 3, 2, 1), 0);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(Range(0), u"5-9");
    EXPECT_EQ(Add(u"12", 3, 2, 1), 0);
    EXPECT_EQ(Range(1), u"12") << "a single page is a one-page range";
    // Adding with tray 2 records one design tray, namely 2, in the design tray settings.
    EXPECT_EQ(Get(sid::wdmDesignTrayNum), 1);
    EXPECT_EQ(Get(sid::wdmDesignUseTray1), 2);
}

// max bounds the list and trayMax the trays in use; before seeds the list, and the rest is passed
// to Add along with the expected warning.
struct RefusalCase {
    const char* name;
    int max, trayMax;
    std::vector<Point> before;
    std::u16string text;
    int kind, tray, print;
    uint16_t warning;
};

class ChapterRefusalTable : public chaptertest::ChapterDialogTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ChapterRefusalTable, WarningRestoresTheListAndItsTraySlots) {
    const RefusalCase& c = GetParam();
    Seed(c.max, c.trayMax, c.before);
    // Distinct values 77, 78 and 79 in the tray slots make any partial write by a refused Add
    // visible; the printed front cover is what refuses the range starting at page 1.
    Set(sid::rdmFuncSelectCover, 1);  // a printed front cover
    Set(sid::rdmCoverType, 2);
    Set(sid::wdmChapterTrayNum, 1);
    Set(sid::wdmChapterUseTray1, 77);
    Set(sid::wdmChapterUseTray2, 78);
    Set(sid::wdmDesignTrayNum, 0);
    Set(sid::wdmDesignUseTray1, 79);
    // Snapshot of the seeded list, which every refusal must leave unchanged.
    const auto before = List();
    EXPECT_EQ(Add(c.text, c.kind, c.tray, c.print), c.warning);
    ASSERT_EQ(enginetest::ShownBoxes().size(), 1u);
    // Each refusal shows exactly one box, with a warning icon and OK only.
    EXPECT_EQ(enginetest::ShownBoxes()[0].style, UINT(MB_ICONWARNING | MB_OK));
    EXPECT_EQ(List(), before);
    EXPECT_EQ(Get(sid::wdmChapterNum), int64_t(c.before.size()));
    EXPECT_EQ(Get(sid::wdmChapterTrayNum), 1);
    EXPECT_EQ(Get(sid::wdmChapterUseTray1), 77);
    EXPECT_EQ(Get(sid::wdmChapterUseTray2), 78);
    EXPECT_EQ(Get(sid::wdmDesignTrayNum), 0);
    EXPECT_EQ(Get(sid::wdmDesignUseTray1), 79);
}

// Example: list_full_after_merge has max 2, and pages 3 and 5 plus the new 9 make three;
// more_trays_than_allowed adds tray 3 beside tray 2 under a tray limit of 1;
// duplex_on_a_printed_tray puts print 2 on tray 3, which already holds print 1.
INSTANTIATE_TEST_SUITE_P(
    Chapters, ChapterRefusalTable,
    ::testing::Values(
        RefusalCase{"bad_character", 10, 4, {{3, 2, 0, 1}}, u"4;5", 0, 2, 1, kMsgChapterBadCharacter},
        RefusalCase{"bad_range", 10, 4, {{3, 2, 0, 1}}, u"4-", 0, 2, 1, kMsgChapterBadRange},
        RefusalCase{"list_full_after_merge", 2, 4, {{3, 2, 0, 1}, {5, 2, 0, 1}}, u"9", 0, 2, 1, kMsgChapterTooMany},
        RefusalCase{"range_around_a_page", 10, 4, {{6, 2, 0, 1}}, u"4-8", 3, 2, 1, kMsgChapterOverlap},
        RefusalCase{"page_inside_a_range", 10, 4, {{6, 2, 3, 1, u"6-10"}}, u"4-8", 3, 2, 1, kMsgChapterOverlap},
        RefusalCase{"range_on_the_cover_page", 10, 4, {}, u"1-3", 3, 2, 1, kMsgChapterCoverPage},
        RefusalCase{"more_trays_than_allowed", 10, 1, {{3, 2, 0, 1}}, u"5", 0, 3, 1, kMsgChapterTooManyTrays},
        RefusalCase{"duplex_on_a_printed_tray", 10, 4, {{3, 3, 0, 1}}, u"5", 0, 3, 2, kMsgChapterDuplexTray}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace

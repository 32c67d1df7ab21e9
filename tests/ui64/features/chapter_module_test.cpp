// The covers and chapters module: tray-list marks, the chapter list's row
// texts and columns, the header over the list (its captions and where they
// start), delete and its selection, delete all, the dialog's
// close with OK and Cancel, the one-copy history, the Delete button's state,
// the chapter tray warning of the Covers tab, and the actions it answers.
#include "ui64/features/chapter_module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/context/modules.h"
#include "common/context/strings.h"
#include "common/settings/page_table.h"
#include "tests/ui64/features/chapter_fixture.h"
#include "ui64/engine/dialog_proc.h"

namespace {

using chaptertest::Point;
namespace sid = core::sid;

// Keeps the module's private block in saved_, whose address every event and action call passes,
// and frees it before the fixture's own teardown.
class ChapterModuleTest : public chaptertest::ChapterDialogTest {
protected:
    void TearDown() override {
        core::FreeMemory(saved_);
        ChapterDialogTest::TearDown();
    }
    int Event(uint32_t event, void* param = nullptr) { return ui::ChapterModuleEvent(ctx_, event, param, &saved_); }
    void* saved_ = nullptr;  // the row's private block
};

// ---- tray-list marks ----------------------------------------------------------------------

struct MarkCase {
    // One row of the mark table: the list control, the bidirectional report mask, the chapter tray
    // limit, the three separator masks, the option value, the stored value and the expected mark,
    // 0 for none.
    const char* name;
    uint16_t control;
    int bidi;
    int trayMax;
    int sep1, sep2, sep3;
    uint32_t option;
    uint32_t stored;
    uint16_t mark;
};

class TrayMarkTable : public ChapterModuleTest, public ::testing::WithParamInterface<MarkCase> {};

// The defaults give the cover tray 3, the slip sheet tray 4 and the reverse cover tray 5, and
// chapter trays 3, 4 and 5. By the table, a report bit matching the control's tray yields a mark,
// and only the low 16 bits of the stored value count: 0x10003 still matches 3. A chapter tray past
// the limit gets none, and without a report a separator mask bit at the tray index (option 5 →
// index 2, bit 2 of sep2) yields one. A report beats a mask, and control 2017 never gets a mark.
TEST_P(TrayMarkTable, MarkFollowsTheDeviceReportOrTheSeparatorMasks) {
    const MarkCase& c = GetParam();
    Set(sid::rdmBidiFunc, c.bidi);
    Set(sid::wdmChapterTrayMax, c.trayMax);
    Set(sid::rdmCoverDefTray, 3);
    Set(sid::rdmMPDefTray, 4);
    Set(sid::rdmReverseCoverDefTray, 5);
    Set(sid::rdmChapterDefTray1, 3);
    Set(sid::rdmChapterDefTray2, 4);
    Set(sid::rdmChapterDefTray3, 5);
    Set(sid::rdmTrayChapterSep1, c.sep1);
    Set(sid::rdmTrayChapterSep2, c.sep2);
    Set(sid::rdmTrayChapterSep3, c.sep3);
    EXPECT_EQ(ui::TrayListMark(ctx_, c.control, c.option, c.stored), c.mark);
}

// Option values 3, 5 and 6 are tray indexes 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Chapters, TrayMarkTable,
    ::testing::Values(
        MarkCase{"cover_reported", 2440, 0x1, 1, 0, 0, 0, 3, 3, 916},
        MarkCase{"back_cover_reported", 2752, 0x1, 1, 0, 0, 0, 3, 3, 916},
        MarkCase{"cover_not_reported", 2440, 0x2, 1, 0, 0, 0, 3, 3, 0},
        MarkCase{"cover_other_tray", 2440, 0x1, 1, 0, 0, 0, 5, 5, 0},
        MarkCase{"cover_16_bit_compare", 2440, 0x1, 1, 0, 0, 0, 3, 0x10003, 916},
        MarkCase{"slip_sheet_reported", 2443, 0x2, 1, 0, 0, 0, 4, 4, 911},
        MarkCase{"reverse_cover_reported", 2846, 0x40, 1, 0, 0, 0, 5, 5, 919},
        MarkCase{"chapter_tray_1_reported", 2771, 0x4, 3, 0, 0, 0, 3, 3, 912},
        MarkCase{"chapter_tray_2_reported", 2771, 0x8, 3, 0, 0, 0, 5, 4, 913},
        MarkCase{"chapter_tray_2_beyond_the_limit", 2771, 0x8, 1, 0, 0, 0, 5, 4, 0},
        MarkCase{"chapter_tray_3_reported", 2771, 0x10, 3, 0, 0, 0, 6, 5, 914},
        MarkCase{"separator_without_report", 2771, 0, 1, 0, 1 << 2, 0, 5, 9, 913},
        MarkCase{"separator_mask_3", 2771, 0, 1, 0, 0, 1 << 3, 6, 9, 914},
        MarkCase{"first_mark_wins", 2771, 0x4, 3, 0, 1 << 1, 0, 3, 3, 912},
        MarkCase{"other_list", 2017, 0xFF, 3, 0xFF, 0, 0, 3, 3, 0}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// ---- the list ----------------------------------------------------------------------------

TEST_F(ChapterModuleTest, ColumnsStartAtFractionsOfTheEdgeSum) {
    // W = right + left: a row from 10 to 330 gives W = 340.
    const int expected[5] = {0, 340 * 24 / 320, 340 * 50 / 320, 340 * 142 / 320, 340 * 246 / 320};
    // Integer division truncates: 340 × 24 / 320 = 25.5 gives 25, and 340 × 246 / 320 = 261.375
    // gives 261.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(ui::ChapterColumnStart(340, k), expected[k]) << k;
    EXPECT_EQ(ui::ChapterColumnStart(340, 1), 25);
    EXPECT_EQ(ui::ChapterColumnStart(340, 4), 261);
}

TEST_F(ChapterModuleTest, RowTextsShowNumberPageKindTrayAndPrint) {
    // Three records in a capacity of four, so row 3 lies past the used records. Record 1 has kind
    // 1, and record 2 carries a range.
    Seed(4, 4, {{3, 2, 0, 1}, {5, 2, 1, 0}, {7, 3, 3, 2, u"7-9"}});
    WCHAR cols[5][64];
    ui::ChapterRowTexts(ctx_, 0, cols);
    EXPECT_EQ(std::u16string(cols[0]), u"1");
    EXPECT_EQ(std::u16string(cols[1]), u"3");
    ui::ChapterRowTexts(ctx_, 1, cols);
    EXPECT_EQ(std::u16string(cols[1]), u"5");
    EXPECT_EQ(std::u16string(cols[3]), u"") << "a break has no tray";
    EXPECT_EQ(std::u16string(cols[4]), u"");
    ui::ChapterRowTexts(ctx_, 2, cols);
    EXPECT_EQ(std::u16string(cols[1]), u"7-9") << "a range shows its text";
    // Rows past the used records show only their number.
    ui::ChapterRowTexts(ctx_, 3, cols);
    EXPECT_EQ(std::u16string(cols[0]), u"4");
    for (int k = 1; k < 5; ++k) EXPECT_EQ(std::u16string(cols[k]), u"") << k;
}

// The row texts with the sample printer's resource library, whose strings
// name the kinds, trays and print values: the tray column takes the string
// of the tray's option value (wdmChapterTray maps stored 1 to option 2,
// "Tray 1", and stored 2 to option 5, "Tray 3").
class ChapterRowTextTest : public ChapterModuleTest {
protected:
    // The library is copied to the host path of the driver directory, so LoadLibraryW can find it
    // by bare name. The context then reads its strings from that module.
    void SetUp() override {
        ChapterModuleTest::SetUp();
        if (HasFatalFailure()) return;
        const std::u16string driverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
        std::filesystem::copy_file(testsupport::BinDir() + "/Dalvexus.dll", Host(driverDir + u"\\Dalvexus.dll"),
                                   std::filesystem::copy_options::overwrite_existing);
        strings_ = LoadLibraryW(u"Dalvexus.dll");
        ASSERT_NE(strings_, nullptr) << GetLastError();
        ctx_->resourceModule = strings_;
    }
    void TearDown() override {
        // The context's module is restored before FreeLibrary, so it never holds a freed handle.
        if (ctx_) ctx_->resourceModule = library_;
        if (strings_) FreeLibrary(strings_);
        ChapterModuleTest::TearDown();
    }
    HMODULE strings_ = nullptr;
};

struct RowCase {
    int row;
    const char16_t* columns[5];
};

TEST_F(ChapterRowTextTest, TrayAndPrintShowForTrayKindAndRangesOnly) {
    // By the expected texts, only kinds 0 and 3 show a tray and a print value. Stored tray 1 reads
    // "Tray 1" and stored tray 2 reads "Tray 3". Print 1, 2 and 0 read "One side", "Both sides"
    // and "Blank". Row 5 is past the five records and shows only its number.
    Seed(6, 4, {{3, 1, 0, 1}, {5, 2, 1, 0}, {7, 2, 3, 2, u"7-9"}, {12, 1, 2, 0}, {15, 2, 0, 0}});
    const RowCase cases[] = {
        {0, {u"1", u"3", u"Tray", u"Tray 1", u"One side"}},
        {1, {u"2", u"5", u"Chapter", u"", u""}},
        {2, {u"3", u"7-9", u"Page range", u"Tray 3", u"Both sides"}},
        {3, {u"4", u"12", u"Separator", u"", u""}},
        {4, {u"5", u"15", u"Tray", u"Tray 3", u"Blank"}},
        {5, {u"6", u"", u"", u"", u""}},
    };
    for (const RowCase& c : cases) {
        WCHAR cols[5][64];
        ui::ChapterRowTexts(ctx_, c.row, cols);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(std::u16string(cols[k]), std::u16string(c.columns[k])) << "row " << c.row << " column " << k;
    }
}

TEST_F(ChapterRowTextTest, HeaderCaptionsNameTheColumns) {
    const char16_t* expected[5] = {u"No.", u"Page", u"Kind", u"Tray", u"Print"};
    for (int k = 0; k < 5; ++k) {
        WCHAR caption[64] = {};
        // Each caption is loaded by the id at the same column index of kChapterHeaderCaptions,
        // into a 64-character buffer.
        core::LoadResourceString(ctx_, ui::kChapterHeaderCaptions[k], caption, 64, 1);
        EXPECT_EQ(std::u16string(caption), std::u16string(expected[k])) << k;
    }
}

struct HeaderCase {
    const char* name;
    // Inputs: the list's width, the rows' client width, the border and the least width each
    // caption needs; expected output: the five header widths.
    int listWidth, clientWidth, border;
    int least[5];
    int widths[5];
};

class HeaderWidthTable : public ::testing::TestWithParam<HeaderCase> {};

// A list 200 pixels wide with a 1-pixel border and a 17-pixel scroll bar has
// rows 182 wide: with no caption needing room its columns start at
// 182 x {24,50,142,246} / 320 = 13, 28, 80 and 139, one pixel further right
// in the list's window. Rows 282 wide start at 21, 44, 125 and 216; captions
// needing 30 and 40 pixels move the second and third columns to 30 and 70.
// Rows 200 wide whose last caption needs 80 pull the last column back from
// 153 to 120. Rows too narrow for every caption keep the left ones whole.
TEST_P(HeaderWidthTable, CaptionsStartWhereTheRowsDrawTheirColumns) {
    const HeaderCase& c = GetParam();
    int widths[5];
    // Widths are gaps between successive column starts, with the last running to the list's edge:
    // 14 + 15 + 52 + 59 + 60 = 200. When the fourth start (140) lies beyond a 120-wide list, the
    // last width is 0, not negative. In too_narrow_for_all the left widths stay whole even though
    // they add up to 130 in a 100-wide list.
    ui::ChapterHeaderWidths(c.listWidth, c.clientWidth, c.border, c.least, widths);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(widths[k], c.widths[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, HeaderWidthTable,
    ::testing::Values(HeaderCase{"scroll_bar_and_border", 200, 182, 1, {}, {14, 15, 52, 59, 60}},
                      HeaderCase{"no_border", 320, 320, 0, {}, {24, 26, 92, 104, 74}},
                      HeaderCase{"list_narrower_than_its_columns", 120, 182, 1, {}, {14, 15, 52, 59, 0}},
                      HeaderCase{"no_room_for_rows", 40, 0, 2, {}, {2, 0, 0, 0, 38}},
                      HeaderCase{"captions_wider_than_fractions", 300, 282, 1, {30, 40, 35, 35, 40}, {31, 40, 55, 91, 83}},
                      HeaderCase{"last_caption_pulls_back", 202, 200, 1, {10, 10, 10, 10, 80}, {16, 16, 57, 32, 81}},
                      HeaderCase{"too_narrow_for_all", 100, 100, 0, {40, 40, 40, 10, 10}, {40, 40, 40, 10, 0}}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// The header's id is no control of the chapter dialog's page: the engine
// finds no row for it, so nothing binds, hides or greys it.
TEST(ChapterHeader, IdIsNoControlOfTheChapterDialog) {
    const core::PageTable* pages = &core::kModulePageTable;
    core::PageDescriptor* dialog = core::FindPage(pages, core::pid::kDialogChapter);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(core::FindControl(pages, dialog, int16_t(core::cid::kChapterList)), nullptr);
    EXPECT_EQ(ui::ChapterHeaderId(core::cid::kChapterList), 2801);
    // The header id, 2801, is derived from the list's id, and the table lookup for it returns
    // null.
    EXPECT_EQ(core::FindControl(pages, dialog, int16_t(ui::ChapterHeaderId(core::cid::kChapterList))), nullptr);
}

// ---- delete ---------------------------------------------------------------------------------

struct DeleteCase {
    const char* name;
    // The row selected before the delete (-1 for none), the pages left afterwards and the
    // selection DeleteChapterEntry returns.
    int selected;
    std::vector<int> pagesAfter;
    int selectAfter;
};

class DeleteTable : public ChapterModuleTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTable, SelectionStaysOrMovesToTheRowBefore) {
    const DeleteCase& c = GetParam();
    // Three records in a capacity of five. A delete saves the count it found (3) in
    // chapterPreviousNum. Without a selection nothing is deleted and the saved count stays 0.
    // Deleting the last used row returns the row before it.
    Seed(5, 4, {{3, 2, 0, 1}, {5, 2, 0, 1}, {9, 2, 0, 1}});
    EXPECT_EQ(ui::DeleteChapterEntry(ctx_, c.selected), c.selectAfter);
    std::vector<int> pages;
    for (const auto& r : List()) pages.push_back(r[0]);
    EXPECT_EQ(pages, c.pagesAfter);
    EXPECT_EQ(ctx_->workArea->chapterPreviousNum, c.selected < 0 ? 0u : 3u) << "the saved count";
}

INSTANTIATE_TEST_SUITE_P(Chapters, DeleteTable,
                         ::testing::Values(DeleteCase{"first", 0, {5, 9}, 0}, DeleteCase{"middle", 1, {3, 9}, 1},
                                           DeleteCase{"last_used", 2, {3, 5}, 1},
                                           DeleteCase{"no_selection", -1, {3, 5, 9}, -1}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

TEST_F(ChapterModuleTest, CancelAfterADeleteRestoresTheCountAndTheHistoryTheRecords) {
    Seed(5, 4, {{3, 2, 0, 1}, {5, 2, 0, 1}});
    // Sequence: create, push a copy of the records, delete row 0 (count 1), then restore. Closing
    // with Cancel then brings back both the count (2) and the two records.
    EXPECT_EQ(Event(core::kEventModulesCreated), 0);
    EXPECT_EQ(Event(core::kEventHistoryPushed), 0);
    ASSERT_EQ(ui::DeleteChapterEntry(ctx_, 0), 0);
    EXPECT_EQ(Get(sid::wdmChapterNum), 1);
    EXPECT_EQ(Event(core::kEventHistoryRestored), 0);
    ui::PageClosedEvent closed{&page_, nullptr, IDCANCEL};
    EXPECT_EQ(Event(ui::kEventPageClosed, &closed), 0);
    EXPECT_EQ(Get(sid::wdmChapterNum), 2);
    EXPECT_EQ(List(), (std::vector<std::vector<int>>{{3, 2, 0, 1}, {5, 2, 0, 1}}));
    // A second push overwrites the copy; a pop keeps it.
    ASSERT_EQ(ui::DeleteChapterEntry(ctx_, 1), 0) << "the last used row deleted: the row before";
    EXPECT_EQ(Event(core::kEventHistoryPushed), 0);
    // The records are cleared after the second push, so only a restore from the copy made at that
    // push can bring back {3, 2, 0, 1}. The count is not restored by the pop and is set by hand.
    core::ClearChapterRecords(ctx_);
    EXPECT_EQ(Event(core::kEventHistoryRestored), 0);
    Set(sid::wdmChapterNum, 1);
    EXPECT_EQ(List(), (std::vector<std::vector<int>>{{3, 2, 0, 1}}));
    // Freeing the modules releases the private block and clears saved_.
    EXPECT_EQ(Event(core::kEventModulesFreed), 0);
    EXPECT_EQ(saved_, nullptr);
}

TEST_F(ChapterModuleTest, OkDerivesTheTraySlotsOfKindsZeroAndThree) {
    // By the expectations, OK collects the distinct trays of kind 0 records in order: 2, 4 (a
    // second tray 2 adds nothing). It also collects those of kind 3: tray 3. The kind 1 record on
    // tray 5 counts in neither list. The preset 7 shows the count is overwritten, not added to.
    Seed(6, 4, {{2, 2, 0, 1}, {4, 3, 3, 1, u"4-5"}, {6, 2, 0, 1}, {8, 4, 0, 1}, {9, 5, 1, 0}});
    Set(sid::wdmChapterTrayNum, 7);
    ui::PageClosedEvent closed{&page_, nullptr, IDOK};
    EXPECT_EQ(Event(ui::kEventPageClosed, &closed), 0);
    EXPECT_EQ(Get(sid::wdmChapterTrayNum), 2);
    EXPECT_EQ(Get(sid::wdmChapterUseTray1), 2);
    EXPECT_EQ(Get(sid::wdmChapterUseTray2), 4);
    EXPECT_EQ(Get(sid::wdmDesignTrayNum), 1);
    EXPECT_EQ(Get(sid::wdmDesignUseTray1), 3);
    // Another page's close changes nothing.
    Set(sid::wdmChapterTrayNum, 7);
    core::PageDescriptor other{};
    other.pageId = core::pid::kCvrMark;
    ui::PageClosedEvent elsewhere{&other, nullptr, IDOK};
    EXPECT_EQ(Event(ui::kEventPageClosed, &elsewhere), 0);
    EXPECT_EQ(Get(sid::wdmChapterTrayNum), 7);
}

TEST_F(ChapterModuleTest, DeleteAllAfterOkEmptiesTheListAndKeepsTheCount) {
    Seed(5, 4, {{3, 2, 0, 1}, {5, 2, 0, 1}});
    // The scripted answers reply to the two confirmations in order. Cancel leaves the records, and
    // OK empties them, saving the old count of 2. Both calls return 1, so the action is claimed
    // either way.
    enginetest::ScriptedAnswers() = {IDCANCEL, IDOK};
    EXPECT_EQ(ui::ChapterModuleAction(ctx_, ui::kActionChapterDeleteAll, &saved_), 1);
    EXPECT_EQ(Get(sid::wdmChapterNum), 2) << "Cancel deletes nothing";
    EXPECT_EQ(ui::ChapterModuleAction(ctx_, ui::kActionChapterDeleteAll, &saved_), 1);
    EXPECT_EQ(Get(sid::wdmChapterNum), 0);
    EXPECT_EQ(ctx_->workArea->chapterPreviousNum, 2u);
    ASSERT_EQ(enginetest::ShownBoxes().size(), 2u);
    EXPECT_EQ(enginetest::ShownBoxes()[0].style, UINT(MB_ICONWARNING | MB_OKCANCEL));
}

TEST_F(ChapterModuleTest, AnswersItsActionsOnly) {
    Seed(5, 4, {});
    Set(sid::rdmCoverMediaType, 11);
    // Action 303 copies the cover's media type into the common chapter one. Codes 299, 308 and 250
    // are not this module's and return 0.
    EXPECT_EQ(ui::ChapterModuleAction(ctx_, 303, &saved_), 1);
    EXPECT_EQ(Get(sid::rdmChapterMediaType), 11) << "the cover's media type made the common one";
    for (uint16_t code : {299, 308, 250})
        EXPECT_EQ(ui::ChapterModuleAction(ctx_, code, &saved_), 0) << code;
}

// Without a selection (no window here) the Delete button is disabled; other
// controls are not this module's.
TEST_F(ChapterModuleTest, DeleteButtonDisabledWithoutASelectedEntry) {
    Seed(5, 4, {{3, 2, 0, 1}});
    // A query about the Delete button is answered with 1 and marks itself decided. It sets bits
    // 2–3 of the control's state to 1. A query about any other control is left undecided and
    // returns 0, so the engine decides it.
    core::StateQuery q{&controls_[3], &page_, 0};
    EXPECT_EQ(Event(core::kEventControlEnableState, &q), 1);
    EXPECT_NE(q.decided, 0u);
    EXPECT_EQ((controls_[3].state >> 2) & 3, 1);
    core::StateQuery other{&controls_[0], &page_, 0};
    EXPECT_EQ(Event(core::kEventControlEnableState, &other), 0);
    EXPECT_EQ(other.decided, 0u);
}

TEST_F(ChapterModuleTest, ChapterTrayWarningWhenTheSourceIsAChapterTray) {
    // The default source 4 is the tray of the second record, so the warning is needed when the
    // option is being turned on from 0. Source 6 has no record, and source 7 is treated as
    // automatic selection.
    Seed(5, 4, {{3, 2, 0, 1}, {5, 4, 0, 1}});
    Set(sid::dmDefaultSource, 4);
    EXPECT_EQ(ui::NeedsChapterTrayWarning(ctx_, true, 0), 1);
    EXPECT_EQ(ui::NeedsChapterTrayWarning(ctx_, false, 0), 0) << "switched off";
    EXPECT_EQ(ui::NeedsChapterTrayWarning(ctx_, true, 1), 0) << "already on";
    Set(sid::dmDefaultSource, 7);
    EXPECT_EQ(ui::NeedsChapterTrayWarning(ctx_, true, 0), 0) << "automatic selection";
    Set(sid::dmDefaultSource, 6);
    EXPECT_EQ(ui::NeedsChapterTrayWarning(ctx_, true, 0), 0) << "no chapter on that tray";
}

}  // namespace

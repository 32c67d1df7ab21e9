// The changed-items mask's own bits of the item being set, the chapter list a
// handle keeps (its copy, the comparison that reports item 67), the chapter
// and colour-matching list requests, and what Enable prepares for them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/chapter_module.h"
#include "common/rulemods/cmm_module.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "tests/common/rulemods/rulemods_support.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace vimbar;
namespace sid = core::sid;

// A printer whose data file allows chapter points (ApiTest::OpenWithChapters).
using ChapterPrinterTest = ApiTest;

class OwnBits : public ChapterPrinterTest {
protected:
    // A handle at the level, with a "before" of all settings taken now.
    core::PrinterContext* Before(int32_t level) {
        const int32_t h = Open("P1", level);
        EXPECT_NE(h, 0);
        core::PrinterContext* ctx = ContextOfHandle(h);
        EXPECT_EQ(core::SnapshotSettings(ctx), 1);
        return ctx;
    }
    // The mask after a set of item with a record whose word at offset holds asked.
    bool OwnBit(core::PrinterContext* ctx, uint32_t item, size_t offset, uint32_t asked, uint32_t bit = 0) {
        BYTE record[64] = {};
        core::WriteLe32(record, 1);
        core::WriteLe32(record + offset, asked);
        uint8_t mask[64];
        std::memset(mask, 0xFF, sizeof mask);
        FillChangedItemsMask(ctx, StatusItemRowOf(item), record, mask, nullptr);
        return MaskHas(mask, 64, bit ? bit : item);
    }
};

struct TypeCase {
    uint32_t item;
    uint16_t setting;
    uint32_t after, asked;
    bool reported;
};
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << "item " << c.item << " asked " << c.asked << " got " << c.after;
}

class TypeTurned : public OwnBits, public ::testing::WithParamInterface<TypeCase> {};

// The N-up and duplex items report themselves only when the rules turned the
// asked type into its neighbour.
TEST_P(TypeTurned, OwnBitOnlyForTheNeighbour) {
    const TypeCase& c = GetParam();
    core::PrinterContext* ctx = Before(19);
    core::SetSettingValue(ctx, c.setting, c.after);
    EXPECT_EQ(OwnBit(ctx, c.item, 4, c.asked), c.reported);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypeTurned,
    ::testing::Values(TypeCase{15, sid::rdmDuplexType, 17, 18, true}, TypeCase{15, sid::rdmDuplexType, 17, 19, true},
                      TypeCase{15, sid::rdmDuplexType, 18, 17, true}, TypeCase{15, sid::rdmDuplexType, 20, 22, true},
                      TypeCase{15, sid::rdmDuplexType, 21, 20, true}, TypeCase{15, sid::rdmDuplexType, 17, 17, false},
                      TypeCase{15, sid::rdmDuplexType, 18, 19, false}, TypeCase{15, sid::rdmDuplexType, 17, 20, false},
                      TypeCase{14, sid::rdmNUPType, 1, 3, true}, TypeCase{14, sid::rdmNUPType, 3, 2, true},
                      TypeCase{14, sid::rdmNUPType, 130, 129, true}, TypeCase{14, sid::rdmNUPType, 163, 162, true},
                      TypeCase{14, sid::rdmNUPType, 161, 163, true}, TypeCase{14, sid::rdmNUPType, 1, 2, false},
                      TypeCase{14, sid::rdmNUPType, 161, 162, false}, TypeCase{14, sid::rdmNUPType, 3, 3, false},
                      TypeCase{67, sid::rdmFuncSelectChapter, 0, 1, true},
                      TypeCase{67, sid::rdmFuncSelectChapter, 1, 1, false}));

// The paper rotation reports itself from level 14, when the rotation mode and
// one of the layouts changed together.
TEST_F(OwnBits, PaperRotationFromLevel14) {
    for (int32_t level : {13, 14}) {
        core::PrinterContext* ctx = Before(level);
        const uint32_t mode = uint32_t(core::GetSettingValue(ctx, sid::rdmRotationMode));
        core::SetSettingValue(ctx, sid::rdmRotationMode, mode + 1);
        EXPECT_FALSE(OwnBit(ctx, 28, 4, 0)) << level;
        core::SetSettingValue(ctx, sid::rdmBookLayout, uint32_t(core::GetSettingValue(ctx, sid::rdmBookLayout)) + 1);
        EXPECT_EQ(OwnBit(ctx, 28, 4, 0), level == 14) << level;
        Close(handles_.back());
    }
}

// An item that does not turn its own value never reports itself, whatever
// changed.
TEST_F(OwnBits, OtherItemsNeverReportThemselves) {
    core::PrinterContext* ctx = Before(19);
    core::SetSettingValue(ctx, sid::dmCopies, 7);
    EXPECT_FALSE(OwnBit(ctx, 9, 4, 5));
    core::SetSettingValue(ctx, sid::rdmExtOutput2ReverseCoverOutside, 1);
    // The sample model has neither a usable back cover nor a reverse cover.
    EXPECT_FALSE(OwnBit(ctx, 66, 4, 0, 64));
    EXPECT_FALSE(OwnBit(ctx, 66, 4, 0, 65));
    EXPECT_FALSE(OwnBit(ctx, 66, 4, 0, 66));
    // The sample model offers no separation-sheet cycle: the sort item does
    // not report a cycle other than the one asked.
    core::SetSettingValue(ctx, sid::rdmExtOutput2SeparationSheet, 1);
    core::SetSettingValue(ctx, sid::rdmSeparationSheetCycle, 5);
    EXPECT_FALSE(OwnBit(ctx, 19, 12, 3));
}

// Whatever item was set, a chapter list the rules changed shows as item 67.
TEST_F(OwnBits, ChangedChapterListReportsItem67) {
    core::PrinterContext* ctx = ContextOfHandle(OpenWithChapters(19, u"4", u"2"));
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(core::SnapshotSettings(ctx), 1);
    ASSERT_EQ(core::GetChapterCapacity(ctx), 4);
    core::SetSettingValue(ctx, sid::wdmChapterNum, 1);
    core::ChapterRecord* records = core::GetChapterRecords(ctx, nullptr);
    ASSERT_NE(records, nullptr);
    records[0].page = 3;
    ChapterListCopy before{};
    ASSERT_EQ(CopyChapterList(ctx, &before), 1);
    EXPECT_EQ(before.count, 5) << "the capacity and the empty terminator";
    BYTE record[32] = {};
    core::WriteLe32(record, 1);
    core::WriteLe32(record + 4, 1);
    uint8_t mask[64] = {};
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_FALSE(MaskHas(mask, 64, 67));
    records[0].kind = 2;
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_TRUE(MaskHas(mask, 64, 67));
    // The range text is not part of the comparison.
    records[0].kind = 0;
    records[0].range[0] = u'x';
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_FALSE(MaskHas(mask, 64, 67));
    // Records beyond wdmChapterNum are not in use.
    core::SetSettingValue(ctx, sid::wdmChapterNum, 0);
    records[0].kind = 2;
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_FALSE(MaskHas(mask, 64, 67));
    // Without a copy from before there is nothing to compare with.
    core::SetSettingValue(ctx, sid::wdmChapterNum, 1);
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, nullptr);
    EXPECT_FALSE(MaskHas(mask, 64, 67));
    // A list the rules resized is not the list of the copy.
    records[0].kind = 0;
    core::SetSettingValue(ctx, sid::wdmChapterMax, 6);
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_TRUE(MaskHas(mask, 64, 67));
    FreeChapterListCopy(&before);
}

// A printer that allows no chapter points still has the (empty) list, which
// the rules can never have changed.
TEST_F(OwnBits, EmptyChapterListNeverReportsItem67) {
    core::PrinterContext* ctx = Before(19);
    EXPECT_EQ(core::GetChapterCapacity(ctx), 0);
    ChapterListCopy before{};
    ASSERT_EQ(CopyChapterList(ctx, &before), 1);
    EXPECT_EQ(before.count, 1);
    BYTE record[32] = {};
    core::WriteLe32(record, 1);
    core::WriteLe32(record + 4, 1);
    uint8_t mask[64] = {};
    core::SetSettingValue(ctx, sid::wdmChapterNum, 3);
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_FALSE(MaskHas(mask, 64, 67));
    EXPECT_EQ(core::GetSettingValue(ctx, sid::wdmChapterNum), 0u) << "clamped to the capacity";
    FreeChapterListCopy(&before);
}

// A refused set puts the chapter list back as it was before the call.
TEST_F(OwnBits, RefusedSetPutsTheChapterListBack) {
    const int32_t h = OpenWithChapters(19, u"4", u"2");
    core::PrinterContext* ctx = ContextOfHandle(h);
    ASSERT_NE(ctx, nullptr);
    core::SetSettingValue(ctx, sid::wdmChapterNum, 1);
    core::ChapterRecord* records = core::GetChapterRecords(ctx, nullptr);
    ASSERT_NE(records, nullptr);
    records[0].page = 5;
    ChapterListCopy copy{};
    ASSERT_EQ(CopyChapterList(ctx, &copy), 1);
    records[0].page = 9;
    PutBackChapterList(ctx, &copy);
    EXPECT_EQ(core::GetChapterRecords(ctx, nullptr)[0].page, 5);
    FreeChapterListCopy(&copy);
    // Through the dispatcher: a refused copies value leaves the list alone.
    VdlxValueRecord r = Value(1000);
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, &r, nullptr, 0), -1);
    records = core::GetChapterRecords(ctx, nullptr);
    EXPECT_EQ(records[0].page, 5);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::wdmChapterNum), 1u);
}

// A copy put back into a list that has grown since fills the records it
// holds; the records beyond it come back empty.
TEST_F(OwnBits, PutBackIntoALargerListEmptiesTheRest) {
    core::PrinterContext* ctx = ContextOfHandle(OpenWithChapters(19, u"2", u"2"));
    ASSERT_NE(ctx, nullptr);
    core::SetSettingValue(ctx, sid::wdmChapterNum, 2);
    core::ChapterRecord* records = core::GetChapterRecords(ctx, nullptr);
    records[0].page = 2;
    records[1].page = 4;
    ChapterListCopy copy{};
    ASSERT_EQ(CopyChapterList(ctx, &copy), 1);
    core::SetSettingValue(ctx, sid::wdmChapterMax, 5);
    int capacity = 0;
    records = core::GetChapterRecords(ctx, &capacity);
    ASSERT_EQ(capacity, 5);
    for (int i = 0; i < capacity; ++i) records[i].page = int16_t(10 + i);
    PutBackChapterList(ctx, &copy);
    EXPECT_EQ(records[0].page, 2);
    EXPECT_EQ(records[1].page, 4);
    for (int i = 2; i <= capacity; ++i) EXPECT_EQ(records[i].page, 0) << i;
    FreeChapterListCopy(&copy);
}

class ListRequests : public ChapterPrinterTest {
protected:
    void PutChapterKey(core::PrinterContext* ctx, const char16_t* key, const char16_t* value) {
        WritePrivateProfileStringW(core::GetPrinterSection(ctx), key, value, core::GetDataIniPath(ctx));
    }
};

struct RangeCase {
    const char16_t* range;  // null: no key
    int32_t kind;
    int32_t lastPage;  // -1: left as passed
};

// A stored chapter as the chapter items read it: page, kind, tray and print,
// and for kind 3 the last page of its range.
TEST_F(ListRequests, StoredChapter) {
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    MakeDataFolder(ctx);
    CallPrinter printer(ctx, 0);  // as the item procedures run
    const RangeCase cases[] = {{u"3-7", 3, 7},  {u"", 3, 3},    {nullptr, 3, 3},  {u"12", 3, 12},
                               {u"3-x", 3, 0},  {u"3-7", 2, -1}, {u" 3-9", 3, 9}};
    for (const RangeCase& c : cases) {
        PutChapterKey(ctx, u"wdmChapterPage2", u"3");
        PutChapterKey(ctx, u"wdmChapterKind2", c.kind == 3 ? u"3" : u"2");
        PutChapterKey(ctx, u"wdmChapterTray2", u"4");
        PutChapterKey(ctx, u"wdmChapterPrint2", u"1");
        PutChapterKey(ctx, u"wdmChapterPageRange2", c.range);
        ListRequest args{};
        args.number = 1;
        args.lastPage = -1;
        ASSERT_EQ(StatusListRequest(ctx, kListChapterRead, &args), 1);
        EXPECT_EQ(args.page, 3);
        EXPECT_EQ(args.kind, c.kind);
        EXPECT_EQ(args.tray, 4);
        EXPECT_EQ(args.print, 1);
        EXPECT_EQ(args.lastPage, c.lastPage) << (c.range ? std::string(c.range, c.range + 4) : "none");
    }
    // A chapter without keys reads as empty.
    ListRequest none{};
    ASSERT_EQ(StatusListRequest(ctx, kListChapterRead, &none), 1);
    EXPECT_EQ(none.page, 0);
    EXPECT_EQ(none.kind, 0);
}

// Numbers that are no request are not carried out.
TEST_F(ListRequests, UnknownRequests) {
    core::PrinterContext* ctx = ContextOfHandle(Open("P1", 19));
    for (int request : {7, -1, 100}) {
        ListRequest args{};
        EXPECT_EQ(StatusListRequest(ctx, ListRequestKind(request), &args), 0) << request;
    }
    ListRequest args{};
    EXPECT_EQ(StatusListRequest(nullptr, kListCmmCount, &args), 0);
    EXPECT_EQ(StatusListRequest(ctx, kListCmmCount, nullptr), 0);
}

// The user colour-matching list: its count, and an entry made the current
// one with its name handed out in the code page of the caller.
class CmmListRequests : public ListRequests {
protected:
    // The module's page table has no page for adding a colour profile: the
    // tests that need its name control give the context one of their own.
    core::PrinterContext* OpenWithCmmPage(bool withPage) {
        core::PrinterContext* ctx = ContextOfHandle(Open("P1", 19));
        MakeDataFolder(ctx);
        // Without the page: a table of one other page, since the module's own
        // table has the colour-profile page.
        if (withPage)
            UseOwnPages(ctx, {{uint16_t(core::kPageCmmAddProfile), 0,
                               {rulemodstest::Control(SymbolOf(ctx, core::kSettingCmmName), core::kControlCmmName)}}});
        else
            UseOwnPages(ctx, {{uint16_t(1001), 0, {}}});
        return ctx;
    }
    void Entries(core::PrinterContext* ctx, const std::u16string& count, std::initializer_list<std::u16string> names) {
        CallPrinter printer(ctx, 0);
        const WCHAR* ini = core::GetDataIniPath(ctx);
        WritePrivateProfileStringW(core::GetContextLanguageCode(ctx), u"CmmCount", count.c_str(), ini);
        int n = 0;
        for (const std::u16string& name : names) {
            const std::u16string section =
                u"ColorMatching" + std::u16string(1, char16_t(u'0' + n++)) + core::GetLanguageCode(ctx);
            WritePrivateProfileStringW(section.c_str(), u"rdmColorMatchingMode", name.c_str(), ini);
        }
    }
};

TEST_F(CmmListRequests, CountAndNames) {
    core::PrinterContext* ctx = OpenWithCmmPage(true);
    EXPECT_EQ(GetCmmEntryCount(ctx), 0);
    Entries(ctx, u"3", {u"Vivid", u"Soft", u"Caf\u00e9 print"});
    CallPrinter printer(ctx, 0);
    EXPECT_EQ(GetCmmEntryCount(ctx), 3);
    ListRequest count{};
    ASSERT_EQ(StatusListRequest(ctx, kListCmmCount, &count), 1);
    EXPECT_EQ(count.count, 3);
    char name[64] = {};
    ASSERT_EQ(GetCmmEntryName(ctx, 1, name, 64), 1);
    EXPECT_STREQ(name, "Soft");
    // The name in the ANSI code page (1252: e acute is 0xE9).
    ASSERT_EQ(GetCmmEntryName(ctx, 2, name, 64), 1);
    EXPECT_STREQ(name, "Caf\xE9 print");
    // Cut to the caller's buffer, terminator included.
    char small[4] = {'#', '#', '#', '#'};
    ASSERT_EQ(GetCmmEntryName(ctx, 0, small, 4), 1);
    EXPECT_STREQ(small, "Viv");
    // An entry beyond the list falls back to the first one.
    ASSERT_EQ(GetCmmEntryName(ctx, 7, name, 64), 1);
    EXPECT_STREQ(name, "Vivid");
    // No buffer: not carried out.
    EXPECT_EQ(GetCmmEntryName(ctx, 1, nullptr, 64), 0);
    EXPECT_EQ(GetCmmEntryName(ctx, 1, name, 0), 0);
}

TEST_F(CmmListRequests, NameWithoutTheModeControlFails) {
    core::PrinterContext* ctx = OpenWithCmmPage(false);
    Entries(ctx, u"2", {u"Vivid", u"Soft"});
    CallPrinter printer(ctx, 0);
    EXPECT_EQ(GetCmmEntryCount(ctx), 2);
    char name[16] = "kept";
    EXPECT_EQ(GetCmmEntryName(ctx, 1, name, 16), 0);
    EXPECT_STREQ(name, "kept");
}

// Chapters added through the chapter rules: one page or a page range at the
// kind, tray and print value of the chapter settings.
class ChapterListRequests : public ListRequests {
protected:
    core::PrinterContext* ctx_ = nullptr;
    void SetUp() override {
        ListRequests::SetUp();
        ctx_ = ContextOfHandle(OpenWithChapters(19, u"3", u"2"));
        ASSERT_NE(ctx_, nullptr);
        ASSERT_EQ(core::GetChapterCapacity(ctx_), 3);
        core::SetSettingValue(ctx_, sid::wdmChapterKind, core::kChapterKindCopy);
        core::SetSettingValue(ctx_, sid::wdmChapterPrint, 1);
    }
    int32_t Add(int32_t first, int32_t last = 0) {
        ListRequest args{};
        args.number = first;
        args.lastPage = last;
        EXPECT_EQ(StatusListRequest(ctx_, kListChapterAdd, &args), 1);
        return args.result;
    }
    std::vector<int> Pages() {
        std::vector<int> pages;
        for (int i = 0; core::ChapterRecord* r = core::GetChapterRecord(ctx_, i); ++i) pages.push_back(r->page);
        return pages;
    }
    std::u16string Range(int i) {
        core::ChapterRecord* r = core::GetChapterRecord(ctx_, i);
        return r ? std::u16string(reinterpret_cast<const char16_t*>(r->range)) : u"<none>";
    }
};

TEST_F(ChapterListRequests, AddOnePageKeepsTheListInOrder) {
    EXPECT_EQ(Add(5), 0);
    EXPECT_EQ(Add(3, 3), 0);
    EXPECT_EQ(Pages(), (std::vector<int>{3, 5}));
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmChapterNum), 2u);
    EXPECT_EQ(core::GetChapterRecord(ctx_, 0)->kind, core::kChapterKindCopy);
    EXPECT_EQ(core::GetChapterRecord(ctx_, 0)->print, 1);
    // A page already in the list is merged, not added twice.
    EXPECT_EQ(Add(5), 0);
    EXPECT_EQ(Pages(), (std::vector<int>{3, 5}));
}

struct RefusedAdd {
    const char* name;
    int32_t first, last;
};

TEST_F(ChapterListRequests, RefusedAddsLeaveTheListAsItWas) {
    ASSERT_EQ(Add(4), 0);
    const RefusedAdd cases[] = {
        {"page 0", 0, 0},           {"negative page", -3, 0},        {"beyond the record's page", 40000, 0},
        {"largest int", 2147483647, 0}, {"smallest int", -2147483647 - 1, -1},
    };
    for (const RefusedAdd& c : cases) {
        EXPECT_EQ(Add(c.first, c.last), 1) << c.name;
        EXPECT_EQ(Pages(), (std::vector<int>{4})) << c.name;
    }
    // The list holds three chapters.
    EXPECT_EQ(Add(6), 0);
    EXPECT_EQ(Add(8), 0);
    EXPECT_EQ(Add(10), 1);
    EXPECT_EQ(Pages(), (std::vector<int>{4, 6, 8}));
}

TEST_F(ChapterListRequests, PageRangesCarryTheirText) {
    core::SetSettingValue(ctx_, sid::wdmChapterKind, core::kChapterKindRange);
    EXPECT_EQ(Add(10, 12), 0);
    EXPECT_EQ(Add(2, 2), 0);
    EXPECT_EQ(Add(20), 0);
    EXPECT_EQ(Pages(), (std::vector<int>{2, 10, 20}));
    EXPECT_EQ(Range(0), u"2");
    EXPECT_EQ(Range(1), u"10-12");
    EXPECT_EQ(Range(2), u"20");
    // A range that ends before it starts, or overlaps a range in the list.
    ASSERT_EQ(core::ClearChapterRecords(ctx_), 0);
    EXPECT_EQ(Add(10, 12), 0);
    EXPECT_EQ(Add(9, 4), 1);
    EXPECT_EQ(Add(11, 14), 1);
    EXPECT_EQ(Pages(), (std::vector<int>{10}));
}

TEST_F(ChapterListRequests, DeleteNeedsTheChapterDialogAndKeepsTheIndex) {
    ASSERT_EQ(Add(2), 0);
    ASSERT_EQ(Add(4), 0);
    ASSERT_EQ(Add(6), 0);
    ListRequest del{};
    del.number = 1;
    const bool ownPages = ctx_->pageTable != nullptr;
    if (!ownPages) {
        // The context of a handle has no dialog pages: the delete is refused.
        ASSERT_EQ(StatusListRequest(ctx_, kListChapterDelete, &del), 1);
        EXPECT_EQ(del.result, 1);
        EXPECT_EQ(StateOfContext(ctx_)->chapterIndex, 1);
        EXPECT_EQ(Pages(), (std::vector<int>{2, 4, 6}));
        ctx_->pageTable = rulemodstest::MakePageTable({{1044, 0, {rulemodstest::Control(0, 2800)}}});
    }
    del = {};
    del.number = 0;
    ASSERT_EQ(StatusListRequest(ctx_, kListChapterDelete, &del), 1);
    EXPECT_EQ(del.result, 0);
    EXPECT_EQ(StateOfContext(ctx_)->chapterIndex, 0);
    EXPECT_EQ(Pages(), (std::vector<int>{4, 6}));
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmChapterNum), 2u);
}

TEST_F(ChapterListRequests, ClearEmptiesTheList) {
    ASSERT_EQ(Add(2), 0);
    ASSERT_EQ(Add(4), 0);
    ListRequest clear{};
    clear.result = -1;
    ASSERT_EQ(StatusListRequest(ctx_, kListChapterClear, &clear), 1);
    EXPECT_EQ(clear.result, 0);
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmChapterNum), 0u);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(core::GetChapterRecords(ctx_, nullptr)[i].page, 0) << i;
}

// The two lists of the compare request are whole copies of the list; a copy
// of another size is another list.
TEST_F(ChapterListRequests, CompareGoesByTheRecordsInUse) {
    ASSERT_EQ(Add(2), 0);
    ChapterListCopy copy{};
    ASSERT_EQ(CopyChapterList(ctx_, &copy), 1);
    ListRequest cmp{};
    cmp.listA = copy.records;
    cmp.listB = core::GetChapterRecords(ctx_, nullptr);
    cmp.listCount = copy.count;
    ASSERT_EQ(StatusListRequest(ctx_, kListChapterCompare, &cmp), 1);
    EXPECT_EQ(cmp.result, 0);
    copy.records[0].tray = 99;
    ASSERT_EQ(StatusListRequest(ctx_, kListChapterCompare, &cmp), 1);
    EXPECT_NE(cmp.result, 0);
    copy.records[0].tray = core::GetChapterRecords(ctx_, nullptr)[0].tray;
    cmp.listCount = 2;
    ASSERT_EQ(StatusListRequest(ctx_, kListChapterCompare, &cmp), 1);
    EXPECT_NE(cmp.result, 0);
    FreeChapterListCopy(&copy);
}

// Enable gives the handle a chapter list and the scratch stamp 256.
TEST_F(ListRequests, EnablePreparesChapterListAndScratchStamp) {
    MakeDataFolder(ContextOfHandle(Open("P1", 19)));
    Close(handles_.back());
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    CallPrinter printer(ctx, 0);
    EXPECT_NE(core::GetChapterRecords(ctx, nullptr), nullptr);
    EXPECT_EQ(IsScratchStampPresent(ctx), 1);
    // The stamp's text is empty, and the handle's own settings were not
    // changed by preparing it.
    WCHAR section[64];
    core::FormatStampSection(section, 256, ctx);
    WCHAR text[16] = u"x";
    const WCHAR* key = core::GetSettingKeyName(ctx->settingTable, sid::wdmWmCharName);
    ASSERT_NE(key, nullptr);
    GetPrivateProfileStringW(section, key, u"", text, 16, core::GetDataIniPath(ctx));
    EXPECT_EQ(text[0], 0);
}

// Enable sizes the chapter list by the data file's "ChapterMax" and reads the
// stored chapters into it; an unusable "ChapterMax" never sizes it.
TEST_F(ListRequests, EnableLoadsTheChapterListOfTheDataFile) {
    core::PrinterContext* ctx = ContextOfHandle(OpenWithChapters(19, u"6", u"2"));
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(core::GetChapterCapacity(ctx), 6);
    {
        CallPrinter printer(ctx, 0);
        const WCHAR* section = core::GetPrinterSection(ctx);
        const WCHAR* ini = core::GetDataIniPath(ctx);
        WritePrivateProfileStringW(section, u"wdmChapterNum", u"2", ini);
        WritePrivateProfileStringW(section, u"wdmChapterPage1", u"3", ini);
        WritePrivateProfileStringW(section, u"wdmChapterPage2", u"8", ini);
        WritePrivateProfileStringW(section, u"ChapterMax", u"-5", ini);
    }
    Close(handles_.back());
    ctx = ContextOfHandle(Open("P1", 19));
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(core::GetChapterCapacity(ctx), 0) << "a negative ChapterMax allows none";
    EXPECT_EQ(core::GetChapterRecord(ctx, 0), nullptr);
    {
        CallPrinter printer(ctx, 0);
        WritePrivateProfileStringW(core::GetPrinterSection(ctx), u"ChapterMax", u"4", core::GetDataIniPath(ctx));
    }
    Close(handles_.back());
    ctx = ContextOfHandle(Open("P1", 19));
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(core::GetChapterCapacity(ctx), 4);
    ASSERT_NE(core::GetChapterRecord(ctx, 1), nullptr);
    EXPECT_EQ(core::GetChapterRecord(ctx, 0)->page, 3);
    EXPECT_EQ(core::GetChapterRecord(ctx, 1)->page, 8);
}

}  // namespace

// The changed-items mask's own bits of the item being set, the chapter list a
// handle keeps (its copy, the comparison that reports item 67), the chapter
// and colour-matching list requests, and what Enable prepares for them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace vimbar;
namespace sid = core::sid;

class OwnBits : public ApiTest {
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
    core::PrinterContext* ctx = Before(19);
    ASSERT_GE(ChapterListCapacity(ctx), 1);
    core::SetSettingValue(ctx, sid::wdmChapterNum, 1);
    BYTE* records = static_cast<BYTE*>(ctx->workArea->chapterRecords);
    core::WriteLe16(records + kChapterPage, 3);
    ChapterListCopy before{};
    ASSERT_EQ(CopyChapterList(ctx, &before), 1);
    BYTE record[32] = {};
    core::WriteLe32(record, 1);
    core::WriteLe32(record + 4, 1);
    uint8_t mask[64] = {};
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_FALSE(MaskHas(mask, 64, 67));
    records[kChapterKind] = 2;
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_TRUE(MaskHas(mask, 64, 67));
    // The range text is not part of the comparison.
    records[kChapterKind] = 0;
    records[kChapterRange] = 'x';
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_FALSE(MaskHas(mask, 64, 67));
    // Records beyond wdmChapterNum are not in use.
    core::SetSettingValue(ctx, sid::wdmChapterNum, 0);
    records[kChapterKind] = 2;
    FillChangedItemsMask(ctx, StatusItemRowOf(9), record, mask, &before);
    EXPECT_FALSE(MaskHas(mask, 64, 67));
    FreeChapterListCopy(&before);
}

// A refused set puts the chapter list back as it was before the call.
TEST_F(OwnBits, RefusedSetPutsTheChapterListBack) {
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    core::SetSettingValue(ctx, sid::wdmChapterNum, 1);
    BYTE* records = static_cast<BYTE*>(ctx->workArea->chapterRecords);
    core::WriteLe16(records + kChapterPage, 5);
    ChapterListCopy copy{};
    ASSERT_EQ(CopyChapterList(ctx, &copy), 1);
    core::WriteLe16(records + kChapterPage, 9);
    PutBackChapterList(ctx, &copy);
    EXPECT_EQ(core::ReadLe16(records + kChapterPage), 5);
    FreeChapterListCopy(&copy);
    // Through the dispatcher: a refused copies value leaves the list alone.
    VdlxValueRecord r = Value(1000);
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, &r, nullptr, 0), -1);
    EXPECT_EQ(core::ReadLe16(records + kChapterPage), 5);
}

class ListRequests : public ApiTest {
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
        ASSERT_EQ(StatusListRequest(ctx, 5, &args), 1);
        EXPECT_EQ(args.page, 3);
        EXPECT_EQ(args.kind, c.kind);
        EXPECT_EQ(args.tray, 4);
        EXPECT_EQ(args.print, 1);
        EXPECT_EQ(args.lastPage, c.lastPage) << (c.range ? std::string(c.range, c.range + 4) : "none");
    }
    // A chapter without keys reads as empty.
    ListRequest none{};
    ASSERT_EQ(StatusListRequest(ctx, 5, &none), 1);
    EXPECT_EQ(none.page, 0);
    EXPECT_EQ(none.kind, 0);
}

// The requests that need the colour-matching or the chapter rules module are
// not carried out; the delete request still keeps its index.
TEST_F(ListRequests, RequestsWithoutTheirModule) {
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    for (int request : {0, 1, 2, 4, 7, -1}) {
        ListRequest args{};
        EXPECT_EQ(StatusListRequest(ctx, request, &args), 0) << request;
    }
    ListRequest del{};
    del.number = 4;
    EXPECT_EQ(StatusListRequest(ctx, 3, &del), 0);
    EXPECT_EQ(StateOfContext(ctx)->chapterIndex, 4);
    EXPECT_EQ(GetCmmEntryCount(ctx), 0);
    char name[64] = "kept";
    EXPECT_EQ(GetCmmEntryName(ctx, 0, name), 0);
    EXPECT_STREQ(name, "kept");
}

// Enable gives the handle a chapter list and the scratch stamp 256.
TEST_F(ListRequests, EnablePreparesChapterListAndScratchStamp) {
    MakeDataFolder(ContextOfHandle(Open("P1", 19)));
    Close(handles_.back());
    const int32_t h = Open("P1", 19);
    core::PrinterContext* ctx = ContextOfHandle(h);
    CallPrinter printer(ctx, 0);
    EXPECT_GE(ChapterListCapacity(ctx), 1);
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

}  // namespace

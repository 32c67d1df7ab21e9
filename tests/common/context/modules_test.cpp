// Module hooks and static tables, the feature-module framework, the settings
// history with its pending font table and the settings changed since its
// newest copy, the settings snapshot and its font lists, and the
// stored-defaults section name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context/block_refs.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;

// ---- hooks and tables ----------------------------------------------------------

TEST(ModuleHooks, DriverDefaultsSlots) {
    const DriverDefaults* d = GetDriverDefaults();
    static_assert(sizeof(DriverDefaults) == 67 * 8);
    struct Number {
        int slot;
        int64_t value;
    } const numbers[] = {
        {0, 0x401}, {1, 0x400},  {4, 0x7F03}, {5, 999},   {8, 90},    {9, 600},    {11, 1},     {12, 9},
        {13, 0},    {14, 0},     {15, 100},   {16, 1},    {17, 7},    {18, 600},   {19, 2},     {20, 1},
        {21, 600},  {22, 3},     {23, 0},     {25, 1},    {28, 1},    {29, 1},     {30, 1000},  {31, 1},
        {32, 999},  {33, 0x76697270}, {35, 332}, {36, 117}, {37, 1},  {38, 600},   {39, 600},   {40, 1},
        {41, 1},    {42, 1},     {44, 0},     {45, 16},   {58, 332},  {59, 4250},  {60, 14408}, {61, 6992},
        {62, 28346},
    };
    for (const Number& n : numbers) EXPECT_EQ(d->slots[n.slot].number, n.value) << "slot " << n.slot;
    struct Text {
        int slot;
        const char16_t* value;
    } const texts[] = {
        {2, u"Marlit.ini"}, {3, u"Kelvast.DLL"}, {24, u"A4"},         {47, u"01.00"},        {48, u"01.00"},
        {49, u"US"},        {51, u"Drovet.ini"}, {53, u"Vimbar.DLL"}, {55, u"Dalvex64.dll"}, {57, u"7.94"},
        {63, u"Tamrik.INI"},
    };
    for (const Text& t : texts) EXPECT_EQ(std::u16string(d->slots[t.slot].text), t.value) << "slot " << t.slot;
    EXPECT_EQ(d->slots[65].pair.first, 1u);
    EXPECT_EQ(d->slots[65].pair.second, 1u);
    EXPECT_EQ(d->slots[66].pair.second & 1u, 1u);  // HTML help
    // Slot 64: the driver-model table, reached through the lookups.
    ASSERT_NE(d->slots[64].models, nullptr);
    EXPECT_EQ(GetDriverModelCount(nullptr), d->slots[64].models->count);
    ASSERT_GT(GetDriverModelCount(nullptr), 0);
    const DriverModelEntry* first = GetDriverModelEntry(nullptr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindDriverModelEntry(nullptr, first->name), first);
    EXPECT_EQ(GetDriverModelEntry(nullptr, GetDriverModelCount(nullptr)), nullptr);
    EXPECT_EQ(GetDriverModelEntry(nullptr, -1), nullptr);
    // The name compare is exact: another case is another model.
    std::u16string lower(first->name);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    EXPECT_EQ(FindDriverModelEntry(nullptr, lower.c_str()), nullptr);
    EXPECT_EQ(DefaultNumber(nullptr, 67), 0);
    EXPECT_EQ(DefaultText(nullptr, -1), nullptr);
}

TEST(ModuleHooks, DevmodeSizesAndAreaAccessors) {
    EXPECT_EQ(DevmodePublicSize(), 220);
    EXPECT_EQ(DevmodePrivateSize(), 1016);
    EXPECT_EQ(DevmodeTotalSize(), 1236);
    EXPECT_EQ(DevmodeExtraSize(), 5264);
    EXPECT_EQ(DevmodeExtra2Size(), 4676);
    EXPECT_EQ(DevmodeWorkSize(), 11176);
    EXPECT_EQ(DevmodePublicSize() + DevmodePrivateSize(), DevmodeTotalSize());
    EXPECT_EQ(DevmodeTotalSize() + DevmodeExtraSize() + DevmodeExtra2Size(), DevmodeWorkSize());

    std::vector<BYTE> buf(kDevmodeWorkSize + 1, 0);
    BYTE* b = buf.data() + 1;  // odd address: the header words are read unaligned
    // Little-endian words: dmSize 220 at 68, area 2 at 1236 (363), area 3 at
    // 6500 = 0x1964 (365).
    b[68] = 0xDC;
    b[363] = 0xD4, b[364] = 0x04;
    b[365] = 0x64, b[366] = 0x19;
    PrinterContext ctx{};
    ctx.devmode = b;
    EXPECT_EQ(GetContextWorkBlock(&ctx), b + 6500);
    // An offset outside the buffer (11176 = 0x2BA8) gives null, never a
    // pointer past it.
    b[365] = 0xA8, b[366] = 0x2B;
    EXPECT_EQ(GetContextWorkBlock(&ctx), nullptr);
    ctx.devmode = nullptr;
}

TEST(ModuleHooks, StaticTables) {
    // Language table: 21 rows, id 15 after id 18, no id 19.
    int rows = 0, pos15 = -1, pos18 = -1;
    for (const LanguageEntry* e = GetLanguageTable(); e->id != 0xFFFF; ++e, ++rows) {
        EXPECT_NE(e->id, 19);
        if (e->id == 15) pos15 = rows;
        if (e->id == 18) pos18 = rows;
    }
    EXPECT_EQ(rows, 21);
    EXPECT_GT(pos15, pos18);
    // Custom media: 16 rows then a zero row.
    const CustomMediaEntry* m = GetCustomMediaTable();
    for (int n = 1; n <= 16; ++n, ++m) {
        EXPECT_EQ(m->slot, n);
        EXPECT_EQ(m->stringId, 13707 + n);
        EXPECT_EQ(m->quotaSetting, 1538 + n);
        EXPECT_EQ(m->nameSetting, 1554 + n);
        EXPECT_EQ(m->charsetSetting, 1570 + n);
    }
    EXPECT_EQ(m->slot, 0);
    // Re-apply map: 1993 pairs, 11922 missing, 31 twice.
    EXPECT_EQ(GetReapplyActionCount(), 1993);
    EXPECT_EQ(FindReapplySetting(11922), 0);
    EXPECT_EQ(FindReapplySetting(11910), 31);
    EXPECT_EQ(FindReapplySetting(11912), 31);
    EXPECT_EQ(FindReapplySetting(10000), 35);
    EXPECT_EQ(FindReapplySetting(11993), 712);
    // Command tables and other lookups.
    const BaseCommandList* base = GetRequiredBaseCommands();
    ASSERT_EQ(base->count, 4);
    EXPECT_EQ(std::vector<int32_t>(base->indices, base->indices + 4), (std::vector<int32_t>{8, 7, 46, 13}));
    EXPECT_EQ(GetAdjustRangeTable()->setting, 0);
    EXPECT_EQ(GetTraySubstituteMap()->tray, 0);
    EXPECT_EQ(GetModelFreeSizeRangeTables()->modelMask, 0u);
    int ranges = 0;
    for (const FreeSizeRangeEntry* r = GetFreeSizeRangeTable(); r->tray != 0; ++r) ++ranges;
    EXPECT_EQ(ranges, 8);
}

// ---- feature-module framework ----------------------------------------------------

struct Call {
    int row;
    char kind;  // 'a' action, 'e' event
    uint32_t code;
    void* priv;
};
std::vector<Call> g_calls;
int g_answer[3] = {0, 0, 0};  // answer of each row

template <int Row>
int RecordAction(PrinterContext*, uint16_t action, void* priv) {
    g_calls.push_back({Row, 'a', action, priv});
    return g_answer[Row];
}
template <int Row>
int RecordEvent(PrinterContext*, uint32_t event, void*, void* priv) {
    g_calls.push_back({Row, 'e', event, priv});
    // Creation and release are observed by every row.
    return (event == kEventModulesCreated || event == kEventModulesFreed) ? 0 : g_answer[Row];
}

const FeatureModuleEntry kFakeRows[] = {
    {0, nullptr, RecordAction<0>, nullptr, RecordEvent<0>},
    {16, nullptr, nullptr, nullptr, RecordEvent<1>},  // no action procedure
    {0, nullptr, RecordAction<2>, nullptr, RecordEvent<2>},
};
const FeatureModuleEntry* FakeTable(int32_t* count) {
    *count = 3;
    return kFakeRows;
}

class ModuleDispatchTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        g_calls.clear();
        std::memset(g_answer, 0, sizeof g_answer);
        SetModuleHooks(&hooks_);
        SettingsContextTest::SetUp();
    }
    void TearDown() override {
        SettingsContextTest::TearDown();
        SetModuleHooks(nullptr);
    }
    ModuleHooks hooks_{nullptr, FakeTable};
};

TEST_F(ModuleDispatchTest, EventsOneAndTwoBracketTheModules) {
    // Event 1 reached every row, in table order, once the rows had their private blocks.
    ASSERT_EQ(g_calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_calls[i].row, i);
        EXPECT_EQ(g_calls[i].kind, 'e');
        EXPECT_EQ(g_calls[i].code, kEventModulesCreated);
    }
    FeatureModuleList* list = ctx_->workArea->moduleList;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 3);
    EXPECT_EQ(g_calls[0].priv, nullptr);
    EXPECT_NE(list->rows[1].privateBlock, nullptr);
    EXPECT_EQ(g_calls[1].priv, list->rows[1].privateBlock);
    // Event 2 on release, before the rows go.
    g_calls.clear();
    ReleaseContext(ctx_, kReleaseDestroy);
    ctx_ = nullptr;
    ASSERT_EQ(g_calls.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_calls[i].code, kEventModulesFreed);
}

TEST_F(ModuleDispatchTest, DispatchStopsAtTheFirstAnswer) {
    struct Case {
        int answers[3];
        std::vector<int> actionRows, eventRows;
        int result;
    } const cases[] = {
        {{0, 0, 0}, {0, 2}, {0, 1, 2}, 0},
        {{5, 0, 7}, {0}, {0}, 5},
        {{0, 9, 7}, {0, 2}, {0, 1}, 7},  // row 1 answers events only
        {{0, 0, 3}, {0, 2}, {0, 1, 2}, 3},
    };
    for (const Case& c : cases) {
        std::memcpy(g_answer, c.answers, sizeof g_answer);
        g_calls.clear();
        int a = DispatchModuleAction(ctx_, uint16_t(65536 + 312));
        std::vector<int> rows;
        for (const Call& call : g_calls) {
            rows.push_back(call.row);
            EXPECT_EQ(call.code, 312u);  // the action code travels as 16 bits
        }
        EXPECT_EQ(rows, c.actionRows);
        EXPECT_EQ(a, c.result);
        g_calls.clear();
        int e = DispatchModuleEvent(ctx_, 54, nullptr);
        rows.clear();
        for (const Call& call : g_calls) rows.push_back(call.row);
        EXPECT_EQ(rows, c.eventRows);
        EXPECT_EQ(e, c.answers[1] ? c.answers[1] : c.result);
    }
}

TEST_F(ModuleDispatchTest, NoModuleListDispatchesNothing) {
    FeatureModuleList* saved = ctx_->workArea->moduleList;
    ctx_->workArea->moduleList = nullptr;
    g_answer[0] = 1;
    g_calls.clear();
    EXPECT_EQ(DispatchModuleAction(ctx_, 1), 0);
    EXPECT_EQ(DispatchModuleEvent(ctx_, 1, nullptr), 0);
    EXPECT_TRUE(g_calls.empty());
    ctx_->workArea->moduleList = saved;
    EXPECT_EQ(DispatchModuleAction(nullptr, 1), 0);
}

// ---- settings history ------------------------------------------------------------

class HistoryTest : public coretest::SettingsContextTest {
protected:
    static constexpr size_t kMark = 7000;  // a byte of the work area standing for a state
    void State(BYTE mark) {
        ctx_->devmode[kMark] = mark;
        ctx_->workArea->changeWord = mark * 0x100u;
    }
    uint32_t FontTableRef() { return uint32_t(GetSettingValue(ctx_, 10005)); }
};

TEST_F(HistoryTest, FourPushesThenRestoringPopsGiveTheLatestStatesFirst) {
    for (BYTE mark : {BYTE('A'), BYTE('B'), BYTE('C'), BYTE('D')}) {
        State(mark);
        PushSettingsHistory(ctx_);
    }
    State('X');
    std::string restored;
    for (int i = 0; i < 4; ++i) {
        PopSettingsHistory(ctx_, 1);
        restored.push_back(char(ctx_->devmode[kMark]));
        EXPECT_EQ(ctx_->workArea->changeWord, ctx_->devmode[kMark] * 0x100u);
        EXPECT_EQ(ctx_->workArea->dirty, 0u);
    }
    // The last three pushes come back newest first; history 2 is never
    // cleared, so a fourth pop gives its copy again.
    EXPECT_EQ(restored, "DCBB");
}

TEST_F(HistoryTest, RestoreClearsChangeMarksAndPopWithoutRestoreOnlyShifts) {
    State('A');
    PushSettingsHistory(ctx_);
    State('B');
    PushSettingsHistory(ctx_);
    State('Z');
    SettingDescriptor* d = FindContextSetting(ctx_, 7);
    ASSERT_NE(d, nullptr);
    d->flags |= kFlagChangeMark;
    ctx_->workArea->dirty = 1;
    PopSettingsHistory(ctx_, 0);
    EXPECT_EQ(ctx_->devmode[kMark], 'Z');  // current settings untouched
    EXPECT_EQ(ctx_->workArea->dirty, 1u);
    EXPECT_EQ(d->flags & kFlagChangeMark, kFlagChangeMark);
    PopSettingsHistory(ctx_, 1);  // the shift brought A to the front
    EXPECT_EQ(ctx_->devmode[kMark], 'A');
    EXPECT_EQ(d->flags & kFlagChangeMark, 0u);
}

// A setting has changed since the newest history copy when its own value
// differs from the copy's: a number by its bytes, a bit setting by its bit
// alone (another bit of the same bytes is another setting's change). Without
// a setting there is nothing to compare.
TEST_F(HistoryTest, ASettingChangedSinceTheCopyByItsOwnValue) {
    SettingDescriptor* number = nullptr;
    SettingDescriptor* bit = nullptr;
    for (int i = 0; i < ctx_->settingTable->count; ++i) {
        SettingDescriptor* d = &ctx_->settingTable->items[i];
        if (!GetSettingAddress(ctx_->devmode, kDevmodeWorkSize, d)) continue;
        const unsigned code = SettingTypeOf(d->typeWord);
        if (!number && !IsBitType(code) && SettingSizeOf(d->typeWord) == 4) number = d;
        if (!bit && IsBitType(code)) bit = d;
    }
    ASSERT_NE(number, nullptr);
    ASSERT_NE(bit, nullptr);
    PushSettingsHistory(ctx_);
    EXPECT_EQ(IsSettingChangedSinceHistory(ctx_, number), 0);
    EXPECT_EQ(IsSettingChangedSinceHistory(ctx_, bit), 0);

    BYTE* at = GetSettingAddress(ctx_->devmode, kDevmodeWorkSize, number);
    at[3] ^= 0x80;
    EXPECT_EQ(IsSettingChangedSinceHistory(ctx_, number), 1) << "the highest byte";
    at[3] ^= 0x80;
    EXPECT_EQ(IsSettingChangedSinceHistory(ctx_, number), 0) << "changed back";

    BYTE* bits = GetSettingAddress(ctx_->devmode, kDevmodeWorkSize, bit);
    const unsigned own = SettingTypeOf(bit->typeWord) - kTypeFirstBit;
    const unsigned other = own == 0 ? 1 : 0;
    bits[other / 8] ^= BYTE(1u << (other % 8));
    EXPECT_EQ(IsSettingChangedSinceHistory(ctx_, bit), 0) << "another setting's bit";
    bits[own / 8] ^= BYTE(1u << (own % 8));
    EXPECT_EQ(IsSettingChangedSinceHistory(ctx_, bit), 1) << "its own bit";

    EXPECT_EQ(IsSettingChangedSinceHistory(ctx_, nullptr), 0);
    EXPECT_EQ(IsSettingChangedSinceHistory(nullptr, number), 0);
    PopSettingsHistory(ctx_, 1);
}

TEST_F(HistoryTest, FontTableSettingsAreThirtyTwoBitReferences) {
    for (uint16_t id : {uint16_t(10005), uint16_t(10007), uint16_t(10009)}) {
        SettingDescriptor* d = FindContextSetting(ctx_, id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(SettingSizeOf(d->typeWord), 4u) << id;
    }
    // A block whose address needs all 64 bits still comes back intact.
    void* block = AllocZeroed(128);
    uint32_t ref = SetSettingBlock(ctx_, 10005, block);
    ASSERT_NE(ref, 0u);
    EXPECT_EQ(FontTableRef(), ref);
    EXPECT_EQ(GetSettingBlock(ctx_, 10005), block);
    FreeSettingBlock(ref);
    EXPECT_EQ(GetSettingBlock(ctx_, 10005), nullptr);  // a freed reference resolves to nothing
    EXPECT_EQ(SettingBlockOf(0), nullptr);
    EXPECT_EQ(SetSettingBlock(ctx_, 10005, nullptr), 0u);
    EXPECT_EQ(FontTableRef(), 0u);
}

TEST_F(HistoryTest, RestoringPopDropsTheNewTableAndKeepsThePendingOne) {
    void* oldTable = AllocZeroed(128);
    uint32_t oldRef = SetSettingBlock(ctx_, 10005, oldTable);
    PushSettingsHistory(ctx_);
    // An edit installs a new table and keeps the old one pending.
    void* newTable = AllocZeroed(128);
    uint32_t newRef = SetSettingBlock(ctx_, 10005, newTable);
    ctx_->workArea->pendingBlock = oldRef;
    size_t live = SettingBlockCount();
    PopSettingsHistory(ctx_, 1);
    EXPECT_EQ(FontTableRef(), oldRef);
    EXPECT_EQ(SettingBlockOf(oldRef), oldTable);
    EXPECT_EQ(SettingBlockOf(newRef), nullptr);
    EXPECT_EQ(SettingBlockCount(), live - 1);
    EXPECT_EQ(ctx_->workArea->pendingBlock, 0u);
    FreeSettingBlock(oldRef);
}

TEST_F(HistoryTest, PopWithoutRestoreFreesThePendingTable) {
    uint32_t oldRef = SetSettingBlock(ctx_, 10005, AllocZeroed(128));
    PushSettingsHistory(ctx_);
    void* newTable = AllocZeroed(128);
    uint32_t newRef = SetSettingBlock(ctx_, 10005, newTable);
    ctx_->workArea->pendingBlock = oldRef;
    PopSettingsHistory(ctx_, 0);
    EXPECT_EQ(SettingBlockOf(oldRef), nullptr);
    EXPECT_EQ(FontTableRef(), newRef);
    EXPECT_EQ(SettingBlockOf(newRef), newTable);
    EXPECT_EQ(ctx_->workArea->pendingBlock, 0u);
    FreeSettingBlock(newRef);
}

TEST_F(HistoryTest, PendingTableNotInTheHistoryIsLeftAlone) {
    uint32_t other = RegisterSettingBlock(AllocZeroed(16));
    PushSettingsHistory(ctx_);  // history 0 refers to no table
    uint32_t current = SetSettingBlock(ctx_, 10005, AllocZeroed(128));
    ctx_->workArea->pendingBlock = other;
    PopSettingsHistory(ctx_, 1);
    EXPECT_NE(SettingBlockOf(current), nullptr);  // not freed: the copy never referred to the pending table
    EXPECT_EQ(ctx_->workArea->pendingBlock, other);
    EXPECT_EQ(FontTableRef(), 0u);
    FreeSettingBlock(current);
    // The pending table goes with the context.
}

// ---- snapshot ----------------------------------------------------------------------

TEST_F(HistoryTest, SnapshotGetsItsOwnCopiesOfTheFontLists) {
    struct Pair {
        uint16_t count, list;
        size_t record;
        uint32_t n;
    } const pairs[] = {{10004, 10005, 128, 3}, {10006, 10007, 68, 2}, {10008, 10009, 68, 0}};
    std::vector<uint32_t> refs;
    for (const Pair& p : pairs) {
        auto* list = static_cast<BYTE*>(AllocZeroed(p.record * 3));
        for (size_t i = 0; i < p.record * 3; ++i) list[i] = BYTE(i * 7 + p.list);
        refs.push_back(SetSettingBlock(ctx_, p.list, list));
        SetSettingValue(ctx_, p.count, p.n);
    }
    size_t live = SettingBlockCount();
    ASSERT_EQ(SnapshotSettings(ctx_), 1);
    EXPECT_EQ(SettingBlockCount(), live + 2);  // an empty list gets no copy
    for (size_t i = 0; i < 3; ++i) {
        const Pair& p = pairs[i];
        SCOPED_TRACE(p.list);
        const void* current = GetSettingBlock(ctx_, p.list);
        const void* copy = GetSnapshotSettingBlock(ctx_, p.list);
        if (p.n == 0) {
            EXPECT_EQ(copy, nullptr);
            EXPECT_EQ(GetSnapshotSettingValue(ctx_, p.list), 0u);
            EXPECT_EQ(GetSnapshotSettingValue(ctx_, p.count), 0u);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, current);
        EXPECT_EQ(std::memcmp(copy, current, p.n * p.record), 0);
        EXPECT_EQ(GetSnapshotSettingValue(ctx_, p.count), p.n);
    }
    // A second snapshot replaces the first one's copies instead of leaking them.
    ASSERT_EQ(SnapshotSettings(ctx_), 1);
    EXPECT_EQ(SettingBlockCount(), live + 2);
    ASSERT_EQ(FreeSnapshotLists(ctx_), 1);
    EXPECT_EQ(SettingBlockCount(), live);
    EXPECT_EQ(GetSnapshotSettingBlock(ctx_, 10005), nullptr);
    for (uint32_t r : refs) FreeSettingBlock(r);
}

TEST_F(HistoryTest, SnapshotOfACountWithoutAListIsEmpty) {
    SetSettingValue(ctx_, 10004, 5);
    SetSettingValue(ctx_, 10005, 0x1234);  // a reference that is not in the table
    ASSERT_EQ(SnapshotSettings(ctx_), 1);
    EXPECT_EQ(GetSnapshotSettingValue(ctx_, 10004), 0u);
    EXPECT_EQ(GetSnapshotSettingValue(ctx_, 10005), 0u);
}

// ---- stored defaults -------------------------------------------------------------------

TEST_F(HistoryTest, DefaultSectionNameIsBounded) {
    WCHAR section[261];
    ASSERT_EQ(BuildDefaultSectionName(ctx_, section, 261), 1);
    EXPECT_EQ(std::u16string(section), u"P1.DefaultSection");
    struct Case {
        size_t nameLength;
        int fits;
    } const cases[] = {{245, 1}, {246, 0}, {260, 0}};
    for (const Case& c : cases) {
        std::u16string name(c.nameLength, u'N');
        std::memcpy(ctx_->workArea->printerName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
        std::fill(std::begin(section), std::end(section), u'#');
        EXPECT_EQ(BuildDefaultSectionName(ctx_, section, 261), c.fits) << c.nameLength;
        if (c.fits) EXPECT_EQ(std::u16string(section), name + u".DefaultSection");
        // A name that does not fit fails without touching the caller's buffer
        // and the stored defaults are neither read nor written.
        else {
            EXPECT_EQ(section[0], u'#');
            EXPECT_EQ(LoadDefaultSection(ctx_), 0);
            EXPECT_EQ(SaveDefaultSection(ctx_), 0);
            EXPECT_EQ(std::u16string(ctx_->workArea->printerName), name);
        }
    }
    EXPECT_EQ(BuildDefaultSectionName(ctx_, section, 10), 0);
}

TEST_F(HistoryTest, MissingOrEmptyDefaultSectionLoadsNothing) {
    EXPECT_EQ(LoadDefaultSection(ctx_), 0);  // no data ini at all
    const WCHAR* path = GetDataIniPath(ctx_);
    ASSERT_NE(path, nullptr);
    const WCHAR* key = GetSettingKeyName(ctx_->settingTable, 35);
    ASSERT_NE(key, nullptr);
    std::filesystem::create_directories(Host(u"C:\\_vdlx"));
    ASSERT_EQ(std::u16string(path), u"C:\\_vdlx\\Marlit.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1.DefaultSection", key, u"", path));
    ctx_->devmode[7000] = 0x5A;
    EXPECT_EQ(LoadDefaultSection(ctx_), 0);
    EXPECT_EQ(ctx_->devmode[7000], 0x5A);
    EXPECT_EQ(std::u16string(ctx_->workArea->printerName), u"P1");
}

}  // namespace

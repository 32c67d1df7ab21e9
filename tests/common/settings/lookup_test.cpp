// Lookups of the settings store: settings by id and symbol, key names,
// symbols, option-name items, messages, pages and controls, links, and
// setting addresses inside a settings buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings/setting_table.h"

namespace {

using namespace core;

// Each test gets its own clone of the setting table, made in SetUp and freed in TearDown. The
// ASSERT in SetUp stops the test before its body touches a table that failed to clone.
class SettingLookup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CloneSettingTable(&table_)); }
    void TearDown() override { FreeSettingTable(&table_); }
    // Starts zeroed. TearDown frees it even when a test has already freed it. At that point the
    // table holds null items and count 0, as ClonesAreIndependentOfEachOther checks.
    SettingTable table_{};
};

// Every descriptor must match the static row at the same position, with these exceptions: flags
// keep only the kFlagMask bits, notifyBits start at 0, and mapInfo is a separate record that still
// points at the static value map and name.
TEST_F(SettingLookup, CloneCopiesEveryDescriptorAndMovesMapAndName) {
    ASSERT_EQ(table_.count, 2042);
    const StaticSettingTable& st = GetStaticSettingTable();
    for (int i = 0; i < table_.count; ++i) {
        const SettingDescriptor& d = table_.items[i];
        const StaticSettingDescriptor& s = st.items[i];
        ASSERT_EQ(d.id, s.id);
        ASSERT_EQ(d.typeWord, s.typeWord);
        ASSERT_EQ(d.offset, s.offset);
        ASSERT_EQ(d.symbol, s.symbol);
        ASSERT_EQ(d.storeKind, s.storeKind);
        ASSERT_EQ(d.section, s.section);
        ASSERT_EQ(d.valueName, s.valueName);
        ASSERT_EQ(d.textUnitKind, s.textUnitKind);
        ASSERT_EQ(d.flags, s.flags & kFlagMask);
        ASSERT_EQ(d.notifyBits, 0u);
        ASSERT_NE(d.mapInfo, nullptr);
        ASSERT_EQ(d.mapInfo->valueMap, s.valueMap);
        ASSERT_EQ(d.mapInfo->name, s.name);
    }
    // The copy is the context's own: marking it leaves the static table alone.
    FindSetting(&table_, 8)->flags |= 1;
    // Reads the static descriptor directly. If the clone shared its rows with the static table,
    // the bit set on the clone would show up here.
    EXPECT_EQ(FindStaticSetting(8)->flags & kFlagChangeMark, 0u);
}

TEST_F(SettingLookup, ClonesAreIndependentOfEachOther) {
    // Every clone starts from the same prepared copy: what one table changes
    // (flags, notify bits, a value map) never reaches a clone made beside it,
    // nor one made after it was freed (which may take over its memory).
    SettingDescriptor* d = FindSetting(&table_, 8);
    ASSERT_NE(d, nullptr);
    // The original map pointer is kept so the later clones can be compared against it.
    const ValueMapEntry* map = d->mapInfo->valueMap;
    // A zeroed one-entry array whose only use is to be an address different from the real map.
    static const ValueMapEntry kOther[1] = {};
    d->flags |= kFlagChangeMark;
    d->notifyBits = 0x5;
    // If map-info records were shared between clones, or with the prepared copy, the clones made
    // below would see kOther instead of map.
    d->mapInfo->valueMap = kOther;
    SettingTable beside{};
    ASSERT_TRUE(CloneSettingTable(&beside));
    ASSERT_NE(beside.items, table_.items);
    // Freeing before the next clone lets the allocator hand the same memory to after. Stale marks,
    // notify bits or maps would then surface in it.
    FreeSettingTable(&table_);
    EXPECT_EQ(table_.items, nullptr);
    EXPECT_EQ(table_.count, 0);
    SettingTable after{};
    ASSERT_TRUE(CloneSettingTable(&after));
    for (const SettingTable* t : {&beside, &after}) {
        ASSERT_EQ(t->count, 2042);
        const SettingDescriptor* e = FindSetting(t, 8);
        EXPECT_EQ(e->flags & kFlagChangeMark, 0u);
        EXPECT_EQ(e->notifyBits, 0u);
        EXPECT_EQ(e->mapInfo->valueMap, map);
        // Each descriptor has its own map-info record inside its own table.
        for (int i = 0; i < t->count; ++i) {
            ASSERT_EQ(t->items[i].mapInfo->name, GetStaticSettingTable().items[i].name);
            if (i > 0) {
                // Neighbouring descriptors never share a map-info record; a shared record would
                // let one setting's map change reach another.
                ASSERT_NE(t->items[i].mapInfo, t->items[i - 1].mapInfo);
            }
        }
    }
    // The records also differ across tables, not only within one.
    EXPECT_NE(FindSetting(&beside, 8)->mapInfo, FindSetting(&after, 8)->mapInfo);
    FreeSettingTable(&beside);
    FreeSettingTable(&after);
}

TEST_F(SettingLookup, FindSettingByIdAndPosition) {
    // Positions are one-based. The first 1600 items carry ids 1 to 1600 and the rest carry 10001
    // upward. So 1700 is taken as a position and lands on 10001 + 99 = 10100, and 2042 (the count)
    // lands on 10442. 10000 falls between the two id ranges and matches nothing.
    struct Case { unsigned id; int expected; };  // expected id, 0: null
    const Case cases[] = {
        {1, 1}, {1600, 1600}, {10001, 10001}, {10442, 10442}, {0, 0}, {10443, 0},
        {1700, 10100},   // ids up to the count are taken as positions
        {1601, 10001},   {2042, 10442}, {2043, 0}, {10000, 0}, {65535, 0}, {40000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SettingDescriptor* d = FindSetting(&table_, std::uint16_t(c.id));
        if (c.expected == 0) {
            EXPECT_EQ(d, nullptr);
        } else {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->id, unsigned(c.expected));
        }
        const StaticSettingDescriptor* s = FindStaticSetting(std::uint16_t(c.id));
        EXPECT_EQ(s ? int(s->id) : 0, c.expected);
    }
    // Round trip: every stored id resolves to its own item, whether it is reached by position or
    // by search.
    for (int i = 0; i < table_.count; ++i)
        ASSERT_EQ(FindSetting(&table_, std::uint16_t(table_.items[i].id)), &table_.items[i]);
    EXPECT_EQ(FindSetting(nullptr, 8), nullptr);
}

// A table whose ids are not at their positions is searched.
TEST(SettingLookupSearch, IdsAwayFromTheirPositionsAreSearched) {
    // A hand-built table whose ids do not match their positions, so position lookup and search
    // give different answers.
    SettingDescriptor items[5] = {};
    const unsigned ids[5] = {3, 9, 40, 41, 50};
    for (int i = 0; i < 5; ++i) items[i].id = ids[i];
    // The table borrows the stack array and is never passed to FreeSettingTable.
    SettingTable t{5, items};
    // Positions first: 3 is within the count, so it names position 3.
    EXPECT_EQ(FindSetting(&t, 3), &items[2]);
    // 9 exceeds the count of 5, so it is searched by id rather than taken as a position.
    EXPECT_EQ(FindSetting(&t, 9), &items[1]);
    EXPECT_EQ(FindSetting(&t, 40), &items[2]);
    EXPECT_EQ(FindSetting(&t, 41), &items[3]);
    EXPECT_EQ(FindSetting(&t, 50), &items[4]);
    // 42 is above the count and is not the id of any row.
    EXPECT_EQ(FindSetting(&t, 42), nullptr);
    EXPECT_EQ(FindSetting(&t, 0x8005), nullptr);  // negative as signed: searched, not indexed
}

TEST_F(SettingLookup, KeyNames) {
    // Key names are UTF-16 strings.
    EXPECT_EQ(std::u16string(GetSettingKeyName(&table_, 8)), u"dmPaperSize");
    EXPECT_EQ(std::u16string(GetSettingKeyName(&table_, 10001)), u"rdmServerLogCode");
    for (unsigned id : {725u, 728u, 743u, 744u, 935u, 1587u, 1600u})
        EXPECT_EQ(GetSettingKeyName(&table_, std::uint16_t(id)), nullptr) << id;
    EXPECT_EQ(GetSettingKeyName(&table_, 0), nullptr);
    EXPECT_EQ(GetSettingKeyName(&table_, 10443), nullptr);
    EXPECT_EQ(FindStaticSettingByName(u"rdmMachineID")->id, 35u);
    EXPECT_EQ(FindStaticSettingByName(u"rdmPBindNotCutNotCutFore")->id, 712u);
    // Name lookup is case-sensitive.
    EXPECT_EQ(FindStaticSettingByName(u"rdmmachineid"), nullptr);
}

TEST_F(SettingLookup, SettingBySymbol) {
    // Symbol 31 is the first row naming rdmSrcPaperLengthDot (40), although the names differ.
    EXPECT_EQ(FindSettingBySymbolId(&table_, 31)->id, 40u);
    // 1221 names wdmWmPosi (960) but the descriptor carries 1188: found through the symbol table.
    EXPECT_EQ(FindSettingBySymbolId(&table_, 1221)->id, 960u);
    EXPECT_EQ(FindSettingBySymbolId(&table_, 1188)->id, 960u);
    EXPECT_EQ(FindSettingBySymbolId(&table_, 29), nullptr);    // ZKT_ConvertDevmode: no setting
    EXPECT_EQ(FindSettingBySymbolId(&table_, 1532), nullptr);  // a version-dialog static
    EXPECT_EQ(FindSettingBySymbolId(&table_, 5000), nullptr);
    // A null table gives null rather than a search.
    EXPECT_EQ(FindSettingBySymbolId(nullptr, 31), nullptr);
}

TEST(SymbolLookup, ByNameAndNumber) {
    // A symbol of -1 means the name is not found; a setting of 0 means the symbol has no setting.
    struct Case { const char* name; int symbol; int setting; };  // symbol -1: not found
    const Case cases[] = {
        {"ZKT_rdmCallSrc", 12, 727},       {"ZKT_ConvertDevmode", 29, 0},   {"ZKT_HiddenFunc07", 214, 356},
        {"ZKT_HiddenFunc7", -1, 0},        {"zkt_rdmcallsrc", -1, 0},       {"ZKT_UIPromptFalg", 196, 1040},
        {"ZKT_UIPromptFlag", 257, 1040},   {"ZKT_OverleyEndPage", 118, 964}, {"ZKT_IDD_PRESET", 497, 0},
        {"IDHELPBUTTON", 9, 0},            {"ZKT_IDC_MASTERPRINT2_STATIC_BORDER_GROUP_5", 1887, 0},
        {"", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SymbolEntry* e = FindSymbolByName(c.name);
        if (c.symbol < 0) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->symbol, c.symbol);
        EXPECT_EQ(e->settingId, c.setting);
        // Lookup by number returns the same row as lookup by name, not a copy.
        EXPECT_EQ(FindSymbolById(std::uint16_t(c.symbol)), e);
    }
    EXPECT_EQ(FindSymbolByName(nullptr), nullptr);
    EXPECT_EQ(FindSymbolById(0), nullptr);
    // 0 and 1977 have no symbol row.
    EXPECT_EQ(FindSymbolById(1977), nullptr);
    EXPECT_EQ(FindSymbolById(207)->settingId, 349);
}

TEST(MessageLookup, TableAndLookups) {
    // Several messages can share one string id; 482 and 435 both give 10019.
    EXPECT_EQ(FindMessage(428)->stringId, 235);
    EXPECT_EQ(FindMessage(482)->stringId, 10019);
    EXPECT_EQ(FindMessage(435)->stringId, 10019);
    EXPECT_EQ(FindMessage(427), nullptr);
    EXPECT_EQ(FindMessageByName("ZKT_CopiesIllegalMessage")->stringId, 239);
    // Message names are matched case-sensitively.
    EXPECT_EQ(FindMessageByName("ZKT_copiesIllegalMessage"), nullptr);
    EXPECT_EQ(FindMessageByName(nullptr), nullptr);
}

TEST(OptionLookup, FirstMatchAcrossBothTables) {
    const OptionListItem* a4 = FindListItemByName("IDS_PAPERSIZE_A4");
    ASSERT_NE(a4, nullptr);
    // OptionTableOf tells which of the two option tables a row lives in: 1 or 2, or 0 for null.
    EXPECT_EQ(OptionTableOf(a4), 1);
    EXPECT_EQ(a4->settingId, 10175);
    EXPECT_EQ(a4->symbol, 43);
    EXPECT_EQ(a4->option, 41);
    EXPECT_EQ(a4->stored, 9u);

    // The second argument selects a row within setting 725. With 8 the row has stored value 6,
    // while 6 as the argument matches no row.
    const OptionListItem* k2 = FindListItemById(725, 8);
    ASSERT_NE(k2, nullptr);
    EXPECT_STREQ(k2->keyword, "RDMBINSTRO_KESTOVA2");
    EXPECT_EQ(k2->stored, 6u);

    // 10207 has identical groups under symbols 47, 68, 72 and 76: the first wins.
    EXPECT_EQ(FindListItemById(10207, 10)->symbol, 47);

    struct Case { const char* keyword; int option; unsigned stored; int table; };
    // An option of -1 means not found, and -2 means present with values unchecked.
    // IDS_MEDIATYPE_OLDPAPER also opens table 2, but its row is reported from table 1, because
    // table 1 is searched first.
    const Case cases[] = {
        {"BF_rdmPBindNotCut_2", 11993, 11993, 1}, {"BUILT_IN_FUNC_COPYCOPIESTOSEPSHEETCYCLECOPIES", 901, 901, 1},
        {"IDS_HIDDEN_FUNC_00", 60300, 0, 2},      {"IDS_HIDDEN_FUNC_09", 60309, 0, 2},
        {"IDS_HIDDEN_FUNC_31", 60331, 0, 2},      {"IDS_HIDDEN_FUNC_9", -1, 0, 0},
        {"IDS_MEDIATYPE_OLDPAPER", 18, 266, 1},   {"IDB_I_3_DEGIG_P", -2, 0, 0},
        {"ids_papersize_a4", -1, 0, 0},           {"", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        const OptionListItem* r = FindListItemByName(c.keyword);
        if (c.option == -1) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        if (c.option == -2) continue;  // present, values not checked
        EXPECT_EQ(r->option, c.option);
        EXPECT_EQ(r->stored, c.stored);
        EXPECT_EQ(OptionTableOf(r), c.table);
    }
    EXPECT_EQ(FindListItemByName(nullptr), nullptr);
    EXPECT_EQ(FindListItemById(725, 6), nullptr);
    EXPECT_EQ(OptionTableOf(nullptr), 0);
}

TEST(OptionLookup, TableBoundaryRows) {
    // Setting 10210's items span both tables: they are the last row of table 1 and the first row
    // of table 2.
    const OptionListItem& last1 = kOptionTable1[kOptionTable1Count - 1];
    EXPECT_STREQ(last1.keyword, "IDS_MEDIATYPE_COATED_GLOSSPRINT");
    EXPECT_EQ(last1.option, 13899);
    EXPECT_EQ(last1.stored, 3u);
    EXPECT_EQ(last1.settingId, 10210);
    const OptionListItem& first2 = kOptionTable2[0];
    EXPECT_STREQ(first2.keyword, "IDS_MEDIATYPE_OLDPAPER");
    EXPECT_EQ(first2.settingId, 10210);
    EXPECT_EQ(first2.symbol, 141);
    EXPECT_EQ(first2.option, 18);
    EXPECT_EQ(first2.stored, 266u);
    EXPECT_EQ(kOptionTable1[0].settingId, 725);
    EXPECT_STREQ(kOptionTable1[0].keyword, "RDMBINSTRO_OFF");
}

// A settings buffer whose private header records the area offsets.
std::vector<BYTE> Buffer(std::size_t size, unsigned a1, unsigned a2, unsigned a3) {
    // Zero-filled apart from the header. Each area offset is stored little-endian, low byte first,
    // and only its low 16 bits are kept.
    std::vector<BYTE> b(size);
    const unsigned offs[3] = {a1, a2, a3};
    for (int i = 0; i < 3; ++i) {
        b[kAreaOffsetField[i]] = BYTE(offs[i] & 0xFF);
        b[kAreaOffsetField[i] + 1] = BYTE(offs[i] >> 8);
    }
    return b;
}

TEST_F(SettingLookup, SettingAddressesFollowTheBuffersHeader) {
    // The three areas are laid end to end: area 1 at 0, area 2 at 1236, area 3 at 1236 + 5264 =
    // 6500, for 11176 bytes in all.
    const std::size_t size = 1236 + 5264 + 4676;
    auto buf = Buffer(size, 0, 1236, 6500);
    BYTE* b = buf.data();
    // An address is the area base plus the descriptor's offset. Setting 35 lies in area 1, so it
    // resolves to 0 + 368.
    EXPECT_EQ(GetSettingAddress(b, size, FindSetting(&table_, 35)), b + 368);
    EXPECT_EQ(GetSettingAddress(b, size, FindSetting(&table_, 10386)), b + 1236 + 336);
    EXPECT_EQ(GetSettingAddress(b, size, FindSetting(&table_, 1600)), b + 6500 + 4153);
    // The overload taking a static descriptor resolves the same way.
    EXPECT_EQ(GetSettingAddress(b, size, FindStaticSetting(1496)), b + 1236 + 861);
    EXPECT_EQ(GetSettingAddress(nullptr, size, FindSetting(&table_, 35)), nullptr);
    EXPECT_EQ(GetSettingAddress(b, size, static_cast<const SettingDescriptor*>(nullptr)), nullptr);
    // A header that points a value past the end of the buffer gives null.
    EXPECT_EQ(GetSettingAddress(b, 6500 + 4153 + 520, FindSetting(&table_, 1600)), nullptr);
    // An area-3 base of 0xFFFF lies far beyond the 11176-byte buffer.
    auto bad = Buffer(size, 0, 1236, 0xFFFF);
    EXPECT_EQ(GetSettingAddress(bad.data(), size, FindSetting(&table_, 1600)), nullptr);
    EXPECT_EQ(GetSettingAddress(b, 100, FindSetting(&table_, 1)), nullptr);  // no room for the header
    SettingDescriptor noArea = table_.items[0];
    // The top two bits of the type word select the area. With both cleared, no area is chosen.
    noArea.typeWord &= 0x3FFFFFFFu;
    EXPECT_EQ(GetSettingAddress(b, size, &noArea), nullptr);
}

// The bits of wdmWmPosi's byte: wdmWmPosiTile is its bit 6, rdmScaleCentering bit 0 of its own byte.
TEST_F(SettingLookup, BitSettingsShareTheirWord) {
    // Same three-area layout as the address test.
    const std::size_t size = 1236 + 5264 + 4676;
    auto buf = Buffer(size, 0, 1236, 6500);
    SettingDescriptor* posi = FindSetting(&table_, 960);
    SettingDescriptor* tile = FindSetting(&table_, 961);
    BYTE* p = GetSettingAddress(buf.data(), size, posi);
    BYTE* t = GetSettingAddress(buf.data(), size, tile);
    ASSERT_EQ(p, t);
    // A bit setting's type counts up from kTypeFirstBit, so the difference is the bit index.
    // Writing 64 sets exactly that bit, bit 6.
    unsigned bit = SettingTypeOf(tile->typeWord) - kTypeFirstBit;
    *p = 64;
    EXPECT_EQ((*t >> bit) & 1, 1);
    *p = 0;
    EXPECT_EQ((*t >> bit) & 1, 0);
    SettingDescriptor* centering = FindSetting(&table_, 88);
    // A type equal to kTypeFirstBit is bit 0, and the value occupies one byte.
    EXPECT_EQ(SettingTypeOf(centering->typeWord), kTypeFirstBit);
    EXPECT_EQ(SettingSizeOf(centering->typeWord), 1u);
}

TEST(PageLookup, PagesAndControls) {
    // Control rows hold a symbol and then a control id. Control 1002 appears on both pages, which
    // lets the page order decide.
    ControlDescriptor c1[] = {{577, 1001}, {578, 1002}};
    ControlDescriptor c2[] = {{621, 2001}, {578, 1002}, {622, 2003}};
    PageDescriptor pages[] = {
        {1, 497, 0, "ZKT_IDD_PRESET", 100, c1, 0, 2},
        {2, 498, 0, "ZKT_IDD_BASIC", 101, c2, 0, 3},
    };
    PageTable table{2, pages};
    EXPECT_EQ(FindPage(&table, 2), &pages[1]);
    EXPECT_EQ(FindPage(&table, 3), nullptr);
    EXPECT_EQ(FindPage(nullptr, 1), nullptr);
    EXPECT_EQ(FindPageByName(&table, "ZKT_IDD_BASIC"), &pages[1]);
    EXPECT_EQ(FindPageByName(&table, "ZKT_IDD_basic"), nullptr);
    // Controls are indexed from 0 within the page's count of 3, so 3 and -1 are out of range.
    EXPECT_EQ(GetPageControl(&pages[1], 2), &c2[2]);
    EXPECT_EQ(GetPageControl(&pages[1], 3), nullptr);
    EXPECT_EQ(GetPageControl(&pages[1], -1), nullptr);
    EXPECT_EQ(GetPageControl(nullptr, 0), nullptr);
    // With no page every page is walked in table order: the first page's control wins.
    EXPECT_EQ(FindControl(&table, nullptr, 1002), &c1[1]);
    EXPECT_EQ(FindControl(&table, &pages[1], 1002), &c2[1]);
    // When a page is given, only that page is searched, so a control of another page is not found.
    EXPECT_EQ(FindControl(&table, &pages[0], 2001), nullptr);
    EXPECT_EQ(FindControl(nullptr, nullptr, 1002), nullptr);
    EXPECT_EQ(FindControlBySymbol(&table, nullptr, 622), &c2[2]);
    // The name is first resolved to its symbol, 621, which is c2[0]'s symbol.
    EXPECT_EQ(FindControlBySymbolName(&table, nullptr, "ZKT_IDC_BASIC_CHOICE_PRESETNAME"), &c2[0]);
    EXPECT_EQ(FindControlBySymbolName(&table, nullptr, "ZKT_NoSuchSymbol"), nullptr);
}

TEST(LinkLookup, FirstLinkOfTheSetting) {
    // Rows hold setting, page and control. Setting 8 appears twice, and the first row wins.
    const SettingControlLink links[] = {{8, 1, 1001}, {13, 2, 2001}, {8, 2, 2002}};
    EXPECT_EQ(FindSettingControlLink(links, 3, 8), &links[0]);
    EXPECT_EQ(FindSettingControlLink(links, 3, 13), &links[1]);
    EXPECT_EQ(FindSettingControlLink(links, 3, 14), nullptr);
    // Only the first count rows are read, so with a count of 1 the row for 13 is out of reach.
    EXPECT_EQ(FindSettingControlLink(links, 1, 13), nullptr);
    EXPECT_EQ(FindSettingControlLink(nullptr, 3, 8), nullptr);
}

// A control row's state word: bits 0-1 the hide state, bits 2-3 the disable
// state. Each writer changes its own two bits and keeps every other bit.
TEST(ControlState, EachWriterKeepsTheOtherBits) {
    // The value is masked to two bits. Writing 5 to the hide state stores 1, and writing 7 to the
    // disable state stores 3 << 2 = 0xC.
    const struct {
        uint16_t before;
        bool hide;  // else the disable state is written
        uint16_t value;
        uint16_t after;
    } cases[] = {
        {0x0000, true, 1, 0x0001},  {0x000C, true, 1, 0x000D},  {0xFFF0, true, 3, 0xFFF3},
        {0x0007, true, 0, 0x0004},  {0x0003, false, 1, 0x0007}, {0xFFFF, false, 0, 0xFFF3},
        {0x0000, false, 2, 0x0008}, {0x0001, true, 5, 0x0001},  {0x0000, false, 7, 0x000C},
    };
    for (const auto& c : cases) {
        ControlDescriptor row{};
        row.state = c.before;
        if (c.hide)
            SetHideState(&row, c.value);
        else
            SetDisableState(&row, c.value);
        EXPECT_EQ(row.state, c.after) << std::hex << c.before << (c.hide ? " hide " : " disable ") << c.value;
        EXPECT_EQ(HideState(&row), c.after & 0x3);
        EXPECT_EQ(DisableState(&row), (c.after >> 2) & 0x3);
        // A control counts as disabled when either disable bit is set; the hide bits play no part.
        EXPECT_EQ(IsControlDisabled(&row), ((c.after >> 2) & 0x3) != 0);
    }
    EXPECT_FALSE(IsControlDisabled(nullptr));
}

}  // namespace

// Shape and spot checks of the settings tables (data edited by hand): counts, id ranges,
// layout computed from the compiled type words and offsets, cross-table
// consistency, and a table of rows worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"

namespace {

using namespace core;

// Turns a possibly null wide string into a u16string, using the text "<null>" for null so that
// EXPECT_EQ can compare and print null name, section and value-name fields; two nulls compare
// equal.
std::u16string W(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(u"<null>"); }

// Looks up a descriptor by id, narrowed to 16 bits; a failed lookup is recorded against that id.
const StaticSettingDescriptor& S(unsigned id) {
    const StaticSettingDescriptor* d = FindStaticSetting(std::uint16_t(id));
    EXPECT_NE(d, nullptr) << id;
    return *d;
}

// Every id the table must hold, in ascending order: 1 to 1600 and then 10001 to 10442, which is
// 1600 + 442 = 2042 ids.
std::vector<unsigned> AllIds() {
    std::vector<unsigned> ids;
    for (unsigned i = 1; i <= 1600; ++i) ids.push_back(i);
    for (unsigned i = 10001; i <= 10442; ++i) ids.push_back(i);
    return ids;
}

TEST(SettingsCatalogue, IdsStandAtTheirPositionsWithoutGaps) {
    const StaticSettingTable& t = GetStaticSettingTable();
    // The count 2042 matches AllIds, so the loop below pins each index to one id; for example,
    // index 1600 must hold id 10001.
    ASSERT_EQ(t.count, 2042);
    std::vector<unsigned> ids = AllIds();
    for (int i = 0; i < t.count; ++i) ASSERT_EQ(t.items[i].id, ids[i]) << "index " << i;
    // This also checks the lookup path: FindStaticSetting must return the row carrying the
    // requested id, not just any row.
    for (unsigned id : ids) ASSERT_EQ(FindStaticSetting(std::uint16_t(id))->id, id);
}

TEST(SettingsCatalogue, TypeCodesAndSizesAreConsistent) {
    const StaticSettingTable& t = GetStaticSettingTable();
    std::map<unsigned, int> perCode;
    for (int i = 0; i < t.count; ++i) {
        const auto& d = t.items[i];
        // Code and size are both unpacked from the one type word; the two checks below require
        // bits 16 to 23, and every bit from 32 up, to be zero.
        unsigned code = SettingTypeOf(d.typeWord), size = SettingSizeOf(d.typeWord);
        ASSERT_EQ((d.typeWord >> 16) & 0xFF, 0u) << d.id;
        ASSERT_EQ(d.typeWord >> 32, 0u) << d.id;
        // All bit types share the bucket 16, so perCode counts bit settings once as a group and
        // every other type code on its own.
        perCode[IsBitType(code) ? 16 : code]++;
        switch (code) {
            case kTypeS8: case kTypeU8: ASSERT_EQ(size, 1u) << d.id; break;
            case kTypeS16: case kTypeU16: ASSERT_EQ(size, 2u) << d.id; break;
            case kTypeU32Counter: case kTypeU32: ASSERT_EQ(size, 4u) << d.id; break;
            // Text types may have any length, so only a positive size is required.
            case kTypeText8Secret: case kTypeText8: case kTypeTextWide: ASSERT_GT(size, 0u) << d.id; break;
            default:
                // Any other code must be a bit type held in a 1-, 2- or 4-byte word.
                ASSERT_TRUE(IsBitType(code)) << d.id << " code " << code;
                ASSERT_TRUE(size == 1 || size == 2 || size == 4) << d.id;
                // The bit number is the code minus kTypeFirstBit and must fall inside the word; a
                // 2-byte word allows bits 0 to 15.
                ASSERT_LT(code - kTypeFirstBit, size * 8) << d.id;
        }
    }
    // Exactly one counter setting and two secret texts exist, and codes 8 and 9 never occur.
    EXPECT_EQ(perCode[kTypeU32Counter], 1);
    EXPECT_EQ(perCode[kTypeText8Secret], 2);
    EXPECT_EQ(perCode.count(8), 0u);
    EXPECT_EQ(perCode.count(9), 0u);
}

// Areas of each id range, and where each run of the layout starts and ends.
TEST(SettingsCatalogue, AreasAndRunEnds) {
    // A run is an id range, plus an optional second range (first2 of 0 means none), its expected
    // area, its lowest offset and its highest end (offset plus size, exclusive).
    struct Run { unsigned first, last, first2, last2, area, start, end; };
    const Run runs[] = {
        {1, 34, 0, 0, 1, 0, 220},         {35, 717, 0, 0, 1, 368, 1213},      {718, 724, 0, 0, 1, 228, 349},
        {725, 725, 0, 0, 1, 224, 228},    {726, 743, 0, 0, 1, 1218, 1236},    {10001, 10442, 0, 0, 2, 0, 346},
        {1496, 1586, 0, 0, 2, 861, 5264}, {744, 1495, 1587, 1600, 3, 0, 4674},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.first);
        unsigned lo = ~0u, hi = 0;
        // The a != 0 test makes the lambda a no-op for an absent second range; otherwise it widens
        // lo and hi over every id in the range.
        auto take = [&](unsigned a, unsigned b) {
            for (unsigned id = a; a != 0 && id <= b; ++id) {
                const auto& d = S(id);
                ASSERT_EQ(SettingAreaOf(d.typeWord), r.area) << id;
                lo = std::min<unsigned>(lo, unsigned(d.offset));
                hi = std::max<unsigned>(hi, unsigned(d.offset) + SettingSizeOf(d.typeWord));
            }
        };
        // For run 725, the single setting at offset 224 with size 4 gives start 224 and end 228.
        take(r.first, r.last);
        take(r.first2, r.last2);
        EXPECT_EQ(lo, r.start);
        EXPECT_EQ(hi, r.end);
    }
    // Setting 1600 ends at 4153 + 521 = 4674, which is the end expected for the last run.
    EXPECT_EQ(S(1600).offset, 4153u);
    EXPECT_EQ(SettingSizeOf(S(1600).typeWord), 521u);
}

// Storage items (values and shared bit words) never overlap and lie inside
// their area; bit settings of one word agree on its size and use distinct bits.
TEST(SettingsCatalogue, StorageDoesNotOverlapAndFitsItsArea) {
    const StaticSettingTable& t = GetStaticSettingTable();
    // Indexed by area number 1 to 3; slot 0 is unused, and the check below rejects area 0.
    const unsigned areaSize[4] = {0, kDevmodeAreaSize, kPrinterAreaSize, kWorkAreaSize};
    // Each storage item is keyed by area and offset and records its size and the bit codes placed
    // in it.
    std::map<std::pair<unsigned, unsigned>, std::pair<unsigned, std::set<unsigned>>> items;  // (area, offset) -> size, bits
    for (int i = 0; i < t.count; ++i) {
        const auto& d = t.items[i];
        unsigned area = SettingAreaOf(d.typeWord), code = SettingTypeOf(d.typeWord), size = SettingSizeOf(d.typeWord);
        ASSERT_GE(area, 1u);
        ASSERT_LE(d.offset + size, areaSize[area]) << d.id;
        auto key = std::make_pair(area, unsigned(d.offset));
        auto it = items.find(key);
        // The first setting seen at an offset creates the item; a later one may share it only if
        // it is a bit setting of the same size.
        if (it == items.end()) {
            items[key] = {size, {}};
            it = items.find(key);
        } else {
            ASSERT_TRUE(IsBitType(code)) << "value shares its offset: " << d.id;
            ASSERT_EQ(it->second.first, size) << d.id;
        }
        if (IsBitType(code)) {
            // insert reports false when this bit code is already in the word, so two settings on
            // one bit fail here.
            ASSERT_TRUE(it->second.second.insert(code).second) << "bit used twice: " << d.id;
            continue;
        }
        // Non-text values must be aligned to their own size (a 4-byte value needs an offset
        // divisible by 4); texts use modulus 1, so they may sit anywhere.
        ASSERT_EQ(d.offset % (code == kTypeText8 || code == kTypeText8Secret || code == kTypeTextWide ? 1 : size), 0u) << d.id;
    }
    std::map<unsigned, int> perArea;
    unsigned lastArea = 0, lastEnd = 0;
    // The map iterates in area-then-offset order, so each item must start at or after the previous
    // item's end in the same area; lastEnd resets to 0 when the area changes.
    for (const auto& [key, val] : items) {
        if (key.first != lastArea) lastArea = key.first, lastEnd = 0;
        ASSERT_GE(key.second, lastEnd) << "overlap at area " << key.first << " offset " << key.second;
        lastEnd = key.second + val.first;
        perArea[key.first]++;
    }
    // These counts are storage items, not settings: a bit word shared by several settings counts
    // once.
    EXPECT_EQ(perArea[1], 276);
    EXPECT_EQ(perArea[2], 171);
    EXPECT_EQ(perArea[3], 272);
}

TEST(SettingsCatalogue, NamesAreUniqueExceptTheTwoBitRuns) {
    const StaticSettingTable& t = GetStaticSettingTable();
    std::map<std::u16string, std::vector<unsigned>> byName;
    for (int i = 0; i < t.count; ++i) {
        const auto& d = t.items[i];
        // Ids 725 to 935 and 1587 to 1600 must be unnamed, and every other id must have a name.
        bool unnamed = (d.id >= 725 && d.id <= 935) || (d.id >= 1587 && d.id <= 1600);
        ASSERT_EQ(d.name == nullptr, unnamed) << d.id;
        if (d.name) byName[d.name].push_back(unsigned(d.id));
    }
    size_t total = 0;
    for (const auto& [name, ids] : byName) {
        total += ids.size();
        if (ids.size() == 1) continue;
        // The only names allowed to repeat are these two, each held by exactly the listed
        // consecutive ids.
        if (name == u"rdmPBindNotCutNotCutFore") {
            EXPECT_EQ(ids, (std::vector<unsigned>{712, 713, 714, 715, 716, 717}));
        } else if (name == u"rdmBidiFuncDataTwoColorPrint") {
            EXPECT_EQ(ids, (std::vector<unsigned>{10434, 10435, 10436, 10437, 10438, 10439, 10440, 10441}));
        } else {
            ADD_FAILURE() << "duplicate name";
        }
    }
    // Named settings are 2042 − 211 (ids 725 to 935) − 14 (ids 1587 to 1600) = 1817.
    EXPECT_EQ(total, 1817u);
    // Names follow their id ranges' prefixes.
    for (int i = 0; i < t.count; ++i) {
        const auto& d = t.items[i];
        if (!d.name) continue;
        std::u16string n = d.name;
        // Ids up to 34 take "dm", ids up to 724 or above 10000 take "rdm", and the rest take
        // "wdm"; for example, 936 is wdmFreeSizeName.
        std::u16string prefix = d.id <= 34 ? u"dm" : (d.id <= 724 || d.id > 10000) ? u"rdm" : u"wdm";
        EXPECT_EQ(n.compare(0, prefix.size(), prefix), 0) << d.id;
    }
}

TEST(SettingsCatalogue, GroupStoreAndTextUnitCounts) {
    const StaticSettingTable& t = GetStaticSettingTable();
    int preset = 0, quality = 0, stamp = 0, fifth = 0, tuk = 0, store0 = 0, store2 = 0, store1Named = 0, symbols = 0;
    for (int i = 0; i < t.count; ++i) {
        const auto& d = t.items[i];
        preset += (d.flags & kFlagPresetGroup) != 0;
        quality += (d.flags & kFlagQualityGroup) != 0;
        stamp += (d.flags & kFlagStampGroup) != 0;
        fifth += (d.flags & kFlagFifthGroup) != 0;
        EXPECT_EQ(d.flags & kFlagChangeMark, 0u);
        tuk += d.textUnitKind != 0;
        symbols += d.symbol != 0;
        // The store kind is 0, 1 or 2. Kind 0 never has a value name, and kind 2 never has a
        // section; kind 2 has a value name except at id 1023.
        ASSERT_LE(d.storeKind, 2u);
        if (d.storeKind == 0) {
            ++store0;
            EXPECT_EQ(d.valueName, nullptr);
        }
        if (d.storeKind == 2) {
            ++store2;
            EXPECT_EQ(d.section, nullptr);
            EXPECT_EQ(d.valueName == nullptr, d.id == 1023) << d.id;
        }
        if (d.storeKind == 1 && d.valueName) ++store1Named;
        // A section is meaningful only with a value name, so any row with a section must carry
        // one.
        if (d.section) {
            EXPECT_NE(d.valueName, nullptr) << d.id;
        }
    }
    EXPECT_EQ(preset, 105);
    EXPECT_EQ(quality, 68);
    EXPECT_EQ(stamp, 26);
    EXPECT_EQ(fifth, 0);
    EXPECT_EQ(tuk, 13);
    EXPECT_EQ(store0, 151);
    EXPECT_EQ(store2, 29);
    EXPECT_EQ(store1Named, 100);
    EXPECT_EQ(symbols, 648);
}

// The printer-data store keeps 98 store-1 values: every printer-level
// setting or printer work value with a value name.
TEST(SettingsCatalogue, PrinterDataNamesSitOnPrinterLevelSettings) {
    const StaticSettingTable& t = GetStaticSettingTable();
    int printerLevel = 0;
    for (int i = 0; i < t.count; ++i) {
        const auto& d = t.items[i];
        // Only store-1 rows with a value name are counted. Printer-area ones give 98, and the only
        // others allowed are ids 601 and 203; together they make the 100 counted by store1Named.
        if (d.storeKind != 1 || !d.valueName) continue;
        if (SettingAreaOf(d.typeWord) == kAreaPrinter) ++printerLevel;
        else EXPECT_TRUE(d.id == 601 || d.id == 203) << d.id;
    }
    EXPECT_EQ(printerLevel, 98);
}

TEST(SettingsCatalogue, SymbolNumbersAreTheFirstRowNamingTheSetting) {
    // Settings whose descriptor symbol is a later symbol row rather than the first row naming
    // them. The check goes both ways: the given symbol must lead back to the id.
    const std::map<unsigned, unsigned> later = {{90, 1032}, {96, 1276}, {98, 1287}, {99, 1291},
                                                {118, 711}, {200, 829}, {946, 948}};
    std::map<unsigned, unsigned> first;
    // Keeps, for each setting id, the symbol of the first row in table order that names it; 648
    // settings are named, the same number counted by the symbols check above.
    for (const SymbolEntry& e : kSymbolTable)
        if (e.settingId != 0 && !first.count(unsigned(e.settingId))) first[unsigned(e.settingId)] = e.symbol;
    EXPECT_EQ(first.size(), 648u);
    for (unsigned id : AllIds()) {
        const auto& d = S(id);
        auto l = later.find(id);
        if (l != later.end()) {
            EXPECT_EQ(d.symbol, l->second) << id;
            EXPECT_EQ(FindSymbolById(std::uint16_t(d.symbol))->settingId, std::int16_t(id));
        } else if (first.count(id)) {
            EXPECT_EQ(d.symbol, first[id]) << id;
        } else {
            // A setting that no symbol row names must carry symbol 0.
            EXPECT_EQ(d.symbol, 0u) << id;
        }
    }
}

TEST(SettingsCatalogue, ValueMapsAreWellFormedAndMatchOptionRows) {
    const StaticSettingTable& t = GetStaticSettingTable();
    // These four ids have two consecutive entry blocks, and both blocks must have the same length.
    const std::set<unsigned> twoBlocks = {92, 94, 120, 121};
    int maps = 0, entries = 0;
    const ValueMapEntry* poolEnd = kValueMapPool + kValueMapPoolSize;
    for (int i = 0; i < t.count; ++i) {
        const auto& d = t.items[i];
        if (!d.valueMap) continue;
        ++maps;
        const ValueMapEntry* e = d.valueMap;
        int blocks = twoBlocks.count(unsigned(d.id)) ? 2 : 1;
        int firstLen = -1;
        for (int b = 0; b < blocks; ++b) {
            int n = 0;
            // A block ends at the entry whose option is 0, and the scan is bounded by the pool's
            // end.
            for (; e < poolEnd && e->option != 0; ++e, ++n) {
                ++entries;
                // Entries mapping to kNoOption are counted but have no option row to match.
                if (e->option == kNoOption) continue;
                // The option must be found both by FindListItemById and by a scan of both option
                // tables that also matches the stored value.
                const OptionListItem* row = FindListItemById(std::int16_t(d.id), e->option);
                bool found = false;
                for (const OptionListItem* tab : {kOptionTable1, kOptionTable2}) {
                    int cnt = tab == kOptionTable1 ? kOptionTable1Count : kOptionTable2Count;
                    for (int k = 0; k < cnt && !found; ++k)
                        found = tab[k].settingId == std::int16_t(d.id) && tab[k].option == e->option && tab[k].stored == e->stored;
                }
                EXPECT_TRUE(row && found) << d.id << ": " << e->stored << " -> " << e->option;
            }
            // The block's end entry must lie inside the pool; stepping past it reaches the next
            // block.
            ASSERT_LT(e, poolEnd) << d.id;
            ++e;  // end entry
            if (b == 0) {
                firstLen = n;
            } else {
                EXPECT_EQ(n, firstLen) << d.id;
            }
        }
    }
    EXPECT_EQ(maps, 125);
    EXPECT_EQ(entries, 4854);
    // Id 725, an unnamed setting, has no value map.
    EXPECT_EQ(S(725).valueMap, nullptr);
}

TEST(SettingsSymbols, TableShape) {
    std::set<unsigned> numbers;
    std::set<std::string> names;
    int withSetting = 0;
    for (const SymbolEntry& e : kSymbolTable) {
        numbers.insert(e.symbol);
        names.insert(e.name);
        if (e.settingId != 0) {
            ++withSetting;
            const StaticSettingDescriptor* d = FindStaticSetting(std::uint16_t(e.settingId));
            ASSERT_TRUE(d && d->id == unsigned(e.settingId)) << e.name;
        }
    }
    // 1976 distinct numbers running from 1 to 1976 means the symbols are exactly 1 to 1976 with no
    // gaps, and the names are distinct too.
    EXPECT_EQ(numbers.size(), 1976u);
    EXPECT_EQ(*numbers.begin(), 1u);
    EXPECT_EQ(*numbers.rbegin(), 1976u);
    EXPECT_EQ(names.size(), 1976u);
    // The 804 rows naming a setting, against 648 distinct settings, mean some settings are named
    // by several rows.
    EXPECT_EQ(withSetting, 804);
    // Order is data: the buttons close the table, page rows precede their controls.
    EXPECT_STREQ(kSymbolTable[0].name, "ZKT_rdmBinstro");
    EXPECT_STREQ(kSymbolTable[kSymbolCount - 1].name, "IDHELPBUTTON");
    EXPECT_EQ(kSymbolTable[kSymbolCount - 9].symbol, 1);
    // The row after symbol 620 must be ZKT_IDD_BASIC.
    for (int i = 0; i + 1 < kSymbolCount; ++i)
        if (kSymbolTable[i].symbol == 620) {
            EXPECT_STREQ(kSymbolTable[i + 1].name, "ZKT_IDD_BASIC");
        }
}

TEST(SettingsOptions, TableShape) {
    int bf = 0;
    // Each BF_ row belongs to setting 1048, with option and stored value equal and consecutive
    // from 10000; 1994 rows therefore run from 10000 to 11993.
    unsigned nextBf = 10000;
    for (int k = 0; k < kOptionTable1Count; ++k) {
        const OptionListItem& r = kOptionTable1[k];
        if (std::strncmp(r.keyword, "BF_", 3) == 0) {
            ++bf;
            EXPECT_EQ(r.option, nextBf);
            EXPECT_EQ(r.stored, nextBf);
            EXPECT_EQ(r.settingId, 1048);
            ++nextBf;
        }
    }
    EXPECT_EQ(bf, 1994);
    std::set<std::string> keywords;
    for (const OptionListItem* tab : {kOptionTable1, kOptionTable2}) {
        int cnt = tab == kOptionTable1 ? kOptionTable1Count : kOptionTable2Count;
        int lastSymbol = 0;
        for (int k = 0; k < cnt; ++k) {
            const OptionListItem& r = tab[k];
            keywords.insert(r.keyword);
            // Within each table the symbols never decrease. Flag is 0 or 1, and it must be 0 on
            // rows tied to no setting.
            ASSERT_GE(r.symbol, lastSymbol) << r.keyword;  // groups ascend by symbol
            lastSymbol = r.symbol;
            ASSERT_LE(r.flag, 1u);
            if (r.settingId == 0) {
                EXPECT_EQ(r.flag, 0u) << r.keyword;
            }
            // Every option row's symbol must exist, and where the row names a setting the symbol
            // row must name the same setting.
            const SymbolEntry* s = FindSymbolById(std::uint16_t(r.symbol));
            ASSERT_NE(s, nullptr) << r.keyword;
            if (r.settingId != 0) {
                EXPECT_EQ(s->settingId, r.settingId) << r.keyword;
            }
        }
    }
    // Keywords are distinct across both tables, since a set drops duplicates.
    EXPECT_EQ(keywords.size(), 3534u + 8u);
}

// Rows worked out by hand from the catalogue, symbol, option and map lists.
constexpr unsigned kAny = ~0u;  // not checked in this row
// One hand-checked expectation per row; kAny skips the offset or symbol check, and groups holds
// the expected group flag bits.
struct SpotSetting {
    unsigned id;
    const char16_t* name;
    unsigned type, size, area, offset, symbol, storeKind;
    const char16_t* section;
    const char16_t* valueName;
    unsigned textUnit;
    bool hasMap;
    std::uint64_t groups;
};

TEST(SettingsCatalogue, SpotRows) {
    const SpotSetting rows[] = {
        {1, u"dmDeviceName", 11, 64, 1, 0, 82, 1, nullptr, nullptr, 3, false, 0},
        {8, u"dmPaperSize", 2, 2, 1, 78, 590, 1, nullptr, nullptr, 0, true, 0},
        {20, u"dmFormName", 11, 64, 1, 102, kAny, 1, nullptr, nullptr, 0, false, 0},
        {34, u"dmPanningHeight", 6, 4, 1, 216, kAny, 1, nullptr, nullptr, 0, false, 0},
        {35, u"rdmMachineID", 4, 1, 1, 368, kAny, 1, nullptr, nullptr, 0, false, 0},
        {38, u"rdmDstResolutionW", 2, 2, 1, 372, 254, 1, nullptr, nullptr, 0, false, kFlagQualityGroup},
        {55, u"rdmFuncSelectScale", 16, 4, 1, 436, 644, 1, nullptr, nullptr, 0, false, kFlagPresetGroup},
        {88, u"rdmScaleCentering", 16, 1, 1, 441, kAny, 1, nullptr, nullptr, 0, false, kFlagPresetGroup},
        {712, u"rdmPBindNotCutNotCutFore", 18, 1, 1, 1212, kAny, 1, nullptr, nullptr, 0, false, 0},
        {717, u"rdmPBindNotCutNotCutFore", 23, 1, 1, 1212, kAny, 1, nullptr, nullptr, 0, false, 0},
        {718, u"rdmIniFileName", 10, 16, 1, 228, 83, 1, nullptr, nullptr, 5, false, 0},
        {725, nullptr, 6, 4, 1, 224, 10, 1, nullptr, nullptr, 0, false, 0},
        {743, nullptr, 4, 1, 1, 1235, 28, 1, nullptr, nullptr, 0, false, 0},
        {936, u"wdmFreeSizeName", 10, 33, 3, 24, 1014, 0, nullptr, nullptr, 0, false, 0},
        {960, u"wdmWmPosi", 4, 1, 3, 1333, 1188, 1, nullptr, nullptr, 0, true, kFlagStampGroup},
        {961, u"wdmWmPosiTile", 22, 1, 3, 1333, 1189, 1, nullptr, nullptr, 0, false, kFlagStampGroup},
        {1023, u"wdmChapterKind", 4, 1, 3, kAny, 1478, 2, nullptr, nullptr, 0, true, kFlagPresetGroup},
        {1146, u"wdmJOBPassword", 7, 229, 3, 3110, 406, 1, nullptr, nullptr, 0, false, 0},
        {1303, u"wdmJudgeHookUcf00", 16, 2, 3, kAny, kAny, 1, nullptr, nullptr, 0, false, 0},
        {1318, u"wdmJudgeHookUcf015", 31, 2, 3, kAny, kAny, 1, nullptr, nullptr, 0, false, 0},
        {1319, u"wdmJudgeHookUcf10", 16, 2, 3, kAny, kAny, 1, nullptr, nullptr, 0, false, 0},
        {1494, u"wdmJudgeHookCore031", 47, 4, 3, kAny, kAny, 1, nullptr, nullptr, 0, false, 0},
        {1495, u"wdmDependsFileName", 4, 1, 3, kAny, 306, 0, nullptr, nullptr, 12, false, 0},
        {1496, u"wdmPrintPostTray1Name", 10, 17, 2, 861, kAny, 1, u"BINNAME", u"Tray1", 0, false, 0},
        {1600, nullptr, 10, 521, 3, 4153, 1147, 0, nullptr, nullptr, 0, false, 0},
        {10289, u"rdmTotalCounter", 3, 4, 2, 320, 0, 1, nullptr, nullptr, 0, false, 0},
        {10356, u"rdmPrnFuncTakeOver", 18, 4, 2, 332, kAny, 1, nullptr, u"TakeOver", 0, false, 0},
        {10386, u"rdmLockInfoLockInfo", 16, 4, 2, 336, kAny, 1, nullptr, u"LockDriver", 0, false, 0},
        {10442, u"rdmLockDstResolutionBoth", 5, 2, 2, 344, 1895, 1, nullptr, u"LockResolutionBoth", 0, true, 0},
    };
    for (const SpotSetting& r : rows) {
        SCOPED_TRACE(r.id);
        const auto& d = S(r.id);
        // W lets the unnamed rows (725, 743, 1600) compare a null name with the expected null.
        EXPECT_EQ(W(d.name), W(r.name));
        EXPECT_EQ(SettingTypeOf(d.typeWord), r.type);
        EXPECT_EQ(SettingSizeOf(d.typeWord), r.size);
        EXPECT_EQ(SettingAreaOf(d.typeWord), r.area);
        if (r.offset != kAny) {
            EXPECT_EQ(d.offset, r.offset);
        }
        if (r.symbol != kAny) {
            EXPECT_EQ(d.symbol, r.symbol);
        }
        EXPECT_EQ(d.storeKind, r.storeKind);
        EXPECT_EQ(W(d.section), W(r.section));
        EXPECT_EQ(W(d.valueName), W(r.valueName));
        EXPECT_EQ(d.textUnitKind, r.textUnit);
        EXPECT_EQ(d.valueMap != nullptr, r.hasMap);
        EXPECT_EQ(d.flags, r.groups == 0 ? 0 : (r.groups & 0x54));
    }
}

TEST(SettingsCatalogue, ConstantNamesMatchTheTable) {
    EXPECT_EQ(sid::dmPaperSize, 8);
    EXPECT_EQ(sid::rdmOSKind, 728);
    EXPECT_EQ(sid::rdmBidiFunc, 743);
    EXPECT_EQ(sid::wdmWmPosiTile, 961);
    EXPECT_EQ(sid::rdmLockDstResolutionBoth, 10442);
    EXPECT_EQ(W(S(sid::rdmMachineID).name), u"rdmMachineID");
}

// An expected map lookup: option 0 means the stored value must be absent from the block, while
// kNoOption means it is present but maps to no option.
struct SpotMap {
    unsigned id;
    int block;
    std::uint32_t stored;
    std::uint16_t option;  // 0: the stored value is not in the block
};

// Skips `block` blocks by walking to each end entry and one past it, then scans that block and
// returns the first entry with the stored value, or null at the block's end.
const ValueMapEntry* FindStored(const ValueMapEntry* e, int block, std::uint32_t stored) {
    for (int b = 0; b < block; ++b) {
        while (e->option != 0) ++e;
        ++e;
    }
    for (; e->option != 0; ++e)
        if (e->stored == stored) return e;
    return nullptr;
}

TEST(SettingsValueMaps, SpotEntries) {
    const SpotMap rows[] = {
        {8, 0, 9, 41},          {8, 0, 2, kNoOption},   {8, 0, 1024, kNoOption}, {8, 0, 1025, 0},
        {37, 0, 0, 119},        {37, 0, 15, 134},       {92, 0, 33, 6249},       {92, 1, 33, 6292},
        {94, 1, 1, 6343},       {121, 1, 68, 6364},     {10012, 0, 32, 602},     {10175, 0, 449, 13027},
        {949, 0, 0, 6137},      {13, 0, 256, 6},        {960, 0, 64, 246},       {1023, 0, 1, 901},
    };
    for (const SpotMap& r : rows) {
        SCOPED_TRACE(testing::Message() << r.id << " block " << r.block << " stored " << r.stored);
        const ValueMapEntry* e = FindStored(S(r.id).valueMap, r.block, r.stored);
        if (r.option == 0) {
            EXPECT_EQ(e, nullptr);
        } else {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->option, r.option);
        }
    }
    // The unordered map is listed as written; wdmUserSetType repeats its entry eight times.
    EXPECT_EQ(S(10012).valueMap[0].stored, 512u);
    // Setting 949's map has exactly eight entries, all mapping to option 6137.
    const ValueMapEntry* u = S(949).valueMap;
    int n = 0;
    for (; u[n].option != 0; ++n) EXPECT_EQ(u[n].option, 6137);
    EXPECT_EQ(n, 8);
}

}  // namespace

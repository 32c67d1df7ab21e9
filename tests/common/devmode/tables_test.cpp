// Static value tables: row counts, spot rows worked out from the listing,
// first-match lookups and the finisher and rdmOther fix-ups.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "common/context/hooks.h"
#include "common/devmode/allowed_tables.h"
#include "common/devmode/public_fields.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

// Counts rows up to the end row whose key is 0, so a table without that end row would be read past
// its end.
int CountAllowedRows() {
    int n = 0;
    while (GetAllowedValueTable()[n].key != 0) ++n;
    return n;
}

TEST(DevmodeTables, RowCounts) {
    EXPECT_EQ(CountAllowedRows(), 273);
    std::set<int> keys;
    // Inserting every key into a set: a duplicate key would make the set smaller than 273.
    for (int i = 0; i < 273; ++i) keys.insert(GetAllowedValueTable()[i].key);
    EXPECT_EQ(keys.size(), 273u) << "every setting id has one row";

    EXPECT_EQ(CountDeviceCodeRows(GetDefaultTrayFieldMap()), 16);
    EXPECT_EQ(CountDeviceCodeRows(GetDefaultTraySourceMap()), 16);
    // The model field map has 15 rows, one fewer than the other three maps.
    EXPECT_EQ(CountDeviceCodeRows(GetModelTrayFieldMap()), 15);
    EXPECT_EQ(CountDeviceCodeRows(GetModelTraySourceMap()), 16);

    // Paper code 0 / media code 0 rows are real rows: count up to the end row
    // by its position instead.
    EXPECT_EQ(GetPaperCodeMap(0)[0].value, 2048);
    EXPECT_EQ(GetPaperCodeMap(0)[0].code, 0u);
    // The array sizes include the end row, so 67 means 66 real rows with the end row at index 66;
    // the media map has its end row at index 68.
    EXPECT_EQ(sizeof(kPaperCodeMapOrient0) / sizeof(DeviceCodeMapRow), 67u);
    EXPECT_EQ(sizeof(kPaperCodeMapOrient1) / sizeof(DeviceCodeMapRow), 38u);
    EXPECT_EQ(sizeof(kMediaCodeMap) / sizeof(DeviceCodeMapRow), 69u);
    EXPECT_EQ(kPaperCodeMapOrient0[66].value, 0);
    EXPECT_EQ(kPaperCodeMapOrient0[66].code, 0u);
    EXPECT_EQ(kMediaCodeMap[68].value, 0);
    EXPECT_EQ(kMediaCodeMap[68].code, 0u);

    EXPECT_EQ(GetSettingControlLinkCount(), 11);
    // An end value as the first entry means the standard-size list has no entries, which
    // StandardSizeListIsEmpty relies on.
    EXPECT_EQ(GetStandardSizePaperList()[0], 0);
}

TEST(DevmodeTables, SpotRows) {
    // First and last listed rows and the row sizes worked out from the ranges.
    const AllowedValueList* t = GetAllowedValueTable();
    EXPECT_EQ(t[0].key, 8);
    // 56 values for key 8, and 2064 for key 1048, which run from 1 to 11993.
    EXPECT_EQ(t[0].count, 1 + 5 + 4 + 46);
    EXPECT_EQ(t[272].key, 1048);
    EXPECT_EQ(t[272].count, 4 + 25 + 6 + 1 + 32 + 2 + 1994);
    EXPECT_EQ(t[272].values[0], 1);
    EXPECT_EQ(t[272].values[t[272].count - 1], 11993);

    const AllowedValueList* outPaper = FindAllowedValueList(46);
    ASSERT_NE(outPaper, nullptr);
    // 190 values in all.
    EXPECT_EQ(outPaper->count, 118 + 1 + 5 + 10 + 1 + 4 + 46 + 5);
    const AllowedValueList* tray = FindAllowedValueList(53);
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->count, 55);
    // Settings sharing one value set point at the same values.
    EXPECT_EQ(FindAllowedValueList(14)->values, FindAllowedValueList(39)->values);
    EXPECT_EQ(FindAllowedValueList(10288)->count, 11 + 2 + 17 + 20);
    EXPECT_EQ(FindAllowedValueList(10442)->count, 7 + 7 + 5);
    // 135 has no row, and 0, the end key, is never found.
    EXPECT_EQ(FindAllowedValueList(135), nullptr);
    EXPECT_EQ(FindAllowedValueList(0), nullptr);

    // Every row must be strictly ascending, which also rules out duplicate values.
    for (int i = 0; i < 273; ++i) {
        for (int k = 1; k < t[i].count; ++k) ASSERT_LT(t[i].values[k - 1], t[i].values[k]) << "row " << i;
    }
}

// An id, a value and the expected result; the later tests reuse the id column for indices and
// device codes.
struct AllowedCase {
    int16_t id;
    int32_t value;
    int expected;
};

TEST(DevmodeTables, IsValueAllowed) {
    // Key 53 takes 52 and 129 but not 53 or 127; 1048 stops at 11993 and has a gap at 9999; -1 and
    // 0 have no row.
    const AllowedCase cases[] = {
        {53, 129, 1},   {53, 127, 0},     {53, 52, 1},     {53, 53, 0},      {135, 0, 0},    {1048, 11993, 1},
        {1048, 11994, 0}, {1048, 9999, 0}, {1048, 250, 1},  {92, 32772, 1},   {92, 32773, 0}, {36, 1, 1},
        {36, 2, 0},     {1149, 0, 1},     {138, 0, 0},     {10175, 449, 1},  {10175, 448, 0}, {698, 1024, 1},
        {698, 1025, 0}, {46, 1028, 1},    {14, 1200, 1},   {14, 1199, 0},    {201, 255, 1},  {201, 254, 0},
        {-1, 1, 0},     {0, 0, 0},
    };
    for (const AllowedCase& c : cases) EXPECT_EQ(IsValueAllowed(c.id, c.value), c.expected) << c.id << "/" << c.value;
    // A null list gives 0 rather than a crash.
    EXPECT_EQ(IsInValueList(nullptr, 0), 0);
}

TEST(DevmodeTables, IndexedLists) {
    // Indices 0-12 have lists; 13, -1 and 100 fall outside the range and give 0.
    const AllowedCase cases[] = {
        {0, 1, 1},        {0, 17, 1},      {0, 20, 1},      {0, 2, 0},        {1, 22, 1},     {1, 20, 0},
        {2, 10004, 1},    {2, 10009, 1},   {2, 10010, 0},   {3, 5, 1},        {4, 6, 0},      {5, 10355, 1},
        {5, 10012, 0},    {6, 10045, 1},   {7, 10110, 0},   {7, 10290, 1},    {8, 10174, 1},  {9, 19, 1},
        {10, 21, 1},      {11, 17, 1},     {12, 20, 1},     {12, 17, 0},      {13, 20, 0},    {-1, 1, 0},
        {100, 1, 0},
    };
    for (const AllowedCase& c : cases)
        EXPECT_EQ(IsValueAllowedByIndex(c.id, c.value), c.expected) << c.id << "/" << c.value;
    EXPECT_EQ(GetAllowedValuesByIndex(13), nullptr);
    EXPECT_EQ(GetAllowedValuesByIndex(-1), nullptr);
    ASSERT_NE(GetAllowedValuesByIndex(7), nullptr);
    // List 7 holds 128 values.
    EXPECT_EQ(GetAllowedValuesByIndex(7)->count, 128);
}

TEST(DevmodeTables, FinisherCodes) {
    // 135, 143 and 144 lie between accepted codes and are still refused.
    for (uint32_t c : {132u, 133u, 134u, 142u, 137u, 138u, 12u, 145u}) EXPECT_EQ(IsFinisherOptionCode(c), 1) << c;
    for (uint32_t c : {0u, 1u, 135u, 143u, 144u, 146u}) EXPECT_EQ(IsFinisherOptionCode(c), 0) << c;
}

TEST(DevmodeTables, TrayMaps) {
    // Device tray 0xD: tray 3 in the model maps, the second large-capacity tray
    // in the default maps.
    EXPECT_EQ(LookupDeviceCode(GetModelTrayFieldMap(), 0xD), sid::rdmTrayField2);
    EXPECT_EQ(LookupDeviceCode(GetModelTraySourceMap(), 0xD), 2);
    EXPECT_EQ(LookupDeviceCode(GetDefaultTrayFieldMap(), 0xD), sid::rdmTrayField26);
    EXPECT_EQ(LookupDeviceCode(GetDefaultTraySourceMap(), 0xD), 283);
    // 0x7 only in the model source map.
    EXPECT_EQ(LookupDeviceCode(GetModelTraySourceMap(), 0x7), 11);
    // "as" rows share the settings of the row they name.
    EXPECT_EQ(LookupDeviceCode(GetDefaultTraySourceMap(), 0xC), 5);
    EXPECT_EQ(LookupDeviceCode(GetDefaultTrayFieldMap(), 0x46), sid::rdmTrayField13);
    EXPECT_EQ(LookupDeviceCode(GetDefaultTrayFieldMap(), 0x66), sid::rdmTrayField31);
    // Orders: the source map lists 0xB before 0xD and 0x46 last.
    EXPECT_EQ(GetDefaultTraySourceMap()[7].code, 0xBu);
    EXPECT_EQ(GetDefaultTraySourceMap()[15].code, 0x46u);
    EXPECT_EQ(GetDefaultTrayFieldMap()[15].code, 0x66u);
    EXPECT_EQ(GetModelTrayFieldMap()[12].code, 0x46u);
    // Unknown codes and code 0 (the end row) give 0.
    EXPECT_EQ(LookupDeviceCode(GetDefaultTrayFieldMap(), 0x99), 0);
    EXPECT_EQ(LookupDeviceCode(GetDefaultTrayFieldMap(), 0), 0);
    EXPECT_EQ(LookupDeviceCode(nullptr, 3), 0);

    // A map whose first row is already the end row counts as empty, so, as with null, the default
    // map is chosen; a non-empty model map wins.
    static const DeviceCodeMapRow empty[1] = {{0, 0}};
    EXPECT_EQ(ChooseTrayMap(empty, GetDefaultTrayFieldMap()), GetDefaultTrayFieldMap());
    EXPECT_EQ(ChooseTrayMap(nullptr, GetDefaultTrayFieldMap()), GetDefaultTrayFieldMap());
    EXPECT_EQ(ChooseTrayMap(GetModelTrayFieldMap(), GetDefaultTrayFieldMap()), GetModelTrayFieldMap());
}

TEST(DevmodeTables, PaperAndMediaCodes) {
    // The id column holds the device paper code; the value column is unused.
    const AllowedCase paper[] = {
        // code as id column, value expected
        {1, 0, 2049}, {0, 0, 2048}, {23, 0, 1}, {115, 0, 71}, {284, 0, 562}, {90, 0, 267},
        // orientation-1 map only
        {22, 0, 1},   {76, 0, 512}, {119, 0, 543}, {116, 0, 541},
        {999, 0, 0},  {3, 0, 0},
    };
    for (const AllowedCase& c : paper) {
        // Starts at -1 to prove the lookup always writes the orientation: 0 for a code found in
        // map 0, and 1 when only map 1 has it or neither does (999 and 3 give 0 with orientation
        // 1).
        int orientation = -1;
        EXPECT_EQ(LookupPaperCode(uint32_t(c.id), &orientation), c.expected) << c.id;
        // The orientation-0 map answers first; a code it lacks is looked up in the other one.
        EXPECT_EQ(orientation, c.id == 22 || c.id == 76 || c.id == 119 || c.id == 116 || c.expected == 0 ? 1 : 0) << c.id;
    }
    // 22 exists only in map 1 and 23 only in map 0, which shows the two maps don't overlap for
    // these codes.
    EXPECT_EQ(LookupDeviceCode(GetPaperCodeMap(0), 22), 0);
    EXPECT_EQ(LookupDeviceCode(GetPaperCodeMap(1), 23), 0);

    const AllowedCase media[] = {
        {0, 0, 2048}, {6, 0, 257}, {4, 0, 263},  {1, 0, 1},    {47, 0, 387}, {100, 0, 1025},
        {115, 0, 1040}, {116, 0, 0}, {35, 0, 0}, {22, 0, 264}, {45, 0, 520},
    };
    // Lookup takes the first match, so code 0 finds the real row 0 (2048) in the media map; 116
    // and 35 have no row and give 0.
    for (const AllowedCase& c : media) EXPECT_EQ(LookupDeviceCode(GetMediaCodeMap(), uint32_t(c.id)), c.expected) << c.id;
}

TEST(DevmodeTables, SettingControlLinks) {
    const SettingControlLink* links = GetSettingControlLinks();
    EXPECT_EQ(links[0].settingId, 13);
    EXPECT_EQ(links[0].pageId, 1002);
    EXPECT_EQ(links[0].controlId, 2007);
    EXPECT_EQ(links[10].settingId, 37);
    EXPECT_EQ(links[10].pageId, 1001);
    EXPECT_EQ(links[10].controlId, 2001);
    // The search is limited to the count of 11, and setting 129 finds page 1038, control 2635.
    const SettingControlLink* l = FindSettingControlLink(links, GetSettingControlLinkCount(), 129);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->pageId, 1038);
    EXPECT_EQ(l->controlId, 2635);
}

class DevmodeTablesContext : public coretest::SettingsContextTest {};

TEST_F(DevmodeTablesContext, FinisherFixUp) {
    const uint16_t types[] = {10097, 10098, 10099, 10100, 10101};
    // Renders the five type settings as one digit each, in the order of types.
    auto values = [&] {
        std::string s;
        for (uint16_t id : types) s += char('0' + int(GetSettingValue(ctx_, id)));
        return s;
    };
    for (uint16_t id : types) SetSettingValue(ctx_, id, 1);
    SetSettingValue(ctx_, sid::rdmOutputOption2TypeFin1Dom, 1);
    // Driver type 0: nothing changes.
    ApplyFinisherOptionCode(132, ctx_);
    EXPECT_EQ(values(), "11111");
    SetSettingValue(ctx_, sid::rdmDriverType, 1);
    struct {
        uint32_t code;
        const char* expected;
    } cases[] = {{132, "01000"}, {0, "10000"}, {12, "00100"}, {142, "00010"}, {134, "00001"}, {133, "00001"}, {999, "00001"}};
    for (auto& c : cases) {
        ApplyFinisherOptionCode(c.code, ctx_);
        EXPECT_EQ(values(), c.expected) << c.code;
    }
    // With Fin1Dom 0, code 132 no longer selects the second type and gives the fifth instead.
    SetSettingValue(ctx_, sid::rdmOutputOption2TypeFin1Dom, 0);
    ApplyFinisherOptionCode(132, ctx_);
    EXPECT_EQ(values(), "00001");
    ApplyFinisherOptionCode(132, nullptr);
}

std::string OtherText(PrinterContext* ctx) {
    // 40 wide characters hold the 16-character texts with their terminator; each character is
    // narrowed to char for comparison.
    WCHAR text[40] = {};
    GetSettingText(ctx, FindContextSetting(ctx, sid::rdmOther), text);
    std::string out;
    for (const WCHAR* c = text; *c; ++c) out += char(*c);
    return out;
}

// The default rdmOther text by the driver type's low byte, and the refresh
// of a device mode's state that fills an empty rdmOther with it (a text of
// the device's stays).
TEST_F(DevmodeTablesContext, DefaultOtherTextByDriverType) {
    // Only the low byte of the driver type counts: 0x100 gives the same text as 0, and 0x1FF the
    // same as 1.
    EXPECT_STREQ(GetOtherParameterString(0), "e7038d0007d02560");
    EXPECT_STREQ(GetOtherParameterString(0x100), "e7038d0007d02560");
    EXPECT_STREQ(GetOtherParameterString(1), "e702890007d01360");
    EXPECT_STREQ(GetOtherParameterString(0x1FF), "e702890007d01360");
    SettingDescriptor* other = FindContextSetting(ctx_, sid::rdmOther);
    ASSERT_NE(other, nullptr);
    struct Case {
        uint32_t driverType;
        const char16_t* before;
        const char* after;
    } const cases[] = {
        {0, u"", "e7038d0007d02560"},
        {1, u"", "e702890007d01360"},
        {0, u"Unit", "Unit"},
    };
    // Each case sets the driver type and the prior text, then refreshes; an empty text is filled
    // in, while "Unit" stays.
    for (const Case& c : cases) {
        SetSettingValue(ctx_, sid::rdmDriverType, c.driverType);
        ASSERT_TRUE(SetSettingText(ctx_, other, reinterpret_cast<const WCHAR*>(c.before)));
        RefreshPaperAndState(ctx_->devmode, ctx_, 1);
        EXPECT_EQ(OtherText(ctx_), c.after) << c.driverType;
    }
    // SetDefaultOtherText overwrites the "Unit" left by the last case, unlike the refresh, which
    // keeps a non-empty text.
    SetSettingValue(ctx_, sid::rdmDriverType, 1);
    SetDefaultOtherText(ctx_);
    EXPECT_EQ(OtherText(ctx_), "e702890007d01360");
    SetDefaultOtherText(nullptr);
}

TEST_F(DevmodeTablesContext, StandardSizeListIsEmpty) {
    // With an empty list, every paper, including 0, is reported as absent.
    for (uint32_t paper : {0u, 1u, 9u, 1027u, 256u}) EXPECT_EQ(IsPaperInStandardSizeList(ctx_, paper), 0) << paper;
}

}  // namespace

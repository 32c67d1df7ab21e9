// The user's lists in the printer's data initialisation file: presets,
// quality entries, stamps and custom paper sizes, the custom-size slots of
// the work area and the preset value cache.
#include "common/persist/user_lists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/common/persist/persist_support.h"

namespace {

using namespace core;
using WString = std::u16string;

class UserListsTest : public persisttest::PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        persisttest::MakeFoldersFor(GetDataIniPath(ctx_));
    }
    const WCHAR* Ini() { return GetDataIniPath(ctx_); }
    WString Key(const WCHAR* section, const WString& key) {
        WCHAR buffer[300] = {};
        GetPrivateProfileStringW(section, key.c_str(), u"<none>", buffer, 300, Ini());
        return buffer;
    }
    WString PrinterKey(const WString& key) { return Key(GetPrinterSection(ctx_), key); }
    void PutPrinterKey(const WString& key, const WString& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(GetPrinterSection(ctx_), key.c_str(), value.c_str(), Ini()));
    }
    WString Text(uint16_t id) {
        WCHAR buffer[300] = {};
        GetSettingText(ctx_, D(id), buffer);
        return buffer;
    }
    // Writes custom size n into the file through the working settings.
    void SaveSize(int n, const WString& name, uint32_t width, uint32_t length, uint16_t tray, uint16_t orient) {
        ASSERT_TRUE(SetSettingText(ctx_, D(sid::wdmFreeSizeName), name.c_str()));
        Set(sid::wdmFreeSizeWidth, width);
        Set(sid::wdmFreeSizeWidth + 1, length);
        Set(sid::wdmFreeSizeWidth + 2, tray);
        Set(sid::wdmFreeSizeOrient, orient);
        ASSERT_EQ(SaveFreeSize(ctx_, n), 1);
    }
    void Reopen() {
        ReleaseContext(ctx_, kReleaseDestroy);
        PurgeContextCache(1);
        ctx_ = BuildContext(printer_, printer_, nullptr, 4, kOwnerUserInterface, 0, nullptr);
        ASSERT_NE(ctx_, nullptr);
        coretest::GiveSettingsBuffer(ctx_);
    }
};

TEST_F(UserListsTest, PresetKeysAndCount) {
    struct Case {
        int n, kind;
        const char16_t* key;
    } cases[] = {{0, 0, u"PresetList0"}, {3, 1, u"PresetList3Name"}, {15, 2, u"PresetList15Comment"}};
    for (const Case& c : cases) {
        WCHAR key[32];
        FormatPresetKey(key, c.n, c.kind);
        EXPECT_EQ(WString(key), WString(c.key));
    }
    PutPrinterKey(u"Count", u"3");
    ASSERT_EQ(AddPreset(ctx_, u"C:\\p\\three.rsd", u"Three", u"third"), 1);
    EXPECT_EQ(PrinterKey(u"PresetList3"), u"C:\\p\\three.rsd");
    EXPECT_EQ(PrinterKey(u"PresetList3Name"), u"Three");
    EXPECT_EQ(PrinterKey(u"PresetList3Comment"), u"third");
    EXPECT_EQ(PrinterKey(u"Count"), u"4");
    EXPECT_EQ(GetPresetCount(ctx_), 4);

    ASSERT_EQ(ClearPresets(ctx_), 1);
    EXPECT_EQ(PrinterKey(u"Count"), u"0");
    EXPECT_EQ(PrinterKey(u"PresetList3"), u"C:\\p\\three.rsd");  // left for the next add to overwrite
    ASSERT_EQ(AddPreset(ctx_, u"C:\\p\\zero.rsd", u"Zero", u""), 1);
    EXPECT_EQ(PrinterKey(u"PresetList0"), u"C:\\p\\zero.rsd");
    EXPECT_EQ(PrinterKey(u"Count"), u"1");
}

TEST_F(UserListsTest, DeletePresetShiftsTheLaterEntries) {
    struct Case {
        int remove;
        std::vector<WString> after;
    } cases[] = {
        {0, {u"b", u"c", u"d"}}, {2, {u"a", u"b", u"d"}}, {3, {u"a", u"b", u"c"}}, {4, {u"a", u"b", u"c", u"d"}},
        {-1, {u"a", u"b", u"c", u"d"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ClearPresets(ctx_), 1);
        for (const char16_t* n : {u"a", u"b", u"c", u"d"})
            ASSERT_EQ(AddPreset(ctx_, (u"C:\\p\\" + WString(n) + u".rsd").c_str(), n, (WString(n) + u"!").c_str()), 1);
        EXPECT_EQ(DeletePreset(ctx_, c.remove), c.remove >= 0 && c.remove < 4 ? 1 : 0) << c.remove;
        ASSERT_EQ(GetPresetCount(ctx_), int(c.after.size())) << c.remove;
        for (size_t i = 0; i < c.after.size(); ++i) {
            WCHAR path[260], name[260], comment[260];
            ReadPresetEntry(ctx_, int(i), 0, path, 260);
            ReadPresetEntry(ctx_, int(i), 1, name, 260);
            ReadPresetEntry(ctx_, int(i), 2, comment, 260);
            EXPECT_EQ(WString(path), u"C:\\p\\" + c.after[i] + u".rsd") << c.remove << " " << i;
            EXPECT_EQ(WString(name), c.after[i]);
            EXPECT_EQ(WString(comment), c.after[i] + u"!");
        }
        // The entry past the end is gone with the shift.
        if (c.after.size() == 3) {
            EXPECT_EQ(PrinterKey(u"PresetList3"), u"<none>") << c.remove;
        }
    }
}

TEST_F(UserListsTest, PresetIndexOutsideTheSixteenDoesNothing) {
    Set(sid::rdmWmID, 7);
    EXPECT_EQ(LoadPresetByIndex(ctx_, 16), 0);
    EXPECT_EQ(LoadPresetByIndex(ctx_, -1), 0);
    EXPECT_EQ(Get(sid::rdmWmID), 7u);
}

TEST_F(UserListsTest, PresetWithAStampBeyondTheCountLoadsWithTheWatermarkOff) {
    // The preset file holds a watermark on with stamp 4; there are 2 stamps.
    const WCHAR* preset = u"C:\\_vdlx\\presets\\wm.rsd";
    persisttest::MakeFoldersFor(preset);
    Set(sid::rdmFuncSelectWaterMark, 1);
    Set(sid::rdmWmKind, 1);
    Set(sid::rdmWmID, 4);
    ASSERT_EQ(TransferSettingsSectionAs(printer_, preset, kSettingsWrite | kSettingsPreset, ctx_, GetPrinterSection(ctx_)),
              1);
    ASSERT_EQ(AddPreset(ctx_, preset, u"wm", u""), 1);
    ASSERT_TRUE(WritePrivateProfileStringW(GetLanguageListSection(ctx_), u"StampCount", u"2", Ini()));
    Set(sid::rdmWmID, 1);
    LoadPresetByIndex(ctx_, 0);
    EXPECT_EQ(GetSettingOptionValue(ctx_, sid::rdmFuncSelectWaterMark), 0u);
    EXPECT_EQ(GetSettingOptionValue(ctx_, sid::rdmWmID), 0u);
}

TEST_F(UserListsTest, PresetCacheAppliesTheLoadedValuesBitByBit) {
    // One whole-word and one one-bit setting of the preset or stamp groups.
    SettingDescriptor* word = nullptr;
    SettingDescriptor* bit = nullptr;
    for (int16_t i = 0; i < ctx_->settingTable->count; ++i) {
        SettingDescriptor* d = &ctx_->settingTable->items[i];
        if (!(d->flags & (kFlagPresetGroup | kFlagStampGroup))) continue;
        const unsigned code = SettingTypeOf(d->typeWord);
        if (!bit && IsBitType(code)) bit = d;
        if (!word && (code == kTypeU16 || code == kTypeU32)) word = d;
    }
    ASSERT_NE(word, nullptr);
    ASSERT_NE(bit, nullptr);
    const unsigned size = SettingSizeOf(bit->typeWord);
    BYTE* bitWord = GetContextSettingAddress(ctx_, bit);

    WriteSettingValue(ctx_, word, 5);
    WriteSettingValue(ctx_, bit, 1);
    EXPECT_EQ(CachePresetValues(ctx_, u"PresetList2", PresetCacheMode::kCapture), 0);
    EXPECT_EQ(CachePresetValues(ctx_, u"PresetList16", PresetCacheMode::kCapture), 0);  // no slot: nothing kept

    WriteSettingValue(ctx_, word, 9);
    WriteSettingValue(ctx_, bit, 0);
    // The neighbouring bits of the word are set now; the apply leaves them.
    uint64_t raw = 0;
    std::memcpy(&raw, bitWord, size);
    uint64_t neighbours = (size >= 8 ? ~uint64_t(0) : ((uint64_t(1) << (8 * size)) - 1));
    // Bits of the word that are cached settings of their own come back too.
    for (int16_t i = 0; i < ctx_->settingTable->count; ++i) {
        SettingDescriptor* d = &ctx_->settingTable->items[i];
        if ((d->flags & (kFlagPresetGroup | kFlagStampGroup)) && IsBitType(SettingTypeOf(d->typeWord)) &&
            GetContextSettingAddress(ctx_, d) == bitWord)
            neighbours &= ~(uint64_t(1) << (SettingTypeOf(d->typeWord) - kTypeFirstBit));
    }
    raw |= neighbours;
    std::memcpy(bitWord, &raw, size);
    for (int16_t i = 0; i < ctx_->settingTable->count; ++i) ctx_->settingTable->items[i].flags &= ~kFlagChangeMark;

    EXPECT_EQ(CachePresetValues(ctx_, u"PresetList2", PresetCacheMode::kApply), 1);
    EXPECT_EQ(ReadSettingValue(ctx_, word), 5u);
    EXPECT_EQ(ReadSettingValue(ctx_, bit), 1u);
    uint64_t after = 0;
    std::memcpy(&after, bitWord, size);
    EXPECT_EQ(after & neighbours, neighbours);
    EXPECT_EQ(word->flags & kFlagChangeMark, 0u);
    EXPECT_EQ(bit->flags & kFlagChangeMark, 0u);
    // Other keys have nothing; a list change drops every slot.
    EXPECT_EQ(CachePresetValues(ctx_, u"PresetList3", PresetCacheMode::kApply), 0);
    EXPECT_EQ(CachePresetValues(ctx_, u"Other", PresetCacheMode::kApply), 0);
    ASSERT_EQ(AddPreset(ctx_, u"C:\\p\\x.rsd", u"x", u""), 1);
    EXPECT_EQ(CachePresetValues(ctx_, u"PresetList2", PresetCacheMode::kApply), 0);
}

TEST_F(UserListsTest, StampCountRules) {
    struct Case {
        int before, saved, after;
    } cases[] = {{2, 5, 6}, {2, 256, 2}, {2, 1, 2}, {0, 0, 1}, {2, 2, 3}};
    for (const Case& c : cases) {
        ASSERT_EQ(SetStampCount(ctx_, c.before), 1);
        Set(sid::rdmWmID, 99);
        EXPECT_EQ(SaveStamp(ctx_, c.saved), 1) << c.saved;
        EXPECT_EQ(GetStampCount(ctx_), c.after) << c.saved;
        EXPECT_EQ(GetSettingOptionValue(ctx_, sid::rdmWmID), uint64_t(c.saved)) << c.saved;
    }
    WCHAR section[64];
    FormatStampSection(section, 5, ctx_);
    EXPECT_EQ(WString(section), u"Stamp5" + WString(GetLanguageCode(ctx_)));
    EXPECT_NE(Key(section, u"RstVersion"), u"<none>");
}

// The counts are outside input: each is held to its list's own limit, so a
// planted "StampCount=100000" never drives a walk over 100,000 entries.
TEST_F(UserListsTest, CountsAreHeldToTheListLimits) {
    struct Case {
        const char16_t* text;
        int presets, stamps;
    } const cases[] = {
        {u"7", 7, 7},        {u"16", 16, 16},     {u"17", 16, 17},   {u"256", 16, 256},
        {u"257", 16, 256},   {u"100000", 16, 256}, {u"-3", 0, 0},     {u"x", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        PutPrinterKey(u"Count", c.text);
        ASSERT_TRUE(WritePrivateProfileStringW(GetLanguageListSection(ctx_), u"StampCount", c.text, Ini()));
        EXPECT_EQ(GetPresetCount(ctx_), c.presets);
        EXPECT_EQ(GetStampCount(ctx_), c.stamps);
    }
    // A full list takes no further entry.
    PutPrinterKey(u"Count", u"16");
    EXPECT_EQ(AddPreset(ctx_, u"C:\\_vdlx\\x.rst", u"x", u""), 0);
    EXPECT_EQ(PrinterKey(u"PresetList16"), u"<none>");
    // A deletion walks no further than the list can reach.
    PutPrinterKey(u"Count", u"100000");
    PutPrinterKey(u"PresetList0", u"C:\\_vdlx\\a.rst");
    PutPrinterKey(u"PresetList1", u"C:\\_vdlx\\b.rst");
    ASSERT_EQ(DeletePreset(ctx_, 0), 1);
    EXPECT_EQ(PrinterKey(u"PresetList0"), u"C:\\_vdlx\\b.rst");
    EXPECT_EQ(PrinterKey(u"Count"), u"15");
}

// A name or comment with a line break would plant keys ("DefaultRst=...")
// in the printer's section: the list change is refused and the file kept.
TEST_F(UserListsTest, ListTextsThatAddLinesAreRefused) {
    PutPrinterKey(u"Count", u"1");
    PutPrinterKey(u"PresetList0", u"C:\\_vdlx\\a.rst");
    const std::string before = ReadHostFile(Host(Ini()));
    struct Case {
        const char16_t *path, *name, *comment;
    } const cases[] = {
        {u"C:\\_vdlx\\b.rst", u"x\r\nDefaultRst=C:\\Users\\Public\\Evil.rst", u""},
        {u"C:\\_vdlx\\b.rst", u"x", u"c\nDefaultRst=1"},
        {u"C:\\_vdlx\\b.rst\r\nDefaultRst=1", u"x", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddPreset(ctx_, c.path, c.name, c.comment), 0);
        const WCHAR* paths[] = {c.path};
        const WCHAR* names[] = {c.name};
        const WCHAR* comments[] = {c.comment};
        EXPECT_EQ(RewritePresetList(ctx_, 1, paths, names, comments), 0);
        EXPECT_EQ(ReadHostFile(Host(Ini())), before);
    }
    EXPECT_EQ(PrinterKey(u"DefaultRst"), u"<none>");
    // A custom size's name goes through the settings-file writer: refused too.
    ASSERT_TRUE(SetSettingText(ctx_, D(sid::wdmFreeSizeName), u"A5\r\nChapterMax=77"));
    EXPECT_EQ(SaveFreeSize(ctx_, 0), 0);
    EXPECT_EQ(ReadHostFile(Host(Ini())), before);
}

// A custom size's name keeps 32 bytes of 8-bit text: the longest name that
// comes back whole.
TEST_F(UserListsTest, ACustomSizeNameKeepsWhatItsSettingHolds) {
    EXPECT_EQ(GetFreeSizeNameLimit(ctx_), 32);
    SaveSize(0, WString(32, u'n'), 2100, 2970, 1, 1);
    Reopen();
    LoadFreeSizeSlots(ctx_);
    char name[65] = {};
    std::memcpy(name, ctx_->workArea->freeSizeSlots[0].userName, 64);
    EXPECT_EQ(std::string(name), std::string(32, 'n'));
}

TEST_F(UserListsTest, StampRoundTripsThroughItsSection) {
    Set(sid::rdmWmKind, 2);
    ASSERT_EQ(SaveStamp(ctx_, 0), 1);
    Set(sid::rdmWmKind, 3);
    LoadStamp(ctx_, 0);
    EXPECT_EQ(Get(sid::rdmWmKind), 2u);
    // The printer-name buffer is the printer's again.
    EXPECT_EQ(WString(GetPrinterName(ctx_)), u"P1");
}

TEST_F(UserListsTest, QualityEntryLoadsItsFileAndName) {
    const WCHAR* file = u"C:\\_vdlx\\quality\\fine.rsr";
    persisttest::MakeFoldersFor(file);
    PutPrinterKey(u"QualityCount", u"1");
    PutPrinterKey(u"QualityList0", file);
    PutPrinterKey(u"QualityList0Name", u"Fine");
    ASSERT_EQ(GetQualityCount(ctx_), 1);
    ASSERT_EQ(SaveQualityByIndex(ctx_, 0), 1);
    ASSERT_EQ(LoadQualityByIndex(ctx_, 0), 1);
    EXPECT_EQ(Text(sid::wdmUserSetName), u"Fine");
    WCHAR key[32];
    FormatQualityKey(key, 7);
    EXPECT_EQ(WString(key), u"QualityList7");
    // A missing entry leaves the settings as they were.
    EXPECT_EQ(LoadQualityByIndex(ctx_, 3), 0);
}

// A quality set is the set of its place in the list: a set's file holding
// another set's number (a delivered set copied while the first was in force)
// never turns the set in force into that other one.
TEST_F(UserListsTest, AQualitySetLoadedKeepsItsOwnNumber) {
    const WCHAR* files[] = {u"C:\\_vdlx\\quality\\first.rsr", u"C:\\_vdlx\\quality\\second.rsr"};
    PutPrinterKey(u"QualityCount", u"2");
    Set(sid::rdmUseUserMacro, 1);
    Set(sid::rdmUserPrintMacro, 32);
    for (int n = 0; n < 2; ++n) {
        persisttest::MakeFoldersFor(files[n]);
        PutPrinterKey(n == 0 ? u"QualityList0" : u"QualityList1", files[n]);
        ASSERT_EQ(SaveQualityByIndex(ctx_, n), 1);
    }
    struct Case {
        uint32_t before;
        int index;
    } cases[] = {{33, 1}, {32, 0}, {33, 0}, {160, 1}};
    for (const Case& c : cases) {
        Set(sid::rdmUserPrintMacro, c.before);
        ASSERT_EQ(LoadQualityByIndex(ctx_, c.index), 1);
        EXPECT_EQ(Get(sid::rdmUserPrintMacro), c.before) << "set " << c.index << " loaded over " << c.before;
    }
    // The set's other quality settings still come from its file.
    const uint32_t mode = Get(sid::rdmColorMode);
    Set(sid::rdmUserPrintMacro, 33);
    Set(sid::rdmColorMode, mode + 1);
    ASSERT_EQ(SaveQualityByIndex(ctx_, 1), 1);
    Set(sid::rdmColorMode, mode);
    ASSERT_EQ(LoadQualityByIndex(ctx_, 1), 1);
    EXPECT_EQ(Get(sid::rdmColorMode), mode + 1);
    EXPECT_EQ(Get(sid::rdmUserPrintMacro), 33u);
}

TEST_F(UserListsTest, SlotTables) {
    struct PaperCase {
        uint32_t paper;
        int slot;
    } papers[] = {{384, 0}, {390, 6}, {393, 9}, {256, 10}, {448, 11}, {500, 0}, {0, 0}};
    for (const PaperCase& c : papers) EXPECT_EQ(FreeSizeSlotOfPaperId(c.paper, ctx_), c.slot) << c.paper;
    struct SlotCase {
        int slot, rows;
        uint32_t paper;
    } slots[] = {{10, 12, 256}, {11, 12, 448}, {0, 12, 384}, {9, 10, 393}, {9, 9, 0}, {10, 9, 0}, {12, 12, 0}, {3, 2, 0}};
    for (const SlotCase& c : slots) EXPECT_EQ(PaperIdOfFreeSizeSlot(c.slot, c.rows, ctx_), c.paper) << c.slot;
    EXPECT_EQ(IsFreeSizePaperId(384), 1);
    EXPECT_EQ(IsFreeSizePaperId(393), 1);
    EXPECT_EQ(IsFreeSizePaperId(256), 0);
    EXPECT_EQ(FreeSizeSlotSettings(0)[0], 1150);
    EXPECT_EQ(FreeSizeSlotSettings(9)[3], 1189);
    EXPECT_EQ(FreeSizeSlotSettings(10), nullptr);
}

TEST_F(UserListsTest, UnitConversions) {
    struct Case {
        uint32_t in, out;
        bool toMm;
    } cases[] = {
        {1, 3, true},     {100, 254, true},   {254, 100, false}, {3, 1, false},   {0, 0, true},
        {850, 2159, true}, {2159, 850, false},
        // Beyond 32 bits the answer is held at the largest value, without a hang.
        {0xFFFFFFFFu, 0xFFFFFFFFu, true}, {20000000u, 50800000u, true},
        {0xFFFFFFFFu, 1690932006u, false},
        // To the nearest either way: 8.51 in is 216.154 mm, 8.52 in 216.408 mm,
        // 11.69 in 296.926 mm; 216.5 mm is 8.5236 in, 216.3 mm 8.5157 in.
        {851, 2162, true}, {852, 2164, true}, {1169, 2969, true}, {1170, 2972, true},
        {2162, 851, false}, {2165, 852, false}, {2163, 852, false}, {2969, 1169, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.toMm ? HundredthInchToTenthMm(c.in) : TenthMmToHundredthInch(c.in), c.out) << c.in;
}

// Every length of two decimals from 5.83 to 12.00 in, typed: stored in the
// public field (0.1 mm) it shows again as typed, read from the field or from
// the dots the field gives on a reopening, and from the dots typing gives
// (12 a hundredth). Shown, stored and shown again it is the same, and the
// dots the field gives are the field's length again.
TEST_F(UserListsTest, EveryInchLengthComesBackAsTyped) {
    int moved = 0;
    for (uint32_t typed = 583; typed <= 1200; ++typed) {
        const uint32_t stored = HundredthInchToTenthMm(typed);
        const uint32_t dots = LengthToDots(1, stored, 1200);
        if (TenthMmToHundredthInch(stored) != typed || DotsToHundredthInch(dots) != typed ||
            DotsToHundredthInch(typed * 12) != typed || DotsToLength(1, dots, 1200) != stored ||
            HundredthInchToTenthMm(TenthMmToHundredthInch(stored)) != stored) {
            ADD_FAILURE() << typed << " in/100 stored as " << stored << " (" << dots << " dots)";
            ++moved;
        }
    }
    EXPECT_EQ(moved, 0);
}

TEST_F(UserListsTest, FreeSizeSlotsAreLoadedOncePerContext) {
    SaveSize(1, u"Postcard", 4724, 6992, 3, 2);
    SaveSize(4, u"Banner", 10000, 28000, 1, 1);
    WCHAR section[64];
    FormatFreeSizeSection(section, 4, ctx_);
    EXPECT_EQ(WString(section), u"FreeSize4" + WString(GetLanguageCode(ctx_)));
    Reopen();
    Set(sid::wdmFreeSizeWidth, 111);
    Set(sid::dmPaperSize, 9);

    LoadFreeSizeSlots(ctx_);
    const FreeSizeSlot& s1 = ctx_->workArea->freeSizeSlots[1];
    EXPECT_STREQ(s1.userName, "Postcard");
    EXPECT_EQ(s1.width, 4724);
    EXPECT_EQ(s1.length, 6992);
    EXPECT_EQ(s1.tray, 3);
    EXPECT_EQ(s1.orientation, 2);
    EXPECT_STREQ(ctx_->workArea->freeSizeSlots[4].userName, "Banner");
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[0].width, 0);
    // The slot settings hold the sizes; the working settings are as before.
    EXPECT_EQ(Get(1150 + 4), 4724u);
    EXPECT_EQ(Get(1151 + 4), 6992u);
    EXPECT_EQ(Get(1150 + 16), 10000u);
    EXPECT_EQ(Get(sid::wdmFreeSizeWidth), 111u);
    EXPECT_EQ(Get(sid::dmPaperSize), 9u);
    EXPECT_NE(GetChangeFlags(ctx_) & 0x4000000u, 0u);

    // A second load reads nothing until the mark is cleared.
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"wdmFreeSizeWidth", u"12000", Ini()));
    LoadFreeSizeSlots(ctx_);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[4].width, 10000);
    ClearChangeFlags(ctx_, 0x4000000u);
    LoadFreeSizeSlots(ctx_);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[4].width, 12000);
}

TEST_F(UserListsTest, SelectAndStoreMoveASlotThroughTheWorkingSettings) {
    FreeSizeSlot& slot = ctx_->workArea->freeSizeSlots[2];
    std::strcpy(slot.userName, "Label");
    slot.width = 5000;
    slot.length = 7000;
    slot.tray = 4;
    slot.orientation = 2;
    SelectSrcFreeSizeSlot(ctx_, 2);
    EXPECT_EQ(Text(sid::wdmSrcFreeSizeName), u"Label");
    EXPECT_EQ(Get(sid::wdmSrcFreeSizeName + 1), 5000u);
    EXPECT_EQ(Get(sid::wdmSrcFreeSizeOrient), 2u);
    StoreSrcFreeSizeSlot(ctx_, 7);
    EXPECT_STREQ(ctx_->workArea->freeSizeSlots[7].userName, "Label");
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[7].length, 7000);
    // Out-of-range slots change nothing.
    SelectFreeSizeSlot(ctx_, 12);
    StoreFreeSizeSlot(ctx_, -1);
    // The fixed slot of paper 256 from the device mode's custom size.
    Set(sid::rdmPaperFreeSizeWidth, 6000);
    Set(sid::rdmPaperFreeSizeLength, 8000);
    LoadFixedFreeSizeSlot(ctx_, 256, 10);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[10].width, 6000);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[10].length, 8000);
}

TEST_F(UserListsTest, MergeOfAUserPaperIdTakesTheSlotSize) {
    InitDefaultSettings(ctx_);  // the language section the merge reads in
    SaveSize(1, u"Postcard", 4724, 6992, 3, 1);
    Reopen();
    InitDefaultSettings(ctx_);
    std::vector<BYTE> incoming(ctx_->devmode, ctx_->devmode + 1236);
    WriteLe16(incoming.data() + dmo::PaperSize, 385);
    WriteLe32(incoming.data() + dmo::Fields, kDmPaperSize);
    ASSERT_EQ(MergeDevmode(ctx_, incoming.data(), incoming.size(), kMergeApplicationDevmode), 1);
    EXPECT_EQ(ReadLeS16(ctx_->devmode + dmo::PaperSize), 385);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[1].width, 4724);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[1].length, 6992);
    // The source entry of the device mode's paper is the slot's.
    EXPECT_EQ(Text(sid::wdmSrcFreeSizeName), u"Postcard");
    EXPECT_EQ(Get(sid::wdmSrcFreeSizeName + 1), 4724u);
    EXPECT_EQ(Get(sid::wdmSrcFreeSizeName + 2), 6992u);
}

TEST_F(UserListsTest, DeletedFreeSizeLeavesAnEmptyEntry) {
    SaveSize(3, u"Gone", 5000, 9000, 1, 2);
    Set(sid::wdmFreeSizeWidth, 111);
    ASSERT_EQ(DeleteFreeSize(ctx_, 3), 1);
    // The section stays, whole: an empty name and A4 (210 x 297 mm is 9921 x
    // 14031 dots at 1200 dpi) from tray 4, portrait.
    WCHAR section[64];
    FormatFreeSizeSection(section, 3, ctx_);
    EXPECT_NE(Key(section, u"RstVersion"), u"<none>");
    EXPECT_EQ(Key(section, u"wdmFreeSizeName"), u"");
    EXPECT_EQ(Key(section, u"wdmFreeSizeWidth"), u"9921");
    EXPECT_EQ(Key(section, u"wdmFreeSizeLength"), u"14031");
    EXPECT_EQ(Key(section, u"wdmFreeSizeTray"), u"4");
    EXPECT_EQ(Key(section, u"wdmFreeSizeOrient"), u"1");
    EXPECT_EQ(IsFreeSizeEntryUsed(ctx_, 3), 1);
    EXPECT_EQ(IsFreeSizeEntryNamed(ctx_, 3), 0);
    // The working settings are the caller's still.
    EXPECT_EQ(Get(sid::wdmFreeSizeWidth), 111u);
    Reopen();
    LoadFreeSizeSlots(ctx_);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[3].width, 9921);
    EXPECT_EQ(ctx_->workArea->freeSizeSlots[3].length, 14031);
    EXPECT_STREQ(ctx_->workArea->freeSizeSlots[3].userName, "");
    EXPECT_EQ(DeleteFreeSize(ctx_, 10), 0);
    EXPECT_EQ(DeleteFreeSize(ctx_, -1), 0);
}

// The list's changes by name: an empty entry is free for the next size and
// keeps its tray and orientation; a missing one gets the empty entry's; no
// entry is found by an empty name.
TEST_F(UserListsTest, SizesTakeTheFirstFreeEntryAndDeletesEmptyIt) {
    SaveSize(0, u"Card", 4724, 6992, 1, 1);
    SaveSize(1, u"", 9921, 14031, 3, 2);
    int slot = -1;
    EXPECT_EQ(FindFreeSizeEntry(ctx_, u""), -1);
    EXPECT_EQ(DeleteFreeSizeEntry(ctx_, u"", &slot), kListChangeNotFound);
    ASSERT_EQ(AddFreeSizeEntry(ctx_, u"Label", 5000, 6000, &slot), kListChangeDone);
    EXPECT_EQ(slot, 1);
    WCHAR section[64];
    FormatFreeSizeSection(section, 1, ctx_);
    EXPECT_EQ(Key(section, u"wdmFreeSizeName"), u"Label");
    EXPECT_EQ(Key(section, u"wdmFreeSizeWidth"), u"5000");
    EXPECT_EQ(Key(section, u"wdmFreeSizeTray"), u"3");
    EXPECT_EQ(Key(section, u"wdmFreeSizeOrient"), u"2");
    ASSERT_EQ(AddFreeSizeEntry(ctx_, u"Strip", 3000, 9000, &slot), kListChangeDone);
    EXPECT_EQ(slot, 2);
    FormatFreeSizeSection(section, 2, ctx_);
    EXPECT_EQ(Key(section, u"wdmFreeSizeTray"), u"4");
    EXPECT_EQ(Key(section, u"wdmFreeSizeOrient"), u"1");
    EXPECT_EQ(AddFreeSizeEntry(ctx_, u"label", 5000, 6000, &slot), kListChangeExists);
    ASSERT_EQ(DeleteFreeSizeEntry(ctx_, u"CARD", &slot), kListChangeDone);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(IsFreeSizeEntryUsed(ctx_, 0), 1);
    EXPECT_EQ(FindFreeSizeEntry(ctx_, u"Card"), -1);
    EXPECT_EQ(FindFreeSizeEntry(ctx_, u"strip"), 2);
    ASSERT_EQ(AddFreeSizeEntry(ctx_, u"Card", 4724, 6992, &slot), kListChangeDone);
    EXPECT_EQ(slot, 0);
    // Ten named entries: full.
    for (int n = 3; n < kUserFreeSizeCount; ++n)
        ASSERT_EQ(AddFreeSizeEntry(ctx_, (u"S" + WString(1, char16_t(u'0' + n))).c_str(), 5000, 6000, &slot),
                  kListChangeDone)
            << n;
    EXPECT_EQ(AddFreeSizeEntry(ctx_, u"More", 5000, 6000, &slot), kListChangeFull);
}

}  // namespace

namespace {

// A text setting of the stamp group (the first in table order).
core::SettingDescriptor* StampText(core::PrinterContext* ctx) {
    for (int i = 0; i < ctx->settingTable->count; ++i) {
        core::SettingDescriptor* d = &ctx->settingTable->items[i];
        const unsigned type = core::SettingTypeOf(d->typeWord);
        if ((d->flags & core::kFlagStampGroup) && type >= 7 && type <= 15 &&
            core::GetSettingKeyName(ctx->settingTable, uint16_t(d->id)))
            return d;
    }
    return nullptr;
}

}  // namespace

TEST_F(UserListsTest, StampSavedAndLoadedWholeAnswersSuccessAlsoWithEmptyTexts) {
    core::SettingDescriptor* text = StampText(ctx_);
    ASSERT_NE(text, nullptr);
    const WString key = GetSettingKeyName(ctx_->settingTable, uint16_t(text->id));
    ASSERT_TRUE(SetSettingText(ctx_, text, u""));
    Set(sid::rdmWmKind, 2);
    ASSERT_EQ(SaveStamp(ctx_, 0), 1);
    WCHAR section[64];
    FormatStampSection(section, 0, ctx_);
    EXPECT_EQ(Key(section, key), u"");  // present, empty
    // An empty text in the file is read as the stamp's text.
    ASSERT_TRUE(SetSettingText(ctx_, text, u"CONFIDENTIAL"));
    Set(sid::rdmWmKind, 3);
    EXPECT_EQ(LoadStamp(ctx_, 0), 1);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusLoaded);
    EXPECT_EQ(Text(uint16_t(text->id)), u"");
    EXPECT_EQ(Get(sid::rdmWmKind), 2u);
    // A missing key is not read: the load answers 0 and the text stays.
    ASSERT_TRUE(WritePrivateProfileStringW(section, key.c_str(), nullptr, Ini()));
    ASSERT_TRUE(SetSettingText(ctx_, text, u"DRAFT"));
    EXPECT_EQ(LoadStamp(ctx_, 0), 0);
    EXPECT_EQ(Text(uint16_t(text->id)), u"DRAFT");
}

// A stamp section with the stamp keys alone, as the first use copies a
// driver ini's stamps, is read whole: the pattern values wdmWmLinePitch to
// wdmWmSecretPattern are read when present and keep their values when not.
TEST_F(UserListsTest, StampWithoutPatternValuesIsReadWhole) {
    Set(sid::rdmWmKind, 1);
    Set(sid::wdmWmLinePitch, 7);
    ASSERT_EQ(SaveStamp(ctx_, 0), 1);
    WCHAR section[64];
    FormatStampSection(section, 0, ctx_);
    const WString pitch = GetSettingKeyName(ctx_->settingTable, sid::wdmWmLinePitch);
    EXPECT_EQ(Key(section, pitch), u"7");
    for (uint16_t id = sid::wdmWmLinePitch; id <= sid::wdmWmSecretPattern; ++id)
        ASSERT_TRUE(WritePrivateProfileStringW(section, GetSettingKeyName(ctx_->settingTable, id), nullptr, Ini()));
    Set(sid::wdmWmLinePitch, 9);
    Set(sid::rdmWmKind, 2);
    EXPECT_EQ(LoadStamp(ctx_, 0), 1);
    EXPECT_EQ(Get(sid::rdmWmKind), 1u);
    EXPECT_EQ(Get(sid::wdmWmLinePitch), 9u);
    // A stamp key missing still leaves the stamp unread whole.
    ASSERT_TRUE(WritePrivateProfileStringW(section, GetSettingKeyName(ctx_->settingTable, sid::wdmWmAngle), nullptr,
                                           Ini()));
    EXPECT_EQ(LoadStamp(ctx_, 0), 0);
}

TEST_F(UserListsTest, QualityEntryOfAnotherVersionIsRebuiltFromItsCompanion) {
    const WCHAR* file = u"C:\\_vdlx\\quality\\q1.rsr";
    persisttest::MakeFoldersFor(file);
    PutPrinterKey(u"QualityCount", u"1");
    PutPrinterKey(u"QualityList0", file);
    PutPrinterKey(u"QualityList0Name", u"Photo");
    // The entry's file was saved by another driver version; its companion in
    // the data directory holds the quality settings in the language section.
    ASSERT_TRUE(WritePrivateProfileStringW(GetPrinterSection(ctx_), u"RstVersion", u"100", file));
    WCHAR rsq[MAX_PATH + 1] = {};
    ASSERT_EQ(GetRsqPath(rsq, file, MAX_PATH, ctx_), 1);
    persisttest::MakeFoldersFor(rsq);
    const WCHAR* language = GetContextLanguageSection(ctx_);
    ASSERT_EQ(TransferSettingsSectionAs(printer_, rsq, kSettingsWrite | kSettingsQuality, ctx_, language), 1);

    EXPECT_EQ(LoadQualityByIndex(ctx_, 0), 1);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusHeaderMismatch);
    EXPECT_EQ(Text(sid::wdmUserSetName), u"Photo");
    // The file is this version's again, and the next load reads it.
    WCHAR version[16] = {};
    GetPrivateProfileStringW(GetPrinterSection(ctx_), u"RstVersion", u"", version, 16, file);
    EXPECT_NE(WString(version), u"100");
    EXPECT_NE(WString(version), u"");
    EXPECT_EQ(LoadQualityByIndex(ctx_, 0), 1);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusLoaded);
}

// The entry's companion: the entry's file name with the extension "rsq" in
// the data directory, its language section read without a header check; the
// entry's own file is not read. Without a companion nothing is loaded.
TEST_F(UserListsTest, QualityCompanionLoadsFromTheDataDirectory) {
    const WCHAR* file = u"C:\\_vdlx\\quality\\draft.rst";
    persisttest::MakeFoldersFor(file);
    PutPrinterKey(u"QualityCount", u"1");
    PutPrinterKey(u"QualityList0", file);
    PutPrinterKey(u"QualityList0Name", u"Draft");
    Set(sid::rdmColorMatchingMode, 7);
    ASSERT_EQ(SaveQualityByIndex(ctx_, 0), 1);
    Set(sid::rdmColorMatchingMode, 1);
    EXPECT_EQ(LoadQualityRsqByIndex(ctx_, 0), 0);
    EXPECT_EQ(Get(sid::rdmColorMatchingMode), 1u) << "the entry's own file is not the companion";
    EXPECT_EQ(Text(sid::wdmUserSetName), u"Draft");

    WCHAR rsr[MAX_PATH + 1] = {}, companion[MAX_PATH + 1] = {};
    ASSERT_TRUE(BuildRsrPath(rsr, file, MAX_PATH, ctx_));
    ASSERT_TRUE(ReplaceExtension(companion, rsr, u"rsq", MAX_PATH));
    EXPECT_EQ(WString(FileNamePart(companion)), u"draft.rsq");
    persisttest::MakeFoldersFor(companion);
    Set(sid::rdmColorMatchingMode, 5);
    ASSERT_EQ(TransferSettingsSectionAs(printer_, companion, kSettingsWrite | kSettingsQuality, ctx_,
                                        GetContextLanguageSection(ctx_)),
              1);
    Set(sid::rdmColorMatchingMode, 1);
    EXPECT_EQ(LoadQualityRsqByIndex(ctx_, 0), 1);
    EXPECT_EQ(Get(sid::rdmColorMatchingMode), 5u);
    EXPECT_EQ(LoadQualityRsqByIndex(ctx_, -1), 0);
    EXPECT_EQ(LoadQualityRsqByIndex(ctx_, 4), 0) << "no key, no file";
}

TEST_F(UserListsTest, PresetListRewrittenWholeInOneStep) {
    for (const char16_t* n : {u"a", u"b", u"c"})
        ASSERT_EQ(AddPreset(ctx_, (u"C:\\p\\" + WString(n) + u".rsd").c_str(), n, u"x"), 1);
    const WCHAR* paths[] = {u"C:\\p\\c.rsd", u"C:\\p\\z.rsd"};
    const WCHAR* names[] = {u"c", nullptr};
    ASSERT_EQ(RewritePresetList(ctx_, 2, paths, names, nullptr), 1);
    EXPECT_EQ(GetPresetCount(ctx_), 2);
    EXPECT_EQ(PrinterKey(u"PresetList0"), u"C:\\p\\c.rsd");
    EXPECT_EQ(PrinterKey(u"PresetList0Name"), u"c");
    EXPECT_EQ(PrinterKey(u"PresetList0Comment"), u"");
    EXPECT_EQ(PrinterKey(u"PresetList1"), u"C:\\p\\z.rsd");
    EXPECT_EQ(PrinterKey(u"PresetList1Name"), u"");
    ASSERT_EQ(RewritePresetList(ctx_, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(GetPresetCount(ctx_), 0);
    EXPECT_EQ(RewritePresetList(ctx_, 1, nullptr, nullptr, nullptr), 0);
}

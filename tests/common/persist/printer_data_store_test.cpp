// The printer-data store: one setting to and from its printer-data value,
// the packed lock words, changed-only and forced saves, the remote-printer
// rule, a write refused for a user without the right, the font lists and the
// server-configuration reader.
#include <cstring>

#include "common/context/block_refs.h"
#include "common/context/locks.h"
#include "common/context/paths.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/common/persist/persist_support.h"

namespace {

using namespace core;
using persisttest::PersistTest;

// ---- one setting ------------------------------------------------------------------------------

struct TypeCase {
    uint16_t id;
    const WCHAR* name;
    uint64_t value;
    DWORD type;
    std::vector<BYTE> bytes;  // worked out from the value and the width of the type
};

// Each case writes one setting, checks the raw type and bytes of its printer-data value, zeroes
// the setting and reads it back. The width comes from the setting's type code, so 0x1234 becomes
// 34 12, little-endian. The signed case stores -2 as FE FF, and the test expects it back as
// 0xFFFFFFFE, widened to 32 bits rather than 64.
TEST_F(PersistTest, EveryTypeCodeRoundTripsThroughPrinterData) {
    const TypeCase cases[] = {
        {sid::rdmServerLogCode, TEXT("ServerUse"), 0xA5, REG_BINARY, {0xA5}},                   // u8: 1 byte
        {10175, TEXT("Tray1Paper"), 0x1234, REG_BINARY, {0x34, 0x12}},                          // u16: 2 bytes
        {10276, TEXT("CoverTray"), 0xFFFFFFFE, REG_BINARY, {0xFE, 0xFF}},                       // s16 -2: 2 bytes
        {10012, TEXT("RAM"), 0x01020304, REG_BINARY, {0x04, 0x03, 0x02, 0x01}},                 // u32: 4 bytes
        {sid::rdmLogging, TEXT("Logging"), 7, REG_DWORD, {7, 0, 0, 0}},                         // the one REG_DWORD
        {10014, TEXT("Duplex"), 1, REG_BINARY, {1, 0, 0, 0}},                                   // bit of a u32 word
        {10418, TEXT("LockDefault"), 1, REG_BINARY, {1, 0, 0, 0}},                              // bit of a byte
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.id);
        Set(c.id, c.value);
        ASSERT_EQ(WriteSettingToPrinterData(printer_, ctx_, D(c.id)), 1);
        persisttest::DataValue v = Value(c.name);
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.bytes, c.bytes);
        // Zeroing before the read means a matching value can only have come from printer data, not
        // from what the write left behind.
        Set(c.id, 0);
        EXPECT_EQ(ReadSettingFromPrinterData(printer_, ctx_, D(c.id), 0, nullptr), 1);
        EXPECT_EQ(Get(c.id), c.value);
    }
}

// A text setting is written as its whole fixed buffer, not as the text length. The test expects 17
// bytes: "Bypass" followed by eleven zeros.
TEST_F(PersistTest, TextSettingsTravelAsTheirRawBytes) {
    SettingDescriptor* d = D(sid::wdmPrintPostTray1Name);
    ASSERT_NE(d, nullptr);
    SetSettingText(ctx_, d, TEXT("Bypass"));
    ASSERT_EQ(WriteSettingToPrinterData(printer_, ctx_, d), 1);
    persisttest::DataValue v = Value(TEXT("Tray1"));
    EXPECT_EQ(v.type, DWORD(REG_BINARY));
    std::vector<BYTE> expected(17, 0);
    std::memcpy(expected.data(), "Bypass", 6);
    EXPECT_EQ(v.bytes, expected);
    // The setting is changed to "Other" first, so the memcmp proves the read overwrote the buffer,
    // terminator included.
    SetSettingText(ctx_, d, TEXT("Other"));
    ASSERT_EQ(ReadSettingFromPrinterData(printer_, ctx_, d, 0, nullptr), 1);
    EXPECT_EQ(std::memcmp(GetContextSettingAddress(ctx_, d), "Bypass\0", 7), 0);
}

// A bit setting stored as a whole 32-bit word reads a 2 as 1 and a 0 as 0.
TEST_F(PersistTest, ABitValueOfTwoReadsAsOne) {
    Put32(TEXT("Duplex"), 2);
    ASSERT_EQ(ReadSettingFromPrinterData(printer_, ctx_, D(10014), 0, nullptr), 1);
    EXPECT_EQ(Get(10014), 1u);
    Put32(TEXT("Duplex"), 0);
    ASSERT_EQ(ReadSettingFromPrinterData(printer_, ctx_, D(10014), 0, nullptr), 1);
    EXPECT_EQ(Get(10014), 0u);
}

// ServerUse is a one-byte setting, so a two-byte value is refused. The read answers 0 and the
// earlier 3 survives.
TEST_F(PersistTest, AValueLargerThanItsSettingIsNotRead) {
    Set(sid::rdmServerLogCode, 3);
    Put(TEXT("ServerUse"), REG_BINARY, {9, 9});
    EXPECT_EQ(ReadSettingFromPrinterData(printer_, ctx_, D(sid::rdmServerLogCode), 0, nullptr), 0);
    EXPECT_EQ(Get(sid::rdmServerLogCode), 3u);
    // A missing value leaves the setting too.
    EXPECT_EQ(ReadSettingFromPrinterData(printer_, ctx_, D(10012), 0, nullptr), 0);
}

// RAM starts at 0xFFFFFFFF. The two stored bytes 10 20 give 0x2010, so the bytes past the stored
// length are cleared, not kept.
TEST_F(PersistTest, AShorterValueLeavesZerosBehindIt) {
    Set(10012, 0xFFFFFFFF);
    Put(TEXT("RAM"), REG_BINARY, {0x10, 0x20});
    ASSERT_EQ(ReadSettingFromPrinterData(printer_, ctx_, D(10012), 0, nullptr), 1);
    EXPECT_EQ(Get(10012), 0x2010u);
}

// rdmLogCode has no value name. Both calls still answer 1, but the count of value names must not
// change.
TEST_F(PersistTest, ASettingWithoutValueNameIsNeitherReadNorWritten) {
    const size_t before = ValueNames().size();
    EXPECT_EQ(WriteSettingToPrinterData(printer_, ctx_, D(sid::rdmLogCode)), 1);
    EXPECT_EQ(ReadSettingFromPrinterData(printer_, ctx_, D(sid::rdmLogCode), 0, nullptr), 1);
    EXPECT_EQ(ValueNames().size(), before);
}

// ---- packed lock words --------------------------------------------------------------------------

TEST_F(PersistTest, AMissingPackedLockWordIsBuiltFromTheSingles) {
    Put32(TEXT("LockDriver"), 1);
    Put32(TEXT("LockSourceTray"), 1);
    Put32(TEXT("LockColor"), 1);
    // The packed word must be absent so that the load takes the path that builds it from
    // LockDriver, LockSourceTray and LockColor.
    ASSERT_FALSE(HasValue(TEXT("rdmLockInfo")));
    ASSERT_EQ(LoadSettingsFromStore(printer_, ctx_, kAreaPrinter, 0, nullptr), 1);
    EXPECT_EQ(Get(sid::rdmLockInfoLockInfo), 1u);
    EXPECT_EQ(Get(10419), 1u);
    EXPECT_EQ(Get(sid::rdmLock001InfoBitColor), 1u);
    // From now on the printer holds the words: 4 bytes, 1 byte, 1 byte.
    EXPECT_EQ(Value(TEXT("rdmLockInfo")).bytes, (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(Value(TEXT("rdmLock000InfoBit")).bytes, (std::vector<BYTE>{0x02}));  // bit 1: the tray lock
    EXPECT_EQ(Value(TEXT("rdmLock001InfoBit")).bytes, (std::vector<BYTE>{0x01}));
}

// Each single lock says 1, but the packed words say otherwise, and the packed words decide. 0x21
// sets the default bit and setting 10423, while setting 10419 stays 0.
TEST_F(PersistTest, APackedLockWordWinsOverTheSingles) {
    Put32(TEXT("LockDriver"), 1);
    Put(TEXT("rdmLockInfo"), REG_BINARY, {0, 0, 0, 0});
    Put(TEXT("rdmLock000InfoBit"), REG_BINARY, {0x21});  // default (bit 0) and duplex (bit 5)
    ASSERT_EQ(LoadSettingsFromStore(printer_, ctx_, kAreaPrinter, 0, nullptr), 1);
    EXPECT_EQ(Get(sid::rdmLockInfoLockInfo), 0u);
    EXPECT_EQ(Get(sid::rdmLock000InfoBitDefault), 1u);
    EXPECT_EQ(Get(10423), 1u);
    EXPECT_EQ(Get(10419), 0u);
}

// ---- saves ----------------------------------------------------------------------------------

class SaveTest : public PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        ctx_->workArea->openMode = 0;  // the changed-only rule holds for open mode 0
        // A forced save writes UserCodeUse under remote state 2, as the local-printer test checks.
        // The remote-printer test switches to 1.
        ctx_->workArea->remoteState = 2;
        // The snapshot is the baseline for changed-only saves. before_ records the names present
        // now, so Written reports only names a test adds.
        ASSERT_EQ(SnapshotSettings(ctx_), 1);
        before_ = ValueNames();
    }
    // Only names added since SetUp count, so a value that existed already and is rewritten does
    // not appear here.
    std::vector<std::u16string> Written() const {
        std::vector<std::u16string> now = ValueNames(), added;
        for (const auto& n : now)
            if (std::find(before_.begin(), before_.end(), n) == before_.end()) added.push_back(n);
        return added;
    }
    bool WasWritten(const char16_t* name) const {
        auto w = Written();
        return std::find(w.begin(), w.end(), std::u16string(name)) != w.end();
    }
    std::vector<std::u16string> before_;
};

// With nothing changed since the snapshot, a plain save adds no value. kSaveForce writes every
// setting of the area that has a value name.
TEST_F(SaveTest, NothingChangedWritesNothingAndTheForceBitWritesAll) {
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, 0), 1);
    EXPECT_TRUE(Written().empty());
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, kSaveForce), 1);
    for (const char16_t* name : {u"ServerUse", u"UserCodeUse", u"RAM", u"Duplex", u"Tray1", u"Logging",
                                 u"rdmLockInfo", u"rdmLock000InfoBit", u"rdmLock001InfoBit", u"LockResolutionBoth"})
        EXPECT_TRUE(WasWritten(name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
    // The packed words stand for their singles; the font lists have their own values.
    for (const char16_t* name : {u"LockDriver", u"LockDefault", u"LockColor", u"DeviceFontNum", u"FontTableNum"})
        EXPECT_FALSE(WasWritten(name));
}

TEST_F(SaveTest, OnlyTheChangedValuesAreWritten) {
    Set(10012, 64);
    // Setting 10420 lands as 0x04, bit 2 of its lock byte. The other bits come out 0, as they were
    // in the snapshot.
    Set(10420, 1);  // a bit of the lock byte: the whole byte is written
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, 0), 1);
    auto w = Written();
    std::sort(w.begin(), w.end());
    EXPECT_EQ(w, (std::vector<std::u16string>{u"RAM", u"rdmLock000InfoBit"}));
    EXPECT_EQ(Value(TEXT("rdmLock000InfoBit")).bytes, (std::vector<BYTE>{0x04}));
}

// Remote state 1 with rdmServerLogCode 0 leaves UserCodeUse out of a forced save even though
// ServerUse is written. Setting the log code to 1 brings UserCodeUse back.
TEST_F(SaveTest, ARemotePrinterWithoutServerLogCodeKeepsItsUserCodeSwitch) {
    ctx_->workArea->remoteState = 1;
    Set(sid::rdmServerLogCode, 0);
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, kSaveForce), 1);
    EXPECT_FALSE(WasWritten(u"UserCodeUse"));
    EXPECT_TRUE(WasWritten(u"ServerUse"));
    Set(sid::rdmServerLogCode, 1);
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, kSaveForce), 1);
    EXPECT_TRUE(WasWritten(u"UserCodeUse"));
}

TEST_F(SaveTest, ALocalPrinterWritesItsUserCodeSwitch) {
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, kSaveForce), 1);
    EXPECT_TRUE(WasWritten(u"UserCodeUse"));
}

// A handle opened with PRINTER_ACCESS_USE only may not set printer data. The save answers 0 and
// leaves ERROR_ACCESS_DENIED.
TEST_F(SaveTest, AUserWithoutTheRightIsToldTheSaveFailed) {
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE user = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &user, &use));
    Set(10012, 128);
    // Clearing the last error first keeps a stale ERROR_ACCESS_DENIED from passing the check.
    SetLastError(0);
    EXPECT_EQ(SaveSettingsToStore(user, ctx_, kAreaPrinter, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(WasWritten(u"RAM"));
    // The same save by the administrator's handle is stored.
    EXPECT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, 0), 1);
    // 128 is stored as the four little-endian bytes of RAM's 32-bit setting.
    EXPECT_EQ(Value(TEXT("RAM")).bytes, (std::vector<BYTE>{128, 0, 0, 0}));
    ClosePrinter(user);
}

// Each save and each load passes through the settings mutex, so the wait counter grows by at least
// 2 over the two calls.
TEST_F(SaveTest, TheSaveHoldsTheSettingsMutex) {
    const unsigned waits = SettingsMutexWaitCount();
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, kSaveForce), 1);
    ASSERT_EQ(LoadSettingsFromStore(printer_, ctx_, kAreaPrinter, 0, nullptr), 1);
    EXPECT_GE(SettingsMutexWaitCount(), waits + 2);
}

// A changed-only save followed by a kind-specific load restores the four values after they are
// zeroed. The four are a 32-bit value, a 16-bit value, a lock value and a lock bit.
TEST_F(SaveTest, ASaveThenALoadBringsTheValuesBack) {
    Set(10012, 96);
    Set(10175, 9);
    Set(sid::rdmLockDstResolutionBoth, 3);
    Set(10426, 1);
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, 0), 1);
    for (uint16_t id : {uint16_t(10012), uint16_t(10175), sid::rdmLockDstResolutionBoth, uint16_t(10426)}) Set(id, 0);
    ASSERT_EQ(LoadStoredSettingsOfKind(printer_, ctx_, kAreaPrinter, 0), 1);
    EXPECT_EQ(Get(10012), 96u);
    EXPECT_EQ(Get(10175), 9u);
    EXPECT_EQ(Get(sid::rdmLockDstResolutionBoth), 3u);
    EXPECT_EQ(Get(10426), 1u);
}

TEST_F(SaveTest, TheCustomFunctionPassWritesOnlyThoseSettings) {
    Set(10012, 5);
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, kSaveForce | kSaveCustomFunctions), 1);
    EXPECT_TRUE(Written().empty());  // wdmCustomFunc0-31 have no value names
}

// The event list is cleared first, so only events from this save and load are searched.
TEST_F(SaveTest, TheModulesHearOfEveryPass) {
    persisttest::Record().events.clear();
    SaveSettingsToStore(printer_, ctx_, kAreaPrinter, 0);
    LoadSettingsFromStore(printer_, ctx_, kAreaPrinter, 0, nullptr);
    const auto& e = persisttest::Record().events;
    EXPECT_NE(std::find(e.begin(), e.end(), kEventStoreSaved), e.end());
    EXPECT_NE(std::find(e.begin(), e.end(), kEventStoreLoaded), e.end());
}

// ---- loading at open ------------------------------------------------------------------------------

TEST_F(PersistTest, LoadPrinterSettingsReadsThePrinterBlockAndAnswersOne) {
    // The printer-block load takes RAM 256 from its four bytes and Tray1Paper 9 from its two.
    Put32(TEXT("RAM"), 256);
    Put(TEXT("Tray1Paper"), REG_BINARY, {9, 0});
    EXPECT_EQ(LoadPrinterSettings(ctx_), 1);
    EXPECT_EQ(Get(10012), 256u);
    EXPECT_EQ(Get(10175), 9u);
}

// With the owner set to device capabilities, the load skips the data ini and PrnMethod keeps 1.
// Switching back to the user interface reads 3 from the same file.
TEST_F(PersistTest, TheDeviceCapabilityOwnerReadsNothingFromTheDataIni) {
    const WCHAR* ini = GetDataIniPath(ctx_);
    ASSERT_NE(ini, nullptr);
    persisttest::MakeFoldersFor(ini);
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"PrnMethod", u"3", ini));
    ctx_->workArea->owner = kOwnerDeviceCapabilities;
    Set(sid::rdmPrnMethod, 1);
    LoadSettingsFromStore(printer_, ctx_, -1, 0, nullptr);
    EXPECT_EQ(Get(sid::rdmPrnMethod), 1u);
    ctx_->workArea->owner = kOwnerUserInterface;
    LoadSettingsFromStore(printer_, ctx_, -1, 0, nullptr);
    EXPECT_EQ(Get(sid::rdmPrnMethod), 3u);
}

// With no rdmAction key, the word is built from the ACT_ keys. Its value 65 is 1 + 64, and it is
// written back into the ini.
TEST_F(PersistTest, TheActionWordIsBuiltFromItsKeysOnceAndReadAfterwards) {
    const WCHAR* ini = GetDataIniPath(ctx_);
    persisttest::MakeFoldersFor(ini);
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"ACT_SECUREPRINT", u"1", ini));
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"ACT_FORMOVERLAY", u"1", ini));
    LoadSettingsFromStore(printer_, ctx_, kAreaDevmode, 0, nullptr);
    EXPECT_EQ(Get(sid::rdmActionSecurity), 1u);
    EXPECT_EQ(Get(217), 1u);
    EXPECT_EQ(Get(212), 0u);
    WCHAR text[32] = {};
    GetPrivateProfileStringW(u"P1", u"rdmAction", u"", text, 32, ini);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"65");  // bits 0 and 6
    // The word wins from now on.
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"rdmAction", u"2", ini));
    LoadSettingsFromStore(printer_, ctx_, kAreaDevmode, 0, nullptr);
    EXPECT_EQ(Get(sid::rdmActionSecurity), 0u);
    EXPECT_EQ(Get(212), 1u);
}

// A data ini that does not exist (its folder does) leaves every setting as
// it is, and the action word is still built from its keys and written into
// it; a key that appears later is read at the next load.
TEST_F(PersistTest, AnAbsentDataIniLeavesTheSettingsAndIsReadOnceItAppears) {
    const WCHAR* ini = GetDataIniPath(ctx_);
    ASSERT_NE(ini, nullptr);
    persisttest::MakeFoldersFor(ini);
    // Only the folder exists. The file itself must be absent for the rest of the test to mean
    // anything.
    ASSERT_EQ(GetFileAttributesW(ini), INVALID_FILE_ATTRIBUTES);
    Set(sid::rdmPrnMethod, 2);
    Set(sid::rdmActionSecurity, 1);
    LoadSettingsFromStore(printer_, ctx_, -1, 0, nullptr);
    EXPECT_EQ(Get(sid::rdmPrnMethod), 2u);
    EXPECT_EQ(Get(sid::rdmActionSecurity), 1u);
    WCHAR text[32] = {};
    GetPrivateProfileStringW(u"P1", u"rdmAction", u"<none>", text, 32, ini);
    // The written word 1 matches rdmActionSecurity as it was set before the load, since no ACT_
    // keys exist to build from.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"1");  // bit 0
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"PrnMethod", u"3", ini));
    LoadSettingsFromStore(printer_, ctx_, -1, 0, nullptr);
    EXPECT_EQ(Get(sid::rdmPrnMethod), 3u);
}

// ---- font lists ------------------------------------------------------------------------------

TEST_F(PersistTest, AStoredDeviceFontListIsLoadedIntoABlock) {
    // Two entries of 68 bytes each; every byte holds its own index, so any shift or truncation
    // would break the memcmp.
    std::vector<BYTE> list(2 * 68);
    for (size_t i = 0; i < list.size(); ++i) list[i] = BYTE(i);
    Put(TEXT("DeviceFontNum"), REG_BINARY, {2, 0});
    Put(TEXT("DeviceFont"), REG_BINARY, list);
    ASSERT_EQ(LoadDeviceFontList(printer_, ctx_), 1);
    EXPECT_EQ(Get(sid::rdmDeviceFontNum), 2u);
    const BYTE* block = static_cast<const BYTE*>(GetSettingBlock(ctx_, sid::rdmDeviceFont));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, list.data(), list.size()), 0);
    // Freeing the lists releases the block, and the block setting reads 0 afterwards.
    FreeFontLists(ctx_);
    EXPECT_EQ(Get(sid::rdmDeviceFont), 0u);
}

// When no DeviceFontNum value exists, the load still answers 1 and leaves both the count and the
// block at 0.
TEST_F(PersistTest, AModelWithoutDeviceFontsLeavesNoList) {
    ASSERT_FALSE(HasValue(TEXT("DeviceFontNum")));
    EXPECT_EQ(LoadDeviceFontList(printer_, ctx_), 1);
    EXPECT_EQ(Get(sid::rdmDeviceFontNum), 0u);
    EXPECT_EQ(Get(sid::rdmDeviceFont), 0u);
}

// The substitution names are UTF-16 (32 characters with the terminator); the
// tests use ASCII names.
void SetName(WCHAR* name, const char* text) {
    // Copies ASCII into the UTF-16 name and stops one short of kFontNameChars, leaving room for
    // the terminator. Longer text is cut.
    size_t i = 0;
    for (; text[i] && i + 1 < kFontNameChars; ++i) name[i] = WCHAR(text[i]);
    name[i] = 0;
}
// Reads up to the first zero or kFontNameChars characters, whichever comes first, and narrows each
// back to char.
std::string NameOf(const WCHAR* name) {
    std::string out;
    for (size_t i = 0; i < kFontNameChars && name[i]; ++i) out += char(name[i]);
    return out;
}

TEST_F(PersistTest, SubstitutionPairsRoundTripAndAMissingPairDropsTheTable) {
    FontSubstPair pairs[3] = {};
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    const char* fonts[] = {"Helvetica", "Times", "Courier"};
    for (int i = 0; i < 3; ++i) {
        SetName(pairs[i].face, faces[i]);
        SetName(pairs[i].device, fonts[i]);
    }
    ASSERT_EQ(WriteFontSubstPairs(printer_, pairs, 3, 0), 1);
    // The count of pairs written is stored as two little-endian bytes.
    EXPECT_EQ(Value(TEXT("LastFontTableNum")).bytes, (std::vector<BYTE>{3, 0}));
    persisttest::DataValue face2 = Value(TEXT("TTFontTable2"));
    // Each name value is 64 bytes: 32 UTF-16 units. TTFontTable2 holds the second face, so value
    // names are numbered from 1.
    ASSERT_EQ(face2.bytes.size(), 64u);
    EXPECT_EQ(NameOf(reinterpret_cast<const WCHAR*>(face2.bytes.data())), "Times New Roman");
    // The write set LastFontTableNum, but the table load reads FontTableNum, so the test supplies
    // it.
    Put(TEXT("FontTableNum"), REG_BINARY, {3, 0});
    ASSERT_EQ(LoadFontSubstTable(printer_, ctx_), 1);
    EXPECT_EQ(Get(sid::rdmFontTableNum), 3u);
    const auto* loaded = static_cast<const FontSubstPair*>(GetSettingBlock(ctx_, sid::rdmFontTable));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(NameOf(loaded[2].device), "Courier");

    // The second device font missing: the table is not taken.
    ASSERT_EQ(DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"DevFontTable2")), DWORD(ERROR_SUCCESS));
    // A missing device name of one pair makes the whole table unusable. The count and the block
    // are both cleared, not left partly filled.
    EXPECT_EQ(LoadFontSubstTable(printer_, ctx_), 0);
    EXPECT_EQ(Get(sid::rdmFontTableNum), 0u);
    EXPECT_EQ(Get(sid::rdmFontTable), 0u);
    FontSubstPair back[3] = {};
    // The raw reader reports ERROR_FILE_NOT_FOUND but has already filled the pairs before the
    // broken one.
    EXPECT_EQ(ReadFontSubstTable(printer_, back, 3, 0), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(NameOf(back[0].face), "Arial");
    EXPECT_EQ(NameOf(back[1].face), "");  // both names of the broken pair are empty
}

// kFontListDefaultTable switches every value name to the Def forms, and the ordinary TTFontTable1
// stays absent. A null pair array is refused with 0.
TEST_F(PersistTest, TheDefaultTableHasItsOwnNames) {
    FontSubstPair pair = {};
    SetName(pair.face, "Arial");
    SetName(pair.device, "Helvetica");
    ASSERT_EQ(WriteFontSubstPairs(printer_, &pair, 1, kFontListDefaultTable), 1);
    EXPECT_TRUE(HasValue(TEXT("TTFontDefTable1")));
    EXPECT_TRUE(HasValue(TEXT("DevFontDefTable1")));
    EXPECT_EQ(Value(TEXT("DefFontTableNum")).bytes, (std::vector<BYTE>{1, 0}));
    EXPECT_FALSE(HasValue(TEXT("TTFontTable1")));
    EXPECT_EQ(WriteFontSubstPairs(printer_, nullptr, 1, 0), 0);
}

// Splitting puts each name into its own 64-byte slot of a char array, so pair 1's device name
// starts at fonts + 64. Joining back must reproduce the pairs byte for byte.
TEST_F(PersistTest, SplitAndJoinKeepTheNames) {
    FontSubstPair pairs[2] = {};
    SetName(pairs[0].face, "A");
    SetName(pairs[1].device, "B");
    char faces[128] = {}, fonts[128] = {};
    SplitFontSubstPairs(pairs, faces, fonts, 2);
    EXPECT_STREQ(faces, "A");
    EXPECT_STREQ(fonts + 64, "B");
    FontSubstPair joined[2] = {};
    JoinFontSubstPairs(joined, faces, fonts, 2);
    EXPECT_EQ(std::memcmp(joined, pairs, sizeof pairs), 0);
}

// ---- server-configuration reader ---------------------------------------------------------------

struct ServerScript {
    // size is what FakeGetSize reports, and bytes is what FakeGetData copies. key, value and
    // printer record what the reader passed, so tests can check them.
    DWORD size = 0;
    std::vector<BYTE> bytes;
    std::string key = {}, value = {}, printer = {};
};
ServerScript g_server;
ServerScript Script(DWORD size, std::vector<BYTE> bytes) {
    ServerScript s;
    s.size = size;
    s.bytes = std::move(bytes);
    return s;
}

// Records the names it is asked about and reports the scripted size. A size of 0 answers 2 instead
// of 0.
int FakeGetSize(void*, BYTE, const char* printer, const char* key, const char* value, DWORD* size) {
    g_server.key = key;
    g_server.value = value;
    g_server.printer = printer;
    *size = g_server.size;
    return g_server.size ? 0 : 2;
}
// Fails with 1 unless it is asked for exactly the scripted number of bytes.
int FakeGetData(void*, BYTE, const char*, const char*, const char*, DWORD size, BYTE* buffer) {
    if (size != g_server.bytes.size()) return 1;
    std::memcpy(buffer, g_server.bytes.data(), size);
    return 0;
}

// The reader goes through the two function pointers in reader, and printerText is the name it
// hands them.
TEST_F(PersistTest, TheServerReaderStoresOnlyValuesOfTheExpectedSize) {
    ServerConfigLibrary reader{};
    reader.getPrinterData = FakeGetData;
    reader.getPrinterDataSize = FakeGetSize;
    std::strcpy(reader.printerText, "\\\\SRV\\P1");
    g_server = Script(4, {9, 0, 0, 0});
    BYTE out[4] = {};
    DWORD type = 0, size = 0;
    ASSERT_EQ(ReadServerPrinterData(printer_, TEXT("RAM"), &type, out, 4, &size, REG_BINARY, &reader), 1);
    EXPECT_EQ(g_server.key, "PrinterDriverData");
    EXPECT_EQ(g_server.value, "RAM");
    EXPECT_EQ(g_server.printer, "\\\\SRV\\P1");
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(out[0], 9);
    // A value taken from the server is also stored in the local printer data under the same name.
    EXPECT_EQ(Value(TEXT("RAM")).bytes, (std::vector<BYTE>{9, 0, 0, 0}));

    // The server offers 2 bytes for a 1-byte request, so the read answers 0 and nothing is stored
    // locally.
    g_server = Script(2, {5, 0});
    EXPECT_EQ(ReadServerPrinterData(printer_, TEXT("UserCodeUse"), &type, out, 1, &size, REG_BINARY, &reader), 0);
    EXPECT_FALSE(HasValue(TEXT("UserCodeUse")));
    // An empty script reports size 0, which makes FakeGetSize answer 2, and the read answers 0.
    g_server = ServerScript{};
    EXPECT_EQ(ReadServerPrinterData(printer_, TEXT("HDD"), &type, out, 4, &size, REG_BINARY, &reader), 0);
}

// With kStoreLoadViaServer, one setting's read goes through the reader. The local copy keeps
// Logging's REG_DWORD type.
TEST_F(PersistTest, ALoadThroughTheServerReaderTakesItsValues) {
    ServerConfigLibrary reader{};
    reader.getPrinterData = FakeGetData;
    reader.getPrinterDataSize = FakeGetSize;
    g_server = Script(4, {1, 0, 0, 0});
    SettingDescriptor* d = D(sid::rdmLogging);
    ASSERT_EQ(ReadSettingFromPrinterData(printer_, ctx_, d, kStoreLoadViaServer, &reader), 1);
    EXPECT_EQ(Get(sid::rdmLogging), 1u);
    EXPECT_EQ(Value(TEXT("Logging")).type, DWORD(REG_DWORD));
}

}  // namespace

// ---- data-initialisation-file passes ---------------------------------------------------------------

namespace chapter {

// A feature module that keeps one work value (wdmHFFont) in the data
// initialisation file, as the cover and chapter module keeps its chapter
// lists: it claims every other setting in the filter events.
int Filter(PrinterContext*, uint32_t event, void* param, void*) {
    // Only the two filter events are answered. Every setting other than wdmHFFont gets 1, and
    // wdmHFFont alone gets 0.
    if (event != kEventStoreSaveFilter && event != kEventStoreLoadFilter) return 0;
    auto* e = static_cast<StoreFilterEvent*>(param);
    return e->setting->id == sid::wdmHFFont ? 0 : 1;
}
const FeatureModuleEntry* Table(int32_t* count) {
    // Only the event handler slot of the single row is filled.
    static const FeatureModuleEntry rows[] = {{0, nullptr, nullptr, nullptr, Filter}};
    *count = 1;
    return rows;
}

}  // namespace chapter

class DataIniPassTest : public persisttest::PersistTest {
protected:
    // The context is rebuilt with the chapter table installed, setting the hooks around
    // BuildContext in the same order PersistTest::SetUp uses.
    void SetUp() override {
        PersistTest::SetUp();
        ReleaseContext(ctx_, kReleaseDestroy);
        ModuleHooks hooks{nullptr, chapter::Table};
        SetModuleHooks(&hooks);
        ctx_ = BuildContext(printer_, printer_, nullptr, 4, kOwnerUserInterface, 0, nullptr);
        SetModuleHooks(nullptr);
        ASSERT_NE(ctx_, nullptr);
        coretest::GiveSettingsBuffer(ctx_);
        // A copy of the path is kept, and its folders are created so that profile writes to it can
        // succeed.
        ini_ = GetDataIniPath(ctx_);
        persisttest::MakeFoldersFor(ini_.c_str());
    }
    std::u16string Key(const char16_t* key) {
        WCHAR text[64] = {};
        GetPrivateProfileStringW(u"P1", key, u"<none>", text, 64, ini_.c_str());
        return std::u16string(reinterpret_cast<const char16_t*>(text));
    }
    std::u16string ini_;
};

TEST_F(DataIniPassTest, SaveDocumentSettingsAlsoWritesTheModulesSettingsUnderTheirNames) {
    Set(sid::wdmHFFont, 6);
    Set(1015, 12);  // ChapterMax: a work value of the data ini in any case
    ASSERT_EQ(SaveDocumentSettings(printer_, ctx_), 1);
    EXPECT_EQ(Key(u"wdmHFFont"), u"6");
    EXPECT_EQ(Key(u"ChapterMax"), u"12");
    // Settings the module claims stay out of the file.
    EXPECT_EQ(Key(u"wdmChapterMax"), u"<none>");
    EXPECT_EQ(Key(u"wdmJOBPassword"), u"<none>");
}

TEST_F(DataIniPassTest, ABindingLoadReadsTheModulesSettingsFromTheDataIni) {
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"wdmHFFont", u"9", ini_.c_str()));
    Set(sid::wdmHFFont, 1);
    // kStoreLoadBindToIni makes the work-area load read wdmHFFont from the data ini: 9 replaces 1.
    LoadStoredSettingsOfKind(printer_, ctx_, kAreaWork, kStoreLoadBindToIni);
    EXPECT_EQ(Get(sid::wdmHFFont), 9u);
    // Bound for the rest of the context's life: an ordinary load reads it too.
    ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"wdmHFFont", u"4", ini_.c_str()));
    // An ordinary load without the flag now reads the later key 4 as well.
    LoadStoredSettingsOfKind(printer_, ctx_, kAreaWork, 0);
    EXPECT_EQ(Get(sid::wdmHFFont), 4u);
}

TEST_F(SaveTest, AFontListIsWrittenOnlyWhenItDiffersFromTheSnapshot) {
    // Two zeroed 68-byte entries are handed to the context as the device font block, with names
    // that leave the remaining bytes zero.
    auto* list = static_cast<BYTE*>(AllocZeroed(2 * 68));
    std::memcpy(list, "Courier", 7);
    std::memcpy(list + 68, "Letter Gothic", 13);
    ASSERT_NE(SetSettingBlock(ctx_, sid::rdmDeviceFont, list), 0u);
    Set(sid::rdmDeviceFontNum, 2);
    ASSERT_EQ(SnapshotSettings(ctx_), 1);  // the snapshot holds a copy of the same list
    ASSERT_EQ(SaveDeviceFontList(printer_, ctx_, kFontListIfChanged), 1);
    EXPECT_FALSE(WasWritten(u"DeviceFontNum"));
    EXPECT_FALSE(WasWritten(u"DeviceFont"));
    // Changing one byte after the snapshot makes the list differ, so the next kFontListIfChanged
    // save must write both values.
    list[0] = 'K';
    ASSERT_EQ(SaveDeviceFontList(printer_, ctx_, kFontListIfChanged), 1);
    EXPECT_EQ(Value(TEXT("DeviceFontNum")).bytes, (std::vector<BYTE>{2, 0}));
    persisttest::DataValue v = Value(TEXT("DeviceFont"));
    // 136 bytes is two entries of 68, written whole.
    ASSERT_EQ(v.bytes.size(), 136u);
    EXPECT_EQ(std::memcmp(v.bytes.data(), "Kourier", 7), 0);
    EXPECT_EQ(std::memcmp(v.bytes.data() + 68, "Letter Gothic", 13), 0);
    // Without a list there is nothing to save.
    FreeFontLists(ctx_);
    // After FreeFontLists the context holds no list, and the option-font save answers 0.
    EXPECT_EQ(SaveOptionFontList(printer_, ctx_, 0), 0);
}

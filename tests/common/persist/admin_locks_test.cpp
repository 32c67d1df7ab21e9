// Administrator locks: the locked values applied to a context, the locked
// defaults image without secrets, the user-information file, the per-user
// "Enabled" override and the custom media list.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/persist/admin_locks.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/common/persist/persist_support.h"

namespace {

using namespace core;
using persisttest::PersistTest;

bool Dispatched312() {
    const auto& a = persisttest::Record().actions;
    return std::find(a.begin(), a.end(), kActionLocksApplied) != a.end();
}

// ---- ApplyAdminLocks ------------------------------------------------------------------------------

struct LockCase {
    const char* what;
    std::vector<uint16_t> locks;                       // lock switches turned on
    std::vector<std::pair<const WCHAR*, uint32_t>> data;  // lock values in the printer's data
    std::vector<std::pair<uint16_t, uint64_t>> expect;    // settings afterwards
    int result;
};

// Each row starts from the same baseline and changes only the lock switches and printer-data
// values it lists; the result is 1 when every switched-on lock found its value and 0 when one
// printer-data value was missing, as in the last two rows.
TEST_F(PersistTest, ApplyAdminLocksTable) {
    // The first row stores LockTrayData but turns on no switch, so dmDefaultSource keeps its
    // baseline 7. The tray row turns on 10419, so the stored 260 replaces the 7.
    const LockCase cases[] = {
        {"no lock: nothing changes", {}, {{TEXT("LockTrayData"), 260}}, {{sid::dmDefaultSource, 7}}, 1},
        {"tray", {10419}, {{TEXT("LockTrayData"), 260}}, {{sid::dmDefaultSource, 260}}, 1},
        {"media", {10420}, {{TEXT("LockMediaData"), 12}}, {{sid::rdmMediaType, 12}}, 1},
        {"print type sets both settings",
         {10424},
         {{TEXT("LockPrnMethodData"), 3}},
         {{sid::rdmPrnMethod, 3}, {sid::rdmLockPrnMethod, 3}},
         1},
        {"colour goes to dmColor without feature bit 19", {10426}, {{TEXT("LockColorData"), 1}}, {{sid::dmColor, 1}}, 1},
        {"N-up",
         {10421},
         {{TEXT("LockNUPPOSTKindData"), 2}, {TEXT("LockNUPTypeData"), 4}},
         {{sid::rdmFuncSelectNup, 1}, {sid::rdmNUPPOSTKind, 2}, {sid::rdmNUPType, 4}},
         1},
        {"resolution reads no printer data", {10425}, {}, {{sid::rdmDstResolutionBoth, 5}}, 1},
        {"tray and duplex with the duplex value missing",
         {10419, 10423},
         {{TEXT("LockTrayData"), 261}},
         {{sid::dmDefaultSource, 261}, {sid::rdmFuncSelectDuplex, 1}, {sid::rdmDuplexType, 9}},
         0},
        {"a missing tray value does not keep the later groups from being applied",
         {10419, 10420, 10425},
         {{TEXT("LockMediaData"), 14}},
         {{sid::dmDefaultSource, 7}, {sid::rdmMediaType, 14}, {sid::rdmDstResolutionBoth, 5}},
         0},
    };
    // The whole baseline is rebuilt for every row, so switches, printer data or settings left by
    // an earlier row cannot decide a later one.
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears all 16 lock switches, 10418 through 10433, which covers every id the rows turn
        // on.
        for (uint16_t id = 10418; id <= 10433; ++id) Set(id, 0);
        // Deletes every printer-data value any row writes, so a row that leaves one out really
        // finds it absent.
        for (const WCHAR* n : {TEXT("LockTrayData"), TEXT("LockMediaData"), TEXT("LockPrnMethodData"),
                               TEXT("LockColorData"), TEXT("LockNUPPOSTKindData"), TEXT("LockNUPTypeData"),
                               TEXT("LockDuplexTypeData")})
            DeletePrinterDataW(printer_, const_cast<LPWSTR>(n));
        // The rows without a tray value expect this 7 to survive, even when the tray switch is on.
        Set(sid::dmDefaultSource, 7);
        // The duplex unit installed: without it the duplex lock holds nothing.
        Set(sid::rdmSourceOptionTypeDuplex, 1);
        // The baseline duplex type 9 stays in place when the duplex value is missing, while
        // rdmFuncSelectDuplex is still switched to 1.
        Set(sid::rdmDuplexType, 9);
        Set(sid::rdmFuncSelectDuplex, 0);
        Set(sid::rdmDstResolutionBoth, 1);
        // The resolution row expects 5, taken from this setting rather than from printer data.
        Set(sid::rdmLockDstResolutionBoth, 5);
        for (uint16_t id : c.locks) Set(id, 1);
        for (const auto& [name, v] : c.data) Put32(name, v);
        // Cleared just before the call, so Dispatched312 can only see an action recorded by this
        // row's ApplyAdminLocks.
        persisttest::Record().actions.clear();
        EXPECT_EQ(ApplyAdminLocks(printer_, ctx_), c.result);
        for (const auto& [id, v] : c.expect) EXPECT_EQ(Get(id), v) << id;
        // The rules hear of the locks that were applied, also after a missing value.
        EXPECT_TRUE(Dispatched312());
    }
}

// A duplex lock holds only where the printer's data says the duplex unit is
// installed: there it switches duplex on in the locked binding and holds both
// duplex settings; without the unit the rules print every job one-sided, so
// the lock applies nothing and holds nothing, and its bit stays as stored.
TEST_F(PersistTest, ADuplexLockHoldsOnlyWithTheDuplexUnit) {
    // Both passes use the same stored duplex value 3; only rdmSourceOptionTypeDuplex differs
    // between them.
    Put32(TEXT("LockDuplexTypeData"), 3);
    for (bool unit : {true, false}) {
        SCOPED_TRACE(unit ? "with the unit" : "without the unit");
        for (uint16_t id = 10418; id <= 10433; ++id) Set(id, 0);
        Set(sid::rdmSourceOptionTypeDuplex, unit ? 1 : 0);
        Set(sid::rdmFuncSelectDuplex, 0);
        Set(sid::rdmDuplexType, 9);
        Set(sid::rdmLock000InfoBitDuplex, 1);
        // Without the unit, IsDuplexLocked, IsLockHolding and IsSettingLocked all report 0, even
        // though the stored switch bit is 1.
        EXPECT_EQ(IsDuplexLocked(ctx_), unit ? 1 : 0);
        EXPECT_EQ(IsLockHolding(ctx_, sid::rdmLock000InfoBitDuplex), unit ? 1 : 0);
        for (uint16_t id : {sid::rdmFuncSelectDuplex, sid::rdmDuplexType})
            EXPECT_EQ(IsSettingLocked(ctx_, id), unit ? 1 : 0) << id;
        // The result is 1 in both passes: without the unit the duplex lock reads no value, so
        // there is no missing value to lower the result.
        EXPECT_EQ(ApplyAdminLocks(printer_, ctx_), 1);
        EXPECT_EQ(Get(sid::rdmFuncSelectDuplex), unit ? 1u : 0u);
        EXPECT_EQ(Get(sid::rdmDuplexType), unit ? 3u : 9u);
        // The stored switch bit stays 1 in both passes; whether the lock holds is decided each
        // time it is queried.
        EXPECT_EQ(Get(sid::rdmLock000InfoBitDuplex), 1u);
        // The other locks do not ask for the unit.
        Set(sid::rdmLock000InfoBitTray, 1);
        EXPECT_EQ(IsLockHolding(ctx_, sid::rdmLock000InfoBitTray), 1);
        EXPECT_EQ(IsSettingLocked(ctx_, sid::dmDefaultSource), 1);
    }
}

TEST_F(PersistTest, HeaderAndFooterLockTakesTheTextsAsAnsi) {
    Set(sid::rdmLock001InfoBitHeaderFooter, 1);
    const WCHAR* numbers[] = {TEXT("LockHFChoiceDateData"),    TEXT("LockHFChoiceDatePosData"),
                              TEXT("LockHFChoiceDateFormData"), TEXT("LockHFChoicePageData"),
                              TEXT("LockHFChoicePageFormData"), TEXT("LockHFChoiceStrData"),
                              TEXT("LockHFChoiceStrPosData"),  TEXT("LockHFChoiceStrFormData"),
                              TEXT("LockHFChoiceFontData"),    TEXT("LockHFChoiceSizeData")};
    // Every number value is first set to 1, then the size is overwritten with 12, which
    // rdmHFFontPoint must show afterwards.
    for (const WCHAR* n : numbers) Put32(n, 1);
    Put32(TEXT("LockHFChoiceSizeData"), 12);
    const std::u16string text = u"Confidential";
    // The text is stored as UTF-16 with its terminator: (12 + 1) * 2 = 26 bytes.
    std::vector<BYTE> wide((text.size() + 1) * 2);
    std::memcpy(wide.data(), text.c_str(), wide.size());
    Put(TEXT("LockHFChoiceStrStringData"), REG_SZ, wide);
    // A name longer than its 32-byte setting is cut to fit.
    const std::u16string longName(100, u'x');
    // 100 characters plus the terminator: 202 bytes.
    std::vector<BYTE> wideName((longName.size() + 1) * 2);
    std::memcpy(wideName.data(), longName.c_str(), wideName.size());
    Put(TEXT("LockHFChoiceFontDataName"), REG_SZ, wideName);
    EXPECT_EQ(ApplyAdminLocks(printer_, ctx_), 1);
    // Applying the header and footer lock also turns on rdmFuncSelectMargin.
    EXPECT_EQ(Get(sid::rdmFuncSelectMargin), 1u);
    EXPECT_EQ(Get(sid::rdmHFFontPoint), 12u);
    // The wide text from the printer's data comes back as 8-bit characters in the context's
    // setting.
    EXPECT_STREQ(reinterpret_cast<const char*>(GetContextSettingAddress(ctx_, D(sid::rdmHFString))), "Confidential");
    const char* name = reinterpret_cast<const char*>(GetContextSettingAddress(ctx_, D(sid::rdmHFFontName)));
    // The 32-byte setting keeps 31 characters and a terminator. strnlen stops at 32, so the
    // comparison never reads past the setting.
    EXPECT_EQ(std::string(name, strnlen(name, 32)), std::string(31, 'x'));
}

TEST_F(PersistTest, AHeaderFooterTextLongerThanItsBufferIsNotRead) {
    Set(sid::rdmLock001InfoBitHeaderFooter, 1);
    // A 300-byte binary value for a number the lock reads: the call returns 0 and the date switch
    // keeps 0.
    Put(TEXT("LockHFChoiceDateData"), REG_BINARY, std::vector<BYTE>(300, 1));
    EXPECT_EQ(ApplyAdminLocks(printer_, ctx_), 0);
    EXPECT_EQ(Get(sid::rdmHFFuncSelectDate), 0u);
}

// ---- LockDefaultData ---------------------------------------------------------------------------------

// Byte positions in the settings image of the test context's layout: area 1
// at 0, area 2 at 1236, area 3 at 6500, plus each setting's offset.
struct Place {
    // at is the byte offset in the image; size is how many bytes are expected as zero there.
    size_t at, size;
};
// Eleven places: the test below writes "secret" strings into every place except rdmUserCode's,
// which still holds filler and must be zeroed as well.
const Place kSecrets[] = {
    {606, 9},             // rdmUserCode (203), the user's own accounting code
    {714, 9},             // rdmJOBPassword (207)
    {723, 9},             // rdmStoredPassword (208)
    {1108, 9},            // rdmSavePrintPassword (610)
    {1144, 9},            // rdmPrintAndSavePassword (682)
    {6500 + 2691, 193},   // wdmAuthenticationPassword (1143)
    {6500 + 2884, 33},    // wdmAuthenticationNetworkKey (1144)
    {6500 + 2917, 193},   // its check copy (1145)
    {6500 + 3110, 229},   // wdmJOBPassword (1146)
    {6500 + 3339, 229},   // wdmStoredPassword (1147)
    {6500 + 3568, 33},    // the network key's check copy (1148)
};
// Three 4-byte references, each with a 2-byte count 4 bytes before it, at 1248, 1256 and 1264.
const Place kReferences[] = {{1236 + 16, 4}, {1236 + 24, 4}, {1236 + 32, 4}};  // rdmFontTable, rdmDeviceFont, rdmOptionFont

// A plain byte search, used to show that no "secret" prefix is left anywhere in the written value.
bool Contains(const std::vector<BYTE>& bytes, const char* text) {
    return std::search(bytes.begin(), bytes.end(), text, text + std::strlen(text)) != bytes.end();
}

TEST_F(PersistTest, LockDefaultDataIsWrittenWithoutSecretsOrReferences) {
    ASSERT_NE(ctx_->workArea->lockDefaultImage, nullptr);
    BYTE* image = ctx_->workArea->lockDefaultImage;
    // The first 400 bytes come from the context's header, which carries the area offsets the
    // writer uses.
    std::memcpy(image, ctx_->devmode, 400);  // the header with the area offsets
    // A repeating filler, so a wrongly placed blank shows up as a changed byte. For example, byte
    // 606 holds 0x40 + 606 % 13 = 0x48.
    for (size_t i = 400; i < size_t(kDevmodeWorkSize); ++i) image[i] = BYTE(0x40 + i % 13);
    std::memcpy(image + 714, "secretA", 8);
    std::memcpy(image + 723, "secretB", 8);
    std::memcpy(image + 1108, "secretC", 8);
    std::memcpy(image + 1144, "secretD", 8);
    std::memcpy(image + 6500 + 2691, "secretE", 8);
    std::memcpy(image + 6500 + 2884, "secretF", 8);
    std::memcpy(image + 6500 + 2917, "secretG", 8);
    std::memcpy(image + 6500 + 3110, "secretH", 8);
    std::memcpy(image + 6500 + 3339, "secretI", 8);
    std::memcpy(image + 6500 + 3568, "secretJ", 8);
    // A snapshot taken before writing, used for the expected value and to show that the writer
    // leaves the context's image untouched.
    std::vector<BYTE> original(image, image + kDevmodeWorkSize);

    ASSERT_EQ(WriteLockDefaultData(printer_, ctx_), 1);
    persisttest::DataValue v = Value(TEXT("LockDefaultData"));
    EXPECT_EQ(v.type, DWORD(REG_BINARY));
    // 11176 bytes is the size the stored image must have.
    ASSERT_EQ(v.bytes.size(), 11176u);
    EXPECT_FALSE(Contains(v.bytes, "secret"));
    // Secrets and references blanked; the counts go with their lists
    // (rdmFontTableNum, rdmDeviceFontNum, rdmOptionFontNum: 2 bytes each).
    std::vector<BYTE> expected = original;
    for (const Place& p : kSecrets) std::fill_n(expected.begin() + p.at, p.size, 0);
    for (const Place& p : kReferences) std::fill_n(expected.begin() + p.at, p.size, 0);
    // The three counts go with their lists: 2 bytes each at 1248, 1256 and 1264.
    for (size_t count : {1236 + 12, 1236 + 20, 1236 + 28}) std::fill_n(expected.begin() + count, 2, 0);
    // Stops at the first differing byte and reports its offset, so a layout error gives one
    // failure instead of thousands.
    for (size_t i = 0; i < expected.size(); ++i)
        if (v.bytes[i] != expected[i]) {
            ADD_FAILURE() << "byte " << i;
            break;
        }
    // The context's own copy is left as it was.
    EXPECT_EQ(std::memcmp(image, original.data(), original.size()), 0);

    // Read back into a cleared copy: the blanked image.
    std::memset(image, 0, kDevmodeWorkSize);
    ASSERT_EQ(ReadLockDefaultData(printer_, ctx_), 1);
    EXPECT_EQ(std::memcmp(image, expected.data(), expected.size()), 0);
}

// A stored image still holding a password and a font reference is blanked at those places as it is
// read, not only when it is written.
TEST_F(PersistTest, AStoredImageWithSecretsAndReferencesIsBlankedWhenRead) {
    std::vector<BYTE> stored(kDevmodeWorkSize, 0);
    std::memcpy(stored.data(), ctx_->devmode, 400);
    std::memcpy(stored.data() + 714, "oldpass", 8);
    // Little-endian 7, a non-zero reference for rdmDeviceFont.
    const BYTE ref[4] = {7, 0, 0, 0};
    std::memcpy(stored.data() + 1236 + 24, ref, 4);  // rdmDeviceFont
    Put(TEXT("LockDefaultData"), REG_BINARY, stored);
    ASSERT_EQ(ReadLockDefaultData(printer_, ctx_), 1);
    const BYTE* image = ctx_->workArea->lockDefaultImage;
    EXPECT_EQ(image[714], 0);
    EXPECT_EQ(image[1236 + 24], 0);
    // The default setting is read from the same image, so the blanked reference reads 0.
    EXPECT_EQ(GetDefaultSettingValue(ctx_, sid::rdmDeviceFont), 0u);
}

TEST_F(PersistTest, LockDefaultDataOfAnotherSizeIsNotRead) {
    BYTE* image = ctx_->workArea->lockDefaultImage;
    // A marker that shows whether a rejected read wrote into the image.
    image[500] = 0x5A;
    // Values both shorter and one byte longer than kDevmodeWorkSize are rejected with 0, and
    // neither changes the marker.
    Put(TEXT("LockDefaultData"), REG_BINARY, std::vector<BYTE>(1000, 1));
    EXPECT_EQ(ReadLockDefaultData(printer_, ctx_), 0);
    Put(TEXT("LockDefaultData"), REG_BINARY, std::vector<BYTE>(kDevmodeWorkSize + 1, 1));
    EXPECT_EQ(ReadLockDefaultData(printer_, ctx_), 0);
    EXPECT_EQ(image[500], 0x5A);
    // With no stored value at all, reading also returns 0.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"LockDefaultData"));
    EXPECT_EQ(ReadLockDefaultData(printer_, ctx_), 0);
}

// ---- user-information file ------------------------------------------------------------------------

class UserInfoTest : public PersistTest {
protected:
    // Creates the folders for the driver ini and for the user-information file, so
    // WritePrivateProfileStringW can create both files.
    void SetUp() override {
        PersistTest::SetUp();
        driverIni_ = GetDriverIniPath(ctx_);
        ASSERT_FALSE(driverIni_.empty());
        persisttest::MakeFoldersFor(driverIni_.c_str());
        persisttest::MakeFoldersFor(u"C:\\Admin\\UserInfo.ini");
    }
    // Writes the path of the user-information file under key UserInfomationFile in section P1 of
    // the driver ini.
    void Name(const WCHAR* file) {
        ASSERT_TRUE(WritePrivateProfileStringW(u"P1", u"UserInfomationFile", file, driverIni_.c_str()));
    }
    void Write(const WCHAR* section, const WCHAR* key, const WCHAR* value) {
        ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, u"C:\\Admin\\UserInfo.ini"));
    }
    // Flags 1-16 in every section the file may name: n in the printer's, 100+n
    // in the driver's, 200+n in the user's.
    void WriteAllSections() {
        // Each value names its source: flag 5 reads 5 from the printer's section, 105 from the
        // driver's and 205 from the user's.
        for (int n = 1; n <= 16; ++n) {
            std::u16string key = u"Function" + Num(n);
            Write(u"P1", key.c_str(), Num(n).c_str());
            Write(u"VDLX Office Printer", key.c_str(), Num(100 + n).c_str());
            Write(u"user", key.c_str(), Num(200 + n).c_str());
        }
    }
    static std::u16string Num(int n) {
        std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }
    // Filled with 99 before reading, so a flag that was never written stands apart from one set to
    // zero.
    void Fill(uint64_t v) {
        for (uint16_t id = sid::wdmSpecial1; id <= sid::wdmSpecial16; ++id) Set(id, v);
    }
    // wdmSpecial1-16 as read.
    std::vector<uint64_t> Flags() {
        std::vector<uint64_t> f;
        for (uint16_t id = sid::wdmSpecial1; id <= sid::wdmSpecial16; ++id) f.push_back(Get(id));
        return f;
    }
    std::u16string driverIni_;
};

// With the shipped feature bits 2, 4, 7, 11 and 14 only flags 3, 5, 8, 12 and 15 are read.
std::vector<uint64_t> Shipped(uint64_t base) {
    std::vector<uint64_t> f(16, 0);
    // For example, Shipped(100) gives flag 3 = 103, flag 5 = 105, and 0 for the flags not read.
    for (int n : {3, 5, 8, 12, 15}) f[size_t(n - 1)] = base + uint64_t(n);
    return f;
}

TEST_F(UserInfoTest, TheSectionNameChoosesWhoseFlagsAreRead) {
    Name(u"C:\\Admin\\UserInfo.ini");
    WriteAllSections();
    const struct {
        const WCHAR* kind;
        uint64_t base;
    } cases[] = {{u"printer", 0}, {u"Driver", 100}, {u"USER", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind, c.kind + std::char_traits<char16_t>::length(c.kind)));
        // SectionName in section Common decides which section's Function keys are read.
        Write(u"Common", u"SectionName", c.kind);
        Fill(99);
        ReadUserFunctionFlags(ctx_);
        EXPECT_EQ(Flags(), Shipped(c.base));
    }
}

// Each row breaks one condition; every flag must then read 0, not the 99 filled in before.
TEST_F(UserInfoTest, AnyFailureLeavesEveryFlagZero) {
    WriteAllSections();
    Write(u"Common", u"SectionName", u"Printer");
    struct Case {
        const char* what;
        const WCHAR* file;  // null: no key in the driver ini
        const WCHAR* kind;
    } cases[] = {
        {"unknown section kind", u"C:\\Admin\\UserInfo.ini", u"Machine"},
        {"no file named", nullptr, u"Printer"},
        {"a path that is not a drive path", u"UserInfo.ini", u"Printer"},
        {"empty section kind", u"C:\\Admin\\UserInfo.ini", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null value removes the key, which is the "no file named" row.
        WritePrivateProfileStringW(u"P1", u"UserInfomationFile", c.file, driverIni_.c_str());
        Write(u"Common", u"SectionName", c.kind);
        Fill(99);
        ReadUserFunctionFlags(ctx_);
        EXPECT_EQ(Flags(), std::vector<uint64_t>(16, 0));
    }
}

TEST_F(UserInfoTest, TheSystemDriveMacroIsExpanded) {
    // The expanded path reaches the same file as C:\Admin\UserInfo.ini, so it gives the same flags
    // as a drive path.
    Name(u"%SYSTEMDRIVE%\\Admin\\UserInfo.ini");
    WriteAllSections();
    Write(u"Common", u"SectionName", u"Printer");
    ReadUserFunctionFlags(ctx_);
    EXPECT_EQ(Flags(), Shipped(0));
}

TEST_F(UserInfoTest, AMissingFunctionKeyReadsZero) {
    Name(u"C:\\Admin\\UserInfo.ini");
    Write(u"Common", u"SectionName", u"Printer");
    // Function5 is flag 5, one of the shipped set, so it lands at index 4 as 4. Every other flag,
    // although filled with 99 first, reads 0.
    Write(u"P1", u"Function5", u"4");
    Fill(99);
    ReadUserFunctionFlags(ctx_);
    std::vector<uint64_t> expected(16, 0);
    expected[4] = 4;
    EXPECT_EQ(Flags(), expected);
}

// ---- "Enabled" of the current user -----------------------------------------------------------------

class EnabledTest : public PersistTest {
protected:
    // Writes "Enabled" under the current user's driver settings key with the given registry type
    // and raw bytes.
    void SetEnabled(DWORD type, std::vector<BYTE> bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\KAVRO\\DRIVER\\SETTINGS", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, u"Enabled", 0, type, bytes.data(), DWORD(bytes.size())), ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

TEST_F(EnabledTest, TheValueMapsToTheFlag) {
    // Starting at -7 shows that the query writes the flag even when the key is absent.
    int flag = -7;
    EXPECT_EQ(QueryDriverSettingsEnabled(&flag), 0);  // no key
    EXPECT_EQ(flag, 0);
    // read is the expected return and flag the expected output. A stored 1 gives 2, 0 gives 1, any
    // other 4-byte value gives 0. A value of another length returns 0 with flag 0.
    const struct {
        DWORD type;
        std::vector<BYTE> bytes;
        int read, flag;
    } cases[] = {
        {REG_DWORD, {1, 0, 0, 0}, 1, 2},
        {REG_DWORD, {0, 0, 0, 0}, 1, 1},
        {REG_DWORD, {5, 0, 0, 0}, 1, 0},
        {REG_BINARY, {1, 0, 0, 0}, 1, 2},  // the type is not looked at
        {REG_BINARY, {1, 0}, 0, 0},        // not 4 bytes
        {REG_BINARY, {0, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SetEnabled(c.type, c.bytes);
        EXPECT_EQ(QueryDriverSettingsEnabled(&flag), c.read);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST_F(EnabledTest, TheOverrideIsNotConsultedWithoutItsFeatureBit) {
    SetEnabled(REG_DWORD, {1, 0, 0, 0});
    Set(sid::wdmSpecial2, 7);
    // A stored 1 would give flag 2, but with this feature bit off the setting keeps its 7.
    ReadDriverSettingsEnabled(ctx_);  // feature bit 1 is off in this build
    EXPECT_EQ(Get(sid::wdmSpecial2), 7u);
}

// ---- custom media list -------------------------------------------------------------------------------

// One 268-byte record worked out by hand: Quot, character set, name.
std::vector<BYTE> Record(uint32_t quot, uint32_t charset, const char* name) {
    // Little-endian: byte i of quot at i and of charset at 4 + i, the name from byte 8,
    // zero-padded to 268 bytes.
    std::vector<BYTE> r(268, 0);
    for (int i = 0; i < 4; ++i) {
        r[size_t(i)] = BYTE(quot >> (8 * i));
        r[size_t(4 + i)] = BYTE(charset >> (8 * i));
    }
    std::memcpy(r.data() + 8, name, std::strlen(name));
    return r;
}

TEST_F(PersistTest, TheCustomMediaListIsStoredAsRowsOf268Bytes) {
    // Saving writes as many rows as the maximum, 3 here, while the stored count stays the data
    // count, 2.
    Set(sid::wdmCustomMediaMaxNum, 3);
    Set(sid::wdmCustomMediaDataNum, 2);
    // Slot 1 uses 1539 for its Quot, 1555 for its name and 1571 for its character set; each later
    // slot adds 1 to each id.
    Set(1539, 5);
    Set(1571, 128);
    SetSettingText(ctx_, D(1555), u"Glossy");
    Set(1540, 0x01020304);
    SetSettingText(ctx_, D(1556), u"Recycled");
    // The third slot lies beyond the count but is still saved, as Record(1, 0, "").
    Set(1541, 1);
    ASSERT_EQ(SaveCustomMediaList(printer_, ctx_), 1);
    // The count is stored as 2 little-endian bytes.
    EXPECT_EQ(Value(TEXT("CustomMediaDataNum")).bytes, (std::vector<BYTE>{2, 0}));
    std::vector<BYTE> expected = Record(5, 128, "Glossy");
    for (const auto& r : {Record(0x01020304, 0, "Recycled"), Record(1, 0, "")})
        expected.insert(expected.end(), r.begin(), r.end());
    persisttest::DataValue v = Value(TEXT("CustomMediaData"));
    EXPECT_EQ(v.type, DWORD(REG_BINARY));
    EXPECT_EQ(v.bytes, expected);

    // Reset sets the count to the maximum, 3, and slot 1's Quot to 1 and character set to 0.
    // Loading must then restore every saved value.
    ResetCustomMediaList(ctx_);
    EXPECT_EQ(Get(sid::wdmCustomMediaDataNum), 3u);
    EXPECT_EQ(Get(1539), 1u);
    EXPECT_EQ(Get(1571), 0u);
    ASSERT_EQ(LoadCustomMediaList(printer_, ctx_), 1);
    EXPECT_EQ(Get(sid::wdmCustomMediaDataNum), 2u);
    EXPECT_EQ(Get(1539), 5u);
    EXPECT_EQ(Get(1571), 128u);
    EXPECT_EQ(Get(1540), 0x01020304u);
    EXPECT_STREQ(reinterpret_cast<const char*>(GetContextSettingAddress(ctx_, D(1556))), "Recycled");
}

// A stored count of 0 makes loading return 0 and leaves the reset list: count 4 (the maximum) and
// Quot 1.
TEST_F(PersistTest, AStoredCountOfZeroLeavesTheResetList) {
    Set(sid::wdmCustomMediaMaxNum, 4);
    Set(1539, 9);
    Put(TEXT("CustomMediaDataNum"), REG_BINARY, {0, 0});
    Put(TEXT("CustomMediaData"), REG_BINARY, Record(7, 7, "X"));
    EXPECT_EQ(LoadCustomMediaList(printer_, ctx_), 0);
    EXPECT_EQ(Get(sid::wdmCustomMediaDataNum), 4u);
    EXPECT_EQ(Get(1539), 1u);
}

TEST_F(PersistTest, CountAndMaximumAreClampedToTheSixteenRows) {
    Set(sid::wdmCustomMediaMaxNum, 40);
    // The maximum of 40 is clamped to 16.
    EXPECT_EQ(CustomMediaCapacity(ctx_), 16);
    std::vector<BYTE> records;
    for (int n = 1; n <= 16; ++n) {
        auto r = Record(uint32_t(n), 0, "M");
        records.insert(records.end(), r.begin(), r.end());
    }
    // A stored count of 200 is clamped to 16 on load, and all 16 rows are read.
    Put(TEXT("CustomMediaDataNum"), REG_BINARY, {200, 0});
    Put(TEXT("CustomMediaData"), REG_BINARY, records);
    ASSERT_EQ(LoadCustomMediaList(printer_, ctx_), 1);
    EXPECT_EQ(Get(sid::wdmCustomMediaDataNum), 16u);
    // 1539 + 15 = 1554.
    EXPECT_EQ(Get(1554), 16u);  // the Quot of slot 16
    // Saved back: 16 rows and a count of 16, never more.
    Set(sid::wdmCustomMediaDataNum, 300);
    ASSERT_EQ(SaveCustomMediaList(printer_, ctx_), 1);
    EXPECT_EQ(Value(TEXT("CustomMediaDataNum")).bytes, (std::vector<BYTE>{16, 0}));
    EXPECT_EQ(Value(TEXT("CustomMediaData")).bytes.size(), 16u * 268u);
}

// A stored count of 2 above the maximum of 1 makes loading return 0, and slot 1's Quot keeps the
// reset value 1.
TEST_F(PersistTest, AStoredListLargerThanTheMaximumIsNotRead) {
    Set(sid::wdmCustomMediaMaxNum, 1);
    auto two = Record(3, 0, "A");
    auto second = Record(4, 0, "B");
    two.insert(two.end(), second.begin(), second.end());
    Put(TEXT("CustomMediaDataNum"), REG_BINARY, {2, 0});
    Put(TEXT("CustomMediaData"), REG_BINARY, two);
    EXPECT_EQ(LoadCustomMediaList(printer_, ctx_), 0);
    EXPECT_EQ(Get(1539), 1u);
}

}  // namespace

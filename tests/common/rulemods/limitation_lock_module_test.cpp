// Limitation locks: lock and unlock round trips in preset and quality files,
// the resolution passes, files that must stay untouched (no key, a path
// outside the data directory, an empty list value), the header and footer
// font from the printer's data, the re-applied defaults and the lock copies.
#include "common/rulemods/limitation_lock_module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/common/persist/persist_support.h"

namespace {

using namespace core;
using WString = std::u16string;

// Turns a count into UTF-16 digits by widening each ASCII character, so 12 becomes u"12"; it
// writes the Count and QualityCount values.
WString Decimal(size_t n) {
    const std::string s = std::to_string(n);
    return WString(s.begin(), s.end());
}

// Gives each test a data ini path and the directory that holds it, so listed files can be placed
// beside the ini.
class LockTest : public persisttest::PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        // The folders must exist before any profile write can create the ini or the files next to
        // it.
        persisttest::MakeFoldersFor(GetDataIniPath(ctx_));
        const WString ini = GetDataIniPath(ctx_);
        // dir_ is the ini path up to its last backslash; InDataDir joins names onto it.
        dir_ = ini.substr(0, ini.rfind(u'\\'));
    }
    WString InDataDir(const char16_t* name) { return dir_ + u"\\" + name; }
    // The data ini lists these files as presets and quality entries.
    void ListFiles(const std::vector<WString>& presets, const std::vector<WString>& quality) {
        const WCHAR* section = GetPrinterSection(ctx_);
        const WCHAR* ini = GetDataIniPath(ctx_);
        for (size_t n = 0; n < presets.size(); ++n) {
            WCHAR key[40];
            // The nth preset entry gets its key from FormatPresetKey; the Count written afterwards
            // says how many entries the list holds.
            FormatPresetKey(key, int(n), 0);
            ASSERT_TRUE(WritePrivateProfileStringW(section, key, presets[n].c_str(), ini));
        }
        ASSERT_TRUE(WritePrivateProfileStringW(section, u"Count", Decimal(presets.size()).c_str(), ini));
        for (size_t n = 0; n < quality.size(); ++n) {
            WCHAR key[40];
            // Quality entries have their own keys and their own QualityCount, so a test can fill
            // one list and leave the other empty.
            FormatQualityKey(key, int(n));
            ASSERT_TRUE(WritePrivateProfileStringW(section, key, quality[n].c_str(), ini));
        }
        ASSERT_TRUE(WritePrivateProfileStringW(section, u"QualityCount", Decimal(quality.size()).c_str(), ini));
    }
    void PutKey(const WString& file, const WString& key, const WString& value) {
        // All test keys go under section P1. The folders are made first so that a path in a new
        // subfolder can still be written.
        persisttest::MakeFoldersFor(file.c_str());
        ASSERT_TRUE(WritePrivateProfileStringW(u"P1", key.c_str(), value.c_str(), file.c_str()));
    }
    WString Key(const WString& file, const WString& key) {
        WCHAR buffer[300] = {};
        GetPrivateProfileStringW(u"P1", key.c_str(), u"<none>", buffer, 300, file.c_str());
        return buffer;
    }
    // The bytes of a file as the machine holds it ("" when it does not exist).
    std::string Bytes(const WString& file) {
        // OPEN_EXISTING makes a missing file give an empty string. The raw bytes are compared so
        // that any rewrite shows, even one that leaves every key as it was.
        HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return std::string();
        std::string out;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got) out.append(buffer, got);
        CloseHandle(h);
        return out;
    }
    // SetSettingText must return non-null here, or the test stops at once.
    void SetText(uint16_t id, const WCHAR* text) { ASSERT_NE(SetSettingText(ctx_, D(id), text), nullptr); }
    WString dir_;
};

// File a holds the tray key and b does not. Locking moves a's value into a Lock key and writes the
// current value, while b must keep the same bytes.
TEST_F(LockTest, LockingTheTrayKeepsTheFilesOwnValueOnce) {
    const WString a = InDataDir(u"a.rst"), b = InDataDir(u"b.rst");
    ListFiles({a, b}, {});
    PutKey(a, u"dmDefaultSource", u"7");
    PutKey(b, u"dmCopies", u"2");  // no dmDefaultSource: never touched by the tray lock
    // Taken before any lock pass, so both passes are checked against the file as written.
    const std::string untouched = Bytes(b);
    Set(sid::rdmLock000InfoBitTray, 1);
    Set(sid::dmDefaultSource, 1);
    EXPECT_EQ(WriteLocksToSettingsFiles(ctx_), 1);
    EXPECT_EQ(Key(a, u"dmDefaultSourceLock"), u"7");
    EXPECT_EQ(Key(a, u"dmDefaultSource"), u"1");
    EXPECT_EQ(Bytes(b), untouched);

    // Locked again with another current value: the saved value stays 7.
    Set(sid::dmDefaultSource, 3);
    // Through the dispatcher the event gets 0 because no row handles it. Called directly, the lock
    // handler returns 1. The Lock key keeps 7 and is not replaced by the earlier current value 1.
    EXPECT_EQ(DispatchModuleEvent(ctx_, kEventWriteLocksToFiles, nullptr), 0) << "the recording table has no lock row";
    EXPECT_EQ(LimitLockEvent(ctx_, kEventWriteLocksToFiles, nullptr, nullptr), 1);
    EXPECT_EQ(Key(a, u"dmDefaultSourceLock"), u"7");
    EXPECT_EQ(Key(a, u"dmDefaultSource"), u"3");
    EXPECT_EQ(Bytes(b), untouched);
}

TEST_F(LockTest, LiftingTheLockPutsTheFilesValueBack) {
    struct Case {
        const char* name;
        uint32_t current;
        const char16_t* after;
    } cases[] = {{"current differs", 1, u"7"}, {"current equals the saved value", 7, u"7"}};
    for (const Case& c : cases) {
        const WString a = InDataDir(u"a.rst");
        ListFiles({a}, {});
        PutKey(a, u"dmDefaultSource", c.current == 7 ? u"7" : u"1");
        PutKey(a, u"dmDefaultSourceLock", u"7");
        Set(sid::rdmLock000InfoBitTray, 0);
        Set(sid::dmDefaultSource, c.current);
        // With the tray lock bit at 0, one entry is written for the preset list only.
        WriteLockEntry(ctx_, sid::dmDefaultSource, 0, kLockListPresets);
        EXPECT_EQ(Key(a, u"dmDefaultSource"), c.after) << c.name;
        EXPECT_EQ(Key(a, u"dmDefaultSourceLock"), u"<none>") << c.name;
    }
}

// Unlocking restores the font name from its Lock key. The header and footer string keeps the
// locked text, though both Lock keys are removed.
TEST_F(LockTest, LiftingTheHeaderFooterLockRestoresTheFontNameButNotTheString) {
    const WString a = InDataDir(u"a.rst");
    ListFiles({a}, {});
    PutKey(a, u"rdmHFString", u"Mine");
    PutKey(a, u"rdmHFFontName", u"Courier");
    Set(sid::rdmLock001InfoBitHeaderFooter, 1);
    SetText(sid::rdmHFString, u"Locked");
    SetText(sid::rdmHFFontName, u"Arial");
    WriteLocksToSettingsFiles(ctx_);
    EXPECT_EQ(Key(a, u"rdmHFString"), u"Locked");
    EXPECT_EQ(Key(a, u"rdmHFStringLock"), u"Mine");
    EXPECT_EQ(Key(a, u"rdmHFFontName"), u"Arial");
    EXPECT_EQ(Key(a, u"rdmHFFontNameLock"), u"Courier");

    Set(sid::rdmLock001InfoBitHeaderFooter, 0);
    WriteLocksToSettingsFiles(ctx_);
    EXPECT_EQ(Key(a, u"rdmHFString"), u"Locked");
    EXPECT_EQ(Key(a, u"rdmHFFontName"), u"Courier");
    EXPECT_EQ(Key(a, u"rdmHFStringLock"), u"<none>");
    EXPECT_EQ(Key(a, u"rdmHFFontNameLock"), u"<none>");
}

TEST_F(LockTest, ListedPathsOutsideTheDataDirectoryAreLeftUntouched) {
    const WString inside = InDataDir(u"a.rst");
    // The outside paths are a system ini, a user folder, a wrong extension, a subfolder, a name
    // with a stream and a path through "..". None of them may be written.
    const std::vector<WString> outside = {u"C:\\Windows\\win.ini", u"C:\\Users\\user\\a.rst",
                                          InDataDir(u"a.ini"), dir_ + u"\\sub\\a.rst", InDataDir(u"a.rst:stream"),
                                          dir_ + u"\\..\\a.rst"};
    // An empty value comes first, so the pass must go past it and still reach the good file at the
    // end.
    std::vector<WString> listed = {u""};
    for (const WString& p : outside) listed.push_back(p);
    listed.push_back(inside);
    // The list: an empty value, the outside paths, then one good file.
    const WCHAR* section = GetPrinterSection(ctx_);
    const WCHAR* ini = GetDataIniPath(ctx_);
    for (size_t n = 0; n < listed.size(); ++n) {
        WCHAR key[40];
        FormatPresetKey(key, int(n), 0);
        ASSERT_TRUE(WritePrivateProfileStringW(section, key, listed[n].c_str(), ini));
    }
    // Count covers every entry, the empty one included.
    ASSERT_TRUE(WritePrivateProfileStringW(section, u"Count", Decimal(listed.size()).c_str(), ini));
    std::vector<std::string> before;
    for (const WString& p : outside) {
        // A name the machine cannot hold (the stream) stays absent.
        persisttest::MakeFoldersFor(p.c_str());
        // The result is not checked, because the name with a stream may fail to be created.
        WritePrivateProfileStringW(u"P1", u"dmDefaultSource", u"7", p.c_str());
        before.push_back(Bytes(p));
    }
    // At least the first outside file must really exist, or comparing its bytes would prove
    // nothing.
    EXPECT_FALSE(before[0].empty());
    PutKey(inside, u"dmDefaultSource", u"7");
    Set(sid::rdmLock000InfoBitTray, 1);
    Set(sid::dmDefaultSource, 1);
    WriteLocksToSettingsFiles(ctx_);
    // Each outside file must read byte for byte as it did before the lock pass.
    for (size_t i = 0; i < outside.size(); ++i)
        EXPECT_EQ(Bytes(outside[i]), before[i]) << std::string(outside[i].begin(), outside[i].end());
    EXPECT_EQ(Key(inside, u"dmDefaultSource"), u"1");
    EXPECT_EQ(Key(inside, u"dmDefaultSourceLock"), u"7");
}

TEST_F(LockTest, OnlySettingsFilesOfTheDataDirectoryAreLockable) {
    // Five extensions are accepted, and case does not matter (a.RSD). The trace prints the name's
    // length, because a UTF-16 name cannot be streamed.
    for (const char16_t* name : {u"a.rst", u"a.RSD", u"a.rsq", u"a.rsr", u"a.rsb"})
        EXPECT_EQ(IsLockableSettingsFile(ctx_, InDataDir(name).c_str()), 1) << std::u16string(name).size();
    WCHAR dataDir[MAX_PATH + 1] = {};
    // GetDataDir reports the directory on its own terms; a file placed there is accepted too,
    // which checks that it agrees with dir_.
    ASSERT_GT(GetDataDir(dataDir, MAX_PATH, ctx_), 0u);
    EXPECT_EQ(IsLockableSettingsFile(ctx_, (WString(dataDir) + u"\\q.rsq").c_str()), 1);
    // An empty path, a bare name, the drive root and a system folder are all refused.
    for (const char16_t* path : {u"", u"a.rst", u"C:\\a.rst", u"C:\\Windows\\System32\\x.rst"})
        EXPECT_EQ(IsLockableSettingsFile(ctx_, path), 0);
    // A name that is only an extension, and a settings extension followed by another one, are both
    // refused.
    EXPECT_EQ(IsLockableSettingsFile(ctx_, InDataDir(u".rst").c_str()), 0);
    EXPECT_EQ(IsLockableSettingsFile(ctx_, InDataDir(u"a.rst.exe").c_str()), 0);
}

// ---- resolution ---------------------------------------------------------------------------------

TEST_F(LockTest, ResolutionLockRoundTripInTheQualityFiles) {
    const WString q = InDataDir(u"q.rsq");
    ListFiles({}, {q});
    PutKey(q, u"rdmDstResolutionBoth", u"1");
    PutKey(q, u"rdmDstResolutionW", u"300");
    PutKey(q, u"rdmDstResolutionH", u"300");
    Set(sid::rdmLock000InfoBitResolution, 1);
    Set(sid::rdmDstResolutionBoth, 4);  // 1200 x 1200
    // Code 4 is written as Both, and W and H follow as 1200; each old value goes to its Lock key.
    EXPECT_EQ(WriteResolutionLockToFiles(ctx_), 1);
    EXPECT_EQ(Key(q, u"rdmDstResolutionBoth"), u"4");
    EXPECT_EQ(Key(q, u"rdmDstResolutionBothLock"), u"1");
    EXPECT_EQ(Key(q, u"rdmDstResolutionW"), u"1200");
    EXPECT_EQ(Key(q, u"rdmDstResolutionWLock"), u"300");
    EXPECT_EQ(Key(q, u"rdmDstResolutionH"), u"1200");
    EXPECT_EQ(Key(q, u"rdmDstResolutionHLock"), u"300");

    // A second locked value: W and H follow, their saved values stay.
    Set(sid::rdmDstResolutionBoth, 3);  // 600 x 600
    EXPECT_EQ(LimitLockEvent(ctx_, kEventWriteResolutionLock, nullptr, nullptr), 1);
    EXPECT_EQ(Key(q, u"rdmDstResolutionBoth"), u"3");
    EXPECT_EQ(Key(q, u"rdmDstResolutionW"), u"600");
    EXPECT_EQ(Key(q, u"rdmDstResolutionWLock"), u"300");

    // Unlocking writes each saved value back (Both 1, W and H 300) and removes all three Lock
    // keys.
    Set(sid::rdmLock000InfoBitResolution, 0);
    EXPECT_EQ(WriteResolutionLockToFiles(ctx_), 1);
    EXPECT_EQ(Key(q, u"rdmDstResolutionBoth"), u"1");
    EXPECT_EQ(Key(q, u"rdmDstResolutionW"), u"300");
    EXPECT_EQ(Key(q, u"rdmDstResolutionH"), u"300");
    for (const char16_t* k : {u"rdmDstResolutionBothLock", u"rdmDstResolutionWLock", u"rdmDstResolutionHLock"})
        EXPECT_EQ(Key(q, k), u"<none>");
}

TEST_F(LockTest, AQualityFileWithoutTheCombinedResolutionBringsTheSeparatePasses) {
    const WString q1 = InDataDir(u"q1.rsq"), q2 = InDataDir(u"q2.rsq");
    ListFiles({}, {q1, q2});
    PutKey(q1, u"rdmDstResolutionBoth", u"1");
    PutKey(q1, u"rdmDstResolutionW", u"300");
    PutKey(q1, u"rdmDstResolutionH", u"300");
    // q2 has no Both key, so only the separate W and H passes reach it.
    PutKey(q2, u"rdmDstResolutionW", u"400");
    PutKey(q2, u"rdmDstResolutionH", u"400");
    Set(sid::rdmLock000InfoBitResolution, 1);
    Set(sid::rdmDstResolutionBoth, 4);
    Set(sid::rdmDstResolutionW, 1200);
    Set(sid::rdmDstResolutionH, 600);
    EXPECT_EQ(WriteResolutionLockToFiles(ctx_), 1);
    // The first file got the combined rule, then both files the W and H rules.
    EXPECT_EQ(Key(q1, u"rdmDstResolutionBoth"), u"4");
    EXPECT_EQ(Key(q1, u"rdmDstResolutionW"), u"1200");
    EXPECT_EQ(Key(q1, u"rdmDstResolutionH"), u"600");
    EXPECT_EQ(Key(q2, u"rdmDstResolutionW"), u"1200");
    EXPECT_EQ(Key(q2, u"rdmDstResolutionWLock"), u"400");
    EXPECT_EQ(Key(q2, u"rdmDstResolutionH"), u"600");
    EXPECT_EQ(Key(q2, u"rdmDstResolutionHLock"), u"400");
    EXPECT_EQ(Key(q2, u"rdmDstResolutionBoth"), u"<none>");
}

TEST_F(LockTest, AResolutionCodeWithoutATableRowCountsAsNoLock) {
    const WString q = InDataDir(u"q.rsq");
    ListFiles({}, {q});
    PutKey(q, u"rdmDstResolutionBoth", u"4");
    PutKey(q, u"rdmDstResolutionBothLock", u"1");
    Set(sid::rdmLock000InfoBitResolution, 1);
    // Code 99 has no table row. The file is restored as if unlocked: Both goes back to 1 and its
    // Lock key is removed.
    Set(sid::rdmDstResolutionBoth, 99);
    EXPECT_EQ(WriteResolutionLockToFiles(ctx_), 1);
    EXPECT_EQ(Key(q, u"rdmDstResolutionBoth"), u"1");
    EXPECT_EQ(Key(q, u"rdmDstResolutionBothLock"), u"<none>");
}

// ---- actions -------------------------------------------------------------------------------------

TEST_F(LockTest, ReappliedDefaultsFollowTheDefaultLock) {
    // A zeroed work-size image serves as the lock default image. GetDefaultSettingAddress points
    // into it, and 4 bytes are stored there as the default for the machine setting.
    BYTE* image = static_cast<BYTE*>(AllocZeroed(kDevmodeWorkSize));
    ASSERT_NE(image, nullptr);
    ctx_->workArea->lockDefaultImage = image;
    BYTE* at = GetDefaultSettingAddress(ctx_, D(sid::rdmMachineID));
    ASSERT_NE(at, nullptr);
    const uint32_t machine = 158;
    std::memcpy(at, &machine, 4);
    Set(sid::rdmMachineID, 5);

    // With the default lock off, action 10000 returns 0 and the current 5 stays.
    EXPECT_EQ(LimitLockAction(ctx_, 10000, nullptr), 0) << "default lock off";
    EXPECT_EQ(Get(sid::rdmMachineID), 5u);
    Set(sid::rdmLock000InfoBitDefault, 1);
    EXPECT_EQ(LimitLockAction(ctx_, 11922, nullptr), 0) << "not in the table";
    // With the lock on, action 10000 copies the stored default 158 into the setting. Actions 11922
    // and 11994 return 0.
    EXPECT_EQ(LimitLockAction(ctx_, 10000, nullptr), 1);
    EXPECT_EQ(Get(sid::rdmMachineID), 158u);
    EXPECT_EQ(LimitLockAction(ctx_, 11994, nullptr), 0);
}

TEST_F(LockTest, CopyLockInfoFillsTheLockCopies) {
    Set(sid::dmDefaultSource, 4);
    Set(sid::rdmMediaType, 6);
    Set(sid::rdmNUPPOSTKind, 2);
    Set(sid::rdmPrnMethod, 3);
    Set(sid::rdmLockDstResolutionBoth, 5);
    Set(sid::dmColor, 2);
    // Each source value lands in its own copy: tray 4, media 6, N-up 2, method 3, resolution 5 and
    // color 2. wdmLock000Info stays 0.
    EXPECT_EQ(LimitLockAction(ctx_, kActionCopyLockInfo, nullptr), 1);
    EXPECT_EQ(Get(sid::wdmLock001Info), 4u);
    EXPECT_EQ(Get(sid::wdmLock002Info), 6u);
    EXPECT_EQ(Get(sid::wdmLock003Info), 2u);
    EXPECT_EQ(Get(sid::wdmLock006Info), 3u);
    EXPECT_EQ(Get(sid::wdmLock007Info), 5u);
    EXPECT_EQ(Get(sid::wdmLock008Info), 2u);
    EXPECT_EQ(Get(sid::wdmLock000Info), 0u);
}

TEST_F(LockTest, HeaderFooterFontFromThePrinterData) {
    SetText(sid::rdmHFFontName, u"Kept");
    EXPECT_EQ(LimitLockAction(ctx_, kActionLoadHFFontLock, nullptr), 0) << "header and footer unlocked";
    Set(sid::rdmLock001InfoBitHeaderFooter, 1);
    // With the lock on but no value stored, the action still returns 1 and the font name keeps
    // "Kept".
    EXPECT_EQ(LimitLockAction(ctx_, kActionLoadHFFontLock, nullptr), 1) << "value missing: still answered";
    WCHAR text[64] = {};
    GetSettingText(ctx_, D(sid::rdmHFFontName), text);
    EXPECT_EQ(WString(text), u"Kept");

    const char16_t face[] = u"Gothic";
    // sizeof face counts the terminator, so the stored REG_SZ ends in a null.
    Put(u"LockHFChoiceFontDataName", REG_SZ, std::vector<BYTE>(reinterpret_cast<const BYTE*>(face),
                                                               reinterpret_cast<const BYTE*>(face) + sizeof face));
    EXPECT_EQ(LoadHFFontLock(ctx_), 1);
    GetSettingText(ctx_, D(sid::rdmHFFontName), text);
    EXPECT_EQ(WString(text), u"Gothic");

    // 260 bytes without a terminator: the name ends within the setting.
    std::vector<BYTE> full(260);
    // Every even byte is 'Z' and every odd byte 0, giving 130 UTF-16 'Z' characters and no
    // terminator.
    for (size_t i = 0; i < full.size(); i += 2) full[i] = 'Z';
    Put(u"LockHFChoiceFontDataName", REG_BINARY, full);
    EXPECT_EQ(LoadHFFontLock(ctx_), 1);
    GetSettingText(ctx_, D(sid::rdmHFFontName), text);
    // Only 31 characters reach the setting, and the text read back ends there.
    EXPECT_EQ(WString(text), WString(31, u'Z'));
}

}  // namespace

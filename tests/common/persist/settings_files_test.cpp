// Settings files as a whole: the section a whole restore prefers, its
// follow-ups, the header mismatch that still runs them, the locked difference
// that stops them, a save that leaves the context as it was, the media-type
// stand-ins, the copy of a preset file (sections, "Readonly", regional paper,
// no secret carried, read-only target), the quality file rebuilt from its
// companion and the companion names.
#include <gtest/gtest.h>

#include <string>

#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;

// Tests of restoring, saving and copying settings files against the fixture's context: each test
// writes INI text onto the host disk, runs one call, and checks the context's values, its load
// status and the keys left in the files. Put and Text handle whole files as raw bytes, while Key
// reads one key through GetPrivateProfileStringW, the same profile reading a restore goes through.
// The fixture makes C:\vdlx before each test because every file here lives there. kHead is the
// header block a restore compares, and tests that want a mismatch write RstVersion=100 instead of
// 332.
constexpr const char16_t* kFile = u"C:\\vdlx\\user.rst";
// A section holding these three lines counts as matching: restores of such sections report
// kLoadStatusLoaded and read their keys.
const std::string kHead = "RstVersion=332\r\nRstMachine=117\r\nRstLanguage=0\r\n";

// Keeps the low byte of each 16-bit unit, so the result is exact only for ASCII names; a null
// pointer gives an empty string.
std::string Narrow(const WCHAR* w) {
    std::string s;
    for (; w && *w; ++w) s += char(*w);
    return s;
}

class SettingsFiles : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\vdlx", nullptr));
    }
    // Replaces the whole file, so each case starts from exactly the text it writes.
    void Put(const std::string& text, const char16_t* path = kFile) { WriteHostFile(Host(path), text); }
    std::string Text(const char16_t* path = kFile) { return ReadHostFile(Host(path)); }
    uint32_t Value(uint16_t id) { return uint32_t(GetSettingValue(ctx_, id)); }
    void Set(uint16_t id, uint32_t v) { ASSERT_EQ(SetSettingValue(ctx_, id, v), 1) << id; }
    std::string Driver() { return Narrow(GetDriverName(ctx_)); }
    std::string Lang() { return Narrow(GetContextLanguageSection(ctx_)); }
    std::string Key(const std::string& section, const char16_t* key, const char16_t* path = kFile) {
        WCHAR out[512] = {};
        std::u16string s(section.begin(), section.end());
        GetPrivateProfileStringW(s.c_str(), key, u"<none>", out, 511, path);
        return Narrow(out);
    }
};

TEST_F(SettingsFiles, WholeRestorePrefersTheDriverSectionWithVersion) {
    struct Case {
        bool driverVersion;
        uint32_t copies;
    } cases[] = {{true, 3}, {false, 5}};
    // With a header in the driver section, that section wins and dmCopies reads 3; without one,
    // the P1 section's 5 is read instead.
    for (const Case& c : cases) {
        Set(sid::dmCopies, 1);
        Put("[P1]\r\n" + kHead + "dmCopies=5\r\n[" + Driver() + "]\r\n" + (c.driverVersion ? kHead : "") +
            "dmCopies=3\r\n");
        // Flags 0 is a plain whole restore, the case that probes the driver section.
        RestoreSettingsFile(printer_, kFile, 0, ctx_);
        EXPECT_EQ(Value(sid::dmCopies), c.copies) << c.driverVersion;
        EXPECT_EQ(Narrow(GetPrinterName(ctx_)), "P1");  // the printer's name is back
    }
    // A preset restore never probes the driver section; with the probe flag it does.
    Put("[P1]\r\n" + kHead + "dmCopies=5\r\n[" + Driver() + "]\r\n" + kHead + "dmCopies=3\r\n");
    RestoreSettingsFile(printer_, kFile, kSettingsDriverProbe | kSettingsPreset, ctx_);
    EXPECT_EQ(Narrow(GetPrinterName(ctx_)), "P1");
}

TEST_F(SettingsFiles, WholeRestoreKeepsSystemKindAndSpecialsAndResetsPreset) {
    Set(sid::rdmOSKind, 2);
    // Values 40 to 55 let a read of wdmSpecial1=9 from the file show up as a difference.
    for (int i = 0; i < 16; ++i) Set(uint16_t(sid::wdmSpecial1 + i), uint32_t(40 + i));
    Set(sid::rdmPresetNo, 4);
    Put("[P1]\r\n" + kHead + "dmCopies=4\r\nwdmSpecial1=9\r\nrdmPresetNo=7\r\n");
    RestoreSettingsFile(printer_, kFile, 0, ctx_);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusLoaded);
    EXPECT_EQ(Value(sid::dmCopies), 4u);
    // Only the low byte is compared; a whole restore leaves 255 there rather than the file's 7 or
    // the earlier 4.
    EXPECT_EQ(uint8_t(Value(sid::rdmPresetNo)), 255u);
    EXPECT_EQ(Value(sid::rdmOSKind), 2u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Value(uint16_t(sid::wdmSpecial1 + i)), uint32_t(40 + i)) << i;
}

TEST_F(SettingsFiles, SystemKindDecidesTheColourMatchingAndMediaFields) {
    struct Case {
        uint32_t osKind;
        bool icmReset, mediaField;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, false}, {3, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.osKind);
        Set(sid::rdmOSKind, c.osKind);
        // Plain paper, a media the public field names (the automatic choice
        // has no public value and never carries DM_MEDIATYPE).
        Put("[P1]\r\n" + kHead + "dmICMMethod=3\r\ndmICMIntent=2\r\nrdmMediaType=1\r\n");
        // The media bit is set beforehand only where it must end cleared, so for kind 0 the
        // restore has to add it and for kind 1 it has to remove it.
        Set(sid::dmFields, kDmICMMethod | kDmICMIntent | (c.mediaField ? 0 : kDmMediaType));
        RestoreSettingsFile(printer_, kFile, 0, ctx_);
        const uint32_t fields = Value(sid::dmFields);
        EXPECT_EQ((fields & kDmMediaType) != 0, c.mediaField);
        if (c.icmReset) {
            EXPECT_EQ(Value(sid::dmICMMethod), 1u);
            EXPECT_EQ(Value(sid::dmICMIntent), 1u);
            EXPECT_EQ(fields & (kDmICMMethod | kDmICMIntent), 0u);
            EXPECT_EQ(Value(sid::rdmColorMatching), 0u);
        }
        EXPECT_EQ(Value(sid::rdmOSKind), c.osKind);
    }
}

TEST_F(SettingsFiles, HeaderMismatchAnswersOneAndStillRunsTheFollowUps) {
    Set(sid::dmCopies, 2);
    Set(sid::rdmPresetNo, 4);
    // RstVersion=100 differs from 332, so the header does not match even though machine and
    // language do.
    Put("[P1]\r\nRstVersion=100\r\nRstMachine=117\r\nRstLanguage=0\r\ndmCopies=9\r\n");
    RestoreSettingsFile(printer_, kFile, 0, ctx_);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusHeaderMismatch);
    EXPECT_EQ(Value(sid::dmCopies), 2u);        // nothing read
    EXPECT_EQ(uint8_t(Value(sid::rdmPresetNo)), 255u);   // the follow-ups ran
}

TEST_F(SettingsFiles, MissingFileReadsNothingAndCreatesNothing) {
    Set(sid::dmCopies, 2);
    Set(sid::rdmPresetNo, 4);
    EXPECT_EQ(RestoreSettingsFile(printer_, u"C:\\vdlx\\none.rst", 0, ctx_), 0);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusNotLoaded);
    EXPECT_EQ(Value(sid::dmCopies), 2u);
    EXPECT_EQ(Value(sid::rdmPresetNo), 4u);  // no follow-up of a whole restore ran
    // A restore of a missing file must not leave an empty file behind.
    EXPECT_EQ(GetFileAttributesW(u"C:\\vdlx\\none.rst"), INVALID_FILE_ATTRIBUTES);
    // A path without a drive also returns 0.
    EXPECT_EQ(RestoreSettingsFile(printer_, u"no-drive.rst", 0, ctx_), 0);
}

TEST_F(SettingsFiles, LockedDifferenceStopsTheRestoreAndItsFollowUps) {
    Set(sid::dmDefaultSource, 7);
    Set(sid::dmCopies, 5);
    Set(sid::rdmPresetNo, 4);
    // With 10419 at 1 and the file's dmDefaultSource 8 differing from 7, the restore returns 0,
    // and even the unrelated dmCopies=2 is not applied.
    Set(10419, 1);  // tray locked
    Put("[P1]\r\n" + kHead + "dmCopies=2\r\ndmDefaultSource=8\r\n");
    EXPECT_EQ(RestoreSettingsFile(printer_, kFile, 0, ctx_), 0);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusLockedDifference);
    EXPECT_EQ(Value(sid::dmCopies), 5u);
    EXPECT_EQ(Value(sid::rdmPresetNo), 4u);
}

TEST_F(SettingsFiles, SaveWritesTheDriverSectionAndLeavesTheContext) {
    Set(sid::dmCopies, 6);
    // A byte snapshot of the work devmode; the save may change it on the way but must put back
    // every byte.
    std::vector<BYTE> before(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize);
    ASSERT_EQ(SaveSettingsFile(printer_, kFile, 0, ctx_), 1);
    EXPECT_EQ(std::vector<BYTE>(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize), before);
    // Flags 0 save into the driver-named section with the header, and nothing goes to the
    // printer's section.
    EXPECT_EQ(Key(Driver(), u"dmCopies"), "6");
    EXPECT_EQ(Key(Driver(), u"RstVersion"), "332");
    EXPECT_EQ(Key("P1", u"dmCopies"), "<none>");
    EXPECT_EQ(Narrow(GetPrinterName(ctx_)), "P1");
    // The language section on request, the caller's section for a group.
    ASSERT_EQ(SaveSettingsFile(printer_, kFile, kSettingsSaveLanguage, ctx_), 1);
    EXPECT_EQ(Key(Lang(), u"dmCopies"), "6");
    // The quality flag writes the header into P1 but only keys of the quality group, so dmCopies
    // stays absent there.
    ASSERT_EQ(SaveSettingsFile(printer_, kFile, kSettingsQuality, ctx_), 1);
    EXPECT_EQ(Key("P1", u"RstVersion"), "332");
    EXPECT_EQ(Key("P1", u"dmCopies"), "<none>");  // the quality group only
    // Round trip.
    Set(sid::dmCopies, 1);
    // The driver section written above carries a matching header, so the restore prefers it and
    // dmCopies reads 6.
    RestoreSettingsFile(printer_, kFile, 0, ctx_);
    EXPECT_EQ(Value(sid::dmCopies), 6u);
}

TEST_F(SettingsFiles, SaveIntoReadOnlyFileFails) {
    Put("[P1]\r\nx=1\r\n");
    ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_READONLY));
    // The failing save returns 0 and leaves the file's bytes exactly as they were.
    EXPECT_EQ(SaveSettingsFile(printer_, kFile, 0, ctx_), 0);
    SetFileAttributesW(kFile, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Text(), "[P1]\r\nx=1\r\n");
}

TEST_F(SettingsFiles, CustomMediaTypesStandInDuringASave) {
    Set(sid::dmMediaType, 1030);
    Set(sid::rdmMediaType, 7);
    Set(sid::rdmCoverMediaType, 1040);
    // 1030 and 1040 are swapped for other values for the save while 7 stays; End puts back only
    // the swapped rows.
    ASSERT_EQ(BeginSaveMediaSubstitution(ctx_), 1);
    EXPECT_NE(Value(sid::dmMediaType), 1030u);
    EXPECT_NE(Value(sid::rdmCoverMediaType), 1040u);
    EXPECT_EQ(Value(sid::rdmMediaType), 7u);
    Set(sid::rdmMediaType, 8);  // an unmarked row is not put back
    EndSaveMediaSubstitution(ctx_);
    EXPECT_EQ(Value(sid::dmMediaType), 1030u);
    EXPECT_EQ(Value(sid::rdmCoverMediaType), 1040u);
    EXPECT_EQ(Value(sid::rdmMediaType), 8u);
    // End frees the block and clears the pointer, which makes the second End below a no-op.
    EXPECT_EQ(ctx_->workArea->mediaSubstitution, nullptr);
    EndSaveMediaSubstitution(ctx_);  // without a block: nothing
}

TEST_F(SettingsFiles, CopyOfAPresetFile) {
    const char16_t* source = u"C:\\vdlx\\deliv.rsd";
    const char16_t* target = u"C:\\vdlx\\copy.rsr";
    // Password keys appear in two spellings and in two sections, and the target's older condition
    // lines include one (0_1) the source lacks.
    Put("[condition]\r\nConditionOption0_0=IDS_A\r\nrdmjobpassword=1234\r\n[disable]\r\nSome Driver=1\r\n[" + Lang() +
            "]\r\n" + kHead + "dmCopies=4\r\nRDMJOBPASSWORD=1234\r\nReadonly=dmCopies,dmOrientation\r\n",
        source);
    Put("[condition]\r\nConditionOption0_0=OLD\r\nConditionOption0_1=OLD\r\n[P1]\r\nkept=0\r\n", target);
    Set(sid::dmCopies, 1);
    std::vector<BYTE> before(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize);
    // A copy reads the source into the context and writes the target, yet the context's bytes must
    // end as they began.
    CopySettingsFile(target, source, kSettingsPreset, ctx_);
    EXPECT_EQ(std::vector<BYTE>(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize), before);
    EXPECT_EQ(Key("condition", u"ConditionOption0_0", target), "IDS_A");
    EXPECT_EQ(Key("condition", u"ConditionOption0_1", target), "<none>");
    EXPECT_EQ(Key("disable", u"Some Driver", target), "1");
    EXPECT_EQ(Key("P1", u"RstVersion", target), "332");
    // The language section of the source lands in the printer's section, together with the header
    // and the Readonly list.
    EXPECT_EQ(Key("P1", u"Readonly", target), "dmCopies,dmOrientation");
    // No password travels with a copy, from any section.
    EXPECT_EQ(Text(target).find("=1234"), std::string::npos) << Text(target);
    // A missing source changes nothing.
    const std::string was = Text(target);
    CopySettingsFile(target, u"C:\\vdlx\\none.rsd", kSettingsPreset, ctx_);
    EXPECT_EQ(Text(target), was);
}

TEST_F(SettingsFiles, CopyIntoAReadOnlyTargetChangesNeitherFileNorContext) {
    const char16_t* source = u"C:\\vdlx\\deliv.rsd";
    const char16_t* target = u"C:\\vdlx\\copy.rsr";
    Put("[condition]\r\nConditionOption0_0=IDS_A\r\n[" + Lang() + "]\r\n" + kHead + "dmCopies=4\r\n", source);
    Put("[P1]\r\nkept=0\r\n", target);
    // With the target read-only, neither the file nor the context changes: dmCopies stays 1 and
    // never takes the source's 4.
    ASSERT_TRUE(SetFileAttributesW(target, FILE_ATTRIBUTE_READONLY));
    Set(sid::dmCopies, 1);
    CopySettingsFile(target, source, kSettingsPreset, ctx_);
    SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Text(target), "[P1]\r\nkept=0\r\n");
    EXPECT_EQ(Value(sid::dmCopies), 1u);
}

TEST_F(SettingsFiles, CopyPutsTheRegionalPaperInPresetPaperKeys) {
    const char16_t* source = u"C:\\vdlx\\deliv.rsd";
    const char16_t* target = u"C:\\vdlx\\copy.rsr";
    struct Case {
        int64_t modelKind;
        uint32_t flags;
        uint16_t regional;
        uint32_t value;
        const char* expected;
    } cases[] = {
        {1, kSettingsPreset, 1, 9, "1"},  // another paper: the regional one
        {1, kSettingsPreset, 9, 9, "9"},
        {1, kSettingsPreset, 1, 0, "0"},  // zero stays
        {0, kSettingsPreset, 1, 9, "9"},  // other model kinds: no fix
        {1, kSettingsQuality, 1, 9, "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modelKind) + " " + std::to_string(c.regional) + " " + std::to_string(c.value));
        // Only model kind 1 together with the preset flag swaps a nonzero paper value for the
        // regional one: regional 1 and value 9 save "1", while a value of 0 stays "0".
        ctx_->driverDefaults->slots[kDefModelKind].number = c.modelKind;
        ctx_->workArea->regionalPaper = c.regional;
        Set(sid::rdmBodyPrint, c.value);
        Set(sid::rdmPfectBindFinSize, c.value);
        Put(std::string("[").append(Lang()) + "]\r\nRstVersion=100\r\n", source);  // read nothing: the context's values are saved
        Put("", target);
        CopySettingsFile(target, source, c.flags, ctx_);
        for (const char16_t* key : {u"rdmBodyPrint", u"rdmPfectBindFinSize"}) {
            const std::string got = Key("P1", key, target);
            if (got == "<none>") continue;  // not a setting of the flags' group
            EXPECT_EQ(got, c.expected);
        }
        EXPECT_EQ(Value(sid::rdmBodyPrint), c.value);  // the context is as before
    }
}

TEST_F(SettingsFiles, QualityFileWithOtherHeaderIsRebuiltFromItsCompanion) {
    WCHAR rsq[MAX_PATH + 1] = {};
    // The companion keeps the file name, takes the extension .rsq and always sits in the data
    // directory, whatever directory the input names.
    ASSERT_EQ(GetRsqPath(rsq, u"C:\\elsewhere\\q1.rst", MAX_PATH, ctx_), 1);
    WCHAR dir[MAX_PATH + 1] = {};
    ASSERT_GT(GetDataDirOfContext(dir, MAX_PATH, ctx_), 0u);
    std::string expected = Narrow(dir);
    if (expected.back() != '\\') expected += '\\';
    EXPECT_EQ(Narrow(rsq), expected + "q1.rsq");
    CreateDirectoryW(dir, nullptr);
    // The companion's language section carries the matching header, and q1.rst has RstVersion=100,
    // so the restore reports a mismatch, returns 1 and rewrites q1.rst's P1 header to 332.
    Put(std::string("[").append(Lang()) + "]\r\n" + kHead, reinterpret_cast<const char16_t*>(rsq));
    const char16_t* q = u"C:\\vdlx\\q1.rst";
    Put("[P1]\r\nRstVersion=100\r\n", q);
    EXPECT_EQ(RestoreSettingsFile(printer_, q, kSettingsQuality, ctx_), 1);
    EXPECT_EQ(GetLoadStatus(ctx_), kLoadStatusHeaderMismatch);
    EXPECT_EQ(Key("P1", u"RstVersion", q), "332");
}

TEST_F(SettingsFiles, CompanionNames) {
    WCHAR out[MAX_PATH + 1] = {};
    WCHAR dir[MAX_PATH + 1] = {};
    ASSERT_GT(GetDataDirOfContext(dir, MAX_PATH, ctx_), 0u);
    std::string d = Narrow(dir);
    if (d.back() != '\\') d += '\\';
    struct Case {
        const char16_t* path;
        uint32_t flags;
        const char* name;
    } cases[] = {
        {u"C:\\a\\b\\a.rsd", 0x10, "a.rsq"}, {u"a.rsr", 0x4, "a.rsd"}, {u"C:\\x\\noext", 0x10, "noext"},
        {u"C:\\x\\k.rst", 0, "k.rst"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(MakeCompanionPathInDataDir(out, c.path, MAX_PATH, c.flags, ctx_), 1);
        EXPECT_EQ(Narrow(out), d + c.name);
    }
    // Four units cannot hold the data directory plus the name, so the call fails instead of
    // cutting the path.
    EXPECT_EQ(MakeCompanionPathInDataDir(out, u"C:\\a.rsd", 4, 0x10, ctx_), 0);  // too small
    EXPECT_EQ(MakeCompanionPathInDataDir(nullptr, u"C:\\a.rsd", 4, 0x10, ctx_), 0);
    // Unlike the companion names, this keeps the directory and changes only the extension.
    ASSERT_EQ(ChangeExtToRsd(out, u"C:\\p\\x.rsr", MAX_PATH), 1);
    EXPECT_EQ(Narrow(out), "C:\\p\\x.rsd");
}

}  // namespace

// The job's settings at the start of a document and at a device-instance
// reset, on the sample printer: identification values across the reload,
// collation, the regional paper substitutions and the settings record of the
// job header, the device-mode merge of a reset and the identification copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/devmode/allowed_tables.h"
#include "common/devmode/devmode_buffer.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "gr64/job_settings.h"
#include "gr64/job_stream.h"
#include "tests/gr64/print_job_support.h"
#include "tests/gr64/record_stream_fixture.h"

namespace {

namespace sid = core::sid;
using corvel::DevicePdev;

class JobSettings : public corveltest::PrintJobTest {
protected:
    core::PrinterContext* Ctx() {
        if (!pdev_) pdev_ = Enable();
        return pdev_ ? pdev_->context : nullptr;
    }
    uint32_t Get(uint16_t id) { return uint32_t(core::GetSettingValue(Ctx(), id)); }
    void Set(uint16_t id, uint32_t v) { ASSERT_EQ(core::SetSettingValue(Ctx(), id, v), 1) << id; }
    // Stores the bytes of text into a text setting as they are: a text that
    // fills the setting has no terminator, as an escape may leave it.
    void SetRaw(uint16_t id, const std::string& text) {
        const core::SettingDescriptor* d = core::FindContextSetting(Ctx(), id);
        ASSERT_NE(d, nullptr);
        const size_t size = core::SettingSizeOf(d->typeWord);
        ASSERT_LE(text.size(), size);
        std::vector<char> block(size, 0);
        std::memcpy(block.data(), text.data(), text.size());
        ASSERT_EQ(core::SetSettingValue(Ctx(), id, reinterpret_cast<core::SettingWord>(block.data())), 1);
    }
    // The stored text, up to its terminator or the setting's end.
    std::string Raw(uint16_t id) {
        core::SettingDescriptor* d = nullptr;
        const auto p = reinterpret_cast<const char*>(core::GetSettingValue(Ctx(), id, &d));
        if (!p || !d) return "<none>";
        return std::string(p, strnlen(p, core::SettingSizeOf(d->typeWord)));
    }
    bool StartDoc() {
        InstallSpool("VxSplFull.dll");
        Capture();
        return Ctx() && corvel::DrvStartDoc(Surface(pdev_), const_cast<LPWSTR>(u"Memo"), 7);
    }
    // An instance whose job came with a whole device mode of the driver,
    // as an instance of this printer makes it (empty identification).
    void EnableWithJobDevmode() {
        DevicePdev* first = Enable();
        ASSERT_NE(first, nullptr);
        jobDevmode_.assign(first->context->devmode, first->context->devmode + 1236);
        Disable(first);
        ASSERT_EQ(jobDevmode_[68] | jobDevmode_[69] << 8, 220);
        ASSERT_EQ(jobDevmode_[70] | jobDevmode_[71] << 8, 1016);
        pdev_ = Enable(reinterpret_cast<const DEVMODEW*>(jobDevmode_.data()));
        ASSERT_NE(pdev_, nullptr);
    }
    std::vector<BYTE> jobDevmode_;
    // A job whose output paper 1024 a front-end bit may replace by the
    // regional standard paper; the job's own paper is A4.
    void JobPaper(uint32_t frontBits) {
        Set(sid::rdmFrontFunc, (Get(sid::rdmFrontFunc) & ~0x28u) | frontBits);
        Set(sid::rdmExtOutput2A4Fit, 1);
        Set(sid::rdmOutPaperSize, 1024);
        Set(sid::rdmFuncSelectNup, 0);
        Set(sid::rdmFuncSelectDuplex, 0);
        Set(sid::rdmFuncSelectScale, 0);
        Set(sid::rdmScaleType, 0);
        Set(sid::rdmPrnMethod, 0);
        Set(sid::dmPaperSize, 9);  // A4
    }
    DevicePdev* pdev_ = nullptr;
};

// ---- identification values ----------------------------------------------------------

TEST_F(JobSettings, IdentificationValuesSurviveTheReloadWithinTheirLimits) {
    struct Row {
        uint16_t id;
        std::string text;
        bool kept;
    };
    const std::string sixteen = "OwnerNameOf16Chr";
    const Row rows[] = {
        {sid::rdmUserID, "ABCDEFGH", true},
        {sid::rdmUserCode, "12345678", true},
        {sid::rdmDocumentName, sixteen, true},
        {sid::rdmOwnerName, "Owner", true},
        {sid::rdmTelNo, std::string(64, '7'), true},
        {sid::wdmBillingCode, std::string(32, 'B'), true},
        {sid::wdmJOBPassword, std::string(227, 'j'), true},
        {sid::wdmStoredPassword, "s3cret", true},
    };
    EnableWithJobDevmode();
    for (const Row& r : rows) SetRaw(r.id, r.text);
    Set(sid::rdmTelLine, 3);
    ASSERT_TRUE(StartDoc());
    for (const Row& r : rows) EXPECT_EQ(Raw(r.id), r.text) << r.id;
    EXPECT_EQ(Get(sid::rdmTelLine), 3u);
    EXPECT_EQ(Get(sid::rdmFunc2SelectPreviewFlag), 1u);
}

TEST_F(JobSettings, AValueLongerThanItsLimitIsLostToTheReload) {
    struct Row {
        uint16_t id;
        std::string text;  // fills the whole setting: one character over the limit
    };
    const Row rows[] = {
        {sid::rdmUserID, "ABCDEFGHI"},
        {sid::rdmUserCode, "123456789"},
        {sid::rdmOwnerName, "OwnerNameOf17Chrs"},
    };
    EnableWithJobDevmode();
    for (const Row& r : rows) SetRaw(r.id, r.text);
    ASSERT_TRUE(StartDoc());
    // The job's device mode applied again brings its empty values back.
    for (const Row& r : rows) EXPECT_EQ(Raw(r.id), "") << r.id;
}

// ---- collation ------------------------------------------------------------------------

TEST_F(JobSettings, CollationFollowsTheDeviceMode) {
    struct Row {
        bool collateField;
        int16_t collate;
        uint32_t sortBefore;
        uint32_t sortAfter;
    };
    const Row rows[] = {
        {false, 1, 1, 0},  // no DM_COLLATE: off whatever dmCollate says
        {false, 0, 0, 0},
        {true, 1, 0, 1},   // DMCOLLATE_TRUE: on
        {true, 0, 1, 1},   // DMCOLLATE_FALSE: unchanged
        {true, 0, 0, 0},
    };
    for (const Row& r : rows) {
        const uint32_t fields = Get(sid::dmFields);
        Set(sid::dmFields, r.collateField ? (fields | core::kDmCollate) : (fields & ~core::kDmCollate));
        Set(sid::dmCollate, uint16_t(r.collate));
        Set(sid::rdmFuncSelectSort, r.sortBefore);
        Set(sid::rdmFrontFunc, Get(sid::rdmFrontFunc) & ~0x28u);
        corvel::AdjustJobSettings(Ctx());
        EXPECT_EQ(Get(sid::rdmFuncSelectSort), r.sortAfter) << r.collateField << " " << r.collate << " " << r.sortBefore;
    }
}

// ---- regional paper ----------------------------------------------------------------------

// This product's regional standard-size list is empty: no device fits a job
// paper to the regional paper, so the substitutions keep paper 1024.
TEST_F(JobSettings, WithoutTheRegionalFitSetAIsMarkedUnused) {
    JobPaper(corvel::kFrontFuncFitRegional);
    corvel::SetJobPaperSaved(Ctx(), 1);
    Set(sid::rdmExtOutput2A4Fit, 0);
    corvel::AdjustJobSettings(Ctx());
    EXPECT_EQ(Get(sid::rdmOutPaperSize), 1024u);
    EXPECT_EQ(corvel::GetJobPaperSaved(Ctx()), 0u);
}

TEST_F(JobSettings, TheTwinSavesSetBAndKeepsAPaperOutsideTheStandardList) {
    JobPaper(corvel::kFrontFuncFitStandard);
    Set(sid::rdmFuncSelectScale, 1);
    Set(sid::rdmScaleType, 1);
    ASSERT_EQ(core::ShouldFitToRegionalPaper(Ctx()), 0);
    corvel::AdjustJobSettings(Ctx());
    EXPECT_EQ(corvel::GetStandardPaperSaved(Ctx()), 1u);
    EXPECT_EQ(Get(sid::rdmOutPaperSize), 1024u);
    EXPECT_EQ(Get(sid::rdmFuncSelectScale), 1u);
    EXPECT_EQ(Get(sid::rdmScaleType), 1u);
}

TEST_F(JobSettings, TheSettingsRecordCarriesTheSavedPaper) {
    // A job whose paper 1024 was replaced by A4 scaled to fit (set A).
    JobPaper(0);
    Set(sid::rdmScaleType, 1);
    corvel::SaveJobPaperSettings(Ctx(), 1);
    Set(sid::rdmOutPaperSize, 9);
    Set(sid::rdmFuncSelectScale, 1);
    Set(sid::rdmScaleType, 2);

    corveltest::g_output.clear();
    pdev_->stream.library = reinterpret_cast<HMODULE>(pdev_);
    pdev_->stream.write = corveltest::CaptureOutput;
    const BOOL written = corvel::WriteSettingsBlock(&pdev_->stream, Ctx());
    pdev_->stream.library = nullptr;
    pdev_->stream.write = nullptr;
    ASSERT_TRUE(written);
    const auto& out = corveltest::g_output;
    ASSERT_GE(out.size(), 8u + 1236u);
    EXPECT_EQ(out[0], 0xF7);
    const uint8_t* dm = out.data() + 8;
    // rdmOutPaperSize: 16 bits at 400 of the device-mode area; rdmScaleType
    // one byte at 440; rdmFuncSelectScale bit 0 of the word at 436.
    EXPECT_EQ(dm[400], 0x00);
    EXPECT_EQ(dm[401], 0x04) << "1024 as the application chose it";
    EXPECT_EQ(dm[440], 1);
    EXPECT_EQ(dm[436] & 1, 0);
    // Substituted again afterwards: without a regional fit the set is marked
    // unused and the job keeps its own paper.
    EXPECT_EQ(corvel::GetJobPaperSaved(Ctx()), 0u);
    EXPECT_EQ(Get(sid::rdmOutPaperSize), 1024u);
}

TEST_F(JobSettings, ANewDocumentForgetsTheSetsOfTheLastOne) {
    JobPaper(0);
    corvel::SaveJobPaperSettings(Ctx(), 1);
    corvel::SaveStandardPaperSettings(Ctx(), 1);
    ASSERT_TRUE(StartDoc());
    EXPECT_EQ(corvel::GetJobPaperSaved(Ctx()), 0u);
    EXPECT_EQ(corvel::GetStandardPaperSaved(Ctx()), 0u);
}

TEST_F(JobSettings, OtherOutputPapersAreNotSubstituted) {
    for (uint32_t paper : {9u, 1023u, 1029u}) {
        JobPaper(corvel::kFrontFuncFitRegional | corvel::kFrontFuncFitStandard);
        Set(sid::rdmOutPaperSize, paper);
        corvel::SetJobPaperSaved(Ctx(), 0);
        corvel::SetStandardPaperSaved(Ctx(), 0);
        corvel::AdjustJobSettings(Ctx());
        EXPECT_EQ(Get(sid::rdmOutPaperSize), paper);
        EXPECT_EQ(corvel::GetJobPaperSaved(Ctx()), 0u);
        EXPECT_EQ(corvel::GetStandardPaperSaved(Ctx()), 0u);
    }
}

// ---- device-mode merge of a reset ------------------------------------------------------------

// A device mode of the driver's whole size: public part 220 bytes, private
// part 1016, the device-mode area at offset 0 of the buffer.
std::vector<uint8_t> WholeDevmode() {
    std::vector<uint8_t> dm(1236, 0);
    dm[68] = 220;  // dmSize
    dm[70] = 0xF8;
    dm[71] = 0x03;  // dmDriverExtra 1016
    return dm;
}
void Put16(std::vector<uint8_t>& dm, size_t at, uint16_t v) {
    dm[at] = uint8_t(v);
    dm[at + 1] = uint8_t(v >> 8);
}

// Two device modes of one job (colour 2, quality 600, duplex bit on) that
// differ in the fields a reset takes back and in some it does not.
struct ResetPair {
    std::vector<uint8_t> oldDm = WholeDevmode();
    std::vector<uint8_t> newDm = WholeDevmode();
    ResetPair(uint16_t oldOutPaper) {
        for (auto* dm : {&oldDm, &newDm}) {
            Put16(*dm, 92, 2);      // dmColor
            Put16(*dm, 90, 600);    // dmPrintQuality
            (*dm)[436] |= 0x08;     // rdmFuncSelectDuplex: bit 3 of the word at 436
        }
        Put16(oldDm, 400, oldOutPaper);  // rdmOutPaperSize
        Put16(newDm, 400, 9);
        Put16(oldDm, 76, 1);  // dmOrientation
        Put16(newDm, 76, 2);
        Put16(oldDm, 88, 7);  // dmDefaultSource
        Put16(newDm, 88, 15);
        oldDm[568] = 0x10;  // rdmBrightness
        newDm[568] = 0xF0;
        // Byte 593: rdmExtOutputEMFSpool is bit 2, rdmExtOutputprinterSide
        // bit 5; bit 0 belongs to another setting.
        oldDm[593] = 0x01;
        newDm[593] = 0x24;
        Put16(oldDm, 84, 100);  // dmScale: not taken back
        Put16(newDm, 84, 50);
        oldDm[597] = 'O';       // rdmUserID: not taken back
        newDm[597] = 'N';
    }
};

TEST_F(JobSettings, AResetOfTheSameJobTakesBackTheNewPageAndRenderingFields) {
    struct Row {
        uint16_t oldOutPaper;
        uint16_t outPaper, source;  // expected in the merged mode
    };
    const Row rows[] = {
        {1024, 9, 15},  // the job's paper: the new paper and tray come back
        {5, 5, 7},      // a chosen paper: the old one stays
    };
    for (const Row& r : rows) {
        ResetPair pair(r.oldOutPaper);
        const std::vector<uint8_t> oldBefore = pair.oldDm;
        ASSERT_EQ(corvel::MergeResetDevmode(pair.oldDm.data(), pair.oldDm.size(), pair.newDm.data(),
                                            pair.newDm.size()),
                  1);
        const auto& m = pair.newDm;
        EXPECT_EQ(m[400] | m[401] << 8, r.outPaper);
        EXPECT_EQ(m[88] | m[89] << 8, r.source);
        EXPECT_EQ(m[76] | m[77] << 8, 2) << "orientation";
        EXPECT_EQ(m[568], 0xF0) << "brightness";
        EXPECT_EQ(m[593], 0x25) << "both bits from the new mode, bit 0 from the old";
        EXPECT_EQ(m[84] | m[85] << 8, 100) << "dmScale is the old one";
        EXPECT_EQ(m[597], 'O') << "the user id is the old one";
        EXPECT_EQ(pair.oldDm, oldBefore) << "the old mode is untouched";
    }
}

TEST_F(JobSettings, AResetToAnotherJobOrAShortModeChangesNothing) {
    struct Row {
        const char* what;
        void (*change)(ResetPair&);
    };
    const Row rows[] = {
        {"other resolution", [](ResetPair& p) { Put16(p.newDm, 90, 300); }},
        {"other colour", [](ResetPair& p) { Put16(p.newDm, 92, 1); }},
        {"duplex off", [](ResetPair& p) { p.newDm[436] &= uint8_t(~0x08); }},
        {"short new private part", [](ResetPair& p) { Put16(p.newDm, 70, 1015); }},
        {"short old private part", [](ResetPair& p) { Put16(p.oldDm, 70, 100); }},
        {"public part only", [](ResetPair& p) { Put16(p.newDm, 70, 0); }},
    };
    for (const Row& r : rows) {
        ResetPair pair(1024);
        r.change(pair);
        const std::vector<uint8_t> oldBefore = pair.oldDm, newBefore = pair.newDm;
        EXPECT_EQ(corvel::MergeResetDevmode(pair.oldDm.data(), pair.oldDm.size(), pair.newDm.data(),
                                            pair.newDm.size()),
                  0)
            << r.what;
        EXPECT_EQ(pair.newDm, newBefore) << r.what;
        EXPECT_EQ(pair.oldDm, oldBefore) << r.what;
    }
    // Buffers shorter than the driver's size are refused whatever they say.
    ResetPair pair(1024);
    const std::vector<uint8_t> newBefore = pair.newDm;
    EXPECT_EQ(corvel::MergeResetDevmode(pair.oldDm.data(), 1235, pair.newDm.data(), pair.newDm.size()), 0);
    EXPECT_EQ(corvel::MergeResetDevmode(pair.oldDm.data(), pair.oldDm.size(), pair.newDm.data(), 220), 0);
    EXPECT_EQ(pair.newDm, newBefore);
}

TEST_F(JobSettings, AResetInTheDocumentCarriesWhatTheTakeOverAndBandingAllow) {
    struct Row {
        const char* what;
        int32_t takeOver;
        uint16_t newQuality;  // the old instance's job prints at the device mode's quality
        int16_t banded;
        bool merged;
    };
    InstallSpool("VxSplFull.dll");
    Capture();
    EnableWithJobDevmode();
    const std::vector<BYTE> jobMode = jobDevmode_;
    const uint16_t quality = uint16_t(jobMode[90] | jobMode[91] << 8);
    const Row rows[] = {
        {"take-over, same job, banded", 1, quality, 1, true},
        {"take-over, other resolution", 1, uint16_t(quality + 1), 0, false},
        {"no take-over", 0, quality, 1, false},
    };
    for (const Row& r : rows) {
        DevicePdev* old = Enable(reinterpret_cast<const DEVMODEW*>(jobMode.data()));
        ASSERT_NE(old, nullptr);
        ASSERT_TRUE(corvel::DrvStartDoc(Surface(old), const_cast<LPWSTR>(u"Memo"), 7)) << r.what;
        std::vector<BYTE> other = jobMode;
        other[76] = uint8_t(other[76] == 1 ? 2 : 1);  // dmOrientation
        other[90] = uint8_t(r.newQuality);
        other[91] = uint8_t(r.newQuality >> 8);
        other[84] = uint8_t(other[84] + 1);  // dmScale: not taken back by the merge
        DevicePdev* now = Enable(reinterpret_cast<const DEVMODEW*>(other.data()));
        ASSERT_NE(now, nullptr);
        old->takeOver = r.takeOver;
        old->passThrough = 1;
        old->printMethod = 7;
        now->passThrough = 0;
        now->printMethod = 0;
        now->banding = r.banded;
        pdev_ = old;
        SetRaw(sid::rdmUserID, "carried");
        pdev_ = now;
        SetRaw(sid::rdmUserID, "");

        ASSERT_TRUE(corvel::DrvResetPDEV(reinterpret_cast<DHPDEV>(old), reinterpret_cast<DHPDEV>(now))) << r.what;
        EXPECT_EQ(now->takeOver, r.takeOver) << r.what;
        EXPECT_EQ(now->passThrough, r.merged ? 1 : 0) << r.what;
        EXPECT_EQ(now->printMethod, r.merged ? 7 : 0) << r.what;
        EXPECT_EQ(Raw(sid::rdmUserID), r.banded ? "carried" : "") << r.what;
        const auto* merged = reinterpret_cast<const BYTE*>(now->devmodeCopy);
        ASSERT_EQ(now->devmodeCopyBytes, 1236u);
        EXPECT_EQ(merged[76], other[76]) << r.what << ": the orientation is the new one";
        EXPECT_EQ(merged[84], r.merged ? jobMode[84] : other[84]) << r.what << ": dmScale";
        pdev_ = nullptr;
        Disable(old);
        Disable(now);
    }
}

// ---- identification copy -------------------------------------------------------------------

TEST_F(JobSettings, TheIdentificationMovesToTheNewContext) {
    DevicePdev* old = Enable();
    DevicePdev* now = Enable();
    ASSERT_NE(old, nullptr);
    ASSERT_NE(now, nullptr);
    pdev_ = old;
    const std::pair<uint16_t, std::string> values[] = {
        {sid::rdmUserCode, "4711"},          {sid::rdmOwnerName, "Alice"},
        {sid::wdmJOBPassword, "jobpw"},      {sid::rdmUserID, "alice"},
        {sid::rdmDocumentName, "Report"},    {sid::rdmTelNo, "0123"},
        {sid::wdmStoredPassword, "storedpw"}, {sid::wdmAuthenticationUserName, "auth-user"},
        {sid::wdmAuthenticationNetworkKey, "netkey"}, {sid::wdmAuthenticationPassword, "authpw"},
    };
    for (const auto& v : values) SetRaw(v.first, v.second);
    Set(sid::rdmTelLine, 2);
    corvel::CopyJobIdentification(now->context, old->context);
    pdev_ = now;
    for (const auto& v : values) EXPECT_EQ(Raw(v.first), v.second) << v.first;
    EXPECT_EQ(Get(sid::rdmTelLine), 2u);
}

}  // namespace

// The device's options as the user interface takes them, on the sample
// printer: the tray defaults copied into the tray settings once ("BidiExFlag"
// in the printer data or the bidi file), the flag's readers, and the
// version strings emptied when the device cannot be queried.
#include <gtest/gtest.h>

#include <string>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/devcomm/bidi_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/bidi_options.h"
#include "ui64/install_files.h"

namespace {

using WString = std::u16string;
namespace sid = core::sid;

WString W(const WCHAR* s) { return s ? WString(reinterpret_cast<const char16_t*>(s)) : WString(); }

class BidiOptions : public ui64test::UiDataPrinter {
protected:
    void SetUp() override {
        ui64test::UiDataPrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // As printer initialisation leaves them.
        ASSERT_TRUE(core::WriteBidiFlag(printer_, 0, ctx_));
        ASSERT_TRUE(core::WriteBidiExFlag(printer_, 0, ctx_));
        WCHAR path[MAX_PATH] = {};
        ASSERT_TRUE(core::GetBidiFilePath(path, MAX_PATH, ctx_));
        bidiFile_ = W(path);
        Defaults(3, 4, 5, 6);
    }
    void Defaults(int cover, int mp, int reverse, int chapter) {
        core::SetSettingValue(ctx_, sid::rdmCoverDefTray, core::SettingWord(cover));
        core::SetSettingValue(ctx_, sid::rdmMPDefTray, core::SettingWord(mp));
        core::SetSettingValue(ctx_, sid::rdmReverseCoverDefTray, core::SettingWord(reverse));
        core::SetSettingValue(ctx_, sid::rdmChapterDefTray1, core::SettingWord(chapter));
    }
    std::vector<unsigned> Trays() {
        std::vector<unsigned> v;
        for (uint16_t id : {sid::rdmCoverInputTray, sid::rdmBackCoverInputTray, sid::rdmMPInputTray,
                            sid::rdmReverseCoverInputTray, sid::wdmChapterTray})
            v.push_back(unsigned(core::GetSettingValue(ctx_, id)));
        return v;
    }
    WString ChapterKey() {
        return Key(W(core::GetDataIniPath(ctx_)), W(core::GetPrinterName(ctx_)),
                   W(core::GetSettingKeyName(ctx_->settingTable, sid::wdmChapterTray)));
    }
    WString bidiFile_;
};

TEST_F(BidiOptions, TheDeviceTraysAreTakenOnceAndTheUsersChoiceStays) {
    // First acceptance of the document sheet: the device's defaults.
    EXPECT_EQ(ui::IsBidiExFlagSet(ctx_), 0);
    EXPECT_EQ(ui::ApplyDeviceTrayDefaultsOnce(ctx_), 1);
    EXPECT_EQ(Trays(), (std::vector<unsigned>{3, 3, 4, 5, 6}));
    EXPECT_EQ(ChapterKey(), u"6");
    EXPECT_TRUE(ui::SetBidiExFlag(ctx_));
    EXPECT_EQ(core::IsBidiExFlagOn(printer_, ctx_), 1);
    // The user picks other trays; a second acceptance leaves them.
    for (uint16_t id : {sid::rdmCoverInputTray, sid::rdmMPInputTray, sid::wdmChapterTray})
        core::SetSettingValue(ctx_, id, 1);
    Defaults(7, 7, 7, 7);
    EXPECT_EQ(ui::IsBidiExFlagSet(ctx_), 1);
    EXPECT_EQ(ui::ApplyDeviceTrayDefaultsOnce(ctx_), 0);
    EXPECT_EQ(Trays(), (std::vector<unsigned>{1, 3, 1, 5, 1}));
    EXPECT_EQ(ChapterKey(), u"6");
}

TEST_F(BidiOptions, TheBidiFileDecidesUnlessTheContextIsAClient) {
    // The file holds "BidiExFlag": its value counts, and the mark goes there.
    ASSERT_TRUE(core::WriteBidiExFlagToFile(ctx_, 0));
    ASSERT_TRUE(core::WriteBidiExFlag(printer_, 1, ctx_));
    EXPECT_EQ(core::HasBidiExFileFlag(ctx_), 1);
    EXPECT_EQ(ui::IsBidiExFlagSet(ctx_), 0);
    EXPECT_TRUE(ui::SetBidiExFlag(ctx_));
    EXPECT_EQ(core::IsBidiExFileFlagOn(ctx_), 1);
    EXPECT_EQ(ui::IsBidiExFlagSet(ctx_), 1);
    // A client connection reads the printer data.
    ASSERT_TRUE(core::WriteBidiExFlagToFile(ctx_, 1));
    ASSERT_TRUE(core::WriteBidiExFlag(printer_, 0, ctx_));
    core::SetSettingValue(ctx_, sid::rdmServerClientMode, 1);
    EXPECT_EQ(ui::IsBidiExFlagSet(ctx_), 0);
    EXPECT_TRUE(ui::SetBidiExFlag(ctx_));
    EXPECT_EQ(core::IsBidiExFlagOn(printer_, ctx_), 1);
}

TEST_F(BidiOptions, UnwritablePrinterDataCountsAsSet) {
    // No "BidiFlag" to write back: the printer data cannot be written.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(TEXT("BidiFlag")));
    EXPECT_EQ(ui::IsBidiExFlagSet(ctx_), 1);
    EXPECT_EQ(ui::ApplyDeviceTrayDefaultsOnce(ctx_), 0);
}

TEST_F(BidiOptions, NoDeviceLibraryEmptiesTheVersions) {
    // The printer has no device library: the query fails and the version
    // strings are emptied.
    for (uint16_t id : {sid::rdmSystemVersion, sid::rdmEmulationVersion})
        ASSERT_TRUE(core::SetSettingText(ctx_, core::FindContextSetting(ctx_, id), u"1.0"));
    ctx_->workArea->attributesKnown = 1;
    ctx_->workArea->attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
    EXPECT_EQ(ui::RunBidiQuery(0, 0, ctx_), 0);
    EXPECT_EQ(ui::QueryDeviceOptions(ctx_, nullptr), 0);
    for (uint16_t id : {sid::rdmSystemVersion, sid::rdmEmulationVersion}) {
        WCHAR text[40] = {};
        core::GetSettingText(ctx_, core::FindContextSetting(ctx_, id), text);
        EXPECT_EQ(W(text), u"") << id;
    }
}

}  // namespace

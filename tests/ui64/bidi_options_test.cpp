// The device's options as the user interface takes them, on the sample
// printer: the tray defaults copied into the tray settings once ("BidiExFlag"
// in the printer data or the bidi file), the flag's readers, the version
// strings emptied when the device cannot be queried, and the queries of a
// device played by the fixture library: the print-type module's version
// query (action 250 and the options button 2112) and the quiet query.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/devcomm/bidi_files.h"
#include "common/devcomm/device_query.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/bidi_options.h"
#include "ui64/features/print_type_module.h"
#include "ui64/install/install_files.h"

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

// ---- queries of a device played by the fixture library -------------------------------

// The sample printer with the bidirectional attribute, the device library in
// the driver directory and the driver's model list naming the device.
class DeviceOptions : public ui64test::UiDataPrinter {
protected:
    void SetUp() override {
        ui64test::UiDataPrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        deviceFile_ = Root() + "/device.txt";
        log_ = Root() + "/quenby.log";
        ::setenv("VDLX_QUENBY_DEVICE", deviceFile_.c_str(), 1);
        ::setenv("VDLX_QUENBY_LOG", log_.c_str(), 1);
        const std::string to = Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Quenby64.dll");
        std::filesystem::copy_file(testsupport::BinDir() + "/Quenby64.dll", to,
                                   std::filesystem::copy_options::overwrite_existing);
        const WCHAR* ini = core::GetDriverIniPath(ctx_);
        std::filesystem::create_directories(std::filesystem::path(Host(W(ini))).parent_path());
        ASSERT_TRUE(WritePrivateProfileStringW(core::GetDriverName(ctx_), TEXT("Models"), TEXT("VDLX C500"), ini));
        ctx_->workArea->attributesKnown = 1;
        ctx_->workArea->attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
        ASSERT_TRUE(core::WriteBidiFlag(printer_, 0, ctx_));
        for (uint16_t id : {sid::rdmSystemVersion, sid::rdmEmulationVersion}) SetText(id, u"OLD");
    }
    void TearDown() override {
        ::unsetenv("VDLX_QUENBY_DEVICE");
        ::unsetenv("VDLX_QUENBY_LOG");
        ui64test::UiDataPrinter::TearDown();
    }
    void Device(const std::string& text) { WriteHostFile(deviceFile_, text); }
    void SetText(uint16_t id, const char16_t* text) {
        ASSERT_TRUE(core::SetSettingText(ctx_, core::FindContextSetting(ctx_, id), reinterpret_cast<const WCHAR*>(text)));
    }
    WString Text(uint16_t id) {
        WCHAR text[64] = {};
        core::GetSettingText(ctx_, core::FindContextSetting(ctx_, id), text);
        return W(text);
    }
    std::vector<std::string> Log() {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    int Opens() {
        int n = 0;
        for (const std::string& line : Log()) n += line.rfind("open ", 0) == 0;
        return n;
    }
    std::string deviceFile_, log_;
};

constexpr const char* kVersionsDevice =
    "model VDLX C500\n"
    "data version text 2.01\n"
    "sub emulation text PCL6\n"
    "data memory u32 131072\n";

// The print-type module reads the device's versions for action 250 and for
// the options button of the printer-configuration dialog: only the
// versions, after the device answered that it can be opened (two opens of
// the library), without touching the stored configuration.
TEST_F(DeviceOptions, ActionAndOptionsButtonReadTheVersionsOnly) {
    Device(kVersionsDevice);
    core::SetSettingValue(ctx_, sid::rdmPrinterMemory, 64);
    EXPECT_EQ(ui::PrintTypeModuleAction(ctx_, 250, nullptr), 1);
    EXPECT_EQ(Text(sid::rdmSystemVersion), u"2.01");
    EXPECT_EQ(Text(sid::rdmEmulationVersion), u"PCL6");
    EXPECT_EQ(Opens(), 2) << "the device's answer is checked before the query";
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmPrinterMemory), 64u) << "the memory was not read";
    EXPECT_EQ(core::IsBidiFlagOn(printer_, ctx_), 0) << "the stored configuration is left alone";

    // The options button (2112) of the printer-configuration dialog.
    for (uint16_t id : {sid::rdmSystemVersion, sid::rdmEmulationVersion}) SetText(id, u"OLD");
    core::ControlDescriptor button{0, core::cid::kInitButtonOption, core::kKindButton};
    core::PageDescriptor page{core::pid::kDialogInit, 0, 0, "INIT", 0, &button, 0, 1};
    EXPECT_EQ(ui::PrintTypeModuleMessage(ctx_, &page, &button, WM_COMMAND, core::cid::kInitButtonOption, 0, nullptr), 0);
    EXPECT_EQ(Text(sid::rdmSystemVersion), u"2.01");
    EXPECT_EQ(core::IsBidiFlagOn(printer_, ctx_), 0);
}

// A device that does not answer leaves empty versions; a printer without the
// bidirectional attribute is not asked at all and its versions are emptied
// too; a driver that does not query devices leaves them as they are.
TEST_F(DeviceOptions, VersionsOfADeviceThatDoesNotAnswer) {
    Device("model VDLX C500\nready 0\ndata version text 2.01\n");
    EXPECT_EQ(ui::PrintTypeModuleAction(ctx_, 250, nullptr), 1);
    EXPECT_EQ(Text(sid::rdmSystemVersion), u"");
    EXPECT_EQ(Text(sid::rdmEmulationVersion), u"");

    Device(kVersionsDevice);
    SetText(sid::rdmSystemVersion, u"OLD");
    ctx_->workArea->attributes &= ~DWORD(PRINTER_ATTRIBUTE_ENABLE_BIDI);
    std::filesystem::remove(log_);
    EXPECT_EQ(ui::QueryDeviceOptions(ctx_, nullptr), 0);
    EXPECT_EQ(Text(sid::rdmSystemVersion), u"");
    EXPECT_EQ(Opens(), 0);

    ctx_->workArea->attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
    SetText(sid::rdmSystemVersion, u"OLD");
    WritePrivateProfileStringW(core::GetLanguageSection(ctx_), TEXT("bIsBIDISupportForVDLX"), TEXT("0"),
                               core::GetDataIniPath(ctx_));
    EXPECT_EQ(ui::QueryDeviceOptions(ctx_, nullptr), 1);
    EXPECT_EQ(Text(sid::rdmSystemVersion), u"OLD");
}

// The quiet query reads the whole configuration through the module's query
// and keeps it as every query does ("BidiFlag"); the module's model-list
// rule holds: with the model check off, a driver that lists models queries
// nothing.
TEST_F(DeviceOptions, TheQuietQueryReadsTheWholeConfiguration) {
    Device(kVersionsDevice);
    EXPECT_EQ(ui::QueryDeviceConfigQuiet(ctx_), 1);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmPrinterMemory), 128u);
    EXPECT_EQ(Text(sid::rdmSystemVersion), u"2.01");
    EXPECT_EQ(core::IsBidiFlagOn(printer_, ctx_), 1);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::rdmBiDirect), 1u);

    ASSERT_TRUE(core::WriteBidiFlag(printer_, 0, ctx_));
    WritePrivateProfileStringW(core::GetLanguageSection(ctx_), TEXT("bIsBIDISupportForVDLXModel"), TEXT("0"),
                               core::GetDataIniPath(ctx_));
    WritePrivateProfileStringW(core::GetDriverName(ctx_), TEXT("Models1"), TEXT("VDLX C500"),
                               core::GetDriverIniPath(ctx_));
    EXPECT_EQ(ui::QueryDeviceConfigQuiet(ctx_), 0);
    EXPECT_EQ(core::IsBidiFlagOn(printer_, ctx_), 0);
    EXPECT_EQ(Text(sid::rdmSystemVersion), u"") << "a failed query empties the versions";
}

}  // namespace

// The bidirectional flags and files: the printer-data flags and their
// writability check, the per-user bidi file (flag, load, save, clear, the
// two-colour switch), the port monitor's state, a fetched bidi file and the
// printer-settings load that moves the bidi file into the printer's data.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/devcomm/bidi_files.h"
#include "common/devmode/private_fields.h"
#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;

// Each UTF-16 unit is cut to its low byte, so only ASCII text comes back unchanged. A null pointer
// gives an empty string.
std::string Narrow(const WCHAR* w) {
    std::string s;
    for (; w && *w; ++w) s += char(*w);
    return s;
}

// Each test starts from the base fixture's printer P1 and its context. SetUp also works out the
// per-user bidi file that every key helper below reads and writes.
class BidiFilesTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        WCHAR path[MAX_PATH] = {};
        // The test stops here if the path cannot be built, because Key and PutKey would otherwise
        // work on an empty file name.
        ASSERT_EQ(GetBidiFilePath(path, MAX_PATH, ctx_), 1);
        bidiFile_ = path;
        // The file's directory must exist before WritePrivateProfileStringW can create the file in
        // it.
        std::filesystem::create_directories(std::filesystem::path(Host(bidiFile_)).parent_path());
    }
    void TearDown() override {
        // user_ stays null unless AsUser ran, so only tests that switched to the restricted handle
        // close one.
        if (user_) ClosePrinter(user_);
        SettingsContextTest::TearDown();
    }
    // The context's printer handle becomes one of a user without the right
    // to change the printer.
    void AsUser() {
        // PRINTER_ACCESS_USE gives no right to change the printer, so IsPrinterDataWritable
        // reports 0 through this handle.
        PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &user_, &use));
        // Only the context's handle changes. printer_ keeps the fixture's handle, so PutData and
        // Data still write and read through it.
        ctx_->printer = user_;
    }
    std::string Key(const char16_t* key, const char16_t* section = u"P1") {
        WCHAR buf[64] = {};
        // The "<absent>" default tells a missing key apart from one that holds "0" or an empty
        // value.
        GetPrivateProfileStringW(section, key, u"<absent>", buf, 64, bidiFile_.c_str());
        return Narrow(buf);
    }
    void PutKey(const char16_t* key, const char16_t* value, const char16_t* section = u"P1") {
        // With a null value, the profile API deletes the key instead of writing it.
        WritePrivateProfileStringW(section, key, value, bidiFile_.c_str());
    }
    void PutData(const char16_t* name, DWORD value) {
        // The DWORD is stored as its 4 raw bytes, in native byte order.
        ASSERT_EQ(WritePrinterDataBinary(printer_, reinterpret_cast<const BYTE*>(&value), 4, name), 1);
    }
    DWORD Data(const char16_t* name) {
        // If a read leaves the buffer alone, 0xDEAD shows that, where a plain 0 could look like a
        // real value.
        DWORD v = 0xDEAD;
        ReadPrinterDataValue(printer_, reinterpret_cast<BYTE*>(&v), 4, name);
        return v;
    }
    // The setting value is cut to 32 bits for comparison with unsigned literals.
    uint32_t Value(uint16_t id) { return uint32_t(GetSettingValue(ctx_, id)); }
    std::u16string bidiFile_;
    HANDLE user_ = nullptr;
};

TEST_F(BidiFilesTest, PrinterDataFlagAndWritability) {
    EXPECT_EQ(IsBidiFlagOn(printer_, ctx_), 0);
    // Without a "BidiFlag" there is nothing to write back.
    EXPECT_EQ(IsPrinterDataWritable(ctx_), 0);
    ASSERT_EQ(WriteBidiFlag(printer_, 1, ctx_), 1);
    EXPECT_EQ(IsBidiFlagOn(printer_, ctx_), 1);
    EXPECT_EQ(IsPrinterDataWritable(ctx_), 1);
    // Only the value 1 counts as on: after 2 is written, IsBidiFlagOn reads 0.
    ASSERT_EQ(WriteBidiFlag(printer_, 2, ctx_), 1);
    EXPECT_EQ(IsBidiFlagOn(printer_, ctx_), 0);
    ASSERT_EQ(WriteBidiFunc(printer_, 0x45, ctx_), 1);
    BYTE func = 0;
    // BidiFunc is read back as a single byte.
    EXPECT_EQ(ReadPrinterDataValue(printer_, &func, 1, u"BidiFunc"), 1);
    EXPECT_EQ(func, 0x45);
    AsUser();
    // The flag is still stored, but through the user's handle the data counts as not writable.
    EXPECT_EQ(IsPrinterDataWritable(ctx_), 0);
}

TEST_F(BidiFilesTest, FileFlagPresenceAndValue) {
    EXPECT_EQ(HasBidiFileFlag(ctx_), 0);
    EXPECT_EQ(IsBidiFileFlagOn(ctx_), 0);
    // HasBidiFileFlag checks that the key is there, while IsBidiFileFlagOn checks its value. A
    // stored "0" makes the first 1 and the second 0.
    ASSERT_EQ(WriteBidiFlagToFile(ctx_, 0), 1);
    EXPECT_EQ(Key(u"BidiFlag"), "0");
    EXPECT_EQ(HasBidiFileFlag(ctx_), 1);
    EXPECT_EQ(IsBidiFileFlagOn(ctx_), 0);
    // Any nonzero flag is written as "1", so 5 reads back as "1".
    ASSERT_EQ(WriteBidiFlagToFile(ctx_, 5), 1);
    EXPECT_EQ(Key(u"BidiFlag"), "1");
    EXPECT_EQ(IsBidiFileFlagOn(ctx_), 1);
    ASSERT_EQ(WriteBidiExFlagToFile(ctx_, 1), 1);
    EXPECT_EQ(Key(u"BidiExFlag"), "1");
    // 0x1FF comes back as "255", so only one byte's range of the function word is kept.
    ASSERT_EQ(WriteBidiFuncToFile(ctx_, 0x1FF), 1);
    EXPECT_EQ(Key(u"BidiFunc"), "255");
    // Another printer's section is its own.
    PutKey(u"BidiFlag", u"1", u"P2");
    // Clearing removes only this printer's section. The P2 key written just before survives.
    ASSERT_EQ(ClearBidiSettingsFile(ctx_), 1);
    EXPECT_EQ(Key(u"BidiFlag"), "<absent>");
    EXPECT_EQ(Key(u"BidiFlag", u"P2"), "1");
    EXPECT_EQ(HasBidiFileFlag(ctx_), 0);
}

TEST_F(BidiFilesTest, SaveThenLoadBringsThePrinterLevelSettingsBack) {
    SetSettingValue(ctx_, sid::rdmPrinterMemory, 256);
    SetSettingValue(ctx_, sid::rdmTrayField0 + 1, 1);
    // 0x13 is saved in decimal form and comes back as "19".
    SetCtxBidiFunc(ctx_, 0x13);
    ASSERT_EQ(SaveBidiSettingsFile(ctx_), 1);
    EXPECT_EQ(Key(u"BidiFlag"), "1");
    EXPECT_EQ(Key(u"BidiFunc"), "19");
    EXPECT_EQ(Key(u"BidiExFlag"), "1");
    EXPECT_EQ(Key(u"rdmPrinterMemory"), "256");
    // The values are zeroed before the load, so the checks that follow can only pass if the values
    // came from the file.
    SetSettingValue(ctx_, sid::rdmPrinterMemory, 0);
    SetSettingValue(ctx_, sid::rdmTrayField0 + 1, 0);
    SetCtxBidiFunc(ctx_, 0);
    LoadBidiSettingsFile(ctx_);
    EXPECT_EQ(Value(sid::rdmPrinterMemory), 256u);
    EXPECT_EQ(Value(sid::rdmTrayField0 + 1), 1u);
    EXPECT_EQ(GetCtxBidiFunc(ctx_), 0x13u);
}

TEST_F(BidiFilesTest, TwoColourSwitchGoesToPrinterDataOrToTheFile) {
    // 6 is binary 110. The two-colour switch is bit 0, so turning it on gives 7 and turning it off
    // gives 6 again; the other bits are left alone.
    PutData(u"BidiFuncData", 6);
    ASSERT_EQ(WriteBidiFuncData(ctx_, sid::rdmBidiFuncDataTwoColorPrint, 1), 1);
    EXPECT_EQ(Data(u"BidiFuncData"), 7u);
    ASSERT_EQ(WriteBidiFuncData(ctx_, sid::rdmBidiFuncDataTwoColorPrint, 0), 1);
    EXPECT_EQ(Data(u"BidiFuncData"), 6u);
    // A file key that reads 0 still sends the write to the printer data.
    PutKey(u"rdmBidiFuncDataTwoColorPrint", u"0");
    ASSERT_EQ(WriteBidiFuncData(ctx_, sid::rdmBidiFuncDataTwoColorPrint, 1), 1);
    EXPECT_EQ(Data(u"BidiFuncData"), 7u);
    EXPECT_EQ(Key(u"rdmBidiFuncDataTwoColorPrint"), "0");
    // A key that reads 1 takes the write.
    PutKey(u"rdmBidiFuncDataTwoColorPrint", u"1");
    ASSERT_EQ(WriteBidiFuncData(ctx_, sid::rdmBidiFuncDataTwoColorPrint, 0), 1);
    // When the key reads 1, the file takes the write and the printer data stays at 7.
    EXPECT_EQ(Key(u"rdmBidiFuncDataTwoColorPrint"), "0");
    EXPECT_EQ(Data(u"BidiFuncData"), 7u);
    // Another setting changes nothing.
    EXPECT_EQ(WriteBidiFuncData(ctx_, sid::rdmBidiFunc, 0), 0);
    // No value yet counts as 0.
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(u"BidiFuncData"));
    PutKey(u"rdmBidiFuncDataTwoColorPrint", nullptr);
    ASSERT_EQ(WriteBidiFuncData(ctx_, sid::rdmBidiFuncDataTwoColorPrint, 1), 1);
    // Once the data value and the file key are both gone, the word starts at 0, so setting the
    // switch gives 1.
    EXPECT_EQ(Data(u"BidiFuncData"), 1u);
}

TEST_F(BidiFilesTest, PortMonitorStateIsZeroOffATerminalServer) {
    PutData(u"HalvoConnection", 1);
    DWORD v = 0;
    // ReadPortConnection reports the stored 1, yet the monitor's bidi state is still 0 in this
    // environment.
    EXPECT_EQ(ReadPortConnection(printer_, &v, ctx_), 1);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(GetPortMonitorBidiState(ctx_), 0);
}

// A printer-settings load finds the bidi file's flag on: its settings are
// taken without the administrator's locks, and with writable printer data
// they move there and the section goes.
TEST_F(BidiFilesTest, PrinterSettingsLoadTakesTheBidiFileAndKeepsTheLocks) {
    SetSettingValue(ctx_, sid::rdmPrinterMemory, 384);
    ASSERT_EQ(SaveBidiSettingsFile(ctx_), 1);
    // IDs without a key name are skipped. Each named one gets "0" in the file, against the 1 kept
    // in the store below.
    for (uint16_t id = 10386; id <= 10433; ++id)
        if (const WCHAR* k = GetSettingKeyName(ctx_->settingTable, id)) PutKey(k, u"0");
    SetSettingValue(ctx_, sid::rdmPrinterMemory, 0);
    for (uint16_t id = 10386; id <= 10433; ++id) SetSettingValue(ctx_, id, 1);
    // kSaveForce puts the locks with value 1 into the store, so after the load a 1 shows they were
    // kept and the file's 0 was not taken.
    ASSERT_EQ(SaveSettingsToStore(printer_, ctx_, kAreaPrinter, kSaveForce), 1);
    // The printer-data BidiFlag is what makes the load go to the bidi file.
    PutData(u"BidiFlag", 1);

    EXPECT_EQ(LoadPrinterSettings(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmPrinterMemory), 384u);
    for (uint16_t id = 10386; id <= 10433; ++id)
        if (GetSettingKeyName(ctx_->settingTable, id)) {
            EXPECT_EQ(Value(id), 1u) << id;
        }
    EXPECT_EQ(Key(u"BidiFlag"), "<absent>");
    // After the move, the memory value of 384 is found under the printer-data name "RAM".
    EXPECT_EQ(Data(u"RAM"), 384u);
}

TEST_F(BidiFilesTest, PrinterSettingsLoadKeepsTheFileWhenThePrinterDataIsReadOnly) {
    SetSettingValue(ctx_, sid::rdmPrinterMemory, 384);
    ASSERT_EQ(SaveBidiSettingsFile(ctx_), 1);
    SetSettingValue(ctx_, sid::rdmPrinterMemory, 0);
    PutData(u"BidiFlag", 1);
    // Through the read-only handle, the file's values are still loaded, but the section stays
    // because nothing can be moved.
    AsUser();
    EXPECT_EQ(LoadPrinterSettings(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmPrinterMemory), 384u);
    EXPECT_EQ(Key(u"BidiFlag"), "1");
}

}  // namespace

// The printer-data and registry values of the user-interface module: each
// value written with its exact type and byte count (worked out from the
// names: two bytes a character, with or without the terminator), the
// administrator lock values of the set locks only, the print-log defaults,
// the readers, and the small-paper tray lock the device sheet's apply
// decides from the printer's lock bits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/printer_data_values.h"

namespace {

using testsupport::W;
namespace sid = core::sid;

// Result of one GetPrinterDataW call: the error code, the registry type, and the bytes actually
// stored; bytes stays empty when the read fails.
struct Stored {
    DWORD error = 0;
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

// Reads into a fixed 1024-byte buffer and keeps only the first need bytes, so bytes holds exactly
// the stored size; a larger value fails with ERROR_MORE_DATA and leaves bytes empty.
Stored Read(HANDLE printer, const WCHAR* name) {
    Stored s;
    DWORD need = 0;
    BYTE buffer[1024];
    s.error = GetPrinterDataW(printer, W(name), &s.type, buffer, sizeof buffer, &need);
    if (s.error == ERROR_SUCCESS) s.bytes.assign(buffer, buffer + need);
    return s;
}

// The UTF-16LE bytes of ASCII text, with the terminator when asked.
std::vector<BYTE> Utf16(const char* text, bool terminator) {
    // Each ASCII character becomes its low byte followed by a zero byte (UTF-16 little-endian);
    // "P2" with the terminator gives 50 00 32 00 00 00, six bytes.
    std::vector<BYTE> b;
    for (const char* p = text; *p; ++p) {
        b.push_back(BYTE(*p));
        b.push_back(0);
    }
    if (terminator) b.insert(b.end(), {0, 0});
    return b;
}

// Adds nothing to the module fixture; printer_, Context, AddHelpPrinter and Open all come from
// UiModulePrinter.
class PrinterDataValues : public ui64test::UiModulePrinter {};

TEST_F(PrinterDataValues, WrittenWithTheirTypesAndSizes) {
    HANDLE help = AddHelpPrinter(TEXT("P2"), TEXT("VDLXHLPgm.chm"));
    ASSERT_NE(help, nullptr);
    core::PrinterContext* ctx = Context(help);
    ASSERT_NE(ctx, nullptr);
    // All five writers run before any value is read, so the table checks their combined result on
    // the help printer.
    EXPECT_TRUE(ui::WriteDriverFileNames(help, ctx));
    EXPECT_TRUE(ui::WritePrinterNameData(help));
    EXPECT_TRUE(ui::WriteDriverNameData(help));
    EXPECT_TRUE(ui::WriteHelpFileNameData(ctx));
    // The first argument is the write flag; with 1 LogFileName is written, whereas the print-log
    // test passes 0 and finds it absent.
    EXPECT_TRUE(ui::WriteLogFileNameData(1, ctx));

    struct Row {
        const WCHAR* name;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    // Byte counts follow from the names: "Kelvast.DLL" has 11 characters and is stored as 22 bytes
    // with no terminator, "Corvel.dll" as 22 bytes including its terminator, and the empty name as
    // the 2-byte terminator alone.
    const Row rows[] = {
        // The spool library and the data ini: 11 and 10 characters, no terminator.
        {TEXT("SPLUserModePrinterDriver"), REG_SZ, Utf16("Kelvast.DLL", false)},
        {TEXT("DriverIniFileName"), REG_SZ, Utf16("Marlit.ini", false)},
        {TEXT("DriverGRFileName"), REG_SZ, Utf16("Corvel.dll", true)},
        // No driver ini: the terminator alone.
        {TEXT("DriverEDFileName"), REG_SZ, Utf16("", true)},
        {TEXT("VDLXPrinterName"), REG_SZ, Utf16("P2", true)},
        {TEXT("DriverName"), REG_SZ, Utf16("VDLX Help Printer", true)},
        {TEXT("HelpFileName"), REG_SZ, Utf16("VDLXHLPgm.chm", true)},
        {TEXT("LogFileName"), REG_SZ, Utf16("Corvel.log", true)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testsupport::Narrow(r.name));
        const Stored s = Read(help, r.name);
        // ASSERT leaves the whole test at the first value that is missing, since its type and
        // bytes could not be compared.
        ASSERT_EQ(s.error, DWORD(ERROR_SUCCESS));
        EXPECT_EQ(s.type, r.type);
        EXPECT_EQ(s.bytes, r.bytes);
    }
}

TEST_F(PrinterDataValues, DriverEdFileNameFromTheDriverIni) {
    // The driver ini in the driver directory names a 30-character ED file under [DriversFileName],
    // longer than the writer takes.
    WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Drovet.ini"),
                  "[DriversFileName]\r\nDriverEDFileName=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123.dll\r\n");
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(ui::WriteDriverFileNames(printer_, ctx));
    // At most 26 characters are taken.
    const Stored s = Read(printer_, TEXT("DriverEDFileName"));
    // The 30 characters are cut to the first 26, A to Z, then terminated: 27 characters, 54 bytes.
    EXPECT_EQ(s.bytes, Utf16("ABCDEFGHIJKLMNOPQRSTUVWXYZ", true));
}

TEST_F(PrinterDataValues, EmptySpoolLibrarySlotWritesNothingAndSucceeds) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    // With an empty spool-library slot the writer skips that value yet returns TRUE and still
    // writes the others, as the ini name read back shows.
    ctx->driverDefaults->slots[core::kDefUserModeDriverName].text = TEXT("");
    EXPECT_TRUE(ui::WriteDriverFileNames(printer_, ctx));
    EXPECT_EQ(Read(printer_, TEXT("SPLUserModePrinterDriver")).error, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Read(printer_, TEXT("DriverIniFileName")).bytes, Utf16("Marlit.ini", false));
}

TEST_F(PrinterDataValues, WritesFailWithoutTheRightToChangeThePrinter) {
    // A handle opened with PRINTER_ACCESS_USE alone may not set printer data, so both writers
    // report FALSE; this second handle is closed at the end while printer_ stays with the fixture.
    HANDLE user = Open(kPrinterName, PRINTER_ACCESS_USE);
    ASSERT_NE(user, nullptr);
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    EXPECT_FALSE(ui::WriteDriverFileNames(user, ctx));
    EXPECT_FALSE(ui::WritePrinterNameData(user));
    ClosePrinter(user);
}

TEST_F(PrinterDataValues, OnlyTheSetLocksAreWritten) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    // Nothing locked: nothing written, and that is success.
    EXPECT_TRUE(ui::SaveAdminLocks(printer_, ctx));
    // The tray lock value is missing because nothing was locked, not written empty.
    EXPECT_EQ(Read(printer_, TEXT("LockTrayData")).error, DWORD(ERROR_FILE_NOT_FOUND));

    ASSERT_TRUE(core::SetSettingValue(ctx, 10419, 1));  // the tray lock
    // The default source 0x0103 is saved as a 4-byte little-endian REG_BINARY: 03 01 00 00.
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::dmDefaultSource, 0x0103));
    EXPECT_TRUE(ui::SaveAdminLocks(printer_, ctx));
    const Stored tray = Read(printer_, TEXT("LockTrayData"));
    EXPECT_EQ(tray.type, DWORD(REG_BINARY));
    EXPECT_EQ(tray.bytes, (std::vector<BYTE>{0x03, 0x01, 0x00, 0x00}));
    // Only the tray lock was set, so none of the other lock values is written.
    for (const WCHAR* other : {TEXT("LockMediaData"), TEXT("LockColorData"), TEXT("LockNUPTypeData"),
                               TEXT("LockDuplexTypeData"), TEXT("LockHFChoiceStrStringData")})
        EXPECT_EQ(Read(printer_, other).error, DWORD(ERROR_FILE_NOT_FOUND)) << testsupport::Narrow(other);
}

TEST_F(PrinterDataValues, HeaderFooterLockTextsTake260Bytes) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    ASSERT_TRUE(core::SetSettingValue(ctx, 10427, 1));  // the header and footer lock
    core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmHFString);
    ASSERT_NE(d, nullptr);
    // "Draft" is 5 characters, 10 bytes; the lock text is padded with zeros to a fixed 260 bytes
    // whatever its length.
    core::SetSettingText(ctx, d, TEXT("Draft"));
    EXPECT_TRUE(ui::SaveAdminLocks(printer_, ctx));
    const Stored text = Read(printer_, TEXT("LockHFChoiceStrStringData"));
    EXPECT_EQ(text.type, DWORD(REG_SZ));
    ASSERT_EQ(text.bytes.size(), 260u);
    std::vector<BYTE> expected = Utf16("Draft", false);
    expected.resize(260, 0);
    EXPECT_EQ(text.bytes, expected);
    // The font name is fixed at 260 bytes like the text, the size is a 4-byte value and the date
    // is binary.
    EXPECT_EQ(Read(printer_, TEXT("LockHFChoiceFontDataName")).bytes.size(), 260u);
    EXPECT_EQ(Read(printer_, TEXT("LockHFChoiceSizeData")).bytes.size(), 4u);
    EXPECT_EQ(Read(printer_, TEXT("LockHFChoiceDateData")).type, DWORD(REG_BINARY));
}

TEST_F(PrinterDataValues, PrintLogDefaults) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    HKEY key = nullptr;
    DWORD disposition = 0;
    // The key is opened for reading and writing so the test can seed values and then read back
    // what the writer left.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\PrintLog"), 0, nullptr, 0,
                              KEY_READ | KEY_WRITE, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    // An empty directory and a zero maximum size are stored first, to see which ones the writer
    // replaces.
    const WCHAR empty[1] = {0};
    const DWORD zero = 0;
    // sizeof empty is 2 bytes, the terminator alone.
    RegSetValueExW(key, TEXT("LogFileDirectory"), 0, REG_SZ, reinterpret_cast<const BYTE*>(empty), sizeof empty);
    RegSetValueExW(key, TEXT("MaxLogFileSize"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    // Without the write flag only the defaults are set up.
    EXPECT_TRUE(ui::WriteLogFileNameData(0, ctx));
    EXPECT_EQ(Read(printer_, TEXT("LogFileName")).error, DWORD(ERROR_FILE_NOT_FOUND));
    WCHAR directory[300] = {};
    DWORD size = sizeof directory, type = 0, value = 99;
    ASSERT_EQ(RegQueryValueExW(key, TEXT("LogFileDirectory"), nullptr, &type, reinterpret_cast<BYTE*>(directory), &size),
              ERROR_SUCCESS);
    // The empty directory is replaced by the default print-log directory.
    EXPECT_EQ(testsupport::Narrow(directory), "C:\\Windows\\temp\\PrintLog");
    size = sizeof value;
    ASSERT_EQ(RegQueryValueExW(key, TEXT("MaxLogFileSize"), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 0u);  // an existing 0 stays
    // With the size value deleted, the next call creates it as a REG_DWORD of 64; an existing 0
    // was left alone.
    RegDeleteValueW(key, TEXT("MaxLogFileSize"));
    EXPECT_TRUE(ui::WriteLogFileNameData(0, ctx));
    size = sizeof value;
    ASSERT_EQ(RegQueryValueExW(key, TEXT("MaxLogFileSize"), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(value, 64u);
    RegCloseKey(key);
}

TEST_F(PrinterDataValues, Readers) {
    // 261 WCHARs are 522 bytes: 260 characters plus the terminator.
    WCHAR name[261] = {};
    EXPECT_FALSE(ui::ReadPrinterNameData(printer_, name));
    // A null buffer makes the reader fail rather than read.
    EXPECT_FALSE(ui::ReadPrinterNameData(printer_, nullptr));
    ASSERT_TRUE(ui::WritePrinterNameData(printer_));
    EXPECT_TRUE(ui::ReadPrinterNameData(printer_, name));
    EXPECT_EQ(testsupport::Narrow(name), "P1");
    // A stored name of more than 260 characters is cut, still terminated.
    const std::u16string longName(300, u'x');
    // 300 characters stored as 600 bytes with no terminator, more than the reader's 522-byte
    // buffer.
    ASSERT_EQ(SetPrinterDataW(printer_, W(TEXT("VDLXPrinterName")), REG_SZ,
                              reinterpret_cast<BYTE*>(const_cast<char16_t*>(longName.c_str())), 600),
              DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(ui::ReadPrinterNameData(printer_, name));  // larger than the 522 bytes

    WCHAR help[64] = {};
    // The sample printer has no HelpFileName data, so the reader reports FALSE; the size is given
    // in bytes, 128 here.
    EXPECT_FALSE(ui::GetHelpFileNameData(help, sizeof help, printer_));

    const WCHAR value[] = TEXT("VdlxData");
    // sizeof value counts the terminator: "VdlxData" is 8 characters, 18 bytes, and the same 18
    // bytes and REG_SZ type are read back from the VdlxDrv key.
    EXPECT_TRUE(ui::WriteDriverRegistry(TEXT("_VDLXDirectory"), value, sizeof value));
    BYTE back[64] = {};
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("SOFTWARE\\KAVRO\\VdlxDrv"), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = sizeof back;
    ASSERT_EQ(RegQueryValueExW(key, TEXT("_VDLXDirectory"), nullptr, &type, back, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, DWORD(sizeof value));
    RegCloseKey(key);
}

// The custom set-up switch: the first two bytes of "SaveDeviceSetup" form
// the 16-bit number 1, whatever its type and the bytes after them.
TEST_F(PrinterDataValues, CustomSetupSwitchReadsTheFirstSixteenBits) {
    // Both a missing key and a key without the SaveDeviceSetup value read as off.
    EXPECT_FALSE(ui::IsSaveDeviceSetupOn(nullptr));  // no key
    HKEY setup = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\VdlxDrvCustomSetup"), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &setup, &disposition),
              ERROR_SUCCESS);
    EXPECT_FALSE(ui::IsSaveDeviceSetupOn(nullptr));  // no value
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
        bool on;
    } const cases[] = {
        {"REG_DWORD 1", REG_DWORD, {1, 0, 0, 0}, true},
        {"REG_DWORD 0", REG_DWORD, {0, 0, 0, 0}, false},
        {"REG_DWORD 0x10001", REG_DWORD, {1, 0, 1, 0}, true},
        {"REG_DWORD 256", REG_DWORD, {0, 1, 0, 0}, false},
        {"two bytes 1 0", REG_BINARY, {1, 0}, true},
        {"two bytes 1 1", REG_BINARY, {1, 1}, false},
        {"text \"1\"", REG_SZ, {'1', 0, 0, 0}, false},
    };
    // Each case overwrites the same value; only the first two bytes are read as a little-endian
    // 16-bit number: 1 0 1 0 gives 1 and is on, 0 1 gives 256, 1 1 gives 257 and text "1" gives
    // 0x31, all off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(RegSetValueExW(setup, TEXT("SaveDeviceSetup"), 0, c.type, c.data.data(), DWORD(c.data.size())),
                  ERROR_SUCCESS);
        EXPECT_EQ(ui::IsSaveDeviceSetupOn(nullptr) != FALSE, c.on);
    }
    RegCloseKey(setup);
}

TEST_F(PrinterDataValues, SettingUnderItsOwnName) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    // The user-code setting has map information whose name is the value name used in the printer
    // data.
    core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmUserCode);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->mapInfo, nullptr);
    const WCHAR* kept = d->valueName;
    core::SetSettingText(ctx, d, TEXT("4711"));
    EXPECT_TRUE(ui::WriteSettingUnderOwnName(printer_, ctx, sid::rdmUserCode));
    // The writer swaps in the mapped name only while writing and puts the setting's own value name
    // back.
    EXPECT_EQ(d->valueName, kept);  // the value name is put back
    EXPECT_EQ(Read(printer_, d->mapInfo->name).error, DWORD(ERROR_SUCCESS));
    // Clearing the text first proves the read-back text comes from the printer data, not from the
    // context.
    core::SetSettingText(ctx, d, TEXT(""));
    EXPECT_TRUE(ui::ReadSettingUnderOwnName(printer_, ctx, sid::rdmUserCode));
    WCHAR text[64] = {};
    core::GetSettingText(ctx, d, text);
    EXPECT_EQ(testsupport::Narrow(text), "4711");
    // An id with no setting in the context makes the writer fail.
    EXPECT_FALSE(ui::WriteSettingUnderOwnName(printer_, ctx, 9999));
}

}  // namespace

// ---- the administrator's lock bits and the small-paper tray lock -------------------

namespace {

// Stores a single byte as REG_BINARY; the ASSERT leaves only this helper on failure, and the test
// goes on.
void PutLockByte(HANDLE printer, const WCHAR* name, BYTE bits) {
    ASSERT_EQ(SetPrinterDataW(printer, W(name), REG_BINARY, &bits, 1), DWORD(ERROR_SUCCESS));
}

TEST_F(PrinterDataValues, LockBitsReadOneByteOfTheirValue) {
    // Each run of lock settings shares one byte value named after the run, rdmLock000InfoBit and
    // rdmLock001InfoBit.
    PutLockByte(printer_, TEXT("rdmLock000InfoBit"), 0x06);
    PutLockByte(printer_, TEXT("rdmLock001InfoBit"), 0x81);
    // bits starts at 0xEE so the failing calls below can be seen to clear it to 0.
    BYTE bits = 0xEE;
    EXPECT_TRUE(ui::GetLockInfoBits(printer_, &bits, sid::rdmLock000InfoBitDefault));
    EXPECT_EQ(bits, 0x06);
    EXPECT_TRUE(ui::GetLockInfoBits(printer_, &bits, sid::rdmLock001InfoBitColor));
    EXPECT_EQ(bits, 0x81);
    // Only the first setting of each run names its value.
    bits = 0xEE;
    // The tray setting is not first in its run, so it names no value: FALSE and bits cleared even
    // though the value exists.
    EXPECT_FALSE(ui::GetLockInfoBits(printer_, &bits, sid::rdmLock000InfoBitTray));
    EXPECT_EQ(bits, 0);
    EXPECT_FALSE(ui::GetLockInfoBits(printer_, nullptr, sid::rdmLock000InfoBitDefault));
    // A value that is missing, or longer than its one byte, counts as absent.
    ASSERT_EQ(DeletePrinterDataW(printer_, W(TEXT("rdmLock001InfoBit"))), DWORD(ERROR_SUCCESS));
    bits = 0xEE;
    EXPECT_FALSE(ui::GetLockInfoBits(printer_, &bits, sid::rdmLock001InfoBitColor));
    EXPECT_EQ(bits, 0);
    DWORD word = 0x0102;
    // A 4-byte REG_DWORD is longer than the one byte expected, so it counts as absent.
    ASSERT_EQ(SetPrinterDataW(printer_, W(TEXT("rdmLock000InfoBit")), REG_DWORD, reinterpret_cast<BYTE*>(&word),
                              sizeof word),
              DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(ui::GetLockInfoBits(printer_, &bits, sid::rdmLock000InfoBitDefault));
    EXPECT_EQ(bits, 0);
}

// The device sheet's apply decides the small-paper tray lock: off with the
// trays free; with the trays locked, on when the locked tray is one the
// substitute map stands in for with a lock setting, unless the printer's
// stored lock bits already lock the trays (the earlier decision stays).
TEST_F(PrinterDataValues, SmallPaperTrayLockAtTheDeviceSheetsApply) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    core::SettingDescriptor* source = core::FindContextSetting(ctx, sid::dmDefaultSource);
    ASSERT_NE(source, nullptr);
    // Option value 3 (tray 2 of the sample model) and the value it is stored as.
    constexpr uint16_t kSmallTray = 3;
    // The setting stores a value different from the option number, and the locked tray in
    // wdmLock001Info must be compared in that stored form.
    const uint32_t stored = core::OptionToStoredValue(ctx, source, kSmallTray);
    // A zero row ends each map; the first row stands option 3 in for tray 2 with the rdmTrayLock0
    // lock setting, while the unlockable map has no lock setting.
    const core::TraySubstitute map[] = {{kSmallTray, 2, sid::rdmTrayLock0}, {0, 0, 0}};
    const core::TraySubstitute unlockable[] = {{kSmallTray, 2, 0}, {0, 0, 0}};
    struct Case {
        const char* name;
        uint32_t trayLock;       // rdmLock000InfoBitTray
        int printerBits;         // the stored "rdmLock000InfoBit", -1 none
        uint32_t lockedTray;     // wdmLock001Info
        const core::TraySubstitute* map;
        uint32_t before, after;  // rdmLockInfoLockSmallPaperTray
    } const cases[] = {
        {"trays free", 0, -1, stored, map, 1, 0},
        {"trays free, the printer locked them", 0, 0x02, stored, map, 1, 0},
        {"locked tray in the map", 1, -1, stored, map, 0, 1},
        {"locked tray in the map, the printer's bits without the tray", 1, 0x05, stored, map, 0, 1},
        {"the printer already locks the trays", 1, 0x02, stored, map, 0, 0},
        {"another tray locked", 1, -1, stored + 1, map, 0, 0},
        {"a map row without a lock setting", 1, -1, stored, unlockable, 0, 0},
        {"the module's own map (empty)", 1, -1, stored, core::GetTraySubstituteMap(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting first keeps one case's stored bits from leaking into the next; the result is
        // ignored because the value may not exist.
        DeletePrinterDataW(printer_, W(TEXT("rdmLock000InfoBit")));
        if (c.printerBits >= 0) PutLockByte(printer_, TEXT("rdmLock000InfoBit"), BYTE(c.printerBits));
        core::SetSettingValue(ctx, sid::rdmLock000InfoBitTray, c.trayLock);
        core::SetSettingValue(ctx, sid::wdmLock001Info, c.lockedTray);
        // The lock is preset to the opposite of some outcomes, so the check shows whether the
        // apply changed it or left it.
        core::SetSettingValue(ctx, sid::rdmLockInfoLockSmallPaperTray, c.before);
        // An unknown tray (stored + 1) or a map row without a lock setting leaves the preset 0 in
        // place.
        ui::ApplyDevicePageLocks(ctx, c.map);
        EXPECT_EQ(uint32_t(core::GetSettingValue(ctx, sid::rdmLockInfoLockSmallPaperTray)), c.after);
    }
}

}  // namespace

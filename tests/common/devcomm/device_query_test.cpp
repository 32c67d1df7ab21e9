// The bidirectional device query against the fixture device library: the
// enabling keys and the model list, the tray, paper, media and option
// mapping, the default trays, memory and its type, the rollback of a read
// that fails part-way, where the results are kept, and a device whose
// answers are oversized or malformed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/devcomm/bidi_files.h"
#include "common/devcomm/device_query.h"
#include "common/devmode/private_fields.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/common/devcomm/devcomm_support.h"

namespace {

using namespace core;
using Log = std::vector<std::string>;
namespace fs = std::filesystem;

// A feature module that asks for the full tray read and answers the
// chapter-separator questions for flag-word bit 4 (separator 1).
int g_fullMode = 1;
int BidiModuleEvent(PrinterContext*, uint32_t event, void* param, void*) {
    if (event == kEventBidiFullMode) *static_cast<int64_t*>(param) = g_fullMode;
    if (event == kEventBidiTrayFlags) {
        auto* e = static_cast<BidiTrayFlagEvent*>(param);
        if (e->mode == 1 && (e->flagWord & 0x10)) e->answer = 1;
    }
    return 0;
}
const FeatureModuleEntry kRows[] = {{0, nullptr, nullptr, nullptr, BidiModuleEvent}};
const FeatureModuleEntry* Table(int32_t* count) {
    *count = 1;
    return kRows;
}

class DeviceQueryTest : public devcommtest::PluginTest {
protected:
    void SetUp() override {
        g_fullMode = 1;
        SetModuleHooks(&hooks_);
        PluginTest::SetUp();
        deviceFile_ = Root() + "/device.txt";
        bidiLog_ = Root() + "/quenby.log";
        ::setenv("VDLX_QUENBY_DEVICE", deviceFile_.c_str(), 1);
        ::setenv("VDLX_QUENBY_LOG", bidiLog_.c_str(), 1);
        InstallLibrary("Quenby64.dll", std::u16string(coretest::kDriverDirectory) + u"Quenby64.dll");
        DriverIni(u"Models", u"VDLX C500");
        Device("model VDLX C500\n");
        WCHAR path[MAX_PATH] = {};
        GetBidiFilePath(path, MAX_PATH, ctx_);
        bidiFile_ = path;
        fs::create_directories(fs::path(Host(bidiFile_)).parent_path());
        fs::create_directories(fs::path(Host(GetDataIniPath(ctx_))).parent_path());
    }
    void TearDown() override {
        if (user_) ClosePrinter(user_);
        ::unsetenv("VDLX_QUENBY_DEVICE");
        ::unsetenv("VDLX_QUENBY_LOG");
        PluginTest::TearDown();
        SetModuleHooks(nullptr);
    }
    void Device(const std::string& text) { WriteHostFile(deviceFile_, text); }
    void DriverIni(const char16_t* key, const char16_t* value) {
        const WCHAR* ini = GetDriverIniPath(ctx_);
        fs::create_directories(fs::path(Host(ini)).parent_path());
        WritePrivateProfileStringW(GetDriverName(ctx_), key, value, ini);
    }
    void EnablingKey(const char16_t* key, const char16_t* value) {
        WritePrivateProfileStringW(GetLanguageSection(ctx_), key, value, GetDataIniPath(ctx_));
    }
    void EnableBidiAttribute() {
        // The context keeps the printer's attributes it read first.
        IsBidiEnabledPrinter(ctx_);
        ASSERT_TRUE(ctx_->workArea->attributesKnown);
        ctx_->workArea->attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
    }
    void AsUser() {
        PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &user_, &use));
        ctx_->printer = user_;
    }
    Log BidiLog() { return Lines(bidiLog_); }
    void ExpectReleased() {
        Log log = BidiLog();
        EXPECT_EQ(Count(log, "attach"), Count(log, "detach"));
        EXPECT_LE(Count(log, "close"), Count(log, "open P1"));
        EXPECT_EQ(Count(log, "close bad-device"), 0);
    }
    uint32_t Value(uint16_t id) { return uint32_t(GetSettingValue(ctx_, id)); }
    std::string FileKey(const char16_t* key) {
        WCHAR buf[64] = {};
        GetPrivateProfileStringW(u"P1", key, u"<absent>", buf, 64, bidiFile_.c_str());
        std::string s;
        for (const WCHAR* p = buf; *p; ++p) s += char(*p);
        return s;
    }
    ModuleHooks hooks_{nullptr, Table};
    std::string deviceFile_, bidiLog_;
    std::u16string bidiFile_;
    HANDLE user_ = nullptr;
};

TEST_F(DeviceQueryTest, TheEnablingKeysAndTheBareSwitch) {
    EXPECT_EQ(IsBidiSupportedByDriver(ctx_), 1);
    EXPECT_EQ(IsBidiSupportedByModel(ctx_), 1);
    EnablingKey(u"bIsBIDISupportForVDLX", u"0");
    EnablingKey(u"bIsBIDISupportForVDLXModel", u"2");
    EXPECT_EQ(IsBidiSupportedByDriver(ctx_), 0);
    EXPECT_EQ(IsBidiSupportedByModel(ctx_), 0);
    // Switched off: 1 at once, rdmBiDirect 0, the versions as they were.
    SetText(sid::rdmSystemVersion, "OLD");
    SetSettingValue(ctx_, sid::rdmBiDirect, 1);
    EXPECT_EQ(QueryDeviceConfig(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmBiDirect), 0u);
    EXPECT_EQ(Text(sid::rdmSystemVersion), "OLD");
    EXPECT_TRUE(BidiLog().empty());
    EXPECT_EQ(UpdateBidiAvailability(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmBiDirect), 0u);
}

TEST_F(DeviceQueryTest, TheModelList) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char16_t*, const char16_t*>> keys;
        const char* device;
        int expected;
    } const cases[] = {
        {"listed second", {{u"Models1", u"A"}, {u"Models2", u"B"}}, "B", 1},
        {"not listed", {{u"Models1", u"A"}, {u"Models2", u"B"}}, "C", 0},
        {"no list, the Models key", {{u"Models", u"A"}}, "A", 1},
        {"no list, another model", {{u"Models", u"A"}}, "Z", 0},
        {"no Models key at all", {{u"Models", nullptr}}, "VDLX C500", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverIni(nullptr, nullptr);
        DriverIni(u"Models", u"VDLX C500");
        for (auto& [k, v] : c.keys) DriverIni(k, v);
        Device(std::string("model ") + c.device + "\n");
        EXPECT_EQ(RunDeviceQuery(0, ctx_), c.expected);
    }
    // With the model check off the list is not consulted.
    EnablingKey(u"bIsBIDISupportForVDLXModel", u"0");
    DriverIni(u"Models", u"A");
    DriverIni(u"Models1", u"A");
    Device("model C\n");
    EXPECT_EQ(RunDeviceQuery(0, ctx_), 1);
    // The user interface's rule: a list with the check off matches nothing,
    // even the listed model; without a list the device is queried.
    Device("model A\n");
    EXPECT_EQ(RunDeviceQuery(0, ctx_, true), 0);
    DriverIni(u"Models1", nullptr);
    EXPECT_EQ(RunDeviceQuery(0, ctx_, true), 1);
    ExpectReleased();
    Log log = BidiLog();
    EXPECT_EQ(Count(log, "attach"), 7);  // each query past the "Models" key loads it once
}

TEST_F(DeviceQueryTest, TraysPaperMediaAndLocks) {
    Device("model VDLX C500\n"
           "data trays u32 3 4 12 99\n"
           "data papers u32 0x17 0x16 0 0x17\n"
           "data media u32 1 0x4F4F 1 1\n"
           "data trayflags u32 1 0x14 0x4 0\n");
    SetSettingValue(ctx_, sid::rdmTrayField0 + 5, 1);
    ASSERT_EQ(RunDeviceQuery(0, ctx_), 1);
    EXPECT_EQ(Value(sid::rdmTrayField0), 1u);
    EXPECT_EQ(Value(sid::rdmTrayField0 + 1), 1u);  // codes 4 and 12 share slot 1
    EXPECT_EQ(Value(sid::rdmTrayField0 + 5), 0u);  // cleared before the read
    EXPECT_EQ(Value(sid::rdmTray1Paper), 1u);
    EXPECT_EQ(Value(sid::rdmTrayOrient0), 0u);
    EXPECT_EQ(Value(sid::rdmTray1Media), 1u);
    EXPECT_EQ(Value(sid::rdmTrayLock0), 1u);
    // Slot 1 last written by code 12: paper code 0 is no paper.
    EXPECT_EQ(Value(sid::rdmTray1Paper + 1), 0u);
    EXPECT_EQ(Value(sid::rdmTrayLock0 + 1), 0u);
    // Cover candidates 4 and 12: 4 comes first in the preferred list (source 3).
    EXPECT_EQ(Value(sid::rdmCoverDefTray), 3u);
    // No mark candidate: the source of code 3.
    EXPECT_EQ(Value(sid::rdmMPDefTray), 1u);
    EXPECT_EQ(Value(sid::rdmTrayChapterSep1), 1u << 1);
    EXPECT_EQ(GetCtxBidiFunc(ctx_), 0x1u | 0x4u);
    ApplyBidiTrayDefaults(ctx_);
    EXPECT_EQ(Value(sid::rdmCoverInputTray), 3u);
    EXPECT_EQ(Value(sid::rdmBackCoverInputTray), 3u);
    EXPECT_EQ(Value(sid::rdmMPInputTray), 1u);
}

TEST_F(DeviceQueryTest, ABatchInstallationKeepsTheDefaultTrays) {
    // The batch-install file is named in the data initialisation file that
    // lies directly in the data directory.
    WCHAR dir[MAX_PATH + 1] = {};
    ASSERT_GT(GetDataDir(dir, MAX_PATH, ctx_), 0u);
    CreateDirectoryW(dir, nullptr);
    const std::u16string ini = std::u16string(dir) + u"\\" + FileNamePart(GetDataIniPath(ctx_));
    ASSERT_TRUE(WritePrivateProfileStringW(GetPrinterName(ctx_), u"BatchInstRst", u"C:\\batch\\b.rsb", ini.c_str()));
    Device("model VDLX C500\n"
           "data trays u32 3 4 12 99\n"
           "data papers u32 0x17 0x16 0 0x17\n"
           "data media u32 1 0x4F4F 1 1\n"
           "data trayflags u32 1 0x14 0x4 0\n");
    SetSettingValue(ctx_, sid::rdmCoverInputTray, 7);
    ASSERT_EQ(RunDeviceQuery(0, ctx_), 1);
    EXPECT_EQ(Value(sid::rdmTrayField0), 1u);  // the trays are still read
    ApplyBidiTrayDefaults(ctx_);
    EXPECT_EQ(Value(sid::rdmCoverInputTray), 7u);
}

TEST_F(DeviceQueryTest, OnlyTheTraysOutsideFullMode) {
    g_fullMode = 0;
    Device("model VDLX C500\ndata trays u32 5\ndata papers u32 0x17\ndata media u32 1\ndata trayflags u32 5\n");
    ASSERT_EQ(RunDeviceQuery(0, ctx_), 1);
    EXPECT_EQ(Value(sid::rdmTrayField0 + 2), 1u);
    EXPECT_EQ(Value(sid::rdmTrayLock0 + 2), 0u);
    EXPECT_EQ(Count(BidiLog(), "data 20 size 0 probe"), 0);
}

TEST_F(DeviceQueryTest, OptionsMemoryAndType) {
    struct Case {
        const char* device;
        uint16_t id;
        uint32_t expected;
    } const cases[] = {
        {"data options u32 16\n", sid::rdmSourceOptionTypeManual, 1},
        {"data options u32 102 16\n", 10020, 1},
        {"data options u32 77\n", sid::rdmSourceOptionTypeManual, 0},
        {"data memory u32 262144\n", sid::rdmPrinterMemory, 256},
        {"data memory bytes 1 2\n", sid::rdmPrinterMemory, 9},  // under 4 bytes: no answer
        {"data memory u32 262144\ndata memory result -1\n", sid::rdmPrinterMemory, 9},
        {"sub memorytype u32 2\n", sid::rdmMemoryType, 0},
        {"sub memorytype u32 7\n", sid::rdmMemoryType, 1},
        {"sub memorytype u32 1\n", sid::rdmMemoryType, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        SetSettingValue(ctx_, sid::rdmPrinterMemory, 9);
        SetSettingValue(ctx_, sid::rdmMemoryType, 5);
        Device(std::string("model VDLX C500\n") + c.device);
        ASSERT_EQ(RunDeviceQuery(0, ctx_), 1);
        EXPECT_EQ(Value(c.id), c.expected);
    }
    Device("model VDLX C500\ndata version text 1.23\nsub emulation text E-7\nsub other text Unit\nsub memorytype u32 2\n");
    ASSERT_EQ(RunDeviceQuery(0, ctx_), 1);
    EXPECT_EQ(Text(sid::rdmSystemVersion), "1.23");
    EXPECT_EQ(Text(sid::rdmEmulationVersion), "E-7");
    EXPECT_EQ(Text(sid::rdmOther), "Unit");
}

// Each answer changes only what it can tell. The options answer names the
// options of the option table (codes 16 and 102): those it leaves out are
// off; the duplex unit and the output options, which no code names, keep what
// the installation gave them, and so does the tray of slot 4, which no tray
// code names. An empty answer changes nothing; what the query kept reaches
// the printer's data.
TEST_F(DeviceQueryTest, WhatNoAnswerNamesKeepsItsValue) {
    g_fullMode = 0;
    constexpr uint16_t kOutputOption = 10050;
    const uint16_t kUnnamedTray = uint16_t(sid::rdmTrayField0 + 4);
    const uint16_t kSlot1 = uint16_t(sid::rdmTrayField0 + 1);
    struct Case {
        const char* device;
        uint32_t bank, manual;  // 10020 and rdmSourceOptionTypeManual after the query (before: 1, 0)
        uint32_t slot0, slot1;  // rdmTrayField0 and 1 after the query (before: 1, 0)
    } const cases[] = {
        {"data options u32 16 102\ndata trays u32 4\n", 1, 1, 0, 1},
        {"data options u32 77\ndata trays u32 3\n", 0, 0, 1, 0},
        {"data options u32 16\n", 0, 1, 1, 0},
        {"", 1, 0, 1, 0},  // no answer at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        for (uint16_t id : {sid::rdmSourceOptionTypeDuplex, kOutputOption, kUnnamedTray, uint16_t(10020),
                            sid::rdmTrayField0})
            SetSettingValue(ctx_, id, 1);
        SetSettingValue(ctx_, sid::rdmSourceOptionTypeManual, 0);
        SetSettingValue(ctx_, kSlot1, 0);
        Device(std::string("model VDLX C500\n") + c.device);
        ASSERT_EQ(RunDeviceQuery(0, ctx_), 1);
        EXPECT_EQ(Value(sid::rdmSourceOptionTypeDuplex), 1u);
        EXPECT_EQ(Value(kOutputOption), 1u);
        EXPECT_EQ(Value(kUnnamedTray), 1u);
        EXPECT_EQ(Value(10020), c.bank);
        EXPECT_EQ(Value(sid::rdmSourceOptionTypeManual), c.manual);
        EXPECT_EQ(Value(sid::rdmTrayField0), c.slot0);
        EXPECT_EQ(Value(kSlot1), c.slot1);
    }
    // The duplex unit the installation gave is what the printer's data keeps.
    SetSettingValue(ctx_, sid::rdmSourceOptionTypeDuplex, 0);
    Device("model VDLX C500\ndata options u32 16 102\n");
    ASSERT_EQ(RunDeviceQuery(0, ctx_), 1);
    EXPECT_EQ(Value(sid::rdmSourceOptionTypeDuplex), 0u);
    DWORD duplex = 7;
    ASSERT_EQ(ReadPrinterDataValue(printer_, reinterpret_cast<BYTE*>(&duplex), 4, u"Duplex"), 1);
    EXPECT_EQ(duplex, 0u);
    SetSettingValue(ctx_, sid::rdmSourceOptionTypeDuplex, 1);
    ASSERT_EQ(RunDeviceQuery(0, ctx_), 1);
    ASSERT_EQ(ReadPrinterDataValue(printer_, reinterpret_cast<BYTE*>(&duplex), 4, u"Duplex"), 1);
    EXPECT_EQ(duplex, 1u);
}

TEST_F(DeviceQueryTest, AReadThatFailsPartWayPutsEverythingBack) {
    SetSettingValue(ctx_, sid::rdmTrayField0 + 3, 1);
    SetSettingValue(ctx_, sid::rdmSourceOptionTypeManual, 0);
    SetSettingValue(ctx_, sid::rdmPrinterMemory, 64);
    std::vector<BYTE> before(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize);
    // Trays and options are taken, then the memory answer cannot be.
    Device("model VDLX C500\ndata trays u32 3 4\ndata options u32 16\n"
           "data memory u32 262144\ndata memory needed 0x7FFFFFFF\n");
    EXPECT_EQ(RunDeviceQuery(0, ctx_), 0);
    EXPECT_EQ(std::vector<BYTE>(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize), before);
    DWORD ram = 0;
    EXPECT_EQ(ReadPrinterDataValue(printer_, reinterpret_cast<BYTE*>(&ram), 4, u"RAM"), 0);
    ExpectReleased();
}

TEST_F(DeviceQueryTest, ResultsGoToThePrinterDataWhenItCanBeWritten) {
    EnableBidiAttribute();
    Device("model VDLX C500\ndata trays u32 3\ndata memory u32 131072\n");
    EXPECT_EQ(QueryDeviceConfig(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmBiDirect), 1u);
    EXPECT_EQ(IsBidiFlagOn(printer_, ctx_), 1);
    DWORD ram = 0;
    EXPECT_EQ(ReadPrinterDataValue(printer_, reinterpret_cast<BYTE*>(&ram), 4, u"RAM"), 1);
    EXPECT_EQ(ram, 128u);
    EXPECT_EQ(FileKey(u"BidiFlag"), "<absent>");
    EXPECT_EQ(RefreshBidiState(ctx_, 0), 1);
    ExpectReleased();
}

TEST_F(DeviceQueryTest, ResultsGoToThePerUserFileWhenThePrinterDataIsReadOnly) {
    EnableBidiAttribute();
    AsUser();
    Device("model VDLX C500\ndata trays u32 3\ndata memory u32 131072\n");
    EXPECT_EQ(QueryDeviceConfig(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmBiDirect), 1u);
    EXPECT_EQ(FileKey(u"BidiFlag"), "1");
    EXPECT_EQ(FileKey(u"rdmPrinterMemory"), "128");
    DWORD ram = 0;
    EXPECT_EQ(ReadPrinterDataValue(printer_, reinterpret_cast<BYTE*>(&ram), 4, u"RAM"), 0);
    // The file's flag answers the next refresh without a query.
    fs::remove(bidiLog_);
    EXPECT_EQ(RefreshBidiState(ctx_, 1), 1);
    EXPECT_TRUE(BidiLog().empty());
}

TEST_F(DeviceQueryTest, NoDeviceWhenTheLibraryCannotServe) {
    EnableBidiAttribute();
    struct Case {
        const char* name;
        const char* device;
    } const cases[] = {
        {"initialisation refused", "init 0\n"},
        {"open fails", "open 0\nlasterror 14\n"},
        {"not ready", "ready 0\n"},
        {"no model name", "modelresult 0\n"},
        {"query refused", "start 0\nlasterror 5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(sid::rdmSystemVersion, "OLD");
        Device(std::string("model VDLX C500\n") + c.device);
        EXPECT_EQ(QueryDeviceConfig(ctx_), 0);
        EXPECT_EQ(Value(sid::rdmBiDirect), 0u);
        EXPECT_EQ(Text(sid::rdmSystemVersion), "");
        ExpectReleased();
    }
    // A start refused with error 102 has started.
    Device("model VDLX C500\nstart 0\nlasterror 102\n");
    EXPECT_EQ(RunDeviceQuery(0, ctx_), 1);
    // Open failing with error 14 is status 201.
    Device("open 0\nlasterror 14\n");
    EXPECT_EQ(RunDeviceQuery(0, ctx_), 0);
    EXPECT_EQ(ctx_->workArea->bidiErrorStatus, 201u);
    // No library at all.
    fs::remove(Host(std::u16string(coretest::kDriverDirectory) + u"Quenby64.dll"));
    EXPECT_EQ(RunDeviceQuery(0, ctx_), 0);
    EXPECT_EQ(IsBidiDeviceReachable(ctx_, 0), 0);
}

// The fixture library plays only a regular file of bounded size that is a
// device description; anything else makes it refuse its initialisation, so
// the query takes nothing (no empty device lands in the printer's data) and
// never waits on a FIFO or an endless device.
TEST_F(DeviceQueryTest, TheLibraryPlaysOnlyADeviceDescription) {
    EnableBidiAttribute();
    const std::string dir = Root() + "/adir", fifo = Root() + "/fifo";
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;     // "" for the test's device file with TEXT
        std::string text;
        const char* refusal;  // the library's log line
    } const cases[] = {
        {"directory", dir, "", "initialize refused: not a regular file"},
        {"FIFO", fifo, "", "initialize refused: not a regular file"},
        {"endless device", "/dev/zero", "", "initialize refused: not a regular file"},
        {"too large", "", "model VDLX C500\n" + std::string(64 * 1024, '\n'), "initialize refused: larger than 65536 bytes"},
        {"empty", "", "", "initialize refused: not a device description: no statement"},
        {"blank lines only", "", "\n \r\n\t\n", "initialize refused: not a device description: no statement"},
        {"binary", "", std::string("model VDLX C500\n\x7F" "ELF\x02\x01"),
         "initialize refused: not a device description: line 2: a control byte: not a text line"},
        {"unknown statement", "", "model VDLX C500\ncolour blue\n",
         "initialize refused: not a device description: line 2: unknown statement 'colour'"},
        {"number that is none", "", "model VDLX C500\ndata memory u32 lots\n",
         "initialize refused: not a device description: line 2: 'lots' is not a 32-bit number"},
        {"unknown answer kind", "", "model VDLX C500\ndata memory u64 1\n",
         "initialize refused: not a device description: line 2: unknown answer kind 'u64'"},
        {"switch without its number", "", "model VDLX C500\nready\n",
         "initialize refused: not a device description: line 2: ready takes one number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(bidiLog_);
        SetText(sid::rdmSystemVersion, "OLD");
        if (c.path.empty()) {
            Device(c.text);
            ::setenv("VDLX_QUENBY_DEVICE", deviceFile_.c_str(), 1);
        } else {
            ::setenv("VDLX_QUENBY_DEVICE", c.path.c_str(), 1);
        }
        EXPECT_EQ(QueryDeviceConfig(ctx_), 0);
        EXPECT_EQ(Value(sid::rdmBiDirect), 0u);
        EXPECT_EQ(Text(sid::rdmSystemVersion), "");
        DWORD ram = 0;
        EXPECT_EQ(ReadPrinterDataValue(printer_, reinterpret_cast<BYTE*>(&ram), 4, u"RAM"), 0);
        const Log log = BidiLog();
        EXPECT_EQ(Count(log, c.refusal), 1) << testing::PrintToString(log);
        EXPECT_EQ(Count(log, "open P1"), 0) << "the refused device was asked";
        ExpectReleased();
    }
    // The same file made a description is played.
    ::setenv("VDLX_QUENBY_DEVICE", deviceFile_.c_str(), 1);
    Device("model VDLX C500\n\ndata trays u32 3\r\ndata memory u32 0x20000\n");
    EXPECT_EQ(QueryDeviceConfig(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmBiDirect), 1u);
}

TEST(DeviceQueryTables, ErrorStatusAndTraySlots) {
    const std::pair<DWORD, int> errors[] = {
        {ERROR_OUTOFMEMORY, 201}, {ERROR_TOO_MANY_CMDS, 201}, {ERROR_BAD_ENVIRONMENT, 202}, {ERROR_SEM_IS_SET, 0},
        {ERROR_SUCCESS, 200},     {ERROR_FILE_NOT_FOUND, 200}, {ERROR_ACCESS_DENIED, 200}, {ERROR_NOT_ENOUGH_MEMORY, 200},
        {9999, 200},
    };
    for (auto [e, s] : errors) EXPECT_EQ(BidiErrorStatus(e), s) << e;
    // The numbers the errors stand for, as the platform documents them.
    EXPECT_EQ(DWORD(ERROR_BAD_ENVIRONMENT), 10u);
    EXPECT_EQ(DWORD(ERROR_TOO_MANY_CMDS), 56u);
    EXPECT_EQ(DWORD(ERROR_SEM_IS_SET), 102u);
    const struct {
        uint32_t code;
        int slot, source;
    } trays[] = {{3, 0, 1},   {4, 1, 3},    {12, 1, 5},   {5, 2, 2},    {6, 3, 256},  {8, 5, 262},
                 {9, 6, 263}, {11, 25, 11}, {1, 27, 4},   {2, 28, 4},   {101, 29, 286}, {70, 13, 298},
                 {103, 30, 300}, {102, 31, 299}, {99, -1, 0}};
    for (const auto& t : trays) {
        EXPECT_EQ(BidiTraySlot(t.code), t.slot) << t.code;
        EXPECT_EQ(BidiTraySource(t.code), t.source) << t.code;
    }
}

// Answers that claim more than they hold, lie about their size or lack
// their terminators: the query never reads past what it was given.
TEST_F(DeviceQueryTest, MalformedAnswersNeverCrash) {
    const char* cases[] = {
        "data trays u32 3 4\ndata trays entries 100000\n",
        "data trays u32 3 4\ndata trays entries -5\n",
        "data trays u32 3 4 5\ndata trays needed 2\n",
        "data trays u32 3 4 5\ndata papers u32 0x17\ndata media u32 1\ndata trayflags u32 4\n",
        "data trays u32 3\ndata trays needed 0x7FFFFFFF\n",
        "data options u32 16\ndata options entries 0x7FFFFFFF\n",
        "data memory bytes 1\ndata memory needed 4\n",
        "data version bytes 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65\n",
        "data version text x\ndata version needed 0\n",
        "data twocolour bytes 1\ndata twocolour needed 1\n",
        "data mediacount u32 1\ndata mediacount entries 1000000\n",
        "data mediacount u32 1 2 3\ndata mediacodes u32 1\ndata medianames bytes 65 66 67\ndata mediacharsets u32 1\n",
        "sub emulation bytes 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65 65\n",
        "sub other text x\nsub other needed 0x7FFFFFFF\n",
        "sub memorytype bytes 2\n",
        "model ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n",
    };
    EnablingKey(u"bIsBIDISupportForVDLXModel", u"0");
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        Device(std::string("model VDLX C500\n") + c);
        RunDeviceQuery(0, ctx_);
        RunDeviceQuery(kQueryVersionsOnly, ctx_);
        EXPECT_LE(Text(sid::rdmSystemVersion).size(), 15u);
        EXPECT_LE(Text(sid::rdmEmulationVersion).size(), 15u);
    }
    ExpectReleased();
}

}  // namespace

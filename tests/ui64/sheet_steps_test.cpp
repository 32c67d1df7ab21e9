// The steps the document and device sheets, the silent path and the other
// entry points take around a printer's per-user data and its settings: a
// renamed printer repaired at the opening, the per-user data check on every
// road that opens a context, the values a sheet opens with, the sign-in
// texts the document sheet's OK empties, the user information every device
// mode handed out carries, the custom set-up's defaults, and the reset to
// defaults that keeps an administrator's locks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/context/environment.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/public_fields.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/device_properties.h"
#include "ui64/document_properties.h"
#include "ui64/printer_data_values.h"
#include "ui64/printer_events.h"
#include "ui64/sheet_hosting.h"

namespace {

namespace sid = core::sid;
using testsupport::W;
using WString = std::u16string;

const WString kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
const WString kMachineIni = u"C:\\_vdlx\\Marlit.ini";
const WString kUserIni = u"C:\\Users\\user\\_vdlx\\Marlit.ini";

class SheetSteps : public ui64test::UiDataPrinter {
protected:
    void SetUp() override {
        UiDataPrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        jcLog_ = Root() + "/talvren.log";
        jcScript_ = Root() + "/talvren.script";
        ::setenv("VDLX_TALVREN_LOG", jcLog_.c_str(), 1);
        ::setenv("VDLX_TALVREN_SCRIPT", jcScript_.c_str(), 1);
        WriteHostFile(jcScript_, "");
        CopyHostFile(testsupport::BinDir() + "/Talvren.DLL", Host(kDriverDir + u"Talvren.DLL"));
    }
    void TearDown() override {
        TerminalServer(false);
        VxConfigSet("admin", "1");
        ::unsetenv("VDLX_TALVREN_LOG");
        ::unsetenv("VDLX_TALVREN_SCRIPT");
        UiDataPrinter::TearDown();
    }
    // A Windows 2000 server with or without terminal services; no context
    // of the other kind stays parked.
    static void TerminalServer(bool on) {
        ui64test::SetTerminalServer(on);
        core::PurgeContextCache(1);
    }

    // The document sheet opened as the common library opens it.
    LONG OpenDocumentSheet() {
        docHeader_ = DOCUMENTPROPERTYHEADER{};
        docHeader_.cbSize = sizeof docHeader_;
        docHeader_.hPrinter = printer_;
        docHeader_.pszPrinterName = const_cast<LPWSTR>(kPrinterName);
        docHeader_.pdmOut = reinterpret_cast<DEVMODEW*>(output_.data());
        docHeader_.fMode = DM_IN_PROMPT | DM_OUT_BUFFER;
        docInfo_ = Info(reinterpret_cast<LPARAM>(&docHeader_));
        return DrvDocumentPropertySheets(&docInfo_, 0);
    }
    LONG OpenDeviceSheet() {
        devHeader_ = DEVICEPROPERTYHEADER{};
        devHeader_.cbSize = sizeof devHeader_;
        devHeader_.hPrinter = printer_;
        devHeader_.pszPrinterName = const_cast<LPWSTR>(kPrinterName);
        devInfo_ = Info(reinterpret_cast<LPARAM>(&devHeader_));
        return DrvDevicePropertySheets(&devInfo_, 0);
    }
    static ui::PropSheetUiInfo Info(LPARAM header) {
        ui::PropSheetUiInfo info{};
        info.cbSize = sizeof info;
        info.Reason = ui::kReasonInit;
        info.hComPropSheet = reinterpret_cast<HANDLE>(1);
        info.pfnComPropSheet = ui64test::TakeEveryPage;
        info.lParamInit = header;
        return info;
    }
    // A sheet's context: the first field of either sheet's state.
    static core::PrinterContext* SheetContext(const ui::PropSheetUiInfo& info) {
        return info.UserData ? *reinterpret_cast<core::PrinterContext**>(info.UserData) : nullptr;
    }
    LONG CloseDocumentSheet(bool ok) { return Close(docInfo_, ok, DrvDocumentPropertySheets); }
    // The document sheet opened and cancelled.
    void OpenAndCancelDocumentSheet() {
        ASSERT_EQ(OpenDocumentSheet(), 1);
        EXPECT_EQ(CloseDocumentSheet(false), 1);
    }
    LONG CloseDeviceSheet(bool ok) { return Close(devInfo_, ok, DrvDevicePropertySheets); }
    static LONG Close(ui::PropSheetUiInfo& info, bool ok, LONG(WINAPI* sheet)(ui::PropSheetUiInfo*, LPARAM)) {
        if (core::PrinterContext* ctx = SheetContext(info)) ctx->workArea->dialogAccepted = ok ? 1 : 0;
        info.Reason = ui::kReasonDestroy;
        return sheet(&info, 0);
    }

    // The printer's stored name ("VDLXPrinterName"), "" when absent.
    WString StoredName() {
        WCHAR name[261] = {};
        if (!ui::ReadPrinterNameData(printer_, name)) return u"";
        return WString(reinterpret_cast<const char16_t*>(name));
    }
    void StoreName(const WString& name) {
        ASSERT_EQ(SetPrinterDataW(printer_, W(TEXT("VDLXPrinterName")), REG_SZ,
                                  reinterpret_cast<BYTE*>(const_cast<char16_t*>(name.c_str())),
                                  DWORD((name.size() + 1) * 2)),
                  DWORD(ERROR_SUCCESS));
    }
    // Ostrel.dll of the driver directory, as the spooler loads it.
    HMODULE Module() {
        HMODULE m = LoadLibraryW(W((kDriverDir + u"Ostrel.dll").c_str()));
        EXPECT_NE(m, nullptr);
        return m;
    }
    LONG SilentThroughTheSpooler() {
        std::vector<BYTE> out(core::kDevmodeTotalSize, 0);
        return DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(kPrinterName),
                                   reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER);
    }

    std::vector<std::string> JcLog() const {
        std::vector<std::string> out;
        std::ifstream in(jcLog_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static size_t CountPrefix(const std::vector<std::string>& log, const std::string& prefix) {
        size_t n = 0;
        for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    void SetText(core::PrinterContext* ctx, uint16_t id, const char16_t* text) {
        ASSERT_NE(core::SetSettingText(ctx, core::FindContextSetting(ctx, id), reinterpret_cast<const WCHAR*>(text)),
                  nullptr);
    }

    std::string jcLog_, jcScript_;
    std::vector<BYTE> output_ = std::vector<BYTE>(size_t(core::kDevmodeTotalSize), 0);
    DOCUMENTPROPERTYHEADER docHeader_{};
    DEVICEPROPERTYHEADER devHeader_{};
    ui::PropSheetUiInfo docInfo_{}, devInfo_{};
};

// ---- opening ------------------------------------------------------------------------------

// A printer renamed since its name was stored is repaired on every road
// that opens it for the user: the document sheet, the device sheet and the
// silent path through the spooler; the stored name is the printer's again.
TEST_F(SheetSteps, ARenamedPrinterIsRepairedOnEveryRoad) {
    struct Road {
        const char* what;
        std::function<void()> run;
    };
    const Road roads[] = {
        {"document sheet", [&] { OpenAndCancelDocumentSheet(); }},
        {"device sheet",
         [&] {
             ASSERT_EQ(OpenDeviceSheet(), 1);
             EXPECT_EQ(CloseDeviceSheet(false), 1);
         }},
        {"DocumentPropertiesW without a prompt", [&] { EXPECT_EQ(SilentThroughTheSpooler(), 1); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        StoreName(u"Old name");
        road.run();
        EXPECT_EQ(StoredName(), u"P1");
    }
}

// The values a sheet opens with: a display language an installer left
// waiting ("VdlxInstDone" 1 with "DispLang"), and the terminal-server and
// administrator answers of the machine.
TEST_F(SheetSteps, TheDocumentSheetOpensWithTheWaitingLanguageAndTheMachinesAnswers) {
    StoreName(u"P1");  // not renamed: nothing repaired, the waiting values stay
    const WString tolvar = u"C:\\_vdlx\\Tolvar.ini";
    Put(tolvar, u"P1", u"VdlxInstDone", u"1");
    Put(tolvar, u"P1", u"DispLang", u"259");  // the low byte: 3
    for (const char* admin : {"1", "0"}) {
        SCOPED_TRACE(admin);
        ASSERT_TRUE(VxConfigSet("admin", admin));
        core::ResetEnvironmentCaches();
        core::PurgeContextCache(1);
        ASSERT_EQ(OpenDocumentSheet(), 1);
        core::PrinterContext* ctx = SheetContext(docInfo_);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmLanguageID), 3u);
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmAdmin), admin[0] == '1' ? 1u : 0u);
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmTSE), 0u);
        EXPECT_EQ(CloseDocumentSheet(false), 1);
    }
}

// Either sheet takes the user's region as it opens, whatever the settings
// stored or handed in remember: the country group of the user's country
// (1, 2 or 5; 0 for any other) becomes rdmLocaleID.
TEST_F(SheetSteps, BothSheetsTakeTheUsersRegionAsTheyOpen) {
    struct Case {
        const char* country;
        core::SettingWord group;
    } const cases[] = {{"1", 1}, {"27", 2}, {"49", 0}, {"55", 5}, {"1", 1}};
    for (const bool document : {true, false}) {
        SCOPED_TRACE(document ? "document sheet" : "device sheet");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.country);
            ASSERT_TRUE(VxConfigSet("country", c.country));
            core::PurgeContextCache(1);
            ASSERT_EQ(document ? OpenDocumentSheet() : OpenDeviceSheet(), 1);
            core::PrinterContext* ctx = SheetContext(document ? docInfo_ : devInfo_);
            ASSERT_NE(ctx, nullptr);
            EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmLocaleID), c.group);
            EXPECT_EQ(ctx->workArea->countryGroup, c.group);
            // Stored with the other value, so that the next opening starts
            // from a value it must replace.
            core::SetSettingValue(ctx, sid::rdmLocaleID, c.group == 1 ? 0 : 1);
            EXPECT_EQ(document ? CloseDocumentSheet(true) : CloseDeviceSheet(true), 1);
        }
    }
    ASSERT_TRUE(VxConfigSet("country", "1"));
}

// An apply of the document sheet (the sheet's Apply, and the apply OK runs
// first) hands the caller the applied device mode (and stores the user's
// settings): a Cancel afterwards keeps it and answers OK (the host learns
// 1), as the caller's output holds what was applied. Without an
// apply, Cancel hands back the device mode the sheet opened with and
// answers Cancel.
TEST_F(SheetSteps, AnApplyOfTheDocumentSheetHoldsWhateverClosesIt) {
    static LONG_PTR lastResult;
    struct Recorder {
        static LONG_PTR CALLBACK Call(HANDLE host, UINT function, LPARAM lParam1, LPARAM lParam2) {
            if (function == ui::kCpsSetResult) lastResult = lParam2;
            return ui64test::TakeEveryPage(host, function, lParam1, lParam2);
        }
    };
    struct Case {
        const char* what;
        bool apply, ok;
        LONG_PTR result;
        bool kept;
    } const cases[] = {
        {"apply, then Cancel", true, false, 1, true},
        {"apply, then OK", true, true, 1, true},
        {"Cancel alone", false, false, 0, false},
        {"OK alone", false, true, 1, true},
    };
    uint16_t copies = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(OpenDocumentSheet(), 1);
        core::PrinterContext* ctx = SheetContext(docInfo_);
        ASSERT_NE(ctx, nullptr);
        const uint16_t before = uint16_t(core::GetSettingValue(ctx, sid::dmCopies));
        ++copies;
        ASSERT_NE(before, copies);
        docInfo_.pfnComPropSheet = &Recorder::Call;
        ui::SheetHostOf(ctx)->callback = &Recorder::Call;
        lastResult = -1;
        core::SetSettingValue(ctx, sid::dmCopies, copies);
        if (c.apply) {
            ctx->workArea->dialogAccepted = 1;
            EXPECT_EQ(ui::ApplyDeviceSettings(ctx), 1);
            EXPECT_EQ(core::ReadLe16(output_.data() + core::dmo::Copies), copies) << "the output after the apply";
            EXPECT_EQ(lastResult, 1) << "the host after the apply";
        }
        ASSERT_EQ(CloseDocumentSheet(c.ok), 1);
        EXPECT_EQ(lastResult, c.result);
        EXPECT_EQ(core::ReadLe16(output_.data() + core::dmo::Copies), c.kept ? copies : before);
    }
}

// The document sheet asks the print-notification library of the system
// directory for its job-notification switches as it opens: the library's
// answer where there is one, both switches off where there is none.
TEST_F(SheetSteps, TheDocumentSheetAsksTheNotificationLibraryAsItOpens) {
    StoreName(u"P1");
    const std::string library = Host(u"C:\\Windows\\System32\\Sorrel.dll");
    ::setenv("VX_SORREL_CAPS", "3", 1);
    ::setenv("VX_SORREL_VALUE", "0", 1);
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        if (installed)
            CopyHostFile(testsupport::BinDir() + "/Sorrel.dll", library);
        else
            std::filesystem::remove(library);
        core::PurgeContextCache(1);
        ASSERT_EQ(OpenDocumentSheet(), 1);
        core::PrinterContext* ctx = SheetContext(docInfo_);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmSupportFunc2SelectJobComplete), installed ? 1u : 0u);
        EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmSupportFunc2SelectJobErr), installed ? 1u : 0u);
        EXPECT_EQ(CloseDocumentSheet(false), 1);
    }
    for (const char* n : {"VX_SORREL_CAPS", "VX_SORREL_VALUE", "VX_SORREL_PRINTER"}) ::unsetenv(n);
}

// On a terminal server a user's copy of the printer's data is made before a
// context is opened for the user: by the document sheet, the silent path
// through the spooler, DrvDocumentProperties, DrvAdvancedDocumentProperties
// (whose sheet cannot open here) and the model's capability answers.
TEST_F(SheetSteps, EveryRoadChecksTheUsersCopyOfThePrintersData) {
    ASSERT_TRUE(DrvPrinterEvent(W(TEXT("P1")), PRINTER_EVENT_INITIALIZE, 0, 0));
    WriteHostFile(Host(u"C:\\_vdlx\\Mine.rsd"), "[P1]\r\nrdmCopies=2\r\n");
    Put(kMachineIni, u"P1", u"Count", u"1");
    Put(kMachineIni, u"P1", u"PresetList0", u"C:\\_vdlx\\Mine.rsd");
    Put(kMachineIni, u"P1", u"PresetList0Name", u"Mine");
    TerminalServer(true);
    using DocProc = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
    using AdvancedProc = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*);
    std::vector<BYTE> out(core::kDevmodeTotalSize, 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    struct Road {
        const char* what;
        std::function<void()> run;
    };
    const Road roads[] = {
        {"document sheet", [&] { OpenAndCancelDocumentSheet(); }},
        {"DocumentPropertiesW without a prompt", [&] { EXPECT_EQ(SilentThroughTheSpooler(), 1); }},
        {"DrvDocumentProperties",
         [&] {
             HMODULE m = Module();
             auto proc = reinterpret_cast<DocProc>(reinterpret_cast<void*>(GetProcAddress(m, "DrvDocumentProperties")));
             ASSERT_NE(proc, nullptr);
             EXPECT_EQ(proc(nullptr, printer_, const_cast<LPWSTR>(kPrinterName), dm, nullptr, DM_OUT_BUFFER), 1);
             FreeLibrary(m);
         }},
        {"DrvAdvancedDocumentProperties",
         [&] {
             HMODULE m = Module();
             auto proc = reinterpret_cast<AdvancedProc>(
                 reinterpret_cast<void*>(GetProcAddress(m, "DrvAdvancedDocumentProperties")));
             ASSERT_NE(proc, nullptr);
             EXPECT_EQ(proc(nullptr, printer_, const_cast<LPWSTR>(kPrinterName), dm, nullptr), 0);
             FreeLibrary(m);
         }},
        {"DeviceCapabilitiesW DC_PAPERS",
         [&] { EXPECT_GT(DeviceCapabilitiesW(kPrinterName, TEXT("LPT1:"), DC_PAPERS, nullptr, nullptr), 0); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        std::filesystem::remove_all(Host(u"C:\\Users\\user\\_vdlx"));
        road.run();
        EXPECT_EQ(ReadHostFile(Host(u"C:\\Users\\user\\_vdlx\\Mine.rsd")), "[P1]\r\nrdmCopies=2\r\n");
        EXPECT_EQ(Key(kUserIni, u"P1", u"DrvInstTime").size(), 14u);
    }
    // The constant answers need no copy.
    std::filesystem::remove_all(Host(u"C:\\Users\\user\\_vdlx"));
    EXPECT_EQ(DeviceCapabilitiesW(kPrinterName, TEXT("LPT1:"), DC_SIZE, nullptr, nullptr), 220);
    EXPECT_FALSE(std::filesystem::exists(Host(kUserIni)));
}

// ---- the document sheet's OK ------------------------------------------------------------

// OK of the document sheet hands the document's items to the job-control
// plug-in, empties a sign-in name and a password the user left empty (all
// of them while the authentication mode is off): the plug-in is told the
// name is gone and is given the emptied password; then the user's item is
// read back. Cancel asks the plug-in nothing.
TEST_F(SheetSteps, OkEmptiesTheSignInTextsTheUserLeftEmpty) {
    struct Case {
        const char* what;
        int mode;
        const char16_t* name;
        const char16_t* password;
        bool notified, passwordSent;
    } const cases[] = {
        {"authentication off", 0, u"anna", u"secret", true, true},
        {"name and password given", 1, u"anna", u"secret", false, false},
        {"no password", 1, u"anna", u"", false, true},
        {"no name", 1, u"", u"secret", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(OpenDocumentSheet(), 1);
        core::PrinterContext* ctx = SheetContext(docInfo_);
        ASSERT_NE(ctx, nullptr);
        core::SetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode, core::SettingWord(c.mode));
        SetText(ctx, sid::wdmAuthenticationUserName, c.name);
        SetText(ctx, sid::wdmAuthenticationPassword, c.password);
        std::filesystem::remove(jcLog_);
        ASSERT_EQ(CloseDocumentSheet(true), 1);
        const std::vector<std::string> log = JcLog();
        EXPECT_EQ(CountPrefix(log, "notify 9"), c.notified ? 1u : 0u);
        // Item 10, the password: sent only emptied, never with its text.
        EXPECT_EQ(CountPrefix(log, "set 10 "), c.passwordSent ? 1u : 0u);
        for (const std::string& line : log) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        // Items 2-5, 8 and 16 (mask 16542) first, the user's item 1 read back last.
        EXPECT_EQ(CountPrefix(log, "set 2 "), 1u);
        EXPECT_EQ(CountPrefix(log, "set 16 "), 1u);
        EXPECT_EQ(CountPrefix(log, "get 1 "), 1u);
        EXPECT_EQ(CountPrefix(log, "close"), 1u);
    }
    ASSERT_EQ(OpenDocumentSheet(), 1);
    std::filesystem::remove(jcLog_);
    ASSERT_EQ(CloseDocumentSheet(false), 1);
    EXPECT_TRUE(JcLog().empty());
}

// ---- user information handed out -----------------------------------------------------------

// The user information the printer's data keeps (as an installation stores
// it: owner and user names under their settings-file keys) goes into every
// device mode the document properties hand out, on the silent road and at
// the sheet's OK. An item the printer's data does not keep stays as the user
// set it, and a password planted in the printer's data never reaches a
// device mode.
TEST_F(SheetSteps, HandedOutDeviceModesCarryThePrintersUserInformation) {
    SetText(ctx_, sid::rdmOwnerName, u"Sales");
    SetText(ctx_, sid::rdmUserID, u"4711");
    SetText(ctx_, sid::rdmJOBPassword, u"planted");
    for (uint16_t id : {sid::rdmOwnerName, sid::rdmUserID, sid::rdmJOBPassword})
        ASSERT_TRUE(ui::WriteSettingUnderOwnName(printer_, ctx_, id)) << id;
    DeletePrinterDataW(printer_, const_cast<LPWSTR>(TEXT("rdmDocumentName")));
    // What a handed-out device mode holds for a text setting.
    auto textOf = [&](const std::vector<BYTE>& devmode, uint16_t id) {
        core::PrinterContext* view = Context(printer_);
        EXPECT_NE(view, nullptr);
        if (!view) return WString(u"<no context>");
        std::memcpy(view->devmode, devmode.data(), core::kDevmodeTotalSize);
        core::SetSettingAreaOffsets(view->devmode);
        WCHAR text[260] = {};
        core::GetSettingText(view, core::FindContextSetting(view, id), text);
        return WString(reinterpret_cast<const char16_t*>(text));
    };

    std::vector<BYTE> silent(core::kDevmodeTotalSize, 0);
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(kPrinterName),
                                  reinterpret_cast<DEVMODEW*>(silent.data()), nullptr, DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(textOf(silent, sid::rdmOwnerName), u"Sales");
    EXPECT_EQ(textOf(silent, sid::rdmUserID), u"4711");
    EXPECT_EQ(textOf(silent, sid::rdmJOBPassword), u"");

    ASSERT_EQ(OpenDocumentSheet(), 1);
    core::PrinterContext* sheet = SheetContext(docInfo_);
    ASSERT_NE(sheet, nullptr);
    // An empty value, as a printer's first use stores it, sets nothing: the
    // document name the user typed stays.
    SetText(ctx_, sid::rdmDocumentName, u"");
    ASSERT_TRUE(ui::WriteSettingUnderOwnName(printer_, ctx_, sid::rdmDocumentName));
    SetText(sheet, sid::rdmOwnerName, u"Typed");
    SetText(sheet, sid::rdmDocumentName, u"Report");
    ASSERT_EQ(CloseDocumentSheet(true), 1);
    EXPECT_EQ(textOf(output_, sid::rdmOwnerName), u"Sales");
    EXPECT_EQ(textOf(output_, sid::rdmUserID), u"4711");
    EXPECT_EQ(textOf(output_, sid::rdmDocumentName), u"Report");
    EXPECT_EQ(textOf(output_, sid::rdmJOBPassword), u"");
}

// With the machine's custom set-up switched on, OK of either sheet keeps the
// printer-level settings as the printer's defaults: in its default settings
// file ("DefaultRst") and in the printer-settings text. Switched off, and on
// Cancel, neither file is written.
TEST_F(SheetSteps, OkWithTheCustomSetUpKeepsThePrinterLevelSettingsAsDefaults) {
    const WString rsb = u"C:\\_vdlx\\Office.rsb";
    const WString text = u"C:\\_vdlx\\Quistal.txt";
    std::string language;
    for (const WCHAR* c = core::GetContextLanguageSection(ctx_); c && *c; ++c) language += char(*c);
    const std::string before = "[" + language + "]\r\nNumDeficonfiles=0\r\n";
    struct Case {
        const char* what;
        bool device, on, ok;
    } const cases[] = {
        {"document sheet, switch on", false, true, true},  {"device sheet, switch on", true, true, true},
        {"document sheet, switch off", false, false, true}, {"device sheet, switch off", true, false, true},
        {"document sheet cancelled", false, true, false},    {"device sheet cancelled", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HKEY setup = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\VdlxDrvCustomSetup"), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &setup, nullptr),
                  ERROR_SUCCESS);
        const DWORD on = c.on ? 1 : 0;
        ASSERT_EQ(RegSetValueExW(setup, TEXT("SaveDeviceSetup"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), 4),
                  ERROR_SUCCESS);
        RegCloseKey(setup);
        WriteHostFile(Host(rsb), before);
        std::filesystem::remove(Host(text));
        ASSERT_EQ(c.device ? OpenDeviceSheet() : OpenDocumentSheet(), 1);
        core::PrinterContext* ctx = SheetContext(c.device ? devInfo_ : docInfo_);
        ASSERT_NE(ctx, nullptr);
        Put(reinterpret_cast<const char16_t*>(core::GetDataIniPath(ctx)), u"P1", u"DefaultRst", rsb);
        core::SetSettingValue(ctx, sid::rdmPrinterMemory, 96);
        ASSERT_EQ(c.device ? CloseDeviceSheet(c.ok) : CloseDocumentSheet(c.ok), 1);
        const std::string after = ReadHostFile(Host(rsb));
        const bool kept = c.on && c.ok;
        EXPECT_EQ(after.find("\r\nrdmPrinterMemory=96\r\n") != std::string::npos, kept) << after.substr(0, 200);
        EXPECT_NE(after.find("NumDeficonfiles=0"), std::string::npos);
        EXPECT_EQ(ReadHostFile(Host(text)).find("[VDLXPrnSection]") != std::string::npos, kept);
    }
}

// ---- reset to defaults --------------------------------------------------------------------

// The user interface's reset to the model's defaults (a device mode of
// another size) keeps the tray an administrator locked; without the lock the
// tray is reset with everything else.
TEST_F(SheetSteps, AResetToDefaultsKeepsALockedTray) {
    const core::SettingWord defaultTray = core::GetSettingValue(ctx_, sid::dmDefaultSource);
    const core::SettingWord otherTray = defaultTray == 260 ? 261 : 260;
    for (const int locked : {1, 0}) {
        SCOPED_TRACE(locked);
        core::SetSettingValue(ctx_, sid::rdmLock000InfoBitTray, core::SettingWord(locked));
        core::SetSettingValue(ctx_, sid::dmDefaultSource, otherTray);
        core::SetSettingValue(ctx_, sid::dmCopies, 5);
        // A device mode that claims another private size is reset.
        core::WriteLe16(ctx_->devmode + core::dmo::DriverExtra, 64);
        ui::CheckDevmodeState(ctx_);
        EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmCopies), 1u);
        EXPECT_EQ(core::GetSettingValue(ctx_, sid::dmDefaultSource), locked ? otherTray : defaultTray);
    }
}

}  // namespace

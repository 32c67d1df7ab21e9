// The spooler's calls into the user-interface module: printer events,
// driver upgrade, document events, the job query, and the language library
// path of the document-start text table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "platform/machine.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/printer_events.h"

namespace {

using Log = std::vector<std::string>;

// Fixture that points the VDLX_TALVREN_LOG variable at a file under the test root, so each test
// can read back the lines written there during its calls, and that probes printer data by name.
class PrinterEventsTest : public ui64test::UiModulePrinter {
protected:
    // Returns at once when the base fixture skipped or failed fatally, so the log path and
    // environment are only set up for a usable printer.
    void SetUp() override {
        UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The third argument 1 makes setenv overwrite any value already set, and the unset that
        // follows keeps a script variable from the outer environment out of the tests.
        jcLog_ = Root() + "/talvren.log";
        ::setenv("VDLX_TALVREN_LOG", jcLog_.c_str(), 1);
        ::unsetenv("VDLX_TALVREN_SCRIPT");
    }
    // Restores admin to "1" even when a test that set it to "0" failed before its own reset, so
    // later tests run as administrator.
    void TearDown() override {
        ::unsetenv("VDLX_TALVREN_LOG");
        VxConfigSet("admin", "1");
        UiModulePrinter::TearDown();
    }
    // Copies the built Talvren.DLL into the host's x64 driver directory; tests that expect lines
    // in the Talvren log call this first.
    void InstallJobControl() {
        WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Talvren.DLL"),
                      ReadHostFile(testsupport::BinDir() + "/Talvren.DLL"));
    }
    // A log file that was never written makes the stream fail, so the loop does not run and the
    // result is empty.
    Log JcLog() const {
        Log out;
        std::ifstream in(jcLog_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Asks with a zero-length buffer: ERROR_MORE_DATA means the value exists but did not fit,
    // ERROR_SUCCESS covers a value of zero length, and any other code counts as absent.
    bool HasData(const WCHAR* name) {
        DWORD type = 0, needed = 0;
        BYTE probe[4];
        const DWORD r = GetPrinterDataW(printer_, const_cast<LPWSTR>(name), &type, probe, 0, &needed);
        return r == ERROR_MORE_DATA || r == ERROR_SUCCESS;
    }
    std::string jcLog_;
};

// The Win32 signatures take non-const pointers; the literals passed through this are only read in
// these tests.
WCHAR* Name(const char16_t* text) { return const_cast<WCHAR*>(text); }

TEST_F(PrinterEventsTest, DocumentEventAnswers) {
    struct Case {
        INT escape;
        INT answer;
    } const cases[] = {
        {0, DOCUMENTEVENT_UNSUPPORTED},
        {DOCUMENTEVENT_CREATEDCPRE, DOCUMENTEVENT_SUCCESS},
        {DOCUMENTEVENT_CREATEDCPOST, DOCUMENTEVENT_SUCCESS},
        {DOCUMENTEVENT_STARTDOC, DOCUMENTEVENT_SUCCESS},
        {DOCUMENTEVENT_STARTPAGE, DOCUMENTEVENT_SUCCESS},
        {DOCUMENTEVENT_ENDPAGE, DOCUMENTEVENT_UNSUPPORTED},
        {DOCUMENTEVENT_ENDDOC, DOCUMENTEVENT_UNSUPPORTED},
        {DOCUMENTEVENT_STARTDOCPOST, DOCUMENTEVENT_SUCCESS},
        {DOCUMENTEVENT_ESCAPE, DOCUMENTEVENT_UNSUPPORTED},
        // Only the low 16 bits choose.
        {0x10000, DOCUMENTEVENT_UNSUPPORTED},
        {0x10000 | DOCUMENTEVENT_CREATEDCPOST, DOCUMENTEVENT_SUCCESS},
    };
    // The DC and both buffers are null with sizes 0, so each answer depends on the escape number
    // alone.
    for (const Case& c : cases)
        EXPECT_EQ(DrvDocumentEvent(printer_, nullptr, c.escape, 0, nullptr, 0, nullptr), c.answer) << c.escape;
}

TEST_F(PrinterEventsTest, UpgradeTakesLevelOneOnly) {
    DRIVER_UPGRADE_INFO_1 info{Name(u"P1"), Name(u"C:\\old")};
    // Clearing the error before each call makes sure ERROR_INVALID_PARAMETER was set by that call
    // and not left from an earlier one.
    SetLastError(0);
    EXPECT_FALSE(DrvUpgradePrinter(2, reinterpret_cast<BYTE*>(&info)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_FALSE(DrvUpgradePrinter(1, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    DRIVER_UPGRADE_INFO_1 missing{Name(u"No such printer"), nullptr};
    SetLastError(0);
    EXPECT_FALSE(DrvUpgradePrinter(1, reinterpret_cast<BYTE*>(&missing)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // Removing the value first lets the check after a successful level-one upgrade show that the
    // upgrade wrote it.
    DeletePrinterDataW(printer_, Name(u"DriverGRFileName"));
    EXPECT_TRUE(DrvUpgradePrinter(1, reinterpret_cast<BYTE*>(&info)));
    EXPECT_TRUE(HasData(u"DriverGRFileName"));
}

TEST_F(PrinterEventsTest, JobQueryMergesTheJobsDeviceMode) {
    EXPECT_FALSE(DevQueryPrintEx(nullptr));
    DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, printer_, nullptr, nullptr, 0, 0};
    EXPECT_TRUE(DevQueryPrintEx(&info));

    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    // A copy of the context's kDevmodeTotalSize bytes, so the edits below leave the context's own
    // device mode unchanged.
    std::vector<BYTE> dm(ctx->devmode, ctx->devmode + core::kDevmodeTotalSize);
    info.pDevMode = reinterpret_cast<DEVMODEW*>(dm.data());
    EXPECT_TRUE(DevQueryPrintEx(&info));
    // A device mode that claims no size cannot be merged.
    std::vector<BYTE> broken(dm);
    // Both little-endian bytes of dmSize and of dmDriverExtra are cleared, so the device mode
    // claims a total size of zero.
    broken[offsetof(DEVMODEW, dmSize)] = 0;
    broken[offsetof(DEVMODEW, dmSize) + 1] = 0;
    broken[offsetof(DEVMODEW, dmDriverExtra)] = 0;
    broken[offsetof(DEVMODEW, dmDriverExtra) + 1] = 0;
    info.pDevMode = reinterpret_cast<DEVMODEW*>(broken.data());
    EXPECT_FALSE(DevQueryPrintEx(&info));
}

TEST_F(PrinterEventsTest, InitializeRunsTheFirstUseOnce) {
    // With BatchInstallDone absent, the first INITIALIZE runs the first-use work and writes both
    // values; the flag it leaves makes the second call skip that work.
    DeletePrinterDataW(printer_, Name(u"BatchInstallDone"));
    DeletePrinterDataW(printer_, Name(u"DriverGRFileName"));
    EXPECT_TRUE(DrvPrinterEvent(Name(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_TRUE(HasData(u"BatchInstallDone"));
    EXPECT_TRUE(HasData(u"DriverGRFileName"));
    // Done already: nothing is written again.
    DeletePrinterDataW(printer_, Name(u"DriverGRFileName"));
    EXPECT_TRUE(DrvPrinterEvent(Name(u"P1"), PRINTER_EVENT_INITIALIZE, 0, 0));
    EXPECT_FALSE(HasData(u"DriverGRFileName"));
    // An unknown printer cannot be opened.
    EXPECT_FALSE(DrvPrinterEvent(Name(u"No such printer"), PRINTER_EVENT_INITIALIZE, 0, 0));
    // Events without work answer TRUE.
    EXPECT_TRUE(DrvPrinterEvent(Name(u"P1"), PRINTER_EVENT_CACHE_REFRESH, 0, 0));
    EXPECT_TRUE(DrvPrinterEvent(Name(u"P1"), PRINTER_EVENT_ATTRIBUTES_CHANGED, 0, 0));
}

TEST_F(PrinterEventsTest, DeleteConnectionReachesThePluginForAPrintOnlyUser) {
    InstallJobControl();
    // Admin "0" stands for a print-only user; it is set back right after the call so the later
    // checks do not depend on it.
    ASSERT_TRUE(VxConfigSet("admin", "0"));
    EXPECT_TRUE(DrvPrinterEvent(Name(u"P1"), PRINTER_EVENT_DELETE_CONNECTION, 0, 0));
    VxConfigSet("admin", "1");
    const Log log = JcLog();
    const Log expected{"open P1",  "set 1 kind 1 size 18 text ", "notify 2", "notify 3", "notify 4", "notify 5",
                       "notify 8", "notify 9",                   "notify 10", "close"};
    // rfind(prefix, 0) == 0 is a prefix test; only open, set, notify and close lines are kept, so
    // other lines in the log do not affect the comparison.
    Log calls;
    for (const std::string& line : log)
        if (line.rfind("open", 0) == 0 || line.rfind("set", 0) == 0 || line.rfind("notify", 0) == 0 ||
            line == "close")
            calls.push_back(line);
    EXPECT_EQ(calls, expected);
}

TEST_F(PrinterEventsTest, DeleteTellsThePlugin) {
    InstallJobControl();
    EXPECT_TRUE(DrvPrinterEvent(Name(u"P1"), PRINTER_EVENT_DELETE, 0, 0));
    Log notes;
    for (const std::string& line : JcLog())
        if (line.rfind("notify", 0) == 0) notes.push_back(line);
    EXPECT_EQ(notes, (Log{"notify 256", "notify 257", "notify 258"}));
    // Without any access nothing happens, and the answer is still TRUE.
    EXPECT_TRUE(DrvPrinterEvent(Name(u"No such printer"), PRINTER_EVENT_DELETE, 0, 0));
}

TEST_F(PrinterEventsTest, AddConnectionRunsAsTheSpooler) {
    EXPECT_TRUE(DrvPrinterEvent(Name(u"P1"), PRINTER_EVENT_ADD_CONNECTION, 0, 0));
    EXPECT_FALSE(DrvPrinterEvent(Name(u"No such printer"), PRINTER_EVENT_ADD_CONNECTION, 0, 0));
}

TEST_F(PrinterEventsTest, LanguageLibraryPathFromTheHelpName) {
    // The help name's extension is replaced by "dll" in the driver directory, e.g. "Help_us.chm"
    // becomes dir + "Help_us.dll"; a name with no dot, or no value, yields dir + "dll". Names with
    // "..", a separator or a drive prefix are refused and the path stays empty.
    const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    struct Case {
        const char16_t* help;  // null: no value
        bool built;
        std::u16string path;
    } const cases[] = {
        {u"Help_us.chm", true, dir + u"Help_us.dll"},
        {u"Help.us.chm", true, dir + u"Help.us.dll"},
        {u"Help", true, dir + u"dll"},
        {nullptr, true, dir + u"dll"},
        {u"..\\evil.chm", false, u""},
        {u"C:\\Temp\\evil.chm", false, u""},
        {u"sub/evil.chm", false, u""},
        {u"D:evil.chm", false, u""},
        {u"..", false, u""},
        // The driver directory and a name of 250 characters do not fit MAX_PATH.
        {nullptr, false, u""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        std::u16string help = c.help ? c.help : u"";
        // The table entry at index 9 is null; its 250-character name is built here, so dir plus
        // that name is too long for MAX_PATH.
        if (index == 9) help = std::u16string(250, u'a') + u".c";
        // Deleting before each case keeps the previous case's value from carrying over, which is
        // how the null cases run with no value at all.
        DeletePrinterDataW(printer_, Name(u"HelpFileName"));
        if (!help.empty()) {
            // The size counts the terminating null, two bytes per UTF-16 unit: "Help" is stored as
            // 10 bytes.
            ASSERT_EQ(SetPrinterDataW(printer_, Name(u"HelpFileName"), REG_SZ,
                                      reinterpret_cast<BYTE*>(help.data()), DWORD((help.size() + 1) * 2)),
                      DWORD(ERROR_SUCCESS));
        }
        // Zeroed so that a refused name, which writes nothing, compares equal to the empty
        // expected path.
        WCHAR path[MAX_PATH + 1] = {};
        EXPECT_EQ(ui::BuildLanguageDllPath(printer_, path), c.built ? 1 : 0);
        EXPECT_EQ(std::u16string(path), c.path);
        ++index;
    }
}

TEST_F(PrinterEventsTest, TextsStayEmptyWithoutTheLibrary) {
    DeletePrinterDataW(printer_, Name(u"HelpFileName"));
    core::EscapeTextTable table = core::kEscapeTextRows;
    // Puts a character in the first row so the loop below shows the fill clears the text rather
    // than finding it already empty.
    table[0].text[0] = u'x';
    ui::FillEscapeTextTable(printer_, &table);
    for (const core::EscapeTextEntry& row : table) EXPECT_EQ(row.text[0], 0);
    // The ids come from kEscapeTextRows and are left as they were when no text is loaded.
    EXPECT_EQ(table[0].valueId, 731);
    EXPECT_EQ(table[2].stringId, 15002);
    EXPECT_EQ(table[3].valueId, 0);
}

}  // namespace

namespace {

// A printer added through the spooler is initialised by the module as the
// spooler tells it; deleting it tells the module before it goes.
TEST_F(PrinterEventsTest, SpoolerAddAndDeleteSendTheEvents) {
    InstallJobControl();
    PRINTER_INFO_2W info{};
    info.pPrinterName = Name(u"P2");
    info.pDriverName = Name(u"VDLX Office Printer");
    info.pPortName = Name(u"LPT1:");
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(added, nullptr);
    BYTE done[4] = {};
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(added, Name(u"BatchInstallDone"), &type, done, sizeof done, &needed),
              DWORD(ERROR_SUCCESS));
    // The flag is read into four bytes; its low byte is 1 in little-endian order.
    EXPECT_EQ(done[0], 1);
    // Adding the same name again fails with ERROR_PRINTER_ALREADY_EXISTS, and level 1 is refused
    // with ERROR_INVALID_LEVEL.
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PRINTER_ALREADY_EXISTS));
    EXPECT_EQ(AddPrinterW(nullptr, 1, reinterpret_cast<BYTE*>(&info)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_LEVEL));

    // The handle is still closed after the delete; the failed open that follows shows the printer
    // is gone.
    ASSERT_TRUE(DeletePrinter(added));
    ClosePrinter(added);
    HANDLE gone = nullptr;
    EXPECT_FALSE(OpenPrinterW(Name(u"P2"), &gone, nullptr));
    std::vector<std::string> notes;
    for (const std::string& line : JcLog())
        if (line.rfind("notify 25", 0) == 0) notes.push_back(line);
    EXPECT_EQ(notes, (std::vector<std::string>{"notify 256", "notify 257", "notify 258"}));
}

}  // namespace

// The sample printer with the files of its driver in the printer-driver
// directory: the two built modules, the sample model description and the
// resource library the model names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "platform/machine.h"
#include "tests/support/printer_fixture.h"
#include "ui64/engine/messages.h"
#include "ui64/install/install_files.h"
#include "ui64/sheet_hosting.h"
#include "ui64/ui_context.h"

namespace ui64test {

// A file's last-write time (0 when it cannot be opened), and setting it.
inline uint64_t LastWriteTime(const std::u16string& path) {
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    FILETIME ft{};
    GetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline bool SetLastWriteTime(const std::u16string& path, uint64_t t) {
    HANDLE h = CreateFileW(reinterpret_cast<const WCHAR*>(path.c_str()), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    FILETIME ft{DWORD(t), DWORD(t >> 32)};
    const BOOL ok = SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    return ok != FALSE;
}

// The machine made a Windows 2000 server with or without terminal services
// (the environment's cached answers of this process reset).
inline void SetTerminalServer(bool on) {
    VxConfigSet("version.major", "5");
    VxConfigSet("version.minor", "0");
    VxConfigSet("version.producttype", on ? "3" : "1");
    VxConfigSet("terminalserver", on ? "1" : "0");
    core::ResetEnvironmentCaches();
}

// The host side of a property sheet that takes every page and, as a host
// that never shows them, frees each page it was given.
inline LONG_PTR CALLBACK TakeEveryPage(HANDLE, UINT function, LPARAM lParam1, LPARAM) {
    if (function == ui::kCpsAddPropSheetPage) DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(lParam1));
    return 1;
}

class InstalledSamplePrinter : public testsupport::SamplePrinterTest {
protected:
    void SetUp() override {
        const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
        testsupport::SamplePrinterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CopyHostFile(testsupport::BinDir() + "/Ostrel.dll", Host(dir + u"Ostrel.dll"));
        CopyHostFile(testsupport::BinDir() + "/Corvel.dll", Host(dir + u"Corvel.dll"));
        CopyHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL", Host(dir + u"VDLXOF1.VDL"));
        CopyHostFile(testsupport::BinDir() + "/VxCoreus.dll", Host(dir + u"Dalvexus.dll"));
    }
};

// The sample printer reached through the module's own code (built into the
// test): its forms of the core installed, the printer open with full access.
class UiModulePrinter : public InstalledSamplePrinter {
protected:
    void SetUp() override {
        InstalledSamplePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        core::PurgeContextCache(1);
        ui::InstallUiForms();
        printer_ = Open(kPrinterName, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        for (core::PrinterContext* ctx : contexts_) ui::DestroyContextCore(ctx, core::kReleaseDestroy);
        contexts_.clear();
        CloseHandles();
        if (printer_) ClosePrinter(printer_);
        core::PurgeContextCache(1);
        core::SetContextForms(nullptr);
        core::SetModuleHooks(nullptr);
        InstalledSamplePrinter::TearDown();
    }
    // A context of the module on a printer (released at the end of the test).
    core::PrinterContext* Context(HANDLE printer, uint16_t flags = 0) {
        core::PrinterContext* ctx = ui::CreateContextMode(printer, nullptr, nullptr, flags, core::kOwnerUserInterface);
        if (ctx) contexts_.push_back(ctx);
        return ctx;
    }
    // A second driver of the same modules and model, with a help file, and a
    // printer of it.
    HANDLE AddHelpPrinter(const WCHAR* name, const WCHAR* helpFile) {
        testsupport::DriverSetup d;
        d.name = TEXT("VDLX Help Printer");
        d.driverPath = TEXT("Corvel.dll");
        d.configFile = TEXT("Ostrel.dll");
        d.dataFile = TEXT("VDLXOF1.VDL");
        d.helpFile = helpFile;
        d.builtModules = true;
        EXPECT_EQ(SetUpDriver(d), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(SetUpPrinter(name, d.name), DWORD(ERROR_SUCCESS));
        HANDLE h = Open(name, PRINTER_ALL_ACCESS);
        if (h) handles_.push_back(h);
        return h;
    }
    void CloseHandles() {
        for (HANDLE h : handles_) ClosePrinter(h);
        handles_.clear();
    }
    HANDLE printer_ = nullptr;
    std::vector<core::PrinterContext*> contexts_;
    std::vector<HANDLE> handles_;
};

// The module's printer with its data directory made and a context of the
// module on it, and the ini reads and writes the installation tests check.
class UiDataPrinter : public UiModulePrinter {
protected:
    void SetUp() override {
        UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ui::CreateDataDirectoryOfPrinter(printer_));
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
    }
    static const WCHAR* Wp(const std::u16string& s) { return reinterpret_cast<const WCHAR*>(s.c_str()); }
    void Put(const std::u16string& file, const std::u16string& section, const std::u16string& key,
             const std::u16string& value) {
        ASSERT_TRUE(core::IniWriteString(Wp(section), Wp(key), Wp(value), Wp(file)));
    }
    // The key's value, kIniAbsent when the file has none.
    std::u16string Key(const std::u16string& file, const std::u16string& section, const std::u16string& key) {
        WCHAR value[600] = {};
        core::IniReadString(Wp(section), Wp(key), Wp(kIniAbsent), value, 600, Wp(file));
        return std::u16string(reinterpret_cast<const char16_t*>(value));
    }
    static constexpr char16_t kIniAbsent[] = u"<absent>";
    core::PrinterContext* ctx_ = nullptr;
};

// The module's printer with the pages' resource library (its strings and
// messages) in the driver directory, a context of the module on it, its data
// directory made, and the message boxes recorded (answered OK) instead of
// shown.
class UiFeaturePrinter : public UiModulePrinter {
protected:
    void SetUp() override {
        UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Dalvexus.dll"),
                      ReadHostFile(testsupport::BinDir() + "/Dalvexus.dll"));
        ctx_ = Context(printer_);
        ASSERT_NE(ctx_, nullptr);
        dataIni_ = reinterpret_cast<const char16_t*>(core::GetDataIniPath(ctx_));
        dataDir_ = dataIni_.substr(0, dataIni_.rfind(u'\\'));
        std::filesystem::create_directories(Host(dataDir_));
        Boxes().clear();
        previousBox_ = ui::SetMessageBoxProc(RecordBox);
    }
    void TearDown() override {
        ui::SetMessageBoxProc(previousBox_);
        UiModulePrinter::TearDown();
    }
    // The texts of the message boxes shown since the test began.
    static std::vector<std::u16string>& Boxes() {
        static std::vector<std::u16string> boxes;
        return boxes;
    }
    static int RecordBox(HWND, const WCHAR* text, const WCHAR*, UINT) {
        Boxes().push_back(text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string());
        return IDOK;
    }
    // The settings file's "RstVersion" keys changed, which makes it another
    // driver's.
    void MakeForeign(const std::u16string& path) {
        std::string text = ReadHostFile(Host(path));
        for (size_t at = text.find("RstVersion="); at != std::string::npos; at = text.find("RstVersion=", at + 1))
            text.replace(at, text.find_first_of("\r\n", at) - at, "RstVersion=100");
        WriteHostFile(Host(path), text);
    }
    core::PrinterContext* ctx_ = nullptr;
    std::u16string dataIni_, dataDir_;
    ui::MessageBoxProc previousBox_ = nullptr;
};

}  // namespace ui64test

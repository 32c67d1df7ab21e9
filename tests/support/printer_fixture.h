// Test support of the spooler tests that build for both targets: printer
// drivers and printers installed the way an administrator installs them. On
// Linux through the stand-in's spooler set-up in the test's machine directory;
// on Windows through the real spooler calls (AddPrinterDriverW with the driver
// files copied into the printer-driver directory, AddPrinterW), removed again
// when the test ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/scratch_fixture.h"

namespace testsupport {

// A driver of the "Windows x64" environment, version 3. File names are
// relative to the printer-driver directory. dependentFiles is a multi-sz or
// null.
struct DriverSetup {
    LPCWSTR name = nullptr;
    LPCWSTR driverPath = nullptr;
    LPCWSTR configFile = nullptr;
    LPCWSTR dataFile = nullptr;
    LPCWSTR helpFile = nullptr;
    LPCWSTR dependentFiles = nullptr;
    // On Windows: the driver's .dll files are the build's modules of that name
    // (else small files that only stand for them, as the spooler tests need).
    bool builtModules = false;
    // A file (Windows path) installed as the data file in place of the
    // fixture model of that name: a model a test wrote.
    LPCWSTR dataSource = nullptr;
    // A driver package of the fixtures (a folder relative to fixtures/) whose
    // files the other names are taken from before the fixture models.
    const char* package = nullptr;
};

class PrinterTest : public ScratchTest {
protected:
    void TearDown() override;

    // Installs a driver; every file it names is put into the printer-driver
    // directory first: the build's module or the fixture model of that name
    // (or the data source), else a small file standing for it. Returns the
    // error code.
    DWORD SetUpDriver(const DriverSetup& driver);
    // Adds a local printer of an installed driver on port "LPT1:"
    // (ERROR_PRINTER_ALREADY_EXISTS, ERROR_UNKNOWN_PRINTER_DRIVER, ...).
    DWORD SetUpPrinter(LPCWSTR name, LPCWSTR driverName);
    // Removes a printer added by the test.
    DWORD RemovePrinter(LPCWSTR name);

    // Opens a printer with the access asked for (null when it fails).
    static HANDLE Open(LPCWSTR name, ACCESS_MASK access);

    // Fetches a block with the two-call probe; empty on failure.
    template <class Call>
    static std::vector<BYTE> Fetch(Call call) {
        DWORD need = 0;
        if (call(nullptr, 0, &need) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
        std::vector<BYTE> buf(need);
        DWORD need2 = 0;
        if (!call(buf.data(), need, &need2) || need2 != need) return {};
        return buf;
    }

private:
#ifndef _WIN32
    void PutBuiltDriverFiles(const DriverSetup& driver);
#endif
    std::vector<WString> printers_;
    std::vector<WString> drivers_;
};

// The spooler calls take names as LPWSTR.
inline LPWSTR W(const WCHAR* s) { return const_cast<LPWSTR>(s); }
// A string of an information block, "<null>" for none.
inline WString S(LPCWSTR s) { return s ? WString(s) : WString(TEXT("<null>")); }

// P lies inside the block.
inline bool Inside(const void* p, const std::vector<BYTE>& buf) {
    auto b = reinterpret_cast<uintptr_t>(buf.data());
    auto v = reinterpret_cast<uintptr_t>(p);
    return v >= b && v < b + buf.size();
}

// A wide string inside the block, with its terminator inside too.
inline bool StrInside(LPCWSTR s, const std::vector<BYTE>& buf) {
    if (!Inside(s, buf)) return false;
    auto end = reinterpret_cast<uintptr_t>(buf.data()) + buf.size();
    for (auto p = reinterpret_cast<uintptr_t>(s); p + 1 < end; p += 2)
        if (*reinterpret_cast<const WCHAR*>(p) == 0) return true;
    return false;
}

// The sample printer: the VDLX driver with its two modules, the sample
// model description (fixtures/models/VDLXOF1.VDL) and the English resource
// library the model names (Dalvexus.dll), and one printer of it. A test that
// sets machine_ to kFullerSample before SetUp gets the fuller sample machine
// instead: the model VDLXPR1.VDL with its driver package
// (fixtures/install/VDLXPR1: the driver ini, the default settings file, its
// presets and quality sets), initialised as the spooler initialises a
// printer it has added (the printer event).
class SamplePrinterTest : public PrinterTest {
protected:
    enum SampleMachine { kOfficeSample, kFullerSample };

    void SetUp() override;

    // Why the sample printer cannot be installed on this target ("" when it can).
    static std::string SampleDriverMissing();

    static constexpr const WCHAR* kDriverName = TEXT("VDLX Office Printer");
    static constexpr const WCHAR* kPrinterName = TEXT("P1");

    SampleMachine machine_ = kOfficeSample;

    // The printer event that initialises the printer on this machine, sent
    // to the user-interface module as the spooler sends it.
    ::testing::AssertionResult InitialisePrinter(LPCWSTR name);
    // A printer event (PRINTER_EVENT_*) sent to the user-interface module as
    // the spooler sends it.
    static ::testing::AssertionResult SendPrinterEvent(LPCWSTR name, INT event);
};

}  // namespace testsupport

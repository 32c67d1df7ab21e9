// Test support of the core's context tests: a machine with one printer of the
// VDLX driver and a bare context on it that carries a settings buffer, so
// settings can be read and written without a model description; and the
// sample printer: that printer with the sample model description and its
// resource library in the driver directory, and a context of open mode 0 on it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/model/loading.h"
#include "common/context/locks.h"
#include "tests/support/machine_fixture.h"

namespace coretest {

// Gives a bare context a zeroed settings buffer with the 64-bit layout: the
// public part of 220 bytes, then the three areas at 0, 1236 and 6500.
inline void GiveSettingsBuffer(core::PrinterContext* ctx) {
    ctx->devmode = static_cast<BYTE*>(core::AllocZeroed(core::kDevmodeWorkSize));
    const uint16_t dmSize = 220;
    std::memcpy(ctx->devmode + 68, &dmSize, 2);
    const uint16_t offs[3] = {0, 1236, 6500};
    std::memcpy(ctx->devmode + 361, offs, sizeof offs);
}

// Installs the VDLX driver (modules Corvel.dll and Ostrel.dll, the sample
// model's data file VDLXOF1.VDL) into the machine's spooler.
inline DWORD InstallVdlxDriver() {
    VX_DRIVER_SETUP drv{u"VDLX Office Printer", u"Corvel.dll", u"Ostrel.dll", u"VDLXOF1.VDL",
                        nullptr, nullptr, nullptr, nullptr};
    return VxSpoolerInstallDriver(&drv);
}
// Adds a printer of the VDLX driver.
inline DWORD AddVdlxPrinter(const char16_t* name) {
    VX_PRINTER_SETUP p{name, u"VDLX Office Printer", nullptr, 0, nullptr, nullptr, nullptr};
    return VxSpoolerAddPrinter(&p);
}

class SettingsContextTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The core keeps its handle of the settings-file mutex for the life of
        // the process, as on a machine that never changes; a test process
        // moves to a fresh machine directory for each test, so the core lets
        // the handle of an earlier test's machine go here, as at a module's
        // detach (the next lock opens this machine's mutex). A handle kept
        // from a removed machine directory locked nothing that a process
        // forked in this test could see.
        core::FreeCommonLocks();
        core::PurgeContextCache(1);
        core::ResetEnvironmentCaches();
        ASSERT_EQ(InstallVdlxDriver(), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(AddVdlxPrinter(u"P1"), DWORD(ERROR_SUCCESS));
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &printer_, &def));
        ctx_ = core::BuildContext(printer_, printer_, nullptr, 4, core::kOwnerUserInterface, 0, nullptr);
        ASSERT_NE(ctx_, nullptr);
        GiveSettingsBuffer(ctx_);
    }
    void TearDown() override {
        if (ctx_) core::ReleaseContext(ctx_, core::kReleaseDestroy);
        core::PurgeContextCache(1);
        if (printer_) ClosePrinter(printer_);
        core::ResetEnvironmentCaches();
        MachineTest::TearDown();
    }
    HANDLE printer_ = nullptr;
    core::PrinterContext* ctx_ = nullptr;
};

// The driver directory of the machine.
inline constexpr char16_t kDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
// The sample model names "Dalvex64.dll"; a context of the default language
// "us" loads it as "Dalvexus.dll". The core's resource library of the fixtures
// stands in for it.
inline constexpr char16_t kSampleResourceLibrary[] = u"Dalvexus.dll";

class SamplePrinterTest : public SettingsContextTest {
protected:
    void SetUp() override {
        core::FreeModelDescriptionCache();
        SettingsContextTest::SetUp();
        InstallSampleModel();
        InstallSampleResourceLibrary();
        open_ = core::BuildContext(printer_, printer_, nullptr, 0, core::kOwnerApplicationInterface, 0, nullptr);
        ASSERT_NE(open_, nullptr);
        ASSERT_NE(open_->devmode, nullptr);
        ASSERT_NE(open_->settingTable, nullptr);
    }
    void TearDown() override {
        if (open_) core::ReleaseContext(open_, core::kReleaseDestroy);
        open_ = nullptr;
        core::FreeModelDescriptionCache();
        SettingsContextTest::TearDown();
    }
    void InstallSampleModel() {
        WriteHostFile(Host(std::u16string(kDriverDirectory) + u"VDLXOF1.VDL"),
                      ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
    }
    void InstallSampleResourceLibrary() {
        WriteHostFile(Host(std::u16string(kDriverDirectory) + kSampleResourceLibrary),
                      ReadHostFile(testsupport::BinDir() + "/VxCoreus.dll"));
    }
    core::PrinterContext* open_ = nullptr;
};

}  // namespace coretest

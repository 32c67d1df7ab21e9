// Test support of the core's context tests: a machine with one printer of the
// VDLX driver and a bare context on it that carries a settings buffer, so
// settings can be read and written without a model description.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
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

class SettingsContextTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        core::PurgeContextCache(1);
        core::ResetEnvironmentCaches();
        VX_DRIVER_SETUP drv{u"VDLX Office Printer", u"Corvel.dll", u"Ostrel.dll", u"VDLXOF1.VDL",
                            nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(VxSpoolerInstallDriver(&drv), DWORD(ERROR_SUCCESS));
        VX_PRINTER_SETUP p{u"P1", u"VDLX Office Printer", nullptr, 0, nullptr, nullptr, nullptr};
        ASSERT_EQ(VxSpoolerAddPrinter(&p), DWORD(ERROR_SUCCESS));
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

}  // namespace coretest

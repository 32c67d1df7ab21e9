// Test support of Corvel's device and document tests: the sample printer, an
// output library installed under its Windows name with its capture, and the
// entry points called as the engine calls them (the module's own code is
// built into the test).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/model/loading.h"
#include "gr64/entry_points.h"
#include "gr64/module.h"
#include "gr64/pdev.h"
#include "gr64/render_context.h"
#include "host/stream/job_stream.h"
#include "platform/engine/control.h"
#include "tests/support/context_support.h"
#include "tests/support/output_capture.h"

namespace corveltest {

class PrintJobTest : public coretest::SamplePrinterTest {
protected:
    void SetUp() override {
        SamplePrinterTest::SetUp();
        vx::engine::ResetEngine();
        corvel::SetModuleInstance(reinterpret_cast<HINSTANCE>(this));
        corvel::InstallRenderingForms();
    }
    void TearDown() override {
        for (DHPDEV d : live_) corvel::DrvDisablePDEV(d);
        live_.clear();
        capture_.reset();
        core::SetContextForms(nullptr);
        core::SetModuleHooks(nullptr);
        corvel::SetModuleInstance(nullptr);
        vx::engine::ResetEngine();
        SamplePrinterTest::TearDown();
    }

    // The spool-library variant BUILT installed as the driver's Kelvast.DLL.
    void InstallSpool(const std::string& built) {
        testsupport::InstallBuiltLibrary(built, Host(std::u16string(coretest::kDriverDirectory) + u"Kelvast.DLL"));
    }
    // A filter plug-in variant installed in the driver directory.
    void InstallFilter(const std::string& built) {
        testsupport::InstallBuiltLibrary(built,
                                         Host(std::u16string(coretest::kDriverDirectory) + std::u16string(built.begin(), built.end())));
    }
    // The plug-in list file naming these filter libraries, in order.
    void ListFilters(const std::vector<std::string>& files) {
        std::string text = "[iVDLXFilter]\r\nCount=" + std::to_string(files.size()) + "\r\n";
        for (size_t i = 0; i < files.size(); ++i) text += "PluginID" + std::to_string(i) + "=F" + std::to_string(i) + "\r\n";
        for (size_t i = 0; i < files.size(); ++i)
            text += "[F" + std::to_string(i) + "]\r\nName=Filter" + std::to_string(i) + "\r\nInstallPath=" + files[i] + "\r\n";
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXPLUG.ini"), text);
    }
    testsupport::OutputCapture& Capture() {
        if (!capture_) capture_ = std::make_unique<testsupport::OutputCapture>(Root() + "/capture");
        return *capture_;
    }
    std::string DriverDir() const {
        std::u16string d = coretest::kDriverDirectory;
        return std::string(d.begin(), d.end() - 1);
    }

    // DrvEnablePDEV and DrvCompletePDEV as the engine calls them.
    corvel::DevicePdev* Enable(const DEVMODEW* devmode = nullptr) {
        std::memset(&gdi_, 0, sizeof gdi_);
        std::memset(&dev_, 0, sizeof dev_);
        HDEV hdev = vx::engine::NewDevice();
        DHPDEV d = corvel::DrvEnablePDEV(const_cast<DEVMODEW*>(devmode), nullptr, 0, nullptr, sizeof gdi_,
                                         reinterpret_cast<ULONG*>(&gdi_), sizeof dev_, &dev_, hdev,
                                         const_cast<LPWSTR>(u"VDLX Printer"), printer_);
        if (!d) return nullptr;
        corvel::DrvCompletePDEV(d, hdev);
        vx::engine::BindDevice(hdev, d);
        live_.push_back(d);
        return reinterpret_cast<corvel::DevicePdev*>(d);
    }
    void Disable(corvel::DevicePdev* pdev) {
        auto d = reinterpret_cast<DHPDEV>(pdev);
        for (auto it = live_.begin(); it != live_.end(); ++it)
            if (*it == d) {
                live_.erase(it);
                break;
            }
        corvel::DrvDisablePDEV(d);
    }
    // A surface object as the engine passes it to the document entry points.
    SURFOBJ* Surface(corvel::DevicePdev* pdev) {
        surfaces_.push_back(std::make_unique<SURFOBJ>());
        std::memset(surfaces_.back().get(), 0, sizeof(SURFOBJ));
        surfaces_.back()->dhpdev = reinterpret_cast<DHPDEV>(pdev);
        return surfaces_.back().get();
    }

    // The job stream the output received, decoded.
    vdlxstream::JobStream Decoded() {
        const std::string bytes = Capture().Bytes();
        return vdlxstream::DecodeJobStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    static std::string Tags(const vdlxstream::JobStream& s) {
        std::string out;
        for (const auto& b : s.blocks) {
            char t[8];
            std::snprintf(t, sizeof t, "%s%02X", out.empty() ? "" : " ", b.tag);
            out += t;
        }
        return out;
    }
    static std::string Opcodes(const vdlxstream::JobStream& s) {
        std::string out;
        for (const auto& r : s.records) {
            char t[8];
            std::snprintf(t, sizeof t, "%s%02X", out.empty() ? "" : " ", r.opcode);
            out += t;
        }
        return out;
    }

    GDIINFO gdi_{};
    DEVINFO dev_{};
    std::vector<DHPDEV> live_;
    std::vector<std::unique_ptr<SURFOBJ>> surfaces_;
    std::unique_ptr<testsupport::OutputCapture> capture_;
};

}  // namespace corveltest

// DocumentPropertiesW on the sample printer: the stand-in spooler loads the
// printer's configuration module and asks it for its device mode, filled
// with the printer's settings and merged with an application's.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"

namespace {

using testsupport::W;
namespace pub = core::dmo;

constexpr size_t kFullSize = 1236;

class DocumentProperties : public ui64test::InstalledSamplePrinter {
protected:
    void SetUp() override {
        InstalledSamplePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        printer_ = Open(kPrinterName, PRINTER_ACCESS_USE);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        InstalledSamplePrinter::TearDown();
    }
    LONG Call(BYTE* out, BYTE* in, DWORD mode) {
        return DocumentPropertiesW(nullptr, printer_, W(kPrinterName), reinterpret_cast<DEVMODEW*>(out),
                                   reinterpret_cast<DEVMODEW*>(in), mode);
    }
    std::vector<BYTE> Default() {
        std::vector<BYTE> out(kFullSize, 0xCD);
        EXPECT_EQ(Call(out.data(), nullptr, DM_OUT_BUFFER), 1);
        return out;
    }
    HANDLE printer_ = nullptr;
};

uint16_t U16(const std::vector<BYTE>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t U32(const std::vector<BYTE>& b, size_t at) { return U16(b, at) | uint32_t(U16(b, at + 2)) << 16; }
void Put16(std::vector<BYTE>& b, size_t at, uint16_t v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v) {
    Put16(b, at, uint16_t(v));
    Put16(b, at + 2, uint16_t(v >> 16));
}

TEST_F(DocumentProperties, SizeQueryAnswersTheFullDeviceMode) {
    EXPECT_EQ(Call(nullptr, nullptr, 0), LONG(kFullSize));
}

TEST_F(DocumentProperties, DefaultDeviceModeCarriesThisDriversPrivatePart) {
    const std::vector<BYTE> out = Default();
    EXPECT_EQ(U16(out, pub::SpecVersion), 0x401);
    EXPECT_EQ(U16(out, pub::Size), 220);
    EXPECT_EQ(U16(out, pub::DriverExtra), 1016);
    EXPECT_EQ(std::memcmp(out.data() + 220, "VDLX", 4), 0);
    // DM_COLLATE is decided by the printer: set with dmCollate 0 or 1, or
    // clear with dmCollate 0.
    const uint16_t collate = U16(out, pub::Collate);
    EXPECT_LE(collate, 1);
    if (!(U32(out, pub::Fields) & core::kDmCollate)) {
        EXPECT_EQ(collate, 0);
    }
}

TEST_F(DocumentProperties, OutputModeWithoutBufferFlagLeavesTheBufferAlone) {
    std::vector<BYTE> out(kFullSize, 0xCD);
    // DM_UPDATE alone: the stand-in passes no output to the driver.
    EXPECT_EQ(Call(out.data(), nullptr, DM_UPDATE), 1);
    EXPECT_EQ(out, std::vector<BYTE>(kFullSize, 0xCD));
}

TEST_F(DocumentProperties, PromptWithoutWindowSystemFails) {
    std::vector<BYTE> out(kFullSize, 0xCD);
    SetLastError(0);
    EXPECT_EQ(Call(out.data(), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    // A prompt with no output is a prompt, not a size query.
    EXPECT_EQ(Call(nullptr, nullptr, DM_IN_PROMPT), -1);
    EXPECT_EQ(out, std::vector<BYTE>(kFullSize, 0xCD));
}

// The module's own DrvDocumentProperties: the size for mode 0 and for a
// silent call without output; a prompting call without output shows the
// sheet (here: no common property-sheet library, -1), never the size.
TEST_F(DocumentProperties, DrvDocumentPropertiesSizeAndPrompt) {
    HMODULE module = LoadLibraryW(TEXT("C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Ostrel.dll"));
    ASSERT_NE(module, nullptr);
    using Proc = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
    auto proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, "DrvDocumentProperties")));
    ASSERT_NE(proc, nullptr);
    HANDLE printer = Open(kPrinterName, PRINTER_ACCESS_USE);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(proc(nullptr, printer, W(kPrinterName), nullptr, nullptr, 0), LONG(kFullSize));
    EXPECT_EQ(proc(nullptr, printer, W(kPrinterName), nullptr, nullptr, DM_OUT_BUFFER), LONG(kFullSize));
    EXPECT_EQ(proc(nullptr, printer, W(kPrinterName), nullptr, nullptr, DM_IN_PROMPT), -1);
    std::vector<BYTE> out(kFullSize, 0);
    EXPECT_EQ(proc(nullptr, printer, W(kPrinterName), reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_OUT_BUFFER),
              1);  // IDOK
    EXPECT_EQ(U16(out, pub::DriverExtra), 1016);
    ClosePrinter(printer);
    FreeLibrary(module);
}

// An application's device mode merged: orientation landscape (2) and three
// copies asked for in every form; the output is the driver's whole device mode.
TEST_F(DocumentProperties, ApplicationDeviceModesAreMerged) {
    const std::vector<BYTE> base = Default();
    struct Case {
        const char* what;
        uint16_t size, spec, extra;
        bool ownPrivate;
        uint16_t wantSize, wantExtra;
        bool wantSignature;
    };
    // The output is this driver's whole device mode whatever the input's
    // sizes: its own public and private part with this driver's settings.
    const Case cases[] = {
        {"public only", 220, 0x401, 0, false, 220, 1016, true},
        {"older public part", 188, 0x320, 0, false, 220, 1016, true},
        {"foreign private part", 220, 0x401, 64, false, 220, 1016, true},
        {"this driver's", 220, 0x401, 1016, true, 220, 1016, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> in(size_t(c.size) + c.extra, 0);
        if (c.ownPrivate) in = base;
        else
            for (size_t i = c.size; i < in.size(); ++i) in[i] = BYTE(0x5A + i);
        std::memcpy(in.data(), base.data(), 64);  // device name
        Put16(in, pub::SpecVersion, c.spec);
        Put16(in, pub::Size, c.size);
        Put16(in, pub::DriverExtra, c.extra);
        Put32(in, pub::Fields, core::kDmOrientation | core::kDmCopies);
        Put16(in, pub::Orientation, 2);
        Put16(in, pub::Copies, 3);
        std::vector<BYTE> out(kFullSize, 0);
        ASSERT_EQ(Call(out.data(), in.data(), DM_IN_BUFFER | DM_OUT_BUFFER), 1);
        EXPECT_EQ(U16(out, pub::Size), c.wantSize);
        EXPECT_EQ(U16(out, pub::DriverExtra), c.wantExtra);
        EXPECT_EQ(U16(out, pub::Orientation), 2);
        EXPECT_EQ(U16(out, pub::Copies), 3);
        // The private bytes the output has room for are this driver's.
        if (c.wantExtra) {
            EXPECT_EQ(std::memcmp(out.data() + c.wantSize, "VDLX", 4) == 0, c.wantSignature);
        }
    }
}

TEST_F(DocumentProperties, TruncatedInputIsRefused) {
    std::vector<BYTE> in(kFullSize, 0);
    Put16(in, pub::Size, 20);  // smaller than the fields up to dmFields
    std::vector<BYTE> out(kFullSize, 0xCD);
    EXPECT_EQ(Call(out.data(), in.data(), DM_IN_BUFFER | DM_OUT_BUFFER), -1);
    EXPECT_EQ(out, std::vector<BYTE>(kFullSize, 0xCD));
}

}  // namespace

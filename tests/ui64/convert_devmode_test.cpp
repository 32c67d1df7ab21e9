// DrvConvertDevMode of the configuration module on the sample printer: the
// size-and-copy stage of every mode, the driver's default device mode and
// the conversion of an older device mode.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"

namespace {

using testsupport::W;
namespace pub = core::dmo;
using ConvertProc = BOOL(WINAPI*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD);

uint16_t U16(const std::vector<BYTE>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

class ConvertDevMode : public ui64test::InstalledSamplePrinter {
protected:
    void SetUp() override {
        InstalledSamplePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        HANDLE printer = Open(kPrinterName, PRINTER_ACCESS_USE);
        ASSERT_NE(printer, nullptr);
        std::vector<BYTE> info = Fetch([&](BYTE* b, DWORD n, DWORD* need) {
            return GetPrinterDriverW(printer, nullptr, 2, b, n, need);
        });
        ClosePrinter(printer);
        ASSERT_FALSE(info.empty());
        module_ = LoadLibraryW(reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pConfigFile);
        ASSERT_NE(module_, nullptr);
        convert_ = reinterpret_cast<ConvertProc>(reinterpret_cast<void*>(GetProcAddress(module_, "DrvConvertDevMode")));
        ASSERT_NE(convert_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        InstalledSamplePrinter::TearDown();
    }
    BOOL Convert(std::vector<BYTE>* in, std::vector<BYTE>* out, LONG* size, DWORD mode) {
        return convert_(W(kPrinterName), in ? reinterpret_cast<DEVMODEW*>(in->data()) : nullptr,
                        out ? reinterpret_cast<DEVMODEW*>(out->data()) : nullptr, size, mode);
    }
    std::vector<BYTE> Default() {
        std::vector<BYTE> out(1236, 0);
        LONG size = 1236;
        EXPECT_TRUE(Convert(nullptr, &out, &size, 4));
        return out;
    }
    HMODULE module_ = nullptr;
    ConvertProc convert_ = nullptr;
};

TEST_F(ConvertDevMode, SizeStage) {
    struct Case {
        const char* what;
        DWORD mode;
        LONG size;
        bool output;
        LONG wantSize;
        DWORD wantError;
    };
    const Case cases[] = {
        {"351 one byte short", 2, 1203, true, 1204, ERROR_INSUFFICIENT_BUFFER},
        {"351 without output", 2, 5000, false, 1204, ERROR_INSUFFICIENT_BUFFER},
        {"default one byte short", 4, 1235, true, 1236, ERROR_INSUFFICIENT_BUFFER},
        {"default without output", 4, 1236, false, 1236, ERROR_INSUFFICIENT_BUFFER},
        {"convert into a small cell", 1, 100, true, 100, ERROR_INVALID_PARAMETER},
    };
    std::vector<BYTE> in = Default();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> out(1236, 0);
        out[pub::Size] = 220 & 0xFF;
        out[pub::DriverExtra] = 1016 & 0xFF;
        out[pub::DriverExtra + 1] = 1016 >> 8;
        const std::vector<BYTE> before = out;
        LONG size = c.size;
        SetLastError(0);
        EXPECT_FALSE(Convert(&in, c.output ? &out : nullptr, &size, c.mode));
        EXPECT_EQ(size, c.wantSize);
        EXPECT_EQ(GetLastError(), c.wantError);
        EXPECT_EQ(out, before);
    }
    LONG size = 1236;
    EXPECT_FALSE(convert_(W(kPrinterName), nullptr, nullptr, nullptr, 4));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    std::vector<BYTE> out(1236, 0xCD);
    SetLastError(0);
    EXPECT_FALSE(Convert(&in, &out, &size, 8));  // unknown mode
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(out, std::vector<BYTE>(1236, 0xCD));
}

TEST_F(ConvertDevMode, DriverDefault) {
    const std::vector<BYTE> out = Default();
    EXPECT_EQ(U16(out, pub::SpecVersion), 0x401);
    EXPECT_EQ(U16(out, pub::Size), 220);
    EXPECT_EQ(U16(out, pub::DriverExtra), 1016);
    EXPECT_EQ(std::memcmp(out.data() + 220, "VDLX", 4), 0);
    // The same answer a second time: the first use initialised once.
    EXPECT_EQ(Default(), out);
}

// The first default device mode of a printer is its first use on this
// machine: the printer data that names the driver's files are written and
// the first use is marked done ("BatchInstallDone"). Once the spooler has
// stored the default device mode the first use never runs again; before it
// is stored, a second process's request waits on the settings-file mutex and
// initialises again.
TEST_F(ConvertDevMode, DriverDefaultInitialisesThePrinterOnce) {
    HANDLE printer = Open(kPrinterName, PRINTER_ALL_ACCESS);
    ASSERT_NE(printer, nullptr);
    auto read = [&](const WCHAR* name, std::vector<BYTE>* bytes, DWORD* type) {
        BYTE buffer[600];
        DWORD need = 0;
        const DWORD rc = GetPrinterDataW(printer, W(name), type, buffer, sizeof buffer, &need);
        if (rc == ERROR_SUCCESS && bytes) bytes->assign(buffer, buffer + need);
        return rc;
    };
    DWORD type = 0;
    ASSERT_EQ(read(TEXT("BatchInstallDone"), nullptr, &type), DWORD(ERROR_FILE_NOT_FOUND));
    const std::vector<BYTE> first = Default();
    std::vector<BYTE> bytes;
    ASSERT_EQ(read(TEXT("BatchInstallDone"), &bytes, &type), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 0, 0, 0}));
    ASSERT_EQ(read(TEXT("VDLXPrinterName"), &bytes, &type), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(bytes, (std::vector<BYTE>{'P', 0, '1', 0, 0, 0}));
    EXPECT_EQ(read(TEXT("DriverName"), nullptr, &type), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(read(TEXT("SPLUserModePrinterDriver"), nullptr, &type), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(read(TEXT("LogFileName"), nullptr, &type), DWORD(ERROR_SUCCESS));

    // Not yet stored: the same first-use device mode, without initialising
    // again.
    ASSERT_EQ(DeletePrinterDataW(printer, W(TEXT("DriverName"))), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(Default(), first);
    EXPECT_EQ(read(TEXT("DriverName"), nullptr, &type), DWORD(ERROR_FILE_NOT_FOUND));
    ASSERT_EQ(SetPrinterDataW(printer, W(TEXT("DriverName")), REG_SZ, bytes.data(), DWORD(bytes.size())),
              DWORD(ERROR_SUCCESS));

    // The spooler stores the default: from now on the model's defaults only.
    PRINTER_INFO_8W stored{reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(first.data()))};
    ASSERT_TRUE(SetPrinterW(printer, 8, reinterpret_cast<BYTE*>(&stored), 0));
    ASSERT_EQ(DeletePrinterDataW(printer, W(TEXT("DriverName"))), DWORD(ERROR_SUCCESS));
    const std::vector<BYTE> modelDefaults = Default();
    EXPECT_EQ(Default(), modelDefaults);
    EXPECT_EQ(read(TEXT("DriverName"), nullptr, &type), DWORD(ERROR_FILE_NOT_FOUND));

    // A stored device mode without the mark: the first use runs.
    ASSERT_EQ(DeletePrinterDataW(printer, W(TEXT("BatchInstallDone"))), DWORD(ERROR_SUCCESS));
    // The first use's answer carries the first-use paper again.
    EXPECT_EQ(U16(Default(), offsetof(DEVMODEW, dmPaperSize)), U16(first, offsetof(DEVMODEW, dmPaperSize)));
    EXPECT_EQ(read(TEXT("DriverName"), nullptr, &type), DWORD(ERROR_SUCCESS));
    ClosePrinter(printer);
}

// Two threads asking for the first default at once: the second one waits
// for the first and answers the same device mode.
TEST_F(ConvertDevMode, DriverDefaultFromTwoThreads) {
    std::vector<BYTE> a(1236, 0), b(1236, 0);
    BOOL okA = FALSE, okB = FALSE;
    std::thread other([&] {
        LONG size = 1236;
        okB = Convert(nullptr, &b, &size, 4);
    });
    LONG size = 1236;
    okA = Convert(nullptr, &a, &size, 4);
    other.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    EXPECT_EQ(a, b);
}

TEST_F(ConvertDevMode, To351Layout) {
    std::vector<BYTE> in = Default();
    std::vector<BYTE> out(1204, 0);
    LONG size = 1204;
    ASSERT_TRUE(Convert(&in, &out, &size, 2));
    EXPECT_EQ(size, 1204);
    EXPECT_EQ(U16(out, pub::SpecVersion), 0x320);
    EXPECT_EQ(U16(out, pub::Size), 188);
    EXPECT_EQ(U16(out, pub::DriverVersion), 0x350);
    EXPECT_EQ(U16(out, pub::DriverExtra), 1016);
    EXPECT_EQ(std::memcmp(out.data() + 188, "VDLX", 4), 0);
}

TEST_F(ConvertDevMode, ConvertBetweenVersions) {
    std::vector<BYTE> in = Default();
    in[pub::Orientation] = 2;
    in[pub::Orientation + 1] = 0;
    std::vector<BYTE> out = Default();
    LONG size = 1236;
    ASSERT_TRUE(Convert(&in, &out, &size, 1));
    EXPECT_EQ(size, 1236);
    EXPECT_EQ(U16(out, pub::Orientation), 2);
    EXPECT_EQ(std::memcmp(out.data() + 220, "VDLX", 4), 0);
}

}  // namespace

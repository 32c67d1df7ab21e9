// vdlx docprops: DocumentPropertiesW on a printer as an application calls
// it: the size query, the printer's device mode into a file, an
// application's device mode merged, a renamed printer repaired on the way,
// and the one-line errors.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

class DocPropsCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
};

unsigned U16(const std::string& b, size_t at) {
    return unsigned(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

TEST_F(DocPropsCli, SizeQuery) {
    CliRun r = Vdlx("docprops call Office");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "device mode size 1236 bytes")) << r.out;
}

TEST_F(DocPropsCli, OutputAndMergedInput) {
    const std::string out = File("out.dm");
    CliRun r = Vdlx("docprops call Office --out " + Quote(out));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string dm = testsupport::Slurp(out);
    ASSERT_EQ(dm.size(), 1236u);
    EXPECT_EQ(U16(dm, 68), 220u);
    EXPECT_EQ(U16(dm, 70), 1016u);
    EXPECT_EQ(dm.substr(220, 4), "VDLX");

    dm[76] = 2;  // dmOrientation landscape
    dm[77] = 0;
    dm[72] |= 1;  // DM_ORIENTATION
    const std::string in = File("in.dm");
    testsupport::Spill(in, dm);
    const std::string merged = File("merged.dm");
    r = Vdlx("docprops call Office --in " + Quote(in) + " --out " + Quote(merged) + " --mode in_buffer,out_buffer");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string m = testsupport::Slurp(merged);
    ASSERT_EQ(m.size(), 1236u);
    EXPECT_EQ(U16(m, 76), 2u);
}

// The printer's stored name ("VDLXPrinterName") written and read as the
// spooler keeps it; "" when absent.
std::u16string StoredName(const std::string& machine, const std::u16string* write = nullptr) {
    VxMachineSetRoot(machine.c_str());
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    std::u16string name;
    if (OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &def)) {
        if (write)
            SetPrinterDataW(h, const_cast<LPWSTR>(u"VDLXPrinterName"), REG_SZ,
                            reinterpret_cast<BYTE*>(const_cast<char16_t*>(write->c_str())),
                            DWORD((write->size() + 1) * 2));
        char16_t buffer[261] = {};
        DWORD type = 0, need = 0;
        if (GetPrinterDataW(h, const_cast<LPWSTR>(u"VDLXPrinterName"), &type, reinterpret_cast<BYTE*>(buffer),
                            sizeof buffer - 2, &need) == ERROR_SUCCESS)
            name = buffer;
        ClosePrinter(h);
    }
    VxMachineSetRoot(nullptr);
    return name;
}

// A printer renamed since the driver stored its name is repaired before its
// device mode is answered: the bidirectional settings kept under its old
// name are copied to its new one. (An application's handle may not write the
// printer's data, so the name itself is stored by the next sheet opened with
// the right to.)
TEST_F(DocPropsCli, ARenamedPrinterIsRepairedOnTheWay) {
    ASSERT_EQ(Vdlx("printer event Office initialize").status, 0);
    const std::u16string old = u"Old name";
    ASSERT_EQ(StoredName(machine_, &old), old);
    VxMachineSetRoot(machine_.c_str());
    char bidi[1024] = {};
    ASSERT_GT(VxMapPath(u"C:\\_vdlx\\Brenic.ini", bidi, sizeof bidi), 0u);
    VxMachineSetRoot(nullptr);
    testsupport::Spill(bidi, "[Old name]\r\nTrayCount=4\r\n");
    CliRun r = Vdlx("docprops call Office --out " + Quote(File("out.dm")));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(testsupport::Slurp(bidi), "[Office]\r\nTrayCount=4\r\n")) << testsupport::Slurp(bidi);
}

TEST_F(DocPropsCli, Errors) {
    struct Case {
        std::string args;
        std::string message;
        int status = 1;  // 2 for the wrong words
    };
    testsupport::Spill(File("short.dm"), std::string(40, '\0'));
    const Case cases[] = {
        {"docprops call", "vdlx: docprops call: usage: vdlx docprops call PRINTER [--in FILE] [--out FILE] [--mode FLAGS]\n", 2},
        {"docprops Office", "vdlx: docprops: unknown subcommand 'Office'\n", 2},
        {"docprops call Office extra", "unexpected argument 'extra'", 2},
        {"docprops call Office --mode bogus", "bad --mode 'bogus'"},
        {"docprops call Nobody", "vdlx: docprops call: printer 'Nobody' not found"},
        {"docprops call Office --in " + Quote(File("short.dm")), "too short for a device mode"},
        {"docprops call Office --mode prompt", "DocumentPropertiesW failed"},
    };
    for (const Case& c : cases) {
        CliRun r = Vdlx(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_TRUE(Has(r.err, c.message)) << c.args << ": " << r.err;
    }
    ExpectErrors({{"docprops", "vdlx: docprops: usage: vdlx docprops call PRINTER [--in FILE] [--out FILE] [--mode FLAGS]\n"}},
                 2);
}

}  // namespace

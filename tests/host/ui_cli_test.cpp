// vdlx ui summary: the settings summary of a dialog under the sample
// printer's settings (its resource library carries the captions of
// fixtures/resources/core/VxCoreus.rc); vdlx ui preview: the pictures of the
// page preview; one-line errors.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Quote;

class UiCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }
};

// The sample printer: driver version 7.94, no system or emulation version,
// no user code (three empty lines, the last one ending the text).
TEST_F(UiCli, VersionSummary) {
    const std::string rule(40, '-');
    CliRun multi = Vdlx("ui summary Office --dialog version");
    ASSERT_EQ(multi.status, 0) << multi.err;
    EXPECT_EQ(multi.out, "VDLX Printer Driver\nDriver Version: 7.94\n" + rule +
                             "\nCopyright (C) 2026 VDLX Printing\nAll rights reserved.\n"
                             "Printer driver for VDLX office printers\n" +
                             rule + "\n" + rule + "\n\n\n\n\n");
    CliRun single = Vdlx("ui summary Office --dialog version --single-line");
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_NE(single.out.find("Copyright (C) 2026 VDLX Printing\\nAll rights reserved.\n"), std::string::npos)
        << single.out;
}

TEST_F(UiCli, EveryDialogHasASummary) {
    for (const char* dialog : {"presets", "status", "limits"}) {
        CliRun run = Vdlx(std::string("ui summary Office --dialog ") + dialog);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind("Paper Source: ", 0) == 0, std::string(dialog) != "status") << run.out;
        EXPECT_EQ(run.out.rfind("Printer Side: ", 0) == 0, std::string(dialog) == "status") << run.out;
    }
}

// The preset summary names each value as the sheet shows it: an option by
// its name, a switch On or Off, never the stored number.
TEST_F(UiCli, PresetSummaryShowsValueNames) {
    CliRun run = Vdlx("ui summary Office --dialog presets");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"\nPrint Type: Normal Print\n", "\nScaling: Off\n", "\nCentre on Page: Off\n",
                             "\nPages per Sheet: Off\n", "\nStamp: Off\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
}

// The sample printer's page preview: one portrait page in colour by
// default; landscape, both sides and stapled (one staple at the top left) by
// its settings' key names. The default binding, the long edge, stays the long
// edge on a landscape page: its top.
TEST_F(UiCli, PagePreview) {
    CliRun plain = Vdlx("ui preview Office");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out,
              "page preview of 'Office': 1 picture, bottom to top\n"
              "  6001 IDB_I_1_C_P (page; watermark preview 50 x 69)\n");
    CliRun chosen =
        Vdlx("ui preview Office --set dmOrientation=2 --set rdmFuncSelectDuplex=1 --set rdmFuncSelectStaple=1");
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out,
              "page preview of 'Office': 3 pictures, bottom to top\n"
              "  6002 IDB_I_1_C_L (page; watermark preview 68 x 50)\n"
              "  6103 IDB_I_DUP_T_L\n"
              "  6910 IDB_I_STP_1L_L\n");
}

TEST_F(UiCli, Errors) {
    ExpectErrors({
        {"ui summary Office --dialog about",
         "vdlx: ui summary: unknown dialog 'about' (presets, status, version or limits)\n"},
        {"ui summary Missing --dialog status", "vdlx: ui summary: printer 'Missing' not found\n"},
        {"ui preview Office --set ''", "vdlx: ui preview: --set needs NAME=VALUE, not ''\n"},
        {"ui preview Office --set dmNothing=1", "vdlx: ui preview: unknown setting 'dmNothing'\n"},
        {"ui preview Office --set dmOrientation=up", "vdlx: ui preview: 'up' is neither a number nor an option of dmOrientation\n"},
        {"ui preview Missing", "vdlx: ui preview: printer 'Missing' not found\n"},
    });
    ExpectErrors({{"ui summary --dialog status",
                   "vdlx: ui summary: usage: vdlx ui summary PRINTER --dialog presets|status|version|limits [--single-line]\n"},
                  {"ui summary Office", "vdlx: ui summary: --dialog is missing (presets, status, version or limits)\n"}, {"ui show Office", "vdlx: ui: unknown subcommand 'show'\n"}, {"ui preview", "vdlx: ui preview: usage: vdlx ui preview PRINTER [--set NAME=VALUE]...\n"}}, 2);
    ExpectErrors(
        {
            {"ui summary Office --dialog", "vdlx: ui summary: --dialog needs a value\n"},
            {"ui summary Office --dialog status --wide", "vdlx: ui summary: unknown option '--wide'\n"},
            {"ui preview Office --set", "vdlx: ui preview: --set needs a value\n"},
            {"ui", "vdlx: ui: usage: vdlx ui summary PRINTER --dialog presets|status|version|limits [--single-line]"
                   " | vdlx ui preview PRINTER [--set NAME=VALUE]...\n"},
        },
        2);
}

}  // namespace

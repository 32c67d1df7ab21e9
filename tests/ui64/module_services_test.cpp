// The small services of the user-interface module:
// the help topics, the finisher tray codes, the N-up table, the build
// switches, the single device-mode bytes, the printer and version
// tests, and the module's environment bytes of the default settings.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/module_services.h"

namespace {

using testsupport::W;
namespace sid = core::sid;

// A null path becomes "<null>", so EXPECT_EQ compares readable strings instead of reading through
// a null pointer.
std::string Path(const WCHAR* p) { return p ? testsupport::Narrow(p) : std::string("<null>"); }

TEST(HelpTopics, FirstRowOfAnIdAndUnknownIds) {
    // Where an id has several rows, the first row's path is the one returned. 13405 is the id
    // listed twice.
    EXPECT_EQ(Path(ui::GetHelpTopicPath(13405)), "vdlxColor_rtf/IDH_TAB_PRINTQUALITY_MATCH.htm#editcolorprofile");
    EXPECT_EQ(Path(ui::GetHelpTopicPath(10102)), "vdlx_rtf/IDH_TAB_PRESET.htm#papertray");
    EXPECT_EQ(Path(ui::GetHelpTopicPath(10101)), "vdlx_rtf/IDH_TAB_PRESET.htm#customsetteingname");
    EXPECT_EQ(Path(ui::GetHelpTopicPath(107)), "vdlxdosn_rtf/IDH_TAB_PRINTQUALITY_BALANCE.htm#restoredefaults");
    // Pages, the common buttons and the listed single controls have no anchor.
    EXPECT_EQ(Path(ui::GetHelpTopicPath(20101)), "vdlx_rtf/IDH_TAB_PRESET.htm");
    EXPECT_EQ(Path(ui::GetHelpTopicPath(101)), "vdlxContext_rtf/IDH_KEY_COM_OK.htm");
    EXPECT_EQ(Path(ui::GetHelpTopicPath(11615)), "vdlxQEV_rtf/IDH_KEY_PRINTQUALITY_QUALITY_ICMDETAIL.htm");
    EXPECT_EQ(Path(ui::GetHelpTopicPath(21901)), "vdlx_rtf/IDH_DLG_PRINTQUALITY_CHANGE.htm");
    // Ids missing from the table, here 0xFFFF and 12, give a null path.
    EXPECT_EQ(ui::GetHelpTopicPath(0xFFFF), nullptr);
    EXPECT_EQ(ui::GetHelpTopicPath(12), nullptr);
}

TEST(HelpTopics, TableShape) {
    int rows = 0;
    std::set<uint16_t> ids;
    // The table ends at the first row whose id is 0. That row is neither counted nor checked.
    for (const ui::HelpTopicRow* r = ui::GetHelpTopicTable(); r->id; ++r) {
        ++rows;
        ids.insert(r->id);
        const std::string path = Path(r->path);
        const bool anchored = path.find('#') != std::string::npos;
        // Page ids (20000 and up), the common buttons 101 to 105 and the listed single controls
        // have paths without a "#" anchor. Every other row must have one.
        const bool plain = r->id >= 20000 || (r->id >= 101 && r->id <= 105) || r->id == 10306 || r->id == 10310 ||
                           r->id == 11501 || r->id == 11615 || r->id == 11901 || r->id == 11902 || r->id == 14110 ||
                           r->id == 16301;
        EXPECT_EQ(anchored, !plain) << r->id;
    }
    EXPECT_EQ(rows, 464);
    // There are 464 rows but 463 distinct ids, because 13405 occurs twice.
    EXPECT_EQ(ids.size(), 463u);  // 13405 twice
}

TEST(FinisherTrayCodes, TableAndCodeTests) {
    int rows = 0;
    const ui::FinisherTrayCodeRow* r = ui::GetFinisherTrayCodeTable();
    // The finisher table ends at a sentinel row whose setting is 0xFFFF. It has 35 rows before
    // that sentinel, and the sentinel's two codes are 0.
    for (; r->setting != 0xFFFF; ++r) ++rows;
    EXPECT_EQ(rows, 35);
    EXPECT_EQ(r->first, 0);
    EXPECT_EQ(r->second, 0);
}

TEST(NupAndSwitches, Tables) {
    int count = 0;
    const ui::NupRow* nup = ui::GetNupTable(&count);
    ASSERT_EQ(count, 5);
    // Row i holds index i. Pages per sheet run 1, 2, 4, 9 and 16.
    const uint32_t pages[] = {1, 2, 4, 9, 16};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(nup[i].index, uint32_t(i));
        EXPECT_EQ(nup[i].pagesPerSheet, pages[i]);
    }
    // The count out-pointer is optional: a null count still returns the same table.
    EXPECT_EQ(ui::GetNupTable(nullptr), nup);
    // 1020 and 1025 answer 0, while 1021 and 0 answer 1.
    EXPECT_EQ(ui::IsSettingsPage(1020), 0);
    EXPECT_EQ(ui::IsSettingsPage(1025), 0);
    EXPECT_EQ(ui::IsSettingsPage(1021), 1);
    EXPECT_EQ(ui::IsSettingsPage(0), 1);
}

class Environment : public ui64test::UiModulePrinter {};

TEST_F(Environment, ActiveFinisherOfAContext) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    // With no finisher setting active, the lookup returns the sentinel row rather than null, so
    // callers can always read its codes.
    const ui::FinisherTrayCodeRow* none = ui::FindActiveStatusCode(ctx);
    EXPECT_EQ(none->setting, 0xFFFF);
    EXPECT_EQ(none->first, 0);
    EXPECT_EQ(none->second, 0);
    ASSERT_TRUE(core::SetSettingValue(ctx, 10091, 1));  // rdmOutputOption2TypeFIN2EU
    const ui::FinisherTrayCodeRow* row = ui::FindActiveStatusCode(ctx);
    EXPECT_EQ(row->setting, 10091);
    EXPECT_EQ(row->first, 42);
    EXPECT_EQ(row->second, 43);
    // Once 10050 is active as well, its row comes first in the table and wins with second code 7
    // over 10091's 43. The table is scanned in order.
    ASSERT_TRUE(core::SetSettingValue(ctx, 10050, 1));  // an earlier row wins
    EXPECT_EQ(ui::FindActiveStatusCode(ctx)->second, 7);
}

TEST_F(Environment, DevmodeBytes) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->devmode, nullptr);
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmBiDirect, 1));
    // GetBiDirectSetting follows the context's rdmBiDirect value both ways, 1 and 0.
    EXPECT_EQ(ui::GetBiDirectSetting(ctx), 1);
    ASSERT_TRUE(core::SetSettingValue(ctx, sid::rdmBiDirect, 0));
    EXPECT_EQ(ui::GetBiDirectSetting(ctx), 0);
}

TEST_F(Environment, VersionTests) {
    struct Case {
        const char *major, *minor, *servicePack;
        int vista;
    };
    const Case cases[] = {
        {"5", "0", "3", 0}, {"5", "1", "3", 0}, {"6", "0", "0", 1}, {"10", "0", "0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.major) + "." + c.minor + " SP" + c.servicePack);
        ASSERT_TRUE(VxConfigSet("version.major", c.major));
        ASSERT_TRUE(VxConfigSet("version.minor", c.minor));
        ASSERT_TRUE(VxConfigSet("version.servicepack", c.servicePack));
        // The environment's answers are cached, so the cache is reset after each configured
        // version before asking again. The final reset leaves no cached version for later tests.
        core::ResetEnvironmentCaches();
        // Major 5 (any minor or service pack) answers 0. Majors 6 and 10 answer 1.
        EXPECT_EQ(ui::IsVistaOrLater(), c.vista);
    }
    core::ResetEnvironmentCaches();
}

TEST_F(Environment, PrinterTests) {
    PRINTER_INFO_2W local{};
    local.pPrinterName = W(TEXT("P1"));
    PRINTER_INFO_2W remote{};
    remote.pServerName = W(TEXT("\\\\SERVER"));
    remote.pPrinterName = W(TEXT("\\\\SERVER\\P1"));
    // HasServerName answers 1 only when pServerName is set. A null info answers 0.
    EXPECT_EQ(ui::HasServerName(&local), 0);
    EXPECT_EQ(ui::HasServerName(&remote), 1);
    EXPECT_EQ(ui::HasServerName(nullptr), 0);

    DWORD change = 7;
    // Without an AdminChange value the call answers 0.
    EXPECT_EQ(ui::GetAdminChange(printer_, &change), 0);
    const DWORD one = 1;
    ASSERT_EQ(SetPrinterDataW(printer_, W(TEXT("AdminChange")), REG_DWORD,
                              reinterpret_cast<BYTE*>(const_cast<DWORD*>(&one)), 4),
              DWORD(ERROR_SUCCESS));
    // Once a DWORD of 1 is stored, the call answers 1 and writes 1 to the out value. A null
    // out-pointer makes it answer 0.
    EXPECT_EQ(ui::GetAdminChange(printer_, &change), 1);
    EXPECT_EQ(change, 1u);
    EXPECT_EQ(ui::GetAdminChange(printer_, nullptr), 0);

    // The hosts' windows do not exist: nothing happens.
    ui::RestoreHostWindowProcs(nullptr, nullptr);
}

TEST_F(Environment, ClientPrinter) {
    PRINTER_INFO_2W local{};
    local.pPrinterName = W(TEXT("P1"));
    PRINTER_INFO_2W remote{};
    remote.pServerName = W(TEXT("\\\\SERVER"));
    remote.pPrinterName = W(TEXT("P1"));
    auto setText = [&](const WCHAR* name, const char16_t* text) {
        // The size is in bytes and counts the terminator: "p1" gives (2 + 1) * 2 = 6.
        ASSERT_EQ(SetPrinterDataW(printer_, W(name), REG_SZ, reinterpret_cast<BYTE*>(const_cast<char16_t*>(text)),
                                  DWORD((std::char_traits<char16_t>::length(text) + 1) * 2)),
                  DWORD(ERROR_SUCCESS));
    };
    // A null info answers 0. So does an info naming a server.
    EXPECT_EQ(ui::IsClientPrinter(printer_, nullptr), 0);
    EXPECT_EQ(ui::IsClientPrinter(printer_, &remote), 0);
    // No "VDLXPrinterName": counted as a client.
    EXPECT_EQ(ui::IsClientPrinter(printer_, &local), 1);
    setText(TEXT("VDLXPrinterName"), u"p1");
    // "p1" against the printer name "P1" answers 0, so the comparison ignores case. A different
    // stored name ("Renamed") answers 1 again.
    EXPECT_EQ(ui::IsClientPrinter(printer_, &local), 0);
    setText(TEXT("VDLXPrinterName"), u"Renamed");
    EXPECT_EQ(ui::IsClientPrinter(printer_, &local), 1);
    setText(TEXT("ClientName"), u"WS01");
    // A non-empty ClientName answers 0 whatever the stored printer name. An empty one answers 1
    // again.
    EXPECT_EQ(ui::IsClientPrinter(printer_, &local), 0);
    setText(TEXT("ClientName"), u"");
    EXPECT_EQ(ui::IsClientPrinter(printer_, &local), 1);
}

TEST_F(Environment, CompanionBytesOfTheDefaultSettings) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    ui::InitContextModelFlags(ctx);
    // Before the registry key exists, both installed flags read 0.
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmBNInstalled), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmKVInstalled), 0);
    HKEY key = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\KAVRO\\Fundrel\\Binstro"), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, &disposition),
              ERROR_SUCCESS);
    const DWORD count = 2;
    RegSetValueExW(key, TEXT("INSTALL_COUNT"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4);
    RegCloseKey(key);
    // With INSTALL_COUNT 2 under the key the test creates, rdmBNInstalled becomes 1 while
    // rdmKVInstalled stays 0.
    ui::InitContextModelFlags(ctx);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmBNInstalled), 1);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmKVInstalled), 0);
    // The module's default settings take the same bytes; the core's clear them.
    core::SetSettingValue(ctx, sid::rdmBNInstalled, 0);
    // The module's default settings set rdmBNInstalled to 1 again after it was cleared by hand.
    core::InitDefaultSettings(ctx);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmBNInstalled), 1);
    core::SetContextForms(nullptr);
    // With the context forms set to null, InitDefaultSettings leaves rdmBNInstalled at 0.
    core::InitDefaultSettings(ctx);
    EXPECT_EQ(core::GetSettingValue(ctx, sid::rdmBNInstalled), 0);
}

}  // namespace

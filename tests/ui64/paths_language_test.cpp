// Paths, language and help files of the user-interface module, as one table
// of cases on the sample printer and a second printer whose driver has a
// help file: printer and driver names, the data, driver and installer
// initialisation files, the help file and its language, the language section
// of a new context and the language of the user's locale.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/context/context.h"
#include "platform/win32.h"
#include "tests/support/printer_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/paths_language.h"

namespace {

using testsupport::W;
using WString = std::u16string;

// Driver directory of the x64 spooler, ending in a backslash so the expected file names below can
// be appended to it directly.
const WString kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";

// A null return becomes the text "<null>", so a function that fails shows up as a readable
// mismatch in the comparison instead of crashing the loop.
WString Text(const WCHAR* s) { return s ? WString(reinterpret_cast<const char16_t*>(s)) : WString(u"<null>"); }
// Digits are ASCII, so widening each char of the std::to_string result gives the same number as
// UTF-16 text, e.g. 65535 becomes u"65535".
WString Number(long n) {
    std::string s = std::to_string(n);
    return WString(s.begin(), s.end());
}

class PathsAndLanguage : public ui64test::UiModulePrinter {
protected:
    // Writes HelpFileName as REG_SZ with the terminator counted: (length + 1) * 2 bytes, so
    // "VDLXHLPfr.chm" of 13 characters is stored as 28 bytes.
    void SetHelpData(HANDLE printer, const char16_t* name) {
        ASSERT_EQ(SetPrinterDataW(printer, W(TEXT("HelpFileName")), REG_SZ,
                                  reinterpret_cast<BYTE*>(const_cast<char16_t*>(name)),
                                  DWORD((std::char_traits<char16_t>::length(name) + 1) * 2)),
                  DWORD(ERROR_SUCCESS));
    }
};

TEST_F(PathsAndLanguage, TableOfCases) {
    // The second printer's driver carries the gm help file, while the printer data written next
    // names the fr one; the cases below tell the two sources apart by which language comes back.
    HANDLE help = AddHelpPrinter(TEXT("P2"), TEXT("VDLXHLPgm.chm"));
    ASSERT_NE(help, nullptr);
    SetHelpData(help, u"VDLXHLPfr.chm");

    // One name that fits a 260-character buffer with its terminator and one that needs 261,
    // straddling the limit passed to GetPrinterNameFromInfo.
    const WString name259(259, u'n');
    const WString name260(260, u'n');
    PRINTER_INFO_2W info259{};
    info259.pPrinterName = W(reinterpret_cast<const WCHAR*>(name259.c_str()));
    PRINTER_INFO_2W info260{};
    info260.pPrinterName = W(reinterpret_cast<const WCHAR*>(name260.c_str()));

    struct Case {
        const char* what;
        std::function<WString()> answer;
        WString expected;
    };
    // Each answer is a lambda run only inside the loop, so SCOPED_TRACE labels a failure; the
    // lambdas capture the fixture handles and the two infos by reference, and the cases run in
    // array order, which matters for the locale cases that change shared configuration.
    const Case cases[] = {
        {"a printer name of 259 characters fits 260",
         [&] {
             // 259 characters plus the terminator fill the 260 WCHARs exactly.
             WCHAR b[260] = {};
             return Text(ui::GetPrinterNameFromInfo(printer_, b, 260, &info259));
         },
         name259},
        {"a printer name of 260 characters leaves the buffer as it was",
         [&] {
             // The buffer starts as "kept"; getting "kept" back shows a name that cannot fit with
             // its terminator leaves the buffer untouched.
             WCHAR b[261] = TEXT("kept");
             return Text(ui::GetPrinterNameFromInfo(printer_, b, 260, &info260));
         },
         u"kept"},
        {"the printer name of a handle",
         [&] {
             WCHAR b[260] = {};
             // printer_ is the fixture's sample printer, whose name is P1.
             return Text(ui::GetPrinterNameOfPrinter(printer_, b, 260));
         },
         u"P1"},
        {"a driver ini name with a drive is used unchanged",
         [&] {
             WCHAR b[MAX_PATH] = {};
             // A name that already has a drive is returned as given rather than joined to the
             // driver directory.
             return Text(ui::DriverIniPathFromName(printer_, b, TEXT("D:\\set\\Drovet.ini")));
         },
         u"D:\\set\\Drovet.ini"},
        {"the installer ini of a context",
         [&] { return Text(ui::GetInstallerIniPath(Context(printer_))); },
         kDriverDir + u"Tamrik.INI"},
        {"the help file named by the printer data",
         [&] { return Text(ui::GetHelpFilePath(Context(help))); },
         kDriverDir + u"VDLXHLPfr.chm"},
        {"no help-file data, HTML help: the resource library's name ending in chm",
         [&] { return Text(ui::GetHelpFilePath(Context(printer_))); },
         kDriverDir + u"Dalvexus.chm"},
        {"no help-file data, classic help: ending in hlp",
         [&] {
             core::PrinterContext* ctx = Context(printer_);
             // Setting the help-kind slot to 0 selects classic help, so the resource library's
             // name gets the hlp ending instead of chm.
             ctx->driverDefaults->slots[core::kDefHelpKind].pair.first = 0;
             return Text(ui::GetHelpFilePath(ctx));
         },
         kDriverDir + u"Dalvexus.hlp"},
        {"the language-file variant of the resource library",
         [&] { return Text(ui::GetLanguageFileVariant(Context(printer_))); },
         kDriverDir + u"DalvCxXX.dll"},
        {"help language of a driver without a help file",
         [&] { return Number(ui::GetHelpLanguage(Context(printer_))); },
         u"1"},
        {"help language code of a driver without a help file",
         [&] { return Text(ui::GetHelpLanguageCode(Context(printer_))); },
         u"us"},
        {"help language of the driver's help file (gm)",
         [&] { return Number(ui::GetHelpLanguage(Context(help))); },
         u"4"},
        {"help language code of the driver's help file",
         [&] { return Text(ui::GetHelpLanguageCode(Context(help))); },
         u"gm"},
        {"language section of a context of open mode 1: the driver's help file",
         [&] { return Text(ui::GetLanguageFileName(Context(help, 1))); },
         u"gm"},
        {"language section of a context of open mode 0: the printer data",
         [&] { return Text(ui::GetLanguageFileName(Context(help, 0))); },
         u"fr"},
        {"the builder takes the module's language section (open mode 1)",
         [&] { return Text(Context(help, 1)->workArea->languageSection); },
         u"gm"},
        {"a Japanese locale matches no row",
         [&] {
             // The locale is taken from the "lcid" configuration value; 1041 has no row in the
             // language table, and 65535 is what GetUserLocaleLanguageId returns when nothing
             // matches.
             VxConfigSet("lcid", "1041");
             return Number(ui::GetUserLocaleLanguageId());
         },
         u"65535"},
        {"an English (United States) locale matches no row",
         [&] {
             VxConfigSet("lcid", "1033");
             return Number(ui::GetUserLocaleLanguageId());
         },
         u"65535"},
        {"a Chinese (Taiwan) locale gives the id of ct",
         [&] {
             VxConfigSet("lcid", "1028");
             return Number(ui::GetUserLocaleLanguageId());
         },
         u"17"},
        {"a Chinese (PRC) locale gives the id of cs",
         [&] {
             VxConfigSet("lcid", "2052");
             return Number(ui::GetUserLocaleLanguageId());
         },
         u"16"},
        {"a primary language alone finds its first row",
         [&] { return Number(ui::FindLanguageByLangIds(0x07, 0)); },
         u"4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WString got = c.answer();
        // Both sides are compared as narrowed strings, so a failure prints text rather than UTF-16
        // code units.
        EXPECT_EQ(testsupport::Narrow(reinterpret_cast<const WCHAR*>(got.c_str())),
                  testsupport::Narrow(reinterpret_cast<const WCHAR*>(c.expected.c_str())));
    }
}

}  // namespace

// Printers whose names the ANSI code page cannot hold, on Windows' own
// profile functions (run under Wine). The data file is an ANSI file, where
// such a name cannot stand as it is: each printer of the fuller sample,
// installed through the spooler and initialised by the printer event, keeps
// its delivered presets and chapter limits in one section of its own under
// the escaped form of its name, a preset saved for it is listed again, and
// two names that differ only outside the code page keep two sections.
#include <windows.h>

#include <string>

#include "common/context/context.h"
#include "common/context/ini.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "tests/support/printer_fixture.h"

namespace {

using testsupport::WString;

class PrinterNamesOnWindows : public testsupport::SamplePrinterTest {
protected:
    PrinterNamesOnWindows() { machine_ = kFullerSample; }
};

// The printer's preset list as a context of it reads it: the count and
// every entry's name, "|" between them.
std::string PresetNames(const WCHAR* printerName) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &access)) return "<no printer>";
    core::PrinterContext* ctx = core::BuildContext(printer, printer, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
    std::string names = ctx ? std::to_string(core::GetPresetCount(ctx)) : "<no context>";
    for (int n = 0; ctx && n < core::GetPresetCount(ctx); ++n) {
        WCHAR key[64] = {}, name[64] = {};
        core::FormatPresetKey(key, n, 1);
        core::IniReadString(core::GetPrinterSection(ctx), key, L"", name, 64, core::GetDataIniPath(ctx));
        names += "|" + testsupport::Narrow(name);
    }
    if (ctx) core::ReleaseContext(ctx, core::kReleaseDestroy);
    ClosePrinter(printer);
    return names;
}

// How many lines of the file are exactly header.
int HeaderLines(const WString& path, const std::string& header) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    std::string text(GetFileSize(h, nullptr), '\0');
    DWORD got = 0;
    ReadFile(h, text.data(), DWORD(text.size()), &got, nullptr);
    CloseHandle(h);
    int count = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == header) ++count;
        at = end + 1;
    }
    return count;
}

TEST_F(PrinterNamesOnWindows, EveryNameKeepsItsDataInOneSection) {
    if (GetACP() != 1252) GTEST_SKIP() << "the stored names below are those of Windows-1252, not of code page " << GetACP();
    // The printer's name and its section as the data file holds it (worked
    // out by hand: Windows-1252 holds "Ü" as byte DC and no other letter here).
    struct Case {
        const WCHAR* printer;
        const char* stored;
        const WCHAR* storedWide;
    } const cases[] = {
        {L"PR \u2713", "PR \\u2713", L"PR \\u2713"},
        {L"PR \u2717", "PR \\u2717", L"PR \\u2717"},
        {L"PR \u00DC", "PR \xDC", L"PR \u00DC"},
        {L"\u041F\u0440\u0438\u043D\u0442\u0435\u0440", "\\u041F\\u0440\\u0438\\u043D\\u0442\\u0435\\u0440",
         L"\\u041F\\u0440\\u0438\\u043D\\u0442\\u0435\\u0440"},
        {L"\u6253\u5370\u673A 2", "\\u6253\\u5370\\u673A 2", L"\\u6253\\u5370\\u673A 2"},
    };
    WCHAR system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 3u);
    const WString data = WString(system, 3) + L"_vdlx\\Marlit.ini";
    // A section a run before left in the prefix's data file goes first.
    for (const Case& c : cases) WritePrivateProfileStringW(c.storedWide, nullptr, nullptr, data.c_str());
    for (const Case& c : cases) {
        ASSERT_EQ(SetUpPrinter(c.printer, kDriverName), DWORD(ERROR_SUCCESS)) << c.stored;
        ASSERT_TRUE(InitialisePrinter(c.printer)) << c.stored;
    }
    const std::string delivered = "|Standard|Two-sided and stapled|Draft, 2 in 1|Black and white";
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // What the installation delivered, in the printer's section.
        EXPECT_EQ(GetPrivateProfileIntW(c.storedWide, L"Count", -1, data.c_str()), 4u);
        EXPECT_EQ(GetPrivateProfileIntW(c.storedWide, L"ChapterMax", -1, data.c_str()), 30u);
        EXPECT_EQ(GetPrivateProfileIntW(c.storedWide, L"ChapterTrayMax", -1, data.c_str()), 3u);
        EXPECT_EQ(PresetNames(c.printer), "4" + delivered);

        // A preset saved for the printer is its own fifth.
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ACCESS_USE};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(c.printer), &printer, &access));
        core::PrinterContext* ctx = core::BuildContext(printer, printer, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
        ASSERT_NE(ctx, nullptr);
        WCHAR path[MAX_PATH] = {};
        const WString mine = L"Mine " + std::to_wstring(++i);
        EXPECT_EQ(core::SavePresetEntry(ctx, mine.c_str(), L"", path, MAX_PATH, nullptr), core::kListChangeDone);
        core::ReleaseContext(ctx, core::kReleaseDestroy);
        ClosePrinter(printer);
    }
    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(PresetNames(c.printer), "5" + delivered + "|Mine " + std::to_string(++i));
        EXPECT_EQ(HeaderLines(data, "[" + std::string(c.stored) + "]"), 1);
    }
}

}  // namespace

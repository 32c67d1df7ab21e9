// The sample printer's chapter limits for the Wine tests that type chapter
// points into the real chapter dialog: "ChapterMax" and "ChapterTrayMax" of
// the printer's section in its data initialisation file, written for a test
// and the section removed again when it ends.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/context/context.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "tests/support/printer_fixture.h"

namespace wineui {

class ChapterLimits {
public:
    // Gives PRINTER (an open handle) room for MAX chapter points on up to
    // TRAYS trays.
    ::testing::AssertionResult Set(HANDLE printer, int max, int trays) {
        core::PrinterContext* ctx =
            core::BuildContext(printer, printer, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
        if (!ctx) return ::testing::AssertionFailure() << "no context of the printer";
        dataIni_ = core::GetDataIniPath(ctx);
        section_ = core::GetPrinterSection(ctx);
        core::ReleaseContext(ctx, core::kReleaseDestroy);
        if (dataIni_.empty()) return ::testing::AssertionFailure() << "no data file";
        const testsupport::WString folder = dataIni_.substr(0, dataIni_.rfind(L'\\'));
        for (size_t at = folder.find(L'\\', 3); at != testsupport::WString::npos; at = folder.find(L'\\', at + 1))
            CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        if (!WritePrivateProfileStringW(section_.c_str(), L"ChapterMax", std::to_wstring(max).c_str(),
                                        dataIni_.c_str()) ||
            !WritePrivateProfileStringW(section_.c_str(), L"ChapterTrayMax", std::to_wstring(trays).c_str(),
                                        dataIni_.c_str()))
            return ::testing::AssertionFailure() << "the data file cannot be written";
        return ::testing::AssertionSuccess();
    }
    ~ChapterLimits() {
        if (!dataIni_.empty()) WritePrivateProfileStringW(section_.c_str(), nullptr, nullptr, dataIni_.c_str());
    }
    // A number or a text of the printer's section (-1 or "" when absent).
    int Number(const wchar_t* key) const {
        return int(GetPrivateProfileIntW(section_.c_str(), key, -1, dataIni_.c_str()));
    }
    testsupport::WString Text(const wchar_t* key) const {
        WCHAR buffer[64] = {};
        GetPrivateProfileStringW(section_.c_str(), key, L"", buffer, 64, dataIni_.c_str());
        return buffer;
    }

private:
    testsupport::WString dataIni_, section_;
};

}  // namespace wineui

// The sample printer's chapter limits for the Wine tests that type chapter
// points into the real chapter dialog: "ChapterMax" and "ChapterTrayMax" of
// the printer's section in its data initialisation file, written for a test.
// The printer is initialised first, as the Windows spooler initialises a
// printer it adds. When the test ends the two limits are as they were before
// and the chapter points the test stored are gone; a data file the test made
// is removed again.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/paths.h"
#include "tests/support/printer_fixture.h"

namespace wineui {

class ChapterLimits {
public:
    // Gives printer NAME (PRINTER, an open handle of it) room for MAX chapter
    // points on up to TRAYS trays.
    ::testing::AssertionResult Set(HANDLE printer, const wchar_t* name, int max, int trays) {
        // The printer's initialisation, which the Windows spooler gives a
        // printer when it is added and Wine's does not: without it the test's
        // first sheet finds a printer whose name was never stored, repairs it
        // and writes the printer's default keys over the limits.
        if (!Initialise(printer, name)) return ::testing::AssertionFailure() << "the printer was not initialised";
        // The printer's data file and its section (the printer's name), found
        // without a context of the driver's, which would start the printer's
        // first use in this process.
        WCHAR path[MAX_PATH + 1] = {};
        if (!core::GetDataIniPathOfPrinter(path, 0, printer) || !path[0])
            return ::testing::AssertionFailure() << "no data file";
        dataIni_ = path;
        section_ = name;
        const testsupport::WString folder = dataIni_.substr(0, dataIni_.rfind(L'\\'));
        for (size_t at = folder.find(L'\\', 3); at != testsupport::WString::npos; at = folder.find(L'\\', at + 1))
            CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        max_ = max;
        madeFile_ = GetFileAttributesW(dataIni_.c_str()) == INVALID_FILE_ATTRIBUTES;
        for (Kept& k : kept_) {
            WCHAR value[64] = {};
            k.present = GetPrivateProfileStringW(section_.c_str(), k.key, L"\x1", value, 64, dataIni_.c_str()) > 0 &&
                        !(value[0] == 1 && value[1] == 0);
            k.value = k.present ? value : L"";
        }
        if (!WritePrivateProfileStringW(section_.c_str(), L"ChapterMax", std::to_wstring(max).c_str(),
                                        dataIni_.c_str()) ||
            !WritePrivateProfileStringW(section_.c_str(), L"ChapterTrayMax", std::to_wstring(trays).c_str(),
                                        dataIni_.c_str()))
            return ::testing::AssertionFailure() << "the data file cannot be written";
        return ::testing::AssertionSuccess();
    }
    ~ChapterLimits() {
        if (dataIni_.empty()) return;
        if (madeFile_) {
            DeleteFileW(dataIni_.c_str());
            return;
        }
        for (const Kept& k : kept_)
            WritePrivateProfileStringW(section_.c_str(), k.key, k.present ? k.value.c_str() : nullptr, dataIni_.c_str());
        for (int n = 1; n <= max_ + 1; ++n)
            for (const wchar_t* field : {L"wdmChapterPage", L"wdmChapterKind", L"wdmChapterTray", L"wdmChapterPrint",
                                         L"wdmChapterPageRange"})
                WritePrivateProfileStringW(section_.c_str(), (field + std::to_wstring(n)).c_str(), nullptr,
                                           dataIni_.c_str());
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
    // PRINTER_EVENT_INITIALIZE through the printer's configuration module.
    static bool Initialise(HANDLE printer, const wchar_t* name) {
        DWORD need = 0;
        GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
        if (!need) return false;
        std::vector<BYTE> buffer(need);
        if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), need, &need)) return false;
        const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
        HMODULE module = driver->pConfigFile ? LoadLibraryW(driver->pConfigFile) : nullptr;
        if (!module) return false;
        using EventProc = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
        auto event = reinterpret_cast<EventProc>(reinterpret_cast<void*>(GetProcAddress(module, "DrvPrinterEvent")));
        constexpr INT kPrinterEventInitialize = 3;  // PRINTER_EVENT_INITIALIZE
        const bool ok = event && event(const_cast<LPWSTR>(name), kPrinterEventInitialize, 0, 0);
        FreeLibrary(module);
        return ok;
    }
    struct Kept {
        const wchar_t* key;
        bool present;
        std::wstring value;
    };
    testsupport::WString dataIni_, section_;
    int max_ = 0;
    bool madeFile_ = false;
    Kept kept_[3] = {{L"ChapterMax", false, {}}, {L"ChapterTrayMax", false, {}}, {L"wdmChapterNum", false, {}}};
};

}  // namespace wineui

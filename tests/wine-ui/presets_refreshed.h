// The first opening of a printer's properties after its installation asks
// for its installable options (a message, then the options dialog) before
// the sheet shows. Tests that open the properties for something else mark
// the printer's preset list as brought up to date first.
#pragma once

#include <windows.h>

#include <string>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/persist/user_lists.h"

namespace wineui {

inline bool MarkPresetsRefreshed(HANDLE printer) {
    core::PrinterContext* ctx = core::BuildContext(printer, printer, nullptr, 0, core::kOwnerUserInterface, 0, nullptr);
    if (!ctx) return false;
    const std::wstring ini = reinterpret_cast<const wchar_t*>(core::GetDataIniPath(ctx));
    const std::wstring folder = ini.substr(0, ini.rfind(L'\\'));
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    // As the product marks it: the data ini's key and the printer's data,
    // from which the device sheet's opening writes the key again.
    core::MarkPresetRefresh(ctx);
    const std::wstring section = reinterpret_cast<const wchar_t*>(core::GetPrinterSection(ctx));
    BYTE data[4] = {};
    DWORD type = 0, got = 0;
    const bool marked = GetPrivateProfileIntW(section.c_str(), L"PresetRefresh", 0, ini.c_str()) == 1 &&
                        GetPrinterDataW(printer, const_cast<LPWSTR>(L"PresetRefresh"), &type, data, sizeof data,
                                        &got) == ERROR_SUCCESS &&
                        data[0] == 1;
    core::ReleaseContext(ctx, core::kReleaseDestroy);
    return marked;
}

}  // namespace wineui

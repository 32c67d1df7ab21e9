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
    // The mark goes into the data ini (its folder made first) and the
    // printer's data, where the initialisation's default keys take it from.
    const std::wstring ini = reinterpret_cast<const wchar_t*>(core::GetDataIniPath(ctx));
    const std::wstring folder = ini.substr(0, ini.rfind(L'\\'));
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
        CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    core::MarkPresetRefresh(ctx);
    WCHAR mark[4] = {};
    GetPrivateProfileStringW(reinterpret_cast<const wchar_t*>(core::GetPrinterSection(ctx)), L"PresetRefresh", L"",
                             mark, 4, ini.c_str());
    core::ReleaseContext(ctx, core::kReleaseDestroy);
    return mark[0] == L'1';
}

}  // namespace wineui

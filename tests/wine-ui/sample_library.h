// The sample driver's resource library (Dalvexus.dll), loaded as data from
// beside the test program, for the windowed tests that draw its pictures or
// show its strings.
#pragma once

#include <windows.h>

#include <string>

namespace wineui {

// Null when the library is not beside the program.
inline HMODULE LoadSampleResourceLibrary() {
    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    std::wstring dir(path, n);
    dir.resize(dir.find_last_of(L"\\/") + 1);
    return LoadLibraryExW((dir + L"Dalvexus.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

}  // namespace wineui

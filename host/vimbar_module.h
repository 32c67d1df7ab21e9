// Vimbar.dll loaded from the printer-driver directory as an outside program
// loads it, with its entry points looked up by name; freed when it goes.
#pragma once

#include <string>

#include "common/context/library_procs.h"
#include "platform/win32.h"

namespace host {

struct VimbarModule {
    HMODULE module = nullptr;

    VimbarModule() = default;
    VimbarModule(const VimbarModule&) = delete;
    VimbarModule& operator=(const VimbarModule&) = delete;
    ~VimbarModule() {
        if (module) FreeLibrary(module);
    }
    // "" or the one-line error.
    std::string Load() {
        module = LoadLibraryW(TEXT("Vimbar.dll"));
        if (!module) return "cannot load Vimbar.dll from the printer-driver directory (install a printer first)";
        return std::string();
    }
    template <class T>
    bool Find(T* proc, const char* name) {
        *proc = core::LibraryProc<T>(module, name);
        return *proc != nullptr;
    }
};

}  // namespace host

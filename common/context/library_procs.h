// The exports of a loaded library as the function types they have.
#pragma once

#include "platform/win32.h"

namespace core {

// An export's address as the function type Fn it has: the one cast from
// GetProcAddress's generic answer to a callable signature. A null address
// gives a null function.
template <class Fn>
Fn ProcAs(FARPROC proc) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

// The export NAME of LIBRARY as Fn; null when the library is null or does
// not export the name.
template <class Fn>
Fn LibraryProc(HMODULE library, const char* name) {
    return library ? ProcAs<Fn>(GetProcAddress(library, name)) : nullptr;
}

}  // namespace core

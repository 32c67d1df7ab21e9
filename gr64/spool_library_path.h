// Where the printer's driver files lie, and the spool library among them.
#pragma once

#include "gr64/memory_pool.h"
#include "platform/win32.h"

namespace corvel {

// The longest driver path (in characters) the printer's driver may report.
constexpr size_t kMaxDriverPathChars = 240;

// The printer's driver directory (its driver file's folder, no closing
// backslash) into BUFFER of BUFFERCHARS characters, and that directory made
// part of the process's PATH so the libraries beside the driver load. With
// WITHFILE, a backslash and SPOOLLIBRARYFILE follow the directory. FALSE when
// the driver cannot be read, its path is longer than kMaxDriverPathChars, no
// spool-library file is named, or the buffer is too small. Scratch memory
// comes from POOL.
BOOL GetSpoolLibraryPath(MemoryPool* pool, HANDLE printer, const WCHAR* spoolLibraryFile, WCHAR* buffer,
                         size_t bufferChars, BOOL withFile);

}  // namespace corvel

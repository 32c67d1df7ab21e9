// Loading the model description of a context's printer: the loaded list, a
// current cache file beside the data file, or a fresh compile that writes the
// cache file for the next process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"
#include "common/model/image.h"

namespace core {

// Capacity (UTF-16 units, terminator included) of cache-name buffers.
inline constexpr std::size_t kBcsNameChars = 264;

// The relocated image of the context's printer, or null. Runs under the
// settings-files lock and the in-process model lock.
ModelDescriptionImage* LoadModelDescription(PrinterContext* ctx);
// Compiles the data file into a new relocated image (null on failure) and,
// when versionsMatch is 1 and the image's FileVersion is the expected one
// (any, without a context), writes the cache file first.
ModelDescriptionImage* CompileModelDescription(PrinterContext* ctx, const WCHAR* path, int versionsMatch);
// An unrelocated copy of the cache file of the data file (a block of
// AllocImageBlock; its length is the header's total length), or null: no
// file, older than the data file, not longer than the header, a size that
// differs from the stored length, or a FileVersion field without its
// terminator. The block is not validated here: relocation validates it
// before it is used (RelocateModelImage), so a malformed block is refused
// there. With dataVersion, a block that is answered comes with the data
// file's first FileVersion there (as ProbeFileVersion gives it), read from
// the data file the cache was compared with.
BYTE* ReadBcsCache(const WCHAR* path, WCHAR* dataVersion = nullptr);
// 1 when the loader takes a cache block for a data file whose first
// FileVersion is dataVersion, in a module that expects the version expected:
// the data file's version is the expected one and the block's is the data
// file's, both compared without regard to case.
int IsCacheVersionCurrent(const BYTE* block, const WCHAR* dataVersion, const WCHAR* expected);
// Writes the unrelocated block as the cache file; 1 when written.
int WriteBcsCache(const BYTE* block, const WCHAR* path);
void DeleteBcsCache(const WCHAR* path);
// The cache file name: the text after the last dot of the file-name part
// replaced with "BCS" (".BCS" appended when the name has no dot). 0 when it
// does not fit the buffer (capacity in UTF-16 units) or when it would be the
// data file's own name (a data file named "*.BCS" has no cache file).
int MakeBcsFileName(WCHAR* buffer, std::size_t capacity, const WCHAR* path);
// 1 when the data file has a current, well-formed cache file.
int HasCurrentBcsCache(const WCHAR* path);
// Frees every loaded image (module unload).
void FreeModelDescriptionCache();
// UIResDLLName of the context's image, or null.
const WCHAR* GetUIResDLLName(const PrinterContext* ctx);
// The expected model-description version of the context's module.
const WCHAR* ExpectedModelVersion(const PrinterContext* ctx);

}  // namespace core

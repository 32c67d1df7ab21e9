// Model-description loading and the cache file beside the data file.
#include "common/model/loading.h"

#include <cstring>

#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/locks.h"
#include "common/model/compile_state.h"
#include "common/model/loaded.h"
#include "platform/win32.h"

namespace core {

namespace {

// Closes the handle when it leaves scope, so every early return in ReadBcsCache and WriteBcsCache
// releases the files it opened.
struct FileHandle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~FileHandle() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

// Other openers may read but not write while this handle is open; OPEN_EXISTING makes a missing
// file give INVALID_HANDLE_VALUE.
HANDLE OpenForRead(const WCHAR* path) {
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A null side is compared as empty text, so callers may pass a version that was never found.
bool EqualNoCase(const WCHAR* a, const WCHAR* b) { return lstrcmpiW(a ? a : TEXT(""), b ? b : TEXT("")) == 0; }

// The FileVersion of a header read from outside, when it ends inside its field.
bool VersionEnds(const BYTE* block) {
    // Looks at units 0 through 14 of the 16-unit field: a 14-character version with its NUL
    // passes, while 15 non-NUL units make the block refused.
    for (int i = 0; i <= kFileVersionMaxStored; ++i) {
        std::uint16_t c;
        std::memcpy(&c, block + 2 * i, 2);
        if (c == 0) return true;
    }
    return false;
}

// Reads exactly n bytes from the file's current position.
bool ReadAll(HANDLE h, BYTE* out, std::uint64_t n) {
    while (n > 0) {
        // Requests are capped at 0x40000000 bytes so the count fits a DWORD. A read of 0 bytes
        // means end of file and fails instead of looping forever.
        const DWORD chunk = n > 0x40000000u ? 0x40000000u : DWORD(n);
        DWORD got = 0;
        if (!ReadFile(h, out, chunk, &got, nullptr) || got == 0) return false;
        out += got;
        n -= got;
    }
    return true;
}

}  // namespace

const WCHAR* ExpectedModelVersion(const PrinterContext* ctx) {
    // Gives empty text instead of null, so comparisons with a data file's version always have a
    // string.
    const WCHAR* v = DefaultText(ctx, kDefDriverVersionText);
    return v ? v : TEXT("");
}

int MakeBcsFileName(WCHAR* buffer, std::size_t capacity, const WCHAR* path) {
    if (!buffer || capacity == 0 || !path) return 0;
    buffer[0] = 0;
    // Only separators move nameStart, so a dot in a directory name is never taken as the
    // extension.
    std::size_t n = 0, nameStart = 0;
    for (; path[n]; ++n)
        if (path[n] == TEXT('\\') || path[n] == TEXT('/') || path[n] == TEXT(':')) nameStart = n + 1;
    // Example: "model.vdl" keeps 6 characters, "model.", and gets "BCS", giving "model.BCS".
    // "C:\dir.x\model" has no dot after its last separator and becomes "C:\dir.x\model.BCS".
    std::size_t keep = n;  // characters of path kept
    const WCHAR* suffix = TEXT(".BCS");
    for (std::size_t i = n; i-- > nameStart;)
        if (path[i] == TEXT('.')) {
            keep = i + 1;
            suffix = TEXT("BCS");
            break;
        }
    const std::size_t suffixLength = suffix[0] == TEXT('.') ? 4 : 3;
    // The +1 is the terminator. Too long a name returns 0 with buffer already emptied above.
    if (keep + suffixLength + 1 > capacity) return 0;
    std::memcpy(buffer, path, keep * sizeof(WCHAR));
    std::memcpy(buffer + keep, suffix, (suffixLength + 1) * sizeof(WCHAR));
    // A data file whose own name ends in ".BCS" would be its own cache file:
    // it gets none, so a cache write or delete never touches the data file.
    if (EqualNoCase(buffer, path)) {
        buffer[0] = 0;
        return 0;
    }
    return 1;
}

BYTE* ReadBcsCache(const WCHAR* path, WCHAR* dataVersion) {
    WCHAR name[kBcsNameChars];
    if (!MakeBcsFileName(name, kBcsNameChars, path)) return nullptr;
    FileHandle data, cache;
    data.h = OpenForRead(path);
    if (!data.ok()) return nullptr;
    cache.h = OpenForRead(name);
    if (!cache.ok()) return nullptr;
    // The cache file's time and size come from one answer.
    FILETIME dataTime{};
    BY_HANDLE_FILE_INFORMATION cacheInfo{};
    if (!GetFileTime(data.h, nullptr, nullptr, &dataTime) || !GetFileInformationByHandle(cache.h, &cacheInfo))
        return nullptr;
    // A cache written at the same time as the data file still counts. Only a strictly older one is
    // refused.
    if (CompareFileTime(&cacheInfo.ftLastWriteTime, &dataTime) < 0) return nullptr;
    const auto length = (std::uint64_t(cacheInfo.nFileSizeHigh) << 32) | cacheInfo.nFileSizeLow;
    // The length must exceed the header and stay below kImageMaxLength before any memory is
    // allocated.
    if (length <= kImageHeaderSize || length >= kImageMaxLength) return nullptr;
    BYTE* block = AllocImageBlockToRead(length);
    if (!block) return nullptr;
    // One open file read with ordinary reads: a file cut short meanwhile gives
    // a short read, never a fault.
    std::uint32_t stored = 0;
    // Offset 32 is the header's totalLength, copied with memcpy so the block's alignment does not
    // matter. A file whose size disagrees with it is refused.
    if (!ReadAll(cache.h, block, length) || (std::memcpy(&stored, block + 32, 4), stored != length) ||
        !VersionEnds(block)) {
        FreeMemory(block);
        return nullptr;
    }
    // The data file is still open at its start: its version is read there
    // rather than by opening it again.
    if (dataVersion) ProbeOpenFileVersion(data.h, path, dataVersion);
    return block;
}

int WriteBcsCache(const BYTE* block, const WCHAR* path) {
    WCHAR name[kBcsNameChars];
    if (!block || !MakeBcsFileName(name, kBcsNameChars, path)) return 0;
    std::uint32_t length;
    std::memcpy(&length, block + 32, 4);
    FileHandle file;
    // CREATE_ALWAYS truncates an existing file. Sharing 0 means OpenForRead of the cache fails
    // while this handle is open.
    file.h = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!file.ok()) return 0;
    DWORD written = 0;
    // A short write returns 0. The file left behind then has a size that differs from its stored
    // length, which ReadBcsCache refuses.
    return WriteFile(file.h, block, length, &written, nullptr) && written == length ? 1 : 0;
}

void DeleteBcsCache(const WCHAR* path) {
    WCHAR name[kBcsNameChars];
    if (MakeBcsFileName(name, kBcsNameChars, path)) DeleteFileW(name);
}

int IsCacheVersionCurrent(const BYTE* block, const WCHAR* dataVersion, const WCHAR* expected) {
    if (!block) return 0;
    const auto* h = reinterpret_cast<const ModelImageHeader*>(block);
    // Both tests must hold. Example: data "1.2", expected "1.2", block "1.1" gives 0.
    return EqualNoCase(dataVersion, expected) && EqualNoCase(h->fileVersion, dataVersion) ? 1 : 0;
}

int HasCurrentBcsCache(const WCHAR* path) {
    BYTE* block = ReadBcsCache(path);
    if (!block) return 0;
    std::uint32_t length;
    std::memcpy(&length, block + 32, 4);
    // The length given to validation is the header's totalLength, which ReadBcsCache already
    // matched to the file size.
    const int ok = ValidateModelImage(block, length) ? 1 : 0;
    FreeMemory(block);
    return ok;
}

ModelDescriptionImage* CompileModelDescription(PrinterContext* ctx, const WCHAR* path, int versionsMatch) {
    if (!path) return nullptr;
    LockModelList();  // the compiler's rule-name lists are process-wide
    ModelDescriptionImage* image = nullptr;
    if (ModelCompileState* state = CompileModelText(path)) {
        const std::uint64_t size = ComputeImageSize(*state);
        // A size of 0 is treated like an allocation failure.
        BYTE* block = size ? AllocImageBlock(size) : nullptr;
        if (!block) {
            FreeCompileState(state);
        } else if (SerializeModelImage(block, size, state) == 0) {
            FreeMemory(block);
        } else {
            const auto* h = reinterpret_cast<const ModelImageHeader*>(block);
            // The cache is written from the block before RelocateModelImage takes it. Without a
            // context, any FileVersion is written.
            if (versionsMatch == 1 && (!ctx || EqualNoCase(h->fileVersion, ExpectedModelVersion(ctx))))
                WriteBcsCache(block, path);
            image = RelocateModelImage(block, size);
            // On relocation failure the block is freed here. On success the image owns it.
            if (!image) FreeMemory(block);
        }
    }
    UnlockModelList();
    return image;
}

ModelDescriptionImage* LoadModelDescription(PrinterContext* ctx) {
    if (!ctx) return nullptr;
    // Stays 1 when no cache block is read. It becomes 0 when the data file's version differs from
    // the expected one, so the compile below writes no cache.
    int versionsMatch = 1;
    LockSettingsFiles(ctx);
    LockModelList();
    ModelDescriptionImage* image = nullptr;
    WCHAR* path = GetDataFileName(ctx->printer);
    if (path) {
        // An image already in the loaded list is returned without reading or writing the cache
        // file.
        image = FindLoadedDescription(path);
        if (!image) {
            WCHAR version[kFileVersionChars] = {};
            if (BYTE* block = ReadBcsCache(path, version)) {
                const WCHAR* expected = ExpectedModelVersion(ctx);
                if (!EqualNoCase(version, expected)) versionsMatch = 0;
                if (IsCacheVersionCurrent(block, version, expected)) {
                    // A malformed block is no cache: the compile below rewrites it.
                    const auto* h = reinterpret_cast<const ModelImageHeader*>(block);
                    // totalLength here equals the cache file's size, as checked by ReadBcsCache.
                    image = RelocateModelImage(block, h->totalLength);
                    if (!image) FreeMemory(block);
                } else {
                    FreeMemory(block);
                    // A cache whose versions do not fit is removed, so the next load does not read
                    // it again.
                    DeleteBcsCache(path);
                }
            }
            if (!image) image = CompileModelDescription(ctx, path, versionsMatch);
            if (image && !AddLoadedDescription(image, path)) {
                // The image is not returned to the caller once it cannot be listed.
                FreeMemory(image);  // no entry, no owner
                image = nullptr;
            }
        }
        // The name from GetDataFileName is freed on every path that got one.
        FreeMemory(path);
    }
    // The locks are released in the reverse order of taking them.
    UnlockModelList();
    UnlockSettingsFiles(ctx);
    return image;
}

void FreeModelDescriptionCache() { FreeLoadedDescriptions(); }

const WCHAR* GetUIResDLLName(const PrinterContext* ctx) {
    if (!ctx || !ctx->modelImage) return nullptr;
    // The pointer lies inside the loaded image and is only usable while that image stays loaded.
    return static_cast<const WCHAR*>(ctx->modelImage->header.slot[kSlotUIResDLLName]);
}

}  // namespace core

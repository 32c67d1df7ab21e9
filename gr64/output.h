// The output a document is bound to: the driver's spool library (its DrvSpl
// exports) or a filter plug-in of the category "iVDLXFilter" (its operations
// table). The binding is made at DrvStartDoc, moves to a new device instance
// on DrvResetPDEV and is undone at DrvEndDoc.
#pragma once

#include <cstdint>

#include "gr64/pdev.h"
#include "platform/win32.h"

namespace corvel {

// The operations table a filter plug-in hands out through IVDLXGetInterface
// (interface version kFilterInterfaceVersion). It is packed: a 32-bit word the
// module does not use, then the seven entries at byte offsets 4, 12, 20, 28,
// 36, 44 and 52.
#pragma pack(push, 1)
struct FilterInterface {
    uint32_t unused;
    BOOL(WINAPI* open)(HANDLE* output, const char* const* candidates);
    BOOL(WINAPI* close)(HANDLE output);
    BOOL(WINAPI* startDoc)(HANDLE output, HANDLE printer, DWORD jobId);
    BOOL(WINAPI* endDoc)(HANDLE output);
    BOOL(WINAPI* startPage)(HANDLE output);
    BOOL(WINAPI* endPage)(HANDLE output);
    BOOL(WINAPI* write)(HANDLE output, LPVOID buffer, DWORD length, LPDWORD written);
};
#pragma pack(pop)
static_assert(sizeof(FilterInterface) == 60, "the filter table is 60 bytes");

constexpr DWORD kFilterInterfaceVersion = 256;

// The paths a filter plug-in may pass the data on to: the install path of
// every filter-list entry that has one (in list order), then the spool
// library's full path, then a null entry; `count` includes the last two. The
// plug-in receives `paths` at open. The list (and its strings) is one block
// of the global allocator, owned by the output binding: it moves with the
// binding on a reset and is freed only when no bound filter can hold it.
struct OutputCandidateList {
    uint32_t count;
    char** paths;
};

// The candidate list of FILTERLIST and SPOOLLIBRARY (8-bit text), or null
// when memory is short or the list has no entry with a path.
OutputCandidateList* FindFilterEntry(const core::PluginList* filterList, const char* spoolLibrary);
void FreeOutputCandidates(OutputCandidateList* list);

// Looks up IVDLXGetInterface and IVDLXDisposeInterface in the bound library
// and asks for the table; on success the write function becomes the table's
// write entry. FALSE when the library, the export or the table is missing.
BOOL BindFilterInterface(DevicePdev* pdev);

// Ends the bound output (a filter's end document, close and table disposal,
// or the spool library's DrvSplEndDoc and DrvSplClose) and frees its library;
// the instance is left with no binding.
void ReleaseOutputBinding(DevicePdev* pdev);

}  // namespace corvel

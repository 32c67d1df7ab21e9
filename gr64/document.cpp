// Documents and pages: DrvStartDoc binds the output (the first loadable
// filter plug-in of the driver's list, else the spool library), DrvStartPage
// writes the job header on the first page and a page header on every page,
// DrvSendPage closes the page and sends its drawing records, DrvEndDoc ends
// the output and unbinds it.
#include <cstring>

#include "common/context/context.h"
#include "common/context/ini.h"
#include "common/context/library_procs.h"
#include "common/context/paths.h"
#include "common/devcomm/plugin_registry.h"
#include "common/devmode/merge.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "gr64/ansi_text.h"
#include "gr64/drawing_records.h"
#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/glyph_cache.h"
#include "gr64/job_settings.h"
#include "gr64/output.h"
#include "gr64/pdev.h"
#include "gr64/spool_library_path.h"

namespace corvel {
namespace {

namespace sid = core::sid;

// Flags of the device-mode merge at the start of a document.
constexpr uint32_t kStartDocMergeFlags = 0x20008;
// The pseudo-setting whose judgement tells a preview print.
constexpr uint16_t kPreviewPrintJudge = 1463;

typedef HANDLE(WINAPI* SplStartDocFn)(HANDLE printer, DWORD jobId);
typedef BOOL(WINAPI* SplHandleFn)(HANDLE output);

void CallSpool(HMODULE library, const char* name, HANDLE output) {
    if (auto f = core::LibraryProc<SplHandleFn>(library, name)) f(output);
}

bool FirstPassThroughPage(const DevicePdev* pdev) { return pdev->passThrough && pdev->pageNumber == 1; }

// Forgets the filter list, its candidates and the filter-present flag.
void DropFilterState(DevicePdev* pdev) {
    core::FreePluginList(pdev->filterList);
    pdev->filterList = nullptr;
    FreeOutputCandidates(pdev->candidates);
    pdev->candidates = nullptr;
    pdev->filterPresent = 0;
    pdev->filter = nullptr;
    pdev->filterGetInterface = nullptr;
    pdev->filterDisposeInterface = nullptr;
}

void UnloadOutputLibrary(DevicePdev* pdev) {
    if (pdev->stream.library) FreeLibrary(pdev->stream.library);
    pdev->stream.library = nullptr;
    pdev->stream.output = nullptr;
    pdev->stream.write = nullptr;
}

// The document's name as 8-bit text in a pool block: the job's own name when
// the job is spooled as EMF and the spooler knows one, else NAME.
void KeepDocumentName(DevicePdev* pdev, const WCHAR* name) {
    if (pdev->docName) PoolFree(pdev->pool, pdev->docName);
    pdev->docName = nullptr;
    pdev->docNameLength = 0;
    BYTE* jobInfo = nullptr;
    if (pdev->emfSpooling) {
        DWORD needed = 0;
        GetJobW(pdev->printer, pdev->jobId, 2, nullptr, 0, &needed);
        if (needed >= sizeof(JOB_INFO_2W)) {
            jobInfo = static_cast<BYTE*>(PoolAlloc(pdev->pool, needed));
            if (jobInfo && GetJobW(pdev->printer, pdev->jobId, 2, jobInfo, needed, &needed)) {
                const WCHAR* doc = reinterpret_cast<JOB_INFO_2W*>(jobInfo)->pDocument;
                if (doc && doc[0]) name = doc;
            }
        }
    }
    if (name) {
        const size_t chars = size_t(lstrlenW(name));
        // The name's length is kept in 16 bits.
        const size_t capacity = 2 * chars + 2 < 0x7FFF ? 2 * chars + 2 : 0x7FFF;
        auto* text = static_cast<char*>(PoolAlloc(pdev->pool, capacity));
        if (text) {
            const size_t n = UnicodeToAnsiText(text, capacity - 1, name, chars * sizeof(WCHAR));
            text[n] = 0;
            pdev->docName = text;
            pdev->docNameLength = int16_t(n);
        }
    }
    if (jobInfo) PoolFree(pdev->pool, jobInfo);
}

// Loads the output and starts it: the first filter candidate when a filter
// is listed (the spool library when that candidate does not load), else the
// spool library.
BOOL BindOutput(DevicePdev* pdev, DWORD jobId) {
    WCHAR spoolPath[MAX_PATH];
    const bool haveSpool =
        GetSpoolLibraryPath(pdev->pool, pdev->printer, pdev->spoolLibraryFile, spoolPath, MAX_PATH, TRUE) != FALSE;
    if (pdev->filterPresent) {
        char spool8[2 * MAX_PATH + 2] = {0};
        if (haveSpool) {
            const size_t n =
                UnicodeToAnsiText(spool8, sizeof spool8 - 1, spoolPath, size_t(lstrlenW(spoolPath)) * sizeof(WCHAR));
            spool8[n] = 0;
        }
        FreeOutputCandidates(pdev->candidates);
        pdev->candidates = FindFilterEntry(pdev->filterList, haveSpool ? spool8 : nullptr);
        if (!pdev->candidates) DropFilterState(pdev);
    }
    HMODULE library = nullptr;
    if (pdev->filterPresent) {
        library = LoadLibraryA(pdev->candidates->paths[0]);
        if (!library) {
            DropFilterState(pdev);
            if (haveSpool) library = LoadLibraryW(spoolPath);
        }
    } else if (haveSpool) {
        library = LoadLibraryW(spoolPath);
    }
    pdev->stream.library = library;

    if (pdev->filterPresent) {
        if (!BindFilterInterface(pdev)) {
            // The library that offered no working interface is not kept.
            UnloadOutputLibrary(pdev);
            DropFilterState(pdev);
            return FALSE;
        }
        HANDLE output = nullptr;
        if (!pdev->filter->open || !pdev->filter->open(&output, pdev->candidates->paths)) {
            // Nothing was opened: the table goes back and the library is unloaded.
            if (pdev->filterDisposeInterface) pdev->filterDisposeInterface(pdev->filter);
            UnloadOutputLibrary(pdev);
            DropFilterState(pdev);
            return FALSE;
        }
        pdev->stream.output = output;
        if (pdev->filter->startDoc) pdev->filter->startDoc(output, pdev->printer, jobId);
        return TRUE;
    }
    if (!library) return FALSE;
    pdev->stream.write = core::LibraryProc<OutputWriteFn>(library, "DrvSplWritePrinter");
    auto start = core::LibraryProc<SplStartDocFn>(library, "DrvSplStartDocEx");
    if (!start) start = core::LibraryProc<SplStartDocFn>(library, "DrvSplStartDoc");
    pdev->stream.output = start ? start(pdev->printer, jobId) : nullptr;
    return TRUE;
}

}  // namespace

OutputCandidateList* FindFilterEntry(const core::PluginList* filterList, const char* spoolLibrary) {
    if (!filterList) return nullptr;
    uint32_t paths = 0;
    size_t textBytes = 0;
    for (uint32_t i = 0; i < filterList->count; ++i) {
        const core::PluginEntry* e = filterList->entries[i];
        if (e && e->installPath) {
            ++paths;
            textBytes += std::strlen(e->installPath) + 1;
        }
    }
    if (paths == 0) return nullptr;
    const size_t spoolBytes = spoolLibrary ? std::strlen(spoolLibrary) + 1 : 1;
    const uint32_t count = paths + 2;  // the spool library and the closing null entry
    const size_t bytes = sizeof(OutputCandidateList) + count * sizeof(char*) + textBytes + spoolBytes;
    // One block of the global allocator, so the list can outlive the pool of
    // the instance that built it (it moves with the binding).
    auto* list = static_cast<OutputCandidateList*>(core::AllocZeroed(bytes));
    if (!list) return nullptr;
    list->count = count;
    list->paths = reinterpret_cast<char**>(list + 1);
    char* text = reinterpret_cast<char*>(list->paths + count);
    uint32_t k = 0;
    for (uint32_t i = 0; i < filterList->count; ++i) {
        const core::PluginEntry* e = filterList->entries[i];
        if (!e || !e->installPath) continue;
        const size_t n = std::strlen(e->installPath) + 1;
        std::memcpy(text, e->installPath, n);
        list->paths[k++] = text;
        text += n;
    }
    if (spoolLibrary) std::memcpy(text, spoolLibrary, spoolBytes);
    list->paths[k++] = text;  // "" when the spool library has no path
    list->paths[k] = nullptr;
    return list;
}

void FreeOutputCandidates(OutputCandidateList* list) { core::FreeMemory(list); }

BOOL BindFilterInterface(DevicePdev* pdev) {
    HMODULE library = pdev->stream.library;
    if (!library) return FALSE;
    auto get = core::LibraryProc<FilterGetInterfaceFn>(library, "IVDLXGetInterface");
    if (!get) return FALSE;
    pdev->filterGetInterface = get;
    pdev->filterDisposeInterface = core::LibraryProc<FilterDisposeInterfaceFn>(library, "IVDLXDisposeInterface");
    FilterInterface* table = nullptr;
    if (!get(kFilterInterfaceVersion, &table) || !table) return FALSE;
    pdev->filter = table;
    pdev->stream.write = table->write;
    return TRUE;
}

void ReleaseOutputBinding(DevicePdev* pdev) {
    HMODULE library = pdev->stream.library;
    HANDLE output = pdev->stream.output;
    if (pdev->filter) {
        if (pdev->filter->endDoc) pdev->filter->endDoc(output);
        if (pdev->filter->close) pdev->filter->close(output);
        if (pdev->filterDisposeInterface) pdev->filterDisposeInterface(pdev->filter);
        pdev->filter = nullptr;
        pdev->filterGetInterface = nullptr;
        pdev->filterDisposeInterface = nullptr;
    } else if (library) {
        CallSpool(library, "DrvSplEndDoc", output);
        CallSpool(library, "DrvSplClose", output);
    }
    UnloadOutputLibrary(pdev);
}

BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
    DevicePdev* pdev = PdevOf(pso);
    if (!pdev) return FALSE;
    core::PrinterContext* ctx = pdev->context;
    if (dwJobId != 0) pdev->jobId = dwJobId;
    StartJobSettings(ctx, reinterpret_cast<const BYTE*>(pdev->devmodeCopy), pdev->devmodeCopyBytes,
                     kStartDocMergeFlags, pdev->printer, dwJobId);

    pdev->apiJob = int32_t(core::GetSettingValue(ctx, sid::rdmAPIUseFlag));
    pdev->previewPrint = core::JudgePreviewPrint(ctx, kPreviewPrintJudge);
    if (pdev->apiJob || pdev->previewPrint) pdev->imageReduction = 0;

    // The print method stored for the printer wins over the job's.
    if (core::SettingDescriptor* d = core::FindContextSetting(ctx, sid::rdmPrnMethod)) {
        const WCHAR* name = core::GetPrinterName(ctx);
        const WCHAR* ini = core::GetDataIniPath(ctx);
        if (d->valueName && name && ini) {
            WCHAR section[MAX_PATH];
            lstrcpynW(section, name, MAX_PATH);
            const int stored = int(core::IniReadInt(section, d->valueName, 0, ini));
            if (stored != int32_t(core::GetSettingValue(ctx, sid::rdmPrnMethod)) &&
                core::MergeDevmode(ctx, nullptr, 0, kStartDocMergeFlags) != 1)
                return FALSE;
        }
    }

    const bool carried = (pdev->flags & kPdevCarriedOver) != 0;
    if (!carried && !BindOutput(pdev, dwJobId)) return FALSE;

    pdev->flags |= kPdevInDocument;
    if (!carried) {
        pdev->pageNumber = 0;
        pdev->flags &= ~kPdevPageStarted;
    }
    KeepDocumentName(pdev, pwszDocName);
    return TRUE;
}

BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
    DevicePdev* pdev = PdevOf(pso);
    if (!pdev) return FALSE;
    pdev->pageStartedByStartPage = 1;
    RecordStream* stream = &pdev->stream;
    // The output hears of the page before any of its blocks.
    if (pdev->filter) {
        if (pdev->filter->startPage) pdev->filter->startPage(stream->output);
    } else {
        CallSpool(stream->library, "DrvSplStartPage", stream->output);
    }
    if (pdev->flags & kPdevWriteFailed) return FALSE;
    if (pdev->flags & kPdevPageStarted) return TRUE;
    pdev->flags |= kPdevPageStarted;
    ++pdev->pageNumber;

    core::PrinterContext* ctx = pdev->context;
    const bool firstPage = pdev->pageNumber == 1;
    if (firstPage || (pdev->flags & kPdevCarriedOver)) {
        pdev->flags &= ~kPdevCarriedOver;
        ResetRecordStream(stream);
        if (!WriteJobStartBlock(stream, ctx)) return FALSE;
        if (firstPage && pdev->docName && pdev->docNameLength > 0 &&
            !WriteJobNameBlock(stream, pdev->docName, size_t(pdev->docNameLength)))
            return FALSE;
        if (firstPage && WantsNotificationBlock(ctx) && !WriteNotificationBlock(stream, ctx)) return FALSE;
        if (pdev->previewPrint && !WriteSettingsBlock(stream, ctx)) return FALSE;
    }
    const bool bare = FirstPassThroughPage(pdev);
    if (!bare && !WritePageStartBlock(stream, ctx)) return FALSE;

    // The page's first records restate the drawing state they need.
    ResetDrawingState(pdev);

    if (bare) return TRUE;
    return EmitPageBeginRecord(stream, uint32_t(pdev->printableWidth), uint32_t(pdev->printableLength),
                               pdev->resolution, pdev->resolution) != nullptr;
}

BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
    DevicePdev* pdev = PdevOf(pso);
    if (!pdev) return FALSE;
    RecordStream* stream = &pdev->stream;
    // Glyphs are downloaded anew on every page.
    ClearGlyphCache(pdev);
    if (pdev->filter) {
        if (pdev->filter->endPage && !pdev->filter->endPage(stream->output)) return FALSE;
    } else {
        CallSpool(stream->library, "DrvSplEndPage", stream->output);
    }
    const bool bare = FirstPassThroughPage(pdev);
    if (!bare && !EmitPageEndRecord(stream)) return FALSE;
    if (!FlushRecordStream(stream)) return FALSE;
    if (!bare && !WritePageEndBlock(stream, pdev->context)) return FALSE;
    if (!(pdev->flags & kPdevPageStarted)) ++pdev->pageNumber;
    pdev->flags &= ~kPdevPageStarted;
    return TRUE;
}

BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG) {
    DevicePdev* pdev = PdevOf(pso);
    if (!pdev) return FALSE;
    ReleaseOutputBinding(pdev);
    if (pdev->docName) PoolFree(pdev->pool, pdev->docName);
    pdev->docName = nullptr;
    pdev->docNameLength = 0;
    pdev->flags &= ~(kPdevInDocument | kPdevCarriedOver);
    return TRUE;
}

}  // namespace corvel

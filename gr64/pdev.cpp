// The device instance: DrvEnablePDEV builds it in its own memory pool with a
// rendering context that carries the job's device mode, a snapshot of the
// settings drawing needs and the page geometry; DrvResetPDEV hands a started
// document over to a new instance; DrvDisablePDEV frees it all.
#include <cstddef>
#include <cstring>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/strings.h"
#include "common/devcomm/plugin_registry.h"
#include "common/devmode/merge.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "gr64/ansi_text.h"
#include "gr64/color_transform.h"
#include "gr64/device_caps.h"
#include "gr64/drawing_state.h"
#include "gr64/entry_points.h"
#include "gr64/glyph_cache.h"
#include "gr64/job_settings.h"
#include "gr64/module.h"
#include "gr64/output.h"
#include "gr64/pdev.h"
#include "gr64/spool_library_path.h"

namespace corvel {
namespace {

namespace sid = core::sid;

// Flags of the device-mode merge at the start of a device instance: the job's
// device mode with its print method, under the administrator locks. The
// instance takes its colour, resolution and page from the merged settings
// and hands them to the engine before the document starts, so they are the
// locked ones, as the document's own merge makes them again.
constexpr uint32_t kEnableMergeFlags = 0x10008 | core::kMergeFlagAdminLocks;
constexpr int kDefaultResolution = 600;

}  // namespace

void ComputePageGeometry(DevicePdev* pdev) {
    core::PrinterContext* ctx = pdev->context;
    pdev->physicalWidth = core::GetSettingInt(ctx, sid::rdmSrcPaperWidthDot);
    pdev->physicalLength = core::GetSettingInt(ctx, sid::rdmSrcPaperLengthDot);
    pdev->printableWidth = core::GetSettingInt(ctx, sid::rdmSrcPaperPrnWidthDot);
    pdev->printableLength = core::GetSettingInt(ctx, sid::rdmSrcPaperPrnLengthDot);
    if (pdev->resolution != 0) {
        pdev->printableWidthTenthMm = int32_t(int64_t(pdev->printableWidth) * 254 / pdev->resolution);
        pdev->printableLengthTenthMm = int32_t(int64_t(pdev->printableLength) * 254 / pdev->resolution);
    }
    pdev->offsetX = core::GetSettingInt(ctx, sid::rdmSrcXOffset);
    pdev->offsetY = core::GetSettingInt(ctx, sid::rdmSrcYOffset);
}

BOOL ReadPdevSettings(DevicePdev* pdev) {
    core::PrinterContext* ctx = pdev->context;
    pdev->flags = 0;
    pdev->pageNumber = 0;

    pdev->banding = int16_t(core::GetSettingInt(ctx, sid::rdmImagePrint));
    pdev->colorProcess = int16_t(core::GetSettingInt(ctx, sid::rdmColorProcess));
    const int32_t quality = int16_t(core::GetSettingInt(ctx, sid::dmPrintQuality));
    pdev->resolution = uint16_t(quality == 0 ? kDefaultResolution : quality);
    pdev->language = int16_t(core::GetSettingInt(ctx, sid::rdmLanguageID));
    pdev->passThrough = int16_t(core::GetSettingInt(ctx, sid::rdmBinstro) & 1);
    if (pdev->passThrough) pdev->banding = 0;
    if (!pdev->banding && !pdev->colorProcess && core::GetSettingInt(ctx, sid::rdmHidden2Func9)) pdev->colorProcess = 2;
    pdev->colorMachine = core::GetSettingInt(ctx, sid::rdmMachineTypeColor);
    pdev->emfSpooling = core::GetSettingInt(ctx, sid::rdmExtOutputEMFSpool);
    pdev->color = int16_t(core::GetSettingInt(ctx, sid::dmColor));
    pdev->printAreaMode = int16_t(core::GetSettingInt(ctx, sid::rdmExtPrintArea));
    pdev->defaultFontFlag = core::GetSettingInt(ctx, sid::rdmHiddenFunc4);
    pdev->privateUseAreaText =
        (core::GetSettingInt(ctx, sid::rdmHiddenFunc15) != 0 || (core::GetSettingInt(ctx, sid::rdmFrontFunc) & 0x80))
            ? 1
            : 0;
    pdev->drawNothing = core::GetSettingInt(ctx, sid::rdmHiddenFunc18);
    pdev->oneBitSurface = int16_t(core::GetSettingInt(ctx, sid::rdmHiddenFunc30));
    pdev->noStretchBltRop = int16_t(core::GetSettingInt(ctx, sid::rdmHiddenFunc5));
    pdev->largePath = core::GetSettingInt(ctx, sid::rdmHidden2Func11);
    pdev->colorMatching = uint8_t(core::GetSettingInt(ctx, sid::rdmColorMatching));
    pdev->icmType = uint8_t(core::GetSettingInt(ctx, sid::rdmICMType));
    pdev->textBitmap = core::GetSettingInt(ctx, sid::rdmQualityFuncTextBitmapSupport)
                           ? core::GetSettingInt(ctx, sid::rdmQualityFuncTextBitmap) != 0
                           : core::GetSettingInt(ctx, sid::rdmHiddenFunc26) != 0;
    pdev->printMethod = core::GetSettingInt(ctx, sid::rdmPrnMethod);
    pdev->takeOver = core::GetSettingInt(ctx, sid::rdmPrnFuncTakeOver) != 0;
    pdev->printMethod7 = pdev->printMethod == 7;
    OSVERSIONINFOW version;
    pdev->osMajorVersion = core::GetOsVersion(&version) ? version.dwMajorVersion : 0;

    ComputePageGeometry(pdev);

    // Images may be reduced unless the page is cut, scaled up or laid out
    // in a way that needs the whole image.
    const bool keepImages =
        core::GetSettingInt(ctx, sid::rdmSrcPaperPrnLengthDot) <
            core::GetSettingInt(ctx, sid::rdmDstPaperPrnLengthDot) ||
        core::GetSettingInt(ctx, sid::rdmSrcPaperPrnWidthDot) < core::GetSettingInt(ctx, sid::rdmDstPaperPrnWidthDot) ||
        (core::GetSettingInt(ctx, sid::rdmFuncSelectNup) && core::GetSettingInt(ctx, sid::rdmNUPPOSTKind) == 9) ||
        core::GetSettingInt(ctx, sid::rdmScaleH) > 100 || core::GetSettingInt(ctx, sid::rdmScaleV) > 100 ||
        pdev->printMethod == 7;
    pdev->imageReduction = keepImages ? 0 : (pdev->printMethod == 5 ? 0 : 1);

    pdev->spoolLibraryFile = core::DefaultText(ctx, core::kDefUserModeDriverName);

    // The filter plug-ins listed for the driver directory.
    WCHAR dir[MAX_PATH];
    if (GetSpoolLibraryPath(pdev->pool, pdev->printer, pdev->spoolLibraryFile, dir, MAX_PATH, FALSE)) {
        char dir8[2 * MAX_PATH + 2];
        const size_t n = UnicodeToAnsiText(dir8, sizeof dir8 - 1, dir, size_t(lstrlenW(dir)) * sizeof(WCHAR));
        dir8[n] = 0;
        pdev->filterList = core::LoadPluginList(core::kPluginCategoryFilter, dir8);
        if (pdev->filterList && pdev->filterList->count > 0) {
            pdev->filterPresent = 1;
            for (uint32_t i = 0; i < pdev->filterList->count; ++i)
                if (pdev->filterList->entries[i]->forceRaw) pdev->forcedRawFilter = 1;
        }
    }
    pdev->stream.pdev = pdev;
    return TRUE;
}

void ReleasePdevResources(DevicePdev* pdev) {
    if (!pdev) return;
    MemoryPool* pool = pdev->pool;
    if (pdev->devmodeCopy) PoolFree(pool, pdev->devmodeCopy);
    pdev->devmodeCopy = nullptr;
    FreeClipCache(pool, pdev->clipCache);
    pdev->clipCache = nullptr;
    ReleaseColorTransform(pdev);
    pdev->moduleInstance = nullptr;
    if (pdev->context) core::CloseContext(pdev->context);
    pdev->context = nullptr;
    // A stale handle to this instance must fail the validity test.
    pdev->magic = pdev->magicEnd = 0;
    DestroyMemoryPool(pool);
}

DHPDEV APIENTRY DrvEnablePDEV(DEVMODEW* pdm, LPWSTR, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                              ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV, LPWSTR, HANDLE hDriver) {
    MemoryPool* pool = CreateMemoryPool();
    if (!pool) return nullptr;
    auto* pdev = static_cast<DevicePdev*>(PoolAlloc(pool, sizeof(DevicePdev)));
    if (!pdev) {
        DestroyMemoryPool(pool);
        return nullptr;
    }
    std::memset(static_cast<void*>(pdev), 0, sizeof(DevicePdev));
    pdev->pool = pool;
    pdev->magic = pdev->magicEnd = kPdevMagic;
    pdev->printer = hDriver;
    pdev->stream.printer = hDriver;
    pdev->stream.pdev = pdev;

    pdev->moduleInstance = ModuleInstance();
    if (!pdev->moduleInstance) {
        ReleasePdevResources(pdev);
        return nullptr;
    }

    const size_t devmodeBytes = pdm ? size_t(pdm->dmSize) + pdm->dmDriverExtra : 0;
    pdev->context = core::OpenContext(hDriver, hDriver, nullptr, core::kOwnerRendering);
    if (!pdev->context ||
        core::MergeDevmode(pdev->context, reinterpret_cast<const BYTE*>(pdm), devmodeBytes, kEnableMergeFlags) != 1) {
        ReleasePdevResources(pdev);
        return nullptr;
    }
    if (pdm) {
        pdev->devmodeCopy = static_cast<DEVMODEW*>(PoolAlloc(pool, devmodeBytes));
        if (!pdev->devmodeCopy) {
            ReleasePdevResources(pdev);
            return nullptr;
        }
        std::memcpy(pdev->devmodeCopy, pdm, devmodeBytes);
        pdev->devmodeCopyBytes = uint32_t(devmodeBytes);
    }

    ReadPdevSettings(pdev);
    pdev->clipCache = CreateClipCache(pool);
    if (!pdev->clipCache) {
        ReleasePdevResources(pdev);
        return nullptr;
    }

    GDIINFO gdi;
    FillGdiInfo(pdev, sizeof gdi, &gdi);
    if (pdevcaps) std::memcpy(pdevcaps, &gdi, cjCaps < sizeof gdi ? cjCaps : sizeof gdi);
    if (!FillDevInfo(pdev, cjDevInfo, pdi, gdi.ulHTPatternSize)) {
        ReleasePdevResources(pdev);
        return nullptr;
    }

    pdev->fontList = nullptr;
    pdev->fontCount = 0;
    if (pdi && cjDevInfo >= offsetof(DEVINFO, cFonts) + sizeof(ULONG)) pdi->cFonts = 0;
    if (phsurfPatterns)
        for (ULONG i = 0; i < cPat; ++i) phsurfPatterns[i] = nullptr;
    return reinterpret_cast<DHPDEV>(pdev);
}

VOID APIENTRY DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
    DevicePdev* pdev = PdevOf(dhpdev);
    if (pdev) pdev->engineDevice = hdev;
}

BOOL APIENTRY DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    DevicePdev* old = PdevOf(dhpdevOld);
    if (!old) return FALSE;
    DevicePdev* now = PdevOf(dhpdevNew);
    if (!now) return FALSE;
    if (!(old->flags & kPdevInDocument)) return TRUE;

    now->pageNumber = old->pageNumber;
    now->flags |= kPdevCarriedOver | (old->flags & kPdevInDocument);
    old->flags |= kPdevCarriedOver;
    now->jobId = old->jobId;

    if (!FlushRecordStream(&old->stream)) return FALSE;

    // The output binding moves; the old instance keeps none of it, so its
    // disabling can neither end the output nor free what the filter holds.
    now->stream.library = old->stream.library;
    now->stream.output = old->stream.output;
    now->stream.write = old->stream.write;
    now->stream.reservedBytes = 0;
    now->stream.reservedRecords = 0;
    now->filterPresent = old->filterPresent;
    now->filter = old->filter;
    now->filterGetInterface = old->filterGetInterface;
    now->filterDisposeInterface = old->filterDisposeInterface;
    if (now->candidates) FreeOutputCandidates(now->candidates);
    now->candidates = old->candidates;
    old->candidates = nullptr;
    old->stream.library = nullptr;
    old->stream.output = nullptr;
    old->stream.write = nullptr;
    old->filter = nullptr;
    old->filterGetInterface = nullptr;
    old->filterDisposeInterface = nullptr;

    if (old->docName && old->docNameLength >= 0) {
        auto* copy = static_cast<char*>(PoolAlloc(now->pool, size_t(old->docNameLength) + 1));
        if (copy) {
            std::memcpy(copy, old->docName, size_t(old->docNameLength));
            copy[old->docNameLength] = 0;
            now->docName = copy;
            now->docNameLength = old->docNameLength;
        }
    }
    if (now->banding) CopyJobIdentification(now->context, old->context);
    now->colorTransform = old->colorTransform;
    now->colorProfile = old->colorProfile;
    old->colorTransform = nullptr;
    old->colorProfile = nullptr;

    // Glyphs are downloaded anew: the old cache is emptied, and the new
    // instance goes on from its next generation, so nothing the printer
    // holds from before the reset is named again.
    ClearGlyphCache(old);
    now->glyphGeneration = old->glyphGeneration;

    now->takeOver = old->takeOver;
    if (now->takeOver && now->devmodeCopy && old->devmodeCopy &&
        MergeResetDevmode(reinterpret_cast<BYTE*>(old->devmodeCopy), old->devmodeCopyBytes,
                          reinterpret_cast<BYTE*>(now->devmodeCopy), now->devmodeCopyBytes)) {
        now->passThrough = old->passThrough;
        now->printMethod = old->printMethod;
    }
    return TRUE;
}

VOID APIENTRY DrvDisablePDEV(DHPDEV dhpdev) {
    DevicePdev* pdev = PdevOf(dhpdev);
    if (!pdev) return;
    // A document the engine never ended still holds its output: undo the
    // binding before the candidate list the filter received goes.
    if (pdev->stream.library) ReleaseOutputBinding(pdev);
    if (pdev->palette) EngDeletePalette(pdev->palette);
    pdev->palette = nullptr;
    pdev->fontList = nullptr;
    core::FreePluginList(pdev->filterList);
    pdev->filterList = nullptr;
    FreeOutputCandidates(pdev->candidates);
    pdev->candidates = nullptr;
    ReleasePdevResources(pdev);
}

}  // namespace corvel

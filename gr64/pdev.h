// The device instance the graphics engine holds for one device context on
// the printer, and the test every entry point makes before touching it.
//
// The instance lives in its own memory pool, together with every other
// block of the job; destroying the pool frees it all. Nothing outside the
// process reads the record, so its fields are ordinary C++ types.
#pragma once

#include <cstdint>

#include "gr64/drawing_records.h"
#include "gr64/job_stream.h"
#include "gr64/memory_pool.h"
#include "platform/win32.h"

namespace core {
struct PrinterContext;
struct PluginList;
}  // namespace core

namespace corvel {

// Both ends of a live device instance carry this word; a record whose first
// or last word differs is not one of ours (or was overwritten).
constexpr uint32_t kPdevMagic = 0x19651013;

// DevicePdev::flags
constexpr uint32_t kPdevInDocument = 0x4;        // DrvStartDoc to DrvEndDoc
constexpr uint32_t kPdevWriteFailed = 0x8;       // a write to the output failed; never cleared
constexpr uint32_t kPdevPageStarted = 0x8000;    // DrvStartPage to DrvSendPage
constexpr uint32_t kPdevCarriedOver = 0x100000;  // a document carried over by DrvResetPDEV: job header again

struct FilterInterface;
struct OutputCandidateList;
struct GlyphCacheEntry;
struct ClipCache;

typedef int(WINAPI* FilterGetInterfaceFn)(DWORD version, FilterInterface** table);
typedef void(WINAPI* FilterDisposeInterfaceFn)(FilterInterface* table);

constexpr int kGlyphCacheBuckets = 1024;

struct DevicePdev {
    uint32_t magic;
    core::PrinterContext* context;  // opened for rendering, the job's device mode applied
    MemoryPool* pool;               // holds this record and every block of the job
    HANDLE printer;                 // the spooler's handle given to DrvEnablePDEV
    HDEV engineDevice;              // from DrvCompletePDEV
    HSURF surface;                  // from DrvEnableSurface
    HPALETTE palette;               // the default palette handed to the engine
    uint32_t flags;                 // kPdev*

    // Page geometry, pixels at the job's resolution.
    int32_t physicalWidth, physicalLength;
    int32_t printableWidth, printableLength;
    int32_t printableWidthTenthMm, printableLengthTenthMm;
    int32_t offsetX, offsetY;

    int32_t pageNumber;  // pages begun in this document
    HINSTANCE moduleInstance;

    // The settings snapshot that drawing needs.
    int16_t banding;           // the engine renders the page into bands
    int16_t colorProcess;      // 1 monochrome, 2 colour
    uint16_t resolution;       // dots per inch
    int16_t language;
    int16_t passThrough;       // odd rdmBinstro: no banding, escape 19 taken
    int32_t colorMachine;
    int32_t emfSpooling;
    int16_t color;             // dmColor: 1 monochrome, 2 colour
    int16_t printAreaMode;     // 2: GDIINFO sizes in millimetres
    int32_t defaultFontFlag;
    int32_t privateUseAreaText;
    int32_t drawNothing;       // path, blit and text succeed without drawing
    int16_t oneBitSurface;
    int16_t noStretchBltRop;
    int32_t largePath;

    char* docName;             // 8-bit, from the pool; null when the document has none
    int16_t docNameLength;

    void* fontList;            // the device-font table: none is offered, so it stays null
    uint32_t fontCount;        // device fonts in the table: 0
    ClipCache* clipCache;      // the last clip sent (drawing state)
    void* brushState;          // owned by the brushes

    RecordStream stream;

    // Drawing state last sent on this page, one cache per state record; a
    // zero valid word means nothing was sent yet on this page (every page
    // start clears them, so each page carries its own full state).
    struct LineCache {
        uint16_t valid;
        uint16_t width;
        uint32_t dashPattern;
        uint8_t cap;
        uint8_t join;
        uint8_t dashOffset;
        uint32_t miterLimit;  // x 256
        uint32_t dashUnit;
    } lineCache;
    struct ByteCache {
        uint16_t valid;
        uint8_t value;
    } ropCache, mixCache;
    struct PatternCache {
        uint16_t valid;
        uint16_t kind;
        int16_t originX, originY;
    } patternCache;
    struct ColorCache {
        uint16_t valid;
        int16_t backgroundMode;
        int16_t hasThird;
        uint32_t background, foreground, third;
        int16_t kind;
        uint32_t hostManaged;
    } colorCache;
    RealizedBrush solidBrush;  // every brush that is a plain colour
    // The font last declared on this page (record 0x50 or 0x56).
    struct FontCache {
        uint16_t valid;
        uint32_t fontId;
        uint8_t textKind;
    } fontCache;

    int32_t bandOriginX, bandOriginY, bandCount;
    int32_t bandWidth, bandHeight;

    const WCHAR* spoolLibraryFile;  // the spool library's file name (the context's defaults)
    HANDLE colorTransform;
    HANDLE colorProfile;
    uint8_t colorMatching;
    uint8_t icmType;
    int32_t textBitmap;
    uint32_t osMajorVersion;   // of the system the job runs on (font-selection rules)

    GlyphCacheEntry* glyphCache[kGlyphCacheBuckets];  // the glyph download cache (glyph_cache.h)
    uint16_t glyphGeneration;                          // moves on, wrapping, whenever the cache is emptied

    int32_t printMethod;
    DEVMODEW* devmodeCopy;     // the device mode given to DrvEnablePDEV, or null
    uint32_t devmodeCopyBytes;
    DWORD jobId;
    int32_t pageStartedByStartPage;
    int32_t takeOver;
    int32_t apiJob;
    int32_t previewPrint;
    int32_t printMethod7;
    int32_t imageReduction;    // images may be reduced before they are sent

    int32_t filterPresent;
    core::PluginList* filterList;
    OutputCandidateList* candidates;
    FilterInterface* filter;
    FilterGetInterfaceFn filterGetInterface;
    FilterDisposeInterfaceFn filterDisposeInterface;
    int32_t forcedRawFilter;  // kept last of the fields: the closing magic then ends the record

    uint32_t magicEnd;
};

// True when PDEV is not null and both its first and last word hold the magic.
bool IsValidPdev(const DevicePdev* pdev);
inline bool IsValidPdev(DHPDEV dhpdev) { return IsValidPdev(reinterpret_cast<const DevicePdev*>(dhpdev)); }

// The device instance behind DHPDEV (or a surface's device handle); null with
// ERROR_INVALID_PARAMETER set when it fails the validity test.
DevicePdev* PdevOf(DHPDEV dhpdev);
DevicePdev* PdevOf(const SURFOBJ* pso);

// The settings snapshot from the instance's context, the page geometry, the
// filter list of the driver directory and the spool library's file name.
BOOL ReadPdevSettings(DevicePdev* pdev);
// The page geometry fields from the context's settings.
void ComputePageGeometry(DevicePdev* pdev);
// Frees the device-mode copy, releases the context and destroys the pool,
// which holds the instance itself.
void ReleasePdevResources(DevicePdev* pdev);

}  // namespace corvel

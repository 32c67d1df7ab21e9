// Page renderer of the job-stream decoder: draws the pages of a decoded job
// stream from their drawing records into pictures, as the printer would put
// them on paper. Like the decoder it is written from the record layouts alone
// and shares no code with the writer, so a test (or a person) can compare what
// an application drew with what the printer gets.
//
// A page is drawn at the resolution and size of its page-begin record 0x60,
// white at first. The drawing state records set the printer's current state
// (colours 0x30, raster operation 0x31, background mode 0x32, line attributes
// 0x33-0x36, brush pattern 0x40, clip 0x10 kind 5 / 0x11 and 0x12 of kind 5 /
// 0x37), which every page starts afresh with; rectangles (0x10 kind 1), span
// fills (0x13) and images (0x20) are drawn through it, and so are the 1 bits
// of downloaded glyphs (0x53 to 0x57, kept as glyph_render.h tells) and the
// text in the printer's fonts (0x50 to 0x52, in the machine's TrueType fonts,
// see page_render.cpp). Records it cannot draw
// yet are skipped and counted by kind in the page's report, never guessed at.
//
// A page can be drawn in bands of rows (RenderBand) so that a long page at a
// high resolution never needs its whole picture in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/stream/job_stream.h"

namespace vdlxstream {

// A picture of rows top to bottom, three bytes a pixel: red, green, blue.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgb(std::size_t(w) * std::size_t(h) * 3, 0xFF) {}
    std::uint8_t* Row(int y) { return rgb.data() + std::size_t(y) * std::size_t(width) * 3; }
    const std::uint8_t* Row(int y) const { return rgb.data() + std::size_t(y) * std::size_t(width) * 3; }
    // The pixel as 0xRRGGBB.
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = Row(y) + std::size_t(x) * 3;
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
};

// One page of a stream: its records from the first one after the previous
// page's end up to and including its own page-end record 0x61.
struct StreamPage {
    std::size_t number = 0;  // 1 for the stream's first page
    bool begun = false;      // it holds a page-begin record 0x60
    std::uint32_t width = 0, height = 0;  // pixels, from the page-begin record
    std::uint32_t xdpi = 0, ydpi = 0;
    std::size_t offset = 0;                  // of its first record in the file
    std::vector<const Record*> records;      // pointers into the decoded stream
};

// The pages of a decoded stream, in order. A page without a page-begin record
// (sent without being started) takes the size of the page before it; records
// after the last page end belong to no page.
std::vector<StreamPage> SplitPages(const JobStream& stream);

// What a page's drawing left out: one entry per kind of record not drawn.
struct SkippedKind {
    std::uint8_t opcode = 0;
    std::string why;           // what is not drawn ("paths are not drawn yet", ...)
    std::size_t count = 0;     // records of this kind and reason
    std::size_t firstOffset = 0;
};
struct RenderReport {
    std::size_t drawn = 0;     // drawing records drawn (state records not counted)
    std::vector<SkippedKind> skipped;
};

// Page pictures larger than this on either side, or with more pixels in all
// (a long custom page at 1,200 dpi has about 154,800 x 14,000), are not drawn.
inline constexpr std::uint32_t kMaxPageSide = 1000000;
inline constexpr std::uint64_t kMaxPagePixels = std::uint64_t(1) << 32;

// True when the page has a size that can be drawn; else *error says why (no
// size known, a side of 0 or above kMaxPageSide, more than kMaxPagePixels).
bool CheckPageSize(const StreamPage& page, std::string* error);

// Draws rows top .. top + band->height - 1 of the page into *band, whose
// width must be the page's width (the band is first made white). The report
// (may be null) is filled afresh. False, with *error, for a page that cannot
// be drawn (CheckPageSize) or a band outside it.
bool RenderBand(const StreamPage& page, int top, Picture* band, RenderReport* report, std::string* error);

// The whole page as one picture (for small pages and tests).
bool RenderPage(const StreamPage& page, Picture* out, RenderReport* report, std::string* error);

// Size of the page's picture at `dpi` dots per inch: each side reduced by
// dpi / its resolution (rounded, at least 1) when dpi is below it; never
// enlarged. dpi 0 keeps the page's own size.
void ReducedSize(const StreamPage& page, std::uint32_t dpi, int* width, int* height);

// Reduces rows of a page picture to a smaller picture by averaging the area
// each output pixel covers. The page is `pageWidth` x `pageHeight` pixels and
// reduces to outWidth x outHeight; `band` holds page rows bandTop onward and
// must cover every page row that output rows outTop .. outTop + rows - 1 need
// (BandRows gives them). The rows are appended to *out, 3 bytes a pixel.
void ReduceRows(const Picture& band, int bandTop, int pageHeight, int outWidth, int outHeight, int outTop, int rows,
                std::vector<std::uint8_t>* out);
// The page rows first .. first + count - 1 that output rows outTop ..
// outTop + rows - 1 cover.
void BandRows(int pageHeight, int outHeight, int outTop, int rows, int* first, int* count);

}  // namespace vdlxstream

// The fuzzing entry of the page renderer (vdlx stream render), shared by the
// libFuzzer target (fuzz/render_fuzzer.cpp) and the replay test that runs the
// corpus in the ordinary build. The bytes are a job stream; when it decodes,
// each of its first pages that has a size the renderer takes is drawn in one
// band of rows the bytes choose, small enough (at most kRenderFuzzRows rows
// and kRenderFuzzPixels pixels) that a page of any width is drawn quickly, and the renderer's
// promises are checked: a band of a page it takes is drawn, the band keeps
// its size, every record not drawn is counted under a reason, and the first
// record not drawn lies on the page.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/stream/job_stream.h"
#include "host/stream/page_render.h"

namespace vdlxfuzz {

// The pixels of one band drawn.
inline constexpr std::uint64_t kRenderFuzzPixels = 1 << 16;
// The pages of a stream drawn, and the most rows of a band.
inline constexpr std::size_t kRenderFuzzPages = 4;
inline constexpr std::uint64_t kRenderFuzzRows = 64;

struct RenderRun {
    bool decoded = false;           // the stream decoded
    std::size_t drawn = 0;          // pages a band of which was drawn
    const char* problem = nullptr;  // a broken promise, else null
};

inline RenderRun FuzzRenderBytes(const std::uint8_t* data, std::size_t size) {
    RenderRun run;
    const vdlxstream::JobStream s = vdlxstream::DecodeJobStream(data, size);
    run.decoded = s.ok;
    if (!s.ok) return run;
    const std::vector<vdlxstream::StreamPage> pages = vdlxstream::SplitPages(s);
    // The band's place on each page: from the stream's last bytes.
    std::uint64_t choice = 0;
    for (std::size_t i = size > 8 ? size - 8 : 0; i < size; ++i) choice = choice << 8 | data[i];
    for (std::size_t n = 0; n < pages.size() && n < kRenderFuzzPages; ++n) {
        const vdlxstream::StreamPage& page = pages[n];
        std::string error;
        if (!vdlxstream::CheckPageSize(page, &error)) {
            if (error.empty()) run.problem = "a page refused without a reason";
            continue;
        }
        const std::uint64_t rows = std::clamp<std::uint64_t>(kRenderFuzzPixels / page.width, 1, kRenderFuzzRows);
        const int count = int(std::min<std::uint64_t>(rows, page.height));
        const int top = int((choice >> (8 * n)) % (std::uint64_t(page.height) - std::uint64_t(count) + 1));
        vdlxstream::Picture band(int(page.width), count);
        vdlxstream::RenderReport report;
        if (!vdlxstream::RenderBand(page, top, &band, &report, &error)) {
            run.problem = "a band of a page of a size the renderer takes was not drawn";
            return run;
        }
        ++run.drawn;
        if (band.width != int(page.width) || band.height != count ||
            band.rgb.size() != std::size_t(band.width) * std::size_t(band.height) * 3) {
            run.problem = "a band that changed its size";
            return run;
        }
        const std::size_t first = page.records.empty() ? 0 : page.records.front()->offset;
        const std::size_t last = page.records.empty() ? 0 : page.records.back()->offset;
        std::size_t skipped = 0;
        for (const vdlxstream::SkippedKind& k : report.skipped) {
            if (k.count == 0 || k.why.empty()) {
                run.problem = "a kind of record not drawn without a count or a reason";
                return run;
            }
            if (k.firstOffset < first || k.firstOffset > last) {
                run.problem = "a record not drawn that is not on the page";
                return run;
            }
            skipped += k.count;
        }
        if (report.drawn + skipped > page.records.size()) {
            run.problem = "more records drawn and left out than the page holds";
            return run;
        }
    }
    return run;
}

}  // namespace vdlxfuzz

// The fuzzing entry of the text input of 'vdlx print job --text', shared by the
// libFuzzer target (fuzz/text_fuzzer.cpp) and the replay test that runs the
// corpus in the ordinary build. The first three bytes choose the size (4, 10,
// 36 or 300 points at 72 dots per inch), the page (64 to 1,024 pixels a side)
// and the family; the rest is the text file, UTF-8 as the tool reads it. The
// text is laid out in pages, and the promises checked: a text laid out makes
// at least one page and documents the engine takes on the page (every line's
// box inside it), each line starts inside the margins, and the lines hold
// the text's characters in order, every one that is not a space, a tab, a
// line end, a form feed or another control character; a text refused is
// refused with a reason and no pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/documents.h"
#include "host/text.h"
#include "platform/engine/document.h"

namespace vdlxfuzz {

struct TextRun {
    bool laidOut = false;
    std::size_t pages = 0;
    const char* problem = nullptr;
};

inline TextRun FuzzTextBytes(const std::uint8_t* data, std::size_t size) {
    TextRun run;
    if (size < 3) return run;
    static const char16_t* const kFamilies[] = {u"Liberation Mono", u"Liberation Serif", u"DejaVu Sans",
                                                u"No Such Family"};
    // Four sizes, from a line of many characters to one of a few (at 72 dpi,
    // a point a pixel).
    static const double kPoints[] = {4, 10, 36, 300};
    const double points = kPoints[data[0] % 4];
    const ULONG dpi = 72;
    const SIZEL page{64 + LONG(data[1] & 15) * 64, 64 + LONG(data[1] >> 4) * 64};
    const std::u16string family = kFamilies[data[2] % 4];
    const std::u16string text =
        host::Widen(std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
    std::string refused;
    const std::vector<vx::engine::Document> pages = host::TextDocument(text, page, dpi, dpi, family, points, &refused);
    run.pages = pages.size();
    if (pages.empty()) {
        if (refused.empty()) run.problem = "a text refused without a reason";
        return run;
    }
    run.laidOut = true;
    if (!refused.empty()) {
        run.problem = "a text laid out with a reason to refuse it";
        return run;
    }
    // The characters every line must hold, in order.
    std::u16string expected, found;
    for (char16_t ch : text)
        if (ch > 0x20 && ch != 0x7F) expected += ch;
    const LONG margin = std::min<LONG>(LONG(dpi / 2), page.cx / 8);
    for (const vx::engine::Document& d : pages) {
        std::string why;
        if (!vx::engine::CheckDocument(d, page, &why)) {
            run.problem = "a page the engine refuses";
            return run;
        }
        for (const vx::engine::DocCall& c : d.calls) {
            if (c.kind != vx::engine::DocCall::Text || c.text.origin.x < margin ||
                c.text.origin.x >= page.cx - margin) {
                run.problem = "a line that starts outside the margins";
                return run;
            }
            for (char16_t ch : c.text.text)
                if (ch != u' ') found += ch;
        }
    }
    if (found != expected) run.problem = "lines that do not hold the text's characters in order";
    return run;
}

}  // namespace vdlxfuzz

// Typed extra records of the picture controls in the static page table.
#pragma once

#include <cstdint>

namespace core {

// The page preview's record (tag 8): the model symbols of the watermark
// settings its preview shows, in this order: text, font face, font style,
// frame, colour, density, angle, font size, image file, image scale,
// position, tiling, drawn over the page, pages. The user interface's fix-up
// turns each symbol into the setting it stands for.
struct WatermarkPreviewSymbols {
    static constexpr std::uint16_t kTag = 8;
    static constexpr int kSymbols = 14;
    std::uint16_t tag;
    std::uint16_t symbols[kSymbols];
};
static_assert(sizeof(WatermarkPreviewSymbols) == 15 * sizeof(std::uint16_t));

extern const WatermarkPreviewSymbols kWatermarkPreviewSymbols;

}  // namespace core

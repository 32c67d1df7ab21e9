// Typed extra records of controls in the static page table: the page
// preview's watermark settings and the steps of the owner-painted scroll bars.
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

// The steps of a scroll bar or spinner (tag 3): a line step, a page step and
// the picture an owner-painted bar shows in its track. The steps count only
// when the picture is nonzero: scroll bars then take both, spinners the page
// step alone.
struct ScrollStepExtra {
    static constexpr std::uint16_t kTag = 3;
    std::uint16_t tag;
    std::uint16_t lineStep;
    std::uint16_t pageStep;
    std::uint16_t thumbPicture;
};
static_assert(sizeof(ScrollStepExtra) == 4 * sizeof(std::uint16_t));

// Line step 1 and page step 10, no picture: the density bars.
extern const ScrollStepExtra kScrollStepsPlain;
// Line step 1 and page step 2, no picture: the copy-protection density bar.
extern const ScrollStepExtra kScrollStepsCopyProtectDensity;
// The colour-balance bars of the balance dialog (page 1038): line step 1,
// page step 10 and the pictures 6162-6167 of brightness, contrast,
// saturation, red, green and blue.
inline constexpr int kBalanceScrollBars = 6;
extern const ScrollStepExtra kBalanceScrollSteps[kBalanceScrollBars];

// The colour balance's sample picture's record (tag 1): words 3-8 name the
// dialog's six bars (brightness, contrast, saturation, red, green, blue); a
// word 0 leaves the bar's setting to the user interface's fix-up, which
// takes the common adjustment setting, and the quality module rebinds them
// to the adjusted object's settings.
struct ColourBalanceControls {
    static constexpr std::uint16_t kTag = 1;
    static constexpr int kWords = 9;
    std::uint16_t words[kWords];
};
static_assert(sizeof(ColourBalanceControls) == 9 * sizeof(std::uint16_t));

extern const ColourBalanceControls kColourBalanceControls;

}  // namespace core

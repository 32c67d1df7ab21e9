// Pictures with transparency for the tests of picture decoding and
// printing, written by libpng's simplified interface.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

inline constexpr int kDiscWidth = 40, kDiscHeight = 30, kDiscX = 20, kDiscY = 15, kDiscRadius = 10;

// A kDiscWidth x kDiscHeight PNG file written by libpng from FORMAT: a disc
// of COLOR (0xRRGGBB, opaque) of kDiscRadius around kDiscX, kDiscY on a
// transparent ground of black; "" when libpng cannot write it.
inline std::string Disc(std::uint32_t format, std::uint32_t color) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kDiscWidth;
    image.height = kDiscHeight;
    image.format = format;
    const bool deep = (format & PNG_FORMAT_FLAG_LINEAR) != 0, grey = (format & PNG_FORMAT_FLAG_COLOR) == 0;
    const bool mapped = (format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    const int channels = mapped ? 1 : grey ? 2 : 4;
    std::vector<std::uint16_t> wide(size_t(kDiscWidth * kDiscHeight * channels));
    std::vector<png_byte> narrow(wide.size());
    // The colour map: entry 0 the ground, entry 1 the disc.
    const png_byte colormap[8] = {0, 0, 0, 0, png_byte(color >> 16), png_byte(color >> 8), png_byte(color), 255};
    image.colormap_entries = 2;
    for (int y = 0; y < kDiscHeight; ++y)
        for (int x = 0; x < kDiscWidth; ++x) {
            const bool in = (x - kDiscX) * (x - kDiscX) + (y - kDiscY) * (y - kDiscY) < kDiscRadius * kDiscRadius;
            const size_t at = size_t(y * kDiscWidth + x) * size_t(channels);
            const std::uint32_t v[4] = {color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF, 255};
            if (mapped) {
                narrow[at] = in ? 1 : 0;
            } else if (grey) {
                // Grey from the red channel; linear 16-bit samples from 8-bit sRGB ones
                // only at 0 and 255, where the two agree.
                wide[at] = in ? std::uint16_t(v[0] * (deep ? 257 : 1)) : 0;
                wide[at + 1] = in ? std::uint16_t(255 * (deep ? 257 : 1)) : 0;
            } else {
                for (int c = 0; c < 4; ++c) wide[at + size_t(c)] = in ? std::uint16_t(v[c] * (deep ? 257 : 1)) : 0;
            }
        }
    if (!mapped)
        for (size_t i = 0; i < wide.size(); ++i) narrow[i] = png_byte(wide[i]);
    png_alloc_size_t size = 0;
    const void* pixels = deep ? static_cast<const void*>(wide.data()) : static_cast<const void*>(narrow.data());
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, mapped ? colormap : nullptr)) return "";
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, mapped ? colormap : nullptr)) return "";
    bytes.resize(size);
    return bytes;
}

}  // namespace testsupport

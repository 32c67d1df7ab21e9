// PNG files of page pictures, through libpng: written row band by row band
// (a page need not be in memory whole), and read back whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/stream/page_render.h"

namespace vdlxstream {

// An 8-bit RGB PNG file being written, rows top to bottom.
class PngWriter {
public:
    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter();

    // Creates the file for a width x height picture; xdpi and ydpi (when not
    // 0) are recorded as its physical resolution.
    bool Open(const std::string& path, int width, int height, std::uint32_t xdpi, std::uint32_t ydpi, std::string* error);
    // Appends `count` rows of width x 3 bytes (red, green, blue).
    bool WriteRows(const std::uint8_t* rows, int count, std::string* error);
    // Ends the file; false when it was not written whole.
    bool Close(std::string* error);

private:
    struct State;
    State* state_ = nullptr;
    void Drop();
};

// The whole picture as one file.
bool WritePng(const std::string& path, const Picture& picture, std::uint32_t xdpi, std::uint32_t ydpi, std::string* error);

// The bytes of any PNG file as an 8-bit RGB picture (grey, palette and 16-bit
// pictures converted; transparent and translucent pixels are composed onto
// white, the paper they are printed on). The file is refused before any of
// its pixels is allocated when a chunk claims more bytes than the file has
// left, a side is longer than kPngSideMax (libpng's limit), the picture has
// more than maxPixels pixels, or its compressed pixel data is too short to
// hold them (deflate expands a byte into at most 1,032); decoding a file the
// checks pass takes memory in proportion to its picture. The bytes come from
// the caller, which reads its file as it reads its other inputs.
inline constexpr std::uint32_t kPngSideMax = 1000000;
inline constexpr std::uint64_t kReadPngMaxPixels = std::uint64_t(1) << 28;
bool DecodePng(const void* bytes, std::size_t size, Picture* out, std::string* error,
               std::uint64_t maxPixels = kReadPngMaxPixels);

// A picture as an application hands it to the graphics engine: a 24-bit
// device-independent bitmap, rows bottom to top (the bottom row first in
// memory) of blue, green and red bytes, each row padded to a multiple of 4
// bytes (stride bytes a row).
struct DibPicture {
    int width = 0, height = 0;
    std::size_t stride = 0;
    std::unique_ptr<std::uint8_t[]> bits;  // stride x height bytes
    // The pixel as 0xRRGGBB, y from the top.
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = bits.get() + std::size_t(height - 1 - y) * stride + std::size_t(x) * 3;
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
};
// The bytes of a PNG file decoded as DecodePng decodes them, straight into
// that layout: the memory is written once, by the decoder (the padding of
// each row is zero).
bool DecodePngDib(const void* bytes, std::size_t size, DibPicture* out, std::string* error,
                  std::uint64_t maxPixels = kReadPngMaxPixels);

// The same for a PNG file the program itself wrote (a page picture).
bool ReadPng(const std::string& path, Picture* out, std::string* error, std::uint64_t maxPixels = kReadPngMaxPixels);

}  // namespace vdlxstream

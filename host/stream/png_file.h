// PNG files of page pictures, through libpng: written row band by row band
// (a page need not be in memory whole), and read back whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
// pictures converted; an alpha channel is composed over black). A picture of
// more than maxPixels pixels is refused before its pixels are read. The bytes
// come from the caller, which reads its file as it reads its other inputs.
inline constexpr std::uint64_t kReadPngMaxPixels = std::uint64_t(1) << 28;
bool DecodePng(const void* bytes, std::size_t size, Picture* out, std::string* error,
               std::uint64_t maxPixels = kReadPngMaxPixels);
// The same for a PNG file the program itself wrote (a page picture).
bool ReadPng(const std::string& path, Picture* out, std::string* error, std::uint64_t maxPixels = kReadPngMaxPixels);

}  // namespace vdlxstream

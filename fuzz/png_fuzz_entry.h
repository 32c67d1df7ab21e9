// The fuzzing entry of the picture input of 'vdlx print job --image', shared by
// the libFuzzer target (fuzz/png_fuzzer.cpp) and the replay test that runs
// the corpus in the ordinary build. The bytes are a PNG file: decoded as the
// tool decodes a picture file (with a smaller pixel limit, so that no input
// takes long), and, when they decode, made into the picture's document for a
// page of a size the bytes choose, placed at its own resolution and fitted.
// The promises checked: a decoded picture has the size its pixels fill, a
// refused one says why, it has the pixels libpng's own decoding gives
// (DecodePng), and each document is one the engine takes on its page (every
// target, source and clip inside what it refers to). FixPngChunkCrcs is the
// libFuzzer target's mutator's: what a mutation changed gets right CRCs, so
// that the input gets past the decoder's CRC check to what follows.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/documents.h"
#include "host/stream/png_file.h"
#include "platform/engine/document.h"

namespace vdlxfuzz {

// The most pixels a picture may have here.
inline constexpr std::uint64_t kPngFuzzPixels = 1 << 18;

// Sets the CRC of each whole chunk after the 8 bytes of the signature to the
// CRC-32 of its type and data; a chunk that runs past the end, and what
// follows, stay as they are. Returns how many CRCs changed.
inline std::size_t FixPngChunkCrcs(std::uint8_t* data, std::size_t size) {
    std::size_t at = 8, fixed = 0;
    while (size >= 12 && at <= size - 12) {
        const std::uint64_t length = std::uint64_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
                                     std::uint32_t(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 12) break;
        const std::uint32_t crc = std::uint32_t(crc32(crc32(0, nullptr, 0), data + at + 4, uInt(length + 4)));
        std::uint8_t* stored = data + at + 8 + length;
        const std::uint8_t bytes[4] = {std::uint8_t(crc >> 24), std::uint8_t(crc >> 16), std::uint8_t(crc >> 8),
                                       std::uint8_t(crc)};
        if (std::memcmp(stored, bytes, 4) != 0) {
            std::memcpy(stored, bytes, 4);
            ++fixed;
        }
        at += 12 + length;
    }
    return fixed;
}

struct PngRun {
    bool decoded = false;
    const char* problem = nullptr;
};

inline PngRun FuzzPngBytes(const std::uint8_t* data, std::size_t size) {
    PngRun run;
    vdlxstream::DibPicture picture;
    std::string error;
    run.decoded = vdlxstream::DecodePngDib(data, size, &picture, &error, kPngFuzzPixels);
    if (!run.decoded) {
        if (error.empty()) run.problem = "a picture refused without a reason";
        return run;
    }
    if (picture.width <= 0 || picture.height <= 0 ||
        std::uint64_t(picture.width) * std::uint64_t(picture.height) > kPngFuzzPixels ||
        !picture.bits || picture.stride < std::size_t(picture.width) * 3 || picture.stride % 4 != 0) {
        run.problem = "a decoded picture whose size and pixels disagree";
        return run;
    }
    vdlxstream::Picture plain;
    std::string plainError;
    if (!vdlxstream::DecodePng(data, size, &plain, &plainError, kPngFuzzPixels) || plain.width != picture.width ||
        plain.height != picture.height) {
        run.problem = "a picture libpng's decoding refuses or sizes otherwise";
        return run;
    }
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) != plain.At(x, y)) {
                run.problem = "a picture whose pixels differ from libpng's decoding";
                return run;
            }
    // A page from the last two bytes: 1 to 1,024 pixels a side.
    const std::uint8_t a = size > 1 ? data[size - 2] : 0, b = size ? data[size - 1] : 0;
    const SIZEL page{1 + LONG(a) * 4, 1 + LONG(b) * 4};
    for (const bool fit : {false, true}) {
        const vx::engine::Document doc = host::ImageDocument(picture, page, fit);
        std::string why;
        if (doc.calls.empty() || !vx::engine::CheckDocument(doc, page, &why)) {
            run.problem = fit ? "a fitted picture's document the engine refuses"
                              : "a picture's document the engine refuses";
            return run;
        }
    }
    return run;
}

}  // namespace vdlxfuzz

// The fuzzing entry of the picture input of 'vdlx print job --image', shared by
// the libFuzzer target (fuzz/png_fuzzer.cpp) and the replay test that runs
// the corpus in the ordinary build. The bytes are a PNG file: decoded as the
// tool decodes a picture file (with a smaller pixel limit, so that no input
// takes long), and, when they decode, made into the picture's document for a
// page of a size the bytes choose, placed at its own resolution and fitted.
// The promises checked: a decoded picture has the size its pixels fill, a
// refused one says why, it has the pixels libpng's own decoding gives
// (DecodePng), and each document is one the engine takes on its page (every
// target, source and clip inside what it refers to).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/documents.h"
#include "host/stream/png_file.h"
#include "platform/engine/document.h"

namespace vdlxfuzz {

// The most pixels a picture may have here.
inline constexpr std::uint64_t kPngFuzzPixels = 1 << 18;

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

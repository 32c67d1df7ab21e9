// libpng reports errors by a long jump: every function here that calls it sets
// the jump target first and keeps no object with a destructor between the
// target and the calls.
#include "host/stream/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/large_pages.h"

namespace vdlxstream {

struct PngWriter::State {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0, height = 0, written = 0;
    char message[256] = {};
};

namespace {

void OnError(png_structp png, png_const_charp message) {
    // The error pointer is the 256-byte message buffer of the writer's state.
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), 256, "%s", message);
    std::longjmp(png_jmpbuf(png), 1);
}
void OnWarning(png_structp, png_const_charp) {}

}  // namespace

PngWriter::~PngWriter() { Drop(); }

void PngWriter::Drop() {
    if (!state_) return;
    if (state_->png) png_destroy_write_struct(&state_->png, &state_->info);
    if (state_->file) std::fclose(state_->file);
    delete state_;
    state_ = nullptr;
}

bool PngWriter::Open(const std::string& path, int width, int height, std::uint32_t xdpi, std::uint32_t ydpi,
                     std::string* error) {
    Drop();
    state_ = new State;
    State* s = state_;
    s->width = width;
    s->height = height;
    s->file = std::fopen(path.c_str(), "wb");
    if (!s->file) {
        *error = std::strerror(errno);
        Drop();
        return false;
    }
    s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, s->message, OnError, OnWarning);
    if (s->png) s->info = png_create_info_struct(s->png);
    if (!s->png || !s->info) {
        *error = "out of memory";
        Drop();
        return false;
    }
    if (setjmp(png_jmpbuf(s->png))) {
        *error = s->message;
        Drop();
        return false;
    }
    png_init_io(s->png, s->file);
    png_set_IHDR(s->png, s->info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (xdpi && ydpi)
        png_set_pHYs(s->png, s->info, png_uint_32(xdpi / 0.0254 + 0.5), png_uint_32(ydpi / 0.0254 + 0.5), PNG_RESOLUTION_METER);
    // Speed over size: a page at 600 dpi is a hundred megabytes of pixels.
    // Each row is filtered by its left neighbour (a photograph's colours
    // change slowly, white stays zero) and deflated as runs of repeats.
    png_set_filter(s->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_strategy(s->png, Z_RLE);
    png_set_compression_level(s->png, 1);
    png_write_info(s->png, s->info);
    return true;
}

bool PngWriter::WriteRows(const std::uint8_t* rows, int count, std::string* error) {
    State* s = state_;
    if (!s || s->written + count > s->height) {
        *error = "more rows than the picture holds";
        return false;
    }
    if (setjmp(png_jmpbuf(s->png))) {
        *error = s->message;
        Drop();
        return false;
    }
    for (int i = 0; i < count; ++i)
        png_write_row(s->png, const_cast<std::uint8_t*>(rows) + std::size_t(i) * std::size_t(s->width) * 3);
    s->written += count;
    return true;
}

bool PngWriter::Close(std::string* error) {
    State* s = state_;
    if (!s) {
        *error = "no file open";
        return false;
    }
    if (s->written != s->height) {
        *error = "the picture was not written whole";
        Drop();
        return false;
    }
    if (setjmp(png_jmpbuf(s->png))) {
        *error = s->message;
        Drop();
        return false;
    }
    png_write_end(s->png, s->info);
    const bool flushed = std::fflush(s->file) == 0 && !std::ferror(s->file);
    const int closeStatus = std::fclose(s->file);
    s->file = nullptr;
    if (!flushed || closeStatus != 0) {
        *error = std::strerror(errno);
        Drop();
        return false;
    }
    Drop();
    return true;
}

bool WritePng(const std::string& path, const Picture& picture, std::uint32_t xdpi, std::uint32_t ydpi, std::string* error) {
    PngWriter w;
    return w.Open(path, picture.width, picture.height, xdpi, ydpi, error) &&
           w.WriteRows(picture.rgb.data(), picture.height, error) && w.Close(error);
}

namespace {

// The pixels of a PNG file in 8-bit FORMAT (PNG_FORMAT_RGB or _BGR), rows
// STRIDE bytes apart (negative: the bottom row first); PIXELS (called with
// the width and height, the size checked against MAXPIXELS) gives the memory,
// cleared when it asks for it (BLACK: an alpha channel is composed onto what
// the memory holds, which must then be black). False with *ERROR.
template <typename Memory>
bool Decode(const void* bytes, std::size_t size, std::uint32_t format, std::uint64_t maxPixels, Memory pixels,
            std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    if (std::uint64_t(image.width) * image.height > maxPixels) {
        *error = "a picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " pixels is larger than " + std::to_string(maxPixels) + " pixels";
        png_image_free(&image);
        return false;
    }
    const bool black = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = format;
    std::ptrdiff_t stride = 0;
    std::uint8_t* memory = pixels(int(image.width), int(image.height), black, &stride);
    if (!png_image_finish_read(&image, nullptr, memory, png_int_32(stride), nullptr)) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace

bool DecodePng(const void* bytes, std::size_t size, Picture* out, std::string* error, std::uint64_t maxPixels) {
    *out = Picture();
    const bool ok = Decode(
        bytes, size, PNG_FORMAT_RGB, maxPixels,
        [out](int width, int height, bool, std::ptrdiff_t* stride) {
            // The vector's pixels start black; huge pages make a large
            // picture's first writes cheap.
            const std::size_t pixelBytes = std::size_t(width) * std::size_t(height) * 3;
            out->rgb.reserve(pixelBytes);
            vx::UseLargePages(out->rgb.data(), pixelBytes);
            out->rgb.resize(pixelBytes);
            out->width = width;
            out->height = height;
            *stride = std::ptrdiff_t(width) * 3;
            return out->rgb.data();
        },
        error);
    if (!ok) *out = Picture();
    return ok;
}

bool DecodePngDib(const void* bytes, std::size_t size, DibPicture* out, std::string* error, std::uint64_t maxPixels) {
    *out = DibPicture();
    const bool ok = Decode(
        bytes, size, PNG_FORMAT_BGR, maxPixels,
        [out](int width, int height, bool black, std::ptrdiff_t* stride) {
            // Not cleared: the decoder writes every pixel, and the padding
            // of each row is cleared here (a picture with an alpha channel
            // is composed onto black memory).
            const std::size_t row = (std::size_t(width) * 3 + 3) & ~std::size_t(3), bytes = row * std::size_t(height);
            out->bits.reset(new std::uint8_t[bytes]);
            vx::UseLargePages(out->bits.get(), bytes);
            out->width = width;
            out->height = height;
            out->stride = row;
            if (black) {
                std::memset(out->bits.get(), 0, bytes);
            } else if (row != std::size_t(width) * 3) {
                for (int y = 0; y < height; ++y)
                    std::memset(out->bits.get() + std::size_t(y) * row + std::size_t(width) * 3, 0,
                                row - std::size_t(width) * 3);
            }
            *stride = -std::ptrdiff_t(row);
            return out->bits.get();
        },
        error);
    if (!ok) *out = DibPicture();
    return ok;
}

bool ReadPng(const std::string& path, Picture* out, std::string* error, std::uint64_t maxPixels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = std::strerror(errno);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodePng(bytes.data(), bytes.size(), out, error, maxPixels);
}

}  // namespace vdlxstream

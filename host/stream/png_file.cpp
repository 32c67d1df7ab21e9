// libpng reports errors by a long jump: every function here that calls it sets
// the jump target first and keeps no object with a destructor between the
// target and the calls.
#include "host/stream/png_file.h"

#include <png.h>
#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

std::uint32_t Big32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A chunk's type as it reads: its four letters, or their codes in hex when
// any is not a letter.
std::string ChunkName(const std::uint8_t* type) {
    bool letters = true;
    for (int i = 0; i < 4; ++i) letters = letters && std::isalpha(type[i]);
    if (letters) return "'" + std::string(reinterpret_cast<const char*>(type), 4) + "'";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", unsigned(Big32(type)));
    return hex;
}

// The bytes of a picture's filtered rows before deflate: each row of each
// pass (seven with Adam7 interlacing) a filter byte and its pixels' bits
// rounded up to whole bytes; 0 for a colour type and depth PNG does not have.
std::uint64_t FilteredBytes(std::uint32_t width, std::uint32_t height, int depth, int colorType, bool interlaced) {
    int channels = 0;
    switch (colorType) {
        case 0: channels = 1; break;  // grey: 1, 2, 4, 8, 16 bits
        case 2: channels = 3; break;  // RGB: 8, 16
        case 3: channels = 1; break;  // palette: 1, 2, 4, 8
        case 4: channels = 2; break;  // grey and alpha: 8, 16
        case 6: channels = 4; break;  // RGBA: 8, 16
        default: return 0;
    }
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
    const std::uint64_t bits = std::uint64_t(channels) * std::uint64_t(depth);
    auto rows = [bits](std::uint64_t w, std::uint64_t h) { return w && h ? h * (1 + (w * bits + 7) / 8) : 0; };
    if (!interlaced) return rows(width, height);
    // Each pass: its first column and row and its steps across and down.
    static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kPass) {
        const std::uint64_t w = width > std::uint32_t(p[0]) ? (width - p[0] + p[2] - 1) / p[2] : 0;
        const std::uint64_t h = height > std::uint32_t(p[1]) ? (height - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(w, h);
    }
    return total;
}

// The most bytes deflate gives back for one: a match of 258 bytes coded in
// two bits, four to a byte.
constexpr std::uint64_t kInflateMaxRatio = 1032;

// Walks the chunks of a PNG file before anything is decoded, so that no
// decoder reads past the file or allocates what the file cannot hold: false
// with *ERROR when a chunk the decoders need (any before the pixel data, and
// the pixel data's own IDAT chunks) runs past the end of the file, the
// header's picture has a side longer than kPngSideMax or more than MAXPIXELS
// pixels, or its pixel data (all IDAT chunks) is too short to inflate to its
// rows. A file cut after its pixel data (in IEND, its checksum or a chunk
// that follows the pixels, such as a text) passes: the decoders stop at the
// last row and read nothing of what follows, as libpng takes such a file.
// What it does not judge (the signature, the header's other fields,
// checksums, the compressed data itself) is left to the decoders, which
// refuse a fault before they allocate in proportion to it.
bool CheckChunks(const std::uint8_t* bytes, std::size_t size, std::uint64_t maxPixels, std::string* error) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(bytes, kSignature, 8) != 0) return true;
    std::uint32_t width = 0, height = 0;
    std::uint64_t filtered = 0, compressed = 0;
    // Whole IDAT chunks were walked: a chunk cut after them is one the
    // decoders never read, unless it is more pixel data.
    bool pixels = false;
    for (std::size_t at = 8; at < size;) {
        if (size - at < 8) {
            if (pixels) break;
            *error = "the file ends inside the header of the chunk at byte " + std::to_string(at);
            return false;
        }
        const std::uint32_t length = Big32(bytes + at);
        const std::uint8_t* type = bytes + at + 4;
        const bool idat = std::memcmp(type, "IDAT", 4) == 0;
        // The chunk's data and its 4-byte checksum follow its header.
        const std::size_t after = size - at - 8;
        if (after < 4 || length > after - 4) {
            if (pixels && !idat) break;
            *error = "the chunk " + ChunkName(type) + " at byte " + std::to_string(at) + " claims " +
                     std::to_string(length) + " bytes, past the end of the file (" + std::to_string(after) +
                     " bytes follow its header)";
            return false;
        }
        const std::uint8_t* data = type + 4;
        if (at == 8 && std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
            width = Big32(data);
            height = Big32(data + 4);
            if (width > kPngSideMax || height > kPngSideMax) {
                *error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels has a side longer than " + std::to_string(kPngSideMax) + " pixels";
                return false;
            }
            if (std::uint64_t(width) * height > maxPixels) {
                *error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels is larger than " + std::to_string(maxPixels) + " pixels";
                return false;
            }
            filtered = FilteredBytes(width, height, data[8], data[9], data[12] == 1);
        } else if (idat) {
            compressed += length;
            pixels = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + std::size_t(length);
    }
    if (filtered / kInflateMaxRatio > compressed) {
        *error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels cannot be in its " + std::to_string(compressed) + " bytes of compressed pixel data";
        return false;
    }
    return true;
}

// The colour a transparent pixel takes: the paper's.
const png_color kPaper = {255, 255, 255};

// The pixels of a PNG file in 8-bit FORMAT (PNG_FORMAT_RGB or _BGR), rows
// STRIDE bytes apart (negative: the bottom row first), transparency composed
// onto white; PIXELS (called with the width and height, the size checked
// against MAXPIXELS) gives the memory, which need not be cleared. False with
// *ERROR.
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
    image.format = format;
    std::ptrdiff_t stride = 0;
    std::uint8_t* memory = pixels(int(image.width), int(image.height), &stride);
    if (!png_image_finish_read(&image, &kPaper, memory, png_int_32(stride), nullptr)) {
        *error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace

bool DecodePng(const void* bytes, std::size_t size, Picture* out, std::string* error, std::uint64_t maxPixels) {
    *out = Picture();
    if (!CheckChunks(static_cast<const std::uint8_t*>(bytes), size, maxPixels, error)) return false;
    const bool ok = Decode(
        bytes, size, PNG_FORMAT_RGB, maxPixels,
        [out](int width, int height, std::ptrdiff_t* stride) {
            // Huge pages make a large picture's first writes cheap.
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

namespace {

// Paeth's predictor of a byte from its left, upper and upper-left neighbours.
inline std::uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return std::uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the Paeth filter of a row of 3-byte pixels, COUNT bytes, in place
// over ROW, with PRIOR the row above unfiltered.
void UnPaeth3(std::uint8_t* row, const std::uint8_t* prior, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    // A pixel at a time in 16-bit lanes, without branches.
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, c = zero;  // the pixel to the left and above it, unfiltered
    auto load3 = [](const std::uint8_t* p) {
        std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
        return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), _mm_setzero_si128());
    };
    auto abs16 = [](__m128i v) {
        const __m128i sign = _mm_srai_epi16(v, 15);
        return _mm_sub_epi16(_mm_xor_si128(v, sign), sign);
    };
    for (; i + 3 <= count; i += 3) {
        const __m128i b = load3(prior + i), x = load3(row + i);
        const __m128i pa = abs16(_mm_sub_epi16(b, c)), pb = abs16(_mm_sub_epi16(a, c));
        const __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
        // a where pa <= pb and pa <= pc; else b where pb <= pc; else c.
        const __m128i useA = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)), _mm_set1_epi16(-1));
        const __m128i useB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
        const __m128i bc = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
        const __m128i pred = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, bc));
        a = _mm_and_si128(_mm_add_epi16(x, pred), _mm_set1_epi16(0xFF));
        c = b;
        const std::uint32_t v = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(a, zero)));
        row[i] = std::uint8_t(v);
        row[i + 1] = std::uint8_t(v >> 8);
        row[i + 2] = std::uint8_t(v >> 16);
    }
#endif
    for (; i < count; ++i) {
        const int left = i >= 3 ? row[i - 3] : 0, upperLeft = i >= 3 ? prior[i - 3] : 0;
        row[i] = std::uint8_t(row[i] + Paeth(left, prior[i], upperLeft));
    }
}

// Undoes the filter of one row of 3-byte pixels in place; false for an
// unknown filter type.
bool Unfilter3(int type, std::uint8_t* row, const std::uint8_t* prior, std::size_t count) {
    switch (type) {
        case 0: return true;
        case 1:
            for (std::size_t i = 3; i < count; ++i) row[i] = std::uint8_t(row[i] + row[i - 3]);
            return true;
        case 2:
            for (std::size_t i = 0; i < count; ++i) row[i] = std::uint8_t(row[i] + prior[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < count; ++i)
                row[i] = std::uint8_t(row[i] + ((i >= 3 ? row[i - 3] : 0) + prior[i]) / 2);
            return true;
        case 4: UnPaeth3(row, prior, count); return true;
        default: return false;
    }
}

// The chunks a file of 8-bit RGB pixels may carry besides its pixels that
// change nothing libpng's decoding to sRGB gives (gAMA only at the sRGB
// gamma); a file with any other chunk goes to libpng.
bool HarmlessChunk(const std::uint8_t* type, const std::uint8_t* data, std::uint32_t length) {
    if (std::memcmp(type, "gAMA", 4) == 0) return length == 4 && Big32(data) == 45455;
    static const char* const kept[] = {"sRGB", "cHRM", "bKGD", "pHYs", "tIME", "tEXt", "zTXt", "iTXt"};
    for (const char* k : kept)
        if (std::memcmp(type, k, 4) == 0) return true;
    return false;
}

// The common picture file, 8-bit RGB without transparency or interlacing and
// no side longer than libpng takes (kPngSideMax), decoded without libpng straight into OUT: the same pixels libpng gives,
// with a branch-free Paeth filter and one pass over each row. False (OUT
// left for the caller to clear) for any other file or any fault in it,
// which libpng then decodes or refuses with its own reason.
bool DecodeRgb8Dib(const std::uint8_t* bytes, std::size_t size, std::uint64_t maxPixels, DibPicture* out) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 + 25 || std::memcmp(bytes, kSignature, 8) != 0) return false;
    std::size_t at = 8;
    std::uint32_t width = 0, height = 0;
    z_stream z{};
    bool inflating = false, idatDone = false;
    std::vector<std::uint8_t> rows[2];
    std::uint32_t y = 0;
    std::size_t rowBytes = 0;
    std::size_t filled = 0;  // bytes of the current row (filter byte included) inflated so far
    bool ok = false, ended = false;
    while (at + 12 <= size) {
        const std::uint32_t length = Big32(bytes + at);
        const std::uint8_t* type = bytes + at + 4;
        const std::uint8_t* data = type + 4;
        if (length > size - at - 12) break;
        const std::uint32_t crc = Big32(data + length);
        if (std::uint32_t(crc32(crc32(0, nullptr, 0), type, length + 4)) != crc) break;
        at += 12 + std::size_t(length);
        if (width == 0) {
            // IHDR first: 8 bits, RGB, deflate, adaptive filters, no interlacing.
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) break;
            width = Big32(data);
            height = Big32(data + 4);
            if (width == 0 || height == 0 || width > kPngSideMax || height > kPngSideMax ||
                std::uint64_t(width) * height > maxPixels || data[8] != 8 || data[9] != 2 || data[10] != 0 ||
                data[11] != 0 || data[12] != 0)
                break;
            rowBytes = std::size_t(width) * 3;
            continue;
        }
        if (std::memcmp(type, "IDAT", 4) == 0) {
            if (idatDone) break;  // the pixels' chunks must follow each other
            if (!inflating) {
                if (inflateInit(&z) != Z_OK) break;
                inflating = true;
                out->width = int(width);
                out->height = int(height);
                out->stride = (rowBytes + 3) & ~std::size_t(3);
                const std::size_t total = out->stride * std::size_t(height);
                out->bits.reset(new std::uint8_t[total]);
                vx::UseLargePages(out->bits.get(), total);
                rows[0].assign(rowBytes + 1, 0);
                rows[1].assign(rowBytes + 1, 0);
            }
            z.next_in = const_cast<Bytef*>(data);
            z.avail_in = length;
            bool bad = false;
            while (z.avail_in > 0 && !bad) {
                if (y == height) {
                    // Past the last row only the stream's end may come.
                    std::uint8_t spare[16];
                    z.next_out = spare;
                    z.avail_out = sizeof spare;
                    const int r = inflate(&z, Z_NO_FLUSH);
                    if (r == Z_STREAM_END && z.avail_out == sizeof spare) {
                        ended = true;
                        bad = z.avail_in > 0;
                    } else if (r != Z_OK || z.avail_out != sizeof spare) {
                        bad = true;
                    }
                    if (ended) break;
                    continue;
                }
                std::vector<std::uint8_t>& row = rows[y & 1];
                z.next_out = row.data() + filled;
                z.avail_out = uInt(row.size() - filled);
                const int r = inflate(&z, Z_NO_FLUSH);
                if (r != Z_OK && !(r == Z_STREAM_END && z.avail_out == 0 && y + 1 == height)) {
                    bad = true;
                    break;
                }
                filled = row.size() - z.avail_out;
                if (r == Z_STREAM_END) ended = true;
                if (filled < row.size()) continue;
                filled = 0;
                // The row above; before the first row, zeros.
                const std::uint8_t* prior = rows[(y + 1) & 1].data() + 1;
                if (!Unfilter3(row[0], row.data() + 1, prior, rowBytes)) {
                    bad = true;
                    break;
                }
                // Red, green, blue to blue, green, red, the bottom row first.
                std::uint8_t* to = out->bits.get() + std::size_t(height - 1 - y) * out->stride;
                const std::uint8_t* from = row.data() + 1;
                for (std::size_t i = 0; i < rowBytes; i += 3) {
                    to[i] = from[i + 2];
                    to[i + 1] = from[i + 1];
                    to[i + 2] = from[i];
                }
                for (std::size_t i = rowBytes; i < out->stride; ++i) to[i] = 0;
                ++y;
                if (ended) break;
            }
            if (bad || (ended && z.avail_in > 0)) break;
            continue;
        }
        if (inflating) idatDone = true;
        if (std::memcmp(type, "IEND", 4) == 0) {
            ok = inflating && ended && y == height && length == 0;
            break;
        }
        if (!HarmlessChunk(type, data, length)) break;
    }
    if (inflating) inflateEnd(&z);
    return ok;
}

}  // namespace

bool DecodePngDib(const void* bytes, std::size_t size, DibPicture* out, std::string* error, std::uint64_t maxPixels) {
    *out = DibPicture();
    if (!CheckChunks(static_cast<const std::uint8_t*>(bytes), size, maxPixels, error)) return false;
    if (DecodeRgb8Dib(static_cast<const std::uint8_t*>(bytes), size, maxPixels, out)) return true;
    *out = DibPicture();
    const bool ok = Decode(
        bytes, size, PNG_FORMAT_BGR, maxPixels,
        [out](int width, int height, std::ptrdiff_t* stride) {
            // Not cleared: the decoder writes every pixel (a transparent
            // one composed onto white), and the padding of each row is
            // cleared here.
            const std::size_t row = (std::size_t(width) * 3 + 3) & ~std::size_t(3), bytes = row * std::size_t(height);
            out->bits.reset(new std::uint8_t[bytes]);
            vx::UseLargePages(out->bits.get(), bytes);
            out->width = width;
            out->height = height;
            out->stride = row;
            if (row != std::size_t(width) * 3) {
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

// The picture decoding of 'vdlx print job --image' (DecodePngDib): the
// device-independent bitmap it decodes into holds exactly the pixels of
// libpng's own decoding (DecodePng), bottom row first, rows padded with
// zeros, for the 8-bit RGB files it reads itself (every row filter) and for
// the files it leaves to libpng; transparency composed onto white; a broken
// file is refused, for the same reason by both.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/stream/png_file.h"
#include "tests/host/png_pictures.h"

namespace {

// Describes the PNG that MakePng writes; the defaults give the 8-bit RGB, non-interlaced file with
// no gAMA chunk.
struct Options {
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    int filters = PNG_FILTER_PAETH;
    bool interlaced = false;
    double gamma = 0;  // a gAMA chunk with this file gamma when not 0
};

// libpng's write callback: each piece of output is appended to the std::string passed to
// png_set_write_fn.
void Append(png_structp png, png_bytep data, size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
// Output goes to memory, so there is nothing to flush.
void Flush(png_structp) {}

// A W x H picture of changing colours written as a PNG file with OPTIONS.
std::string MakePng(int w, int h, const Options& o) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on a write error; the structs are freed, and the empty result is
    // decoded like any other file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(png, &bytes, Append, Flush);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), o.bitDepth, o.colorType,
                 o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (o.gamma) png_set_gAMA(png, info, o.gamma);
    png_color palette[16];
    // Sixteen entries, so the palette index (x + y) % 16 always names one of them.
    for (int i = 0; i < 16; ++i) palette[i] = png_color{png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)};
    if (o.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 16);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, o.filters);
    png_write_info(png, info);
    // Samples per pixel: RGB 3, RGBA 4, grey with alpha 2, grey or palette 1.
    const int channels = o.colorType == PNG_COLOR_TYPE_RGB ? 3 : o.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : o.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const int sampleBytes = o.bitDepth == 16 ? 2 : 1;
    std::vector<png_byte> row(size_t(w) * channels * sampleBytes);
    // With Adam7, png_set_interlace_handling gives the pass count, and every full row is written
    // once per pass for libpng to pick each pass's pixels from.
    const int passes = o.interlaced ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < channels; ++c) {
                    // For example, x=2, y=1, c=0 gives (14 + 13 + 0 + 2) % 256 = 29; in 16-bit
                    // files the low byte is v + 1, which wraps to 0 when v is 255.
                    const int v = o.colorType == PNG_COLOR_TYPE_PALETTE ? (x + y) % 16 : (x * 7 + y * 13 + c * 61 + x * y) % 256;
                    for (int b = 0; b < sampleBytes; ++b) row[(size_t(x) * channels + c) * sampleBytes + b] = png_byte(v + b);
                }
            png_write_row(png, row.data());
        }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Decodes BYTES both ways and expects the same outcome and pixels.
void ExpectSameAsLibpng(const std::string& bytes) {
    vdlxstream::Picture plain;
    vdlxstream::DibPicture dib;
    std::string plainError, dibError;
    // Both decoders read the same bytes, and both the outcome and the error text must match; on
    // failure no pixels are compared.
    const bool plainOk = vdlxstream::DecodePng(bytes.data(), bytes.size(), &plain, &plainError);
    const bool dibOk = vdlxstream::DecodePngDib(bytes.data(), bytes.size(), &dib, &dibError);
    ASSERT_EQ(dibOk, plainOk);
    EXPECT_EQ(dibError, plainError);
    if (!plainOk) return;
    ASSERT_EQ(dib.width, plain.width);
    ASSERT_EQ(dib.height, plain.height);
    // Rows are width × 3 bytes rounded up to a multiple of 4: width 29 gives 87, so the stride is
    // 88.
    ASSERT_EQ(dib.stride, (size_t(dib.width) * 3 + 3) / 4 * 4);
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) ASSERT_EQ(dib.At(x, y), plain.At(x, y)) << x << ", " << y;
        // The bottom row first; the padding is zero.
        const std::uint8_t* row = dib.bits.get() + size_t(plain.height - 1 - y) * dib.stride;
        for (size_t i = size_t(plain.width) * 3; i < dib.stride; ++i) ASSERT_EQ(row[i], 0) << y;
    }
}

// Widths 1, 2, 37 and 64 give strides of 4, 8, 112 and 192, so padding of 1, 2, 1 and 0 bytes;
// PNG_ALL_FILTERS lets libpng choose a filter for each row.
TEST(PngDibDecode, EightBitRgbWithEveryRowFilterHasLibpngsPixels) {
    const struct {
        const char* name;
        int filters;
    } cases[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                 {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"adaptive", PNG_ALL_FILTERS}};
    for (const auto& c : cases)
        for (const int w : {1, 2, 37, 64}) {
            SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(w));
            Options o;
            o.filters = c.filters;
            ExpectSameAsLibpng(MakePng(w, 23, o));
        }
}

TEST(PngDibDecode, OtherPicturesHaveLibpngsPixels) {
    // Each case changes one setting from the defaults.
    Options alpha, grey, palette, deep, interlaced, linear, srgb;
    alpha.colorType = PNG_COLOR_TYPE_RGB_ALPHA;  // composed onto white
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    deep.bitDepth = 16;
    interlaced.interlaced = true;
    linear.gamma = 1.0;        // converted to sRGB
    srgb.gamma = 0.45455;      // as ImageMagick writes it: nothing to convert
    const std::pair<const char*, Options> cases[] = {{"alpha", alpha},           {"grey", grey},     {"palette", palette},
                                                     {"16 bits", deep},          {"interlaced", interlaced},
                                                     {"gamma 1.0", linear},      {"gamma of sRGB", srgb}};
    for (const auto& [name, o] : cases) {
        SCOPED_TRACE(name);
        ExpectSameAsLibpng(MakePng(29, 17, o));
    }
}

TEST(PngDibDecode, BrokenFilesAreRefusedForTheSameReasonByBoth) {
    const std::string good = MakePng(40, 30, Options{});
    ASSERT_GT(good.size(), 100u);
    std::string badCrc = good;
    // XOR with 0x55 changes four bits of that byte.
    badCrc[good.size() - 20] ^= 0x55;  // inside the last IDAT or its checksum
    std::string cut = good.substr(0, good.size() / 2);
    const std::pair<const char*, std::string> cases[] = {
        {"cut in half", cut}, {"a changed byte", badCrc}, {"only the signature", good.substr(0, 8)}, {"empty", ""}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ExpectSameAsLibpng(bytes);
        vdlxstream::DibPicture dib;
        std::string error;
        // Beyond agreeing with libpng, DecodePngDib must report failure with a message and leave
        // no pixel buffer.
        EXPECT_FALSE(vdlxstream::DecodePngDib(bytes.data(), bytes.size(), &dib, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(dib.bits, nullptr);
    }
}

// The last argument is a pixel limit: 40 × 30 is 1200 pixels, so 1199 is refused and 1200, the
// exact count, is accepted.
TEST(PngDibDecode, APictureOverThePixelLimitIsRefused) {
    const std::string bytes = MakePng(40, 30, Options{});
    vdlxstream::DibPicture dib;
    std::string error;
    EXPECT_FALSE(vdlxstream::DecodePngDib(bytes.data(), bytes.size(), &dib, &error, 1199));
    EXPECT_EQ(error, "a picture of 40 x 30 pixels is larger than 1199 pixels");
    EXPECT_TRUE(vdlxstream::DecodePngDib(bytes.data(), bytes.size(), &dib, &error, 1200)) << error;
}

// The Disc pictures have an opaque disc on transparent black; on white paper the disc keeps its
// colour and the ground becomes 0xFFFFFF.
TEST(PngDibDecode, TransparencyIsComposedOntoWhitePaper) {
    const struct {
        const char* name;
        std::uint32_t format, color;
    } cases[] = {
        {"RGBA, 8 bits", PNG_FORMAT_RGBA, 0xFF0000},
        {"RGBA, 16 bits", PNG_FORMAT_LINEAR_RGB_ALPHA, 0xFF0000},
        {"grey and alpha", PNG_FORMAT_GA, 0x000000},
        {"palette with tRNS", PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP, 0x0000FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string means libpng could not write the format, and the case stops there.
        const std::string bytes = testsupport::Disc(c.format, c.color);
        ASSERT_FALSE(bytes.empty());
        ExpectSameAsLibpng(bytes);
        vdlxstream::DibPicture dib;
        std::string error;
        ASSERT_TRUE(vdlxstream::DecodePngDib(bytes.data(), bytes.size(), &dib, &error)) << error;
        EXPECT_EQ(dib.At(testsupport::kDiscX, testsupport::kDiscY), c.color);
        // Corners (0, 0) and (39, 29) lie outside the disc: (0 − 20)² + (0 − 15)² = 625, far
        // beyond 10² = 100.
        EXPECT_EQ(dib.At(0, 0), 0xFFFFFFu);
        EXPECT_EQ(dib.At(testsupport::kDiscWidth - 1, testsupport::kDiscHeight - 1), 0xFFFFFFu);
    }
}

}  // namespace

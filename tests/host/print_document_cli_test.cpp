// vdlx print of documents: a picture (--image, --fit), the graphics test
// page and plain text (--text, laid out in pages), the engine's reference
// picture of them (--reference), and the
// differential check: the page printed through the driver and drawn back
// from the job stream (vdlx stream render) against the engine's own drawing
// of the same calls on a plain bitmap.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/documents.h"
#include "host/stream/png_file.h"
#include "host/text.h"
#include "tests/host/cli_fixture.h"
#include "tests/host/png_pictures.h"

namespace {

using testsupport::Has;
using testsupport::Quote;
using vdlxstream::Picture;

// The differential check's tolerance where the printer may draw a call its
// own way (a hatch or pattern enlarged to its resolution, a picture it
// stretches or halftones): the average of each colour channel over each
// 32 x 32 block of the page (aligned to the page's origin, the pixels of such
// calls only) within this many steps of 255. Everything else is identical.
constexpr int kBlock = 32;
constexpr double kBlockTolerance = 24.0;
// Text is compared pixel by pixel within a neighbourhood: the printer puts a
// glyph on its own baseline from the character cell the driver rounded to
// whole pixels, and for turned text the driver's em width can come out a
// pixel short of the engine's (its rounding of negative transform terms), so
// a glyph edge may move by a pixel for each. Every pixel of a text box must
// have a pixel of its colour within this distance in the other picture.
constexpr int kTextReach = 2;

// A picture made here: a sky from blue to pale, a yellow sun and green hills,
// smooth enough that a stretch changes block averages only a little.
Picture Landscape(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = p.Row(y) + 3 * x;
            const double hill = h * (0.65 + 0.1 * std::sin(x * 6.2832 / w * 1.5));
            const double dx = x - w * 0.7, dy = y - h * 0.3;
            if (y > hill) {
                px[0] = 40, px[1] = uint8_t(120 + 80 * (y - hill) / h), px[2] = 40;
            } else if (dx * dx + dy * dy < (h * 0.12) * (h * 0.12)) {
                px[0] = 250, px[1] = 220, px[2] = 40;
            } else {
                px[0] = uint8_t(60 + 150 * y / h), px[1] = uint8_t(110 + 120 * y / h), px[2] = 230;
            }
        }
    return p;
}

// ---- PNG files made byte by byte ----

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::string Big32(uint32_t v) {
    std::string out;
    for (int k = 3; k >= 0; --k) out += char(v >> (8 * k));
    return out;
}

// A chunk: its length, type, data and checksum (the CRC-32 of its type and
// data, worked out here).
std::string PngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : body) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return Big32(uint32_t(data.size())) + body + Big32(crc ^ 0xFFFFFFFFu);
}

// The 13 bytes of a header chunk: width, height, bit depth, colour type;
// deflate, adaptive filters, no interlacing.
std::string PngHeader(uint32_t width, uint32_t height, int depth, int colorType) {
    return Big32(width) + Big32(height) + char(depth) + char(colorType) + std::string(3, '\0');
}

class PrintDocumentCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        testsupport::CliRun add =
            Vdlx("printer add " + Quote("VDLX Office") + " --model " + Quote(testsupport::SampleModel()));
        ASSERT_EQ(add.status, 0) << add.out << add.err;
    }
    // The printer's default device mode on DL envelopes (110 x 220 mm), a
    // small page that keeps these tests fast: dmFields gains DM_PAPERSIZE
    // (0x2) and dmPaperSize (offset 78) becomes DMPAPER_ENV_DL (27).
    std::string Envelope() {
        const std::string path = File("dl.bin");
        testsupport::CliRun r = Vdlx("devmode show " + Quote("VDLX Office") + " --default --out " + Quote(path));
        EXPECT_EQ(r.status, 0) << r.err;
        std::string dm = testsupport::Slurp(path);
        EXPECT_EQ(dm.size(), 1236u);
        if (dm.size() < 80) return "";
        dm[72] = char(uint8_t(dm[72]) | 0x02);
        dm[78] = 27;
        dm[79] = 0;
        testsupport::Spill(path, dm);
        return " --devmode " + Quote(path);
    }
    std::string Photo() {
        const std::string path = File("photo.png");
        std::string error;
        EXPECT_TRUE(vdlxstream::WritePng(path, Landscape(160, 120), 0, 0, &error)) << error;
        return path;
    }
    static Picture Read(const std::string& path) {
        Picture p;
        std::string error;
        EXPECT_TRUE(vdlxstream::ReadPng(path, &p, &error)) << path << ": " << error;
        return p;
    }
    // Prints ARGS through the driver with a reference; false (the test
    // skipped) while the driver refuses the drawing entry points.
    bool PrintBoth(const std::string& args, const std::string& job, const std::string& ref) {
        testsupport::CliRun r =
            Vdlx("print job " + Quote("VDLX Office") + " " + args + Envelope() + " --out " + Quote(job) + " --reference " + Quote(ref));
        if (r.status != 0 && Has(r.err, "(error 50)")) {
            // A job that failed leaves neither file.
            EXPECT_FALSE(Has(r.out, "reference          ")) << r.out;
            return false;
        }
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        return r.status == 0;
    }
    // The decoded records (stream dump --records --check) of the test page
    // printed in bands with ARGS beside --banded, with its reference; "" when
    // the job or the check failed.
    std::string PrintBandedTestPage(const std::string& args, const std::string& job, const std::string& ref) {
        if (!PrintBoth("--test-page --banded" + args, job, ref)) return "";
        testsupport::CliRun dump = Vdlx("stream dump " + Quote(job) + " --records --check");
        EXPECT_EQ(dump.status, 0) << dump.err;
        return dump.status == 0 ? dump.out : "";
    }
    // Compares the page rendered from the job stream with the reference:
    // identical outside the calls DOC draws approximately, block averages
    // within the tolerance inside them.
    void ExpectAgree(const std::string& job, const std::string& ref, const vx::engine::Document& doc) {
        testsupport::CliRun render = Vdlx("stream render " + Quote(job) + " --out " + Quote(File("page")));
        ASSERT_EQ(render.status, 0) << render.out << render.err;
        const Picture printed = Read(File("page-1.png")), reference = Read(ref);
        ASSERT_EQ(printed.width, reference.width);
        ASSERT_EQ(printed.height, reference.height);
        const int w = reference.width, h = reference.height;
        // 1: block averages; 2: text, within the reach.
        std::vector<uint8_t> approximate(size_t(w) * size_t(h), 0);
        for (const vx::engine::DocCall& c : doc.calls) {
            if (!host::ApproximateCall(c)) continue;
            const LONG l = std::min(c.dest.left, c.dest.right), r = std::max(c.dest.left, c.dest.right);
            const LONG t = std::min(c.dest.top, c.dest.bottom), b = std::max(c.dest.top, c.dest.bottom);
            const uint8_t kind = c.kind == vx::engine::DocCall::Text ? 2 : 1;
            // A text box grows by the reach: a glyph may reach past it by as much.
            const LONG g = kind == 2 ? kTextReach : 0;
            for (LONG y = std::max<LONG>(t - g, 0); y < std::min<LONG>(b + g, h); ++y)
                for (LONG x = std::max<LONG>(l - g, 0); x < std::min<LONG>(r + g, w); ++x)
                    approximate[size_t(y) * size_t(w) + size_t(x)] = std::max(approximate[size_t(y) * size_t(w) + size_t(x)], kind);
        }
        auto near = [&](const Picture& in, int x, int y, uint32_t rgb) {
            for (int dy = -kTextReach; dy <= kTextReach; ++dy)
                for (int dx = -kTextReach; dx <= kTextReach; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && in.At(nx, ny) == rgb) return true;
                }
            return false;
        };
        size_t textOff = 0;
        std::string firstText;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (approximate[size_t(y) * size_t(w) + size_t(x)] != 2) continue;
                if (printed.At(x, y) == reference.At(x, y)) continue;
                if (near(reference, x, y, printed.At(x, y)) && near(printed, x, y, reference.At(x, y))) continue;
                if (!textOff++) firstText = "pixel (" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        EXPECT_EQ(textOff, 0u) << "text differs, first at " << firstText;
        size_t exactDiffering = 0, blocksOff = 0;
        std::string first;
        for (int by = 0; by < h; by += kBlock)
            for (int bx = 0; bx < w; bx += kBlock) {
                double sum[2][3] = {};
                int n = 0;
                for (int y = by; y < std::min(h, by + kBlock); ++y)
                    for (int x = bx; x < std::min(w, bx + kBlock); ++x) {
                        const uint8_t* p = printed.Row(y) + 3 * x;
                        const uint8_t* q = reference.Row(y) + 3 * x;
                        const uint8_t kind = approximate[size_t(y) * size_t(w) + size_t(x)];
                        if (kind == 2) continue;
                        if (!kind) {
                            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) {
                                if (!exactDiffering++)
                                    first = "pixel (" + std::to_string(x) + "," + std::to_string(y) + ")";
                            }
                            continue;
                        }
                        ++n;
                        for (int ch = 0; ch < 3; ++ch) sum[0][ch] += p[ch], sum[1][ch] += q[ch];
                    }
                for (int ch = 0; n && ch < 3; ++ch)
                    if (std::fabs(sum[0][ch] - sum[1][ch]) / n > kBlockTolerance) {
                        if (!blocksOff++ && first.empty())
                            first = "block (" + std::to_string(bx) + "," + std::to_string(by) + ")";
                        break;
                    }
            }
        EXPECT_EQ(exactDiffering, 0u) << "first at " << first;
        EXPECT_EQ(blocksOff, 0u) << "first at " << first;
    }
};

TEST_F(PrintDocumentCli, BadInputGetsAOneLineError) {
    testsupport::Spill(File("not.png"), "this is no picture");
    testsupport::Spill(File("empty.png"), "");
    testsupport::Spill(File("cut.png"), std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    // A PNG whose header claims 100,000 x 100,000 pixels, its chunks' checksums right.
    const std::string huge = kPngSignature + PngChunk("IHDR", PngHeader(100000, 100000, 8, 2)) + PngChunk("IDAT", "") +
                             PngChunk("IEND", "");
    testsupport::Spill(File("huge.png"), huge);
    ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
    const std::string p = "print job " + Quote("VDLX Office");
    ExpectErrors({
        {p + " --image " + Quote(File("x.png")) + " --test-page",
         "vdlx: print job: --image, --test-page and --text cannot be printed together\n"},
        {p + " --fit", "vdlx: print job: --fit needs --image\n"},
        {p + " --test-page --fit", "vdlx: print job: --fit needs --image\n"},
        {p + " --image ''", "vdlx: print job: --image needs a PNG file\n"},
        {p + " --reference ''", "vdlx: print job: --reference needs a file\n"},
        {p + " --image " + Quote(File("missing.png")),
         "vdlx: print job: cannot read the picture '" + host::ShownPath(File("missing.png")) + "': No such file or directory\n"},
        {p + " --image " + Quote(File("huge.png")),
         "vdlx: print job: cannot read the picture '" + host::ShownPath(File("huge.png")) +
             "': a picture of 100000 x 100000 pixels is larger than 268435456 pixels\n"},
        // Read as every other input is: nothing waits on a FIFO or a device.
        {p + " --image " + Quote(File("fifo")),
         "vdlx: print job: cannot read the picture '" + host::ShownPath(File("fifo")) + "': is not a regular file\n"},
        {p + " --image /dev/zero", "vdlx: print job: cannot read the picture '/dev/zero': is not a regular file\n"},
        {p + " --image " + Quote(dir_), "vdlx: print job: cannot read the picture '" + host::ShownPath(dir_) + "': is a directory\n"},
        // A file that does not begin as a PNG file is named as what it is.
        {p + " --image " + Quote(File("not.png")), "vdlx: print job: '" + host::ShownPath(File("not.png")) + "' is not a PNG picture\n"},
        {p + " --image " + Quote(File("empty.png")), "vdlx: print job: '" + host::ShownPath(File("empty.png")) + "' is not a PNG picture\n"},
    });
    // One that does but is cut short gets the decoder's reason.
    testsupport::CliRun r = Vdlx(p + " --image " + Quote(File("cut.png")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Has(r.err, "vdlx: print job: cannot read the picture '" + host::ShownPath(File("cut.png")) + "': ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // A job aborted before its first page has no page to draw a reference of.
    testsupport::CliRun none = Vdlx(p + " --abort-at 1 --test-page --out " + Quote(File("j")) + " --reference " +
                                    Quote(File("r.png")));
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(Has(none.err, "vdlx: print job: no page was printed to draw a reference of\n")) << none.err;
    EXPECT_FALSE(std::filesystem::exists(File("j")));
}

// The shell words that cap a run's memory at kRefusalMegabytes: its address
// space is limited, so that an allocation of what a crafted file claims
// fails the run. Under AddressSanitizer, whose shadow alone reserves
// terabytes of address space, each allocation is capped instead.
// (GCC says AddressSanitizer by __SANITIZE_ADDRESS__, clang by
// __has_feature.)
#if defined(__SANITIZE_ADDRESS__)
#define VDLX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VDLX_TEST_ASAN 1
#endif
#endif
constexpr int kRefusalMegabytes = 64;
std::string MemoryCap() {
#if defined(VDLX_TEST_ASAN)
    return "ASAN_OPTIONS=\"${ASAN_OPTIONS}:max_allocation_size_mb=" + std::to_string(kRefusalMegabytes) +
           ":allocator_may_return_null=0\"";
#else
    return "ulimit -v " + std::to_string(kRefusalMegabytes * 1024) + ";";
#endif
}

// Pictures that claim more than their files hold are refused from what the
// file says, before anything of the claimed size is allocated: one line and
// exit status 1, within kRefusalMegabytes of memory.
TEST_F(PrintDocumentCli, ACraftedPictureIsRefusedBeforeWhatItClaimsIsAllocated) {
    const std::string small = kPngSignature + PngChunk("IHDR", PngHeader(1, 1, 8, 2));
    // A chunk's header claiming LENGTH bytes, with three bytes after it.
    auto claim = [](const char* type, uint32_t length) { return Big32(length) + type + "abc"; };
    // A picture's header, a little pixel data (a deflated empty stream) and its end.
    auto picture = [](uint32_t w, uint32_t h, int depth, int colorType) {
        return kPngSignature + PngChunk("IHDR", PngHeader(w, h, depth, colorType)) +
               PngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + PngChunk("IEND", "");
    };
    const std::string deepIdat = kPngSignature + PngChunk("IHDR", PngHeader(16384, 16384, 8, 2)) +
                                 PngChunk("IDAT", std::string(100, 'x')) + PngChunk("IEND", "");
    const struct {
        const char* name;
        std::string bytes, reason;
    } cases[] = {
        // 44 bytes.
        {"a text chunk of 2^31 - 1 bytes", small + claim("tEXt", 0x7FFFFFFF),
         "the chunk 'tEXt' at byte 33 claims 2147483647 bytes, past the end of the file (3 bytes follow its header)"},
        {"a compressed text chunk of 478 MB", small + claim("zTXt", 478000000),
         "the chunk 'zTXt' at byte 33 claims 478000000 bytes, past the end of the file (3 bytes follow its header)"},
        {"an international text chunk of 250 MB", small + claim("iTXt", 250000000),
         "the chunk 'iTXt' at byte 33 claims 250000000 bytes, past the end of the file (3 bytes follow its header)"},
        {"pixel data past the end", small + claim("IDAT", 1 << 20),
         "the chunk 'IDAT' at byte 33 claims 1048576 bytes, past the end of the file (3 bytes follow its header)"},
        {"a chunk of a type that is no name", small + claim("\x01\x02\x03\x04", 64),
         "the chunk 0x01020304 at byte 33 claims 64 bytes, past the end of the file (3 bytes follow its header)"},
        {"8-bit RGB 268,435,456 pixels wide", picture(268435456, 1, 8, 2),
         "a picture of 268435456 x 1 pixels has a side longer than 1000000 pixels"},
        {"a palette picture 2,000,000 pixels high", picture(1, 2000000, 8, 3),
         "a picture of 1 x 2000000 pixels has a side longer than 1000000 pixels"},
        // 2.7 GB of pixels, more than the engine's largest bitmap.
        {"30,000 x 30,000 pixels", picture(30000, 30000, 8, 2),
         "a picture of 30000 x 30000 pixels is larger than 268435456 pixels"},
        // 805 MB of pixels cannot come from 100 bytes.
        {"16,384 x 16,384 pixels in 100 bytes", deepIdat,
         "a picture of 16384 x 16384 pixels cannot be in its 100 bytes of compressed pixel data"},
    };
    const std::string p = "print job " + Quote("VDLX Office") + " --image ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = File("crafted.png");
        testsupport::Spill(file, c.bytes);
        const testsupport::CliRun r = VdlxAfter(MemoryCap(), p + Quote(file));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "vdlx: print job: cannot read the picture '" + host::ShownPath(file) + "': " + c.reason + "\n");
    }
}

// A picture cut after its pixel data prints as libpng reads it: a file that
// ends inside its IEND chunk, inside IEND's checksum or inside a text chunk
// that follows the pixels (one claiming 2 GB too) holds every row, and its
// job is the whole file's, whose page drawn back from the stream shows the
// red disc on its ground, the paper; so does the same picture with its pixel
// data in two IDAT chunks. Cut inside the pixel data, in the first IDAT chunk
// or in a later one (its data, its checksum or its header), it is refused
// with one line.
TEST_F(PrintDocumentCli, APictureCutAfterItsPixelDataPrints) {
    using namespace testsupport;
    const std::string whole = Disc(PNG_FORMAT_RGBA, 0xFF0000);
    // libpng writes IHDR, the pixels in IDAT chunks and the 12 bytes of IEND.
    ASSERT_GT(whole.size(), 12u);
    ASSERT_EQ(whole.substr(whole.size() - 8, 4), "IEND");
    const std::string pixels = whole.substr(0, whole.size() - 12);
    const size_t idat = whole.find("IDAT") - 4;
    ASSERT_LT(idat, whole.size());
    const uint32_t idatLength = uint32_t(uint8_t(whole[idat])) << 24 | uint32_t(uint8_t(whole[idat + 1])) << 16 |
                                uint32_t(uint8_t(whole[idat + 2])) << 8 | uint8_t(whole[idat + 3]);
    const std::string text = PngChunk("tEXt", std::string("Comment\0a picture cut short", 27));
    // The same picture with its pixel data in two IDAT chunks, the later one
    // at byte LATER.
    ASSERT_EQ(whole.find("IDAT", idat + 8), std::string::npos) << "one IDAT chunk";
    const std::string data = whole.substr(idat + 8, idatLength);
    const uint32_t firstLength = idatLength / 2, laterLength = idatLength - firstLength;
    ASSERT_GT(firstLength, 0u);
    const std::string split = whole.substr(0, idat) + PngChunk("IDAT", data.substr(0, firstLength)) +
                              PngChunk("IDAT", data.substr(firstLength)) + whole.substr(idat + 12 + idatLength);
    const size_t later = idat + 12 + firstLength;

    const std::string file = File("cut.png"), job = File("cut.vdlx");
    const std::string p = "print job " + Quote("VDLX Office") + " --image " + Quote(file) + Envelope() + " --out " + Quote(job);
    Spill(file, whole);
    CliRun r = Vdlx(p);
    if (r.status != 0 && Has(r.err, "(error 50)")) GTEST_SKIP() << "the driver refuses the drawing calls (error 50)";
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string printed = Slurp(job);
    CliRun render = Vdlx("stream render " + Quote(job) + " --out " + Quote(File("cut")));
    ASSERT_EQ(render.status, 0) << render.out << render.err;
    const Picture pic = Read(File("cut-1.png"));
    ASSERT_GT(pic.width, kDiscWidth);
    EXPECT_EQ(pic.At(kDiscX, kDiscY), 0xFF0000u);
    EXPECT_EQ(pic.At(kDiscX + kDiscRadius - 2, kDiscY), 0xFF0000u);
    EXPECT_EQ(pic.At(kDiscX, 2), 0xFFFFFFu);
    EXPECT_EQ(pic.At(kDiscWidth - 1, kDiscHeight - 1), 0xFFFFFFu);

    const struct {
        const char* name;
        std::string bytes;
    } cut[] = {
        {"IEND cut in its header", whole.substr(0, whole.size() - 6)},
        {"IEND's checksum cut", whole.substr(0, whole.size() - 2)},
        {"a text after the pixels cut", pixels + text.substr(0, 20)},
        {"a text after the pixels claiming 2 GB", pixels + Big32(0x7FFFFFFF) + "tEXtabc"},
        {"the pixels in two IDAT chunks", split},
        {"two IDAT chunks, IEND's checksum cut", split.substr(0, split.size() - 2)},
    };
    for (const auto& c : cut) {
        SCOPED_TRACE(c.name);
        Spill(file, c.bytes);
        r = Vdlx(p);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(Slurp(job) == printed) << "the job differs from the whole picture's";
    }
    // Cut in the middle of its pixel data: the chunk the decoders need runs
    // past the end of the file, whether it is the first IDAT chunk or a
    // later one.
    const auto pastTheEnd = [](size_t at, uint32_t length, size_t follow) {
        return "the chunk 'IDAT' at byte " + std::to_string(at) + " claims " + std::to_string(length) +
               " bytes, past the end of the file (" + std::to_string(follow) + " bytes follow its header)";
    };
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;  // empty: the decoder's own
    } refused[] = {
        {"the only IDAT cut in its data", whole.substr(0, idat + 8 + idatLength / 2),
         pastTheEnd(idat, idatLength, idatLength / 2)},
        {"a later IDAT cut in its data", split.substr(0, later + 8 + laterLength / 2),
         pastTheEnd(later, laterLength, laterLength / 2)},
        {"a later IDAT's checksum cut", split.substr(0, later + 8 + laterLength + 2),
         pastTheEnd(later, laterLength, laterLength + 2)},
        {"a later IDAT cut in its header", split.substr(0, later + 6), ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Spill(file, c.bytes);
        r = Vdlx(p);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        const std::string line = "vdlx: print job: cannot read the picture '" + file + "': ";
        if (!c.reason.empty()) {
            EXPECT_EQ(r.err, line + c.reason + "\n");
        } else {
            EXPECT_EQ(r.err.rfind(line, 0), 0u) << r.err;
            EXPECT_GT(r.err.size(), line.size() + 1) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
}

// A picture's transparent pixels are printed as the paper, white: a red disc
// on a transparent ground (whose pixels are black) comes out as a red disc
// on white, in the reference and on the page printed.
TEST_F(PrintDocumentCli, ATransparentGroundPrintsAsThePaper) {
    using namespace testsupport;
    const std::string disc = File("disc.png"), job = File("d.vdlx"), ref = File("d-ref.png");
    const std::string bytes = Disc(PNG_FORMAT_RGBA, 0xFF0000);
    ASSERT_FALSE(bytes.empty());
    Spill(disc, bytes);
    if (!PrintBoth("--image " + Quote(disc), job, ref)) GTEST_SKIP() << "the driver refuses the drawing calls (error 50)";
    CliRun render = Vdlx("stream render " + Quote(job) + " --out " + Quote(File("page")));
    ASSERT_EQ(render.status, 0) << render.out << render.err;
    for (const std::string& printed : {ref, File("page-1.png")}) {
        SCOPED_TRACE(printed);
        const Picture pic = Read(printed);
        ASSERT_GT(pic.width, kDiscWidth);
        EXPECT_EQ(pic.At(kDiscX, kDiscY), 0xFF0000u);
        const std::vector<std::pair<int, int>> ground = {
            {0, 0}, {kDiscWidth - 1, 0}, {0, kDiscHeight - 1}, {kDiscWidth - 1, kDiscHeight - 1}, {kDiscX, 2}};
        for (auto [x, y] : ground) EXPECT_EQ(pic.At(x, y), 0xFFFFFFu) << x << "," << y;
    }
}

TEST_F(PrintDocumentCli, TheTestPageReferenceShowsItsRows) {
    const std::string ref = File("ref.png");
    Vdlx("print job " + Quote("VDLX Office") + " --test-page" + Envelope() + " --out " + Quote(File("j.vdlx")) + " --reference " + Quote(ref));
    const Picture pic = Read(ref);
    ASSERT_GE(pic.width, host::kTestPageMinWidth);
    // The cell is a tenth of the width or a fourteenth of the length, on a
    // 32-pixel grid; rows are a cell and a gap of 32 per 128 of it apart.
    const int u = std::min(pic.width / 10, pic.height / 14) / 32 * 32;
    const int pitch = u + 32 * std::max(1, u / 128);
    auto centre = [&](int row, int column) { return pic.At(u + column * u + u / 2, u + row * pitch + u / 2); };
    const uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(centre(0, i), bars[i]) << "bar " << i;
    EXPECT_EQ(centre(1, 0), 0xFFFFFFu);
    EXPECT_EQ(centre(1, 2), 0xB6B6B6u);  // 255 * 5 / 7 = 182.1 -> 182
    EXPECT_EQ(centre(1, 7), 0x000000u);
    EXPECT_EQ(pic.At(u / 2, u / 2), 0xFFFFFFu);  // the margin
    // Raster operations of a cyan brush over yellow | blue, in the band's
    // middle: BLACKNESS, WHITENESS, DSTINVERT, PATINVERT (left half), the
    // no-op (right half).
    const int bandY = u + 4 * pitch + u / 2;
    EXPECT_EQ(pic.At(u + u / 4, bandY), 0x000000u);
    EXPECT_EQ(pic.At(2 * u + u / 4, bandY), 0xFFFFFFu);
    EXPECT_EQ(pic.At(3 * u + u / 4, bandY), 0x0000FFu);
    EXPECT_EQ(pic.At(4 * u + u / 4, bandY), 0xFF00FFu);
    EXPECT_EQ(pic.At(7 * u + 3 * u / 4, bandY), 0x0000FFu);
    EXPECT_EQ(pic.At(7 * u + u / 4, u + 4 * pitch + 2), 0xFFFF00u);  // the ground above the band
}

TEST_F(PrintDocumentCli, APictureAtItsOwnResolutionIsTheReferencesTopLeftCorner) {
    const std::string photo = Photo(), ref = File("ref.png");
    Vdlx("print job " + Quote("VDLX Office") + " --image " + Quote(photo) + Envelope() + " --out " + Quote(File("j.vdlx")) +
         " --reference " + Quote(ref));
    const Picture pic = Read(ref), src = Read(photo);
    ASSERT_GT(pic.width, 160);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {159, 0}, {112, 36}, {80, 100}, {159, 119}})
        EXPECT_EQ(pic.At(x, y), src.At(x, y)) << x << "," << y;
    EXPECT_EQ(pic.At(160, 0), 0xFFFFFFu);
    EXPECT_EQ(pic.At(0, 120), 0xFFFFFFu);
}

TEST_F(PrintDocumentCli, AFittedPictureFillsThePrintableWidth) {
    const std::string photo = Photo(), ref = File("ref.png");
    Vdlx("print job " + Quote("VDLX Office") + " --image " + Quote(photo) + " --fit" + Envelope() + " --out " + Quote(File("j.vdlx")) +
         " --reference " + Quote(ref));
    const Picture pic = Read(ref), src = Read(photo);
    // A 4:3 picture on a portrait envelope: as wide as the page, 3/4 of that high.
    const int h = (pic.width * 3 + 2) / 4;
    EXPECT_EQ(pic.At(0, 0), src.At(0, 0));
    EXPECT_EQ(pic.At(pic.width - 1, h - 1), src.At(159, 119));
    EXPECT_EQ(pic.At(pic.width / 2, h / 2), src.At(80, 60));
    EXPECT_EQ(pic.At(pic.width / 2, h), 0xFFFFFFu);
}

// The differential check. While the driver refuses the drawing entry points
// (ERROR_NOT_SUPPORTED) there is nothing to compare and the test is skipped.
TEST_F(PrintDocumentCli, TheTestPagePrintedAgreesWithTheEnginesDrawing) {
    const std::string job = File("t.vdlx"), ref = File("t-ref.png");
    if (!PrintBoth("--test-page", job, ref)) GTEST_SKIP() << "the driver refuses the drawing calls (error 50)";
    const Picture reference = Read(ref);
    const vx::engine::Document page = host::TestPage(SIZEL{reference.width, reference.height});
    // The page is tall enough for its line art: strokes, fills and curves.
    const auto paths = std::count_if(page.calls.begin(), page.calls.end(),
                                     [](const vx::engine::DocCall& c) { return c.kind == vx::engine::DocCall::Path; });
    EXPECT_GE(paths, 10);
    ExpectAgree(job, ref, page);
}

TEST_F(PrintDocumentCli, APicturePrintedAgreesWithTheEnginesDrawing) {
    const std::string photo = Photo();
    for (const char* fit : {"", " --fit"}) {
        SCOPED_TRACE(fit);
        const std::string job = File("p.vdlx"), ref = File("p-ref.png");
        if (!PrintBoth("--image " + Quote(photo) + fit, job, ref))
            GTEST_SKIP() << "the driver refuses the drawing calls (error 50)";
        const Picture reference = Read(ref);
        ExpectAgree(job, ref,
                    host::ImageDocument(Read(photo), SIZEL{reference.width, reference.height}, *fit != '\0'));
    }
}

// ---- banded jobs, resets and aborts ----

// How often PART occurs in TEXT.
size_t Occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_F(PrintDocumentCli, TheTestPagePrintedInBandsAgreesWithTheEnginesDrawing) {
    // A DL envelope of 2,398 x 4,997 pixels at 600 dpi: bands of 1,056 lines
    // (307,200 / 300 bytes of a one-bit row = 1,024, + 32), five of them, the
    // last reaching 283 lines below the page.
    const std::string job = File("b.vdlx"), ref = File("b-ref.png");
    const std::string dump = PrintBandedTestPage("", job, ref);
    ASSERT_NE(dump, "");
    EXPECT_EQ(Occurrences(dump, " 0x20 Image"), 5u);
    EXPECT_EQ(Occurrences(dump, "bpp=24"), 5u);
    EXPECT_EQ(Occurrences(dump, "banded=1"), 5u);
    for (int top : {0, 1056, 2112, 3168, 4224})
        EXPECT_TRUE(Has(dump, "left=0, top=" + std::to_string(top) + ", right=2398, bottom=" + std::to_string(top + 1056)))
            << top;
    // The engine drew everything into the bands: no drawing record but the
    // bands and the state they start from.
    EXPECT_EQ(Occurrences(dump, " 0x60 PageBegin"), 1u);
    EXPECT_EQ(Occurrences(dump, " 0x31 Rop, 4 bytes: rop=0xCC"), 1u);
    EXPECT_EQ(Occurrences(dump, " 0x61 PageEnd"), 1u);
    const Picture reference = Read(ref);
    ExpectAgree(job, ref, host::TestPage(SIZEL{reference.width, reference.height}));
}

TEST_F(PrintDocumentCli, AMonochromeBandedJobSendsOneBitBandsOfThePage) {
    const std::string job = File("m.vdlx"), ref = File("m-ref.png");
    const std::string dump = PrintBandedTestPage(" --set dmColor=1 --set rdmColorProcess=1", job, ref);
    ASSERT_NE(dump, "");
    EXPECT_EQ(Occurrences(dump, " 0x20 Image"), 5u);
    EXPECT_EQ(Occurrences(dump, "bpp=1, grey=0, noPalette=1, reduced=0, hostIcm=0, banded=1"), 5u);
    testsupport::CliRun render = Vdlx("stream render " + Quote(job) + " --out " + Quote(File("m")));
    ASSERT_EQ(render.status, 0) << render.out << render.err;
    const Picture printed = Read(File("m-1.png")), reference = Read(ref);
    ASSERT_EQ(printed.width, reference.width);
    ASSERT_EQ(printed.height, reference.height);
    // Black and white only; the reference's black and white come out as they are.
    size_t grey = 0, changed = 0;
    for (int y = 0; y < printed.height; ++y)
        for (int x = 0; x < printed.width; ++x) {
            const uint32_t p = printed.At(x, y), r = reference.At(x, y);
            if (p != 0 && p != 0xFFFFFF) ++grey;
            if ((r == 0 || r == 0xFFFFFF) && p != r) ++changed;
        }
    EXPECT_EQ(grey, 0u);
    EXPECT_EQ(changed, 0u);
}

TEST_F(PrintDocumentCli, PagesAfterAResetFollowTheSecondDeviceMode) {
    // The first device mode on DL envelopes, the second on A4 (dmPaperSize 9).
    const std::string first = Envelope();
    std::string a4 = testsupport::Slurp(File("dl.bin"));
    ASSERT_EQ(a4.size(), 1236u);
    a4[78] = 9;
    testsupport::Spill(File("a4.bin"), a4);
    const std::string job = File("r.vdlx");
    testsupport::CliRun r = Vdlx("print job " + Quote("VDLX Office") + " --test-page --pages 2" + first + " --reset-at 2 --devmode2 " +
                                 Quote(File("a4.bin")) + " --out " + Quote(job));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "reset              before page 2 with " + File("a4.bin") + "\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "job: 2 pages, completed, 0 driver faults\n")) << r.out;
    testsupport::CliRun dump = Vdlx("stream dump " + Quote(job) + " --records --check");
    ASSERT_EQ(dump.status, 0) << dump.err;
    // Each page's header names its paper; the pages begin at their sizes
    // (DL 110 x 220 mm, A4 210 x 297 mm, less the margins, at 600 dpi).
    const size_t dl = dump.out.find("@PJL SET PAPER=DL"), a4First = dump.out.find("@PJL SET PAPER=A4");
    ASSERT_NE(dl, std::string::npos);
    ASSERT_NE(a4First, std::string::npos);
    EXPECT_LT(dl, a4First);
    EXPECT_EQ(dump.out.find("@PJL SET PAPER=DL", a4First), std::string::npos);
    EXPECT_EQ(Occurrences(dump.out, "@PJL SET PAPER=A4"), 2u);  // twice a page
    EXPECT_EQ(Occurrences(dump.out, "PageBegin, 16 bytes: width=2398, height=4997"), 1u);
    EXPECT_EQ(Occurrences(dump.out, " 0x60 PageBegin"), 2u);
    testsupport::CliRun render = Vdlx("stream render " + Quote(job) + " --out " + Quote(File("r")));
    ASSERT_EQ(render.status, 0) << render.out << render.err;
    const Picture one = Read(File("r-1.png")), two = Read(File("r-2.png"));
    EXPECT_EQ(one.width, 2398);
    EXPECT_GT(two.width, one.width);
    EXPECT_GT(two.height, one.height);
    // The test page drawn anew for A4: its top left colour bar is white, the
    // last of its eight bars black, on the grid of the A4 page.
    const int u = std::min(two.width / 10, two.height / 14) / 32 * 32;
    EXPECT_EQ(two.At(u + 7 * u + u / 2, u + u / 2), 0x000000u);
    EXPECT_EQ(two.At(u + 5 * u + u / 2, u + u / 2), 0xFF0000u);
}

TEST_F(PrintDocumentCli, AnAbortedDocumentEndsBeforeThePageItWasAbortedAt) {
    const std::string job = File("a.vdlx");
    testsupport::CliRun r = Vdlx("print job " + Quote("VDLX Office") + " --pages 3 --abort-at 3" + Envelope() + " --out " + Quote(job));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "job: 2 pages, aborted before page 3, 0 driver faults\n")) << r.out;
    testsupport::CliRun dump = Vdlx("stream dump " + Quote(job) + " --records");
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(Occurrences(dump.out, " 0x60 PageBegin"), 2u);
    EXPECT_EQ(Occurrences(dump.out, "page-end text"), 2u);
}

TEST_F(PrintDocumentCli, BandResetAndAbortOptionsGetAOneLineError) {
    testsupport::Spill(File("short.bin"), "tiny");
    const std::string p = "print job " + Quote("VDLX Office");
    ExpectErrors({
        {p + " --reset-at 2", "vdlx: print job: --reset-at and --devmode2 are given together\n"},
        {p + " --devmode2 " + Quote(File("short.bin")), "vdlx: print job: --reset-at and --devmode2 are given together\n"},
        {p + " --reset-at 1 --devmode2 " + Quote(File("short.bin")), "vdlx: print job: --reset-at takes a page from 2 to 1000\n"},
        {p + " --reset-at 2 --devmode2 " + Quote(File("short.bin")),
         "vdlx: print job: '" + host::ShownPath(File("short.bin")) + "' is not a device mode (4 bytes)\n"},
        {p + " --abort-at 0", "vdlx: print job: --abort-at takes a page from 1 to 1000\n"},
        {p + " --set ''", "vdlx: print job: --set needs NAME=VALUE\n"},
        {p + " --set dmPaperSize=99999", "vdlx: print job: --set dmPaperSize=99999: '99999' is out of range for dmPaperSize "
                                         "(-32768 to 32767)\n"},
    });
    testsupport::CliRun bad = Vdlx(p + " --set noSuchSetting=1");
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(Has(bad.err, "vdlx: print job: --set noSuchSetting=1: ")) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

// ---- plain text ----

using vx::engine::DocCall;
using vx::engine::Document;

// A square page of 1,000 pixels at 100 dpi: margins of half an inch (50
// pixels), so 900 pixels of line.
constexpr SIZEL kTextPage{1000, 1000};
std::vector<Document> Lay(const std::u16string& text, const std::u16string& family = u"Liberation Mono",
                          double points = 10) {
    std::string problem;
    std::vector<Document> pages = host::TextDocument(text, kTextPage, 100, 100, family, points, &problem);
    EXPECT_EQ(problem, "");
    return pages;
}

TEST(TextDocument, LinesFillAPageAndThenTheNext) {
    std::u16string many;
    for (int i = 0; i < 200; ++i) many += u"line " + std::u16string(1, char16_t(u'a' + i % 26)) + u"\n";
    const std::vector<Document> pages = Lay(many);
    ASSERT_GE(pages.size(), 2u);
    const std::vector<DocCall>& first = pages[0].calls;
    ASSERT_GE(first.size(), 3u);
    // Lines a line's height apart from the top margin down; the last one
    // ends within the bottom margin and another would not.
    const LONG lineHeight = first[1].text.origin.y - first[0].text.origin.y;
    EXPECT_GT(lineHeight, 10);
    EXPECT_EQ(first[0].dest.top, 50);
    EXPECT_EQ(first[0].text.origin.x, 50);
    EXPECT_LE(first.back().dest.bottom, 950);
    EXPECT_GT(first.back().dest.bottom + lineHeight, 950);
    EXPECT_EQ(first.size() * size_t(lineHeight), size_t(first.back().dest.bottom - 50));
    size_t lines = 0;
    for (const Document& d : pages) lines += d.calls.size();
    EXPECT_EQ(lines, 200u);
    EXPECT_EQ(pages[1].calls[0].text.text, u"line " + std::u16string(1, char16_t(u'a' + first.size() % 26)));
    // Exactly a page of lines with its last line break makes no empty page.
    std::u16string exact;
    for (size_t i = 0; i < first.size(); ++i) exact += u"x\r\n";
    EXPECT_EQ(Lay(exact).size(), 1u);
    EXPECT_EQ(Lay(exact + u"y").size(), 2u);
}

TEST(TextDocument, WordsWrapAtTheRightMarginAndLongWordsBreak) {
    std::u16string paragraph;
    for (int i = 0; i < 60; ++i) {
        if (i) paragraph += u' ';
        paragraph += u"word";
        paragraph += char16_t(u'0' + i % 10);
    }
    const std::vector<Document> pages = Lay(paragraph, u"Liberation Serif", 14);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_GT(pages[0].calls.size(), 1u);
    std::u16string joined;
    for (const DocCall& c : pages[0].calls) {
        EXPECT_LE(c.dest.right, 950);
        EXPECT_EQ(c.text.text.substr(0, 4), u"word");  // every line starts with a whole word
        joined += (joined.empty() ? u"" : u" ") + c.text.text;
    }
    EXPECT_EQ(joined, paragraph);
    const std::vector<Document> broken = Lay(std::u16string(300, u'm'));
    ASSERT_EQ(broken.size(), 1u);
    ASSERT_GE(broken[0].calls.size(), 2u);
    size_t chars = 0;
    for (const DocCall& c : broken[0].calls) {
        chars += c.text.text.size();
        EXPECT_LE(c.dest.right, 950);
    }
    EXPECT_EQ(chars, 300u);
}

// Lines break where the engine's own measure of the run says: each line of a
// long word and of prose, measured as one run by the engine, fits the 900
// pixels, and the line with the next character (or word) would not. Mixed
// widths (a proportional face, wide and narrow letters) make the rounding of
// the run's width count.
TEST(TextDocument, LinesBreakWhereTheEnginesMeasureSays) {
    const std::u16string family = u"Liberation Serif";
    vx::engine::TrueTypeSpec spec;
    spec.family = family;
    spec.height = LONG(std::lround(13 * 100 / 72.0));
    FONTOBJ* font = vx::engine::CreateTrueTypeFont(spec);
    ASSERT_NE(font, nullptr);
    auto width = [&](const std::u16string& s) { return vx::engine::TextEnd(font, s, POINTL{0, 0}).x; };
    std::u16string word;
    for (int i = 0; i < 3000; ++i) word += u"mil.W"[i % 5];
    std::u16string prose;
    for (int i = 0; i < 400; ++i) prose += std::u16string(u"Wim lit.") + char16_t(u'a' + i % 26) + u' ';
    for (const std::u16string& text : {word, prose}) {
        const std::vector<Document> pages = Lay(text, family, 13);
        std::u16string rest = text, line;
        for (const Document& d : pages)
            for (const DocCall& c : d.calls) {
                EXPECT_LE(width(c.text.text), 900) << std::string(c.text.text.begin(), c.text.text.end());
                EXPECT_EQ(c.dest.right - c.dest.left, width(c.text.text));
                // What followed on the next line would not have fitted.
                const size_t at = rest.find(c.text.text);
                ASSERT_NE(at, std::u16string::npos);
                rest.erase(0, at + c.text.text.size());
                const size_t next = rest.find_first_not_of(u' ');
                if (next == std::u16string::npos) continue;
                const size_t end = text == word ? next + 1 : rest.find(u' ', next);
                EXPECT_GT(width(c.text.text + rest.substr(0, end)), 900) << std::string(c.text.text.begin(), c.text.text.end());
            }
    }
    vx::engine::DeleteFont(font);
}

TEST(TextDocument, TabsFormFeedsAndControlCharacters) {
    // Tab stops every eight space widths: "ab" then a tab puts "c" at the
    // stop of eight spaces, which "abcdefghij" has passed, so it goes on to
    // the next.
    const std::vector<Document> tabs = Lay(u"ab\tc\nabcdefghij\td");
    ASSERT_EQ(tabs.size(), 1u);
    ASSERT_EQ(tabs[0].calls.size(), 4u);
    const LONG stop = tabs[0].calls[1].text.origin.x - 50;
    EXPECT_GT(stop, 0);
    EXPECT_EQ(tabs[0].calls[1].text.text, u"c");
    EXPECT_EQ(tabs[0].calls[3].text.origin.x - 50, 2 * stop);
    // A form feed starts a new page; one at the end leaves no empty page;
    // control characters other than line ends, tabs and form feeds are left out.
    const std::vector<Document> fed = Lay(u"one\ftwo\x01\x07!\f");
    ASSERT_EQ(fed.size(), 2u);
    ASSERT_EQ(fed[1].calls.size(), 1u);
    EXPECT_EQ(fed[1].calls[0].text.text, u"two!");
    EXPECT_EQ(fed[1].calls[0].dest.top, 50);
    // An empty text is one empty page.
    const std::vector<Document> empty = Lay(u"");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].calls.empty());
    std::string problem;
    EXPECT_TRUE(host::TextDocument(u"x", kTextPage, 100, 100, u"Liberation Mono", 0.1, &problem).empty());
    EXPECT_NE(problem, "");
}

TEST_F(PrintDocumentCli, TextBadInputGetsAOneLineError) {
    testsupport::Spill(File("t.txt"), "some text\n");
    const std::string p = "print job " + Quote("VDLX Office");
    const std::string t = " --text " + Quote(File("t.txt"));
    ExpectErrors({
        {p + " --text ''", "vdlx: print job: --text needs a file\n"},
        {p + " --text " + Quote(File("missing.txt")),
         "vdlx: print job: cannot read '" + host::ShownPath(File("missing.txt")) + "': No such file or directory\n"},
        {p + t + " --size 0", "vdlx: print job: --size takes a size in points from 1 to 500, not '0'\n"},
        {p + t + " --size 12pt", "vdlx: print job: --size takes a size in points from 1 to 500, not '12pt'\n"},
        {p + t + " --size 501", "vdlx: print job: --size takes a size in points from 1 to 500, not '501'\n"},
        {p + t + " --pages 2", "vdlx: print job: --pages cannot be given with --text (the text makes as many pages as it needs)\n"},
        {p + " --size 12", "vdlx: print job: --font and --size need --text\n"},
        {p + t + " --test-page", "vdlx: print job: --image, --test-page and --text cannot be printed together\n"},
    });
    testsupport::CliRun r = Vdlx(p + t + " --font " + Quote("No Such Family"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "vdlx: print job: no font 'No Such Family' on this machine (its families: ")) << r.err;
    EXPECT_TRUE(Has(r.err, "'Liberation Sans'")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(PrintDocumentCli, TextMakesAsManyPagesAsItNeeds) {
    // Three pages: two form feeds.
    testsupport::Spill(File("t.txt"), "Page one\n\fPage two\tand a tab\n\fPage three\n");
    testsupport::CliRun r = Vdlx("print job " + Quote("VDLX Office") + " --text " + Quote(File("t.txt")) + " --font " +
                                 Quote("liberation serif") + " --size 11" + Envelope() + " --out " + Quote(File("j.vdlx")) +
                                 " --reference " + Quote(File("r.png")));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "document           plain text\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "job: 3 pages, ")) << r.out;
    // The reference is the first page: ink within the margins.
    const Picture ref = Read(File("r.png"));
    ASSERT_GT(ref.width, 200);
    int ink = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x)
            if (ref.At(x, y) != 0xFFFFFFu) {
                ++ink;
                EXPECT_GE(x, 150);
                EXPECT_GE(y, 150);
            }
    EXPECT_GT(ink, 100);
}

// A size at which a line holds only a few characters still prints: at 400
// points (3,333 pixels at 600 dpi) a Liberation Mono character is 2,000
// pixels wide and an A4 line (4,761 printable pixels less two margins of
// 300) of 4,161 takes two of them, so "Hi there" breaks into "Hi", "th",
// "er" and "e".
TEST_F(PrintDocumentCli, TextOfALargeSizePrintsAsLongAsACharacterFits) {
    testsupport::Spill(File("t.txt"), "Hi there\n");
    const std::string job = File("big.vdlx");
    testsupport::CliRun r =
        Vdlx("print job " + Quote("VDLX Office") + " --text " + Quote(File("t.txt")) + " --size 400 --out " + Quote(job));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    testsupport::CliRun dump = Vdlx("stream dump " + Quote(job) + " --records");
    ASSERT_EQ(dump.status, 0) << dump.err;
    for (const char* piece : {"text=\"Hi\"", "text=\"th\"", "text=\"er\"", "text=\"e\""})
        EXPECT_TRUE(Has(dump.out, piece)) << piece << "\n" << dump.out;
}

// A text that cannot be printed says why in one line and nothing else, and
// leaves no job stream or reference: neither a new file nor a change to a
// file of that name already there.
TEST_F(PrintDocumentCli, TextThatCannotBePrintedLeavesNoOutputFile) {
    testsupport::Spill(File("wide.txt"), "M\n");
    std::string lines;
    for (int i = 0; i < 60000; ++i) lines += "x\n";
    testsupport::Spill(File("long.txt"), lines);
    testsupport::Spill(File("kept.vdlx"), "an older job");
    const std::string p = "print job " + Quote("VDLX Office");
    struct Case {
        std::string args, error;
    };
    // On a DL envelope (2,598 x 5,197 pixels, 2,398 x 4,997 printable, margins
    // of 299 and 300): a 450-point (3,750-pixel) "M" of 3,750 x 1,229 / 2,048
    // = 2,250 pixels is wider than the line of 1,800; at 500 points a line of
    // 4,167 x (1,705 + 615) / 2,048 = 4,720 pixels is higher than the 4,397
    // between the margins; and 60,000 lines at 10 points make more than 1,000
    // pages.
    const Case cases[] = {
        {" --text " + Quote(File("wide.txt")) + " --size 450" + Envelope(),
         "vdlx: print job: the character U+004D is 2250 pixels wide, wider than a line of 1800 pixels\n"},
        {" --text " + Quote(File("wide.txt")) + " --size 500" + Envelope(),
         "vdlx: print job: a line of 4720 pixels is higher than the page's 4397 pixels within its margins\n"},
        {" --text " + Quote(File("long.txt")) + Envelope(), "vdlx: print job: the text needs "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        for (const std::string& out : {File("new.vdlx"), File("kept.vdlx")}) {
            testsupport::CliRun r = Vdlx(p + c.args + " --out " + Quote(out) + " --reference " + Quote(File("ref.png")));
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_FALSE(std::filesystem::exists(File("new.vdlx")));
            EXPECT_EQ(testsupport::Slurp(File("kept.vdlx")), "an older job");
            EXPECT_FALSE(std::filesystem::exists(File("ref.png")));
        }
    }
    // Nothing of the command's own is left beside the files either.
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".vdlx-"), std::string::npos) << e.path();
}

// The differential check of plain text: the first page printed and drawn
// back agrees with the engine's drawing of it (the sample printer prints at
// 600 dpi). Text in several families and sizes and turned text are checked
// with the test page above.
TEST_F(PrintDocumentCli, TextPrintedAgreesWithTheEnginesDrawing) {
    testsupport::Spill(File("t.txt"),
                       "A first paragraph long enough to wrap at the right margin of the envelope, in a serif face.\n"
                       "\tIndented by a tab; then numbers 0123456789 and signs (+-*/=).\n\fThe second page.\n");
    const std::string job = File("t.vdlx"), ref = File("t-ref.png");
    if (!PrintBoth("--text " + Quote(File("t.txt")) + " --font " + Quote("Liberation Serif") + " --size 12", job, ref))
        GTEST_SKIP() << "the driver refuses the drawing calls (error 50)";
    const Picture reference = Read(ref);
    std::string problem;
    const std::vector<Document> pages =
        host::TextDocument(u"A first paragraph long enough to wrap at the right margin of the envelope, in a serif face.\n"
                           u"\tIndented by a tab; then numbers 0123456789 and signs (+-*/=).\n\fThe second page.\n",
                           SIZEL{reference.width, reference.height}, 600, 600, u"Liberation Serif", 12, &problem);
    ASSERT_EQ(pages.size(), 2u) << problem;
    EXPECT_GE(pages[0].calls.size(), 3u);
    ExpectAgree(job, ref, pages[0]);
}

}  // namespace

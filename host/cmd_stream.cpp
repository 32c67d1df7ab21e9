// vdlx stream dump FILE [--records] [--json] [--check] [--raw OFF:LEN,...]:
// reads a job stream as the driver sends it to the printer (a capture of the
// spool library or of a filter plug-in) and lists its blocks, the lines of
// its text blocks, the settings record and, with --records, every drawing
// record with its fields.
// vdlx stream render FILE [--page N] [--out PREFIX] [--dpi N] [--raw ...]:
// draws each page of the stream from its drawing records and writes it as
// PREFIX-N.png.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/cli.h"
#include "host/input_file.h"
#include "host/output_file.h"
#include "host/stream/job_stream.h"
#include "host/stream/page_render.h"
#include "host/stream/png_file.h"
#include "host/text.h"
#include "platform/large_pages.h"

namespace {

using namespace vdlxstream;

// Largest input read: 1 << 30 bytes, which is one GiB.
constexpr std::uint64_t kStreamLimit = std::uint64_t(1) << 30;

// Formats v in hexadecimal with at least digits digits, zero-padded. For example, Hex(0x1F, 2)
// gives "0x1F" and Hex(5) gives "0x00000005"; a wider value is not cut.
std::string Hex(std::uint64_t v, int digits = 8) {
    char b[24];
    std::snprintf(b, sizeof b, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return b;
}

// Bytes of a text block as a reader sees them: printable ASCII as it is,
// CR and LF as \r and \n, quotes and backslashes escaped, anything else as
// \xNN.
std::string Shown(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            // For example, the bytes 'A', CR and 0x01 show as A\r\x01.
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", unsigned(c));
            out += b;
        }
    }
    return out;
}

// Only the job-name, notification and PJL-set kinds have words of their own. Every other kind,
// kCommand among them, is shown as command.
const char* LineKind(TextLine::Kind k) {
    switch (k) {
    case TextLine::kJobName: return "job name";
    case TextLine::kNotification: return "notification";
    case TextLine::kPjlSet: return "pjl set";
    default: return "command";
    }
}

// "OFF:LEN[,OFF:LEN...]", decimal or 0x hexadecimal.
bool ParseRaw(const std::string& text, DecodeOptions* options) {
    // Splits the text on commas. Each item needs a colon with text on both sides.
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) return false;
        char* end = nullptr;
        const std::string a = item.substr(0, colon), b = item.substr(colon + 1);
        if (a.empty() || b.empty()) return false;
        // Base 0 lets strtoull read decimal or a 0x prefix, and the *end test refuses any trailing
        // character. So "0x100:64,512:8" gives the pairs (256, 64) and (512, 8), while "10k:4"
        // fails.
        const unsigned long long off = std::strtoull(a.c_str(), &end, 0);
        if (*end) return false;
        const unsigned long long len = std::strtoull(b.c_str(), &end, 0);
        if (*end) return false;
        options->raw.emplace_back(std::size_t(off), std::size_t(len));
    }
    // An empty text gives no pairs and so fails.
    return !options->raw.empty();
}

// ---- text output ----

std::string FieldsText(const Record& r) {
    // Puts a record's fields on one line: a space before the first field and ", " before each
    // later one.
    std::string out;
    for (const auto& f : r.fields) {
        out += out.empty() ? " " : ", ";
        // These named fields print in hexadecimal, masked to the low 32 bits with at least two
        // digits, so 255 prints as 0xFF. All other fields print in decimal.
        const bool hex = f.first == "flags" || f.first == "foreground" || f.first == "background" ||
                         f.first == "third" || f.first == "dashPattern" || f.first == "rop" || f.first == "char" ||
                         f.first == "defaultChar";
        out += f.first + "=" + (hex ? Hex(std::uint64_t(f.second) & 0xFFFFFFFFu, 2) : std::to_string(f.second));
    }
    if (!r.face.empty()) out += ", face=\"" + Shown(r.face) + "\"";
    if (!r.subPaths.empty()) out += ", subPaths=" + std::to_string(r.subPaths.size());
    if (!r.chars.empty()) out += ", text=\"" + host::Narrow(r.chars) + "\"";
    if (!r.glyphs.empty()) {
        out += ", glyphs=[";
        // Each glyph prints as (dx,dy,char), with the character code in hexadecimal and a space
        // between glyphs.
        for (std::size_t i = 0; i < r.glyphs.size(); ++i)
            out += (i ? " (" : "(") + std::to_string(r.glyphs[i].dx) + "," + std::to_string(r.glyphs[i].dy) + "," +
                   Hex(r.glyphs[i].ch, 2) + ")";
        out += "]";
    }
    // The palette count is its byte count divided by three; the bitmap shows only its byte count.
    if (!r.palette.empty()) out += ", palette=" + std::to_string(r.palette.size() / 3);
    if (!r.bitmap.empty()) out += ", bitmap=" + std::to_string(r.bitmap.size());
    return out;
}

// Prints one line per block with its offset, tag, name and size. Then come its text lines,
// indented, and, when records is set, the drawing records of a records block.
void PrintText(const std::string& file, const JobStream& s, bool records) {
    std::printf("%s: %zu blocks, %zu drawing records\n", file.c_str(), s.blocks.size(), s.records.size());
    for (const Block& b : s.blocks) {
        std::printf("%s %s %s, %u bytes", Hex(b.offset).c_str(), Hex(b.tag, 2).c_str(), BlockName(b.tag), b.length);
        if (b.tag == kTagSettings) {
            const SettingsRecord& r = b.settings;
            // The settings block adds its header fields; machineId is printed under the label
            // model class.
            std::printf(": dmSize %u, dmDriverExtra %u, dmFields %s, header tag %s, private size %u, version %u, "
                        "areas %u/%u/%u, model class %u",
                        r.dmSize, r.dmDriverExtra, Hex(r.dmFields).c_str(), Hex(r.headerTag).c_str(), r.privateSize,
                        r.devmodeVersion, r.area1, r.area2, r.area3, r.machineId);
        } else if (b.tag == kTagRecords) {
            std::printf(": %zu records", b.recordCount);
        }
        std::printf("\n");
        for (const TextLine& l : b.lines) {
            std::printf("  %s %s: \"%s\"", Hex(l.offset).c_str(), LineKind(l.kind), Shown(l.text).c_str());
            // Line kinds other than command add the name and value parsed from the line.
            if (l.kind != TextLine::kCommand) std::printf(" (%s = %s)", l.name.c_str(), Shown(l.value).c_str());
            std::printf("\n");
        }
        if (records && b.tag == kTagRecords) {
            // A records block owns the slice of s.records that starts at firstRecord and is
            // recordCount long, so each record prints under the block it came from.
            for (std::size_t i = b.firstRecord; i < b.firstRecord + b.recordCount; ++i) {
                const Record& r = s.records[i];
                std::printf("  %s %s %s, %u bytes:%s\n", Hex(r.offset).c_str(), Hex(r.opcode, 2).c_str(),
                            RecordName(r.opcode), r.length, FieldsText(r).c_str());
            }
        }
    }
}

// ---- JSON output ----

std::string JsonText(const std::string& bytes) { return host::JsonString(host::ValidUtf8(bytes)); }

// Builds one record as a JSON object. The keys after fields are written only when their data is
// present, except text for opcode 0x52.
std::string RecordJson(const Record& r) {
    std::ostringstream o;
    o << "{\"offset\":" << r.offset << ",\"opcode\":" << int(r.opcode) << ",\"name\":" << host::JsonString(RecordName(r.opcode))
      << ",\"length\":" << r.length << ",\"fields\":{";
    bool first = true;
    for (const auto& f : r.fields) {
        o << (first ? "" : ",") << host::JsonString(f.first) << ":" << f.second;
        first = false;
    }
    o << "}";
    if (!r.face.empty()) o << ",\"face\":" << JsonText(r.face);
    if (!r.subPaths.empty()) {
        o << ",\"subPaths\":[";
        for (std::size_t i = 0; i < r.subPaths.size(); ++i) {
            const SubPath& p = r.subPaths[i];
            o << (i ? "," : "") << "{\"start\":[" << p.start.x << "," << p.start.y << "],\"segments\":[";
            for (std::size_t k = 0; k < p.segments.size(); ++k) {
                const Segment& s = p.segments[k];
                o << (k ? "," : "") << "[";
                // A Bézier segment writes its three points and any other segment its single point,
                // all as one flat list of x, y numbers.
                for (int j = 0; j < (s.bezier ? 3 : 1); ++j) o << (j ? "," : "") << s.p[j].x << "," << s.p[j].y;
                o << "]";
            }
            o << "]}";
        }
        o << "]";
    }
    if (!r.spans.empty()) {
        o << ",\"spans\":[";
        for (std::size_t i = 0; i < r.spans.size(); ++i)
            o << (i ? "," : "") << "[" << r.spans[i].y << "," << r.spans[i].left << "," << r.spans[i].right << "]";
        o << "]";
    }
    if (!r.advances.empty()) {
        o << ",\"advances\":[";
        for (std::size_t i = 0; i < r.advances.size(); ++i) o << (i ? "," : "") << r.advances[i];
        o << "]";
    }
    // For opcode 0x52 the text key is written even when chars is empty.
    if (r.opcode == 0x52) o << ",\"text\":" << host::JsonString(host::Narrow(r.chars));
    if (!r.glyphs.empty()) {
        o << ",\"glyphs\":[";
        for (std::size_t i = 0; i < r.glyphs.size(); ++i)
            o << (i ? "," : "") << "[" << r.glyphs[i].dx << "," << r.glyphs[i].dy << "," << r.glyphs[i].ch << "]";
        o << "]";
    }
    // The palette is given as a count of entries and data as its length. The bitmap is written out
    // in full as lowercase hexadecimal, two characters per byte.
    if (!r.palette.empty()) o << ",\"paletteEntries\":" << r.palette.size() / 3;
    if (!r.data.empty()) o << ",\"dataLength\":" << r.data.size();
    if (!r.bitmap.empty()) {
        o << ",\"bitmap\":\"";
        for (std::uint8_t b : r.bitmap) {
            char h[4];
            std::snprintf(h, sizeof h, "%02x", b);
            o << h;
        }
        o << "\"";
    }
    o << "}";
    return o.str();
}

// Builds the whole stream as one JSON object in memory and writes it with a single fputs. The
// records array, when asked for, lists every record of the stream instead of nesting records
// inside their blocks.
void PrintJson(const std::string& file, const JobStream& s, bool records) {
    std::ostringstream o;
    o << "{\"file\":" << JsonText(file) << ",\"blocks\":[";
    for (std::size_t i = 0; i < s.blocks.size(); ++i) {
        const Block& b = s.blocks[i];
        o << (i ? "," : "") << "{\"offset\":" << b.offset << ",\"tag\":" << int(b.tag)
          << ",\"kind\":" << host::JsonString(BlockName(b.tag)) << ",\"length\":" << b.length;
        if (b.tag == kTagSettings) {
            const SettingsRecord& r = b.settings;
            o << ",\"settings\":{\"dmSize\":" << r.dmSize << ",\"dmDriverExtra\":" << r.dmDriverExtra
              << ",\"dmFields\":" << r.dmFields << ",\"specVersion\":" << r.specVersion
              << ",\"deviceName\":" << JsonText(r.deviceName) << ",\"headerTag\":" << r.headerTag
              << ",\"privateSize\":" << r.privateSize << ",\"devmodeVersion\":" << r.devmodeVersion
              << ",\"areas\":[" << r.area1 << "," << r.area2 << "," << r.area3 << "],\"modelClass\":" << int(r.machineId)
              << "}";
        }
        if (b.tag == kTagRecords) o << ",\"firstRecord\":" << b.firstRecord << ",\"recordCount\":" << b.recordCount;
        // The lines key is written for any block that has lines, and also for any block other than
        // records, settings or empty. So a text block with no lines still shows "lines":[].
        if (!b.lines.empty() || (b.tag != kTagRecords && b.tag != kTagSettings && b.tag != kTagEmpty)) {
            o << ",\"lines\":[";
            for (std::size_t k = 0; k < b.lines.size(); ++k) {
                const TextLine& l = b.lines[k];
                o << (k ? "," : "") << "{\"offset\":" << l.offset << ",\"kind\":" << host::JsonString(LineKind(l.kind))
                  << ",\"text\":" << JsonText(l.text);
                if (l.kind != TextLine::kCommand)
                    o << ",\"name\":" << JsonText(l.name) << ",\"value\":" << JsonText(l.value);
                o << "}";
            }
            o << "]";
        }
        o << "}";
    }
    o << "]";
    if (records) {
        o << ",\"records\":[";
        for (std::size_t i = 0; i < s.records.size(); ++i) o << (i ? "," : "") << RecordJson(s.records[i]);
        o << "]";
    }
    o << "}\n";
    std::fputs(o.str().c_str(), stdout);
}

// Reads and decodes FILE; false after the one-line error (*status set).
bool ReadStream(const host::Args& args, const std::string& file, std::string* bytes, JobStream* s, int* status) {
    DecodeOptions options;
    // --raw is parsed before the file is read, so a bad value fails without touching FILE. Each
    // failure stores Fail's return value in status for the caller to return.
    if (args.Has("--raw") && !ParseRaw(args.Option("--raw"), &options)) {
        *status = host::Fail("--raw needs OFFSET:LENGTH pairs separated by commas");
        return false;
    }
    std::string reason;
    // ReadInputFile refuses files larger than kStreamLimit and supplies the reason text printed
    // after the path.
    if (!host::ReadInputFile(file, kStreamLimit, bytes, &reason)) {
        *status = host::Fail(host::ShownPath(file) + ": " + reason);
        return false;
    }
    *s = DecodeJobStream(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), options);
    if (!s->ok) {
        // A pass-through escape (19) writes its bytes into the stream as they
        // are, with no block header: unless they are named, they break the
        // block structure where they start.
        std::string passThrough;
        // The hint is added only when the decoder reports a broken header. It suggests --raw at
        // the offset the decoder gives in headerOffset.
        if (s->headerBroken)
            passThrough = "; a job that sent pass-through data (escape 19) holds it without a block header: if it "
                          "starts at offset " + std::to_string(s->headerOffset) + ", name it with --raw " +
                          std::to_string(s->headerOffset) + ":LENGTH";
        *status = host::Fail(host::ShownPath(file) + ": malformed job stream at offset " + std::to_string(s->errorOffset) + " (" +
                             Hex(s->errorOffset) + "): " + s->error + passThrough);
        return false;
    }
    return true;
}

// ---- render ----

// A whole number from 1 to max written in decimal digits only; 0 otherwise.
std::uint32_t Count(const std::string& text, std::uint32_t max) {
    // Nine digits at most keep the value below 10^9, so stoul cannot overflow. Signs, spaces, an
    // empty text and "0" all give 0, which callers treat as a refusal.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    const unsigned long v = std::stoul(text);
    return v >= 1 && v <= max ? std::uint32_t(v) : 0;
}

// Page rows drawn at once: a band of about 32 MiB of pixels.
constexpr std::uint64_t kBandBytes = 32u << 20;

// Draws the page band by band into the PNG file at path, reduced to dpi (0:
// the page's own resolution), written into the temporary file beside it that
// FILES makes. False after the one-line error.
bool RenderToPng(const StreamPage& page, std::uint32_t dpi, const std::string& path, host::OutputFiles* files,
                 RenderReport* report, int* outWidth, int* outHeight) {
    std::string error;
    int ow = 0, oh = 0;
    // The output size is stored before the page size is checked, so the caller has it even when
    // the check fails.
    ReducedSize(page, dpi, &ow, &oh);
    *outWidth = ow;
    *outHeight = oh;
    // The comma operator prints the error through Fail and then returns false.
    if (!CheckPageSize(page, &error)) return host::Fail(error), false;
    const bool reduced = ow != int(page.width) || oh != int(page.height);
    // The resolution written into the PNG scales the page's dpi by the reduction, rounded to
    // nearest. For example, 600 dpi with a width of 4960 reduced to 2480 gives (600 × 2480 + 2480)
    // / 4960 = 300.
    const std::uint32_t xdpi = std::uint32_t((std::uint64_t(page.xdpi) * std::uint64_t(ow) + page.width / 2) / page.width);
    const std::uint32_t ydpi = std::uint32_t((std::uint64_t(page.ydpi) * std::uint64_t(oh) + page.height / 2) / page.height);
    // Begin names a temporary file beside path. The picture is written there and reaches path only
    // when the caller commits.
    const std::string temporary = files->Begin(path, &error);
    PngWriter png;
    if (temporary.empty() || !png.Open(temporary, ow, oh, xdpi, ydpi, &error))
        return host::Fail("cannot write " + host::ShownPath(path) + ": " + error), false;
    // Source rows per band, chosen so that one band holds about kBandBytes of 3-byte pixels, and
    // never fewer than one. For example, a page 4960 pixels wide gives 33554432 / 14880 = 2255
    // rows.
    const std::uint64_t bandRows = std::max<std::uint64_t>(1, kBandBytes / (std::uint64_t(page.width) * 3));
    // The same band measured in output rows, scaled by oh over the page height, and at least one.
    // For example, 2255 rows of a 7016-row page reduced to 3508 give 1127 output rows.
    const int outBand = int(std::max<std::uint64_t>(1, bandRows * std::uint64_t(oh) / page.height));
    std::vector<std::uint8_t> rows;
    // One band's memory serves every band (RenderBand makes it white).
    Picture band;
    band.width = int(page.width);
    // Each pass writes n output rows starting at outTop. The last pass is shorter when oh is not a
    // multiple of outBand.
    for (int outTop = 0; outTop < oh; outTop += outBand) {
        const int n = std::min(outBand, oh - outTop);
        int first = outTop, count = n;
        // Reduced output needs the source rows that cover its output rows, and BandRows gives
        // their first row and count. Unreduced output draws the output rows themselves.
        if (reduced) BandRows(int(page.height), oh, outTop, n, &first, &count);
        const std::size_t bytes = std::size_t(page.width) * std::size_t(count) * 3;
        // The buffer grows only when a band needs more space than it has. Assigning an empty
        // vector releases the old block before the larger one is reserved and passed to
        // UseLargePages.
        if (band.rgb.capacity() < bytes) {
            band.rgb = std::vector<std::uint8_t>();
            band.rgb.reserve(bytes);
            vx::UseLargePages(band.rgb.data(), bytes);
        }
        band.height = count;
        band.rgb.resize(bytes);
        RenderReport bandReport;
        if (!RenderBand(page, first, &band, &bandReport, &error)) return host::Fail(error), false;
        // Only the first band's report is kept and returned.
        if (outTop == 0) *report = bandReport;
        const std::uint8_t* data = band.rgb.data();
        if (reduced) {
            rows.clear();
            // ReduceRows scales the band into rows, and that reduced data is written in place of
            // the band.
            ReduceRows(band, first, int(page.height), ow, oh, outTop, n, &rows);
            data = rows.data();
        }
        if (!png.WriteRows(data, n, &error)) return host::Fail("cannot write " + host::ShownPath(path) + ": " + error), false;
    }
    if (!png.Close(&error)) return host::Fail("cannot write " + host::ShownPath(path) + ": " + error), false;
    return true;
}

int RunRender(const host::Args& args, const std::string& file) {
    std::uint32_t only = 0, dpi = 0;
    // Count's zero also means refused, so --page 0 is an error; pages are numbered from 1.
    if (args.Has("--page") && !(only = Count(args.Option("--page"), 999999999)))
        return host::Fail("--page takes a page number from 1");
    if (args.Has("--dpi") && !(dpi = Count(args.Option("--dpi"), 65535)))
        return host::Fail("--dpi takes a resolution from 1 to 65535 dots per inch");
    std::string bytes;
    JobStream s;
    int status = 0;
    if (!ReadStream(args, file, &bytes, &s, &status)) return status;
    const std::vector<StreamPage> pages = SplitPages(s);
    if (pages.empty()) return host::Fail(host::ShownPath(file) + ": no page to render (no page-end record)");
    // only is zero when no --page is given, so this check applies only to a page that was asked
    // for.
    if (only > pages.size())
        return host::Fail("--page " + std::to_string(only) + ": " + host::ShownPath(file) + " holds " + std::to_string(pages.size()) +
                          (pages.size() == 1 ? " page" : " pages"));
    std::string prefix = args.Option("--out");
    // Default prefix: FILE without its extension. A dot counts only after the last slash and not
    // as the first character of the name, so "cap/job.prn" gives "cap/job" and "cap/.prn" is kept
    // whole.
    if (!args.Has("--out")) {
        prefix = file;
        const std::size_t dot = prefix.rfind('.'), slash = prefix.rfind('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) prefix.erase(dot);
    }
    // The pictures are put in place once every page is drawn: a render that
    // fails leaves none of them.
    host::OutputFiles files;
    for (const StreamPage& page : pages) {
        if (only && page.number != only) continue;
        const std::string path = prefix + "-" + std::to_string(page.number) + ".png";
        RenderReport report;
        int ow = 0, oh = 0;
        // RenderToPng has already printed the error, so only the status is returned here.
        if (!RenderToPng(page, dpi, path, &files, &report, &ow, &oh)) return 1;
        std::printf("page %zu: %u x %u pixels at %u x %u dpi, %zu drawing records drawn: %s (%d x %d pixels)\n",
                    page.number, page.width, page.height, page.xdpi, page.ydpi, report.drawn, path.c_str(), ow, oh);
        // Each kind of record left undrawn goes to standard error with its count and first offset,
        // and the page is still written.
        for (const SkippedKind& k : report.skipped)
            std::fprintf(stderr, "vdlx: page %zu: %zu %s record%s (%s) not drawn, the first at offset %zu (%s): %s\n",
                         page.number, k.count, RecordName(k.opcode), k.count == 1 ? "" : "s", Hex(k.opcode, 2).c_str(),
                         k.firstOffset, Hex(k.firstOffset).c_str(), k.why.c_str());
    }
    std::string notPlaced, reason;
    // Commit puts every picture in place; on failure it names the one that was not placed.
    if (!files.Commit(&notPlaced, &reason)) return host::Fail("cannot write " + host::ShownPath(notPlaced) + ": " + reason);
    return 0;
}

int RunStream(const host::Args& args) {
    const std::vector<std::string> words = args.Positional({"--raw", "--page", "--out", "--dpi"});
    // render is tried first. Anything else must be exactly "dump FILE".
    if (words.size() == 2 && words[0] == "render") return RunRender(args, words[1]);
    if (words.size() != 2 || words[0] != "dump") {
        // Exit status 2: what the group answers when it cannot start its work.
        if (words.empty()) host::FailUsage("stream");
        else host::FailUsage("stream", words[0]);
        return 2;
    }
    const std::string& file = words[1];
    std::string bytes;
    JobStream s;
    int status = 0;
    if (!ReadStream(args, file, &bytes, &s, &status)) return status;
    // --check runs the block-order check first and the state-record check only if that one passes.
    // Either failure stops before anything is printed.
    if (args.Has("--check")) {
        std::size_t at = 0;
        std::string problem;
        if (!CheckBlockOrder(s, &at, &problem))
            return host::Fail(host::ShownPath(file) + ": block order broken at offset " + std::to_string(at) + " (" + Hex(at) +
                              "): " + problem);
        if (!CheckStateRecords(s, &at, &problem))
            return host::Fail(host::ShownPath(file) + ": state sent twice at offset " + std::to_string(at) + " (" + Hex(at) + "): " +
                              problem);
    }
    // --records applies to both the text and the JSON output.
    if (args.Has("--json"))
        PrintJson(file, s, args.Has("--records"));
    else
        PrintText(file, s, args.Has("--records"));
    return 0;
}

}  // namespace

VDLX_COMMAND("stream", "list the blocks and drawing records of a job stream, or draw its pages",
             "usage: vdlx stream dump FILE [--records] [--json] [--check] [--raw OFF:LEN,...]\n"
             "         Reads FILE as a job stream (what the driver sends to the printer) and\n"
             "         lists its blocks with their offsets, the lines of the text blocks (the\n"
             "         driver's own PJL lines named), the settings record and, with --records,\n"
             "         every drawing record with its fields. --json prints the same as one JSON\n"
             "         object. --check also checks the order of the blocks and of a page's\n"
             "         begin and end records (a broken order is named with the rule it breaks;\n"
             "         an empty file is no job stream), and that no state record repeats the\n"
             "         state in force on its page. --raw names pass-through data written without a\n"
             "         block header (file offset and length, decimal or 0x hexadecimal).\n"
             "         A stream that breaks a layout is reported with the offset of the first\n"
             "         byte found wrong.\n"
             "       vdlx stream render FILE [--page N] [--out PREFIX] [--dpi N] [--raw OFF:LEN,...]\n"
             "         Draws each page of FILE (only page N with --page) from its drawing\n"
             "         records, at the page's own size and resolution, and writes it as the\n"
             "         PNG file PREFIX-N.png (PREFIX: FILE without its extension). --dpi N\n"
             "         reduces the pictures to N dots per inch (never enlarges them). Records\n"
             "         that cannot be drawn yet are listed on standard error, one line for\n"
             "         each kind, and left out.\n"
             "       Exit status of both: 0 decoded (and drawn), 1 file not readable, stream\n"
             "         malformed, page not drawable or picture not written, 2 usage.\n",
             RunStream,
             {{"dump", "--records --json --check --raw="}, {"render", "--page= --out= --dpi= --raw="}});

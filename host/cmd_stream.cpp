// vdlx stream dump FILE [--records] [--json] [--check] [--raw OFF:LEN,...]:
// reads a job stream as the driver sends it to the printer (a capture of the
// spool library or of a filter plug-in) and lists its blocks, the lines of
// its text blocks, the settings record and, with --records, every drawing
// record with its fields.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/cli.h"
#include "host/input_file.h"
#include "host/stream/job_stream.h"
#include "host/text.h"

namespace {

using namespace vdlxstream;

constexpr std::uint64_t kStreamLimit = std::uint64_t(1) << 30;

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
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02X", unsigned(c));
            out += b;
        }
    }
    return out;
}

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
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) return false;
        char* end = nullptr;
        const std::string a = item.substr(0, colon), b = item.substr(colon + 1);
        if (a.empty() || b.empty()) return false;
        const unsigned long long off = std::strtoull(a.c_str(), &end, 0);
        if (*end) return false;
        const unsigned long long len = std::strtoull(b.c_str(), &end, 0);
        if (*end) return false;
        options->raw.emplace_back(std::size_t(off), std::size_t(len));
    }
    return !options->raw.empty();
}

// ---- text output ----

std::string FieldsText(const Record& r) {
    std::string out;
    for (const auto& f : r.fields) {
        out += out.empty() ? " " : ", ";
        const bool hex = f.first == "flags" || f.first == "foreground" || f.first == "background" ||
                         f.first == "third" || f.first == "dashPattern" || f.first == "rop" || f.first == "char" ||
                         f.first == "defaultChar";
        out += f.first + "=" + (hex ? Hex(std::uint64_t(f.second) & 0xFFFFFFFFu, 2) : std::to_string(f.second));
    }
    if (!r.face.empty()) out += ", face=\"" + Shown(r.face) + "\"";
    if (!r.subPaths.empty()) out += ", subPaths=" + std::to_string(r.subPaths.size());
    if (!r.chars.empty()) out += ", text=\"" + host::Narrow(r.chars) + "\"";
    if (!r.palette.empty()) out += ", palette=" + std::to_string(r.palette.size() / 3);
    if (!r.bitmap.empty()) out += ", bitmap=" + std::to_string(r.bitmap.size());
    return out;
}

void PrintText(const std::string& file, const JobStream& s, bool records) {
    std::printf("%s: %zu blocks, %zu drawing records\n", file.c_str(), s.blocks.size(), s.records.size());
    for (const Block& b : s.blocks) {
        std::printf("%s %s %s, %u bytes", Hex(b.offset).c_str(), Hex(b.tag, 2).c_str(), BlockName(b.tag), b.length);
        if (b.tag == kTagSettings) {
            const SettingsRecord& r = b.settings;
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
            if (l.kind != TextLine::kCommand) std::printf(" (%s = %s)", l.name.c_str(), Shown(l.value).c_str());
            std::printf("\n");
        }
        if (records && b.tag == kTagRecords) {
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
    if (r.opcode == 0x52) o << ",\"text\":" << host::JsonString(host::Narrow(r.chars));
    if (!r.glyphs.empty()) {
        o << ",\"glyphs\":[";
        for (std::size_t i = 0; i < r.glyphs.size(); ++i)
            o << (i ? "," : "") << "[" << r.glyphs[i].dx << "," << r.glyphs[i].dy << "," << r.glyphs[i].ch << "]";
        o << "]";
    }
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

int RunStream(const host::Args& args) {
    const std::vector<std::string> words = args.Positional({"--raw"});
    if (words.size() != 2 || words[0] != "dump") {
        std::fprintf(stderr, "usage: vdlx stream dump FILE [--records] [--json] [--check] [--raw OFF:LEN,...]\n");
        return 2;
    }
    const std::string& file = words[1];
    DecodeOptions options;
    if (args.Has("--raw") && !ParseRaw(args.Option("--raw"), &options))
        return host::Fail("--raw needs OFFSET:LENGTH pairs separated by commas");
    std::string bytes, reason;
    if (!host::ReadInputFile(file, kStreamLimit, &bytes, &reason)) return host::Fail(file + ": " + reason);
    const JobStream s = DecodeJobStream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), options);
    if (!s.ok)
        return host::Fail(file + ": malformed job stream at offset " + std::to_string(s.errorOffset) + " (" +
                          Hex(s.errorOffset) + "): " + s.error);
    if (args.Has("--check")) {
        std::size_t at = 0;
        std::string problem;
        if (!CheckBlockOrder(s, &at, &problem))
            return host::Fail(file + ": block order broken at offset " + std::to_string(at) + " (" + Hex(at) +
                              "): " + problem);
        if (!CheckStateRecords(s, &at, &problem))
            return host::Fail(file + ": state sent twice at offset " + std::to_string(at) + " (" + Hex(at) + "): " +
                              problem);
    }
    if (args.Has("--json"))
        PrintJson(file, s, args.Has("--records"));
    else
        PrintText(file, s, args.Has("--records"));
    return 0;
}

}  // namespace

VDLX_COMMAND("stream", "list the blocks and drawing records of a job stream",
             "vdlx stream dump FILE [--records] [--json] [--check] [--raw OFF:LEN,...]\n"
             "  Reads FILE as a job stream (what the driver sends to the printer) and\n"
             "  lists its blocks with their offsets, the lines of the text blocks (the\n"
             "  driver's own PJL lines named), the settings record and, with --records,\n"
             "  every drawing record with its fields. --json prints the same as one JSON\n"
             "  object. --check also checks the order of the blocks and of a page's\n"
             "  begin and end records (a broken order is named with the rule it breaks;\n"
             "  an empty file is no job stream), and that no state record repeats the\n"
             "  state in force on its page. --raw names pass-through data written without a\n"
             "  block header (file offset and length, decimal or 0x hexadecimal).\n"
             "  A stream that breaks a layout is reported with the offset of the first\n"
             "  byte found wrong.\n"
             "  Exit status: 0 decoded, 1 file not readable or stream malformed, 2 usage.\n",
             RunStream);

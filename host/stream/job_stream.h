// Decoder of the VDLX job stream: what the rendering module sends to the
// printer, read back block by block and record by record. It is written from
// the stream's layouts alone and shares no code with the writer, so the tests
// and the vdlx tool can use it to check what the driver produced.
//
// A stream is a sequence of blocks, each an 8-byte header {uint8 tag; 3 bytes
// not assigned; uint32 payload length} and its payload:
//   0xF3 job-start text   0xF7 settings record (the job's device mode)
//   0xF4 page-start text  0xF0 empty marker (length 0)
//   0xF5 drawing records  0xF1 page-end text
// The drawing records of consecutive 0xF5 blocks form one record stream (a
// record may continue in the next block); every record is a multiple of 4
// bytes long. Pass-through data carries no header, so its position must be
// given to the decoder (DecodeOptions::raw).
//
// A stream that breaks a layout is reported with the offset, in the file, of
// the first byte found wrong: the tag of an unknown block, the length field of
// a block or record that runs past its data, the first byte of a header that
// the data cuts short, the byte of a text block or record field whose value no
// writer produces. The blocks are read first: when the block structure breaks,
// that is what is reported, even where drawing records before it would be left
// incomplete by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vdlxstream {

// ---- blocks -------------------------------------------------------------------------------

enum BlockTag : std::uint8_t {
    kTagEmpty = 0xF0,
    kTagPageEndText = 0xF1,
    kTagJobStartText = 0xF3,
    kTagPageStartText = 0xF4,
    kTagRecords = 0xF5,
    kTagSettings = 0xF7,
};
inline constexpr std::size_t kBlockHeaderSize = 8;

// One line of a text block (the text up to and including its LF, or to the
// end of the block).
struct TextLine {
    enum Kind {
        kCommand,       // model command text
        kJobName,       // @PJL SET JOBNAME = "<name>" CR LF
        kNotification,  // @PJL COMMENT NOTIFICATION = "0xNN" SP CR LF
        kPjlSet,        // @PJL SET <NAME> = <value> SP CR LF, of the driver's own names
    };
    Kind kind = kCommand;
    std::size_t offset = 0;  // in the file
    std::string text;        // the bytes of the line as they stand
    std::string name;        // JOBNAME / NOTIFICATION / the SET name
    std::string value;       // the job name or notification value without quotes; the SET value as written
};

// The settings record (0xF7): the job's device mode, public part then the
// private part with its header.
struct SettingsRecord {
    std::uint16_t specVersion = 0, driverVersion = 0, dmSize = 0, dmDriverExtra = 0;
    std::uint32_t dmFields = 0;
    std::string deviceName;  // dmDeviceName, narrowed (characters above 0x7F as '?')
    std::uint32_t headerTag = 0, privateSize = 0, devmodeVersion = 0;
    std::uint16_t area1 = 0, area2 = 0, area3 = 0;
    std::uint8_t machineId = 0;
    std::vector<std::uint8_t> bytes;  // the whole payload
};

struct Block {
    std::size_t offset = 0;  // of the header in the file
    std::uint8_t tag = 0;
    std::uint32_t length = 0;        // payload length
    std::vector<TextLine> lines;     // text blocks
    SettingsRecord settings;         // 0xF7
    std::size_t firstRecord = 0;     // 0xF5: index in JobStream::records of the first record that starts here
    std::size_t recordCount = 0;     // 0xF5: records that start in this block
};

// ---- drawing records --------------------------------------------------------------------

struct Point {
    std::int32_t x = 0, y = 0;
};
struct Segment {
    bool bezier = false;
    Point p[3];  // a line uses p[0]
};
struct SubPath {
    Point start;
    std::vector<Segment> segments;
};
struct Span {
    std::int32_t y = 0, left = 0, right = 0;
};
struct GlyphRunEntry {
    std::int16_t dx = 0, dy = 0;
    std::uint16_t ch = 0;
};

struct Record {
    std::uint8_t opcode = 0;
    std::size_t offset = 0;   // of byte 0 in the file
    std::uint32_t length = 0;
    // Named values in the order of the layout (e.g. "kind", "left", "width");
    // see RecordName and the decoder for each opcode's names.
    std::vector<std::pair<std::string, std::int64_t>> fields;
    std::string face;                    // 0x50 / 0x56: the face name bytes
    std::vector<SubPath> subPaths;       // 0x11 / 0x12, and 0x51 with an outline
    std::vector<Span> spans;             // 0x13
    std::vector<std::int16_t> advances;  // 0x52
    std::u16string chars;                // 0x52
    std::vector<GlyphRunEntry> glyphs;   // 0x55
    std::vector<std::uint8_t> palette;   // 0x20: 3-byte entries as stored
    std::vector<std::uint8_t> data;      // 0x20 rows, 0x40 pattern bits, glyph bits as stored
    std::vector<std::uint8_t> bitmap;    // 0x53 / 0x54 / 0x57: the glyph bitmap (raw or decompressed)

    bool Has(const std::string& name) const;
    // The named value; 0 when the record has no such field.
    std::int64_t Get(const std::string& name) const;
};

// Name of a record kind ("PageBegin", "Color", ...); "" for an unknown opcode.
const char* RecordName(std::uint8_t opcode);
// Name of a block kind ("job-start text", ...); "" for an unknown tag.
const char* BlockName(std::uint8_t tag);

// ---- decoding ---------------------------------------------------------------------------

struct DecodeOptions {
    // Pass-through data: ranges {offset, length} of the file written raw,
    // without a block header; the decoder skips them where a header would be.
    std::vector<std::pair<std::size_t, std::size_t>> raw;
};

struct JobStream {
    std::vector<Block> blocks;
    std::vector<Record> records;  // every record, in stream order
    bool ok = true;
    std::size_t errorOffset = 0;  // first bad byte, when !ok
    std::string error;            // what is wrong there
    // The error is in the block structure: no block header can start at
    // headerOffset (too few bytes left, an unknown tag, a length past the
    // end). Pass-through data the decoder was not told of breaks a stream
    // this way.
    bool headerBroken = false;
    std::size_t headerOffset = 0;
};

// Decodes the whole stream. On a layout error, ok is false, errorOffset and
// error say where and what, and blocks and records hold what was decoded
// before it.
JobStream DecodeJobStream(const std::uint8_t* data, std::size_t size, const DecodeOptions& options = {});

// Decodes glyph bits of encoding 2 (compressed) into `size` bytes (rows x
// row bytes; what the units do not cover is zero). False when a unit would
// cover more than that or ends inside its data; *badAt (when given) is then
// the position of that unit's control byte.
bool DecompressGlyphBits(const std::uint8_t* bits, std::size_t length, std::size_t size, std::vector<std::uint8_t>* out,
                         std::size_t* badAt = nullptr);

// Checks the order of the blocks against the grammar the writer follows
// (raw pass-through data is skipped as DecodeOptions says):
//   stream := (header | page | unstarted-page | records)+      (not empty)
//   header := 0xF3 ... [0xF7]     job-start text (the job-start commands, on
//             page 1 the job name and notification lines), then the settings
//             record of a preview print; written before page 1 and before the
//             first page after a reset carried the document over
//   page   := 0xF4 0xF0 0xF5* 0xF1, its records holding one page-begin record
//             0x60 (records drawn before the page may precede it) and ending
//             with the page-end record 0x61; the job's first page follows a
//             header
//   unstarted-page := 0xF5* 0xF1 whose records end with 0x61 and hold no
//             0x60 (a page sent without being started)
//   records := 0xF5 blocks outside a page (records flushed between pages, or
//             before pass-through data), holding no 0x60
// Returns true when the order holds; else *offset names the first block or
// record out of order and *problem says what was found there and quotes the
// rule it breaks ("... (rule: ...)"). An empty stream is no job stream.
bool CheckBlockOrder(const JobStream& stream, std::size_t* offset, std::string* problem);

// Checks the rule that drawing state is sent on change only: from a page's
// begin record on, no state record repeats the value in force (ROP 0x31, mix
// 0x32, line records 0x33 to 0x36, a pattern record without a pattern after
// another one, a clip reset 0x37 or the same clip rectangle 0x10 of kind 5
// with no other clip record between). Patterned brushes are sent every time
// and may repeat. Returns true when the rule holds; else *offset and
// *problem name the first repeated record.
bool CheckStateRecords(const JobStream& stream, std::size_t* offset, std::string* problem);

}  // namespace vdlxstream

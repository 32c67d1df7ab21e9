// The job-stream decoder on hand-built streams: every block kind, the text
// lines the driver writes itself, the settings record, the order check, and
// streams broken in each way the decoder must name with an offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/stream/job_stream.h"
#include "tests/host/stream/stream_bytes.h"

namespace {

using namespace vdlxstream;
using streamtest::Block;
using streamtest::Bytes;
using streamtest::TextBlock;

// Decodes a byte buffer with the given options; by default no pass-through ranges are named, so
// every byte must belong to a block.
JobStream Decode(const Bytes& s, const DecodeOptions& o = {}) { return DecodeJobStream(s.data(), s.size(), o); }

// A settings payload: public part of 220 bytes and the private part, with
// dmSize, dmDriverExtra, dmFields, the "VDLX" signature, the header tag,
// the private size, the version, the area offsets and the model class.
Bytes SettingsPayload(std::uint16_t size, std::uint16_t extra, std::size_t total) {
    // Lays the payload out at fixed offsets: device name at 0, the public fields at 64, "VDLX" at
    // 220, and the private header at 349. Passing is tied to the lengths: a 1236-byte payload
    // decodes with dmDriverExtra 1016 or 200 but is refused with 2000, which needs 2220 bytes.
    Bytes p;
    // The name is written as 2-byte code units, so "Office" takes 12 bytes and the zeros pad the
    // field to 64.
    p.u16('O').u16('f').u16('f').u16('i').u16('c').u16('e').zeros(64 - 12);  // dmDeviceName "Office"
    // In order: 0x0401 (read back as specVersion), 0x0400, dmSize at 68, dmDriverExtra at 70, and
    // dmFields as a 32-bit value at 72.
    p.u16(0x0401).u16(0x0400).u16(size).u16(extra).u32(0x00001234);           // 64-75
    p.zeros(220 - 76);
    p.text("VDLX").zeros(349 - 224);
    // Header tag at 349, private size 1016 at 353, version 332 at 357, a zero 16-bit value at 361,
    // 1236 at 363 (read back as area2), 6500 at 365 (area3), and a zero byte at 367.
    p.u32(0x76697270).u32(1016).u32(332).u16(0).u16(1236).u16(6500).u8(0);  // 349-367
    p.u8(117);                                                               // 368 model class
    // Pads the payload to the requested total, so the block's length field equals total.
    p.zeros(total - 369);
    return p;
}

// A page with the given record bytes: page-start text, empty marker,
// the records, page-end text.
Bytes Page(const Bytes& records) {
    // The 9-byte page-start text makes a 17-byte block, the empty marker 8 bytes, the drawing
    // block 8 plus the records, and "END\r\n" a 13-byte block. The offset sums in the tests below
    // are built from these sizes.
    Bytes s;
    s.add(TextBlock(0xF4, "\x1b%-12345X")).add(Block(0xF0, {})).add(Block(0xF5, records)).add(TextBlock(0xF1, "END\r\n"));
    return s;
}

// 16 bytes: opcode 0x60, three zero bytes, width 4960, height 7016, and 600 by 600 dpi.
Bytes PageBegin() { return Bytes().u8(0x60).zeros(3).u32(4960).u32(7016).u16(600).u16(600); }
// Four bytes, so PageBegin plus PageEnd make the 20-byte drawing payload counted below.
Bytes PageEnd() { return Bytes{0x61, 0, 0, 0}; }

TEST(JobStreamDecoder, ReadsEveryBlockKindInAJob) {
    Bytes s;
    s.add(TextBlock(0xF3, "@PJL JOB\r\n"));                           // 0, 18 bytes
    s.add(Block(0xF7, SettingsPayload(220, 1016, 1236)));             // 18, 1244 bytes
    s.add(Page(Bytes().add(PageBegin()).add(PageEnd())));            // 1262
    const JobStream j = Decode(s);
    ASSERT_TRUE(j.ok) << j.error << " at " << j.errorOffset;
    ASSERT_EQ(j.blocks.size(), 6u);
    const std::uint8_t tags[] = {0xF3, 0xF7, 0xF4, 0xF0, 0xF5, 0xF1};
    // Traced: the 18-byte job text, then the settings at 18 (8 + 1236 = 1244 bytes), so the page
    // starts at 1262. The marker follows the 17-byte page-start block, the drawing block follows
    // the 8-byte marker (1262 + 25), and the page-end text follows that block's 8 + 20 bytes.
    const std::size_t offsets[] = {0, 18, 1262, 1262 + 17, 1262 + 25, 1262 + 25 + 28};
    // Lengths count payload bytes only; the 8-byte header of each block is not included.
    const std::uint32_t lengths[] = {10, 1236, 9, 0, 20, 5};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(j.blocks[i].tag, tags[i]) << i;
        EXPECT_EQ(j.blocks[i].offset, offsets[i]) << i;
        EXPECT_EQ(j.blocks[i].length, lengths[i]) << i;
    }
    ASSERT_EQ(j.records.size(), 2u);
    // Record offsets are positions in the whole stream: the drawing block's start plus its 8-byte
    // header.
    EXPECT_EQ(j.records[0].offset, 1262 + 25 + 8u);
    // A drawing block names its records as a range of j.records: the first index and a count.
    EXPECT_EQ(j.blocks[4].firstRecord, 0u);
    EXPECT_EQ(j.blocks[4].recordCount, 2u);
    std::size_t at = 0;
    std::string problem;
    // CheckBlockOrder fills the position and the problem text only when it refuses, so they are
    // printed only on failure.
    EXPECT_TRUE(CheckBlockOrder(j, &at, &problem)) << problem << " at " << at;
}

TEST(JobStreamDecoder, SettingsRecordFields) {
    // The second triple lengthens the payload to fit dmDriverExtra 2000. The third keeps 1236
    // bytes with a smaller extra, and the decoder still accepts it.
    for (const auto& [size, extra, total] : {std::tuple{220, 1016, 1236}, std::tuple{220, 2000, 2220},
                                             std::tuple{220, 200, 1236}}) {
        SCOPED_TRACE(total);
        // A stream of the settings block alone decodes: the decoder does not judge block order,
        // which CheckBlockOrder does separately.
        const JobStream j = Decode(Block(0xF7, SettingsPayload(std::uint16_t(size), std::uint16_t(extra), std::size_t(total))));
        ASSERT_TRUE(j.ok) << j.error;
        const SettingsRecord& r = j.blocks[0].settings;
        EXPECT_EQ(r.dmSize, size);
        EXPECT_EQ(r.dmDriverExtra, extra);
        EXPECT_EQ(r.dmFields, 0x1234u);
        EXPECT_EQ(r.specVersion, 0x0401);
        EXPECT_EQ(r.deviceName, "Office");
        EXPECT_EQ(r.headerTag, 0x76697270u);
        EXPECT_EQ(r.privateSize, 1016u);
        EXPECT_EQ(r.devmodeVersion, 332u);
        EXPECT_EQ(r.area2, 1236);
        EXPECT_EQ(r.area3, 6500);
        EXPECT_EQ(r.machineId, 117);
        // The record keeps the whole payload, not only the fields it parses.
        EXPECT_EQ(r.bytes.size(), std::size_t(total));
    }
}

TEST(JobStreamDecoder, JobNameAndNotificationBlocks) {
    Bytes s;
    s.add(TextBlock(0xF3, "@PJL SET JOBNAME = \"Quarterly 'report'\"\r\n"));
    s.add(TextBlock(0xF3, "@PJL COMMENT NOTIFICATION = \"0x03\" \r\n"));
    // Pins each 8-byte header and the 41- and 37-byte lines, so the offset asserted at the end
    // follows from these sizes.
    ASSERT_EQ(s.size(), 8 + 41 + 8 + 37u);
    const JobStream j = Decode(s);
    ASSERT_TRUE(j.ok) << j.error;
    ASSERT_EQ(j.blocks[0].lines.size(), 1u);
    EXPECT_EQ(j.blocks[0].lines[0].kind, TextLine::kJobName);
    // The outer double quotes are stripped, and the single quotes inside are kept as they stand.
    EXPECT_EQ(j.blocks[0].lines[0].value, "Quarterly 'report'");
    ASSERT_EQ(j.blocks[1].lines.size(), 1u);
    EXPECT_EQ(j.blocks[1].lines[0].kind, TextLine::kNotification);
    EXPECT_EQ(j.blocks[1].lines[0].value, "0x03");
    // A line's offset is its first byte in the stream: the second block starts at 8 + 41, and its
    // text starts 8 bytes later.
    EXPECT_EQ(j.blocks[1].lines[0].offset, 8 + 41 + 8u);
}

TEST(JobStreamDecoder, JobNameOfTheLongestNameIs255Bytes) {
    // 20 bytes of prefix and opening quote, 232 name bytes, then quote, CR, LF: 255 bytes. The
    // limit applies to the whole line, not to the name alone.
    const std::string line = "@PJL SET JOBNAME = \"" + std::string(232, 'n') + "\"\r\n";
    ASSERT_EQ(line.size(), 255u);
    const JobStream j = Decode(TextBlock(0xF3, line));
    ASSERT_TRUE(j.ok) << j.error;
    EXPECT_EQ(j.blocks[0].lines[0].value.size(), 232u);
}

TEST(JobStreamDecoder, CommandTextLinesAndTheDriversOwnPjlLines) {
    const std::string text =
        "\x1b%-12345X@PJL\r\n"
        "@PJL SET DATE = \"2026/12/13\" \r\n"
        "@PJL SET TIME = \"19:55:00\"\r\n"
        "@PJL SET VDLXDRIVERNAME = \"VDLX Driver\" \r\n"
        "@PJL SET DEVFONTID = \" \r\n"
        "@PJL SET CHAPTERPAGE1 = COPY \r\n"
        "tail without line end";
    // Every line of a text block is classified, including the escape-led line and the final
    // fragment that has no CR LF.
    const JobStream j = Decode(TextBlock(0xF4, text));
    ASSERT_TRUE(j.ok) << j.error << " at " << j.errorOffset;
    const auto& lines = j.blocks[0].lines;
    ASSERT_EQ(lines.size(), 7u);
    const TextLine::Kind kinds[] = {TextLine::kCommand, TextLine::kPjlSet, TextLine::kCommand, TextLine::kPjlSet,
                                    TextLine::kPjlSet,  TextLine::kPjlSet, TextLine::kCommand};
    const char* names[] = {"", "DATE", "", "VDLXDRIVERNAME", "DEVFONTID", "CHAPTERPAGE1", ""};
    // Set-line values keep their quotes and lose the trailing space. A lone quote is taken as the
    // whole value. The TIME line is classed as a command, not a set line.
    const char* values[] = {"", "\"2026/12/13\"", "", "\"VDLX Driver\"", "\"", "COPY", ""};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(lines[i].kind, kinds[i]) << i;
        EXPECT_EQ(lines[i].name, names[i]) << i;
        EXPECT_EQ(lines[i].value, values[i]) << i;
    }
    // The first line is 15 bytes (escape, "%-12345X", "@PJL", CR, LF), so the second line starts 8
    // + 15 bytes into the stream.
    EXPECT_EQ(lines[1].offset, 8 + 15u);
    EXPECT_EQ(lines[6].text, "tail without line end");
}

TEST(JobStreamDecoder, EmptyTextBlockHasNoLines) {
    // A zero-length block is valid and yields no lines.
    const JobStream j = Decode(TextBlock(0xF1, ""));
    ASSERT_TRUE(j.ok);
    EXPECT_TRUE(j.blocks[0].lines.empty());
}

TEST(JobStreamDecoder, RecordsContinueAcrossDrawingBlocks) {
    // A page-begin record split 6 + 10 over two blocks, an empty block (after a
    // flush), then a page-end record.
    const Bytes begin = PageBegin();
    Bytes first, second;
    // The first 6 bytes hold the opcode, three padding bytes, and half of the width. The decoder
    // must carry the partial record into the next block.
    first.b.assign(begin.b.begin(), begin.b.begin() + 6);
    second.b.assign(begin.b.begin() + 6, begin.b.end());
    Bytes s;
    s.add(Block(0xF5, first)).add(Block(0xF5, second)).add(Block(0xF5, {})).add(Block(0xF5, PageEnd()));
    const JobStream j = Decode(s);
    ASSERT_TRUE(j.ok) << j.error;
    ASSERT_EQ(j.records.size(), 2u);
    // Named fields are read from the joined record, so the height written after the split still
    // reads as 7016.
    EXPECT_EQ(j.records[0].Get("height"), 7016);
    EXPECT_EQ(j.records[0].offset, 8u);
    // Blocks of 8 + 6, 8 + 10 and 8 + 0 bytes come before the fourth block; its header adds 8
    // more, so the page-end record starts at 48.
    EXPECT_EQ(j.records[1].offset, 14 + 8 + 10 + 8 + 8u);
    // A record is counted in the block where it starts: the split page-begin belongs to block 0,
    // and block 1 holds only its tail.
    EXPECT_EQ(j.blocks[0].recordCount, 1u);
    EXPECT_EQ(j.blocks[1].recordCount, 0u);
    EXPECT_EQ(j.blocks[3].recordCount, 1u);
}

TEST(JobStreamDecoder, PassThroughDataIsSkippedWhereItWasNamed) {
    Bytes s;
    s.add(TextBlock(0xF3, "JOB"));  // 11 bytes
    s.text("\x01raw printer data");  // 17 bytes, no header
    s.add(TextBlock(0xF3, "MORE"));
    DecodeOptions o;
    // The range starts at 11 and runs 17 bytes, so decoding resumes at 28 with the second text
    // block. The raw bytes form no block.
    o.raw.push_back({11, 17});
    const JobStream j = Decode(s, o);
    ASSERT_TRUE(j.ok) << j.error;
    ASSERT_EQ(j.blocks.size(), 2u);
    EXPECT_EQ(j.blocks[1].offset, 28u);
    // Without being told, the raw byte 0x01 is no block tag.
    const JobStream blind = Decode(s);
    EXPECT_FALSE(blind.ok);
    // Without the range, the raw byte 0x01 at offset 11 is read as a tag and refused there.
    EXPECT_EQ(blind.errorOffset, 11u);
}

// ---- malformed streams ----

struct Broken {
    // Labels the case in the trace.
    const char* name;
    Bytes stream;
    // The expected errorOffset: a block's first byte, a length field 4 bytes into a header, or the
    // first text or payload byte at fault.
    std::size_t offset;
    // A fragment that the error message must contain.
    const char* says;
};

TEST(JobStreamDecoder, MalformedStreamsAreReportedAtTheirFirstBadByte) {
    // 8-byte header plus "ok": the broken part of several cases starts at 10.
    const Bytes good = TextBlock(0xF3, "ok");  // 10 bytes
    // Worked offsets: an unclosed job name fails at the block's end (8 + 24, 8 + 25). A quote
    // inside fails at the byte after it, 8 + 22. Capital hex fails at the letter, 8 + 32. A date
    // in another form fails at its first separator, 8 + 21. Length faults point at the length
    // field, offset 4 or 14.
    std::vector<Broken> cases = {
        {"header cut short", Bytes(good).add(Bytes{0xF4, 0, 0, 0, 0}), 10, "block header cut short"},
        {"length past the end", Bytes(good).add(Bytes().u8(0xF3).zeros(3).u32(100).text("abc")), 14, "runs past the end"},
        {"unknown tag", Bytes(good).add(Block(0xF2, {})), 10, "unknown block tag 0xF2"},
        {"empty marker with length", Block(0xF0, Bytes{1, 2, 3, 4}), 4, "empty marker"},
        {"zero byte in text", TextBlock(0xF4, std::string("ab\0cd", 5)), 10, "zero byte"},
        {"job name without line end", TextBlock(0xF3, "@PJL SET JOBNAME = \"doc\""), 32, "quote, CR, LF"},
        {"job name without closing quote", TextBlock(0xF3, "@PJL SET JOBNAME = \"doc\r\n"), 33, "closing quote"},
        {"job name with a quote inside", TextBlock(0xF3, "@PJL SET JOBNAME = \"a\"b\"\r\n"), 30, "quote, CR, LF"},
        {"job name too long", TextBlock(0xF3, "@PJL SET JOBNAME = \"" + std::string(233, 'n') + "\"\r\n"), 8 + 255,
         "longer than 255"},
        {"notification in capitals", TextBlock(0xF3, "@PJL COMMENT NOTIFICATION = \"0x0A\" \r\n"), 8 + 32, "notification"},
        {"notification without space", TextBlock(0xF3, "@PJL COMMENT NOTIFICATION = \"0x01\"\r\n"), 8 + 34,
         "notification"},
        // The last three bytes should be SP CR LF; the first of them is the quote.
        {"date line without space", TextBlock(0xF4, "@PJL SET DATE = \"2026/12/13\"\r\n"), 8 + 27, "SP CR LF"},
        {"date in another form", TextBlock(0xF4, "@PJL SET DATE = \"2026-12-13\" \r\n"), 8 + 21, "YYYY/MM/DD"},
        {"settings too short", Block(0xF7, SettingsPayload(220, 1016, 1236 - 4)), 4, "fewer than 1236"},
        {"settings length not the device mode's", Block(0xF7, SettingsPayload(220, 2000, 1236)), 4, "dmDriverExtra 2000"},
        {"settings without signature",
         [] {
             Bytes p = SettingsPayload(220, 1016, 1236);
             // Spoils the third byte of the "VDLX" signature at 220-223; its stream offset is the
             // 8-byte header plus 222.
             p.b[222] = 'x';
             return Block(0xF7, p);
         }(),
         8 + 222, "VDLX signature"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        const JobStream j = Decode(c.stream);
        EXPECT_FALSE(j.ok);
        EXPECT_EQ(j.errorOffset, c.offset) << j.error;
        // Only a fragment is matched, so the rest of each message is free to change.
        EXPECT_NE(j.error.find(c.says), std::string::npos) << j.error;
    }
}

TEST(JobStreamDecoder, BlocksBeforeTheFaultAreKept) {
    Bytes s;
    // Two 9-byte blocks, then the unknown tag 0xEE at 18.
    s.add(TextBlock(0xF3, "a")).add(TextBlock(0xF3, "b")).add(Bytes{0xEE});
    const JobStream j = Decode(s);
    EXPECT_FALSE(j.ok);
    EXPECT_EQ(j.errorOffset, 18u);
    // Decoding stops at the fault but returns the blocks read before it.
    EXPECT_EQ(j.blocks.size(), 2u);
}

// ---- block order ----

TEST(JobStreamOrder, AcceptsEveryOrderTheWriterProduces) {
    const Bytes job = TextBlock(0xF3, "JOB");
    const Bytes name = TextBlock(0xF3, "@PJL SET JOBNAME = \"x\"\r\n");
    const Bytes settings = Block(0xF7, SettingsPayload(220, 1016, 1236));
    const Bytes page = Page(Bytes().add(PageBegin()).add(PageEnd()));
    // A four-byte record with opcode 0x31, placed between, before or after pages to show where
    // loose records are accepted.
    const Bytes rop{0x31, 0xCC, 0, 0};
    struct Case {
        const char* name;
        Bytes stream;
    };
    // Each stream must both decode and pass the order check.
    std::vector<Case> cases = {
        {"a header of every line and a preview's settings", Bytes(job).add(name).add(TextBlock(0xF3, "NOTE")).add(settings).add(page)},
        {"a document carried over a reset, records before the page begin",
         Bytes(job).add(name).add(page).add(job).add(Page(Bytes(rop).add(PageBegin()).add(PageEnd())))},
        {"a carried-over header with settings", Bytes(job).add(settings).add(page).add(job).add(settings).add(page)},
        {"page 1 of a pass-through job: the header alone", Bytes(job).add(name)},
        {"a pass-through page 1 then a page", Bytes(job).add(name).add(page)},
        {"a pass-through page 1 carried over a reset", Bytes(job).add(settings).add(job).add(settings).add(page)},
        {"a page flushed in pieces, with an empty block",
         Bytes(job).add(TextBlock(0xF4, "P")).add(Block(0xF0, {})).add(Block(0xF5, PageBegin())).add(Block(0xF5, {}))
             .add(Block(0xF5, Bytes(rop).add(PageEnd()))).add(TextBlock(0xF1, ""))},
        {"records flushed between pages", Bytes(job).add(page).add(Block(0xF5, rop)).add(page)},
        {"records flushed before the header", Bytes(Block(0xF5, rop)).add(job).add(page)},
        {"records flushed after the last page", Bytes(job).add(page).add(Block(0xF5, rop))},
        {"a page sent without being started", Bytes(job).add(Block(0xF5, Bytes(rop).add(PageEnd()))).add(TextBlock(0xF1, ""))},
        {"an unstarted page 1, so no header, then a started page",
         Bytes(Block(0xF5, PageEnd())).add(Block(0xF5, {})).add(TextBlock(0xF1, "")).add(page)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JobStream j = Decode(c.stream);
        ASSERT_TRUE(j.ok) << j.error;
        std::size_t at = 0;
        std::string problem;
        EXPECT_TRUE(CheckBlockOrder(j, &at, &problem)) << problem << " at " << at;
    }
}

TEST(JobStreamOrder, NamesTheFirstBlockOrRecordOutOfOrderWithTheRule) {
    struct Case {
        const char* name;
        Bytes stream;
        std::size_t offset;
        const char* says;  // what was found and the start of the rule quoted
    };
    // The page is 66 bytes and the settings block 1244, so the offsets below are sums of these
    // sizes and 8-byte headers.
    const Bytes job = TextBlock(0xF3, "JOB");  // 11 bytes
    const Bytes page = Page(Bytes().add(PageBegin()).add(PageEnd()));  // 17 + 8 + 28 + 13 bytes
    const Bytes settings = Block(0xF7, SettingsPayload(220, 1016, 1236));
    // The offset is where the fault is seen. For streams that end inside a page this is the
    // stream's end (11 + 8 + 4, 11 + 9 + 8). For misplaced records it is the record's own
    // position, such as the second page-begin at 11 + 17 + 8 + 8 + 16.
    std::vector<Case> cases = {
        {"empty", Bytes(), 0, "the stream is empty (rule: a job stream holds at least one block)"},
        {"page without job header", page, 0, "page-start text before any job header (rule: a job's first page follows"},
        {"records of a page outside one", Bytes(job).add(Block(0xF5, PageBegin())), 11 + 8,
         "page-begin record outside a started page (rule: a started page's drawing records hold one page-begin"},
        {"page-end record without page-end text", Bytes(job).add(Block(0xF5, PageEnd())), 11 + 8 + 4,
         "the stream ends inside a page (rule: a job stream ends outside a page)"},
        {"a header block after an unstarted page's end record", Bytes(job).add(Block(0xF5, PageEnd())).add(job), 11 + 12,
         "job-start text after a page-end record (rule: the page-end record (0x61) closes"},
        {"settings after a page", Bytes(job).add(page).add(settings), 11 + 66,
         "settings record not directly after job-start text (rule: a job header is job-start text (0xF3), then"},
        {"settings twice", Bytes(job).add(settings).add(settings), 11 + 1244, "settings record not directly after"},
        {"settings first", Bytes(settings).add(page), 0, "settings record not directly after job-start text"},
        {"job-start text inside a page", Bytes(job).add(TextBlock(0xF4, "P")).add(Block(0xF0, {})).add(job), 11 + 9 + 8,
         "job-start text inside a page (rule: a page runs from its page-start text (0xF4) to its page-end text"},
        {"page-start text without its marker", Bytes(job).add(TextBlock(0xF4, "P")).add(Block(0xF5, PageBegin())), 11 + 9,
         "drawing records where the page's empty marker belongs (rule: a page starts with page-start text"},
        {"a marker of no page", Bytes(job).add(Block(0xF0, {})), 11, "empty marker not directly after page-start text"},
        {"page end text without page-end record", Bytes(job).add(Page(PageBegin())), 11 + 17 + 8 + 24,
         "page-end text before the page's page-end record (rule: page-end text (0xF1) follows"},
        {"page-end text of no page", Bytes(job).add(page).add(TextBlock(0xF1, "")), 11 + 66,
         "page-end text without a page-end record"},
        {"record after the page-end record", Bytes(job).add(Page(Bytes().add(PageBegin()).add(PageEnd()).add(PageEnd()))),
         11 + 17 + 8 + 8 + 20, "a record after the page-end record"},
        {"page-end record before the page begin", Bytes(job).add(Page(Bytes().add(PageEnd()).add(PageBegin()))), 11 + 17 + 8 + 8,
         "page-end record before the page-begin record"},
        {"two page begins", Bytes(job).add(Page(Bytes().add(PageBegin()).add(PageBegin()).add(PageEnd()))), 11 + 17 + 8 + 8 + 16,
         "a second page-begin record in one page"},
        {"stream ends inside a page", Bytes(job).add(TextBlock(0xF4, "P")).add(Block(0xF0, {})), 11 + 9 + 8,
         "the stream ends inside a page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JobStream j = Decode(c.stream);
        // Every case decodes; only the order is wrong.
        ASSERT_TRUE(j.ok) << j.error;
        std::size_t at = 0;
        std::string problem;
        EXPECT_FALSE(CheckBlockOrder(j, &at, &problem));
        EXPECT_EQ(at, c.offset) << problem;
        // rfind with position 0 matches only at the start, so each message must begin with the
        // fragment.
        EXPECT_EQ(problem.rfind(c.says, 0), 0u) << problem;
        // Every refusal quotes the rule it broke.
        EXPECT_NE(problem.find(" (rule: "), std::string::npos) << problem;
    }
}

}  // namespace

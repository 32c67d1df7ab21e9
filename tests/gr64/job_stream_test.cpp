// The record stream and the job stream's blocks, on a bare device instance
// whose output is a write function of the test: block sizes, the flush in the
// middle of a page, the pieces handed to the output and what a short or
// failing write leaves behind, the text blocks and the job-name line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gr64/job_stream.h"
#include "gr64/pdev.h"
#include "platform/engine/control.h"

namespace {

using namespace corvel;

// What the test's output received, and how it answers.
struct FakeOutput {
    // Each call's length is recorded here, including the call that fails, so a test can see
    // exactly which pieces were offered.
    std::vector<size_t> sizes;  // every call, in order
    std::string bytes;          // the bytes it accepted
    // Compared with the number of earlier calls, so 0 fails the first call and 1 fails the second.
    int failAt = -1;            // this call (0-based) fails ...
    bool shortWrite = false;    // ... by taking one byte fewer instead of answering FALSE
} g_out;

// Stands in for the job's write function: it records the length, then either refuses the piece,
// accepts all but its last byte while still answering TRUE, or accepts the whole piece.
BOOL WINAPI FakeWrite(HANDLE, LPVOID buffer, DWORD length, LPDWORD written) {
    const int call = int(g_out.sizes.size());
    g_out.sizes.push_back(length);
    if (call == g_out.failAt) {
        if (!g_out.shortWrite) {
            *written = 0;
            return FALSE;
        }
        // A short write still reports success; the short-write case of the failure test shows that
        // WriteJobOutput treats a count below the length as a failure: 4096 + 4095 = 8191 bytes
        // arrive.
        g_out.bytes.append(static_cast<const char*>(buffer), length - 1);
        *written = length - 1;
        return TRUE;
    }
    g_out.bytes.append(static_cast<const char*>(buffer), length);
    *written = length;
    return TRUE;
}

// One block of the stream: the first header byte is its tag, and header bytes 4 to 7 hold the
// payload length.
struct Block {
    uint8_t tag;
    uint32_t length;
    std::string payload;
};

// The blocks of a stream, read by their headers alone.
std::vector<Block> Blocks(const std::string& s) {
    std::vector<Block> out;
    size_t at = 0;
    // Reads only while a whole 8-byte header remains; any shorter tail is left over and reported
    // by the check after the loop.
    while (at + 8 <= s.size()) {
        Block b;
        b.tag = uint8_t(s[at]);
        // Little-endian: the header F5 00 00 00 FC 27 00 00 gives 0x27FC = 10236.
        b.length = uint32_t(uint8_t(s[at + 4])) | uint32_t(uint8_t(s[at + 5])) << 8 |
                   uint32_t(uint8_t(s[at + 6])) << 16 | uint32_t(uint8_t(s[at + 7])) << 24;
        // This is only an expectation. substr clamps at the end of the string, so a truncated
        // block yields a shorter payload, and parsing stops after it.
        EXPECT_LE(at + 8 + b.length, s.size()) << "block at " << at << " runs past the stream";
        b.payload = s.substr(at + 8, b.length);
        out.push_back(b);
        at += 8 + b.length;
    }
    EXPECT_EQ(at, s.size()) << "bytes after the last block";
    return out;
}

class JobStreamTest : public ::testing::Test {
protected:
    // Each test gets a fresh output record and a zeroed instance taken from its own pool. The
    // magic is set at both ends, and the stream points back at its instance. The stream is reset
    // only after its fields are set.
    void SetUp() override {
        g_out = FakeOutput{};
        pool_ = CreateMemoryPool();
        ASSERT_NE(pool_, nullptr);
        pdev_ = static_cast<DevicePdev*>(PoolAlloc(pool_, sizeof(DevicePdev)));
        ASSERT_NE(pdev_, nullptr);
        std::memset(static_cast<void*>(pdev_), 0, sizeof(DevicePdev));
        pdev_->magic = pdev_->magicEnd = kPdevMagic;
        pdev_->pool = pool_;
        pdev_->stream.pdev = pdev_;
        // Any non-null value serves; the dropped-bytes test shows that a null library, like a null
        // write function, silently drops output.
        pdev_->stream.library = reinterpret_cast<HMODULE>(std::uintptr_t(1));
        pdev_->stream.write = FakeWrite;
        ResetRecordStream(&pdev_->stream);
    }
    // Blocks are freed before the pool they came from is destroyed. The engine is reset because
    // one test changes its code pages.
    void TearDown() override {
        FreeRecordBlocks(&pdev_->stream);
        DestroyMemoryPool(pool_);
        vx::engine::ResetEngine();
    }
    RecordStream* Stream() { return &pdev_->stream; }
    // A record of N bytes filled with FILL.
    uint8_t* Record(uint32_t n, uint8_t fill) {
        uint8_t* r = ReserveRecord(Stream(), n);
        if (r) std::memset(r, fill, n);
        return r;
    }

    MemoryPool* pool_ = nullptr;
    DevicePdev* pdev_ = nullptr;
};

// The embedded block holds 10240 bytes. After 10236 bytes, exactly 4 remain, yet a record that
// would end at the block's end opens a new block. reservedBytes still counts both records: 10236 +
// 4 = 10240.
TEST_F(JobStreamTest, ARecordThatWouldEndAtTheBlocksEndGoesIntoANewBlock) {
    ASSERT_NE(Record(10236, 0x11), nullptr);
    EXPECT_EQ(Stream()->current, &Stream()->first);
    ASSERT_NE(Record(4, 0x22), nullptr);  // exactly the 4 bytes left
    EXPECT_NE(Stream()->current, &Stream()->first);
    EXPECT_EQ(Stream()->reservedBytes, 10240u);
    EXPECT_EQ(Stream()->reservedRecords, 2);
    ASSERT_TRUE(FlushRecordStream(Stream()));
    auto blocks = Blocks(g_out.bytes);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].tag, 0xF5);
    EXPECT_EQ(blocks[0].payload, std::string(10236, '\x11'));
    EXPECT_EQ(blocks[1].tag, 0xF5);
    EXPECT_EQ(blocks[1].payload, std::string(4, '\x22'));
    // The header's three reserved bytes are written as zeros.
    EXPECT_EQ(g_out.bytes.substr(0, 8), std::string("\xF5\0\0\0\xFC\x27\0\0", 8));
}

// A new block's data room is rounded up to whole 10240-byte units. For example, 10241 needs 20480
// and 30000 needs 30720. Even 10240 leaves the embedded block, by the end-of-block rule above.
// Each case starts from a reset stream and frees its blocks afterwards.
TEST_F(JobStreamTest, NewBlocksAreWholeMultiplesOfTheBlockSize) {
    struct Case {
        uint32_t n, dataBytes;
    } cases[] = {{10240, 10240}, {10241, 20480}, {30000, 30720}, {30720, 30720}, {40000, 40960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        ResetRecordStream(Stream());
        ASSERT_NE(ReserveRecord(Stream(), c.n), nullptr);
        RecordBlock* b = Stream()->current;
        ASSERT_NE(b, &Stream()->first);
        EXPECT_EQ(size_t(b->end - RecordBlockData(b)), c.dataBytes);
        EXPECT_EQ(size_t(b->writePos - RecordBlockData(b)), c.n);
        FreeRecordBlocks(Stream());
    }
}

// The loop stops once more than 1048576 bytes are reserved. That takes 103 records: 102 × 10240 =
// 1044480 is still within the limit, and 103 × 10240 = 1054720 is past it. The next reservation
// then flushes first.
TEST_F(JobStreamTest, MoreThanAMebibyteInAPageFlushesAndTheNextFlushStartsWithAnEmptyBlock) {
    // Whole-block records: each opens a block of its own, the embedded one stays empty.
    int n = 0;
    while (Stream()->reservedBytes <= 1048576) {
        ASSERT_NE(Record(10240, uint8_t(n)), nullptr);
        ++n;
    }
    EXPECT_TRUE(g_out.bytes.empty()) << "nothing is written before a block is needed";
    ASSERT_NE(Record(10240, 0xEE), nullptr);  // needs a block: the stream is flushed first
    auto first = Blocks(g_out.bytes);
    // The flushed output is the empty embedded block followed by one block per record.
    ASSERT_EQ(first.size(), size_t(n) + 1);
    EXPECT_EQ(first[0].length, 0u) << "the embedded block, unused";
    for (int i = 0; i < n; ++i) EXPECT_EQ(first[i + 1].payload, std::string(10240, char(i))) << i;
    g_out.bytes.clear();
    ASSERT_TRUE(FlushRecordStream(Stream()));
    auto second = Blocks(g_out.bytes);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].tag, 0xF5);
    // After the mid-page flush, the pending 0xEE record already sits in a block of its own, so the
    // embedded block is written empty again.
    EXPECT_EQ(second[0].length, 0u) << "the embedded block stays empty after a mid-page flush";
    EXPECT_EQ(second[1].payload, std::string(10240, '\xEE'));
}

// An empty stream makes no write call at all, not even for the embedded block's header.
TEST_F(JobStreamTest, FlushingAnEmptyStreamWritesNothing) {
    EXPECT_TRUE(FlushRecordStream(Stream()));
    EXPECT_TRUE(g_out.sizes.empty());
}

// The end of the record's used part is rounded up to the next 4-byte step from the record start: r
// + 21 becomes r + 24. The next reservation begins there.
TEST_F(JobStreamTest, TrimGivesBackTheUnusedTailInWholeWords) {
    uint8_t* r = ReserveRecord(Stream(), 64);
    ASSERT_NE(r, nullptr);
    TrimRecord(Stream(), r + 21);
    EXPECT_EQ(Stream()->current->writePos, r + 24);
    uint8_t* next = ReserveRecord(Stream(), 4);
    EXPECT_EQ(next, r + 24);
}

// 10000 = 4096 + 4096 + 1808. The byte pattern changes from one position to the next, so a dropped
// or repeated byte would make the comparison fail.
TEST_F(JobStreamTest, OutputGoesInPiecesOfAtMost4096BytesWithNothingLostOrRepeated) {
    std::string data(10000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 13 + 5);
    ASSERT_TRUE(WriteJobOutput(Stream(), data.data(), data.size()));
    EXPECT_EQ(g_out.sizes, (std::vector<size_t>{4096, 4096, 1808}));
    EXPECT_EQ(g_out.bytes, data);
    EXPECT_EQ(pdev_->flags & kPdevWriteFailed, 0u);
}

// The second of the three pieces fails, and the third is never offered. The failure flag then
// makes every later write return FALSE without calling the output.
TEST_F(JobStreamTest, AShortOrFailedPieceFailsTheWriteAndNothingFollowsIt) {
    for (bool shortWrite : {true, false}) {
        SCOPED_TRACE(shortWrite ? "short" : "failed");
        g_out = FakeOutput{};
        g_out.failAt = 1;
        g_out.shortWrite = shortWrite;
        // Cleared so that the second pass does not start with the flag left by the first.
        pdev_->flags = 0;
        std::string data(9000, 'x');
        EXPECT_FALSE(WriteJobOutput(Stream(), data.data(), data.size()));
        EXPECT_EQ(g_out.sizes, (std::vector<size_t>{4096, 4096})) << "the third piece is never offered";
        EXPECT_EQ(g_out.bytes.size(), shortWrite ? 8191u : 4096u);
        EXPECT_NE(pdev_->flags & kPdevWriteFailed, 0u);
        // Nothing more is offered: the output never sees a gap in the stream.
        EXPECT_FALSE(WriteJobOutput(Stream(), "more", 4));
        EXPECT_EQ(g_out.sizes.size(), 2u);
    }
}

// Both a null write function and a null library count as having no output: the bytes are dropped
// and the call still succeeds.
TEST_F(JobStreamTest, WithoutAnOutputTheBytesAreDropped) {
    Stream()->write = nullptr;
    EXPECT_TRUE(WriteJobOutput(Stream(), "abcd", 4));
    Stream()->write = FakeWrite;
    Stream()->library = nullptr;
    EXPECT_TRUE(WriteJobOutput(Stream(), "abcd", 4));
    EXPECT_TRUE(g_out.sizes.empty());
}

// The 20000-byte record lies in a separate large block, and the very first write fails. The stream
// must still end with only its embedded block and no reserved bytes.
TEST_F(JobStreamTest, AFailedFlushStillFreesTheBlocksAndResetsTheStream) {
    ASSERT_NE(Record(20000, 1), nullptr);
    g_out.failAt = 0;
    EXPECT_FALSE(FlushRecordStream(Stream()));
    EXPECT_EQ(Stream()->current, &Stream()->first);
    EXPECT_EQ(Stream()->first.next, nullptr);
    EXPECT_EQ(Stream()->reservedBytes, 0u);
    EXPECT_NE(pdev_->flags & kPdevWriteFailed, 0u);
}

// The mark lies 8 bytes into the embedded block. Rewinding across the two later blocks releases
// them, so the 4-byte record that follows lands right after the 8 bytes: one 12-byte payload.
TEST_F(JobStreamTest, RewindTakesBackWhatFollowsTheMark) {
    ASSERT_NE(Record(8, 1), nullptr);
    const RecordMark mark = MarkRecordStream(Stream());
    // Across two further blocks.
    ASSERT_NE(Record(kRecordBlockBytes, 2), nullptr);
    ASSERT_NE(Record(30000, 3), nullptr);
    EXPECT_TRUE(RewindRecordStream(Stream(), mark));
    EXPECT_EQ(Stream()->reservedBytes, 8u);
    EXPECT_EQ(Stream()->current, &Stream()->first);
    EXPECT_EQ(Stream()->first.next, nullptr);
    ASSERT_NE(Record(4, 4), nullptr);
    EXPECT_TRUE(FlushRecordStream(Stream()));
    const std::vector<Block> blocks = Blocks(g_out.bytes);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].payload, std::string("\x01\x01\x01\x01\x01\x01\x01\x01\x04\x04\x04\x04"));
    // A mark from before a flush cannot take back what left: the output stops.
    EXPECT_FALSE(RewindRecordStream(Stream(), mark));
    EXPECT_NE(pdev_->flags & kPdevWriteFailed, 0u);
}

// 20000 bytes get a block of 20480 bytes of room, which is kept as the spare after the flush. A
// 15000-byte reservation reuses it unchanged. A block larger than kMaxSpareLargeBytes is not kept,
// and the spare from before remains.
TEST_F(JobStreamTest, ALargeBlockIsKeptForTheNextLargeReservation) {
    ASSERT_NE(Record(20000, 1), nullptr);
    RecordBlock* large = Stream()->current;
    EXPECT_TRUE(FlushRecordStream(Stream()));
    EXPECT_EQ(Stream()->spareLarge, large);
    // A smaller large reservation takes it, room and all.
    ASSERT_NE(Record(15000, 2), nullptr);
    EXPECT_EQ(Stream()->current, large);
    EXPECT_EQ(Stream()->spareLarge, nullptr);
    EXPECT_EQ(size_t(large->end - RecordBlockData(large)), 2u * kRecordBlockBytes);
    EXPECT_TRUE(FlushRecordStream(Stream()));
    // Blocks beyond kMaxSpareLargeBytes go back to the pool.
    ASSERT_NE(Record(kMaxSpareLargeBytes + 4, 3), nullptr);
    RecordBlock* huge = Stream()->current;
    EXPECT_TRUE(FlushRecordStream(Stream()));
    EXPECT_NE(Stream()->spareLarge, huge);
    EXPECT_EQ(Stream()->spareLarge, large);
}

// On page 1 of a pass-through job, the flush makes no write call. From page 2 on, records are sent
// as usual.
TEST_F(JobStreamTest, PageOneOfAPassThroughJobSendsNoRecords) {
    pdev_->passThrough = 1;
    pdev_->pageNumber = 1;
    ASSERT_NE(Record(8, 1), nullptr);
    EXPECT_TRUE(FlushRecordStream(Stream()));
    EXPECT_TRUE(g_out.sizes.empty());
    pdev_->pageNumber = 2;
    ASSERT_NE(Record(8, 2), nullptr);
    EXPECT_TRUE(FlushRecordStream(Stream()));
    EXPECT_EQ(Blocks(g_out.bytes).size(), 1u);
}

// ---- text blocks ------------------------------------------------------------------------

struct Builder {
    // Settings for FakeBuilder. text is the length reported by the measuring pass, and written is
    // what the write pass copies. They may differ, to test disagreement between the passes.
    int measureResult = 1, writeResult = 1;
    std::string text;
    std::string written;  // what the write pass writes (normally the text)
    int measures = 0, writes = 0;
} g_builder;

// A null buffer marks the measuring pass. Otherwise the call is the write pass, which copies the
// text together with its terminating zero.
int FakeBuilder(core::PrinterContext*, uint32_t size, char* buffer, uint32_t* outLength) {
    if (!buffer) {
        ++g_builder.measures;
        *outLength = uint32_t(g_builder.text.size());
        return g_builder.measureResult;
    }
    ++g_builder.writes;
    // The buffer offered must have room for the zero after the text.
    EXPECT_GT(size, g_builder.written.size()) << "room for the text and its closing zero";
    std::memcpy(buffer, g_builder.written.c_str(), g_builder.written.size() + 1);
    *outLength = uint32_t(g_builder.written.size());
    return g_builder.writeResult;
}

// The header has tag F4 and length 0x16 = 22, the text's length. Header and text go out in a
// single write call.
TEST_F(JobStreamTest, ACommandBlockIsMeasuredThenWrittenBehindItsHeader) {
    g_builder = Builder{};
    g_builder.text = g_builder.written = "@PJL SET COPIES = 2 \r\n";
    ASSERT_TRUE(WriteCommandBlock(Stream(), nullptr, kBlockPageStartText, FakeBuilder));
    EXPECT_EQ(g_builder.measures, 1);
    EXPECT_EQ(g_builder.writes, 1);
    EXPECT_EQ(g_out.bytes, std::string("\xF4\0\0\0\x16\0\0\0", 8) + "@PJL SET COPIES = 2 \r\n");
    EXPECT_EQ(g_out.sizes.size(), 1u) << "header and text in one call";
}

// A group that measures as empty still gives an F3 header of length 0. A failed measure, or a
// write pass that produces 4 bytes after a measured 3, writes nothing and returns FALSE.
TEST_F(JobStreamTest, CommandBlockEdgeCases) {
    struct Case {
        const char* what;
        int measureResult;
        std::string text, written;
        bool ok;
        std::string expected;
    } cases[] = {
        {"an empty group still gives a header", 0, "", "", true, std::string("\xF3\0\0\0\0\0\0\0", 8)},
        {"a failed measure writes nothing", -1, "abc", "abc", false, ""},
        {"passes that disagree write nothing", 1, "abc", "abcd", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_out = FakeOutput{};
        g_builder = Builder{};
        g_builder.measureResult = c.measureResult;
        g_builder.text = c.text;
        g_builder.written = c.written;
        EXPECT_EQ(WriteCommandBlock(Stream(), nullptr, kBlockJobStartText, FakeBuilder), c.ok ? TRUE : FALSE);
        EXPECT_EQ(g_out.bytes, c.expected);
    }
}

// The page-start block F4 is followed by an empty F0 block. The page-end block F1 comes last.
TEST_F(JobStreamTest, APageStartBlockIsFollowedByTheEmptyMarker) {
    // The command groups give no text here: the blocks are bare headers.
    ASSERT_TRUE(WritePageStartBlock(Stream(), nullptr));
    ASSERT_TRUE(WritePageEndBlock(Stream(), nullptr));
    EXPECT_EQ(g_out.bytes, std::string("\xF4\0\0\0\0\0\0\0\xF0\0\0\0\0\0\0\0\xF1\0\0\0\0\0\0\0", 24));
}

// ---- job name ---------------------------------------------------------------------------

std::string JobNamePayload(const std::string& name) {
    // 300 bytes cover the longest line, which is 255 bytes.
    char out[300];
    const size_t n = BuildJobNameLine(name.data(), name.size(), out);
    return std::string(out, n);
}

// The prefix up to the opening quote is 20 bytes, then up to 232 bytes of name, then a quote, CR
// and LF: 20 + 232 + 3 = 255.
TEST_F(JobStreamTest, TheJobNameLineIsCutAt232BytesOfName) {
    const std::string name(300, 'n');
    const std::string line = JobNamePayload(name);
    EXPECT_EQ(line.size(), 255u);
    EXPECT_EQ(line, "@PJL SET JOBNAME = \"" + std::string(232, 'n') + "\"\r\n");
    ASSERT_TRUE(WriteJobNameBlock(Stream(), name.data(), name.size()));
    auto blocks = Blocks(g_out.bytes);
    ASSERT_EQ(blocks.size(), 1u);
    // The job-name line travels in an F3 block, the same tag as a job-start command block.
    EXPECT_EQ(blocks[0].tag, 0xF3);
    EXPECT_EQ(blocks[0].payload, line);
}

// A double quote becomes a single quote. CR, LF and tab each become one space, so the name stays
// inside one quoted line.
TEST_F(JobStreamTest, JobNameBytesThatCouldEndTheLineAreReplaced) {
    EXPECT_EQ(JobNamePayload("say \"hi\""), "@PJL SET JOBNAME = \"say 'hi'\"\r\n");
    // A name cannot add a line of its own to the job.
    EXPECT_EQ(JobNamePayload("a\r\n@PJL SET X = 1\tb"), "@PJL SET JOBNAME = \"a  @PJL SET X = 1 b\"\r\n");
    EXPECT_EQ(JobNamePayload(""), "@PJL SET JOBNAME = \"\"\r\n");
}

// Under code page 932, a lead byte at name byte 232 would leave its trail byte past the limit, so
// the pair and everything after it are dropped. One byte earlier, the pair fits as bytes 231 and
// 232. A lead byte with no trail byte at the end of the name is dropped.
TEST_F(JobStreamTest, ADoubleByteCharacterAtTheLimitIsLeftOut) {
    vx::engine::SetCodePages(932, 932);
    // 231 single bytes, then a Shift-JIS character whose lead byte would be the 232nd.
    std::string name(231, 'a');
    name += "\x82\xA0zz";
    std::string line = JobNamePayload(name);
    EXPECT_EQ(line, "@PJL SET JOBNAME = \"" + std::string(231, 'a') + "\"\r\n");
    // One byte earlier, the pair fits whole.
    name = std::string(230, 'a') + "\x82\xA0zz";
    line = JobNamePayload(name);
    EXPECT_EQ(line, "@PJL SET JOBNAME = \"" + std::string(230, 'a') + "\x82\xA0\"\r\n");
    // A lead byte whose trail byte is missing is dropped.
    EXPECT_EQ(JobNamePayload("ab\x82"), "@PJL SET JOBNAME = \"ab\"\r\n");
}

}  // namespace

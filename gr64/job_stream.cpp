// The job stream's blocks, the record stream and the module's one exit of
// output (see job_stream.h).
#include "gr64/job_stream.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/context/context.h"
#include "common/context/hooks.h"
#include "common/model/loaded.h"
#include "common/rules/capability_queries.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "gr64/device_caps.h"
#include "gr64/job_commands.h"
#include "gr64/job_settings.h"
#include "gr64/pdev.h"

namespace corvel {

// ResetRecordStream uses firstData as the embedded block's data, so that data must start right
// behind the block's head, as it does for a pool block.
static_assert(offsetof(RecordStream, firstData) == offsetof(RecordStream, first) + sizeof(RecordBlock),
              "the embedded block's data follows its head");

// A tag and a 4-byte little-endian payload length; e.g. 0x12345 gives the length bytes 45 23 01
// 00.
JobBlockHeader MakeBlockHeader(uint8_t tag, uint32_t payloadLength) {
    JobBlockHeader h{};
    h.tag = tag;
    for (int i = 0; i < 4; ++i) h.length[i] = uint8_t(payloadLength >> (8 * i));
    return h;
}

// ---- record stream ----------------------------------------------------------------------

void ResetRecordStream(RecordStream* stream) {
    // The embedded block becomes the only, empty block; the blocks it linked to are not given back
    // here, which is why FlushRecordStream calls FreeRecordBlocks first.
    RecordBlock* b = &stream->first;
    b->next = nullptr;
    b->writePos = stream->firstData;
    b->end = stream->firstData + kRecordBlockBytes;
    stream->head = b;
    stream->current = b;
    stream->reservedBytes = 0;
    stream->reservedRecords = 0;
}

// Returns n bytes in the current block, chaining a new block when needed; the pointer stays usable
// until the next flush or rewind.
uint8_t* ReserveRecord(RecordStream* stream, uint32_t n) {
    if (!stream || !stream->pdev) return nullptr;
    if (!stream->current) ResetRecordStream(stream);
    RecordBlock* cur = stream->current;
    // The room must be strictly greater than n; room equal to n also takes a new block.
    if (size_t(cur->end - cur->writePos) <= n) {
        // Before growing, a stream holding more than kFlushThreshold bytes is written out; a
        // failed flush fails the reservation.
        if (stream->reservedBytes > kFlushThreshold && !FlushRecordStream(stream)) return nullptr;
        // Rounded up to whole block units, at least one: n from 1 up to kRecordBlockBytes gives
        // one unit, kRecordBlockBytes + 1 gives two.
        const uint64_t units = n == 0 ? 1 : (uint64_t(n) - 1) / kRecordBlockBytes + 1;
        const uint64_t dataBytes = units * kRecordBlockBytes;
        if (dataBytes > 0x7FFFFFFF) return nullptr;
        RecordBlock* block = nullptr;
        // A one-unit request takes a block from the spare list first.
        if (dataBytes == kRecordBlockBytes && stream->spare) {
            block = stream->spare;
            stream->spare = block->next;
        } else if (dataBytes > kRecordBlockBytes && stream->spareLarge &&
                   uint64_t(stream->spareLarge->end - RecordBlockData(stream->spareLarge)) >= dataBytes) {
            block = stream->spareLarge;
            stream->spareLarge = nullptr;
        } else {
            block = static_cast<RecordBlock*>(PoolAlloc(stream->pdev->pool, sizeof(RecordBlock) + size_t(dataBytes)));
            // A spare keeps its own end: its room may exceed what is asked.
            if (block) block->end = RecordBlockData(block) + dataBytes;
        }
        if (!block) return nullptr;
        block->next = nullptr;
        block->writePos = RecordBlockData(block);
        // After a flush the current block is the embedded one again: the new
        // block follows it and it stays empty until the next flush.
        stream->current->next = block;
        stream->current = block;
        cur = block;
    }
    uint8_t* record = cur->writePos;
    cur->writePos += n;
    stream->reservedBytes += n;
    // Counts reservations, not bytes; RewindRecordStream restores it from a mark.
    stream->reservedRecords += 1;
    return record;
}

// Moves the write position back to end, rounded up to 4 bytes and capped at the block's end; e.g.
// end 13 bytes into the data gives 16.
void TrimRecord(RecordStream* stream, uint8_t* end) {
    if (!stream || !stream->current || !end) return;
    RecordBlock* cur = stream->current;
    uint8_t* data = cur == &stream->first ? stream->firstData : RecordBlockData(cur);
    // An end outside the current block is ignored.
    if (end < data || end > cur->end) return;
    size_t used = size_t(end - data);
    used = (used + 3) & ~size_t(3);
    uint8_t* pos = data + used;
    if (pos > cur->end) pos = cur->end;
    cur->writePos = pos;
}

namespace {

// BLOCK and the blocks after it back: standard blocks onto the spare list,
// the others to the pool.
void GiveBackBlocks(RecordStream* stream, RecordBlock* b) {
    while (b) {
        RecordBlock* next = b->next;
        const size_t room = size_t(b->end - RecordBlockData(b));
        RecordBlock* large = stream->spareLarge;
        // Standard-size blocks go onto the spare list without a limit.
        if (room == kRecordBlockBytes) {
            b->next = stream->spare;
            stream->spare = b;
        } else if (room <= kMaxSpareLargeBytes && (!large || room > size_t(large->end - RecordBlockData(large)))) {
            if (stream->spareLarge && stream->pdev) PoolFree(stream->pdev->pool, stream->spareLarge);
            b->next = nullptr;
            stream->spareLarge = b;
        } else if (stream->pdev) {
            PoolFree(stream->pdev->pool, b);
        }
        b = next;
    }
}

}  // namespace

// Only the blocks after the embedded one are given back; the embedded block is part of the stream
// itself.
void FreeRecordBlocks(RecordStream* stream) {
    if (!stream) return;
    GiveBackBlocks(stream, stream->first.next);
    stream->first.next = nullptr;
}

BOOL WriteRecordBlocks(RecordStream* stream) {
    const DevicePdev* pdev = stream->pdev;
    // In pass-through mode the first page writes no record blocks, and that counts as success.
    if (pdev && pdev->passThrough && pdev->pageNumber == 1) return TRUE;
    // Each block, an empty one included, gets a header; its data follows only when it is
    // non-empty.
    for (RecordBlock* b = stream->head; b; b = b->next) {
        uint8_t* data = b == &stream->first ? stream->firstData : RecordBlockData(b);
        const size_t used = size_t(b->writePos - data);
        const JobBlockHeader h = MakeBlockHeader(kBlockRecords, uint32_t(used));
        if (!WriteJobOutput(stream, &h, sizeof h)) return FALSE;
        if (used && !WriteJobOutput(stream, data, used)) return FALSE;
    }
    return TRUE;
}

BOOL FlushRecordStream(RecordStream* stream) {
    if (!stream) return FALSE;
    // With nothing reserved nothing is written, and that counts as success.
    if (!stream->head || stream->reservedBytes == 0) return TRUE;
    const BOOL ok = WriteRecordBlocks(stream);
    // The blocks are given back and the stream reset even when writing failed.
    FreeRecordBlocks(stream);
    ResetRecordStream(stream);
    // Counting flushes makes any RecordMark taken before this one unusable.
    ++stream->flushes;
    return ok;
}

// A position to return to, valid only while no flush happens in between.
RecordMark MarkRecordStream(const RecordStream* stream) {
    return RecordMark{stream->current, stream->current ? stream->current->writePos : nullptr, stream->reservedBytes,
                      stream->reservedRecords, stream->flushes};
}

bool RewindRecordStream(RecordStream* stream, const RecordMark& mark) {
    if (!stream) return false;
    // After a flush the marked block's data has already been sent, so the stream is marked failed
    // and no further output goes out.
    if (stream->flushes != mark.flushes || !mark.block) {
        if (stream->pdev) stream->pdev->flags |= kPdevWriteFailed;
        return false;
    }
    // Blocks chained after the mark go back to the spares or the pool.
    GiveBackBlocks(stream, mark.block->next);
    mark.block->next = nullptr;
    mark.block->writePos = mark.writePos;
    stream->current = mark.block;
    stream->reservedBytes = mark.reservedBytes;
    stream->reservedRecords = mark.reservedRecords;
    return true;
}

// ---- output -----------------------------------------------------------------------------

BOOL WriteJobOutput(RecordStream* stream, const void* bytes, size_t length) {
    if (!stream) return FALSE;
    // After a failed or short piece the output holds a cut stream: nothing
    // more is offered, so what it accepted is never followed by a gap.
    if (stream->pdev && (stream->pdev->flags & kPdevWriteFailed)) return FALSE;
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (length > 0) {
        // Pieces of at most kMaxOutputPiece bytes, since write takes a DWORD count.
        const DWORD piece = DWORD(length < kMaxOutputPiece ? length : kMaxOutputPiece);
        // Without a library or write function, the bytes count as written and are dropped.
        if (stream->library && stream->write) {
            DWORD written = 0;
            // A short write counts as a failure and stops all later output.
            if (!stream->write(stream->output, const_cast<uint8_t*>(p), piece, &written) || written != piece) {
                if (stream->pdev) stream->pdev->flags |= kPdevWriteFailed;
                return FALSE;
            }
        }
        p += piece;
        length -= piece;
    }
    return TRUE;
}

// ---- text blocks ------------------------------------------------------------------------

BOOL WriteCommandBlock(RecordStream* stream, core::PrinterContext* ctx, uint8_t tag, CommandBuilder builder) {
    if (!stream || !stream->pdev || !builder) return FALSE;
    uint32_t measured = 0;
    // First pass, without a buffer: the builder only reports the text's length.
    if (builder(ctx, 0, nullptr, &measured) < 0) return FALSE;
    // Keeps measured + 4, passed as a 32-bit size, from wrapping.
    if (measured > 0x7FFFFFF0u) return FALSE;
    MemoryPool* pool = stream->pdev->pool;
    // 8 bytes for the header in front, the text, and 4 spare bytes for the builder's closing zero.
    auto* buffer = static_cast<uint8_t*>(PoolAlloc(pool, size_t(measured) + 12));
    if (!buffer) return FALSE;
    BOOL ok = FALSE;
    uint32_t written = 0;
    // The text is written behind the header; the builder's closing zero falls
    // into the spare bytes and is not sent.
    if (measured == 0 || builder(ctx, measured + 4, reinterpret_cast<char*>(buffer + 8), &written) >= 0) {
        // The two passes must agree: the block carries exactly what was measured.
        if (measured == 0 || written == measured) {
            const JobBlockHeader h = MakeBlockHeader(tag, measured);
            std::memcpy(buffer, &h, sizeof h);
            // The header and the text go out as one call.
            ok = WriteJobOutput(stream, buffer, size_t(measured) + 8);
        }
    }
    PoolFree(pool, buffer);
    return ok;
}

BOOL WriteJobStartBlock(RecordStream* stream, core::PrinterContext* ctx) {
    return WriteCommandBlock(stream, ctx, kBlockJobStartText, BuildJobStartCommands);
}

BOOL WritePageStartBlock(RecordStream* stream, core::PrinterContext* ctx) {
    if (!WriteCommandBlock(stream, ctx, kBlockPageStartText, BuildPageStartCommands)) return FALSE;
    // The page-start text is followed by an empty block.
    const JobBlockHeader h = MakeBlockHeader(kBlockEmpty, 0);
    return WriteJobOutput(stream, &h, sizeof h);
}

BOOL WritePageEndBlock(RecordStream* stream, core::PrinterContext* ctx) {
    return WriteCommandBlock(stream, ctx, kBlockPageEndText, BuildPageEndCommands);
}

// ---- PJL lines of the job header --------------------------------------------------------

namespace {

constexpr char kJobNamePrefix[] = "@PJL SET JOBNAME = \"";  // 20 bytes
constexpr char kJobNameSuffix[] = "\"\r\n";                 // 3 bytes
// A 20-byte prefix, at most kMaxJobNameBytes name bytes and a 3-byte suffix: the size of the
// largest line.
constexpr size_t kJobNameLineMax = 20 + kMaxJobNameBytes + 3;

// A double quote becomes an apostrophe, so the name cannot close the quoted value; control bytes
// become spaces.
char JobNameByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"') return '\'';
    if (u < 0x20) return ' ';
    return c;
}

}  // namespace

// out needs kJobNameLineMax bytes; the name ends at length, at its first zero or at
// kMaxJobNameBytes bytes, whichever comes first, and the line length is returned.
size_t BuildJobNameLine(const char* name, size_t length, char* out) {
    size_t n = 0;
    std::memcpy(out, kJobNamePrefix, 20);
    n = 20;
    size_t copied = 0;
    const UINT codePage = GetAnsiCodePage();
    for (size_t i = 0; name && i < length && copied < kMaxJobNameBytes;) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == 0) break;
        // Lead bytes are judged in the ANSI code page.
        if (IsDBCSLeadByteEx(codePage, c)) {
            // A double-byte character goes whole or not at all.
            if (i + 1 >= length || name[i + 1] == 0 || copied + 2 > kMaxJobNameBytes) break;
            out[n++] = char(c);
            // The trail byte also passes through JobNameByte.
            out[n++] = JobNameByte(name[i + 1]);
            copied += 2;
            i += 2;
            continue;
        }
        out[n++] = JobNameByte(char(c));
        ++copied;
        ++i;
    }
    std::memcpy(out + n, kJobNameSuffix, 3);
    return n + 3;
}

BOOL WriteJobNameBlock(RecordStream* stream, const char* name, size_t length) {
    // Room for the 8 header bytes and the longest line BuildJobNameLine can produce.
    char buffer[8 + kJobNameLineMax];
    const size_t payload = BuildJobNameLine(name, length, buffer + 8);
    const JobBlockHeader h = MakeBlockHeader(kBlockJobStartText, uint32_t(payload));
    std::memcpy(buffer, &h, sizeof h);
    return WriteJobOutput(stream, buffer, payload + 8);
}

namespace {

// Shown means the feature is present and its current option is not hidden.
bool SettingShown(core::PrinterContext* ctx, uint16_t id) {
    if (!core::IsFeaturePresent(ctx, 0, id)) return false;
    return !core::IsOptionHidden(core::GetFeature(id, ctx), 0, ctx);
}

uint32_t Low16(core::PrinterContext* ctx, uint16_t id) { return uint32_t(core::GetSettingValue(ctx, id)) & 0xFFFF; }

}  // namespace

bool WantsNotificationBlock(core::PrinterContext* ctx) {
    return SettingShown(ctx, core::sid::rdmFunc2SelectJobComplete) || SettingShown(ctx, core::sid::rdmFunc2SelectJobErr);
}

BOOL WriteNotificationBlock(RecordStream* stream, core::PrinterContext* ctx) {
    // Bit 0 stands for job complete and bit 1 for job error; e.g. supported 3 and selected 1 give
    // 0x01.
    const uint32_t s = Low16(ctx, core::sid::rdmSupportFunc2SelectJobComplete) +
                       2 * Low16(ctx, core::sid::rdmSupportFunc2SelectJobErr);
    const uint32_t v = Low16(ctx, core::sid::rdmFunc2SelectJobComplete) + 2 * Low16(ctx, core::sid::rdmFunc2SelectJobErr);
    char buffer[8 + 64];
    const int len = std::snprintf(buffer + 8, sizeof buffer - 8, "@PJL COMMENT NOTIFICATION = \"0x%02x\" \r\n",
                                  unsigned(s & v));
    // A snprintf failure or a cut text fails the block.
    if (len <= 0 || size_t(len) >= sizeof buffer - 8) return FALSE;
    const JobBlockHeader h = MakeBlockHeader(kBlockJobStartText, uint32_t(len));
    std::memcpy(buffer, &h, sizeof h);
    return WriteJobOutput(stream, buffer, size_t(len) + 8);
}

BOOL WriteSettingsBlock(RecordStream* stream, core::PrinterContext* ctx) {
    if (!ctx || !ctx->devmode) return FALSE;
    const auto* pub = reinterpret_cast<const DEVMODEW*>(ctx->devmode);
    // The size the device mode declares, raised to at least kDevmodeTotalSize.
    size_t length = size_t(pub->dmSize) + pub->dmDriverExtra;
    if (length < core::kDevmodeTotalSize) length = core::kDevmodeTotalSize;
    // Never past the buffer: the device-mode area and the work areas behind it.
    if (length > size_t(core::kDevmodeWorkSize)) length = core::kDevmodeWorkSize;
    // The record carries the paper the application chose: the substituted
    // regional paper is put back for it and substituted again afterwards.
    const bool substitutedA = GetJobPaperSaved(ctx) != 0;
    const bool substitutedB = GetStandardPaperSaved(ctx) != 0;
    // Restores set A and then set B, each only if marked.
    RestoreJobPaperSettings(ctx);
    const JobBlockHeader h = MakeBlockHeader(kBlockSettings, uint32_t(length));
    BOOL written = WriteJobOutput(stream, &h, sizeof h) && WriteJobOutput(stream, ctx->devmode, length);
    // Each substitution is redone only if its set was marked before; the mark is cleared first, so
    // it ends marked only if the substitution happens again.
    if (substitutedA) {
        SetJobPaperSaved(ctx, 0);
        SubstituteJobPaper(ctx);
    }
    if (substitutedB) {
        SetStandardPaperSaved(ctx, 0);
        SubstituteStandardJobPaper(ctx);
    }
    return written;
}

}  // namespace corvel

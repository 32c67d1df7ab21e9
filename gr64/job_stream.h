// The job stream: everything Corvel sends to the printer for one document,
// as a sequence of blocks, each an 8-byte header {uint8 tag; 3 bytes not
// assigned (written as zero); uint32 little-endian payload length} and its
// payload. Text blocks carry command text, drawing blocks carry the drawing
// records gathered in the device instance's record stream, one block carries
// the job's device mode.
//
// The record stream gathers drawing records in memory between flushes: a
// first block of 10,240 data bytes inside the stream itself, further blocks
// from the device instance's pool. Every byte that leaves the module goes
// through WriteJobOutput, in pieces of at most 4,096 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace core {
struct PrinterContext;
}

namespace corvel {

struct DevicePdev;

// ---- blocks -----------------------------------------------------------------------------

enum JobBlockTag : uint8_t {
    kBlockEmpty = 0xF0,           // empty marker that ends a page header
    kBlockPageEndText = 0xF1,     // page-end command group
    kBlockJobStartText = 0xF3,    // job-start command group, or one PJL line
    kBlockPageStartText = 0xF4,   // page-start command group
    kBlockRecords = 0xF5,         // drawing records: the used bytes of one record block
    kBlockSettings = 0xF7,        // the job's device mode
};

// The header as it stands in the stream; built with MakeBlockHeader.
struct JobBlockHeader {
    uint8_t tag;
    uint8_t reserved[3];
    uint8_t length[4];  // little-endian payload length, the header not counted
};
static_assert(sizeof(JobBlockHeader) == 8, "a block header is 8 bytes");

JobBlockHeader MakeBlockHeader(uint8_t tag, uint32_t payloadLength);

// ---- record stream ----------------------------------------------------------------------

// Data bytes of the embedded block, and the unit of every further block.
constexpr uint32_t kRecordBlockBytes = 10240;
// More reserved bytes than this since the last flush make the next new block
// flush the stream first.
constexpr uint32_t kFlushThreshold = 1048576;
// The largest block kept as the stream's large spare.
constexpr uint32_t kMaxSpareLargeBytes = 2 * 1048576;
// The largest piece handed to the output in one call.
constexpr uint32_t kMaxOutputPiece = 4096;

// A block of records: this head, then the data area up to `end`.
struct RecordBlock {
    RecordBlock* next;
    uint8_t* writePos;  // the next free byte
    uint8_t* end;       // one past the data area
};
static_assert(sizeof(RecordBlock) == 24, "the block head is three pointers");

inline uint8_t* RecordBlockData(RecordBlock* block) { return reinterpret_cast<uint8_t*>(block + 1); }

// The output's write function: (output handle, bytes, length, address of the
// written count) -> nonzero on success. The spool library's DrvSplWritePrinter
// and a filter plug-in's write entry both have this form.
typedef BOOL(WINAPI* OutputWriteFn)(HANDLE output, LPVOID buffer, DWORD length, LPDWORD written);

struct RecordStream {
    HANDLE printer;
    DevicePdev* pdev;             // the owning device instance (its pool and flags)
    RecordBlock first;            // the embedded block; its data follows at once
    uint8_t firstData[kRecordBlockBytes];
    RecordBlock* head;            // always &first once reset
    RecordBlock* current;         // the block being filled
    uint32_t reservedBytes;       // since the last flush
    int32_t reservedRecords;      // since the last flush
    HMODULE library;              // the bound output library (spool library or filter plug-in)
    HANDLE output;                // what the library's start of document returned
    OutputWriteFn write;          // the output's write function, or null
    // Blocks of kRecordBlockBytes given back by a flush, kept for the next
    // page instead of going back to the pool: a page of records then costs
    // no fresh memory. They are pool blocks, freed with the pool.
    RecordBlock* spare;
    // One larger block given back by a flush (image rows come in chunks of a
    // megabyte), kept for the next reservation it can hold, so a photo's
    // chunks reuse one block's memory instead of fresh memory each.
    RecordBlock* spareLarge;
    uint32_t flushes;             // flushes so far; a mark taken before the last one is stale
};

// The embedded block becomes head and current block, empty; both counts 0.
void ResetRecordStream(RecordStream* stream);
// N bytes at the end of the stream (N a multiple of 4 for a record), or null
// when the pool is exhausted or a flush it needed failed. A reservation never
// ends exactly at the end of a block's data area: it then opens a new block.
uint8_t* ReserveRecord(RecordStream* stream, uint32_t n);
// Gives back the unused tail of the last reservation: the current block's
// write position becomes END rounded up to a multiple of 4 (END must lie in
// the last reservation). The counts are not changed.
void TrimRecord(RecordStream* stream, uint8_t* end);
// The end of the stream at one moment, to take back the records reserved
// after it (a record that could not be finished).
struct RecordMark {
    RecordBlock* block;
    uint8_t* writePos;
    uint32_t reservedBytes;
    int32_t reservedRecords;
    uint32_t flushes;
};
RecordMark MarkRecordStream(const RecordStream* stream);
// Takes back everything reserved since MARK: the blocks opened since go back
// as FreeRecordBlocks gives them back. When the stream was flushed since,
// part of it has left and cannot be taken back: the output then holds a cut
// record, so the device instance's write-failed flag is set (nothing more is
// written) and the answer is false.
bool RewindRecordStream(RecordStream* stream, const RecordMark& mark);
// Writes every block of records reserved since the last flush (nothing when
// none was), frees the further blocks and resets the stream, whatever the
// write's result; returns that result.
BOOL FlushRecordStream(RecordStream* stream);
// A 0xF5 block per record block from the head on (nothing on the first page
// of a pass-through job).
BOOL WriteRecordBlocks(RecordStream* stream);
// Every block after the embedded one back to the pool (blocks of the
// standard size onto the stream's spare list, for the next reservations; one
// larger block of at most kMaxSpareLargeBytes kept as the large spare).
void FreeRecordBlocks(RecordStream* stream);

// The single exit of the module's output: LENGTH bytes in pieces of at most
// kMaxOutputPiece bytes to the bound write function. A piece the function
// refuses or takes short sets the device instance's write-failed flag and
// fails the call; nothing after it is written, in this call or any later one
// (a later call fails at once). Without a bound write function the bytes are
// dropped and the call succeeds.
BOOL WriteJobOutput(RecordStream* stream, const void* bytes, size_t length);

// ---- text blocks ------------------------------------------------------------------------

// A command-list builder: with no buffer (size 0) it measures the text into
// *outLength; with a buffer of SIZE bytes it writes the text (zero-ended) and
// the same length. Returns 1 for a non-empty text, 0 for none, negative on
// failure.
typedef int (*CommandBuilder)(core::PrinterContext* ctx, uint32_t size, char* buffer, uint32_t* outLength);

// One text block with tag TAG whose payload BUILDER produces (measured first;
// a failed measure writes nothing and fails). An empty text still gives a
// block: a header of length 0.
BOOL WriteCommandBlock(RecordStream* stream, core::PrinterContext* ctx, uint8_t tag, CommandBuilder builder);
// 0xF3 with the job-start command group.
BOOL WriteJobStartBlock(RecordStream* stream, core::PrinterContext* ctx);
// 0xF4 with the page-start command group, then the empty 0xF0 block.
BOOL WritePageStartBlock(RecordStream* stream, core::PrinterContext* ctx);
// 0xF1 with the page-end command group.
BOOL WritePageEndBlock(RecordStream* stream, core::PrinterContext* ctx);

// The job-name line as an 0xF3 block: "@PJL SET JOBNAME = \"", the name cut
// to kMaxJobNameBytes bytes (a double-byte character of the ANSI code page is
// kept whole or left out; a double quote becomes a single quote; a control
// byte below 0x20 becomes a space, so the name cannot add a line), then
// "\"\r\n".
constexpr uint32_t kMaxJobNameBytes = 232;
BOOL WriteJobNameBlock(RecordStream* stream, const char* name, size_t length);
// The job-name payload for NAME into OUT (at least 255 bytes); its length.
size_t BuildJobNameLine(const char* name, size_t length, char* out);
// The notification line as an 0xF3 block (37 bytes of payload).
BOOL WriteNotificationBlock(RecordStream* stream, core::PrinterContext* ctx);
// True when the notification line belongs in the job header: one of the two
// notification settings is present and not hidden by the rules.
bool WantsNotificationBlock(core::PrinterContext* ctx);
// The settings record 0xF7: the context's device-mode buffer, at least the
// whole device mode.
BOOL WriteSettingsBlock(RecordStream* stream, core::PrinterContext* ctx);

}  // namespace corvel

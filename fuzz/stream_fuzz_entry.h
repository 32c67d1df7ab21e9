// The fuzzing entry of the job-stream decoder, shared by the libFuzzer target
// (fuzz/stream_fuzzer.cpp) and the replay test that runs the corpus in the
// ordinary build. The bytes are decoded as a job stream, then again with
// their first bytes named as pass-through data, and the result is checked
// against what the decoder promises: blocks that tile the stream, records
// that tile the drawing blocks' payloads, an error offset inside the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/stream/job_stream.h"

namespace vdlxfuzz {

struct StreamRun {
    bool decoded = false;            // the first decoding took the stream
    const char* problem = nullptr;   // a broken promise, else null
};

inline const char* CheckDecoded(const vdlxstream::JobStream& s, std::size_t size, std::size_t rawEnd) {
    using namespace vdlxstream;
    if (!s.ok) {
        if (s.errorOffset > size) return "an error offset beyond the stream";
        if (s.error.empty()) return "an error without its description";
        return nullptr;
    }
    std::size_t pos = rawEnd, payload = 0, records = 0;
    for (const Block& b : s.blocks) {
        if (b.offset != pos) return "blocks that do not follow each other";
        pos = b.offset + kBlockHeaderSize + b.length;
        if (pos > size) return "a block beyond the stream";
        if (b.tag == kTagRecords) {
            payload += b.length;
            if (b.recordCount > 0 && b.firstRecord != records) return "a block's first record out of order";
            records += b.recordCount;
        }
    }
    if (pos != size) return "blocks that do not reach the end of the stream";
    if (records != s.records.size()) return "records not counted in their blocks";
    std::size_t sum = 0;
    for (const Record& r : s.records) {
        if (r.length < 4 || r.length % 4 != 0) return "a record length that is no multiple of 4";
        if (r.offset >= size) return "a record beyond the stream";
        sum += r.length;
    }
    if (sum != payload) return "records that do not fill the drawing blocks";
    std::size_t at = 0;
    std::string problem;
    if (!CheckBlockOrder(s, &at, &problem) && at > size) return "an order problem beyond the stream";
    return nullptr;
}

inline StreamRun FuzzStreamBytes(const std::uint8_t* data, std::size_t size) {
    StreamRun run;
    const vdlxstream::JobStream s = vdlxstream::DecodeJobStream(data, size);
    run.decoded = s.ok;
    run.problem = CheckDecoded(s, size, 0);
    if (!run.problem && size > 0) {
        vdlxstream::DecodeOptions o;
        const std::size_t want = std::size_t(data[0] % 16) + 1;
        const std::size_t raw = want < size ? want : size;
        o.raw.push_back({0, raw});
        run.problem = CheckDecoded(vdlxstream::DecodeJobStream(data, size, o), size, raw);
    }
    return run;
}

}  // namespace vdlxfuzz

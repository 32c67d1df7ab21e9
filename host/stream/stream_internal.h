// Shared by the parts of the job-stream decoder; not part of its interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/context/little_endian.h"
#include "host/stream/job_stream.h"

namespace vdlxstream::detail {

inline std::string Hex8(std::uint8_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", unsigned(v));
    return b;
}

// The payloads of consecutive 0xF5 blocks, joined into one record stream,
// with the file offset of every byte.
class RecordRun {
public:
    struct Segment {
        std::size_t runPos, fileOffset, length, block;
    };

    bool Empty() const { return segments_.empty(); }
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    void Add(const std::uint8_t* payload, std::size_t length, std::size_t fileOffset, std::size_t block) {
        segments_.push_back({bytes_.size(), fileOffset, length, block});
        bytes_.insert(bytes_.end(), payload, payload + length);
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    const std::vector<Segment>& Segments() const { return segments_; }

    // File offset of run position pos; the end of the run maps to the end of
    // the last payload.
    std::size_t FileOffset(std::size_t pos) const {
        for (const Segment& s : segments_)
            if (pos >= s.runPos && pos < s.runPos + s.length) return s.fileOffset + (pos - s.runPos);
        const Segment& last = segments_.back();
        return last.fileOffset + last.length;
    }
    // Index (in the stream's blocks) of the block that holds run position pos.
    std::size_t BlockOf(std::size_t pos) const {
        for (const Segment& s : segments_)
            if (pos >= s.runPos && pos < s.runPos + s.length) return s.block;
        return segments_.back().block;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<Segment> segments_;
};

// Decodes every record of the run into *records and counts them in their
// blocks. False on a layout error, with its file offset and description.
bool DecodeRecords(const RecordRun& run, std::vector<Record>* records, std::vector<Block>* blocks, std::size_t* badOffset,
                   std::string* why);

}  // namespace vdlxstream::detail

// Every status item reads and writes only the caller's record: each record
// is exactly as long as the item's record of the revision it names and ends
// where the caller's memory ends, so one byte too many stops the test. The
// records carry the values that make the items go furthest (the operation and
// on words of the chapter item, the sub-requests of driver information),
// zeros, and bytes without any terminator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/status_fuzz_entry.h"
#include "tests/exclude/api_fixture.h"
#include "tests/exclude/guarded_record.h"

namespace {

class RecordBounds : public apitest::ApiTest {};

// One way of filling a record: a byte for every field, then words at offsets.
struct Filling {
    const char* name;
    uint8_t byte;
    std::vector<std::pair<size_t, uint32_t>> words;
};

const Filling kFillings[] = {
    {"zeros", 0, {}},
    {"ones", 1, {}},
    {"no terminator", 0xFF, {}},
    {"switch on, first operation", 0, {{4, 1}, {8, 1}, {20, 5}, {24, 3}}},
    {"switch on, delete one", 0, {{4, 1}, {8, 2}, {16, 1}}},
    {"switch on, delete all", 0, {{4, 1}, {8, 3}}},
    {"tracking identifier", 'T', {{4, 256}}},
    {"user code", '1', {{4, 246}}},
};

std::vector<uint32_t> StatusIds() {
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 80; ++id) ids.push_back(id);
    for (uint32_t id = 257; id <= 269; ++id) ids.push_back(id);
    return ids;
}

TEST_F(RecordBounds, WritesReadOnlyTheRecordOfTheirRevision) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (uint32_t item : StatusIds()) {
        const vimbar::StatusItemRow* row = vimbar::StatusItemRowOf(item);
        ASSERT_NE(row, nullptr);
        for (uint32_t revision = 1; revision <= row->revision; ++revision) {
            const size_t size = vdlxfuzz::StatusRecordSize(h, item, revision);
            for (const Filling& f : kFillings) {
                SCOPED_TRACE("item " + std::to_string(item) + " revision " + std::to_string(revision) + ", " +
                             f.name);
                apitest::GuardedRecord r(size);
                ASSERT_NE(r.p(), nullptr);
                r.Fill(f.byte);
                r.Word(0, revision);
                for (const auto& [at, value] : f.words)
                    if (at + 4 <= size) r.Word(at, value);
                uint8_t mask[VDLX_MASK_BYTES] = {};
                const int32_t result = VDLXDrvSetStatus(h, item, r.p(), mask, 0);
                EXPECT_TRUE(result == -1 || result == 0) << result;
            }
        }
    }
}

TEST_F(RecordBounds, ReadsWriteOnlyTheRecordOfTheirRevision) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (uint32_t item : StatusIds()) {
        const vimbar::StatusItemRow* row = vimbar::StatusItemRowOf(item);
        ASSERT_NE(row, nullptr);
        for (uint32_t revision = 0; revision <= row->revision; ++revision) {
            const int32_t size = VDLXDrvGetStatus(h, item, nullptr, revision);
            if (size <= 0) continue;
            for (const Filling& f : kFillings) {
                SCOPED_TRACE("item " + std::to_string(item) + " revision " + std::to_string(revision) + ", " +
                             f.name);
                apitest::GuardedRecord r{size_t(size)};
                ASSERT_NE(r.p(), nullptr);
                r.Fill(f.byte);
                for (const auto& [at, value] : f.words)
                    if (at + 4 <= size_t(size)) r.Word(at, value);
                const int32_t result = VDLXDrvGetStatus(h, item, r.p(), revision);
                EXPECT_TRUE(result == -1 || result == size) << result;
            }
        }
    }
}

}  // namespace

// The all-capabilities record: its 1,232-byte layout at levels 5, 14 and 19
// against an offset table written out here, its address below 4 GB, and its
// release.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "exclude/caps.h"
#include "tests/exclude/api_fixture.h"


namespace {

using apitest::ApiTest;
using namespace vimbar;

enum Kind { kV, kL, kP2, kP4 };
struct Slot {
    int cap;
    int offset;  // value, pair, or the count of a list (its address 8-aligned after it)
    Kind kind;
    int status;
    int level = 0;
    int entry = 4;
    int after = 0;  // capability that must be nonzero
};

// The record's fields, one row each, as the layout gives them.
const Slot kSlots[] = {
    {1, 8, kV, 1},          {2, 12, kL, 2},         {3, 24, kL, 2, 0, 24},   {4, 40, kL, 3},
    {5, 56, kL, 3, 0, 64},  {6, 72, kL, 4},         {7, 88, kL, 4, 0, 64},   {8, 104, kV, 5},
    {9, 108, kV, 6},        {10, 112, kL, 7},       {11, 128, kL, 7, 0, 64}, {12, 144, kL, 7, 0, 8},
    {13, 160, kP2, 7},      {14, 164, kP2, 7},      {15, 168, kL, 8},        {16, 184, kL, 8, 0, 64},
    {17, 200, kV, 9},       {18, 204, kL, 10},      {19, 216, kV, 11},       {20, 220, kP2, 11},
    {21, 224, kP2, 11},     {22, 228, kV, 12},      {23, 232, kV, 13},       {24, 236, kV, 14},
    {25, 240, kV, 15},      {26, 244, kV, 15},      {27, 248, kV, 15},       {28, 252, kV, 15},
    {29, 256, kV, 15},      {30, 260, kL, 16},      {31, 272, kV, 17},       {32, 276, kL, 17, 0, 4, 31},
    {33, 288, kL, 17, 0, 64, 31}, {34, 304, kV, 18}, {35, 308, kV, 18, 0, 4, 34}, {36, 312, kV, 18, 0, 4, 34},
    {37, 316, kV, 18, 0, 4, 34}, {38, 320, kV, 18, 0, 4, 34}, {39, 324, kL, 19}, {40, 336, kL, 20},
    {41, 352, kL, 21},      {42, 368, kV, 22},      {43, 372, kV, 23},       {44, 376, kV, 24},
    {45, 380, kL, 25},      {46, 392, kV, 26},      {47, 396, kL, 27},       {48, 408, kV, 28},
    {49, 412, kV, 29},      {50, 416, kV, 30},      {51, 420, kV, 31},       {52, 424, kV, 32},
    {53, 428, kV, 33},      {54, 432, kL, 34},      {55, 448, kV, 35},       {56, 452, kL, 13},
    {57, 464, kV, 36},      {66, 468, kL, 20, 6},   {67, 480, kL, 21, 6},    {60, 496, kV, 38, 6},
    {257, 500, kV, 257},    {61, 504, kL, 39},      {62, 520, kV, 40},       {258, 524, kV, 40},
    {259, 528, kV, 40},     {63, 532, kV, 41},      {260, 536, kV, 41},      {261, 540, kV, 41},
    {64, 544, kV, 42},      {262, 548, kV, 42},     {263, 552, kV, 42},      {65, 556, kV, 43},
    {264, 560, kV, 43},     {265, 564, kV, 43},     {266, 568, kL, 259},     {267, 584, kL, 259, 0, 64},
    {268, 600, kL, 260},    {269, 616, kL, 260, 0, 64}, {270, 632, kV, 258}, {271, 636, kL, 261},
    {272, 648, kL, 261, 0, 64}, {69, 664, kV, 45},  {273, 668, kV, 263},     {274, 672, kV, 264},
    {275, 676, kL, 264},    {70, 688, kV, 46},      {71, 692, kV, 47},       {72, 696, kV, 48},
    {73, 700, kV, 49},      {74, 704, kV, 50},      {75, 708, kL, 51},       {76, 720, kV, 19},
    {77, 724, kL, 16},      {78, 736, kV, 16},      {79, 740, kV, 47},       {80, 744, kV, 52},
    {81, 748, kV, 53},      {82, 752, kV, 54},      {83, 756, kV, 10},       {276, 760, kV, 265},
    {277, 764, kL, 266},    {278, 776, kL, 267},    {279, 792, kL, 267, 0, 64}, {280, 808, kV, 268},
    {281, 812, kL, 269},    {282, 824, kL, 269, 0, 64}, {85, 840, kL, 56},   {86, 856, kL, 56, 0, 64},
    {84, 872, kV, 55},      {87, 876, kV, 57},      {88, 880, kV, 58},       {89, 884, kV, 59},
    {90, 888, kV, 59},      {91, 892, kV, 59},      {92, 896, kL, 60},       {93, 912, kL, 61},
    {94, 928, kV, 62},      {95, 932, kV, 63},      {96, 936, kV, 64},       {97, 940, kV, 65},
    {98, 944, kV, 66},      {99, 948, kV, 67},      {100, 952, kV, 67},      {101, 956, kV, 28, 14},
    {102, 960, kV, 28, 14}, {103, 964, kL, 15, 14}, {104, 976, kL, 15, 14},  {105, 992, kL, 14, 14},
    {106, 1008, kL, 14, 14}, {107, 1024, kL, 5, 14}, {108, 1040, kV, 68},    {109, 1044, kL, 68},
    {110, 1056, kV, 69},    {111, 1060, kV, 70},    {112, 1064, kV, 71},     {113, 1068, kV, 71, 0, 4, 112},
    {114, 1072, kV, 71, 0, 4, 112}, {115, 1076, kV, 71, 0, 4, 112}, {116, 1080, kV, 71, 0, 4, 112},
    {117, 1084, kV, 72},    {118, 1088, kV, 73},    {119, 1092, kV, 74},     {120, 1096, kV, 75},
    {121, 1100, kV, 76},    {122, 1104, kV, 77},    {123, 1108, kV, 78},     {124, 1112, kP4, 7, 16},
    {125, 1120, kP4, 7, 16}, {126, 1128, kV, 79},   {127, 1132, kL, 3, 16, 260}, {128, 1144, kV, 80, 19},
};

uint32_t Word(const uint8_t* r, int at) {
    uint32_t v = 0;
    std::memcpy(&v, r + at, 4);
    return v;
}
const uint8_t* Pointer(const uint8_t* r, int at) {
    uint64_t a = 0;
    std::memcpy(&a, r + at, 8);
    return reinterpret_cast<const uint8_t*>(uintptr_t(a));
}
int AddressOffset(int countOffset) { return (countOffset + 4 + 7) & ~7; }

class CapsRecord : public ApiTest {
protected:
    // The record of a handle, checked field by field against the item
    // queries of the same handle; every byte that no field covers is 0.
    void CheckRecord(int32_t h, int32_t level) {
        const int32_t address = VDLXDrvGetCaps(h, VDLX_CAPS_GATHER_ALL, nullptr);
        ASSERT_NE(address, 0);
        ASSERT_GT(address, 0) << "below 2 GB";
        // The query returns the record's address as an int32_t, so it is widened through uint32_t
        // before becoming a pointer; this only reaches the record because the driver places it
        // below 4 GB.
        const auto* r = reinterpret_cast<const uint8_t*>(uintptr_t(uint32_t(address)));
        // Kept in record_ at once, so TearDown frees the record even when a later ASSERT leaves
        // CheckRecord early.
        record_ = const_cast<uint8_t*>(r);

        // Each field's bytes are marked here as it is checked; any byte still unmarked at the end
        // must be 0.
        std::vector<bool> covered(kAllCapabilitiesSize, false);
        auto cover = [&](int at, int n) {
            for (int i = at; i < at + n; ++i) covered[size_t(i)] = true;
        };
        // The status bitmap is 64 bytes from level 6 and 32 below, the sizes item 0 reports.
        const int bitmapBytes = level >= 6 ? 64 : 32;
        std::vector<uint8_t> bitmap(size_t(bitmapBytes), 0);
        ASSERT_EQ(VDLXDrvGetCaps(h, 0, bitmap.data()), bitmapBytes);
        // Offset 0 holds the address of a copy of the status bitmap; that copy must match item 0's
        // fill byte for byte.
        ASSERT_NE(Pointer(r, 0), nullptr);
        EXPECT_EQ(std::memcmp(Pointer(r, 0), bitmap.data(), bitmap.size()), 0);
        cover(0, 8);
        auto statusOn = [&](int s) { return MaskHas(bitmap.data(), bitmapBytes, uint32_t(s)); };
        // Reads a capability's word from the record itself, not from an item query; a capability
        // missing from kSlots counts as 0.
        auto valueOf = [&](int cap) {
            for (const Slot& s : kSlots)
                if (s.cap == cap) return Word(r, s.offset);
            return 0u;
        };
        for (const Slot& s : kSlots) {
            // A field is gathered only if its offset is at most 464 or the level is 6 or above,
            // its status bit is set, the level reaches its minimum, and its `after` capability is
            // nonzero. For example, cap 35 at 308 needs cap 34 at 304; on the sample at level 5
            // that word is 0, so 308-320 stay 0.
            const bool gathered = (level >= 6 || s.offset <= 464) && statusOn(s.status) && level >= s.level &&
                                  (!s.after || valueOf(s.after) != 0);
            // A list spans its count, any padding and an 8-byte address. A count at 12 gives
            // (12+4+7)&~7 = 16, so 16+8-12 = 12 bytes. A count at 24 gives 32+8-24 = 16 bytes, 4
            // of them padding.
            const int width = s.kind == kL ? AddressOffset(s.offset) + 8 - s.offset : s.kind == kP4 ? 8 : 4;
            cover(s.offset, width);
            // Every byte of a field that was not gathered must still be 0.
            if (!gathered) {
                for (int i = 0; i < width; ++i) {
                    EXPECT_EQ(r[s.offset + i], 0) << "cap " << s.cap << " not gathered";
                }
                continue;
            }
            if (s.kind == kV) {
                // Compared as signed, so a -1 answer must appear as an all-ones word.
                EXPECT_EQ(int32_t(Word(r, s.offset)), VDLXDrvGetCaps(h, s.cap, nullptr)) << "cap " << s.cap;
            } else if (s.kind == kP2 || s.kind == kP4) {
                // The 8-byte buffer fits both pair kinds; only the first 4 bytes are compared for
                // kP2.
                uint8_t pair[8] = {};
                VDLXDrvGetCaps(h, s.cap, pair);
                EXPECT_EQ(std::memcmp(r + s.offset, pair, s.kind == kP2 ? 4 : 8), 0) << "cap " << s.cap;
            } else {
                const int32_t n = VDLXDrvGetCaps(h, s.cap, nullptr);
                const uint32_t count = Word(r, s.offset);
                // A negative or zero item count must be stored as a count of 0.
                EXPECT_EQ(int32_t(count), n > 0 ? n : 0) << "cap " << s.cap;
                // The bytes between the count word and the 8-aligned address must be 0.
                for (int i = s.offset + 4; i < AddressOffset(s.offset); ++i) {
                    EXPECT_EQ(r[i], 0) << "padding";
                }
                const uint8_t* list = Pointer(r, AddressOffset(s.offset));
                // An empty list must hold a null address rather than an empty block.
                if (count == 0) {
                    EXPECT_EQ(list, nullptr) << "cap " << s.cap;
                    continue;
                }
                ASSERT_NE(list, nullptr) << "cap " << s.cap;
                // The buffer is count × entry bytes. entry is 24 or 64 for name slots, 8 for cap
                // 12 and 260 for cap 127.
                std::vector<uint8_t> own(size_t(count) * size_t(s.entry), 0);
                // This fill follows the count call at 722 on the same handle, as the
                // size-then-fill protocol requires; a fill without that count would be refused
                // with -1.
                ASSERT_EQ(VDLXDrvGetCaps(h, s.cap, own.data()), int32_t(count));
                EXPECT_EQ(std::memcmp(list, own.data(), own.size()), 0) << "cap " << s.cap;
            }
        }
        // Any byte outside every row of kSlots must be 0.
        for (size_t i = 0; i < kAllCapabilitiesSize; ++i) {
            if (!covered[i]) {
                EXPECT_EQ(r[i], 0) << "byte " << i << " belongs to no field";
            }
        }
    }
    // Frees the record only if a test has not taken it over (record_ set back to null), and does
    // so before the base teardown.
    void TearDown() override {
        if (record_) FreeAllCapabilities(record_);
        ApiTest::TearDown();
    }
    uint8_t* record_ = nullptr;
};

TEST_F(CapsRecord, Level5HoldsTheFieldsUpTo464) {
    const int32_t h = Open("P1", 5);
    ASSERT_NE(h, 0);
    CheckRecord(h, 5);
    ASSERT_NE(record_, nullptr);
    // Values read from the sample model by hand.
    EXPECT_EQ(Word(record_, 8), 1u);     // capability 1
    // Three paper sources, listed at 16 as 7, 1 and 4 (Auto Select, Tray 1, Bypass Tray).
    EXPECT_EQ(Word(record_, 12), 3u);    // paper sources
    const uint8_t* sources = Pointer(record_, 16);
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(Word(sources, 0), 7u);
    EXPECT_EQ(Word(sources, 4), 1u);
    EXPECT_EQ(Word(sources, 8), 4u);
    EXPECT_EQ(Word(record_, 24), 3u);
    // Name slots for item 3 are 24 bytes wide, so the second name starts at +24.
    EXPECT_STREQ(reinterpret_cast<const char*>(Pointer(record_, 32)) + 24, "Tray 1");
    EXPECT_EQ(Word(record_, 108), 1u);   // landscape
    EXPECT_EQ(Word(record_, 200), 999u); // copies
    EXPECT_EQ(Word(record_, 236), 1u);   // capability 24
    EXPECT_EQ(Word(record_, 272), 1u);   // watermark function
    // The stamp list holds only the scratch stamp, numbered 256.
    EXPECT_EQ(Word(record_, 276), 1u);   // the scratch stamp alone
    EXPECT_EQ(Word(Pointer(record_, 280), 0), 256u);
    // Cap 34 is 0, so caps 35-38, which name 34 as `after`, are not gathered.
    EXPECT_EQ(Word(record_, 304), 0u);   // no shift margin: 308-320 stay 0
    EXPECT_EQ(Word(record_, 380), 0u);   // emulations refused: no list
    // Every field from 468 on needs level 6, so at level 5 those bytes must all be 0.
    for (size_t i = 468; i < kAllCapabilitiesSize; ++i) ASSERT_EQ(record_[i], 0) << i;
}

// At level 14 the rows with minimum level 14 (caps 101-107) are gathered. Caps 124-127 need level
// 16, so their bytes from 1112 on stay 0.
TEST_F(CapsRecord, Level14) {
    const int32_t h = Open("P1", 14);
    ASSERT_NE(h, 0);
    CheckRecord(h, 14);
    ASSERT_NE(record_, nullptr);
    EXPECT_EQ(Word(record_, 704), 1u);  // level above 9
    EXPECT_EQ(Word(record_, 756), 8u);  // job password length
    EXPECT_EQ(Word(record_, 932), 1u);  // level above 12
    for (size_t i = 1112; i < kAllCapabilitiesSize; ++i) ASSERT_EQ(record_[i], 0) << i;
}

TEST_F(CapsRecord, Level19AddressAndRelease) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    CheckRecord(h, 19);
    ASSERT_NE(record_, nullptr);
    // At level 19 the kP4 pairs of caps 124 and 125 are gathered and nonzero.
    EXPECT_NE(Word(record_, 1112), 0u);  // the long custom-size pairs
    EXPECT_EQ(Word(record_, 1120 + 4) != 0, true);
    // Status item 80 is never offered: everything from 1144 on stays 0.
    for (size_t i = 1144; i < kAllCapabilitiesSize; ++i) ASSERT_EQ(record_[i], 0) << i;
    // Exactly one live record exists before the release.
    EXPECT_EQ(LiveCapabilityRecords(), 1);

    // The record outlives its handle; any nonzero handle frees it, once.
    void* record = record_;
    // Cleared so TearDown does not free the record a second time.
    record_ = nullptr;
    Close(h);
    // Handle 12345 was never opened: any nonzero handle releases the record, even after its own
    // handle is closed.
    EXPECT_EQ(VDLXDrvGetCaps(12345, VDLX_CAPS_FREE_ALL, record), 1);
    EXPECT_EQ(LiveCapabilityRecords(), 0);
    EXPECT_EQ(VDLXDrvGetCaps(12345, VDLX_CAPS_FREE_ALL, record), 0) << "a second release is refused";
    // Handle 0 is refused with -1 before the record is looked at.
    EXPECT_EQ(VDLXDrvGetCaps(0, VDLX_CAPS_FREE_ALL, record), -1);
    // A null record answers 1 with nothing to free.
    EXPECT_EQ(VDLXDrvGetCaps(1, VDLX_CAPS_FREE_ALL, nullptr), 1);
    uint8_t forged[kAllCapabilitiesSize] = {};
    // A zeroed block the driver never handed out is not released and answers 0.
    EXPECT_EQ(VDLXDrvGetCaps(1, VDLX_CAPS_FREE_ALL, forged), 0);
}

// The record is the caller's, who may write into it: handing it back frees
// the blocks the driver allocated for it, never the addresses the record
// holds by then (a block of the caller's, static memory, an address where
// nothing was allocated). The driver's own lists go with it all the same (the
// sanitizer build's leak check sees them).
TEST_F(CapsRecord, HandedBackRecordFreesOnlyWhatTheDriverAllocated) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    const int32_t address = VDLXDrvGetCaps(h, VDLX_CAPS_GATHER_ALL, nullptr);
    ASSERT_NE(address, 0);
    auto* record = reinterpret_cast<uint8_t*>(uintptr_t(uint32_t(address)));
    // Both lists must be nonempty, so their addresses at 16 and 48 are ones the driver allocated.
    ASSERT_NE(Word(record, 12), 0u);  // the paper sources' list at 16
    ASSERT_NE(Word(record, 40), 0u);  // the media types' list at 48
    void* own = std::malloc(64);
    ASSERT_NE(own, nullptr);
    static uint8_t fixed[64];
    const uint64_t addresses[] = {reinterpret_cast<uintptr_t>(own), reinterpret_cast<uintptr_t>(fixed), 0x1234};
    // The addresses at 0, 16 and 48 are overwritten with the caller's heap block, static memory
    // and an address where nothing was allocated; the release must free the driver's own blocks
    // and leave these three alone.
    std::memcpy(record + 0, &addresses[0], 8);   // the bitmap's address
    std::memcpy(record + 16, &addresses[1], 8);
    std::memcpy(record + 48, &addresses[2], 8);
    EXPECT_EQ(VDLXDrvGetCaps(h, VDLX_CAPS_FREE_ALL, record), 1);
    EXPECT_EQ(LiveCapabilityRecords(), 0);
    // Writing into own after the release shows the driver did not free it; under the sanitizer a
    // use after free would be reported here.
    std::memset(own, 0x5A, 64);  // still the caller's block
    std::free(own);
}

TEST_F(CapsRecord, StaleHandleGathersNothing) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    Close(h);
    // A closed handle gathers nothing: -1, and no record is left live.
    EXPECT_EQ(VDLXDrvGetCaps(h, VDLX_CAPS_GATHER_ALL, nullptr), -1);
    EXPECT_EQ(LiveCapabilityRecords(), 0);
}

}  // namespace

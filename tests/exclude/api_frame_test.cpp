// The frame of the application interface: interface levels from the driver
// initialisation file and the caller, the per-level limits, availability,
// handles and the last-error rules.
#include <gtest/gtest.h>

#include "exclude/api.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace vimbar;

struct LevelCase {
    const char* ini;  // VDLXAPIVer, "" for no key
    int32_t result;   // VDLXDrvCheckAPIVer
    int32_t current;  // current level afterwards (from 3)
};

class ApiLevels : public ApiTest, public ::testing::WithParamInterface<LevelCase> {};

// SetIniLevel writes the driver initialisation file, and CheckAPIVer both returns the level it
// read and stores it as the requested level. On its own it never raises the current level above 3;
// raising it waits for Init.
TEST_P(ApiLevels, CheckApiVerReadsTheDriverIni) {
    const LevelCase& c = GetParam();
    SetIniLevel(c.ini);
    EXPECT_EQ(VDLXDrvCheckAPIVer("P1"), c.result);
    EXPECT_EQ(Globals().requestedLevel, c.result);
    EXPECT_EQ(GetApiLevel(), c.current);
}

// Across every row, the current level is the smaller of the returned level and 3. Example: "25" is
// clamped to 19, so the current level stays 3, while "2" lowers it to 2. A missing key and "-1"
// both give 3, but "-5" passes through unchanged.
INSTANTIATE_TEST_SUITE_P(Table, ApiLevels,
                         ::testing::Values(LevelCase{"", 3, 3}, LevelCase{"-1", 3, 3}, LevelCase{"25", 19, 3},
                                           LevelCase{"20", 19, 3}, LevelCase{"19", 19, 3}, LevelCase{"2", 2, 2},
                                           LevelCase{"0", 0, 0}, LevelCase{"-5", -5, -5},
                                           LevelCase{"12", 12, 3}));

// A null or empty name returns 0 yet still sets the requested level to 19. The fixture writes no
// initialisation file, so "P1" gets the default 3.
TEST_F(ApiTest, CheckApiVerWithoutNameOrIni) {
    EXPECT_EQ(VDLXDrvCheckAPIVer(nullptr), 0);
    EXPECT_EQ(VDLXDrvCheckAPIVer(""), 0);
    EXPECT_EQ(Globals().requestedLevel, 19);
    // No driver initialisation file at all: level 3.
    EXPECT_EQ(VDLXDrvCheckAPIVer("P1"), 3);
    // A printer that does not exist: the bare file name is looked up elsewhere.
    EXPECT_EQ(VDLXDrvCheckAPIVer("Nobody"), 3);
}

// printer is the level in the initialisation file, caller is the level in the Init info, and
// current is the level expected afterwards.
struct InitCase {
    int32_t printer, caller, current;
};
class ApiInit : public ApiTest, public ::testing::WithParamInterface<InitCase> {};

// Init with flag 1 returns 1 and sets the smaller of the requested and the caller's level.
// Example: {25, 25} gives 19, because CheckAPIVer already clamped 25 to 19. The all-ones first
// field of the info does not alter the outcome.
TEST_P(ApiInit, InitTakesTheSmallerLevel) {
    const InitCase& c = GetParam();
    SetIniLevel(std::to_string(c.printer));
    VDLXDrvCheckAPIVer("P1");
    VdlxApiInitInfo info{0xFFFFFFFFu, c.caller};
    EXPECT_EQ(VDLXDrvInit(1, &info), 1);
    EXPECT_EQ(GetApiLevel(), c.current);
}

INSTANTIATE_TEST_SUITE_P(Table, ApiInit,
                         ::testing::Values(InitCase{19, 7, 7}, InitCase{19, 25, 19}, InitCase{25, 25, 19},
                                           InitCase{10, 12, 10}, InitCase{12, -1, -1}));

// Flag 0 returns 0 and leaves the level at 3 despite the caller's 5. Flag 1 with no info takes the
// requested 12 as it stands.
TEST_F(ApiTest, InitWithFlagZeroChangesNothing) {
    SetIniLevel("12");
    VDLXDrvCheckAPIVer("P1");
    VdlxApiInitInfo info{0, 5};
    EXPECT_EQ(VDLXDrvInit(0, &info), 0);
    EXPECT_EQ(GetApiLevel(), 3);
    EXPECT_EQ(VDLXDrvInit(1, nullptr), 1);
    EXPECT_EQ(GetApiLevel(), 12);
}

struct LimitCase {
    int32_t level;
    int statusFirst, statusSecond, capsFirst, capsSecond;
};
class ApiLimits : public ApiTest, public ::testing::WithParamInterface<LimitCase> {};

// For each level, index 0 gives the limit for items below 256 and index 1 the limit for items
// above it. Example: level 6 allows status items up to 45 and 264. Capability index 2 is 3 in
// every row.
TEST_P(ApiLimits, PerLevelLimits) {
    const LimitCase& c = GetParam();
    EXPECT_EQ(GetStatusItemLimitAt(c.level, 0), c.statusFirst);
    EXPECT_EQ(GetStatusItemLimitAt(c.level, 1), c.statusSecond);
    EXPECT_EQ(GetCapabilityLimitAt(c.level, 0), c.capsFirst);
    EXPECT_EQ(GetCapabilityLimitAt(c.level, 1), c.capsSecond);
    EXPECT_EQ(GetCapabilityLimitAt(c.level, 2), 3);
}

// Levels outside 0..19 use the nearest row instead of indexing past the table.
INSTANTIATE_TEST_SUITE_P(Table, ApiLimits,
                         ::testing::Values(LimitCase{0, 0, 0, 0, 0}, LimitCase{1, 35, 35, 55, 55},
                                           LimitCase{3, 35, 35, 56, 56}, LimitCase{5, 36, 36, 57, 57},
                                           LimitCase{6, 45, 264, 69, 275}, LimitCase{9, 47, 264, 71, 275},
                                           LimitCase{10, 54, 269, 83, 282}, LimitCase{13, 67, 269, 100, 282},
                                           LimitCase{15, 78, 269, 123, 282}, LimitCase{18, 79, 269, 127, 282},
                                           LimitCase{19, 80, 269, 144, 282}, LimitCase{25, 80, 269, 144, 282},
                                           LimitCase{-7, 0, 0, 0, 0}, LimitCase{0x7FFFFFFF, 80, 269, 144, 282}));

// Item n sits at byte (n-1)/8, counting bits from the most significant. So 1 maps to mask[0] 0x80,
// 9 to mask[1] 0x80, and 257 to mask[32] 0x80. Item 513 would need byte 64, so it is dropped. A
// 32-byte length cannot hold 257, and item 0 is never present.
TEST_F(ApiTest, BitNumberingOfItemMasks) {
    uint8_t mask[64] = {};
    MaskSet(mask, 64, 1);
    MaskSet(mask, 64, 9);
    MaskSet(mask, 64, 257);
    MaskSet(mask, 64, 513);  // beyond the mask: ignored
    EXPECT_EQ(mask[0], 0x80);
    EXPECT_EQ(mask[1], 0x80);
    EXPECT_EQ(mask[32], 0x80);
    EXPECT_TRUE(MaskHas(mask, 64, 257));
    EXPECT_FALSE(MaskHas(mask, 32, 257));
    EXPECT_FALSE(MaskHas(mask, 64, 0));
}

TEST_F(ApiTest, AvailabilityMasksOfThisBuild) {
    // Status items 1-36, 38-43, 45-79, 257-262 and 264-269; capabilities 1-57,
    // 60-67, 69-127, 257-272 and 274-282. Status 52-54 and capabilities 80-82
    // hang on build functions that this build carries.
    uint8_t status[64], caps[64];
    // These masks list what the build provides. Status item 79 is found even though the process
    // has not been raised above level 3.
    BuildAvailabilityMask(kStatusItems, status);
    BuildAvailabilityMask(kCapabilityItems, caps);
    for (uint32_t id : {1u, 36u, 38u, 43u, 45u, 52u, 53u, 54u, 79u, 257u, 262u, 264u, 269u})
        EXPECT_TRUE(MaskHas(status, 64, id)) << "status " << id;
    // Each id lies just outside one listed range. 512 is the last bit a 64-byte mask can hold.
    for (uint32_t id : {37u, 44u, 80u, 256u, 263u, 270u, 512u}) EXPECT_FALSE(MaskHas(status, 64, id)) << "status " << id;
    for (uint32_t id : {1u, 57u, 60u, 67u, 69u, 80u, 81u, 82u, 127u, 257u, 272u, 274u, 282u})
        EXPECT_TRUE(MaskHas(caps, 64, id)) << "capability " << id;
    for (uint32_t id : {58u, 59u, 68u, 128u, 144u, 273u, 283u}) EXPECT_FALSE(MaskHas(caps, 64, id)) << "capability " << id;
}

// Level 7 allows status items up to 46, between the rows for 5 (36) and 9 (47).
TEST_F(ApiTest, EnableAndDisableTwoPrintersOfDifferentLevels) {
    const int32_t h1 = Open("P1", 7);
    ASSERT_NE(h1, 0);
    EXPECT_TRUE(IsItemAvailable(kStatusItems, 46));   // level 7: items up to 46
    EXPECT_FALSE(IsItemAvailable(kStatusItems, 47));
    // The second printer's driver file now says 12: the masks are rebuilt
    // for the whole process.
    const int32_t h2 = Open("P2", 12);
    ASSERT_NE(h2, 0);
    EXPECT_NE(h1, h2);
    EXPECT_TRUE(IsItemAvailable(kStatusItems, 60));
    EXPECT_FALSE(IsItemAvailable(kStatusItems, 61));
    EXPECT_EQ(GetApiLevel(), 12);
    EXPECT_EQ(LiveHandleCount(), 2);
    VdlxValueRecord r{};
    // Item 9 read through h1 still answers after P2's Open raised the process level.
    EXPECT_EQ(VDLXDrvGetStatus(h1, 9, &r, 1), 32);
    EXPECT_EQ(r.value, 1u);
    EXPECT_EQ(VDLXDrvDisable(h1), 1);
    EXPECT_EQ(LiveHandleCount(), 1);
    // The disabled handle is stale now, the other one still works.
    EXPECT_EQ(VDLXDrvGetStatus(h1, 9, &r, 1), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h1), -1);
    EXPECT_EQ(VDLXDrvGetStatus(h2, 9, &r, 1), 32);
    EXPECT_EQ(VDLXDrvDisable(h2), 1);
    EXPECT_EQ(LiveHandleCount(), 0);
    // With no live handle left, no context stays in the cache.
    EXPECT_EQ(core::CachedContextCount(2), 0);
}

// Null, empty and unknown printer names all yield handle 0 and add no live handle.
TEST_F(ApiTest, EnableRefusesWhatItCannotOpen) {
    EXPECT_EQ(VDLXDrvEnable(nullptr), 0);
    EXPECT_EQ(VDLXDrvEnable(""), 0);
    EXPECT_EQ(VDLXDrvEnable("Nobody"), 0);
    EXPECT_EQ(LiveHandleCount(), 0);
}

TEST_F(ApiTest, ForgedAndStaleHandlesAreRefused) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    VdlxValueRecord r = Value(1);
    uint8_t devmode[VDLX_DEVMODE_SIZE];
    for (int32_t forged : {h + 1, h ^ 0x10000, 0x7FFF0001, -1, 1}) {
        // The list may contain h itself (for example when h is 1), and that value is skipped.
        // Every other value is refused: -1 from the status, devmode and last-error calls, 0 from
        // the quality calls, and 1 from Disable without closing the real handle.
        if (forged == h) continue;
        EXPECT_EQ(VDLXDrvGetStatus(forged, 9, &r, 1), -1) << forged;
        EXPECT_EQ(VDLXDrvSetStatus(forged, 9, &r, nullptr, 0), -1) << forged;
        EXPECT_EQ(VDLXDrvGetDevmode(forged, 4, devmode), -1) << forged;
        EXPECT_EQ(VDLXDrvGetLastError(forged), -1) << forged;
        EXPECT_EQ(VDLXDrvSaveQualityData(forged), 0) << forged;
        EXPECT_EQ(VDLXDrvRestoreQualityData(forged), 0) << forged;
        EXPECT_EQ(VDLXDrvDisable(forged), 1) << forged;
    }
    EXPECT_EQ(VDLXDrvDisable(0), 1);
    EXPECT_EQ(LiveHandleCount(), 1);
    Close(h);
    // A new handle in the same slot is another handle.
    const int32_t again = Open("P1", 19);
    ASSERT_NE(again, 0);
    EXPECT_NE(again, h);
    // The closed handle stays refused although its slot is in use again.
    EXPECT_EQ(VDLXDrvGetStatus(h, 9, &r, 1), -1);
    EXPECT_EQ(VDLXDrvGetStatus(again, 9, &r, 1), 32);
}

// A context reached through an interface handle has a work area but no module state.
TEST_F(ApiTest, ContextCarriesNoUserInterfaceState) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->workArea, nullptr);
    EXPECT_EQ(ctx->workArea->moduleState, nullptr);
}

// At level 8 a failing call stores no code, so GetLastError answers -1 even for a live handle.
TEST_F(ApiTest, LastErrorIsKeptOnlyAboveLevelEight) {
    const int32_t h = Open("P1", 8);
    ASSERT_NE(h, 0);
    VdlxValueRecord r{};
    EXPECT_EQ(VDLXDrvGetStatus(h, 80, &r, 1), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), -1);
    EXPECT_EQ(VDLXDrvGetLastError(0), -1);
    // The order file, then CheckAPIVer, then Init is needed. Init takes the smaller of the
    // requested and the caller's level, and the request would otherwise still be 8. The same
    // handle then reports 0 without being enabled again.
    VdlxApiInitInfo info{0, 9};
    SetIniLevel("9");
    VDLXDrvCheckAPIVer("P1");
    VDLXDrvInit(1, &info);
    EXPECT_EQ(VDLXDrvGetLastError(h), 0);
    EXPECT_EQ(VDLXDrvGetStatus(h, 80, &r, 1), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 2);
    // A successful call leaves the code in place.
    EXPECT_EQ(VDLXDrvGetStatus(h, 9, &r, 1), 32);
    EXPECT_EQ(VDLXDrvGetLastError(h), 2);
    // Devmode flags 1 and 2 clear it first; flag 4 does not.
    uint8_t dm[VDLX_DEVMODE_SIZE];
    // A missing record makes SetStatus fail with code 5, which the devmode calls below either keep
    // or clear.
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, nullptr, nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 5);
    EXPECT_EQ(VDLXDrvGetDevmode(h, 4, dm), VDLX_DEVMODE_SIZE);
    EXPECT_EQ(VDLXDrvGetLastError(h), 5);
    EXPECT_EQ(VDLXDrvGetDevmode(h, 2, dm), VDLX_DEVMODE_SIZE);
    EXPECT_EQ(VDLXDrvGetLastError(h), 0);
}

}  // namespace

// The status dispatchers: availability and level gates, record revisions,
// rollback of a refused set and the changed-items mask.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/devmode/devmode_buffer.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace vimbar;
namespace sid = core::sid;

struct RefusedCase {
    int32_t level;
    uint32_t item;
    bool set;         // SetStatus, else GetStatus
    int32_t error;    // last error afterwards
    uint32_t revision = 1;
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << "L" << c.level << " item " << c.item << (c.set ? " set" : " get");
}

class StatusRefused : public ApiTest, public ::testing::WithParamInterface<RefusedCase> {};

// Items this build never offers, items beyond the level and items that can
// only be read or have no procedures, in one table.
TEST_P(StatusRefused, AnswersMinusOneWithTheCode) {
    const RefusedCase& c = GetParam();
    const int32_t h = Open("P1", c.level);
    ASSERT_NE(h, 0);
    std::vector<uint8_t> record(1024, 0);
    record[0] = 1;
    // A known code first, to tell "no new code" from "code 0".
    VDLXDrvSetStatus(h, 9, nullptr, nullptr, 0);
    ASSERT_EQ(VDLXDrvGetLastError(h), 5);
    uint8_t mask[64];
    std::memset(mask, 0xFF, sizeof mask);
    const int32_t r = c.set ? VDLXDrvSetStatus(h, c.item, record.data(), mask, 0)
                            : VDLXDrvGetStatus(h, c.item, record.data(), c.revision);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
    if (c.set) {
        for (int i = 0; i < 64; ++i) EXPECT_EQ(mask[i], 0) << "a refused set clears the mask: byte " << i;
    }
}

// A set that ends before its procedure ran clears the caller's mask too, of
// the size the level gives it.
TEST_F(ApiTest, EarlyEndOfASetClearsTheMask) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    VdlxValueRecord r = Value(2);
    uint8_t mask[64];
    struct Case {
        const char* what;
        int32_t handle;
        void* record;
        int32_t mode;
        int32_t result;
    } cases[] = {
        {"no record", h, nullptr, 0, -1},
        {"handle 0", 0, &r, 0, -1},
        {"a stale handle", h + 0x10000, &r, 0, -1},
    };
    for (const Case& c : cases) {
        std::memset(mask, 0xFF, sizeof mask);
        EXPECT_EQ(VDLXDrvSetStatus(c.handle, 9, c.record, mask, c.mode), c.result) << c.what;
        for (int i = 0; i < 64; ++i) EXPECT_EQ(mask[i], 0) << c.what << ": byte " << i;
    }
    // Mode 2 with a newer record applies nothing: nothing changed.
    r.revision = 5;
    std::memset(mask, 0xFF, sizeof mask);
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, &r, mask, 2), 1);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(mask[i], 0) << "mode 2: byte " << i;
    // Below level 6 the mask is 32 bytes: the bytes after them stay.
    const int32_t low = Open("P2", 5);
    ASSERT_NE(low, 0);
    std::memset(mask, 0xFF, sizeof mask);
    EXPECT_EQ(VDLXDrvSetStatus(low, 9, nullptr, mask, 0), -1);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(mask[i], 0) << i;
    for (int i = 32; i < 64; ++i) EXPECT_EQ(mask[i], 0xFF) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatusRefused,
    ::testing::Values(
        // never offered by this build, whatever the level
        RefusedCase{19, 37, false, 2}, RefusedCase{19, 44, true, 2}, RefusedCase{19, 80, false, 2},
        RefusedCase{19, 80, true, 2}, RefusedCase{19, 263, false, 2}, RefusedCase{19, 0, false, 2},
        RefusedCase{19, 270, true, 2}, RefusedCase{19, 600, false, 2},
        // beyond the level
        RefusedCase{9, 48, false, 2}, RefusedCase{9, 265, true, 2}, RefusedCase{12, 61, false, 2},
        // available, but without a set procedure (and 36 without any)
        RefusedCase{19, 36, true, 100}, RefusedCase{19, 258, true, 100}, RefusedCase{19, 54, true, 100},
        RefusedCase{19, 63, true, 100}, RefusedCase{19, 75, true, 100},
        // a read without a get procedure leaves the code as it was
        RefusedCase{19, 36, false, 5}, RefusedCase{19, 258, false, 5},
        // a revision newer than the item's
        RefusedCase{19, 9, false, 6, 2}, RefusedCase{19, 8, false, 6, 4}));

TEST_F(ApiTest, GetSizesAndStampsTheRevision) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    EXPECT_EQ(VDLXDrvGetStatus(h, 9, nullptr, 0), 32);
    EXPECT_EQ(VDLXDrvGetStatus(h, 7, nullptr, 0), 32);
    EXPECT_EQ(VDLXDrvGetStatus(h, 8, nullptr, 1), 32);
    VdlxPaperSizeRecord p{};
    std::memset(&p, 0xEE, sizeof p);
    // Revision 0 is the item's own: the record is filled as revision 2.
    EXPECT_EQ(VDLXDrvGetStatus(h, 7, &p, 0), 32);
    EXPECT_EQ(p.revision, 2u);
    EXPECT_EQ(p.paperSize, 9u);  // A4
    EXPECT_EQ(p.orientation, 0u);
    for (uint8_t b : p.reserved) EXPECT_EQ(b, 0xEE);  // bytes not named stay as passed
    EXPECT_EQ(VDLXDrvGetStatus(h, 7, &p, 1), 32);
    EXPECT_EQ(p.revision, 1u);
    EXPECT_EQ(VDLXDrvGetStatus(h, 7, &p, 3), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 6);
}

// Revision 0 is the newest revision the level knows: a level-3 program that
// sizes its buffer with revision 0 gets a revision-1 record of that size.
TEST_F(ApiTest, RevisionZeroFollowsTheLevel) {
    const int32_t h = Open("P1", 3);
    ASSERT_NE(h, 0);
    VdlxOutPaperSizeRecord o{};
    EXPECT_EQ(VDLXDrvGetStatus(h, 8, nullptr, 0), 32);
    EXPECT_EQ(VDLXDrvGetStatus(h, 8, &o, 0), 32);
    EXPECT_EQ(o.revision, 1u);
    VdlxPaperSizeRecord p{};
    EXPECT_EQ(VDLXDrvGetStatus(h, 7, &p, 0), 32);
    EXPECT_EQ(p.revision, 1u);
    EXPECT_EQ(p.paperSize, 9u);
}

TEST_F(ApiTest, SetWithANewerRecordOrModeTwo) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    VdlxValueRecord r = Value(3);
    r.revision = 5;
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, &r, nullptr, 2), 1);  // nothing done
    VdlxValueRecord got{};
    ASSERT_EQ(VDLXDrvGetStatus(h, 9, &got, 1), 32);
    EXPECT_EQ(got.value, 1u);
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, &r, nullptr, 0), 1);  // applied, the item's revision
    ASSERT_EQ(VDLXDrvGetStatus(h, 9, &got, 1), 32);
    EXPECT_EQ(got.value, 3u);
    r.revision = 1;
    r.value = 4;
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, &r, nullptr, 0), 0);
}

TEST_F(ApiTest, SuccessfulSetLeavesPresetNumber255) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    ASSERT_NE(uint8_t(core::GetSettingValue(ctx, sid::rdmPresetNo)), 255);
    VdlxValueRecord r = Value(2);
    ASSERT_EQ(VDLXDrvSetStatus(h, 9, &r, nullptr, 0), 0);
    // A signed byte setting: the stored byte is 0xFF.
    EXPECT_EQ(uint8_t(core::GetSettingValue(ctx, sid::rdmPresetNo)), 255);
}

TEST_F(ApiTest, RefusedSetRestoresTheDevmodeAndClearsTheMask) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    // Copies 1000 is beyond the model's range (1-999).
    std::vector<BYTE> before(ctx->devmode, ctx->devmode + core::kDevmodeTotalSize);
    uint8_t mask[64];
    std::memset(mask, 0xFF, sizeof mask);
    VdlxValueRecord r = Value(1000);
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, &r, mask, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 7);
    for (uint8_t b : mask) EXPECT_EQ(b, 0);
    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, before.size()), 0);

    // A custom paper size that the set writes and the range check refuses
    // only after the paper size was... : width 0 is refused at once.
    VdlxPaperSizeRecord p{};
    p.revision = 1;
    p.paperSize = 256;
    p.width = 0;
    p.length = 2970;
    std::memset(mask, 0xFF, sizeof mask);
    EXPECT_EQ(VDLXDrvSetStatus(h, 7, &p, mask, 0), -1);
    for (uint8_t b : mask) EXPECT_EQ(b, 0);
    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, before.size()), 0);
}

// The set writes the custom size, the rules run, and the check then finds
// that the public fields could not hold the record's width: everything the
// set did to the device mode is undone.
TEST_F(ApiTest, FailedCheckRollsTheDevmodeBack) {
    InstallCustomSizeModel();
    const int32_t h = Open("P1", 12);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    std::vector<BYTE> before(ctx->devmode, ctx->devmode + core::kDevmodeTotalSize);
    const core::SettingWord paper = core::GetSettingValue(ctx, sid::dmPaperSize);
    VdlxPaperSizeRecord p{};
    p.revision = 1;
    p.paperSize = 256;
    p.width = 0x10000 + 2100;  // in range on its low 16 bits
    p.length = 2970;
    uint8_t mask[64];
    std::memset(mask, 0xFF, sizeof mask);
    EXPECT_EQ(VDLXDrvSetStatus(h, 7, &p, mask, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 7);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(mask[i], 0) << i;
    EXPECT_EQ(core::GetSettingValue(ctx, sid::dmPaperSize), paper);
    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, before.size()), 0);
}

// A handle enabled at level 7 has rule states for items up to 264; a later
// level of 19 (another printer's) walks items up to 269 without going past.
TEST_F(ApiTest, RuleStateWalkStaysInsideItsTable) {
    const int32_t h = Open("P1", 7);
    ASSERT_NE(h, 0);
    core::PrinterContext* ctx = ContextOfHandle(h);
    ASSERT_EQ(StateOfContext(ctx)->ruleItems, 264);
    SetIniLevel("19");
    VDLXDrvCheckAPIVer("P2");
    VdlxApiInitInfo info{0, 19};
    VDLXDrvInit(1, &info);
    ASSERT_EQ(GetApiLevel(), 19);
    VdlxValueRecord r = Value(2);
    EXPECT_EQ(VDLXDrvSetStatus(h, 9, &r, nullptr, 0), 0);
}

}  // namespace

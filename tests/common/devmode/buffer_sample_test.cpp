// The device mode that opening a context builds for the sample office
// printer, byte for byte where the values follow from the driver defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/context/context.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/model/loading.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

class SampleDevmode : public coretest::SamplePrinterTest {};

TEST_F(SampleDevmode, OpenModeZeroBuildsACompleteDevmode) {
    ASSERT_NE(open_, nullptr);
    ASSERT_NE(open_->devmode, nullptr);
    const BYTE* dm = open_->devmode;
    // Public part: the driver's sizes and versions, the defaults.
    EXPECT_EQ(ReadLe16(dm + 64), 0x401);
    EXPECT_EQ(ReadLe16(dm + 66), 0x400);
    EXPECT_EQ(ReadLe16(dm + 68), 220);
    EXPECT_EQ(ReadLe16(dm + 70), 1016);
    EXPECT_EQ(ReadLeS16(dm + 76), 1);    // portrait
    EXPECT_EQ(ReadLeS16(dm + 78), 9);    // A4, the model's default paper
    EXPECT_EQ(ReadLeS16(dm + 84), 100);  // scale
    EXPECT_EQ(ReadLeS16(dm + 86), 1);    // copies
    EXPECT_EQ(ReadLeS16(dm + 90), 600);  // print quality
    EXPECT_EQ(ReadLeS16(dm + 96), 600);  // y resolution
    EXPECT_EQ(ReadLeS16(dm + 98), 3);    // TrueType option
    // The checks set these bits whatever the model says.
    const uint32_t always = kDmOrientation | kDmPaperSize | kDmCopies | kDmDefaultSource | kDmPrintQuality |
                            kDmDuplex | kDmTTOption;
    EXPECT_EQ(ReadLe32(dm + 72) & always, always);
    // Private header, worked out by hand.
    const BYTE header[] = {'V', 'D', 'L', 'X', 0, 0, 0, 0, 'M', 'a', 'r', 'l', 'i', 't', '.', 'i', 'n', 'i', 0};
    EXPECT_EQ(0, std::memcmp(dm + 220, header, sizeof header));
    EXPECT_EQ(0, std::memcmp(dm + 244, "01.00\0", 6));
    EXPECT_EQ(0, std::memcmp(dm + 260, "01.00\0", 6));
    const BYTE tail[] = {'p', 'r', 'i', 'v', 0xF8, 0x03, 0, 0, 0x4C, 0x01, 0, 0, 0, 0, 0xD4, 0x04, 0x64, 0x19, 0};
    EXPECT_EQ(0, std::memcmp(dm + 349, tail, sizeof tail));
    EXPECT_EQ(dm[368], 117);  // rdmMachineID
    EXPECT_EQ(dm[811], 1);    // rdmDriverType of RDMDRIVERTYPE_EXP
    EXPECT_EQ(IsDevmodeCurrent(dm), 1);
    EXPECT_EQ(IsDevmodeWellFormed(dm), 1);
    // Environment bytes 726-743: call source 1, Windows 2000 and later 2,
    // set-up 1, administrator test passed; everything else 0 on this machine.
    const BYTE env[18] = {0, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(0, std::memcmp(dm + 1218, env, 18));
}

TEST_F(SampleDevmode, OwnDevmodeRoundTripsThroughTheMerge) {
    ASSERT_NE(open_, nullptr);
    std::string own(reinterpret_cast<const char*>(open_->devmode), 1236);
    ASSERT_EQ(MergeDevmode(open_, reinterpret_cast<const BYTE*>(own.data()), own.size(), kMergeApplicationDevmode), 1);
    EXPECT_EQ(LastMergeVerdict(), 0);
    for (size_t i = 220; i < 1236; ++i) EXPECT_EQ(open_->devmode[i], BYTE(own[i])) << "private byte " << i;
}

}  // namespace

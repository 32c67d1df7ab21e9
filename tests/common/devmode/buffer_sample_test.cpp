// The device mode that opening a context builds for the sample office
// printer, byte for byte where the values follow from the driver defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/model/loaded.h"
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

// The model defaults written in one run of a ModelDefaultWriter (which keeps
// the module's tray substitutes and the text default loaded last) leave the
// settings buffer, the change marks, the change word and the text scratch
// exactly as the same writes made one by one. The sample's text defaults are
// all string 0 (empty), so the text settings here take the unit strings 153
// and 154 of the resource library in pairs: each pair's second is the kept one.
TEST_F(SampleDevmode, ModelDefaultsOfOneRunEqualSingleWrites) {
    ASSERT_NE(open_, nullptr);
    SettingTable* t = open_->settingTable;
    ContextWorkArea* w = open_->workArea;
    const std::vector<BYTE> start(open_->devmode, open_->devmode + kDevmodeWorkSize);
    std::vector<uint64_t> startFlags;
    for (int i = 0; i < t->count; ++i) startFlags.push_back(t->items[i].flags);
    struct Outcome {
        std::vector<BYTE> buffer;
        std::vector<uint64_t> flags;
        uint32_t changeWord;
        std::u16string scratch;
    };
    int texts = 0, textsKept = 0, loaded = 0;
    auto isText = [](const SettingDescriptor* d) {
        const unsigned type = SettingTypeOf(d->typeWord);
        return type == kTypeText8 || type == kTypeText8Secret || type == kTypeTextWide;
    };
    auto run = [&](bool oneRun) {
        std::memcpy(open_->devmode, start.data(), start.size());
        for (int i = 0; i < t->count; ++i) t->items[i].flags = startFlags[i];
        w->changeWord = 0;
        w->textScratch[0] = 0;
        ModelDefaultWriter writer(open_);
        uint32_t lastText = ~0u;
        int n = 0;
        for (int i = 0; i < t->count; ++i) {
            SettingDescriptor* d = &t->items[i];
            const bool text = isText(d);
            const uint32_t value =
                text ? ((n++ / 2) % 2 ? 153u : 154u) : uint32_t(GetFeatureDefault(uint16_t(d->id), open_));
            if (oneRun) {
                writer.Write(d, value);
            } else {
                WriteSettingFromModel(open_, d, value);
                if (text) {
                    ++texts;
                    textsKept += value == lastText;
                    loaded += w->textScratch[0] != 0;
                    lastText = value;
                }
            }
        }
        Outcome o{std::vector<BYTE>(open_->devmode, open_->devmode + kDevmodeWorkSize), {}, w->changeWord,
                  std::u16string(reinterpret_cast<const char16_t*>(w->textScratch))};
        for (int i = 0; i < t->count; ++i) o.flags.push_back(t->items[i].flags);
        return o;
    };
    const Outcome single = run(false);
    const Outcome batch = run(true);
    EXPECT_GT(textsKept, 1);
    EXPECT_EQ(loaded, texts);
    EXPECT_GT(texts, textsKept);
    EXPECT_TRUE(single.buffer == batch.buffer);
    EXPECT_TRUE(single.flags == batch.flags);
    EXPECT_EQ(single.changeWord, batch.changeWord);
    EXPECT_TRUE(single.scratch == batch.scratch);
}

// The defaults of a run answer what GetFeatureDefault answers for every id,
// those with a header slot and those found in the feature list alike (the
// sample binds features to printer-level settings, which have no slot).
TEST_F(SampleDevmode, FeatureDefaultsOfARunEqualSingleLookups) {
    ASSERT_NE(open_, nullptr);
    const FeatureDefaults defaults(open_);
    int unslotted = 0;
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
        const int32_t expected = GetFeatureDefault(uint16_t(id), open_);
        ASSERT_EQ(defaults.Of(uint16_t(id)), expected) << "setting " << id;
        if (FeatureSlotOf(id) < 0 && FindFeature(uint16_t(id), open_)) ++unslotted;
    }
    EXPECT_GT(unslotted, 0);
    // No image: no features, every default 0.
    PrinterContext bare{};
    EXPECT_EQ(FeatureDefaults(&bare).Of(1), 0);
}

}  // namespace

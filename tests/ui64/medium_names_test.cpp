// Option numbers and stored values of the fuller sample's list settings, read
// through a context of the module: the glossy medium, which the option-name
// tables give the coated medium's stored value 3 and which the value maps do
// not know, is stored as 3 by every media-type setting that lists it alone,
// and 3 stands for it again; every other option the maps lack keeps its own
// number (the quality-set slots among them, whose option-name rows all give
// 0, the value the map gives the first slot).
#include <gtest/gtest.h>

#include <vector>

#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/ui64/ui64_fixture.h"

namespace {

namespace sid = core::sid;

// Option numbers of the option-name tables.
constexpr uint32_t kGlossy = 802;         // IDS_MEDIATYPE_GLOSSY
constexpr uint32_t kCoated = 13899;       // IDS_MEDIATYPE_COATED_GLOSSPRINT
constexpr uint32_t kCard = 22;            // IDS_MEDIATYPE_CARD
constexpr uint32_t kTransparency = 13;    // IDS_MEDIATYPE_TRANSPARENCY (not listed)
constexpr uint32_t kFirstSlot = 6137;     // IDB_Q_E_CUS_1 .. IDB_Q_E_CUS_8 follow

class FullerMediumNames : public ui64test::UiDataPrinter {
protected:
    FullerMediumNames() { machine_ = kFullerSample; }
    const core::SettingDescriptor* Setting(uint16_t id) {
        const core::SettingDescriptor* d = core::FindContextSetting(ctx_, id);
        EXPECT_NE(d, nullptr) << id;
        return d;
    }
    uint32_t Stored(uint16_t id, uint32_t option) { return core::OptionToStoredValue(ctx_, Setting(id), option); }
    uint32_t Listed(uint16_t id, uint32_t stored) {
        return core::ListedOptionValue(ctx_, Setting(id), core::GetFeature(id, ctx_), stored);
    }
};

TEST_F(FullerMediumNames, TheGlossyMediumListedAloneGoesUnderTheCoatedValue) {
    for (uint16_t id : {sid::rdmMediaType, sid::rdmCoverMediaType, sid::rdmBackCoverMediaType}) {
        SCOPED_TRACE(id);
        ASSERT_NE(core::GetFeature(id, ctx_), nullptr);
        // option -> stored value
        EXPECT_EQ(Stored(id, kGlossy), 3u);
        EXPECT_EQ(Stored(id, kCoated), 3u);
        EXPECT_EQ(Stored(id, kCard), 269u);
        EXPECT_EQ(Stored(id, kTransparency), 2u);
        // stored value -> the option the model lists
        EXPECT_EQ(core::StoredToOptionValue(ctx_, Setting(id), 3), kGlossy);
        EXPECT_EQ(Listed(id, 3), kGlossy);
        EXPECT_EQ(Listed(id, 269), kCard);
        EXPECT_EQ(Listed(id, 2), kTransparency);
        // No stored value of the map: passed through.
        EXPECT_EQ(Listed(id, kGlossy), kGlossy);
        // The check takes the stored value for the listed medium.
        EXPECT_EQ(core::CheckSettingAgainstModel(id, 3, ctx_), core::kValueAllowed);
        EXPECT_NE(core::CheckSettingAgainstModel(id, int32_t(kGlossy), ctx_), core::kValueAllowed);
    }
}

// The value written and read as an option (the way a dialog's list writes and
// reads it) comes back as the medium chosen, the setting holding 3.
TEST_F(FullerMediumNames, TheGlossyMediumWrittenAsAnOptionIsReadBack) {
    for (uint16_t id : {sid::rdmCoverMediaType, sid::rdmBackCoverMediaType}) {
        SCOPED_TRACE(id);
        core::SettingDescriptor* d = core::FindContextSetting(ctx_, id);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(core::WriteSettingOptionValue(ctx_, d, kGlossy));
        EXPECT_EQ(uint32_t(core::ReadSettingValue(ctx_, d)), 3u);
        EXPECT_EQ(core::ReadListedOptionValue(ctx_, d, core::GetFeature(id, ctx_)), kGlossy);
    }
}

// The quality-set slots: the model lists all eight, the map names the first
// only (stored 0) and the option-name rows give 0 for every slot. Each slot
// keeps its own number on the way in and out, so a set saved into a slot
// lands in that slot.
TEST_F(FullerMediumNames, EverySaveSlotKeepsItsOwnNumber) {
    core::SettingDescriptor* d = core::FindContextSetting(ctx_, sid::wdmUserSetType);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(core::GetFeature(sid::wdmUserSetType, ctx_), nullptr);
    for (uint32_t slot = kFirstSlot; slot < kFirstSlot + 8; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(core::OptionToStoredValue(ctx_, d, slot), slot == kFirstSlot ? 0u : slot);
        ASSERT_TRUE(core::WriteSettingOptionValue(ctx_, d, slot));
        EXPECT_EQ(uint32_t(core::ReadSettingOptionValue(ctx_, d)), slot);
    }
}

}  // namespace

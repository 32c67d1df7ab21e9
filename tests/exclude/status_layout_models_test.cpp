// Layout items on models made for them: the poster N-up types and the
// level-15 types of item 14, a cover type that the model's rules disable
// for the chosen tray (item 12), and paper rotation with its modes and
// layouts (item 28).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "tests/exclude/api_fixture.h"

namespace {

using apitest::ApiTest;
using namespace core::sid;
using core::PrinterContext;

struct Rec {
    uint32_t w[8] = {};
    Rec(uint32_t revision, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0, uint32_t on = 0) {
        w[0] = revision;
        w[1] = a;
        w[2] = b;
        w[3] = c;
        w[4] = d;
        w[7] = on;
    }
};

class LayoutModelTest : public ApiTest {
protected:
    int32_t Set(int32_t h, uint32_t item, Rec r) { return VDLXDrvSetStatus(h, item, r.w, nullptr, 0); }
    Rec Got(int32_t h, uint32_t item, uint32_t revision = 0) {
        Rec r(0);
        std::memset(r.w, 0x5A, sizeof r.w);
        EXPECT_EQ(VDLXDrvGetStatus(h, item, r.w, revision), 32);
        return r;
    }
    uint32_t Value(PrinterContext* ctx, uint16_t s) { return uint32_t(core::GetSettingValue(ctx, s)); }
};

// The sample's N-up types with the poster types of 2 and 4 pages.
constexpr char kPosterTypes[] =
    "*OpenUI *ZKT_IDC_EDIT_CHOICE_NUP_TYPE: PickOne\n"
    "*ZKT_IDC_EDIT_CHOICE_NUP_TYPE: IDList { IDB_E_LAY_2A_P IDB_E_LAY_2B_P IDB_E_LAY_4A_P IDB_E_LAY_4B_P "
    "IDB_E_LAY_4C_P IDB_E_LAY_4D_P IDB_E_POS_2_P IDB_E_POS_4_P }\n"
    "*DefaultZKT_IDC_EDIT_CHOICE_NUP_TYPE: IDB_E_LAY_2A_P\n*CloseUI\n";

// A poster type (0x8002) with a revision-2 record: the kind becomes 9
// (poster) and the border line is neither tested nor written, so a line
// value the model would refuse is ignored. The sample's rules switch N-up
// off whenever the poster kind is chosen; this model keeps the poster kind.
TEST_F(LayoutModelTest, PosterTypeSetsKindNineAndLeavesTheLine) {
    std::string model = SampleModelText();
    ASSERT_TRUE(ReplaceFeatureIn(model, "ZKT_IDC_EDIT_CHOICE_NUP_TYPE", kPosterTypes));
    const std::string dropPoster = "NupItems NupWarning DropPoster NULL NupOn";
    ASSERT_NE(model.find(dropPoster), std::string::npos);
    model.replace(model.find(dropPoster), dropPoster.size(), "NupItems NULL NULL NULL NupOn");
    InstallModelText(model);
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    core::SetSettingValue(ctx, rdmNUPLine, 1);
    ASSERT_EQ(Set(h, 14, Rec(2, 0x8002, 77, 0, 0, 1)), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Value(ctx, rdmNUPPOSTKind), 9u);
    EXPECT_EQ(Value(ctx, rdmNUPType), 0x8002u);
    EXPECT_EQ(Value(ctx, rdmNUPLine), 1u);
    EXPECT_EQ(Value(ctx, rdmFuncSelectNup), 1u);
    Rec got = Got(h, 14, 2);
    EXPECT_EQ(got.w[1], 0x8002u);
    EXPECT_EQ(got.w[2], 1u);
    EXPECT_EQ(got.w[7], 1u);
    Rec again(2, 0x8002, 77, 0, 0, 1);
    EXPECT_EQ(vimbar::CheckNupStatus(ctx, 14, reinterpret_cast<BYTE*>(again.w), nullptr, 0), 1) << "line not compared";
    // A layout type with the same record: the line is tested (77 is no
    // value of the line switch) and the kind goes back to the poster kind.
    EXPECT_EQ(Set(h, 14, Rec(2, 34, 77, 0, 0, 1)), -1);
    EXPECT_EQ(Value(ctx, rdmNUPPOSTKind), 9u);
    EXPECT_EQ(Value(ctx, rdmNUPType), 0x8002u);
}

// Types 129-130 and 161-163 belong to kinds 11 and 10, which need level
// 15. No option of the settings' tables carries those types, so no model
// offers them: the type test refuses them at every level, and the kind is
// left as it was.
TEST_F(LayoutModelTest, LevelFifteenTypesAreNotOffered) {
    ReplaceModelFeature("ZKT_IDC_EDIT_CHOICE_NUP_TYPE", kPosterTypes);
    for (int32_t level : {14, 15}) {
        SCOPED_TRACE(level);
        const int32_t h = Open("P1", level);
        ASSERT_NE(h, 0);
        PrinterContext* ctx = vimbar::ContextOfHandle(h);
        const uint32_t kind = Value(ctx, rdmNUPPOSTKind);
        for (uint32_t type : {129u, 130u, 161u}) {
            EXPECT_EQ(Set(h, 14, Rec(1, type, 0, 0, 0, 1)), -1) << type;
            EXPECT_EQ(Value(ctx, rdmNUPPOSTKind), kind) << type;
            EXPECT_NE(Value(ctx, rdmNUPType), type) << type;
        }
        Close(h);
    }
}

// A cover function whose two-sided print cover (type 3) the model's rules
// disable when the cover comes from the bypass tray. The new tray is tried
// before the type is judged: type 3 from the bypass tray is refused and the
// tray stays as it was; from tray 1 it is accepted.
TEST_F(LayoutModelTest, DisabledCoverTypeIsRefusedForItsTray) {
    ExtendModel("*OpenUI *ZKT_IDC_BASIC_CHOICE_COVER: Boolean\n*DefaultZKT_IDC_BASIC_CHOICE_COVER: False\n"
                "*CloseUI\n"
                "*OpenUI *ZKT_RADIOLIST_9: PickOne\n"
                "*ZKT_RADIOLIST_9: IDList { IDC_COVER_RADIO_NOPRINT IDC_COVER_RADIO_SPRINT IDC_COVER_RADIO_DPRINT }\n"
                "*DefaultZKT_RADIOLIST_9: IDC_COVER_RADIO_NOPRINT\n*CloseUI\n"
                "*OpenUI *ZKT_IDC_COVER_CHOICE_TRAY: PickOne\n"
                "*ZKT_IDC_COVER_CHOICE_TRAY: IDList { IDS_SOURCE_TRAY1 IDS_SOURCE_MANUAL }\n"
                "*DefaultZKT_IDC_COVER_CHOICE_TRAY: IDS_SOURCE_TRAY1\n*CloseUI\n"
                "*Judge 23=CoverFromBypass: (ZKT_IDC_COVER_CHOICE_TRAY == IDS_SOURCE_MANUAL)\n"
                "*Item 5=CoverItems: { IDC_COVER_RADIO_DPRINT NULL CoverFromBypass NULL }\n"
                "*Exclusive: {\n  { ZKT_RADIOLIST_9 NULL NULL CoverItems NULL NULL NULL NULL }\n}\n");
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    ASSERT_EQ(Value(ctx, rdmCoverInputTray), 1u);
    // One-sided print cover from the bypass tray: accepted.
    ASSERT_EQ(Set(h, 12, Rec(1, 2, 4, 0, 0, 1)), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Value(ctx, rdmCoverType), 2u);
    EXPECT_EQ(Value(ctx, rdmCoverInputTray), 4u);
    // Back to tray 1, then the two-sided cover from the bypass tray.
    ASSERT_EQ(Set(h, 12, Rec(1, 1, 1, 0, 0, 1)), 0);
    EXPECT_EQ(Set(h, 12, Rec(1, 3, 4, 0, 0, 1)), -1);
    EXPECT_EQ(Value(ctx, rdmCoverInputTray), 1u) << "the tray stays as it was";
    EXPECT_EQ(Value(ctx, rdmCoverType), 1u);
    // From tray 1 it is not disabled.
    ASSERT_EQ(Set(h, 12, Rec(1, 3, 1, 0, 0, 1)), 0);
    EXPECT_EQ(Value(ctx, rdmCoverType), 3u);
    Rec got = Got(h, 12);
    EXPECT_EQ(got.w[1], 3u);
    EXPECT_EQ(got.w[2], 1u);
    EXPECT_EQ(got.w[7], 1u);
}

// Paper rotation with its modes (printer 1, emulation 2) and the N-up and
// booklet layouts.
class RotationTest : public LayoutModelTest {
protected:
    void SetUp() override {
        LayoutModelTest::SetUp();
        ExtendModel("*OpenUI *ZKT_IDC_ROTATION3_CHOICE_DIRECTION: Boolean\n"
                    "*DefaultZKT_IDC_ROTATION3_CHOICE_DIRECTION: False\n*CloseUI\n"
                    "*OpenUI *ZKT_RADIOLIST_32: PickOne\n"
                    "*ZKT_RADIOLIST_32: IDList { IDC_ROTATION3_RADIO_PRINTER IDC_ROTATION3_RADIO_EMULATION }\n"
                    "*DefaultZKT_RADIOLIST_32: IDC_ROTATION3_RADIO_PRINTER\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_ROTATION3_CHOICE_LAYOUT: PickOne\n"
                    "*ZKT_IDC_ROTATION3_CHOICE_LAYOUT: IDList { IDS_ROTATION3_LAYOUT_ROTATE_NATURAL "
                    "IDS_ROTATION3_LAYOUT_ROTATE_SHRINK IDS_ROTATION3_LAYOUT_ROTATE_NEWPAGE }\n"
                    "*DefaultZKT_IDC_ROTATION3_CHOICE_LAYOUT: IDS_ROTATION3_LAYOUT_ROTATE_NATURAL\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_ROTATION3_CHOICE_BOOKLET: PickOne\n"
                    "*ZKT_IDC_ROTATION3_CHOICE_BOOKLET: IDList { IDS_ROTATION3_BOOKLET_ROTATE_NATURAL "
                    "IDS_ROTATION3_BOOKLET_ROTATE_SHRINK }\n"
                    "*DefaultZKT_IDC_ROTATION3_CHOICE_BOOKLET: IDS_ROTATION3_BOOKLET_ROTATE_NATURAL\n*CloseUI\n");
    }
};

TEST_F(RotationTest, ModesAndLayoutsByRevision) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    // Revision 1: the rotation alone.
    ASSERT_EQ(Set(h, 28, Rec(1, 1)), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Value(ctx, rdmExtOutputPaperRotation), 1u);
    EXPECT_EQ(Value(ctx, rdmRotationMode), 1u);
    // Revision 3, emulation mode: the rotation is written with the mode; the
    // layouts are left alone.
    ASSERT_EQ(Set(h, 28, Rec(3, 0, 2, 3, 2)), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Value(ctx, rdmExtOutputPaperRotation), 0u);
    EXPECT_EQ(Value(ctx, rdmRotationMode), 2u);
    EXPECT_EQ(Value(ctx, rdmNupLayout), 1u);
    EXPECT_EQ(Value(ctx, rdmBookLayout), 1u);
    // Revision 3, printer mode: the layouts are written, the rotation is not.
    ASSERT_EQ(Set(h, 28, Rec(3, 1, 1, 3, 2)), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Value(ctx, rdmExtOutputPaperRotation), 0u);
    EXPECT_EQ(Value(ctx, rdmRotationMode), 1u);
    EXPECT_EQ(Value(ctx, rdmNupLayout), 3u);
    EXPECT_EQ(Value(ctx, rdmBookLayout), 2u);
    Rec got = Got(h, 28, 3);
    EXPECT_EQ(got.w[0], 3u);
    EXPECT_EQ(got.w[1], 0u);
    EXPECT_EQ(got.w[2], 1u);
    EXPECT_EQ(got.w[3], 3u);
    EXPECT_EQ(got.w[4], 2u);
    // A layout the model does not offer, and mode 0, which no option
    // carries: refused, nothing written.
    EXPECT_EQ(Set(h, 28, Rec(3, 0, 1, 4, 1)), -1);
    EXPECT_EQ(Set(h, 28, Rec(3, 0, 0, 1, 1)), -1);
    EXPECT_EQ(Value(ctx, rdmRotationMode), 1u);
    EXPECT_EQ(Value(ctx, rdmNupLayout), 3u);
    // Revision 2 needs level 12; revision 3 level 14.
    Close(h);
    const int32_t h11 = Open("P1", 11);
    EXPECT_EQ(Set(h11, 28, Rec(2, 1, 2)), -1);
    Close(h11);
    const int32_t h13 = Open("P1", 13);
    EXPECT_EQ(Set(h13, 28, Rec(3, 1, 1, 1, 1)), -1);
    EXPECT_EQ(Set(h13, 28, Rec(2, 1, 2)), 0);
}

}  // namespace

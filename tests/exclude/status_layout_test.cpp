// Status items for page layout and finishing through the dispatchers: off
// requests, the enabling trial that leaves the settings as they were, N-up
// kinds, duplex binding margins, margin shift, sort, staple, punch, the
// one-value output items and paper rotation; on models made for them, the
// poster N-up types, a cover type the rules disable for its tray and paper
// rotation with its modes and layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/devmode/devmode_buffer.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/items.h"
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

class LayoutTest : public ApiTest {
protected:
    // The sample model with the binding margins and the margin shift.
    void InstallMarginModel() {
        std::string model = ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
        const std::string anchor = "*OpenUI *ZKT_IDC_FINISH_CHOICE_STAPLE: Boolean";
        const size_t at = model.find(anchor);
        ASSERT_NE(at, std::string::npos);
        model.insert(at,
                     "*OpenUI *ZKT_IDC_FINISH_CHOICE_MARGIN: Boolean\n*DefaultZKT_IDC_FINISH_CHOICE_MARGIN: False\n"
                     "*CloseUI\n"
                     "*OpenUI *ZKT_IDC_MARGIN_EDIT_FACE_MM: Numeric\n*NumericValue: \"0 0 0 2400\"\n*CloseUI\n"
                     "*OpenUI *ZKT_IDC_MARGIN_EDIT_BACK_MM: Numeric\n*NumericValue: \"0 0 0 2400\"\n*CloseUI\n");
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL"), model);
    }
    int32_t Set(int32_t h, uint32_t item, Rec r) { return VDLXDrvSetStatus(h, item, r.w, nullptr, 0); }
    Rec Got(int32_t h, uint32_t item, uint32_t revision = 0) {
        Rec r(0);
        std::memset(r.w, 0x5A, sizeof r.w);
        EXPECT_EQ(VDLXDrvGetStatus(h, item, r.w, revision), 32);
        return r;
    }
};

// Items 20 and 21: the on word switches, the type is checked and written;
// an off request only switches off.
struct FinishingCase {
    uint32_t item;
    uint16_t type, enabling;
    uint32_t value;    // allowed by the sample model
    uint32_t refused;  // not allowed
};
void PrintTo(const FinishingCase& c, std::ostream* os) { *os << "item " << c.item; }
class FinishingItems : public LayoutTest, public ::testing::WithParamInterface<FinishingCase> {};

TEST_P(FinishingItems, OnOffAndType) {
    const FinishingCase& c = GetParam();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    ASSERT_EQ(Set(h, c.item, Rec(1, c.value, 0, 0, 0, 1)), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, c.enabling), 1u);
    EXPECT_EQ(core::GetSettingValue(ctx, c.type), c.value);
    Rec got = Got(h, c.item);
    EXPECT_EQ(got.w[1], c.value);
    EXPECT_EQ(got.w[7], 1u);
    // Off: the type stays, whatever the record says.
    ASSERT_EQ(Set(h, c.item, Rec(1, c.refused, 0, 0, 0, 0)), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, c.enabling), 0u);
    EXPECT_EQ(core::GetSettingValue(ctx, c.type), c.value);
    // A type the model refuses.
    EXPECT_EQ(Set(h, c.item, Rec(1, c.refused, 0, 0, 0, 1)), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), 7);
    EXPECT_EQ(core::GetSettingValue(ctx, c.enabling), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, FinishingItems,
                         ::testing::Values(FinishingCase{20, rdmStapleType, rdmFuncSelectStaple, 65, 51},
                                           FinishingCase{21, rdmPunchType, rdmFuncSelectPunch, 19, 4}));

// The enabling trial changes nothing in the end, byte for byte over every
// area of the settings buffer, whether it succeeds or not.
TEST_F(LayoutTest, EnablingTrialLeavesTheWholeBuffer) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    const size_t bytes = size_t(core::kDevmodeWorkSize);
    std::vector<BYTE> before(ctx->devmode, ctx->devmode + bytes);
    EXPECT_EQ(vimbar::TryEnableWithValue(ctx, 20, rdmFuncSelectStaple, rdmStapleType, 66), 1);
    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, bytes), 0);
    EXPECT_EQ(vimbar::TryEnableWithValue(ctx, 14, rdmFuncSelectNup, rdmNUPType, 34), 1);
    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, bytes), 0);
    EXPECT_EQ(vimbar::TryEnableWithValue(ctx, 20, rdmFuncSelectStaple, rdmStapleType, 7), 0);
    EXPECT_EQ(std::memcmp(before.data(), ctx->devmode, bytes), 0);
    // Already on: nothing to try.
    core::SetSettingValue(ctx, rdmFuncSelectStaple, 1);
    EXPECT_EQ(vimbar::TryEnableWithValue(ctx, 20, rdmFuncSelectStaple, rdmStapleType, 7), 1);
}

// Item 14: the kind follows the type; a revision-2 record carries the border
// line; the type is the model's.
TEST_F(LayoutTest, NupKindAndBorderLine) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    struct Case {
        uint32_t type, kind;
    } const cases[] = {{2, 1}, {34, 2}, {38, 2}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(Set(h, 14, Rec(2, c.type, c.type & 1, 0, 0, 1)), 0);
        EXPECT_EQ(core::GetSettingValue(ctx, rdmNUPPOSTKind), c.kind);
        EXPECT_EQ(core::GetSettingValue(ctx, rdmNUPType), c.type);
        EXPECT_EQ(core::GetSettingValue(ctx, rdmNUPLine), c.type & 1);
        EXPECT_EQ(core::GetSettingValue(ctx, rdmFuncSelectNup), 1u);
        Rec got = Got(h, 14, 2);
        EXPECT_EQ(got.w[1], c.type);
        EXPECT_EQ(got.w[2], c.type & 1);
    }
    // A type outside the model's list leaves the kind as it was.
    EXPECT_EQ(Set(h, 14, Rec(2, 65, 0, 0, 0, 1)), -1);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmNUPPOSTKind), 1u);
    // Revision 1 leaves the line alone; revision 1 get does not report it.
    core::SetSettingValue(ctx, rdmNUPLine, 1);
    ASSERT_EQ(Set(h, 14, Rec(1, 34, 0, 0, 0, 1)), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmNUPLine), 1u);
    Rec got = Got(h, 14, 1);
    EXPECT_EQ(got.w[2], 0x5A5A5A5Au);
}

// Revision 2 of item 14 needs level 10.
TEST_F(LayoutTest, NupRevisionNeedsItsLevel) {
    const int32_t h = Open("P1", 9);
    ASSERT_NE(h, 0);
    EXPECT_EQ(Set(h, 14, Rec(2, 34, 0, 0, 0, 1)), -1);
    EXPECT_EQ(Set(h, 14, Rec(1, 34, 0, 0, 0, 1)), 0);
}

// Item 15: binding margins in 0.1 mm for types 1 to 3 switch the margin on;
// the get reports them back in 0.1 mm.
TEST_F(LayoutTest, DuplexMarginsSwitchTheMarginOn) {
    InstallMarginModel();
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    ASSERT_EQ(core::GetSettingValue(ctx, rdmFuncSelectMargin), 0u);
    ASSERT_EQ(Set(h, 15, Rec(1, 2, 50, 30, 0, 1)), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmFuncSelectMargin), 1u);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmDuplexType), 2u);
    // 5 mm at 1200 dpi: 236.2 dots, the even count below: 236; 3 mm: 141.7 -> 140.
    EXPECT_EQ(core::GetSettingValue(ctx, rdmMarginOdd), 236u);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmMarginEven), 140u);
    Rec got = Got(h, 15);
    EXPECT_EQ(got.w[1], 2u);
    EXPECT_EQ(got.w[2], 50u);
    EXPECT_EQ(got.w[3], 30u);
    EXPECT_EQ(got.w[7], 1u);
    // A booklet type takes no margins and leaves the margin switch alone.
    core::SetSettingValue(ctx, rdmFuncSelectMargin, 0);
    ASSERT_EQ(Set(h, 15, Rec(1, 21, 50, 30, 0, 1)), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmFuncSelectMargin), 0u);
    got = Got(h, 15);
    EXPECT_EQ(got.w[2], 0u);
    EXPECT_EQ(got.w[3], 0u);
    // Off request: dmDuplex back to simplex.
    ASSERT_EQ(Set(h, 15, Rec(1, 2, 0, 0, 0, 0)), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmFuncSelectDuplex), 0u);
    EXPECT_EQ(core::ReadLe16(ctx->devmode + core::dmo::Duplex), 1);
}

// The duplex unit decides what the interface offers, as DC_DUPLEX and the
// job do: a duplex lock holds only on a printer whose data says the unit is
// installed. With the unit duplex is possible and, under the lock, on in the
// locked binding with only the duplex types listed (no leading 0); without
// it, lock or not, nothing is possible, no type is listed, a two-sided set is
// refused (error 7, the duplex choice is hidden) and the handle and the
// device mode it hands out stay one-sided.
TEST_F(LayoutTest, TheDuplexUnitDecidesWhatTheInterfaceOffers) {
    const auto store = [](const char16_t* name, std::vector<BYTE> bytes) {
        HANDLE p = nullptr;
        PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"P1"), &p, &def));
        EXPECT_EQ(SetPrinterDataW(p, const_cast<LPWSTR>(name), REG_BINARY, bytes.data(), DWORD(bytes.size())),
                  DWORD(ERROR_SUCCESS));
        ClosePrinter(p);
    };
    const auto list = [](int32_t h, int32_t id) {
        const int32_t n = VDLXDrvGetCaps(h, id, nullptr);
        std::vector<uint32_t> v(size_t(n > 0 ? n : 0));
        if (n > 0) {
            EXPECT_EQ(VDLXDrvGetCaps(h, id, v.data()), n);
        }
        return v;
    };
    store(u"LockDuplexTypeData", {3, 0, 0, 0});
    // The binding types listed with the unit: the same with the lock and
    // without, less the leading 0 under the lock.
    std::vector<uint32_t> types[2];
    for (bool unit : {true, false}) {
        for (bool lock : {false, true}) {
            SCOPED_TRACE(std::string(unit ? "with the unit" : "without the unit") + (lock ? ", locked" : ", free"));
            store(u"Duplex", {BYTE(unit ? 1 : 0), 0, 0, 0});
            store(u"rdmLock000InfoBit", {BYTE(lock ? 0x20 : 0)});  // bit 5: the duplex lock
            const int32_t h = Open("P1", 19);
            ASSERT_NE(h, 0);
            EXPECT_EQ(VDLXDrvGetCaps(h, vimbar::kCapsDuplexPossible, nullptr), unit ? 1 : 0);
            for (int32_t id : {vimbar::kCapsDuplexTypesShown, vimbar::kCapsDuplexTypesAllowed}) {
                SCOPED_TRACE(id);
                std::vector<uint32_t> got = list(h, id);
                if (!unit) {
                    EXPECT_TRUE(got.empty());
                    continue;
                }
                if (!lock) {
                    ASSERT_FALSE(got.empty());
                    EXPECT_EQ(got.front(), 0u);
                    got.erase(got.begin());
                }
                for (uint32_t t : got) EXPECT_NE(t, 0u);
                // The shown ones: the sample's three portrait bindings and two
                // booklets. (The allowed ones are those the option commands
                // offer, which have no duplex type: none.)
                if (id == vimbar::kCapsDuplexTypesShown) {
                    EXPECT_EQ(got.size(), 5u);
                } else {
                    EXPECT_TRUE(got.empty());
                }
                std::vector<uint32_t>& kept = types[id == vimbar::kCapsDuplexTypesShown ? 0 : 1];
                if (kept.empty()) kept = got;
                else EXPECT_EQ(got, kept);
            }
            const bool twoSided = unit && lock;
            Rec got = Got(h, 15);
            EXPECT_EQ(got.w[7], twoSided ? 1u : 0u);
            if (twoSided) {
                EXPECT_EQ(got.w[1], 3u);
            }
            // A two-sided set (a booklet, which needs no binding margins):
            // taken with the unit, refused without it.
            const uint32_t type = 21;
            if (unit) {
                EXPECT_EQ(Set(h, 15, Rec(1, type, 0, 0, 0, 1)), 0) << VDLXDrvGetLastError(h);
            } else {
                EXPECT_EQ(Set(h, 15, Rec(1, type, 0, 0, 0, 1)), -1);
                EXPECT_EQ(VDLXDrvGetLastError(h), VDLX_ERR_REFUSED);
            }
            EXPECT_EQ(Got(h, 15).w[7], unit ? 1u : 0u);
            BYTE dm[VDLX_DEVMODE_SIZE] = {};
            ASSERT_EQ(VDLXDrvGetDevmode(h, 4, dm), VDLX_DEVMODE_SIZE);
            EXPECT_EQ(core::ReadLe16(dm + core::dmo::Duplex), unit ? 2 : 1);
            Close(h);
        }
    }
}

// Item 12 and 13 on a model without cover or mark sheets: refused.
TEST_F(LayoutTest, SheetsTheModelLacksAreRefused) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (uint32_t item : {12u, 13u}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(Set(h, item, Rec(1, 3, 1, 0, 0, 1)), -1);
        Rec got = Got(h, item);
        EXPECT_EQ(got.w[7], 0u);
    }
}

// Item 11: scale type and horizontal scale; an off request only switches off.
TEST_F(LayoutTest, ScaleTypeAndValue) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    ASSERT_EQ(Set(h, 11, Rec(1, 1, 75, 0, 0, 1)), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmScaleType), 1u);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmScaleH), 75u);
    Rec got = Got(h, 11, 1);
    EXPECT_EQ(got.w[1], 1u);
    EXPECT_EQ(got.w[2], 75u);
    EXPECT_EQ(got.w[4], 0x5A5A5A5Au) << "centering is revision 2";
    EXPECT_EQ(Set(h, 11, Rec(1, 1, 24, 0, 0, 1)), -1);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmScaleH), 75u);
    ASSERT_EQ(Set(h, 11, Rec(1, 7, 0, 0, 0, 0)), 0);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmFuncSelectScale), 0u);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmScaleType), 1u);
}

// Item 19: the sort type; the separation sheet is ignored where the model
// offers no cycle.
TEST_F(LayoutTest, SortIgnoresTheSeparationSheetWithoutCycle) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    const uint32_t sheet = uint32_t(core::GetSettingValue(ctx, rdmExtOutput2SeparationSheet));
    ASSERT_EQ(Set(h, 19, Rec(2, 4, 1, 9, 0, 1)), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmSortType), 4u);
    EXPECT_EQ(core::GetSettingValue(ctx, rdmExtOutput2SeparationSheet), sheet);
    Rec got = Got(h, 19, 2);
    EXPECT_EQ(got.w[1], 4u);
    EXPECT_EQ(got.w[2], 0u);
    EXPECT_EQ(got.w[3], 0u);
    EXPECT_EQ(Set(h, 19, Rec(2, 5, 0, 0, 0, 1)), -1);
}

// Items the sample model does not offer refuse every value; their gets
// report the settings.
TEST_F(LayoutTest, ItemsWithoutTheirFeatureRefuse) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    for (uint32_t item : {18u, 22u, 23u, 24u, 27u}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(Set(h, item, Rec(1, 1, 10, 10, 0, 1)), -1);
        Rec got = Got(h, item);
        EXPECT_EQ(got.w[1], 0u);
    }
    // Paper rotation revision 3, mode 0: the model has no rotation modes.
    EXPECT_EQ(Set(h, 28, Rec(3, 0, 0, 0, 0)), -1);
    Rec got = Got(h, 28, 3);
    EXPECT_EQ(got.w[0], 3u);
    EXPECT_EQ(got.w[3], 0u);
    EXPECT_EQ(got.w[4], 0u);
    EXPECT_EQ(got.w[5], 0x5A5A5A5Au);
}

// ---- models made for the items -----------------------------------------------------------------------

class LayoutModelTest : public LayoutTest {
protected:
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
    const std::string dropPoster = "NupItems NupWarning DropPoster NULL NULL";
    ASSERT_NE(model.find(dropPoster), std::string::npos);
    model.replace(model.find(dropPoster), dropPoster.size(), "NupItems NULL NULL NULL NULL");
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

// Types 129-130 and 161-163 belong to kinds 11 and 10, which need level 15.
// No option of the settings' tables carries those types, so no model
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
                "*Judge 41=CoverFromBypass: (ZKT_IDC_COVER_CHOICE_TRAY == IDS_SOURCE_MANUAL)\n"
                "*Item 6=CoverItems: { IDC_COVER_RADIO_DPRINT NULL CoverFromBypass NULL }\n"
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

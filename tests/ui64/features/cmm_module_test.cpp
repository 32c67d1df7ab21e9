// The quality and colour module: the colour-adjustment controls bound to
// the common settings or to those of text, line art or images, with the
// sample picture's six colour-balance settings; the intent list bound by
// the colour-matching type; the full colour-matching list refused with its
// message; the codes the module answers itself or hands to the core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/cmm_module.h"
#include "common/settings/page_table.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_tables.h"
#include "tests/ui64/engine/engine_model_fixture.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/messages.h"
#include "ui64/features/cmm_module.h"

using namespace core;
using enginetest::Control;
using enginetest::Page;

namespace {

// A minimal model text, loaded by UseModel: a file version and the name of the resource library.
constexpr const char* kModel =
    "*FileVersion: 7.94\n"
    "*UIResDLLName: \"Dalvex64.dll\"\n";

std::vector<uint16_t> g_boxes;
// Records the first character of each message text, 0 for a null text, and answers OK, so the
// module goes on without a user.
int CountBox(HWND, const WCHAR* text, const WCHAR*, UINT) {
    g_boxes.push_back(uint16_t(text ? text[0] : 0));
    return IDOK;
}

class QualityUiTest : public enginetest::EngineModelTest {
protected:
    // Three pages: the quality sheet (five controls), the balance sheet (thirteen) and page 4010
    // holding two of the quality ids again, so one rebinding must reach both copies.
    // colorBalanceBuilt is set so the module treats the balance data as already built.
    void SetUp() override {
        EngineModelTest::SetUp();
        if (HasFatalFailure()) return;
        UseModel(kModel);
        if (HasFatalFailure()) return;
        for (uint16_t id : {2258, 2256, 2260, 2574, 2820}) quality_.push_back(Control(id));
        for (uint16_t id : {2264, 2263, 2267, 2266, 2270, 2269, 2273, 2272, 2275, 2274, 2277, 2276, 2249})
            balance_.push_back(Control(id));
        matching_ = {Control(2256), Control(2574)};
        pages_ = {Page(pid::kDialogUserPqc, quality_), Page(pid::kDialogUserBalance, balance_),
                  Page(4010, matching_)};
        UsePages(pages_);
        ui::EngineState* state = ui::EngineStateOf(ctx_);
        ASSERT_NE(state, nullptr);
        state->colorBalanceBuilt = 1;
    }
    void TearDown() override {
        // The hook is reset so later tests do not record boxes into g_boxes.
        ui::SetMessageBoxProc(nullptr);
        EngineModelTest::TearDown();
    }
    // The settings bound to the controls of a page, in row order.
    std::vector<int> Bound(const std::vector<ControlDescriptor>& rows) {
        std::vector<int> ids;
        // An unbound row reads as 0.
        for (const ControlDescriptor& c : rows) ids.push_back(c.setting ? int(c.setting->id) : 0);
        return ids;
    }
    std::vector<uint16_t> Sample() {
        const ui::EngineState* state = ui::EngineStateOf(ctx_);
        // Entries 3 to 8 of colorBalanceExtra: the six balance settings of the sample picture.
        return std::vector<uint16_t>(state->colorBalanceExtra + 3, state->colorBalanceExtra + 9);
    }

    std::vector<ControlDescriptor> quality_, balance_, matching_;
    std::vector<PageDescriptor> pages_;
};

// Each action rebinds all three pages. Balance controls come in pairs sharing one setting, and the
// last balance control, 2249, stays unbound. The matching page gets the quality sheet's second and
// fourth settings, and the sample lists the six distinct balance settings.
TEST_F(QualityUiTest, TheFourteenControlsFollowTheObject) {
    struct Case {
        uint16_t action;
        std::vector<int> quality, balance, matching;
        std::vector<uint16_t> sample;
    } const cases[] = {
        {101,
         {988, 982, 985, 979, 1073},
         {991, 991, 994, 994, 997, 997, 1000, 1000, 1003, 1003, 1006, 1006, 0},
         {982, 979},
         {991, 994, 997, 1000, 1003, 1006}},
        {103,
         {990, 984, 987, 981, 1105},
         {993, 993, 996, 996, 999, 999, 1002, 1002, 1005, 1005, 1008, 1008, 0},
         {984, 981},
         {993, 996, 999, 1002, 1005, 1008}},
        {102,
         {989, 983, 986, 980, 1089},
         {992, 992, 995, 995, 998, 998, 1001, 1001, 1004, 1004, 1007, 1007, 0},
         {983, 980},
         {992, 995, 998, 1001, 1004, 1007}},
        {107,
         {137, 133, 134, 132, 163},
         {138, 138, 139, 139, 140, 140, 141, 141, 142, 142, 143, 143, 0},
         {133, 132},
         {138, 139, 140, 141, 142, 143}},
    };
    for (const Case& c : cases) {
        // Marks are cleared first, so the change-mark check sees only the mark made by this
        // action.
        ClearMarks();
        EXPECT_EQ(ui::QualityModuleAction(ctx_, c.action, nullptr), 1);
        EXPECT_EQ(Bound(quality_), c.quality) << "action " << c.action;
        EXPECT_EQ(Bound(balance_), c.balance) << "action " << c.action;
        EXPECT_EQ(Bound(matching_), c.matching) << "action " << c.action;
        EXPECT_EQ(Sample(), c.sample) << "action " << c.action;
        EXPECT_NE(quality_[0].setting->flags & kFlagChangeMark, 0u) << "marked changed";
    }
}

TEST_F(QualityUiTest, TheIntentFollowsTheColourMatchingType) {
    struct Case {
        int mode, type, object;
        int intent;
    } const cases[] = {
        {1, 0, 2, 132},  // type 0: the common intent
        {1, 1, 0, 979},  {1, 2, 2, 981},
        {1, 3, 1, 0},    // another type: left as it was
        {0, 1, 1, 0},    // one adjustment for all objects: left
    };
    for (const Case& c : cases) {
        // Both intent rows are unbound before each case, so an expected 0 means action 110 left
        // them unbound. With mode 1 the bound intent follows the type: 132 for type 0, by object
        // for types 1 and 2.
        matching_[1].setting = nullptr;
        quality_[3].setting = nullptr;
        Set(sid::rdmAdjustMode, c.mode);
        Set(sid::rdmICMType, c.type);
        Set(sid::rdmAdjustObject, c.object);
        EXPECT_EQ(ui::QualityModuleAction(ctx_, 110, nullptr), 1);
        EXPECT_EQ(matching_[1].setting ? int(matching_[1].setting->id) : 0, c.intent)
            << c.mode << "/" << c.type << "/" << c.object;
        EXPECT_EQ(quality_[3].setting ? int(quality_[3].setting->id) : 0, c.intent) << "the quality sheet's";
    }
}

TEST_F(QualityUiTest, AFullColourMatchingListIsRefusedWithItsMessage) {
    std::u16string ini(reinterpret_cast<const char16_t*>(GetDataIniPath(ctx_)));
    // Creates each directory of the path, starting the search at index 3 to skip the drive prefix,
    // so the profile write can succeed.
    for (size_t at = ini.find(u'\\', 3); at != std::u16string::npos; at = ini.find(u'\\', at + 1))
        CreateDirectoryW(reinterpret_cast<LPCWSTR>(ini.substr(0, at).c_str()), nullptr);
    // Count and maximum are both 2, so the list is full. Action 111 is still claimed (returns 1)
    // but adds nothing and shows one message.
    ASSERT_EQ(SetCmmCount(ctx_, 2), 1);
    ASSERT_TRUE(WritePrivateProfileStringW(GetLanguageListSection(ctx_), TEXT("CmmMax"), TEXT("2"),
                                           GetDataIniPath(ctx_)));
    ASSERT_EQ(GetCmmMax(ctx_), 2);
    g_boxes.clear();
    ui::SetMessageBoxProc(CountBox);
    EXPECT_EQ(ui::QualityModuleAction(ctx_, 111, nullptr), 1);
    EXPECT_EQ(GetCmmCount(ctx_), 2) << "unchanged";
    EXPECT_EQ(g_boxes.size(), 1u) << "message 10079";
}

TEST_F(QualityUiTest, CodesOfTheModuleAndOfTheCore) {
    // Codes returning 1 are those the module handles itself or passes to the core. The second list
    // holds neighbouring codes it leaves to others.
    for (uint16_t code : {100, 104, 105, 106, 108, 109, 110, 308, 311, 325, 113, 114, 118, 124})
        EXPECT_EQ(ui::QualityModuleAction(ctx_, code, nullptr), 1) << code;
    for (uint16_t code : {99, 125, 200, 307, 309, 312, 326})
        EXPECT_EQ(ui::QualityModuleAction(ctx_, code, nullptr), 0) << code;
}

TEST_F(QualityUiTest, WithoutTheListTheModeValueIsNotChosen) {
    // Without page 4010 the mode value is not chosen: the call returns 0 and the preset 7 stays.
    pages_.pop_back();
    UsePages(pages_);
    Set(sid::rdmColorMatchingMode, 7);
    EXPECT_EQ(ui::SelectCmmModeValue(ctx_, 0), 0);
    EXPECT_EQ(uint32_t(GetSettingValue(ctx_, sid::rdmColorMatchingMode)), 7u);
}

}  // namespace

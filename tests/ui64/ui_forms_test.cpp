// The module's forms of library setting handlers against the library's own:
// the value check, the user quality set (settings_files_ui.h), the paper
// sizes in landscape and the Transact actions on wdmBuiltInFunc; and, on the
// same printer, the free-size module's tray of a custom paper.
#include "ui64/ui_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "common/context/ini.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/rulemods/chapter_module.h"
#include "common/persist/user_lists.h"
#include "common/rules/evaluator.h"
#include "common/rules/paper_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "tests/ui64/engine/engine_fixture.h"
#include "ui64/engine/messages.h"
#include "ui64/features/free_size_module.h"
#include "ui64/features/settings_files_ui.h"

namespace {

namespace sid = core::sid;
using core::PaperSize;

class UiForms : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(OpenUi(), nullptr);
        ASSERT_NE(ctx_->modelImage, nullptr);
        ui_ = core::GetContextForms();
    }
    // Runs fn with the library's own handlers (no module forms installed).
    template <class Fn>
    auto WithLibrary(Fn fn) {
        core::SetContextForms(nullptr);
        auto result = fn();
        core::SetContextForms(&ui_);
        return result;
    }
    // Stores custom size 0 (paper 384): 6000 x 8000 dots (127.0 x 169.4 mm)
    // on tray 3, and loads the slots.
    void StoreFirstFreeSize() {
        MakeDataIniFolders();
        ASSERT_NE(core::SetSettingText(ctx_, D(sid::wdmFreeSizeName), u"Card"), nullptr);
        Set(sid::wdmFreeSizeWidth, 6000);
        Set(sid::wdmFreeSizeLength, 8000);
        Set(sid::wdmFreeSizeTray, 3);
        Set(sid::wdmFreeSizeOrient, 1);
        ASSERT_EQ(core::SaveFreeSize(ctx_, 0), 1);
        core::LoadFreeSizeSlots(ctx_);
    }
    core::ContextForms ui_{};
};

TEST_F(UiForms, ValueCheckJudgesTheLibrarysExceptionsLikeAnyValue) {
    // The sample model's grey mode lists two options, 255 is none of them.
    core::SettingDescriptor* d = D(sid::rdmColorMode);
    ASSERT_NE(d, nullptr);
    const core::FeatureNode* feature = core::GetFeature(sid::rdmColorMode, ctx_);
    ASSERT_NE(feature, nullptr);
    const int32_t listed = Get(sid::rdmColorMode);
    struct Case {
        int32_t value;
        int ui, library;
    } const cases[] = {{255, 0, 1}, {listed, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ui::CheckSettingValueUI(d, sid::rdmColorMode, c.value, ctx_, feature), c.ui);
        EXPECT_EQ(WithLibrary([&] { return core::EvaluateSettingValue(d, sid::rdmColorMode, c.value, ctx_, feature); }),
                  c.library);
        // The core's callers reach the module's form once it is installed.
        EXPECT_EQ(core::IsSettingValueAllowed(sid::rdmColorMode, c.value, ctx_), c.ui);
        EXPECT_EQ(WithLibrary([&] { return core::IsSettingValueAllowed(sid::rdmColorMode, c.value, ctx_); }),
                  c.library);
    }
}

TEST_F(UiForms, QualitySet160IsEntry128) {
    MakeDataIniFolders();
    const std::u16string file = u"C:\\_vdlx\\q128.rsq";
    PutPrinterKey(u"QualityList128", file);
    // The entry keeps a quality setting of the work block.
    Set(sid::wdmICMIntentText, 3);
    ASSERT_EQ(core::SaveQualityByIndex(ctx_, 128), 1);
    Set(sid::wdmICMIntentText, 1);
    Set(sid::rdmUseUserMacro, 1);
    Set(sid::rdmUserPrintMacro, 160);

    EXPECT_EQ(Get(sid::wdmICMIntentText), 1);
    EXPECT_EQ(ui::ApplyUserMacroQuality(ctx_), 1);
    EXPECT_EQ(Get(sid::wdmICMIntentText), 3);

    // An entry with an empty path restores nothing.
    PutPrinterKey(u"QualityList128", u"");
    Set(sid::wdmICMIntentText, 1);
    EXPECT_EQ(ui::ApplyUserMacroQuality(ctx_), 0);
    EXPECT_EQ(Get(sid::wdmICMIntentText), 1);
    // Other values than 32-39 and 160 name no set.
    PutPrinterKey(u"QualityList129", file);
    Set(sid::rdmUserPrintMacro, 161);
    EXPECT_EQ(ui::ApplyUserMacroQuality(ctx_), 0);
    EXPECT_EQ(ui::ApplyUserMacroQuality(nullptr), 0);
}

int g_formBoxes = 0;
int CountFormBox(HWND, const WCHAR*, const WCHAR*, UINT) {
    ++g_formBoxes;
    return IDOK;
}

// The chosen quality set is read as the user interface reads a settings
// file: a set of another driver version changes nothing (load status 1) and
// shows no message, as a quality part never does.
TEST_F(UiForms, AQualitySetOfAnotherVersionChangesNothingSilently) {
    MakeDataIniFolders();
    const std::u16string file = u"C:\\_vdlx\\q0.rst";
    PutPrinterKey(u"QualityList0", file);
    Set(sid::wdmICMIntentText, 3);
    ASSERT_EQ(core::SaveQualityByIndex(ctx_, 0), 1);
    std::string text = ReadHostFile(Host(file));
    ASSERT_NE(text.find("RstVersion="), std::string::npos);
    for (size_t at = text.find("RstVersion="); at != std::string::npos; at = text.find("RstVersion=", at + 1))
        text.replace(at, text.find_first_of("\r\n", at) - at, "RstVersion=100");
    WriteHostFile(Host(file), text);
    Set(sid::wdmICMIntentText, 1);
    Set(sid::rdmUseUserMacro, 1);
    Set(sid::rdmUserPrintMacro, 32);
    g_formBoxes = 0;
    const ui::MessageBoxProc previous = ui::SetMessageBoxProc(CountFormBox);
    EXPECT_EQ(ui::ApplyUserMacroQuality(ctx_), 1);
    ui::SetMessageBoxProc(previous);
    EXPECT_EQ(core::GetLoadStatus(ctx_), core::kLoadStatusHeaderMismatch);
    EXPECT_EQ(Get(sid::wdmICMIntentText), 1);
    EXPECT_EQ(g_formBoxes, 0);
}

TEST_F(UiForms, LandscapeCustomSizeKeepsThePublicFieldsInPortraitTerms) {
    StoreFirstFreeSize();
    Set(sid::dmOrientation, 2);
    BYTE* dm = ctx_->devmode;
    Set(sid::dmPaperLength, 0);
    Set(sid::dmPaperWidth, 0);
    WithLibrary([&] {
        core::ApplyPaperSizeByOrientation(384, sid::dmPaperSize, ctx_, dm);
        return 0;
    });
    // 8000 dots = 169.4 mm long, 6000 dots = 127.0 mm wide, as the slot stands.
    EXPECT_EQ(Get(sid::dmPaperLength), 1694);
    EXPECT_EQ(Get(sid::dmPaperWidth), 1270);
}

TEST_F(UiForms, LandscapeSizeFromThePublicFieldsIsExchanged) {
    // The job's paper as an application's user size: no slot behind it.
    Set(sid::dmPaperSize, 256);
    Set(sid::rdmFuncSelectFreeShortOver, 0);
    Set(sid::dmPaperWidth, 2100);
    Set(sid::dmPaperLength, 2970);
    struct Case {
        int orientation;
        PaperSize ui, library;
    } const cases[] = {{1, {2100, 2970}, {2100, 2970}}, {2, {2970, 2100}, {2100, 2970}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        Set(sid::dmOrientation, c.orientation);
        PaperSize lib = WithLibrary([&] {
            PaperSize out{};
            core::GetUserPaperSize(ctx_, &out, 256, 1);
            return out;
        });
        EXPECT_EQ(lib.width, c.library.width);
        EXPECT_EQ(lib.length, c.library.length);
        // The core's query of the current paper reaches the form.
        PaperSize current{};
        ASSERT_EQ(core::GetCurrentPaperSize(ctx_, &current), 1);
        EXPECT_EQ(current.width, c.ui.width);
        EXPECT_EQ(current.length, c.ui.length);
    }
}

TEST_F(UiForms, BuiltInFunctionActionIsARefreshRequest) {
    // Transact 1 (no condition): wdmBuiltInFunc 2, then rdmBrightness 5.
    // Transact 2: the page 1032.
    core::ActionEntry brightness{nullptr, sid::rdmBrightness, 0, 5, {}};
    core::ActionEntry builtIn{&brightness, sid::wdmBuiltInFunc, 0, 2, {}};
    core::ActionEntry page{nullptr, 1032, core::kActionTargetPage, 0, {}};
    core::TransactEntry second{nullptr, {}, {}};
    second.action.target = &page;
    core::TransactEntry first{&second, {}, {}};
    first.action.target = &builtIn;

    Set(sid::wdmBuiltInFunc, 0);
    Set(sid::rdmBrightness, 0);
    core::RaiseChangeFlags(ctx_, 0);
    EXPECT_EQ(ui::RunRuleActions(&first, ctx_), 1032);
    EXPECT_EQ(Get(sid::wdmBuiltInFunc), 0);
    EXPECT_NE(core::GetChangeFlags(ctx_) & 0x10000000u, 0u);
    EXPECT_EQ(Get(sid::rdmBrightness), 5);

    // The library writes the setting and raises no refresh.
    Set(sid::rdmBrightness, 0);
    core::RaiseChangeFlags(ctx_, 0);
    EXPECT_EQ(WithLibrary([&] { return core::RunTransacts(&first, ctx_); }), 1032);
    EXPECT_EQ(Get(sid::wdmBuiltInFunc), 2);
    EXPECT_EQ(core::GetChangeFlags(ctx_) & 0x10000000u, 0u);

    // The core's Transact runs reach the form.
    Set(sid::wdmBuiltInFunc, 0);
    core::RaiseChangeFlags(ctx_, 0);
    EXPECT_EQ(core::RunTransacts(&first, ctx_), 1032);
    EXPECT_EQ(Get(sid::wdmBuiltInFunc), 0);
    EXPECT_NE(core::GetChangeFlags(ctx_) & 0x10000000u, 0u);

    // Another refresh kind writes nothing either.
    builtIn.value = 100;
    core::RaiseChangeFlags(ctx_, 0);
    ui::RunRuleActions(&first, ctx_);
    EXPECT_EQ(Get(sid::wdmBuiltInFunc), 0);
    EXPECT_EQ(core::GetChangeFlags(ctx_) & 0x10000000u, 0u);
}

TEST_F(UiForms, FreeSizeTray) {
    StoreFirstFreeSize();
    Set(sid::dmDefaultSource, 7);
    using Mode = ui::FreeSizeTrayMode;
    struct Case {
        uint32_t paper;
        Mode mode;
        uint16_t answer;
        int32_t source;
    } const cases[] = {
        {384, Mode::kAnswer, 3, 7},      // the slot's tray, nothing written
        {384, Mode(2), 0, 7},            // unknown mode
        {9, Mode::kMakeSource, 0, 7},    // a standard paper has no slot
        {384, Mode::kMakeSource, 1, 3},  // the slot's tray becomes the paper source
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " mode " << int(c.mode));
        EXPECT_EQ(ui::SelectFreeSizeTray(ctx_, c.paper, c.mode), c.answer);
        EXPECT_EQ(Get(sid::dmDefaultSource), c.source);
    }
    EXPECT_EQ(ui::SelectFreeSizeTray(nullptr, 384, Mode::kMakeSource), 0);
}

}  // namespace

namespace {

// The hook points the rendering module fills stay with the library here: a
// whole restore's slot labels come from the resource strings, a quality load
// by key reads the set's name, and a tray read resets the chapter trays.
TEST_F(UiForms, TheRenderingHookPointsStayWithTheLibrary) {
    const core::ContextForms& forms = core::GetContextForms();
    EXPECT_EQ(forms.restoreSettingsFile, nullptr);
    EXPECT_EQ(forms.storeFreeSizeSlot, nullptr);
    EXPECT_EQ(forms.storeSrcFreeSizeSlot, nullptr);
    EXPECT_EQ(forms.loadQualityByKey, nullptr);
    EXPECT_EQ(forms.resetChapterDefTrays, nullptr);
    EXPECT_EQ(forms.applyPaperSelection, nullptr);
    EXPECT_EQ(forms.applyOutputPaper, nullptr);
    EXPECT_EQ(forms.customPaperSize, nullptr);

    MakeDataIniFolders();
    PutPrinterKey(u"QualityList1", u"C:\\_vdlx\\q1.rsq");
    PutPrinterKey(u"QualityList1Name", u"Draft");
    ASSERT_EQ(core::SaveQualityByIndex(ctx_, 1), 1);
    ASSERT_NE(core::SetSettingText(ctx_, D(sid::wdmUserSetName), u"Mine"), nullptr);
    EXPECT_EQ(core::LoadQualityByIndex(ctx_, 1), 1);
    EXPECT_EQ(Text(sid::wdmUserSetName), u"Draft");

    ASSERT_NE(core::SetSettingText(ctx_, D(sid::wdmFreeSizeName), u"Card"), nullptr);
    core::StoreFreeSizeSlot(ctx_, 0);
    EXPECT_STREQ(ctx_->workArea->freeSizeSlots[0].userName, "Card");
    EXPECT_STRNE(ctx_->workArea->freeSizeSlots[0].label, "Card");

    for (uint16_t id : {sid::rdmChapterDefTray1, sid::rdmChapterDefTray2, sid::rdmChapterDefTray3}) Set(id, 7);
    core::ResetChapterDefTrays(ctx_);
    EXPECT_NE(Get(sid::rdmChapterDefTray1), 7);
}

}  // namespace

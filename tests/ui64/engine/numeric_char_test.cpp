// The character filter of numeric edits: digits and backspace always, the
// language's decimal separator, a minus sign only for a signed length.
#include <gtest/gtest.h>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"
#include "tests/support/engine_context.h"
#include "ui64/engine/control_window.h"
#include "ui64/engine/engine_state.h"
#include "ui64/engine/text_kinds.h"

namespace {

class NumericChars : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        if (!HasFatalFailure()) enginetest::GiveEngineState(ctx_);
    }
};

TEST_F(NumericChars, SeparatorFollowsTheLanguageAndSignNeedsASignedLength) {
    constexpr uint16_t kLanguage = 169;  // 1 English (full stop), 3 a decimal-comma language
    struct {
        int language;
        bool signedLength;
        WPARAM character;
        int allowed;
    } const cases[] = {
        {1, false, '0', 1}, {1, false, '9', 1}, {1, false, 8, 1},   {1, false, '.', 1},
        {1, false, ',', 0}, {3, false, ',', 1}, {3, false, '.', 0}, {1, false, '-', 0},
        {1, true, '-', 1},  {1, false, 'a', 0}, {1, false, ' ', 0}, {1, false, '+', 0},
        // Only the low byte of the code counts.
        {1, false, 0x0130, 1}, {1, false, 0x0141, 0},
    };
    for (const auto& t : cases) {
        ASSERT_EQ(core::SetSettingValue(ctx_, kLanguage, t.language), 1);
        ui::EngineStateOf(ctx_)->signedLengthSetting = t.signedLength ? core::sid::rdmAjstPosVer : 0;
        EXPECT_EQ(ui::NumericCharAllowed(ctx_, t.character), t.allowed)
            << "language " << t.language << " char " << t.character << " signed " << t.signedLength;
    }
}

}  // namespace

namespace {

// Typed numbers read with the session's separator: the decimals the scale
// allows, missing ones multiplied in, a comma only in a decimal-comma
// language.
TEST_F(NumericChars, DisplayNumbersReadWithTheLanguagesSeparator) {
    constexpr uint16_t kLanguage = 169;
    struct {
        int language;
        const char16_t* text;
        int32_t scale;
        int32_t value;
    } const cases[] = {
        {1, u"12.5", 100, 1250}, {3, u"12,5", 100, 1250}, {1, u"12,5", 100, 1200}, {3, u"12.5", 100, 1200},
        {1, u"1.234", 10, 12},   {1, u"-3", 0, -3},       {1, u"", 100, 0},        {1, u"mm", 10, 0},
        {1, u"7 mm", 10, 70},    {1, u"--2.5", 10, -25},  {21, u"0,05", 100, 5},   {1, u"x4.1y", 1, 4},
    };
    for (const auto& t : cases) {
        ASSERT_EQ(core::SetSettingValue(ctx_, kLanguage, t.language), 1);
        EXPECT_EQ(ui::ParseDisplayNumber(reinterpret_cast<const WCHAR*>(t.text), t.scale, ctx_), t.value)
            << "language " << t.language << " scale " << t.scale;
    }
}

}  // namespace

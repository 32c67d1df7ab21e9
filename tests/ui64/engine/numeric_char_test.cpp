// The character filter of numeric edits: digits and backspace always, the
// language's decimal separator, a minus sign only for a signed length.
#include <gtest/gtest.h>

#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"
#include "tests/support/engine_context.h"
#include "ui64/engine/control_window.h"
#include "ui64/engine/engine_state.h"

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

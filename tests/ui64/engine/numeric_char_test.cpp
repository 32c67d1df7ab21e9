// The character filter of numeric edits: digits and backspace always, the
// language's decimal separator, a minus sign only for a signed length.
#include <gtest/gtest.h>

#include <string>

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

// Ctrl+C, Ctrl+V and Ctrl+X reach a numeric edit as control characters,
// which the edit turns into copy, paste and cut: they pass, by their whole
// code (a letter whose low byte is one of them does not). Other control
// characters stay refused.
TEST_F(NumericChars, TheClipboardKeysPass) {
    const struct {
        WPARAM character;
        int allowed;
    } cases[] = {
        {0x03, 1}, {0x16, 1}, {0x18, 1},  {0x01, 0},  {0x1A, 0},  {0x0D, 0},
        {0x1B, 0}, {0x7F, 0}, {0x0116, 0}, {0x0103, 0}, {0x0118, 0},
    };
    for (const auto& t : cases) EXPECT_EQ(ui::NumericCharAllowed(ctx_, t.character), t.allowed) << t.character;
}

// A paste types the characters a key could type, nothing else: letters,
// spaces, line ends and control characters (a pasted Ctrl+V among them) are
// left out, the separator and the sign follow the language and the marked
// setting as typed ones do, and no more than the room given is typed.
TEST_F(NumericChars, APasteTypesWhatTheKeysCouldType) {
    constexpr uint16_t kLanguage = 169;
    const struct {
        int language;
        bool signedLength;
        const char16_t* pasted;
        int capacity;
        const char16_t* typed;
    } cases[] = {
        {1, false, u"21", 64, u"21"},
        {1, false, u" 12.5 mm\r\n", 64, u"12.5"},
        {3, false, u"12.5", 64, u"125"},
        {3, false, u"12,5", 64, u"12,5"},
        {1, false, u"-7", 64, u"7"},
        {1, true, u"-7", 64, u"-7"},
        {1, false, u"1\x16" u"2\x03" u"3\x18" u"4\b5", 64, u"12345"},
        {1, false, u"abc", 64, u""},
        {1, false, u"", 64, u""},
        {1, false, u"123456", 4, u"123"},
        {1, false, u"99999", 1, u""},
    };
    for (const auto& t : cases) {
        ASSERT_EQ(core::SetSettingValue(ctx_, kLanguage, t.language), 1);
        ui::EngineStateOf(ctx_)->signedLengthSetting = t.signedLength ? core::sid::rdmAjstPosVer : 0;
        WCHAR out[64] = {u'x'};
        const int n = ui::NumericPasteText(ctx_, reinterpret_cast<const WCHAR*>(t.pasted), out, t.capacity);
        const std::u16string typed(reinterpret_cast<const char16_t*>(out));
        EXPECT_EQ(typed, t.typed) << "language " << t.language << " case " << (&t - cases);
        EXPECT_EQ(n, int(typed.size()));
    }
    WCHAR untouched[2] = {u'x', u'y'};
    EXPECT_EQ(ui::NumericPasteText(ctx_, reinterpret_cast<const WCHAR*>(u"1"), untouched, 0), 0);
    EXPECT_EQ(untouched[0], u'x') << "no room, nothing written";
    EXPECT_EQ(ui::NumericPasteText(ctx_, nullptr, untouched, 2), 0);
    EXPECT_EQ(untouched[0], 0);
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

// The window-free parts of the text, number and scroll control kinds: number
// text parsing with decimals and either separator, the refusal of typed
// lengths beyond their storage, the line breaks of multi-line edits, blank
// trimming, the scroll and spinner positions, and the control's value blocks.
#include <gtest/gtest.h>

#include <string>

#include "ui64/engine/text_kinds.h"

using namespace ui;

namespace {

std::u16string Text(const WCHAR* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

WPARAM Scroll(UINT code, int16_t position = 0) { return WPARAM(code | uint32_t(uint16_t(position)) << 16); }

TEST(TextKinds, DecimalsOfScale) {
    const struct {
        int32_t scale;
        int decimals;
    } rows[] = {{0, 0}, {1, 0}, {10, 1}, {100, 2}, {1000, 3}, {-10, 0}};
    for (const auto& r : rows) EXPECT_EQ(DecimalsOfScale(r.scale), r.decimals) << r.scale;
}

TEST(TextKinds, ParseNumberText) {
    const struct {
        const char16_t* text;
        int32_t scale;
        char16_t separator;
        int32_t value;
    } rows[] = {
        {u"12.5", 100, u'.', 1250},     // one decimal typed of two
        {u"12,5", 100, u',', 1250},     // decimal-comma language
        {u"12,5", 100, u'.', 1200},     // a comma is no separator elsewhere
        {u"-3", 0, u'.', -3},
        {u"1.234", 10, u'.', 12},       // only the scale's decimals count
        {u"7.", 100, u'.', 700},
        {u"0.05", 100, u'.', 5},
        {u"12.5 mm", 10, u'.', 125},    // the unit after the number is ignored
        {u"x-7.5", 10, u'.', -75},      // characters before the first digit are skipped
        {u"--4", 0, u'.', -4},          // every minus before the digits means negative
        {u"4-", 0, u'.', 4},            // a minus after the number does not
        {u"", 10, u'.', 0},
        {u"mm", 10, u'.', 0},
        {u"5", 100, u'.', 500},
        {u"3.9", 0, u'.', 3},           // no decimals with scale 0
        // Past 32 bits a number reads as the largest (or smallest) they
        // hold, never as what is left of it at 32 or 16 bits.
        {u"2147483647", 0, u'.', 2147483647},
        {u"2147483648", 0, u'.', 2147483647},
        {u"99999999999999999999", 0, u'.', 2147483647},
        {u"4294967297", 0, u'.', 2147483647},       // 2^32 + 1: not 1
        {u"-2147483648", 0, u'.', -2147483647 - 1},
        {u"-99999999999", 0, u'.', -2147483647 - 1},
        {u"21474837", 100, u'.', 2147483647},       // its hundredths are past 32 bits
        {u"99999", 0, u'.', 99999},                 // a 16-bit setting would keep 31073
        {u"65537", 0, u'.', 65537},
    };
    for (const auto& r : rows)
        EXPECT_EQ(ParseNumberText(reinterpret_cast<const WCHAR*>(r.text), r.scale, WCHAR(r.separator)), r.value)
            << std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text));
    EXPECT_EQ(ParseNumberText(nullptr, 10, WCHAR('.')), 0);
}

// A number within the value block's range: the copies 1 to 999 at, inside
// and past each end, and the numbers that 16 bits would wrap.
TEST(TextKinds, BoundToBlockKeepsTheRange) {
    NumericValueBlock copies{};
    copies.minimum = 1;
    copies.maximum = 999;
    const struct {
        int32_t typed, kept;
    } rows[] = {{-5, 1},     {0, 1},       {1, 1},          {2, 2},          {500, 500},
                {998, 998},  {999, 999},   {1000, 999},     {65537, 999},    {99999, 999},
                {INT32_MAX, 999}, {INT32_MIN, 1}};
    for (const auto& r : rows) EXPECT_EQ(BoundToBlock(r.typed, &copies), r.kept) << r.typed;
    EXPECT_EQ(BoundToBlock(1000, nullptr), 1000) << "no block bounds nothing";
    NumericValueBlock upsideDown{};
    upsideDown.minimum = 10;
    upsideDown.maximum = 5;
    EXPECT_EQ(BoundToBlock(1000, &upsideDown), 1000);
}

TEST(TextKinds, TypedLengthRefusal) {
    const bool metric = true, inch = false;
    // Signed lengths allowed: only the storage's upper bound and the unit limit.
    EXPECT_TRUE(IsTypedLengthRefused(32768, 1, 2, true, metric));
    EXPECT_FALSE(IsTypedLengthRefused(32767, 1, 2, true, metric));
    EXPECT_FALSE(IsTypedLengthRefused(-500, -1, 2, true, metric));
    EXPECT_TRUE(IsTypedLengthRefused(65536, 1, 5, true, metric));
    EXPECT_FALSE(IsTypedLengthRefused(65535, 1, 5, true, metric));
    // Without them a negative length is refused too.
    EXPECT_TRUE(IsTypedLengthRefused(-1, 0, 6, false, metric));
    EXPECT_FALSE(IsTypedLengthRefused(100000, 5, 6, false, metric));
    EXPECT_TRUE(IsTypedLengthRefused(32768, 1, 2, false, metric));
    // The integer part keeps the dots within 32 bits, per unit.
    EXPECT_TRUE(IsTypedLengthRefused(0, 45455071, 6, false, metric));
    EXPECT_FALSE(IsTypedLengthRefused(0, 45455070, 6, false, metric));
    EXPECT_TRUE(IsTypedLengthRefused(0, 1789570, 6, false, inch));
    EXPECT_FALSE(IsTypedLengthRefused(0, 1789569, 6, false, inch));
    EXPECT_TRUE(IsTypedLengthRefused(0, -1789570, 6, true, inch));
}

TEST(TextKinds, MultiLineText) {
    WCHAR out[32];
    StoredToEditText(reinterpret_cast<const WCHAR*>(u"a\\nb\\n"), out, 32);
    EXPECT_EQ(Text(out), u"a\r\nb\r\n");
    EditToStoredText(reinterpret_cast<const WCHAR*>(u"a\r\nb\rc\n"), out, 32);
    EXPECT_EQ(Text(out), u"a\\nb\rc\n");  // only the pair is a line break
    // Cut to the room: a break that does not fit is left out whole.
    StoredToEditText(reinterpret_cast<const WCHAR*>(u"ab\\nc"), out, 4);
    EXPECT_EQ(Text(out), u"ab");
    StoredToEditText(reinterpret_cast<const WCHAR*>(u"a\\nb"), out, 4);
    EXPECT_EQ(Text(out), u"a\r\n");
    StoredToEditText(reinterpret_cast<const WCHAR*>(u"a\\"), out, 32);
    EXPECT_EQ(Text(out), u"a\\");
}

// A text setting of n bytes keeps n - 1 bytes of typed text: an edit typed
// to its full length keeps every character, and only what goes beyond the
// setting's room is left out.
TEST(TextKinds, EditTextKeptFillsTheSettingsSizeLessTheTerminator) {
    struct Case {
        const char16_t* typed;
        int settingSize;
        const char16_t* kept;
    } cases[] = {
        {u"ab123456", 9, u"ab123456"},    // the job password: 8 characters in 9 bytes
        {u"ab1234567", 9, u"ab123456"},   // one beyond: cut at the room
        {u"ab12345", 9, u"ab12345"},
        {u"x", 2, u"x"},
        {u"xy", 1, u""},                   // room for the terminator only
        {u"", 9, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
        WCHAR out[32] = {'?', 0};
        EditTextKept(reinterpret_cast<const WCHAR*>(c.typed), c.settingSize, out, 32);
        EXPECT_EQ(Text(out), c.kept);
    }
    // The caller's buffer bounds the widened text too.
    WCHAR small[4];
    EditTextKept(reinterpret_cast<const WCHAR*>(u"abcdef"), 9, small, 4);
    EXPECT_EQ(Text(small), u"abc");
}

TEST(TextKinds, TrimSpaces) {
    WCHAR a[] = {' ', ' ', 'a', ' ', 'b', ' ', 0};
    EXPECT_TRUE(TrimSpaces(a));
    EXPECT_EQ(Text(a), u"a b");
    WCHAR b[] = {'a', 'b', 0};
    EXPECT_FALSE(TrimSpaces(b));
    EXPECT_EQ(Text(b), u"ab");
    WCHAR c[] = {' ', ' ', 0};
    EXPECT_TRUE(TrimSpaces(c));
    EXPECT_EQ(Text(c), u"");
}

TEST(TextKinds, ScrollPosition) {
    const struct {
        int32_t position;
        WPARAM code;
        int32_t expected;
    } rows[] = {
        {5, Scroll(SB_LINELEFT), 4},
        {5, Scroll(SB_LINERIGHT), 6},
        {5, Scroll(SB_PAGELEFT), 0},       // clamped to the minimum
        {5, Scroll(SB_PAGERIGHT), 15},
        {195, Scroll(SB_PAGERIGHT), 200},  // clamped to the maximum
        {5, Scroll(SB_LEFT), 4},
        {5, Scroll(SB_RIGHT), 6},
        {5, Scroll(SB_THUMBTRACK, 150), 150},
        {5, Scroll(SB_THUMBPOSITION, 250), 200},
        {5, Scroll(SB_ENDSCROLL), 5},
    };
    for (const auto& r : rows) EXPECT_EQ(ScrollPositionAfter(r.position, r.code, 1, 10, 0, 200), r.expected);
    // The thumb's position is the signed high word.
    EXPECT_EQ(ScrollPositionAfter(0, Scroll(SB_THUMBTRACK, -10), 1, 10, -100, 100), -10);
}

TEST(TextKinds, SpinPosition) {
    EXPECT_EQ(SpinPositionAfter(5, Scroll(SB_LINEUP), 10, -100, 100), 6);
    EXPECT_EQ(SpinPositionAfter(5, Scroll(SB_LINEDOWN), 10, -100, 100), 4);
    EXPECT_EQ(SpinPositionAfter(5, Scroll(SB_PAGEUP), 10, -100, 100), 15);
    EXPECT_EQ(SpinPositionAfter(5, Scroll(SB_PAGEDOWN), 0, -100, 100), 5);  // no page step
    EXPECT_EQ(SpinPositionAfter(99, Scroll(SB_LINEUP), 10, -100, 100), 100);
    EXPECT_EQ(SpinPositionAfter(-100, Scroll(SB_LINEDOWN), 10, -100, 100), -100);
    EXPECT_EQ(SpinPositionAfter(0, Scroll(SB_THUMBPOSITION, -42), 10, -100, 100), -42);
}

TEST(TextKinds, ValueBlocksAndSteps) {
    NumericValueBlock numeric{};
    numeric.lead = 153;
    numeric.first = 5;
    numeric.fifth = 100;
    numeric.sixth = 20;
    numeric.minimum = -50;
    numeric.maximum = 50;
    core::FeatureNode node{};
    node.type = 8;
    node.optionData = &numeric;
    ControlDescriptor control{};
    EXPECT_EQ(NumericBlockOf(&control), nullptr);
    EXPECT_EQ(DisplayScale(nullptr, &control), 0);
    control.ruleNode = &node;
    EXPECT_EQ(NumericBlockOf(&control), &numeric);
    EXPECT_EQ(StringBlockOf(&control), nullptr);
    EXPECT_EQ(DisplayScale(nullptr, &control), 100);
    EXPECT_FALSE(IsLengthControl(&control));
    control.flags = kCtlFlagLength;
    EXPECT_TRUE(IsLengthControl(&control));

    StringValueBlock text{0, 9, 0, 256};
    core::FeatureNode textNode{};
    textNode.type = 16;
    textNode.optionData = &text;
    control.ruleNode = &textNode;
    EXPECT_EQ(StringBlockOf(&control), &text);
    EXPECT_EQ(NumericBlockOf(&control), nullptr);

    ScrollStepExtra steps{kScrollStepTag, 1, 10, 6162};
    control.extraData = &steps;
    EXPECT_EQ(ScrollStepsOf(&control), &steps);
    uint16_t refusal[6] = {kChoiceRefusalTag, 0, 1, 0, 0, 0};
    control.extraData = refusal;
    EXPECT_EQ(ScrollStepsOf(&control), nullptr);
}

}  // namespace

namespace {

// The owner-painted bar's parts: arrows at both ends, the thumb (one arrow
// wide) moved over the track in proportion to the position.
TEST(TextKinds, OwnerScrollBarLayout) {
    const RECT client{0, 0, 200, 20};
    OwnerScrollGeometry g{};
    ASSERT_TRUE(OwnerScrollLayout(client, 16, 0, 0, 100, &g));
    EXPECT_EQ(g.left.left, 0);
    EXPECT_EQ(g.left.right, 16);
    EXPECT_EQ(g.right.left, 184);
    EXPECT_EQ(g.right.right, 200);
    EXPECT_EQ(g.track.left, 16);
    EXPECT_EQ(g.track.right, 184);
    // Track 168 wide, thumb travel 152.
    const struct {
        int32_t position;
        LONG thumbLeft;
    } rows[] = {{0, 16}, {50, 16 + 76}, {100, 16 + 152}, {-20, 16}, {250, 168}, {25, 16 + 38}};
    for (const auto& r : rows) {
        ASSERT_TRUE(OwnerScrollLayout(client, 16, r.position, 0, 100, &g));
        EXPECT_EQ(g.thumb.left, r.thumbLeft) << r.position;
        EXPECT_EQ(g.thumb.right, r.thumbLeft + 16) << r.position;
        EXPECT_EQ(g.thumb.top, 0);
        EXPECT_EQ(g.thumb.bottom, 20);
    }
    // A range that does not start at 0.
    ASSERT_TRUE(OwnerScrollLayout(client, 16, 0, -100, 100, &g));
    EXPECT_EQ(g.thumb.left, 16 + 76);
    // An empty range draws nothing.
    EXPECT_FALSE(OwnerScrollLayout(client, 16, 5, 5, 5, &g));
    EXPECT_FALSE(OwnerScrollLayout(client, 16, 5, 9, 5, &g));
    // Arrows never take more than half a narrow bar.
    ASSERT_TRUE(OwnerScrollLayout(RECT{0, 0, 20, 10}, 16, 0, 0, 10, &g));
    EXPECT_EQ(g.left.right, 10);
    EXPECT_EQ(g.right.left, 10);
}

}  // namespace

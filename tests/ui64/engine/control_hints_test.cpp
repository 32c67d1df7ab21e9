// The window-free pieces of the hint popups: the key of a hover spot, the
// anchor choice, the screen limits with a taskbar and the placement.
#include "ui64/engine/control_hints.h"

#include <gtest/gtest.h>

#include "common/settings/page_table.h"

namespace {

// Controls 2067 and 3203 take the y coordinate (the third argument, 40) as the hint key; every
// other id in the cases, 0 included, falls back to x (15).
TEST(ControlHints, KeyIsYOverThePrinterPicturesElseX) {
    struct Case {
        uint16_t control;
        int key;
    } const cases[] = {{2067, 40}, {3203, 40}, {2007, 15}, {0, 15}};
    // Streaming the control id names the failing case in the message.
    for (const Case& c : cases) EXPECT_EQ(ui::HintCoordinateKey(c.control, 15, 40), c.key) << c.control;
}

// A printer picture's hint sits at the tray under the pointer, not at the
// pointer itself.
TEST(ControlHints, AnchorFollowsThePointerOverPresetsOnly) {
    // Of the kinds shown, only the preset list lets the hint follow the pointer; the printer
    // picture and the combo do not, and a null descriptor answers false.
    core::ControlDescriptor presets{};
    presets.kind = core::kKindPresetList;
    presets.controlId = 2001;
    core::ControlDescriptor printer{};
    printer.kind = core::kKindPicture;
    printer.controlId = 3203;
    core::ControlDescriptor combo{};
    combo.kind = core::kKindCombo;
    combo.controlId = 2007;
    EXPECT_TRUE(ui::HintFollowsPointer(&presets));
    EXPECT_FALSE(ui::HintFollowsPointer(&printer));
    EXPECT_FALSE(ui::HintFollowsPointer(&combo));
    EXPECT_FALSE(ui::HintFollowsPointer(nullptr));
}

// RECT has no equality operator, so the four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// On a 1024 by 768 screen, a taskbar along one edge moves only that edge of the limits to the
// bar's inner side: a bar from y 738 to 768 leaves the bottom at 738. A bar covering the whole
// screen crosses both middles and moves nothing.
TEST(ControlHints, TaskbarNarrowsTheScreen) {
    struct Case {
        const char* where;
        bool present;
        RECT taskbar;
        RECT limits;
    } const cases[] = {
        {"none", false, {}, {0, 0, 1024, 768}},
        {"bottom", true, {0, 738, 1024, 768}, {0, 0, 1024, 738}},
        {"right", true, {984, 0, 1024, 768}, {0, 0, 984, 768}},
        {"left", true, {0, 0, 40, 768}, {40, 0, 1024, 768}},
        {"top", true, {0, 0, 1024, 30}, {0, 30, 1024, 768}},
        // Lying across both middles: no limit moves.
        {"covering", true, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // A null taskbar pointer means no taskbar, and the full screen is the limit.
        const RECT got = ui::HintScreenLimits(1024, 768, c.present ? &c.taskbar : nullptr);
        EXPECT_TRUE(SameRect(got, c.limits)) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

// The cases keep 16 pixels from the left and right limits and 12 from the top and bottom. A
// 200-wide text may start at most at 1024-16-200 = 808, so 809 and 900 both become 808. A
// 1100-wide text cannot fit and starts at 0+16; with a left bar at 40 it starts at 56. Vertically,
// 738-12-30 = 696, and a 900-high text is pinned at 0+12.
TEST(ControlHints, PopupKeepsOffTheEdges) {
    const RECT bottomBar{0, 0, 1024, 738};
    const RECT leftBar{40, 0, 1024, 768};
    struct Case {
        const char* what;
        RECT limits;
        POINT anchor;
        SIZE text;
        POINT at;
    } const cases[] = {
        {"fits", bottomBar, {100, 100}, {200, 30}, {100, 100}},
        {"ends exactly 16 before the right", bottomBar, {808, 100}, {200, 30}, {808, 100}},
        {"one past: moved left", bottomBar, {809, 100}, {200, 30}, {808, 100}},
        {"wide: moved left", bottomBar, {900, 100}, {200, 30}, {808, 100}},
        {"wider than the screen: 16 from the left", bottomBar, {900, 100}, {1100, 30}, {16, 100}},
        {"left limit of a taskbar", leftBar, {500, 100}, {1000, 30}, {56, 100}},
        {"above the taskbar", bottomBar, {100, 700}, {200, 30}, {100, 696}},
        {"taller than the screen: 12 from the top", bottomBar, {100, 700}, {200, 900}, {100, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const POINT at = ui::PlaceHintPopup(c.limits, c.anchor, c.text);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

// With a null first argument, negative, zero and positive heights all come back unchanged.
TEST(ControlHints, FontHeightUnchanged) {
    for (int h : {-12, 0, 16}) EXPECT_EQ(ui::ScaleFontHeight(nullptr, h), h);
}

}  // namespace

// The lists and combo boxes of the module's own document-sheet pages with
// the sample model: every option they list has a name in the resource
// library, and the setting's current value is one of the options shown, so
// each list shows its value by name.
#include <gtest/gtest.h>

#include <string>

#include "ui64/engine/choice_shared.h"
#include "ui64/engine/control_values.h"
#include "ui64/engine/ui_start.h"
#include "tests/ui64/engine/engine_fixture.h"

namespace {

class SheetValues : public enginetest::EngineTest {};

TEST_F(SheetValues, EveryListNamesItsOptionsAndShowsItsValue) {
    ASSERT_NE(OpenUi(), nullptr);
    ASSERT_EQ(ui::InitUiContext(ctx_, nullptr), 1);
    int lists = 0;
    for (int p = 0; p < ctx_->pageTable->count; ++p) {
        core::PageDescriptor& page = ctx_->pageTable->items[p];
        if ((page.flags & 0x1) == 0 || !page.controls) continue;
        for (int i = 0; i < page.controlCount; ++i) {
            core::ControlDescriptor& c = page.controls[i];
            if (c.kind != 42 && c.kind != 43 && c.kind != 47) continue;
            if (!c.ruleNode || !c.setting) continue;  // no options: the refresh greys it
            SCOPED_TRACE(testing::Message() << page.pageId << "/" << c.controlId);
            const uint16_t value = uint16_t(ui::GetControlValue(ctx_, &c));
            bool valueShown = false;
            int shown = 0;
            ui::choice::ForEachOption(ctx_, c.ruleNode, [&](const ui::choice::ChoiceOption& o) {
                if (!o.shown) return true;
                ++shown;
                valueShown |= o.value == value;
                // Picture lists show pictures, not names.
                if ((c.flags & 0x8000000) == 0) {
                    WCHAR text[ui::kTextChars];
                    ui::choice::LoadOptionText(ctx_, o.value, text, ui::kTextChars);
                    EXPECT_NE(text[0], 0) << "option " << o.value << " has no name";
                }
                return true;
            });
            EXPECT_GT(shown, 0);
            EXPECT_TRUE(valueShown) << "the value " << value << " is no option shown";
            ++lists;
        }
    }
    EXPECT_GE(lists, 15);
}

}  // namespace

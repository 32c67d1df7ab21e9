// Message boxes of the engine without a window system: the composed text of
// a request, the caption, inserts (a '%' a user typed stays a '%'), the
// short forms' styles, and the system-error box.
#include <gtest/gtest.h>

#include "tests/ui64/engine/engine_box_fixture.h"
#include "ui64/engine/messages.h"

namespace {

using enginetest::ShownBoxes;

// The buffer is filled with '#' before the call, so any character the call skips before its
// terminator shows up as '#' in the returned text.
std::u16string Insert(const char16_t* format, const char16_t* insert, size_t capacity = 64) {
    std::vector<WCHAR> out(capacity, u'#');
    ui::FormatMessageInsert(format, insert, out.data(), capacity);
    return out.data();
}

// Only %s and %ls are replaced, and only their first occurrence; %% collapses to a single %, while
// other specifiers and a lone trailing % stay as written.
TEST(MessageText, InsertTakesThePlaceOfTheFirstPlaceholderOnly) {
    struct Case {
        const char16_t* format;
        const char16_t* insert;
        const char16_t* expected;
    } cases[] = {
        {u"Paper %s is missing.", u"A4", u"Paper A4 is missing."},
        {u"Paper %ls is missing.", u"A4", u"Paper A4 is missing."},
        {u"100%% of %s", u"A4", u"100% of A4"},
        {u"%s and %s", u"A4", u"A4 and %s"},
        {u"%d stays", u"A4", u"%d stays"},
        {u"no placeholder", u"A4", u"no placeholder"},
        {u"trailing %", u"A4", u"trailing %"},
        // What the user typed is copied as it stands.
        {u"Name: %s.", u"50% %s %d %n", u"Name: 50% %s %d %n."},
        {u"Name: %s.", nullptr, u"Name: ."},
    };
    for (const Case& c : cases) {
        // Each char16_t is narrowed to char, which reads correctly only because every expected
        // text here is ASCII.
        SCOPED_TRACE(std::string(c.expected, c.expected + std::char_traits<char16_t>::length(c.expected)));
        EXPECT_EQ(Insert(c.format, c.insert), c.expected);
    }
    // Capacity counts the terminator: six units hold "abc d" plus its terminator, so the insert is
    // cut after one character.
    EXPECT_EQ(Insert(u"abc %s", u"defgh", 6), u"abc d");
}

// A leading text is followed by one blank line; a trailing text gets a blank line on both sides,
// so it ends in \r\n\r\n.
TEST(MessageText, ComposedFromLeadingMessageAndTrailing) {
    struct Case {
        const char16_t* leading;
        const char16_t* trailing;
        const char16_t* expected;
    } cases[] = {
        {nullptr, nullptr, u"Body"},
        {u"Lead", nullptr, u"Lead\r\n\r\nBody"},
        {nullptr, u"Trail", u"Body\r\n\r\nTrail\r\n\r\n"},
        {u"Lead", u"Trail", u"Lead\r\n\r\nBody\r\n\r\nTrail\r\n\r\n"},
    };
    for (const Case& c : cases) {
        WCHAR out[64];
        const size_t n = ui::ComposeMessageText(c.leading, u"Body", c.trailing, out, 64);
        EXPECT_EQ(std::u16string(out), c.expected);
        // The return value is the number of characters written, without the terminator.
        EXPECT_EQ(n, std::char_traits<char16_t>::length(c.expected));
    }
    WCHAR small[8];
    // "Lead\r\n\r\nBody" needs 13 units, but capacity 8 leaves room for 7 characters plus the
    // terminator, so 7 is returned.
    EXPECT_EQ(ui::ComposeMessageText(u"Lead", u"Body", nullptr, small, 8), 7u);
    EXPECT_EQ(std::u16string(small), u"Lead\r\n\r");
}

class MessageBoxes : public enginetest::EngineBoxTest {};

TEST_F(MessageBoxes, RequestTextForTheFourCombinations) {
    struct Case {
        const char16_t* leading;
        const char16_t* trailing;
        const char16_t* expected;
    } cases[] = {
        {nullptr, nullptr, u"Paper A4 is not available."},
        {u"First", nullptr, u"First\r\n\r\nPaper A4 is not available."},
        {nullptr, u"Last", u"Paper A4 is not available.\r\n\r\nLast\r\n\r\n"},
        {u"First", u"Last", u"First\r\n\r\nPaper A4 is not available.\r\n\r\nLast\r\n\r\n"},
    };
    // The owner is a made-up handle that is only compared, never used as a window.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    for (const Case& c : cases) {
        ShownBoxes().clear();
        ui::MessageRequest request{30001, 0, MB_ICONEXCLAMATION, MB_OKCANCEL, c.leading, 1, 0, u"A4", c.trailing};
        // The box answers IDCANCEL, so the expected return shows that ShowMessageRequest passes
        // the box's answer through.
        enginetest::ScriptedAnswers() = {IDCANCEL};
        EXPECT_EQ(ui::ShowMessageRequest(ctx_, &request, owner), IDCANCEL);
        ASSERT_EQ(ShownBoxes().size(), 1u);
        EXPECT_EQ(ShownBoxes()[0].text, c.expected);
        EXPECT_EQ(ShownBoxes()[0].caption, enginetest::kTestPrinterName);
        // The style is the button field ORed with the icon field of the request.
        EXPECT_EQ(ShownBoxes()[0].style, UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
        EXPECT_EQ(ShownBoxes()[0].owner, owner);
    }
}

TEST_F(MessageBoxes, CaptionStringWhenNamed) {
    // The second id names a caption string in the test library; the other tests pass 0 there and
    // get the printer name as caption.
    ui::MessageRequest request{30003, 30004, MB_ICONINFORMATION, MB_OK, nullptr, 1, 0, nullptr, nullptr};
    // No answers are scripted here, so the box's default IDOK comes back.
    EXPECT_EQ(ui::ShowMessageRequest(ctx_, &request, nullptr), IDOK);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].caption, u"Test Caption");
    // Without an insert the message is shown as it stands: no formatting.
    EXPECT_EQ(ShownBoxes()[0].text, u"Plain text, 50% done.");
    EXPECT_EQ(ShownBoxes()[0].style, UINT(MB_ICONINFORMATION));
}

TEST_F(MessageBoxes, RefusedRequestsShowNothing) {
    EXPECT_EQ(ui::ShowMessageRequest(ctx_, nullptr, nullptr), 0);
    // This request differs from the shown ones only in the sixth field, which is 0 here; it is
    // refused with 0 and shows no box.
    ui::MessageRequest request{30001, 0, MB_ICONEXCLAMATION, MB_OK, nullptr, 0, 0, u"A4", nullptr};
    EXPECT_EQ(ui::ShowMessageRequest(ctx_, &request, nullptr), 0);
    EXPECT_TRUE(ShownBoxes().empty());
}

TEST_F(MessageBoxes, UnknownStringShowsAnEmptyText) {
    // 31999 is not in the test library, yet a box is still shown, with empty text.
    EXPECT_EQ(ui::ShowMessage(ctx_, nullptr, 31999), IDOK);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, u"");
}

TEST_F(MessageBoxes, ShortFormsStyles) {
    HWND owner = reinterpret_cast<HWND>(0x99);
    ui::ShowMessage(ctx_, owner, 30003);
    ui::AskOkCancel(ctx_, owner, 30003);
    ui::ShowMessageStyled(ctx_, owner, 30003, MB_ICONINFORMATION, MB_OKCANCEL);
    // 0x30 is MB_ICONEXCLAMATION with MB_OK, 0x31 adds MB_OKCANCEL (1), and 0x41 is
    // MB_ICONINFORMATION (0x40) with MB_OKCANCEL.
    const UINT styles[] = {0x30, 0x31, 0x41};
    ASSERT_EQ(ShownBoxes().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ShownBoxes()[i].style, styles[i]) << i;
        EXPECT_EQ(ShownBoxes()[i].owner, owner) << i;
        EXPECT_EQ(ShownBoxes()[i].caption, enginetest::kTestPrinterName) << i;
    }
    EXPECT_EQ(ShownBoxes()[2].text, u"Plain text, 50% done.");
}

TEST_F(MessageBoxes, SystemErrorText) {
    HWND owner = reinterpret_cast<HWND>(0x55);
    // The text is the system's description of the code, including its trailing line end; the box
    // has only MB_ICONWARNING.
    EXPECT_EQ(ui::ShowSystemError(ctx_, ERROR_ACCESS_DENIED, owner), 1);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].text, u"Access is denied.\r\n");
    EXPECT_EQ(ShownBoxes()[0].caption, enginetest::kTestPrinterName);
    EXPECT_EQ(ShownBoxes()[0].style, UINT(MB_ICONWARNING));
    EXPECT_EQ(ShownBoxes()[0].owner, owner);
}

TEST_F(MessageBoxes, SystemErrorWithoutTextShowsNoBox) {
    // A code with no system text shows no box, yet 1 is still returned, as when a box is shown.
    EXPECT_EQ(ui::ShowSystemError(ctx_, 0x2BADC0DE, nullptr), 1);
    EXPECT_TRUE(ShownBoxes().empty());
}

}  // namespace

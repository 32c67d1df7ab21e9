// The print-type and miscellaneous module: character and paste filters of
// the print-type dialog, the job folder markers and the stored job's file
// name, the job password's confirmation, the hidden-function and disk-limit
// dialogs' printer data, event 14 and the actions it answers.
#include "ui64/features/print_type_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/settings/setting_ids.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/ui64/engine/engine_box_fixture.h"
#include "tests/ui64/ui64_fixture.h"
#include "ui64/engine/control_state.h"
#include "ui64/engine/dialog_proc.h"
#include "ui64/job_control_ui.h"

namespace {

using namespace ui;
namespace sid = core::sid;

// ---- filters ----------------------------------------------------------------------------------

struct CharCase {
    // The control ID the character is typed into; the filter picks its rule from this alone.
    uint16_t control;
    char16_t c;
    // Passed as PrintTypeCharAccepted's third argument; only the billing-code rows show it
    // changing the answer.
    bool strict;
    bool accepted;
};

// Each row is typed into PrintTypeCharAccepted with its control and strict flag. On the billing
// code edit the plain rule takes backspace (8) and é (0xE9) but refuses 31, 0x100 and the quote.
// The strict rule takes '-', 127 and 'Z' and refuses '_'. Control 3107, given by number, refuses
// the quote like the named edits.
TEST(PrintTypeFilters, CharactersByControl) {
    const CharCase cases[] = {
        {cid::kPrintTypeEditOwner, u'"', false, false},  {cid::kPrintTypeEditOwner, u'a', false, true},
        {cid::kPrintTypeEditName, u'"', false, false}, {3107, u'"', false, false},
        {cid::kPrintTypeEditBillingCode, u'"', false, false}, {cid::kPrintTypeEditBillingCode, 8, false, true},
        {cid::kPrintTypeEditBillingCode, 31, false, false},   {cid::kPrintTypeEditBillingCode, 0x100, false, false},
        {cid::kPrintTypeEditBillingCode, u'\u00e9', false, true}, {cid::kPrintTypeEditBillingCode, u'-', true, true},
        {cid::kPrintTypeEditBillingCode, u'_', true, false},  {cid::kPrintTypeEditBillingCode, 127, true, true},
        {cid::kPrintTypeEditBillingCode, u'Z', true, true},
        // The user ID: ASCII letters and digits, and the editing characters.
        {cid::kPrintTypeEditUserId, u'"', false, false},      {cid::kPrintTypeEditUserId, u'-', false, false},
        {cid::kPrintTypeEditUserId, u' ', false, false},      {cid::kPrintTypeEditUserId, u'\u00e9', false, false},
        {cid::kPrintTypeEditUserId, u'q', false, true},       {cid::kPrintTypeEditUserId, u'7', false, true},
        {cid::kPrintTypeEditUserId, 8, false, true},
    };
    // int(c.c) prints the character as its code, so a failing row shows e.g. "char 34" rather than
    // an unprintable byte.
    for (const CharCase& c : cases)
        EXPECT_EQ(PrintTypeCharAccepted(c.control, WCHAR(c.c), c.strict), c.accepted)
            << c.control << " char " << int(c.c) << " strict " << c.strict;
}

// One paste into a print-type edit: the bytes in text are handed over with their length, not as a
// NUL-terminated string.
struct PasteCase {
    // Becomes the suffix of the generated test name through the naming lambda below, so it must be
    // a valid identifier and unique.
    const char* name;
    uint16_t control;
    std::string text;
    bool strict;
    // The expected answer of PrintTypePasteAccepted for the whole paste.
    bool accepted;
};

// Fixture without state; the cases come from the instantiation below.
class PasteTable : public ::testing::TestWithParam<PasteCase> {};

// Only a leading part of the paste is filtered, and its length depends on the edit. The user ID
// checks 8 bytes, so a hyphen as the ninth byte passes. The owner checks 16, so a quote after 16
// bytes passes. The job file name checks 65: a quote as byte 65 (after 64 'a') is refused, as byte
// 66 it passes.
TEST_P(PasteTable, FirstBytesAreChecked) {
    const PasteCase& c = GetParam();
    EXPECT_EQ(PrintTypePasteAccepted(c.control, c.text.data(), c.text.size(), c.strict), c.accepted);
}

// The last argument names each instance from PasteCase::name, e.g.
// PrintType/PasteTable.owner_quote_refused. Password edits refuse every paste, even an empty one
// on kCtlStoredPassword10. Control 2017, which no rule covers, accepts quotes.
INSTANTIATE_TEST_SUITE_P(
    PrintType, PasteTable,
    ::testing::Values(PasteCase{"user_id_ninth_byte_unchecked", cid::kPrintTypeEditUserId, "abcd1234-", false, true},
                      PasteCase{"user_id_hyphen_in_first_eight", cid::kPrintTypeEditUserId, "abc-1234", false, false},
                      PasteCase{"owner_quote_refused", cid::kPrintTypeEditOwner, "ab\"c", false, false},
                      PasteCase{"owner_quote_after_16_bytes", cid::kPrintTypeEditOwner, "0123456789abcdef\"", false, true},
                      PasteCase{"job_file_quote_at_65", cid::kPrintTypeEditName, std::string(64, 'a') + "\"", false, false},
                      PasteCase{"job_file_quote_after_65", cid::kPrintTypeEditName, std::string(65, 'a') + "\"", false,
                                true},
                      PasteCase{"billing_plain_quote", cid::kPrintTypeEditBillingCode, "12\"", false, false},
                      PasteCase{"billing_plain_symbols", cid::kPrintTypeEditBillingCode, "12_+", false, true},
                      PasteCase{"billing_strict_underscore", cid::kPrintTypeEditBillingCode, "12_", true, false},
                      PasteCase{"billing_strict_hyphen", cid::kPrintTypeEditBillingCode, "12-AB", true, true},
                      PasteCase{"password_always_refused", cid::kPrintTypeEditPassword, "abc", false, false},
                      PasteCase{"stored_password_refused", kCtlStoredPassword10, "", false, false},
                      PasteCase{"other_control_takes_anything", 2017, "\"\"", false, true}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

// Maps the print method to the edit holding its password. Method 1 gives the job password, 3 the
// stored password, and 9 and 10 their own controls. Method 5 shares the control of method 10.
TEST(PrintTypeFilters, PasswordControlOfEachMethod) {
    EXPECT_EQ(PasswordControlOfMethod(1), cid::kPrintTypeEditPassword);
    EXPECT_EQ(PasswordControlOfMethod(3), cid::kPrintTypeEditPasswordStored);
    EXPECT_EQ(PasswordControlOfMethod(9), kCtlStoredPassword9);
    EXPECT_EQ(PasswordControlOfMethod(10), kCtlStoredPassword10);
    EXPECT_EQ(PasswordControlOfMethod(5), kCtlStoredPassword10);
}

// ---- job folder and file ----------------------------------------------------------------------

class JobFileTest : public enginetest::EngineBoxTest {};

// In the engine box the Windows directory is C:\Windows. <OSDRIVE> becomes its drive "C:" and <OS>
// the whole directory, and a folder without a marker comes back unchanged.
TEST_F(JobFileTest, FolderMarkersBecomeTheWindowsDirectoryOrItsDrive) {
    WCHAR out[MAX_PATH];
    ExpandJobFolder(TEXT("<OSDRIVE>\\Jobs"), out, MAX_PATH);
    EXPECT_EQ(std::u16string(out), u"C:\\Jobs");
    ExpandJobFolder(TEXT("<OS>\\Temp\\Zmp"), out, MAX_PATH);
    EXPECT_EQ(std::u16string(out), u"C:\\Windows\\Temp\\Zmp");
    ExpandJobFolder(TEXT("D:\\Stored"), out, MAX_PATH);
    EXPECT_EQ(std::u16string(out), u"D:\\Stored");
    // A buffer of 3 WCHARs holds "C:" and the terminator, so the expansion is cut rather than
    // overrunning.
    ExpandJobFolder(TEXT("<OSDRIVE>\\Jobs"), out, 3);
    EXPECT_EQ(std::u16string(out), u"C:") << "cut to the buffer";
}

// CheckJobFileName answers 0 for an acceptable name, kMsgJobFileBadName for a forbidden character,
// and kMsgJobFileExists when the stored job's file is already on disk. An empty name passes as 0.
TEST_F(JobFileTest, NameWithAForbiddenCharacterOrOfAnExistingFileIsRefused) {
    // Every name is three characters with the forbidden one in the middle, so only that character
    // can cause the refusal.
    for (const char16_t* bad : {u"a:b", u"a\\b", u"a/b", u"a;b", u"a,b", u"a*b", u"a?b", u"a\"b", u"a<b", u"a>b",
                                u"a|b"})
        EXPECT_EQ(CheckJobFileName(ctx_, bad), kMsgJobFileBadName) << std::string(bad, bad + 3).size();
    EXPECT_EQ(CheckJobFileName(ctx_, u"job1"), 0);
    EXPECT_EQ(CheckJobFileName(ctx_, u""), 0);
    // Creates job1.zmp in the host folder behind the box's C:\Windows\Temp\Zmp. The same name that
    // passed above is now refused, while job2 still passes, so the check looks at the disk on each
    // call.
    WriteHostFile(Host(u"C:\\Windows\\Temp\\Zmp\\job1.zmp"), "x");
    EXPECT_EQ(CheckJobFileName(ctx_, u"job1"), kMsgJobFileExists);
    EXPECT_EQ(CheckJobFileName(ctx_, u"job2"), 0);
}

// ---- the print-type dialog's OK -------------------------------------------------------------

// The confirmation the scripted password-input dialog gives, and how it
// answers.
struct ScriptedConfirmation {
    // What the scripted dialog types into the confirmation buffer; ScriptedOpener copies at most 8
    // characters of it.
    std::u16string entry;
    // Returned by the opener as the sub-dialog's result; IDOK unless a test sets IDCANCEL, IDNO or
    // IDYES.
    INT_PTR answer = IDOK;
    // Counts sub-dialog openings, so a test can prove that no confirmation was asked.
    int opened = 0;
    // The page ID of the latest sub-dialog, to check which dialog the module chose to open.
    uint16_t lastPage = 0;
};
// Global because SetSubDialogOpener takes a plain function with no user data; each SetUp resets it
// to defaults.
ScriptedConfirmation g_confirm;

// Replaces the real sub-dialog: it records the call, types the scripted entry and answers without
// any window. lstrcpynW with a count of 9 copies up to 8 characters plus the terminator; "1234"
// fits whole.
INT_PTR ScriptedOpener(PrinterContext* ctx, uint16_t pageId, HWND) {
    ++g_confirm.opened;
    g_confirm.lastPage = pageId;
    // ConfirmationEntry may give no buffer; then nothing is typed and only the answer counts.
    if (WCHAR* entry = ConfirmationEntry(ctx)) lstrcpynW(entry, g_confirm.entry.c_str(), 9);
    return g_confirm.answer;
}

// Builds a one-page description of the print-type dialog, with its password, stored-password and
// job-name edits bound to their settings. It routes every sub-dialog through ScriptedOpener.
class PrintTypeDialogTest : public enginetest::EngineBoxTest {
protected:
    void SetUp() override {
        EngineBoxTest::SetUp();
        if (HasFatalFailure()) return;
        // The three settings PrintTypeDialogOk reads: the job password, the stored password and
        // the stored job's file name.
        const std::pair<uint16_t, uint16_t> bound[] = {{cid::kPrintTypeEditPassword, sid::rdmJOBPassword},
                                                       {cid::kPrintTypeEditPasswordStored, sid::rdmStoredPassword},
                                                       {cid::kPrintTypeEditName, sid::rdmMergeFileName}};
        // ASSERT_NE aborts SetUp if the printer model lacks one of the settings, so the tests
        // never run with a null binding.
        for (size_t i = 0; i < 3; ++i) {
            controls_[i].controlId = bound[i].first;
            controls_[i].setting = core::FindContextSetting(ctx_, bound[i].second);
            ASSERT_NE(controls_[i].setting, nullptr);
        }
        // The page ID is what the module keys on. The controls array must outlive the page, which
        // it does as a member.
        page_.pageId = core::pid::kDialogPrintType;
        page_.controls = controls_;
        page_.controlCount = 3;
        pages_.count = 1;
        pages_.items = &page_;
        // Clears the counters and answer a previous test left in the global.
        g_confirm = {};
        // Keeps the opener in force before, so TearDown can put it back and later tests see the
        // usual dialogs.
        previous_ = SetSubDialogOpener(ScriptedOpener);
    }
    // Restores the opener before the base class tears down the engine, because the opener is
    // global state outside the fixture.
    void TearDown() override {
        SetSubDialogOpener(previous_);
        EngineBoxTest::TearDown();
    }
    // Reads a setting's text into 64 WCHARs, enough for the short values these tests use.
    std::u16string Text(uint16_t id) {
        WCHAR buffer[64] = {};
        core::GetSettingText(ctx_, core::FindContextSetting(ctx_, id), buffer);
        return buffer;
    }
    // Sets the text through the setting as the edit control would, without sending window
    // messages.
    void Type(uint16_t id, const std::u16string& text) {
        core::SetSettingText(ctx_, core::FindContextSetting(ctx_, id), text.c_str());
    }
    // Four slots, but controlCount says 3, so the fourth is never read.
    core::ControlDescriptor controls_[4]{};
    core::PageDescriptor page_{};
    SubDialogOpener previous_ = nullptr;
};

// Method 1 selects the job password edit. The edited flag makes OK ask for a confirmation, and
// "1235" against "1234" is a mismatch. OK returns 1 and the dialog stays, after the password-input
// dialog was opened once and one warning shown. Both the password and the confirmation buffer are
// left empty.
TEST_F(PrintTypeDialogTest, DifferentConfirmationWarnsAndEmptiesThePassword) {
    core::SetSettingValue(ctx_, sid::rdmPrnMethod, 1);
    Type(sid::rdmJOBPassword, u"1234");
    // Without this flag OK asks nothing, as the OkWithoutAnEditedPassword test shows.
    core::RaiseChangeFlags(ctx_, kChangeJobPasswordEdited);
    g_confirm.entry = u"1235";
    EXPECT_EQ(PrintTypeDialogOk(ctx_, &page_), 1) << "the dialog stays";
    EXPECT_EQ(g_confirm.opened, 1);
    EXPECT_EQ(g_confirm.lastPage, pid::kDialogPasswordInput);
    ASSERT_EQ(enginetest::ShownBoxes().size(), 1u);
    EXPECT_EQ(Text(sid::rdmJOBPassword), u"");
    EXPECT_EQ(std::u16string(ConfirmationEntry(ctx_)), u"") << "the confirmation is wiped";
}

// Method 3 selects the stored password. A matching confirmation lets OK return 0, keeps the value,
// shows no box and clears the edited flag.
TEST_F(PrintTypeDialogTest, EqualConfirmationKeepsThePasswordAndClosesTheDialog) {
    core::SetSettingValue(ctx_, sid::rdmPrnMethod, 3);
    Type(sid::rdmStoredPassword, u"abcd");
    core::RaiseChangeFlags(ctx_, kChangeJobPasswordEdited);
    g_confirm.entry = u"abcd";
    EXPECT_EQ(PrintTypeDialogOk(ctx_, &page_), 0);
    EXPECT_EQ(Text(sid::rdmStoredPassword), u"abcd");
    EXPECT_TRUE(enginetest::ShownBoxes().empty());
    EXPECT_EQ(core::GetChangeFlags(ctx_) & kChangeJobPasswordEdited, 0u);
    EXPECT_EQ(std::u16string(ConfirmationEntry(ctx_)), u"");
}

// The entry matches, yet the cancelled answer alone empties the password and keeps the dialog (1)
// without any warning box.
TEST_F(PrintTypeDialogTest, CancelledConfirmationEmptiesThePasswordWithoutAWarning) {
    core::SetSettingValue(ctx_, sid::rdmPrnMethod, 1);
    Type(sid::rdmJOBPassword, u"1234");
    core::RaiseChangeFlags(ctx_, kChangeJobPasswordEdited);
    g_confirm.entry = u"1234";
    g_confirm.answer = IDCANCEL;
    EXPECT_EQ(PrintTypeDialogOk(ctx_, &page_), 1);
    EXPECT_EQ(Text(sid::rdmJOBPassword), u"");
    EXPECT_TRUE(enginetest::ShownBoxes().empty());
}

// The flag was never raised, so OK returns 0 with no sub-dialog and the password untouched.
TEST_F(PrintTypeDialogTest, OkWithoutAnEditedPasswordAsksNothing) {
    core::SetSettingValue(ctx_, sid::rdmPrnMethod, 1);
    Type(sid::rdmJOBPassword, u"1234");
    EXPECT_EQ(PrintTypeDialogOk(ctx_, &page_), 0);
    EXPECT_EQ(g_confirm.opened, 0);
    EXPECT_EQ(Text(sid::rdmJOBPassword), u"1234");
}

// Method 5 has OK check the stored job's file name with CheckJobFileName. "a:b" is refused, then
// "report" because report.zmp exists, then "fresh" passes. ShownBoxes collects over the test, so
// the two boxes are one for each refusal.
TEST_F(PrintTypeDialogTest, StoredJobFileNameIsChecked) {
    core::SetSettingValue(ctx_, sid::rdmPrnMethod, 5);
    Type(sid::rdmMergeFileName, u"a:b");
    EXPECT_EQ(PrintTypeDialogOk(ctx_, &page_), 1);
    WriteHostFile(Host(u"C:\\Windows\\Temp\\Zmp\\report.zmp"), "x");
    Type(sid::rdmMergeFileName, u"report");
    EXPECT_EQ(PrintTypeDialogOk(ctx_, &page_), 1);
    Type(sid::rdmMergeFileName, u"fresh");
    EXPECT_EQ(PrintTypeDialogOk(ctx_, &page_), 0);
    ASSERT_EQ(enginetest::ShownBoxes().size(), 2u);
}

// Cancel through WM_COMMAND returns 0 and drops the edited flag, so a later OK asks nothing.
TEST_F(PrintTypeDialogTest, CancelForgetsTheEditedPassword) {
    core::RaiseChangeFlags(ctx_, kChangeJobPasswordEdited);
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &page_, nullptr, WM_COMMAND, IDCANCEL, 0, nullptr), 0);
    EXPECT_EQ(core::GetChangeFlags(ctx_) & kChangeJobPasswordEdited, 0u);
}

// ---- the user code, the print-post trays and the advanced page ------------------------------

TEST_F(PrintTypeDialogTest, UserCodeInputStaysOpenOnlyWhenTheConfirmationSaysNo) {
    // A page descriptor whose only content is the user-code input page ID.
    core::PageDescriptor input{};
    input.pageId = pid::kDialogUserCodeInput;
    // Each answer to the user-code confirmation: only IDNO keeps the input open (1), while IDYES
    // and IDCANCEL let it close (0). Every pass opens the confirmation page.
    for (const auto& [answer, stays] : {std::pair<INT_PTR, int>{IDNO, 1}, {IDYES, 0}, {IDCANCEL, 0}}) {
        g_confirm.answer = answer;
        EXPECT_EQ(PrintTypeModuleMessage(ctx_, &input, nullptr, WM_COMMAND, IDOK, 0, nullptr), stays) << answer;
        EXPECT_EQ(g_confirm.lastPage, pid::kDialogUserCodeConfirmation);
    }
    // Three OKs opened three confirmations, and the Cancel below opens none.
    EXPECT_EQ(g_confirm.opened, 3);
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &input, nullptr, WM_COMMAND, IDCANCEL, 0, nullptr), 0);
    EXPECT_EQ(g_confirm.opened, 3) << "only OK asks";
}

// Odd controls from 2193 to 2209 name trays 1 to 9: tray = (control − 2193) / 2 + 1, so 2201 gives
// 8 / 2 + 1 = 5. Even controls between them, those below 2193, 2211 beyond the ninth and 0 all
// give 0.
TEST(PrintPostTrays, EveryOtherControlFromTheFirstNameIsATray) {
    const std::pair<uint16_t, int> cases[] = {{2193, 1}, {2195, 2}, {2201, 5}, {2209, 9}, {2194, 0},
                                              {2208, 0}, {2211, 0}, {2191, 0}, {2192, 0}, {0, 0}};
    for (const auto& [control, tray] : cases) EXPECT_EQ(PrintPostTrayOfControl(control), tray) << control;
}

// The user ID edit of the print-type dialog and of the printer-configuration
// dialog take the same characters, typed or pasted (the rule of its paste:
// ASCII letters and digits).
TEST_F(PrintTypeDialogTest, TheUserIdTakesTheSameCharactersOnBothDialogs) {
    // Only the control ID is set; the character filter needs no bound setting.
    core::ControlDescriptor userId{};
    userId.controlId = cid::kPrintTypeEditUserId;
    // Letters, digits and backspace pass; hyphen, underscore, space, quote, period and é are
    // swallowed.
    const std::pair<char16_t, bool> typed[] = {{u'a', true},  {u'Z', true},  {u'0', true},  {8, true},
                                               {u'-', false}, {u'_', false}, {u' ', false}, {u'"', false},
                                               {u'.', false}, {u'\u00e9', false}};
    // The same rows must hold on the print-type and printer-configuration pages. For WM_CHAR, 0
    // lets the character through and 1 swallows it.
    for (const uint16_t dialog : {core::pid::kDialogPrintType, core::pid::kDialogInit}) {
        core::PageDescriptor page{};
        page.pageId = dialog;
        for (const auto& [c, accepted] : typed)
            EXPECT_EQ(PrintTypeModuleMessage(ctx_, &page, &userId, WM_CHAR, WPARAM(c), 0, nullptr), accepted ? 0 : 1)
                << "dialog " << dialog << " char " << int(c);
    }
}

// 2197 is tray (2197 − 2193) / 2 + 1 = 3. Focusing it sets wdmPrintPostTrayNo to 3 and returns 1,
// and losing focus sets it back to 0.
TEST_F(PrintTypeDialogTest, TheFocusedTrayNameNamesItsTray) {
    core::PageDescriptor post{};
    post.pageId = pid::kDialogPrintPost;
    core::ControlDescriptor name{};
    name.controlId = 2197;
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &post, &name, WM_SETFOCUS, 0, 0, nullptr), 1);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmPrintPostTrayNo), 3);
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &post, &name, WM_KILLFOCUS, 0, 0, nullptr), 1);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmPrintPostTrayNo), 0);
    name.controlId = 2198;  // the label beside the fourth name
    // An even control is no tray name, so focus is not answered (0) and the tray number stays 0.
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &post, &name, WM_SETFOCUS, 0, 0, nullptr), 0);
    EXPECT_EQ(core::GetSettingValue(ctx_, sid::wdmPrintPostTrayNo), 0);
}

// The network key takes codes 32 to 126 plus backspace. The control characters 31 and 13, DEL
// (127) and é are refused.
TEST(AuthenticationFilters, NetworkKeyTakesPrintableAsciiAndBackspace) {
    const std::pair<char16_t, bool> cases[] = {{u'a', true}, {u' ', true},  {u'~', true},     {8, true},
                                               {31, false},  {127, false}, {u'\u00e9', false}, {13, false}};
    for (const auto& [c, accepted] : cases)
        EXPECT_EQ(AuthenticationCharAccepted(cid::kAdvancedEditNetworkKey, WCHAR(c)), accepted) << int(c);
}

// The network key confirmed in dialog 4021: the scripted dialog types its
// entry into the confirmation setting.
class NetworkKeyTest : public PrintTypeDialogTest {
protected:
    // Puts TypeConfirmation in place of the ScriptedOpener the base installed. previous_ still
    // holds the original opener, so the base TearDown restores the right one. Authentication mode
    // 1 and secure mode 1 with a non-empty key are what make Apply ask for a confirmation.
    void SetUp() override {
        PrintTypeDialogTest::SetUp();
        if (HasFatalFailure()) return;
        SetSubDialogOpener(TypeConfirmation);
        advanced_.pageId = core::pid::kAdvanced;
        core::SetSettingValue(ctx_, sid::rdmPrnFuncAuthenticationMode, 1);
        core::SetSettingValue(ctx_, sid::rdmPrnFuncAuthenticationSecureMode, 1);
        Type(sid::wdmAuthenticationNetworkKey, u"key-1");
        core::RaiseChangeFlags(ctx_, kChangeNetworkKeyEdited);
    }
    // Unlike ScriptedOpener, it types the entry into the network key's check setting, which
    // NetworkKeyApply compares with the key.
    static INT_PTR TypeConfirmation(PrinterContext* ctx, uint16_t pageId, HWND) {
        ++g_confirm.opened;
        g_confirm.lastPage = pageId;
        core::SetSettingText(ctx, core::FindContextSetting(ctx, sid::wdmChkAuthenticationNetworkKey),
                             g_confirm.entry.c_str());
        return g_confirm.answer;
    }
    core::PageDescriptor advanced_{};
};

// A matching confirmation lets Apply return PSNRET_NOERROR after opening the network-key input
// page. The key is kept, the check setting emptied, the edited flag cleared and no box shown.
TEST_F(NetworkKeyTest, EqualConfirmationKeepsTheKey) {
    g_confirm.entry = u"key-1";
    EXPECT_EQ(NetworkKeyApply(ctx_, &advanced_), LONG_PTR(PSNRET_NOERROR));
    EXPECT_EQ(g_confirm.lastPage, pid::kDialogNetworkKeyInput);
    EXPECT_EQ(Text(sid::wdmAuthenticationNetworkKey), u"key-1");
    EXPECT_EQ(Text(sid::wdmChkAuthenticationNetworkKey), u"") << "the confirmation does not stay";
    EXPECT_EQ(core::GetChangeFlags(ctx_) & kChangeNetworkKeyEdited, 0u);
    EXPECT_TRUE(enginetest::ShownBoxes().empty());
}

// A mismatch answered with OK and a cancel both return PSNRET_INVALID_NOCHANGEPAGE, so the sheet
// stays on the page. Only the mismatch shows a box. In both cases the key and the check are
// emptied and the flag cleared.
TEST_F(NetworkKeyTest, DifferentOrCancelledConfirmationEmptiesTheKeyAndKeepsTheSheet) {
    struct Case {
        INT_PTR answer;
        size_t boxes;
    };
    for (const Case& c : {Case{IDOK, 1u}, Case{IDCANCEL, 0u}}) {
        // Cleared for each case, so the box count belongs to that case alone.
        enginetest::ShownBoxes().clear();
        Type(sid::wdmAuthenticationNetworkKey, u"key-1");
        core::RaiseChangeFlags(ctx_, kChangeNetworkKeyEdited);
        g_confirm.entry = u"key-2";
        g_confirm.answer = c.answer;
        EXPECT_EQ(NetworkKeyApply(ctx_, &advanced_), LONG_PTR(PSNRET_INVALID_NOCHANGEPAGE)) << c.answer;
        EXPECT_EQ(enginetest::ShownBoxes().size(), c.boxes) << "12014 only for a difference";
        EXPECT_EQ(Text(sid::wdmAuthenticationNetworkKey), u"");
        EXPECT_EQ(Text(sid::wdmChkAuthenticationNetworkKey), u"");
        EXPECT_EQ(core::GetChangeFlags(ctx_) & kChangeNetworkKeyEdited, 0u);
    }
}

// With secure mode off, or with an empty key, Apply returns PSNRET_NOERROR without opening the
// input page. By the end the edited flag raised in SetUp is clear.
TEST_F(NetworkKeyTest, NoConfirmationWithoutTheSecureModeOrAKey) {
    core::SetSettingValue(ctx_, sid::rdmPrnFuncAuthenticationSecureMode, 0);
    EXPECT_EQ(NetworkKeyApply(ctx_, &advanced_), LONG_PTR(PSNRET_NOERROR));
    core::SetSettingValue(ctx_, sid::rdmPrnFuncAuthenticationSecureMode, 1);
    Type(sid::wdmAuthenticationNetworkKey, u"");
    EXPECT_EQ(NetworkKeyApply(ctx_, &advanced_), LONG_PTR(PSNRET_NOERROR));
    EXPECT_EQ(g_confirm.opened, 0);
    EXPECT_EQ(core::GetChangeFlags(ctx_) & kChangeNetworkKeyEdited, 0u);
}

// Needs the job-control function, so models without it skip. Focusing the key's edit returns 0 and
// raises the edited flag. Pastes are swallowed, as is DEL (0x7F), while 'k' passes. The sheet's
// PSN_RESET notification clears the flag again.
TEST_F(NetworkKeyTest, TheKeysFocusMarksItEditedAndTheSheetsResetForgetsIt) {
    if (!core::IsFunctionAvailable(ctx_, core::kFunctionJobControl)) GTEST_SKIP() << "no job-control function";
    core::ClearChangeFlags(ctx_, kChangeNetworkKeyEdited);
    core::ControlDescriptor key{};
    key.controlId = cid::kAdvancedEditNetworkKey;
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &advanced_, &key, WM_SETFOCUS, 0, 0, nullptr), 0);
    EXPECT_NE(core::GetChangeFlags(ctx_) & kChangeNetworkKeyEdited, 0u);
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &advanced_, &key, WM_PASTE, 0, 0, nullptr), 1) << "no paste";
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &advanced_, &key, WM_CHAR, 0x7F, 0, nullptr), 1);
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &advanced_, &key, WM_CHAR, 'k', 0, nullptr), 0);
    NMHDR reset{};
    reset.code = UINT(PSN_RESET);
    EXPECT_EQ(PrintTypeModuleMessage(ctx_, &advanced_, nullptr, WM_NOTIFY, 0, LPARAM(&reset), nullptr), 0);
    EXPECT_EQ(core::GetChangeFlags(ctx_) & kChangeNetworkKeyEdited, 0u);
}

// ---- event 14 and the actions ---------------------------------------------------------------

TEST_F(PrintTypeDialogTest, HiddenFunctionsOpenOnlyWhenCalledFromTheDriverSetup) {
    // The event carries the page and control it came from. With rdmCallSrc 0 the event is answered
    // (1) but opens nothing; with 1 it opens the hidden-function dialog through the opener.
    PageControlEvent event{&page_, &controls_[0]};
    core::SetSettingValue(ctx_, sid::rdmCallSrc, 0);
    EXPECT_EQ(PrintTypeModuleEvent(ctx_, kEventDebugDump, &event, nullptr), 1) << "answered, nothing opened";
    EXPECT_EQ(g_confirm.opened, 0);
    core::SetSettingValue(ctx_, sid::rdmCallSrc, 1);
    EXPECT_EQ(PrintTypeModuleEvent(ctx_, kEventDebugDump, &event, nullptr), 1);
    EXPECT_EQ(g_confirm.opened, 1);
    EXPECT_EQ(g_confirm.lastPage, pid::kDialogHiddenFunc);
}

// The action codes 250, 324, 329–331 and 901 are answered (1), and their neighbours 249, 300, 332
// and 900 are not. Event 54 writes 1 into the int64 it is given and returns 1, while event 99 is
// not answered.
TEST_F(PrintTypeDialogTest, AnswersItsActionsAndTheCoresEvents) {
    for (uint16_t code : {250, 324, 329, 330, 331, 901})
        EXPECT_EQ(PrintTypeModuleAction(ctx_, code, nullptr), 1) << code;
    for (uint16_t code : {249, 300, 332, 900})
        EXPECT_EQ(PrintTypeModuleAction(ctx_, code, nullptr), 0) << code;
    int64_t answer = 0;
    EXPECT_EQ(PrintTypeModuleEvent(ctx_, 54, &answer, nullptr), 1);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(PrintTypeModuleEvent(ctx_, 99, nullptr, nullptr), 0);
}

// ---- printer data of the hidden-function and disk-limit dialogs -------------------------------

class HiddenFunctionTest : public ui64test::UiModulePrinter {
protected:
    // Reads one printer value into value; true only for a REG_DWORD exactly 4 bytes long. A
    // missing value makes GetPrinterDataW fail, so the result is false.
    bool Value(const char16_t* name, DWORD* value) {
        DWORD type = 0, need = 0;
        const DWORD rc = GetPrinterDataW(printer_, const_cast<WCHAR*>(name), &type, reinterpret_cast<BYTE*>(value),
                                         sizeof *value, &need);
        return rc == ERROR_SUCCESS && type == REG_DWORD && need == 4;
    }
};

// A set flag is written as DWORD 1. Turning rdmHidden2Func3 to 0 and pressing OK again deletes
// ZMFSave while ZDFSave stays. OK returns 0 both times, letting the dialog close.
TEST_F(HiddenFunctionTest, SaveFlagsWrittenAsDwordsOrDeleted) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    core::SetSettingValue(ctx, sid::rdmHidden2Func3, 1);
    core::SetSettingValue(ctx, sid::rdmHidden2Func4, 1);
    core::SetSettingValue(ctx, sid::rdmHidden2Func5, 0);
    EXPECT_EQ(HiddenFunctionOk(ctx, nullptr), 0);
    DWORD v = 0;
    ASSERT_TRUE(Value(u"ZMFSave", &v));
    EXPECT_EQ(v, 1u);
    ASSERT_TRUE(Value(u"ZDFSave", &v));
    EXPECT_EQ(v, 1u);
    core::SetSettingValue(ctx, sid::rdmHidden2Func3, 0);
    EXPECT_EQ(HiddenFunctionOk(ctx, nullptr), 0);
    EXPECT_FALSE(Value(u"ZMFSave", &v)) << "0 deletes the value";
    EXPECT_TRUE(Value(u"ZDFSave", &v));
}

// 0xFFFFFFFF keeps the dialog open (1) and writes no DiskLimit. 500 lets it close (0) and stores
// DWORD 500.
TEST_F(HiddenFunctionTest, DiskLimitOfMinusOneKeepsTheDialogOpen) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    core::SetSettingValue(ctx, sid::rdmDiskSpace, 0xFFFFFFFFu);
    EXPECT_EQ(DiskLimitOk(ctx, nullptr), 1);
    DWORD v = 0;
    EXPECT_FALSE(Value(u"DiskLimit", &v));
    core::SetSettingValue(ctx, sid::rdmDiskSpace, 500);
    EXPECT_EQ(DiskLimitOk(ctx, nullptr), 0);
    ASSERT_TRUE(Value(u"DiskLimit", &v));
    EXPECT_EQ(v, 500u);
}

// ---- the authentication dialog --------------------------------------------------------------

TEST(AuthenticationFilters, CharactersByControl) {
    // The key-input edit shares the network key's rule. The user and password edits follow
    // core::IsValidNameChar with kinds 1 and 2, and a control no rule covers (2017) takes the
    // quote.
    EXPECT_TRUE(AuthenticationCharAccepted(cid::kNetworkKeyInputEditKey, WCHAR(8)));
    EXPECT_TRUE(AuthenticationCharAccepted(cid::kNetworkKeyInputEditKey, WCHAR('~')));
    EXPECT_FALSE(AuthenticationCharAccepted(cid::kNetworkKeyInputEditKey, WCHAR(127)));
    EXPECT_FALSE(AuthenticationCharAccepted(cid::kNetworkKeyInputEditKey, WCHAR(31)));
    EXPECT_EQ(AuthenticationCharAccepted(cid::kAuthenticationEditUser, WCHAR('a')), core::IsValidNameChar('a', 1) != 0);
    EXPECT_EQ(AuthenticationCharAccepted(cid::kAuthenticationEditPassword, WCHAR('"')), core::IsValidNameChar('"', 2) != 0);
    EXPECT_TRUE(AuthenticationCharAccepted(2017, WCHAR('"')));
}

// Runs the real authentication OK against a printer with the job-control plug-in. The plug-in
// writes what it is handed into a log this fixture reads back.
class AuthenticationTest : public ui64test::UiModulePrinter {
protected:
    void SetUp() override {
        UiModulePrinter::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The plug-in's log lives under the test root; the environment variable set next tells the
        // plug-in that path.
        log_ = Root() + "/talvren.log";
        ::setenv("VDLX_TALVREN_LOG", log_.c_str(), 1);
        ::unsetenv("VDLX_TALVREN_SCRIPT");
        // Copies the plug-in library built with the tests into the box's x64 spool driver folder.
        WriteHostFile(Host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Talvren.DLL"),
                      ReadHostFile(testsupport::BinDir() + "/Talvren.DLL"));
        // Resets the scripted answers, routes sub-dialogs through Confirm and message boxes
        // through the scripted box, whose list starts empty.
        g_confirm = {};
        previous_ = SetSubDialogOpener(Confirm);
        previousBox_ = SetMessageBoxProc(enginetest::ScriptedMessageBox);
        enginetest::ShownBoxes().clear();
    }
    // Undoes each global change SetUp made, before the printer fixture goes away.
    void TearDown() override {
        SetSubDialogOpener(previous_);
        SetMessageBoxProc(previousBox_);
        ::unsetenv("VDLX_TALVREN_LOG");
        UiModulePrinter::TearDown();
    }
    // The scripted confirmation dialog types its entry into the check setting.
    static INT_PTR Confirm(PrinterContext* ctx, uint16_t pageId, HWND) {
        // Types the scripted entry into wdmChkAuthenticationPassword, which AuthenticationOk
        // compares with the password.
        ++g_confirm.opened;
        g_confirm.lastPage = pageId;
        core::SetSettingText(ctx, core::FindContextSetting(ctx, sid::wdmChkAuthenticationPassword),
                             g_confirm.entry.c_str());
        return g_confirm.answer;
    }
    // Reads the log afresh on every call, so it shows what the plug-in wrote up to now; a missing
    // file gives an empty list.
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // rfind at position 0 only matches at the line's start, so this is a prefix test: "set 10 "
    // does not match "set 100".
    bool Logged(const std::string& start) const {
        for (const std::string& line : Log())
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }
    // 200 WCHARs, more than the print-type fixture's 64.
    std::u16string Text(PrinterContext* ctx, uint16_t id) {
        WCHAR buffer[200] = {};
        core::GetSettingText(ctx, core::FindContextSetting(ctx, id), buffer);
        return buffer;
    }
    void Put(PrinterContext* ctx, uint16_t id, const std::u16string& text) {
        core::SetSettingText(ctx, core::FindContextSetting(ctx, id), text.c_str());
    }
    std::string log_;
    SubDialogOpener previous_ = nullptr;
    MessageBoxProc previousBox_ = nullptr;
};

// With authentication mode 1, a name and a matching confirmation, OK returns 0 after opening the
// password-input page. The check setting ends empty, and both items reach the plug-in as "set"
// lines with no "notify 9" and no box.
TEST_F(AuthenticationTest, ConfirmedUserInformationGoesToTheJobControlPlugIn) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    if (!core::IsFunctionAvailable(ctx, core::kFunctionJobControl)) GTEST_SKIP() << "no job-control function";
    core::SetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode, 1);
    Put(ctx, sid::wdmAuthenticationUserName, u"alice");
    Put(ctx, sid::wdmAuthenticationPassword, u"s3cret");
    g_confirm.entry = u"s3cret";
    EXPECT_EQ(AuthenticationOk(ctx, nullptr), 0);
    EXPECT_EQ(g_confirm.lastPage, pid::kDialogAtPasswordInput);
    EXPECT_EQ(Text(ctx, sid::wdmChkAuthenticationPassword), u"") << "the confirmation does not stay";
    EXPECT_TRUE(Logged("set 9 ")) << "user name, mask 0x800";
    EXPECT_TRUE(Logged("set 10 ")) << "password, mask 0x1000";
    EXPECT_FALSE(Logged("notify 9"));
    EXPECT_TRUE(enginetest::ShownBoxes().empty());
}

// No user name and a mismatching confirmation: OK keeps the dialog (1), warns once, empties the
// password and hands nothing over. The second OK runs with that emptied password, so no
// confirmation opens (the count stays 1). It returns 0, notifies the empty name and sets the empty
// password item.
TEST_F(AuthenticationTest, MissingUserNameIsNotifiedAndADifferentConfirmationRefused) {
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    if (!core::IsFunctionAvailable(ctx, core::kFunctionJobControl)) GTEST_SKIP() << "no job-control function";
    core::SetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode, 1);
    Put(ctx, sid::wdmAuthenticationPassword, u"s3cret");
    g_confirm.entry = u"other";
    EXPECT_EQ(AuthenticationOk(ctx, nullptr), 1) << "the dialog stays";
    ASSERT_EQ(enginetest::ShownBoxes().size(), 1u);
    EXPECT_EQ(Text(ctx, sid::wdmAuthenticationPassword), u"");
    EXPECT_FALSE(Logged("set 10 ")) << "nothing handed over";
    // Without a password nothing is confirmed; the empty user name is notified.
    EXPECT_EQ(AuthenticationOk(ctx, nullptr), 0);
    EXPECT_TRUE(Logged("notify 9"));
    EXPECT_TRUE(Logged("set 10 ")) << "the emptied password item";
    EXPECT_EQ(g_confirm.opened, 1);
}

}  // namespace

// ---- the printer's user information on the print-type dialog ----------------------------------

namespace {

using namespace ui;
namespace sid = core::sid;

// A printer-backed fixture whose context carries the printer's stored user information.
class PrinterUserInfoTest : public ui64test::UiModulePrinter {};

// Every device mode handed out takes the user information the printer's
// data holds, so on the print-type dialog a field of it whose value the
// printer holds is greyed, and shows the printer's value once the dialog
// opens. The enable-state answer changes no setting: the typed value stays
// until the dialog's opening loads the printer's. An empty value of the
// printer, a secret the printer never holds, and the printer configuration's
// own user ID (where the printer's value is set) leave the field to the
// model's rules and the document's value where it was.
TEST_F(PrinterUserInfoTest, AFieldThePrintersValueDecidesShowsItGreyed) {
    // Context of the fixture's printer; null would mean the module never created one.
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    auto put = [&](uint16_t id, const char16_t* text) {
        core::SetSettingText(ctx, core::FindContextSetting(ctx, id), text);
    };
    auto text = [&](uint16_t id) {
        WCHAR buffer[64] = {};
        core::GetSettingText(ctx, core::FindContextSetting(ctx, id), buffer);
        return std::u16string(buffer);
    };
    // The printer is to hold a user ID and an empty owner.
    put(sid::rdmUserID, u"rvw01");
    put(sid::rdmOwnerName, u"");
    // Stores the items chosen by the mask (0x8 is the user ID's item, per the second test) in the
    // printer's data; 1 means stored.
    ASSERT_EQ(StoreUserInfoItems(ctx, 0x2 | 0x8), 1);
    // Each row: the page and control to ask about, their setting, the value typed before asking,
    // the expected greyed state and the value after the dialog opens.
    struct Case {
        const char* name;
        uint16_t pageId, controlId, setting;
        const char16_t* typed;
        int greyed;
        const char16_t* shown;
    } const cases[] = {
        {"user ID the printer holds", core::pid::kDialogPrintType, cid::kPrintTypeEditUserId, sid::rdmUserID,
         u"Docuser", 1, u"rvw01"},
        {"owner the printer holds empty", core::pid::kDialogPrintType, cid::kPrintTypeEditOwner, sid::rdmOwnerName,
         u"Ann", 0, u"Ann"},
        {"job password", core::pid::kDialogPrintType, cid::kPrintTypeEditPassword, sid::rdmJOBPassword, u"1234", 0,
         u"1234"},
        {"the configuration's user ID", core::pid::kDialogInit, cid::kPrintTypeEditUserId, sid::rdmUserID, u"cfg2", 0,
         u"cfg2"},
    };
    // Each row binds a lone control to its setting on a one-control page of the named dialog.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ControlDescriptor control{};
        control.controlId = c.controlId;
        control.setting = core::FindContextSetting(ctx, c.setting);
        control.state = 0x1;  // a hide state of its own, which the answer keeps
        core::PageDescriptor page{};
        page.pageId = c.pageId;
        page.controls = &control;
        page.controlCount = 1;
        // The typed value is set first, so the checks can tell whether the answer or the opening
        // replaced it.
        put(c.setting, c.typed);
        // Asked again after the opening below, the greyed state must not change once the printer's
        // value is loaded.
        EXPECT_EQ(GetControlDisabledState(ctx, &page, &control), c.greyed);
        EXPECT_EQ(text(c.setting), c.typed) << "the answer changed the setting";
        EXPECT_EQ(control.state, 0x1) << "the answer is the refresh's to keep";
        // The dialog opening (before its fields are filled) shows the printer's.
        EXPECT_EQ(PrintTypeModuleMessage(ctx, &page, nullptr, WM_INITDIALOG, 0, 0, nullptr), 0);
        EXPECT_EQ(text(c.setting), c.shown);
        EXPECT_EQ(GetControlDisabledState(ctx, &page, &control), c.greyed);
    }
}

// The Defaults button of the print-type dialog sets the model's defaults;
// the fields the printer's values decide show those values again, as the
// job carries them. Another button leaves the typed value.
TEST_F(PrinterUserInfoTest, DefaultsGiveWayToThePrintersValues) {
    // A button press on the print-type dialog, with the printer holding only the user ID item.
    core::PrinterContext* ctx = Context(printer_);
    ASSERT_NE(ctx, nullptr);
    core::SettingDescriptor* user = core::FindContextSetting(ctx, sid::rdmUserID);
    ASSERT_NE(user, nullptr);
    core::SetSettingText(ctx, user, u"rvw01");
    // 0x8 alone, so only the user ID is taken from the printer here.
    ASSERT_EQ(StoreUserInfoItems(ctx, 0x8), 1);  // the user ID's item
    core::ControlDescriptor controls[2]{};
    controls[0].controlId = cid::kPrintTypeEditUserId;
    controls[0].setting = user;
    controls[1].controlId = cid::kPrintTypeButtonDefault;
    core::PageDescriptor page{};
    page.pageId = core::pid::kDialogPrintType;
    page.controls = controls;
    page.controlCount = 2;
    auto text = [&] {
        WCHAR buffer[64] = {};
        core::GetSettingText(ctx, user, buffer);
        return std::u16string(buffer);
    };
    // Two rounds: the Defaults button, then the job-name edit's ID in the same slot as a button
    // that is not Defaults.
    for (uint16_t button : {uint16_t(cid::kPrintTypeButtonDefault), uint16_t(cid::kPrintTypeEditName)}) {
        SCOPED_TRACE(button);
        // Decides both the expected message answer and which user ID should remain.
        const bool defaults = button == cid::kPrintTypeButtonDefault;
        controls[1].controlId = button;
        core::SetSettingText(ctx, user, u"");  // as a model's defaults leave it
        // WM_COMMAND packs the control ID in the low word and the notification code BN_CLICKED in
        // the high word.
        const WPARAM clicked = WPARAM(button) | (WPARAM(BN_CLICKED) << 16);
        // Defaults is answered (1) and puts the printer's user ID back into the emptied setting;
        // the other click returns 0 and leaves it empty.
        EXPECT_EQ(PrintTypeModuleMessage(ctx, &page, &controls[1], WM_COMMAND, clicked, 0, nullptr), defaults ? 1 : 0);
        EXPECT_EQ(text(), defaults ? u"rvw01" : u"");
    }
}

}  // namespace

// Status items for header and footer and the copy-guard pattern (also with
// an installed font on models made for them), and the
// driver information item with its sub-requests and the authentication mode.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <string>

#include "common/persist/printer_data_store.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "exclude/api.h"
#include "exclude/status_procs.h"
#include "platform/machine.h"
#include "tests/exclude/api_fixture.h"



namespace {

using apitest::ApiTest;
using namespace core::sid;
using core::PrinterContext;

template <size_t N>
using Rec = apitest::StatusRecord<N>;

class TextItemsTest : public apitest::JobControlApiTest {
protected:
    static uint32_t Get(PrinterContext* ctx, uint16_t s) { return uint32_t(core::GetSettingValue(ctx, s)); }
    static std::string TextOf(PrinterContext* ctx, int16_t id) {
        char t[300];
        vimbar::GetTextSettingA(ctx, id, t, sizeof t);
        return t;
    }
};

// ---- header and footer -------------------------------------------------------------------------------

// A parts word without a valid bit is cleared in the caller's record and
// switches every part off.
TEST_F(TextItemsTest, HeaderFooterPartsWordWithoutValidBits) {
    const int32_t h = Open("P1", 10);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    for (uint16_t s : {rdmHFFuncSelectDate, rdmHFFuncSelectPage, rdmHFFuncSelectString}) core::SetSettingValue(ctx, s, 1);
    Rec<108> r(1);
    r.Word(4, 8);
    ASSERT_EQ(VDLXDrvSetStatus(h, 47, r.p(), nullptr, 0), 0);
    EXPECT_EQ(r.Word(4), 0u);
    for (uint16_t s : {rdmHFFuncSelectDate, rdmHFFuncSelectPage, rdmHFFuncSelectString}) EXPECT_EQ(Get(ctx, s), 0u);
}

// The get answers the size of the revision asked (0 for revision 0) and
// leaves the print order alone for revision 1; revision 2 needs level 10.
TEST_F(TextItemsTest, HeaderFooterRevisions) {
    const int32_t h = Open("P1", 9);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    EXPECT_EQ(vimbar::GetHeaderFooterStatus(ctx, 47, nullptr, 0), 0);
    Rec<108> r;
    r.Word(104, 0xABCD);
    EXPECT_EQ(vimbar::GetHeaderFooterStatus(ctx, 47, r.p(), 1), 104);
    EXPECT_EQ(r.Word(104), 0xABCDu);
    EXPECT_EQ(vimbar::GetHeaderFooterStatus(ctx, 47, r.p(), 2), -1);
    EXPECT_EQ(vimbar::GetApiErrorOf(ctx), 6);
    // Revision 2 in a set below level 10: refused.
    Rec<108> two(2);
    EXPECT_EQ(vimbar::SetHeaderFooterStatus(ctx, 47, two.p(), nullptr, 0), -1);
}

// ---- copy guard ---------------------------------------------------------------------------------------

class CopyGuardTest : public TextItemsTest {
protected:
    void SetUp() override {
        TextItemsTest::SetUp();
        ExtendModel("*OpenUI *ZKT_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT: Boolean\n"
                    "*DefaultZKT_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT: False\n*CloseUI\n");
    }
};

// The text holds at most 64 characters; a font that names no installed
// TrueType family is error 8; an empty font name an ordinary refusal.
TEST_F(CopyGuardTest, TextAndFontChecks) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    struct Case {
        size_t textLength;
        const char* font;
        int32_t error;  // after the refusal; 7 the dispatcher's default
    } const cases[] = {{65, "No Such Family", 7}, {64, "No Such Family", 8}, {0, "No Such Family", 8}, {10, "", 7}};
    for (const Case& c : cases) {
        Rec<172> r;
        r.Word(4, 3);
        r.Text(24, std::string(c.textLength, 'x').substr(0, 64));
        if (c.textLength == 65) std::memset(r.b + 24, 'x', 65);  // no terminator in the field
        r.Text(89, c.font);
        vimbar::SetApiError(ctx, 7);
        EXPECT_EQ(vimbar::SetCopyGuardStatus(ctx, 55, r.p(), nullptr, 0), -1) << c.textLength;
        EXPECT_EQ(vimbar::GetApiErrorOf(ctx), c.error) << c.textLength;
    }
}

// Mode 1 empties the copy-guard text; the get then reports mode 1. Mode 0
// switches the function off.
TEST_F(CopyGuardTest, ModeOneEmptiesTheText) {
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    vimbar::CallPrinter printer(ctx, 0);
    ASSERT_TRUE(vimbar::SetTextSettingA(ctx, rdmCopyProtectChar, "COPY"));
    Rec<172> r;
    r.Word(4, 1);
    ASSERT_EQ(vimbar::SetCopyGuardStatus(ctx, 55, r.p(), nullptr, 0), 1);
    EXPECT_EQ(TextOf(ctx, rdmCopyProtectChar), "");
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectCopyGuard), 1u);
    EXPECT_EQ(vimbar::CheckCopyGuardStatus(ctx, 55, r.p(), nullptr, 0), 1);
    Rec<172> got;
    ASSERT_EQ(vimbar::GetCopyGuardStatus(ctx, 55, got.p(), 1), 172);
    EXPECT_EQ(got.Word(4), 1u);
    r.Word(4, 0);
    ASSERT_EQ(vimbar::SetCopyGuardStatus(ctx, 55, r.p(), nullptr, 0), 1);
    ASSERT_EQ(vimbar::GetCopyGuardStatus(ctx, 55, got.p(), 1), 172);
    EXPECT_EQ(got.Word(4), 0u);
    r.Word(4, 4);
    EXPECT_EQ(vimbar::SetCopyGuardStatus(ctx, 55, r.p(), nullptr, 0), -1);
}

// ---- driver information -----------------------------------------------------------------------------

TEST_F(TextItemsTest, DriverVersions) {
    const int32_t h = Open("P1", 19);
    Rec<300> r;
    std::memset(r.b + 8, 'z', 200);
    ASSERT_EQ(VDLXDrvGetStatus(h, 50, r.p(), 0), 300);
    EXPECT_EQ(r.TextAt(8), "7.94");
    EXPECT_EQ(r.TextAt(40), "7.127");
}

// Sub-requests that only read (248-253) refuse a set with error 12; 247
// refuses the scratch stamp and, in a read, reports error 13.
TEST_F(TextItemsTest, DriverInfoSubRequestErrors) {
    const int32_t h = Open("P1", 19);
    struct Case {
        uint32_t sub;
        bool set;
        uint32_t word;
        int32_t result, error;
    } const cases[] = {{248, true, 0, -1, 12}, {253, true, 0, -1, 12}, {247, true, 256, -1, 7},
                       {247, false, 1, -1, 13}, {248, false, 2, -1, 7},  {999, true, 0, 0, 0}};
    for (const Case& c : cases) {
        Rec<300> r;
        r.Word(4, c.sub);
        r.Word(24, c.word);
        const int32_t result = c.set ? VDLXDrvSetStatus(h, 50, r.p(), nullptr, 0) : VDLXDrvGetStatus(h, 50, r.p(), 0);
        EXPECT_EQ(result, c.result) << c.sub;
        if (c.result < 0) {
            EXPECT_EQ(VDLXDrvGetLastError(h), c.error) << c.sub;
        }
    }
}

// The user code needs the user-code control of the job page usable; this
// build's page table has none, so from level 13 the sub-request is refused
// before the rights or the digits are looked at. Below level 13 it is
// accepted and changes nothing.
TEST_F(TextItemsTest, UserCodeSubRequest) {
    struct Case {
        int32_t level;
        const char* code;
        bool admin;
        int32_t result, error;
    } const cases[] = {{19, "1234", true, -1, 7}, {19, "1234", false, -1, 7}, {13, "12a", true, -1, 7},
                       {12, "12a", true, 0, 0}, {12, "0123456789", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.code);
        ASSERT_TRUE(VxConfigSet("admin", c.admin ? "1" : "0"));
        const int32_t h = Open("P1", c.level);
        PrinterContext* ctx = vimbar::ContextOfHandle(h);
        EXPECT_EQ(vimbar::IsControlUsable(ctx, 1010, 2570, vimbar::kUsableNotDisabled), 0);
        const std::string before = TextOf(ctx, rdmUserCode);
        Rec<300> r;
        r.Word(4, 246);
        r.Text(40, c.code);
        EXPECT_EQ(VDLXDrvSetStatus(h, 50, r.p(), nullptr, 0), c.result);
        if (c.result < 0) {
            EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
        }
        EXPECT_EQ(TextOf(ctx, rdmUserCode), before);
        Close(h);
    }
    ASSERT_TRUE(VxConfigSet("admin", "1"));
}

// The tracking identifier is cut to 20 characters; the read copies 20
// bytes without a terminator.
TEST_F(TextItemsTest, TrackingIdentifier) {
    const int32_t h = Open("P1", 19);
    Rec<300> r;
    r.Word(4, 256);
    r.Text(40, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ASSERT_EQ(VDLXDrvSetStatus(h, 50, r.p(), nullptr, 0), 0);
    Rec<300> got;
    got.Word(4, 256);
    std::memset(got.b + 40, '#', 30);
    ASSERT_EQ(VDLXDrvGetStatus(h, 50, got.p(), 0), 300);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.b + 40), 21), "ABCDEFGHIJKLMNOPQRST#");
}

// A tracking identifier without its terminator inside the record's text
// field is refused (error 7), as every unterminated text field is, and the
// identifier set before stays.
TEST_F(TextItemsTest, UnterminatedTrackingIdentifierIsRefused) {
    const int32_t h = Open("P1", 19);
    Rec<300> r;
    r.Word(4, 256);
    r.Text(40, "KEPT");
    ASSERT_EQ(VDLXDrvSetStatus(h, VDLX_ITEM_DRIVER_INFO, r.p(), nullptr, 0), 0);
    Rec<300> open;
    open.Word(4, 256);
    std::memset(open.b + 40, 'X', 260);  // the field to the record's end, no zero byte
    EXPECT_EQ(VDLXDrvSetStatus(h, VDLX_ITEM_DRIVER_INFO, open.p(), nullptr, 0), -1);
    EXPECT_EQ(VDLXDrvGetLastError(h), VDLX_ERR_REFUSED);
    Rec<300> got;
    got.Word(4, 256);
    ASSERT_EQ(VDLXDrvGetStatus(h, VDLX_ITEM_DRIVER_INFO, got.p(), 0), 300);
    EXPECT_EQ(got.TextAt(40), "KEPT");
}

// Sub-request 248: the questions other than 0 and 1, and a list question
// without a buffer, are error 7. The sample's punch switch has no
// option-command values (and no built-in setting 744 either): the record
// stays as given.
TEST_F(TextItemsTest, OptionListQuestions) {
    const int32_t h = Open("P1", 19);
    struct Case {
        uint32_t question, address;
        int32_t result;
    } const cases[] = {{2, 0, -1}, {1, 0, -1}, {0, 77, 300}, {1, 4096, 300}};
    for (const Case& c : cases) {
        Rec<300> r;
        r.Word(4, 248);
        r.Word(24, c.question);
        r.Word(28, c.address);
        EXPECT_EQ(VDLXDrvGetStatus(h, 50, r.p(), 0), c.result) << c.question;
        if (c.result < 0) {
            EXPECT_EQ(VDLXDrvGetLastError(h), 7);
        } else {
            EXPECT_EQ(r.Word(28), c.address);
        }
    }
}

// The list goes only to memory the process has committed and writable
// below 4 GB, for the whole list.
TEST(CallerBufferTest, OnlyWritableLowMemory) {
    void* low = mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    ASSERT_NE(low, MAP_FAILED);
    const uint32_t at = uint32_t(reinterpret_cast<uintptr_t>(low));
    ASSERT_EQ(uintptr_t(at), reinterpret_cast<uintptr_t>(low));
    ASSERT_EQ(mprotect(static_cast<uint8_t*>(low) + 4096, 4096, PROT_READ), 0);
    struct Case {
        const char* name;
        uint32_t address;
        size_t size;
        int ok;
    } const cases[] = {{"writable page", at, 4096, 1},
                       {"end of the writable page", at + 4000, 96, 1},
                       {"into the read-only page", at + 4000, 97, 0},
                       {"read-only page", at + 4096, 8, 0},
                       {"null", 0, 8, 0},
                       {"past 4 GB", 0xFFFFFFF0u, 32, 0}};
    for (const Case& c : cases) EXPECT_EQ(vimbar::IsWritableCallerBuffer(c.address, c.size), c.ok) << c.name;
    munmap(low, 8192);
    EXPECT_EQ(vimbar::IsWritableCallerBuffer(at, 8), 0) << "unmapped";
}

// ---- authentication mode ----------------------------------------------------------------------------

// The mode reaches the printer's data only once the set is accepted.
TEST_F(TextItemsTest, AuthenticationModeWaitsForTheAcceptedSet) {
    ExtendModel("*OpenUI *ZKT_IDC_ADVANCED_CHOICE_AUTHENTICATION: Boolean\n"
                "*DefaultZKT_IDC_ADVANCED_CHOICE_AUTHENTICATION: False\n*CloseUI\n");
    const int32_t h = Open("P1", 19);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    ASSERT_GT(VDLXDrvGetCaps(h, 82, nullptr), 0);
    vimbar::CallPrinter printer(ctx, PRINTER_ALL_ACCESS);
    auto stored = [&] {
        DWORD type = 0, value = 0, needed = 0;
        core::SettingDescriptor* d = core::FindContextSetting(ctx, rdmPrnFuncAuthenticationMode);
        const DWORD r = GetPrinterDataW(ctx->printer, const_cast<LPWSTR>(d->valueName), &type, reinterpret_cast<BYTE*>(&value),
                                        sizeof value, &needed);
        return r == ERROR_SUCCESS ? value : 0xFFFFFFFFu;
    };
    const DWORD before = stored();
    Rec<44> r;
    r.Word(4, 1);
    for (bool accepted : {false, true}) {
        vimbar::BeginDeferredWrites(ctx);
        ASSERT_EQ(vimbar::SetAuthenticationModeStatus(ctx, 60, r.p(), nullptr, 0), 1);
        EXPECT_EQ(stored(), before) << "nothing written during the set";
        vimbar::EndDeferredWrites(ctx, accepted);
        EXPECT_EQ(stored(), accepted ? 1u : before);
    }
    // Mode 2 needs the secure mode offered; a key character above 0x7E is error 11.
    r.Word(4, 2);
    EXPECT_EQ(vimbar::SetAuthenticationModeStatus(ctx, 60, r.p(), nullptr, 0), -1);
    VxConfigSet("admin", "0");
    r.Word(4, 1);
    EXPECT_EQ(vimbar::SetAuthenticationModeStatus(ctx, 60, r.p(), nullptr, 0), -1);
    EXPECT_EQ(vimbar::GetApiErrorOf(ctx), 14);
    VxConfigSet("admin", "1");
}

// ---- user name and password ----------------------------------------------------------------------

// The user name holds 1 to the model's limit of characters, each tested as
// an unsigned byte (so the accented letters the wide name switch allows
// pass); at level 12 exactly an empty password is refused in secure mode.
TEST_F(TextItemsTest, UserAuthentication) {
    ExtendModel("*OpenUI *ZKT_IDC_ADVANCED_CHOICE_AUTHENTICATION: Boolean\n"
                "*DefaultZKT_IDC_ADVANCED_CHOICE_AUTHENTICATION: False\n*CloseUI\n"
                "*OpenUI *ZKT_IDC_AUTHENTICATION_EDIT_USER: String\n*StringValue: 4 MultiByte\n*CloseUI\n"
                "*OpenUI *ZKT_IDC_AUTHENTICATION_EDIT_PASSWORD: String\n*StringValue: 6 MultiByte\n*CloseUI\n");
    struct Case {
        const char* name;
        int32_t level;
        uint32_t secure;
        const char* user;
        const char* password;
        int result;
        int32_t error;
    } const cases[] = {
        {"longest name", 19, 0, "abcd", "pw", 1, 0},
        {"one character too many", 19, 0, "abcde", "pw", -1, 7},
        {"empty name", 19, 0, "", "pw", -1, 7},
        {"quote", 19, 0, "a\"b", "pw", -1, 11},
        {"accented letter", 19, 0, "ab\xE9", "pw", 1, 0},
        {"password too long", 19, 0, "abc", "1234567", -1, 7},
        {"control character in the password", 19, 0, "abc", "p\x01", -1, 11},
        {"empty password at level 12, secure", 12, 1, "abc", "", -1, 7},
        {"empty password at level 12, not secure", 12, 0, "abc", "", 1, 0},
        {"empty password at level 13, secure", 13, 1, "abc", "", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t h = Open("P1", c.level);
        PrinterContext* ctx = vimbar::ContextOfHandle(h);
        {
            vimbar::CallPrinter printer(ctx, 0);
            core::SetSettingValue(ctx, rdmPrnFuncAuthenticationMode, 1);
            core::SetSettingValue(ctx, rdmPrnFuncAuthenticationSecureMode, c.secure);
            ASSERT_EQ(vimbar::AskCapability(ctx, 90), 4);
            Rec<524> r;
            r.Text(8, c.user);
            r.Text(265, c.password);
            vimbar::SetApiError(ctx, 7);
            EXPECT_EQ(vimbar::SetUserAuthenticationStatus(ctx, 59, r.p(), nullptr, 0), c.result);
            if (c.result < 0) {
                EXPECT_EQ(vimbar::GetApiErrorOf(ctx), c.error);
            } else {
                EXPECT_EQ(TextOf(ctx, wdmAuthenticationUserName), c.user);
            }
            Rec<524> got;
            ASSERT_EQ(vimbar::GetUserAuthenticationStatus(ctx, 59, got.p(), 1), 524);
            EXPECT_EQ(got.Word(4), c.secure ? 2u : 1u);
            EXPECT_EQ(got.TextAt(8), "") << "names are never reported";
        }
        Close(h);
    }
}

// ---- 47 header and footer with an installed font -------------------------------------------------------

class HeaderFooterTest : public TextItemsTest {
protected:
    void SetUp() override {
        TextItemsTest::SetUp();
        InstallTrueTypeFamily(u"Arial", u"arial.ttf");
        ExtendModel("*OpenUI *ZKT_IDC_HF_CHOICE_DATE_POS: PickOne\n"
                    "*ZKT_IDC_HF_CHOICE_DATE_POS: IDList { IDS_HF_POS_TR IDS_HF_POS_TL }\n"
                    "*DefaultZKT_IDC_HF_CHOICE_DATE_POS: IDS_HF_POS_TR\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_HF_CHOICE_DATE_FORM: PickOne\n"
                    "*ZKT_IDC_HF_CHOICE_DATE_FORM: IDList { IDS_HF_DATE_FORM_MDY_SLASH IDS_HF_DATE_FORM_DMY_DOT }\n"
                    "*DefaultZKT_IDC_HF_CHOICE_DATE_FORM: IDS_HF_DATE_FORM_MDY_SLASH\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_HF_EDIT_SIZE: Numeric\n*NumericValue: \"0 10 6 72\"\n*CloseUI\n");
    }
    // The date part at the top left in the day.month.year form, in Arial of
    // the given size.
    static Rec<108> DateRecord(const char* font, uint32_t size) {
        Rec<108> r(1);
        r.Word(4, 1);
        r.Text(8, font);
        r.Word(40, size);
        r.Word(44, 2);
        r.Word(48, 3);
        return r;
    }
};

TEST_F(HeaderFooterTest, DateInAnInstalledFont) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    Rec<108> r = DateRecord("Arial", 12);
    ASSERT_EQ(VDLXDrvSetStatus(h, 47, r.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Get(ctx, rdmHFFuncSelectDate), 1u);
    EXPECT_EQ(Get(ctx, rdmHFFuncSelectPage), 0u);
    EXPECT_EQ(Get(ctx, rdmHFDatePosi), 2u);
    EXPECT_EQ(Get(ctx, rdmHFDateForm), 3u);
    EXPECT_EQ(Get(ctx, rdmHFFontPoint), 12u);
    EXPECT_EQ(Get(ctx, rdmFuncSelectMargin), 1u);
    Rec<108> got(0);
    ASSERT_EQ(VDLXDrvGetStatus(h, 47, got.p(), 1), 104);
    EXPECT_EQ(got.Word(4), 1u);
    EXPECT_EQ(got.TextAt(8), "Arial");
    EXPECT_EQ(got.Word(40), 12u);
    EXPECT_EQ(got.Word(44), 2u);
    EXPECT_EQ(got.Word(48), 3u);
}

// The font is tested after the parts: a font that is not installed is error
// 8, an empty one an ordinary refusal, a size outside the model's range a
// refusal; nothing is written.
TEST_F(HeaderFooterTest, FontChecks) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    struct Case {
        const char* font;
        uint32_t size;
        int32_t error;
    } const cases[] = {{"Missing Sans", 12, 8}, {"", 12, 7}, {"Arial", 80, 7}, {"Arial", 5, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        Rec<108> r = DateRecord(c.font, c.size);
        EXPECT_EQ(VDLXDrvSetStatus(h, 47, r.p(), nullptr, 0), -1);
        EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
        EXPECT_EQ(Get(ctx, rdmHFFuncSelectDate), 0u);
    }
}

// ---- 55 copy guard with text ------------------------------------------------------------------------------

class CopyGuardTextTest : public TextItemsTest {
protected:
    void SetUp() override {
        TextItemsTest::SetUp();
        InstallTrueTypeFamily(u"Arial", u"arial.ttf");
        ExtendModel("*OpenUI *ZKT_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT: Boolean\n"
                    "*DefaultZKT_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT: False\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_ILLEGALCOPY_PROTECT_EDIT_SIZE: Numeric\n*NumericValue: \"0 24 8 72\"\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONTSTYLE: PickOne\n"
                    "*ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONTSTYLE: IDList { IDS_ILLEGALCOPY_PROTECT_FONTSTYLE_NORMAL "
                    "IDS_ILLEGALCOPY_PROTECT_FONTSTYLE_BOLD }\n"
                    "*DefaultZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONTSTYLE: IDS_ILLEGALCOPY_PROTECT_FONTSTYLE_NORMAL\n"
                    "*CloseUI\n"
                    "*OpenUI *ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_POSITION: PickOne\n"
                    "*ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_POSITION: IDList { IDS_ILLEGALCOPY_PROTECT_POS_CENTER_TILE "
                    "IDS_ILLEGALCOPY_PROTECT_POS_TL_TILE IDS_ILLEGALCOPY_PROTECT_POS_TC_TILE }\n"
                    "*DefaultZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_POSITION: IDS_ILLEGALCOPY_PROTECT_POS_CENTER_TILE\n"
                    "*CloseUI\n"
                    "*OpenUI *ZKT_IDC_ILLEGALCOPY_PROTECT_EDIT_ANGLE: Numeric\n*NumericValue: \"0 0 0 90\"\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_ILLEGALCOPY_PROTECT_EDIT_SPACE: Numeric\n*NumericValue: \"0 10 5 50\"\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR: PickOne\n"
                    "*ZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR: IDList { IDS_ILLEGALCOPY_PROTECT_COLOR_BLACK }\n"
                    "*DefaultZKT_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR: IDS_ILLEGALCOPY_PROTECT_COLOR_BLACK\n*CloseUI\n"
                    "*OpenUI *ZKT_IDC_ILLEGALCOPY_PROTECT_EDIT_DENSITY: Numeric\n*NumericValue: \"0 2 1 4\"\n*CloseUI\n");
    }
    // Text in Arial 24 bold at the top left, no effect.
    static Rec<172> Guard(uint32_t mode, const char* text) {
        Rec<172> r;
        r.Word(4, mode);
        r.Text(24, text);
        r.Text(89, "Arial");
        r.Word(124, 24);
        r.Word(128, 1);
        r.Word(136, 1);
        return r;
    }
};

// Mode 3: the copy guard with its text; the pattern settings are left
// alone. The read reports mode 3 with the text and font.
TEST_F(CopyGuardTextTest, ModeThreeCopyGuardWithText) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    core::SetSettingValue(ctx, rdmCopyProtectDensity, 3);
    Rec<172> r = Guard(3, "CONFIDENTIAL");
    ASSERT_EQ(VDLXDrvSetStatus(h, 55, r.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Get(ctx, rdmFuncSelectCopyProtect), 1u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectCopyGuard), 1u);
    EXPECT_EQ(TextOf(ctx, rdmCopyProtectChar), "CONFIDENTIAL");
    EXPECT_EQ(TextOf(ctx, rdmCopyProtectFontName), "Arial");
    EXPECT_EQ(Get(ctx, rdmCopyProtectFontPoint), 24u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFontStyle), 1u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectPosi), 1u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectRepeat), 0u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectAngle), 0u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectDensity), 3u);
    Rec<172> got;
    ASSERT_EQ(VDLXDrvGetStatus(h, 55, got.p(), 0), 172);
    EXPECT_EQ(got.Word(4), 3u);
    EXPECT_EQ(got.TextAt(24), "CONFIDENTIAL");
    EXPECT_EQ(got.TextAt(89), "Arial");
    EXPECT_EQ(got.Word(124), 24u);
    EXPECT_EQ(got.Word(128), 1u);
    EXPECT_EQ(got.Word(136), 1u);
    EXPECT_EQ(got.Word(148), 0u);
}

// Mode 2: the pattern with text, its colour, density and mask; repeated
// text (position 64) with its line pitch, angle and reverse; the white
// background effect. The read gives them back as set.
TEST_F(CopyGuardTextTest, ModeTwoPatternWithRepeatedText) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    Rec<172> r = Guard(2, "COPY");
    r.Word(8, 0);     // black
    r.Word(12, 4);    // density
    r.Word(16, 0);    // no mask
    r.Word(20, 1);    // switch pattern
    r.Word(132, 45);  // angle
    r.Word(136, 64);  // repeated
    r.Word(140, 20);  // line pitch
    r.Word(144, 1);   // reversed
    r.Word(148, 255); // white background
    ASSERT_EQ(VDLXDrvSetStatus(h, 55, r.p(), nullptr, 0), 0) << VDLXDrvGetLastError(h);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectCopyGuard), 0u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectDensity), 4u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectMaskPattern), 0u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectSwitchPattern), 1u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectRepeat), 1u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectReverse), 1u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectLinePitch), 20u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectAngle), 45u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectWhiteBackground), 1u);
    EXPECT_EQ(Get(ctx, rdmCopyProtectFuncSelectOutline), 0u);
    Rec<172> got;
    ASSERT_EQ(VDLXDrvGetStatus(h, 55, got.p(), 0), 172);
    EXPECT_EQ(got.Word(4), 2u);
    EXPECT_EQ(got.Word(12), 4u);
    EXPECT_EQ(got.Word(16), 0u);
    EXPECT_EQ(got.Word(20), 1u);
    EXPECT_EQ(got.Word(132), 45u);
    EXPECT_EQ(got.Word(136), 64u);
    EXPECT_EQ(got.Word(140), 20u);
    EXPECT_EQ(got.Word(144), 1u);
    EXPECT_EQ(got.Word(148), 255u);
    EXPECT_EQ(got.TextAt(24), "COPY");
}

// What modes 2 and 3 refuse: each case changes one field of an accepted
// record. Nothing is written.
TEST_F(CopyGuardTextTest, TextModeRefusals) {
    const int32_t h = Open("P1", 19);
    ASSERT_NE(h, 0);
    PrinterContext* ctx = vimbar::ContextOfHandle(h);
    struct Case {
        const char* name;
        uint32_t mode;
        size_t offset;  // 0: the font name
        uint32_t value;
        int32_t error;
    } const cases[] = {
        {"size above the range", 3, 124, 80, 7},    {"style not offered", 3, 128, 3, 7},
        {"position not offered", 3, 136, 4, 7},     {"pitch outside the range", 3, 140, 60, 7},
        {"angle outside the range", 3, 132, 100, 7}, {"effect 1", 3, 148, 1, 7},
        {"density not offered", 2, 12, 9, 7},        {"switch pattern 2", 2, 20, 2, 7},
        {"font not installed", 3, 0, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rec<172> r = Guard(c.mode, "COPY");
        if (std::string(c.name) == "pitch outside the range" || std::string(c.name) == "angle outside the range")
            r.Word(136, 64);  // repeated text: pitch and angle are tested
        if (c.offset) r.Word(c.offset, c.value);
        else r.Text(89, "Missing Sans");
        EXPECT_EQ(VDLXDrvSetStatus(h, 55, r.p(), nullptr, 0), -1);
        EXPECT_EQ(VDLXDrvGetLastError(h), c.error);
        EXPECT_EQ(Get(ctx, rdmFuncSelectCopyProtect), 0u);
    }
}

}  // namespace

// The job-control plug-in: items between the fixture plug-in and the
// settings, the requests, the one-shot query and the release of the library
// on every path (the fixture logs its attach and detach).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/devcomm/job_control.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/common/devcomm/devcomm_support.h"

namespace {

using namespace core;
using Log = std::vector<std::string>;
namespace fs = std::filesystem;

// Fixture for the job-control tests: every test starts with the plug-in library installed, and
// tests that need it missing or replaced remove or overwrite it themselves.
class JobControlTest : public devcommtest::PluginTest {
protected:
    // The base setup runs before the plug-in is installed.
    void SetUp() override {
        PluginTest::SetUp();
        InstallJobControl();
    }
    // Reads a numeric setting from the test context.
    SettingWord Value(uint16_t id) { return GetSettingValue(ctx_, id); }
    // The library was released as often as it was loaded, and every interface disposed.
    void ExpectReleased() {
        Log log = JcLog();
        EXPECT_EQ(Count(log, "attach"), Count(log, "detach"));
        // Each interface request needs a dispose unless the plug-in refused the version, because a
        // refused request hands back no interface to dispose.
        EXPECT_EQ(Count(log, "getinterface 517") - Count(log, "interface refused"), Count(log, "dispose"));
        EXPECT_EQ(Count(log, "dispose bad-table"), 0);
        // A released plug-in also leaves no module in the work area, so a later request must load
        // it again.
        EXPECT_EQ(ctx_->workArea->jobControl.module, nullptr);
    }
};

// Mask 0x40 selects item 7, the telephone line, whose text answer is stored as a number.
TEST_F(JobControlTest, ReadOnceLoadsOpensReadsClosesAndUnloads) {
    Script("item 7 text 12\n");
    SetSettingValue(ctx_, sid::rdmTelLine, 3);
    // A one-shot read opens and closes its own session, so the log runs from attach to detach
    // within this single call.
    EXPECT_EQ(CallJobControl(ctx_, kJobReadOnce, 0x40), 0u);
    EXPECT_EQ(Value(sid::rdmTelLine), 12u);
    // The first get only probes the size. The second asks for 6 bytes: "12" plus a terminator is 3
    // two-byte characters.
    EXPECT_EQ(JcLog(), (Log{"attach", "getinterface 517", "open P1", "flags 7", "get 7 kind 1 size 0 probe",
                            "get 7 kind 1 size 6", "close", "dispose", "detach"}));
    ExpectReleased();
}

// In this table, a mask bit selects an item. For example, 0x1 is item 1, 0x2 is item 2, 0x20 is
// item 6, 0x800 is item 9 and 0x4000 is item 16. Each item lands in its own setting.
TEST_F(JobControlTest, ReadItemCases) {
    struct Case {
        const char* name;
        const char* script;
        uint16_t setting;
        uint32_t mask;
        std::string expected;
    } const cases[] = {
        {"text item", "item 1 text 4321\n", sid::rdmUserCode, 0x1, "4321"},
        {"empty text leaves the setting", "item 1 text \n", sid::rdmUserCode, 0x1, "before"},
        {"no value leaves the setting", "", sid::rdmUserCode, 0x1, "before"},
        {"unreadable item", "item 1 text 4321\nitem 1 flags 0\n", sid::rdmUserCode, 0x1, "before"},
        {"item-flags error", "item 1 text 4321\nitem 1 flagsresult 5\n", sid::rdmUserCode, 0x1, "before"},
        {"read error", "item 1 text 4321\nitem 1 result 5\n", sid::rdmUserCode, 0x1, "before"},
        {"probe error", "item 1 text 4321\nitem 1 probe 5\n", sid::rdmUserCode, 0x1, "before"},
        {"probe answers 0", "item 2 text Owner\nitem 2 probe 0\n", sid::rdmOwnerName, 0x2, "Owner"},
        // The probe reports more than the capacity: read through a temporary
        // buffer and cut to 16 characters and the terminator.
        {"oversize answer", "item 2 text ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", sid::rdmOwnerName, 0x2, "ABCDEFGHIJKLMNOP"},
        // The plug-in fills exactly the 9 characters of the item without a terminator.
        {"answer fills the buffer", "item 1 text 123456789\nitem 1 needed 18\n", sid::rdmUserCode, 0x1, "12345678"},
        // A needed size beyond any item is not taken.
        {"absurd needed size", "item 1 text 42\nitem 1 needed 0x7FFFFFFF\n", sid::rdmUserCode, 0x1, "before"},
        {"telephone number", "item 6 text 0123456789\n", sid::rdmTelNo, 0x20, "0123456789"},
        {"billing code", "item 16 text BILL-7\n", sid::wdmBillingCode, 0x4000, "BILL-7"},
        {"authentication user", "item 9 text alice\n", sid::wdmAuthenticationUserName, 0x800, "alice"},
    };
    // Every case re-scripts the plug-in and resets the setting to "before", so an expected
    // "before" means the read wrote nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.script);
        SetText(c.setting, "before");
        EXPECT_EQ(CallJobControl(ctx_, kJobReadOnce, c.mask), 0u);
        // Item 1 holds 18 bytes and item 2 holds 34. That is 9 and 17 two-byte characters, one of
        // which is always the terminator. So an exact fit of 9 characters keeps 8, and the
        // oversize answer keeps 16.
        EXPECT_EQ(Text(c.setting), c.expected);
        ExpectReleased();
    }
    // The oversize read asked for the whole answer.
    Script("item 2 text ABCDEFGHIJKLMNOPQRSTUVWXYZ\n");
    ClearLogs();
    CallJobControl(ctx_, kJobReadOnce, 0x2);
    // 26 letters plus a terminator are 27 characters, or 54 bytes. The whole answer is fetched
    // even though only 16 characters are kept.
    EXPECT_TRUE(Contains(JcLog(), "get 2 kind 1 size 54"));
}

TEST_F(JobControlTest, EmptyOrUnreadableTelephoneLineLeavesTheSetting) {
    // A flags value of 2 is treated as unreadable here, just like flags 0 in the read cases.
    for (const char* script : {"item 7 text \n", "item 7 text 12\nitem 7 flags 2\n"}) {
        SCOPED_TRACE(script);
        Script(script);
        SetSettingValue(ctx_, sid::rdmTelLine, 3);
        EXPECT_EQ(CallJobControl(ctx_, kJobReadOnce, 0x40), 0u);
        // Neither an empty text nor an unreadable item may overwrite the previous line number.
        EXPECT_EQ(Value(sid::rdmTelLine), 3u);
    }
}

TEST_F(JobControlTest, ItemsTheReadDoesNotCarryAreNotAsked) {
    Script("item 256 text X\nitem 12 text X\n");
    // Load-open keeps the session in the work area, so the single-item calls below use that
    // connection until close-unload.
    ASSERT_EQ(CallJobControl(ctx_, kJobLoadOpen, 0), 0u);
    // Items outside the read's set answer more-data without querying the plug-in; the flags checks
    // below confirm no flags were asked.
    EXPECT_EQ(ReadJobControlItem(ctx_, 256), kJobControlMoreData);
    EXPECT_EQ(ReadJobControlItem(ctx_, 258), kJobControlMoreData);
    EXPECT_EQ(ReadJobControlItem(ctx_, 12), kJobControlMoreData);
    // Item 13 is not written either, and the write also answers more-data.
    EXPECT_EQ(WriteJobControlItem(ctx_, 13, kJobWriteItems), kJobControlMoreData);
    EXPECT_EQ(CallJobControl(ctx_, kJobCloseUnload, 0), 0u);
    Log log = JcLog();
    EXPECT_FALSE(Contains(log, "flags 256"));
    EXPECT_FALSE(Contains(log, "flags 12"));
    ExpectReleased();
    // Without a connection nothing is read or written.
    EXPECT_EQ(ReadJobControlItem(ctx_, 1), 0u);
    EXPECT_EQ(WriteJobControlItem(ctx_, 1, kJobWriteItems), 0u);
}

TEST_F(JobControlTest, WriteSendsTheItemsOfTheMask) {
    SetText(sid::rdmUserCode, "777");
    SetText(sid::rdmDocumentName, "Report.doc");
    SetSettingValue(ctx_, sid::rdmTelLine, 42);
    SetText(sid::wdmDriverVersion, "1.2.3.4");
    // The mask selects items 1, 5, 7, 256 and 257.
    EXPECT_EQ(CallJobControl(ctx_, kJobWriteOnce, 0x1 | 0x10 | 0x40 | 0x100 | 0x200), 0u);
    EXPECT_EQ(JcLog(), (Log{"attach", "getinterface 517", "open P1", "set 1 kind 1 size 18 text 777",
                            "set 5 kind 1 size 34 text Report.doc", "set 7 kind 1 size 32 text 42",
                            "set 256 kind 1 size 32 text VDLX", "set 257 kind 1 size 32 text 1.2.3.4", "close",
                            "dispose", "detach"}));
}

// The sent value is sublanguage shifted left by 10, ORed with the primary language. For example,
// 0x411 is sublanguage 1 with primary 0x11, and 0x804 is sublanguage 2 with primary 4.
TEST_F(JobControlTest, LanguageIsSentAsAWindowsLanguageIdentifier) {
    struct Case {
        int languageId;
        const char* expected;
    } const cases[] = {
        {0, "set 258 kind 4 size 4 value 0x411"},   // Japanese, the default sublanguage
        {16, "set 258 kind 4 size 4 value 0x804"},  // primary 4, sublanguage 2
        {1, "set 258 kind 4 size 4 value 0x409"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageId);
        ClearLogs();
        SetSettingValue(ctx_, sid::rdmLanguageID, SettingWord(c.languageId));
        // Mask 0x400 is item 258, sent as a 4-byte value (kind 4) rather than text.
        EXPECT_EQ(CallJobControl(ctx_, kJobWriteOnce, 0x400), 0u);
        EXPECT_TRUE(Contains(JcLog(), c.expected));
    }
}

TEST_F(JobControlTest, ResetEmptiesTheItemsAndSendsTheEmptiedValues) {
    SetText(sid::rdmUserCode, "999");
    SetText(sid::rdmOwnerName, "Owner");
    SetSettingValue(ctx_, sid::rdmLanguageID, 0);
    ASSERT_EQ(CallJobControl(ctx_, kJobLoadOpen, 0), 0u);
    // The mask covers item 1 and item 258 only, so the owner name (0x2) stays untouched.
    EXPECT_EQ(CallJobControl(ctx_, kJobResetItems, 0x1 | 0x400), 0u);
    EXPECT_EQ(Text(sid::rdmUserCode), "");
    EXPECT_EQ(Text(sid::rdmOwnerName), "Owner");
    // The language is the driver's, not job data: it is sent, not reset.
    EXPECT_EQ(Value(sid::rdmLanguageID), 0u);
    // The second close-unload variant also closes and releases everything, as ExpectReleased
    // checks.
    EXPECT_EQ(CallJobControl(ctx_, kJobCloseUnload2, 0), 0u);
    Log log = JcLog();
    // The emptied user code is still sent with the full 18-byte capacity.
    EXPECT_TRUE(Contains(log, "set 1 kind 1 size 18 text "));
    EXPECT_TRUE(Contains(log, "set 258 kind 4 size 4 value 0x411"));
    ExpectReleased();
}

TEST_F(JobControlTest, ReadOnceClearsTheUserCodeFlagsEvenWhenTheOpenFails) {
    Script("open 5\nitem 1 text 4321\n");
    SetSettingValue(ctx_, sid::rdmUserCodeGet, 1);
    SetSettingValue(ctx_, sid::rdmUserCodeDLL, 1);
    SetText(sid::rdmUserCode, "before");
    // The open error is returned as the request's result.
    EXPECT_EQ(CallJobControl(ctx_, kJobReadOnce, 0x1), 5u);
    // The user-code flags are cleared before the open is tried. After a load failure, by contrast,
    // they stay set (see the load-failure test).
    EXPECT_EQ(Value(sid::rdmUserCodeGet), 0u);
    EXPECT_EQ(Value(sid::rdmUserCodeDLL), 0u);
    EXPECT_EQ(Text(sid::rdmUserCode), "before");
    // A failed open gets no close, but the interface is still disposed and the library detached.
    EXPECT_EQ(JcLog(), (Log{"attach", "getinterface 517", "open P1", "dispose", "detach"}));
}

TEST_F(JobControlTest, WriteOnceReturnsTheOpenError) {
    Script("open 7\n");
    EXPECT_EQ(CallJobControl(ctx_, kJobWriteOnce, 0x1), 7u);
    EXPECT_EQ(JcLog(), (Log{"attach", "getinterface 517", "open P1", "dispose", "detach"}));
}

// Load failures happen before anything is changed, unlike an open failure, which already clears
// the user-code flags.
TEST_F(JobControlTest, LoadFailuresChangeNothingAndReleaseTheLibrary) {
    struct Case {
        const char* name;
        const char* script;
        bool installed;
        DWORD expected;
    } const cases[] = {
        {"missing library", "", false, DWORD(ERROR_MOD_NOT_FOUND)},
        {"refused version", "interface 87\n", true, 87},
        // The plug-in's own answer is returned, not whatever last error it left.
        {"refused version with a last error", "interface 87\nlasterror 1234\n", true, 87},
        {"no table", "nulltable 1\n", true, DWORD(ERROR_INVALID_FUNCTION)},
        // A library without the exports: the loader's last error.
        {"missing exports", "", false, DWORD(ERROR_PROC_NOT_FOUND)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLogs();
        Script(c.script);
        // The plug-in is looked up under this name in the driver directory. Each case installs it,
        // replaces it with another library, or deletes it.
        const std::u16string target = std::u16string(coretest::kDriverDirectory) + u"Talvren.DLL";
        if (c.installed) InstallJobControl();
        else if (c.expected == DWORD(ERROR_PROC_NOT_FOUND)) InstallLibrary("VxUiWatermark.dll", target);
        else fs::remove(Host(target));
        SetSettingValue(ctx_, sid::rdmUserCodeGet, 1);
        SetText(sid::rdmUserCode, "before");
        // Each of the four loading requests must return the same error and leave the same state.
        for (uint32_t request : {kJobReadOnce, kJobWriteOnce, kJobLoadOpen, kJobLoadOpenReadAll})
            EXPECT_EQ(CallJobControl(ctx_, request, 0x1), c.expected) << request;
        EXPECT_EQ(Text(sid::rdmUserCode), "before");
        EXPECT_EQ(Value(sid::rdmUserCodeGet), 1u);
        Log log = JcLog();
        EXPECT_EQ(Count(log, "attach"), Count(log, "detach"));
        // No case gets as far as an interface to dispose.
        EXPECT_EQ(Count(log, "dispose"), 0);
        EXPECT_FALSE(Contains(log, "open P1"));
        EXPECT_EQ(ctx_->workArea->jobControl.module, nullptr);
        auto ui = UiLog();
        // The substituted library must also be unloaded as often as it was loaded.
        EXPECT_EQ(Count(ui, "watermark attach"), Count(ui, "watermark detach"));
    }
}

TEST_F(JobControlTest, LoadOpenReadAllReadsEveryItemAndKeepsTheSession) {
    Script("item 1 text 11\nitem 11 text key\nitem 7 text 9\nitem 4 text u-1\n");
    SetSettingValue(ctx_, sid::rdmUserCodeDLL, 1);
    // Read-all ignores the mask and reads every item of the read set, clearing the user-code DLL
    // flag as it goes.
    ASSERT_EQ(CallJobControl(ctx_, kJobLoadOpenReadAll, 0), 0u);
    EXPECT_EQ(Text(sid::rdmUserCode), "11");
    EXPECT_EQ(Text(sid::wdmAuthenticationNetworkKey), "key");
    EXPECT_EQ(Value(sid::rdmTelLine), 9u);
    EXPECT_EQ(Value(sid::rdmUserCodeDLL), 0u);
    Log log = JcLog();
    // Item 16 is read between items 8 and 9. The 256-range items are not part of the read set.
    for (int item : {1, 2, 3, 4, 5, 6, 7, 8, 16, 9, 10, 11})
        EXPECT_TRUE(Contains(log, "flags " + std::to_string(item))) << item;
    EXPECT_FALSE(Contains(log, "flags 256"));
    // The session stays for later requests.
    EXPECT_NE(ctx_->workArea->jobControl.module, nullptr);
    EXPECT_NE(ctx_->workArea->jobControl.connection, 0u);
    // The session records the interface version 517 that was requested from the plug-in.
    EXPECT_EQ(ctx_->workArea->jobControl.version, 517);
    SetText(sid::rdmUserID, "changed");
    // On the kept session, mask 0x8 re-reads item 4 into the user ID and overwrites the local
    // change.
    EXPECT_EQ(CallJobControl(ctx_, kJobReadItems, 0x8), 0u);
    EXPECT_EQ(Text(sid::rdmUserID), "u-1");
    EXPECT_EQ(CallJobControl(ctx_, kJobCloseUnload, 0), 0u);
    ExpectReleased();
}

TEST_F(JobControlTest, AnOpenFailureDoesNotKeepTheLibrary) {
    Script("open 5\n");
    // A failed open also unloads, so no module is left for later requests.
    EXPECT_EQ(CallJobControl(ctx_, kJobLoadOpen, 0), 5u);
    ExpectReleased();
}

TEST_F(JobControlTest, DestroyingTheContextReleasesAPluginLeftLoaded) {
    ASSERT_EQ(CallJobControl(ctx_, kJobLoadOpen, 0), 0u);
    // Destroying the context closes, disposes and detaches a session that was left open.
    ReleaseContext(ctx_, kReleaseDestroy);
    // The context pointer is cleared because the context it pointed to has been destroyed.
    ctx_ = nullptr;
    Log log = JcLog();
    EXPECT_EQ(log, (Log{"attach", "getinterface 517", "open P1", "close", "dispose", "detach"}));
}

TEST_F(JobControlTest, ClearUserCodeFlagsAndUnknownRequests) {
    SetSettingValue(ctx_, sid::rdmUserCodeGet, 1);
    SetSettingValue(ctx_, sid::rdmUserCodeDLL, 1);
    // An unknown request returns 0 and changes no setting.
    EXPECT_EQ(CallJobControl(ctx_, 0x12345, 0xFFFF), 0u);
    EXPECT_EQ(Value(sid::rdmUserCodeGet), 1u);
    // Clearing the flags needs no plug-in: the log stays empty.
    EXPECT_EQ(CallJobControl(ctx_, kJobClearUserCodeFlags, 0), 0u);
    EXPECT_EQ(Value(sid::rdmUserCodeGet), 0u);
    EXPECT_EQ(Value(sid::rdmUserCodeDLL), 0u);
    EXPECT_TRUE(JcLog().empty());
}

TEST_F(JobControlTest, ReadAndWriteItemsGoThroughTheOneShotRequests) {
    Script("item 3 text pw\n");
    SetText(sid::rdmStoredPassword, "s3");
    // Mask 0x4 reads item 3 into the job password.
    EXPECT_EQ(ReadJobControlItems(ctx_, 0x4), 0u);
    EXPECT_EQ(Text(sid::rdmJOBPassword), "pw");
    // Mask 0x80 writes item 8, taking its text from the stored password.
    EXPECT_EQ(WriteJobControlItems(ctx_, 0x80), 0u);
    EXPECT_TRUE(Contains(JcLog(), "set 8 kind 1 size 18 text s3"));
    ExpectReleased();
}

TEST_F(JobControlTest, QueryValueSizesAndTermination) {
    // Sizes are byte capacities of two-byte characters. For example, 34 is 17 characters and 130
    // is 65. Items without a text capacity, including 0, get 2, room for the terminator only.
    EXPECT_EQ(JobControlValueSize(2), 34u);
    EXPECT_EQ(JobControlValueSize(5), 34u);
    EXPECT_EQ(JobControlValueSize(6), 130u);
    for (uint32_t item : {1u, 3u, 4u, 7u, 8u}) EXPECT_EQ(JobControlValueSize(item), 18u) << item;
    for (uint32_t item : {9u, 16u, 256u, 0u}) EXPECT_EQ(JobControlValueSize(item), 2u) << item;

    const std::string digits(100, '5');
    Script("item 6 text " + digits + "\n");
    BYTE dest[140];
    std::memset(dest, 0xEE, sizeof dest);
    // The probe reports 202 bytes, which is 100 digits plus a terminator. The value is read whole
    // and then cut to the 130-byte capacity: 64 digits and a terminator.
    EXPECT_EQ(QueryJobControlValue(printer_, 6, kJobItemText, dest), 1);
    const WCHAR* text = reinterpret_cast<const WCHAR*>(dest);
    EXPECT_EQ(std::u16string(text), std::u16string(64, u'5'));
    // Bytes past the item's capacity are left untouched.
    EXPECT_EQ(dest[130], 0xEE);  // nothing past the 130 bytes
    EXPECT_EQ(JcLog(), (Log{"attach", "getinterface 517", "open P1", "get 6 kind 1 size 0 probe",
                            "get 6 kind 1 size 202", "close", "dispose", "detach"}));

    // A text that fills the destination exactly still ends with a terminator.
    Script("item 1 text 123456789\nitem 1 needed 18\n");
    std::memset(dest, 0xEE, sizeof dest);
    // An exact 18-byte fit in item 1 drops the last character so that a terminator fits.
    EXPECT_EQ(QueryJobControlValue(printer_, 1, kJobItemText, dest), 1);
    EXPECT_EQ(std::u16string(text), u"12345678");
}

TEST_F(JobControlTest, QueryValueWithoutAValueReleasesEverything) {
    struct Case {
        const char* name;
        const char* script;
    } const cases[] = {
        {"no value", "item 2 text x\nitem 2 probe 13\n"},
        {"needed 0", ""},
        {"open fails", "open 5\nitem 2 text x\n"},
        {"refused version", "interface 87\nitem 2 text x\n"},
        {"read error", "item 2 text x\nitem 2 result 9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLogs();
        Script(c.script);
        BYTE dest[34];
        std::memset(dest, 0xEE, sizeof dest);
        // Every failure returns 0 and writes nothing to the destination.
        EXPECT_EQ(QueryJobControlValue(printer_, 2, kJobItemText, dest), 0);
        EXPECT_EQ(dest[0], 0xEE);
        Log log = JcLog();
        EXPECT_EQ(Count(log, "attach"), 1);
        EXPECT_EQ(Count(log, "detach"), 1);
        // Only a refused version skips the dispose, because no interface was handed out.
        EXPECT_EQ(Count(log, "dispose"), c.script == std::string("interface 87\nitem 2 text x\n") ? 0 : 1);
        // Each successful open is closed. The failed open of the open-error case has no close.
        EXPECT_EQ(Count(log, "open P1") - (c.script == std::string("open 5\nitem 2 text x\n") ? 1 : 0),
                  Count(log, "close"));
    }
    fs::remove(Host(std::u16string(coretest::kDriverDirectory) + u"Talvren.DLL"));
    BYTE dest[34];
    // Without the library the query returns 0, and the same holds for a null destination.
    EXPECT_EQ(QueryJobControlValue(printer_, 2, kJobItemText, dest), 0);
    EXPECT_EQ(QueryJobControlValue(printer_, 2, kJobItemText, nullptr), 0);
}

TEST_F(JobControlTest, StatusValueThroughBeginEndAndGetValue) {
    Script("value 9 7\n");
    ASSERT_EQ(CallJobControl(ctx_, kJobLoadOpen, 0), 0u);
    // A reference, so after the reload below it shows the new session's interface and connection.
    const JobControlPlugin& b = ctx_->workArea->jobControl;
    ClearLogs();
    // The status is item 9's value. The get is bracketed by two begin/end calls with swapped
    // arguments.
    EXPECT_EQ(GetJobControlStatus(b.iface, b.connection), 7u);
    EXPECT_EQ(JcLog(), (Log{"beginend 2 0", "getvalue 9", "beginend 0 2"}));
    DWORD v = 0;
    // Item 3 has no scripted value, so the get reports a nonzero error.
    EXPECT_NE(JobControlGetValue(b.iface, b.connection, 3, &v), 0u);
    EXPECT_EQ(GetJobControlStatus(nullptr, 0), 0u);
    // Without an interface, begin/end returns invalid-function and the status reads as 0.
    EXPECT_EQ(JobControlBeginEnd(nullptr, 0, 1, 2), DWORD(ERROR_INVALID_FUNCTION));
    CallJobControl(ctx_, kJobCloseUnload, 0);
    Script("");
    ASSERT_EQ(CallJobControl(ctx_, kJobLoadOpen, 0), 0u);
    // With no scripted value, the new session reports status 0.
    EXPECT_EQ(GetJobControlStatus(b.iface, b.connection), 0u);
    CallJobControl(ctx_, kJobCloseUnload, 0);
}

TEST_F(JobControlTest, AllocPrinterInfoReadsTheWholeBlock) {
    // Level 2 returns one allocated block whose name points into it. The block is released with
    // FreeMemory.
    BYTE* info = AllocPrinterInfo(printer_, 2);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info)->pPrinterName), u"P1");
    FreeMemory(info);
    // A null printer yields no block.
    EXPECT_EQ(AllocPrinterInfo(nullptr, 2), nullptr);
}

}  // namespace

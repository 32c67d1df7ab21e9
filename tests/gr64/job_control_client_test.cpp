// The rendering module's job-control client against the fixture plug-in
// Talvren.DLL (scripted, with a call log): the call order of a whole read,
// the refused transform interface, the job's user, items the plug-in does not
// have, the password transforms of modes 4, 2 and 1, the clearing of items,
// answers larger than their buffers, and the client at DrvStartDoc.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/values.h"
#include "gr64/job_control_client.h"
#include "platform/machine.h"
#include "tests/gr64/print_job_support.h"

namespace {

namespace sid = core::sid;
namespace fs = std::filesystem;
using corvel::DevicePdev;

// Each test starts with a job "Memo" owned by "alice" on printer P1, an enabled device context,
// the fixture plug-in installed in the driver directory, an empty script, and no log file.
class JobControlClient : public corveltest::PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        // The log and script paths are exported through the environment before the plug-in is
        // installed or loaded, so every later load finds the same two files.
        log_ = Root() + "/talvren.log";
        script_ = Root() + "/talvren.script";
        ::setenv("VDLX_TALVREN_LOG", log_.c_str(), 1);
        ::setenv("VDLX_TALVREN_SCRIPT", script_.c_str(), 1);
        // An empty script means the plug-in has no items; the "no such item" row of
        // AnItemThePlugInDoesNotHaveKeepsItsSetting relies on this.
        Script("");
        testsupport::InstallBuiltLibrary("Talvren.DLL", Host(std::u16string(coretest::kDriverDirectory) + u"Talvren.DLL"));
        VX_JOB_SETUP job{u"Memo", u"alice", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0};
        ASSERT_EQ(VxSpoolerAddJob(u"P1", &job, &job_), DWORD(ERROR_SUCCESS));
        pdev_ = Enable();
        ASSERT_NE(pdev_, nullptr);
        // Lines logged while the device is enabled are thrown away, so every test's log begins
        // with its own load.
        fs::remove(log_);
    }
    // The variables are unset before the base teardown so that no later test sees this fixture's
    // paths.
    void TearDown() override {
        ::unsetenv("VDLX_TALVREN_LOG");
        ::unsetenv("VDLX_TALVREN_SCRIPT");
        PrintJobTest::TearDown();
    }
    // Each call overwrites the whole script; tests that loop rewrite it on every row.
    void Script(const std::string& text) { WriteHostFile(script_, text); }
    // Reading a missing log gives an empty vector, which WithoutThePlugInNothingIsRead checks.
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    core::PrinterContext* Ctx() { return pdev_->context; }
    // With the default mask every item in the table is read; smaller masks restrict the read to
    // the items shown in each test's expected log.
    int Load(uint32_t mask = corvel::kRenderJobControlMask) {
        return corvel::LoadJobControlItems(Ctx(), printer_, job_, mask);
    }
    // The text is copied into a zero-filled block the size of the setting, so at least one
    // terminator byte stays after it. For example, "old" in an 18-byte block leaves 15 zero bytes.
    void SetText(uint16_t id, const std::string& text) {
        core::SettingDescriptor* d = core::FindContextSetting(Ctx(), id);
        ASSERT_NE(d, nullptr);
        std::vector<char> block(core::SettingSizeOf(d->typeWord), 0);
        ASSERT_LT(text.size(), block.size());
        std::copy(text.begin(), text.end(), block.begin());
        ASSERT_EQ(core::WriteSettingValue(Ctx(), d, reinterpret_cast<core::SettingWord>(block.data())), 1);
    }
    std::string Text(uint16_t id) {
        core::SettingDescriptor* d = nullptr;
        const auto p = reinterpret_cast<const char*>(core::GetSettingValue(Ctx(), id, &d));
        return p && d ? std::string(p, strnlen(p, core::SettingSizeOf(d->typeWord))) : "<none>";
    }
    // The value is stored as REG_DWORD printer data under the name the client reads for its secure
    // mode.
    void SetSecureMode(DWORD value) {
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"AuthenticationSecureMode"), REG_DWORD,
                                  reinterpret_cast<BYTE*>(&value), sizeof value),
                  DWORD(ERROR_SUCCESS));
    }
    // The log lines of one item read: the probe, then the read of the needed size.
    static std::vector<std::string> Read(int item, int needed) {
        // The needed size is the text plus its terminator at two bytes a character. For example,
        // Read(2, 12) fits "Owner": (5 + 1) * 2 = 12.
        const std::string n = std::to_string(item);
        return {"get " + n + " kind 1 size 0 probe", "get " + n + " kind 1 size " + std::to_string(needed)};
    }
    static void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
        to.insert(to.end(), lines.begin(), lines.end());
    }

    // job_ is the spooler's id for the "alice" job; pdev_ is the enabled device whose context
    // holds the settings.
    std::string log_, script_;
    DWORD job_ = 0;
    DevicePdev* pdev_ = nullptr;
};

// The fixture's items: each text and the size its probe reports (the text
// and its terminator, two bytes a character).
constexpr char kAllItems[] =
    "item 1 text U1\n"
    "item 2 text Owner\n"
    "item 3 text pw\n"
    "item 4 text uid\n"
    "item 5 text Doc\n"
    "item 8 text st\n"
    "item 9 text au\n"
    "item 10 text ap\n"
    "item 11 text nk\n"
    "item 16 text BC\n";

// The log of a password item read and passed through a session of mode m
// (4 or 2) and one of mode 1: the item is read, then fetched again.
std::vector<std::string> PasswordLines(int item, const std::string& text, const std::string& mode,
                                       const std::string& form, const std::vector<std::string>& beforeFetch = {}) {
    const std::string n = std::to_string(item);
    // For "pw" this gives (2 + 1) * 2 = 6, the same size the probe reports for any two-character
    // item.
    const std::string needed = std::to_string((text.size() + 1) * 2);
    std::vector<std::string> out{"get " + n + " kind 1 size 0 probe", "get " + n + " kind 1 size " + needed,
                                 "topen " + mode};
    // Extra lines sit between opening the session and the flags check; the mode 2 case puts the
    // reads of items 9 and 11 and the parameter here.
    out.insert(out.end(), beforeFetch.begin(), beforeFetch.end());
    // After its flags are checked, the item is read a second time. It is transformed as a probe
    // and then for real, that session is closed, and a mode 1 session turns the first result into
    // its final form.
    const std::vector<std::string> rest{"flags " + n,
                                        "get " + n + " kind 1 size 0 probe",
                                        "get " + n + " kind 1 size " + needed,
                                        "transform " + mode + " in " + text + " probe",
                                        "transform " + mode + " in " + text,
                                        "tclose " + mode,
                                        "topen 1",
                                        "transform 1 in " + form + " probe",
                                        "transform 1 in " + form,
                                        "tclose 1"};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// One load with the full mask covers ten items: plain items give two log lines each, and password
// items give the longer sequence of PasswordLines.
TEST_F(JobControlClient, AWholeReadOpensReadsEveryItemInTableOrderAndReleasesAll) {
    Script(kAllItems);
    ASSERT_EQ(Load(), 1);
    // The plug-in is attached and both interfaces are taken before the printer is opened by name.
    std::vector<std::string> expected{"attach", "getinterface 517", "getinterface 642", "open P1"};
    Append(expected, Read(1, 6));
    Append(expected, Read(2, 12));
    // "pw": mode 4 turns it into "PW" (each byte ^ 0x20), mode 1 into "5057".
    Append(expected, PasswordLines(3, "pw", "4", "PW"));
    Append(expected, Read(4, 8));
    Append(expected, Read(5, 8));
    Append(expected, PasswordLines(8, "st", "4", "ST"));
    // Item 16 comes before 9, 10 and 11, so the read follows the client's table and not the item
    // numbers.
    Append(expected, Read(16, 6));
    Append(expected, Read(9, 6));
    // No "AuthenticationSecureMode": mode 4 and no parameter.
    Append(expected, PasswordLines(10, "ap", "4", "AP"));
    Append(expected, Read(11, 6));
    // Release runs in the reverse order: close the printer, dispose both interfaces, then detach.
    Append(expected, {"close", "dispose", "dispose transform", "detach"});
    EXPECT_EQ(Log(), expected);

    EXPECT_EQ(Text(sid::rdmUserCode), "U1");
    EXPECT_EQ(Text(sid::rdmOwnerName), "Owner");
    // Mode 1 writes each byte as two hex digits: 'P' is 0x50 and 'W' is 0x57, giving "5057".
    EXPECT_EQ(Text(sid::wdmJOBPassword), "5057");
    EXPECT_EQ(Text(sid::rdmUserID), "uid");
    EXPECT_EQ(Text(sid::rdmDocumentName), "Doc");
    EXPECT_EQ(Text(sid::wdmStoredPassword), "5354");
    EXPECT_EQ(Text(sid::wdmBillingCode), "BC");
    EXPECT_EQ(Text(sid::wdmAuthenticationUserName), "au");
    EXPECT_EQ(Text(sid::wdmAuthenticationPassword), "4150");
    EXPECT_EQ(Text(sid::wdmAuthenticationNetworkKey), "nk");
    // Only the "wdm" setting of item 3 receives the transformed text.
    EXPECT_EQ(Text(sid::rdmJOBPassword), "") << "cleared before the read, the transform's result goes elsewhere";
}

// Values 1 and 3 select the secure transform; 2 and 0 keep mode 4, the same as when the value is
// absent.
TEST_F(JobControlClient, TheSecureModeTransformsTheAuthenticationPasswordWithItsParameter) {
    struct Row {
        DWORD value;
        bool secure;
    };
    const Row rows[] = {{1, true}, {3, true}, {2, false}, {0, false}};
    for (const Row& r : rows) {
        SetSecureMode(r.value);
        Script(std::string(kAllItems));
        fs::remove(log_);
        // Each row removes the old log, so the expected sequence covers only this load, which
        // reads item 10 alone.
        ASSERT_EQ(Load(0x1000), 1);
        std::vector<std::string> expected{"attach", "getinterface 517", "getinterface 642", "open P1"};
        if (r.secure) {
            // Mode 2: items 9 and 11 fetched, parameter 256 pointing at both;
            // "ap" becomes "bq" (each byte + 1), mode 1 gives "6271".
            Append(expected,
                   PasswordLines(10, "ap", "2", "bq",
                                 {"flags 9", "get 9 kind 1 size 0 probe", "get 9 kind 1 size 6", "flags 11",
                                  "get 11 kind 1 size 0 probe", "get 11 kind 1 size 6",
                                  "tparam 256 size 16 user au key nk"}));
        } else {
            Append(expected, PasswordLines(10, "ap", "4", "AP"));
        }
        Append(expected, {"close", "dispose", "dispose transform", "detach"});
        EXPECT_EQ(Log(), expected) << r.value;
        // "bq" in hex is 62 71, so the secure rows store "6271"; the others store "4150" from
        // "AP".
        EXPECT_EQ(Text(sid::wdmAuthenticationPassword), r.secure ? "6271" : "4150") << r.value;
    }
}

// Values set beforehand must survive a load that ends before any item is read.
TEST_F(JobControlClient, APlugInThatRefusesTheTransformInterfaceIsReadForNothing) {
    SetText(sid::rdmUserCode, "kept");
    SetText(sid::wdmJOBPassword, "keptpw");
    // The extra script line makes the second getinterface fail, and the log stops right after it.
    Script(std::string(kAllItems) + "transform 87\n");
    EXPECT_EQ(Load(), 0);
    // The printer is never opened, and only the first interface is disposed, since the second was
    // never obtained.
    const std::vector<std::string> expected{"attach", "getinterface 517", "getinterface 642", "dispose", "detach"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(Text(sid::rdmUserCode), "kept");
    EXPECT_EQ(Text(sid::wdmJOBPassword), "keptpw");
}

// Each failure releases only what was taken, in an order that depends on the stage: a bad
// transform table disposes the transform first, while a failed open disposes the main interface
// first.
TEST_F(JobControlClient, FailuresBeforeTheSessionReleaseWhatWasTaken) {
    struct Row {
        const char* script;
        std::vector<std::string> log;
    };
    const Row rows[] = {
        {"interface 5\n", {"attach", "getinterface 517", "detach"}},
        {"nulltable 1\n", {"attach", "getinterface 517", "detach"}},
        // A transform table without its transform operation.
        {"transformslot 3 null\n",
         {"attach", "getinterface 517", "getinterface 642", "dispose transform", "dispose", "detach"}},
        {"transformslot 0 null\n",
         {"attach", "getinterface 517", "getinterface 642", "dispose transform", "dispose", "detach"}},
        {"open 5\n",
         {"attach", "getinterface 517", "getinterface 642", "open P1", "dispose", "dispose transform", "detach"}},
    };
    // rdmUserCode is reset to "kept" on every row, so any read that got through would show as
    // "U1".
    for (const Row& r : rows) {
        SetText(sid::rdmUserCode, "kept");
        Script(std::string(kAllItems) + r.script);
        fs::remove(log_);
        EXPECT_EQ(Load(), 0) << r.script;
        EXPECT_EQ(Log(), r.log) << r.script;
        EXPECT_EQ(Text(sid::rdmUserCode), "kept") << r.script;
    }
}

TEST_F(JobControlClient, WithoutThePlugInNothingIsRead) {
    // With the library removed, nothing is attached and no log file is created.
    fs::remove(Host(std::u16string(coretest::kDriverDirectory) + u"Talvren.DLL"));
    SetText(sid::rdmUserCode, "kept");
    EXPECT_EQ(Load(), 0);
    // The start-of-document wrapper returns 1 even though the load returned 0, so a missing
    // plug-in never stops printing.
    EXPECT_EQ(corvel::RunJobControlClient(Ctx(), printer_, job_), 1) << "the document goes on";
    EXPECT_EQ(Text(sid::rdmUserCode), "kept");
    EXPECT_TRUE(Log().empty());
}

TEST_F(JobControlClient, AJobOfAnUnknownOwnerIsReadForTheCallingAccount) {
    VX_JOB_SETUP job{u"Memo", u"UNKNOWN", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0};
    DWORD unknownJob = 0;
    ASSERT_EQ(VxSpoolerAddJob(u"P1", &job, &unknownJob), DWORD(ERROR_SUCCESS));
    Script(kAllItems);
    // Both job ids still lead to a successful read of item 1.
    for (DWORD id : {unknownJob, DWORD(999)}) {  // the owner "UNKNOWN"; a job the spooler does not know
        SetText(sid::rdmUserCode, "kept");
        fs::remove(log_);
        EXPECT_EQ(corvel::LoadJobControlItems(Ctx(), printer_, id, 0x1), 1) << id;
        EXPECT_EQ(Text(sid::rdmUserCode), "U1") << id;
        // No log line may carry the owner name or any user line, so the read is made without
        // passing a job owner.
        for (const std::string& line : Log()) EXPECT_EQ(line.find("UNKNOWN"), std::string::npos) << line;
        for (const std::string& line : Log()) EXPECT_EQ(line.find("user"), std::string::npos) << line;
    }
}

TEST_F(JobControlClient, AnItemThePlugInDoesNotHaveKeepsItsSetting) {
    struct Row {
        const char* script;
        uint32_t mask;
        uint16_t id;
    };
    // For each script the load still returns 1, but the setting keeps "old" because no usable
    // answer arrives.
    const Row rows[] = {
        {"item 4 text new\nitem 4 probe 13\n", 0x8, sid::rdmUserID},  // result 13
        {"item 4 text new\nitem 4 needed 0\n", 0x8, sid::rdmUserID},  // needed size 0
        {"", 0x8, sid::rdmUserID},                                     // no such item
        {"item 2 text new\nitem 2 probe 5\n", 0x2, sid::rdmOwnerName},  // a failing probe
        {"item 2 text new\nitem 2 result 5\n", 0x2, sid::rdmOwnerName},  // a failing read
        {"item 16 text new\nitem 16 needed 0x7FFFFFFF\n", 0x4000, sid::wdmBillingCode},  // beyond any item
    };
    for (const Row& r : rows) {
        SetText(r.id, "old");
        Script(r.script);
        EXPECT_EQ(Load(r.mask), 1) << r.script;
        EXPECT_EQ(Text(r.id), "old") << r.script;
    }
    Script("item 4 text new\nitem 4 probe 13\n");
    fs::remove(log_);
    // The load's result is not checked here; only its log is.
    Load(0x8);
    const std::vector<std::string> log = Log();
    ASSERT_GE(log.size(), 5u);
    // Indices 0 to 3 hold the four opening lines, so index 4 is item 4's probe.
    EXPECT_EQ(log[4], "get 4 kind 1 size 0 probe");
    EXPECT_EQ(log[5], "close") << "no read after result 13";
}

TEST_F(JobControlClient, AnswersLargerThanTheirBuffersAreCutInsideThem) {
    struct Row {
        const char* script;
        uint32_t mask;
        uint16_t id;
        std::string stored;
    };
    // Each answer is read whole and then cut to the setting's own buffer, always ending in a
    // terminator inside it.
    const Row rows[] = {
        // 16 characters for an 18-byte buffer: read into a block of the
        // needed 34 bytes, 18 kept, the ninth character replaced by the end.
        {"item 1 text ABCDEFGHIJKLMNOP\n", 0x1, sid::rdmUserCode, "ABCDEFGH"},
        // A needed size smaller than the text: what that size holds.
        {"item 4 text ABCDEF\nitem 4 needed 4\n", 0x8, sid::rdmUserID, "AB"},
        {"item 5 text DocumentNameLongerThan16\n", 0x10, sid::rdmDocumentName, "DocumentNameLong"},
    };
    for (const Row& r : rows) {
        SetText(r.id, "old");
        Script(r.script);
        EXPECT_EQ(Load(r.mask), 1) << r.script;
        EXPECT_EQ(Text(r.id), r.stored) << r.script;
    }
}

TEST_F(JobControlClient, PasswordsAreClearedEvenWhenTheirReadFails) {
    struct Row {
        const char* script;
    };
    const Row rows[] = {
        {"item 3 text pw\nitem 3 probe 13\nitem 8 text st\nitem 8 probe 13\n"},  // not there
        {""},                                                                    // nothing at all
        {"item 3 text pw\nitem 8 text st\ntransformfail 4\n"},                    // the transform fails
        {"item 3 text pw\nitem 8 text st\ntransformfail 1\n"},
        {"item 3 text pw\nitem 3 flags 0\nitem 8 text st\nitem 8 flags 0\n"},   // not readable for the fetch
        {"item 3 text pw\nitem 8 text st\ntransformopen 4 5\n"},
    };
    for (const Row& r : rows) {
        // All four password settings are filled first so that clearing can be seen whatever the
        // failure.
        for (uint16_t id : {sid::rdmJOBPassword, sid::wdmJOBPassword, sid::rdmStoredPassword, sid::wdmStoredPassword})
            SetText(id, "old");
        Script(r.script);
        // Mask 0x84 reads items 3 and 8. Both are cleared before their reads, so a failure later
        // on still leaves "".
        EXPECT_EQ(Load(0x84), 1) << r.script;
        for (uint16_t id : {sid::rdmJOBPassword, sid::wdmJOBPassword, sid::rdmStoredPassword, sid::wdmStoredPassword})
            EXPECT_EQ(Text(id), "") << r.script << " " << id;
    }
}

TEST_F(JobControlClient, ClearingAnItemEmptiesItsSettings) {
    struct Row {
        uint32_t item;
        std::vector<uint16_t> ids;
    };
    // Items 3 and 8 each clear two settings; every other item clears one.
    const Row rows[] = {
        {1, {sid::rdmUserCode}},
        {2, {sid::rdmOwnerName}},
        {3, {sid::rdmJOBPassword, sid::wdmJOBPassword}},
        {4, {sid::rdmUserID}},
        {5, {sid::rdmDocumentName}},
        {6, {sid::rdmTelNo}},
        {8, {sid::rdmStoredPassword, sid::wdmStoredPassword}},
        {9, {sid::wdmAuthenticationUserName}},
        {10, {sid::wdmAuthenticationPassword}},
        {11, {sid::wdmAuthenticationNetworkKey}},
        {16, {sid::wdmBillingCode}},
    };
    for (const Row& r : rows) {
        for (uint16_t id : r.ids) SetText(id, "old");
        // A neighbouring setting gets "other" to show that clearing touches only the item's own
        // settings.
        SetText(sid::rdmUserCode == r.ids[0] ? sid::rdmOwnerName : sid::rdmUserCode, "other");
        // A return of 0 marks a known item.
        EXPECT_EQ(core::ClearJobControlItem(Ctx(), r.item), 0u) << r.item;
        for (uint16_t id : r.ids) EXPECT_EQ(Text(id), "") << r.item;
        EXPECT_EQ(Text(sid::rdmUserCode == r.ids[0] ? sid::rdmOwnerName : sid::rdmUserCode), "other") << r.item;
    }
    // Item 7 is a numeric setting; clearing it sets the value to 0 instead of an empty text.
    ASSERT_EQ(core::SetSettingValue(Ctx(), sid::rdmTelLine, 5), 1);
    EXPECT_EQ(core::ClearJobControlItem(Ctx(), 7), 0u);
    EXPECT_EQ(core::GetSettingValue(Ctx(), sid::rdmTelLine), 0u);
    SetText(sid::rdmUserCode, "kept");
    // Items 12 to 15 are accepted without changing rdmUserCode.
    for (uint32_t item : {12u, 13u, 14u, 15u}) EXPECT_EQ(core::ClearJobControlItem(Ctx(), item), 0u) << item;
    // Numbers outside the table return 0x20000001 and change nothing.
    for (uint32_t item : {0u, 17u, 256u, 257u, 258u}) EXPECT_EQ(core::ClearJobControlItem(Ctx(), item), 0x20000001u) << item;
    EXPECT_EQ(Text(sid::rdmUserCode), "kept");
}

TEST_F(JobControlClient, TheDocumentStartTakesTheJobUsersItems) {
    // The full spool library and capture are set up first so that DrvStartDoc can start the
    // document.
    InstallSpool("VxSplFull.dll");
    Capture();
    Script(kAllItems);
    // DrvStartDoc is given the fixture's job, so the items are read for "alice".
    ASSERT_TRUE(corvel::DrvStartDoc(Surface(pdev_), const_cast<LPWSTR>(u"Memo"), job_));
    EXPECT_EQ(Text(sid::rdmUserCode), "U1");
    EXPECT_EQ(Text(sid::rdmOwnerName), "Owner");
    EXPECT_EQ(Text(sid::wdmJOBPassword), "5057");
    const std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());
    // The plug-in's last logged action is its detach, so it is not left loaded after the document
    // starts.
    EXPECT_EQ(log.back(), "detach") << "nothing of the plug-in is kept";
}

}  // namespace

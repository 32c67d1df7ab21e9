// The plug-in registry: the list of a category from the registry and the
// list file, the plug-in ids of a printer, the Orvane plug-in's path and the
// user-interface control plug-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/devcomm/plugin_registry.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/common/devcomm/devcomm_support.h"

namespace {

using namespace core;
using devcommtest::kDriverDir8;

class PluginRegistryTest : public devcommtest::PluginTest {
protected:
    // "id|name|path|forceRaw|perPrinter" per entry, "<null>" for a null text.
    static std::string Describe(const PluginList* list) {
        // A null list renders as "<no list>", which differs from a list with zero entries (that
        // would render as ""), so tests can tell "no list returned" apart from "empty list".
        if (!list) return "<no list>";
        std::string out;
        for (uint32_t i = 0; i < list->count; ++i) {
            const PluginEntry* e = list->entries[i];
            // A null text becomes "<null>" so that a missing value differs from an empty one; the
            // expected strings below rely on this, e.g. "C||dir" is an empty Name while
            // "R251|<null>" is an absent one.
            auto t = [](const char* s) { return s ? std::string(s) : std::string("<null>"); };
            // Each entry becomes one "\n"-terminated line. For example, id "A", a null name, path
            // "C:\\P\\a.dll" and both numbers 0 give "A|<null>|C:\\P\\a.dll|0|0\n".
            out += t(e->id) + "|" + t(e->name) + "|" + t(e->installPath) + "|" + std::to_string(e->forceRaw) + "|" +
                   std::to_string(e->perPrinter) + "\n";
        }
        return out;
    }
    std::string Load(const char* category) {
        // Every load uses the same driver directory, kDriverDir8. The expected strings join
        // relative list-file paths onto it.
        PluginList* list = LoadPluginList(category, kDriverDir8);
        std::string d = Describe(list);
        // The list is rendered before it is freed, so the returned string holds no pointer into
        // it. FreePluginList is also reached with null when loading yields no list.
        FreePluginList(list);
        return d;
    }
    void SetPrinterDword(const WCHAR* name, DWORD v) {
        // The value is written as a 4-byte REG_DWORD. A failing ASSERT_EQ inside this void helper
        // only leaves the helper, so the calling test keeps running.
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4),
                  DWORD(ERROR_SUCCESS));
    }
    void SetPrinterText(const WCHAR* name, const std::string& text) {
        // Each char is copied into one char16_t unit. The byte size passed includes the
        // terminating zero: (length + 1) * 2, so "other" is written as 12 bytes.
        std::u16string w(text.begin(), text.end());
        ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(name), REG_SZ,
                                  reinterpret_cast<BYTE*>(const_cast<char16_t*>(w.c_str())), DWORD((w.size() + 1) * 2)),
                  DWORD(ERROR_SUCCESS));
    }
};

// The directory is kept as a std::string so expectations can be built with +. A list-file path p
// is expected as kDir + "\\" + p.
const std::string kDir = std::string(kDriverDir8);

// TEXT with its lines [first, first + count) sorted: the registry's subkeys come
// in an order Windows does not promise, so their lines are compared sorted.
std::string SortLines(const std::string& text, size_t first, size_t count) {
    // The text is split into lines, each keeping its trailing '\n'; a final line without '\n' is
    // kept as it is.
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    // If the range reaches past the last line, nothing is sorted and the text comes back in its
    // original order, so a short result fails the comparison instead of indexing out of range.
    if (first + count <= lines.size())
        std::sort(lines.begin() + static_cast<std::ptrdiff_t>(first),
                  lines.begin() + static_cast<std::ptrdiff_t>(first + count));
    std::string out;
    // Because every line kept its '\n', joining gives the input back with only the chosen range
    // reordered.
    for (const auto& l : lines) out += l;
    return out;
}

// This test checks three rules at once. Registry entries Alpha and Beta come first, and the
// list-file entry Gamma comes after them. The list file's "aLPHA" is dropped because it matches
// Alpha when letter case is ignored, and Alpha keeps its registry values (RegAlpha, not IniAlpha).
TEST_F(PluginRegistryTest, RegistryEntriesComeFirstAndAnIdInBothSourcesIsListedOnceWithTheRegistryValues) {
    RegText(PluginKey("UIControl", "Alpha"), "Name", "RegAlpha");
    RegText(PluginKey("UIControl", "Alpha"), "InstallPath", "C:\\P\\a.dll");
    RegDword(PluginKey("UIControl", "Alpha"), "ForceRAW", 1);
    RegDword(PluginKey("UIControl", "Alpha"), "PerPrinter", 2);
    // A null value name writes only the key's default value, so Beta exists with no Name,
    // InstallPath or numbers: two nulls and two zeros.
    RegText(PluginKey("UIControl", "Beta"), nullptr, "");
    ListFile("[UIControl]\r\nCount=2\r\nPluginID0=aLPHA\r\nPluginID1=Gamma\r\n"
             "[aLPHA]\r\nName=IniAlpha\r\nInstallPath=x.dll\r\n"
             "[Gamma]\r\nName=G\r\nInstallPath=sub\\g.dll\r\nForceRAW=3\r\nPerPrinter=4\r\n");
    // Only the first two lines (the registry entries) are sorted; Gamma must stay third. The
    // absolute registry path is kept as written, while the list-file path "sub\\g.dll" becomes
    // kDir + "\\sub\\g.dll".
    EXPECT_EQ(SortLines(Load("UIControl"), 0, 2), "Alpha|RegAlpha|C:\\P\\a.dll|1|2\n"
                                 "Beta|<null>|<null>|0|0\n"
                                 "Gamma|G|" + kDir + "\\sub\\g.dll|3|4\n");
}

TEST_F(PluginRegistryTest, RegistryPluginsAreFoundWithoutAdministratorRights) {
    // The keys are only read, so a process without administrator rights (the
    // application that shows the preferences) sees the same plug-ins.
    RegText(PluginKey("UIControl", "Alpha"), "InstallPath", "C:\\P\\a.dll");
    // The ASSERT on the reset below is only reached if this setting succeeded. EXPECT_EQ does not
    // stop the test, so the "admin" setting is put back to "1" even when the load check fails.
    ASSERT_TRUE(VxConfigSet("admin", "0"));
    EXPECT_EQ(Load("UIControl"), "Alpha|<null>|C:\\P\\a.dll|0|0\n");
    ASSERT_TRUE(VxConfigSet("admin", "1"));
}

TEST_F(PluginRegistryTest, ListFileOnlyKeepsEveryReadableIdInFileOrder) {
    // Count 3 with id 1 missing; repeats within the file are kept; a missing
    // Name is empty and a missing InstallPath gives the directory itself.
    ListFile("[OrvaneUI]\r\nCount=4\r\nPluginID0=A\r\nPluginID2=C\r\nPluginID3=A\r\n"
             "[A]\r\nName=First\r\n");
    // With Count=4, ids 0, 2 and 3 are read. The missing PluginID1 is skipped and does not end the
    // scan. "A" is listed twice, once per occurrence. "C" has no section, so its Name is empty
    // (not null) and its path is kDir + "\\".
    EXPECT_EQ(Load("OrvaneUI"), "A|First|" + kDir + "\\|0|0\n"
                                "C||" + kDir + "\\|0|0\n"
                                "A|First|" + kDir + "\\|0|0\n");
}

TEST_F(PluginRegistryTest, NoSourceGivesNoList) {
    EXPECT_EQ(Load("UIControl"), "<no list>");
    // A Count of 0 reads no ids, even though PluginID0 is present.
    ListFile("[UIControl]\r\nCount=0\r\nPluginID0=A\r\n");
    EXPECT_EQ(Load("UIControl"), "<no list>");
    // A registry category key without subkeys names nothing either.
    RegText(PluginKey("UIControl"), nullptr, "");
    EXPECT_EQ(Load("UIControl"), "<no list>");
    // A null category gives a null list directly.
    EXPECT_EQ(LoadPluginList(nullptr, kDriverDir8), nullptr);
}

TEST_F(PluginRegistryTest, TextsOfMoreThan250CharactersCountAsAbsent) {
    // The limit is 250: 250-character texts are kept, and 251-character ones read as absent. The
    // same limit applies to registry values, list-file values and ids.
    const std::string n250(250, 'n'), n251(251, 'n'), p250(250, 'p'), p251(251, 'p');
    RegText(PluginKey("UIControl", "R250"), "Name", n250);
    RegText(PluginKey("UIControl", "R250"), "InstallPath", p250);
    RegText(PluginKey("UIControl", "R251"), "Name", n251);
    RegText(PluginKey("UIControl", "R251"), "InstallPath", p251);
    // A subkey name of 251 characters is not an id.
    RegText(PluginKey("UIControl", std::string(251, 'k')), "Name", "x");
    // In the list file, the 251-character id (all 'i') is dropped entirely. The 250-character id
    // (all 'j') is kept with an empty Name and the bare directory as its path.
    ListFile("[UIControl]\r\nCount=4\r\nPluginID0=F250\r\nPluginID1=F251\r\nPluginID2=" + std::string(251, 'i') +
             "\r\nPluginID3=" + std::string(250, 'j') + "\r\n" +
             "[F250]\r\nName=" + n250 + "\r\nInstallPath=" + p250 + "\r\n" +
             "[F251]\r\nName=" + n251 + "\r\nInstallPath=" + p251 + "\r\n");
    // R251 and F251 are still listed, with null texts. F250's path is kDir + "\\" + 250 'p's,
    // which is longer than 250 after joining, so the limit applies to the text that is read, not
    // to the joined path.
    EXPECT_EQ(SortLines(Load("UIControl"), 0, 2), "R250|" + n250 + "|" + p250 + "|0|0\n" +
                                     "R251|<null>|<null>|0|0\n" +
                                     "F250|" + n250 + "|" + kDir + "\\" + p250 + "|0|0\n" +
                                     "F251|<null>|<null>|0|0\n" +
                                     std::string(250, 'j') + "||" + kDir + "\\|0|0\n");
}

TEST_F(PluginRegistryTest, RegistryValuesOfTheWrongTypeCountAsAbsent) {
    // A DWORD stored as Name and a text stored as ForceRAW are both read as absent, giving a null
    // Name and a ForceRAW of 0.
    RegDword(PluginKey("UIControl", "A"), "Name", 7);
    RegText(PluginKey("UIControl", "A"), "ForceRAW", "1");
    EXPECT_EQ(Load("UIControl"), "A|<null>|<null>|0|0\n");
}

TEST_F(PluginRegistryTest, AHugeListFileCountIsBounded) {
    // Both a negative Count and one beyond 32 bits give no list, even though PluginID0 exists.
    ListFile("[UIControl]\r\nCount=-1\r\nPluginID0=A\r\n");
    EXPECT_EQ(Load("UIControl"), "<no list>");
    ListFile("[UIControl]\r\nCount=4000000000\r\nPluginID0=A\r\n");
    EXPECT_EQ(Load("UIControl"), "<no list>");
    // Ids past the bound are not read.
    ListFile("[UIControl]\r\nCount=100000\r\nPluginID0=A\r\nPluginID1023=B\r\nPluginID1024=C\r\n");
    EXPECT_EQ(Load("UIControl"), "A||" + kDir + "\\|0|0\nB||" + kDir + "\\|0|0\n");
}

TEST_F(PluginRegistryTest, OutOfMemoryGivesNoListAndLeaksNothing) {
    RegText(PluginKey("UIControl", "A"), "Name", "a");
    ListFile("[UIControl]\r\nCount=2\r\nPluginID0=B\r\nPluginID1=C\r\n");
    // Every allocation in turn fails once; the list is either whole or absent
    // (the sanitizer run checks that nothing leaks).
    for (int n = 0; n < 40; ++n) {
        FailAllocationsAfter(n);
        PluginList* list = LoadPluginList("UIControl", kDriverDir8);
        // Failures are switched off again before the EXPECT, so the test's own checks run with
        // normal allocation.
        FailAllocationsAfter(-1);
        if (list) {
            // Any list that does come back must hold all three entries: A from the registry and B
            // and C from the list file. The streamed n shows which run failed.
            EXPECT_EQ(list->count, 3u) << n;
        }
        FreePluginList(list);
    }
}

TEST_F(PluginRegistryTest, OrvanePluginIsAssignedOnlyWhenTheIdsReadUpToItWithoutAGap) {
    struct Case {
        const char* name;
        // A count of -1 means no PluginIDCount value is written at all.
        int count;
        const char* id0;
        const char* id1;
        int expected;
    } const cases[] = {
        {"second id", 2, "other", kOrvanePluginId, 1},
        {"first id missing", 2, nullptr, kOrvanePluginId, 0},
        {"count too small", 1, "other", kOrvanePluginId, 0},
        {"letter case differs", 1, "COM.KAVRO.VDLX.ORVANEUI", nullptr, 0},
        {"no count", -1, kOrvanePluginId, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three values are deleted before each case so nothing carries over from the previous
        // one. The result of deleting a value that is not there is not checked.
        for (const WCHAR* v : {TEXT("PluginIDCount"), TEXT("PluginID0"), TEXT("PluginID1")})
            DeletePrinterDataW(printer_, const_cast<LPWSTR>(v));
        if (c.count >= 0) SetPrinterDword(TEXT("PluginIDCount"), DWORD(c.count));
        if (c.id0) SetPrinterText(TEXT("PluginID0"), c.id0);
        if (c.id1) SetPrinterText(TEXT("PluginID1"), c.id1);
        // Only "second id" yields 1. A missing PluginID0 stops the scan before PluginID1; a count
        // of 1 never reaches PluginID1; the id comparison here is case-sensitive; and without
        // PluginIDCount nothing is read.
        EXPECT_EQ(IsOrvanePluginAssigned(ctx_), c.expected);
    }
}

TEST_F(PluginRegistryTest, AnOverlongPrinterDataIdIsReadBoundedAndTerminated) {
    SetPrinterDword(TEXT("PluginIDCount"), 1);
    // The value is kOrvanePluginId followed by 300 'x' characters. The expected 0 shows that a
    // read cut off at its buffer does not match on its leading part.
    SetPrinterText(TEXT("PluginID0"), std::string(kOrvanePluginId) + std::string(300, 'x'));
    EXPECT_EQ(IsOrvanePluginAssigned(ctx_), 0);
}

TEST_F(PluginRegistryTest, OrvanePluginPathIsTheFirstEntryWithItsId) {
    char path[MAX_PATH];
    // The '#' fill makes any write visible. Before a list file exists, the answer is 0.
    std::memset(path, '#', sizeof path);
    EXPECT_EQ(GetOrvanePluginPath(ctx_, path, MAX_PATH), 0);

    ListFile(std::string("[OrvaneUI]\r\nCount=1\r\nPluginID0=") + kOrvanePluginId + "\r\n[" + kOrvanePluginId +
             "]\r\nInstallPath=orvane\\ui.dll\r\n");
    ASSERT_EQ(GetOrvanePluginPath(ctx_, path, MAX_PATH), 1);
    EXPECT_EQ(std::string(path), kDir + "\\orvane\\ui.dll");
    // A null destination with size 0 still answers 1; only whether a path exists is reported.
    EXPECT_EQ(GetOrvanePluginPath(ctx_, nullptr, 0), 1);

    // A path that does not fit the destination is not cut: the answer is false
    // and the destination stays as it was.
    char small[20];
    std::memset(small, '#', sizeof small);
    // small[0] staying '#' after the 0 answer shows that no partial path was written.
    EXPECT_EQ(GetOrvanePluginPath(ctx_, small, sizeof small), 0);
    EXPECT_EQ(small[0], '#');
    // A list-file path of 260 characters or more never reaches past 260 bytes.
    ListFile(std::string("[OrvaneUI]\r\nCount=1\r\nPluginID0=") + kOrvanePluginId + "\r\n[" + kOrvanePluginId +
             "]\r\nInstallPath=" + std::string(240, 'q') + "\r\n");
    // exact has four extra bytes past MAX_PATH, filled with '#'. exact[MAX_PATH] staying '#' shows
    // that nothing was written beyond the size passed in.
    char exact[MAX_PATH + 4];
    std::memset(exact, '#', sizeof exact);
    EXPECT_EQ(GetOrvanePluginPath(ctx_, exact, MAX_PATH), 0);
    EXPECT_EQ(exact[MAX_PATH], '#');
}

TEST_F(PluginRegistryTest, OrvanePluginPathIsFalseWhenTheFirstEntryHasNoPath) {
    // The registry entry (without a path) comes first; the list-file entry of
    // the same id in another letter case is not listed at all.
    RegText(PluginKey("OrvaneUI", kOrvanePluginId), "Name", "Orvane");
    RegText(PluginKey("OrvaneUI", "zz.other"), "InstallPath", "C:\\o.dll");
    ListFile(std::string("[OrvaneUI]\r\nCount=1\r\nPluginID0=COM.KAVRO.VDLX.ORVANEUI\r\n"
                         "[COM.KAVRO.VDLX.ORVANEUI]\r\nInstallPath=ui.dll\r\n"));
    char path[MAX_PATH] = {};
    // The first entry with the id has no InstallPath, so the answer is 0. No later entry is used
    // instead, and path stays empty.
    EXPECT_EQ(GetOrvanePluginPath(ctx_, path, MAX_PATH), 0);
    EXPECT_EQ(path[0], 0);
}

// This fixture installs four test UI libraries under C:\\Plugins, plus the watermark library under
// the driver directory's ui folder so the list-file path "ui\\VxUiWatermark.dll" resolves. It
// starts with both function settings, CopyProtect and WaterMark, at 1 so each test can see whether
// the query clears them.
class UIControlTest : public PluginRegistryTest {
protected:
    void SetUp() override {
        PluginRegistryTest::SetUp();
        for (const char* lib : {"VxUiCopyGuard.dll", "VxUiWatermark.dll", "VxUiNoDispose.dll", "VxUiRefuses.dll"})
            InstallLibrary(lib, u"C:\\Plugins\\" + std::u16string(lib, lib + std::strlen(lib)));
        InstallLibrary("VxUiWatermark.dll", std::u16string(coretest::kDriverDirectory) + u"ui\\VxUiWatermark.dll");
        SetSettingValue(ctx_, sid::rdmFuncSelectCopyProtect, 1);
        SetSettingValue(ctx_, sid::rdmFuncSelectWaterMark, 1);
    }
    SettingWord Value(uint16_t id) { return GetSettingValue(ctx_, id); }
    // Every library that attached detached again.
    void ExpectAllReleased() {
        // Attach and detach counts must be equal for each library. Dispose is checked against
        // "getinterface 256" only for copyguard and watermark.
        auto log = UiLog();
        for (const char* name : {"copyguard", "watermark", "nodispose", "refuses"})
            EXPECT_EQ(Count(log, std::string(name) + " attach"), Count(log, std::string(name) + " detach")) << name;
        EXPECT_EQ(Count(log, "copyguard getinterface 256"), Count(log, "copyguard dispose"));
        EXPECT_EQ(Count(log, "watermark getinterface 256"), Count(log, "watermark dispose"));
    }
};

TEST_F(UIControlTest, CopyGuardAndWatermarkPluginsSetBothFlags) {
    RegText(PluginKey("UIControl", "A.copyguard"), "InstallPath", "C:\\Plugins\\VxUiCopyGuard.dll");
    ListFile("[UIControl]\r\nCount=1\r\nPluginID0=B.watermark\r\n[B.watermark]\r\nInstallPath=ui\\VxUiWatermark.dll\r\n");
    // Registry copyguard and list-file watermark are both found: both UICtrl flags become 1, and
    // the CopyProtect and WaterMark function settings set in SetUp are cleared to 0.
    EXPECT_EQ(QueryUIControlPlugins(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmFunc2SelectUICtrlCopyGuard), 1u);
    EXPECT_EQ(Value(sid::rdmFunc2SelectUICtrlWaterMark), 1u);
    EXPECT_EQ(Value(sid::rdmFuncSelectCopyProtect), 0u);
    EXPECT_EQ(Value(sid::rdmFuncSelectWaterMark), 0u);
    auto log = UiLog();
    // The log shows each library fully closed, disposed and detached before the next one attaches.
    // Copyguard is queried for 1 and 2, watermark only for 2.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "copyguard attach", "copyguard getinterface 256", "copyguard open", "copyguard query 1",
                       "copyguard query 2", "copyguard close", "copyguard dispose", "copyguard detach",
                       // The copy guard is known: the second plug-in is asked only for the watermark.
                       "watermark attach", "watermark getinterface 256", "watermark open", "watermark query 2",
                       "watermark close", "watermark dispose", "watermark detach"}));
}

TEST_F(UIControlTest, NoPluginClearsBothFlagsAndLeavesTheFunctionsAlone) {
    SetSettingValue(ctx_, sid::rdmFunc2SelectUICtrlCopyGuard, 1);
    SetSettingValue(ctx_, sid::rdmFunc2SelectUICtrlWaterMark, 1);
    // With no plug-ins the call still returns 1 and clears the UICtrl flags set just above, while
    // the function settings keep their 1 from SetUp.
    EXPECT_EQ(QueryUIControlPlugins(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmFunc2SelectUICtrlCopyGuard), 0u);
    EXPECT_EQ(Value(sid::rdmFunc2SelectUICtrlWaterMark), 0u);
    EXPECT_EQ(Value(sid::rdmFuncSelectCopyProtect), 1u);
    EXPECT_EQ(Value(sid::rdmFuncSelectWaterMark), 1u);
}

TEST_F(UIControlTest, BrokenAndMissingPluginsAreIgnored) {
    RegText(PluginKey("UIControl", "A.nodispose"), "InstallPath", "C:\\Plugins\\VxUiNoDispose.dll");
    RegText(PluginKey("UIControl", "B.refuses"), "InstallPath", "C:\\Plugins\\VxUiRefuses.dll");
    RegText(PluginKey("UIControl", "C.missing"), "InstallPath", "C:\\Plugins\\Absent.dll");
    RegText(PluginKey("UIControl", "D.nopath"), "Name", "no path");
    RegText(PluginKey("UIControl", "E.notalibrary"), "InstallPath", "C:\\Windows\\win.ini");
    // Five failing entries: no dispose export, a plug-in that refuses to open, a missing file, no
    // path, and a file that is not a library. None of them sets a flag, and the call still returns
    // 1.
    EXPECT_EQ(QueryUIControlPlugins(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmFunc2SelectUICtrlCopyGuard), 0u);
    EXPECT_EQ(Value(sid::rdmFunc2SelectUICtrlWaterMark), 0u);
    auto log = UiLog();
    // Without both exports the interface is never asked for.
    EXPECT_EQ(Count(log, "nodispose getinterface 256"), 0);
    // The refusing library hands out no usable interface: it is asked once but never opened.
    EXPECT_TRUE(Contains(log, "refuses getinterface 256"));
    EXPECT_EQ(Count(log, "refuses open"), 0);
    ExpectAllReleased();
}

TEST_F(UIControlTest, ABrokenPluginBeforeAGoodOneDoesNotHideIt) {
    RegText(PluginKey("UIControl", "A.refuses"), "InstallPath", "C:\\Plugins\\VxUiRefuses.dll");
    RegText(PluginKey("UIControl", "B.watermark"), "InstallPath", "C:\\Plugins\\VxUiWatermark.dll");
    // Although the refusing plug-in is listed, watermark still sets its flag and clears WaterMark,
    // while CopyProtect keeps its 1.
    EXPECT_EQ(QueryUIControlPlugins(ctx_), 1);
    EXPECT_EQ(Value(sid::rdmFunc2SelectUICtrlCopyGuard), 0u);
    EXPECT_EQ(Value(sid::rdmFunc2SelectUICtrlWaterMark), 1u);
    EXPECT_EQ(Value(sid::rdmFuncSelectCopyProtect), 1u);
    EXPECT_EQ(Value(sid::rdmFuncSelectWaterMark), 0u);
    ExpectAllReleased();
}

}  // namespace

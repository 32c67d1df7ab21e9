// The user's lists changed by eight vdlx processes at once, as several users
// or applications change them on one machine: every change that reports
// success is in the list afterwards, each new preset has a settings file of
// its own holding its own settings, the limits hold, and a delete removes
// exactly the entry it names.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/win32.h"
#include "tests/host/cli_fixture.h"
#include "tests/support/machine_fixture.h"

namespace {

using testsupport::CliRun;
using testsupport::Has;
using testsupport::Quote;

constexpr int kAtOnce = 8;

class UserListsAtOnceCli : public testsupport::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        CliRun add = Vdlx("printer add Office --model " + Quote(testsupport::FixturesDir() + "/models/VDLXOF1.VDL"));
        ASSERT_EQ(add.status, 0) << add.err;
    }

    // One vdlx command per name, all run at once; each must succeed.
    void AllAtOnce(const std::vector<std::string>& names, const std::string& before, const std::string& after) {
        std::vector<std::string> args;
        for (const std::string& n : names) args.push_back(before + n + after);
        const std::vector<CliRun> runs = VdlxAtOnce(args);
        for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].status, 0) << args[i] << ": " << runs[i].err;
    }

    struct Preset {
        std::string name, path;
    };
    // The preset list as "preset list" shows it.
    std::vector<Preset> Presets() {
        CliRun list = Vdlx("preset list Office");
        EXPECT_EQ(list.status, 0) << list.err;
        std::vector<Preset> presets;
        size_t at = list.out.find('\n');
        while (at != std::string::npos && at + 1 < list.out.size()) {
            const size_t end = list.out.find('\n', at + 1);
            const std::string line = list.out.substr(at + 1, end - at - 1);
            char name[128] = {}, path[260] = {};
            int n = 0;
            if (std::sscanf(line.c_str(), " %d %127s %259s", &n, name, path) == 3) presets.push_back({name, path});
            at = end;
        }
        return presets;
    }

    // A key of a file of the machine ("<none>" when missing).
    std::string Key(const std::string& file, const char16_t* section, const char16_t* key) {
        VxMachineSetRoot(machine_.c_str());
        const std::u16string wide(file.begin(), file.end());
        WCHAR out[300] = {};
        GetPrivateProfileStringW(section, key, u"<none>", out, 300, wide.c_str());
        VxMachineSetRoot(nullptr);
        std::string narrow;
        for (const WCHAR* p = out; *p; ++p) narrow.push_back(char(*p));
        return narrow;
    }

    // A key written into an initialisation file of the machine.
    void Put(const std::u16string& file, const std::u16string& section, const std::u16string& key,
             const std::u16string& value) {
        VxMachineSetRoot(machine_.c_str());
        CreateDirectoryW(file.substr(0, file.rfind(u'\\')).c_str(), nullptr);
        EXPECT_TRUE(WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()));
        VxMachineSetRoot(nullptr);
    }

    std::set<std::string> CustomSizeNames() {
        CliRun list = Vdlx("customsize list Office");
        EXPECT_EQ(list.status, 0) << list.err;
        std::set<std::string> names;
        size_t at = list.out.find('\n');
        while (at != std::string::npos && at + 1 < list.out.size()) {
            const size_t end = list.out.find('\n', at + 1);
            char name[128] = {};
            int n = 0;
            if (std::sscanf(list.out.substr(at + 1, end - at - 1).c_str(), " %d %127s", &n, name) == 2) names.insert(name);
            at = end;
        }
        return names;
    }
};

std::vector<std::string> Names(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

TEST_F(UserListsAtOnceCli, PresetsSavedAtOnceEachKeepAFileOfTheirOwnAndTheLimitHolds) {
    // Two rounds of eight saves at once: sixteen presets, the list's limit.
    for (const char* round : {"a", "b"}) {
        const std::vector<std::string> names = Names(std::string("p") + round, kAtOnce);
        std::vector<std::string> args;
        for (const std::string& n : names) args.push_back("preset save Office " + n + " --set rdmHFString=" + n);
        const std::vector<CliRun> runs = VdlxAtOnce(args);
        for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].status, 0) << args[i] << ": " << runs[i].err;
    }
    std::vector<Preset> presets = Presets();
    ASSERT_EQ(presets.size(), 16u);
    std::set<std::string> names, paths;
    for (const Preset& p : presets) {
        names.insert(p.name);
        paths.insert(p.path);
        // The file holds the settings of its own preset, not another's.
        EXPECT_EQ(Key(p.path, u"Office", u"rdmHFString"), p.name) << p.path;
    }
    EXPECT_EQ(names.size(), 16u);
    EXPECT_EQ(paths.size(), 16u);

    // A third round finds the list full: every save refused, none listed.
    std::vector<std::string> args;
    for (const std::string& n : Names("pc", kAtOnce)) args.push_back("preset save Office " + n);
    for (const CliRun& r : VdlxAtOnce(args)) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "vdlx: preset save: the preset list is full (16 presets); delete one first\n");
    }
    EXPECT_EQ(Presets().size(), 16u);

    // Eight deletes at once remove exactly the presets they name.
    AllAtOnce(Names("pa", kAtOnce), "preset delete Office ", "");
    presets = Presets();
    std::set<std::string> left;
    for (const Preset& p : presets) left.insert(p.name);
    const std::vector<std::string> kept = Names("pb", kAtOnce);
    EXPECT_EQ(left, std::set<std::string>(kept.begin(), kept.end()));
    EXPECT_EQ(presets.size(), size_t(kAtOnce));
}

TEST_F(UserListsAtOnceCli, InstallsAtOnceStopAtTheLimit) {
    // Three presets delivered into the driver directory: eight installs at
    // once offer 24 entries.
    const std::u16string folder = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    const std::u16string defaults = folder + u"Default.rst";
    const char16_t* names[] = {u"Photo", u"Text", u"Mono"};
    Put(defaults, u"us", u"NumDeficonfiles", u"3");
    for (int i = 0; i < 3; ++i) {
        const std::u16string file = folder + std::u16string(names[i]) + u".rsd";
        Put(file, u"us", u"RstVersion", u"332");
        Put(file, u"us", u"setname", names[i]);
        Put(defaults, u"us", u"Deficonfiles" + std::u16string(1, char16_t(u'1' + i)), file);
    }
    Put(u"C:\\_vdlx\\Marlit.ini", u"Office", u"DefaultRst", defaults);
    AllAtOnce(std::vector<std::string>(kAtOnce, "Office"), "preset install ", "");
    const std::vector<Preset> presets = Presets();
    EXPECT_EQ(presets.size(), 16u);
    for (const Preset& p : presets)
        EXPECT_TRUE(p.name == "Photo" || p.name == "Text" || p.name == "Mono") << p.name << " " << p.path;
}

TEST_F(UserListsAtOnceCli, CustomSizesAddedAtOnceAreAllKeptUpToTheTenEntries) {
    AllAtOnce(Names("s", kAtOnce), "customsize add Office ", " 100 150");
    const std::vector<std::string> first = Names("s", kAtOnce);
    EXPECT_EQ(CustomSizeNames(), std::set<std::string>(first.begin(), first.end()));

    // Eight more at once: two find a free entry, six find the list full.
    std::vector<std::string> args;
    for (const std::string& n : Names("t", kAtOnce)) args.push_back("customsize add Office " + n + " 120 180");
    int added = 0;
    for (const CliRun& r : VdlxAtOnce(args)) {
        if (r.status == 0) {
            ++added;
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "vdlx: customsize add: the custom size list is full (10 sizes); delete one first\n");
        }
    }
    EXPECT_EQ(added, 2);
    EXPECT_EQ(CustomSizeNames().size(), 10u);

    // Eight deletes at once remove the eight they name.
    AllAtOnce(first, "customsize delete Office ", "");
    const std::set<std::string> left = CustomSizeNames();
    EXPECT_EQ(left.size(), 2u);
    for (const std::string& n : left) EXPECT_EQ(n[0], 't') << n;
}

TEST_F(UserListsAtOnceCli, ChapterPointsAddedAtOnceAreAllKept) {
    ASSERT_EQ(Vdlx("chapter limits Office 40 4").status, 0);
    // Four rounds of eight processes at once, each adding a page of its own.
    std::vector<std::string> pages;
    for (int p = 1; p <= 4 * kAtOnce; ++p) pages.push_back(std::to_string(p));
    for (int round = 0; round < 4; ++round)
        AllAtOnce(std::vector<std::string>(pages.begin() + round * kAtOnce, pages.begin() + (round + 1) * kAtOnce),
                  "chapter add Office ", " --tray 2");
    CliRun list = Vdlx("chapter list Office");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(Has(list.out, "chapter points: 32\n")) << list.out;
    for (const std::string& p : pages) EXPECT_TRUE(Has(list.out, "  page " + p + ": copy, tray 2")) << p;
}

}  // namespace

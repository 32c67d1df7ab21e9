// The user's lists changed by eight vdlx processes at once, as several users
// or applications change them on one machine: every change that reports
// success is in the list afterwards, each new preset has a settings file of
// its own holding its own settings, the limits hold, and a delete removes
// exactly the entry it names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
        // The custom sizes are the fuller sample's: the office one offers none.
        add = Vdlx("printer add Fuller --model " + Quote(testsupport::FixturesDir() + "/models/VDLXPR1.VDL") +
                   " --driver " + Quote("VDLX Fuller"));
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

    // The application interface's level in the driver's initialisation file.
    void SetApiLevel(int level) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(machine_)) {
            if (!e.is_regular_file() || e.path().filename() != "Vimbar.dll") continue;
            testsupport::Spill((e.path().parent_path() / "Drovet.ini").string(),
                               "[VDLXAPI]\r\nVDLXAPIVer=" + std::to_string(level) + "\r\n");
            return;
        }
        FAIL() << "no driver directory";
    }

    std::set<std::string> CustomSizeNames() {
        CliRun list = Vdlx("customsize list Fuller");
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
    // The first preset (kept as it is), then two rounds of saves at once:
    // sixteen presets, the list's limit.
    ASSERT_EQ(Vdlx("preset save Office first --set rdmHFString=first").status, 0);
    for (const char* round : {"a", "b"}) {
        const std::vector<std::string> names = Names(std::string("p") + round, round[0] == 'a' ? kAtOnce : kAtOnce - 1);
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
    std::vector<std::string> kept = Names("pb", kAtOnce - 1);
    kept.push_back("first");
    EXPECT_EQ(left, std::set<std::string>(kept.begin(), kept.end()));
    EXPECT_EQ(presets.size(), size_t(kAtOnce));
    EXPECT_EQ(presets[0].name, "first");
}

TEST_F(UserListsAtOnceCli, InstallsAtOnceListEachPresetOnce) {
    // Three presets delivered into the driver directory: eight installs at
    // once follow each other under the list's lock, and each finds the
    // presets listed by the one before: every preset is listed once.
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
    std::multiset<std::string> listed;
    for (const Preset& p : Presets()) listed.insert(p.name);
    EXPECT_EQ(listed, (std::multiset<std::string>{"Photo", "Text", "Mono"}));
}

TEST_F(UserListsAtOnceCli, CustomSizesAddedAtOnceAreAllKeptUpToTheTenEntries) {
    AllAtOnce(Names("s", kAtOnce), "customsize add Fuller ", " 100 150");
    const std::vector<std::string> first = Names("s", kAtOnce);
    EXPECT_EQ(CustomSizeNames(), std::set<std::string>(first.begin(), first.end()));

    // Eight more at once: two find a free entry, six find the list full.
    std::vector<std::string> args;
    for (const std::string& n : Names("t", kAtOnce)) args.push_back("customsize add Fuller " + n + " 120 180");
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
    AllAtOnce(first, "customsize delete Fuller ", "");
    const std::set<std::string> left = CustomSizeNames();
    EXPECT_EQ(left.size(), 2u);
    for (const std::string& n : left) EXPECT_EQ(n[0], 't') << n;
}

// The user lists, the chapter limits and the application interface write
// the same data initialisation file: the lists rewrite a section of it, the
// limits and a status set write single keys of it. Changed at once from
// processes of their own, every change that reports success stays.
TEST_F(UserListsAtOnceCli, ListChangesStayWhileSingleKeysOfTheFileAreWritten) {
    constexpr int kCycles = 2, kRounds = 5;
    std::vector<std::string> presets;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        std::vector<std::string> sizes;
        std::set<std::string> lastLimits;
        for (int round = 0; round < kRounds; ++round) {
            const std::string r = std::to_string(cycle) + std::to_string(round);
            std::vector<std::string> args;
            lastLimits.clear();
            for (int i = 0; i < 2; ++i) {
                sizes.push_back("c" + r + std::to_string(i));
                args.push_back("customsize add Fuller " + sizes.back() + " 100 150");
            }
            presets.push_back("p" + r);
            args.push_back("preset save Office " + presets.back());
            args.push_back("api set Office Orientation " + std::to_string(1 + round % 2));
            // Limits of their own in every run, so each writes its keys anew.
            for (int i = 0; i < 4; ++i) {
                const std::string max = std::to_string(10 + cycle * 100 + round * 10 + i);
                lastLimits.insert(max);
                args.push_back("chapter limits Office " + max + " 4");
            }
            const std::vector<CliRun> runs = VdlxAtOnce(args);
            for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].status, 0) << args[i] << ": " << runs[i].err;
        }
        EXPECT_EQ(CustomSizeNames(), std::set<std::string>(sizes.begin(), sizes.end())) << "cycle " << cycle;
        EXPECT_EQ(lastLimits.count(Key("C:\\_vdlx\\Marlit.ini", u"Office", u"ChapterMax")), 1u);
        for (const std::string& n : sizes) ASSERT_EQ(Vdlx("customsize delete Fuller " + n).status, 0) << n;
    }
    std::set<std::string> listed;
    for (const Preset& p : Presets()) {
        listed.insert(p.name);
        // Each listed preset's file holds its settings.
        EXPECT_EQ(Key(p.path, u"Office", u"RstVersion"), "332") << p.name;
    }
    EXPECT_EQ(listed, std::set<std::string>(presets.begin(), presets.end()));
}

// The chapter list changed at once by the tool and by the application
// interface (a status set of item 67): each reads the list, merges its point
// and writes the list back under the settings-file lock, so no point that
// was reported added is lost.
TEST_F(UserListsAtOnceCli, ChapterPointsAddedByTheToolAndTheApplicationInterfaceAtOnceAreAllKept) {
    ASSERT_EQ(Vdlx("chapter limits Office 40 4").status, 0);
    SetApiLevel(15);
    std::vector<int> pages;
    for (int round = 0; round < 5; ++round) {
        std::vector<std::string> args;
        for (int i = 0; i < 8; ++i) {
            const int page = 1 + round * 8 + i;
            pages.push_back(page);
            // on, add, count, number, first page, kind copy, tray 2 (printed off)
            args.push_back(i % 2 ? "chapter add Office " + std::to_string(page) + " --tray 2 --print off"
                                 : "api set Office Chapter 1 1 0 0 " + std::to_string(page) + " 0 2");
        }
        const std::vector<CliRun> runs = VdlxAtOnce(args);
        for (size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].status, 0) << args[i] << ": " << runs[i].err;
    }
    CliRun list = Vdlx("chapter list Office");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(Has(list.out, "chapter points: 40\n")) << list.out;
    for (int p : pages) EXPECT_TRUE(Has(list.out, "  page " + std::to_string(p) + ": copy, tray 2, print off\n")) << p;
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

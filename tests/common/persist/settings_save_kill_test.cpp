// A whole settings save killed at any point: the settings file's section and
// the printer settings text beside the data file each hold the old section
// or the whole new one, never a section cut between its keys.
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/context/paths.h"
#include "common/persist/settings_files.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/values.h"
#include "tests/common/persist/persist_support.h"

namespace {

using namespace core;
using WString = std::u16string;

class SettingsSaveKillTest : public persisttest::PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        persisttest::MakeFoldersFor(GetDataIniPath(ctx_));
        WCHAR path[MAX_PATH + 1] = {};
        BuildDataDirPath(path, MAX_PATH, u"whole.rst", ctx_);
        file_ = path;
        BuildDataDirPath(path, MAX_PATH, u"Quistal.txt", ctx_);
        text_ = path;
        driver_ = GetDriverName(ctx_);
    }
    WString file_, text_, driver_;
};

// Whether save n is odd, as the settings carry it (two saves in a row differ
// in each): a text of the section's own walk and the authentication mode the
// section gets with the lock settings; the first and the last printer-level
// setting the printer settings text gets.
void MarkSave(PrinterContext* ctx, int n) {
    const WString text = u"save" + WString(1, char16_t(u'0' + n % 2));
    SetSettingText(ctx, FindContextSetting(ctx, sid::rdmHFString), text.c_str());
    SetSettingValue(ctx, sid::rdmPrnFuncAuthenticationMode, uint32_t(n % 2));
    SetSettingValue(ctx, sid::rdmInstOptionFont, uint32_t(n % 2));
    SetSettingValue(ctx, sid::wdmMedia16NameCharSet, uint32_t(n % 2));
}

// Saves the whole settings file again and again until killed (or once), each
// save with the next number; after the first, how long it took (in
// nanoseconds) into ready.
[[noreturn]] void SaveForever(const WString& file, int ready, bool once) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(u"P1"), &printer, &def)) ::_exit(10);
    PrinterContext* ctx = BuildContext(printer, printer, nullptr, 4, kOwnerUserInterface, 0, nullptr);
    if (!ctx) ::_exit(11);
    coretest::GiveSettingsBuffer(ctx);
    for (int n = 1;; ++n) {
        const auto start = std::chrono::steady_clock::now();
        MarkSave(ctx, n);
        SaveSettingsFile(printer, file.c_str(), 0, ctx);
        if (n == 1) {
            using std::chrono::nanoseconds;
            const int64_t took = std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now() - start).count();
            if (::write(ready, &took, sizeof took) != sizeof took) ::_exit(12);
        }
        if (once) ::_exit(0);
    }
}

WString Key(const WString& file, const WString& section, const char16_t* key) {
    WCHAR out[64] = {};
    GetPrivateProfileStringW(section.c_str(), key, u"<none>", out, 64, file.c_str());
    return out;
}

// A process saving as SaveForever does, once its first save is complete;
// took receives how long that save took.
pid_t StartSaving(const WString& file, bool once, int64_t* took) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) SaveForever(file, ready[1], once);
    const ssize_t got = child > 0 ? ::read(ready[0], took, sizeof *took) : 0;
    ::close(ready[0]);
    ::close(ready[1]);
    return got == ssize_t(sizeof *took) ? child : -1;
}

TEST_F(SettingsSaveKillTest, ASaveKilledAnywhereLeavesEverySectionWhole) {
    // What one complete save of such a process writes.
    int64_t took = 0;
    pid_t first = StartSaving(file_, true, &took);
    ASSERT_GT(first, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    const std::set<WString> sectionKeys = persisttest::SectionKeys(file_.c_str(), driver_.c_str());
    const std::set<WString> textKeys = persisttest::SectionKeys(text_.c_str(), u"VDLXPrnSection");
    ASSERT_EQ(Key(file_, driver_, u"rdmHFString"), u"save1");
    ASSERT_EQ(Key(file_, driver_, u"rdmPrnFuncAuthenticationMode"), u"1");
    ASSERT_EQ(Key(text_, u"VDLXPrnSection", u"rdmInstOptionFont"), u"1");
    ASSERT_EQ(Key(text_, u"VDLXPrnSection", u"wdmMedia16NameCharSet"), u"1");

    unsigned seed = 4711;
    for (int run = 0; run < 10; ++run) {
        // The kill lands while the process saves, anywhere in a save.
        int64_t ignored = 0;
        pid_t child = StartSaving(file_, false, &ignored);
        ASSERT_GT(child, 0);
        ASSERT_TRUE(persisttest::KillAnywhereInASave(child, took, &seed));
        // Every key of a whole save, each section from one save.
        EXPECT_EQ(persisttest::SectionKeys(file_.c_str(), driver_.c_str()), sectionKeys) << run;
        EXPECT_EQ(persisttest::SectionKeys(text_.c_str(), u"VDLXPrnSection"), textKeys) << run;
        const WString n = Key(file_, driver_, u"rdmPrnFuncAuthenticationMode");
        EXPECT_EQ(Key(file_, driver_, u"rdmHFString"), u"save" + n) << run;
        EXPECT_EQ(Key(text_, u"VDLXPrnSection", u"wdmMedia16NameCharSet"),
                  Key(text_, u"VDLXPrnSection", u"rdmInstOptionFont"))
            << run;
        if (HasFailure()) break;
    }
}

}  // namespace
#endif

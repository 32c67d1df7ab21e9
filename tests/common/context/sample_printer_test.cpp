// A context on the sample printer uses what the model description and the
// printer hold: its resource library (named by the model, loaded once per
// context), the stored defaults and the stored device mode only when they were
// really read, the numeric range of a custom-size control's feature, and font
// lists that go with their context.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/context/block_refs.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/context/printer_data.h"
#include "common/context/strings.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/upgrade.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/setting_tables.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

namespace {

using namespace core;
namespace fs = std::filesystem;

// Re-exports the protected helpers and members of SamplePrinterTest as public, so the case
// lambdas, which only get a SamplePrinter&, can reach the open context, the printer handle and the
// host file helpers.
class SamplePrinter : public coretest::SamplePrinterTest {
public:
    using SamplePrinterTest::Host;
    using SamplePrinterTest::InstallSampleResourceLibrary;
    using SamplePrinterTest::open_;
    using SamplePrinterTest::printer_;
    using SamplePrinterTest::CopyHostFile;
    using SamplePrinterTest::ReadHostFile;
    using SamplePrinterTest::Root;
    using SamplePrinterTest::WriteHostFile;
    // Asks for no decoration (last argument 0), so the text comes back as the library holds it;
    // the result runs up to the first terminator in the 128-unit buffer.
    std::u16string String(PrinterContext* ctx, uint32_t id) {
        WCHAR buf[128];
        LoadResourceString(ctx, id, buf, 128, 0);
        return buf;
    }
    // A second context on the printer, never shared with open_ through the cache.
    PrinterContext* Another() {
        // Passes no reuse flags, unlike the kContextReuseWithFlags builds of the cache case. The
        // caller owns the result and must end it with ReleaseContext(ctx, kReleaseDestroy), as
        // every case here does.
        return BuildContext(printer_, printer_, nullptr, 0, kOwnerOptionCommand, 0, nullptr);
    }
    // Deletes the host copy of the sample library from the driver directory;
    // InstallSampleResourceLibrary puts it back, and the failed-load case depends on that pair.
    void RemoveResourceLibrary() {
        fs::remove(Host(std::u16string(coretest::kDriverDirectory) + coretest::kSampleResourceLibrary));
    }
    // Stores the device mode with the printer (PRINTER_INFO_2).
    void StoreDevmode(std::vector<BYTE> dm) {
        // Only pDevMode is set; every other PRINTER_INFO_2 field stays zero. dm is taken by value,
        // so its buffer lives until SetPrinterW returns.
        PRINTER_INFO_2W info{};
        info.pDevMode = reinterpret_cast<DEVMODEW*>(dm.data());
        ASSERT_TRUE(SetPrinterW(printer_, 2, reinterpret_cast<BYTE*>(&info), 0)) << GetLastError();
    }
    // Copies kDevmodeTotalSize bytes of the open context's own device mode. The stored-devmode
    // cases edit this copy, so the rest of the layout stays valid.
    std::vector<BYTE> Own() const { return std::vector<BYTE>(open_->devmode, open_->devmode + kDevmodeTotalSize); }
    // The printer's file of the spooler store.
    std::string PrinterStoreFile() {
        // Returns the first file with extension ".printer" under Root()/spooler/printers, or an
        // empty string when there is none; the caller asserts it is not empty.
        for (const auto& e : fs::directory_iterator(Root() + "/spooler/printers"))
            if (e.path().extension() == ".printer") return e.path().string();
        return std::string();
    }
    // Reads the 16-bit field little-endian: the bytes 0x05, 0x00 give 5.
    uint16_t Copies(const BYTE* dm) { return uint16_t(dm[dmo::Copies] | dm[dmo::Copies + 1] << 8); }
};

// name is printed by PrintTo and is also the generated test name, so each name must be unique and
// a valid identifier.
struct Case {
    const char* name;
    std::function<void(SamplePrinter&)> run;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each entry runs through TEST_P on a fresh fixture, so one case's edits to the printer or its
// files do not reach the next.
const Case kCases[] = {
    {"ResourceStringsComeFromTheLibraryTheModelNames",
     [](SamplePrinter& t) {
         const std::u16string path = GetLocalizedResourcePath(t.open_);
         EXPECT_EQ(path, std::u16string(coretest::kDriverDirectory) + coretest::kSampleResourceLibrary);
         EXPECT_EQ(t.String(t.open_, 153), u"mm");
         EXPECT_EQ(t.String(t.open_, 13273), u"Length (%s - %s)");
         EXPECT_NE(t.open_->resourceModule, nullptr);
     }},
    {"AJapaneseContextLoadsTheJapaneseLibraryAndFontFace",
     [](SamplePrinter& t) {
         WCHAR face[32];
         GetDefaultFontFace(t.open_, face);
         EXPECT_EQ(std::u16string(face), u"Arial");
         // The setting write must report 1 before the language-dependent results are checked; the
         // path and the font face are read again after it.
         ASSERT_EQ(SetSettingValue(t.open_, sid::rdmLanguageID, 0), 1);  // language 0: Japanese
         EXPECT_EQ(IsJapaneseResource(t.open_), 1);
         const std::u16string path = GetLocalizedResourcePath(t.open_);
         EXPECT_EQ(path, std::u16string(coretest::kDriverDirectory) + u"Dalvexjp.dll");
         GetDefaultFontFace(t.open_, face);
         EXPECT_EQ(std::u16string(face), u"ＭＳ Ｐゴシック");
     }},
    {"AUSPrinterWithAJapaneseLibraryBesideItNeverLoadsTheJapaneseOne",
     [](SamplePrinter& t) {
         // Both language variants of the model's library are installed; the
         // printer's help file says US. A Japanese library loaded while the
         // device mode was built would stay the context's resource library.
         const std::u16string dir(coretest::kDriverDirectory);
         // Copies the US library under the Japanese name, so both files exist and only the
         // language choice decides which one is loaded.
         t.CopyHostFile(t.Host(dir + coretest::kSampleResourceLibrary), t.Host(dir + u"Dalvexjp.dll"));
         PrinterContext* ctx = t.Another();
         ASSERT_NE(ctx, nullptr);
         EXPECT_EQ(std::u16string(GetLanguageCode(ctx)), u"us");
         EXPECT_EQ(t.String(ctx, 153), u"mm");
         ASSERT_NE(ctx->resourceModule, nullptr);
         WCHAR loaded[MAX_PATH] = {};
         // The file name of the loaded module proves which of the two identical files was loaded,
         // because the strings alone could not tell them apart.
         ASSERT_GT(GetModuleFileNameW(ctx->resourceModule, loaded, MAX_PATH), 0u);
         EXPECT_EQ(std::u16string(loaded), dir + coretest::kSampleResourceLibrary);
         EXPECT_EQ(ctx->workArea->failedResourceLanguage[0], 0) << "no other library was tried";
         ReleaseContext(ctx, kReleaseDestroy);
     }},
    {"AFailedResourceLoadIsTriedOncePerContext",
     [](SamplePrinter& t) {
         // Removed before the context is built, so that context's first load fails.
         t.RemoveResourceLibrary();
         PrinterContext* ctx = t.Another();
         ASSERT_NE(ctx, nullptr);
         EXPECT_EQ(t.String(ctx, 153), u"");
         // Reinstalling does not help this context: the second read must still be empty and
         // resourceModule null.
         t.InstallSampleResourceLibrary();
         EXPECT_EQ(t.String(ctx, 153), u"") << "the failed load is remembered by the context";
         EXPECT_EQ(ctx->resourceModule, nullptr);
         ReleaseContext(ctx, kReleaseDestroy);
         // Only a context built after the reinstall loads the library again.
         ctx = t.Another();
         ASSERT_NE(ctx, nullptr);
         EXPECT_EQ(t.String(ctx, 153), u"mm") << "a new context tries again";
         ReleaseContext(ctx, kReleaseDestroy);
     }},
    {"AStoredDefaultSectionThatWasNotReadKeepsTheStoredDefaults",
     [](SamplePrinter& t) {
         // The data file names stored defaults in a section without the
         // settings-file header: the section is not read.
         const WCHAR* path = GetDataIniPath(t.open_);
         ASSERT_NE(path, nullptr);
         // Creates the data file's directory on the host so WritePrivateProfileStringW has a place
         // to write.
         fs::create_directories(fs::path(t.Host(path)).parent_path());
         const WCHAR* key = GetSettingKeyName(t.open_->settingTable, sid::rdmMachineID);
         ASSERT_NE(key, nullptr);
         ASSERT_TRUE(WritePrivateProfileStringW(u"P1.DefaultSection", key, u"Stored", path));
         // The section named in the data file is not read: 0 from the load and a load status of 1.
         EXPECT_EQ(LoadDefaultSection(t.open_), 0);
         EXPECT_EQ(GetLoadStatus(t.open_), 1u);

         // Stores kDevmodeWorkSize bytes with Copies set to 7 under kLockDefaultDataName; the live
         // setting is then set to 3, so the two values can be told apart.
         std::vector<BYTE> stored(t.open_->devmode, t.open_->devmode + kDevmodeWorkSize);
         stored[dmo::Copies] = 7;
         ASSERT_EQ(SetPrinterDataW(t.printer_, const_cast<LPWSTR>(kLockDefaultDataName), REG_BINARY, stored.data(),
                                   kDevmodeWorkSize),
                   DWORD(ERROR_SUCCESS));
         ASSERT_EQ(SetSettingValue(t.open_, sid::dmCopies, 3), 1);
         // After this, the stored value must still be 7 while the context keeps 3. After a second
         // LoadDefaultSection, the context reads 7 and the status drops to 0.
         EXPECT_EQ(EstablishPrinterDefaults(t.open_), 1);
         std::vector<BYTE> after(kDevmodeWorkSize);
         DWORD type = 0, needed = 0;
         ASSERT_EQ(GetPrinterDataW(t.printer_, const_cast<LPWSTR>(kLockDefaultDataName), &type, after.data(),
                                   kDevmodeWorkSize, &needed),
                   DWORD(ERROR_SUCCESS));
         EXPECT_EQ(t.Copies(after.data()), 7) << "the stored defaults were not replaced by the current settings";
         EXPECT_EQ(uint32_t(GetSettingValue(t.open_, sid::dmCopies)), 3u);
         // The printer defaults were written as the default section, which now reads.
         EXPECT_EQ(LoadDefaultSection(t.open_), 1);
         EXPECT_EQ(GetLoadStatus(t.open_), 0u);
         EXPECT_EQ(uint32_t(GetSettingValue(t.open_, sid::dmCopies)), 7u);
     }},
    {"AStoredDeviceModeOfAnotherLayoutIsCopiedButNotLoaded",
     [](SamplePrinter& t) {
         std::vector<BYTE> dm = t.Own();
         // XOR with 0xFF flips every bit of the tag byte, so it can never match the expected tag.
         // The copy still succeeds while the load refuses it.
         dm[pho::HeaderTag] ^= 0xFF;
         t.StoreDevmode(dm);
         EXPECT_EQ(CopyPrinterDevmode(t.open_), 1);
         EXPECT_EQ(LoadDevmodeFromPrinter(t.open_), 0);
     }},
    {"AStoredDeviceModeIsRecognisedByItsSizeWhateverItsSpecVersionField",
     [](SamplePrinter& t) {
         std::vector<BYTE> dm = t.Own();
         // Zeroing the spec version while Copies is 5 shows the load went by the size alone: the
         // context's Copies becomes 5.
         dm[dmo::SpecVersion] = 0;
         dm[dmo::SpecVersion + 1] = 0;
         dm[dmo::Copies] = 5;
         dm[dmo::Copies + 1] = 0;
         t.StoreDevmode(dm);
         EXPECT_EQ(LoadDevmodeFromPrinter(t.open_), 1);
         EXPECT_EQ(t.Copies(t.open_->devmode), 5);
     }},
    {"AStoredDeviceModeShorterThanItClaimsIsNeverRead",
     [](SamplePrinter& t) {
         t.StoreDevmode(t.Own());
         // The store file names a device mode that claims 1236 bytes and holds 600.
         const std::string file = t.PrinterStoreFile();
         ASSERT_FALSE(file.empty());
         std::string text = t.ReadHostFile(file);
         size_t at = text.find("\ndevmode ");
         ASSERT_NE(at, std::string::npos);
         size_t end = text.find('\n', at + 1);
         // at + 9 skips the newline and "devmode " (1 + 8 characters); the rest of that line is
         // replaced by its own first 1200 characters, so the stored size claim no longer matches
         // the data.
         text.replace(at + 9, end - (at + 9), text.substr(at + 9, 1200));
         t.WriteHostFile(file, text);
         BYTE buffer[4096];
         DWORD needed = 0;
         ASSERT_TRUE(GetPrinterW(t.printer_, 2, buffer, sizeof buffer, &needed));
         // The spooler returns the printer info but no device mode, so both the copy and the load
         // must report 0.
         EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(buffer)->pDevMode, nullptr);
         EXPECT_EQ(CopyPrinterDevmode(t.open_), 0);
         EXPECT_EQ(LoadDevmodeFromPrinter(t.open_), 0);
     }},
    {"ACustomSizeControlTakesTheRangeOfItsFeature",
     [](SamplePrinter& t) {
         // The sample's scale feature: NumericValue "100 100 25 400 1 0", 25 to
         // 400 dots. In 0.1 mm, 25 dots show as 6 (28 dots back) and 400 as 85
         // (400 dots back: even dots whose length is at most 85); in 0.01 inch
         // 25 dots show as 3 (36 dots) and 400 as 34, which is 408 dots, above
         // the range: 33.
         const SymbolEntry* symbol = FindSymbolByName("ZKT_IDC_BASIC_EDIT_SCALE");
         ASSERT_NE(symbol, nullptr);
         // The control is named by the symbol number of the scale edit; the second field is 0.
         ControlDescriptor control{int16_t(symbol->symbol), 0};
         struct Unit {
             int32_t unit, minimum, maximum;
         } const units[] = {{0, 6, 85}, {1, 3, 33}};
         for (const Unit& u : units) {
             ASSERT_EQ(SetSettingValue(t.open_, sid::rdmDspUnit, SettingWord(u.unit)), 1);
             int32_t lo = -1, hi = -1;
             // lo and hi start at -1 so a call that writes nothing can be seen. The paper-size
             // control below relies on that.
             GetCustomSizeRange(t.open_, &control, &lo, &hi);
             EXPECT_EQ(lo, u.minimum) << "unit " << u.unit;
             EXPECT_EQ(hi, u.maximum) << "unit " << u.unit;
         }
         // A control whose feature has no numeric range leaves the outputs.
         const SymbolEntry* paper = FindSymbolByName("ZKT_Tray1PaperSize");
         ASSERT_NE(paper, nullptr);
         ControlDescriptor list{int16_t(paper->symbol), 0};
         int32_t lo = -1, hi = -1;
         GetCustomSizeRange(t.open_, &list, &lo, &hi);
         EXPECT_EQ(lo, -1);
         EXPECT_EQ(hi, -1);
     }},
    {"FontListsGoWithTheirContext",
     [](SamplePrinter& t) {
         // The block count taken before the build must come back after the destroy: blocks set on
         // the context go away with it.
         const size_t before = SettingBlockCount();
         PrinterContext* ctx = t.Another();
         ASSERT_NE(ctx, nullptr);
         // The open loaded the model's lists; they are replaced by the test's.
         FreeFontLists(ctx);
         ASSERT_NE(SetSettingBlock(ctx, sid::rdmFontTable, AllocZeroed(128)), 0u);
         ASSERT_EQ(SetSettingValue(ctx, sid::rdmFontTableNum, 1), 1);
         ASSERT_NE(SetSettingBlock(ctx, sid::rdmDeviceFont, AllocZeroed(68)), 0u);
         ASSERT_EQ(SetSettingValue(ctx, sid::rdmDeviceFontNum, 1), 1);
         ReleaseContext(ctx, kReleaseDestroy);
         EXPECT_EQ(SettingBlockCount(), before);
     }},
};

class SamplePrinterCase : public SamplePrinter, public ::testing::WithParamInterface<Case> {};

TEST_P(SamplePrinterCase, Holds) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(Context, SamplePrinterCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

using namespace core;

// Building a context: no half-built context, and the cache hands a context
// only to an open that asks for the same printer-level settings.
struct BuildCase {
    const char* name;
    std::function<void(SamplePrinter&)> run;
};
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

// Checks each part a finished context must own: the work area, setting table, driver defaults,
// device mode, model image, evaluation stack, snapshot buffer, module list and every history
// buffer.
bool Complete(const PrinterContext* c) {
    const ContextWorkArea* w = c->workArea;
    if (!w || !c->settingTable || !c->driverDefaults || !c->devmode || !c->modelImage) return false;
    if (!w->evaluationStack || !w->snapshotBuffer || !w->moduleList) return false;
    for (BYTE* h : w->historyBuffers)
        if (!h) return false;
    return true;
}

const BuildCase kBuildCases[] = {
    {"AStepThatFailsGivesNoContext",
     [](SamplePrinter& t) {
         // Every allocation of the build fails in turn, from the first on,
         // until one build gets all it needs.
         int refused = 0;
         for (int n = 0; n < 100000; ++n) {
             // Allocation failure is switched on for this one build, then switched off at once
             // (-1), so the completeness check and the release run with allocation allowed.
             FailAllocationsAfter(n);
             PrinterContext* c = BuildContext(t.printer_, t.printer_, nullptr, 0, kOwnerOptionCommand, 0, nullptr);
             FailAllocationsAfter(-1);
             if (!c) {
                 ++refused;
                 continue;
             }
             const bool complete = Complete(c);
             ReleaseContext(c, kReleaseDestroy);
             if (!complete) {
                 ADD_FAILURE() << "a context missing a part after " << n << " allocations";
                 return;
             }
             // The first build that succeeds ends the loop; 100000 only bounds it. More than 10
             // refusals shows the failures reached well into the build.
             break;
         }
         EXPECT_GT(refused, 10);
     }},
    {"TheCacheKeepsPrinterLevelSettingsApart",
     [](SamplePrinter& t) {
         // The reuse flags with 1 are used for every build in this case, so only
         // kContextLoadPrinterData differs between the opens.
         constexpr uint16_t kReuse = kContextReuseWithFlags | 1;
         PrinterContext* without = BuildContext(t.printer_, t.printer_, nullptr, kReuse, kOwnerUserInterface, 0, nullptr);
         ASSERT_NE(without, nullptr);
         CloseContext(without);
         // Closing puts the context in the cache, and the count of 1 confirms it is there before
         // the second open.
         ASSERT_EQ(CachedContextCount(2), 1);
         PrinterContext* with = BuildContext(t.printer_, t.printer_, nullptr, kReuse | kContextLoadPrinterData,
                                             kOwnerUserInterface, 0, nullptr);
         ASSERT_NE(with, nullptr);
         EXPECT_NE(with, without) << "a context without printer-level settings was handed out";
         // The context handed out has read the printer-level settings that were asked for.
         EXPECT_EQ(with->workArea->printerSettingsRead, 1u);
         CloseContext(with);
         PrinterContext* again = BuildContext(t.printer_, t.printer_, nullptr, kReuse | kContextLoadPrinterData,
                                              kOwnerUserInterface, 0, nullptr);
         EXPECT_EQ(again, with) << "a context with them is reused by an open that asks for them";
         ReleaseContext(again, kReleaseDestroy);
         // The reused context is destroyed and the cache purged, so later cases do not find it
         // cached.
         PurgeContextCache(1);
     }},
};

class ContextBuildCase : public SamplePrinter, public ::testing::WithParamInterface<BuildCase> {};

// Runs the build case's lambda on a fresh fixture, as the context cases do.
TEST_P(ContextBuildCase, Holds) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(Context, ContextBuildCase, ::testing::ValuesIn(kBuildCases),
                         [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

}  // namespace

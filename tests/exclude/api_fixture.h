// Test support of the application-interface tests: a machine with printers of
// the VDLX driver and the sample model, the driver initialisation file that
// carries the interface level, and the process-wide interface state reset
// around every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/paths.h"
#include "common/model/loading.h"
#include "common/persist/user_lists.h"
#include "exclude/api.h"
#include "exclude/include/vdlxapi.h"
#include "tests/common/rulemods/rulemods_support.h"
#include "tests/support/context_support.h"
#include "tests/support/machine_fixture.h"

extern "C" {
int32_t VDLXDrvCheckAPIVer(const char* printerName);
int32_t VDLXDrvEnable(const char* printerName);
int32_t VDLXDrvInit(int32_t flag, const void* info);
int32_t VDLXDrvGetDevmode(int32_t handle, int32_t flags, void* devmode);
int32_t VDLXDrvGetDevmodeEx(int32_t handle, int32_t flags, void* devmode, const void* callerDevmode);
int32_t VDLXDrvGetCaps(int32_t handle, int32_t id, void* buffer);
int32_t VDLXDrvGetStatus(int32_t handle, uint32_t item, void* record, uint32_t revision);
int32_t VDLXDrvSetStatus(int32_t handle, uint32_t item, void* record, uint8_t* changedMask, int32_t mode);
int32_t VDLXDrvSaveQualityData(int32_t handle);
int32_t VDLXDrvRestoreQualityData(int32_t handle);
int32_t VDLXDrvGetLastError(int32_t handle);
int32_t VDLXDrvDisable(int32_t handle);
}

namespace apitest {

// A status record of N bytes as a program fills it: revision at offset 0,
// little-endian words and 16-bit values, 8-bit texts.
template <size_t N>
struct StatusRecord {
    uint8_t b[N] = {};
    explicit StatusRecord(uint32_t revision = 1) { Word(0, revision); }
    void Word(size_t at, uint32_t v) { std::memcpy(b + at, &v, 4); }
    uint32_t Word(size_t at) const {
        uint32_t v;
        std::memcpy(&v, b + at, 4);
        return v;
    }
    void Short(size_t at, int16_t v) { std::memcpy(b + at, &v, 2); }
    int16_t Short(size_t at) const {
        int16_t v;
        std::memcpy(&v, b + at, 2);
        return v;
    }
    void Text(size_t at, const std::string& t) { std::memcpy(b + at, t.c_str(), t.size() + 1); }
    std::string TextAt(size_t at) const { return reinterpret_cast<const char*>(b + at); }
    BYTE* p() { return b; }
};

inline constexpr char16_t kDriverIni[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\Drovet.ini";

class ApiTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        core::FreeModelDescriptionCache();
        core::PurgeContextCache(1);
        core::ResetEnvironmentCaches();
        vimbar::ResetApiGlobals();
        vimbar::InstallApiForms();
        ASSERT_EQ(coretest::InstallVdlxDriver(), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(coretest::AddVdlxPrinter(u"P1"), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(coretest::AddVdlxPrinter(u"P2"), DWORD(ERROR_SUCCESS));
        const std::u16string dir = coretest::kDriverDirectory;
        CopyHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL", Host(dir + u"VDLXOF1.VDL"));
        WriteHostFile(Host(dir + coretest::kSampleResourceLibrary),
                      ReadHostFile(testsupport::BinDir() + "/VxCoreus.dll"));
    }
    void TearDown() override {
        if (ownPagesOf_) {
            ownPagesOf_->pageTable = modulePages_;
            for (int i = 0; i < ownPages_->count; ++i) core::FreeMemory(ownPages_->items[i].controls);
            core::FreeMemory(ownPages_->items);
            core::FreeMemory(ownPages_);
        }
        for (int32_t h : handles_) VDLXDrvDisable(h);
        core::PurgeContextCache(1);
        core::FreeModelDescriptionCache();
        core::ResetEnvironmentCaches();
        vimbar::ResetApiGlobals();
        core::SetContextForms(nullptr);
        MachineTest::TearDown();
    }
    // The sample model with the custom paper size among the paper sizes.
    void InstallCustomSizeModel() {
        std::string model = ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
        const std::string anchor = "*DefaultZKT_IDC_PRESET_CHOICE_PAPERSIZE: IDS_PAPERSIZE_A4";
        const size_t at = model.find(anchor);
        ASSERT_NE(at, std::string::npos);
        model.insert(at, "*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT: \"@PJL SET PAPER=CUSTOM<0D0A>\"\n");
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL"), model);
    }
    // The sample model with text inserted before its end.
    void ExtendModel(const std::string& text) {
        std::string model = ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
        const size_t at = model.find("*% End of file");
        ASSERT_NE(at, std::string::npos);
        model.insert(at, text);
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL"), model);
    }
    // The text of the sample model, and a model text installed as the
    // printers' model.
    static std::string SampleModelText() {
        return ReadHostFile(testsupport::FixturesDir() + "/models/VDLXOF1.VDL");
    }
    void InstallModelText(const std::string& model) {
        WriteHostFile(Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL"), model);
    }
    // In a model text, one feature's block (from "*OpenUI *SYMBOL:" to its
    // "*CloseUI" line) replaced by text; "" removes the feature. false when
    // the model has no such feature.
    static bool ReplaceFeatureIn(std::string& model, const std::string& symbol, const std::string& text) {
        const size_t at = model.find("*OpenUI *" + symbol + ":");
        const size_t end = at == std::string::npos ? at : model.find("*CloseUI", at);
        if (end == std::string::npos) return false;
        const size_t lineEnd = model.find('\n', end);
        model.replace(at, (lineEnd == std::string::npos ? model.size() : lineEnd + 1) - at, text);
        return true;
    }
    // The sample model with one feature's block replaced by text.
    void ReplaceModelFeature(const std::string& symbol, const std::string& text) {
        std::string model = SampleModelText();
        ASSERT_TRUE(ReplaceFeatureIn(model, symbol, text)) << symbol;
        InstallModelText(model);
    }
    // The interface level in the driver initialisation file; "" removes the key.
    void SetIniLevel(const std::string& level) {
        WriteHostFile(Host(kDriverIni), level.empty() ? "[VDLXAPI]\r\n" : "[VDLXAPI]\r\nVDLXAPIVer=" + level + "\r\n");
    }
    // CheckAPIVer, Enable and Init as a program does, at that level.
    int32_t Open(const char* printer, int32_t level) {
        SetIniLevel(std::to_string(level));
        VDLXDrvCheckAPIVer(printer);
        const int32_t h = VDLXDrvEnable(printer);
        if (h) handles_.push_back(h);
        VdlxApiInitInfo info{0, level};
        VDLXDrvInit(1, &info);
        return h;
    }
    // A handle at the level on P1 whose data file allows chapter points:
    // "ChapterMax" and "ChapterTrayMax" in its section, read when a handle
    // is enabled.
    int32_t OpenWithChapters(int32_t level, const char16_t* max, const char16_t* trays) {
        core::PrinterContext* first = vimbar::ContextOfHandle(Open("P1", level));
        MakeDataFolder(first);
        {
            vimbar::CallPrinter printer(first, 0);
            WritePrivateProfileStringW(core::GetPrinterSection(first), u"ChapterMax", max, core::GetDataIniPath(first));
            WritePrivateProfileStringW(core::GetPrinterSection(first), u"ChapterTrayMax", trays,
                                       core::GetDataIniPath(first));
        }
        Close(handles_.back());
        return Open("P1", level);
    }
    void Close(int32_t h) {
        VDLXDrvDisable(h);
        for (auto& x : handles_)
            if (x == h) x = 0;
    }
    // The folder of the context's data initialisation file, as the driver's
    // installation makes it.
    void MakeDataFolder(core::PrinterContext* ctx) {
        vimbar::CallPrinter printer(ctx, 0);
        const WCHAR* ini = core::GetDataIniPath(ctx);
        ASSERT_TRUE(ini && *ini);
        std::filesystem::create_directories(
            std::filesystem::path(Host(std::u16string(reinterpret_cast<const char16_t*>(ini)))).parent_path());
    }
    // The context's pages replaced by a table of the test's own for the
    // test's length (the module's table lacks some pages and controls: the
    // colour-profile dialog, the toner-save choices); the first page may be
    // given a name.
    void UseOwnPages(core::PrinterContext* ctx, const std::vector<rulemodstest::PageSpec>& pages,
                     const char* firstPageName = nullptr) {
        ASSERT_EQ(ownPagesOf_, nullptr);
        ownPages_ = rulemodstest::MakePageTable(pages);
        if (firstPageName && ownPages_->count > 0) ownPages_->items[0].name = firstPageName;
        modulePages_ = ctx->pageTable;
        ownPagesOf_ = ctx;
        ctx->pageTable = ownPages_;
    }
    static int16_t SymbolOf(core::PrinterContext* ctx, uint16_t setting) {
        return int16_t(core::FindContextSetting(ctx, setting)->symbol);
    }
    // A TrueType family installed on the machine, as the fonts key lists it.
    static void InstallTrueTypeFamily(const char16_t* family, const char16_t* file) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                                  nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  LONG(ERROR_SUCCESS));
        const std::u16string name = std::u16string(family) + u" (TrueType)";
        const std::u16string value(file);
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       DWORD((value.size() + 1) * sizeof(char16_t)));
        RegCloseKey(key);
    }
    static VdlxValueRecord Value(uint32_t v) {
        VdlxValueRecord r{};
        r.revision = 1;
        r.value = v;
        return r;
    }
    std::vector<int32_t> handles_;
    core::PrinterContext* ownPagesOf_ = nullptr;
    core::PageTable* modulePages_ = nullptr;
    core::PageTable* ownPages_ = nullptr;
};

// The interface tests with the job-control plug-in of the fixtures: the
// plug-in logs every call to a file and answers from a script file (both
// named by the environment), and InstallJobControl puts it into the driver
// directory.
class JobControlApiTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        log_ = Root() + "/talvren.log";
        script_ = Root() + "/talvren.script";
        ::setenv("VDLX_TALVREN_LOG", log_.c_str(), 1);
        ::setenv("VDLX_TALVREN_SCRIPT", script_.c_str(), 1);
        WriteHostFile(script_, "");
    }
    void TearDown() override {
        ApiTest::TearDown();
        ::unsetenv("VDLX_TALVREN_LOG");
        ::unsetenv("VDLX_TALVREN_SCRIPT");
    }
    void InstallJobControl() {
        const std::string to = Host(std::u16string(coretest::kDriverDirectory) + u"Talvren.DLL");
        std::filesystem::create_directories(std::filesystem::path(to).parent_path());
        std::filesystem::copy_file(testsupport::BinDir() + "/Talvren.DLL", to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The plug-in's log, one call a line.
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    bool Logged(const std::string& prefix) const {
        for (const std::string& l : Log())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool LogMentions(const std::string& text) const {
        for (const std::string& l : Log())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string log_, script_;
};

}  // namespace apitest

// The rendering module's contexts on the sample printer: they share the
// module's page table, never write the printer's data while they load, and a
// job's device mode is merged with the user-size and landscape rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/context/hooks.h"
#include "common/devmode/devmode_buffer.h"
#include "common/devmode/merge.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "gr64/job_settings.h"
#include "gr64/render_context.h"
#include "gr64/render_state.h"
#include "tests/support/context_support.h"

namespace {

namespace fs = std::filesystem;
using core::PrinterContext;

class RenderContext : public coretest::SamplePrinterTest {
protected:
    void SetUp() override {
        SamplePrinterTest::SetUp();
        // The sample model with the custom size (paper id 256) among its papers.
        const std::string model = ReadHostFile(SampleModel());
        const size_t a4 = model.find("*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_PAPERSIZE_A4:");
        const size_t next = a4 == std::string::npos ? a4 : model.find('*', a4 + 1);
        ASSERT_NE(next, std::string::npos);
        std::string custom = model;
        custom.insert(next, "*ZKT_IDC_PRESET_CHOICE_PAPERSIZE IDS_FREESIZE_INPUT: \"\"\r\n");
        WriteHostFile(SampleModel(), custom);
        core::PurgeContextCache(1);
        core::FreeModelDescriptionCache();
        corvel::InstallRenderingForms();
    }
    std::string SampleModel() const { return Host(std::u16string(coretest::kDriverDirectory) + u"VDLXOF1.VDL"); }
    void TearDown() override {
        for (PrinterContext* c : opened_) core::ReleaseContext(c, core::kReleaseDestroy);
        core::SetContextForms(nullptr);
        core::SetModuleHooks(nullptr);
        SamplePrinterTest::TearDown();
    }
    PrinterContext* OpenRendering() {
        PrinterContext* c = core::OpenContext(printer_, printer_, nullptr, core::kOwnerRendering);
        if (c) opened_.push_back(c);
        return c;
    }
    // Every file of the machine with its bytes.
    std::map<std::string, std::string> MachineFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(Root())) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[e.path().string()] = bytes.str();
        }
        return files;
    }
    // The job's device mode as an application hands it over: the context's
    // own public and private parts with the paper fields changed.
    std::vector<BYTE> JobDevmode(PrinterContext* c, DWORD fields, short orientation, short paper, short length,
                                 short width) {
        std::vector<BYTE> dm(c->devmode, c->devmode + core::kDevmodeTotalSize);
        auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
        pub->dmFields = fields;
        pub->dmOrientation = orientation;
        pub->dmPaperSize = paper;
        pub->dmPaperLength = length;
        pub->dmPaperWidth = width;
        return dm;
    }
    static const DEVMODEW* Public(const PrinterContext* c) { return reinterpret_cast<const DEVMODEW*>(c->devmode); }

    std::vector<PrinterContext*> opened_;
};

TEST_F(RenderContext, TwoContextsShareTheModulesPageTable) {
    PrinterContext* a = OpenRendering();
    PrinterContext* b = OpenRendering();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->pageTable, core::GetContextTemplate()->pageTable);
    EXPECT_EQ(a->pageTable, b->pageTable);
    // Destroying one leaves the other's (and the template's) table intact.
    core::ReleaseContext(a, core::kReleaseDestroy);
    opened_.erase(opened_.begin());
    EXPECT_EQ(b->pageTable, core::GetContextTemplate()->pageTable);
}

TEST_F(RenderContext, ContextCarriesOnlyTheModulesOwnBlock) {
    PrinterContext* c = OpenRendering();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->workArea, nullptr);
    // The rendering module's block, of its own state's size (no user-interface
    // state), zero-filled: no paper saved yet.
    EXPECT_EQ(core::GetContextForms().moduleStateSize, sizeof(corvel::RenderState));
    const corvel::RenderState* state = corvel::RenderStateOf(c);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(static_cast<const void*>(state), c->workArea->moduleState);
    EXPECT_EQ(state->paperSetA.saved, 0u);
    EXPECT_EQ(state->paperSetB.saved, 0u);
}

TEST_F(RenderContext, PaperSaveSetsAreTheContextsOwnAndStayWhileParked) {
    PrinterContext* a = OpenRendering();
    PrinterContext* b = OpenRendering();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    corvel::SetJobPaperSaved(a, 1);
    corvel::SetStandardPaperSaved(b, 1);
    EXPECT_EQ(corvel::GetJobPaperSaved(a), 1u);
    EXPECT_EQ(corvel::GetStandardPaperSaved(a), 0u);
    EXPECT_EQ(corvel::GetJobPaperSaved(b), 0u);
    EXPECT_EQ(corvel::GetStandardPaperSaved(b), 1u);
    // Parked in the cache and taken back by the next open, the context still
    // has what it saved.
    opened_.erase(std::find(opened_.begin(), opened_.end(), a));
    core::CloseContext(a);
    PrinterContext* again = OpenRendering();
    ASSERT_EQ(again, a);
    EXPECT_EQ(corvel::GetJobPaperSaved(again), 1u);
    EXPECT_EQ(corvel::GetStandardPaperSaved(again), 0u);
}

TEST_F(RenderContext, OpeningAndClosingWritesNothingOfThePrinter) {
    // The first open compiles the changed model description into its cache file.
    core::ReleaseContext(OpenRendering(), core::kReleaseDestroy);
    opened_.clear();
    const auto before = MachineFiles();
    PrinterContext* c = OpenRendering();
    ASSERT_NE(c, nullptr);
    core::ReleaseContext(c, core::kReleaseDestroy);
    opened_.clear();
    const auto after = MachineFiles();
    EXPECT_EQ(before.size(), after.size());
    for (const auto& [path, bytes] : before) {
        auto it = after.find(path);
        ASSERT_NE(it, after.end()) << path << " went away";
        EXPECT_TRUE(it->second == bytes) << path << " was written";
    }
}

TEST_F(RenderContext, LandscapeUserSizeTradesLengthAndWidth) {
    PrinterContext* c = OpenRendering();
    ASSERT_NE(c, nullptr);
    // A4 in landscape: width 210 mm, length 297 mm as the application gives it.
    auto dm = JobDevmode(c, core::kDmOrientation | core::kDmPaperSize | core::kDmPaperLength | core::kDmPaperWidth, 2, 256, 2970, 2100);
    ASSERT_EQ(core::MergeDevmode(c, dm.data(), dm.size(), 0x10008), 1);
    EXPECT_EQ(Public(c)->dmOrientation, 2);
    EXPECT_EQ(Public(c)->dmPaperSize, 256);
    EXPECT_EQ(Public(c)->dmPaperLength, 2100);
    EXPECT_EQ(Public(c)->dmPaperWidth, 2970);
    // 210 mm and 297 mm at 1200 dots an inch are 9921.26 and 14031.50 dots;
    // the custom size is kept in the largest even dot count inside the length.
    EXPECT_EQ(int32_t(core::GetSettingValue(c, core::sid::rdmPaperFreeSizeLength)), 9920);
    EXPECT_EQ(int32_t(core::GetSettingValue(c, core::sid::rdmPaperFreeSizeWidth)), 14030);
}

TEST_F(RenderContext, PortraitUserSizeKeepsItsSides) {
    PrinterContext* c = OpenRendering();
    ASSERT_NE(c, nullptr);
    auto dm = JobDevmode(c, core::kDmOrientation | core::kDmPaperLength | core::kDmPaperWidth, 1, 9, 2970, 2100);
    ASSERT_EQ(core::MergeDevmode(c, dm.data(), dm.size(), 0x10008), 1);
    EXPECT_EQ(Public(c)->dmPaperSize, 256) << "a size without a paper id is the user size";
    EXPECT_EQ(Public(c)->dmPaperLength, 2970);
    EXPECT_EQ(Public(c)->dmPaperWidth, 2100);
    EXPECT_EQ(int32_t(core::GetSettingValue(c, core::sid::rdmPaperFreeSizeLength)), 14030);
    EXPECT_EQ(int32_t(core::GetSettingValue(c, core::sid::rdmPaperFreeSizeWidth)), 9920);
}

TEST_F(RenderContext, AUserPaperIdWithItsSizeIsAUserSize) {
    PrinterContext* c = OpenRendering();
    ASSERT_NE(c, nullptr);
    auto dm = JobDevmode(c, core::kDmOrientation | core::kDmPaperSize | core::kDmPaperLength | core::kDmPaperWidth, 1, 384, 2000, 1000);
    ASSERT_EQ(core::MergeDevmode(c, dm.data(), dm.size(), 0x10008), 1);
    EXPECT_EQ(Public(c)->dmPaperSize, 384);
    EXPECT_EQ(Public(c)->dmPaperLength, 2000);
    EXPECT_EQ(Public(c)->dmPaperWidth, 1000);
}

TEST_F(RenderContext, TheCoresFormsAreUntouchedWhereTheModuleDoesNotInstallIt) {
    core::SetContextForms(nullptr);
    PrinterContext* c = OpenRendering();
    ASSERT_NE(c, nullptr);
    if (core::GetContextTemplate()->pageTable) {
        EXPECT_NE(c->pageTable, core::GetContextTemplate()->pageTable);
    }
    auto dm = JobDevmode(c, core::kDmOrientation | core::kDmPaperSize | core::kDmPaperLength | core::kDmPaperWidth, 2, 256, 2970, 2100);
    ASSERT_EQ(core::MergeDevmode(c, dm.data(), dm.size(), 0x10008), 1);
    EXPECT_EQ(Public(c)->dmPaperLength, 2970) << "the core keeps the sides as given";
    EXPECT_EQ(Public(c)->dmPaperWidth, 2100);
}

}  // namespace

// The rendering module's forms of library setting handlers against the
// library's own, on rendering contexts of the sample printer: the module
// table's events, the chapter trays, the free-size slot labels, the quality
// set 160 and the quality name, the adjustment mode through a restore, the
// landscape swaps of the paper steps and size getters, and the model lookups
// of the job commands.
#include "gr64/render_forms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/context/hooks.h"
#include "common/context/ini.h"
#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devmode/paper_geometry.h"
#include "common/devmode/validation.h"
#include "common/model/loaded.h"
#include "common/model/model_records.h"
#include "common/persist/section_transfer.h"
#include "common/persist/settings_files.h"
#include "common/persist/user_lists.h"
#include "common/rulemods/chapter_module.h"
#include "common/rulemods/free_size_module.h"
#include "common/rulemods/print_type_module.h"
#include "common/rules/evaluator.h"
#include "common/rules/paper_queries.h"
#include "common/settings/setting_ids.h"
#include "common/settings/setting_table.h"
#include "common/settings/units.h"
#include "common/settings/values.h"
#include "gr64/render_context.h"
#include "tests/support/context_support.h"

namespace {

namespace sid = core::sid;
using core::PaperSize;
using core::PrinterContext;

class RenderForms : public coretest::SamplePrinterTest {
protected:
    void SetUp() override {
        SamplePrinterTest::SetUp();
        if (HasFatalFailure()) return;
        core::PurgeContextCache(1);
        corvel::InstallRenderingForms();
        rendering_ = core::GetContextForms();
        rc_ = core::OpenContext(printer_, printer_, nullptr, core::kOwnerRendering);
        ASSERT_NE(rc_, nullptr);
        ASSERT_NE(rc_->modelImage, nullptr);
        MakeDataIniFolders();
    }
    void TearDown() override {
        if (rc_) core::ReleaseContext(rc_, core::kReleaseDestroy);
        rc_ = nullptr;
        core::SetContextForms(nullptr);
        core::SetModuleHooks(nullptr);
        SamplePrinterTest::TearDown();
    }
    // Runs fn with the library's own handlers (no module forms installed).
    template <class Fn>
    auto WithLibrary(Fn fn) {
        core::SetContextForms(nullptr);
        auto result = fn();
        core::SetContextForms(&rendering_);
        return result;
    }
    void Set(uint16_t id, int64_t value) { core::SetSettingValue(rc_, id, core::SettingWord(uint32_t(value))); }
    int32_t Get(uint16_t id) { return int32_t(uint32_t(core::GetSettingValue(rc_, id))); }
    core::SettingDescriptor* D(uint16_t id) { return core::FindContextSetting(rc_, id); }
    std::u16string Text(uint16_t id) {
        WCHAR buffer[600] = {};
        core::GetSettingText(rc_, D(id), buffer);
        return reinterpret_cast<const char16_t*>(buffer);
    }
    void SetText(uint16_t id, const char16_t* text) { ASSERT_NE(core::SetSettingText(rc_, D(id), text), nullptr); }
    // A key of the printer's section of the data ini.
    void PutPrinterKey(const std::u16string& key, const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(core::GetPrinterSection(rc_), key.c_str(), value.c_str(),
                                               core::GetDataIniPath(rc_)));
    }
    void MakeDataIniFolders() {
        std::u16string ini(reinterpret_cast<const char16_t*>(core::GetDataIniPath(rc_)));
        for (size_t at = ini.find(u'\\', 3); at != std::u16string::npos; at = ini.find(u'\\', at + 1))
            CreateDirectoryW(reinterpret_cast<LPCWSTR>(ini.substr(0, at).c_str()), nullptr);
    }
    // Stores custom size 0 (paper 384): 6000 x 8000 dots (127.0 mm wide,
    // 169.4 mm long: 8000 dots are 169.33 mm, kept in the next 0.1 mm up) on
    // tray 3 in the given orientation, and loads the slots.
    void StoreFirstFreeSize(int orientation) {
        SetText(sid::wdmFreeSizeName, u"Card");
        Set(sid::wdmFreeSizeWidth, 6000);
        Set(sid::wdmFreeSizeLength, 8000);
        Set(sid::wdmFreeSizeTray, 3);
        Set(sid::wdmFreeSizeOrient, orientation);
        ASSERT_EQ(core::SaveFreeSize(rc_, 0), 1);
        core::LoadFreeSizeSlots(rc_);
        core::StoreFreeSizeSlot(rc_, 0);  // also when the slots were loaded before
    }
    const core::FreeSizeSlot& Slot(int n) { return rc_->workArea->freeSizeSlots[n]; }

    core::ContextForms rendering_{};
    PrinterContext* rc_ = nullptr;
};

// ---- the module table ---------------------------------------------------------------------

TEST_F(RenderForms, ModuleTableIsTheCoresWithTheModulesMessageAndTwoEventProcedures) {
    int32_t count = 0, coreCount = 0;
    const core::FeatureModuleEntry* rows = corvel::RenderFeatureModuleTable(&count);
    const core::FeatureModuleEntry* library = core::CoreFeatureModuleTable(&coreCount);
    ASSERT_EQ(count, 10);
    ASSERT_EQ(coreCount, 10);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(rows[i].privateSize, library[i].privateSize);
        EXPECT_EQ(rows[i].actionProc, library[i].actionProc);
        EXPECT_EQ(rows[i].messageProc, &corvel::RenderModuleMessage);
        if (i + 1 == 4)
            EXPECT_EQ(rows[i].eventProc, &corvel::RenderFreeSizeModuleEvent);
        else if (i + 1 == 10)
            EXPECT_EQ(rows[i].eventProc, &corvel::RenderPrintTypeModuleEvent);
        else
            EXPECT_EQ(rows[i].eventProc, library[i].eventProc);
    }
    EXPECT_EQ(corvel::RenderModuleMessage(rc_, nullptr, nullptr, 0x111, 1, 2, nullptr), 0);
    // The installed hooks give every new context these rows.
    EXPECT_EQ(core::GetFeatureModuleTable(nullptr), rows);
}

TEST_F(RenderForms, FreeSizeRowLeavesThePageChangeUnhandled) {
    // Event 47 (a change on the custom paper size page): the library
    // re-applies the stored sizes and answers 1; the module's row answers 0.
    core::ControlRulesEvent event{};
    EXPECT_EQ(corvel::RenderFreeSizeModuleEvent(rc_, 47, &event, nullptr), 0);
    EXPECT_EQ(core::FreeSizeRulesEvent(rc_, 47, &event, nullptr), 1);
    // Other events go to the library's procedure: an event it does not know
    // answers 0 in both.
    EXPECT_EQ(corvel::RenderFreeSizeModuleEvent(rc_, 99, nullptr, nullptr), 0);
}

TEST_F(RenderForms, PrintTypeRowLeavesTheDeviceEventsUnhandled) {
    struct Case {
        uint32_t event;
        int64_t libraryCell;
    } const cases[] = {{21, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        int64_t cell = 0;
        EXPECT_EQ(corvel::RenderPrintTypeModuleEvent(rc_, c.event, &cell, nullptr), 0);
        EXPECT_EQ(cell, 0);
        EXPECT_EQ(core::PrintTypeRulesEvent(rc_, c.event, &cell, nullptr), 1);
        EXPECT_EQ(cell, c.libraryCell);
    }
    // Event 17 (the device configuration of a state) is not answered either.
    EXPECT_EQ(corvel::RenderPrintTypeModuleEvent(rc_, 17, nullptr, nullptr), 0);
    // A rendering context's broadcast of event 21 finds no module that asks
    // for the full device query; a context built with the core's table does.
    int64_t cell = 0;
    core::DispatchModuleEvent(rc_, 21, &cell);
    EXPECT_EQ(cell, 0);
    core::SetModuleHooks(nullptr);
    PrinterContext* plain = core::OpenContext(printer_, printer_, nullptr, core::kOwnerApplicationInterface);
    ASSERT_NE(plain, nullptr);
    core::DispatchModuleEvent(plain, 21, &cell);
    EXPECT_EQ(cell, 1);
    core::ReleaseContext(plain, core::kReleaseDestroy);
}

// ---- setting handlers ------------------------------------------------------------------------

TEST_F(RenderForms, ChapterTraysStayAfterATrayRead) {
    for (uint16_t id : {sid::rdmChapterDefTray1, sid::rdmChapterDefTray2, sid::rdmChapterDefTray3}) Set(id, 7);
    core::ResetChapterDefTrays(rc_);
    for (uint16_t id : {sid::rdmChapterDefTray1, sid::rdmChapterDefTray2, sid::rdmChapterDefTray3})
        EXPECT_EQ(Get(id), 7) << id;
    // The library sets all three to the default tray.
    WithLibrary([&] {
        core::ResetChapterDefTrays(rc_);
        return 0;
    });
    EXPECT_NE(Get(sid::rdmChapterDefTray1), 7);
    EXPECT_EQ(Get(sid::rdmChapterDefTray2), Get(sid::rdmChapterDefTray1));
    EXPECT_EQ(Get(sid::rdmChapterDefTray3), Get(sid::rdmChapterDefTray1));
}

TEST_F(RenderForms, StoredFreeSizeIsLabelledWithItsName) {
    // The resource label of slot 2 (string 111), as the library stores it.
    WCHAR wide[128] = {};
    core::LoadResourceString(rc_, 111, wide, 128, 0);
    char resourceLabel[64] = {};
    for (int i = 0; i < 63 && wide[i]; ++i) resourceLabel[i] = char(wide[i]);
    ASSERT_NE(resourceLabel[0], 0);

    struct Case {
        uint16_t first;  // wdmFreeSizeName or wdmSrcFreeSizeName
        void (*store)(PrinterContext*, int);
    } const cases[] = {{sid::wdmFreeSizeName, core::StoreFreeSizeSlot},
                       {sid::wdmSrcFreeSizeName, core::StoreSrcFreeSizeSlot}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        SetText(c.first, u"Postcard");
        Set(uint16_t(c.first + 1), 4724);
        Set(uint16_t(c.first + 2), 6992);
        Set(uint16_t(c.first + 3), 2);
        Set(uint16_t(c.first + 4), 2);
        std::memset(&rc_->workArea->freeSizeSlots[2], 0x55, sizeof(core::FreeSizeSlot));
        c.store(rc_, 2);
        EXPECT_STREQ(Slot(2).userName, "Postcard");
        EXPECT_STREQ(Slot(2).label, "Postcard");
        EXPECT_STREQ(Slot(2).label2, "Postcard");
        EXPECT_EQ(Slot(2).width, 4724);
        EXPECT_EQ(Slot(2).length, 6992);
        EXPECT_EQ(Slot(2).tray, 2);
        EXPECT_EQ(Slot(2).orientation, 2);
        WithLibrary([&] {
            c.store(rc_, 2);
            return 0;
        });
        EXPECT_STREQ(Slot(2).userName, "Postcard");
        EXPECT_STREQ(Slot(2).label, resourceLabel);
        EXPECT_STREQ(Slot(2).label2, resourceLabel);
    }
    // The longest name the setting holds is the label as it stands.
    const std::u16string longName(70, u'n');
    SetText(sid::wdmFreeSizeName, longName.c_str());
    const std::string held(Text(sid::wdmFreeSizeName).size(), 'n');
    corvel::RenderStoreFreeSizeSlot(rc_, 2);
    EXPECT_EQ(std::string(Slot(2).userName), held);
    EXPECT_EQ(std::string(Slot(2).label), held);
    EXPECT_EQ(std::string(Slot(2).label2), held);
}

TEST_F(RenderForms, QualitySet160RestoresEntry128WithoutItsName) {
    const std::u16string file = u"C:\\_vdlx\\q128.rsq";
    PutPrinterKey(u"QualityList128", file);
    PutPrinterKey(u"QualityList128Name", u"Fine lines");
    // The entry keeps a quality setting of the work block.
    Set(sid::wdmICMIntentText, 3);
    ASSERT_EQ(core::SaveQualityByIndex(rc_, 128), 1);
    Set(sid::wdmICMIntentText, 1);
    Set(sid::rdmUseUserMacro, 1);
    Set(sid::rdmUserPrintMacro, 160);
    SetText(sid::wdmUserSetName, u"Mine");
    rc_->workArea->mergeFlags |= 0x80000;  // a merge that asks for the set's name

    EXPECT_EQ(corvel::RenderApplyQualityListSettings(rc_), 1);
    EXPECT_EQ(Get(sid::wdmICMIntentText), 3);
    EXPECT_EQ(Text(sid::wdmUserSetName), u"Mine");
    // The installed form is the one the core's callers reach.
    EXPECT_EQ(core::GetContextForms().applyUserQuality, &corvel::RenderApplyQualityListSettings);

    // The library's restore of the same entry brings the name along.
    Set(sid::wdmICMIntentText, 1);
    EXPECT_EQ(WithLibrary([&] { return core::RestoreUserQualityFile(rc_, 1, core::RestoreSettingsFile, 1); }), 1);
    EXPECT_EQ(Get(sid::wdmICMIntentText), 3);
    EXPECT_EQ(Text(sid::wdmUserSetName), u"Fine lines");

    // Values outside 32-39 and 160 name no set; an empty entry restores nothing.
    struct Case {
        int macro;
        const char16_t* entry;
    } const none[] = {{161, file.c_str()}, {31, file.c_str()}, {160, u""}};
    for (const Case& c : none) {
        SCOPED_TRACE(c.macro);
        PutPrinterKey(u"QualityList128", c.entry);
        PutPrinterKey(u"QualityList129", c.entry);
        Set(sid::rdmUserPrintMacro, c.macro);
        Set(sid::wdmICMIntentText, 1);
        EXPECT_EQ(corvel::RenderApplyQualityListSettings(rc_), 0);
        EXPECT_EQ(Get(sid::wdmICMIntentText), 1);
    }
    EXPECT_EQ(corvel::RenderApplyQualityListSettings(nullptr), 0);
}

TEST_F(RenderForms, QualityRestoreByKeyLeavesTheSetName) {
    PutPrinterKey(u"QualityList2", u"C:\\_vdlx\\q2.rsq");
    PutPrinterKey(u"QualityList2Name", u"Photo");
    Set(sid::wdmICMIntentText, 2);
    ASSERT_EQ(core::SaveQualityByIndex(rc_, 2), 1);
    Set(sid::wdmICMIntentText, 1);
    SetText(sid::wdmUserSetName, u"Mine");

    // The core's quality load reaches the module's form.
    EXPECT_EQ(core::LoadQualityByIndex(rc_, 2), 1);
    EXPECT_EQ(Get(sid::wdmICMIntentText), 2);
    EXPECT_EQ(Text(sid::wdmUserSetName), u"Mine");
    Set(sid::wdmICMIntentText, 1);
    corvel::RestorePrinterSettings(rc_, u"QualityList2");
    EXPECT_EQ(Get(sid::wdmICMIntentText), 2);
    EXPECT_EQ(Text(sid::wdmUserSetName), u"Mine");

    // The library reads the name as its last step.
    Set(sid::wdmICMIntentText, 1);
    EXPECT_EQ(WithLibrary([&] { return core::LoadQualityByIndex(rc_, 2); }), 1);
    EXPECT_EQ(Get(sid::wdmICMIntentText), 2);
    EXPECT_EQ(Text(sid::wdmUserSetName), u"Photo");
}

// ---- the adjustment mode through a whole restore ---------------------------------------------------

// rdmAdjustMode as the merge's closing event (52) finds it, recorded by a
// row of a test table in place of the presets row.
int32_t g_adjustModeAtMerge = -1;
int RecordAdjustMode(PrinterContext* ctx, uint32_t event, void*, void*) {
    if (event == 52) g_adjustModeAtMerge = int32_t(uint32_t(core::GetSettingValue(ctx, sid::rdmAdjustMode)));
    return 0;
}
core::FeatureModuleEntry g_recordingRows[core::kFeatureModuleCount];
const core::FeatureModuleEntry* RecordingTable(int32_t* count) {
    if (count) *count = core::kFeatureModuleCount;
    return g_recordingRows;
}

TEST_F(RenderForms, RestoredAdjustModeStaysThroughTheClosingMerge) {
    // A whole settings file saved with rdmAdjustMode 1.
    Set(sid::rdmAdjustMode, 1);
    const WCHAR* path = u"C:\\_vdlx\\adjust.rst";
    ASSERT_EQ(core::SaveSettingsFile(printer_, path, 0, rc_), 1);
    Set(sid::rdmAdjustMode, 0);

    std::memcpy(g_recordingRows, corvel::RenderFeatureModuleTable(nullptr), sizeof g_recordingRows);
    g_recordingRows[0].eventProc = RecordAdjustMode;
    const core::ModuleHooks hooks{nullptr, RecordingTable};
    core::SetModuleHooks(&hooks);
    PrinterContext* c = core::OpenContext(printer_, printer_, nullptr, core::kOwnerRendering);
    ASSERT_NE(c, nullptr);
    struct Case {
        bool library;
        int32_t duringMerge;
    } const cases[] = {{false, 1}, {true, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.library);
        core::SetSettingValue(c, sid::rdmAdjustMode, 0);
        g_adjustModeAtMerge = -1;
        if (k.library)
            WithLibrary([&] { return core::RestoreSettingsFile(printer_, path, 0, c); });
        else
            core::RestoreSettingsFile(printer_, path, 0, c);
        EXPECT_EQ(core::GetLoadStatus(c), core::kLoadStatusLoaded);
        EXPECT_EQ(g_adjustModeAtMerge, k.duringMerge);
        // Either way the context ends with the file's value.
        EXPECT_EQ(int32_t(uint32_t(core::GetSettingValue(c, sid::rdmAdjustMode))), 1);
    }
    core::ReleaseContext(c, core::kReleaseDestroy);
}

TEST_F(RenderForms, WholeRestoreLabelsTheFilesFreeSizeWithItsName) {
    // A file whose job paper is custom size 3 (paper 387) named "Banner".
    SetText(sid::wdmSrcFreeSizeName, u"Banner");
    Set(sid::wdmSrcFreeSizeWidth, 4800);
    Set(sid::wdmSrcFreeSizeLength, 9600);
    Set(sid::dmPaperSize, 387);
    const WCHAR* path = u"C:\\_vdlx\\banner.rst";
    ASSERT_EQ(core::SaveSettingsFile(printer_, path, 0, rc_), 1);
    std::memset(&rc_->workArea->freeSizeSlots[3], 0, sizeof(core::FreeSizeSlot));
    corvel::RenderRestoreSettingsFile(printer_, path, 0, rc_);
    ASSERT_EQ(core::GetLoadStatus(rc_), core::kLoadStatusLoaded);
    EXPECT_STREQ(Slot(3).userName, "Banner");
    EXPECT_STREQ(Slot(3).label, "Banner");
    EXPECT_STREQ(Slot(3).label2, "Banner");
}

// ---- text operations ----------------------------------------------------------------------------

TEST_F(RenderForms, BracketsOfASectionNameBecomeCommas) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } const cases[] = {{u"[P1]", u",P1,"}, {u"Office [2nd floor]", u"Office ,2nd floor,"}, {u"Plain", u"Plain"}, {u"", u""}};
    for (const Case& c : cases) {
        std::u16string text = c.in;
        EXPECT_EQ(core::SanitizeSectionName(text.data()), text.data());
        EXPECT_EQ(text, c.out);
    }
    EXPECT_EQ(core::SanitizeSectionName(nullptr), nullptr);

    // Every initialisation-file operation uses the section with commas.
    const WCHAR* ini = u"C:\\_vdlx\\brackets.ini";
    ASSERT_TRUE(core::IniWriteString(u"Office [2]", u"Key", u"12", ini));
    WCHAR buffer[16] = {};
    EXPECT_EQ(GetPrivateProfileStringW(u"Office ,2,", u"Key", u"", buffer, 16, ini), 2u);
    EXPECT_EQ(std::u16string(buffer), u"12");
    EXPECT_EQ(core::IniReadInt(u"Office [2]", u"Key", 0, ini), 12u);
    WCHAR read[16] = {};
    EXPECT_EQ(core::IniReadString(u"Office [2]", u"Key", u"", read, 16, ini), 2u);
    EXPECT_EQ(std::u16string(read), u"12");
}

// ---- paper steps and size getters -------------------------------------------------------------------

TEST_F(RenderForms, LandscapeFreePaperIsSwappedWhateverTheKind) {
    StoreFirstFreeSize(1);
    ASSERT_EQ(Get(sid::rdmDstResolutionW), 600);
    // 8000 x 6000 dots at 1200 dpi are 4000 x 3000 dots at 600 dpi; the public
    // fields hold 169.4 mm and 127.0 mm.
    struct Case {
        bool library;
        int kind;
        int orientation;
        int32_t length40, width41;
        int32_t publicLength, publicWidth;
    } const cases[] = {
        {false, 0, 2, 3000, 4000, 1270, 1694}, {false, 1, 2, 3000, 4000, 1270, 1694},
        {false, 0, 1, 4000, 3000, 1694, 1270}, {true, 0, 2, 4000, 3000, 1694, 1270},
        {true, 1, 2, 3000, 4000, 1694, 1270},  {true, 1, 1, 4000, 3000, 1694, 1270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "library " << c.library << " kind " << c.kind << " orientation "
                                        << c.orientation);
        Set(sid::dmOrientation, c.orientation);
        Set(sid::rdmSrcPaperLengthDot, 0);
        Set(sid::rdmSrcPaperWidthDot, 0);
        auto apply = [&] {
            if (c.kind == 1)
                core::ApplyPaperSizeByOrientation(384, sid::dmPaperSize, rc_, rc_->devmode);
            else
                core::ApplyPaperSize(384, sid::dmPaperSize, rc_, rc_->devmode);
            return 0;
        };
        if (c.library)
            WithLibrary(apply);
        else
            apply();
        EXPECT_EQ(Get(sid::rdmSrcPaperLengthDot), c.length40);
        EXPECT_EQ(Get(sid::rdmSrcPaperWidthDot), c.width41);
        EXPECT_EQ(Get(sid::dmPaperLength), c.publicLength);
        EXPECT_EQ(Get(sid::dmPaperWidth), c.publicWidth);
    }
}

TEST_F(RenderForms, OutputPaperOfTheJobTakesTheJobsSettings) {
    StoreFirstFreeSize(1);
    // A standard job paper: 47-52 take 40-45 in the module; the library
    // measures the paper again (the values set here are no paper's).
    Set(sid::dmPaperSize, 9);
    const int32_t source[6] = {1111, 2222, 1001, 2002, 55, 66};
    auto putSource = [&] {
        for (uint16_t i = 0; i < 6; ++i) Set(uint16_t(40 + i), source[i]);
        for (uint16_t i = 0; i < 6; ++i) Set(uint16_t(47 + i), 0);
    };
    putSource();
    core::ApplyOutputPaperSize(1024, sid::rdmOutPaperSize, rc_, rc_->devmode);
    for (uint16_t i = 0; i < 6; ++i) EXPECT_EQ(Get(uint16_t(47 + i)), source[i]) << 47 + i;
    putSource();
    WithLibrary([&] {
        core::ApplyOutputPaperSize(1024, sid::rdmOutPaperSize, rc_, rc_->devmode);
        return 0;
    });
    EXPECT_NE(Get(sid::rdmDstPaperLengthDot), source[0]);

    // A custom job paper becomes the working custom size.
    Set(sid::dmPaperSize, 384);
    SetText(sid::wdmFreeSizeName, u"Other");
    Set(sid::wdmFreeSizeWidth, 1);
    putSource();
    corvel::RenderApplyPaperSizeValues(1024, sid::rdmOutPaperSize, rc_, rc_->devmode);
    for (uint16_t i = 0; i < 6; ++i) EXPECT_EQ(Get(uint16_t(47 + i)), source[i]) << 47 + i;
    EXPECT_EQ(Text(sid::wdmFreeSizeName), u"Card");
    EXPECT_EQ(Get(sid::wdmFreeSizeWidth), 6000);
    EXPECT_EQ(Get(sid::wdmFreeSizeLength), 8000);
}

TEST_F(RenderForms, CustomOutputPaperFollowsItsSlotsOrientation) {
    ASSERT_EQ(Get(sid::rdmDstResolutionW), 600);
    ASSERT_EQ(Get(sid::rdmDstResolutionH), 600);
    // Length 48 and width 47 at 600 dpi: 8000 -> 4000, 6000 -> 3000 dots.
    struct Case {
        bool library;
        int slotOrientation;
        int orientation;
        int kind;
        int32_t length, width;
    } const cases[] = {
        {false, 2, 1, 0, 3000, 4000}, {false, 1, 2, 1, 4000, 3000}, {false, 1, 1, 0, 4000, 3000},
        {true, 2, 1, 1, 4000, 3000},  {true, 1, 2, 1, 3000, 4000},  {true, 1, 2, 0, 4000, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "library " << c.library << " slot " << c.slotOrientation
                                        << " orientation " << c.orientation << " kind " << c.kind);
        StoreFirstFreeSize(c.slotOrientation);
        Set(sid::dmOrientation, c.orientation);
        auto apply = [&] {
            if (c.kind == 1)
                core::ApplyOutputPaperSizeByOrientation(384, sid::rdmOutPaperSize, rc_, rc_->devmode);
            else
                core::ApplyOutputPaperSize(384, sid::rdmOutPaperSize, rc_, rc_->devmode);
            return 0;
        };
        if (c.library)
            WithLibrary(apply);
        else
            apply();
        EXPECT_EQ(Get(sid::rdmDstPaperLengthDot), c.length);
        EXPECT_EQ(Get(sid::rdmDstPaperWidthDot), c.width);
    }
}

TEST_F(RenderForms, PaperIdSizeIsSwappedByTheSlotsOrientation) {
    // 6000 x 8000 dots: 127.0 mm wide, 169.4 mm long.
    struct Case {
        int slotOrientation;
        PaperSize rendering, library;
    } const cases[] = {{1, {1270, 1694}, {1270, 1694}}, {2, {1694, 1270}, {1270, 1694}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotOrientation);
        StoreFirstFreeSize(c.slotOrientation);
        Set(sid::dmOrientation, 1);
        PaperSize form{}, lib{};
        EXPECT_EQ(corvel::RenderGetPaperMetricSize(rc_, &form, 384, 0), 1);
        EXPECT_EQ(form.width, c.rendering.width);
        EXPECT_EQ(form.length, c.rendering.length);
        WithLibrary([&] { return core::GetUserPaperSize(rc_, &lib, 384, 0); });
        EXPECT_EQ(lib.width, c.library.width);
        EXPECT_EQ(lib.length, c.library.length);
        // The core's query of the output paper reaches the form.
        Set(sid::rdmOutPaperSize, 384);
        PaperSize out{};
        ASSERT_EQ(core::GetOutPaperSize(rc_, &out), 1);
        EXPECT_EQ(out.width, c.rendering.width);
        EXPECT_EQ(out.length, c.rendering.length);
    }
}

TEST_F(RenderForms, CurrentPaperSizeIsTheLibrarys) {
    // The job's paper from the public fields (no slot behind it) is never
    // exchanged, as in the library; a slot size is exchanged in landscape.
    Set(sid::dmPaperSize, 256);
    Set(sid::rdmFuncSelectFreeShortOver, 0);
    Set(sid::dmPaperWidth, 2100);
    Set(sid::dmPaperLength, 2970);
    for (int orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        Set(sid::dmOrientation, orientation);
        PaperSize form{};
        EXPECT_EQ(corvel::RenderGetPaperMetricSize(rc_, &form, 256, 1), 1);
        EXPECT_EQ(form.width, 2100);
        EXPECT_EQ(form.length, 2970);
    }
}

TEST_F(RenderForms, CustomPaperSizeIsSwappedByTheLoadedOrientation) {
    struct Case {
        int slotOrientation;
        PaperSize rendering, library;
    } const cases[] = {{1, {1270, 1694}, {1270, 1694}}, {2, {1694, 1270}, {1270, 1694}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slotOrientation);
        StoreFirstFreeSize(c.slotOrientation);
        Set(sid::wdmFreeSizeOrient, 0);
        PaperSize form{}, lib{};
        EXPECT_EQ(corvel::RenderGetCustomPaperSize(rc_, &form, 384), 1);
        EXPECT_EQ(form.width, c.rendering.width);
        EXPECT_EQ(form.length, c.rendering.length);
        EXPECT_EQ(Get(sid::wdmFreeSizeOrient), c.slotOrientation);  // loaded with the entry
        EXPECT_EQ(WithLibrary([&] { return core::GetCustomPaperSize(rc_, &lib, 384); }), 1);
        EXPECT_EQ(lib.width, c.library.width);
        EXPECT_EQ(lib.length, c.library.length);
        // The body-print size of the paper information reaches the form.
        Set(sid::rdmBodyPrint, 384);
        PaperSize body{};
        ASSERT_EQ(core::GetBodyPrintPaperSize(rc_, &body), 1);
        EXPECT_EQ(body.width, c.rendering.width);
        EXPECT_EQ(body.length, c.rendering.length);
    }
    EXPECT_EQ(corvel::RenderGetCustomPaperSize(nullptr, nullptr, 384), 0);
}

// ---- model lookups ----------------------------------------------------------------------------------

TEST_F(RenderForms, FeatureTypeByte) {
    // dmPrintQuality is a PickOne feature (1); dmYResolution an Identity
    // feature standing for it (0x1001); rdmAdjustMode's feature (if any) and
    // a work value without one.
    EXPECT_EQ(core::GetFeatureTypeRaw(sid::dmPrintQuality, rc_) & 0xFF, 1);
    const core::FeatureNode* y = core::FindFeature(sid::dmYResolution, rc_);
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(y->type, core::kTypeIdentity | core::kTypePickOne);
    EXPECT_EQ(core::GetFeatureTypeRaw(sid::dmYResolution, rc_) & 0xFF, 1);
    EXPECT_EQ(core::GetFeatureTypeRaw(sid::wdmBuiltInFunc, rc_) & 0xFF, 0);
    EXPECT_EQ(core::GetFeatureTypeRaw(sid::dmPrintQuality, nullptr) & 0xFF, 0);
}

TEST_F(RenderForms, FeatureBySymbolComparesTheVariantExceptForIdentity) {
    const core::FeatureNode* quality = core::FindFeature(sid::dmPrintQuality, rc_);
    const core::FeatureNode* y = core::FindFeature(sid::dmYResolution, rc_);
    ASSERT_NE(quality, nullptr);
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(quality->variant, 0);
    ASSERT_EQ(y->variant, quality->symbol);  // an Identity feature's variant names the other
    struct Case {
        int16_t symbol, variant;
        const core::FeatureNode* rendering;
        const core::FeatureNode* library;
    } const cases[] = {
        {quality->symbol, 0, quality, quality},
        {quality->symbol, 3, nullptr, quality},
        {y->symbol, 0, y, y},
        {y->symbol, 9, y, y},
        {int16_t(-5), 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symbol << "/" << c.variant);
        EXPECT_EQ(core::FindFeatureBySymbolVariant(c.symbol, c.variant, rc_), c.rendering);
        EXPECT_EQ(core::FindFeatureBySymbol(c.symbol, rc_), c.library);
    }
    EXPECT_EQ(core::FindFeatureBySymbolVariant(quality->symbol, 0, nullptr), nullptr);
}

}  // namespace

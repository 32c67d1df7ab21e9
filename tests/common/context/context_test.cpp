// Printer contexts and the context cache, driven by the test clock.
#include <gtest/gtest.h>

#include <cstring>

#include "common/context/context.h"
#include "common/context/environment.h"
#include "common/context/hooks.h"
#include "common/context/locks.h"
#include "common/context/modules.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"
#include "tests/support/machine_fixture.h"

namespace {

using namespace core;

class ContextCacheTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        PurgeContextCache(1);
        ASSERT_EQ(coretest::InstallVdlxDriver(), DWORD(ERROR_SUCCESS));
        for (const char16_t* name : {u"P1", u"P2", u"P3"}) {
            ASSERT_EQ(coretest::AddVdlxPrinter(name), DWORD(ERROR_SUCCESS));
        }
        VxClockSet(1000);
    }
    void TearDown() override {
        PurgeContextCache(1);
        for (HANDLE h : handles_) ClosePrinter(h);
        MachineTest::TearDown();
    }
    HANDLE Open(const char16_t* name) {
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name), &h, nullptr));
        handles_.push_back(h);
        return h;
    }
    // A bare context opened the way every caller opens one (mode 4).
    PrinterContext* Bare(HANDLE h, uint32_t owner, uint16_t flags = 4) {
        return BuildContext(h, h, nullptr, flags, owner, 0, nullptr);
    }
    // An open that must not reuse `parked`: it builds a new context, which is destroyed.
    void ExpectFresh(HANDLE h, uint32_t owner, uint16_t flags, PrinterContext* parked, int hint = 0) {
        PrinterContext* c = BuildContext(h, h, nullptr, flags, owner, hint, nullptr);
        ASSERT_NE(c, nullptr);
        // The parked context may have been freed and its address reused:
        // tell contexts apart by the marker each test puts into the parked one.
        EXPECT_TRUE(c != parked || c->activeDialogId != kMarker);
        ReleaseContext(c, kReleaseDestroy);
    }
    static constexpr uint64_t kMarker = 0x5EED;
    std::vector<HANDLE> handles_;
};

TEST_F(ContextCacheTest, BareContextCarriesNamesModulesAndHistory) {
    HANDLE h = Open(u"P1");
    PrinterContext* c = Bare(h, kOwnerUserInterface);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->devmode, nullptr);
    EXPECT_EQ(c->modelImage, nullptr);
    ASSERT_NE(c->workArea, nullptr);
    EXPECT_EQ(std::u16string(c->workArea->printerName), u"P1");
    EXPECT_EQ(std::u16string(c->workArea->driverName), u"VDLX Office Printer");
    EXPECT_EQ(c->workArea->openMode, 4);
    EXPECT_EQ(c->workArea->useMutex, 1u);
    EXPECT_EQ(c->workArea->adminTest, 1u);
    EXPECT_EQ(c->workArea->remoteState, 2u);
    EXPECT_EQ(std::u16string(c->workArea->languageSection), u"us");
    ASSERT_NE(c->workArea->moduleList, nullptr);
    EXPECT_EQ(c->workArea->moduleList->count, kFeatureModuleCount);
    EXPECT_NE(c->workArea->moduleList->rows[4].privateBlock, nullptr);  // chapters keep 8 bytes
    EXPECT_EQ(c->workArea->moduleList->rows[0].privateBlock, nullptr);
    for (BYTE* hb : c->workArea->historyBuffers) EXPECT_NE(hb, nullptr);
    EXPECT_NE(c->workArea->snapshotBuffer, nullptr);
    ASSERT_NE(c->settingTable, nullptr);
    EXPECT_EQ(c->settingTable->count, kSettingCount);
    ASSERT_NE(FindContextSetting(c, 10001), nullptr);
    EXPECT_EQ(FindContextSetting(c, 10001)->id, 10001u);
    ASSERT_NE(c->driverDefaults, nullptr);
    EXPECT_EQ(std::u16string(DefaultText(c, kDefDataIniName)), u"Marlit.ini");
    // Without a settings buffer a setting reads 0 and writes nothing.
    EXPECT_EQ(GetSettingValue(c, 7), 0u);
    EXPECT_EQ(SetSettingValue(c, 7, 2), 0);
    ReleaseContext(c, kReleaseDestroy);
}

// The destroy step of the test's forms: what it found in the module's block.
struct ModuleStateSeen {
    int calls = 0;
    uint64_t marker = 0;
};
ModuleStateSeen g_moduleStateSeen;
void RecordModuleState(PrinterContext* ctx) {
    ++g_moduleStateSeen.calls;
    // A context whose build failed may have no work area yet.
    if (ctx->workArea && ctx->workArea->moduleState)
        std::memcpy(&g_moduleStateSeen.marker, ctx->workArea->moduleState, 8);
}

TEST_F(ContextCacheTest, ModuleStateFollowsTheFormsFromBuildToDestroy) {
    HANDLE h = Open(u"P1");
    // The core's own forms (those of the settings-rules module) keep no block.
    PrinterContext* plain = Bare(h, kOwnerUserInterface);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->workArea->moduleState, nullptr);
    ReleaseContext(plain, kReleaseDestroy);

    ContextForms forms{};
    forms.moduleStateSize = 48;
    forms.destroyContext = RecordModuleState;
    SetContextForms(&forms);
    g_moduleStateSeen = {};
    PrinterContext* a = Bare(h, kOwnerUserInterface, 0x804);
    ASSERT_NE(a, nullptr);
    auto* block = static_cast<BYTE*>(a->workArea->moduleState);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(block[i], 0) << i;
    const uint64_t marker = 0x1122334455667788u;
    std::memcpy(block, &marker, 8);
    // A parked context keeps its block: the destroy step has not run.
    CloseContext(a);
    EXPECT_EQ(g_moduleStateSeen.calls, 0);
    PrinterContext* b = Bare(h, kOwnerUserInterface, 0x804);
    ASSERT_EQ(b, a);
    EXPECT_EQ(b->workArea->moduleState, block);
    // Destroyed: the destroy step still finds the block, then it goes.
    const uint64_t destroyed = DestroyedContextCount();
    ReleaseContext(b, kReleaseDestroy);
    EXPECT_EQ(DestroyedContextCount(), destroyed + 1);
    EXPECT_EQ(g_moduleStateSeen.calls, 1);
    EXPECT_EQ(g_moduleStateSeen.marker, marker);

    // A context whose block cannot be allocated is not built; every context
    // built has its block.
    int refused = 0;
    for (int n = 0; n < 1000; ++n) {
        FailAllocationsAfter(n);
        PrinterContext* c = Bare(h, kOwnerUserInterface);
        FailAllocationsAfter(-1);
        if (!c) {
            ++refused;
            continue;
        }
        EXPECT_NE(c->workArea->moduleState, nullptr);
        ReleaseContext(c, kReleaseDestroy);
        break;
    }
    EXPECT_GT(refused, 0);
    SetContextForms(nullptr);
}

TEST_F(ContextCacheTest, ModelBackedOpenFailsWhileNoModelCanBeLoaded) {
    HANDLE h = Open(u"P1");
    uint64_t before = DestroyedContextCount();
    for (uint16_t mode : {0, 1, 2, 3}) EXPECT_EQ(BuildContext(h, h, nullptr, mode, kOwnerUserInterface, 0, nullptr), nullptr);
    EXPECT_EQ(OpenContext(h, h, nullptr, kOwnerUserInterface), nullptr);
    EXPECT_EQ(DestroyedContextCount(), before + 5);
    EXPECT_EQ(CachedContextCount(2), 0);  // a failed open is never parked
}

TEST_F(ContextCacheTest, ReuseWithin500msAndNewContextAfter501) {
    HANDLE h = Open(u"P1");
    PrinterContext* a = Bare(h, kOwnerUserInterface, 0x804);
    ASSERT_NE(a, nullptr);
    CloseContext(a);
    EXPECT_EQ(CachedContextCount(2), 1);
    VxClockAdvance(500);
    PrinterContext* b = Bare(h, kOwnerUserInterface, 0x804);
    EXPECT_EQ(b, a);
    CloseContext(b);
    uint64_t destroyed = DestroyedContextCount();
    VxClockAdvance(501);
    PrinterContext* c = Bare(h, kOwnerUserInterface, 0x804);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(DestroyedContextCount(), destroyed + 1);  // the stale one was destroyed
    EXPECT_EQ(CachedContextCount(2), 0);
    ReleaseContext(c, kReleaseDestroy);
}

TEST_F(ContextCacheTest, TickWrapNeitherKeepsStaleNorDropsYoungContexts) {
    HANDLE h = Open(u"P1");
    VxClockSet(0xFFFFFF00u);
    PrinterContext* a = Bare(h, kOwnerUserInterface, 0x804);
    CloseContext(a);
    VxClockAdvance(0x200);  // 512 ms later, across the wrap
    EXPECT_EQ(PurgeContextCache(0), 1);

    VxClockSet(0xFFFFFF00u);
    PrinterContext* b = Bare(h, kOwnerUserInterface, 0x804);
    CloseContext(b);
    VxClockAdvance(0x150);  // 336 ms later, across the wrap: still young
    EXPECT_EQ(PurgeContextCache(0), 0);
    EXPECT_EQ(Bare(h, kOwnerUserInterface, 0x804), b);
    ReleaseContext(b, kReleaseDestroy);
}

TEST_F(ContextCacheTest, FullTableEvictsTheOlderEntry) {
    HANDLE h1 = Open(u"P1"), h2 = Open(u"P2"), h3 = Open(u"P3");
    PrinterContext* a = Bare(h1, kOwnerUserInterface);
    PrinterContext* b = Bare(h2, kOwnerUserInterface);
    PrinterContext* c = Bare(h3, kOwnerUserInterface);
    b->activeDialogId = kMarker;
    CloseContext(b);  // parked first: the older one
    VxClockAdvance(10);
    CloseContext(a);
    uint64_t destroyed = DestroyedContextCount();
    VxClockAdvance(10);
    CloseContext(c);
    EXPECT_EQ(DestroyedContextCount(), destroyed + 1);
    EXPECT_EQ(CachedContextCount(2), 2);
    ExpectFresh(h2, kOwnerUserInterface, 0x804, b);  // b was evicted
    PrinterContext* again = Bare(h1, kOwnerUserInterface, 0x804);
    EXPECT_EQ(again, a);
    ReleaseContext(again, kReleaseDestroy);
}

TEST_F(ContextCacheTest, EqualStampsEvictSlotZero) {
    HANDLE h1 = Open(u"P1"), h2 = Open(u"P2"), h3 = Open(u"P3");
    PrinterContext* a = Bare(h1, kOwnerUserInterface);
    PrinterContext* b = Bare(h2, kOwnerUserInterface);
    PrinterContext* c = Bare(h3, kOwnerUserInterface);
    a->activeDialogId = kMarker;
    CloseContext(a);  // slot 0
    CloseContext(b);  // slot 1, same stamp
    CloseContext(c);
    ExpectFresh(h1, kOwnerUserInterface, 0x804, a);
    PrinterContext* kept = Bare(h2, kOwnerUserInterface, 0x804);
    EXPECT_EQ(kept, b);
    ReleaseContext(kept, kReleaseDestroy);
}

TEST_F(ContextCacheTest, CapabilityContextsOnlyMatchCapabilityOpens) {
    HANDLE h = Open(u"P1");
    PrinterContext* caps = Bare(h, kOwnerDeviceCapabilities);
    ReleaseContext(caps, kReleaseParkCapabilities);
    EXPECT_EQ(CachedContextCount(1), 1);
    PrinterContext* ui = Bare(h, kOwnerUserInterface, 0x804);
    EXPECT_NE(ui, caps);
    EXPECT_EQ(Bare(h, kOwnerDeviceCapabilities, 0x804), caps);
    // Parked with kind 0 it lands in table 2, where capability opens never look.
    ReleaseContext(caps, kReleaseParkShared);
    EXPECT_EQ(CachedContextCount(2), 1);
    PrinterContext* other = Bare(h, kOwnerDeviceCapabilities, 0x804);
    EXPECT_NE(other, caps);
    ReleaseContext(other, kReleaseDestroy);
    ReleaseContext(ui, kReleaseDestroy);
}

TEST_F(ContextCacheTest, FlagWordRules) {
    HANDLE h1 = Open(u"P1");
    HANDLE h1b = Open(u"P1");
    struct Case {
        uint16_t parkFlags, openFlags;
        bool otherHandle;
        bool reused;
    };
    const Case cases[] = {
        {0x004, 0x004, false, false},  // non-zero flags without 0x800 never reuse
        {0x004, 0x804, false, true},   // 0x800 allows reuse
        {0x004, 0x804, true, false},   // another handle without 0x1000
        {0x004, 0x1804, true, true},   // any handle
        {0x304, 0x804, false, false},  // no-lock/no-admin-test context not handed to a plain open
        {0x304, 0xB04, false, true},   // ... but to an open with the same locking rules
        {0x104, 0x904, false, true},
        {0x104, 0xA04, false, false},
        {0x005, 0x804, false, false},  // another open mode
    };
    for (const Case& k : cases) {
        PurgeContextCache(1);
        PrinterContext* a = Bare(h1, kOwnerUserInterface, k.parkFlags);
        ASSERT_NE(a, nullptr);
        CloseContext(a);
        HANDLE asker = k.otherHandle ? h1b : h1;
        PrinterContext* b = Bare(asker, kOwnerUserInterface, k.openFlags);
        EXPECT_EQ(b == a, k.reused) << std::hex << k.parkFlags << " " << k.openFlags;
        if (b == a) {
            EXPECT_EQ(b->printer, asker);  // the new caller's handle
        }
        ReleaseContext(b, kReleaseDestroy);
    }
}

TEST_F(ContextCacheTest, RenderingOwnerAndSharedDataPaths) {
    HANDLE h = Open(u"P1");
    PrinterContext* r = Bare(h, kOwnerRendering);
    r->activeDialogId = kMarker;
    EXPECT_EQ(r->workArea->owner, kOwnerRenderingStored);
    CloseContext(r);
    ExpectFresh(h, kOwnerUserInterface, 0x804, r);
    EXPECT_EQ(Bare(h, kOwnerRendering, 0x804), r);
    ReleaseContext(r, kReleaseDestroy);

    SetForceSharedDataPaths(1);
    PrinterContext* s = Bare(h, kOwnerUserInterface);
    SetForceSharedDataPaths(0);
    EXPECT_EQ(s->workArea->owner, kOwnerUserInterface + kOwnerSharedDataPaths);
    ReleaseContext(s, kReleaseDestroy);
}

TEST_F(ContextCacheTest, SilentDevmodeHintTwoNeedsSheetMode2) {
    HANDLE h = Open(u"P1");
    PrinterContext* a = Bare(h, kOwnerSilentDevmode);
    a->activeDialogId = kMarker;
    CloseContext(a);
    ExpectFresh(h, kOwnerSilentDevmode, 0x804, a, 2);
    PurgeContextCache(1);
    a = Bare(h, kOwnerSilentDevmode);
    a->workArea->sheetModeFlags = 2;
    CloseContext(a);
    EXPECT_EQ(BuildContext(h, h, nullptr, 0x804, kOwnerSilentDevmode, 2, nullptr), a);
    ReleaseContext(a, kReleaseDestroy);
}

TEST_F(ContextCacheTest, BinstroBitZeroIsNeverParked) {
    HANDLE h = Open(u"P1");
    PrinterContext* a = Bare(h, kOwnerUserInterface);
    // Give the bare context a settings buffer with the 64-bit area offsets.
    a->devmode = static_cast<BYTE*>(AllocZeroed(kDevmodeWorkSize));
    const uint16_t offs[3] = {0, 1236, 6500};
    std::memcpy(a->devmode + 361, offs, sizeof offs);
    ASSERT_EQ(SetSettingValue(a, 725, 1), 1);
    uint64_t destroyed = DestroyedContextCount();
    CloseContext(a);
    EXPECT_EQ(DestroyedContextCount(), destroyed + 1);
    EXPECT_EQ(CachedContextCount(2), 0);
}

TEST_F(ContextCacheTest, PurgeCounts) {
    HANDLE h1 = Open(u"P1"), h2 = Open(u"P2");
    CloseContext(Bare(h1, kOwnerUserInterface));
    ReleaseContext(Bare(h2, kOwnerDeviceCapabilities), kReleaseParkCapabilities);
    EXPECT_EQ(PurgeContextCache(0), 0);
    EXPECT_EQ(PurgeContextCache(1), 2);
    EXPECT_EQ(CachedContextCount(1) + CachedContextCount(2), 0);
}

TEST_F(ContextCacheTest, SettingsMutexSkippedForNoLockContexts) {
    HANDLE h = Open(u"P1");
    PrinterContext* c = Bare(h, kOwnerUserInterface, 0x104);
    unsigned before = SettingsMutexWaitCount();
    LockSettingsFiles(c);
    UnlockSettingsFiles(c);
    EXPECT_EQ(SettingsMutexWaitCount(), before);
    LockSettingsFiles(nullptr);
    LockSettingsFiles(nullptr);  // recursive on one thread
    UnlockSettingsFiles(nullptr);
    UnlockSettingsFiles(nullptr);
    EXPECT_EQ(SettingsMutexWaitCount(), before + 2);
    unsigned admin = AdministratorCheckCount();
    PrinterContext* noAdmin = Bare(h, kOwnerUserInterface, 0x204);
    EXPECT_EQ(IsAdminForContext(noAdmin), 1);
    EXPECT_EQ(AdministratorCheckCount(), admin);
    ReleaseContext(noAdmin, kReleaseDestroy);
    ReleaseContext(c, kReleaseDestroy);
}

// Within one build the printer's information and its driver's record are
// read once, each request answered with a copy of its own; the next build
// reads them again, so a change made meanwhile is seen there.
TEST_F(ContextCacheTest, OneBuildReadsThePrinterAndItsDriverOnce) {
    HANDLE h = Open(u"P1"), other = Open(u"P2");
    const unsigned printerReads = PrinterInfoReadCount(), driverReads = DriverInfoReadCount();
    auto dataFile = [&]() {
        BYTE* block = GetPrinterDriverInfo(h, 3);
        if (!block) return std::u16string(u"(none)");
        std::u16string name = reinterpret_cast<const DRIVER_INFO_3W*>(block)->pDataFile;
        FreeMemory(block);
        return name;
    };
    const std::u16string driverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
    VX_DRIVER_SETUP changed{u"VDLX Office Printer", u"Corvel.dll", u"Ostrel.dll", u"OTHER.VDL",
                            nullptr, nullptr, nullptr, nullptr};
    {
        OpenScopeAnswers answers(h, nullptr, 0);
        DWORD sizeA = 0, sizeB = 0;
        BYTE* a = GetPrinterInfo(h, 2, &sizeA);
        BYTE* b = GetPrinterInfo(h, 2, &sizeB);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(sizeA, sizeB);
        FreeMemory(a);  // the copy stands on its own: its texts are in it
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(b);
        for (const void* p : {static_cast<const void*>(info->pPrinterName), static_cast<const void*>(info->pDriverName),
                              static_cast<const void*>(info->pPortName)}) {
            EXPECT_GE(static_cast<const BYTE*>(p), b);
            EXPECT_LT(static_cast<const BYTE*>(p), b + sizeB);
        }
        EXPECT_EQ(std::u16string(info->pPrinterName), u"P1");
        EXPECT_EQ(std::u16string(info->pDriverName), u"VDLX Office Printer");
        FreeMemory(b);
        EXPECT_EQ(dataFile(), driverDir + u"VDLXOF1.VDL");
        // Changed during the build: the build goes on with what it read.
        ASSERT_EQ(VxSpoolerInstallDriver(&changed), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(dataFile(), driverDir + u"VDLXOF1.VDL");
        EXPECT_EQ(PrinterInfoReadCount(), printerReads + 1);
        EXPECT_EQ(DriverInfoReadCount(), driverReads + 1);
        // Another printer's handle is asked every time.
        FreeMemory(GetPrinterInfo(other, 2));
        FreeMemory(GetPrinterInfo(other, 2));
        EXPECT_EQ(PrinterInfoReadCount(), printerReads + 3);
    }
    EXPECT_EQ(dataFile(), driverDir + u"OTHER.VDL");
    EXPECT_EQ(dataFile(), driverDir + u"OTHER.VDL");
    EXPECT_EQ(DriverInfoReadCount(), driverReads + 3);
}

TEST_F(ContextCacheTest, PrinterFactsAreCached) {
    HANDLE h = Open(u"P1");
    PrinterContext* c = Bare(h, kOwnerUserInterface);
    c->workArea->remoteState = 0;
    unsigned reads = PrinterInfoReadCount();
    EXPECT_EQ(IsRemotePrinter(c), 0);
    EXPECT_EQ(IsRemotePrinter(c), 0);
    EXPECT_EQ(PrinterInfoReadCount(), reads + 1);
    c->workArea->attributes = 0x840;
    EXPECT_EQ(IsBidiEnabledPrinter(c), 0x800u);
    ReleaseContext(c, kReleaseDestroy);
}

}  // namespace

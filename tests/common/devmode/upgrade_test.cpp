// Device-mode version comparison, the step-by-step conversion through the
// fixture model's ZKT_ConvertDevmode rules (each run moves rdmScaleH up by
// one), and the printer defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/context/hooks.h"
#include "common/devmode/upgrade.h"
#include "common/model/compile_state.h"
#include "common/model/image.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

TEST(DevmodeUpgrade, VersionTable) {
    struct {
        uint32_t a, b;
        int expected;
    } cases[] = {{320, 332, 1}, {331, 332, 1}, {332, 332, 0}, {333, 332, 0}, {340, 332, 0}, {299, 332, 2},
                 {250, 332, 2}, {400, 332, 0}, {150, 250, 2}, {299, 299, 2}, {0, 332, 2},   {300, 332, 1},
                 {450, 332, 0}, {332, 400, 2}, {399, 332, 0}};
    for (auto& c : cases) EXPECT_EQ(CompareVersionNumbers(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

TEST(DevmodeUpgrade, AnotherMajorVersionIsForeign) {
    struct {
        uint32_t version;
        int foreign;
    } cases[] = {{332, 0}, {300, 0}, {399, 0}, {320, 0}, {400, 1}, {450, 1}, {299, 1}, {0, 1}, {1332, 1}};
    for (auto& c : cases) EXPECT_EQ(IsForeignDevmodeVersion(c.version), c.foreign) << c.version;
}

std::vector<BYTE> DevmodeOfVersion(uint16_t dmSize, uint32_t version) {
    // dmSize public bytes plus a 1016-byte private part; dmSize goes to bytes 68-69, and the
    // version to dmSize+137 (357 for 220, the offset ContextVersion reads).
    std::vector<BYTE> b(size_t(dmSize) + 1016, 0);
    b[68] = BYTE(dmSize);
    b[69] = BYTE(dmSize >> 8);
    for (int i = 0; i < 4; ++i) b[dmSize + 137 + i] = BYTE(version >> (8 * i));
    return b;
}

TEST(DevmodeUpgrade, CompareDevmodeVersionReadsBehindDmSize) {
    // Null gives -1; 332, the default private version, is the reference that every other version
    // is compared against.
    EXPECT_EQ(CompareDevmodeVersion(nullptr), -1);
    EXPECT_EQ(DefaultNumber(nullptr, kDefPrivateVersion), 332);
    EXPECT_EQ(CompareDevmodeVersion(DevmodeOfVersion(220, 320).data()), 1);
    EXPECT_EQ(CompareDevmodeVersion(DevmodeOfVersion(220, 332).data()), 0);
    EXPECT_EQ(CompareDevmodeVersion(DevmodeOfVersion(220, 400).data()), 0);
    // 188 and 212 show the version is found by following dmSize, not at a fixed offset.
    EXPECT_EQ(CompareDevmodeVersion(DevmodeOfVersion(188, 320).data()), 1);
    EXPECT_EQ(CompareDevmodeVersion(DevmodeOfVersion(212, 250).data()), 2);
}

class DevmodeUpgradeModel : public coretest::SettingsContextTest {
protected:
    // Compiles the fixture model, serializes it into block_ at the computed size, relocates it
    // into the context and allocates the evaluation stack; tests that need rules call this first.
    void LoadModel() {
        std::ifstream in(testsupport::FixturesDir() + "/models/devmode/DMTEST.VDL", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        ModelCompileState* state = CompileModelMemory(text.data(), text.size());
        ASSERT_NE(state, nullptr);
        const uint64_t length = ComputeImageSize(*state);
        block_ = AllocImageBlock(length);
        ASSERT_NE(block_, nullptr);
        ASSERT_NE(SerializeModelImage(block_, length, state), 0u);
        ctx_->modelImage = RelocateModelImage(block_, length);
        ASSERT_NE(ctx_->modelImage, nullptr);
        ASSERT_EQ(AllocEvalStack(ctx_), 0);
    }
    void TearDown() override {
        // The evaluation stack is freed only when a model was loaded, so a test that never calls
        // LoadModel does not free it.
        if (ctx_ && ctx_->modelImage) {
            FreeEvalStack(ctx_);
            ctx_->modelImage = nullptr;
        }
        FreeMemory(block_);
        SettingsContextTest::TearDown();
    }
    uint32_t ContextVersion() {
        uint32_t v;
        // Reads the 4 version bytes at 357 of the context devmode through memcpy, in host byte
        // order.
        std::memcpy(&v, ctx_->devmode + 357, 4);
        return v;
    }
    // The double cast keeps the 32-bit pattern, so negative values survive.
    int32_t Get(uint16_t id) { return int32_t(uint32_t(GetSettingValue(ctx_, id))); }
    BYTE* block_ = nullptr;
};

TEST_F(DevmodeUpgradeModel, ConversionRunsOncePerStep) {
    LoadModel();
    struct {
        uint32_t from;
        int result;
        int32_t scale;  // 100 + the number of runs
    } cases[] = {{320, 1, 112}, {331, 1, 101}, {332, 0, 100}, {333, 0, 100}, {400, 0, 100}, {250, 0, 100}};
    for (auto& c : cases) {
        // Resets scale, conversion setting and context version for each case, so results don't
        // carry over.
        SetSettingValue(ctx_, sid::rdmScaleH, 100);
        SetSettingValue(ctx_, kConvertVersionSetting, 0);
        std::memset(ctx_->devmode + 357, 0, 4);
        std::vector<BYTE> dm = DevmodeOfVersion(220, c.from);
        EXPECT_EQ(UpgradeDevmodeVersion(dm.data(), ctx_), c.result) << c.from;
        EXPECT_EQ(Get(sid::rdmScaleH), c.scale) << c.from;
        if (c.result) {
            EXPECT_EQ(ContextVersion(), 332u) << c.from;
            EXPECT_EQ(Get(kConvertVersionSetting), 332) << c.from;
        } else {
            EXPECT_EQ(ContextVersion(), 0u) << "no upgrade due: " << c.from;
        }
    }
    EXPECT_EQ(UpgradeDevmodeVersion(nullptr, ctx_), 0);
}

TEST_F(DevmodeUpgradeModel, RunConvertStepsDirectly) {
    LoadModel();
    SetSettingValue(ctx_, sid::rdmScaleH, 105);
    // From 330 to 332 is two runs, so 105 becomes 107.
    EXPECT_EQ(RunConvertDevmodeSteps(330, 332, ctx_), 1);
    EXPECT_EQ(Get(sid::rdmScaleH), 107);
    // No step when old is not below new.
    EXPECT_EQ(RunConvertDevmodeSteps(332, 332, ctx_), 1);
    EXPECT_EQ(Get(sid::rdmScaleH), 107);
}

TEST_F(DevmodeUpgradeModel, WithoutConversionRulesTheVersionStillRises) {
    // No model at all: no ZKT_ConvertDevmode row.
    SetSettingValue(ctx_, sid::rdmScaleH, 100);
    std::vector<BYTE> dm = DevmodeOfVersion(220, 320);
    // Without a model, the result is 0 and the scale stays put, but the context version is still
    // raised to 332.
    EXPECT_EQ(UpgradeDevmodeVersion(dm.data(), ctx_), 0);
    EXPECT_EQ(ContextVersion(), 332u);
    EXPECT_EQ(Get(sid::rdmScaleH), 100);
    EXPECT_EQ(RunConvertDevmodeSteps(320, 332, ctx_), 0);
}

// ---- printer defaults -------------------------------------------------------------------------

std::vector<BYTE> ReadLockDefaultData(HANDLE printer, DWORD* type) {
    // A 20000-byte buffer is cut down to the size reported back; any failure returns an empty
    // vector.
    std::vector<BYTE> data(20000);
    DWORD needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(kLockDefaultDataName), type, data.data(), DWORD(data.size()),
                        &needed) != ERROR_SUCCESS)
        return {};
    data.resize(needed);
    return data;
}

TEST_F(DevmodeUpgradeModel, EstablishOnAnEmptyPrinter) {
    LoadModel();
    SetSettingValue(ctx_, sid::rdmScaleH, 10);  // refused by the model
    SetSettingValue(ctx_, sid::dmCopies, 3);
    std::vector<BYTE> before(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize);
    // Returns 1 and leaves the context devmode byte for byte as it was; only the stored copy is
    // validated.
    EXPECT_EQ(EstablishPrinterDefaults(ctx_), 1);
    EXPECT_EQ(std::memcmp(before.data(), ctx_->devmode, kDevmodeWorkSize), 0) << "current settings unchanged";
    DWORD type = 0;
    std::vector<BYTE> stored = ReadLockDefaultData(printer_, &type);
    ASSERT_EQ(stored.size(), size_t(kDevmodeWorkSize));
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // The stored copy holds the re-validated settings: rdmScaleH repaired.
    EXPECT_EQ(stored[442] | stored[443] << 8, 100);
    EXPECT_EQ(stored[86] | stored[87] << 8, 3);
    EXPECT_EQ(uint32_t(GetDefaultSettingValue(ctx_, sid::rdmScaleH)), 100u);
    // The work area's lock-default image matches the stored value byte for byte.
    EXPECT_EQ(std::memcmp(stored.data(), ctx_->workArea->lockDefaultImage, kDevmodeWorkSize), 0);
}

TEST_F(DevmodeUpgradeModel, StoredLockDefaultDataIsTakenAndRevalidated) {
    LoadModel();
    std::vector<BYTE> image(ctx_->devmode, ctx_->devmode + kDevmodeWorkSize);
    // 44 + 1*256 = 300.
    image[442] = 44;  // rdmScaleH 300
    image[443] = 1;
    image[86] = 7;    // dmCopies 7
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(kLockDefaultDataName), REG_BINARY, image.data(),
                              kDevmodeWorkSize),
              DWORD(ERROR_SUCCESS));
    SetSettingValue(ctx_, sid::rdmScaleH, 250);
    EXPECT_EQ(EstablishPrinterDefaults(ctx_), 1);
    // The current setting of 250 stays, while the defaults take 300 and 7 from the stored image.
    EXPECT_EQ(Get(sid::rdmScaleH), 250);
    EXPECT_EQ(uint32_t(GetDefaultSettingValue(ctx_, sid::rdmScaleH)), 300u);
    EXPECT_EQ(uint32_t(GetDefaultSettingValue(ctx_, sid::dmCopies)), 7u);

    // A stored value of another size is not taken: the copy stays as it was.
    std::vector<BYTE> shortValue(100, 0xEE);
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(kLockDefaultDataName), REG_BINARY, shortValue.data(), 100),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(EstablishPrinterDefaults(ctx_), 1);
    EXPECT_EQ(uint32_t(GetDefaultSettingValue(ctx_, sid::rdmScaleH)), 300u);
    DWORD type = 0;
    EXPECT_EQ(ReadLockDefaultData(printer_, &type).size(), size_t(kDevmodeWorkSize));

    // A whole buffer of another layout is not taken either.
    image[361] = 9;
    image[442] = 200;
    image[443] = 0;
    ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(kLockDefaultDataName), REG_BINARY, image.data(),
                              kDevmodeWorkSize),
              DWORD(ERROR_SUCCESS));
    EXPECT_EQ(EstablishPrinterDefaults(ctx_), 1);
    EXPECT_EQ(uint32_t(GetDefaultSettingValue(ctx_, sid::rdmScaleH)), 300u);
    // A null context gives 0.
    EXPECT_EQ(EstablishPrinterDefaults(nullptr), 0);
}

}  // namespace

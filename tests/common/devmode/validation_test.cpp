// Setting validation against the fixture model fixtures/models/devmode/
// DMTEST.VDL: list features with hidden and disabled options (hidden or
// disabled while rdmFuncSelectWaterMark is 1, or always), Boolean switches,
// Numeric ranges 25-400, value-mapped settings and the repair rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/context/modules.h"
#include "common/context/paths.h"
#include "common/devmode/validation.h"
#include "common/model/compile_state.h"
#include "common/model/image.h"
#include "common/model/loaded.h"
#include "common/rules/evaluator.h"
#include "common/settings/setting_ids.h"
#include "common/settings/values.h"
#include "tests/support/context_support.h"

using namespace core;

namespace {

// Stored values of the fixture's options (the settings' value maps).
constexpr int32_t kMediaNormal = 1, kMediaRecycled = 260, kMediaColor = 264, kMediaLetterhead = 265,
                  kMediaSpecial1 = 258;
constexpr int32_t kDuplexLong = 3, kBookletLeft = 22;
constexpr int32_t kMatchingText = 1, kCmmKey6 = 205;

class DevmodeModelTest : public coretest::SettingsContextTest {
protected:
    void SetUp() override {
        SettingsContextTest::SetUp();
        std::ifstream in(testsupport::FixturesDir() + "/models/devmode/DMTEST.VDL", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        const std::string text = s.str();
        ASSERT_FALSE(text.empty());
        ModelCompileState* state = CompileModelMemory(text.data(), text.size());
        ASSERT_NE(state, nullptr);
        const uint64_t length = ComputeImageSize(*state);
        block_ = AllocImageBlock(length);
        ASSERT_NE(block_, nullptr);
        ASSERT_NE(SerializeModelImage(block_, length, state), 0u);
        ModelDescriptionImage* image = RelocateModelImage(block_, length);
        ASSERT_NE(image, nullptr);
        ctx_->modelImage = image;
        ASSERT_EQ(AllocEvalStack(ctx_), 0);
        Set(sid::dmOrientation, 1);
    }
    void TearDown() override {
        if (ctx_) {
            FreeEvalStack(ctx_);
            ctx_->modelImage = nullptr;
        }
        FreeMemory(block_);
        SettingsContextTest::TearDown();
    }
    void Set(uint16_t id, int32_t v) { SetSettingValue(ctx_, id, SettingWord(uint32_t(v))); }
    int32_t Get(uint16_t id) { return int32_t(uint32_t(GetSettingValue(ctx_, id))); }
    SettingDescriptor* D(uint16_t id) { return FindContextSetting(ctx_, id); }
    int Check(uint16_t id, int32_t v) { return CheckSettingValue(D(id), id, v, ctx_); }
    int Quiet(uint16_t id, int32_t v) { return CheckSettingValueQuiet(D(id), id, v, ctx_); }
    BYTE* block_ = nullptr;
};

TEST_F(DevmodeModelTest, FixtureRanges) {
    const FeatureNode* f = GetFeature(sid::rdmScaleH, ctx_);
    ASSERT_NE(f, nullptr);
    const auto* range = static_cast<const NumericValueBlock*>(f->optionData);
    EXPECT_EQ(range->minimum, 25);
    EXPECT_EQ(range->maximum, 400);
    EXPECT_EQ(GetFeatureDefault(sid::rdmScaleH, ctx_), 100);
}

struct CheckCase {
    uint16_t id;
    int32_t value;
    int stamp;   // rdmFuncSelectWaterMark
    int duplex;  // rdmFuncSelectDuplex
    int check, quiet, allowed, model;
};

TEST_F(DevmodeModelTest, ChecksOfListBooleanAndNumeric) {
    const CheckCase cases[] = {
        // media: RECYCLED hidden and COLOR disabled while the stamp is on
        {54, kMediaNormal, 0, 0, 1, 1, 1, 1},
        {54, kMediaRecycled, 0, 0, 1, 1, 1, 1},
        {54, kMediaRecycled, 1, 0, 4, 0, 0, 0},
        {54, kMediaColor, 1, 0, 5, 1, 1, 1},
        {54, kMediaLetterhead, 1, 0, 1, 1, 1, 1},
        {54, kMediaSpecial1, 0, 0, 0, 0, 0, 0},  // known to the map, not an option
        {54, 9999, 0, 0, 0, 0, 0, 0},            // unknown to the map
        // duplex type: the hidden booklet is reported only while duplex is on
        {94, kBookletLeft, 0, 0, 1, 0, 1, 0},
        {94, kBookletLeft, 0, 1, 4, 0, 0, 0},
        {94, kDuplexLong, 0, 1, 1, 1, 1, 1},
        // colour matching: 200-215 allowed even when hidden
        {133, kCmmKey6, 0, 0, 1, 0, 1, 0},
        {133, kMatchingText, 0, 0, 4, 0, 0, 0},
        // Boolean and Numeric
        {58, 0, 0, 0, 1, 1, 1, 1},
        {58, 1, 0, 0, 1, 1, 1, 1},
        {58, 2, 0, 0, 0, 0, 0, 0},
        {58, -1, 0, 0, 0, 0, 0, 0},
        {89, 25, 0, 0, 1, 1, 1, 1},
        {89, 400, 0, 0, 1, 1, 1, 1},
        {89, 24, 0, 0, 0, 0, 0, 0},
        {89, 401, 0, 0, 0, 0, 0, 0},
        {89, -100, 0, 0, 0, 0, 0, 0},
    };
    for (const CheckCase& c : cases) {
        Set(sid::rdmFuncSelectWaterMark, c.stamp);
        Set(sid::rdmFuncSelectDuplex, c.duplex);
        SCOPED_TRACE(testing::Message() << c.id << " value " << c.value << " stamp " << c.stamp);
        EXPECT_EQ(Check(c.id, c.value), c.check);
        EXPECT_EQ(Quiet(c.id, c.value), c.quiet);
        EXPECT_EQ(IsSettingValueAllowed(c.id, c.value, ctx_), c.allowed);
        EXPECT_EQ(CheckSettingAgainstModel(c.id, c.value, ctx_), c.model);
    }
}

TEST_F(DevmodeModelTest, RangeChecks) {
    EXPECT_EQ(IsSettingValueInRange(sid::rdmScaleH, 10, ctx_), 0);
    EXPECT_EQ(IsSettingValueInRange(sid::rdmScaleH, 100, ctx_), 1);
    // Not Numeric: always in range.
    EXPECT_EQ(IsSettingValueInRange(sid::rdmMediaType, 9999, ctx_), 1);
    EXPECT_EQ(EvaluateSettingRange(D(89), 89, 9999, ctx_, nullptr), 1);
}

TEST_F(DevmodeModelTest, NotInModelAndNoFeature) {
    // The state alone, before any value: described, not in the model, no feature.
    EXPECT_EQ(SettingModelState(sid::rdmScaleH, ctx_), 0);
    EXPECT_EQ(SettingModelState(sid::rdmMediaType, ctx_), 0);
    EXPECT_EQ(SettingModelState(sid::dmDuplex, ctx_), 2);
    EXPECT_EQ(SettingModelState(sid::dmPaperSize, ctx_), 3);
    EXPECT_EQ(SettingModelState(9999, ctx_), 2);
    EXPECT_EQ(SettingModelState(sid::rdmMediaType, nullptr), 2);
    // Symbol 0 (dmDuplex has none) gives 2 everywhere, whatever the value.
    for (int32_t v : {0, 3, 999}) {
        EXPECT_EQ(IsSettingValueAllowed(sid::dmDuplex, v, ctx_), 2);
        EXPECT_EQ(IsSettingValueInRange(sid::dmDuplex, v, ctx_), 2);
        EXPECT_EQ(CheckSettingAgainstModel(sid::dmDuplex, v, ctx_), 2);
        EXPECT_EQ(ValidateSettingValue(sid::dmDuplex, v, ctx_), 2);
    }
    // A described setting whose symbol is cleared is not in the model either.
    D(sid::rdmMediaType)->symbol = 0;
    EXPECT_EQ(SettingModelState(sid::rdmMediaType, ctx_), 2);
    EXPECT_EQ(IsSettingValueAllowed(sid::rdmMediaType, kMediaNormal, ctx_), 2);
    EXPECT_EQ(ValidateSettingValue(sid::rdmMediaType, 9999, ctx_), 2);
    // A symbol without a feature: 3, untouched.
    Set(sid::dmPaperSize, 9999);
    EXPECT_EQ(ValidateSettingValue(sid::dmPaperSize, 9999, ctx_), 3);
    EXPECT_EQ(Get(sid::dmPaperSize), 9999);
    EXPECT_EQ(IsSettingValueAllowed(9999, 1, ctx_), 2);
    EXPECT_EQ(IsSettingValueAllowed(sid::rdmMediaType, 1, nullptr), 2);
}

TEST_F(DevmodeModelTest, OverridesOfTheLastStep) {
    // rdmUserPrintMacro 160 and rdmColorMode 255 pass even against a list
    // that does not have them.
    const FeatureNode* media = GetFeature(sid::rdmMediaType, ctx_);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(EvaluateSettingValue(D(179), 179, 160, ctx_, media), 1);
    EXPECT_EQ(EvaluateSettingValue(D(179), 179, 161, ctx_, media), 0);
    EXPECT_EQ(EvaluateSettingValue(D(134), 134, 255, ctx_, media), 1);
    EXPECT_EQ(EvaluateSettingValue(D(134), 134, 254, ctx_, media), 0);
    EXPECT_EQ(Check(179, 160), 1);
}

TEST_F(DevmodeModelTest, ValidateRepairs) {
    struct Case {
        uint16_t id;
        int32_t value;
        int stamp;
        uint32_t mergeFlags;
        int32_t after;
    } cases[] = {
        {sid::rdmPresetNo, 120, 0, 0, 120},  // preset 1 in the old numbering: left
        {sid::rdmPresetNo, 118, 0, 0, 118},  // no preset: left
        {sid::rdmPresetNo, 200, 0, 0, 0},    // reset to option 0
        {sid::rdmPresetNo, 255, 0, 0, -1},   // low byte 255 (a signed byte): left
        {sid::rdmScaleH, 10, 0, 0, 100},     // model default
        {sid::rdmScaleH, 10, 0, kMergeClampScale, 25},
        {sid::rdmScaleH, 500, 0, kMergeClampScale, 400},
        {sid::rdmScaleV, 10, 0, kMergeClampScale, 25},
        {sid::rdmScaleH, 250, 0, 0, 250},    // valid: kept
        {sid::rdmMediaType, kMediaRecycled, 1, 0, kMediaNormal},
        {sid::rdmMediaType, kMediaRecycled, 1, kMergeKeepHidden, kMediaRecycled},
        {sid::rdmMediaType, kMediaRecycled, 1, kMergeClampScale, kMediaNormal},
        {sid::rdmMediaType, kMediaColor, 1, 0, kMediaColor},  // disabled: kept
        {sid::rdmMediaType, 9999, 0, kMergeKeepHidden, kMediaNormal},
        {sid::rdmFuncSelectDuplex, 5, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " value " << c.value << " flags " << c.mergeFlags);
        Set(sid::rdmFuncSelectWaterMark, c.stamp);
        ctx_->workArea->mergeFlags = c.mergeFlags;
        Set(c.id, c.value);
        EXPECT_EQ(ValidateSettingValue(c.id, c.value, ctx_), 1);
        EXPECT_EQ(Get(c.id), c.after);
    }
}

TEST_F(DevmodeModelTest, OrientationRefusedAfterTheModelRefuses) {
    Set(sid::dmOrientation, 1);
    EXPECT_EQ(IsValidOrientation(2, ctx_), 1);
    Set(sid::rdmFuncSelectWaterMark, 1);  // landscape hidden
    EXPECT_EQ(IsValidOrientation(2, ctx_), 0);
    EXPECT_EQ(IsValidOrientation(5, ctx_), 0);
    EXPECT_EQ(IsValidOrientation(1, ctx_), 1);
    EXPECT_EQ(Get(sid::dmOrientation), 1);
}

TEST_F(DevmodeModelTest, PublicValidatorsThroughTheModel) {
    Set(sid::rdmFuncSelectWaterMark, 0);
    // dmDuplex has no symbol: the fallback 1-3.
    EXPECT_EQ(IsValidDuplex(3, ctx_), 1);
    EXPECT_EQ(IsValidDuplex(4, ctx_), 0);
    // dmPaperSize has a symbol but no feature here: no fallback.
    EXPECT_EQ(IsPaperSizeAllowed(9, ctx_), 0);
    // dmPrintQuality: no feature in the fixture, the listed resolutions.
    EXPECT_EQ(IsValidPrintQuality(600, ctx_), 1);
    EXPECT_EQ(IsValidPrintQuality(333, ctx_), 0);
}

TEST_F(DevmodeModelTest, NupFollowUp) {
    // NUP kind stored values: 1 2-in-1, 2 4-in-1, 9 poster; the 2B layout
    // (stored 2) is hidden.
    Set(sid::rdmFuncSelectNup, 1);
    Set(sid::rdmNUPPOSTKind, 1);
    Set(sid::rdmNUPType, 1);
    EXPECT_EQ(IsSettingValueAllowed(sid::rdmNUPType, 33, ctx_), 1);  // a 4-up layout
    EXPECT_EQ(Get(sid::rdmNUPPOSTKind), 2);
    EXPECT_EQ(Get(sid::rdmNUPType), 1);
    // Kind 2 and a 2-up layout: kind 1 and the first layout of the orientation.
    Set(sid::dmOrientation, 2);
    EXPECT_EQ(IsSettingValueAllowed(sid::rdmNUPType, 1, ctx_), 1);
    EXPECT_EQ(Get(sid::rdmNUPPOSTKind), 1);
    EXPECT_EQ(Get(sid::rdmNUPType), 3);
    // Kind 1 and the hidden 2-up layout: the layout is replaced.
    Set(sid::dmOrientation, 1);
    Set(sid::rdmNUPType, 2);
    IsSettingValueAllowed(sid::rdmNUPType, 2, ctx_);
    EXPECT_EQ(Get(sid::rdmNUPPOSTKind), 1);
    EXPECT_EQ(Get(sid::rdmNUPType), 1);
    // Switch off: nothing moves.
    Set(sid::rdmFuncSelectNup, 0);
    Set(sid::rdmNUPPOSTKind, 1);
    IsSettingValueAllowed(sid::rdmNUPType, 33, ctx_);
    EXPECT_EQ(Get(sid::rdmNUPPOSTKind), 1);
    // The quiet check never writes.
    Set(sid::rdmFuncSelectNup, 1);
    CheckSettingValueQuiet(D(92), 92, 33, ctx_);
    EXPECT_EQ(Get(sid::rdmNUPPOSTKind), 1);
}

// A chosen N-up kind takes a page order of its own. The fixture lists the
// 2-up orders 1 and 2 (2 always hidden) and the 4-up orders 33 and 34, all
// drawn for portrait (their options belong to the map's first block).
// Whatever order it takes, the check of that order (whose follow-up makes
// the kind follow the order, as every merge does) leaves the pair alone.
TEST_F(DevmodeModelTest, NupOrderMovesWithTheKind) {
    struct Case {
        const char* what;
        int orientation, kind, order, moved;
    } const cases[] = {
        {"4 in 1 from left to right", 1, 2, 1, 33},
        {"4 in 1 from right to left", 1, 2, 2, 34},
        {"already 4 in 1", 1, 2, 34, 34},
        {"2 in 1: the same place is hidden, the first offered", 1, 1, 34, 1},
        {"2 in 1 from 4-up down (no such 2-up place)", 1, 1, 37, 1},
        {"9 in 1 is listed nowhere: the same place", 1, 3, 2, 66},
        {"16 in 1 from down right to left", 1, 4, 38, 102},
        {"poster: the first poster order", 1, 9, 1, 32769},
        {"booklet in portrait", 1, 10, 33, 161},
        {"booklet in landscape", 2, 10, 33, 163},
        {"two-sided in landscape", 2, 11, 1, 130},
        // Landscape reads the map's second block: the portrait drawings of
        // the 4-up orders are no landscape options, 2A is.
        {"landscape 4 in 1: none offered, the same place", 2, 2, 2, 34},
        {"landscape 2 in 1 from 4-up", 2, 1, 34, 1},
        {"a kind without orders", 1, 5, 33, 33},
        {"kind 0", 1, 0, 33, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set(sid::dmOrientation, c.orientation);
        Set(sid::rdmFuncSelectNup, 1);
        Set(sid::rdmNUPPOSTKind, c.kind);
        Set(sid::rdmNUPType, c.order);
        EXPECT_EQ(MatchNupKindAndOrder(ctx_, NupLead::kKind), c.moved != c.order ? 1 : 0);
        EXPECT_EQ(Get(sid::rdmNUPPOSTKind), c.kind);
        EXPECT_EQ(Get(sid::rdmNUPType), c.moved);
        if (ClassifyNupType(uint32_t(c.moved), nullptr) != c.kind) continue;
        IsSettingValueAllowed(sid::rdmNUPType, c.moved, ctx_);
        EXPECT_EQ(Get(sid::rdmNUPPOSTKind), c.kind) << "the check moved the kind";
        EXPECT_EQ(Get(sid::rdmNUPType), c.moved) << "the check moved the order";
    }
}

// The other way round, the order leads: the kind becomes the order's kind;
// an order of no kind leaves the kind as it is.
TEST_F(DevmodeModelTest, NupKindFollowsTheOrderThatLeads) {
    struct Case {
        int kind, order, kindAfter;
    } const cases[] = {{1, 33, 2}, {2, 2, 1}, {1, 98, 4}, {2, 32770, 9}, {2, 0, 2}, {3, 200, 3}, {2, 37, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        Set(sid::rdmNUPPOSTKind, c.kind);
        Set(sid::rdmNUPType, c.order);
        EXPECT_EQ(MatchNupKindAndOrder(ctx_, NupLead::kOrder), c.kindAfter != c.kind ? 1 : 0);
        EXPECT_EQ(Get(sid::rdmNUPPOSTKind), c.kindAfter);
        EXPECT_EQ(Get(sid::rdmNUPType), c.order);
    }
}

// An administrator's lock of the N-up kind to one kind holds its pair as it
// is; the lock that lets every kind be chosen lets the order follow.
TEST_F(DevmodeModelTest, NupKindLockedToOneKindKeepsItsOrder) {
    Set(sid::rdmLock000InfoBitNupKind, 1);
    for (const NupLead lead : {NupLead::kKind, NupLead::kOrder}) {
        Set(sid::rdmNUPPOSTKind, 2);
        Set(sid::rdmNUPType, 1);
        EXPECT_EQ(MatchNupKindAndOrder(ctx_, lead), 0);
        EXPECT_EQ(Get(sid::rdmNUPPOSTKind), 2);
        EXPECT_EQ(Get(sid::rdmNUPType), 1);
    }
    Set(sid::rdmLock000InfoBitNupKindAll, 1);
    EXPECT_EQ(MatchNupKindAndOrder(ctx_, NupLead::kKind), 1);
    EXPECT_EQ(Get(sid::rdmNUPType), 33);
    Set(sid::rdmLock000InfoBitNupKind, 0);
    Set(sid::rdmLock000InfoBitNupKindAll, 0);
}

TEST_F(DevmodeModelTest, TransactFollowUps) {
    Set(sid::rdmFuncSelectWaterMark, 1);
    Set(sid::rdmMediaType, kMediaRecycled);
    EXPECT_EQ(ApplySettingTransact(ctx_, sid::rdmMediaType), 0) << "no Transact on the media row";
    EXPECT_EQ(Get(sid::rdmMediaType), kMediaRecycled);
    EXPECT_EQ(ApplySettingTransact(ctx_, sid::rdmFuncSelectWaterMark), 1);
    EXPECT_EQ(Get(sid::rdmMediaType), kMediaNormal);
    Set(sid::rdmMediaType, kMediaRecycled);
    EXPECT_EQ(ApplyAllSettingTransacts(ctx_), ctx_->settingTable->count);
    EXPECT_EQ(Get(sid::rdmMediaType), kMediaNormal);
    Set(sid::rdmFuncSelectWaterMark, 0);
    Set(sid::rdmMediaType, kMediaRecycled);
    ApplyAllSettingTransacts(ctx_);
    EXPECT_EQ(Get(sid::rdmMediaType), kMediaRecycled);
    EXPECT_EQ(ApplySettingTransact(ctx_, 0), 0);
    EXPECT_EQ(ApplyAllSettingTransacts(nullptr), 0);
}

// ---- without a model -------------------------------------------------------------------------

class DevmodeValidationBare : public coretest::SettingsContextTest {};

TEST_F(DevmodeValidationBare, PublicFieldFallbacks) {
    struct Case {
        int (*validator)(int32_t, PrinterContext*);
        int32_t value;
        int expected;
    } cases[] = {
        {IsValidDefaultSource, 1, 1},   {IsValidDefaultSource, 15, 1},  {IsValidDefaultSource, 16, 0},
        {IsValidDefaultSource, 0, 0},   {IsValidDefaultSource, 257, 1}, {IsValidDefaultSource, 277, 0},
        {IsValidDefaultSource, 0x10001, 1},  // taken as 16 bits: 1
        {IsValidOrientation, 1, 1},     {IsValidOrientation, 2, 1},     {IsValidOrientation, 3, 0},
        {IsValidOrientation, 0, 0},     {IsPaperSizeAllowed, 9, 0},     {IsValidPrintQuality, 600, 1},
        {IsValidPrintQuality, 2400, 1}, {IsValidPrintQuality, 601, 0},
        {IsValidDuplex, 3, 1},          {IsValidDuplex, 0, 0},          {IsValidColor, 2, 1},
        {IsValidColor, 3, 0},           {IsValidTrueTypeOption, 4, 1},  {IsValidTrueTypeOption, 5, 0},
        {IsValidIcmMethod, 4, 1},       {IsValidIcmMethod, 5, 0},       {IsValidIcmIntent, 2, 1},
        {IsValidIcmIntent, 3, 0},       {IsValidMediaType, 3, 1},       {IsValidMediaType, 4, 0},
        {IsValidMediaType, 257, 1},     {IsValidMediaType, 1040, 1},    {IsValidMediaType, 1041, 0},
        {IsValidDitherType, 10, 1},     {IsValidDitherType, 5, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.validator(c.value, ctx_), c.expected) << c.value;
}

TEST(DevmodeValidation, ClassifyNupType) {
    struct {
        uint32_t code;
        int kind, out;
    } cases[] = {{1, 1, 1},   {2, 1, 1},   {3, 1, 2},    {33, 2, 1},   {38, 2, 1},    {35, 0, 1},
                 {65, 3, 1},  {70, 3, 1},  {97, 4, 1},   {102, 4, 1},  {129, 11, 1},  {130, 11, 1},
                 {131, 0, 1}, {161, 10, 1}, {164, 10, 1}, {165, 0, 1}, {32769, 9, 1}, {32771, 9, 1},
                 {32772, 0, 1}, {0, 0, 1}};
    for (auto& c : cases) {
        int out = -1;
        EXPECT_EQ(ClassifyNupType(c.code, &out), c.kind) << c.code;
        EXPECT_EQ(out, c.out) << c.code;
    }
    EXPECT_EQ(ClassifyNupType(3, nullptr), 1);
}

TEST(DevmodeValidation, PaperIds) {
    for (uint32_t id : {256u, 384u, 393u, 448u, 0x10000u + 384u}) EXPECT_EQ(IsCustomSizeSlotPaper(id, nullptr), 1) << id;
    for (uint32_t id : {0u, 383u, 394u, 449u, 0x10000u}) EXPECT_EQ(IsCustomSizeSlotPaper(id, nullptr), 0) << id;
    for (uint32_t id : {1u, 118u, 256u, 267u, 271u, 512u, 515u, 517u, 562u}) EXPECT_EQ(IsPaperIdInStaticRange(id), 1) << id;
    for (uint32_t id : {0u, 119u, 266u, 272u, 516u, 563u, 1024u}) EXPECT_EQ(IsPaperIdInStaticRange(id), 0) << id;
    for (uint32_t id : {256u, 384u, 393u, 448u}) EXPECT_EQ(IsUserPaperId(id), 1) << id;
    for (uint32_t id : {255u, 394u, 447u}) EXPECT_EQ(IsUserPaperId(id), 0) << id;
    EXPECT_EQ(PaperIdOfCustomSizeSlot(10), 256u);
    EXPECT_EQ(PaperIdOfCustomSizeSlot(12), 0u);
    EXPECT_EQ(PaperIdOfCustomSizeSlot(-1), 0u);
}

TEST_F(DevmodeValidationBare, SlotsAndSelections) {
    SetSettingValue(ctx_, sid::dmPaperSize, 387);
    SetSettingValue(ctx_, sid::rdmOutPaperSize, 256);
    EXPECT_EQ(GetOriginalPaperSlot(ctx_), 3);
    EXPECT_EQ(GetOutputPaperSlot(ctx_), -1);
    SetSettingValue(ctx_, sid::rdmOutPaperSize, 393);
    EXPECT_EQ(GetOutputPaperSlot(ctx_), 9);

    SetSettingValue(ctx_, sid::rdmWmID, 6);
    EXPECT_EQ(GetCurrentStampIndex(ctx_), -1);
    SetSettingValue(ctx_, sid::rdmFuncSelectWaterMark, 1);
    EXPECT_EQ(GetCurrentStampIndex(ctx_), 6);

    SetSettingValue(ctx_, sid::rdmUserPrintMacro, 34);  // option IDS_QUALITY_KEY3 = 137
    EXPECT_EQ(GetUserMacroIndex(ctx_), -1);
    SetSettingValue(ctx_, sid::rdmUseUserMacro, 1);
    EXPECT_EQ(GetUserMacroIndex(ctx_), 2);
}

}  // namespace

// ---- the broadcasts to the feature modules ------------------------------------------------

namespace {

std::vector<uint32_t>& HeardEvents() {
    static std::vector<uint32_t> events;
    return events;
}
int HearEvent(PrinterContext*, uint32_t event, void*, void*) {
    HeardEvents().push_back(event);
    return 0;
}

class ModuleBroadcasts : public coretest::SettingsContextTest {};

// Event 11 asks the modules to check their settings again; event 13 tells
// them that the public fields of a device mode changed settings.
TEST_F(ModuleBroadcasts, RevalidateAndPublicFieldsEvents) {
    static FeatureModuleEntry row{0, nullptr, nullptr, nullptr, HearEvent};
    static FeatureModuleList list{&row, 1};
    FeatureModuleList* kept = ctx_->workArea->moduleList;
    ctx_->workArea->moduleList = &list;
    HeardEvents().clear();
    BroadcastRevalidateEvent(ctx_);
    BroadcastPublicFieldsEvent(ctx_);
    EXPECT_EQ(HeardEvents(), (std::vector<uint32_t>{11, 13}));
    ctx_->workArea->moduleList = kept;
}

}  // namespace

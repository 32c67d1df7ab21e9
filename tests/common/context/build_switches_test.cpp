// The build switches: every named function and feature switch on or off as
// this product ships them, unnamed and out-of-range numbers off, and the
// custom media condition.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "common/context/build_switches.h"

namespace {

using namespace core;

TEST(BuildSwitches, FunctionsZeroToFiveAreBuiltIn) {
    const struct {
        uint16_t function;
        int available;
    } cases[] = {
        {kFunctionJobControl, 1},       {kFunctionJobNotification, 1}, {kFunctionAdminLocks, 1},
        {kFunctionUIPluginCheck, 1},    {kFunctionUIControlPlugins, 1}, {kFunctionCustomMedia, 1},
        {6, 0},                         {7, 0},                         {0xFFFF, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFunctionAvailable(nullptr, c.function), c.available) << c.function;
        EXPECT_EQ(IsFunctionAvailable(nullptr, c.function, &c), c.available) << c.function;
    }
    // The numbers as the callers spell them.
    EXPECT_EQ(kFunctionJobControl, 0);
    EXPECT_EQ(kFunctionAdminLocks, 2);
    EXPECT_EQ(kFunctionUIControlPlugins, 4);
    EXPECT_EQ(kFunctionCustomMedia, 5);
}

TEST(BuildSwitches, NamedSwitchesAsShipped) {
    const struct {
        unsigned bit;  // the number, written out rather than taken from the name
        FeatureSwitch name;
        int on;
    } cases[] = {
        {0, kSwitchHalvoPortMonitor, 0},     {1, kSwitchDriverSettingsOverride, 0},
        {2, kSwitchWideNameCharacters, 1},   {4, kSwitchFitUserSize, 1},
        {6, kSwitchOverlayCaption, 0},       {7, kSwitchPendraPortMonitor, 1},
        {8, kSwitchOrvanePluginCheck, 0},    {10, kSwitchUIControlPlugins, 0},
        {11, kSwitchQueryCustomMedia, 1},    {12, kSwitchCustomMedia, 0},
        {13, kSwitchTrayWithoutMedia, 0},    {14, kSwitchWorkPasswords, 1},
        {15, kSwitchTrayLockMap, 0},         {16, kSwitchMatchPresetNames, 1},
        {17, kSwitchVerifyingFileDialogs, 1}, {18, kSwitchFinishingCaption, 0},
        {19, kSwitchPrivateColor, 0},        {20, kSwitchUnassigned20, 1},
        {22, kSwitchPlainBillingCode, 1},    {29, kSwitchForcedPrintQuality, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unsigned(c.name), c.bit);
        EXPECT_EQ(IsFeatureEnabled(c.name), c.on) << "switch " << c.bit;
    }
}

TEST(BuildSwitches, OnlyTheShippedBitsAreOn) {
    // 2, 4, 7, 11, 14, 16, 17, 20 and 22: every other bit is off, also beyond
    // the last word and at the top of the range.
    const uint64_t on = (1ull << 2) | (1ull << 4) | (1ull << 7) | (1ull << 11) | (1ull << 14) | (1ull << 16) |
                        (1ull << 17) | (1ull << 20) | (1ull << 22);
    for (unsigned bit = 0; bit < 64; ++bit) EXPECT_EQ(IsFeatureEnabled(bit), int((on >> bit) & 1)) << "bit " << bit;
    for (unsigned bit : {64u, 65u, 95u, 128u, 0x7FFFFFFFu, 0xFFFFFFFFu}) EXPECT_EQ(IsFeatureEnabled(bit), 0) << bit;
    // The user-function flags read with the shipped switches: 3, 5, 8, 12 and 15.
    unsigned readFlags = 0;
    for (unsigned n = 0; n < kUserFunctionSwitches; ++n)
        if (IsFeatureEnabled(n)) readFlags |= 1u << n;
    EXPECT_EQ(readFlags, (1u << 2) | (1u << 4) | (1u << 7) | (1u << 11) | (1u << 14));
}

TEST(BuildSwitches, CustomMediaNeedsSwitchAndModel) {
    auto work = std::make_unique<ContextWorkArea>();
    PrinterContext ctx{};
    EXPECT_EQ(HasContextFeature(&ctx, kContextFeatureCustomMedia), 0);  // no work area
    ctx.workArea = work.get();
    work->contextFeatures = 0;
    EXPECT_EQ(HasContextFeature(&ctx, kContextFeatureCustomMedia), 0);
    EXPECT_EQ(IsCustomMediaInUse(&ctx), 0);
    work->contextFeatures = 0x6;
    EXPECT_EQ(HasContextFeature(&ctx, 0x2), 1);
    EXPECT_EQ(HasContextFeature(&ctx, kContextFeatureCustomMedia), 0);
    // The model offers custom media, the function is built in, but the
    // feature switch is off: the list is never in use.
    work->contextFeatures = kContextFeatureCustomMedia;
    EXPECT_EQ(HasContextFeature(&ctx, kContextFeatureCustomMedia), 1);
    EXPECT_EQ(IsCustomMediaInUse(&ctx), 0);
    EXPECT_EQ(HasContextFeature(nullptr, kContextFeatureCustomMedia), 0);
    EXPECT_EQ(IsCustomMediaInUse(nullptr), 0);
}

}  // namespace

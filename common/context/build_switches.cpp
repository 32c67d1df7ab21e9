// The build switches of this product and why each is on or off (the names
// and what each switch does: build_switches.h).
#include "common/context/build_switches.h"

namespace core {

namespace {

struct FunctionRow {
    BuildFunction function;
    bool on;
};

// Every optional function is built in, in every module. Custom media still
// need their feature switch and the printer model's feature bit.
constexpr FunctionRow kFunctions[] = {
    {kFunctionJobControl, true},
    {kFunctionJobNotification, true},
    {kFunctionAdminLocks, true},
    {kFunctionUIPluginCheck, true},
    {kFunctionUIControlPlugins, true},
    {kFunctionCustomMedia, true},
};

struct SwitchRow {
    FeatureSwitch bit;
    bool on;
};

// The switches as this product ships them, the same in every module; each
// comment says what the setting means for this product.
constexpr SwitchRow kSwitches[] = {
    // Off: the port monitor shipped with this product is the Pendra kind.
    {kSwitchHalvoPortMonitor, false},
    // Off: the user-function flags come from the user information file only,
    // never from the per-user registry value.
    {kSwitchDriverSettingsOverride, false},
    // On: names and codes may use the upper half of the ANSI code page.
    {kSwitchWideNameCharacters, true},
    // On: an application's user size that matches a standard paper prints on
    // that paper.
    {kSwitchFitUserSize, true},
    // Off: the stamp and margin pages are laid out for the default captions
    // (the margin dialog's own layout runs).
    {kSwitchOverlayCaption, false},
    // On: the Pendra port monitor is this product's.
    {kSwitchPendraPortMonitor, true},
    // Off: no Orvane plug-in is bound to this driver.
    {kSwitchOrvanePluginCheck, false},
    // Off: the device-mode merge never asks the UIControl plug-ins for their
    // copy-guard and watermark flags, and the pages tell them no changes.
    {kSwitchUIControlPlugins, false},
    // On: whenever the custom media list is in use the device is asked for its
    // custom media (never in this product, see kSwitchCustomMedia).
    {kSwitchQueryCustomMedia, true},
    // Off: this product has no custom media list; every branch that needs it
    // (IsCustomMediaInUse) never runs.
    {kSwitchCustomMedia, false},
    // Off: a tray that the device reports without media shows plain paper.
    {kSwitchTrayWithoutMedia, false},
    // On as shipped: the job and stored passwords belong in the work
    // settings; in this tree only user-function flag 15 reads the switch.
    {kSwitchWorkPasswords, true},
    // Off: the tray-substitute map of this product is empty.
    {kSwitchTrayLockMap, false},
    // On: a delivered preset is recognised by its name, not only by its file.
    {kSwitchMatchPresetNames, true},
    // On: file dialogs are the verifying form.
    {kSwitchVerifyingFileDialogs, true},
    // Off: the finishing page keeps its template's caption.
    {kSwitchFinishingCaption, false},
    // Off: this product decides colour by the public dmColor.
    {kSwitchPrivateColor, false},
    // On as shipped; nothing in the driver asks it.
    {kSwitchUnassigned20, true},
    // On: the billing code is plain ASCII (letters, digits, '-').
    {kSwitchPlainBillingCode, true},
    // Off: the driver forces no print quality (GetForcedPrintQuality gives 0).
    {kSwitchForcedPrintQuality, false},
};

constexpr uint64_t SwitchBits() {
    uint64_t bits = 0;
    for (const SwitchRow& r : kSwitches)
        if (r.on) bits |= uint64_t(1) << unsigned(r.bit);
    return bits;
}

constexpr bool EachSwitchOnce() {
    uint64_t seen = 0;
    for (const SwitchRow& r : kSwitches) {
        if (unsigned(r.bit) >= 64 || (seen >> unsigned(r.bit)) & 1) return false;
        seen |= uint64_t(1) << unsigned(r.bit);
    }
    return true;
}
static_assert(EachSwitchOnce(), "a feature switch is named twice or beyond bit 63");

constexpr uint64_t kSwitchBitsOn = SwitchBits();

}  // namespace

int IsFunctionAvailable(const PrinterContext*, uint16_t function, const void*) {
    for (const FunctionRow& r : kFunctions)
        if (r.function == function) return r.on ? 1 : 0;
    return 0;
}

int IsFeatureEnabled(unsigned bit) { return bit < 64 && ((kSwitchBitsOn >> bit) & 1) ? 1 : 0; }

int HasContextFeature(const PrinterContext* ctx, uint32_t mask) {
    return (ctx && ctx->workArea && (ctx->workArea->contextFeatures & mask)) ? 1 : 0;
}

int IsCustomMediaInUse(const PrinterContext* ctx) {
    return IsFunctionAvailable(ctx, kFunctionCustomMedia) && IsFeatureEnabled(kSwitchCustomMedia) &&
                   HasContextFeature(ctx, kContextFeatureCustomMedia)
               ? 1
               : 0;
}

}  // namespace core

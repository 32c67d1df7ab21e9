// Build switches: which optional functions and features this build of the
// driver carries. They are constants, the same in all three modules; which
// switch is on and why is decided in build_switches.cpp. Code behind a switch
// that is off never runs in this build: it is kept for the products that turn
// the switch on.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace core {

// Optional functions, asked with IsFunctionAvailable.
enum BuildFunction : uint16_t {
    // The job-control plug-in's authentication items (user name, password,
    // network key) and its list of interface versions.
    kFunctionJobControl = 0,
    // The job-complete and job-error notices of the print-notification
    // library.
    kFunctionJobNotification = 1,
    // Administrator locks: the locked-defaults image, the packed lock values
    // in the printer data and every check of a locked setting.
    kFunctionAdminLocks = 2,
    // The user-interface plug-in assignment check of the device-mode merge.
    kFunctionUIPluginCheck = 3,
    // The UIControl plug-ins: asked during the merge, told of control changes.
    kFunctionUIControlPlugins = 4,
    // The custom media list (with kSwitchCustomMedia and the printer model's
    // kContextFeatureCustomMedia).
    kFunctionCustomMedia = 5,
};

// Feature switches, asked with IsFeatureEnabled: bit numbers of the module's
// static feature bits. Switches 0-15 also say which of the sixteen
// user-function flags (wdmSpecial1-wdmSpecial16, wdmSpecial1Func0 to
// wdmSpecial2Func7) are read: flag n + 1 goes with switch n.
enum FeatureSwitch : unsigned {
    // The maker's port monitor is the Halvo kind (DOVORER.dll, registry flag
    // HALVO_FLG); kSwitchPendraPortMonitor is asked first.
    kSwitchHalvoPortMonitor = 0,
    // The per-user registry value "Enabled" overrides the user-function flag
    // wdmSpecial2.
    kSwitchDriverSettingsOverride = 1,
    // User names, codes and passwords accept the characters 128-255, user
    // names also the colon.
    kSwitchWideNameCharacters = 2,
    // The device-mode merge fits an application's user paper size to a
    // standard output paper.
    kSwitchFitUserSize = 4,
    // The stamp page captions its overlay button "Overlay" and the margin
    // dialog keeps the template's layout.
    kSwitchOverlayCaption = 6,
    // The maker's port monitor is the Pendra kind (DARADORU.dll, registry
    // flag PENDRA_FLG).
    kSwitchPendraPortMonitor = 7,
    // The device-mode merge records whether the Orvane user-interface plug-in
    // is assigned to the printer and adjusts the settings it takes over.
    kSwitchOrvanePluginCheck = 8,
    // The device-mode merge asks the UIControl plug-ins, and the pages tell
    // them of control changes (with kFunctionUIControlPlugins).
    kSwitchUIControlPlugins = 10,
    // The device query asks the device for its custom media (while the custom
    // media list is in use).
    kSwitchQueryCustomMedia = 11,
    // The custom media list (with kFunctionCustomMedia and the printer
    // model's kContextFeatureCustomMedia).
    kSwitchCustomMedia = 12,
    // A tray whose device answer gives no media keeps media type 0; without
    // the switch it gets plain paper (1).
    kSwitchTrayWithoutMedia = 13,
    // The job and stored passwords are kept in the work settings
    // (wdmJOBPassword, wdmStoredPassword).
    kSwitchWorkPasswords = 14,
    // Callers that present trays consult the tray-substitute map.
    kSwitchTrayLockMap = 15,
    // A delivered preset matches a listed one by its name as well as by its
    // file name.
    kSwitchMatchPresetNames = 16,
    // File dialogs are the verifying form, and the dialog procedure keeps the
    // last command after the preset-registration mapping.
    kSwitchVerifyingFileDialogs = 17,
    // The finishing page captions its staple check box "Finishing".
    kSwitchFinishingCaption = 18,
    // Colour is decided by the private setting rdmColor instead of the public
    // dmColor: colour lock, option-command values, the device's two-colour
    // support.
    kSwitchPrivateColor = 19,
    // Set in every module; nothing in this driver asks it.
    kSwitchUnassigned20 = 20,
    // The billing code accepts ASCII letters, digits and '-' only.
    kSwitchPlainBillingCode = 22,
    // An incoming device mode's print quality is replaced by the forced one
    // (GetForcedPrintQuality).
    kSwitchForcedPrintQuality = 29,
};

// Number of switches that double as user-function flags (switches 0-15).
inline constexpr unsigned kUserFunctionSwitches = 16;

// Bits of the printer model's feature word (DriverModelEntry::features),
// asked with HasContextFeature.
inline constexpr uint32_t kContextFeatureCustomMedia = 0x1;

// 1 when the build carries the function, else 0; ctx may be null.
int IsFunctionAvailable(const PrinterContext* ctx, uint16_t function, const void* ignored = nullptr);
// 1 when the feature switch (bit number) is on, else 0; 0 for every bit
// the table does not name.
int IsFeatureEnabled(unsigned bit);
// 1 when the context's printer model has any bit of mask, else 0.
int HasContextFeature(const PrinterContext* ctx, uint32_t mask);
// 1 while the custom media list is in use: the build carries it and the
// printer model offers it. Always 0 in this build (kSwitchCustomMedia off).
int IsCustomMediaInUse(const PrinterContext* ctx);

}  // namespace core

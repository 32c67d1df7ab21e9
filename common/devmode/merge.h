// Building a context's settings buffer (from the printer's stored device
// mode or the model defaults) and merging a device mode from outside into a
// context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/context/context.h"

namespace core {

// Merge flags the core's callers pass.
inline constexpr uint32_t kMergeApplicationDevmode = 0x2220000A;
inline constexpr uint32_t kMergeApplicationReapply = 0x2260000A;
inline constexpr uint32_t kMergeSettingsFile = 0x10000008;

// Bits of the merge flags the merge and its follow-ups look at (the mergeFlags
// word of the work area keeps them until the next merge).
inline constexpr uint32_t kMergeRequestBits = 0x2000008;     // without one of them nothing is merged
inline constexpr uint32_t kMergeFlagPrompt = 0x4;            // settings shown for confirmation (wdmCtrlWorkPrompt)
inline constexpr uint32_t kMergeFlagUserQuality = 0x2000000;  // with kMergeFlagPrompt: a user quality entry may apply
inline constexpr uint32_t kMergeFlagRestore = 0x10000000;    // a settings file is restored
inline constexpr uint32_t kMergeFlagTakePrintMethod = 0x10000;  // the print method is taken even under its lock
inline constexpr uint32_t kMergeFlagPaperFit = 0x20000;      // image-form jobs and user sizes fit standard paper
inline constexpr uint32_t kMergeFlagKeepJobSupport = 0x400000;  // the context's job-complete and job-error bits stay
inline constexpr uint32_t kMergePluginCheckBits = 0x1023000C;   // the user-interface plug-in is looked for
inline constexpr uint32_t kMergeAdminLockBits = 0x0C220004;     // administrator locks and stored settings apply
inline constexpr uint32_t kMergeFlagAdminLocks = 0x4000000;     // one of them alone (with the stored settings and rules)
inline constexpr uint32_t kMergeControlPluginBits = 0x10220004;  // the control plug-ins are asked
inline constexpr uint32_t kMergeTransactBits = 0x1D220004;      // every setting's Transact rules run

// A new settings buffer (11176 bytes, FreeMemory) for build type 0-3, or null.
BYTE* BuildDevmode(PrinterContext* ctx, int buildType);
// The model defaults, public defaults, their follow-ups and the environment
// bytes into the context's current buffer.
void InitDefaultSettings(PrinterContext* ctx);
void ApplyModelDefaults(PrinterContext* ctx);
void InitDevmodeEnvironment(PrinterContext* ctx);
// Copies the printer's stored device mode over the context's when it is
// current; 1 when copied.
int RestorePrinterDevmode(PrinterContext* ctx);

// Merges a device mode of `incomingBytes` bytes (null: re-merge the context's
// own settings) into the context.
// 1: merged (also when flags have neither 0x8 nor 0x2000000: nothing done);
// 0: out of memory (only wdmCtrlWorkPrompt and the mergeFlags word changed),
//    or an incoming device mode whose sizes do not fit the bytes given
//    (nothing changed; last error ERROR_INVALID_DATA).
int MergeDevmode(PrinterContext* ctx, const BYTE* incoming, size_t incomingBytes, uint32_t flags);
// The lock step of every road that changes a context's settings (the merge
// runs it under kMergeAdminLockBits): the locked values of every locked group
// (ApplyAdminLocks), and the public fields that mirror a locked media type
// or duplex brought in line with them. The caller runs its rules
// afterwards (the resolution check forces the locked resolution over the
// print quality). The answer of ApplyAdminLocks; 0 doing nothing without a
// settings buffer.
int ApplyLocksToSettings(PrinterContext* ctx);

// What the last merge of this thread did with the incoming private part.
enum MergeVerdict : int {
    kMergeNoDevmode = -1,         // no incoming device mode (the context re-merged)
    kMergePrivateUsed = 0,        // this driver's current private part, taken
    kMergePrivateUpgraded = 1,    // an older minor version, converted and taken
    kMergePrivateReplaced = 2,    // checked and found foreign or damaged: the context's kept
    kMergePrivateNotGiven = 3,    // no private part of this driver's size and version: the context's kept
};
int LastMergeVerdict();

}  // namespace core

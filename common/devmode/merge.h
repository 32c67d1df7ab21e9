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

// Settings files as the user interface reads them: the core's restore with
// this module's rules, and the messages the user sees when a file is refused.
#pragma once

#include <cstdint>

#include "common/context/context.h"

namespace ui {

// Messages (string ids of the resource library, the file's path as insert).
inline constexpr uint16_t kMessageForeignSettingsFile = 10023;
inline constexpr uint16_t kMessageLockedSettingsDiffer = 12041;

// Job-control items around the closing merge of a whole file.
inline constexpr uint32_t kWholeFileReadItems = 1;
inline constexpr uint32_t kWholeFileWriteItems = 30878;

// Shows the message of a settings file (the path as insert) as a warning
// box over the active window.
void ShowFileMessage(core::PrinterContext* ctx, uint16_t id, const WCHAR* path);

// Reads the parts of the settings file that the flags select into the
// context: the core's RestoreSettingsFile with the user interface's rules,
// called by the user interface's own operations (the core's library
// operations keep the core's form). A file whose
// header does not match changes nothing (no printer lock settings, no
// follow-ups of a whole file) and, unless the flags hold 0x8000 or the
// quality part, is reported with kMessageForeignSettingsFile; a locked
// setting that differs is reported with kMessageLockedSettingsDiffer. Before
// the closing merge of a whole file the job-control plug-in gets requests
// 256 and 512 on a session of their own; the merge keeps rdmAdjustMode as the
// file left it.
// 1 or 0 as the core's restore; the load status tells why nothing was read.
int UiRestoreSettingsFile(HANDLE printer, const WCHAR* path, uint32_t flags, core::PrinterContext* ctx);

}  // namespace ui

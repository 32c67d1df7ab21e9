// The rendering module's contexts. They are opened and released with the
// core's OpenContext/BuildContext and CloseContext/ReleaseContext (owner
// kOwnerRendering) and merged with MergeDevmode; what differs for rendering is
// given to the core as context forms at process attach: the shared page
// table, a stored device mode's work values kept, no printer data written
// while loading, the job's user-size and landscape paper rules, model
// defaults that replace locked settings too, and the companion-application
// bytes taken from the job's device mode.
#pragma once

#include "common/context/context.h"

namespace corvel {

// Gives the core the rendering module's context forms (process attach).
void InstallRenderingForms();

// The printer data "LogFileName" into BUFFER (BYTES bytes); FALSE without a
// buffer or size, or when the value cannot be read.
BOOL RenderGetLogFileName(WCHAR* buffer, DWORD bytes, const core::PrinterContext* ctx);

}  // namespace corvel

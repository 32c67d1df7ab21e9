// The rendering module's client of the job-control plug-in Talvren.DLL: at
// the start of every document it reads the job user's items (user code,
// owner, passwords, user id, document name, authentication data, billing
// code) into the job's settings. The passwords pass through the plug-in's
// transform interface (version 642) first.
//
// The plug-in is loaded, used and unloaded within one call; nothing of it is
// kept in the context. What it answers is outside input: every text is read
// within its buffer and ended inside it, and the values are never logged;
// buffers that held them are cleared before they are freed.
#pragma once

#include <cstdint>

#include "common/context/context.h"
#include "common/devcomm/job_control.h"

namespace corvel {

// The table JCGetInterface hands out for version 642; each operation answers
// 0 for success.
struct JobControlTransformInterface {
    DWORD(WINAPI* open)(DWORD mode, uint64_t* handle);
    DWORD(WINAPI* close)(uint64_t handle);
    DWORD(WINAPI* setParameter)(uint64_t handle, DWORD parameter, const void* data, DWORD size);
    // Without output (size 0) only *outputLength is reported.
    DWORD(WINAPI* transform)(uint64_t handle, const void* input, DWORD inputLength, void* output, DWORD outputSize,
                             DWORD* outputLength);
};
inline constexpr WORD kJobControlTransformVersion = 642;
// Transform modes: 4 and 2 (with the authentication parameter) turn an item's
// text into the job's form, 1 turns that form into the text stored.
inline constexpr DWORD kTransformPlain = 4;
inline constexpr DWORD kTransformSecure = 2;
inline constexpr DWORD kTransformText = 1;
// The parameter of mode 2: two pointers, to the authentication user name and
// to the network key (wide texts).
inline constexpr DWORD kTransformAuthenticationParameter = 256;
// The items the rendering module reads: 1, 2, 3, 4, 5, 8, 9, 10, 11 and 16.
inline constexpr uint32_t kRenderJobControlMask = 0x789F;

// Runs LoadJobControlItems with the rendering module's mask; always 1.
int RunJobControlClient(core::PrinterContext* ctx, HANDLE printer, DWORD jobId);
// 1 when a session was opened and the items were read, else 0.
int LoadJobControlItems(core::PrinterContext* ctx, HANDLE printer, DWORD jobId, uint32_t mask);
// One item as 8-bit text into out (bufferBytes / 2 bytes): 1 when read; the
// probe's needed size into *needed (optional).
int ReadJobControlItem(const core::JobControlInterface* iface, uint64_t session, uint32_t item, DWORD kind,
                       DWORD bufferBytes, char* out, DWORD* needed);

}  // namespace corvel

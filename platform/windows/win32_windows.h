// The Windows side of platform/win32.h: the real Windows headers, set up the
// way driver code expects them, and then the declarations they lack.
#pragma once

#ifndef _WIN32
#error "platform/windows/ belongs to the Windows build"
#endif

// Wide text everywhere: TEXT("x") is L"x" and the unsuffixed names are the W functions.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
// std::min and std::max stay usable.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// The safe-string helpers sit beside the lstr* functions the driver also calls.
#ifndef STRSAFE_NO_DEPRECATE
#define STRSAFE_NO_DEPRECATE
#endif

#include <windows.h>
#include <winspool.h>
#include <shlobj.h>
#include <strsafe.h>
#include <userenv.h>
#include <winddi.h>
#include <commctrl.h>
#include <commdlg.h>
#include <icm.h>

#include "win32_extra.h"

static_assert(sizeof(TEXT("x")[0]) == 2, "TEXT() gives wide literals");

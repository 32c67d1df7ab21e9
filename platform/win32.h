// The one header driver code includes for the Windows API.
//
// On Windows it brings the real Windows headers (mingw-w64's) and the few
// declarations of ours that those headers lack. Everywhere else it brings the
// platform stand-in: everything driver code and outside programs call, with
// the Win32 names, argument orders, flags, return values and last-error codes
// that Windows documents.
#pragma once

#ifdef _WIN32
#include "windows/win32_windows.h"
#else
#include "include/wintypes.h"
#include "include/winerror.h"
#include "include/winrecords.h"
#include "include/kernel32_base.h"
#include "include/kernel32_text.h"
#include "include/kernel32_system.h"
#include "include/kernel32_memory.h"
#include "include/kernel32_files.h"
#include "include/kernel32_profile.h"
#include "include/kernel32_sync.h"
#include "include/kernel32_module.h"
#include "include/advapi32.h"
#include "include/userenv.h"
#include "include/user32.h"
#include "include/winspool.h"
#include "include/engine.h"
#include "include/gdi32.h"
#include "include/mscms.h"
#include "include/comctl32.h"
#include "include/comdlg32.h"
#endif

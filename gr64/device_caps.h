// What the engine learns about the device when it enables a device instance:
// the GDIINFO record (sizes, resolution, colour depth, halftoning) and the
// DEVINFO record (graphics capabilities, default fonts, dither format, default
// palette), both from the instance's settings snapshot.
#pragma once

#include "gr64/pdev.h"
#include "platform/win32.h"

namespace corvel {

// True when the page is described with one bit per pixel.
bool IsOneBitMode(const DevicePdev* pdev);

// GDIINFO of the instance, at most min(SIZE, sizeof(GDIINFO)) bytes copied to
// GDIINFO; also keeps the band width and height.
void FillGdiInfo(DevicePdev* pdev, ULONG size, GDIINFO* gdiInfo);
// DEVINFO of the instance, at most min(SIZE, sizeof(DEVINFO)) bytes copied;
// the default palette is created and kept in the instance (the previous one
// deleted). FALSE when the palette cannot be created.
BOOL FillDevInfo(DevicePdev* pdev, ULONG size, DEVINFO* devInfo, ULONG halftonePatternSize);
// The halftone pattern-size code of a resolution pair.
ULONG GetHalftonePatternSize(ULONG xResolution, ULONG yResolution, BOOL reduce);

// Character set and code page: direction 1 looks VALUE up as a character set,
// direction 2 as a code page; PAIR receives {character set, code page}.
// FALSE when the value is not in the table.
BOOL MapCharsetCodePage(UINT value, UINT pair[2], int direction);
// The ANSI code page the engine reports.
UINT GetAnsiCodePage();

}  // namespace corvel

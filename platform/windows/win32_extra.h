// Declarations the driver needs that mingw-w64's Windows headers lack,
// written from the documented layouts and used only in the Windows build.
// Each record's layout is checked against its documented 64-bit size and offsets.
#pragma once

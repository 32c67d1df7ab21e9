// mingw-w64's winddi.h includes the Direct3D driver header, which this
// mingw-w64 installation lacks; printer drivers need nothing from it.
#pragma once

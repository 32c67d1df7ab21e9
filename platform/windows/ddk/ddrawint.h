// mingw-w64's winddi.h includes the DirectDraw driver header, which this
// mingw-w64 installation lacks. Printer drivers never use DirectDraw: the
// records that the DirectDraw entry points of winddi.h name are declared here
// as incomplete types only, which is all those prototypes need.
#pragma once

typedef struct _DD_SURFACE_LOCAL DD_SURFACE_LOCAL, *PDD_SURFACE_LOCAL;
typedef struct _DD_DIRECTDRAW_GLOBAL DD_DIRECTDRAW_GLOBAL, *PDD_DIRECTDRAW_GLOBAL;
typedef struct _DD_CALLBACKS DD_CALLBACKS, *PDD_CALLBACKS;
typedef struct _DD_HALINFO DD_HALINFO, *PDD_HALINFO;
typedef struct _DD_SURFACECALLBACKS DD_SURFACECALLBACKS, *PDD_SURFACECALLBACKS;
typedef struct _DD_PALETTECALLBACKS DD_PALETTECALLBACKS, *PDD_PALETTECALLBACKS;
typedef struct _VIDEOMEMORY VIDEOMEMORY, *LPVIDEOMEMORY;
typedef struct _DDSURFACEDESC DDSURFACEDESC;

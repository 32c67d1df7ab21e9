// Colour management (mscms): a colour profile opened from memory and a colour
// transform from a logical colour space to it, as the rendering module keeps
// them for the engine's image colour management. The stand-in keeps handles
// only: it checks the arguments as Windows documents them, copies the profile
// and converts no colour. Profiles named by file are not provided
// (ERROR_NOT_SUPPORTED).
#pragma once

#include "kernel32_base.h"

// ---- the logical colour space (wingdi) ----------------------------------------------
typedef LONG FXPT2DOT30;
typedef struct tagCIEXYZ {
    FXPT2DOT30 ciexyzX;
    FXPT2DOT30 ciexyzY;
    FXPT2DOT30 ciexyzZ;
} CIEXYZ, *LPCIEXYZ;
typedef struct tagCIEXYZTRIPLE {
    CIEXYZ ciexyzRed;
    CIEXYZ ciexyzGreen;
    CIEXYZ ciexyzBlue;
} CIEXYZTRIPLE, *LPCIEXYZTRIPLE;
typedef LONG LCSCSTYPE;
typedef LONG LCSGAMUTMATCH;

// The signature every LOGCOLORSPACEW carries ('PSOC' as Windows writes it).
constexpr DWORD LCS_SIGNATURE = 0x50534F43;
#define LCS_CALIBRATED_RGB 0x00000000
#define LCS_GM_BUSINESS 0x00000001
#define LCS_GM_GRAPHICS 0x00000002
#define LCS_GM_IMAGES 0x00000004

typedef struct tagLOGCOLORSPACEW {
    DWORD lcsSignature;
    DWORD lcsVersion;
    DWORD lcsSize;
    LCSCSTYPE lcsCSType;
    LCSGAMUTMATCH lcsIntent;
    CIEXYZTRIPLE lcsEndpoints;
    DWORD lcsGammaRed;
    DWORD lcsGammaGreen;
    DWORD lcsGammaBlue;
    WCHAR lcsFilename[MAX_PATH];
} LOGCOLORSPACEW, *LPLOGCOLORSPACEW;

// ---- profiles and transforms --------------------------------------------------------
typedef HANDLE HPROFILE;
typedef HPROFILE* PHPROFILE;
typedef HANDLE HTRANSFORM;

// PROFILE::dwType
#define PROFILE_FILENAME 1
#define PROFILE_MEMBUFFER 2
// Access to an opened profile.
#define PROFILE_READ 1
#define PROFILE_READWRITE 2
// Quality of a transform.
#define PROOF_MODE 0x00000001
#define NORMAL_MODE 0x00000002
#define BEST_MODE 0x00000003

typedef struct tagPROFILE {
    DWORD dwType;
    PVOID pProfileData;
    DWORD cbDataSize;
} PROFILE, *PPROFILE, *LPPROFILE;

// A profile: PROFILE_MEMBUFFER with data of at least the 128-byte profile
// header (the stand-in copies it), opened with PROFILE_READ or
// PROFILE_READWRITE. NULL with ERROR_INVALID_PARAMETER for a missing or
// malformed request.
WINBASEAPI HPROFILE WINAPI OpenColorProfileW(PPROFILE pProfile, DWORD dwDesiredAccess, DWORD dwShareMode,
                                             DWORD dwCreationMode);
// FALSE with ERROR_INVALID_HANDLE for a handle that is not an open profile.
WINBASEAPI BOOL WINAPI CloseColorProfile(HPROFILE hProfile);
// A transform from the logical colour space (lcsSignature LCS_SIGNATURE) to
// the destination profile, through the target profile when one is given.
// NULL with ERROR_INVALID_PARAMETER without a colour space or with a wrong
// signature, ERROR_INVALID_HANDLE for a profile handle that is not open.
WINBASEAPI HTRANSFORM WINAPI CreateColorTransformW(LPLOGCOLORSPACEW pLogColorSpace, HPROFILE hDestProfile,
                                                   HPROFILE hTargetProfile, DWORD dwFlags);
// FALSE with ERROR_INVALID_HANDLE for a handle that is not a live transform.
WINBASEAPI BOOL WINAPI DeleteColorTransform(HTRANSFORM hxform);

static_assert(sizeof(CIEXYZTRIPLE) == 36, "CIEXYZTRIPLE");
static_assert(sizeof(LOGCOLORSPACEW) == 588 && offsetof(LOGCOLORSPACEW, lcsGammaRed) == 56, "LOGCOLORSPACEW");
static_assert(sizeof(PROFILE) == 24 && offsetof(PROFILE, pProfileData) == 8 && offsetof(PROFILE, cbDataSize) == 16,
              "PROFILE");

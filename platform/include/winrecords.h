// Records that cross the platform boundary, in the documented 64-bit Windows
// layout. Sizes and key offsets are checked below so a wrong member type can
// never silently shift a device mode or a printer-info block.
#pragma once

#include "wintypes.h"

// Lengths in characters: 32 WCHARs take 64 bytes in DEVMODEW but 32 bytes in DEVMODEA, so the two
// name arrays together make DEVMODEW exactly 64 bytes larger (220 against 156).
#define CCHDEVICENAME 32
#define CCHFORMNAME 32

// POINTL, SIZEL and RECTL have the same members and sizes as POINT, SIZE and RECT; the L forms are
// the ones embedded in FORM_INFO_1W and the device modes.
typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

typedef struct _SIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *PSIZEL;

typedef struct _RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECTL, *PRECTL;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *PPOINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *PSIZE, *LPSIZE;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

// The two halves are only 4-byte aligned; the full value is high shifted left 32 ORed with low, so
// high 1 and low 0 give 4294967296.
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

// Eight WORDs make 16 bytes with 2-byte alignment, so it sits at offset 76 in JOB_INFO_1W and 132
// in JOB_INFO_2W with no padding in front.
typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

// QuadPart overlays both halves; on little-endian x64 LowPart holds the low 32 bits and the signed
// HighPart the upper 32.
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

// Device mode: the printer-specific members share the union with the display
// members, exactly as the public record lays them out.
typedef struct _devicemodeW {
    WCHAR dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    // The header fields fill bytes 64 to 75; the asserts below pin dmSpecVersion, dmSize,
    // dmDriverExtra and dmFields so code reading a raw record finds them.
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    // The union starts at byte 76 and both arms are 16 bytes: dmPosition covers dmOrientation
    // through dmPaperWidth, dmDisplayOrientation covers dmScale and dmCopies, dmDisplayFixedOutput
    // covers dmDefaultSource and dmPrintQuality, so writing one arm overwrites the other.
    union {
        struct {
            short dmOrientation;
            short dmPaperSize;
            short dmPaperLength;
            short dmPaperWidth;
            short dmScale;
            short dmCopies;
            short dmDefaultSource;
            short dmPrintQuality;
        };
        struct {
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        };
    };
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    // Five shorts end at byte 101, so the form name starts at 102; dmLogPixels then ends at 168,
    // where dmBitsPerPel is already 4-aligned, so DEVMODEW holds no padding anywhere.
    WCHAR dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    // dmDisplayFlags and dmNup share offset 180; setting one changes the other.
    union {
        DWORD dmDisplayFlags;
        DWORD dmNup;
    };
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEW, *PDEVMODEW, *LPDEVMODEW;

// Same order with byte arrays: fields after the device name sit 32 bytes earlier than in DEVMODEW,
// and fields after the form name 64 bytes earlier, for example dmSize 68 to 36 and dmPanningHeight
// 216 to 152.
typedef struct _devicemodeA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    union {
        struct {
            short dmOrientation;
            short dmPaperSize;
            short dmPaperLength;
            short dmPaperWidth;
            short dmScale;
            short dmCopies;
            short dmDefaultSource;
            short dmPrintQuality;
        };
        struct {
            POINTL dmPosition;
            DWORD dmDisplayOrientation;
            DWORD dmDisplayFixedOutput;
        };
    };
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    union {
        DWORD dmDisplayFlags;
        DWORD dmNup;
    };
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;

// Four bytes of padding follow Flags so pDescription lands on 8; three pointers then end the
// record at 32.
typedef struct _PRINTER_INFO_1W {
    DWORD Flags;
    LPWSTR pDescription;
    LPWSTR pName;
    LPWSTR pComment;
} PRINTER_INFO_1W, *PPRINTER_INFO_1W, *LPPRINTER_INFO_1W;

// Thirteen 8-byte pointers fill bytes 0 to 103 and eight DWORDs fill 104 to 135, giving 136 bytes
// with no tail padding.
typedef struct _PRINTER_INFO_2W {
    LPWSTR pServerName;
    LPWSTR pPrinterName;
    LPWSTR pShareName;
    LPWSTR pPortName;
    LPWSTR pDriverName;
    LPWSTR pComment;
    LPWSTR pLocation;
    LPDEVMODEW pDevMode;
    LPWSTR pSepFile;
    LPWSTR pPrintProcessor;
    LPWSTR pDatatype;
    LPWSTR pParameters;
    PSECURITY_DESCRIPTOR pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
} PRINTER_INFO_2W, *PPRINTER_INFO_2W, *LPPRINTER_INFO_2W;

// Attributes ends at 20; pointer alignment rounds the size up to 24.
typedef struct _PRINTER_INFO_4W {
    LPWSTR pPrinterName;
    LPWSTR pServerName;
    DWORD Attributes;
} PRINTER_INFO_4W, *PPRINTER_INFO_4W, *LPPRINTER_INFO_4W;

// The three DWORDs end at 28, rounded up to 32.
typedef struct _PRINTER_INFO_5W {
    LPWSTR pPrinterName;
    LPWSTR pPortName;
    DWORD Attributes;
    DWORD DeviceNotSelectedTimeout;
    DWORD TransmissionRetryTimeout;
} PRINTER_INFO_5W, *PPRINTER_INFO_5W, *LPPRINTER_INFO_5W;

// Twelve bytes of members are padded to 16.
typedef struct _PRINTER_INFO_7W {
    LPWSTR pszObjectGUID;
    DWORD dwAction;
} PRINTER_INFO_7W, *PPRINTER_INFO_7W, *LPPRINTER_INFO_7W;

// cVersion is followed by 4 bytes of padding, so every pointer starts at a multiple of 8 from 8
// on.
typedef struct _DRIVER_INFO_2W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
} DRIVER_INFO_2W, *PDRIVER_INFO_2W, *LPDRIVER_INFO_2W;

typedef struct _DRIVER_INFO_3W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
    LPWSTR pHelpFile;
    LPWSTR pDependentFiles;
    LPWSTR pMonitorName;
    LPWSTR pDefaultDataType;
} DRIVER_INFO_3W, *PDRIVER_INFO_3W, *LPDRIVER_INFO_3W;

typedef struct _FORM_INFO_1W {
    DWORD Flags;
    LPWSTR pName;
    SIZEL Size;
    RECTL ImageableArea;
} FORM_INFO_1W, *PFORM_INFO_1W, *LPFORM_INFO_1W;

// Six pointers fill 8 to 55, five DWORDs 56 to 75, Submitted 76 to 91, then 4 tail bytes reach 96.
typedef struct _JOB_INFO_1W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pDatatype;
    LPWSTR pStatus;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD TotalPages;
    DWORD PagesPrinted;
    SYSTEMTIME Submitted;
} JOB_INFO_1W, *PJOB_INFO_1W, *LPJOB_INFO_1W;

// Twelve pointers fill 8 to 103, seven DWORDs 104 to 131, Submitted 132 to 147, Time 148 and
// PagesPrinted 152; the record ends at 156 and is padded to 160.
typedef struct _JOB_INFO_2W {
    DWORD JobId;
    LPWSTR pPrinterName;
    LPWSTR pMachineName;
    LPWSTR pUserName;
    LPWSTR pDocument;
    LPWSTR pNotifyName;
    LPWSTR pDatatype;
    LPWSTR pPrintProcessor;
    LPWSTR pParameters;
    LPWSTR pDriverName;
    LPDEVMODEW pDevMode;
    LPWSTR pStatus;
    PSECURITY_DESCRIPTOR pSecurityDescriptor;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD TotalPages;
    DWORD Size;
    SYSTEMTIME Submitted;
    DWORD Time;
    DWORD PagesPrinted;
} JOB_INFO_2W, *PJOB_INFO_2W, *LPJOB_INFO_2W;

typedef struct _DOC_INFO_1W {
    LPWSTR pDocName;
    LPWSTR pOutputFile;
    LPWSTR pDatatype;
} DOC_INFO_1W, *PDOC_INFO_1W, *LPDOC_INFO_1W;

// DesiredAccess follows two pointers at 16; tail padding makes 24.
typedef struct _PRINTER_DEFAULTSW {
    LPWSTR pDatatype;
    LPDEVMODEW pDevMode;
    ACCESS_MASK DesiredAccess;
} PRINTER_DEFAULTSW, *PPRINTER_DEFAULTSW, *LPPRINTER_DEFAULTSW;

// Five DWORDs (20 bytes) plus 128 WCHARs (256 bytes) give 276.
typedef struct _OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW;

typedef struct _OSVERSIONINFOEXW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    // One byte each: after the three WORDs at 276 to 281 they fill 282 and 283, ending the record
    // at 284 with no tail padding.
    BYTE wProductType;
    BYTE wReserved;
} OSVERSIONINFOEXW, *POSVERSIONINFOEXW, *LPOSVERSIONINFOEXW;

// With 8-byte pointers, 4 bytes of padding sit between nLength and lpSecurityDescriptor at 8.
typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Layout checks: sizes and the offsets that driver code and stored files rely on.
static_assert(sizeof(POINTL) == 8 && sizeof(SIZEL) == 8 && sizeof(RECTL) == 16, "geometry records");
static_assert(sizeof(FILETIME) == 8 && sizeof(SYSTEMTIME) == 16, "time records");
// With no padding, 220 is the plain sum: 64 name + 12 header + 16 union + 10 shorts + 64 form + 2
// dmLogPixels + 13 DWORDs at 4 bytes.
static_assert(sizeof(DEVMODEW) == 220, "DEVMODEW is 220 bytes");
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64 && offsetof(DEVMODEW, dmSize) == 68, "DEVMODEW header");
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70 && offsetof(DEVMODEW, dmFields) == 72, "DEVMODEW header");
static_assert(offsetof(DEVMODEW, dmOrientation) == 76 && offsetof(DEVMODEW, dmPrintQuality) == 90, "DEVMODEW union");
static_assert(offsetof(DEVMODEW, dmColor) == 92 && offsetof(DEVMODEW, dmCollate) == 100, "DEVMODEW");
static_assert(offsetof(DEVMODEW, dmFormName) == 102 && offsetof(DEVMODEW, dmLogPixels) == 166, "DEVMODEW form");
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168 && offsetof(DEVMODEW, dmNup) == 180, "DEVMODEW");
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188 && offsetof(DEVMODEW, dmMediaType) == 196, "DEVMODEW icm");
static_assert(offsetof(DEVMODEW, dmReserved1) == 204 && offsetof(DEVMODEW, dmPanningWidth) == 212, "DEVMODEW");
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216, "DEVMODEW tail");
// 220 minus the 64 bytes saved by the two byte-wide name arrays.
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA is 156 bytes");
static_assert(offsetof(DEVMODEA, dmSize) == 36 && offsetof(DEVMODEA, dmFormName) == 70, "DEVMODEA");
static_assert(offsetof(DEVMODEA, dmLogPixels) == 102 && offsetof(DEVMODEA, dmPanningHeight) == 152, "DEVMODEA");
// These pointer-based sizes and offsets hold only with 8-byte pointers; a 32-bit build would fail
// them, for example PRINTER_INFO_1W would be 16 bytes.
static_assert(sizeof(PRINTER_INFO_1W) == 32 && offsetof(PRINTER_INFO_1W, pDescription) == 8, "PRINTER_INFO_1W");
static_assert(sizeof(PRINTER_INFO_2W) == 136, "PRINTER_INFO_2W");
static_assert(sizeof(DOC_INFO_1W) == 24 && offsetof(DOC_INFO_1W, pDatatype) == 16, "DOC_INFO_1W");
static_assert(offsetof(PRINTER_INFO_2W, pDevMode) == 56 && offsetof(PRINTER_INFO_2W, Attributes) == 104, "PRINTER_INFO_2W");
static_assert(offsetof(PRINTER_INFO_2W, AveragePPM) == 132, "PRINTER_INFO_2W");
static_assert(sizeof(PRINTER_INFO_4W) == 24 && offsetof(PRINTER_INFO_4W, Attributes) == 16, "PRINTER_INFO_4W");
static_assert(sizeof(PRINTER_INFO_5W) == 32 && offsetof(PRINTER_INFO_5W, TransmissionRetryTimeout) == 24, "PRINTER_INFO_5W");
static_assert(sizeof(PRINTER_INFO_7W) == 16, "PRINTER_INFO_7W");
static_assert(sizeof(DRIVER_INFO_2W) == 48 && offsetof(DRIVER_INFO_2W, pName) == 8, "DRIVER_INFO_2W");
static_assert(sizeof(DRIVER_INFO_3W) == 80 && offsetof(DRIVER_INFO_3W, pHelpFile) == 48, "DRIVER_INFO_3W");
static_assert(sizeof(FORM_INFO_1W) == 40 && offsetof(FORM_INFO_1W, Size) == 16, "FORM_INFO_1W");
static_assert(offsetof(FORM_INFO_1W, ImageableArea) == 24, "FORM_INFO_1W");
static_assert(sizeof(JOB_INFO_1W) == 96 && offsetof(JOB_INFO_1W, Status) == 56, "JOB_INFO_1W");
static_assert(offsetof(JOB_INFO_1W, Submitted) == 76, "JOB_INFO_1W");
static_assert(sizeof(JOB_INFO_2W) == 160 && offsetof(JOB_INFO_2W, pDevMode) == 80, "JOB_INFO_2W");
static_assert(offsetof(JOB_INFO_2W, Status) == 104 && offsetof(JOB_INFO_2W, Submitted) == 132, "JOB_INFO_2W");
static_assert(offsetof(JOB_INFO_2W, PagesPrinted) == 152, "JOB_INFO_2W");
static_assert(sizeof(PRINTER_DEFAULTSW) == 24 && offsetof(PRINTER_DEFAULTSW, DesiredAccess) == 16, "PRINTER_DEFAULTSW");
// 276 is 20 bytes of DWORDs plus 256 of szCSDVersion; the extended form adds 8 bytes of WORD and
// BYTE members.
static_assert(sizeof(OSVERSIONINFOW) == 276 && sizeof(OSVERSIONINFOEXW) == 284, "OSVERSIONINFO");
static_assert(offsetof(OSVERSIONINFOEXW, wSuiteMask) == 280 && offsetof(OSVERSIONINFOEXW, wProductType) == 282, "OSVERSIONINFOEXW");

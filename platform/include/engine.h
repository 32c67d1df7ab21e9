// The graphics engine of printer drivers: the records it hands a graphics
// driver (surfaces and the clip, brush, colour-translation, font, string,
// path and transform objects), the device capability records a driver fills
// in, the driver's function table, the object services and the Eng services.
// Our own declarations, written from the documented 64-bit Windows layouts;
// sizes and key offsets are checked below.
//
// Each object is handed out by the stand-in engine, which keeps what it needs
// to answer the object services (clip rectangles, path and glyph batches,
// glyph images, the brush's realization inputs) beside the public record.
#pragma once

#include "winrecords.h"

// Engine services are exported from the platform library like the other services.
#define GDIENGAPI WINBASEAPI

// A 32-bit word of flag bits, used wherever a field holds ORed flag constants.
typedef ULONG FLONG;
typedef LONG FIX;
typedef FLOAT FLOATL;
// A fixed-point value with four decimal places, so 10000 stands for 1.0.
typedef LONG LDECI4;
typedef SHORT FWORD;
// Because this is 4 bytes, the dp offsets in IFIMETRICS pack at 4-byte steps, which puts
// dpwszFaceName at 16 as asserted below.
typedef LONG PTRDIFF;  // 32-bit even on 64-bit Windows
typedef ULONG HGLYPH;
typedef ULONG MIX;
typedef ULONG ROP4;
typedef ULONG IDENT;
typedef USHORT* PUSHORT;
// A generic entry pointer; a DRVFN entry must be cast to the matching PFN_Drv type before it is
// called.
typedef LONG_PTR(APIENTRY* PFN)();

WIN_DECLARE_HANDLE(HSURF);
WIN_DECLARE_HANDLE(DHSURF);
WIN_DECLARE_HANDLE(DHPDEV);
WIN_DECLARE_HANDLE(HDEV);

// A point in 28.4 fixed point, 8 bytes, and the unit of every PATHDATA batch.
typedef struct _POINTFIX {
    FIX x;
    FIX y;
} POINTFIX, *PPOINTFIX;

typedef struct _RECTFX {
    FIX xLeft;
    FIX yTop;
    FIX xRight;
    FIX yBottom;
} RECTFX, *PRECTFX;

// Two 64-bit values, 16 bytes; used for a glyph's advance in GLYPHDATA.ptqD.
typedef struct _POINTQF {
    LARGE_INTEGER x;
    LARGE_INTEGER y;
} POINTQF, *PPOINTQF;

// Holds either a float or a long in the same 4 bytes; the LA_GEOMETRIC bit of LINEATTRS.fl tells
// which member to read.
typedef union _FLOAT_LONG {
    FLOATL e;
    LONG l;
} FLOAT_LONG, *PFLOAT_LONG;

// ---- records of the device context layer ---------------------------------------------
#define LF_FACESIZE 32
// 92 bytes: five LONGs (20), eight BYTEs (28) and 32 WCHARs (64), with the name at 28.
typedef struct tagLOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Holds at most 31 characters and a terminating zero.
    WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;

// Twelve 2-byte fields, 24 bytes, with no padding.
typedef struct tagCOLORADJUSTMENT {
    WORD caSize;
    WORD caFlags;
    WORD caIlluminantIndex;
    WORD caRedGamma;
    WORD caGreenGamma;
    WORD caBlueGamma;
    WORD caReferenceBlack;
    WORD caReferenceWhite;
    SHORT caContrast;
    SHORT caBrightness;
    SHORT caColorfulness;
    SHORT caRedGreenTint;
} COLORADJUSTMENT, *PCOLORADJUSTMENT, *LPCOLORADJUSTMENT;

// Ten bytes without padding; inside IFIMETRICS it ends at 182, so the pointer-aligned Align that
// follows starts at 184.
typedef struct tagPANOSE {
    BYTE bFamilyType;
    BYTE bSerifStyle;
    BYTE bWeight;
    BYTE bProportion;
    BYTE bContrast;
    BYTE bStrokeVariation;
    BYTE bArmStyle;
    BYTE bLetterform;
    BYTE bMidline;
    BYTE bXHeight;
} PANOSE, *LPPANOSE;

// Stretching modes.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Device technology.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

// ---- surfaces ---------------------------------------------------------------------
#define BMF_1BPP 1
// The format codes are counted values, not bits, and are compared with ==; the fjBitmap flags
// below are the ones that combine.
#define BMF_4BPP 2
#define BMF_8BPP 3
#define BMF_16BPP 4
#define BMF_24BPP 5
#define BMF_32BPP 6
#define BMF_4RLE 7
#define BMF_8RLE 8

// fjBitmap and the flags of EngCreateBitmap.
#define BMF_TOPDOWN 0x0001
#define BMF_NOZEROINIT 0x0002
#define BMF_DONTCACHE 0x0004
#define BMF_USERMEM 0x0008

#define STYPE_BITMAP 0
#define STYPE_DEVICE 1
#define STYPE_DEVBITMAP 3

// pvScan0 is the first (top) scan line; lDelta is negative for a bottom-up bitmap.
typedef struct _SURFOBJ {
    DHSURF dhsurf;
    HSURF hsurf;
    DHPDEV dhpdev;
    HDEV hdev;
    SIZEL sizlBitmap;
    // The byte count of the pixel block that pvBits points to.
    ULONG cjBits;
    PVOID pvBits;
    // Row y starts at pvScan0 + y * lDelta; with lDelta -300, row 1 lies 300 bytes below row 0 in
    // memory.
    PVOID pvScan0;
    LONG lDelta;
    ULONG iUniq;
    // One of the BMF_1BPP to BMF_8RLE codes.
    ULONG iBitmapFormat;
    // One of the STYPE_ values; STYPE_BITMAP surfaces have pixels the engine can draw into.
    USHORT iType;
    // Holds the BMF_TOPDOWN and related bits.
    USHORT fjBitmap;
} SURFOBJ;

// ---- clipping ---------------------------------------------------------------------
#define DC_TRIVIAL 0
#define DC_RECT 1
#define DC_COMPLEX 3

#define FC_RECT 1
#define FC_RECT4 2
#define FC_COMPLEX 3

#define TC_RECTANGLES 0
#define TC_PATHOBJ 2

#define OC_BANK_CLIP 1

#define CT_RECTANGLES 0L

// Bit 0 means leftwards and bit 1 means upwards, so CD_LEFTDOWN equals CD_LEFTWARDS, CD_RIGHTUP
// equals CD_UPWARDS, and CD_LEFTUP (3) sets both.
#define CD_RIGHTDOWN 0x00000000
#define CD_LEFTDOWN 0x00000001
#define CD_LEFTWARDS 0x00000001
#define CD_RIGHTUP 0x00000002
#define CD_UPWARDS 0x00000002
#define CD_LEFTUP 0x00000003
#define CD_ANY 0x00000004

// Holds no pointer, so it needs only 4-byte alignment: rclBounds runs from 4 to 20, and the four
// bytes end it at 24.
typedef struct _CLIPOBJ {
    ULONG iUniq;
    RECTL rclBounds;
    BYTE iDComplexity;
    BYTE iFComplexity;
    BYTE iMode;
    BYTE fjOptions;
} CLIPOBJ;

// Its size varies: a buffer of cj bytes has room for (cj - 4) / 16 rectangles, so cj 164 holds 10.
// c counts the rectangles filled.
typedef struct _ENUMRECTS {
    ULONG c;
    RECTL arcl[1];
} ENUMRECTS;

// ---- brushes ----------------------------------------------------------------------
#define BR_DEVICE_ICM 0x01
#define BR_HOST_ICM 0x02
#define BR_CMYKCOLOR 0x04

// Hatch styles of a hatched brush (iHatch of DrvRealizeBrush); a style of
// HS_DDI_MAX or above means the brush is a pattern surface.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
// One past the last hatch, so an iHatch from 0 to 5 is a hatch style.
#define HS_DDI_MAX 6

// iSolidColor takes 4 bytes and 4 of padding, so pvRbrush lies at 8 and flColorType at 16, and the
// record is 24 bytes.
typedef struct _BRUSHOBJ {
    ULONG iSolidColor;  // 0xFFFFFFFF: not a solid colour, the driver realizes the brush
    // Reading this through BRUSHOBJ_pvGetRbrush is what gets the brush realized when no
    // realization exists yet.
    PVOID pvRbrush;
    FLONG flColorType;
} BRUSHOBJ;

// ---- colour translation -----------------------------------------------------------
#define XO_TRIVIAL 0x00000001
#define XO_TABLE 0x00000002
#define XO_TO_MONO 0x00000004
#define XO_FROM_CMYK 0x00000008
#define XO_DEVICE_ICM 0x00000010
#define XO_HOST_ICM 0x00000020

// The palette kinds of iSrcType and iDstType, and the iMode of EngCreatePalette.
#define PAL_INDEXED 0x00000001
#define PAL_BITFIELDS 0x00000002
#define PAL_RGB 0x00000004
#define PAL_BGR 0x00000008
#define PAL_CMYK 0x00000010

typedef struct _XLATEOBJ {
    ULONG iUniq;
    FLONG flXlate;
    USHORT iSrcType;
    USHORT iDstType;
    ULONG cEntries;
    // With XO_TABLE, source index i maps to pulXlate[i], for i below cEntries.
    ULONG* pulXlate;
} XLATEOBJ;

// ---- transforms -------------------------------------------------------------------
#define GX_IDENTITY 0
#define GX_OFFSET 1
#define GX_SCALE 2
#define GX_GENERAL 3

// Opaque to the driver; its matrix is read with XFORMOBJ_iGetXform into an XFORML.
typedef struct _XFORMOBJ {
    ULONG ulReserved;
} XFORMOBJ;

// Maps (x, y) to (x*eM11 + y*eM21 + eDx, x*eM12 + y*eM22 + eDy); with eM11 = eM22 = 2, the others
// 0 and eDx 10, (3, 4) becomes (16, 8).
typedef struct _XFORML {
    FLOATL eM11;
    FLOATL eM12;
    FLOATL eM21;
    FLOATL eM22;
    FLOATL eDx;
    FLOATL eDy;
} XFORML, *PXFORML;

// ---- paths ------------------------------------------------------------------------
#define PO_BEZIERS 0x00000001
#define PO_ELLIPSE 0x00000002
#define PO_ALL_INTEGERS 0x00000004
#define PO_ENUM_AS_INTEGERS 0x00000008

// The bits of each PATHDATA batch; a subpath can span batches, so BEGINSUBPATH and ENDSUBPATH mark
// where one starts and ends.
#define PD_BEGINSUBPATH 0x00000001
#define PD_ENDSUBPATH 0x00000002
#define PD_RESETSTYLE 0x00000004
#define PD_CLOSEFIGURE 0x00000008
#define PD_BEZIERS 0x00000010

// The fill rules that a fill's flOptions carries.
#define FP_ALTERNATEMODE 1L
#define FP_WINDINGMODE 2L

// Holds only flags and a curve count; the points come in batches from PATHOBJ_vEnumStart and
// PATHOBJ_bEnum.
typedef struct _PATHOBJ {
    FLONG fl;
    ULONG cCurves;
} PATHOBJ;

// Points are 28.4 fixed point.
typedef struct _PATHDATA {
    // count gives how many points pptfx holds; the pointer lies at 8, so the record is 16 bytes.
    FLONG flags;
    ULONG count;
    POINTFIX* pptfx;
} PATHDATA, *PPATHDATA;

// ---- line attributes --------------------------------------------------------------
#define LA_GEOMETRIC 0x00000001
#define LA_ALTERNATE 0x00000002
#define LA_STARTGAP 0x00000004
#define LA_STYLED 0x00000008

#define JOIN_ROUND 0L
#define JOIN_BEVEL 1L
#define JOIN_MITER 2L

#define ENDCAP_ROUND 0L
#define ENDCAP_SQUARE 1L
#define ENDCAP_BUTT 2L

// On x64, elWidth lies at 12, pstyle is padded from 24, and elStyleState at 32 is padded to a
// 40-byte record.
typedef struct _LINEATTRS {
    FLONG fl;
    ULONG iJoin;
    ULONG iEndCap;
    FLOAT_LONG elWidth;
    FLOATL eMiterLimit;
    // The number of FLOAT_LONG entries that pstyle points to.
    ULONG cstyle;
    PFLOAT_LONG pstyle;
    FLOAT_LONG elStyleState;
} LINEATTRS, *PLINEATTRS;

// ---- fonts, glyphs and strings ----------------------------------------------------
#define FO_TYPE_RASTER 0x00000001
#define FO_TYPE_DEVICE 0x00000002
#define FO_TYPE_TRUETYPE 0x00000004
#define FO_SIM_BOLD 0x00002000
#define FO_SIM_ITALIC 0x00004000
#define FO_EM_HEIGHT 0x00008000
#define FO_GRAY16 0x00010000
#define FO_NOGRAY16 0x00020000
#define FO_NOHINTS 0x00040000
#define FO_NO_CHOICE 0x00080000

// Modes of FONTOBJ_cGetGlyphs.
#define FO_HGLYPHS 0L
#define FO_GLYPHBITS 1L
#define FO_PATHOBJ 2L

// Both errors are all ones, so one ULONG compare catches either.
#define FD_ERROR 0xFFFFFFFF
#define DDI_ERROR 0xFFFFFFFF

// Font queries of a driver.
#define QFT_LIGATURES 1L
#define QFT_KERNPAIRS 2L
#define QFT_GLYPHSET 3L
#define QAW_GETWIDTHS 0
#define QAW_GETEASYWIDTHS 1

// The bits of STROBJ.flAccel, describing how the glyphs in a string are laid out.
#define SO_FLAG_DEFAULT_PLACEMENT 0x00000001
#define SO_HORIZONTAL 0x00000002
#define SO_VERTICAL 0x00000004
#define SO_REVERSED 0x00000008
#define SO_ZERO_BEARINGS 0x00000010
#define SO_CHAR_INC_EQUAL_BM_BASE 0x00000020
#define SO_MAXEXT_EQUAL_BM_SIDE 0x00000040
#define SO_DO_NOT_SUBSTITUTE_DEVICE_FONT 0x00000080
#define SO_GLYPHINDEX_TEXTOUT 0x00000100
#define SO_ESC_NOT_ORIENT 0x00000200
#define SO_DXDY 0x00000400
#define SO_CHARACTER_EXTRA 0x00000800
#define SO_BREAK_EXTRA 0x00001000

// iTTUniq at 16 and iFile at 24 are pointer-sized; ulStyleSize at 40 is padded to 48 so pvConsumer
// is aligned, and the record is 64 bytes.
typedef struct _FONTOBJ {
    ULONG iUniq;
    ULONG iFace;
    ULONG cxMax;
    FLONG flFontType;
    ULONG_PTR iTTUniq;
    ULONG_PTR iFile;
    SIZE sizLogResPpi;
    ULONG ulStyleSize;
    PVOID pvConsumer;
    PVOID pvProducer;
} FONTOBJ;

// A glyph image: rows of (cx + 7) / 8 bytes, leftmost pixel in the high bit,
// rows packed without padding.
typedef struct _GLYPHBITS {
    POINTL ptlOrigin;
    SIZEL sizlBitmap;
    BYTE aj[1];
} GLYPHBITS;

// One pointer; the mode given to FONTOBJ_cGetGlyphs decides which member is valid.
typedef union _GLYPHDEF {
    GLYPHBITS* pgb;
    PATHOBJ* ppo;
} GLYPHDEF;

// hg at 0 is padded so pgdf lies at 8, and ptl at 16 gives 24 bytes.
typedef struct _GLYPHPOS {
    HGLYPH hg;
    GLYPHDEF* pgdf;
    POINTL ptl;
} GLYPHPOS, *PGLYPHPOS;

// gdf at 0, hg at 8, five FIX metrics at 12 to 31, rclInk at 32 and ptqD at 48 make 64 bytes.
typedef struct _GLYPHDATA {
    GLYPHDEF gdf;
    HGLYPH hg;
    FIX fxD;
    FIX fxA;
    FIX fxAB;
    FIX fxInkTop;
    FIX fxInkBottom;
    RECTL rclInk;
    POINTQF ptqD;
} GLYPHDATA;

// rclBkGround spans 12 to 28 and is padded so pgp lies at 32; the glyphs are read in batches
// through STROBJ_vEnumStart and STROBJ_bEnum.
typedef struct _STROBJ {
    ULONG cGlyphs;
    FLONG flAccel;
    ULONG ulCharInc;
    RECTL rclBkGround;
    GLYPHPOS* pgp;
    LPWSTR pwszOrg;
} STROBJ;

// The metrics of a font; the name offsets count bytes from the start of the record.
typedef struct _IFIMETRICS {
    ULONG cjThis;
    ULONG cjIfiExtra;
    PTRDIFF dpwszFamilyName;
    PTRDIFF dpwszStyleName;
    PTRDIFF dpwszFaceName;
    PTRDIFF dpwszUniqueName;
    PTRDIFF dpFontSim;
    LONG lEmbedId;
    LONG lItalicAngle;
    LONG lCharBias;
    PTRDIFF dpCharSets;
    // Follows dpCharSets at 40, so it lies at 44 as asserted.
    BYTE jWinCharSet;
    BYTE jWinPitchAndFamily;
    USHORT usWinWeight;
    ULONG flInfo;
    USHORT fsSelection;
    USHORT fsType;
    FWORD fwdUnitsPerEm;
    FWORD fwdLowestPPEm;
    FWORD fwdWinAscender;
    FWORD fwdWinDescender;
    FWORD fwdMacAscender;
    FWORD fwdMacDescender;
    FWORD fwdMacLineGap;
    FWORD fwdTypoAscender;
    FWORD fwdTypoDescender;
    FWORD fwdTypoLineGap;
    FWORD fwdAveCharWidth;
    FWORD fwdMaxCharInc;
    FWORD fwdCapHeight;
    FWORD fwdXHeight;
    FWORD fwdSubscriptXSize;
    FWORD fwdSubscriptYSize;
    FWORD fwdSubscriptXOffset;
    FWORD fwdSubscriptYOffset;
    FWORD fwdSuperscriptXSize;
    FWORD fwdSuperscriptYSize;
    FWORD fwdSuperscriptXOffset;
    FWORD fwdSuperscriptYOffset;
    FWORD fwdUnderscoreSize;
    FWORD fwdUnderscorePosition;
    FWORD fwdStrikeoutSize;
    FWORD fwdStrikeoutPosition;
    BYTE chFirstChar;
    BYTE chLastChar;
    BYTE chDefaultChar;
    BYTE chBreakChar;
    WCHAR wcFirstChar;
    WCHAR wcLastChar;
    WCHAR wcDefaultChar;
    WCHAR wcBreakChar;
    POINTL ptlBaseline;
    POINTL ptlAspect;
    POINTL ptlCaret;
    RECTL rclFontBox;
    // Four raw bytes, with no terminating zero.
    BYTE achVendId[4];
    ULONG cKerningPairs;
    ULONG ulPanoseCulture;
    PANOSE panose;
    PVOID Align;  // 64-bit Windows only: pads the record to pointer alignment
} IFIMETRICS, *PIFIMETRICS;

// ---- time -------------------------------------------------------------------------
typedef struct _ENG_TIME_FIELDS {
    USHORT usYear;
    USHORT usMonth;
    USHORT usDay;
    USHORT usHour;
    USHORT usMinute;
    USHORT usSecond;
    USHORT usMilliseconds;
    USHORT usWeekday;  // 0 = Sunday
} ENG_TIME_FIELDS, *PENG_TIME_FIELDS;

// ---- device capabilities ----------------------------------------------------------
typedef struct _CIECHROMA {
    LDECI4 x;
    LDECI4 y;
    LDECI4 Y;
} CIECHROMA;

typedef struct _COLORINFO {
    CIECHROMA Red;
    CIECHROMA Green;
    CIECHROMA Blue;
    CIECHROMA Cyan;
    CIECHROMA Magenta;
    CIECHROMA Yellow;
    CIECHROMA AlignmentWhite;
    LDECI4 RedGamma;
    LDECI4 GreenGamma;
    LDECI4 BlueGamma;
    LDECI4 MagentaInCyanDye;
    LDECI4 YellowInCyanDye;
    LDECI4 CyanInMagentaDye;
    LDECI4 YellowInMagentaDye;
    LDECI4 CyanInYellowDye;
    LDECI4 MagentaInYellowDye;
} COLORINFO, *PCOLORINFO;

// The value for GDIINFO.ulVersion.
#define GDI_DRIVER_VERSION 0x4000

// The values for GDIINFO.ulHTOutputFormat.
#define HT_FORMAT_1BPP 0
#define HT_FORMAT_4BPP 2
#define HT_FORMAT_4BPP_IRGB 3
#define HT_FORMAT_8BPP 4
#define HT_FORMAT_16BPP 5
#define HT_FORMAT_24BPP 6
#define HT_FORMAT_32BPP 7

// The bits of GDIINFO.flHTFlags.
#define HT_FLAG_SQUARE_DEVICE_PEL 0x00000001
#define HT_FLAG_HAS_BLACK_DYE 0x00000002
#define HT_FLAG_ADDITIVE_PRIMS 0x00000004

// The values for GDIINFO.ulPrimaryOrder.
#define PRIMARY_ORDER_ABC 0
#define PRIMARY_ORDER_ACB 1
#define PRIMARY_ORDER_BAC 2
#define PRIMARY_ORDER_BCA 3
#define PRIMARY_ORDER_CBA 4
#define PRIMARY_ORDER_CAB 5

// The device's capabilities as DrvEnablePDEV reports them; a driver copies at
// most the size the engine passes.
typedef struct _GDIINFO {
    ULONG ulVersion;
    ULONG ulTechnology;
    ULONG ulHorzSize;
    ULONG ulVertSize;
    ULONG ulHorzRes;
    ULONG ulVertRes;
    ULONG cBitsPixel;
    ULONG cPlanes;
    ULONG ulNumColors;
    ULONG flRaster;
    ULONG ulLogPixelsX;
    ULONG ulLogPixelsY;
    ULONG flTextCaps;
    ULONG ulDACRed;
    ULONG ulDACGreen;
    ULONG ulDACBlue;
    ULONG ulAspectX;
    ULONG ulAspectY;
    ULONG ulAspectXY;
    LONG xStyleStep;
    LONG yStyleStep;
    LONG denStyleStep;
    POINTL ptlPhysOffset;
    SIZEL szlPhysSize;
    ULONG ulNumPalReg;
    COLORINFO ciDevice;
    ULONG ulDevicePelsDPI;
    ULONG ulPrimaryOrder;
    ULONG ulHTPatternSize;
    ULONG ulHTOutputFormat;
    ULONG flHTFlags;
    ULONG ulVRefresh;
    ULONG ulBltAlignment;
    ULONG ulPanningHorzRes;
    ULONG ulPanningVertRes;
    ULONG xPanningAlignment;
    ULONG yPanningAlignment;
    ULONG cxHTPat;
    ULONG cyHTPat;
    LPBYTE pHTPatA;
    LPBYTE pHTPatB;
    LPBYTE pHTPatC;
    ULONG flShadeBlend;
    ULONG ulPhysicalPixelCharacteristics;
    ULONG ulPhysicalPixelGamma;
} GDIINFO, *PGDIINFO;

// The bits of DEVINFO.flGraphicsCaps.
#define GCAPS_BEZIERS 0x00000001
#define GCAPS_GEOMETRICWIDE 0x00000002
#define GCAPS_ALTERNATEFILL 0x00000004
#define GCAPS_WINDINGFILL 0x00000008
#define GCAPS_HALFTONE 0x00000010
#define GCAPS_COLOR_DITHER 0x00000020
#define GCAPS_MONO_DITHER 0x00000400
#define GCAPS_DONTJOURNAL 0x00002000
#define GCAPS_FORCEDITHER 0x00800000
#define GCAPS_ICM 0x02000000

// Three 92-byte LOGFONTWs from offset 4 end at 280; cyDither ends at 292 and is padded so
// hpalDefault lies at 296, making 312 bytes in all.
typedef struct _DEVINFO {
    FLONG flGraphicsCaps;
    LOGFONTW lfDefaultFont;
    LOGFONTW lfAnsiVarFont;
    LOGFONTW lfAnsiFixFont;
    ULONG cFonts;
    ULONG iDitherFormat;
    USHORT cxDither;
    USHORT cyDither;
    HPALETTE hpalDefault;
    FLONG flGraphicsCaps2;
} DEVINFO, *PDEVINFO;

// DrvDitherColor: the palette to dither against, and the answers.
#define DM_DEFAULT 0x00000001
#define DM_MONOCHROME 0x00000002
#define DCR_SOLID 0
#define DCR_DRIVER 1
#define DCR_HALFTONE 2

// ---- the driver's function table --------------------------------------------------
#define DDI_DRIVER_VERSION_NT4 0x00020000
#define DDI_DRIVER_VERSION_SP3 0x00020003
#define DDI_DRIVER_VERSION_NT5 0x00030000
#define DDI_DRIVER_VERSION_NT5_01 0x00030100
#define DDI_DRIVER_VERSION_NT5_01_SP1 0x00030101

#define DRVQUERY_USERMODE 0x00000001

// DrvEndDoc: the document was aborted.
#define ED_ABORTDOC 1

// A 4-byte index and a pointer, padded to 16 bytes; iFunc names the entry, so the table is read by
// value, not by position.
typedef struct _DRVFN {
    ULONG iFunc;
    PFN pfn;
} DRVFN, *PDRVFN;

// DrvEnableDriver fills this: c is how many DRVFN entries pdrvfn holds.
typedef struct tagDRVENABLEDATA {
    ULONG iDriverVersion;
    ULONG c;
    DRVFN* pdrvfn;
} DRVENABLEDATA, *PDRVENABLEDATA;

// The iFunc values; they are not consecutive, so an entry is found by its value.
#define INDEX_DrvEnablePDEV 0L
#define INDEX_DrvCompletePDEV 1L
#define INDEX_DrvDisablePDEV 2L
#define INDEX_DrvEnableSurface 3L
#define INDEX_DrvDisableSurface 4L
#define INDEX_DrvResetPDEV 7L
#define INDEX_DrvDisableDriver 8L
#define INDEX_DrvRealizeBrush 12L
#define INDEX_DrvDitherColor 13L
#define INDEX_DrvStrokePath 14L
#define INDEX_DrvFillPath 15L
#define INDEX_DrvStrokeAndFillPath 16L
#define INDEX_DrvBitBlt 18L
#define INDEX_DrvCopyBits 19L
#define INDEX_DrvStretchBlt 20L
#define INDEX_DrvTextOut 23L
#define INDEX_DrvEscape 24L
#define INDEX_DrvQueryFont 26L
#define INDEX_DrvQueryFontTree 27L
#define INDEX_DrvQueryFontData 28L
#define INDEX_DrvSendPage 32L
#define INDEX_DrvStartPage 33L
#define INDEX_DrvEndDoc 34L
#define INDEX_DrvStartDoc 35L
#define INDEX_DrvGetGlyphMode 37L
#define INDEX_DrvQueryAdvanceWidths 53L
#define INDEX_DrvStartBanding 57L
#define INDEX_DrvNextBand 58L
#define INDEX_DrvIcmCreateColorTransform 64L
#define INDEX_DrvIcmDeleteColorTransform 65L
#define INDEX_DrvStretchBltROP 69L

// The drawing calls a surface has the driver hook (EngAssociateSurface).
#define HOOK_BITBLT 0x00000001
#define HOOK_STRETCHBLT 0x00000002
#define HOOK_TEXTOUT 0x00000008
#define HOOK_STROKEPATH 0x00000020
#define HOOK_FILLPATH 0x00000040
#define HOOK_STROKEANDFILLPATH 0x00000080
#define HOOK_COPYBITS 0x00000400
#define HOOK_STRETCHBLTROP 0x00002000

// The driver's entry points, as the engine calls them through the table.
typedef BOOL(APIENTRY* PFN_DrvEnableDriver)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
typedef VOID(APIENTRY* PFN_DrvDisableDriver)(VOID);
typedef BOOL(APIENTRY* PFN_DrvQueryDriverInfo)(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
// cjCaps and cjDevInfo limit how much of GDIINFO and DEVINFO the driver writes; the DHPDEV it
// answers comes back in later calls.
typedef DHPDEV(APIENTRY* PFN_DrvEnablePDEV)(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                                            ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                            LPWSTR pwszDeviceName, HANDLE hDriver);
typedef VOID(APIENTRY* PFN_DrvCompletePDEV)(DHPDEV dhpdev, HDEV hdev);
typedef VOID(APIENTRY* PFN_DrvDisablePDEV)(DHPDEV dhpdev);
typedef BOOL(APIENTRY* PFN_DrvResetPDEV)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
// Answers the surface that later drawing calls reach as SURFOBJ.
typedef HSURF(APIENTRY* PFN_DrvEnableSurface)(DHPDEV dhpdev);
typedef VOID(APIENTRY* PFN_DrvDisableSurface)(DHPDEV dhpdev);
// A job runs StartDoc, then StartPage and SendPage for each page, then EndDoc, whose fl may carry
// ED_ABORTDOC.
typedef BOOL(APIENTRY* PFN_DrvStartDoc)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
typedef BOOL(APIENTRY* PFN_DrvEndDoc)(SURFOBJ* pso, FLONG fl);
typedef BOOL(APIENTRY* PFN_DrvStartPage)(SURFOBJ* pso);
typedef BOOL(APIENTRY* PFN_DrvSendPage)(SURFOBJ* pso);
// Each call gives the origin of the next band in pptl.
typedef BOOL(APIENTRY* PFN_DrvStartBanding)(SURFOBJ* pso, POINTL* pptl);
typedef BOOL(APIENTRY* PFN_DrvNextBand)(SURFOBJ* pso, POINTL* pptl);
typedef ULONG(APIENTRY* PFN_DrvEscape)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
// An iHatch below HS_DDI_MAX chooses a hatch; otherwise psoPattern carries the pattern.
typedef BOOL(APIENTRY* PFN_DrvRealizeBrush)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                                            XLATEOBJ* pxlo, ULONG iHatch);
// rop4 combines two ternary raster operations, one for mask-on pixels and one for mask-off pixels.
typedef BOOL(APIENTRY* PFN_DrvBitBlt)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                      RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo,
                                      POINTL* pptlBrush, ROP4 rop4);
typedef BOOL(APIENTRY* PFN_DrvCopyBits)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                        RECTL* prclDest, POINTL* pptlSrc);
typedef BOOL(APIENTRY* PFN_DrvStretchBlt)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                          XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                          RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
typedef BOOL(APIENTRY* PFN_DrvStretchBltROP)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                             XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg,
                                             RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG iMode,
                                             BRUSHOBJ* pbo, DWORD rop4);
typedef BOOL(APIENTRY* PFN_DrvTextOut)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                       RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                       MIX mix);
typedef BOOL(APIENTRY* PFN_DrvStrokePath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                          POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
typedef BOOL(APIENTRY* PFN_DrvFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                        MIX mix, FLONG flOptions);
typedef BOOL(APIENTRY* PFN_DrvStrokeAndFillPath)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                                 BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                                 POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);

// ---- object services ----------------------------------------------------------------
// Memory for the driver's realization of the brush, owned by the engine.
GDIENGAPI PVOID APIENTRY BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The driver's realization; when there is none yet the engine calls the
// driver's DrvRealizeBrush with the brush's inputs, once, and keeps the answer.
GDIENGAPI PVOID APIENTRY BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
// Starts an enumeration of the clip region; answers the number of rectangles
// (0xFFFFFFFF when it exceeds cLimit, cLimit 0 meaning no limit).
GDIENGAPI ULONG APIENTRY CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Fills the ENUMRECTS record at pul (cj bytes) with the next rectangles;
// TRUE while more remain after them.
GDIENGAPI BOOL APIENTRY CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
// The clip region as a path, which the driver frees with EngDeletePath.
GDIENGAPI PATHOBJ* APIENTRY CLIPOBJ_ppoGetPath(CLIPOBJ* pco);
// The font's metrics record, whose names are found by byte offset.
GDIENGAPI IFIMETRICS* APIENTRY FONTOBJ_pifi(FONTOBJ* pfo);
GDIENGAPI XFORMOBJ* APIENTRY FONTOBJ_pxoGetXform(FONTOBJ* pfo);
// Glyph images (FO_GLYPHBITS) or outlines (FO_PATHOBJ) of one glyph:
// *ppvGlyph receives a GLYPHDATA*; answers 1, or FD_ERROR.
GDIENGAPI ULONG APIENTRY FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
// Must come before the first STROBJ_bEnum so the batches start at the first glyph.
GDIENGAPI VOID APIENTRY STROBJ_vEnumStart(STROBJ* pstro);
// The next batch of glyphs; TRUE while more batches remain after it.
GDIENGAPI BOOL APIENTRY STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos);
// Must come before the first PATHOBJ_bEnum so the batches start at the first point.
GDIENGAPI VOID APIENTRY PATHOBJ_vEnumStart(PATHOBJ* ppo);
// The next batch of points; TRUE while more batches remain after it.
GDIENGAPI BOOL APIENTRY PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// The bounds are in FIX, so the pixel values are these divided by 16.
GDIENGAPI VOID APIENTRY PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx);
// Answers a GX_ value and writes the matrix into pxform.
GDIENGAPI ULONG APIENTRY XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
// Translates one source colour to the target's form.
GDIENGAPI ULONG APIENTRY XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);

// ---- surfaces, bitmaps and palettes -------------------------------------------------
// A bitmap with engine-owned pixels (pvBits NULL): zero-filled unless
// BMF_NOZEROINIT; BMF_TOPDOWN puts the first scan line first in memory.
GDIENGAPI HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
// dhsurf is the driver's own handle, kept in SURFOBJ.dhsurf.
GDIENGAPI HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// Gives the surface the device instance of hdev and records the hooked calls.
GDIENGAPI BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
// Marks a surface to be drawn in bands through DrvStartBanding and DrvNextBand.
GDIENGAPI BOOL APIENTRY EngMarkBandingSurface(HSURF hsurf);
GDIENGAPI BOOL APIENTRY EngDeleteSurface(HSURF hsurf);
// Each SURFOBJ taken here must be handed back with EngUnlockSurface.
GDIENGAPI SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf);
GDIENGAPI VOID APIENTRY EngUnlockSurface(SURFOBJ* pso);
GDIENGAPI BOOL APIENTRY EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
// PAL_INDEXED reads cColors entries from pulColors; PAL_BITFIELDS uses the three masks instead.
GDIENGAPI HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed,
                                             FLONG flGreen, FLONG flBlue);
GDIENGAPI BOOL APIENTRY EngDeletePalette(HPALETTE hpal);

// ---- drawing the engine does for the driver -----------------------------------------
GDIENGAPI BOOL APIENTRY EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                  RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                                  ROP4 rop4);
// The Eng drawing calls take the same arguments as their Drv counterparts, so a driver can pass
// its own arguments through unchanged.
GDIENGAPI BOOL APIENTRY EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                    POINTL* pptlSrc);
GDIENGAPI BOOL APIENTRY EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                      XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                      RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
GDIENGAPI BOOL APIENTRY EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                         XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                         RECTL* prclSrc, POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
GDIENGAPI BOOL APIENTRY EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                   RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                   MIX mix);
GDIENGAPI BOOL APIENTRY EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                      POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
GDIENGAPI BOOL APIENTRY EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                    MIX mix, FLONG flOptions);
GDIENGAPI BOOL APIENTRY EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                             BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                             POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
// Frees the path that CLIPOBJ_ppoGetPath answers.
GDIENGAPI VOID APIENTRY EngDeletePath(PATHOBJ* ppo);

// ---- other services ------------------------------------------------------------------
// UTF-16 to the ANSI code page; sizes in bytes on both sides.
GDIENGAPI VOID APIENTRY EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                                               PULONG BytesInMultiByteString, PWSTR UnicodeString,
                                               ULONG BytesInUnicodeString);
GDIENGAPI VOID APIENTRY EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage);
GDIENGAPI VOID APIENTRY EngQueryLocalTime(PENG_TIME_FIELDS ptf);
// Answers the resource data and writes its size in bytes to *pulSize.
GDIENGAPI PVOID APIENTRY EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize);

// The sizes and offsets below are those of the 64-bit layouts; a failed assertion stops the build
// instead of misreading engine records.
static_assert(sizeof(POINTFIX) == 8 && sizeof(RECTFX) == 16 && sizeof(POINTQF) == 16, "fixed-point records");
static_assert(sizeof(LOGFONTW) == 92 && offsetof(LOGFONTW, lfFaceName) == 28, "LOGFONTW");
static_assert(sizeof(COLORADJUSTMENT) == 24 && sizeof(PANOSE) == 10, "COLORADJUSTMENT, PANOSE");
static_assert(sizeof(SURFOBJ) == 80 && offsetof(SURFOBJ, dhpdev) == 16 && offsetof(SURFOBJ, sizlBitmap) == 32, "SURFOBJ");
static_assert(offsetof(SURFOBJ, pvBits) == 48 && offsetof(SURFOBJ, pvScan0) == 56 && offsetof(SURFOBJ, lDelta) == 64, "SURFOBJ");
static_assert(offsetof(SURFOBJ, iBitmapFormat) == 72 && offsetof(SURFOBJ, iType) == 76 && offsetof(SURFOBJ, fjBitmap) == 78, "SURFOBJ");
static_assert(sizeof(CLIPOBJ) == 24 && offsetof(CLIPOBJ, rclBounds) == 4 && offsetof(CLIPOBJ, iDComplexity) == 20, "CLIPOBJ");
// One ULONG and one RECTL: 4 + 16 = 20 bytes.
static_assert(sizeof(ENUMRECTS) == 20, "ENUMRECTS");
static_assert(sizeof(BRUSHOBJ) == 24 && offsetof(BRUSHOBJ, pvRbrush) == 8 && offsetof(BRUSHOBJ, flColorType) == 16, "BRUSHOBJ");
static_assert(sizeof(XLATEOBJ) == 24 && offsetof(XLATEOBJ, cEntries) == 12 && offsetof(XLATEOBJ, pulXlate) == 16, "XLATEOBJ");
static_assert(sizeof(XFORMOBJ) == 4 && sizeof(XFORML) == 24, "XFORMOBJ, XFORML");
static_assert(sizeof(PATHOBJ) == 8 && sizeof(PATHDATA) == 16 && offsetof(PATHDATA, pptfx) == 8, "PATHOBJ, PATHDATA");
static_assert(sizeof(LINEATTRS) == 40 && offsetof(LINEATTRS, elWidth) == 12 && offsetof(LINEATTRS, pstyle) == 24, "LINEATTRS");
static_assert(sizeof(FONTOBJ) == 64 && offsetof(FONTOBJ, flFontType) == 12 && offsetof(FONTOBJ, pvConsumer) == 48, "FONTOBJ");
// Two 8-byte records put aj at 16, and 4-byte alignment pads the single byte to 20.
static_assert(sizeof(GLYPHBITS) == 20 && offsetof(GLYPHBITS, aj) == 16, "GLYPHBITS");
static_assert(sizeof(GLYPHPOS) == 24 && offsetof(GLYPHPOS, pgdf) == 8 && offsetof(GLYPHPOS, ptl) == 16, "GLYPHPOS");
static_assert(sizeof(GLYPHDATA) == 64 && offsetof(GLYPHDATA, hg) == 8 && offsetof(GLYPHDATA, rclInk) == 32, "GLYPHDATA");
static_assert(sizeof(STROBJ) == 48 && offsetof(STROBJ, rclBkGround) == 12 && offsetof(STROBJ, pgp) == 32, "STROBJ");
static_assert(offsetof(STROBJ, pwszOrg) == 40, "STROBJ");
static_assert(offsetof(IFIMETRICS, dpwszFaceName) == 16 && offsetof(IFIMETRICS, dpCharSets) == 40, "IFIMETRICS");
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44 && offsetof(IFIMETRICS, usWinWeight) == 46, "IFIMETRICS");
static_assert(offsetof(IFIMETRICS, fsType) == 54 && offsetof(IFIMETRICS, fwdUnitsPerEm) == 56, "IFIMETRICS");
static_assert(offsetof(IFIMETRICS, fwdAveCharWidth) == 76 && offsetof(IFIMETRICS, wcDefaultChar) == 116, "IFIMETRICS");
static_assert(offsetof(IFIMETRICS, rclFontBox) == 144 && offsetof(IFIMETRICS, panose) == 172, "IFIMETRICS");
// 182 bytes of fields plus pointer alignment for Align give 192.
static_assert(sizeof(IFIMETRICS) == 192, "IFIMETRICS");
static_assert(sizeof(ENG_TIME_FIELDS) == 16, "ENG_TIME_FIELDS");
static_assert(sizeof(CIECHROMA) == 12 && sizeof(COLORINFO) == 120, "COLORINFO");
static_assert(offsetof(GDIINFO, xStyleStep) == 76 && offsetof(GDIINFO, ptlPhysOffset) == 88, "GDIINFO");
static_assert(offsetof(GDIINFO, ciDevice) == 108 && offsetof(GDIINFO, ulDevicePelsDPI) == 228, "GDIINFO");
static_assert(offsetof(GDIINFO, ulBltAlignment) == 252 && offsetof(GDIINFO, pHTPatA) == 280, "GDIINFO");
// 316 bytes of fields, padded to 8 for the pattern pointers, give 320.
static_assert(sizeof(GDIINFO) == 320, "GDIINFO");
static_assert(offsetof(DEVINFO, lfDefaultFont) == 4 && offsetof(DEVINFO, cFonts) == 280, "DEVINFO");
static_assert(offsetof(DEVINFO, cxDither) == 288 && offsetof(DEVINFO, hpalDefault) == 296, "DEVINFO");
static_assert(sizeof(DEVINFO) == 312, "DEVINFO");
// Both records are a 4-byte field padded to 8, then a pointer.
static_assert(sizeof(DRVFN) == 16 && sizeof(DRVENABLEDATA) == 16 && offsetof(DRVENABLEDATA, pdrvfn) == 8, "DRVFN");

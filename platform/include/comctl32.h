// The common controls (comctl32): property sheets, tab, tree, trackbar and
// up-down controls, as far as the user-interface code asks them. There is no
// window system here (see user32.h): a property sheet cannot be shown
// (PropertySheetW answers -1) and every control message goes to a window
// that does not exist. A property-sheet page is plain data, so pages can be
// made and destroyed: CreatePropertySheetPageW keeps a copy of the page
// record (dwSize bytes), runs its PSPCB_ADDREF callback and counts its
// reference parent as Windows does; DestroyPropertySheetPage undoes both.
#pragma once

#include "kernel32_base.h"
#include "user32.h"
#include "winrecords.h"

struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;
struct _TREEITEM;
typedef struct _TREEITEM* HTREEITEM;
struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;

// ---- Common notifications ------------------------------------------------------
#define NM_FIRST (0U - 0U)
// Notification codes are unsigned and counted down from NM_FIRST, which is 0. NM_CLICK therefore
// wraps to 0xFFFFFFFE as a UINT, and compares equal with NMHDR's UINT code field.
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)

// The ICC_* bits fill INITCOMMONCONTROLSEX.dwICC. ICC_WIN95_CLASSES (0xFF) covers every bit from
// 0x01 to 0x80, so it includes the six named before it. ICC_STANDARD_CLASSES lies outside it.
#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_STANDARD_CLASSES 0x00004000

// The record is two DWORDs with no padding, so the 8 bytes the static_assert pins is also the size
// dwSize carries for it.
typedef struct tagINITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8, "INITCOMMONCONTROLSEX");

// FALSE: no control class can be registered.
WINBASEAPI BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);

// ---- Property sheets ----------------------------------------------------------
#define PSP_DEFAULT 0x00000000
// PSP_* bits fill PROPSHEETPAGEW.dwFlags and decide which union arm or optional field counts.
// PSP_DLGINDIRECT picks pResource over pszTemplate, and PSP_USEHICON picks hIcon over pszIcon.
// PSP_USECALLBACK makes pfnCallback count, and PSP_USEREFPARENT makes pcRefParent count.
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USEHICON 0x00000002
#define PSP_USEICONID 0x00000004
#define PSP_USETITLE 0x00000008
#define PSP_RTLREADING 0x00000010
#define PSP_HASHELP 0x00000020
#define PSP_USEREFPARENT 0x00000040
#define PSP_USECALLBACK 0x00000080
#define PSP_PREMATURE 0x00000400
#define PSP_HIDEHEADER 0x00000800
#define PSP_USEHEADERTITLE 0x00001000
#define PSP_USEHEADERSUBTITLE 0x00002000
#define PSP_USEFUSIONCONTEXT 0x00004000
// PSPCB_* are the uMsg values given to LPFNPSPCALLBACKW: ADDREF as a page is made and RELEASE as
// it is destroyed. CREATE belongs to building the page's dialog, which needs a shown sheet.
#define PSPCB_ADDREF 0
#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

// PSH_* bits fill PROPSHEETHEADERW.dwFlags. PSH_PROPSHEETPAGE means ppsp holds nPages records;
// without it, phpage holds nPages handles. PSH_USEPSTARTPAGE picks pStartPage over nStartPage.
#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_USEICONID 0x00000004
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_USECALLBACK 0x00000100
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_RTLREADING 0x00000800
#define PSH_WIZARDCONTEXTHELP 0x00001000
#define PSH_NOCONTEXTHELP 0x02000000
#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

// PSN codes count down from 0U - 200U. PSN_APPLY is 0U - 202U, which is 0xFFFFFF36 as a UINT, the
// value to compare with NMHDR's code.
#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
#define PSN_GETOBJECT (PSN_FIRST - 10)
#define PSN_TRANSLATEACCELERATOR (PSN_FIRST - 12)
#define PSN_QUERYINITIALFOCUS (PSN_FIRST - 13)
// A page's answer to a PSN_* notification: PSNRET_NOERROR lets the step go on, and the two INVALID
// values hold it back.
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2
#define PSNRET_MESSAGEHANDLED 3

// PSM_* start at WM_USER + 101, the same numbers UDM_* use: PSM_SETCURSEL and UDM_SETRANGE are
// both WM_USER + 101. A message's meaning therefore depends on the class of the window it reaches.
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_ADDPAGE (WM_USER + 103)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_RESTARTWINDOWS (WM_USER + 105)
#define PSM_REBOOTSYSTEM (WM_USER + 106)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_QUERYSIBLINGS (WM_USER + 108)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_SETCURSELID (WM_USER + 114)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_INSERTPAGE (WM_USER + 119)
#define PSM_SETTITLEW (WM_USER + 120)
#define PSM_SETFINISHTEXTW (WM_USER + 121)
#define PSM_HWNDTOINDEX (WM_USER + 129)
#define PSM_INDEXTOHWND (WM_USER + 130)
#define PSM_PAGETOINDEX (WM_USER + 131)
#define PSM_INDEXTOPAGE (WM_USER + 132)
#define PSM_IDTOINDEX (WM_USER + 133)
#define PSM_INDEXTOID (WM_USER + 134)
#define PSM_GETRESULT (WM_USER + 135)
#define PSM_RECALCPAGESIZES (WM_USER + 136)
// PSBTN_* are the wParam of PSM_PRESSBUTTON. They are plain indexes from 0 to 6, not bits to
// combine.
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

// The forward declaration lets LPFNPSPCALLBACKW name the page record before its typedef exists.
// The callback gets a window handle, a PSPCB_* value and a page record.
struct _PROPSHEETPAGEW;
typedef UINT(CALLBACK* LPFNPSPCALLBACKW)(HWND hwnd, UINT uMsg, struct _PROPSHEETPAGEW* ppsp);
// This is the type of the header's pfnCallback, used when PSH_USECALLBACK is set. Its UINT
// argument is a PSCB_* value.
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND, UINT, LPARAM);

// A property-sheet page: the third version of the record (96 bytes on x64,
// through hActCtx), the one the Windows build's headers declare; the fourth
// adds only a header bitmap for wizards. Records of the earlier, smaller
// versions are accepted by their dwSize (at least 72 bytes, through
// pcRefParent).
typedef struct _PROPSHEETPAGEW {
    // dwSize decides how much of the record counts. The full version is 96 bytes. The floor of 72
    // is pcRefParent's offset 64 plus its 8 bytes, so a 72-byte record ends before pszHeaderTitle
    // and has no header texts or hActCtx.
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    // The first union holds either pszTemplate, a template name looked up through hInstance, or
    // pResource, a template in memory, chosen by PSP_DLGINDIRECT. The 4 + 4 + 8 bytes before it
    // place it at 16.
    union {
        LPCWSTR pszTemplate;
        LPCDLGTEMPLATEW pResource;
    };
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKW pfnCallback;
    // pcRefParent points at a UINT the caller owns. Each page made from the record counts it up,
    // and each destroyed page counts it down, so the UINT must outlive every such page.
    UINT* pcRefParent;
    LPCWSTR pszHeaderTitle;
    LPCWSTR pszHeaderSubTitle;
    // hActCtx fills bytes 88 to 96, the last field of this version. A record whose dwSize is below
    // 96 does not carry it.
    HANDLE hActCtx;
} PROPSHEETPAGEW, *LPPROPSHEETPAGEW;
typedef const PROPSHEETPAGEW* LPCPROPSHEETPAGEW;
static_assert(sizeof(PROPSHEETPAGEW) == 96 && offsetof(PROPSHEETPAGEW, pszTemplate) == 16, "PROPSHEETPAGEW");
static_assert(offsetof(PROPSHEETPAGEW, pfnDlgProc) == 40 && offsetof(PROPSHEETPAGEW, lParam) == 48, "PROPSHEETPAGEW");
static_assert(offsetof(PROPSHEETPAGEW, pcRefParent) == 64 && offsetof(PROPSHEETPAGEW, hActCtx) == 88,
              "PROPSHEETPAGEW");

// A property sheet (96 bytes on x64).
typedef struct _PROPSHEETHEADERW {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union {
        HICON hIcon;
        LPCWSTR pszIcon;
    };
    LPCWSTR pszCaption;
    // nPages is a 4-byte UINT at offset 40, followed by 4 bytes of padding. That padding is why
    // the next union, which holds a pointer, starts at 48 and not 44.
    UINT nPages;
    union {
        // nStartPage is an index into the pages. When PSH_USEPSTARTPAGE is set, pStartPage is read
        // instead, as a page title.
        UINT nStartPage;
        LPCWSTR pStartPage;
    };
    union {
        // ppsp and phpage share offset 56. PSH_PROPSHEETPAGE decides whether the array holds
        // nPages PROPSHEETPAGEW records or nPages handles from CreatePropertySheetPageW.
        LPCPROPSHEETPAGEW ppsp;
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union {
        // The watermark and header bitmaps each hold either a bitmap handle or a resource name in
        // one union. hplWatermark at 80 sits between them.
        HBITMAP hbmWatermark;
        LPCWSTR pszbmWatermark;
    };
    HPALETTE hplWatermark;
    union {
        HBITMAP hbmHeader;
        LPCWSTR pszbmHeader;
    };
} PROPSHEETHEADERW, *LPPROPSHEETHEADERW;
typedef const PROPSHEETHEADERW* LPCPROPSHEETHEADERW;
static_assert(sizeof(PROPSHEETHEADERW) == 96 && offsetof(PROPSHEETHEADERW, nPages) == 40, "PROPSHEETHEADERW");
static_assert(offsetof(PROPSHEETHEADERW, nStartPage) == 48 && offsetof(PROPSHEETHEADERW, phpage) == 56,
              "PROPSHEETHEADERW");
static_assert(offsetof(PROPSHEETHEADERW, pfnCallback) == 64 && offsetof(PROPSHEETHEADERW, hbmHeader) == 88,
              "PROPSHEETHEADERW");

// The record of the PSN_* notifications (32 bytes on x64).
typedef struct _PSHNOTIFY {
    // The static_assert puts lParam at 24, so hdr takes 24 bytes here. That matches NMHDR on x64:
    // two 8-byte fields, then a 4-byte code padded to 8.
    NMHDR hdr;
    LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;
static_assert(sizeof(PSHNOTIFY) == 32 && offsetof(PSHNOTIFY, lParam) == 24, "PSHNOTIFY");

// Null with ERROR_INVALID_PARAMETER for a null record or a dwSize below 72; null with ERROR_NOT_ENOUGH_MEMORY when no copy can
// be made; else a page. A page whose PSPCB_ADDREF callback answers 0 is not
// made (null, ERROR_CANCELLED).
WINBASEAPI HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer);
// Runs the page's PSPCB_RELEASE callback and frees it; FALSE for a null page.
WINBASEAPI BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPSPage);
// -1: no sheet can be shown. The pages handed over stay the caller's.
WINBASEAPI INT_PTR WINAPI PropertySheetW(LPCPROPSHEETHEADERW lppsph);

// ---- Tab controls --------------------------------------------------------------
#define WC_TABCONTROLW u"SysTabControl32"
// Tab messages are TCM_FIRST plus an index. For example, TCM_INSERTITEMW is 0x1300 + 62 = 0x133E,
// and the three W item messages take a TCITEMW.
#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCM_SETCURFOCUS (TCM_FIRST + 48)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
// TCIF_* bits fill TCITEMW.mask and say which fields a get or set touches. TCIF_STATE also needs
// dwStateMask to say which dwState bits apply.
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_RTLREADING 0x0004
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010
// TCN_FIRST is 0U - 550U, so TCN_SELCHANGE is 0U - 551U, or 0xFFFFFDD9 as a UINT.
#define TCN_FIRST (0U - 550U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

// TCITEMW is 40 bytes on x64. Three 4-byte fields and 4 bytes of padding put pszText at 16.
// cchTextMax and iImage fill bytes 24 to 32, so lParam lands at 32.
typedef struct tagTCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEMW, *LPTCITEMW;
static_assert(sizeof(TCITEMW) == 40 && offsetof(TCITEMW, pszText) == 16 && offsetof(TCITEMW, lParam) == 32,
              "TCITEMW");

// ---- Tree views ----------------------------------------------------------------
#define WC_TREEVIEWW u"SysTreeView32"
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_SHOWSELALWAYS 0x0020
// Tree messages are TV_FIRST plus an index. The W item messages at +50, +62 and +63 take
// TVINSERTSTRUCTW or TVITEMW.
#define TV_FIRST 0x1100
#define TVM_DELETEITEM (TV_FIRST + 1)
#define TVM_EXPAND (TV_FIRST + 2)
#define TVM_GETITEMRECT (TV_FIRST + 4)
#define TVM_GETCOUNT (TV_FIRST + 5)
#define TVM_GETINDENT (TV_FIRST + 6)
#define TVM_SETINDENT (TV_FIRST + 7)
#define TVM_GETIMAGELIST (TV_FIRST + 8)
#define TVM_SETIMAGELIST (TV_FIRST + 9)
#define TVM_GETNEXTITEM (TV_FIRST + 10)
#define TVM_SELECTITEM (TV_FIRST + 11)
#define TVM_GETEDITCONTROL (TV_FIRST + 15)
#define TVM_GETVISIBLECOUNT (TV_FIRST + 16)
#define TVM_HITTEST (TV_FIRST + 17)
#define TVM_SORTCHILDREN (TV_FIRST + 19)
#define TVM_ENSUREVISIBLE (TV_FIRST + 20)
#define TVM_INSERTITEMW (TV_FIRST + 50)
#define TVM_GETITEMW (TV_FIRST + 62)
#define TVM_SETITEMW (TV_FIRST + 63)
// TVGN_* are the wParam of TVM_GETNEXTITEM and TVM_SELECTITEM. Each value from 0 to 9 picks one
// relation; they are not bits to combine.
#define TVGN_ROOT 0x0000
#define TVGN_NEXT 0x0001
#define TVGN_PREVIOUS 0x0002
#define TVGN_PARENT 0x0003
#define TVGN_CHILD 0x0004
#define TVGN_FIRSTVISIBLE 0x0005
#define TVGN_NEXTVISIBLE 0x0006
#define TVGN_PREVIOUSVISIBLE 0x0007
#define TVGN_DROPHILITE 0x0008
#define TVGN_CARET 0x0009
// TVE_TOGGLE equals TVE_COLLAPSE | TVE_EXPAND, since 1 | 2 = 3.
#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
#define TVE_TOGGLE 0x0003
// TVIF_* bits fill TVITEMW.mask. TVIF_HANDLE says hItem names the item that a get or set applies
// to.
#define TVIF_TEXT 0x0001
#define TVIF_IMAGE 0x0002
#define TVIF_PARAM 0x0004
#define TVIF_STATE 0x0008
#define TVIF_HANDLE 0x0010
#define TVIF_SELECTEDIMAGE 0x0020
#define TVIF_CHILDREN 0x0040
#define TVIS_SELECTED 0x0002
#define TVIS_BOLD 0x0010
#define TVIS_EXPANDED 0x0020
// The mask covers state bits 12 to 15. A state-image index therefore sits shifted left by 12 and
// can range from 0 to 15.
#define TVIS_STATEIMAGEMASK 0xF000
// Each insert position converts a negative int to ULONG_PTR, so it lands just below the top of the
// address range. On x64, TVI_ROOT is 2^64 - 0x10000, and TVI_FIRST, TVI_LAST and TVI_SORT follow
// it, each one higher.
#define TVI_ROOT ((HTREEITEM)(ULONG_PTR)-0x10000)
#define TVI_FIRST ((HTREEITEM)(ULONG_PTR)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(ULONG_PTR)-0x0FFFE)
#define TVI_SORT ((HTREEITEM)(ULONG_PTR)-0x0FFFD)
// TVN codes count down from 0U - 400U. The W notifications from -50 to -55 carry an NMTREEVIEWW.
#define TVN_FIRST (0U - 400U)
#define TVN_KEYDOWN (TVN_FIRST - 12)
#define TVN_SELCHANGINGW (TVN_FIRST - 50)
#define TVN_SELCHANGEDW (TVN_FIRST - 51)
#define TVN_ITEMEXPANDINGW (TVN_FIRST - 54)
#define TVN_ITEMEXPANDEDW (TVN_FIRST - 55)

// TVITEMW is 56 bytes on x64. The 4-byte mask is padded so hItem sits at 8; state and stateMask
// are at 16 and 20, and pszText at 24. Four ints fill bytes 32 to 48, and lParam sits at 48.
typedef struct tagTVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
} TVITEMW, *LPTVITEMW;
static_assert(sizeof(TVITEMW) == 56 && offsetof(TVITEMW, pszText) == 24 && offsetof(TVITEMW, lParam) == 48,
              "TVITEMW");

// TVITEMEXW repeats TVITEMW field for field and then adds five fields after lParam, so its first
// 56 bytes are laid out the same. That is what lets TVINSERTSTRUCTW's union be read through either
// arm.
typedef struct tagTVITEMEXW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
    int iIntegral;
    UINT uStateEx;
    // After lParam, iIntegral and uStateEx sit at 56 and 60, which puts hwnd at 64. The last two
    // ints bring the record to 80 bytes.
    HWND hwnd;
    int iExpandedImage;
    int iReserved;
} TVITEMEXW, *LPTVITEMEXW;

// hParent and hInsertAfter are two 8-byte handles, so the item union starts at 16. hParent may be
// TVI_ROOT. hInsertAfter may be TVI_FIRST, TVI_LAST, TVI_SORT or a sibling item.
typedef struct tagTVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    union {
        TVITEMEXW itemex;
        TVITEMW item;
    };
} TVINSERTSTRUCTW, *LPTVINSERTSTRUCTW;
static_assert(offsetof(TVINSERTSTRUCTW, item) == 16, "TVINSERTSTRUCTW");

// hdr takes bytes 0 to 24. action adds 4, padded to 32. itemOld takes 56 bytes up to 88, where
// itemNew starts. itemNew ends at 144, and the 8-byte ptDrag brings the total to 152.
typedef struct tagNMTREEVIEWW {
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
} NMTREEVIEWW, *LPNMTREEVIEWW;
static_assert(sizeof(NMTREEVIEWW) == 152 && offsetof(NMTREEVIEWW, itemNew) == 88, "NMTREEVIEWW");

// ---- List views ----------------------------------------------------------------
// The report view with owner-drawn rows (LVS_OWNERDRAWFIXED: each row comes to
// the parent as WM_DRAWITEM with control type ODT_LISTVIEW), as far as the
// feature modules fill and read one.
#define WC_LISTVIEWW u"SysListView32"
// LVS_ICON to LVS_LIST are values 0 to 3 of a two-bit view field, not flags. Since LVS_ICON is 0,
// no bit test can detect it. The independent flags start at 0x0004.
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_OWNERDRAWFIXED 0x0400
#define LVS_NOSORTHEADER 0x8000
#define ODT_LISTVIEW 102
// The item messages at LVM_FIRST + 75 to + 77 take an LVITEMW. The column messages at + 95 and +
// 97 take an LVCOLUMNW.
#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_GETCOLUMNW (LVM_FIRST + 95)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVIF_TEXT 0x0001
#define LVIF_IMAGE 0x0002
#define LVIF_PARAM 0x0004
#define LVIF_STATE 0x0008
// LVIS_* are bits of LVITEMW.state, applied only where stateMask has the same bit. LVNI_* share
// the values 1 and 2 but are search filters for LVM_GETNEXTITEM; LVNI_ALL (0) means any item.
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVNI_ALL 0x0000
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
// LVM_GETITEMRECT reads this value from the RECT's left field before it fills in the rectangle.
#define LVIR_BOUNDS 0
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCFMT_LEFT 0x0000
// LVN codes count down from 0U - 100U. ITEMCHANGING is sent before a change and ITEMCHANGED after
// it; both carry an NMLISTVIEW.
#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)

// A list-view item (88 bytes on x64: the Vista form, with the group and
// column fields after the item's own).
typedef struct tagLVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    // Five 4-byte fields fill bytes 0 to 20. Four bytes of padding then align pszText to 24, with
    // cchTextMax and iImage at 32 and 36.
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    // The three ints iIndent, iGroupId and cColumns sit at 48, 52 and 56, with padding at 60. The
    // two pointers follow at 64 and 72, and iGroup at 80 plus 4 bytes of tail padding makes 88.
    int iIndent;
    int iGroupId;
    UINT cColumns;
    UINT* puColumns;
    int* piColFmt;
    int iGroup;
} LVITEMW, *LPLVITEMW;
static_assert(sizeof(LVITEMW) == 88 && offsetof(LVITEMW, pszText) == 24 && offsetof(LVITEMW, lParam) == 40,
              "LVITEMW");
static_assert(offsetof(LVITEMW, iIndent) == 48 && offsetof(LVITEMW, puColumns) == 64, "LVITEMW");

// A list-view column (56 bytes on x64, the Vista form with the minimum,
// default and ideal widths).
typedef struct tagLVCOLUMNW {
    // After mask, fmt and cx, 4 bytes of padding put pszText at 16. Seven ints then fill 24 to 52,
    // with iOrder at 36, and tail padding rounds the record to 56.
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    int iOrder;
    int cxMin;
    int cxDefault;
    int cxIdeal;
} LVCOLUMNW, *LPLVCOLUMNW;
static_assert(sizeof(LVCOLUMNW) == 56 && offsetof(LVCOLUMNW, pszText) == 16 && offsetof(LVCOLUMNW, iOrder) == 36,
              "LVCOLUMNW");

// The record of LVN_ITEMCHANGED and its sisters (64 bytes on x64).
typedef struct tagNMLISTVIEW {
    // After the 24-byte hdr, iItem, iSubItem and the three state words fill 24 to 44. ptAction
    // takes 44 to 52, and 4 bytes of padding align lParam to 56.
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    // uChanged says which parts of the item changed. uNewState and uOldState are worth comparing
    // only when it includes LVIF_STATE.
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;
static_assert(sizeof(NMLISTVIEW) == 64 && offsetof(NMLISTVIEW, uNewState) == 32 && offsetof(NMLISTVIEW, lParam) == 56,
              "NMLISTVIEW");

// ---- Header controls -----------------------------------------------------------
// A row of column captions, as a feature module puts one over a list it draws.
#define WC_HEADERW u"SysHeader32"
#define HDS_HORZ 0x0000
#define HDS_BUTTONS 0x0002
#define HDS_NOSIZING 0x0800
// HDI_* bits fill HDITEMW.mask. HDF_* values fill fmt, where HDF_STRING says pszText holds the
// caption.
#define HDI_WIDTH 0x0001
#define HDI_TEXT 0x0002
#define HDI_FORMAT 0x0004
#define HDF_LEFT 0x0000
#define HDF_STRING 0x4000
#define HDM_FIRST 0x1200
#define HDM_GETITEMCOUNT (HDM_FIRST + 0)
#define HDM_DELETEITEM (HDM_FIRST + 2)
#define HDM_LAYOUT (HDM_FIRST + 5)
#define HDM_GETITEMRECT (HDM_FIRST + 7)
#define HDM_INSERTITEMW (HDM_FIRST + 10)
#define HDM_GETITEMW (HDM_FIRST + 11)
#define HDM_SETITEMW (HDM_FIRST + 12)
#define HDM_GETBITMAPMARGIN (HDM_FIRST + 21)

// A header item (72 bytes on x64, with the filter and state fields).
typedef struct _HD_ITEMW {
    // mask and cxy fill 0 to 8, pszText and hbm take 8 to 24, and cchTextMax and fmt take 24 to
    // 32. lParam sits at 32, then three 4-byte fields and padding put pvFilter at 56. state at 64
    // plus padding makes 72.
    UINT mask;
    int cxy;
    LPWSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
    UINT type;
    void* pvFilter;
    UINT state;
} HDITEMW, *LPHDITEMW;
static_assert(sizeof(HDITEMW) == 72 && offsetof(HDITEMW, cchTextMax) == 24 && offsetof(HDITEMW, lParam) == 32 &&
                  offsetof(HDITEMW, pvFilter) == 56,
              "HDITEMW");

// The place a window is given (WM_WINDOWPOSCHANGING and HDM_LAYOUT).
typedef struct tagWINDOWPOS {
    // The two window handles fill 0 to 16. The five 4-byte fields follow from 16 to 36, and 4
    // bytes of padding round the record to 40.
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;
static_assert(sizeof(WINDOWPOS) == 40 && offsetof(WINDOWPOS, x) == 16 && offsetof(WINDOWPOS, flags) == 32,
              "WINDOWPOS");

// HDM_LAYOUT: the rectangle the header may take (its top given up to the
// header on return) and the header's place.
typedef struct _HD_LAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
} HDLAYOUT, *LPHDLAYOUT;

// ---- Trackbars -----------------------------------------------------------------
#define TRACKBAR_CLASSW u"msctls_trackbar32"
// TBS_HORZ is 0, so a trackbar without TBS_VERT is horizontal. Testing a style against TBS_HORZ
// always gives 0.
#define TBS_HORZ 0x0000
#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
#define TBS_NOTICKS 0x0010
// TBM_GETPOS is WM_USER itself, and the rest follow closely. These are the same numbers that other
// classes' WM_USER messages use, so the target's class decides the meaning.
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_GETTIC (WM_USER + 3)
#define TBM_SETTIC (WM_USER + 4)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_CLEARTICS (WM_USER + 9)
#define TBM_SETSEL (WM_USER + 10)
#define TBM_SETSELSTART (WM_USER + 11)
#define TBM_SETSELEND (WM_USER + 12)
#define TBM_GETPTICS (WM_USER + 14)
#define TBM_GETTICPOS (WM_USER + 15)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_GETSELSTART (WM_USER + 17)
#define TBM_GETSELEND (WM_USER + 18)
#define TBM_CLEARSEL (WM_USER + 19)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)
// TB_* are the scroll codes a trackbar reports in the low word of wParam with WM_HSCROLL or
// WM_VSCROLL. Each value from 0 to 8 is one event.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- Up-down controls ----------------------------------------------------------
#define UPDOWN_CLASSW u"msctls_updown32"
#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080
// UDM_SETRANGE packs both limits into one 32-bit lParam as 16-bit halves. UDM_SETRANGE32 and
// UDM_SETPOS32 carry full int values instead.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)
// UDN_FIRST converts the int 721 to unsigned, giving 0U - 721. UDN_DELTAPOS is therefore 0U - 722,
// or 0xFFFFFD2E as a UINT.
#define UDN_FIRST (0U - 721)
#define UDN_DELTAPOS (UDN_FIRST - 1)

// iPos is the position before the change and iDelta the proposed step. hdr takes 24 bytes, so the
// two ints sit at 24 and 28, for 32 bytes in all.
typedef struct _NM_UPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
} NMUPDOWN, *LPNMUPDOWN;
static_assert(sizeof(NMUPDOWN) == 32 && offsetof(NMUPDOWN, iDelta) == 28, "NMUPDOWN");

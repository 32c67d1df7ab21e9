// The window manager, as far as the driver asks it on a machine without a
// window system: no window exists, so a search finds none and every call on
// a window handle fails with ERROR_INVALID_WINDOW_HANDLE (answering 0, FALSE
// or null). Dialogs and property sheets cannot be shown (DialogBoxParamW and
// PropertySheetW answer -1, CreateDialogParamW and CreateWindowExW null), a
// message box is never shown (MessageBoxW answers 0) and no message is ever
// queued. The declarations let the user-interface code build here, so its
// window-free logic can be tested; dialogs and controls run on the Windows
// target.
#pragma once

#include "kernel32_base.h"
#include "winrecords.h"

// Every window procedure takes this shape: the same pointer type goes in the class record's
// lpfnWndProc, is swapped in through SetWindowLongPtrW with GWLP_WNDPROC, and is handed back to
// CallWindowProcW, so the calling convention and all four parameter types must match exactly.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// The class record of GetClassInfoExW (80 bytes on x64).
typedef struct tagWNDCLASSEXW {
    // The caller sets cbSize to sizeof(WNDCLASSEXW), that is 80, before the class query fills in
    // the rest.
    UINT cbSize;
    UINT style;
    // At offset 8 with no padding, since cbSize and style take 4 bytes each and a pointer needs
    // 8-byte alignment.
    WNDPROC lpfnWndProc;
    // The two extra-byte counts sit at offsets 16 and 20, which lets hInstance start on its 8-byte
    // boundary at 24 with no gap.
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    // Offset 72, after hIcon 32, hCursor 40, hbrBackground 48 and the two name pointers at 56 and
    // 64; its 8 bytes bring the size to 80.
    HICON hIconSm;
} WNDCLASSEXW, *PWNDCLASSEXW, *LPWNDCLASSEXW;
static_assert(sizeof(WNDCLASSEXW) == 80, "WNDCLASSEXW");
// The assert pins the procedure pointer's offset, since a record filled by the system is read
// field by field at these offsets.
static_assert(offsetof(WNDCLASSEXW, lpfnWndProc) == 8, "WNDCLASSEXW.lpfnWndProc");

#define GW_HWNDFIRST 0
#define GW_HWNDNEXT 2
#define GW_CHILD 5
#define GWLP_WNDPROC (-4)
// Negative indices name the fixed slots of a window; zero and above are byte offsets into the
// cbWndExtra bytes, which is how the DWLP_ values below are used.
#define GWLP_USERDATA (-21)

// The top-level window of the class (and title, when given); null when none.
WINBASEAPI HWND WINAPI FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);
WINBASEAPI HWND WINAPI GetTopWindow(HWND hWnd);
WINBASEAPI HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
WINBASEAPI int WINAPI GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
// FALSE with ERROR_CLASS_DOES_NOT_EXIST: no window class is registered.
WINBASEAPI BOOL WINAPI GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx);
// A previous value of 0 and a failure both come back as 0, so a caller that must tell them apart
// clears the last error first and checks it afterwards.
WINBASEAPI LONG_PTR WINAPI SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// ---- Windows, dialogs and controls ------------------------------------------

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef VOID(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

#define GW_HWNDLAST 1
#define GW_HWNDPREV 3
// With GW_HWNDFIRST and GW_HWNDNEXT above and GW_CHILD at 5, the GetWindow commands now run 0 to 5
// without a gap.
#define GW_OWNER 4
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
// The style word read here holds the WS_ bits, and for controls the class bits (BS_, ES_, CBS_ and
// so on) in its low 16 bits; GWL_EXSTYLE reads the separate WS_EX_ word.
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// The dialog's extra window bytes: the message answer, the procedure, the
// application's value.
#define DWLP_MSGRESULT 0
// Each slot is pointer sized, so on x64 the procedure follows the 8-byte message answer at 8 and
// the application's value sits at 16.
#define DWLP_DLGPROC 8
#define DWLP_USER 16

// Window messages.
#define WM_NULL 0x0000
// Window message numbers: the wParam and lParam of each one mean something different, so a handler
// reads them only after it has matched the code.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
// The message loop stops when it receives this message: GetMessageW answers 0 for it, and
// PostQuitMessage below is what queues it.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
// For this message lParam points at a record that begins with NMHDR, and its code field tells
// which larger record it is.
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_SETICON 0x0080
#define WM_NCDESTROY 0x0082
#define WM_NCHITTEST 0x0084
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
// wParam packs two values: the low word is the control ID (or IDOK, IDCANCEL and so on) and the
// high word is the notification code (BN_, CBN_, EN_, LBN_, STN_). lParam is the control's handle.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_CAPTURECHANGED 0x0215
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_PRINTCLIENT 0x0318
#define WM_THEMECHANGED 0x031A
// Messages a window class defines for itself start at WM_USER; those meant for the whole
// application start at WM_APP, so the two ranges never collide with the system codes below them.
#define WM_USER 0x0400
#define WM_APP 0x8000

// Key states of the mouse messages' wParam.
#define MK_LBUTTON 0x0001
// These are bits and can be combined: the left button held down with Ctrl gives 0x0001 | 0x0008 =
// 0x0009.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// Virtual keys.
#define VK_LBUTTON 0x01
// Letters and digits are not listed here because their key codes are their upper-case ASCII codes.
// The numeric pad and function keys run in sequence, so VK_NUMPAD0 + 9 = 0x69 is pad 9 and VK_F1 +
// 1 = 0x71 is F2.
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_F1 0x70

// Window styles.
#define WS_OVERLAPPED 0x00000000u
// WS_OVERLAPPED is 0, so a bit test cannot detect it; it is simply the absence of WS_POPUP and
// WS_CHILD.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
// A combination, not a bit of its own: WS_BORDER 0x00800000 | WS_DLGFRAME 0x00400000 = 0x00C00000,
// so testing for a caption needs (style & WS_CAPTION) == WS_CAPTION.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
// Extended styles live in their own word (dwExStyle, GWL_EXSTYLE), so their values can equal WS_
// values without clashing: WS_EX_CONTROLPARENT and WS_TABSTOP are both 0x00010000.
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_NOPARENTNOTIFY 0x00000004u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_TRANSPARENT 0x00000020u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_CONTEXTHELP 0x00000400u
#define WS_EX_CONTROLPARENT 0x00010000u
#define WS_EX_STATICEDGE 0x00020000u
#define WS_EX_LAYERED 0x00080000u
#define DS_3DLOOK 0x0004
#define DS_FIXEDSYS 0x0008
// In a dialog template DS_SETFONT means that a point size and a typeface name follow the title;
// without it the template carries no font fields.
#define DS_SETFONT 0x0040
#define DS_MODALFRAME 0x0080
#define DS_CONTROL 0x0400
#define DS_CENTER 0x0800

// Answers of WM_GETDLGCODE.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// This and DLGC_WANTALLKEYS share the value 0x0004, so both names ask for the same thing.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Buttons.
#define BS_PUSHBUTTON 0x00000000
// The low four bits (BS_TYPEMASK) hold one button type, not flags. Compare (style & BS_TYPEMASK)
// with the wanted type: a bit test for BS_CHECKBOX (2) would also match BS_AUTO3STATE (6).
#define BS_DEFPUSHBUTTON 0x00000001
#define BS_CHECKBOX 0x00000002
#define BS_AUTOCHECKBOX 0x00000003
#define BS_RADIOBUTTON 0x00000004
#define BS_3STATE 0x00000005
#define BS_AUTO3STATE 0x00000006
#define BS_GROUPBOX 0x00000007
#define BS_USERBUTTON 0x00000008
#define BS_AUTORADIOBUTTON 0x00000009
#define BS_OWNERDRAW 0x0000000B
#define BS_TYPEMASK 0x0000000F
#define BS_ICON 0x00000040
#define BS_BITMAP 0x00000080
#define BS_PUSHLIKE 0x00001000
#define BS_MULTILINE 0x00002000
#define BS_NOTIFY 0x00004000
#define BS_FLAT 0x00008000
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
// These notifications arrive in the high word of the WM_COMMAND wParam; a push button sends
// BN_CLICKED (0) when pressed.
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
// BM_GETCHECK and IsDlgButtonChecked answer one of the first three values; BST_PUSHED and
// BST_FOCUS are extra bits that only BM_GETSTATE reports.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Combo boxes.
#define CBS_SIMPLE 0x0001
// The low two bits pick the kind of combo box: CBS_DROPDOWNLIST (3) is CBS_SIMPLE | CBS_DROPDOWN,
// so compare (style & 3) instead of testing single bits.
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0003
#define CBS_OWNERDRAWFIXED 0x0010
#define CBS_OWNERDRAWVARIABLE 0x0020
#define CBS_AUTOHSCROLL 0x0040
#define CBS_SORT 0x0100
#define CBS_HASSTRINGS 0x0200
#define CBS_NOINTEGRALHEIGHT 0x0400
#define CBS_DISABLENOSCROLL 0x0800
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_DIR 0x0145
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_SETLOCALE 0x0159
#define CB_GETLOCALE 0x015A
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C
#define CB_GETHORIZONTALEXTENT 0x015D
#define CB_SETHORIZONTALEXTENT 0x015E
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
#define CB_INITSTORAGE 0x0161
#define CB_OKAY 0
// Index queries such as CB_GETCURSEL answer CB_ERR when no item is selected, so a returned index
// has to be checked against -1 before it is used.
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
// A notification code travels in a 16-bit word, so -1 arrives as 0xFFFF; comparing HIWORD(wParam)
// with CBN_ERRSPACE only matches after a cast to short. The list-box value below is -2 instead.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// List boxes.
#define LBS_NOTIFY 0x0001
// LBS_NOTIFY has to be set for the list box to send LBN_ notifications to its parent through
// WM_COMMAND.
#define LBS_SORT 0x0002
#define LBS_NOREDRAW 0x0004
#define LBS_MULTIPLESEL 0x0008
#define LBS_OWNERDRAWFIXED 0x0010
#define LBS_OWNERDRAWVARIABLE 0x0020
#define LBS_HASSTRINGS 0x0040
#define LBS_USETABSTOPS 0x0080
#define LBS_NOINTEGRALHEIGHT 0x0100
#define LBS_EXTENDEDSEL 0x0800
#define LBS_DISABLENOSCROLL 0x1000
#define LBS_NOSEL 0x4000
// List-box messages run from 0x0180 to 0x01A9; 0x01A3 and 0x01A4 have no names here.
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_SELITEMRANGEEX 0x0183
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_SELECTSTRING 0x018C
#define LB_DIR 0x018D
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETCOLUMNWIDTH 0x0195
#define LB_ADDFILE 0x0196
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMRECT 0x0198
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SELITEMRANGE 0x019B
#define LB_SETANCHORINDEX 0x019C
#define LB_GETANCHORINDEX 0x019D
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_SETITEMHEIGHT 0x01A0
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_SETLOCALE 0x01A5
#define LB_GETLOCALE 0x01A6
#define LB_SETCOUNT 0x01A7
#define LB_INITSTORAGE 0x01A8
#define LB_ITEMFROMPOINT 0x01A9
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Edit controls.
#define ES_LEFT 0x0000
// ES_LEFT is 0 and the alignment values share the low two bits, so alignment is read with (style &
// 3), not with a bit test.
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_UPPERCASE 0x0008
#define ES_LOWERCASE 0x0010
#define ES_PASSWORD 0x0020
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define ES_NOHIDESEL 0x0100
#define ES_OEMCONVERT 0x0400
#define ES_READONLY 0x0800
#define ES_WANTRETURN 0x1000
#define ES_NUMBER 0x2000
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SETRECT 0x00B3
#define EM_SETRECTNP 0x00B4
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_SETHANDLE 0x00BC
#define EM_GETHANDLE 0x00BD
#define EM_GETTHUMB 0x00BE
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_FMTLINES 0x00C8
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETTABSTOPS 0x00CB
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_SETWORDBREAKPROC 0x00D0
#define EM_GETWORDBREAKPROC 0x00D1
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
// Both names send the same message number, 0x00C5.
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7
// Edit notifications, unlike the other controls' small codes, are multiples of 0x0100, but they
// arrive in the same place: the high word of the WM_COMMAND wParam.
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// Static controls.
#define SS_LEFT 0x00000000
// The low five bits (SS_TYPEMASK) hold one type. Compare (style & SS_TYPEMASK) with it:
// SS_OWNERDRAW 0x0D & SS_ICON 0x03 gives 1, so a bit test would take an owner-drawn static for an
// icon.
#define SS_CENTER 0x00000001
#define SS_RIGHT 0x00000002
#define SS_ICON 0x00000003
#define SS_BLACKRECT 0x00000004
#define SS_WHITERECT 0x00000006
#define SS_OWNERDRAW 0x0000000D
#define SS_BITMAP 0x0000000E
#define SS_ETCHEDHORZ 0x00000010
#define SS_ETCHEDFRAME 0x00000012
#define SS_TYPEMASK 0x0000001F
#define SS_NOPREFIX 0x00000080
#define SS_NOTIFY 0x00000100
#define SS_CENTERIMAGE 0x00000200
#define SS_SUNKEN 0x00001000
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
// A static control sends these only when it has the SS_NOTIFY style.
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3

// Owner-drawn controls.
#define ODT_MENU 1
// The ODT_ value goes in CtlType of DRAWITEMSTRUCT and MEASUREITEMSTRUCT, ODA_ in itemAction, and
// ODS_ bits, which may combine, in itemState.
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_DEFAULT 0x0020
#define ODS_HOTLIGHT 0x0040
#define ODS_INACTIVE 0x0080
#define ODS_NOACCEL 0x0100
#define ODS_NOFOCUSRECT 0x0200
#define ODS_COMBOBOXEDIT 0x1000

// Showing and placing windows.
#define SW_HIDE 0
// nCmdShow values for ShowWindow; SW_NORMAL and SW_SHOWNORMAL are the same command.
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
// Flags for SetWindowPos: SWP_NOSIZE makes it ignore cx and cy, and SWP_NOMOVE makes it ignore X
// and Y.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
// These pseudo-handles are placement targets for hWndInsertAfter, not windows. HWND_TOP and
// HWND_DESKTOP are both the null handle, and HWND_TOPMOST is an all-ones pointer.
#define HWND_DESKTOP ((HWND)0)
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define CWP_ALL 0x0000
// Filter bits for ChildWindowFromPointEx; CWP_ALL (0) skips no child.
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// Message queue.
#define PM_NOREMOVE 0x0000
// wRemoveMsg of PeekMessageW: with PM_NOREMOVE a message is only looked at and stays queued for
// the next call.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Message boxes and dialog answers.
#define MB_OK 0x00000000
// A message-box type combines one value from each field: buttons in the low four bits, icon in
// bits 4 to 7, default button in bits 8 and 9. For example MB_YESNO | MB_ICONQUESTION |
// MB_DEFBUTTON2 = 0x4 | 0x20 | 0x100 = 0x124.
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_ICONHAND 0x00000010
#define MB_ICONQUESTION 0x00000020
// The icon field holds one value, not flags: 0x30 is MB_ICONHAND | MB_ICONQUESTION in bits, so
// tell icons apart with (type & 0xF0).
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONASTERISK 0x00000040
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000
#define MB_DEFBUTTON2 0x00000100
#define MB_DEFBUTTON3 0x00000200
#define MB_APPLMODAL 0x00000000
#define MB_SYSTEMMODAL 0x00001000
#define MB_TASKMODAL 0x00002000
#define MB_SETFOREGROUND 0x00010000
#define MB_TOPMOST 0x00040000
#define IDOK 1
// These are both the answers of a message box and the IDs of the standard dialog buttons, so
// IDCANCEL (2) also arrives as the low word of WM_COMMAND when Esc closes a dialog.
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9

// Scroll bars.
#define SB_HORZ 0
// SB_HORZ to SB_BOTH pick a bar. The SB_LINEUP and following request codes arrive in the low word
// of the WM_HSCROLL and WM_VSCROLL wParam, and the paired names (UP/LEFT and so on) share each
// value.
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#define ESB_DISABLE_LEFT 0x0001
#define ESB_DISABLE_RIGHT 0x0002
#define ESB_DISABLE_UP 0x0001
#define ESB_DISABLE_DOWN 0x0002
#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
// 0x1 | 0x2 | 0x4 | 0x10 = 0x17, which leaves out SIF_DISABLENOSCROLL (0x8), so that bit has to be
// added on purpose.
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

// System colours.
#define COLOR_SCROLLBAR 0
// Indices for GetSysColor. A class background given as (HBRUSH)(COLOR_x + 1) uses the +1 so that
// COLOR_SCROLLBAR (0) does not become a null brush. Index 25 has no name here.
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT

// Cursors, icons and images of the system and of modules.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
// MAKEINTRESOURCEW puts the number in the low word of a pointer, so these are ordinal names, not
// strings. Cursor and icon numbers overlap (32512 is both IDC_ARROW and IDI_APPLICATION) but
// belong to different resource types.
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_SIZEALL MAKEINTRESOURCEW(32646)
#define IDC_NO MAKEINTRESOURCEW(32648)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WARNING MAKEINTRESOURCEW(32515)
#define IDI_ERROR MAKEINTRESOURCEW(32513)
#define IDI_INFORMATION MAKEINTRESOURCEW(32516)
#define IMAGE_BITMAP 0
// The type argument of LoadImageW; the LR_ bits below go in its fuLoad argument.
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000

// Drawing text and frames.
#define DT_TOP 0x00000000
// DT_TOP and DT_LEFT are 0 and so are the defaults. DT_VCENTER and DT_BOTTOM only apply together
// with DT_SINGLELINE, and DT_CALCRECT only measures: it widens or heightens the rectangle and
// draws nothing.
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
// With an ellipsis flag this makes the call write the shortened text back into the caller's
// buffer, so that buffer has to be writable even though the parameter is LPCWSTR.
#define DT_MODIFYSTRING 0x00010000
#define DT_RTLREADING 0x00020000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000
#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
// DI_MASK | DI_IMAGE = 3: draws both the mask and the image.
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

// Menus.
#define MF_STRING 0x00000000
// Several menu flags are 0 and only name the default; an item is addressed by command unless
// MF_BYPOSITION (0x400) is set.
#define MF_ENABLED 0x00000000
#define MF_UNCHECKED 0x00000000
#define MF_BYCOMMAND 0x00000000
#define MF_GRAYED 0x00000001
#define MF_DISABLED 0x00000002
#define MF_CHECKED 0x00000008
#define MF_POPUP 0x00000010
#define MF_BYPOSITION 0x00000400
#define MF_SEPARATOR 0x00000800
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
// With this flag TrackPopupMenu answers the chosen command ID through its BOOL result, 0 when
// nothing was chosen, and posts no WM_COMMAND.
#define TPM_RETURNCMD 0x0100

// Help.
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTENTS 0x0003
#define HELP_CONTEXTPOPUP 0x0008
#define HELP_CONTEXTMENU 0x000A
#define HELP_FINDER 0x000B
#define HELP_WM_HELP 0x000C
#define HELP_SETPOPUP_POS 0x000D
// The value in HELPINFO::iContextType, which tells whether iCtrlId and hItemHandle name a control
// or a menu item.
#define HELPINFO_WINDOW 0x0001
#define HELPINFO_MENUITEM 0x0002

// A queued message (48 bytes on x64).
typedef struct tagMSG {
    // Laid out as hwnd at 0 and message at 8, then 4 bytes of padding so that wParam sits at 16.
    // lParam is at 24, time at 32, and pt (two LONGs) at 36 ends at 44, which is padded to 48.
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG, *LPMSG;
static_assert(sizeof(MSG) == 48 && offsetof(MSG, wParam) == 16 && offsetof(MSG, pt) == 36, "MSG");

// The header of every WM_NOTIFY record (24 bytes on x64).
typedef struct tagNMHDR {
    // Each control's notify record starts with this header, so the lParam of WM_NOTIFY can be read
    // as NMHDR first and, once code is checked, as the larger record. code at 16 is padded to 24.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;
static_assert(sizeof(NMHDR) == 24 && offsetof(NMHDR, code) == 16, "NMHDR");

// hdc takes 8 bytes, fErase is at 8 and rcPaint (four LONGs, 16 bytes) at 12. fRestore is at 28,
// fIncUpdate at 32, and the 32 reserved bytes at 36 end at 68, padded to 72.
typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;
static_assert(sizeof(PAINTSTRUCT) == 72 && offsetof(PAINTSTRUCT, rcPaint) == 12, "PAINTSTRUCT");
static_assert(offsetof(PAINTSTRUCT, rgbReserved) == 36, "PAINTSTRUCT");

// The five UINTs take 20 bytes, padded to 24 for hwndItem. hDC is at 32, rcItem at 40 to 56 and
// itemData at 56, so the size is 64.
typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
} DRAWITEMSTRUCT, *PDRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;
static_assert(sizeof(DRAWITEMSTRUCT) == 64 && offsetof(DRAWITEMSTRUCT, hwndItem) == 24, "DRAWITEMSTRUCT");
static_assert(offsetof(DRAWITEMSTRUCT, rcItem) == 40 && offsetof(DRAWITEMSTRUCT, itemData) == 56, "DRAWITEMSTRUCT");

// The owner fills in itemWidth and itemHeight before it returns from WM_MEASUREITEM. The five
// UINTs end at 20, padded to 24 for itemData.
typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *PMEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;
static_assert(sizeof(MEASUREITEMSTRUCT) == 32 && offsetof(MEASUREITEMSTRUCT, itemData) == 24, "MEASUREITEMSTRUCT");

// cbSize, iContextType and iCtrlId take 12 bytes, padded to 16 for hItemHandle. dwContextId is at
// 24 and MousePos at 32, ending at 40.
typedef struct tagHELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
} HELPINFO, *LPHELPINFO;
static_assert(sizeof(HELPINFO) == 40 && offsetof(HELPINFO, hItemHandle) == 16, "HELPINFO");
static_assert(offsetof(HELPINFO, MousePos) == 32, "HELPINFO");

// Seven 4-byte fields, 28 bytes with no padding. fMask (SIF_) picks which fields are read or
// written, and cbSize must be set before any call.
typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO, *LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;
static_assert(sizeof(SCROLLINFO) == 28 && offsetof(SCROLLINFO, nTrackPos) == 24, "SCROLLINFO");

// The size and position fields run cy, cx, y, x, the reverse of CreateWindowExW's X, Y, nWidth,
// nHeight. style at 48 is padded to 56 for lpszName, and dwExStyle at 72 is padded to 80.
typedef struct tagCREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW, *LPCREATESTRUCTW;
static_assert(sizeof(CREATESTRUCTW) == 80 && offsetof(CREATESTRUCTW, cy) == 32, "CREATESTRUCTW");
static_assert(offsetof(CREATESTRUCTW, lpszName) == 56 && offsetof(CREATESTRUCTW, dwExStyle) == 72, "CREATESTRUCTW");

// An in-memory dialog template's header (18 bytes, packed to 2; menu, class,
// title and font follow as variable-length fields) and control item.
#pragma pack(push, 2)
typedef struct {
    // Coordinates are dialog units, not pixels (MapDialogRect converts them). cdit counts the item
    // templates that follow; packing to 2 keeps the 18 bytes with no padding after cdit.
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE, *LPDLGTEMPLATEW;
// Fields at 0, 4, 8, 10, 12, 14 and the id at 16, so 18 bytes. In a template each item itself
// starts on a DWORD boundary, which the packing of the struct does not provide.
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    WORD id;
} DLGITEMTEMPLATE;
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEW;
static_assert(sizeof(DLGTEMPLATE) == 18 && offsetof(DLGTEMPLATE, cdit) == 8, "DLGTEMPLATE");
static_assert(sizeof(DLGITEMTEMPLATE) == 18 && offsetof(DLGITEMTEMPLATE, id) == 16, "DLGITEMTEMPLATE");

// Messages: none is ever queued, and a send or post to a window fails.
WINBASEAPI LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// SendMessageW hands back the procedure's LRESULT answer synchronously; PostMessageW only queues
// the message and reports through its BOOL whether it was queued.
WINBASEAPI BOOL WINAPI PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// FALSE: the queue is empty.
WINBASEAPI BOOL WINAPI PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// -1: there is no queue to wait on.
WINBASEAPI BOOL WINAPI GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// GetMessageW above can answer -1 as well as 0, so a loop that runs while the answer is nonzero
// never ends on an error; loop while it is greater than 0.
WINBASEAPI BOOL WINAPI TranslateMessage(const MSG* lpMsg);
WINBASEAPI LRESULT WINAPI DispatchMessageW(const MSG* lpMsg);
WINBASEAPI BOOL WINAPI IsDialogMessageW(HWND hDlg, LPMSG lpMsg);
WINBASEAPI LRESULT WINAPI CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// A window procedure passes each message it does not handle to this, and a subclass procedure
// passes it to CallWindowProcW with the procedure it replaced.
WINBASEAPI LRESULT WINAPI DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Dialogs and windows: none can be made.
WINBASEAPI INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                          DLGPROC lpDialogFunc, LPARAM dwInitParam);
// The answer of a modal dialog is the nResult given to EndDialog, so a dialog should not end with
// -1, which callers read as failure.
WINBASEAPI INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                                  HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
WINBASEAPI HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                          DLGPROC lpDialogFunc, LPARAM dwInitParam);
WINBASEAPI HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                                  DLGPROC lpDialogFunc, LPARAM dwInitParam);
// Only for modal dialogs; a modeless dialog from CreateDialog*ParamW is closed with DestroyWindow.
WINBASEAPI BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
WINBASEAPI HWND WINAPI CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                                       int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                                       HINSTANCE hInstance, LPVOID lpParam);
WINBASEAPI BOOL WINAPI DestroyWindow(HWND hWnd);

// The clipboard (none on this machine: OpenClipboard fails).
#define CF_TEXT 1
// GetClipboardData is only valid between a successful OpenClipboard and CloseClipboard, so the
// data is read or copied before closing.
WINBASEAPI BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
WINBASEAPI BOOL WINAPI CloseClipboard(void);
WINBASEAPI HANDLE WINAPI GetClipboardData(UINT uFormat);

// Dialog items.
WINBASEAPI HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
WINBASEAPI int WINAPI GetDlgCtrlID(HWND hWnd);
WINBASEAPI BOOL WINAPI SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
WINBASEAPI UINT WINAPI GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
WINBASEAPI BOOL WINAPI SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
// 0 is also a valid value, so success is read from *lpTranslated, not from the answer.
WINBASEAPI UINT WINAPI GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
WINBASEAPI LRESULT WINAPI SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
WINBASEAPI BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
// Checks nIDCheckButton and unchecks every other button whose ID lies in the range first to last,
// so the group's IDs must be consecutive.
WINBASEAPI BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
WINBASEAPI UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
WINBASEAPI HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// Converts the rectangle's dialog units to pixels in place, using the dialog's font.
WINBASEAPI BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);

// Window values, state and text.
WINBASEAPI LONG_PTR WINAPI GetWindowLongPtrW(HWND hWnd, int nIndex);
// The 32-bit variants cut a pointer on x64, so a procedure or a stored pointer is read and written
// only with the Ptr functions.
WINBASEAPI LONG WINAPI GetWindowLongW(HWND hWnd, int nIndex);
WINBASEAPI LONG WINAPI SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong);
WINBASEAPI BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
WINBASEAPI BOOL WINAPI IsWindowEnabled(HWND hWnd);
WINBASEAPI BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
WINBASEAPI BOOL WINAPI IsWindowVisible(HWND hWnd);
WINBASEAPI BOOL WINAPI IsWindow(HWND hWnd);
WINBASEAPI BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd);
WINBASEAPI HWND WINAPI GetParent(HWND hWnd);
WINBASEAPI HWND WINAPI GetDesktopWindow(void);
WINBASEAPI BOOL WINAPI SetWindowTextW(HWND hWnd, LPCWSTR lpString);
// nMaxCount counts the terminator, so at most nMaxCount - 1 characters are copied; the answer is
// the length without the terminator.
WINBASEAPI int WINAPI GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
WINBASEAPI int WINAPI GetWindowTextLengthW(HWND hWnd);

// Geometry.
WINBASEAPI BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
WINBASEAPI BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
// The answer packs the horizontal offset in its low word and the vertical offset in its high word;
// cPoints 2 with a RECT cast to POINTs maps a whole rectangle.
WINBASEAPI int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
WINBASEAPI BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint);
WINBASEAPI BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint);
WINBASEAPI BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
WINBASEAPI BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
// The point is passed by value, unlike the LPPOINT arguments of the conversions above.
WINBASEAPI HWND WINAPI WindowFromPoint(POINT Point);
WINBASEAPI HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point);
WINBASEAPI HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);

// Painting.
WINBASEAPI BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
// A null rectangle stands for the whole client area here and in InvalidateRect.
WINBASEAPI BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect);
WINBASEAPI BOOL WINAPI UpdateWindow(HWND hWnd);
WINBASEAPI BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// BeginPaint and EndPaint come in pairs inside WM_PAINT, and EndPaint gets the same PAINTSTRUCT
// that BeginPaint filled.
WINBASEAPI HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
WINBASEAPI BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
// Rectangles, frames and text drawn on a device context; a null or unknown
// context draws nothing (0 or FALSE).
WINBASEAPI int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
WINBASEAPI int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
// A cchText of -1 means the text is null-terminated; the answer is the height of the text drawn.
WINBASEAPI int WINAPI DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format);
WINBASEAPI BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc);
WINBASEAPI BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                                  UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags);
WINBASEAPI BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
// Plain rectangle arithmetic: these work without a window system.
WINBASEAPI BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
// Rectangles include left and top but exclude right and bottom: PtInRect on {0,0,10,10} is FALSE
// for (10,5). A rectangle is empty when right <= left or bottom <= top.
WINBASEAPI BOOL WINAPI SetRectEmpty(LPRECT lprc);
WINBASEAPI BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy);
// The change goes to both sides: {0,0,10,10} with dx 2 and dy 1 becomes {-2,-1,12,11}; negative
// values shrink.
WINBASEAPI BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy);
WINBASEAPI BOOL WINAPI PtInRect(const RECT* lprc, POINT pt);
WINBASEAPI BOOL WINAPI IsRectEmpty(const RECT* lprc);
// {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. Without overlap the destination is set empty and
// the answer is FALSE.
WINBASEAPI BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);

// Focus, activation, timers, mouse and keyboard.
WINBASEAPI HWND WINAPI SetFocus(HWND hWnd);
WINBASEAPI HWND WINAPI GetFocus(void);
WINBASEAPI HWND WINAPI GetActiveWindow(void);
WINBASEAPI HWND WINAPI SetCapture(HWND hWnd);
WINBASEAPI BOOL WINAPI ReleaseCapture(void);
WINBASEAPI HWND WINAPI GetCapture(void);
// With a null window the nIDEvent argument is ignored and the answer is the timer's new ID, which
// KillTimer then needs.
WINBASEAPI UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
WINBASEAPI BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);
WINBASEAPI BOOL WINAPI GetCursorPos(LPPOINT lpPoint);
WINBASEAPI HCURSOR WINAPI SetCursor(HCURSOR hCursor);
// 0: no key or button is down.
WINBASEAPI SHORT WINAPI GetKeyState(int nVirtKey);
// Callers test the high bit, as in GetKeyState(VK_SHIFT) & 0x8000, so an answer of 0 reads as a
// key that is up.
WINBASEAPI SHORT WINAPI GetAsyncKeyState(int vKey);

// Cursors, icons, bitmaps and images: none can be loaded.
WINBASEAPI HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName);
// System cursors and icons are loaded with a null instance and an IDC_ or IDI_ name.
WINBASEAPI HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
WINBASEAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
WINBASEAPI HANDLE WINAPI LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
// Icons loaded with LR_SHARED belong to the system and are not passed here.
WINBASEAPI BOOL WINAPI DestroyIcon(HICON hIcon);

// Message boxes and sounds: 0, no box is shown.
WINBASEAPI int WINAPI MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
// 0 matches none of IDOK to IDHELP, so a caller that switches on the answer falls through to its
// default case.
WINBASEAPI BOOL WINAPI MessageBeep(UINT uType);

// There is no colour scheme: every system colour is 0 and no brush of one
// exists (null).
WINBASEAPI DWORD WINAPI GetSysColor(int nIndex);
// GetSysColor packs a colour as 0x00BBGGRR, so an answer of 0 is black.
WINBASEAPI HBRUSH WINAPI GetSysColorBrush(int nIndex);

// Scroll bars.
WINBASEAPI BOOL WINAPI EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows);
// cbSize and fMask must be set on entry; only the fields that fMask selects are filled.
WINBASEAPI BOOL WINAPI GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi);
WINBASEAPI int WINAPI SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw);
WINBASEAPI int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
WINBASEAPI int WINAPI GetScrollPos(HWND hWnd, int nBar);
WINBASEAPI BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);

// Menus: none can be made.
WINBASEAPI HMENU WINAPI CreatePopupMenu(void);
// A menu is built with CreatePopupMenu, filled with AppendMenuW, shown with TrackPopupMenu and
// then released with DestroyMenu.
WINBASEAPI BOOL WINAPI AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
WINBASEAPI BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                                      const RECT* prcRect);
WINBASEAPI BOOL WINAPI DestroyMenu(HMENU hMenu);
// A menu resource cannot be loaded either: null.
WINBASEAPI HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName);
// Null: no menu has a submenu.
WINBASEAPI HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
// (DWORD)-1: the item does not exist.
WINBASEAPI BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);

// Help: FALSE, there is no help viewer.
WINBASEAPI BOOL WINAPI WinHelpW(HWND hWndMain, LPCWSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);

// Hit-test answers of WM_NCHITTEST.
#define HTERROR (-2)
// Answers of WM_NCHITTEST: HTTRANSPARENT passes the mouse to the window beneath, and HTCLIENT
// means the client area.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1

// Scroll-bar control messages.
#define SBM_SETPOS 0x00E0
// Messages of a stand-alone scroll-bar control, the one the SB_CTL bar selector addresses.
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

// System metrics.
#define SM_CXSCREEN 0
// SM_CXHSCROLL is 21 and SM_CYVSCROLL is 20, out of order against the neighbouring 2 and 3, so
// these indices cannot be derived from each other.
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CXHSCROLL 21
#define SM_CYVSCROLL 20
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50

// 0: there is no display to measure.
WINBASEAPI int WINAPI GetSystemMetrics(int nIndex);
// Null: no cursor is shown.
WINBASEAPI HCURSOR WINAPI GetCursor(void);

// Waiting for a message: FALSE at once, no message can arrive.
WINBASEAPI BOOL WINAPI WaitMessage(void);
// Queues WM_QUIT with nExitCode as its wParam, which makes the next GetMessageW answer 0.
WINBASEAPI void WINAPI PostQuitMessage(int nExitCode);

// The non-client area is painted: the dialog procedure leaves it to the system.
#define WM_NCPAINT 0x0085

// Frame controls drawn into a device context (fails on any device context).
#define DFC_BUTTON 4
// The part and state combine: DFCS_BUTTONPUSH | DFCS_PUSHED = 0x0210 asks for a pressed push
// button within DFC_BUTTON.
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_PUSHED 0x0200
WINBASEAPI BOOL WINAPI DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState);

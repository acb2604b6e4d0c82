/* Stand-in for the window services the settings dialogs use: windows as
 * handles, dialogs from resource templates with a modal loop, the standard
 * controls (button, edit, static, scroll bar) and the trackbar, messages sent
 * and posted, focus, painting, help and resources. It keeps no screen: every
 * window is state a program can query, and it behaves like the system where
 * dialog code depends on it. Included by platform/winapi.h. */
#ifndef XFM_PLATFORM_WINDOW_H
#define XFM_PLATFORM_WINDOW_H

#ifndef XFM_PLATFORM_WINAPI_H
#  error "include platform/platform.h instead"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Declares the window interface that dialog code calls: types, packing macros, numeric codes and
   functions with C linkage. A dialog starts in DialogBoxParamA or DialogBoxIndirectParamA, which
   hands messages to the caller's DLGPROC until that procedure calls EndDialog. Controls report to
   the dialog through WM_COMMAND or, for scroll bars and trackbars, WM_HSCROLL and WM_VSCROLL, with
   the code packed into wParam. The dialog in turn reads and changes them by handle, or by the id
   that GetDlgItem resolves. LONG is built on int32_t because a native long is 64 bits wide on some
   platforms. */
typedef int32_t LONG;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uint32_t COLORREF;
typedef uint8_t BYTE;
typedef void *HANDLE;
typedef struct XfmDeviceContext *HDC;
typedef struct XfmGdiObject *HGDIOBJ;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HFONT;
typedef struct XfmMenu *HMENU;
typedef struct XfmResource *HRSRC;

/* Returns nonzero for a message it handled and zero to leave it to the default handling.
   WM_CTLCOLOREDIT is an exception: there the return value is the brush itself. */
typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);
/* A binary dialog template, as the resource compiler writes it. */
typedef struct XfmDialogTemplate DLGTEMPLATE;

typedef struct tagPOINT {
    LONG x, y;
} POINT;

typedef struct tagRECT {
    LONG left, top, right, bottom;
} RECT;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT;

/* The caller fills cbSize and fMask first; fMask selects which of the other members a call reads
   or writes. With a page set, the highest position is nMax - nPage + 1, so a range of 0 to 100
   with a page of 11 stops at 90. */
typedef struct tagSCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
} SCROLLINFO;

typedef struct tagHELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
} HELPINFO;

typedef struct tagINITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
} INITCOMMONCONTROLSEX;

/* The result is unsigned, so a packed negative number needs a cast to a signed 16-bit type: -5
   comes back as 65531 without it. */
#define LOWORD(l) ((WORD)((uintptr_t)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
/* The high half is widened to DWORD before the shift, since shifting a promoted int could run into
   its sign bit. MAKELONG(1, 2) gives 0x00020001. */
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | ((DWORD)((WORD)(b))) << 16))
/* Going through DWORD stops sign extension: with a high word of 0x8000 or more the LONG is
   negative, and a 64-bit WPARAM would otherwise get its upper half filled with ones. */
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
/* Red sits in the lowest byte, so RGB(255, 128, 0) is 0x000080FF. Each part is cut to 8 bits, so
   256 becomes 0. */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))

/* Messages. */
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_SHOWWINDOW 0x0018
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_COPYDATA 0x004A
#define WM_HELP 0x0053
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_CTLCOLOREDIT 0x0133
/* Numbers from here up mean something different to each window class, so a TBM_ message must go
   only to a trackbar. */
#define WM_USER 0x0400
#define WM_APP 0x8000

#define SC_CLOSE 0xF060
#define IDOK 1
#define IDCANCEL 2
#define HELPINFO_WINDOW 1

/* Window styles. */
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
/* Contains the WS_BORDER bit, so test for a caption by comparing the masked style with the whole
   of WS_CAPTION, not with zero. */
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define DS_SETFONT 0x40u
#define DS_MODALFRAME 0x80u

/* Buttons. */
#define BS_PUSHBUTTON 0x0u
#define BS_DEFPUSHBUTTON 0x1u
#define BS_CHECKBOX 0x2u
#define BS_AUTOCHECKBOX 0x3u
#define BS_RADIOBUTTON 0x4u
#define BS_3STATE 0x5u
#define BS_AUTO3STATE 0x6u
#define BS_GROUPBOX 0x7u
#define BS_AUTORADIOBUTTON 0x9u
/* The button types are numbers, not flags: BS_AUTOCHECKBOX (3) has the bits of both types 1 and 2.
   Mask the style with this and compare for equality. */
#define BS_TYPEMASK 0xFu
#define BS_PUSHLIKE 0x1000u
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2
#define BN_CLICKED 0

/* Edit boxes and statics. */
#define ES_RIGHT 0x2u
#define ES_AUTOHSCROLL 0x80u
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
/* Setting an edit box's text from code raises this too, so a handler that writes to the same box
   needs a guard against calling itself again. */
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define SS_RIGHT 0x2u
#define SS_GRAYFRAME 0x8u
#define SS_SUNKEN 0x1000u

/* Scroll bars. */
#define SBS_HORZ 0x0u
#define SBS_VERT 0x1u
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_LINELEFT 0
/* Horizontal and vertical names share their values, so one switch serves both directions, but it
   can't list both names as separate cases. */
#define SB_LINEUP 0
#define SB_LINERIGHT 1
#define SB_LINEDOWN 1
#define SB_PAGELEFT 2
#define SB_PAGEUP 2
#define SB_PAGERIGHT 3
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_LEFT 6
#define SB_TOP 6
#define SB_RIGHT 7
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
#define SIF_RANGE 0x1u
#define SIF_PAGE 0x2u
#define SIF_POS 0x4u
#define SIF_DISABLENOSCROLL 0x8u
#define SIF_TRACKPOS 0x10u
/* Leaves out SIF_DISABLENOSCROLL, which is an instruction to the call and not a member to copy. */
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

/* The trackbar of the common controls. */
#define TRACKBAR_CLASSA "msctls_trackbar32"
#define ICC_BAR_CLASSES 0x4u
#define TBS_HORZ 0x0u
#define TBS_VERT 0x2u
#define TBS_BOTH 0x8u
#define TBS_NOTICKS 0x10u
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
/* Takes both limits packed in lParam, 16 bits each; wider ranges need TBM_SETRANGEMIN and
   TBM_SETRANGEMAX. */
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
/* Until a page size is set, it follows the range; afterwards a new range leaves it alone
   (barPageSet in window_internal.h). */
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
/* These codes equal the SB_ codes 0 to 8 and arrive in the same scroll messages, so a handler
   tells a trackbar from a scroll bar by the control handle in lParam. */
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

/* Keys. */
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_F1 0x70

#define GWL_STYLE (-16)
#define GWL_ID (-12)
#define GWL_USERDATA (-21)
/* Same index as GWL_USERDATA, but a pointer must go through the LongPtr functions: SetWindowLongA
   takes a 32-bit LONG and would cut it. */
#define GWLP_USERDATA (-21)
#define SW_HIDE 0
#define SW_SHOW 5
#define HELP_KEY 0x0101u
#define WHITE_BRUSH 0
/* An integer carried in a pointer type, so it must not be read as a string. */
#define RT_DIALOG MAKEINTRESOURCEA(5)

/* Dialogs and windows. */
XFM_PLATFORM_API INT_PTR DialogBoxParamA(HINSTANCE module, LPCSTR templateName, HWND parent, DLGPROC proc,
                                         LPARAM initParam);
XFM_PLATFORM_API INT_PTR DialogBoxIndirectParamA(HINSTANCE module, const DLGTEMPLATE *dialogTemplate, HWND parent,
                                                 DLGPROC proc, LPARAM initParam);
/* Records the result and asks the modal loop to stop. The dialog procedure still runs to its
   return, so code after this call is executed. */
XFM_PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);
/* For a WS_CHILD window menuOrId carries the control id, cast to HMENU. */
XFM_PLATFORM_API HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR text, DWORD style, int x, int y,
                                      int width, int height, HWND parent, HMENU menuOrId, HINSTANCE module,
                                      LPVOID param);
XFM_PLATFORM_API BOOL DestroyWindow(HWND window);
/* A handle holds a slot number and a serial number, so one kept after its window is gone is
   refused even when the slot is in use again. */
XFM_PLATFORM_API BOOL IsWindow(HWND window);
XFM_PLATFORM_API HWND GetDlgItem(HWND dialog, int id);
XFM_PLATFORM_API int GetDlgCtrlID(HWND window);
XFM_PLATFORM_API int GetClassNameA(HWND window, LPSTR name, int size);
XFM_PLATFORM_API LONG GetWindowLongA(HWND window, int index);
XFM_PLATFORM_API LONG SetWindowLongA(HWND window, int index, LONG value);
XFM_PLATFORM_API LONG_PTR GetWindowLongPtrA(HWND window, int index);
XFM_PLATFORM_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
XFM_PLATFORM_API BOOL GetWindowRect(HWND window, RECT *rect);
XFM_PLATFORM_API BOOL ScreenToClient(HWND window, POINT *point);

/* Messages. */
XFM_PLATFORM_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
/* Queues the message and returns before it is handled, so whatever lParam points to must outlive
   the caller; SendMessageA returns only after handling. */
XFM_PLATFORM_API BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* Focus, visibility, enabled state. */
XFM_PLATFORM_API HWND GetFocus(void);
XFM_PLATFORM_API HWND SetFocus(HWND window);
XFM_PLATFORM_API BOOL ShowWindow(HWND window, int command);
XFM_PLATFORM_API BOOL IsWindowVisible(HWND window);
XFM_PLATFORM_API BOOL EnableWindow(HWND window, BOOL enable);
XFM_PLATFORM_API BOOL IsWindowEnabled(HWND window);

/* Texts and buttons. */
XFM_PLATFORM_API int GetWindowTextA(HWND window, LPSTR text, int size);
XFM_PLATFORM_API BOOL SetWindowTextA(HWND window, LPCSTR text);
XFM_PLATFORM_API UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
XFM_PLATFORM_API BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
/* isSigned decides how the bits are read: 0xFFFFFFFF is written as -1 when set and as 4294967295
   when not. */
XFM_PLATFORM_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
XFM_PLATFORM_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
XFM_PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id);
/* Clears every button with an id from firstId to lastId except checkId, so a group needs
   consecutive ids with no other control's among them. */
XFM_PLATFORM_API BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

/* Scroll bar controls (SB_CTL). */
XFM_PLATFORM_API int SetScrollInfo(HWND window, int bar, const SCROLLINFO *info, BOOL redraw);
XFM_PLATFORM_API BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO *info);
XFM_PLATFORM_API int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
XFM_PLATFORM_API int GetScrollPos(HWND window, int bar);

/* Painting. */
XFM_PLATFORM_API HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
XFM_PLATFORM_API BOOL EndPaint(HWND window, const PAINTSTRUCT *paint);
XFM_PLATFORM_API BOOL InvalidateRect(HWND window, const RECT *rect, BOOL erase);
XFM_PLATFORM_API HDC GetDC(HWND window);
XFM_PLATFORM_API int ReleaseDC(HWND window, HDC dc);
XFM_PLATFORM_API COLORREF SetTextColor(HDC dc, COLORREF color);
XFM_PLATFORM_API COLORREF GetTextColor(HDC dc);
XFM_PLATFORM_API HGDIOBJ GetStockObject(int object);

/* Help, common controls, resources. */
XFM_PLATFORM_API BOOL WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);
XFM_PLATFORM_API void InitCommonControls(void);
XFM_PLATFORM_API BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX *classes);
#define LANG_ENGLISH 0x09
#define SUBLANG_ENGLISH_US 0x01
/* The sublanguage starts at bit 10: English (US) is (1 << 10) | 9 = 0x0409. */
#define MAKELANGID(primary, sub) ((WORD)((((WORD)(sub)) << 10) | (WORD)(primary)))
XFM_PLATFORM_API HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
/* Takes type before name, the reverse of FindResourceA. Both are LPCSTR, so the compiler accepts
   them swapped. */
XFM_PLATFORM_API HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
XFM_PLATFORM_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
XFM_PLATFORM_API LPVOID LockResource(HGLOBAL resource);
XFM_PLATFORM_API DWORD SizeofResource(HMODULE module, HRSRC resource);

/* A library's compiled resources (the .res the resource compiler makes)
 * are linked into it under this symbol, with their size beside it. */
#define XFM_RESOURCES_SYMBOL "xfmResources"
#define XFM_RESOURCES_SIZE_SYMBOL "xfmResourcesSize"

#ifdef __cplusplus
}
#endif

#endif

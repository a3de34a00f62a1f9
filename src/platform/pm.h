// The window-system API that Zorva is written against. Everything above src/platform/ calls only
// this header and the C++ standard library; the implementation maps each call onto Qt and POSIX.
// All of it runs on the one thread that owns the message queue.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- basic types -------------------------------------------------------------------------------

using BOOL = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONG = int32_t;
using ULONG = uint32_t;
using CHAR = char;
using BYTE = uint8_t;
using APIRET = ULONG;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are 32-bit, 0 = none, never reused within a run.
using HWND = uint32_t;
using HPS = uint32_t;
using HAB = uint32_t;
using HMQ = uint32_t;
using HPOINTER = uint32_t;
using HINI = uint32_t;
using HFILE = uint32_t;
using HMODULE = uint32_t;

using MPARAM = intptr_t;
using MRESULT = intptr_t;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;
constexpr HINI HINI_USERPROFILE = 1;

// ---- message parameters ------------------------------------------------------------------------

constexpr MPARAM MPFROMLONG(LONG l)
{
    return static_cast<MPARAM>(static_cast<uint32_t>(l));
}
constexpr MPARAM MPFROMSHORT(int s)
{
    return static_cast<MPARAM>(static_cast<uint16_t>(s));
}
constexpr MPARAM MPFROMHWND(HWND h)
{
    return static_cast<MPARAM>(h);
}
constexpr MPARAM MPFROM2SHORT(int lo, int hi)
{
    return static_cast<MPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(lo)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
}
constexpr MPARAM MPFROMSH2CH(int s, int ch1, int ch2)
{
    return static_cast<MPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(s)) |
                               (static_cast<uint32_t>(static_cast<uint8_t>(ch1)) << 16) |
                               (static_cast<uint32_t>(static_cast<uint8_t>(ch2)) << 24));
}
constexpr USHORT SHORT1FROMMP(MPARAM mp)
{
    return static_cast<USHORT>(static_cast<uint32_t>(mp) & 0xFFFF);
}
constexpr USHORT SHORT2FROMMP(MPARAM mp)
{
    return static_cast<USHORT>(static_cast<uint32_t>(mp) >> 16);
}
constexpr BYTE CHAR3FROMMP(MPARAM mp)
{
    return static_cast<BYTE>((static_cast<uint32_t>(mp) >> 16) & 0xFF);
}
constexpr BYTE CHAR4FROMMP(MPARAM mp)
{
    return static_cast<BYTE>(static_cast<uint32_t>(mp) >> 24);
}
constexpr MRESULT MRFROM2SHORT(int lo, int hi)
{
    return MPFROM2SHORT(lo, hi);
}
constexpr USHORT SHORT1FROMMR(MRESULT mr)
{
    return SHORT1FROMMP(mr);
}
constexpr USHORT SHORT2FROMMR(MRESULT mr)
{
    return SHORT2FROMMP(mr);
}
constexpr LONG LONGFROMMP(MPARAM mp)
{
    return static_cast<LONG>(static_cast<uint32_t>(mp));
}
constexpr HWND HWNDFROMMP(MPARAM mp)
{
    return static_cast<HWND>(mp);
}
inline MPARAM MPFROMP(const void* p)
{
    return reinterpret_cast<MPARAM>(p);
}
inline void* PVOIDFROMMP(MPARAM mp)
{
    return reinterpret_cast<void*>(mp);
}
constexpr LONG LONGFROMMR(MRESULT mr)
{
    return LONGFROMMP(mr);
}

// ---- messages ----------------------------------------------------------------------------------

enum : ULONG {
    WM_NULL = 0,
    WM_CREATE, // mp1 0, mp2 0
    WM_DESTROY,
    WM_CLOSE,
    WM_QUIT,
    WM_PAINT,
    WM_ERASEBACKGROUND,
    WM_SIZE, // mp1 old (cx, cy), mp2 new (cx, cy)
    WM_MOVE,
    WM_ACTIVATE,    // mp1 low 16 bits: 1 activated, 0 deactivated; mp2: the client of the window
    WM_FOCUSCHANGE, // mp1: the other window; mp2 low 16 bits: 1 gaining focus, 0 losing it
    WM_COMMAND,     // mp1 low 16 bits: command id; mp2 low 16 bits: CMDSRC_
    WM_HELP,
    WM_CHAR,    // mp1: MPFROMSH2CH(KC_ flags, repeat, scan); mp2: MPFROM2SHORT(char, VK_)
    WM_VSCROLL, // mp1 low: scroll bar id; mp2: MPFROM2SHORT(slider position, SB_ command)
    WM_HSCROLL,
    WM_BUTTON1DOWN, // mp1: MPFROM2SHORT(x, y) in window coordinates, origin lower left
    WM_BUTTON1UP,
    WM_BUTTON1DBLCLK,
    WM_BUTTON2DOWN,
    WM_BUTTON2UP,
    WM_MOUSEMOVE,
    WM_TIMER,
    SBM_SETSCROLLBAR = 0x1A0, // mp1 low: position; mp2: MPFROM2SHORT(first, last)
    SBM_SETPOS,               // mp1 low: position
    SBM_QUERYPOS,
    SBM_QUERYRANGE,         // result MPFROM2SHORT(first, last)
    SBM_SETTHUMBSIZE,       // mp1: MPFROM2SHORT(visible, total)
    MM_SETITEMATTR = 0x1C0, // mp1: MPFROM2SHORT(id, search pull-downs); mp2: MPFROM2SHORT(mask, data)
    MM_QUERYITEMATTR,       // mp1: MPFROM2SHORT(id, search pull-downs); mp2 low: mask
    DM_DRAGOVER = 0x1E0,
    DM_DROP,
    WM_USER = 0x1000,
};

constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;

constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;

// WM_CHAR flags
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;

enum : USHORT {
    VK_BUTTON1 = 1,
    VK_BREAK = 4,
    VK_BACKSPACE = 5,
    VK_TAB,
    VK_BACKTAB,
    VK_NEWLINE,
    VK_SHIFT,
    VK_CTRL,
    VK_ALT,
    VK_ALTGRAF,
    VK_PAUSE,
    VK_CAPSLOCK,
    VK_ESC,
    VK_SPACE,
    VK_PAGEUP,
    VK_PAGEDOWN,
    VK_END,
    VK_HOME,
    VK_LEFT,
    VK_UP,
    VK_RIGHT,
    VK_DOWN,
    VK_PRINTSCRN,
    VK_INSERT,
    VK_DELETE,
    VK_SCRLLOCK,
    VK_NUMLOCK,
    VK_ENTER,
    VK_SYSRQ,
    VK_F1,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12,
};

// scroll bar commands (high word of mp2 of WM_VSCROLL / WM_HSCROLL)
enum : USHORT {
    SB_LINEUP = 1,
    SB_LINEDOWN,
    SB_PAGEUP,
    SB_PAGEDOWN,
    SB_SLIDERTRACK,
    SB_SLIDERPOSITION,
    SB_ENDSCROLL,
    SB_LINELEFT = SB_LINEUP,
    SB_LINERIGHT = SB_LINEDOWN,
    SB_PAGELEFT = SB_PAGEUP,
    SB_PAGERIGHT = SB_PAGEDOWN,
};

// ---- windows -----------------------------------------------------------------------------------

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};

struct POINTL {
    LONG x;
    LONG y;
};

// Rectangles are inclusive-exclusive: (xLeft, yBottom) inside, (xRight, yTop) outside.
struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};

struct SWP {
    ULONG fl; // SWP_MINIMIZE or SWP_MAXIMIZE set when the window is in that state
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
};

constexpr ULONG CS_SIZEREDRAW = 0x0004;
constexpr ULONG CS_SYNCPAINT = 0x0200;

constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_MENU = 0x00000004;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
constexpr ULONG FCF_VERTSCROLL = 0x00000040;
constexpr ULONG FCF_HORZSCROLL = 0x00000080;
constexpr ULONG FCF_ICON = 0x00004000;
constexpr ULONG FCF_ACCELTABLE = 0x00008000;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
constexpr ULONG FCF_TASKLIST = 0x00000800;
constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;

constexpr ULONG FID_SYSMENU = 0x8002;
constexpr ULONG FID_TITLEBAR = 0x8003;
constexpr ULONG FID_MINMAX = 0x8004;
constexpr ULONG FID_MENU = 0x8005;
constexpr ULONG FID_VERTSCROLL = 0x8006;
constexpr ULONG FID_HORZSCROLL = 0x8007;
constexpr ULONG FID_CLIENT = 0x8008;

constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOREDRAW = 0x0020;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;

enum : LONG {
    SV_CXSCREEN = 20,
    SV_CYSCREEN,
    SV_CXVSCROLL,
    SV_CYHSCROLL,
    SV_CYTITLEBAR,
    SV_CXSIZEBORDER,
    SV_CYSIZEBORDER,
    SV_CYMENU,
    SV_CXDBLCLK,
    SV_CYDBLCLK
};

BOOL WinRegisterClass(HAB hab, const char* className, PFNWP proc, ULONG classStyle, ULONG extraBytes);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Creates a frame (child of `parent`: HWND_DESKTOP for a top-level window, a client window for a
// frame in its multiple-document area) and, when `clientClass` is given, its client. The client
// gets WM_CREATE before this returns. `resourceId` names the menu, accelerator table and icon.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* frameFlags, const char* clientClass,
                        const char* title, ULONG clientStyle, HMODULE module, ULONG resourceId, HWND* client);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd); // QW_PARENT, QW_OWNER
constexpr LONG QW_PARENT = 5;
constexpr LONG QW_OWNER = 6;
BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinQueryWindowPos(HWND hwnd, SWP* swp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
HWND WinQueryActiveWindow(HWND desktop);
BOOL WinSetWindowText(HWND hwnd, const char* text);
LONG WinQueryWindowText(HWND hwnd, LONG bufferSize, char* buffer);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);
BOOL WinUpdateWindow(HWND hwnd);
constexpr ULONG SW_INVALIDATERGN = 0x0002;
LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* scroll, const RECTL* clip, uint32_t region,
                     RECTL* update, ULONG flags);

// ---- message queue -----------------------------------------------------------------------------

HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG size);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinGetMsg(HAB hab, QMSG* qmsg, HWND filter, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, const QMSG* qmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2); // hwnd 0: to the queue itself
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- dialogs and controls ------------------------------------------------------------------------

// Dialogs come from templates (PmRegisterDialog) in dialog units: one unit is a quarter of the dialog
// font's average character width across and an eighth of its line height up, from the lower left. The
// first row of a template is the dialog frame; the other rows are its controls, in tab order.

// Controls tell their owner (the dialog) what happened with WM_CONTROL, sent at once: mp1 is
// MPFROM2SHORT(control id, notification code), mp2 the control's handle unless a code says otherwise.
enum : ULONG {
    WM_INITDLG = 0x30, // mp1: the control about to get the focus; mp2: WinLoadDlg's creation data
    WM_CONTROL,        // mp1: MPFROM2SHORT(control id, notification); mp2: the notification's data

    // buttons
    BM_QUERYCHECK = 0x120, // result: 1 checked, 0 not
    BM_SETCHECK,           // mp1 low 16 bits: 1 check, 0 clear; result: the state before

    // entry fields (and the entry field of a combo box)
    EM_SETTEXTLIMIT = 0x140, // mp1 low 16 bits: the most characters the entry field takes
    EM_QUERYCHANGED,         // result: TRUE when the text changed since the last query (or creation)

    // list boxes (and the list of a combo box). Indexes are 0-based and travel as signed 16 bits;
    // results are signed: LONGFROMMR or (SHORT)SHORT1FROMMR read LIT_NONE as -1.
    LM_QUERYITEMCOUNT = 0x160, // result: the number of items
    LM_INSERTITEM,             // mp1: index, LIT_END or LIT_SORTASCENDING; mp2: MPFROMP(text); result: index
    LM_SELECTITEM,          // mp1: index; mp2: TRUE select, FALSE deselect (LIT_NONE: all); LN_SELECT follows
    LM_QUERYSELECTION,      // mp1: LIT_FIRST or the index to search after; result: index or LIT_NONE
    LM_QUERYITEMTEXTLENGTH, // mp1: index; result: characters, or LIT_ERROR for no such item
    LM_QUERYITEMTEXT,       // mp1: MPFROM2SHORT(index, buffer size); mp2: buffer; result: characters copied
    LM_SEARCHSTRING,        // mp1: MPFROM2SHORT(LSS_ flags, LIT_FIRST or index to start after); mp2: text
    LM_DELETEALL,           // no notification

    // spin buttons over an array of items
    SPBM_SETTEXTLIMIT = 0x180, // mp1 low 16 bits: the characters of an item shown and queried
    SPBM_SETARRAY,             // mp1: const char* const* items (copied); mp2: their count
    SPBM_SETCURRENTVALUE,      // mp1: item index; result: FALSE when out of range
    SPBM_QUERYVALUE, // mp1: char buffer; mp2: MPFROM2SHORT(buffer size, SPBQ_); gets the item's text
};

constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;

// Notification codes of WM_CONTROL, per kind of control.
constexpr USHORT BN_CLICKED = 1;   // an automatic radio button was clicked (after its check changed)
constexpr USHORT BN_PAINT = 3;     // a user button is to be drawn: mp2 points to its USERBUTTON
constexpr USHORT EN_CHANGE = 4;    // the text changed (typed or set)
constexpr USHORT LN_SELECT = 1;    // the selection changed, by the user or LM_SELECTITEM
constexpr USHORT LN_ENTER = 5;     // double click, or Enter, on an item
constexpr USHORT CBN_EFCHANGE = 1; // the entry field's text changed (typed, set or chosen)
constexpr USHORT CBN_LBSELECT = 4; // the list's selection changed; the entry shows the item
constexpr USHORT CBN_SHOWLIST = 6; // the list drops down
constexpr USHORT SPBN_UPARROW = 1; // the value went one item on (arrow button or Up key)
constexpr USHORT SPBN_DOWNARROW = 2;
constexpr USHORT SPBN_ENDSPIN = 3; // the button or key that spun was released

constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_SORTASCENDING = -2; // before the first item that compares greater, byte by byte
constexpr SHORT LIT_FIRST = -1;
constexpr SHORT LIT_NONE = -1;
constexpr SHORT LIT_ERROR = -3;
constexpr USHORT LSS_CASESENSITIVE = 0x0004; // whole items only; without it ASCII case is ignored
constexpr USHORT SPBQ_ALWAYSUPDATE = 1;

// What a user button's owner gets with BN_PAINT: the button, a presentation space on it for the
// duration of the notification (window coordinates, origin lower left), and its state now and at the
// previous paint.
struct USERBUTTON {
    HWND hwnd;
    HPS hps;
    ULONG fsState;
    ULONG fsStateOld;
};
constexpr ULONG BDS_HILITED = 0x0100; // pressed
constexpr ULONG BDS_DISABLED = 0x0200;
constexpr ULONG BDS_DEFAULT = 0x0400; // shows the default emphasis: Enter would press it

// The window class of a template row.
enum : ULONG {
    WC_FRAME = 1,
    WC_COMBOBOX = 2,
    WC_BUTTON = 3,
    WC_STATIC = 5,
    WC_ENTRYFIELD = 6,
    WC_LISTBOX = 7,
    WC_SPINBUTTON = 0x20,
};

// Styles of any window (high 16 bits) ...
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_SAVEBITS = 0x04000000;
constexpr ULONG WS_GROUP = 0x00010000; // the first control of a group: the arrow keys move within one
constexpr ULONG WS_TABSTOP = 0x00020000;
// ... and of one class (low 16 bits).
constexpr ULONG FS_DLGBORDER = 0x0080;
constexpr ULONG SS_TEXT = 0x0001; // with the DT_ placement of the text
constexpr ULONG SS_ICON = 0x0003; // the text "#id" names the icon resource
constexpr ULONG BS_PUSHBUTTON = 0x0000;
constexpr ULONG BS_AUTORADIOBUTTON = 0x0004; // a click checks it and clears the others of its group
constexpr ULONG BS_USERBUTTON = 0x0007;      // a push button its owner draws (BN_PAINT)
constexpr ULONG BS_DEFAULT = 0x0400;         // Enter presses it while no other push button has the focus
constexpr ULONG ES_LEFT = 0x0000;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_READONLY = 0x0040;
constexpr ULONG LS_HORZSCROLL = 0x0008; // single selection is the only kind
constexpr ULONG CBS_DROPDOWN = 0x0002;  // an entry field with a list that drops down under it
constexpr ULONG SPBS_READONLY = 0x0002; // the items are chosen with the arrows only
constexpr ULONG SPBS_MASTER = 0x0010;   // the spin button has its arrows itself

// Creates dialog `id` and its controls hidden, sends WM_INITDLG, shows the dialog when its template
// says WS_VISIBLE and gives the focus to the first tab stop (unless the procedure answered WM_INITDLG
// with TRUE: then it has placed the focus itself). Modeless: returns at once. The parent is the
// desktop; the owner's window stays under the dialog. 0 when there is no such template.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG id, void* createParams);
// A dialog's answer to what its procedure leaves alone: Enter presses the push button with the focus,
// or else the default button; Escape and Close give WM_COMMAND DID_CANCEL; Tab and Shift+Tab move the
// focus along the tab stops, the arrow keys within a group; any WM_COMMAND ends the dialog.
MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
// Hides the dialog and ends it: it is destroyed as soon as the message being handled is done, so its
// procedure may still read its controls. No dialog is modal, so the result has no reader.
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, const char* text);
ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferSize, char* buffer);
// Dialog units to pels (toPels TRUE) or pels to dialog units, in place.
BOOL WinMapDlgPoints(HWND dialog, POINTL* points, ULONG count, BOOL toPels);
BOOL WinIsWindowVisible(HWND hwnd);

// ---- message boxes, pointers, system values, errors --------------------------------------------

constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_WARNING = 0x0020;
constexpr ULONG MB_ERROR = 0x0040;
constexpr ULONG MB_MOVEABLE = 0x4000;
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ERROR = 0xFFFF;

// Modal: runs a nested loop that keeps dispatching messages until the box is dismissed, then gives
// the focus back to the window that had it (to the owner when none had, or that one is gone). Asked
// for during a paint, the box opens only when the paint is over and the call returns MBID_ERROR at once:
// no answer was given.
ULONG WinMessageBox(HWND parent, HWND owner, const char* text, const char* title, ULONG id, ULONG style);

constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_WAIT = 3;
HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy);
BOOL WinSetPointer(HWND desktop, HPOINTER pointer);
LONG WinQuerySysValue(HWND desktop, LONG index);
BOOL WinAlarm(HWND desktop, ULONG style);

struct ERRINFO {
    ULONG errorId;
    char message[256];
};
// The error of the last failing window call of this thread, or none. Free it with WinFreeErrorInfo.
ERRINFO* WinGetErrorInfo(HAB hab);
BOOL WinFreeErrorInfo(ERRINFO* info);

// ---- graphics ----------------------------------------------------------------------------------

// Colour indexes: part of the data (profile file, user profile).
enum : LONG {
    CLR_DEFAULT = -3,
    CLR_WHITE = -2,
    CLR_BLACK = -1,
    CLR_BACKGROUND = 0,
    CLR_BLUE = 1,
    CLR_RED = 2,
    CLR_PINK = 3,
    CLR_GREEN = 4,
    CLR_CYAN = 5,
    CLR_YELLOW = 6,
    CLR_NEUTRAL = 7,
    CLR_DARKGRAY = 8,
    CLR_DARKBLUE = 9,
    CLR_DARKRED = 10,
    CLR_DARKPINK = 11,
    CLR_DARKGREEN = 12,
    CLR_DARKCYAN = 13,
    CLR_BROWN = 14,
    CLR_PALEGRAY = 15,
};

// System colours, for drawing controls as the rest of the desktop draws them.
constexpr LONG SYSCLR_BUTTONMIDDLE = -40;

constexpr LONG BM_LEAVEALONE = 5;
constexpr LONG BM_OVERPAINT = 2;

constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_BOTTOM = 0x0800;
constexpr ULONG DT_ERASERECT = 0x8000;

// Font attributes: 56 bytes, fields in the order the settings keep them.
struct FATTRS {
    USHORT usRecordLength;
    USHORT fsSelection;
    LONG lMatch;
    char szFacename[32];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lMaxBaselineExt;
    LONG lAveCharWidth;
    USHORT fsType;
    USHORT fsFontUse;
};
static_assert(sizeof(FATTRS) == 56, "font attributes are a 56-byte record");

constexpr USHORT FATTR_SEL_ITALIC = 0x0001;
constexpr USHORT FATTR_SEL_BOLD = 0x0020;
constexpr USHORT FATTR_FONTUSE_NOMIX = 0x0002;

// One record of the public font list: 228 bytes, as the font list is sized by.
struct FONTMETRICS {
    char szFamilyname[32];
    char szFacename[32];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    SHORT sNominalPointSize;
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    LONG lMatch;
    LONG FamilyNameAtom;
    LONG FaceNameAtom;
    char reserved[12];
};
static_assert(sizeof(FONTMETRICS) == 228, "a font list record is 228 bytes");

constexpr USHORT FM_TYPE_FIXED = 0x0001;
constexpr USHORT FM_DEFN_OUTLINE = 0x0001;
constexpr ULONG QF_PUBLIC = 0x0001;
constexpr ULONG QF_PRIVATE = 0x0002;
constexpr LONG FONT_DEFAULT = 1;
constexpr LONG FONT_MATCH = 2;
constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;

HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update);
BOOL WinEndPaint(HPS hps);
// A presentation space outside painting. Only title bars draw through one: what is drawn stays on
// the title bar until the next drawing on it.
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour);
LONG WinDrawText(HPS hps, LONG length, const char* text, RECTL* rect, LONG foreground, LONG background,
                 ULONG flags);

LONG GpiCreateLogFont(HPS hps, const char* name, LONG lcid, const FATTRS* attrs);
BOOL GpiSetCharSet(HPS hps, LONG lcid);
BOOL GpiSetColor(HPS hps, LONG colour);
BOOL GpiSetBackColor(HPS hps, LONG colour);
BOOL GpiSetBackMix(HPS hps, LONG mix);
LONG GpiCharStringAt(HPS hps, const POINTL* point, LONG length, const char* text);
// The current position, where the next box starts.
BOOL GpiMove(HPS hps, const POINTL* point);
constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;
// A box in the current colour from the current position to `corner`, both corners inside it; only
// square corners (the rounding is ignored).
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG xRound, LONG yRound);
// Positions of the `count` characters drawn from `start`: `positions` gets count + 1 points, the
// last one where the next character would begin.
BOOL GpiQueryCharStringPosAt(HPS hps, const POINTL* start, ULONG options, LONG count, const char* text,
                             const LONG* increments, POINTL* positions);
// Public fonts of `face` (all when face is null): fills up to *count records, sets *count to the
// number returned and gives the number not returned.
LONG GpiQueryFonts(HPS hps, ULONG options, const char* face, LONG* count, LONG recordLength,
                   FONTMETRICS* metrics);

// A memory device context shows nothing: it carries a presentation space for asking about fonts.
using HDC = uint32_t;
struct DEVOPENSTRUC {
    const char* pszLogAddress;
    const char* pszDriverName;
};
struct SIZEL {
    LONG cx;
    LONG cy;
};
constexpr LONG OD_MEMORY = 8;
constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_ASSOC = 0x4000;
HDC DevOpenDC(HAB hab, LONG type, const char* token, LONG count, const DEVOPENSTRUC* data, HDC compatible);
BOOL DevCloseDC(HDC dc);
// A presentation space on an open memory device context (0 when the context is not open).
HPS GpiCreatePS(HAB hab, HDC dc, const SIZEL* size, ULONG options);
BOOL GpiDestroyPS(HPS hps);

// ---- user profile ------------------------------------------------------------------------------

// A write made inside a window procedure reaches the file when the loop next turns, together with
// the others made meanwhile; it answers TRUE when its names are valid. Queries see it at once.
BOOL PrfQueryProfileData(HINI ini, const char* app, const char* key, void* buffer, ULONG* size);
ULONG PrfQueryProfileString(HINI ini, const char* app, const char* key, const char* defaultText, char* buffer,
                            ULONG size);
BOOL PrfWriteProfileData(HINI ini, const char* app, const char* key, const void* data, ULONG size);
BOOL PrfWriteProfileString(HINI ini, const char* app, const char* key, const char* text);

// ---- direct manipulation (drag and drop) ---------------------------------------------------------

// DM_DRAGOVER and DM_DROP carry a DRAGINFO* in mp1. The dragged things are files: the container
// name is their directory with its trailing slash, the source name the file name.
using HSTR = uint32_t;

struct DRAGITEM {
    HWND hwndItem;
    ULONG ulItemID;
    HSTR hstrType;
    HSTR hstrRMF;
    HSTR hstrContainerName;
    HSTR hstrSourceName;
    HSTR hstrTargetName;
    SHORT cxOffset;
    SHORT cyOffset;
    USHORT fsControl;
    USHORT fsSupportedOps;
};

struct DRAGINFO {
    ULONG cbDraginfo;
    USHORT cbDragitem;
    USHORT usOperation;
    HWND hwndSource;
    SHORT xDrop;
    SHORT yDrop;
    USHORT cditem;
    USHORT usReserved;
};

constexpr USHORT DOR_NODROP = 0;
constexpr USHORT DOR_DROP = 1;
constexpr USHORT DOR_NEVERDROP = 2;
constexpr USHORT DO_COPY = 0x0010;
constexpr USHORT DO_DEFAULT = 0xBFFE;

BOOL DrgAccessDraginfo(DRAGINFO* info);
ULONG DrgQueryDragitemCount(DRAGINFO* info);
DRAGITEM* DrgQueryDragitemPtr(DRAGINFO* info, ULONG index);
// Copies the string into the buffer, zero-terminated and cut to fit; gives its length.
ULONG DrgQueryStrName(HSTR name, ULONG bufferSize, char* buffer);
BOOL DrgFreeDraginfo(DRAGINFO* info);

// ---- kernel ------------------------------------------------------------------------------------

constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_ACCESS_DENIED = 5;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_READ_FAULT = 30;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_FILE_TOO_LARGE = 223;
constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;

constexpr ULONG FILE_NORMAL = 0x0000;
constexpr ULONG FILE_READONLY = 0x0001;
constexpr ULONG OPEN_ACTION_FAIL_IF_NEW = 0x0000;
constexpr ULONG OPEN_ACTION_OPEN_IF_EXISTS = 0x0001;
constexpr ULONG OPEN_ACCESS_READONLY = 0x0000;
constexpr ULONG OPEN_SHARE_DENYNONE = 0x0040;
constexpr ULONG OPEN_FLAGS_NOINHERIT = 0x0080;
constexpr ULONG OPEN_FLAGS_SEQUENTIAL = 0x0100;
constexpr ULONG FIL_STANDARD = 1;

struct FILESTATUS3 {
    ULONG cbFile; // a file of 4 GiB or more is refused by DosQueryFileInfo
    ULONG cbFileAlloc;
    ULONG attrFile;
};

// Opens regular files only, for reading: a directory, device or pipe is refused with
// ERROR_ACCESS_DENIED. Opened for writing, only the printer ports "LPT1" to "LPT3" open (see below).
APIRET DosOpen(const char* name, HFILE* file, ULONG* action, ULONG size, ULONG attribute, ULONG openFlags,
               ULONG openMode, void* extended);
APIRET DosRead(HFILE file, void* buffer, ULONG length, ULONG* actual); // reads until length or end
APIRET DosQueryFileInfo(HFILE file, ULONG level, FILESTATUS3* info, ULONG infoSize);
APIRET DosClose(HFILE file);

constexpr ULONG PAG_READ = 0x0001;
constexpr ULONG PAG_WRITE = 0x0002;
constexpr ULONG PAG_COMMIT = 0x0010;
// Blocks come zero-filled from the system; large ones are backed by huge pages where offered.
APIRET DosAllocMem(void** block, ULONG size, ULONG flags);
APIRET DosFreeMem(void* block);
APIRET DosBeep(ULONG frequency, ULONG duration);

// ---- path search -------------------------------------------------------------------------------

constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
constexpr ULONG SEARCH_PATH = 0x0000;          // the second argument is the directory list itself
constexpr ULONG SEARCH_CUR_DIRECTORY = 0x0001; // the current directory first
constexpr ULONG SEARCH_ENVIRONMENT = 0x0002;   // the second argument names a variable holding the list
constexpr ULONG DSP_IMPLIEDCUR = SEARCH_CUR_DIRECTORY;
constexpr ULONG DSP_PATHREF = SEARCH_ENVIRONMENT;

// Looks for the regular file `name` (current directory first when asked, then each directory of the
// list, separated by ':' or ';') and gives the name to open it by: the directory it was found in
// joined with `name`. Names follow the platform's path limit (4096 bytes with the zero); a longer one
// is refused, never cut. ERROR_FILE_NOT_FOUND when no directory holds it, ERROR_BUFFER_OVERFLOW when
// the name found does not fit the buffer.
APIRET DosSearchPath(ULONG control, const char* pathOrVariable, const char* name, char* buffer,
                     ULONG bufferSize);

// ---- kernel: drives and directories, running a programme, printer ports -------------------------

constexpr APIRET ERROR_INVALID_DRIVE = 15;
constexpr APIRET ERROR_NO_MORE_FILES = 18;
constexpr APIRET ERROR_NOT_READY = 21;
constexpr APIRET ERROR_WRITE_FAULT = 29;
constexpr APIRET ERROR_WAIT_NO_CHILDREN = 128;
constexpr APIRET ERROR_BAD_EXE_FORMAT = 193;

// There is one drive, C (number 3, 1 = A), standing for the root of the file system.
// The current drive and the map of the drives that exist (bit 0 = A).
APIRET DosQueryCurrentDisk(ULONG* driveNumber, ULONG* driveMap);
// Makes a drive current: only C exists.
APIRET DosSetDefaultDisk(ULONG driveNumber);
// The current directory of the drive (0 = the current drive) without its leading slash: the root is
// an empty text. ERROR_BUFFER_OVERFLOW with *length set to the room needed when it does not fit.
APIRET DosQueryCurrentDir(ULONG driveNumber, char* path, ULONG* length);
APIRET DosSetCurrentDir(const char* path);

// Directory listing, one entry per call. Attributes of an entry: FILE_DIRECTORY for a directory,
// FILE_HIDDEN for another name that starts with a dot, FILE_SYSTEM for what is neither a regular file
// nor a directory (a device, a pipe, a link that leads nowhere); a regular file has none of them. An
// entry is found when each of its attributes is asked for in the low bits and it has each MUST_HAVE_
// attribute: 0 finds the regular files that are not hidden, MUST_HAVE_DIRECTORY | FILE_DIRECTORY
// every directory, "." and ".." among them.
using HDIR = uint32_t;
constexpr HDIR HDIR_SYSTEM = 1;
constexpr HDIR HDIR_CREATE = 0xFFFFFFFF; // DosFindFirst hands out a new handle
constexpr ULONG FILE_HIDDEN = 0x0002;
constexpr ULONG FILE_SYSTEM = 0x0004;
constexpr ULONG FILE_DIRECTORY = 0x0010;
constexpr ULONG MUST_HAVE_DIRECTORY = FILE_DIRECTORY << 8;
constexpr std::size_t CCHMAXPATHCOMP = 256;

// One entry found: its attributes and its name as the file system spells it (any bytes but '/' and
// the zero). Sizes and dates are not read: a listing reads names and kinds only.
struct FILEFINDBUF3 {
    ULONG oNextEntryOffset; // always 0: one entry per call
    ULONG attrFile;
    BYTE cchName;
    char achName[CCHMAXPATHCOMP];
};

// Starts a search for `pattern` ("*" and "*.*" match every name; a directory may lead it) and gives
// its first entry; *count is set to the entries returned, 1. ERROR_NO_MORE_FILES when nothing
// matches; on any error no search stays open.
APIRET DosFindFirst(const char* pattern, HDIR* search, ULONG attribute, FILEFINDBUF3* found, ULONG foundSize,
                    ULONG* count, ULONG level);
// The next entry; ERROR_NO_MORE_FILES at the end, another error when the directory cannot be read on.
APIRET DosFindNext(HDIR search, FILEFINDBUF3* found, ULONG foundSize, ULONG* count);
APIRET DosFindClose(HDIR search);

// Running a programme and waiting for its end. The programme named "NAME.EXE" is looked for along
// PATH, then "NAME" along PATH (a name holding a slash is taken as it stands). No shell is involved:
// `arguments` holds the programme's own name, a zero, its argument text and two zeros, and the text
// is split at blanks into separate arguments, each passed as it stands. `environment` (variables
// "NAME=value", each ended by a zero, the list by another) replaces the programme's environment;
// null passes the program's own. The result codes: an exit gives TC_EXIT and the exit status; a
// signal gives TC_TRAP (a fault) or TC_KILLPROCESS and the signal's number, never 0. A programme that
// cannot be found or started is an error code, with its name in `objectName`.
struct RESULTCODES {
    ULONG codeTerminate;
    ULONG codeResult;
};
constexpr ULONG EXEC_SYNC = 0;
constexpr ULONG TC_EXIT = 0;
constexpr ULONG TC_TRAP = 2;
constexpr ULONG TC_KILLPROCESS = 3;
APIRET DosExecPgm(char* objectName, LONG objectNameLength, ULONG flags, const char* arguments,
                  const char* environment, RESULTCODES* result, const char* programme);

// Printer ports: DosOpen of "LPT1", "LPT2" or "LPT3" for writing goes to the path in ZORVA_LPT1..3
// when it is set (a file, created and replaced as the open action says, or a device or pipe); else to
// the device /dev/lp0..2 when it exists and opens; else to the default printer through the print
// spooler's `lp`, found along PATH, fed on its standard input; else ERROR_FILE_NOT_FOUND. A port never
// holds the caller for long: a pipe that finds no reader within a few seconds fails the open with
// ERROR_NOT_READY; a write that moves nothing for as long fails with ERROR_WRITE_FAULT, and so does
// every later write to that port, at once. DosClose of a port waits as long for the spooler to take
// the output, then ends it; it fails with ERROR_WRITE_FAULT when a write failed or the spooler did not
// report success.
constexpr ULONG OPEN_ACTION_REPLACE_IF_EXISTS = 0x0002;
constexpr ULONG OPEN_ACTION_CREATE_IF_NEW = 0x0010;
constexpr ULONG OPEN_ACCESS_WRITEONLY = 0x0001;
constexpr ULONG OPEN_ACCESS_READWRITE = 0x0002;
constexpr ULONG OPEN_FLAGS_FAIL_ON_ERROR = 0x2000;
constexpr ULONG OPEN_FLAGS_WRITE_THROUGH = 0x4000;
// Writes all of `length` bytes, or fails; *actual gets the bytes written either way.
APIRET DosWrite(HFILE file, const void* buffer, ULONG length, ULONG* actual);

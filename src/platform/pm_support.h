// What the program's own resources hand to the window layer (registered at start-up), and the hooks
// that tests and the snapshot mode use to drive the layer and look at what it did (pm_hooks.cpp;
// a normal run never calls them). Includes no Qt header.
#pragma once

#include "platform/pm.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// ---- resources ---------------------------------------------------------------------------------

// One menu entry: level 0 is the action bar, level 1 a pull-down entry of the last action-bar entry.
// "~" marks the mnemonic.
struct MenuItemDef {
    int level;
    const char* text;
    USHORT id;
};
void PmRegisterMenu(ULONG resourceId, const MenuItemDef* items, std::size_t count);

// One accelerator: a virtual key with KC_SHIFT / KC_CTRL / KC_ALT, giving a WM_COMMAND.
struct AccelDef {
    USHORT virtualKey;
    USHORT modifiers;
    USHORT command;
};
// FALSE, with the error information set (WinGetErrorInfo) and nothing registered, when a key of the
// table is not a virtual key the layer maps.
BOOL PmRegisterAccelTable(ULONG resourceId, const AccelDef* accels, std::size_t count);

// One row of a dialog template, in dialog units with the origin at the lower left. The first row is
// the dialog frame: its position on the desktop, its size, its title and, in `ctlData`, its FCF_ frame
// controls. The other rows are the controls, in tab order.
struct DlgItemDef {
    USHORT id;
    ULONG kind; // WC_ window class
    const char* text;
    SHORT x, y, cx, cy;
    ULONG style;
    ULONG ctlData;
};
void PmRegisterDialog(ULONG resourceId, const DlgItemDef* items, std::size_t count);

void PmRegisterIcon(ULONG resourceId, const unsigned char* png, std::size_t size);
// Registers an application font (any format the font engine reads). False when it cannot be read.
bool PmRegisterFont(const unsigned char* data, std::size_t size);

// ---- what was drawn ----------------------------------------------------------------------------

struct DrawTraceEntry {
    enum Kind { Text, Fill } kind;
    HWND hwnd;        // the window drawn on
    std::string text; // Text: the bytes drawn
    LONG colour;      // Text: foreground; Fill: the fill colour
    LONG x, y;        // Text: the start point, window coordinates, origin lower left
    RECTL rect;       // Fill: the rectangle
};
void PmTraceDrawing(bool on);
const std::vector<DrawTraceEntry>& PmDrawTrace();
void PmClearDrawTrace();

// ---- what was scrolled or invalidated ----------------------------------------------------------

// WinScrollWindow and WinInvalidateRect calls, recorded while the drawing trace is on and cleared with it.
struct UpdateTraceEntry {
    enum Kind { Scroll, Invalidate } kind;
    HWND hwnd;
    LONG dx, dy;   // Scroll: the move, y upwards
    bool whole;    // no rectangle was given: the whole window
    RECTL rect;    // the rectangle given, window coordinates
    ULONG options; // Scroll: the SW_ flags; Invalidate: TRUE when children are included
};
const std::vector<UpdateTraceEntry>& PmUpdateTrace();

// ---- fonts -------------------------------------------------------------------------------------

// GpiQueryFonts answers with these `count` records, in this order, instead of the installed fonts (a
// list of none stands for a system without fixed-pitch fonts); null puts the installed fonts back.
void PmSetPublicFonts(const FONTMETRICS* list, std::size_t count);

// ---- kernel calls ------------------------------------------------------------------------------

// Makes directory searches fail as a directory that cannot be read does, whoever runs the tests (root
// reads any directory): 0 every search fails to start, n > 0 each search fails after n entries,
// -1 searches work again.
void PmFailDirectoryListing(int afterEntries);
// How long a printer port may keep a caller waiting without progress, in milliseconds; 0 puts back
// the program's own bound.
void PmSetPrinterPatience(int milliseconds);
// Large reads map the file's pages and make them the program's own copy when the loop is idle.
// Held, the loop starts no copying; PmFinishPageCopies copies every mapped page now, held or not,
// and returns when all are done. PmPagesFollowFile: the page at `address` is mapped and not copied
// yet, so it still shows what the file holds now.
void PmHoldPageCopies(bool hold);
void PmFinishPageCopies();
bool PmPagesFollowFile(const void* address);
// The devices tried for LPT1 to LPT3 when no ZORVA_LPTn is set; null puts back /dev/lp0 to /dev/lp2.
void PmSetPrinterDevices(const char* lpt1, const char* lpt2, const char* lpt3);

// ---- message boxes -----------------------------------------------------------------------------

// With a hook set, WinMessageBox calls it instead of showing a box and returns its answer.
using MessageBoxHook = ULONG (*)(HWND owner, const char* text, const char* title, ULONG id, ULONG style);
void PmInterceptMessageBoxes(MessageBoxHook hook);
// Once the window system next runs its loop (inside the next real box), presses and releases the
// virtual key in the modal box that is open then, as a person would.
void PmPressKeyInNextMessageBox(USHORT virtualKey);

// ---- drag and drop ---------------------------------------------------------------------------

// Drags the files in from outside the program over the middle of the window and drops them there, as
// the window system delivers a drop from a file manager: the top-level window gets the drag and Qt
// hands it to the window under that point. True when that window took the drag as a copy and the
// drop was delivered.
bool PmSendDrop(HWND hwnd, const std::vector<std::string>& paths);

// ---- input, as the window system delivers it -------------------------------------------------------

// Delivers a real mouse event to the window (to the innermost part of it under the point, as a list's
// items): button 1 or 2, at (x, y) in window coordinates with the origin at the lower left. `kind` is 0
// press, 1 release, 2 double click, 3 a move with the button held.
void PmSendMouse(HWND hwnd, int button, int kind, LONG x, LONG y);
// Delivers a real key press (or release) of a virtual key, with KC_SHIFT / KC_CTRL / KC_ALT.
void PmSendKey(HWND hwnd, USHORT virtualKey, USHORT modifiers, bool release);
// Types the text (UTF-8) into the window a character at a time, as a keyboard does.
void PmTypeText(HWND hwnd, const char* text);
// What a window shows for a window text of these bytes (titles, fields, lists, boxes), as UTF-8.
std::string PmShownText(const char* text);
// The toolkit's name of the key a virtual key stands for ("Space", "PgDown", "F12"); empty when the
// layer maps none.
std::string PmKeyName(USHORT virtualKey);
// The virtual key of the key with the toolkit's name, 0 when none.
USHORT PmVirtualKeyNamed(const char* name);

// ---- what is alive ---------------------------------------------------------------------------

// Windows in the handle table: every frame, control and client not yet destroyed.
std::size_t PmLiveWindowCount();
// Objects of the toolkit alive now: the application's children, the top-level widgets and everything
// beneath them, each counted once.
std::size_t PmLiveQtObjectCount();
// The same by class name: how many of each.
std::map<std::string, int> PmLiveQtObjectClasses();
// Issues a handle as the next window would get it, with no window behind it; 0 once all are used.
HWND PmIssueHandle();
// The handle the next window gets; moving it lets a test reach the end of the 32 bits. A test that
// moves it back puts it where it stood, so that no handle is ever issued twice.
HWND PmNextHandle();
void PmSetNextHandle(HWND hwnd);

// ---- running ---------------------------------------------------------------------------------

// Where the user profile lives; by default $XDG_CONFIG_HOME/zorva/user-profile.ini.
void PmSetUserProfilePath(const char* path);
std::string PmUserProfilePath();
// Writes the user-profile keys held since the loop last turned and syncs the file to the disk, as
// the program does when writes pause and when it ends.
void PmFlushUserProfile();

// Lets the window system deliver what is pending (paints, posted messages) without waiting.
void PmProcessEvents();
// Lets the loop wait as it does when it has nothing to do, for at most `milliseconds`: what the program
// leaves for idle moments starts.
void PmWaitForEvents(int milliseconds);
// Paints the window and its children into an image: 0xRRGGBB per pixel, rows from the top.
bool PmGrabWindow(HWND hwnd, std::vector<uint32_t>& pixels, int& width, int& height);
bool PmSaveWindowImage(HWND hwnd, const char* pngPath);
// The RGB value a colour index is drawn with.
uint32_t PmColourRgb(LONG colour);

// What the program's own resources hand to the window layer, and the hooks that tests and the
// snapshot mode use to look at what the layer did. Includes no Qt header.
#pragma once

#include "platform/pm.h"

#include <cstddef>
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
void PmRegisterAccelTable(ULONG resourceId, const AccelDef* accels, std::size_t count);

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

// ---- message boxes -----------------------------------------------------------------------------

// With a hook set, WinMessageBox calls it instead of showing a box and returns its answer.
using MessageBoxHook = ULONG (*)(HWND owner, const char* text, const char* title, ULONG id, ULONG style);
void PmInterceptMessageBoxes(MessageBoxHook hook);

// ---- drag and drop ---------------------------------------------------------------------------

// Drag information for the given file paths, as a drop of those files would carry it; freed by
// DrgFreeDraginfo.
DRAGINFO* PmCreateDragInfo(const std::vector<std::string>& paths);

// ---- input, as the window system delivers it -------------------------------------------------------

// Delivers a real mouse event to the window: button 1 or 2, at (x, y) in window coordinates with the
// origin at the lower left. `kind` is 0 press, 1 release, 2 double click.
void PmSendMouse(HWND hwnd, int button, int kind, LONG x, LONG y);
// Delivers a real key press (or release) of a virtual key, with KC_SHIFT / KC_CTRL / KC_ALT.
void PmSendKey(HWND hwnd, USHORT virtualKey, USHORT modifiers, bool release);

// ---- running ---------------------------------------------------------------------------------

// Where the user profile lives; by default $XDG_CONFIG_HOME/zorva/user-profile.ini.
void PmSetUserProfilePath(const char* path);
std::string PmUserProfilePath();
// Writes the user-profile keys held since the loop last turned and syncs the file to the disk, as
// the program does when writes pause and when it ends.
void PmFlushUserProfile();

// Lets the window system deliver what is pending (paints, posted messages) without waiting.
void PmProcessEvents();
// Paints the window and its children into an image: 0xRRGGBB per pixel, rows from the top.
bool PmGrabWindow(HWND hwnd, std::vector<uint32_t>& pixels, int& width, int& height);
bool PmSaveWindowImage(HWND hwnd, const char* pngPath);
// The RGB value a colour index is drawn with.
uint32_t PmColourRgb(LONG colour);

// The help window (class ZorvaH): the commands and keys of the program in coloured lines, scrolled
// by its own keys and its vertical scroll bar. There is at most one; `help_frame` is 0 without it.
#include "app/help_window.h"

#include "app/settings.h"
#include "app/startup.h"
#include "res/resources.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// The texts are the program's own, blanks at their ends included.
const HelpLine help_lines[HELP_LINE_COUNT] = {
    {CLR_BLACK, "The syntax of Zorva2 is :- "},
    {CLR_WHITE, " "},
    {CLR_BROWN, "START ZORVA2 [file] [/p [profile]] "},
    {CLR_WHITE, " "},
    {CLR_BLUE, "The following commands may be used in the Command dialog :-"},
    {CLR_WHITE, " "},
    {CLR_DARKCYAN, "/s - search for string"},
    {CLR_DARKCYAN, "\"s - search for string asis"},
    {CLR_DARKCYAN, ":n - goto line n."},
    {CLR_WHITE, " "},
    {CLR_BLUE, "The following Function keys may be used :-"},
    {CLR_DARKCYAN, "F1 - Help."},
    {CLR_DARKCYAN, "F2 - Font."},
    {CLR_DARKCYAN, "F3 - Terminate."},
    {CLR_DARKCYAN, "F4 - allocate."},
    {CLR_DARKCYAN, "F5 - repeat command."},
    {CLR_DARKCYAN, "F6 - command."},
    {CLR_DARKCYAN, "F7 - scroll up 1/2 a screen."},
    {CLR_DARKCYAN, "F8 - scroll down 1/2 a screen."},
    {CLR_DARKCYAN, "F12 - Reset collapsed BEGIN/END."},
    {CLR_DARKCYAN, "F14 - (F2+Shift) Colour."},
    {CLR_DARKCYAN, "Page_Up - scroll up 1 screen."},
    {CLR_DARKCYAN, "Page_Down - scroll down 1 screen."},
    {CLR_DARKCYAN, "Home - scroll to top of file."},
    {CLR_DARKCYAN, "End - scroll to bottom of file."},
    {CLR_DARKCYAN, "Delete+Ctrl - suppress highlighted lines."},
    {CLR_DARKGREEN, "   Highlighted lines are created by dragging mouse button 1."},
    {CLR_DARKCYAN, "Delete+Shift - restore suppressed lines."},
    {CLR_DARKCYAN, "Button 1 - isolate label."},
    {CLR_DARKCYAN, "Button 2 - locate isolated label."},
    {CLR_DARKCYAN, "Button 1 - double click - expand label"},
    {CLR_DARKGREEN, "  or collapse BEGIN/END pair etc."},
    {CLR_DARKGREEN, "  or create the 'include' window with Option=Include."},
    {CLR_WHITE, " "},
    {CLR_BROWN, "Allocate :- "},
    {CLR_DARKCYAN, "Ok - Refresh Directories from drive."},
    {CLR_DARKCYAN, "Transfer - Pass Combo box data to Transfer_pgm."},
    {CLR_DARKCYAN, "Profile - Set profile name from Combo box."},
    {CLR_WHITE, " "},
    {CLR_BROWN, "Options :- "},
    {CLR_DARKCYAN, "Statement No. - Display statement No. in TITLE bar."},
    {CLR_DARKCYAN, "Tab - Expand X'09' characters to n*8."},
    {CLR_DARKCYAN, "Keyword - Highlight keywords."},
    {CLR_DARKCYAN, "Include - Search the INCLUDE paths."},
};
static_assert(std::size(help_lines) == HELP_LINE_COUNT, "the help text has 44 lines");

namespace {

// Logical font id that on_paint creates and selects afresh in each paint's presentation space.
constexpr LONG HELP_FONT = 1;

LONG client_height(HWND hwnd)
{
    RECTL rect{};
    WinQueryWindowRect(hwnd, &rect);
    return rect.yTop - rect.yBottom;
}

// Whole lines the window shows; a line height below 1 counts as 1.
LONG rows_of(HWND hwnd)
{
    // Example: a client 300 pels high with chr_h 14 shows 21 rows; a chr_h of 0 divides by 1, so
    // there is no division by zero.
    return client_height(hwnd) / std::max<LONG>(settings.chr_h, 1);
}

// Keeps help_top within 0..43, so paging past either end stops at the first or the last line; for
// example, 40 + 20 gives 43.
void set_help_top(LONG top)
{
    help_top = std::clamp<LONG>(top, 0, HELP_LAST_LINE);
}

// Sends help_top as the slider position, with a range of 0..HELP_LAST_LINE, to the frame's
// vertical scroll bar; page and the scroll-bar handler call it after moving help_top.
void set_scroll_bar()
{
    WinSendMsg(WinWindowFromID(help_frame, FID_VERTSCROLL), SBM_SETSCROLLBAR, MPFROMSHORT(help_top),
               MPFROM2SHORT(0, HELP_LAST_LINE));
}

// Invalidates the whole client without erasing; on_paint fills the background itself and
// WM_ERASEBACKGROUND returns TRUE.
void repaint(HWND hwnd)
{
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// A strip two lines high at the top (or the bottom) of the window: the line scrolled in and the one
// a descender may have touched.
void repaint_strip(HWND hwnd, bool top)
{
    RECTL rect{};
    WinQueryWindowRect(hwnd, &rect);
    // With chr_h 14 and a window 0..300 high, the top strip is 272..300 and the bottom strip is
    // 0..28.
    if (top)
        rect.yBottom = rect.yTop - 2 * settings.chr_h;
    else
        rect.yTop = rect.yBottom + 2 * settings.chr_h;
    WinInvalidateRect(hwnd, &rect, FALSE);
}

// Moves by one page less a line, so one line of the old view stays visible; with 21 rows,
// direction 1 from top 0 gives top 20, and the clamp keeps the result in range.
void page(HWND hwnd, LONG direction)
{
    set_help_top(help_top + direction * (rows_of(hwnd) - 1));
    set_scroll_bar();
    repaint(hwnd);
}

// Clears the window to the background colour, then draws every line from help_top to the last one,
// each a row below the one before and one column width in from the left; lines past the bottom
// fall outside the window.
void on_paint(HWND hwnd)
{
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    // The font comes from the settings at every paint, so a changed font shows at the next
    // repaint.
    GpiCreateLogFont(hps, nullptr, HELP_FONT, &settings.font_attrs);
    GpiSetCharSet(hps, HELP_FONT);
    GpiSetBackColor(hps, settings.back_colour);
    RECTL rect{};
    WinQueryWindowRect(hwnd, &rect);
    WinFillRect(hps, &rect, settings.back_colour);
    // The baseline starts at the top edge, and chr_h is subtracted before each draw, so the first
    // line's baseline sits one row down.
    POINTL at{settings.chr_w, rect.yTop};
    for (LONG line = help_top; line < HELP_LINE_COUNT; ++line) {
        GpiSetColor(hps, help_lines[line].colour);
        at.y -= settings.chr_h;
        GpiCharStringAt(hps, &at, static_cast<LONG>(std::strlen(help_lines[line].text)),
                        help_lines[line].text);
    }
    WinEndPaint(hps);
}

// Only key-down virtual keys act; plain characters and key releases are ignored.
void on_char(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if (!(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP))
        return;
    switch (SHORT2FROMMP(mp2)) {
    case VK_PAGEDOWN: page(hwnd, 1); break;
    case VK_PAGEUP: page(hwnd, -1); break;
    // Home and End set help_top directly and leave the slider where it is until the next page or
    // scroll-bar message sets it.
    case VK_HOME:
        help_top = 0;
        repaint(hwnd);
        break;
    case VK_END:
        help_top = HELP_LAST_LINE;
        repaint(hwnd);
        break;
    case VK_NEWLINE:
    case VK_ENTER: repaint(hwnd); break;
    default: break;
    }
}

// A line step moves the existing pixels by one row and repaints only the two-row strip at the edge
// it uncovered; a page step or a slider position sets help_top and repaints everything. Each case
// ends by resetting the slider, and any other notification goes to the default procedure.
MRESULT on_vscroll(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result = 0;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP:
        if (help_top > 0) {
            --help_top;
            WinScrollWindow(hwnd, 0, -settings.chr_h, nullptr, nullptr, 0, nullptr, 0);
        }
        // At the first line nothing scrolls, and the strip is redrawn with the lines already
        // there.
        repaint_strip(hwnd, true);
        break;
    case SB_LINEDOWN:
        if (help_top < HELP_LAST_LINE) {
            ++help_top;
            WinScrollWindow(hwnd, 0, settings.chr_h, nullptr, nullptr, 0, nullptr, 0);
        }
        repaint_strip(hwnd, false);
        break;
    case SB_PAGEUP: page(hwnd, -1); break;
    case SB_PAGEDOWN: page(hwnd, 1); break;
    case SB_SLIDERPOSITION:
        // The slider position arrives in the low word of mp2; it is read as signed and clamped to
        // 0..43.
        set_help_top(static_cast<SHORT>(SHORT1FROMMP(mp2)));
        repaint(hwnd);
        break;
    default: result = WinDefWindowProc(hwnd, msg, mp1, mp2); break;
    }
    set_scroll_bar();
    return result;
}

// Created as a child of the main client with a vertical scroll bar, then placed at the cascade
// cursor with the document size; if creation or placement fails, a fatal error is reported
// (posting the quit message) and the function returns.
void create_help_window()
{
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                  FCF_VERTSCROLL | FCF_ICON;
    help_frame =
        WinCreateStdWindow(main_client, 0, &flags, HELP_CLASS, "Help", 0, 0, RES_DOCUMENT, &help_client);
    if (help_frame == 0) {
        report_fatal_error(0, help_client);
        return;
    }
    // The cascade cursor stays where it is: the help window is not a document.
    if (!WinSetWindowPos(help_frame, HWND_TOP, settings.next_x, settings.next_y, settings.doc_w,
                         settings.doc_h, SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE)) {
        report_fatal_error(help_frame, help_client);
        return;
    }
    help_top = 0;
}

} // namespace

// The first call creates the window; later calls only raise, show and activate it, and because
// only SWP_ZORDER and no move or size flag is given, its place and size stay as they are.
void show_help()
{
    if (help_frame == 0)
        create_help_window();
    else
        WinSetWindowPos(help_frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
}

// Button 1 down repaints, while the other button messages, WM_CREATE, WM_ACTIVATE and WM_COMMAND
// are swallowed; WM_CLOSE destroys the frame and with it this client.
MRESULT help_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
    case WM_ACTIVATE:
    case WM_COMMAND: return 0;
    case WM_ERASEBACKGROUND: return TRUE;
    case WM_PAINT: on_paint(hwnd); return 0;
    case WM_CHAR: on_char(hwnd, mp1, mp2); return 0;
    case WM_VSCROLL: return on_vscroll(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN: repaint(hwnd); return 0;
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN: return 0;
    case WM_CLOSE: WinDestroyWindow(help_frame); return 0;
    case WM_DESTROY:
        // Clearing both handles makes the next show_help create a new window.
        help_frame = 0;
        help_client = 0;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

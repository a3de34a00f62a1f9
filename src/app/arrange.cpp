// Where the document windows go inside the main client. Every loop visits the open slots in slot
// order; label and include windows are arranged like the others, the help window is not.
#include "app/arrange.h"

#include "app/settings.h"
#include "docs/documents.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr TileGrid TILE_GRID[DOCUMENT_SLOTS] = {
    {1, 1}, {2, 1}, {2, 2}, {2, 2}, {3, 2}, {3, 2}, {3, 3}, {3, 3},
    {3, 3}, {4, 3}, {4, 3}, {4, 3}, {4, 4}, {4, 4}, {4, 4}, {4, 4},
};
static_assert(std::size(TILE_GRID) == DOCUMENT_SLOTS, "a grid for every count of windows");

// Placed windows are restored, shown and on top of their siblings, position and size in one call.
constexpr ULONG PLACE = SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_RESTORE | SWP_SHOW;

bool is_open(const DocumentSlot& slot)
{
    return slot.client != 0 && slot.client != SLOT_RESERVED;
}

RECTL main_client_rect()
{
    RECTL rect{};
    WinQueryWindowRect(main_client, &rect);
    return rect;
}

void reset_cascade_cursor(const RECTL& client)
{
    settings.client_w = client.xRight - client.xLeft;
    settings.next_y = client.yTop - settings.doc_h;
    settings.next_x = 0;
}

// Where a window of size cx x cy at (x, y) keeps its title bar inside the main client, so it can
// still be reached: the top edge at most the client's top, the title bar's lower edge not below the
// client's bottom, a title bar's height of it inside at either side.
POINTL title_bar_inside(LONG x, LONG y, LONG cx, LONG cy, const RECTL& client)
{
    const LONG width = client.xRight - client.xLeft;
    const LONG height = client.yTop - client.yBottom;
    const LONG title = settings.cascade_step;
    const LONG top = std::min(std::max(y + cy, title), height);
    return POINTL{std::max(std::min(x, width - title), title - cx), top - cy};
}

// Places every open document from the cascade cursor, stepping down and to the right.
void cascade_from_cursor(ULONG activate)
{
    const RECTL client = main_client_rect();
    for (const DocumentSlot& slot : document_table) {
        if (!is_open(slot))
            continue;
        const POINTL at =
            title_bar_inside(settings.next_x, settings.next_y, settings.doc_w, settings.doc_h, client);
        WinSetWindowPos(slot.frame, HWND_TOP, at.x, at.y, settings.doc_w, settings.doc_h, PLACE | activate);
        settings.next_y -= settings.cascade_step;
        settings.next_x += settings.cascade_step;
    }
}

void start_cascade()
{
    settings.cascade_step =
        WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER) + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    reset_cascade_cursor(main_client_rect());
}

// The grid cells fill the main client row by row from the top left; no window is activated.
void tile_open_documents()
{
    const RECTL client = main_client_rect();
    const LONG width = client.xRight - client.xLeft;
    const LONG height = client.yTop - client.yBottom;
    settings.client_w = width;
    const int count =
        static_cast<int>(std::count_if(std::begin(document_table), std::end(document_table), is_open));
    if (count == 0)
        return;
    const TileGrid grid = tile_grid(count);
    const LONG w = width / grid.columns;
    const LONG h = height / grid.rows;
    LONG x = 0;
    LONG y = height - h;
    for (const DocumentSlot& slot : document_table) {
        if (!is_open(slot))
            continue;
        WinSetWindowPos(slot.frame, HWND_TOP, x, y, w, h, PLACE);
        x += w;
        if (x >= w * grid.columns) {
            x = 0;
            y -= h;
        }
    }
}

// Windows in the normal state are left where they are, unless the client has shrunk from under
// their title bars: those move back just far enough.
void keep_title_bars_inside()
{
    const RECTL client = main_client_rect();
    for (const DocumentSlot& slot : document_table) {
        if (!is_open(slot))
            continue;
        SWP swp{};
        WinQueryWindowPos(slot.frame, &swp);
        if (swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE))
            continue;
        const POINTL at = title_bar_inside(swp.x, swp.y, swp.cx, swp.cy, client);
        if (at.x != swp.x || at.y != swp.y)
            WinSetWindowPos(slot.frame, 0, at.x, at.y, 0, 0, SWP_MOVE);
    }
}

// Maximised documents fill the new client area; gives how many there are.
int maximise_again()
{
    int count = 0;
    for (const DocumentSlot& slot : document_table) {
        if (!is_open(slot))
            continue;
        SWP swp{};
        WinQueryWindowPos(slot.frame, &swp);
        if (swp.fl & SWP_MAXIMIZE) {
            WinSetWindowPos(slot.frame, 0, 0, 0, 0, 0, SWP_RESTORE);
            WinSetWindowPos(slot.frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
            ++count;
        }
    }
    return count;
}

} // namespace

TileGrid tile_grid(int count)
{
    return TILE_GRID[std::clamp(count, 1, DOCUMENT_SLOTS) - 1];
}

void lay_out_after_size()
{
    SWP main{};
    WinQueryWindowPos(main_frame, &main);
    if (!(main.fl & SWP_MINIMIZE) && maximise_again() > 0) {
        keep_title_bars_inside();
        return;
    }
    if (settings.tile_mode) {
        tile_open_documents();
        return;
    }
    start_cascade();
    cascade_from_cursor(0);
}

void cascade_documents()
{
    settings.tile_mode = 0;
    start_cascade();
    cascade_from_cursor(SWP_ACTIVATE);
    if (settings.next_x + settings.doc_w > settings.client_w)
        settings.next_x = settings.client_w - settings.doc_w;
    if (settings.next_y < 0)
        settings.next_y = 0;
}

void tile_documents()
{
    const HWND focus = current_document;
    settings.tile_mode = 1;
    tile_open_documents();
    WinSetFocus(HWND_DESKTOP, focus);
}

// A document closes the label windows that share its text; their slots are free by the time the
// scan reaches them.
void close_all_windows()
{
    settings.tile_mode = 0;
    for (const DocumentSlot& slot : document_table)
        if (is_open(slot))
            WinSendMsg(slot.frame, WM_CLOSE, 0, 0);
    if (help_frame != 0)
        WinSendMsg(help_frame, WM_CLOSE, 0, 0);
    RECTL client = main_client_rect();
    settings.next_y = client.yTop - settings.doc_h;
    settings.next_x = 0;
}

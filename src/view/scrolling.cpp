// Scrolling and keys of a document window. Line moves shift the picture already on the screen and
// leave only the uncovered strip to the paint; every other move repaints the window. The vertical
// scroll bar is set by the paint, the horizontal one here after each line or page move.
#include "view/scrolling.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "view/shared_state.h"
#include "view/suppress.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t LAST_COLUMN = 256; // one more than the end of the horizontal bar's range
constexpr int32_t HORIZONTAL_BAR_LAST = 255;
constexpr int32_t PAGE_COLUMNS = 40;

enum class VerticalMove { LineUp, LineDown, PageUp, PageDown, HalfUp, HalfDown, Home, End, Slider };
enum class HorizontalMove { LineLeft, LineRight, PageLeft, PageRight, Slider };

LONG row_height()
{
    return std::max<LONG>(settings.chr_h, 1);
}

// Whole rows of the client area at this moment.
int32_t window_rows(HWND client)
{
    RECTL area;
    WinQueryWindowRect(client, &area);
    return (area.yTop - area.yBottom) / row_height();
}

// A move towards the start stops at the first record.
int32_t bounded_up(int64_t top)
{
    return static_cast<int32_t>(std::max<int64_t>(top, 1));
}

// A move towards the end stops one record before the last (only End shows the last one alone). The
// first record bounds it too: a window lower than one row pages backwards.
int32_t bounded_down(const DocumentSlot* slot, int64_t top)
{
    if (top >= slot->records)
        top = slot->records - 1;
    return static_cast<int32_t>(std::max<int64_t>(top, 1));
}

void repaint_whole(HWND client)
{
    WinInvalidateRect(client, nullptr, FALSE);
}

void repaint_with_children(HWND client)
{
    WinInvalidateRect(client, nullptr, TRUE);
}

// The picture moves down one row; the top two rows are left to the paint.
void line_up(DocumentSlot* slot, HWND client)
{
    if (slot->top - 1 < 1) {
        slot->top = 1;
        return;
    }
    --slot->top;
    WinScrollWindow(client, 0, -settings.chr_h, nullptr, nullptr, 0, nullptr, 0);
    RECTL strip;
    WinQueryWindowRect(client, &strip);
    strip.yBottom = strip.yTop - 2 * settings.chr_h;
    WinInvalidateRect(client, &strip, FALSE);
}

// The picture moves up one row; the bottom two rows are left to the paint.
void line_down(DocumentSlot* slot, HWND client)
{
    if (static_cast<int64_t>(slot->top) + 1 >= slot->records) {
        slot->top = bounded_down(slot, slot->top + 1);
        return;
    }
    ++slot->top;
    WinScrollWindow(client, 0, settings.chr_h, nullptr, nullptr, 0, nullptr, 0);
    RECTL strip;
    WinQueryWindowRect(client, &strip);
    strip.yTop = strip.yBottom + 2 * settings.chr_h;
    WinInvalidateRect(client, &strip, FALSE);
}

USHORT scroll_bar_value(const DocumentSlot* slot, ULONG id)
{
    return SHORT1FROMMR(WinSendMsg(WinWindowFromID(slot->frame, id), SBM_QUERYPOS, 0, 0));
}

void move_vertically(DocumentSlot* slot, HWND client, VerticalMove move)
{
    const int64_t top = slot->top;
    const int32_t rows = window_rows(client);
    switch (move) {
    case VerticalMove::LineUp: line_up(slot, client); return;
    case VerticalMove::LineDown: line_down(slot, client); return;
    case VerticalMove::PageUp: slot->top = bounded_up(top - rows + 1); break;
    case VerticalMove::PageDown: slot->top = bounded_down(slot, top + rows - 1); break;
    case VerticalMove::Slider:
        slot->top = record_at_scroll_bar(scroll_bar_value(slot, FID_VERTSCROLL), slot->records);
        break;
    case VerticalMove::Home: slot->top = 1; break;
    // An empty document keeps its first record on top.
    case VerticalMove::End: slot->top = std::max(slot->records, 1); break;
    case VerticalMove::HalfUp:
        slot->top = bounded_up(top - rows / 2);
        repaint_with_children(client);
        return;
    case VerticalMove::HalfDown:
        slot->top = bounded_down(slot, top + rows / 2);
        repaint_with_children(client);
        return;
    }
    repaint_whole(client);
}

void set_horizontal_scroll_bar(const DocumentSlot* slot)
{
    WinSendMsg(WinWindowFromID(slot->frame, FID_HORZSCROLL), SBM_SETSCROLLBAR, MPFROMSHORT(slot->column),
               MPFROM2SHORT(0, HORIZONTAL_BAR_LAST));
}

// Shifts the picture by `columns` (positive: the text moves left) and lets the paint fill the
// uncovered columns; at a bound the column is clamped, and a page move repaints everything.
void shift_columns(DocumentSlot* slot, HWND client, int32_t columns, bool page)
{
    const int32_t wanted = slot->column + columns;
    const int32_t column = std::clamp(wanted, 0, LAST_COLUMN);
    slot->column = column;
    if (column == wanted)
        WinScrollWindow(client, -columns * settings.chr_w, 0, nullptr, nullptr, 0, nullptr, SW_INVALIDATERGN);
    else if (page)
        repaint_whole(client);
}

void move_horizontally(DocumentSlot* slot, HWND client, HorizontalMove move)
{
    switch (move) {
    case HorizontalMove::LineLeft: shift_columns(slot, client, -1, false); break;
    case HorizontalMove::LineRight: shift_columns(slot, client, 1, false); break;
    case HorizontalMove::PageLeft: shift_columns(slot, client, -PAGE_COLUMNS, true); break;
    case HorizontalMove::PageRight: shift_columns(slot, client, PAGE_COLUMNS, true); break;
    case HorizontalMove::Slider:
        slot->column = scroll_bar_value(slot, FID_HORZSCROLL);
        repaint_whole(client);
        return;
    }
    set_horizontal_scroll_bar(slot);
}

// Shift is asked first, so Shift+Ctrl+Delete restores.
void on_delete(DocumentSlot* slot, HWND client, USHORT shiftState)
{
    if (shiftState & KC_SHIFT)
        restore_suppressed_records(slot, client);
    else if (shiftState & KC_CTRL)
        suppress_highlighted_rows(slot, client);
}

} // namespace

bool on_vertical_scroll(HWND client, MPARAM mp2)
{
    VerticalMove move;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINEUP: move = VerticalMove::LineUp; break;
    case SB_LINEDOWN: move = VerticalMove::LineDown; break;
    case SB_PAGEUP: move = VerticalMove::PageUp; break;
    case SB_PAGEDOWN: move = VerticalMove::PageDown; break;
    case SB_SLIDERPOSITION: move = VerticalMove::Slider; break;
    default: return false;
    }
    if (DocumentSlot* slot = find_slot(client))
        move_vertically(slot, client, move);
    return true;
}

void on_horizontal_scroll(HWND client, MPARAM mp2)
{
    HorizontalMove move;
    switch (SHORT2FROMMP(mp2)) {
    case SB_LINELEFT: move = HorizontalMove::LineLeft; break;
    case SB_LINERIGHT: move = HorizontalMove::LineRight; break;
    case SB_PAGELEFT: move = HorizontalMove::PageLeft; break;
    case SB_PAGERIGHT: move = HorizontalMove::PageRight; break;
    case SB_SLIDERPOSITION: move = HorizontalMove::Slider; break;
    default: return;
    }
    if (DocumentSlot* slot = find_slot(client))
        move_horizontally(slot, client, move);
}

void on_char(HWND client, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
        return;
    DocumentSlot* slot = find_slot(client);
    if (slot == nullptr)
        return;
    switch (SHORT2FROMMP(mp2)) {
    case VK_UP: move_vertically(slot, client, VerticalMove::LineUp); break;
    case VK_DOWN: move_vertically(slot, client, VerticalMove::LineDown); break;
    case VK_PAGEUP: move_vertically(slot, client, VerticalMove::PageUp); break;
    case VK_PAGEDOWN: move_vertically(slot, client, VerticalMove::PageDown); break;
    case VK_HOME: move_vertically(slot, client, VerticalMove::Home); break;
    case VK_END: move_vertically(slot, client, VerticalMove::End); break;
    case VK_F7: move_vertically(slot, client, VerticalMove::HalfUp); break;
    case VK_F8: move_vertically(slot, client, VerticalMove::HalfDown); break;
    case VK_LEFT: move_horizontally(slot, client, HorizontalMove::LineLeft); break;
    case VK_RIGHT: move_horizontally(slot, client, HorizontalMove::LineRight); break;
    case VK_ENTER: repaint_whole(client); break;
    case VK_F1: WinPostMsg(main_client, WM_HELP, 0, 0); break;
    // The next paint repeats the last search or goto on this window.
    case VK_F5:
        CommandState.pending = 1;
        repaint_with_children(client);
        break;
    // A collapsed block opens again and suppressed records come back.
    case VK_F12:
        slot->flags &= static_cast<uint8_t>(~(SLOT_COLLAPSED | SLOT_SUPPRESSED));
        repaint_with_children(client);
        break;
    case VK_DELETE: on_delete(slot, client, flags); break;
    default: break;
    }
}

// ---- the vertical scroll bar's scale -------------------------------------------------------------

int32_t scroll_bar_position(int32_t top, int32_t records)
{
    if (records <= SCROLL_BAR_MAX)
        return top;
    const int64_t clamped = std::clamp<int64_t>(top, 1, records);
    return static_cast<int32_t>(1 + (clamped - 1) * (SCROLL_BAR_MAX - 1) / (int64_t{records} - 1));
}

int32_t scroll_bar_last(int32_t records)
{
    return std::min(records, SCROLL_BAR_MAX);
}

// The inverse of scroll_bar_position rounded up: the first record whose position is `position`.
int32_t record_at_scroll_bar(USHORT position, int32_t records)
{
    if (records <= SCROLL_BAR_MAX)
        return position;
    const int64_t steps = std::clamp<int64_t>(position, 1, SCROLL_BAR_MAX) - 1;
    const int64_t span = int64_t{records} - 1;
    return static_cast<int32_t>(1 + (steps * span + SCROLL_BAR_MAX - 2) / (SCROLL_BAR_MAX - 1));
}

void set_vertical_scroll_bar(const DocumentSlot* slot)
{
    const HWND bar = WinWindowFromID(slot->frame, FID_VERTSCROLL);
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(scroll_bar_position(slot->top, slot->records)),
               MPFROM2SHORT(1, scroll_bar_last(slot->records)));
}

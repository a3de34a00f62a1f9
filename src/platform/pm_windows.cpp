// The calls on one window: visibility, position and size, focus, text, invalidation and scrolling.
#include "platform/pm_internal.h"

#include <QApplication>

#include <algorithm>
#include <cstring>

using namespace pm;

namespace {

// A rectangle of window coordinates (origin lower left) as Qt's, origin upper left.
QRect flip(const QWidget* widget, const RECTL& r)
{
    int h = widget->height();
    // Window rectangles exclude their right and top edges, hence the minus one. For example, a
    // height of 100 and the rectangle 10, 20 to 30, 50 give the Qt corners (10, 50) and (29, 79):
    // 20 wide and 30 high.
    return QRect(QPoint(r.xLeft, h - r.yTop), QPoint(r.xRight - 1, h - r.yBottom - 1));
}

} // namespace

BOOL WinShowWindow(HWND hwnd, BOOL show)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return FALSE;
    w->widget->setVisible(show != FALSE);
    return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget) {
        // This is recorded so that WinGetErrorInfo can report it.
        set_error(0x1001, "Invalid window handle");
        return FALSE;
    }
    // Only frames reach frame_set_pos. For every other window, `behind` is ignored.
    if (w->kind == Kind::MainFrame || w->kind == Kind::ChildFrame)
        return frame_set_pos(hwnd, behind, x, y, cx, cy, flags) ? TRUE : FALSE;
    QWidget* widget = w->widget;
    QSize size = (flags & SWP_SIZE) ? QSize(cx, cy) : widget->size();
    QPoint pos = widget->pos();
    if (flags & SWP_MOVE)
        pos = QPoint(x, parent_height(widget) - y - size.height());
    // Without SWP_MOVE the position stays, and without SWP_SIZE the size stays.
    widget->setGeometry(QRect(pos, size));
    if (flags & SWP_SHOW)
        widget->show();
    // When both flags are set, hide runs last and wins.
    if (flags & SWP_HIDE)
        widget->hide();
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* swp)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget || !swp)
        return FALSE;
    QWidget* widget = w->widget;
    // Top-level widgets report their frame, decorations included.
    QRect g = widget->isWindow() ? widget->frameGeometry() : widget->geometry();
    swp->hwnd = hwnd;
    // The z-order is not reported.
    swp->hwndInsertBehind = 0;
    swp->x = g.x();
    swp->cx = g.width();
    swp->cy = g.height();
    // This is the inverse of the conversion in WinSetWindowPos.
    swp->y = parent_height(widget) - g.y() - g.height();
    swp->fl = (w->kind == Kind::MainFrame || w->kind == Kind::ChildFrame) ? frame_state(hwnd) : 0;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget || !rect)
        return FALSE;
    // The origin is always zero. Right and top are exclusive, as flip expects.
    rect->xLeft = 0;
    rect->yBottom = 0;
    rect->xRight = w->widget->width();
    rect->yTop = w->widget->height();
    return TRUE;
}

BOOL WinSetFocus(HWND, HWND hwnd)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return FALSE;
    // Child frames are activated through activate_child_frame. No focus call is made here.
    if (w->kind == Kind::ChildFrame) {
        activate_child_frame(hwnd);
        return TRUE;
    }
    QWidget* top = w->widget->window();
    if (top && !top->isActiveWindow())
        top->activateWindow();
    // A main frame passes the focus on to its client, as a child frame does.
    QWidget* client = w->kind == Kind::MainFrame ? window_widget(frame_control(hwnd, FID_CLIENT)) : nullptr;
    (client ? client : w->widget.data())->setFocus(Qt::OtherFocusReason);
    return TRUE;
}

HWND WinQueryFocus(HWND)
{
    return widget_handle(QApplication::focusWidget());
}

HWND WinQueryActiveWindow(HWND)
{
    return widget_handle(QApplication::activeWindow());
}

BOOL WinSetWindowText(HWND hwnd, const char* text)
{
    Window* w = find_window(hwnd);
    if (!w)
        return FALSE;
    // A null text is stored as empty.
    w->text = text ? text : "";
    if (w->kind == Kind::MainFrame && w->widget)
        w->widget->setWindowTitle(from_window_text(w->text.data(), static_cast<int>(w->text.size())));
    HWND title =
        (w->kind == Kind::ChildFrame || w->kind == Kind::MainFrame) ? frame_control(hwnd, FID_TITLEBAR) : 0;
    if (Window* t = find_window(title)) {
        t->text = w->text;
        // The frame's text is mirrored into its title bar, and any overlay there is dropped.
        titlebar_set_overlay(title, nullptr);
    }
    if (w->kind == Kind::Dialog || w->kind == Kind::Control)
        window_text_changed(hwnd);
    if (w->widget)
        w->widget->update();
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferSize, char* buffer)
{
    Window* w = find_window(hwnd);
    // A missing or empty buffer is never written. Otherwise it is emptied first, even for an
    // unknown window.
    if (!buffer || bufferSize <= 0)
        return 0;
    buffer[0] = 0;
    if (!w)
        return 0;
    // One byte is kept for the terminator. A buffer of 5 and the text "abcdefg" copy "abcd" and
    // return 4.
    LONG n = std::min<LONG>(bufferSize - 1, static_cast<LONG>(w->text.size()));
    std::memcpy(buffer, w->text.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return FALSE;
    QWidget* widget = w->widget;
    // Each invalidation is traced. The whole-window flag is set when no rectangle is given.
    record_update(
        {UpdateTraceEntry::Invalidate, hwnd, 0, 0, rect == nullptr, rect ? *rect : RECTL{}, includeChildren});
    if (rect)
        widget->update(flip(widget, *rect));
    else
        widget->update();
    if (includeChildren) {
        // findChildren searches recursively, so every descendant is repainted in full, not just
        // the part under `rect`.
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->update();
    }
    return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return FALSE;
    // Paints what is invalid now and nothing more: Qt gathers the invalid parts of a top-level
    // window and paints them at its next update request.
    QCoreApplication::sendPostedEvents(w->widget->window(), QEvent::UpdateRequest);
    return TRUE;
}

// Qt keeps no pixels for what a scroll uncovers, so that strip is always invalidated, with
// SW_INVALIDATERGN or without; callers that invalidate a larger strip afterwards see no difference.
LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* scroll, const RECTL*, uint32_t, RECTL*,
                     ULONG flags)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return 0;
    record_update(
        {UpdateTraceEntry::Scroll, hwnd, dx, dy, scroll == nullptr, scroll ? *scroll : RECTL{}, flags});
    if (scroll)
        w->widget->scroll(dx, -dy, flip(w->widget, *scroll));
    else
        w->widget->scroll(dx, -dy);
    // Returns 1 for any known window, whatever the flags.
    return 1;
}

// Standard frames: the main frame that holds the menu bar, and the child frames of the
// multiple-document area with title bar, system menu, minimise and maximise buttons, sizing border
// and scroll bars. The frame icons are kept here too.
#include "platform/pm_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

#include <map>
#include <vector>

namespace pm {
namespace {

// Width of the sizing border in pixels when FCF_SIZEBORDER is set; it also widens the resize grip
// and enters the minimum frame size used while dragging.
constexpr int BORDER = 4;
// Height of the title row, and the side of each square frame button.
constexpr int TITLE = 20;
constexpr int SCROLL = 16;

// Icons by resource id: written by PmRegisterIcon at start-up, read when frames are made.
std::map<ULONG, QPixmap> icons;

// Window handles of a frame's parts plus its title overlay. Every member stays 0 (or no overlay)
// until create_main_frame, create_child_frame, frame_attach_client or titlebar_set_overlay fills
// it in.
struct FrameParts {
    HWND client = 0;
    HWND titlebar = 0;
    HWND vscroll = 0;
    HWND hscroll = 0;
    HWND menu = 0;
    TitleOverlay overlay{};
    bool hasOverlay = false;
};
// The parts of every frame: added when a frame is made, erased at its WM_DESTROY.
std::map<HWND, FrameParts> frames;

// The pointer refers into the std::map. Later inserts of other frames leave it valid, but the
// WM_DESTROY erase of this frame makes it dangle, so callers use it at once and keep no copy.
FrameParts* parts(HWND frame)
{
    auto it = frames.find(frame);
    return it == frames.end() ? nullptr : &it->second;
}

// A part that the frame may still lay out: not deleted, and not destroyed as a window (the widget of
// a destroyed window lingers, hidden, until Qt deletes it). Parts are looked up at each use, never
// kept as plain pointers: any of them can be destroyed alone.
template <class Part> Part* live(const QPointer<Part>& part)
{
    // Both checks are needed. The QPointer is null once the widget is deleted, and the window
    // lookup fails as soon as the part is destroyed as a window even though its widget still
    // exists.
    return part && find_window(widget_handle(part)) ? part.data() : nullptr;
}

// ---- the title bar: a window of its own, painted over by the document paint ------------------

class TitleBarWidget : public QWidget {
public:
    explicit TitleBarWidget(QWidget* parent) : QWidget(parent) {}
    // Set by ChildFrame::set_active; chooses the dark blue fill over the grey one.
    bool active = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), active ? QColor(0x20, 0x40, 0x90) : QColor(0x90, 0x98, 0xA8));
        HWND hwnd = widget_handle(this);
        // Once the title bar is no longer a registered window, only the background fill is drawn.
        Window* w = find_window(hwnd);
        if (!w)
            return;
        p.setPen(Qt::white);
        QFont f = QApplication::font();
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        QString title = from_window_text(w->text.data(), static_cast<int>(w->text.size()));
        // The elision width of width() - 8 matches the 4-pixel inset on each side of the text
        // rectangle.
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(title, Qt::ElideRight, width() - 8));
        // The title bar's parent handle is the frame handle it was registered under, which is also
        // the key of the frame's parts.
        if (FrameParts* fp = parts(w->parent); fp && fp->hasOverlay)
            draw_title_overlay(p, rect(), fp->overlay);
    }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // Press point in title-bar coordinates. Dragging keeps this same point under the cursor.
    QPoint grab;
};

class FrameButton : public QWidget {
public:
    enum Role { SysMenu, Minimise, Maximise };
    // iconId is the frame's resource id only when the frame asked for FCF_ICON, and 0 otherwise.
    FrameButton(QWidget* parent, Role role, ULONG icon) : QWidget(parent), role(role), iconId(icon) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The returned rectangle is the inset area that each role draws its glyph into.
        const QRect r = paint_button_face(p, rect());
        if (role == SysMenu) {
            QPixmap pm = icon_pixmap(iconId);
            if (!pm.isNull())
                p.drawPixmap(rect().adjusted(2, 2, -2, -2), pm);
            else
                paint_system_menu_bar(p, r);
        } else if (role == Minimise) {
            p.fillRect(QRect(r.center().x() - 1, r.center().y() - 1, 3, 3), Qt::black);
        } else {
            // The maximise glyph is an outlined box whose top edge is doubled.
            p.drawRect(r);
            p.drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
        }
    }
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    Role role;
    ULONG iconId;
    // True from the first click on the system-menu button until its timer fires. A double click
    // clears it so the menu is not shown after the frame is asked to close.
    bool menuPending = false;
};

// ---- the child frame -------------------------------------------------------------------------

class ChildFrame : public QWidget {
public:
    // Each optional part exists only if its flag is set. An absent part stays a null QPointer, and
    // layout, painting and registration skip it.
    ChildFrame(QWidget* parent, ULONG flags, ULONG resourceId) : QWidget(parent), flags(flags)
    {
        setProperty("pm_child_frame", true);
        // paintEvent fills the whole rectangle, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Needed so moves without a button pressed still reach mouseMoveEvent and can set the
        // resize cursor.
        setMouseTracking(true);
        if (flags & FCF_SYSMENU)
            sysmenu = new FrameButton(this, FrameButton::SysMenu, (flags & FCF_ICON) ? resourceId : 0);
        if (flags & FCF_TITLEBAR)
            title = new TitleBarWidget(this);
        if (flags & FCF_MINBUTTON)
            minButton = new FrameButton(this, FrameButton::Minimise, 0);
        if (flags & FCF_MAXBUTTON)
            maxButton = new FrameButton(this, FrameButton::Maximise, 0);
        if (flags & FCF_VERTSCROLL)
            vscroll = new QScrollBar(Qt::Vertical, this);
        if (flags & FCF_HORZSCROLL)
            hscroll = new QScrollBar(Qt::Horizontal, this);
        // A click on a scroll bar leaves the keys with the client.
        for (QScrollBar* bar : {vscroll, hscroll}) {
            if (bar)
                bar->setFocusPolicy(Qt::NoFocus);
        }
    }

    ULONG flags;
    // The buttons are no windows and go only with the frame; the others are windows, reached through
    // live().
    QPointer<FrameButton> sysmenu;
    QPointer<TitleBarWidget> title;
    QPointer<FrameButton> minButton;
    QPointer<FrameButton> maxButton;
    QPointer<QScrollBar> vscroll;
    QPointer<QScrollBar> hscroll;
    QPointer<QWidget> client;
    // Current window state: 0 (normal), SWP_MINIMIZE or SWP_MAXIMIZE.
    ULONG state = 0; // 0, SWP_MINIMIZE or SWP_MAXIMIZE
    // Geometry to return to on SWP_RESTORE. It is saved when leaving the normal state, and
    // SWP_SIZE/SWP_MOVE update it while the frame is minimised or maximised.
    QRect restored;
    bool active = false;

    // Packs the title row from both ends and gives the rest to the client. For a 300x200 frame
    // with sizing border and every part: the system menu sits at x=4, maximise at 276, minimise at
    // 256, and the title spans 24..256. The client is 276x156 at (4,24), the vertical bar sits at
    // x=280 and the horizontal bar at y=180.
    void layout_parts()
    {
        TitleBarWidget* title = live(this->title);
        QScrollBar* vscroll = live(this->vscroll);
        QScrollBar* hscroll = live(this->hscroll);
        QWidget* client = live(this->client);
        int w = width();
        int h = height();
        int b = border();
        int x = b;
        int right = w - b;
        if (sysmenu) {
            sysmenu->setGeometry(x, b, TITLE, TITLE);
            x += TITLE;
        }
        if (maxButton) {
            right -= TITLE;
            maxButton->setGeometry(right, b, TITLE, TITLE);
        }
        if (minButton) {
            right -= TITLE;
            minButton->setGeometry(right, b, TITLE, TITLE);
        }
        if (title)
            title->setGeometry(x, b, std::max(0, right - x), TITLE);
        // The title row is reserved if either the title bar or the system-menu button exists.
        // Without both, the client starts right under the border.
        int top = b + (title || sysmenu ? TITLE : 0);
        int cw = w - 2 * b - (vscroll ? SCROLL : 0);
        int ch = h - top - b - (hscroll ? SCROLL : 0);
        // When minimised, only the title row stays visible; the client and scroll bars are hidden,
        // not resized away.
        bool minimised = state == SWP_MINIMIZE;
        if (vscroll) {
            vscroll->setGeometry(b + cw, top, SCROLL, std::max(0, ch));
            vscroll->setVisible(!minimised);
        }
        if (hscroll) {
            hscroll->setGeometry(b, top + ch, std::max(0, cw), SCROLL);
            hscroll->setVisible(!minimised);
        }
        if (client) {
            client->setGeometry(b, top, std::max(0, cw), std::max(0, ch));
            client->setVisible(!minimised);
        }
    }
    // Without a sizing border the frame keeps a 1-pixel edge, which is the black outline painted
    // below.
    int border() const { return (flags & FCF_SIZEBORDER) ? BORDER : 1; }

    void set_active(bool on)
    {
        active = on;
        if (TitleBarWidget* title = live(this->title)) {
            title->active = on;
            title->update();
        }
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { layout_parts(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), active ? QColor(0x50, 0x60, 0x80) : QColor(0xB0, 0xB4, 0xBC));
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QScrollBar* vscroll = live(this->vscroll);
        QScrollBar* hscroll = live(this->hscroll);
        // Fills the corner square between two visible scroll bars. When minimised the bars are
        // hidden, so nothing is drawn there.
        if (vscroll && hscroll && state != SWP_MINIMIZE)
            p.fillRect(QRect(vscroll->x(), hscroll->y(), SCROLL, SCROLL), QColor(0xD8, 0xD8, 0xD8));
    }
    // Records edges and the starting cursor and geometry. Each later move is computed from this
    // press and never accumulated, and only a normal frame with a sizing border can be resized.
    void mousePressEvent(QMouseEvent* e) override
    {
        activate_child_frame(widget_handle(this));
        edges = state == 0 && (flags & FCF_SIZEBORDER) ? edges_at(e->position().toPoint()) : 0;
        pressGlobal = e->globalPosition().toPoint();
        pressGeometry = geometry();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // With no button held, this only updates the cursor shape for the edge or corner under the
        // pointer.
        if (!(e->buttons() & Qt::LeftButton)) {
            int on = state == 0 && (flags & FCF_SIZEBORDER) ? edges_at(e->position().toPoint()) : 0;
            setCursor(on == (LEFT | TOP) || on == (RIGHT | BOTTOM)   ? Qt::SizeFDiagCursor
                      : on == (RIGHT | TOP) || on == (LEFT | BOTTOM) ? Qt::SizeBDiagCursor
                      : on & (LEFT | RIGHT)                          ? Qt::SizeHorCursor
                      : on & (TOP | BOTTOM)                          ? Qt::SizeVerCursor
                                                                     : Qt::ArrowCursor);
            return;
        }
        if (!edges)
            return;
        QPoint d = e->globalPosition().toPoint() - pressGlobal;
        QRect g = pressGeometry;
        // 3*20 + 2*4 + 40 = 108 pixels. This is the smallest width or height a drag can leave.
        const int minSize = 3 * TITLE + 2 * BORDER + 40;
        if (edges & LEFT)
            g.setLeft(std::min(g.left() + d.x(), g.right() - minSize));
        if (edges & RIGHT)
            g.setRight(std::max(g.right() + d.x(), g.left() + minSize));
        if (edges & TOP)
            g.setTop(std::min(g.top() + d.y(), g.bottom() - minSize));
        if (edges & BOTTOM)
            g.setBottom(std::max(g.bottom() + d.y(), g.top() + minSize));
        setGeometry(g);
    }
    void mouseReleaseEvent(QMouseEvent*) override { edges = 0; }

private:
    // Bit flags so a corner is the OR of two edges, as the cursor choice above expects.
    enum { LEFT = 1, RIGHT = 2, TOP = 4, BOTTOM = 8 };
    int edges = 0;
    QPoint pressGlobal;
    QRect pressGeometry;

    int edges_at(QPoint p) const
    {
        // The grip is 6 pixels, 2 wider than the drawn border, so a frame with the thin 1-pixel
        // edge would still have a grip if sizing were allowed.
        const int grip = BORDER + 2;
        int e = 0;
        if (p.x() < grip)
            e |= LEFT;
        if (p.x() >= width() - grip)
            e |= RIGHT;
        if (p.y() < grip)
            e |= TOP;
        if (p.y() >= height() - grip)
            e |= BOTTOM;
        return e;
    }
};

// The kind check makes the static_cast safe only for windows registered as child frames. Any other
// handle, or 0, gives null.
ChildFrame* child_frame(HWND frame)
{
    Window* w = find_window(frame);
    if (!w || w->kind != Kind::ChildFrame)
        return nullptr;
    return static_cast<ChildFrame*>(w->widget.data());
}

// Buttons and the title bar are direct children of their ChildFrame. For any other parent, the
// dynamic_cast yields null and the callers do nothing.
ChildFrame* frame_of(QWidget* part)
{
    return dynamic_cast<ChildFrame*>(part ? part->parentWidget() : nullptr);
}

void TitleBarWidget::mousePressEvent(QMouseEvent* e)
{
    ChildFrame* f = frame_of(this);
    if (!f)
        return;
    activate_child_frame(widget_handle(f));
    grab = e->position().toPoint();
}

void TitleBarWidget::mouseMoveEvent(QMouseEvent* e)
{
    ChildFrame* f = frame_of(this);
    if (!f || !(e->buttons() & Qt::LeftButton) || f->state == SWP_MAXIMIZE)
        return;
    // The offset from the grab point to the cursor, in frame coordinates, is added to the frame's
    // position in its parent. The frame therefore moves by exactly the cursor's displacement. A
    // maximised frame is not dragged.
    QPoint to = f->mapToParent(mapTo(f, e->position().toPoint()) - mapTo(f, grab));
    f->move(to);
}

void TitleBarWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    ChildFrame* f = frame_of(this);
    if (!f)
        return;
    HWND frame = widget_handle(f);
    // A double click maximises a normal frame, and restores a minimised or maximised one.
    WinSetWindowPos(frame, 0, 0, 0, 0, 0, f->state == 0 ? SWP_MAXIMIZE : SWP_RESTORE);
}

// Runs a modal menu. Items that would not change the state, or that the frame lacks a button for,
// are disabled.
void show_system_menu(ChildFrame* f, QPoint at)
{
    HWND frame = widget_handle(f);
    QMenu menu;
    QAction* restore = menu.addAction("&Restore");
    QAction* minimise = menu.addAction("Mi&nimize");
    QAction* maximise = menu.addAction("Ma&ximize");
    menu.addSeparator();
    QAction* close = menu.addAction("&Close");
    restore->setEnabled(f->state != 0);
    minimise->setEnabled(f->state != SWP_MINIMIZE && (f->flags & FCF_MINBUTTON));
    maximise->setEnabled(f->state != SWP_MAXIMIZE && (f->flags & FCF_MAXBUTTON));
    QAction* chosen = menu.exec(at);
    // The frame can be destroyed while the menu's own event loop runs, so its handle is checked
    // again before acting.
    if (!chosen || !find_window(frame))
        return;
    if (chosen == restore)
        WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE);
    else if (chosen == minimise)
        WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    else if (chosen == maximise)
        WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
    else if (chosen == close)
        WinPostMsg(frame, WM_CLOSE, 0, 0);
}

void FrameButton::mousePressEvent(QMouseEvent*)
{
    ChildFrame* f = frame_of(this);
    if (!f)
        return;
    HWND frame = widget_handle(f);
    activate_child_frame(frame);
    if (role == SysMenu) {
        // Wait for a possible second click first: a double click on the system menu closes.
        if (!menuPending) {
            menuPending = true;
            QPointer<FrameButton> self(this);
            // The timer is tied to the button, and the lambda also re-checks through a QPointer
            // and the flag. A button deleted or double-clicked in the meantime shows no menu.
            QTimer::singleShot(QApplication::doubleClickInterval(), this, [self] {
                if (!self || !self->menuPending)
                    return;
                self->menuPending = false;
                if (ChildFrame* owner = frame_of(self))
                    show_system_menu(owner, self->mapToGlobal(QPoint(0, self->height())));
            });
        }
    } else if (role == Minimise)
        WinSetWindowPos(frame, 0, 0, 0, 0, 0, f->state == SWP_MINIMIZE ? SWP_RESTORE : SWP_MINIMIZE);
    else
        WinSetWindowPos(frame, 0, 0, 0, 0, 0, f->state == SWP_MAXIMIZE ? SWP_RESTORE : SWP_MAXIMIZE);
}

void FrameButton::mouseDoubleClickEvent(QMouseEvent*)
{
    ChildFrame* f = frame_of(this);
    if (f && role == SysMenu) {
        menuPending = false;
        // Closing is posted as WM_CLOSE, so the client's handling decides whether the frame goes
        // away.
        WinPostMsg(widget_handle(f), WM_CLOSE, 0, 0);
    }
}

// ---- the main frame ------------------------------------------------------------------------

class MainFrame : public QWidget {
public:
    MainFrame() : QWidget(nullptr) {}
    QPointer<QWidget> menuBar;
    QPointer<QWidget> client;

    // The menu bar takes its preferred height at the top, and the client gets the rest, never a
    // negative height.
    void layout_parts()
    {
        QWidget* menuBar = live(this->menuBar);
        QWidget* client = live(this->client);
        int top = 0;
        if (menuBar) {
            top = menuBar->sizeHint().height();
            menuBar->setGeometry(0, 0, width(), top);
        }
        if (client)
            client->setGeometry(0, top, width(), std::max(0, height() - top));
    }

protected:
    void resizeEvent(QResizeEvent*) override { layout_parts(); }
    void closeEvent(QCloseEvent* e) override
    {
        // Qt's close is always refused. WM_CLOSE goes to the client instead, and the window closes
        // only if the application destroys it.
        e->ignore();
        HWND frame = widget_handle(this);
        if (FrameParts* fp = parts(frame); fp && fp->client)
            send(fp->client, WM_CLOSE);
    }
};

MainFrame* main_frame_widget(HWND frame)
{
    Window* w = find_window(frame);
    if (!w || w->kind != Kind::MainFrame)
        return nullptr;
    return static_cast<MainFrame*>(w->widget.data());
}

// Maps Qt slider actions to scroll commands; any other action sends nothing. The position sent is
// the bar's current value for steps and pages, and the dragged position for SB_SLIDERTRACK.
void sync_scroll(HWND frame, QScrollBar* bar, bool vertical, int action)
{
    FrameParts* fp = parts(frame);
    if (!fp || !fp->client)
        return;
    USHORT cmd = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: cmd = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: cmd = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: cmd = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: cmd = SB_PAGEUP; break;
    case QAbstractSlider::SliderMove: cmd = SB_SLIDERTRACK; break;
    default: return;
    }
    // Arrows and groove do not move the bar by themselves: its position is the application's to set.
    if (cmd != SB_SLIDERTRACK)
        bar->setSliderPosition(bar->value());
    // mp1 carries the bar's frame id, and mp2 carries the position in its low short and the
    // command in its high short.
    send(fp->client, vertical ? WM_VSCROLL : WM_HSCROLL,
         MPFROMSHORT(vertical ? FID_VERTSCROLL : FID_HORZSCROLL), MPFROM2SHORT(bar->sliderPosition(), cmd));
}

void connect_scroll_bar(HWND frame, QScrollBar* bar, bool vertical)
{
    // The lambdas keep the frame handle and raw bar pointer. sync_scroll and the release handler
    // look up the frame's parts at each call, so a frame already destroyed sends nothing.
    QObject::connect(bar, &QAbstractSlider::actionTriggered,
                     [frame, bar, vertical](int action) { sync_scroll(frame, bar, vertical, action); });
    // When a drag ends, the final thumb position is reported once more with SB_SLIDERPOSITION.
    QObject::connect(bar, &QAbstractSlider::sliderReleased, [frame, bar, vertical] {
        if (FrameParts* fp = parts(frame); fp && fp->client)
            send(fp->client, vertical ? WM_VSCROLL : WM_HSCROLL,
                 MPFROMSHORT(vertical ? FID_VERTSCROLL : FID_HORZSCROLL),
                 MPFROM2SHORT(bar->sliderPosition(), SB_SLIDERPOSITION));
    });
}

// The child frame shown active (highlighted title bar): written by activate_child_frame, cleared when
// that frame is destroyed; 0 when none is.
HWND active_child = 0;

// The slot is the count of other visible minimised siblings, filled in rows of 160 pixels from the
// bottom. For a parent 500 wide, perRow is 3, so slot 4 lands in column 1 of the second row, at
// x=160 and y = height - 2h.
void place_minimised(ChildFrame* f)
{
    QWidget* parent = f->parentWidget();
    int slot = 0;
    for (QObject* o : parent->children()) {
        auto* other = dynamic_cast<ChildFrame*>(o);
        if (other && other != f && other->state == SWP_MINIMIZE && other->isVisible())
            ++slot;
    }
    int w = 160;
    // The minimised height is just the title row plus two borders: 28 pixels with a sizing border,
    // 22 without.
    int h = TITLE + 2 * f->border();
    int perRow = std::max(1, parent->width() / w);
    f->setGeometry((slot % perRow) * w, parent->height() - h * (1 + slot / perRow), w, h);
}

// ---- the procedures of frames and their parts ------------------------------------------------

MRESULT frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CLOSE:
        // A frame passes the close request to its client.
        if (FrameParts* fp = parts(hwnd); fp && fp->client)
            return send(fp->client, WM_CLOSE, mp1, mp2);
        return 0;
    case WM_DESTROY:
        // Clearing this stops a later activation from deactivating a frame that no longer exists.
        // Erasing the parts makes parts() return null from here on.
        if (active_child == hwnd)
            active_child = 0;
        frames.erase(hwnd);
        return 0;
    default: return 0;
    }
}

MRESULT scrollbar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find_window(hwnd);
    auto* bar = w ? qobject_cast<QScrollBar*>(w->widget.data()) : nullptr;
    if (!bar)
        return 0;
    // Changes made by the application must not trigger actionTriggered, otherwise they would be
    // reported back to the client as user scrolling.
    QSignalBlocker block(bar);
    switch (msg) {
    case SBM_SETSCROLLBAR:
        // mp2 holds the minimum in its low short and the maximum in its high short, both read as
        // signed. The position comes from mp1's low short.
        bar->setRange(static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2)));
        bar->setValue(static_cast<SHORT>(SHORT1FROMMP(mp1)));
        return TRUE;
    case SBM_SETPOS: bar->setValue(static_cast<SHORT>(SHORT1FROMMP(mp1))); return TRUE;
    // The value is returned as an unsigned 16-bit number, so a position of -1 reads back as 65535.
    case SBM_QUERYPOS: return static_cast<MRESULT>(static_cast<USHORT>(bar->value()));
    case SBM_QUERYRANGE: return MPFROM2SHORT(bar->minimum(), bar->maximum());
    case SBM_SETTHUMBSIZE:
        // The thumb size becomes the page step, never less than 1.
        bar->setPageStep(std::max<int>(1, static_cast<SHORT>(SHORT1FROMMP(mp1))));
        return TRUE;
    default: return 0;
    }
}

// The title bar handles no messages; its painting and mouse work live in TitleBarWidget.
MRESULT titlebar_proc(HWND, ULONG, MPARAM, MPARAM)
{
    return 0;
}

} // namespace

// Fills and outlines the button. It returns the area inset 5 pixels top-left and 6 bottom-right,
// so a 20x20 button yields a 9x9 glyph area at (5,5).
QRect paint_button_face(QPainter& painter, const QRect& area)
{
    painter.fillRect(area, QColor(0xD8, 0xD8, 0xD8));
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    return area.adjusted(5, 5, -6, -6);
}

// A 3-pixel-high bar centred vertically across the given rectangle.
void paint_system_menu_bar(QPainter& painter, const QRect& inside)
{
    painter.fillRect(QRect(inside.left(), inside.center().y() - 1, inside.width(), 3),
                     QColor(0x40, 0x40, 0x40));
}

// ---- frames: creation, parts, placement ------------------------------------------------------

HWND create_main_frame(ULONG flags, ULONG resourceId, QWidget** clientHost)
{
    // The main frame is a top-level widget registered under the desktop.
    auto* mf = new MainFrame;
    HWND frame = add_window(Kind::MainFrame, mf, HWND_DESKTOP, 0, frame_proc, nullptr);
    // The parts entry is created before the menu bar so the frame's parts exist when it is
    // attached.
    FrameParts& fp = frames[frame];
    if (flags & FCF_MENU) {
        fp.menu = create_menu_bar(frame, mf, resourceId);
        mf->menuBar = window_widget(fp.menu);
    }
    if (flags & FCF_ACCELTABLE)
        build_accelerators(frame, mf, resourceId);
    if (flags & FCF_ICON) {
        QPixmap icon = icon_pixmap(resourceId);
        if (!icon.isNull())
            mf->setWindowIcon(QIcon(icon));
    }
    *clientHost = mf;
    return frame;
}

// Returns 0 if the parent is not a registered window or has no widget. The new frame stays hidden
// until SWP_SHOW.
HWND create_child_frame(HWND parent, ULONG flags, ULONG resourceId, QWidget** clientHost)
{
    Window* p = find_window(parent);
    if (!p || !p->widget)
        return 0;
    auto* f = new ChildFrame(p->widget, flags, resourceId);
    f->hide();
    HWND frame = add_window(Kind::ChildFrame, f, parent, 0, frame_proc, nullptr);
    FrameParts& fp = frames[frame];
    // Only the title bar and scroll bars become windows with frame ids. The buttons stay plain
    // widgets.
    if (f->title)
        fp.titlebar = add_window(Kind::TitleBar, f->title, frame, FID_TITLEBAR, titlebar_proc, nullptr);
    if (f->vscroll) {
        fp.vscroll = add_window(Kind::ScrollBar, f->vscroll, frame, FID_VERTSCROLL, scrollbar_proc, nullptr);
        connect_scroll_bar(frame, f->vscroll.data(), true);
    }
    if (f->hscroll) {
        fp.hscroll = add_window(Kind::ScrollBar, f->hscroll, frame, FID_HORZSCROLL, scrollbar_proc, nullptr);
        connect_scroll_bar(frame, f->hscroll.data(), false);
    }
    *clientHost = f;
    return frame;
}

// The command id goes in mp1, and the source in mp2's low short. Without a client nothing is
// posted.
void post_command(HWND frame, USHORT id, USHORT source)
{
    if (FrameParts* fp = parts(frame); fp && fp->client)
        WinPostMsg(fp->client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, 0));
}

// Records the client under both its handle and its widget, then lays the frame out again. An
// unknown frame is ignored.
void frame_attach_client(HWND frame, HWND client)
{
    FrameParts* fp = parts(frame);
    if (!fp)
        return;
    fp->client = client;
    QWidget* clientWidget = window_widget(client);
    if (ChildFrame* f = child_frame(frame)) {
        f->client = clientWidget;
        // A click on the frame or its scroll bars gives the keys to this client, not the main one.
        f->setFocusPolicy(Qt::ClickFocus);
        f->setFocusProxy(clientWidget);
        f->layout_parts();
    } else if (MainFrame* mf = main_frame_widget(frame)) {
        mf->client = clientWidget;
        mf->layout_parts();
    }
}

HWND frame_control(HWND frame, ULONG id)
{
    FrameParts* fp = parts(frame);
    if (!fp)
        return 0;
    HWND part = 0;
    switch (id) {
    case FID_CLIENT: part = fp->client; break;
    case FID_TITLEBAR: part = fp->titlebar; break;
    case FID_VERTSCROLL: part = fp->vscroll; break;
    case FID_HORZSCROLL: part = fp->hscroll; break;
    case FID_MENU: part = fp->menu; break;
    default: break;
    }
    // A part destroyed alone is no longer the frame's.
    return find_window(part) ? part : 0;
}

// A child frame reports its own state, and a main frame reports Qt's window state. Any other
// handle gives 0.
ULONG frame_state(HWND frame)
{
    if (ChildFrame* f = child_frame(frame))
        return f->state;
    if (MainFrame* mf = main_frame_widget(frame))
        return mf->isMinimized() ? SWP_MINIMIZE : mf->isMaximized() ? SWP_MAXIMIZE : 0;
    return 0;
}

// The old frame is deactivated before the new one is activated. WM_ACTIVATE (0 then 1) is sent
// only when the active frame actually changes, so repeated clicks on one frame send nothing. Focus
// goes to the client unless the frame is minimised.
void activate_child_frame(HWND frame)
{
    ChildFrame* f = child_frame(frame);
    if (!f)
        return;
    f->raise();
    QWidget* top = f->window();
    if (top && !top->isActiveWindow())
        top->activateWindow();
    if (active_child != frame) {
        HWND previous = active_child;
        active_child = frame;
        if (ChildFrame* old = child_frame(previous)) {
            old->set_active(false);
            if (FrameParts* op = parts(previous); op && op->client)
                send(op->client, WM_ACTIVATE, MPFROMSHORT(0), MPFROMHWND(op->client));
        }
        f->set_active(true);
        if (FrameParts* fp = parts(frame); fp && fp->client)
            send(fp->client, WM_ACTIVATE, MPFROMSHORT(1), MPFROMHWND(fp->client));
    }
    if (FrameParts* fp = parts(frame); fp && f->state != SWP_MINIMIZE)
        if (QWidget* client = window_widget(fp->client))
            client->setFocus(Qt::MouseFocusReason);
}

// Steps run in a fixed order: restore, then size/move, then maximise, then minimise, then layout,
// visibility and activation. For example, RESTORE|MAXIMIZE first restores and then saves that
// geometry before maximising.
static bool child_frame_set_pos(ChildFrame* f, HWND frame, LONG x, LONG y, LONG cx, LONG cy, ULONG flags)
{
    QWidget* parent = f->parentWidget();
    if (flags & SWP_RESTORE) {
        if (f->state != 0 && f->restored.isValid())
            f->setGeometry(f->restored);
        f->state = 0;
    }
    if (flags & (SWP_SIZE | SWP_MOVE)) {
        QSize size = (flags & SWP_SIZE) ? QSize(std::max<LONG>(cx, 0), std::max<LONG>(cy, 0)) : f->size();
        // y counts upward from the parent's bottom. With parent height 400, y=50 and cy=100, the
        // top is 400-50-100 = 250.
        QPoint pos = (flags & SWP_MOVE) ? QPoint(x, parent->height() - y - size.height()) : f->pos();
        // Outside the normal state, a move or size only changes the geometry that restore will
        // use.
        if (f->state == 0)
            f->setGeometry(QRect(pos, size));
        else
            f->restored = QRect(pos, size);
    }
    if (flags & SWP_MAXIMIZE) {
        if (f->state == 0)
            f->restored = f->geometry();
        f->state = SWP_MAXIMIZE;
        f->setGeometry(parent->rect());
    }
    if (flags & SWP_MINIMIZE) {
        if (f->state == 0)
            f->restored = f->geometry();
        f->state = SWP_MINIMIZE;
        place_minimised(f);
    }
    f->layout_parts();
    if (flags & SWP_SHOW)
        f->show();
    if (flags & SWP_HIDE)
        f->hide();
    if (flags & SWP_ZORDER)
        f->raise();
    if (flags & SWP_ACTIVATE)
        activate_child_frame(frame);
    return true;
}

// The behind handle is not used. Unknown handles return false, and every child or main frame
// returns true.
bool frame_set_pos(HWND frame, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags)
{
    (void)behind;
    if (ChildFrame* f = child_frame(frame))
        return child_frame_set_pos(f, frame, x, y, cx, cy, flags);
    MainFrame* mf = main_frame_widget(frame);
    if (!mf)
        return false;
    if (flags & SWP_RESTORE)
        mf->showNormal();
    if (flags & SWP_SHOW)
        mf->show();
    if (flags & (SWP_SIZE | SWP_MOVE)) {
        // The frame's rectangle is the whole top-level window, decorations included.
        QSize decor = mf->frameGeometry().size() - mf->size();
        // The requested outer size is never allowed to leave a client area smaller than 1x1. With
        // decorations of 10x30 and cx=5, the outer width becomes 11 and the widget width 1.
        QSize outer = (flags & SWP_SIZE) ? QSize(std::max<LONG>(cx, decor.width() + 1),
                                                 std::max<LONG>(cy, decor.height() + 1))
                                         : mf->frameGeometry().size();
        // Moved before it is sized, so the size notification sees the new position.
        if (flags & SWP_MOVE)
            mf->move(x, parent_height(mf) - y - outer.height());
        mf->resize(outer - decor);
        mf->layout_parts();
    }
    if (flags & SWP_MAXIMIZE)
        mf->showMaximized();
    if (flags & SWP_MINIMIZE)
        mf->showMinimized();
    if (flags & SWP_HIDE)
        mf->hide();
    if (flags & SWP_ACTIVATE) {
        mf->raise();
        mf->activateWindow();
    }
    return true;
}

// A null overlay clears it. Otherwise a copy is stored in the parts of the title bar's frame, and
// the title is repainted.
void titlebar_set_overlay(HWND titlebar, const TitleOverlay* overlay)
{
    Window* t = find_window(titlebar);
    if (!t)
        return;
    FrameParts* fp = parts(t->parent);
    if (!fp)
        return;
    fp->hasOverlay = overlay != nullptr;
    if (overlay)
        fp->overlay = *overlay;
    if (t->widget)
        t->widget->update();
}

// Returns a null pixmap for an id with no registered icon; callers test isNull before using it.
QPixmap icon_pixmap(ULONG resourceId)
{
    auto it = icons.find(resourceId);
    return it == icons.end() ? QPixmap() : it->second;
}

} // namespace pm

using namespace pm;

// On a failed PNG decode the map is left unchanged, so an icon already registered under that id
// stays. A successful registration replaces any earlier one.
void PmRegisterIcon(ULONG resourceId, const unsigned char* png, std::size_t size)
{
    QPixmap pixmap;
    if (pixmap.loadFromData(png, static_cast<uint>(size), "PNG"))
        icons[resourceId] = pixmap;
}

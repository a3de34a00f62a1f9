// The client widget, one per window of a registered class: it turns Qt's paint, size, mouse, key,
// focus and drop events into the messages of the window's procedure.
#include "platform/pm_internal.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace pm {

// Pushed and popped by ClientWidget::paintEvent only (see pm_internal.h).
const PaintContext* current_paint = nullptr;

QPainter* painter_for(HWND hwnd)
{
    return current_paint && current_paint->hwnd == hwnd ? &current_paint->painter : nullptr;
}

namespace {

bool is_child_frame(const QObject* object)
{
    auto* widget = qobject_cast<const QWidget*>(object);
    Window* w = widget ? find_window(widget_handle(widget)) : nullptr;
    return w && w->kind == Kind::ChildFrame;
}

class ClientWidget : public QWidget {
public:
    explicit ClientWidget(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(false);
        setAcceptDrops(true);
    }

protected:
    HWND self() const { return widget_handle(this); }

    void paintEvent(QPaintEvent* e) override
    {
        HWND hwnd = self();
        if (!find_window(hwnd))
            return;
        QPainter painter(this);
        PaintContext context{hwnd, painter, e->rect(), current_paint};
        current_paint = &context;
        send(hwnd, WM_PAINT);
        current_paint = context.outer;
    }
    void resizeEvent(QResizeEvent* e) override
    {
        keep_children_bottom_anchored(e->oldSize(), e->size());
        QSize old = e->oldSize().isValid() ? e->oldSize() : QSize(0, 0);
        send(self(), WM_SIZE, MPFROM2SHORT(old.width(), old.height()),
             MPFROM2SHORT(e->size().width(), e->size().height()));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        mouse(e, e->button() == Qt::RightButton ? WM_BUTTON2DOWN : WM_BUTTON1DOWN);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        mouse(e, e->button() == Qt::RightButton ? WM_BUTTON2UP : WM_BUTTON1UP);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            mouse(e, WM_BUTTON1DBLCLK);
        else
            mouse(e, WM_BUTTON2DOWN);
    }
    void keyPressEvent(QKeyEvent* e) override { key(e, false); }
    void keyReleaseEvent(QKeyEvent* e) override { key(e, true); }
    void dragEnterEvent(QDragEnterEvent* e) override { offer_drag(self(), e); }
    void dragMoveEvent(QDragMoveEvent* e) override { offer_drag(self(), e); }
    void dropEvent(QDropEvent* e) override { deliver_drop(self(), e); }
    void focusInEvent(QFocusEvent*) override { send(self(), WM_FOCUSCHANGE, 0, MPFROM2SHORT(1, 0)); }
    void focusOutEvent(QFocusEvent*) override { send(self(), WM_FOCUSCHANGE, 0, MPFROM2SHORT(0, 0)); }
    // Tab and Backtab are keys of the window like any other, not a move to the next widget.
    bool focusNextPrevChild(bool) override { return false; }

private:
    void mouse(QMouseEvent* e, ULONG msg)
    {
        if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)
            return;
        HWND hwnd = self();
        if (e->type() == QEvent::MouseButtonPress)
            activate_child_frame(WinQueryWindow(hwnd, QW_PARENT));
        QPoint p = e->position().toPoint();
        int y = height() - 1 - p.y();
        send(hwnd, msg, MPFROM2SHORT(p.x(), y), MPFROM2SHORT(0, 0));
    }
    // Printable ASCII arrives as a character as well; everything else only as a virtual key.
    void key(QKeyEvent* e, bool up)
    {
        MPARAM mp1 = 0;
        MPARAM mp2 = 0;
        char_params(e, up, &mp1, &mp2);
        send(self(), WM_CHAR, mp1, mp2);
    }
    // Children keep their distance from the bottom edge, as coordinates grow from the bottom.
    void keep_children_bottom_anchored(const QSize& oldSize, const QSize& newSize)
    {
        if (!oldSize.isValid())
            return;
        int dy = newSize.height() - oldSize.height();
        if (dy == 0)
            return;
        for (QObject* o : children())
            if (is_child_frame(o)) {
                auto* w = static_cast<QWidget*>(o);
                w->move(w->x(), w->y() + dy);
            }
    }
};

} // namespace

// The WM_CHAR parameters of a key event: the virtual key, a printable character, the shift state.
void char_params(const QKeyEvent* e, bool up, MPARAM* mp1, MPARAM* mp2)
{
    USHORT vk = virtual_key(e->key());
    USHORT flags = vk ? KC_VIRTUALKEY : 0;
    USHORT ch = 0;
    QString text = e->text();
    if (!text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F) {
        flags |= KC_CHAR;
        ch = text[0].unicode();
    }
    if (e->modifiers() & Qt::ShiftModifier)
        flags |= KC_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        flags |= KC_CTRL;
    if (e->modifiers() & Qt::AltModifier)
        flags |= KC_ALT;
    if (up)
        flags |= KC_KEYUP;
    if (e->isAutoRepeat())
        flags |= KC_PREVDOWN;
    *mp1 = MPFROMSH2CH(flags, 1, static_cast<int>(e->nativeScanCode() & 0xFF));
    *mp2 = MPFROM2SHORT(ch, vk);
}

QWidget* create_client_widget(QWidget* host)
{
    return new ClientWidget(host);
}

} // namespace pm

// Windows, classes and messages over Qt widgets; the message queue and its loop.
#include "platform/pm_internal.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>

namespace pm {
namespace {

struct WindowClass {
    PFNWP proc;
    ULONG style;
};

std::unordered_map<HWND, Window> windows;
std::map<std::string, WindowClass> classes;
HWND next_handle = 0x100; // handles below are the fixed ones (HWND_DESKTOP, HWND_TOP, ...)

std::deque<QMSG> posted;
int modal_depth = 0;
bool waiting_in_get_msg = false;

bool has_error = false;
ERRINFO last_error{};

MessageBoxHook message_box_hook = nullptr;
QApplication* application = nullptr;

int fake_argc = 1;
char fake_arg0[] = "zorva";
char* fake_argv[] = {fake_arg0, nullptr};

} // namespace

// Posted messages wake the loop through this object; inside a modal loop it delivers them itself,
// so a message box does not stall the queue.
class Waker : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (modal_depth > 0 && !waiting_in_get_msg)
            dispatch_posted_except_quit();
        return true;
    }
    static void dispatch_posted_except_quit()
    {
        std::deque<QMSG> keep;
        while (!posted.empty()) {
            QMSG m = posted.front();
            posted.pop_front();
            if (m.msg == WM_QUIT)
                keep.push_back(m);
            else
                WinDispatchMsg(0, &m);
        }
        posted = std::move(keep);
    }
};

namespace {
Waker* waker = nullptr;

void wake_loop()
{
    if (waker)
        QCoreApplication::postEvent(waker, new QEvent(QEvent::User));
}
} // namespace

Window* find_window(HWND hwnd)
{
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : &it->second;
}

HWND widget_handle(const QWidget* widget)
{
    if (!widget)
        return 0;
    return static_cast<HWND>(widget->property("pm_hwnd").toUInt());
}

HWND add_window(Kind kind, QWidget* widget, HWND parent, ULONG id, PFNWP proc, const char* className)
{
    HWND hwnd = next_handle++;
    Window& w = windows[hwnd];
    w.hwnd = hwnd;
    w.kind = kind;
    w.widget = widget;
    w.parent = parent;
    w.owner = parent;
    w.id = id;
    w.proc = proc;
    if (className)
        w.className = className;
    if (widget)
        widget->setProperty("pm_hwnd", static_cast<uint>(hwnd));
    return hwnd;
}

void remove_window(HWND hwnd)
{
    windows.erase(hwnd);
}

PFNWP class_procedure(const char* className, ULONG* style)
{
    auto it = classes.find(className ? className : "");
    if (it == classes.end())
        return nullptr;
    if (style)
        *style = it->second.style;
    return it->second.proc;
}

void set_error(ULONG id, const char* message)
{
    has_error = true;
    last_error.errorId = id;
    std::snprintf(last_error.message, sizeof last_error.message, "%s", message);
}

namespace {
int procedure_depth = 0; // window procedures running now, nested ones counted; one thread
} // namespace

MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = find_window(hwnd);
    if (!w || !w->proc)
        return 0;
    ++procedure_depth;
    MRESULT result = w->proc(hwnd, msg, mp1, mp2);
    --procedure_depth;
    return result;
}

bool in_window_procedure()
{
    return procedure_depth > 0;
}

int parent_height(const QWidget* widget)
{
    if (widget && widget->parentWidget())
        return widget->parentWidget()->height();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 768;
}

// ---- the client widget: one per window of a registered class ------------------------------------

namespace {

int paint_nesting = 0;
HWND painting_hwnd = 0;

USHORT virtual_key(int key)
{
    static const std::map<int, USHORT> keys = {
        {Qt::Key_Backspace, VK_BACKSPACE},
        {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_BACKTAB},
        {Qt::Key_Return, VK_NEWLINE},
        {Qt::Key_Enter, VK_ENTER},
        {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CTRL},
        {Qt::Key_Alt, VK_ALT},
        {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, VK_CAPSLOCK},
        {Qt::Key_Escape, VK_ESC},
        {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PAGEUP},
        {Qt::Key_PageDown, VK_PAGEDOWN},
        {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Print, VK_PRINTSCRN},
        {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_ScrollLock, VK_SCRLLOCK},
        {Qt::Key_NumLock, VK_NUMLOCK},
        {Qt::Key_F1, VK_F1},
        {Qt::Key_F2, VK_F2},
        {Qt::Key_F3, VK_F3},
        {Qt::Key_F4, VK_F4},
        {Qt::Key_F5, VK_F5},
        {Qt::Key_F6, VK_F6},
        {Qt::Key_F7, VK_F7},
        {Qt::Key_F8, VK_F8},
        {Qt::Key_F9, VK_F9},
        {Qt::Key_F10, VK_F10},
        {Qt::Key_F11, VK_F11},
        {Qt::Key_F12, VK_F12},
    };
    auto it = keys.find(key);
    return it == keys.end() ? 0 : it->second;
}

int qt_key_of(USHORT vk)
{
    static const std::map<USHORT, int> keys = [] {
        std::map<USHORT, int> reverse;
        for (int key = Qt::Key_Escape; key <= Qt::Key_F12 + 0; ++key)
            if (USHORT v = virtual_key(key); v && !reverse.count(v))
                reverse[v] = key;
        return reverse;
    }();
    auto it = keys.find(vk);
    return it == keys.end() ? 0 : it->second;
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

    void paintEvent(QPaintEvent*) override
    {
        HWND hwnd = self();
        if (!find_window(hwnd))
            return;
        QPainter painter(this);
        HWND outer = painting_hwnd;
        painting_hwnd = hwnd;
        ++paint_nesting;
        setProperty("pm_painter", QVariant::fromValue(static_cast<void*>(&painter)));
        send(hwnd, WM_PAINT);
        setProperty("pm_painter", QVariant());
        --paint_nesting;
        painting_hwnd = outer;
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
    void key(QKeyEvent* e, bool up)
    {
        USHORT flags = 0;
        USHORT vk = virtual_key(e->key());
        USHORT ch = 0;
        if (vk)
            flags |= KC_VIRTUALKEY;
        QString t = e->text();
        if (!t.isEmpty() && t[0].unicode() >= 0x20 && t[0].unicode() < 0x7F) {
            flags |= KC_CHAR;
            ch = t[0].unicode();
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
        send(self(), WM_CHAR, MPFROMSH2CH(flags, 1, e->nativeScanCode() & 0xFF), MPFROM2SHORT(ch, vk));
    }
    // Children keep their distance from the bottom edge, as coordinates grow from the bottom.
    void keep_children_bottom_anchored(const QSize& oldSize, const QSize& newSize)
    {
        if (!oldSize.isValid())
            return;
        int dy = newSize.height() - oldSize.height();
        if (dy == 0)
            return;
        for (QObject* o : children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w->property("pm_child_frame").toBool())
                w->move(w->x(), w->y() + dy);
        }
    }
};

} // namespace

bool painting(HWND hwnd)
{
    return paint_nesting > 0 && painting_hwnd == hwnd;
}

QWidget* create_client_widget(QWidget* host)
{
    return new ClientWidget(host);
}

} // namespace pm

using namespace pm;

// ---- classes and creation ---------------------------------------------------------------------

BOOL WinRegisterClass(HAB, const char* className, PFNWP proc, ULONG classStyle, ULONG)
{
    if (!className || !*className || !proc) {
        set_error(ERROR_INVALID_PARAMETER, "Invalid window class");
        return FALSE;
    }
    classes[className] = WindowClass{proc, classStyle};
    return TRUE;
}

HWND WinCreateStdWindow(HWND parent, ULONG, ULONG* frameFlags, const char* clientClass, const char* title,
                        ULONG clientStyle, HMODULE, ULONG resourceId, HWND* client)
{
    if (client)
        *client = 0;
    ULONG flags = frameFlags ? *frameFlags : 0;
    ULONG classStyle = 0;
    PFNWP proc = nullptr;
    if (clientClass) {
        proc = class_procedure(clientClass, &classStyle);
        if (!proc) {
            set_error(0x1001, "The window class is not registered");
            return 0;
        }
    }
    if (parent != HWND_DESKTOP && !find_window(parent)) {
        set_error(0x1646, "The parent window does not exist");
        return 0;
    }
    QWidget* host = nullptr;
    HWND frame = parent == HWND_DESKTOP ? create_main_frame(flags, resourceId, &host)
                                        : create_child_frame(parent, flags, resourceId, &host);
    if (!frame) {
        set_error(0x1002, "The frame window cannot be created");
        return 0;
    }
    if (title)
        WinSetWindowText(frame, title);
    if (clientClass) {
        QWidget* widget = create_client_widget(host);
        HWND hwnd = add_window(Kind::Client, widget, frame, FID_CLIENT, proc, clientClass);
        find_window(hwnd)->style = clientStyle | classStyle;
        frame_attach_client(frame, hwnd, widget);
        if (client)
            *client = hwnd;
        send(hwnd, WM_CREATE);
    }
    return frame;
}

BOOL WinIsWindow(HAB, HWND hwnd)
{
    return find_window(hwnd) ? TRUE : FALSE;
}

HWND WinWindowFromID(HWND parent, ULONG id)
{
    Window* w = find_window(parent);
    if (!w)
        return 0;
    if (w->kind == Kind::MainFrame || w->kind == Kind::ChildFrame)
        return frame_control(parent, id);
    return 0;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd)
{
    Window* w = find_window(hwnd);
    if (!w)
        return 0;
    return cmd == QW_OWNER ? w->owner : w->parent;
}

// Destroys the window and everything inside it: WM_DESTROY goes to the window first, then to its
// children, as they are torn down.
BOOL WinDestroyWindow(HWND hwnd)
{
    Window* w = find_window(hwnd);
    if (!w)
        return FALSE;
    std::vector<HWND> children;
    for (auto& [h, c] : windows)
        if (c.parent == hwnd)
            children.push_back(h);
    std::sort(children.begin(), children.end());
    send(hwnd, WM_DESTROY);
    for (HWND c : children)
        WinDestroyWindow(c);
    w = find_window(hwnd);
    if (!w)
        return TRUE;
    QPointer<QWidget> widget = w->widget;
    remove_window(hwnd);
    if (widget) {
        widget->setProperty("pm_hwnd", QVariant());
        widget->hide();
        widget->deleteLater();
    }
    return TRUE;
}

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
        set_error(0x1001, "Invalid window handle");
        return FALSE;
    }
    if (w->kind == Kind::MainFrame || w->kind == Kind::ChildFrame)
        return frame_set_pos(hwnd, behind, x, y, cx, cy, flags) ? TRUE : FALSE;
    QWidget* widget = w->widget;
    QSize size = (flags & SWP_SIZE) ? QSize(cx, cy) : widget->size();
    QPoint pos = widget->pos();
    if (flags & SWP_MOVE)
        pos = QPoint(x, parent_height(widget) - y - size.height());
    widget->setGeometry(QRect(pos, size));
    if (flags & SWP_SHOW)
        widget->show();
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
    QRect g = widget->isWindow() ? widget->frameGeometry() : widget->geometry();
    swp->hwnd = hwnd;
    swp->hwndInsertBehind = 0;
    swp->x = g.x();
    swp->cx = g.width();
    swp->cy = g.height();
    swp->y = parent_height(widget) - g.y() - g.height();
    swp->fl = (w->kind == Kind::MainFrame || w->kind == Kind::ChildFrame) ? frame_state(hwnd) : 0;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget || !rect)
        return FALSE;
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
    if (w->kind == Kind::ChildFrame) {
        activate_child_frame(hwnd);
        return TRUE;
    }
    QWidget* top = w->widget->window();
    if (top && !top->isActiveWindow())
        top->activateWindow();
    w->widget->setFocus(Qt::OtherFocusReason);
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
    w->text = text ? text : "";
    if (w->kind == Kind::MainFrame && w->widget)
        w->widget->setWindowTitle(from_cp437(w->text.data(), static_cast<int>(w->text.size())));
    HWND title =
        (w->kind == Kind::ChildFrame || w->kind == Kind::MainFrame) ? frame_control(hwnd, FID_TITLEBAR) : 0;
    if (Window* t = find_window(title)) {
        t->text = w->text;
        titlebar_set_overlay(title, nullptr);
    }
    if (w->widget)
        w->widget->update();
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferSize, char* buffer)
{
    Window* w = find_window(hwnd);
    if (!buffer || bufferSize <= 0)
        return 0;
    buffer[0] = 0;
    if (!w)
        return 0;
    LONG n = std::min<LONG>(bufferSize - 1, static_cast<LONG>(w->text.size()));
    std::memcpy(buffer, w->text.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

static QRect flip(const QWidget* widget, const RECTL& r)
{
    int h = widget->height();
    return QRect(QPoint(r.xLeft, h - r.yTop), QPoint(r.xRight - 1, h - r.yBottom - 1));
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return FALSE;
    QWidget* widget = w->widget;
    if (rect)
        widget->update(flip(widget, *rect));
    else
        widget->update();
    if (includeChildren) {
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
    w->widget->repaint();
    return TRUE;
}

LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* scroll, const RECTL*, uint32_t, RECTL*, ULONG)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return 0;
    if (scroll)
        w->widget->scroll(dx, -dy, flip(w->widget, *scroll));
    else
        w->widget->scroll(dx, -dy);
    return 1;
}

// ---- messages ----------------------------------------------------------------------------------

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM)
{
    switch (msg) {
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, 0, 0); return 0;
    case WM_ERASEBACKGROUND: return FALSE;
    default: return 0;
    }
}

// The offscreen platform cannot raise windows and says so at every activation.
static void filter_qt_messages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains("does not support raise()") || text.contains("XDG_RUNTIME_DIR"))
        return;
    QByteArray bytes = text.toLocal8Bit();
    (void)type;
    (void)context;
    std::fprintf(stderr, "%s\n", bytes.constData());
}

HAB WinInitialize(ULONG)
{
    if (!QApplication::instance()) {
        qInstallMessageHandler(filter_qt_messages);
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
            !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = new QApplication(fake_argc, fake_argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    if (!waker)
        waker = new Waker;
    return 1;
}

BOOL WinTerminate(HAB)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Fonts go before the application that owns their engines.
    release_graphics();
    delete waker;
    waker = nullptr;
    delete application;
    application = nullptr;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB, LONG)
{
    posted.clear();
    return 1;
}

BOOL WinDestroyMsgQueue(HMQ)
{
    posted.clear();
    return TRUE;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (hwnd != 0 && !find_window(hwnd))
        return FALSE;
    posted.push_back(QMSG{hwnd, msg, mp1, mp2});
    wake_loop();
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return send(hwnd, msg, mp1, mp2);
}

BOOL WinGetMsg(HAB, QMSG* qmsg, HWND, ULONG, ULONG)
{
    while (posted.empty()) {
        waiting_in_get_msg = true;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        waiting_in_get_msg = false;
    }
    *qmsg = posted.front();
    posted.pop_front();
    return qmsg->msg == WM_QUIT ? FALSE : TRUE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* qmsg)
{
    if (!qmsg || qmsg->msg == WM_QUIT)
        return 0;
    return send(qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
}

// ---- message boxes, pointers, system values, errors ------------------------------------------

namespace {

struct DeferredBox {
    HWND owner;
    std::string text;
    std::string title;
    ULONG id;
    ULONG style;
};
std::deque<DeferredBox> deferred_boxes;

// One after the other, in the order asked for; the queue empties only when the last is dismissed.
void show_deferred_boxes()
{
    while (!deferred_boxes.empty()) {
        DeferredBox box = deferred_boxes.front();
        WinMessageBox(HWND_DESKTOP, box.owner, box.text.c_str(), box.title.c_str(), box.id, box.style);
        deferred_boxes.pop_front();
    }
}

} // namespace

ULONG WinMessageBox(HWND, HWND owner, const char* text, const char* title, ULONG id, ULONG style)
{
    if (message_box_hook)
        return message_box_hook(owner, text ? text : "", title ? title : "", id, style);
    if (paint_nesting > 0) {
        // A nested loop inside a paint would paint other windows over a busy backing store: the box
        // opens as soon as this paint is over, after any box asked for before it.
        deferred_boxes.push_back(DeferredBox{owner, text ? text : "", title ? title : "", id, style});
        if (deferred_boxes.size() == 1)
            QTimer::singleShot(0, show_deferred_boxes);
        return MBID_OK;
    }
    QWidget* parent = nullptr;
    if (Window* w = find_window(owner))
        parent = w->widget ? w->widget->window() : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(from_cp437(title ? title : "", title ? static_cast<int>(std::strlen(title)) : 0));
    box.setText(from_cp437(text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0));
    ULONG icon = style & 0x00F0;
    box.setIcon(icon == MB_ERROR         ? QMessageBox::Critical
                : icon == MB_WARNING     ? QMessageBox::Warning
                : icon == MB_INFORMATION ? QMessageBox::Information
                                         : QMessageBox::NoIcon);
    ULONG buttons = style & 0x000F;
    if (buttons == MB_CANCEL)
        box.setStandardButtons(QMessageBox::Cancel);
    else if (buttons == MB_OKCANCEL)
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else if (buttons == MB_YESNO)
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else
        box.setStandardButtons(QMessageBox::Ok);
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    ++modal_depth;
    Waker::dispatch_posted_except_quit();
    int r = box.exec();
    --modal_depth;
    QApplication::restoreOverrideCursor();
    switch (r) {
    case QMessageBox::Ok: return MBID_OK;
    case QMessageBox::Yes: return MBID_YES;
    case QMessageBox::No: return MBID_NO;
    default: return MBID_CANCEL;
    }
}

HPOINTER WinQuerySysPointer(HWND, LONG id, BOOL)
{
    return static_cast<HPOINTER>(id);
}

BOOL WinSetPointer(HWND, HPOINTER pointer)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (pointer == static_cast<HPOINTER>(SPTR_WAIT))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return TRUE;
}

LONG WinQuerySysValue(HWND, LONG index)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
    case SV_CXSCREEN: return screen ? screen->geometry().width() : 1024;
    case SV_CYSCREEN: return screen ? screen->geometry().height() : 768;
    case SV_CXVSCROLL: return 16;
    case SV_CYHSCROLL: return 16;
    case SV_CYTITLEBAR: return 20;
    case SV_CXSIZEBORDER: return 4;
    case SV_CYSIZEBORDER: return 4;
    case SV_CYMENU: return 22;
    case SV_CXDBLCLK: return 4;
    case SV_CYDBLCLK: return 4;
    default: return 0;
    }
}

void pm_bell()
{
    QApplication::beep();
}

BOOL WinAlarm(HWND, ULONG)
{
    pm_bell();
    return TRUE;
}

ERRINFO* WinGetErrorInfo(HAB)
{
    if (!has_error)
        return nullptr;
    auto* info = new ERRINFO(last_error);
    has_error = false;
    return info;
}

BOOL WinFreeErrorInfo(ERRINFO* info)
{
    delete info;
    return TRUE;
}

// ---- support ----------------------------------------------------------------------------------

void PmInterceptMessageBoxes(MessageBoxHook hook)
{
    message_box_hook = hook;
}

void PmProcessEvents()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        Waker::dispatch_posted_except_quit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void PmSendMouse(HWND hwnd, int button, int kind, LONG x, LONG y)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return;
    QWidget* widget = w->widget;
    QPointF at(x, widget->height() - 1 - y);
    Qt::MouseButton which = button == 2 ? Qt::RightButton : Qt::LeftButton;
    QEvent::Type type = kind == 0   ? QEvent::MouseButtonPress
                        : kind == 1 ? QEvent::MouseButtonRelease
                                    : QEvent::MouseButtonDblClick;
    Qt::MouseButtons held = kind == 1 ? Qt::NoButton : Qt::MouseButtons(which);
    QMouseEvent event(type, at, widget->mapToGlobal(at), which, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void PmSendKey(HWND hwnd, USHORT virtualKey, USHORT modifiers, bool release)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return;
    int key = qt_key_of(virtualKey);
    Qt::KeyboardModifiers mods;
    if (modifiers & KC_SHIFT)
        mods |= Qt::ShiftModifier;
    if (modifiers & KC_CTRL)
        mods |= Qt::ControlModifier;
    if (modifiers & KC_ALT)
        mods |= Qt::AltModifier;
    QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w->widget, &event);
}

bool PmGrabWindow(HWND hwnd, std::vector<uint32_t>& pixels, int& width, int& height)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return false;
    QImage image = w->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    width = image.width();
    height = image.height();
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = line[x] & 0xFFFFFF;
    }
    return true;
}

bool PmSaveWindowImage(HWND hwnd, const char* pngPath)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return false;
    return w->widget->grab().save(QString::fromLocal8Bit(pngPath), "PNG");
}

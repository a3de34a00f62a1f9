// Modeless dialogs from templates: the dialog window, its units, its keys and focus, and the calls that
// load, run and end it. The controls inside are pm_controls.cpp's.
#include "platform/pm_controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace pm {
namespace {

std::map<ULONG, std::vector<DlgItemDef>> templates;

// Pels per four dialog units across and per eight up.
struct DialogUnits {
    int charWidth;
    int lineHeight;
};

QFont dialog_font()
{
    return QApplication::font();
}

DialogUnits dialog_units()
{
    QFontMetrics metrics(dialog_font());
    return {std::max(1, metrics.averageCharWidth()), std::max(1, metrics.height())};
}

// A rectangle in dialog units as pels, both with the origin at the lower left. Edges are converted
// rather than sizes, so controls that touch in units touch in pels.
RECTL units_to_pels(const DialogUnits& u, LONG x, LONG y, LONG cx, LONG cy)
{
    return RECTL{x * u.charWidth / 4, y * u.lineHeight / 8, (x + cx) * u.charWidth / 4,
                 (y + cy) * u.lineHeight / 8};
}

// A rectangle with the origin at the lower left of an area `height` pels high, as Qt places it.
QRect flipped(const RECTL& r, int height)
{
    return QRect(static_cast<int>(r.xLeft), height - static_cast<int>(r.yTop),
                 static_cast<int>(r.xRight - r.xLeft), static_cast<int>(r.yTop - r.yBottom));
}

void post_dialog_command(HWND dialog, USHORT id, USHORT source)
{
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, 0));
}

// The frame's own title bar, in the colours of the document frames' title bars: the dialog looks the
// same with or without a window manager, and is moved by dragging it.
class DialogTitleBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        bool active = window()->isActiveWindow();
        p.fillRect(rect(), active ? QColor(0x20, 0x40, 0x90) : QColor(0x90, 0x98, 0xA8));
        Window* w = find_window(widget_handle(window()));
        if (!w)
            return;
        QFont font = QApplication::font();
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        QString title = from_window_text(w->text.data(), static_cast<int>(w->text.size()));
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter,
                   p.fontMetrics().elidedText(title, Qt::ElideRight, width() - 8));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        grab = e->globalPosition().toPoint() - window()->pos();
        window()->activateWindow();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() & Qt::LeftButton)
            window()->move(e->globalPosition().toPoint() - grab);
    }

private:
    QPoint grab;
};

// The system menu button: its menu closes the dialog, as a close request.
class DialogSystemMenu : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paint_system_menu_bar(p, paint_button_face(p, rect()));
    }
    void mousePressEvent(QMouseEvent*) override
    {
        HWND dialog = widget_handle(window());
        QMenu menu;
        QAction* close = menu.addAction("&Close");
        if (menu.exec(mapToGlobal(QPoint(0, height()))) == close)
            WinPostMsg(dialog, WM_CLOSE, 0, 0);
    }
};

// The dialog window: a top-level window over its owner's, with its own frame (border, title bar,
// system menu) around the contents, which hold the controls in template order.
class DialogWidget : public QWidget {
public:
    DialogWidget(QWidget* ownerWindow, ULONG style, ULONG frameFlags)
        : QWidget(ownerWindow, Qt::Dialog | Qt::FramelessWindowHint),
          border((style & FS_DLGBORDER) ? DIALOG_BORDER : 0)
    {
        contents = new QWidget(this);
        if (frameFlags & (FCF_TITLEBAR | FCF_SYSMENU))
            titleHeight = static_cast<int>(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
        if (frameFlags & FCF_SYSMENU)
            systemMenu = new DialogSystemMenu(this);
        if (frameFlags & FCF_TITLEBAR)
            titleBar = new DialogTitleBar(this);
    }

    QWidget* contents;       // the template's rectangle: the controls stand in it
    std::vector<HWND> items; // template order, which is the tab order
    HWND defaultButton = 0;  // the template's BS_DEFAULT push button
    bool dismissed = false;

    HWND self() const { return widget_handle(this); }
    // Frames the contents, whose size is given; the frame's lower left corner stands at `at` on the
    // desktop (origin lower left).
    void place(QPoint at, QSize size)
    {
        QSize outer(size.width() + 2 * border, size.height() + 2 * border + titleHeight);
        setFixedSize(outer);
        move(at.x(), parent_height(this) - at.y() - outer.height());
        int x = border;
        if (systemMenu) {
            systemMenu->setGeometry(x, border, titleHeight, titleHeight);
            x += titleHeight;
        }
        if (titleBar)
            titleBar->setGeometry(x, border, outer.width() - border - x, titleHeight);
        contents->setGeometry(border, border + titleHeight, size.width(), size.height());
    }
    // The control of this dialog that has the focus, or 0.
    HWND focus() const
    {
        HWND control = control_of(QApplication::focusWidget());
        return std::find(items.begin(), items.end(), control) != items.end() ? control : 0;
    }
    // The push button with the focus has the default emphasis; with none focused the template's has it.
    void show_default_emphasis()
    {
        HWND focused = focus();
        HWND target = is_push_button(focused) ? focused : defaultButton;
        for (HWND item : items)
            if (is_push_button(item))
                set_default_emphasis(item, item == target);
    }

protected:
    // Keys reach a control only when it acts on them; the others are the dialog's.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A control's pop-up (a combo box's list) is a window of its own, with its own keys.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() != this)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (control_keeps_key(control_of(watched), virtual_key(key->key())))
                return false;
            send_char(key, event->type() == QEvent::KeyRelease);
            return true;
        }
        case QEvent::FocusIn: show_default_emphasis(); return false;
        default: return false;
        }
    }
    void keyPressEvent(QKeyEvent* e) override { send_char(e, false); }
    void keyReleaseEvent(QKeyEvent* e) override { send_char(e, true); }
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        send(self(), WM_CLOSE);
    }
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::ActivationChange && titleBar)
            titleBar->update();
        QWidget::changeEvent(e);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        if (border == 0)
            return;
        // A dialog border: a dark outer line, a band, a light inner line.
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(0xB0, 0xB4, 0xBC));
        p.fillRect(rect().adjusted(border, border, -border, -border), palette().color(QPalette::Window));
    }

private:
    static constexpr int DIALOG_BORDER = 3;
    int border;
    int titleHeight = 0;
    DialogTitleBar* titleBar = nullptr;
    DialogSystemMenu* systemMenu = nullptr;

    void send_char(QKeyEvent* e, bool up)
    {
        MPARAM mp1 = 0;
        MPARAM mp2 = 0;
        char_params(e, up, &mp1, &mp2);
        send(self(), WM_CHAR, mp1, mp2);
    }
};

DialogWidget* dialog_widget(HWND dialog)
{
    Window* w = find_window(dialog);
    if (!w || w->kind != Kind::Dialog)
        return nullptr;
    return static_cast<DialogWidget*>(w->widget.data());
}

ULONG style_of(HWND hwnd)
{
    Window* w = find_window(hwnd);
    return w ? w->style : 0;
}

bool is_tab_stop(HWND control)
{
    return (style_of(control) & WS_TABSTOP) && control_takes_focus(control);
}

// Moves the focus to the next (or previous) control from the focused one that `accepts`, among the
// items [first, last) and round their end. False when none does.
bool move_focus(DialogWidget* d, size_t first, size_t last, bool forward, bool (*accepts)(HWND))
{
    size_t n = last - first;
    auto at = std::find(d->items.begin() + first, d->items.begin() + last, d->focus());
    size_t from = at == d->items.begin() + last ? (forward ? n - 1 : 0) : at - d->items.begin() - first;
    for (size_t step = 1; step <= n; ++step) {
        size_t i = first + (forward ? (from + step) % n : (from + n - step) % n);
        if (accepts(d->items[i]))
            return WinSetFocus(HWND_DESKTOP, d->items[i]) != FALSE;
    }
    return false;
}

// The group of the item at `at`: [first, last) of the dialog's items.
std::pair<size_t, size_t> group_around(const DialogWidget* d, size_t at)
{
    size_t first = at;
    while (first > 0 && !(style_of(d->items[first]) & WS_GROUP))
        --first;
    size_t last = at + 1;
    while (last < d->items.size() && !(style_of(d->items[last]) & WS_GROUP))
        ++last;
    return {first, last};
}

// The arrow keys move within the focused control's group: from a WS_GROUP control to the next one.
bool move_in_group(DialogWidget* d, bool forward)
{
    auto at = std::find(d->items.begin(), d->items.end(), d->focus());
    if (at == d->items.end())
        return false;
    auto [first, last] = group_around(d, static_cast<size_t>(at - d->items.begin()));
    return move_focus(d, first, last, forward, control_takes_focus);
}

bool press_default_button(DialogWidget* d)
{
    HWND focused = d->focus();
    HWND button = is_push_button(focused) ? focused : d->defaultButton;
    Window* w = find_window(button);
    if (!w || !w->widget || !w->widget->isEnabled())
        return false;
    post_dialog_command(d->self(), static_cast<USHORT>(w->id), CMDSRC_PUSHBUTTON);
    return true;
}

MRESULT on_dialog_char(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    DialogWidget* d = dialog_widget(dialog);
    USHORT flags = SHORT1FROMMP(mp1);
    if (!d || (flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
        return FALSE;
    bool shift = (flags & KC_SHIFT) != 0;
    switch (SHORT2FROMMP(mp2)) {
    case VK_ENTER:
    case VK_NEWLINE: return press_default_button(d);
    case VK_ESC: post_dialog_command(dialog, DID_CANCEL, CMDSRC_OTHER); return TRUE;
    case VK_TAB: return move_focus(d, 0, d->items.size(), !shift, is_tab_stop);
    case VK_BACKTAB: return move_focus(d, 0, d->items.size(), false, is_tab_stop);
    case VK_RIGHT:
    case VK_DOWN: return move_in_group(d, true);
    case VK_LEFT:
    case VK_UP: return move_in_group(d, false);
    default: return FALSE;
    }
}

} // namespace

HWND dialog_item(HWND dialog, ULONG id)
{
    DialogWidget* d = dialog_widget(dialog);
    if (!d)
        return 0;
    for (HWND item : d->items)
        if (Window* w = find_window(item); w && w->id == id)
            return item;
    return 0;
}

std::vector<HWND> dialog_group(HWND control)
{
    Window* w = find_window(control);
    DialogWidget* d = w ? dialog_widget(w->parent) : nullptr;
    if (!d)
        return {};
    auto at = std::find(d->items.begin(), d->items.end(), control);
    if (at == d->items.end())
        return {};
    auto [first, last] = group_around(d, static_cast<size_t>(at - d->items.begin()));
    return std::vector<HWND>(d->items.begin() + first, d->items.begin() + last);
}

void window_text_changed(HWND hwnd)
{
    Window* w = find_window(hwnd);
    if (!w || !w->widget)
        return;
    if (w->kind == Kind::Dialog)
        w->widget->setWindowTitle(from_window_text(w->text.data(), static_cast<int>(w->text.size())));
    else
        control_text_changed(hwnd);
}

} // namespace pm

using namespace pm;

void PmRegisterDialog(ULONG resourceId, const DlgItemDef* items, std::size_t count)
{
    templates[resourceId].assign(items, items + count);
}

HWND WinLoadDlg(HWND, HWND owner, PFNWP dialogProc, HMODULE, ULONG id, void* createParams)
{
    auto it = templates.find(id);
    if (it == templates.end() || it->second.empty() || it->second[0].kind != WC_FRAME || !dialogProc) {
        set_error(0x1003, "The dialog template does not exist");
        return 0;
    }
    const std::vector<DlgItemDef>& rows = it->second;
    const DlgItemDef& frame = rows[0];
    Window* o = find_window(owner);
    auto* d = new DialogWidget(o && o->widget ? o->widget->window() : nullptr, frame.style, frame.ctlData);
    d->setFont(dialog_font());
    HWND dialog = add_window(Kind::Dialog, d, HWND_DESKTOP, frame.id, dialogProc, nullptr);
    Window* w = find_window(dialog);
    w->owner = o ? owner : 0;
    w->style = frame.style;

    // The frame stands on the desktop; the controls stand in the contents, which are the template's
    // rectangle: the frame's border and title bar come outside it, so no title bar covers a control.
    DialogUnits units = dialog_units();
    RECTL area = units_to_pels(units, frame.x, frame.y, frame.cx, frame.cy);
    int height = static_cast<int>(area.yTop - area.yBottom);
    d->place(QPoint(area.xLeft, area.yBottom), QSize(area.xRight - area.xLeft, height));
    WinSetWindowText(dialog, frame.text);
    for (size_t i = 1; i < rows.size(); ++i) {
        const DlgItemDef& row = rows[i];
        QRect at = flipped(units_to_pels(units, row.x, row.y, row.cx, row.cy), height);
        HWND control = create_control(dialog, d->contents, row, at);
        if (!control)
            continue;
        d->items.push_back(control);
        QWidget* widget = find_window(control)->widget;
        widget->installEventFilter(d);
        for (QWidget* part : widget->findChildren<QWidget*>())
            part->installEventFilter(d);
        if (!d->defaultButton && (row.style & BS_DEFAULT) && is_push_button(control))
            d->defaultButton = control;
    }

    auto first = std::find_if(d->items.begin(), d->items.end(), is_tab_stop);
    HWND focus = first == d->items.end() ? 0 : *first;
    MRESULT focusPlaced = send(dialog, WM_INITDLG, MPFROMHWND(focus), reinterpret_cast<MPARAM>(createParams));
    if (!dialog_widget(dialog))
        return 0; // the procedure ended it already
    if (frame.style & WS_VISIBLE) {
        d->show();
        d->raise();
        d->activateWindow();
    }
    if (!focusPlaced) {
        if (focus)
            WinSetFocus(HWND_DESKTOP, focus);
        else
            d->setFocus(Qt::OtherFocusReason);
    }
    d->show_default_emphasis();
    return dialog;
}

MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return FALSE;
    case WM_CHAR: return on_dialog_char(dialog, mp1, mp2);
    case WM_COMMAND: WinDismissDlg(dialog, SHORT1FROMMP(mp1)); return 0;
    case WM_CLOSE: post_dialog_command(dialog, DID_CANCEL, CMDSRC_OTHER); return 0;
    default: return 0;
    }
}

BOOL WinDismissDlg(HWND dialog, ULONG)
{
    DialogWidget* d = dialog_widget(dialog);
    if (!d)
        return FALSE;
    if (d->dismissed)
        return TRUE;
    d->dismissed = true;
    d->hide();
    // The owner's window is active again, as before the dialog came, and repaints what the dialog
    // lay over, as a window a dialog uncovers does (a deferred error then shows at once).
    if (QWidget* owner = d->parentWidget())
        owner->activateWindow();
    if (const Window* w = find_window(dialog); w && w->owner != 0)
        WinInvalidateRect(w->owner, nullptr, FALSE);
    QTimer::singleShot(0, d, [dialog] { WinDestroyWindow(dialog); });
    return TRUE;
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinSendMsg(WinWindowFromID(dialog, id), msg, mp1, mp2);
}

BOOL WinSetDlgItemText(HWND dialog, ULONG id, const char* text)
{
    return WinSetWindowText(WinWindowFromID(dialog, id), text);
}

ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG bufferSize, char* buffer)
{
    return static_cast<ULONG>(WinQueryWindowText(WinWindowFromID(dialog, id), bufferSize, buffer));
}

BOOL WinMapDlgPoints(HWND dialog, POINTL* points, ULONG count, BOOL toPels)
{
    if (!dialog_widget(dialog) || !points)
        return FALSE;
    DialogUnits u = dialog_units();
    for (ULONG i = 0; i < count; ++i) {
        POINTL& p = points[i];
        p = toPels ? POINTL{p.x * u.charWidth / 4, p.y * u.lineHeight / 8}
                   : POINTL{p.x * 4 / u.charWidth, p.y * 8 / u.lineHeight};
    }
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    Window* w = find_window(hwnd);
    return w && w->widget && w->widget->isVisible() ? TRUE : FALSE;
}

// Controls of dialog templates, one kind per window class (and style, where a class has several):
// how each is built and placed, which keys it acts on itself (its dialog gets the rest as WM_CHAR),
// whether it takes the focus, and its window procedure. A new kind is one more row of CONTROL_KINDS;
// the kinds with more to them than a few lines live in files of their own.
#include "platform/pm_controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace pm {

Window* control_window(HWND control)
{
    Window* w = find_window(control);
    return w && w->kind == Kind::Control && w->widget ? w : nullptr;
}

QString text_of(const Window& w)
{
    return from_window_text(w.text.data(), static_cast<int>(w.text.size()));
}

MRESULT notify_owner(HWND control, USHORT code, MPARAM data)
{
    Window* w = control_window(control);
    if (!w)
        return 0;
    return send(w->owner, WM_CONTROL, MPFROM2SHORT(static_cast<int>(w->id), code), data);
}

void notify_owner_of(const QWidget* widget, USHORT code)
{
    HWND control = widget_handle(widget);
    if (control_window(control))
        notify_owner(control, code, MPFROMHWND(control));
}

namespace {

constexpr ULONG SS_KIND = 0x007F;
constexpr ULONG BS_KIND = 0x000F;
constexpr ULONG CBS_KIND = 0x0007;
constexpr ULONG SPBS_KIND = SPBS_MASTER | SPBS_READONLY;

// A template row is built by the first kind whose window class it names and whose style bits under
// `styleMask` equal `style`.
struct ControlKind {
    ULONG windowClass;
    ULONG styleMask;
    ULONG style;
    QWidget* (*create)(QWidget* dialog, const DlgItemDef& item);
    PFNWP proc;
    bool (*keeps)(USHORT virtualKey);
    bool takesFocus;
    bool pushButton; // Enter presses it while it has the focus; it shows the default emphasis
    // Where the widget stands in the template's rectangle; null: the whole rectangle.
    QRect (*place)(QWidget* widget, const QRect& area);
};

// ---- static text and icons --------------------------------------------------------------------

class StaticControl : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        Window* w = find_window(widget_handle(this));
        if (!w)
            return;
        QPainter p(this);
        if ((w->style & SS_KIND) == SS_ICON) {
            // "#id" names the icon; it keeps its own size unless the control is smaller.
            QPixmap icon = icon_pixmap(static_cast<ULONG>(std::atoi(w->text.c_str() + (w->text[0] == '#'))));
            if (icon.isNull())
                return;
            QSize size = icon.size().boundedTo(this->size());
            QRect at(QPoint(0, 0), icon.size().scaled(size, Qt::KeepAspectRatio));
            at.moveCenter(rect().center());
            p.drawPixmap(at, icon);
            return;
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), text_alignment(w->style), text_of(*w));
    }
};

QWidget* create_static(QWidget* dialog, const DlgItemDef&)
{
    return new StaticControl(dialog);
}

MRESULT static_proc(HWND, ULONG, MPARAM, MPARAM)
{
    return 0;
}

bool keeps_no_key(USHORT)
{
    return false;
}

// ---- entry fields -----------------------------------------------------------------------------

class EntryField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    bool changed = false; // the text changed since EM_QUERYCHANGED last asked
};

QWidget* create_entry_field(QWidget* dialog, const DlgItemDef& item)
{
    auto* field = new EntryField(dialog);
    field->setFocusPolicy(Qt::StrongFocus);
    field->setFrame((item.style & ES_MARGIN) != 0);
    field->setReadOnly((item.style & ES_READONLY) != 0);
    field->setText(item.text ? from_window_text(item.text, static_cast<int>(std::strlen(item.text)))
                             : QString());
    // The window record keeps the text as typed, so reading it needs no trip to the widget. Any
    // change after the template's text is one, whoever made it.
    QObject::connect(field, &QLineEdit::textChanged, [field](const QString& text) {
        field->changed = true;
        if (Window* w = control_window(widget_handle(field))) {
            w->text = to_window_text(text, w->text);
            notify_owner_of(field, EN_CHANGE);
        }
    });
    return field;
}

MRESULT entry_field_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM)
{
    auto* field = control_widget<EntryField>(hwnd);
    if (!field)
        return 0;
    switch (msg) {
    case EM_SETTEXTLIMIT: field->setMaxLength(SHORT1FROMMP(mp1)); return TRUE;
    case EM_QUERYCHANGED: return std::exchange(field->changed, false) ? TRUE : FALSE;
    default: return 0;
    }
}

// Editing keys and characters; moving between controls and ending the dialog are the dialog's.
bool entry_field_keeps(USHORT vk)
{
    switch (vk) {
    case VK_TAB:
    case VK_BACKTAB:
    case VK_NEWLINE:
    case VK_ENTER:
    case VK_ESC:
    case VK_UP:
    case VK_DOWN: return false;
    default: return true;
    }
}

// ---- the kinds --------------------------------------------------------------------------------

const ControlKind CONTROL_KINDS[] = {
    {WC_STATIC, 0, 0, create_static, static_proc, keeps_no_key, false, false, nullptr},
    {WC_BUTTON, BS_KIND, BS_PUSHBUTTON, create_push_button, button_proc, button_keeps, true, true, nullptr},
    {WC_BUTTON, BS_KIND, BS_USERBUTTON, create_user_button, button_proc, button_keeps, true, true, nullptr},
    {WC_BUTTON, BS_KIND, BS_AUTORADIOBUTTON, create_radio_button, button_proc, button_keeps, true, false,
     nullptr},
    {WC_ENTRYFIELD, 0, 0, create_entry_field, entry_field_proc, entry_field_keeps, true, false, nullptr},
    {WC_LISTBOX, 0, 0, create_list_box, list_box_proc, list_box_keeps, true, false, nullptr},
    {WC_COMBOBOX, CBS_KIND, CBS_DROPDOWN, create_combo_box, combo_box_proc, combo_box_keeps, true, false,
     combo_box_place},
    {WC_SPINBUTTON, SPBS_KIND, SPBS_MASTER | SPBS_READONLY, create_spin_button, spin_button_proc,
     spin_button_keeps, true, false, nullptr},
};

const ControlKind* kind_for(const DlgItemDef& item)
{
    for (const ControlKind& kind : CONTROL_KINDS)
        if (kind.windowClass == item.kind && (item.style & kind.styleMask) == kind.style)
            return &kind;
    return nullptr;
}

const ControlKind* kind_of(HWND control)
{
    Window* w = control_window(control);
    if (!w)
        return nullptr;
    bool ok = false;
    size_t index = w->widget->property("pm_control_kind").toUInt(&ok);
    return ok && index < std::size(CONTROL_KINDS) ? &CONTROL_KINDS[index] : nullptr;
}

} // namespace

HWND create_control(HWND dialog, QWidget* dialogWidget, const DlgItemDef& item, const QRect& geometry)
{
    const ControlKind* kind = kind_for(item);
    if (!kind)
        return 0;
    QWidget* widget = kind->create(dialogWidget, item);
    widget->setProperty("pm_control_kind", static_cast<uint>(kind - CONTROL_KINDS));
    widget->setGeometry(kind->place ? kind->place(widget, geometry) : geometry);
    widget->setEnabled(!(item.style & WS_DISABLED));
    widget->setVisible((item.style & WS_VISIBLE) != 0);
    if (!kind->takesFocus)
        widget->setFocusPolicy(Qt::NoFocus);
    HWND hwnd = add_window(Kind::Control, widget, dialog, item.id, kind->proc, nullptr);
    Window* w = find_window(hwnd);
    w->style = item.style;
    w->text = item.text ? item.text : "";
    control_text_changed(hwnd);
    return hwnd;
}

HWND control_of(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        auto* widget = qobject_cast<const QWidget*>(o);
        if (widget && control_window(widget_handle(widget)))
            return widget_handle(widget);
        if (widget && widget->isWindow())
            return 0;
    }
    return 0;
}

bool control_keeps_key(HWND control, USHORT virtualKey)
{
    const ControlKind* kind = kind_of(control);
    return kind && kind->keeps(virtualKey);
}

bool control_takes_focus(HWND control)
{
    const ControlKind* kind = kind_of(control);
    Window* w = control_window(control);
    return kind && kind->takesFocus && w->widget->isVisibleTo(w->widget->parentWidget()) &&
           w->widget->isEnabled();
}

bool is_push_button(HWND control)
{
    const ControlKind* kind = kind_of(control);
    return kind && kind->pushButton;
}

void set_default_emphasis(HWND button, bool on)
{
    if (Window* w = control_window(button))
        if (auto* b = qobject_cast<QPushButton*>(w->widget.data()))
            b->setDefault(on);
}

void control_text_changed(HWND control)
{
    Window* w = control_window(control);
    if (!w)
        return;
    QString text = text_of(*w);
    if (auto* field = qobject_cast<QLineEdit*>(w->widget.data())) {
        if (field->text() != text)
            field->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(w->widget.data())) {
        if (combo->currentText() != text)
            combo->setEditText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w->widget.data()))
        button->setText(text.replace('&', "&&"));
    else
        w->widget->update();
}

} // namespace pm

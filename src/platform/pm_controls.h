// The controls of dialog templates, as the dialogs see them, and what the kinds of control share.
// Inside the window layer only.
#pragma once

#include "platform/pm_internal.h"

#include <QRect>

namespace pm {

// ---- what the dialogs ask of their controls (pm_controls.cpp) ----------------------------------

// Builds the control of a template row inside the dialog's widget, in pels of that widget. 0 for a
// window class no control kind answers to.
HWND create_control(HWND dialog, QWidget* dialogWidget, const DlgItemDef& item, const QRect& geometry);
// The control that a widget belongs to (the widget itself or one of its parts), or 0.
HWND control_of(const QObject* object);
// True when the control acts on the key itself; every other key goes to its dialog as WM_CHAR.
bool control_keeps_key(HWND control, USHORT virtualKey);
// Controls that take the focus by Tab, the arrow keys or a click.
bool control_takes_focus(HWND control);
bool is_push_button(HWND control);
// The default button's emphasis: on the push button that Enter would press.
void set_default_emphasis(HWND button, bool on);
void control_text_changed(HWND control);

// ---- what the kinds share (pm_controls.cpp) ----------------------------------------------------

// The window of a live control, or nullptr.
Window* control_window(HWND control);
// The widget of a live control as the class it was made as, or nullptr.
template <class Widget> Widget* control_widget(HWND control)
{
    Window* w = control_window(control);
    return w ? dynamic_cast<Widget*>(w->widget.data()) : nullptr;
}
QString text_of(const Window& w);
// Sends WM_CONTROL with the control's id and `code` to its owner at once; the owner's answer.
MRESULT notify_owner(HWND control, USHORT code, MPARAM data);
// The same for the control a widget is, with the control's handle as the data; nothing when the
// widget is no live control (still being built, or destroyed).
void notify_owner_of(const QWidget* widget, USHORT code);

// ---- the kinds, each: how it is built, its window procedure, the keys it keeps ----------------

// pm_buttons.cpp: push buttons (a click posts WM_COMMAND to the owner), user buttons (push buttons
// the owner draws on BN_PAINT) and automatic radio buttons (a click checks one of its group).
QWidget* create_push_button(QWidget* dialog, const DlgItemDef& item);
QWidget* create_user_button(QWidget* dialog, const DlgItemDef& item);
QWidget* create_radio_button(QWidget* dialog, const DlgItemDef& item);
MRESULT button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool button_keeps(USHORT virtualKey);

// pm_lists.cpp: list boxes and drop-down combo boxes, which answer the LM_ messages alike.
QWidget* create_list_box(QWidget* dialog, const DlgItemDef& item);
MRESULT list_box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool list_box_keeps(USHORT virtualKey);
QWidget* create_combo_box(QWidget* dialog, const DlgItemDef& item);
MRESULT combo_box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool combo_box_keeps(USHORT virtualKey);
// The entry field stands at the top of the template's rectangle; the rest is room for the list,
// which drops down over the controls below only while it is open.
QRect combo_box_place(QWidget* combo, const QRect& area);

// pm_spin.cpp: read-only master spin buttons over an array of items.
QWidget* create_spin_button(QWidget* dialog, const DlgItemDef& item);
MRESULT spin_button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool spin_button_keeps(USHORT virtualKey);

} // namespace pm

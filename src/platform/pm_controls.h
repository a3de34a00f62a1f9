// The controls of dialog templates, as the dialogs see them. Shared inside the window layer only.
#pragma once

#include "platform/pm_internal.h"

class QRect;

namespace pm {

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

} // namespace pm

// Message boxes: modal, owned, in a nested loop that keeps the queue moving; deferred when asked for
// during a paint.
#include "platform/pm_internal.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstring>
#include <deque>

namespace pm {
namespace {

struct DeferredBox {
    HWND owner;
    std::string text;
    std::string title;
    ULONG id;
    ULONG style;
};
// Boxes asked for during a paint, in the order asked: appended by WinMessageBox, emptied by
// show_deferred_boxes once the paint is over.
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

QString box_text(const char* text)
{
    return from_window_text(text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0);
}

QMessageBox::Icon box_icon(ULONG style)
{
    switch (style & 0x00F0) {
    case MB_ERROR: return QMessageBox::Critical;
    case MB_WARNING: return QMessageBox::Warning;
    case MB_INFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons box_buttons(ULONG style)
{
    switch (style & 0x000F) {
    case MB_CANCEL: return QMessageBox::Cancel;
    case MB_OKCANCEL: return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNO: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}

ULONG box_answer(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MBID_OK;
    case QMessageBox::Yes: return MBID_YES;
    case QMessageBox::No: return MBID_NO;
    default: return MBID_CANCEL;
    }
}

// Closing a box activates no window of its own accord (without a window manager, none at all): the
// window that had the focus gets it back, or the owner when that one is gone or none had it.
void give_focus_back(HWND hadFocus, HWND owner)
{
    HWND target = find_window(hadFocus) ? hadFocus : owner;
    if (find_window(target))
        WinSetFocus(HWND_DESKTOP, target);
}

} // namespace
} // namespace pm

using namespace pm;

ULONG WinMessageBox(HWND, HWND owner, const char* text, const char* title, ULONG id, ULONG style)
{
    if (message_box_hook)
        return message_box_hook(owner, text ? text : "", title ? title : "", id, style);
    if (current_paint) {
        // A nested loop inside a paint would paint other windows over a busy backing store: the box
        // opens as soon as this paint is over, after any box asked for before it. Nobody has answered
        // yet, so the caller hears that no answer could be had.
        deferred_boxes.push_back(DeferredBox{owner, text ? text : "", title ? title : "", id, style});
        if (deferred_boxes.size() == 1)
            QTimer::singleShot(0, show_deferred_boxes);
        return MBID_ERROR;
    }
    QWidget* ownerWidget = window_widget(owner);
    QMessageBox box(ownerWidget ? ownerWidget->window() : nullptr);
    box.setWindowTitle(box_text(title));
    box.setText(box_text(text));
    box.setIcon(box_icon(style));
    box.setStandardButtons(box_buttons(style));
    HWND hadFocus = WinQueryFocus(HWND_DESKTOP);
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    int button = run_modal(box);
    QApplication::restoreOverrideCursor();
    give_focus_back(hadFocus, owner);
    return box_answer(button);
}

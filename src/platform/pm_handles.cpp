// The handle table and the window classes: creating, finding and destroying windows, and sending
// them messages.
#include "platform/pm_internal.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace pm {
namespace {

struct WindowClass {
    PFNWP proc;
    ULONG style;
};

// Every live window by handle: an entry is added when the layer creates a window and erased when
// it is destroyed; valid from WinInitialize to the end of the run.
std::unordered_map<HWND, Window> windows;
// Registered classes by name: written by WinRegisterClass, read when a client window is created.
std::map<std::string, WindowClass> classes;
// The next handle to hand out; only grows, so a destroyed window's handle never names another.
// Handles below 0x100 are the fixed ones (HWND_DESKTOP, HWND_TOP, ...). When the 32 bits are used up
// no window is made any more: going round would give a live or a recently freed window's handle.
HWND next_handle = FIRST_HANDLE;

// The widget property that carries a widget's handle back to the table.
const char* const HANDLE_PROPERTY = "pm_hwnd";

void remove_window(HWND hwnd)
{
    windows.erase(hwnd);
}

} // namespace

Window* find_window(HWND hwnd)
{
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : &it->second;
}

QWidget* window_widget(HWND hwnd)
{
    Window* w = find_window(hwnd);
    return w ? w->widget.data() : nullptr;
}

HWND widget_handle(const QWidget* widget)
{
    if (!widget)
        return 0;
    return static_cast<HWND>(widget->property(HANDLE_PROPERTY).toUInt());
}

HWND issue_handle()
{
    if (next_handle > LAST_HANDLE)
        return 0;
    return next_handle++;
}

ULONG handles_left()
{
    return next_handle > LAST_HANDLE ? 0 : LAST_HANDLE - next_handle + 1;
}

void set_next_handle(HWND hwnd)
{
    next_handle = hwnd;
}

HWND peek_next_handle()
{
    return next_handle;
}

std::size_t live_window_count()
{
    return windows.size();
}

HWND add_window(Kind kind, QWidget* widget, HWND parent, ULONG id, PFNWP proc, const char* className)
{
    HWND hwnd = issue_handle();
    if (hwnd == 0)
        return 0; // out of handles: the caller's window is not made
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
        widget->setProperty(HANDLE_PROPERTY, static_cast<uint>(hwnd));
    return hwnd;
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

namespace {
// Window procedures running now, nested ones counted: incremented and decremented by send alone.
int procedure_depth = 0;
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
    if (widget && !widget->isWindow() && widget->parentWidget())
        return widget->parentWidget()->height();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 768;
}

} // namespace pm

using namespace pm;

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
    // A frame with all its controls and a client takes at most this many handles.
    constexpr ULONG HANDLES_PER_STD_WINDOW = 8;
    if (handles_left() < HANDLES_PER_STD_WINDOW) {
        set_error(0x1003, "No more window handles can be issued");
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
        frame_attach_client(frame, hwnd);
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
    if (w->kind == Kind::Dialog)
        return dialog_item(parent, id);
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
        widget->setProperty(HANDLE_PROPERTY, QVariant());
        widget->hide();
        widget->deleteLater();
    }
    return TRUE;
}

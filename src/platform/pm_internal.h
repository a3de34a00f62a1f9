// Shared inside the window layer only. Everything here runs on the one thread that owns the message
// queue: no locking anywhere in the layer's window code.
#pragma once

#include "platform/pm.h"
#include "platform/pm_support.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QDialog;
class QPainter;

namespace pm {

// ---- handles and classes (pm_handles.cpp) ------------------------------------------------------

enum class Kind { Client, MainFrame, ChildFrame, TitleBar, ScrollBar, Menu, Dialog, Control };

// One entry of the handle table. The widget may be gone before the entry (Qt deletes children with
// their parent); every use goes through the QPointer.
struct Window {
    HWND hwnd = 0;
    Kind kind = Kind::Client;
    std::string className;
    PFNWP proc = nullptr;
    HWND parent = 0;
    HWND owner = 0;
    ULONG id = 0;
    ULONG style = 0;
    QPointer<QWidget> widget;
    std::string text;
};

// The live window of a handle; nullptr once it is destroyed (handles are never reused).
Window* find_window(HWND hwnd);
// The live widget of a handle, or nullptr.
QWidget* window_widget(HWND hwnd);
HWND widget_handle(const QWidget* widget);
// The first and the last handle a window can be given: below are the fixed handles, above is the
// value the application keeps for a slot held while an include file is searched.
constexpr HWND FIRST_HANDLE = 0x100;
constexpr HWND LAST_HANDLE = 0xFFFFFFFEu;
// The next unused handle, or 0 once all are used; never one handed out before in this run.
HWND issue_handle();
// Handles still to be issued.
ULONG handles_left();
// Test hooks: where the handle counter stands, and moving it.
HWND peek_next_handle();
void set_next_handle(HWND hwnd);
std::size_t live_window_count();
// Adds the window to the table under a new handle; 0 with nothing added once handles are used up.
HWND add_window(Kind kind, QWidget* widget, HWND parent, ULONG id, PFNWP proc, const char* className);
PFNWP class_procedure(const char* className, ULONG* style);

// Sends a message to the window's procedure; 0 when the window is gone.
MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0);
// True while some window procedure is running: a message is being processed.
bool in_window_procedure();

// Height used to flip a window's y: its parent's height, or the screen's for top-level windows.
int parent_height(const QWidget* widget);

// ---- errors (pm_system.cpp) --------------------------------------------------------------------

// Keeps the error that WinGetErrorInfo hands out next.
void set_error(ULONG id, const char* message);

// ---- the queue and its loop (pm_queue.cpp) -------------------------------------------------------

// Hands every posted message but the quit message to its window; the quit message stays queued.
void dispatch_posted_except_quit();
// Runs a modal dialog (a message box) in a nested loop that keeps delivering posted messages.
int run_modal(QDialog& dialog);

// ---- the client widget, its input and its paints (pm_client.cpp) ---------------------------------

QWidget* create_client_widget(QWidget* host);
// The WM_CHAR parameters of a key event, as every window of the layer receives them.
void char_params(const class QKeyEvent* e, bool up, MPARAM* mp1, MPARAM* mp2);

// A paint in progress: the client widget opens one around the WM_PAINT it sends, and WinBeginPaint
// draws with its painter. Paints nest when a paint makes another window paint at once.
struct PaintContext {
    HWND hwnd;
    QPainter& painter;
    QRect update; // what this paint must cover, Qt coordinates
    const PaintContext* outer;
};
// The innermost paint in progress, nullptr outside painting. Written only by the paint events of
// client widgets (pushed before WM_PAINT, popped after it) and of user buttons (around BN_PAINT);
// read by WinBeginPaint and WinMessageBox.
extern const PaintContext* current_paint;
// The painter of the window's own paint when it is the innermost paint in progress, else nullptr.
QPainter* painter_for(HWND hwnd);

// ---- keys and accelerators (pm_keys.cpp) ---------------------------------------------------------

// The virtual key of a Qt key, 0 when it has none.
USHORT virtual_key(int qtKey);
// The Qt key of a virtual key, 0 when it has none.
int qt_key_of(USHORT virtualKey);
// Puts the accelerator table `resourceId` on the main frame's widget: each key posts its command.
void build_accelerators(HWND frame, QWidget* frameWidget, ULONG resourceId);

// ---- frames (pm_frames.cpp) ----------------------------------------------------------------------

HWND create_main_frame(ULONG flags, ULONG resourceId, QWidget** clientHost);
HWND create_child_frame(HWND parent, ULONG flags, ULONG resourceId, QWidget** clientHost);
HWND frame_control(HWND frame, ULONG id);
void frame_attach_client(HWND frame, HWND client);
bool frame_set_pos(HWND frame, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
ULONG frame_state(HWND frame);
void activate_child_frame(HWND frame);
// Posts WM_COMMAND with the id and its source (CMDSRC_) to the frame's client.
void post_command(HWND frame, USHORT id, USHORT source);
QPixmap icon_pixmap(ULONG resourceId);

// Title bars keep what was drawn on them outside their own painting.
struct TitleOverlay {
    std::string text;
    RECTL rect;
    LONG foreground;
    LONG background;
    ULONG flags;
};
void titlebar_set_overlay(HWND titlebar, const TitleOverlay* overlay);

// ---- menus (pm_menus.cpp) ------------------------------------------------------------------------

// Builds the menu bar of resource `resourceId` on the main frame's widget; its handle, or 0 when
// no such menu is registered.
HWND create_menu_bar(HWND frame, QWidget* frameWidget, ULONG resourceId);

// ---- graphics (pm_graphics.cpp) ------------------------------------------------------------------

QColor colour(LONG index);
QString from_cp437(const char* text, int length);
// Window texts (titles, fields, list items, message boxes) are names and typed words, which are UTF-8
// on Linux: bytes that are valid UTF-8 show as such, others through code page 437 as documents do;
// a line feed is a line break. What the user types goes back as UTF-8, or through code page 437 when
// the text it changed (`before`) was shown that way, so that a name that is not UTF-8 keeps its bytes.
QString from_window_text(const char* text, int length);
std::string to_window_text(const QString& text, const std::string& before);
int text_alignment(ULONG flags);
void draw_title_overlay(QPainter& painter, const QRect& area, const TitleOverlay& overlay);
// A title-bar button of a frame or dialog (system menu, minimise, maximise): its grey outlined face;
// gives the area inside for its symbol.
QRect paint_button_face(QPainter& painter, const QRect& area);
// The system menu's symbol where there is no icon: a bar across the middle.
void paint_system_menu_bar(QPainter& painter, const QRect& inside);
// Notes a scroll or an invalidation for the tests while the drawing trace is on.
void record_update(const UpdateTraceEntry& entry);
// Drops the font caches and presentation spaces; the application is about to end.
void release_graphics();
// Makes `list` the public font list; null lets the next query build the installed one again.
void replace_public_fonts(const FONTMETRICS* list, std::size_t count);

// ---- drag and drop (pm_drag.cpp) -----------------------------------------------------------------

DRAGINFO* drag_info_for(const std::vector<std::string>& paths);
bool offer_drag(HWND hwnd, class QDragMoveEvent* event);
void deliver_drop(HWND hwnd, class QDropEvent* event);

// ---- what tests and the snapshot look at (pm_hooks.cpp) ------------------------------------------

// Set by PmInterceptMessageBoxes (tests, the snapshot mode); when set, WinMessageBox asks it instead
// of showing a box. nullptr in a normal run.
extern MessageBoxHook message_box_hook;
// Set by PmTraceDrawing; while true every drawing call is recorded by trace_drawing.
extern bool draw_trace_on;
void trace_drawing(DrawTraceEntry::Kind kind, HWND hwnd, const char* text, int length, LONG colour, LONG x,
                   LONG y, RECTL rect);

// ---- dialogs and their controls (pm_dialogs.cpp) --------------------------------------------------

HWND dialog_item(HWND dialog, ULONG id);
// The controls of the group that `control` is in, in template order: from the first control with
// WS_GROUP at or before it up to the next one. Empty for a window that is no dialog's control.
std::vector<HWND> dialog_group(HWND control);
// A dialog's title or a control's text was set.
void window_text_changed(HWND hwnd);

} // namespace pm

// Shared inside the window layer only.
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

class QPainter;

namespace pm {

enum class Kind { Client, MainFrame, ChildFrame, TitleBar, ScrollBar, Menu };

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

Window* find_window(HWND hwnd);
HWND widget_handle(const QWidget* widget);
HWND add_window(Kind kind, QWidget* widget, HWND parent, ULONG id, PFNWP proc, const char* className);
void remove_window(HWND hwnd);
PFNWP class_procedure(const char* className, ULONG* style);
void set_error(ULONG id, const char* message);

// Sends a message to the window's procedure; 0 when the window is gone.
MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0);
// True while some window procedure is running: a message is being processed.
bool in_window_procedure();

// Height used to flip a window's y: its parent's height, or the screen's for top-level windows.
int parent_height(const QWidget* widget);

// Frames (pm_frames.cpp)
HWND create_main_frame(ULONG flags, ULONG resourceId, QWidget** clientHost);
HWND create_child_frame(HWND parent, ULONG flags, ULONG resourceId, QWidget** clientHost);
HWND frame_control(HWND frame, ULONG id);
void frame_attach_client(HWND frame, HWND client, QWidget* clientWidget);
bool frame_set_pos(HWND frame, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
ULONG frame_state(HWND frame);
MRESULT frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT scrollbar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT menu_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT titlebar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void activate_child_frame(HWND frame);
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

// Graphics (pm_graphics.cpp)
QColor colour(LONG index);
QString from_cp437(const char* text, int length);
HPS begin_paint(HWND hwnd, QPainter* painter, int height);
void end_paint(HPS hps);
int text_alignment(ULONG flags);
void draw_title_overlay(QPainter& painter, const QRect& area, const TitleOverlay& overlay);
// Drops the font caches and presentation spaces; the application is about to end.
void release_graphics();

// Drag and drop (pm_drag.cpp)
DRAGINFO* drag_info_for(const std::vector<std::string>& paths);
bool offer_drag(HWND hwnd, class QDragMoveEvent* event);
void deliver_drop(HWND hwnd, class QDropEvent* event);

// The client widget's hooks into the loop (pm_windows.cpp)
bool painting(HWND hwnd);

} // namespace pm

// What tests and the snapshot mode use to drive the layer and look at what it did. Nothing here is
// called by the program's own windows; a normal run leaves every hook at rest.
#include "platform/pm_internal.h"
#include "platform/pm_kernel.h"

#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <cstring>
#include <map>

namespace pm {

// Written by PmInterceptMessageBoxes; read by WinMessageBox (see pm_internal.h).
MessageBoxHook message_box_hook = nullptr;
// Written by PmTraceDrawing; read by trace_drawing.
bool draw_trace_on = false;

namespace {

// What was drawn while tracing was on: appended by trace_drawing, emptied by PmClearDrawTrace.
std::vector<DrawTraceEntry> draw_trace;
// What was scrolled or invalidated while tracing was on: appended by record_update, emptied with it.
std::vector<UpdateTraceEntry> update_trace;

} // namespace

// Records nothing while tracing is off; otherwise it copies exactly `length` bytes of the text,
// embedded zero bytes included, so the entry outlives the caller's buffer. A null text is kept as
// an empty string.
void trace_drawing(DrawTraceEntry::Kind kind, HWND hwnd, const char* text, int length, LONG colour, LONG x,
                   LONG y, RECTL rect)
{
    if (!draw_trace_on)
        return;
    std::string bytes = text ? std::string(text, static_cast<size_t>(length)) : std::string();
    draw_trace.push_back(DrawTraceEntry{kind, hwnd, std::move(bytes), colour, x, y, rect});
}

// Uses the same switch as the drawing trace, so scrolls and invalidations are recorded only while
// drawing is traced.
void record_update(const UpdateTraceEntry& entry)
{
    if (draw_trace_on)
        update_trace.push_back(entry);
}

} // namespace pm

using namespace pm;

// ---- what was drawn ----------------------------------------------------------------------------

void PmTraceDrawing(bool on)
{
    draw_trace_on = on;
}

// Returns the live vector, not a copy: further traced drawing appends to it, and an append can
// reallocate and invalidate references or iterators taken earlier.
const std::vector<DrawTraceEntry>& PmDrawTrace()
{
    return draw_trace;
}

// Empties both traces together but leaves tracing on or off as it was.
void PmClearDrawTrace()
{
    draw_trace.clear();
    update_trace.clear();
}

const std::vector<UpdateTraceEntry>& PmUpdateTrace()
{
    return update_trace;
}

uint32_t PmColourRgb(LONG index)
{
    // Drops the alpha byte so the value compares directly with grabbed pixels; for example, opaque
    // red 0xFFFF0000 gives 0xFF0000.
    return colour(index).rgb() & 0xFFFFFF;
}

// Leaves the outputs untouched and returns false when the handle has no live widget. Otherwise it
// fills `pixels` row by row, so pixel (x, y) sits at y*width+x; with width 100, pixel (3, 2) is at
// index 203.
bool PmGrabWindow(HWND hwnd, std::vector<uint32_t>& pixels, int& width, int& height)
{
    QWidget* widget = window_widget(hwnd);
    if (!widget)
        return false;
    // Converting to RGB32 makes every scan line an array of 32-bit QRgb values, whatever format
    // the grab produced.
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    width = image.width();
    height = image.height();
    // The product is formed in size_t so that a large grab cannot overflow an int.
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
    QWidget* widget = window_widget(hwnd);
    if (!widget)
        return false;
    // The path is taken in the local 8-bit encoding; the result is whether Qt managed to write the
    // PNG.
    return widget->grab().save(QString::fromLocal8Bit(pngPath), "PNG");
}

// ---- fonts -------------------------------------------------------------------------------------

void PmSetPublicFonts(const FONTMETRICS* list, std::size_t count)
{
    replace_public_fonts(list, count);
}

// ---- kernel calls ------------------------------------------------------------------------------

void PmFailDirectoryListing(int afterEntries)
{
    directory_failure_after = afterEntries;
}

void PmSetPrinterPatience(int milliseconds)
{
    // Zero or a negative value restores the default patience.
    printer_patience_ms = milliseconds > 0 ? milliseconds : default_printer_patience_ms;
}

void PmSetPrinterDevices(const char* lpt1, const char* lpt2, const char* lpt3)
{
    const char* given[3] = {lpt1, lpt2, lpt3};
    const char* standard[3] = {"/dev/lp0", "/dev/lp1", "/dev/lp2"};
    // Every call sets all three ports; a null argument gives that port its standard /dev/lpN
    // device.
    for (int i = 0; i < 3; ++i)
        printer_devices[i] = given[i] != nullptr ? given[i] : standard[i];
}

// ---- message boxes -----------------------------------------------------------------------------

void PmInterceptMessageBoxes(MessageBoxHook hook)
{
    message_box_hook = hook;
}

void PmPressKeyInNextMessageBox(USHORT virtualKey)
{
    // A zero-delay timer runs only once the event loop turns, which is inside the nested loop of
    // the box about to be shown. If no modal widget is active when it fires, the key is dropped
    // and not retried.
    QTimer::singleShot(0, [virtualKey] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        // The key goes to the box's focused control (a button, for instance), or to the box itself
        // when nothing has focus.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, qt_key_of(virtualKey), Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, qt_key_of(virtualKey), Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    });
}

// ---- drag and drop -----------------------------------------------------------------------------

bool PmSendDrop(HWND hwnd, const std::vector<std::string>& paths)
{
    Window* w = find_window(hwnd);
    // Events are sent to the top-level QWindow, so the widget must have a native window handle.
    if (!w || !w->widget || !w->widget->window()->windowHandle())
        return false;
    QWidget* widget = w->widget;
    QWindow* window = widget->window()->windowHandle();
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.append(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
    mime.setUrls(urls);
    // A file manager offers every action; the drop goes to whatever window lies under the point.
    const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    // No drop event is sent unless the enter event was accepted with the copy action.
    if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction)
        return false;
    QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

// ---- what is alive ---------------------------------------------------------------------------

std::size_t PmLiveWindowCount()
{
    return live_window_count();
}

namespace {

void collect_objects(QObject* object, QSet<QObject*>& seen)
{
    // The seen set stops an object from being counted or walked twice.
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    for (QObject* child : object->children())
        collect_objects(child, seen);
}

QSet<QObject*> live_objects()
{
    QSet<QObject*> seen;
    collect_objects(QCoreApplication::instance(), seen);
    // Parentless top-level widgets are not among the application object's children, so each one is
    // walked as a root of its own.
    for (QWidget* widget : QApplication::topLevelWidgets())
        collect_objects(widget, seen);
    return seen;
}

} // namespace

std::size_t PmLiveQtObjectCount()
{
    return static_cast<std::size_t>(live_objects().size());
}

std::map<std::string, int> PmLiveQtObjectClasses()
{
    std::map<std::string, int> classes;
    for (QObject* object : live_objects())
        ++classes[object->metaObject()->className()];
    return classes;
}

HWND PmIssueHandle()
{
    return issue_handle();
}

HWND PmNextHandle()
{
    return peek_next_handle();
}

void PmSetNextHandle(HWND hwnd)
{
    set_next_handle(hwnd);
}

// ---- input and the loop ------------------------------------------------------------------------

void PmProcessEvents()
{
    // Several rounds let work started in one round, such as posted messages or deleteLater
    // requests, run in the next. The quit message stays queued throughout.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        dispatch_posted_except_quit();
        // Deferred deletions are flushed explicitly, because processEvents called outside a
        // running loop does not perform them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void PmWaitForEvents(int milliseconds)
{
    // The empty timer wakes the wait after at most `milliseconds`, so WaitForMoreEvents cannot
    // block indefinitely.
    QTimer::singleShot(milliseconds, [] {});
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    dispatch_posted_except_quit();
}

void PmSendMouse(HWND hwnd, int button, int kind, LONG x, LONG y)
{
    QWidget* widget = window_widget(hwnd);
    if (!widget)
        return;
    // The layer's y counts up from the bottom edge; with a widget 200 high, y 0 becomes Qt row
    // 199.
    QPointF at(x, widget->height() - 1 - y);
    // The event goes to the innermost widget under the point, as the window system delivers it: a
    // list's items take clicks in its viewport, not in its frame.
    if (QWidget* inner = widget->childAt(at.toPoint())) {
        at = inner->mapFrom(widget, at);
        widget = inner;
    }
    // Button 2 is the right button and any other value is the left. Kind 0 is a press, 1 a
    // release, 2 a double click and anything else a move.
    Qt::MouseButton which = button == 2 ? Qt::RightButton : Qt::LeftButton;
    QEvent::Type type = kind == 0   ? QEvent::MouseButtonPress
                        : kind == 1 ? QEvent::MouseButtonRelease
                        : kind == 2 ? QEvent::MouseButtonDblClick
                                    : QEvent::MouseMove;
    // A release reports no buttons held. A move reports no changed button yet keeps `which` held,
    // so it reads as a drag.
    Qt::MouseButtons held = kind == 1 ? Qt::NoButton : Qt::MouseButtons(which);
    QMouseEvent event(type, at, widget->mapToGlobal(at), kind == 3 ? Qt::NoButton : which, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void PmSendKey(HWND hwnd, USHORT virtualKey, USHORT modifiers, bool release)
{
    QWidget* widget = window_widget(hwnd);
    if (!widget)
        return;
    // A virtual key with no Qt key is sent as key 0.
    int key = qt_key_of(virtualKey);
    Qt::KeyboardModifiers mods;
    if (modifiers & KC_SHIFT)
        mods |= Qt::ShiftModifier;
    if (modifiers & KC_CTRL)
        mods |= Qt::ControlModifier;
    if (modifiers & KC_ALT)
        mods |= Qt::AltModifier;
    QKeyEvent event(release ? QEvent::KeyRelease : QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(widget, &event);
}

void PmTypeText(HWND hwnd, const char* text)
{
    QWidget* widget = window_widget(hwnd);
    if (!widget || !text)
        return;
    // Each character is sent as Key_unknown carrying the character as its text, so widgets take it
    // as typed input. A character outside the basic plane arrives as two surrogate halves.
    for (QChar ch : QString::fromUtf8(text)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &release);
    }
}

std::string PmShownText(const char* text)
{
    // A null text gives an empty string; otherwise the length comes from strlen.
    return text ? from_window_text(text, static_cast<int>(std::strlen(text))).toStdString() : std::string();
}

std::string PmKeyName(USHORT virtualKey)
{
    int key = qt_key_of(virtualKey);
    // A key with no Qt equivalent gives an empty name.
    return key ? QKeySequence(key).toString().toStdString() : std::string();
}

USHORT PmVirtualKeyNamed(const char* name)
{
    QKeySequence sequence = QKeySequence::fromString(QString::fromLatin1(name));
    // Only a single-key sequence maps to a virtual key, and key() drops modifiers: "Ctrl+S" gives
    // the virtual key of S, while a two-key sequence gives 0.
    return sequence.count() == 1 ? virtual_key(sequence[0].key()) : 0;
}

// The message queue and its loop: posting, sending, getting and dispatching messages, the start and
// end of the window system, and the nested loops of modal boxes.
#include "platform/pm_internal.h"
#include "platform/pm_kernel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEvent>

#include <cstdio>
#include <deque>

namespace pm {
namespace {

// Posted messages in the order posted: written by WinPostMsg, emptied by WinGetMsg and by the
// nested loops; cleared when the queue is created or destroyed.
std::deque<QMSG> posted;
// How many modal boxes are open, one inside the other: written by run_modal only.
int modal_depth = 0;
// True while WinGetMsg waits inside Qt's loop: the loop's own caller takes the posted messages then.
bool waiting_in_get_msg = false;

// The application object: made by the first WinInitialize, deleted by WinTerminate.
QApplication* application = nullptr;
// Qt wants an argument vector that outlives the application; the program's own is not passed on.
int fake_argc = 1;
char fake_arg0[] = "zorva";
char* fake_argv[] = {fake_arg0, nullptr};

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
};

// Made by WinInitialize, deleted by WinTerminate; nullptr outside that span.
Waker* waker = nullptr;

void wake_loop()
{
    if (waker)
        QCoreApplication::postEvent(waker, new QEvent(QEvent::User));
}

// The offscreen platform cannot raise windows and says so at every activation.
void filter_qt_messages(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (text.contains("does not support raise()") || text.contains("does not support propagateSizeHints()") ||
        text.contains("XDG_RUNTIME_DIR"))
        return;
    QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
}

} // namespace

void dispatch_posted_except_quit()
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

int run_modal(QDialog& dialog)
{
    ++modal_depth;
    dispatch_posted_except_quit();
    int result = dialog.exec();
    --modal_depth;
    return result;
}

} // namespace pm

using namespace pm;

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM)
{
    switch (msg) {
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, 0, 0); return 0;
    case WM_ERASEBACKGROUND: return FALSE;
    default: return 0;
    }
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
    if (!waker) {
        waker = new Waker;
        // Pages read by mapping become our own copy once everything waiting has been done.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, waker,
                         [] { pm::start_page_copies(); });
    }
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

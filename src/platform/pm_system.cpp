// System values, pointers, the alarm and the error information of failing window calls.
#include "platform/pm_internal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

namespace pm {
namespace {

// The error of the last failing window call: written by set_error, taken (and cleared) by
// WinGetErrorInfo.
bool has_error = false;
// Holds only the latest failure. A second set_error before WinGetErrorInfo overwrites the first
// one.
ERRINFO last_error{};

} // namespace

void set_error(ULONG id, const char* message)
{
    has_error = true;
    last_error.errorId = id;
    // snprintf cuts a message longer than the field and always ends it with a zero byte.
    std::snprintf(last_error.message, sizeof last_error.message, "%s", message);
}

} // namespace pm

using namespace pm;

HPOINTER WinQuerySysPointer(HWND, LONG id, BOOL)
{
    // The handle is the system pointer id itself, so WinSetPointer can compare it against
    // SPTR_WAIT.
    return static_cast<HPOINTER>(id);
}

BOOL WinSetPointer(HWND, HPOINTER pointer)
{
    // Pops every override cursor so the stack never grows. Any pointer except the wait pointer
    // leaves Qt's default cursor.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (pointer == static_cast<HPOINTER>(SPTR_WAIT))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return TRUE;
}

LONG WinQuerySysValue(HWND, LONG index)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
    // Without a primary screen, the size falls back to 1024 by 768.
    case SV_CXSCREEN: return screen ? screen->geometry().width() : 1024;
    case SV_CYSCREEN: return screen ? screen->geometry().height() : 768;
    case SV_CXVSCROLL: return 16;
    case SV_CYHSCROLL: return 16;
    case SV_CYTITLEBAR: return 20;
    case SV_CXSIZEBORDER: return 4;
    case SV_CYSIZEBORDER: return 4;
    case SV_CYMENU: return 22;
    case SV_CXDBLCLK: return 4;
    case SV_CYDBLCLK: return 4;
    // Indexes not listed give 0.
    default: return 0;
    }
}

void pm_bell()
{
    QApplication::beep();
}

BOOL WinAlarm(HWND, ULONG)
{
    pm_bell();
    return TRUE;
}

ERRINFO* WinGetErrorInfo(HAB)
{
    if (!has_error)
        return nullptr;
    // The caller owns this copy and frees it with WinFreeErrorInfo. The flag is cleared, so the
    // next call returns null until another error is set.
    auto* info = new ERRINFO(last_error);
    has_error = false;
    return info;
}

BOOL WinFreeErrorInfo(ERRINFO* info)
{
    delete info;
    return TRUE;
}

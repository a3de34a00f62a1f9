// Virtual keys and Qt keys, and the accelerator tables that turn keys into commands.
#include "platform/pm_internal.h"

#include <QKeySequence>
#include <QShortcut>

#include <map>
#include <vector>

namespace pm {
namespace {

// Accelerator tables by resource id: written by PmRegisterAccelTable at start-up, read when a main
// frame is created.
std::map<ULONG, std::vector<AccelDef>> accel_tables;

int accelerator_key(USHORT vk)
{
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_ESC: return Qt::Key_Escape;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    default: return 0;
    }
}

} // namespace

USHORT virtual_key(int key)
{
    static const std::map<int, USHORT> keys = {
        {Qt::Key_Backspace, VK_BACKSPACE},
        {Qt::Key_Tab, VK_TAB},
        {Qt::Key_Backtab, VK_BACKTAB},
        {Qt::Key_Return, VK_NEWLINE},
        {Qt::Key_Enter, VK_ENTER},
        {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CTRL},
        {Qt::Key_Alt, VK_ALT},
        {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, VK_CAPSLOCK},
        {Qt::Key_Escape, VK_ESC},
        {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PAGEUP},
        {Qt::Key_PageDown, VK_PAGEDOWN},
        {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Print, VK_PRINTSCRN},
        {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_ScrollLock, VK_SCRLLOCK},
        {Qt::Key_NumLock, VK_NUMLOCK},
        {Qt::Key_F1, VK_F1},
        {Qt::Key_F2, VK_F2},
        {Qt::Key_F3, VK_F3},
        {Qt::Key_F4, VK_F4},
        {Qt::Key_F5, VK_F5},
        {Qt::Key_F6, VK_F6},
        {Qt::Key_F7, VK_F7},
        {Qt::Key_F8, VK_F8},
        {Qt::Key_F9, VK_F9},
        {Qt::Key_F10, VK_F10},
        {Qt::Key_F11, VK_F11},
        {Qt::Key_F12, VK_F12},
    };
    auto it = keys.find(key);
    return it == keys.end() ? 0 : it->second;
}

int qt_key_of(USHORT vk)
{
    static const std::map<USHORT, int> keys = [] {
        std::map<USHORT, int> reverse;
        for (int key = Qt::Key_Escape; key <= Qt::Key_F12 + 0; ++key)
            if (USHORT v = virtual_key(key); v && !reverse.count(v))
                reverse[v] = key;
        return reverse;
    }();
    auto it = keys.find(vk);
    return it == keys.end() ? 0 : it->second;
}

void build_accelerators(HWND frame, QWidget* frameWidget, ULONG resourceId)
{
    auto it = accel_tables.find(resourceId);
    if (it == accel_tables.end())
        return;
    for (const AccelDef& a : it->second) {
        int key = accelerator_key(a.virtualKey);
        if (!key)
            continue;
        if (a.modifiers & KC_SHIFT)
            key |= Qt::ShiftModifier;
        if (a.modifiers & KC_CTRL)
            key |= Qt::ControlModifier;
        if (a.modifiers & KC_ALT)
            key |= Qt::AltModifier;
        auto* shortcut = new QShortcut(QKeySequence(key), frameWidget);
        shortcut->setContext(Qt::WindowShortcut);
        USHORT command = a.command;
        QObject::connect(shortcut, &QShortcut::activated,
                         [frame, command] { post_command(frame, command, CMDSRC_ACCELERATOR); });
    }
}

} // namespace pm

using namespace pm;

void PmRegisterAccelTable(ULONG resourceId, const AccelDef* accels, std::size_t count)
{
    accel_tables[resourceId].assign(accels, accels + count);
}

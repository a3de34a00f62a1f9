// Virtual keys and Qt keys, and the accelerator tables that turn keys into commands.
#include "platform/pm_internal.h"

#include <QKeySequence>
#include <QShortcut>

#include <cassert>
#include <cstdio>
#include <iterator>
#include <map>
#include <vector>

namespace pm {
namespace {

// One row per virtual key: its Qt key. Both directions read this table and nothing else.
// VK_BUTTON1 is a mouse button, and VK_BREAK arrives from Qt as Pause with Ctrl held: neither is a key
// of its own here.
struct KeyRow {
    USHORT virtualKey;
    int qtKey;
};
constexpr KeyRow KEYS[] = {
    {VK_BACKSPACE, Qt::Key_Backspace},
    {VK_TAB, Qt::Key_Tab},
    {VK_BACKTAB, Qt::Key_Backtab},
    {VK_NEWLINE, Qt::Key_Return},
    {VK_SHIFT, Qt::Key_Shift},
    {VK_CTRL, Qt::Key_Control},
    {VK_ALT, Qt::Key_Alt},
    {VK_ALTGRAF, Qt::Key_AltGr},
    {VK_PAUSE, Qt::Key_Pause},
    {VK_CAPSLOCK, Qt::Key_CapsLock},
    {VK_ESC, Qt::Key_Escape},
    {VK_SPACE, Qt::Key_Space},
    {VK_PAGEUP, Qt::Key_PageUp},
    {VK_PAGEDOWN, Qt::Key_PageDown},
    {VK_END, Qt::Key_End},
    {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},
    {VK_UP, Qt::Key_Up},
    {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},
    {VK_PRINTSCRN, Qt::Key_Print},
    {VK_INSERT, Qt::Key_Insert},
    {VK_DELETE, Qt::Key_Delete},
    {VK_SCRLLOCK, Qt::Key_ScrollLock},
    {VK_NUMLOCK, Qt::Key_NumLock},
    {VK_ENTER, Qt::Key_Enter}, // the keypad's Enter; the main one is VK_NEWLINE
    {VK_SYSRQ, Qt::Key_SysReq},
    {VK_F1, Qt::Key_F1},
    {VK_F2, Qt::Key_F2},
    {VK_F3, Qt::Key_F3},
    {VK_F4, Qt::Key_F4},
    {VK_F5, Qt::Key_F5},
    {VK_F6, Qt::Key_F6},
    {VK_F7, Qt::Key_F7},
    {VK_F8, Qt::Key_F8},
    {VK_F9, Qt::Key_F9},
    {VK_F10, Qt::Key_F10},
    {VK_F11, Qt::Key_F11},
    {VK_F12, Qt::Key_F12},
};

// One to one: each virtual key from Backspace to F12 has exactly one row, each Qt key at most one.
constexpr bool keys_one_to_one()
{
    for (int vk = VK_BACKSPACE; vk <= VK_F12; ++vk) {
        int rows = 0;
        for (const KeyRow& row : KEYS)
            rows += row.virtualKey == vk;
        if (rows != 1)
            return false;
    }
    for (const KeyRow& a : KEYS) {
        int rows = 0;
        for (const KeyRow& b : KEYS)
            rows += a.qtKey == b.qtKey;
        if (rows != 1)
            return false;
    }
    return std::size(KEYS) == VK_F12 - VK_BACKSPACE + 1;
}
static_assert(keys_one_to_one(), "every virtual key from Backspace to F12 has one Qt key of its own");

// Accelerator tables by resource id: written by PmRegisterAccelTable at start-up (only tables whose
// every key is in KEYS), read when a main frame is created.
std::map<ULONG, std::vector<AccelDef>> accel_tables;

} // namespace

USHORT virtual_key(int qtKey)
{
    for (const KeyRow& row : KEYS)
        if (row.qtKey == qtKey)
            return row.virtualKey;
    return 0;
}

int qt_key_of(USHORT virtualKey)
{
    for (const KeyRow& row : KEYS)
        if (row.virtualKey == virtualKey)
            return row.qtKey;
    return 0;
}

void build_accelerators(HWND frame, QWidget* frameWidget, ULONG resourceId)
{
    auto it = accel_tables.find(resourceId);
    if (it == accel_tables.end())
        return;
    for (const AccelDef& a : it->second) {
        int key = qt_key_of(a.virtualKey);
        assert(key && "a registered accelerator table holds only mapped keys");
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

BOOL PmRegisterAccelTable(ULONG resourceId, const AccelDef* accels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (qt_key_of(accels[i].virtualKey))
            continue;
        char message[128];
        std::snprintf(message, sizeof message,
                      "Accelerator table %u: virtual key %u is not a key of this system",
                      static_cast<unsigned>(resourceId), static_cast<unsigned>(accels[i].virtualKey));
        set_error(ERROR_INVALID_PARAMETER, message);
        return FALSE;
    }
    accel_tables[resourceId].assign(accels, accels + count);
    return TRUE;
}

// Menus from the resource tables: the main frame's menu bar, its commands and its check marks.
#include "platform/pm_internal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <vector>

namespace pm {
namespace {

// Menu templates by resource id: written by PmRegisterMenu at start-up, read when a frame is made.
std::map<ULONG, std::vector<MenuItemDef>> menu_templates;

struct MenuState {
    std::map<USHORT, QAction*> items; // entries by id (the first entry of an id wins)
    std::map<USHORT, USHORT> attrs;   // MIA_ attributes by id, as the program last set them
};
// Every menu window's entries: added by create_menu_bar, erased when the menu is destroyed.
std::map<HWND, MenuState> menus;

MenuState* menu_state(HWND menu)
{
    auto it = menus.find(menu);
    return it == menus.end() ? nullptr : &it->second;
}

QString menu_text(const char* text)
{
    QString s;
    for (const char* p = text; *p; ++p) {
        if (*p == '~')
            s += '&';
        else if (*p == '&')
            s += "&&";
        else
            s += QChar(static_cast<unsigned char>(*p));
    }
    return s;
}

void add_entries(HWND frame, HWND menu, QMenuBar* bar, const std::vector<MenuItemDef>& items,
                 MenuState& state)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemDef& item = items[i];
        if (item.level != 0)
            continue;
        bool hasPullDown = i + 1 < items.size() && items[i + 1].level == 1;
        USHORT id = item.id;
        if (!hasPullDown) {
            // An action-bar entry with an empty pull-down issues its own id.
            QAction* a = bar->addAction(menu_text(item.text));
            QObject::connect(a, &QAction::triggered, [frame, id] { post_command(frame, id, CMDSRC_MENU); });
            if (!state.items.count(id))
                state.items[id] = a;
            continue;
        }
        QMenu* pull = bar->addMenu(menu_text(item.text));
        for (size_t j = i + 1; j < items.size() && items[j].level == 1; ++j) {
            USHORT sub = items[j].id;
            QAction* a = pull->addAction(menu_text(items[j].text));
            QObject::connect(a, &QAction::triggered, [frame, menu, sub, a] {
                // The check mark follows the program's flag, not the click.
                if (MenuState* m = menu_state(menu))
                    a->setChecked((m->attrs[sub] & MIA_CHECKED) != 0);
                post_command(frame, sub, CMDSRC_MENU);
            });
            if (!state.items.count(sub))
                state.items[sub] = a;
        }
    }
}

MRESULT set_item_attr(MenuState& state, QAction* a, USHORT id, USHORT mask, USHORT data)
{
    USHORT& attrs = state.attrs[id];
    attrs = static_cast<USHORT>((attrs & ~mask) | (data & mask));
    if (mask & MIA_CHECKED) {
        a->setCheckable(true);
        a->setChecked((attrs & MIA_CHECKED) != 0);
    }
    if (mask & MIA_DISABLED)
        a->setEnabled(!(attrs & MIA_DISABLED));
    return TRUE;
}

MRESULT menu_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MenuState* state = menu_state(hwnd);
    if (!state)
        return 0;
    if (msg == WM_DESTROY) {
        menus.erase(hwnd);
        return 0;
    }
    USHORT id = SHORT1FROMMP(mp1);
    auto it = state->items.find(id);
    if (it == state->items.end())
        return 0;
    switch (msg) {
    case MM_SETITEMATTR: return set_item_attr(*state, it->second, id, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case MM_QUERYITEMATTR: return state->attrs[id] & SHORT1FROMMP(mp2);
    default: return 0;
    }
}

} // namespace

HWND create_menu_bar(HWND frame, QWidget* frameWidget, ULONG resourceId)
{
    auto it = menu_templates.find(resourceId);
    if (it == menu_templates.end())
        return 0;
    auto* bar = new QMenuBar(frameWidget);
    bar->setNativeMenuBar(false);
    HWND menu = add_window(Kind::Menu, bar, frame, FID_MENU, menu_proc, nullptr);
    add_entries(frame, menu, bar, it->second, menus[menu]);
    return menu;
}

} // namespace pm

using namespace pm;

void PmRegisterMenu(ULONG resourceId, const MenuItemDef* items, std::size_t count)
{
    menu_templates[resourceId].assign(items, items + count);
}

#include "dialogs/colour_dialog.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "lang/tables.h"
#include "res/dialogs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// What the left list offers, in its order: the item, the setting it colours and its user-profile key.
struct ColourTarget {
    const char* item;
    LONG AppSettings::*setting;
    const char* key;
};

const ColourTarget COLOUR_TARGETS[] = {
    {"Text_colour", &AppSettings::text_colour, "Text_colour"},
    {"Highlight_colour", &AppSettings::high_colour, "High_colour"},
    {"Locate_colour", &AppSettings::locate_colour, "Locate_colour"},
    {"Comment_colour", &AppSettings::cmmt_colour, "Cmmt_colour"},
    {"Back_ground", &AppSettings::back_colour, "Back_colour"},
    {"Branch_colour", &AppSettings::branch_colour, "Branch_colour"},
};
constexpr LONG TARGET_COUNT = std::size(COLOUR_TARGETS);
static_assert(TARGET_COUNT == 6, "six colours draw a document");

// For the background, "DEFAULT" is the window's own background, not the default text colour.
constexpr LONG BACK_GROUND = 4;
constexpr LONG DEFAULT_COLOUR = 15;

void add_item(HWND dialog, USHORT list, const char* text)
{
    WinSendDlgItemMsg(dialog, list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
}

// The names of colour_names, each ended by a comma, in their order.
void list_colour_names(HWND dialog)
{
    const char* name = colour_names;
    const char* end = colour_names + colour_names_size;
    while (name < end) {
        const char* comma = static_cast<const char*>(std::memchr(name, ',', static_cast<size_t>(end - name)));
        if (comma == nullptr)
            comma = end;
        char item[32] = {};
        std::memcpy(item, name, std::min<size_t>(static_cast<size_t>(comma - name), sizeof item - 1));
        add_item(dialog, DID_COLOUR_COLOURS, item);
        name = comma + 1;
    }
}

void on_init(HWND dialog)
{
    WinSendDlgItemMsg(dialog, DID_COLOUR_TARGETS, LM_DELETEALL, 0, 0);
    for (const ColourTarget& target : COLOUR_TARGETS)
        add_item(dialog, DID_COLOUR_TARGETS, target.item);
    list_colour_names(dialog);
    WinSendDlgItemMsg(dialog, DID_COLOUR_TARGETS, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    WinSendDlgItemMsg(dialog, DID_COLOUR_COLOURS, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

LONG selection(HWND dialog, USHORT list)
{
    return LONGFROMMR(WinSendDlgItemMsg(dialog, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
}

// Ends the dialog and repaints the current document whether or not a colour changed.
void on_enter(HWND dialog)
{
    const LONG target = selection(dialog, DID_COLOUR_TARGETS);
    const LONG colour = selection(dialog, DID_COLOUR_COLOURS);
    if (target >= 0 && target < TARGET_COUNT && colour >= 0 && colour < COLOUR_COUNT) {
        const ColourTarget& row = COLOUR_TARGETS[target];
        LONG value = colour_values[colour];
        if (target == BACK_GROUND && colour == DEFAULT_COLOUR)
            value = CLR_BACKGROUND;
        settings.*row.setting = value;
        PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, row.key, &value, sizeof value);
    }
    WinDismissDlg(dialog, 0);
    WinInvalidateRect(current_document, nullptr, TRUE);
}

} // namespace

// Every message goes on to the default handling, which ends the dialog on any command.
MRESULT colour_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: on_init(dialog); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_COLOUR_ENTER)
            on_enter(dialog);
        break;
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

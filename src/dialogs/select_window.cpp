#include "dialogs/select_window.h"

#include "docs/documents.h"
#include "res/dialogs.h"

namespace {

// A line holds at most 63 characters of a title.
constexpr LONG TITLE_BUFFER = 64;

// Line i is slot i: the title of its frame, or a single blank for a free slot.
void list_slots(HWND dialog)
{
    WinSendDlgItemMsg(dialog, DID_SELECT_LIST, LM_DELETEALL, 0, 0);
    for (const DocumentSlot& slot : document_table) {
        char title[TITLE_BUFFER] = " ";
        if (slot.client != 0)
            WinQueryWindowText(slot.frame, TITLE_BUFFER, title);
        WinSendDlgItemMsg(dialog, DID_SELECT_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(title));
    }
}

// The window now in the slot of the selected line comes to the front where it stands, in its state;
// its own focus handling makes it the current document. No line, or a free slot's, shows nothing.
// The dialog ends either way.
void select_line(HWND dialog)
{
    const auto line = static_cast<SHORT>(SHORT1FROMMR(
        WinSendDlgItemMsg(dialog, DID_SELECT_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
    if (line >= 0 && line < DOCUMENT_SLOTS && document_table[line].client != 0)
        WinSetWindowPos(document_table[line].frame, 0, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
    WinDismissDlg(dialog, 0);
}

} // namespace

// Every message goes on to the default procedure, which ends the dialog on any command (Cancel and
// Escape among them).
MRESULT select_window_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: list_slots(dialog); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_SELECT_SELECT)
            select_line(dialog);
        break;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == DID_SELECT_LIST && SHORT2FROMMP(mp1) == LN_ENTER)
            select_line(dialog);
        break;
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

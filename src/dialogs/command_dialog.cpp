#include "dialogs/command_dialog.h"

#include "app/settings.h"
#include "dialogs/command_text.h"
#include "docs/documents.h"
#include "lang/scanners.h"
#include "res/dialogs.h"
#include "view/shared_state.h"

#include <cstdio>
#include <cstring>

CommandHistoryRecord CommandHistory;

namespace {

// Blank entries are listed too: the list shows the history as it is.
void list_history(HWND dialog)
{
    for (const char* entry : CommandHistory.entries)
        WinSendDlgItemMsg(dialog, DID_COMMAND_TEXT, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING),
                          MPFROMP(entry));
}

void remember(const char* command)
{
    char* entry = CommandHistory.entries[CommandHistory.next];
    std::snprintf(entry, sizeof CommandHistory.entries[0], "%s", command);
    CommandHistory.next = (CommandHistory.next + 1) % COMMAND_HISTORY_SIZE;
}

// Only the first character is checked; the document paint judges the argument. False when the
// command is rejected: the dialog stays open for the reader to correct it.
bool take_command(HWND dialog)
{
    char typed[sizeof CommandState.text];
    const LONG length = WinQueryDlgItemText(dialog, DID_COMMAND_TEXT, sizeof typed, typed);
    const CommandOutcome outcome = store_command(typed, length, &CommandState);
    if (outcome == CommandOutcome::Empty)
        return true;
    if (outcome == CommandOutcome::Rejected) {
        WinMessageBox(HWND_DESKTOP, main_frame, "Inavlid Command !", "Error !", MESSAGE_BOX_ID,
                      MB_OK | MB_WARNING | MB_MOVEABLE);
        return false;
    }
    remember(CommandState.text);
    WinInvalidateRect(current_document, nullptr, TRUE);
    WinDismissDlg(dialog, 0);
    return true;
}

} // namespace

// Every command ends the dialog through the default handling, but for a rejected command.
MRESULT command_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: list_history(dialog); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_COMMAND_ENTER && !take_command(dialog))
            return 0;
        break;
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

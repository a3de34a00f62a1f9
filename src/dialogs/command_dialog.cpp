#include "dialogs/command_dialog.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "lang/scanners.h"
#include "res/dialogs.h"
#include "view/shared_state.h"

#include <cstring>

CommandHistoryRecord CommandHistory;

namespace {

constexpr char SEARCH_ANY_CASE = '/';
constexpr char SEARCH_AS_TYPED = '"';
constexpr char GOTO_RECORD = ':';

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
    std::strncpy(entry, command, sizeof CommandHistory.entries[0] - 1);
    entry[sizeof CommandHistory.entries[0] - 1] = 0;
    CommandHistory.next = (CommandHistory.next + 1) % COMMAND_HISTORY_SIZE;
}

// Only the first character is checked; the document paint judges the argument. False when the
// command is rejected: the dialog stays open for the reader to correct it.
bool take_command(HWND dialog)
{
    const LONG length =
        WinQueryDlgItemText(dialog, DID_COMMAND_TEXT, sizeof CommandState.text, CommandState.text);
    if (length == 0)
        return true;
    CommandState.length = length;
    const char command = CommandState.text[0];
    if (command != SEARCH_ANY_CASE && command != SEARCH_AS_TYPED && command != GOTO_RECORD) {
        WinMessageBox(HWND_DESKTOP, main_frame, "Inavlid Command !", "Error !", MESSAGE_BOX_ID,
                      MB_OK | MB_WARNING | MB_MOVEABLE);
        return false;
    }
    CommandState.pending = 1;
    if (command == SEARCH_ANY_CASE)
        to_upper(CommandState.text + 1, length - 1, CommandState.searchText, sizeof CommandState.searchText);
    else if (command == SEARCH_AS_TYPED)
        std::memcpy(CommandState.searchText, CommandState.text + 1, static_cast<size_t>(length - 1));
    if (command != GOTO_RECORD)
        CommandState.searchLength = length - 1;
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

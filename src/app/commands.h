// The main client's commands: menu and accelerator ids, its own function keys, the help request and
// the end of the program. One thread: the globals below are plain.
#pragma once

#include "platform/pm.h"

// The font list the Font command prepares for the Font dialog. `font_dc` and `font_ps` exist only
// while the command loads the dialog (0 otherwise); `font_list` has room for `font_count` records,
// is filled by the dialog as it starts and stays allocated for the rest of the run, so every Font
// dialog still open can read it again.
extern HDC font_dc;
extern HPS font_ps;
extern LONG font_count;
extern FONTMETRICS* font_list;

// Loads the modeless dialog of template `id`, owned by the main client, on the desktop.
void load_dialog(ULONG id);
// The dialog procedure of template `id`; null for a dialog that shows nothing.
PFNWP dialog_procedure(ULONG id);

// Tests see which dialogs the commands ask for; null to stop watching.
using DialogLoadObserver = void (*)(ULONG id);
void observe_dialog_loads(DialogLoadObserver observer);

// The main client's handling of WM_COMMAND, WM_CHAR and WM_CLOSE.
MRESULT on_main_command(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT on_main_char(MPARAM mp1, MPARAM mp2);
// Sends a close request to every document window in slot order, then posts the quit message.
MRESULT end_program(HWND hwnd);
// Sends a close request to every document window in slot order.
void close_documents();

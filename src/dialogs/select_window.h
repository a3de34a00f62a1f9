// The Select Window dialog (DLG_SELECT_WINDOW): the document table line by line, one line per slot,
// and the chosen document window shown and activated. Loaded modeless on the desktop, owned by the
// main client, a new instance per command; its list is a snapshot of the table at that moment.
#pragma once

#include "platform/pm.h"

MRESULT select_window_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

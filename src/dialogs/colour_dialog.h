// The Colour dialog (dialog DLG_COLOUR): one of the six colours documents are drawn with, set in
// the settings and the user profile at once. Loaded modeless on the desktop, owned by the main
// client, a new instance per command.
#pragma once

#include "platform/pm.h"

MRESULT colour_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// The About box (dialog DLG_ABOUT): loaded modeless on the desktop, owned by the main client, a new
// instance per command.
#pragma once

#include "platform/pm.h"

MRESULT about_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

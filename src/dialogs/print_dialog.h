// The Print dialog (dialog DLG_PRINT): sends a range of records of the current document to a printer
// port, LPT1 to LPT3, as plain text. Loaded modeless, a new instance per command; one print ends it.
#pragma once

#include "platform/pm.h"

MRESULT print_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

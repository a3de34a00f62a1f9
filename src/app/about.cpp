#include "app/about.h"

// Ok, Escape and Close on the system menu each end the box through the default handling of their
// command; nothing else happens in it.
MRESULT about_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

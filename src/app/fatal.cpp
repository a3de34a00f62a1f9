/*
 * Reports a fatal window-system error: beeps, prints and, when both windows exist, shows the last
 * error text, frees it, then posts the quit message to `window`.
 */
#include "app/settings.h"
#include "res/ids.h"

#include <cstdio>

void report_fatal_error(HWND owner, HWND window)
{
    DosBeep(100, 10);
    if (ERRINFO* info = WinGetErrorInfo(anchor_block)) {
        std::printf("Error = %s", info->message);
        std::fflush(stdout);
        if (owner != 0 && window != 0)
            WinMessageBox(HWND_DESKTOP, owner, info->message, "Error Msg", MESSAGE_BOX_ID,
                          MB_CANCEL | MB_ERROR | MB_MOVEABLE);
        WinFreeErrorInfo(info);
    }
    WinPostMsg(window, WM_QUIT, 0, 0);
}

// The kernel's speaker beep: the desktop's bell.
#include "platform/pm.h"

// The window part of the layer rings it.
void pm_bell();

APIRET DosBeep(ULONG, ULONG)
{
    pm_bell();
    return NO_ERROR;
}

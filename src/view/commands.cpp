// Search and goto. Until they exist a pending command simply stays pending.
#include "view/commands.h"

void carry_out_pending_command(DocumentSlot* slot, HWND client)
{
    (void)slot;
    (void)client;
}

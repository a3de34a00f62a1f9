// Search and goto commands typed in the Command dialog (or repeated by F5), carried out by the paint.
#pragma once

#include "docs/documents.h"
#include "platform/pm.h"

// Carries out CommandState when it is pending, for the document window `client` of `slot`.
void carry_out_pending_command(DocumentSlot* slot, HWND client);

// Suppression of records. Until it exists, both keys leave the document as it is.
#include "view/suppress.h"

void restore_suppressed_records(DocumentSlot* slot, HWND client)
{
    (void)slot;
    (void)client;
}

void suppress_highlighted_rows(DocumentSlot* slot, HWND client)
{
    (void)slot;
    (void)client;
}

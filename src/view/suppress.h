// Suppression of records: a dragged range of rows hidden behind one marker row, and brought back.
#pragma once

#include "docs/documents.h"
#include "platform/pm.h"

// Shift+Delete: the suppressed records of the document window `client` come back.
void restore_suppressed_records(DocumentSlot* slot, HWND client);
// Ctrl+Delete: the records of the highlighted rows of `client` are hidden.
void suppress_highlighted_rows(DocumentSlot* slot, HWND client);

// Hiding a run of records behind one marker row, and bringing them back.
#pragma once

#include "docs/documents.h"
#include "platform/pm.h"

// Ctrl+Delete: the rows of the last band become the suppressed range, counted through the marker row
// of a range already in force; a click without a drag puts the last range back in force.
void suppress_highlighted_rows(DocumentSlot* slot, HWND client);
// Shift+Delete: the suppressed records show again; the range is kept for the next Ctrl+Delete.
void restore_suppressed_records(DocumentSlot* slot, HWND client);

// Suppression: one range of records per window, hidden behind "## Records not displayed !".
#include "view/suppress.h"

#include <cstdint>

void suppress_highlighted_rows(DocumentSlot* slot, HWND client)
{
    const int32_t startRow = slot->bandStartRow;
    const int32_t endRow = slot->bandEndRow;
    // No press since the document was opened: there is neither a band nor a range to put back.
    if (startRow < 0)
        return;
    const int32_t firstOnTop = slot->top - 1;
    if (startRow != endRow) {
        if (!(slot->flags & SLOT_SUPPRESSED)) {
            slot->suppressFirst = firstOnTop + startRow;
            slot->suppressLast = firstOnTop + endRow - 1;
        } else {
            // The marker row stands for all the hidden records: rows at or below it show records
            // `hidden` further on than their row number says.
            const int32_t hidden = slot->suppressLast - slot->suppressFirst;
            const int32_t markerRow = slot->suppressFirst - firstOnTop;
            const int32_t first = firstOnTop + startRow + (markerRow <= startRow ? hidden : 0);
            const int32_t last = firstOnTop + endRow - 1 + (markerRow <= endRow ? hidden : 0);
            slot->suppressFirst = first;
            slot->suppressLast = last;
        }
    }
    slot->flags |= SLOT_SUPPRESSED;
    WinInvalidateRect(client, nullptr, FALSE);
}

void restore_suppressed_records(DocumentSlot* slot, HWND client)
{
    slot->flags &= static_cast<uint8_t>(~SLOT_SUPPRESSED);
    WinInvalidateRect(client, nullptr, FALSE);
}

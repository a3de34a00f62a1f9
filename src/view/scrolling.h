// Scrolling and keys of a document window: the view moves by changing the slot's top record and its
// column offset; a few keys hand over to the suppression, search and help code.
#pragma once

#include "docs/documents.h"
#include "platform/pm.h"

#include <cstdint>

// WM_VSCROLL. False for the commands left to default processing (slider tracking, end of scroll).
bool on_vertical_scroll(HWND client, MPARAM mp2);
// WM_HSCROLL.
void on_horizontal_scroll(HWND client, MPARAM mp2);
// WM_CHAR: key presses of virtual keys only.
void on_char(HWND client, MPARAM mp1, MPARAM mp2);

// The vertical scroll bar carries 16-bit positions. A document of up to 32767 records shows its
// record numbers; a longer one is scaled linearly onto 1..32767, first record at 1 and last at 32767,
// and a slider position maps back to the first record that shows that position, so each position
// round-trips and the slider reaches every part of the document.
constexpr int32_t SCROLL_BAR_MAX = 32767;
int32_t scroll_bar_position(int32_t top, int32_t records);
int32_t scroll_bar_last(int32_t records);
// The top record for a slider position (low 16 bits of the bar's position, unsigned).
int32_t record_at_scroll_bar(USHORT position, int32_t records);
// Puts the frame's vertical scroll bar at the slot's top record (a slot with records only).
void set_vertical_scroll_bar(const DocumentSlot* slot);

// The document window (class ZorvaC).
#pragma once

#include "docs/documents.h"
#include "platform/pm.h"
#include "res/ids.h"

#include <cstdint>

MRESULT document_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Redraws the whole client area of a document window from its slot (WM_PAINT).
void paint_document_window(HWND hwnd);

// Scroll bars take 16-bit values: a document of more than 32767 records is shown scaled into
// 1..32767; smaller documents keep their record numbers.
constexpr int32_t SCROLL_BAR_MAX = 32767;
int32_t scroll_bar_position(int32_t top, int32_t records);
int32_t scroll_bar_last(int32_t records);
// Puts the frame's vertical scroll bar at the slot's top record (a slot with records only).
void set_vertical_scroll_bar(const DocumentSlot* slot);

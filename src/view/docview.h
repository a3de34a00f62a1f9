// The document window (class ZorvaC).
#pragma once

#include "docs/documents.h"
#include "platform/pm.h"
#include "res/ids.h"

#include <cstdint>

MRESULT document_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Redraws the whole client area of a document window from its slot (WM_PAINT).
void paint_document_window(HWND hwnd);

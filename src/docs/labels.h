// Label and include windows: a window that starts at the definition of the isolated label, in the
// document itself (sharing its memory) or in an include file found along the current directory and
// INCLUDE.
#pragma once

#include "docs/documents.h"

// Looks for the definition of IsolatedLabel in the document of `client` and opens a window at it;
// reports "Too many children" and "Label not found" itself.
void open_label_window(HWND client);
// 0: defined in the slot's document at 0-based `*record`; 1: not found; 2: found through an include
// file, whose window is already open.
int find_label(DocumentSlot* slot, int32_t* record);
// 0 when an include window was opened through the include statement whose name starts at
// `nameText` (the opening character), `available` characters long; non-zero otherwise.
int open_include_for_label(const char* nameText, int available, DocumentSlot* slot);
// Finds `name` in the current directory, then along INCLUDE, and opens it in a new document
// window in `language` (the including document's), with the wait pointer meanwhile. A name found
// nowhere is opened as given, so the main window tells that it cannot be allocated.
void open_include_file(const char* name, LanguageId language);

// The mouse in a document window: button 1 isolates a word and draws a band, its double click opens an
// include file, collapses or reopens a block or expands a label, button 2 searches for the label.
#pragma once

#include "lang/tables.h"
#include "platform/pm.h"

#include <cstdint>

void on_button1_down(HWND hwnd, MPARAM mp1);
void on_button1_up(HWND hwnd, MPARAM mp1);
void on_button1_double_click(HWND hwnd);
void on_button2_down(HWND hwnd);

// Include names follow the platform's path limit (its terminating zero counted), not a short buffer;
// the buffer has room for SRX's file type after the longest name.
constexpr int32_t INCLUDE_NAME_LIMIT = 4096;
constexpr int32_t INCLUDE_NAME_SIZE = INCLUDE_NAME_LIMIT + 1 + FILE_TYPES_SIZE + 1;

enum IncludeStatement { NO_INCLUDE, INCLUDE_NAMES_NOTHING, INCLUDE_NAME_TOO_LONG, INCLUDE_NAME };
// The file an include statement in the record names, zero-terminated into `name` (INCLUDE_NAME_SIZE
// bytes) when the result is INCLUDE_NAME. Comments end the statement, except in PAS.
IncludeStatement include_name_of(const char* text, int32_t length, LanguageId language, char* name);

// What the Allocate dialog does with a typed name, apart from the window system: the language it is
// opened in and the history of names.
#pragma once

#include "lang/tables.h"

#include <cstdint>

// File names follow the platform's path limit, the zero included.
constexpr int32_t ALLOC_NAME_SIZE = 4096;
constexpr int32_t HISTORY_SIZE = 3;

// The names typed into any Allocate dialog and opened, or transferred; shared by every instance,
// kept for the whole run and never saved. Written by the Enter and Transfer buttons, read when a
// dialog starts. One thread: no locking.
struct FileNameHistoryRecord {
    char entries[HISTORY_SIZE][ALLOC_NAME_SIZE]; // a single blank until a name is added
    int32_t next;                                // the entry overwritten next: the oldest
};
extern FileNameHistoryRecord FileNameHistory;

// Puts the history back to three blanks (program start).
void reset_file_name_history();
// Remembers `name` in place of the oldest entry, cut to ALLOC_NAME_SIZE - 1 characters.
void add_to_history(const char* name);

// The language of a typed name whatever the case of its file type: the name's first
// ALLOC_NAME_SIZE - 1 characters upper-cased. The name itself is opened as typed.
LanguageId language_of_typed_name(const char* name);

// The Allocate dialog (template DLG_ALLOCATE): lists the current directory, changes drive and
// directory, opens the chosen file, runs the transfer programme and stores the profile-file name.
// Loaded modeless on the desktop, owned by the main client, a new instance per command.
#pragma once

#include "platform/pm.h"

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
// Remembers `name` in place of the oldest entry.
void add_to_history(const char* name);

MRESULT allocate_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// The Command dialog (dialog DLG_COMMAND): a search or goto command typed for the current document,
// stored in CommandState for its next paint. Loaded modeless on the desktop, owned by the main client,
// a new instance per command.
#pragma once

#include "platform/pm.h"

#include <cstdint>

constexpr int COMMAND_HISTORY_SIZE = 3;

struct CommandHistoryRecord {
    // The accepted commands, each at most 31 characters and zero-terminated; a blank until used.
    char entries[COMMAND_HISTORY_SIZE][32] = {" ", " ", " "};
    int32_t next = 0; // the entry the next accepted command overwrites
};

// Written by the Command dialog on every accepted command; read when one starts. Lives for the whole
// run and is never saved. One thread.
extern CommandHistoryRecord CommandHistory;

MRESULT command_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

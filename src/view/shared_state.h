// The isolated label and the pending command: one record each for the whole run, shared by all
// document windows and the dialogs. One thread.
#pragma once

#include <cstdint>

struct IsolatedLabelRecord {
    char text[32];  // not zero-terminated
    int32_t length; // 0 or less: no label
};

struct CommandRecord {
    char text[32]; // the command as typed, its command character first
    int32_t length;
    char searchText[32]; // not zero-terminated; searchLength characters count
    int32_t searchLength;
    uint16_t pending;   // 1 while a command waits for the next document paint
    uint16_t exactCase; // 1 when the command compares as typed
};

// Set by button 1 in any document window; marked in every window at every paint.
extern IsolatedLabelRecord IsolatedLabel;
// Written by the Command dialog and button 2; carried out and cleared by the document paint.
extern CommandRecord CommandState;

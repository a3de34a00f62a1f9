// The Allocate dialog (template DLG_ALLOCATE): lists the current directory, changes drive and
// directory, opens the chosen file, runs the transfer programme and stores the profile-file name.
// Loaded modeless on the desktop, owned by the main client, a new instance per command.
#pragma once

#include "dialogs/typed_name.h"
#include "platform/pm.h"

#include <cstdint>

MRESULT allocate_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// The Font dialog (dialog DLG_FONT): chooses the face, size and style every document window draws
// with, from the list `font_list` the Font command prepared. Loaded modeless, a new instance per
// command; Enter saves the choice in the user profile.
#pragma once

#include "platform/pm.h"

MRESULT font_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

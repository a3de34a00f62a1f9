// Dialog templates: ids of the dialogs and of the controls their procedures address.
#pragma once

#include "res/ids.h"

constexpr USHORT DID_ABOUT_TITLE = 201;
constexpr USHORT DID_ABOUT_DATE = 202;
constexpr USHORT DID_ABOUT_ICON = 203;
constexpr USHORT DID_ABOUT_OK = 204;

constexpr USHORT DID_ALLOC_NAME = 102;  // combo box: the name typed or chosen from the history
constexpr USHORT DID_ALLOC_DRIVE = 103; // spin button over the drive letters
constexpr USHORT DID_ALLOC_FILES = 105; // list box of the current directory's files
constexpr USHORT DID_ALLOC_DIRS = 106;  // list box of its directories
constexpr USHORT DID_ALLOC_ENTER = 109; // opens the file
constexpr USHORT DID_ALLOC_CANCEL = 110;
constexpr USHORT DID_ALLOC_OK = 112;       // makes the spin button's drive current
constexpr USHORT DID_ALLOC_PROFILE = 114;  // user button: stores the profile-file name
constexpr USHORT DID_ALLOC_TRANSFER = 115; // runs the transfer programme

// Hands every dialog template to the window layer.
void register_dialog_templates();

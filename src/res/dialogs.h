// Dialog templates: ids of the dialogs and of the controls their procedures address.
#pragma once

#include "res/ids.h"

constexpr USHORT DID_ABOUT_TITLE = 201;
constexpr USHORT DID_ABOUT_DATE = 202;
constexpr USHORT DID_ABOUT_ICON = 203;
constexpr USHORT DID_ABOUT_OK = 204;

constexpr USHORT DID_SELECT_LIST = 901;
constexpr USHORT DID_SELECT_SELECT = 902;
constexpr USHORT DID_SELECT_CANCEL = 903;

constexpr USHORT DID_COMMAND_LABEL = 102;
constexpr USHORT DID_COMMAND_TEXT = 302; // drop-down combo box: the command and the history
constexpr USHORT DID_COMMAND_ENTER = 303;
constexpr USHORT DID_COMMAND_CANCEL = 304;

constexpr USHORT DID_COLOUR_TARGET_LABEL = 1;
constexpr USHORT DID_COLOUR_LABEL = 3;
constexpr USHORT DID_COLOUR_TARGETS = 702; // what to colour
constexpr USHORT DID_COLOUR_COLOURS = 703;
constexpr USHORT DID_COLOUR_ENTER = 704;
constexpr USHORT DID_COLOUR_CANCEL = 705;

constexpr USHORT DID_FONT_FACES = 602;
constexpr USHORT DID_FONT_SIZES = 603;
constexpr USHORT DID_FONT_BOLD = 604;
constexpr USHORT DID_FONT_ITALIC = 605;
constexpr USHORT DID_FONT_WIDTH = 606;
constexpr USHORT DID_FONT_HEIGHT = 607;
constexpr USHORT DID_FONT_ENTER = 608;
constexpr USHORT DID_FONT_CANCEL = 609;

constexpr USHORT DID_PRINT_PORT = 801;
constexpr USHORT DID_PRINT_PRINT = 802;
constexpr USHORT DID_PRINT_CANCEL = 803;
constexpr USHORT DID_PRINT_START = 804;
constexpr USHORT DID_PRINT_END = 805;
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

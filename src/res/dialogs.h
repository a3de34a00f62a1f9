// Dialog templates: ids of the dialogs and of the controls their procedures address.
#pragma once

#include "res/ids.h"

constexpr USHORT DID_ABOUT_TITLE = 201;
constexpr USHORT DID_ABOUT_DATE = 202;
constexpr USHORT DID_ABOUT_ICON = 203;
constexpr USHORT DID_ABOUT_OK = 204;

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

// Hands every dialog template to the window layer.
void register_dialog_templates();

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

// Hands every dialog template to the window layer.
void register_dialog_templates();

// Dialog templates: ids of the dialogs and of the controls their procedures address.
#pragma once

#include "platform/pm.h"

constexpr ULONG DLG_ABOUT = 200;
constexpr USHORT DID_ABOUT_TITLE = 201;
constexpr USHORT DID_ABOUT_DATE = 202;
constexpr USHORT DID_ABOUT_ICON = 203;
constexpr USHORT DID_ABOUT_OK = 204;

// Hands every dialog template to the window layer.
void register_dialog_templates();

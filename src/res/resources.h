#pragma once

#include "res/ids.h"

// Hands the menu, the accelerator table, the icons and the shipped face to the window layer. False,
// with the window system's error information set, when the layer refuses one of them.
bool register_resources();

#pragma once

#include "res/ids.h"

// Hands the menu, the accelerator table, the icons and the shipped face to the window layer.
void register_resources();

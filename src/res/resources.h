#pragma once

constexpr unsigned RES_MAIN = 256;     // main window: menu, accelerators, icon
constexpr unsigned RES_DOCUMENT = 257; // icon of the document and help windows

// Hands the menu, the accelerator table, the icons and the shipped face to the window layer.
void register_resources();

// Start-up in the order the program needs it, split so that tests can run each stage on its own.
#pragma once

#include "platform/pm.h"
#include "res/ids.h"

// The start file as typed: opened when the upper-cased name names no file (names are case-sensitive
// here, and upper-casing blanks out bytes from 7E hex on).
extern char start_file_as_typed[4096];

// Before any window exists: the profile file named by the user profile's Profile key, then the
// command line (the words after the programme name); a profile file named there is read second.
void read_profiles_and_command_line(int argc, const char* const* argv);
void read_command_line(int argc, const char* const* argv);
// Starts the window system, registers the classes, creates and places the main window and loads the
// colours and the font from the user profile. False after a fatal error was reported.
bool create_main_window();
// Dispatches messages until the quit message.
void run_message_loop();
// Destroys the main window, with its document windows, and leaves the window system.
void shut_down();

// A main-window geometry worth showing and keeping: at least 200 x 100 pels, no side longer than the
// window system allows, some of it on the screen and its top edge not above the screen. Anything else from a profile is replaced by the built-in geometry and never written back.
bool main_geometry_is_usable(LONG x, LONG y, LONG w, LONG h);

// Every procedure of the main client (class Zorva).
MRESULT main_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT help_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Start-up in the order the program needs it, split so that tests can run the steps.
#pragma once

#include "platform/pm.h"

extern const char* const MAIN_CLASS;
extern const char* const HELP_CLASS;

// The start file as typed: opened when the upper-cased name names no file (names are case-sensitive
// here, and upper-casing blanks out bytes from 7E hex on).
extern char start_file_as_typed[4096];

// Steps 1 and 2: the profile named in the user profile, then the command line (words after the
// programme name).
void read_profiles_and_command_line(int argc, const char* const* argv);
void read_command_line(int argc, const char* const* argv);
// Steps 3 to 13: the window system, the classes, the main window, colours and font. False after a
// fatal error was reported.
bool create_main_window();
// Steps 14 and 15.
void run_message_loop();
void shut_down();

// A main-window geometry worth showing and keeping: at least 200 x 100 pels, and some of it on the
// screen. Anything else from a profile is replaced by the built-in geometry and never written back.
bool main_geometry_is_usable(LONG x, LONG y, LONG w, LONG h);

// Every procedure of the main client (class Zorva).
MRESULT main_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT help_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

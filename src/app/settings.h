// The global settings record and the shell's handles. Written by start-up, the profile file, the
// main window and the dialogs; read everywhere. One thread: no locking.
#pragma once

#include "platform/pm.h"

struct AppSettings {
    USHORT opt_tab;          // Options "Tab": expand tab characters
    USHORT opt_statement_no; // Options "Statement No.": statement number in the title bars
    USHORT opt_keyword;      // Options "Keyword": highlight keywords
    USHORT opt_include;      // Options "Include": search the INCLUDE paths
    LONG text_colour;
    LONG high_colour;
    LONG cmmt_colour;
    LONG locate_colour;
    LONG branch_colour;
    LONG back_colour;
    FATTRS font_attrs;
    USHORT bold;
    USHORT italic;
    LONG chr_h; // row height in pels
    LONG chr_w; // column width in pels
    LONG main_x, main_y, main_w, main_h;
    LONG client_w;
    LONG doc_w, doc_h;
    LONG next_x, next_y; // the cascade cursor: lower-left corner of the next new document window
    LONG cascade_step;
    USHORT tile_mode;
    char transfer_pgm[8];
    // File names follow the platform's path limit rather than a short fixed buffer.
    char profile_name[4096];
    char start_file[4096];
    USHORT start_file_pending;
    USHORT bad_parameter; // show "Invalid parameter." at the next main-window paint
    USHORT alloc_failed;  // show "Can not allocate file !" at the next main-window paint
};

extern AppSettings settings;

// The application name under which the user profile keeps every key.
extern const char* const PROFILE_APP;

// Shell handles: set by start-up, 0 while the window does not exist.
extern HAB anchor_block;
extern HWND main_frame;
extern HWND main_client;
extern HWND help_frame;
extern HWND help_client;
extern LONG help_top;

// Puts every field of `settings` to its default (the state before any profile is read).
void reset_settings();
// Puts main_x, main_y, main_w and main_h to the built-in geometry: (0, 60), 635 x 420.
void reset_main_geometry();
// The face of the default font: the one the program ships.
constexpr char DEFAULT_FACE[] = "Zorva";
// The main window's title.
constexpr char MAIN_TITLE[] = "Zorva";
// The default font attributes: face DEFAULT_FACE, 14 x 8 pels, code page 437.
FATTRS default_font_attrs();

// Beeps, prints "Error = %s" with the window system's error text, shows it when both windows
// exist, and posts the quit message (to `window`, or to the queue when it is 0).
void report_fatal_error(HWND owner, HWND window);

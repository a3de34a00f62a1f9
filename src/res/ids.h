// The ids that the program, its resources and the window system share, each named once: resources,
// commands and menu entries, dialog templates, the message-box window id and the window classes.
#pragma once

#include "platform/pm.h"

// ---- resources ---------------------------------------------------------------------------------

constexpr ULONG RES_MAIN = 256;     // main window: menu, accelerator table, icon
constexpr ULONG RES_DOCUMENT = 257; // icon of the document and help windows

// ---- commands (WM_COMMAND) and the menu entries that carry them ---------------------------------

constexpr USHORT CMD_ALLOCATE = 100;
constexpr USHORT CMD_TERMINATE = 261; // F3 only: no menu entry
constexpr USHORT CMD_COMMAND = 300;
constexpr USHORT MENU_OPTIONS = 400; // the Options pull-down itself
constexpr USHORT CMD_TAB = 401;
constexpr USHORT CMD_STATEMENT_NO = 402;
constexpr USHORT CMD_KEYWORD = 403;
constexpr USHORT CMD_INCLUDE = 404;
constexpr USHORT MENU_HELP = 500; // the Help pull-down itself
constexpr USHORT CMD_ABOUT = 501;
constexpr USHORT CMD_HELP = 502;
constexpr USHORT CMD_FONT = 600;
constexpr USHORT CMD_COLOUR = 700;
constexpr USHORT CMD_PRINT = 800;
// The Window pull-down carries Print's id; choosing it only opens the pull-down.
constexpr USHORT MENU_WINDOW = CMD_PRINT;
constexpr USHORT CMD_CASCADE = 801;
constexpr USHORT CMD_TILE = 802;
constexpr USHORT CMD_CLOSE_ALL = 803;
constexpr USHORT CMD_SELECT_WINDOW = 804;

// ---- dialog templates --------------------------------------------------------------------------

constexpr ULONG DLG_ALLOCATE = 101;
constexpr ULONG DLG_ABOUT = 200;
constexpr ULONG DLG_COMMAND = 301;
constexpr ULONG DLG_FONT = 601;
constexpr ULONG DLG_COLOUR = 701;
constexpr ULONG DLG_PRINT = 800;
constexpr ULONG DLG_SELECT_WINDOW = 900;

// ---- message boxes -----------------------------------------------------------------------------

// The window id of every message box the program shows.
constexpr ULONG MESSAGE_BOX_ID = 1001;

// ---- window classes ----------------------------------------------------------------------------

constexpr char MAIN_CLASS[] = "Zorva";      // the main client
constexpr char DOCUMENT_CLASS[] = "ZorvaC"; // document, label and include windows
constexpr char HELP_CLASS[] = "ZorvaH";     // the help window

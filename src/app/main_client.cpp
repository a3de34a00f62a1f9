// The main client (class Zorva): the deferred start-up work at its paint, the geometry it keeps and
// the layout that follows a size change; its commands and keys are in commands.cpp.
#include "app/arrange.h"
#include "app/commands.h"
#include "app/help_window.h"
#include "app/settings.h"
#include "app/startup.h"
#include "docs/documents.h"
#include "lang/tables.h"
#include "res/ids.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

void show_error(const char* text)
{
    WinMessageBox(HWND_DESKTOP, main_frame, text, "Error Msg", MESSAGE_BOX_ID,
                  MB_CANCEL | MB_ERROR | MB_MOVEABLE);
}

// The upper-cased name when such a file exists, otherwise the name as typed.
const char* start_file_to_open()
{
    std::error_code error;
    if (std::filesystem::exists(settings.start_file, error) || start_file_as_typed[0] == 0)
        return settings.start_file;
    return start_file_as_typed;
}

// The name a user knows the start file by: the name that opened it, or only the file's own name when
// that is an absolute path. File managers hand over absolute paths, and a long one would push the
// file's name off the title bar and out of the 63 characters a label window's title keeps.
const char* start_file_title(const char* opened)
{
    const char* slash = std::strrchr(opened, '/');
    if (opened[0] != '/' || slash[1] == 0)
        return opened;
    return slash + 1;
}

void open_start_file()
{
    LanguageId language = language_of_name(settings.start_file);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    const char* name = start_file_to_open();
    open_titled_document(name, start_file_title(name), main_client, language);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    settings.start_file_pending = 0;
}

MRESULT on_paint(HWND hwnd)
{
    RECTL update{};
    HPS hps = WinBeginPaint(hwnd, 0, &update);
    WinFillRect(hps, &update, CLR_BACKGROUND);
    if (settings.start_file[0] != 0 && settings.start_file_pending)
        open_start_file();
    if (settings.bad_parameter) {
        settings.bad_parameter = 0;
        show_error("Invalid parameter.");
    }
    if (settings.alloc_failed) {
        settings.alloc_failed = 0;
        show_error("Can not allocate file !");
    }
    WinEndPaint(hps);
    return 0;
}

void write_long_key(const char* key, LONG value)
{
    PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, key, &value, sizeof value);
}

// Keeps the main window's geometry and the size and place of new document windows.
MRESULT on_size(HWND hwnd)
{
    SWP swp{};
    WinQueryWindowPos(main_frame, &swp);
    settings.main_w = swp.cx;
    settings.main_h = swp.cy;
    settings.main_x = swp.x;
    settings.main_y = swp.y;
    // A size no start could show is kept out of the user profile.
    if (!(swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE)) && main_geometry_is_usable(swp.x, swp.y, swp.cx, swp.cy)) {
        write_long_key("Main_x", settings.main_x);
        write_long_key("Main_y", settings.main_y);
        write_long_key("Main_h", settings.main_h);
        write_long_key("Main_w", settings.main_w);
    }
    RECTL client{};
    WinQueryWindowRect(hwnd, &client);
    LONG width = client.xRight - client.xLeft;
    LONG height = client.yTop - client.yBottom;
    settings.doc_h = std::min<LONG>(3 * height / 4, 400);
    settings.doc_w = std::min<LONG>(5 * width / 6, 600);
    settings.next_y = client.yTop - settings.doc_h;
    settings.next_x = 0;
    settings.client_w = width;
    lay_out_after_size();
    return 0;
}

} // namespace

MRESULT main_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE: return 0;
    case WM_ERASEBACKGROUND: return TRUE;
    case WM_PAINT: return on_paint(hwnd);
    case WM_SIZE: return on_size(hwnd);
    case WM_COMMAND: return on_main_command(hwnd, msg, mp1, mp2);
    case WM_CHAR: return on_main_char(mp1, mp2);
    case WM_HELP: show_help(); return 0;
    case DM_DRAGOVER: return accept_file_drag();
    case DM_DROP: open_dropped_files(reinterpret_cast<DRAGINFO*>(mp1)); return 0;
    case WM_CLOSE: return end_program(hwnd);
    case WM_DESTROY: close_documents(); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

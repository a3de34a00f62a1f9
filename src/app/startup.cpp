/*
 * Runs start-up in stages. read_profiles_and_command_line fills the settings before any window
 * exists. create_main_window starts the window system, registers the three classes, creates and
 * places the main window, then loads colours and font from the user profile, and shut_down ends it
 * all. Flags set here, bad_parameter and alloc_failed, are shown later by the main client's paint,
 * as is the opening of the start file. A user-profile key that is missing or of another size
 * leaves its field as it was.
 */
#include "app/startup.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "lang/scanners.h"
#include "lang/tables.h"
#include "profile/profile_file.h"
#include "res/resources.h"
#include "view/docview.h"

#include <cstdint>
#include <cstring>

char start_file_as_typed[4096];

namespace {

const char* const DEFAULT_PROFILE = "ZORVA.PRF";

// Upper-cases the name into start_file, keeps the typed spelling beside it and marks the file for
// opening at the first paint; a 4095-byte name still fits with its terminating null, while 4096
// bytes sets alloc_failed instead.
void set_start_file(const char* word)
{
    size_t n = std::strlen(word);
    if (n >= sizeof settings.start_file) {
        // No path of this length can be opened: report it as a file that cannot be.
        settings.alloc_failed = 1;
        return;
    }
    to_upper(word, static_cast<int32_t>(n), settings.start_file,
             static_cast<int32_t>(sizeof settings.start_file));
    // Terminates start_file at n whatever to_upper wrote beyond the copied bytes.
    settings.start_file[n] = 0;
    std::memcpy(start_file_as_typed, word, n + 1);
    settings.start_file_pending = 1;
}

bool is_profile_switch(const char* word)
{
    // Only the exact lower-case word matches.
    return std::strcmp(word, "/p") == 0;
}

void read_profile_key()
{
    // With no Profile key the default "" leaves the name empty, and no profile file is read.
    ULONG n = PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "Profile", "", settings.profile_name,
                                    sizeof settings.profile_name);
    if (n > 0 && settings.profile_name[0] != 0)
        parse_profile_file(settings.profile_name);
}

void read_long_key(const char* key, LONG* value)
{
    // Reads into a local and copies only data of exactly LONG size, so a missing or differently
    // sized key leaves *value unchanged.
    LONG v = 0;
    ULONG size = sizeof v;
    if (PrfQueryProfileData(HINI_USERPROFILE, PROFILE_APP, key, &v, &size) && size == sizeof v)
        *value = v;
}

void read_flag_key(const char* key, USHORT* value)
{
    USHORT v = 0;
    ULONG size = sizeof v;
    if (PrfQueryProfileData(HINI_USERPROFILE, PROFILE_APP, key, &v, &size) && size == sizeof v)
        *value = v;
}

bool register_classes()
{
    // The && chain stops at the first failed registration, and the caller treats false as fatal.
    return WinRegisterClass(anchor_block, MAIN_CLASS, main_window_proc, CS_SIZEREDRAW, 0) &&
           WinRegisterClass(anchor_block, DOCUMENT_CLASS, document_window_proc, CS_SIZEREDRAW | CS_SYNCPAINT,
                            0) &&
           WinRegisterClass(anchor_block, HELP_CLASS, help_window_proc, CS_SIZEREDRAW | CS_SYNCPAINT, 0);
}

void check_option_items()
{
    // Marks as checked each Options menu item whose setting is nonzero.
    HWND menu = WinWindowFromID(main_frame, FID_MENU);
    const struct {
        USHORT id;
        USHORT flag;
    } items[] = {{CMD_TAB, settings.opt_tab},
                 {CMD_STATEMENT_NO, settings.opt_statement_no},
                 {CMD_KEYWORD, settings.opt_keyword},
                 {CMD_INCLUDE, settings.opt_include}};
    for (const auto& item : items)
        if (item.flag)
            WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(item.id, TRUE),
                       MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
}

void load_colours_and_font()
{
    read_long_key("Text_colour", &settings.text_colour);
    read_long_key("Cmmt_colour", &settings.cmmt_colour);
    read_long_key("Locate_colour", &settings.locate_colour);
    read_long_key("High_colour", &settings.high_colour);
    read_long_key("Branch_colour", &settings.branch_colour);
    read_long_key("Back_colour", &settings.back_colour);
    read_long_key("Chrh", &settings.font_attrs.lMaxBaselineExt);
    read_long_key("Chrw", &settings.font_attrs.lAveCharWidth);
    // The cell size follows the font size read above, so the painted rows match the font.
    settings.chr_h = settings.font_attrs.lMaxBaselineExt;
    settings.chr_w = settings.font_attrs.lAveCharWidth;
    PrfQueryProfileString(HINI_USERPROFILE, PROFILE_APP, "Font", DEFAULT_FACE, settings.font_attrs.szFacename,
                          sizeof settings.font_attrs.szFacename);
    read_flag_key("Bold", &settings.bold);
    if (settings.bold)
        settings.font_attrs.fsSelection = FATTR_SEL_BOLD;
    read_flag_key("Italic", &settings.italic);
    if (settings.italic)
        settings.font_attrs.fsSelection = FATTR_SEL_ITALIC; // italic wins over bold
}

} // namespace

bool main_geometry_is_usable(LONG x, LONG y, LONG w, LONG h)
{
    // Example on a 1024 x 768 screen: 635 x 420 at (0, 60) passes, while y 700 with height 100
    // puts the top at 800, above 768, and is rejected.
    constexpr LONG MIN_W = 200;
    constexpr LONG MIN_H = 100;
    // The largest window the window system makes; a larger one is cut and lands off the screen.
    constexpr LONG MAX_SIDE = 32767;
    if (w < MIN_W || h < MIN_H || w > MAX_SIDE || h > MAX_SIDE)
        return false;
    // Wide enough not to overflow whatever numbers a profile holds.
    const int64_t screen_w = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const int64_t screen_h = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    const int64_t left = x, bottom = y;
    // The title bar must be on the screen, or the window could not be moved or closed by it.
    return left < screen_w && left + w > 0 && bottom < screen_h && bottom + h > 0 && bottom + h <= screen_h;
}

void read_command_line(int argc, const char* const* argv)
{
    // Chooses by word count: "a.c" sets the start file; "/p" reads ZORVA.PRF; "/p my.prf" reads
    // my.prf; "a.c x" sets the start file, ignores x and reads ZORVA.PRF; "a.c /p my.prf" sets
    // both. Three words without /p in the middle, or four or more, set bad_parameter.
    switch (argc) {
    case 0: break;
    case 1:
        if (is_profile_switch(argv[0]))
            parse_profile_file(DEFAULT_PROFILE);
        else
            set_start_file(argv[0]);
        break;
    case 2:
        if (is_profile_switch(argv[0])) {
            parse_profile_file(argv[1]);
        } else {
            set_start_file(argv[0]);
            parse_profile_file(DEFAULT_PROFILE);
        }
        break;
    case 3:
        if (is_profile_switch(argv[1])) {
            set_start_file(argv[0]);
            parse_profile_file(argv[2]);
        } else {
            settings.bad_parameter = 1;
        }
        break;
    default: settings.bad_parameter = 1; break;
    }
}

void read_profiles_and_command_line(int argc, const char* const* argv)
{
    read_profile_key();
    read_command_line(argc, argv);
}

bool create_main_window()
{
    anchor_block = WinInitialize(0);
    if (!anchor_block || !WinCreateMsgQueue(anchor_block, 0)) {
        report_fatal_error(main_frame, main_client);
        return false;
    }
    if (!register_resources() || !register_classes()) {
        report_fatal_error(main_frame, main_client);
        return false;
    }
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                  FCF_TASKLIST | FCF_ICON | FCF_ACCELTABLE;
    main_frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, MAIN_CLASS, "", 0, 0, RES_MAIN, &main_client);
    if (!main_frame) {
        report_fatal_error(0, main_client);
        return false;
    }
    WinSetWindowText(main_frame, MAIN_TITLE);
    check_option_items();
    // Saved geometry overrides the defaults and is replaced by the built-in geometry when
    // unusable, before the window is placed.
    read_long_key("Main_x", &settings.main_x);
    read_long_key("Main_y", &settings.main_y);
    read_long_key("Main_h", &settings.main_h);
    read_long_key("Main_w", &settings.main_w);
    if (!main_geometry_is_usable(settings.main_x, settings.main_y, settings.main_w, settings.main_h))
        reset_main_geometry();
    if (!WinSetWindowPos(main_frame, HWND_TOP, settings.main_x, settings.main_y, settings.main_w,
                         settings.main_h, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER)) {
        report_fatal_error(main_frame, main_client);
        return false;
    }
    // One size-border height plus one title-bar height.
    settings.cascade_step =
        WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER) + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    RECTL client{};
    WinQueryWindowRect(main_client, &client);
    // The cascade cursor starts at the client's top-left corner; for example, a client top of 380
    // and doc_h 300 give next_y 80.
    settings.next_y = client.yTop - settings.doc_h;
    settings.next_x = 0;
    settings.client_w = client.xRight - client.xLeft;
    // Font attributes and cell size return to the defaults here, and load_colours_and_font then
    // applies the user profile's keys on top of them.
    settings.font_attrs = default_font_attrs();
    settings.chr_h = 14;
    settings.chr_w = 8;
    // Clears every slot's client handle and SLOT_SHARED flag before any document window is opened.
    for (DocumentSlot& slot : document_table) {
        slot.client = 0;
        slot.flags &= static_cast<uint8_t>(~SLOT_SHARED);
    }
    load_colours_and_font();
    return true;
}

void run_message_loop()
{
    QMSG qmsg{};
    // WinGetMsg returns false at the quit message, which ends the loop.
    while (WinGetMsg(anchor_block, &qmsg, 0, 0, 0))
        WinDispatchMsg(anchor_block, &qmsg);
}

void shut_down()
{
    // Zeroing the handles afterwards makes a second call skip the destroy.
    if (main_frame)
        WinDestroyWindow(main_frame);
    main_frame = 0;
    main_client = 0;
    WinDestroyMsgQueue(1);
    WinTerminate(anchor_block);
}

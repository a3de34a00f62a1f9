// The main client's commands: each menu or accelerator id and each function key of its own does one
// thing, and closing the main window ends the program.
#include "app/commands.h"

#include "app/about.h"
#include "app/arrange.h"
#include "app/help_window.h"
#include "app/settings.h"
#include "dialogs/colour_dialog.h"
#include "dialogs/command_dialog.h"
#include "dialogs/select_window.h"
#include "dialogs/font_dialog.h"
#include "dialogs/print_dialog.h"
#include "dialogs/allocate_dialog.h"
#include "docs/documents.h"
#include "res/ids.h"
#include "view/shared_state.h"

HDC font_dc = 0;
HPS font_ps = 0;
LONG font_count = 0;
FONTMETRICS* font_list = nullptr;

namespace {

// Room, in records, of the block `font_list` points to: a later Font command reuses the block while
// it is big enough, so no Font dialog still open ever reads freed memory.
LONG font_list_room = 0;

DialogLoadObserver dialog_observer = nullptr;

USHORT* option_flag(USHORT id)
{
    switch (id) {
    case CMD_TAB: return &settings.opt_tab;
    case CMD_STATEMENT_NO: return &settings.opt_statement_no;
    case CMD_KEYWORD: return &settings.opt_keyword;
    case CMD_INCLUDE: return &settings.opt_include;
    default: return nullptr;
    }
}

// Nothing is repainted: each document shows the option at its next paint.
void toggle_option(USHORT id)
{
    USHORT* flag = option_flag(id);
    *flag = *flag ? 0 : 1;
    HWND menu = WinWindowFromID(main_frame, FID_MENU);
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
               MPFROM2SHORT(MIA_CHECKED, *flag ? MIA_CHECKED : 0));
}

// A list too small for the fonts there are is replaced; the dialog is never given a list it cannot
// hold the fonts in.
bool make_room_for_fonts()
{
    if (font_count <= font_list_room)
        return true;
    void* block = nullptr;
    if (DosAllocMem(&block, static_cast<ULONG>(font_count) * sizeof(FONTMETRICS),
                    PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR)
        return false;
    if (font_list != nullptr)
        DosFreeMem(font_list);
    font_list = static_cast<FONTMETRICS*>(block);
    font_list_room = font_count;
    return true;
}

// The Font dialog reads the public fonts through `font_ps` while it starts.
void load_font_dialog()
{
    DEVOPENSTRUC device{nullptr, "DISPLAY"};
    font_dc = DevOpenDC(anchor_block, OD_MEMORY, "*", 2, &device, 0);
    SIZEL size{0, 0};
    font_ps = GpiCreatePS(anchor_block, font_dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    LONG none = 0;
    font_count = GpiQueryFonts(font_ps, QF_PUBLIC, nullptr, &none, sizeof(FONTMETRICS), nullptr);
    if (make_room_for_fonts())
        load_dialog(DLG_FONT);
    GpiDestroyPS(font_ps);
    DevCloseDC(font_dc);
    font_ps = 0;
    font_dc = 0;
}

// The document frame of `current_document`, or 0 when it names no open document.
HWND current_document_frame()
{
    if (current_document == 0)
        return 0;
    const DocumentSlot* slot = find_slot(current_document);
    return slot != nullptr ? slot->frame : 0;
}

void activate_frame(HWND frame)
{
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
}

// F5: the document that last had the focus carries the last command out again at its next paint.
void repeat_last_command()
{
    CommandState.pending = 1;
    WinInvalidateRect(current_document, nullptr, TRUE);
    if (HWND frame = current_document_frame())
        activate_frame(frame);
}

void command_dialog_key()
{
    load_dialog(DLG_COMMAND);
    WinInvalidateRect(current_document, nullptr, TRUE);
    if (HWND frame = current_document_frame()) {
        activate_frame(frame);
        WinInvalidateRect(current_document, nullptr, FALSE);
    }
}

} // namespace

void observe_dialog_loads(DialogLoadObserver observer)
{
    dialog_observer = observer;
}

// The procedure of each dialog template; a dialog not built yet shows nothing.
PFNWP dialog_procedure(ULONG id)
{
    switch (id) {
    case DLG_ALLOCATE: return allocate_dialog_proc;
    case DLG_ABOUT: return about_dialog_proc;
    case DLG_SELECT_WINDOW: return select_window_dialog_proc;
    case DLG_COMMAND: return command_dialog_proc;
    case DLG_COLOUR: return colour_dialog_proc;
    case DLG_FONT: return font_dialog_proc;
    case DLG_PRINT: return print_dialog_proc;
    default: return nullptr;
    }
}

// Loads a new modeless instance of the dialog, on the desktop, owned by the main client. A dialog
// that cannot be loaded is not reported.
void load_dialog(ULONG id)
{
    if (dialog_observer != nullptr)
        dialog_observer(id);
    if (PFNWP procedure = dialog_procedure(id))
        WinLoadDlg(HWND_DESKTOP, main_client, procedure, 0, id, nullptr);
}

void close_documents()
{
    for (const DocumentSlot& slot : document_table)
        if (slot.client != 0 && slot.client != SLOT_RESERVED)
            WinSendMsg(slot.frame, WM_CLOSE, 0, 0);
}

// Nothing is saved: every setting was written when it changed.
MRESULT end_program(HWND hwnd)
{
    close_documents();
    WinPostMsg(hwnd, WM_QUIT, 0, 0);
    return 0;
}

MRESULT on_main_command(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const USHORT id = SHORT1FROMMP(mp1);
    switch (id) {
    case CMD_ALLOCATE: load_dialog(DLG_ALLOCATE); return 0;
    case CMD_TERMINATE: return end_program(hwnd);
    case CMD_COMMAND: load_dialog(DLG_COMMAND); return 0;
    case CMD_TAB:
    case CMD_STATEMENT_NO:
    case CMD_KEYWORD:
    case CMD_INCLUDE: toggle_option(id); return 0;
    case CMD_ABOUT: load_dialog(DLG_ABOUT); return 0;
    case CMD_HELP: show_help(); return 0;
    case CMD_FONT: load_font_dialog(); return 0;
    case CMD_COLOUR: load_dialog(DLG_COLOUR); return 0;
    case CMD_PRINT: load_dialog(DLG_PRINT); return 0;
    case CMD_CASCADE: cascade_documents(); return 0;
    case CMD_TILE: tile_documents(); return 0;
    case CMD_CLOSE_ALL: close_all_windows(); return 0;
    case CMD_SELECT_WINDOW: load_dialog(DLG_SELECT_WINDOW); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Key-down messages of virtual keys only; every other character message is dropped here.
MRESULT on_main_char(MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    if (!(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP))
        return FALSE;
    switch (SHORT2FROMMP(mp2)) {
    case VK_F1: show_help(); return TRUE;
    case VK_F2: load_font_dialog(); return TRUE;
    case VK_F4: load_dialog(DLG_ALLOCATE); return TRUE;
    case VK_F5: repeat_last_command(); return TRUE;
    case VK_F6: command_dialog_key(); return TRUE;
    default: return FALSE;
    }
}

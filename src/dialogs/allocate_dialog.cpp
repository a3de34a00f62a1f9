#include "dialogs/allocate_dialog.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "lang/scanners.h"
#include "lang/tables.h"
#include "res/dialogs.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int DRIVE_COUNT = 26;
constexpr ULONG FILES_ONLY = 0; // regular files that are not hidden
constexpr ULONG DIRECTORIES_ONLY = MUST_HAVE_DIRECTORY | FILE_DIRECTORY;
constexpr char EXE_SUFFIX[] = ".EXE";

// The argument block of a transfer: the programme's name, a zero, the combo box text, two zeros.
constexpr int32_t TRANSFER_ARGS_SIZE = sizeof(AppSettings::transfer_pgm) + ALLOC_NAME_SIZE + 2;
constexpr LONG OBJECT_NAME_SIZE = 100;
constexpr ULONG OUTCOME_STYLE = MB_OK | MB_INFORMATION | MB_MOVEABLE;

void set_pointer(LONG pointer)
{
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, pointer, FALSE));
}

// The text of the list's selected item into `name` (ALLOC_NAME_SIZE bytes): empty when none is, and
// when the item lies beyond what a 16-bit index reaches (a directory of more files than that), so
// that a cut index never names another file.
void selected_item(HWND dialog, USHORT list, char* name)
{
    name[0] = 0;
    const LONG row =
        LONGFROMMR(WinSendDlgItemMsg(dialog, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (row >= 0 && row <= INT16_MAX)
        WinSendDlgItemMsg(dialog, list, LM_QUERYITEMTEXT, MPFROM2SHORT(row, ALLOC_NAME_SIZE), MPFROMP(name));
}

// Every entry the search finds, sorted into the list; a failing call ends the search and what was
// found stays listed.
void list_entries(HWND dialog, USHORT list, ULONG attributes)
{
    WinSendDlgItemMsg(dialog, list, LM_DELETEALL, 0, 0);
    HDIR search = HDIR_CREATE;
    FILEFINDBUF3 found{};
    ULONG count = 1;
    APIRET rc = DosFindFirst("*.*", &search, attributes, &found, sizeof(found), &count, FIL_STANDARD);
    while (rc == 0 && count != 0) {
        WinSendDlgItemMsg(dialog, list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING),
                          MPFROMP(found.achName));
        count = 1;
        rc = DosFindNext(search, &found, sizeof(found), &count);
    }
    if (search != HDIR_CREATE)
        DosFindClose(search);
}

// The letters of the drives that exist as the spin button's items, the current drive chosen.
void list_drives(HWND dialog)
{
    ULONG current = 0;
    ULONG map = 0;
    DosQueryCurrentDisk(&current, &map);
    char letters[DRIVE_COUNT + 1] = {};
    const char* items[DRIVE_COUNT] = {};
    LONG count = 0;
    LONG chosen = 0;
    for (int drive = 0; drive < DRIVE_COUNT; ++drive) {
        if (!(map & (1u << drive)))
            continue;
        letters[count] = static_cast<char>('A' + drive);
        items[count] = &letters[count];
        if (static_cast<ULONG>(drive + 1) == current)
            chosen = count;
        ++count;
    }
    // Each item runs to the end of the letters; the limit of one character ends it.
    WinSendDlgItemMsg(dialog, DID_ALLOC_DRIVE, SPBM_SETTEXTLIMIT, MPFROMSHORT(1), 0);
    WinSendDlgItemMsg(dialog, DID_ALLOC_DRIVE, SPBM_SETARRAY, MPFROMP(items), MPFROMLONG(count));
    WinSendDlgItemMsg(dialog, DID_ALLOC_DRIVE, SPBM_SETCURRENTVALUE, MPFROMLONG(chosen), 0);
}

// The title names the current directory (empty in the root and when it cannot be queried), then
// both lists and the drives are read again.
void refresh_listing(HWND dialog)
{
    char directory[ALLOC_NAME_SIZE];
    ULONG length = sizeof(directory);
    if (DosQueryCurrentDir(0, directory, &length) != 0)
        directory[0] = 0;
    WinSetWindowText(dialog, directory);
    list_entries(dialog, DID_ALLOC_FILES, FILES_ONLY);
    list_entries(dialog, DID_ALLOC_DIRS, DIRECTORIES_ONLY);
    list_drives(dialog);
}

MRESULT on_init(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    for (const char* entry : FileNameHistory.entries)
        WinSendDlgItemMsg(dialog, DID_ALLOC_NAME, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING),
                          MPFROMP(entry));
    refresh_listing(dialog);
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

// The spin button's letter becomes the current drive; a drive that cannot be made current changes
// nothing.
void change_drive(HWND dialog)
{
    char letter[2] = {};
    WinSendDlgItemMsg(dialog, DID_ALLOC_DRIVE, SPBM_QUERYVALUE, MPFROMP(letter),
                      MPFROM2SHORT(sizeof(letter), SPBQ_ALWAYSUPDATE));
    if (DosSetDefaultDisk(static_cast<ULONG>(static_cast<unsigned char>(letter[0])) - 64) == 0)
        refresh_listing(dialog);
}

// A directory that cannot be entered leaves the listing of the unchanged one.
void enter_directory(HWND dialog)
{
    char name[ALLOC_NAME_SIZE];
    selected_item(dialog, DID_ALLOC_DIRS, name);
    DosSetCurrentDir(name);
    refresh_listing(dialog);
}

// Ends the dialog and opens `name` as given; a name that cannot be opened is reported by the main
// window's next paint.
void open_file(HWND dialog, const char* name, LanguageId language)
{
    WinDismissDlg(dialog, 0);
    set_pointer(SPTR_WAIT);
    open_document(name, main_client, language);
    set_pointer(SPTR_ARROW);
}

// A typed name gets its language whatever the case of its file type; a listed one as it is spelt.
void open_typed_or_selected(HWND dialog)
{
    char name[ALLOC_NAME_SIZE];
    WinQueryDlgItemText(dialog, DID_ALLOC_NAME, sizeof(name), name);
    if (name[0] == 0) {
        selected_item(dialog, DID_ALLOC_FILES, name);
        open_file(dialog, name, language_of_name(name));
        return;
    }
    add_to_history(name);
    open_file(dialog, name, language_of_typed_name(name));
}

void open_listed(HWND dialog)
{
    char name[ALLOC_NAME_SIZE];
    selected_item(dialog, DID_ALLOC_FILES, name);
    open_file(dialog, name, language_of_name(name));
}

// The combo box text names the profile file of the next start; empty means none.
void store_profile_name(HWND dialog)
{
    char name[ALLOC_NAME_SIZE];
    WinQueryDlgItemText(dialog, DID_ALLOC_NAME, sizeof(name), name);
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "Profile", name);
    WinDismissDlg(dialog, 0);
}

void show_outcome(const char* text, const char* title)
{
    WinMessageBox(HWND_DESKTOP, main_frame, text, title, MESSAGE_BOX_ID, OUTCOME_STYLE);
}

// Runs the transfer programme with the combo box text as its argument and waits for its end;
// success is its result code 0 alone. The dialog stays open and nothing is opened.
void transfer(HWND dialog)
{
    char text[ALLOC_NAME_SIZE];
    WinQueryDlgItemText(dialog, DID_ALLOC_NAME, sizeof(text), text);
    if (text[0] == 0)
        return;
    char programme[sizeof(AppSettings::transfer_pgm) + sizeof(EXE_SUFFIX)];
    std::snprintf(programme, sizeof(programme), "%s%s", settings.transfer_pgm, EXE_SUFFIX);
    char arguments[TRANSFER_ARGS_SIZE] = {};
    const std::size_t nameLength = std::strlen(settings.transfer_pgm);
    std::memcpy(arguments, settings.transfer_pgm, nameLength);
    std::memcpy(arguments + nameLength + 1, text, std::strlen(text));
    char objectName[OBJECT_NAME_SIZE] = {};
    RESULTCODES result{};
    const APIRET rc =
        DosExecPgm(objectName, OBJECT_NAME_SIZE, EXEC_SYNC, arguments, nullptr, &result, programme);
    char message[160];
    if (rc != 0) {
        std::snprintf(message, sizeof(message), "Transfer programme failed, \n DosExecPgm rc=%5.5ld ! \n ",
                      static_cast<long>(rc));
        show_outcome(message, "Transfer error !");
    } else if (result.codeResult != 0) {
        std::snprintf(message, sizeof(message),
                      "Transfer programme failed ! \n Terminate=%5.5ld  Result=%5.5ld.",
                      static_cast<long>(result.codeTerminate), static_cast<long>(result.codeResult));
        show_outcome(message, "Transfer error !");
    } else {
        add_to_history(text);
        show_outcome("Host transfer successful !", "Transfer Ok !");
    }
}

// Escape (DID_CANCEL) and any other command leave the dialog open.
MRESULT on_command(HWND dialog, MPARAM mp1)
{
    switch (SHORT1FROMMP(mp1)) {
    case DID_ALLOC_OK: change_drive(dialog); break;
    case DID_ALLOC_ENTER: open_typed_or_selected(dialog); break;
    case DID_ALLOC_CANCEL: WinDismissDlg(dialog, 0); break;
    case DID_ALLOC_PROFILE: store_profile_name(dialog); break;
    case DID_ALLOC_TRANSFER: transfer(dialog); break;
    default: break;
    }
    return 0;
}

// The Profile button in the dialog's own colours: yellow text while pressed, pink as the default
// button, red otherwise, in a red outline.
void paint_profile_button(const USERBUTTON* button)
{
    RECTL rect{};
    WinQueryWindowRect(button->hwnd, &rect);
    WinFillRect(button->hps, &rect, SYSCLR_BUTTONMIDDLE);
    const LONG text = (button->fsState & BDS_HILITED)   ? CLR_YELLOW
                      : (button->fsState & BDS_DEFAULT) ? CLR_PINK
                                                        : CLR_RED;
    WinDrawText(button->hps, -1, "Profile", &rect, text, CLR_PALEGRAY, DT_CENTER | DT_VCENTER);
    GpiSetColor(button->hps, CLR_RED);
    const POINTL lowerLeft{rect.xLeft, rect.yBottom};
    // The rectangle ends before its right and top edges; the box takes both corners in.
    const POINTL upperRight{rect.xRight - 1, rect.yTop - 1};
    GpiMove(button->hps, &lowerLeft);
    GpiBox(button->hps, DRO_OUTLINE, &upperRight, 0, 0);
}

MRESULT on_control(HWND dialog, MPARAM mp1, MPARAM mp2)
{
    const USHORT id = SHORT1FROMMP(mp1);
    const USHORT code = SHORT2FROMMP(mp1);
    if (id == DID_ALLOC_DIRS && code == LN_ENTER)
        enter_directory(dialog);
    else if (id == DID_ALLOC_FILES && code == LN_ENTER)
        open_listed(dialog);
    else if (id == DID_ALLOC_PROFILE && code == BN_PAINT)
        paint_profile_button(static_cast<const USERBUTTON*>(PVOIDFROMMP(mp2)));
    return 0;
}

} // namespace

MRESULT allocate_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: return on_init(dialog, msg, mp1, mp2);
    case WM_COMMAND: return on_command(dialog, mp1);
    case WM_CONTROL: return on_control(dialog, mp1, mp2);
    default: return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

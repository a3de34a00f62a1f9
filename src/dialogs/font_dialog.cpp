#include "dialogs/font_dialog.h"

#include "app/commands.h"
#include "app/settings.h"
#include "docs/documents.h"
#include "res/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A face name as the list boxes hold it: at most 31 characters and the zero.
constexpr LONG FACE_ROOM = 32;
// A size as "%2.2hd" gives it, read back as at most 3 characters.
constexpr LONG SIZE_ROOM = 4;

bool is_outline(const FONTMETRICS& fm)
{
    return (fm.fsDefn & FM_DEFN_OUTLINE) != 0;
}

// A record the document windows can draw with: a bitmap font at least as tall as it is wide.
bool is_usable(const FONTMETRICS& fm)
{
    return !is_outline(fm) && fm.lMaxBaselineExt >= fm.lAveCharWidth;
}

// The record's face name; szFacename need not end in a zero when it fills all 32 bytes.
void copy_face(char (&out)[sizeof(FONTMETRICS::szFacename) + 1], const FONTMETRICS& fm)
{
    std::memcpy(out, fm.szFacename, sizeof fm.szFacename);
    out[sizeof fm.szFacename] = '\0';
}

bool has_face(const FONTMETRICS& fm, const char* face)
{
    return std::strncmp(fm.szFacename, face, sizeof fm.szFacename) == 0;
}

SHORT search_item(HWND dialog, ULONG list, const char* text)
{
    return static_cast<SHORT>(SHORT1FROMMR(WinSendDlgItemMsg(
        dialog, list, LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST), MPFROMP(text))));
}

// Adds the text sorted unless the list holds it already.
void insert_once(HWND dialog, ULONG list, const char* text)
{
    if (search_item(dialog, list, text) == LIT_NONE)
        WinSendDlgItemMsg(dialog, list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(text));
}

// The text of the list's selected item, empty when nothing is selected.
void selected_text(HWND dialog, ULONG list, char* buffer, LONG room)
{
    buffer[0] = '\0';
    const SHORT index = static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
    if (index != LIT_NONE)
        WinSendDlgItemMsg(dialog, list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, room), MPFROMP(buffer));
}

// The first usable record of the selected face at the selected size, or null. A size that is not a
// whole number of points never matches: the list shows whole points only.
const FONTMETRICS* chosen_record(HWND dialog)
{
    char face[FACE_ROOM];
    char size[SIZE_ROOM];
    selected_text(dialog, DID_FONT_FACES, face, sizeof face);
    selected_text(dialog, DID_FONT_SIZES, size, sizeof size);
    const long wanted = std::atol(size) * 10;
    for (LONG i = 0; i < font_count; ++i) {
        const FONTMETRICS& fm = font_list[i];
        if (has_face(fm, face) && fm.sNominalPointSize == wanted && is_usable(fm))
            return &fm;
    }
    return nullptr;
}

void show_cell(HWND dialog, ULONG field, LONG pels)
{
    char text[16];
    std::snprintf(text, sizeof text, "%3.3ld", static_cast<long>(pels));
    WinSetDlgItemText(dialog, field, text);
}

// Opening the dialog makes the fonts regular until Bold or Italic is clicked.
void on_init(HWND dialog)
{
    settings.bold = 0;
    settings.italic = 0;
    settings.font_attrs.fsSelection = 0;
    LONG returned = font_count;
    GpiQueryFonts(font_ps, QF_PUBLIC, nullptr, &returned, sizeof(FONTMETRICS), font_list);
    WinSendDlgItemMsg(dialog, DID_FONT_FACES, LM_DELETEALL, 0, 0);
    for (LONG i = 0; i < returned; ++i) {
        if (is_outline(font_list[i]))
            continue;
        char face[sizeof(FONTMETRICS::szFacename) + 1];
        copy_face(face, font_list[i]);
        insert_once(dialog, DID_FONT_FACES, face);
    }
    const SHORT shipped = search_item(dialog, DID_FONT_FACES, DEFAULT_FACE);
    if (shipped != LIT_NONE)
        WinSendDlgItemMsg(dialog, DID_FONT_FACES, LM_SELECTITEM, MPFROMSHORT(shipped), MPFROMSHORT(TRUE));
}

// Lists the whole-point sizes of the face and selects the first, which shows its cell.
void on_face_chosen(HWND dialog)
{
    char face[FACE_ROOM];
    selected_text(dialog, DID_FONT_FACES, face, sizeof face);
    WinSendDlgItemMsg(dialog, DID_FONT_SIZES, LM_DELETEALL, 0, 0);
    for (LONG i = 0; i < font_count; ++i) {
        const FONTMETRICS& fm = font_list[i];
        if (!has_face(fm, face) || is_outline(fm))
            continue;
        char size[16];
        std::snprintf(size, sizeof size, "%2.2hd", static_cast<SHORT>(fm.sNominalPointSize / 10));
        insert_once(dialog, DID_FONT_SIZES, size);
    }
    WinSendDlgItemMsg(dialog, DID_FONT_SIZES, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

// A size with no usable record leaves the fields as they were.
void on_size_chosen(HWND dialog)
{
    if (const FONTMETRICS* fm = chosen_record(dialog)) {
        show_cell(dialog, DID_FONT_WIDTH, fm->lAveCharWidth);
        show_cell(dialog, DID_FONT_HEIGHT, fm->lMaxBaselineExt);
    }
}

// Bold and Italic take effect at once, before Enter; neither clears the other's flag, and the
// selection flags keep the one clicked last.
void on_control(HWND dialog, USHORT id, USHORT code)
{
    switch (id) {
    case DID_FONT_FACES:
        if (code == LN_SELECT)
            on_face_chosen(dialog);
        break;
    case DID_FONT_SIZES:
        if (code == LN_SELECT)
            on_size_chosen(dialog);
        break;
    case DID_FONT_BOLD:
        settings.bold = 1;
        settings.font_attrs.fsSelection = FATTR_SEL_BOLD;
        break;
    case DID_FONT_ITALIC:
        settings.italic = 1;
        settings.font_attrs.fsSelection = FATTR_SEL_ITALIC;
        break;
    default: break;
    }
}

void write_long(const char* key, LONG value)
{
    PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, key, &value, sizeof value);
}

void write_flag(const char* key, USHORT value)
{
    PrfWriteProfileData(HINI_USERPROFILE, PROFILE_APP, key, &value, sizeof value);
}

// All five keys are written even when no record matched, so the profile always holds the font in use.
void on_enter(HWND dialog)
{
    if (const FONTMETRICS* fm = chosen_record(dialog)) {
        std::memcpy(settings.font_attrs.szFacename, fm->szFacename, sizeof settings.font_attrs.szFacename);
        settings.font_attrs.lMatch = fm->lMatch;
        settings.font_attrs.lMaxBaselineExt = fm->lMaxBaselineExt;
        settings.font_attrs.lAveCharWidth = fm->lAveCharWidth;
        settings.chr_h = fm->lMaxBaselineExt;
        settings.chr_w = fm->lAveCharWidth;
    }
    WinDismissDlg(dialog, 0);
    char face[sizeof settings.font_attrs.szFacename + 1] = {};
    std::memcpy(face, settings.font_attrs.szFacename, sizeof settings.font_attrs.szFacename);
    PrfWriteProfileString(HINI_USERPROFILE, PROFILE_APP, "Font", face);
    write_long("Chrh", settings.chr_h);
    write_long("Chrw", settings.chr_w);
    write_flag("Bold", settings.bold);
    write_flag("Italic", settings.italic);
    WinInvalidateRect(current_document, nullptr, TRUE);
}

} // namespace

// Cancel and every other command end the dialog through the default procedure and save nothing.
MRESULT font_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: on_init(dialog); break;
    case WM_CONTROL: on_control(dialog, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_FONT_ENTER)
            on_enter(dialog);
        break;
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

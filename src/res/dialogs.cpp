// Dialog templates in dialog units, origin at the lower left of the dialog; controls in tab order.
#include "res/dialogs.h"

#include "platform/pm_support.h"
#include "res/resources.h"

#include <iterator>

namespace {

constexpr ULONG DIALOG_FRAME = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
constexpr ULONG LINE_OF_TEXT = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP;

const DlgItemDef ABOUT_BOX[] = {
    {DLG_ABOUT, WC_FRAME, "About", 67, 85, 266, 91, DIALOG_FRAME, FCF_TITLEBAR | FCF_SYSMENU},
    {DID_ABOUT_ICON, WC_STATIC, "#256", 14, 50, 24, 26, WS_VISIBLE | SS_ICON, 0},
    {DID_ABOUT_TITLE, WC_STATIC, "Zorva source browser", 50, 64, 200, 8, LINE_OF_TEXT, 0},
    {DID_ABOUT_DATE, WC_STATIC, "December 2026", 50, 50, 200, 8, LINE_OF_TEXT, 0},
    {DID_ABOUT_OK, WC_BUTTON, "Ok", 6, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
// Labels above the controls they name; each starts a group of its own.
constexpr ULONG CENTRED_LABEL = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_TOP;
constexpr ULONG LEFT_LABEL = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP;
constexpr ULONG LIST = WS_VISIBLE | WS_TABSTOP;
constexpr ULONG PUSH_BUTTON = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG SHOWN_VALUE = WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL;

const DlgItemDef FONT_DIALOG[] = {
    {DLG_FONT, WC_FRAME, "Font", 73, 56, 243, 150, DIALOG_FRAME, FCF_TITLEBAR | FCF_SYSMENU},
    {1, WC_STATIC, "Font facename", 20, 135, 80, 10, CENTRED_LABEL, 0},
    {DID_FONT_FACES, WC_LISTBOX, "", 10, 50, 140, 80, LIST, 0},
    {3, WC_STATIC, "Point", 160, 135, 30, 10, CENTRED_LABEL, 0},
    {DID_FONT_SIZES, WC_LISTBOX, "", 160, 50, 30, 80, LIST, 0},
    {DID_FONT_BOLD, WC_BUTTON, "Bold", 200, 100, 40, 20, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {DID_FONT_ITALIC, WC_BUTTON, "Italic", 200, 85, 40, 20, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {7, WC_STATIC, "Character Width", 10, 20, 80, 20, CENTRED_LABEL, 0},
    {DID_FONT_WIDTH, WC_ENTRYFIELD, "8", 92, 30, 20, 10, SHOWN_VALUE, 0},
    {9, WC_STATIC, "Character Height", 115, 20, 80, 20, CENTRED_LABEL, 0},
    {DID_FONT_HEIGHT, WC_ENTRYFIELD, "12", 200, 30, 20, 10, SHOWN_VALUE, 0},
    {DID_FONT_ENTER, WC_BUTTON, "Enter", 39, 5, 60, 20, PUSH_BUTTON | BS_DEFAULT, 0},
    {DID_FONT_CANCEL, WC_BUTTON, "Cancel", 140, 5, 60, 20, PUSH_BUTTON, 0},
};

const DlgItemDef PRINT_DIALOG[] = {
    {DLG_PRINT, WC_FRAME, "Print", 99, 100, 189, 95, DIALOG_FRAME, FCF_TITLEBAR | FCF_SYSMENU},
    {DID_PRINT_START, WC_ENTRYFIELD, "1", 29, 38, 32, 8, SHOWN_VALUE | WS_TABSTOP, 0},
    {DID_PRINT_END, WC_ENTRYFIELD, "*", 119, 38, 32, 8, SHOWN_VALUE | WS_TABSTOP, 0},
    {DID_PRINT_PRINT, WC_BUTTON, "Print", 26, 12, 40, 14, PUSH_BUTTON | BS_DEFAULT, 0},
    {DID_PRINT_CANCEL, WC_BUTTON, "Cancel", 115, 11, 40, 14, PUSH_BUTTON, 0},
    {DID_PRINT_PORT, WC_SPINBUTTON, "", 75, 71, 48, 12,
     WS_VISIBLE | WS_GROUP | WS_TABSTOP | SPBS_MASTER | SPBS_READONLY, 0},
    {806, WC_STATIC, "Start record", 22, 54, 53, 8, LEFT_LABEL, 0},
    {807, WC_STATIC, "End record", 112, 54, 55, 8, LEFT_LABEL, 0},
};

static_assert(RES_MAIN == 256, "the About box shows the main window's icon");

} // namespace

void register_dialog_templates()
{
    PmRegisterDialog(DLG_ABOUT, ABOUT_BOX, std::size(ABOUT_BOX));
    PmRegisterDialog(DLG_FONT, FONT_DIALOG, std::size(FONT_DIALOG));
    PmRegisterDialog(DLG_PRINT, PRINT_DIALOG, std::size(PRINT_DIALOG));
}

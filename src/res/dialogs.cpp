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
static_assert(RES_MAIN == 256, "the About box shows the main window's icon");

const DlgItemDef SELECT_WINDOW[] = {
    {DLG_SELECT_WINDOW, WC_FRAME, "Select Window", 106, 110, 183, 84, DIALOG_FRAME,
     FCF_TITLEBAR | FCF_SYSMENU},
    {DID_SELECT_LIST, WC_LISTBOX, "", 5, 29, 173, 52, WS_VISIBLE | WS_TABSTOP | LS_HORZSCROLL, 0},
    {DID_SELECT_SELECT, WC_BUTTON, "Select", 26, 7, 40, 14,
     WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 0},
    {DID_SELECT_CANCEL, WC_BUTTON, "Cancel", 109, 6, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};

constexpr ULONG PUSH_BUTTON = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG CENTRED_TEXT = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_TOP;
constexpr ULONG LIST = WS_VISIBLE | WS_TABSTOP;

const DlgItemDef COMMAND_BOX[] = {
    {DLG_COMMAND, WC_FRAME, "Command", 77, 73, 233, 115, DIALOG_FRAME, FCF_TITLEBAR | FCF_SYSMENU},
    {DID_COMMAND_TEXT, WC_COMBOBOX, "", 16, 44, 200, 35, WS_VISIBLE | WS_GROUP | WS_TABSTOP | CBS_DROPDOWN,
     0},
    {DID_COMMAND_LABEL, WC_STATIC, "Enter Command", 18, 88, 108, 8, LINE_OF_TEXT | WS_GROUP, 0},
    {DID_COMMAND_ENTER, WC_BUTTON, "Enter", 50, 20, 40, 20, PUSH_BUTTON | BS_DEFAULT, 0},
    {DID_COMMAND_CANCEL, WC_BUTTON, "Cancel", 139, 20, 40, 20, PUSH_BUTTON, 0},
};

const DlgItemDef COLOUR_BOX[] = {
    {DLG_COLOUR, WC_FRAME, "Colour", 64, 56, 277, 150, DIALOG_FRAME,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_NOBYTEALIGN},
    {DID_COLOUR_TARGET_LABEL, WC_STATIC, "Key_word", 20, 135, 80, 10, CENTRED_TEXT, 0},
    {DID_COLOUR_TARGETS, WC_LISTBOX, "", 10, 50, 140, 80, LIST, 0},
    {DID_COLOUR_LABEL, WC_STATIC, "Colour", 200, 135, 30, 10, CENTRED_TEXT, 0},
    {DID_COLOUR_COLOURS, WC_LISTBOX, "", 160, 50, 100, 80, LIST, 0},
    {DID_COLOUR_ENTER, WC_BUTTON, "Enter", 43, 14, 60, 20, PUSH_BUTTON | BS_DEFAULT, 0},
    {DID_COLOUR_CANCEL, WC_BUTTON, "Cancel", 182, 15, 60, 20, PUSH_BUTTON, 0},
};

} // namespace

void register_dialog_templates()
{
    PmRegisterDialog(DLG_ABOUT, ABOUT_BOX, std::size(ABOUT_BOX));
    PmRegisterDialog(DLG_SELECT_WINDOW, SELECT_WINDOW, std::size(SELECT_WINDOW));
    PmRegisterDialog(DLG_COMMAND, COMMAND_BOX, std::size(COMMAND_BOX));
    PmRegisterDialog(DLG_COLOUR, COLOUR_BOX, std::size(COLOUR_BOX));
}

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

} // namespace

void register_dialog_templates()
{
    PmRegisterDialog(DLG_ABOUT, ABOUT_BOX, std::size(ABOUT_BOX));
    PmRegisterDialog(DLG_SELECT_WINDOW, SELECT_WINDOW, std::size(SELECT_WINDOW));
}

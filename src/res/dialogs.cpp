// Dialog templates in dialog units, origin at the lower left of the dialog; controls in tab order.
#include "res/dialogs.h"

#include "platform/pm_support.h"
#include "res/resources.h"

#include <iterator>

namespace {

// This is the frame style of both dialogs.
constexpr ULONG DIALOG_FRAME = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
constexpr ULONG LINE_OF_TEXT = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP;

// The first entry is the dialog frame itself, and the controls follow. Since y counts from the
// bottom, the Ok button at y 5 sits along the lower edge.
const DlgItemDef ABOUT_BOX[] = {
    {DLG_ABOUT, WC_FRAME, "About", 67, 85, 266, 91, DIALOG_FRAME, FCF_TITLEBAR | FCF_SYSMENU},
    {DID_ABOUT_ICON, WC_STATIC, "#256", 14, 50, 24, 26, WS_VISIBLE | SS_ICON, 0},
    {DID_ABOUT_TITLE, WC_STATIC, "Zorva source browser", 50, 64, 200, 8, LINE_OF_TEXT, 0},
    {DID_ABOUT_DATE, WC_STATIC, "December 2026", 50, 50, 200, 8, LINE_OF_TEXT, 0},
    {DID_ABOUT_OK, WC_BUTTON, "Ok", 6, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
// Each label starts a new group.
constexpr ULONG GROUP_LABEL = LINE_OF_TEXT | WS_GROUP;
constexpr ULONG BUTTON = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const DlgItemDef ALLOCATE[] = {
    {DLG_ALLOCATE, WC_FRAME, "Dialog Title", 69, 56, 247, 152, DIALOG_FRAME, FCF_TITLEBAR | FCF_SYSMENU},
    {107, WC_STATIC, "File", 10, 85, 20, 8, GROUP_LABEL, 0},
    {108, WC_STATIC, "Directory", 130, 85, 49, 8, GROUP_LABEL, 0},
    {DID_ALLOC_FILES, WC_LISTBOX, "", 10, 35, 115, 50, WS_VISIBLE | WS_TABSTOP, 0},
    {DID_ALLOC_DIRS, WC_LISTBOX, "", 130, 35, 110, 50, WS_VISIBLE | WS_TABSTOP, 0},
    {111, WC_STATIC, "Open file name", 32, 136, 87, 8, GROUP_LABEL, 0},
    {DID_ALLOC_NAME, WC_COMBOBOX, "", 30, 105, 177, 28, WS_VISIBLE | WS_GROUP | WS_TABSTOP | CBS_DROPDOWN, 0},
    {104, WC_STATIC, "Drive", 50, 101, 33, 8, GROUP_LABEL, 0},
    {DID_ALLOC_DRIVE, WC_SPINBUTTON, "", 90, 100, 31, 12,
     WS_VISIBLE | WS_GROUP | WS_TABSTOP | SPBS_MASTER | SPBS_READONLY, 0},
    {DID_ALLOC_OK, WC_BUTTON, "Ok", 142, 98, 33, 15, BUTTON, 0},
    {DID_ALLOC_ENTER, WC_BUTTON, "Enter", 19, 5, 40, 20, BUTTON | BS_DEFAULT, 0},
    {DID_ALLOC_CANCEL, WC_BUTTON, "Cancel", 74, 5, 40, 20, BUTTON, 0},
    {DID_ALLOC_TRANSFER, WC_BUTTON, "Transfer", 126, 5, 45, 20, BUTTON, 0},
    {DID_ALLOC_PROFILE, WC_BUTTON, "Profile", 183, 5, 40, 20, WS_VISIBLE | WS_TABSTOP | BS_USERBUTTON, 0},
};

static_assert(RES_MAIN == 256, "the About box shows the main window's icon");

} // namespace

void register_dialog_templates()
{
    // The count passed includes the frame entry.
    PmRegisterDialog(DLG_ABOUT, ABOUT_BOX, std::size(ABOUT_BOX));
    PmRegisterDialog(DLG_ALLOCATE, ALLOCATE, std::size(ALLOCATE));
}

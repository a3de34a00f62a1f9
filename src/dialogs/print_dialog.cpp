#include "dialogs/print_dialog.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "res/dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// The port names, cut from one string: item i starts at 4 * i and the spin button's text limit of 4
// ends it. The spin button shows them for as long as the dialog exists.
constexpr char PORT_NAMES[] = "LPT1LPT2LPT3";
constexpr USHORT PORT_NAME_LENGTH = 4;
const char* const PORT_ITEMS[] = {PORT_NAMES, PORT_NAMES + 4, PORT_NAMES + 8};
static_assert(sizeof PORT_NAMES - 1 == std::size(PORT_ITEMS) * PORT_NAME_LENGTH, "three names of four");

// A record number is read from at most 7 characters, as atoi reads them: no digits give 0.
constexpr LONG NUMBER_ROOM = 8;

constexpr char CRLF[] = "\r\n";

// Anything but success is said, never passed off as a print.
void report(const char* text)
{
    WinMessageBox(HWND_DESKTOP, main_frame, text, "Error Msg", MESSAGE_BOX_ID,
                  MB_CANCEL | MB_ERROR | MB_MOVEABLE);
}

void report_port(const char* format, const char* port)
{
    char text[64];
    std::snprintf(text, sizeof text, format, port);
    report(text);
}

void on_init(HWND dialog)
{
    WinSendDlgItemMsg(dialog, DID_PRINT_PORT, SPBM_SETTEXTLIMIT, MPFROMSHORT(PORT_NAME_LENGTH), 0);
    WinSendDlgItemMsg(dialog, DID_PRINT_PORT, SPBM_SETARRAY, MPFROMP(PORT_ITEMS),
                      MPFROMSHORT(static_cast<SHORT>(std::size(PORT_ITEMS))));
    WinSendDlgItemMsg(dialog, DID_PRINT_PORT, SPBM_SETCURRENTVALUE, MPFROMLONG(0), 0);
}

// The 1-based record number in the field, made 0-based: -1 for "*" and anything without digits.
int32_t field_record(HWND dialog, ULONG field)
{
    char text[NUMBER_ROOM] = {};
    WinQueryDlgItemText(dialog, field, sizeof text, text);
    return std::atoi(text) - 1;
}

APIRET write_bytes(HFILE port, const void* bytes, ULONG length)
{
    ULONG written = 0;
    return DosWrite(port, bytes, length, &written);
}

// Each record's bytes as they stand, tabs and all, then CR LF; nothing before or after. Stops at the
// first record past the end and at the first write that fails.
APIRET write_records(HFILE port, const DocumentSlot* slot, int32_t first, int32_t last)
{
    for (int32_t index = first; index <= last; ++index) {
        const LineEntry* record = find_record(slot, index);
        if (record == nullptr)
            return NO_ERROR;
        if (APIRET rc = write_bytes(port, record_start(slot, record), record->length); rc != NO_ERROR)
            return rc;
        if (APIRET rc = write_bytes(port, CRLF, sizeof CRLF - 1); rc != NO_ERROR)
            return rc;
    }
    return NO_ERROR;
}

// With no document window current there is nothing to print, and the port is left closed.
void print_range(HWND dialog)
{
    char port_name[PORT_NAME_LENGTH + 1] = {};
    WinSendDlgItemMsg(dialog, DID_PRINT_PORT, SPBM_QUERYVALUE, MPFROMP(port_name),
                      MPFROM2SHORT(sizeof port_name, SPBQ_ALWAYSUPDATE));
    int32_t first = field_record(dialog, DID_PRINT_START);
    int32_t last = field_record(dialog, DID_PRINT_END);
    if (first < 0)
        first = 0;
    const DocumentSlot* slot = find_slot(current_document);
    if (slot == nullptr) {
        report("No document to print !");
        return;
    }
    HFILE port = 0;
    ULONG action = 0;
    if (DosOpen(port_name, &port, &action, 0, FILE_NORMAL,
                OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_NOINHERIT |
                    OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_WRITE_THROUGH,
                nullptr) != NO_ERROR) {
        report_port("Can not open %s !", port_name);
        return;
    }
    if (last < first)
        last = slot->records - 1;
    const APIRET written = write_records(port, slot, first, last);
    // Closing hands the output to the spooler, which may refuse it even after every write went through.
    const APIRET closed = DosClose(port);
    if (written != NO_ERROR || closed != NO_ERROR)
        report_port("Can not print to %s !", port_name);
}

} // namespace

// Cancel and every other command end the dialog through the default procedure.
MRESULT print_dialog_proc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG: on_init(dialog); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_PRINT_PRINT) {
            print_range(dialog);
            WinDismissDlg(dialog, 0);
        }
        break;
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

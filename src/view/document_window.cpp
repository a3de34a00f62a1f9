// The window procedure of the document windows. A document window keeps nothing of its own: every
// handler finds its slot in the document table by the client handle.
#include "view/docview.h"
#include "view/scrolling.h"

#include "app/settings.h"
#include "docs/documents.h"
#include "view/mouse.h"

namespace {

// The opener stores the client only after creation, so normally the first paint sets the bar.
void on_create(HWND hwnd)
{
    const DocumentSlot* slot = find_slot(hwnd);
    if (slot != nullptr && slot->records >= 1)
        set_vertical_scroll_bar(slot);
}

// On deactivation the window named by mp2 becomes the current document.
void on_activate(MPARAM mp1, MPARAM mp2)
{
    if (SHORT1FROMMP(mp1) == 0)
        current_document = HWNDFROMMP(mp2);
}

void on_focus_change(HWND hwnd, MPARAM mp2)
{
    if (SHORT1FROMMP(mp2) == 1)
        current_document = hwnd;
}

// A label window only goes away; a document first closes the label windows that show its text,
// then releases the text and the index, once.
void on_close(HWND hwnd)
{
    DocumentSlot* slot = find_slot(hwnd);
    if (slot == nullptr)
        return;
    const HWND frame = slot->frame;
    if (!(slot->flags & SLOT_SHARED)) {
        for (DocumentSlot& other : document_table) {
            if (other.client != 0 && (other.flags & SLOT_SHARED) && other.text == slot->text)
                WinSendMsg(other.frame, WM_CLOSE, 0, 0);
        }
        free_document_memory(slot);
    }
    WinDestroyWindow(frame);
}

// Empties the slot; an owner still holding its memory (destroyed without a close) releases it here.
void on_destroy(HWND hwnd)
{
    DocumentSlot* slot = find_slot(hwnd);
    if (slot == nullptr)
        return;
    if (slot->flags & SLOT_SHARED)
        slot->flags &= static_cast<uint8_t>(~SLOT_SHARED);
    else
        free_document_memory(slot);
    slot->client = 0;
}

} // namespace

MRESULT document_window_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE: on_create(hwnd); return 0;
    case WM_ACTIVATE: on_activate(mp1, mp2); return 0;
    case WM_FOCUSCHANGE: on_focus_change(hwnd, mp2); break;
    case WM_HELP: WinPostMsg(main_client, WM_HELP, 0, 0); return 0;
    case WM_ERASEBACKGROUND: return TRUE;
    case WM_PAINT: paint_document_window(hwnd); return 0;
    case WM_CLOSE: on_close(hwnd); return 0;
    case WM_DESTROY: on_destroy(hwnd); break;
    case WM_VSCROLL:
        if (on_vertical_scroll(hwnd, mp2))
            return 0;
        break;
    case WM_HSCROLL: on_horizontal_scroll(hwnd, mp2); return 0;
    case WM_CHAR: on_char(hwnd, mp1, mp2); return 0;
    case WM_BUTTON1DOWN: on_button1_down(hwnd, mp1); return 0;
    case WM_BUTTON1UP: on_button1_up(hwnd, mp1); return 0;
    case WM_BUTTON1DBLCLK: on_button1_double_click(hwnd); return 0;
    case WM_BUTTON2DOWN: on_button2_down(hwnd); return 0;
    case DM_DRAGOVER: return accept_file_drag();
    case DM_DROP: open_dropped_files(reinterpret_cast<DRAGINFO*>(mp1)); return 0;
    default:
        // WM_COMMAND and whatever else this window leaves to the system.
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Search and goto commands: typed in the Command dialog, repeated by F5, or made by button 2 from the
// isolated label. The first document window to paint after one is pending carries it out.
#include "view/commands.h"

#include "app/settings.h"
#include "res/ids.h"
#include "view/search.h"
#include "view/shared_state.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char SEARCH_ANY_CASE = '/';
constexpr char SEARCH_AS_TYPED = '"';
constexpr char GOTO_RECORD = ':';

constexpr int32_t COMMAND_CHARS = sizeof CommandState.text;
constexpr int32_t SEARCH_CHARS = sizeof CommandState.searchText;

// The number after the command character, read as atoi reads: blanks skipped, an optional sign,
// decimal digits. Only the command's own characters are read; a number too large for the document
// saturates and so is ignored like any record beyond the last.
int64_t goto_number()
{
    const int32_t length = std::clamp(CommandState.length, 0, COMMAND_CHARS);
    int32_t i = 1;
    while (i < length &&
           (CommandState.text[i] == ' ' || (CommandState.text[i] >= '\t' && CommandState.text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < length && (CommandState.text[i] == '+' || CommandState.text[i] == '-'))
        negative = CommandState.text[i++] == '-';
    int64_t n = 0;
    for (; i < length && CommandState.text[i] >= '0' && CommandState.text[i] <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (CommandState.text[i] - '0'), INT32_MAX + int64_t{1});
    return negative ? -n : n;
}

// From the record after the first row's on, never wrapping; the first row's record is not looked at.
void search(DocumentSlot* slot)
{
    const int32_t found = find_record_holding(slot, slot->top, CommandState.searchText,
                                              std::min(CommandState.searchLength, SEARCH_CHARS),
                                              CommandState.length, CommandState.exactCase != 0);
    if (found >= 0)
        slot->top = found + 1;
    else
        WinMessageBox(HWND_DESKTOP, main_frame, "Not found", "Error !", MESSAGE_BOX_ID,
                      MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

void go_to(DocumentSlot* slot)
{
    const int64_t n = goto_number();
    if (n > 0 && n <= slot->records)
        slot->top = static_cast<int32_t>(n);
}

} // namespace

void carry_out_pending_command(DocumentSlot* slot, HWND client)
{
    (void)client;
    const char command = CommandState.length > 0 ? CommandState.text[0] : '\0';
    CommandState.exactCase = command == SEARCH_AS_TYPED;
    if (command == SEARCH_ANY_CASE || command == SEARCH_AS_TYPED)
        search(slot);
    else if (command == GOTO_RECORD)
        go_to(slot);
    CommandState.pending = 0;
}

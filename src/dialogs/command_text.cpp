/*
 * Clamps and copies the typed text, then judges its first character to decide whether the stored
 * command goes pending and what search text it leaves.
 */
#include "dialogs/command_text.h"

#include "lang/scanners.h"

#include <cstring>

CommandOutcome store_command(const char* typed, int32_t length, CommandRecord* state)
{
    // One byte of the text buffer stays free for the terminating zero.
    constexpr int32_t MOST = static_cast<int32_t>(sizeof state->text) - 1;
    // A negative length counts as nothing typed.
    if (length < 0)
        length = 0;
    if (length > MOST)
        length = MOST;
    std::memcpy(state->text, typed, static_cast<size_t>(length));
    state->text[length] = 0;
    if (length == 0)
        return CommandOutcome::Empty;
    state->length = length;
    const char command = state->text[0];
    if (command != SEARCH_ANY_CASE && command != SEARCH_AS_TYPED && command != GOTO_RECORD)
        return CommandOutcome::Rejected;
    state->pending = 1;
    if (command == SEARCH_ANY_CASE)
        to_upper(state->text + 1, length - 1, state->searchText, sizeof state->searchText);
    else if (command == SEARCH_AS_TYPED)
        std::memcpy(state->searchText, state->text + 1, static_cast<size_t>(length - 1));
    // The command character is not counted: "/abc" gives a search length of 3.
    if (command != GOTO_RECORD)
        state->searchLength = length - 1;
    return CommandOutcome::Accepted;
}

// What the Command dialog does with the text typed: the checks and the store into CommandState, apart
// from the window system so that it can be driven on its own.
#pragma once

#include "view/shared_state.h"

#include <cstdint>

constexpr char SEARCH_ANY_CASE = '/';
constexpr char SEARCH_AS_TYPED = '"';
constexpr char GOTO_RECORD = ':';

enum class CommandOutcome { Empty, Rejected, Accepted };

// Copies `typed` (`length` characters, cut to what `state->text` holds with its zero) into
// `state->text` whatever the outcome, and sets the length unless the text is empty. An accepted
// command also sets the search text (upper-cased for '/', as typed for '"', untouched for ':') and
// marks the command pending; a rejected or empty one changes nothing more. Only the first character
// is judged.
CommandOutcome store_command(const char* typed, int32_t length, CommandRecord* state);

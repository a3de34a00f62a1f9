// The help window (class ZorvaH): a fixed text of coloured lines in a scrolling window inside the
// main client. At most one exists; `help_frame`, `help_client` and `help_top` are its state.
#pragma once

#include "platform/pm.h"

struct HelpLine {
    LONG colour;
    const char* text;
};
constexpr int HELP_LINE_COUNT = 44;
constexpr LONG HELP_LAST_LINE = HELP_LINE_COUNT - 1;
extern const HelpLine help_lines[HELP_LINE_COUNT];

// Creates the help window at the cascade cursor, or brings the existing one forward where it is.
void show_help();

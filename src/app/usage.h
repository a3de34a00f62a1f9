// What `zorva --help` and `zorva --version` print: answered before the window system starts, so
// neither needs a display.
#pragma once

// True when `word`, the first word of the command line, asks for the usage text or the version and
// it has been printed to standard output; any other word keeps its meaning.
bool print_usage_or_version(const char* word);

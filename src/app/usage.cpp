/*
 * Answers the first command-line word: print_usage_or_version compares it with --help and
 * --version, prints the usage text or the version line, and returns true so the caller exits at
 * once. Any other word returns false and start-up goes on. The build must define ZORVA_VERSION,
 * which is pasted into the version line.
 */
#include "app/usage.h"

#include <cstdio>
#include <cstring>

#ifndef ZORVA_VERSION
#error "the build names the version"
#endif

namespace {

// One literal joined from adjacent pieces and printed by fputs, which adds no newline; the text's
// last line ends in its own.
constexpr char USAGE[] =
    "Usage: zorva [file] [/p [profile]]\n"
    "       zorva --help | --version\n"
    "\n"
    "Zorva is a read-only source browser: it opens source files into up to 16 windows inside one\n"
    "main window and draws comments, keywords and branch instructions in their own colours.\n"
    "\n"
    "  file          the file to open at start. Its name is looked up in upper case first, and as\n"
    "                given when no file of the upper-case name exists. The text after the first\n"
    "                dot of the file's own name chooses the language: KVT, ASM, PAS, SRX, C or\n"
    "                FOR unless a profile file renames them.\n"
    "  /p [profile]  read the profile file of that name, or ZORVA.PRF from the current\n"
    "                directory when no name follows. It redefines the file types, the comment\n"
    "                delimiters, the keywords and their colours, the transfer programme and\n"
    "                the main window's default place and size. Only a lower-case /p is the\n"
    "                switch.\n"
    "  --help        print this text and exit.\n"
    "  --version     print the version and exit.\n"
    "\n"
    "A file followed by any word but /p also reads ZORVA.PRF; three words need /p in the middle;\n"
    "four or more words, and a profile file that cannot be read, are reported as \"Invalid\n"
    "parameter.\" when the main window opens. The profile file named by the user profile's\n"
    "Profile key is read first, the one of the command line second.\n"
    "\n"
    "Environment:\n"
    "  INCLUDE          directories searched for include files after the current one,\n"
    "                   separated by ':' (or ';').\n"
    "  ZORVA_LPT1, ZORVA_LPT2, ZORVA_LPT3\n"
    "                   the file or device the printer port LPT1, LPT2 or LPT3 writes to;\n"
    "                   unset, the port is /dev/lp0, /dev/lp1 or /dev/lp2 when it exists, and\n"
    "                   otherwise the default printer through lp.\n"
    "  XDG_CONFIG_HOME  the user profile (window place, colours, font, profile file) is\n"
    "                   $XDG_CONFIG_HOME/zorva/user-profile.ini, or\n"
    "                   ~/.config/zorva/user-profile.ini when it is unset or not absolute.\n"
    "\n"
    "More in the manual page zorva(1).\n";

} // namespace

// Only exact words match; "--HELP" or "--help=x" return false, and as a single word on the command
// line it later becomes the start file.
bool print_usage_or_version(const char* word)
{
    if (std::strcmp(word, "--help") == 0) {
        std::fputs(USAGE, stdout);
        return true;
    }
    if (std::strcmp(word, "--version") == 0) {
        // Literal joining places the build's version in the string; puts adds the newline.
        std::puts("zorva " ZORVA_VERSION);
        return true;
    }
    return false;
}

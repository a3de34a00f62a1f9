/*
 * Keeps a three-entry ring of typed file names, overwritten oldest first, and finds a typed name's
 * language by upper-casing the name before the language lookup.
 */
#include "dialogs/typed_name.h"

#include "lang/scanners.h"

#include <cstdio>
#include <cstring>

FileNameHistoryRecord FileNameHistory = {{" ", " ", " "}, 0};

void reset_file_name_history()
{
    for (char* entry : FileNameHistory.entries)
        std::strcpy(entry, " ");
    FileNameHistory.next = 0;
}

void add_to_history(const char* name)
{
    char* entry = FileNameHistory.entries[FileNameHistory.next];
    std::snprintf(entry, ALLOC_NAME_SIZE, "%s", name);
    // With three entries, writing entry 2 sets next back to 0.
    FileNameHistory.next = (FileNameHistory.next + 1) % HISTORY_SIZE;
}

LanguageId language_of_typed_name(const char* name)
{
    char upper[ALLOC_NAME_SIZE] = {};
    const auto length = static_cast<int32_t>(strnlen(name, ALLOC_NAME_SIZE - 1));
    to_upper(name, length, upper, sizeof(upper) - 1);
    return language_of_name(upper);
}

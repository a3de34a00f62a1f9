// The Allocate dialog's handling of a typed name: its language and its place in the history, on
// fuzzed names of any length, some longer than a path.
#include "fuzz_support.h"

#include "app/settings.h"
#include "dialogs/typed_name.h"
#include "lang/scanners.h"

#include <cctype>

namespace {

// Whether `name` ends in `.TYPE` for the type at 1-based position `language` in file_types, any case.
bool ends_in_type(const std::string& name, LanguageId language)
{
    const std::string list(file_types, strnlen(file_types, FILE_TYPES_SIZE));
    size_t start = 0;
    for (LanguageId n = 1; n < language; ++n) {
        start = list.find(',', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    const std::string type = list.substr(start, list.find(',', start) - start);
    if (name.size() < type.size() + 1 || name[name.size() - type.size() - 1] != '.')
        return false;
    for (size_t i = 0; i < type.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[name.size() - type.size() + i]);
        if (std::toupper(c) != static_cast<unsigned char>(type[i]) &&
            c != static_cast<unsigned char>(type[i]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    reset_settings();
    reset_file_name_history();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The name as a text box gives it: zero-terminated, no zero inside.
    std::string typed(reinterpret_cast<const char*>(data), size);
    typed = typed.substr(0, typed.find('\0'));
    Piece name(typed.c_str(), static_cast<int32_t>(typed.size() + 1));

    const LanguageId language = language_of_typed_name(name.data());
    FUZZ_REQUIRE(language >= LANG_NONE && language <= FILE_TYPES_SIZE);
    // The language is the one the name's upper-case spelling has, within the name's first part.
    const std::string kept = typed.substr(0, ALLOC_NAME_SIZE - 1);
    std::string upper(kept.size(), '\0');
    to_upper(kept.data(), static_cast<int32_t>(kept.size()), upper.data(),
             static_cast<int32_t>(upper.size()));
    Piece upperPiece(upper.c_str(), static_cast<int32_t>(upper.size() + 1));
    FUZZ_REQUIRE(language == language_of_name(upperPiece.data()));
    if (language != LANG_NONE)
        FUZZ_REQUIRE(ends_in_type(kept, language));

    const int32_t slot = FileNameHistory.next;
    FUZZ_REQUIRE(slot >= 0 && slot < HISTORY_SIZE);
    char others[HISTORY_SIZE][ALLOC_NAME_SIZE];
    std::memcpy(others, FileNameHistory.entries, sizeof others);
    add_to_history(name.data());
    FUZZ_REQUIRE(FileNameHistory.next == (slot + 1) % HISTORY_SIZE);
    const char* entry = FileNameHistory.entries[slot];
    FUZZ_REQUIRE(strnlen(entry, ALLOC_NAME_SIZE) < static_cast<size_t>(ALLOC_NAME_SIZE));
    FUZZ_REQUIRE(kept == entry);
    for (int32_t other = 0; other < HISTORY_SIZE; ++other)
        if (other != slot)
            FUZZ_REQUIRE(std::strcmp(others[other], FileNameHistory.entries[other]) == 0);
    return 0;
}

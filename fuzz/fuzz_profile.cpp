// The profile file parser on fuzzed file contents, then the scanners on the tables it leaves.
#include "fuzz_support.h"

#include "app/settings.h"
#include "lang/scanners.h"
#include "lang/tables.h"
#include "profile/profile_file.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// One in-memory file per process, rewritten for every input and reached by its /proc path: a file
// on disk that is truncated and rewritten thousands of times a second waits on the disk.
char profile_path[64];
int profile_fd = -1;

const char* profile_file_for(const uint8_t* data, size_t size)
{
    if (profile_fd < 0) {
        profile_fd = memfd_create("zorva-fuzz-profile", 0);
        FUZZ_REQUIRE(profile_fd >= 0);
        std::snprintf(profile_path, sizeof(profile_path), "/proc/self/fd/%d", profile_fd);
    }
    FUZZ_REQUIRE(ftruncate(profile_fd, 0) == 0);
    FUZZ_REQUIRE(pwrite(profile_fd, data, size, 0) == static_cast<ssize_t>(size));
    return profile_path;
}

// The keyword rows the drawing would look at: up to keyword_count rows or the end row.
void check_keyword_table()
{
    FUZZ_REQUIRE(keyword_count >= 0 && keyword_count <= KEYWORD_ROWS);
    const char record[] = " IF x THEN BEGIN; /* note */ END; { brace } CALL PROC ";
    const int32_t recordLength = static_cast<int32_t>(sizeof(record) - 1);
    bool ended = false;
    for (int32_t row = 0; row < KEYWORD_ROWS && row < keyword_count; ++row) {
        const KeywordEntry& entry = keyword_table[row];
        if (entry.language == -1) {
            ended = true;
            break;
        }
        FUZZ_REQUIRE(entry.length >= 0 && entry.length <= static_cast<int32_t>(sizeof(entry.text)));
        Piece keyword(entry.text, entry.length);
        FUZZ_REQUIRE(find_text(keyword.data(), keyword.size, record, recordLength, 1) >= 0);
    }
    // A table filled by a section always has its end row right after the rows read.
    FUZZ_REQUIRE(ended ||
                 keyword_table[keyword_count < KEYWORD_ROWS ? keyword_count : KEYWORD_ROWS - 1].language ==
                     -1);
}

void check_scanners_on_tables()
{
    const char* records[] = {"x = a / b; /* c */ // d", "{ x } (* y *) ; z", "LOOP     L     3,A    remark",
                             "#include \"x.h\"",        "%INCLUDE ABC;",     "{$INCLUDE: 'a.inc'}"};
    for (const char* text : records) {
        Piece record(text, static_cast<int32_t>(std::strlen(text)));
        for (LanguageId language = LANG_NONE; language <= LANG_FOR + 1; ++language) {
            const int32_t start = find_comment_start(record.data(), record.size, language);
            FUZZ_REQUIRE(start >= 0 && start <= record.size);
            const int32_t end = find_comment_end(record.data(), start > 0 ? start : 1, record.size, language);
            FUZZ_REQUIRE(end >= 0 && end <= record.size);
        }
    }
    for (const char* name : {"PROG.C", "A.KVT", "MAKEFILE", "X.", "X.FOR"}) {
        const LanguageId language = language_of_name(name);
        FUZZ_REQUIRE(language >= 0 && language <= FILE_TYPES_SIZE); // one entry per comma at most
    }
    char srxName[FILE_TYPES_SIZE * 2 + 8] = "ABC";
    append_file_type(srxName, sizeof srxName, file_types, FILE_TYPES_SIZE, LANG_SRX);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    reset_settings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parse_profile_file(profile_file_for(data, size));
    check_keyword_table();
    check_scanners_on_tables();
    reset_language_tables();
    reset_settings();
    return 0;
}

// The built-in language tables and the file-type lookup. The four replaceable tables start as the
// built-in values; the profile file may overwrite them during start-up, reset_language_tables puts
// them back. One thread.
#include "lang/tables.h"

#include "lang/scanners.h"
#include "platform/pm.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// A keyword row built at compile time: the text is copied without its terminating zero, so a
// keyword of all 12 characters fits, and the rest of the field is zero.
template <std::size_t N>
constexpr KeywordEntry keyword(int32_t language, int32_t length, int32_t colour, const char (&text)[N])
{
    // N counts the literal's terminating zero, so a literal of N-1 characters must fit the text
    // field; a longer keyword stops the build instead of being cut short.
    static_assert(N - 1 <= sizeof(KeywordEntry::text), "a keyword holds at most 12 characters");
    // The empty braces zero every byte of text, so the bytes the loop below does not write stay
    // zero.
    KeywordEntry row{language, length, colour, {}};
    // The test i + 1 < N stops before the literal's terminating zero; "end " copies four bytes and
    // leaves the rest of the field zero.
    for (std::size_t i = 0; i + 1 < N; ++i)
        row.text[i] = text[i];
    return row;
}

// This count is checked against the table below and also gives the index of the end row in
// reset_language_tables, so adding a row means raising it too.
constexpr int BUILTIN_KEYWORDS = 79;

// The stored text may be longer than `length`: only the first `length` characters are compared.
constexpr KeywordEntry builtin_keywords[] = {
    keyword(LANG_KVT, 10, CLR_CYAN, " QZKSTACK "),
    keyword(LANG_KVT, 7, CLR_DARKRED, " USING "),
    keyword(LANG_KVT, 6, CLR_DARKRED, " DROP "),
    keyword(LANG_KVT, 7, CLR_PALEGRAY, " SPACE "),
    keyword(LANG_ASM, 6, CLR_CYAN, " PROC "),
    keyword(LANG_ASM, 6, CLR_PINK, " ENTER "),
    keyword(LANG_ASM, 6, CLR_PINK, " LEAVE "),
    keyword(LANG_ASM, 5, CLR_BROWN, " RET "),
    keyword(LANG_ASM, 9, CLR_CYAN, " SEGMENT "),
    keyword(LANG_ASM, 6, CLR_PINK, " CALL "),
    keyword(LANG_ASM, 6, CLR_CYAN, " proc "),
    keyword(LANG_ASM, 6, CLR_PINK, " enter "),
    keyword(LANG_ASM, 5, CLR_BROWN, " ret "),
    keyword(LANG_ASM, 6, CLR_PINK, " leave "),
    keyword(LANG_ASM, 9, CLR_CYAN, " segment "),
    keyword(LANG_ASM, 6, CLR_PINK, " call "),
    keyword(LANG_PAS, 3, CLR_DARKPINK, " if "),
    keyword(LANG_PAS, 5, CLR_DARKPINK, " then "),
    keyword(LANG_PAS, 5, CLR_DARKPINK, " else "),
    keyword(LANG_PAS, 5, CLR_DARKGREEN, "begin   "),
    keyword(LANG_PAS, 3, CLR_DARKGREEN, "end "),
    keyword(LANG_PAS, 6, CLR_CYAN, "while "),
    keyword(LANG_PAS, 5, CLR_CYAN, "until "),
    keyword(LANG_PAS, 3, CLR_DARKGREEN, "do "),
    keyword(LANG_PAS, 3, CLR_CYAN, "for "),
    keyword(LANG_PAS, 8, CLR_BLACK, "declare "),
    keyword(LANG_PAS, 5, CLR_DARKGREEN, "type "),
    keyword(LANG_PAS, 10, CLR_CYAN, "procedure "),
    keyword(LANG_PAS, 9, CLR_CYAN, "function "),
    keyword(LANG_PAS, 11, CLR_DARKGREEN, "constructor "),
    keyword(LANG_PAS, 5, CLR_DARKGREEN, "type "),
    keyword(LANG_PAS, 5, CLR_CYAN, "case "),
    keyword(LANG_PAS, 5, CLR_DARKGREEN, "goto "),
    keyword(LANG_PAS, 5, CLR_DARKGREEN, "BEGIN "),
    keyword(LANG_PAS, 5, CLR_CYAN, "WHILE "),
    keyword(LANG_PAS, 5, CLR_CYAN, "UNTIL "),
    keyword(LANG_PAS, 3, CLR_DARKPINK, " IF "),
    keyword(LANG_PAS, 5, CLR_DARKPINK, " THEN "),
    keyword(LANG_PAS, 5, CLR_DARKPINK, " ELSE "),
    keyword(LANG_PAS, 3, CLR_DARKGREEN, "DO "),
    keyword(LANG_PAS, 3, CLR_CYAN, "FOR "),
    keyword(LANG_PAS, 8, CLR_BLACK, "DECLARE "),
    keyword(LANG_PAS, 10, CLR_CYAN, "PROCEDURE "),
    keyword(LANG_PAS, 9, CLR_CYAN, "FUNCTION "),
    keyword(LANG_PAS, 5, CLR_CYAN, "CASE "),
    keyword(LANG_PAS, 5, CLR_BROWN, "GOTO "),
    keyword(LANG_PAS, 3, CLR_DARKGREEN, "END "),
    keyword(LANG_SRX, 3, CLR_DARKGREEN, "END "),
    keyword(LANG_SRX, 5, CLR_DARKGREEN, "BEGIN "),
    keyword(LANG_SRX, 7, CLR_DARKRED, "SELECT "),
    keyword(LANG_SRX, 3, CLR_DARKPINK, "IF "),
    keyword(LANG_SRX, 5, CLR_DARKPINK, "ELSE "),
    keyword(LANG_SRX, 5, CLR_DARKPINK, "THEN "),
    keyword(LANG_SRX, 2, CLR_DARKGREEN, "DO "),
    keyword(LANG_SRX, 6, CLR_CYAN, "WHILE "),
    keyword(LANG_SRX, 6, CLR_BROWN, "RETURN "),
    keyword(LANG_SRX, 5, CLR_PINK, "CALL "),
    keyword(LANG_SRX, 6, CLR_CYAN, "UNTIL "),
    keyword(LANG_SRX, 4, CLR_CYAN, "PROC "),
    keyword(LANG_C, 4, CLR_DARKPINK, "else "),
    keyword(LANG_C, 3, CLR_DARKPINK, "if "),
    keyword(LANG_C, 6, CLR_CYAN, "while "),
    keyword(LANG_C, 4, CLR_CYAN, "for "),
    keyword(LANG_C, 3, CLR_CYAN, "do "),
    keyword(LANG_C, 6, CLR_CYAN, "switch "),
    keyword(LANG_C, 5, CLR_DARKPINK, "case "),
    keyword(LANG_C, 5, CLR_BROWN, "goto "),
    keyword(LANG_C, 5, CLR_BROWN, "break "),
    keyword(LANG_C, 8, CLR_BROWN, "continue "),
    keyword(LANG_C, 6, CLR_BROWN, "return "),
    keyword(LANG_FOR, 10, CLR_PINK, "SUBROUTINE "),
    keyword(LANG_FOR, 8, CLR_PINK, "FUNCTION "),
    keyword(LANG_FOR, 6, CLR_BROWN, "RETURN "),
    keyword(LANG_FOR, 5, CLR_BROWN, "GO TO "),
    keyword(LANG_FOR, 4, CLR_PINK, "CALL "),
    keyword(LANG_FOR, 4, CLR_RED, "STOP "),
    keyword(LANG_FOR, 3, CLR_BLACK, "END "),
    keyword(LANG_FOR, 3, CLR_DARKGREEN, "DO "),
    keyword(LANG_FOR, 8, CLR_DARKGREEN, "CONTINUE "),
};
// A row added or removed without changing BUILTIN_KEYWORDS stops the build here rather than moving
// the end row onto a keyword.
static_assert(std::size(builtin_keywords) == BUILTIN_KEYWORDS);

// Language -1 and length -1 match no language id or length; reset_language_tables writes this row
// at index 79, directly after the built-in rows.
constexpr KeywordEntry keyword_end_row = keyword(-1, -1, CLR_BROWN, " ");

// As built in, the count reaches one row past the end row; the scan stops at the end row first.
constexpr int32_t BUILTIN_KEYWORD_COUNT = BUILTIN_KEYWORDS + 2;
// The 79 built-in rows and the end row, 80 in all, must fit in keyword_table.
static_assert(BUILTIN_KEYWORDS + 1 <= KEYWORD_ROWS);

// Each entry ends in a comma, because find_in_list only counts comma-ended entries; numbered from
// 1, "PAS" is entry 3 and "C" is entry 5.
constexpr char builtin_file_types[] = "KVT,ASM,PAS,SRX,C,FOR,";
// sizeof counts the zero, so the list and its terminator fit; reset_language_tables copies the
// list without the zero into a buffer it has already zeroed.
static_assert(sizeof(builtin_file_types) <= FILE_TYPES_SIZE);

// Two characters per language in id order; a blank second character makes a one-character
// delimiter.
constexpr char builtin_comment_starts[] = "* ; { /*/*C ";
// Same layout as comment_starts: delimiter_of takes each language's pair at the same offset in
// both tables, and find_comment_end reads a blank second character as a one-character delimiter.
constexpr char builtin_comment_ends[] = "    } */*/  ";
// The -1 drops the literal's zero: the tables hold exactly COMMENT_TABLE_SIZE bytes and no
// terminator, which is why reset_language_tables copies a fixed byte count.
static_assert(sizeof(builtin_comment_starts) - 1 == COMMENT_TABLE_SIZE);
static_assert(sizeof(builtin_comment_ends) - 1 == COMMENT_TABLE_SIZE);

// Counts commas only, so "A,B," gives 2 and a last entry without a comma is not counted, just as
// find_in_list does not find it.
constexpr int count_entries(const char* list)
{
    int commas = 0;
    for (; *list != '\0'; ++list)
        commas += *list == ',';
    return commas;
}

} // namespace

// find_in_list is given all FILE_TYPES_SIZE bytes; the zeros after the last comma never close an
// entry, so they add no entry.
char file_types[FILE_TYPES_SIZE];
// Not zero-terminated; the scanners read two bytes per language.
char comment_starts[COMMENT_TABLE_SIZE];
char comment_ends[COMMENT_TABLE_SIZE];
// Rows past the end row stay zero after a reset.
KeywordEntry keyword_table[KEYWORD_ROWS];
int32_t keyword_count;

// The order matters: each memset comes before its memcpy, so file_types ends in zeros and the
// keyword rows past the built-in ones are zero.
void reset_language_tables()
{
    std::memset(file_types, 0, sizeof(file_types));
    // sizeof - 1 leaves out the zero; the memset above has already put zeros there.
    std::memcpy(file_types, builtin_file_types, sizeof(builtin_file_types) - 1);
    std::memcpy(comment_starts, builtin_comment_starts, COMMENT_TABLE_SIZE);
    std::memcpy(comment_ends, builtin_comment_ends, COMMENT_TABLE_SIZE);
    std::memset(keyword_table, 0, sizeof(keyword_table));
    std::memcpy(keyword_table, builtin_keywords, sizeof(builtin_keywords));
    // Placed at index 79, the first row after the copied built-in rows.
    keyword_table[BUILTIN_KEYWORDS] = keyword_end_row;
    // 79 + 2 gives 81.
    keyword_count = BUILTIN_KEYWORD_COUNT;
}

namespace {
// The tables hold their built-in values before any code of the program runs.
[[maybe_unused]] const bool builtin_tables_loaded = (reset_language_tables(), true);
} // namespace

// Names and values are listed in the same order, so the n-th name, as find_in_list numbers entries
// from 1, sits beside colour_values[n-1].
constexpr char colour_names[] =
    "BLUE,DARKCYAN,BLACK,DARKBLUE,DARKPINK,DARKGRAY,DARKRED,DARKGREEN,BROWN,CYAN,RED,GREEN,PINK,PALEGRAY,"
    "YELLOW,DEFAULT,WHITE,";
// Seventeen comma-ended names; a name added without its value, or without its comma, stops the
// build.
static_assert(count_entries(colour_names) == COLOUR_COUNT);
// The length without the terminating zero, in the form find_in_list takes as listSize.
const int colour_names_size = sizeof(colour_names) - 1;

// Any change must keep the order of colour_names.
const int32_t colour_values[COLOUR_COUNT] = {
    CLR_BLUE,    CLR_DARKCYAN,  CLR_BLACK,  CLR_DARKBLUE, CLR_DARKPINK, CLR_DARKGRAY,
    CLR_DARKRED, CLR_DARKGREEN, CLR_BROWN,  CLR_CYAN,     CLR_RED,      CLR_GREEN,
    CLR_PINK,    CLR_PALEGRAY,  CLR_YELLOW, CLR_DEFAULT,  CLR_WHITE,
};

// 0 stays 0; control bytes, 126 and everything above 127 become blanks; a-z become A-Z.
const unsigned char upper_table[256] = {
    0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // 00
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // 10
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, // 20
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, // 30
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, // 40
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, // 50
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, // 60
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x20, 0x20, // 70
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // 80
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // 90
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // A0
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // B0
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // C0
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // D0
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // E0
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, // F0
};

LanguageId language_of_name(const char* name)
{
    // A null name has no file type.
    if (name == nullptr)
        return LANG_NONE;
    // Only the file's own name counts: dots in ".", ".." or a directory name are no file type.
    const char* slash = std::strrchr(name, '/');
    // Only '/' is looked for, so in "src.d/a" the search for a dot begins after the slash, at "a".
    const char* own = slash ? slash + 1 : name;
    // strchr finds the first dot, so "a.b.PAS" has the type "b.PAS", which is in no list and gives
    // LANG_NONE.
    const char* dot = std::strchr(own, '.');
    if (dot == nullptr)
        return LANG_NONE;
    // A name that ends in a dot gives length 0, and no comma-ended entry of the built-in list is
    // empty.
    std::size_t typeLength = std::strlen(dot + 1);
    // No file type is as long as the list it is looked up in.
    if (typeLength > FILE_TYPES_SIZE)
        return LANG_NONE;
    // The lookup is case-sensitive and compares whole entries, so "x.C" returns entry 5 while
    // "x.c" and "x.CPP" are found in no entry and return 0; the entry number becomes the
    // LanguageId.
    return find_in_list(dot + 1, 1, static_cast<int32_t>(typeLength), file_types, FILE_TYPES_SIZE);
}

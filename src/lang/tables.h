// The language, comment, keyword, colour-name and upper-case tables. Built-in values at start;
// the profile file may replace them during start-up; read-only afterwards. One thread.
#pragma once

#include <cstdint>

using LanguageId = int32_t; // 1-based position of the file type in file_types; 0 = none
enum : LanguageId { LANG_NONE = 0, LANG_KVT = 1, LANG_ASM, LANG_PAS, LANG_SRX, LANG_C, LANG_FOR };

struct KeywordEntry {
    int32_t language; // -1 marks the end of the table
    int32_t length;   // characters of text that are compared
    int32_t colour;   // colour index of every match
    char text[12];    // blanks significant, not zero-terminated when all 12 are used
};

constexpr int FILE_TYPES_SIZE = 64;
constexpr int COMMENT_TABLE_SIZE = 12;
constexpr int KEYWORD_ROWS = 128; // at most 127 keywords and the end row
constexpr int COLOUR_COUNT = 17;

extern char file_types[FILE_TYPES_SIZE];
extern char comment_starts[COMMENT_TABLE_SIZE];
extern char comment_ends[COMMENT_TABLE_SIZE];
extern KeywordEntry keyword_table[KEYWORD_ROWS];
extern int32_t keyword_count; // rows the drawing may examine
extern const char colour_names[];
extern const int colour_names_size; // bytes of colour_names, without its terminating zero
extern const int32_t colour_values[COLOUR_COUNT];
extern const unsigned char upper_table[256];

// Puts the four replaceable tables back to their built-in values.
void reset_language_tables();

// Word character: a letter or a digit.
inline bool is_word_char(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The language of a file name: the text after the first "." of its last path component, looked up
// in file_types; 0 without. Every place that chooses a language from a name asks this.
LanguageId language_of_name(const char* name);

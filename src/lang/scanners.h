// Stateless scanners over one record or buffer. Columns are 1-based; 0 means not found. None
// allocates, none reads outside the text, list or buffer it is given.
#pragma once

#include "lang/tables.h"

#include <cstdint>

int32_t find_in_list(const char* text, int32_t start, int32_t length, const char* list, int32_t listSize);
int32_t find_text(const char* pattern, int32_t patternLength, const char* text, int32_t textLength,
                  int32_t start);
int32_t find_comment_start(const char* text, int32_t len, LanguageId language);
int32_t find_comment_end(const char* text, int32_t start, int32_t len, LanguageId language);
int32_t find_include(const char* text, int32_t len, LanguageId language);
int32_t skip_blanks(const char* text, int32_t len);
int32_t find_blank(const char* text, int32_t len);
int32_t isolate_word(int32_t* start, int32_t* end, const char* text, int32_t len, const char* delimiters,
                     int32_t count);
int32_t word_before(const char* text, int32_t* column);
int32_t expand_tabs(const char* text, int32_t len, char* buffer, int32_t size);
void to_upper(const char* text, int32_t len, char* buffer, int32_t size);
// Appends a dot and the n-th comma-ended entry of the first listSize bytes of list to the
// zero-terminated name in a buffer of nameSize bytes: 0 when appended; 1, the name unchanged, when
// the list has no such entry, the name has no zero within its buffer, or the result would not fit.
int32_t append_file_type(char* name, int32_t nameSize, const char* list, int32_t listSize, int32_t n);

// The line scanners: comments, include statements, words and lists in one record. Each is one pass
// over its input with a byte search; none allocates, and a check that needs a character past the
// end of its input treats it as absent.
#include "lang/scanners.h"

#include <cassert>
#include <cstring>

namespace {

constexpr char BLANK = ' ';
constexpr char TAB = '\t';
constexpr int32_t TAB_WIDTH = 8;

// KVT statements continue in the next record when column 72 is not blank; the remark area that
// decides whether the continuation mark belongs to the comment starts at column 16.
constexpr int32_t CONTINUATION_COLUMN = 72;
constexpr int32_t REMARK_FIRST_COLUMN = 16;

// Column of the first byte `c` in columns from..len, 0 when none.
int32_t find_char(const char* text, int32_t from, int32_t len, char c)
{
    if (from < 1)
        from = 1;
    if (from > len)
        return 0;
    const void* hit = std::memchr(text + from - 1, static_cast<unsigned char>(c), len - from + 1);
    return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - text) + 1 : 0;
}

// Column of the first blank in columns from..len, 0 when none.
int32_t next_blank(const char* text, int32_t from, int32_t len)
{
    return find_char(text, from, len, BLANK);
}

// Column of the first non-blank in columns from..len, 0 when none.
int32_t next_non_blank(const char* text, int32_t from, int32_t len)
{
    for (int32_t column = from < 1 ? 1 : from; column <= len; ++column)
        if (text[column - 1] != BLANK)
            return column;
    return 0;
}

// Whether columns column..column+wordLength-1 lie inside the text and hold `word`.
bool holds_at(const char* text, int32_t column, int32_t len, const char* word, int32_t wordLength)
{
    return column >= 1 && column <= len - wordLength + 1 &&
           std::memcmp(text + column - 1, word, wordLength) == 0;
}

// A language's delimiter pair in a two-per-language table, or null for a language without one.
const char* delimiter_of(const char* table, LanguageId language)
{
    if (language < 1 || 2 * language > COMMENT_TABLE_SIZE)
        return nullptr;
    return table + 2 * language - 2;
}

// KVT: label, operation and operands are blank-separated fields; the blank after the operands
// starts the remarks.
int32_t kvt_remark_column(const char* text, int32_t len)
{
    int32_t column = 1;
    if (text[0] != BLANK) {
        column = next_blank(text, 1, len);
        if (column == 0)
            return 0;
    }
    for (int field = 0; field < 2; ++field) { // the operation, then the operands
        column = next_non_blank(text, column, len);
        if (column == 0)
            return 0;
        column = next_blank(text, column, len);
        if (column == 0)
            return 0;
    }
    return column;
}

// Only the first occurrence of the opening character is examined; a slash after it also opens a
// comment, so a double slash starts one in every language that uses this rule.
int32_t two_character_start(const char* text, int32_t len, const char* delimiter)
{
    if (len <= 0)
        return 0;
    int32_t column = find_char(text, 1, len, delimiter[0]);
    if (column == 0 || column >= len)
        return 0;
    char next = text[column];
    return next == delimiter[1] || next == '/' ? column : 0;
}

int32_t delimited_start(const char* text, int32_t len, LanguageId language)
{
    const char* delimiter = delimiter_of(comment_starts, language);
    if (delimiter[1] == BLANK)
        return find_char(text, 1, len, delimiter[0]);
    return two_character_start(text, len, delimiter);
}

// KVT continuation: a statement goes on in the next record when column 72 holds a mark and the
// remark before it does not end with a comma.
int32_t continuation_end(const char* text, int32_t len)
{
    if (len < CONTINUATION_COLUMN || text[CONTINUATION_COLUMN - 1] == BLANK)
        return len;
    for (int32_t column = CONTINUATION_COLUMN - 1; column >= REMARK_FIRST_COLUMN; --column) {
        if (text[column - 1] != BLANK)
            return text[column - 1] == ',' ? len : 0;
    }
    return len;
}

// The search starts at the comment's own first column, so slash, asterisk, slash is a closed
// comment.
int32_t two_character_end(const char* text, int32_t start, int32_t len, const char* delimiter)
{
    if (start >= len)
        return 0;
    if (start < 1)
        start = 1;
    if (holds_at(text, start, len, "//", 2))
        return len;
    for (int32_t column = find_char(text, start, len - 1, delimiter[0]); column != 0;
         column = find_char(text, column + 1, len - 1, delimiter[0])) {
        if (delimiter[1] == BLANK || text[column] == delimiter[1])
            return column;
    }
    return 0;
}

// The column after the seven-letter keyword of an include statement when it stands at `column`,
// 0 when it does not. The name must follow it, so "at least seven characters after the mark" needs
// no test of its own.
int32_t after_keyword(const char* text, int32_t column, int32_t len, const char* keyword)
{
    constexpr int32_t KEYWORD_LENGTH = 7;
    return holds_at(text, column, len, keyword, KEYWORD_LENGTH) ? column + KEYWORD_LENGTH : 0;
}

// ASM and SRX give the column before the name (a blank, or the keyword's last letter); PAS and C
// give the quote or angle bracket that opens it.
int32_t include_asm(const char* text, int32_t first, int32_t len)
{
    const char* keyword = text[first - 1] == 'i' ? "include" : text[first - 1] == 'I' ? "INCLUDE" : nullptr;
    if (keyword == nullptr)
        return 0;
    int32_t after = after_keyword(text, first, len, keyword);
    int32_t name = after ? next_non_blank(text, after, len) : 0;
    return name ? name - 1 : 0;
}

int32_t include_pas(const char* text, int32_t first, int32_t len)
{
    if (text[first - 1] != '{')
        return 0;
    int32_t dollar = next_non_blank(text, first + 1, len);
    if (dollar == 0 || text[dollar - 1] != '$')
        return 0;
    int32_t after = after_keyword(text, dollar + 1, len, "INCLUDE");
    int32_t colon = after ? next_non_blank(text, after, len) : 0;
    if (colon == 0 || text[colon - 1] != ':')
        return 0;
    return next_non_blank(text, colon + 1, len);
}

int32_t include_after_mark(const char* text, int32_t first, int32_t len, char mark, const char* keyword)
{
    if (text[first - 1] != mark)
        return 0;
    int32_t after = after_keyword(text, first + 1, len, keyword);
    return after ? next_non_blank(text, after, len) : 0;
}

// Column of the nearest delimiter in columns from..to, searching in `step` direction; 0 when none.
int32_t nearest_delimiter(const char* text, int32_t from, int32_t to, int32_t step, const char* delimiters,
                          int32_t count)
{
    if (count <= 0)
        return 0;
    for (int32_t column = from; step > 0 ? column <= to : column >= to; column += step)
        if (std::memchr(delimiters, static_cast<unsigned char>(text[column - 1]), count))
            return column;
    return 0;
}

// Start of the n-th comma-ended entry of the first size bytes of list, with its length; null when
// the list holds fewer entries.
const char* list_entry(const char* list, int32_t size, int32_t n, int32_t* length)
{
    int32_t entryStart = 0;
    for (int32_t i = 0; i < size; ++i) {
        if (list[i] != ',')
            continue;
        if (--n == 0) {
            *length = i - entryStart;
            return list + entryStart;
        }
        entryStart = i + 1;
    }
    return nullptr;
}

} // namespace

int32_t find_in_list(const char* text, int32_t start, int32_t length, const char* list, int32_t listSize)
{
    if (start < 1 || length < 0 || listSize <= 0)
        return 0;
    const char* word = text + start - 1;
    int32_t entry = 1;
    int32_t entryStart = 0;
    for (int32_t i = 0; i < listSize; ++i) {
        if (list[i] != ',')
            continue;
        if (i - entryStart == length && (length == 0 || std::memcmp(list + entryStart, word, length) == 0))
            return entry;
        ++entry;
        entryStart = i + 1;
    }
    return 0;
}

int32_t find_text(const char* pattern, int32_t patternLength, const char* text, int32_t textLength,
                  int32_t start)
{
    // An empty pattern has no occurrence.
    if (patternLength <= 0 || patternLength > textLength)
        return 0;
    if (start < 1)
        start = 1;
    int32_t last = textLength - patternLength + 1;
    for (int32_t column = find_char(text, start, last, pattern[0]); column != 0;
         column = find_char(text, column + 1, last, pattern[0])) {
        if (std::memcmp(text + column, pattern + 1, patternLength - 1) == 0)
            return column;
    }
    return 0;
}

int32_t find_comment_start(const char* text, int32_t len, LanguageId language)
{
    if (len <= 0)
        return 0;
    switch (language) {
    case LANG_KVT: return kvt_remark_column(text, len);
    case LANG_ASM: return find_char(text, 1, len, delimiter_of(comment_starts, LANG_ASM)[0]);
    case LANG_PAS:
    case LANG_SRX:
    case LANG_C: return delimited_start(text, len, language);
    default: // FOR comments are whole records, recognised by the view
        return 0;
    }
}

int32_t find_comment_end(const char* text, int32_t start, int32_t len, LanguageId language)
{
    switch (language) {
    case LANG_NONE:
    case LANG_KVT: return len < 0 ? 0 : continuation_end(text, len);
    case LANG_ASM: return len < 0 ? 0 : len;
    case LANG_PAS:
    case LANG_SRX:
    case LANG_C: {
        const char* delimiter = delimiter_of(comment_ends, language);
        if (language == LANG_PAS && delimiter[1] == BLANK)
            return len < start ? 0 : find_char(text, start, len, delimiter[0]);
        return two_character_end(text, start, len, delimiter);
    }
    default: return 0;
    }
}

int32_t find_include(const char* text, int32_t len, LanguageId language)
{
    if (len <= 0)
        return 0;
    int32_t first = next_non_blank(text, 1, len);
    if (first == 0)
        return 0;
    switch (language) {
    case LANG_ASM: return include_asm(text, first, len);
    case LANG_PAS: return include_pas(text, first, len);
    case LANG_SRX: {
        int32_t name = include_after_mark(text, first, len, '%', "INCLUDE");
        return name ? name - 1 : 0;
    }
    case LANG_C: return include_after_mark(text, first, len, '#', "include");
    default: return 0;
    }
}

int32_t skip_blanks(const char* text, int32_t len)
{
    return next_non_blank(text, 1, len);
}

int32_t find_blank(const char* text, int32_t len)
{
    return next_blank(text, 1, len);
}

int32_t isolate_word(int32_t* start, int32_t* end, const char* text, int32_t len, const char* delimiters,
                     int32_t count)
{
    // A column outside the text isolates nothing: an empty word at that column.
    if (*start < 1 || *start > len) {
        *end = *start - 1;
        return *start;
    }
    int32_t after = nearest_delimiter(text, *start, len, 1, delimiters, count);
    int32_t before = nearest_delimiter(text, *start, 1, -1, delimiters, count);
    *end = after ? after - 1 : len;
    *start = before ? before + 1 : 1;
    return *start;
}

int32_t word_before(const char* text, int32_t* column)
{
    int32_t last = *column;
    while (last >= 1 && text[last - 1] == BLANK)
        --last;
    if (last < 1)
        return 0;
    int32_t first = last;
    while (first > 1 && text[first - 2] != BLANK)
        --first;
    *column = first;
    return last - first + 1;
}

int32_t expand_tabs(const char* text, int32_t len, char* buffer, int32_t size)
{
    assert((text || len <= 0) && "expand_tabs of no text");
    assert((buffer || size <= 0) && "expand_tabs into no buffer");
    if (size <= 0)
        return 0;
    std::memset(buffer, BLANK, size);
    int32_t out = 0;
    for (int32_t i = 0; i < len && out < size; ++i) {
        if (text[i] == TAB)
            out += TAB_WIDTH - out % TAB_WIDTH;
        else
            buffer[out++] = text[i];
    }
    return out < size ? out : size;
}

void to_upper(const char* text, int32_t len, char* buffer, int32_t size)
{
    assert((text || len <= 0) && "to_upper of no text");
    assert((buffer || size <= 0) && "to_upper into no buffer");
    int32_t count = len < size ? len : size;
    for (int32_t i = 0; i < count; ++i)
        buffer[i] = static_cast<char>(upper_table[static_cast<unsigned char>(text[i])]);
}

int32_t append_file_type(char* name, int32_t nameSize, const char* list, int32_t listSize, int32_t n)
{
    assert(name && nameSize > 0 && "append_file_type needs the name's buffer and its size");
    assert((list || listSize <= 0) && "append_file_type of no list");
    if (n < 1 || listSize <= 0)
        return 1;
    int32_t entryLength = 0;
    const char* entry = list_entry(list, listSize, n, &entryLength);
    if (entry == nullptr)
        return 1;
    char* end = static_cast<char*>(std::memchr(name, '\0', nameSize));
    if (end == nullptr)
        return 1;
    // The dot, the entry and the zero must all fit behind the name.
    if (entryLength + 2 > nameSize - static_cast<int32_t>(end - name))
        return 1;
    *end = '.';
    std::memcpy(end + 1, entry, entryLength);
    end[1 + entryLength] = '\0';
    return 0;
}

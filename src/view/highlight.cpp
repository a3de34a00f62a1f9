// Colours inside a record. Finding is left to the scanners; this file decides where each colour goes
// and draws it: a base layer of plain and comment text, then the overlays in a fixed order (label,
// located string, branch instruction, keywords), each over the glyphs of the base layer.
#include "view/highlight.h"

#include "app/settings.h"
#include "lang/scanners.h"
#include "view/shared_state.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int32_t LABEL_CHARS = sizeof IsolatedLabel.text;
constexpr int32_t SEARCH_CHARS = sizeof CommandState.searchText;
constexpr int32_t KEYWORD_CHARS = sizeof keyword_table[0].text;
constexpr int32_t BRANCH_CHARS = 4;
constexpr int32_t END_OF_TABLE = -1;

// ---- comment detection -------------------------------------------------------------------------

// A KVT record that begins with "*" or ".*" is a comment line.
bool is_kvt_comment_line(const char* record, int32_t length)
{
    return (length >= 1 && record[0] == '*') || (length >= 2 && record[0] == '.' && record[1] == '*');
}

// Column 1 of a FOR record holding the first character of FOR's comment delimiter.
bool is_fortran_comment_line(const char* record, int32_t length)
{
    return length >= 1 && record[0] == comment_starts[2 * LANG_FOR - 2];
}

} // namespace

int32_t detect_comment(CommentCarry* carry, const char* record, int32_t recordLength, int32_t column,
                       LanguageId language)
{
    int32_t start = language == LANG_KVT && is_kvt_comment_line(record, recordLength)
                        ? 1
                        : find_comment_start(record, recordLength, language);
    if (carry->open) {
        start = 1;
        carry->open = false;
    }
    if (start > 0 && find_comment_end(record, start, recordLength, language) == 0)
        carry->open = true;
    // A FOR comment line never runs on into the next record.
    if (language == LANG_FOR && is_fortran_comment_line(record, recordLength))
        start = 1;
    return start > column ? start - column : 0;
}

int32_t screen_column_limit(HPS hps, LONG width)
{
    // Every byte value once: the narrowest advance bounds how many characters fit across.
    char sample[256];
    for (int i = 0; i < 256; ++i)
        sample[i] = static_cast<char>(i);
    POINTL positions[257];
    const POINTL origin{0, 0};
    LONG narrowest = 0;
    if (GpiQueryCharStringPosAt(hps, &origin, 0, 256, sample, nullptr, positions)) {
        for (int i = 0; i < 256; ++i) {
            const LONG advance = positions[i + 1].x - positions[i].x;
            if (advance > 0 && (narrowest == 0 || advance < narrowest))
                narrowest = advance;
        }
    }
    if (narrowest == 0)
        narrowest = 1;
    // One more for the character cut by the right edge.
    const int64_t fit = width > 0 ? static_cast<int64_t>(width) / narrowest + 1 : 1;
    return static_cast<int32_t>(std::min<int64_t>(fit, MAX_SCREEN_COLUMNS));
}

namespace {

// ---- drawing one record ------------------------------------------------------------------------

// The row being drawn and the start points of its on-screen characters, measured at the first need.
struct Row {
    HPS hps;
    const VisibleText* visible;
    LONG y;
    bool measured;
    POINTL points[MAX_SCREEN_COLUMNS + 1];
};

void measure_row(Row* row)
{
    const POINTL origin{0, row->y};
    const int32_t count = row->visible->onScreen;
    if (!GpiQueryCharStringPosAt(row->hps, &origin, 0, count, row->visible->text, nullptr, row->points)) {
        for (int32_t i = 0; i <= count; ++i)
            row->points[i] = POINTL{i * settings.chr_w, row->y};
    }
    row->measured = true;
}

// Where character p (1-based) of the visible text begins.
POINTL column_start(Row* row, int32_t p)
{
    if (!row->measured)
        measure_row(row);
    return row->points[p - 1];
}

// Draws `text` over the glyphs that start at column p; nothing when p is off the screen.
void draw_overlay(Row* row, int32_t p, const char* text, int32_t length, LONG colour)
{
    if (p < 1 || p > row->visible->onScreen || length <= 0)
        return;
    const POINTL at = column_start(row, p);
    GpiSetColor(row->hps, colour);
    GpiCharStringAt(row->hps, &at, length, text);
}

// How far to search for a pattern so that every occurrence starting on the screen is found.
int32_t searched_length(const VisibleText* visible, int32_t limit, int32_t patternLength)
{
    return std::min(limit, visible->onScreen + patternLength - 1);
}

void draw_base_layer(Row* row, int32_t commentColumn)
{
    const VisibleText* visible = row->visible;
    const POINTL origin{0, row->y};
    const int32_t n = visible->onScreen;
    if (commentColumn < 1 || commentColumn > n) {
        GpiSetColor(row->hps, settings.text_colour);
        GpiCharStringAt(row->hps, &origin, n, visible->text);
        return;
    }
    if (commentColumn > 1) {
        GpiSetColor(row->hps, settings.text_colour);
        GpiCharStringAt(row->hps, &origin, commentColumn - 1, visible->text);
    }
    draw_overlay(row, commentColumn, visible->text + commentColumn - 1, n - commentColumn + 1,
                 settings.cmmt_colour);
}

// The isolated label, at its first occurrence, without a word-boundary test.
void mark_label(Row* row)
{
    if (IsolatedLabel.length <= 0)
        return;
    const VisibleText* visible = row->visible;
    const int32_t length = std::min(IsolatedLabel.length, LABEL_CHARS);
    const int32_t p = find_text(IsolatedLabel.text, length, visible->text,
                                searched_length(visible, visible->length, length), 1);
    if (p > 0)
        draw_overlay(row, p, IsolatedLabel.text, length, settings.high_colour);
}

// The located string at its first occurrence, drawn in the case it has in the record.
void mark_located_string(Row* row)
{
    if (CommandState.searchLength <= 0)
        return;
    const VisibleText* visible = row->visible;
    const int32_t length = std::min(CommandState.searchLength, SEARCH_CHARS);
    const int32_t searched = searched_length(visible, visible->length, length);
    int32_t p = 0;
    if (CommandState.exactCase) {
        p = find_text(CommandState.searchText, length, visible->text, searched, 1);
    } else {
        char upper[MAX_SCREEN_COLUMNS + SEARCH_CHARS];
        to_upper(visible->text, searched, upper, sizeof upper);
        p = find_text(CommandState.searchText, length, upper, searched, 1);
    }
    if (p > 0)
        draw_overlay(row, p, visible->text + p - 1, length, settings.locate_colour);
}

// Column where the operation field of an assembler record starts within its first `limit`
// characters, or 0. Only the on-screen part is looked at: an operation further right is not seen.
int32_t operation_column(const VisibleText* visible, int32_t limit)
{
    const char* t = visible->text;
    const int32_t seen = std::min(limit, visible->onScreen);
    if (t[0] == ' ')
        return skip_blanks(t, seen);
    // A label comes first: the operation follows the blanks after it.
    const int32_t blank = find_blank(t, seen);
    if (blank == 0 || blank >= limit)
        return 0;
    const int32_t rest = std::min(limit - 1, seen) - blank + 1;
    const int32_t nonBlank = rest > 0 ? skip_blanks(t + blank - 1, rest) : 0;
    return nonBlank > 0 ? blank - 1 + nonBlank : 0;
}

bool is_branch(char c, LanguageId language)
{
    return (language == LANG_KVT && c == 'B') || (language == LANG_ASM && (c == 'J' || c == 'j'));
}

// The first four characters of a branch operation, whatever the operation's length.
void mark_branch(Row* row, int32_t commentColumn, LanguageId language)
{
    const VisibleText* visible = row->visible;
    const int32_t limit = commentColumn > 0 ? commentColumn : visible->length;
    if (limit <= 0)
        return;
    const int32_t p = operation_column(visible, limit);
    if (p > 0 && is_branch(visible->text[p - 1], language))
        draw_overlay(row, p, visible->text + p - 1, std::min(BRANCH_CHARS, visible->length - p + 1),
                     settings.branch_colour);
}

// A keyword counts when both its ends are delimited; a blank inside the keyword's own text at that
// end stands for the delimiter. The character after the keyword is the record's own, even when it
// lies beyond the screen.
bool is_delimited(const VisibleText* visible, int32_t p, const KeywordEntry* keyword, int32_t length)
{
    const char* t = visible->text;
    const bool left =
        keyword->text[0] == ' ' || p == 1 || !is_word_char(static_cast<unsigned char>(t[p - 2]));
    const int32_t after = p + length; // 1-based column after the keyword
    const bool right = keyword->text[length - 1] == ' ' || after - 1 == visible->length ||
                       !is_word_char(static_cast<unsigned char>(t[after - 1]));
    return left && right;
}

void mark_keyword(Row* row, const KeywordEntry* keyword, int32_t commentColumn)
{
    const VisibleText* visible = row->visible;
    const int32_t length = std::min(keyword->length, KEYWORD_CHARS);
    if (length <= 0)
        return;
    // The whole keyword must lie before or on the comment column.
    const int32_t limit = commentColumn > 0 ? commentColumn : visible->length;
    const int32_t searched = searched_length(visible, limit, length);
    int32_t from = 1;
    while (from < visible->length && from <= visible->onScreen) {
        const int32_t p = find_text(keyword->text, length, visible->text, searched, from);
        if (p == 0)
            return;
        if (is_delimited(visible, p, keyword, length))
            draw_overlay(row, p, keyword->text, length, keyword->colour);
        from = p + 1;
    }
}

void mark_keywords(Row* row, int32_t commentColumn, LanguageId language)
{
    const int32_t rows = std::min<int32_t>(keyword_count, KEYWORD_ROWS);
    for (int32_t i = 0; i < rows && keyword_table[i].language != END_OF_TABLE; ++i) {
        if (keyword_table[i].language == language)
            mark_keyword(row, &keyword_table[i], commentColumn);
    }
}

} // namespace

void draw_record(HPS hps, const VisibleText* visible, int32_t commentColumn, LONG y, LanguageId language)
{
    if (visible->length <= 0 || visible->onScreen <= 0)
        return;
    // The row's measurements are large; one row is drawn at a time.
    static_assert(sizeof(Row) < 64 * 1024, "the row fits on the stack");
    Row row;
    row.hps = hps;
    row.visible = visible;
    row.y = y;
    row.measured = false;

    // Overlays replace only the glyph colours: the band under the text stays visible.
    GpiSetBackMix(hps, BM_LEAVEALONE);
    draw_base_layer(&row, commentColumn);
    mark_label(&row);
    mark_located_string(&row);
    if (settings.opt_keyword && (language == LANG_KVT || language == LANG_ASM))
        mark_branch(&row, commentColumn, language);
    if (settings.opt_keyword)
        mark_keywords(&row, commentColumn, language);
}

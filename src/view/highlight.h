// The colours inside one record: comment detection with its carry from record to record, and the
// drawing of a record as a base layer with overlays for the label, the located string, the branch
// instruction and the keywords.
#pragma once

#include "lang/tables.h"
#include "platform/pm.h"

#include <cstdint>

// The most characters of one row that are drawn or measured. A row never needs more than the window
// width over the narrowest advance of the font; this bound is only met by a window wider than
// thousands of columns, whose far right then stays empty.
constexpr int32_t MAX_SCREEN_COLUMNS = 4096;

// Whether the comment of the last examined record runs on into the next. Lives for one paint.
struct CommentCarry {
    bool open;
};

// What a row shows of a record.
struct VisibleText {
    const char* text; // the record (or its tab expansion) from column `column` + 1 on
    int32_t length;   // the visible length; the record's bytes after the cut are still read
    int32_t onScreen; // characters that can reach the window: at most `length`
};

// The comment column of a record in its visible text (0 for none), looking at the whole record
// (`record`, `recordLength`: after tab expansion when that option is on). Updates the carry.
int32_t detect_comment(CommentCarry* carry, const char* record, int32_t recordLength, int32_t column,
                       LanguageId language);

// How many characters of a row can be seen in a window `width` pels wide with the selected font.
int32_t screen_column_limit(HPS hps, LONG width);

// Draws a record whose visible length is above 0 at (0, y): plain and comment text, then the overlays.
void draw_record(HPS hps, const VisibleText* visible, int32_t commentColumn, LONG y, LanguageId language);

// Colours inside the records, golden style: a small source beside the spans a paint draws, in
// drawing order (base layer first, then label, located string, branch, keywords), as
// "row:column COLOUR 'text'".
#include "view_trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using view_test::joined;
using view_test::ViewTest;

namespace {

// Per-case settings with the defaults most cases use: keywords on, tabs unexpanded, no horizontal
// offset, no isolated label, no search string and a window 60 columns wide. Cases give only the
// fields that differ.
struct Options {
    USHORT keyword = 1;
    USHORT tabs = 0;
    // The first column shown; it is set on the document slot after opening, so the records are
    // drawn shifted left by this many characters.
    int32_t column = 0;
    const char* label = "";
    const char* search = ""; // already upper-cased unless exact
    USHORT exact = 0;
    int columns = 60; // window width in columns
};

// One golden case: the name labels failures through SCOPED_TRACE, and the expected spans are
// listed in drawing order as row, column, colour name and text.
struct HighlightCase {
    const char* name;
    LanguageId language;
    std::string records;
    Options options;
    std::vector<std::string> expected;
};

// Padding for records: 280 dashes put the text that follows past column 255, and a megabyte of
// dashes makes a record far wider than any window.
const std::string DASHES_280(280, '-');
const std::string DASHES_36(36, '-');
const std::string DASHES_39(39, '-');
const std::string MEGABYTE(1 << 20, '-');

const HighlightCase CASES[] = {
    {"a C comment carried into the next record, colouring it in full",
     LANG_C,
     "a = 1; /* open\r\nstill */ b = 2;\r\nc = 3;\r\n",
     {},
     {"0:0 BLUE 'a = 1; '", "0:7 DARKCYAN '/* open'", "1:0 DARKCYAN 'still */ b = 2;'", "2:0 BLUE 'c = 3;'"}},
    {"a comment starting left of the visible part is not coloured",
     LANG_C,
     "ab/* x */ cd\r\nabcdefg // z\r\n",
     {.column = 5},
     {"0:0 BLUE 'x */ cd'", "1:0 BLUE 'fg '", "1:3 DARKCYAN '// z'"}},
    {"KVT asterisk line",
     LANG_KVT,
     "* note\r\n LR 1,2\r\n",
     {},
     {"0:0 DARKCYAN '* note'", "1:0 BLUE ' LR 1,2'"}},
    {"FOR comment line does not carry",
     LANG_FOR,
     "C comment\r\n      X = 1\r\n",
     {},
     {"0:0 DARKCYAN 'C comment'", "1:0 BLUE '      X = 1'"}},
    {"C keywords need word boundaries",
     LANG_C,
     "else elseif\r\nx else\r\nif (a) return;\r\n",
     {},
     {"0:0 BLUE 'else elseif'", "0:0 DARKPINK 'else'", "1:0 BLUE 'x else'", "1:2 DARKPINK 'else'",
      "2:0 BLUE 'if (a) return;'", "2:0 DARKPINK 'if '", "2:7 BROWN 'return'"}},
    {"SRX END, ENDX and END;",
     LANG_SRX,
     "END ENDX END;\r\nEND\r\n",
     {},
     {"0:0 BLUE 'END ENDX END;'", "0:0 DARKGREEN 'END'", "0:9 DARKGREEN 'END'", "1:0 BLUE 'END'",
      "1:0 DARKGREEN 'END'"}},
    {"keywords only with the Keyword option",
     LANG_C,
     "if (a) return;\r\n",
     {.keyword = 0},
     {"0:0 BLUE 'if (a) return;'"}},
    {"ASM branches: after blanks, after a label, not in a comment",
     LANG_ASM,
     "  jmp label\r\nlbl: JNZ x\r\n mov ax,1 ; jmp\r\njmp\r\n",
     {},
     {"0:0 BLUE '  jmp label'", "0:2 BROWN 'jmp '", "1:0 BLUE 'lbl: JNZ x'", "1:5 BROWN 'JNZ '",
      "2:0 BLUE ' mov ax,1 '", "2:10 DARKCYAN '; jmp'", "3:0 BLUE 'jmp'"}},
    {"ASM branch only with the Keyword option",
     LANG_ASM,
     "  jmp label\r\n",
     {.keyword = 0},
     {"0:0 BLUE '  jmp label'"}},
    {"KVT branches cover four characters",
     LANG_KVT,
     "LOOP     BR    14\r\n BCR 15,14\r\n",
     {},
     {"0:0 BLUE 'LOOP     BR    14'", "0:9 BROWN 'BR  '", "1:0 BLUE ' BCR 15,14'", "1:1 BROWN 'BCR '"}},
    {"isolated label at its first occurrence, inside a word",
     LANG_NONE,
     "DATA A\r\nnone\r\n",
     {.label = "A"},
     {"0:0 BLUE 'DATA A'", "0:1 RED 'A'", "1:0 BLUE 'none'"}},
    {"located string in any case, drawn as the record has it",
     LANG_NONE,
     "xx aBc abc\r\n",
     {.search = "ABC"},
     {"0:0 BLUE 'xx aBc abc'", "0:3 GREEN 'aBc'"}},
    {"located string as typed",
     LANG_NONE,
     "xx aBc abc\r\n",
     {.search = "abc", .exact = 1},
     {"0:0 BLUE 'xx aBc abc'", "0:7 GREEN 'abc'"}},
    {"keyword over label, located string beside them",
     LANG_C,
     "if (DATA) abc\r\n",
     {.label = "if", .search = "ABC"},
     {"0:0 BLUE 'if (DATA) abc'", "0:0 RED 'if'", "0:10 GREEN 'abc'", "0:0 DARKPINK 'if '"}},
    {"overlays beyond the 255th column",
     LANG_C,
     DASHES_280 + " x = 1; if (a) return; /* c */\r\n",
     {.label = "x", .search = "RETURN", .columns = 320},
     {"0:0 BLUE '" + DASHES_280 + " x = 1; if (a) return; '", "0:303 DARKCYAN '/* c */'", "0:281 RED 'x'",
      "0:295 GREEN 'return'", "0:288 DARKPINK 'if '", "0:295 BROWN 'return'"}},
    {"megabyte records: drawn to the right edge, boundaries and comments looked up beyond it",
     LANG_C,
     DASHES_36 + " else;" + MEGABYTE + "\r\n" + DASHES_36 + " elsex" + MEGABYTE + "\r\n" + DASHES_39 +
         " return;" + MEGABYTE + "\r\n" + MEGABYTE + "/* x\r\ny */ z\r\n",
     {.columns = 40},
     {"0:0 BLUE '" + DASHES_36 + " else'", "0:37 DARKPINK 'else'", "1:0 BLUE '" + DASHES_36 + " else'",
      "2:0 BLUE '" + DASHES_39 + " r'", "2:40 BROWN 'return'", "3:0 BLUE '" + MEGABYTE.substr(0, 41) + "'",
      "4:0 DARKCYAN 'y */ z'"}},
    {"tab expansion before highlighting",
     LANG_C,
     "\tif (a)\treturn;\r\n",
     {.tabs = 1},
     {"0:0 BLUE '        if (a)  return;'", "0:8 DARKPINK 'if '", "0:16 BROWN 'return'"}},
};

// Copies a case's options into the globals the paint reads, so it has to run before the window is
// opened and painted; running it for every case keeps one case's label or search from carrying
// into the next.
void set_options(const Options& o)
{
    settings.opt_keyword = o.keyword;
    settings.opt_tab = o.tabs;
    // The label and search text are copied without a terminating zero; their length fields alone
    // say how many characters are valid, and an empty string gives length 0.
    IsolatedLabel.length = static_cast<int32_t>(std::strlen(o.label));
    std::memcpy(IsolatedLabel.text, o.label, static_cast<size_t>(IsolatedLabel.length));
    CommandState.searchLength = static_cast<int32_t>(std::strlen(o.search));
    std::memcpy(CommandState.searchText, o.search, static_cast<size_t>(CommandState.searchLength));
    CommandState.exactCase = o.exact;
}

TEST_F(ViewTest, RecordsAreColouredByTheRules)
{
    for (const HighlightCase& c : CASES) {
        SCOPED_TRACE(c.name);
        set_options(c.options);
        // The language picks the comment and keyword rules, and the column count sets the window
        // width, 320 in the overlay case so that text past column 255 is visible.
        DocumentSlot* slot = open(c.records, c.language, c.options.columns);
        ASSERT_NE(slot, nullptr);
        slot->column = c.options.column;
        const std::vector<std::string> drawn = paint(slot);
        EXPECT_EQ(drawn, c.expected) << "expected:\n" << joined(c.expected) << "drawn:\n" << joined(drawn);
        // Each case's window is closed before the next opens, so the painted spans come from one
        // document at a time.
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
}

// Adds a one-letter C keyword "x" in yellow before the end row of the table.
void add_one_letter_keyword()
{
    // Finds the table's end row, marked by language -1, but stops two short of KEYWORD_ROWS so
    // that the row after it still fits in the table.
    int end = 0;
    while (end < KEYWORD_ROWS - 2 && keyword_table[end].language != -1)
        ++end;
    // The end row moves down one place and the new entry takes its old place; with the end row at
    // 50, the entry lands in 50 and the end row in 51.
    keyword_table[end + 1] = keyword_table[end];
    keyword_table[end] = KeywordEntry{LANG_C, 1, CLR_YELLOW, {'x'}};
    // The count has to include the moved end row, so it becomes at least end + 2, 52 in that
    // example, and never shrinks.
    keyword_count = std::max(keyword_count, end + 2);
}

TEST_F(ViewTest, OneCharacterVisibleTextGetsNoKeyword)
{
    add_one_letter_keyword();
    DocumentSlot* slot = open("ppx\r\nppx x\r\n", LANG_C);
    ASSERT_NE(slot, nullptr);
    // From column 2 the first record shows only "x", a visible text one character long, which gets
    // no keyword colour; the second shows "x x", three characters, and both letters are coloured,
    // at columns 0 and 2.
    slot->column = 2;
    const std::vector<std::string> expected = {"0:0 BLUE 'x'", "1:0 BLUE 'x x'", "1:0 YELLOW 'x'",
                                               "1:2 YELLOW 'x'"};
    const std::vector<std::string> drawn = paint(slot);
    EXPECT_EQ(drawn, expected) << "expected:\n" << joined(expected) << "drawn:\n" << joined(drawn);
}

TEST_F(ViewTest, IsolatedLabelIsMarkedInEveryWindow)
{
    // Both windows are 30 columns wide and share one isolated label, which is set only after they
    // were opened.
    DocumentSlot* first = open("a label\r\n", LANG_NONE, 30, 2);
    DocumentSlot* second = open("label b label\r\n", LANG_NONE, 30, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Side by side: a window hidden behind another gets no paint.
    SWP place{};
    WinQueryWindowPos(first->frame, &place);
    // Moves the second frame to the right edge of the first at the same y; with only SWP_MOVE the
    // zero size is ignored, and the two windows no longer overlap.
    WinSetWindowPos(second->frame, HWND_TOP, place.x + place.cx, place.y, 0, 0, SWP_MOVE);
    set_options({.label = "label"});
    // The label is marked at its first occurrence in each record, in both windows: column 2 in the
    // first, and column 0 in the second rather than the later one at 8.
    EXPECT_EQ(paint(first), (std::vector<std::string>{"0:0 BLUE 'a label'", "0:2 RED 'label'"}));
    EXPECT_EQ(paint(second), (std::vector<std::string>{"0:0 BLUE 'label b label'", "0:0 RED 'label'"}));
}

// The grey band stays behind text drawn in colour: in the cells of a keyword both the keyword's
// colour and the grey show; the rows after the band show the background.
TEST_F(ViewTest, BandStaysVisibleUnderColouredText)
{
    DocumentSlot* slot = open("if (a) return;\r\nif (b) return;\r\nif (c) return;\r\n", LANG_C);
    ASSERT_NE(slot, nullptr);
    // The band covers rows 0 and 1 only: bandEndRow 2 is past its end, as the check on row 2
    // shows. The pending flag is set together with the rows, before the grab whose paint shows the
    // band.
    slot->bandStartRow = 0;
    slot->bandEndRow = 2;
    slot->flags |= SLOT_BAND_PENDING;
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Grabs the client's pixels row by row, width times height entries; the checks below find row
    // 0's text in the first pixel rows, so the grab starts at the top.
    ASSERT_TRUE(PmGrabWindow(slot->client, pixels, width, height));
    const uint32_t grey = PmColourRgb(CLR_PALEGRAY);
    const uint32_t keyword = PmColourRgb(CLR_DARKPINK);
    // Counts the pixels of one colour in the cells of a text row between two columns; with a
    // character height of 16, row 1 covers pixel rows 16 to 31. Both loops stop at the grab's
    // edges.
    auto count_in_cells = [&](int row, int firstColumn, int lastColumn, uint32_t rgb) {
        int found = 0;
        for (int y = row * settings.chr_h; y < (row + 1) * settings.chr_h && y < height; ++y)
            for (int x = firstColumn * settings.chr_w; x < (lastColumn + 1) * settings.chr_w && x < width;
                 ++x)
                found += pixels[static_cast<size_t>(y) * width + x] == rgb;
        return found;
    };
    // Columns 0 and 1 hold the keyword "if" on every row.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_GT(count_in_cells(row, 0, 1, keyword), 0) << "the keyword is drawn";
        EXPECT_GT(count_in_cells(row, 0, 1, grey), 0) << "the band shows between its glyphs";
    }
    // Row 2 still has its keyword but none of the grey.
    EXPECT_EQ(count_in_cells(2, 0, 1, grey), 0) << "the band ends above row 2";
    EXPECT_GT(count_in_cells(2, 0, 1, keyword), 0);
}

// A document is a text view: its ground is the palette's base colour (white by default), not the
// grey of windows, so that pale grey keywords and the band stand out from it.
TEST_F(ViewTest, DocumentGroundIsTheBaseColourOfTextViews)
{
    DocumentSlot* slot = open("x\r\n", LANG_NONE);
    ASSERT_NE(slot, nullptr);
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(PmGrabWindow(slot->client, pixels, width, height));
    ASSERT_GT(width * height, 0);
    // The last pixel, at the bottom right, lies below the single record, so it shows the ground,
    // white.
    EXPECT_EQ(pixels.back(), 0xFFFFFFu) << std::hex << pixels.back();
    // The palette maps the background to white and the default text colour to black.
    EXPECT_EQ(PmColourRgb(CLR_BACKGROUND), 0xFFFFFFu);
    EXPECT_EQ(PmColourRgb(CLR_DEFAULT), 0x000000u);
}

} // namespace

// The mouse in a document window, driven by real button events: the word a click isolates, the band
// a drag draws, what a double click does in each language, and button 2's search for the label.
#include "view_trace.h"

#include "view/mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using view_test::joined;
using view_test::ViewTest;

namespace {

// Turns rows and screen columns into client coordinates and sends real button events at them; row
// 0 is the top row.
class Mouse : public ViewTest {
protected:
    // The middle of the cell at `row` (from the top) and screen column `column`.
    static LONG x_of(int column) { return column * settings.chr_w + settings.chr_w / 2; }
    static LONG y_of(const DocumentSlot* slot, int row)
    {
        // y counts up from the bottom, so the middle of a row is the client height less the rows
        // above it and half a row. For height 400, chr_h 16 and row 2 that gives 400 - 32 - 8 =
        // 360.
        return view_test::client_height(slot->client) - row * settings.chr_h - settings.chr_h / 2;
    }
    static void press(const DocumentSlot* slot, int row, int column)
    {
        // The third argument to PmSendMouse is 0 here for a press, 1 for a release and 2 for the
        // double click sent at 766.
        PmSendMouse(slot->client, 1, 0, x_of(column), y_of(slot, row));
    }
    static void release(const DocumentSlot* slot, int row, int column)
    {
        PmSendMouse(slot->client, 1, 1, x_of(column), y_of(slot, row));
    }
    static void click(const DocumentSlot* slot, int row, int column)
    {
        press(slot, row, column);
        release(slot, row, column);
    }
    // As the window system delivers a double click: the first click, then the double click.
    static void double_click(const DocumentSlot* slot, int row, int column)
    {
        click(slot, row, column);
        PmSendMouse(slot->client, 1, 2, x_of(column), y_of(slot, row));
        release(slot, row, column);
    }
    // A negative length is clamped to zero, so it reads as an empty label.
    static std::string label() { return std::string(IsolatedLabel.text, std::max(IsolatedLabel.length, 0)); }
    static void set_label(const std::string& text)
    {
        // Copies the text without a terminator; the text must fit IsolatedLabel.text.
        std::copy(text.begin(), text.end(), IsolatedLabel.text);
        IsolatedLabel.length = static_cast<int32_t>(text.size());
    }
};

struct IsolateCase {
    const char* name;
    std::string record;
    LanguageId language;
    USHORT tabs;
    int32_t column; // columns scrolled off at the left
    int clicked;    // screen column, from 0
    std::string label;
    // The expected label end: the column just past the isolated word, or the clicked column plus
    // one when the label comes out empty.
    int32_t labelColumn;
};

TEST_F(Mouse, ClickIsolatesTheWordUnderThePointer)
{
    // Before each click the label is "KEEP" ending in column 99, so a click that changes nothing shows.
    // clang-format off
    const IsolateCase cases[] = {
        {"a word before a parenthesis", "FIELD2(3)", LANG_KVT, 0, 0, 1, "FIELD2", 6},
        {"the parenthesis itself", "FIELD2(3)", LANG_KVT, 0, 0, 6, "", 7},
        {"a blank", "ab cd", LANG_KVT, 0, 0, 2, "", 3},
        {"a brace alone", "if (a) {", LANG_C, 0, 0, 7, "{", 8},
        {"a closing brace isolates nothing", "} x", LANG_C, 0, 0, 0, "", 1},
        {"a word of 32 characters", std::string(32, 'W') + " x", LANG_C, 0, 0, 31, std::string(32, 'W'), 32},
        {"a word of 33 characters", std::string(33, 'W') + " x", LANG_C, 0, 0, 3, "", 4},
        {"the first visible column with column 10", "xxxxxxxxx LABEL1 rest", LANG_C, 0, 10, 0, "LABEL1", 16},
        {"right of the record's end", "ab", LANG_C, 0, 0, 5, "KEEP", 99},
        {"far right of the record's end", "ab", LANG_C, 0, 0, 8000, "KEEP", 99},
        {"tab expansion on", "\tWORD x", LANG_C, 1, 0, 8, "WORD", 12},
        {"tab expansion off: the same place lies beyond the record", "\tWORD x", LANG_C, 0, 0, 8, "KEEP", 99},
        {"a tab is no delimiter", "A\tB C", LANG_C, 0, 0, 0, "A\tB", 3},
        {"delimiters of every kind", "+-*/'\"?()[] .,;:=><!{}x", LANG_ASM, 0, 0, 22, "x", 23},
    };
    // clang-format on
    for (const IsolateCase& c : cases) {
        // "the first visible column" shows the scroll being added: column 10 plus click 0 lands on
        // the 'L' of LABEL1 at 10 to 15, giving end 16. The two long-word cases show 32 characters
        // isolating and 33 isolating nothing.
        SCOPED_TRACE(c.name);
        settings.opt_tab = c.tabs;
        DocumentSlot* slot = open(c.record + "\r\nnext\r\n", c.language, 80);
        ASSERT_NE(slot, nullptr);
        slot->column = c.column;
        set_label("KEEP");
        slot->labelColumn = 99;
        // One pixel into the cell, so the column is taken from the cell's left edge.
        PmSendMouse(slot->client, 1, 0, c.clicked * settings.chr_w + 1, y_of(slot, 0));
        EXPECT_EQ(label(), c.label);
        EXPECT_EQ(slot->labelColumn, c.labelColumn);
        // Every click here is on row 0, so the click record and the band start are both 0.
        EXPECT_EQ(slot->clickRecord, 0);
        EXPECT_EQ(slot->bandStartRow, 0);
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
}

TEST_F(Mouse, ClickBelowTheLastRecordIsolatesNothing)
{
    DocumentSlot* slot = open("one\r\ntwo\r\n", LANG_C);
    ASSERT_NE(slot, nullptr);
    set_label("KEEP");
    // Only two records exist, so row 5 lies below the last one; the press still sets the click
    // record and the band start, and only the label is left as it was.
    slot->top = 2;
    press(slot, 5, 0);
    EXPECT_EQ(label(), "KEEP");
    EXPECT_EQ(slot->clickRecord, 6);
    EXPECT_EQ(slot->bandStartRow, 5);
    // A press far outside any record, as far as the coordinates go.
    PmSendMouse(slot->client, 1, 0, 30000, 30000);
    EXPECT_EQ(label(), "KEEP");
}

TEST_F(Mouse, IsolatedWordIsMarkedInEveryWindow)
{
    DocumentSlot* first = open("alpha beta\r\n", LANG_NONE);
    DocumentSlot* second = open("x := beta;\r\n", LANG_NONE);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Side by side, so that the click's activation of the first leaves the second in view.
    WinSetWindowPos(second->frame, HWND_TOP, 500, 0, 0, 0, SWP_MOVE);
    pump();
    PmClearDrawTrace();
    PmTraceDrawing(true);
    click(first, 0, 7);
    PmTraceDrawing(false);
    EXPECT_EQ(label(), "beta");
    const std::vector<UpdateTraceEntry>& updates = PmUpdateTrace();
    // The other window's whole client must be invalidated during the click itself, not at some
    // later paint.
    EXPECT_TRUE(std::any_of(updates.begin(), updates.end(), [&](const UpdateTraceEntry& e) {
        return e.kind == UpdateTraceEntry::Invalidate && e.hwnd == second->client && e.whole;
    })) << "the other window repaints at once";
    const std::vector<std::string> drawn = paint(second);
    // Each drawn run reads as row:column, colour and text: the record in blue, then "beta" drawn
    // again in red at column 5.
    const std::vector<std::string> expected = {"0:0 BLUE 'x := beta;'", "0:5 RED 'beta'"};
    EXPECT_EQ(drawn, expected) << "expected:\n" << joined(expected) << "drawn:\n" << joined(drawn);
}

struct BandCase {
    const char* name;
    int pressRow, releaseRow; // no press when pressRow is below 0
    int32_t startRow, endRow;
    bool pending;
};

TEST_F(Mouse, DragSetsTheBandRows)
{
    // clang-format off
    const BandCase cases[] = {
        {"down from row 2 to row 5", 2, 5, 2, 5, true},
        {"press and release on one row", 3, 3, 3, 3, false},
        {"upwards", 5, 2, 5, 2, true},
        {"a release with no press since opening", -1, 4, -1, 77, false},
    };
    // clang-format on
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSlot* slot = open("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n", LANG_NONE);
        ASSERT_NE(slot, nullptr);
        // Set to 77 beforehand so that a release with no press can be seen to leave the band end
        // alone.
        slot->bandEndRow = 77;
        if (c.pressRow >= 0)
            press(slot, c.pressRow, 0);
        release(slot, c.releaseRow, 0);
        EXPECT_EQ(slot->bandStartRow, c.startRow);
        EXPECT_EQ(slot->bandEndRow, c.endRow);
        EXPECT_EQ((slot->flags & SLOT_BAND_PENDING) != 0, c.pending);
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
}

TEST_F(Mouse, DragPaintsItsRowsGrey)
{
    DocumentSlot* slot = open("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n", LANG_NONE);
    ASSERT_NE(slot, nullptr);
    pump();
    PmClearDrawTrace();
    PmTraceDrawing(true);
    press(slot, 2, 0);
    release(slot, 5, 3);
    pump();
    PmTraceDrawing(false);
    const LONG height = view_test::client_height(slot->client);
    std::vector<RECTL> grey;
    for (const DrawTraceEntry& e : PmDrawTrace())
        if (e.kind == DrawTraceEntry::Fill && e.hwnd == slot->client && e.colour == CLR_PALEGRAY)
            grey.push_back(e.rect);
    // One grey fill for the drag from row 2 to row 5, with its top at row 2's top and its bottom
    // at height less five rows; with height 400 and chr_h 16 that is 368 down to 320.
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_EQ(grey[0].yTop, height - 2 * settings.chr_h);
    EXPECT_EQ(grey[0].yBottom, height - 5 * settings.chr_h);
}

struct DoubleClickCase {
    const char* name;
    LanguageId language;
    std::string record; // clicked in its first column
    bool collapses;
};

TEST_F(Mouse, DoubleClickOnABlockOpenerCollapsesItInItsLanguage)
{
    // clang-format off
    const DoubleClickCase cases[] = {
        {"PAS BEGIN", LANG_PAS, "BEGIN x", true},
        {"PAS begin", LANG_PAS, "begin x", true},
        {"PAS Begin in mixed case expands the label instead", LANG_PAS, "Begin x", false},
        {"PAS BEGINS is another word", LANG_PAS, "BEGINS", false},
        {"PAS DO is no opener", LANG_PAS, "DO x", false},
        {"SRX DO", LANG_SRX, "DO I = 1;", true},
        {"SRX BEGIN", LANG_SRX, "BEGIN;", true},
        {"SRX do in lower case", LANG_SRX, "do i = 1;", false},
        {"SRX begin in lower case", LANG_SRX, "begin;", false},
        {"C brace", LANG_C, "{", true},
        {"C word", LANG_C, "main()", false},
        {"KVT has no blocks", LANG_KVT, "BEGIN", false},
        {"ASM has no blocks", LANG_ASM, "DO", false},
        {"FOR has no blocks", LANG_FOR, "{", false},
        {"no language", LANG_NONE, "{", false},
    };
    // clang-format on
    for (const DoubleClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The record under test sits between "first" and "END", so it is the second record, row 1,
        // clicked in column 0.
        DocumentSlot* slot = open("first\r\n" + c.record + "\r\nEND\r\n", c.language);
        ASSERT_NE(slot, nullptr);
        double_click(slot, 1, 0);
        // The table shows that Pascal takes BEGIN only in all capitals or all lower case, that SRX
        // takes DO and BEGIN only in capitals, that C takes a brace, and that the other languages
        // collapse nothing.
        EXPECT_EQ((slot->flags & SLOT_COLLAPSED) != 0, c.collapses);
        if (c.collapses) {
            // The collapsed block starts at the clicked record, which is record 1.
            EXPECT_EQ(slot->collapseRecord, 1);
            double_click(slot, 1, 0);
            EXPECT_FALSE(slot->flags & SLOT_COLLAPSED) << "a second double click reopens";
        }
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
}

TEST_F(Mouse, CollapsedBlockShowsAsOneRowUntilReopened)
{
    DocumentSlot* slot = open("a {\r\nb\r\n}\r\nc {\r\nd }\r\ne\r\n", LANG_C);
    ASSERT_NE(slot, nullptr);
    const std::vector<std::string> open = {"0:0 BLUE 'a {'", "1:0 BLUE 'b'",   "2:0 BLUE '}'",
                                           "3:0 BLUE 'c {'", "4:0 BLUE 'd }'", "5:0 BLUE 'e'"};
    const std::vector<std::string> collapsed = {"0:0 RED '## Records suppressed !'", "1:0 BLUE 'c {'",
                                                "2:0 BLUE 'd }'", "3:0 BLUE 'e'"};
    // Column 2 of "a {" is the brace, so records 0 to 2 fold into the one red row and the later
    // records move up two rows.
    double_click(slot, 0, 2);
    IsolatedLabel.length = 0; // keep the label's marking out of the picture
    std::vector<std::string> drawn = paint(slot);
    EXPECT_EQ(drawn, collapsed) << "expected:\n" << joined(collapsed) << "drawn:\n" << joined(drawn);
    // While one block is collapsed, a double click on another opener leaves it as it is.
    double_click(slot, 1, 2);
    EXPECT_TRUE(slot->flags & SLOT_COLLAPSED);
    EXPECT_EQ(slot->collapseRecord, 0);
    double_click(slot, 0, 2);
    IsolatedLabel.length = 0;
    drawn = paint(slot);
    EXPECT_EQ(drawn, open) << "expected:\n" << joined(open) << "drawn:\n" << joined(drawn);
}

TEST_F(Mouse, DoubleClickOnNoRecordDoesNothing)
{
    for (USHORT include : {0, 1}) {
        SCOPED_TRACE(include ? "Include on" : "Include off");
        settings.opt_include = include;
        DocumentSlot* slot = open("a {\r\nb\r\n}\r\n", LANG_C);
        ASSERT_NE(slot, nullptr);
        // The click isolates the brace first, so a label exists when the double click misses every
        // record.
        click(slot, 0, 2);
        ASSERT_EQ(label(), "{");
        // Row 6 lies below the three records; with the Include option off or on, nothing collapses
        // and no failure is counted.
        double_click(slot, 6, 0);
        EXPECT_FALSE(slot->flags & SLOT_COLLAPSED);
        EXPECT_EQ(settings.alloc_failed, 0);
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
}

// With the Include option on, an include statement is taken before blocks and labels; a record that
// is none falls through to them.
TEST_F(Mouse, IncludeStatementComesFirstWhenTheOptionIsOn)
{
    const std::string tooLong = "#include \"" + std::string(5000, 'n') + ".h\" {";
    for (USHORT include : {0, 1}) {
        SCOPED_TRACE(include ? "Include on" : "Include off");
        settings.opt_include = include;
        settings.alloc_failed = 0;
        DocumentSlot* slot = open(tooLong + "\r\n{\r\n}\r\n", LANG_C, 6000);
        ASSERT_NE(slot, nullptr);
        // The last column is the brace after the long name, so with Include off the record
        // collapses as a block opener.
        double_click(slot, 0, static_cast<int>(tooLong.size()) - 1);
        // A name too long for any file is told as a file that cannot be opened.
        EXPECT_EQ(settings.alloc_failed, include);
        EXPECT_EQ((slot->flags & SLOT_COLLAPSED) != 0, include == 0);
        // The flag is cleared so the next double click is judged on its own.
        slot->flags &= static_cast<uint8_t>(~SLOT_COLLAPSED);
        double_click(slot, 1, 0);
        EXPECT_TRUE(slot->flags & SLOT_COLLAPSED) << "an ordinary record collapses";
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
    settings.alloc_failed = 0;
}

struct IncludeCase {
    const char* name;
    LanguageId language;
    std::string record;
    IncludeStatement result;
    std::string file;
};

TEST(IncludeName, NamedFileOfEachLanguage)
{
    reset_language_tables();
    // A name of INCLUDE_NAME_LIMIT - 1 characters still fits; one more character is too long.
    const std::string longest(INCLUDE_NAME_LIMIT - 1, 'n');
    // clang-format off
    const IncludeCase cases[] = {
        {"C quotes", LANG_C, "#include \"parser.h\"", INCLUDE_NAME, "parser.h"},
        {"C angle brackets", LANG_C, "  #include <sys/stat.h> /* x */", INCLUDE_NAME, "sys/stat.h"},
        {"C without its closing quote", LANG_C, "#include \"open.h", INCLUDE_NAME, "open.h"},
        {"C in a comment", LANG_C, "/* #include \"x.h\" */", NO_INCLUDE, ""},
        {"C an empty name", LANG_C, "#include \"\"", INCLUDE_NAMES_NOTHING, ""},
        {"C an ordinary record", LANG_C, "int x; /* #include */", NO_INCLUDE, ""},
        {"SRX gets its type", LANG_SRX, "%INCLUDE X;", INCLUDE_NAME, "X.SRX"},
        {"SRX gets its type whatever the name has", LANG_SRX, "%INCLUDE Y.SRX ;", INCLUDE_NAME, "Y.SRX.SRX"},
        {"SRX a semicolon before the blank", LANG_SRX, "%INCLUDE Z; /* c */", INCLUDE_NAME, "Z.SRX"},
        {"PAS inside its comment braces", LANG_PAS, "{$INCLUDE: 'DRAW.PAS'}", INCLUDE_NAME, "DRAW.PAS"},
        {"ASM a bare name to the record's end", LANG_ASM, "  INCLUDE macros.inc", INCLUDE_NAME, "macros.inc"},
        {"ASM a bare name ends at a blank", LANG_ASM, "  include macros.inc more", INCLUDE_NAME, "macros.inc"},
        {"KVT has no include statement", LANG_KVT, "  INCLUDE X", NO_INCLUDE, ""},
        {"the longest name that fits", LANG_C, "#include \"" + longest + "\"", INCLUDE_NAME, longest},
        {"one more character", LANG_C, "#include \"" + longest + "n\"", INCLUDE_NAME_TOO_LONG, ""},
        {"a name of 5000 characters", LANG_SRX, "%INCLUDE " + std::string(5000, 'n') + ";",
         INCLUDE_NAME_TOO_LONG, ""},
    };
    // clang-format on
    for (const IncludeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with 0x7f so a missing terminator or a leftover byte shows in the comparison.
        std::vector<char> name(INCLUDE_NAME_SIZE, '\x7f');
        const IncludeStatement result =
            include_name_of(c.record.data(), static_cast<int32_t>(c.record.size()), c.language, name.data());
        EXPECT_EQ(result, c.result);
        // The name is only compared when a name was found; the other answers leave the buffer
        // unchecked.
        if (result == INCLUDE_NAME) {
            EXPECT_EQ(std::string(name.data()), c.file);
        }
    }
}

TEST_F(Mouse, Button2MovesToTheNextRecordHoldingTheLabel)
{
    DocumentSlot* slot = open("alpha\r\nx\r\nthe ALPHA\r\nalpha\r\ny\r\nand Alpha\r\n", LANG_NONE);
    ASSERT_NE(slot, nullptr);
    // With nothing isolated yet, button 2 stores no search.
    PmSendMouse(slot->client, 2, 0, x_of(0), y_of(slot, 0));
    EXPECT_EQ(CommandState.pending, 0) << "nothing isolated yet";
    click(slot, 0, 0);
    PmSendMouse(slot->client, 2, 0, x_of(0), y_of(slot, 0));
    // The command is "/" followed by the label, and the search text is the label in capitals.
    EXPECT_EQ(std::string(CommandState.text, CommandState.length), "/alpha");
    EXPECT_EQ(std::string(CommandState.searchText, CommandState.searchLength), "ALPHA");
    EXPECT_EQ(CommandState.pending, 1);
    // The paint carries out the stored search: top moves to 3 and the search is no longer pending.
    paint(slot);
    EXPECT_EQ(slot->top, 3);
    EXPECT_EQ(CommandState.pending, 0);
    // The record "alpha" is no longer than the command "/alpha": it is passed over.
    PmSendMouse(slot->client, 2, 0, x_of(0), y_of(slot, 0));
    paint(slot);
    EXPECT_EQ(slot->top, 6);
    EXPECT_TRUE(recorded_boxes().empty());
}

TEST_F(Mouse, Button2WithALabelOf32Characters)
{
    const std::string word(32, 'q');
    DocumentSlot* slot = open(word + "\r\nx\r\nthe " + word + "\r\n", LANG_NONE);
    ASSERT_NE(slot, nullptr);
    click(slot, 0, 0);
    ASSERT_EQ(label(), word);
    PmSendMouse(slot->client, 2, 0, x_of(0), y_of(slot, 0));
    // The length counts "/" and all 32 characters, 33 in all, while the text buffer, compared
    // whole at 1096, holds "/" and only the first 31 of them.
    EXPECT_EQ(CommandState.length, 33);
    EXPECT_EQ(std::string(CommandState.text, sizeof CommandState.text), "/" + word.substr(0, 31));
    // The search text keeps all 32 characters, in capitals.
    EXPECT_EQ(std::string(CommandState.searchText, CommandState.searchLength), std::string(32, 'Q'));
    paint(slot);
    EXPECT_EQ(slot->top, 3);
}

} // namespace

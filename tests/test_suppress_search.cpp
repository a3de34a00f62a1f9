// Suppression of the band's rows and the search and goto commands a paint carries out, driven as the
// user drives them: a drag with button 1, the two Delete keys' actions, a command stored as the
// Command dialog stores it.
#include "view_trace.h"

#include "lang/scanners.h"
#include "res/ids.h"
#include "view/suppress.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using view_test::joined;
using view_test::ViewTest;

namespace {

// Builds count records, each "r<n>" ended by CR LF; for count 3 the text is "r1\r\nr2\r\nr3\r\n",
// so the text of a shown row names its record number.
std::string numbered_records(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "r" + std::to_string(i) + "\r\n";
    return text;
}

// The rows of a paint, each "r<n>" for a record or "##" for the "not displayed" marker: the first
// text drawn on each row (the isolated label drawn over it again is left out).
std::vector<std::string> shown_rows(const std::vector<std::string>& spans)
{
    std::vector<std::string> rows;
    std::string lastRow;
    for (const std::string& span : spans) {
        // A span reads like "1:0 BLUE 'x abc y'": the row is everything before the first colon,
        // and only the first span of a run with the same row is kept.
        const std::string row = span.substr(0, span.find(':'));
        if (row == lastRow)
            continue;
        lastRow = row;
        const std::size_t quote = span.find('\'');
        // Takes the text between the first quote and the closing quote that ends the span: for
        // "1:0 BLUE 'x abc y'" the quote is at 9 and the size is 18, so substr(10, 7) gives "x abc
        // y".
        const std::string text = span.substr(quote + 1, span.size() - quote - 2);
        rows.push_back(text == "## Records not displayed !" ? "##" : text);
    }
    return rows;
}

class Suppression : public ViewTest {
protected:
    // Presses button 1 at the vertical middle of row fromRow and lets it go on row toRow, with
    // rows counted down from the top of the client; for a height of 280 and chr_h 14, row 2 lies
    // at y = 280 - 28 - 7 = 245.
    void drag(int fromRow, int toRow)
    {
        const LONG height = view_test::client_height(slot->client);
        PmSendMouse(slot->client, 1, 0, 4, height - fromRow * settings.chr_h - settings.chr_h / 2);
        PmSendMouse(slot->client, 1, 1, 4, height - toRow * settings.chr_h - settings.chr_h / 2);
    }
    // The document each test opens; drag() aims at its client window.
    DocumentSlot* slot = nullptr;
};

// One step of a suppression sequence: first and last are the expected suppressFirst and
// suppressLast, inForce is whether SLOT_SUPPRESSED is set, and rows are what shown_rows() should
// give for the next paint.
struct Step {
    const char* name;
    int fromRow, toRow; // the drag before the key; none when fromRow is below 0
    bool restore;       // Shift+Delete instead of Ctrl+Delete
    int32_t first, last;
    bool inForce;
    std::vector<std::string> rows;
};

TEST_F(Suppression, RangeIsCountedThroughTheMarkerRow)
{
    slot = open(numbered_records(40), LANG_NONE, 20, 8);
    ASSERT_NE(slot, nullptr);
    // With top 10, row 0 shows r10, so rows 2 to 5 in the first step give the range 11 to 13,
    // which is painted as r12 to r14 folded into the marker row.
    slot->top = 10;
    // clang-format off
    const Step steps[] = {
        {"rows 2 to 5 from top 10 hide records 12 to 14", 2, 5, false, 11, 13, true,
         {"r10", "r11", "##", "r15", "r16", "r17", "r18", "r19"}},
        {"shift+delete shows them again", -1, -1, true, 11, 13, false,
         {"r10", "r11", "r12", "r13", "r14", "r15", "r16", "r17"}},
        {"a click without a drag puts the range back", 3, 3, false, 11, 13, true,
         {"r10", "r11", "##", "r15", "r16", "r17", "r18", "r19"}},
        {"a band below the marker counts the hidden records; the old range comes back", 4, 6, false, 15, 16, true,
         {"r10", "r11", "r12", "r13", "r14", "r15", "##", "r18"}},
        {"a band across the marker", 5, 7, false, 14, 16, true,
         {"r10", "r11", "r12", "r13", "r14", "##", "r18", "r19"}},
        {"a band above the marker", 1, 3, false, 10, 11, true,
         {"r10", "##", "r13", "r14", "r15", "r16", "r17", "r18"}},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.fromRow >= 0)
            drag(step.fromRow, step.toRow);
        if (step.restore)
            restore_suppressed_records(slot, slot->client);
        else
            suppress_highlighted_rows(slot, slot->client);
        EXPECT_EQ(slot->suppressFirst, step.first);
        EXPECT_EQ(slot->suppressLast, step.last);
        EXPECT_EQ((slot->flags & SLOT_SUPPRESSED) != 0, step.inForce);
        const std::vector<std::string> rows = shown_rows(paint(slot));
        EXPECT_EQ(rows, step.rows) << "expected:\n" << joined(step.rows) << "shown:\n" << joined(rows);
    }
}

TEST_F(Suppression, BandDrawnUpwardsHidesNothing)
{
    slot = open(numbered_records(40), LANG_NONE, 20, 8);
    ASSERT_NE(slot, nullptr);
    slot->top = 10;
    // From row 5 up to row 2 the range comes out reversed, first 14 and last 10, and although the
    // flag is set, the paint still shows eight plain rows.
    drag(5, 2);
    suppress_highlighted_rows(slot, slot->client);
    EXPECT_EQ(slot->suppressFirst, 14);
    EXPECT_EQ(slot->suppressLast, 10);
    EXPECT_TRUE(slot->flags & SLOT_SUPPRESSED);
    const std::vector<std::string> expected = {"r10", "r11", "r12", "r13", "r14", "r15", "r16", "r17"};
    EXPECT_EQ(shown_rows(paint(slot)), expected);
}

TEST_F(Suppression, NoPressSinceOpeningSuppressesNothing)
{
    slot = open(numbered_records(10), LANG_NONE, 20, 4);
    ASSERT_NE(slot, nullptr);
    // bandEndRow is set by hand with no press since opening, so suppressing has no band to go by
    // and all four rows stay in view.
    slot->bandEndRow = 3;
    suppress_highlighted_rows(slot, slot->client);
    EXPECT_FALSE(slot->flags & SLOT_SUPPRESSED);
    const std::vector<std::string> expected = {"r1", "r2", "r3", "r4"};
    EXPECT_EQ(shown_rows(paint(slot)), expected);
}

// A command as the Command dialog stores it: a slash command's argument upper-cased into searchText,
// a double-quote command's as typed, a colon command's number left in text alone.
void store_command(const std::string& command)
{
    // Expects a non-empty command whose first character picks the kind; "/" alone leaves an empty
    // argument and a search length of 0.
    std::memcpy(CommandState.text, command.data(), command.size());
    CommandState.length = static_cast<int32_t>(command.size());
    const std::string argument = command.substr(1);
    const int32_t length = static_cast<int32_t>(argument.size());
    if (command[0] == '/') {
        to_upper(argument.data(), length, CommandState.searchText, length);
        CommandState.searchLength = length;
    } else if (command[0] == '"') {
        std::memcpy(CommandState.searchText, argument.data(), argument.size());
        CommandState.searchLength = length;
    }
    // Raised last, once the text and the search string are complete, because the next paint
    // carries out whatever is pending.
    CommandState.pending = 1;
}

struct CommandCase {
    const char* name;
    std::string command;
    int32_t top;
    int32_t expectedTop;
    bool notFound;
};

TEST_F(ViewTest, PendingCommandIsCarriedOutByThePaint)
{
    // Records 2 and 3 hold abc but are too short for "/abc" (4 characters) to find them.
    std::string text = "top\r\nabc\r\nxabc\r\nx ABC y\r\nx abc y\r\n";
    for (int i = 6; i <= 20; ++i)
        text += "filler " + std::to_string(i) + "\r\n";
    // clang-format off
    const CommandCase cases[] = {
        {"slash finds any case, below the first row", "/abc", 1, 4, false},
        {"repeated, it finds the record directly below", "/abc", 4, 5, false},
        {"double quote compares as typed", "\"abc", 1, 5, false},
        {"double quote does not find ABC", "\"ABC", 4, 4, true},
        {"the first row's record is not looked at", "/abc", 5, 5, true},
        {"the last record on the first row", "/filler", 20, 20, true},
        {"the search does not wrap", "/top", 2, 2, true},
        {"an empty search string", "/", 3, 3, true},
        {"goto beyond the last record", ":25", 7, 7, false},
        {"goto 1", ":1", 7, 1, false},
        {"goto the last record", ":20", 7, 20, false},
        {"goto with blanks before the number", ":  12", 7, 12, false},
        {"goto 0", ":0", 7, 7, false},
        {"goto a negative number", ":-3", 7, 7, false},
        {"goto without a number", ":x", 7, 7, false},
        {"goto a number beyond any int", ":99999999999999", 7, 7, false},
    };
    // clang-format on
    DocumentSlot* slot = open(text, LANG_NONE);
    ASSERT_NE(slot, nullptr);
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes are cleared for each case, so the count of one means that this case alone reported
        // "Not found"; a goto that is out of range moves nothing and shows no box.
        recorded_boxes().clear();
        slot->top = c.top;
        store_command(c.command);
        paint(slot);
        EXPECT_EQ(slot->top, c.expectedTop);
        EXPECT_EQ(CommandState.pending, 0);
        // Only a double-quote command should leave exactCase at 1; a slash or colon command should
        // clear it.
        EXPECT_EQ(CommandState.exactCase, c.command[0] == '"' ? 1 : 0);
        if (c.notFound) {
            ASSERT_EQ(recorded_boxes().size(), 1u);
            const RecordedBox& box = recorded_boxes()[0];
            EXPECT_EQ(box.text, "Not found");
            EXPECT_EQ(box.title, "Error !");
            EXPECT_EQ(box.owner, main_frame);
            EXPECT_EQ(box.id, MESSAGE_BOX_ID);
            EXPECT_EQ(box.style, MB_OK | MB_INFORMATION | MB_MOVEABLE);
        } else {
            EXPECT_TRUE(recorded_boxes().empty());
        }
    }
}

// A goto keeps the search string, so the paint goes on marking it.
TEST_F(ViewTest, GotoLeavesTheSearchStringAlone)
{
    DocumentSlot* slot = open("one\r\nx abc y\r\nthree\r\n", LANG_NONE);
    ASSERT_NE(slot, nullptr);
    store_command("/abc");
    paint(slot);
    // "/abc" from top 1 reaches record 2, "x abc y", the first one below the first row that holds
    // it.
    ASSERT_EQ(slot->top, 2);
    store_command(":1");
    const std::vector<std::string> drawn = paint(slot);
    EXPECT_EQ(slot->top, 1);
    EXPECT_EQ(std::string(CommandState.searchText, CommandState.searchLength), "ABC");
    // After the goto to record 1, row 1 still gets "abc" drawn in green at column 2, because the
    // search string "ABC" upper-cased by the slash command is still marked by the paint.
    const std::vector<std::string> expected = {"0:0 BLUE 'one'", "1:0 BLUE 'x abc y'", "1:2 GREEN 'abc'",
                                               "2:0 BLUE 'three'"};
    EXPECT_EQ(drawn, expected) << "expected:\n" << joined(expected) << "drawn:\n" << joined(drawn);
}

} // namespace

// Scrolling and keys of a document window: each command from a given view gives a new top and column
// and shifts or invalidates exactly what it says; the scroll bar's scale covers long documents; a line
// move repaints only the strip it uncovers.
#include "view_trace.h"

#include "view/scrolling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using view_test::joined;
using view_test::ViewTest;

namespace {

// Builds a document of count records "r1", "r2", … each ending in CR LF, so lines(3) is
// "r1\r\nr2\r\nr3\r\n" and lines(0) is empty; the record names let painted rows be matched to
// records.
std::string lines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text.append("r").append(std::to_string(i)).append("\r\n");
    return text;
}

// A message as the document window receives it.
struct Input {
    // One of WM_CHAR, WM_VSCROLL or WM_HSCROLL; send() packs the other fields differently for a
    // key than for a scroll command.
    ULONG msg;
    USHORT code;  // virtual key or SB_ command
    USHORT flags; // WM_CHAR: KC_ flags
    int slider;   // SB_SLIDERPOSITION: where the bar is put first; -1 none
};

// Every key carries KC_VIRTUALKEY; shift adds further KC_ flags, and the slider stays -1 because
// keys have no bar position.
Input key(USHORT vk, USHORT shift = 0)
{
    return {WM_CHAR, vk, static_cast<USHORT>(KC_VIRTUALKEY | shift), -1};
}
// A release of a virtual key; the table expects it to move nothing and leave the hidden flags as
// they were.
Input released(USHORT vk)
{
    return {WM_CHAR, vk, KC_VIRTUALKEY | KC_KEYUP, -1};
}
// A character key: its code field holds a virtual key's number, but the flag says it is not one.
Input character(USHORT code)
{
    return {WM_CHAR, code, KC_CHAR, -1};
}
// Scroll commands carry no KC_ flags; slider is only read for SB_SLIDERPOSITION and SB_SLIDERTRACK
// rows.
Input vscroll(USHORT command, int slider = -1)
{
    return {WM_VSCROLL, command, 0, slider};
}
Input hscroll(USHORT command, int slider = -1)
{
    return {WM_HSCROLL, command, 0, slider};
}

// WM_CHAR gets the flags with a repeat count of 1 and the key in the high half of the second
// parameter; a scroll message names its bar in the first parameter and gives the slider position
// (0 when slider is -1) with the command.
void send(const DocumentSlot* slot, const Input& in)
{
    if (in.msg == WM_CHAR)
        WinSendMsg(slot->client, WM_CHAR, MPFROMSH2CH(in.flags, 1, 0), MPFROM2SHORT(0, in.code));
    else
        WinSendMsg(slot->client, in.msg, MPFROMSHORT(in.msg == WM_VSCROLL ? FID_VERTSCROLL : FID_HORZSCROLL),
                   MPFROM2SHORT(in.slider < 0 ? 0 : in.slider, in.code));
}

// Counts whole cells when pels divides evenly, else gives raw pels: with a 16-pel row, 32 gives "2
// rows", 16 gives "1 row" and 20 gives "20 pels".
std::string steps(LONG pels, LONG cell, const char* unit)
{
    if (pels % cell != 0)
        return std::to_string(pels) + " pels";
    return std::to_string(pels / cell) + " " + unit + (pels == cell ? "" : "s");
}

// "scroll up 1 row", "invalidate bottom 2 rows", "invalidate all +children" ...
std::string describe(const UpdateTraceEntry& e, LONG width, LONG height)
{
    // A positive dy reads as "scroll up" because window y grows upward, so a line down moves the
    // picture up; a horizontal part is joined with ", " when both move.
    std::string text;
    if (e.kind == UpdateTraceEntry::Scroll) {
        if (e.dy != 0)
            text = std::string("scroll ") + (e.dy > 0 ? "up " : "down ") +
                   steps(e.dy > 0 ? e.dy : -e.dy, settings.chr_h, "row");
        if (e.dx != 0)
            text += std::string(text.empty() ? "" : ", ") + "scroll " + (e.dx > 0 ? "right " : "left ") +
                    steps(e.dx > 0 ? e.dx : -e.dx, settings.chr_w, "column");
        if (!e.whole)
            text += " of a part";
        if (e.options & SW_INVALIDATERGN)
            text += " invalidating";
        return text;
    }
    // A rectangle is named by strip only when it spans the whole width and touches the top or the
    // bottom edge; anything else is printed as coordinates.
    const RECTL& r = e.rect;
    if (e.whole)
        text = "invalidate all";
    else if (r.xLeft == 0 && r.xRight == width && r.yTop == height)
        text = "invalidate top " + steps(r.yTop - r.yBottom, settings.chr_h, "row");
    else if (r.xLeft == 0 && r.xRight == width && r.yBottom == 0)
        text = "invalidate bottom " + steps(r.yTop - r.yBottom, settings.chr_h, "row");
    else
        text = "invalidate " + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "-" +
               std::to_string(r.xRight) + "," + std::to_string(r.yTop);
    // Any option bit on an invalidation reads as "+children", whereas a scroll reports only
    // SW_INVALIDATERGN.
    return text + (e.options ? " +children" : "");
}

// Messages posted to the queue since the last look, taken out without dispatching them.
std::vector<std::string> take_posted()
{
    // Queues a WM_QUIT, then drains the queue with WinGetMsg, which returns false on WM_QUIT;
    // messages are only recorded, never dispatched, so nothing they would do happens.
    std::vector<std::string> posted;
    WinPostMsg(0, WM_QUIT, 0, 0);
    QMSG qmsg{};
    while (WinGetMsg(anchor_block, &qmsg, 0, 0, 0)) {
        // The help request from F1 gets words; any other message is written by number so an
        // unexpected post still shows.
        if (qmsg.msg == WM_HELP && qmsg.hwnd == main_client)
            posted.push_back("posted WM_HELP to the main client");
        else
            posted.push_back("posted " + std::to_string(qmsg.msg) + " to " + std::to_string(qmsg.hwnd));
    }
    return posted;
}

// One row of the table: a window of rows rows over records records, viewed from top and column,
// gets input and must end at newTop and newColumn with exactly effects.
struct MoveCase {
    const char* name;
    int records;
    int rows;
    int32_t top;
    int32_t column;
    Input input;
    int32_t newTop;
    int32_t newColumn;
    std::vector<std::string> effects; // scrolls and invalidations, then the rest, in order
    uint8_t flags = 0;                // slot flags before the input
};

// Rows that start with both flags set show at the end which of them the input left.
constexpr uint8_t HIDDEN = SLOT_COLLAPSED | SLOT_SUPPRESSED;
const std::vector<std::string> NOTHING;
const std::vector<std::string> ALL{"invalidate all"};
const std::vector<std::string> ALL_CHILDREN{"invalidate all +children"};

TEST_F(ViewTest, EveryCommandMovesTheViewWithinItsBounds)
{
    // A line down moves the picture up one row and repaints the bottom two rows, the uncovered row
    // and the one above it.
    const std::vector<std::string> down{"scroll up 1 row", "invalidate bottom 2 rows"};
    const std::vector<std::string> up{"scroll down 1 row", "invalidate top 2 rows"};
    // clang-format off
    const MoveCase cases[] = {
        {"line down", 20, 8, 1, 0, key(VK_DOWN), 2, 0, down},
        {"line down by the bar", 20, 8, 1, 0, vscroll(SB_LINEDOWN), 2, 0, down},
        {"line down at records - 1", 20, 8, 19, 0, key(VK_DOWN), 19, 0, NOTHING},
        {"End", 20, 8, 1, 0, key(VK_END), 20, 0, ALL},
        {"line down after End", 20, 8, 20, 0, key(VK_DOWN), 19, 0, NOTHING},
        {"line up", 20, 8, 5, 0, key(VK_UP), 4, 0, up},
        {"line up by the bar", 20, 8, 5, 0, vscroll(SB_LINEUP), 4, 0, up},
        {"line up on the first record", 20, 8, 1, 0, key(VK_UP), 1, 0, NOTHING},
        {"page down from 1 in 10 rows", 100, 10, 1, 0, key(VK_PAGEDOWN), 10, 0, ALL},
        {"page down by the bar", 100, 10, 1, 0, vscroll(SB_PAGEDOWN), 10, 0, ALL},
        {"page down past the end", 20, 10, 15, 0, key(VK_PAGEDOWN), 19, 0, ALL},
        {"page up", 100, 10, 30, 0, key(VK_PAGEUP), 21, 0, ALL},
        {"page up by the bar past the start", 100, 10, 5, 0, vscroll(SB_PAGEUP), 1, 0, ALL},
        {"F7 in 7 rows", 100, 7, 10, 0, key(VK_F7), 7, 0, ALL_CHILDREN},
        {"F7 past the start", 100, 7, 2, 0, key(VK_F7), 1, 0, ALL_CHILDREN},
        {"F8 in 7 rows", 100, 7, 10, 0, key(VK_F8), 13, 0, ALL_CHILDREN},
        {"F8 past the end", 20, 7, 18, 0, key(VK_F8), 19, 0, ALL_CHILDREN},
        {"Home", 100, 8, 50, 3, key(VK_HOME), 1, 3, ALL},
        {"one record: line down", 1, 8, 1, 0, key(VK_DOWN), 1, 0, NOTHING},
        {"one record: page down", 1, 8, 1, 0, key(VK_PAGEDOWN), 1, 0, ALL},
        {"one record: F8", 1, 8, 1, 0, key(VK_F8), 1, 0, ALL_CHILDREN},
        {"one record: End", 1, 8, 1, 0, key(VK_END), 1, 0, ALL},
        {"empty: line down", 0, 8, 1, 0, key(VK_DOWN), 1, 0, NOTHING},
        {"empty: page down", 0, 8, 1, 0, vscroll(SB_PAGEDOWN), 1, 0, ALL},
        {"empty: End", 0, 8, 1, 0, key(VK_END), 1, 0, ALL},
        {"empty: line right", 0, 8, 1, 0, key(VK_RIGHT), 1, 1, {"scroll left 1 column invalidating", "hbar 1"}},
        {"slider on 100 000 records: the end", 100000, 8, 1, 0, vscroll(SB_SLIDERPOSITION, 32767), 100000, 0, ALL},
        {"slider on 100 000 records: the middle", 100000, 8, 1, 0, vscroll(SB_SLIDERPOSITION, 16384), 50001, 0, ALL},
        {"slider on 100 000 records: the start", 100000, 8, 70000, 0, vscroll(SB_SLIDERPOSITION, 1), 1, 0, ALL},
        {"slider on 500 records", 500, 8, 1, 0, vscroll(SB_SLIDERPOSITION, 250), 250, 0, ALL},
        {"slider tracking is left to the system", 500, 8, 3, 0, vscroll(SB_SLIDERTRACK, 250), 3, 0, NOTHING},
        {"end of scroll is left to the system", 500, 8, 3, 0, vscroll(SB_ENDSCROLL), 3, 0, NOTHING},
        {"line right", 20, 8, 1, 0, key(VK_RIGHT), 1, 1, {"scroll left 1 column invalidating", "hbar 1"}},
        {"line right by the bar", 20, 8, 1, 0, hscroll(SB_LINERIGHT), 1, 1, {"scroll left 1 column invalidating", "hbar 1"}},
        {"line right at 256", 20, 8, 1, 256, key(VK_RIGHT), 1, 256, {"hbar 255"}},
        {"line left", 20, 8, 1, 5, key(VK_LEFT), 1, 4, {"scroll right 1 column invalidating", "hbar 4"}},
        {"line left at 0", 20, 8, 1, 0, hscroll(SB_LINELEFT), 1, 0, {"hbar 0"}},
        {"page right", 20, 8, 1, 100, hscroll(SB_PAGERIGHT), 1, 140, {"scroll left 40 columns invalidating", "hbar 140"}},
        {"page right to 256", 20, 8, 1, 216, hscroll(SB_PAGERIGHT), 1, 256, {"scroll left 40 columns invalidating", "hbar 255"}},
        {"page right beyond 256", 20, 8, 1, 250, hscroll(SB_PAGERIGHT), 1, 256, {"invalidate all", "hbar 255"}},
        {"page left from 30", 20, 8, 1, 30, hscroll(SB_PAGELEFT), 1, 0, {"invalidate all", "hbar 0"}},
        {"page left from 45", 20, 8, 1, 45, hscroll(SB_PAGELEFT), 1, 5, {"scroll right 40 columns invalidating", "hbar 5"}},
        {"horizontal slider", 20, 8, 1, 3, hscroll(SB_SLIDERPOSITION, 77), 1, 77, ALL},
        {"horizontal tracking ignored", 20, 8, 1, 3, hscroll(SB_SLIDERTRACK, 77), 1, 3, NOTHING},
        {"Enter repaints", 20, 8, 4, 2, key(VK_ENTER), 4, 2, ALL},
        {"F1 asks the main window for help", 20, 8, 4, 2, key(VK_F1), 4, 2, {"posted WM_HELP to the main client"}},
        {"F5 repeats the last command", 20, 8, 4, 2, key(VK_F5), 4, 2, {"invalidate all +children", "pending"}},
        {"F12 brings hidden records back", 20, 8, 4, 2, key(VK_F12), 4, 2, ALL_CHILDREN, HIDDEN},
        {"Delete alone", 20, 8, 4, 2, key(VK_DELETE), 4, 2, {"collapsed suppressed"}, HIDDEN},
        {"a key release", 20, 8, 4, 2, released(VK_DOWN), 4, 2, NOTHING},
        {"a key release of F12", 20, 8, 4, 2, released(VK_F12), 4, 2, {"collapsed suppressed"}, HIDDEN},
        {"a character key", 20, 8, 4, 2, character(VK_DOWN), 4, 2, NOTHING},
        {"a key without action", 20, 8, 4, 2, key(VK_F9), 4, 2, NOTHING},
    };
    // clang-format on
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a window of its own, closed again at the end of the loop.
        DocumentSlot* slot = open(lines(c.records), LANG_NONE, 60, c.rows);
        ASSERT_NE(slot, nullptr);
        ASSERT_EQ(slot->records, c.records);
        // State is set directly rather than reached by commands, and pending is cleared so that
        // "pending" can only come from the input.
        slot->top = c.top;
        slot->column = c.column;
        slot->flags = c.flags;
        CommandState.pending = 0;
        // Lets the opening paints finish so the trace holds only what the input causes.
        pump();
        const HWND vbar = WinWindowFromID(slot->frame, FID_VERTSCROLL);
        const HWND hbar = WinWindowFromID(slot->frame, FID_HORZSCROLL);
        // For a vertical slider row the bar holds the slider position over 1 to
        // scroll_bar_last(records); with 100000 records, position 16384 must give top 50001.
        if (c.input.slider >= 0 && c.input.msg == WM_VSCROLL)
            WinSendMsg(vbar, SBM_SETSCROLLBAR, MPFROMSHORT(c.input.slider),
                       MPFROM2SHORT(1, scroll_bar_last(c.records)));
        // Anything but 0..255 tells that the move did not set the horizontal bar.
        WinSendMsg(hbar, SBM_SETSCROLLBAR, MPFROMSHORT(c.input.msg == WM_HSCROLL ? c.input.slider : 7),
                   MPFROM2SHORT(0, 99));
        // Drops messages queued while opening and setting up.
        take_posted();

        // Tracing covers only the one send, so the drawing of other steps never enters the
        // effects.
        PmClearDrawTrace();
        PmTraceDrawing(true);
        send(slot, c.input);
        PmTraceDrawing(false);

        // The client size lets describe() tell a top strip from a bottom strip.
        RECTL area{};
        WinQueryWindowRect(slot->client, &area);
        std::vector<std::string> effects;
        // Drawing in any other window is kept as "another window" so it fails the comparison
        // instead of vanishing.
        for (const UpdateTraceEntry& e : PmUpdateTrace())
            effects.push_back(e.hwnd == slot->client ? describe(e, area.xRight, area.yTop)
                                                     : "another window");
        // The hbar entry appears only if the input reset the bar's range to 0..255; at column 256
        // the table expects position 255, so a column can pass the bar's top.
        if (WinSendMsg(hbar, SBM_QUERYRANGE, 0, 0) == MPFROM2SHORT(0, 255))
            effects.push_back("hbar " + std::to_string(SHORT1FROMMR(WinSendMsg(hbar, SBM_QUERYPOS, 0, 0))));
        // Posted messages come after the drawing effects, as MoveCase.effects expects.
        for (const std::string& posted : take_posted())
            effects.push_back(posted);
        if (CommandState.pending)
            effects.push_back("pending");
        // Gives "collapsed suppressed", "collapsed" or " suppressed" for whichever hidden flags
        // remain.
        if (slot->flags & HIDDEN)
            effects.push_back(std::string((slot->flags & SLOT_COLLAPSED) ? "collapsed" : "") +
                              ((slot->flags & SLOT_SUPPRESSED) ? " suppressed" : ""));
        EXPECT_EQ(slot->top, c.newTop);
        EXPECT_EQ(slot->column, c.newColumn);
        EXPECT_EQ(effects, c.effects) << "expected:\n" << joined(c.effects) << "seen:\n" << joined(effects);
        slot->flags = 0;
        WinSendMsg(slot->frame, WM_CLOSE, 0, 0);
    }
    // pending is shared command state; clearing it keeps the F5 row from reaching later tests.
    CommandState.pending = 0;
}

// A window of the document class that no slot knows: every key and scroll command does nothing.
TEST_F(ViewTest, KeysAndScrollingWithoutASlotDoNothing)
{
    // The window is made straight from the document class, so find_slot knows no slot for it.
    ULONG flags = FCF_TITLEBAR | FCF_VERTSCROLL | FCF_HORZSCROLL;
    HWND client = 0;
    const HWND frame = WinCreateStdWindow(main_client, 0, &flags, "ZorvaC", "Child", 0, 0, 257, &client);
    ASSERT_NE(frame, 0u);
    ASSERT_EQ(find_slot(client), nullptr);
    take_posted();
    PmClearDrawTrace();
    PmTraceDrawing(true);
    // Every virtual key from VK_BACKSPACE to VK_F12, alone and shifted, must draw, post and leave
    // pending nothing.
    for (USHORT vk = VK_BACKSPACE; vk <= VK_F12; ++vk) {
        WinSendMsg(client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, vk));
        WinSendMsg(client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_SHIFT, 1, 0), MPFROM2SHORT(0, vk));
    }
    // Every SB_ command from SB_LINEUP to SB_ENDSCROLL on both bars, with a position of 5 and no
    // bar named.
    for (USHORT command = SB_LINEUP; command <= SB_ENDSCROLL; ++command) {
        WinSendMsg(client, WM_VSCROLL, 0, MPFROM2SHORT(5, command));
        WinSendMsg(client, WM_HSCROLL, 0, MPFROM2SHORT(5, command));
    }
    PmTraceDrawing(false);
    EXPECT_TRUE(PmUpdateTrace().empty());
    EXPECT_TRUE(take_posted().empty());
    EXPECT_EQ(CommandState.pending, 0);
    WinDestroyWindow(frame);
}

// The picture moves and the paint draws only the rows that reach into the uncovered strip: for a move
// down the bottom two and the one above them, whose letters may hang into the strip; for a move up
// the top two.
TEST_F(ViewTest, ArrowKeysRepaintOnlyTheUncoveredStrip)
{
    // Twenty records in eight rows, so r1 to r8 show from the top at first.
    DocumentSlot* slot = open(lines(20), LANG_NONE, 60, 8);
    ASSERT_NE(slot, nullptr);
    pump();
    PmClearDrawTrace();
    PmTraceDrawing(true);
    // The rows drawn, r7 to r9 at rows 5 to 7, mean the top went from 1 to 2 once; the call with
    // true moves nothing further.
    PmSendKey(slot->client, VK_DOWN, 0, false);
    PmSendKey(slot->client, VK_DOWN, 0, true);
    // Paints now, so the trace holds exactly the rows the invalidated strip reaches.
    WinUpdateWindow(slot->client);
    PmTraceDrawing(false);
    std::vector<std::string> expected{"5:0 BLUE 'r7'", "6:0 BLUE 'r8'", "7:0 BLUE 'r9'"};
    EXPECT_EQ(view_test::drawn_spans(slot->client), expected);

    PmClearDrawTrace();
    PmTraceDrawing(true);
    // Back from top 2 to top 1, only rows 0 and 1, r1 and r2, are drawn.
    PmSendKey(slot->client, VK_UP, 0, false);
    pump();
    PmTraceDrawing(false);
    expected = {"0:0 BLUE 'r1'", "1:0 BLUE 'r2'"};
    EXPECT_EQ(view_test::drawn_spans(slot->client), expected);

    // A whole repaint still draws every row.
    EXPECT_EQ(paint(slot).size(), 8u);
}

TEST(DocumentScrollBar, ScaleCoversLongDocumentsBothWays)
{
    // Below the bar's scale a position is the record itself, both ways.
    EXPECT_EQ(scroll_bar_position(500, 32767), 500);
    EXPECT_EQ(record_at_scroll_bar(500, 32767), 500);
    // The last bar position follows the record count until it caps at 32767.
    EXPECT_EQ(scroll_bar_last(12), 12);
    EXPECT_EQ(scroll_bar_last(1000000), 32767);
    // Counts above the scale, up to the largest int32_t, must still map the first and last records
    // to the ends of the bar.
    for (int32_t records : {32768, 100000, 3000000, INT32_MAX}) {
        SCOPED_TRACE(records);
        EXPECT_EQ(scroll_bar_position(1, records), 1);
        EXPECT_EQ(scroll_bar_position(records, records), 32767);
        EXPECT_EQ(record_at_scroll_bar(32767, records), records);
        int mismatches = 0;
        // For each position, record_at_scroll_bar must give the first record shown there: that
        // record maps back to the position, and the record before it maps to the position before.
        for (int position = 1; position <= SCROLL_BAR_MAX; ++position) {
            // The first record that shows this position, and none before it.
            const int32_t top = record_at_scroll_bar(static_cast<USHORT>(position), records);
            mismatches += scroll_bar_position(top, records) != position;
            mismatches += top > 1 && scroll_bar_position(top - 1, records) != position - 1;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

} // namespace

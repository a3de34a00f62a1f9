// The help window: its text and colours, its keys and scroll bar, and how often it exists.
#include "shell_fixture.h"

#include "app/help_window.h"

#include <string>
#include <vector>

namespace {

// One painted line of help text, compared by its colour and its text; the defaulted equality
// compares both fields, which lets EXPECT_EQ compare single lines and whole vectors of them.
struct Line {
    LONG colour;
    std::string text;
    bool operator==(const Line&) const = default;
};

// Lets gtest print a Line that fails a comparison as its colour number followed by its text in
// quotes, so a wrong colour and a wrong text read apart in the failure message.
std::ostream& operator<<(std::ostream& out, const Line& l)
{
    return out << l.colour << " \"" << l.text << "\"";
}

// As a person reads them, blanks at the ends included.
const std::vector<Line> HELP_TEXT = {
    {CLR_BLACK, "The syntax of Zorva2 is :- "},
    {CLR_WHITE, " "},
    {CLR_BROWN, "START ZORVA2 [file] [/p [profile]] "},
    {CLR_WHITE, " "},
    {CLR_BLUE, "The following commands may be used in the Command dialog :-"},
    {CLR_WHITE, " "},
    {CLR_DARKCYAN, "/s - search for string"},
    {CLR_DARKCYAN, "\"s - search for string asis"},
    {CLR_DARKCYAN, ":n - goto line n."},
    {CLR_WHITE, " "},
    {CLR_BLUE, "The following Function keys may be used :-"},
    {CLR_DARKCYAN, "F1 - Help."},
    {CLR_DARKCYAN, "F2 - Font."},
    {CLR_DARKCYAN, "F3 - Terminate."},
    {CLR_DARKCYAN, "F4 - allocate."},
    {CLR_DARKCYAN, "F5 - repeat command."},
    {CLR_DARKCYAN, "F6 - command."},
    {CLR_DARKCYAN, "F7 - scroll up 1/2 a screen."},
    {CLR_DARKCYAN, "F8 - scroll down 1/2 a screen."},
    {CLR_DARKCYAN, "F12 - Reset collapsed BEGIN/END."},
    {CLR_DARKCYAN, "F14 - (F2+Shift) Colour."},
    {CLR_DARKCYAN, "Page_Up - scroll up 1 screen."},
    {CLR_DARKCYAN, "Page_Down - scroll down 1 screen."},
    {CLR_DARKCYAN, "Home - scroll to top of file."},
    {CLR_DARKCYAN, "End - scroll to bottom of file."},
    {CLR_DARKCYAN, "Delete+Ctrl - suppress highlighted lines."},
    {CLR_DARKGREEN, "   Highlighted lines are created by dragging mouse button 1."},
    {CLR_DARKCYAN, "Delete+Shift - restore suppressed lines."},
    {CLR_DARKCYAN, "Button 1 - isolate label."},
    {CLR_DARKCYAN, "Button 2 - locate isolated label."},
    {CLR_DARKCYAN, "Button 1 - double click - expand label"},
    {CLR_DARKGREEN, "  or collapse BEGIN/END pair etc."},
    {CLR_DARKGREEN, "  or create the 'include' window with Option=Include."},
    {CLR_WHITE, " "},
    {CLR_BROWN, "Allocate :- "},
    {CLR_DARKCYAN, "Ok - Refresh Directories from drive."},
    {CLR_DARKCYAN, "Transfer - Pass Combo box data to Transfer_pgm."},
    {CLR_DARKCYAN, "Profile - Set profile name from Combo box."},
    {CLR_WHITE, " "},
    {CLR_BROWN, "Options :- "},
    {CLR_DARKCYAN, "Statement No. - Display statement No. in TITLE bar."},
    {CLR_DARKCYAN, "Tab - Expand X'09' characters to n*8."},
    {CLR_DARKCYAN, "Keyword - Highlight keywords."},
    {CLR_DARKCYAN, "Include - Search the INCLUDE paths."},
};

// Fixture for the help window: the helpers open it at a chosen client height, read its vertical
// scroll bar and capture what one repaint of its client draws.
class Help : public ShellTest {
protected:
    // A help window whose client shows exactly `rows` lines.
    void open_help(LONG rows) { open_help_pels(rows * settings.chr_h); }
    // Resizes the frame by the difference between the wanted client height and the current one, so
    // the title bar and borders keep their size; with a client 300 pels high and a wanted height
    // of 160, the frame shrinks by 140.
    void open_help_pels(LONG height)
    {
        show_help();
        ASSERT_NE(help_frame, 0u);
        RECTL client{};
        WinQueryWindowRect(help_client, &client);
        SWP frame{};
        WinQueryWindowPos(help_frame, &frame);
        // Only SWP_SIZE is given, so the frame keeps its position and the zero x and y are
        // ignored.
        WinSetWindowPos(help_frame, 0, 0, 0, frame.cx, frame.cy + height - client.yTop, SWP_SIZE);
        // Processes the resize before the caller reads help_top, the slider or the next paint.
        pump();
    }
    HWND scroll_bar() const { return WinWindowFromID(help_frame, FID_VERTSCROLL); }
    // The slider's position is the low short of SBM_QUERYPOS's result.
    LONG slider() const { return SHORT1FROMMR(WinSendMsg(scroll_bar(), SBM_QUERYPOS, 0, 0)); }

    // The lines a paint draws, with their colours, and where the first one stands.
    std::vector<Line> painted(POINTL* first = nullptr)
    {
        // The trace is cleared first and switched on only around the forced repaint, so it holds
        // just this paint's drawing.
        PmClearDrawTrace();
        PmTraceDrawing(true);
        // Invalidating the whole client and updating it at once makes the paint happen now, inside
        // the traced span, rather than at a later pump.
        WinInvalidateRect(help_client, nullptr, FALSE);
        WinUpdateWindow(help_client);
        PmTraceDrawing(false);
        std::vector<Line> lines;
        for (const DrawTraceEntry& e : PmDrawTrace()) {
            // Drawing of other kinds and text drawn into other windows are skipped, so the result
            // is the help client's text lines alone.
            if (e.kind != DrawTraceEntry::Text || e.hwnd != help_client)
                continue;
            // Only the first text entry's position is reported, and only when the caller asked for
            // it.
            if (lines.empty() && first)
                *first = POINTL{e.x, e.y};
            lines.push_back(Line{e.colour, e.text});
        }
        return lines;
    }
};

TEST_F(Help, DrawsItsLinesInTheirColours)
{
    open_help(10);
    POINTL first{};
    std::vector<Line> lines = painted(&first);
    ASSERT_EQ(lines.size(), HELP_TEXT.size());
    for (size_t i = 0; i < HELP_TEXT.size(); ++i)
        EXPECT_EQ(lines[i], HELP_TEXT[i]) << "line " << i;
    RECTL client{};
    WinQueryWindowRect(help_client, &client);
    // The first line starts one character width in from the left edge, and its y is one character
    // height below the client's top, the origin being at the lower left.
    EXPECT_EQ(first.x, settings.chr_w);
    EXPECT_EQ(first.y, client.yTop - settings.chr_h);

    help_top = 40;
    lines = painted();
    EXPECT_EQ(lines, std::vector<Line>(HELP_TEXT.begin() + 40, HELP_TEXT.end()));
}

// Whether a case of the table below is sent as a key press or as a scroll bar command.
enum Input { KEY, SCROLL };

// Each case starts with the slider at the first line shown: the keys that do not set it leave it.
TEST_F(Help, KeysAndScrollBarOnATenRowWindow)
{
    // For ten rows a page moves nine lines and the top stays within 0 to 43, the index of the last
    // of the 44 help lines: page down from 36 would give 45, so it stops at 43, and page up from 5
    // stops at 0. Home and End change help_top but leave the slider where it was set, and Enter
    // and Left change nothing.
    const struct {
        LONG top;
        Input input;
        USHORT code;
        LONG newTop;
        LONG newSlider;
    } cases[] = {
        {0, KEY, VK_PAGEDOWN, 9, 9},
        {9, KEY, VK_PAGEDOWN, 18, 18},
        {36, KEY, VK_PAGEDOWN, 43, 43},
        {43, KEY, VK_PAGEDOWN, 43, 43},
        {5, KEY, VK_PAGEUP, 0, 0},
        {20, KEY, VK_PAGEUP, 11, 11},
        {20, KEY, VK_HOME, 0, 20},
        {3, KEY, VK_END, 43, 3},
        {7, KEY, VK_NEWLINE, 7, 7},
        {7, KEY, VK_LEFT, 7, 7},
        {0, SCROLL, SB_LINEUP, 0, 0},
        {5, SCROLL, SB_LINEUP, 4, 4},
        {0, SCROLL, SB_LINEDOWN, 1, 1},
        {43, SCROLL, SB_LINEDOWN, 43, 43},
        {30, SCROLL, SB_PAGEUP, 21, 21},
        {30, SCROLL, SB_PAGEDOWN, 39, 39},
        {30, SCROLL, SB_SLIDERTRACK, 30, 30},
    };
    open_help(10);
    for (const auto& c : cases) {
        help_top = c.top;
        // Each case first puts the slider at its starting top with the range 0 to 43, so the
        // expected slider position either follows the new top or shows that it was left alone.
        WinSendMsg(scroll_bar(), SBM_SETSCROLLBAR, MPFROMSHORT(c.top), MPFROM2SHORT(0, 43));
        // Keys go in as presses; scroll commands carry the starting top in the low short of the
        // second parameter and the command in the high short.
        if (c.input == KEY)
            PmSendKey(help_client, c.code, 0, false);
        else
            WinSendMsg(help_client, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(c.top, c.code));
        EXPECT_EQ(help_top, c.newTop)
            << "from " << c.top << (c.input == KEY ? " key " : " scroll ") << c.code;
        EXPECT_EQ(slider(), c.newSlider)
            << "from " << c.top << (c.input == KEY ? " key " : " scroll ") << c.code;
        pump();
    }
    // A slider release takes its position from the message itself: the top jumps from 10 straight
    // to 25.
    help_top = 10;
    WinSendMsg(help_client, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(25, SB_SLIDERPOSITION));
    EXPECT_EQ(help_top, 25);
    // The last argument marks a key release, which does not page.
    PmSendKey(help_client, VK_PAGEDOWN, 0, true);
    EXPECT_EQ(help_top, 25) << "a key release";
    // The range is still 0 to 43 after all the cases.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(scroll_bar(), SBM_QUERYRANGE, 0, 0)), 0);
    EXPECT_EQ(SHORT2FROMMR(WinSendMsg(scroll_bar(), SBM_QUERYRANGE, 0, 0)), 43);
}

// With room for no whole line the page keys stay inside the text.
TEST_F(Help, WindowLowerThanOneRow)
{
    // One pel less than a character height leaves room for no whole row, so a page here would be
    // zero lines or fewer.
    open_help_pels(settings.chr_h - 1);
    for (USHORT vk : {VK_PAGEDOWN, VK_PAGEUP, VK_END, VK_PAGEDOWN, VK_PAGEUP}) {
        PmSendKey(help_client, vk, 0, false);
        EXPECT_GE(help_top, 0);
        EXPECT_LE(help_top, 43);
    }
    // The paint draws the lines from help_top to the end of the text, so the count is 44 minus the
    // top.
    EXPECT_EQ(painted().size(), HELP_TEXT.size() - static_cast<size_t>(help_top));
}

// The help command brings the one window forward where it is, however often it comes.
TEST_F(Help, AgainBringsTheSameWindowForwardWithoutMovingIt)
{
    // One document is opened so that its frame can take the activation away from the help window.
    open_documents(1);
    show_help();
    const HWND first = help_frame;
    // A position and size that a new window would not get, so the placement check can tell whether
    // the window was moved.
    WinSetWindowPos(help_frame, 0, 30, 40, 200, 150, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(document_table[0].frame, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
    pump();
    // The focus must be elsewhere first, or the final focus check would prove nothing.
    ASSERT_NE(WinQueryFocus(HWND_DESKTOP), help_client);
    // A hundred F1 presses, command 502 and a WM_HELP all reach the same help window; none of them
    // creates a second one or moves this one.
    for (int press = 0; press < 100; ++press)
        PmSendKey(main_client, VK_F1, 0, false);
    WinSendMsg(main_client, WM_COMMAND, MPFROMSHORT(502), 0);
    WinSendMsg(main_client, WM_HELP, 0, 0);
    pump();
    EXPECT_EQ(help_frame, first);
    EXPECT_EQ(placement_of(help_frame), (Placement{30, 40, 200, 150}));
    // Besides being brought forward, the help window's client gets the focus.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), help_client);
}

// A new help window starts at line 0, at the cascade cursor as it is then, which it does not move.
TEST_F(Help, ClosedAndOpenedAgainStartsAtTheTopAtTheCursor)
{
    show_help();
    const HWND first = help_frame;
    help_top = 20;
    // Closing the frame also clears help_frame and help_client and destroys the window, so a later
    // show_help has to create a new one.
    WinSendMsg(help_frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(help_frame, 0u);
    EXPECT_EQ(help_client, 0u);
    EXPECT_FALSE(WinIsWindow(anchor_block, first));

    // Opening documents moves the cascade cursor; its values are read after that, just before the
    // help window opens.
    open_documents(2);
    const LONG x = settings.next_x;
    const LONG y = settings.next_y;
    show_help();
    EXPECT_NE(help_frame, first);
    // The new window starts at the first line although help_top was 20 when the old one closed.
    EXPECT_EQ(help_top, 0);
    // It is placed at the cascade cursor with a document's default size, and the cursor is not
    // advanced afterwards.
    EXPECT_EQ(placement_of(help_frame), (Placement{x, y, settings.doc_w, settings.doc_h}));
    EXPECT_EQ(settings.next_x, x);
    EXPECT_EQ(settings.next_y, y);
}

} // namespace

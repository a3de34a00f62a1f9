// The window layer delivers what happens to a window as messages to its procedure, in window
// coordinates with the origin at the lower left.
#include "test_support.h"

#include "app/settings.h"

#include <iterator>
#include <sstream>

namespace {

// Log of the messages the recorder windows got, in arrival order; fixtures clear it so that each
// check sees only what its own steps caused.
std::vector<std::string> received;

// Renders a message as the text the tests expect, or an empty string for messages not listed here,
// which are then left out of the log. The size comes from the second parameter, pointer positions
// from the first, as x then y.
std::string describe(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    std::ostringstream s;
    switch (msg) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_SIZE: s << "WM_SIZE " << SHORT1FROMMP(mp2) << "x" << SHORT2FROMMP(mp2); break;
    case WM_BUTTON1DOWN: s << "WM_BUTTON1DOWN " << SHORT1FROMMP(mp1) << "," << SHORT2FROMMP(mp1); break;
    case WM_BUTTON1UP: s << "WM_BUTTON1UP " << SHORT1FROMMP(mp1) << "," << SHORT2FROMMP(mp1); break;
    case WM_BUTTON1DBLCLK: s << "WM_BUTTON1DBLCLK " << SHORT1FROMMP(mp1) << "," << SHORT2FROMMP(mp1); break;
    case WM_BUTTON2DOWN: s << "WM_BUTTON2DOWN " << SHORT1FROMMP(mp1) << "," << SHORT2FROMMP(mp1); break;
    // The command id is the low short of the first parameter and its source the low short of the
    // second.
    case WM_COMMAND: s << "WM_COMMAND " << SHORT1FROMMP(mp1) << " from " << SHORT1FROMMP(mp2); break;
    case WM_CHAR: {
        // Key flags are in the low short of the first parameter and the virtual key in the high
        // short of the second.
        USHORT flags = SHORT1FROMMP(mp1);
        s << "WM_CHAR vk " << SHORT2FROMMP(mp2) << ((flags & KC_VIRTUALKEY) ? " virtual" : "")
          << ((flags & KC_SHIFT) ? " shift" : "") << ((flags & KC_KEYUP) ? " up" : "");
        break;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
        static const char* const vertical[] = {
            "?",           "SB_LINEUP",      "SB_LINEDOWN",       "SB_PAGEUP",
            "SB_PAGEDOWN", "SB_SLIDERTRACK", "SB_SLIDERPOSITION", "SB_ENDSCROLL"};
        static const char* const horizontal[] = {"?",
                                                 "SB_LINELEFT",
                                                 "SB_LINERIGHT",
                                                 "SB_PAGELEFT",
                                                 "SB_PAGERIGHT",
                                                 "SB_SLIDERTRACK",
                                                 "SB_SLIDERPOSITION",
                                                 "SB_ENDSCROLL"};
        // The scroll command is the high short of the second parameter; the names are indexed by
        // its value, 1 to 7, and 0 or any value from 8 up prints "?".
        const USHORT command = SHORT2FROMMP(mp2);
        s << (msg == WM_VSCROLL ? "WM_VSCROLL " : "WM_HSCROLL ")
          << (command < 8 ? (msg == WM_VSCROLL ? vertical : horizontal)[command] : "?");
        // Only a slider release prints the position, taken from the low short of the second
        // parameter.
        if (command == SB_SLIDERPOSITION)
            s << " " << SHORT1FROMMP(mp2);
        break;
    }
    default: return "";
    }
    return s.str();
}

// Window procedure of the recorder class: logs what describe knows, then hands every message to
// the default procedure so the window still gets the default handling.
MRESULT recorder_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    std::string what = describe(msg, mp1, mp2);
    if (!what.empty())
        received.push_back(what);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Formats a log for a failure message, one indented line per entry.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += "  " + line + "\n";
    return all;
}

// Fixture with a recorder client inside a standard frame that is a child of the main client, with
// title bar, system menu, sizing border and both scroll bars but no menu.
class Input : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        received.clear();
        // The class name registered here is the one the frame's client is created with below.
        ASSERT_TRUE(WinRegisterClass(anchor_block, "ZorvaRecorder", recorder_proc, 0, 0));
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_VERTSCROLL | FCF_HORZSCROLL;
        frame = WinCreateStdWindow(main_client, 0, &flags, "ZorvaRecorder", "recorder", 0, 0, 0, &client);
        ASSERT_NE(frame, 0u);
    }
    void TearDown() override
    {
        // Destroys the frame before the base fixture tears down; a test that destroyed it itself
        // sets frame to 0.
        WinDestroyWindow(frame);
        WindowTest::TearDown();
    }
    // Compares the log with the expected messages and then clears it, so the next expectation
    // covers only later messages.
    void expect_received(const std::vector<std::string>& expected)
    {
        EXPECT_EQ(received, expected) << "expected:\n"
                                      << joined(expected) << "received:\n"
                                      << joined(received);
        received.clear();
    }
    HWND frame = 0;
    HWND client = 0;
};

TEST_F(Input, CreationSizeAndDestruction)
{
    // WM_CREATE was logged while SetUp created the frame, so it is the first entry.
    expect_received({"WM_CREATE"});
    WinSetWindowPos(frame, HWND_TOP, 10, 10, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pump();
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    ASSERT_GT(rect.xRight, 0);
    // The size reported is the client's, not the frame's 300 by 200, which is why it is read from
    // the client's rectangle.
    expect_received({"WM_SIZE " + std::to_string(rect.xRight) + "x" + std::to_string(rect.yTop)});
    WinDestroyWindow(frame);
    expect_received({"WM_DESTROY"});
    // The frame is already gone, so TearDown must not destroy it again.
    frame = 0;
}

TEST_F(Input, MouseArrivesInWindowCoordinatesFromTheLowerLeft)
{
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pump();
    received.clear();
    // PmSendMouse takes the window, the button, an action and x and y: action 0 presses, 1
    // releases and 2 double-clicks, as the expected log shows. Positions arrive unchanged, counted
    // from the lower left.
    PmSendMouse(client, 1, 0, 5, 7);
    PmSendMouse(client, 1, 1, 5, 7);
    PmSendMouse(client, 1, 2, 5, 7);
    PmSendMouse(client, 2, 0, 40, 0);
    expect_received(
        {"WM_BUTTON1DOWN 5,7", "WM_BUTTON1UP 5,7", "WM_BUTTON1DBLCLK 5,7", "WM_BUTTON2DOWN 40,0"});
}

TEST_F(Input, KeysArriveAsVirtualKeysWithTheirFlags)
{
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pump();
    received.clear();
    // The last argument marks a release; each of these keys arrives with the virtual flag, and the
    // release adds the key-up flag.
    PmSendKey(client, VK_F5, 0, false);
    PmSendKey(client, VK_F5, 0, true);
    PmSendKey(client, VK_PAGEDOWN, KC_SHIFT, false);
    PmSendKey(client, VK_DELETE, 0, false);
    expect_received({"WM_CHAR vk " + std::to_string(VK_F5) + " virtual",
                     "WM_CHAR vk " + std::to_string(VK_F5) + " virtual up",
                     "WM_CHAR vk " + std::to_string(VK_PAGEDOWN) + " virtual shift",
                     "WM_CHAR vk " + std::to_string(VK_DELETE) + " virtual"});
}

// The title bar, the scroll bars and the menu are windows of their own that callers reach by id.
TEST_F(Input, FrameControlsAreWindowsOfTheirOwn)
{
    // The frame was asked for a title bar and both scroll bars but no menu, so of the two frames
    // only the main one has FID_MENU.
    for (ULONG id : {FID_TITLEBAR, FID_VERTSCROLL, FID_HORZSCROLL})
        EXPECT_NE(WinWindowFromID(frame, id), 0u) << id;
    EXPECT_EQ(WinWindowFromID(frame, FID_MENU), 0u);
    EXPECT_NE(WinWindowFromID(main_frame, FID_MENU), 0u);
    HWND bar = WinWindowFromID(frame, FID_VERTSCROLL);
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(30), MPFROM2SHORT(1, 500));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0)), 30);
    // The range query returns both bounds packed as MPFROM2SHORT packs them, minimum low and
    // maximum high.
    EXPECT_EQ(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0), MPFROM2SHORT(1, 500));
}

// Arrows give line commands, the groove page commands, a drag of the slider tracking commands and
// the final position when it is let go. The bars' own positions are the application's to set.
TEST_F(Input, ScrollBarClicksAndDragsArriveAsScrollCommands)
{
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 300, 300, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pump();
    const HWND vbar = WinWindowFromID(frame, FID_VERTSCROLL);
    const HWND hbar = WinWindowFromID(frame, FID_HORZSCROLL);
    RECTL v{};
    WinQueryWindowRect(vbar, &v);
    RECTL h{};
    WinQueryWindowRect(hbar, &h);
    ASSERT_GT(v.yTop, 100);
    ASSERT_GT(h.xRight, 100);
    // Clicks go to the horizontal middle of the vertical bar; y counts from its bottom edge.
    const LONG middle = v.xRight / 2;
    // A press followed by a release at the same point.
    auto click = [](HWND bar, LONG x, LONG y) {
        PmSendMouse(bar, 1, 0, x, y);
        PmSendMouse(bar, 1, 1, x, y);
    };
    // The slider at position 1 of 1 to 100 sits at the top, so the groove lies below it.
    WinSendMsg(vbar, SBM_SETSCROLLBAR, MPFROMSHORT(1), MPFROM2SHORT(1, 100));
    received.clear();
    click(vbar, middle, 3);          // the arrow at the bottom
    click(vbar, middle, v.yTop - 4); // the arrow at the top
    click(vbar, middle, 30);         // the groove below the slider
    expect_received({"WM_VSCROLL SB_LINEDOWN", "WM_VSCROLL SB_LINEUP", "WM_VSCROLL SB_PAGEDOWN"});
    // The clicks only send commands; the bar's position stays where SBM_SETSCROLLBAR put it.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(vbar, SBM_QUERYPOS, 0, 0)), 1) << "nobody set the bar";

    // The slider sits at the top, below the arrow: drag it half way down.
    WinSendMsg(vbar, SBM_SETSCROLLBAR, MPFROMSHORT(1), MPFROM2SHORT(1, 100));
    received.clear();
    // A point a little below the top arrow, inside the slider at position 1.
    const LONG grip = v.yTop - 1 - 16 - 4;
    PmSendMouse(vbar, 1, 0, middle, grip);
    // Action 3 moves the pointer with the button held, a quarter and then half of the bar's height
    // down; the release at the halfway point ends the drag.
    PmSendMouse(vbar, 1, 3, middle, grip - v.yTop / 4);
    PmSendMouse(vbar, 1, 3, middle, grip - v.yTop / 2);
    PmSendMouse(vbar, 1, 1, middle, grip - v.yTop / 2);
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received.front(), "WM_VSCROLL SB_SLIDERTRACK");
    const USHORT position = SHORT1FROMMR(WinSendMsg(vbar, SBM_QUERYPOS, 0, 0));
    // Half the bar's height lands near the middle of 1 to 100, so the position is checked within
    // 30 to 70 rather than exactly.
    EXPECT_GT(position, 30);
    EXPECT_LT(position, 70);
    // The release reports the same position the bar now holds.
    EXPECT_EQ(received.back(), "WM_VSCROLL SB_SLIDERPOSITION " + std::to_string(position));

    // The slider at 0 sits at the left end, so a point 30 pels from the right edge lies in the
    // groove to its right.
    WinSendMsg(hbar, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 255));
    received.clear();
    click(hbar, h.xRight - 4, h.yTop / 2); // the arrow at the right
    click(hbar, 4, h.yTop / 2);            // the arrow at the left
    click(hbar, h.xRight - 30, h.yTop / 2);
    expect_received({"WM_HSCROLL SB_LINERIGHT", "WM_HSCROLL SB_LINELEFT", "WM_HSCROLL SB_PAGERIGHT"});
}

// A frame whose client or parts were destroyed alone goes on being placed and activated without them.
TEST_F(Input, AFrameOutlivesItsClientAndPartsDestroyedAlone)
{
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pump();
    received.clear();
    // Destroys the client, the title bar and the vertical scroll bar, but not the frame or the
    // horizontal scroll bar.
    for (ULONG id : {FID_CLIENT, FID_TITLEBAR, FID_VERTSCROLL})
        ASSERT_TRUE(WinDestroyWindow(WinWindowFromID(frame, id))) << id;
    pump(); // their widgets are deleted here
    for (ULONG id : {FID_CLIENT, FID_TITLEBAR, FID_VERTSCROLL})
        EXPECT_EQ(WinWindowFromID(frame, id), 0u) << id;
    EXPECT_NE(WinWindowFromID(frame, FID_HORZSCROLL), 0u);
    // Each kind of placement still succeeds on the frame with those parts gone.
    for (ULONG flags : {SWP_SIZE, SWP_MAXIMIZE, SWP_MINIMIZE, SWP_RESTORE, SWP_ACTIVATE}) {
        EXPECT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 320, 220, flags)) << flags;
        pump();
    }
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
    // The size set last, 320 by 220, holds.
    EXPECT_EQ(swp.cx, 320);
    EXPECT_EQ(swp.cy, 220);
    EXPECT_EQ(WinSendMsg(frame, WM_CLOSE, 0, 0), 0);
    // The single WM_DESTROY is the client's, logged when it was destroyed at the start; the log
    // was cleared before that and the client is the only recorder window, so closing the frame
    // adds nothing.
    expect_received({"WM_DESTROY"});
}

// The one key table, both ways: each virtual key by the toolkit's name of its key, and back. (AltGr
// has no name there; the round trip below covers it.)
TEST(Keys, EachVirtualKeyIsItsNamedKeyAndBack)
{
    // Each virtual key with the name the toolkit gives its key; the loop checks both directions
    // for every pair.
    const struct {
        USHORT vk;
        const char* name;
    } keys[] = {
        {VK_BACKSPACE, "Backspace"},
        {VK_TAB, "Tab"},
        {VK_BACKTAB, "Backtab"},
        {VK_NEWLINE, "Return"},
        {VK_SHIFT, "Shift"},
        {VK_CTRL, "Control"},
        {VK_ALT, "Alt"},

        {VK_PAUSE, "Pause"},
        {VK_CAPSLOCK, "CapsLock"},
        {VK_ESC, "Esc"},
        {VK_SPACE, "Space"},
        {VK_PAGEUP, "PgUp"},
        {VK_PAGEDOWN, "PgDown"},
        {VK_END, "End"},
        {VK_HOME, "Home"},
        {VK_LEFT, "Left"},
        {VK_UP, "Up"},
        {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"},
        {VK_PRINTSCRN, "Print"},
        {VK_INSERT, "Ins"},
        {VK_DELETE, "Del"},
        {VK_SCRLLOCK, "ScrollLock"},
        {VK_NUMLOCK, "NumLock"},
        {VK_ENTER, "Enter"},
        {VK_SYSRQ, "SysReq"},
        {VK_F1, "F1"},
        {VK_F2, "F2"},
        {VK_F3, "F3"},
        {VK_F4, "F4"},
        {VK_F5, "F5"},
        {VK_F6, "F6"},
        {VK_F7, "F7"},
        {VK_F8, "F8"},
        {VK_F9, "F9"},
        {VK_F10, "F10"},
        {VK_F11, "F11"},
        {VK_F12, "F12"},
    };
    for (const auto& key : keys) {
        EXPECT_EQ(PmKeyName(key.vk), key.name) << "virtual key " << key.vk;
        EXPECT_EQ(PmVirtualKeyNamed(key.name), key.vk) << key.name;
    }
    // A mouse button has a virtual key but no key name, so its name is empty; a name outside the
    // table maps to 0.
    EXPECT_EQ(PmKeyName(VK_BUTTON1), "");
    EXPECT_EQ(PmVirtualKeyNamed("A"), 0);
}

// A frame of its own on the desktop, active, so that no other window's accelerators take the keys.
class TopLevelInput : public Input {
protected:
    // Builds its own frame instead of calling Input::SetUp: a desktop child with only a title bar
    // and an accelerator table, made active and focused so that the key presses go to this client.
    void SetUp() override
    {
        WindowTest::SetUp();
        received.clear();
        ASSERT_TRUE(WinRegisterClass(anchor_block, "ZorvaRecorder", recorder_proc, 0, 0));
        ULONG flags = FCF_TITLEBAR | FCF_ACCELTABLE;
        // The table is registered under RESOURCE before the frame is created, since the frame is
        // given that same id along with FCF_ACCELTABLE.
        ASSERT_TRUE(PmRegisterAccelTable(RESOURCE, ACCELERATORS, std::size(ACCELERATORS)));
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ZorvaRecorder", "keys", 0, 0, RESOURCE, &client);
        ASSERT_NE(frame, 0u);
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
        WinSetFocus(HWND_DESKTOP, client);
        pump();
        // Messages from creation and placement, such as WM_CREATE, are cleared so that tests see
        // only their own keys.
        received.clear();
    }
    void TearDown() override
    {
        // Input::TearDown destroys this frame; the main frame is then activated again, the active
        // frame having just been destroyed.
        Input::TearDown();
        WinSetWindowPos(main_frame, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE);
        pump();
    }
    // Id of the accelerator table, passed both to its registration and to the frame.
    static constexpr ULONG RESOURCE = 990;
    // Ctrl+Space posts command 42 and Shift+F12 command 43.
    static constexpr AccelDef ACCELERATORS[] = {{VK_SPACE, KC_CTRL, 42}, {VK_F12, KC_SHIFT, 43}};
};

TEST_F(TopLevelInput, EveryVirtualKeyArrivesAsItself)
{
    std::vector<std::string> expected;
    // Walks every value from VK_BACKSPACE to VK_F12; each is sent without modifiers, so neither
    // accelerator takes it and each arrives with its own value.
    for (USHORT vk = VK_BACKSPACE; vk <= VK_F12; ++vk) {
        PmSendKey(client, vk, 0, false);
        // The Shift key's own press already holds Shift.
        expected.push_back("WM_CHAR vk " + std::to_string(vk) + " virtual" +
                           (vk == VK_SHIFT ? " shift" : ""));
    }
    expect_received(expected);
}

TEST_F(TopLevelInput, AMainFrameOutlivesItsClientDestroyedAlone)
{
    // Only the client is destroyed; the frame stays and can still be resized, here to 340 wide.
    ASSERT_TRUE(WinDestroyWindow(client));
    pump();
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), 0u);
    EXPECT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 340, 240, SWP_SIZE));
    pump();
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
    EXPECT_EQ(swp.cx, 340);
}

TEST_F(TopLevelInput, AcceleratorsOnSpaceAndF12PostTheirCommands)
{
    // The accelerators post their commands, so the log fills only after the pump.
    PmSendKey(client, VK_SPACE, KC_CTRL, false);
    PmSendKey(client, VK_F12, KC_SHIFT, false);
    pump();
    // Each command arrives with the id from the table and the accelerator as its source.
    expect_received({"WM_COMMAND 42 from " + std::to_string(CMDSRC_ACCELERATOR),
                     "WM_COMMAND 43 from " + std::to_string(CMDSRC_ACCELERATOR)});
}

// A key the table does not know is refused with a reason, not dropped from the table unseen.
TEST(Keys, AnAcceleratorOnAnUnmappedKeyIsRefusedWithItsReason)
{
    // The second entry uses a key that is not a key of this system, so registration of the whole
    // table fails.
    const AccelDef table[] = {{VK_F1, 0, 1}, {VK_BREAK, KC_CTRL, 2}};
    EXPECT_FALSE(PmRegisterAccelTable(991, table, std::size(table)));
    ERRINFO* info = WinGetErrorInfo(anchor_block);
    ASSERT_NE(info, nullptr);
    // The error names the table's id and the key's value.
    EXPECT_STREQ(info->message, "Accelerator table 991: virtual key 4 is not a key of this system");
    // The error info is freed once it has been read.
    WinFreeErrorInfo(info);
}

} // namespace

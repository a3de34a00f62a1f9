// The window layer delivers what happens to a window as messages to its procedure, in window
// coordinates with the origin at the lower left.
#include "test_support.h"

#include "app/settings.h"

#include <sstream>

namespace {

std::vector<std::string> received;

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
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        s << "WM_CHAR vk " << SHORT2FROMMP(mp2) << ((flags & KC_VIRTUALKEY) ? " virtual" : "")
          << ((flags & KC_SHIFT) ? " shift" : "") << ((flags & KC_KEYUP) ? " up" : "");
        break;
    }
    default: return "";
    }
    return s.str();
}

MRESULT recorder_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    std::string what = describe(msg, mp1, mp2);
    if (!what.empty())
        received.push_back(what);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += "  " + line + "\n";
    return all;
}

class Input : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        received.clear();
        ASSERT_TRUE(WinRegisterClass(anchor_block, "ZorvaRecorder", recorder_proc, 0, 0));
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_VERTSCROLL | FCF_HORZSCROLL;
        frame = WinCreateStdWindow(main_client, 0, &flags, "ZorvaRecorder", "recorder", 0, 0, 0, &client);
        ASSERT_NE(frame, 0u);
    }
    void TearDown() override
    {
        WinDestroyWindow(frame);
        WindowTest::TearDown();
    }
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
    expect_received({"WM_CREATE"});
    WinSetWindowPos(frame, HWND_TOP, 10, 10, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pump();
    RECTL rect{};
    WinQueryWindowRect(client, &rect);
    ASSERT_GT(rect.xRight, 0);
    expect_received({"WM_SIZE " + std::to_string(rect.xRight) + "x" + std::to_string(rect.yTop)});
    WinDestroyWindow(frame);
    expect_received({"WM_DESTROY"});
    frame = 0;
}

TEST_F(Input, MouseArrivesInWindowCoordinatesFromTheLowerLeft)
{
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    pump();
    received.clear();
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
    for (ULONG id : {FID_TITLEBAR, FID_VERTSCROLL, FID_HORZSCROLL})
        EXPECT_NE(WinWindowFromID(frame, id), 0u) << id;
    EXPECT_EQ(WinWindowFromID(frame, FID_MENU), 0u);
    EXPECT_NE(WinWindowFromID(main_frame, FID_MENU), 0u);
    HWND bar = WinWindowFromID(frame, FID_VERTSCROLL);
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(30), MPFROM2SHORT(1, 500));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0)), 30);
    EXPECT_EQ(WinSendMsg(bar, SBM_QUERYRANGE, 0, 0), MPFROM2SHORT(1, 500));
}

} // namespace

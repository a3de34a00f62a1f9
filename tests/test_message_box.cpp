// Message boxes: the answer of a box asked for during a paint, and where the focus goes after a box.
#include "test_support.h"

#include "app/settings.h"
#include "res/ids.h"

namespace {

ULONG answer_in_paint = 0;

// A window that asks a question at each paint, and destroys its frame when told to.
MRESULT asking_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER) {
        WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
        return 0;
    }
    if (msg != WM_PAINT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    answer_in_paint = WinMessageBox(HWND_DESKTOP, main_frame, "Replace it?", "", MESSAGE_BOX_ID, MB_YESNO);
    WinEndPaint(hps);
    return 0;
}

class MessageBoxes : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(WinRegisterClass(anchor_block, "ZorvaAsking", asking_proc, 0, 0));
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
        frame = WinCreateStdWindow(main_client, 0, &flags, "ZorvaAsking", "asking", 0, 0, 0, &client);
        ASSERT_NE(frame, 0u);
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 200, 100, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
        pump();
        recorded_boxes().clear();
        answer_in_paint = 0;
    }
    void TearDown() override
    {
        PmInterceptMessageBoxes(record_box);
        WinDestroyWindow(frame);
        WindowTest::TearDown();
    }
    HWND frame = 0;
    HWND client = 0;
};

// Nobody has answered a box that cannot open before the paint ends: the caller hears so, and the box
// opens right after the paint.
TEST_F(MessageBoxes, ABoxAskedForDuringAPaintAnswersErrorAndOpensAfterIt)
{
    PmInterceptMessageBoxes(nullptr);
    WinInvalidateRect(client, nullptr, FALSE);
    WinUpdateWindow(client);
    PmInterceptMessageBoxes(record_box);
    EXPECT_EQ(answer_in_paint, MBID_ERROR);
    EXPECT_TRUE(recorded_boxes().empty());
    pump();
    ASSERT_FALSE(recorded_boxes().empty());
    const RecordedBox& box = recorded_boxes()[0];
    EXPECT_EQ(box.text, "Replace it?");
    EXPECT_EQ(box.owner, main_frame);
    EXPECT_EQ(box.style, MB_YESNO);
}

// After a real box closed with Enter, the window that had the focus has it again, in the active main
// window, so the accelerators work at once.
TEST_F(MessageBoxes, TheFocusComesBackAfterARealBoxClosedWithEnter)
{
    WinSetFocus(HWND_DESKTOP, client);
    pump();
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    PmInterceptMessageBoxes(nullptr);
    PmPressKeyInNextMessageBox(VK_NEWLINE);
    ULONG answer = WinMessageBox(HWND_DESKTOP, main_frame, "Can not allocate file !", "Error Msg",
                                 MESSAGE_BOX_ID, MB_CANCEL | MB_ERROR | MB_MOVEABLE);
    PmInterceptMessageBoxes(record_box);
    EXPECT_EQ(answer, MBID_CANCEL);
    pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main_frame);
}

// When the window that had the focus is gone by the time the box closes, the owner takes the focus.
TEST_F(MessageBoxes, TheOwnerTakesTheFocusWhenItsHolderWentAwayDuringTheBox)
{
    WinSetFocus(HWND_DESKTOP, client);
    pump();
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    PmInterceptMessageBoxes(nullptr);
    WinPostMsg(client, WM_USER, 0, 0); // delivered inside the box's loop
    PmPressKeyInNextMessageBox(VK_ESC);
    ULONG answer = WinMessageBox(HWND_DESKTOP, main_frame, "Too many children", "", MESSAGE_BOX_ID,
                                 MB_OK | MB_INFORMATION | MB_MOVEABLE);
    PmInterceptMessageBoxes(record_box);
    EXPECT_FALSE(WinIsWindow(anchor_block, client));
    frame = 0;
    EXPECT_EQ(answer, MBID_OK);
    pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), main_client);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), main_frame);
}

} // namespace

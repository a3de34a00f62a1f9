// The Select Window dialog: one line per slot of the document table, the chosen document window
// brought forward as the current document, and the dialog ended whatever was chosen.
#include "shell_fixture.h"

#include "dialogs/select_window.h"
#include "res/dialogs.h"

#include <string>
#include <vector>

namespace {

class SelectWindow : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Slots 0 and 2 hold documents, slot 1 is free again; slot 2's title is longer than a line.
        const std::string shortName = write_file("A.C", "int a;\n");
        const std::string longName = write_file(std::string(70, 'L') + ".C", "int b;\n");
        open_document(shortName.c_str(), main_client, 0);
        open_document(shortName.c_str(), main_client, 0);
        open_document(longName.c_str(), main_client, 0);
        pump();
        WinSendMsg(document_table[1].frame, WM_CLOSE, 0, 0);
        pump();
        ASSERT_NE(document_table[0].client, 0u);
        ASSERT_EQ(document_table[1].client, 0u);
        ASSERT_NE(document_table[2].client, 0u);
    }
    void TearDown() override
    {
        if (WinIsWindow(anchor_block, dialog))
            WinDestroyWindow(dialog);
        pump();
        ShellTest::TearDown();
    }
    // The dialog as the Select window command loads it: the active window afterwards.
    void open_by_command()
    {
        WinSendMsg(main_client, WM_COMMAND, MPFROMSHORT(CMD_SELECT_WINDOW), MPFROM2SHORT(CMDSRC_MENU, 0));
        pump();
        dialog = WinQueryActiveWindow(HWND_DESKTOP);
        char title[32] = {};
        WinQueryWindowText(dialog, sizeof title, title);
        ASSERT_STREQ(title, "Select Window");
        ASSERT_EQ(WinQueryWindow(dialog, QW_OWNER), main_client);
    }
    HWND list() const { return WinWindowFromID(dialog, DID_SELECT_LIST); }
    LONG list_message(ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0)
    {
        return LONGFROMMR(WinSendMsg(list(), msg, mp1, mp2));
    }
    void make_current(int slot)
    {
        WinSetWindowPos(document_table[slot].frame, 0, 0, 0, 0, 0, SWP_ACTIVATE);
        pump();
        ASSERT_EQ(current_document, document_table[slot].client);
    }
    void press(HWND hwnd, USHORT key)
    {
        PmSendKey(hwnd, key, 0, false);
        PmSendKey(hwnd, key, 0, true);
        pump();
    }

    HWND dialog = 0;
};

TEST_F(SelectWindow, OneLinePerSlotWithTheTitlesOfOpenDocuments)
{
    open_by_command();
    ASSERT_EQ(list_message(LM_QUERYITEMCOUNT), DOCUMENT_SLOTS);
    std::vector<char> whole(4096);
    for (int line = 0; line < DOCUMENT_SLOTS; ++line) {
        std::string expected = " ";
        if (line == 0 || line == 2) {
            WinQueryWindowText(document_table[line].frame, static_cast<LONG>(whole.size()), whole.data());
            expected = std::string(whole.data()).substr(0, 63);
        }
        char text[128] = {};
        list_message(LM_QUERYITEMTEXT, MPFROM2SHORT(line, sizeof text), MPFROMP(text));
        EXPECT_EQ(text, expected) << "line " << line + 1;
    }
    WinQueryWindowText(document_table[2].frame, static_cast<LONG>(whole.size()), whole.data());
    EXPECT_GT(std::string(whole.data()).size(), 63u) << "the long title is cut on its line";
    EXPECT_EQ(list_message(LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), LIT_NONE) << "no line is selected";
    EXPECT_TRUE(WinIsWindowVisible(dialog));
}

// Each way of choosing a line shows the window of that slot at the front as the current document and
// ends the dialog; no line, a free slot's line, Cancel and Escape end it and change nothing.
TEST_F(SelectWindow, ChoosingALineActivatesItsWindowAndEndsTheDialog)
{
    enum How { SelectButton, EnterOnTheList, DoubleClick, EnterWithNoLine, Cancel, Escape };
    struct Case {
        const char* what;
        How how;
        int line;     // the line chosen (LM_SELECTITEM), -1 none
        int current;  // the current document's slot before
        int expected; // and after
    };
    const Case cases[] = {
        {"Select on line 3", SelectButton, 2, 0, 2},
        {"Select on line 1", SelectButton, 0, 2, 0},
        {"Enter on line 3 of the list", EnterOnTheList, 2, 0, 2},
        {"double click on line 1", DoubleClick, 0, 2, 0},
        {"Select on a free slot's line", SelectButton, 1, 0, 0},
        {"Enter with no line selected", EnterWithNoLine, -1, 0, 0},
        {"Cancel with line 3 selected", Cancel, 2, 0, 0},
        {"Escape with line 3 selected", Escape, 2, 0, 0},
    };
    for (const Case& c : cases) {
        make_current(c.current);
        const Placement before = placement_of(document_table[2].frame);
        open_by_command();
        if (c.line >= 0 && c.how != DoubleClick)
            list_message(LM_SELECTITEM, MPFROMSHORT(c.line), TRUE);
        switch (c.how) {
        case SelectButton: {
            const HWND button = WinWindowFromID(dialog, DID_SELECT_SELECT);
            PmSendMouse(button, 1, 0, 5, 5);
            PmSendMouse(button, 1, 1, 5, 5);
            break;
        }
        case EnterOnTheList:
            WinSetFocus(HWND_DESKTOP, list());
            pump();
            press(list(), VK_NEWLINE);
            break;
        case DoubleClick: {
            RECTL rect{};
            WinQueryWindowRect(list(), &rect);
            for (int kind : {0, 1, 2, 1})
                PmSendMouse(list(), 1, kind, 10, rect.yTop - 6);
            break;
        }
        case EnterWithNoLine: press(WinWindowFromID(dialog, DID_SELECT_SELECT), VK_NEWLINE); break;
        case Cancel: press(WinWindowFromID(dialog, DID_SELECT_CANCEL), VK_SPACE); break;
        case Escape: press(list(), VK_ESC); break;
        }
        pump();
        EXPECT_FALSE(WinIsWindow(anchor_block, dialog)) << c.what;
        EXPECT_EQ(current_document, document_table[c.expected].client) << c.what;
        EXPECT_EQ(placement_of(document_table[2].frame), before) << c.what << ": no move, no size";
    }
}

} // namespace

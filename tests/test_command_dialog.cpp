// The Command dialog: what each typed command leaves in CommandState and the history, whether the
// dialog stays, and the command carried out by the current document's next paint.
#include "view_trace.h"

#include "app/commands.h"
#include "dialogs/command_dialog.h"
#include "res/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using view_test::ViewTest;

namespace {

// Each test loads the dialog itself; TearDown destroys it only if an accepted command or Escape
// has not already done so.
class CommandDialog : public ViewTest {
protected:
    void TearDown() override
    {
        if (WinIsWindow(anchor_block, dialog))
            WinDestroyWindow(dialog);
        pump();
        ViewTest::TearDown();
    }
    void load()
    {
        dialog =
            WinLoadDlg(HWND_DESKTOP, main_client, dialog_procedure(DLG_COMMAND), 0, DLG_COMMAND, nullptr);
        ASSERT_NE(dialog, 0u);
        pump();
    }
    // The history list is queried through this same control, so the entry field also holds the
    // list that listed() reads.
    HWND entry() const { return WinWindowFromID(dialog, DID_COMMAND_TEXT); }
    // Types the command and presses Enter in the entry field, as the reader does.
    void enter(const char* typed)
    {
        WinSetDlgItemText(dialog, DID_COMMAND_TEXT, typed);
        PmSendKey(entry(), VK_NEWLINE, 0, false);
        PmSendKey(entry(), VK_NEWLINE, 0, true);
        pump();
    }
    // A rejected command keeps the dialog up, so visibility tells whether the command was
    // accepted.
    bool showing() const { return WinIsWindow(anchor_block, dialog) && WinIsWindowVisible(dialog); }
    std::vector<std::string> listed() const
    {
        std::vector<std::string> items;
        const LONG count = LONGFROMMR(WinSendMsg(entry(), LM_QUERYITEMCOUNT, 0, 0));
        for (LONG i = 0; i < count; ++i) {
            char text[64] = {};
            WinSendMsg(entry(), LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            items.push_back(text);
        }
        return items;
    }
    std::vector<std::string> history() const
    {
        // Unused history slots hold a single blank, which is why the cases expect " ".
        return {CommandHistory.entries[0], CommandHistory.entries[1], CommandHistory.entries[2]};
    }
    HWND dialog = 0;
};

// A search for OLD went before each case.
void previous_search()
{
    // memcpy of 5 bytes copies "/old" with its terminator. searchText gets six bytes but
    // searchLength is only 3, so the trailing "XYZ" shows which bytes a new search overwrites:
    // "/abc" leaves "ABCXYZ", "\"abc" leaves "abcXYZ".
    CommandState = CommandRecord{};
    std::memcpy(CommandState.text, "/old", 5);
    CommandState.length = 4;
    std::memcpy(CommandState.searchText, "OLDXYZ", 6);
    CommandState.searchLength = 3;
}

TEST_F(CommandDialog, TypedCommandsAsTheyAreStored)
{
    enum How { ENTER, CANCEL_BUTTON, ESCAPE };
    // Forty typed characters are stored as 31: the slash and 30 x's. The search then keeps 30
    // characters, upper-cased, whose first six read "XXXXXX".
    const std::string forty = "/" + std::string(39, 'x');
    const std::string thirtyOne = "/" + std::string(30, 'x');
    const struct {
        const char* typed;
        How how;
        bool staysOpen;
        std::string text;
        int32_t length;
        std::string searchText; // the first six characters
        int32_t searchLength;
        uint16_t pending;
        std::string remembered; // the first history entry
        const char* box;
    } cases[] = {
        {"abc", ENTER, true, "abc", 3, "OLDXYZ", 3, 0, " ", "Inavlid Command !"},
        {"/abc", ENTER, false, "/abc", 4, "ABCXYZ", 3, 1, "/abc", nullptr},
        {"\"abc", ENTER, false, "\"abc", 4, "abcXYZ", 3, 1, "\"abc", nullptr},
        {":120", ENTER, false, ":120", 4, "OLDXYZ", 3, 1, ":120", nullptr},
        {"/", ENTER, false, "/", 1, "OLDXYZ", 0, 1, "/", nullptr},
        {"\"", ENTER, false, "\"", 1, "OLDXYZ", 0, 1, "\"", nullptr},
        {"", ENTER, false, "", 4, "OLDXYZ", 3, 0, " ", nullptr},
        {forty.c_str(), ENTER, false, thirtyOne, 31, "XXXXXX", 30, 1, thirtyOne, nullptr},
        {"/abc", CANCEL_BUTTON, false, "/old", 4, "OLDXYZ", 3, 0, " ", nullptr},
        {"/abc", ESCAPE, false, "/old", 4, "OLDXYZ", 3, 0, " ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "', " +
                     (c.how == ENTER    ? "Enter"
                      : c.how == ESCAPE ? "Escape"
                                        : "Cancel"));
        // Each case starts from a blank history and the "/old" search, so a case's expectations
        // never depend on the case before it.
        reset_app_state();
        previous_search();
        load();
        if (c.how == ENTER) {
            enter(c.typed);
        } else {
            WinSetDlgItemText(dialog, DID_COMMAND_TEXT, c.typed);
            if (c.how == ESCAPE)
                PmSendKey(entry(), VK_ESC, 0, false);
            else
                WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_COMMAND_CANCEL),
                           MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
            pump();
        }
        EXPECT_EQ(showing(), c.staysOpen);
        EXPECT_EQ(std::string(CommandState.text), c.text);
        EXPECT_EQ(CommandState.length, c.length);
        EXPECT_EQ(std::string(CommandState.searchText, 6), c.searchText);
        EXPECT_EQ(CommandState.searchLength, c.searchLength);
        EXPECT_EQ(CommandState.pending, c.pending);
        EXPECT_EQ(history(), (std::vector<std::string>{c.remembered, " ", " "}));
        // A rejected command shows exactly one warning box, owned by the main frame with id 1001;
        // accepted, cancelled and escaped commands show none.
        ASSERT_EQ(recorded_boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            const RecordedBox& box = recorded_boxes()[0];
            EXPECT_EQ(box.text, c.box);
            EXPECT_EQ(box.title, "Error !");
            EXPECT_EQ(box.owner, main_frame);
            EXPECT_EQ(box.id, 1001u);
            EXPECT_EQ(box.style, MB_OK | MB_WARNING | MB_MOVEABLE);
        }
        // Destroyed here so that the next case's load() creates a fresh dialog.
        if (WinIsWindow(anchor_block, dialog))
            WinDestroyWindow(dialog);
    }
}

// The reader corrects a rejected command in the same dialog.
TEST_F(CommandDialog, RejectedCommandCanBeCorrected)
{
    load();
    enter("abc");
    ASSERT_TRUE(showing());
    // The second command is accepted in the same dialog, and only it reaches the history.
    enter("/abc");
    EXPECT_FALSE(showing());
    EXPECT_EQ(CommandState.pending, 1);
    EXPECT_EQ(std::string(CommandState.searchText, 3), "ABC");
    EXPECT_EQ(history(), (std::vector<std::string>{"/abc", " ", " "}));
}

// The list shows the history, sorted, as it was when the dialog started; the fourth command takes
// the place of the first.
TEST_F(CommandDialog, HistoryKeepsTheLastThree)
{
    load();
    EXPECT_EQ(listed(), (std::vector<std::string>{" ", " ", " "}));
    for (const char* command : {"/one", ":2", "\"three", "/four"}) {
        // Each accepted command closes the dialog, so it is reloaded before the next command.
        if (!WinIsWindow(anchor_block, dialog))
            load();
        enter(command);
    }
    // The three slots fill in order, then "/four" overwrites slot 0 and next moves on to 1.
    EXPECT_EQ(history(), (std::vector<std::string>{"/four", ":2", "\"three"}));
    EXPECT_EQ(CommandHistory.next, 1);
    load();
    // The list is sorted by character code: '"' (22 hex) comes before '/' (2F) and ':' (3A),
    // giving "three, /four, :2.
    EXPECT_EQ(listed(), (std::vector<std::string>{"\"three", "/four", ":2"}));
    EXPECT_EQ(std::string(CommandState.text), "/four");
}

// The current document is invalidated with its children, and its paint carries the command out; a
// rejected or empty command leaves nothing for F5 to repeat.
TEST_F(CommandDialog, CurrentDocumentCarriesTheCommandOut)
{
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += (i == 5 || i == 9 ? std::string("x abc y") : "line " + std::to_string(i)) + "\r\n";
    DocumentSlot* slot = open(text, LANG_NONE, 40, 8);
    ASSERT_NE(slot, nullptr);
    current_document = slot->client;
    const struct {
        const char* typed;
        int32_t top;
        bool thenF5;     // F5 afterwards leaves the top where it is
        const char* box; // the message box the step shows
    } steps[] = {
        {"/ABC", 5, false, nullptr},
        {"abc", 5, true, "Inavlid Command !"}, // a repeat of /ABC would go on to 9
        {"\"abc", 9, false, nullptr},
        {":120", 120, true, nullptr},
        {"\"ABC", 120, false, "Not found"},
        {":1", 1, false, nullptr},
        {"/abc", 5, false, nullptr},
        {"", 5, true, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("typed '") + step.typed + "'");
        recorded_boxes().clear();
        load();
        PmClearDrawTrace();
        PmTraceDrawing(true);
        enter(step.typed);
        PmTraceDrawing(false);
        EXPECT_EQ(slot->top, step.top);
        // enter() pumps messages, so the document's paint has already carried the command out and
        // cleared pending.
        EXPECT_EQ(CommandState.pending, 0);
        bool invalidated = false;
        for (const UpdateTraceEntry& e : PmUpdateTrace())
            invalidated |= e.kind == UpdateTraceEntry::Invalidate && e.hwnd == slot->client && e.whole &&
                           e.options == TRUE;
        const char first = step.typed[0];
        // Only commands starting with '/', '"' or ':' invalidate, including the search that ends
        // in "Not found"; the rejected and the empty command do not.
        EXPECT_EQ(invalidated, first == '/' || first == '"' || first == ':');
        if (WinIsWindow(anchor_block, dialog))
            WinDestroyWindow(dialog);
        pump();
        if (step.thenF5) {
            // F5 is sent straight to the document as a virtual-key WM_CHAR. After a rejected or
            // empty command, or after a line jump, the top stays where it is.
            WinSendMsg(slot->client, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_F5));
            pump();
            EXPECT_EQ(slot->top, step.top) << "after F5";
        }
        std::vector<std::string> boxes;
        for (const RecordedBox& box : recorded_boxes())
            boxes.push_back(box.text);
        EXPECT_EQ(boxes, step.box ? std::vector<std::string>{step.box} : std::vector<std::string>{});
    }
}

} // namespace
